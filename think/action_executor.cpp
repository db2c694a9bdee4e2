// Default entries of the executor's click-routine table: the game's own.
#include "think/action_executor.h"

#include "model/command_logic.h"

namespace {

void PressButton(int n)
{
    PressCommandButton(n);
}

void PressCancel()
{
    RunCommandButton(kCommandButtonCancel);
}

MoveSelection* GetSelection()
{
    return &gSelection;
}

const ThinkExecutorHooks kDefaultHooks = {
    SelectParty,    CalcPartyMoveRangeAt, OnDestinationClick, OnConfirmClick,
    ClearSelection, PressButton,          PressCancel,        GetSelection,
};

} // namespace

ThinkExecutorHooks gThinkExecutorHooks = kDefaultHooks;

void ResetThinkExecutorHooks()
{
    gThinkExecutorHooks = kDefaultHooks;
}

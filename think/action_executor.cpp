// Default entries of the executor's click-routine table: the game's own.
#include "think/action_executor.h"

#include "model/command_logic.h"
#include "model/move_selection.h"

namespace {

MoveSelection* GetSelection()
{
    return &gSelection;
}

const ThinkExecutorHooks kDefaultHooks = {
    SelectParty,    CalcPartyMoveRangeAt, OnDestinationClick,
    OnConfirmClick, ClearSelection,       GetSelection,
};

} // namespace

ThinkExecutorHooks gThinkExecutorHooks = kDefaultHooks;

void ResetThinkExecutorHooks()
{
    gThinkExecutorHooks = kDefaultHooks;
}

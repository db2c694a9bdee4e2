/*
 * Restores the executor's hooks and action sink, compares hooks with the game's own routines, and
 * clears rule state kept in flags and globals. Restoring and clearing are separate steps: neither
 * calls the other, so a caller that wants both must make both calls.
 */
#include "think/game_rules.h"

#include "model/attack.h"
#include "model/capture.h"
#include "model/combat.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "think/action_executor.h"
#include "think/party_action.h"

void InstallGameRules()
{
    ResetThinkExecutorHooks();
    // Null selects the default sink, ExecuteThinkAction.
    SetThinkActionSink(nullptr);
}

const char* FindMissingGameRule()
{
    // Compares addresses, so a scripted routine counts as missing even if it behaves alike.
    if (gThinkExecutorHooks.SelectParty != SelectParty ||
        gThinkExecutorHooks.CalcPartyMoveRangeAt != CalcPartyMoveRangeAt ||
        gThinkExecutorHooks.OnDestinationClick != OnDestinationClick ||
        gThinkExecutorHooks.OnConfirmClick != OnConfirmClick ||
        gThinkExecutorHooks.ClearSelection != ClearSelection)
        return "executor of the computer's actions";
    return nullptr;
}

void ResetGameRuleState()
{
    ResetTurnState();
    SetComputerActingFlag(false);
    ClearDelegateFlag();
    ResetPhaseFlags();
    SetTurnStartWaiting(false);
    SetGameKind(kGameKindNone);
    ClearGameOverFlag();
    ClearEndFanfarePlayed();
    ResetMoveSelectionState();
    ResetCaptureState();
    ResetPercentileSequence();
    gBattleRecord = BattleRecord{};
    gIgnoreAttackRange = 0;
    gUncappedKills = 0;
    gMarkTargets = 0;
}

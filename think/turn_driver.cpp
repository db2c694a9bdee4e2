// The turn driver: the phases that wait for a person or the computer player,
// and the turn step that runs them.
#include "think/turn_driver.h"
#include "model/ui_windows.h"

#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/think_driver.h"
#include "think/turn_planning.h"

namespace {

bool gTurnStepRunning = false;

GameHeader* Header()
{
    return GetGameHeader();
}

// The acting nation's think program; 0 when it waits for the computer player.
int StartThinkForAction()
{
    if (!StartThinkProgram(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset))
        return 1;
    SetComputerActingFlag(true);
    GameWindows()->OpenThinkingWindow();
    return 0;
}

void PlanTurnForNation()
{
    PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
}

bool IsGuest()
{
    return !IsLocalGameMode() && !gNetPlayHooks.IsSessionHost();
}

int RunActionPhase(unsigned nation)
{
    SetComputerActingFlag(false);
    if (IsNationPlayedHere(nation)) {
        if (CountReadyParties(nation) == 0)
            return 1;
        return GetDelegateFlag() ? StartThinkForAction() : 0;
    }
    if (GetNationTable()[nation - 1].controller == kControllerComputer)
        return IsGuest() ? 1 : StartThinkForAction();
    return CountReadyParties(nation) == 0 ? 1 : 0;
}

int RunProductionPhase(unsigned nation)
{
    if (IsNationPlayedHere(nation)) {
        if (!GetDelegateFlag())
            return 0;
        PlanTurnForNation();
        return 1;
    }
    if (GetNationTable()[nation - 1].controller == kControllerComputer) {
        if (!IsGuest())
            PlanTurnForNation();
        return 1;
    }
    return 0;
}

} // namespace

int RunTurnPhase(unsigned phase)
{
    if (GetPhaseState() == kPhaseStateNoGame)
        return 0;
    unsigned nation = Header()->currentNation;
    if (!IsNationAlive(nation))
        return 1;
    switch (phase) {
    case kPhaseTurnStart:
        if (!GameWindows()->IsAppActive() && IsNationPlayedHere(nation))
            GameWindows()->RestoreMainTitle();
        return BeginNationTurn();
    case kPhaseUpkeep:
        StartTurnPartyUpkeep();
        return 1;
    case kPhaseReplenish:
        AutoReplenishInSites();
        return 1;
    case kPhaseIdle:
        return 1;
    case kPhaseAction:
        return RunActionPhase(nation);
    case kPhaseProduction:
        return RunProductionPhase(nation);
    default:
        // 255 on a guest before the host's first phase: nothing to run here.
        return 0;
    }
}

int RunCurrentTurnPhase()
{
    return RunTurnPhase(Header()->phase);
}

bool IsTurnStepRunning()
{
    return gTurnStepRunning;
}

void RunTurnStep()
{
    // The local loop pumps messages between phases; a 1135 handled there (an
    // end-phase command, a computer player's end action) would run the turn
    // step inside itself and could begin a nation's turn twice. The running
    // step goes on with the phase it left, so the nested request is dropped.
    if (gTurnStepRunning)
        return;
    gTurnStepRunning = true;
    if (IsLocalGameMode()) {
        while (IsFrameRunning()) {
            if (!GameWindows()->PumpPendingMessages() || !IsFrameRunning())
                break;
            // Game over is posted (1136), not handled at once: a finished
            // game runs no further phase while the post waits. With no game
            // the phase run below returns 0 and ends the loop.
            if (GetGameOverFlag())
                break;
            GameWindows()->NotifyToolPhase();
            if (RunCurrentTurnPhase() == 0)
                break;
            NextPhase();
        }
    } else if (gNetPlayHooks.IsSessionHost() && !gNetPlayHooks.IsNetWaiting() &&
               !GetGameOverFlag()) {
        GameWindows()->NotifyToolPhase();
        int finished = RunCurrentTurnPhase();
        const GameHeader* h = Header();
        gNetPlayHooks.SendNetPhaseChange(h->currentNation, h->phase, h->turn);
        if (finished == 0)
            SetTurnStepPending(false);
        else
            NextPhase();
    }
    gTurnStepRunning = false;
}

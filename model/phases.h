// The turn and phase machine. A game runs as turns; in every turn each living
// nation, in the order 1 to 4, goes through six phases: 0 start of turn,
// 1 upkeep, 2 automatic replenishing, 3 nothing, 4 action, 5 production. A
// phase returns 1 when it has finished (the machine advances) and 0 when it
// waits for a person or for the computer player. Only the local game or the
// network host advances phases; guests ask the host to end theirs. The turn
// driver (think/turn_driver.h) runs the phases and starts the computer
// player; this machine never calls upward into it.
//
// Also here: the flags that hand a nation to the computer player, the
// commands that end a phase, and the search for the next party or building
// that can still act.
#pragma once

#include <cstdint>

#include "model/records.h"

enum : uint8_t {
    kPhaseTurnStart = 0,
    kPhaseUpkeep = 1,
    kPhaseReplenish = 2,
    kPhaseIdle = 3,
    kPhaseAction = 4,
    kPhaseProduction = 5,
    kPhaseEndTurnRequest = 6, // a guest's request to end its turn
    kPhaseAwaitHost = 255,    // a network guest before the host's first phase
};

// Offset of the computer player's work grid in the work area.
constexpr unsigned kThinkWorkGridOffset = 2048;

// Where a nation's capital is: its first capital building, else the hex of
// its first victory-condition label that has one; 255, 255 when none.
// Returns the capital building or null.
Building* FindNationCapitalPos(unsigned nation, int* x, int* y);

// Flags.
bool GetComputerActingFlag();
void SetComputerActingFlag(bool on);
bool IsComputerActing();
bool GetDelegateFlag();
void ClearDelegateFlag();
bool ToggleDelegateFlag();
void ClearTurnStepPending();
void SetTurnStepPending(bool value);
bool IsTurnStepPending();
// The main frame exists (set at its creation, cleared at its destruction).
void SetFrameRunning(bool on);
bool IsFrameRunning();
// The turn-start wait is in progress (kept by the frame's wait loop).
void SetTurnStartWaiting(bool on);
bool IsTurnStartWaiting();
// Cursors of the next-party and next-building searches.
unsigned GetNextPartyCursor();
unsigned GetNextBuildingCursor();
void ResetSearchCursors();
// The turn state back to its start (no computer acting, no delegation, no
// step pending, cursors 0), as when the program returns to a local game.
void ResetTurnState();

// Phases. Running a phase and the turn step that runs them, with the
// computer player's part, are the turn driver's (think/turn_driver.h).
int BeginNationTurn();
// Whether the start of nation's (1-4) turn shows the market price: a nation
// not played by the computer, played at this machine, from turn 2 on.
bool ShouldShowMarketPrice(unsigned nation);
int NextPhase(); // 0 same nation, 1 next nation, 2 new round, 3 turn above 100
bool NextNation();
bool NextTurn();

int CountReadyParties(unsigned nation);
void ClearMovedFlags();

// Commands that end a phase, and the host's answers to a guest.
void EndActionPhase();
void EndTurnPhase();
void AdvancePhaseAndNotify();
void AdvancePhaseAndStartTurn();

void FindNextParty();
void FindNextBuilding();

// Game over: the result dialog for the main frame.
void FinishGame();

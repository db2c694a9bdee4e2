// The turn and phase machine. A game runs as turns; in every turn each living
// nation, in the order 1 to 4, goes through six phases: 0 start of turn,
// 1 upkeep, 2 automatic replenishing, 3 nothing, 4 action, 5 production. A
// phase returns 1 when it has finished (the machine advances) and 0 when it
// waits for a person or for the computer player. Only the local game or the
// network host advances phases; guests ask the host to end theirs.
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

// Rules of other parts that the phases run, reached through this table so
// that tests can script them. The defaults are the rules themselves where
// they exist (reach grid, economy, capital search); the computer player's
// think program and production plan, the flight fuel and the target marks
// default to doing nothing until their parts install them.
struct PhaseRuleHooks {
    // Reach grid: every cell reset (cost 0, mark 0, total kUnreached); the
    // default is ResetReachGrid.
    void (*ClearReachGrid)();
    // Economy at the start of a nation's turn, in this order.
    void (*UpdateNationRating)();
    void (*ApplyTurnIncome)();
    // Phase 1 upkeep and phase 2 replenishing of the acting nation.
    void (*StartTurnPartyUpkeep)();
    void (*AutoReplenishInSites)();
    // The computer player: starts the acting nation's think program (0 when
    // there is nothing to run), and plans its production turn.
    int (*StartThinkProgram)(ReachCell* reachGrid, uint8_t* workGrid);
    void (*PlanComputerTurn)(ReachCell* reachGrid, uint8_t* workGrid);
    // Fuel burnt by the acting nation's aircraft at the end of its action.
    void (*BurnFlightFuel)();
    // Target marks of the map view off.
    void (*ClearTargetMarks)();
    // Where a nation's capital is: its first capital building, else the hex
    // of its first victory-condition label that has one; 255, 255 when none.
    // Returns the capital building or null.
    Building* (*GetNationCapitalPos)(unsigned nation, int* x, int* y);
};
extern PhaseRuleHooks gPhaseRuleHooks;

// Default capital search (see PhaseRuleHooks::GetNationCapitalPos).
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

// Phases.
int RunTurnPhase(unsigned phase);
int RunCurrentTurnPhase();
int BeginNationTurn();
int NextPhase(); // 0 same nation, 1 next nation, 2 new round, 3 turn above 100
bool NextNation();
bool NextTurn();
// Drives the machine (message 1135, the network idle step). It cannot be
// re-entered: a step asked for while one runs is left to the running one.
void RunTurnStep();
bool IsTurnStepRunning();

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

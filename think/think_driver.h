// The computer player's think driver: the per-phase context of the acting
// nation (tables, capital, threats near home, the target nation), the choice
// of the target nation, and the idle-step driver that runs the nation's think
// program one party per step. A program is up to 64 one-letter commands from
// "THINKCMD.PRM"; the letter handlers live in think_letters, the orders they
// give are carried out by party_action.
#pragma once

#include <cstdint>

#include "model/movement.h"
#include "model/records.h"

// Built-in weapon row used as the template of every distance flood: a ground
// weapon of movement type 1.
constexpr unsigned kTemplateWeaponId = 67;
// Whole-map flood budget of the target and route searches.
constexpr int kWholeMapMovePoints = 1000;
// targetNation while the acting nation has had no target yet.
constexpr uint8_t kNoTargetNation = 0;

struct ThinkContext {
    GameHeader* header;
    Building* buildings;
    Nation* nations;
    MapHex* hexes;
    Party* parties;
    WarRecord* warRecords;
    Weapon* weapons;
    uint8_t nation; // acting nation 1-4
    uint8_t level;  // think level 1-3 (clamped)
    uint8_t capitalX, capitalY;
    uint8_t enemyNear8;   // a non-allied party within distance 8 of the capital
    uint8_t enemyNear16;  // the same within distance 16
    uint8_t targetNation; // 1-4, kNoTargetNation when none
    uint8_t targetX, targetY;
    uint8_t targetReachable; // target capital reached by the ground flood
    // The reach grid, read by the handlers as the 48 x 48 score grid: cost =
    // score, mark = kind, total = flood distance or a code.
    MoveGrid* scoreGrid;
    const ThinkCommand* command; // current command inside the program
    ThinkCommand current;        // its copy; repeat counts down
    int16_t count;               // commands before the first letter 0 (1-64)
    int16_t index;               // 0-based index of the current command
    int16_t firstParty, endParty;
};

ThinkContext* GetThinkContext();

// The computer player's own buffers (they stay apart from the work area that
// the click flow and file loading use): the flood queue, the route buffer and
// the kind grid of letters K and L.
MoveQueue* GetThinkMoveQueue();
RouteStep* GetThinkRouteBuffer(); // kRouteCapacity steps
uint8_t* GetThinkKindGrid();      // 48 x 48 bytes

// The turn driver's entry (think/turn_driver.h): 0 when there is nothing to run (the phase ends at
// once), 1 when the program runs from the idle step. workGrid is not used:
// the driver keeps its buffers of its own.
int StartThinkProgram(ReachCell* reachGrid, uint8_t* workGrid);
void SetupThinkContext(ReachCell* reachGrid, uint8_t* workGrid);
int BeginThinkProgram();
// One idle step: one handler call at most. Returns the progress 0-100.
int StepThink();
// The main loop's and the network idle step's call: StepThink, then the
// progress to the thinking window (not when this step ended the turn: the end
// order has closed the window already).
int ThinkIdleStep();

// The target nation: with no enemy nation in play the target stays as it
// was. Each phase starts from the target the acting nation itself had when
// its last phase ended (none until one was chosen in this run), so a nation
// keeps its own target of the previous turn and never inherits another
// nation's, which could be itself.
void ChooseTargetNation();
// Forgets every nation's kept target (a fresh run's state).
void ForgetThinkTargets();

// Queries over the context.
Nation* GetThinkNationRecord();
bool IsNationInPlay(unsigned nation);
bool IsEnemyNation(unsigned nation);
int CountLiveParties(unsigned nation);
Party* GetNationFirstParty(unsigned nation);
Party* GetPartyById(unsigned id);          // null for an id past the table
Building* GetBuildingById(unsigned index); // null for an index past the table
unsigned GetPartyMoveRange(const Party* party, const Weapon* weapon);
const Weapon* GetTemplateWeapon();

// A flood into the score grid with the driver's queue. Move points above
// 32767 are cut to 32767 (the request holds a signed 16-bit value).
void ThinkFlood(int x, int y, const Weapon* weapon, int movePoints, unsigned nation,
                int markTargets, int ignoreZoneOfControl);

// Movement range, route search and the hex-grid helpers that movement,
// combat, supply, shot deviation and map drawing share.
//
// The grid is 48 x 48 hexes in offset rows: row y from the top, column x, odd
// rows shifted right by half a hex. Every 48 x 48 table is row-major.
#pragma once

#include <cstdint>

#include "model/records.h"

// A direction is 0..5. Order 0 (SW, W, NW, NE, E, SE) drives the range flood;
// order 1 (SE, E, NE, NW, W, SW) drives the route trace, GetNeighbourHexes,
// shot deviation and the coast and river drawing.
enum : int { kNeighbourOrderFlood = 0, kNeighbourOrderRoute = 1, kDirectionCount = 6 };

// The cells of one range computation (the reach grid of the game block is one;
// the computer player keeps more in the work area). After CalcMoveRange every
// cost byte is 0; mark is 0 unreached, 1 reachable, 2 zone of control or
// target ring; total is the movement points spent from the start (kUnreached
// when the hex was not reached).
constexpr uint16_t kUnreached = 0xFFFF;
struct MoveGrid {
    ReachCell cells[kHexCount];
};
static_assert(sizeof(MoveGrid) == 9216, "MoveGrid");

// Queue of hexes waiting in the flood: two-byte (x, y) entries in the 4608
// bytes that the game block reserves for the range queue. A hex waits at most
// once at a time, so 2304 entries can never overflow (the stored layout of
// 1152 four-byte cells could, on a large open map).
enum : int { kMoveQueueEntries = kHexCount };
struct MoveQueue {
    uint8_t xy[kMoveQueueEntries][2];
};
static_assert(sizeof(MoveQueue) == kRangeQueueCells * sizeof(RangeQueueCell), "MoveQueue");

// Parameter block of CalcMoveRange.
struct MoveRequest {
    MoveGrid* grid;
    MoveQueue* queue;
    int16_t x, y;                 // start hex
    const Weapon* weapon;         // movement type, domain, river and shallows flags
    int16_t movePoints;           // the person's flow: min(move, fuel); the computer: 1000
    int16_t nation;               // 1..4, the mover's nation
    int16_t markTargets;          // non-zero: mark the ring just outside the range
    uint32_t ignoreZoneOfControl; // non-zero: enemies neither block nor exert a zone
};

// One step of a route: the coordinate difference to the next hex.
struct RouteStep {
    int8_t dx, dy;
};
// A route ends with the pair (0, 0): at most 2303 steps and the terminator.
enum : int { kRouteMaxSteps = kHexCount - 1, kRouteCapacity = kHexCount };

// Description of one hex (memory only; the pointers are null when absent).
struct HexInfo {
    uint16_t x, y;
    uint8_t terrain;
    uint8_t visibility;
    uint8_t party;
    uint8_t building;
    Party* partyRecord;
    Weapon* weapon;
    Building* buildingRecord;
};

// The reach grid and range queue of the game block, as the flood uses them.
MoveGrid* GetReachMoveGrid();
MoveQueue* GetRangeMoveQueue();

// The range computation: SetMoveCosts, SetZoneOfControl (unless ignored),
// FloodMoveRange, MarkMoveRange, ClearMoveCosts. The request and its grid
// become the module's current request and grid.
void CalcMoveRange(MoveRequest* request);
// Every cell back to cost 0, mark 0, total kUnreached.
void ResetMoveGrid(MoveGrid* grid);
// The same for the reach grid of the game block, as after a move or a command
// and at each phase (the phase machine's ClearReachGrid rule).
void ResetReachGrid();
// Only the cost bytes to 0.
void ClearMoveCosts(MoveGrid* grid);
void SetMoveCosts();
void SetZoneOfControl();
void FloodMoveRange();
void MarkMoveRange();
// A party keeps enemies of the given domain from passing its neighbours: it
// has ammunition and a direct (not indirect) attack against that domain.
bool ExertsZoneOfControl(const Party* party, unsigned moverDomain);
void MarkZoneOfControl(int x, int y);
bool HasReachedNeighbour(const MoveGrid* grid, int x, int y);

// Route from the grid's start (distance 0) to hex (x, y): steps from the start
// towards the destination, ended by (0, 0); returns the step count. route
// holds kRouteCapacity steps. The grid becomes the module's current grid.
int TraceMoveRoute(MoveGrid* grid, RouteStep* route, int x, int y);
// Step from hex (x, y) of the current grid to its neighbour (order 1) of the
// smallest distance, passing over zone-of-control hexes other than the start.
// Returns 0 with (0, 0) when no neighbour is reached.
int NextRouteStep(int x, int y, int* dx, int* dy);

// Neighbour in order 0; both outputs 65535 when it lies off the map.
void HexNeighbour(int x, int y, int direction, uint16_t* nx, uint16_t* ny);
// Moves the hex one step in the given order; 0 and the hex unchanged when the
// neighbour lies off the map.
int StepToNeighbour(int* x, int* y, int direction, int order);
// The six neighbours in order 1; one off the map has x = y = 255, terrain,
// visibility, party and building 255 and null pointers.
void GetNeighbourHexes(int x, int y, HexInfo out[kDirectionCount]);
// Terrain, visibility, party and building of a hex on the map (x and y of the
// record are not written).
void GetHexInfo(int x, int y, HexInfo* info);
// 1 with the party and its weapon (null for an empty slot) for a party id of
// the table, else 0 with both null.
int GetPartyAndWeapon(unsigned party, Party** partyRecord, Weapon** weapon);
// Number of single steps between two hexes.
uint16_t GetHexDistance(int x1, int y1, int x2, int y2);

// Fuel. A move costs one fuel a step; a fixed-wing aircraft (movement type 0
// with supply flag 0x10) pays at least half its move range (rounded down),
// even for a move of 0 steps. The result is one byte.
uint8_t CalcMoveFuelCost(const Weapon* weapon, unsigned steps);
// A move keeps the party flying only when the fuel exceeds its cost: a party
// left with exactly nothing crashes.
bool IsFuelLeftAfterMove(unsigned fuel, unsigned cost);
// End-of-action-phase fuel of an aircraft in flight: half the move range for
// a fixed-wing aircraft, nothing for anything else (helicopters included).
unsigned CalcFlightFuelBurn(const Weapon* weapon);

// Party selection and movement: the three-click flow (select, move, confirm)
// that a person drives through the map view and the computer player through
// the same routines, the ambush of a hidden enemy on the way, the commit of a
// move (acted flag, cargo, fuel, crash), the fog opened along the route, the
// aircraft's fuel at the end of the action phase, and the packed action result
// that a network game sends after every action.
//
// The flow's state is the one global record gSelection. Its scratch records
// (the saved start and destination hexes and the route) live here, apart from
// the work area that file loading and the computer player also use.
#pragma once

#include <cstdint>

#include "model/movement.h"
#include "model/records.h"

// moveState values.
enum : uint32_t {
    kMoveStateNone = 0,     // nothing selected
    kMoveStateSelected = 1, // selected, range shown
    kMoveStateMoved = 2,    // moved, waiting for the confirming click
};

// commandMode values (set by the command window's buttons 20041-20045).
enum : uint32_t {
    kCommandMove = 0,
    kCommandAttack = 1,
    kCommandMerge = 2,
    kCommandTransform = 3,
    kCommandEnter = 4,
    kCommandBoard = 5,
};

#pragma pack(push, 1)
struct MoveSelection {
    uint8_t party;  // 255 none
    uint8_t nation; // 1-4, 0 none
    uint8_t startX, startY;
    uint8_t currentX, currentY;
    uint8_t destX, destY;
    uint32_t moveState;
    uint32_t commandMode;
    uint8_t targetParty;  // 255 none
    uint8_t targetNation; // 255 none
    uint8_t targetX, targetY;
    uint16_t gSurrenderAnswer; // last capture's surrender answer, replayed by peers
    uint32_t gBattleSeed;      // seed of the last battle of a network game
};
#pragma pack(pop)

// The packed MoveSelection sent after an action (network messages 38 and 39),
// little-endian like every record of the game.
#pragma pack(push, 1)
struct ActionResultRecord {
    uint8_t party;
    uint8_t nation;
    uint8_t startX, startY;
    uint8_t currentX, currentY;
    uint8_t destX, destY;
    uint8_t moveState;   // low byte
    uint8_t commandMode; // low byte
    uint8_t targetParty;
    uint8_t targetNation;
    uint8_t targetX, targetY;
    uint16_t surrenderAnswer;
    uint32_t battleSeed;
};
#pragma pack(pop)
enum : int { kActionResultBytes = 20 };
static_assert(sizeof(ActionResultRecord) == kActionResultBytes, "ActionResultRecord");

extern MoveSelection gSelection;

// Route of the current move (steps from the start hex) and its step count.
extern RouteStep gMovePath[kRouteCapacity];
extern int gMovePathLength;
// 1 while a party glides along its route (label drawing leaves it out).
extern int gPartyMoving;
// Set while an ambush ends a move that could not leave the carrier or
// building it set out from (every hex it entered was shared): the commit and
// the ambush battle then leave the party inside.
extern bool gMoverStaysInContainer;

// Sends the selection's action result to the other machines of a network
// game (NetPlayHooks::ShareActionResult; nothing without a session).
void ShareNetActionResult();

// The selection, the route and the moving flags as a new process has them.
void ResetMoveSelectionState();

// Unpack checks every field that names a party, a nation, a hex or a state
// (the record comes from a peer) and returns 0, with the selection untouched,
// when one is out of range.
void PackActionResult(const MoveSelection* selection, ActionResultRecord* record);
int UnpackActionResult(const ActionResultRecord* record, MoveSelection* selection);

// The click flow. OnDestinationClick is 1 when the party moved without an
// incident (a battle or merge that the click names is no move: 0);
// OnConfirmClick is 1 when a move was committed (by a battle or merge too).
int SelectParty(unsigned party, int x, int y);
int OnDestinationClick(unsigned party, int x, int y);
int OnConfirmClick(unsigned party, int x, int y);
int MoveAlongPath();
void FinishMove();
void FinishMoveQuiet();
void ClearSelection(int withRepair);

// The movement range of a party standing at (x, y), into the reach grid:
// move points = the smaller of the weapon's move range and the party's fuel.
void CalcPartyMoveRangeAt(unsigned party, int x, int y);

int IsHexReachable(int x, int y);
int CheckAmbush(unsigned hidden, unsigned mover);
void ShowAmbush(int x, int y, unsigned ambusher);
void RevealAlongPath(unsigned weapon);
int CrashParty(unsigned party);
void BurnFlightFuel();

// The saved record under the selected party (the saved destination hex when
// the party moved off its start, else the saved start hex), and the scratch
// records themselves.
const MapHex* GetSelectionSavedHex();
// Terrain, visibility, party id with its weapon and the building with its
// record, from the saved record; coordinates and the party record are left
// as they are.
void GetSelectionSavedHexInfo(HexInfo* info);
MapHex* GetSavedStartHex();
MapHex* GetSavedDestinationHex();

int IsHexVisibleToNation(int x, int y, unsigned nation);
int CanCarriedPartyAct(unsigned party);
Building* GetNationCapitalPos(unsigned nation, int* x, int* y);
void ResetMapCursor();

// Screen point for a pop-up of width x height beside the hex whose top-left
// screen position is (hexX, hexY), by the PosStatus switch 0-3; the screen is
// screenWidth x screenHeight and hexSize the view's hex size (32 or 16).
struct PopupPoint {
    int x, y;
};
PopupPoint PlacePopupNearHex(int hexX, int hexY, int width, int height, int beside,
                             unsigned posStatus, int hexSize, int screenWidth, int screenHeight);

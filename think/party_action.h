// The computer player's action record and its executor. A handler never
// changes the tables itself: it fills the one PartyAction (party, place,
// destination, kind, target) and the executor replays the clicks and button
// presses a person would make. A network game sends the same record whole
// (message 42) and every machine replays it through the same executors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : uint16_t {
    kActionMove = 0,
    kActionBattle = 1,
    kActionMerge = 2,
    kActionTransform = 3,
    kActionStow = 4,
    kActionLoad = 5,
    kActionEnd = 6,
};

// Place of the party (field place).
enum : uint16_t {
    kPlaceOpen = 0,
    kPlaceAboard = 1,
    kPlaceStored = 2,
    kPlaceAboardStored = 3,
};

#pragma pack(push, 1)
// The 56-byte record. The five 32-bit reference fields are kept at 0 in
// memory and on the wire: the references they stood for are rebuilt from the
// ids and coordinates (ResolvePartyActionRefs) wherever they are needed.
struct PartyAction {
    uint16_t party;       // party id; also the driver's cursor
    uint32_t partyRef;    // reference slot, 0
    uint32_t weaponRef;   // reference slot, 0
    uint32_t hexRef;      // reference slot, 0
    uint32_t buildingRef; // reference slot, 0
    uint16_t place;       // kPlace*
    uint16_t carrier;     // carrier party id (places 1, 3)
    uint32_t carrierRef;  // reference slot, 0
    uint16_t listIndex;   // index in the carrier's cargo or building's list
    uint16_t moveFirst;   // 1: move to (destX, destY) before acting
    uint16_t destX, destY;
    uint32_t destHexRef;      // reference slot, 0
    uint32_t destBuildingRef; // reference slot, 0
    uint16_t kind;            // kAction*
    uint16_t targetX, targetY;
    uint16_t loadCarrier;     // load: the carrier to board
    uint16_t surrenderAnswer; // copied from and into the selection
    uint32_t battleSeed;      // copied from and into the selection
};
#pragma pack(pop)
static_assert(sizeof(PartyAction) == 56, "PartyAction");
static_assert(offsetof(PartyAction, partyRef) == 2 && offsetof(PartyAction, weaponRef) == 6 &&
                  offsetof(PartyAction, hexRef) == 10 && offsetof(PartyAction, buildingRef) == 14 &&
                  offsetof(PartyAction, place) == 18 && offsetof(PartyAction, carrier) == 20 &&
                  offsetof(PartyAction, carrierRef) == 22 &&
                  offsetof(PartyAction, listIndex) == 26 &&
                  offsetof(PartyAction, moveFirst) == 28 && offsetof(PartyAction, destX) == 30 &&
                  offsetof(PartyAction, destY) == 32 && offsetof(PartyAction, destHexRef) == 34 &&
                  offsetof(PartyAction, destBuildingRef) == 38 &&
                  offsetof(PartyAction, kind) == 42 && offsetof(PartyAction, targetX) == 44 &&
                  offsetof(PartyAction, targetY) == 46 &&
                  offsetof(PartyAction, loadCarrier) == 48 &&
                  offsetof(PartyAction, surrenderAnswer) == 50 &&
                  offsetof(PartyAction, battleSeed) == 52,
              "PartyAction offsets");

enum : size_t { kPartyActionBytes = 56 };

// The references of a record, rebuilt on this machine (null when absent).
struct PartyActionRefs {
    Party* party;
    Weapon* weapon;
    MapHex* hex;
    Building* building;
    Party* carrier;
    MapHex* destHex;
    Building* destBuilding;
};
void ResolvePartyActionRefs(const PartyAction* action, PartyActionRefs* refs);

// The computer player's own record (gThinkAction points to it).
extern PartyAction* gThinkAction;

// Where the setters hand the record: ExecuteThinkAction by default; tests
// install a recorder. Null reinstates the default.
using ThinkActionSink = void (*)(PartyAction* action);
void SetThinkActionSink(ThinkActionSink sink);

// Setters: each fills the record for the cursor party and hands it on.
void SetThinkEnd();
void SetThinkMove(int x, int y);
void SetThinkBattle(int moveFirst, int x, int y, int targetX, int targetY);
void SetThinkTransform(int moveFirst, int x, int y);
void SetThinkStow(int moveFirst, int x, int y);
void SetThinkLoad(int moveFirst, int x, int y, unsigned carrier);
void FillActionPartyInfo(PartyAction* action);
void SetActionTarget(PartyAction* action, int x, int y);

// This machine's computer player's order.
void ExecuteThinkAction(PartyAction* action);
// A record received from the network (already checked by UnpackPartyAction).
void ExecutePartyActionRecord(PartyAction* action);

// Wire form (little-endian, 56 bytes; reference fields written as 0 and
// ignored when read). Unpack returns 0, leaving the output untouched, when
// the party, a coordinate the kind uses or the carrier is out of range.
void PackPartyAction(const PartyAction* action, uint8_t bytes[kPartyActionBytes]);
int UnpackPartyAction(const uint8_t bytes[kPartyActionBytes], PartyAction* action);

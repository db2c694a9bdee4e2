// The game's data store: the fixed global tables that hold all state of a game,
// allocated once at start-up and released at exit. Every other piece of the
// game reaches a table through its accessor, which returns the address of the
// table's first record; records are then indexed directly (nation n at n - 1,
// party p at p, hex (x, y) at y * 48 + x).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

// Sizes of the seven pieces of memory, in allocation order.
enum : size_t {
    kGameBlockBytes = 76530,
    kPartyBlockBytes = 22828,
    kWeaponBlockBytes = 18175,
    kAuxBlockBytes = 1331,
    kWorkAreaBytes = 1048576,
    kProductionTableBytes = 1216,
    kGameModeBlockBytes = 1646,
};

// Offsets of the tables inside their blocks (file sections follow the same
// order, so these are part of the formats).
enum : size_t {
    kGameHeaderOffset = 0,
    kBuildingTableOffset = 86,
    kNationTableOffset = 12886,
    kMapHexTableOffset = 13366,
    kHexByteLayerOffset = 27190,
    kDisplayHexOffset = 29494,
    kReachGridOffset = 47926,
    kRangeQueueOffset = 57142,
    kMapLabelTableOffset = 61750,
    kLabelTableOffset = 71550,
    kPartyTableOffset = 0,
    kWarRecordTableOffset = 6240,
    kSettingsOffset = 19976,
    kWeaponTableOffset = 0,
    kWeaponSpareOffset = 16575,
    kWeaponSpareBytes = 448,
    kThinkProgramOffset = 17023,
};

#pragma pack(push, 1)
// Whether a local or a network game runs. Cleared whole (and the local flag
// set again) when the program returns to a local game.
struct GameModeBlock {
    uint32_t localGame;    // 1 stand-alone game, 0 network game
    uint32_t netStartKind; // written by network play, read by nothing
    uint8_t unused[1638];
};
#pragma pack(pop)
static_assert(sizeof(GameModeBlock) == kGameModeBlockBytes, "GameModeBlock");

// Start-up and exit. AllocGameData returns 1, or 0 after the "Memory Error"
// box with nothing left allocated. Fresh tables are empty: no party, no
// building, free label slots, 255 wherever a field marks "none".
int AllocGameData();
void FreeGameData();

// Allocation goes through a replaceable function (malloc-compatible, released
// with free) so tests can make any one of the seven pieces fail. Null restores
// malloc.
using GameDataAllocator = void* (*)(size_t bytes);
void SetGameDataAllocator(GameDataAllocator allocator);

// Table accessors: valid from AllocGameData to FreeGameData.
GameHeader* GetGameHeader();
Building* GetBuildingTable();
Nation* GetNationTable();
MapHex* GetMapHexTable();
uint8_t* GetHexByteLayer();
DisplayHex* GetHexDisplayTable();
ReachCell* GetReachGrid();
RangeQueueCell* GetRangeQueue();
MapLabel* GetMapLabelTable();
Label* GetLabelTable();
Party* GetPartyTable();
WarRecord* GetWarRecordTable();
Settings* GetSettings();
Weapon* GetWeaponTable();
const TerrainType* GetTerrainTypeTable();
ThinkProgram* GetThinkProgramTable();
// The number of think programs in the table, 3 (one per think level); nothing
// calls it.
int GetThinkProgramCount();
ProductionType* GetProductionTable();
uint8_t* GetWorkArea();
GameModeBlock* GetGameModeBlock();

// Points the terrain accessor at the built-in terrain table once the built-in
// tables are loaded (until then it reads the weapon block's spare bytes).
void SetTerrainTypeTable(const TerrainType* table);

// Helpers. GetMapHex does no bounds test: callers pass 0..47.
MapHex* GetMapHex(int x, int y);
bool IsNoParty(unsigned id);
unsigned GetPartyNation(unsigned id);

// Bounds-checked forms for values that come from outside (files, peers).
inline bool IsHexOnMap(int x, int y)
{
    return x >= 0 && x < kMapSize && y >= 0 && y < kMapSize;
}
inline bool IsPartyId(unsigned id)
{
    return id < static_cast<unsigned>(kPartyCount);
}
inline bool IsBuildingIndex(unsigned index)
{
    return index < static_cast<unsigned>(kBuildingCount);
}
inline bool IsNationNumber(unsigned nation)
{
    return nation >= 1 && nation <= static_cast<unsigned>(kNationCount);
}

// Weapon records. WeaponAt: the record at a table index, null outside the
// table or before the tables are allocated. WeaponOfParty: the record a party
// uses, null when it has none (kNoWeapon lies outside the table).
// WeaponOfPartyId: the same for a party id, null for an id past the table.
// PartyWeapon: the record of a party that has one, read without any check
// (the rules ask it only of parties in play).
inline const Weapon* WeaponAt(unsigned weapon)
{
    const Weapon* table = GetWeaponTable();
    return table && weapon < static_cast<unsigned>(kWeaponSlots) ? table + weapon : nullptr;
}
static_assert(kNoWeapon >= kWeaponSlots, "kNoWeapon lies outside the weapon table");
inline const Weapon* WeaponOfParty(const Party& party)
{
    return WeaponAt(party.weapon);
}
inline const Weapon* WeaponOfPartyId(unsigned id)
{
    return IsPartyId(id) ? WeaponOfParty(GetPartyTable()[id]) : nullptr;
}
inline const Weapon& PartyWeapon(unsigned id)
{
    return GetWeaponTable()[GetPartyTable()[id].weapon];
}

// Records put back to their empty state (the state of fresh tables).
void ClearGameHeader(GameHeader* header);
void ClearBuilding(Building* building);
void ClearNation(Nation* nation);
void ClearMapHex(MapHex* hex);
void ClearParty(Party* party);
void ClearLabel(Label* label);
void ClearMapLabel(MapLabel* label);
void ClearWarRecord(WarRecord* record);
void ClearProductionType(ProductionType* type);
void ClearReachCell(ReachCell* cell);
// Every table of the store back to empty (the work area is zeroed).
void ClearGameTables();

// The lock family. Blocks are locked on first use and stay locked until
// FreeGameData; each lock accessor returns the same address as its getter and
// every unlock is empty.
uint8_t* LockGameBlock();
uint8_t* LockPartyBlock();
uint8_t* LockWeaponBlock();
uint8_t* LockAuxBlock();
GameHeader* LockGameHeader();
Building* LockBuildingTable();
Nation* LockNationTable();
MapHex* LockMapHexTable();
uint8_t* LockHexByteLayer();
MapLabel* LockMapLabelTable();
Label* LockLabelTable();
Party* LockPartyTable();
WarRecord* LockWarRecordTable();
Weapon* LockWeaponTable();
uint8_t* LockWeaponSpareArea();
uint8_t* LockAuxTable();
uint8_t* LockWorkArea();
void UnlockGameHeader();
void UnlockBuildingTable();
void UnlockNationTable();
void UnlockMapHexTable();
void UnlockHexByteLayer();
void UnlockPartyTable();
void UnlockWarRecordTable();
void UnlockWeaponTable();
void UnlockWeaponSpareArea();
void UnlockAuxTable();
void UnlockWorkArea();
int UnlockResourceData();

// The game's data store: seven pieces of memory allocated once, the table
// pointers into them, and the empty state of every record.
//
// All seven are ordinary heap blocks: nothing depends on their being movable,
// only on their addresses staying fixed while the program runs.
#include "model/game_data.h"
#include "model/ui_notices.h"

#include <cstdlib>
#include <cstring>

namespace {

// Owns the memory behind the game's records and hands out typed pointers into it. AllocGameData
// obtains the blocks, works out where the tables lie, mostly through the Lock functions, keeps the
// addresses in the globals here and empties the tables. The Get functions for tables merely return
// those globals, while the Lock functions compute an address from its block. Owning pointers,
// locked addresses and table pointers must change together: FreeGameData resets all three groups,
// and a new table needs its place there as well as in AllocGameData.
GameDataAllocator gAllocator = nullptr;

// These seven pointers own their memory and are the ones passed to std::free. The locked addresses
// and table pointers further down only point into it.
uint8_t* gGameBlock = nullptr;
uint8_t* gPartyBlock = nullptr;
uint8_t* gWeaponBlock = nullptr;
uint8_t* gAuxBlock = nullptr;
uint8_t* gWorkArea = nullptr;
ProductionType* gProductionTable = nullptr;
GameModeBlock* gGameModeBlock = nullptr;

// Addresses of the locked blocks; a block is "locked" once its address is set.
uint8_t* gGameBlockLocked = nullptr;
uint8_t* gPartyBlockLocked = nullptr;
uint8_t* gWeaponBlockLocked = nullptr;
uint8_t* gAuxBlockLocked = nullptr;

GameHeader* gGameHeader = nullptr;
Building* gBuildingTable = nullptr;
Nation* gNationTable = nullptr;
MapHex* gMapHexTable = nullptr;
uint8_t* gHexByteLayer = nullptr;
DisplayHex* gHexDisplayTable = nullptr;
ReachCell* gReachGrid = nullptr;
RangeQueueCell* gRangeQueue = nullptr;
MapLabel* gMapLabelTable = nullptr;
Label* gLabelTable = nullptr;
Party* gPartyTable = nullptr;
WarRecord* gWarRecordTable = nullptr;
Settings* gSettings = nullptr;
Weapon* gWeaponTable = nullptr;
uint8_t* gWeaponSpareArea = nullptr;
ThinkProgram* gThinkProgramTable = nullptr;
// Starts out inside the weapon block's spare area, but SetTerrainTypeTable can point it at memory
// that is not owned here.
const TerrainType* gTerrainTypeTable = nullptr;

// FreeGameData releases the blocks with std::free whichever way they were obtained, so an
// installed allocator must return memory that std::free accepts, and null on failure.
void* Allocate(size_t bytes)
{
    return gAllocator ? gAllocator(bytes) : std::malloc(bytes);
}

// The offset counts bytes, not elements of T. A null block is not caught here; LockIn does that
// for the Lock functions.
template <typename T> T* At(uint8_t* block, size_t offset)
{
    return reinterpret_cast<T*>(block + offset);
}

} // namespace

// Takes effect at the next AllocGameData; blocks already obtained stay as they are. Passing null
// goes back to std::malloc.
void SetGameDataAllocator(GameDataAllocator allocator)
{
    gAllocator = allocator;
}

int AllocGameData()
{
    // Besides releasing an earlier set of blocks, this makes every block pointer null. The chain
    // below depends on it: a step runs only if the one before succeeded, and a leftover pointer
    // would hide a failure.
    FreeGameData();

    gGameBlock = static_cast<uint8_t*>(Allocate(kGameBlockBytes));
    if (gGameBlock)
        gPartyBlock = static_cast<uint8_t*>(Allocate(kPartyBlockBytes));
    if (gPartyBlock)
        gWeaponBlock = static_cast<uint8_t*>(Allocate(kWeaponBlockBytes));
    if (gWeaponBlock)
        gAuxBlock = static_cast<uint8_t*>(Allocate(kAuxBlockBytes));
    if (gAuxBlock)
        gWorkArea = static_cast<uint8_t*>(Allocate(kWorkAreaBytes));
    if (gWorkArea)
        gProductionTable = static_cast<ProductionType*>(Allocate(kProductionTableBytes));
    if (gProductionTable)
        gGameModeBlock = static_cast<GameModeBlock*>(Allocate(kGameModeBlockBytes));

    // The last block is requested only when the six before it were obtained, so this one test
    // covers them all.
    if (!gGameModeBlock) {
        GameNotices()->ShowMessageBox("Memory Error", "ERROR", kMbOk, kOwnerNone);
        // Gives back the blocks obtained before the failing one and leaves the table pointers
        // null.
        FreeGameData();
        return 0;
    }

    gLabelTable = LockLabelTable();
    gMapLabelTable = LockMapLabelTable();
    gMapHexTable = LockMapHexTable();
    gHexByteLayer = LockHexByteLayer();
    gGameHeader = LockGameHeader();
    gBuildingTable = LockBuildingTable();
    gNationTable = LockNationTable();
    gPartyTable = LockPartyTable();
    gWarRecordTable = LockWarRecordTable();
    gWeaponTable = LockWeaponTable();
    gWeaponSpareArea = LockWeaponSpareArea();
    // The default place of the terrain types. A table given earlier through SetTerrainTypeTable is
    // dropped here and must be set again after a new allocation.
    gTerrainTypeTable = reinterpret_cast<const TerrainType*>(gWeaponSpareArea);
    LockAuxTable();
    LockWorkArea();

    // These tables have no Lock function of their own. Their addresses build on the locked block
    // addresses, which the calls above have filled in, so this group must stay below them.
    gHexDisplayTable = At<DisplayHex>(gGameBlockLocked, kDisplayHexOffset);
    gReachGrid = At<ReachCell>(gGameBlockLocked, kReachGridOffset);
    gRangeQueue = At<RangeQueueCell>(gGameBlockLocked, kRangeQueueOffset);
    gThinkProgramTable = At<ThinkProgram>(gWeaponBlockLocked, kThinkProgramOffset);
    gSettings = At<Settings>(gPartyBlockLocked, kSettingsOffset);

    // Must come last: it writes through the table pointers set above, and std::malloc leaves
    // memory with undefined contents.
    ClearGameTables();
    return 1;
}

// std::free accepts null, so this may run on a partial set of blocks or twice in a row. Pointers
// that callers fetched earlier become invalid. The installed allocator is kept.
void FreeGameData()
{
    std::free(gGameBlock);
    std::free(gPartyBlock);
    std::free(gWeaponBlock);
    std::free(gAuxBlock);
    std::free(gWorkArea);
    std::free(gProductionTable);
    std::free(gGameModeBlock);
    gGameBlock = gPartyBlock = gWeaponBlock = gAuxBlock = gWorkArea = nullptr;
    gProductionTable = nullptr;
    gGameModeBlock = nullptr;
    // The Lock functions fill in an address only while it is null. A stale one would survive the
    // next allocation and lead into freed memory.
    gGameBlockLocked = gPartyBlockLocked = gWeaponBlockLocked = gAuxBlockLocked = nullptr;

    gGameHeader = nullptr;
    gBuildingTable = nullptr;
    gNationTable = nullptr;
    gMapHexTable = nullptr;
    gHexByteLayer = nullptr;
    gHexDisplayTable = nullptr;
    gReachGrid = nullptr;
    gRangeQueue = nullptr;
    gMapLabelTable = nullptr;
    gLabelTable = nullptr;
    gPartyTable = nullptr;
    gWarRecordTable = nullptr;
    gSettings = nullptr;
    gWeaponTable = nullptr;
    gWeaponSpareArea = nullptr;
    gThinkProgramTable = nullptr;
    gTerrainTypeTable = nullptr;
}

// ---- empty records -------------------------------------------------------

void ClearGameHeader(GameHeader* header)
{
    std::memset(header, 0, sizeof *header);
    header->mapSize = kMapSize;
}

void ClearBuilding(Building* building)
{
    std::memset(building, 0, sizeof *building);
    building->kind = kNone8;
    // Zero is a real coordinate, the first column or row in GetMapHex, so an unplaced building
    // needs kNone8.
    building->x = building->y = kNone8;
    std::memset(building->parties, kNoParty, sizeof building->parties);
}

void ClearNation(Nation* nation)
{
    std::memset(nation, 0, sizeof *nation);
    nation->capitalX = nation->capitalY = kNone8;
    // memset repeats a single byte, so this fill relies on the empty marker being that byte in
    // every position of the lists.
    std::memset(nation->productionLists, kNoWeapon, sizeof nation->productionLists);
}

void ClearMapHex(MapHex* hex)
{
    std::memset(hex, 0, sizeof *hex);
    // Party number 0 is a real party of nation 1, as GetPartyNation shows. Leaving the zero from
    // memset would put that party on every hex.
    hex->party = kNoParty;
    hex->building = kNoBuilding;
}

void ClearParty(Party* party)
{
    std::memset(party, 0, sizeof *party);
    party->weapon = kNoWeapon;
    party->x = party->y = kNone8;
    // Cargo slots and carrier hold party numbers, so they too need kNoParty; zero would name party
    // 0.
    std::memset(party->cargo, kNoParty, sizeof party->cargo);
    party->carrier = kNoParty;
    std::memset(party->labels, kNone8, sizeof party->labels);
}

void ClearLabel(Label* label)
{
    std::memset(label, 0, sizeof *label);
    label->x = label->y = kNone8;
    label->target = kNone8;
    label->weaponType = kNone8;
}

void ClearMapLabel(MapLabel* label)
{
    std::memset(label, 0, sizeof *label);
    label->link = kNone8;
    label->x = label->y = kNone8;
    label->byte38 = kNone8;
}

void ClearWarRecord(WarRecord* record)
{
    std::memset(record, 0, sizeof *record);
}

void ClearProductionType(ProductionType* type)
{
    std::memset(type, 0, sizeof *type);
    std::memset(type->lists, kNoWeapon, sizeof type->lists);
}

// Sets the members one by one with no memset before, so a member added to ReachCell must be given
// its empty value here too.
void ClearReachCell(ReachCell* cell)
{
    cell->cost = kNone8;
    cell->mark = 0;
    cell->total = kNone16;
}

// Writes through the pointers without testing them, so it may run only after the blocks and tables
// are in place. All game data is lost, including settings and production types.
void ClearGameTables()
{
    ClearGameHeader(gGameHeader);
    for (int i = 0; i < kBuildingCount; ++i)
        ClearBuilding(&gBuildingTable[i]);
    for (int i = 0; i < kNationCount; ++i)
        ClearNation(&gNationTable[i]);
    for (int i = 0; i < kHexCount; ++i) {
        ClearMapHex(&gMapHexTable[i]);
        // The reach grid has one cell for each map hex, so both share this index.
        ClearReachCell(&gReachGrid[i]);
    }
    std::memset(gHexByteLayer, 0, kHexCount);
    std::memset(gHexDisplayTable, 0, sizeof(DisplayHex) * kHexCount);
    std::memset(gRangeQueue, 0, sizeof(RangeQueueCell) * kRangeQueueCells);
    for (int i = 0; i < kMapLabelCount; ++i)
        ClearMapLabel(&gMapLabelTable[i]);
    for (int i = 0; i < kLabelCount; ++i)
        ClearLabel(&gLabelTable[i]);
    for (int i = 0; i < kPartyCount; ++i)
        ClearParty(&gPartyTable[i]);
    for (int i = 0; i < kNationCount * kWarRecordTurns; ++i)
        ClearWarRecord(&gWarRecordTable[i]);
    std::memset(gSettings, 0, sizeof *gSettings);
    // Clears the whole block at once, which covers the weapon table, the spare area and the think
    // programs. Terrain types in their default place are wiped with it; a table set through
    // SetTerrainTypeTable is not touched.
    std::memset(gWeaponBlock, 0, kWeaponBlockBytes);
    std::memset(gAuxBlock, 0, kAuxBlockBytes);
    std::memset(gWorkArea, 0, kWorkAreaBytes);
    for (int i = 0; i < kProductionTypeCount; ++i)
        ClearProductionType(&gProductionTable[i]);
    std::memset(gGameModeBlock, 0, sizeof *gGameModeBlock);
    // Must follow the memset, which would set it back to 0.
    gGameModeBlock->localGame = 1;
}

// ---- accessors -----------------------------------------------------------

GameHeader* GetGameHeader()
{
    // Null before a successful AllocGameData and after FreeGameData, as with the other table
    // getters below; none of them allocates anything.
    return gGameHeader;
}
Building* GetBuildingTable()
{
    return gBuildingTable;
}
Nation* GetNationTable()
{
    return gNationTable;
}
MapHex* GetMapHexTable()
{
    return gMapHexTable;
}
uint8_t* GetHexByteLayer()
{
    return gHexByteLayer;
}
DisplayHex* GetHexDisplayTable()
{
    return gHexDisplayTable;
}
ReachCell* GetReachGrid()
{
    return gReachGrid;
}
RangeQueueCell* GetRangeQueue()
{
    return gRangeQueue;
}
MapLabel* GetMapLabelTable()
{
    return gMapLabelTable;
}
Label* GetLabelTable()
{
    return gLabelTable;
}
Party* GetPartyTable()
{
    return gPartyTable;
}
WarRecord* GetWarRecordTable()
{
    return gWarRecordTable;
}
Settings* GetSettings()
{
    return gSettings;
}
Weapon* GetWeaponTable()
{
    return gWeaponTable;
}
const TerrainType* GetTerrainTypeTable()
{
    return gTerrainTypeTable;
}
ThinkProgram* GetThinkProgramTable()
{
    return gThinkProgramTable;
}
// The fixed size of the table, not the number of programs filled in.
int GetThinkProgramCount()
{
    return kThinkProgramCount;
}
ProductionType* GetProductionTable()
{
    return gProductionTable;
}
uint8_t* GetWorkArea()
{
    return gWorkArea;
}
GameModeBlock* GetGameModeBlock()
{
    return gGameModeBlock;
}

// Keeps the pointer without copying, so the table must stay valid while it is in use. FreeGameData
// forgets it but does not free it.
void SetTerrainTypeTable(const TerrainType* table)
{
    gTerrainTypeTable = table;
}

// A row takes 288 bytes and a hex 6, so a row holds 48 hexes: x = 2, y = 1 gives byte 300, hex 50.
// Neither coordinate is checked, and an x of 48 would land in the next row.
MapHex* GetMapHex(int x, int y)
{
    return reinterpret_cast<MapHex*>(reinterpret_cast<uint8_t*>(gMapHexTable) + y * 288 + x * 6);
}

bool IsNoParty(unsigned id)
{
    return id > 254;
}

// Party numbers run in equal groups by nation: number 0 belongs to nation 1 and number
// kPartiesPerNation to nation 2. Numbers above 254 give 255 instead of a nation.
unsigned GetPartyNation(unsigned id)
{
    return IsNoParty(id) ? 255u : id / kPartiesPerNation + 1;
}

// ---- lock family ---------------------------------------------------------

uint8_t* LockGameBlock()
{
    // The address is taken over on the first call after allocation. Before that the result is null
    // and nothing is remembered, so a later call tries again; the three block functions below work
    // the same way.
    if (!gGameBlockLocked)
        gGameBlockLocked = gGameBlock;
    return gGameBlockLocked;
}

uint8_t* LockPartyBlock()
{
    if (!gPartyBlockLocked)
        gPartyBlockLocked = gPartyBlock;
    return gPartyBlockLocked;
}

uint8_t* LockWeaponBlock()
{
    if (!gWeaponBlockLocked)
        gWeaponBlockLocked = gWeaponBlock;
    return gWeaponBlockLocked;
}

uint8_t* LockAuxBlock()
{
    if (!gAuxBlockLocked)
        gAuxBlockLocked = gAuxBlock;
    return gAuxBlockLocked;
}

namespace {
// Without the test a null block plus an offset could pass for a usable address.
template <typename T> T* LockIn(uint8_t* block, size_t offset)
{
    return block ? At<T>(block, offset) : nullptr;
}
} // namespace

GameHeader* LockGameHeader()
{
    return LockIn<GameHeader>(LockGameBlock(), kGameHeaderOffset);
}
Building* LockBuildingTable()
{
    return LockIn<Building>(LockGameBlock(), kBuildingTableOffset);
}
Nation* LockNationTable()
{
    return LockIn<Nation>(LockGameBlock(), kNationTableOffset);
}
MapHex* LockMapHexTable()
{
    return LockIn<MapHex>(LockGameBlock(), kMapHexTableOffset);
}
uint8_t* LockHexByteLayer()
{
    return LockIn<uint8_t>(LockGameBlock(), kHexByteLayerOffset);
}
MapLabel* LockMapLabelTable()
{
    return LockIn<MapLabel>(LockGameBlock(), kMapLabelTableOffset);
}
Label* LockLabelTable()
{
    return LockIn<Label>(LockGameBlock(), kLabelTableOffset);
}
Party* LockPartyTable()
{
    return LockIn<Party>(LockPartyBlock(), kPartyTableOffset);
}
WarRecord* LockWarRecordTable()
{
    return LockIn<WarRecord>(LockPartyBlock(), kWarRecordTableOffset);
}
Weapon* LockWeaponTable()
{
    return LockIn<Weapon>(LockWeaponBlock(), kWeaponTableOffset);
}
uint8_t* LockWeaponSpareArea()
{
    return LockIn<uint8_t>(LockWeaponBlock(), kWeaponSpareOffset);
}
// The aux block is a single table starting at its first byte, so no offset is added.
uint8_t* LockAuxTable()
{
    return LockAuxBlock();
}
// The work area has no separate locked address; its block pointer is returned directly.
uint8_t* LockWorkArea()
{
    return gWorkArea;
}

// The unlock functions do nothing: a locked address stays set until FreeGameData, so pointers from
// the Lock functions remain usable after unlocking, and calls need not be paired.
void UnlockGameHeader() {}
void UnlockBuildingTable() {}
void UnlockNationTable() {}
void UnlockMapHexTable() {}
void UnlockHexByteLayer() {}
void UnlockPartyTable() {}
void UnlockWarRecordTable() {}
void UnlockWeaponTable() {}
void UnlockWeaponSpareArea() {}
void UnlockAuxTable() {}
void UnlockWorkArea() {}

int UnlockResourceData()
{
    return 0;
}

// The built-in tables: loading the weapon table, the production types and the
// think programs at start-up, and the constant terrain, building-kind and
// commander-class data.
#include "model/builtin_tables.h"

#include <cstring>

#include "common/builtin_resource.h"
#include "common/lib_file.h"
#include "common/program_folder.h"
#include "model/game_data.h"
#include "model/ui_notices.h"

namespace {

constexpr uint8_t kX = 255; // impassable

// Terrain kinds 0-15: name, movement cost for movement types 0-4 (air, ground
// tracked, ground wheeled, ground on foot, sea), defence bonus in per cent for
// the same movement types (types 1-3 share one value).
const TerrainType gBuiltinTerrainTable[kTerrainKinds] = {
    {"\x90\x69\x93\xfc\x8b\xd6\x8e\x7e" /* 進入禁止 */, {0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x95\xbd\x92\x6e" /* 平地 */, {1, 1, 2, 1, kX}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x8d\xbb\x94\x99" /* 砂漠 */, {1, 1, 2, 1, kX}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x8d\x72\x82\xea\x92\x6e" /* 荒れ地 */, {1, 2, 3, 1, kX}, 0, {0, 10, 10, 10, 0}, 0},
    {"\x90\x58" /* 森 */, {1, 2, 3, 1, kX}, 0, {0, 15, 15, 15, 0}, 0},
    {"\x8b\x75" /* 丘 */, {1, 2, 3, 1, kX}, 0, {0, 15, 15, 15, 0}, 0},
    {"\x8e\x52\x8a\x78" /* 山岳 */, {1, kX, kX, kX, kX}, 0, {0, 25, 25, 25, 0}, 0},
    {"\x89\xcd\x90\xec" /* 河川 */, {1, 2, 3, 1, kX}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x8a\x43" /* 海 */, {1, kX, kX, kX, 1}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x90\xf3\x90\xa3" /* 浅瀬 */, {1, 2, 3, 1, 2}, 0, {0, 0, 0, 0, 0}, 0},
    {"\x8e\xf1\x93\x73" /* 首都 */, {1, 1, 1, 1, kX}, 0, {0, 30, 30, 30, 0}, 0},
    {"\x93\x73\x8e\x73" /* 都市 */, {1, 1, 1, 1, kX}, 0, {0, 20, 20, 20, 0}, 0},
    {"\x8b\xf3\x8c\x52\x8a\xee\x92\x6e" /* 空軍基地 */, {1, 1, 1, 1, kX}, 0, {0, 10, 10, 10, 0}, 0},
    {"\x97\xa4\x8c\x52\x8a\xee\x92\x6e" /* 陸軍基地 */, {1, 1, 1, 1, kX}, 0, {0, 20, 20, 20, 0}, 0},
    {"\x8a\x43\x8c\x52\x8a\xee\x92\x6e" /* 海軍基地 */, {1, 1, 1, 1, 2}, 0, {0, 15, 15, 15, 0}, 0},
    {"\x93\xb9\x98\x48" /* 道路 */, {1, 1, 1, 1, kX}, 0, {0, 0, 0, 0, 0}, 0},
};

#pragma pack(push, 1)
// The building-kind defaults as one constant image: five rows, then two zero
// bytes.
struct BuildingKindDefaultsImage {
    BuildingKindDefaults kinds[kBuildingKindCount];
    uint8_t zero[2];
};
#pragma pack(pop)
static_assert(sizeof(BuildingKindDefaultsImage) == 32, "BuildingKindDefaultsImage");

const BuildingKindDefaultsImage gBuildingKindDefaults = {
    {
        {500, 5, 3, 6, 2}, // 10 capital: ground production
        {300, 6, 1, 4, 0}, // 11 city: no production
        {0, 3, 3, 6, 1},   // 12 air base: air production
        {0, 3, 3, 4, 2},   // 13 army base: ground production
        {0, 2, 3, 4, 4},   // 14 naval base: sea production
    },
    {0, 0},
};

const char kWeaponTableMagic[8] = {'Z', 'R', 'W', 'P', 'N', 'I', 'N', '\0'};
const char kProductionTypeMagic[8] = {'Z', 'R', 'P', 'R', 'D', 'C', 'T', '\0'};
const char kThinkProgramFileName[] = "THINKCMD.PRM";

int FailWeaponLoad()
{
    GameNotices()->ShowMessageBox("Weapon Error", "ERROR", kMbOk, kOwnerNone);
    return 0;
}

// Copies the built-in weapon rows 0-250 into the weapon table and clears slots
// 251-254. The resource is part of the program, but its framing is still
// checked so that a broken build fails at start-up instead of playing with
// garbage.
bool LoadWeaponTable()
{
    Weapon* weapons = LockWeaponTable();
    if (!weapons)
        return false;
    size_t size = 0;
    const uint8_t* image = LoadBuiltinResource(kWeaponTableResourceType, IDR_WEAPON_TABLE, &size);
    bool ok = image && size >= kWeaponTableImageBytes &&
              std::memcmp(image, kWeaponTableMagic, sizeof kWeaponTableMagic) == 0;
    if (ok) {
        std::memcpy(weapons, image + kBuiltinHeaderBytes,
                    static_cast<size_t>(kWeaponRecords) * sizeof(Weapon));
        std::memset(weapons + kWeaponRecords, 0,
                    static_cast<size_t>(kWeaponSlots - kWeaponRecords) * sizeof(Weapon));
    }
    UnlockResourceData();
    UnlockWeaponTable();
    return ok;
}

// Reads the three think programs straight into the table, as far as the file
// goes: a short file fills the start of the table and leaves the rest as it
// was (empty from start-up, every program ending at its first letter 0).
bool LoadThinkPrograms()
{
    ThinkProgram* programs = GetThinkProgramTable();
    if (!programs)
        return false;
    static_assert(kThinkProgramCount * sizeof(ThinkProgram) == kThinkProgramFileBytes,
                  "think program file");

    char path[300];
    if (!MakeProgramFilePath(path, sizeof path, kThinkProgramFileName))
        return false;
    LibFile file;
    // Shared with other readers: a second program on this machine reads it too.
    if (!file.OpenLibFile(path, kLibFileModeReadExisting | kLibFileShareRead, nullptr))
        return false;
    uint8_t* table = reinterpret_cast<uint8_t*>(programs);
    size_t total = 0;
    while (total < kThinkProgramFileBytes) {
        int got =
            file.ReadLibFile(table + total, static_cast<uint32_t>(kThinkProgramFileBytes - total));
        if (got <= 0)
            break;
        total += static_cast<size_t>(got);
    }
    file.CloseLibFile();
    return true;
}

} // namespace

bool IsWeaponTableLoaded()
{
    const Weapon* table = GetWeaponTable();
    return table != nullptr && table[0].name[0] != '\0';
}

int LoadWeaponAndThinkTables()
{
    if (!LoadProductionTable())
        return FailWeaponLoad();
    if (!LoadWeaponTable())
        return FailWeaponLoad();
    if (!LoadThinkPrograms())
        return FailWeaponLoad();
    SetTerrainTypeTable(gBuiltinTerrainTable);
    return 1;
}

int LoadProductionTable()
{
    ProductionType* table = GetProductionTable();
    if (!table)
        return 0;
    size_t size = 0;
    const uint8_t* image =
        LoadBuiltinResource(kProductionTypeResourceType, IDR_PRODUCTION_TYPES, &size);
    if (!image || size < kProductionTypeImageBytes ||
        std::memcmp(image, kProductionTypeMagic, sizeof kProductionTypeMagic) != 0)
        return 0;
    int result = LoadDefaultProductTypes(table, image, size);
    UnlockResourceData();
    return result;
}

int LoadDefaultProductTypes(ProductionType* table, const uint8_t* image, size_t size)
{
    static_assert(kProductionTypeCount * sizeof(ProductionType) == kProductionTableBytesInImage,
                  "production table");
    if (!table || !image || size < kProductionTypeImageBytes)
        return 0;
    std::memcpy(table, image + kBuiltinHeaderBytes, kProductionTableBytesInImage);
    return 1;
}

const TerrainType* GetBuiltinTerrainTable()
{
    return gBuiltinTerrainTable;
}

const BuildingKindDefaults* GetBuildingKindDefaults()
{
    return gBuildingKindDefaults.kinds;
}

// The defaults are constant data: there is nothing to release.
void ReleaseBuildingKindDefaults() {}

bool ApplyBuildingKindDefaults(Building* building)
{
    if (building->kind < kBuildingCapital || building->kind > kBuildingNavalBase)
        return false;
    const BuildingKindDefaults& d = GetBuildingKindDefaults()[building->kind - kBuildingCapital];
    building->income = d.income;
    building->vision = d.vision;
    building->housing = d.housing;
    building->capacity = d.capacity;
    building->productionMask = d.productionMask;
    ReleaseBuildingKindDefaults();
    return true;
}

const CommanderClass* LockCommanderClassTable()
{
    size_t size = 0;
    const uint8_t* image =
        LoadBuiltinResource(kCommanderClassResourceType, IDR_COMMANDER_CLASSES, &size);
    if (!image || size < kCommanderClassImageBytes)
        return nullptr;
    static_assert(alignof(CommanderClass) == 1, "CommanderClass is read in place");
    return reinterpret_cast<const CommanderClass*>(image);
}

// Resources stay loaded while the program runs: nothing to release.
void UnlockCommanderClassTable() {}

// The built-in tables the rules work from: the weapon table, the default
// production types and the commander classes (program resources, see
// common/builtin_resource.h), the terrain table and the building-kind defaults
// (constant data here), and the computer player's think programs (the file
// "THINKCMD.PRM" in the program folder).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

// Sizes of the built-in images.
enum : size_t {
    kBuiltinHeaderBytes = 16,         // DataFileHeader in front of a table
    kWeaponTableImageBytes = 16336,   // header, 251 x 65, "*****"
    kProductionTypeImageBytes = 1232, // header, 16 x 76
    kProductionTableBytesInImage = 1216,
    kThinkProgramFileBytes = 1152, // 3 x 64 x 6, no header
    kCommanderClassCount = 11,
    kCommanderClassImageBytes = 11 * 56,
};

#pragma pack(push, 1)
// Defaults of a building kind (kinds 10 to 14, row kind - 10). They fill the
// Building bytes 24 (income), 4 (vision), 5 (housing), 6 (capacity) and 7
// (production-list mask).
struct BuildingKindDefaults {
    uint16_t income;
    uint8_t vision;
    uint8_t housing;
    uint8_t capacity;
    uint8_t productionMask;
};
#pragma pack(pop)
static_assert(sizeof(BuildingKindDefaults) == 6, "BuildingKindDefaults");

// Start-up: fills the production table, the weapon slots 0-250 (251-254 are
// zeroed) and the think programs, and points the terrain accessor at the
// built-in terrain table. 1 on success; 0 after the "Weapon Error" box (the
// program then does not start). A missing "THINKCMD.PRM" fails; a short one
// is read as far as it goes, the rest of the think table keeping what it held.
int LoadWeaponAndThinkTables();
// True once the weapon table holds the built-in rows (its first row is named);
// checks that need the rows are skipped before.
bool IsWeaponTableLoaded();

// Fills the production table from the built-in production types. 1 or 0.
int LoadProductionTable();

// Copies the 1216 table bytes that follow the 16-byte header of a production
// type image (the built-in resource, or "product.zrp" read whole) into table.
// The header is skipped, not tested. 0, with table untouched, when the image
// is null or shorter than 1232 bytes; else 1.
int LoadDefaultProductTypes(ProductionType* table, const uint8_t* image, size_t size);

// The built-in terrain table, 16 records (GetTerrainTypeTable returns it once
// LoadWeaponAndThinkTables has run).
const TerrainType* GetBuiltinTerrainTable();

// The five building-kind defaults, row kind - 10. Callers pair it with
// ReleaseBuildingKindDefaults around each use.
const BuildingKindDefaults* GetBuildingKindDefaults();
void ReleaseBuildingKindDefaults();

// Copies the defaults of the building's kind (income, vision, housing,
// capacity, production mask) into the record. Returns false and changes
// nothing when the record's kind is not a building kind (10 to 14).
bool ApplyBuildingKindDefaults(Building* building);

// The 11 commander classes (resource 501 / 7002), or null when the resource is
// missing or short. Paired with UnlockCommanderClassTable.
const CommanderClass* LockCommanderClassTable();
void UnlockCommanderClassTable();

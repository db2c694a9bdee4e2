// The program's built-in resources: the constant tables of custom resource
// types that are compiled into the program (the weapon table, the default
// production types, the commander classes). The Win32 body finds them among
// the program module's resources (language Japanese); the native body reads
// the same generated files from a folder, so the native build and its tests
// use the very bytes the program carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/resource_ids.h"

// Custom resource types and ids (all in the Japanese language, 1041).
enum : int {
    kCommanderClassResourceType = 501,
    kWeaponTableResourceType = 503,
    kProductionTypeResourceType = 504,
};

// The bytes of resource (type, id) and their count in *sizeOut, or null (and
// *sizeOut 0) when the program has no such resource. The bytes are read-only
// and stay valid until the program ends (natively: until the folder changes).
const uint8_t* LoadBuiltinResource(int type, int id, size_t* sizeOut);

// Native build: the folder that holds the generated resource files
// ("weapon_table.bin", "production_types.bin", "commander_classes.bin"); with
// no folder set (or null) they are looked for in the program folder. Forgets
// the files read so far. The Win32 build takes its resources from the program
// module and ignores the folder.
void SetBuiltinResourceFolder(const char* folder);

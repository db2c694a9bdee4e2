// The names the information windows print from the program's string table:
// weapon types (strings 22400-22418), origin countries (22200-22210) and
// movement types (22600-22604), each cut to the length its window has room
// for, at a character boundary (a double-byte character is never split).
//
// The strings are the executable's (GetModuleHandleA(nullptr)), in the
// language the system chooses; LoadStringA gives them in the system's code
// page, Shift-JIS on a Japanese system.
#pragma once

#include <cstddef>

#include "resources/resource_ids.h"

enum : int {
    kWeaponTypeNames = 19, // types 0-18
    kOriginCountries = 11, // countries 0-10 (10: none)
    kMoveTypes = 5,        // 0 air, 1 tracks, 2 wheels, 3 foot, 4 sea
};

// Bytes of each name at most, and the buffers the windows give them (the
// name and its NUL; the movement type's buffer has one byte more, cleared).
enum : int {
    kWeaponTypeNameMax = 8,
    kWeaponTypeNameBuffer = 9,
    kOriginCountryNameMax = 16,
    kOriginCountryNameBuffer = 17,
    kMoveTypeNameMax = 12,
    kMoveTypeNameBuffer = 14,
};

// The name of weapon type 0-18 into buffer (size bytes, at most
// kWeaponTypeNameMax of them name): empty for any other type or a missing
// string. Returns buffer; nothing is written when buffer is null or size 0.
char* GetWeaponTypeName(int type, char* buffer, size_t size);
// The name of origin country 0-10, at most kOriginCountryNameMax bytes; empty
// for any other country.
char* GetOriginCountryName(int country, char* buffer, size_t size);
// The name of movement type 0-4, at most kMoveTypeNameMax bytes; empty for
// any other type. The bytes after the name, up to kMoveTypeNameBuffer (or
// size, when smaller), are cleared.
char* GetMoveTypeName(int type, char* buffer, size_t size);

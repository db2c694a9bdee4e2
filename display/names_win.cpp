// Weapon type, origin country and movement type names from the string table.
#include "display/names_win.h"

#include <windows.h>

#include <cstring>

#include "display/text_helpers.h"

namespace {

// String first + index of the executable, cut to maxBytes bytes at a
// character boundary, into buffer; empty when index is outside 0..count - 1
// or the string is missing.
char* LoadNameWithin(int first, int index, int count, size_t maxBytes, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    char text[256] = {}; // stays empty for a missing string
    if (index >= 0 && index < count)
        LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(first + index), text, sizeof text);
    CopyTextWithin(text, maxBytes, buffer, size);
    return buffer;
}

} // namespace

char* GetWeaponTypeName(int type, char* buffer, size_t size)
{
    return LoadNameWithin(IDS_WEAPON_TYPE_NAME, type, kWeaponTypeNames, kWeaponTypeNameMax, buffer,
                          size);
}

char* GetOriginCountryName(int country, char* buffer, size_t size)
{
    return LoadNameWithin(IDS_FIRST_COUNTRY_NAME, country, kOriginCountries, kOriginCountryNameMax,
                          buffer, size);
}

char* GetMoveTypeName(int type, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    const size_t cleared = kMoveTypeNameBuffer;
    std::memset(buffer, 0, size < cleared ? size : cleared);
    return LoadNameWithin(IDS_MOVE_TYPE_NAME, type, kMoveTypes, kMoveTypeNameMax, buffer, size);
}

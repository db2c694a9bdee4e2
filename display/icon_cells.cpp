// Cell rules of the small pictures: party icons, terrain, building and label
// icons, number marks, flags and weapon photograph names.
#include "display/icon_cells.h"

#include <cstdio>

#include "display/map_graphics.h"

namespace {

// Turns kinds, owners, weapon types and numbers into sheet cells, bitmap ids and file names,
// without touching a bitmap. Input outside a rule's range gives kNoIconCell, 0 or false, which has
// to be tested before drawing. The terrain rules build on each other: strip cells go through the
// sheet rule, which hands buildings to the building rule. Label icons follow a separate rule that
// treats river, road and unknown owners differently.
constexpr uint8_t kNoSheetColumn = 255;

bool IsBuildingKind(int kind)
{
    return kind >= 10 && kind <= 14;
}

IconCell Cell(int left, int top)
{
    return {static_cast<uint16_t>(left), static_cast<uint16_t>(top)};
}

} // namespace

IconCell GetPartyIconCell(int weaponType, int nation)
{
    if (weaponType < 0 || weaponType >= kWeaponTypeCount || nation < 1 || nation > kIconNations)
        return kNoIconCell;
    return Cell(kPartyIconSize * weaponType, kPartyIconSize * (nation - 1));
}

IconCell GetTerrainIconCell(int kind, int owner)
{
    if (!IsBuildingKind(kind))
        return kNoIconCell;
    // i = 0 is sheet column 8, hence the neutral block at 8 x 32 = 256. Owner blocks in a row
    // start 160 pixels apart, room for five cells.
    const int i = GetSiteIconIndex(kind) - 8;
    switch (owner) {
    case 1:
        return Cell(416 + 32 * i, 0);
    case 2:
        return Cell(32 * i, 32);
    case 3:
        return Cell(160 + 32 * i, 32);
    case 4:
        return Cell(320 + 32 * i, 32);
    default:
        return Cell(256 + 32 * i, 0);
    }
}

IconCell GetSiteIconCell(int kind, int owner)
{
    return GetTerrainIconCell(kind, owner);
}

IconCell GetTerrainSheetIconCell(int kind, int owner)
{
    if (IsBuildingKind(kind))
        return GetTerrainIconCell(kind, owner);
    // River and road are settled before the column lookup, so their second-row cells win over any
    // ground column.
    switch (kind) {
    case 7:
        return Cell(544, 32);
    case 15:
        return Cell(512, 32);
    default:
        break;
    }
    if (GetSiteIconIndex(kind) == kNoSheetColumn)
        return kNoIconCell;
    return Cell(GetTerrainTileX(kind), 0);
}

IconCell GetTerrainStripIconCell(int kind, int owner)
{
    return GetTerrainSheetIconCell(kind, owner >= 1 && owner <= 4 ? owner : 5);
}

IconCell GetLabelIconCell(int kind, int owner)
{
    if (kind >= 1 && kind <= 6)
        return Cell(32 * (kind - 1), 0);
    switch (kind) {
    case 7:
    case 9:
        return Cell(224, 0);
    case 8:
        return Cell(192, 0);
    case 15:
        return Cell(480, 32);
    default:
        break;
    }
    if (!IsBuildingKind(kind))
        return kNoIconCell;
    const int i = GetSiteIconIndex(kind) - 8;
    if (owner == 1)
        return Cell(416 + 32 * i, 0);
    if (owner == 5)
        return Cell(256 + 32 * i, 0);
    // Owner 3 with i = 2 gives 160 + 64 = 224. Owner 0 ends with no cell, where GetTerrainIconCell
    // would give the neutral one.
    if (owner >= 2 && owner <= 4)
        return Cell(160 * (owner - 2) + 32 * i, 32);
    return kNoIconCell;
}

IconCell GetNationStripCell(int kind)
{
    if (!IsBuildingKind(kind))
        return kNoIconCell;
    return Cell((kind - 10) * kTerrainIconSize, 0);
}

IconCell GetNumberMarkCell(int n)
{
    if (n < 1 || n > 10)
        return kNoIconCell;
    return Cell(kNumberMarkSize * (n - 1), 0);
}

int GetFlagBitmapId(int country)
{
    if (country < 0 || country >= kFlagCountries)
        return 0;
    return kFirstFlagBitmap + country;
}

bool FormatWeaponPictureName(unsigned picture, bool front, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return false;
    const int n = std::snprintf(out, outBytes, "real%03u%c.bmp", picture, front ? 'f' : 'r');
    // snprintf returns the length without the NUL: "real007f.bmp" is 12 characters and needs 13
    // bytes, so a length equal to outBytes already means a cut name.
    if (n < 0 || static_cast<size_t>(n) >= outBytes) {
        out[0] = '\0';
        return false;
    }
    return true;
}

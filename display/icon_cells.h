// Which cell of which sheet a small picture of the information windows and
// dialogs comes from: party icons ("unit_s.bmp", "unit_rf.bmp"), terrain and
// building icons of the 32-pixel terrain sheet ("terares.bmp"), label icons,
// number marks, flags and weapon photograph names. The drawing itself (masked
// blits into a device context, keyed copies into a picture) is the Win32
// side's; these rules are pure and checked against every value a file or a
// record can hold.
#pragma once

#include <cstddef>
#include <cstdint>

// The top-left pixel of a cell in its sheet; (65535, 65535) = no cell.
struct IconCell {
    uint16_t left;
    uint16_t top;
};
constexpr uint16_t kNoIconCoordinate = 65535;
constexpr IconCell kNoIconCell = {kNoIconCoordinate, kNoIconCoordinate};

inline bool IsIconCell(IconCell cell)
{
    return cell.left != kNoIconCoordinate || cell.top != kNoIconCoordinate;
}
inline bool operator==(IconCell a, IconCell b)
{
    return a.left == b.left && a.top == b.top;
}
inline bool operator!=(IconCell a, IconCell b)
{
    return !(a == b);
}

// Sizes of the cells in pixels.
enum : int {
    kPartyIconSize = 16,
    kTerrainIconSize = 32,
    kNumberMarkSize = 12,
    kFlagSize = 16,
};

// ---- party icons --------------------------------------------------------------

// Weapon types (Weapon byte 19) and nations (1..4, 5 neutral) with a party icon.
enum : int { kWeaponTypeCount = 19, kIconNations = 5 };

// The party icon's cell in "unit_s.bmp" and "unit_rf.bmp": column = weapon
// type, row = nation - 1, (16 x type, 16 x (nation - 1)). No cell for a type
// outside 0..18 or a nation outside 1..5, which would lie outside the sheet.
IconCell GetPartyIconCell(int weaponType, int nation);

// ---- terrain and building icons -------------------------------------------------

// A building's cell in the 32-pixel terrain sheet by its owner, with
// i = its sheet column - 8: owner 1 (416 + 32 i, 0), 2 (32 i, 32),
// 3 (160 + 32 i, 32), 4 (320 + 32 i, 32), any other owner (neutral)
// (256 + 32 i, 0). No cell for a kind other than 10..14 (a building).
IconCell GetTerrainIconCell(int kind, int owner);
// The same rule under the name the map's site drawing uses.
IconCell GetSiteIconCell(int kind, int owner);

// The icon of a terrain kind in the 32-pixel terrain sheet: kinds 1..6, 8, 9
// their ground cell (column x 32, 0); 7 river (544, 32); 15 road (512, 32);
// 10..14 GetTerrainIconCell. No cell for 0 and kinds past 15.
IconCell GetTerrainSheetIconCell(int kind, int owner);

// The same cells drawn straight from the sheet on the settings pages: an
// owner outside 1..4 counts as neutral (5).
IconCell GetTerrainStripIconCell(int kind, int owner);

// A label's icon in "terares.bmp": kinds 1..6 (32 x (kind - 1), 0); 7 river
// and 9 shallows (224, 0); 8 sea (192, 0); buildings 10..14 with
// i = sheet column - 8: owner 1 (416 + 32 i, 0), owner 5 (256 + 32 i, 0),
// owners 2..4 (160 x (owner - 2) + 32 i, 32), any other owner none;
// 15 road (480, 32); other kinds none.
IconCell GetLabelIconCell(int kind, int owner);

// The monochrome nation strip's cell of a building kind, ((kind - 10) x 32,
// 0); none for a kind other than 10..14.
IconCell GetNationStripCell(int kind);

// ---- marks, flags, photographs -----------------------------------------------------

// Digit n (1..10) of the number marks (bitmap 8020): (12 x (n - 1), 0); none
// for other n.
IconCell GetNumberMarkCell(int n);

// Origin countries 0..10 (10 = none) have flags, bitmap resources 8600..8610.
enum : int { kFlagCountries = 11, kFirstFlagBitmap = 8600 };
// The flag bitmap of an origin country; 0 for a country outside 0..10.
int GetFlagBitmapId(int country);

// The file name of a weapon photograph: "real%03df.bmp" (front) or
// "real%03dr.bmp" (rear) of the picture number (Weapon bytes 46-47; 7 ->
// "real007f.bmp"). Writes at most outBytes bytes with the NUL; false when the
// name does not fit (out then holds an empty text when outBytes > 0).
bool FormatWeaponPictureName(unsigned picture, bool front, char* out, size_t outBytes);

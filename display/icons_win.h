// The small pictures of the information windows and dialogs: party icons of
// "unit_s.bmp" and "unit_rf.bmp", weapon sprites, terrain and building icons
// of the 32-pixel terrain sheet, number marks (bitmap 8020), origin-country
// flags (bitmaps 8600-8610), weapon photographs and the label window's icons.
// Into a DC they are drawn masked (black transparent, DrawMaskedBitmap);
// into a DibImage copied keyed on index 0. The cells are display/icon_cells.h's.
//
// A sheet that is not loaded, a cell that does not exist (a weapon type or
// nation out of range, a building of nobody) draws nothing.
#pragma once

#include "display/dib_image_win.h"

#include <windows.h>

// The party icon sheets, from LoadPartyIcons / LoadPartyIconsRf (at the main
// frame's creation) to FreePartyIcons / FreePartyIconsRf; null otherwise.
extern DibImage* gPartyIconSheet;
extern DibImage* gPartyIconSheetRf;
// The 32-pixel terrain sheet the terrain icons come from ("terares.bmp"),
// from LoadTerrainIconSheet to FreeTerrainIconSheet.
extern DibImage* gTerrainIconSheet;

// Each loads its sheet when not loaded yet; true when the sheet has pixels
// (a missing picture shows the loader's box once and stays empty).
bool LoadPartyIcons();
bool LoadPartyIconsRf();
bool LoadTerrainIconSheet();
void FreePartyIcons();
void FreePartyIconsRf();
void FreeTerrainIconSheet();

// ---- into a DC -------------------------------------------------------------------

// Cell (16 x weapon type, 16 x (nation - 1)) of the sheet, 16 x 16 masked at
// (x, y), the game palette realised first.
void DrawPartyIcon(HDC dc, int x, int y, int weaponType, int nation);
void DrawPartyIconRf(HDC dc, int x, int y, int column, int row);
// The weapon's large map sprite (Weapon byte 59) in the nation's colours,
// 32 x 32 masked; moved gives the duller shades. Nothing while the sprite
// block is not loaded, or for a weapon outside the table.
void DrawWeaponIcon(HDC dc, int x, int y, int weapon, int nation);
void DrawWeaponIconMoved(HDC dc, int x, int y, int weapon, int nation, int moved);
// A size x size cell of the sheet at (x, y), masked in the sheet's colours.
void DrawTerrainSheetCell(HDC dc, int x, int y, int size, DibImage* sheet, int cellLeft,
                          int cellTop);
// The icon of a terrain kind (1-15) of gTerrainIconSheet: ground cells,
// river, road, buildings in their owner's colours.
void DrawTerrainIcon(HDC dc, int x, int y, int kind, int owner);
// The same, but a building's cell taken as the map draws it: its 32-pixel
// tile, from the framed rows while the HexFrame switch is on (whatever the
// map's zoom).
void DrawTerrainIconFramed(HDC dc, int x, int y, int kind, int owner);
// The same cells straight from a device bitmap of the terrain sheet; an owner
// outside 1-4 counts as neutral.
void DrawTerrainStripIcon(HDC dc, int x, int y, int kind, int owner, HBITMAP sheet);
// The terrain cell of the environment settings' pages: a white square framed
// with the DC's pen, (x - 1, y - 1) to (x + 33, y + 33), the kind's icon from
// the program folder's "terares.bmp" in its own colours over it, and the
// weapon's map sprite over that unless weapon is 255.
void DrawTerrainCell(HDC dc, int x, int y, int kind, int owner, int weapon, int nation);
// Digit n (1-10) of bitmap 8020, 12 x 12 masked.
void DrawNumberMark(HDC dc, int x, int y, int n);
// The building kind's (10-14) cell ((kind - 10) x 32, 0) of a monochrome
// strip, its white in the owner's colour (GetPaletteColor of owner) and its
// black black, drawn masked 32 x 32 (black transparent). Nothing for another
// kind.
void DrawMaskedNationIcon(HDC dc, int x, int y, int kind, int owner, HBITMAP strip);

// ---- into a DibImage -----------------------------------------------------------------

void DrawPartyIconToDib(DibImage* image, int x, int y, int weaponType, int nation);
void DrawPartyIconRfToDib(DibImage* image, int x, int y, int column, int row);
// The label window's icon: kind != 255 -> the label icon cell of
// "terares.bmp" into the image; weapon != 255 -> "labelIn.bmp" over it, then
// the weapon's sprite drawn into the DC at (x, y).
void DrawLabelIcon(DibImage* image, HDC dc, int x, int y, int kind, int owner, int weapon,
                   int nation);

// ---- bitmaps for the caller -----------------------------------------------------------

// The icon mask the terrain strips of the nation window and the market
// dialog come with.
enum : int { kTerrainMaskBitmap = 8807 };

enum : int { kFlagBitmapCount = 11 };
// Bitmap 8600 + i into out[i], i = 0..10 (null where missing); the caller
// frees them, FreeFlagBitmaps does.
void LoadFlagBitmaps(HBITMAP out[kFlagBitmapCount]);
void FreeFlagBitmaps(HBITMAP bitmaps[kFlagBitmapCount]);
// The weapon photograph "real%03df.bmp" (front) or "real%03dr.bmp" of the
// picture number in the weapon picture folder (data folder 1), as a device
// bitmap; null when missing. The caller deletes it.
HBITMAP LoadWeaponPicture(unsigned picture, bool front);
// The path LoadWeaponPicture reads; false when it does not fit.
bool MakeWeaponPicturePath(unsigned picture, bool front, char* out, size_t outBytes);

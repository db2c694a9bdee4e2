// Party, weapon, terrain and label icons, number marks, flags and weapon
// photographs, drawn masked into DCs or keyed into DibImages.
#include "display/icons_win.h"

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/icon_cells.h"
#include "display/map_graphics.h"
#include "display/map_graphics_win.h"
#include "model/game_data.h"
#include "model/records.h"
#include "model/settings.h"

#include <cstring>
#include <vector>

// Draws small pictures by asking the cell rules for a position and copying that cell from a sheet,
// masked into a DC or keyed into a DibImage. Three sheets are shared through these pointers, which
// the load and free functions own; their drawing calls do nothing until the matching load has run.
// Other pictures are loaded for a single call and released before it returns. Flags and weapon
// photographs are instead handed to the caller, who must free them.
DibImage* gPartyIconSheet = nullptr;
DibImage* gPartyIconSheetRf = nullptr;
DibImage* gTerrainIconSheet = nullptr;

namespace {

enum : int { kNumberMarkBitmap = 8020 };

// A sheet that failed to load stays as an empty object, so later calls return false without trying
// the file again until FreeSheet resets the pointer.
bool LoadSheet(DibImage** sheet, const char* name)
{
    if (!*sheet)
        *sheet = new DibImage(name);
    return !(*sheet)->Empty();
}

// Deleting null is harmless, so freeing twice is allowed. The null lets LoadSheet load again and
// makes the drawing calls skip the sheet.
void FreeSheet(DibImage** sheet)
{
    delete *sheet;
    *sheet = nullptr;
}

// A cell of a DibImage drawn masked; the game palette realised and the
// background mode transparent for the draw.
void DrawSheetCellMasked(HDC dc, int x, int y, DibImage* sheet, IconCell cell, int size)
{
    if (!dc || !sheet || sheet->Empty() || !IsIconCell(cell))
        return;
    RealizeGamePalette(dc);
    // The caller's background mode is kept and put back, so the draw leaves no trace of it in the
    // DC.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawMaskedBitmap(dc, x, y, sheet->DibGetHBitmap(), cell.left, cell.top, size, size);
    SetBkMode(dc, oldMode);
}

} // namespace

bool LoadPartyIcons()
{
    return LoadSheet(&gPartyIconSheet, "unit_s.bmp");
}

bool LoadPartyIconsRf()
{
    return LoadSheet(&gPartyIconSheetRf, "unit_rf.bmp");
}

bool LoadTerrainIconSheet()
{
    return LoadSheet(&gTerrainIconSheet, "terares.bmp");
}

void FreePartyIcons()
{
    FreeSheet(&gPartyIconSheet);
}

void FreePartyIconsRf()
{
    FreeSheet(&gPartyIconSheetRf);
}

void FreeTerrainIconSheet()
{
    FreeSheet(&gTerrainIconSheet);
}

// ---- into a DC -------------------------------------------------------------------

void DrawPartyIcon(HDC dc, int x, int y, int weaponType, int nation)
{
    DrawSheetCellMasked(dc, x, y, gPartyIconSheet, GetPartyIconCell(weaponType, nation),
                        kPartyIconSize);
}

void DrawPartyIconRf(HDC dc, int x, int y, int column, int row)
{
    // The same cell rule: column = weapon type, row = nation - 1.
    DrawSheetCellMasked(dc, x, y, gPartyIconSheetRf, GetPartyIconCell(column, row + 1),
                        kPartyIconSize);
}

void DrawWeaponIconMoved(HDC dc, int x, int y, int weapon, int nation, int moved)
{
    // The weapon number indexes the table below, so it must be within 0..kWeaponSlots - 1 before
    // the lookup.
    if (!dc || !gUnitSprites.Loaded() || weapon < 0 || weapon >= kWeaponSlots)
        return;
    const Weapon* table = GetWeaponTable();
    if (!table)
        return;
    Image8 cell(kTerrainIconSize, kTerrainIconSize, GetGameColorTable());
    // The sprite is recoloured into a private 32 x 32 image, so the shared sprite block keeps its
    // own colours. Leaving here needs no cleanup, since no GDI object exists yet.
    if (!RecolorSprite32(&cell, gUnitSprites, table[weapon].largeSprite, nation, moved))
        return;
    RealizeGamePalette(dc);
    HBITMAP bitmap = CreateBitmapFromImage8(dc, cell);
    DrawMaskedBitmap(dc, x, y, bitmap, 0, 0, kTerrainIconSize, kTerrainIconSize);
    if (bitmap)
        DeleteObject(bitmap);
}

void DrawWeaponIcon(HDC dc, int x, int y, int weapon, int nation)
{
    DrawWeaponIconMoved(dc, x, y, weapon, nation, 0);
}

void DrawTerrainSheetCell(HDC dc, int x, int y, int size, DibImage* sheet, int cellLeft,
                          int cellTop)
{
    // Negative values must stop here: the cast to 16 bits would turn -32 into 65504, which does
    // not count as a missing cell.
    if (cellLeft < 0 || cellTop < 0 || size <= 0)
        return;
    DrawSheetCellMasked(dc, x, y, sheet,
                        IconCell{static_cast<uint16_t>(cellLeft), static_cast<uint16_t>(cellTop)},
                        size);
}

void DrawTerrainIcon(HDC dc, int x, int y, int kind, int owner)
{
    DrawSheetCellMasked(dc, x, y, gTerrainIconSheet, GetTerrainSheetIconCell(kind, owner),
                        kTerrainIconSize);
}

void DrawTerrainIconFramed(HDC dc, int x, int y, int kind, int owner)
{
    SheetCell tile;
    // When there is no building tile for this kind and owner, the plain icon rule decides instead.
    if (!GetBuildingTileCell(kind, owner, kTerrainIconSize, gEnvSettings.hexFrame != 0, &tile)) {
        DrawTerrainIcon(dc, x, y, kind, owner);
        return;
    }
    DrawSheetCellMasked(dc, x, y, gTerrainIconSheet,
                        IconCell{static_cast<uint16_t>(tile.left), static_cast<uint16_t>(tile.top)},
                        kTerrainIconSize);
}

void DrawTerrainStripIcon(HDC dc, int x, int y, int kind, int owner, HBITMAP sheet)
{
    const IconCell cell = GetTerrainStripIconCell(kind, owner);
    if (!dc || !sheet || !IsIconCell(cell))
        return;
    RealizeGamePalette(dc);
    DrawMaskedBitmap(dc, x, y, sheet, cell.left, cell.top, kTerrainIconSize, kTerrainIconSize);
}

void DrawTerrainCell(HDC dc, int x, int y, int kind, int owner, int weapon, int nation)
{
    if (!dc)
        return;
    char path[MAX_PATH];
    HPALETTE palette = nullptr;
    HBITMAP sheet = nullptr;
    if (MakeProgramFilePath(path, sizeof path, "terares.bmp"))
        sheet = LoadBitmapFile(path, &palette);
    // The file's palette is selected as a background palette, and the old one is kept for
    // restoring before the new one is deleted.
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
    if (palette)
        RealizePalette(dc);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Rectangle leaves out its right and bottom edges, so with a one-pixel pen the frame covers x
    // - 1 to x + 32 and leaves exactly 32 x 32 pixels inside for the icon.
    Rectangle(dc, x - 1, y - 1, x + 33, y + 33);
    SelectObject(dc, oldBrush);
    if (sheet)
        DrawTerrainStripIcon(dc, x, y, kind, owner, sheet);
    // A palette must not be deleted while selected into a DC, so the old one goes back before
    // DeleteBitmapAndPalette.
    if (oldPalette)
        SelectPalette(dc, oldPalette, TRUE);
    DeleteBitmapAndPalette(sheet, palette);
    // The weapon comes last so that it lies over the ground; black parts of its sprite let the
    // ground show through.
    if (weapon != kNoWeapon)
        DrawWeaponIcon(dc, x, y, weapon, nation);
}

void DrawNumberMark(HDC dc, int x, int y, int n)
{
    const IconCell cell = GetNumberMarkCell(n);
    if (!dc || !IsIconCell(cell))
        return;
    // The map graphics layer's copy when it is loaded; else one for this call.
    HPALETTE palette = nullptr;
    // This handle belongs to the map graphics layer. Only a copy loaded here may be deleted at the
    // end, which is why the two handles are kept apart.
    HBITMAP loaded = GetNumberMarkBitmap();
    HBITMAP bitmap = loaded ? loaded : LoadBitmapResource(kNumberMarkBitmap, &palette);
    if (!bitmap)
        return;
    RealizeGamePalette(dc);
    DrawMaskedBitmap(dc, x, y, bitmap, cell.left, cell.top, kNumberMarkSize, kNumberMarkSize);
    if (!loaded)
        DeleteBitmapAndPalette(bitmap, palette);
}

void DrawMaskedNationIcon(HDC dc, int x, int y, int kind, int owner, HBITMAP strip)
{
    const IconCell cell = GetNationStripCell(kind);
    if (!dc || !strip || !IsIconCell(cell))
        return;
    HDC mono = CreateCompatibleDC(dc);
    HDC colour = CreateCompatibleDC(dc);
    // Made from dc, not from the new memory DC: that one still holds its default monochrome bitmap
    // and would give a monochrome result, losing the owner's colour.
    HBITMAP coloured = CreateCompatibleBitmap(dc, kTerrainIconSize, kTerrainIconSize);
    // If any of the three could not be created, drawing is skipped, but the cleanup below still
    // releases those that were.
    if (mono && colour && coloured) {
        HGDIOBJ oldMono = SelectObject(mono, strip);
        HGDIOBJ oldColour = SelectObject(colour, coloured);
        RealizeGamePalette(colour);
        // Monochrome into colour: white bits take the background colour (the
        // owner's), black bits the text colour (black, transparent below).
        SetBkColor(colour, GetPaletteColor(owner));
        SetTextColor(colour, RGB(0, 0, 0));
        BitBlt(colour, 0, 0, kTerrainIconSize, kTerrainIconSize, mono, cell.left, cell.top,
               SRCCOPY);
        // A bitmap can be selected into only one DC at a time, and not deleted while selected, so
        // both leave the memory DCs before coloured is drawn from and freed.
        SelectObject(colour, oldColour);
        SelectObject(mono, oldMono);
        RealizeGamePalette(dc);
        DrawMaskedBitmap(dc, x, y, coloured, 0, 0, kTerrainIconSize, kTerrainIconSize);
    }
    if (coloured)
        DeleteObject(coloured);
    if (colour)
        DeleteDC(colour);
    if (mono)
        DeleteDC(mono);
}

// ---- into a DibImage -----------------------------------------------------------------

void DrawPartyIconToDib(DibImage* image, int x, int y, int weaponType, int nation)
{
    const IconCell cell = GetPartyIconCell(weaponType, nation);
    if (!image || !gPartyIconSheet || !IsIconCell(cell))
        return;
    JtDIBitBlt(image, x, y, kPartyIconSize, kPartyIconSize, gPartyIconSheet, cell.left, cell.top,
               0);
}

void DrawPartyIconRfToDib(DibImage* image, int x, int y, int column, int row)
{
    // Rows count from 0 here and nations from 1: row 0 is nation 1, and row -1 becomes nation 0,
    // which has no cell.
    const IconCell cell = GetPartyIconCell(column, row + 1);
    if (!image || !gPartyIconSheetRf || !IsIconCell(cell))
        return;
    JtDIBitBlt(image, x, y, kPartyIconSize, kPartyIconSize, gPartyIconSheetRf, cell.left, cell.top,
               0);
}

void DrawLabelIcon(DibImage* image, HDC dc, int x, int y, int kind, int owner, int weapon,
                   int nation)
{
    // kNoWeapon (255) also marks an absent kind. Kind and weapon are tested separately, so either
    // layer can be drawn alone or both together.
    if (kind != kNoWeapon) {
        const IconCell cell = GetLabelIconCell(kind, owner);
        if (IsIconCell(cell)) {
            // The sheet is read for this call and freed at the end of the block, so
            // gTerrainIconSheet need not be loaded.
            DibImage sheet("terares.bmp");
            JtDIBitBlt(image, x, y, kTerrainIconSize, kTerrainIconSize, &sheet, cell.left, cell.top,
                       0);
        }
    }
    if (weapon != kNoWeapon) {
        DibImage frame("labelIn.bmp");
        JtDIBitBlt(image, x, y, kTerrainIconSize, kTerrainIconSize, &frame, 0, 0, 0);
        // The sprite goes to the DC and never into the image, so without a DC only the frame
        // appears. Copying the image over the same spot afterwards would cover the sprite.
        if (dc) {
            RealizeGamePalette(dc);
            DrawWeaponIcon(dc, x, y, weapon, nation);
        }
    }
}

// ---- bitmaps for the caller -----------------------------------------------------------

void LoadFlagBitmaps(HBITMAP out[kFlagBitmapCount])
{
    // The count must not exceed kFlagCountries, because GetFlagBitmapId gives 0, not a flag's id,
    // from 11 on.
    for (int i = 0; i < kFlagBitmapCount; ++i)
        out[i] = LoadBitmapResource(GetFlagBitmapId(i), nullptr);
}

void FreeFlagBitmaps(HBITMAP bitmaps[kFlagBitmapCount])
{
    // The slots must hold bitmaps or null on entry, so an array that was never filled must be
    // cleared first. Each slot is nulled after freeing, which makes a second call harmless.
    for (int i = 0; i < kFlagBitmapCount; ++i) {
        if (bitmaps[i])
            DeleteObject(bitmaps[i]);
        bitmaps[i] = nullptr;
    }
}

bool MakeWeaponPicturePath(unsigned picture, bool front, char* out, size_t outBytes)
{
    char name[32];
    // With a 32-bit picture number the longest name is 4 + 10 + 5 = 19 characters, so 32 bytes are
    // enough.
    if (!FormatWeaponPictureName(picture, front, name, sizeof name))
        return false;
    return MakeDataFilePath(kDataPathWeapon, out, outBytes, name) != nullptr;
}

HBITMAP LoadWeaponPicture(unsigned picture, bool front)
{
    char path[MAX_PATH + 32];
    if (!MakeWeaponPicturePath(picture, front, path, sizeof path))
        return nullptr;
    // A missing photograph ends here with null, before LoadBitmapFile is asked to open it.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadBitmapFile(path, &palette);
    // Only the bitmap goes to the caller, so the palette that came with it has to be released here
    // or it would leak.
    if (palette)
        DeleteObject(palette);
    return bitmap;
}

// The game palette in the windows' DCs, and the 8-bit BMP writer of the
// whole-map images.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"

namespace {

HPALETTE gGamePalette = nullptr;

// Fills the game colour table from the picture's colours, then builds the
// palette. false when the picture gave no colours.
bool LoadPaletteFrom(HWND window, const char* name)
{
    DeleteGamePalette();
    ClearGameColorTable();
    bool loaded = false;
    {
        DibImage picture(name);
        RGBQUAD colors[256];
        const int count = picture.DibGetColors(0, 255, colors);
        if (count > 0) {
            SetGameColorTable(reinterpret_cast<const Rgbq*>(colors), count);
            loaded = true;
        }
    }
    BuildGamePalette(window);
    return loaded;
}

// Writes the bytes over the file from its start, unshared (created when
// missing). A read-only target is refused as Windows refuses to open it for
// writing (Wine running as root would write it all the same).
bool WriteBmpToFile(const char* fileName, const std::vector<uint8_t>& bytes)
{
    const DWORD attributes = GetFileAttributesA(fileName);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    return SaveFileBytes(fileName, bytes);
}

} // namespace

std::vector<uint8_t> ReadBitmapIndexes(HBITMAP bitmap, const Rgbq* table, int count, int width,
                                       int height)
{
    std::vector<uint8_t> rows;
    if (!bitmap || !table || width <= 0 || height <= 0 || width > kImage8MaxSide ||
        height > kImage8MaxSide)
        return rows;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> colors;
    try {
        colors.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        rows.resize(static_cast<size_t>(RowBytes8(width)) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        rows.clear();
        return rows;
    }
    HDC dc = GetDC(nullptr);
    if (!dc) {
        rows.clear();
        return rows;
    }
    const int got =
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), colors.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (got != height) {
        rows.clear();
        return rows;
    }
    // Most pictures use few colours: remember the last match.
    uint32_t lastColor = 0;
    uint8_t lastIndex = static_cast<uint8_t>(NearestTableIndex(table, count, 0));
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = colors.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* to = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(RowBytes8(width));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = from[x] & 0xFFFFFF;
            if (c != lastColor) {
                lastColor = c;
                lastIndex = static_cast<uint8_t>(NearestTableIndex(table, count, c));
            }
            to[x] = lastIndex;
        }
    }
    return rows;
}

bool LoadGamePalette(HWND window)
{
    char path[MAX_PATH];
    if (!MakeProgramFilePath(path, sizeof path, "terares.bmp"))
        return false;
    return LoadPaletteFrom(window, path);
}

bool LoadOpeningPalette(HWND window, const char* name)
{
    return LoadPaletteFrom(window, name);
}

bool GetStaticSystemColors(HDC dc, DibPaletteEntry out[kStaticColorCount])
{
    std::memcpy(out, kStaticColors, sizeof kStaticColors);
    if (!dc || !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return false;
    // The static colours as the system has them now: switching the static
    // use off and on again puts them back where they belong.
    SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    PALETTEENTRY low[kStaticLowCount], high[kStaticLowCount];
    if (GetSystemPaletteEntries(dc, 0, kStaticLowCount, low) != kStaticLowCount ||
        GetSystemPaletteEntries(dc, kStaticHighFirst, kStaticLowCount, high) != kStaticLowCount)
        return false;
    for (int k = 0; k < kStaticLowCount; ++k) {
        out[k] = DibPaletteEntry{low[k].peRed, low[k].peGreen, low[k].peBlue, 0};
        out[kStaticLowCount + k] =
            DibPaletteEntry{high[k].peRed, high[k].peGreen, high[k].peBlue, 0};
    }
    return true;
}

void BuildGamePalette(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    DibPaletteEntry statics[kStaticColorCount];
    GetStaticSystemColors(dc, statics);
    DibPaletteEntry entries[256];
    BuildGamePaletteEntries(gGameColorTable, statics, entries);
    HPALETTE palette = CreateLogicalPalette(entries, 256);
    if (palette) {
        SelectPalette(dc, palette, FALSE);
        DeleteGamePalette();
        gGamePalette = palette;
        RealizePalette(dc);
    }
    ReleaseDC(window, dc);
}

HPALETTE GetGamePalette()
{
    return gGamePalette;
}

void DeleteGamePalette()
{
    if (gGamePalette)
        DeleteObject(gGamePalette);
    gGamePalette = nullptr;
}

bool RealizeGamePalette(HDC dc)
{
    if (!dc || !gGamePalette)
        return false;
    if (!SelectPalette(dc, gGamePalette, FALSE))
        return false;
    // The number of entries mapped: 0 on a true-colour display, which has
    // nothing to map and is not a failure.
    return RealizePalette(dc) != GDI_ERROR;
}

bool SelectGamePalette(HDC dc)
{
    return RealizeGamePalette(dc);
}

void ClearSystemPalette()
{
    DibPaletteEntry black[256];
    for (DibPaletteEntry& e : black)
        e = DibPaletteEntry{0, 0, 0, kPcNoCollapse};
    HPALETTE palette = CreateLogicalPalette(black, 256);
    if (!palette)
        return;
    HDC dc = GetDC(nullptr);
    if (dc) {
        HPALETTE old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        if (old)
            SelectPalette(dc, old, FALSE);
        ReleaseDC(nullptr, dc);
    }
    DeleteObject(palette);
}

std::vector<uint8_t> BitmapToDib8(HBITMAP bitmap, const Rgbq* table)
{
    BITMAP info;
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight <= 0 || info.bmWidth > kImage8MaxSide || info.bmHeight > kImage8MaxSide)
        return {};
    std::vector<uint8_t> rows = ReadBitmapIndexes(bitmap, table, 256, info.bmWidth, info.bmHeight);
    if (rows.empty())
        return {};
    return WriteBmp8(PixelView{rows.data(), info.bmWidth, info.bmHeight}, table);
}

std::vector<uint8_t> BitmapToDib(HBITMAP bitmap, const Rgbq* table)
{
    DIBSECTION section;
    if (GetObjectA(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits &&
        section.dsBmih.biBitCount == 8 && section.dsBmih.biCompression == BI_RGB) {
        // A DIB section's indexes are written as they are: reading them back
        // as colours and matching them would fold two entries of the same
        // colour into one.
        const PixelView view{static_cast<uint8_t*>(section.dsBm.bmBits),
                             static_cast<int>(section.dsBmih.biWidth),
                             static_cast<int>(section.dsBmih.biHeight)};
        return WriteBmp8(view, table);
    }
    return BitmapToDib8(bitmap, table);
}

int SaveBitmapAsBmp(const char* fileName, HBITMAP bitmap, const RGBQUAD* colors)
{
    if (!fileName || !bitmap || !colors)
        return 0;
    const std::vector<uint8_t> file = BitmapToDib(bitmap, reinterpret_cast<const Rgbq*>(colors));
    if (file.empty())
        return 0;
    return WriteBmpToFile(fileName, file) ? 1 : 0;
}

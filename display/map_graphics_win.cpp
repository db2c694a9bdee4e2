// The map graphics layer's sheets, the map view's buffer and the background
// of the current hex size, on Win32.
#include "display/map_graphics_win.h"

#include <cstring>
#include <vector>

#include "common/program_folder.h"
#include "display/bmp_codec.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"

// Process-wide state the functions below share. gMapBuffer owns the DC and section; gMapGraphics
// only borrows, pointing at the sheets, the background and the section's bits. Code that replaces
// or frees one of those must update the record too, or the drawing routines work on stale memory.
MapBuffer gMapBuffer;
MapGraphics gMapGraphics;

namespace {

// What LoadMapGraphics holds until FreeMapGraphics.
struct MapSheets {
    Image8 gMarkerSheet;    // 8011
    Image8 overlays;        // 8010, drawn only by DrawBuildingOverlayOnBackground
    Image8 cell32;          // 8012
    Image8 cell16;          // 8013
    Image8 gTerrainTiles32; // "terares.bmp"
    Image8 gTerrainTiles16; // "terare16.bmp"
    // The two strips are GDI handles, so they need DeleteObject, while the Image8 members are
    // released by assigning an empty image.
    HBITMAP hqStrip = nullptr;
    HBITMAP numberMarks = nullptr;
};
MapSheets gSheets;
Image8 gMapBackground;
// Neither window is owned here, and either may be gone by the time it is used, so the handles are
// tested with IsWindow first.
HWND gShutdownWindow = nullptr;
HWND gInvalidateWindow = nullptr;

// A picture is copied out of its packed DIB or DIB section so that the pixel
// core can work on it as an Image8 (same rows, bottom-up and padded).
bool PackedDibToImage8(BITMAPINFOHEADER* dib, Image8* out)
{
    if (!dib || dib->biBitCount != 8 || dib->biWidth <= 0 || dib->biHeight <= 0)
        return false;
    Rgbq table[256] = {};
    // The cap keeps the copy inside the 256-entry table; entries beyond a shorter table stay zero.
    // The raw copy relies on Rgbq having the layout of RGBQUAD.
    const DWORD colors = dib->biClrUsed > 256 ? 256 : dib->biClrUsed;
    std::memcpy(table, reinterpret_cast<uint8_t*>(dib) + dib->biSize, colors * sizeof(RGBQUAD));
    Image8 image(dib->biWidth, dib->biHeight, table);
    // The DIB must hold at least as many bytes as the copy below reads: a 32 x 32 cell needs 1024,
    // so a smaller biSizeImage, 0 included, is refused.
    if (image.Empty() || dib->biSizeImage < image.ImageBytes())
        return false;
    std::memcpy(image.Bits(), DibBits(dib), image.ImageBytes());
    *out = std::move(image);
    return true;
}

// Resource id through LoadDib's resource form (8-bit, 40-byte header, a
// 256-entry table; anything else shows "Unknown DIB format").
bool LoadResourceSheet(int id, Image8* out)
{
    BITMAPINFOHEADER* dib = LoadDib(MAKEINTRESOURCEA(static_cast<WORD>(id)), false);
    // Called before the conversion, so any change it makes to the DIB also reaches the copy.
    if (dib && id == IDB_BUILDING_OVERLAYS)
        OnBitmapLoaded(dib);
    const bool ok = PackedDibToImage8(dib, out);
    FreeDib(dib);
    return ok;
}

// A picture by name as OpenDIB finds it (its failure boxes included).
bool LoadNamedSheet(const char* name, Image8* out)
{
    DibImage picture(name);
    if (picture.Empty())
        return false;
    OnBitmapLoaded(&picture.header->bmiHeader);
    const int width = picture.DibGetWidth();
    const int height = picture.DibGetHeight();
    Image8 image(width, height, reinterpret_cast<const Rgbq*>(picture.header->bmiColors));
    if (image.Empty())
        return false;
    std::memcpy(image.Bits(), picture.DibGetBits(), image.ImageBytes());
    *out = std::move(image);
    return true;
}

bool ReadProgramFile(const char* name, std::vector<uint8_t>* bytes)
{
    char path[MAX_PATH];
    return MakeProgramFilePath(path, sizeof path, name) && LoadFileBytes(path, bytes);
}

bool LoadSprites()
{
    // Both files are read before the block is touched, so an unreadable second file cannot leave
    // it half filled.
    std::vector<uint8_t> large, small;
    if (!ReadProgramFile("unitl.bmp", &large) || !ReadProgramFile("units.bmp", &small))
        return false;
    return LoadUnitSprites(large.data(), large.size(), small.data(), small.size(), &gUnitSprites) ==
           1;
}

// Gives the record null for an empty sheet, which is what the drawing routines test. It must run
// after the sheets change; LoadMapGraphics calls it only once all have loaded, so a partly loaded
// set is never published.
void PointRecordAtSheets()
{
    MapGraphics& g = gMapGraphics;
    g.markers = gSheets.gMarkerSheet.Empty() ? nullptr : &gSheets.gMarkerSheet;
    g.overlays = gSheets.overlays.Empty() ? nullptr : &gSheets.overlays;
    g.terrain32 = gSheets.gTerrainTiles32.Empty() ? nullptr : &gSheets.gTerrainTiles32;
    g.terrain16 = gSheets.gTerrainTiles16.Empty() ? nullptr : &gSheets.gTerrainTiles16;
    g.cell32 = gSheets.cell32.Empty() ? nullptr : &gSheets.cell32;
    g.cell16 = gSheets.cell16.Empty() ? nullptr : &gSheets.cell16;
    g.sprites = gUnitSprites.Loaded() ? &gUnitSprites : nullptr;
}

// The buffer's table into the section (when there is one).
void ApplyBufferColors()
{
    // SetDIBColorTable acts on the section selected into the DC. Without one there is nothing to
    // set, and CreateMapBuffer later passes the same colours through info.
    if (gMapBuffer.dc && gMapBuffer.section)
        SetDIBColorTable(gMapBuffer.dc, 0, 256, gMapBuffer.info.colors);
}

void ShowBackgroundFailure()
{
    GameNotices()->ShowMessageBox("テンポラリーファイル作成に失敗しました。強制終了します。",
                                  "KorvanⅡ", kMbOk | kMbIconStop, kOwnerMainWindow);
    // Posted rather than sent, so the failed load returns to its caller before the frame starts
    // closing.
    if (gShutdownWindow && IsWindow(gShutdownWindow))
        PostMessageA(gShutdownWindow, kMsgForcedShutdown, 0, 0);
}

} // namespace

MapGraphics* GetMapGraphics()
{
    // Refreshed at each call, so a changed switch takes effect the next time a caller fetches the
    // record. Buffer, view, sheets and background are left alone.
    gMapGraphics.weapons = GetWeaponTable();
    gMapGraphics.weaponCount = gMapGraphics.weapons ? kWeaponSlots : 0;
    gMapGraphics.hexFrame = gEnvSettings.hexFrame != 0;
    gMapGraphics.countSwitch = gEnvSettings.cntSw != 0;
    return &gMapGraphics;
}

void SetMapShutdownWindow(HWND frame)
{
    gShutdownWindow = frame;
}

HWND GetMapShutdownWindow()
{
    return gShutdownWindow;
}

void SetMapWindowForInvalidate(HWND mapWindow)
{
    gInvalidateWindow = mapWindow;
}

HWND GetMapWindowForInvalidate()
{
    return gInvalidateWindow;
}

// ---- sheets -------------------------------------------------------------------

// The HQ map's colour strip "HQTERA.BMP": 1 when it could be made.
int LoadHqPalette()
{
    return LoadHqStripResource("HQTERA.BMP");
}

int LoadHqStripResource(const char* resource)
{
    FreeHqPalette();
    // Looked up separately so that a missing resource gets its own message. When LoadDib fails
    // afterwards, control falls through with a null strip and the second box follows the first.
    if (!FindResourceA(GetModuleHandleA(nullptr), resource, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) {
        GameNotices()->ShowMessageBox("Load error", "HQ", kMbOk, kOwnerNone);
        return 0;
    }
    BITMAPINFOHEADER* dib = LoadDib(resource, false);
    if (!dib)
        GameNotices()->ShowMessageBox("HQ MEM", nullptr, kMbOk, kOwnerNone);
    // The strip: a device bitmap of the screen's colours, no palette of its
    // own.
    HBITMAP strip = dib ? CreateBitmapFromDib(dib, nullptr, DIB_RGB_COLORS) : nullptr;
    FreeDib(dib);
    if (!strip) {
        GameNotices()->ShowMessageBox("HQ BITMAP", nullptr, kMbOk, kOwnerNone);
        return 0;
    }
    gSheets.hqStrip = strip;
    return 1;
}

void FreeHqPalette()
{
    if (gSheets.hqStrip)
        DeleteObject(gSheets.hqStrip);
    gSheets.hqStrip = nullptr;
}

int LoadMapGraphics()
{
    FreeMapGraphics();
    // The chain stops at the first failure. The 32-pixel cell has to be loaded before
    // InitMapBufferColors, which takes the middle of the buffer's colour table from it.
    bool ok = LoadSprites() && LoadResourceSheet(IDB_CELL32, &gSheets.cell32) &&
              LoadResourceSheet(IDB_CELL16, &gSheets.cell16);
    if (ok) {
        InitMapBufferColors();
        ok = LoadNamedSheet("terares.bmp", &gSheets.gTerrainTiles32) &&
             LoadNamedSheet("terare16.bmp", &gSheets.gTerrainTiles16) &&
             LoadResourceSheet(IDB_MARKS, &gSheets.gMarkerSheet) &&
             LoadResourceSheet(IDB_BUILDING_OVERLAYS, &gSheets.overlays);
    }
    if (ok)
        ok = LoadHqPalette() != 0;
    if (ok) {
        gSheets.numberMarks = LoadBitmapResource(IDB_NUMBER_MARKS, nullptr);
        ok = gSheets.numberMarks != nullptr;
    }
    // A failure at any step frees what the earlier steps loaded, so callers see either all sheets
    // or none.
    if (!ok) {
        FreeMapGraphics();
        return 0;
    }
    PointRecordAtSheets();
    // Called for its side effect: the weapon table and switches are filled in before the first
    // drawing.
    GetMapGraphics();
    return 1;
}

// Leaves the buffer and the background alone; DestroyMapBuffer releases those.
void FreeMapGraphics()
{
    FreeUnitSprites(&gUnitSprites);
    gSheets.gMarkerSheet = Image8();
    gSheets.overlays = Image8();
    gSheets.cell32 = Image8();
    gSheets.cell16 = Image8();
    gSheets.gTerrainTiles32 = Image8();
    gSheets.gTerrainTiles16 = Image8();
    FreeHqPalette();
    if (gSheets.numberMarks)
        DeleteObject(gSheets.numberMarks);
    gSheets.numberMarks = nullptr;
    PointRecordAtSheets();
}

HBITMAP GetHqColorStrip()
{
    return gSheets.hqStrip;
}

HBITMAP GetNumberMarkBitmap()
{
    return gSheets.numberMarks;
}

// ---- the buffer -----------------------------------------------------------------

void InitMapBufferColors()
{
    ClearSystemPalette();
    DibPaletteEntry statics[kStaticColorCount];
    HDC screen = GetDC(nullptr);
    GetStaticSystemColors(screen, statics);
    if (screen)
        ReleaseDC(nullptr, screen);
    // 8012's table is the master palette; without it the free entries stay
    // black and only the static colours show.
    Rgbq table[256];
    MakeStaticColorTable(statics, table);
    // Only entries 10 to 245 are replaced; the static colours at both ends keep their places.
    if (!gSheets.cell32.Empty())
        for (int i = kStaticLowCount; i < kStaticHighFirst; ++i)
            table[i] = gSheets.cell32.Colors()[i];
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& c = gMapBuffer.info.colors[i];
        c.rgbRed = table[i].red;
        c.rgbGreen = table[i].green;
        c.rgbBlue = table[i].blue;
        c.rgbReserved = 0;
    }
    ApplyBufferColors();
}

HDC CreateMapBuffer(int width, int height)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    // An oversized request returns null before anything is changed, so an existing buffer stays in
    // use.
    if (width > kImage8MaxSide || height > kImage8MaxSide)
        return nullptr;
    MapBuffer& b = gMapBuffer;
    // The DC is made once and kept across resizes; only the section in it is replaced.
    if (!b.dc) {
        b.dc = CreateCompatibleDC(nullptr);
        if (!b.dc)
            return nullptr;
    }
    BITMAPINFOHEADER& h = b.info.header;
    h.biSize = sizeof h;
    h.biWidth = width;
    // The sign carries the row order: for 480 rows, +480 makes a bottom-up section and -480 a
    // top-down one.
    h.biHeight = height * b.orientation;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    // Zero means the full 256 entries for an 8-bit DIB.
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    void* bits = nullptr;
    // The new section is made while the old one is still selected, so a failure costs nothing.
    HBITMAP section = CreateDIBSection(b.dc, reinterpret_cast<BITMAPINFO*>(&b.info), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        // info must go on describing the section in use, so the old size is put back.
        h.biWidth = b.width;
        h.biHeight = b.height * b.orientation;
        return b.section ? b.dc : nullptr;
    }
    // The new section is selected before the old one is deleted, because GDI does not delete a
    // bitmap still selected into a DC. On the first call the displaced bitmap is the DC's own,
    // kept for ReleaseMapBufferDC.
    HGDIOBJ old = SelectObject(b.dc, section);
    if (!b.section)
        b.previousBitmap = static_cast<HBITMAP>(old);
    else
        DeleteObject(b.section);
    b.section = section;
    b.bits = static_cast<uint8_t*>(bits);
    b.width = width;
    b.height = height;
    // Index 0 is black in every table the buffer gets; the bits are written
    // directly rather than by BLACKNESS, which names the colour, not the
    // index.
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes, so a 638-pixel row takes 640; the size is
    // therefore counted in row bytes, not pixels.
    std::memset(b.bits, 0, static_cast<size_t>(RowBytes8(width)) * static_cast<size_t>(height));
    // The view holds a raw pointer and must be renewed with each new section. Its signed height
    // tells the pixel core the row order.
    gMapGraphics.buffer = PixelView{b.bits, width, height * b.orientation};
    return b.dc;
}

void ReleaseMapBufferDC()
{
    MapBuffer& b = gMapBuffer;
    if (b.dc) {
        // Putting the first bitmap back frees the section from the DC so that it can be deleted
        // below.
        if (b.previousBitmap)
            SelectObject(b.dc, b.previousBitmap);
        DeleteDC(b.dc);
    }
    if (b.section)
        DeleteObject(b.section);
    b.dc = nullptr;
    b.section = nullptr;
    b.bits = nullptr;
    b.previousBitmap = nullptr;
    b.width = 0;
    b.height = 0;
    // Emptied so that later drawing finds no buffer instead of writing to freed bits. The colour
    // table in info survives for the next CreateMapBuffer.
    gMapGraphics.buffer = PixelView{};
}

void DestroyMapBuffer()
{
    ReleaseMapBufferDC();
    FreeMapBackground();
}

// ---- the background ---------------------------------------------------------------

void FreeMapBackground()
{
    gMapBackground = Image8();
    gMapGraphics.background = nullptr;
}

Image8* LoadMapBackground(int hexSize)
{
    // The old picture goes first, so after a failed read there is no background at all. The
    // returned pointer refers to gMapBackground, whose contents last until the next load or free.
    FreeMapBackground();
    std::vector<uint8_t> bytes;
    Image8 picture;
    if (!ReadProgramFile(hexSize == 32 ? "temp.bml" : "temp.bms", &bytes) ||
        ReadBmpImage8(bytes.data(), bytes.size(), &picture) != kDibOk) {
        ShowBackgroundFailure();
        return nullptr;
    }
    gMapBackground = std::move(picture);
    gMapGraphics.background = &gMapBackground;
    return &gMapBackground;
}

int ReloadMapBackground(const MapHex* hexes)
{
    SetWaitCursor(1);
    MapGraphics* g = GetMapGraphics();
    FreeMapBackground();
    const bool loaded = LoadMapBackground(g->view.hexSize) != nullptr;
    if (loaded) {
        // GDI may still have batched calls on the section, which must finish before its bits are
        // written directly.
        GdiFlush();
        RestoreAllHexes(*g);
        // The buildings are painted into the background, not the buffer, so a hex shows them once
        // it is restored from the background again.
        RedrawAllBuildings(*g, hexes);
    }
    SetWaitCursor(0);
    return loaded ? 1 : 0;
}

// Complementing twice gives the old pixels back (index 10 becomes 245, then 10), so a second call
// with the same view and hex undoes the first.
void InvertHexOnMap(HDC dc, int column, int row)
{
    if (!gMapBuffer.dc)
        return;
    GdiFlush();
    BufferRect r;
    if (!InvertHexInBuffer(*GetMapGraphics(), column, row, &r))
        return;
    if (dc)
        BitBlt(dc, r.x, r.y, r.width, r.height, gMapBuffer.dc, r.x, r.y, SRCCOPY);
    if (gInvalidateWindow && IsWindow(gInvalidateWindow)) {
        // Right and bottom are exclusive: at 32-pixel hexes, view hex (2, 1) starts at (80, 24)
        // and gives the rectangle 80, 24, 112, 56. UpdateWindow then repaints at once instead of
        // waiting for the message queue.
        const RECT rect = {r.x, r.y, r.x + r.width, r.y + r.height};
        InvalidateRect(gInvalidateWindow, &rect, FALSE);
        UpdateWindow(gInvalidateWindow);
    }
}

bool IsMapBufferReady()
{
    return gMapBuffer.dc && gMapBuffer.section && gMapBuffer.bits;
}

bool FileExists(const char* path)
{
    if (!path)
        return false;
    // OPEN_EXISTING never creates the file. Only read sharing is granted, so a file already open
    // for writing elsewhere gives false, as does one without read permission.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool BlitHexRectToWindow(HDC dc, int column, int row)
{
    BufferRect r;
    // The DC and buffer are tested before the rectangle is asked for, so r is used only after it
    // has been filled.
    if (!dc || !gMapBuffer.dc || !GetHexRectInBuffer(*GetMapGraphics(), column, row, &r))
        return false;
    GdiFlush();
    return BitBlt(dc, r.x, r.y, r.width, r.height, gMapBuffer.dc, r.x, r.y, SRCCOPY) != 0;
}

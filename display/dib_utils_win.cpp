// Packed DIBs, device bitmaps made from resources and files, and the copies
// of bitmaps into a DC.
#include "display/dib_utils_win.h"

#include <cstring>
#include <vector>

#include "common/program_folder.h"
#include "display/draw_helpers_win.h"
#include "model/settings.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"

namespace {

// Turns bitmap resources, BMP files and Image8 pictures into packed DIBs or device bitmaps, and
// draws bitmaps into a DC. Resource and file bytes are parsed into a DibRecord, which
// MakePackedDib lays out as header, colour table and pixels in one global block; later steps find
// the pixels through the colours-used count it fills in. The LoadDib functions hand that block to
// the caller for FreeDib, while the device-bitmap loaders free it themselves in
// BitmapFromPackedDib. Drawing routines put back the DC objects they replace before deleting their
// own. State kept between calls is the nested wait cursor and the control library's handle.
constexpr const char* kControlLibraryName = "jtctl.dll";
// The subject of the control library's failure box, as the program has always
// spelt it.
constexpr const char* kControlLibrarySubject = "jtctl,dll";
// The error code of GetMaskBitmap's failure box (string IDS_NO_MEMORY).
constexpr int kNoMemoryCode = 121;
constexpr const char* kMeshBitmap = "AMIBMP";
// The textures of DrawOnBackground by kind, in the background folder.
constexpr const char* kBackgroundTextures[] = {"back130b.bmp", "back001f.bmp", "back070f.bmp"};

// The cursor the outermost SetWaitCursor (1) replaced, and how many ons are
// still open.
HCURSOR gReplacedCursor = nullptr;
int gWaitCursorDepth = 0;
// Null until LoadControlLibrary succeeds and again after FreeControlLibrary; a failed load leaves
// it null, so the next call tries again.
HMODULE gControlLibrary = nullptr;

// The bytes of the program's RT_BITMAP resource (read-only), or null.
const uint8_t* FindBitmapResource(const char* name, size_t* size)
{
    *size = 0;
    HMODULE module = GetModuleHandleA(nullptr);
    // name may be a number packed by MAKEINTRESOURCEA, as the id form of LoadBitmapResource passes
    // it, so it must not be handled as text here.
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return nullptr;
    *size = SizeofResource(module, found);
    // The bytes belong to the loaded module: the caller neither frees nor changes them, and
    // MakePackedDib copies what it needs.
    return static_cast<const uint8_t*>(data);
}

// The header (a core header widened), colour table and pixel position of a
// picture's bytes, every size checked against them: a packed DIB in memory
// (ReadPackedDibAtCursor) or a BMP file's bytes (ReadDibInfo, through
// ReadDibHeaderLread, where a missing image size is the rows' size). false
// when they cannot be read.
bool ReadPackedDibAtCursor(const uint8_t* data, size_t size, DibRecord* out)
{
    return data && ParseDib(data, size, out) == kDibOk;
}

bool ReadDibHeaderLread(const uint8_t* file, size_t size, DibRecord* out)
{
    return file && ParseDib(file, size, out) == kDibOk;
}

bool ReadDibInfo(const uint8_t* file, size_t size, DibRecord* out)
{
    return ReadDibHeaderLread(file, size, out);
}

// A packed DIB of a parsed picture with a colour table of tableEntries
// entries (the stored ones, then black), the header's image size and
// colours-used filled in.
BITMAPINFOHEADER* MakePackedDib(const DibRecord& record, int tableEntries)
{
    const size_t tableBytes = static_cast<size_t>(tableEntries) * sizeof(RGBQUAD);
    const size_t total = sizeof(BITMAPINFOHEADER) + tableBytes + record.imageBytes;
    // With GMEM_FIXED the returned handle is the address itself, which is why FreeDib can pass the
    // pointer straight to GlobalFree. The zero fill makes table entries beyond the stored ones
    // black.
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, total));
    if (!block)
        return nullptr;
    DibInfoHeader h = record.header;
    // The block holds a 40-byte header whatever the source stored, and DibBits steps over biSize
    // bytes to reach the table.
    h.size = sizeof(BITMAPINFOHEADER);
    h.sizeImage = static_cast<uint32_t>(record.imageBytes);
    h.clrUsed = static_cast<uint32_t>(tableEntries);
    std::memcpy(block, &h, sizeof h);
    const int stored = record.colorCount < tableEntries ? record.colorCount : tableEntries;
    std::memcpy(block + sizeof h, record.colors, static_cast<size_t>(stored) * sizeof(RGBQUAD));
    std::memcpy(block + sizeof h + tableBytes, record.pixels, record.imageBytes);
    return reinterpret_cast<BITMAPINFOHEADER*>(block);
}

// The header of a packed DIB as the codec reads it, and its table.
DibRecord RecordOf(BITMAPINFOHEADER* dib)
{
    // Expects a block laid out by MakePackedDib, where colours-used is the real number of entries;
    // a 0 there gives a record without colours, not a full table. The pixels are not set, as the
    // record serves to make a palette.
    DibRecord r = {};
    std::memcpy(&r.header, dib, sizeof r.header);
    r.storedHeaderBytes = sizeof(BITMAPINFOHEADER);
    r.colorCount = static_cast<int>(dib->biClrUsed > 256 ? 256 : dib->biClrUsed);
    std::memcpy(r.colors, reinterpret_cast<uint8_t*>(dib) + sizeof(BITMAPINFOHEADER),
                static_cast<size_t>(r.colorCount) * sizeof(RGBQUAD));
    r.imageBytes = dib->biSizeImage;
    return r;
}

// Palette, device bitmap and the packed DIB freed: what both device-bitmap
// loaders end with.
HBITMAP BitmapFromPackedDib(BITMAPINFOHEADER* dib, HPALETTE* palette)
{
    // Cleared before anything can fail, so the caller never sees a stale palette handle beside a
    // null bitmap.
    if (palette)
        *palette = nullptr;
    if (!dib)
        return nullptr;
    OnBitmapLoaded(dib);
    if (palette)
        *palette = GetDibPalette(dib);
    // The conversion uses the game palette, not the picture's own; the latter goes to the caller
    // through palette. The device bitmap holds its own pixels, so the packed DIB can be freed
    // right after.
    HBITMAP bitmap = CreateBitmapFromDib(dib, GetGamePalette(), DIB_RGB_COLORS);
    FreeDib(dib);
    // Both handles are given out together or not at all: without a bitmap the palette is deleted
    // here, otherwise the caller owns the two.
    if (!bitmap && palette && *palette) {
        DeleteObject(*palette);
        *palette = nullptr;
    }
    return bitmap;
}

// A memory DC compatible with dc holding the bitmap, the game palette
// selected when there is one; Release puts everything back.
class BitmapDc {
public:
    BitmapDc(HDC dc, HBITMAP bitmap) : dc_(CreateCompatibleDC(dc))
    {
        if (!dc_)
            return;
        if (HPALETTE game = GetGamePalette()) {
            oldPalette_ = SelectPalette(dc_, game, FALSE);
            RealizePalette(dc_);
        }
        // This fails when the bitmap is already selected in another DC; oldBitmap_ then stays null
        // and Get() reports null.
        oldBitmap_ = static_cast<HBITMAP>(SelectObject(dc_, bitmap));
    }
    ~BitmapDc()
    {
        if (!dc_)
            return;
        // The bitmap has to leave the DC before its owner deletes it, since GDI does not delete a
        // bitmap that is still selected. Callers must therefore let this object end before
        // deleting the bitmap.
        if (oldBitmap_)
            SelectObject(dc_, oldBitmap_);
        if (oldPalette_)
            SelectPalette(dc_, oldPalette_, FALSE);
        DeleteDC(dc_);
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;

    HDC Get() const { return oldBitmap_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HPALETTE oldPalette_ = nullptr;
    HBITMAP oldBitmap_ = nullptr;
};

} // namespace

HPALETTE CreateLogicalPalette(const DibPaletteEntry* entries, int count)
{
    const int used = count < 0 ? 0 : count > 256 ? 256 : count;
    // LOGPALETTE declares room for one entry, so this struct repeats its layout with room for 256.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } logical;
    logical.version = 0x300;
    logical.count = static_cast<WORD>(used);
    // Copied byte for byte, so DibPaletteEntry must keep the size and field order of PALETTEENTRY.
    std::memcpy(logical.entries, entries, static_cast<size_t>(used) * sizeof *entries);
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

// ---- packed DIBs ------------------------------------------------------------

BITMAPINFOHEADER* LoadDib(const char* name, bool fromFile)
{
    if (!name)
        return nullptr;
    return fromFile ? LoadDibFile(name) : LoadDibResource(name);
}

BITMAPINFOHEADER* LoadDibFile(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(name, &bytes))
        return nullptr;
    // The packed DIB has its own copy of the pixels, so the file's bytes may go when this returns.
    return ReadDibFile(bytes.data(), bytes.size());
}

BITMAPINFOHEADER* LoadDibResource(const char* name)
{
    size_t size = 0;
    const uint8_t* data = FindBitmapResource(name, &size);
    if (!data)
        return nullptr;
    // Only 8-bit pictures with a 40-byte header serve as map cells. The
    // picture is read within the resource's bytes, and a table shorter than
    // 256 entries is widened with black entries in the copy instead of being
    // taken to run on into the pixels.
    DibRecord record;
    // ParseDib also accepts core headers and widens them, so the stored header size is tested as
    // well to keep those out.
    if (ParseDib(data, size, &record) != kDibOk || record.storedHeaderBytes != 40 ||
        record.header.bitCount != 8) {
        GameNotices()->ShowMessageBox("Unknown DIB format", "FATAL ERROR", kMbOk | kMbIconStop,
                                      kOwnerNone);
        return nullptr;
    }
    // With 256 entries whatever the resource stored, the pixels of a map cell lie at 40 + 1024 =
    // 1064 bytes.
    return MakePackedDib(record, 256);
}

BITMAPINFOHEADER* LoadPackedDibFromMemory(const uint8_t* data, size_t size)
{
    DibRecord record;
    if (!ReadPackedDibAtCursor(data, size, &record))
        return nullptr;
    // Keeps the picture's own table size, unlike LoadDibResource, so callers must find the pixels
    // through DibBits and not at a fixed offset.
    return MakePackedDib(record, record.colorCount);
}

BITMAPINFOHEADER* ReadDibFile(const uint8_t* file, size_t size)
{
    DibRecord record;
    if (!ReadDibInfo(file, size, &record))
        return nullptr;
    return MakePackedDib(record, record.colorCount);
}

void FreeDib(BITMAPINFOHEADER* dib)
{
    if (dib)
        GlobalFree(dib);
}

uint8_t* DibBits(BITMAPINFOHEADER* dib)
{
    if (!dib)
        return nullptr;
    // Relies on biClrUsed being the number of entries present: 16 entries give 40 + 64 = 104. A
    // header that leaves it 0 for a full table would yield the table's address instead of the
    // pixels'.
    return reinterpret_cast<uint8_t*>(dib) + dib->biSize + dib->biClrUsed * sizeof(RGBQUAD);
}

HBITMAP CreateBitmapFromDib(BITMAPINFOHEADER* dib, HPALETTE palette, UINT colorUse)
{
    if (!dib)
        return nullptr;
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    HPALETTE old = nullptr;
    if (palette) {
        // The palette must be in the DC before CreateDIBitmap runs, because on a palette display
        // the DIB's colours are matched against the DC's palette at that moment.
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // The DC is the screen's, so the bitmap takes the screen's colour format, and CBM_INIT fills
    // it from the DIB's pixels.
    HBITMAP bitmap = CreateDIBitmap(dc, dib, CBM_INIT, DibBits(dib),
                                    reinterpret_cast<BITMAPINFO*>(dib), colorUse);
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(nullptr, dc);
    return bitmap;
}

HPALETTE GetDibPalette(BITMAPINFOHEADER* dib)
{
    if (!dib)
        return nullptr;
    return CreateDibPalette(RecordOf(dib));
}

HPALETTE CreateDibPalette(const DibRecord& record)
{
    DibPaletteEntry entries[256];
    const int count = DibCreatePlainPalette(record, entries);
    // A record that yields no entries gives null, which callers must accept as a picture without a
    // palette.
    return count > 0 ? CreateLogicalPalette(entries, count) : nullptr;
}

// ---- device bitmaps -----------------------------------------------------------

HBITMAP LoadBitmapResource(int id, HPALETTE* palette)
{
    size_t size = 0;
    const uint8_t* data = FindBitmapResource(MAKEINTRESOURCEA(static_cast<WORD>(id)), &size);
    // A missing resource is passed on as null instead of returning early, so that *palette is
    // still cleared.
    return BitmapFromPackedDib(data ? LoadPackedDibFromMemory(data, size) : nullptr, palette);
}

HBITMAP LoadBitmapResource(const char* name, HPALETTE* palette)
{
    size_t size = 0;
    const uint8_t* data = name ? FindBitmapResource(name, &size) : nullptr;
    return BitmapFromPackedDib(data ? LoadPackedDibFromMemory(data, size) : nullptr, palette);
}

HBITMAP LoadBitmapFile(const char* path, HPALETTE* palette)
{
    return BitmapFromPackedDib(path ? LoadDib(path, true) : nullptr, palette);
}

void DeleteBitmapAndPalette(HBITMAP bitmap, HPALETTE palette)
{
    // Neither handle may still be selected in a DC at this point, or GDI will not free it.
    if (palette)
        DeleteObject(palette);
    if (bitmap)
        DeleteObject(bitmap);
}

// ---- drawing into a DC --------------------------------------------------------

void DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF background, COLORREF text)
{
    if (!dc || !bitmap || bitmap == reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-1)))
        return;
    BITMAP info;
    // GetObjectA returns the number of bytes it filled in; anything but a full BITMAP means the
    // handle is not a usable bitmap.
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // These colours matter for a monochrome bitmap: its 1 bits are drawn in the background colour
    // and its 0 bits in the text colour. A colour bitmap is copied as it is.
    const COLORREF oldBackground = SetBkColor(dc, background);
    const COLORREF oldText = SetTextColor(dc, text);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBackground);
    if (old)
        SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawBitmapPart(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width, int height)
{
    if (!dc || !bitmap)
        return;
    BitmapDc source(dc, bitmap);
    if (source.Get())
        BitBlt(dc, x, y, width, height, source.Get(), srcX, srcY, SRCCOPY);
}

void DrawMaskedBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width,
                      int height)
{
    if (!dc || !bitmap || width <= 0 || height <= 0)
        return;
    BitmapDc source(dc, bitmap);
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
    if (!source.Get() || !maskBitmap) {
        // The mask is made before either result is tested, so it has to be freed here when the
        // source DC is the part that failed.
        if (maskBitmap)
            DeleteObject(maskBitmap);
        return;
    }
    {
        // The inner block ends the mask's DC before the DeleteObject below; while selected, the
        // mask could not be deleted.
        BitmapDc mask(dc, maskBitmap);
        if (mask.Get()) {
            // Copying colour into monochrome: pixels of the source DC's
            // background colour (black) become 1, all others 0.
            const COLORREF oldSourceBackground = SetBkColor(source.Get(), RGB(0, 0, 0));
            BitBlt(mask.Get(), 0, 0, width, height, source.Get(), srcX, srcY, SRCCOPY);
            SetBkColor(source.Get(), oldSourceBackground);
            // Monochrome into colour: 1 becomes the destination's background
            // colour (white keeps every bit), 0 its text colour (black clears).
            const COLORREF oldBackground = SetBkColor(dc, RGB(255, 255, 255));
            const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
            // Black source pixels are transparent. With destination D and source S the first step
            // leaves D xor S. Where S is black the mask is white, so D xor 0 = D survives the AND
            // and the last xor. Elsewhere the mask clears the pixel to 0, and the last xor with S
            // leaves S.
            BitBlt(dc, x, y, width, height, source.Get(), srcX, srcY, SRCINVERT);
            BitBlt(dc, x, y, width, height, mask.Get(), 0, 0, SRCAND);
            BitBlt(dc, x, y, width, height, source.Get(), srcX, srcY, SRCINVERT);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBackground);
        }
    }
    DeleteObject(maskBitmap);
}

int BltBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette, int x, int y, DWORD rop)
{
    if (!dc || !bitmap)
        return 0;
    BITMAP info;
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return 0;
    HPALETTE oldPalette = nullptr;
    if (palette) {
        // Selected into the target DC and put back below; the caller keeps ownership of the
        // palette.
        oldPalette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // Names the step that failed. The warning waits until the DC has its palette back and the
    // memory DC is gone.
    const char* failed = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        failed = "BMP->CreateCompatibleDC";
    } else {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (!old)
            failed = "BMP->SelectObject";
        else if (!BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, rop))
            failed = "BMP->BitBlt";
        if (old)
            SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    if (failed) {
        GameNotices()->WarningMessageBox(IDS_NO_MEMORY, nullptr, failed);
        return 0;
    }
    return 1;
}

void FillRectColor(HDC dc, int x, int y, int width, int height, COLORREF color)
{
    if (!dc)
        return;
    // Rectangle draws its border with the pen and its inside with the brush, so both get the
    // colour to make one solid area. With x = 10 and width = 5 it covers columns 10 to 14.
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
    // Rectangle leaves out the right and bottom edges it is given.
    Rectangle(dc, x, y, x + width, y + height);
    if (oldPen)
        SelectObject(dc, oldPen);
    if (oldBrush)
        SelectObject(dc, oldBrush);
    if (pen)
        DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
}

void DrawBitmapStretched(HDC dc, int x, int y, int width, int height, HBITMAP bitmap)
{
    BITMAP info;
    if (!dc || !bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return;
    BitmapDc source(dc, bitmap);
    if (!source.Get())
        return;
    // Shrinking with COLORONCOLOR drops lines instead of combining them by AND or OR, so no
    // colours appear that the picture does not have.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, source.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

int DrawOnBackground(HDC dc, HBITMAP bitmap, int kind, int x, int y)
{
    BITMAP info;
    if (!dc || !bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return 0;
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    char path[MAX_PATH + 16];
    HBITMAP texture = nullptr;
    // The range test has to come first, because kind is the index into kBackgroundTextures. An
    // unknown kind or an absent file leaves texture null, and the picture is then drawn over what
    // the DC already shows.
    if (kind >= kBackgroundSky && kind <= kBackgroundSea &&
        MakeDataFilePath(kDataPathBackground, path, sizeof path, kBackgroundTextures[kind]) &&
        GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        texture = LoadBitmapFile(path, nullptr);
    BITMAP textureInfo;
    if (texture && GetObjectA(texture, sizeof textureInfo, &textureInfo) == sizeof textureInfo) {
        // Chooses which part of the texture shows: its top left by default, the bottom for plain,
        // the middle for sea. With a texture 300 high and a picture 100 high, srcY is 0, 200 and
        // 100 in turn.
        int srcX = 0, srcY = 0;
        if (kind == kBackgroundPlain) {
            srcY = textureInfo.bmHeight - height;
        } else if (kind == kBackgroundSea) {
            srcX = (textureInfo.bmWidth - width) / 2;
            srcY = (textureInfo.bmHeight - height) / 2;
        }
        // A texture smaller than the picture would give a negative offset, so the copy then starts
        // at 0.
        DrawBitmapPart(dc, x, y, texture, srcX < 0 ? 0 : srcX, srcY < 0 ? 0 : srcY, width, height);
    }
    if (texture)
        DeleteObject(texture);
    // Black pixels of the bitmap let the texture drawn before it show through, so this has to come
    // last.
    DrawMaskedBitmap(dc, x, y, bitmap, 0, 0, width, height);
    return 1;
}

void DrawCenteredText(HWND window, int controlId, int size, const char* text, UINT format)
{
    // A controlId of 0 means the window itself.
    HWND target = controlId ? GetDlgItem(window, controlId) : window;
    if (!target || !text)
        return;
    RECT rect;
    GetClientRect(target, &rect);
    // Moves the top down so that a line of the given size sits in the middle: a height of 40 and a
    // size of 16 put it at 12. The bottom edge stays.
    rect.top += (rect.bottom - rect.top - size) / 2;
    HDC dc = GetDC(target);
    if (!dc)
        return;
    HFONT font = CreateGameFont(size, true, true);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &rect, format);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    // The font is made anew for each call and can be deleted now that the old one is back in the
    // DC.
    if (font)
        DeleteObject(font);
    ReleaseDC(target, dc);
}

HBITMAP GetMaskBitmap(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return nullptr;
    HBITMAP mesh = LoadBitmapResource(kMeshBitmap, nullptr);
    if (!mesh)
        return nullptr;
    HBITMAP result = nullptr;
    HDC screen = GetDC(nullptr);
    // Without a screen DC both memory DCs stay null, so one test below covers all three failures.
    HDC source = screen ? CreateCompatibleDC(screen) : nullptr;
    HDC target = screen ? CreateCompatibleDC(screen) : nullptr;
    if (!source || !target) {
        GameNotices()->ErrorMessageBox(kNoMemoryCode, "GetMaskBitmap");
    } else {
        // Made to match the screen and not target: a new memory DC holds a monochrome bitmap, and
        // a bitmap compatible with it would lose the colours.
        result = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
        HBRUSH pattern = CreatePatternBrush(mesh);
        if (result && pattern) {
            HGDIOBJ oldSource = SelectObject(source, bitmap);
            HGDIOBJ oldTarget = SelectObject(target, result);
            HGDIOBJ oldBrush = SelectObject(target, pattern);
            // Source AND pattern: white mesh pixels keep the picture, black
            // ones clear it.
            BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, MERGECOPY);
            // The brush and both bitmaps leave their DCs here, as the brush is deleted below and
            // the result is handed to the caller, who must be free to select or delete it.
            SelectObject(target, oldBrush);
            SelectObject(target, oldTarget);
            SelectObject(source, oldSource);
        } else if (result) {
            // The result exists but the brush does not: an unpainted bitmap is not returned, so
            // the caller gets null.
            DeleteObject(result);
            result = nullptr;
        }
        if (pattern)
            DeleteObject(pattern);
    }
    if (target)
        DeleteDC(target);
    if (source)
        DeleteDC(source);
    if (screen)
        ReleaseDC(nullptr, screen);
    DeleteObject(mesh);
    return result;
}

HFONT CreateGothicFont(int height)
{
    LOGFONTA font = {};
    // Passed to GDI as given: a positive value is the height of the character cell, a negative one
    // the height of the characters themselves.
    font.lfHeight = height;
    font.lfWeight = FW_DONTCARE;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // The face name comes from the string table; the built-in name stands in when that string is
    // missing or empty.
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_GOTHIC_FACE, font.lfFaceName,
                    sizeof font.lfFaceName) <= 0)
        std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    // The caller owns the font and deletes it.
    return CreateFontIndirectA(&font);
}

// The calls nest: a routine that shows the hourglass may call another that
// does so too (ReloadMapBackground inside ToggleHexFrame). Only the first on
// remembers the cursor it replaced, and only the off that matches it puts
// that cursor back: the inner pair leaves the hourglass up, and the outer off
// never finds the hourglass (or nothing) remembered. A stray off does nothing.
void SetWaitCursor(int on)
{
    if (on) {
        HCURSOR replaced = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // On, on, off, off takes the depth through 1, 2, 1, 0: the first on stores the arrow, the
        // second gets the hourglass back from SetCursor and ignores it, and the last off restores
        // the arrow.
        if (gWaitCursorDepth++ == 0)
            gReplacedCursor = replaced;
    } else if (gWaitCursorDepth > 0 && --gWaitCursorDepth == 0) {
        SetCursor(gReplacedCursor);
        gReplacedCursor = nullptr;
    }
}

HMODULE LoadControlLibrary()
{
    // Repeated calls share one handle, so the library is loaded once and the single FreeLibrary in
    // FreeControlLibrary balances it.
    if (gControlLibrary)
        return gControlLibrary;
    char path[MAX_PATH + 16];
    // Loaded by its full path in the program folder, so a library of the same name elsewhere on
    // the search path is not picked up.
    if (MakeProgramFilePath(path, sizeof path, kControlLibraryName))
        gControlLibrary = LoadLibraryA(path);
    if (!gControlLibrary)
        GameNotices()->WarningMessageBox(IDS_CANNOT_OPEN, nullptr, kControlLibrarySubject);
    return gControlLibrary;
}

void FreeControlLibrary()
{
    if (gControlLibrary)
        FreeLibrary(gControlLibrary);
    // Cleared so that a second call does nothing and a later LoadControlLibrary loads afresh.
    // Addresses taken from the library are invalid from here on.
    gControlLibrary = nullptr;
}

HMODULE GetControlLibrary()
{
    // Does not load anything: null means LoadControlLibrary has not succeeded yet or the library
    // was freed.
    return gControlLibrary;
}

void OnBitmapLoaded(const BITMAPINFOHEADER*) {}

BITMAPINFO* MakeImage8Info(const Image8& picture, std::vector<uint8_t>* storage)
{
    // The returned pointer lies inside storage, so it holds as long as the caller neither resizes
    // nor destroys the vector. The zero fill covers the header fields not set below; an image size
    // of 0 is allowed for BI_RGB.
    storage->assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(storage->data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = picture.Width();
    // A positive height tells GDI that the first row in memory is the bottom one.
    header->biHeight = picture.Height();
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biClrUsed = 256;
    std::memcpy(storage->data() + sizeof(BITMAPINFOHEADER), picture.Colors(),
                256 * sizeof(RGBQUAD));
    return reinterpret_cast<BITMAPINFO*>(storage->data());
}

HBITMAP CreateBitmapFromImage8(HDC dc, const Image8& picture)
{
    if (picture.Empty())
        return nullptr;
    std::vector<uint8_t> storage;
    BITMAPINFO* info = MakeImage8Info(picture, &storage);
    return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, picture.Bits(), info, DIB_RGB_COLORS);
}

// ---- the current directory --------------------------------------------------------

int GetCurrentDir(char* buffer)
{
    if (!buffer)
        return 0;
    const DWORD length = GetCurrentDirectoryA(kCurrentDirBytes, buffer);
    // When the buffer is too small the call returns the size it needs, which is not below
    // kCurrentDirBytes. Both failures leave an empty string and return 0. The buffer must hold
    // kCurrentDirBytes bytes.
    if (length == 0 || length >= static_cast<DWORD>(kCurrentDirBytes)) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(length);
}

bool IsMaximizeCommand(WPARAM command)
{
    // Windows uses the low four bits of a system command itself: a double click on the title bar
    // sends 0xF032, which equals SC_MAXIMIZE (0xF030) only after the mask.
    return (command & 0xFFF0) == SC_MAXIMIZE;
}

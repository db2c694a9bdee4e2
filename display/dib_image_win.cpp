// DibImage: 8-bit DIB sections with their header block, loading by name, and
// the copies between them.
#include "display/dib_image_win.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/program_folder.h"
#include "display/bmp_codec.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "model/ui_notices.h"

namespace {

constexpr size_t kTableBytes = 256 * sizeof(RGBQUAD);
constexpr size_t kHeaderBlockBytes = sizeof(BITMAPINFOHEADER) + kTableBytes;

void ShowOpenDibBox(const char* text)
{
    GameNotices()->ShowMessageBox(text, "OpenDIB", kMbOk, kOwnerNone);
}

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// A full path: a drive ("C:..."), a root or a network path. Such names are
// opened as they are; any other name is looked for in the program folder.
bool IsFullPath(const char* name)
{
    if (name[0] == '\\' || name[0] == '/')
        return true;
    return name[0] != '\0' && name[1] == ':';
}

// Makes the header block (40-byte header + room for 256 colours, of which
// the first used are the picture's table and the rest stay zero) and the DIB
// section of a width x height 8-bit picture on the window's display. false
// when either cannot be made; the block is kept without a section, as the
// header alone still tells the size.
bool MakeSection(DibImage* image, HWND window, int width, int height, const Rgbq* colors,
                 int used = 256)
{
    if (used < 1 || used > 256)
        used = 256;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kHeaderBlockBytes);
    BITMAPINFO* info = block ? static_cast<BITMAPINFO*>(GlobalLock(block)) : nullptr;
    if (!info) {
        if (block)
            GlobalFree(block);
        GameNotices()->ShowMessageBox("メモリー確保失敗", "malloc", kMbOk, kOwnerNone);
        return false;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(RowBytes8(width)) * static_cast<DWORD>(height);
    h.biClrUsed = static_cast<DWORD>(used);
    h.biClrImportant = static_cast<DWORD>(used);
    std::memcpy(info->bmiColors, colors, static_cast<size_t>(used) * sizeof(RGBQUAD));
    image->headerBlock = block;
    image->header = info;

    HDC dc = GetDC(window);
    if (!dc)
        return false;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window, dc);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return false;
    }
    image->bitmap = section;
    image->bits = static_cast<uint8_t*>(bits);
    return true;
}

// The colours of the display's system palette, or the static colours on a
// display without one.
void SystemColorTable(HWND window, Rgbq out[256])
{
    MakeStaticColorTable(nullptr, out);
    HDC dc = GetDC(window);
    if (!dc)
        return;
    PALETTEENTRY entries[256];
    if ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) &&
        GetSystemPaletteEntries(dc, 0, 256, entries) == 256) {
        for (int i = 0; i < 256; ++i)
            out[i] = Rgbq{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    ReleaseDC(window, dc);
}

// The header (a core header widened), the colour table and where the pixels
// lie, of a packed DIB in memory (a bitmap resource): every size checked
// against the bytes. false when it cannot be read.
bool ReadDibHeaderFromMemory(const uint8_t* data, size_t size, DibRecord* out)
{
    return data && ParseDib(data, size, out) == kDibOk;
}

// The same from a file's bytes, which may begin with the 14-byte file header
// (ReadBitmapFileHeader); its pixel offset then says where the pixels lie.
bool ReadDibHeaderFromFile(const std::vector<uint8_t>& file, DibRecord* out)
{
    return ParseDib(file.data(), file.size(), out) == kDibOk;
}

// The logical palette of a header block (header and colour table).
HPALETTE DibPaletteFromHandle(const BITMAPINFO* header)
{
    DibInfoHeader h;
    std::memcpy(&h, &header->bmiHeader, sizeof h);
    DibPaletteEntry entries[256];
    const int count =
        DibCreatePalette(h, reinterpret_cast<const Rgbq*>(header->bmiColors), entries);
    if (count <= 0)
        return nullptr;
    return CreateLogicalPalette(entries, count);
}

// Makes the picture from a parsed file or resource: an 8-bit section with
// the picture's own table (as many entries as it stores) and its pixels.
bool LoadFromRecord(DibImage* image, const DibRecord& record)
{
    Image8 decoded;
    if (DecodeDibImage8(record, &decoded) != kDibOk)
        return false;
    if (!MakeSection(image, nullptr, decoded.Width(), decoded.Height(), decoded.Colors(),
                     record.colorCount))
        return false;
    std::memcpy(image->bits, decoded.Bits(), decoded.ImageBytes());
    return true;
}

// The view of a picture for the clipping of the copies (empty without bits).
PixelView ViewOf(DibImage* image)
{
    return image ? image->View() : PixelView{};
}

int CopyViews(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
              int srcX, int srcY, int key)
{
    if (!dst.bits || !src.bits)
        return 0;
    DibCopyRect r;
    if (!ClipDibCopy(dst.width, dst.height, src.width, src.height, x, y, width, height, srcX, srcY,
                     &r))
        return 0;
    // Rows go downwards in the picture, so upwards (minus a row) in memory.
    const ptrdiff_t dstStep = -static_cast<ptrdiff_t>(dst.RowBytes());
    const ptrdiff_t srcStep = -static_cast<ptrdiff_t>(src.RowBytes());
    if (key >= 0)
        CopyRowsKeyed(dst.PixelAddress(r.dstX, r.dstY), src.PixelAddress(r.srcX, r.srcY), r.width,
                      r.height, dstStep, srcStep, static_cast<uint8_t>(key));
    else
        CopyRows(dst.PixelAddress(r.dstX, r.dstY), src.PixelAddress(r.srcX, r.srcY), r.width,
                 r.height, dstStep, srcStep);
    return 1;
}

} // namespace

// ---- the class -------------------------------------------------------------

DibImage::DibImage() = default;

DibImage::DibImage(const char* name)
{
    ConstructDibImageFromName(this, name);
}

DibImage::DibImage(HWND window, int width, int height, const RGBQUAD* colors)
{
    ConstructEmptyDibImage(this, window, width, height, colors);
}

DibImage::~DibImage()
{
    DestroyDib(this);
}

BITMAPINFO* DibImage::DibGetBitmapInfo()
{
    return header;
}

uint8_t* DibImage::DibGetBits()
{
    return bits;
}

HPALETTE DibImage::DibMakePalette()
{
    if (!header)
        return nullptr;
    return DibPaletteFromHandle(header);
}

HBITMAP DibImage::DibGetHBitmap()
{
    return bitmap;
}

uint8_t* DibImage::DibPixelAddress(int x, int y)
{
    return View().PixelAddress(x, y);
}

uint32_t DibImage::DibGetPixel(int x, int y)
{
    const uint8_t* p = DibPixelAddress(x, y);
    if (!p)
        return 0;
    const RGBQUAD& c = header->bmiColors[*p];
    return 0x02000000u | static_cast<uint32_t>(c.rgbBlue) << 16 |
           static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbRed;
}

int DibImage::DibGetColors(int first, int count, RGBQUAD* out)
{
    if (!header || !out || first < 0 || count <= 0)
        return 0;
    // The table ends after the header's colours-used entries.
    const int entries = static_cast<int>(header->bmiHeader.biClrUsed);
    int copied = 0;
    for (int i = first; i < entries && i < 256 && copied < count; ++i)
        out[copied++] = header->bmiColors[i];
    return copied;
}

int DibImage::DibGetWidth()
{
    return header ? header->bmiHeader.biWidth : 0;
}

int DibImage::DibGetHeight()
{
    return header ? header->bmiHeader.biHeight : 0;
}

int DibImage::DibGetRowBytes()
{
    return RowBytes8(DibGetWidth());
}

const char* DibImage::DibGetName()
{
    return name;
}

PixelView DibImage::View()
{
    if (!bits || !header)
        return PixelView{};
    return PixelView{bits, static_cast<int>(header->bmiHeader.biWidth),
                     static_cast<int>(header->bmiHeader.biHeight)};
}

// ---- construction and loading ---------------------------------------------

void ConstructDibImage(DibImage* image)
{
    if (!image)
        return;
    DestroyDib(image);
    image->flag = 0;
}

void ConstructDibImageFromName(DibImage* image, const char* name)
{
    DestroyDib(image);
    image->flag = 0;
    if (!name)
        return;
    image->name = CopyName(name);
    OpenDIB(image, name);
    image->flag = 1;
}

void ConstructEmptyDibImage(DibImage* image, HWND window, int width, int height,
                            const RGBQUAD* colors)
{
    DestroyDib(image);
    image->flag = 0;
    if (width <= 0 || height <= 0 || width > kImage8MaxSide || height > kImage8MaxSide)
        return;
    Rgbq table[256];
    if (colors)
        std::memcpy(table, colors, sizeof table);
    else
        SystemColorTable(window, table);
    if (MakeSection(image, window, width, height, table))
        image->flag = 1;
}

void DestroyDib(DibImage* image)
{
    if (!image)
        return;
    delete[] image->name;
    image->name = nullptr;
    if (image->bitmap)
        DeleteObject(image->bitmap);
    image->bitmap = nullptr;
    image->bits = nullptr;
    if (image->headerBlock) {
        GlobalUnlock(image->headerBlock);
        GlobalFree(image->headerBlock);
    }
    image->headerBlock = nullptr;
    image->header = nullptr;
}

void DeleteDibImage(DibImage* image)
{
    delete image;
}

bool OpenDIB(DibImage* image, const char* name)
{
    if (!image || !name)
        return false;
    // 1. A bitmap resource of the program by that name (stored as a packed
    //    DIB). Its bytes are parsed within the resource's size: a damaged
    //    resource is refused, never read past.
    HMODULE module = GetModuleHandleA(nullptr);
    if (HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) {
        const DWORD size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        DibRecord record;
        if (ReadDibHeaderFromMemory(static_cast<const uint8_t*>(data), size, &record) &&
            LoadFromRecord(image, record))
            return true;
        DestroyDib(image);
        image->name = CopyName(name);
        ShowOpenDibBox("リード失敗");
        return false;
    }

    // 2. The file in the program folder (a full path as it is). The current
    //    directory is not searched: the file dialogs change it, and a file of
    //    the same name there would stand in for the program's own picture.
    char path[MAX_PATH];
    if (IsFullPath(name)) {
        std::snprintf(path, sizeof path, "%s", name);
    } else if (!MakeProgramFilePath(path, sizeof path, name)) {
        path[0] = '\0';
    }
    std::vector<uint8_t> bytes;
    if (!path[0] || !LoadFileBytes(path, &bytes)) {
        // Nothing to read either: the open failure, then the read failure.
        char text[MAX_PATH + 32];
        std::snprintf(text, sizeof text, "オープン失敗 %s", name);
        ShowOpenDibBox(text);
        ShowOpenDibBox("リード失敗");
        return false;
    }
    delete[] image->name;
    image->name = CopyName(path);

    // 3. The header, colour table and pixels, every size checked against the
    //    file's bytes.
    DibRecord record;
    if (!ReadDibHeaderFromFile(bytes, &record) || !LoadFromRecord(image, record)) {
        char* kept = image->name;
        image->name = nullptr;
        DestroyDib(image);
        image->name = kept;
        ShowOpenDibBox("リード失敗");
        return false;
    }
    return true;
}

// ---- copies ------------------------------------------------------------------

int JtDIBitBlt(DibImage* dst, int x, int y, int width, int height, DibImage* src, int srcX,
               int srcY, uint8_t key)
{
    if (!src) {
        OutputDebugStringA("pSrcBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    if (!dst) {
        OutputDebugStringA("pDstBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    return CopyViews(ViewOf(dst), x, y, width, height, ViewOf(src), srcX, srcY, key);
}

int CopyDibRect(DibImage* dst, int x, int y, int width, int height, DibImage* src, int srcX,
                int srcY)
{
    return CopyViews(ViewOf(dst), x, y, width, height, ViewOf(src), srcX, srcY, -1);
}

int JtDIBitBlt(DibImage* dst, int x, int y, int width, int height, const Image8* src, int srcX,
               int srcY, uint8_t key)
{
    if (!src) {
        OutputDebugStringA("pSrcBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    if (!dst) {
        OutputDebugStringA("pDstBuffer NULL in JtDIBitBlt\n");
        return 0;
    }
    const PixelView view{const_cast<uint8_t*>(src->Bits()), src->Width(), src->Height()};
    return CopyViews(ViewOf(dst), x, y, width, height, view, srcX, srcY, key);
}

int BlitDibToDibKeyed(const BITMAPINFO* dstHeader, uint8_t* dstBits, int x, int y,
                      const uint8_t* srcBits, const BITMAPINFO* srcHeader, int, int, int,
                      uint8_t key)
{
    if (!dstHeader || !srcHeader || dstHeader->bmiHeader.biBitCount != 8 ||
        srcHeader->bmiHeader.biBitCount != 8)
        return 0;
    const PixelView dst{dstBits, static_cast<int>(dstHeader->bmiHeader.biWidth),
                        static_cast<int>(dstHeader->bmiHeader.biHeight)};
    const PixelView src{const_cast<uint8_t*>(srcBits),
                        static_cast<int>(srcHeader->bmiHeader.biWidth),
                        static_cast<int>(srcHeader->bmiHeader.biHeight)};
    return BlitDibToDibKeyed(dst, x, y, src, key);
}

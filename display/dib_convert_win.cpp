// Packed DIB headers, and the conversions between device bitmaps, packed
// DIBs and BMP files.
#include <cstring>
#include <vector>

#include "display/bmp_codec.h"
#include "display/dib_remap.h"
#include "display/dib_utils_win.h"

namespace {

// The bytes of a header that says its own size: 12 or 40 by its first
// field, 0 for anything else.
size_t StoredHeaderBytes(const void* header)
{
    if (!header)
        return 0;
    // Copied out rather than read through a cast, so the header need not be aligned. Four bytes
    // must be readable even when the size is then refused.
    DWORD size;
    std::memcpy(&size, header, sizeof size);
    return size == kDibCoreHeaderBytes || size == kDibInfoHeaderBytes ? size : 0;
}

// The callers have only a pointer, so the header's own size field stands in for the byte count
// that ReadDibHeaderCopy wants. A caller must therefore pass at least as many readable bytes as
// that field claims. A 12-byte header comes out widened to the 40-byte form.
bool ReadHeader(const void* header, DibInfoHeader* out)
{
    const size_t bytes = StoredHeaderBytes(header);
    return bytes && ReadDibHeaderCopy(static_cast<const uint8_t*>(header), bytes, out);
}

// A packed DIB in a fixed global block from its parts.
BITMAPINFOHEADER* AllocPackedDib(const BITMAPINFOHEADER& header, const RGBQUAD* table, int colors,
                                 const uint8_t* pixels)
{
    // The block is laid out as header, colour table, pixels with no gaps. The pixels must hold at
    // least biSizeImage bytes; when null, the pixel area stays zeroed for the caller to fill.
    // GMEM_FIXED makes the returned handle the block's address, so it can be used as a pointer
    // directly. The caller owns the result.
    const size_t tableBytes = static_cast<size_t>(colors) * sizeof(RGBQUAD);
    const size_t total = sizeof header + tableBytes + header.biSizeImage;
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, total));
    if (!block)
        return nullptr;
    std::memcpy(block, &header, sizeof header);
    if (colors > 0)
        std::memcpy(block + sizeof header, table, tableBytes);
    if (pixels)
        std::memcpy(block + sizeof header + tableBytes, pixels, header.biSizeImage);
    return reinterpret_cast<BITMAPINFOHEADER*>(block);
}

BITMAPINFOHEADER MakeHeader(int width, int height, int bitCount, int colors)
{
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    // Rows are padded to whole 4-byte words: 5 pixels at 24 bits take 15 bytes, stored as 16, so 3
    // rows give 48.
    h.biSizeImage =
        static_cast<DWORD>(DibRowBytes(width, bitCount) * static_cast<uint64_t>(height));
    h.biClrUsed = static_cast<DWORD>(colors);
    return h;
}

// The 24- or 32-bit form: the bitmap's colours as they are.
BITMAPINFOHEADER* DirectDib(HBITMAP bitmap, int width, int height, int bitCount)
{
    // Kept as a local copy so that it can be put back over the block once GetDIBits has run.
    BITMAPINFOHEADER header = MakeHeader(width, height, bitCount, 0);
    BITMAPINFOHEADER* dib = AllocPackedDib(header, nullptr, 0, nullptr);
    if (!dib)
        return nullptr;
    HDC dc = GetDC(nullptr);
    const int got = dc ? GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), DibBits(dib),
                                   reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS)
                       : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    // GetDIBits may have rewritten the header's fields; the block's layout is ours.
    *dib = header;
    // GetDIBits returns the number of rows it copied, so a partial read counts as a failure too
    // and the block is released.
    if (got != height) {
        FreeDib(dib);
        return nullptr;
    }
    return dib;
}

} // namespace

// ---- headers ----------------------------------------------------------------------

int GetDibColorCount(const void* header)
{
    DibInfoHeader h;
    return ReadHeader(header, &h) ? DibNumColors(h) : 0;
}

int GetDibPaletteSize(const void* header)
{
    DibInfoHeader h;
    if (!ReadHeader(header, &h))
        return 0;
    // ReadHeader has widened a core header to 40 bytes, which would count 4 bytes an entry.
    // Putting the stored size back gives 3 for a core header: 768 bytes instead of 1024 at 8 bits.
    h.size = static_cast<uint32_t>(StoredHeaderBytes(header));
    return DibPaletteBytes(h);
}

int GetDibHeaderCopy(const void* dib, BITMAPINFOHEADER* out)
{
    DibInfoHeader h;
    if (!out || !ReadHeader(dib, &h))
        return 0;
    std::memcpy(out, &h, sizeof *out);
    return 1;
}

int GetDibInfo(const void* dib, BITMAPINFOHEADER* out)
{
    return GetDibHeaderCopy(dib, out);
}

// ---- bitmaps to packed DIBs and files ------------------------------------------------

BITMAPINFOHEADER* BitmapToDibGeneral(HBITMAP bitmap, DWORD compression, int bitCount,
                                     HPALETTE palette)
{
    BITMAP info;
    if (!bitmap || compression != BI_RGB || GetObjectA(bitmap, sizeof info, &info) != sizeof info ||
        info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > kImage8MaxSide ||
        info.bmHeight > kImage8MaxSide)
        return nullptr;
    // These depths carry no colour table, so they leave before a palette is needed.
    if (bitCount == 24 || bitCount == 32)
        return DirectDib(bitmap, info.bmWidth, info.bmHeight, bitCount);
    if (!palette)
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY entries[256];
    const int count = palette ? static_cast<int>(GetPaletteEntries(palette, 0, 256, entries)) : 0;
    if (count <= 0)
        return nullptr;
    // A depth of 0 lets the palette choose: 16 entries still fit 4 bits, 17 need 8.
    if (bitCount == 0)
        bitCount = count <= 16 ? 4 : 8;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8)
        return nullptr;
    // The table never exceeds what the depth can index, nor what the palette holds: 256 entries at
    // 4 bits give 16 colours, 20 entries at 8 bits give 20. That count goes into biClrUsed, so a
    // reader finds the pixels right after the shortened table.
    const int colors = count < (1 << bitCount) ? count : 1 << bitCount;
    Rgbq table[256] = {};
    for (int i = 0; i < colors; ++i)
        table[i] = Rgbq{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    const std::vector<uint8_t> indexes =
        ReadBitmapIndexes(bitmap, table, colors, info.bmWidth, info.bmHeight);
    const std::vector<uint8_t> rows =
        PackIndexRows(indexes.data(), info.bmWidth, info.bmHeight, bitCount);
    if (indexes.empty() || rows.empty())
        return nullptr;
    const BITMAPINFOHEADER header = MakeHeader(info.bmWidth, info.bmHeight, bitCount, colors);
    // The cast relies on Rgbq having RGBQUAD's byte order: blue, green, red, reserved. The packed
    // rows match biSizeImage because both come from DibRowBytes times the height.
    return AllocPackedDib(header, reinterpret_cast<const RGBQUAD*>(table), colors, rows.data());
}

BITMAPINFOHEADER* DibFromBitmap(HBITMAP bitmap, int bitCount, HPALETTE palette)
{
    return BitmapToDibGeneral(bitmap, BI_RGB, bitCount, palette);
}

int WriteDibFile(const char* path, const BITMAPINFOHEADER* dib)
{
    // A null picture is accepted as a plain failure, so SaveBitmapFile can pass on a failed
    // conversion unchecked.
    if (!path || !dib)
        return 0;
    BITMAPINFOHEADER h;
    if (!GetDibHeaderCopy(dib, &h))
        return 0;
    // The block's own size bounds what is read of it.
    const size_t bytes = GlobalSize(const_cast<BITMAPINFOHEADER*>(dib));
    const std::vector<uint8_t> file =
        WrapPackedDibAsBmp(reinterpret_cast<const uint8_t*>(dib), bytes);
    return !file.empty() && SaveFileBytes(path, file) ? 1 : 0;
}

int SaveBitmapFile(const char* path, HBITMAP bitmap, HPALETTE palette)
{
    // With a palette, depth 0 picks 4 or 8 bits from its entry count; without one, the colours are
    // stored directly at 24 bits.
    BITMAPINFOHEADER* dib = DibFromBitmap(bitmap, palette ? 0 : 24, palette);
    const int written = WriteDibFile(path, dib);
    FreeDib(dib);
    return written;
}

BITMAPINFOHEADER* CreateBlankDib(int width, int height, int bitCount)
{
    const std::vector<uint8_t> bytes = MakeBlankPackedDib(width, height, bitCount);
    return bytes.empty() ? nullptr : LoadPackedDibFromMemory(bytes.data(), bytes.size());
}

int FillDibColorsFromPalette(BITMAPINFOHEADER* dib, HPALETTE palette, UINT colorUse)
{
    // Only a 40-byte header is accepted, since the table is taken to start right after it and
    // biClrUsed exists only there.
    if (!dib || !palette || dib->biSize != sizeof(BITMAPINFOHEADER))
        return 0;
    // The count is biClrUsed as stored, not the one implied by the depth: with 0 there, no entry
    // is written and 0 is returned.
    const int colors = static_cast<int>(dib->biClrUsed > 256 ? 256 : dib->biClrUsed);
    uint8_t* table = reinterpret_cast<uint8_t*>(dib) + dib->biSize;
    // In this form the table holds 16-bit palette indexes 0, 1, 2 and so on instead of colours.
    // For 256 entries they fill 512 bytes; the pixels are not moved.
    if (colorUse == DIB_PAL_COLORS) {
        auto* indexes = reinterpret_cast<WORD*>(table);
        for (int i = 0; i < colors; ++i)
            indexes[i] = static_cast<WORD>(i);
        return colors;
    }
    // Zeroed first, so entries beyond the end of a shorter palette become black.
    PALETTEENTRY entries[256] = {};
    GetPaletteEntries(palette, 0, static_cast<UINT>(colors), entries);
    auto* quads = reinterpret_cast<RGBQUAD*>(table);
    for (int i = 0; i < colors; ++i)
        quads[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return colors;
}

// On success the old block is freed and the returned one replaces it, so the caller must drop its
// old pointer. On nullptr the old block is unchanged and still the caller's.
BITMAPINFOHEADER* MapDibToPalette(BITMAPINFOHEADER* dib, HPALETTE palette)
{
    if (!dib || !palette)
        return nullptr;
    WORD count = 0;
    // For a palette, GetObject gives just its entry count as a 16-bit word.
    if (GetObjectA(palette, sizeof count, &count) != sizeof count || count == 0 || count > 256)
        return nullptr;
    PALETTEENTRY entries[256] = {};
    if (GetPaletteEntries(palette, 0, count, entries) != count)
        return nullptr;
    Rgbq colours[256] = {};
    for (int i = 0; i < count; ++i)
        colours[i] = Rgbq{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    // The block may be larger than the picture; the picture's own sizes say
    // where its pixels end.
    const SIZE_T blockBytes = GlobalSize(GlobalHandle(dib));
    if (blockBytes < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib);
    // The mapping works on a copy, so a failure there leaves the caller's block as it was.
    std::vector<uint8_t> picture(bytes, bytes + blockBytes);
    if (!MapPackedDibToPalette(&picture, colours, count))
        return nullptr;
    // Sized from the vector after the mapping, so a change in its length carries over.
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, picture.size()));
    if (!block)
        return nullptr;
    std::memcpy(block, picture.data(), picture.size());
    FreeDib(dib);
    return reinterpret_cast<BITMAPINFOHEADER*>(block);
}

HBITMAP DibToBitmap(BITMAPINFOHEADER* dib, HPALETTE palette)
{
    if (!dib)
        return nullptr;
    SetWaitCursor(1);
    // DIB_RGB_COLORS means the table is read as colours, so a table that FillDibColorsFromPalette
    // filled with indexes does not belong here.
    HBITMAP bitmap = CreateBitmapFromDib(dib, palette, DIB_RGB_COLORS);
    SetWaitCursor(0);
    return bitmap;
}

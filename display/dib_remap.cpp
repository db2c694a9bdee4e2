// A packed DIB's pixels remapped to another palette.
#include "display/dib_remap.h"

#include <cstring>

#include "display/bmp_codec.h"

namespace {

// Recolours a packed DIB held as bytes, keeping its bit depth. ReadLayout checks header, table and
// pixel area against the byte count, then MapPackedDibToPalette pairs each old index with its
// nearest palette entry, sends the pixels through that map and rewrites the table. Refusals come
// before the first write, so a refused picture is unchanged. The order matters: the map is built
// from the old colour table, which the later steps overwrite.
void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The picture's shape as far as remapping needs it.
struct RemapLayout {
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    int width = 0;
    int rows = 0;           // |height|
    int tableEntries = 0;   // stored
    size_t pixelOffset = 0; // first pixel byte
    size_t pixelBytes = 0;  // rows x row bytes, or the run-length stream
    size_t rowBytes = 0;    // uncompressed only
};

bool ReadLayout(const std::vector<uint8_t>& dib, RemapLayout* out)
{
    if (dib.size() < kDibInfoHeaderBytes)
        return false;
    DibInfoHeader h;
    // Copied out instead of read through a cast pointer, since the byte buffer is not a header
    // object.
    std::memcpy(&h, dib.data(), sizeof h);
    if (h.size != kDibInfoHeaderBytes || h.planes != 1)
        return false;
    const bool rgb8 = h.bitCount == 8 && h.compression == kBiRgb;
    const bool rgb4 = h.bitCount == 4 && h.compression == kBiRgb;
    const bool rle8 = h.bitCount == 8 && h.compression == kBiRle8;
    if (!rgb8 && !rgb4 && !rle8)
        return false;
    // A run-length picture is always stored bottom-up.
    if (h.width <= 0 || h.width > kImage8MaxSide || h.height == 0 || h.height < -kImage8MaxSide ||
        h.height > kImage8MaxSide || (rle8 && h.height < 0))
        return false;
    const int most = 1 << h.bitCount;
    // Zero stands for a full table: 16 entries at 4 bits, 256 at 8 bits.
    const uint32_t used = h.clrUsed ? h.clrUsed : static_cast<uint32_t>(most);
    if (used > static_cast<uint32_t>(most))
        return false;
    RemapLayout l;
    l.bitCount = h.bitCount;
    l.compression = h.compression;
    l.width = h.width;
    l.rows = h.height < 0 ? -h.height : h.height;
    l.tableEntries = static_cast<int>(used);
    // An 8-bit picture with 256 entries has its pixels at 40 + 1024 = 1064.
    l.pixelOffset = kDibInfoHeaderBytes + 4u * used;
    if (l.pixelOffset > dib.size())
        return false;
    const size_t available = dib.size() - l.pixelOffset;
    if (rle8) {
        // A run-length stream's length does not follow from width and height, so the header's size
        // is taken, or all remaining bytes when that is 0.
        l.pixelBytes = h.sizeImage ? h.sizeImage : available;
    } else {
        l.rowBytes = static_cast<size_t>(DibRowBytes(h.width, h.bitCount));
        l.pixelBytes = l.rowBytes * static_cast<size_t>(l.rows);
    }
    if (l.pixelBytes > available)
        return false;
    *out = l;
    return true;
}

} // namespace

void MapPixels8(uint8_t* rows, int width, int height, size_t rowBytes, const uint8_t map[256])
{
    if (!rows || !map)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x)
            row[x] = map[row[x]];
    }
}

void MapPixels4(uint8_t* rows, int width, int height, size_t rowBytes, const uint8_t map[16])
{
    if (!rows || !map)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; x += 2) {
            uint8_t& b = row[x / 2];
            const uint8_t high = static_cast<uint8_t>(map[b >> 4] << 4);
            // At width 5 the last step has x = 4: the high nibble is pixel 4 and the low nibble is
            // padding, so it is kept.
            const uint8_t low = x + 1 < width ? static_cast<uint8_t>(map[b & 0x0F] & 0x0F)
                                              : static_cast<uint8_t>(b & 0x0F);
            b = static_cast<uint8_t>(high | low);
        }
    }
}

bool MapPixelsRle8(uint8_t* stream, size_t size, const uint8_t map[256])
{
    if (!stream || !map)
        return false;
    size_t pos = 0;
    // pos never passes size here, because the longer steps below are checked first; the unsigned
    // subtraction therefore cannot wrap.
    while (size - pos >= 2) {
        const uint8_t count = stream[pos];
        const uint8_t second = stream[pos + 1];
        if (count > 0) {
            stream[pos + 1] = map[second];
            pos += 2;
            continue;
        }
        switch (second) {
        case 0: // end of line
            pos += 2;
            break;
        case 1: // end of picture
            return true;
        case 2: // delta: two more bytes of offsets
            if (size - pos < 4)
                return false;
            pos += 4;
            break;
        default: { // absolute run, padded to a whole word
            const size_t first = pos + 2;
            const size_t end = first + second <= size ? first + second : size;
            for (size_t i = first; i < end; ++i)
                stream[i] = map[stream[i]];
            // A run of 3 pixels takes 2 + 3 + 1 = 6 bytes; without the pad byte the next pair
            // would be read one byte off.
            pos = first + second + (second & 1u);
            if (pos > size)
                return false;
            break;
        }
        }
    }
    return false;
}

void MoveBytesDown(uint8_t* base, size_t to, size_t from, size_t count)
{
    if (!base || count == 0 || to == from)
        return;
    // The ranges usually overlap, which memcpy does not allow.
    std::memmove(base + to, base + from, count);
}

bool MapPackedDibToPalette(std::vector<uint8_t>* dib, const Rgbq* palette, int count)
{
    if (!dib || !palette || count <= 0)
        return false;
    RemapLayout l;
    if (!ReadLayout(*dib, &l))
        return false;
    const int most = 1 << l.bitCount;
    // Capped by the bit depth so that each mapped index fits its pixel: a 4-bit picture uses at
    // most the first 16 palette colours.
    const int entries = count < most ? count : most;

    // Old index -> nearest palette entry; entries the picture does not store
    // are black.
    uint8_t map[256] = {};
    const uint8_t* table = dib->data() + kDibInfoHeaderBytes;
    for (int i = 0; i < most; ++i) {
        uint32_t rgb = 0;
        if (i < l.tableEntries) {
            const uint8_t* q = table + 4 * i; // blue, green, red, reserved
            rgb = static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[0];
        }
        map[i] = static_cast<uint8_t>(NearestTableIndex(palette, entries, rgb));
    }

    uint8_t* pixels = dib->data() + l.pixelOffset;
    if (l.compression == kBiRle8)
        MapPixelsRle8(pixels, l.pixelBytes, map);
    else if (l.bitCount == 8)
        MapPixels8(pixels, l.width, l.rows, l.rowBytes, map);
    else
        MapPixels4(pixels, l.width, l.rows, l.rowBytes, map);

    // The table takes the palette's size: the pixels move behind it.
    const size_t newOffset = kDibInfoHeaderBytes + 4u * static_cast<size_t>(entries);
    // Growing comes before the move so that the destination exists, shrinking after it so that no
    // pixel is cut off. Going from 16 to 256 entries moves the pixels from 104 to 1064. The resize
    // may reallocate, so pointers into the bytes are fetched again afterwards.
    const size_t newSize = newOffset + l.pixelBytes;
    if (newSize > dib->size())
        dib->resize(newSize);
    MoveBytesDown(dib->data(), newOffset, l.pixelOffset, l.pixelBytes);
    dib->resize(newSize);

    uint8_t* out = dib->data() + kDibInfoHeaderBytes;
    for (int i = 0; i < entries; ++i) {
        out[4 * i] = palette[i].blue;
        out[4 * i + 1] = palette[i].green;
        out[4 * i + 2] = palette[i].red;
        out[4 * i + 3] = 0;
    }
    uint8_t* h = dib->data();
    WriteU32(h + 20, static_cast<uint32_t>(l.pixelBytes)); // image size
    // Written out even for a full table; for a shorter one, 0 would be read as 16 or 256 entries
    // and misplace the pixels.
    WriteU32(h + 32, static_cast<uint32_t>(entries));      // colours used
    WriteU32(h + 36, 0);                                   // colours important
    return true;
}

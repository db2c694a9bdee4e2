// Fuzz target of the picture reader (ParseDib, DecodeDibImage8,
// ReadBmpStoredRows) and the 8-bit writer: a refused input is refused
// cleanly; an accepted one has sizes that agree with each other and with the
// bytes, decodes into an Image8 whose every pixel can be read, writes back
// into a file that decodes to the same pixels and colours, and can be copied
// from with any rectangle (the last 12 bytes of the input choose one) without
// touching anything outside the pictures.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/bmp_codec.h"
#include "display/image8.h"

namespace {

// A failed check aborts the process, which libFuzzer reports as a crash together with the input.
// Unlike assert, this still works in builds with NDEBUG.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Joins two little-endian bytes and takes them as signed, so the copy tests also get negative
// positions and sizes: FE FF becomes 0xFFFE, which is -2.
int ReadS16(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// Holds the record against the raw bytes it was parsed from. The order matters: sides are bounded
// before they are multiplied, and the pixel offset is bounded before it is subtracted from the
// size.
void CheckRecord(const uint8_t* data, size_t size, const DibRecord& r)
{
    const DibInfoHeader& h = r.header;
    // The record's header has the info form even when the file stored the shorter core header;
    // storedHeaderBytes alone tells which one was there.
    Require(h.size == kDibInfoHeaderBytes);
    Require(r.storedHeaderBytes == kDibInfoHeaderBytes ||
            r.storedHeaderBytes == kDibCoreHeaderBytes);
    Require(h.width > 0 && h.width <= kImage8MaxSide && h.height > 0 && h.height <= kImage8MaxSide);
    Require(h.planes == 1 && h.compression == 0);
    Require(r.colorCount >= 0 && r.colorCount <= 256);
    Require(h.clrUsed == static_cast<uint32_t>(r.colorCount));
    Require(DibNumColors(h) == r.colorCount);
    for (int i = r.colorCount; i < 256; ++i)
        Require(r.colors[i].blue == 0 && r.colors[i].green == 0 && r.colors[i].red == 0 &&
                r.colors[i].reserved == 0);
    const uint64_t image = DibRowBytes(h.width, h.bitCount) * static_cast<uint64_t>(h.height);
    Require(r.imageBytes == image && h.sizeImage == image);
    // Written as a subtraction so that no sum can wrap. The left half must hold first, or size -
    // r.pixelOffset would itself wrap to a huge value.
    Require(r.pixelOffset <= size && r.imageBytes <= size - r.pixelOffset);
    Require(r.pixels == data + r.pixelOffset);
    const bool core = r.storedHeaderBytes == kDibCoreHeaderBytes;
    // Core headers store three bytes per colour, info headers four. A 14-byte file header, a
    // 40-byte info header and 16 colours put the end at 14 + 40 + 64 = 118.
    const size_t tableEnd = (r.hasFileHeader ? kBmpFileHeaderBytes : 0) + r.storedHeaderBytes +
                            static_cast<size_t>(r.colorCount) * (core ? 3 : 4);
    Require(tableEnd <= size);
    // A bare DIB has no file header to give a pixel offset, so its pixels must start right after
    // the colour table.
    if (!r.hasFileHeader)
        Require(r.pixelOffset == tableEnd);
    DibPaletteEntry palette[256];
    Require(DibCreatePalette(r, palette) <= 256);
    Require(DibCreatePlainPalette(r, palette) <= 256);
}

// Runs one rectangle through the clipper and then through each copy routine. The routines' pixels
// are not compared; a memory checker such as ASan shows accesses outside the buffers.
void CheckCopies(const Image8& picture, const uint8_t* tail)
{
    const int x = ReadS16(tail), y = ReadS16(tail + 2), w = ReadS16(tail + 4),
              h = ReadS16(tail + 6), sx = ReadS16(tail + 8), sy = ReadS16(tail + 10);
    DibCopyRect r;
    // When the clipper reports nothing to copy, r is not looked at. Otherwise the rectangle must
    // be non-empty and lie inside both the 37 by 23 target and the picture.
    if (ClipDibCopy(37, 23, picture.Width(), picture.Height(), x, y, w, h, sx, sy, &r)) {
        Require(r.width > 0 && r.height > 0 && r.dstX >= 0 && r.dstY >= 0 && r.srcX >= 0 &&
                r.srcY >= 0);
        Require(r.dstX + r.width <= 37 && r.dstY + r.height <= 23);
        Require(r.srcX + r.width <= picture.Width() && r.srcY + r.height <= picture.Height());
    }
    static Image8 target(37, 23);
    JtDIBitBlt(&target, x, y, w, h, &picture, sx, sy, 0);
    CopyDibRect(&target, x, y, w, h, &picture, sx, sy);
    // A top-down buffer with a padded row, as the map view's buffer may be.
    static std::vector<uint8_t> buffer(RowBytes8(37) * 23);
    // The negative height marks rows stored from the top down, as in a DIB header.
    const PixelView dst{buffer.data(), 37, -23};
    const PixelView src{const_cast<uint8_t*>(picture.Bits()), picture.Width(), picture.Height()};
    BlitDibClipped(dst, x, y, w, h, src, sx, sy, 0, 1);
    BlitDibClipped(dst, x, y, w, h, src, sx, sy, 0, 0);
    InvertDibByMask(dst, x, y, w, h, src, sx, sy, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibRecord record;
    if (ParseDib(data, size, &record) != kDibOk)
        return 0;
    CheckRecord(data, size, record);

    DibRecord info;
    std::vector<uint8_t> rows;
    // The second reader works from the same bytes and must return exactly the rows that ParseDib
    // pointed at.
    Require(ReadBmpStoredRows(data, size, &info, &rows) == kDibOk);
    Require(rows.size() == record.imageBytes &&
            std::memcmp(rows.data(), record.pixels, rows.size()) == 0);

    Image8 picture;
    const DibResult decoded = DecodeDibImage8(record, &picture);
    const int bits = record.header.bitCount;
    // ParseDib may accept depths that the decoder does not handle. Those must be refused with the
    // picture still empty, and nothing further can be checked.
    if (bits != 1 && bits != 4 && bits != 8) {
        Require(decoded == kDibUnsupportedDepth && picture.Empty());
        return 0;
    }
    Require(decoded == kDibOk);
    Require(picture.Width() == record.header.width && picture.Height() == record.header.height);
    Require(picture.ImageBytes() ==
            static_cast<size_t>(picture.RowBytes()) * static_cast<size_t>(picture.Height()));
    // ORing the pixels keeps the result below a power of two exactly when each pixel is below it,
    // so one test covers them all: at 4 bits the result is at most 15, below 16.
    unsigned highest = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            highest |= picture.Pixel(x, y);
    Require(highest < (1u << bits));

    const std::vector<uint8_t> file = WriteBmpImage8(picture);
    Require(file.size() == Bmp8FileBytes(picture.Width(), picture.Height()));
    Image8 again;
    Require(ReadBmpImage8(file.data(), file.size(), &again) == kDibOk);
    Require(again.Width() == picture.Width() && again.Height() == picture.Height());
    // Compares only Width() bytes of each row, leaving the padding out.
    for (int y = 0; y < picture.Height(); ++y)
        Require(std::memcmp(again.PixelAddress(0, y), picture.PixelAddress(0, y),
                            static_cast<size_t>(picture.Width())) == 0);
    for (int i = 0; i < 256; ++i) {
        const Rgbq& a = again.Colors()[i];
        const Rgbq& b = picture.Colors()[i];
        Require(a.blue == b.blue && a.green == b.green && a.red == b.red && a.reserved == 0);
    }

    // A shorter input has no 12-byte tail, and the pointer would start before the data. The tail
    // is not cut off, so it may also be part of the picture.
    if (size >= 12)
        CheckCopies(picture, data + size - 12);
    return 0;
}

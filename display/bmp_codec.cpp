// BMP files and packed DIBs as plain bytes: parsing with every bound checked,
// decoding into Image8, the 8-bit writer, and the header palettes.
#include "display/bmp_codec.h"

#include <cstring>
#include <utility>

#include "common/lib_file.h"
#include "model/data_files.h"

namespace {

// Reads and writes uncompressed bitmaps held in byte arrays, and derives palettes from their
// headers. ParseDib checks the bytes and fills a DibRecord that points into them; DecodeDibImage8
// then unpacks that record into an Image8 with one byte a pixel, and ReadBmpImage8 chains the two.
// In the other direction WriteBmp8 builds a whole file from a view, and WrapPackedDibAsBmp puts a
// file header before a packed DIB. Multi-byte fields go through the little-endian helpers here, so
// the buffers need no alignment. A parsed record is usable only while the parsed bytes live,
// except after ReadBmpStoredRows, which copies the pixels.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
// would be shifted into the sign bit.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Keeps the low 16 bits of v and drops the rest.
void WriteU16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The implied colour count of a bit depth.
int ColorsOfDepth(int bitCount)
{
    // Depths above 8 bits give 0: their pixels hold colours directly, so no table is implied.
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

bool IsKnownDepth(int bitCount)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Reads 40 bytes at fixed offsets without checking, so the caller must have tested the length
// first.
DibInfoHeader ReadInfoHeader(const uint8_t* p)
{
    DibInfoHeader h;
    h.size = ReadU32(p);
    h.width = static_cast<int32_t>(ReadU32(p + 4));
    h.height = static_cast<int32_t>(ReadU32(p + 8));
    h.planes = ReadU16(p + 12);
    h.bitCount = ReadU16(p + 14);
    h.compression = ReadU32(p + 16);
    h.sizeImage = ReadU32(p + 20);
    h.xPelsPerMeter = static_cast<int32_t>(ReadU32(p + 24));
    h.yPelsPerMeter = static_cast<int32_t>(ReadU32(p + 28));
    h.clrUsed = ReadU32(p + 32);
    h.clrImportant = ReadU32(p + 36);
    return h;
}

// A 12-byte core header widened to a 40-byte one.
DibInfoHeader ReadCoreHeader(const uint8_t* p)
{
    DibInfoHeader h{};
    // The widened header claims 40 bytes, so the stored size is lost here. Code that locates the
    // colour table or the pixels must read it again from the bytes.
    h.size = kDibInfoHeaderBytes;
    // Core sizes are unsigned 16-bit values, so width and height are never negative on this path.
    h.width = ReadU16(p + 4);
    h.height = ReadU16(p + 6);
    h.planes = ReadU16(p + 8);
    h.bitCount = ReadU16(p + 10);
    h.clrUsed = h.clrImportant = static_cast<uint32_t>(ColorsOfDepth(h.bitCount));
    return h;
}

// Mirrors ReadInfoHeader offset by offset; a field moved in one must move in the other. The target
// needs 40 writable bytes.
void WriteInfoHeader(uint8_t* p, const DibInfoHeader& h)
{
    WriteU32(p, h.size);
    WriteU32(p + 4, static_cast<uint32_t>(h.width));
    WriteU32(p + 8, static_cast<uint32_t>(h.height));
    WriteU16(p + 12, h.planes);
    WriteU16(p + 14, h.bitCount);
    WriteU32(p + 16, h.compression);
    WriteU32(p + 20, h.sizeImage);
    WriteU32(p + 24, static_cast<uint32_t>(h.xPelsPerMeter));
    WriteU32(p + 28, static_cast<uint32_t>(h.yPelsPerMeter));
    WriteU32(p + 32, h.clrUsed);
    WriteU32(p + 36, h.clrImportant);
}

// The 24-bit ramp: red steps by 32 fastest, then green by 32, then blue by 64.
void FillRamp(DibPaletteEntry* out)
{
    // Index 77 gives red (77 & 7) * 32 = 160, green (9 & 7) * 32 = 32 and blue 1 * 64 = 64. The
    // highest entry is 224, 224, 192, so the ramp holds no full white.
    for (int i = 0; i < 256; ++i)
        out[i] = DibPaletteEntry{static_cast<uint8_t>((i & 7) * 32),
                                 static_cast<uint8_t>((i >> 3 & 7) * 32),
                                 static_cast<uint8_t>((i >> 6) * 64), 0};
}

// A record's picture whose sizes the decoder can trust (a record filled by
// ParseDib always is; one made by hand may not be).
bool RecordIsDecodable(const DibRecord& r)
{
    const DibInfoHeader& h = r.header;
    // The sides are tested before the product below, which turns the height into an unsigned
    // number and would make a negative one huge.
    if (!r.pixels || h.width <= 0 || h.height <= 0 || h.width > kImage8MaxSide ||
        h.height > kImage8MaxSide)
        return false;
    return r.imageBytes >= DibRowBytes(h.width, h.bitCount) * static_cast<uint64_t>(h.height);
}

} // namespace

const char* DibResultText(DibResult result)
{
    switch (result) {
    case kDibOk:
        return "ok";
    case kDibTruncatedHeader:
        return "header cut short";
    case kDibBadHeaderSize:
        return "unknown header size";
    case kDibBadFormat:
        return "unknown planes or bits a pixel";
    case kDibCompressed:
        return "compressed pixels";
    case kDibBadDimensions:
        return "bad width or height";
    case kDibTooManyColors:
        return "more than 256 colours";
    case kDibTruncatedColors:
        return "colour table cut short";
    case kDibBadPixelOffset:
        return "bad pixel offset";
    case kDibTruncatedPixels:
        return "pixels cut short";
    case kDibUnsupportedDepth:
        return "bits a pixel not 1, 4 or 8";
    }
    return "unknown";
}

// A stored colour count wins over the one the depth implies, except for a core header, which has
// no such field. Counts too large for an int are capped, so callers still have to test for more
// than 256.
int DibNumColors(const DibInfoHeader& header)
{
    if (header.size != kDibCoreHeaderBytes && header.clrUsed != 0)
        return header.clrUsed > 0x7fffffffu ? 0x7fffffff : static_cast<int>(header.clrUsed);
    return ColorsOfDepth(header.bitCount);
}

// header.size picks 3-byte entries for a core header and 4-byte ones otherwise. A widened core
// header therefore gives the wrong length unless its stored size is put back first. The product is
// taken in 64 bits because the count may be as large as an int holds.
int DibPaletteBytes(const DibInfoHeader& header)
{
    const int64_t count = DibNumColors(header);
    const int64_t bytes = count * (header.size == kDibCoreHeaderBytes ? 3 : 4);
    return bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
}

uint64_t DibRowBytes(int64_t width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    // Rounds the row's bits up to whole 32-bit words. Five pixels of 4 bits are 20 bits: (20 + 31)
    // / 32 = 1 word, so 4 bytes.
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

// Copies a header and fills in the image size and colour count that it leaves at zero. It looks at
// no pixels, and out is written only on success.
bool ReadDibHeaderCopy(const uint8_t* header, size_t bytes, DibInfoHeader* out)
{
    if (!header || bytes < 4)
        return false;
    const uint32_t stored = ReadU32(header);
    if ((stored != kDibInfoHeaderBytes && stored != kDibCoreHeaderBytes) || bytes < stored)
        return false;
    DibInfoHeader h =
        stored == kDibCoreHeaderBytes ? ReadCoreHeader(header) : ReadInfoHeader(header);
    if (h.sizeImage == 0) {
        // Negated in 64 bits, since the lowest 32-bit height has no positive counterpart in 32
        // bits. A top-down picture is thus measured by its number of rows.
        const int64_t rows = h.height < 0 ? -int64_t{h.height} : int64_t{h.height};
        const uint64_t image = DibRowBytes(h.width, h.bitCount) * static_cast<uint64_t>(rows);
        if (image > 0xffffffffu)
            return false;
        h.sizeImage = static_cast<uint32_t>(image);
    }
    // Depths above 8 bits keep 0, as they imply no table.
    if (h.clrUsed == 0)
        h.clrUsed = static_cast<uint32_t>(DibNumColors(h));
    *out = h;
    return true;
}

// Entries are in blue, green, red order like the file's colour table, so {0, 0, 128, 0} is dark
// red. MakeBlankPackedDib copies them as raw bytes and relies on this order.
const Rgbq kVgaColors[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

// Builds header, colour table and pixels in one block without a file header. Another depth, or a
// side outside 1 to kImage8MaxSide, gives an empty vector.
std::vector<uint8_t> MakeBlankPackedDib(int width, int height, int bitCount)
{
    std::vector<uint8_t> dib;
    if ((bitCount != 4 && bitCount != 8) || width <= 0 || height <= 0 || width > kImage8MaxSide ||
        height > kImage8MaxSide)
        return dib;
    const int colors = bitCount == 8 ? 256 : 16;
    const size_t image =
        static_cast<size_t>(DibRowBytes(width, bitCount)) * static_cast<size_t>(height);
    // An 8-bit picture of 100 x 50 takes 40 + 1024 + 5000 = 6064 bytes. The zero fill makes each
    // pixel index 0, which the table below sets to black.
    dib.assign(kDibInfoHeaderBytes + static_cast<size_t>(colors) * 4 + image, 0);
    DibInfoHeader h{};
    h.size = kDibInfoHeaderBytes;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = static_cast<uint16_t>(bitCount);
    h.sizeImage = static_cast<uint32_t>(image);
    h.clrUsed = static_cast<uint32_t>(colors);
    WriteInfoHeader(dib.data(), h);
    uint8_t* entry = dib.data() + kDibInfoHeaderBytes;
    // With 256 colours the sixteen repeat, so entry 17 equals entry 1.
    for (int i = 0; i < colors; ++i, entry += 4)
        std::memcpy(entry, &kVgaColors[i % 16], 4);
    return dib;
}

// Finds the entry with the smallest squared distance in red, green and blue. rgb holds red in bits
// 16-23 and blue in the low byte, the reverse of a Windows COLORREF. A tie keeps the lower index;
// a null or empty table gives 0.
int NearestTableIndex(const Rgbq* table, int count, uint32_t rgb)
{
    if (!table)
        return 0;
    const int red = static_cast<int>(rgb >> 16 & 0xFF);
    const int green = static_cast<int>(rgb >> 8 & 0xFF);
    const int blue = static_cast<int>(rgb & 0xFF);
    int best = 0;
    // Negative means no entry has been compared yet, so the first one is taken whatever its
    // distance.
    long bestDistance = -1;
    for (int i = 0; i < count && i < 256; ++i) {
        const long dr = table[i].red - red, dg = table[i].green - green, db = table[i].blue - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

// Packs one-byte indices into rows of 1, 4 or 8 bits, keeping the row order. The source rows must
// be RowBytes8(width) apart, not width. Arguments out of range give an empty vector.
std::vector<uint8_t> PackIndexRows(const uint8_t* rows, int width, int height, int bitCount)
{
    std::vector<uint8_t> out;
    if (!rows || (bitCount != 1 && bitCount != 4 && bitCount != 8) || width <= 0 || height <= 0 ||
        width > kImage8MaxSide || height > kImage8MaxSide)
        return out;
    const size_t packed = static_cast<size_t>(DibRowBytes(width, bitCount));
    const size_t stride = static_cast<size_t>(RowBytes8(width));
    // The zero fill is needed: pixels are ORed into their bytes, and the padding at each row's end
    // is not written again.
    out.assign(packed * static_cast<size_t>(height), 0);
    const int perByte = 8 / bitCount;
    // Indices too large for the depth lose their high bits: at 4 bits, 17 is stored as 1.
    const int mask = (1 << bitCount) - 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rows + static_cast<size_t>(y) * stride;
        uint8_t* to = out.data() + static_cast<size_t>(y) * packed;
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel takes the highest bits. At 4 bits x = 0 shifts by 4 and x = 1 by
            // 0; at 1 bit x = 3 shifts by 4.
            const int shift = (perByte - 1 - x % perByte) * bitCount;
            to[x / perByte] = static_cast<uint8_t>(to[x / perByte] | (from[x] & mask) << shift);
        }
    }
    return out;
}

// Copies the DIB unchanged behind a new file header and takes its pixels to follow the colour
// table directly. Compressed or short input gives an empty vector.
std::vector<uint8_t> WrapPackedDibAsBmp(const uint8_t* dib, size_t bytes)
{
    std::vector<uint8_t> file;
    DibInfoHeader h;
    if (!ReadDibHeaderCopy(dib, bytes, &h) || h.compression != 0)
        return file;
    DibInfoHeader stored = h;
    // Puts back the size the widening replaced, so a core header counts as 12 bytes with 3-byte
    // colours. An 8-bit one then has its pixels at 14 + 12 + 768 = 794.
    stored.size = ReadU32(dib);
    const uint64_t offset = kBmpFileHeaderBytes + uint64_t{stored.size} +
                            static_cast<uint64_t>(DibPaletteBytes(stored));
    const uint64_t total = offset + h.sizeImage;
    // The DIB must hold all that is copied below, and the file's length must fit its 32-bit field.
    // Bytes past the image are left out of the file.
    if (total - kBmpFileHeaderBytes > bytes || total > 0xffffffffu)
        return file;
    file.resize(static_cast<size_t>(total));
    uint8_t* p = file.data();
    WriteU16(p, kBmpFileType);
    WriteU32(p + 2, static_cast<uint32_t>(total));
    WriteU32(p + 6, 0);
    WriteU32(p + 10, static_cast<uint32_t>(offset));
    std::memcpy(p + kBmpFileHeaderBytes, dib, static_cast<size_t>(total - kBmpFileHeaderBytes));
    return file;
}

// False means only that a "BM" header is cut short. Bytes without "BM" return true with
// hasFileHeader false, so callers must look at both results.
bool ReadBitmapFileHeader(const uint8_t* data, size_t size, bool* hasFileHeader,
                          uint32_t* pixelOffset)
{
    *hasFileHeader = false;
    *pixelOffset = 0;
    // The length is tested first, so data is not touched when size is 0; ParseDib relies on this
    // for null data.
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return true;
    if (size < kBmpFileHeaderBytes)
        return false;
    *hasFileHeader = true;
    *pixelOffset = ReadU32(data + 10);
    return true;
}

// Each step proves the bytes present before the next one reads them, so the order of the checks
// matters. out is written only once all have passed, and its pixels pointer refers to data, which
// must outlive it.
DibResult ParseDib(const uint8_t* data, size_t size, DibRecord* out)
{
    if (!data)
        size = 0;
    // 1. The optional file header: without "BM" the bytes are a packed DIB.
    bool hasFileHeader = false;
    uint32_t fileOffset = 0;
    if (!ReadBitmapFileHeader(data, size, &hasFileHeader, &fileOffset))
        return kDibTruncatedHeader;
    // The subtractions from size below cannot wrap: at is nonzero only when a whole file header
    // was found.
    const size_t at = hasFileHeader ? kBmpFileHeaderBytes : 0;
    // 2. The info header: 40 bytes, or a 12-byte core header widened.
    if (size - at < 4)
        return kDibTruncatedHeader;
    const uint32_t storedHeaderBytes = ReadU32(data + at);
    if (storedHeaderBytes != kDibInfoHeaderBytes && storedHeaderBytes != kDibCoreHeaderBytes)
        return kDibBadHeaderSize;
    if (size - at < storedHeaderBytes)
        return kDibTruncatedHeader;
    const bool core = storedHeaderBytes == kDibCoreHeaderBytes;
    DibInfoHeader h = core ? ReadCoreHeader(data + at) : ReadInfoHeader(data + at);
    if (h.planes != 1 || !IsKnownDepth(h.bitCount))
        return kDibBadFormat;
    if (h.compression != 0)
        return kDibCompressed;
    // Top-down pictures (negative height) are refused with the rest: every
    // picture of the game and every file written here is bottom-up.
    if (h.width <= 0 || h.height <= 0 || h.width > kImage8MaxSide || h.height > kImage8MaxSide)
        return kDibBadDimensions;

    // 3. The colour table right after the stored header. Its size comes from
    // the header alone and is checked against the bytes: a picture is never
    // taken to have 256 colours when it stores fewer.
    const int colorCount = core ? ColorsOfDepth(h.bitCount) : DibNumColors(h);
    // Tested before the table is measured and copied, as the loop below writes one entry of
    // r.colors per colour.
    if (h.clrUsed > 256 || colorCount > 256)
        return kDibTooManyColors;
    const size_t entryBytes = core ? 3 : 4;
    const size_t tableAt = at + storedHeaderBytes;
    const size_t tableBytes = static_cast<size_t>(colorCount) * entryBytes;
    if (size - tableAt < tableBytes)
        return kDibTruncatedColors;

    // 4. The pixels: at the file header's offset when there is one, else
    // right after the table.
    size_t pixelOffset = tableAt + tableBytes;
    if (hasFileHeader) {
        // A gap between table and pixels is allowed. An offset equal to size passes here but fails
        // the length check below, as a picture has at least one row.
        if (fileOffset < tableAt || fileOffset > size)
            return kDibBadPixelOffset;
        pixelOffset = fileOffset;
    }
    // Computed from the sides and depth; the header's own sizeImage is ignored and replaced below.
    const uint64_t imageBytes = DibRowBytes(h.width, h.bitCount) * static_cast<uint64_t>(h.height);
    if (imageBytes > size - pixelOffset)
        return kDibTruncatedPixels;

    DibRecord& r = *out;
    h.sizeImage = static_cast<uint32_t>(imageBytes);
    h.clrUsed = static_cast<uint32_t>(colorCount);
    r.header = h;
    r.storedHeaderBytes = storedHeaderBytes;
    r.hasFileHeader = hasFileHeader;
    r.colorCount = colorCount;
    // Cleared first, so that entries past colorCount are black and not left over from an earlier
    // use of the record.
    std::memset(r.colors, 0, sizeof r.colors);
    const uint8_t* entry = data + tableAt;
    for (int i = 0; i < colorCount; ++i, entry += entryBytes)
        r.colors[i] = Rgbq{entry[0], entry[1], entry[2], core ? uint8_t{0} : entry[3]};
    r.pixelOffset = pixelOffset;
    r.imageBytes = static_cast<size_t>(imageBytes);
    r.pixels = data + pixelOffset;
    return kDibOk;
}

// Unpacks 1, 4 or 8 bits a pixel into one byte each and takes over the record's colours. The image
// is built aside and moved into out at the end, so a refused record leaves out as it was.
DibResult DecodeDibImage8(const DibRecord& record, Image8* out)
{
    const int bits = record.header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8)
        return kDibUnsupportedDepth;
    if (!RecordIsDecodable(record))
        return kDibTruncatedPixels;
    const int width = record.header.width;
    const int height = record.header.height;
    Image8 image(width, height, record.colors);
    // The two row lengths differ below 8 bits: ten 1-bit pixels take 4 stored bytes but ten bytes
    // unpacked. Source and target therefore advance separately.
    const size_t stored = static_cast<size_t>(DibRowBytes(width, bits));
    const size_t rowBytes = static_cast<size_t>(image.RowBytes());
    // Both are bottom-up: memory row i of the file is memory row i here.
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = record.pixels + static_cast<size_t>(row) * stored;
        uint8_t* d = image.Bits() + static_cast<size_t>(row) * rowBytes;
        if (bits == 8) {
            std::memcpy(d, s, static_cast<size_t>(width));
        } else if (bits == 4) {
            // The left pixel is the high half of the byte: 0x3A gives 3, then 10.
            for (int x = 0; x < width; ++x)
                d[x] = static_cast<uint8_t>(x & 1 ? s[x >> 1] & 0x0f : s[x >> 1] >> 4);
        } else {
            // Bit 7 is the leftmost pixel: a byte of 0x80 gives 1 followed by seven zeros.
            for (int x = 0; x < width; ++x)
                d[x] = static_cast<uint8_t>(s[x >> 3] >> (7 - (x & 7)) & 1);
        }
    }
    *out = std::move(image);
    return kDibOk;
}

DibResult ReadBmpImage8(const uint8_t* data, size_t size, Image8* out)
{
    DibRecord record;
    const DibResult parsed = ParseDib(data, size, &record);
    if (parsed != kDibOk)
        return parsed;
    return DecodeDibImage8(record, out);
}

// Keeps the pixels in their stored depth and padding, for callers that want the rows undecoded. On
// failure neither info nor rows is changed.
DibResult ReadBmpStoredRows(const uint8_t* data, size_t size, DibRecord* info,
                            std::vector<uint8_t>* rows)
{
    DibRecord record;
    const DibResult parsed = ParseDib(data, size, &record);
    if (parsed != kDibOk)
        return parsed;
    rows->assign(record.pixels, record.pixels + record.imageBytes);
    // The record now points into rows and no longer into data, so it stays good until that vector
    // is changed or destroyed. Its offset is counted from the start of rows, hence 0.
    record.pixels = rows->data();
    record.pixelOffset = 0;
    *info = record;
    return kDibOk;
}

// Returns 0 for sides out of range, which WriteBmp8 takes as its sign to refuse.
size_t Bmp8FileBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kImage8MaxSide || height > kImage8MaxSide)
        return 0;
    return kBmp8PixelOffset + static_cast<size_t>(RowBytes8(width)) * static_cast<size_t>(height);
}

// Describes a bottom-up 8-bit picture with a full table. The sides are not checked here; WriteBmp8
// calls it only after Bmp8FileBytes has accepted them.
DibInfoHeader NormalizeDibHeader(int width, int height)
{
    DibInfoHeader h{};
    h.size = kDibInfoHeaderBytes;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = 8;
    h.sizeImage =
        static_cast<uint32_t>(static_cast<size_t>(RowBytes8(width)) * static_cast<size_t>(height));
    h.clrUsed = 256;
    return h;
}

std::vector<uint8_t> WriteBmp8(const PixelView& view, const Rgbq* table)
{
    std::vector<uint8_t> file;
    // A height below the limit becomes 0 without asking AbsHeight, and Bmp8FileBytes then refuses
    // it. Other negative heights are written as their absolute value.
    const int height = view.height < -kImage8MaxSide ? 0 : view.AbsHeight();
    const size_t fileBytes = Bmp8FileBytes(view.width, height);
    if (!view.bits || fileBytes == 0)
        return file;
    const size_t rowBytes = static_cast<size_t>(RowBytes8(view.width));
    // The zero fill supplies the reserved fields, the fourth byte of each colour and the row
    // padding. Without a table it also leaves all 256 colours black.
    file.assign(fileBytes, 0);
    uint8_t* p = file.data();
    WriteU16(p, kBmpFileType);
    WriteU32(p + 2, static_cast<uint32_t>(fileBytes));
    WriteU32(p + 10, kBmp8PixelOffset);
    WriteInfoHeader(p + kBmpFileHeaderBytes, NormalizeDibHeader(view.width, height));
    uint8_t* entry = p + kBmpFileHeaderBytes + kDibInfoHeaderBytes;
    for (int i = 0; table && i < 256; ++i, entry += 4) {
        entry[0] = table[i].blue;
        entry[1] = table[i].green;
        entry[2] = table[i].red;
    }
    // Memory row i of the file is picture row height - 1 - i.
    uint8_t* rows = p + kBmp8PixelOffset;
    // Going through PixelAddress by picture row makes the file bottom-up whatever order the view
    // keeps in memory. Only width bytes are copied, so padding in the source does not reach the
    // file.
    for (int i = 0; i < height; ++i)
        std::memcpy(rows + static_cast<size_t>(i) * rowBytes, view.PixelAddress(0, height - 1 - i),
                    static_cast<size_t>(view.width));
    return file;
}

std::vector<uint8_t> WriteBmpImage8(const Image8& image)
{
    // The cast is needed because PixelView takes a writable pointer; WriteBmp8 only reads through
    // it.
    const PixelView view{const_cast<uint8_t*>(image.Bits()), image.Width(), image.Height()};
    return WriteBmp8(view, image.Colors());
}

// Fills a palette of 256 entries, which out must have room for, and returns how many count; 0
// means no palette. The first entry, and entry 255 of a full table, refer to system palette slots
// instead of the picture's colours.
int DibCreatePalette(const DibInfoHeader& header, const Rgbq* table, DibPaletteEntry* out)
{
    std::memset(out, 0, 256 * sizeof *out);
    // Records from ParseDib pass this test even when they came from a core header, since their
    // size is widened to 40.
    if (header.size != kDibInfoHeaderBytes)
        return 0;
    const int n = DibNumColors(header);
    if (n > 256)
        return 0;
    if (n > 0) {
        out[0] = DibPaletteEntry{0, 0, 0, kPcExplicit};
        // Entries 1 to n - 2 keep the picture's colours; PC_NOCOLLAPSE stops Windows from matching
        // them to colours already in the system palette.
        for (int i = 1; table && i <= n - 2; ++i)
            out[i] = DibPaletteEntry{table[i].red, table[i].green, table[i].blue, kPcNoCollapse};
        // With PC_EXPLICIT the low word is a system palette index, so this means slot 255 and not
        // red.
        if (n == 256)
            out[255] = DibPaletteEntry{255, 0, 0, kPcExplicit};
        return n;
    }
    if (header.bitCount == 24) {
        FillRamp(out);
        return 256;
    }
    return 0;
}

int DibCreatePalette(const DibRecord& record, DibPaletteEntry* out)
{
    return DibCreatePalette(record.header, record.colors, out);
}

// Unlike DibCreatePalette it copies every colour, first and last included, without flags, and
// counts by the record's colorCount instead of the header.
int DibCreatePlainPalette(const DibRecord& record, DibPaletteEntry* out)
{
    std::memset(out, 0, 256 * sizeof *out);
    const int n = record.colorCount;
    if (n > 0 && n <= 256) {
        for (int i = 0; i < n; ++i)
            out[i] = DibPaletteEntry{record.colors[i].red, record.colors[i].green,
                                     record.colors[i].blue, 0};
        return n;
    }
    if (n == 0 && record.header.bitCount == 24) {
        FillRamp(out);
        return 256;
    }
    return 0;
}

// Loads the whole file, or returns false and leaves out untouched. Files larger than
// kMaxLoadFileBytes are refused before memory is taken for them.
bool LoadFileBytes(const char* path, std::vector<uint8_t>* out)
{
    LibFile file;
    if (!path || !file.OpenLibFile(path, kLibFileRead | kLibFileShareRead, nullptr))
        return false;
    // Seeking to the end yields the length; the seek back to the start is needed so that the read
    // begins at byte 0.
    const uint32_t end = file.SeekLibFile(0, kLibFileEnd);
    if (end == kLibFileSeekFailed || end > kMaxLoadFileBytes ||
        file.SeekLibFile(0, kLibFileBegin) != 0)
        return false;
    std::vector<uint8_t> bytes(end);
    // In pieces of at most 32768 bytes; one that comes short fails the read.
    if (ReadFileChunked(&file, bytes.data(), bytes.size()) != bytes.size())
        return false;
    *out = std::move(bytes);
    return true;
}

bool SaveFileBytes(const char* path, const std::vector<uint8_t>& bytes)
{
    LibFile file;
    if (!path ||
        !file.OpenLibFile(path, kLibFileWrite | kLibFileShareNone | kLibFileCreate, nullptr))
        return false;
    if (WriteFileChunked(&file, bytes.data(), bytes.size()) != bytes.size())
        return false;
    // The result of closing counts too, so an error reported only at that point still makes the
    // save fail.
    return file.CloseLibFile() != 0;
}

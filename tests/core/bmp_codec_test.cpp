// BMP files and packed DIBs: the header rules (file header optional, core
// headers widened, implied sizes and colour counts), 8-, 4- and 1-bit
// decoding, the 8-bit writer's exact layout and sizes, round trips, the
// header palettes, and hostile files refused with a clear code.
#include "display/bmp_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, low byte first. The wide parameter lets callers pass int fields
// such as the width or the depth directly; higher bits are dropped.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Appends v low byte first. A negative int becomes its two's complement pattern, so -7 is stored
// as F9 FF FF FF.
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads four bytes, low byte first, from any offset, so fields at odd alignments such as 2 or 10
// work. There is no bounds check: at + 3 must lie inside b.
uint32_t Get32(const Bytes& b, size_t at)
{
    // The top byte is made unsigned before its shift, because a uint8_t promotes to int and a
    // value of 0x80 or more would not fit there after 24 places.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Overwrites four bytes in place and never grows the vector, so b must already reach at + 3. Tests
// use it to spoil one field of a well-formed file.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A picture file assembled field by field, independently of the writer.
struct BmpSpec {
    // The default picture is 5 x 3 at 8 bits: each row takes 8 stored bytes, 3 of them padding, so
    // padding is exercised without asking for it.
    int width = 5;
    int height = 3;
    int bits = 8;
    // MakeBmp writes exactly this many entries, whatever bits and clrUsed say. A test that changes
    // bits must change this too, or the reader will look for the pixels in the wrong place.
    int colors = 256; // entries stored
    // 0 leaves the count to be implied by the depth. A core header has no such field, so the value
    // has no effect when core is set.
    uint32_t clrUsed = 0;
    bool core = false;
    bool fileHeader = true;
    // Without a file header no pixel offset is stored, so a reader could not know about these
    // bytes; keep it 0 for packed forms.
    int gap = 0; // bytes between the table and the pixels (file header only)
};

// Colour i of the test tables; pixel (x, memory row r) of the test pictures.
Rgbq TableColor(int i)
{
    // The order is blue, green, red, reserved. Red wraps at 256: entry 7 is blue 7, green 248, red
    // 21, while entry 100 has red 300 - 256 = 44. The three channels differ in most entries, so a
    // swapped pair shows up.
    return Rgbq{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3),
                0};
}

// rowIndex counts rows in stored order. Row 0 starts 1, 8, 15 and row 1 starts at 32, so reading
// one byte or one row off gives different values.
uint8_t StoredByte(int rowIndex, int byteIndex)
{
    return static_cast<uint8_t>(rowIndex * 31 + byteIndex * 7 + 1);
}

// Builds the bytes in file order: optional file header, info or core header, table, gap, rows.
// Sizes are worked out here and not taken from the codec's helpers, so an error in those cannot
// hide itself in the tests.
Bytes MakeBmp(const BmpSpec& s)
{
    const size_t headerBytes = s.core ? 12 : 40;
    const size_t entryBytes = s.core ? 3 : 4;
    // Rounds a row up to whole 32-bit units. 9 pixels at 4 bits are 36 bits, (36 + 31) / 32 = 2
    // units, hence 8 bytes.
    const size_t rowBytes = (static_cast<size_t>(s.width) * s.bits + 31) / 32 * 4;
    Bytes b;
    if (s.fileHeader) {
        // The offset counts from the start of the file. The default picture gives 14 + 40 + 256 *
        // 4 = 1078.
        const size_t offset = 14 + headerBytes + s.colors * entryBytes + s.gap;
        b.push_back('B');
        b.push_back('M');
        Put32(b, static_cast<uint32_t>(offset + rowBytes * s.height));
        Put32(b, 0);
        Put32(b, static_cast<uint32_t>(offset));
    }
    // The core form has 16-bit sides and ends after the depth: 4 + 4 * 2 = 12 bytes, with no
    // compression, image size or colour count.
    if (s.core) {
        Put32(b, 12);
        Put16(b, s.width);
        Put16(b, s.height);
        Put16(b, 1);
        Put16(b, s.bits);
    } else {
        Put32(b, 40);
        Put32(b, s.width);
        Put32(b, s.height);
        Put16(b, 1);
        Put16(b, s.bits);
        Put32(b, 0);
        Put32(b, 0); // image size left to the reader
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, s.clrUsed);
        Put32(b, 0);
    }
    for (int i = 0; i < s.colors; ++i) {
        const Rgbq c = TableColor(i);
        // Core tables store three bytes an entry; the info form adds a reserved fourth, written as
        // 0 below.
        b.insert(b.end(), {c.blue, c.green, c.red});
        if (!s.core)
            b.push_back(0);
    }
    // A reader that ignored the pixel offset would take 0xCC as its first pixel byte, where
    // StoredByte(0, 0) is 1.
    b.insert(b.end(), s.gap, 0xCC);
    // Row 0 goes first and is the picture's bottom row. Padding bytes get the pattern as well, so
    // a decoder that counted them as pixels would be noticed.
    for (int row = 0; row < s.height; ++row)
        for (size_t i = 0; i < rowBytes; ++i)
            b.push_back(StoredByte(row, static_cast<int>(i)));
    return b;
}

// The picture as rows of values, top row first.
std::vector<std::vector<int>> Picture(const Image8& image)
{
    // Only real pixels are gathered, read through Pixel(x, y). Two images therefore compare equal
    // when just their padding bytes differ.
    std::vector<std::vector<int>> rows(image.Height(), std::vector<int>(image.Width()));
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            rows[y][x] = image.Pixel(x, y);
    return rows;
}

// Packs each of the 256 entries as blue, green, red, reserved from the low byte up. Entries past a
// short table and the reserved bytes take part in comparisons too.
std::vector<uint32_t> Colors(const Image8& image)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < 256; ++i) {
        const Rgbq& c = image.Colors()[i];
        out.push_back(
            static_cast<uint32_t>(c.blue | c.green << 8 | c.red << 16 | c.reserved << 24));
    }
    return out;
}

// Expects success and hands the image back. EXPECT is needed because ASSERT macros return without
// a value; after a failure the caller still runs on, with whatever the image holds.
Image8 Decode(const Bytes& bytes)
{
    Image8 image;
    const DibResult result = ReadBmpImage8(bytes.data(), bytes.size(), &image);
    EXPECT_EQ(result, kDibOk) << DibResultText(result);
    return image;
}

// Fills the pixels with x * 3 + y * 5 modulo 256, with y counted from the top. Neighbours differ
// in both directions, so a flipped or shifted picture does not match.
Image8 PatternImage(int width, int height)
{
    Rgbq table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = TableColor(i);
    Image8 image(width, height, table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *image.PixelAddress(x, y) = static_cast<uint8_t>(x * 3 + y * 5);
    return image;
}

TEST(BmpCodecTest, HeaderHelpersCountTheImpliedColours)
{
    // Each row reads size, bits, clrUsed, then the expected count and table bytes. {12, 4, 99}
    // expects 16 colours in 48 bytes: a core header's clrUsed is ignored and its entries take 3
    // bytes. At 24 bits a table exists only when clrUsed asks for one.
    const struct {
        uint32_t size;
        int bits;
        uint32_t clrUsed;
        int colors, paletteBytes;
    } cases[] = {
        {40, 8, 0, 256, 1024}, {40, 8, 20, 20, 80},  {40, 4, 0, 16, 64}, {40, 1, 0, 2, 8},
        {40, 24, 0, 0, 0},     {40, 24, 16, 16, 64}, {40, 32, 0, 0, 0},  {12, 8, 0, 256, 768},
        {12, 4, 99, 16, 48},   {12, 1, 0, 2, 6},     {12, 24, 0, 0, 0},
    };
    for (const auto& c : cases) {
        DibInfoHeader h{};
        h.size = c.size;
        h.bitCount = static_cast<uint16_t>(c.bits);
        h.clrUsed = c.clrUsed;
        EXPECT_EQ(DibNumColors(h), c.colors) << c.size << "/" << c.bits << "/" << c.clrUsed;
        EXPECT_EQ(DibPaletteBytes(h), c.paletteBytes) << c.size << "/" << c.bits;
    }
    // Rows round up to 4 bytes: 30 bytes become 32, 36 bits become 8 bytes, 33 bits become 8, and
    // 9 bytes become 12.
    EXPECT_EQ(DibRowBytes(30, 8), 32u);
    EXPECT_EQ(DibRowBytes(9, 4), 8u);
    EXPECT_EQ(DibRowBytes(33, 1), 8u);
    EXPECT_EQ(DibRowBytes(3, 24), 12u);
    EXPECT_EQ(DibRowBytes(0, 8), 0u);
}

// A 40-byte info header of an 8-bit picture, field by field.
Bytes InfoHeader(uint32_t size, uint32_t width, uint32_t height, uint32_t sizeImage,
                 uint32_t clrUsed)
{
    Bytes info;
    for (uint32_t v : {size, width, height})
        Put32(info, v);
    Put16(info, 1);
    Put16(info, 8);
    // In order: compression, image size, the two resolutions, colours used, colours important.
    // With the 16 bytes before them they make up 40, whatever the size field claims.
    for (uint32_t v : {0u, sizeImage, 0u, 0u, clrUsed, 0u})
        Put32(info, v);
    return info;
}

TEST(BmpCodecTest, HeaderCopyFillsImageSizeAndColours)
{
    // A 40-byte header: zero fields filled, stored ones kept.
    const Bytes info = InfoHeader(40, 30, 7, 0, 0);
    DibInfoHeader h;
    ASSERT_TRUE(ReadDibHeaderCopy(info.data(), info.size(), &h));
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 30);
    // 30 pixels pad to 32 bytes, times 7 rows gives 224.
    EXPECT_EQ(h.sizeImage, 32u * 7u);
    EXPECT_EQ(h.clrUsed, 256u);
    // The stored 1234 disagrees with the 224 that the sides imply, which proves that a nonzero
    // field is kept and not recomputed.
    const Bytes stored = InfoHeader(40, 30, static_cast<uint32_t>(-7), 1234, 20);
    ASSERT_TRUE(ReadDibHeaderCopy(stored.data(), stored.size(), &h));
    EXPECT_EQ(h.sizeImage, 1234u);
    EXPECT_EQ(h.clrUsed, 20u);
    // A top-down picture counts its rows alike.
    const Bytes topDown = InfoHeader(40, 30, static_cast<uint32_t>(-7), 0, 20);
    // The header copy accepts a negative height and uses its magnitude for the size. ParseDib is
    // stricter and refuses such a picture with kDibBadDimensions.
    ASSERT_TRUE(ReadDibHeaderCopy(topDown.data(), topDown.size(), &h));
    EXPECT_EQ(h.sizeImage, 32u * 7u);

    // A core header widened: 9 x 3 at 4 bits.
    Bytes core;
    Put32(core, 12);
    for (uint32_t v : {9u, 3u, 1u, 4u})
        Put16(core, v);
    // The 12 stored bytes come out as a 40-byte header with the implied fields filled: 36 bits a
    // row make 8 bytes, and 4 bits a pixel mean 16 colours.
    ASSERT_TRUE(ReadDibHeaderCopy(core.data(), core.size(), &h));
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 9);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.bitCount, 4);
    EXPECT_EQ(h.sizeImage, 8u * 3u);
    EXPECT_EQ(h.clrUsed, 16u);

    // Refused: short, unknown size, null, an image past 32 bits.
    const DibInfoHeader before = h;
    EXPECT_FALSE(ReadDibHeaderCopy(core.data(), 11, &h));
    EXPECT_FALSE(ReadDibHeaderCopy(info.data(), 39, &h));
    EXPECT_FALSE(ReadDibHeaderCopy(nullptr, 40, &h));
    const Bytes odd = InfoHeader(64, 30, 7, 0, 0);
    EXPECT_FALSE(ReadDibHeaderCopy(odd.data(), odd.size(), &h));
    // Two sides of 0x7fffffff need about 2^62 bytes, which the 32-bit image size cannot hold, so
    // the call must refuse and not store a wrapped number.
    const Bytes huge = InfoHeader(40, 0x7fffffff, 0x7fffffff, 0, 0);
    EXPECT_FALSE(ReadDibHeaderCopy(huge.data(), huge.size(), &h));
    EXPECT_EQ(h.width, before.width);
}

TEST(BmpCodecTest, BlankPackedDibsCarryTheVgaColours)
{
    for (int bits : {4, 8}) {
        const Bytes dib = MakeBlankPackedDib(13, 5, bits);
        const int colors = bits == 8 ? 256 : 16;
        const size_t rowBytes = DibRowBytes(13, bits);
        // At 8 bits this is 40 + 1024 + 16 * 5 = 1144 bytes; at 4 bits 13 pixels take 8 bytes, so
        // 40 + 64 + 40 = 144.
        ASSERT_EQ(dib.size(), 40 + 4u * colors + rowBytes * 5) << bits;
        DibRecord record;
        ASSERT_EQ(ParseDib(dib.data(), dib.size(), &record), kDibOk) << bits;
        EXPECT_EQ(record.header.sizeImage, rowBytes * 5);
        EXPECT_EQ(record.colorCount, colors);
        EXPECT_EQ(Get32(dib, 32), static_cast<uint32_t>(colors)); // colours-used stored
        // The 8-bit table repeats the 16 colours sixteen times. memcmp compares whole entries,
        // reserved byte included.
        for (int i = 0; i < colors; ++i)
            EXPECT_EQ(std::memcmp(&record.colors[i], &kVgaColors[i % 16], 4), 0) << i;
        for (size_t i = 0; i < record.imageBytes; ++i)
            ASSERT_EQ(record.pixels[i], 0);
    }
    // Two fixed values pin the channel order: were blue and red swapped in the table, the checks
    // on entry 9 would fail.
    EXPECT_EQ(kVgaColors[9].red, 255);
    EXPECT_EQ(kVgaColors[9].blue, 0);
    EXPECT_EQ(kVgaColors[4].blue, 128);
    // An empty vector is the refusal, given for depths other than 4 and 8 here, for a zero side
    // and for a side one past the limit.
    EXPECT_TRUE(MakeBlankPackedDib(13, 5, 1).empty());
    EXPECT_TRUE(MakeBlankPackedDib(13, 5, 24).empty());
    EXPECT_TRUE(MakeBlankPackedDib(0, 5, 8).empty());
    EXPECT_TRUE(MakeBlankPackedDib(13, kImage8MaxSide + 1, 8).empty());
}

TEST(BmpCodecTest, NearestTableIndexTakesTheFirstOfEqualColours)
{
    // Table entries are blue first, while the colour argument has red in its top byte: {0, 0, 250,
    // 0} is the near match for 0xFF0000.
    Rgbq table[4] = {{0, 0, 0, 0}, {0, 0, 250, 0}, {10, 200, 10, 0}, {0, 0, 250, 0}};
    EXPECT_EQ(NearestTableIndex(table, 4, 0xFF0000), 1); // red: entry 1 before its twin 3
    EXPECT_EQ(NearestTableIndex(table, 4, 0x10C010), 2);
    EXPECT_EQ(NearestTableIndex(table, 4, 0x000000), 0);
    EXPECT_EQ(NearestTableIndex(table, 1, 0xFF0000), 0); // only the first entry counts
    // An empty or null table also answers 0, so the result alone does not tell a match from no
    // table.
    EXPECT_EQ(NearestTableIndex(table, 0, 0xFF0000), 0);
    EXPECT_EQ(NearestTableIndex(nullptr, 4, 0xFF0000), 0);
}

TEST(BmpCodecTest, IndexRowsPackHighBitsFirst)
{
    // Two rows of 10 indexes (row bytes 12).
    Bytes rows(24, 0);
    // Row 0 counts 0 to 9 and row 1 alternates 0 and 1. Bytes 10 and 11 of each row stay 0 as
    // padding.
    for (int x = 0; x < 10; ++x) {
        rows[x] = static_cast<uint8_t>(x);
        rows[12 + x] = static_cast<uint8_t>(x % 2);
    }
    const Bytes eight = PackIndexRows(rows.data(), 10, 2, 8);
    ASSERT_EQ(eight.size(), 24u);
    EXPECT_EQ(eight[9], 9);
    EXPECT_EQ(eight[10], 0);
    const Bytes four = PackIndexRows(rows.data(), 10, 2, 4);
    ASSERT_EQ(four.size(), 16u); // 5 bytes a row, padded to 8
    // The left pixel takes the high nibble: indexes 0 and 1 pack to 0x01, and 8 and 9 pack to
    // 0x89.
    EXPECT_EQ(four[0], 0x01);
    EXPECT_EQ(four[4], 0x89);
    EXPECT_EQ(four[5], 0);
    EXPECT_EQ(four[8], 0x01);
    // At 1 bit just the lowest bit of each index survives, so 0 to 9 packs like the alternating
    // row. 10 bits need 2 bytes, padded to 4, and the second row starts at byte 4.
    const Bytes one = PackIndexRows(rows.data(), 10, 2, 1);
    ASSERT_EQ(one.size(), 8u);
    EXPECT_EQ(one[0], 0x55); // 0 1 0 1 0 1 0 1 (even indexes end in 0)
    EXPECT_EQ(one[1], 0x40); // 8 9: 0 1, then padding
    EXPECT_EQ(one[4], 0x55);
    EXPECT_TRUE(PackIndexRows(rows.data(), 10, 2, 24).empty());
    EXPECT_TRUE(PackIndexRows(rows.data(), 0, 2, 8).empty());
    EXPECT_TRUE(PackIndexRows(nullptr, 10, 2, 8).empty());
}

TEST(BmpCodecTest, PackedDibsWrapIntoFilesThatReadBack)
{
    for (int bits : {4, 8}) {
        Bytes dib = MakeBlankPackedDib(7, 3, bits);
        // Set on the very last byte, which also exercises the end of the copy: a wrap that lost
        // one trailing byte would miss it.
        dib.back() = 0x11; // a pixel byte, to see the rows carried over
        const Bytes file = WrapPackedDibAsBmp(dib.data(), dib.size());
        ASSERT_EQ(file.size(), 14 + dib.size()) << bits;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Get32(file, 2), file.size());
        // The stored offset must skip the new 14-byte file header as well as the 40-byte header
        // and the table: 1078 at 8 bits, 118 at 4 bits.
        EXPECT_EQ(Get32(file, 10), 14u + 40u + (bits == 8 ? 1024u : 64u));
        DibRecord a, b;
        ASSERT_EQ(ParseDib(file.data(), file.size(), &a), kDibOk);
        ASSERT_EQ(ParseDib(dib.data(), dib.size(), &b), kDibOk);
        EXPECT_EQ(std::memcmp(a.pixels, b.pixels, a.imageBytes), 0);
        EXPECT_EQ(a.pixels[a.imageBytes - 1], 0x11);
    }
    Bytes dib = MakeBlankPackedDib(7, 3, 8);
    EXPECT_TRUE(WrapPackedDibAsBmp(dib.data(), dib.size() - 1).empty()); // pixels cut short
    // Offset 16 is the compression field of a packed DIB, 14 less than in a file. The buffer has
    // its full length again here, so this field is the sole reason for the refusal.
    Set32(dib, 16, 1);                                                   // compressed
    EXPECT_TRUE(WrapPackedDibAsBmp(dib.data(), dib.size()).empty());
    EXPECT_TRUE(WrapPackedDibAsBmp(nullptr, 100).empty());
}

TEST(BmpCodecTest, WholeMapImageFilesHaveTheirExactSizesAndHeader)
{
    // 1552 is a multiple of 4, so rows need no padding: 14 + 40 + 1024 + 1552 * 1160 = 1801398. A
    // width of 30 does pad, giving 32 * 2 = 64 pixel bytes.
    EXPECT_EQ(Bmp8FileBytes(1552, 1160), 1801398u);
    EXPECT_EQ(Bmp8FileBytes(776, 580), 451158u);
    EXPECT_EQ(Bmp8FileBytes(30, 2), 1078u + 64);
    EXPECT_EQ(Bmp8FileBytes(0, 5), 0u);
    for (auto [w, h] : {std::pair{1552, 1160}, {776, 580}}) {
        const Bytes file = WriteBmpImage8(PatternImage(w, h));
        ASSERT_EQ(file.size(), Bmp8FileBytes(w, h));
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        // These are consecutive 32-bit words from byte 2, just after "BM". Planes and depth are
        // two 16-bit fields read as one word, hence 1 | 8 << 16. The image size is plainly w * h
        // because both widths are multiples of 4.
        const uint32_t expected[] = {static_cast<uint32_t>(file.size()),
                                     0,
                                     1078, // file size, reserved, pixel offset
                                     40,
                                     static_cast<uint32_t>(w),
                                     static_cast<uint32_t>(h),
                                     1 | 8 << 16,
                                     0,
                                     static_cast<uint32_t>(w * h),
                                     0,
                                     0,
                                     256,
                                     0};
        for (size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(Get32(file, 2 + 4 * i), expected[i]) << "field " << i;
        // Entry 7 of the table, reserved byte 0.
        EXPECT_EQ(Get32(file, 54 + 4 * 7), 7u | 248u << 8 | 21u << 16);
        // The first stored row is the picture's lowest.
        EXPECT_EQ(file[1078 + 1], static_cast<uint8_t>(1 * 3 + (h - 1) * 5));
    }
}

TEST(BmpCodecTest, WrittenPicturesReadBackTheSame)
{
    // The widths cover padding of 3, 1, 2, 1 and 0 bytes a row.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {30, 7}, {31, 4}, {64, 3}}) {
        Image8 image = PatternImage(w, h);
        // Dirty reserved and padding bytes are planted on purpose: the writer must put out zeros
        // and not copy memory as it stands.
        image.Colors()[200].reserved = 9; // written as 0
        for (int row = 0; row < h; ++row) // padding bytes, written as 0
            for (int x = w; x < image.RowBytes(); ++x)
                image.Bits()[row * image.RowBytes() + x] = 0x5A;
        const Bytes file = WriteBmpImage8(image);
        const Image8 back = Decode(file);
        EXPECT_EQ(Picture(back), Picture(image)) << w << "x" << h;
        // Colors() includes the reserved byte, so the planted 9 has to go before the tables can
        // match.
        image.Colors()[200].reserved = 0;
        EXPECT_EQ(Colors(back), Colors(image));
        for (int row = 0; row < h; ++row)
            for (int x = w; x < image.RowBytes(); ++x)
                EXPECT_EQ(file[1078 + row * image.RowBytes() + x], 0);
    }
    EXPECT_TRUE(WriteBmpImage8(Image8()).empty());
}

TEST(BmpCodecTest, TopDownPixelsAreWrittenBottomUp)
{
    const Image8 image = PatternImage(6, 4);
    std::vector<uint8_t> topDown(8 * 4);
    // The negative height marks memory whose first row is the top one. Filling through
    // PixelAddress puts each value at the same (x, y) as in the bottom-up image.
    const PixelView view{topDown.data(), 6, -4};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            *view.PixelAddress(x, y) = image.Pixel(x, y);
    // The whole files are compared, so row order, padding and headers must agree byte for byte.
    EXPECT_EQ(WriteBmp8(view, image.Colors()), WriteBmpImage8(image));
    EXPECT_TRUE(WriteBmp8(PixelView{nullptr, 6, 4}, image.Colors()).empty());
}

TEST(BmpCodecTest, FileHeaderAndCoreHeaderAreOptionalForms)
{
    // The same 8-bit and 4-bit pictures in each stored form.
    for (int bits : {8, 4, 1}) {
        BmpSpec plain;
        plain.width = 9;
        plain.height = 4;
        plain.bits = bits;
        // The table must be full for the depth (256, 16 or 2 entries), since clrUsed stays 0 and
        // the reader implies the count.
        plain.colors = 1 << bits;
        const Image8 reference = Decode(MakeBmp(plain));
        // Stops here if the reference is empty, as comparing further empty pictures with it would
        // prove nothing.
        ASSERT_FALSE(reference.Empty());

        BmpSpec packed = plain;
        packed.fileHeader = false;
        BmpSpec core = plain;
        core.core = true;
        BmpSpec corePacked = core;
        corePacked.fileHeader = false;
        BmpSpec gap = plain;
        gap.gap = 10; // the pixel offset is honoured
        for (const BmpSpec& form : {packed, core, corePacked, gap}) {
            const Bytes bytes = MakeBmp(form);
            const Image8 image = Decode(bytes);
            EXPECT_EQ(Picture(image), Picture(reference)) << bits << " " << form.core;
            EXPECT_EQ(Colors(image), Colors(reference)) << bits << " " << form.core;
            DibRecord r;
            ASSERT_EQ(ParseDib(bytes.data(), bytes.size(), &r), kDibOk);
            // The record's header is the widened one, so its size is 40 even for a core file;
            // storedHeaderBytes keeps the 12 actually stored.
            EXPECT_EQ(r.header.size, 40u);
            EXPECT_EQ(r.storedHeaderBytes, form.core ? 12u : 40u);
            EXPECT_EQ(r.hasFileHeader, form.fileHeader);
            EXPECT_EQ(r.header.clrUsed, static_cast<uint32_t>(1 << bits));
            EXPECT_EQ(r.header.sizeImage, DibRowBytes(9, bits) * 4);
            // The offset counts from the start of the given bytes, file header and gap included.
            // The pixels end the buffer, so size less imageBytes gives it for every form.
            EXPECT_EQ(r.pixelOffset, bytes.size() - r.imageBytes);
        }
    }
}

TEST(BmpCodecTest, FourBitSheetsKeepTheirNibblesOrDecodeToIndexes)
{
    BmpSpec s;
    s.width = 9;
    s.height = 2;
    s.bits = 4;
    s.colors = 16;
    const Bytes bytes = MakeBmp(s);
    DibRecord info;
    Bytes rows;
    ASSERT_EQ(ReadBmpStoredRows(bytes.data(), bytes.size(), &info, &rows), kDibOk);
    ASSERT_EQ(rows.size(), 2u * 8);
    // The record's pixels point into the rows vector and not into the input, so rows must outlive
    // info and must not be resized while info is in use.
    EXPECT_EQ(info.pixels, rows.data());
    EXPECT_EQ(info.header.bitCount, 4);
    EXPECT_EQ(info.colorCount, 16);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rows[row * 8 + i], StoredByte(row, i));
    // Decoded: high nibble first; memory row 0 is the bottom row.
    const Image8 image = Decode(bytes);
    // Nine pixels end in the middle of a byte: x = 8 is the high nibble of byte 4, StoredByte(0,
    // 4) = 29 = 0x1D, so the pixel is 1. The low nibble is padding.
    for (int x = 0; x < 9; ++x) {
        const uint8_t b = StoredByte(0, x / 2);
        EXPECT_EQ(image.Pixel(x, 1), x % 2 ? b & 15 : b >> 4) << x;
    }
    EXPECT_EQ(image.Colors()[15].red, TableColor(15).red);
    EXPECT_EQ(image.Colors()[16].red, 0); // past the stored table
}

TEST(BmpCodecTest, AShortTableIsNeverReadAsAFullOne)
{
    // 8 bits a pixel with 20 colours stored: 20 entries taken, the rest 0,
    // and the pixels right after the 20th entry.
    BmpSpec s;
    s.colors = 20;
    s.clrUsed = 20;
    s.fileHeader = false;
    const Bytes bytes = MakeBmp(s);
    DibRecord r;
    ASSERT_EQ(ParseDib(bytes.data(), bytes.size(), &r), kDibOk);
    EXPECT_EQ(r.colorCount, 20);
    // 40 + 20 * 4 = 120. Assuming a full table would put the pixels at 1064 and read pixel bytes
    // as colours.
    EXPECT_EQ(r.pixelOffset, 40u + 80);
    EXPECT_EQ(r.colors[19].green, TableColor(19).green);
    EXPECT_EQ(r.colors[20].green, 0);
    EXPECT_EQ(r.pixels[0], StoredByte(0, 0));
}

TEST(BmpCodecTest, TwentyFourBitPicturesParseButDoNotDecode)
{
    BmpSpec s;
    s.bits = 24;
    s.colors = 0;
    const Bytes bytes = MakeBmp(s);
    DibRecord r;
    ASSERT_EQ(ParseDib(bytes.data(), bytes.size(), &r), kDibOk);
    EXPECT_EQ(r.colorCount, 0);
    // 5 pixels of 3 bytes are 15, padded to 16 a row.
    EXPECT_EQ(r.imageBytes, 16u * 3);
    Image8 image(2, 2);
    EXPECT_EQ(DecodeDibImage8(r, &image), kDibUnsupportedDepth);
    EXPECT_EQ(image.Width(), 2); // left alone
}

TEST(BmpCodecTest, DibCreatePaletteBindsTheEndsAndRampsTwentyFourBits)
{
    BmpSpec s;
    const Bytes full = MakeBmp(s);
    DibRecord r;
    ASSERT_EQ(ParseDib(full.data(), full.size(), &r), kDibOk);
    DibPaletteEntry p[256];
    ASSERT_EQ(DibCreatePalette(r, p), 256);
    // Captures p by reference, so each call shows what the latest palette function left there, as
    // red, green, blue, flags.
    auto entry = [&p](int i) {
        return std::vector<int>{p[i].red, p[i].green, p[i].blue, p[i].flags};
    };
    // For the two ends red holds the index itself, 0 or 255, and not the table's colour:
    // TableColor(255) would be red 253, green 0, blue 255.
    EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0, kPcExplicit}));
    EXPECT_EQ(entry(255), (std::vector<int>{255, 0, 0, kPcExplicit}));
    for (int i : {1, 100, 254}) {
        const Rgbq c = TableColor(i);
        EXPECT_EQ(entry(i), (std::vector<int>{c.red, c.green, c.blue, kPcNoCollapse})) << i;
    }
    // A 16-entry table: entry 15 stays black without a flag.
    BmpSpec small;
    small.bits = 4;
    small.colors = 16;
    const Bytes four = MakeBmp(small);
    ASSERT_EQ(ParseDib(four.data(), four.size(), &r), kDibOk);
    ASSERT_EQ(DibCreatePalette(r, p), 16);
    EXPECT_EQ(entry(14)[3], kPcNoCollapse);
    EXPECT_EQ(entry(15), (std::vector<int>{0, 0, 0, 0}));
    // p still held the 256-entry palette from above, so zeros here show that the entries past the
    // count are cleared.
    EXPECT_EQ(entry(16), (std::vector<int>{0, 0, 0, 0}));
    // The plain palette of a device bitmap takes every entry, flags 0.
    ASSERT_EQ(DibCreatePlainPalette(r, p), 16);
    EXPECT_EQ(entry(0), (std::vector<int>{0, 255, 0, 0}));
    EXPECT_EQ(entry(15), (std::vector<int>{45, 240, 15, 0}));
    // 24 bits without a table: the ramp.
    DibInfoHeader h{};
    h.size = 40;
    h.bitCount = 24;
    // The unary plus turns each lambda into a plain function pointer. Both then share one type,
    // which the braced list needs, and one loop checks the two palette functions alike.
    for (auto create : {+[](const DibInfoHeader&header, DibPaletteEntry*out) {
                            return DibCreatePalette(header, nullptr, out);
                        },
                        +[](const DibInfoHeader&header, DibPaletteEntry*out) {
                            DibRecord record{};
                            record.header = header;
                            return DibCreatePlainPalette(record, out);
                        }}) {
        ASSERT_EQ(create(h, p), 256);
        // The ramp splits the index into bits: the low three give red in steps of 32, the next
        // three green in steps of 32, the top two blue in steps of 64. 9 = 1 + 8 gives red 32 and
        // green 32; 255 gives 224, 224, 192.
        EXPECT_EQ(entry(9), (std::vector<int>{32, 32, 0, 0}));
        EXPECT_EQ(entry(7), (std::vector<int>{224, 0, 0, 0}));
        EXPECT_EQ(entry(64), (std::vector<int>{0, 0, 64, 0}));
        EXPECT_EQ(entry(255), (std::vector<int>{224, 224, 192, 0}));
    }
    // No palette: a core header as stored, 16 or 32 bits without a table.
    h.bitCount = 16;
    EXPECT_EQ(DibCreatePalette(h, nullptr, p), 0);
    // Records from ParseDib carry a widened header of size 40, so this result concerns callers
    // that pass a core header directly.
    h.size = 12;
    h.bitCount = 8;
    EXPECT_EQ(DibCreatePalette(h, nullptr, p), 0);
}

// Every length short of a whole file is refused, with the code of the part
// that the cut falls in.
TEST(BmpHostileTest, TruncatedFilesAreRefusedAtEveryLength)
{
    for (const bool fileHeader : {true, false})
        for (const bool core : {false, true}) {
            BmpSpec s;
            s.fileHeader = fileHeader;
            s.core = core;
            const Bytes bytes = MakeBmp(s);
            const size_t headerEnd = (fileHeader ? 14 : 0) + (core ? 12 : 40);
            const size_t tableEnd = headerEnd + 256 * (core ? 3 : 4);
            for (size_t length = 0; length < bytes.size(); ++length) {
                // Each cut is copied into a buffer of its own length, so a read past the cut
                // leaves the allocation and a memory checker can catch it.
                const Bytes cut(bytes.begin(), bytes.begin() + length);
                DibRecord r;
                const DibResult result = ParseDib(cut.data(), cut.size(), &r);
                // The order of checks matters: with a file header, a cut inside the table also
                // leaves the stored offset 1078 past the end, yet the answer must be
                // kDibTruncatedColors and not kDibBadPixelOffset.
                DibResult expected = kDibTruncatedPixels;
                if (length < headerEnd)
                    expected = kDibTruncatedHeader;
                else if (length < tableEnd)
                    expected = kDibTruncatedColors;
                ASSERT_EQ(result, expected) << length << " " << fileHeader << core;
            }
            Image8 image;
            EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size() - 1, &image), kDibTruncatedPixels);
            EXPECT_TRUE(image.Empty());
        }
    DibRecord r;
    EXPECT_EQ(ParseDib(nullptr, 100, &r), kDibTruncatedHeader);
}

TEST(BmpHostileTest, BadFieldsAreRefusedWithTheirCode)
{
    const Bytes good = MakeBmp(BmpSpec{});
    // Offsets of the fields in a file with its file header.
    constexpr size_t kOffset = 10, kSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBits = 28,
                     kCompression = 30, kClrUsed = 46;
    // Each case changes one field of a good file. An offset equal to the file size is a valid
    // position with no bytes left, so it reports truncated pixels; one byte further is a bad
    // offset.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        bool word;
        DibResult expected;
    } cases[] = {
        {"header size 108", kSize, 108, false, kDibBadHeaderSize},
        {"header size 0", kSize, 0, false, kDibBadHeaderSize},
        {"header size huge", kSize, 0xFFFFFFFF, false, kDibBadHeaderSize},
        {"planes 0", kPlanes, 0, true, kDibBadFormat},
        {"2 bits a pixel", kBits, 2, true, kDibBadFormat},
        {"0 bits a pixel", kBits, 0, true, kDibBadFormat},
        {"RLE8", kCompression, 1, false, kDibCompressed},
        {"bit fields", kCompression, 3, false, kDibCompressed},
        {"width 0", kWidth, 0, false, kDibBadDimensions},
        {"width -1", kWidth, 0xFFFFFFFF, false, kDibBadDimensions},
        {"width past the limit", kWidth, kImage8MaxSide + 1, false, kDibBadDimensions},
        {"width INT_MAX", kWidth, INT_MAX, false, kDibBadDimensions},
        {"height 0", kHeight, 0, false, kDibBadDimensions},
        {"top-down height -3", kHeight, static_cast<uint32_t>(-3), false, kDibBadDimensions},
        {"height INT_MIN", kHeight, 0x80000000u, false, kDibBadDimensions},
        {"largest sides, no pixels", kWidth, kImage8MaxSide, false, kDibTruncatedPixels},
        {"257 colours", kClrUsed, 257, false, kDibTooManyColors},
        {"colours 0xFFFFFFFF", kClrUsed, 0xFFFFFFFF, false, kDibTooManyColors},
        {"pixel offset past the end", kOffset, static_cast<uint32_t>(good.size() + 1), false,
         kDibBadPixelOffset},
        {"pixel offset at the end", kOffset, static_cast<uint32_t>(good.size()), false,
         kDibTruncatedPixels},
        {"pixel offset 0xFFFFFFFF", kOffset, 0xFFFFFFFF, false, kDibBadPixelOffset},
        {"pixel offset inside the header", kOffset, 20, false, kDibBadPixelOffset},
        {"pixel offset 0", kOffset, 0, false, kDibBadPixelOffset},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        // Planes and depth are 16 bits wide. A 32-bit write at kPlanes would also clear the depth,
        // and the case could then pass for the wrong reason.
        if (c.word) {
            bytes[c.at] = static_cast<uint8_t>(c.value);
            bytes[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
        } else {
            Set32(bytes, c.at, c.value);
        }
        // This case needs a second field. With both sides at the limit the dimensions are still
        // accepted, and the refusal comes from the missing pixel bytes.
        if (std::string(c.what) == "largest sides, no pixels")
            Set32(bytes, kHeight, kImage8MaxSide);
        DibRecord r;
        // A marker value that no parse would produce, so any write to the record by a refused call
        // is visible.
        r.colorCount = -7;
        EXPECT_EQ(ParseDib(bytes.data(), bytes.size(), &r), c.expected) << c.what;
        EXPECT_EQ(r.colorCount, -7) << c.what << ": a refused file fills nothing";
        Image8 image(2, 2);
        EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), c.expected) << c.what;
        EXPECT_EQ(image.Width(), 2) << c.what;
    }
    // A pixel offset that points into the colour table is taken as given.
    Bytes overlap = good;
    // 70 lies after the 54 header bytes but before the table's end at 1078. The 24 pixel bytes fit
    // from there, so the parse succeeds and keeps the offset.
    Set32(overlap, kOffset, 54 + 16);
    DibRecord r;
    ASSERT_EQ(ParseDib(overlap.data(), overlap.size(), &r), kDibOk);
    EXPECT_EQ(r.pixelOffset, 70u);
}

TEST(BmpCodecTest, FilesAreSavedAndLoadedWhole)
{
    namespace fs = std::filesystem;
    // The clock count in the name keeps separate runs from sharing a folder.
    const fs::path folder =
        fs::temp_directory_path() /
        ("korvan-bmp-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    const std::string path = (folder / "temp.bms").string();
    const Bytes file = WriteBmpImage8(PatternImage(776, 580));
    ASSERT_TRUE(SaveFileBytes(path.c_str(), file));
    EXPECT_EQ(fs::file_size(path), 451158u);
    // Writing again over a longer file leaves no tail.
    ASSERT_TRUE(SaveFileBytes(path.c_str(), Bytes(10, 1)));
    EXPECT_EQ(fs::file_size(path), 10u);
    ASSERT_TRUE(SaveFileBytes(path.c_str(), file));
    Bytes back;
    ASSERT_TRUE(LoadFileBytes(path.c_str(), &back));
    EXPECT_EQ(back, file);
    // The parent folder exists but the file does not. back must keep its earlier content, which is
    // compared again after the failed save.
    EXPECT_FALSE(LoadFileBytes((folder / "missing.bmp").string().c_str(), &back));
    // The subfolder was never created, so the save must report failure and not create it.
    EXPECT_FALSE(SaveFileBytes((folder / "no" / "such.bmp").string().c_str(), file));
    EXPECT_EQ(back, file);
    std::error_code ignored;
    // The error_code overload does not throw, so a failed cleanup cannot fail the test.
    fs::remove_all(folder, ignored);
}

} // namespace

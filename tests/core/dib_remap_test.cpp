// A packed DIB remapped to another palette: 8-bit and 4-bit rows, run-length
// 8-bit streams, the colour table grown and shrunk to the palette's size,
// pictures that are refused untouched, and damaged run-length streams.
#include "display/dib_remap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/bmp_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Get32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void Put32(Bytes* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Rgbq Colour(int red, int green, int blue)
{
    return Rgbq{static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red),
                0};
}

// A packed DIB: 40-byte header, the table, then the pixel bytes as given.
Bytes PackedDib(int width, int height, int bits, uint32_t compression,
                const std::vector<Rgbq>& table, const Bytes& pixels)
{
    Bytes dib(40, 0);
    Put32(&dib, 0, 40);
    Put32(&dib, 4, static_cast<uint32_t>(width));
    Put32(&dib, 8, static_cast<uint32_t>(height));
    dib[12] = 1;
    dib[14] = static_cast<uint8_t>(bits);
    Put32(&dib, 16, compression);
    Put32(&dib, 20, static_cast<uint32_t>(pixels.size()));
    Put32(&dib, 32, static_cast<uint32_t>(table.size()));
    for (const Rgbq& q : table)
        dib.insert(dib.end(), {q.blue, q.green, q.red, q.reserved});
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// The table a remapped picture carries.
std::vector<Rgbq> TableOf(const Bytes& dib)
{
    std::vector<Rgbq> table(Get32(dib, 32));
    std::memcpy(table.data(), dib.data() + 40, table.size() * 4);
    return table;
}

bool SameColour(const Rgbq& a, const Rgbq& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(DibRemapTest, EightBitPixelsTakeTheNearestPaletteEntries)
{
    // Old table: black, near-red, near-blue, white; 3 x 2 pixels, rows of 4.
    const std::vector<Rgbq> old = {Colour(0, 0, 0), Colour(250, 10, 0), Colour(0, 0, 240),
                                   Colour(255, 255, 255)};
    const Bytes pixels = {0, 1, 2, 9, 3, 2, 1, 9}; // 9: the padding
    Bytes dib = PackedDib(3, 2, 8, kBiRgb, old, pixels);
    // New palette (5 entries): white, blue, red, black, red again.
    const Rgbq palette[5] = {Colour(255, 255, 255), Colour(0, 0, 255), Colour(255, 0, 0),
                             Colour(0, 0, 0), Colour(255, 0, 0)};
    ASSERT_TRUE(MapPackedDibToPalette(&dib, palette, 5));
    ASSERT_EQ(Get32(dib, 32), 5u); // colours used: the palette's size
    EXPECT_EQ(Get32(dib, 36), 0u); // all important
    EXPECT_EQ(Get32(dib, 20), 8u); // image size
    ASSERT_EQ(dib.size(), 40u + 5 * 4 + 8);
    const std::vector<Rgbq> table = TableOf(dib);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(SameColour(table[i], palette[i])) << i;
        EXPECT_EQ(table[i].reserved, 0);
    }
    const Bytes expected = {3, 2, 1, 9, 0, 1, 2, 9}; // padding kept
    EXPECT_EQ(Bytes(dib.begin() + 60, dib.end()), expected);
}

TEST(DibRemapTest, ATableGrowsAndShrinksToThePaletteWithThePixelsBehindIt)
{
    std::mt19937 random(7);
    std::vector<Rgbq> old(16);
    for (Rgbq& q : old)
        q = Colour(random() % 256, random() % 256, random() % 256);
    Bytes pixels(8 * 5);
    for (uint8_t& p : pixels)
        p = static_cast<uint8_t>(random() % 16);
    std::vector<Rgbq> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = i < 16 ? old[15 - i] : Colour(1, 2, 3);
    // Grows from 16 to 256 entries: the same colours, each pixel mirrored.
    Bytes dib = PackedDib(8, 5, 8, kBiRgb, old, pixels);
    ASSERT_TRUE(MapPackedDibToPalette(&dib, palette.data(), 256));
    ASSERT_EQ(dib.size(), 40u + 1024 + pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_TRUE(SameColour(TableOf(dib)[dib[1064 + i]], old[pixels[i]])) << i;
    // Shrinks back to 16 entries, the old table: the pixels as they were.
    ASSERT_TRUE(MapPackedDibToPalette(&dib, old.data(), 16));
    ASSERT_EQ(dib.size(), 40u + 64 + pixels.size());
    EXPECT_EQ(Bytes(dib.begin() + 104, dib.end()), pixels);
}

TEST(DibRemapTest, FourBitPixelsMapBothNibblesAndKeepThePadding)
{
    const std::vector<Rgbq> old = {Colour(0, 0, 0), Colour(255, 255, 255), Colour(255, 0, 0)};
    // 3 pixels a row, rows of 4 bytes: 2 pixel bytes, the odd low nibble padding.
    const Bytes pixels = {0x01, 0x2F, 0xEE, 0xEE, 0x21, 0x0A, 0xEE, 0xEE};
    Bytes dib = PackedDib(3, 2, 4, kBiRgb, old, pixels);
    // A 256-entry palette: a 4-bit picture keeps 16 of it.
    std::vector<Rgbq> palette(256, Colour(9, 9, 9));
    palette[5] = Colour(255, 255, 255);
    palette[6] = Colour(0, 0, 0);
    palette[7] = Colour(250, 0, 0);
    palette[200] = Colour(255, 0, 0); // exact, but out of a 4-bit pixel's reach
    ASSERT_TRUE(MapPackedDibToPalette(&dib, palette.data(), 256));
    ASSERT_EQ(Get32(dib, 32), 16u);
    ASSERT_EQ(dib.size(), 40u + 64 + 8);
    // Pixels 0 -> 6, 1 -> 5, 2 -> 7; the padding nibbles F and A stay.
    const Bytes expected = {0x65, 0x7F, 0xEE, 0xEE, 0x75, 0x6A, 0xEE, 0xEE};
    EXPECT_EQ(Bytes(dib.begin() + 104, dib.end()), expected);
}

TEST(DibRemapTest, RunLengthPixelsMapRunsAndAbsoluteBytesNotEscapes)
{
    const std::vector<Rgbq> old = {Colour(0, 0, 0), Colour(255, 255, 255), Colour(255, 0, 0),
                                   Colour(0, 255, 0)};
    // A run of 4 x index 1; absolute 3 bytes (2, 3, 1) + pad; end of line;
    // delta (1, 0); a run of 2 x index 2; end of picture.
    const Bytes stream = {4, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1};
    Bytes dib = PackedDib(8, 2, 8, kBiRle8, old, stream);
    const Rgbq palette[4] = {Colour(0, 255, 0), Colour(255, 0, 0), Colour(255, 255, 255),
                             Colour(0, 0, 0)};
    ASSERT_TRUE(MapPackedDibToPalette(&dib, palette, 4));
    const Bytes expected = {4, 2, 0, 3, 1, 0, 2, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1};
    EXPECT_EQ(Bytes(dib.begin() + 56, dib.end()), expected);
    EXPECT_EQ(Get32(dib, 16), kBiRle8);
    EXPECT_EQ(Get32(dib, 20), stream.size());
}

TEST(DibRemapTest, CutOffRunLengthStreamsStayInsideTheirBytes)
{
    uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<uint8_t>(255 - i);
    // An absolute run of 5 cut after 2 bytes, a delta cut short, a lone byte.
    for (const Bytes& cut : {Bytes{0, 5, 10, 11}, Bytes{3, 4, 0, 2, 7}, Bytes{9}}) {
        Bytes copy = cut;
        copy.push_back(0xAA); // beyond the stream: never touched
        EXPECT_FALSE(MapPixelsRle8(copy.data(), cut.size(), map));
        EXPECT_EQ(copy.back(), 0xAA);
    }
    Bytes absolute = {0, 5, 10, 11};
    MapPixelsRle8(absolute.data(), absolute.size(), map);
    EXPECT_EQ(absolute, (Bytes{0, 5, 245, 244}));
    Bytes ended = {0, 1, 5, 5};
    EXPECT_TRUE(MapPixelsRle8(ended.data(), ended.size(), map));
    EXPECT_EQ(ended, (Bytes{0, 1, 5, 5})); // nothing after the end of picture
}

TEST(DibRemapTest, OtherPicturesAndDamageAreRefusedUntouched)
{
    const std::vector<Rgbq> two = {Colour(0, 0, 0), Colour(255, 255, 255)};
    const Rgbq palette[2] = {Colour(255, 255, 255), Colour(0, 0, 0)};
    std::vector<Bytes> refused = {
        PackedDib(8, 2, 1, kBiRgb, two, Bytes(8, 0)),      // 1 bit
        PackedDib(8, 2, 4, kBiRle4, two, {4, 0x11, 0, 1}), // run-length 4-bit
        PackedDib(2, 2, 24, kBiRgb, {}, Bytes(16, 0)),     // 24 bits
        PackedDib(4, 2, 8, kBiRgb, two, Bytes(7, 0)),      // pixels cut short
        PackedDib(4, -2, 8, kBiRle8, two, {0, 1}),         // top-down run-length
        PackedDib(0, 2, 8, kBiRgb, two, {}),               // no width
        Bytes(39, 0),                                      // no whole header
    };
    Bytes core = PackedDib(4, 2, 8, kBiRgb, two, Bytes(8, 0));
    Put32(&core, 0, 12); // a core header size
    refused.push_back(core);
    Bytes tooMany = PackedDib(4, 2, 4, kBiRgb, two, Bytes(8, 0));
    Put32(&tooMany, 32, 17); // more colours than 4 bits reach
    refused.push_back(tooMany);
    Bytes tableCut = PackedDib(4, 2, 8, kBiRgb, two, {});
    Put32(&tableCut, 32, 200);
    refused.push_back(tableCut);
    Bytes rleLong = PackedDib(4, 2, 8, kBiRle8, two, {0, 1});
    Put32(&rleLong, 20, 100); // image size past the bytes
    refused.push_back(rleLong);
    for (size_t i = 0; i < refused.size(); ++i) {
        Bytes copy = refused[i];
        EXPECT_FALSE(MapPackedDibToPalette(&copy, palette, 2)) << i;
        EXPECT_EQ(copy, refused[i]) << i;
    }
    Bytes good = PackedDib(4, 2, 8, kBiRgb, two, Bytes(8, 1));
    const Bytes before = good;
    EXPECT_FALSE(MapPackedDibToPalette(&good, palette, 0));
    EXPECT_FALSE(MapPackedDibToPalette(&good, nullptr, 2));
    EXPECT_FALSE(MapPackedDibToPalette(nullptr, palette, 2));
    EXPECT_EQ(good, before);
    // A top-down uncompressed picture is remapped like any other.
    Bytes topDown = PackedDib(4, -2, 8, kBiRgb, two, Bytes(8, 1));
    ASSERT_TRUE(MapPackedDibToPalette(&topDown, palette, 2));
    EXPECT_EQ(Bytes(topDown.begin() + 48, topDown.end()), Bytes(8, 0));
}

TEST(DibRemapTest, MoveBytesDownMovesOverlappingRangesEitherWay)
{
    Bytes b = {1, 2, 3, 4, 5, 6, 7, 8};
    MoveBytesDown(b.data(), 0, 2, 5);
    EXPECT_EQ(b, (Bytes{3, 4, 5, 6, 7, 6, 7, 8}));
    b = {1, 2, 3, 4, 5, 6, 7, 8};
    MoveBytesDown(b.data(), 3, 1, 5);
    EXPECT_EQ(b, (Bytes{1, 2, 3, 2, 3, 4, 5, 6}));
}

} // namespace

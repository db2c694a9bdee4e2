// 8-bit pictures in memory and the copies between them: layout, clipping
// (with the source cut at its own edges), keyed and plain copies, copies into
// bottom-up and top-down buffers, the whole-source keyed copy, inversion
// through a mask.
#include "display/image8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture whose pixel (x, y) is Pattern(x, y): every value, zeros included.
uint8_t Pattern(int x, int y)
{
    // Zeros lie eleven columns apart in a row, because 7 and 11 share no factor: row 0 has them at
    // x = 0, 11, 22. The cast also wraps the other values modulo 256, so (15, 6) gives 15 + 240 +
    // 1 = 256 and is a zero too. Tests with key 0 must therefore ask Pattern for the value, not
    // repeat the divisibility test.
    return static_cast<uint8_t>((x * 7 + y * 13) % 11 == 0 ? 0 : x + 40 * y + 1);
}

Image8 PatternImage(int width, int height)
{
    // The size must be one Image8 accepts: a rejected size gives an empty picture, whose
    // PixelAddress is null, and the loop below writes through that address unchecked.
    Image8 image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *image.PixelAddress(x, y) = Pattern(x, y);
    return image;
}

// The picture as rows of values, for comparisons with a readable failure.
std::vector<std::vector<int>> Picture(const PixelView& view)
{
    // Rows are listed top to bottom for either orientation, since PixelAddress resolves the memory
    // order. Padding bytes are left out, so two equal results say nothing about the bytes after a
    // row's last pixel.
    std::vector<std::vector<int>> rows(view.AbsHeight(), std::vector<int>(view.width));
    for (int y = 0; y < view.AbsHeight(); ++y)
        for (int x = 0; x < view.width; ++x)
            rows[y][x] = *view.PixelAddress(x, y);
    return rows;
}

std::vector<std::vector<int>> Picture(Image8& image)
{
    return Picture(image.View());
}

TEST(Image8Test, RowsAreBottomUpAndPaddedToFourBytes)
{
    Image8 image(30, 5);
    EXPECT_EQ(image.RowBytes(), 32);
    EXPECT_EQ(image.ImageBytes(), 32u * 5);
    // (0, 0) is the top-left pixel, in the last row of memory.
    EXPECT_EQ(image.PixelAddress(0, 0), image.Bits() + 4 * 32);
    // The bottom row starts the buffer, so the last pixel of row 4 is at offset 29, with two bytes
    // of padding behind it.
    EXPECT_EQ(image.PixelAddress(29, 4), image.Bits() + 29);
    // Column 30 is the telling case: its byte exists, as padding in the 32-byte row, yet it is no
    // pixel and must give null. The INT_MIN and INT_MAX pair checks that extreme coordinates are
    // refused as well.
    for (auto [x, y] : {std::pair{30, 0}, {0, 5}, {-1, 0}, {0, -1}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(image.PixelAddress(x, y), nullptr) << x << "," << y;
    *image.PixelAddress(3, 1) = 77;
    EXPECT_EQ(image.Pixel(3, 1), 77);
    // Unlike PixelAddress, which gives null here, Pixel answers a coordinate outside the picture
    // with 0.
    EXPECT_EQ(image.Pixel(30, 1), 0);
    image.Fill(9);
    EXPECT_EQ(image.Pixel(29, 4), 9);

    uint8_t bits[8 * 3] = {};
    // A negative height marks a top-down buffer, and the row step is again the width rounded up to
    // four: 5 pixels take 8 bytes, so (4, 2) is at 2 * 8 + 4 = 20.
    const PixelView topDown{bits, 5, -3};
    EXPECT_EQ(topDown.AbsHeight(), 3);
    EXPECT_EQ(topDown.PixelAddress(0, 0), bits);
    EXPECT_EQ(topDown.PixelAddress(4, 2), bits + 2 * 8 + 4);
    EXPECT_EQ(topDown.PixelAddress(5, 0), nullptr);
    // The same memory seen with a positive height: the top row is now the third one, at offset 16.
    const PixelView bottomUp{bits, 5, 3};
    EXPECT_EQ(bottomUp.PixelAddress(0, 0), bits + 2 * 8);
    EXPECT_EQ((PixelView{nullptr, 5, 3}.PixelAddress(0, 0)), nullptr);
}

TEST(Image8Test, SizesOutsideTheLimitsGiveAnEmptyPictureAndTheTableIsKept)
{
    // Each side is checked by itself: one pixel over kImage8MaxSide is refused even when the other
    // side is 1, so a small area does not excuse a long side.
    for (auto [w, h] : {std::pair{0, 4},
                        {4, 0},
                        {-3, 4},
                        {4, -3},
                        {kImage8MaxSide + 1, 1},
                        {1, kImage8MaxSide + 1},
                        {INT_MAX, INT_MAX}}) {
        Image8 image(w, h);
        EXPECT_TRUE(image.Empty()) << w << "x" << h;
        EXPECT_EQ(image.ImageBytes(), 0u);
        EXPECT_EQ(image.PixelAddress(0, 0), nullptr);
    }
    Rgbq table[256] = {};
    // Red is the third value of an Rgbq, hence the 3 expected below. The last entry is used so
    // that a table copied short would show.
    table[255] = Rgbq{1, 2, 3, 0};
    Image8 image(2, 2, table);
    EXPECT_EQ(image.Colors()[255].red, 3);
    EXPECT_EQ(Image8(2, 2).Colors()[255].red, 0);
}

// Destination 40 x 30, source 64 x 20: the clipping rules one case a line.
struct ClipCase {
    const char* what;
    // The request as a caller passes it, with the size ahead of the source corner. DibCopyRect has
    // the order dstX, dstY, srcX, srcY, width, height, so the numbers in a case do not line up one
    // to one.
    int x, y, width, height, srcX, srcY;
    bool copies;
    // Compared only when copies is true; refused cases leave it as {}.
    DibCopyRect expected;
};

TEST(DibClipTest, ClipDibCopyCases)
{
    // A negative destination corner shortens the size and moves the source corner by the same
    // amount, and only then is the source edge applied. With x -3, width 20 and source x 55, 17
    // columns remain from source x 58, and 64 - 58 = 6 of them exist. With x -8 and source x 60
    // the corner moves to 68, past the edge at 64, so nothing is copied. A source corner that is
    // negative in the request is refused outright, even where the rectangles overlap.
    const ClipCase cases[] = {
        {"inside", 2, 3, 10, 5, 4, 6, true, {2, 3, 4, 6, 10, 5}},
        {"x -5, width 32: 27 columns from source x + 5",
         -5,
         0,
         32,
         4,
         3,
         0,
         true,
         {0, 0, 8, 0, 27, 4}},
        {"y -2 moves the source row", 0, -2, 4, 6, 0, 1, true, {0, 0, 0, 3, 4, 4}},
        {"cut at the destination's right and bottom",
         36,
         27,
         10,
         10,
         0,
         0,
         true,
         {36, 27, 0, 0, 4, 3}},
        {"last destination column", 39, 29, 5, 5, 0, 0, true, {39, 29, 0, 0, 1, 1}},
        {"destination corner at the right edge", 40, 0, 4, 4, 0, 0, false, {}},
        {"destination corner at the bottom edge", 0, 30, 4, 4, 0, 0, false, {}},
        {"destination corner past both", 100, 100, 4, 4, 0, 0, false, {}},
        {"source corner at the right edge", 0, 0, 4, 4, 64, 0, false, {}},
        {"source corner at the bottom edge", 0, 0, 4, 4, 0, 20, false, {}},
        {"negative source corner, overlapping", 0, 0, 10, 10, -2, 0, false, {}},
        {"negative source row, overlapping", 0, 0, 10, 10, 0, -1, false, {}},
        {"zero width", 0, 0, 0, 4, 0, 0, false, {}},
        {"negative height", 0, 0, 4, -4, 0, 0, false, {}},
        {"wholly left of the destination", -10, 0, 10, 4, 0, 0, false, {}},
        // The source is cut at its own edges as well.
        {"past the source's right edge", 0, 0, 30, 4, 50, 0, true, {0, 0, 50, 0, 14, 4}},
        {"past the source's bottom edge", 0, 0, 4, 30, 0, 15, true, {0, 0, 0, 15, 4, 5}},
        {"negative x pushes the source corner out", -8, 0, 20, 4, 60, 0, false, {}},
        {"negative y pushes the source row out", 0, -8, 4, 20, 0, 15, false, {}},
        {"negative x, cut at the source edge", -3, 0, 20, 4, 55, 0, true, {0, 0, 58, 0, 6, 4}},
        {"far corner, huge size", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, false, {}},
        {"huge size", 0, 0, INT_MAX, INT_MAX, 1, 1, true, {0, 0, 1, 1, 40, 19}},
        {"far negative x, huge width", -INT_MAX, 0, INT_MAX, 4, 0, 0, false, {}},
    };
    for (const ClipCase& c : cases) {
        // No expected rectangle holds a -1, so a field that ClipDibCopy leaves unset on success
        // shows up as a mismatch.
        DibCopyRect r{-1, -1, -1, -1, -1, -1};
        const bool copies =
            ClipDibCopy(40, 30, 64, 20, c.x, c.y, c.width, c.height, c.srcX, c.srcY, &r);
        EXPECT_EQ(copies, c.copies) << c.what;
        if (copies && c.copies) {
            const DibCopyRect& e = c.expected;
            EXPECT_EQ((std::vector<int>{r.dstX, r.dstY, r.srcX, r.srcY, r.width, r.height}),
                      (std::vector<int>{e.dstX, e.dstY, e.srcX, e.srcY, e.width, e.height}))
                << c.what;
        }
    }
}

TEST(DibBlitTest, JtDIBitBltAtMinusFiveCopiesTwentySevenColumns)
{
    const Image8 src = PatternImage(64, 8);
    Image8 dst(40, 8);
    dst.Fill(0xEE);
    // Five columns are lost on the left, so destination (0, 1) receives source (3 + 5, 2). The key
    // 0xFF does not occur in the part copied, whose largest value is 34 + 160 + 1 = 195; a key
    // that did occur would leave 0xEE inside the rectangle.
    ASSERT_EQ(JtDIBitBlt(&dst, -5, 1, 32, 3, &src, 3, 2, 0xFF), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x < 27 && y >= 1 && y < 4;
            EXPECT_EQ(dst.Pixel(x, y), inside ? Pattern(x + 8, y + 1) : 0xEE) << x << "," << y;
        }
}

TEST(DibBlitTest, KeyZeroIsKeptByJtDIBitBltAndOverwrittenByCopyDibRect)
{
    const Image8 src = PatternImage(16, 6);
    // Zero is frequent in the pattern, while Pattern(5, 1) is 5 + 40 + 1 = 46 and occurs once in a
    // 16 x 6 picture. The second key shows that the key argument decides which pixels are kept,
    // not a fixed zero.
    for (uint8_t key : {uint8_t{0}, Pattern(5, 1)}) {
        Image8 keyed(16, 6), plain(16, 6);
        keyed.Fill(0xEE);
        plain.Fill(0xEE);
        ASSERT_EQ(JtDIBitBlt(&keyed, 0, 0, 16, 6, &src, 0, 0, key), 1);
        ASSERT_EQ(CopyDibRect(&plain, 0, 0, 16, 6, &src, 0, 0), 1);
        int keysSeen = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool isKey = Pattern(x, y) == key;
                keysSeen += isKey;
                EXPECT_EQ(keyed.Pixel(x, y), isKey ? 0xEE : Pattern(x, y));
                EXPECT_EQ(plain.Pixel(x, y), Pattern(x, y));
            }
        // Without a key pixel in the source, the keyed copy would equal the plain one and the loop
        // above would prove nothing about keys.
        EXPECT_GT(keysSeen, 0) << "the pattern must hold the key " << int{key};
    }
}

TEST(DibBlitTest, CopiesThatReturnZeroChangeNothing)
{
    const Image8 src = PatternImage(20, 10);
    Image8 dst(12, 9);
    dst.Fill(0xEE);
    // One snapshot serves all the calls below: none of them may write, so a single comparison at
    // the end covers them together.
    const auto before = Picture(dst);
    const struct {
        // The last two entries start inside the source but are pushed out by the negative
        // destination corner: source x 18 + 3 = 21 against a width of 20, and source y 8 + 3 = 11
        // against a height of 10.
        int x, y, width, height, srcX, srcY;
    } misses[] = {{12, 0, 4, 4, 0, 0}, {0, 9, 4, 4, 0, 0},   {0, 0, 4, 4, 20, 0},
                  {0, 0, 4, 4, 0, 10}, {0, 0, 4, 4, -1, 0},  {-4, 0, 4, 4, 0, 0},
                  {0, 0, 0, 0, 0, 0},  {-3, 0, 8, 4, 18, 0}, {0, -3, 4, 8, 0, 8}};
    for (const auto& m : misses) {
        EXPECT_EQ(JtDIBitBlt(&dst, m.x, m.y, m.width, m.height, &src, m.srcX, m.srcY, 0), 0);
        EXPECT_EQ(CopyDibRect(&dst, m.x, m.y, m.width, m.height, &src, m.srcX, m.srcY), 0);
    }
    Image8 empty;
    EXPECT_EQ(CopyDibRect(&dst, 0, 0, 4, 4, &empty, 0, 0), 0);
    EXPECT_EQ(CopyDibRect(&empty, 0, 0, 4, 4, &src, 0, 0), 0);
    EXPECT_EQ(CopyDibRect(nullptr, 0, 0, 4, 4, &src, 0, 0), 0);
    EXPECT_EQ(Picture(dst), before);
}

// At namespace scope because the sink lambda captures nothing. The test compares the whole text,
// so nothing else may append to it.
std::string gDebugText;

TEST(DibBlitTest, NullPicturesAreReportedToTheDebugSink)
{
    Image8 image(4, 4);
    SetDibDebugSink([](const char* text) { gDebugText += text; });
    EXPECT_EQ(JtDIBitBlt(&image, 0, 0, 4, 4, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(JtDIBitBlt(nullptr, 0, 0, 4, 4, &image, 0, 0, 0), 0);
    // With both pictures null only the source is reported, which fixes the order of the checks:
    // source first, then return.
    EXPECT_EQ(JtDIBitBlt(nullptr, 0, 0, 4, 4, nullptr, 0, 0, 0), 0);
    // The sink is taken out again so that later tests in the same process do not append to
    // gDebugText.
    SetDibDebugSink(nullptr);
    EXPECT_EQ(gDebugText, "pSrcBuffer NULL in JtDIBitBlt\npDstBuffer NULL in JtDIBitBlt\n"
                          "pSrcBuffer NULL in JtDIBitBlt\n");
}

// Every rectangle of a random set, at widths that end a row on each 4-byte
// phase, against what a copy means pixel by pixel: inside the clipped
// rectangle, the source pixel unless it is the key; elsewhere untouched.
TEST(DibBlitTest, KeyedAndPlainCopiesMatchTheirMeaningOnRandomRectangles)
{
    // A fixed seed gives the same rectangles on every run, so the round number printed on a
    // failure is enough to find the case again.
    std::mt19937 random(1234);
    const Image8 src = PatternImage(37, 21);
    // Gives -10 to range + 9, so positions fall up to ten before the start and past the end, and
    // sizes may be zero or negative. For range 33 that is -10 to 42.
    auto coordinate = [&](int range) { return static_cast<int>(random() % (range + 20)) - 10; };
    for (int round = 0; round < 400; ++round) {
        // The values are drawn in the order written; reordering or adding a draw changes all the
        // later rectangles.
        const int x = coordinate(33), y = coordinate(19), width = coordinate(40),
                  height = coordinate(22), srcX = coordinate(37), srcY = coordinate(21);
        // Keys taken from Pattern at a place inside the 37 x 21 source are values the source
        // really holds, though the copied rectangle may miss them.
        const uint8_t key = round % 3 == 0 ? 0 : Pattern(round % 37, round % 21);
        Image8 keyed(33, 19), plain(33, 19);
        keyed.Fill(0xEE);
        plain.Fill(0xEE);
        DibCopyRect r{};
        // ClipDibCopy supplies the rectangle that both copies are judged by. A mistake in it
        // shared with the copies would pass the pixel loop, which is why the rectangle itself is
        // checked afterwards.
        const bool copies = ClipDibCopy(33, 19, 37, 21, x, y, width, height, srcX, srcY, &r);
        EXPECT_EQ(JtDIBitBlt(&keyed, x, y, width, height, &src, srcX, srcY, key), copies ? 1 : 0);
        EXPECT_EQ(CopyDibRect(&plain, x, y, width, height, &src, srcX, srcY), copies ? 1 : 0);
        for (int py = 0; py < 19; ++py)
            for (int px = 0; px < 33; ++px) {
                const bool inside = copies && px >= r.dstX && px < r.dstX + r.width &&
                                    py >= r.dstY && py < r.dstY + r.height;
                const uint8_t from =
                    inside ? Pattern(px - r.dstX + r.srcX, py - r.dstY + r.srcY) : 0;
                ASSERT_EQ(plain.Pixel(px, py), inside ? from : 0xEE) << round;
                ASSERT_EQ(keyed.Pixel(px, py), inside && from != key ? from : 0xEE) << round;
            }
        // The rectangle lies in both pictures, and its meaning in the
        // destination's coordinates did not change.
        if (copies) {
            EXPECT_GE(r.srcX, 0);
            EXPECT_LE(r.srcX + r.width, 37);
            EXPECT_LE(r.srcY + r.height, 21);
            // Clipping may shrink the rectangle but not shift the picture: the distance from
            // destination to source must stay what the caller asked for. For x -5 and source x 3
            // it is 8 before and after.
            EXPECT_EQ(r.srcX - r.dstX, srcX - x);
            EXPECT_EQ(r.srcY - r.dstY, srcY - y);
        }
    }
}

// The map buffer: 50 x 40 (row bytes 52) bottom-up and top-down.
class DibBufferBlitTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both buffers start full of 0xEE whatever
    // an earlier test wrote.
    DibBufferBlitTest()
        : bottomUpBits(52 * 40, 0xEE), topDownBits(52 * 40, 0xEE), source(PatternImage(30, 20))
    {
    }

    // The view only points into the vector, so the vector must not be resized while a view is in
    // use.
    PixelView BottomUp() { return PixelView{bottomUpBits.data(), 50, 40}; }
    PixelView TopDown() { return PixelView{topDownBits.data(), 50, -40}; }

    std::vector<uint8_t> bottomUpBits, topDownBits;
    Image8 source;
};

TEST_F(DibBufferBlitTest, BlitDibClippedGivesTheSamePictureInBothOrientations)
{
    // The copies pile up in both buffers without a refill, so overlaps are compared too and the
    // order of the entries matters to the single pixels checked at the end.
    const struct {
        int dstX, dstY, width, height, srcX, srcY, mode;
    } copies[] = {
        {3, 4, 30, 20, 0, 0, 1},    {45, 35, 30, 20, 0, 0, 1}, {-7, -5, 30, 20, 0, 0, 0},
        {10, 10, 12, 9, 5, 6, 0},   {0, 0, 40, 40, -4, -3, 1}, {20, 1, 7, 3, 25, 18, 1},
        {-20, 30, 50, 50, 2, 2, 0},
    };
    for (const auto& c : copies) {
        const int a = BlitDibClipped(BottomUp(), c.dstX, c.dstY, c.width, c.height, source.View(),
                                     c.srcX, c.srcY, 0, c.mode);
        const int b = BlitDibClipped(TopDown(), c.dstX, c.dstY, c.width, c.height, source.View(),
                                     c.srcX, c.srcY, 0, c.mode);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 1);
    }
    // The bytes of the two buffers lie in opposite row order, so they are compared as pictures,
    // not as memory.
    EXPECT_EQ(Picture(BottomUp()), Picture(TopDown()));
    // The first copy put source (0, 0)... at (3, 4); a later one at (-7, -5).
    EXPECT_EQ(*BottomUp().PixelAddress(3 + 29, 4 + 19), Pattern(29, 19));
    EXPECT_EQ(*TopDown().PixelAddress(0, 0), Pattern(7, 5));
    // Written by the second copy, where 49 - 45 and 39 - 35 give source (4, 4), and not reached by
    // a later one. The value there is 165, not the key 0, so a keyed copy writes it.
    EXPECT_EQ(*TopDown().PixelAddress(49, 39), Pattern(4, 4));
}

TEST_F(DibBufferBlitTest, BlitDibClippedCutsTheSourceAndKeepsTheKeyedPixels)
{
    // A source rectangle starting left of and above the source: the part
    // inside lands where it would have landed.
    ASSERT_EQ(BlitDibClipped(TopDown(), 10, 10, 8, 8, source.View(), -3, -2, 0, 1), 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            // Three columns and two rows of the request lie before the source, so the 8 x 8 square
            // at (10, 10) shrinks to 5 x 6 at (13, 12), starting from source (0, 0). ClipDibCopy
            // refuses such a negative source corner; BlitDibClipped cuts it.
            const bool inside = x >= 13 && x < 18 && y >= 12 && y < 18;
            const uint8_t from = inside ? Pattern(x - 13, y - 12) : 0;
            EXPECT_EQ(*TopDown().PixelAddress(x, y), inside && from != 0 ? from : 0xEE)
                << x << "," << y;
        }
    const auto before = Picture(TopDown());
    // Destination corner, then source corner. Each 30 x 20 rectangle lies just outside one edge,
    // so a comparison that is off by one would copy a row or column and change the return value.
    for (auto [dx, dy, sx, sy] : {std::array<int, 4>{50, 0, 0, 0},
                                  {0, 40, 0, 0},
                                  {-30, 0, 0, 0},
                                  {0, 0, 30, 0},
                                  {0, 0, 0, -20},
                                  {0, 0, -30, 0}})
        EXPECT_EQ(BlitDibClipped(TopDown(), dx, dy, 30, 20, source.View(), sx, sy, 0, 0), 0);
    EXPECT_EQ(BlitDibClipped(PixelView{}, 0, 0, 30, 20, source.View(), 0, 0, 0, 0), 0);
    EXPECT_EQ(BlitDibClipped(TopDown(), 0, 0, 30, 20, PixelView{}, 0, 0, 0, 0), 0);
    EXPECT_EQ(Picture(TopDown()), before);
}

TEST_F(DibBufferBlitTest, InvertDibByMaskComplementsWhereTheMaskIsNotTheKey)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            *BottomUp().PixelAddress(x, y) = static_cast<uint8_t>(x * y);
    // The source picture serves as the mask. Two of its columns fall off the left, so buffer
    // column 0 is ruled by mask column 2, and columns 0 to 27 of rows 5 to 24 can change.
    ASSERT_EQ(InvertDibByMask(BottomUp(), -2, 5, 30, 20, source.View(), 0, 0, 0), 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside = x < 28 && y >= 5 && y < 25;
            const bool flips = inside && Pattern(x + 2, y - 5) != 0;
            const uint8_t was = static_cast<uint8_t>(x * y);
            // The operator ~ works on int, so ~0 is -1; the cast brings it back to the byte 255
            // that the buffer holds.
            EXPECT_EQ(*BottomUp().PixelAddress(x, y), flips ? uint8_t(~was) : was);
        }
    EXPECT_EQ(InvertDibByMask(BottomUp(), 50, 0, 30, 20, source.View(), 0, 0, 0), 0);
}

TEST_F(DibBufferBlitTest, BlitDibToDibKeyedPlacesTheWholeSource)
{
    // (x, y, pixels copied) for places inside, across each edge and outside.
    const struct {
        int x, y;
        bool copies;
    } places[] = {{5, 6, true}, {-25, -15, true}, {40, 30, true}, {50, 0, false}, {0, -20, false}};
    for (const auto& p : places) {
        // Refilled for each place, since pixels left by the previous one would look like wrong
        // writes.
        std::fill(topDownBits.begin(), topDownBits.end(), 0xEE);
        EXPECT_EQ(BlitDibToDibKeyed(TopDown(), p.x, p.y, source.View(), 0), p.copies ? 1 : 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x) {
                // The call takes no size, so the source's own 30 x 20 decides what is covered. At
                // (-25, -15) only its last five columns and five rows are seen, in the buffer's
                // top-left corner.
                const int sx = x - p.x, sy = y - p.y;
                const bool inside = sx >= 0 && sx < 30 && sy >= 0 && sy < 20;
                const uint8_t from = inside ? Pattern(sx, sy) : 0;
                ASSERT_EQ(*TopDown().PixelAddress(x, y), inside && from != 0 ? from : 0xEE)
                    << p.x << "," << p.y << ": " << x << "," << y;
            }
    }
}

TEST(DibRowCopyTest, RowCopiersFollowTheirSignedStepsAndSkipEmptyWork)
{
    // Three rows of 6 bytes copied upwards in memory into a 8-byte-row buffer.
    const uint8_t src[3 * 6] = {1, 2, 0, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 0, 17, 18};
    uint8_t dst[3 * 8];
    std::fill(std::begin(dst), std::end(dst), 0xEE);
    // The start is the last row of the buffer and the step is -8, so source rows 0, 1, 2 land at
    // offsets 16, 8, 0 and the third one comes first in memory. Only 6 of every 8 bytes are
    // written, so the last two keep 0xEE.
    CopyRowsKeyed(dst + 16, src, 6, 3, -8, 6, 0);
    const uint8_t keyed[3 * 8] = {13, 14, 15,   0xEE, 17, 18, 0xEE, 0xEE, 7, 0xEE, 9,    10,
                                  11, 12, 0xEE, 0xEE, 1,  2,  0xEE, 4,    5, 6,    0xEE, 0xEE};
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 24), std::vector<uint8_t>(keyed, keyed + 24));
    // Takes the start as a base and a separate offset. It runs over the keyed result, so the holes
    // left at the key must now be filled with the source's zeros.
    Blit8(dst, 16, src, 6, 3, -8, 6);
    const uint8_t plain[3 * 8] = {13, 14, 15,   0,    17, 18, 0xEE, 0xEE, 7, 0, 9,    10,
                                  11, 12, 0xEE, 0xEE, 1,  2,  0,    4,    5, 6, 0xEE, 0xEE};
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 24), std::vector<uint8_t>(plain, plain + 24));
    // Nothing for an empty size or a null pointer.
    std::fill(std::begin(dst), std::end(dst), 0xEE);
    CopyRows(dst, src, 0, 3, 8, 6);
    CopyRows(dst, src, 6, 0, 8, 6);
    CopyRows(nullptr, src, 6, 3, 8, 6);
    CopyRowsKeyed(dst, nullptr, 6, 3, 8, 6, 0);
    BlitKeyed8(dst, 0, src, -1, 3, 8, 6, 0);
    // The offset is 8 here, so base plus offset would not be null: the check has to look at the
    // base pointer.
    Blit8(nullptr, 8, src, 6, 3, 8, 6);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 24), std::vector<uint8_t>(24, 0xEE));
}

} // namespace

// The picture layer's helpers that the game does not call: the always-true
// answer, a sheet cell copied out into plain memory, a hex's square in the
// map view's buffer, and the buildings of a map image counted by owner.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/image8.h"
#include "display/map_graphics.h"
#include "display/map_image.h"

namespace {

// Checks four small display helpers against values worked out by hand. Each test builds its own
// input, such as a numbered sheet, a bare view over a buffer or a full table of hexes, so no state
// passes from one test to the next. Good calls are checked for exact results and refused ones for
// their return value; the copy test also prefills its output to show that a refusal writes
// nothing. The building test reuses one counts table across calls, so the order of its calls
// matters.
TEST(MapLayerExtrasTest, ReturnTrueAnswersOne)
{
    EXPECT_EQ(ReturnTrue(), 1);
}

// A sheet whose pixel (x, y) is x + 10 y (modulo 256).
Image8 NumberedSheet(int width, int height)
{
    Image8 sheet(width, height);
    // The value names the pixel, so a wrong row step shows at once: (2, 1) holds 12 and (6, 4)
    // holds 46.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *sheet.PixelAddress(x, y) = static_cast<uint8_t>(x + 10 * y);
    return sheet;
}

TEST(MapLayerExtrasTest, ACellIsCopiedOutRowByRowFromItsTop)
{
    const Image8 sheet = NumberedSheet(7, 5); // rows of 8 bytes in the sheet
    std::vector<uint8_t> out(6, 0xEE);
    ASSERT_EQ(CopyDibCellToMemory(sheet, 2, 1, 3, 2, out.data(), out.size()), 1);
    // Row 1 from column 2 gives 12, 13, 14, and row 2 follows directly, without the padding byte
    // that ends each 8-byte row of the sheet.
    const std::vector<uint8_t> expected = {12, 13, 14, 22, 23, 24};
    EXPECT_EQ(out, expected);
    ASSERT_EQ(CopyDibCellToMemory(sheet, 0, 0, 7, 5, nullptr, 0), 0);
    std::vector<uint8_t> whole(35);
    ASSERT_EQ(CopyDibCellToMemory(sheet, 0, 0, 7, 5, whole.data(), whole.size()), 1);
    // The last pixel, (6, 4), lands at 4 x 7 + 6 = 34 because the output is packed.
    EXPECT_EQ(whole[34], 6 + 40);
    struct Case {
        const char* what;
        int left, top, width, height;
        size_t bytes;
    };
    // Bounds are taken from corner plus size: 5 + 3 = 8 passes the width of 7, and 4 + 2 = 6
    // passes the height of 5. The first four cases offer ample memory, so only the last, 6 bytes
    // wanted and 5 offered, is refused for its size.
    const Case refused[] = {
        {"past the right edge", 5, 0, 3, 1, 16}, {"past the bottom", 0, 4, 1, 2, 16},
        {"a negative corner", -1, 0, 2, 2, 16},  {"an empty cell", 0, 0, 0, 2, 16},
        {"too little memory", 0, 0, 3, 2, 5},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> memory(16, 0xEE);
        EXPECT_EQ(
            CopyDibCellToMemory(sheet, c.left, c.top, c.width, c.height, memory.data(), c.bytes),
            0);
        EXPECT_EQ(memory, std::vector<uint8_t>(16, 0xEE)) << "untouched";
    }
}

TEST(MapLayerExtrasTest, AHexsSquareInTheBufferFollowsTheViewOrigin)
{
    std::vector<uint8_t> bits(RowBytes8(200) * 100);
    for (int s : {32, 16}) {
        SCOPED_TRACE(s);
        MapGraphics g;
        g.buffer = PixelView{bits.data(), 200, 100};
        g.view = HexViewOrigin{s, 4, 2};
        BufferRect rect{};
        ASSERT_TRUE(GetHexRectInBuffer(g, 5, 3, &rect));
        // With s = 32 this is 32 + 16 = 48 across and 24 down: rows lie three quarters of a hex
        // apart.
        EXPECT_EQ(rect.x, s + s / 2); // one column on, an odd row
        EXPECT_EQ(rect.y, s - s / 4);
        EXPECT_EQ(rect.width, s);
        EXPECT_EQ(rect.height, s);
        ASSERT_TRUE(GetHexRectInBuffer(g, 4, 2, &rect));
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 0);
        EXPECT_FALSE(GetHexRectInBuffer(g, 48, 3, &rect));
        EXPECT_FALSE(GetHexRectInBuffer(g, 3, -1, &rect));
        // The buffer is emptied last, so the two refusals above are due to the coordinates alone.
        g.buffer = PixelView{};
        EXPECT_FALSE(GetHexRectInBuffer(g, 5, 3, &rect)) << "no buffer";
    }
}

TEST(MapLayerExtrasTest, BuildingsOfAMapImageAreCountedByOwnerAndKind)
{
    std::vector<MapHex> hexes(kHexCount);
    for (MapHex& hex : hexes)
        hex = MapHex{1, 0, 255, 255, 0, 0};
    struct Place {
        int at;
        uint8_t terrain, owner;
    };
    const Place places[] = {
        {0, 10, 1},  {1, 11, 1}, {2, 11, 1},    {3, 14, 5}, {4, 12, 3},
        {5, 13, 4},  {6, 11, 2}, {2303, 10, 4}, {7, 11, 0}, // no owner: not counted
        {8, 11, 6},                                         // no such owner
        {9, 9, 1},                                          // shallows: no building
        {10, 15, 2},                                        // a road: no building
    };
    for (const Place& p : places) {
        hexes[p.at].terrain = p.terrain;
        hexes[p.at].owner = p.owner;
    }
    BuildingOwnerCounts counts;
    // The junk fill shows that the count clears the table itself, including the rows that no valid
    // owner uses.
    std::memset(&counts, 0x55, sizeof counts);
    // Twelve places are set and four of them do not count, which leaves 8.
    EXPECT_EQ(CountBuildingsByOwner(hexes.data(), &counts), 8);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 1, 10), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 1, 11), 2);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 2, 11), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 3, 12), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 4, 13), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 4, 10), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 5, 14), 1);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 5, 10), 0);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 0, 11), 0) << "no owner row is read";
    EXPECT_EQ(GetBuildingCountByOwner(counts, 1, 9), 0);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 1, 15), 0);
    for (int kind = 0; kind < kBuildingCountKinds; ++kind) {
        EXPECT_EQ(counts.count[0][kind], 0) << "cleared";
        EXPECT_EQ(counts.count[6][kind], 0);
        EXPECT_EQ(counts.count[7][kind], 0);
    }
    // A null map still clears the table: owner 1 had two buildings of kind 11 before this call and
    // has none after it.
    EXPECT_EQ(CountBuildingsByOwner(nullptr, &counts), 0);
    EXPECT_EQ(GetBuildingCountByOwner(counts, 1, 11), 0) << "a map without hexes counts none";
    EXPECT_EQ(CountBuildingsByOwner(hexes.data(), nullptr), 0);
}

} // namespace

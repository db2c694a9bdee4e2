// Hex grid geometry: sizes, hex to pixel, the hit rule of the whole-map
// picture and of the map view, the neighbour order and bit tables.
#include <gtest/gtest.h>

#include <vector>

#include "display/hex_geometry.h"
#include "display/map_image.h"

namespace {

TEST(HexGeometryTest, SizeRecordsAndPictureSizes)
{
    struct Case {
        int size, width, height, overlap, pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        {32, 32, 32, 8, 1552, 1160},
        {16, 16, 16, 4, 776, 580},
        {24, 16, 16, 4, 776, 580}, // any size other than 32 is the small one
        {0, 16, 16, 4, 776, 580},
    };
    for (const Case& c : cases) {
        const MapImageHexSize hex = GetMapImageHexSize(c.size);
        EXPECT_EQ(hex.width, c.width) << c.size;
        EXPECT_EQ(hex.height, c.height) << c.size;
        EXPECT_EQ(hex.overlap, c.overlap) << c.size;
        EXPECT_EQ(MapImageWidth(hex), c.pictureWidth) << c.size;
        EXPECT_EQ(MapImageHeight(hex), c.pictureHeight) << c.size;
        // Both widths need no row padding in an 8-bit picture.
        EXPECT_EQ(RowBytes8(MapImageWidth(hex)), MapImageWidth(hex));
    }
}

TEST(HexGeometryTest, HexToPixel)
{
    struct Case {
        int size, column, row, x, y;
    };
    const Case cases[] = {
        {32, 0, 0, 0, 0},         {32, 0, 1, 16, 24},    {32, 1, 0, 32, 0},
        {32, 47, 47, 1520, 1128}, {32, 5, 10, 160, 240}, {16, 0, 1, 8, 12},
        {16, 47, 47, 760, 564},   {32, 48, 0, 255, 255}, {32, 0, 48, 255, 255},
        {32, -1, 3, 255, 255},    {32, 3, -1, 255, 255}, {16, 48, 47, 255, 255},
    };
    for (const Case& c : cases) {
        const HexPoint p = MapImageHexToPixel(GetMapImageHexSize(c.size), c.column, c.row);
        EXPECT_EQ(p.x, c.x) << c.size << " (" << c.column << ", " << c.row << ")";
        EXPECT_EQ(p.y, c.y) << c.size << " (" << c.column << ", " << c.row << ")";
    }
    // The last hex ends exactly at the picture's right and bottom edges.
    for (int size : {32, 16}) {
        const MapImageHexSize hex = GetMapImageHexSize(size);
        const HexPoint last = MapImageHexToPixel(hex, 47, 47);
        EXPECT_EQ(last.x + hex.width, MapImageWidth(hex));
        EXPECT_EQ(last.y + hex.height, MapImageHeight(hex));
    }
}

TEST(HexGeometryTest, PixelToHexEdgeCases)
{
    struct Case {
        int size, x, y, column, row;
    };
    const Case cases[] = {
        // Hex (0, 1)'s band: above the left slant belongs to (0, 0).
        {32, 16, 25, 0, 0},       {32, 16, 31, 0, 0}, {32, 20, 31, 0, 1},
        {32, 16, 24, 0, 0},       // band row 0: only the apex column 32 / 2 + 16 = 32
        {32, 32, 24, 0, 1},       // (0, 1)'s apex
        {32, 33, 24, 1, 0},       // right of it: upper-right neighbour (1, 0)
        {32, 5, 30, -1, 1},       // left of an odd row's first hex
        {32, 0, 40, -1, 1},       // below the band, still left of it
        {32, 0, 0, -1, -1},       // corner above hex (0, 0)'s top-left slant
        {32, 16, 0, 0, 0},        // hex (0, 0)'s apex
        {32, 1536, 1159, 47, 47}, // the last hex's bottom point
        {32, 1551, 1159, 48, 48}, // below it the rule gives the hex off the map
        {32, 1536, 20, 48, 0},    // right of row 0's last hex
        {16, 8, 12, 0, 0},        {16, 10, 15, 0, 1}, {16, 3, 14, -1, 1},
    };
    for (const Case& c : cases) {
        const HexPoint h = MapImagePixelToHex(GetMapImageHexSize(c.size), c.x, c.y);
        EXPECT_EQ(h.x, c.column) << c.size << " pixel (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(h.y, c.row) << c.size << " pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(HexGeometryTest, EveryHexCentreAndBoxMiddleFindsItsHex)
{
    for (int size : {32, 16}) {
        const MapImageHexSize hex = GetMapImageHexSize(size);
        for (int row = 0; row < kMapSize; ++row)
            for (int column = 0; column < kMapSize; ++column) {
                const HexPoint at = MapImageHexToPixel(hex, column, row);
                // The centre, and the four corners of the box's unshared middle.
                const HexPoint probes[] = {{size / 2, size / 2},
                                           {0, size / 4},
                                           {size - 1, size / 4},
                                           {0, size - size / 4 - 1},
                                           {size - 1, size - size / 4 - 1}};
                for (const HexPoint& p : probes) {
                    const HexPoint h = MapImagePixelToHex(hex, at.x + p.x, at.y + p.y);
                    ASSERT_EQ(h.x, column) << size << " row " << row << " probe " << p.x;
                    ASSERT_EQ(h.y, row) << size << " column " << column << " probe " << p.y;
                }
            }
    }
}

// The hit rule against the drawn hex shape over the whole picture: a pixel
// lies in exactly one hex's shape (the shapes tile the grid); the rule gives
// that hex, except for the leftmost shape pixel of each band row, which the
// rule gives to the upper-left neighbour (its slant starts one pixel right).
TEST(HexGeometryTest, HitRuleMatchesTheHexShapeButForTheLeftSlantPixel)
{
    for (int size : {32, 16}) {
        const MapImageHexSize hex = GetMapImageHexSize(size);
        const int width = MapImageWidth(hex);
        const int height = MapImageHeight(hex);
        std::vector<int> owner(static_cast<size_t>(width) * height, -1);
        std::vector<int> covered(owner.size(), 0);
        std::vector<uint8_t> leftSlant(owner.size(), 0);
        for (int row = 0; row < kMapSize; ++row)
            for (int column = 0; column < kMapSize; ++column) {
                const HexPoint at = MapImageHexToPixel(hex, column, row);
                for (int y = 0; y < size; ++y) {
                    int first = 0;
                    int last = 0;
                    ASSERT_TRUE(HexShapeRowSpan(size, y, &first, &last));
                    for (int x = first; x <= last; ++x) {
                        const size_t i = static_cast<size_t>(at.y + y) * width + at.x + x;
                        owner[i] = row * kMapSize + column;
                        ++covered[i];
                        leftSlant[i] = y < hex.overlap && x == first;
                    }
                }
            }
        int slantPixels = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                ASSERT_LE(covered[i], 1) << "shapes overlap at " << x << ", " << y;
                if (owner[i] < 0)
                    continue;
                const HexPoint h = MapImagePixelToHex(hex, x, y);
                int column = owner[i] % kMapSize;
                int row = owner[i] / kMapSize;
                if (leftSlant[i]) {
                    ++slantPixels;
                    column -= (row & 1) ? 0 : 1;
                    row -= 1;
                }
                ASSERT_EQ(h.x, column) << size << " pixel " << x << ", " << y;
                ASSERT_EQ(h.y, row) << size << " pixel " << x << ", " << y;
            }
        // One pixel in each band row of each hex.
        EXPECT_EQ(slantPixels, kHexCount * hex.overlap);
        // Between rows the shapes leave no gap: every pixel from the second
        // row's top to the last row's band is covered, except the half hex
        // at the row ends.
        const HexPoint first = MapImageHexToPixel(hex, 0, 1);
        for (int y = first.y + hex.overlap; y < MapImageHexToPixel(hex, 0, 47).y; ++y)
            for (int x = size; x < width - size; ++x)
                ASSERT_EQ(covered[static_cast<size_t>(y) * width + x], 1) << x << ", " << y;
    }
}

TEST(HexGeometryTest, ViewPixelToHexAddsTheOriginAndChecksTheMap)
{
    struct Case {
        int size, originColumn, originRow, x, y, result, column, row;
    };
    const Case cases[] = {
        {32, 0, 0, 16, 25, 1, 0, 0},       {32, 0, 0, 20, 31, 1, 0, 1},
        {32, 0, 0, 5, 30, 0, -1, -1},      // column -1: off the map
        {32, 0, 0, 0, 0, 0, -1, -1},       // row -1
        {32, 1, 0, 5, 30, 1, -1, 1},       // with the origin one column in, on the map
        {32, 10, 20, 48, 40, 1, 1, 1},     // relative to the origin
        {32, 40, 40, 240, 110, 1, 7, 4},   // absolute (47, 44)
        {32, 40, 40, 272, 110, 0, -1, -1}, // absolute (48, 44)
        {32, 40, 40, 100, 200, 0, -1, -1}, // absolute row 48
        {16, 0, 0, 10, 15, 1, 0, 1},       {16, 46, 46, 24, 20, 1, 1, 1},
        {16, 46, 46, 40, 20, 0, -1, -1},
    };
    for (const Case& c : cases) {
        HexViewOrigin view{c.size, c.originColumn, c.originRow};
        int column = 99;
        int row = 99;
        EXPECT_EQ(PixelToHex(view, c.x, c.y, &column, &row), c.result)
            << c.size << " origin " << c.originColumn << "," << c.originRow << " pixel " << c.x
            << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST(HexGeometryTest, ViewHitTestAgreesWithThePictureAtEveryOrigin)
{
    // Scrolling moves the view by whole hexes and even rows: a hex's centre
    // in view coordinates still finds it.
    for (int size : {32, 16}) {
        const MapImageHexSize hex = GetMapImageHexSize(size);
        for (int originRow = 0; originRow < kMapSize; originRow += 6)
            for (int originColumn = 0; originColumn < kMapSize; originColumn += 5)
                for (int row = originRow; row < kMapSize; row += 3)
                    for (int column = originColumn; column < kMapSize; column += 2) {
                        const HexPoint at =
                            MapImageHexToPixel(hex, column - originColumn, row - originRow);
                        int c = 0;
                        int r = 0;
                        ASSERT_EQ(PixelToHex(HexViewOrigin{size, originColumn, originRow},
                                             at.x + size / 2, at.y + size / 2, &c, &r),
                                  1);
                        ASSERT_EQ(c + originColumn, column);
                        ASSERT_EQ(r + originRow, row);
                    }
    }
}

TEST(HexGeometryTest, NeighbourOrderFollowsTheRowParity)
{
    struct Case {
        int column, row;
        int expected[kHexDirections][2]; // SE, E, NE, NW, W, SW
    };
    const Case cases[] = {
        {10, 10, {{10, 11}, {11, 10}, {10, 9}, {9, 9}, {9, 10}, {9, 11}}},
        {10, 11, {{11, 12}, {11, 11}, {11, 10}, {10, 10}, {9, 11}, {10, 12}}},
    };
    for (const Case& c : cases)
        for (int d = 0; d < kHexDirections; ++d) {
            int column = -1;
            int row = -1;
            ASSERT_TRUE(GetMapImageNeighbour(c.column, c.row, d, &column, &row));
            EXPECT_EQ(column, c.expected[d][0]) << c.row << " direction " << d;
            EXPECT_EQ(row, c.expected[d][1]) << c.row << " direction " << d;
        }
    // Off the map: nothing, outputs untouched.
    int column = 7;
    int row = 7;
    EXPECT_FALSE(GetMapImageNeighbour(0, 0, kHexNorthEast, &column, &row));
    EXPECT_FALSE(GetMapImageNeighbour(0, 0, kHexWest, &column, &row));
    EXPECT_FALSE(GetMapImageNeighbour(47, 47, kHexSouthEast, &column, &row));
    EXPECT_FALSE(GetMapImageNeighbour(47, 5, kHexEast, &column, &row));
    EXPECT_FALSE(GetMapImageNeighbour(3, 3, 6, &column, &row));
    EXPECT_FALSE(GetMapImageNeighbour(48, 3, kHexWest, &column, &row));
    EXPECT_EQ(column, 7);
    EXPECT_EQ(row, 7);
    // Even row 0's NE neighbour is off the map, odd row 1's SW is (0, 2).
    ASSERT_TRUE(GetMapImageNeighbour(0, 1, kHexSouthWest, &column, &row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 2);
}

TEST(HexGeometryTest, NeighbourBitTables)
{
    const uint8_t bits[kHexDirections] = {2, 3, 4, 5, 0, 1};
    const uint8_t opposite[kHexDirections] = {5, 0, 1, 2, 3, 4};
    const uint8_t weights[kHexDirections] = {16, 8, 4, 32, 1, 2};
    for (int d = 0; d < kHexDirections; ++d) {
        EXPECT_EQ(kHexNeighbourBit[d], bits[d]) << d;
        EXPECT_EQ(kHexOppositeBit[d], opposite[d]) << d;
        EXPECT_EQ(kRoadBitWeights[d], weights[d]) << d;
        // The opposite bit is the bit of the neighbour three steps round.
        EXPECT_EQ(kHexOppositeBit[d], kHexNeighbourBit[(d + 3) % kHexDirections]) << d;
    }
    // Going to a neighbour and back the opposite way returns to the start.
    for (int row : {10, 11})
        for (int d = 0; d < kHexDirections; ++d) {
            int column = 0;
            int r = 0;
            ASSERT_TRUE(GetMapImageNeighbour(20, row, d, &column, &r));
            int backColumn = 0;
            int backRow = 0;
            ASSERT_TRUE(
                GetMapImageNeighbour(column, r, (d + 3) % kHexDirections, &backColumn, &backRow));
            EXPECT_EQ(backColumn, 20);
            EXPECT_EQ(backRow, row);
        }
}

TEST(HexGeometryTest, RoadCellIndexWeighsTheRoadBits)
{
    struct Case {
        uint8_t roads;
        int cell;
    };
    const Case cases[] = {
        {0x00, 0},  {0x11, 17}, // bits 0 (NE) and 4 (W)
        {0x01, 16}, {0x02, 8},  {0x04, 4}, {0x08, 32}, {0x10, 1},
        {0x20, 2},  {0x3F, 63}, {0xC0, 0}, {0xFF, 63}, {0x12, 9}, // E and W: 8 + 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoadCellIndex(c.roads), c.cell) << int(c.roads);
    // A road bit and the river mask agree on each direction's weight: the road
    // bit of direction d (bits NE 0, E 1, SE 2, NW 3, W 4, SW 5) weighs
    // 1 << neighbour bit of d.
    const int roadBitOfDirection[kHexDirections] = {2, 1, 0, 3, 4, 5}; // SE, E, NE, NW, W, SW
    for (int d = 0; d < kHexDirections; ++d)
        EXPECT_EQ(RoadCellIndex(static_cast<uint8_t>(1 << roadBitOfDirection[d])),
                  1 << kHexNeighbourBit[d])
            << d;
}

TEST(HexGeometryTest, HexShapeRows)
{
    struct Case {
        int size, y, first, last;
    };
    const Case cases[] = {
        {32, 0, 15, 16}, {32, 1, 13, 18}, {32, 7, 1, 30},   {32, 8, 0, 31},
        {32, 23, 0, 31}, {32, 24, 1, 30}, {32, 31, 15, 16}, {16, 0, 7, 8},
        {16, 3, 1, 14},  {16, 4, 0, 15},  {16, 12, 1, 14},  {16, 15, 7, 8},
    };
    for (const Case& c : cases) {
        int first = -1;
        int last = -1;
        ASSERT_TRUE(HexShapeRowSpan(c.size, c.y, &first, &last));
        EXPECT_EQ(first, c.first) << c.size << " row " << c.y;
        EXPECT_EQ(last, c.last) << c.size << " row " << c.y;
    }
    int first = 0;
    int last = 0;
    EXPECT_FALSE(HexShapeRowSpan(32, 32, &first, &last));
    EXPECT_FALSE(HexShapeRowSpan(32, -1, &first, &last));
}

} // namespace

// The map graphics layer: the sprite block from the committed sheets and its
// checks, recolouring and its bounds, the terrain-sheet cells of buildings and
// naval bases, and the drawing of marks, sprites, background restores and
// building tiles into bottom-up and top-down buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/bmp_codec.h"
#include "display/game_palette.h"
#include "display/map_graphics.h"
#include "display/map_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The path is KORVAN_SOURCE_DIR, which must be defined when this file is compiled, then
// /resources/art/ and the relative name.
std::string ArtPath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/art/" + relative;
}

// The check is EXPECT because gtest's ASSERT macros need a function returning void. A failed load
// is recorded with the file name, and the caller still receives whatever bytes there are.
Bytes ArtBytes(const char* relative)
{
    Bytes bytes;
    EXPECT_TRUE(LoadFileBytes(ArtPath(relative).c_str(), &bytes)) << relative;
    return bytes;
}

// As in ArtBytes, a failed decode is recorded and the image is returned regardless, so a caller
// that reads pixels depends on the file having been decoded.
Image8 ArtImage(const char* relative)
{
    const Bytes bytes = ArtBytes(relative);
    Image8 image;
    EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), kDibOk) << relative;
    return image;
}

// Low byte first, as BMP files store numbers: 0x1234 becomes 0x34, 0x12. Bits above the low 16 are
// dropped.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so both halves and the bytes within them end up little-endian: 40
// becomes 0x28, 0, 0, 0.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// A BMP file of the given shape: a "BM" header, a 40-byte header, colours
// table entries, rows of a byte pattern.
Bytes MakeBmp(int width, int height, int bits, int colors)
{
    // The row length comes from DibRowBytes because BMP rows are padded to a multiple of four
    // bytes. 512 pixels at 4 bits fill 256 bytes and need no padding.
    const uint32_t rowBytes = static_cast<uint32_t>(DibRowBytes(width, bits));
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes for each
    // table entry. With 16 colours that is 118.
    const uint32_t pixelOffset = 14 + 40 + 4 * colors;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    Bytes b;
    // These four fields make up the 14-byte file header: type, whole file size, reserved zero and
    // the offset of the pixels. Their order is the file format, so nothing may be put between
    // them.
    Put16(b, kBmpFileType);
    Put32(b, pixelOffset + imageBytes);
    Put32(b, 0);
    Put32(b, pixelOffset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    // A positive height means that the rows are stored bottom-up.
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    // Compression 0 means plain uncompressed pixels, which is why imageBytes can be worked out
    // from the row length and the height.
    Put32(b, 0);
    Put32(b, imageBytes);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(colors));
    Put32(b, 0);
    // Entry i is a grey with blue, green and red all equal to i and the fourth byte zero. The
    // largest, for i = 255, is 0xffffff, so the channels do not carry into each other.
    for (int i = 0; i < colors; ++i)
        Put32(b, static_cast<uint32_t>(i * 0x010101));
    // The cast wraps at 256, and as 7 is odd the pattern runs through all 256 byte values before
    // it repeats. A 4-bit image made this way therefore holds every nibble value, including those
    // without a colour.
    for (uint32_t i = 0; i < imageBytes; ++i)
        b.push_back(static_cast<uint8_t>(i * 7 + 3));
    return b;
}

// The committed sprite sheets, read once.
struct SpriteSheets {
    Bytes large = ArtBytes("program/unitl.bmp");
    Bytes small = ArtBytes("program/units.bmp");
};

// The static is built on the first call, so the files are read while a test is running and a read
// failure is reported against that test. Later calls return the same object, which callers must
// copy if they want to change it.
const SpriteSheets& Sheets()
{
    static const SpriteSheets sheets;
    return sheets;
}

UnitSpriteBlock LoadedSprites()
{
    // Each call loads a new block and returns it by value, so a test may overwrite its sprite
    // bytes without affecting the others.
    UnitSpriteBlock block;
    EXPECT_EQ(LoadUnitSprites(Sheets().large.data(), Sheets().large.size(), Sheets().small.data(),
                              Sheets().small.size(), &block),
              1);
    return block;
}

// ---- sprite block -----------------------------------------------------------------

TEST(MapGraphicsTest, SpriteBlockLayout)
{
    // A 32 x 32 sprite at two pixels a byte takes 512 bytes, a 16 x 16 one 128. The small area
    // starts at 416 * 512 = 212992, and 38 small sprites add 4864, which ends exactly at 217856.
    // The 208 large sprites of the sheet fill half of the large area.
    EXPECT_EQ(kUnitSpriteBlockBytes, 217856u);
    EXPECT_EQ(kSmallSpriteOffset, 416 * kLargeSpriteBytes);
    EXPECT_EQ(kLargeSpriteCount * kLargeSpriteBytes, 106496u);
    EXPECT_LE(kSmallSpriteOffset + 38 * kSmallSpriteBytes, kUnitSpriteBlockBytes);
}

// Each recoloured sprite shows, pixel for pixel, the sheet's cell: large
// sprite k at cell column k mod 16, row k / 16 from the top; small sprite n
// at x = 16 n. This pins the order of the cell rows and of the lines.
TEST(MapGraphicsTest, LoadUnitSpritesAcceptsTheCommittedSheets)
{
    const UnitSpriteBlock block = LoadedSprites();
    ASSERT_TRUE(block.Loaded());
    // 208 is 16 columns by 13 rows of a 512 x 416 sheet, and 19 is the 304-pixel width of the
    // small sheet divided by 16.
    EXPECT_EQ(block.largeCount, 208);
    EXPECT_EQ(block.smallCount, 19);

    // The same sheets are decoded a second time by the BMP reader, one byte a pixel. They serve as
    // the reference, independent of how LoadUnitSprites arranges the block.
    Image8 large, small;
    ASSERT_EQ(ReadBmpImage8(Sheets().large.data(), Sheets().large.size(), &large), kDibOk);
    ASSERT_EQ(ReadBmpImage8(Sheets().small.data(), Sheets().small.size(), &small), kDibOk);
    Image8 cell32(32, 32), cell16(16, 16);
    // The sprites sampled include both sides of a row change, 15 at column 15 of row 0 and 16 at
    // column 0 of row 1, as well as the first and the last. nation & 1 passes the moved flag for
    // nations 1 and 3, so both halves of the colour table are used.
    for (int nation = 1; nation <= 4; ++nation)
        for (int sprite : {0, 1, 15, 16, 100, 207}) {
            ASSERT_EQ(RecolorSprite32(&cell32, block, sprite, nation, nation & 1), 1);
            // Sprite 100 has column 4 and row 6, so its cell starts at (128, 192). The last one,
            // 207, starts at (480, 384).
            const int left = (sprite % 16) * 32, top = (sprite / 16) * 32;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_EQ(cell32.Pixel(x, y),
                              SpriteNibbleColor(large.Pixel(left + x, top + y), nation, nation & 1))
                        << "sprite " << sprite << " at " << x << "," << y;
        }
    // The small sheet is a single row of cells, so all 19 sprites are compared, here with one
    // nation and without the moved flag.
    for (int sprite = 0; sprite < 19; ++sprite) {
        ASSERT_EQ(RecolorSprite16(&cell16, block, sprite, 2, 0), 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(cell16.Pixel(x, y),
                          SpriteNibbleColor(small.Pixel(16 * sprite + x, y), 2, 0))
                    << "small sprite " << sprite;
    }
    // Every weapon's sprites draw something: no cell of the sheets is blank.
    for (int sprite = 0; sprite < 19; ++sprite) {
        // The result is not checked here because the loop above has already asserted that each of
        // these sprites recolours. A refusal would leave the previous sprite in cell16 and the
        // count below would be that sprite's.
        RecolorSprite16(&cell16, block, sprite, 1, 0);
        int drawn = 0;
        for (size_t i = 0; i < cell16.ImageBytes(); ++i)
            drawn += cell16.Bits()[i] != 0;
        EXPECT_GT(drawn, 0) << "small sprite " << sprite;
    }
}

// Each case pairs one spoiled sheet with a good one, so a refusal can be put down to the sheet
// named in what.
struct BadSheet {
    const char* what;
    Bytes large, small;
};

TEST(MapGraphicsTest, LoadUnitSpritesRefusesSheetsOfAnotherShape)
{
    const Bytes goodLarge = Sheets().large, goodSmall = Sheets().small;
    Bytes shortTable = goodLarge;
    // The accepted shapes are 512 x 416 and 304 x 16, both at 4 bits with 16 colours. Each case
    // departs from them in size, depth, table or length. 480 is one 32-pixel column less and 288
    // one 16-pixel sprite less, while the taller small sheet shows that surplus rows are refused
    // too.
    const std::vector<BadSheet> cases = {
        {"large at 8 bits", MakeBmp(512, 416, 8, 256), goodSmall},
        {"large at 1 bit", MakeBmp(512, 416, 1, 2), goodSmall},
        {"large one row short", MakeBmp(512, 415, 4, 16), goodSmall},
        {"large one cell narrow", MakeBmp(480, 416, 4, 16), goodSmall},
        {"large with an 8-entry table", MakeBmp(512, 416, 4, 8), goodSmall},
        {"small at 8 bits", goodLarge, MakeBmp(304, 16, 8, 256)},
        {"small one row short", goodLarge, MakeBmp(304, 15, 4, 16)},
        {"small one sprite narrow", goodLarge, MakeBmp(288, 16, 4, 16)},
        {"small taller", goodLarge, MakeBmp(304, 32, 4, 16)},
        {"large cut short", Bytes(goodLarge.begin(), goodLarge.end() - 1), goodSmall},
        {"small empty", goodLarge, Bytes()},
    };
    // The right shapes with other bytes load.
    UnitSpriteBlock block;
    // The temporary files live until the end of the full expression, so the data pointers stay
    // valid throughout the call. Sizes come from a second identical build of each file.
    ASSERT_EQ(LoadUnitSprites(MakeBmp(512, 416, 4, 16).data(), MakeBmp(512, 416, 4, 16).size(),
                              MakeBmp(304, 16, 4, 16).data(), MakeBmp(304, 16, 4, 16).size(),
                              &block),
              1);
    // The block is loaded before the refusals start, since an empty block could not show whether a
    // refused load had cleared or half filled it.
    const Bytes before = block.bytes;
    for (const BadSheet& c : cases) {
        EXPECT_EQ(
            LoadUnitSprites(c.large.data(), c.large.size(), c.small.data(), c.small.size(), &block),
            0)
            << c.what;
        EXPECT_EQ(block.bytes, before) << c.what << ": a refused sheet leaves the block alone";
        EXPECT_EQ(block.largeCount, 208) << c.what;
    }
    // Null input is refused on either side: a missing sheet with size 0, and no block to load
    // into.
    EXPECT_EQ(LoadUnitSprites(nullptr, 0, goodSmall.data(), goodSmall.size(), &block), 0);
    EXPECT_EQ(LoadUnitSprites(goodLarge.data(), goodLarge.size(), goodSmall.data(),
                              goodSmall.size(), nullptr),
              0);
    // Freeing resets the counts together with the bytes, so the index checks that use the counts
    // have nothing left to accept.
    FreeUnitSprites(&block);
    EXPECT_FALSE(block.Loaded());
    EXPECT_EQ(block.largeCount, 0);
    EXPECT_EQ(block.smallCount, 0);
}

// ---- recolouring ---------------------------------------------------------------------

TEST(MapGraphicsTest, SpriteColorTableIsTheGamesTable)
{
    // Indexed by moved flag, nation - 1 and nibble - 1. Nibble 0 has no column because it is
    // transparent, and nibble 4 gives 224 in every row.
    const uint8_t expected[2][4][4] = {
        {{24, 25, 26, 224}, {27, 28, 29, 224}, {30, 31, 32, 224}, {34, 35, 36, 224}},
        {{39, 40, 41, 224}, {45, 46, 47, 224}, {51, 52, 53, 224}, {59, 60, 61, 224}},
    };
    for (int moved = 0; moved < 2; ++moved)
        for (int nation = 1; nation <= 4; ++nation)
            for (int nibble = 1; nibble <= 4; ++nibble) {
                const uint8_t want = expected[moved][nation - 1][nibble - 1];
                // The flat table holds 16 entries for each moved state and 4 for each nation.
                // Nation 3, moved, nibble 2 is entry 16 + 8 + 1 = 25, which holds 52.
                EXPECT_EQ(SpriteColorTable[moved * 16 + (nation - 1) * 4 + nibble - 1], want);
                EXPECT_EQ(SpriteNibbleColor(nibble, nation, moved), want);
            }
    EXPECT_EQ(SpriteNibbleColor(2, 3, 1), 52); // nation 3, moved, nibble 2
    EXPECT_EQ(SpriteNibbleColor(2, 3, 7), 52); // any moved flag counts
}

TEST(MapGraphicsTest, SpriteNibblesOutsideTheTableAreTransparent)
{
    // The nations run past both ends of 1-4, so a missing bounds check would read a neighbouring
    // row of the table or leave the table altogether.
    for (int nation = -1; nation <= 6; ++nation)
        for (int nibble = 0; nibble < 16; ++nibble) {
            // 16 of the 128 pairs are covered, and their colours are pinned by the test before
            // this one. The remaining 112 must give 0, the transparent index.
            const bool covered = nation >= 1 && nation <= 4 && nibble >= 1 && nibble <= 4;
            if (!covered) {
                EXPECT_EQ(SpriteNibbleColor(nibble, nation, 0), 0)
                    << "nation " << nation << " nibble " << nibble;
            }
        }
}

// A sprite of every nibble value, recoloured: 5-15 stay transparent.
TEST(MapGraphicsTest, RecolorWritesHighNibbleFirstAndDropsUnknownNibbles)
{
    // This copy is not const because the test writes over sprite 0, which occupies the first 512
    // bytes of the block. The value wraps at 256, so each byte value occurs twice.
    UnitSpriteBlock block = LoadedSprites();
    for (int i = 0; i < 512; ++i)
        block.bytes[i] = static_cast<uint8_t>(i); // sprite 0: every byte value
    Image8 cell(32, 32);
    ASSERT_EQ(RecolorSprite32(&cell, block, 0, 3, 1), 1);
    // The comparison goes by memory order, with byte i of the sprite giving pixels 2i and 2i + 1.
    // It works without row arithmetic because a 32-pixel row of an 8-bit image has no padding.
    for (int i = 0; i < 512; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        EXPECT_EQ(cell.Bits()[2 * i], SpriteNibbleColor(b >> 4, 3, 1));
        EXPECT_EQ(cell.Bits()[2 * i + 1], SpriteNibbleColor(b & 15, 3, 1));
    }
    // Byte 0x2f: nibble 2 then 15; bottom row first in memory.
    block.bytes[0] = 0x2f;
    ASSERT_EQ(RecolorSprite32(&cell, block, 0, 3, 1), 1);
    // Pixel counts rows from the top while the first byte in memory belongs to the bottom row, so
    // byte 0 shows up at row 31. Its high nibble 2 becomes 52 for a moved sprite of nation 3, and
    // its low nibble 15 becomes 0.
    EXPECT_EQ(cell.Pixel(0, 31), 52);
    EXPECT_EQ(cell.Pixel(1, 31), 0);
}

// large selects both the recolouring function and the cell size, so one table can serve the two
// sprite sizes.
struct RefusedSprite {
    const char* what;
    bool large;
    int sprite, nation;
};

TEST(MapGraphicsTest, RecolorRefusesWhatTheBlockAndTableDoNotHold)
{
    const UnitSpriteBlock block = LoadedSprites();
    // Large index 208 and small index 19 still lie inside the areas of the block, which have room
    // for 416 and 38. Their refusal shows that the limit is the number of sprites loaded, not the
    // room reserved.
    const std::vector<RefusedSprite> cases = {
        {"small index 255", false, 255, 1}, {"small index 19", false, 19, 1},
        {"small index -1", false, -1, 1},   {"large index 208", true, 208, 1},
        {"large index 255", true, 255, 1},  {"large index -1", true, -1, 1},
        {"nation 0", true, 0, 0},           {"nation 5", true, 0, 5},
        {"small nation 0", false, 0, 0},    {"small nation 5", false, 0, 5},
    };
    for (const RefusedSprite& c : cases) {
        Image8 cell(c.large ? 32 : 16, c.large ? 32 : 16);
        // 99 is not in the colour table and is not the transparent 0, so any pixel written by a
        // refused call would show.
        cell.Fill(99);
        const int drawn = c.large ? RecolorSprite32(&cell, block, c.sprite, c.nation, 0)
                                  : RecolorSprite16(&cell, block, c.sprite, c.nation, 0);
        EXPECT_EQ(drawn, 0) << c.what;
        for (size_t i = 0; i < cell.ImageBytes(); ++i)
            ASSERT_EQ(cell.Bits()[i], 99) << c.what;
    }
    // A cell of the wrong size, no cell, no sprites.
    Image8 wrong(16, 16);
    EXPECT_EQ(RecolorSprite32(&wrong, block, 0, 1, 0), 0);
    EXPECT_EQ(RecolorSprite32(nullptr, block, 0, 1, 0), 0);
    Image8 cell(32, 32);
    EXPECT_EQ(RecolorSprite32(&cell, UnitSpriteBlock(), 0, 1, 0), 0);
    // The last loaded sprites of each area draw.
    Image8 cell16(16, 16);
    // 207 and 18 are the highest valid indexes, one below the first refused ones, so the two
    // checks together fix the bounds exactly.
    EXPECT_EQ(RecolorSprite32(&cell, block, 207, 4, 1), 1);
    EXPECT_EQ(RecolorSprite16(&cell16, block, 18, 4, 1), 1);
}

// ---- cells -----------------------------------------------------------------------------

TEST(MapGraphicsTest, SiteIconIndexAndTileX)
{
    // Indexed by kind, with 255 for a kind without an icon. The order is not regular: kind 11 has
    // icon 12, while kinds 12 to 14 have 9 to 11.
    const int expected[17] = {255, 0, 1, 2, 3, 4, 5, 255, 6, 7, 8, 12, 9, 10, 11, 255, 255};
    for (int kind = 0; kind <= 16; ++kind) {
        EXPECT_EQ(GetSiteIconIndex(kind), expected[kind]) << kind;
        // A kind without an icon gets x 0, the same as kind 1 with its icon 0. Callers that must
        // tell them apart have to ask GetSiteIconIndex. Kind 11 gives 12 * 32 = 384.
        EXPECT_EQ(GetTerrainTileX(kind), expected[kind] == 255 ? 0 : expected[kind] * 32) << kind;
    }
    EXPECT_EQ(GetSiteIconIndex(-1), 255);
    EXPECT_EQ(GetSiteIconIndex(255), 255);
}

// An owner's five building tiles lie side by side, so the first column and the row are enough to
// find all of them.
struct BuildingCase {
    int owner;
    int firstColumn; // of the capital (icon 8)
    int row;         // cell row without hex frames
};

TEST(MapGraphicsTest, BuildingCellsForEveryOwnerAndFrameRow)
{
    // Row 0 holds the shared tiles in columns 8-12 and those of owner 1 in 13-17, and row 1 those
    // of owners 2 to 4 in columns 0-14. Owners 0, 5 and 200 stand for everyone outside 1-4 and use
    // the shared tiles.
    const std::vector<BuildingCase> cases = {
        {1, 13, 0}, {2, 0, 1}, {3, 5, 1}, {4, 10, 1}, {0, 8, 0}, {5, 8, 0}, {200, 8, 0},
    };
    // Kinds in the order of their columns: capital, air base, army base,
    // naval base, city.
    const int kinds[5] = {10, 12, 13, 14, 11};
    for (int s : {32, 16})
        for (bool frame : {false, true})
            for (const BuildingCase& c : cases)
                for (int k = 0; k < 5; ++k) {
                    // The start value of -1 is no valid position, so a cell that was reported as
                    // found but not filled in would fail below.
                    SheetCell cell{-1, -1};
                    ASSERT_TRUE(GetBuildingTileCell(kinds[k], c.owner, s, frame, &cell));
                    // For owner 3 and kind 13 (k = 2) at 16 pixels this is (5 + 2) * 16 = 112.
                    EXPECT_EQ(cell.left, (c.firstColumn + k) * s)
                        << "owner " << c.owner << " kind " << kinds[k] << " size " << s;
                    // The tiles with hex frames repeat the plain ones three rows further down.
                    // Owner 3 with frames at 32 pixels has top (1 + 3) * 32 = 128.
                    EXPECT_EQ(cell.top, (c.row + (frame ? 3 : 0)) * s)
                        << "owner " << c.owner << " kind " << kinds[k] << " frame " << frame;
                }
    // A kind that is no building is refused and the caller's cell keeps its old value.
    for (int kind : {0, 1, 7, 8, 9, 15, 16, -1}) {
        SheetCell cell{-1, -1};
        EXPECT_FALSE(GetBuildingTileCell(kind, 1, 32, false, &cell)) << kind;
        EXPECT_EQ(cell.left, -1);
    }
}

// A map of plain ground with the given hexes set.
std::vector<MapHex> PlainMap()
{
    // No hex of this map counts as water, so a test controls the mask of a naval base entirely
    // through the hexes it sets.
    std::vector<MapHex> hexes(kHexCount);
    for (MapHex& h : hexes)
        h = MapHex{1, 0, 255, 255, 0, 0};
    return hexes;
}

// The map is stored row by row. With 48 hexes to a row, column 11 of row 10 is entry 10 * 48 + 11
// = 491. The position is not checked, so it must lie on the map.
void SetTerrain(std::vector<MapHex>* hexes, int column, int row, uint8_t terrain)
{
    (*hexes)[row * kMapSize + column].terrain = terrain;
}

// Neighbours of (10, 10) (an even row) in route order SE, E, NE, NW, W, SW.
const int kEvenNeighbours[6][2] = {{10, 11}, {11, 10}, {10, 9}, {9, 9}, {9, 10}, {9, 11}};

TEST(MapGraphicsTest, NavalBaseWaterMaskBitsFollowTheRouteOrder)
{
    // Each direction starts from a fresh map, and the same neighbour is set first to sea and then
    // to shallows. There is one water hex at a time, so the mask must be a single bit: north-west,
    // direction 3, gives 8.
    for (int d = 0; d < 6; ++d) {
        std::vector<MapHex> hexes = PlainMap();
        SetTerrain(&hexes, kEvenNeighbours[d][0], kEvenNeighbours[d][1], 8);
        EXPECT_EQ(GetNavalBaseWaterMask(hexes.data(), 10, 10), 1 << d) << "sea at direction " << d;
        SetTerrain(&hexes, kEvenNeighbours[d][0], kEvenNeighbours[d][1], 9);
        EXPECT_EQ(GetNavalBaseWaterMask(hexes.data(), 10, 10), 1 << d) << "shallows at " << d;
    }
    std::vector<MapHex> hexes = PlainMap();
    // A base without water gets 255 and not 0. Six directions reach at most 63, so the value
    // cannot be mistaken for a real mask.
    EXPECT_EQ(GetNavalBaseWaterMask(hexes.data(), 10, 10), 255); // no water
    // Sea wins over shallows; river and the base's own terrain are no water.
    SetTerrain(&hexes, 11, 10, 9); // E shallows
    SetTerrain(&hexes, 9, 10, 9);  // W shallows
    SetTerrain(&hexes, 10, 9, 7);  // NE river
    // East is bit 1 and west bit 4, which makes 18. The river to the north-east would have added 4
    // if it counted.
    EXPECT_EQ(GetNavalBaseWaterMask(hexes.data(), 10, 10), 2 | 16);
    SetTerrain(&hexes, 9, 9, 8); // NW sea
    // One sea neighbour removes both shallows from the mask: the result is 8, not 8 + 18 = 26.
    EXPECT_EQ(GetNavalBaseWaterMask(hexes.data(), 10, 10), 8);
    // At the map's corner only the neighbours on the map count.
    std::vector<MapHex> corner = PlainMap();
    // Everything except the base itself is sea, so a neighbour wrongly read from beyond the edge,
    // or from the end of another row, could add a bit.
    for (MapHex& h : corner)
        h.terrain = 8;
    SetTerrain(&corner, 0, 0, 14);
    EXPECT_EQ(GetNavalBaseWaterMask(corner.data(), 0, 0), 1 | 2); // SE, E
    // Without a map, or with a base off the map, the answer is the same 255 as for no water.
    EXPECT_EQ(GetNavalBaseWaterMask(nullptr, 0, 0), 255);
    EXPECT_EQ(GetNavalBaseWaterMask(corner.data(), 48, 0), 255);
}

TEST(MapGraphicsTest, NavalBaseCellsByMaskAsGiven)
{
    // The three lists share no mask, so the order in which the loop below searches them does not
    // matter. A mask in none of them has no facing.
    const std::vector<int> a = {1, 2, 3, 7, 35, 39, 47, 51, 55};
    const std::vector<int> b = {8, 12, 24, 28, 30, 56, 62, 70};
    const std::vector<int> c = {4, 6, 14, 15, 31};
    // All 256 masks are tried, so a mask that gained a facing by mistake would be found as surely
    // as one that lost it.
    for (int mask = 0; mask < 256; ++mask) {
        int facing = kNavalFacingNone;
        for (int m : a)
            facing = m == mask ? kNavalFacingA : facing;
        for (int m : b)
            facing = m == mask ? kNavalFacingB : facing;
        for (int m : c)
            facing = m == mask ? kNavalFacingC : facing;
        EXPECT_EQ(GetNavalBaseFacing(mask), facing) << mask;
    }
    for (int s : {32, 16})
        for (bool frame : {false, true})
            for (int owner = 0; owner <= 5; ++owner) {
                // Each owner has three adjacent cells, one for each facing, in the order A, B, C.
                // Owners 1-4 start at columns 3, 6, 9 and 12, and any other owner uses columns
                // 0-2. Owner 2 with facing A at 32 pixels has left 6 * 32 = 192.
                const int first = owner >= 1 && owner <= 4 ? 3 * owner : 0;
                SheetCell cell;
                ASSERT_TRUE(GetNavalBaseCell(2, owner, s, frame, &cell)); // sea to the east
                EXPECT_EQ(cell.left, first * s);
                EXPECT_EQ(cell.top, (2 + (frame ? 3 : 0)) * s);
                ASSERT_TRUE(GetNavalBaseCell(8, owner, s, frame, &cell)); // sea to the north-west
                EXPECT_EQ(cell.left, (first + 1) * s);
                ASSERT_TRUE(GetNavalBaseCell(4, owner, s, frame, &cell));
                EXPECT_EQ(cell.left, (first + 2) * s);
                // 70 is 64 + 4 + 2, and bit 6 belongs to none of the six directions.
                // GetNavalBaseWaterMask does not produce it, yet the lookup still gives it facing
                // B.
                ASSERT_TRUE(GetNavalBaseCell(70, owner, s, frame, &cell)); // kept, never set
                EXPECT_EQ(cell.left, (first + 1) * s);
                SheetCell ordinary;
                ASSERT_TRUE(GetBuildingTileCell(14, owner, s, frame, &ordinary));
                // None of these masks has a facing, so the base falls back to the tile that
                // GetBuildingTileCell gives for kind 14, in row 0 or 1 and not in row 2.
                for (int mask : {255, 0, 16, 32, 33, 48, 49, 57, 59, 60, 61, 63, 64, 68}) {
                    ASSERT_TRUE(GetNavalBaseCell(mask, owner, s, frame, &cell));
                    EXPECT_EQ(cell.left, ordinary.left) << "mask " << mask;
                    EXPECT_EQ(cell.top, ordinary.top) << "mask " << mask;
                }
            }
}

TEST(MapGraphicsTest, MarkCells)
{
    // One sheet holds the marks of both hex sizes, so the small cells need positions of their own
    // and are not the large ones halved. The small mesh and the small solid hex share x 120, one
    // 16 pixels below the other.
    struct {
        MapMark mark;
        SheetCell large, small;
    } const cases[] = {
        {kMarkCrosshair, {0, 12}, {64, 12}},  {kMarkTarget, {32, 12}, {80, 12}},
        {kMarkOutline, {0, 44}, {32, 44}},    {kMarkMesh, {56, 44}, {120, 44}},
        {kMarkSolidHex, {88, 44}, {120, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMarkCell(c.mark, 32).left, c.large.left);
        EXPECT_EQ(GetMarkCell(c.mark, 32).top, c.large.top);
        EXPECT_EQ(GetMarkCell(c.mark, 16).left, c.small.left);
        EXPECT_EQ(GetMarkCell(c.mark, 16).top, c.small.top);
    }
}

// ---- drawing -----------------------------------------------------------------------------

// A buffer whose pixels are counted from the top-left whichever way its rows
// lie in memory.
struct Buffer {
    int width, height;
    bool topDown;
    Bytes bits;

    // The rows are as long as RowBytes8 makes them, which can exceed the width. The fill of 77
    // marks pixels that nothing has drawn on.
    Buffer(int w, int h, bool down, uint8_t fill = 77)
        : width(w), height(h), topDown(down), bits(RowBytes8(w) * h, fill)
    {
    }
    // The sign of the height carries the row order, negative for top-down. The view points into
    // bits, so the Buffer must outlive it and bits must not be resized meanwhile.
    PixelView View() { return PixelView{bits.data(), width, topDown ? -height : height}; }
    uint8_t At(int x, int y) { return *View().PixelAddress(x, y); }
    // The pixels top row first, whatever the orientation.
    Bytes Picture()
    {
        // The picture has width bytes to a row and no padding. Buffers of either orientation can
        // therefore be compared directly, and pixel (x, y) is at y * width + x.
        Bytes out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(At(x, y));
        return out;
    }
};

// The committed art of the drawing.
struct Art {
    Image8 markers = ArtImage("resources/8011_marks.bmp");
    Image8 overlays = ArtImage("resources/8010_building_overlays.bmp");
    Image8 terrain32 = ArtImage("program/terares.bmp");
    Image8 terrain16 = ArtImage("program/terare16.bmp");
    Image8 cell32 = ArtImage("resources/8012_cell32.bmp");
    Image8 cell16 = ArtImage("resources/8013_cell16.bmp");
    // The background starts out empty, and each test that needs one assigns it. Graphics hands out
    // the address of this member, so a later assignment is seen through an existing MapGraphics.
    Image8 background;
    UnitSpriteBlock sprites = LoadedSprites();
    std::vector<Weapon> weapons;

    Art()
    {
        // Clearing with memset requires Weapon to be a plain struct. Entry 0 stays all zero, and
        // the entries after it cover an ordinary weapon, one without valid sprites and one with
        // the last sprite of each sheet.
        weapons.resize(4);
        std::memset(weapons.data(), 0, weapons.size() * sizeof(Weapon));
        weapons[1].largeSprite = 37;
        weapons[1].smallSprite = 6;
        weapons[2].largeSprite = 208; // past the sheet
        weapons[2].smallSprite = 255; // past the block
        weapons[3].largeSprite = 207;
        weapons[3].smallSprite = 18;
    }

    // The result holds pointers into this Art and into the buffer, and owns nothing, so both must
    // outlive it. The scratch cells are shared as well: what one drawing leaves in them is still
    // there for the next.
    MapGraphics Graphics(Buffer* buffer, int hexSize)
    {
        MapGraphics g;
        g.markers = &markers;
        g.overlays = &overlays;
        g.terrain32 = &terrain32;
        g.terrain16 = &terrain16;
        g.cell32 = &cell32;
        g.cell16 = &cell16;
        g.background = &background;
        g.sprites = &sprites;
        g.weapons = weapons.data();
        g.weaponCount = static_cast<int>(weapons.size());
        // Without a buffer the view keeps its default. Tests use that for drawing into the
        // background, which needs no buffer, and for checking that buffer drawing gives up
        // quietly.
        if (buffer)
            g.buffer = buffer->View();
        g.view = HexViewOrigin{hexSize, 0, 0};
        return g;
    }
};

TEST(MapGraphicsTest, CommittedArtHasTheShapesTheLayerReads)
{
    Art art;
    EXPECT_EQ(art.markers.Width(), kMarkerSheetWidth);
    EXPECT_EQ(art.markers.Height(), kMarkerSheetHeight);
    // Both terrain sheets are 18 columns by 6 rows of cells, three rows plain and three with hex
    // frames. They differ only in the cell size, 32 or 16.
    EXPECT_EQ(art.terrain32.Width(), 576);
    EXPECT_EQ(art.terrain32.Height(), 192);
    EXPECT_EQ(art.terrain16.Width(), 288);
    EXPECT_EQ(art.terrain16.Height(), 96);
    EXPECT_EQ(art.cell32.Width(), 32);
    EXPECT_EQ(art.cell16.Width(), 16);
    // The solid hex masks: 255 exactly on the hex shape, 0 elsewhere.
    for (int s : {32, 16}) {
        // The restoring of backgrounds masks its copy with this cell, so a wrong pixel here would
        // alter the shape of every restored hex.
        const SheetCell m = GetMarkCell(kMarkSolidHex, s);
        for (int y = 0; y < s; ++y) {
            int first, last;
            ASSERT_TRUE(HexShapeRowSpan(s, y, &first, &last));
            for (int x = 0; x < s; ++x) {
                const uint8_t want = x >= first && x <= last ? 255 : 0;
                ASSERT_EQ(art.markers.Pixel(m.left + x, m.top + y), want)
                    << "size " << s << " at " << x << "," << y;
            }
        }
    }
}

// Every mark is keyed: 0 for all of them, 255 for the mesh. Where the sheet
// holds the key the buffer keeps its pixel, elsewhere it takes the sheet's.
TEST(MapGraphicsTest, MarksUseKeyZeroExceptTheMesh)
{
    Art art;
    using DrawMark = void (*)(const MapGraphics&, int, int);
    // Each drawing function is paired with the cell it should read and the index it should leave
    // out.
    struct {
        const char* what;
        DrawMark draw;
        MapMark mark;
        uint8_t key;
    } const cases[] = {
        {"outline", DrawHexOutlineMark, kMarkOutline, 0},
        {"mesh", DrawHexMeshMark, kMarkMesh, 255},
        {"crosshair", DrawCrosshairMarkAtHex, kMarkCrosshair, 0},
        {"target", DrawTargetMarkAtHex, kMarkTarget, 0},
    };
    for (int s : {32, 16})
        for (bool topDown : {false, true})
            for (const auto& c : cases) {
                // Seven by five hex sizes leave room around the whole square of hex (3, 1), so
                // drawing on the wrong side of it would be noticed.
                Buffer buffer(7 * s, 5 * s, topDown);
                const MapGraphics g = art.Graphics(&buffer, s);
                c.draw(g, 3, 1); // odd view row: half a hex to the right
                // Rows are three quarters of a hex apart because neighbouring rows interlock. At
                // 32 pixels the square starts at (3 * 32 + 16, 24) = (112, 24), at 16 pixels at
                // (56, 12).
                const int x0 = 3 * s + s / 2, y0 = s - s / 4;
                const SheetCell cell = GetMarkCell(c.mark, s);
                int drawn = 0, kept = 0;
                for (int y = 0; y < buffer.height; ++y)
                    for (int x = 0; x < buffer.width; ++x) {
                        const bool inSquare = x >= x0 && x < x0 + s && y >= y0 && y < y0 + s;
                        // The sheet is read only inside the square, as the cell position would be
                        // wrong elsewhere. The 0 used outside has no effect, because inSquare is
                        // tested before the key.
                        const uint8_t sheet =
                            inSquare ? art.markers.Pixel(cell.left + x - x0, cell.top + y - y0) : 0;
                        if (!inSquare || sheet == c.key) {
                            ASSERT_EQ(buffer.At(x, y), 77) << c.what << " at " << x << "," << y;
                            kept += inSquare;
                        } else {
                            ASSERT_EQ(buffer.At(x, y), sheet) << c.what << " at " << x << "," << y;
                            ++drawn;
                        }
                    }
                // Both counts must be positive: a cell made entirely of the key, or one without
                // it, would pass the pixel checks without showing that the key works.
                EXPECT_GT(drawn, 0) << c.what << " size " << s;
                EXPECT_GT(kept, 0) << c.what << " size " << s;
            }
}

TEST(MapGraphicsTest, MarksClipAtTheBufferEdgesAndNeedTheirSheet)
{
    Art art;
    Buffer buffer(40, 30, false);
    MapGraphics g = art.Graphics(&buffer, 32);
    // At 32 pixels hex (-1, 0) ends at x -1, hex (1, 1) starts at x 48 beyond the 40-pixel width,
    // and (5, 5) is far outside. Hex (0, -1) covers y -24 to 7, so the lowest eight rows of the
    // target mark are what changes the buffer.
    DrawHexOutlineMark(g, -1, 0);
    DrawCrosshairMarkAtHex(g, 1, 1);
    DrawTargetMarkAtHex(g, 0, -1);
    DrawHexMeshMark(g, 5, 5);
    const Bytes clipped = buffer.Picture();
    EXPECT_NE(clipped, Buffer(40, 30, false).Picture());

    Buffer untouched(40, 30, false);
    g = art.Graphics(&untouched, 32);
    g.markers = nullptr;
    DrawHexOutlineMark(g, 0, 0);
    DrawHexMeshMark(g, 0, 0);
    DrawPartyMarks(g, 0, 0, 3, true, false);
    // The cell of digit 3, at x 24 to 35 and y 0 to 11, would fit into this sheet. Nothing may be
    // drawn all the same, so the size of the whole sheet decides and not that of the single cell.
    Image8 tiny(64, 20);
    g.markers = &tiny; // too small to hold the cells
    DrawHexOutlineMark(g, 0, 0);
    DrawPartyMarks(g, 0, 0, 3, true, false);
    EXPECT_EQ(untouched.Picture(), Buffer(40, 30, false).Picture());
    // There is no picture to compare here; the call just has to return.
    g = art.Graphics(nullptr, 32); // no buffer
    DrawHexOutlineMark(g, 0, 0);
}

TEST(MapGraphicsTest, PartyMarksAtThirtyTwoPixelsOnly)
{
    Art art;
    for (bool topDown : {false, true}) {
        Buffer buffer(96, 64, topDown);
        MapGraphics g = art.Graphics(&buffer, 16);
        for (int count = 0; count <= 11; ++count)
            DrawPartyMarks(g, 1, 1, count, true, true);
        EXPECT_EQ(buffer.Picture(), Buffer(96, 64, topDown).Picture()) << "16-pixel hexes";

        // Digit 3 at (+20, +16) and the state mark at (+8, 0) of view hex
        // (1, 1), whose pixel is (48, 24).
        g = art.Graphics(&buffer, 32);
        // The count switch is on by default, so this one call draws both the digit and the state
        // mark.
        DrawPartyMarks(g, 1, 1, 3, false, true);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // The digits are 12 pixels wide and start with 1, so the digit 3 begins at (3 - 1)
                // * 12 = 24.
                const uint8_t digit = art.markers.Pixel(24 + x, y);
                ASSERT_EQ(buffer.At(48 + 20 + x, 24 + 16 + y), digit ? digit : 77);
            }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t mark = art.markers.Pixel(120 + x, y);
                ASSERT_EQ(buffer.At(48 + 8 + x, 24 + y), mark ? mark : 77);
            }
    }
    // Nothing without a count, with the count switch off, above 10, or
    // without flags.
    Buffer buffer(96, 64, false);
    MapGraphics g = art.Graphics(&buffer, 32);
    // The counts 0, 11 and -1 lie just outside 1-10 on either side, and with both flags off there
    // is no state mark to change the picture either.
    DrawPartyMarks(g, 1, 1, 0, false, false);
    DrawPartyMarks(g, 1, 1, 11, false, false);
    DrawPartyMarks(g, 1, 1, -1, false, false);
    g.countSwitch = false;
    DrawPartyMarks(g, 1, 1, 5, false, false);
    EXPECT_EQ(buffer.Picture(), Buffer(96, 64, false).Picture());
    DrawPartyMarks(g, 1, 1, 5, true, false); // the state mark alone
    EXPECT_NE(buffer.Picture(), Buffer(96, 64, false).Picture());
    // The digit's square is (48 + 20, 24 + 16) = (68, 40). It must still be untouched, which
    // proves that the change found above came from the state mark and not from the count.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(buffer.At(68 + x, 40 + y), 77);
}

// A background of a pattern without index 0.
Image8 PatternBackground(int hexSize)
{
    const MapImageHexSize hex = GetMapImageHexSize(hexSize);
    Image8 bg(MapImageWidth(hex), MapImageHeight(hex));
    // The values run from 1 to 200, so no pixel equals the key 0. A step right adds 3 and a step
    // down 5, both modulo 200, so a copy displaced by one pixel in either direction differs: (0,
    // 0) is 1, (1, 0) is 4 and (0, 1) is 6.
    for (int y = 0; y < bg.Height(); ++y)
        for (int x = 0; x < bg.Width(); ++x)
            *bg.PixelAddress(x, y) = static_cast<uint8_t>(1 + (x * 3 + y * 5) % 200);
    return bg;
}

TEST(MapGraphicsTest, RestoreHexBackgroundLeavesPixelsOutsideTheHexAlone)
{
    Art art;
    for (int s : {32, 16}) {
        art.background = PatternBackground(s);
        Bytes firstPicture;
        for (bool topDown : {false, true}) {
            Buffer buffer(8 * s, 6 * s, topDown);
            MapGraphics g = art.Graphics(&buffer, s);
            // With the view starting at (10, 20), map hex (12, 21) is drawn at view hex (2, 1),
            // while its source pixels are still found by the map position. Mixing up the two would
            // read the wrong part of the background.
            g.view.column = 10;
            g.view.row = 20;
            RestoreHexBackground(g, 12, 21); // view hex (2, 1)
            const int x0 = 2 * s + s / 2, y0 = s - s / 4;
            const HexPoint source = MapImageHexToPixel(GetMapImageHexSize(s), 12, 21);
            for (int y = 0; y < buffer.height; ++y)
                for (int x = 0; x < buffer.width; ++x) {
                    // The span starts out empty, and HexShapeRowSpan returns false for rows above
                    // or below the hex, so first and last are compared only when they were set.
                    int first = 0, last = -1;
                    const bool inside = HexShapeRowSpan(s, y - y0, &first, &last) &&
                                        x - x0 >= first && x - x0 <= last;
                    const uint8_t want =
                        inside ? art.background.Pixel(source.x + x - x0, source.y + y - y0) : 77;
                    ASSERT_EQ(buffer.At(x, y), want) << "size " << s << " at " << x << "," << y;
                }
            // The square went through the scratch cell: the key 0 outside
            // the hex shape.
            const Image8* cell = s == 32 ? g.cell32 : g.cell16;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    int first = 0, last = -1;
                    const bool inside =
                        HexShapeRowSpan(s, y, &first, &last) && x >= first && x <= last;
                    ASSERT_EQ(cell->Pixel(x, y),
                              inside ? art.background.Pixel(source.x + x, source.y + y) : 0)
                        << "cell of size " << s << " at " << x << "," << y;
                }
            // The bottom-up buffer comes first and its picture is kept. The top-down one must then
            // give the same pixels from the top.
            if (topDown)
                EXPECT_EQ(buffer.Picture(), firstPicture) << "both orientations alike";
            else
                firstPicture = buffer.Picture();
        }
    }
}

TEST(MapGraphicsTest, RestoreHexBackgroundNeedsItsPicturesAndAHexOnTheMap)
{
    Art art;
    art.background = PatternBackground(32);
    const Bytes blank = Buffer(100, 80, false).Picture();
    // The lambdas capture nothing, so they convert to plain function pointers. Each takes away or
    // replaces one thing that the restore needs.
    struct {
        const char* what;
        void (*change)(MapGraphics*);
    } const cases[] = {
        {"no cell", [](MapGraphics* g) { g->cell32 = nullptr; }},
        {"no marker sheet", [](MapGraphics* g) { g->markers = nullptr; }},
        {"no background", [](MapGraphics* g) { g->background = nullptr; }},
        {"cell of the other size", [](MapGraphics* g) { g->cell32 = g->cell16; }},
    };
    for (const auto& c : cases) {
        // Every case gets its own buffer, so that a stray drawing is reported with the case that
        // caused it.
        Buffer buffer(100, 80, false);
        MapGraphics g = art.Graphics(&buffer, 32);
        c.change(&g);
        RestoreHexBackground(g, 1, 1);
        EXPECT_EQ(buffer.Picture(), blank) << c.what;
    }
    Buffer buffer(100, 80, false);
    MapGraphics g = art.Graphics(&buffer, 32);
    // -1 and 48 are the first positions off the map at either end, tried for columns and for rows.
    for (int column : {-1, 48})
        RestoreHexBackground(g, column, 0);
    for (int row : {-1, 48})
        RestoreHexBackground(g, 0, row);
    EXPECT_EQ(buffer.Picture(), blank);
    g = art.Graphics(nullptr, 32);
    RestoreHexBackground(g, 0, 0);
}

// Restoring every hex over the whole-map picture's own copy gives the picture
// back: the hexes tile the view and every pixel of it lies in some hex.
TEST(MapGraphicsTest, RestoreAllHexesRebuildsTheViewFromTheBackground)
{
    Art art;
    for (int s : {32, 16}) {
        art.background = PatternBackground(s);
        // The 32-pixel view is bottom-up and the 16-pixel one top-down, so both orientations are
        // covered without another loop.
        Buffer buffer(10 * s, 7 * s, s == 16);
        MapGraphics g = art.Graphics(&buffer, s);
        g.view.column = 30;
        g.view.row = 40;
        RestoreAllHexes(g);
        // The view's corner within the whole-map picture. At 32 pixels it is (30 * 32, 40 * 24) =
        // (960, 960).
        const int originX = 30 * s, originY = 40 * (s - s / 4);
        int restored = 0;
        for (int y = 0; y < buffer.height; ++y)
            for (int x = 0; x < buffer.width; ++x) {
                const uint8_t b = buffer.At(x, y);
                if (b == 77)
                    continue; // left of an odd row's first hex or past the map
                ASSERT_EQ(b, art.background.Pixel(originX + x, originY + y)) << x << "," << y;
                ++restored;
            }
        // Rows 40-47 of the map: all of the view down to the map's bottom.
        EXPECT_GT(restored,
                  buffer.width * (MapImageHeight(GetMapImageHexSize(s)) - originY) * 9 / 10);
    }
}

TEST(MapGraphicsTest, PartySpritesAreRecolouredAndKeyed)
{
    Art art;
    for (bool topDown : {false, true}) {
        Buffer buffer(80, 60, topDown);
        MapGraphics g = art.Graphics(&buffer, 32);
        // Weapon 1 has large sprite 37, drawn at (10, 5) for nation 3 with the moved flag. The
        // reference below recolours that sprite directly from the block.
        DrawPartySpriteLarge(g, 10, 5, 1, 3, 1);
        Image8 cell(32, 32);
        ASSERT_EQ(RecolorSprite32(&cell, art.sprites, 37, 3, 1), 1);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t p = cell.Pixel(x, y);
                ASSERT_EQ(buffer.At(10 + x, 5 + y), p ? p : 77);
            }
        Buffer small(40, 30, topDown);
        g = art.Graphics(&small, 16);
        // Weapon 3 has small sprite 18, the last of the small sheet, so the whole path is run at
        // the upper limit.
        DrawPartySpriteSmall(g, 3, 4, 3, 4, 0);
        Image8 cell16(16, 16);
        ASSERT_EQ(RecolorSprite16(&cell16, art.sprites, 18, 4, 0), 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t p = cell16.Pixel(x, y);
                ASSERT_EQ(small.At(3 + x, 4 + y), p ? p : 77);
            }
    }
    // Sprites past the sheets, nations outside 1-4 and weapons outside the
    // table draw nothing; neither does a stale cell.
    Buffer buffer(80, 60, false);
    // art's scratch cells still hold the sprites drawn in the loop above. A refused recolouring
    // must therefore skip the copy to the buffer too, or the old sprite would appear.
    MapGraphics g = art.Graphics(&buffer, 32);
    DrawPartySpriteLarge(g, 0, 0, 2, 1, 0);
    DrawPartySpriteSmall(g, 0, 0, 2, 1, 0);
    DrawPartySpriteLarge(g, 0, 0, 1, 0, 0);
    DrawPartySpriteLarge(g, 0, 0, 1, 5, 0);
    // 4 equals weaponCount and is the first index past the table; -1 lies before it.
    DrawPartySpriteLarge(g, 0, 0, 4, 1, 0);
    DrawPartySpriteLarge(g, 0, 0, -1, 1, 0);
    g.weapons = nullptr;
    DrawPartySpriteLarge(g, 0, 0, 1, 1, 0);
    EXPECT_EQ(buffer.Picture(), Buffer(80, 60, false).Picture());
}

// The tile of the building kind and owner of each building hex lies over the
// hex in the background; every other pixel of the picture is as it was. The
// committed building tiles are opaque within the hex, so the hex shows only
// the tile.
TEST(MapGraphicsTest, RedrawAllBuildingsPaintsEachOwnersTile)
{
    Art art;
    struct Site {
        int column, row, kind, owner;
    };
    // Together the sites use all five building kinds. Owner 5 is outside 1-4 and gets the shared
    // tile, whereas owner 0 gets none, although GetBuildingTileCell would return a cell for it.
    const std::vector<Site> sites = {
        {2, 2, 10, 1},  {5, 3, 11, 2}, {8, 4, 12, 3}, {11, 5, 13, 4},
        {14, 6, 11, 5}, {3, 9, 14, 2}, {6, 9, 14, 0}, // owner 0: no tile
    };
    for (int s : {32, 16})
        for (bool frame : {false, true}) {
            std::vector<MapHex> hexes = PlainMap();
            for (const Site& site : sites) {
                MapHex& h = hexes[site.row * kMapSize + site.column];
                h.terrain = static_cast<uint8_t>(site.kind);
                h.owner = static_cast<uint8_t>(site.owner);
            }
            SetTerrain(&hexes, 4, 9, 8); // sea east of the naval base (3, 9): facing A
            const MapImageHexSize hex = GetMapImageHexSize(s);
            // The background has the single colour 5, so any pixel that differs from it after the
            // redraw came from a tile.
            art.background = Image8(MapImageWidth(hex), MapImageHeight(hex));
            art.background.Fill(5);
            MapGraphics g = art.Graphics(nullptr, s);
            g.hexFrame = frame;
            RedrawAllBuildings(g, hexes.data());

            const Image8& sheet = s == 32 ? art.terrain32 : art.terrain16;
            Image8 expected(art.background.Width(), art.background.Height());
            expected.Fill(5);
            for (const Site& site : sites) {
                if (site.owner == 0)
                    continue;
                SheetCell cell;
                // The base at (3, 9) has sea to the east and nothing else, which is mask 2, so its
                // tile comes from the row of naval bases and not from the ordinary building cells.
                if (site.kind == 14)
                    ASSERT_TRUE(GetNavalBaseCell(2, site.owner, s, frame, &cell));
                else
                    ASSERT_TRUE(GetBuildingTileCell(site.kind, site.owner, s, frame, &cell));
                const HexPoint at = MapImageHexToPixel(hex, site.column, site.row);
                for (int y = 0; y < s; ++y) {
                    int first, last;
                    HexShapeRowSpan(s, y, &first, &last);
                    for (int x = 0; x < s; ++x) {
                        const uint8_t p = sheet.Pixel(cell.left + x, cell.top + y);
                        if (x >= first && x <= last) {
                            ASSERT_NE(p, 0) << "tile of kind " << site.kind << " owner "
                                            << site.owner << " has a hole at " << x << "," << y;
                        }
                        // The whole square is taken over except for the key 0, so a tile pixel
                        // outside the hex shape is expected in the picture as well if the sheet
                        // has one there.
                        if (p)
                            *expected.PixelAddress(at.x + x, at.y + y) = p;
                    }
                }
            }
            // Comparing the complete pictures also shows that the redraw touched nothing beyond
            // the listed sites.
            ASSERT_EQ(std::memcmp(expected.Bits(), art.background.Bits(), expected.ImageBytes()), 0)
                << "size " << s << " frame " << frame;
        }
}

TEST(MapGraphicsTest, SiteTilesOnlyForBuildingKinds)
{
    Art art;
    art.background = PatternBackground(32);
    const Image8 before = art.background;
    MapGraphics g = art.Graphics(nullptr, 32);
    for (int kind : {0, 1, 7, 8, 9, 15, 16})
        DrawSiteAtHex(g, 64, 48, kind, 1);
    // From here on the kind is a valid one, so it is the missing sheet, and then the missing
    // background, that must keep the tile from being drawn.
    g.terrain32 = nullptr;
    DrawSiteAtHex(g, 64, 48, 10, 1);
    g = art.Graphics(nullptr, 32);
    g.background = nullptr;
    DrawSiteAtHex(g, 64, 48, 10, 1);
    RedrawAllBuildings(g, nullptr);
    EXPECT_EQ(std::memcmp(before.Bits(), art.background.Bits(), before.ImageBytes()), 0);
    g = art.Graphics(nullptr, 32);
    // The same position, kind and owner do draw once everything is in place, so the unchanged
    // picture above was not due to the arguments.
    DrawSiteAtHex(g, 64, 48, 10, 1);
    EXPECT_NE(std::memcmp(before.Bits(), art.background.Bits(), before.ImageBytes()), 0);
}

TEST(MapGraphicsTest, BuildingOverlaysTakeTheOwnersColour)
{
    Art art;
    ASSERT_EQ(art.overlays.Width(), kOverlaySheetWidth);
    ASSERT_EQ(art.overlays.Height(), kOverlaySheetHeight);
    SheetCell cell;
    EXPECT_TRUE(GetBuildingOverlayCell(12, 32, &cell));
    // The overlays begin with kind 10, so kind 12 is the third: 2 * 32 = 64. At 16 pixels they
    // begin at x 224 of the small terrain sheet.
    EXPECT_EQ(cell.left, 64);
    EXPECT_EQ(cell.top, 0);
    EXPECT_TRUE(GetBuildingOverlayCell(12, 16, &cell)); // from "terare16.bmp"
    EXPECT_EQ(cell.left, 224 + 32);
    EXPECT_EQ(cell.top, 48);
    for (int kind : {0, 9, 15, 255})
        EXPECT_FALSE(GetBuildingOverlayCell(kind, 32, &cell)) << kind;

    // Each owner 1-5: the overlay's 255 pixels (at 16-pixel hexes the small
    // terrain sheet's 249 pixels) in the owner's colour, the rest of the
    // background (a small patterned one) kept; a cell past the sheet's edge
    // (kind 14 at 16 pixels) paints nothing.
    Image8 small(90, 70);
    // The pattern has no 0, so an overlay that copied its transparent pixels along with the
    // coloured ones would be caught.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            *small.PixelAddress(x, y) = static_cast<uint8_t>(1 + (x * 3 + y * 5) % 200);
    for (int s : {32, 16})
        for (int owner = 1; owner <= 5; ++owner)
            for (int kind = 10; kind <= 14; ++kind) {
                // Every round starts again from the clean pattern, otherwise the colours of the
                // previous owner or kind would still lie under the new overlay.
                art.background = small;
                const Image8& before = small;
                MapGraphics g = art.Graphics(nullptr, s);
                DrawBuildingOverlayOnBackground(g, 40, 30, kind, owner);
                ASSERT_TRUE(GetBuildingOverlayCell(kind, s, &cell));
                const Image8& sheet = s == 32 ? art.overlays : art.terrain16;
                const uint8_t recoloured = s == 32 ? 255 : 249;
                Image8 expected = before;
                int painted = 0;
                // Kind 14 at 16 pixels starts at 224 + 64 = 288, which is the width of the small
                // terrain sheet, so the inner loop does not run and the expected picture stays as
                // it was.
                for (int y = 0; y < s; ++y)
                    for (int x = 0; x < s && cell.left + s <= sheet.Width(); ++x)
                        if (sheet.Pixel(cell.left + x, cell.top + y) == recoloured) {
                            *expected.PixelAddress(40 + x, 30 + y) = OwnerColorIndexes[owner];
                            ++painted;
                        }
                ASSERT_EQ(
                    std::memcmp(expected.Bits(), art.background.Bits(), expected.ImageBytes()), 0)
                    << s << " owner " << owner << " kind " << kind;
                // At 16 pixels nothing is demanded, because kind 14 paints no pixel there.
                if (s == 32) {
                    EXPECT_GT(painted, 0) << s << " kind " << kind;
                }
            }

    // Nothing for owners outside 1-5, a kind that is no building, or a
    // missing sheet, scratch cell or background.
    art.background = PatternBackground(32);
    const Image8 before = art.background;
    MapGraphics g = art.Graphics(nullptr, 32);
    for (int owner : {0, 6, 255})
        DrawBuildingOverlayOnBackground(g, 40, 30, 10, owner);
    DrawBuildingOverlayOnBackground(g, 40, 30, 9, 1);
    g.overlays = nullptr;
    DrawBuildingOverlayOnBackground(g, 40, 30, 10, 1);
    g = art.Graphics(nullptr, 32);
    g.cell32 = nullptr;
    DrawBuildingOverlayOnBackground(g, 40, 30, 10, 1);
    EXPECT_EQ(std::memcmp(before.Bits(), art.background.Bits(), before.ImageBytes()), 0);
    g = art.Graphics(nullptr, 32);
    // This comes after the comparison, since there is no background to look at; the call just has
    // to return.
    g.background = nullptr;
    DrawBuildingOverlayOnBackground(g, 40, 30, 10, 1);
}

TEST(MapGraphicsTest, InvertHexComplementsTheHexShapeOnly)
{
    Art art;
    for (int s : {32, 16})
        for (bool topDown : {false, true}) {
            Buffer buffer(6 * s, 4 * s, topDown);
            // The pattern is laid out in memory order, so it looks different from the top in the
            // two orientations. That is why before is taken through Picture and not from bits.
            for (size_t i = 0; i < buffer.bits.size(); ++i)
                buffer.bits[i] = static_cast<uint8_t>(i * 13);
            const Bytes before = buffer.Picture();
            MapGraphics g = art.Graphics(&buffer, s);
            g.view.column = 4;
            g.view.row = 2;
            BufferRect rect{};
            ASSERT_TRUE(InvertHexInBuffer(g, 5, 3, &rect));
            const int x0 = s + s / 2, y0 = s - s / 4;
            // The rectangle reported is the full square of the hex in buffer pixels, although only
            // the pixels of the hex shape change. With the view at (4, 2), hex (5, 3) is view hex
            // (1, 1), at 32 pixels (48, 24).
            EXPECT_EQ(rect.x, x0);
            EXPECT_EQ(rect.y, y0);
            EXPECT_EQ(rect.width, s);
            EXPECT_EQ(rect.height, s);
            const Bytes after = buffer.Picture();
            for (int y = 0; y < buffer.height; ++y)
                for (int x = 0; x < buffer.width; ++x) {
                    int first = 0, last = -1;
                    const bool inside = HexShapeRowSpan(s, y - y0, &first, &last) &&
                                        x - x0 >= first && x - x0 <= last;
                    const uint8_t was = before[y * buffer.width + x];
                    // The ~ works on an int, so the cast back to a byte is needed for the
                    // comparison: 13 becomes 242 and not -14.
                    ASSERT_EQ(after[y * buffer.width + x],
                              inside ? static_cast<uint8_t>(~was) : was);
                }
            // The rectangle may be left out. Complementing twice gives each pixel its old value
            // again, so the same call also removes the highlight.
            ASSERT_TRUE(InvertHexInBuffer(g, 5, 3, nullptr));
            EXPECT_EQ(buffer.Picture(), before);
            EXPECT_FALSE(InvertHexInBuffer(g, 48, 3, nullptr));
            // Column 48 is off the map, while (30, 30) is on it but far outside this view. Both
            // must be reported as not drawn.
            EXPECT_FALSE(InvertHexInBuffer(g, 30, 30, nullptr)); // outside the buffer
        }
}

} // namespace

// Inside the mask: the source pixel; outside it: the fill. Rows may run in
// opposite directions.
TEST(MapGraphicsCopyTest, MaskedCellCopyFillsOutsideTheMask)
{
    const uint8_t from[2][3] = {{1, 0, 3}, {4, 5, 6}};
    const uint8_t mask[2][3] = {{255, 255, 9}, {255, 0, 255}};
    // None of the start values occurs in the source or equals the fill 0, so a pixel the copy left
    // out would be visible.
    uint8_t out[2][3] = {{70, 71, 72}, {73, 74, 75}};
    // Destination rows bottom-up: source row 0 lands in out row 1.
    CopyDibCellMasked(&out[1][0], -3, &from[0][0], 3, &mask[0][0], 3, 3, 2, 255, 0);
    // Source row 0 goes to out row 1: 1 and 0 are copied, and the 3 gives way to the fill because
    // its mask is 9 and only an exact 255 counts as inside. Row 1 goes to out row 0 as 4, fill, 6.
    // The copied 0 shows that source pixels are not keyed.
    const uint8_t expected[2][3] = {{4, 0, 6}, {1, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out[y][x], expected[y][x]) << x << "," << y;
}

// Map preview: the record of a file (nations, buildings by owner and kind,
// bounded texts) and the three thumbnails, with hostile hex and building
// values, and a golden hash of the shipped duel map's thumbnails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/bmp_codec.h"
#include "display/map_preview.h"
#include "model/map_document.h"

namespace {

// Tests how a map image becomes a preview: a record of nations, building counts and bounded texts,
// and three thumbnails drawn by copying 3 x 3 cells from a strip. Most tests start from a blank
// map, change a few hexes, nations or buildings, and call the code under test. Drawing tests
// mostly use a probe strip whose pixel values name their cell, so a thumbnail can be read back as
// cell numbers. The last two tests read shipped files, one of them comparing pixel hashes with
// fixed values.
std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

// A probe strip: every pixel of cell i holds 100 + i.
Image8 ProbeStrip(int cells = kThumbnailStripCells)
{
    // Values start at 100, so a drawn pixel is never 0 and cannot be taken for the thumbnail's
    // empty fill.
    Image8 strip(cells * kThumbnailCellSize, kThumbnailCellSize);
    for (int i = 0; i < cells; ++i)
        for (int y = 0; y < kThumbnailCellSize; ++y)
            for (int x = 0; x < kThumbnailCellSize; ++x)
                *strip.PixelAddress(i * kThumbnailCellSize + x, y) = static_cast<uint8_t>(100 + i);
    // One odd colour entry serves as a marker: a thumbnail that shows green 2 at index 7 has taken
    // over the strip's colour table.
    strip.Colors()[7] = Rgbq{1, 2, 3, 0};
    return strip;
}

// An empty map image: plain everywhere, no parties or buildings, nations
// absent.
std::unique_ptr<MapFile> BlankMap(int kind = kDataFileMap)
{
    std::unique_ptr<MapFile> map(new MapFile);
    std::memset(map.get(), 0, sizeof *map);
    // The kind is told by these 8 bytes, and the record is filled or refused according to it.
    std::memcpy(map->header.magic, FileKindMagics[kind], 8);
    // Zero is a valid party number, nation 1's first, so the cleared hexes must be given the
    // "none" values explicitly.
    for (MapHex& hex : map->hexes) {
        hex.terrain = 1;
        hex.party = kNoParty;
        hex.building = kNoBuilding;
    }
    for (Building& building : map->buildings)
        building.kind = kNone8;
    return map;
}

// Hexes are stored row by row, so (47, 47) is 47 x 48 + 47 = 2303, the last one. The position is
// not checked.
MapHex& HexAt(MapFile* map, int column, int row)
{
    return map->hexes[row * kMapSize + column];
}

// The cell a thumbnail shows at a hex (its middle pixel), -1 for index 0.
int CellShown(const Image8& thumb, int column, int row)
{
    // Hex (10, 20) is read at pixel (31, 61). The result is a cell number only when the picture
    // was drawn from the probe strip.
    const int value = thumb.Pixel(column * 3 + 1, row * 3 + 1);
    return value == 0 ? -1 : value - 100;
}

// Mixes each pixel in by xor and then multiply, wrapping at 64 bits, so both values and their
// order count. Reading through Pixel keeps row padding out of the hash. A change to the constants
// or to the walk order changes every golden value.
uint64_t HashPixels(const Image8& image)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            h ^= image.Pixel(x, y);
            h *= 1099511628211ull;
        }
    return h;
}

// Pins the byte layout: five single bytes follow the three pointers, the count table takes 45 - 5
// = 40 bytes, and the title takes 78 - 45 = 33, which is 32 characters and a NUL. Offsets are
// given relative to the pointer size, so they hold on 32-bit and 64-bit builds; the total size is
// checked only on 32-bit ones.
TEST(MapPreviewTest, RecordLayout)
{
    EXPECT_EQ(offsetof(MapPreviewRecord, buildingCounts), 3 * sizeof(void*) + 5);
    EXPECT_EQ(offsetof(MapPreviewRecord, title), 3 * sizeof(void*) + 45);
    EXPECT_EQ(offsetof(MapPreviewRecord, comments), 3 * sizeof(void*) + 78);
    if (sizeof(void*) == 4) {
        EXPECT_EQ(sizeof(MapPreviewRecord), 2916u);
    }
}

TEST(MapPreviewTest, RecordFields)
{
    std::unique_ptr<MapFile> map = BlankMap();
    // The title and comment page 0 are filled to their last byte with no NUL, so a copy that
    // looked for the end of the text would run on into the next field.
    std::memset(map->gameHeader.mapTitle, 'T', 32); // a title filling its field
    std::memset(map->comments[0], 'c', kCommentPageBytes);
    std::strcpy(map->comments[4], "last page");
    map->gameHeader.fogOfWar = 1;
    map->gameHeader.difficulty = 7;
    // Only human and computer controllers count as nations. Nations 1 and 4 set bits 0 and 3,
    // giving the mask 0x9 and a count of 2.
    map->nations[0].controller = kControllerHuman;
    map->nations[1].controller = kControllerNotParticipating;
    map->nations[2].controller = kControllerAbsent;
    map->nations[3].controller = kControllerComputer;
    map->buildings[0] = Building{};
    map->buildings[0].kind = kBuildingCity;
    map->buildings[0].owner = 2;
    map->buildings[1].kind = kBuildingCity;
    map->buildings[1].owner = 2;
    map->buildings[2].kind = kBuildingNavalBase;
    map->buildings[2].owner = kNeutralNation; // neutral: row 5
    map->buildings[3].kind = kBuildingCapital;
    map->buildings[3].owner = 0; // nobody's: not counted

    MapPreviewRecord record;
    // The junk fill proves that the call writes the fields checked below, even those that end up
    // null or empty.
    std::memset(&record, 0xAB, sizeof record);
    ASSERT_EQ(FillMapPreviewRecord(*map, "C:\\maps\\duel.qem", &record), 1);
    EXPECT_EQ(record.thumbnails[0], nullptr);
    EXPECT_EQ(record.thumbnails[2], nullptr);
    EXPECT_EQ(record.nationMask, 0x9);
    EXPECT_EQ(record.nationCount, 2);
    EXPECT_EQ(record.fogOfWar, 1);
    EXPECT_EQ(record.difficulty, 7);
    // The row is the owner less one, so nation 2's two cities are in row 1 and the neutral naval
    // base, owner 5, is in row 4.
    EXPECT_EQ(record.buildingCounts[1][1], 2);
    EXPECT_EQ(record.buildingCounts[4][4], 1);
    // Summing the whole table shows that the ownerless capital was not counted in some other row:
    // two cities and one naval base make 3.
    int total = 0;
    for (auto& row : record.buildingCounts)
        for (uint8_t count : row)
            total += count;
    EXPECT_EQ(total, 3);
    EXPECT_EQ(std::string(record.title), std::string(32, 'T'));
    EXPECT_EQ(std::string(record.comments[0]), std::string(512, 'c'));
    EXPECT_STREQ(record.comments[4], "last page");
    EXPECT_STREQ(record.comments[1], "");
    EXPECT_STREQ(record.path, "C:\\maps\\duel.qem");
    EXPECT_TRUE(IsPreviewOf(&record, "C:\\maps\\duel.qem"));
    // The two paths differ only in their last letter, so a comparison of the beginnings would
    // wrongly match.
    EXPECT_FALSE(IsPreviewOf(&record, "C:\\maps\\duel.qeg"));
    EXPECT_FALSE(IsPreviewOf(nullptr, "C:\\maps\\duel.qem"));
}

// Also shows that a saved game's kind is accepted. The mask and the count must be written as 0,
// since the record starts uninitialized.
TEST(MapPreviewTest, AbsentNationsGiveNoMask)
{
    std::unique_ptr<MapFile> map = BlankMap(kDataFileGame);
    map->nations[0].controller = kControllerNotParticipating;
    MapPreviewRecord record;
    ASSERT_EQ(FillMapPreviewRecord(*map, "x.qeg", &record), 1);
    EXPECT_EQ(record.nationMask, 0);
    EXPECT_EQ(record.nationCount, 0);
}

TEST(MapPreviewTest, OtherKindsLeaveTheRecordAlone)
{
    std::unique_ptr<MapFile> map = BlankMap(kDataFileTempMap);
    MapPreviewRecord record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(FillMapPreviewRecord(*map, "x.tmp", &record), 0);
    // The fill byte is still there, so a refused kind leaves the caller's earlier record as it
    // was.
    EXPECT_EQ(record.nationCount, 0x5A);
    // A valid map is used here so that the null argument is the only cause of refusal.
    std::unique_ptr<MapFile> good = BlankMap();
    EXPECT_EQ(FillMapPreviewRecord(*good, nullptr, &record), 0);
    EXPECT_EQ(FillMapPreviewRecord(*good, "x", nullptr), 0);
}

TEST(MapPreviewTest, HostileBuildingsAreNotCounted)
{
    std::unique_ptr<MapFile> map = BlankMap();
    // Every kind listed lies outside the countable ones, so all 36 pairs must be dropped; owner 1
    // is valid and leaves the kind as the only reason. The record added after the loop turns this
    // round, with a good kind and a bad owner.
    const uint8_t owners[] = {0, 6, 9, 200, 255, 1};
    const uint8_t kinds[] = {0, 9, 15, 16, 100, 254};
    int n = 0;
    for (uint8_t owner : owners)
        for (uint8_t kind : kinds) {
            map->buildings[n].kind = kind;
            map->buildings[n].owner = owner;
            ++n;
        }
    map->buildings[n].kind = kBuildingArmyBase;
    map->buildings[n].owner = 9;
    MapPreviewRecord record;
    ASSERT_EQ(FillMapPreviewRecord(*map, "x", &record), 1);
    for (auto& row : record.buildingCounts)
        for (uint8_t count : row)
            EXPECT_EQ(count, 0);
    // The bytes after the table are the title's, untouched by any count.
    EXPECT_STREQ(record.title, "");
}

TEST(MapPreviewTest, LongPathIsCutAtACharacter)
{
    std::unique_ptr<MapFile> map = BlankMap();
    // The two bytes are one double-byte character. With 259 characters before it, the text and its
    // NUL would need 262 bytes, one more than the path field holds, so the whole character is
    // dropped rather than cut in half.
    std::string path = std::string(259, 'p') + "\x90\xed" + "tail";
    MapPreviewRecord record;
    ASSERT_EQ(FillMapPreviewRecord(*map, path.c_str(), &record), 1);
    EXPECT_EQ(std::string(record.path), std::string(259, 'p')); // 戦 and NUL don't fit
    // One character fewer makes 258 + 2 + 1 = 261 bytes, which just fits; only the tail is lost.
    path = std::string(258, 'p') + "\x90\xed" + "tail";
    ASSERT_EQ(FillMapPreviewRecord(*map, path.c_str(), &record), 1);
    EXPECT_EQ(std::string(record.path), std::string(258, 'p') + "\x90\xed");
}

TEST(MapPreviewTest, CellRules)
{
    // Takes plain integers so that the cases below can be written as terrain, owner, party and
    // mode.
    auto cell = [](int t, int o, int p, int mode) {
        MapHex hex = {static_cast<uint8_t>(t),
                      static_cast<uint8_t>(o),
                      static_cast<uint8_t>(p),
                      kNoBuilding,
                      0,
                      0};
        return MapThumbnailCell(hex, mode);
    };
    // Terrain picture.
    EXPECT_EQ(cell(1, 0, kNoParty, 0), 0);
    // Natural terrain t shows cell t - 1 in this picture, so shallows, 9, give 8.
    EXPECT_EQ(cell(9, 0, kNoParty, 0), 8);
    EXPECT_EQ(cell(0, 0, kNoParty, 0), 14); // no entry shows white
    // Buildings are coloured by owner at cell owner + 9: owner 1 gives 10 and the neutral owner 5
    // gives 14.
    EXPECT_EQ(cell(10, 1, kNoParty, 0), 10);
    EXPECT_EQ(cell(11, 5, kNoParty, 0), 14);
    EXPECT_EQ(cell(15, 0, kNoParty, 0), 9); // a road of nobody: the grey
    // Buildings.
    EXPECT_EQ(cell(1, 0, kNoParty, 1), 15);
    // Terrain here uses a second set of cells at t + 14, so 9 gives 23, the last cell of the 24.
    EXPECT_EQ(cell(9, 0, kNoParty, 1), 23);
    EXPECT_EQ(cell(0, 0, kNoParty, 1), 14);
    EXPECT_EQ(cell(12, 3, kNoParty, 1), 12);
    // Parties.
    EXPECT_EQ(cell(4, 0, kNoParty, 2), 18);
    EXPECT_EQ(cell(11, 2, kNoParty, 2), 15); // a building without a party: grey
    // A party's nation comes from its number, 40 to a nation: 45 / 40 = 1 gives cell 10 + 1 = 11,
    // and 159, the last valid party, gives 13. The party decides the cell, whatever the owner of
    // the building.
    EXPECT_EQ(cell(11, 2, 0, 2), 10);        // party 0 is nation 1's
    EXPECT_EQ(cell(11, 2, 45, 2), 11);
    EXPECT_EQ(cell(8, 0, 159, 2), 13);
    // Hostile values: no cell.
    EXPECT_EQ(cell(255, 9, kNoParty, 0), -1);
    EXPECT_EQ(cell(16, 0, kNoParty, 1), -1);
    EXPECT_EQ(cell(10, 6, kNoParty, 0), -1);
    EXPECT_EQ(cell(10, 9, kNoParty, 1), -1);
    // 160 is the first number past the four nations' 40 parties each; unchecked, it would pick the
    // cell of a fifth nation.
    EXPECT_EQ(cell(1, 0, 160, 2), -1);
    EXPECT_EQ(cell(1, 0, 254, 2), -1);
    EXPECT_EQ(cell(1, 0, kNoParty, 3), -1);
    EXPECT_EQ(cell(1, 0, kNoParty, -1), -1);
}

// MapDocumentThumbnailCell numbers its cells differently from MapThumbnailCell, so the two cannot
// stand in for each other. Terrain 1 gives 1 here and 0 there in the terrain picture, and a
// building without a party gives 14 here and 15 there, while terrain 4 gives 18 in both party
// pictures.
TEST(MapPreviewTest, MapDocumentCellsKeepTheOlderOrder)
{
    struct Case {
        int terrain, owner, party, mode, cell;
    };
    const Case cases[] = {
        // Terrain picture: the terrain kind itself, buildings by owner.
        {0, 0, kNoParty, 0, 0},
        {1, 0, kNoParty, 0, 1},
        {9, 0, kNoParty, 0, 9},
        {10, 1, kNoParty, 0, 10},
        {11, 5, kNoParty, 0, 14},
        // Buildings: terrain + 15 (shallows lie past the strip's 24 cells).
        {1, 0, kNoParty, 1, 16},
        {8, 0, kNoParty, 1, 23},
        {9, 0, kNoParty, 1, 24},
        {12, 3, kNoParty, 1, 12},
        // Parties: terrain + 14, white for a building, the nation with a party.
        {4, 0, kNoParty, 2, 18},
        {11, 2, kNoParty, 2, 14},
        {15, 0, kNoParty, 2, 14},
        {11, 2, 0, 2, 10},
        {8, 0, 159, 2, 13},
        // Hostile values: no cell.
        {16, 0, kNoParty, 0, -1},
        {10, 6, kNoParty, 1, -1},
        {1, 0, 160, 2, -1},
        {1, 0, kNoParty, 3, -1},
    };
    for (const Case& c : cases) {
        const MapHex hex = {static_cast<uint8_t>(c.terrain),
                            static_cast<uint8_t>(c.owner),
                            static_cast<uint8_t>(c.party),
                            kNoBuilding,
                            0,
                            0};
        EXPECT_EQ(MapDocumentThumbnailCell(hex, c.mode), c.cell)
            << "terrain " << c.terrain << " owner " << c.owner << " party " << c.party << " mode "
            << c.mode;
    }
}

TEST(MapPreviewTest, FixtureThumbnails)
{
    std::unique_ptr<MapFile> map = BlankMap();
    HexAt(map.get(), 0, 0).terrain = 8;  // sea
    HexAt(map.get(), 47, 0).terrain = 6; // mountain
    MapHex& capital = HexAt(map.get(), 10, 20);
    capital.terrain = kBuildingCapital;
    capital.owner = 1;
    MapHex& city = HexAt(map.get(), 11, 20);
    city.terrain = kBuildingCity;
    city.owner = 4;
    // The number is 3 x 40 + 7 = 127, and 127 / 40 = 3 gives cell 13 in the party picture.
    city.party = 3 * kPartiesPerNation + 7; // nation 4's party on a city of nation 4
    MapHex& tank = HexAt(map.get(), 47, 47);
    tank.terrain = 2;
    tank.party = 40; // nation 2

    const Image8 strip = ProbeStrip();
    Image8 thumbs[3];
    // All three pictures are drawn from the same hexes, so the differences checked below come from
    // the mode alone.
    for (int mode = 0; mode < 3; ++mode)
        ASSERT_EQ(DrawMapThumbnail(&thumbs[mode], map->hexes, &strip, mode), 1);
    for (const Image8& thumb : thumbs) {
        EXPECT_EQ(thumb.Width(), kThumbnailSize);
        EXPECT_EQ(thumb.Height(), kThumbnailSize);
        EXPECT_EQ(thumb.Colors()[7].green, 2); // the strip's colour table
    }
    // Terrain picture.
    EXPECT_EQ(CellShown(thumbs[0], 0, 0), 7);
    EXPECT_EQ(CellShown(thumbs[0], 47, 0), 5);
    EXPECT_EQ(CellShown(thumbs[0], 5, 5), 0);
    EXPECT_EQ(CellShown(thumbs[0], 10, 20), 10);
    EXPECT_EQ(CellShown(thumbs[0], 11, 20), 13);
    // A cell is 3 x 3 at (column x 3, row x 3); odd rows are not shifted.
    EXPECT_EQ(thumbs[0].Pixel(0, 0), 107);
    // Pixel (2, 2) is the far corner of the first cell, while (3, 0) and (0, 3) already belong to
    // its neighbours, which are plain and show 100.
    EXPECT_EQ(thumbs[0].Pixel(2, 2), 107);
    EXPECT_EQ(thumbs[0].Pixel(3, 0), 100);
    EXPECT_EQ(thumbs[0].Pixel(0, 3), 100);
    // Column 47 covers pixels 141 to 143, so this is the right edge: mountain 6 shows cell 5,
    // value 105.
    EXPECT_EQ(thumbs[0].Pixel(143, 0), 105);
    // Buildings.
    EXPECT_EQ(CellShown(thumbs[1], 0, 0), 22);
    EXPECT_EQ(CellShown(thumbs[1], 5, 5), 15);
    EXPECT_EQ(CellShown(thumbs[1], 10, 20), 10);
    // Parties.
    EXPECT_EQ(CellShown(thumbs[2], 10, 20), 15);
    EXPECT_EQ(CellShown(thumbs[2], 11, 20), 13);
    EXPECT_EQ(CellShown(thumbs[2], 47, 47), 11);
    EXPECT_EQ(thumbs[2].Pixel(143, 143), 111);
    EXPECT_EQ(CellShown(thumbs[2], 46, 47), 15);
}

TEST(MapPreviewTest, HostileHexesDrawNothingOutside)
{
    std::unique_ptr<MapFile> map = BlankMap();
    for (int i = 0; i < kHexCount; ++i) {
        MapHex& hex = map->hexes[i];
        // Terrain cycles through 255, 10 and 16. Kind 10 is a real building, but its owner is 9 or
        // 255, so it has no cell either.
        hex.terrain = static_cast<uint8_t>(i % 3 == 0 ? 255 : i % 3 == 1 ? 10 : 16);
        hex.owner = static_cast<uint8_t>(i % 2 ? 9 : 255);
        // Parties run from 160 to 254 and never reach 255, so the party picture has no hex it
        // could draw by its terrain.
        hex.party = static_cast<uint8_t>(160 + i % 95);
    }
    HexAt(map.get(), 47, 47) = MapHex{14, 255, 254, 0, 0, 0};
    const Image8 strip = ProbeStrip();
    for (int mode = 0; mode < 3; ++mode) {
        Image8 thumb;
        ASSERT_EQ(DrawMapThumbnail(&thumb, map->hexes, &strip, mode), 1);
        ASSERT_EQ(thumb.Width(), kThumbnailSize);
        // Bad hexes are skipped one by one while the call itself succeeds, so the whole picture
        // must keep its fill of 0.
        for (int y = 0; y < kThumbnailSize; ++y)
            for (int x = 0; x < kThumbnailSize; ++x)
                ASSERT_EQ(thumb.Pixel(x, y), 0) << mode << ": " << x << ", " << y;
    }
    // Missing arguments and an unknown mode fail the call as a whole, unlike bad hexes.
    EXPECT_EQ(DrawMapThumbnail(nullptr, map->hexes, &strip, 0), 0);
    Image8 thumb;
    EXPECT_EQ(DrawMapThumbnail(&thumb, nullptr, &strip, 0), 0);
    EXPECT_EQ(DrawMapThumbnail(&thumb, map->hexes, nullptr, 0), 0);
    EXPECT_EQ(DrawMapThumbnail(&thumb, map->hexes, &strip, 3), 0);
}

TEST(MapPreviewTest, ShortStripDrawsOnlyItsCells)
{
    // A damaged strip of 10 cells (and one of 2 pixels height): cells past it
    // are skipped instead of read beyond the picture.
    std::unique_ptr<MapFile> map = BlankMap();
    HexAt(map.get(), 1, 1).terrain = kBuildingCity;
    HexAt(map.get(), 1, 1).owner = 2; // cell 11: past the strip
    // The strip is 30 pixels wide and holds cells 0 to 9; cell 11 would start at x = 33. Plain
    // hexes use cell 0 and are still drawn.
    const Image8 strip = ProbeStrip(10);
    Image8 thumb;
    ASSERT_EQ(DrawMapThumbnail(&thumb, map->hexes, &strip, 0), 1);
    EXPECT_EQ(CellShown(thumb, 0, 0), 0);
    EXPECT_EQ(CellShown(thumb, 1, 1), -1);
    // Wide enough for 24 cells but only 2 pixels high, less than one cell's 3 rows, so the height
    // must be checked as well as the width.
    const Image8 flat(72, 2);
    ASSERT_EQ(DrawMapThumbnail(&thumb, map->hexes, &flat, 0), 1);
    EXPECT_EQ(thumb.Pixel(1, 1), 0);
}

TEST(MapPreviewTest, ShippedDuelMapGolden)
{
    std::vector<uint8_t> stripBytes;
    ASSERT_TRUE(
        LoadFileBytes(SourcePath("resources/art/resources/HQTERA.BMP").c_str(), &stripBytes));
    Image8 strip;
    ASSERT_EQ(ReadBmpImage8(stripBytes.data(), stripBytes.size(), &strip), kDibOk);
    // 24 cells of 3 pixels; a strip of another width would change which cells can be drawn, and
    // the hashes with them.
    ASSERT_EQ(strip.Width(), 72);

    std::unique_ptr<MapFile> map(new MapFile);
    size_t length = 0;
    ASSERT_TRUE(ReadDataFileUpTo(SourcePath("resources/maps/duel.qem").c_str(), map.get(),
                                 sizeof *map, &length));
    // The read accepts a shorter file, so the length is compared to be sure the whole image was
    // filled.
    ASSERT_EQ(length, sizeof *map);
    MapPreviewRecord record;
    ASSERT_EQ(FillMapPreviewRecord(*map, "duel.qem", &record), 1);
    EXPECT_EQ(record.nationCount, 2);

    uint64_t hashes[3];
    for (int mode = 0; mode < 3; ++mode) {
        Image8 thumb;
        ASSERT_EQ(DrawMapThumbnail(&thumb, map->hexes, &strip, mode), 1);
        hashes[mode] = HashPixels(thumb);
        // Every hex of the shipped map has a cell: no pixel keeps the fill.
        int blank = 0;
        // This also relies on the strip's art: a used cell containing colour index 0 would be
        // counted as blank.
        for (int y = 0; y < kThumbnailSize; ++y)
            for (int x = 0; x < kThumbnailSize; ++x)
                blank += thumb.Pixel(x, y) == 0;
        EXPECT_EQ(blank, 0) << "mode " << mode;
    }
    // Three hashes of 16 digits, two spaces and a NUL take 51 bytes. They are compared as one text
    // so that a failure prints all three new values together.
    char text[80];
    std::snprintf(
        text, sizeof text, "%016llx %016llx %016llx", static_cast<unsigned long long>(hashes[0]),
        static_cast<unsigned long long>(hashes[1]), static_cast<unsigned long long>(hashes[2]));
    EXPECT_STREQ(text, "d922cb255a423494 f17fd8924f6aecbc 5fdac50ab5509da3")
        << "update the golden hashes on purpose only";
}

TEST(MapPreviewTest, SavedGameIsPreviewed)
{
    // A saved game read in map form: its description line is comment page 0
    // and its hexes carry the parties it placed. (The shipped scenarios place
    // their parties when the first turn starts, so their hexes hold none yet.)
    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    ASSERT_EQ(document.ReadMapImage(image.get(), SourcePath("resources/maps/duel.qeg").c_str(),
                                    kReadMapConvert),
              1);
    // Index 9 x 48 + 3 is column 3, row 9, the hex read back from the thumbnail at the end.
    MapHex& hex = image->hexes[9 * kMapSize + 3];
    hex.party = kPartiesPerNation + 2; // nation 2
    MapPreviewRecord record;
    ASSERT_EQ(FillMapPreviewRecord(*image, "duel.qeg", &record), 1);
    EXPECT_EQ(record.nationCount, 2);
    // The whole page is compared, including the bytes after the text's end, not just the string.
    EXPECT_EQ(std::memcmp(record.comments[0], image->comments[0], kCommentPageBytes), 0);
    const Image8 strip = ProbeStrip();
    Image8 thumb;
    ASSERT_EQ(DrawMapThumbnail(&thumb, image->hexes, &strip, kThumbnailParties), 1);
    // Party 42 belongs to nation 2, as 42 / 40 = 1, so the hex shows cell 11 whatever its terrain
    // or owner.
    EXPECT_EQ(CellShown(thumb, 3, 9), 11);
}

} // namespace

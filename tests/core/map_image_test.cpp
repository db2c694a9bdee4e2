// The whole-map renderer: coast layers, the cells each hex draws (ground,
// beach pieces, rivers, roads) at both sizes and with hex frames, the picture
// sizes and colour table, and the stand-in sheets.
//
// The drawing tests use probe sheets: each cell paints one or a few pixels of
// a value that names the cell, at a place where no other sheet paints, so the
// picture shows which cells a hex drew.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/map_image.h"
#include "model/map_document.h"

namespace {

constexpr uint8_t kPlain = 1, kDesert = 2, kRough = 3, kForest = 4, kHill = 5, kMountain = 6,
                  kRiver = 7, kSea = 8, kShallows = 9, kCapital = 10, kCity = 11, kAirBase = 12,
                  kArmyBase = 13, kNavalBase = 14, kRoad = 15;

// ---- probe sheets -------------------------------------------------------------

// Terrain cell (column, row) fills the hex shape with 128 + column + 18 row.
int TerrainValue(int column, int row)
{
    return 128 + column + kTerrainSheetColumns * row;
}
// Road cell w and river cell m mark one pixel each with 20 + w / 20 + m.
int RoadValue(int cell)
{
    return 20 + cell;
}
// Beach cell (column, row) marks a pixel of its own column with 90 + row.
int BeachValue(int row)
{
    return 90 + row;
}

HexPoint TerrainProbe(int s)
{
    return {s / 4, s / 2};
}
HexPoint RoadProbe(int s)
{
    return {s / 2, s / 2};
}
HexPoint RiverProbe(int s)
{
    return {s / 2, s / 2 + 1};
}
HexPoint BeachProbe(int s, int column)
{
    return {s / 8 + column * (s / 8), s / 4 + 2};
}

void SetPixel(Image8* image, int x, int y, int value)
{
    uint8_t* p = image->PixelAddress(x, y);
    ASSERT_NE(p, nullptr);
    *p = static_cast<uint8_t>(value);
}

struct ProbeSheets {
    Image8 terrain, beach, road;
    MapImageSheets Sheets() const { return {&terrain, &beach, &road}; }
};

std::unique_ptr<ProbeSheets> MakeProbeSheets(int s)
{
    std::unique_ptr<ProbeSheets> p(new ProbeSheets);
    p->terrain = Image8(kTerrainSheetColumns * s, kTerrainSheetRows * s);
    for (int row = 0; row < kTerrainSheetRows; ++row)
        for (int column = 0; column < kTerrainSheetColumns; ++column)
            for (int y = 0; y < s; ++y) {
                int first = 0;
                int last = 0;
                HexShapeRowSpan(s, y, &first, &last);
                for (int x = first; x <= last; ++x)
                    SetPixel(&p->terrain, column * s + x, row * s + y, TerrainValue(column, row));
            }
    p->beach = Image8(kBeachSheetColumns * s, kBeachSheetRows * s);
    for (int row = 0; row < kBeachSheetRows; ++row)
        for (int column = 0; column < kBeachSheetColumns; ++column) {
            const HexPoint at = BeachProbe(s, column);
            SetPixel(&p->beach, column * s + at.x, row * s + at.y, BeachValue(row));
        }
    p->road = Image8(kRoadSheetColumns * s, kRoadSheetRows * s);
    for (int cell = 0; cell < kRoadSheetColumns; ++cell) {
        SetPixel(&p->road, cell * s + RoadProbe(s).x, RoadProbe(s).y, RoadValue(cell));
        SetPixel(&p->road, cell * s + RiverProbe(s).x, s + RiverProbe(s).y, RoadValue(cell));
    }
    return p;
}

// ---- maps -----------------------------------------------------------------------

struct TestMap {
    std::vector<MapHex> hexes = std::vector<MapHex>(kHexCount, MapHex{kPlain, 0, 255, 255, 0, 0});

    MapHex& At(int column, int row) { return hexes[row * kMapSize + column]; }
    void Set(int column, int row, uint8_t terrain, uint8_t roads = 0)
    {
        At(column, row).terrain = terrain;
        At(column, row).roads = roads;
    }
    void Fill(uint8_t terrain)
    {
        for (MapHex& h : hexes)
            h.terrain = terrain;
    }
};

// One picture of one size drawn from the probe sheets.
struct Drawn {
    MapImageHexSize hex;
    Image8 picture;

    int At(int column, int row, HexPoint probe) const
    {
        const HexPoint at = MapImageHexToPixel(hex, column, row);
        return picture.Pixel(at.x + probe.x, at.y + probe.y);
    }
    int Terrain(int c, int r) const { return At(c, r, TerrainProbe(hex.width)); }
    int Road(int c, int r) const { return At(c, r, RoadProbe(hex.width)); }
    int River(int c, int r) const { return At(c, r, RiverProbe(hex.width)); }
    int Beach(int c, int r, int column) const { return At(c, r, BeachProbe(hex.width, column)); }
};

Drawn Draw(const TestMap& map, int size, bool hexFrame, const CoastLayer* editor = nullptr)
{
    Drawn d{GetMapImageHexSize(size), Image8()};
    d.picture = Image8(MapImageWidth(d.hex), MapImageHeight(d.hex));
    d.picture.Fill(kWhiteIndex);
    const std::unique_ptr<ProbeSheets> sheets = MakeProbeSheets(size);
    std::unique_ptr<CoastLayer> coast(new CoastLayer);
    ComputeCoastLayers(map.hexes.data(), coast.get());
    MapImageRender render;
    render.target = &d.picture;
    render.gMapImageHexSize = d.hex;
    render.hexes = map.hexes.data();
    render.coast = coast.get();
    render.editor = editor;
    render.sheets = sheets->Sheets();
    render.hexFrame = hexFrame;
    DrawAllHexes(render);
    return d;
}

uint64_t PixelHash(const Image8& image)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < image.ImageBytes(); ++i)
        h = (h ^ image.Bits()[i]) * 1099511628211ull;
    return h;
}

// ---- coast layers -----------------------------------------------------------------

TEST(MapImageTest, CoastLayersMarkLandBesideWater)
{
    TestMap map;
    map.Fill(kSea);
    // Even row (10, 10): SE plain, E naval base, NE shallows, NW desert, W sea,
    // SW capital.
    map.Set(10, 11, kPlain);
    map.Set(11, 10, kNavalBase);
    map.Set(10, 9, kShallows);
    map.Set(9, 9, kDesert);
    map.Set(9, 11, kCapital);
    // Odd row (21, 21) is shallows: SE (22, 22) road, E (22, 21) river, NE
    // (22, 20) naval base, NW (21, 20) mountain, W (20, 21) sea, SW (21, 22) city.
    map.Set(21, 21, kShallows);
    map.Set(22, 22, kRoad);
    map.Set(22, 21, kRiver);
    map.Set(22, 20, kNavalBase);
    map.Set(21, 20, kMountain);
    map.Set(21, 22, kCity);
    // The corner (0, 0): neighbours off the map give nothing; SE (0, 1) and E
    // (1, 0) are land.
    map.Set(0, 1, kForest);
    map.Set(1, 0, kHill);
    // (47, 47): only NE (47, 46), NW (46, 46) and W (46, 47) are on the map.
    map.Set(46, 47, kArmyBase);

    std::unique_ptr<CoastLayer> coast(new CoastLayer);
    std::memset(coast.get(), 0xAA, sizeof *coast); // every slot is written
    ComputeCoastLayers(map.hexes.data(), coast.get());

    struct Case {
        int column, row;
        uint8_t slots[kCoastSlots];
    };
    const Case cases[] = {
        {10, 10, {3, 0, 0, 6, 0, 2}},
        {21, 21, {3, 4, 0, 6, 0, 2}},
        {0, 0, {3, 4, 0, 0, 0, 0}},
        {47, 47, {0, 0, 0, 0, 1, 0}},
        {10, 11, {}}, // land carries no coast
        {30, 30, {}}, // open sea
        {22, 20, {}}, // a naval base is not water
    };
    for (const Case& c : cases)
        for (int slot = 0; slot < kCoastSlots; ++slot)
            EXPECT_EQ(coast->slots[c.row * kMapSize + c.column][slot], c.slots[slot])
                << "(" << c.column << ", " << c.row << ") slot " << slot;
}

// ---- the cells of a hex -------------------------------------------------------------

TEST(MapImageTest, GroundCellsAtBothSizesAndWithFrames)
{
    struct Case {
        uint8_t terrain;
        int column; // terrain sheet column drawn; -1: none (white stays)
    };
    const Case cases[] = {
        {kPlain, 0},   {kDesert, 1},   {kRough, 2},     {kForest, 3}, {kHill, 4},    {kMountain, 5},
        {kSea, 6},     {kShallows, 7}, {kRiver, 0},     {kRoad, 0},   {kCapital, 0}, {kCity, 0},
        {kAirBase, 0}, {kArmyBase, 0}, {kNavalBase, 0}, {0, -1},      {16, -1},      {255, -1},
    };
    TestMap map;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        map.Set(static_cast<int>(2 * i % kMapSize), 10 + static_cast<int>(2 * i / kMapSize),
                cases[i].terrain);
    for (int size : {32, 16})
        for (bool frame : {false, true}) {
            const Drawn d = Draw(map, size, frame);
            for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
                const int expected = cases[i].column < 0
                                         ? kWhiteIndex
                                         : TerrainValue(cases[i].column, frame ? 3 : 0);
                EXPECT_EQ(d.Terrain(static_cast<int>(2 * i % kMapSize),
                                    10 + static_cast<int>(2 * i / kMapSize)),
                          expected)
                    << "terrain " << int(cases[i].terrain) << " size " << size << " frame "
                    << frame;
            }
        }
}

TEST(MapImageTest, RiverCells)
{
    // River hex (20, 20), an even row: SE (20, 21), E (21, 20), NE (20, 19),
    // NW (19, 19), W (19, 20), SW (19, 21). Bits W 1, SW 2, SE 4, E 8, NE 16,
    // NW 32.
    struct Neighbour {
        int column, row;
        uint8_t terrain;
    };
    struct Case {
        const char* name;
        std::vector<Neighbour> around;
        int cell;
    };
    const Case cases[] = {
        {"rivers on two sides", {{21, 20, kRiver}, {19, 20, kRiver}}, 8 | 1},
        {"one river runs straight on", {{19, 20, kRiver}}, 1 | 8},
        {"one river from the north-east", {{20, 19, kRiver}}, 16 | 2},
        {"one river into the one water", {{19, 20, kRiver}, {20, 21, kSea}}, 1 | 4},
        {"one river, shallows water", {{19, 20, kRiver}, {19, 19, kShallows}}, 1 | 32},
        {"one river, two waters: straight on",
         {{19, 20, kRiver}, {20, 21, kSea}, {20, 19, kShallows}},
         1 | 8},
        {"three rivers", {{21, 20, kRiver}, {19, 20, kRiver}, {20, 19, kRiver}}, 8 | 1 | 16},
        {"no river neighbour", {}, 0},
        {"no river neighbour, one water", {{20, 21, kSea}}, 0},
        {"naval base is not water", {{19, 20, kRiver}, {20, 21, kNavalBase}}, 1 | 8},
    };
    for (const Case& c : cases) {
        TestMap map;
        map.Set(20, 20, kRiver);
        for (const Neighbour& n : c.around)
            map.Set(n.column, n.row, n.terrain);
        EXPECT_EQ(RiverCellIndex(map.hexes.data(), 20, 20), c.cell) << c.name;
        for (int size : {32, 16}) {
            const Drawn d = Draw(map, size, false);
            EXPECT_EQ(d.River(20, 20), RoadValue(c.cell)) << c.name << " size " << size;
            EXPECT_EQ(d.Terrain(20, 20), TerrainValue(0, 0)) << c.name; // plain ground
        }
    }
    // An odd row and the map's edge: river (0, 1) with one river neighbour E
    // (1, 1) runs on west, off the map.
    TestMap map;
    map.Set(0, 1, kRiver);
    map.Set(1, 1, kRiver);
    EXPECT_EQ(RiverCellIndex(map.hexes.data(), 0, 1), 8 | 1);
    // River cells come from the road sheet's second row whatever the frame.
    const Drawn framed = Draw(map, 32, true);
    EXPECT_EQ(framed.River(0, 1), RoadValue(8 | 1));
    EXPECT_EQ(framed.Terrain(0, 1), TerrainValue(0, 3));
}

TEST(MapImageTest, RoadCells)
{
    struct Case {
        uint8_t terrain, roads;
        int cell, groundColumn;
    };
    const Case cases[] = {
        {kPlain, 0x11, 17, 0}, // bits 0 (NE) and 4 (W)
        {kRoad, 0x11, 17, 0},  // road terrain: plain ground beneath
        {kRoad, 0x12, 9, 0},   {kForest, 0x3F, 63, 3}, {kDesert, 0x08, 32, 1},
        {kCity, 0x01, 16, 0},  {kHill, 0xC0, 0, 4}, // bits 6 and 7 carry no road: cell 0 still
                                                    // drawn
    };
    TestMap map;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        map.Set(static_cast<int>(3 * i), 30, cases[i].terrain, cases[i].roads);
    map.Set(40, 30, kRoad, 0); // road terrain without road bits: ground only
    for (int size : {32, 16})
        for (bool frame : {false, true}) {
            const Drawn d = Draw(map, size, frame);
            for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
                const int column = static_cast<int>(3 * i);
                EXPECT_EQ(d.Road(column, 30), RoadValue(cases[i].cell))
                    << "roads " << int(cases[i].roads) << " size " << size;
                EXPECT_EQ(d.Terrain(column, 30), TerrainValue(cases[i].groundColumn, frame ? 3 : 0))
                    << "roads " << int(cases[i].roads) << " size " << size;
            }
            EXPECT_EQ(d.Road(40, 30), TerrainValue(0, frame ? 3 : 0));
        }
    // A river with a road shows both.
    TestMap crossing;
    crossing.Set(20, 20, kRiver, 0x12);
    crossing.Set(21, 20, kRiver);
    crossing.Set(19, 20, kRiver);
    const Drawn d = Draw(crossing, 32, false);
    EXPECT_EQ(d.Road(20, 20), RoadValue(9));
    EXPECT_EQ(d.River(20, 20), RoadValue(9));
}

TEST(MapImageTest, CoastPiecesOnlyAtLargeHexes)
{
    TestMap map;
    map.Fill(kSea);
    // Sea hex (10, 10): land SE (10, 11) and NW (9, 9); a naval base E (11, 10).
    map.Set(10, 11, kPlain);
    map.Set(9, 9, kDesert);
    map.Set(11, 10, kNavalBase);
    // Beach column = neighbour bit: SE 2, NW 5; E (3) stays bare.
    const bool expected[kBeachSheetColumns] = {false, false, true, false, false, true};
    for (bool frame : {false, true}) {
        const Drawn large = Draw(map, 32, frame);
        for (int column = 0; column < kBeachSheetColumns; ++column)
            EXPECT_EQ(large.Beach(10, 10, column),
                      expected[column] ? BeachValue(frame ? 1 : 0) : TerrainValue(6, frame ? 3 : 0))
                << "column " << column << " frame " << frame;
        const Drawn small = Draw(map, 16, frame);
        for (int column = 0; column < kBeachSheetColumns; ++column)
            EXPECT_EQ(small.Beach(10, 10, column), TerrainValue(6, frame ? 3 : 0))
                << "column " << column << " frame " << frame;
        // Land never carries beach pieces.
        for (int column = 0; column < kBeachSheetColumns; ++column)
            EXPECT_EQ(large.Beach(10, 11, column), TerrainValue(0, frame ? 3 : 0));
    }
    // Nowhere in the 16-pixel picture of an all-coast map is a beach mark.
    TestMap checkers;
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column)
            checkers.Set(column, row, (row + column) % 2 ? kSea : kPlain);
    const Drawn small = Draw(checkers, 16, false);
    for (int y = 0; y < small.picture.Height(); ++y)
        for (int x = 0; x < small.picture.Width(); ++x)
            ASSERT_NE(small.picture.Pixel(x, y), BeachValue(0)) << x << ", " << y;
    const Drawn large = Draw(checkers, 32, false);
    EXPECT_EQ(large.Beach(1, 0, 0), BeachValue(0)); // sea (1, 0) has land to the west
}

TEST(MapImageTest, EditorLayerPiecesIndexBothBeachRows)
{
    TestMap map;
    map.Set(5, 5, kForest);
    map.Set(6, 5, 0); // kind 0 draws no pieces
    map.Set(8, 8, kSea);
    std::unique_ptr<CoastLayer> editor(new CoastLayer);
    std::memset(editor.get(), 0, sizeof *editor);
    uint8_t* forest = editor->slots[5 * kMapSize + 5];
    forest[11] = 1;  // cell (0, 0), drawn first
    forest[2] = 13;  // cell (0, 1), drawn over it (slots go from 11 down)
    forest[3] = 14;  // cell (1, 1)
    forest[10] = 3;  // cell (2, 0)
    forest[0] = 9;   // cell (8, 0): outside the six-column sheet, skipped
    forest[1] = 255; // far outside, skipped
    editor->slots[5 * kMapSize + 6][0] = 1;
    // Sea (8, 8) with land all round: the coast piece of its west side
    // (cell (0, 0)) lies over the editor's piece in the same column.
    editor->slots[8 * kMapSize + 8][0] = 13;
    for (int size : {32, 16}) {
        const Drawn d = Draw(map, size, false, editor.get());
        const int forestValue = TerrainValue(3, 0);
        if (size == 32) {
            EXPECT_EQ(d.Beach(5, 5, 0), BeachValue(1));
            EXPECT_EQ(d.Beach(5, 5, 1), BeachValue(1));
            EXPECT_EQ(d.Beach(5, 5, 2), BeachValue(0));
            EXPECT_EQ(d.Beach(5, 5, 3), forestValue);
            EXPECT_EQ(d.Beach(8, 8, 0), BeachValue(0));
        } else {
            for (int column = 0; column < kBeachSheetColumns; ++column)
                EXPECT_EQ(d.Beach(5, 5, column), forestValue) << column;
            EXPECT_EQ(d.Beach(8, 8, 0), TerrainValue(6, 0));
        }
        EXPECT_EQ(d.Beach(6, 5, 0), kWhiteIndex);
    }
}

// ---- whole pictures ---------------------------------------------------------------

TEST(MapImageTest, RenderMakesBothPicturesWithTheColourTable)
{
    TestMap map;
    map.Set(0, 0, 0);
    const std::unique_ptr<ProbeSheets> large = MakeProbeSheets(32);
    const std::unique_ptr<ProbeSheets> small = MakeProbeSheets(16);
    Rgbq sheetColors[256];
    for (int i = 0; i < 256; ++i)
        sheetColors[i] = Rgbq{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    std::memcpy(large->terrain.Colors(), sheetColors, sizeof sheetColors);

    MapImageSources sources;
    sources.hexes = map.hexes.data();
    sources.sheets32 = large->Sheets();
    sources.sheets16 = small->Sheets();
    MapImages images;
    ASSERT_EQ(RenderMapImages(sources, &images), 1);
    EXPECT_EQ(images.large.Width(), 1552);
    EXPECT_EQ(images.large.Height(), 1160);
    EXPECT_EQ(images.small.Width(), 776);
    EXPECT_EQ(images.small.Height(), 580);
    EXPECT_EQ(images.large.ImageBytes(), 1552u * 1160u);
    EXPECT_EQ(images.small.ImageBytes(), 776u * 580u);
    // The game colour table: the terrain sheet's entries 0..254, 255 black.
    for (const Image8* picture : {&images.large, &images.small}) {
        for (int i = 0; i < 255; ++i)
            ASSERT_EQ(std::memcmp(&picture->Colors()[i], &sheetColors[i], sizeof(Rgbq)), 0) << i;
        EXPECT_EQ(picture->Colors()[255].red, 0);
        EXPECT_EQ(picture->Colors()[255].green, 0);
        EXPECT_EQ(picture->Colors()[255].blue, 0);
    }
    // The half-hex notches outside the hexes keep the white (right of row
    // 0's last hex, left of row 1's first, above row 0's slanted edges);
    // white in the hex of kind 0 too; ground everywhere else.
    EXPECT_EQ(images.large.Pixel(1540, 12), kWhiteIndex);
    EXPECT_NE(images.large.Pixel(1520, 16), kWhiteIndex);
    EXPECT_EQ(images.large.Pixel(4, 40), kWhiteIndex);
    EXPECT_EQ(images.large.Pixel(33, 0), kWhiteIndex);
    EXPECT_EQ(images.small.Pixel(770, 6), kWhiteIndex);
    EXPECT_NE(images.small.Pixel(760, 8), kWhiteIndex);
    EXPECT_EQ(images.large.Pixel(0, 0), kWhiteIndex);
    EXPECT_EQ(images.large.Pixel(8, 16), kWhiteIndex);
    EXPECT_EQ(images.large.Pixel(40, 16), TerrainValue(0, 0));
    EXPECT_EQ(images.small.Pixel(20, 8), TerrainValue(0, 0));

    // A given colour table and white index.
    Rgbq given[256] = {};
    given[255] = Rgbq{1, 2, 3, 0};
    sources.colors = given;
    sources.whiteIndex = 200;
    ASSERT_EQ(RenderMapImages(sources, &images), 1); // the pictures are reused
    EXPECT_EQ(images.large.Colors()[255].blue, 1);
    EXPECT_EQ(images.small.Colors()[255].red, 3);
    EXPECT_EQ(images.large.Pixel(0, 0), 200);

    EXPECT_EQ(RenderMapImages(MapImageSources{}, &images), 0);
    EXPECT_EQ(RenderMapImages(sources, nullptr), 0);
}

TEST(MapImageTest, MissingOrShortSheetsLeaveTheWhite)
{
    TestMap map;
    map.Set(3, 3, kRiver);
    map.Set(4, 4, kSea);
    map.Set(5, 5, kPlain, 0x3F);
    // Sheets one pixel short of their last cell: the cells past them are
    // skipped, the others drawn.
    Image8 shortRoad(kRoadSheetColumns * 32 - 1, 2 * 32);
    shortRoad.Fill(77);
    Image8 tinyTerrain(31, 31);
    tinyTerrain.Fill(66);
    MapImageSources sources;
    sources.hexes = map.hexes.data();
    sources.sheets32 = MapImageSheets{&tinyTerrain, nullptr, &shortRoad};
    MapImages images;
    ASSERT_EQ(RenderMapImages(sources, &images), 1);
    const MapImageHexSize hex = kMapImageHex32;
    const HexPoint road = MapImageHexToPixel(hex, 5, 5);
    EXPECT_EQ(images.large.Pixel(road.x + 16, road.y + 16), kWhiteIndex); // cell 63 cut short
    const HexPoint river = MapImageHexToPixel(hex, 3, 3);
    EXPECT_EQ(images.large.Pixel(river.x + 16, river.y + 16), 77); // river cell 0 is whole
    for (int y = 0; y < images.small.Height(); ++y)
        for (int x = 0; x < images.small.Width(); ++x)
            ASSERT_EQ(images.small.Pixel(x, y), kWhiteIndex);
}

std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

TEST(MapImageTest, RenderingAFixtureMapIsDeterministic)
{
    MapFile* image = new MapFile;
    std::unique_ptr<MapFile> owner(image);
    MapDocument document;
    ASSERT_EQ(document.ReadMapImage(image, SourcePath("tests/maps/fixture_islands.qem").c_str(),
                                    kReadMapConvert),
              1);
    MapSheetSet sheets;
    MakePlaceholderMapSheets(&sheets);
    MapImageSources sources;
    sources.hexes = image->hexes;
    sources.sheets32 = sheets.Sheets32();
    sources.sheets16 = sheets.Sheets16();

    MapImages first;
    ASSERT_EQ(RenderMapImages(sources, &first), 1);
    const uint64_t large = PixelHash(first.large);
    const uint64_t small = PixelHash(first.small);
    MapImages second;
    ASSERT_EQ(RenderMapImages(sources, &second), 1);
    EXPECT_EQ(PixelHash(second.large), large);
    EXPECT_EQ(PixelHash(second.small), small);
    // Drawing again into the same pictures gives the same pixels too.
    sources.hexFrame = true;
    ASSERT_EQ(RenderMapImages(sources, &second), 1);
    EXPECT_NE(PixelHash(second.large), large);
    sources.hexFrame = false;
    ASSERT_EQ(RenderMapImages(sources, &second), 1);
    EXPECT_EQ(PixelHash(second.large), large);
    EXPECT_EQ(PixelHash(second.small), small);

    // Every hex of an island map is drawn: the ground of each hex's centre is
    // no longer white.
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column) {
            const HexPoint at = MapImageHexToPixel(kMapImageHex32, column, row);
            if (image->hexes[row * kMapSize + column].terrain != 0) {
                ASSERT_NE(first.large.Pixel(at.x + 8, at.y + 16), kWhiteIndex)
                    << column << ", " << row;
            }
        }
}

// ---- stand-in sheets ----------------------------------------------------------------

TEST(MapImageTest, PlaceholderSheetsHaveTheLayoutAndFillTheHexShape)
{
    MapSheetSet sheets;
    MakePlaceholderMapSheets(&sheets);
    struct Case {
        const Image8* sheet;
        int size, width, height;
        bool filled; // every cell fills the hex shape
    };
    const Case cases[] = {
        {&sheets.terrain32, 32, 576, 192, true}, {&sheets.terrain16, 16, 288, 96, true},
        {&sheets.beach32, 32, 192, 64, false},   {&sheets.beach16, 16, 96, 32, false},
        {&sheets.road32, 32, 2048, 64, false},   {&sheets.road16, 16, 1024, 32, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.sheet->Width(), c.width);
        ASSERT_EQ(c.sheet->Height(), c.height);
        const Rgbq white = c.sheet->Colors()[kWhiteIndex];
        EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
        for (int cy = 0; cy < c.height; cy += c.size)
            for (int cx = 0; cx < c.width; cx += c.size)
                for (int y = 0; y < c.size; ++y) {
                    int first = 0;
                    int last = 0;
                    HexShapeRowSpan(c.size, y, &first, &last);
                    // The naval-base rows have 15 cells of 18.
                    const bool unused = c.filled && (cy / c.size) % 3 == 2 && cx / c.size >= 15;
                    for (int x = 0; x < c.size; ++x) {
                        const int v = c.sheet->Pixel(cx + x, cy + y);
                        if (x < first || x > last || unused) {
                            ASSERT_EQ(v, 0) << "key outside the hex " << cx + x << ", " << cy + y;
                        } else if (c.filled) {
                            ASSERT_NE(v, 0) << "hole in the hex " << cx + x << ", " << cy + y;
                        }
                        ASSERT_NE(v, kWhiteIndex);
                    }
                }
    }
    // Road cell 0 is empty, river cell 0 a pond; cell 17 has lines.
    int road0 = 0;
    int road17 = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            road0 += sheets.road32.Pixel(x, y) != 0;
            road17 += sheets.road32.Pixel(17 * 32 + x, y) != 0;
        }
    EXPECT_EQ(road0, 0);
    EXPECT_GT(road17, 0);
}

} // namespace

// The map editor's operations: hex helpers, painting (terrain, buildings,
// brush, road eraser, decorations in both modes), lines in every octant with
// and without road mode, copy and paste, building records, previews with
// their dirty marks, cancelling, and the redraw of dirty hexes into the
// whole-map picture (drawn with the stand-in sheets).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/map_editing.h"
#include "model/builtin_tables.h"
#include "model/map_document.h"

namespace {

// Kinds 10 to 14 are the ones AddBuildingAt accepts. 9 and 15 lie just outside that range and
// serve as its refused neighbours, and 16 is a kind PaintHex turns down.
constexpr uint8_t kPlain = 1, kForest = 4, kHill = 5, kMountain = 6, kCapital = 10, kCity = 11,
                  kAirBase = 12, kArmyBase = 13, kNavalBase = 14, kRoadTerrain = 15;

using Hex = std::pair<int, int>;
using HexSet = std::set<Hex>;

// Hexes are stored row by row. The reference points into the live document and has no bounds
// check. A write through it bypasses the editor, so the canvas picture does not follow until it is
// rendered again.
MapHex& At(int c, int r)
{
    return gMapImage->hexes[r * kMapSize + c];
}
// First byte of a hex's record in one decoration layer, each record being kDecorationSlotBytes
// long. The tests use it for layers 0 and 2. Layer 1 holds one byte per hex and is reached through
// ByteLayer.
uint8_t* Decorations(int layer, int c, int r)
{
    return gMapEditorLayers[layer] + (r * kMapSize + c) * kDecorationSlotBytes;
}
uint8_t& ByteLayer(int c, int r)
{
    return gMapEditorLayers[1][r * kMapSize + c];
}
// A pixel inside the hex, at its centre, in the 32-pixel picture.
HexPoint Centre(int c, int r)
{
    // MapImageHexToPixel gives the upper left corner of the 32 by 32 box, so adding 16 to both
    // lands in its middle, well away from pixels shared with neighbouring hexes.
    const HexPoint p = MapImageHexToPixel(kMapImageHex32, c, r);
    return {p.x + 16, p.y + 16};
}
// Goes through pixels rather than hex numbers, so each test that clicks also exercises the
// editor's conversion from pixel to hex.
int Click(int c, int r)
{
    const HexPoint p = Centre(c, r);
    return EditorClick(p.x, p.y);
}
void Move(int c, int r)
{
    const HexPoint p = Centre(c, r);
    EditorMouseMove(p.x, p.y);
}
// Turns the flat mark table back into column and row: the remainder by kMapSize is the column, the
// quotient the row. Only the kDirtyPreview bit counts. A set lets callers compare against an
// expected shape in whatever order they list it.
HexSet DirtyHexes()
{
    HexSet out;
    for (int i = 0; i < kHexCount; ++i)
        if (gEditorDirtyMarks[i] & kDirtyPreview)
            out.insert({i % kMapSize, i / kMapSize});
    return out;
}
// A record is free when its kind is kNone8, so the comparison adds 1 for each record in use.
int UsedBuildings()
{
    int n = 0;
    for (const Building& b : gMapImage->buildings)
        n += b.kind != kNone8;
    return n;
}
// Fills every building record with a building far from the test hexes.
void FillAllBuildings()
{
    // Forty buildings to a row from row 40 down: record 0 stands at (0, 40), record 199 at (39,
    // 44). The table must be empty beforehand, because the assertion expects record i on the i-th
    // call, which holds only when free records are handed out from the lowest up.
    for (int i = 0; i < kBuildingCount; ++i) {
        const int c = i % 40;
        const int r = 40 + i / 40;
        ASSERT_EQ(AddBuildingAt(c, r, 1, kCity), i);
        // The hex is given its terrain and record number by hand here, so that hex and record
        // point at each other as they do after painting.
        At(c, r).terrain = kCity;
        At(c, r).building = static_cast<uint8_t>(i);
    }
}

// Gives each test a new plain map, a reset editor and a canvas that already shows that map. The
// editor keeps the canvas in global state with a pointer into this object, so TearDown must detach
// it before the pictures go away. Tests that loop over cases call TearDown and then SetUp
// themselves to start each case from the same state, so the pair has to work repeatedly within one
// test.
class MapEditingTest : public ::testing::Test {
protected:
    // The order matters: the document must exist before NewMap fills it, and the sheets must be
    // made before Render draws with them. The canvas is attached last, when the picture already
    // matches the document, so later differences come from the test itself.
    void SetUp() override
    {
        ASSERT_EQ(AllocMapDocumentImage(), 1);
        MapDocument doc;
        ASSERT_EQ(doc.NewMap(kPlain), 1);
        ResetMapEditor();
        // Road mode lives in its own variable outside gMapEditor, so it is cleared explicitly here
        // and again in TearDown.
        gMapEditorLock = 0;
        MakePlaceholderMapSheets(&sheets_);
        Render(&pictures_);
        MapImageRender canvas;
        canvas.target = &pictures_.large;
        canvas.gMapImageHexSize = kMapImageHex32;
        canvas.sheets = sheets_.Sheets32();
        SetMapEditorCanvas(canvas);
    }
    void TearDown() override
    {
        // A default MapImageRender has no target, which detaches the canvas. Doing this first
        // leaves the editor no picture to draw into while it is reset and the document freed. The
        // redraw test has already freed the document by this point, so there the free runs a
        // second time.
        SetMapEditorCanvas(MapImageRender());
        ResetMapEditor();
        gMapEditorLock = 0;
        FreeMapDocumentImage();
    }

    // A full rendering of the document as it is now.
    void Render(MapImages* out)
    {
        // Draws both picture sizes from the hex table and editor layer 0, whose raw bytes are
        // viewed as a CoastLayer. It reads the document only, never the editor's dirty marks or
        // previews.
        MapImageSources sources;
        sources.hexes = gMapImage->hexes;
        sources.editorLayer = reinterpret_cast<const CoastLayer*>(gMapEditorLayers[0]);
        sources.sheets32 = sheets_.Sheets32();
        sources.sheets16 = sheets_.Sheets16();
        ASSERT_EQ(RenderMapImages(sources, out), 1);
    }
    // The canvas picture equals a fresh full rendering of the document.
    void ExpectCanvasIsFullRender()
    {
        // The editor repaints only the hexes it touches, and this checks that the result is the
        // same, byte for byte, as drawing everything anew. Hexes changed through At() must be
        // brought into the canvas before the tested call, or the comparison fails for a reason
        // unrelated to the editor. The sizes are compared first so that memcmp stays inside both
        // pictures.
        MapImages fresh;
        Render(&fresh);
        ASSERT_EQ(fresh.large.ImageBytes(), pictures_.large.ImageBytes());
        EXPECT_EQ(
            std::memcmp(fresh.large.Bits(), pictures_.large.Bits(), pictures_.large.ImageBytes()),
            0);
    }
    // Compares as many bytes as the saved copy holds, so the copy must come from a picture of the
    // same size, such as one taken by Snapshot().
    bool CanvasUnchanged(const std::vector<uint8_t>& before) const
    {
        return std::memcmp(before.data(), pictures_.large.Bits(), before.size()) == 0;
    }
    std::vector<uint8_t> Snapshot() const
    {
        return std::vector<uint8_t>(pictures_.large.Bits(),
                                    pictures_.large.Bits() + pictures_.large.ImageBytes());
    }
    uint8_t CentrePixel(int c, int r) const
    {
        const HexPoint p = Centre(c, r);
        return pictures_.large.Pixel(p.x, p.y);
    }

    // pictures_.large is the canvas the editor draws into. It must stay at the same address while
    // attached, which is why tests refresh it by copying pixels into it rather than replacing it.
    MapSheetSet sheets_;
    MapImages pictures_;
};

// ---- hex helpers ------------------------------------------------------------

TEST_F(MapEditingTest, NeighboursDirectionsAndRoadLinksFollowTheEditorOrder)
{
    // d is the direction counted from 0. bit is the road bit set on the starting hex, backBit the
    // one set on the neighbour for the same road.
    struct Case {
        int c, r, d;
        int ec, er; // -1: off the map
        uint8_t bit, backBit;
    };
    // Odd rows sit half a hex to the right, so diagonal neighbours depend on the row: south-east
    // of (10, 10) is (10, 11), but south-east of (10, 11) is (11, 12). The road bits pair up by
    // opposite directions: 4 with 1, 5 with 0, and 2 with 3. The last rows cover the map's edges,
    // a direction number past the last one and a start outside the map.
    const Case cases[] = {
        {10, 10, kEditorWest, 9, 10, 4, 1},       {10, 10, kEditorSouthWest, 9, 11, 5, 0},
        {10, 10, kEditorSouthEast, 10, 11, 2, 3}, {10, 10, kEditorEast, 11, 10, 1, 4},
        {10, 10, kEditorNorthEast, 10, 9, 0, 5},  {10, 10, kEditorNorthWest, 9, 9, 3, 2},
        {10, 11, kEditorWest, 9, 11, 4, 1},       {10, 11, kEditorSouthWest, 10, 12, 5, 0},
        {10, 11, kEditorSouthEast, 11, 12, 2, 3}, {10, 11, kEditorEast, 11, 11, 1, 4},
        {10, 11, kEditorNorthEast, 11, 10, 0, 5}, {10, 11, kEditorNorthWest, 10, 10, 3, 2},
        {0, 0, kEditorWest, -1, -1, 0, 0},        {47, 47, kEditorSouthEast, -1, -1, 0, 0},
        {0, 1, kEditorSouthWest, 0, 2, 5, 0},     {10, 10, 6, -1, -1, 0, 0},
        {48, 0, kEditorEast, -1, -1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.c) + "," + std::to_string(k.r) + " d" + std::to_string(k.d));
        // Starting from 99 shows that HexNeighbor writes its outputs on failure too, setting both
        // to -1.
        int c = 99;
        int r = 99;
        EXPECT_EQ(HexNeighbor(k.c, k.r, k.d, &c, &r), k.ec >= 0 ? 1 : 0);
        EXPECT_EQ(c, k.ec);
        EXPECT_EQ(r, k.er);
        if (k.ec < 0) {
            EXPECT_EQ(LinkRoad(k.c, k.r, k.ec, k.er), 0);
            continue;
        }
        // HexDirectionTo counts from 1 so that 0 can mean not adjacent. Its result is therefore
        // one more than the direction HexNeighbor takes, and must be lowered by one before
        // indexing kEditorRoadBit.
        EXPECT_EQ(HexDirectionTo(k.c, k.r, k.ec, k.er), k.d + 1);
        EXPECT_EQ(kEditorRoadBit[k.d], k.bit);
        // Bits pile up on (10, 10) and (10, 11) from one case to the next, so the old values are
        // read first. Linking must add its one bit on each side and keep those already there.
        const unsigned here = At(k.c, k.r).roads;
        const unsigned there = At(k.ec, k.er).roads;
        EXPECT_EQ(LinkRoad(k.c, k.r, k.ec, k.er), 1);
        EXPECT_EQ(At(k.c, k.r).roads, here | 1u << k.bit);
        EXPECT_EQ(At(k.ec, k.er).roads, there | 1u << k.backBit);
    }
    // Not adjacent: no direction, no road.
    EXPECT_EQ(HexDirectionTo(10, 10, 11, 11), 0);
    // A hex is not its own neighbour either.
    EXPECT_EQ(HexDirectionTo(10, 10, 10, 10), 0);
    // (12, 10) is two columns away. A refused link must leave the bits collected by the cases
    // above as they are.
    const uint8_t roads = At(10, 10).roads;
    EXPECT_EQ(LinkRoad(10, 10, 12, 10), 0);
    EXPECT_EQ(At(10, 10).roads, roads);
    // The linked roads are drawn.
    ExpectCanvasIsFullRender();
}

TEST_F(MapEditingTest, PickHexToolAndAccessors)
{
    // The fields run terrain, owner, party, building record, roads, and one more that is left at
    // 0.
    At(5, 6) = MapHex{kForest, 0, kNoParty, kNoBuilding, 0, 0};
    At(7, 6) = MapHex{kCity, 3, kNoParty, 0, 0, 0};
    const HexPoint a = Centre(5, 6);
    const HexPoint b = Centre(7, 6);
    EXPECT_EQ(PickHexTool(a.x, a.y), kForest);
    // Buildings have seven tool numbers per owner, so owner 3's city gives 2 * 7 + 11 + 1 = 26.
    // The forest above simply gives its terrain kind, 4.
    EXPECT_EQ(PickHexTool(b.x, b.y), (3 - 1) * 7 + kCity + 1);
    // A point beyond the picture belongs to no hex and gives -1.
    EXPECT_EQ(PickHexTool(5000, 10), -1);

    SetEditorDecorationMode(1);
    EXPECT_EQ(GetEditorDecorationMode(), 1);
    SetEditorDecorationMode(0);
    EXPECT_EQ(GetEditorDecorationMode(), 0);
    gMapEditor.decoration = 0x42;
    EXPECT_EQ(GetEditorDecoration(), 0x42);
    gMapEditor.imageFlag = 1;
    ClearMapEditorImageFlag();
    EXPECT_EQ(gMapEditor.imageFlag, 0);
    LockEditorTools(1);
    EXPECT_EQ(IsMapEditorLocked(), 1);
    LockEditorTools(0);
    EXPECT_EQ(IsMapEditorLocked(), 0);
    gEditorDirtyMarks[100] = kDirtyPreview;
    ClearEditorDirtyMarks();
    EXPECT_EQ(gEditorDirtyMarks[100], 0);
}

// ---- painting ---------------------------------------------------------------

TEST_F(MapEditingTest, PaintHexCases)
{
    // One PaintHex call with its arguments, its expected result and the state around it. arrange
    // may be null, as the loop tests for it, but check is called without a test and so must always
    // be set, even if only to an empty function.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int c, r, terrain, owner, roads;
        int result;
        std::function<void()> check;
    };
    // The hex under test is (20, 20); its neighbours (even row) are listed
    // in editor order.
    const Hex ring[6] = {{19, 20}, {19, 21}, {20, 21}, {21, 20}, {20, 19}, {19, 19}};
    // Puts a distinct value in each thing painting may clear: two road bits, one byte in each
    // decoration layer, and the byte layer. This way a layer that was missed shows up by itself.
    auto withRoadsAndDecorations = [] {
        At(20, 20).roads = 0x05;
        Decorations(0, 20, 20)[5] = 0x10;
        Decorations(2, 20, 20)[3] = 0x20;
        ByteLayer(20, 20) = 9;
    };
    // The city takes record 0 so that the army base gets record 1. A mistake that always touches
    // the first record would then be noticed.
    auto armyBaseHere = [] {
        ASSERT_EQ(AddBuildingAt(30, 30, 2, kCity), 0);
        ASSERT_EQ(AddBuildingAt(20, 20, 1, kArmyBase), 1);
        At(20, 20) = MapHex{kArmyBase, 1, kNoParty, 1, 0x08, 0};
    };
    auto expectNoDecorations = [](int c, int r) {
        for (int layer : {0, 2})
            for (int b = 0; b < kDecorationSlotBytes; ++b)
                EXPECT_EQ(Decorations(layer, c, r)[b], 0) << layer << " " << b;
    };
    const Case cases[] = {
        {"terrain keeps its roads when given none, clears decorations and the byte layer",
         withRoadsAndDecorations, 20, 20, kForest, 0, 0, 1,
         [&] {
             // Zero road bits mean keep what is there, so 0x05 survives. The western neighbour
             // staying plain shows that only one hex is painted without the brush.
             EXPECT_EQ(At(20, 20).terrain, kForest);
             EXPECT_EQ(At(20, 20).roads, 0x05);
             EXPECT_EQ(At(20, 20).building, kNoBuilding);
             EXPECT_EQ(ByteLayer(20, 20), 0);
             expectNoDecorations(20, 20);
             EXPECT_EQ(At(19, 20).terrain, kPlain);
         }},
        {"given road bits replace the hex's own", withRoadsAndDecorations, 20, 20, kHill, 3, 0x12,
         1,
         [] {
             // 0x12 must come out exactly. Merging it with the old 0x05 would give 0x17.
             EXPECT_EQ(At(20, 20).roads, 0x12);
             EXPECT_EQ(At(20, 20).owner, 3);
         }},
        {"a building takes the first free record with its kind's defaults and keeps the "
         "decorations",
         [&] {
             withRoadsAndDecorations();
             ASSERT_EQ(AddBuildingAt(30, 30, 2, kCity), 0);
         },
         20, 20, kAirBase, 2, 0, 1,
         [] {
             // Record 0 belongs to the city at (30, 30), so the lowest free one is 1. Vision 3 and
             // production mask 1 are the air base's defaults, which AddAndRemoveBuildings lists in
             // full.
             const Building& b = gMapImage->buildings[1];
             EXPECT_EQ(At(20, 20).terrain, kAirBase);
             EXPECT_EQ(At(20, 20).building, 1);
             EXPECT_EQ(At(20, 20).owner, 2);
             EXPECT_EQ(b.kind, kAirBase);
             EXPECT_EQ(b.owner, 2);
             EXPECT_EQ(b.x, 20);
             EXPECT_EQ(b.y, 20);
             EXPECT_EQ(b.ownIndex, 1);
             EXPECT_EQ(b.vision, 3);
             EXPECT_EQ(b.productionMask, 1);
             // Unlike plain terrain, a building leaves the decorations alone, yet the byte layer
             // is still cleared.
             EXPECT_EQ(Decorations(0, 20, 20)[5], 0x10);
             EXPECT_EQ(ByteLayer(20, 20), 0);
         }},
        {"plain terrain frees the building", armyBaseHere, 20, 20, kPlain, 0, 0, 1,
         [] {
             // Freeing sets kind and position to kNone8. Record 0 staying a city shows that the
             // right record was emptied, and the road bits stay because none were given.
             EXPECT_EQ(gMapImage->buildings[1].kind, kNone8);
             EXPECT_EQ(gMapImage->buildings[1].x, kNone8);
             EXPECT_EQ(gMapImage->buildings[0].kind, kCity);
             EXPECT_EQ(At(20, 20).building, kNoBuilding);
             EXPECT_EQ(At(20, 20).roads, 0x08);
             EXPECT_EQ(UsedBuildings(), 1);
         }},
        {"a building over a building reuses the freed record", armyBaseHere, 20, 20, kCapital, 4, 0,
         1,
         [] {
             // The old record is freed before a new one is sought, so the lowest free number is 1
             // again and the count stays at two. Seeking first would have handed out record 2.
             EXPECT_EQ(At(20, 20).building, 1);
             EXPECT_EQ(gMapImage->buildings[1].kind, kCapital);
             EXPECT_EQ(gMapImage->buildings[1].owner, 4);
             EXPECT_EQ(gMapImage->buildings[1].income, 500);
             EXPECT_EQ(UsedBuildings(), 2);
         }},
        {"all 200 in use: the hex stays as it was", [] { FillAllBuildings(); }, 20, 20, kCity, 1, 0,
         0,
         [] {
             // The refusal has to come before any change, or the hex would be left with a building
             // kind and no record behind it.
             EXPECT_EQ(At(20, 20).terrain, kPlain);
             EXPECT_EQ(At(20, 20).building, kNoBuilding);
         }},
        {"all 200 in use: a building hex can still change kind",
         [] {
             // Moves record 199 from (39, 44) to the hex under test, so the table is full and one
             // of its records stands there. Painting can succeed only by freeing 199 first and
             // taking it back.
             FillAllBuildings();
             gMapImage->buildings[199].x = 20;
             gMapImage->buildings[199].y = 20;
             At(20, 20) = MapHex{kCity, 1, kNoParty, 199, 0, 0};
         },
         20, 20, kNavalBase, 1, 0, 1,
         [] {
             EXPECT_EQ(At(20, 20).building, 199);
             EXPECT_EQ(gMapImage->buildings[199].kind, kNavalBase);
         }},
        {"a road hex is plain terrain, no record", nullptr, 20, 20, kRoadTerrain, 0, 0x09, 1,
         [] {
             // Kind 15 comes right after the last building kind, so this guards the upper end of
             // the range that gets a record.
             EXPECT_EQ(At(20, 20).terrain, kRoadTerrain);
             EXPECT_EQ(At(20, 20).building, kNoBuilding);
             EXPECT_EQ(UsedBuildings(), 0);
         }},
        {"the brush paints the six neighbours, each losing its building",
         [] {
             // The brush acts here because the point tool is chosen and road mode is off. The city
             // on the eastern neighbour checks that neighbours free their records as the centre
             // does.
             gMapEditor.tool = kEditorToolPoint;
             gMapEditor.brush = 1;
             ASSERT_EQ(AddBuildingAt(21, 20, 2, kCity), 0);
             At(21, 20) = MapHex{kCity, 2, kNoParty, 0, 0, 0};
         },
         20, 20, kForest, 0, 0, 1,
         [&] {
             EXPECT_EQ(At(20, 20).terrain, kForest);
             for (const Hex& h : ring)
                 EXPECT_EQ(At(h.first, h.second).terrain, kForest);
             EXPECT_EQ(At(21, 20).building, kNoBuilding);
             EXPECT_EQ(UsedBuildings(), 0);
             // These hexes are two steps away, so the brush must not reach them.
             EXPECT_EQ(At(22, 20).terrain, kPlain);
             EXPECT_EQ(At(20, 22).terrain, kPlain);
         }},
        {"the brush at the corner stays on the map",
         [] {
             // Row 0 is even, so (0, 0) has just two neighbours on the map, (1, 0) to the east and
             // (0, 1) to the south-east. (1, 1) is not adjacent to it and stays plain.
             gMapEditor.tool = kEditorToolPoint;
             gMapEditor.brush = 1;
         },
         0, 0, kHill, 0, 0, 1,
         [] {
             EXPECT_EQ(At(0, 0).terrain, kHill);
             EXPECT_EQ(At(1, 0).terrain, kHill);
             EXPECT_EQ(At(0, 1).terrain, kHill);
             EXPECT_EQ(At(1, 1).terrain, kPlain);
         }},
        {"no brush in road mode",
         [] {
             // gMapEditorLock switches road mode on, which leaves the brush without effect
             // although it is still set.
             gMapEditor.brush = 1;
             gMapEditorLock = 1;
         },
         20, 20, kForest, 0, 0, 1,
         [&] {
             EXPECT_EQ(At(20, 20).terrain, kForest);
             for (const Hex& h : ring)
                 EXPECT_EQ(At(h.first, h.second).terrain, kPlain);
         }},
        {"no brush while copying and pasting",
         [] {
             gMapEditor.brush = 1;
             gMapEditor.tool = kEditorToolCopyPaste;
         },
         20, 20, kForest, 0, 0, 1,
         [&] {
             for (const Hex& h : ring)
                 EXPECT_EQ(At(h.first, h.second).terrain, kPlain);
         }},
        {"the road eraser clears road bits only",
         [&] {
             armyBaseHere();
             gMapEditor.tool = kEditorToolRoadEraser;
             for (const Hex& h : ring)
                 At(h.first, h.second).roads = 0x3F;
         },
         20, 20, kForest, 0, 0x3F, 1,
         [&] {
             // The call passes forest and road bits 0x3F, and the eraser uses neither: the base
             // keeps its kind and record, and its bits go to 0. Without the brush the neighbours
             // keep all six bits.
             EXPECT_EQ(At(20, 20).roads, 0);
             EXPECT_EQ(At(20, 20).terrain, kArmyBase);
             EXPECT_EQ(At(20, 20).building, 1);
             EXPECT_EQ(gMapImage->buildings[1].kind, kArmyBase);
             for (const Hex& h : ring)
                 EXPECT_EQ(At(h.first, h.second).roads, 0x3F);
         }},
        {"the road eraser with the brush clears the neighbours too",
         [&] {
             gMapEditor.tool = kEditorToolRoadEraser;
             gMapEditor.brush = 1;
             for (const Hex& h : ring)
                 At(h.first, h.second).roads = 0x3F;
             // A hex outside the brush's reach, given the same bits as the ring so that erasing
             // too far would show.
             At(22, 20).roads = 0x3F;
         },
         20, 20, kForest, 0, 0, 1,
         [&] {
             for (const Hex& h : ring)
                 EXPECT_EQ(At(h.first, h.second).roads, 0);
             EXPECT_EQ(At(22, 20).roads, 0x3F);
             EXPECT_EQ(At(21, 20).terrain, kPlain);
         }},
        {"off the map", nullptr, 48, 0, kForest, 0, 0, 0, [] {}},
        {"no such terrain kind", nullptr, 20, 20, 16, 0, 0, 0,
         [] { EXPECT_EQ(At(20, 20).terrain, kPlain); }},
    };
    // Each case starts from a new map, so cases can be added or reordered freely.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        if (k.arrange)
            k.arrange();
        // arrange writes straight into the document, so the canvas is brought up to date before
        // painting. Any difference found afterwards is then due to PaintHex's own redraw.
        MapImages before;
        Render(&before);
        std::memcpy(pictures_.large.Bits(), before.large.Bits(), before.large.ImageBytes());
        EXPECT_EQ(PaintHex(k.c, k.r, k.terrain, k.owner, k.roads), k.result);
        k.check();
        // Every painted hex is redrawn as a full rendering draws it.
        ExpectCanvasIsFullRender();
    }
}

// Runs one hex through a chain of decorations, then paints terrain over the result. Ordinary ones
// fill four bytes from byte 5 downwards, while special ones go to bytes 0 and 1.
TEST_F(MapEditingTest, DecorationModePlacesOrdinaryAndSpecialDecorations)
{
    struct Step {
        uint8_t terrain; // of hex (20, 20) before the step
        int decoration;
        int result;
        uint8_t bytes[6]; // bytes 0-5 of the hex's first decoration record after it
    };
    // Each step builds on the bytes left by the one before, so the order of the rows matters. 0x90
    // and 0xA8 lie just outside the special ids and take ordinary places. Once both special bytes
    // are filled, a new special replaces byte 0: 0xA2, 0x91, 0xA1 and 0xA7 follow one another
    // there while byte 1 keeps 0x9C.
    const Step steps[] = {
        // Ordinary ones fill bytes 5, 4, 3, 2; a repeat or a fifth is refused.
        {kPlain, 0x10, 1, {0, 0, 0, 0, 0, 0x10}},
        {kPlain, 0x11, 1, {0, 0, 0, 0, 0x11, 0x10}},
        {kPlain, 0x10, 0, {0, 0, 0, 0, 0x11, 0x10}},
        {kPlain, 0x90, 1, {0, 0, 0, 0x90, 0x11, 0x10}},
        {kPlain, 0xA8, 1, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0x12, 0, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        // Mountain-only specials are refused elsewhere, at both ends of both
        // ranges.
        {kPlain, 0x91, 0, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0x96, 0, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0x9D, 0, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0xA1, 0, {0, 0, 0xA8, 0x90, 0x11, 0x10}},
        // Other specials: byte 0, then byte 1, then byte 0 again.
        {kPlain, 0x97, 1, {0x97, 0, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0x9C, 1, {0x97, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
        {kPlain, 0xA2, 1, {0xA2, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
        {kMountain, 0x91, 1, {0x91, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
        {kMountain, 0xA1, 1, {0xA1, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
        {kMountain, 0xA7, 1, {0xA7, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
        // Id 0 paints nothing.
        {kMountain, 0, 0, {0xA7, 0x9C, 0xA8, 0x90, 0x11, 0x10}},
    };
    SetEditorDecorationMode(1);
    gMapEditor.brush = 1; // no brush in decoration mode
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.decoration));
        At(20, 20).terrain = s.terrain;
        gMapEditor.decoration = s.decoration;
        // Forest, owner 1 and road bits 0x3F are passed on purpose: in decoration mode only
        // gMapEditor.decoration counts, so the terrain and roads checked below must not change.
        EXPECT_EQ(PaintHex(20, 20, kForest, 1, 0x3F), s.result);
        EXPECT_EQ(std::memcmp(Decorations(0, 20, 20), s.bytes, 6), 0);
        EXPECT_EQ(At(20, 20).terrain, s.terrain);
        EXPECT_EQ(At(20, 20).roads, 0);
        EXPECT_EQ(At(19, 20).terrain, kPlain);
    }
    // Decoration mode off: painting terrain clears both decoration layers.
    Decorations(2, 20, 20)[7] = 1;
    SetEditorDecorationMode(0);
    gMapEditor.brush = 0;
    EXPECT_EQ(PaintHex(20, 20, kPlain, 0, 0), 1);
    // The whole record is checked in both layers, not just the six bytes the steps filled.
    for (int b = 0; b < kDecorationSlotBytes; ++b) {
        EXPECT_EQ(Decorations(0, 20, 20)[b], 0);
        EXPECT_EQ(Decorations(2, 20, 20)[b], 0);
    }
}

// ---- lines and rectangles ---------------------------------------------------

struct OctantLine {
    // The end hex as column and row. The start is (20, 20) for every line.
    int ec, er;
    std::vector<Hex> hexes; // from (20, 20) to (ec, er)
};
// One line for each of the eight octants, then a single hex and a level row. A line steps along
// its longer axis, so it has as many hexes as the larger of the column and row distances plus one:
// 4 columns and 2 rows give 5. Steps are taken in columns and rows, so two hexes in sequence need
// not touch: (20, 20) and (21, 21) do not, since the south-eastern neighbour of (20, 20) is (20,
// 21).
const std::vector<OctantLine>& OctantLines()
{
    static const std::vector<OctantLine> lines = {
        {24, 22, {{20, 20}, {21, 21}, {22, 21}, {23, 22}, {24, 22}}},
        {22, 24, {{20, 20}, {21, 21}, {21, 22}, {22, 23}, {22, 24}}},
        {18, 24, {{20, 20}, {19, 21}, {19, 22}, {18, 23}, {18, 24}}},
        {16, 22, {{20, 20}, {19, 21}, {18, 21}, {17, 22}, {16, 22}}},
        {16, 18, {{20, 20}, {19, 19}, {18, 19}, {17, 18}, {16, 18}}},
        {18, 16, {{20, 20}, {19, 19}, {19, 18}, {18, 17}, {18, 16}}},
        {22, 16, {{20, 20}, {21, 19}, {21, 18}, {22, 17}, {22, 16}}},
        {24, 18, {{20, 20}, {21, 19}, {22, 19}, {23, 18}, {24, 18}}},
        {20, 20, {{20, 20}}},
        {25, 20, {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}, {25, 20}}},
    };
    return lines;
}

// The first click stores the start hex and the second paints up to the clicked hex. For the
// one-hex line both clicks fall on the same hex, which must still be painted.
TEST_F(MapEditingTest, LineToolPaintsTheLineInEveryOctant)
{
    for (const OctantLine& line : OctantLines()) {
        SCOPED_TRACE(std::to_string(line.ec) + "," + std::to_string(line.er));
        TearDown();
        SetUp();
        gMapEditor.tool = kEditorToolLine;
        gMapEditor.terrain = kForest;
        gMapEditor.owner = 2;
        EXPECT_EQ(Click(20, 20), 1);
        EXPECT_EQ(At(20, 20).terrain, kPlain); // the first click only starts
        EXPECT_EQ(Click(line.ec, line.er), 1);
        HexSet painted;
        // The whole map is searched, so a hex painted off the line fails the test as surely as a
        // missing one.
        for (int i = 0; i < kHexCount; ++i)
            if (gMapImage->hexes[i].terrain == kForest) {
                painted.insert({i % kMapSize, i / kMapSize});
                EXPECT_EQ(gMapImage->hexes[i].owner, 2);
            }
        EXPECT_EQ(painted, HexSet(line.hexes.begin(), line.hexes.end()));
        // -1 means no start is pending, so the next click would begin a new line.
        EXPECT_EQ(gMapEditor.startColumn, -1);
        ExpectCanvasIsFullRender();
    }
}

TEST_F(MapEditingTest, RoadModeLinksAConnectedRoadAlongTheLine)
{
    // A single hex has no step to link, and its ends could not have the one road bit each that is
    // expected below, so that line is skipped.
    for (const OctantLine& line : OctantLines()) {
        if (line.hexes.size() < 2)
            continue;
        SCOPED_TRACE(std::to_string(line.ec) + "," + std::to_string(line.er));
        TearDown();
        SetUp();
        gMapEditor.tool = kEditorToolRectangle; // road mode counts as the line tool
        gMapEditor.terrain = kForest;
        // Switches road mode on. From here clicks join hexes by roads and the chosen terrain is
        // not painted.
        LockEditorTools(1);
        EXPECT_EQ(Click(20, 20), 1);
        EXPECT_EQ(Click(line.ec, line.er), 1);
        // Nothing painted; every road bit has its partner on the neighbour.
        int roadHexes = 0;
        for (int r = 0; r < kMapSize; ++r)
            for (int c = 0; c < kMapSize; ++c) {
                EXPECT_EQ(At(c, r).terrain, kPlain);
                if (At(c, r).roads)
                    ++roadHexes;
                // kEditorRoadBit turns a direction into its bit. A bit towards the outside of the
                // map fails at HexNeighbor. Otherwise the neighbour must carry the bit of the
                // opposite direction, three further round the six: bit 4 to the west here needs
                // bit 1 to the east there.
                for (int d = 0; d < kEditorDirections; ++d) {
                    if (!(At(c, r).roads & (1u << kEditorRoadBit[d])))
                        continue;
                    int nc = 0;
                    int nr = 0;
                    ASSERT_EQ(HexNeighbor(c, r, d, &nc, &nr), 1);
                    EXPECT_TRUE(At(nc, nr).roads & (1u << kEditorRoadBit[(d + 3) % 6]));
                }
            }
        // Each step of the line is joined, directly or through one hex.
        for (size_t i = 1; i < line.hexes.size(); ++i) {
            const Hex a = line.hexes[i - 1];
            const Hex b = line.hexes[i];
            // The direction counts from 1, hence d - 1, and 0 means the hexes do not touch.
            // Looking at one side is enough, since the loop above has matched every bit with its
            // partner.
            auto linked = [](Hex p, Hex q) {
                const int d = HexDirectionTo(p.first, p.second, q.first, q.second);
                return d != 0 && (At(p.first, p.second).roads & (1u << kEditorRoadBit[d - 1]));
            };
            bool joined = linked(a, b);
            // When the two hexes do not touch, the road needs one hex between them. From (20, 20)
            // to (21, 21) that can be (21, 20) or (20, 21), and the test accepts either.
            for (int d = 0; d < kEditorDirections && !joined; ++d) {
                int mc = 0;
                int mr = 0;
                if (HexNeighbor(a.first, a.second, d, &mc, &mr))
                    joined = linked(a, {mc, mr}) && linked({mc, mr}, b);
            }
            EXPECT_TRUE(joined) << i;
        }
        // The road's two ends have one link each.
        for (const Hex& end : {line.hexes.front(), line.hexes.back()})
            EXPECT_EQ(__builtin_popcount(At(end.first, end.second).roads), 1);
        // A line of n hexes has n - 1 steps, each adding at most one hex in between, so 2n - 1 is
        // the limit: nine road hexes for a line of five.
        EXPECT_LE(roadHexes, static_cast<int>(2 * line.hexes.size() - 1));
        // Finishing a road does not leave road mode, so the next one can be drawn at once.
        EXPECT_EQ(IsMapEditorLocked(), 1);
        ExpectCanvasIsFullRender();
    }
}

TEST_F(MapEditingTest, RectangleToolPaintsEveryHexInAnyOrientation)
{
    // The same rectangle given from each of its four corners. It spans columns 10 to 13 and rows
    // 12 to 14, so 4 * 3 = 12 hexes must be painted whichever corner is clicked first.
    const int corners[][4] = {
        {10, 12, 13, 14}, {13, 14, 10, 12}, {13, 12, 10, 14}, {10, 14, 13, 12}};
    for (const auto& k : corners) {
        TearDown();
        SetUp();
        gMapEditor.tool = kEditorToolRectangle;
        gMapEditor.terrain = kHill;
        EXPECT_EQ(Click(k[0], k[1]), 1);
        EXPECT_EQ(Click(k[2], k[3]), 1);
        int painted = 0;
        for (int r = 0; r < kMapSize; ++r)
            for (int c = 0; c < kMapSize; ++c) {
                const bool inside = c >= 10 && c <= 13 && r >= 12 && r <= 14;
                EXPECT_EQ(At(c, r).terrain, inside ? kHill : kPlain) << c << "," << r;
                painted += inside;
            }
        EXPECT_EQ(painted, 12);
        ExpectCanvasIsFullRender();
    }
    // Corners off the map are clipped.
    PaintRectangle(-5, -5, 1, 1, kForest, 0, 0);
    // Called directly, as the corner lies outside the map. Only columns and rows 0 and 1 remain of
    // the request, so (2, 2) stays plain.
    EXPECT_EQ(At(0, 0).terrain, kForest);
    EXPECT_EQ(At(1, 1).terrain, kForest);
    EXPECT_EQ(At(2, 2).terrain, kPlain);
}

// ---- copy and paste ---------------------------------------------------------

TEST_F(MapEditingTest, CopyAndPasteKeepsRowParity)
{
    struct Case {
        int clickRow;
        int top; // of the pasted copy
    };
    // The copy is (10..12, 10..12): 3 x 3 from an even row; a paste centred
    // on row r starts at r - 1, or a row higher to stay even.
    const Case cases[] = {{21, 20}, {22, 20}, {23, 22}, {3, 2}};
    // Row 22 would start the copy at row 21, so it moves up to 20. The parity has to match because
    // neighbours' columns differ between even and odd rows: moved by an odd number of rows, the
    // shape would shift and its road bits would lead to other hexes.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clickRow);
        TearDown();
        SetUp();
        // Neighbouring hexes get different contents so that a shifted paste shows. Terrain stays
        // within 1 to 6, which are no building kinds. The road bits run from 41 at (10, 10) to 49
        // at (12, 12) and are never 0, which painting would take as leaving the target's roads
        // alone.
        for (int r = 10; r <= 12; ++r)
            for (int c = 10; c <= 12; ++c)
                At(c, r) = MapHex{static_cast<uint8_t>(1 + (c + r) % 6),
                                  static_cast<uint8_t>(c % 5),
                                  kNoParty,
                                  kNoBuilding,
                                  static_cast<uint8_t>(1 + c * 3 + r),
                                  0};
        // Record 0, at the middle of the copied area, to see how a building is carried over.
        ASSERT_EQ(AddBuildingAt(11, 11, 2, kCity), 0);
        At(11, 11) = MapHex{kCity, 2, kNoParty, 0, 0x21, 0};
        MapImages before;
        Render(&before);
        std::memcpy(pictures_.large.Bits(), before.large.Bits(), before.large.ImageBytes());
        // Kept from before the copy, both to check what was pasted and to show that the copied
        // area did not change.
        const std::vector<MapHex> source(gMapImage->hexes, gMapImage->hexes + kHexCount);

        gMapEditor.tool = kEditorToolCopyPaste;
        // A mark in the very last cell, far from the area being copied, which only a clearing of
        // the whole buffer removes.
        gEditorCopyBuffer[kHexCount - 1].used = 1;
        EXPECT_EQ(Click(10, 10), 1);
        EXPECT_EQ(gMapEditor.copyState, kCopyFirstCorner);
        EXPECT_EQ(gEditorCopyBuffer[kHexCount - 1].used, 0); // the buffer was cleared
        Move(12, 12);
        // The pending corner and the pointer hex span 3 by 3 hexes.
        EXPECT_EQ(DirtyHexes().size(), 9u);
        EXPECT_EQ(Click(12, 12), 1);
        EXPECT_EQ(gMapEditor.copyState, kCopyCopied);
        // Taking the copy ends its preview, and the picture must return exactly to what it was.
        EXPECT_TRUE(DirtyHexes().empty());
        EXPECT_TRUE(CanvasUnchanged(std::vector<uint8_t>(
            before.large.Bits(), before.large.Bits() + before.large.ImageBytes())));

        // The paste preview covers the rectangle the paste will fill.
        Move(30, k.clickRow);
        // Columns 29 to 31 are centred on the pointer's column 30, and the rows begin at the
        // parity-adjusted top.
        HexSet expected;
        for (int r = k.top; r < k.top + 3; ++r)
            for (int c = 29; c <= 31; ++c)
                expected.insert({c, r});
        EXPECT_EQ(DirtyHexes(), expected);

        EXPECT_EQ(Click(30, k.clickRow), 1);
        EXPECT_EQ(gMapEditor.copyState, kCopyPasted);
        EXPECT_TRUE(DirtyHexes().empty());
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The building number is left out of the comparison, since the pasted city must
                // not share the record of the original.
                const MapHex& from = source[(10 + r) * kMapSize + 10 + c];
                const MapHex& to = At(29 + c, k.top + r);
                EXPECT_EQ(to.terrain, from.terrain) << c << "," << r;
                EXPECT_EQ(to.owner, from.owner);
                EXPECT_EQ(to.roads, from.roads);
            }
        // The copy is untouched; the pasted city has a record of its own.
        EXPECT_EQ(std::memcmp(gMapImage->hexes + 10 * kMapSize, source.data() + 10 * kMapSize,
                              3 * kMapSize * sizeof(MapHex)),
                  0);
        // The city lies one column and one row into the copy, so it lands at (30, top + 1). Record
        // 0 is still in use by the original, which makes 1 the next free one.
        EXPECT_EQ(At(30, k.top + 1).building, 1);
        EXPECT_EQ(gMapImage->buildings[1].x, 30);
        EXPECT_EQ(gMapImage->buildings[1].y, k.top + 1);
        EXPECT_EQ(gMapImage->buildings[1].owner, 2);
        ExpectCanvasIsFullRender();

        // The next click closes the cycle without painting.
        const std::vector<MapHex> pasted(gMapImage->hexes, gMapImage->hexes + kHexCount);
        EXPECT_EQ(Click(40, 40), 1);
        EXPECT_EQ(gMapEditor.copyState, kCopyIdle);
        EXPECT_EQ(std::memcmp(pasted.data(), gMapImage->hexes, sizeof(MapHex) * kHexCount), 0);
        // With the cycle closed, a click is again a first corner. The click before it only closed
        // the cycle.
        EXPECT_EQ(Click(5, 5), 1);
        EXPECT_EQ(gMapEditor.copyState, kCopyFirstCorner);
    }
}

// ---- buildings --------------------------------------------------------------

TEST_F(MapEditingTest, AddAndRemoveBuildings)
{
    struct Case {
        int kind;
        int income, vision, housing, capacity, mask;
    };
    // The defaults each kind starts with, in the order of the fields above.
    const Case kinds[] = {
        {kCapital, 500, 5, 3, 6, 2}, {kCity, 300, 6, 1, 4, 0},    {kAirBase, 0, 3, 3, 6, 1},
        {kArmyBase, 0, 3, 3, 4, 2},  {kNavalBase, 0, 2, 3, 4, 4},
    };
    int index = 0;
    for (const Case& k : kinds) {
        SCOPED_TRACE(k.kind);
        // On an empty table the records are given out in order, so the returned number equals the
        // count of buildings so far. Owners run from 1 to 5.
        EXPECT_EQ(AddBuildingAt(5 + index, 7, 1 + index % 5, k.kind), index);
        const Building& b = gMapImage->buildings[index];
        EXPECT_EQ(b.kind, k.kind);
        EXPECT_EQ(b.owner, 1 + index % 5);
        EXPECT_EQ(b.x, 5 + index);
        EXPECT_EQ(b.y, 7);
        EXPECT_EQ(b.income, k.income);
        EXPECT_EQ(b.vision, k.vision);
        EXPECT_EQ(b.housing, k.housing);
        EXPECT_EQ(b.capacity, k.capacity);
        EXPECT_EQ(b.productionMask, k.mask);
        EXPECT_EQ(b.ownIndex, index);
        for (uint8_t p : b.parties)
            EXPECT_EQ(p, kNoParty);
        ++index;
    }
    // Not a building kind, off the map: refused.
    EXPECT_EQ(AddBuildingAt(1, 1, 1, kRoadTerrain), kNoBuilding);
    // Kinds 9 and 15 are the closest ones on either side of the building range.
    EXPECT_EQ(AddBuildingAt(1, 1, 1, 9), kNoBuilding);
    EXPECT_EQ(AddBuildingAt(48, 1, 1, kCity), kNoBuilding);
    // The refused calls must not have used up a record.
    EXPECT_EQ(UsedBuildings(), 5);

    // Removing empties the record; the next building takes it.
    std::strcpy(gMapImage->buildings[2].name, "Base");
    // A name and a party are written into the air base's record, the third one made and so at (7,
    // 7), to give the removal something to clear beyond the defaults.
    gMapImage->buildings[2].parties[3] = 7;
    EXPECT_EQ(RemoveBuildingAt(7, 7), 1);
    const Building& freed = gMapImage->buildings[2];
    EXPECT_EQ(freed.kind, kNone8);
    EXPECT_EQ(freed.owner, 0);
    // Both position bytes must be 255, and together they form 0xFFFF. The next check joins its
    // fields by OR, so a single 0 proves that every one of them is 0.
    EXPECT_EQ(freed.x | (freed.y << 8), 0xFFFF);
    EXPECT_EQ(freed.vision | freed.housing | freed.capacity | freed.productionMask | freed.income,
              0);
    EXPECT_EQ(freed.name[0], 0);
    EXPECT_EQ(freed.parties[3], kNoParty);
    // A second removal finds nothing, since the emptied record no longer has that position. (30,
    // 30) never had a building.
    EXPECT_EQ(RemoveBuildingAt(7, 7), 0);
    EXPECT_EQ(RemoveBuildingAt(30, 30), 0);
    // Record 2 is taken although the records from 5 up are free as well: the lowest free one wins.
    EXPECT_EQ(AddBuildingAt(9, 9, 3, kCity), 2);

    // With every record in use: 255.
    TearDown();
    SetUp();
    FillAllBuildings();
    EXPECT_EQ(AddBuildingAt(20, 20, 1, kCapital), kNoBuilding);
    // Record 0 stands at (0, 40) in the filled table. Freeing it makes exactly one place, which
    // the next building must take.
    EXPECT_EQ(RemoveBuildingAt(0, 40), 1);
    EXPECT_EQ(AddBuildingAt(20, 20, 1, kCapital), 0);
}

// A record emptied and made again carries nothing of the building that stood
// there before: a victory target it was, lost, its automatic victory label,
// named and its name shown. Also when the record was freed by other means and
// still holds those bytes.
TEST_F(MapEditingTest, ReusedBuildingRecordsKeepNothingOfTheBuildingBefore)
{
    // Sets fields that a new building must start with at 0 and that the kind defaults checked in
    // the test above do not cover.
    const auto dirty = [](Building& b) {
        b.victoryTarget = 1;
        b.lost = 1;
        b.autoLabel = 9;
        b.named = 1;
        b.nameShown = 1;
    };
    const auto expectClean = [](const Building& b) {
        EXPECT_EQ(b.victoryTarget, 0);
        EXPECT_EQ(b.lost, 0);
        EXPECT_EQ(b.autoLabel, 0);
        EXPECT_EQ(b.named, 0);
        EXPECT_EQ(b.nameShown, 0);
    };
    ASSERT_EQ(AddBuildingAt(5, 7, 1, kCapital), 0);
    dirty(gMapImage->buildings[0]);
    {
        SCOPED_TRACE("removed");
        EXPECT_EQ(RemoveBuildingAt(5, 7), 1);
        expectClean(gMapImage->buildings[0]);
    }
    {
        SCOPED_TRACE("made again in a record freed elsewhere");
        // The record is already free, so the leftovers are written after the removal has cleaned
        // it. They can disappear only if AddBuildingAt clears them itself.
        dirty(gMapImage->buildings[0]);
        EXPECT_EQ(AddBuildingAt(9, 9, 2, kCity), 0);
        expectClean(gMapImage->buildings[0]);
    }
    {
        SCOPED_TRACE("painted over");
        dirty(gMapImage->buildings[0]);
        gMapEditor.tool = kEditorToolPoint;
        PaintHex(9, 9, kArmyBase, 3, 0);
        // The number is read back from the hex rather than assumed. It is checked against
        // kNoBuilding first, because 255 would index beyond the 200 records.
        const int index = At(9, 9).building;
        ASSERT_NE(index, kNoBuilding);
        EXPECT_EQ(gMapImage->buildings[index].kind, kArmyBase);
        expectClean(gMapImage->buildings[index]);
    }
}

// ---- previews, cancel and redraw --------------------------------------------

TEST_F(MapEditingTest, PreviewsMarkDirtyHexesAndCancelRestores)
{
    // sc and sr are clicked to start the operation, then the pointer moves to ec and er.
    struct Case {
        const char* name;
        int tool;
        bool roadMode;
        int sc, sr, ec, er; // pending start, pointer hex
        HexSet preview;
    };
    // The road mode case keeps the point tool to show that road mode previews a line whatever tool
    // is chosen. The rectangle starts at its right side, so its preview also has to sort the
    // corners.
    const Case cases[] = {
        {"line",
         kEditorToolLine,
         false,
         20,
         20,
         24,
         22,
         {{20, 20}, {21, 21}, {22, 21}, {23, 22}, {24, 22}}},
        {"road mode",
         kEditorToolPoint,
         true,
         20,
         20,
         16,
         18,
         {{20, 20}, {19, 19}, {18, 19}, {17, 18}, {16, 18}}},
        {"rectangle",
         kEditorToolRectangle,
         false,
         12,
         9,
         10,
         10,
         {{10, 9}, {11, 9}, {12, 9}, {10, 10}, {11, 10}, {12, 10}}},
        {"copy rectangle",
         kEditorToolCopyPaste,
         false,
         5,
         5,
         6,
         6,
         {{5, 5}, {6, 5}, {5, 6}, {6, 6}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        // One hex that differs from the plain map, to show that neither previews nor cancelling
        // disturb the rest of the picture.
        At(30, 30).terrain = kForest; // away from every preview
        MapImages base;
        Render(&base);
        std::memcpy(pictures_.large.Bits(), base.large.Bits(), base.large.ImageBytes());
        const std::vector<uint8_t> before = Snapshot();

        // Nothing pending: no preview, nothing to cancel.
        gMapEditor.tool = k.tool;
        // Without a pending start the pointer may move freely: nothing is marked, and cancelling
        // reports 0.
        Move(k.ec, k.er);
        EXPECT_TRUE(DirtyHexes().empty());
        EXPECT_EQ(EditorCancel(), 0);

        LockEditorTools(k.roadMode ? 1 : 0);
        EXPECT_EQ(Click(k.sc, k.sr), 1);
        Move(k.ec, k.er);
        EXPECT_EQ(DirtyHexes(), k.preview);
        // The pointer's hex is remembered as the end, which cancelling must set back to -1.
        EXPECT_EQ(gMapEditor.endColumn, k.ec);
        EXPECT_EQ(gMapEditor.endRow, k.er);
        for (const Hex& h : k.preview)
            EXPECT_EQ(CentrePixel(h.first, h.second), kEditorPreviewIndex);
        EXPECT_EQ(CentrePixel(30, 30), base.large.Pixel(Centre(30, 30).x, Centre(30, 30).y));

        // Moving on replaces the preview: the old one is redrawn away.
        Move(k.sc, k.sr);
        // Back over the start hex the preview shrinks to that one hex. The others must show their
        // former pixels again, which needs the old marks redrawn before the new ones are set.
        EXPECT_EQ(DirtyHexes(), HexSet({{k.sc, k.sr}}));
        for (const Hex& h : k.preview) {
            if (h == Hex{k.sc, k.sr})
                continue;
            const HexPoint p = Centre(h.first, h.second);
            EXPECT_EQ(CentrePixel(h.first, h.second), base.large.Pixel(p.x, p.y));
        }
        Move(k.ec, k.er);

        // Cancelling drops the pending start and end, the copy state and road mode together,
        // although finishing a road leaves the mode on. Having nothing left to undo, the second
        // call returns 0.
        EXPECT_EQ(EditorCancel(), 1);
        EXPECT_TRUE(DirtyHexes().empty());
        EXPECT_TRUE(CanvasUnchanged(before));
        EXPECT_EQ(gMapEditor.startColumn, -1);
        EXPECT_EQ(gMapEditor.endColumn, -1);
        EXPECT_EQ(gMapEditor.copyState, kCopyIdle);
        EXPECT_EQ(IsMapEditorLocked(), 0);
        EXPECT_EQ(EditorCancel(), 0);
        // Nothing was painted.
        for (int i = 0; i < kHexCount; ++i)
            EXPECT_EQ(gMapImage->hexes[i].terrain, i == 30 * kMapSize + 30 ? kForest : kPlain);
    }
}

TEST_F(MapEditingTest, RedrawDirtyHexesRedrawsOnlyMarkedHexes)
{
    // A kind without a ground cell shows the picture's white again after its
    // preview.
    At(20, 30).terrain = 0;
    // The picture holds the hex of kind 0 before any preview, as the reference for both redraws
    // below.
    MapImages base;
    Render(&base);
    std::memcpy(pictures_.large.Bits(), base.large.Bits(), base.large.ImageBytes());
    gMapEditor.tool = kEditorToolRectangle;
    Click(20, 30);
    Move(20, 30);
    EXPECT_EQ(CentrePixel(20, 30), kEditorPreviewIndex);
    // Redraws while the rectangle is still pending, so this tests the redraw alone, without
    // cancelling. Drawing a kind with no ground cell puts nothing over the preview colour, so the
    // white has to be restored first.
    RedrawDirtyHexes();
    EXPECT_EQ(CentrePixel(20, 30), kWhiteIndex);
    EXPECT_EQ(std::memcmp(base.large.Bits(), pictures_.large.Bits(), base.large.ImageBytes()), 0);
    // Ends the pending rectangle so that the marks below are the only ones.
    EditorCancel();

    // Two hexes change in the table; only one carries a mark.
    At(10, 10).terrain = kForest;
    At(14, 11).terrain = kHill;
    // The mark is set by hand in place of a preview. The hill at (14, 11) gets none, so its old
    // picture must stay.
    gEditorDirtyMarks[10 * kMapSize + 10] = kDirtyPreview;
    RedrawDirtyHexes();
    EXPECT_TRUE(DirtyHexes().empty());

    MapImages changed;
    Render(&changed);
    const HexPoint marked = Centre(10, 10);
    const HexPoint unmarked = Centre(14, 11);
    EXPECT_EQ(pictures_.large.Pixel(marked.x, marked.y), changed.large.Pixel(marked.x, marked.y));
    // Makes sure that forest looks different from plain at this pixel. Otherwise the check before
    // it could pass without any redraw.
    EXPECT_NE(pictures_.large.Pixel(marked.x, marked.y), base.large.Pixel(marked.x, marked.y));
    EXPECT_EQ(pictures_.large.Pixel(unmarked.x, unmarked.y),
              base.large.Pixel(unmarked.x, unmarked.y));
    // Every pixel outside the unmarked hex is that of the full rendering.
    const HexPoint box = MapImageHexToPixel(kMapImageHex32, 14, 11);
    // The box left out is the 32 by 32 square around the unmarked hex. ASSERT stops at the first
    // wrong pixel instead of reporting thousands.
    for (int y = 0; y < pictures_.large.Height(); ++y)
        for (int x = 0; x < pictures_.large.Width(); ++x) {
            if (x >= box.x && x < box.x + 32 && y >= box.y && y < box.y + 32)
                continue;
            ASSERT_EQ(pictures_.large.Pixel(x, y), changed.large.Pixel(x, y)) << x << "," << y;
        }
    // No canvas, or no document: nothing is drawn and nothing breaks.
    SetMapEditorCanvas(MapImageRender());
    gEditorDirtyMarks[0] = kDirtyPreview;
    RedrawDirtyHexes();
    // The marks are cleared even when there is no canvas to draw into.
    EXPECT_TRUE(DirtyHexes().empty());
    // The positions used below are on the map and the kinds are valid, so what the calls refuse is
    // the absent document. Each returns its usual failure value: 0, or kNoBuilding from
    // AddBuildingAt.
    FreeMapDocumentImage();
    EXPECT_EQ(PaintHex(1, 1, kForest, 0, 0), 0);
    EXPECT_EQ(EditorClick(40, 40), 0);
    EXPECT_EQ(AddBuildingAt(1, 1, 1, kCity), kNoBuilding);
    EXPECT_EQ(RemoveBuildingAt(1, 1), 0);
}

} // namespace

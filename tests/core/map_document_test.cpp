// The map document: new-map defaults, reading maps, temporary maps and saved
// games into the image, refusals that leave the image and the editor layers
// alone, failed saves, cursors, accessors and map-label helpers.
#include <gtest/gtest.h>

#include "data_file_fixtures.h"
#include "truncated_files.h"

using namespace fixtures;

namespace {

// The document under test works on shared globals: the map image behind gMapImage and the editor
// layers in gMapEditorLayers. The fixture allocates them for each test, and the helpers copy them
// out as plain bytes so that a test can compare the state before and after a call. Most tests put
// a known pattern in place, run a read or save through doc, and check both the result and what was
// left alone.
class MapDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(AllocMapDocumentImage(), 1);
        // SetGameUi hands back the port that was in use. TearDown must restore it, because ui is a
        // member of the fixture and is gone once the test ends.
        previousUi_ = SetGameUi(&ui);
    }
    void TearDown() override
    {
        // Turns the write fault off even when a failed assertion left the test early, so later
        // tests can save.
        SetDataFileWriteFault(-1);
        SetGameUi(previousUi_);
        FreeMapDocumentImage();
        FreeGameData();
    }

    // A copy of the image, not a view, so it keeps its contents when a later call changes
    // gMapImage.
    Bytes ImageBytes() const
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(gMapImage);
        return Bytes(p, p + sizeof(MapFile));
    }
    // Joins the layers in index order, each with its own length from kMapEditorLayerBytes, so one
    // comparison covers them all.
    Bytes LayerBytes() const
    {
        Bytes out;
        for (int i = 0; i < kMapEditorLayerCount; ++i)
            out.insert(out.end(), gMapEditorLayers[i],
                       gMapEditorLayers[i] + kMapEditorLayerBytes[i]);
        return out;
    }
    // Each layer climbs by a different step and wraps at 256. With seed 3, layer 0 runs 3, 4, 5
    // and layer 1 runs 3, 5, 7, so swapped or shifted layers do not compare equal.
    void FillLayers(uint8_t seed)
    {
        for (int i = 0; i < kMapEditorLayerCount; ++i)
            for (size_t j = 0; j < kMapEditorLayerBytes[i]; ++j)
                gMapEditorLayers[i][j] = static_cast<uint8_t>(seed + j * (i + 1));
    }
    bool LayersAreClear() const
    {
        for (uint8_t b : LayerBytes())
            if (b != 0)
                return false;
        return true;
    }

    MapDocument doc;
    RecordingUi ui;
    ScratchFolder scratch;

private:
    GameUiPort* previousUi_ = nullptr;
};

TEST_F(MapDocumentTest, NewMapDefaults)
{
    FillLayers(3);
    // The image and layers are dirtied first, so a default that NewMap failed to write would show
    // as leftover bytes.
    std::memset(gMapImage, 0x77, sizeof(MapFile));
    ASSERT_EQ(doc.NewMap(4), 1);
    EXPECT_TRUE(LayersAreClear());
    const MapFile& m = *gMapImage;
    EXPECT_EQ(std::string(m.gameHeader.mapTitle), "\x90\x56\x8b\x4b\x83\x7d\x83\x62\x83\x76");
    // The unary plus turns a narrow field into an int, so that it is compared and printed as a
    // number and not as a character.
    EXPECT_EQ(+m.gameHeader.turnLimit, 100);
    EXPECT_EQ(+m.gameHeader.turn, 0);
    EXPECT_EQ(+m.gameHeader.currentNation, 0);
    EXPECT_EQ(+m.gameHeader.fogOfWar, 1);
    EXPECT_EQ(+m.gameHeader.mapSize, 48);
    EXPECT_EQ(+m.gameHeader.productionTypesInUse, 1);
    EXPECT_EQ(+m.gameHeader.difficulty, 0);
    for (const Building& b : m.buildings) {
        ASSERT_EQ(+b.kind, 255);
        ASSERT_EQ(std::string(b.name), "\x82\xc8\x82\xb5");
        ASSERT_EQ(+b.x, 255);
        ASSERT_EQ(+b.y, 255);
        ASSERT_EQ(+b.owner, 0);
        ASSERT_EQ(+b.parties[0], 255);
    }
    const char* names[] = {"\x82\x61\x82\x6b\x82\x74\x82\x64", "\x82\x71\x82\x64\x82\x63",
                           "\x82\x66\x82\x71\x82\x64\x82\x64\x82\x6d",
                           "\x82\x78\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x76"};
    for (int n = 0; n < kNationCount; ++n) {
        const Nation& nation = m.nations[n];
        EXPECT_EQ(std::string(nation.name), names[n]);
        EXPECT_EQ(+nation.capitalX, 255);
        // Each nation starts with just its own bit set: 1, 2, 4 and 8.
        EXPECT_EQ(+nation.allianceMask, 1 << n);
        EXPECT_EQ(+nation.partySlots, 40);
        EXPECT_EQ(+nation.funds, 10000u);
        EXPECT_EQ(+nation.marketRate, 100);
        EXPECT_EQ(+nation.productionLists[2][19], 255);
    }
    for (const MapHex& hex : m.hexes) {
        // The 4 is the argument given to NewMap above, which becomes the terrain of every hex. The
        // 16 tried at the end is refused.
        ASSERT_EQ(+hex.terrain, 4);
        ASSERT_EQ(+hex.building, 255);
        ASSERT_EQ(+hex.party, 255);
        ASSERT_EQ(+hex.roads, 0);
    }
    EXPECT_EQ(doc.FindFreeMapLabel(), 0);
    EXPECT_EQ(doc.NewMap(16), 0);
}

TEST_F(MapDocumentTest, MapWrittenAndReadBack)
{
    BuildReferenceMap();
    std::string path = scratch.Path("map.qem");
    ASSERT_EQ(doc.WriteMapImage(path.c_str()), 1);
    Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 41870u);
    // The file is the image byte for byte, with nothing added before or after it.
    EXPECT_TRUE(file == ImageBytes());
    EXPECT_EQ(std::memcmp(file.data(), "ZRMAP20\0\0\0", 10), 0);
    EXPECT_EQ(file[14], 100);
    Bytes image = ImageBytes();
    // Overwrites the image, so the match after loading can only come from the file.
    doc.NewMap(2);
    ASSERT_EQ(doc.LoadMapForPlay(path.c_str()), 1);
    EXPECT_TRUE(ImageBytes() == image);
    // Held in a vector to keep an image of more than 40 KB off the stack.
    std::vector<MapFile> other(1);
    // For a plain map the three modes must agree. There are no layers to read and nothing to
    // convert.
    for (int mode : {kReadMapConvert, kReadMapWithLayers, kReadMapRaw}) {
        ASSERT_EQ(doc.ReadMapImage(other.data(), path.c_str(), mode), 1) << mode;
        EXPECT_EQ(std::memcmp(other.data(), gMapImage, sizeof(MapFile)), 0) << mode;
    }
}

TEST_F(MapDocumentTest, SavedGameReadsAsMapImage)
{
    BuildReferenceMap();
    std::string mapPath = scratch.Path("map.qem");
    ASSERT_EQ(doc.WriteMapImage(mapPath.c_str()), 1);
    // The map has to be in the live tables before a game can be made from it and saved.
    // WriteMapImage alone only writes the document's image.
    ASSERT_EQ(LoadMapFile(mapPath.c_str(), nullptr), 1);
    MakeReferenceGame();
    std::string gamePath = scratch.Path("game.qeg");
    ASSERT_EQ(WriteGameSaveFiles(gamePath.c_str()), 1);
    Bytes game = ReadBytes(gamePath);
    const GameFile* g = reinterpret_cast<const GameFile*>(game.data());

    for (int mode : {kReadMapConvert, kReadMapWithLayers, kReadMapRaw}) {
        std::vector<MapFile> out(1);
        // The filler tells the parts that the read writes from the parts it leaves alone, which
        // are checked for 0x66 at the end of the loop.
        std::memset(out.data(), 0x66, sizeof(MapFile));
        ASSERT_EQ(doc.ReadMapImage(out.data(), gamePath.c_str(), mode), 1) << mode;
        const MapFile& m = out[0];
        // The game's 512-byte description becomes the first comment page.
        EXPECT_EQ(std::memcmp(m.comments[0], g->description, 512), 0);
        EXPECT_EQ(std::string(m.comments[0]), "Date : 2026/12/16 \nTurn : 7 \nNation : Red");
        // The header is taken over as it stands, so the image read from a game carries the game's
        // magic and not a map's.
        EXPECT_EQ(std::memcmp(&m.header, &g->header, sizeof m.header), 0);
        EXPECT_EQ(std::memcmp(&m.gameHeader, &g->gameHeader, sizeof m.gameHeader), 0);
        EXPECT_EQ(std::memcmp(m.buildings, g->buildings, sizeof m.buildings), 0);
        EXPECT_EQ(std::memcmp(m.nations, g->nations, sizeof m.nations), 0);
        EXPECT_EQ(std::memcmp(m.hexes, g->hexes, sizeof m.hexes), 0);
        EXPECT_EQ(std::memcmp(m.hexBytes, g->hexBytes, sizeof m.hexBytes), 0);
        // A game has no further comment pages and its map labels are not
        // converted: those parts of the image stay as they were.
        for (int page = 1; page < 5; ++page)
            for (size_t i = 0; i < sizeof m.comments[page]; ++i)
                ASSERT_EQ(static_cast<uint8_t>(m.comments[page][i]), 0x66) << page << " " << i;
        const uint8_t* labels = reinterpret_cast<const uint8_t*>(m.mapLabels);
        for (size_t i = 0; i < sizeof m.mapLabels; ++i)
            ASSERT_EQ(labels[i], 0x66) << i;
    }
}

TEST_F(MapDocumentTest, TempMapRoundTripWithLayers)
{
    BuildReferenceMap();
    FillLayers(9);
    Bytes layers = LayerBytes();
    std::string path = scratch.Path("work.tmp");
    ASSERT_EQ(doc.SaveTempMap(path.c_str()), 1);
    Bytes file = ReadBytes(path);
    // The image takes 41870 bytes, which leaves 57600 for the layers after it.
    ASSERT_EQ(file.size(), 99470u);
    EXPECT_EQ(std::memcmp(file.data(), "ZRTMPMP\0\0\0", 10), 0);
    EXPECT_EQ(file[14], 100);
    // Captured after the save, so that the header is compared as the save left it.
    Bytes image = ImageBytes();
    // NewMap resets the image and clears the layers, so both have to come back from the file.
    doc.NewMap(1);
    ASSERT_EQ(doc.LoadTempMap(path.c_str()), 1);
    EXPECT_TRUE(ImageBytes() == image);
    EXPECT_TRUE(LayerBytes() == layers);
    // A temporary map read in mode 0 gives the image without the layers.
    std::vector<MapFile> out(1);
    // A pattern other than the file's, so that layers read by mistake would be noticed.
    FillLayers(1);
    Bytes otherLayers = LayerBytes();
    ASSERT_EQ(doc.ReadMapImage(out.data(), path.c_str(), kReadMapConvert), 1);
    EXPECT_TRUE(LayerBytes() == otherLayers);
}

TEST_F(MapDocumentTest, TempMapWithCodeOrVersionIsRefusedAndClearsLayers)
{
    BuildReferenceMap();
    std::string path = scratch.Path("work.tmp");
    ASSERT_EQ(doc.SaveTempMap(path.c_str()), 1);
    Bytes good = ReadBytes(path);
    // Bytes 8 and 9 are the code and version, which follow the eight bytes of magic and are both 0
    // in a good file.
    for (size_t offset : {size_t(8), size_t(9)}) {
        Bytes bad = good;
        bad[offset] = 1;
        WriteBytes(path, bad);
        // Filled again for each pass, since the refusal is expected to clear the layers while the
        // image stays as it was.
        FillLayers(5);
        Bytes image = ImageBytes();
        EXPECT_EQ(doc.LoadTempMap(path.c_str()), 0) << offset;
        EXPECT_TRUE(LayersAreClear()) << offset;
        EXPECT_TRUE(ImageBytes() == image) << offset;
    }
    // A plain map is no temporary map.
    std::string mapPath = scratch.Path("map.qem");
    ASSERT_EQ(doc.WriteMapImage(mapPath.c_str()), 1);
    EXPECT_EQ(doc.LoadTempMap(mapPath.c_str()), 0);
    EXPECT_EQ(doc.LoadMapForPlay(path.c_str()), 0) << "a temporary map is no map for play";
}

TEST_F(MapDocumentTest, HostileFilesLeaveImageAndLayersAlone)
{
    BuildReferenceMap();
    std::string tmpPath = scratch.Path("ref.tmp");
    std::string mapPath = scratch.Path("ref.qem");
    FillLayers(7);
    ASSERT_EQ(doc.SaveTempMap(tmpPath.c_str()), 1);
    ASSERT_EQ(doc.WriteMapImage(mapPath.c_str()), 1);
    Bytes tmp = ReadBytes(tmpPath);
    Bytes map = ReadBytes(mapPath);
    // The image and layers now differ from what both files hold, so even a partly applied read
    // would change the bytes compared below.
    doc.NewMap(3);
    FillLayers(2);
    Bytes image = ImageBytes();
    Bytes layers = LayerBytes();
    std::vector<MapFile> out(1);
    std::memset(out.data(), 0x42, sizeof(MapFile));
    Bytes outBefore(reinterpret_cast<uint8_t*>(out.data()),
                    reinterpret_cast<uint8_t*>(out.data()) + sizeof(MapFile));
    std::string path = scratch.Path("hostile");
    // The lengths of the map near its edges and section boundaries and a
    // stride between them (the map_file fuzz target covers the rest); a
    // stride through the temporary map.
    MapFile* target = out.data();
    // Each helper writes shortened copies of the file to path and returns how many of them loaded.
    // The counts are added up, so one accepted prefix is enough to fail the check for 0.
    int accepted = truncated::CountLoadsOfPrefixes(
        path, map,
        truncated::SampledLengths(map.size(), kMapFileSections, {offsetof(MapFile, mapLabels)}),
        [&](const char* p) { return doc.ReadMapImage(target, p, kReadMapWithLayers); });
    accepted += CountLoadsOfEveryPrefix(path, map, 97,
                                        [&](const char* p) { return doc.LoadMapForPlay(p); });
    accepted += CountLoadsOfEveryPrefix(path, tmp, 61, [&](const char* p) {
        return doc.ReadMapImage(target, p, kReadMapWithLayers);
    });
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(std::memcmp(out.data(), outBefore.data(), outBefore.size()) == 0);
    EXPECT_TRUE(ImageBytes() == image);
    EXPECT_TRUE(LayerBytes() == layers);

    // Unknown magic, an index out of range.
    Bytes bad = map;
    bad[0] = 'Q';
    WriteBytes(path, bad);
    EXPECT_EQ(doc.ReadMapImage(out.data(), path.c_str(), kReadMapRaw), 0);
    bad = map;
    // Building slots run from 0 to 199 and 255 stands for none, so 222 is neither.
    reinterpret_cast<MapFile*>(bad.data())->hexes[77].building = 222;
    WriteBytes(path, bad);
    EXPECT_EQ(doc.ReadMapImage(out.data(), path.c_str(), kReadMapConvert), 0);
    bad = tmp;
    reinterpret_cast<MapFile*>(bad.data())->buildings[0].parties[0] = 170;
    WriteBytes(path, bad);
    EXPECT_EQ(doc.LoadTempMap(path.c_str()), 0);
    EXPECT_EQ(doc.ReadMapImage(out.data(), path.c_str(), 3), 0) << "no such mode";
    EXPECT_TRUE(ImageBytes() == image);
}

TEST_F(MapDocumentTest, FailedTempMapSaveKeepsThePreviousFile)
{
    BuildReferenceMap();
    std::string path = scratch.Path("work.tmp");
    ASSERT_EQ(doc.SaveTempMap(path.c_str()), 1);
    Bytes previous = ReadBytes(path);
    // The image now differs from the saved file, so a save that got through in spite of the fault
    // would show up in the comparison.
    doc.SetMapTitle("Changed");
    // The faults strike at the first byte, one byte short of the whole image, right after the
    // image, among the layers, and one byte short of the full 99470.
    for (long fault : {0L, 41869L, 41870L, 60000L, 99469L}) {
        SetDataFileWriteFault(fault);
        EXPECT_EQ(doc.SaveTempMap(path.c_str()), 0) << fault;
        EXPECT_TRUE(ReadBytes(path) == previous) << fault;
        // The fault is set anew for the second save, so that it does not depend on what the first
        // one left of it.
        SetDataFileWriteFault(fault);
        // A plain map is 41870 bytes long, so a fault at 41870 or later is never reached and the
        // save succeeds.
        EXPECT_EQ(doc.WriteMapImage(path.c_str()), fault >= 41870 ? 1 : 0) << fault;
        SetDataFileWriteFault(-1);
        if (fault >= 41870) {
            // The plain map went through; put the temporary map back.
            ASSERT_EQ(ReadBytes(path).size(), 41870u);
            WriteBytes(path, previous);
            continue;
        }
        EXPECT_TRUE(ReadBytes(path) == previous) << fault;
        // The target's name with ~new added must not stay behind next to it after a failed save.
        EXPECT_FALSE(Exists(path + "~new")) << fault;
    }
    // A new file that fails is not left behind.
    std::string fresh = scratch.Path("fresh.tmp");
    SetDataFileWriteFault(10);
    EXPECT_EQ(doc.SaveTempMap(fresh.c_str()), 0);
    SetDataFileWriteFault(-1);
    EXPECT_FALSE(Exists(fresh));
    EXPECT_FALSE(Exists(fresh + "~new"));
}

TEST_F(MapDocumentTest, CursorsCheckTheirArguments)
{
    // Without an image there is nothing to point into, so each setter must return 0.
    FreeMapDocumentImage();
    EXPECT_EQ(doc.SetBuildingCursor(0), 0);
    EXPECT_EQ(doc.SetNationCursor(1), 0);
    EXPECT_EQ(doc.SetHexCursor(0), 0);
    ASSERT_EQ(AllocMapDocumentImage(), 1);
    doc.NewMap(1);
    EXPECT_EQ(doc.SetBuildingCursor(199), 1);
    EXPECT_EQ(gBuildingCursor, &gMapImage->buildings[199]);
    EXPECT_EQ(doc.SetBuildingCursor(200), 0);
    EXPECT_EQ(doc.SetBuildingCursor(-1), 0);
    // A refused index leaves the cursor on the last building that was accepted.
    EXPECT_EQ(gBuildingCursor, &gMapImage->buildings[199]);
    // Nations count from 1, so 4 gives nations[3]. Both 0 and 1 are accepted, and 0 gives the
    // first nation.
    EXPECT_EQ(doc.SetNationCursor(0), 1);
    EXPECT_EQ(gNationCursor, &gMapImage->nations[0]);
    EXPECT_EQ(doc.SetNationCursor(4), 1);
    EXPECT_EQ(gNationCursor, &gMapImage->nations[3]);
    EXPECT_EQ(doc.SetNationCursor(5), 0);
    // A position packs x into the low byte and y into the high byte. Here x is 5 and y is 47,
    // which is hex 47 * 48 + 5 = 2261.
    ASSERT_EQ(doc.SetHexCursor(5 | (47 << 8)), 1);
    EXPECT_EQ(gHexCursor, &gMapImage->hexes[47 * 48 + 5]);
    EXPECT_EQ(doc.SetHexCursor(5 | (48 << 8)), 0);
    // x = 48 is off the map although 48 would be a valid index into the hexes, so the coordinates
    // have to be checked before they are combined.
    EXPECT_EQ(doc.SetHexCursor(48), 0);
    EXPECT_EQ(gHexCursor, &gMapImage->hexes[47 * 48 + 5]) << "previous cursor kept";
}

TEST_F(MapDocumentTest, AccessorsReachTheRightBytes)
{
    doc.NewMap(1);
    ASSERT_EQ(doc.SetBuildingCursor(3), 1);
    doc.SetBuildingPosition(static_cast<uint16_t>(7 | (9 << 8)));
    EXPECT_EQ(+gMapImage->buildings[3].x, 7);
    EXPECT_EQ(+gMapImage->buildings[3].y, 9);
    doc.SetBuildingIncome(500);
    EXPECT_EQ(+gMapImage->buildings[3].income, 500);
    doc.SetBuildingParty(15, 12);
    EXPECT_EQ(doc.GetBuildingParty(15), 12);
    // Slot 15 is the last one, and reading past it gives 255, the value for no party.
    EXPECT_EQ(doc.GetBuildingParty(16), 255);
    char name[33];
    // 40 characters go in and 32 are kept, so the buffer needs 33 bytes to hold the closing NUL.
    doc.SetBuildingName("0123456789012345678901234567890123456789");
    doc.GetBuildingName(name);
    EXPECT_EQ(std::string(name), "01234567890123456789012345678901") << "cut to 32, NUL added";

    // Nation 2 is nations[1], the entry looked at below.
    ASSERT_EQ(doc.SetNationCursor(2), 1);
    doc.SetNationFunds(9999999);
    EXPECT_EQ(+gMapImage->nations[1].funds, 9999999u);
    doc.SetNationProductionEntry(1, 19, 66);
    EXPECT_EQ(+gMapImage->nations[1].productionLists[1][19], 66);
    // The lists are numbered from 0 to 2. Asking for list 3 gives 255 and does not read beyond
    // them.
    EXPECT_EQ(doc.GetNationProductionEntry(3, 0), 255);
    doc.SetNationCapital(static_cast<uint16_t>(1 | (2 << 8)));
    EXPECT_EQ(doc.GetNationCapital(), 0x0201);

    ASSERT_EQ(doc.SetHexCursor(3 | (4 << 8)), 1);
    doc.SetHexTerrain(12);
    doc.SetHexRoads(0x3F);
    EXPECT_EQ(+gMapImage->hexes[4 * 48 + 3].terrain, 12);
    EXPECT_EQ(+gMapImage->hexes[4 * 48 + 3].roads, 0x3F);

    doc.SetFileKind(kDataFileTempMap);
    EXPECT_TRUE(doc.IsFileKind(kDataFileTempMap));
    EXPECT_FALSE(doc.IsFileKind(kDataFileMap));
    // A page holds 512 characters, and the extra byte is for the NUL.
    char page[513];
    doc.SetCommentPage(4, "last");
    doc.GetCommentPage(4, page);
    EXPECT_EQ(std::string(page), "last");
    // There is no page 5. The buffer still holds "last" from the call before, so the empty string
    // shows that it was cleared.
    doc.GetCommentPage(5, page);
    EXPECT_EQ(page[0], 0);
}

TEST_F(MapDocumentTest, RecountAndMapLabels)
{
    BuildReferenceMap();
    // A wrong count is planted, so the 1 expected below shows that the recount starts over and
    // does not add to what is there.
    gMapImage->gameHeader.buildingCounts[4] = 9;
    doc.RecountMapBuildings();
    EXPECT_EQ(+gMapImage->gameHeader.buildingCounts[0], 2);
    EXPECT_EQ(+gMapImage->gameHeader.buildingCounts[1], 1);
    EXPECT_EQ(+gMapImage->gameHeader.buildingCounts[4], 1);

    // The reference map uses label 0, at x 7 and y 8, so label 1 is the first free one.
    EXPECT_EQ(doc.FindFreeMapLabel(), 1);
    EXPECT_EQ(doc.FindMapLabelAt(7 | (8 << 8)), 0);
    EXPECT_EQ(doc.FindMapLabelAt(1 | (1 << 8)), 1) << "first free one";
    // Spreads the labels over the first rows, each on its own hex: label 100 goes to x 4, y 2. No
    // slot is then free, and (47, 47) still has no label.
    for (int n = 0; n < kMapLabelCount; ++n)
        doc.SetMapLabelPosition(n, static_cast<uint16_t>(n % 48 | ((n / 48) << 8)));
    EXPECT_EQ(doc.FindFreeMapLabel(), -1);
    // With no label on that hex and no free slot to offer, the result is -1.
    EXPECT_EQ(doc.FindMapLabelAt(47 | (47 << 8)), -1);
    doc.ClearMapLabel(100);
    EXPECT_EQ(doc.FindFreeMapLabel(), 100);
    EXPECT_EQ(doc.GetMapLabelLink(100), 255);
    // 0xFFFF is x 255 and y 255, the position of a label that is not on the map.
    EXPECT_EQ(doc.GetMapLabelPosition(100), 0xFFFF);
    doc.ClearMapLabel(245); // ignored
}

} // namespace

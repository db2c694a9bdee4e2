// The map view's composition records and buffer work: the per-hex display
// records rebuilt from the tables (fog, the selection mark through fog, a
// party without weapon, housing, range and target bits), the background copy
// from the view origin, the fog mesh on hidden hexes of the draw area, and
// the map cursor record, and the count digits over the movement range.
#include "scenario_fixture.h"

#include <string>
#include <vector>

#include "display/bmp_codec.h"
#include "display/view_compose.h"
#include "display/view_cursor.h"
#include "display/view_geometry.h"

namespace {

class ViewComposeTest : public scenario::ScenarioTest {
protected:
    static DisplayHexFields At(int x, int y)
    {
        BuildDisplayHexes(0, 0, kMapSize, kMapSize);
        return ReadDisplayHex(*GetDisplayHex(x, y));
    }
    void TearDown() override
    {
        SetComputerActingFlag(false);
        ScenarioTest::TearDown();
    }
};

TEST_F(ViewComposeTest, RecordsRoundTripTheirFields)
{
    DisplayHex record;
    WriteDisplayHex(&record, DisplayHexFields{66, 3, 9, 0x2Du});
    const DisplayHexFields f = ReadDisplayHex(record);
    EXPECT_EQ(f.weapon, 66u);
    EXPECT_EQ(f.nation, 3u);
    EXPECT_EQ(f.machines, 9u);
    EXPECT_EQ(f.flags, 0x2Du);
    EXPECT_EQ(record.bytes[4], 0x2D); // the flag byte the rules' target marks use
    EXPECT_EQ(GetDisplayHex(48, 0), nullptr);
    EXPECT_EQ(GetDisplayHex(0, -1), nullptr);
}

TEST_F(ViewComposeTest, VisiblePartiesFillTheirRecords)
{
    Party& p = AddParty(0, 5, 5, scenario::kTank, 7);
    p.flags |= kPartyActed | kPartyCarriesCargo;
    const DisplayHexFields f = At(5, 5);
    EXPECT_EQ(f.weapon, scenario::kTank);
    EXPECT_EQ(f.nation, 1u);
    EXPECT_EQ(f.machines, 7u);
    EXPECT_EQ(f.flags, kShowVisible | kShowActed | kShowCargo);
    const DisplayHexFields empty = At(6, 5);
    EXPECT_EQ(empty.weapon, 255u);
    EXPECT_EQ(empty.nation, 0u);
    EXPECT_EQ(empty.flags, kShowVisible);
}

TEST_F(ViewComposeTest, HiddenHexesHideTheirPartiesUnlessSelected)
{
    AddParty(40, 8, 8, scenario::kTank);
    GetMapHex(8, 8)->visibility = 0x02; // seen by Red only
    EXPECT_EQ(At(8, 8).weapon, 255u);
    EXPECT_EQ(At(8, 8).flags & kShowVisible, 0u);
    // The selection mark shows it through the fog, except while a computer
    // player acts.
    P(40).flags |= kPartySelectionMark;
    EXPECT_EQ(At(8, 8).weapon, scenario::kTank);
    EXPECT_NE(At(8, 8).flags & kShowVisible, 0u);
    SetComputerActingFlag(true);
    EXPECT_EQ(At(8, 8).weapon, 255u);
    SetComputerActingFlag(false);
    // A viewing nation outside 1-4 sees everything.
    P(40).flags = 0;
    GetGameHeader()->viewingNation = 5;
    EXPECT_EQ(At(8, 8).weapon, scenario::kTank);
}

TEST_F(ViewComposeTest, PartyWithoutWeaponIsNotShown)
{
    Party& p = AddParty(1, 9, 9, scenario::kTank);
    p.weapon = kNoWeapon;
    const DisplayHexFields f = At(9, 9);
    EXPECT_EQ(f.weapon, 255u);
    EXPECT_EQ(f.machines, 0u);
    EXPECT_EQ(f.flags, kShowVisible);
}

TEST_F(ViewComposeTest, HousingRangeAndTargetBits)
{
    AddBuilding(2, kBuildingCity, 1, 10, 10);
    EXPECT_EQ(At(10, 10).flags & kShowHoused, 0u);
    StoreParty(3, 2, scenario::kTank);
    EXPECT_NE(At(10, 10).flags & kShowHoused, 0u);

    GetReachGrid()[11 * kMapSize + 11].mark = 1;
    EXPECT_NE(At(11, 11).flags & kShowInRange, 0u);
    SetComputerActingFlag(true);
    EXPECT_EQ(At(11, 11).flags & kShowInRange, 0u);
    SetComputerActingFlag(false);

    // The target mark survives the rebuild; other stale bits do not.
    DisplayHex* record = GetDisplayHex(12, 12);
    WriteDisplayHex(record, DisplayHexFields{3, 2, 1, kShowTarget | kShowActed | kShowCargo});
    const DisplayHexFields f = At(12, 12);
    EXPECT_EQ(f.flags, kShowTarget | kShowVisible);
    EXPECT_EQ(f.weapon, 255u);
}

TEST_F(ViewComposeTest, BackgroundIsCopiedFromTheOriginAndTheRestIsBlack)
{
    Image8 background(100, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            *background.PixelAddress(x, y) = static_cast<uint8_t>(1 + (x + 3 * y) % 200);
    std::vector<uint8_t> bits(static_cast<size_t>(RowBytes8(90)) * 40, 0xEE);
    MapGraphics g;
    g.background = &background;
    g.buffer = PixelView{bits.data(), 90, 40};
    g.view = HexViewOrigin{16, 1, 2}; // source (16, 24)
    ASSERT_TRUE(CopyViewBackground(g));
    EXPECT_EQ(*g.buffer.PixelAddress(0, 0), background.Pixel(16, 24));
    EXPECT_EQ(*g.buffer.PixelAddress(50, 20), background.Pixel(66, 44));
    EXPECT_EQ(*g.buffer.PixelAddress(83, 35), background.Pixel(99, 59));
    EXPECT_EQ(*g.buffer.PixelAddress(84, 10), 0); // past the map's right edge
    EXPECT_EQ(*g.buffer.PixelAddress(10, 36), 0); // past its bottom
    g.background = nullptr;
    EXPECT_FALSE(CopyViewBackground(g));
}

TEST_F(ViewComposeTest, FogMeshCoversHiddenHexesOfTheDrawArea)
{
    // A marker sheet whose 16-pixel mesh cell is solid index 7.
    Image8 markers(136, 76);
    const SheetCell mesh = GetMarkCell(kMarkMesh, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            *markers.PixelAddress(mesh.left + x, mesh.top + y) = 7;
    SetUpMapGeometry(48, 16);
    SnapViewSize(16 * 10, 12 * 10); // 10 x 10 hexes
    StoreViewOrigin(4, 2);
    std::vector<uint8_t> bits(static_cast<size_t>(RowBytes8(168)) * 124, 0);
    MapGraphics g;
    g.markers = &markers;
    g.buffer = PixelView{bits.data(), 168, 124};
    g.view = GetViewHexOrigin();
    GetMapHex(6, 4)->visibility = 0; // view hex (2, 2)
    GetMapHex(3, 2)->visibility = 0; // one left of the view: drawn, clipped
    DrawUnits(g, false);
    EXPECT_EQ(*g.buffer.PixelAddress(2 * 16 + 8, 2 * 12 + 8), 7);
    EXPECT_EQ(*g.buffer.PixelAddress(3 * 16 + 8, 2 * 12 + 8), 0);
    EXPECT_EQ(*g.buffer.PixelAddress(4, 4), 0);
}

// The committed marker sheet and unit sprites.
struct CommittedArt {
    Image8 markers;
    UnitSpriteBlock sprites;
    bool loaded = false;

    CommittedArt()
    {
        const std::string art = std::string(KORVAN_SOURCE_DIR) + "/resources/art/";
        std::vector<uint8_t> marks, large, small;
        loaded =
            LoadFileBytes((art + "resources/8011_marks.bmp").c_str(), &marks) &&
            LoadFileBytes((art + "program/unitl.bmp").c_str(), &large) &&
            LoadFileBytes((art + "program/units.bmp").c_str(), &small) &&
            ReadBmpImage8(marks.data(), marks.size(), &markers) == kDibOk &&
            LoadUnitSprites(large.data(), large.size(), small.data(), small.size(), &sprites) == 1;
    }
};

// A party's machine count, 10 the widest, shows whole whether or not the
// movement range is shown: the range outline of its own hex is drawn after
// the digit, and so are the parties and outlines of the hexes beside and
// below it. At 16-pixel hexes no count is drawn, with the range or without.
TEST_F(ViewComposeTest, CountDigitsStayWholeOverTheMovementRange)
{
    const CommittedArt art;
    ASSERT_TRUE(art.loaded);
    AddParty(0, 3, 2, scenario::kTank, 10);
    AddParty(1, 4, 2, scenario::kTank, 10); // east
    AddParty(40, 3, 3, scenario::kTank, 9); // south-east (odd rows lie half a hex right)
    AddParty(41, 2, 3, scenario::kTank, 8); // south-west
    for (int s : {32, 16})
        for (bool range : {false, true})
            for (int count : {10, 1, 7}) {
                SCOPED_TRACE("hex size " + std::to_string(s) + (range ? ", range" : "") +
                             ", count " + std::to_string(count));
                for (int y = 0; y < kMapSize; ++y)
                    for (int x = 0; x < kMapSize; ++x)
                        GetReachGrid()[y * kMapSize + x].mark =
                            range && x >= 1 && x <= 5 && y >= 1 && y <= 4 ? 1 : 0;
                SetUpMapGeometry(48, s);
                SnapViewSize(s * 8, (s - s / 4) * 8);
                StoreViewOrigin(0, 0);
                const int width = s * 10, height = s * 8;
                auto compose = [&](int machines) {
                    P(0).machines = static_cast<uint8_t>(machines);
                    std::vector<uint8_t> bits(static_cast<size_t>(RowBytes8(width)) * height, 0);
                    MapGraphics g;
                    g.markers = &art.markers;
                    g.sprites = &art.sprites;
                    g.weapons = GetWeaponTable();
                    g.weaponCount = kWeaponSlots;
                    g.buffer = PixelView{bits.data(), width, -height};
                    g.view = GetViewHexOrigin();
                    DrawUnits(g, false);
                    return bits;
                };
                const std::vector<uint8_t> bits = compose(count);
                const PixelView picture{const_cast<uint8_t*>(bits.data()), width, -height};
                if (s == 16) {
                    EXPECT_EQ(bits, compose(count == 1 ? 2 : 1));
                    continue;
                }
                const HexPoint hex = ViewHexToPixel(32, 3, 2);
                int drawn = 0;
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 12; ++x) {
                        const uint8_t digit = art.markers.Pixel(12 * (count - 1) + x, y);
                        if (digit == 0)
                            continue;
                        ++drawn;
                        ASSERT_EQ(*picture.PixelAddress(hex.x + 20 + x, hex.y + 16 + y), digit)
                            << "digit pixel " << x << "," << y;
                    }
                EXPECT_GE(drawn, 20);
            }
}

TEST_F(ViewComposeTest, CursorTakesTheHexsRecords)
{
    AddBuilding(2, kBuildingCity, 1, 10, 10);
    AddParty(3, 10, 10, scenario::kTank);
    ClearMapCursor();
    EXPECT_FALSE(IsMapCursorSet());
    EXPECT_EQ(+gMapCursor.party, 255);
    ASSERT_TRUE(FillMapCursor(10, 10));
    EXPECT_TRUE(IsMapCursorSet());
    EXPECT_EQ(GetCursorHexXY(), 10u | 10u << 8);
    EXPECT_EQ(GetCursorTerrain(), static_cast<unsigned>(kBuildingCity));
    EXPECT_EQ(GetCursorBuildingFlag(), 1u);
    EXPECT_EQ(GetCursorBuildingIndex(), 2u);
    EXPECT_EQ(GetCursorPartyIndex(), 3u);
    EXPECT_EQ(GetCursorParty(), &P(3));
    EXPECT_EQ(gMapCursor.buildingRecord, &GetBuildingTable()[2]);
    EXPECT_EQ(GetCursorHexInfoPointer(), GetMapHex(10, 10));

    EXPECT_FALSE(FillMapCursor(48, 3));
    EXPECT_EQ(gMapCursor.x, 10);
    ASSERT_TRUE(FillMapCursor(11, 10));
    EXPECT_EQ(GetCursorPartyIndex(), 255u);
    EXPECT_EQ(GetCursorParty(), nullptr);
    EXPECT_EQ(gMapCursor.buildingRecord, nullptr);
    SetMapCursorParty(3);
    EXPECT_EQ(GetCursorParty(), &P(3));
    MapCursor copy;
    CopyMapCursor(&copy);
    EXPECT_EQ(copy.party, 3);
    ClearMapCursor();
    EXPECT_EQ(gMapCursor.x, 0);
    EXPECT_EQ(gMapCursor.hexRecord, nullptr);
}

} // namespace

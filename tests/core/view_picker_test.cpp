// The party picker's levels and command ids, built from the map cursor on
// scripted hexes: a lone party, carriers with cargo of each side, buildings
// with housed parties (own, allied, hostile), the ids of the levels and the
// choice read back from an id.
#include "scenario_fixture.h"

#include <cstring>
#include <string>

#include "display/view_cursor.h"
#include "display/view_picker.h"

namespace {

using scenario::kCarrier;
using scenario::kInfantry;
using scenario::kTank;
using scenario::kTransportShip;

class ViewPickerTest : public scenario::ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        ClearMapCursor();
        DestroyPickerLevels();
    }
    int PickAt(int x, int y)
    {
        FillMapCursor(x, y);
        return BuildPickerLevels();
    }
    static const PickerLevel& Level(int i) { return gPickerLevels.levels[i]; }
    static const PickerItemRecord& Record(const PickerItem& item)
    {
        return gPickerLevels.records[item.record];
    }
};

TEST_F(ViewPickerTest, LonePartyWithoutCargoNeedsNoMenu)
{
    AddParty(0, 5, 5, kTank);
    EXPECT_EQ(PickAt(5, 5), 0);
    EXPECT_FALSE(gPickerLevels.exist);
    EXPECT_EQ(+gMapCursor.party, 0);
}

TEST_F(ViewPickerTest, ForeignCarrierWithCargoOnAPlainHexNeedsNoMenu)
{
    AddParty(40, 6, 6, kCarrier);
    AddCargo(41, 40, kInfantry);
    EXPECT_EQ(PickAt(6, 6), 0);
    EXPECT_FALSE(gPickerLevels.exist);
}

TEST_F(ViewPickerTest, OwnCarrierListsItselfThenItsCargo)
{
    AddParty(1, 7, 7, kCarrier);
    AddCargo(2, 1, kInfantry);
    AddCargo(3, 1, kTank);
    ASSERT_EQ(PickAt(7, 7), 1);
    ASSERT_EQ(Level(0).itemCount, 1);
    EXPECT_EQ(Level(0).items[0].kind, kPickerPopupItem);
    EXPECT_EQ(Level(0).items[0].submenu, 1);
    EXPECT_EQ(Record(Level(0).items[0]).party, 1u);
    EXPECT_EQ(Level(0).count, 1u);
    // The carrier first with its level-0 id, then each cargo party.
    ASSERT_EQ(Level(1).itemCount, 3);
    EXPECT_EQ(Level(1).count, 3u);
    EXPECT_EQ(Level(1).items[0].id, 2100);
    EXPECT_EQ(Record(Level(1).items[0]).party, 1u);
    EXPECT_EQ(Level(1).items[1].id, 2101);
    EXPECT_EQ(Record(Level(1).items[1]).party, 2u);
    EXPECT_EQ(Level(1).items[2].id, 2102);
    EXPECT_EQ(Record(Level(1).items[2]).party, 3u);
    // The item that opens the submenu shows the carrier, not its last cargo.
    EXPECT_EQ(std::string(Record(Level(0).items[0]).text),
              std::string(Record(Level(1).items[0]).text));

    EXPECT_EQ(PickPickerEntry(2100), 1u);
    EXPECT_EQ(PickPickerEntry(2101), 2u);
    EXPECT_EQ(PickPickerEntry(2102), 3u);
}

TEST_F(ViewPickerTest, IdsOutsideThePositionsPickNothing)
{
    AddParty(1, 7, 7, kCarrier);
    AddCargo(2, 1, kInfantry);
    ASSERT_EQ(PickAt(7, 7), 1);
    // Positions: 1 at level 0, 2 at level 1 (the last one never filled).
    EXPECT_EQ(PickPickerEntry(2099), 255u);
    EXPECT_EQ(PickPickerEntry(2102), 255u); // 2100 + total: past the end
    EXPECT_EQ(PickPickerEntry(2103), 255u);
    EXPECT_EQ(PickPickerEntry(2100 + 1 + 1), 255u);
    EXPECT_EQ(PickPickerEntry(2101), 2u);
}

TEST_F(ViewPickerTest, CargoThatMayNotActIsNotPicked)
{
    AddParty(1, 8, 8, kTransportShip); // on a plain hex: its cargo stays aboard
    AddCargo(2, 1, kInfantry);
    ASSERT_EQ(PickAt(8, 8), 1);
    EXPECT_EQ(PickPickerEntry(2100), 1u);
    EXPECT_EQ(PickPickerEntry(2101), 255u);
}

TEST_F(ViewPickerTest, EmptyOwnBuildingNeedsNoMenu)
{
    AddBuilding(3, kBuildingCity, 1, 10, 10);
    EXPECT_EQ(PickAt(10, 10), 0);
    EXPECT_FALSE(gPickerLevels.exist);
}

TEST_F(ViewPickerTest, ALoneHousedPartyBecomesTheCursorsParty)
{
    AddBuilding(3, kBuildingCity, 1, 10, 10);
    StoreParty(4, 3, kTank);
    EXPECT_EQ(PickAt(10, 10), 0);
    EXPECT_EQ(+gMapCursor.party, 4);
    EXPECT_EQ(gMapCursor.partyRecord, &P(4));
}

TEST_F(ViewPickerTest, HostileBuildingNeedsNoMenu)
{
    AddBuilding(3, kBuildingCity, 2, 10, 10);
    StoreParty(44, 3, kTank);
    StoreParty(45, 3, kTank);
    AddParty(46, 10, 10, kTank);
    EXPECT_EQ(PickAt(10, 10), 0);
}

TEST_F(ViewPickerTest, PartyOnAnOwnBuildingAndHousedPartiesShareLevelZero)
{
    AddBuilding(3, kBuildingCity, 1, 12, 12);
    StoreParty(5, 3, kTank);
    StoreParty(6, 3, kCarrier);
    AddCargo(7, 6, kInfantry);
    AddParty(8, 12, 12, kTank);
    ASSERT_EQ(PickAt(12, 12), 1);
    // The hex's party, a separator, the housed tank, the housed carrier's popup.
    ASSERT_EQ(Level(0).itemCount, 4);
    EXPECT_EQ(Level(0).count, 3u);
    EXPECT_EQ(Level(0).items[0].id, 2100);
    EXPECT_EQ(Level(0).items[1].kind, kPickerSeparator);
    EXPECT_EQ(Level(0).items[2].id, 2101);
    EXPECT_EQ(Level(0).items[3].kind, kPickerPopupItem);
    EXPECT_EQ(Level(0).items[3].submenu, 1);
    // Level 1 ids follow level 0's three positions.
    ASSERT_EQ(Level(1).itemCount, 2);
    EXPECT_EQ(Level(1).items[0].id, 2102); // the carrier's own level-0 position
    EXPECT_EQ(Level(1).items[1].id, 2103);
    EXPECT_EQ(PickPickerEntry(2100), 8u);
    EXPECT_EQ(PickPickerEntry(2101), 5u);
    EXPECT_EQ(PickPickerEntry(2102), 6u);
    EXPECT_EQ(PickPickerEntry(2103), 7u);
}

TEST_F(ViewPickerTest, HousedPartiesOfAnUnalliedNationKeepTheirPositions)
{
    AddBuilding(3, kBuildingCity, 1, 14, 14);
    StoreParty(5, 3, kTank);
    StoreParty(45, 3, kTank); // nation 2, not allied
    StoreParty(6, 3, kTank);
    ASSERT_EQ(PickAt(14, 14), 1);
    ASSERT_EQ(Level(0).itemCount, 2);
    EXPECT_EQ(Level(0).items[0].id, 2100);
    EXPECT_EQ(Level(0).items[1].id, 2102);
    EXPECT_EQ(PickPickerEntry(2101), 255u);
    EXPECT_EQ(PickPickerEntry(2102), 6u);

    // Allied, it is listed.
    GetNationTable()[0].allianceMask = 0x03;
    GetNationTable()[1].allianceMask = 0x03;
    ASSERT_EQ(PickAt(14, 14), 1);
    EXPECT_EQ(Level(0).itemCount, 3);
    EXPECT_EQ(PickPickerEntry(2101), 45u);
}

TEST_F(ViewPickerTest, ItemTextNamesMachinesAndTheActedMark)
{
    Party& p = AddParty(9, 3, 3, kTank, 7);
    std::memcpy(p.name, "ABCDEFGHIJKLMNOPQRST", 16);
    char text[40];
    FormatPickerItem(0, 0, 9, text);
    EXPECT_EQ(std::string(text), "ABCDEFGHIJKLMNOP\t 7\t\x96\xa2\t");
    p.flags |= kPartyActed;
    std::memcpy(p.name, "Tank\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    FormatPickerItem(0, 1, 9, text);
    EXPECT_EQ(std::string(text), "Tank            \t 7\t\x8d\xcf\t");
    EXPECT_EQ(gPickerLevels.levels[0].parties[1], 9u);
}

} // namespace

// The consistency checker: a consistent small game passes, and each kind of
// broken reference or count is found (one fixture per kind).
#include "tests/core/rules_fixture.h"

#include <functional>

namespace {

using namespace rules_fixture;

// Weapon of party 40, the carrier whose cargo list and count several cases below disturb.
constexpr uint8_t kTransportShip = 202; // carries six

// The small game that the tests start from. It holds one example of each relation the cases break:
// buildings and their hexes, parties in the open, housed, aboard and off the map, and labels on
// parties, a building and a plain hex. Slots from 40 on are nation 2's parties. An addition here
// must keep the game consistent, or each test below fails before reaching its own point.
class InvariantsTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before using the game's tables.
        if (IsSkipped())
            return;
        AddBuilding(0, kBuildingCapital, 1, 2, 2);
        AddBuilding(1, kBuildingCity, 2, 10, 10);
        AddBuilding(2, kBuildingNavalBase, kNeutralNation, 20, 20);
        // Party 0 stands in the open, party 1 is housed in building 0, and party 41 rides in party
        // 40.
        AddParty(0, 3, 3);
        AddStoredParty(1, 0);
        AddParty(40, 12, 12, kTransportShip);
        AddCargo(41, 40);
        MakeParty(42).flags = kPartyAwaitsPlacement; // off the map, to be placed
        // Party 40 gets a label from nation 1 here and one from nation 2 below, so two label
        // groups refer to one party.
        StickPartyLabel(MakeLabelSlot(0, kLabelKindParty, 0), 40, "enemy");
        // Labels are stuck in their nation's turn.
        const uint8_t acting = GetGameHeader()->currentNation;
        GetGameHeader()->currentNation = 2;
        StickPartyLabel(MakeLabelSlot(1, kLabelKindVictory, 0), 40, "keep");
        // The labels that follow are again in the first nation's group, so the acting nation is
        // put back first.
        GetGameHeader()->currentNation = acting;
        StickBuildingLabel(MakeLabelSlot(0, kLabelKindHex, 0), 1, "", 0, nullptr, 0);
        // This is label 5. It is given 255 where label 4 is given building 1, which makes it a
        // label on the bare hex (5, 5).
        LabelHex hex = {5, 5};
        StickBuildingLabel(MakeLabelSlot(0, kLabelKindHex, 1), 255, "", 2, &hex, 0);
    }
};

TEST_F(InvariantsTest, ConsistentGamePasses)
{
    EXPECT_CONSISTENT();
    // With no buffer the checker still gives its verdict.
    EXPECT_TRUE(CheckGameInvariants(nullptr, 0));
}

// A case makes one breach in a fresh game and looks for a telling word in the checker's message.
// Where a single edit would upset several rules, the case also repairs the side effects, so that
// the intended rule is the one reported.
TEST_F(InvariantsTest, EachBrokenReferenceIsFound)
{
    struct Case {
        const char* what;
        const char* expect; // a word of the message
        std::function<void()> breakIt;
    };
    // Several numbers below are shifted by one. A party label's target is the party plus 1, so 41
    // means party 40 and 161 means party 160. An automatic label byte is the slot plus 1, so 10
    // names label 9. Each nation has 12 label slots: slot 12 is the first of nation 2 and cannot
    // stand in labels[0].
    const Case cases[] = {
        {"hex names an empty building", "not a building", [] { GetMapHex(30, 30)->building = 5; }},
        {"hex names a building elsewhere", "standing at", [] { GetMapHex(30, 30)->building = 1; }},
        {"hex owner differs from its building", "owner", [] { GetMapHex(10, 10)->owner = 1; }},
        {"building not named by its hex", "not named by its hex",
         [] { GetMapHex(10, 10)->building = kNoBuilding; }},
        {"building of no kind", "kind", [] { GetBuildingTable()[1].kind = 9; }},
        {"hex names an empty party slot", "empty slot", [] { GetMapHex(30, 30)->party = 5; }},
        {"hex names a party standing elsewhere", "standing at",
         [] { GetMapHex(30, 30)->party = 0; }},
        {"hex names a party aboard", "aboard or housed",
         [] {
             // The carrier moves to (13, 12) and is named there, so its own references still
             // agree; what remains is a hex naming the party aboard.
             GetMapHex(12, 12)->party = 41;
             GetPartyTable()[40].x = 13;
             GetMapHex(13, 12)->party = 40;
         }},
        {"party in the open off its hex", "not named by its hex",
         [] { GetMapHex(3, 3)->party = kNoParty; }},
        {"party with a weapon outside the table", "weapon",
         [] { GetPartyTable()[0].weapon = 251; }},
        {"party with no machines", "machines", [] { GetPartyTable()[0].machines = 0; }},
        {"party with eleven machines", "machines", [] { GetPartyTable()[0].machines = 11; }},
        {"aboard a carrier that does not list it", "not in its cargo",
         [] {
             // List and count are cleared together. Clearing the list alone would break the count
             // rule as well.
             GetPartyTable()[40].cargo[0] = kNoParty;
             GetPartyTable()[40].cargoCount = 0;
         }},
        {"aboard an empty slot", "not in its cargo",
         [] {
             // As above, but party 41 now names slot 7, which holds no party. The same message is
             // expected.
             GetPartyTable()[40].cargo[0] = kNoParty;
             GetPartyTable()[40].cargoCount = 0;
             GetPartyTable()[41].carrier = 7;
         }},
        {"cargo not aboard", "not aboard it",
         [] {
             // Party 41 is set down properly in the open, with its hex naming it, so just the
             // carrier's list is left out of step.
             GetPartyTable()[41].flags = 0;
             GetPartyTable()[41].x = 30;
             GetPartyTable()[41].y = 31;
             GetMapHex(30, 31)->party = 41;
         }},
        {"cargo count differs", "cargo count", [] { GetPartyTable()[40].cargoCount = 2; }},
        {"stored party not housed", "not housed",
         [] {
             // Party 1 now stands correctly on the building's hex, while the building still stores
             // it.
             GetPartyTable()[1].flags = 0;
             GetMapHex(2, 2)->party = 1;
         }},
        {"housed party stored nowhere", "stored in no building",
         [] { GetBuildingTable()[0].parties[0] = kNoParty; }},
        {"party stored twice", "stored twice", [] { GetBuildingTable()[0].parties[1] = 1; }},
        {"building stores an empty slot", "empty slot",
         [] { GetBuildingTable()[0].parties[1] = 6; }},
        {"map count differs", "map count", [] { GetGameHeader()->buildingCounts[1] = 5; }},
        {"nation count differs", "nation 2 count",
         [] { GetNationTable()[1].buildingCounts[1] = 0; }},
        {"neutral building counted for a nation", "nation 1 count",
         [] { GetNationTable()[0].buildingCounts[4] = 1; }},
        {"party label byte of another group", "label byte",
         [] { GetPartyTable()[0].labels[0] = 12; }},
        {"party label byte outside the groups", "label byte",
         [] { GetPartyTable()[0].labels[2] = 50; }},
        {"party names a label that names another", "names label",
         [] { GetPartyTable()[0].labels[0] = 1; }},
        {"label names a party that does not name it", "does not name it",
         [] { GetPartyTable()[40].labels[0] = kNoLabelSlot; }},
        {"label names an empty building", "names target", [] { GetLabelTable()[4].target = 7; }},
        {"label names a party outside the table", "party target",
         [] { GetLabelTable()[2].target = 161; }},
        {"label off the map", "label 5 at", [] { GetLabelTable()[5].x = 60; }},
        {"label outside the groups in use", "outside the nations' groups",
         [] { GetLabelTable()[50].target = kLabelTargetHex; }},
        {"building automatic label out of range", "out of range",
         [] { GetBuildingTable()[0].autoLabel = 49; }},
        {"building on a hex of another terrain", "terrain", [] { GetMapHex(10, 10)->terrain = 1; }},
        {"building storing past its places", "more than its",
         [] { GetBuildingTable()[0].capacity = 0; }},
        {"party stored in a slot past its building's places", "slot 4, more than its 4",
         [] {
             // Places count from 0, so a capacity of 4 allows 0 to 3. The building holds a single
             // party, well within its capacity, yet index 4 is past the end: the position is
             // checked as well as the number.
             Building& b = GetBuildingTable()[0];
             b.capacity = 4;
             b.parties[0] = kNoParty;
             b.parties[4] = 1;
         }},
        {"automatic label on a free slot", "names label 9, which names 255",
         [] { GetBuildingTable()[0].autoLabel = 10; }},
        {"automatic label in another nation's victory slot", "not one of its victory labels",
         [] { GetBuildingTable()[0].autoLabel = MakeLabelSlot(1, kLabelKindVictory, 0) + 1; }},
        {"automatic label in its owner's hex slot", "not one of its victory labels",
         [] { GetBuildingTable()[1].autoLabel = MakeLabelSlot(1, kLabelKindHex, 0) + 1; }},
        {"automatic label on a neutral building", "not one of its victory labels",
         [] { GetBuildingTable()[2].autoLabel = 1; }},
        {"automatic label naming a party", "names label 20, which names 41",
         [] { GetBuildingTable()[1].autoLabel = MakeLabelSlot(1, kLabelKindVictory, 0) + 1; }},
        {"enemy party stored in a building", "stores party 43 of nation 2",
         [] {
             // Party 43 is made valid in itself, stowed and at building 0's position (2, 2), so
             // that its nation is what the checker objects to.
             Party& p = GetPartyTable()[43];
             ClearParty(&p);
             p.weapon = kTank;
             p.machines = 3;
             p.x = 2;
             p.y = 2;
             p.flags = kPartyStowed;
             GetBuildingTable()[0].parties[1] = 43;
         }},
        {"party of a placeholder weapon row", "placeholder",
         [] { GetPartyTable()[0].weapon = 235; }},
        {"party with no cargo room carrying one", "room for 0",
         [] { GetPartyTable()[40].weapon = kTank; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp for this test and will run TearDown after it.
        // Tearing down first keeps the calls paired and gives each case an untouched game.
        TearDown();
        SetUp();
        // Proves the game was consistent before the edit, so the message below can be put down to
        // this case. A failure here ends the whole table.
        ASSERT_EQ(Broken(), "");
        c.breakIt();
        std::string message = Broken();
        EXPECT_NE(message.find(c.expect), std::string::npos) << message;
    }
}

TEST_F(InvariantsTest, BrokenVictoryLabelMayOutliveItsParty)
{
    // The party leaves its hex before its slot is emptied; otherwise (12, 12) would name an empty
    // slot, which the checker reports.
    RemovePartyFromSite(12, 12, 40);
    DestroyPartyWithCargo(40, 0);
    EXPECT_CONSISTENT();
    // A new party takes the old slot number. The victory label left by the former one must not
    // count as a broken reference to it.
    AddParty(40, 14, 14);
    EXPECT_CONSISTENT();
}

TEST_F(InvariantsTest, MessageIsBounded)
{
    GetMapHex(3, 3)->party = kNoParty;
    char small[8];
    // Filling the buffer first shows that the final terminator was written by the checker and was
    // not there by chance.
    std::memset(small, 'x', sizeof small);
    EXPECT_FALSE(CheckGameInvariants(small, sizeof small));
    EXPECT_EQ(small[7], '\0');
}

} // namespace

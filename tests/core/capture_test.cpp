// Destruction, capture, surrender and annexation on a small map, with the
// consistency checker run after every step.
#include "tests/core/rules_fixture.h"

#include "model/economy.h"
#include "model/game_commands.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace rules_fixture;

// The names are spelled as byte escapes so that the encoding in which the compiler reads this
// source cannot change the bytes that end up in a building's name.
const char kCapitalName[] = "\x8e\xf1\x93\x73"; /* 首都 */
const char kCityName[] = "\x93\x73\x8e\x73";    /* 都市 */
const char kRoyalCity[] = "\x89\xa4\x93\x73";   /* 王都 */

// Slots in the building table, used directly as indexes. The surrender fixture adds one more
// building in slot 5, so a new entry here must not take that number.
enum : unsigned { kBlueCapital = 0, kRedCapital = 1, kRedCity = 2, kRedAirBase = 3, kNeutral = 4 };

// Blue is nation 1 and red is nation 2. Blue starts with a capital only, red with a capital, a
// city and an air base, and one city belongs to nobody. Parties are added without naming a nation:
// slot 0 gives a blue one, slots from 40 on give red ones, so the slot number matters when a test
// adds more.
class CaptureTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // A skip in the base SetUp only returns from that function, so each derived SetUp has to
        // test for it before it touches the tables.
        if (IsSkipped())
            return;
        AddBuilding(kBlueCapital, kBuildingCapital, 1, 2, 2, kCapitalName);
        AddBuilding(kRedCapital, kBuildingCapital, 2, 10, 10, kCapitalName);
        AddBuilding(kRedCity, kBuildingCity, 2, 12, 10, "Harbour");
        AddBuilding(kRedAirBase, kBuildingAirBase, 2, 14, 10);
        AddBuilding(kNeutral, kBuildingCity, kNeutralNation, 6, 6);
        AddParty(0, 3, 3);               // blue
        AddParty(40, 20, 20);            // red, in the open
        // A garrison needs its building to exist already, hence the buildings are added before the
        // parties.
        AddStoredParty(41, kRedCity);    // red garrison of the city
        AddStoredParty(42, kRedCapital); // red garrison of the capital
        // The start position must pass the checker by itself, otherwise a later failure could not
        // be put down to the action under test.
        ASSERT_EQ(Broken(), "");
    }
    // Nations count from 1 while the table counts from 0: nation 2 is entry 1. Never pass 0, since
    // the unsigned n - 1 would wrap round to a huge index.
    const Nation& NationOf(unsigned n) { return GetNationTable()[n - 1]; }
    // A read-only view for the checks; tests that prepare a building write through
    // GetBuildingTable() instead.
    const Building& B(unsigned i) { return GetBuildingTable()[i]; }
};

// A plain capture of a city must change several records together: the building, its hex, both
// nations' counts, the income, the garrison and the war record.
TEST_F(CaptureTest, CityChangesOwnerCountsAndGarrison)
{
    // Read before the capture, because the check further down is on the difference: the city
    // brings 300.
    uint32_t blueIncome = GetNationIncome(1);
    GetBuildingTable()[kRedCity].victoryTarget = 1;
    CaptureSiteBy(kRedCity, 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(GetMapHex(12, 10)->owner, 1);
    EXPECT_EQ(B(kRedCity).lost, 1);
    // Entry 0 of buildingCounts holds capitals, entry 1 cities and entry 2 air bases. Blue had no
    // city, so one capture takes it from 0 to 1, and red drops from 1 to 0.
    EXPECT_EQ(NationOf(1).buildingCounts[1], 1);
    EXPECT_EQ(NationOf(2).buildingCounts[1], 0);
    EXPECT_EQ(GetNationIncome(1), blueIncome + 300);
    EXPECT_EQ(GetPartyTable()[41].weapon, kNoWeapon) << "the garrison is destroyed";
    EXPECT_EQ(GetPartyTable()[40].weapon, kTank);
    EXPECT_EQ(NationOf(2).defeatedTurn, 0) << "red keeps its capital";
    // Only garrison party 41 counts as lost; party 40 stands in the open and survives. The unary
    // plus hands the macro a plain value instead of a reference to the field.
    EXPECT_EQ(+GetNationWarRecord(2, 12)->partiesLost, 1u);
}

// The wrapper's capturer is the selection's nation; the hex it is given is
// not used (the building's own position names its hex).
TEST_F(CaptureTest, CaptureSiteTakesTheSelectionsNation)
{
    gSelection.nation = 1;
    CaptureSite(kRedCity, GetMapHex(0, 0));
    EXPECT_CONSISTENT();
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(GetMapHex(12, 10)->owner, 1);
    // The hex passed in keeps its owner, which shows that the building's own position was used.
    EXPECT_EQ(GetMapHex(0, 0)->owner, 0);
    EXPECT_EQ(NationOf(1).buildingCounts[1], 1);
    EXPECT_EQ(NationOf(2).buildingCounts[1], 0);
    EXPECT_EQ(GetPartyTable()[41].weapon, kNoWeapon) << "the garrison is destroyed";
    // Without a nation selected nothing is captured.
    gSelection.nation = 0;
    // A null hex is fine here because the argument is not read.
    CaptureSite(kRedAirBase, nullptr);
    EXPECT_EQ(B(kRedAirBase).owner, 2);
}

// A building can be without a nation in two ways, owner 0 or the neutral owner. Neither has a
// count to lower, and a capital among them becomes a city without any nation being defeated for
// it.
TEST_F(CaptureTest, OwnerlessBuildingsOnlyAddToTheCapturer)
{
    struct Case {
        uint8_t owner, kind;
    } const cases[] = {{kNeutralNation, kBuildingCity},
                       {0, kBuildingCity},
                       {kNeutralNation, kBuildingCapital},
                       {0, kBuildingCapital}};
    for (const Case& c : cases) {
        // Packs both fields into one number for the failure message: owner 0 shows just the kind,
        // any other owner adds a hundred times its number.
        SCOPED_TRACE(int{c.owner} * 100 + c.kind);
        // Rebuilds the whole start position for each case, since the previous capture has already
        // changed it. The framework still runs its own SetUp before the loop and TearDown after
        // it.
        TearDown();
        SetUp();
        // The fixture's neutral city is taken out by hand, from the game's city count and from its
        // hex, before slot 4 is filled again. Without this the same building would be counted
        // twice and the check below would fail.
        GetGameHeader()->buildingCounts[1]--;
        GetMapHex(6, 6)->building = kNoBuilding;
        AddBuilding(kNeutral, c.kind, c.owner, 6, 6);
        ASSERT_EQ(Broken(), "");
        CaptureSiteBy(kNeutral, 1);
        EXPECT_CONSISTENT();
        EXPECT_EQ(B(kNeutral).owner, 1);
        EXPECT_EQ(B(kNeutral).kind, kBuildingCity);
        EXPECT_EQ(NationOf(1).buildingCounts[1], 1);
        EXPECT_EQ(NationOf(2).defeatedTurn, 0);
    }
}

// The fall of red's only capital sets off a chain: the building turns into a city, red is left
// without a base, and the annexation then hands over the rest of its buildings. The two cases
// differ in the name alone: the standard capital name is replaced by the city name, any other name
// stays.
TEST_F(CaptureTest, CapitalBecomesCityAndItsOwnerIsAnnexed)
{
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {{kCapitalName, kCityName}, {kRoyalCity, kRoyalCity}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        // The field is cleared first because the copy below leaves out the terminating zero; the
        // zeros left behind end the string for the later comparison.
        std::memset(GetBuildingTable()[kRedCapital].name, 0, 32);
        std::memcpy(GetBuildingTable()[kRedCapital].name, c.name, std::strlen(c.name));
        uint32_t blueIncome = GetNationIncome(1);
        CaptureSiteBy(kRedCapital, 1);
        EXPECT_CONSISTENT();
        const Building& b = B(kRedCapital);
        EXPECT_EQ(b.kind, kBuildingCity);
        EXPECT_EQ(GetMapHex(10, 10)->terrain, kBuildingCity);
        EXPECT_EQ(b.income, 300);
        EXPECT_EQ(b.capacity, 4);
        EXPECT_STREQ(b.name, c.expected);
        EXPECT_EQ(b.owner, 1);
        EXPECT_EQ(GetGameHeader()->buildingCounts[0], 1);
        // The game had two cities, red's and the neutral one; the former capital makes three,
        // while the capitals go from two to one.
        EXPECT_EQ(GetGameHeader()->buildingCounts[1], 3);
        // Red has no capital and no victory label left: annexed by blue.
        EXPECT_EQ(NationOf(2).defeatedTurn, 12);
        EXPECT_EQ(NationOf(2).annexedBy, 1);
        EXPECT_TRUE(ui.Saw("ruin:2"));
        EXPECT_EQ(B(kRedAirBase).owner, 1);
        EXPECT_EQ(NationOf(1).buildingCounts[0], 1);
        // Blue's two cities are the former capital and red's city, the latter gained through the
        // annexation.
        EXPECT_EQ(NationOf(1).buildingCounts[1], 2);
        EXPECT_EQ(NationOf(1).buildingCounts[2], 1);
        // Two cities at 300 each make 600, so the air base adds nothing to the income.
        EXPECT_EQ(GetNationIncome(1), blueIncome + 600);
        EXPECT_EQ(CountPartiesOfNation(2), 0);
        EXPECT_EQ(NationOf(2).capitalX, 10) << "the capital position is kept";
        EXPECT_EQ(NationOf(2).capitalY, 10);
        EXPECT_TRUE(ui.Saw("1136")) << "blue has no opponent left";
    }
}

// Every nation keeps its capital position (Nation bytes 16-17) however a
// capital falls: the computer player marches on it and guards its own there,
// also for a nation that lives on its victory labels after the fall.
TEST_F(CaptureTest, EveryWayACapitalFallsKeepsTheCapitalPositions)
{
    // Each entry pairs a trace text with an action to run on a fresh position. An ASSERT inside an
    // action leaves only that action, not the test.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"captured while a victory label holds red",
         [this] {
             // StickPartyLabel works for the nation whose turn it is, so the turn goes to red for
             // the label and back to blue before the capture.
             GetGameHeader()->currentNation = 2;
             ASSERT_EQ(StickPartyLabel(MakeLabelSlot(1, kLabelKindVictory, 0), 40, "hold"), 1);
             GetGameHeader()->currentNation = 1;
             CaptureSiteBy(kRedCapital, 1);
             EXPECT_EQ(NationOf(2).defeatedTurn, 0) << "red lives on its label";
             EXPECT_EQ(HasNationBase(2), 1);
         }},
        {"captured and red annexed", [] { CaptureSiteBy(kRedCapital, 1); }},
        {"red eliminated", [] { EXPECT_EQ(EliminateNationCommand(2), kCommandOk); }},
        {"blue's capital captured by red",
         [] {
             gSelection.nation = 2;
             CaptureSiteBy(kBlueCapital, 2);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        TearDown();
        SetUp();
        // Holds x and y for each nation, taken before the action; nation n is in row n - 1.
        uint8_t before[kNationCount][2];
        for (unsigned n = 1; n <= kNationCount; ++n) {
            before[n - 1][0] = NationOf(n).capitalX;
            before[n - 1][1] = NationOf(n).capitalY;
        }
        // Makes sure that a real position was recorded, red's x of 10, so that the comparison
        // after the action cannot pass merely by comparing zeros.
        ASSERT_EQ(before[1][0], 10);
        way.second();
        EXPECT_CONSISTENT();
        // Covers the nations that take no part in the fall as well, whose positions must not move
        // either.
        for (unsigned n = 1; n <= kNationCount; ++n) {
            EXPECT_EQ(NationOf(n).capitalX, before[n - 1][0]) << n;
            EXPECT_EQ(NationOf(n).capitalY, before[n - 1][1]) << n;
        }
    }
}

// Adds what a surrender needs: red is played by the computer and is weak enough to give up. Green,
// nation 3, gets a capital so that blue still has an opponent once red is gone.
class SurrenderTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        if (IsSkipped())
            return;
        GetNationTable()[1].controller = kControllerComputer;
        GetNationTable()[2].controller = kControllerComputer; // green keeps the game going
        AddBuilding(5, kBuildingCapital, 3, 30, 30);
        // A precondition of the tests below: if a change to the start position made red too strong
        // to surrender, this fails here rather than in each of them.
        ASSERT_TRUE(ShouldComputerSurrender(2));
    }
};

// On acceptance only the captured city goes to blue. The rest of red's buildings turn neutral, its
// capital is reduced to a city though nobody captured it, and its parties vanish.
TEST_F(SurrenderTest, AcceptedGivesTheBuildingToTheCapturerAndTheRestToNeutral)
{
    ui.surrenderAnswer = 1;
    CaptureSiteBy(kRedCity, 1);
    EXPECT_CONSISTENT();
    EXPECT_TRUE(ui.Saw("surrender:1<2"));
    // The answer is also kept in the selection, from where the network tests below have it
    // replayed.
    EXPECT_EQ(+gSelection.gSurrenderAnswer, 1u);
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(B(kRedCapital).owner, kNeutralNation);
    EXPECT_EQ(B(kRedCapital).kind, kBuildingCity);
    EXPECT_EQ(B(kRedAirBase).owner, kNeutralNation);
    EXPECT_EQ(NationOf(2).defeatedTurn, 12);
    // A surrender is stored as 128 plus the nation that accepted it, here 129. An annexation by
    // blue stores a plain 1, and an elimination stores 128 with no nation added.
    EXPECT_EQ(NationOf(2).annexedBy, 128 + 1);
    EXPECT_EQ(CountPartiesOfNation(2), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(NationOf(2).buildingCounts[k], 0);
    EXPECT_EQ(NationOf(1).buildingCounts[1], 1);
    EXPECT_FALSE(ui.Saw("ruin:2")) << "a surrendered nation is not annexed as well";

    // Already out of the game: a later defeat test leaves it alone.
    CheckNationDefeat(2);
    EXPECT_EQ(NationOf(2).annexedBy, 128 + 1);
    EXPECT_CONSISTENT();
}

// The surrender of blue's last enemy ends the game, as the annexation of the
// last enemy and the network elimination of it do: in a local game and on a
// network machine that replays the answer alike.
TEST_F(SurrenderTest, LastEnemysSurrenderEndsTheGame)
{
    struct Case {
        const char* name;
        bool network;
    } const cases[] = {{"local game", false}, {"network machine replaying the answer", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Cleared for each case so that only this capture can set the flag checked below, not the
        // case before it.
        ClearGameOverFlag();
        // Green is blue's ally: red is blue's last enemy.
        GetNationTable()[0].allianceMask |= 0x04;
        // Bit n - 1 of the mask stands for nation n: 0x04 is green and 0x01 is blue. The alliance
        // is entered on both sides.
        GetNationTable()[2].allianceMask |= 0x01;
        if (c.network) {
            GetGameModeBlock()->localGame = 0;
            GetNationTable()[0].controller = kControllerNetwork + 1; // played elsewhere
            gSelection.gSurrenderAnswer = 1;
        } else {
            ui.surrenderAnswer = 1;
        }
        CaptureSiteBy(kRedCity, 1);
        EXPECT_CONSISTENT();
        EXPECT_EQ(NationOf(2).annexedBy, 128 + 1);
        EXPECT_TRUE(GetGameOverFlag()) << "no enemy of blue is left";
        EXPECT_EQ(ui.Saw("1136"), !c.network) << "a local game tells the player at once";
    }
    // The flag is cleared once more so that the end of the game does not reach into later tests.
    ClearGameOverFlag();
}

// A refusal costs red the city and its garrison only; capital, open party and place in the game
// remain.
TEST_F(SurrenderTest, RefusedIsAnOrdinaryCapture)
{
    ui.surrenderAnswer = 0;
    CaptureSiteBy(kRedCity, 1);
    EXPECT_CONSISTENT();
    EXPECT_TRUE(ui.Saw("surrender:1<2"));
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(B(kRedCapital).owner, 2);
    EXPECT_EQ(NationOf(2).defeatedTurn, 0);
    EXPECT_EQ(NationOf(2).buildingCounts[1], 0);
    EXPECT_EQ(GetPartyTable()[41].weapon, kNoWeapon);
    EXPECT_EQ(GetPartyTable()[40].weapon, kTank);
}

// Blue belongs to another machine here, so the question must not come up. The answer already in
// the selection decides, and the result has to match the one on the asking machine.
TEST_F(SurrenderTest, NetworkMachineNotPlayingTheCapturerReplaysTheAnswer)
{
    GetGameModeBlock()->localGame = 0;
    GetNationTable()[0].controller = kControllerNetwork + 1; // played elsewhere
    gSelection.gSurrenderAnswer = 1;
    CaptureSiteBy(kRedCity, 1);
    EXPECT_CONSISTENT();
    EXPECT_FALSE(ui.Saw("surrender:1<2")) << "asked only where the capturer is played";
    EXPECT_EQ(NationOf(2).annexedBy, 128 + 1);
}

TEST_F(SurrenderTest, EveryChangeOfHandsLetsTheAutomaticLabelGo)
{
    // Red's capital and city are victory targets with red's automatic labels;
    // whoever takes them, the labels stay red's and the buildings name none.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"capital captured", [] { CaptureSiteBy(kRedCapital, 1); }},
        {"city captured",
         [this] {
             ui.surrenderAnswer = 0;
             CaptureSiteBy(kRedCity, 1);
         }},
        {"city taken with red's surrender",
         [this] {
             ui.surrenderAnswer = 1;
             CaptureSiteBy(kRedCity, 1);
         }},
        {"red annexed by blue", [] { AnnexNationBy(2, 1); }},
        {"red annexed to neutral", [] { AnnexNationBy(2, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        TearDown();
        SetUp();
        // Both flags are set before the labelling call, and the asserts after it confirm that each
        // building really got a label to lose.
        for (unsigned b : {unsigned{kRedCapital}, unsigned{kRedCity}}) {
            GetBuildingTable()[b].named = 1;
            GetBuildingTable()[b].victoryTarget = 1;
        }
        AutoLabelVictoryBuildings();
        ASSERT_NE(B(kRedCapital).autoLabel, 0);
        ASSERT_NE(B(kRedCity).autoLabel, 0);
        ASSERT_EQ(Broken(), "");
        way.second();
        EXPECT_CONSISTENT();
        for (unsigned b : {unsigned{kRedCapital}, unsigned{kRedCity}}) {
            // Some ways leave red one of the two buildings: after a refused surrender only the
            // city has changed hands. A building still owned by red may keep its label, so it is
            // passed over.
            if (B(b).owner != 2) {
                EXPECT_EQ(B(b).autoLabel, 0) << b;
            }
        }
    }
}

// Called directly, the annexation leaves the buildings as they are: red's capital stays a capital,
// which gives blue two. In a capture it would have become a city first.
TEST_F(CaptureTest, AnnexationMovesCountsToTheConqueror)
{
    AnnexNationBy(2, 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(NationOf(1).buildingCounts[0], 2);
    EXPECT_EQ(NationOf(1).buildingCounts[1], 1);
    EXPECT_EQ(NationOf(1).buildingCounts[2], 1);
    EXPECT_EQ(NationOf(2).buildingCounts[0], 0);
    EXPECT_EQ(NationOf(2).annexedBy, 1);
    EXPECT_EQ(B(kRedCapital).owner, 1);
    EXPECT_EQ(GetNationWarRecord(2, 12)->income, 0u);
    // All three red parties count as lost: 40 in the open, 41 in the city and 42 in the capital.
    EXPECT_EQ(+GetNationWarRecord(2, 12)->partiesLost, 3u);
}

// AnnexNation takes its conqueror from the selection. No nation (0), the annexed nation itself (2)
// and an invalid number (5) are all treated as none: the buildings go neutral and annexedBy stays
// 0, though red is still out of the game.
TEST_F(CaptureTest, AnnexationWithoutAValidConquerorGoesNeutral)
{
    struct Case {
        unsigned selection;
    } const cases[] = {{0}, {2}, {5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        TearDown();
        SetUp();
        gSelection.nation = static_cast<uint8_t>(c.selection);
        AnnexNation(2);
        EXPECT_CONSISTENT();
        EXPECT_EQ(B(kRedCapital).owner, kNeutralNation);
        EXPECT_EQ(NationOf(2).annexedBy, 0);
        EXPECT_EQ(NationOf(2).defeatedTurn, 12);
        EXPECT_EQ(NationOf(1).buildingCounts[0], 1);
    }
}

TEST_F(CaptureTest, CarrierDestroyedWithAndWithoutItsCargo)
{
    constexpr uint8_t kPlain = 1;
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        TearDown();
        SetUp();
        // The hex must be one a tank can stand on, or the first cargo party could not take the
        // carrier's place.
        GetMapHex(20, 20)->terrain = kPlain;
        GetPartyTable()[40].weapon = 202; // a transport ship, room for six
        AddCargo(43, 40);
        AddCargo(44, 40);
        ASSERT_EQ(Broken(), "");
        // The carrier leaves its hex before it is destroyed, so the hex is free when the cargo is
        // set down.
        RemovePartyFromSite(20, 20, 40);
        EXPECT_EQ(DestroyPartyWithCargo(40, keep), 1);
        EXPECT_CONSISTENT();
        EXPECT_EQ(std::memcmp(GetPartyTable()[40].name, kEmptyPartyName, 16), 0);
        if (keep) {
            const Party& first = GetPartyTable()[43];
            EXPECT_EQ(first.weapon, kTank);
            EXPECT_EQ(first.flags & kPartyAboard, 0);
            EXPECT_EQ(first.carrier, kNoParty);
            EXPECT_EQ(GetMapHex(20, 20)->party, 43) << "the first takes the carrier's hex";
            // One hex holds one party, so the second tank finds no room and is marked as waiting
            // for placement.
            EXPECT_NE(GetPartyTable()[44].flags & kPartyAwaitsPlacement, 0);
            EXPECT_EQ(+GetNationWarRecord(2, 12)->partiesLost, 0u);
        } else {
            EXPECT_EQ(GetPartyTable()[43].weapon, kNoWeapon);
            EXPECT_EQ(GetPartyTable()[44].weapon, kNoWeapon);
            // The two are the cargo parties. The carrier is not counted by this call, as the 0 in
            // the other branch shows.
            EXPECT_EQ(+GetNationWarRecord(2, 12)->partiesLost, 2u);
        }
    }
}

// A tank can stand on neither terrain. It is kept all the same, but without a position, and the
// hex stays empty.
TEST_F(CaptureTest, CargoThatCannotStandOnTheHexWaitsForPlacement)
{
    constexpr uint8_t kSea = 8, kNoEntry = 0;
    for (uint8_t terrain : {kSea, kNoEntry}) {
        SCOPED_TRACE(int{terrain});
        TearDown();
        SetUp();
        GetMapHex(20, 20)->terrain = terrain;
        AddCargo(43, 40);
        RemovePartyFromSite(20, 20, 40);
        DestroyPartyWithCargo(40, 1);
        EXPECT_CONSISTENT();
        EXPECT_EQ(GetMapHex(20, 20)->party, kNoParty);
        EXPECT_EQ(GetPartyTable()[43].x, kNone8);
        EXPECT_NE(GetPartyTable()[43].flags & kPartyAwaitsPlacement, 0);
    }
}

// DestroyParty, which has no parameter for keeping the cargo, spares it. The return value tells
// whether a party was there: 1 the first time, 0 for a slot that is already empty or was never
// filled.
TEST_F(CaptureTest, PlainDestructionLetsCargoGoAndRefusesEmptySlots)
{
    GetMapHex(20, 20)->terrain = 1;
    AddCargo(43, 40);
    RemovePartyFromSite(20, 20, 40);
    EXPECT_EQ(DestroyParty(40), 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetPartyTable()[43].weapon, kTank);
    EXPECT_EQ(DestroyParty(40), 0);
    EXPECT_EQ(DestroyParty(255), 0);
    // A party destroyed where it stands (a crash) leaves no hex naming it.
    EXPECT_EQ(DestroyPartyWithCargo(0, 0), 1);
    EXPECT_EQ(GetMapHex(3, 3)->party, kNoParty);
    EXPECT_CONSISTENT();
    EXPECT_EQ(DestroyPartyWithCargo(200, 0), 0);
}

// The city's slots hold 41, 43 and 44 in the order of adding. Taking out 43 moves 44 up to index 1
// and leaves the end marked as free, so the list never has a gap.
TEST_F(CaptureTest, RemovingFromASiteClosesUpTheSlots)
{
    AddStoredParty(43, kRedCity);
    AddStoredParty(44, kRedCity);
    RemovePartyFromSite(12, 10, 43);
    const Building& b = B(kRedCity);
    EXPECT_EQ(b.parties[0], 41);
    EXPECT_EQ(b.parties[1], 44);
    EXPECT_EQ(b.parties[2], kNoParty);
}

// Here red stays in the game through a label instead of a capital. Breaking or removing that label
// takes away its last hold, unless a test gives it another one first.
class VictoryLabelTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        if (IsSkipped())
            return;
        // Red without capital: its victory label on party 40 keeps it alive.
        AnnexCapitalAway();
        // The first argument of MakeLabelSlot is the nation number less one, so 1 means red, while
        // StickPartyLabelAs takes the nation number itself, here 2.
        ASSERT_EQ(StickPartyLabelAs(2, MakeLabelSlot(1, kLabelKindVictory, 0), 40, "hold"), 1);
        ASSERT_EQ(Broken(), "");
    }
    // A nation sticks its labels in its own turn; the acting nation stays.
    static int StickPartyLabelAs(uint8_t nation, unsigned slot, unsigned party, const char* comment,
                                 bool received = false)
    {
        // Saved and put back before returning, so the caller's turn is unchanged even when
        // sticking the label fails.
        const uint8_t acting = GetGameHeader()->currentNation;
        GetGameHeader()->currentNation = nation;
        // With received set, the label goes in through ApplyPartyLabel instead of the call a
        // nation uses for its own labels.
        const int done = received ? ApplyPartyLabel(slot, party, comment)
                                  : StickPartyLabel(slot, party, comment);
        GetGameHeader()->currentNation = acting;
        return done;
    }
    // Turns red's capital into a city by hand; no annexation takes place and red remains the
    // owner. Building kind, hex terrain, red's counts and the game's counts all have to change
    // together, or the checker run at the end of SetUp would fail. Red then has no capital and two
    // cities.
    void AnnexCapitalAway()
    {
        Building& b = GetBuildingTable()[kRedCapital];
        DestroySiteGarrison(kRedCapital);
        b.kind = kBuildingCity;
        GetMapHex(b.x, b.y)->terrain = kBuildingCity;
        GetNationTable()[1].buildingCounts[0]--;
        GetNationTable()[1].buildingCounts[1]++;
        GetGameHeader()->buildingCounts[0]--;
        GetGameHeader()->buildingCounts[1]++;
    }
    // Takes the party off its hex first and destroys it second, as the cargo tests do. The second
    // step is what sets off the breaking of its labels.
    void DestroyRedParty()
    {
        RemovePartyFromSite(20, 20, 40);
        DestroyPartyWithCargo(40, 0);
    }
};

TEST_F(VictoryLabelTest, LastLabelBrokenAnnexesTheNation)
{
    unsigned slot = MakeLabelSlot(1, kLabelKindVictory, 0);
    DestroyRedParty();
    EXPECT_CONSISTENT();
    const Label& label = GetLabelTable()[slot];
    EXPECT_EQ(label.broken, 1);
    // The broken label keeps the hex where the party stood, even though the party had already been
    // taken off it.
    EXPECT_EQ(label.x, 20);
    EXPECT_EQ(label.y, 20);
    EXPECT_TRUE(ui.Saw("broken:" + std::to_string(slot)));
    EXPECT_EQ(GetNationTable()[1].defeatedTurn, 12);
    EXPECT_EQ(GetNationTable()[1].annexedBy, 1);
    EXPECT_EQ(B(kRedCity).owner, 1);
}

// In a network game the breach notice shows only on a machine whose nation
// sees the label's hex; the label breaks and the nation falls on every one.
TEST_F(VictoryLabelTest, NetworkBreachNoticeOnlyWhereTheHexIsSeen)
{
    // The hooks are global, so they are saved here and restored after the loop. Keep to EXPECT
    // inside the loop: a failing ASSERT would leave the test before the restore.
    const NetPlayHooks saved = gNetPlayHooks;
    gNetPlayHooks.GetOwnPlayerIndex = [] { return uint32_t{0}; };
    const unsigned slot = MakeLabelSlot(1, kLabelKindVictory, 0);
    struct Case {
        const char* what;
        uint8_t visibility;
        bool shown;
    } const cases[] = {{"green sees the hex", 0x04, true}, {"only red sees it", 0x02, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GetGameModeBlock()->localGame = 0;
        // The number added to kControllerNetwork is the player index, and 0 matches what the hook
        // above returns.
        GetNationTable()[2].controller = kControllerNetwork + 0; // this machine plays green
        // Visibility has one bit for each nation, bit n - 1 for nation n: 0x04 is green, 0x02 is
        // red.
        GetMapHex(20, 20)->visibility = c.visibility;
        // Drops what the set-up has recorded, so that only the destruction can produce the notice.
        ui.calls.clear();
        DestroyRedParty();
        EXPECT_EQ(GetLabelTable()[slot].broken, 1);
        EXPECT_EQ(ui.Saw("broken:" + std::to_string(slot)), c.shown);
        EXPECT_EQ(GetNationTable()[1].defeatedTurn, 12);
    }
    gNetPlayHooks = saved;
}

// An elimination destroys the nation's parties first: the victory label its
// party carries breaks with its notice, yet the nation is not annexed from
// inside by the selection's nation; its labels and every building then go,
// the buildings to the neutral owner, and it owns no count.
TEST_F(VictoryLabelTest, EliminationBreaksItsPartysLabelWithoutAnAnnexation)
{
    const unsigned slot = MakeLabelSlot(1, kLabelKindVictory, 0);
    gSelection.nation = 1;
    ui.calls.clear();
    ASSERT_EQ(EliminateNationCommand(2), kCommandOk);
    EXPECT_CONSISTENT();
    EXPECT_TRUE(ui.Saw("broken:" + std::to_string(slot)));
    EXPECT_FALSE(ui.Saw("ruin:2"));
    EXPECT_EQ(GetLabelTable()[slot].target, kLabelTargetFree);
    EXPECT_EQ(NationOf(2).defeatedTurn, 12);
    EXPECT_EQ(NationOf(2).annexedBy, 128);
    for (unsigned i : {kRedCapital, kRedCity, kRedAirBase})
        EXPECT_EQ(B(i).owner, kNeutralNation) << i;
    for (uint8_t count : NationOf(2).buildingCounts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(NationOf(1).buildingCounts[1], 0) << "blue gained nothing";
    EXPECT_EQ(CountPartiesOfNation(2), 0);
}

// A second victory label on another party is enough: the first one breaks, yet red still has a
// base and is not annexed.
TEST_F(VictoryLabelTest, AnotherLiveLabelKeepsTheNation)
{
    AddParty(45, 22, 22);
    ASSERT_EQ(StickPartyLabelAs(2, MakeLabelSlot(1, kLabelKindVictory, 1), 45, ""), 1);
    DestroyRedParty();
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetNationTable()[1].defeatedTurn, 0);
    EXPECT_EQ(HasNationBase(2), 1);
}

TEST_F(VictoryLabelTest, OtherLabelsOnADestroyedParty)
{
    unsigned partySlot = MakeLabelSlot(0, kLabelKindParty, 2);
    unsigned foreignVictory = MakeLabelSlot(2, kLabelKindVictory, 0);
    ASSERT_EQ(StickPartyLabelAs(1, partySlot, 40, "watch"), 1);
    // Green puts a victory label on a red party, which goes through the received path.
    ASSERT_EQ(StickPartyLabelAs(3, foreignVictory, 40, "odd", true), 1);
    AddParty(45, 22, 22);
    // Gives red a second hold, so that losing party 40 does not annex it and the test stays with
    // the labels.
    ASSERT_EQ(StickPartyLabelAs(2, MakeLabelSlot(1, kLabelKindVictory, 1), 45, ""), 1);
    DestroyRedParty();
    EXPECT_CONSISTENT();
    const Label& party = GetLabelTable()[partySlot];
    EXPECT_EQ(party.target, kLabelTargetFree);
    EXPECT_STREQ(party.comment, "watch") << "the comment survives";
    const Label& foreign = GetLabelTable()[foreignVictory];
    // A foreign victory label is set free, whereas red's own would be marked broken and keep its
    // place.
    EXPECT_EQ(foreign.target, kLabelTargetFree) << "no live label is left on a free slot";
    // A new party in the slot carries none of the old labels.
    AddParty(40, 24, 24);
    EXPECT_CONSISTENT();
}

TEST_F(VictoryLabelTest, OccupyingALabelledBuildingBreaksIt)
{
    // Red's city becomes a victory target with its automatic label.
    GetBuildingTable()[kRedCity].victoryTarget = 1;
    GetBuildingTable()[kRedCity].named = 1;
    AutoLabelVictoryBuildings();
    unsigned slot = FindBuildingLabel(kRedCity);
    // Index 0 is taken by the label on party 40, so the automatic one gets index 1.
    ASSERT_EQ(slot, MakeLabelSlot(1, kLabelKindVictory, 1));
    // OccupyTargetSite takes no arguments; the position in the selection tells it which building
    // is meant.
    gSelection.currentX = 12;
    gSelection.currentY = 10;
    EXPECT_EQ(OccupyTargetSite(), 1);
    EXPECT_CONSISTENT();
    EXPECT_TRUE(ui.Saw("occupied:" + std::to_string(kRedCity)));
    EXPECT_TRUE(ui.Saw("broken:" + std::to_string(slot)));
    EXPECT_EQ(GetLabelTable()[slot].broken, 1);
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(B(kRedCity).lost, 1);
    EXPECT_EQ(B(kRedCity).autoLabel, 0) << "the broken label stays red's; blue has none on it";
    EXPECT_EQ(GetNationTable()[1].defeatedTurn, 0) << "its party label still holds";
    // An own or allied building is not occupied.
    EXPECT_EQ(OccupyTargetSite(), 0);
}

// The city's label is red's last hold: breaking it annexes red, which hands
// the city to blue before the capture; the capture still marks it lost, so
// red's victory target keeps nobody in the game.
TEST_F(VictoryLabelTest, ACaptureAfterTheAnnexationItCausedStillMarksTheTargetLost)
{
    GetBuildingTable()[kRedCity].victoryTarget = 1;
    GetBuildingTable()[kRedCity].named = 1;
    AutoLabelVictoryBuildings();
    ASSERT_EQ(FindBuildingLabel(kRedCity), MakeLabelSlot(1, kLabelKindVictory, 1));
    // Sticking the label on kNoParty takes it off party 40. This comes after the automatic
    // labelling, so that the city's label is already in index 1 and red is never without one.
    ASSERT_EQ(StickPartyLabelAs(2, MakeLabelSlot(1, kLabelKindVictory, 0), kNoParty, ""), 1);
    gSelection.currentX = 12;
    gSelection.currentY = 10;
    EXPECT_EQ(OccupyTargetSite(), 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetNationTable()[1].annexedBy, 1);
    EXPECT_EQ(B(kRedCity).owner, 1);
    EXPECT_EQ(B(kRedCity).lost, 1);
    // The annexation has already moved the city into blue's count, so the capture that follows
    // must not add it again: the former capital and the city make 2, not 3.
    EXPECT_EQ(GetNationTable()[0].buildingCounts[1], 2) << "red's two cities, counted once";
}

TEST_F(CaptureTest, HasNationBase)
{
    EXPECT_EQ(HasNationBase(2), 1);
    // Red still owns its capital, but a nation that does not take part has no base. The numbers 0
    // and 5 name no nation and also give 0.
    GetNationTable()[1].controller = kControllerNotParticipating;
    EXPECT_EQ(HasNationBase(2), 0);
    EXPECT_EQ(HasNationBase(0), 0);
    EXPECT_EQ(HasNationBase(5), 0);
}

} // namespace

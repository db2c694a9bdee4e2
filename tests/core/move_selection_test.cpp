// The click flow: selection, move, confirm, refusals, ambushes, fuel and
// crashes, the aircraft's fuel at the end of the action phase, and the packed
// action result.
#include <gtest/gtest.h>

#include "model/economy.h"
#include "tests/core/scenario_fixture.h"

namespace {

using namespace scenario;

class MoveSelectionTest : public ScenarioTest {};

TEST_F(MoveSelectionTest, SelectMoveAndConfirm)
{
    AddParty(0, 5, 5, kTank);
    const unsigned fuel = P(0).fuel;

    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(gSelection.party, 0);
    EXPECT_EQ(gSelection.nation, 1);
    EXPECT_TRUE(P(0).flags & kPartySelectionMark);
    EXPECT_EQ(IsHexReachable(8, 5), 1);
    EXPECT_EQ(IsHexReachable(20, 5), 0); // beyond the tank's 6 move points

    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateMoved);
    EXPECT_EQ(gMovePathLength, 3);
    EXPECT_EQ(PartyAt(8, 5), 0u);
    EXPECT_EQ(PartyAt(5, 5), kNoParty);
    EXPECT_EQ(+P(0).x, 5); // the position moves only at the commit

    ASSERT_EQ(OnConfirmClick(kNoParty, 8, 5), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(gSelection.party, kNoParty);
    EXPECT_EQ(+P(0).x, 8);
    EXPECT_EQ(+P(0).y, 5);
    EXPECT_EQ(P(0).flags & (kPartyActed | kPartySelectionMark), kPartyActed);
    EXPECT_EQ(+P(0).fuel, static_cast<int>(fuel - 3));
    EXPECT_CONSISTENT();
}

// Along the route each hex left is drawn again, and the whole view too when
// the acting nation sees that hex and the map does not show every nation;
// each hex reached is drawn when the viewing side sees it (the mover's
// selection mark shows it to a person, not while the computer acts).
TEST_F(MoveSelectionTest, TheGlideRedrawsWhatTheViewersSee)
{
    using Redraws = std::vector<std::string>;
    struct Row {
        const char* name;
        bool computer;
        uint8_t viewing;
        uint8_t hiddenFromActing; // column on row 5 that nation 1 does not see
        Redraws expected;
    } rows[] = {
        {"a person's move",
         false,
         1,
         0,
         {"hex5,5", "view", "hex6,5", "hex6,5", "view", "hex7,5", "hex7,5", "view", "hex8,5"}},
        {"every nation shown",
         false,
         5,
         0,
         {"hex5,5", "hex6,5", "hex6,5", "hex7,5", "hex7,5", "hex8,5"}},
        {"a hex the mover's nation does not see",
         false,
         1,
         6,
         {"hex5,5", "view", "hex6,5", "hex6,5", "hex7,5", "hex7,5", "view", "hex8,5"}},
        {"the computer, watched by a nation that sees nothing",
         true,
         2,
         0,
         {"hex5,5", "view", "hex6,5", "view", "hex7,5", "view"}},
    };
    for (const Row& row : rows) {
        ClearSelection(0);
        ResetMoveGrid(GetReachMoveGrid());
        ClearParty(&P(0));
        for (int x = 0; x < kMapSize; ++x)
            GetMapHex(x, 5)->party = kNoParty;
        GetGameHeader()->fogOfWar = 1;
        GetGameHeader()->viewingNation = row.viewing;
        for (int x = 0; x < kMapSize; ++x)
            GetMapHex(x, 5)->visibility = x == row.hiddenFromActing ? 0 : 1; // nation 1's bit
        AddParty(0, 5, 5, kTank);
        SetComputerActingFlag(row.computer);
        ASSERT_EQ(Select(0), 1) << row.name;
        ui.redraws.clear();
        ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1) << row.name;
        EXPECT_EQ(ui.redraws, row.expected) << row.name;
    }
    SetComputerActingFlag(false);
}

TEST_F(MoveSelectionTest, RefusedSelectionsAndClicks)
{
    AddParty(0, 5, 5, kTank);
    AddParty(1, 6, 5, kTank).flags = kPartyActed;
    AddParty(2, 7, 5, kTank).flags = kPartyBrokenDown;
    AddParty(40, 9, 9, kTank); // nation 2 while nation 1 acts

    EXPECT_EQ(SelectParty(1, 6, 5), 0);
    EXPECT_EQ(SelectParty(2, 7, 5), 0);
    EXPECT_EQ(SelectParty(40, 9, 9), 0);
    EXPECT_EQ(SelectParty(kNoParty, 1, 1), 0);
    EXPECT_EQ(OnDestinationClick(kNoParty, 5, 6), 0); // nothing selected
    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(SelectParty(0, 5, 5), 0);                 // already selected
    EXPECT_EQ(OnConfirmClick(kNoParty, 5, 6), 0);       // not moved yet
    EXPECT_EQ(OnDestinationClick(kNoParty, 30, 30), 0); // out of range
    EXPECT_EQ(OnDestinationClick(kNoParty, -1, 5), 0);
    EXPECT_EQ(OnDestinationClick(1, 6, 5), 0); // an own party: no building or carrier
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(gSelection.currentX, 5);
}

TEST_F(MoveSelectionTest, ZeroStepMoveCostsGroundNothingAndFixedWingHalfItsMove)
{
    AddParty(0, 5, 5, kTank);
    AddParty(1, 10, 10, kFighter);
    const unsigned tankFuel = P(0).fuel;
    const unsigned fighterFuel = P(1).fuel;

    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(0, 5, 5), 1);
    EXPECT_EQ(gMovePathLength, 0);
    ASSERT_EQ(OnConfirmClick(0, 5, 5), 1);
    EXPECT_EQ(+P(0).fuel, static_cast<int>(tankFuel));
    EXPECT_TRUE(P(0).flags & kPartyActed);
    EXPECT_CONSISTENT();

    ASSERT_EQ(Select(1), 1);
    ASSERT_EQ(OnDestinationClick(1, 10, 10), 1);
    ASSERT_EQ(OnConfirmClick(1, 10, 10), 1);
    EXPECT_EQ(+P(1).fuel, static_cast<int>(fighterFuel - GetWeaponTable()[kFighter].move / 2));
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, SelectedInsideABuildingAndConfirmedOnItsHexLeavesIt)
{
    AddBuilding(0, kBuildingArmyBase, 1, 5, 5);
    StoreParty(0, 0, kTank);
    EXPECT_CONSISTENT();

    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(PartyAt(5, 5), 0u); // stands on the map while selected
    ASSERT_EQ(OnDestinationClick(0, 5, 5), 1);
    ASSERT_EQ(OnConfirmClick(0, 5, 5), 1);
    EXPECT_EQ(P(0).flags & kPartyStowed, 0);
    EXPECT_EQ(GetBuildingTable()[0].parties[0], kNoParty);
    EXPECT_EQ(PartyAt(5, 5), 0u);
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, AmbushByAHiddenEnemyBesideTheRoute)
{
    GetGameHeader()->fogOfWar = 1;
    AddParty(0, 5, 5, kTank);
    AddParty(40, 7, 5, kTank); // nation 2, on the route, unseen by nation 1
    GetMapHex(7, 5)->visibility = 0x02;

    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(IsHexReachable(9, 5), 1); // the hidden tank does not block the range
    EXPECT_EQ(OnDestinationClick(kNoParty, 9, 5), 0);

    // Stopped on the first hex, where the hidden tank was found beside it.
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(+P(0).x, 6);
    EXPECT_EQ(+P(0).y, 5);
    EXPECT_EQ(PartyAt(6, 5), 0u);
    EXPECT_TRUE(P(0).flags & kPartyActed);
    // "敵", the ambusher's weapon and string 5 of the program's table (the
    // text in the user's language), over the main window.
    const std::string weapon(GetWeaponTable()[kTank].name,
                             strnlen(GetWeaponTable()[kTank].name, 16));
    EXPECT_TRUE(ui.Saw("box: |\x93\x47" + weapon + "<string 5>"));

    // The ambusher fired; the mover only took its fire.
    EXPECT_EQ(gBattleRecord.attacker, 0);
    EXPECT_EQ(gBattleRecord.defender, 40);
    EXPECT_EQ(+gBattleRecord.offerPrediction, 0u);
    EXPECT_EQ(+gBattleRecord.attackerResult.actualKills, 0);
    EXPECT_EQ(+P(40).machines, 10);
    EXPECT_EQ(+P(0).machines, 10 - gBattleRecord.defenderResult.actualKills);
    EXPECT_GT(+gBattleRecord.defenderResult.actualKills, 0);
    EXPECT_EQ(+P(40).ammunition, GetWeaponTable()[kTank].ammunition - 1);
    EXPECT_EQ(+P(0).ammunition, +GetWeaponTable()[kTank].ammunition);
    EXPECT_EQ(gIgnoreAttackRange, 0);
    // The fog opened along the way shows the ambusher now.
    EXPECT_TRUE(GetMapHex(7, 5)->visibility & 0x01);
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, DisarmedHiddenPartyOnTheRouteStopsWithoutBattleAndCountsAStep)
{
    GetGameHeader()->fogOfWar = 1;
    AddParty(0, 5, 5, kTank);
    AddParty(40, 7, 5, kTank).ammunition = 0;
    GetMapHex(7, 5)->visibility = 0x02;
    const unsigned fuel = P(0).fuel;

    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(OnDestinationClick(kNoParty, 9, 5), 0);
    EXPECT_EQ(+P(0).x, 6);
    EXPECT_EQ(+P(40).x, 7);
    EXPECT_EQ(PartyAt(7, 5), 40u);
    EXPECT_FALSE(ui.SawPrefix("box:"));
    EXPECT_EQ(+P(0).machines, 10);
    // One step made, two charged: the step into the hidden party counts.
    EXPECT_EQ(+P(0).fuel, static_cast<int>(fuel - 2));
    EXPECT_CONSISTENT();
}

// The other machines replay a person's action from its shared result. A move
// cut short by an ambush goes out as the order that was clicked, so that the
// replay takes the same route and meets the same ambush on the same step
// (charging the step into the hidden party too); a move to the hex where it
// stopped would charge one step.
ActionResultRecord gSharedRecord;
int gSharedCount = 0;

TEST_F(MoveSelectionTest, AmbushSharesTheClickedDestination)
{
    void (*const kept)() = gNetPlayHooks.ShareActionResult;
    gNetPlayHooks.ShareActionResult = [] {
        PackActionResult(&gSelection, &gSharedRecord);
        ++gSharedCount;
    };
    gSharedCount = 0;
    GetGameHeader()->fogOfWar = 1;
    AddParty(0, 5, 5, kTank);
    AddParty(40, 7, 5, kTank).ammunition = 0;
    GetMapHex(7, 5)->visibility = 0x02;

    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(OnDestinationClick(kNoParty, 9, 5), 0);
    gNetPlayHooks.ShareActionResult = kept;
    ASSERT_EQ(gSharedCount, 1);
    EXPECT_EQ(gSharedRecord.party, 0);
    EXPECT_EQ(gSharedRecord.startX, 5);
    EXPECT_EQ(gSharedRecord.currentX, 6); // where it stopped
    EXPECT_EQ(gSharedRecord.currentY, 5);
    EXPECT_EQ(gSharedRecord.destX, 9); // the clicked hex
    EXPECT_EQ(gSharedRecord.destY, 5);
    EXPECT_EQ(+gSharedRecord.commandMode, kCommandMove);
    EXPECT_EQ(+P(0).x, 6);
    EXPECT_CONSISTENT();
}

// An ambush met on a hex the mover shares with its own party: the battle is
// fought there, beside the ambusher, and the mover is then set back to the
// last hex it had to itself, or into what it set out from. Each case sets
// out from the open, from a landing ship, or from a building whose hex holds
// another party in the open; the mover lives through the battle or not.
struct SharedHexAmbushCase {
    const char* name;
    int start;        // 0 the open, 1 a landing ship, 2 a building
    uint8_t machines; // the mover's
};

class SharedHexAmbushTest : public MoveSelectionTest,
                            public ::testing::WithParamInterface<SharedHexAmbushCase> {};

TEST_P(SharedHexAmbushTest, IsFoughtWhereTheMoveStoppedAndTheMoverSetBack)
{
    const SharedHexAmbushCase c = GetParam();
    GetGameHeader()->fogOfWar = 1;
    if (c.start == 0) {
        AddParty(0, 5, 5, kTank, c.machines);
    } else if (c.start == 1) {
        GetMapHex(5, 5)->terrain = kShallows;
        AddParty(2, 5, 5, kLandingShip);
        AddCargo(0, 2, kAmphibian).machines = c.machines;
    } else {
        AddBuilding(0, kBuildingArmyBase, 1, 5, 5);
        StoreParty(0, 0, kTank).machines = c.machines;
        AddParty(2, 5, 5, kTank); // in the open on the building's hex
    }
    const uint8_t moverWeapon = P(0).weapon;
    AddParty(1, 6, 5, kTank);  // own tank on the route
    AddParty(40, 7, 6, kTank); // hidden beside it
    GetMapHex(7, 6)->visibility = 0x02;
    const unsigned fuel = P(0).fuel;
    EXPECT_CONSISTENT();

    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(OnDestinationClick(kNoParty, 8, 5), 0);

    // Fought at (6, 5), next to the hidden tank, which fired.
    EXPECT_EQ(gBattleRecord.attacker, 0);
    EXPECT_EQ(gBattleRecord.defender, 40);
    EXPECT_EQ(+gBattleRecord.distance, 1);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordAttackerX), 6);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordAttackerY), 5);
    const unsigned kills = gBattleRecord.defenderResult.actualKills;
    EXPECT_GT(kills, 0u);
    EXPECT_EQ(+P(40).ammunition, GetWeaponTable()[kTank].ammunition - 1);

    // The own tank keeps its hex; the mover is back where it set out from.
    EXPECT_EQ(PartyAt(6, 5), 1u);
    EXPECT_EQ(+P(1).machines, 10);
    if (kills >= c.machines) {
        EXPECT_EQ(P(0).weapon, kNoWeapon);
        EXPECT_NE(PartyAt(5, 5), 0u);
    } else {
        EXPECT_EQ(P(0).weapon, moverWeapon);
        EXPECT_EQ(+P(0).machines, static_cast<int>(c.machines - kills));
        EXPECT_EQ(+P(0).x, 5);
        EXPECT_EQ(+P(0).y, 5);
        EXPECT_TRUE(P(0).flags & kPartyActed);
        EXPECT_EQ(+P(0).fuel, static_cast<int>(fuel - 1));
        EXPECT_EQ(PartyAt(5, 5), c.start == 0 ? 0u : 2u);
        if (c.start == 1) {
            EXPECT_TRUE(P(0).flags & kPartyAboard);
            EXPECT_EQ(P(2).cargo[0], 0);
        }
        if (c.start == 2) {
            EXPECT_TRUE(P(0).flags & kPartyStowed);
            EXPECT_EQ(GetBuildingTable()[0].parties[0], 0);
        }
    }
    EXPECT_FALSE(gMoverStaysInContainer);
    EXPECT_CONSISTENT();
}

const SharedHexAmbushCase kSharedHexAmbushCases[] = {
    {"FromTheOpen", 0, 10},      {"FromTheOpenDestroyed", 0, 1},
    {"FromALandingShip", 1, 10}, {"FromALandingShipDestroyed", 1, 1},
    {"FromABuilding", 2, 10},    {"FromABuildingDestroyed", 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Starts, SharedHexAmbushTest, ::testing::ValuesIn(kSharedHexAmbushCases),
                         [](const ::testing::TestParamInfo<SharedHexAmbushCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MoveSelectionTest, RevealAlongThePath)
{
    GetGameHeader()->fogOfWar = 1;
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].visibility = 0;
    AddParty(0, 5, 5, kTank); // vision 1
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 8, 5), 1);
    EXPECT_TRUE(GetMapHex(6, 4)->visibility & 1);   // beside the first step
    EXPECT_TRUE(GetMapHex(9, 5)->visibility & 1);   // beside the destination
    EXPECT_FALSE(GetMapHex(10, 5)->visibility & 1); // two steps off
    EXPECT_FALSE(GetMapHex(5, 3)->visibility & 1);

    // A form that cannot move and has another form: the smaller vision along
    // the way, the larger at the end.
    Weapon& w = GetWeaponTable()[kTank];
    w.move = 0;
    w.alternate = kArtillery;
    w.vision = 3;
    GetWeaponTable()[kArtillery].vision = 1;
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].visibility = 0;
    gSelection.startX = 20;
    gSelection.startY = 20;
    gSelection.destX = 24;
    gSelection.destY = 20;
    for (int i = 0; i < 4; ++i)
        gMovePath[i] = {1, 0};
    gMovePathLength = 4;
    GetGameHeader()->currentNation = 1;
    RevealAlongPath(kTank);
    EXPECT_TRUE(GetMapHex(22, 19)->visibility & 1);  // beside the way
    EXPECT_FALSE(GetMapHex(19, 20)->visibility & 1); // 2 from the first step
    EXPECT_TRUE(GetMapHex(27, 20)->visibility & 1);  // 3 from the destination
    EXPECT_FALSE(GetMapHex(28, 20)->visibility & 1);
}

TEST_F(MoveSelectionTest, FixedWingWithFuelEqualToTheCostCrashes)
{
    AddParty(0, 5, 5, kFighter).fuel = GetWeaponTable()[kFighter].move / 2;
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 7, 5), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 7, 5), 1);
    EXPECT_EQ(+P(0).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(7, 5), kNoParty);
    EXPECT_EQ(PartyAt(5, 5), kNoParty);
    EXPECT_TRUE(ui.Saw("crash:0"));
    EXPECT_EQ(+War(1).losses, 10);
    EXPECT_EQ(+War(1).partiesLost, 1);
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, HelicopterPaysOnePerStep)
{
    AddParty(0, 5, 5, kHelicopter);
    const unsigned fuel = P(0).fuel;
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 7, 5), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 7, 5), 1);
    EXPECT_EQ(+P(0).fuel, static_cast<int>(fuel - 2));
}

TEST_F(MoveSelectionTest, BurnFlightFuelAtTheEndOfTheActionPhase)
{
    const unsigned half = GetWeaponTable()[kFighter].move / 2;
    AddParty(0, 1, 1, kFighter).fuel = 20;
    AddParty(1, 2, 2, kFighter).fuel = 20;
    P(1).flags = kPartyActed;
    AddParty(2, 3, 3, kHelicopter).fuel = 20;
    AddParty(3, 4, 4, kFighter).fuel = static_cast<uint16_t>(half);
    AddBuilding(0, kBuildingAirBase, 1, 6, 6);
    StoreParty(4, 0, kFighter).fuel = 20;
    AddParty(40, 8, 8, kFighter).fuel = 20; // another nation's aircraft
    EXPECT_CONSISTENT();

    BurnFlightFuel();

    EXPECT_EQ(+P(0).fuel, static_cast<int>(20 - half));
    EXPECT_EQ(+P(1).fuel, 20);
    EXPECT_EQ(+P(2).fuel, 20);
    EXPECT_EQ(+P(3).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(4, 4), kNoParty);
    EXPECT_EQ(+P(4).fuel, 20);
    EXPECT_EQ(+P(40).fuel, 20);
    EXPECT_EQ(P(1).flags & kPartyActed, 0); // acted flags cleared afterwards
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, FixedWingWithNoFuelLeftCrashesEvenWhenItsHalfMoveIsZero)
{
    GetWeaponTable()[kFighter].move = 1; // half its move burns nothing
    AddParty(0, 1, 1, kFighter).fuel = 0;
    AddParty(1, 2, 2, kFighter).fuel = 5;
    AddParty(2, 3, 3, kHelicopter).fuel = 0; // not fixed-wing: never tested
    BurnFlightFuel();
    EXPECT_EQ(+P(0).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(1, 1), kNoParty);
    EXPECT_EQ(+P(1).fuel, 5);
    EXPECT_EQ(+P(2).weapon, kHelicopter);
    EXPECT_CONSISTENT();
}

TEST_F(MoveSelectionTest, CarriedPartyActsOnlyFromAllowedCarriers)
{
    GetMapHex(10, 10)->terrain = kSea;
    GetMapHex(12, 12)->terrain = kShallows;
    AddParty(0, 10, 10, kCarrier);
    AddCargo(1, 0, kFighter);
    AddParty(2, 12, 12, kLandingShip);
    AddCargo(3, 2, kTank);
    GetMapHex(14, 14)->terrain = kSea;
    AddParty(4, 14, 14, kLandingShip);
    AddCargo(5, 4, kTank);
    EXPECT_EQ(CanCarriedPartyAct(0), 1);
    EXPECT_EQ(CanCarriedPartyAct(1), 1);
    EXPECT_EQ(CanCarriedPartyAct(3), 1);
    EXPECT_EQ(CanCarriedPartyAct(5), 0);
    EXPECT_EQ(CanCarriedPartyAct(kNoParty), 0);
    EXPECT_EQ(CanCarriedPartyAct(100), 0);
}

TEST_F(MoveSelectionTest, SavedHexUnderTheSelectionAndVisibility)
{
    AddBuilding(3, kBuildingCity, 1, 8, 5);
    AddParty(0, 5, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    // Coordinates and the party record are the caller's: left as they are.
    HexInfo info = {};
    info.x = 40;
    info.y = 41;
    Party* const callers = &P(9);
    info.partyRecord = callers;
    GetSelectionSavedHexInfo(&info);
    EXPECT_EQ(info.party, 0);
    EXPECT_EQ(info.weapon, GetWeaponTable() + kTank);
    EXPECT_EQ(info.partyRecord, callers);
    EXPECT_EQ(info.buildingRecord, nullptr);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    GetSelectionSavedHexInfo(&info);
    EXPECT_EQ(info.terrain, kBuildingCity);
    EXPECT_EQ(info.party, kNoParty);
    EXPECT_EQ(info.weapon, nullptr);
    EXPECT_EQ(info.partyRecord, callers);
    EXPECT_EQ(info.buildingRecord, GetBuildingTable() + 3);
    EXPECT_EQ(info.x, 40);
    EXPECT_EQ(info.y, 41);

    // Clearing keeps the target fields and the battle seed.
    gSelection.targetParty = 7;
    gSelection.gBattleSeed = 99;
    gSelection.gSurrenderAnswer = 1;
    ClearSelection(0);
    EXPECT_EQ(gSelection.targetParty, 7);
    EXPECT_EQ(+gSelection.gBattleSeed, 99u);
    EXPECT_EQ(+gSelection.gSurrenderAnswer, 1);
    ClearSelection(1);
    EXPECT_EQ(+gSelection.gSurrenderAnswer, 0);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(gSelection.startX, kNone8);

    GetGameHeader()->fogOfWar = 1;
    GetMapHex(3, 3)->visibility = 0x02;
    EXPECT_EQ(IsHexVisibleToNation(3, 3, 1), 0);
    EXPECT_EQ(IsHexVisibleToNation(3, 3, 2), 1);
    GetNationTable()[0].allianceMask = 0x03;
    EXPECT_EQ(IsHexVisibleToNation(3, 3, 1), 1); // an ally's sight counts
    GetGameHeader()->fogOfWar = 0;
    GetMapHex(3, 3)->visibility = 0;
    EXPECT_EQ(IsHexVisibleToNation(3, 3, 1), 1);
}

TEST_F(MoveSelectionTest, ActionResultRecordRoundTrip)
{
    MoveSelection s = {};
    s.party = 41;
    s.nation = 2;
    s.startX = 1;
    s.startY = 2;
    s.currentX = 3;
    s.currentY = 4;
    s.destX = 5;
    s.destY = 6;
    s.moveState = 2;
    s.commandMode = 1;
    s.targetParty = 7;
    s.targetNation = 1;
    s.targetX = 8;
    s.targetY = 47;
    s.gSurrenderAnswer = 0x0102;
    s.gBattleSeed = 0x0A0B0C0D;
    ActionResultRecord record;
    PackActionResult(&s, &record);
    uint8_t bytes[kActionResultBytes];
    std::memcpy(bytes, &record, sizeof bytes);
    const uint8_t expected[kActionResultBytes] = {41, 2, 1, 2,  3, 4, 5,    6,    2,    1,
                                                  7,  1, 8, 47, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

    MoveSelection back = {};
    ActionResultRecord received;
    std::memcpy(&received, expected, sizeof received);
    ASSERT_EQ(UnpackActionResult(&received, &back), 1);
    ActionResultRecord again;
    PackActionResult(&back, &again);
    EXPECT_EQ(std::memcmp(&again, expected, sizeof again), 0);
    EXPECT_EQ(+back.gBattleSeed, 0x0A0B0C0Du);
    EXPECT_EQ(+back.gSurrenderAnswer, 0x0102);
    EXPECT_EQ(+back.moveState, 2u);
}

TEST_F(MoveSelectionTest, ActionResultRecordFromAPeerIsChecked)
{
    const uint8_t good[kActionResultBytes] = {0,   1,   1,   1,   2, 2, 2, 2, 2, 0,
                                              255, 255, 255, 255, 0, 0, 0, 0, 0, 0};
    struct Case {
        int offset;
        uint8_t value;
    } bad[] = {{0, 160}, {1, 5}, {2, 48}, {7, 200}, {8, 3}, {9, 6}, {10, 170}, {11, 9}, {13, 48}};
    ActionResultRecord record;
    std::memcpy(&record, good, sizeof record);
    MoveSelection s = {};
    ASSERT_EQ(UnpackActionResult(&record, &s), 1);
    for (const Case& c : bad) {
        uint8_t bytes[kActionResultBytes];
        std::memcpy(bytes, good, sizeof bytes);
        bytes[c.offset] = c.value;
        std::memcpy(&record, bytes, sizeof record);
        MoveSelection untouched = {};
        untouched.party = 99;
        EXPECT_EQ(UnpackActionResult(&record, &untouched), 0) << "offset " << c.offset;
        EXPECT_EQ(untouched.party, 99);
    }
}

TEST_F(MoveSelectionTest, PopupPlacement)
{
    // PosStatus 3, beside: right of and below the hex.
    PopupPoint p = PlacePopupNearHex(100, 100, 60, 80, 1, 3, 32, 640, 480);
    EXPECT_EQ(p.x, 148);
    EXPECT_EQ(p.y, 132);
    // PosStatus 0 near the left edge is pushed back onto the screen.
    p = PlacePopupNearHex(10, 200, 60, 80, 1, 0, 32, 640, 480);
    EXPECT_EQ(p.x, 10 - (16 + 60) + 60 + 64);
    EXPECT_EQ(p.y, 120);
    // Past the right and bottom edges.
    p = PlacePopupNearHex(600, 440, 60, 80, 1, 3, 32, 640, 480);
    EXPECT_EQ(p.x, 648 - 124);
    EXPECT_EQ(p.y, 472 - 112);
}

} // namespace

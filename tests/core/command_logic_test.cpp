// The command window's logic: button states, the cancel paths, the fuel of a
// committed move, and the computer player's presses (battle, transform, stow
// and load, with and without a move first).
#include <gtest/gtest.h>

#include "tests/core/scenario_fixture.h"

namespace {

using namespace scenario;

class CommandLogicTest : public ScenarioTest {
protected:
    std::string States()
    {
        std::string s;
        for (int i = 0; i < kCommandButtonCount; ++i)
            s += static_cast<char>('0' + GetCommandButtonState(i));
        return s;
    }
};

TEST_F(CommandLogicTest, ButtonStates)
{
    AddBuilding(0, kBuildingArmyBase, 1, 8, 5);
    AddParty(0, 5, 5, kTank, 5);
    AddParty(1, 5, 6, kTank, 5); // merge partner
    AddParty(40, 4, 5, kTank);   // enemy next to the start
    AddParty(2, 9, 9, kApc);

    UpdateCommandButtons();
    EXPECT_EQ(States(), "000001"); // nothing selected: cancel only

    ASSERT_EQ(Select(0), 1);
    UpdateCommandButtons();
    EXPECT_EQ(States(), "110001"); // battle and merge

    ASSERT_EQ(RunCommandButton(kCommandButtonBattle), 1);
    UpdateCommandButtons();
    EXPECT_EQ(States(), "000001"); // choosing a target
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);

    // On the own base: stow is open; the reached hex is empty, so the actions
    // stay open too (nothing adjacent there to fight or merge with).
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    UpdateCommandButtons();
    EXPECT_EQ(States(), "000101");
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);

    ASSERT_EQ(Select(2), 1);
    UpdateCommandButtons();
    EXPECT_EQ(States(), "001001"); // the APC may change form on plain ground
}

TEST_F(CommandLogicTest, StowingPartyOnAnOccupiedHexHasTheActionsClosed)
{
    GetMapHex(8, 5)->terrain = kShallows;
    AddParty(1, 8, 5, kLandingShip);
    AddParty(0, 5, 5, kAmphibian);
    AddParty(40, 9, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(1, 8, 5), 1);
    UpdateCommandButtons();
    // Load is open; battle stays closed because the reached hex holds the ship.
    EXPECT_EQ(States(), "000011");
}

TEST_F(CommandLogicTest, DisabledCommandsAreIgnoredAndUnknownIdsToo)
{
    AddParty(0, 5, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(RunCommandButton(kCommandButtonBattle), 0); // no target
    EXPECT_EQ(RunCommandButton(kCommandButtonTransform), 0);
    EXPECT_EQ(RunCommandButton(20040), 0);
    EXPECT_EQ(RunCommandButton(20047), 0);
    EXPECT_EQ(+gSelection.commandMode, kCommandMove);
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
}

TEST_F(CommandLogicTest, CancelAfterAMovePutsThePartyBackAtItsStart)
{
    AddParty(0, 5, 5, kTank);
    AddParty(1, 7, 7, kTank);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(gSelection.currentX, 5);
    EXPECT_EQ(PartyAt(5, 5), 0u);
    EXPECT_EQ(PartyAt(8, 5), kNoParty);
    EXPECT_EQ(ui.commandWindowShown, 1);
    EXPECT_EQ(IsHexReachable(8, 5), 1); // the range is shown again

    // A second move from the start works as the first.
    ASSERT_EQ(OnDestinationClick(kNoParty, 6, 5), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 6, 5), 1);
    EXPECT_EQ(+P(0).x, 6);
    EXPECT_EQ(+P(0).fuel, GetWeaponTable()[kTank].fuel - 1);
    EXPECT_CONSISTENT();
}

TEST_F(CommandLogicTest, CancelOfASelectionInsideABuildingPutsTheHexBack)
{
    AddBuilding(0, kBuildingArmyBase, 1, 5, 5);
    StoreParty(0, 0, kTank);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(PartyAt(5, 5), kNoParty);
    EXPECT_EQ(P(0).flags, kPartyStowed);
    EXPECT_EQ(IsHexReachable(6, 5), 0);
    EXPECT_CONSISTENT();
}

TEST_F(CommandLogicTest, ChargeMoveFuel)
{
    AddParty(0, 5, 5, kTank).fuel = 10;
    AddParty(1, 6, 6, kTank).fuel = 2;
    AddParty(2, 7, 7, kFighter).fuel = 6;
    AddParty(3, 8, 8, kFighter).fuel = 7;
    gMovePathLength = 2;
    ChargeMoveFuel(0);
    EXPECT_EQ(+P(0).fuel, 8);
    ChargeMoveFuel(1); // ground party at exactly the cost: empty tank
    EXPECT_EQ(+P(1).fuel, 0);
    EXPECT_EQ(+P(1).weapon, kTank);
    ChargeMoveFuel(2); // aircraft at exactly the cost (half its move, 6): crash
    EXPECT_EQ(+P(2).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(7, 7), kNoParty);
    ChargeMoveFuel(3);
    EXPECT_EQ(+P(3).fuel, 1);
    EXPECT_CONSISTENT();
}

// The computer player selects, optionally moves, and presses a button, with
// no target marks and no chooser.
class ComputerPressTest : public CommandLogicTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        CommandLogicTest::SetUp();
        if (IsSkipped())
            return;
        GetNationTable()[0].controller = kControllerComputer;
        SetComputerActingFlag(true);
    }
    bool moveFirst() const { return GetParam(); }
};

TEST_P(ComputerPressTest, Battle)
{
    AddParty(0, 4, 5, kTank);
    AddParty(40, 7, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    if (moveFirst()) {
        ASSERT_EQ(OnDestinationClick(kNoParty, 6, 5), 1);
    } else {
        P(40).x = 5;
        GetMapHex(7, 5)->party = kNoParty;
        GetMapHex(5, 5)->party = 40;
    }
    ASSERT_EQ(PressCommandButton(1), 1);
    ClearTargetMarks(); // the computer does not need the marks
    const Party& t = P(40);
    const int tx = t.x, ty = t.y;
    if (moveFirst()) {
        ASSERT_EQ(OnConfirmClick(40, tx, ty), 1); // commits the move
    } else {
        ASSERT_EQ(OnDestinationClick(40, tx, ty), 0); // moves nothing
    }
    EXPECT_FALSE(ui.SawPrefix("prediction:")); // a computer nation is not asked
    EXPECT_EQ(gBattleRecord.defender, 40);
    EXPECT_TRUE(P(0).flags & kPartyFought);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_CONSISTENT();
}

TEST_P(ComputerPressTest, Transform)
{
    AddBuilding(0, kBuildingCity, 2, 6, 5);
    AddParty(0, moveFirst() ? 4 : 6, 5, kApc);
    ASSERT_EQ(Select(0), 1);
    if (moveFirst()) {
        ASSERT_EQ(OnDestinationClick(kNoParty, 6, 5), 1);
    }
    ASSERT_EQ(PressCommandButton(3), 1);
    EXPECT_EQ(+P(0).weapon, kInfantry);
    EXPECT_EQ(GetBuildingTable()[0].owner, 1);
    EXPECT_EQ(PartyAt(6, 5), 0u);
    EXPECT_CONSISTENT();
}

TEST_P(ComputerPressTest, Stow)
{
    AddBuilding(0, kBuildingArmyBase, 1, 6, 5);
    AddParty(0, moveFirst() ? 4 : 6, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    if (moveFirst()) {
        ASSERT_EQ(OnDestinationClick(kNoParty, 6, 5), 1);
    }
    ASSERT_EQ(PressCommandButton(4), 1);
    EXPECT_TRUE(P(0).flags & kPartyStowed);
    EXPECT_EQ(GetBuildingTable()[0].parties[0], 0);
    EXPECT_EQ(PartyAt(6, 5), kNoParty);
    EXPECT_CONSISTENT();
}

TEST_P(ComputerPressTest, Load)
{
    if (moveFirst()) {
        // Walks onto a landing ship on shallows, then loads.
        GetMapHex(6, 5)->terrain = kShallows;
        AddParty(1, 6, 5, kLandingShip);
        AddParty(0, 4, 5, kAmphibian);
        ASSERT_EQ(Select(0), 1);
        ASSERT_EQ(OnDestinationClick(1, 6, 5), 1);
    } else {
        // Stored in a naval base beside a transport ship: loads in place.
        AddBuilding(0, kBuildingNavalBase, 1, 6, 5);
        StoreParty(1, 0, kTransportShip);
        StoreParty(0, 0, kTank);
        ASSERT_EQ(Select(0), 1);
    }
    gSelection.targetParty = 1;
    ASSERT_EQ(PressCommandButton(5), 1);
    EXPECT_TRUE(P(0).flags & kPartyAboard);
    EXPECT_EQ(P(0).flags & kPartyStowed, 0);
    EXPECT_EQ(P(0).carrier, 1);
    EXPECT_EQ(PartyAt(6, 5), moveFirst() ? 1u : unsigned{kNoParty});
    EXPECT_FALSE(ui.SawPrefix("chooser:"));
    EXPECT_CONSISTENT();
}

TEST_P(ComputerPressTest, LoadOntoAPartyThatIsNoCarrierDoesNothing)
{
    AddParty(1, 6, 5, kTank);
    AddParty(0, 5, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    gSelection.targetParty = 1;
    EXPECT_EQ(PressCommandButton(5), 0); // load is closed
    gSelection.targetParty = 150;
    UpdateCommandButtons();
    EXPECT_EQ(GetCommandButtonState(4), kButtonDisabled);
    EXPECT_EQ(P(0).flags & kPartyAboard, 0);
}

INSTANTIATE_TEST_SUITE_P(MoveFirst, ComputerPressTest, ::testing::Bool());

} // namespace

// Party commands: merging, capture by transform, stowing, boarding and
// leaving, and the tests the command window and the second click rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/scenario_fixture.h"

namespace {

using namespace scenario;

// Drives party orders the way a player gives them: select a party, click a destination, press a
// command button, and where needed click again to confirm. The tests then compare the party
// records with the map, since a stowed or carried party keeps its coordinates while PartyAt stops
// reporting it. A merge, transform, stow or load ends the order itself, while a plain move waits
// for OnConfirmClick. OrderMerge wraps the merge sequence for a party that has not moved, and its
// negative results tell which step refused. Selection and nation tables are shared state, so a
// test that reuses them cancels or resets between orders.
class PartyCommandsTest : public ScenarioTest {
protected:
    int OrderMerge(unsigned from, unsigned into)
    {
        // Results: -1 when the party cannot be selected, -2 when the merge button refuses, -3 when
        // the click reports a move, 1 when the merge was done. A 0 means the target was turned
        // down and the order is still open, so the caller has to cancel it.
        if (!Select(from))
            return -1;
        if (!RunCommandButton(kCommandButtonMerge))
            return -2;
        // The click moves nothing; the merge took place when it let the
        // selection go.
        if (OnDestinationClick(into, P(into).x, P(into).y) != 0)
            return -3;
        return gSelection.moveState == kMoveStateNone ? 1 : 0;
    }
};

// A party holds at most 10 machines here, so 6 + 7 fills the target with 4 and leaves 3 behind.
// The other values become averages weighted by machines: the target's 6 at their old value and the
// 4 arrivals at the source's.
TEST_F(PartyCommandsTest, MergeSevenIntoSixMovesFour)
{
    Party& s = AddParty(0, 5, 5, kTank, 7);
    s.fuel = 40;
    s.experience = 100;
    s.morale = 20;
    s.ammunition = 7;
    Party& t = AddParty(1, 6, 5, kTank, 6);
    t.fuel = 10;
    t.experience = 0;
    t.morale = 30;
    t.ammunition = 2;

    ASSERT_EQ(OrderMerge(0, 1), 1);
    // Unary plus hands the macro a promoted copy, so it does not bind a reference to the field and
    // a byte-sized one prints as a number.
    EXPECT_EQ(+t.machines, 10);
    EXPECT_EQ(+s.machines, 3);
    // (60 + 160) / 10 = 22. In the same way experience becomes 40, morale 26 and ammunition 4, all
    // without a remainder, so rounding plays no part.
    EXPECT_EQ(+t.fuel, (6 * 10 + 4 * 40) / 10);
    EXPECT_EQ(+t.experience, (4 * 100) / 10);
    EXPECT_EQ(+t.morale, (6 * 30 + 4 * 20) / 10);
    EXPECT_EQ(+t.ammunition, (6 * 2 + 4 * 7) / 10);
    EXPECT_TRUE(s.flags & kPartyActed);
    EXPECT_TRUE(t.flags & kPartyActed);
    // The 3 machines left over keep their hex; only a party merged away completely gives it up.
    EXPECT_EQ(PartyAt(5, 5), 0u);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_CONSISTENT();
}

TEST_F(PartyCommandsTest, MergeThreeIntoSevenEmptiesTheMergingParty)
{
    AddParty(0, 5, 5, kTank, 3);
    AddParty(1, 6, 5, kTank, 7);
    ASSERT_EQ(OrderMerge(0, 1), 1);
    EXPECT_EQ(+P(1).machines, 10);
    // 3 + 7 is exactly 10, so nothing remains of party 0. An empty record is marked by kNoWeapon,
    // and its hex must be released along with it.
    EXPECT_EQ(+P(0).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(5, 5), kNoParty);
    EXPECT_EQ(PartyAt(6, 5), 1u);
    EXPECT_CONSISTENT();
}

TEST_F(PartyCommandsTest, MergeAfterMovingEmptiesOnTheReachedHex)
{
    AddParty(0, 5, 5, kTank, 3);
    AddParty(1, 8, 5, kTank, 7);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 7, 5), 1);
    ASSERT_EQ(RunCommandButton(kCommandButtonMerge), 1);
    // After a move the second click goes to OnConfirmClick, whereas OrderMerge, with no move made,
    // sends it to OnDestinationClick.
    ASSERT_EQ(OnConfirmClick(1, 8, 5), 1);
    EXPECT_EQ(+P(0).weapon, kNoWeapon);
    // Both the reached hex and the starting hex must be free, or the map would still point to a
    // party that no longer exists.
    EXPECT_EQ(PartyAt(7, 5), kNoParty);
    EXPECT_EQ(PartyAt(5, 5), kNoParty);
    EXPECT_CONSISTENT();
}

TEST_F(PartyCommandsTest, MergeTargets)
{
    AddParty(0, 5, 5, kTank, 5);
    AddParty(1, 6, 5, kTank, 10);     // full
    // AddParty is given no nation: the id decides it, with 0 to 3 on one side and 40 on another.
    AddParty(40, 4, 5, kTank, 5);     // another nation
    AddParty(2, 5, 4, kArtillery, 5); // another weapon
    AddParty(3, 5, 6, kTank, 9);
    ASSERT_EQ(Select(0), 1);
    uint8_t ids[6];
    // Set before the search so that it also marks the hexes it finds; ClearTargetMarks later
    // resets this switch together with the marks.
    gMarkTargets = 1;
    ASSERT_EQ(FindMergeTargets(0, ids), 1);
    EXPECT_EQ(ids[0], 3);
    // The list ends with kNoParty after the last match, here after one entry.
    EXPECT_EQ(ids[1], kNoParty);
    EXPECT_EQ(HasTargetMark(5, 6), 1);
    EXPECT_EQ(HasTargetMark(6, 5), 0);
    ClearTargetMarks();
    EXPECT_EQ(HasTargetMark(5, 6), 0);
    EXPECT_EQ(gMarkTargets, 0);
}

TEST_F(PartyCommandsTest, CaptureOfACityByTransform)
{
    AddBuilding(0, kBuildingCapital, 1, 2, 2);
    AddBuilding(1, kBuildingCapital, 2, 30, 30);
    AddBuilding(2, kBuildingCity, 2, 8, 5);
    AddParty(0, 5, 5, kApc);
    EXPECT_CONSISTENT();

    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    UpdateCommandButtons();
    EXPECT_EQ(GetCommandButtonState(2), kButtonEnabled);
    EXPECT_EQ(GetCommandButtonState(3), kButtonDisabled); // an enemy city takes nobody
    // Transforming on the reached hex completes the move as well, so no confirming click follows.
    ASSERT_EQ(RunCommandButton(kCommandButtonTransform), 1);

    EXPECT_EQ(+P(0).weapon, kInfantry);
    EXPECT_TRUE(P(0).flags & kPartyAlternateForm);
    EXPECT_TRUE(P(0).flags & kPartyActed);
    EXPECT_EQ(GetBuildingTable()[2].owner, 1);
    EXPECT_EQ(GetMapHex(8, 5)->owner, 1);
    // The nation table starts at 0, so nation 1 is entry 0. Index 1 counts cities: nation 2 still
    // has its capital, yet its count drops to 0.
    EXPECT_EQ(GetNationTable()[0].buildingCounts[1], 1);
    EXPECT_EQ(GetNationTable()[1].buildingCounts[1], 0);
    EXPECT_EQ(PartyAt(8, 5), 0u);
    EXPECT_EQ(+P(0).x, 8);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_CONSISTENT();
}

// Capture belongs to the change from carrier to infantry. Going back to kApc on an enemy city
// clears the alternate form flag and leaves the owner as it was.
TEST_F(PartyCommandsTest, TransformBackDoesNotCapture)
{
    AddBuilding(0, kBuildingCity, 2, 8, 5);
    AddParty(0, 8, 5, kInfantry).flags = kPartyAlternateForm;
    ASSERT_EQ(Select(0), 1);
    TransformParty();
    EXPECT_EQ(+P(0).weapon, kApc);
    EXPECT_EQ(P(0).flags & kPartyAlternateForm, 0);
    EXPECT_EQ(GetBuildingTable()[0].owner, 2);
}

TEST_F(PartyCommandsTest, StowInAnOwnBaseAndLeaveAgain)
{
    AddBuilding(0, kBuildingArmyBase, 1, 8, 5);
    AddParty(0, 5, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 5), 1);
    UpdateCommandButtons();
    EXPECT_EQ(GetCommandButtonState(3), kButtonEnabled);
    ASSERT_EQ(RunCommandButton(kCommandButtonStow), 1);
    EXPECT_EQ(GetBuildingTable()[0].parties[0], 0);
    EXPECT_TRUE(P(0).flags & kPartyStowed);
    // Stowing moves the party from the map into the building's slot 0 but keeps its coordinates,
    // which is where it sets out from later.
    EXPECT_EQ(PartyAt(8, 5), kNoParty);
    EXPECT_EQ(+P(0).x, 8);
    EXPECT_CONSISTENT();

    // Clears what the first order left in the flags before the same party is given another.
    ClearMovedFlags();
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 10, 5), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 10, 5), 1);
    EXPECT_EQ(P(0).flags & kPartyStowed, 0);
    EXPECT_EQ(GetBuildingTable()[0].parties[0], kNoParty);
    EXPECT_EQ(PartyAt(10, 5), 0u);
    EXPECT_EQ(PartyAt(8, 5), kNoParty);
    EXPECT_CONSISTENT();
}

TEST_F(PartyCommandsTest, EnterBuildingRules)
{
    AddBuilding(0, kBuildingCity, kNeutralNation, 5, 5);
    AddBuilding(1, kBuildingCity, 2, 7, 7);
    AddBuilding(2, kBuildingAirBase, 1, 9, 9);
    AddParty(0, 5, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(CanEnterBuilding(0), 0); // neutral: allied with nobody
    RunCommandButton(kCommandButtonCancel);

    AddParty(1, 7, 7, kTank);
    ASSERT_EQ(Select(1), 1);
    EXPECT_EQ(CanEnterBuilding(1), 0);
    // Bit n - 1 stands for nation n, so 0x03 is nations 1 and 2. The same call on the same hex
    // gave 0 just before, so the alliance alone changes the answer.
    GetNationTable()[0].allianceMask = 0x03;
    EXPECT_EQ(CanEnterBuilding(1), 1); // an ally's city
    RunCommandButton(kCommandButtonCancel);

    AddParty(2, 9, 9, kTank);
    ASSERT_EQ(Select(2), 1);
    EXPECT_EQ(CanEnterBuilding(2), 0); // an air base takes aircraft only
}

TEST_F(PartyCommandsTest, BoardALandingShipOnShallowsAndLeaveIt)
{
    GetMapHex(8, 5)->terrain = kShallows;
    AddParty(1, 8, 5, kLandingShip);
    AddParty(0, 5, 5, kAmphibian);
    // Presets the answer to the carrier chooser, which opens when the load button runs.
    ui.carrierChoice = 1;

    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(1, 8, 5), 1);
    // Until it is loaded, the arriving party covers the ship on the map. Loading hands the hex
    // back to the ship, as checked below.
    EXPECT_EQ(PartyAt(8, 5), 0u);
    EXPECT_EQ(OnConfirmClick(1, 8, 5), 0); // boarding is the load button's
    UpdateCommandButtons();
    EXPECT_EQ(GetCommandButtonState(4), kButtonEnabled);
    ASSERT_EQ(RunCommandButton(kCommandButtonLoad), 1);
    EXPECT_TRUE(ui.Saw("chooser:0"));
    EXPECT_EQ(PartyAt(8, 5), 1u);
    EXPECT_EQ(P(1).cargo[0], 0);
    EXPECT_EQ(+P(1).cargoCount, 1);
    EXPECT_TRUE(P(1).flags & kPartyCarriesCargo);
    EXPECT_TRUE(P(0).flags & kPartyAboard);
    EXPECT_EQ(P(0).carrier, 1);
    EXPECT_CONSISTENT();

    // The ship sails; its cargo goes with it.
    GetMapHex(8, 6)->terrain = kShallows;
    ASSERT_EQ(Select(1), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 8, 6), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 8, 6), 1);
    // A carried party has no map entry of its own, so its coordinates must follow the carrier or
    // it would land from the wrong place.
    EXPECT_EQ(+P(0).x, 8);
    EXPECT_EQ(+P(0).y, 6);
    EXPECT_CONSISTENT();

    // The tank lands.
    ClearMovedFlags();
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 7, 6), 1);
    ASSERT_EQ(OnConfirmClick(kNoParty, 7, 6), 1);
    EXPECT_EQ(P(0).flags & kPartyAboard, 0);
    EXPECT_EQ(P(0).carrier, kNoParty);
    EXPECT_EQ(+P(1).cargoCount, 0);
    EXPECT_EQ(P(1).flags & kPartyCarriesCargo, 0);
    EXPECT_EQ(PartyAt(8, 6), 1u);
    EXPECT_EQ(PartyAt(7, 6), 0u);
    EXPECT_CONSISTENT();
}

TEST_F(PartyCommandsTest, CarriersTakeCargoOnlyWhereTheirRuleAllows)
{
    GetMapHex(5, 5)->terrain = kShallows;
    AddParty(1, 5, 5, kTransportShip);
    AddParty(0, 4, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    ASSERT_EQ(OnDestinationClick(1, 5, 5), 0); // a transport ship loads only in its base
    RunCommandButton(kCommandButtonCancel);

    AddBuilding(0, kBuildingNavalBase, 1, 10, 10);
    // The ship is stored inside building 0, which leaves hex 10, 10 free for the tank to step
    // onto.
    StoreParty(2, 0, kTransportShip);
    AddParty(3, 9, 10, kTank);
    AddParty(4, 11, 10, kInfantry);
    ASSERT_EQ(Select(3), 1);
    ASSERT_EQ(OnDestinationClick(kNoParty, 10, 10), 1);
    EXPECT_EQ(CanBoardAnyHere(3), 1);
    EXPECT_EQ(CanBoardCarrier(3, 2), 1);
    // Cancel takes back one step at a time: the first undoes the move, the second drops the
    // selection. A party that was only selected needs one.
    RunCommandButton(kCommandButtonCancel);
    RunCommandButton(kCommandButtonCancel);
    ASSERT_EQ(Select(4), 1);
    EXPECT_EQ(CanBoardAnyHere(4), 0); // infantry never boards
}

TEST_F(PartyCommandsTest, ArtilleryThatMovedCannotFireAndNeverFiresAdjacent)
{
    AddParty(0, 5, 5, kArtillery);
    AddParty(40, 7, 5, kTank);
    AddParty(41, 4, 5, kTank);
    ASSERT_EQ(Select(0), 1);
    EXPECT_EQ(CanAttackTarget(0, 40), 1);
    EXPECT_EQ(CanAttackTarget(0, 41), 0); // indirect fire at distance 1
    // Each condition is broken alone and then restored, so a 0 can come only from the one under
    // test.
    P(0).ammunition = 0;
    EXPECT_EQ(CanAttackTarget(0, 40), 0);
    P(0).ammunition = 3;
    GetNationTable()[0].allianceMask = 0x03;
    EXPECT_EQ(CanAttackTarget(0, 40), 0); // allied
    GetNationTable()[0].allianceMask = 0x01;
    ASSERT_EQ(OnDestinationClick(kNoParty, 5, 6), 1);
    EXPECT_EQ(CanAttackTarget(0, 40), 0); // moved: no ranged fire
    EXPECT_EQ(HasTargetInRange(0), 0);
}

// The computer player clicks where it likes (no target marks) and fights
// the target it names, whatever the target search would offer; only a party
// of its own nation is no target. The battle's own rules still hold: a target
// out of the weapon's range takes no losses. Its merge meets the merge
// chooser as a person's click does.
TEST_F(PartyCommandsTest, TheComputerFightsTheTargetItNames)
{
    GetNationTable()[0].controller = kControllerComputer;
    SetComputerActingFlag(true);
    ASSERT_TRUE(IsComputerActing());
    AddParty(0, 5, 5, kTank);
    AddParty(40, 6, 5, kTank); // in range: the button offers a target
    AddParty(41, 10, 5, kTank);
    AddParty(80, 5, 6, kTank);
    AddParty(3, 4, 6, kTank);
    // 0x05 sets bits 0 and 2, nations 1 and 3. Both sides get the mask, making the alliance
    // mutual.
    GetNationTable()[0].allianceMask = 0x05; // nation 3 is an ally
    GetNationTable()[2].allianceMask = 0x05;
    struct Case {
        const char* what;
        unsigned target;
        // Kept apart from losses because a fight out of range still runs: it plays the animation
        // and uses up the party's action without costing the target a machine.
        int fought;
        bool losses;
    } const cases[] = {{"5 hexes away with range 1", 41, 1, false},
                       {"an ally beside it", 80, 1, true},
                       {"its own nation's party beside it", 3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, since the battle changes the record in place.
        const Party before = P(c.target);
        ASSERT_EQ(Select(0), 1);
        ASSERT_EQ(RunCommandButton(kCommandButtonBattle), 1);
        // The result is not checked because one case is refused; the flags, losses and animation
        // below show what happened.
        OnDestinationClick(c.target, P(c.target).x, P(c.target).y);
        EXPECT_EQ(P(c.target).machines < before.machines, c.losses);
        EXPECT_EQ((P(0).flags & kPartyActed) != 0, c.fought == 1);
        EXPECT_EQ(ui.SawPrefix("animation"), c.fought == 1);
        if (!c.fought) {
            EXPECT_EQ(std::memcmp(&before, &P(c.target), sizeof before), 0);
            // A refused target leaves both the battle order and the selection open, hence two
            // cancels.
            RunCommandButton(kCommandButtonCancel);
            RunCommandButton(kCommandButtonCancel);
        }
        P(0).flags = 0;
        P(0).ammunition = GetWeaponTable()[kTank].ammunition;
        // Without this, the animation logged by an earlier fight would still be found in the case
        // that must not fight.
        ui.calls.clear();
    }
    // A merge into a tank 7 hexes away, and one into the tank beside it.
    AddParty(1, 12, 5, kTank, 4);
    AddParty(2, 4, 5, kTank, 4);
    EXPECT_EQ(OrderMerge(0, 1), 0);
    EXPECT_EQ(+P(1).machines, 4);
    RunCommandButton(kCommandButtonCancel);
    RunCommandButton(kCommandButtonCancel);
    EXPECT_EQ(OrderMerge(0, 2), 1);
    // 4 + 6 = 10, so party 0 must still have at least 6 machines after the fights above, whose
    // losses are not restored.
    EXPECT_EQ(+P(2).machines, 10);
    SetComputerActingFlag(false);
}

} // namespace

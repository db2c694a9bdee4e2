// The computer player's orders carried out by the game's own click flow and
// command buttons: battle, transform, stow and load take effect with and
// without a move first, and no order leaves a selection behind.
#include "think_fixture.h"

#include "model/game_start.h"
#include "model/invariants.h"
#include "model/move_selection.h"
#include "model/movement.h"

namespace {

using namespace think_test;

class ThinkExecutorRulesTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        if (IsSkipped())
            return;
        SetThinkActionSink(nullptr); // the real executor and click flow
        ResetThinkExecutorHooks();
        ClearSelection(0);
        SetComputerActingFlag(true);
    }

    void ExpectNothingLeftSelected()
    {
        EXPECT_EQ(gSelection.moveState, 0u);
        EXPECT_EQ(gSelection.party, kNoParty);
        for (int i = 0; i < kPartyCount; ++i) {
            const uint16_t flags = GetPartyTable()[i].flags;
            EXPECT_EQ(flags & kPartySelectionMark, 0) << i;
        }
    }
};

TEST_F(ThinkExecutorRulesTest, BattleFromPlace)
{
    Party& a = PlaceParty(0, kTank, 10, 10);
    PlaceParty(40, kTank, 11, 10);
    const uint8_t ammunition = a.ammunition;
    SetCursor(0);
    SetThinkBattle(0, 0, 0, 11, 10);
    EXPECT_LT(GetPartyTable()[0].ammunition, ammunition);
    EXPECT_TRUE(GetPartyTable()[0].flags & kPartyActed);
    EXPECT_EQ(GetPartyTable()[0].x, 10);
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, BattleAfterAMove)
{
    Party& a = PlaceParty(0, kTank, 10, 10);
    PlaceParty(40, kTank, 14, 10);
    const uint8_t ammunition = a.ammunition;
    SetCursor(0);
    SetThinkBattle(1, 13, 10, 14, 10);
    EXPECT_EQ(GetPartyTable()[0].x, 13);
    EXPECT_EQ(GetMapHex(13, 10)->party, 0);
    EXPECT_EQ(GetMapHex(10, 10)->party, kNoParty);
    EXPECT_LT(GetPartyTable()[0].ammunition, ammunition);
    EXPECT_TRUE(GetPartyTable()[0].flags & kPartyActed);
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, MoveTakesEffect)
{
    PlaceParty(0, kTank, 10, 10);
    SetCursor(0);
    SetThinkMove(13, 10);
    EXPECT_EQ(GetPartyTable()[0].x, 13);
    EXPECT_EQ(GetMapHex(13, 10)->party, 0);
    EXPECT_TRUE(GetPartyTable()[0].flags & kPartyActed);
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, TransformInPlaceAndAfterAMove)
{
    PlaceParty(0, kInfantry, 10, 10);
    SetCursor(0);
    SetThinkTransform(0, 0, 0);
    EXPECT_EQ(GetPartyTable()[0].weapon, GetWeaponTable()[kInfantry].alternate);
    ExpectNothingLeftSelected();

    PlaceParty(1, kInfantry, 20, 20);
    SetCursor(1);
    SetThinkTransform(1, 22, 20);
    EXPECT_EQ(GetPartyTable()[1].x, 22);
    EXPECT_EQ(GetPartyTable()[1].weapon, GetWeaponTable()[kInfantry].alternate);
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, StowInAnOwnBase)
{
    Building& b = PlaceBuilding(0, kBuildingAirBase, 1, 12, 10);
    PlaceParty(0, kFighter, 10, 10);
    SetCursor(0);
    SetThinkStow(1, 12, 10);
    const uint16_t flags = GetPartyTable()[0].flags;
    EXPECT_TRUE(flags & (kPartyStowed | kPartyStowedHousing2));
    bool listed = false;
    for (int i = 0; i < kBuildingPartySlots; ++i)
        listed = listed || b.parties[i] == 0;
    EXPECT_TRUE(listed);
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, LoadOntoACarrier)
{
    GetMapHex(12, 10)->terrain = 8; // sea
    PlaceParty(1, kCarrier, 12, 10);
    PlaceParty(0, 3, 10, 10); // a fighter that may land on a carrier (mask 0x01)
    SetCursor(0);
    SetThinkLoad(1, 12, 10, 1);
    const uint16_t flags = GetPartyTable()[0].flags;
    EXPECT_TRUE(flags & kPartyAboard);
    EXPECT_EQ(GetPartyTable()[0].carrier, 1);
    ExpectNothingLeftSelected();
}

// The computer player's click on its target needs no target mark: a ship
// that moved beside an enemy ship (so its battle button takes) fights the
// fighter it names two hexes away, within its air range of 2, though a
// person's target search offers no ranged target after a move.
TEST_F(ThinkExecutorRulesTest, AShipThatMovedFightsTheFighterItNamesInRange)
{
    for (int y = 4; y <= 16; ++y) {
        for (int x = 4; x <= 18; ++x)
            GetMapHex(x, y)->terrain = 8; // sea
    }
    const Weapon& ship = GetWeaponTable()[kHeliCarrier];
    ASSERT_EQ(ship.attacks[kDomainAir].range, 2);
    ASSERT_EQ(ship.attacks[kDomainSea].range, 1);
    PlaceParty(0, kHeliCarrier, 10, 10);
    PlaceParty(40, kHeliCarrier, 13, 10);
    PlaceParty(41, kFighter, 12, 8);
    ASSERT_EQ(GetHexDistance(12, 10, 13, 10), 1);
    ASSERT_EQ(GetHexDistance(12, 10, 12, 8), 2);
    SetCursor(0);
    SetThinkBattle(1, 12, 10, 12, 8);
    EXPECT_EQ(GetPartyTable()[0].x, 12);
    EXPECT_TRUE(GetPartyTable()[0].flags & kPartyFought) << "the battle was fought";
    EXPECT_LT(GetPartyTable()[0].ammunition, ship.ammunition);
    EXPECT_LT(GetPartyTable()[41].machines, 10) << "the fighter lost machines";
    ExpectNothingLeftSelected();
}

TEST_F(ThinkExecutorRulesTest, ARefusedMoveLeavesNothingSelected)
{
    PlaceParty(0, kTank, 10, 10);
    SetCursor(0);
    SetThinkMove(40, 40); // far beyond the tank's reach
    EXPECT_EQ(GetPartyTable()[0].x, 10);
    EXPECT_EQ(GetMapHex(10, 10)->party, 0);
    ExpectNothingLeftSelected();
}

} // namespace

namespace {

using namespace think_test;

class ThinkReplayRobustnessTest : public ThinkExecutorRulesTest {};

// Records from a peer are checked, then replayed through the real click flow:
// whatever they hold, nothing is left selected and no index goes astray.
TEST_F(ThinkReplayRobustnessTest, ArbitraryRecordsReplaySafely)
{
    PlaceParty(0, kTank, 10, 10);
    PlaceParty(1, kInfantry, 11, 11);
    PlaceParty(40, kTank, 12, 10);
    PlaceBuilding(0, kBuildingAirBase, 1, 9, 9);
    RecountBuildings();
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        uint8_t bytes[kPartyActionBytes];
        for (uint8_t& b : bytes)
            b = next();
        // Keep most records plausible so that the replay gets deep.
        bytes[0] = static_cast<uint8_t>(next() % 3 == 0 ? 40 : next() % 2);
        bytes[1] = 0;
        bytes[28] = next() & 1;
        bytes[29] = 0;
        for (int offset : {30, 32, 44, 46}) {
            bytes[offset] = static_cast<uint8_t>(8 + next() % 6);
            bytes[offset + 1] = 0;
        }
        bytes[42] = next() % 8;
        bytes[43] = 0;
        bytes[48] = next() % 2;
        bytes[49] = 0;
        bytes[18] = next() % 4;
        bytes[19] = 0;
        PartyAction a;
        if (!UnpackPartyAction(bytes, &a))
            continue;
        ++accepted;
        GetGameHeader()->phase = kPhaseAction;
        ExecutePartyActionRecord(&a);
        EXPECT_EQ(gSelection.moveState, 0u) << round;
    }
    EXPECT_GT(accepted, 100);
    ExpectNothingLeftSelected();
    char message[256];
    EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
}

} // namespace

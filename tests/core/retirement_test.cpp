// Retiring chosen parties and placing parties that wait for placement in a
// building, on a small map with the consistency checker run after each step.
#include "tests/core/rules_fixture.h"

#include "model/economy.h"
#include "model/production.h"

namespace {

using namespace rules_fixture;

enum : unsigned { kBlueCapital = 0, kBlueCity = 1, kRedCapital = 2 };

class RetirementTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        if (IsSkipped())
            return;
        AddBuilding(kBlueCapital, kBuildingCapital, 1, 2, 2);
        AddBuilding(kBlueCity, kBuildingCity, 1, 8, 8);
        AddBuilding(kRedCapital, kBuildingCapital, 2, 20, 20);
        AddParty(0, 3, 3);            // blue, in the open
        AddStoredParty(1, kBlueCity); // blue, in the city
        AddStoredParty(2, kBlueCity);
        AddParty(40, 21, 21); // red
        ASSERT_EQ(Broken(), "");
    }

    static bool IsEmpty(unsigned id) { return GetPartyTable()[id].weapon == kNoWeapon; }

    // A blue party waiting for placement off the map.
    Party& AddWaitingParty(unsigned id)
    {
        Party& p = MakeParty(id);
        p.x = p.y = kNone8;
        p.flags = kPartyAwaitsPlacement;
        return p;
    }
};

TEST_F(RetirementTest, ChosenPartiesLeaveTheirHexAndBuilding)
{
    const uint8_t ids[] = {0, 1, kNoParty, 2};
    EXPECT_EQ(RetireParties(ids, 1), 2);
    EXPECT_CONSISTENT();
    EXPECT_TRUE(IsEmpty(0));
    EXPECT_TRUE(IsEmpty(1));
    EXPECT_FALSE(IsEmpty(2)) << "the list ends at 255";
    EXPECT_EQ(GetMapHex(3, 3)->party, kNoParty);
    const Building& city = GetBuildingTable()[kBlueCity];
    EXPECT_EQ(city.parties[0], 2) << "the building's places close up";
    EXPECT_EQ(city.parties[1], kNoParty);
    EXPECT_EQ(std::memcmp(GetPartyTable()[0].name, kEmptyPartyName, 16), 0);
    EXPECT_EQ(+GetNationWarRecord(1, 12)->partiesLost, 0u) << "retired, not lost";
    EXPECT_EQ(+GetNationWarRecord(1, 12)->losses, 0u);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(RetirementTest, OtherNationsPartiesAndEmptySlotsAreSkipped)
{
    const uint8_t ids[] = {40, 5, 200, 0, kNoParty};
    EXPECT_EQ(RetireParties(ids, 1), 1);
    EXPECT_CONSISTENT();
    EXPECT_FALSE(IsEmpty(40));
    EXPECT_TRUE(IsEmpty(0));
    EXPECT_EQ(RetireParties(ids, 5), 0);
    EXPECT_EQ(RetireParties(nullptr, 1), 0);
    EXPECT_FALSE(IsEmpty(40));
}

TEST_F(RetirementTest, AFullListOfFortyEndsWithoutATerminator)
{
    uint8_t ids[kPartiesPerNation];
    for (int i = 0; i < kPartiesPerNation; ++i)
        ids[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(RetireParties(ids, 1), 3);
    EXPECT_CONSISTENT();
    EXPECT_FALSE(IsEmpty(40));
}

TEST_F(RetirementTest, CargoLeavesARetiredCarrierAndARetiredPassengerLeavesItsCarrier)
{
    GetMapHex(3, 3)->terrain = 1;
    GetPartyTable()[0].weapon = 202; // a transport ship, room for six
    AddCargo(3, 0);
    AddCargo(4, 0);
    ASSERT_EQ(Broken(), "");

    const uint8_t passenger[] = {4, kNoParty};
    EXPECT_EQ(RetireParties(passenger, 1), 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetPartyTable()[0].cargoCount, 1);

    const uint8_t carrier[] = {0, kNoParty};
    EXPECT_EQ(RetireParties(carrier, 1), 1);
    EXPECT_CONSISTENT();
    const Party& cargo = GetPartyTable()[3];
    EXPECT_EQ(cargo.weapon, kTank) << "the cargo is let go, not retired";
    EXPECT_EQ(cargo.flags & kPartyAboard, 0);
    EXPECT_EQ(GetMapHex(3, 3)->party, 3);
}

TEST_F(RetirementTest, WaitingPartiesArePlacedInTheBuilding)
{
    AddWaitingParty(3);
    AddWaitingParty(4).flags |= kPartyBrokenDown;
    ASSERT_EQ(Broken(), "");
    ProductionOrder orders[kBuildingPartySlots];
    GetBuildingPartyList(kBlueCity, orders);
    ASSERT_EQ(orders[0].id, 1);
    ASSERT_EQ(orders[1].id, 2);
    GetBuildingTable()[kBlueCity].capacity = 5;
    orders[2] = {3, 1};
    orders[3] = {4, 1};  // broken down: stays out
    orders[4] = {40, 1}; // red: stays out
    EXPECT_EQ(PlaceWaitingParties(orders, 1, 5, kBlueCity), 1);
    EXPECT_CONSISTENT();
    const Building& city = GetBuildingTable()[kBlueCity];
    EXPECT_EQ(city.parties[2], 3);
    EXPECT_EQ(city.parties[3], kNoParty);
    const Party& placed = GetPartyTable()[3];
    EXPECT_EQ(placed.flags & kPartyAwaitsPlacement, 0);
    EXPECT_NE(placed.flags & (kPartyStowed | kPartyStowedHousing2), 0);
    EXPECT_EQ(placed.x, city.x);
    EXPECT_EQ(placed.y, city.y);
    EXPECT_NE(GetPartyTable()[4].flags & kPartyAwaitsPlacement, 0);
    EXPECT_EQ(GetPartyTable()[40].x, 21);
}

// The building's places have a gap (a map may store them so): the order list
// copies it, and removing a moved-in party moves the later entries up, the
// stored party among them. Every party the list shows as moved in is placed,
// in a free place, and the stored parties stay where they are.
TEST_F(RetirementTest, PlacementAfterARemovalPastAGapPlacesEveryPartyShown)
{
    Building& city = GetBuildingTable()[kBlueCity];
    city.parties[1] = kNoParty;
    city.parties[2] = 2;
    AddWaitingParty(3);
    AddWaitingParty(4);
    ASSERT_EQ(Broken(), "");
    const int places = city.capacity;
    ASSERT_EQ(places, 4);
    ProductionOrder orders[kBuildingPartySlots];
    GetBuildingPartyList(kBlueCity, orders);
    const ProductionOrder moved[2] = {{3, 0}, {4, 0}};
    // As the allocation dialog does it: 3 in, out again, 4 in, 3 in.
    ASSERT_EQ(AddProductionOrder(orders, moved, 0, places), 1);
    ASSERT_EQ(orders[1].id, 3);
    RemoveProductionOrder(orders, 1, places);
    ASSERT_EQ(orders[1].id, 2) << "the stored party moved up in the list";
    ASSERT_EQ(AddProductionOrder(orders, moved, 1, places), 1);
    ASSERT_EQ(AddProductionOrder(orders, moved, 0, places), 1);
    ASSERT_EQ(orders[2].id, 4);
    ASSERT_EQ(orders[3].id, 3);

    EXPECT_EQ(PlaceWaitingParties(orders, 1, places, kBlueCity), 2);
    EXPECT_CONSISTENT();
    EXPECT_EQ(city.parties[0], 1);
    EXPECT_EQ(city.parties[1], 4) << "into the gap, its list place being taken";
    EXPECT_EQ(city.parties[2], 2);
    EXPECT_EQ(city.parties[3], 3);
    for (unsigned id : {3u, 4u}) {
        EXPECT_EQ(GetPartyTable()[id].flags & kPartyAwaitsPlacement, 0) << id;
        EXPECT_EQ(GetPartyTable()[id].x, city.x) << id;
    }
}

TEST_F(RetirementTest, PlacementRefusesAnotherNationsBuildingAndTakenPlaces)
{
    AddWaitingParty(3);
    ProductionOrder orders[kBuildingPartySlots];
    GetBuildingPartyList(kRedCapital, orders);
    orders[0] = {3, 1};
    EXPECT_EQ(PlaceWaitingParties(orders, 1, 4, kRedCapital), 0);
    GetBuildingPartyList(kBlueCity, orders);
    orders[0] = {3, 1}; // the place of party 1
    EXPECT_EQ(PlaceWaitingParties(orders, 1, 4, kBlueCity), 0);
    EXPECT_EQ(PlaceWaitingParties(orders, 1, 4, 255), 0);
    EXPECT_EQ(PlaceWaitingParties(nullptr, 1, 4, kBlueCity), 0);
    EXPECT_CONSISTENT();
    EXPECT_NE(GetPartyTable()[3].flags & kPartyAwaitsPlacement, 0);
}

} // namespace

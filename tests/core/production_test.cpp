// Production: cost, lists, order lists, creating parties and the cursor test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/production.h"
#include "model/state_hash.h"

namespace {

// Exercises how a nation buys parties at a building: listing what it may build, editing an order
// list, writing it into the building's places and turning new orders into paid parties. Each
// fixture test starts from one scene, with nation 2 acting, played by a person here, and the map
// cursor on its army base, building 9 at (12, 13). Order lists mix stored parties, marked isNew 0,
// with weapons to build, marked 1; ProduceParties turns the latter into parties and finds the
// building through the cursor. The enum values index the weapon table.
enum : uint8_t { kJet = 0, kTank = 66, kFree = 7, kHeli = 58 };

// What the network-play hook was given to send to the other machines.
std::vector<std::vector<int>> gSent;
void CaptureProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    gSent.push_back(
        {static_cast<int>(nation), static_cast<int>(building), static_cast<int>(weapon)});
}

struct CursorUi : GameUiPort {
    int x = -1, y = -1;
    // A negative x means that no hex is under the cursor: the call returns 0 and leaves both
    // outputs alone.
    int GetMapCursorHex(int* cx, int* cy) override
    {
        if (x < 0)
            return 0;
        *cx = x;
        *cy = y;
        return 1;
    }
};

class ProductionTest : public ::testing::Test {
protected:
    CursorUi ui;
    void (*oldSend)(uint32_t, uint32_t, uint32_t) = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        SetGameUi(&ui);
        gSent.clear();
        oldSend = gNetPlayHooks.SendProduction;
        gNetPlayHooks.SendProduction = CaptureProduction;
        Weapon* w = GetWeaponTable();
        // Zeroing the table gives all weapons a price of 0, so only the three priced below can be
        // produced.
        std::memset(w, 0, sizeof(Weapon) * kWeaponSlots);
        std::memcpy(w[kJet].name, "JET-ONE-SIXTEEN!", 16); // 16 bytes, no NUL
        w[kJet].price = 350;
        w[kJet].fuel = 60;
        w[kJet].ammunition = 6;
        std::memcpy(w[kTank].name, "TANK", 4);
        w[kTank].price = 75;
        w[kTank].fuel = 45;
        w[kTank].ammunition = 7;
        w[kHeli].price = 120;
        // kFree has price 0.
        GameHeader* h = GetGameHeader();
        h->turn = 2;
        h->currentNation = 2;
        Nation* n = GetNationTable();
        for (int i = 0; i < 4; ++i) {
            n[i].controller = kControllerComputer;
            n[i].marketRate = 100;
        }
        n[1].controller = kControllerHuman;
        // Differs from the 100 of the other nations, so that a cost worked out at another nation's
        // rate would show.
        n[1].marketRate = 70;
        GetGameModeBlock()->localGame = 1;

        Building& b = GetBuildingTable()[9];
        b.kind = kBuildingArmyBase;
        b.owner = 2;
        b.x = 12;
        b.y = 13;
        b.capacity = 4;
        b.productionMask = 2;
        GetMapHex(12, 13)->building = 9;
        ui.x = 12;
        ui.y = 13;
    }
    void TearDown() override
    {
        gNetPlayHooks.SendProduction = oldSend;
        SetGameUi(nullptr);
        FreeGameData();
    }
    // Nation 2 in its production phase, with the funds and a ground list
    // (the building's domain) holding the jet and the tank.
    void ReadyToProduce()
    {
        GetGameHeader()->phase = kPhaseProduction;
        Nation& n = GetNationTable()[1];
        n.funds = 100000;
        // 0xFF marks an empty entry. Zeroes would not do, since 0 is the jet's index.
        std::memset(n.productionLists, 0xFF, sizeof n.productionLists);
        n.productionLists[kProductionListGround][0] = kTank;
        n.productionLists[kProductionListGround][1] = kJet;
    }
};

TEST(ProductionCost, AtMarketRates)
{
    EXPECT_EQ(GetProductionCost(350, 100), 3500);
    EXPECT_EQ(GetProductionCost(350, 70), 2450);
    EXPECT_EQ(GetProductionCost(350, 200), 7000);
    // The cost is price times rate divided by 10, rounded down: 75 * 75 = 5625 gives 562. The
    // largest price at rate 200 gives 1310700, which needs more than 16 bits.
    EXPECT_EQ(GetProductionCost(75, 75), 562);
    EXPECT_EQ(GetProductionCost(65535, 200), 1310700);
}

TEST_F(ProductionTest, ProducibleListSkipsFreeAndEmptyEntries)
{
    uint8_t* list = GetNationTable()[1].productionLists[kProductionListGround];
    std::memset(list, 0xFF, 20);
    list[0] = kFree;
    list[1] = kTank;
    list[3] = kHeli;
    list[19] = kJet;
    ProductionOrder candidates[kProductionCandidateCapacity];
    // The free weapon in entry 0 is skipped and the empty entry 2 does not end the scan, which
    // runs to the last entry, 19. The three finds are packed to the front and the rest of the
    // candidates are set to 0xFF.
    ASSERT_EQ(ListProducibleWeapons(kProductionListGround, candidates, 1), 3);
    EXPECT_EQ(candidates[0].id, kTank);
    EXPECT_EQ(candidates[1].id, kHeli);
    EXPECT_EQ(candidates[2].id, kJet);
    EXPECT_EQ(candidates[0].isNew, 1);
    EXPECT_EQ(candidates[3].id, 0xFF);
    EXPECT_EQ(candidates[254].id, 0xFF);
    // List 3 and nation index 4 are out of range and give 0. The last argument counts nations from
    // 0, so the 1 above is nation 2.
    EXPECT_EQ(ListProducibleWeapons(3, candidates, 1), 0);
    EXPECT_EQ(ListProducibleWeapons(0, candidates, 4), 0);
}

TEST_F(ProductionTest, OrderListsAddAndRemove)
{
    Building& b = GetBuildingTable()[9];
    b.parties[0] = 41;
    b.parties[1] = 45;
    ProductionOrder orders[16];
    ProductionOrder candidates[kProductionCandidateCapacity];
    GetNationTable()[1].productionLists[1][0] = kTank;
    ASSERT_EQ(PrepareProductionLists(1, candidates, orders, 1), 1);
    EXPECT_EQ(GetBuildingPartyList(9, orders), 2u);
    EXPECT_EQ(orders[0].id, 41);
    EXPECT_EQ(orders[0].isNew, 0);
    EXPECT_EQ(orders[2].id, 0xFF);
    EXPECT_EQ(AddProductionOrder(orders, candidates, 0, 4), 1);
    EXPECT_EQ(AddProductionOrder(orders, candidates, 0, 4), 1);
    // Two stored parties and two orders fill the four places, so a third order is refused.
    EXPECT_EQ(AddProductionOrder(orders, candidates, 0, 4), 0) << "every place used";
    EXPECT_EQ(orders[2].id, kTank);
    EXPECT_EQ(orders[3].isNew, 1);
    // Removal closes the gap: 41, 45, tank, tank becomes 41, tank, tank, empty. The freed last
    // place gets 0xFF and isNew 0.
    RemoveProductionOrder(orders, 1, 4);
    EXPECT_EQ(orders[0].id, 41);
    EXPECT_EQ(orders[1].id, kTank);
    EXPECT_EQ(orders[2].id, kTank);
    EXPECT_EQ(orders[3].id, 0xFF);
    EXPECT_EQ(orders[3].isNew, 0);
}

TEST_F(ProductionTest, OrderListWrittenBackIntoTheBuildingsPlaces)
{
    Building& b = GetBuildingTable()[9]; // four places
    b.parties[0] = 41;
    b.parties[4] = 77; // past the capacity: left alone
    ProductionOrder orders[16];
    GetBuildingPartyList(9, orders);
    orders[0] = {45, 0};
    orders[1] = {46, 1};
    orders[2] = {0xFF, 0};
    orders[3] = {47, 1};
    orders[4] = {48, 1};
    // Places 0 to 3 are written, the empty one included, and their isNew marks are cleared. Entry
    // 4 lies past the capacity of 4, so its place keeps 77 and its mark stays 1.
    WriteOrdersToBuildingPlaces(9, orders);
    const uint8_t places[5] = {45, 46, 0xFF, 47, 77};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.parties[i], places[i]) << i;
    const uint8_t marks[5] = {0, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(orders[i].isNew, marks[i]) << i;
    ProductionOrder again[16];
    GetBuildingPartyList(9, again);
    EXPECT_EQ(std::memcmp(again, orders, 4 * sizeof(ProductionOrder)), 0);

    const uint64_t state = HashGameState();
    WriteOrdersToBuildingPlaces(255, orders);
    EXPECT_EQ(HashGameState(), state) << "no building: nothing written";
}

TEST_F(ProductionTest, NewPartiesAndTheirCost)
{
    Party* parties = GetPartyTable();
    parties[40].weapon = kTank; // slot 0 of nation 2 is taken
    ProductionOrder orders[16];
    GetBuildingPartyList(9, orders);
    orders[0] = {kJet, 1};
    orders[2] = {kTank, 1};
    // Stale values in the free slots must not survive.
    parties[41].flags = kPartyAboard | kPartyBrokenDown;
    parties[41].experience = 200;
    parties[41].cargoCount = 3;
    ReadyToProduce();
    // Slot 40 is taken, so the jet gets party 41 and the tank party 42, in the order of the list.
    ASSERT_EQ(ProduceParties(orders, 2, 4), 2);

    const Party& jet = parties[41];
    // The name fills all 16 bytes without a NUL, so the length is passed explicitly; reading it as
    // a C string would run past the field.
    EXPECT_EQ(std::string(jet.name, 16), "JET-ONE-SIXTEEN!");
    EXPECT_EQ(jet.weapon, kJet);
    EXPECT_EQ(jet.machines, 10);
    EXPECT_EQ(jet.x, 12);
    EXPECT_EQ(jet.y, 13);
    EXPECT_EQ(+jet.fuel, 60u);
    EXPECT_EQ(+jet.flags, 0x01u) << "acted; the building houses nothing";
    EXPECT_EQ(jet.experience, 0);
    EXPECT_EQ(jet.morale, 30);
    EXPECT_EQ(jet.cargoCount, 0);
    EXPECT_EQ(jet.ammunition, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(jet.cargo[i], 0xFF);
    EXPECT_EQ(jet.carrier, 0xFF);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(jet.labels[i], 0xFF);
    EXPECT_EQ(parties[42].weapon, kTank);

    // Each order takes the first free place (the dialog's list never leaves
    // a gap before an order).
    const Building& b = GetBuildingTable()[9];
    EXPECT_EQ(b.parties[0], 41);
    EXPECT_EQ(b.parties[1], 42);
    EXPECT_EQ(b.parties[2], 0xFF);
    // Spending and payment at the nation's rate of 70: 2450 + 525.
    EXPECT_EQ(+GetWarRecordTable()[101 + 2].spending, 2975u);
    EXPECT_EQ(+GetNationTable()[1].funds, 100000u - 2975u);
    EXPECT_TRUE(gSent.empty()) << "a local game sends nothing";
}

TEST_F(ProductionTest, OrdersBeyondFortySlotsAreNotProduced)
{
    Party* parties = GetPartyTable();
    // Fills ids 40 to 78 and leaves 79, the last of nation 2's slots. The first jet takes it; the
    // other two orders get neither a place in the building nor a charge, so the spending is that
    // jet's 2450 alone.
    for (int slot = 0; slot < 39; ++slot)
        parties[40 + slot].weapon = kTank;
    ProductionOrder orders[16];
    GetBuildingPartyList(9, orders);
    orders[0] = {kJet, 1};
    orders[1] = {kTank, 1};
    orders[2] = {kJet, 1};
    ReadyToProduce();
    EXPECT_EQ(ProduceParties(orders, 2, 4), 1);
    EXPECT_EQ(parties[79].weapon, kJet);
    EXPECT_EQ(parties[80].weapon, 0xFF) << "nation 3's slots untouched";
    const Building& b = GetBuildingTable()[9];
    EXPECT_EQ(b.parties[0], 79);
    EXPECT_EQ(b.parties[1], 0xFF);
    EXPECT_EQ(+GetWarRecordTable()[101 + 2].spending, 2450u);
}

TEST_F(ProductionTest, NetworkGameSendsEachProduction)
{
    GetGameModeBlock()->localGame = 0;
    ProductionOrder orders[16];
    GetBuildingPartyList(9, orders);
    orders[1] = {kTank, 1};
    ReadyToProduce();
    EXPECT_EQ(ProduceParties(orders, 2, 4), 1);
    ASSERT_EQ(gSent.size(), 1u);
    // The hook gets the nation's number counted from 1, the building's index and the weapon's
    // index.
    EXPECT_EQ(gSent[0], (std::vector<int>{2, 9, kTank}));
}

TEST_F(ProductionTest, NoCursorBuildingProducesNothing)
{
    ui.x = -1;
    ProductionOrder orders[16];
    GetBuildingPartyList(9, orders);
    orders[0] = {kTank, 1};
    // 0xFF means no building. Without one, the marked order creates no party and the result is 0.
    EXPECT_EQ(GetProductionBuilding(), 0xFFu);
    EXPECT_EQ(ProduceParties(orders, 2, 4), 0);
    EXPECT_EQ(GetPartyTable()[40].weapon, 0xFF);
}

TEST_F(ProductionTest, PartiesToPlaceAndTheCursorTest)
{
    Party* parties = GetPartyTable();
    EXPECT_EQ(CheckCursorBuildingForProduction(), 1);
    parties[43].weapon = kTank;
    parties[43].flags = kPartyAwaitsPlacement;
    parties[44].weapon = kTank;
    parties[44].flags = kPartyAwaitsPlacement | kPartyBrokenDown;
    uint8_t slots[40];
    // Takes the nation's number from 1, so 0 and 5 give an empty list, and returns slots within
    // the nation: party 43 is slot 43 - 40 = 3. Party 44 also awaits placement but is broken down,
    // so it is left out.
    ASSERT_EQ(ListPartiesToPlace(2, slots), 1);
    EXPECT_EQ(slots[0], 3);
    EXPECT_EQ(ListPartiesToPlace(5, slots), 0);
    EXPECT_EQ(ListPartiesToPlace(0, slots), 0);
    ProductionOrder pairs[40];
    // This list counts nations from 0 and holds ids of the whole party table, so the same party
    // appears as 43 rather than 3.
    ASSERT_EQ(ListWaitingPartyPairs(pairs, 1), 1);
    EXPECT_EQ(pairs[0].id, 43);
    EXPECT_EQ(CountNationParties(1), 2);
    // The answer was 1 before any party waited; 2 tells that one awaits placement.
    EXPECT_EQ(CheckCursorBuildingForProduction(), 2);

    struct Case {
        const char* what;
        void (*change)();
    } const refusals[] = {
        {"another nation's building", [] { GetBuildingTable()[9].owner = 3; }},
        {"played by the computer", [] { GetNationTable()[1].controller = kControllerComputer; }},
        {"no places", [] { GetBuildingTable()[9].capacity = 0; }},
        {"not the acting nation", [] { GetGameHeader()->currentNation = 1; }},
        {"no building under the cursor", [] { GetMapHex(12, 13)->building = 0xFF; }},
    };
    for (const Case& c : refusals) {
        // Rebuilds the scene so that each row's change is the only thing that can turn the answer
        // from 1 to 0. Ending on SetUp leaves the tables allocated for the TearDown that follows
        // the test.
        TearDown();
        SetUp();
        c.change();
        EXPECT_EQ(CheckCursorBuildingForProduction(), 0) << c.what;
    }
}

} // namespace

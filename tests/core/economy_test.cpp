// Economy: income, market rate, funds cap, upkeep, resupply, replenishing and
// the war records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/state_hash.h"

namespace {

// Runs the economy functions on freshly allocated global game tables and reads the results back
// from those same tables. Apart from the pure rate formula, each test starts from the fixture's
// state: turn 1, phase 0, nation 1 acting, four computer nations with 10000 funds. A test then
// places parties, sets turn, phase or owner by hand and calls the function. Turn, phase and acting
// nation are not passed as arguments but read from the game header, so they must be set before the
// call.
enum : uint8_t {
    kTank = 10,    // replenishable in a base, price 75
    kSupply = 11,  // weapon type 11: the supply vehicle
    kCarrier = 12, // weapon type 13: aircraft carrier
    kWarship = 13, // weapon type 15
    kJet = 14,
};

// Keeps a copy of each request so that a test can count the questions and check their figures
// afterwards. An answer of 1 accepts the offer, 0 refuses it.
struct ReplenishUi : GameUiPort {
    std::vector<ReplenishRequest> asked;
    int answer = 1;
    int ShowReplenish(int owner, const ReplenishRequest* request) override
    {
        asked.push_back(*request);
        return answer;
    }
};

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        Weapon* w = GetWeaponTable();
        // Zeroing the whole table first means that a field not set below, such as the price of the
        // supply vehicle, counts as 0.
        std::memset(w, 0, sizeof(Weapon) * kWeaponSlots);
        w[kTank].price = 75;
        w[kTank].ammunition = 7;
        w[kTank].fuel = 45;
        w[kTank].supplyFlags = 0x02 | 0x08;
        // Caps the machines added in one replenishing: a tank party of 7 comes to 9, not to 10.
        w[kTank].replenishCount = 2;
        w[kTank].weaponType = 6;
        w[kSupply].weaponType = 11;
        w[kSupply].ammunition = 10;
        w[kSupply].fuel = 150;
        w[kCarrier].weaponType = 13;
        w[kWarship].weaponType = 15;
        w[kJet].fuel = 60;
        w[kJet].ammunition = 6;
        w[kJet].price = 350;
        GameHeader* h = GetGameHeader();
        h->turn = 1;
        h->phase = 0;
        h->currentNation = 1;
        Nation* n = GetNationTable();
        // The table is indexed from 0 while the economy functions number nations from 1, so n[0]
        // is nation 1.
        for (int i = 0; i < 4; ++i) {
            n[i].controller = kControllerComputer;
            n[i].marketRate = 100;
            n[i].funds = 10000;
        }
        GetGameModeBlock()->localGame = 1;
    }
    void TearDown() override
    {
        // The UI objects are locals of the test bodies and are gone by now, so the pointer to them
        // is dropped before the tables are freed.
        SetGameUi(nullptr);
        FreeGameData();
    }

    // Puts a party of 10 machines with empty tanks and no ammunition into slot id, so that any
    // resupply shows. The slot decides the nation: low ids belong to nation 1, those from 40 in
    // these tests to nation 2. Coordinates of 255 are off the map and leave the hexes alone.
    // Placing the same id again does not clear its old hex, and experience and carrier keep their
    // values.
    Party& Make(unsigned id, uint8_t weapon, int x = 5, int y = 5)
    {
        Party& p = GetPartyTable()[id];
        p.weapon = weapon;
        p.machines = 10;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.flags = 0;
        p.morale = 0;
        p.fuel = 0;
        p.ammunition = 0;
        if (IsHexOnMap(x, y))
            GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }
};

TEST_F(EconomyTest, IncomeFromCapitalsAndCitiesFromTurnTwo)
{
    Nation& n = GetNationTable()[0];
    // One capital brings 500 and two cities 300 each, 1100 in all; the three bases add nothing.
    n.buildingCounts[0] = 1;
    n.buildingCounts[1] = 2;
    n.buildingCounts[2] = 3; // bases bring nothing
    EXPECT_EQ(GetNationIncome(1), 1100u);
    EXPECT_EQ(GetNationIncome(0), 0u);
    EXPECT_EQ(GetNationIncome(5), 0u);

    ApplyTurnIncome();
    // The unary plus hands the macro a promoted copy instead of a reference to the field, which a
    // packed record's field could not be bound to.
    EXPECT_EQ(+n.funds, 10000u) << "turn 1 brings nothing";
    // The building count is recorded even in a turn without income, and it includes the bases: 1 +
    // 2 + 3.
    EXPECT_EQ(+GetWarRecordTable()[1].buildings, 6u);
    GetGameHeader()->turn = 2;
    ApplyTurnIncome();
    EXPECT_EQ(+n.funds, 11100u);
    EXPECT_EQ(+GetWarRecordTable()[2].income, 1100u);
    GetGameHeader()->phase = 1;
    ApplyTurnIncome();
    EXPECT_EQ(+n.funds, 11100u) << "phase 0 only";
    GetGameHeader()->phase = 0;
    // Another 1100 would make 10000100, so the sum is cut to the limit.
    n.funds = 9999000;
    ApplyTurnIncome();
    EXPECT_EQ(+n.funds, kFundsLimit);
}

// The expected rates follow (100 x q + 3 x old rate) / 4, where q is spending x 17 / 10 / income
// in whole numbers, held between 70 and 200. With spending 294 and income 500, 4998 / 10 = 499 and
// q is 0, giving 75; spending 295 gives 501, q is 1 and the rate stays 100.
TEST(MarketRate, Formula)
{
    struct Case {
        uint32_t spending, income;
        unsigned rate, expected;
    } const cases[] = {
        {0, 1700, 100, 75},
        {0, 1700, 75, 70},
        {0, 1700, 70, 70},
        {1000, 1700, 100, 100}, // 10/17 of income keeps 100
        {2000, 1700, 100, 125}, // 20/17 gives 125
        {295, 500, 100, 100},
        {294, 500, 100, 75},     // integer steps
        {0, 0, 100, 75},         // no income: no division
        {1, 0, 100, 100},        // 17/10 = 1 -> 100
        {20000000, 0, 100, 200}, // past 32 bits without the division
        {4000000000u, 0, 200, 200},
        {4000000000u, 1, 200, 200},
        {100000, 300, 100, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcMarketRate(c.spending, c.income, c.rate), c.expected)
            << c.spending << " / " << c.income << " at " << c.rate;
}

TEST_F(EconomyTest, RateFollowsThePreviousTurnFromTurnFour)
{
    Nation& n = GetNationTable()[0];
    n.buildingCounts[0] = 1; // income 500
    WarRecord* r = GetWarRecordTable();
    GetGameHeader()->turn = 3;
    UpdateNationRating();
    EXPECT_EQ(n.marketRate, 100) << "before turn 4 nothing changes";
    // With no spending the rate falls to three quarters: 100 to 75, then 75 to 56, which the lower
    // bound lifts to 70, where it stays.
    const uint8_t expected[] = {75, 70, 70};
    for (int t = 4; t < 7; ++t) {
        GetGameHeader()->turn = static_cast<uint8_t>(t);
        UpdateNationRating();
        EXPECT_EQ(n.marketRate, expected[t - 4]) << t;
    }
    GetGameHeader()->turn = 7;
    r[6].spending = 1000; // 1000 x 17 / 10 / 500 = 3 -> (300 + 210) / 4 = 127
    UpdateNationRating();
    EXPECT_EQ(n.marketRate, 127);
}

TEST_F(EconomyTest, MoraleRecoveryAndTheFoughtFlag)
{
    Party& fresh = Make(0, kTank);
    fresh.experience = 100; // rank base 100: +18
    fresh.morale = 5;
    Party& fought = Make(1, kTank, 6, 6);
    fought.morale = 5;
    // The fought flag must be tested before it is cleared, or this party would recover too. The
    // acted flag is set alongside to show that only the one bit goes.
    fought.flags = kPartyFought | kPartyActed;
    Party& nearlyFull = Make(2, kTank, 7, 7);
    nearlyFull.morale = 25;
    Party& enemy = Make(40, kTank, 9, 9);
    enemy.morale = 3;
    StartTurnPartyUpkeep();
    EXPECT_EQ(fresh.morale, 23);
    EXPECT_EQ(fought.morale, 5);
    EXPECT_EQ(+fought.flags, kPartyActed) << "the fought flag is cleared";
    EXPECT_EQ(nearlyFull.morale, 30);
    EXPECT_EQ(enemy.morale, 3) << "only the acting nation";
}

TEST_F(EconomyTest, ResupplyInBuildingsAndOnCarriers)
{
    Make(0, kTank, 255, 255).flags = kPartyStowed;
    Make(1, kTank, 255, 255).flags = kPartyStowedHousing2;
    Make(2, kCarrier, 20, 20);
    Party& onCarrier = Make(3, kTank, 255, 255);
    onCarrier.flags = kPartyAboard;
    // Holds the party id of the transport. The transport's weapon type decides the outcome: type
    // 13 refills what it carries, type 15 does not.
    onCarrier.carrier = 2;
    Make(4, kWarship, 22, 22);
    Party& onWarship = Make(5, kTank, 255, 255);
    onWarship.flags = kPartyAboard;
    onWarship.carrier = 4;
    Make(6, kTank, 30, 30); // in the open, no supply vehicle
    StartTurnPartyUpkeep();
    const Party* p = GetPartyTable();
    for (int id : {0, 1, 3}) {
        EXPECT_EQ(+p[id].fuel, 45u) << id;
        EXPECT_EQ(p[id].ammunition, 7) << id;
    }
    for (int id : {5, 6}) {
        EXPECT_EQ(+p[id].fuel, 0u) << id;
        EXPECT_EQ(p[id].ammunition, 0) << id;
    }
    // The return value tells whether anything was added; a full party and an id of 255 both give
    // 0.
    EXPECT_EQ(RefillFuelAndAmmo(0), 0) << "already full";
    EXPECT_EQ(RefillFuelAndAmmo(255), 0);
}

TEST_F(EconomyTest, SupplyVehicleSpendsOnePerPartyToppedUp)
{
    // Supply vehicle at (10, 10); parties at its neighbours (10, 11) and (11, 10).
    Party& supply = Make(0, kSupply, 10, 10);
    supply.ammunition = 5;
    supply.fuel = 150;
    Make(1, kTank, 10, 11);
    // This neighbour already has the full 45 fuel and 7 ammunition, so it costs the vehicle
    // nothing and only party 1 is paid for: 5 becomes 4.
    Party& full = Make(2, kTank, 9, 10);
    full.fuel = 45;
    full.ammunition = 7;
    StartTurnPartyUpkeep();
    EXPECT_EQ(GetPartyTable()[1].ammunition, 7);
    EXPECT_EQ(+GetPartyTable()[1].fuel, 45u);
    EXPECT_EQ(supply.ammunition, 4) << "one party topped up";

    // A supply vehicle without ammunition resupplies nothing.
    supply.ammunition = 0;
    Party& empty = Make(3, kTank, 11, 10);
    StartTurnPartyUpkeep();
    EXPECT_EQ(empty.ammunition, 0);
    EXPECT_EQ(+empty.fuel, 0u);

    // Only the first supply vehicle (order 1: SE first) counts.
    Make(1, kTank, 30, 30);
    Make(2, kTank, 31, 31);
    // Moving the two parties left their ids in the old hexes; without this the map would still
    // show them beside the supply vehicle.
    GetMapHex(10, 11)->party = kNoParty;
    GetMapHex(9, 10)->party = kNoParty;
    // Around (11, 10): SE (11, 11) comes before E (12, 10).
    Party& second = Make(4, kSupply, 12, 10);
    second.ammunition = 5;
    Party& first = Make(5, kSupply, 11, 11);
    first.ammunition = 0;
    StartTurnPartyUpkeep();
    EXPECT_EQ(empty.ammunition, 0) << "the first vehicle found has none";
    EXPECT_EQ(second.ammunition, 5);
    // With a single unit the first vehicle now fills both fuel and ammunition and ends at 0, while
    // the second is still not drawn on.
    first.ammunition = 1;
    StartTurnPartyUpkeep();
    EXPECT_EQ(empty.ammunition, 7);
    EXPECT_EQ(first.ammunition, 0);
    EXPECT_EQ(second.ammunition, 5);
}

TEST_F(EconomyTest, ReplenishingInOwnBases)
{
    ReplenishUi ui;
    SetGameUi(&ui);
    GetMapHex(5, 5)->owner = 1;
    Party& p = Make(0, kTank, 5, 5);
    p.flags = kPartyStowedHousing2;
    p.machines = 7;
    GetGameHeader()->phase = 2;
    AutoReplenishInSites();
    EXPECT_EQ(p.machines, 9) << "two at a time";
    EXPECT_EQ(+GetNationTable()[0].funds, 10000u - 150u) << "price x added, no rate";
    EXPECT_TRUE(ui.asked.empty()) << "a computer nation is not asked";

    GetNationTable()[0].controller = kControllerHuman;
    // 100 pays for one machine at 75, although two would be allowed. The request already carries
    // the 25 that would remain, before the player answers.
    GetNationTable()[0].funds = 100;
    p.machines = 7;
    AutoReplenishInSites();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].party, 0);
    EXPECT_EQ(+ui.asked[0].added, 1) << "funds for one machine";
    EXPECT_EQ(+ui.asked[0].cost, 75u);
    EXPECT_EQ(+ui.asked[0].fundsAfter, 25u);
    EXPECT_EQ(+ui.asked[0].machines, 7);
    EXPECT_EQ(p.machines, 8);

    GetNationTable()[0].funds = 74;
    AutoReplenishInSites();
    EXPECT_EQ(ui.asked.size(), 1u) << "no funds: no question";
    EXPECT_EQ(p.machines, 8);

    GetNationTable()[0].funds = 1000;
    ui.answer = 0;
    AutoReplenishInSites();
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(p.machines, 8) << "refused";
    EXPECT_EQ(+GetNationTable()[0].funds, 1000u);

    // Not in an own hex, not in a base, not replenishable: not offered.
    ui.answer = 1;
    // Each of the two calls fails on one condition only: first the hex belongs to nation 2 while
    // the party is still in a base, then the hex is its own but the party is stowed elsewhere.
    GetMapHex(5, 5)->owner = 2;
    AutoReplenishInSites();
    p.flags = kPartyStowed;
    GetMapHex(5, 5)->owner = 1;
    AutoReplenishInSites();
    EXPECT_EQ(ui.asked.size(), 2u);
}

// Every machine of a network game runs phase 2 and no message carries an
// answer, so the nation's own machine does not ask: it replenishes as the
// others do.
TEST_F(EconomyTest, NetworkGameReplenishesWithoutAQuestion)
{
    ReplenishUi ui;
    // A refusal is prepared on purpose: had the question been asked, the party would have stayed
    // at 7 machines.
    ui.answer = 0;
    SetGameUi(&ui);
    // The hooks are global and outlive the fixture, so they are put back at the end of the test.
    const NetPlayHooks kept = gNetPlayHooks;
    gNetPlayHooks.GetOwnPlayerIndex = [] { return 0u; };
    gNetPlayHooks.IsSessionHost = [] { return 1; };
    GetGameModeBlock()->localGame = 0;
    // The offset added to kControllerNetwork is the player index; 0 matches the hook above, which
    // makes nation 1 the one played here.
    GetNationTable()[0].controller = kControllerNetwork + 0; // played here
    ASSERT_TRUE(IsNationPlayedHere(1));
    GetMapHex(5, 5)->owner = 1;
    Party& p = Make(0, kTank, 5, 5);
    p.flags = kPartyStowedHousing2;
    p.machines = 7;
    GetGameHeader()->phase = 2;
    AutoReplenishInSites();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(p.machines, 9);
    EXPECT_EQ(+GetNationTable()[0].funds, 10000u - 150u);
    gNetPlayHooks = kept;
}

TEST_F(EconomyTest, WarRecordWritersAndSums)
{
    GetGameHeader()->turn = 3;
    AddWarRecordKills(2, 4);
    AddWarRecordKills(2, 3);
    AddWarRecordLosses(2, 5, kJet);
    AddWarRecordDestroyed(2, 1);
    AddWarRecordSpending(2, 3500);
    // Nation numbers outside 1 to 4 must be dropped before they are turned into a table index.
    for (unsigned bad : {0u, 5u, 255u}) {
        AddWarRecordKills(bad, 1);
        AddWarRecordLosses(bad, 1, kJet);
        AddWarRecordDestroyed(bad, 1);
        SetWarRecordIncome(bad, 1);
        RecordSiteCount(bad);
        RecordPartyTotals(bad);
    }
    // Each nation has 101 records, for turns 0 to 100, so nation 2 begins at index 101. Five jets
    // lost at 350 each make the loss value 1750.
    const WarRecord& r = GetWarRecordTable()[101 + 3];
    EXPECT_EQ(+r.kills, 7u);
    EXPECT_EQ(+r.losses, 5u);
    EXPECT_EQ(+r.lossValue, 1750u);
    EXPECT_EQ(+r.partiesLost, 1u);
    GetGameHeader()->turn = 5;
    AddWarRecordDestroyed(2, 2);
    AddWarRecordSpending(2, 100);
    EXPECT_EQ(SumWarRecordDestroyed(2), 3u);
    EXPECT_EQ(SumProductionSpending(2), 3600u);
    // Sums run from the start of the game to the header's turn, so going back to turn 4 leaves out
    // the 100 spent in turn 5.
    GetGameHeader()->turn = 4;
    EXPECT_EQ(SumProductionSpending(2), 3500u) << "up to the current turn";

    // Party totals: live parties only.
    Make(40, kJet).machines = 4;
    Make(41, kTank, 6, 6).machines = 0;
    Make(42, kTank, 7, 7);
    // This kind of building counts towards the total but brings no income.
    GetNationTable()[1].buildingCounts[3] = 2;
    RecordNationStats(2);
    const WarRecord& now = GetWarRecordTable()[101 + 4];
    EXPECT_EQ(+now.parties, 2u);
    EXPECT_EQ(+now.forceValue, 350u * 4 + 75u * 10);
    EXPECT_EQ(+now.buildings, 2u);
    EXPECT_EQ(+now.income, 0u);

    // A turn past the table is ignored.
    GetGameHeader()->turn = 150;
    AddWarRecordKills(2, 1);
    EXPECT_EQ(SumWarRecordDestroyed(2), 3u);
    ClearWarRecords();
    // Turn 100 is the last record of a nation, so this sum would meet any spending left uncleared.
    GetGameHeader()->turn = 100;
    EXPECT_EQ(SumProductionSpending(2), 0u);
}

TEST_F(EconomyTest, ReturnOneChangesNothing)
{
    GetNationTable()[0].funds = 1234;
    // The hash covers the game state beyond the funds, so a stray write elsewhere would show as
    // well.
    const uint64_t state = HashGameState();
    EXPECT_EQ(EconomyReturnOne(), 1);
    EXPECT_EQ(HashGameState(), state);
    EXPECT_EQ(+GetNationTable()[0].funds, 1234u);
}

} // namespace

// Production planning: when to stop building, the arm-class queue and its
// balance, weapon and building choice, the transport rule, the new party and
// the whole plan on a small position; area analysis and the area point.
#include "think_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/economy.h"
#include "model/nation_status.h"
#include "model/state_hash.h"
#include "think/area_analysis.h"
#include "think/turn_planning.h"

namespace {

using namespace think_test;

// What the network-play hook was given to send to the other machines.
std::vector<std::string> gSent;
// Stands in for the network hook and keeps each call as "nation/building/weapon", such as
// "1/7/67". The hook is a plain function pointer, so this is a free function and its record lives
// outside the fixture.
void CaptureProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    gSent.push_back(std::to_string(nation) + "/" + std::to_string(building) + "/" +
                    std::to_string(weapon));
}

// Counts the refresh requests, so that a test can tell how often a whole plan asks for the windows
// to be redrawn.
struct ProductionUi : GameUiPort {
    int refreshes = 0;
    void RefreshChildWindows() override { ++refreshes; }
};

// Puts a counting window port and a recording network hook in place of the global ones and keeps
// the old values for TearDown. Tests then either call single planning steps on values written
// straight into the context, or fill the context from the map and run the whole plan.
class ThinkPlanningTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        if (IsSkipped())
            return;
        // The lists start without any weapon, so a test can only produce what it puts in with
        // SetList. Entries are single bytes, which is why memset can write kNoWeapon into each.
        for (int n = 0; n < kNationCount; ++n)
            std::memset(GetNationTable()[n].productionLists, kNoWeapon,
                        sizeof GetNationTable()[n].productionLists);
        oldUi = SetGameUi(&ui);
        gSent.clear();
        oldSend = gNetPlayHooks.SendProduction;
        gNetPlayHooks.SendProduction = CaptureProduction;
        // Production is planned in the nation's production phase.
        GetGameHeader()->phase = kPhaseProduction;
        FillContext();
    }
    void TearDown() override
    {
        if (oldSend)
            gNetPlayHooks.SendProduction = oldSend;
        // The port in use is a member of this fixture, so the old one has to be back before the
        // fixture is destroyed.
        SetGameUi(oldUi);
        ThinkTest::TearDown();
    }

    // Nation n gets count parties (weapon only, off the map).
    void GiveParties(unsigned nation, int count, uint8_t weapon = kTank)
    {
        // Goes through all the nation's slots and not just the first count, so that a smaller
        // count after a larger one leaves no party over. Nation 1 has the slots from 0, nation 2
        // those from kPartiesPerNation.
        for (int i = 0; i < kPartiesPerNation; ++i) {
            Party& p = GetPartyTable()[(nation - 1) * kPartiesPerNation + i];
            ClearParty(&p);
            if (i < count) {
                p.weapon = weapon;
                p.machines = 10;
            }
        }
    }

    void SetList(int list, std::vector<uint8_t> weapons)
    {
        // Always a list of nation 1, the current nation. The whole list is emptied first, and
        // weapons may hold at most kProductionListLength entries.
        uint8_t* l = GetNationTable()[0].productionLists[list];
        std::memset(l, kNoWeapon, kProductionListLength);
        for (size_t i = 0; i < weapons.size(); ++i)
            l[i] = weapons[i];
    }

    std::vector<int> Queue()
    {
        const PlannerState* s = GetPlannerState();
        // A copy, so a test may take entries out of it without touching the planner's own queue.
        return std::vector<int>(s->queue, s->queue + s->queueCount);
    }

    ProductionUi ui;
    GameUiPort* oldUi = nullptr;
    void (*oldSend)(uint32_t, uint32_t, uint32_t) = nullptr;
};

TEST_F(ThinkPlanningTest, StrongEnoughTable)
{
    // The rows fit one rule: the others must average at least 20, and the own count must be above
    // one and a half times that average. With 20 the bound is 30, so 31 passes and 30 fails; with
    // 24 it is 36. In the row with 37, dividing by three nations instead of the two in play would
    // give 16 and fail.
    struct Row {
        const char* name;
        int counts[4];          // nations 1-4
        uint8_t controllers[3]; // nations 2-4
        uint8_t near16;
        bool strong;
    } rows[] = {
        {"others average 19: never strong", {40, 19, 19, 19}, {3, 3, 3}, 0, false},
        {"average 20, own 31", {31, 20, 20, 20}, {3, 3, 3}, 0, true},
        {"average 20, own 30", {30, 20, 20, 20}, {3, 3, 3}, 0, false},
        {"uneven others averaging 20", {31, 30, 10, 20}, {3, 3, 3}, 0, true},
        {"a threat near home", {40, 20, 20, 20}, {3, 3, 3}, 1, false},
        {"only the nations in play divide", {37, 24, 24, 0}, {3, 3, 0}, 0, true},
        {"only the nations in play divide (36)", {36, 24, 24, 0}, {3, 3, 0}, 0, false},
        {"nobody else in play", {40, 0, 0, 0}, {0, 0, 0}, 0, false},
    };
    for (const Row& row : rows) {
        for (unsigned n = 1; n <= 4; ++n)
            GiveParties(n, row.counts[n - 1]);
        // Here n is a table index, so nation 1 at index 0 keeps its controller, and controllers[0]
        // belongs to nation 2.
        for (int n = 1; n < 4; ++n)
            GetNationTable()[n].controller = row.controllers[n - 1];
        // Written straight into the context instead of being worked out from the map, so a row can
        // have a threat without placing an enemy.
        GetThinkContext()->enemyNear16 = row.near16;
        EXPECT_EQ(IsStrongEnough(), row.strong) << row.name;
    }
}

TEST_F(ThinkPlanningTest, PartyLimitIsBoundedByTheNationsSlots)
{
    // The lower of the header's limit and the nation's slots decides, and reaching it is enough.
    // With 40 parties a limit of 200 or 41 counts as reached; with 39 parties 41 does not, and 39
    // does.
    GiveParties(1, 40);
    GetGameHeader()->partyLimit = 200; // from a file: untrusted
    EXPECT_TRUE(IsAtPartyLimit());
    GetGameHeader()->partyLimit = 41;
    EXPECT_TRUE(IsAtPartyLimit());
    GiveParties(1, 39);
    EXPECT_FALSE(IsAtPartyLimit());
    GetGameHeader()->partyLimit = 39;
    EXPECT_TRUE(IsAtPartyLimit());
}

TEST_F(ThinkPlanningTest, QueueUnderThreat)
{
    // Five close-combat, four stand-off classes and two capturers, with the
    // target reachable by land or not: no transport.
    for (uint8_t reachable : {1, 0}) {
        GetThinkContext()->enemyNear16 = 1;
        GetThinkContext()->targetReachable = reachable;
        ASSERT_TRUE(IsNationNumber(GetThinkContext()->targetNation));
        // Emptied before each build, so that the entries of the round before are not counted.
        GetPlannerState()->queueCount = 0;
        BuildProductionQueue();
        std::vector<int> q = Queue();
        ASSERT_EQ(q.size(), 11u) << +reachable;
        // Which class stands at which place within a group depends on the balance, so only the
        // group's range is checked: places 0 to 4 for close combat, 5 to 8 for stand-off, 9 and 10
        // for the capturers.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(q[i] == 0 || q[i] == 1) << i;
        for (int i = 5; i < 9; ++i)
            EXPECT_TRUE(q[i] >= 3 && q[i] <= 5) << i;
        EXPECT_EQ(q[9], 6);
        EXPECT_EQ(q[10], 6);
    }
}

// The transport of a nation across the sea moves to the front of the queue,
// which keeps its 16 entries and the supply vehicle at the end.
TEST_F(ThinkPlanningTest, QueueWithoutThreat)
{
    // The size is 14 plus one entry for fog and one from turn 3 on, hence 16 with both. Whether
    // the target can be reached moves the transport but does not change the size.
    struct Row {
        uint8_t fog, turn, reachable;
        size_t size;
    } rows[] = {{1, 3, 1, 16}, {0, 3, 1, 15}, {1, 2, 1, 15}, {0, 1, 1, 14},
                {1, 3, 0, 16}, {0, 3, 0, 15}, {1, 2, 0, 15}, {0, 1, 0, 14}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "fog " << +row.fog << " turn " << +row.turn
                                        << " reachable " << +row.reachable);
        GetGameHeader()->fogOfWar = row.fog;
        GetGameHeader()->turn = row.turn;
        GetThinkContext()->enemyNear16 = 0;
        GetThinkContext()->targetReachable = row.reachable;
        ASSERT_TRUE(IsNationNumber(GetThinkContext()->targetNation));
        GetPlannerState()->queueCount = 0;
        BuildProductionQueue();
        std::vector<int> q = Queue();
        ASSERT_EQ(q.size(), row.size);
        // With the transport taken off the front, the remaining entries stand in the same order as
        // for a reachable target, so one set of checks serves both.
        if (!row.reachable) {
            EXPECT_EQ(q[0], 9);
            q.erase(q.begin());
        }
        EXPECT_EQ(q[0], 6);
        EXPECT_EQ(q[2], 6);
        // From here i walks over the rest of the queue, each optional group moving it on only when
        // present. The comparison with the size at the end then shows that there is nothing
        // further in the queue.
        size_t i = 3;
        if (row.fog) {
            EXPECT_EQ(q[i++], 10);
        }
        for (int k = 0; k < 5; ++k, ++i)
            EXPECT_LE(q[i], 2);
        for (int k = 0; k < 4; ++k, ++i)
            EXPECT_TRUE(q[i] >= 3 && q[i] <= 5);
        if (row.reachable) {
            EXPECT_EQ(q[i++], 9);
        }
        EXPECT_EQ(q[i++], 7);
        if (row.turn >= 3) {
            EXPECT_EQ(q[i++], 8);
        }
        EXPECT_EQ(i, q.size());
    }
}

TEST_F(ThinkPlanningTest, BalanceTable)
{
    // Base 0 fills five places and base 3 four; an entry is the base plus 0 against air, 1 against
    // ground or 2 against sea. With nothing to match, one place still goes to the air class and
    // the others to ground. In the row with own parties, two of class 0 and two of class 3
    // together cover the four target aircraft, so the queue is the same as with nothing to match.
    struct Row {
        const char* name;
        uint8_t target[3];
        std::vector<std::pair<int, int>> own; // arm class, domain
        unsigned base;
        std::vector<int> queue;
    } rows[] = {
        {"nothing to match", {0, 0, 0}, {}, 0, {0, 1, 1, 1, 1}},
        {"nothing to match, stand-off", {0, 0, 0}, {}, 3, {3, 4, 4, 4}},
        {"air shortfall", {5, 0, 0}, {}, 0, {0, 0, 0, 0, 1}},
        {"sea shortfall above both", {0, 0, 3}, {}, 0, {0, 1, 1, 2, 2}},
        {"sea shortfall not above both", {3, 3, 3}, {}, 0, {0, 1, 1, 1, 2}},
        {"own air parties cover the air",
         {4, 0, 0},
         {{0, 0}, {0, 0}, {3, 1}, {3, 1}},
         0,
         {0, 1, 1, 1, 1}},
        {"stand-off with sea", {0, 1, 2}, {}, 3, {3, 4, 5, 5}},
    };
    for (const Row& row : rows) {
        PlannerState* s = GetPlannerState();
        std::memcpy(s->targetCounts, row.target, 3);
        std::memset(s->ownCounts, 0, sizeof s->ownCounts);
        // There are three domain counters to each arm class: a ground party of class 3 is counted
        // in entry 3 * 3 + 1 = 10.
        for (auto [armClass, domain] : row.own)
            ++s->ownCounts[armClass * 3 + domain];
        s->queueCount = 0;
        BalanceArmClasses(row.base);
        EXPECT_EQ(Queue(), row.queue) << row.name;
    }
}

TEST_F(ThinkPlanningTest, WeaponCostAndAffordability)
{
    const Weapon& fighter = GetWeaponTable()[kFighter];
    ASSERT_EQ(+fighter.price, 350);
    GetNationTable()[0].marketRate = 100;
    // Ten times the price, scaled by the market rate in percent: 350 * 10 * 100 / 100 is 3500, and
    // at a rate of 150 it is 5250.
    EXPECT_EQ(GetThinkWeaponCost(&fighter), 3500);
    GetNationTable()[0].marketRate = 150;
    EXPECT_EQ(GetThinkWeaponCost(&fighter), 5250);
    GetNationTable()[0].marketRate = 100;

    // A list with one candidate that costs more than the funds yields
    // nothing, whatever the other lists hold.
    SetList(0, {kFighter});
    SetList(1, {kTank});
    // One short of the price. The tank in list 1 would cost only 700, but the search stays within
    // the list it is given.
    GetNationTable()[0].funds = 3499;
    EXPECT_EQ(PickWeaponFromList(0, 0, -1), -1);
    GetNationTable()[0].funds = 3500;
    EXPECT_EQ(PickWeaponFromList(0, 0, -1), kFighter);
    // Arm class and type filter.
    EXPECT_EQ(PickWeaponFromList(0, 1, -1), -1);
    // The last argument asks for one weapon type, and -1 accepts any. The fighter is not of type
    // 4, and the list number 7 on the next line also yields -1.
    EXPECT_EQ(PickWeaponFromList(0, 0, 4), -1);
    EXPECT_EQ(PickWeaponFromList(7, 0, -1), -1);

    // Several affordable candidates: one of them.
    SetList(2, {171, 172, 174});
    GetNationTable()[0].funds = 1000000;
    // The pick is random, so several seeds are tried and any of the three candidates is accepted.
    for (uint32_t seed = 1; seed < 10; ++seed) {
        SeedGameRandom(seed);
        const int w = PickWeaponFromList(2, 5, -1);
        EXPECT_TRUE(w == 171 || w == 172 || w == 174) << w;
    }
    GetNationTable()[0].funds = 10;
    EXPECT_EQ(PickWeaponFromList(2, 5, -1), -1);
}

TEST_F(ThinkPlanningTest, NewPartyRecord)
{
    // The housing value sits in bits 4 and 5 beside the constant 0x01: housing 2 gives 0x20 + 0x01
    // = 0x21.
    struct Row {
        uint8_t housing;
        uint16_t flags;
    } rows[] = {{0, 0x01}, {1, 0x11}, {2, 0x21}, {3, 0x31}};
    SetList(1, {kTank});
    for (const Row& row : rows) {
        // Fills slots 0 to 2 and clears the others, including the party made for the row before,
        // so the new one is expected in slot 3.
        GiveParties(1, 3);
        Building& b = PlaceBuilding(7, kBuildingArmyBase, 1, 6, 5, 4, row.housing, 2);
        // The first place in the building is taken, so the new party has to be entered in the
        // second.
        b.parties[0] = 1;
        GetNationTable()[0].funds = 10000;
        // The war record is not reset between the rows, so only the difference made by this one
        // purchase is compared.
        const uint32_t spentBefore = GetNationWarRecord(1, GetGameHeader()->turn)->spending;
        ASSERT_EQ(ProduceComputerParty(7, kTank), 1);
        const Party& p = GetPartyTable()[3];
        const Weapon& w = GetWeaponTable()[kTank];
        EXPECT_EQ(p.weapon, kTank);
        // Compares the full 16 bytes of the name, so the check does not depend on a terminating
        // zero.
        EXPECT_EQ(std::memcmp(p.name, w.name, 16), 0);
        EXPECT_EQ(p.machines, 10);
        EXPECT_EQ(p.morale, 30);
        EXPECT_EQ(p.experience, 0);
        EXPECT_EQ(p.x, 6);
        EXPECT_EQ(p.y, 5);
        EXPECT_EQ(+p.fuel, +w.fuel);
        EXPECT_EQ(p.ammunition, w.ammunition);
        EXPECT_EQ(+p.flags, row.flags);
        EXPECT_EQ(p.carrier, kNoParty);
        EXPECT_EQ(p.cargoCount, 0);
        EXPECT_EQ(b.parties[1], 3);
        // The tank costs 700 at the market rate of 100; the same amount must leave the funds and
        // appear as spending.
        EXPECT_EQ(+GetNationTable()[0].funds, 10000u - 700u);
        EXPECT_EQ(GetNationWarRecord(1, GetGameHeader()->turn)->spending - spentBefore, 700u);
    }
    EXPECT_TRUE(gSent.empty()) << "a local game sends nothing";
}

TEST_F(ThinkPlanningTest, NoPartyWithoutASlotAPlaceOrTheFunds)
{
    Building& b = PlaceBuilding(7, kBuildingArmyBase, 1, 6, 5, 2, 3, 2);
    SetList(1, {kTank});
    // Every slot of the nation is in use, which stops the production although the building has
    // room and the funds suffice.
    GiveParties(1, 40);
    EXPECT_EQ(ProduceComputerParty(7, kTank), 0);
    GiveParties(1, 0);
    // The building was placed with a capacity of 2, so two entries fill it; freeing one of them
    // below leaves the funds as the only obstacle.
    b.parties[0] = 50;
    b.parties[1] = 51;
    EXPECT_EQ(ProduceComputerParty(7, kTank), 0);
    b.parties[1] = kNoParty;
    GetNationTable()[0].funds = 699;
    EXPECT_EQ(ProduceComputerParty(7, kTank), 0);
    EXPECT_EQ(+GetNationTable()[0].funds, 699u);
    EXPECT_EQ(ProduceComputerParty(200, kTank), 0);
    GetNationTable()[0].funds = 700;
    // Outside a local game the purchase is also handed to the network hook: nation 1, building 7
    // and weapon row 67, which is kTank.
    GetGameModeBlock()->localGame = 0;
    EXPECT_EQ(ProduceComputerParty(7, kTank), 1);
    GetGameModeBlock()->localGame = 1;
    EXPECT_EQ(gSent, (std::vector<std::string>{"1/7/67"}));
}

TEST_F(ThinkPlanningTest, CollectedBuildingsAndThePickedOne)
{
    // Own buildings: 3 near home, 4 nearer the target, 5 full, 6 without a
    // production mask, 8 of another nation; 9 claims 200 places (at most 16).
    PlaceBuilding(3, kBuildingArmyBase, 1, 6, 6, 2, 3, 2);
    PlaceBuilding(4, kBuildingArmyBase, 1, 30, 6, 2, 3, 2);
    Building& full = PlaceBuilding(5, kBuildingArmyBase, 1, 7, 7, 1, 3, 2);
    full.parties[0] = 2;
    PlaceBuilding(6, kBuildingCity, 1, 8, 8, 4, 3, 0);
    PlaceBuilding(8, kBuildingArmyBase, 2, 9, 9, 4, 3, 2);
    PlaceBuilding(9, kBuildingAirBase, 1, 10, 10, 200, 3, 1);
    // Three of the six buildings drop out: the full one, the one with production mask 0 and the
    // one of nation 2. The others keep their table order, and an entry with kNoBuilding ends the
    // list.
    ASSERT_EQ(CollectProductionBuildings(), 3);
    const PlanBuilding* list = GetPlanList();
    EXPECT_EQ(list[0].building, 3);
    EXPECT_EQ(list[1].building, 4);
    EXPECT_EQ(list[2].building, 9);
    EXPECT_EQ(list[2].free, 16);
    EXPECT_EQ(list[3].building, kNoBuilding);
    EXPECT_EQ(list[0].reached, 1);
    // At think level 2 the distance is taken from the nation's capital at (5, 5).
    EXPECT_EQ(+list[0].distRef, GetHexDistance(5, 5, 6, 6));

    // Without a threat: nearest the target capital (40, 5) first.
    EXPECT_EQ(PickProductionBuilding(1), 4);
    // Each pick uses up one free place. Buildings 3 and 4 have two each, so the nearer one serves
    // twice, then the other twice, and the fifth request finds nothing. The argument is a list
    // number tested as a bit of the mask: mask 2 serves list 1, and mask 1 serves list 0.
    EXPECT_EQ(PickProductionBuilding(1), 4);
    EXPECT_EQ(PickProductionBuilding(1), 3);
    EXPECT_EQ(PickProductionBuilding(1), 3);
    EXPECT_EQ(PickProductionBuilding(1), -1);
    EXPECT_EQ(PickProductionBuilding(0), 9);
    EXPECT_EQ(PickProductionBuilding(2), -1);

    // Under threat: nearest the reference point (the capital).
    CollectProductionBuildings();
    // The picks above used up the places of buildings 3 and 4, so the list was collected again
    // before this one.
    GetThinkContext()->enemyNear16 = 1;
    EXPECT_EQ(PickProductionBuilding(1), 3);
}

TEST_F(ThinkPlanningTest, TransportChoice)
{
    struct Row {
        const char* name;
        bool airBase, navalBase;
        int ownSeaTransports;
        bool reachable;
        // The choice is random among what the position permits, so each row names the set. Type 3
        // from list 0 needs an air base and type 17 from list 2 a naval base. Type 16 needs no
        // base, but appears only where the target can be reached; with two sea transports already
        // owned neither 17 nor 16 is left.
        std::vector<std::pair<int, int>> allowed; // (list, type)
    } rows[] = {
        {"target reachable, no bases: shore only", false, false, 0, true, {{2, 16}}},
        {"naval base: sea or shore", false, true, 0, true, {{2, 17}, {2, 16}}},
        {"air base: air or shore", true, false, 0, true, {{0, 3}, {2, 16}}},
        {"all three", true, true, 0, true, {{0, 3}, {2, 17}, {2, 16}}},
        {"two sea transports: air only", true, true, 2, true, {{0, 3}}},
        {"nothing possible", false, true, 2, true, {}},
        // Across the sea the bases far from the target still serve.
        {"across the sea, naval base: sea", false, true, 0, false, {{2, 17}}},
        {"across the sea, air base: air", true, false, 0, false, {{0, 3}}},
        {"across the sea, both", true, true, 0, false, {{0, 3}, {2, 17}}},
        {"across the sea, no base", false, false, 0, false, {}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kBuildingCount; ++i)
            ClearBuilding(GetBuildingTable() + i);
        if (row.airBase)
            PlaceBuilding(0, kBuildingAirBase, 1, 6, 6);
        if (row.navalBase)
            PlaceBuilding(1, kBuildingNavalBase, 1, 7, 7);
        // Weapon 202 counts as a sea transport. A count of 0 also clears those of the row before.
        GiveParties(1, row.ownSeaTransports, 202);
        GetThinkContext()->targetReachable = row.reachable ? 1 : 0;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SeedGameRandom(seed);
            // Neither -9 is a list or type from the rows, so an output that was never written
            // would fail the check against the allowed pairs.
            int list = -9, type = -9;
            const bool found = ChooseTransportWeapon(&list, &type);
            EXPECT_EQ(found, !row.allowed.empty()) << row.name;
            if (found) {
                EXPECT_NE(
                    std::find(row.allowed.begin(), row.allowed.end(), std::make_pair(list, type)),
                    row.allowed.end())
                    << row.name << " " << list << "," << type;
            }
        }
    }
}

TEST_F(ThinkPlanningTest, WholePlanOnASmallPosition)
{
    // Six places, and a mask of 7 that serves all three lists, so the plan can make six parties at
    // most.
    PlaceBuilding(0, kBuildingArmyBase, 1, 6, 5, 6, 3, 7);
    SetList(0, {kFighter, 49});
    SetList(1, {kTank, kInfantry, kHowitzer, kSupplyTruck, kScout});
    SetList(2, {kCarrier});
    GiveParties(2, 10);
    GetNationTable()[0].funds = 100000;
    GetGameHeader()->turn = 4;
    // SetUp filled the context before the enemy parties, the funds and the turn were set, so it is
    // filled again for this position.
    FillContext();
    PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);

    int made = 0;
    uint32_t cost = 0;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        const Party& p = GetPartyTable()[i];
        if (p.weapon == kNoWeapon)
            continue;
        ++made;
        EXPECT_TRUE(p.flags & kPartyActed) << "a new party cannot act this turn";
        cost += static_cast<uint32_t>(GetThinkWeaponCost(GetWeaponTable() + p.weapon));
        // The nation and the building both start empty and fill in the same order, so the party in
        // slot i takes place i.
        EXPECT_EQ(GetBuildingTable()[0].parties[i], i);
    }
    EXPECT_GT(made, 0);
    EXPECT_LE(made, 6);
    // Counts the cost party by party and asks for the same sum in the funds and in the record of
    // turn 4, so no purchase may be charged twice or left out.
    EXPECT_EQ(+GetNationTable()[0].funds, 100000u - cost);
    EXPECT_EQ(+GetNationWarRecord(1, 4)->spending, cost);
    // One refresh for the whole plan, however many parties it made.
    EXPECT_EQ(ui.refreshes, 1);
    // The reach grid is left clean.
    EXPECT_EQ(+GetReachGrid()[0].total, kUnreached);
}

// What a whole plan makes, by weapon row.
std::vector<int> MadeWeapons(unsigned nation)
{
    // Filled in slot order. A new party takes the first free slot, so for a nation that started
    // with none, the first entry is the party made first.
    std::vector<int> made;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        const Party& p = GetPartyTable()[(nation - 1) * kPartiesPerNation + i];
        if (p.weapon != kNoWeapon)
            made.push_back(p.weapon);
    }
    return made;
}

TEST_F(ThinkPlanningTest, AirDefenceAgainstATargetThatFlies)
{
    constexpr uint8_t kAirDefence = 122; // ground, arm class 3
    struct Row {
        const char* name;
        uint8_t targetWeapon;
        // A long, because std::count returns a signed number and EXPECT_EQ would otherwise compare
        // signed with unsigned.
        long airDefence;
    } rows[] = {
        {"the target flies: three of the four stand-off places", kFighter, 3},
        {"the target drives: one", kTank, 1},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kPartyCount; ++i)
            ClearParty(GetPartyTable() + i);
        for (int i = 0; i < kBuildingCount; ++i)
            ClearBuilding(GetBuildingTable() + i);
        // Sixteen places hold the whole queue of a turn, and mask 2 limits the base to list 1, so
        // neither room nor another list affects the count.
        PlaceBuilding(0, kBuildingArmyBase, 1, 6, 5, 16, 3, 2);
        SetList(1, {kTank, kHowitzer, kAirDefence, kInfantry});
        // Eight parties of one domain stand by nation 2's capital, far from nation 1. Against
        // eight aircraft the four stand-off places become three of class 3 and one of another
        // class; against eight tanks a single one of class 3 remains.
        for (int i = 0; i < 8; ++i)
            PlaceParty(kPartiesPerNation + i, row.targetWeapon, 40, 20 + i);
        GetNationTable()[0].funds = 1000000;
        GetGameHeader()->turn = 2;
        FillContext();
        // Both must hold for the expected counts: the balance is made against this nation's
        // parties, and an enemy near home would bring the other queue.
        ASSERT_EQ(+GetThinkContext()->targetNation, 2u) << row.name;
        ASSERT_EQ(+GetThinkContext()->enemyNear16, 0) << row.name;
        PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
        const std::vector<int> made = MadeWeapons(1);
        EXPECT_EQ(std::count(made.begin(), made.end(), kAirDefence), row.airDefence) << row.name;
    }
}

// Nation 1 on a western coast, its only enemy across a strait: the transport
// is made first, and never when the target can be reached by land; with a
// threat near home the queue answers the threat and holds no transport.
TEST_F(ThinkPlanningTest, TransportFirstWhenTheSeaLiesBetween)
{
    constexpr uint8_t kTransportShip = 202; // sea, arm class 9, type 17
    struct Row {
        const char* name;
        bool strait;
        bool threat;
        bool transportFirst;
    } rows[] = {
        {"across the sea", true, false, true},
        {"across the sea, enemy near home", true, true, false},
        {"by land", false, false, false},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kPartyCount; ++i)
            ClearParty(GetPartyTable() + i);
        for (int i = 0; i < kBuildingCount; ++i)
            ClearBuilding(GetBuildingTable() + i);
        for (int y = 0; y < kMapSize; ++y) {
            for (int x = 0; x < kMapSize; ++x) {
                MapHex* hex = GetMapHex(x, y);
                // The loop rebuilds the map for each row, since the strait and the parties of the
                // row before must not remain. Visibility is written again after the clearing, with
                // one bit for each of the four nations.
                ClearMapHex(hex);
                // The sea covers columns 15 to 34 from the top edge to the bottom, so no land
                // route joins the capitals at x 5 and x 40.
                hex->terrain = row.strait && x >= 15 && x <= 34 ? 8 : 1; // sea or plain
                hex->visibility = 0x0F;
            }
        }
        for (int n = 2; n < kNationCount; ++n)
            GetNationTable()[n].controller = kControllerNotParticipating;
        // Placed after the map loop, which would wipe the building from its hex. It stands in the
        // last land column before the strait, and its mask 7 includes list 2, where the ship is;
        // the army base, with mask 3, cannot make it.
        PlaceBuilding(0, kBuildingNavalBase, 1, 14, 5, 16, 3, 7);
        PlaceBuilding(1, kBuildingArmyBase, 1, 6, 5, 16, 3, 3);
        SetList(1, {kTank, kInfantry});
        SetList(2, {kTransportShip});
        PlaceParty(kPartiesPerNation, kTank, 40, 5);
        // The fighter stands inland near the capital at (5, 5), so the context reports an enemy
        // near home while the strait stays as in the first row.
        if (row.threat)
            PlaceParty(kPartiesPerNation + 1, kFighter, 10, 12);
        GetNationTable()[0].funds = 1000000;
        GetGameHeader()->turn = 2;
        FillContext();
        ASSERT_EQ(+GetThinkContext()->targetNation, 2u) << row.name;
        ASSERT_EQ(GetThinkContext()->enemyNear16 != 0, row.threat) << row.name;
        PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
        const std::vector<int> made = MadeWeapons(1);
        ASSERT_FALSE(made.empty()) << row.name;
        // Works in both directions: the ship has to come first in the first row and must not come
        // first in the others.
        EXPECT_EQ(made[0] == kTransportShip, row.transportFirst) << row.name;
        if (row.threat) {
            EXPECT_EQ(std::count(made.begin(), made.end(), kTransportShip), 0) << row.name;
        }
        if (row.transportFirst) {
            EXPECT_EQ(GetPartyTable()[0].x, 14) << row.name << ": made at the naval base";
        }
    }
}

class AreaAnalysisTest : public ThinkTest {};

TEST_F(AreaAnalysisTest, AreaOfAHex)
{
    // The map is cut into squares of 8 by 8 hexes, six to a row, so the area is y / 8 * 6 + x / 8:
    // (0, 8) gives 6 and (47, 47) gives 5 * 6 + 5 = 35.
    struct Row {
        int x, y, area;
    } rows[] = {{0, 0, 0}, {7, 7, 0}, {8, 0, 1}, {0, 8, 6}, {47, 47, 35}, {47, 0, 5}, {0, 47, 30}};
    for (const Row& row : rows)
        EXPECT_EQ(GetHexArea(row.x, row.y), row.area) << row.x << "," << row.y;
}

TEST_F(AreaAnalysisTest, CountsByArea)
{
    ASSERT_EQ(AllocAreaAnalysis(), 1);
    // Parties 40 and 41 belong to nation 2, which has index 1 in the records. Both stand in area
    // 35, and their 7 and 3 machines add up to the strength of 10.
    PlaceParty(40, kTank, 47, 47, 7);
    PlaceParty(41, kFighter, 46, 46, 3);
    PlaceParty(42, kTank, 40, 40, 0); // no machines: not counted
    PlaceBuilding(0, kBuildingCity, 5, 8, 0);
    PlaceBuilding(1, kBuildingCity, 0, 9, 0); // no owner: not counted
    BuildAreaAnalysis();
    const AreaRecord& a = GetAreaRecords()[35];
    EXPECT_EQ(+a.strength[1], 10);
    EXPECT_EQ(a.parties[1], 2);
    EXPECT_EQ(a.domains[1][kDomainGround], 1);
    EXPECT_EQ(a.domains[1][kDomainAir], 1);
    EXPECT_EQ(GetAreaRecords()[1].buildings[4], 1);
    // The sum over all areas and owners is 1, so the building without an owner was not counted
    // under some other index either.
    int total = 0;
    for (int i = 0; i < kAreaCount; ++i)
        for (int o = 0; o < 5; ++o)
            total += GetAreaRecords()[i].buildings[o];
    EXPECT_EQ(total, 1);
    for (unsigned n = 1; n <= 5; ++n)
        EXPECT_EQ(GetAreaPoint(n), 0xFFFF);
}

TEST_F(AreaAnalysisTest, ReturnOneLeavesTheAnalysisAlone)
{
    ASSERT_EQ(AllocAreaAnalysis(), 1);
    PlaceParty(40, kTank, 47, 47, 7);
    BuildAreaAnalysis();
    // A byte copy of all the area records; together with the hash of the game state it shows that
    // the call changes neither.
    std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(GetAreaRecords()),
                                reinterpret_cast<const uint8_t*>(GetAreaRecords() + kAreaCount));
    const uint64_t state = HashGameState();
    EXPECT_EQ(AreaAnalysisReturnOne(), 1);
    EXPECT_EQ(std::memcmp(before.data(), GetAreaRecords(), before.size()), 0);
    EXPECT_EQ(HashGameState(), state);
}

TEST_F(AreaAnalysisTest, TargetAreaTable)
{
    // The point holds x in the low byte and y in the high byte and lies 3 hexes into the area both
    // ways: area 0 gives (3, 3), and area 35, which starts at (40, 40), gives (43, 43). A nation
    // without parties gets 0xFFFF.
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> parties; // nation 1
        int targetX, targetY;
        uint16_t point;
    } rows[] = {
        {"most parties", {{1, 1}, {2, 1}, {20, 20}}, 40, 5, 3 | 3 << 8},
        {"tie: the corner nearer the target", {{1, 1}, {44, 44}}, 40, 40, 43 | 43 << 8},
        {"tie at equal distance: the earlier area", {{1, 1}, {9, 1}}, 8, 30, 3 | 3 << 8},
        {"no party", {}, 40, 40, 0xFFFF},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kPartiesPerNation; ++i)
            ClearParty(GetPartyTable() + i);
        unsigned id = 0;
        for (auto [x, y] : row.parties)
            PlaceParty(id++, kTank, x, y);
        FillContext();
        // The target is written after FillContext, which chooses one itself and would replace
        // these values.
        GetThinkContext()->targetNation = 2;
        GetThinkContext()->targetX = static_cast<uint8_t>(row.targetX);
        GetThinkContext()->targetY = static_cast<uint8_t>(row.targetY);
        BuildAreaAnalysis();
        EXPECT_EQ(ChooseTargetArea(), row.point) << row.name;
    }
}

TEST_F(AreaAnalysisTest, LevelThreeMeasuresFromTheAreaPointOrTheCapital)
{
    GetNationTable()[0].thinkLevel = 3;
    PlaceBuilding(0, kBuildingArmyBase, 1, 6, 6, 2, 3, 2);
    FillContext();
    CollectProductionBuildings();
    EXPECT_EQ(GetPlannerState()->refX, 5); // no party: the capital
    EXPECT_EQ(GetPlannerState()->refY, 5);
    PlaceParty(0, kTank, 30, 30);
    CollectProductionBuildings();
    // The tank at (30, 30) lies in the area that starts at (24, 24), so the point is (27, 27).
    // Collecting works the reference out again, without the context being filled a second time.
    EXPECT_EQ(GetPlannerState()->refX, 27);
    EXPECT_EQ(GetPlannerState()->refY, 27);
    EXPECT_EQ(+GetPlanList()[0].distRef, GetHexDistance(27, 27, 6, 6));
}

} // namespace

// Movement range, route trace, hex helpers and fuel rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "model/game_data.h"
#include "model/movement.h"

namespace {

// The terrain of the game: costs for movement types 0..4, bonus per type.
const TerrainType kTerrain[kTerrainKinds] = {
    {"none", {0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, 0},
    {"plain", {1, 1, 2, 1, 255}, 0, {0, 0, 0, 0, 0}, 0},
    {"desert", {1, 1, 2, 1, 255}, 0, {0, 0, 0, 0, 0}, 0},
    {"rough", {1, 2, 3, 1, 255}, 0, {0, 10, 10, 10, 0}, 0},
    {"forest", {1, 2, 3, 1, 255}, 0, {0, 15, 15, 15, 0}, 0},
    {"hill", {1, 2, 3, 1, 255}, 0, {0, 15, 15, 15, 0}, 0},
    {"mountain", {1, 255, 255, 255, 255}, 0, {0, 25, 25, 25, 0}, 0},
    {"river", {1, 2, 3, 1, 255}, 0, {0, 0, 0, 0, 0}, 0},
    {"sea", {1, 255, 255, 255, 1}, 0, {0, 0, 0, 0, 0}, 0},
    {"shallows", {1, 2, 3, 1, 2}, 0, {0, 0, 0, 0, 0}, 0},
    {"capital", {1, 1, 1, 1, 255}, 0, {0, 30, 30, 30, 0}, 0},
    {"city", {1, 1, 1, 1, 255}, 0, {0, 20, 20, 20, 0}, 0},
    {"airbase", {1, 1, 1, 1, 255}, 0, {0, 10, 10, 10, 0}, 0},
    {"armybase", {1, 1, 1, 1, 255}, 0, {0, 20, 20, 20, 0}, 0},
    {"navalbase", {1, 1, 1, 1, 2}, 0, {0, 15, 15, 15, 0}, 0},
    {"road", {1, 1, 1, 1, 255}, 0, {0, 0, 0, 0, 0}, 0},
};

// The values index the weapon table filled by SetUpWeapons, and Place stores the same number in a
// party's weapon field.
enum : uint8_t {
    kTank = 1,       // ground, tracked, direct fire against ground
    kHowitzer = 2,   // ground, indirect fire only
    kTruck = 3,      // ground, wheeled
    kJet = 4,        // air, fixed-wing
    kHelicopter = 5, // air, rotary
    kBoat = 6,       // sea, may enter shallows
    kAmphibian = 7,  // ground, tracked, may cross rivers
};

// Fills the shared weapon table with the few weapons the tests need. Movement type picks the cost
// column of kTerrain; the attack entries decide against which domain a weapon projects a zone of
// control.
void SetUpWeapons()
{
    Weapon* w = GetWeaponTable();
    // Clearing the whole table first matters beyond tidiness: the tank then has an all-zero attack
    // entry against air, and HelplessEnemyBlocksOnlyItsOwnHex relies on that to let a helicopter
    // pass it freely.
    std::memset(w, 0, sizeof(Weapon) * kWeaponSlots);
    auto set = [&](uint8_t id, uint8_t domain, uint8_t moveType, uint8_t move) {
        w[id].domain = domain;
        w[id].moveType = moveType;
        w[id].move = move;
    };
    set(kTank, kDomainGround, 1, 6);
    w[kTank].attacks[kDomainGround] = {1, 0, 46, 90, 0, 0};
    set(kHowitzer, kDomainGround, 1, 4);
    w[kHowitzer].attacks[kDomainGround] = {3, 0, 60, 40, 1, 0};
    set(kTruck, kDomainGround, 2, 8);
    set(kJet, kDomainAir, 0, 13);
    w[kJet].supplyFlags = 0x10;
    set(kHelicopter, kDomainAir, 0, 9);
    set(kBoat, kDomainSea, 4, 5);
    // Without this flag shallows are closed even where the cost table has a finite entry. The tank
    // has no such flag, so its cost of 2 for shallows is not used in
    // RoadsForMovementTypesOneToThreeOnly.
    w[kBoat].abilityFlags = 0x40;
    set(kAmphibian, kDomainGround, 1, 6);
    // The same idea for rivers: only with this flag does the table's river cost of 2 for movement
    // type 1 apply. A tank needs a road there.
    w[kAmphibian].abilityFlags = 0x80;
}

// Fixture giving each test a map of open plain, fully visible, with no roads and no fog. Tests add
// parties with Place, run Flood, then read the shared reach grid through Cell, Dist and Mark. In
// the grid 0xFFFF means not reached; mark 0 is outside, 1 reachable, and 2 either a zone hex or a
// target, depending on markTargets.
class MovementTest : public ::testing::Test {
protected:
    // Some tests call this again to start each case from a fresh map. Hex party numbers are not
    // reset here, so the tests count on AllocGameData leaving every hex without a party.
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        SetTerrainTypeTable(kTerrain);
        SetUpWeapons();
        for (int i = 0; i < kHexCount; ++i) {
            MapHex& hex = GetMapHexTable()[i];
            hex.terrain = 1;
            hex.roads = 0;
            // One bit per nation, nation 1 in bit 0, so all four see every hex. Fog tests narrow
            // this mask for single hexes.
            hex.visibility = 0x0F;
        }
        Nation* n = GetNationTable();
        for (int i = 0; i < kNationCount; ++i) {
            n[i].controller = kControllerComputer;
            // Each nation is allied with itself alone, so every other nation counts as an enemy
            // until a test widens the masks.
            n[i].allianceMask = static_cast<uint8_t>(1u << i);
        }
        GetGameHeader()->fogOfWar = 0;
    }
    void TearDown() override { FreeGameData(); }

    // A party of nation n (slot s) on hex (x, y).
    Party& Place(int nation, int slot, uint8_t weapon, int x, int y, uint8_t ammunition = 5)
    {
        // Nations count from 1, parties from 0. With 40 parties per nation, nation 2 slot 3
        // becomes 1 * 40 + 3 = 43.
        const int id = (nation - 1) * kPartiesPerNation + slot;
        Party& p = GetPartyTable()[id];
        p.weapon = weapon;
        p.machines = 10;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.flags = 0;
        p.ammunition = ammunition;
        p.morale = 30;
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }

    // Runs one range calculation into the shared grid and queue. The next call replaces the
    // result, so a test must read Dist and Mark, or trace a route, before flooding again.
    void Flood(uint8_t weapon, int x, int y, int points, int nation = 1, int markTargets = 0,
               uint32_t ignoreZone = 0)
    {
        MoveRequest request;
        request.grid = GetReachMoveGrid();
        request.queue = GetRangeMoveQueue();
        request.x = static_cast<int16_t>(x);
        request.y = static_cast<int16_t>(y);
        request.weapon = GetWeaponTable() + weapon;
        request.movePoints = static_cast<int16_t>(points);
        request.nation = static_cast<int16_t>(nation);
        request.markTargets = static_cast<int16_t>(markTargets);
        request.ignoreZoneOfControl = ignoreZone;
        CalcMoveRange(&request);
    }

    // The grid is stored row by row, 48 cells to a row: (10, 2) is cell 2 * 48 + 10 = 106.
    static const ReachCell& Cell(int x, int y) { return GetReachMoveGrid()->cells[y * 48 + x]; }
    static unsigned Dist(int x, int y) { return Cell(x, y).total; }
    static unsigned Mark(int x, int y) { return Cell(x, y).mark; }
};

// Breadth-first step counts from one hex over the whole grid, by the steps
// of the given order.
void BreadthFirst(int sx, int sy, int order, std::vector<int>& dist)
{
    // The queue never wraps. A hex gets its distance at the moment it is queued, so it enters at
    // most once and kHexCount slots are enough. The buffer is kept between calls; only head and
    // tail restart.
    static std::vector<int> open(kHexCount);
    dist.assign(kHexCount, -1);
    int head = 0, tail = 0;
    dist[sy * 48 + sx] = 0;
    open[tail++] = sy * 48 + sx;
    while (head < tail) {
        const int here = open[head++];
        for (int d = 0; d < 6; ++d) {
            int nx = here % 48, ny = here / 48;
            if (!StepToNeighbour(&nx, &ny, d, order))
                continue;
            const int next = ny * 48 + nx;
            // -1 means not seen yet. Since hexes leave the queue in order of distance, the first
            // value written is already the shortest and must not be overwritten.
            if (dist[next] < 0) {
                dist[next] = dist[here] + 1;
                open[tail++] = next;
            }
        }
    }
}

TEST(HexDistance, KnownPairs)
{
    // For (0, 0) to (47, 47), going south-east for 47 rows shifts x by one only when leaving an
    // odd row, 23 times. That leaves 24 columns to walk: 47 + 24 = 71.
    struct Case {
        int x1, y1, x2, y2, distance;
    } const cases[] = {
        {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {0, 1, 1, 0, 1},    {0, 0, 1, 1, 2},
        {0, 0, 0, 2, 2}, {3, 3, 3, 7, 4}, {0, 0, 47, 47, 71}, {5, 5, 5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHexDistance(c.x1, c.y1, c.x2, c.y2), c.distance)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

// Checks the closed distance against real steps for every pair of hexes, so the formula and
// StepToNeighbour cannot drift apart unnoticed. A hex the search missed would keep -1 and count as
// a mismatch too.
TEST(HexDistance, EqualsBreadthFirstSearchOverTheWholeGrid)
{
    int mismatches = 0;
    std::vector<int> dist;
    for (int sy = 0; sy < 48; ++sy) {
        for (int sx = 0; sx < 48; ++sx) {
            BreadthFirst(sx, sy, kNeighbourOrderRoute, dist);
            for (int i = 0; i < kHexCount; ++i) {
                // Every mismatch is counted, but only the first four are printed, so one broken
                // formula does not flood the log with millions of lines.
                if (GetHexDistance(sx, sy, i % 48, i / 48) != dist[i] && ++mismatches < 5)
                    ADD_FAILURE() << sx << "," << sy << " - " << i % 48 << "," << i / 48;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(HexNeighbours, BothOrdersGiveTheSameSetsAndAreMutual)
{
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            std::vector<int> sets[2];
            for (int order = 0; order < 2; ++order) {
                for (int d = 0; d < 6; ++d) {
                    int nx = x, ny = y;
                    // A step off the map must return 0 and leave the coordinates alone; callers
                    // loop over directions and rely on this when they skip a failed step.
                    if (!StepToNeighbour(&nx, &ny, d, order)) {
                        EXPECT_EQ(nx, x);
                        EXPECT_EQ(ny, y);
                        continue;
                    }
                    EXPECT_EQ(GetHexDistance(x, y, nx, ny), 1);
                    sets[order].push_back(ny * 48 + nx);
                }
                // The two orders list the same hexes in a different sequence, so the sets are
                // sorted before the comparison.
                std::sort(sets[order].begin(), sets[order].end());
            }
            EXPECT_EQ(sets[0], sets[1]) << x << "," << y;
        }
    }
}

TEST(HexNeighbours, OrderTablesAndHexNeighbourOffTheMap)
{
    // Order 1 from an even and an odd row: SE, E, NE, NW, W, SW.
    const int even[6][2] = {{4, 5}, {5, 4}, {4, 3}, {3, 3}, {3, 4}, {3, 5}};
    // Odd rows lie half a hex further right, so their diagonal steps end one column further right
    // than those of even rows. South-east leads from (4, 4) to (4, 5), but from (4, 5) to (5, 6).
    const int odd[6][2] = {{5, 6}, {5, 5}, {5, 4}, {4, 4}, {3, 5}, {4, 6}};
    for (int d = 0; d < 6; ++d) {
        int x = 4, y = 4;
        ASSERT_EQ(StepToNeighbour(&x, &y, d, 1), 1);
        EXPECT_EQ(x, even[d][0]);
        EXPECT_EQ(y, even[d][1]);
        x = 4, y = 5;
        ASSERT_EQ(StepToNeighbour(&x, &y, d, 1), 1);
        EXPECT_EQ(x, odd[d][0]);
        EXPECT_EQ(y, odd[d][1]);
    }
    // Order 0 direction 0 is south-west.
    uint16_t nx, ny;
    HexNeighbour(4, 4, 0, &nx, &ny);
    EXPECT_EQ(nx, 3);
    EXPECT_EQ(ny, 5);
    // Unlike StepToNeighbour, HexNeighbour reports a step off the map through its outputs: both
    // become 0xFFFF rather than keeping the start.
    HexNeighbour(0, 0, 0, &nx, &ny);
    EXPECT_EQ(nx, 0xFFFF);
    EXPECT_EQ(ny, 0xFFFF);
    HexNeighbour(47, 47, 4, &nx, &ny);
    EXPECT_EQ(nx, 0xFFFF);
}

TEST_F(MovementTest, NeighbourHexesOffTheMapAndWithAParty)
{
    // Nation 2, slot 3 gives party id 43, the number expected below. The hex also gets a building,
    // so one entry has to carry both records.
    Place(2, 3, kTank, 1, 0);
    GetMapHex(1, 0)->building = 7;
    HexInfo info[6];
    GetNeighbourHexes(0, 0, info);
    // Order 1 from (0, 0): SE (0,1), E (1,0), NE, NW, W off, SW off.
    EXPECT_EQ(info[0].x, 0);
    EXPECT_EQ(info[0].y, 1);
    EXPECT_EQ(info[0].party, kNoParty);
    EXPECT_EQ(info[0].partyRecord, nullptr);
    EXPECT_EQ(info[1].party, 43);
    EXPECT_EQ(info[1].partyRecord, GetPartyTable() + 43);
    EXPECT_EQ(info[1].weapon, GetWeaponTable() + kTank);
    EXPECT_EQ(info[1].building, 7);
    EXPECT_EQ(info[1].buildingRecord, GetBuildingTable() + 7);
    // All six entries are written even at a corner. Those off the map hold 255 in their byte
    // fields and null records, so a caller has to test for that before using the coordinates.
    for (int d = 2; d < 6; ++d) {
        EXPECT_EQ(info[d].x, 255) << d;
        EXPECT_EQ(info[d].y, 255) << d;
        EXPECT_EQ(info[d].terrain, 255) << d;
        EXPECT_EQ(info[d].party, 255) << d;
        EXPECT_EQ(info[d].building, 255) << d;
        EXPECT_EQ(info[d].partyRecord, nullptr) << d;
        EXPECT_EQ(info[d].buildingRecord, nullptr) << d;
    }
}

TEST_F(MovementTest, PartyIdsPastTheTableHaveNoRecord)
{
    Party* p;
    Weapon* w;
    EXPECT_EQ(GetPartyAndWeapon(255, &p, &w), 0);
    EXPECT_EQ(GetPartyAndWeapon(200, &p, &w), 0);
    EXPECT_EQ(p, nullptr);
    // An id inside the table succeeds even when the slot is empty. The return value therefore
    // vouches only for the party record; the weapon pointer needs its own null check.
    EXPECT_EQ(GetPartyAndWeapon(5, &p, &w), 1);
    EXPECT_EQ(p, GetPartyTable() + 5);
    EXPECT_EQ(w, nullptr) << "an empty slot has no weapon";
}

TEST_F(MovementTest, ZeroPointsReachOnlyTheStart)
{
    // With no points the start still counts as reached, at distance 0 and mark 1. It needs no
    // points because nothing is charged for the hex the mover already stands on.
    Flood(kTank, 10, 10, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool start = x == 10 && y == 10;
            EXPECT_EQ(Dist(x, y), start ? 0u : 0xFFFFu);
            EXPECT_EQ(Mark(x, y), start ? 1u : 0u);
            EXPECT_EQ(Cell(x, y).cost, 0) << "costs are cleared afterwards";
        }
}

TEST_F(MovementTest, OpenPlainGivesHexDistanceWithinTheRange)
{
    Flood(kTank, 20, 21, 3);
    int reached = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Plain costs a tracked weapon 1 per hex, so the points spent must equal the hex
            // distance, up to and including the limit of 3.
            const unsigned d = GetHexDistance(20, 21, x, y);
            EXPECT_EQ(Dist(x, y), d <= 3 ? d : 0xFFFFu);
            reached += Mark(x, y) == 1;
        }
    // The full disc of radius 3: 1 + 6 + 12 + 18 = 37. The start lies far enough from the edges
    // for none of it to be cut off.
    EXPECT_EQ(reached, 37);
}

TEST_F(MovementTest, ZoneOfControlStopsButTheStartStillSpreads)
{
    // Enemy tank at (10, 10); the mover starts next to it at (11, 10).
    Place(2, 0, kTank, 10, 10);
    // The start itself lies in the enemy's zone. It has to be exempt from the stop rule, or a
    // party next to an enemy could never move away.
    Flood(kTank, 11, 10, 3);
    EXPECT_EQ(Dist(10, 10), 0xFFFFu) << "the enemy's own hex is blocked";
    EXPECT_EQ(Mark(11, 10), 1u) << "the start is reachable";
    // Every neighbour of the start is reached.
    for (int d = 0; d < 6; ++d) {
        int x = 11, y = 10;
        ASSERT_TRUE(StepToNeighbour(&x, &y, d, 0));
        if (x == 10 && y == 10)
            continue;
        EXPECT_EQ(Dist(x, y), 1u) << x << "," << y;
    }
    // (10, 11) and (10, 9) are in the zone and neighbours of the start: reached
    // with mark 2 but not expanded: (9, 11)'s distance does not come through them.
    EXPECT_EQ(Mark(10, 11), 2u);
    EXPECT_EQ(Mark(10, 9), 2u);
    EXPECT_EQ(Dist(10, 11), 1u);
    // (9, 11) is next to (10, 11) (W) but outside the enemy's zone; through
    // the zone it would cost 2, around it more.
    EXPECT_GT(Dist(9, 11), 2u);
    // A zone hex on the far side (W of the enemy) is out of reach with 3
    // points; with more it is reached around the zone and keeps its mark.
    EXPECT_EQ(Mark(9, 10), 0u);
    // With 8 points the way round is (11, 11), (11, 12), (10, 12), (9, 12), (8, 11), (9, 10): six
    // steps of cost 1. Only the last hex is in the zone, which is allowed because the flood may
    // enter a zone hex but not leave it.
    Flood(kTank, 11, 10, 8);
    EXPECT_EQ(Mark(9, 10), 2u);
    EXPECT_EQ(Dist(9, 10), 6u) << "around the zone";
}

TEST_F(MovementTest, RoadsForMovementTypesOneToThreeOnly)
{
    // The hex at (6, 5) is next to the start, and the cost is charged on entering a hex, so its
    // distance is exactly its own entry cost, or 0xFFFF when closed.
    struct Case {
        uint8_t weapon;
        uint8_t terrain;
        uint8_t roads;
        unsigned expected; // distance of the hex next to the start
    } const cases[] = {
        {kTank, 7, 0, 0xFFFF}, // river, no river flag, no road: blocked
        {kTank, 7, 1, 1},      // river with a road: the road's cost
        {kTruck, 7, 0x20, 1},  // any road bit counts
        {kTruck, 4, 1, 1},     // forest costs 3 for wheels, the road 1
        {kTruck, 4, 0, 3},     // and without the road 3
        {kAmphibian, 7, 0, 2}, // river flag: the river's own cost
        {kJet, 0, 1, 0},       // air ignores the road: cost-0 terrain stays 0
        {kBoat, 9, 1, 2},      // sea ignores the road (road row: 255)
        {kBoat, 9, 0, 2},      // shallows with the shallows flag
        {kTank, 9, 0, 0xFFFF}, // shallows without the flag
    };
    for (const Case& c : cases) {
        SetUp();
        // The boat gets a map of sea because plain costs it 255, which means no entry.
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].terrain = c.weapon == kBoat ? 8 : 1;
        GetMapHex(6, 5)->terrain = c.terrain;
        GetMapHex(6, 5)->roads = c.roads;
        Flood(c.weapon, 5, 5, 5);
        EXPECT_EQ(Dist(6, 5), c.expected)
            << int(c.weapon) << " terrain " << int(c.terrain) << " roads " << int(c.roads);
        TearDown();
    }
    // The last round released the tables. Allocate them again so that the fixture's own TearDown
    // has data to free.
    SetUp();
}

TEST_F(MovementTest, EnemiesThatDoNotCount)
{
    // Flags that take a party out of play, and a hidden party under fog.
    const uint16_t flags[] = {0x02, 0x08, 0x10, 0x20, 0x40};
    for (uint16_t f : flags) {
        SetUp();
        // A distance of 2 on the party's own hex shows that it no longer blocks, and mark 1 on (9,
        // 10) that it projects no zone. Both effects must vanish together.
        Place(2, 0, kTank, 10, 10).flags = f;
        Flood(kTank, 8, 10, 4);
        EXPECT_EQ(Dist(10, 10), 2u) << f;
        EXPECT_EQ(Mark(9, 10), 1u) << f;
        TearDown();
    }
    SetUp();
    GetGameHeader()->fogOfWar = 1;
    Place(2, 0, kTank, 10, 10);
    // Bit 0 belongs to nation 1, the mover. Without it the enemy must not shape the range, which
    // would otherwise give its position away.
    GetMapHex(10, 10)->visibility = 0x02; // seen by nation 2 only
    Flood(kTank, 8, 10, 4);
    EXPECT_EQ(Dist(10, 10), 2u) << "hidden by fog";
    EXPECT_EQ(Mark(9, 10), 1u);
    // Adding the mover's bit is the only change, so the blocked hex and the zone that appear now
    // come from visibility alone.
    GetMapHex(10, 10)->visibility = 0x03;
    Flood(kTank, 8, 10, 4);
    EXPECT_EQ(Dist(10, 10), 0xFFFFu) << "seen";
    EXPECT_EQ(Mark(9, 10), 2u);
}

TEST_F(MovementTest, AlliesAbsentNationsAndIgnoreZoneDoNotBlock)
{
    Place(2, 0, kTank, 10, 10);
    // Both nations list each other, bits 0 and 1 giving 0x03. The masks are separated again below,
    // so that the next case cannot pass because of the alliance.
    GetNationTable()[0].allianceMask = 0x03;
    GetNationTable()[1].allianceMask = 0x03;
    Flood(kTank, 8, 10, 4);
    EXPECT_EQ(Dist(10, 10), 2u) << "allied";
    GetNationTable()[0].allianceMask = 0x01;
    GetNationTable()[1].allianceMask = 0x02;
    GetNationTable()[1].controller = kControllerNotParticipating;
    Flood(kTank, 8, 10, 4);
    EXPECT_EQ(Dist(10, 10), 2u) << "not participating";
    // Nation 2 is a full enemy again, leaving the request's flag as the only reason for a free
    // path. The flag lifts the block on the enemy's own hex as well as the zone around it.
    GetNationTable()[1].controller = kControllerHuman;
    Flood(kTank, 8, 10, 4, 1, 0, 1);
    EXPECT_EQ(Dist(10, 10), 2u) << "zone ignored";
    EXPECT_EQ(Mark(9, 10), 1u);
}

TEST_F(MovementTest, HelplessEnemyBlocksOnlyItsOwnHex)
{
    // Two separate rules are at work: a party in play blocks its own hex whatever its state, while
    // a zone also needs ammunition and a direct attack against the mover's domain.
    Place(2, 0, kTank, 10, 10, /*ammunition=*/0);
    Place(2, 1, kHowitzer, 20, 10);
    Flood(kTank, 8, 10, 4);
    EXPECT_EQ(Dist(10, 10), 0xFFFFu);
    EXPECT_EQ(Mark(9, 10), 1u);
    // This hex lies behind the enemy, and the shortest way costs exactly the 4 points given: (9,
    // 10), (9, 11), (10, 11), (11, 10). All four touch the enemy, so a zone would have stopped the
    // mover at the first.
    EXPECT_EQ(Mark(11, 10), 1u);
    Flood(kTank, 18, 10, 4);
    EXPECT_EQ(Dist(20, 10), 0xFFFFu);
    EXPECT_EQ(Mark(19, 10), 1u) << "indirect fire only";
    // Against an aircraft the tank has no attack: no zone either.
    Place(2, 0, kTank, 10, 10, 5);
    Flood(kHelicopter, 8, 10, 4);
    EXPECT_EQ(Mark(9, 10), 1u);
}

TEST_F(MovementTest, RouteTiesTakeSouthEastFirstAndAvoidZones)
{
    // From (5, 4) to (3, 3): the destination's SE (4, 4) and E (4, 3) are both
    // at distance 1; the trace runs back from the destination and takes SE.
    Flood(kTank, 5, 4, 6);
    RouteStep route[kRouteCapacity];
    // The trace starts at the destination, but the steps are returned in walking order, from the
    // start onwards.
    int n = TraceMoveRoute(GetReachMoveGrid(), route, 3, 3);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(route[0].dx, -1); // (5, 4) -> (4, 4)
    EXPECT_EQ(route[0].dy, 0);
    EXPECT_EQ(route[1].dx, -1); // (4, 4) -> (3, 3)
    EXPECT_EQ(route[1].dy, -1);
    // A step of (0, 0) ends the route, so the array needs room for one entry more than the number
    // of steps.
    EXPECT_EQ(route[2].dx, 0);
    EXPECT_EQ(route[2].dy, 0);

    // An enemy at (3, 5) puts (4, 4) in its zone: the route takes (4, 3).
    Place(2, 0, kTank, 3, 5);
    Flood(kTank, 5, 4, 6);
    // The zone hex keeps distance 1, the same as (4, 3). Distance alone cannot rule it out, so the
    // trace has to look at the mark as well, or it would lead through a hex the mover may not
    // leave.
    ASSERT_EQ(Mark(4, 4), 2u);
    ASSERT_EQ(Dist(4, 4), 1u);
    n = TraceMoveRoute(GetReachMoveGrid(), route, 3, 3);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(route[0].dx, -1); // (5, 4) -> (4, 3)
    EXPECT_EQ(route[0].dy, -1);
    EXPECT_EQ(route[1].dx, -1); // (4, 3) -> (3, 3)
    EXPECT_EQ(route[1].dy, 0);

    // A destination inside the zone is reached through hexes outside it.
    n = TraceMoveRoute(GetReachMoveGrid(), route, 4, 4);
    EXPECT_EQ(n, 1);
    // Tracing to the start itself gives no steps, and the end marker goes into the first entry,
    // over what the previous trace left there.
    EXPECT_EQ(TraceMoveRoute(GetReachMoveGrid(), route, 5, 4), 0);
    EXPECT_EQ(route[0].dx, 0);
    EXPECT_EQ(route[0].dy, 0);
}

TEST_F(MovementTest, RouteWalksDecreasingDistancesToTheStart)
{
    // A fixed seed keeps the map the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].terrain = static_cast<uint8_t>(1 + random() % 9);
    // Terrain 0 is left out of the random map, so each hex entered costs at least 1 and totals
    // grow along a route. 1000 points take the range as far as the terrain allows; pockets behind
    // closed terrain stay at 0xFFFF and are skipped below.
    Flood(kTank, 24, 24, 1000);
    RouteStep route[kRouteCapacity];
    for (int y = 0; y < 48; y += 5)
        for (int x = 0; x < 48; x += 3) {
            if (Dist(x, y) == 0xFFFF)
                continue;
            const int n = TraceMoveRoute(GetReachMoveGrid(), route, x, y);
            // Replays the route from the start. Each step must lead to an adjacent hex, and the
            // last one must end on the requested destination.
            int cx = 24, cy = 24;
            unsigned spent = 0;
            for (int i = 0; i < n; ++i) {
                const int px = cx, py = cy;
                cx += route[i].dx;
                cy += route[i].dy;
                ASSERT_EQ(GetHexDistance(px, py, cx, cy), 1);
                // Dist is already a running total, so the value is replaced at each step, not
                // added up.
                spent = Dist(cx, cy);
            }
            EXPECT_EQ(cx, x);
            EXPECT_EQ(cy, y);
            EXPECT_EQ(spent, Dist(x, y));
        }
}

// Reference: Dijkstra with the same rules (blocked hexes, zone hexes reached
// but not left unless they are the start).
std::vector<unsigned> ReferenceDistances(const std::vector<uint8_t>& cost,
                                         const std::vector<bool>& zone, int sx, int sy, int points)
{
    // 0xFFFF stands for not reached here too, so the result can be compared with the grid cell by
    // cell.
    std::vector<unsigned> dist(kHexCount, 0xFFFF);
    using Item = std::pair<unsigned, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[sy * 48 + sx] = 0;
    open.emplace(0, sy * 48 + sx);
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // A hex is pushed again whenever a shorter way turns up, and the older entry stays in the
        // queue. Such an entry carries a larger distance than dist and is dropped here.
        if (d != dist[i])
            continue;
        // A zone hex keeps its distance but passes nothing on. The start is exempt, as in the rule
        // under test.
        if (zone[i] && i != sy * 48 + sx)
            continue;
        for (int dir = 0; dir < 6; ++dir) {
            int nx = i % 48, ny = i / 48;
            if (!StepToNeighbour(&nx, &ny, dir, 0))
                continue;
            const int n = ny * 48 + nx;
            if (cost[n] == 255 || n == sy * 48 + sx)
                continue;
            const unsigned nd = d + cost[n];
            // The limit is inclusive: a hex that uses up the last point is still reached.
            if (nd <= static_cast<unsigned>(points) && nd < dist[n]) {
                dist[n] = nd;
                open.emplace(nd, n);
            }
        }
    }
    return dist;
}

TEST_F(MovementTest, FloodMatchesAShortestPathReferenceOnRandomMaps)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 30; ++round) {
        SetUp();
        for (int i = 0; i < kHexCount; ++i) {
            MapHex& hex = GetMapHexTable()[i];
            // All 16 rows take part, including terrain 0 with cost 0, so chains of free steps are
            // tested along with closed and costly hexes.
            hex.terrain = static_cast<uint8_t>(random() % 16);
            hex.roads = random() % 5 == 0 ? 1 : 0;
        }
        for (int slot = 0; slot < 12; ++slot) {
            const int x = random() % 48, y = random() % 48;
            // A hex holds one party number. A second party placed there would replace it on the
            // map while the first record kept its coordinates, and the reference, which reads the
            // records, would see a different map.
            if (GetMapHex(x, y)->party == kNoParty)
                Place(2 + slot % 3, slot, slot % 4 == 0 ? kHowitzer : kTank, x, y, slot % 5);
        }
        const uint8_t weapon = round % 3 == 0 ? kTruck : kTank;
        const int sx = random() % 48, sy = random() % 48;
        // Odd rounds use 1000 points to cover the whole map; even rounds use 1 to 12, so that the
        // limit itself is tested.
        const int points = round % 2 ? 1000 : 1 + random() % 12;
        GetMapHex(sx, sy)->party = kNoParty;

        // The reference's costs and zones, derived independently.
        std::vector<uint8_t> cost(kHexCount);
        std::vector<bool> zone(kHexCount, false);
        const uint8_t m = GetWeaponTable()[weapon].moveType;
        for (int i = 0; i < kHexCount; ++i) {
            const MapHex& hex = GetMapHexTable()[i];
            // The road is checked first because it replaces the terrain's cost: a river with a
            // road costs 1. Without one, rivers and shallows are closed, as neither the truck nor
            // the tank has the flag for them.
            if (hex.roads)
                cost[i] = kTerrain[15].cost[m];
            else if (hex.terrain == 7 || hex.terrain == 9)
                cost[i] = 255;
            else
                cost[i] = kTerrain[hex.terrain].cost[m];
        }
        // Ids 40 to 159 are the slots of nations 2, 3 and 4, all enemies of the mover's nation 1.
        for (int id = 40; id < 160; ++id) {
            const Party& p = GetPartyTable()[id];
            if (p.weapon == kNoWeapon)
                continue;
            cost[p.y * 48 + p.x] = 255;
            // Howitzers and tanks without ammunition close their own hex but add no zone.
            if (p.ammunition && p.weapon == kTank)
                for (int dir = 0; dir < 6; ++dir) {
                    int nx = p.x, ny = p.y;
                    if (StepToNeighbour(&nx, &ny, dir, 0))
                        zone[ny * 48 + nx] = true;
                }
        }
        const std::vector<unsigned> expected = ReferenceDistances(cost, zone, sx, sy, points);
        Flood(weapon, sx, sy, points);
        int wrong = 0;
        for (int i = 0; i < kHexCount; ++i) {
            const ReachCell& cell = GetReachMoveGrid()->cells[i];
            if (cell.total != expected[i] && ++wrong < 4)
                ADD_FAILURE() << "round " << round << " hex " << i % 48 << "," << i / 48 << ": "
                              << cell.total << " != " << expected[i];
            const unsigned mark =
                expected[i] == 0xFFFF ? 0 : (zone[i] && i != sy * 48 + sx ? 2 : 1);
            // Both checks share one counter, so at most three messages appear per round however
            // many cells differ.
            if (cell.mark != mark && ++wrong < 4)
                ADD_FAILURE() << "round " << round << " mark at " << i % 48 << "," << i / 48;
        }
        EXPECT_EQ(wrong, 0);
        TearDown();
    }
    SetUp();
}

TEST_F(MovementTest, PocketOfNoEntryTerrainEnds)
{
    // A 6 x 6 block of cost-0 terrain next to the start, and a whole map of it.
    for (int y = 10; y < 16; ++y)
        for (int x = 10; x < 16; ++x)
            GetMapHex(x, y)->terrain = 0;
    // Inside the block every step is free, so all its hexes tie at 0. The flood ends only if a hex
    // is not queued again for an equal distance. Leaving the block for plain at (16, 12) costs 1.
    Flood(kTank, 9, 12, 2);
    EXPECT_EQ(Dist(12, 12), 0u);
    EXPECT_EQ(Dist(15, 15), 0u);
    EXPECT_EQ(Dist(16, 12), 1u);
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].terrain = 0;
    Flood(kTank, 0, 0, 5);
    for (int i = 0; i < kHexCount; ++i)
        ASSERT_EQ(GetReachMoveGrid()->cells[i].total, 0u);
}

TEST_F(MovementTest, WholeMapFloodsDoNotOverflowTheQueue)
{
    // Plain costs 1 for both movement types, so every total must equal the hex distance. A hex
    // lost from a full queue would show up as a wrong or missing total.
    for (uint8_t weapon : {kTank, kJet}) {
        Flood(weapon, 24, 24, 1000);
        for (int i = 0; i < kHexCount; ++i)
            ASSERT_EQ(GetReachMoveGrid()->cells[i].total, GetHexDistance(24, 24, i % 48, i / 48));
        // Starts in a corner, so the flood has to cross the map's full width and height: 47 rows
        // up bring x to 24, and 23 more columns make 70 steps.
        Flood(weapon, 0, 47, 1000);
        EXPECT_EQ(Dist(47, 0), GetHexDistance(0, 47, 47, 0));
    }
}

TEST_F(MovementTest, TargetRingRespectsTheFog)
{
    // One point reaches (11, 10). The ring adds the next hex, (12, 10), whether or not a party
    // stands there, and goes no further.
    Flood(kTank, 10, 10, 1, 1, /*markTargets=*/1);
    EXPECT_EQ(Mark(10, 10), 1u);
    EXPECT_EQ(Mark(11, 10), 1u);
    EXPECT_EQ(Mark(12, 10), 2u) << "one hex outside the range";
    EXPECT_EQ(Mark(13, 10), 0u);
    // The ring follows visibility hex by hex: (12, 10) loses its mark, while (8, 10), still seen
    // by all, keeps it.
    GetGameHeader()->fogOfWar = 1;
    GetMapHex(12, 10)->visibility = 0x02;
    Flood(kTank, 10, 10, 1, 1, 1);
    EXPECT_EQ(Mark(12, 10), 0u) << "not seen by the mover";
    EXPECT_EQ(Mark(8, 10), 2u);
}

TEST_F(MovementTest, TargetRingMarksReachedZoneHexesReachableAndTheEnemyAsTarget)
{
    // Enemy tank at (10, 10); (11, 10) is in its zone, one step from the start.
    Place(2, 0, kTank, 10, 10);
    Flood(kTank, 12, 10, 3);
    EXPECT_EQ(Mark(11, 10), 2u) << "plain range: reached inside the zone";
    EXPECT_EQ(Mark(10, 10), 0u);
    // With markTargets, 2 no longer means a zone hex. Code reading the marks has to know how the
    // grid was made: here a 2 has distance 0xFFFF and is a target, while in a plain range it is a
    // hex the mover can enter.
    Flood(kTank, 12, 10, 3, 1, /*markTargets=*/1);
    EXPECT_EQ(Dist(11, 10), 1u);
    EXPECT_EQ(Mark(11, 10), 1u) << "with the ring every reached hex is 1";
    EXPECT_EQ(Dist(10, 10), 0xFFFFu);
    EXPECT_EQ(Mark(10, 10), 2u) << "the blocked enemy hex next to the range is a target";
}

TEST(FuelRules, PerAircraftKind)
{
    Weapon jet{}, helicopter{}, tank{};
    jet.moveType = 0;
    jet.supplyFlags = 0x10;
    jet.move = 13;
    helicopter.moveType = 0;
    helicopter.move = 9;
    tank.moveType = 1;
    tank.move = 6;
    tank.supplyFlags = 0x10; // the flag means nothing on the ground
    struct Case {
        const Weapon* weapon;
        unsigned steps, cost;
    } const cases[] = {
        {&jet, 0, 6},        {&jet, 3, 6},        {&jet, 6, 6},  {&jet, 7, 7},  {&jet, 13, 13},
        {&helicopter, 0, 0}, {&helicopter, 4, 4}, {&tank, 0, 0}, {&tank, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcMoveFuelCost(c.weapon, c.steps), c.cost) << c.steps;
    // An ambush charges one step more than the steps walked.
    EXPECT_EQ(CalcMoveFuelCost(&jet, 6 + 1), 7);
    EXPECT_FALSE(IsFuelLeftAfterMove(6, 6)) << "fuel equal to the cost crashes";
    EXPECT_TRUE(IsFuelLeftAfterMove(7, 6));
    // The flagged jet's burn equals its minimum move cost. The helicopter lacks the flag and the
    // tank is no aircraft, so both burn nothing.
    EXPECT_EQ(CalcFlightFuelBurn(&jet), 6u);
    EXPECT_EQ(CalcFlightFuelBurn(&helicopter), 0u);
    EXPECT_EQ(CalcFlightFuelBurn(&tank), 0u);
}

} // namespace

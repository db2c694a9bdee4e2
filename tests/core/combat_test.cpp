// Combat calculation: ranks, factors, terrain and support, a seeded battle
// worked by hand, and the order of random draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/lib_random.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/state_hash.h"

namespace {

// Terrain rows the battles stand on: plain, capital, mountain (bonus per
// movement type 0..4).
TerrainType gTerrain[kTerrainKinds];

enum : uint8_t {
    kTank = 66, // like the "M-1A2": ground, attack 46 and defence 90 vs ground
    kJet = 1,   // air
    kShip = 2,  // sea
    kGun = 3,   // ground, indirect fire only
    kTruck = 4, // ground, no weapons
};

void SetUpTables()
{
    std::memset(gTerrain, 0, sizeof gTerrain);
    for (int k = 0; k < kTerrainKinds; ++k)
        for (int m = 0; m < 5; ++m)
            gTerrain[k].cost[m] = 1;
    const uint8_t capital[5] = {0, 30, 30, 30, 0};
    const uint8_t mountain[5] = {0, 25, 25, 25, 0};
    std::memcpy(gTerrain[10].bonus, capital, 5);
    std::memcpy(gTerrain[6].bonus, mountain, 5);
    SetTerrainTypeTable(gTerrain);

    Weapon* w = GetWeaponTable();
    std::memset(w, 0, sizeof(Weapon) * kWeaponSlots);
    w[kTank].domain = kDomainGround;
    w[kTank].moveType = 1;
    w[kTank].attacks[kDomainAir] = {0, 0, 0, 72, 0, 0};
    w[kTank].attacks[kDomainGround] = {1, 5, 46, 90, 0, 0};
    w[kTank].attacks[kDomainSea] = {0, 0, 0, 86, 0, 0};
    w[kJet].domain = kDomainAir;
    w[kJet].moveType = 0;
    w[kJet].attacks[kDomainAir] = {1, 0, 41, 92, 0, 0};
    w[kJet].attacks[kDomainGround] = {1, 1, 10, 78, 0, 0};
    w[kShip].domain = kDomainSea;
    w[kShip].moveType = 4;
    w[kShip].attacks[kDomainGround] = {3, 0, 30, 90, 0, 0};
    w[kGun].domain = kDomainGround;
    w[kGun].moveType = 1;
    w[kGun].attacks[kDomainGround] = {3, 0, 60, 40, 1, 0};
    w[kTruck].domain = kDomainGround;
    w[kTruck].moveType = 2;
    w[kTruck].attacks[kDomainGround] = {0, 0, 0, 20, 0, 0};
}

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        SetUpTables();
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].terrain = 1;
        GetGameModeBlock()->localGame = 1;
        gIgnoreAttackRange = 0;
        gUncappedKills = 0;
        SeedGameRandom(1);
        SeedRandom(1);
    }
    void TearDown() override
    {
        gIgnoreAttackRange = 0;
        gUncappedKills = 0;
        FreeGameData();
    }

    Party& Place(unsigned id, uint8_t weapon, int x, int y, uint8_t experience = 0)
    {
        Party& p = GetPartyTable()[id];
        p.weapon = weapon;
        p.machines = 10;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.experience = experience;
        p.morale = 30;
        p.ammunition = 7;
        p.flags = 0;
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }
};

// The raw sequence from seed 1.
const unsigned kSeed1[] = {41,    18467, 6334,  26500, 19169, 15724,
                           11478, 29358, 26962, 24464, 5705,  28145};

TEST(GameRandom, LocalGeneratorHasTheLibraryConstantsAndItsOwnSeed)
{
    SeedGameRandom(1);
    SeedRandom(99);
    for (unsigned expected : kSeed1)
        EXPECT_EQ(NextGameRandom(), expected);
    EXPECT_EQ(gNetworkRandomSeed, 99u) << "the network generator is untouched";
}

TEST_F(CombatTest, TheSourceFollowsTheGameMode)
{
    SeedRandom(1);
    SeedGameRandom(1000);
    GetGameModeBlock()->localGame = 0;
    EXPECT_EQ(GetRandom100(), 41);
    EXPECT_EQ(DrawBattleRandom(), 18467u);
    EXPECT_EQ(gGameRandomSeed, 1000u);
    GetGameModeBlock()->localGame = 1;
    SeedGameRandom(1);
    EXPECT_EQ(GetRandom100(), 41);
    EXPECT_EQ(GetRandom100(), 67);
}

// The module's empty operation leaves the tables, the switches and both
// random sources as they were.
TEST_F(CombatTest, TheEmptyOperationChangesNothing)
{
    Place(0, kTank, 5, 5, 30);
    gIgnoreAttackRange = 1;
    const uint64_t state = HashGameState();
    const uint32_t localSeed = gGameRandomSeed;
    const uint32_t networkSeed = gNetworkRandomSeed;
    CombatDoNothing();
    EXPECT_EQ(HashGameState(), state);
    EXPECT_EQ(gGameRandomSeed, localSeed);
    EXPECT_EQ(gNetworkRandomSeed, networkSeed);
    EXPECT_EQ(gIgnoreAttackRange, 1);
    EXPECT_EQ(gUncappedKills, 0);
}

TEST(ExperienceRanks, Boundaries)
{
    struct Case {
        unsigned experience;
        int rank;
        const char* letter;
        unsigned progress;
    } const cases[] = {
        {0, 0, "\x82\x64" /* Ｅ */, 0},   {19, 0, "\x82\x64", 9},
        {20, 1, "\x82\x63" /* Ｄ */, 0},  {49, 1, "\x82\x63", 9},
        {50, 2, "\x82\x62" /* Ｃ */, 0},  {100, 3, "\x82\x61" /* Ｂ */, 0},
        {170, 4, "\x82\x60" /* Ａ */, 0}, {249, 4, "\x82\x60", 9},
        {250, 5, "\x81\x9a" /* ★ */, 10}, {255, 5, "\x81\x9a", 10},
    };
    for (const Case& c : cases) {
        char letter[4] = {1, 1, 1, 1};
        EXPECT_EQ(GetExperienceRank(c.experience, letter), c.rank) << c.experience;
        EXPECT_EQ(std::string(letter), c.letter) << c.experience;
        EXPECT_EQ(GetExperienceRankProgress(c.experience), c.progress) << c.experience;
    }
    EXPECT_EQ(GetExperienceRank(300, nullptr), 5) << "past the last row";
}

TEST_F(CombatTest, PartyRankHelpers)
{
    Place(3, kTank, 5, 5, 175);
    char buffer[3];
    EXPECT_EQ(GetPartyRank(3, nullptr), 4);
    EXPECT_EQ(std::string(GetPartyRankLetter(3, buffer)), "\x82\x60");
    EXPECT_EQ(GetPartyRankBonus(3), 170u);
    EXPECT_EQ(GetPartyRankProgress(3), 0u);
}

TEST_F(CombatTest, SpreadFactorRanges)
{
    // Attack 10 x 10 machines at rank E with no support: 100 before the factor,
    // so the result is the factor itself.
    Weapon* w = GetWeaponTable();
    w[kTruck].attacks[kDomainGround].attack = 10;
    Place(0, kTruck, 5, 5);
    Place(40, kTank, 6, 5);
    struct Case {
        unsigned spread, low, high;
    } const cases[] = {{1, 100, 100}, {0, 100, 100}, {40, 80, 90}, {80, 60, 80}};
    for (const Case& c : cases) {
        unsigned seenLow = 999, seenHigh = 0;
        for (int i = 0; i < 2000; ++i) {
            const unsigned v = CalcAttackValue(0, 40, 0, c.spread);
            seenLow = v < seenLow ? v : seenLow;
            seenHigh = v > seenHigh ? v : seenHigh;
        }
        EXPECT_EQ(seenLow, c.low) << c.spread;
        EXPECT_EQ(seenHigh, c.high) << c.spread;
    }
    // The spread choice: 80 for a percentile divisible by 6 (the first draws
    // from seed 1 give 41 and then 67).
    SeedGameRandom(1);
    EXPECT_EQ(PickBattleSpread(), 40u);
    int eighty = 0;
    for (int i = 0; i < 6000; ++i)
        eighty += PickBattleSpread() == 80;
    EXPECT_NEAR(eighty, 1020, 150) << "17 of 100 values";
}

TEST_F(CombatTest, LossFactorComesFromTheRawDrawModulo40)
{
    Party& target = Place(40, kTank, 6, 5);
    target.machines = 255;
    uint32_t mirror = 77;
    SeedGameRandom(77);
    bool differsFromPercentile = false;
    for (int i = 0; i < 500; ++i) {
        mirror = mirror * 214013u + 2531011u;
        const unsigned raw = (mirror >> 16) & 0x7FFF;
        uint16_t actual = 0;
        const uint16_t kills = CalcLosses(100, 1, 40, &actual);
        EXPECT_EQ(actual, raw % 40 + 80);
        EXPECT_EQ(kills, actual);
        differsFromPercentile |= raw % 40 != raw % 100 % 40;
    }
    EXPECT_TRUE(differsFromPercentile);
    // The cap of 999 and the cap at the target's machines.
    uint16_t actual = 0;
    CalcLosses(999, 1, 40, &actual);
    EXPECT_LE(actual, 999);
    target.machines = 3;
    EXPECT_EQ(CalcLosses(500, 10, 40, &actual), 3);
}

TEST_F(CombatTest, DefenceAndAttackClamps)
{
    Weapon* w = GetWeaponTable();
    Place(0, kTank, 5, 5, 255);
    Place(40, kTank, 6, 5);
    uint16_t bonus = 99;
    w[kTank].attacks[kDomainGround].defence = 0;
    EXPECT_EQ(CalcDefenceValue(1, w + kTank, 40, &bonus), 1) << "never below 1";
    EXPECT_EQ(bonus, 0);
    w[kTank].attacks[kDomainGround].defence = 255;
    GetMapHex(5, 5)->terrain = 10; // capital: 60 against ground
    // (250 / 10 + 100) x (255 + 60) / 100 = 393
    EXPECT_EQ(CalcDefenceValue(1, w + kTank, 0, &bonus), 393);
    EXPECT_EQ(bonus, 60);
    w[kTank].attacks[kDomainGround].attack = 255;
    // 255 x 150 x 125 x 10 / 10000 = 4781, kept to 16 bits, capped at 999.
    EXPECT_EQ(CalcAttackValue(0, 40, 25, 1), 999);
}

TEST_F(CombatTest, TerrainBonusByDomain)
{
    Place(40, kTank, 6, 5);
    GetMapHex(6, 5)->terrain = 10; // capital 30
    Place(80, kJet, 20, 20);
    GetMapHex(20, 20)->terrain = 10;
    struct Case {
        unsigned party, attackerMoveType;
        int withTerrain;
        unsigned bonus;
    } const cases[] = {
        {40, 1, 1, 60}, {40, 2, 1, 60}, {40, 3, 1, 60}, // ground against ground: doubled
        {40, 0, 1, 30}, {40, 4, 1, 30},                 // fired on by air or sea
        {40, 1, 0, 0},                                  // without terrain
        {80, 1, 1, 0},                                  // aircraft: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTerrainDefenceBonus(c.party, c.attackerMoveType, c.withTerrain), c.bonus)
            << c.party << " vs " << c.attackerMoveType;
}

TEST_F(CombatTest, SupportCountsOwnNationNextToTheDefender)
{
    // Defender at (10, 10); neighbours (order 1): (10,11) (11,10) (10,9) (9,9) (9,10) (9,11).
    Place(40, kTank, 10, 10);
    Place(0, kTank, 11, 10); // the attacker itself does not count
    Place(1, kTank, 10, 11);
    Place(2, kTank, 10, 9);
    Place(3, kJet, 9, 9);
    EXPECT_EQ(CalcSupportBonus(0, 1, 40), 3u * 2 + 5);
    // An ally's party next to the defender does not count.
    GetNationTable()[0].allianceMask = 0x05;
    GetNationTable()[2].allianceMask = 0x05;
    Place(80, kShip, 9, 10);
    EXPECT_EQ(CalcSupportBonus(0, 1, 40), 11u);
    // A party of the attacker's nation of a third domain adds 2 + 5.
    GetMapHex(9, 10)->party = kNoParty;
    Place(4, kShip, 9, 11);
    EXPECT_EQ(CalcSupportBonus(0, 1, 40), 4u * 2 + 10);
}

TEST_F(CombatTest, SeededBattleWorkedByHand)
{
    // Network game, NextRandom seeded 1: raw 41, 18467, 6334, 26500, 19169,
    // 15724, 11478, 29358, 26962, 24464, 5705, 28145.
    GetGameModeBlock()->localGame = 0;
    SeedRandom(1);
    Place(0, kTank, 5, 5);
    Place(40, kTank, 6, 5);
    BattleResult ra, rd;
    ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    // Spread: 41 % 100 = 41, not divisible by 6 -> 40.
    // Attack: 46 x 100 x 100 x 10 / 10000 = 460; draws 67 % 21 = 4 and
    // 34 % 21 = 13, s = 17 / 4 = 4, factor 4 + 100 - 20 = 84 -> 386.
    // Expected: draws 0 and 69 mod 1 = 0, factor 100 -> 460.
    EXPECT_EQ(ra.expectedAttack, 460);
    EXPECT_EQ(ra.defence, 90);
    EXPECT_EQ(rd.defence, 90);
    EXPECT_EQ(ra.expectedKills, 5); // 460 / 90
    // Loss roll: 15724 % 40 = 4 -> 84 %: 386 x 84 / 100 = 324; 324 / 90 = 3.
    EXPECT_EQ(ra.actualAttack, 324);
    EXPECT_EQ(ra.actualKills, 3);
    EXPECT_EQ(ra.fired, 1);
    EXPECT_EQ(ra.indirect, 0);
    // Counter: draws 78 % 21 = 15 and 58 % 21 = 16, s = 7, factor 87 -> 400;
    // expected 460 / 90 = 5; loss 5705 % 40 = 25 -> 105 %: 420; 420 / 90 = 4.
    EXPECT_EQ(rd.expectedAttack, 460);
    EXPECT_EQ(rd.expectedKills, 5);
    EXPECT_EQ(rd.actualAttack, 420);
    EXPECT_EQ(rd.actualKills, 4);
    EXPECT_EQ(rd.fired, 1);
    EXPECT_EQ(ra.spare[0] | ra.spare[1] | rd.spare[0] | rd.spare[1], 0);
    // Exactly eleven draws: the next value is the twelfth.
    EXPECT_EQ(NextRandom(), 28145);

    // The same battle with the defender on a capital: defence (90 + 60) = 150,
    // expected 460 / 150 = 3, actual 324 / 150 = 2.
    GetMapHex(6, 5)->terrain = 10;
    SeedRandom(1);
    ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    EXPECT_EQ(rd.defence, 150);
    EXPECT_EQ(rd.terrainBonus, 60);
    EXPECT_EQ(ra.expectedKills, 3);
    EXPECT_EQ(ra.actualKills, 2);

    // A local game seeded alike draws the same numbers from its own generator.
    GetMapHex(6, 5)->terrain = 1;
    GetGameModeBlock()->localGame = 1;
    SeedGameRandom(1);
    SeedRandom(5);
    ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    EXPECT_EQ(ra.actualKills, 3);
    EXPECT_EQ(rd.actualKills, 4);
    EXPECT_EQ(gNetworkRandomSeed, 5u);
}

TEST_F(CombatTest, RangedFireUsesSpread80AndMeetsNoCounter)
{
    GetGameModeBlock()->localGame = 0;
    Place(0, kGun, 5, 5);
    Place(40, kTank, 7, 5);
    SeedRandom(1);
    BattleResult ra, rd;
    ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    // No spread draw: attack draws 41 % 41 = 0 and 67 % 41 = 26, s = 6,
    // factor 6 + 60 = 66: 600 x 66 / 100 = 396; expected 600.
    EXPECT_EQ(ra.expectedAttack, 600);
    EXPECT_EQ(ra.indirect, 1);
    EXPECT_EQ(rd.fired, 0);
    EXPECT_EQ(rd.actualKills, 0);
    EXPECT_EQ(rd.defence, 90) << "the defender keeps its defence";
    // Five draws: attack 2, expected 2, loss 1 (19169 % 40 = 9 -> 89 %: 352).
    EXPECT_EQ(ra.actualAttack, 352);
    EXPECT_EQ(NextRandom(), 15724);
}

TEST_F(CombatTest, DefendersThatCannotAnswer)
{
    struct Case {
        const char* what;
        uint8_t weapon;
        uint8_t morale, ammunition;
    } const cases[] = {
        {"no morale", kTank, 0, 7},
        {"no ammunition", kTank, 30, 0},
        {"indirect fire only", kGun, 30, 7},
        {"no attack", kTruck, 30, 7},
    };
    for (const Case& c : cases) {
        Place(0, kTank, 5, 5);
        Party& d = Place(40, c.weapon, 6, 5);
        d.morale = c.morale;
        d.ammunition = c.ammunition;
        GetMapHex(6, 5)->terrain = 10;
        SeedGameRandom(1);
        BattleResult ra, rd;
        ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1) << c.what;
        EXPECT_EQ(rd.fired, 0) << c.what;
        EXPECT_EQ(rd.expectedAttack | rd.actualAttack | rd.expectedKills | rd.actualKills, 0)
            << c.what;
        EXPECT_GT(rd.defence, 0) << c.what;
        EXPECT_EQ(rd.terrainBonus, 60) << c.what;
        EXPECT_EQ(rd.indirect, c.weapon == kGun ? 1 : 0) << c.what;
        EXPECT_EQ(NextGameRandom(), kSeed1[6]) << c.what << ": six draws";
    }
}

TEST_F(CombatTest, RefusalsSwitchesAndSplash)
{
    BattleResult ra, rd;
    Place(0, kTank, 5, 5);
    Place(40, kTank, 8, 5);
    EXPECT_EQ(CalcBattle(0, 255, 40, &ra, &rd, 0), 0);
    EXPECT_EQ(CalcBattle(0, 0, 255, &ra, &rd, 0), 0);
    EXPECT_EQ(CalcBattle(0, 0, 200, &ra, &rd, 0), 0) << "past the party table";
    EXPECT_EQ(CalcBattle(0, 0, 41, &ra, &rd, 0), 0) << "empty slot";
    EXPECT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 0) << "out of range";
    gIgnoreAttackRange = 1;
    EXPECT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    EXPECT_EQ(rd.fired, 0) << "no counter at distance 3";
    gIgnoreAttackRange = 0;
    EXPECT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 1), 1) << "splash skips the range test";
    // Expected kills are capped at the target's machines unless uncapped.
    GetPartyTable()[40].machines = 2;
    GetPartyTable()[0].machines = 10;
    EXPECT_EQ(CalcBattle(1, 0, 40, &ra, &rd, 1), 1);
    EXPECT_EQ(ra.expectedKills, 2);
    gUncappedKills = 1;
    EXPECT_EQ(CalcBattle(1, 0, 40, &ra, &rd, 1), 1);
    EXPECT_EQ(ra.expectedKills, 5);
    EXPECT_LE(ra.actualKills, 2);
    // Out of morale or ammunition: never in range.
    GetPartyTable()[0].morale = 0;
    EXPECT_EQ(IsTargetInRange(0, 40), 0);
}

TEST_F(CombatTest, NoCounterDropsSupportAndCounterAttack)
{
    Place(0, kTank, 5, 5);
    Place(40, kTank, 6, 5);
    Place(1, kTank, 6, 4);
    BattleResult ra, rd;
    SeedGameRandom(1);
    ASSERT_EQ(CalcBattle(0, 0, 40, &ra, &rd, 0), 1);
    EXPECT_EQ(ra.expectedAttack, 46 * 102 / 10) << "support 2";
    SeedGameRandom(1);
    ASSERT_EQ(CalcBattle(1, 0, 40, &ra, &rd, 0), 1);
    EXPECT_EQ(ra.expectedAttack, 460);
    EXPECT_EQ(rd.fired, 0);
}

} // namespace

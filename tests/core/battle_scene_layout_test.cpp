// The battle scene's background names, figure and explosion places, counts
// and fire sound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/battle_scene_layout.h"
#include "model/game_data.h"
#include "model/settings.h"

namespace {

Weapon MakeWeapon(uint8_t domain, uint8_t weaponType, uint8_t figureKind = 0, uint16_t picture = 0)
{
    Weapon w = {};
    w.domain = domain;
    w.weaponType = weaponType;
    w.value56 = figureKind;
    w.picture = picture;
    return w;
}

MapHex MakeHex(uint8_t terrain, uint8_t roads)
{
    MapHex h = {};
    h.terrain = terrain;
    h.roads = roads;
    return h;
}

std::string BackName(const Weapon& w, const MapHex& h, bool attacker)
{
    char name[kRealFightNameBytes];
    EXPECT_NE(MakeRealFightBackName(w, h, attacker, name, sizeof name), nullptr);
    return name;
}

constexpr uint8_t kFighter = 0, kAttackHelicopter = 4, kHelicopter = 5, kTank = 6, kWarship = 15;

TEST(BattleSceneLayoutTest, TerrainKindTable)
{
    const uint8_t expected[kTerrainKinds] = {0, 0, 1, 2, 3, 16, 4, 5, 7, 6, 8, 9, 15, 11, 12, 0};
    const Weapon tank = MakeWeapon(kDomainGround, kTank);
    for (uint8_t terrain = 0; terrain < kTerrainKinds; ++terrain) {
        const RealFightBackground b = GetRealFightBackground(tank, MakeHex(terrain, 0), true);
        EXPECT_EQ(b.kind, expected[terrain]) << int(terrain);
        // Without a road only a ground party on a naval base (14) has variant 1.
        EXPECT_EQ(b.variant, terrain == 14 ? 1 : 0) << int(terrain);
        EXPECT_EQ(b.side, 'b');
    }
    // A terrain past the table (a damaged map) takes kind 0.
    EXPECT_EQ(GetRealFightBackground(tank, MakeHex(200, 0), false).kind, 0);
}

TEST(BattleSceneLayoutTest, BackgroundNames)
{
    const Weapon tank = MakeWeapon(kDomainGround, kTank);
    const Weapon ship = MakeWeapon(kDomainSea, kWarship);
    const Weapon fighter = MakeWeapon(kDomainAir, kFighter);
    const Weapon attackHeli = MakeWeapon(kDomainAir, kAttackHelicopter);
    const Weapon heli = MakeWeapon(kDomainAir, kHelicopter);
    struct Case {
        const Weapon* weapon;
        uint8_t terrain;
        uint8_t roads;
        bool attacker;
        const char* name;
    } cases[] = {
        {&tank, 2, 0x01, true, "back011b.bmp"},  // plain terrain with a road
        {&tank, 2, 0, false, "back010f.bmp"},    // without
        {&tank, 1, 0x20, true, "back001b.bmp"},  // terrain 1 shares kind 0
        {&tank, 5, 0x04, false, "back161f.bmp"}, // terrain 5 is kind 16
        {&tank, 15, 0x02, true, "back001b.bmp"}, // the road terrain is kind 0
        {&heli, 2, 0x01, false, "back130b.bmp"}, // helicopters: their sky, always "b"
        {&attackHeli, 8, 0, true, "back130b.bmp"},
        {&fighter, 14, 0x01, false, "back140b.bmp"}, // other aircraft
        {&ship, 9, 0, false, "back070f.bmp"},        // a ship on the shallows: the open sea
        {&ship, 9, 0x01, true, "back070b.bmp"},
        {&tank, 9, 0, true, "back060b.bmp"},     // a ground party keeps the shallows
        {&tank, 9, 0x08, false, "back061f.bmp"}, // and their road
        {&ship, 8, 0x01, true, "back070b.bmp"},  // sea: never a road
        {&tank, 8, 0, false, "back070f.bmp"},
        {&tank, 8, 0x01, true, "back061b.bmp"},  // ground party on a sea hex with a road
        {&tank, 14, 0, false, "back121f.bmp"},   // naval base: 1 for a ground party
        {&ship, 14, 0x01, true, "back120b.bmp"}, // 0 for a ship, road or not
        {&tank, 10, 0x01, true, "back080b.bmp"}, // capital, city, bases: variant 0
        {&tank, 11, 0x01, false, "back090f.bmp"},
        {&tank, 12, 0x01, true, "back150b.bmp"},
        {&tank, 13, 0x01, false, "back110f.bmp"},
        {&tank, 7, 0x01, true, "back051b.bmp"}, // a river crossing keeps its road
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackName(*c.weapon, MakeHex(c.terrain, c.roads), c.attacker), c.name)
            << "terrain " << int(c.terrain) << " roads " << int(c.roads);
}

TEST(BattleSceneLayoutTest, BackNameRefusesAShortBuffer)
{
    char small[8] = "x";
    EXPECT_EQ(MakeRealFightBackName(MakeWeapon(kDomainGround, kTank), MakeHex(2, 0), true, small,
                                    sizeof small),
              nullptr);
    EXPECT_STREQ(small, "");
}

TEST(BattleSceneLayoutTest, GraphicsPathIsInTheBackgroundFolder)
{
    ASSERT_EQ(AllocGameData(), 1);
    SetDataPath(kDataPathBackground, "D:\\korvan\\realbg\\");
    char path[300];
    ASSERT_NE(MakeGraphicsPath("back011b.bmp", path, sizeof path), nullptr);
    EXPECT_STREQ(path, "D:\\korvan\\realbg\\back011b.bmp");
    char tiny[10];
    EXPECT_EQ(MakeGraphicsPath("back011b.bmp", tiny, sizeof tiny), nullptr);
    SetDataPath(kDataPathWeapon, "D:\\korvan\\real\\");
    ASSERT_NE(MakeRealFightMovePath(7, path, sizeof path), nullptr);
    EXPECT_STREQ(path, "D:\\korvan\\real\\rmove07.bmp");
    FreeGameData();
}

TEST(BattleSceneLayoutTest, FigurePlacesAndExplosionShifts)
{
    RealFightPoint base[kRealFightMaxFigures];
    RealFightPoint shifted[kRealFightMaxFigures];
    struct Case {
        Weapon weapon;
        bool attacker;
        RealFightPoint first, firstShifted, last;
    } cases[] = {
        // Kind 0, 56 wide: an aircraft's 48-pixel explosion 4 to the right,
        // a 40-pixel one 8; a ground defender's 12 up.
        {MakeWeapon(kDomainAir, kFighter, 0), false, {172, 64}, {176, 64}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0), true, {172, 64}, {180, 64}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0), false, {172, 64}, {180, 52}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0, 325), false, {172, 64}, {180, 46}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0, 450), false, {172, 64}, {180, 46}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0, 414), false, {172, 64}, {180, 58}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0, 444), false, {172, 64}, {180, 58}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 0, 325), true, {172, 64}, {180, 64}, {252, 64}},
        {MakeWeapon(kDomainGround, kTank, 1), true, {168, 64}, {180, 64}, {248, 64}},
        {MakeWeapon(kDomainGround, kTank, 2), true, {160, 64}, {180, 64}, {240, 64}},
        {MakeWeapon(kDomainGround, kTank, 3), true, {140, 88}, {140, 88}, {92, 88}},
        // Ships are not raised on the defender's side.
        {MakeWeapon(kDomainSea, kWarship, 4), false, {80, 80}, {140, 80}, {80, 80}},
        {MakeWeapon(kDomainSea, kWarship, 5), false, {64, 80}, {140, 80}, {64, 80}},
        {MakeWeapon(kDomainSea, kWarship, 6), true, {40, 80}, {140, 80}, {40, 80}},
        // A figure kind past the tables is drawn as kind 0.
        {MakeWeapon(kDomainGround, kTank, 9), true, {172, 64}, {180, 64}, {252, 64}},
    };
    for (const Case& c : cases) {
        GetRealFightPositions(c.weapon, c.attacker, base, shifted);
        const std::string what = "kind " + std::to_string(c.weapon.value56) + " picture " +
                                 std::to_string(c.weapon.picture);
        EXPECT_EQ(base[0].x, c.first.x) << what;
        EXPECT_EQ(base[0].y, c.first.y) << what;
        EXPECT_EQ(shifted[0].x, c.firstShifted.x) << what;
        EXPECT_EQ(shifted[0].y, c.firstShifted.y) << what;
        EXPECT_EQ(base[9].x, c.last.x) << what;
        EXPECT_EQ(base[9].y, c.last.y) << what;
        for (int i = 0; i < kRealFightMaxFigures; ++i) {
            EXPECT_EQ(shifted[i].x - base[i].x, shifted[0].x - base[0].x) << what;
            EXPECT_EQ(shifted[i].y - base[i].y, shifted[0].y - base[0].y) << what;
        }
    }
    // Every figure of every kind lies inside the battlefield's width.
    for (uint8_t kind = 0; kind < kRealFightFigureKinds; ++kind) {
        GetRealFightPositions(MakeWeapon(kDomainGround, kTank, kind), true, base, shifted);
        for (int i = 0; i < kRealFightMaxFigures; ++i)
            EXPECT_LE(base[i].x + GetRealFightFigureWidth(kind), kRealFightFieldWidth);
    }
}

TEST(BattleSceneLayoutTest, CountsStopAtTenAndAtOneForASingleFigure)
{
    Weapon tank = MakeWeapon(kDomainGround, kTank);
    Weapon ship = MakeWeapon(kDomainSea, kWarship, 4);
    ship.flags = 0x02 | 0x10;
    struct Case {
        unsigned count;
        int icons, tankFigures, shipFigures;
    } cases[] = {
        {0, 0, 0, 0},    {1, 1, 1, 1},    {3, 3, 3, 1},
        {10, 10, 10, 1}, {11, 10, 10, 1}, {255, 10, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountRealFightIcons(c.count), c.icons) << c.count;
        EXPECT_EQ(CountRealFightFigures(tank, c.count), c.tankFigures) << c.count;
        EXPECT_EQ(CountRealFightExplosions(tank, c.count), c.tankFigures) << c.count;
        EXPECT_EQ(CountRealFightFigures(ship, c.count), c.shipFigures) << c.count;
        EXPECT_EQ(CountRealFightExplosions(ship, c.count), c.shipFigures) << c.count;
    }
    EXPECT_TRUE(IsRealFightSingleFigure(ship));
    EXPECT_FALSE(IsRealFightSingleFigure(tank));
}

TEST(BattleSceneLayoutTest, FlagsFromAThreshold)
{
    uint8_t flags[6] = {9, 9, 9, 9, 9, 9};
    FillFromThreshold(flags, 5, 2);
    const uint8_t expected[6] = {0, 0, 1, 1, 1, 9};
    EXPECT_EQ(std::memcmp(flags, expected, sizeof flags), 0);
    FillFromThreshold(flags, 5, -1);
    EXPECT_EQ(flags[0], 1);
}

TEST(BattleSceneLayoutTest, FireSoundOfTheFiringSide)
{
    Weapon tank = MakeWeapon(kDomainGround, kTank);
    Weapon fighter = MakeWeapon(kDomainAir, kFighter);
    tank.attacks[kDomainAir].second = 3;
    tank.attacks[kDomainGround].second = 4;
    fighter.attacks[kDomainGround].second = 9;
    fighter.attacks[kDomainAir].second = 11;
    // An ordered attack: the attacker's sound against the defender's domain.
    EXPECT_EQ(GetRealFightFireSound(tank, fighter, true), 3u);
    EXPECT_EQ(GetRealFightFireSound(fighter, tank, true), 9u);
    // An ambush: the ambusher (defender) fires at the mover's domain.
    EXPECT_EQ(GetRealFightFireSound(tank, fighter, false), 9u);
    EXPECT_EQ(GetRealFightFireSound(fighter, tank, false), 3u);
    EXPECT_EQ(GetRealFightFireSound(tank, tank, true), 4u);
    // A damaged domain counts as ground.
    Weapon odd = fighter;
    odd.domain = 7;
    EXPECT_EQ(GetRealFightFireSound(tank, odd, true), 4u);
}

} // namespace

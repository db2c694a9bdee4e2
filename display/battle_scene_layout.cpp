// The battle scene's background names, figure places and counts.
#include "display/battle_scene_layout.h"

#include <algorithm>
#include <cstdio>

#include "model/settings.h"

// Turns a side's weapon and hex into what the battle scene paints and plays: background file name,
// corners of figures and explosions, their counts and the fire sound. Each answer comes from the
// arguments and the constant tables, with no state kept, so the calls need no order. Terrain,
// figure kind and domain are range-checked before they index a table. The background rules settle
// a kind, a variant and a side letter, which are then printed into the file name.
const uint16_t kRealFightExplosionFrameMs[kRealFightExplosionFrames - 1] = {16, 16, 16,
                                                                            32, 32, 128};

// Indexed by terrain. Entries 8 and 9 give the sea (7) and the shallows (6), which
// GetRealFightBackground may swap. Kinds 13 and 14 do not occur here, as only its aircraft branch
// gives them.
const uint8_t kRealFightBackKinds[kTerrainKinds] = {0, 0, 1, 2, 3,  16, 4,  5,
                                                    7, 6, 8, 9, 15, 11, 12, 0};

namespace {

// Background kinds the variant rules name.
enum : uint8_t {
    kBackShallows = 6,
    kBackSea = 7,
    kBackCapital = 8,
    kBackCity = 9,
    kBackArmyBase = 11,
    kBackNavalBase = 12,
    kBackHelicopterSky = 13,
    kBackAircraftSky = 14,
    kBackAirBase = 15,
};

// Weapon types flown as helicopters.
constexpr uint8_t kAttackHelicopterType = 4;
constexpr uint8_t kHelicopterType = 5;

// Row by figure kind, column by figure: the first three places of kind 0 are (172, 64), (92, 64)
// and (132, 112). Reordering a row changes which places a small side fills.
const RealFightPoint kFigurePlaces[kRealFightFigureKinds][kRealFightMaxFigures] = {
    {{172, 64},
     {92, 64},
     {132, 112},
     {52, 112},
     {212, 112},
     {132, 16},
     {52, 16},
     {212, 16},
     {12, 64},
     {252, 64}},
    {{168, 64},
     {88, 64},
     {128, 112},
     {48, 112},
     {208, 112},
     {128, 16},
     {48, 16},
     {208, 16},
     {8, 64},
     {248, 64}},
    {{160, 64},
     {80, 64},
     {120, 112},
     {40, 112},
     {200, 112},
     {120, 16},
     {40, 16},
     {200, 16},
     {0, 64},
     {240, 64}},
    {{140, 88},
     {188, 88},
     {140, 128},
     {92, 128},
     {188, 128},
     {115, 48},
     {164, 48},
     {235, 128},
     {43, 128},
     {92, 88}},
    {{80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80},
     {80, 80}},
    {{64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80},
     {64, 80}},
    {{40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80},
     {40, 80}},
};

// Same row order as kFigurePlaces; both are read with one kind and must change together.
const int kFigureWidths[kRealFightFigureKinds] = {56, 64, 80, 40, 160, 192, 240};

// How far a ground defender's explosions rise above its figures' corners:
// most figures 12 pixels, a few tall or flat pictures more or less.
int ExplosionRise(unsigned picture)
{
    switch (picture) {
    case 325:
    case 339:
    case 450:
        return 18;
    case 414:
    case 415:
    case 432:
    case 434:
    case 435:
    case 444:
        return 6;
    default:
        return 12;
    }
}

// The result indexes the weapon's attack slots, so a value that is neither air nor sea falls back
// to ground.
unsigned SlotOfDomain(uint8_t domain)
{
    return domain == kDomainAir || domain == kDomainSea ? domain : unsigned{kDomainGround};
}

} // namespace

RealFightBackground GetRealFightBackground(const Weapon& weapon, const MapHex& hex,
                                           bool attackerSide)
{
    RealFightBackground back = {0, 0, attackerSide ? 'b' : 'f'};
    // Aircraft leave before the terrain is read: their sky does not depend on the hex, and the
    // forced 'b' gives both sides one file.
    if (weapon.domain == kDomainAir) {
        const bool helicopter =
            weapon.weaponType == kAttackHelicopterType || weapon.weaponType == kHelicopterType;
        back.kind = helicopter ? kBackHelicopterSky : kBackAircraftSky;
        back.side = 'b';
        return back;
    }
    const bool ground = weapon.domain == kDomainGround;
    const bool road = hex.roads != 0;
    back.kind = hex.terrain < kTerrainKinds ? kRealFightBackKinds[hex.terrain] : 0;
    back.variant = road ? 1 : 0;
    switch (back.kind) {
    case kBackAirBase:
    case kBackArmyBase:
    case kBackCity:
    case kBackCapital:
        back.variant = 0;
        break;
    case kBackSea:
        // A ground party on a sea hex with a road stands on a causeway: the
        // shallows with their road.
        if (ground && road)
            back.kind = kBackShallows;
        else
            back.variant = 0;
        break;
    // A ship on shallows gets the open sea without a road; other weapons keep the shallows and the
    // road variant.
    case kBackShallows:
        if (weapon.domain == kDomainSea) {
            back.kind = kBackSea;
            back.variant = 0;
        }
        break;
    // Here the variant tells ground weapons from the rest and overwrites the road's value.
    case kBackNavalBase:
        back.variant = ground ? 1 : 0;
        break;
    default:
        break;
    }
    return back;
}

char* MakeRealFightBackName(const Weapon& weapon, const MapHex& hex, bool attackerSide, char* out,
                            size_t size)
{
    if (!out || size == 0)
        return nullptr;
    const RealFightBackground back = GetRealFightBackground(weapon, hex, attackerSide);
    const char side[2] = {back.side, '\0'};
    // A ground defender on terrain 8 with a road has kind 6, variant 1 and side 'f', printed as
    // back061f.bmp. snprintf returns the length it wanted, so a result of size or more means the
    // name was cut.
    const int written =
        std::snprintf(out, size, "back%02d%1d%s.bmp", back.kind, back.variant, side);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return nullptr;
    }
    return out;
}

char* MakeGraphicsPath(const char* name, char* out, size_t size)
{
    return MakeDataFilePath(kDataPathBackground, out, size, name);
}

int GetRealFightFigureKind(const Weapon& weapon)
{
    return weapon.value56 < kRealFightFigureKinds ? weapon.value56 : 0;
}

int GetRealFightFigureWidth(int figureKind)
{
    return figureKind >= 0 && figureKind < kRealFightFigureKinds ? kFigureWidths[figureKind]
                                                                 : kFigureWidths[0];
}

void GetRealFightPositions(const Weapon& weapon, bool attackerSide,
                           RealFightPoint base[kRealFightMaxFigures],
                           RealFightPoint shifted[kRealFightMaxFigures])
{
    const int kind = GetRealFightFigureKind(weapon);
    const int explosionWidth =
        weapon.domain == kDomainAir ? kRealFightAirExplosionWidth : kRealFightExplosionWidth;
    // Centres the explosion on the figure. A 56-pixel figure with a 40-pixel explosion gives 8; a
    // 40-pixel figure with the 48-pixel air explosion gives -4, so the explosion starts left of
    // it.
    const int right = (kFigureWidths[kind] - explosionWidth) / 2;
    const int up =
        !attackerSide && weapon.domain == kDomainGround ? ExplosionRise(weapon.picture) : 0;
    // Fills all ten places whatever the number of figures shown. Either array may be null when the
    // caller needs just the other.
    for (int i = 0; i < kRealFightMaxFigures; ++i) {
        const RealFightPoint p = kFigurePlaces[kind][i];
        if (base)
            base[i] = p;
        if (shifted)
            shifted[i] = {p.x + right, p.y - up};
    }
}

bool IsRealFightSingleFigure(const Weapon& weapon)
{
    return (weapon.flags & 0x02) != 0;
}

int CountRealFightIcons(unsigned count)
{
    // The minimum is taken while the count is unsigned, so a huge count becomes 10 and not a
    // negative int.
    return static_cast<int>(std::min<unsigned>(count, kRealFightMaxFigures));
}

int CountRealFightFigures(const Weapon& weapon, unsigned machines)
{
    const int figures = CountRealFightIcons(machines);
    // min, rather than a plain 1, keeps zero machines at zero figures.
    return IsRealFightSingleFigure(weapon) ? std::min(figures, 1) : figures;
}

int CountRealFightExplosions(const Weapon& weapon, unsigned losses)
{
    return CountRealFightFigures(weapon, losses);
}

unsigned GetRealFightFireSound(const Weapon& attacker, const Weapon& defender, bool orderedAttack)
{
    // The slot belongs to the firing weapon but is chosen by the other's domain, so both roles
    // swap together.
    const Weapon& firing = orderedAttack ? attacker : defender;
    const Weapon& target = orderedAttack ? defender : attacker;
    return firing.attacks[SlotOfDomain(target.domain)].second;
}

char* MakeRealFightMovePath(unsigned n, char* out, size_t size)
{
    char name[24];
    std::snprintf(name, sizeof name, "rmove%02u.bmp", n);
    return MakeDataFilePath(kDataPathWeapon, out, size, name);
}

void FillFromThreshold(uint8_t* flags, int count, int threshold)
{
    // A null flags ends the loop at once. Count 5 with threshold 2 gives 0, 0, 1, 1, 1.
    for (int i = 0; flags && i < count; ++i)
        flags[i] = i < threshold ? 0 : 1;
}

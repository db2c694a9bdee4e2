// Combat calculation, experience ranks and the attack, defence, terrain and
// support formulas. All arithmetic is integer; values "kept to 16 bits" are
// truncated to 16 bits before their caps, as the battle prediction shows them.
#include "model/combat.h"

#include <cstring>

#include "model/game_data.h"
#include "model/game_random.h"
#include "model/movement.h"

// Works out one exchange of fire between two parties and writes both sides' outcomes without
// changing either party. CalcBattle drives the sequence: it settles distance, spread and support,
// derives attack and defence values, and turns them into losses, then repeats the fire step for a
// counter-attack. Weapon slots are looked up by the opponent's domain, and experience enters
// through the base of its row in this table. Rows must stay in ascending order of limit, since the
// lookup stops at the first match. The random draws share one sequence, so the order of the calls
// is part of the result.
const ExperienceRank ExperienceRankTable[kExperienceRankCount] = {
    {19, 0, "\x82\x64" /* Ｅ */},    {49, 20, "\x82\x63" /* Ｄ */},
    {99, 50, "\x82\x62" /* Ｃ */},   {169, 100, "\x82\x61" /* Ｂ */},
    {249, 170, "\x82\x60" /* Ａ */}, {250, 250, "\x81\x9a" /* ★ */},
};

// Both switches stay in force until the caller clears them; CalcBattle only reads them, so one
// left set affects every later battle.
int gIgnoreAttackRange = 0;
int gUncappedKills = 0;

namespace {

constexpr unsigned kMaxBattleValue = 999;
constexpr int kTopRank = kExperienceRankCount - 1;

// Null for an id outside the table; an emptied slot still yields its record, so emptiness has to
// be caught elsewhere.
Party* PartyOf(unsigned id)
{
    return IsPartyId(id) ? GetPartyTable() + id : nullptr;
}

// The attack slot of a weapon against a domain; an all-zero slot for a domain
// outside 0..2.
const AttackSlot& SlotAgainst(const Weapon* weapon, unsigned domain)
{
    // The zero slot lets callers read attack, defence or range without a null test: a missing
    // weapon simply has no strength.
    static const AttackSlot kNoSlot = {0, 0, 0, 0, 0, 0};
    if (!weapon || domain > 2)
        return kNoSlot;
    return weapon->attacks[domain];
}

// 255 stands for no weapon and falls outside 0..2, so SlotAgainst answers it with the zero slot.
unsigned DomainOf(unsigned id)
{
    const Weapon* weapon = WeaponOfPartyId(id);
    return weapon ? weapon->domain : 255u;
}

unsigned RankBase(unsigned experience)
{
    return ExperienceRankTable[GetExperienceRank(experience, nullptr)].base;
}

} // namespace

// Experience 20 fails the first limit of 19 and passes 49, giving rank 1. Values above the last
// limit keep the preset top rank. A non-null letter must have room for three bytes, NUL included.
int GetExperienceRank(unsigned experience, char* letter)
{
    int rank = kTopRank;
    for (int i = 0; i < kExperienceRankCount; ++i) {
        if (ExperienceRankTable[i].limit >= experience) {
            rank = i;
            break;
        }
    }
    if (letter)
        std::memcpy(letter, ExperienceRankTable[rank].letter,
                    sizeof ExperienceRankTable[rank].letter);
    return rank;
}

// An id outside the table is ranked as if it had experience 0, so the result is a valid table
// index for any input.
int GetPartyRank(unsigned party, char* letter)
{
    const Party* record = PartyOf(party);
    return GetExperienceRank(record ? record->experience : 0u, letter);
}

char* GetPartyRankLetter(unsigned party, char* buffer)
{
    GetPartyRank(party, buffer);
    return buffer;
}

unsigned GetPartyRankBonus(unsigned party)
{
    return ExperienceRankTable[GetPartyRank(party, nullptr)].base;
}

// Gives tenths of the way to the next rank, 0 to 9, and 10 at the top rank. Experience 60 lies in
// the row with base 50; the next base is 100, so a step is 5 and the result is 2.
unsigned GetExperienceRankProgress(unsigned experience)
{
    const int rank = GetExperienceRank(experience, nullptr);
    if (rank == kTopRank)
        return 10;
    const unsigned base = ExperienceRankTable[rank].base;
    const unsigned step = (ExperienceRankTable[rank + 1].base - base) / 10;
    if (step == 0)
        return 255;
    return (experience - base) / step;
}

unsigned GetPartyRankProgress(unsigned party)
{
    const Party* record = PartyOf(party);
    return GetExperienceRankProgress(record ? record->experience : 0u);
}

unsigned PickBattleSpread()
{
    return GetRandom100() % 6 == 0 ? 80 : 40;
}

int IsIndirectFire(unsigned firing, unsigned target)
{
    return SlotAgainst(WeaponOfPartyId(firing), DomainOf(target)).indirect;
}

int IsTargetInRange(unsigned firing, unsigned target)
{
    const Party* f = PartyOf(firing);
    const Party* t = PartyOf(target);
    if (!f || !t || f->morale == 0 || f->ammunition == 0)
        return 0;
    const unsigned range = SlotAgainst(WeaponOfPartyId(firing), DomainOf(target)).range;
    return range >= GetHexDistance(f->x, f->y, t->x, t->y) ? 1 : 0;
}

// Makes no distance test of its own; CalcBattle checks that separately. The defender needs morale,
// ammunition and a non-zero attack against the attacker's domain, and its fire there must be
// direct.
int CanCounterAttack(unsigned defender, unsigned attacker)
{
    const Party* d = PartyOf(defender);
    if (!d || d->morale == 0 || d->ammunition == 0)
        return 0;
    if (SlotAgainst(WeaponOfPartyId(defender), DomainOf(attacker)).attack == 0)
        return 0;
    return IsIndirectFire(defender, attacker) ? 0 : 1;
}

// Counts the given nation's parties around the defender's hex, not the attacker's, leaving out the
// attacker itself. Each adds 2, and each distinct domain other than the attacker's adds 5 once.
// Three helpers, one of them in another domain, give 5 + 6 = 11 percent.
unsigned CalcSupportBonus(unsigned attacker, unsigned nation, unsigned defender)
{
    const Party* d = PartyOf(defender);
    const Weapon* attackerWeapon = WeaponOfPartyId(attacker);
    if (!d || !attackerWeapon)
        return 0;
    HexInfo around[kDirectionCount];
    GetNeighbourHexes(d->x, d->y, around);
    unsigned count = 0;
    bool otherDomain[3] = {false, false, false};
    for (const HexInfo& hex : around) {
        if (!hex.partyRecord || !hex.weapon || hex.party == attacker)
            continue;
        if (GetPartyNation(hex.party) != nation)
            continue;
        ++count;
        const unsigned domain = hex.weapon->domain;
        if (domain != attackerWeapon->domain && domain <= 2)
            otherDomain[domain] = true;
    }
    const unsigned domains = unsigned(otherDomain[0]) + otherDomain[1] + otherDomain[2];
    const unsigned support = 5 * domains + 2 * count;
    return support > 25 ? 25 : support;
}

uint16_t CalcAttackValue(unsigned firing, unsigned target, unsigned support, unsigned spread)
{
    const Party* f = PartyOf(firing);
    const unsigned a = SlotAgainst(WeaponOfPartyId(firing), DomainOf(target)).attack;
    const unsigned m = f ? f->machines : 0u;
    const unsigned b = f ? RankBase(f->experience) : 0u;
    // Attack 10, rank base 50, support 9 and 10 machines give 10 * 110 * 109 * 10 / 10000 = 119.
    // The 64-bit product keeps the multiplication from wrapping before the division.
    uint16_t v = static_cast<uint16_t>(static_cast<uint64_t>(a) * (2 * b / 10 + 100) *
                                       (support + 100) * m / 10000);
    // A spread of 0 would make the modulo below divide by zero.
    if (spread == 0)
        spread = 1;
    // Both draws are made even for spread 1, where they reduce to 0 and the factor is exactly 100.
    // Skipping them there would shift every later draw. Spread 80 gives factors 60 to 80, spread
    // 40 gives 80 to 90.
    const unsigned r1 = GetRandom100() % (spread / 2 + 1);
    const unsigned r2 = GetRandom100() % (spread / 2 + 1);
    const unsigned s = (r1 + r2) / 4;
    const unsigned factor = s % spread + 100 - spread / 2;
    v = static_cast<uint16_t>(static_cast<uint32_t>(v) * factor / 100);
    return v > kMaxBattleValue ? kMaxBattleValue : v;
}

unsigned GetTerrainDefenceBonus(unsigned party, unsigned attackerMoveType, int withTerrain)
{
    const Party* p = PartyOf(party);
    const Weapon* weapon = WeaponOfPartyId(party);
    if (!p || !weapon || !withTerrain)
        return 0;
    const unsigned moveType = weapon->moveType;
    // Limits the index into the terrain row to 1..4; a party off the map gets no bonus.
    if (moveType == 0 || moveType > 4 || !IsHexOnMap(p->x, p->y))
        return 0;
    const unsigned terrain = GetMapHex(p->x, p->y)->terrain;
    if (terrain >= kTerrainKinds)
        return 0;
    unsigned bonus = GetTerrainTypeTable()[terrain].bonus[moveType];
    const bool groundDefender = moveType >= 1 && moveType <= 3;
    const bool groundAttacker = attackerMoveType >= 1 && attackerMoveType <= 3;
    // Doubled only when both move types are within 1..3, so a bonus of 10 becomes 20; type 4 on
    // either side leaves it at 10.
    if (groundDefender && groundAttacker)
        bonus *= 2;
    return bonus;
}

// Uses the defending party's own slot for the firing weapon's domain. Rank base 170 with defence
// plus terrain of 30 gives 117 * 30 / 100 = 35.
uint16_t CalcDefenceValue(int withTerrain, const Weapon* firingWeapon, unsigned defending,
                          uint16_t* terrainBonus)
{
    const Party* p = PartyOf(defending);
    const unsigned firingDomain = firingWeapon ? firingWeapon->domain : 255u;
    const unsigned d = SlotAgainst(WeaponOfPartyId(defending), firingDomain).defence;
    const unsigned t =
        GetTerrainDefenceBonus(defending, firingWeapon ? firingWeapon->moveType : 0u, withTerrain);
    if (terrainBonus)
        *terrainBonus = static_cast<uint16_t>(t);
    const unsigned b = p ? RankBase(p->experience) : 0u;
    uint16_t value = static_cast<uint16_t>((b / 10 + 100) * (d + t) / 100);
    if (value > kMaxBattleValue)
        value = kMaxBattleValue;
    // The floor of 1 matters because CalcBattle divides by this value directly.
    return value < 1 ? 1 : value;
}

uint16_t CalcLosses(uint16_t attack, uint16_t defence, unsigned target, uint16_t* actualAttack)
{
    const unsigned r = DrawBattleRandom();
    // Scales the attack by 80 to 119 percent. Attack 100 with r = 25 becomes 105, and against
    // defence 20 that destroys 5 machines, or fewer if the target has fewer.
    uint16_t actual = static_cast<uint16_t>(static_cast<uint32_t>(attack) * (r % 40 + 80) / 100);
    if (actual > kMaxBattleValue)
        actual = kMaxBattleValue;
    if (actualAttack)
        *actualAttack = actual;
    const Party* t = PartyOf(target);
    unsigned kills = actual / (defence ? defence : 1u);
    const unsigned machines = t ? t->machines : 0u;
    return static_cast<uint16_t>(kills > machines ? machines : kills);
}

int CalcBattle(uint8_t noCounter, unsigned attacker, unsigned defender, BattleResult* ra,
               BattleResult* rd, uint8_t splash)
{
    if (!IsPartyId(attacker) || !IsPartyId(defender))
        return 0;
    // Invalid ids return before this point and leave the results untouched; the failures below
    // return them zeroed.
    std::memset(ra, 0, sizeof *ra);
    std::memset(rd, 0, sizeof *rd);
    const Party* a = GetPartyTable() + attacker;
    const Party* d = GetPartyTable() + defender;
    const Weapon* aWeapon = WeaponOfPartyId(attacker);
    const Weapon* dWeapon = WeaponOfPartyId(defender);
    if (!aWeapon || !dWeapon)
        return 0;
    if (!gIgnoreAttackRange && !splash && !IsTargetInRange(attacker, defender))
        return 0;

    // Distance 2 for splash also rules out the spread draw and the counter-attack.
    const unsigned distance = splash ? 2u : GetHexDistance(a->x, a->y, d->x, d->y);
    const unsigned spread = distance == 1 ? PickBattleSpread() : 80u;
    const unsigned support =
        noCounter ? 0u : CalcSupportBonus(attacker, GetPartyNation(attacker), defender);

    // The rolled attack must be computed before the expected one, as each call consumes draws;
    // swapping them would change the outcome for the same random sequence.
    const uint16_t attackRoll = CalcAttackValue(attacker, defender, support, spread);
    ra->expectedAttack = CalcAttackValue(attacker, defender, support, 1);
    uint16_t bonus = 0;
    // Each side's defence is measured against the other side's weapon and on its own hex.
    ra->defence = CalcDefenceValue(1, dWeapon, attacker, &bonus);
    ra->terrainBonus = bonus;
    rd->defence = CalcDefenceValue(1, aWeapon, defender, &bonus);
    rd->terrainBonus = bonus;

    const uint16_t defenderMachines = d->machines;
    const uint16_t attackerMachines = a->machines;
    uint16_t kills = static_cast<uint16_t>(ra->expectedAttack / rd->defence);
    if (!gUncappedKills && kills > defenderMachines)
        kills = defenderMachines;
    ra->expectedKills = kills;
    ra->fired = 1;
    uint16_t actualAttack = 0;
    ra->actualKills = CalcLosses(attackRoll, rd->defence, defender, &actualAttack);
    ra->actualAttack = actualAttack;
    ra->indirect = splash ? aWeapon->attacks[kDomainGround].indirect
                          : static_cast<uint8_t>(IsIndirectFire(attacker, defender));

    // The counter-attack uses the defender's full machine count, because the losses just computed
    // are not applied to the party. It gets no support bonus, but shares the spread picked for the
    // attacker.
    if (distance < 2 && CanCounterAttack(defender, attacker) && !noCounter) {
        const uint16_t counterRoll = CalcAttackValue(defender, attacker, 0, spread);
        rd->expectedAttack = CalcAttackValue(defender, attacker, 0, 1);
        kills = static_cast<uint16_t>(rd->expectedAttack / ra->defence);
        rd->expectedKills = kills > attackerMachines ? attackerMachines : kills;
        rd->fired = 1;
        rd->actualKills = CalcLosses(counterRoll, ra->defence, attacker, &actualAttack);
        rd->actualAttack = actualAttack;
    }
    // Set even when no counter-attack took place, so fired is what tells whether the defender
    // shot.
    rd->indirect = static_cast<uint8_t>(IsIndirectFire(defender, attacker));
    return 1;
}

void CombatDoNothing() {}

// Combat calculation: one exchange of fire between two parties (the
// attacker's fire and, when the defender can answer, its counter-fire), with
// an expected and an actual outcome for each side; experience ranks; the
// percentile draws. Every draw comes from GetRandom100 / DrawBattleRandom in a
// fixed order, which a network peer replays: spread choice (distance 1 only),
// attacker's actual attack (2), its expected attack (2), its loss roll (1),
// then with a counter-attack the defender's actual (2), expected (2) and loss
// roll (1).
#pragma once

#include <cstdint>

#include "model/records.h"

#pragma pack(push, 1)
// One side's outcome; all zero before a calculation.
struct BattleResult {
    uint16_t expectedAttack; // attack without random spread
    uint16_t defence;        // this side's defence against the other's weapon
    uint16_t expectedKills;  // expectedAttack / other side's defence
    uint16_t actualAttack;   // after the spread and the loss roll
    uint16_t actualKills;    // machines destroyed, at most the other's machines
    uint16_t terrainBonus;   // terrain defence bonus of this side's hex
    uint16_t spare[2];
    uint8_t indirect; // this side's fire is indirect
    uint8_t fired;    // this side's fire was computed
};
#pragma pack(pop)
static_assert(sizeof(BattleResult) == 18, "BattleResult");

// Experience ranks: the first row whose limit is not below the experience.
#pragma pack(push, 1)
struct ExperienceRank {
    uint8_t limit;
    uint8_t base;
    char letter[3]; // full-width letter and NUL
};
#pragma pack(pop)
static_assert(sizeof(ExperienceRank) == 5, "ExperienceRank");
enum : int { kExperienceRankCount = 6 };
extern const ExperienceRank ExperienceRankTable[kExperienceRankCount];

// Switches set around a call: skip the range test (ambush, computer scoring)
// and leave the attacker's expected kills uncapped (computer scoring).
extern int gIgnoreAttackRange;
extern int gUncappedKills;

// 1 when computed; 0 when either id is not a party, either slot is empty, or
// (without gIgnoreAttackRange and without splash) the defender is out of
// range. noCounter: no support bonus and no counter-attack. splash: counts as
// distance 2, no range test, the attacker's indirect flag from its ground slot.
int CalcBattle(uint8_t noCounter, unsigned attacker, unsigned defender,
               BattleResult* attackerResult, BattleResult* defenderResult, uint8_t splash);

int GetExperienceRank(unsigned experience, char* letter);
int GetPartyRank(unsigned party, char* letter);
char* GetPartyRankLetter(unsigned party, char* buffer);
unsigned GetPartyRankBonus(unsigned party);
unsigned GetExperienceRankProgress(unsigned experience);
unsigned GetPartyRankProgress(unsigned party);

int CanCounterAttack(unsigned defender, unsigned attacker);
int IsIndirectFire(unsigned firing, unsigned target);
int IsTargetInRange(unsigned firing, unsigned target);
unsigned CalcSupportBonus(unsigned attacker, unsigned nation, unsigned defender);
uint16_t CalcAttackValue(unsigned firing, unsigned target, unsigned support, unsigned spread);
uint16_t CalcDefenceValue(int withTerrain, const Weapon* firingWeapon, unsigned defending,
                          uint16_t* terrainBonus);
unsigned GetTerrainDefenceBonus(unsigned party, unsigned attackerMoveType, int withTerrain);
uint16_t CalcLosses(uint16_t attack, uint16_t defence, unsigned target, uint16_t* actualAttack);
unsigned PickBattleSpread();
// Does nothing; nothing calls it.
void CombatDoNothing();

// Attack execution: one battle carried out from seed to war records. An
// ordered attack (ExecuteAttack) offers the prediction, may let a shot at
// range go astray to a neighbouring hex, shows the battle, spreads indirect
// fire to the hexes around the target and applies losses, experience, morale,
// ammunition and cargo losses; the ambush (ExecuteDirectBattle) lets the
// hidden party fire on the mover. Also the fixed percentile sequence that
// decides shot deviation, and the record of the last battle that the battle
// displays read.
#pragma once

#include <cstdint>

#include "model/combat.h"
#include "model/records.h"

#pragma pack(push, 1)
// Summary of the last battle (46 bytes). Bytes 12-15 of each result are
// reused for positions and the keep-machines flags.
struct BattleRecord {
    uint8_t attacker;
    uint8_t attackerTerrain;
    uint8_t defender; // 255 none
    uint8_t targetTerrain;
    uint8_t distance;
    uint8_t deviated;
    uint32_t offerPrediction; // 1 ordered attack, 0 ambush
    BattleResult attackerResult;
    BattleResult defenderResult;
};
#pragma pack(pop)
static_assert(sizeof(BattleRecord) == 46, "BattleRecord");
enum : int {
    kBattleRecordAttackerX = 22,
    kBattleRecordAttackerY = 23,
    kBattleRecordAttackerKeeps = 24,
    kBattleRecordTargetX = 40,
    kBattleRecordTargetY = 41,
    kBattleRecordDefenderKeeps = 42,
};

extern BattleRecord gBattleRecord;
// Reads and writes of the reused bytes of gBattleRecord.
uint8_t GetBattleRecordByte(int offset);
void SetBattleRecordByte(int offset, uint8_t value);

// The clock in seconds that the network host's random word of each phase is
// taken from (the low 16 bits). Replaceable so that tests and replays are
// deterministic; the default reads the system clock.
extern uint32_t (*gGetBattleClockSeconds)();

// Outcome kinds of ApplyBattleOutcome.
enum : uint8_t { kOutcomeMain = 0, kOutcomeSplashFirer = 1, kOutcomeSplashVictim = 2 };

// 0 cancelled at the prediction, 1 fought, 2 fought with indirect fire.
int ExecuteAttack(unsigned attacker, unsigned defender, uint8_t offerPrediction);
void ExecuteDirectBattle(unsigned first, unsigned second, uint8_t offerPrediction);
void ApplyBattleOutcome(unsigned party, unsigned rankSelf, unsigned rankOther,
                        const BattleResult* own, const BattleResult* other, int otherKeeps,
                        uint8_t kind, uint8_t fired, unsigned otherId);
// Seeds the network generator for a battle with GetNetBattleSeed (nothing in
// a local game) and keeps the seed in the selection.
void SeedBattleRandom();

// The network battle seed. No machine chooses it: every machine derives it
// from what all of them share, the host's random word of the current action
// phase (message 35) and the number of actions carried out in that phase
// before this one. An action's record carries it, and a record whose seed is
// not the one derived where it arrives is refused.
// A new action phase: its word kept, no action counted yet.
void StartNetBattleSeeds(uint32_t phaseWord);
// One action of the phase carried out (sent from here, or received and run).
void CountNetAction();
// The seed of the action now being carried out.
uint32_t GetNetBattleSeed();
uint32_t GetNetActionCount();

// Shot deviation and its fixed sequence.
enum : int { kPercentileSequenceLength = 30 };
extern const int16_t kPercentileSequence[kPercentileSequenceLength];
int16_t NextPercentile();
// Index 0; also the network battle seeds start afresh (word 0, no action):
// both are shared by all machines from the network start on.
void ResetPercentileSequence();
int GetPercentileIndex();
int IsShotDeviated();
// Moves the hex to the neighbour the next value names (order 1; off the map,
// the first neighbour on the map from direction 0). Returns the party on the
// new hex or 255.
unsigned PickDeviationHex(int* x, int* y);

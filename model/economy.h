// Economy, upkeep and war statistics: the market rate and income at the start
// of a nation's turn, morale recovery and resupply (phase 1), replenishing in
// bases (phase 2), and the war records, one per nation and turn.
#pragma once

#include <cstdint>

#include "model/records.h"

enum : uint32_t { kFundsLimit = 9999999 };
enum : uint8_t { kMarketRateMin = 70, kMarketRateMax = 200 };

#pragma pack(push, 1)
// The replenish question of one party (the dialog shows it).
struct ReplenishRequest {
    uint8_t party;
    uint32_t fundsAfter; // the nation's funds after the purchase
    uint16_t machines;   // the party's machines now
    uint16_t added;      // machines to add
    uint32_t cost;       // price x added (no market rate)
};
#pragma pack(pop)

// Income of a nation 1..4: capitals x 500 + cities x 300 (the building-kind
// defaults; a building's own income field is not used). 0 for other values.
uint32_t GetNationIncome(unsigned nation);

// Start of the acting nation's turn (in this order): market rate from turn 4
// on, then income (phase 0 only; funds from turn 2 on) and the turn's record.
void UpdateNationRating();
void ApplyTurnIncome();
// The rate that follows from spending s in the previous turn at income i and
// the current rate: (100 x (17 s / 10 / i) + 3 x rate) / 4 within 70..200,
// without the division when i is 0. Computed in 64 bits: with no income the
// product outgrows 32 bits once spending passes about 12.6 million.
uint8_t CalcMarketRate(uint32_t spending, uint32_t income, unsigned rate);

// Phase 1 and phase 2 for the acting nation.
void StartTurnPartyUpkeep();
void AutoReplenishInSites();
// 1 when fuel or ammunition rose: both raised to the weapon's maximum.
int RefillFuelAndAmmo(unsigned party);
// The replenish rule: 10 - machines, at most the weapon's replenish count,
// fewer while price x added exceeds the funds; asks a person playing here
// (GameNoticesPort::ShowReplenish), a computer's party is replenished at once.
// 1 when machines were added.
int ReplenishParty(int owner, unsigned party);

// War records of the current turn. Nations outside 1..4 are ignored, as is a
// turn past the table's 101 records.
WarRecord* GetNationWarRecord(unsigned nation, unsigned turn);
void RecordNationTurnStats(unsigned nation);
void RecordNationStats(unsigned nation);
void AddWarRecordKills(unsigned nation, unsigned machines);
void AddWarRecordLosses(unsigned nation, unsigned machines, unsigned weapon);
void AddWarRecordDestroyed(unsigned nation, unsigned parties);
void AddWarRecordSpending(unsigned nation, uint32_t amount);
void SetWarRecordIncome(unsigned nation, uint32_t income);
void RecordSiteCount(unsigned nation);
void RecordPartyTotals(unsigned nation);
uint32_t SumProductionSpending(unsigned nation);
uint16_t SumWarRecordDestroyed(unsigned nation);
void ClearWarRecords();
// Does nothing and returns 1; nothing calls it.
int EconomyReturnOne();

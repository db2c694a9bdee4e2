// Economy, upkeep and war statistics.
#include "model/economy.h"

#include <cstring>

#include "model/builtin_tables.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/ui_notices.h"

namespace {

// Keeps each nation's income, supplies and statistics in the shared game tables. Nations are
// numbered from 1 and own consecutive slices of the party and war record tables, so the number is
// checked before it becomes an index. The turn steps take the acting nation from the game header,
// change its funds and parties, and write totals into the war record of the header's current turn.
// Spending gathered there sets the nation's market rate one turn later. The Add functions
// accumulate, while the Set and Record functions overwrite and can be repeated.
constexpr uint8_t kMoraleMax = 30;
constexpr uint8_t kFullMachines = 10;
constexpr uint8_t kWeaponTypeCarrier = 13;       // "空母"
constexpr uint8_t kWeaponTypeHeliCarrier = 14;   // "ヘリ空母"
constexpr uint8_t kWeaponTypeSupplyVehicle = 11; // "補給車"
// Tested against the supplyFlags of the weapon being supplied, not those of the supply vehicle.
constexpr uint8_t kSupplyNextToVehicle = 0x08;
// Either bit is enough, because the mask is tested for any overlap.
constexpr uint8_t kSupplyReplenishInBase = 0x02 | 0x04;

unsigned ActingNation()
{
    return GetGameHeader()->currentNation;
}

// The turn's record of a nation, or null when the nation or turn is outside
// the table.
WarRecord* CurrentRecord(unsigned nation)
{
    return GetNationWarRecord(nation, GetGameHeader()->turn);
}

bool IsAboardSupplyCarrier(const Party& party)
{
    // The carrier id is checked before it indexes the party table, and it counts only while the
    // aboard flag is set.
    if (!(party.flags & kPartyAboard) || !IsPartyId(party.carrier))
        return false;
    const Weapon* carrier = WeaponOfParty(GetPartyTable()[party.carrier]);
    return carrier && (carrier->weaponType == kWeaponTypeCarrier ||
                       carrier->weaponType == kWeaponTypeHeliCarrier);
}

// A resupply costs the vehicle one ammunition however much was missing, and nothing when the party
// was already full, because RefillFuelAndAmmo then returns 0. The caller makes sure the party's
// coordinates are on the map.
void ResupplyFromVehicle(unsigned id, const Party& party, unsigned nation)
{
    HexInfo around[kDirectionCount];
    GetNeighbourHexes(party.x, party.y, around);
    for (const HexInfo& hex : around) {
        if (!hex.partyRecord || !hex.weapon || GetPartyNation(hex.party) != nation ||
            hex.weapon->weaponType != kWeaponTypeSupplyVehicle)
            continue;
        // Only the first supply vehicle around counts; one without ammunition
        // resupplies nothing.
        if (hex.partyRecord->ammunition != 0 && RefillFuelAndAmmo(id))
            --hex.partyRecord->ammunition;
        return;
    }
}

} // namespace

WarRecord* GetNationWarRecord(unsigned nation, unsigned turn)
{
    if (!IsNationNumber(nation) || turn >= static_cast<unsigned>(kWarRecordTurns))
        return nullptr;
    // Records lie nation by nation, then turn by turn: nation 2 in turn 5 is entry kWarRecordTurns
    // + 5.
    return GetWarRecordTable() + (nation - 1) * kWarRecordTurns + turn;
}

// Counts only capitals and cities; other building kinds earn nothing. With 1 capital at 500 and 3
// cities at 100 the result is 800.
uint32_t GetNationIncome(unsigned nation)
{
    if (!IsNationNumber(nation))
        return 0;
    const Nation& n = GetNationTable()[nation - 1];
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    // The defaults table starts at the capital's kind, hence the subtraction. Both values are
    // copied out before the table is released.
    const uint32_t capitalIncome = defaults[kBuildingCapital - kBuildingCapital].income;
    const uint32_t cityIncome = defaults[kBuildingCity - kBuildingCapital].income;
    ReleaseBuildingKindDefaults();
    return n.buildingCounts[0] * capitalIncome + n.buildingCounts[1] * cityIncome;
}

// Blends the old rate (three quarters) with 1.7 times spending over income as a percentage (one
// quarter). The ratio is cut to a whole number before scaling: spending 1000, income 500 and rate
// 100 give 1700 / 500 = 3, then (300 + 300) / 4 = 150, before the limits apply.
uint8_t CalcMarketRate(uint32_t spending, uint32_t income, unsigned rate)
{
    int64_t e = static_cast<int64_t>(spending) * 17 / 10;
    // With no income the division is skipped, so the scaled spending itself drives the rate
    // towards the upper limit.
    if (income != 0)
        e /= income;
    int64_t r = (e * 100 + 3 * static_cast<int64_t>(rate)) / 4;
    if (r < kMarketRateMin)
        r = kMarketRateMin;
    if (r > kMarketRateMax)
        r = kMarketRateMax;
    return static_cast<uint8_t>(r);
}

void UpdateNationRating()
{
    const GameHeader* header = GetGameHeader();
    const unsigned nation = header->currentNation;
    if (header->turn < 4 || !IsNationNumber(nation))
        return;
    // Uses the finished previous turn's spending but the income from the buildings held now.
    const WarRecord* previous = GetNationWarRecord(nation, header->turn - 1u);
    if (!previous)
        return;
    Nation& n = GetNationTable()[nation - 1];
    n.marketRate = CalcMarketRate(previous->spending, GetNationIncome(nation), n.marketRate);
}

// Turn 1 records the income without paying it; payment starts in turn 2. Nothing marks the income
// as paid, so a second call in the same phase 0 would pay again.
void ApplyTurnIncome()
{
    const GameHeader* header = GetGameHeader();
    const unsigned nation = header->currentNation;
    if (header->phase != 0 || !IsNationNumber(nation))
        return;
    const uint32_t income = GetNationIncome(nation);
    if (header->turn >= 2) {
        Nation& n = GetNationTable()[nation - 1];
        // The sum is made in 64 bits so that it cannot wrap before it is compared with the limit.
        uint64_t funds = static_cast<uint64_t>(n.funds) + income;
        n.funds = static_cast<uint32_t>(funds > kFundsLimit ? uint64_t{kFundsLimit} : funds);
    }
    if (header->turn >= 1)
        SetWarRecordIncome(nation, income);
    RecordSiteCount(nation);
    RecordPartyTotals(nation);
}

// Values are only raised, never lowered. The result tells ResupplyFromVehicle whether to charge
// the vehicle.
int RefillFuelAndAmmo(unsigned id)
{
    if (!IsPartyId(id))
        return 0;
    Party& party = GetPartyTable()[id];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon)
        return 0;
    int raised = 0;
    const uint16_t maxFuel = weapon->fuel;
    if (party.fuel < maxFuel) {
        party.fuel = maxFuel;
        raised = 1;
    }
    if (party.ammunition < weapon->ammunition) {
        party.ammunition = weapon->ammunition;
        raised = 1;
    }
    return raised;
}

// Parties are handled in slot order, so lower slots draw first on a shared supply vehicle's
// ammunition.
void StartTurnPartyUpkeep()
{
    const unsigned nation = ActingNation();
    if (!IsNationNumber(nation))
        return;
    Party* parties = GetPartyTable();
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        const unsigned id = (nation - 1) * kPartiesPerNation + slot;
        Party& party = parties[id];
        const Weapon* weapon = WeaponOfParty(party);
        if (!weapon)
            continue;
        // This copy keeps the fought flag readable for the morale step. The flag is cleared below,
        // so code that needs it must run before this function.
        uint16_t flags = party.flags;
        if (!(flags & kPartyFought)) {
            // A party that did not fight recovers 8 plus a tenth of its rank bonus: morale 15 with
            // bonus 25 becomes 25, while morale 25 would reach 35 and stops at 30.
            unsigned morale = party.morale + GetPartyRankBonus(id) / 10 + 8;
            party.morale = static_cast<uint8_t>(morale > kMoraleMax ? kMoraleMax : morale);
        }
        party.flags = static_cast<uint16_t>(flags & ~kPartyFought);

        if (IsAboardSupplyCarrier(party) || (flags & (kPartyStowed | kPartyStowedHousing2))) {
            // A party aboard any other kind of carrier matches neither branch and gets no
            // supplies.
            RefillFuelAndAmmo(id);
        } else if (!(flags & (kPartyAboard | kPartyStowed | kPartyStowedHousing2)) &&
                   (weapon->supplyFlags & kSupplyNextToVehicle) && IsHexOnMap(party.x, party.y)) {
            ResupplyFromVehicle(id, party, nation);
        }
    }
}

// Adds as many machines as are missing, allowed per call and affordable. With 4 machines,
// replenishCount 3, price 100 and funds 250, the 6 missing become 3, then 2; the party ends with 6
// machines and the nation with 50.
int ReplenishParty(int owner, unsigned id)
{
    if (!IsPartyId(id))
        return 0;
    Party& party = GetPartyTable()[id];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon || party.machines >= kFullMachines)
        return 0;
    unsigned added = kFullMachines - party.machines;
    if (added > weapon->replenishCount)
        added = weapon->replenishCount;
    const uint32_t price = weapon->price;
    const unsigned nation = GetPartyNation(id);
    Nation& n = GetNationTable()[nation - 1];
    const uint32_t funds = n.funds;
    while (added > 0 && price * added > funds)
        --added;
    if (added == 0)
        return 0;
    const uint32_t cost = price * added;
    // Every machine of a network game replenishes the acting nation's parties
    // in its own phase 2, and no message carries an answer: a refusal at the
    // nation's own machine would leave it alone with other funds and
    // machines. The question is asked only in a local game.
    if (IsLocalGameMode() && IsNationPlayedHere(nation)) {
        // The request shows the outcome in advance; the tables are written only after consent, so
        // a refusal changes nothing.
        ReplenishRequest request;
        request.party = static_cast<uint8_t>(id);
        request.fundsAfter = funds - cost;
        request.machines = party.machines;
        request.added = static_cast<uint16_t>(added);
        request.cost = cost;
        if (!GameNotices()->ShowReplenish(owner, &request))
            return 0;
    }
    n.funds = funds - cost;
    party.machines = static_cast<uint8_t>(party.machines + added);
    return 1;
}

void AutoReplenishInSites()
{
    const unsigned nation = ActingNation();
    if (!IsNationNumber(nation))
        return;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        const unsigned id = (nation - 1) * kPartiesPerNation + slot;
        const Party& party = GetPartyTable()[id];
        const Weapon* weapon = WeaponOfParty(party);
        uint16_t flags = party.flags;
        // The on-map test must come before GetMapHex is dereferenced. The hex must still belong to
        // the nation, so a party in a site held by another owner gets nothing.
        if (!weapon || !(flags & kPartyStowedHousing2) ||
            !(weapon->supplyFlags & kSupplyReplenishInBase) || party.machines >= kFullMachines ||
            !IsHexOnMap(party.x, party.y) || GetMapHex(party.x, party.y)->owner != nation)
            continue;
        // Funds are spent in slot order, so later parties may find too little left.
        ReplenishParty(kOwnerMainWindow, id);
    }
}

void AddWarRecordKills(unsigned nation, unsigned machines)
{
    if (WarRecord* record = CurrentRecord(nation))
        record->kills = static_cast<uint16_t>(record->kills + machines);
}

void AddWarRecordLosses(unsigned nation, unsigned machines, unsigned weapon)
{
    WarRecord* record = CurrentRecord(nation);
    if (!record)
        return;
    // Losses count even when the weapon number is outside the table; only the value is then left
    // out. Three machines at price 200 add 3 losses and 600 in value.
    record->losses = static_cast<uint16_t>(record->losses + machines);
    if (weapon < static_cast<unsigned>(kWeaponSlots))
        record->lossValue += static_cast<uint32_t>(GetWeaponTable()[weapon].price) * machines;
}

void AddWarRecordDestroyed(unsigned nation, unsigned parties)
{
    if (WarRecord* record = CurrentRecord(nation))
        record->partiesLost = static_cast<uint16_t>(record->partiesLost + parties);
}

void AddWarRecordSpending(unsigned nation, uint32_t amount)
{
    // UpdateNationRating reads this sum in the following turn.
    if (WarRecord* record = CurrentRecord(nation))
        record->spending += amount;
}

void SetWarRecordIncome(unsigned nation, uint32_t income)
{
    if (WarRecord* record = CurrentRecord(nation))
        record->income = income;
}

void RecordSiteCount(unsigned nation)
{
    // A null record also covers a bad nation number, so this check protects the table index below.
    WarRecord* record = CurrentRecord(nation);
    if (!record)
        return;
    const Nation& n = GetNationTable()[nation - 1];
    unsigned sum = 0;
    for (int kind = 0; kind < kBuildingKindCount; ++kind)
        sum += n.buildingCounts[kind];
    record->buildings = static_cast<uint16_t>(sum);
}

void RecordPartyTotals(unsigned nation)
{
    WarRecord* record = CurrentRecord(nation);
    if (!record)
        return;
    unsigned count = 0;
    uint32_t value = 0;
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        const Weapon* weapon = WeaponOfParty(parties[slot]);
        // Parties without machines count neither as parties nor towards the value, which follows
        // present strength: 4 machines at price 100 add 400.
        if (!weapon || parties[slot].machines == 0)
            continue;
        ++count;
        value += static_cast<uint32_t>(weapon->price) * parties[slot].machines;
    }
    record->parties = static_cast<uint16_t>(count);
    record->forceValue = value;
}

void RecordNationTurnStats(unsigned nation)
{
    SetWarRecordIncome(nation, GetNationIncome(nation));
    RecordSiteCount(nation);
    RecordPartyTotals(nation);
}

// Differs from RecordNationTurnStats only in storing zero income, replacing any income already
// recorded for the turn.
void RecordNationStats(unsigned nation)
{
    SetWarRecordIncome(nation, 0);
    RecordSiteCount(nation);
    RecordPartyTotals(nation);
}

// Includes the current turn. An invalid nation gives 0, and a turn beyond the table ends the sum
// with what was gathered.
uint32_t SumProductionSpending(unsigned nation)
{
    uint32_t sum = 0;
    for (unsigned turn = 0; turn <= GetGameHeader()->turn; ++turn) {
        const WarRecord* record = GetNationWarRecord(nation, turn);
        if (!record)
            break;
        sum += record->spending;
    }
    return sum;
}

uint16_t SumWarRecordDestroyed(unsigned nation)
{
    unsigned sum = 0;
    for (unsigned turn = 0; turn <= GetGameHeader()->turn; ++turn) {
        const WarRecord* record = GetNationWarRecord(nation, turn);
        if (!record)
            break;
        sum += record->partiesLost;
    }
    return static_cast<uint16_t>(sum);
}

// Clears all nations and turns at once. The Add functions build on existing values, so old records
// would otherwise leak into new totals.
void ClearWarRecords()
{
    std::memset(GetWarRecordTable(), 0, sizeof(WarRecord) * kNationCount * kWarRecordTurns);
}

int EconomyReturnOne()
{
    return 1;
}

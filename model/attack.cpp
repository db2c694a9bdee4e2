// Attack execution, shot deviation, splash fire and the battle record.
#include "model/attack.h"

#include <cstring>
#include <ctime>

#include "common/lib_random.h"
#include "model/capture.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/settings.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"

// Works out a battle between two parties and applies its results. ExecuteAttack seeds the random
// numbers, calculates, lets a long shot go astray, fills and shows this record, then handles
// splash and finally the losses of both sides; ExecuteDirectBattle is the shorter path without
// deviation or splash. Both hand each side to ApplyBattleOutcome, which leaves a beaten party at 0
// machines for DestroyBeatenParty to remove. The percentile index and the network seed words
// persist between battles, so the order of draws and counts matters.
BattleRecord gBattleRecord;

// Both users take these values modulo 6. A shot strays on a multiple of 6, which six of the listed
// values are: 12, 0, 48, 66, 54 and 72.
const int16_t kPercentileSequence[kPercentileSequenceLength] = {
    86, 40, 26, 12, 16, 98, 0,  11, 45, 39, 58, 11, 50, 28, 48,
    3,  8,  9,  50, 89, 66, 54, 20, 11, 16, 64, 81, 13, 72, 65,
};

namespace {

// The place in the sequence is shared by the deviation test and the choice of direction, so an
// extra draw anywhere shifts all later results.
int gPercentileIndex = 0;
uint32_t gNetPhaseWord = 0;
uint32_t gNetActionCount = 0;

uint32_t ReadSystemClockSeconds()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// Indexes the table without a check, so callers must have established that the id is valid.
Party& PartyOf(unsigned id)
{
    return GetPartyTable()[id];
}

// A party that is no longer live has rank 0, so the table is not consulted for it.
unsigned RankOf(unsigned id)
{
    return IsLivePartyId(id) ? static_cast<unsigned>(GetPartyRank(id, nullptr)) : 0u;
}

uint8_t TerrainAt(int x, int y)
{
    if (!IsHexOnMap(x, y))
        return kNone8;
    HexInfo info = {};
    GetHexInfo(x, y, &info);
    return info.terrain;
}

// Takes a party that has no machines left off its hex or out of its building,
// destroys it with its cargo and counts it against its nation.
void DestroyBeatenParty(unsigned id)
{
    if (!IsLivePartyId(id))
        return;
    const Party& p = PartyOf(id);
    // The nation is read while the party is still live, because the war record is updated only
    // after the party has been destroyed.
    const unsigned nation = GetPartyNation(id);
    // A party destroyed on board leaves its carrier's cargo list too.
    ReleaseFromCarrier(id);
    RemovePartyFromSite(p.x, p.y, id);
    DestroyPartyWithCargo(id, 0);
    AddWarRecordDestroyed(nation, 1);
}

void FillRecordSides(unsigned attacker, unsigned defender, const BattleResult& ra,
                     const BattleResult& rd, uint8_t offerPrediction, int tx, int ty)
{
    const Party& a = PartyOf(attacker);
    gBattleRecord.attacker = static_cast<uint8_t>(attacker);
    gBattleRecord.defender = static_cast<uint8_t>(defender);
    gBattleRecord.attackerResult = ra;
    gBattleRecord.defenderResult = rd;
    gBattleRecord.offerPrediction = offerPrediction;
    gBattleRecord.attackerTerrain = TerrainAt(a.x, a.y);
    gBattleRecord.targetTerrain = TerrainAt(tx, ty);
    // Distance 0 stands for a pair of hexes of which at least one is off the map.
    gBattleRecord.distance = IsHexOnMap(a.x, a.y) && IsHexOnMap(tx, ty)
                                 ? static_cast<uint8_t>(GetHexDistance(a.x, a.y, tx, ty))
                                 : 0;
    SetBattleRecordByte(kBattleRecordAttackerX, a.x);
    SetBattleRecordByte(kBattleRecordAttackerY, a.y);
    SetBattleRecordByte(kBattleRecordTargetX, static_cast<uint8_t>(tx));
    SetBattleRecordByte(kBattleRecordTargetY, static_cast<uint8_t>(ty));
}

bool IsPlayedHere(unsigned party)
{
    return IsLivePartyId(party) && IsNationPlayedHere(GetPartyNation(party));
}

// The battle shown by the switches of the settings: blinking hexes, then the
// scene or the result dialog.
void ShowBattle(unsigned attacker, unsigned defender, int ax, int ay, int tx, int ty)
{
    // With realFightSw off the two hexes only blink. With it on, a battle between parties not
    // played here is passed over unless otherCountriesRealFightSw is set. The map is redrawn in
    // every case.
    const EnvSettings& env = gEnvSettings;
    if (!env.realFightSw) {
        GameMapView()->ShowAndBlinkHex(ax, ay, 0);
        GameMapView()->ShowAndBlinkHex(tx, ty, 0);
    } else if (env.otherCountriesRealFightSw || IsPlayedHere(attacker) || IsPlayedHere(defender)) {
        GameMapView()->ShowAndBlinkHex(ax, ay, 0);
        GameMapView()->ShowAndBlinkHex(tx, ty, 0);
        if (env.realFightStatus == 0)
            GameNotices()->ShowBattleScene(&gBattleRecord);
        else
            GameNotices()->ShowBattleResult(&gBattleRecord);
    }
    GameMapView()->RedrawMapView();
}

} // namespace

uint32_t (*gGetBattleClockSeconds)() = ReadSystemClockSeconds;

uint8_t GetBattleRecordByte(int offset)
{
    // Offsets outside the record read as 0 here, and SetBattleRecordByte drops writes to them.
    if (offset < 0 || offset >= static_cast<int>(sizeof gBattleRecord))
        return 0;
    uint8_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&gBattleRecord) + offset, 1);
    return value;
}

void SetBattleRecordByte(int offset, uint8_t value)
{
    if (offset < 0 || offset >= static_cast<int>(sizeof gBattleRecord))
        return;
    std::memcpy(reinterpret_cast<uint8_t*>(&gBattleRecord) + offset, &value, 1);
}

int16_t NextPercentile()
{
    if (gPercentileIndex < 0 || gPercentileIndex >= kPercentileSequenceLength)
        gPercentileIndex = 0;
    const int16_t value = kPercentileSequence[gPercentileIndex];
    // The index moves on after the value is taken and returns to 0 past the last entry, so the
    // sequence repeats without end.
    gPercentileIndex = (gPercentileIndex + 1) % kPercentileSequenceLength;
    return value;
}

// Restarts both sources of chance kept here: the percentile sequence, and the network seed with
// phase word 0 and count 0.
void ResetPercentileSequence()
{
    gPercentileIndex = 0;
    StartNetBattleSeeds(0);
}

int GetPercentileIndex()
{
    return gPercentileIndex;
}

int IsShotDeviated()
{
    // If the value drawn is 12 the shot strays, and the following value, 16, gives
    // PickDeviationHex direction 16 % 6 = 4.
    return NextPercentile() % 6 == 0 ? 1 : 0;
}

// Moves *x and *y in place to the hex struck and returns the live party there, or kNoParty. If the
// drawn direction cannot be stepped, the first direction from 0 upwards that can be is used
// instead.
unsigned PickDeviationHex(int* x, int* y)
{
    const int direction = NextPercentile() % 6;
    if (!StepToNeighbour(x, y, direction, kNeighbourOrderRoute)) {
        for (int d = 0; d < kDirectionCount; ++d) {
            if (StepToNeighbour(x, y, d, kNeighbourOrderRoute))
                break;
        }
    }
    if (!IsHexOnMap(*x, *y))
        return kNoParty;
    const unsigned party = GetMapHex(*x, *y)->party;
    return IsLivePartyId(party) ? party : kNoParty;
}

void SeedBattleRandom()
{
    if (IsLocalGameMode())
        return;
    // The seed depends only on the phase word and the action count, so machines that agree on both
    // start from the same seed. CountNetAction has to run between two battles for their seeds to
    // differ. Local games leave the generator running on.
    gSelection.gBattleSeed = GetNetBattleSeed();
    SeedRandom(gSelection.gBattleSeed);
}

void StartNetBattleSeeds(uint32_t phaseWord)
{
    gNetPhaseWord = phaseWord;
    gNetActionCount = 0;
}

void CountNetAction()
{
    ++gNetActionCount;
}

uint32_t GetNetActionCount()
{
    return gNetActionCount;
}

// The word and the count stirred together, so that neighbouring counts give
// unrelated seeds.
uint32_t GetNetBattleSeed()
{
    // Unsigned arithmetic wraps at 32 bits by design. The count is taken plus 1 so that phase word
    // 0 with count 0 does not feed a plain zero into the mixing, which would stay zero to the end.
    uint32_t x = gNetPhaseWord * 0x9E3779B1u ^ (gNetActionCount + 1u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// Applies one side of a battle: other->actualKills are this party's losses, own->actualKills what
// it destroyed. The caller runs it once per side with the two results swapped, and must read ranks
// and survival beforehand because machines and experience change here.
void ApplyBattleOutcome(unsigned party, unsigned rankSelf, unsigned rankOther,
                        const BattleResult* own, const BattleResult* other, int otherKeeps,
                        uint8_t kind, uint8_t fired, unsigned otherId)
{
    if (!IsLivePartyId(party))
        return;
    Party& p = PartyOf(party);
    // Clamped at 0, as subtracting a higher own rank would wrap round to a huge unsigned number.
    const unsigned gap = rankOther > rankSelf ? rankOther - rankSelf : 0;
    const unsigned before = p.machines;
    const unsigned kills = other->actualKills;
    p.machines = static_cast<uint8_t>(kills < before ? before - kills : 0);
    // A wiped-out party gets no further changes; its cargo is left for DestroyBeatenParty, which
    // the caller runs on seeing 0 machines.
    if (p.machines == 0)
        return;

    unsigned gain = 0;
    // With 3 kills and a gap of 2, the main outcome gives 3 * 3 + 10 = 19, or 14 if the other side
    // survives. The splash firer gets 14 or 9, and a splash victim a flat 1.
    if (otherId != kNoParty) {
        const unsigned ownKills = own->actualKills;
        if (kind == kOutcomeMain) {
            gain = ownKills * (gap + 1) + 10;
            if (otherKeeps)
                gain -= 5;
        } else if (kind == kOutcomeSplashFirer) {
            gain = ownKills * (gap + 1) + 5;
            if (otherKeeps)
                gain -= 5;
        } else {
            gain = 1;
        }
    }
    // Summed in a wide type before the cap: 245 + 19 = 264 becomes 250, where a byte would have
    // wrapped to 8.
    const unsigned experience = p.experience + gain;
    p.experience = static_cast<uint8_t>(experience > 250 ? 250 : experience);

    // Losing 4 machines costs 10 morale, and a party with less than that drops to 0. The splash
    // firer is left out, so its morale is not charged again for each neighbour hit.
    if (kind == kOutcomeMain || kind == kOutcomeSplashVictim) {
        const uint8_t loss = static_cast<uint8_t>(kills + 6);
        p.morale = static_cast<uint8_t>(p.morale < loss ? 0 : p.morale - loss);
    }
    if (fired && p.ammunition > 0)
        --p.ammunition;

    if (p.flags & kPartyCarriesCargo) {
        unsigned capacity = PartyWeapon(party).cargoCapacity;
        if (capacity > kCargoSlots)
            capacity = kCargoSlots;
        for (unsigned slot = 0; slot < capacity; ++slot) {
            const unsigned c = p.cargo[slot];
            if (!IsLivePartyId(c))
                continue;
            Party& cargo = PartyOf(c);
            // Cargo shares the carrier's losses in proportion, rounded down: a carrier that loses
            // 4 of 10 machines costs a cargo of 5 exactly 5 * 4 / 10 = 2. The count from before
            // the losses is the divisor; it cannot be 0 here, since such a party has already
            // returned.
            const unsigned lost = cargo.machines * kills / before;
            if (lost >= cargo.machines) {
                DestroyPartyWithCargo(c, 0);
                p.cargo[slot] = kNoParty;
                if (p.cargoCount > 0)
                    --p.cargoCount;
                // The flag is cleared with the last cargo so that it agrees with cargoCount.
                if (p.cargoCount == 0) {
                    p.flags = static_cast<uint16_t>(p.flags & ~kPartyCarriesCargo);
                    break;
                }
            } else {
                cargo.machines = static_cast<uint8_t>(cargo.machines - lost);
            }
        }
    }
}

// Returns 0 when nothing was carried out, 1 for a plain attack and 2 for indirect fire, even if no
// neighbour was hit.
int ExecuteAttack(unsigned attacker, unsigned defender, uint8_t offerPrediction)
{
    if (!IsLivePartyId(attacker) || !IsLivePartyId(defender))
        return 0;
    BattleResult ra = {};
    BattleResult rd = {};
    SeedBattleRandom();
    CalcBattle(0, attacker, defender, &ra, &rd, 0);
    // The question is put only when the attacker is played here. A refusal returns before any
    // party has been changed.
    if (offerPrediction) {
        if (IsPlayedHere(attacker) &&
            !GameNotices()->ShowBattlePrediction(attacker, defender, &ra, &rd))
            return 0;
    } else {
        ra.expectedAttack = 0;
        ra.actualKills = 0;
    }

    GameSound()->SetMoveSound(gSelection.party, 0);
    const unsigned aimedDomain = PartyWeapon(defender).domain;
    int tx = PartyOf(defender).x;
    int ty = PartyOf(defender).y;
    LeaveContainer();

    // The attacker's hex is read after LeaveContainer, so a change of place made there is included
    // in the distance and the display.
    const Party& a = PartyOf(attacker);
    const int ax = a.x;
    const int ay = a.y;
    uint8_t deviated = 0;
    // IsShotDeviated stands last because it uses up a percentile: shots at distance 1 or less
    // never stray and must not advance the sequence.
    if (IsHexOnMap(ax, ay) && IsHexOnMap(tx, ty) && GetHexDistance(ax, ay, tx, ty) > 1 &&
        IsShotDeviated()) {
        GameMapView()->SetMapMessage(
            "\x92\x65\x93\xb9\x82\xaa\x82\xb8\x82\xea\x82\xdc\x82\xb5\x82\xbd"
            "\x81\x49" /* 弾道がずれました！ */,
            255);
        // tx and ty now name the hex really struck, and the record, the display and the splash
        // below all use them.
        defender = PickDeviationHex(&tx, &ty);
        // A shot gone astray never strikes its own firer.
        if (defender == attacker)
            defender = kNoParty;
        CalcBattle(0, attacker, defender, &ra, &rd, 1);
        GameMapView()->ShowDeviatedShot(tx, ty);
        deviated = 1;
        if (defender != kNoParty) {
            // A stray shot hurts only a party of the domain aimed at. Aimed at air, it leaves any
            // other party unharmed; aimed elsewhere, it passes an air party as if the hex were
            // empty, and a party of another domain takes no losses.
            const unsigned struck = PartyWeapon(defender).domain;
            if (aimedDomain == kDomainAir) {
                if (struck != kDomainAir)
                    ra.actualKills = 0;
            } else if (struck == kDomainAir) {
                defender = kNoParty;
            } else if (struck != aimedDomain) {
                ra.actualKills = 0;
            }
        }
        // Clearing both results also clears ra.indirect, so a shot that strikes nobody causes no
        // splash either.
        if (defender == kNoParty) {
            ra = BattleResult{};
            rd = BattleResult{};
        }
    }

    // The record is filled and shown before any losses are applied, so the display runs while both
    // parties still have their old machine counts.
    FillRecordSides(attacker, defender, ra, rd, offerPrediction, tx, ty);
    gBattleRecord.deviated = deviated;
    ShowBattle(attacker, defender, ax, ay, tx, ty);

    // Survival is judged now, while machines still holds the old count: kills equal to it mean the
    // party is wiped out.
    const bool attackerKeeps = PartyOf(attacker).machines != rd.actualKills;
    const bool defenderKeeps = defender != kNoParty && PartyOf(defender).machines != ra.actualKills;
    SetBattleRecordByte(kBattleRecordAttackerKeeps, attackerKeeps ? 1 : 0);
    SetBattleRecordByte(kBattleRecordDefenderKeeps, defenderKeeps ? 1 : 0);

    const unsigned attackerNation = GetPartyNation(attacker);
    int result = 1;
    unsigned splashKills = 0;
    // Splash covers the neighbours of the struck hex, not the hex itself, which the main outcome
    // handles. Victims must share the domain of the attacker's weapon; their nation is not tested,
    // so the firer's own side can be hit.
    if (ra.indirect) {
        HexInfo around[kDirectionCount];
        GetNeighbourHexes(tx, ty, around);
        const unsigned domain = PartyWeapon(attacker).domain;
        for (int d = 0; d < kDirectionCount; ++d) {
            const unsigned victim = around[d].party;
            // The firer is never its own splash victim.
            if (!IsLivePartyId(victim) || victim == attacker || !IsLivePartyId(attacker))
                continue;
            if (PartyWeapon(victim).domain != domain)
                continue;
            BattleResult sa = {};
            BattleResult sp = {};
            CalcBattle(1, attacker, victim, &sa, &sp, 0);
            splashKills += sa.actualKills;
            // Ranks, nation and weapon are taken before either outcome is applied, so both calls
            // see the same ranks and the war record can still name the victim's side after its
            // losses.
            const unsigned rankA = RankOf(attacker);
            const unsigned rankP = RankOf(victim);
            const unsigned victimNation = GetPartyNation(victim);
            const unsigned victimWeapon = PartyOf(victim).weapon;
            // The firer goes first because its survival argument compares the victim's machines
            // before they are reduced. Passing 0 for fired means splash uses no ammunition of its
            // own.
            ApplyBattleOutcome(attacker, rankA, rankP, &sa, &sp,
                               PartyOf(victim).machines != sa.actualKills, kOutcomeSplashFirer, 0,
                               victim);
            ApplyBattleOutcome(victim, rankP, rankA, &sp, &sa, 0, kOutcomeSplashVictim, 0,
                               attacker);
            // Each victim's losses go to its own nation and weapon.
            AddWarRecordLosses(victimNation, sa.actualKills, victimWeapon);
            if (PartyOf(victim).machines == 0)
                DestroyBeatenParty(victim);
        }
        result = 2;
    }

    // Splash kills are added to the main kills in one entry. The losses are booked before the
    // outcomes below, while the weapon of a party about to be destroyed can still be read.
    AddWarRecordKills(attackerNation, ra.actualKills + splashKills);
    AddWarRecordLosses(attackerNation, rd.actualKills, PartyOf(attacker).weapon);
    if (defender != kNoParty) {
        AddWarRecordKills(GetPartyNation(defender), rd.actualKills);
        AddWarRecordLosses(GetPartyNation(defender), ra.actualKills, PartyOf(defender).weapon);
    }

    // Both ranks are fixed here, after the splash and before the main outcomes, so destroying the
    // attacker does not alter what the defender gains.
    const unsigned rankA = RankOf(attacker);
    const unsigned rankD = defender != kNoParty ? RankOf(defender) : 0;
    if (IsLivePartyId(attacker)) {
        ApplyBattleOutcome(attacker, rankA, rankD, &ra, &rd, defenderKeeps, kOutcomeMain, ra.fired,
                           defender);
        // Only a surviving attacker is marked as having fought.
        Party& ap = PartyOf(attacker);
        if (ap.machines == 0)
            DestroyBeatenParty(attacker);
        else
            ap.flags = static_cast<uint16_t>(ap.flags | kPartyFought);
    }
    if (defender != kNoParty && IsLivePartyId(defender)) {
        ApplyBattleOutcome(defender, rankD, rankA, &rd, &ra, attackerKeeps, kOutcomeMain, rd.fired,
                           attacker);
        const Party& dp = PartyOf(defender);
        if (dp.machines == 0) {
            // The cursor is placed first, as the defender's position is needed and the party is
            // about to be destroyed.
            if (IsHexOnMap(dp.x, dp.y))
                GameMapView()->SetCursorHex(dp.x, dp.y, 0);
            DestroyBeatenParty(defender);
        }
    }
    GameMapView()->SetMapMessage(" ", 0);
    return result;
}

// Fights at the parties' places with no deviation or splash. Unlike ExecuteAttack it books no
// kills or losses in the war record; only a destroyed party is counted, through
// DestroyBeatenParty.
void ExecuteDirectBattle(unsigned first, unsigned second, uint8_t offerPrediction)
{
    if (!IsLivePartyId(first) || !IsLivePartyId(second))
        return;
    BattleResult ra = {};
    BattleResult rd = {};
    SeedBattleRandom();
    CalcBattle(0, first, second, &ra, &rd, 0);
    if (offerPrediction) {
        // The prediction is offered only in a local game, so in other modes the battle goes ahead
        // without asking.
        if (IsLocalGameMode() && IsPlayedHere(first) &&
            !GameNotices()->ShowBattlePrediction(first, second, &ra, &rd))
            return;
    } else {
        // Without the offer the first party kills nothing, while the second party's result in rd
        // still counts in full.
        ra.expectedAttack = 0;
        ra.actualKills = 0;
    }
    GameSound()->SetMoveSound(gSelection.party, 0);
    const int tx = PartyOf(second).x;
    const int ty = PartyOf(second).y;
    FillRecordSides(first, second, ra, rd, offerPrediction, tx, ty);
    if (!gMoverStaysInContainer)
        LeaveContainer();
    const Party& a = PartyOf(first);
    ShowBattle(first, second, a.x, a.y, tx, ty);

    const unsigned rankA = RankOf(first);
    const unsigned rankD = RankOf(second);
    // Taken before the first outcome lowers the machine count, because the second party's gain
    // depends on it.
    const bool firstKeeps = PartyOf(first).machines != rd.actualKills;
    // The fixed 1 always takes the lower gain: with no kills that is 10 - 5 = 5. The 0 for fired
    // means the first party spends no ammunition, whereas the second pays according to rd.fired.
    ApplyBattleOutcome(first, rankA, rankD, &ra, &rd, 1, kOutcomeMain, 0, second);
    if (PartyOf(first).machines == 0)
        DestroyBeatenParty(first);
    else
        PartyOf(first).flags = static_cast<uint16_t>(PartyOf(first).flags | kPartyFought);
    ApplyBattleOutcome(second, rankD, rankA, &rd, &ra, firstKeeps, kOutcomeMain, rd.fired, first);
    if (IsLivePartyId(second) && PartyOf(second).machines == 0)
        DestroyBeatenParty(second);
}

// The game's consistency checker.
//
// What is checked:
// - a hex's building byte names a live building standing on that hex with the
//   hex's owner; each live building's hex names it back;
// - a hex's party byte names a live party in the open on that hex; each live
//   party in the open (not waiting for placement) stands on a hex naming it;
// - a party aboard (0x08) is in its live carrier's cargo list and every cargo
//   id names a party aboard that carrier; the cargo count equals the ids;
// - a building stands on a hex of its own kind's terrain;
// - a building's stored parties are live, housed (0x10 or 0x20), on its hex,
//   each stored once, in one of the first `capacity` slots, and of its owner
//   or an ally of its owner; every housed party is stored in a building;
// - a building's automatic victory label (byte 62) names one of its owner's
//   victory slots, whose label names the building;
// - live parties have a weapon row of the table that is not a placeholder
//   (weapon type 255) and 1-10 machines; a carrier holds no more cargo than
//   its weapon carries;
// - label slots on parties name labels of their group that name them back;
//   label targets and positions are in range;
// - the building counts of the header (owner not 0) and of each nation equal
//   the buildings owned.
// The checks run on any set of tables: the live ones, or the staging image of
// a file before it replaces them. A map image has no parties and no labels,
// and its counts are made afresh when a game starts on it, so only its hexes
// and buildings are checked.
#include "model/invariants.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/builtin_tables.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/phases.h"

namespace {

constexpr uint16_t kHoused = kPartyStowed | kPartyStowedHousing2;

#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
bool Fail(char* message, size_t size, const char* format, ...)
{
    if (message && size > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, size, format, args);
        va_end(args);
    }
    return false;
}

bool IsLive(const Party& p)
{
    return p.weapon != kNoWeapon;
}

bool IsBuildingKind(unsigned kind)
{
    return kind >= kBuildingCapital && kind <= kBuildingNavalBase;
}

constexpr uint8_t kPlaceholderWeaponType = 255;
constexpr uint8_t kAbilityCarrierFlag = 0x08;

// The weapon row of the live weapon table, or null before it is loaded.
const Weapon* WeaponRow(unsigned weapon)
{
    if (!IsWeaponTableLoaded() || weapon >= kWeaponRecords)
        return nullptr;
    return GetWeaponTable() + weapon;
}

bool AreAllied(const Nation* nations, unsigned a, unsigned b)
{
    if (!IsNationNumber(a) || !IsNationNumber(b))
        return false;
    return a == b || ((nations[a - 1].allianceMask >> (b - 1)) & 1u);
}

} // namespace

bool CheckTablesInvariants(const GameTablesView& view, char* message, size_t size)
{
    if (message && size > 0)
        message[0] = '\0';
    const GameHeader* header = view.header;
    const Building* buildings = view.buildings;
    const Nation* nations = view.nations;
    const MapHex* hexes = view.hexes;
    const Party* parties = view.parties;
    const Label* labels = view.labels;
    const bool mapOnly = parties == nullptr || labels == nullptr;
    auto hexAt = [hexes](int x, int y) { return &hexes[y * kMapSize + x]; };

    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const MapHex* hex = hexAt(x, y);
            unsigned b = hex->building;
            if (b != kNoBuilding) {
                if (!IsBuildingIndex(b) || buildings[b].kind == kNone8)
                    return Fail(message, size, "hex %d,%d names building %u, not a building", x, y,
                                b);
                if (buildings[b].x != x || buildings[b].y != y)
                    return Fail(message, size, "hex %d,%d names building %u standing at %u,%u", x,
                                y, b, buildings[b].x, buildings[b].y);
                if (buildings[b].owner != hex->owner)
                    return Fail(message, size, "hex %d,%d owner %u, its building %u owner %u", x, y,
                                hex->owner, b, buildings[b].owner);
                if (buildings[b].kind != hex->terrain)
                    return Fail(message, size, "hex %d,%d terrain %u, its building %u kind %u", x,
                                y, hex->terrain, b, buildings[b].kind);
            }
            unsigned p = hex->party;
            if (p != kNoParty && !mapOnly) {
                if (!IsPartyId(p) || !IsLive(parties[p]))
                    return Fail(message, size, "hex %d,%d names party %u, an empty slot", x, y, p);
                const Party& party = parties[p];
                if (party.flags & (kPartyAboard | kHoused))
                    return Fail(message, size, "hex %d,%d names party %u, aboard or housed", x, y,
                                p);
                if (party.x != x || party.y != y)
                    return Fail(message, size, "hex %d,%d names party %u standing at %u,%u", x, y,
                                p, party.x, party.y);
            }
        }
    }

    uint8_t stored[kPartyCount] = {};
    unsigned headerCounts[kBuildingKindCount] = {};
    unsigned nationCounts[kNationCount][kBuildingKindCount] = {};
    for (unsigned i = 0; i < static_cast<unsigned>(kBuildingCount); ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNone8)
            continue;
        if (!IsBuildingKind(b.kind))
            return Fail(message, size, "building %u has kind %u", i, b.kind);
        if (!IsHexOnMap(b.x, b.y) || hexAt(b.x, b.y)->building != i)
            return Fail(message, size, "building %u at %u,%u is not named by its hex", i, b.x, b.y);
        if (b.owner > kNeutralNation || b.capacity > kBuildingPartySlots ||
            b.autoLabel > kLabelRuleSlots)
            return Fail(message, size, "building %u owner %u capacity %u label %u out of range", i,
                        b.owner, b.capacity, b.autoLabel);
        if (b.owner != 0)
            ++headerCounts[b.kind - kBuildingCapital];
        if (IsNationNumber(b.owner))
            ++nationCounts[b.owner - 1][b.kind - kBuildingCapital];
        if (mapOnly)
            continue;
        if (b.autoLabel != 0) {
            // Game start gives a victory building its owner's label; the
            // rules let go of the byte when the label goes or the building
            // changes hands.
            const unsigned slot = b.autoLabel - 1u;
            if (!IsNationNumber(b.owner) || GetLabelGroup(slot) != b.owner - 1u ||
                GetLabelKind(slot) != kLabelKindVictory)
                return Fail(
                    message, size,
                    "building %u of nation %u names label %u, not one of its victory labels", i,
                    b.owner, slot);
            const Label& label = labels[slot];
            if (label.target != i || label.isHexLabel != 1)
                return Fail(message, size, "building %u names label %u, which names %u", i, slot,
                            static_cast<unsigned>(label.target));
        }
        for (int slot = 0; slot < kBuildingPartySlots; ++slot) {
            unsigned p = b.parties[slot];
            if (p == kNoParty)
                continue;
            // The rules fill the first `capacity` slots and close the list
            // up when a party leaves.
            if (slot >= b.capacity)
                return Fail(message, size,
                            "building %u stores party %u in slot %d, more than its %u places", i, p,
                            slot, b.capacity);
            if (!IsPartyId(p) || !IsLive(parties[p]))
                return Fail(message, size, "building %u stores %u, an empty slot", i, p);
            const Party& party = parties[p];
            if (!(party.flags & kHoused) || party.x != b.x || party.y != b.y)
                return Fail(message, size, "building %u stores party %u, not housed there", i, p);
            if (stored[p]++)
                return Fail(message, size, "party %u stored twice", p);
            const unsigned nation = p / kPartiesPerNation + 1;
            if (!AreAllied(nations, b.owner, nation))
                return Fail(message, size, "building %u of nation %u stores party %u of nation %u",
                            i, b.owner, p, nation);
        }
    }
    if (mapOnly)
        return true;
    for (int k = 0; k < kBuildingKindCount; ++k) {
        if (header->buildingCounts[k] != headerCounts[k])
            return Fail(message, size, "map count of kind %d is %u, buildings %u",
                        k + kBuildingCapital, header->buildingCounts[k], headerCounts[k]);
        for (int n = 0; n < kNationCount; ++n) {
            if (nations[n].buildingCounts[k] != nationCounts[n][k])
                return Fail(message, size, "nation %d count of kind %d is %u, owns %u", n + 1,
                            k + kBuildingCapital, nations[n].buildingCounts[k], nationCounts[n][k]);
        }
    }

    for (unsigned id = 0; id < static_cast<unsigned>(kPartyCount); ++id) {
        const Party& p = parties[id];
        if (!IsLive(p))
            continue;
        if (p.weapon >= kWeaponRecords)
            return Fail(message, size, "party %u has weapon %u", id, p.weapon);
        const Weapon* weapon = WeaponRow(p.weapon);
        if (weapon && weapon->weaponType == kPlaceholderWeaponType)
            return Fail(message, size, "party %u has the placeholder weapon row %u", id, p.weapon);
        if (p.machines < 1 || p.machines > 10)
            return Fail(message, size, "party %u has %u machines", id, p.machines);
        if (p.flags & kPartyAboard) {
            unsigned c = p.carrier;
            bool listed = false;
            if (IsPartyId(c) && c != id && IsLive(parties[c])) {
                for (uint8_t cargo : parties[c].cargo)
                    listed = listed || cargo == id;
            }
            if (!listed)
                return Fail(message, size, "party %u aboard %u, not in its cargo", id, c);
        } else if (p.flags & kHoused) {
            if (!stored[id])
                return Fail(message, size, "party %u housed but stored in no building", id);
        } else if (!(p.flags & kPartyAwaitsPlacement)) {
            if (!IsHexOnMap(p.x, p.y) || hexAt(p.x, p.y)->party != id)
                return Fail(message, size, "party %u at %u,%u is not named by its hex", id, p.x,
                            p.y);
        }
        unsigned count = 0;
        for (uint8_t c : p.cargo) {
            if (c == kNoParty)
                continue;
            ++count;
            if (!IsPartyId(c) || !IsLive(parties[c]) || !(parties[c].flags & kPartyAboard) ||
                parties[c].carrier != id)
                return Fail(message, size, "party %u carries %u, not aboard it", id, c);
        }
        if (count != p.cargoCount)
            return Fail(message, size, "party %u cargo count %u, ids %u", id, p.cargoCount, count);
        if (count > 0 && weapon) {
            const unsigned room = weapon->abilityFlags & kAbilityCarrierFlag
                                      ? std::min<unsigned>(weapon->cargoCapacity, kCargoSlots)
                                      : 0u;
            if (count > room)
                return Fail(message, size, "party %u carries %u parties, room for %u", id, count,
                            room);
        }
        for (unsigned group = 0; group < kNationCount; ++group) {
            unsigned slot = p.labels[group];
            if (slot == kNoLabelSlot)
                continue;
            if (slot >= static_cast<unsigned>(kLabelRuleSlots) || GetLabelGroup(slot) != group)
                return Fail(message, size, "party %u label byte %u holds slot %u", id, group, slot);
            const Label& label = labels[slot];
            uint16_t target = label.target;
            if (label.isHexLabel != 0 || target != id + 1)
                return Fail(message, size, "party %u names label %u, which names %u", id, slot,
                            target);
        }
    }

    for (unsigned slot = 0; slot < static_cast<unsigned>(kLabelCount); ++slot) {
        const Label& label = labels[slot];
        uint16_t target = label.target;
        if (!(label.x == kNone8 && label.y == kNone8) && !IsHexOnMap(label.x, label.y))
            return Fail(message, size, "label %u at %u,%u", slot, label.x, label.y);
        if (target == kLabelTargetFree)
            continue;
        if (slot >= static_cast<unsigned>(kLabelRuleSlots))
            return Fail(message, size, "label %u outside the nations' groups is in use", slot);
        if (label.isHexLabel == 1) {
            if (target == kLabelTargetHex
                    ? !IsHexOnMap(label.x, label.y)
                    : (!IsBuildingIndex(target) || buildings[target].kind == kNone8))
                return Fail(message, size, "label %u names target %u", slot, target);
            continue;
        }
        if (label.isHexLabel != 0 || target == 0 || target > kPartyCount)
            return Fail(message, size, "label %u names party target %u", slot, target);
        // A broken victory label keeps its party's number; the slot may have
        // been taken since.
        if (label.broken)
            continue;
        const Party& p = parties[target - 1];
        if (!IsLive(p) || p.labels[GetLabelGroup(slot)] != slot)
            return Fail(message, size, "label %u names party %u, which does not name it", slot,
                        target - 1u);
    }
    return true;
}

bool CheckGameInvariants(char* message, size_t size)
{
    const GameTablesView live = {GetGameHeader(),  GetBuildingTable(), GetNationTable(),
                                 GetMapHexTable(), GetPartyTable(),    GetLabelTable()};
    return CheckTablesInvariants(live, message, size);
}

bool CheckLoadableGame(const GameTablesView& view, char* message, size_t size)
{
    if (!CheckTablesInvariants(view, message, size))
        return false;
    const GameHeader& h = *view.header;
    if (h.turnLimit == 0)
        return Fail(message, size, "turn limit 0");
    if (h.started) {
        if (!IsNationNumber(h.currentNation))
            return Fail(message, size, "started game with current nation %u", h.currentNation);
        if (h.phase > kPhaseProduction)
            return Fail(message, size, "started game in phase %u", h.phase);
    }
    for (int n = 0; n < kNationCount; ++n) {
        if (view.nations[n].funds > kFundsLimit)
            return Fail(message, size, "nation %d has funds %u above the limit", n + 1,
                        static_cast<unsigned>(view.nations[n].funds));
    }
    return true;
}

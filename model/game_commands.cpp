// The production command (the label command lives with the label rules).
#include "model/game_commands.h"

#include <cstring>

#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/production.h"
#include "model/ui_map_view.h"
#include "model/ui_windows.h"

namespace {

const char kCapitalName[] = "\x8e\xf1\x93\x73"; // 首都
const char kCityName[] = "\x93\x73\x8e\x73";    // 都市
constexpr uint8_t kSurrenderedNoConqueror = 128;

// A weapon the nation makes in the building: on one of its production lists
// whose domain the building's mask allows, with a price.
bool MakesWeapon(const Nation& nation, const Building& site, unsigned weapon)
{
    if (GetWeaponTable()[weapon].price == 0)
        return false;
    for (int list = 0; list < 3; ++list) {
        if (!(site.productionMask & (1u << list)))
            continue;
        for (int i = 0; i < kProductionListLength; ++i)
            if (nation.productionLists[list][i] == weapon)
                return true;
    }
    return false;
}

int FirstFreeSlot(unsigned nation)
{
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    for (int slot = 0; slot < kPartiesPerNation; ++slot)
        if (parties[slot].weapon == kNoWeapon)
            return slot;
    return -1;
}

int FirstFreePlace(const Building& site)
{
    const int places =
        site.capacity < kBuildingPartySlots ? int{site.capacity} : int{kBuildingPartySlots};
    for (int place = 0; place < places; ++place)
        if (site.parties[place] == kNoParty)
            return place;
    return -1;
}

ProductionOutcome Refused(CommandResult result)
{
    return {result, kNoParty, 0};
}

} // namespace

const char* CommandResultName(CommandResult result)
{
    switch (result) {
    case kCommandOk:
        return "done";
    case kCommandBadNation:
        return "no such nation";
    case kCommandNotItsTurn:
        return "not the acting nation's turn";
    case kCommandWrongPhase:
        return "wrong phase";
    case kCommandBadBuilding:
        return "not the nation's building";
    case kCommandBadWeapon:
        return "a weapon the building does not make";
    case kCommandNoFunds:
        return "not enough funds";
    case kCommandNoSlot:
        return "no free party slot";
    case kCommandNoPlace:
        return "no free place";
    case kCommandBadLabel:
        return "label out of range";
    case kCommandRefused:
        return "refused";
    }
    return "?";
}

ProductionOutcome CheckProductionCommand(unsigned nation, unsigned building, unsigned weapon)
{
    if (!IsNationNumber(nation))
        return Refused(kCommandBadNation);
    const GameHeader* header = GetGameHeader();
    if (header->currentNation != nation)
        return Refused(kCommandNotItsTurn);
    if (header->phase != kPhaseProduction)
        return Refused(kCommandWrongPhase);
    if (!IsBuildingIndex(building))
        return Refused(kCommandBadBuilding);
    const Building& site = GetBuildingTable()[building];
    if (site.kind == kNone8 || site.owner != nation || !IsHexOnMap(site.x, site.y))
        return Refused(kCommandBadBuilding);
    const Nation& record = GetNationTable()[nation - 1];
    if (weapon >= static_cast<unsigned>(kWeaponRecords) || !MakesWeapon(record, site, weapon))
        return Refused(kCommandBadWeapon);
    const int32_t cost = ProductionCost(nation, weapon);
    if (cost < 0 || static_cast<uint32_t>(cost) > record.funds)
        return Refused(kCommandNoFunds);
    const int slot = FirstFreeSlot(nation);
    if (slot < 0)
        return Refused(kCommandNoSlot);
    if (FirstFreePlace(site) < 0)
        return Refused(kCommandNoPlace);
    const unsigned id = (nation - 1) * kPartiesPerNation + static_cast<unsigned>(slot);
    return {kCommandOk, id, static_cast<uint32_t>(cost)};
}

ProductionOutcome ProducePartyCommand(unsigned nation, unsigned building, unsigned weapon,
                                      CommandOrigin origin)
{
    const ProductionOutcome outcome = CheckProductionCommand(nation, building, weapon);
    if (outcome.result != kCommandOk)
        return outcome;
    Building& site = GetBuildingTable()[building];
    Nation& record = GetNationTable()[nation - 1];
    record.funds -= outcome.cost;
    site.parties[FirstFreePlace(site)] = static_cast<uint8_t>(outcome.party);
    MakeProducedParty(&GetPartyTable()[outcome.party], weapon, site);
    AddWarRecordSpending(nation, outcome.cost);
    if (origin == kCommandFromHere && !IsLocalGameMode())
        gNetPlayHooks.SendProduction(nation, building, weapon);
    return outcome;
}

// ---- elimination ----

// The capital turns into a neutral city as a surrender makes it one. The
// nation's parties go first: a victory label one of them carries breaks with
// its notice, and the nation, marked as going, is not annexed from inside by
// whichever nation the selection names (its buildings would go there, and
// the selection differs between the machines that eliminate it). Its labels
// go next, then its buildings to the neutral owner. Afterwards the nation
// owns nothing, so its building counts are 0; the map's counts follow the
// capital's change of kind.
CommandResult EliminateNationCommand(unsigned nation)
{
    if (!IsNationNumber(nation))
        return kCommandBadNation;
    Nation& n = GetNationTable()[nation - 1];
    if (n.defeatedTurn != 0)
        return kCommandRefused;
    GameHeader* h = GetGameHeader();
    Building* buildings = GetBuildingTable();
    int capital = -1;
    for (int i = 0; i < kBuildingCount; ++i) {
        if (buildings[i].kind == kBuildingCapital && buildings[i].owner == nation &&
            IsHexOnMap(buildings[i].x, buildings[i].y)) {
            capital = i;
            break;
        }
    }
    if (capital >= 0)
        GameMapView()->DrawNeutralCityTile(buildings[capital].x, buildings[capital].y);
    const bool wasGoing = MarkNationGoing(nation, true);
    DestroyNationParties(nation);
    if (capital >= 0) {
        Building& b = buildings[capital];
        b.kind = kBuildingCity;
        GetMapHex(b.x, b.y)->terrain = kBuildingCity;
        if (h->buildingCounts[kBuildingCapital - kBuildingCapital] > 0)
            --h->buildingCounts[kBuildingCapital - kBuildingCapital];
        if (h->buildingCounts[kBuildingCity - kBuildingCapital] < 255)
            ++h->buildingCounts[kBuildingCity - kBuildingCapital];
        if (std::memcmp(b.name, kCapitalName, sizeof kCapitalName - 1) == 0) {
            std::memset(b.name, 0, sizeof b.name);
            std::memcpy(b.name, kCityName, sizeof kCityName - 1);
        }
        ApplyBuildingKindDefaults(&b);
    }
    ClearNationLabels(nation);
    TransferNationBuildings(nation, kNeutralNation);
    std::memset(n.buildingCounts, 0, sizeof n.buildingCounts);
    std::memset(n.buildingCountsSpare, 0, sizeof n.buildingCountsSpare);
    n.defeatedTurn = h->turn;
    n.annexedBy = kSurrenderedNoConqueror;
    RecordNationStats(nation);
    MarkNationGoing(nation, wasGoing);
    GameMapView()->RedrawMapView();
    // The defeat test of a nation already out ends the game when it is won,
    // as after a surrender or an annexation.
    CheckNationDefeat(nation);
    return kCommandOk;
}

// Production: cost, lists, order lists and the creation of ordered parties.
#include "model/production.h"

#include <cstring>

#include "model/economy.h"
#include "model/game_commands.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/ui_map_view.h"

namespace {

constexpr uint8_t kNewPartyMachines = 10;
constexpr uint8_t kNewPartyMorale = 30;

// A building's places as the lists see them: its capacity, never more than
// the 16 slots of the record.
int PlacesOf(const Building& building)
{
    const int capacity = building.capacity;
    return capacity > kBuildingPartySlots ? int{kBuildingPartySlots} : capacity;
}

bool IsNationIndex(int index)
{
    return index >= 0 && index < kNationCount;
}

// Whether one of the first places entries of the order list names the party.
bool ListShows(const ProductionOrder* orders, int places, unsigned party)
{
    for (int i = 0; i < places; ++i)
        if (orders[i].id == party)
            return true;
    return false;
}

// The building's place for entry i of an order list that moves a party in:
// the entry's own place when it is free. The list is the building's places
// with their gaps, and removing an entry moves the later ones up, so a stored
// party the list shows may stand further down in the building than in the
// list: its place is taken, and the party goes into the building's first free
// place instead. A place held by a party the list does not show (the list
// wrote over it) is refused. -1 when refused or no place is free.
int PlaceForListEntry(const Building& site, const ProductionOrder* orders, int places, int i)
{
    if (site.parties[i] == kNoParty)
        return i;
    if (!ListShows(orders, places, site.parties[i]))
        return -1;
    for (int place = 0; place < places; ++place)
        if (site.parties[place] == kNoParty)
            return place;
    return -1;
}

} // namespace

unsigned GetProductionBuilding()
{
    int x = 0, y = 0;
    if (!GameMapView()->GetMapCursorHex(&x, &y) || !IsHexOnMap(x, y))
        return kNoBuilding;
    const unsigned building = GetMapHex(x, y)->building;
    return IsBuildingIndex(building) ? building : kNoBuilding;
}

int32_t GetProductionCost(uint16_t price, uint8_t rate)
{
    return static_cast<int32_t>(price) * 10 * rate / 100;
}

int32_t ProductionCost(unsigned nation, unsigned weapon)
{
    if (!IsNationNumber(nation) || weapon >= static_cast<unsigned>(kWeaponSlots))
        return 0;
    return GetProductionCost(GetWeaponTable()[weapon].price,
                             GetNationTable()[nation - 1].marketRate);
}

int ListProducibleWeapons(int list, ProductionOrder* candidates, int nationIndex)
{
    std::memset(candidates, 0xFF, sizeof(ProductionOrder) * kProductionCandidateCapacity);
    if (list < 0 || list > 2 || !IsNationIndex(nationIndex))
        return 0;
    const Nation& nation = GetNationTable()[nationIndex];
    const Weapon* weapons = GetWeaponTable();
    int count = 0;
    for (int i = 0; i < kProductionListLength; ++i) {
        const uint8_t weapon = nation.productionLists[list][i];
        if (weapon == kNoWeapon || weapons[weapon].price == 0)
            continue;
        candidates[count].id = weapon;
        candidates[count].isNew = 1;
        ++count;
    }
    return count;
}

unsigned GetBuildingPartyList(unsigned building, ProductionOrder* orders)
{
    for (int i = 0; i < kBuildingPartySlots; ++i) {
        orders[i].id = kNoParty;
        orders[i].isNew = 0;
    }
    if (!IsBuildingIndex(building))
        return 0;
    const Building& record = GetBuildingTable()[building];
    const int places = PlacesOf(record);
    for (int i = 0; i < places; ++i)
        orders[i].id = record.parties[i];
    return record.productionMask;
}

void WriteOrdersToBuildingPlaces(unsigned building, ProductionOrder* orders)
{
    if (!IsBuildingIndex(building))
        return;
    Building& record = GetBuildingTable()[building];
    const int places = PlacesOf(record);
    for (int i = 0; i < places; ++i) {
        record.parties[i] = orders[i].id;
        if (orders[i].id != kNoParty)
            orders[i].isNew = 0;
    }
}

int PrepareProductionLists(int list, ProductionOrder* candidates, ProductionOrder* orders,
                           int nationIndex)
{
    GetBuildingPartyList(GetProductionBuilding(), orders);
    return ListProducibleWeapons(list, candidates, nationIndex);
}

int AddProductionOrder(ProductionOrder* orders, const ProductionOrder* candidates,
                       int candidateIndex, int places)
{
    if (candidateIndex < 0 || candidateIndex >= kProductionCandidateCapacity ||
        candidates[candidateIndex].id == kNoWeapon)
        return 0;
    if (places > kBuildingPartySlots)
        places = kBuildingPartySlots;
    for (int i = 0; i < places; ++i) {
        if (orders[i].id == kNoParty) {
            orders[i].id = candidates[candidateIndex].id;
            orders[i].isNew = 1;
            return 1;
        }
    }
    return 0;
}

void RemoveProductionOrder(ProductionOrder* orders, int index, int places)
{
    if (places > kBuildingPartySlots)
        places = kBuildingPartySlots;
    if (index < 0 || index >= places)
        return;
    for (int i = index; i + 1 < places; ++i)
        orders[i] = orders[i + 1];
    orders[places - 1].id = kNoParty;
    orders[places - 1].isNew = 0;
}

void MakeProducedParty(Party* party, unsigned weapon, const Building& site)
{
    const Weapon& w = GetWeaponTable()[weapon];
    ClearParty(party);
    std::memcpy(party->name, w.name, sizeof party->name);
    party->weapon = static_cast<uint8_t>(weapon);
    party->machines = kNewPartyMachines;
    party->x = site.x;
    party->y = site.y;
    party->fuel = w.fuel;
    uint16_t flags = kPartyActed;
    if (site.housing & 0x01)
        flags |= kPartyStowed;
    if (site.housing & 0x02)
        flags |= kPartyStowedHousing2;
    party->flags = flags;
    party->morale = kNewPartyMorale;
    party->ammunition = w.ammunition;
}

// Each new order of the list is one production command: the nation pays for
// it, it takes the first free slot and the first free place. The person's
// order list only ever fills free places, so each order lands where the list
// showed it (a stored party is never written over).
int ProducePartiesInBuilding(ProductionOrder* orders, unsigned nation, int places,
                             unsigned building)
{
    if (!IsNationNumber(nation) || !IsBuildingIndex(building))
        return 0;
    const Building& site = GetBuildingTable()[building];
    if (places > PlacesOf(site))
        places = PlacesOf(site);
    int made = 0;
    for (int i = 0; i < places; ++i) {
        if (orders[i].isNew != 1 || orders[i].id == kNoWeapon)
            continue;
        const ProductionOutcome outcome =
            ProducePartyCommand(nation, building, orders[i].id, kCommandFromHere);
        if (outcome.result == kCommandNoSlot)
            break;
        if (outcome.result == kCommandOk)
            ++made;
    }
    return made;
}

int ProduceParties(ProductionOrder* orders, unsigned nation, int places)
{
    return ProducePartiesInBuilding(orders, nation, places, GetProductionBuilding());
}

int PlaceWaitingParties(const ProductionOrder* orders, unsigned nation, int places,
                        unsigned building)
{
    if (!orders || !IsNationNumber(nation) || !IsBuildingIndex(building))
        return 0;
    Building& site = GetBuildingTable()[building];
    if (site.owner != nation)
        return 0;
    if (places > PlacesOf(site))
        places = PlacesOf(site);
    int placed = 0;
    for (int i = 0; i < places; ++i) {
        const unsigned id = orders[i].id;
        if (orders[i].isNew != 1 || !IsPartyId(id) || GetPartyNation(id) != nation)
            continue;
        const int place = PlaceForListEntry(site, orders, places, i);
        if (place < 0)
            continue;
        Party& party = GetPartyTable()[id];
        const uint16_t flags = party.flags;
        if (party.weapon == kNoWeapon || !(flags & kPartyAwaitsPlacement) ||
            (flags & (kPartyBrokenDown | kPartyAboard | kPartyStowed | kPartyStowedHousing2)))
            continue;
        uint16_t housed = 0;
        if (site.housing & 0x01)
            housed |= kPartyStowed;
        if (site.housing & 0x02)
            housed |= kPartyStowedHousing2;
        if (!housed)
            housed = kPartyStowedHousing2; // as a party made here is stowed
        party.flags = static_cast<uint16_t>((flags & ~kPartyAwaitsPlacement) | housed);
        party.x = site.x;
        party.y = site.y;
        // Its cargo travels with it.
        for (uint8_t carried : party.cargo) {
            if (!IsPartyId(carried) || GetPartyTable()[carried].weapon == kNoWeapon)
                continue;
            GetPartyTable()[carried].x = site.x;
            GetPartyTable()[carried].y = site.y;
        }
        site.parties[place] = static_cast<uint8_t>(id);
        ++placed;
    }
    return placed;
}

int CountNationParties(int nationIndex)
{
    if (!IsNationIndex(nationIndex))
        return 0;
    const Party* parties = GetPartyTable() + nationIndex * kPartiesPerNation;
    int count = 0;
    for (int slot = 0; slot < kPartiesPerNation; ++slot)
        count += parties[slot].weapon != kNoWeapon;
    return count;
}

int ListPartiesToPlace(unsigned nation, uint8_t* slots)
{
    if (!IsNationNumber(nation))
        return 0;
    const Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
    int count = 0;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        if (parties[slot].weapon == kNoWeapon)
            continue;
        const uint16_t flags = parties[slot].flags;
        if ((flags & kPartyAwaitsPlacement) && !(flags & kPartyBrokenDown))
            slots[count++] = static_cast<uint8_t>(slot);
    }
    return count;
}

int ListWaitingPartyPairs(ProductionOrder* pairs, int nationIndex)
{
    uint8_t slots[kPartiesPerNation];
    if (!IsNationIndex(nationIndex))
        return 0;
    const int count = ListPartiesToPlace(static_cast<unsigned>(nationIndex + 1), slots);
    for (int i = 0; i < count; ++i) {
        pairs[i].id = static_cast<uint8_t>(nationIndex * kPartiesPerNation + slots[i]);
        pairs[i].isNew = 0;
    }
    return count;
}

int CheckCursorBuildingForProduction()
{
    const unsigned building = GetProductionBuilding();
    if (!IsBuildingIndex(building))
        return 0;
    const Building& site = GetBuildingTable()[building];
    const unsigned acting = GetGameHeader()->currentNation;
    if (!IsNationNumber(acting) || site.owner != acting || !IsNationPlayedHere(acting) ||
        site.capacity == 0)
        return 0;
    uint8_t slots[kPartiesPerNation];
    return ListPartiesToPlace(acting, slots) == 0 ? 1 : 2;
}

// Production: the cost rule, the lists behind the production dialog (weapons
// a building can make, the building's places with new orders), the creation
// of ordered parties in the nation's free slots, and the test that decides
// whether a click on a building opens production or placement.
#pragma once

#include <cstdint>

#include "model/records.h"

#pragma pack(push, 1)
// One place of a building in an order list, or one candidate: id is a party
// id (isNew 0, a party already in the building) or a weapon id (isNew 1, a
// new order); (255, 0) is a free place.
struct ProductionOrder {
    uint8_t id;
    uint8_t isNew;
};
#pragma pack(pop)
static_assert(sizeof(ProductionOrder) == 2, "ProductionOrder");

enum : int {
    kProductionCandidateCapacity = 255, // entries of a candidate list
    kProductionListAir = 0,
    kProductionListGround = 1,
    kProductionListSea = 2,
};

// Index of the building under the map cursor, 255 when none.
unsigned GetProductionBuilding();
// price (units of 10) x 10 x rate / 100: the one cost rule.
int32_t GetProductionCost(uint16_t price, uint8_t rate);
// The weapon's cost at the nation's market rate (0 out of range).
int32_t ProductionCost(unsigned nation, unsigned weapon);
// The weapons of production list 0..2 of nation index 0..3 with a non-zero
// price, in list order, as new-order candidates; the rest of the 255 entries
// become (255, 255). Returns the count.
int ListProducibleWeapons(int list, ProductionOrder* candidates, int nationIndex);
// The building's places (its capacity, at most 16) as an order list; returns
// the building's production-list mask (0 for no building).
unsigned GetBuildingPartyList(unsigned building, ProductionOrder* orders);
// The reverse of GetBuildingPartyList: the order list written into the
// building's places (its capacity), every used entry then marked as a party
// already in the building (isNew 0). Nothing for no building. Nothing calls
// it: produced and placed parties reach the places through their commands.
void WriteOrdersToBuildingPlaces(unsigned building, ProductionOrder* orders);
// Both lists for the cursor building; returns the candidate count.
int PrepareProductionLists(int list, ProductionOrder* candidates, ProductionOrder* orders,
                           int nationIndex);
// The candidate's weapon as a new order in the first free place (nothing when
// every place is used); 1 when added.
int AddProductionOrder(ProductionOrder* orders, const ProductionOrder* candidates,
                       int candidateIndex, int places);
// The entry removed; the following ones move up and the last place is freed.
void RemoveProductionOrder(ProductionOrder* orders, int index, int places);
// Creates the new orders of the list, each through ProducePartyCommand
// (game_commands.h), in the cursor building (ProducePartiesInBuilding names
// the building): each order is paid for once, as it is made, as the
// computer's and another machine's orders are. The production dialog's OK;
// the nation's funds are untouched until then. Orders beyond the nation's 40
// slots are silently not produced. Returns the number of parties made.
int ProduceParties(ProductionOrder* orders, unsigned nation, int places);
// A new party of the weapon in the building's hex, as every production
// makes it: a clean record with ten machines, morale 30, the weapon's fuel
// and ammunition, acted, and stowed as the building houses it.
void MakeProducedParty(Party* party, unsigned weapon, const Building& site);
int ProducePartiesInBuilding(ProductionOrder* orders, unsigned nation, int places,
                             unsigned building);
// Placement: the entries of the order list marked 1 name parties of the
// nation waiting for placement (not broken down); each goes into the
// building's place of its entry, stowed there as the building houses it, on
// the building's hex, and waits no more. When that place holds a party the
// list shows elsewhere (a removal moved the list's later entries up past a
// gap of the building's places), the party goes into the building's first
// free place instead. The building must be the nation's; an entry whose
// place holds a party the list does not show, or for which no place is
// free, is skipped. Returns the number placed.
int PlaceWaitingParties(const ProductionOrder* orders, unsigned nation, int places,
                        unsigned building);
// Occupied slots of nation index 0..3.
int CountNationParties(int nationIndex);
// Slot numbers 0..39 of nation 1..4's parties waiting for placement (flag 0x02
// without 0x40); up to 40 entries. 0 for another nation.
int ListPartiesToPlace(unsigned nation, uint8_t* slots);
// The same parties as (party id, 0) pairs, for nation index 0..3.
int ListWaitingPartyPairs(ProductionOrder* pairs, int nationIndex);
// 1: the cursor building belongs to the acting nation, that nation is played
// here, the building has places and none of the nation's parties waits for
// placement; 2: the same while some do; 0 otherwise.
int CheckCursorBuildingForProduction();

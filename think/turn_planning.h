// The computer player's production phase: whether to build at all, a queue of
// up to 16 arm classes drawn from the balance of forces against the target
// nation, and for each an affordable weapon from the nation's production
// lists and a building with a free place, where the new party is made and
// paid for. Runs in one call, without the idle-step driver.
#pragma once

#include <cstdint>

#include "model/records.h"

#pragma pack(push, 1)
// One production building of the plan list.
struct PlanBuilding {
    uint8_t building;    // index, 255 ends the list
    uint8_t free;        // free stored places, decremented as the planner uses them
    uint8_t mask;        // production-list mask (1 air, 2 ground, 4 sea)
    uint8_t reached;     // reached by the ground flood from the target capital
    uint16_t distRef;    // hex distance from the reference point
    uint16_t distTarget; // hex distance from the target capital
};
#pragma pack(pop)
static_assert(sizeof(PlanBuilding) == 8, "PlanBuilding");

enum : int {
    kPlanBuildingCapacity = 100,
    kArmClassQueueCapacity = 16,
};

struct PlannerState {
    uint8_t targetCounts[3];               // target nation's parties by domain
    uint8_t ownCounts[kArmClassCount * 3]; // own parties, arm class x 3 + domain
    uint8_t queue[kArmClassQueueCapacity]; // arm classes to produce
    int queueCount;
    uint8_t refX, refY; // reference point of the building distances
};
PlannerState* GetPlannerState();
PlanBuilding* GetPlanList(); // kPlanBuildingCapacity + 1 entries

// Phase machine entry (phase 5).
void PlanComputerTurn(ReachCell* reachGrid, uint8_t* workGrid);
void PlanNationTurn();

bool IsAtPartyLimit();
bool IsStrongEnough();
int CollectProductionBuildings();
void CountOwnForces();
void CountTargetForces();
void QueueArmClass(unsigned armClass);
void BuildProductionQueue();
void BalanceArmClasses(unsigned base);
void ProduceQueue();

// price x 10 x market rate / 100, as the production dialog charges.
int32_t GetThinkWeaponCost(const Weapon* weapon);
bool CanAffordWeapon(const Weapon* weapon);

// (list, type) for a transport, false when none may be made. type -1 = any.
bool ChooseTransportWeapon(int* list, int* type);
// A weapon id of the acting nation's list (0 air, 1 ground, 2 sea) of the
// arm class (and type unless -1) that the nation can afford; -1 for none.
int PickWeaponFromList(int list, unsigned armClass, int type);
// A building index of the plan list able to make list's weapons; -1 none.
int PickProductionBuilding(int list);
// Makes the party; 1 when made (0 when no slot or place is free).
int ProduceComputerParty(unsigned building, unsigned weapon);

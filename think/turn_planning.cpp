// Turn and production planning of the computer player.
#include "think/turn_planning.h"

#include <cstring>

#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_ui_port.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "think/area_analysis.h"
#include "think/think_driver.h"

namespace {

PlannerState gPlanner;
PlanBuilding gPlanList[kPlanBuildingCapacity + 1];

constexpr uint16_t kUnreached = 0xFFFF;
constexpr uint16_t kFarDistance = 10000;
constexpr uint8_t kTerrainShallows = 9;

ThinkContext& Ctx()
{
    return *GetThinkContext();
}

// The point the planner measures "toward the enemy" from: the target
// capital, or the nation's own capital while it has no target.
void GetTargetPoint(int* x, int* y, unsigned* nation)
{
    const ThinkContext& c = Ctx();
    if (IsNationNumber(c.targetNation)) {
        *x = c.targetX;
        *y = c.targetY;
        *nation = c.targetNation;
    } else {
        *x = c.capitalX;
        *y = c.capitalY;
        *nation = c.nation;
    }
}

unsigned Own(unsigned armClass, unsigned domain)
{
    return gPlanner.ownCounts[armClass * 3 + domain];
}

unsigned OwnAllDomains(unsigned armClass)
{
    return Own(armClass, 0) + Own(armClass, 1) + Own(armClass, 2);
}

unsigned Draw(unsigned modulo)
{
    return GetRandom100() % modulo;
}

bool IsReachedAt(int x, int y)
{
    return IsHexOnMap(x, y) && Ctx().scoreGrid->cells[y * kMapSize + x].total != kUnreached;
}

// Owned building of the kind, and (when asked) whether one of them is
// reached by the current flood.
void FindOwnBuildings(unsigned kind, bool* owns, bool* reached)
{
    *owns = false;
    if (reached)
        *reached = false;
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind != kind || b.owner != Ctx().nation)
            continue;
        *owns = true;
        if (reached && IsReachedAt(b.x, b.y))
            *reached = true;
    }
}

bool OwnsProducerOfList0()
{
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        if (buildings[i].kind != kNoBuilding && buildings[i].owner == Ctx().nation &&
            (buildings[i].productionMask & 0x01))
            return true;
    }
    return false;
}

// The list for the fighting arm classes after their own caps: a nation of
// more than 20 parties draws any of the three lists, a smaller one air or
// ground, and from the air list only attack helicopters.
void ChooseFightingList(int* list, int* type)
{
    *type = -1;
    if (CountLiveParties(Ctx().nation) > 20) {
        *list = static_cast<int>(Draw(3));
        return;
    }
    *list = static_cast<int>(Draw(2));
    if (*list == 0)
        *type = 4;
}

// (list, type) for one queued arm class; false when none is to be made.
bool ChooseListForArmClass(unsigned armClass, int* list, int* type)
{
    const ThinkContext& c = Ctx();
    const unsigned turn = c.header->turn;
    *type = -1;
    switch (armClass) {
    case 0:
    case 1:
    case 2:
        if (c.enemyNear16) {
            *list = 1;
            return true;
        }
        CountOwnForces();
        if (OwnAllDomains(0) + OwnAllDomains(1) + OwnAllDomains(2) >= 16)
            return false;
        if (c.targetReachable && Own(0, 1) + Own(1, 1) + Own(2, 1) < 8) {
            *list = 1;
            return true;
        }
        ChooseFightingList(list, type);
        return true;
    case 3:
    case 4:
    case 5:
        CountOwnForces();
        if (OwnAllDomains(3) + OwnAllDomains(4) + OwnAllDomains(5) >= 10)
            return false;
        if (c.targetReachable && Own(3, 1) + Own(4, 1) + Own(5, 1) < 5) {
            *list = 1;
            return true;
        }
        ChooseFightingList(list, type);
        return true;
    case 6:
        if (c.enemyNear16) {
            *list = 1;
            return true;
        }
        CountOwnForces();
        if (OwnAllDomains(6) >= (turn > 10 ? 5u : 7u))
            return false;
        *list = c.targetReachable ? static_cast<int>(Draw(2)) : 0;
        return true;
    case 7:
        CountOwnForces();
        if (Own(7, 2) >= 2 || !OwnsProducerOfList0() || CountLiveParties(c.nation) < 21)
            return false;
        *list = 2;
        return true;
    case 8:
        if (turn < 3)
            return false;
        CountOwnForces();
        if (Own(8, 1) >= 2)
            return false;
        *list = 1;
        return true;
    case 9:
        return ChooseTransportWeapon(list, type);
    case 10:
        CountOwnForces();
        if (Own(10, 0) + Own(10, 1) >= 2)
            return false;
        *list = 1;
        *type = 8;
        return true;
    default:
        return false;
    }
}

} // namespace

PlannerState* GetPlannerState()
{
    return &gPlanner;
}

PlanBuilding* GetPlanList()
{
    return gPlanList;
}

int32_t GetThinkWeaponCost(const Weapon* weapon)
{
    const int32_t price = weapon->price;
    return price * 10 * GetThinkNationRecord()->marketRate / 100;
}

bool CanAffordWeapon(const Weapon* weapon)
{
    const int64_t cost = GetThinkWeaponCost(weapon);
    return cost <= static_cast<int64_t>(GetThinkNationRecord()->funds);
}

bool IsAtPartyLimit()
{
    unsigned limit = GetGameHeader()->partyLimit;
    if (limit > static_cast<unsigned>(kPartiesPerNation))
        limit = kPartiesPerNation;
    return CountLiveParties(Ctx().nation) >= static_cast<int>(limit);
}

// With no other nation in play there is nobody to compare with: the nation
// counts as not yet strong enough (production goes on).
bool IsStrongEnough()
{
    const ThinkContext& c = Ctx();
    if (c.enemyNear16)
        return false;
    int others = 0;
    int inPlay = 0;
    for (unsigned n = 1; n <= kNationCount; ++n) {
        if (n == c.nation)
            continue;
        others += CountLiveParties(n);
        if (IsNationInPlay(n))
            ++inPlay;
    }
    if (inPlay == 0)
        return false;
    const int average = others / inPlay;
    if (average < 20)
        return false;
    return CountLiveParties(c.nation) > average * 3 / 2;
}

int CollectProductionBuildings()
{
    const ThinkContext& c = Ctx();
    for (PlanBuilding& entry : gPlanList) {
        std::memset(&entry, 0, sizeof entry);
        entry.building = kNoBuilding;
    }
    int tx, ty;
    unsigned targetNation;
    GetTargetPoint(&tx, &ty, &targetNation);
    // The flood is made for the acting nation (its zone of control view).
    ThinkFlood(tx, ty, GetTemplateWeapon(), kWholeMapMovePoints, c.nation, 0, 1);

    gPlanner.refX = c.capitalX;
    gPlanner.refY = c.capitalY;
    if (c.level == 3) {
        BuildAreaAnalysis();
        const uint16_t point = ChooseTargetArea();
        if ((point & 0xFF) != 0xFF) {
            gPlanner.refX = static_cast<uint8_t>(point & 0xFF);
            gPlanner.refY = static_cast<uint8_t>(point >> 8);
        }
    }

    int count = 0;
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount && count < kPlanBuildingCapacity; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNoBuilding || b.owner != c.nation || (b.productionMask & 7) == 0)
            continue;
        const int capacity =
            b.capacity < kBuildingPartySlots ? b.capacity : int{kBuildingPartySlots};
        int free = 0;
        for (int s = 0; s < capacity; ++s) {
            if (b.parties[s] == kNoParty)
                ++free;
        }
        if (free == 0)
            continue;
        PlanBuilding& entry = gPlanList[count++];
        entry.building = static_cast<uint8_t>(i);
        entry.free = static_cast<uint8_t>(free);
        entry.mask = b.productionMask;
        entry.reached = IsReachedAt(b.x, b.y) ? 1 : 0;
        entry.distRef = GetHexDistance(gPlanner.refX, gPlanner.refY, b.x, b.y);
        entry.distTarget = GetHexDistance(tx, ty, b.x, b.y);
    }
    return count;
}

void CountOwnForces()
{
    std::memset(gPlanner.ownCounts, 0, sizeof gPlanner.ownCounts);
    const Party* parties = GetNationFirstParty(Ctx().nation);
    if (!parties)
        return;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        if (parties[i].weapon == kNoWeapon)
            continue;
        const Weapon& w = GetWeaponTable()[parties[i].weapon];
        if (w.armClass < kArmClassCount && w.domain <= kDomainSea)
            ++gPlanner.ownCounts[w.armClass * 3 + w.domain];
    }
}

void CountTargetForces()
{
    std::memset(gPlanner.targetCounts, 0, sizeof gPlanner.targetCounts);
    const Party* parties = GetNationFirstParty(Ctx().targetNation);
    if (!parties)
        return;
    for (int i = 0; i < kPartiesPerNation; ++i) {
        if (parties[i].weapon == kNoWeapon)
            continue;
        const unsigned domain = GetWeaponTable()[parties[i].weapon].domain;
        if (domain <= kDomainSea)
            ++gPlanner.targetCounts[domain];
    }
}

void QueueArmClass(unsigned armClass)
{
    if (gPlanner.queueCount < kArmClassQueueCapacity)
        gPlanner.queue[gPlanner.queueCount++] = static_cast<uint8_t>(armClass);
}

void BalanceArmClasses(unsigned base)
{
    auto shortfall = [](unsigned domain, unsigned a, unsigned b) {
        const int s = static_cast<int>(gPlanner.targetCounts[domain]) -
                      static_cast<int>(OwnAllDomains(a) + OwnAllDomains(b));
        return s > 0 ? s : 0;
    };
    const int air = shortfall(kDomainAir, 0, 3);
    const int ground = shortfall(kDomainGround, 1, 4);
    const int sea = shortfall(kDomainSea, 2, 5);
    const int total = base == 0 ? 5 : 4;
    int seaShare = 1;
    if (sea == 0)
        seaShare = 0;
    else if (sea > air && sea > ground)
        seaShare = 2;
    const int rest = total - seaShare;
    int airShare, groundShare;
    if (air <= ground) {
        airShare = 1;
        groundShare = rest - 1;
    } else {
        airShare = rest - 1;
        groundShare = 1;
    }
    for (int i = 0; i < airShare; ++i)
        QueueArmClass(base);
    for (int i = 0; i < groundShare; ++i)
        QueueArmClass(base + 1);
    for (int i = 0; i < seaShare; ++i)
        QueueArmClass(base + 2);
}

void BuildProductionQueue()
{
    const ThinkContext& c = Ctx();
    CountOwnForces();
    // With the sea between this nation and its target, a transport comes
    // first: the funds would run out before a transport at the end of the
    // queue, and no troops would ever get across (the transport rule itself
    // stops at two).
    if (!c.targetReachable && IsNationNumber(c.targetNation))
        QueueArmClass(9);
    if (c.enemyNear16) {
        for (int i = 0; i < 5; ++i)
            QueueArmClass(Draw(2));
        BalanceArmClasses(3);
        QueueArmClass(6);
        QueueArmClass(6);
        return;
    }
    for (int i = 0; i < 3; ++i)
        QueueArmClass(6);
    if (c.header->fogOfWar)
        QueueArmClass(10);
    BalanceArmClasses(0);
    BalanceArmClasses(3);
    QueueArmClass(9);
    QueueArmClass(7);
    if (c.header->turn >= 3)
        QueueArmClass(8);
}

bool ChooseTransportWeapon(int* list, int* type)
{
    const ThinkContext& c = Ctx();
    int tx, ty;
    unsigned targetNation;
    GetTargetPoint(&tx, &ty, &targetNation);
    ThinkFlood(tx, ty, GetTemplateWeapon(), 15, c.nation, 0, 1);
    CountOwnForces();
    const bool reachable = c.targetReachable != 0;

    // A flood over land from the target capital never reaches the nation's
    // own bases across the sea, the very case that needs a transport: owning
    // the base is enough for an air or sea transport.
    bool ownsAir, ownsNaval, navalReached;
    FindOwnBuildings(kBuildingAirBase, &ownsAir, nullptr);
    FindOwnBuildings(kBuildingNavalBase, &ownsNaval, &navalReached);
    const bool air = Own(9, kDomainAir) < 2 && ownsAir;
    const bool sea = Own(9, kDomainSea) < 2 && ownsNaval;
    bool shore = false;
    if (Own(9, kDomainSea) < 2) {
        shore = reachable || navalReached;
        for (int i = 0; i < kHexCount && !shore; ++i) {
            if (GetMapHexTable()[i].terrain == kTerrainShallows &&
                c.scoreGrid->cells[i].total != kUnreached)
                shore = true;
        }
    }
    *type = -1;
    if (!air && !sea && !shore)
        return false;
    auto set = [&](int l, int t) {
        *list = l;
        *type = t;
    };
    if (air && sea && shore) {
        const unsigned d = Draw(3);
        if (d == 0)
            set(0, 3);
        else if (d == 1)
            set(2, 17);
        else
            set(2, 16);
    } else if (sea && shore) {
        Draw(2) == 1 ? set(2, 17) : set(2, 16);
    } else if (air && shore) {
        Draw(2) == 1 ? set(0, 3) : set(2, 16);
    } else if (air && sea) {
        Draw(2) == 1 ? set(0, 3) : set(2, 17);
    } else if (shore) {
        set(2, 16);
    } else if (sea) {
        set(2, 17);
    } else {
        set(0, 3);
    }
    return true;
}

int PickWeaponFromList(int list, unsigned armClass, int type)
{
    if (list < 0 || list > 2)
        return -1;
    const Nation* nation = GetThinkNationRecord();
    int candidates[kProductionListLength];
    int count = 0;
    for (int i = 0; i < kProductionListLength; ++i) {
        const unsigned id = nation->productionLists[list][i];
        if (id >= static_cast<unsigned>(kWeaponRecords))
            continue;
        const Weapon& w = GetWeaponTable()[id];
        if (w.armClass != armClass || (type != -1 && w.weaponType != type))
            continue;
        candidates[count++] = static_cast<int>(id);
    }
    if (count == 0)
        return -1;
    const Weapon* weapons = GetWeaponTable();
    if (count == 1)
        return CanAffordWeapon(weapons + candidates[0]) ? candidates[0] : -1;
    for (int draw = 0; draw < 2 * count; ++draw) {
        const unsigned i = Draw(static_cast<unsigned>(count));
        if (candidates[i] < 0)
            continue;
        if (CanAffordWeapon(weapons + candidates[i]))
            return candidates[i];
        candidates[i] = -1;
    }
    return -1;
}

int PickProductionBuilding(int list)
{
    if (list < 0 || list > 2)
        return -1;
    const uint8_t bit = static_cast<uint8_t>(1u << list);
    PlanBuilding* chosen = nullptr;
    auto pick = [&](bool (*accept)(const PlanBuilding&), bool byRef) {
        unsigned best = kFarDistance;
        for (int i = 0; i < kPlanBuildingCapacity && gPlanList[i].building != kNoBuilding; ++i) {
            PlanBuilding& e = gPlanList[i];
            if (e.free == 0 || !(e.mask & bit) || !accept(e))
                continue;
            const unsigned d = byRef ? e.distRef : e.distTarget;
            if (d < best) {
                best = d;
                chosen = &e;
            }
        }
    };
    if (Ctx().enemyNear16) {
        pick([](const PlanBuilding&) { return true; }, true);
    } else {
        pick([](const PlanBuilding& e) { return e.reached != 0; }, false);
        if (!chosen)
            pick([](const PlanBuilding& e) { return e.reached == 0; }, false);
    }
    if (!chosen)
        return -1;
    --chosen->free;
    return chosen->building;
}

int ProduceComputerParty(unsigned building, unsigned weapon)
{
    ThinkContext& c = Ctx();
    if (!IsBuildingIndex(building) || weapon >= static_cast<unsigned>(kWeaponRecords))
        return 0;
    Party* slots = GetNationFirstParty(c.nation);
    int slot = -1;
    for (int i = 0; i < kPartiesPerNation && slot < 0; ++i) {
        if (slots[i].weapon == kNoWeapon)
            slot = i;
    }
    Building& b = GetBuildingTable()[building];
    const int capacity = b.capacity < kBuildingPartySlots ? b.capacity : int{kBuildingPartySlots};
    int place = -1;
    for (int i = 0; i < capacity && place < 0; ++i) {
        if (b.parties[i] == kNoParty)
            place = i;
    }
    const Weapon& w = GetWeaponTable()[weapon];
    const int32_t cost = GetThinkWeaponCost(&w);
    Nation* nation = GetThinkNationRecord();
    if (slot < 0 || place < 0 || cost > static_cast<int64_t>(nation->funds))
        return 0;

    const unsigned id = (c.nation - 1) * kPartiesPerNation + static_cast<unsigned>(slot);
    b.parties[place] = static_cast<uint8_t>(id);
    nation->funds -= static_cast<uint32_t>(cost);

    Party& p = slots[slot];
    ClearParty(&p);
    std::memcpy(p.name, w.name, sizeof p.name);
    p.weapon = static_cast<uint8_t>(weapon);
    p.machines = 10;
    p.x = b.x;
    p.y = b.y;
    p.fuel = w.fuel;
    uint16_t flags = kPartyActed;
    if (b.housing & 0x01)
        flags |= kPartyStowed;
    if (b.housing & 0x02)
        flags |= kPartyStowedHousing2;
    p.flags = flags;
    p.morale = 30;
    p.ammunition = w.ammunition;

    AddWarRecordSpending(c.nation, static_cast<uint32_t>(cost));
    if (!IsLocalGameMode())
        GetGameUi()->SendProduction(c.nation, static_cast<int>(building), static_cast<int>(weapon));
    return 1;
}

void ProduceQueue()
{
    for (int i = 0; i < gPlanner.queueCount; ++i) {
        if (IsAtPartyLimit() || IsStrongEnough())
            return;
        int list, type;
        if (!ChooseListForArmClass(gPlanner.queue[i], &list, &type))
            continue;
        const int weapon = PickWeaponFromList(list, gPlanner.queue[i], type);
        if (weapon < 0)
            continue;
        const int building = PickProductionBuilding(list);
        if (building < 0)
            continue;
        ProduceComputerParty(static_cast<unsigned>(building), static_cast<unsigned>(weapon));
    }
}

void PlanNationTurn()
{
    if (IsAtPartyLimit() || IsStrongEnough())
        return;
    if (CollectProductionBuildings() == 0)
        return;
    CountTargetForces();
    gPlanner.queueCount = 0;
    BuildProductionQueue();
    ProduceQueue();
    GetGameUi()->RefreshChildWindows();
}

void PlanComputerTurn(ReachCell* reachGrid, uint8_t* workGrid)
{
    SetupThinkContext(reachGrid, workGrid);
    PlanNationTurn();
    ResetMoveGrid(reinterpret_cast<MoveGrid*>(reachGrid));
}

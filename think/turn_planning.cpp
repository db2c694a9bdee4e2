// Turn and production planning of the computer player.
#include "think/turn_planning.h"
#include "model/ui_windows.h"

#include <cstring>

#include "model/economy.h"
#include "model/game_commands.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/production.h"
#include "think/area_analysis.h"
#include "think/think_driver.h"

namespace {

PlannerState gPlanner;
PlanBuilding gPlanList[kPlanBuildingCapacity + 1];

constexpr uint16_t kFarDistance = 10000;

// ---- The planner's tuned numbers ----
//
// What may be made of each arm class. A class's own parties are counted as its
// rule reads them: a close class (0..2) counts the three close classes
// together in every domain, a stand-off class (3..5) the three stand-off
// classes; capturers count in every domain, carriers at sea, supply vehicles
// on the ground, transports in the air and at sea each on its own, scouts in
// the air and on the ground.
struct ArmClassLimits {
    // None is made once the nation owns this many.
    uint8_t cap;
    // Capturers: the cap up to and including turn earlyCapTurn.
    uint8_t earlyCap;
    uint8_t earlyCapTurn;
    // Fighting classes, with the target capital reached over land: the ground
    // list while the nation owns fewer ground parties of the counted classes.
    uint8_t groundFirstBelow;
    // Fighting classes: a nation of more live parties than this draws any of
    // the three lists, a smaller one the air list (attack helicopters only)
    // or the ground list.
    uint8_t allListsAbove;
    // None is made while the nation has fewer live parties than this.
    uint8_t minParties;
    // None is queued or made before this turn.
    uint8_t firstTurn;
};
constexpr ArmClassLimits kPlannerLimits[kArmClassCount] = {
    // cap, earlyCap, earlyCapTurn, groundFirstBelow, allListsAbove, minParties, firstTurn
    {16, 0, 0, 8, 20, 0, 0}, // kArmCloseVsAir
    {16, 0, 0, 8, 20, 0, 0}, // kArmCloseVsGround
    {16, 0, 0, 8, 20, 0, 0}, // kArmCloseVsSea
    {10, 0, 0, 5, 20, 0, 0}, // kArmStandOffVsAir
    {10, 0, 0, 5, 20, 0, 0}, // kArmStandOffVsGround
    {10, 0, 0, 5, 20, 0, 0}, // kArmStandOffVsSea
    {5, 7, 10, 0, 0, 0, 0},  // kArmCapturer: 7 up to turn 10, then 5
    {2, 0, 0, 0, 0, 21, 0},  // kArmCarrier
    {2, 0, 0, 0, 0, 0, 3},   // kArmSupplyVehicle
    {2, 0, 0, 0, 0, 0, 0},   // kArmTransport
    {2, 0, 0, 0, 0, 0, 0},   // kArmScout
};

// The queue of a turn. With an enemy near the capital: kThreatAnswers random
// picks of kArmCloseVsAir or kArmCloseVsGround, a stand-off round and
// kThreatCapturers capturers. Otherwise kCapturersQueued capturers, a close
// round and a stand-off round among the other classes. A round is this many
// fighting classes shared out over the domains by BalanceArmClasses.
constexpr int kThreatAnswers = 5;
constexpr int kThreatCapturers = 2;
constexpr int kCapturersQueued = 3;
constexpr int kCloseRoundSize = 5;
constexpr int kStandOffRoundSize = 4;

// Movement points of the flood from the target capital by which a transport
// looks for a shore it can reach.
constexpr int kTransportShoreFlood = 15;

// Production stops while the nation has more live parties than
// kStrongLeadNum / kStrongLeadDen of the other nations' average, once that
// average is at least kStrongMinAverage.
constexpr int kStrongMinAverage = 20;
constexpr int kStrongLeadNum = 3;
constexpr int kStrongLeadDen = 2;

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
// more than allListsAbove parties draws any of the three lists, a smaller one
// air or ground, and from the air list only attack helicopters.
void ChooseFightingList(const ArmClassLimits& limits, int* list, int* type)
{
    *type = -1;
    if (CountLiveParties(Ctx().nation) > limits.allListsAbove) {
        *list = static_cast<int>(Draw(3));
        return;
    }
    *list = static_cast<int>(Draw(2));
    if (*list == 0)
        *type = 4;
}

// A fighting class of the trio that starts at class first (kArmCloseVsAir or
// kArmStandOffVsAir), after the trio's cap: the ground list while the trio is
// short of ground parties on a land route to the target, else
// ChooseFightingList.
bool ChooseFightingClassList(unsigned first, const ArmClassLimits& limits, int* list, int* type)
{
    CountOwnForces();
    if (OwnAllDomains(first) + OwnAllDomains(first + 1) + OwnAllDomains(first + 2) >= limits.cap)
        return false;
    if (Ctx().targetReachable &&
        Own(first, kDomainGround) + Own(first + 1, kDomainGround) + Own(first + 2, kDomainGround) <
            limits.groundFirstBelow) {
        *list = 1;
        return true;
    }
    ChooseFightingList(limits, list, type);
    return true;
}

// (list, type) for one queued arm class; false when none is to be made.
bool ChooseListForArmClass(unsigned armClass, int* list, int* type)
{
    const ThinkContext& c = Ctx();
    const unsigned turn = c.header->turn;
    *type = -1;
    if (armClass >= kArmClassCount)
        return false;
    const ArmClassLimits& limits = kPlannerLimits[armClass];
    switch (armClass) {
    case kArmCloseVsAir:
    case kArmCloseVsGround:
    case kArmCloseVsSea:
        if (c.enemyNear16) {
            *list = 1;
            return true;
        }
        return ChooseFightingClassList(kArmCloseVsAir, limits, list, type);
    case kArmStandOffVsAir:
    case kArmStandOffVsGround:
    case kArmStandOffVsSea:
        return ChooseFightingClassList(kArmStandOffVsAir, limits, list, type);
    case kArmCapturer:
        if (c.enemyNear16) {
            *list = 1;
            return true;
        }
        CountOwnForces();
        if (OwnAllDomains(kArmCapturer) >=
            unsigned{turn > limits.earlyCapTurn ? limits.cap : limits.earlyCap})
            return false;
        *list = c.targetReachable ? static_cast<int>(Draw(2)) : 0;
        return true;
    case kArmCarrier:
        CountOwnForces();
        if (Own(kArmCarrier, kDomainSea) >= limits.cap || !OwnsProducerOfList0() ||
            CountLiveParties(c.nation) < limits.minParties)
            return false;
        *list = 2;
        return true;
    case kArmSupplyVehicle:
        if (turn < limits.firstTurn)
            return false;
        CountOwnForces();
        if (Own(kArmSupplyVehicle, kDomainGround) >= limits.cap)
            return false;
        *list = 1;
        return true;
    case kArmTransport:
        return ChooseTransportWeapon(list, type);
    case kArmScout:
        CountOwnForces();
        if (Own(kArmScout, kDomainAir) + Own(kArmScout, kDomainGround) >= limits.cap)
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
    return GetProductionCost(weapon->price, GetThinkNationRecord()->marketRate);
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
    if (average < kStrongMinAverage)
        return false;
    return CountLiveParties(c.nation) > average * kStrongLeadNum / kStrongLeadDen;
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
    const int air = shortfall(kDomainAir, kArmCloseVsAir, kArmStandOffVsAir);
    const int ground = shortfall(kDomainGround, kArmCloseVsGround, kArmStandOffVsGround);
    const int sea = shortfall(kDomainSea, kArmCloseVsSea, kArmStandOffVsSea);
    const int total = base == kArmCloseVsAir ? kCloseRoundSize : kStandOffRoundSize;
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
    // Under a threat near home the queue holds only the answer to it (five
    // close-combat, four stand-off classes and two capturers), no transport.
    if (c.enemyNear16) {
        for (int i = 0; i < kThreatAnswers; ++i)
            QueueArmClass(kArmCloseVsAir + Draw(2));
        BalanceArmClasses(kArmStandOffVsAir);
        for (int i = 0; i < kThreatCapturers; ++i)
            QueueArmClass(kArmCapturer);
        return;
    }
    // With the sea between this nation and its target, the transport comes
    // first rather than after the balanced arm classes: the funds would run
    // out before a transport at the end of the queue, and no troops would
    // ever get across (the transport rule itself stops at two). It takes no
    // second entry, so the queue keeps room for the supply vehicle.
    const bool transportFirst = !c.targetReachable && IsNationNumber(c.targetNation);
    if (transportFirst)
        QueueArmClass(kArmTransport);
    for (int i = 0; i < kCapturersQueued; ++i)
        QueueArmClass(kArmCapturer);
    if (c.header->fogOfWar)
        QueueArmClass(kArmScout);
    BalanceArmClasses(kArmCloseVsAir);
    BalanceArmClasses(kArmStandOffVsAir);
    if (!transportFirst)
        QueueArmClass(kArmTransport);
    QueueArmClass(kArmCarrier);
    if (c.header->turn >= kPlannerLimits[kArmSupplyVehicle].firstTurn)
        QueueArmClass(kArmSupplyVehicle);
}

bool ChooseTransportWeapon(int* list, int* type)
{
    const ThinkContext& c = Ctx();
    int tx, ty;
    unsigned targetNation;
    GetTargetPoint(&tx, &ty, &targetNation);
    ThinkFlood(tx, ty, GetTemplateWeapon(), kTransportShoreFlood, c.nation, 0, 1);
    CountOwnForces();
    const bool reachable = c.targetReachable != 0;

    // A flood over land from the target capital never reaches the nation's
    // own bases across the sea, the very case that needs a transport: owning
    // the base is enough for an air or sea transport.
    bool ownsAir, ownsNaval, navalReached;
    FindOwnBuildings(kBuildingAirBase, &ownsAir, nullptr);
    FindOwnBuildings(kBuildingNavalBase, &ownsNaval, &navalReached);
    const unsigned cap = kPlannerLimits[kArmTransport].cap;
    const bool air = Own(kArmTransport, kDomainAir) < cap && ownsAir;
    const bool sea = Own(kArmTransport, kDomainSea) < cap && ownsNaval;
    bool shore = false;
    if (Own(kArmTransport, kDomainSea) < cap) {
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

// The production command, as a person's production makes it: the checks
// (slot, place, funds) are the command's.
int ProduceComputerParty(unsigned building, unsigned weapon)
{
    const ProductionOutcome outcome =
        ProducePartyCommand(Ctx().nation, building, weapon, kCommandFromHere);
    return outcome.result == kCommandOk ? 1 : 0;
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
    GameWindows()->RefreshChildWindows();
}

void PlanComputerTurn(ReachCell* reachGrid, uint8_t* workGrid)
{
    SetupThinkContext(reachGrid, workGrid);
    PlanNationTurn();
    ResetMoveGrid(reinterpret_cast<MoveGrid*>(reachGrid));
}

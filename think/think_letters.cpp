// Letter handlers and scorers of the computer player.
#include "think/think_letters.h"

#include "model/alliance.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/movement.h"
#include "think/party_action.h"
#include "think/think_driver.h"

namespace {

constexpr uint16_t kOutOfPlayFlags = kPartyAboard | kPartyStowed | kPartyStowedHousing2; // 0x38
// Leaves out kPartyAboard: CanActFromHex uses it on a carrier to ask whether the carrier itself
// lies in a building.
constexpr uint16_t kStowedFlags = kPartyStowed | kPartyStowedHousing2;

// Values of a cell's mark. Targets appear only after a flood that was asked to mark them, and the
// searches pick cells by one exact kind.
enum : uint8_t { kKindNone = 0, kKindReached = 1, kKindTarget = 2 };

// Weapon types the boarding and loading tests name.
enum : uint8_t {
    kTypeTransportPlane = 3,
    kTypeAttackHelicopter = 4,
    kTypeCarrier = 13,
    kTypeHelicopterCarrier = 14,
    kTypeLandingShip = 16,
    kTypeTransportShip = 17,
};

ThinkContext& Ctx()
{
    return *GetThinkContext();
}

ReachCell& Cell(int x, int y)
{
    return Ctx().scoreGrid->cells[y * kMapSize + x];
}

unsigned CursorId()
{
    return gThinkAction->party;
}

Party* CursorParty()
{
    return GetPartyById(CursorId());
}

// Null for a dead or invalid cursor party. StepThink calls a handler only with a live party that
// has not acted, which is why the handlers use the result without a test.
const Weapon* CursorWeapon()
{
    const Party* p = CursorParty();
    return p && p->weapon != kNoWeapon ? GetWeaponTable() + p->weapon : nullptr;
}

// What an argument means depends on the letter: a minimum of kills or machines, a percentage, a
// range multiplier or plain move points.
unsigned Arg(int i)
{
    return Ctx().current.args[i];
}

unsigned CursorRange()
{
    return GetPartyMoveRange(CursorParty(), CursorWeapon());
}

// r x a taken to 16 bits.
unsigned Times(unsigned r, unsigned a)
{
    // 6 x 3 gives 18 points, about three turns of movement; a product of 70000 would come out as
    // 4464.
    return static_cast<uint16_t>(r * a);
}

// Flood from the cursor party's hex with its own weapon.
void FloodFromParty(unsigned movePoints, int markTargets)
{
    // Zones of control count here. Each flood replaces the marks and totals of the one before, so
    // a caller must copy what it still needs first.
    const Party* p = CursorParty();
    ThinkFlood(p->x, p->y, CursorWeapon(), static_cast<int>(movePoints), Ctx().nation, markTargets,
               0);
}

void FloodPartyRange()
{
    FloodFromParty(CursorRange(), 0);
}

void ClearScores()
{
    // Run after a flood and before scoring: the marks stay for the tests that follow, and a cell
    // left unscored holds 0, which a search for the highest score does not take.
    ClearMoveCosts(Ctx().scoreGrid);
}

bool IsOwnParty(unsigned id)
{
    return IsPartyId(id) && GetPartyNation(id) == Ctx().nation &&
           GetPartyTable()[id].weapon != kNoWeapon;
}

// Fills both pointers only when it returns true; on false they keep their old value.
bool IsOwnPartyOf(unsigned id, const Party** party, const Weapon** weapon)
{
    if (!IsOwnParty(id))
        return false;
    *party = GetPartyTable() + id;
    *weapon = WeaponOfParty(**party);
    return true;
}

bool HasFreeCargoSlot(const Party& p, const Weapon& w)
{
    // The capacity in the weapon row may exceed the slot array, so the smaller of the two bounds
    // the loop.
    const int capacity = w.cargoCapacity < kCargoSlots ? w.cargoCapacity : int{kCargoSlots};
    for (int i = 0; i < capacity; ++i) {
        if (p.cargo[i] == kNoParty)
            return true;
    }
    return false;
}

int BuildingCapacity(const Building& b)
{
    return b.capacity < kBuildingPartySlots ? b.capacity : int{kBuildingPartySlots};
}

bool HasFreeStoredSlot(const Building& b)
{
    const int capacity = BuildingCapacity(b);
    for (int i = 0; i < capacity; ++i) {
        if (b.parties[i] == kNoParty)
            return true;
    }
    return false;
}

// The caller must pass a hex on the map. A building entry of kind kNoBuilding counts as no
// building.
const Building* BuildingOnHex(int x, int y)
{
    const unsigned b = GetMapHex(x, y)->building;
    if (!IsBuildingIndex(b))
        return nullptr;
    const Building* building = GetBuildingTable() + b;
    return building->kind != kNoBuilding ? building : nullptr;
}

// A party on the hex, if any, is allied to the acting nation.
bool IsHexFreeOrAllied(int x, int y)
{
    const unsigned party = GetMapHex(x, y)->party;
    return !IsPartyId(party) || IsAllied(Ctx().nation, GetPartyNation(party));
}

bool IsHexEmpty(int x, int y)
{
    return !IsPartyId(GetMapHex(x, y)->party);
}

// An army base takes both air and ground parties, a naval base only sea parties, and an unknown
// domain suits nothing.
bool DoesBuildingSuitDomain(unsigned kind, unsigned domain)
{
    switch (domain) {
    case kDomainAir:
        return kind == kBuildingAirBase || kind == kBuildingArmyBase;
    case kDomainGround:
        return kind == kBuildingCapital || kind == kBuildingCity || kind == kBuildingArmyBase;
    case kDomainSea:
        return kind == kBuildingNavalBase;
    default:
        return false;
    }
}

// Both ends count, so the callers rely on the classes between their two constants being numbered
// in one run.
bool IsArmClassIn(const Weapon* w, unsigned first, unsigned last)
{
    return w->armClass >= first && w->armClass <= last;
}

// The classes that fight after moving, and those that fire from where they
// stand.
bool IsCloseCombatArm(const Weapon* w)
{
    return IsArmClassIn(w, kArmCloseVsAir, kArmCloseVsSea);
}

bool IsStandOffArm(const Weapon* w)
{
    return IsArmClassIn(w, kArmStandOffVsAir, kArmStandOffVsSea);
}

// The common conditions of the fighting letters E-H, W, X (before the
// handler's own).
bool IsReadyToFight(const Party* p, unsigned minMachines)
{
    return p->machines >= minMachines && p->ammunition > 0 && p->morale > 0;
}

// Score of one enemy cell: expected kills of the cursor party against it.
void ScoreEnemyCells(bool rangeTests, unsigned minKills)
{
    const ThinkContext& c = Ctx();
    const Party* self = CursorParty();
    const Weapon* w = CursorWeapon();
    // One visibility bit per nation: nation 3 tests bit value 4. An enemy whose bit is not set is
    // left unscored.
    const uint8_t sight = static_cast<uint8_t>(1u << (c.nation - 1));
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            ReachCell& cell = Cell(x, y);
            if (cell.mark != kKindTarget)
                continue;
            const MapHex* hex = GetMapHex(x, y);
            const unsigned target = hex->party;
            if (!IsPartyId(target) || IsAllied(c.nation, GetPartyNation(target)))
                continue;
            if ((hex->visibility & sight) == 0)
                continue;
            const Party& t = GetPartyTable()[target];
            if (t.weapon == kNoWeapon)
                continue;
            // Used when the party fires from where it stands: the target must lie within the range
            // of the attack slot for its domain, and a slot marked indirect cannot hit a neighbour
            // at distance 1.
            if (rangeTests) {
                const unsigned domain = GetWeaponTable()[t.weapon].domain;
                if (domain > kDomainSea)
                    continue;
                const AttackSlot& slot = w->attacks[domain];
                const unsigned distance = GetHexDistance(self->x, self->y, x, y);
                if (distance > slot.range || (distance == 1 && slot.indirect == 1))
                    continue;
            }
            BattleResult own{}, other{};
            if (!CalcBattle(0, CursorId(), target, &own, &other, 0))
                continue;
            // The kills become the score. With a minimum of 0 a forecast of 0 kills is still
            // written, but the search for the highest score passes it over.
            if (own.expectedKills >= minKills)
                cell.cost = static_cast<uint8_t>(own.expectedKills);
        }
    }
}

// Can the own party standing on the open map take the cursor party aboard.
bool CanTakeOnOpenMap(const Party& carrier, const Weapon& cw, int x, int y, uint8_t mask)
{
    // The mask is the boarding weapon's carrierKinds, one bit per carrier type: 0x01 carrier, 0x02
    // transport ship, 0x04 transport plane, 0x08 landing ship, 0x10 helicopter carrier. A mask of
    // 0x11 therefore fits both carrier types and nothing else.
    if (!HasFreeCargoSlot(carrier, cw))
        return false;
    const uint8_t terrain = GetMapHex(x, y)->terrain;
    // Terrain and building kinds share one numbering, so the hex's terrain can be compared with a
    // building constant. Ships at a naval base are left to CanTakeFromStore.
    if (cw.armClass == kArmCarrier && terrain != kBuildingNavalBase) {
        if (cw.weaponType == kTypeCarrier && (mask & 0x01))
            return true;
        if (cw.weaponType == kTypeHelicopterCarrier && (mask & 0x10))
            return true;
    }
    return cw.weaponType == kTypeLandingShip && terrain == kTerrainShallows && (mask & 0x08);
}

// Can a party stored in the building take the cursor party aboard.
bool CanTakeFromStore(const Party& carrier, const Weapon& cw, unsigned buildingKind, uint8_t mask)
{
    if ((cw.armClass != kArmCarrier && cw.armClass != kArmTransport) ||
        !HasFreeCargoSlot(carrier, cw))
        return false;
    // The place decides the type: only a transport plane loads at an air base, and the four ship
    // types load at a naval base, each by its own mask bit.
    if (buildingKind == kBuildingAirBase)
        return cw.weaponType == kTypeTransportPlane && (mask & 0x04);
    if (buildingKind == kBuildingNavalBase) {
        return (cw.weaponType == kTypeCarrier && (mask & 0x01)) ||
               (cw.weaponType == kTypeHelicopterCarrier && (mask & 0x10)) ||
               (cw.weaponType == kTypeLandingShip && (mask & 0x08)) ||
               (cw.weaponType == kTypeTransportShip && (mask & 0x02));
    }
    return false;
}

// An own carrier (arm class 7) with a free slot of the type the air party's
// cargo mask asks for.
bool IsSupplyCarrierFor(unsigned id, uint8_t mask)
{
    const Party* p;
    const Weapon* w;
    if (!IsOwnPartyOf(id, &p, &w) || w->armClass != kArmCarrier || !HasFreeCargoSlot(*p, *w))
        return false;
    return (w->weaponType == kTypeCarrier && (mask & 0x01)) ||
           (w->weaponType == kTypeHelicopterCarrier && (mask & 0x10));
}

void SetCell(int x, int y, int score, uint16_t code)
{
    // The code replaces the flood distance in total, so the handler can later read from the chosen
    // cell which carrier or kind of supply it found.
    ReachCell& cell = Cell(x, y);
    cell.cost = static_cast<uint8_t>(score);
    cell.total = code;
}

// Shared tail of K and L: the kind grid was filled by the first flood.
void ScoreLoadUnloadCells(unsigned movePoints)
{
    const ThinkContext& c = Ctx();
    const Party* self = CursorParty();
    const Weapon* w = CursorWeapon();
    const uint8_t* kinds = GetThinkKindGrid();
    // Second flood, this time with the transport's own weapon. A place counts only if this flood
    // and the one saved in the kind grid both reached it: the transport can get there, and so can
    // ground troops from the other side.
    FloodFromParty(movePoints, 0);
    ClearScores();
    // Takes the hex the transport already stands on out of the choice.
    if (IsHexOnMap(self->x, self->y))
        Cell(self->x, self->y).mark = kKindNone;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            ReachCell& cell = Cell(x, y);
            if (cell.mark != kKindReached || kinds[y * kMapSize + x] != kKindReached)
                continue;
            const MapHex* hex = GetMapHex(x, y);
            // Empty shallows serve landing ships alone; for other transports the cell is finished
            // here, with no score.
            if (hex->terrain == kTerrainShallows && IsHexEmpty(x, y)) {
                if (w->weaponType == kTypeLandingShip)
                    cell.cost = static_cast<uint8_t>(ClosenessScore(self->x, self->y, x, y));
                continue;
            }
            const Building* b = BuildingOnHex(x, y);
            if (!b || !IsAllied(c.nation, b->owner) || !IsHexFreeOrAllied(x, y) ||
                !HasFreeStoredSlot(*b))
                continue;
            // Pairs each transport type with the base it can use: planes with air bases, ships
            // with naval bases.
            const bool suits =
                (b->kind == kBuildingAirBase && w->weaponType == kTypeTransportPlane) ||
                (b->kind == kBuildingNavalBase &&
                 (w->weaponType == kTypeLandingShip || w->weaponType == kTypeTransportShip));
            if (suits)
                cell.cost = static_cast<uint8_t>(ClosenessScore(self->x, self->y, x, y));
        }
    }
}

void CopyKindsToKindGrid()
{
    uint8_t* kinds = GetThinkKindGrid();
    for (int i = 0; i < kHexCount; ++i)
        kinds[i] = Ctx().scoreGrid->cells[i].mark;
}

// F and G/X: the best kind-2 target with a free kind-1 neighbour.
// Returns true with the neighbour and the target, false when no order.
bool FindAttackApproach(int* nx, int* ny, int* tx, int* ty)
{
    const Party* self = CursorParty();
    // The scorers wiped the marks under allied parties, the cursor party's own hex among them, so
    // it is marked again here.
    if (IsHexOnMap(self->x, self->y))
        Cell(self->x, self->y).mark = kKindReached;
    int bx, by;
    while (FindBestGridCell(kKindTarget, true, &bx, &by)) {
        for (int d = 0; d < kDirectionCount; ++d) {
            uint16_t x, y;
            ThinkNeighbourHex(bx, by, d, &x, &y);
            if (x == 0xFFFF || Cell(x, y).mark != kKindReached)
                continue;
            if (!IsHexEmpty(x, y))
                return false;
            *nx = x;
            *ny = y;
            *tx = bx;
            *ty = by;
            return true;
        }
        // No reached hex touches this target, so it is struck off and the loop goes on with the
        // next best. Each round removes one target cell, which is why the loop ends.
        ReachCell& best = Cell(bx, by);
        best.mark = kKindNone;
        best.cost = 0;
    }
    return false;
}

bool HasTarget()
{
    return IsNationNumber(Ctx().targetNation);
}

// Serves letters G and X. Argument 0 is the least number of kills, argument 1 the least number of
// machines, argument 2 the range multiplier. With air false, sea weapons pass as well as ground
// ones.
void ThinkAdvance(bool air)
{
    Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if ((w->domain == kDomainAir) != air || !IsCloseCombatArm(w) || !IsReadyToFight(p, Arg(1)) ||
        !CanActFromHex(p))
        return;
    const unsigned points = Times(CursorRange(), Arg(2));
    ScoreReachTargets(points, Arg(0));
    // The approach hex only proves that the target can be attacked; the march heads for the target
    // itself.
    int nx, ny, tx, ty;
    if (FindAttackApproach(&nx, &ny, &tx, &ty))
        MoveToward(points, tx, ty);
}

// The stand-off counterpart of ThinkAdvance, with the same arguments. It needs no free hex beside
// the target and follows the route towards it.
void ThinkApproach(bool air)
{
    Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if ((w->domain == kDomainAir) != air || !IsStandOffArm(w) || !IsReadyToFight(p, Arg(1)) ||
        !CanActFromHex(p))
        return;
    ScoreFireTargets(Times(CursorRange(), Arg(2)), Arg(0));
    int x, y;
    if (FindBestGridCell(kKindTarget, true, &x, &y))
        MoveAlongRoute(x, y);
}

void MarchIf(bool condition, int defendHome)
{
    if (condition)
        MarchOnTarget(defendHome);
}

void LetterB()
{
    MarchIf(CursorWeapon()->armClass == kArmScout, 0);
}
void LetterN()
{
    // The 1 lets these parties turn back to the capital while an enemy is near it; scouts and
    // capturers march on with 0.
    MarchIf(IsCloseCombatArm(CursorWeapon()), 1);
}
void LetterO()
{
    MarchIf(IsStandOffArm(CursorWeapon()), 1);
}
void LetterQ()
{
    MarchIf(CursorWeapon()->armClass == kArmCapturer, 0);
}
void LetterR()
{
    MarchOnTarget(0);
}
// Fills the unused letters, so that StepThink can call any table entry without a null test.
void NoOrder() {}

} // namespace

// Scans the grid row by row for the best score among cells of one kind. The outputs are written
// only when it returns true.
bool FindBestGridCell(int kind, bool highest, int* outX, int* outY)
{
    // The start values shut out the worst score: in a search for the highest, a cell with 0 is not
    // taken, and in a search for the lowest, a cell with 255. The scorers rely on this to leave
    // cells out.
    int best = highest ? 0 : 255;
    bool taken = false;
    const ReachCell* cells = Ctx().scoreGrid->cells;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const ReachCell& cell = cells[y * kMapSize + x];
            if (cell.mark != kind)
                continue;
            const int score = cell.cost;
            bool take;
            if (highest)
                take = score > best || (score == best && best != 0 && GetRandom100() % 100 >= 50);
            else
                take = score < best || (score == best && best != 255 && GetRandom100() % 100 >= 50);
            if (take) {
                best = score;
                *outX = x;
                *outY = y;
                taken = true;
            }
        }
    }
    return taken;
}

// Nearer is higher: distance 0 gives 126, distance 10 gives 116. Distances on a 48 x 48 map stay
// below 95, so the score fits a byte and stays above 0, and a scored cell can be picked.
int ClosenessScore(int x1, int y1, int x2, int y2)
{
    return 126 - GetHexDistance(x1, y1, x2, y2);
}

// Takes occupied hexes out of the choice by wiping their marks. With alliedOnly set, enemy hexes
// keep theirs, which the fighting scorers need to find targets; with 0 every party in the open is
// wiped.
void ClearPartyHexKinds(int alliedOnly)
{
    const ThinkContext& c = Ctx();
    const Party* parties = GetPartyTable();
    for (unsigned n = 1; n <= kNationCount; ++n) {
        if (alliedOnly && !IsAllied(c.nation, n))
            continue;
        for (int slot = 0; slot < kPartiesPerNation; ++slot) {
            const Party& p = parties[(n - 1) * kPartiesPerNation + slot];
            // Parties aboard a carrier or stored in a building do not occupy the hex themselves.
            if (p.weapon == kNoWeapon || (p.flags & kOutOfPlayFlags) || !IsHexOnMap(p.x, p.y))
                continue;
            Cell(p.x, p.y).mark = kKindNone;
        }
    }
}

void ThinkNeighbourHex(int x, int y, int direction, uint16_t* nx, uint16_t* ny)
{
    HexNeighbour(x, y, direction, nx, ny);
}

bool IsPartyInOpen(const Party* party)
{
    return (party->flags & kOutOfPlayFlags) == 0;
}

// Tells whether a party can leave or fight from its place. A party that is not aboard passes, even
// when stored in a building; for one aboard, the carrier's type and place decide.
bool CanActFromHex(const Party* party)
{
    if (!(party->flags & kPartyAboard))
        return true;
    const Party* carrier = GetPartyById(party->carrier);
    if (!carrier || carrier->weapon == kNoWeapon)
        return false;
    const unsigned type = GetWeaponTable()[carrier->weapon].weaponType;
    const uint8_t terrain =
        IsHexOnMap(carrier->x, carrier->y) ? GetMapHex(carrier->x, carrier->y)->terrain : 0;
    // A carrier out in the open: both carrier types let parties off anywhere, a landing ship only
    // in shallows, other transports not at all.
    if (!(carrier->flags & kStowedFlags)) {
        return type == kTypeCarrier || type == kTypeHelicopterCarrier ||
               (type == kTypeLandingShip && terrain == kTerrainShallows);
    }
    // The carrier itself lies in a building: planes unload at an air base, landing and transport
    // ships at a naval base.
    if (type == kTypeTransportPlane)
        return terrain == kBuildingAirBase;
    if (type == kTypeLandingShip || type == kTypeTransportShip)
        return terrain == kBuildingNavalBase;
    return true;
}

// Scores targets for stand-off fire. An extra of 0 means firing from the present hex, so real
// distances are tested; otherwise extra is the movement to be made first, and range is left out.
void ScoreFireTargets(unsigned extra, unsigned minKills)
{
    const Party* p = CursorParty();
    // The template weapon is used rather than the party's own, so the search area does not depend
    // on how the party moves. With extra 18 the flood has 33 points.
    ThinkFlood(p->x, p->y, GetTemplateWeapon(), static_cast<int>(extra) + 15, Ctx().nation, 1, 0);
    ClearPartyHexKinds(1);
    ClearScores();
    if (extra != 0)
        gIgnoreAttackRange = 1;
    // This switch and gIgnoreAttackRange are globals, raised for the scoring alone. An early
    // return between raising and clearing them would leave them on for later battle forecasts.
    gUncappedKills = 1;
    ScoreEnemyCells(extra == 0, minKills);
    gUncappedKills = 0;
    if (extra != 0)
        gIgnoreAttackRange = 0;
}

// Scores targets for close combat: the party's own flood marks what it can walk up to. Range is
// ignored because the party will stand beside the target when it fights.
void ScoreReachTargets(unsigned movePoints, unsigned minKills)
{
    FloodFromParty(movePoints, 1);
    ClearPartyHexKinds(1);
    ClearScores();
    gIgnoreAttackRange = 1;
    gUncappedKills = 1;
    ScoreEnemyCells(false, minKills);
    gUncappedKills = 0;
    gIgnoreAttackRange = 0;
}

// Scores the hexes within this turn's range by their nearness to the goal. It runs a flood of its
// own, so marks from before the call are lost. Every hex held by a party in the open drops out.
void ScoreClosenessTo(int x, int y)
{
    FloodPartyRange();
    ClearPartyHexKinds(0);
    ClearScores();
    for (int cy = 0; cy < kMapSize; ++cy) {
        for (int cx = 0; cx < kMapSize; ++cx) {
            ReachCell& cell = Cell(cx, cy);
            if (cell.mark == kKindReached)
                cell.cost = static_cast<uint8_t>(ClosenessScore(x, y, cx, cy));
        }
    }
}

// Gives a move to the free hex within this turn's range that lies nearest the goal by plain
// distance, whatever the terrain between. Only when no such hex exists does it fall back on the
// traced route.
void MoveToward(unsigned movePoints, int x, int y)
{
    FloodFromParty(movePoints, 0);
    ScoreClosenessTo(x, y);
    int bx, by;
    if (FindBestGridCell(kKindReached, true, &bx, &by))
        SetThinkMove(bx, by);
    else
        MoveAlongRoute(x, y);
}

// Sends the party one turn further along a real path. It floods the whole map to find the path,
// floods this turn's range to see how much of it can be covered now, and orders a move to the last
// hex covered.
void MoveAlongRoute(int x, int y)
{
    if (!IsHexOnMap(x, y))
        return;
    const Party* p = CursorParty();
    const unsigned r = CursorRange();
    if (r == 0)
        return;
    FloodFromParty(r, 0);
    // A goal already within this turn's range gets no order here; callers that want to act on the
    // goal test for that case themselves.
    if (Cell(x, y).mark == kKindReached)
        return;
    FloodFromParty(kWholeMapMovePoints, 0);
    if (Cell(x, y).mark == kKindNone) {
        // Enemy zones of control may close every path, so a second flood ignores them before the
        // goal is given up as out of reach.
        ThinkFlood(p->x, p->y, CursorWeapon(), kWholeMapMovePoints, Ctx().nation, 0, 1);
        if (Cell(x, y).mark == kKindNone) {
            // No path at all, over water for instance: go to the free hex nearest the goal.
            ScoreClosenessTo(x, y);
            int bx, by;
            if (FindBestGridCell(kKindReached, true, &bx, &by))
                SetThinkMove(bx, by);
            return;
        }
    }
    RouteStep* route = GetThinkRouteBuffer();
    // The trace reads the whole-map flood still in the grid, so it must come before the range
    // flood below, which wipes it.
    TraceMoveRoute(Ctx().scoreGrid, route, x, y);
    FloodFromParty(r, 0);
    int hx = p->x, hy = p->y;
    int rememberedX = hx, rememberedY = hy;
    // A step of 0, 0 ends the route. If the range covers four of nine steps, the fifth lands on an
    // unmarked hex, the loop breaks, and the remembered hex is the fourth.
    for (int i = 0; i < kRouteMaxSteps && (route[i].dx != 0 || route[i].dy != 0); ++i) {
        rememberedX = hx;
        rememberedY = hy;
        hx += route[i].dx;
        hy += route[i].dy;
        if (!IsHexOnMap(hx, hy) || Cell(hx, hy).mark != kKindReached)
            break;
        rememberedX = hx;
        rememberedY = hy;
    }
    // Not even the first step can be made this turn, so no order is given.
    if (rememberedX == p->x && rememberedY == p->y)
        return;
    // The remembered hex may be occupied, so the move goes to the free hex nearest to it.
    ScoreClosenessTo(rememberedX, rememberedY);
    int bx, by;
    if (FindBestGridCell(kKindReached, true, &bx, &by))
        SetThinkMove(bx, by);
}

// Common march of letters B, N, O, Q and R. With defendHome 1 and an enemy within 8 of the capital
// when the phase began, the party heads home instead of for the enemy capital.
void MarchOnTarget(int defendHome)
{
    const ThinkContext& c = Ctx();
    const Party* p = CursorParty();
    if (!CanActFromHex(p))
        return;
    if (defendHome == 1 && c.enemyNear8) {
        MoveToward(CursorRange(), c.capitalX, c.capitalY);
        return;
    }
    // Without a target nation there is nowhere to march.
    if (!HasTarget())
        return;
    const Nation& target = GetNationTable()[c.targetNation - 1];
    MoveAlongRoute(target.capitalX, target.capitalY);
}

// Choosing a target floods the score grid anew, so callers must have copied the chosen hex out of
// the grid before this call.
void RetargetIfCapital(int x, int y)
{
    if (IsHexOnMap(x, y) && GetMapHex(x, y)->terrain == kBuildingCapital)
        ChooseTargetNation();
}

// Marks of reached buildings that no ally owns are scored by nearness. Buildings with an allied
// party on them drop out, since their marks are wiped first.
void ScoreCapturableBuildings(unsigned m)
{
    const ThinkContext& c = Ctx();
    const Party* p = CursorParty();
    FloodFromParty(m, 0);
    ClearPartyHexKinds(1);
    ClearScores();
    // Signed on purpose: near the edge, 3 - 8 must give -5, which the bounds test skips. In
    // unsigned arithmetic it would wrap to a huge number.
    const int reach = static_cast<int>(m);
    for (int y = p->y - reach; y <= p->y + reach; ++y) {
        if (y < 0 || y >= kMapSize)
            continue;
        for (int x = p->x - reach; x <= p->x + reach; ++x) {
            if (x < 0 || x >= kMapSize)
                continue;
            const Building* b = BuildingOnHex(x, y);
            if (!b || IsAllied(c.nation, b->owner) || Cell(x, y).mark != kKindReached)
                continue;
            Cell(x, y).cost = static_cast<uint8_t>(ClosenessScore(p->x, p->y, x, y));
        }
    }
}

// Scores places to refuel and rearm, and leaves in total what each one is: a carrier's party id,
// kSupplyCodeBase or kSupplyCodeVehicle. The tests run in that order, and a carrier or base that
// fits ends the work on the cell.
void ScoreSupplyPlaces(unsigned m)
{
    const ThinkContext& c = Ctx();
    const Party* self = CursorParty();
    const Weapon* w = CursorWeapon();
    FloodFromParty(m, 0);
    ClearScores();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const MapHex* hex = GetMapHex(x, y);
            const Building* b = BuildingOnHex(x, y);
            const unsigned party = hex->party;
            if (!b && !IsPartyId(party))
                continue;
            const bool reached = Cell(x, y).mark == kKindReached;
            const int closeness = ClosenessScore(self->x, self->y, x, y);

            // 1. A carrier for an air party.
            if (w->domain == kDomainAir && reached) {
                // A carrier at sea is the party on the hex; one at a naval base has to be looked
                // up in the building's list, as the branch below does.
                if (hex->terrain != kBuildingNavalBase &&
                    IsSupplyCarrierFor(party, w->carrierKinds)) {
                    SetCell(x, y, closeness, static_cast<uint16_t>(party));
                    continue;
                }
                if (hex->terrain == kBuildingNavalBase && b && IsAllied(c.nation, b->owner)) {
                    // Starts at -1, outside the range of stored ids, and the first carrier that
                    // fits ends the search.
                    int found = -1;
                    for (int i = 0; i < BuildingCapacity(*b) && found < 0; ++i) {
                        if (IsSupplyCarrierFor(b->parties[i], w->carrierKinds))
                            found = b->parties[i];
                    }
                    if (found >= 0) {
                        SetCell(x, y, closeness, static_cast<uint16_t>(found));
                        continue;
                    }
                }
            }
            // 2. A base.
            if (reached && b && IsHexFreeOrAllied(x, y) && IsAllied(c.nation, b->owner) &&
                (b->housing & 0x01) && HasFreeStoredSlot(*b) &&
                DoesBuildingSuitDomain(b->kind, w->domain) && (w->supplyFlags & 0x01)) {
                SetCell(x, y, closeness, kSupplyCodeBase);
                continue;
            }
            // 3. A supply vehicle: scored on its own hex by its free neighbours.
            const Party* vehicle;
            const Weapon* vw;
            if ((w->supplyFlags & 0x08) && IsOwnPartyOf(party, &vehicle, &vw) &&
                vw->armClass == kArmSupplyVehicle) {
                for (int d = 0; d < kDirectionCount; ++d) {
                    uint16_t nx, ny;
                    ThinkNeighbourHex(x, y, d, &nx, &ny);
                    if (nx == 0xFFFF || Cell(nx, ny).mark != kKindReached)
                        continue;
                    Cell(x, y).total = kSupplyCodeVehicle;
                    // Only a free neighbour gives a score, and a later free neighbour replaces an
                    // earlier one. A vehicle with no free reached neighbour keeps 0 and is not
                    // chosen.
                    if (IsHexEmpty(nx, ny))
                        Cell(x, y).cost =
                            static_cast<uint8_t>(ClosenessScore(self->x, self->y, nx, ny));
                }
            }
        }
    }
}

// Every party of the nation counts, the supply vehicle itself included.
void ScoreSupplySpots(unsigned m)
{
    // The score is the number of own parties around the hex. A spot with none gets 0 and is not
    // chosen, and spots beside the vehicle's present hex count the vehicle too.
    const ThinkContext& c = Ctx();
    FloodFromParty(m, 0);
    ClearScores();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            ReachCell& cell = Cell(x, y);
            if (cell.mark != kKindReached || !IsHexEmpty(x, y))
                continue;
            int around = 0;
            for (int d = 0; d < kDirectionCount; ++d) {
                uint16_t nx, ny;
                ThinkNeighbourHex(x, y, d, &nx, &ny);
                if (nx == 0xFFFF)
                    continue;
                const unsigned party = GetMapHex(nx, ny)->party;
                if (IsPartyId(party) && GetPartyNation(party) == c.nation)
                    ++around;
            }
            cell.cost = static_cast<uint8_t>(around);
        }
    }
}

// Stricter than the supply bases: the building must belong to the nation itself, an ally's does
// not do, and another housing bit is asked for.
void ScoreReplenishBuildings(unsigned m)
{
    const ThinkContext& c = Ctx();
    const Party* self = CursorParty();
    const Weapon* w = CursorWeapon();
    FloodFromParty(m, 0);
    ClearScores();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            ReachCell& cell = Cell(x, y);
            if (cell.mark != kKindReached)
                continue;
            const Building* b = BuildingOnHex(x, y);
            if (!b || b->owner != c.nation || !IsHexFreeOrAllied(x, y) || !(b->housing & 0x02) ||
                !HasFreeStoredSlot(*b) || !DoesBuildingSuitDomain(b->kind, w->domain))
                continue;
            cell.cost = static_cast<uint8_t>(ClosenessScore(self->x, self->y, x, y));
        }
    }
}

// Finds own carriers with room for the cursor party and leaves the carrier's id in the cell's
// total, where ThinkBoard reads it. A carrier in the open comes before those stored in a building
// on the same hex.
void ScoreTransports(unsigned m)
{
    const ThinkContext& c = Ctx();
    const Party* self = CursorParty();
    const Weapon* w = CursorWeapon();
    const uint8_t mask = w->carrierKinds;
    FloodFromParty(m, 0);
    ClearScores();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            if (Cell(x, y).mark != kKindReached)
                continue;
            const int closeness = ClosenessScore(self->x, self->y, x, y);
            const unsigned party = GetMapHex(x, y)->party;
            const Party* carrier;
            const Weapon* cw;
            // The cursor party stands on a reached hex itself and must not be offered as its own
            // carrier.
            if (party != CursorId() && IsOwnPartyOf(party, &carrier, &cw) &&
                CanTakeOnOpenMap(*carrier, *cw, x, y, mask)) {
                SetCell(x, y, closeness, static_cast<uint16_t>(party));
                continue;
            }
            const Building* b = BuildingOnHex(x, y);
            if (!b || b->owner != c.nation)
                continue;
            for (int i = 0; i < BuildingCapacity(*b); ++i) {
                const unsigned stored = b->parties[i];
                if (stored == CursorId() || !IsOwnPartyOf(stored, &carrier, &cw))
                    continue;
                // The first stored carrier that fits is taken; the rest of the list is not
                // compared.
                if (CanTakeFromStore(*carrier, *cw, b->kind, mask)) {
                    SetCell(x, y, closeness, static_cast<uint16_t>(stored));
                    break;
                }
            }
        }
    }
}

// Loading places must lie within 15 ground move points of the own capital, zones of control
// ignored.
void ScoreLoadingPlaces(unsigned m)
{
    const ThinkContext& c = Ctx();
    ThinkFlood(c.capitalX, c.capitalY, GetTemplateWeapon(), 15, c.nation, 0, 1);
    CopyKindsToKindGrid();
    ScoreLoadUnloadCells(m);
}

// The flood starts at the target capital, so the places it marks are those joined to that capital
// by land. Needs a target nation; ThinkGoUnload tests for one.
void ScoreUnloadingPlaces(unsigned m)
{
    const ThinkContext& c = Ctx();
    ThinkFlood(c.targetX, c.targetY, GetTemplateWeapon(), kWholeMapMovePoints, c.targetNation, 0,
               1);
    CopyKindsToKindGrid();
    ScoreLoadUnloadCells(m);
}

// ---- handlers ----

void ThinkCapture()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    // A party already in its alternate form is left to letter S, which can change it back.
    if (w->armClass != kArmCapturer || (p->flags & kPartyAlternateForm))
        return;
    const unsigned r = CursorRange();
    if (r == 0 || !CanActFromHex(p))
        return;
    ScoreCapturableBuildings(r);
    int x, y;
    if (!FindBestGridCell(kKindReached, true, &x, &y))
        return;
    // Must follow the search, since it may overwrite the grid; x and y are already copied.
    RetargetIfCapital(x, y);
    SetThinkTransform(1, x, y);
}

void ThinkResupply()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    // Bit 0x01 allows supply at a base and 0x08 supply from a vehicle; a weapon with neither has
    // nothing to look for.
    if ((p->flags & kStowedFlags) || !(w->supplyFlags & 0x09))
        return;
    const unsigned a1 = Arg(0);
    const unsigned maxFuel = w->fuel;
    const unsigned fuel = p->fuel;
    // Argument 0 is a percentage. With 40 and a full tank of 60 the limit is 24, so fuel 23 counts
    // as low and 24 does not. Either fuel or ammunition is enough.
    const bool low = fuel < maxFuel * a1 / 100 || p->ammunition < w->ammunition * a1 / 100u;
    if (!low || !CanActFromHex(p))
        return;
    // The search looks several turns ahead; the flood after it tells whether the place found can
    // be reached this turn.
    const unsigned points = Times(CursorRange(), Arg(1));
    ScoreSupplyPlaces(points);
    int x, y;
    if (!FindBestGridCell(kKindReached, true, &x, &y))
        return;
    // Must be read before FloodPartyRange, which overwrites the totals.
    const unsigned code = Cell(x, y).total;
    FloodPartyRange();
    const bool reachable = Cell(x, y).mark == kKindReached;
    if (code == kSupplyCodeBase) {
        if (reachable)
            SetThinkStow(1, x, y);
        else
            MoveAlongRoute(x, y);
    } else if (code == kSupplyCodeVehicle) {
        // The chosen cell is the vehicle's own, occupied hex, so the party is sent to a free hex
        // near it.
        MoveToward(points, x, y);
    } else if (IsPartyId(code)) {
        if (reachable)
            SetThinkLoad(1, x, y, code);
        else
            MoveAlongRoute(x, y);
    }
}

void ThinkSupplyVehicle()
{
    const Party* p = CursorParty();
    if (CursorWeapon()->armClass != kArmSupplyVehicle || !CanActFromHex(p))
        return;
    // Argument 1 is taken as move points as it stands, not multiplied by the range as in the other
    // letters.
    ScoreSupplySpots(Arg(1));
    int x, y;
    if (!FindBestGridCell(kKindReached, true, &x, &y))
        return;
    FloodPartyRange();
    if (Cell(x, y).mark == kKindReached && IsHexEmpty(x, y))
        SetThinkMove(x, y);
    else
        MoveAlongRoute(x, y);
}

// Letter E: stand-off parties fire without moving, so only the present hex matters.
void ThinkFireInPlace()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if (!IsStandOffArm(w) || !IsReadyToFight(p, Arg(1)))
        return;
    // A party in a building or aboard needs its hex empty and a place it can act from; one already
    // in the open needs neither test.
    if (!IsPartyInOpen(p) &&
        (!IsHexOnMap(p->x, p->y) || !IsHexEmpty(p->x, p->y) || !CanActFromHex(p)))
        return;
    ScoreFireTargets(0, Arg(0));
    int x, y;
    if (FindBestGridCell(kKindTarget, true, &x, &y))
        SetThinkBattle(0, 0, 0, x, y);
}

// Letter F: looks only as far as this turn's range, because the order moves to the approach hex
// and fights in one go.
void ThinkAttack()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if (!IsCloseCombatArm(w) || !IsReadyToFight(p, Arg(1)) || !CanActFromHex(p))
        return;
    ScoreReachTargets(CursorRange(), Arg(0));
    int nx, ny, tx, ty;
    if (FindAttackApproach(&nx, &ny, &tx, &ty))
        SetThinkBattle(1, nx, ny, tx, ty);
}

void ThinkAdvanceGround()
{
    ThinkAdvance(false);
}

void ThinkAdvanceAir()
{
    ThinkAdvance(true);
}

void ThinkApproachGround()
{
    ThinkApproach(false);
}

void ThinkApproachAir()
{
    ThinkApproach(true);
}

void ThinkBoard()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    // The five low bits name the carrier types; a weapon with none of them set cannot board
    // anything.
    if ((p->flags & kPartyAboard) || !(w->carrierKinds & 0x1F))
        return;
    ScoreTransports(CursorRange());
    int x, y;
    // ScoreTransports left the carrier's party id in total.
    if (FindBestGridCell(kKindReached, true, &x, &y))
        SetThinkLoad(1, x, y, Cell(x, y).total);
}

// K and L: an empty (K) or loaded (L) transport goes to the best place its
// scorer finds within this turn's move.
void SendTransport(bool loaded, void (*score)(unsigned))
{
    const Party* p = CursorParty();
    // The cargo flag must match: letter K skips transports that carry something, letter L those
    // that are empty.
    if (CursorWeapon()->armClass != kArmTransport ||
        ((p->flags & kPartyCarriesCargo) != 0) != loaded)
        return;
    score(CursorRange());
    int x, y;
    if (FindBestGridCell(kKindReached, true, &x, &y))
        SetThinkStow(1, x, y);
}

void ThinkGoLoad()
{
    SendTransport(false, ScoreLoadingPlaces);
}

void ThinkGoUnload()
{
    if (HasTarget())
        SendTransport(true, ScoreUnloadingPlaces);
}

void ThinkCaptureFar()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if (w->armClass != kArmCapturer || (p->flags & kPartyAlternateForm) || !CanActFromHex(p))
        return;
    const unsigned r = CursorRange();
    if (r == 0)
        return;
    // The search reaches argument 0 times this turn's range, unlike letter A, which looks one turn
    // ahead.
    ScoreCapturableBuildings(Times(r, Arg(0)));
    int x, y;
    if (!FindBestGridCell(kKindReached, true, &x, &y))
        return;
    // Floods again with the real range to part buildings that can be taken now from those to walk
    // towards. Allied hexes are wiped again, as this flood has marked them anew.
    FloodPartyRange();
    ClearPartyHexKinds(1);
    if (Cell(x, y).mark == kKindReached) {
        RetargetIfCapital(x, y);
        SetThinkTransform(1, x, y);
    } else {
        MoveToward(r, x, y);
    }
}

void ThinkTransformInPlace()
{
    const ThinkContext& c = Ctx();
    const Party* p = CursorParty();
    if (CursorWeapon()->armClass != kArmCapturer || !CanActFromHex(p) || !IsHexOnMap(p->x, p->y))
        return;
    const unsigned onHex = GetMapHex(p->x, p->y)->party;
    // An empty hex passes too, as when the party is inside something; another party on the hex
    // rules out the change.
    if (IsPartyId(onHex) && onHex != CursorId())
        return;
    // Changing into the alternate form needs a building not held by an ally under the party.
    // Changing back has no such condition.
    if (!(p->flags & kPartyAlternateForm)) {
        const Building* b = BuildingOnHex(p->x, p->y);
        if (!b || IsAllied(c.nation, b->owner))
            return;
        RetargetIfCapital(p->x, p->y);
    }
    SetThinkTransform(0, 0, 0);
}

// Letter V: refills parties of at most argument 0 machines at an own building. Argument 1
// multiplies the range for the search, so the building may be some turns away.
void ThinkReplenish()
{
    const Party* p = CursorParty();
    const Weapon* w = CursorWeapon();
    if ((p->flags & kStowedFlags) || p->machines > Arg(0) || !(w->supplyFlags & 0x06) ||
        !CanActFromHex(p))
        return;
    ScoreReplenishBuildings(Times(CursorRange(), Arg(1)));
    int x, y;
    if (!FindBestGridCell(kKindReached, true, &x, &y))
        return;
    FloodPartyRange();
    if (Cell(x, y).mark == kKindReached) {
        // Already on the building's hex: the order stows without a move.
        if (x == p->x && y == p->y)
            SetThinkStow(0, 0, 0);
        else
            SetThinkStow(1, x, y);
    } else {
        MoveAlongRoute(x, y);
    }
}

// StepThink indexes this table with letter - 'A', so the position alone ties a handler to its
// letter. An entry added or removed in the middle would shift all the letters after it.
const ThinkLetterHandler LetterHandlerTable[26] = {
    ThinkCapture,          // A
    LetterB,               // B
    ThinkResupply,         // C
    ThinkSupplyVehicle,    // D
    ThinkFireInPlace,      // E
    ThinkAttack,           // F
    ThinkAdvanceGround,    // G
    ThinkApproachGround,   // H
    ThinkBoard,            // I
    NoOrder,               // J
    ThinkGoLoad,           // K
    ThinkGoUnload,         // L
    ThinkCaptureFar,       // M
    LetterN,               // N
    LetterO,               // O
    NoOrder,               // P
    LetterQ,               // Q
    LetterR,               // R
    ThinkTransformInPlace, // S
    NoOrder,               // T
    NoOrder,               // U
    ThinkReplenish,        // V
    ThinkApproachAir,      // W
    ThinkAdvanceAir,       // X
    NoOrder,               // Y
    NoOrder,               // Z
};

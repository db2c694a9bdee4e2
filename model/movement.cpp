// Movement range (a bounded cost flood), route trace and hex-grid helpers.
#include "model/movement.h"

#include <cstdlib>
#include <cstring>

#include "model/game_data.h"

namespace {

// Neighbour steps: dx on an even row, dx on an odd row, dy.
const int8_t kNeighbourSteps[2][3][kDirectionCount] = {
    // order 0: SW, W, NW, NE, E, SE
    {{-1, -1, -1, 0, 1, 0}, {0, -1, 0, 1, 1, 1}, {1, 0, -1, -1, 0, 1}},
    // order 1: SE, E, NE, NW, W, SW
    {{0, 1, 0, -1, -1, -1}, {1, 1, 1, 0, -1, 0}, {1, 0, -1, -1, 0, 1}},
};

// The flood tests a cell's cost byte for this value before adding it, so 255 means no entry at any
// number of move points. It is not a very high price.
constexpr uint8_t kCostBlocked = 255;
constexpr uint8_t kAbilityShallows = 0x40;
constexpr uint8_t kAbilityRiver = 0x80;
// A party with even one of these flags is passed over when enemies are placed on the grid, so it
// neither blocks its hex nor exerts a zone.
constexpr uint16_t kFlagsOutOfPlay =
    kPartyAwaitsPlacement | kPartyAboard | kPartyStowed | kPartyStowedHousing2 | kPartyBrokenDown;

// Hex index of each hex's neighbours in order 0, -1 off the map: built once,
// it spares the flood the row parity and the bounds tests.
struct NeighbourIndexTable {
    // Sixteen signed bits hold the highest index, 2303, and leave -1 free to mark a side without a
    // neighbour.
    int16_t index[kHexCount][kDirectionCount];
};

const NeighbourIndexTable& GetFloodNeighbours()
{
    // The table depends on nothing but the map size and the step table, so the copy built on the
    // first call serves every later flood. For hex (0, 0), an even row, E gives index 1 while W,
    // at x = -1, gives -1.
    static const NeighbourIndexTable table = [] {
        NeighbourIndexTable t{};
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                for (int d = 0; d < kDirectionCount; ++d) {
                    const int nx = x + kNeighbourSteps[0][y & 1][d];
                    const int ny = y + kNeighbourSteps[0][2][d];
                    t.index[y * kMapSize + x][d] =
                        IsHexOnMap(nx, ny) ? static_cast<int16_t>(ny * kMapSize + nx) : -1;
                }
        return t;
    }();
    return table;
}

// The stages of CalcMoveRange take their input from these two pointers, not from parameters.
// CalcMoveRange sets both; TraceMoveRoute sets only the grid, so the stages that read the request
// need one set before they run.
MoveRequest* gMoveRequest = nullptr;
MoveGrid* gMoveGrid = nullptr;

// y must be the row being left, because its parity picks the column step. A caller that walks the
// grid has to work out the new x before it overwrites y.
inline int NeighbourX(int order, int x, int y, int direction)
{
    return x + kNeighbourSteps[order][y & 1][direction];
}

inline int NeighbourY(int order, int y, int direction)
{
    return y + kNeighbourSteps[order][2][direction];
}

inline ReachCell& CellAt(MoveGrid* grid, int x, int y)
{
    return grid->cells[y * kMapSize + x];
}

} // namespace

MoveGrid* GetReachMoveGrid()
{
    // This is a view of the game block's own storage, not a copy: a range computed into it
    // replaces the previous one.
    return reinterpret_cast<MoveGrid*>(GetReachGrid());
}

MoveQueue* GetRangeMoveQueue()
{
    return reinterpret_cast<MoveQueue*>(GetRangeQueue());
}

void ResetMoveGrid(MoveGrid* grid)
{
    // Every cell gets the same four bytes, copied whole (the compiler then
    // stores them many at a time).
    ReachCell empty;
    empty.cost = 0;
    empty.mark = 0;
    empty.total = kUnreached;
    for (ReachCell& cell : grid->cells)
        std::memcpy(&cell, &empty, sizeof cell);
}

void ResetReachGrid()
{
    ResetMoveGrid(GetReachMoveGrid());
}

void ClearMoveCosts(MoveGrid* grid)
{
    for (ReachCell& cell : grid->cells)
        cell.cost = 0;
}

// First stage of a range computation. It rewrites cost, mark and total of every cell, so it has to
// run before SetZoneOfControl, whose blocked hexes and zone marks it would otherwise wipe out.
void SetMoveCosts()
{
    MoveGrid* grid = gMoveGrid;
    const MoveRequest* request = gMoveRequest;
    const Weapon* weapon = request->weapon;
    const TerrainType* terrain = GetTerrainTypeTable();
    const MapHex* hexes = GetMapHexTable();
    const unsigned moveType = weapon->moveType;
    const bool usesRoads = moveType >= 1 && moveType <= 3;

    // The cost of each terrain kind without and with a road, for this weapon.
    // Kinds past the table, and movement types outside its five columns, are
    // impassable.
    uint8_t costs[256][2];
    // Filling the whole table first lets any terrain byte from 0 to 255 be looked up below without
    // a range test.
    std::memset(costs, kCostBlocked, sizeof costs);
    if (moveType <= 4) {
        for (int kind = 0; kind < kTerrainKinds; ++kind) {
            uint8_t cost = terrain[kind].cost[moveType];
            // The ability flags override the terrain table: without the matching bit the river or
            // shallows is closed, whatever cost the table gives.
            if (kind == kTerrainRiver && !(weapon->abilityFlags & kAbilityRiver))
                cost = kCostBlocked;
            else if (kind == kTerrainShallows && !(weapon->abilityFlags & kAbilityShallows))
                cost = kCostBlocked;
            costs[kind][0] = cost;
            // For movement types 1 to 3 the road cost replaces the terrain's own, including a
            // blocked one, so a river hex with a road can be entered without the river ability.
            // Types 0 and 4 pay the plain terrain cost either way.
            costs[kind][1] = usesRoads ? terrain[kTerrainRoad].cost[moveType] : cost;
        }
    }

    ReachCell* cells = grid->cells;
    for (int i = 0; i < kHexCount; ++i) {
        const MapHex& hex = hexes[i];
        ReachCell& cell = cells[i];
        // Any of the low six road bits selects the road cost. The side from which the hex is
        // entered plays no part.
        cell.cost = costs[hex.terrain][(hex.roads & 63) != 0];
        cell.mark = 0;
        cell.total = kUnreached;
    }
    // The total of 0 seeds the flood and is also what TraceMoveRoute walks back to. The blocked
    // cost keeps the flood from entering the start again. With a start off the map no cell is
    // seeded and the whole grid stays unreached.
    if (IsHexOnMap(request->x, request->y)) {
        ReachCell& start = CellAt(grid, request->x, request->y);
        start.cost = kCostBlocked;
        start.total = 0;
    }
}

bool ExertsZoneOfControl(const Party* party, unsigned moverDomain)
{
    // The domain and weapon tests come before the table access because both values serve as
    // indexes there.
    if (party->ammunition == 0 || moverDomain > 2 || party->weapon == kNoWeapon)
        return false;
    const AttackSlot& slot = GetWeaponTable()[party->weapon].attacks[moverDomain];
    return slot.attack != 0 && slot.indirect == 0;
}

void MarkZoneOfControl(int x, int y)
{
    for (int d = 0; d < kDirectionCount; ++d) {
        int nx = NeighbourX(kNeighbourOrderFlood, x, y, d);
        int ny = NeighbourY(kNeighbourOrderFlood, y, d);
        // The mark is set on blocked hexes and on the start too. That does no harm: the flood
        // tests the cost first, and it queues the start without looking at its mark.
        if (IsHexOnMap(nx, ny))
            CellAt(gMoveGrid, nx, ny).mark = 2;
    }
}

void SetZoneOfControl()
{
    const MoveRequest* request = gMoveRequest;
    const Nation* nations = GetNationTable();
    const Party* parties = GetPartyTable();
    const bool fog = GetGameHeader()->fogOfWar != 0;
    const int mover = request->nation;
    const bool moverKnown = IsNationNumber(static_cast<unsigned>(mover));
    // A mover outside the nation numbers gets empty masks: no nation then counts as its ally, and
    // under fog no party counts as seen.
    const uint8_t moverMask = moverKnown ? nations[mover - 1].allianceMask : 0;
    const uint8_t moverSight = moverKnown ? static_cast<uint8_t>(1u << (mover - 1)) : 0;
    const unsigned moverDomain = request->weapon->domain;

    for (int n = 1; n <= kNationCount; ++n) {
        const Nation& nation = nations[n - 1];
        if (nation.controller == kControllerAbsent ||
            nation.controller == kControllerNotParticipating)
            continue;
        // One shared alliance bit is enough for a nation's parties to be ignored here, so they can
        // be passed through and exert no zone.
        if ((nation.allianceMask & moverMask) != 0)
            continue;
        for (int slot = 0; slot < kPartiesPerNation; ++slot) {
            const Party& party = parties[(n - 1) * kPartiesPerNation + slot];
            if (party.weapon == kNoWeapon)
                continue;
            uint16_t flags = party.flags;
            if (flags & kFlagsOutOfPlay)
                continue;
            if (!IsHexOnMap(party.x, party.y))
                continue;
            // An enemy the mover's nation cannot see leaves the range unchanged, so the range
            // shown does not give its position away.
            if (fog && (GetMapHex(party.x, party.y)->visibility & moverSight) == 0)
                continue;
            // The enemy's own hex is closed even when the party exerts no zone, for example
            // because it has no ammunition. Only the ring around it depends on the zone test.
            CellAt(gMoveGrid, party.x, party.y).cost = kCostBlocked;
            if (ExertsZoneOfControl(&party, moverDomain))
                MarkZoneOfControl(party.x, party.y);
        }
    }
}

// The flood relaxes a neighbour only on a strict improvement. (Re-queuing on
// an equal distance gives the same distances but never ends where two
// neighbouring hexes cost 0, as the "no entry" terrain does.) Hexes wait at
// most once at a time through their mark, and the queue has room for every
// hex, so the count can never exceed its capacity.
void FloodMoveRange()
{
    const MoveRequest* request = gMoveRequest;
    if (!IsHexOnMap(request->x, request->y))
        return;
    const NeighbourIndexTable& neighbours = GetFloodNeighbours();
    ReachCell* cells = gMoveGrid->cells;
    uint8_t(*queue)[2] = request->queue->xy;
    const int movePoints = request->movePoints;
    int readIndex = 0;
    int writeIndex = 0;
    // Read and write positions are equal both when the ring is empty and when it is full, so this
    // separate count decides when the flood ends.
    int waiting = 1;

    queue[writeIndex][0] = static_cast<uint8_t>(request->x);
    queue[writeIndex][1] = static_cast<uint8_t>(request->y);
    ++writeIndex;

    while (waiting > 0) {
        const int here = queue[readIndex][1] * kMapSize + queue[readIndex][0];
        // The total is read when the hex leaves the queue, not when it joined. A hex improved
        // while waiting therefore passes on its latest value without a second entry.
        const int base = cells[here].total;
        const int16_t* around = neighbours.index[here];
        for (int d = 0; d < kDirectionCount; ++d) {
            const int n = around[d];
            if (n < 0)
                continue;
            ReachCell& next = cells[n];
            const int cost = next.cost;
            if (cost == kCostBlocked)
                continue;
            const int total = base + cost;
            // With 5 move points, a hex at total 3 can pass on to a neighbour of cost 2 (total 5)
            // but not to one of cost 3. A neighbour already at 5 is left alone.
            if (total > movePoints || total >= next.total)
                continue;
            next.total = static_cast<uint16_t>(total);
            // A zone hex carries mark 2, so it receives a total but is never queued: a party may
            // enter it but not go on from there. Mark 1 means already waiting, and the new total
            // alone is enough.
            if (next.mark == 0 && waiting < kMoveQueueEntries) {
                queue[writeIndex][0] = static_cast<uint8_t>(n % kMapSize);
                queue[writeIndex][1] = static_cast<uint8_t>(n / kMapSize);
                if (++writeIndex == kMoveQueueEntries)
                    writeIndex = 0;
                ++waiting;
                next.mark = 1;
            }
        }
        // Clearing the mark lets the hex be queued again if a cheaper way to it turns up later. It
        // also removes a zone mark from the start, so a party that begins inside an enemy zone can
        // still leave it.
        cells[here].mark = 0;
        if (++readIndex == kMoveQueueEntries)
            readIndex = 0;
        --waiting;
    }
}

// This looks at totals and not at marks, so MarkMoveRange can rewrite the marks in the same pass
// without affecting later cells.
bool HasReachedNeighbour(const MoveGrid* grid, int x, int y)
{
    for (int d = 0; d < kDirectionCount; ++d) {
        int nx = NeighbourX(kNeighbourOrderFlood, x, y, d);
        int ny = NeighbourY(kNeighbourOrderFlood, y, d);
        if (IsHexOnMap(nx, ny) && grid->cells[ny * kMapSize + nx].total != kUnreached)
            return true;
    }
    return false;
}

void MarkMoveRange()
{
    MoveGrid* grid = gMoveGrid;
    const MoveRequest* request = gMoveRequest;
    if (!request->markTargets) {
        for (ReachCell& cell : grid->cells) {
            if (cell.total == kUnreached)
                cell.mark = 0;
            else if (cell.mark != 2)
                cell.mark = 1;
        }
        return;
    }
    const bool fog = GetGameHeader()->fogOfWar != 0;
    const int mover = request->nation;
    const uint8_t moverSight =
        IsNationNumber(static_cast<unsigned>(mover)) ? static_cast<uint8_t>(1u << (mover - 1)) : 0;
    const MapHex* hexes = GetMapHexTable();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const int i = y * kMapSize + x;
            ReachCell& cell = grid->cells[i];
            // In this mode every reached hex becomes 1, former zone hexes included, and 2 is given
            // only to unreached hexes that touch the range. Under fog, a hex the mover's nation
            // cannot see gets no ring mark.
            if (cell.total != kUnreached)
                cell.mark = 1;
            else if (fog && (hexes[i].visibility & moverSight) == 0)
                cell.mark = 0;
            else
                cell.mark = HasReachedNeighbour(grid, x, y) ? 2 : 0;
        }
    }
}

void CalcMoveRange(MoveRequest* request)
{
    gMoveRequest = request;
    gMoveGrid = request->grid;
    // The order is fixed: costs, then enemies on top of them, then the flood that reads both, then
    // the marks that need the final totals. The costs are scratch and are cleared last, while
    // marks and totals stay for the route trace.
    SetMoveCosts();
    if (!request->ignoreZoneOfControl)
        SetZoneOfControl();
    FloodMoveRange();
    MarkMoveRange();
    ClearMoveCosts(request->grid);
}

int NextRouteStep(int x, int y, int* dx, int* dy)
{
    const MoveGrid* grid = gMoveGrid;
    int best = -1;
    unsigned bestTotal = kUnreached;
    for (int d = 0; d < kDirectionCount; ++d) {
        const int nx = NeighbourX(kNeighbourOrderRoute, x, y, d);
        const int ny = NeighbourY(kNeighbourOrderRoute, y, d);
        if (!IsHexOnMap(nx, ny))
            continue;
        const ReachCell& cell = grid->cells[ny * kMapSize + nx];
        const unsigned total = cell.total;
        // The start has total 0 and is accepted even with mark 2. Without that exception a route
        // could not end at a start that carries the mark.
        if (total == kUnreached || (cell.mark == 2 && total != 0))
            continue;
        // Only a smaller total replaces the choice, so between equal neighbours the first in order
        // 1 wins: SE before E, E before NE.
        if (total < bestTotal) {
            bestTotal = total;
            best = d;
        }
    }
    if (best < 0) {
        *dx = 0;
        *dy = 0;
        return 0;
    }
    *dx = kNeighbourSteps[kNeighbourOrderRoute][y & 1][best];
    *dy = kNeighbourSteps[kNeighbourOrderRoute][2][best];
    return 1;
}

// The walk runs backwards from the destination, since each reached hex has a neighbour with the
// total it was reached from. An unreached hex beside the range still gets a route whose last step
// enters it, so a caller that minds must check the total itself.
int TraceMoveRoute(MoveGrid* grid, RouteStep* route, int x, int y)
{
    gMoveGrid = grid;
    int count = 0;
    if (IsHexOnMap(x, y)) {
        while (count < kRouteMaxSteps && CellAt(grid, x, y).total != 0) {
            int dx, dy;
            if (!NextRouteStep(x, y, &dx, &dy))
                break;
            x += dx;
            y += dy;
            // Each step is stored negated because the party travels the other way. From (5, 4)
            // back to (4, 4) the walk goes (-1, 0), and the route receives (1, 0).
            route[count].dx = static_cast<int8_t>(-dx);
            route[count].dy = static_cast<int8_t>(-dy);
            ++count;
        }
    }
    // The step limit of 2303 keeps this index inside the 2304 entries. The reversal below swaps
    // only the entries before the terminator, which stays last.
    route[count].dx = 0;
    route[count].dy = 0;
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        RouteStep swap = route[i];
        route[i] = route[j];
        route[j] = swap;
    }
    return count;
}

void HexNeighbour(int x, int y, int direction, uint16_t* nx, uint16_t* ny)
{
    if (direction < 0 || direction >= kDirectionCount) {
        *nx = 0xFFFF;
        *ny = 0xFFFF;
        return;
    }
    const int tx = NeighbourX(kNeighbourOrderFlood, x, y, direction);
    const int ty = NeighbourY(kNeighbourOrderFlood, y, direction);
    if (!IsHexOnMap(tx, ty)) {
        *nx = 0xFFFF;
        *ny = 0xFFFF;
        return;
    }
    *nx = static_cast<uint16_t>(tx);
    *ny = static_cast<uint16_t>(ty);
}

int StepToNeighbour(int* x, int* y, int direction, int order)
{
    if (direction < 0 || direction >= kDirectionCount)
        return 0;
    // Any order value other than kNeighbourOrderRoute is taken as the flood order.
    const int o = order == kNeighbourOrderRoute ? 1 : 0;
    const int tx = NeighbourX(o, *x, *y, direction);
    const int ty = NeighbourY(o, *y, direction);
    if (!IsHexOnMap(tx, ty))
        return 0;
    *x = tx;
    *y = ty;
    return 1;
}

int GetPartyAndWeapon(unsigned party, Party** partyRecord, Weapon** weapon)
{
    *partyRecord = nullptr;
    *weapon = nullptr;
    // Ids 160..254 are past the table: treated like "no party".
    if (!IsPartyId(party))
        return 0;
    Party* record = GetPartyTable() + party;
    *partyRecord = record;
    // For an empty slot the party record is still returned and the result is still 1, so callers
    // must test the weapon pointer separately.
    if (record->weapon != kNoWeapon)
        *weapon = GetWeaponTable() + record->weapon;
    return 1;
}

void GetHexInfo(int x, int y, HexInfo* info)
{
    const MapHex* hex = GetMapHex(x, y);
    info->terrain = hex->terrain;
    info->visibility = hex->visibility;
    info->party = hex->party;
    info->building = hex->building;
    GetPartyAndWeapon(hex->party, &info->partyRecord, &info->weapon);
    info->buildingRecord =
        IsBuildingIndex(hex->building) ? GetBuildingTable() + hex->building : nullptr;
}

void GetNeighbourHexes(int x, int y, HexInfo out[kDirectionCount])
{
    for (int d = 0; d < kDirectionCount; ++d) {
        HexInfo& info = out[d];
        const int nx = NeighbourX(kNeighbourOrderRoute, x, y, d);
        const int ny = NeighbourY(kNeighbourOrderRoute, y, d);
        // The centre is tested as well. Otherwise a centre such as (-1, 5) would yield a real
        // entry for its neighbour (0, 5).
        if (!IsHexOnMap(x, y) || !IsHexOnMap(nx, ny)) {
            info.x = info.y = 255;
            info.terrain = info.visibility = info.party = info.building = 255;
            info.partyRecord = nullptr;
            info.weapon = nullptr;
            info.buildingRecord = nullptr;
            continue;
        }
        // The coordinates are set here because GetHexInfo leaves them untouched.
        info.x = static_cast<uint16_t>(nx);
        info.y = static_cast<uint16_t>(ny);
        GetHexInfo(nx, ny, &info);
    }
}

// Diagonal steps over dy rows also shift the column at no extra cost: by (dy + 1) / 2 when going
// right from an odd row or left from an even one, else by dy / 2. Only columns beyond that add
// steps. From (2, 1) to (5, 4), dx and dy are 3 and two columns are free, giving 3 + 1 = 4; from
// (2, 0) to (5, 3) only one is free, giving 3 + 2 = 5.
uint16_t GetHexDistance(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    const bool y1Odd = (y1 & 1) != 0;
    int distance;
    if ((y1Odd && x1 < x2) || (!y1Odd && x1 > x2))
        distance = dx < (dy + 1) / 2 ? dy : dx + dy / 2;
    else
        distance = dx < dy / 2 ? dy : dx + (dy + 1) / 2;
    return static_cast<uint16_t>(distance);
}

namespace {
constexpr uint8_t kSupplyFixedWing = 0x10;

// A null weapon counts as not fixed-wing. Both fuel functions rely on this test before they read
// the move range.
bool IsFixedWing(const Weapon* weapon)
{
    return weapon && weapon->moveType == 0 && (weapon->supplyFlags & kSupplyFixedWing) != 0;
}
} // namespace

uint8_t CalcMoveFuelCost(const Weapon* weapon, unsigned steps)
{
    unsigned cost = steps;
    // The half range is a minimum, not a surcharge. With a move range of 9 the minimum is 4: a
    // move of 2 steps costs 4, and one of 6 steps costs 6.
    if (IsFixedWing(weapon) && cost < weapon->move / 2u)
        cost = weapon->move / 2u;
    return static_cast<uint8_t>(cost);
}

bool IsFuelLeftAfterMove(unsigned fuel, unsigned cost)
{
    // The comparison is strict: with 5 fuel, a cost of 4 passes and a cost of 5 does not.
    return cost < fuel;
}

unsigned CalcFlightFuelBurn(const Weapon* weapon)
{
    return IsFixedWing(weapon) ? weapon->move / 2u : 0u;
}

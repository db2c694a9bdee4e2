// Party selection and movement: the click flow on gSelection, ambushes, the
// commit of a move, the fog opened along the route and the aircraft's fuel.
#include "model/move_selection.h"

#include <cstdio>
#include <cstring>

#include "model/alliance.h"
#include "model/attack.h"
#include "model/capture.h"
#include "model/combat.h"
#include "model/economy.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"
#include "resources/resource_ids.h"

namespace {
const MoveSelection kNoSelection = {kNoParty, 0, kNone8,   kNone8, kNone8, kNone8, kNone8, kNone8,
                                    0,        0, kNoParty, kNone8, kNone8, kNone8, 0,      0};
} // namespace

MoveSelection gSelection = kNoSelection;
RouteStep gMovePath[kRouteCapacity];
int gMovePathLength = 0;
int gPartyMoving = 0;
bool gMoverStaysInContainer = false;

namespace {

// Weapon byte 20: the fixed-wing flag (pays fuel in flight).
constexpr uint8_t kFixedWingFlag = 0x10;
// GameHeader byte 47: the map shows every nation's parties.
constexpr uint8_t kViewingAllNations = 5;

// The start hex as it was before the selection and the destination hex as it
// was before the party moved onto it.
MapHex gSavedStartHex;
MapHex gSavedDestinationHex;

// The hexes a move has entered, with the party each held before the mover
// came (0 is the start), for an ambush that stops the mover on a shared hex.
struct PathHex {
    uint8_t x, y;
    uint8_t occupant;
};
PathHex gPathHexes[kRouteCapacity + 1];

void RememberPathHex(int index, int x, int y, uint8_t occupant)
{
    if (index < 0 || index > kRouteCapacity)
        return;
    gPathHexes[index].x = static_cast<uint8_t>(x);
    gPathHexes[index].y = static_cast<uint8_t>(y);
    gPathHexes[index].occupant = occupant;
}

GameHeader* Header()
{
    return GetGameHeader();
}

Party& PartyOf(unsigned id)
{
    return GetPartyTable()[id];
}

unsigned ActingNation()
{
    return Header()->currentNation;
}

bool IsFogOn()
{
    return Header()->fogOfWar != 0;
}

// The acting nation's own visibility bit on the hex (fog off: every hex).
bool IsSeenByOwnBit(int x, int y, unsigned nation)
{
    if (!IsFogOn())
        return true;
    if (!IsNationNumber(nation))
        return false;
    return (GetMapHex(x, y)->visibility >> (nation - 1)) & 1u;
}

unsigned AllianceMaskOf(unsigned nation)
{
    return IsNationNumber(nation) ? GetNationTable()[nation - 1].allianceMask : 0u;
}

bool IsOnHex(int x, int y, int hx, int hy)
{
    return x == hx && y == hy;
}

bool IsHexByteOrNone(uint8_t value)
{
    return value < kMapSize || value == kNone8;
}

// The attack and merge branch of the second and third clicks.
int RunTargetClick(unsigned party, int x, int y)
{
    if (!IsLivePartyId(party))
        return 0;
    if (!IsComputerActing() && !HasTargetMark(x, y))
        return 0;
    gSelection.targetParty = static_cast<uint8_t>(party);
    gSelection.targetNation = static_cast<uint8_t>(GetPartyNation(party));
    gSelection.targetX = static_cast<uint8_t>(x);
    gSelection.targetY = static_cast<uint8_t>(y);
    GameWindows()->ShowCommandWindow(0);
    if (gSelection.commandMode == kCommandAttack) {
        GameWindows()->EnableUserControls(0);
        int fought = ExecuteAttackCommand();
        GameWindows()->EnableUserControls(1);
        if (!fought)
            GameWindows()->ShowCommandWindow(1);
        return fought;
    }
    // A merge that fails shows the command window again itself.
    return ExecuteMergeCommand();
}

// After an ambush battle fought on a hex the mover shares: the party that
// holds the hex gets it back, and the mover, when it lives, goes to the hex
// of its route it had to itself (index own of the hexes entered), or back
// into the carrier or building it set out from. A mover destroyed in the
// battle leaves nothing behind, inside what it set out from included.
void SetMoverBackToOwnHex(unsigned id, int stopX, int stopY, uint8_t stopOccupant, int own)
{
    if (stopOccupant != kNoParty)
        GetMapHex(stopX, stopY)->party = stopOccupant;
    if (!IsLivePartyId(id)) {
        if (gMoverStaysInContainer)
            RemovePartyFromSite(gSelection.startX, gSelection.startY, id);
        return;
    }
    const int x = gPathHexes[own].x;
    const int y = gPathHexes[own].y;
    if (!gMoverStaysInContainer)
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
    gSelection.currentX = gSelection.destX = static_cast<uint8_t>(x);
    gSelection.currentY = gSelection.destY = static_cast<uint8_t>(y);
    PartyOf(id).x = static_cast<uint8_t>(x);
    PartyOf(id).y = static_cast<uint8_t>(y);
}

void CommitSelection()
{
    FinishMove();
    ShareNetActionResult();
    gSelection.moveState = kMoveStateNone;
    ClearSelection(1);
}

void FinishMoveSteps(bool redraw)
{
    const unsigned id = gSelection.party;
    const int dx = gSelection.destX;
    const int dy = gSelection.destY;
    // A merge can empty the selected party's slot; nothing of it is left to
    // put on the map, carry or charge for.
    if (IsLivePartyId(id) && IsHexOnMap(dx, dy)) {
        Party& p = PartyOf(id);
        GameSound()->SetMoveSound(id, 0);
        RevealAlongPath(p.weapon);
        p.flags = static_cast<uint16_t>((p.flags | kPartyActed) & ~kPartySelectionMark);
        p.x = static_cast<uint8_t>(dx);
        p.y = static_cast<uint8_t>(dy);
        MoveCargoWithCarrier(id);

        if (!gMoverStaysInContainer) {
            if (IsHexOnMap(gSelection.startX, gSelection.startY)) {
                MapHex* start = GetMapHex(gSelection.startX, gSelection.startY);
                if (start->party == id)
                    start->party = kNoParty;
            }
            GetMapHex(dx, dy)->party = static_cast<uint8_t>(id);
            LeaveContainer();
        }
        GameWindows()->RequestFullRefresh();

        uint8_t cost = CalcMoveFuelCost(&PartyWeapon(id), static_cast<unsigned>(gMovePathLength));
        if (IsFuelLeftAfterMove(p.fuel, cost)) {
            p.fuel = static_cast<uint16_t>(p.fuel - cost);
        } else if (CrashParty(id)) {
            GetMapHex(dx, dy)->party = kNoParty;
        }
    }
    if (IsHexOnMap(dx, dy))
        GameMapView()->SetCursorHex(dx, dy, 1);
    if (redraw)
        GameMapView()->RedrawMapView();
}

} // namespace

void ResetMoveSelectionState()
{
    gSelection = kNoSelection;
    gMovePathLength = 0;
    gPartyMoving = 0;
    gMoverStaysInContainer = false;
}

void ShareNetActionResult()
{
    gNetPlayHooks.ShareActionResult();
}

void PackActionResult(const MoveSelection* s, ActionResultRecord* r)
{
    r->party = s->party;
    r->nation = s->nation;
    r->startX = s->startX;
    r->startY = s->startY;
    r->currentX = s->currentX;
    r->currentY = s->currentY;
    r->destX = s->destX;
    r->destY = s->destY;
    r->moveState = static_cast<uint8_t>(s->moveState);
    r->commandMode = static_cast<uint8_t>(s->commandMode);
    r->targetParty = s->targetParty;
    r->targetNation = s->targetNation;
    r->targetX = s->targetX;
    r->targetY = s->targetY;
    r->surrenderAnswer = s->gSurrenderAnswer;
    r->battleSeed = s->gBattleSeed;
}

int UnpackActionResult(const ActionResultRecord* r, MoveSelection* s)
{
    const uint8_t hexes[] = {r->startX, r->startY, r->currentX, r->currentY,
                             r->destX,  r->destY,  r->targetX,  r->targetY};
    for (uint8_t value : hexes) {
        if (!IsHexByteOrNone(value))
            return 0;
    }
    if (!(IsPartyId(r->party) || r->party == kNoParty) || r->nation > kNationCount ||
        !(IsPartyId(r->targetParty) || r->targetParty == kNoParty) ||
        !(r->targetNation <= kNationCount || r->targetNation == kNone8) ||
        r->moveState > kMoveStateMoved || r->commandMode > kCommandBoard)
        return 0;
    s->party = r->party;
    s->nation = r->nation;
    s->startX = r->startX;
    s->startY = r->startY;
    s->currentX = r->currentX;
    s->currentY = r->currentY;
    s->destX = r->destX;
    s->destY = r->destY;
    s->moveState = r->moveState;
    s->commandMode = r->commandMode;
    s->targetParty = r->targetParty;
    s->targetNation = r->targetNation;
    s->targetX = r->targetX;
    s->targetY = r->targetY;
    s->gSurrenderAnswer = r->surrenderAnswer;
    s->gBattleSeed = r->battleSeed;
    return 1;
}

int SelectParty(unsigned party, int x, int y)
{
    if (gSelection.moveState != kMoveStateNone || !IsLivePartyId(party) || !IsHexOnMap(x, y))
        return 0;
    if (GetPartyNation(party) != ActingNation())
        return 0;
    Party& p = PartyOf(party);
    if (p.flags & (kPartyActed | kPartyAwaitsPlacement | kPartyBrokenDown))
        return 0;
    gMovePathLength = 0;
    gSelection.moveState = kMoveStateSelected;
    gSelection.party = static_cast<uint8_t>(party);
    gSelection.nation = static_cast<uint8_t>(GetPartyNation(party));
    gSelection.startX = gSelection.currentX = static_cast<uint8_t>(x);
    gSelection.startY = gSelection.currentY = static_cast<uint8_t>(y);
    MapHex* hex = GetMapHex(x, y);
    gSavedStartHex = *hex;
    // A party inside a building or on board stands on the map while selected.
    hex->party = static_cast<uint8_t>(party);
    p.flags = static_cast<uint16_t>(p.flags | kPartySelectionMark);
    GameSound()->SetMoveSound(party, 1);
    return 1;
}

int OnDestinationClick(unsigned party, int x, int y)
{
    if (gSelection.moveState != kMoveStateSelected || !IsHexOnMap(x, y) ||
        !IsLivePartyId(gSelection.party))
        return 0;
    const uint32_t mode = gSelection.commandMode;
    // A battle or merge named by this click moves nothing: the result tells
    // only of a move, after which the map view shows the command window. The
    // command shows the window again itself when it did not take place.
    if (mode == kCommandAttack || mode == kCommandMerge) {
        RunTargetClick(party, x, y);
        return 0;
    }

    const bool onStart = IsOnHex(x, y, gSelection.startX, gSelection.startY);
    bool empty = !IsLivePartyId(party);
    if (onStart && gSavedStartHex.party == kNoParty)
        empty = true;
    if (!IsHexVisibleToNation(x, y, ActingNation()))
        empty = true;
    const bool ownStart = mode == kCommandMove && onStart && party == gSelection.party;

    if (!IsHexReachable(x, y))
        return 0;
    MapHex* hex = GetMapHex(x, y);
    if (!empty && !ownStart) {
        const uint8_t oldX = gSelection.currentX;
        const uint8_t oldY = gSelection.currentY;
        gSelection.currentX = static_cast<uint8_t>(x);
        gSelection.currentY = static_cast<uint8_t>(y);
        gSavedDestinationHex = *hex;
        gSelection.moveState = kMoveStateMoved;
        if (!CanEnterBuilding(gSelection.party) && !CanBoardAnyHere(gSelection.party)) {
            gSelection.currentX = oldX;
            gSelection.currentY = oldY;
            gSelection.moveState = kMoveStateSelected;
            return 0;
        }
        gSelection.destX = static_cast<uint8_t>(x);
        gSelection.destY = static_cast<uint8_t>(y);
        GameWindows()->ShowCommandWindow(0);
    } else {
        gSelection.currentX = gSelection.destX = static_cast<uint8_t>(x);
        gSelection.currentY = gSelection.destY = static_cast<uint8_t>(y);
        gSelection.moveState = kMoveStateMoved;
        gSavedDestinationHex = *hex;
    }
    const int ambushed = MoveAlongPath();
    GameWindows()->ShowCommandWindow(0);
    if (ambushed)
        return 0;
    ResetReachGrid();
    return 1;
}

int OnConfirmClick(unsigned party, int x, int y)
{
    if (gSelection.moveState != kMoveStateMoved || !IsHexOnMap(x, y))
        return 0;
    const uint32_t mode = gSelection.commandMode;
    if (mode == kCommandAttack || mode == kCommandMerge)
        return RunTargetClick(party, x, y);
    if (!IsOnHex(x, y, gSelection.destX, gSelection.destY))
        return 0;
    if (mode == kCommandMove) {
        const bool stayed =
            IsOnHex(gSelection.destX, gSelection.destY, gSelection.startX, gSelection.startY);
        if (stayed) {
            if (gSavedStartHex.party != kNoParty && gSavedStartHex.party != gSelection.party)
                return 0;
        } else if (gSavedDestinationHex.party != kNoParty) {
            // Moving onto a carrier or into an occupied building is finished
            // by the command window's buttons.
            return 0;
        }
    }
    CommitSelection();
    return 1;
}

int MoveAlongPath()
{
    const unsigned id = gSelection.party;
    if (!IsLivePartyId(id))
        return 0;
    const int steps =
        TraceMoveRoute(GetReachMoveGrid(), gMovePath, gSelection.destX, gSelection.destY);
    gMovePathLength = steps;
    if (steps <= 0)
        return 0;
    const unsigned nation = ActingNation();
    uint8_t occupant = gSavedStartHex.party == id ? kNoParty : gSavedStartHex.party;
    gPartyMoving = 1;

    int x = gSelection.startX;
    int y = gSelection.startY;
    unsigned ambusher = kNoParty;
    int made = 0; // hexes entered so far; gPathHexes[made] is the current hex
    RememberPathHex(0, x, y, occupant);
    int stepIndex = 0;
    for (; stepIndex < steps; ++stepIndex) {
        MapHex* here = GetMapHex(x, y);
        if (here->party == id)
            here->party = occupant;
        GameMapView()->RedrawMapHex(x, y);
        if (IsHexVisibleToNation(x, y, nation) &&
            GetGameHeader()->viewingNation != kViewingAllNations)
            GameMapView()->RedrawMapView();
        const int nx = x + gMovePath[stepIndex].dx;
        const int ny = y + gMovePath[stepIndex].dy;
        if (!IsHexOnMap(nx, ny))
            break;
        MapHex* next = GetMapHex(nx, ny);
        if (next->party != kNoParty && next->party != id && !IsSeenByOwnBit(nx, ny, nation)) {
            // A hidden party on the route: the mover stays where it was.
            ambusher = next->party;
            break;
        }
        occupant = next->party;
        next->party = static_cast<uint8_t>(id);
        x = nx;
        y = ny;
        RememberPathHex(++made, x, y, occupant);
        if (IsHexVisibleToViewer(next))
            GameMapView()->RedrawMapHex(x, y);
        if (!IsFogOn() && IsComputerActing())
            GameMapView()->ScrollToHex(x, y, 0);
        if (IsFogOn()) {
            HexInfo around[kDirectionCount];
            GetNeighbourHexes(x, y, around);
            for (int d = 0; d < kDirectionCount; ++d) {
                const unsigned other = around[d].party;
                if (!IsLivePartyId(other) || GetPartyNation(other) == nation)
                    continue;
                if (IsSeenByOwnBit(around[d].x, around[d].y, nation))
                    continue;
                if (CheckAmbush(other, id)) {
                    ambusher = other;
                    break;
                }
            }
            if (ambusher != kNoParty)
                break;
        }
    }
    gPartyMoving = 0;
    if (ambusher == kNoParty)
        return 0;

    // The route may pass through own and allied parties, and an ambush can
    // stop the mover on one of their hexes. The battle is fought where the
    // move stopped, beside the ambusher, with the mover standing on that hex
    // for its time. Two parties never share a hex after it: the mover is then
    // set back along its route to the last hex it had to itself; back at a
    // start it shared (it set out from a carrier or a building with a party
    // in the open), it stays inside what it set out from.
    const int stopX = x, stopY = y;
    const uint8_t stopOccupant = gPathHexes[made].occupant;
    int own = made;
    while (own > 0 && gPathHexes[own].occupant != kNoParty)
        --own;
    gMoverStaysInContainer = own == 0 && gPathHexes[0].occupant != kNoParty;
    GetMapHex(stopX, stopY)->party = static_cast<uint8_t>(id);

    // The step on which the ambush was found counts, also when the party
    // stepped back from a hidden party on its route.
    const uint8_t orderedX = gSelection.destX, orderedY = gSelection.destY;
    gSelection.currentX = gSelection.destX = static_cast<uint8_t>(stopX);
    gSelection.currentY = gSelection.destY = static_cast<uint8_t>(stopY);
    PartyOf(id).x = static_cast<uint8_t>(stopX);
    PartyOf(id).y = static_cast<uint8_t>(stopY);
    gMovePathLength = stepIndex + 1;
    RevealAlongPath(PartyOf(id).weapon);
    ShowAmbush(stopX, stopY, ambusher);
    SetMoverBackToOwnHex(id, stopX, stopY, stopOccupant, own);
    FinishMove();
    // The other machines replay the order, not its outcome: the move to the
    // hex that was clicked meets the same ambush on the same step of the same
    // route there, so the steps charged, the step back and the battle are the
    // same. A move to the hex where it stopped would take another route.
    gSelection.destX = orderedX;
    gSelection.destY = orderedY;
    ShareNetActionResult();
    gSelection.moveState = kMoveStateNone;
    gMoverStaysInContainer = false;
    ClearSelection(1);
    ResetReachGrid();
    GameMapView()->RedrawMapView();
    return 1;
}

void FinishMove()
{
    FinishMoveSteps(true);
}

void FinishMoveQuiet()
{
    FinishMoveSteps(false);
}

void ClearSelection(int withRepair)
{
    if (withRepair) {
        RepairMapPartyRefs();
        gSelection.gSurrenderAnswer = 0;
    }
    gSelection.party = kNoParty;
    gSelection.nation = 0;
    gSelection.startX = gSelection.startY = kNone8;
    gSelection.currentX = gSelection.currentY = kNone8;
    gSelection.destX = gSelection.destY = kNone8;
    gSelection.moveState = kMoveStateNone;
    gSelection.commandMode = kCommandMove;
}

void CalcPartyMoveRangeAt(unsigned party, int x, int y)
{
    if (!IsLivePartyId(party) || !IsHexOnMap(x, y))
        return;
    const Party& p = PartyOf(party);
    const Weapon* weapon = &PartyWeapon(party);
    MoveRequest request = {};
    request.grid = GetReachMoveGrid();
    request.queue = GetRangeMoveQueue();
    request.x = static_cast<int16_t>(x);
    request.y = static_cast<int16_t>(y);
    request.weapon = weapon;
    unsigned fuel = p.fuel;
    request.movePoints = static_cast<int16_t>(weapon->move < fuel ? weapon->move : fuel);
    request.nation = static_cast<int16_t>(GetPartyNation(party));
    CalcMoveRange(&request);
}

int IsHexReachable(int x, int y)
{
    if (!IsHexOnMap(x, y))
        return 0;
    return GetReachGrid()[y * kMapSize + x].total != kUnreached ? 1 : 0;
}

int CheckAmbush(unsigned hidden, unsigned mover)
{
    if (!IsLivePartyId(hidden) || !IsLivePartyId(mover))
        return 0;
    if (IsAllied(GetPartyNation(hidden), GetPartyNation(mover)))
        return 0;
    const Party& h = PartyOf(hidden);
    if (h.morale == 0 || h.ammunition == 0)
        return 0;
    const unsigned domain = PartyWeapon(mover).domain;
    if (domain > kDomainSea)
        return 0;
    const AttackSlot& slot = PartyWeapon(hidden).attacks[domain];
    return slot.attack != 0 && slot.indirect != 1 ? 1 : 0;
}

void ShowAmbush(int, int, unsigned ambusher)
{
    GameWindows()->ShowCommandWindow(0);
    const unsigned mover = gSelection.party;
    if (!CheckAmbush(ambusher, mover))
        return;
    GameWindows()->EnableUserControls(0);
    if (IsNationPlayedHere(ActingNation()) && !GetDelegateFlag()) {
        char name[17];
        std::memcpy(name, PartyWeapon(ambusher).name, 16);
        name[16] = '\0';
        char encountered[80]; // "と遭遇、戦闘が発生しました。"
        GameNotices()->LoadStringInto(IDS_AMBUSH_NOTICE, encountered, sizeof encountered);
        char text[104];
        std::snprintf(text, sizeof text, "\x93\x47%s%s" /* 敵%s%s */, name, encountered);
        GameNotices()->ShowMessageBox(text, " ", kMbOk, kOwnerMainWindow);
    }
    gIgnoreAttackRange = 1;
    ExecuteDirectBattle(mover, ambusher, 0);
    gIgnoreAttackRange = 0;
    GameWindows()->EnableUserControls(1);
}

void RevealAlongPath(unsigned weapon)
{
    if (weapon >= static_cast<unsigned>(kWeaponSlots))
        return;
    const Weapon& w = GetWeaponTable()[weapon];
    unsigned alongRadius = w.vision;
    unsigned endRadius = w.vision;
    if (w.alternate != kNoWeapon && w.move == 0) {
        const unsigned other = GetWeaponTable()[w.alternate].vision;
        alongRadius = other < w.vision ? other : w.vision;
        endRadius = other < w.vision ? w.vision : other;
    }
    const unsigned mask = AllianceMaskOf(ActingNation());
    int x = gSelection.startX;
    int y = gSelection.startY;
    if (!IsHexOnMap(x, y))
        return;
    for (int i = 0; i < gMovePathLength && i < kRouteMaxSteps; ++i) {
        x += gMovePath[i].dx;
        y += gMovePath[i].dy;
        RevealAround(x, y, static_cast<int>(alongRadius), mask);
    }
    if (IsHexOnMap(gSelection.destX, gSelection.destY))
        RevealAround(gSelection.destX, gSelection.destY, static_cast<int>(endRadius), mask);
}

int CrashParty(unsigned party)
{
    if (!IsLivePartyId(party))
        return 0;
    Party& p = PartyOf(party);
    const Weapon& w = PartyWeapon(party);
    if (w.moveType != 0 || (p.flags & (kPartyStowed | kPartyStowedHousing2 | kPartyAboard))) {
        p.fuel = 0;
        return 0;
    }
    const unsigned nation = GetPartyNation(party);
    if (!IsNationNumber(nation) || GetNationTable()[nation - 1].controller != kControllerComputer)
        GameNotices()->ShowCrashNotice(party);
    AddWarRecordLosses(nation, p.machines, p.weapon);
    AddWarRecordDestroyed(nation, 1);
    DestroyPartyWithCargo(party, 0);
    PartyOf(party).weapon = kNoWeapon;
    return 1;
}

void BurnFlightFuel()
{
    const unsigned nation = ActingNation();
    if (!IsNationNumber(nation))
        return;
    bool crashed = false;
    for (int slot = 0; slot < kPartiesPerNation; ++slot) {
        const unsigned id = (nation - 1) * kPartiesPerNation + slot;
        if (!IsLivePartyId(id))
            continue;
        Party& p = PartyOf(id);
        const Weapon& w = PartyWeapon(id);
        // Every fixed-wing aircraft in flight is tested, also one whose half
        // move is 0: at fuel 0 it comes down.
        if (w.moveType != 0 || !(w.supplyFlags & kFixedWingFlag))
            continue;
        const unsigned burn = CalcFlightFuelBurn(&w);
        if (p.flags & (kPartyActed | kPartyStowed | kPartyStowedHousing2 | kPartyAboard))
            continue;
        p.fuel = static_cast<uint16_t>(p.fuel > burn ? p.fuel - burn : 0);
        if (p.fuel == 0) {
            const int x = p.x;
            const int y = p.y;
            if (CrashParty(id)) {
                crashed = true;
                if (IsHexOnMap(x, y) && GetMapHex(x, y)->party == id)
                    GetMapHex(x, y)->party = kNoParty;
            }
        }
    }
    ClearMovedFlags();
    if (crashed)
        GameMapView()->RedrawMapView();
}

const MapHex* GetSelectionSavedHex()
{
    if (gSelection.moveState == kMoveStateMoved &&
        !IsOnHex(gSelection.currentX, gSelection.currentY, gSelection.startX, gSelection.startY))
        return &gSavedDestinationHex;
    return &gSavedStartHex;
}

void GetSelectionSavedHexInfo(HexInfo* info)
{
    const MapHex* saved = GetSelectionSavedHex();
    info->terrain = saved->terrain;
    info->visibility = saved->visibility;
    info->party = saved->party;
    info->building = saved->building;
    info->buildingRecord = nullptr;
    // The party's weapon only: the party's own record is left as it was.
    Party* party = nullptr;
    GetPartyAndWeapon(saved->party, &party, &info->weapon);
    if (IsBuildingIndex(saved->building))
        info->buildingRecord = GetBuildingTable() + saved->building;
}

MapHex* GetSavedStartHex()
{
    return &gSavedStartHex;
}

MapHex* GetSavedDestinationHex()
{
    return &gSavedDestinationHex;
}

int IsHexVisibleToNation(int x, int y, unsigned nation)
{
    if (!IsFogOn())
        return 1;
    if (!IsHexOnMap(x, y))
        return 0;
    return (GetMapHex(x, y)->visibility & AllianceMaskOf(nation)) != 0 ? 1 : 0;
}

int CanCarriedPartyAct(unsigned party)
{
    if (!IsLivePartyId(party))
        return 0;
    const Party& p = PartyOf(party);
    if (!(p.flags & kPartyAboard))
        return 1;
    const unsigned carrier = p.carrier;
    if (!IsLivePartyId(carrier))
        return 0;
    const Party& k = PartyOf(carrier);
    const unsigned type = PartyWeapon(carrier).weaponType;
    if (type == 13 || type == 14)
        return 1;
    if (!IsHexOnMap(k.x, k.y))
        return 0;
    const unsigned terrain = GetMapHex(k.x, k.y)->terrain;
    if ((k.flags & (kPartyStowed | kPartyStowedHousing2)) &&
        (terrain == kBuildingAirBase || terrain == kBuildingNavalBase))
        return 1;
    return type == 16 && terrain == kTerrainShallows ? 1 : 0;
}

Building* GetNationCapitalPos(unsigned nation, int* x, int* y)
{
    return FindNationCapitalPos(nation, x, y);
}

void ResetMapCursor()
{
    GameMapView()->ResetMapCursor();
}

PopupPoint PlacePopupNearHex(int hexX, int hexY, int width, int height, int beside,
                             unsigned posStatus, int hexSize, int screenWidth, int screenHeight)
{
    PopupPoint point = {hexX, hexY};
    const int oneAndHalf = hexSize + hexSize / 2;
    switch (posStatus) {
    case 0:
        point.x = hexX - (hexSize / 2 + width);
        point.y = hexY - height;
        break;
    case 1:
        point.x = hexX - (hexSize / 2 + width);
        point.y = hexY + hexSize;
        break;
    case 2:
        point.x = hexX + oneAndHalf;
        point.y = hexY - height;
        break;
    default:
        point.x = hexX + oneAndHalf;
        point.y = hexY + hexSize;
        break;
    }
    if (!beside) {
        point.x += oneAndHalf;
        point.y += hexSize;
    }
    if (point.x + width > screenWidth)
        point.x -= width + 2 * hexSize;
    if (point.x < 1)
        point.x += width + 2 * hexSize;
    if (point.y + height > screenHeight)
        point.y -= height + hexSize;
    if (point.y < 1)
        point.y += height + hexSize;
    return point;
}

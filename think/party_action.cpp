// The action record, its setters, the executors and the wire form.
#include "think/party_action.h"
#include "model/ui_map_view.h"
#include "model/ui_windows.h"

#include <cstring>

#include "model/game_data.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/action_executor.h"

namespace {

PartyAction gThinkActionRecord;
ThinkActionSink gActionSink = ExecuteThinkAction;

constexpr uint16_t kStowedFlags = kPartyStowed | kPartyStowedHousing2;

MoveSelection* Selection()
{
    return gThinkExecutorHooks.GetMoveSelection();
}

// False once the game has ended: the clicks that follow in an executor are
// dropped (the game-over notice and the result come from inside a battle or
// a capture).
bool IsGameGoingOn()
{
    return !GetGameOverFlag();
}

unsigned PartyOnHex(int x, int y)
{
    return IsHexOnMap(x, y) ? GetMapHex(x, y)->party : kNoParty;
}

void CursorTo(int x, int y)
{
    GameMapView()->SetCursorHex(x, y, 0);
}

// Position of the action's party, (-1, -1) for an empty id.
bool GetActionPartyHex(const PartyAction* action, int* x, int* y)
{
    *x = *y = -1;
    if (!IsPartyId(action->party))
        return false;
    const Party& p = GetPartyTable()[action->party];
    *x = p.x;
    *y = p.y;
    return true;
}

// Selects the party on its hex and shows its range: the first clicks of
// every kind but the end.
void SelectActionParty(const PartyAction* action)
{
    int x, y;
    GetActionPartyHex(action, &x, &y);
    CursorTo(x, y);
    gThinkExecutorHooks.SelectParty(action->party, x, y);
    gThinkExecutorHooks.CalcPartyMoveRangeAt(action->party, x, y);
}

// Keeps the selection's seed and surrender answer in the record, so that a
// network peer replays the same battle (an ambush on any move included) and
// the same answer.
void StoreSelectionResults(PartyAction* action)
{
    const MoveSelection* s = Selection();
    action->battleSeed = s->gBattleSeed;
    action->surrenderAnswer = s->gSurrenderAnswer;
}

// A click refused by the rules leaves the party selected (with its selection
// mark and move sound); the cancel path puts it back as a person's cancel
// would. Each cancel goes back one state: command mode, moved, selected.
void CancelUncommittedOrder()
{
    for (int tries = 0; tries < 3 && Selection()->moveState != kMoveStateNone; ++tries)
        GameWindows()->PressCommandCancel();
}

void FinishKind(PartyAction* action)
{
    StoreSelectionResults(action);
    if (IsGameGoingOn())
        CancelUncommittedOrder();
    ResetReachGrid();
}

void ExecuteMove(PartyAction* action)
{
    gThinkExecutorHooks.ClearSelection(0);
    SelectActionParty(action);
    const int dx = action->destX, dy = action->destY;
    CursorTo(dx, dy);
    gThinkExecutorHooks.OnDestinationClick(PartyOnHex(dx, dy), dx, dy);
    if (IsGameGoingOn())
        gThinkExecutorHooks.OnConfirmClick(action->party, dx, dy);
    FinishKind(action);
}

// Whether the battle or merge button took: a disabled button leaves the
// command window in move mode, where the click meant for a target would
// order a move instead, as it would for a person; the order ends there.
bool ButtonTook(int button)
{
    if (button != kCommandAttack && button != kCommandMerge)
        return true;
    return Selection()->commandMode == static_cast<uint32_t>(button);
}

// Battle, merge and load: select, optionally move, press the button, click
// the target.
void ExecuteTargetKind(PartyAction* action, int button)
{
    gThinkExecutorHooks.ClearSelection(0);
    SelectActionParty(action);
    if (button == 5)
        Selection()->targetParty = static_cast<uint8_t>(action->loadCarrier);
    const int tx = action->targetX, ty = action->targetY;
    if (action->moveFirst) {
        const int dx = action->destX, dy = action->destY;
        CursorTo(dx, dy);
        gThinkExecutorHooks.OnDestinationClick(PartyOnHex(dx, dy), dx, dy);
        if (IsGameGoingOn())
            GameWindows()->PressCommandButton(button);
        if (IsGameGoingOn() && ButtonTook(button)) {
            CursorTo(tx, ty);
            gThinkExecutorHooks.OnConfirmClick(PartyOnHex(tx, ty), tx, ty);
        }
    } else {
        GameWindows()->PressCommandButton(button);
        if (IsGameGoingOn() && ButtonTook(button)) {
            CursorTo(tx, ty);
            gThinkExecutorHooks.OnDestinationClick(PartyOnHex(tx, ty), tx, ty);
        }
    }
    FinishKind(action);
}

// Transform and stow: select, optionally move, press the button, confirm on
// the hex where the party then stands.
void ExecuteInPlaceKind(PartyAction* action, int button)
{
    gThinkExecutorHooks.ClearSelection(0);
    SelectActionParty(action);
    int x, y;
    GetActionPartyHex(action, &x, &y);
    if (action->moveFirst) {
        x = action->destX;
        y = action->destY;
        CursorTo(x, y);
        gThinkExecutorHooks.OnDestinationClick(PartyOnHex(x, y), x, y);
    }
    if (IsGameGoingOn())
        GameWindows()->PressCommandButton(button);
    if (IsGameGoingOn())
        gThinkExecutorHooks.OnConfirmClick(PartyOnHex(x, y), x, y);
    FinishKind(action);
}

void CloseThinkingWindow()
{
    GameWindows()->UpdateThinkProgress(-1);
}

void ExecuteEndOfTurn()
{
    const bool goingOn = IsGameGoingOn();
    if (IsLocalGameMode()) {
        CloseThinkingWindow();
        if (goingOn)
            NextPhase();
    } else if (gNetPlayHooks.IsSessionHost()) {
        if (goingOn) {
            NextPhase();
            const GameHeader* h = GetGameHeader();
            gNetPlayHooks.SendNetPhaseChange(h->currentNation, h->phase, h->turn);
        }
        CloseThinkingWindow();
    } else if (IsNationPlayedHere(GetGameHeader()->currentNation)) {
        // A guest's own nation handed to the computer (delegated): its action
        // phase ends as the end-phase command ends it, by asking the host.
        if (goingOn) {
            const GameHeader* h = GetGameHeader();
            const unsigned nation = h->currentNation;
            NextPhase();
            gNetPlayHooks.RequestNetPhaseChange(static_cast<uint8_t>(nation), h->phase);
        }
        CloseThinkingWindow();
    }
    SetComputerActingFlag(false);
    // A game that ended inside this turn gets no next turn step.
    if (goingOn)
        GameWindows()->StartNextTurn();
}

// Runs the executor of a kind 0-6; false for any other kind.
bool RunKind(PartyAction* action)
{
    // In a network game the other machines rebuild the order from its result,
    // which cannot tell a move to the party's own hex from no move at all
    // (the click on its own hex is not a move): both act without the move.
    if (!IsLocalGameMode() && action->moveFirst &&
        action->party < kNationCount * kPartiesPerNation) {
        const Party& p = GetPartyTable()[action->party];
        if (p.x == action->destX && p.y == action->destY)
            action->moveFirst = 0;
    }
    switch (action->kind) {
    case kActionMove:
        ExecuteMove(action);
        return true;
    case kActionBattle:
        ExecuteTargetKind(action, 1);
        return true;
    case kActionMerge:
        ExecuteTargetKind(action, 2);
        return true;
    case kActionTransform:
        ExecuteInPlaceKind(action, 3);
        return true;
    case kActionStow:
        ExecuteInPlaceKind(action, 4);
        return true;
    case kActionLoad:
        ExecuteTargetKind(action, 5);
        return true;
    case kActionEnd:
        ExecuteEndOfTurn();
        return true;
    default:
        return false;
    }
}

bool IsActingNationThinking()
{
    const unsigned nation = GetGameHeader()->currentNation;
    if (!IsNationNumber(nation))
        return false;
    if (GetNationTable()[nation - 1].controller == kControllerComputer)
        return true;
    return GetDelegateFlag() && IsNationPlayedHere(nation);
}

void WriteU16(uint8_t* at, unsigned value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void WriteU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint16_t ReadU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace

PartyAction* gThinkAction = &gThinkActionRecord;

void SetThinkActionSink(ThinkActionSink sink)
{
    gActionSink = sink ? sink : ExecuteThinkAction;
}

void ResolvePartyActionRefs(const PartyAction* action, PartyActionRefs* refs)
{
    std::memset(refs, 0, sizeof *refs);
    if (IsPartyId(action->party)) {
        Party* p = GetPartyTable() + action->party;
        refs->party = p;
        if (p->weapon != kNoWeapon)
            refs->weapon = GetWeaponTable() + p->weapon;
        if (IsHexOnMap(p->x, p->y)) {
            refs->hex = GetMapHex(p->x, p->y);
            if (IsBuildingIndex(refs->hex->building))
                refs->building = GetBuildingTable() + refs->hex->building;
        }
    }
    if ((action->place == kPlaceAboard || action->place == kPlaceAboardStored) &&
        IsPartyId(action->carrier))
        refs->carrier = GetPartyTable() + action->carrier;
    if (IsHexOnMap(action->destX, action->destY)) {
        refs->destHex = GetMapHex(action->destX, action->destY);
        if (IsBuildingIndex(refs->destHex->building))
            refs->destBuilding = GetBuildingTable() + refs->destHex->building;
    }
}

void FillActionPartyInfo(PartyAction* action)
{
    action->partyRef = action->weaponRef = action->hexRef = action->buildingRef = 0;
    action->carrierRef = 0;
    action->place = kPlaceOpen;
    action->carrier = kNoParty;
    action->listIndex = 0;
    if (!IsPartyId(action->party))
        return;
    const Party& p = GetPartyTable()[action->party];
    const uint16_t flags = p.flags;
    if (flags & kPartyAboard) {
        const unsigned carrier = p.carrier;
        action->carrier = static_cast<uint16_t>(carrier);
        action->place = kPlaceAboard;
        action->listIndex = kCargoSlots;
        if (IsPartyId(carrier)) {
            const Party& c = GetPartyTable()[carrier];
            const uint16_t carrierFlags = c.flags;
            if (carrierFlags & kStowedFlags)
                action->place = kPlaceAboardStored;
            for (int i = 0; i < kCargoSlots; ++i) {
                if (c.cargo[i] == action->party) {
                    action->listIndex = static_cast<uint16_t>(i);
                    break;
                }
            }
        }
    } else if (flags & kStowedFlags) {
        action->place = kPlaceStored;
        action->listIndex = kBuildingPartySlots;
        if (IsHexOnMap(p.x, p.y)) {
            const unsigned b = GetMapHex(p.x, p.y)->building;
            if (IsBuildingIndex(b)) {
                const Building& building = GetBuildingTable()[b];
                for (int i = 0; i < kBuildingPartySlots; ++i) {
                    if (building.parties[i] == action->party) {
                        action->listIndex = static_cast<uint16_t>(i);
                        break;
                    }
                }
            }
        }
    }
}

void SetActionTarget(PartyAction* action, int x, int y)
{
    action->moveFirst = 1;
    action->destX = static_cast<uint16_t>(x);
    action->destY = static_cast<uint16_t>(y);
    action->destHexRef = action->destBuildingRef = 0;
}

namespace {

// Destination for an order with or without a move first: without, the
// party's own hex.
void SetOrderPlace(PartyAction* action, int moveFirst, int x, int y)
{
    FillActionPartyInfo(action);
    if (moveFirst) {
        SetActionTarget(action, x, y);
        return;
    }
    int px, py;
    GetActionPartyHex(action, &px, &py);
    action->moveFirst = 0;
    action->destX = static_cast<uint16_t>(px);
    action->destY = static_cast<uint16_t>(py);
    action->destHexRef = action->destBuildingRef = 0;
}

} // namespace

void SetThinkEnd()
{
    gThinkAction->moveFirst = 0;
    gThinkAction->kind = kActionEnd;
    gActionSink(gThinkAction);
}

void SetThinkMove(int x, int y)
{
    FillActionPartyInfo(gThinkAction);
    SetActionTarget(gThinkAction, x, y);
    gThinkAction->kind = kActionMove;
    gActionSink(gThinkAction);
}

void SetThinkBattle(int moveFirst, int x, int y, int targetX, int targetY)
{
    SetOrderPlace(gThinkAction, moveFirst, x, y);
    gThinkAction->kind = kActionBattle;
    gThinkAction->targetX = static_cast<uint16_t>(targetX);
    gThinkAction->targetY = static_cast<uint16_t>(targetY);
    gActionSink(gThinkAction);
}

void SetThinkTransform(int moveFirst, int x, int y)
{
    SetOrderPlace(gThinkAction, moveFirst, x, y);
    gThinkAction->kind = kActionTransform;
    gActionSink(gThinkAction);
}

void SetThinkStow(int moveFirst, int x, int y)
{
    SetOrderPlace(gThinkAction, moveFirst, x, y);
    gThinkAction->kind = kActionStow;
    gActionSink(gThinkAction);
}

void SetThinkLoad(int moveFirst, int x, int y, unsigned carrier)
{
    SetOrderPlace(gThinkAction, moveFirst, x, y);
    gThinkAction->kind = kActionLoad;
    gThinkAction->loadCarrier = static_cast<uint16_t>(carrier);
    // The carrier stands on the destination: the target click goes there
    // rather than to whatever target an earlier order left in the record.
    gThinkAction->targetX = gThinkAction->destX;
    gThinkAction->targetY = gThinkAction->destY;
    gActionSink(gThinkAction);
}

void ExecuteThinkAction(PartyAction* action)
{
    // The end order always lets the computer go, whatever the phase.
    if (GetGameHeader()->phase != kPhaseAction) {
        if (action->kind == kActionEnd) {
            CloseThinkingWindow();
            SetComputerActingFlag(false);
        }
        return;
    }
    // A nation no longer the computer's (a delegation withdrawn, or any
    // controller played by a person) stops the computer.
    if (!IsActingNationThinking()) {
        SetComputerActingFlag(false);
        CloseThinkingWindow();
        return;
    }
    if (RunKind(action)) {
        gNetPlayHooks.SendNetUnitAction(action);
        gThinkExecutorHooks.ClearSelection(1);
    }
    GameMapView()->RedrawMapView();
}

void ExecutePartyActionRecord(PartyAction* action)
{
    // A move takes the record's seed and surrender answer, a battle its
    // seed, a transform (a capture may ask for a surrender) its answer. In a
    // network game every battle draws the seed every machine derives for the
    // action, so a kind that takes no seed here fights alike all the same.
    MoveSelection* s = Selection();
    if (action->kind == kActionMove || action->kind == kActionBattle)
        s->gBattleSeed = action->battleSeed;
    if (action->kind == kActionMove || action->kind == kActionTransform)
        s->gSurrenderAnswer = action->surrenderAnswer;
    if (RunKind(action))
        gThinkExecutorHooks.ClearSelection(1);
    GameMapView()->RedrawMapView();
}

void PackPartyAction(const PartyAction* a, uint8_t bytes[kPartyActionBytes])
{
    std::memset(bytes, 0, kPartyActionBytes);
    WriteU16(bytes + 0, a->party);
    WriteU16(bytes + 18, a->place);
    WriteU16(bytes + 20, a->carrier);
    WriteU16(bytes + 26, a->listIndex);
    WriteU16(bytes + 28, a->moveFirst);
    WriteU16(bytes + 30, a->destX);
    WriteU16(bytes + 32, a->destY);
    WriteU16(bytes + 42, a->kind);
    WriteU16(bytes + 44, a->targetX);
    WriteU16(bytes + 46, a->targetY);
    WriteU16(bytes + 48, a->loadCarrier);
    WriteU16(bytes + 50, a->surrenderAnswer);
    WriteU32(bytes + 52, a->battleSeed);
}

int UnpackPartyAction(const uint8_t bytes[kPartyActionBytes], PartyAction* out)
{
    PartyAction a{};
    a.party = ReadU16(bytes + 0);
    a.place = ReadU16(bytes + 18);
    a.carrier = ReadU16(bytes + 20);
    a.listIndex = ReadU16(bytes + 26);
    a.moveFirst = ReadU16(bytes + 28);
    a.destX = ReadU16(bytes + 30);
    a.destY = ReadU16(bytes + 32);
    a.kind = ReadU16(bytes + 42);
    a.targetX = ReadU16(bytes + 44);
    a.targetY = ReadU16(bytes + 46);
    a.loadCarrier = ReadU16(bytes + 48);
    a.surrenderAnswer = ReadU16(bytes + 50);
    a.battleSeed = ReadU32(bytes + 52);

    if (a.kind <= kActionLoad) {
        if (!IsPartyId(a.party) || a.place > kPlaceAboardStored || a.moveFirst > 1)
            return 0;
        if (a.moveFirst && !IsHexOnMap(a.destX, a.destY))
            return 0;
        const bool usesTarget =
            a.kind == kActionBattle || a.kind == kActionMerge || a.kind == kActionLoad;
        if (usesTarget && !IsHexOnMap(a.targetX, a.targetY))
            return 0;
        if (a.kind == kActionLoad && !IsPartyId(a.loadCarrier))
            return 0;
    }
    *out = a;
    return 1;
}

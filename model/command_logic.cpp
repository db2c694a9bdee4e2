// The command window's logic: button states, the six commands, the commit at
// the current hex and the move's fuel.
//
// Button rule. Read word for word, the enable rule would disable battle,
// merge and transform whenever a party is selected (the move state is then
// always 1 or 2), and no attack or capture could ever be ordered. Here the
// action buttons follow the rules of the commands themselves: they are open
// while a party is selected and no command is being carried out (command mode
// 0); the party's own tests decide the rest (a party that moved cannot fire a
// ranged weapon, and so on). While a battle or merge target is being chosen
// only cancel is open.
#include "model/command_logic.h"

#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"

namespace {

uint8_t gButtonStates[kCommandButtonCount] = {1, 1, 1, 1, 1, 1};

Party& PartyOf(unsigned id)
{
    return GetPartyTable()[id];
}

bool HasMovedOffStart()
{
    return gSelection.currentX != gSelection.startX || gSelection.currentY != gSelection.startY;
}

// Writes the selected party into the party byte of the hex it stands on now.
void PutSelectedOnCurrentHex()
{
    if (IsHexOnMap(gSelection.currentX, gSelection.currentY))
        GetMapHex(gSelection.currentX, gSelection.currentY)->party = gSelection.party;
}

// After a stow or a load the destination hex gets back the party it had
// before the selected party stood on it: the saved start cell's occupant when
// the party did not move (none when that was the party itself), else the
// saved reached-hex cell's. Only the party byte is put back: the reveal of the
// commit has already changed the visibility of the hex.
void RestoreDestinationOccupant(bool moved)
{
    if (!IsHexOnMap(gSelection.destX, gSelection.destY))
        return;
    uint8_t occupant;
    if (!moved) {
        occupant = GetSavedStartHex()->party;
        if (occupant == gSelection.party)
            occupant = kNoParty;
    } else {
        occupant = GetSavedDestinationHex()->party;
    }
    GetMapHex(gSelection.destX, gSelection.destY)->party = occupant;
}

void FinishCommand()
{
    GameMapView()->RedrawMapView();
    GameWindows()->RefreshChildWindows();
}

void RunTargetCommand(uint32_t mode)
{
    const unsigned party = gSelection.party;
    gSelection.commandMode = mode;
    ClearTargetMarks();
    gMarkTargets = 1;
    if (!IsComputerActing())
        GameWindows()->RepaintCommandWindow();
    if (HasMovedOffStart())
        PutSelectedOnCurrentHex();
    ResetReachGrid();
    // The marks are set here rather than by the window's repaint, so a game
    // without windows marks the same hexes.
    if (mode == kCommandAttack) {
        HasTargetInRange(party);
    } else {
        uint8_t ids[6];
        FindMergeTargets(party, ids);
    }
    GameMapView()->RedrawMapView();
}

// The path is revealed again with the party's new form (its sight may differ).
void RevealAfterTransform(unsigned party)
{
    if (IsLivePartyId(party))
        RevealAlongPath(PartyOf(party).weapon);
}

void RunTransform()
{
    const unsigned party = gSelection.party;
    ResetReachGrid();
    gSelection.commandMode = kCommandTransform;
    gSelection.destX = gSelection.currentX;
    gSelection.destY = gSelection.currentY;
    GameWindows()->ShowCommandWindow(0);
    CommitMoveAtCurrentHex();
    TransformParty();
    RevealAfterTransform(party);
    ChargeMoveFuel(party);
    ShareNetActionResult();
    ClearSelection(1);
    FinishCommand();
}

void RunStow()
{
    const unsigned party = gSelection.party;
    const bool moved = HasMovedOffStart();
    ResetReachGrid();
    gSelection.commandMode = kCommandEnter;
    GameWindows()->ShowCommandWindow(0);
    CommitMoveAtCurrentHex();
    if (EnterBuilding()) {
        ChargeMoveFuel(party);
        RestoreDestinationOccupant(moved);
    } else {
        ChargeMoveFuel(party);
    }
    ShareNetActionResult();
    ClearSelection(1);
    FinishCommand();
}

void RunLoad()
{
    const unsigned party = gSelection.party;
    unsigned carrier;
    if (IsComputerActing()) {
        carrier = gSelection.targetParty;
    } else {
        GameWindows()->ShowCommandWindow(0);
        const unsigned nation = GetGameHeader()->currentNation;
        const bool computerNation = IsNationNumber(nation) &&
                                    GetNationTable()[nation - 1].controller == kControllerComputer;
        carrier = !IsLocalGameMode() && computerNation ? gSelection.targetParty
                                                       : GameNotices()->ChooseCarrier(party);
    }
    // The carrier comes from a chooser, the computer player or a peer: it must
    // pass the boarding test like any other.
    if (!CanBoardCarrier(party, carrier)) {
        GameMapView()->RedrawMapView();
        GameWindows()->RefreshChildWindows();
        GameWindows()->ShowCommandWindow(1);
        return;
    }
    gSelection.commandMode = kCommandBoard;
    gSelection.targetParty = static_cast<uint8_t>(carrier);
    gSelection.targetNation = static_cast<uint8_t>(GetPartyNation(carrier));
    const bool moved = HasMovedOffStart();
    CommitMoveAtCurrentHex();
    if (BoardCarrier(carrier))
        RestoreDestinationOccupant(moved);
    if (moved)
        ChargeMoveFuel(party);
    ResetReachGrid();
    ShareNetActionResult();
    ClearSelection(1);
    FinishCommand();
}

void RunCancel()
{
    const unsigned party = gSelection.party;
    if (gSelection.commandMode != kCommandMove) {
        GameWindows()->ShowCommandWindow(0);
        ClearTargetMarks();
        if (HasMovedOffStart())
            PutSelectedOnCurrentHex();
        if (gSelection.moveState == kMoveStateSelected)
            CalcPartyMoveRangeAt(party, gSelection.currentX, gSelection.currentY);
        GameMapView()->RedrawMapView();
        gSelection.commandMode = kCommandMove;
        GameWindows()->ShowCommandWindow(1);
        return;
    }
    if (gSelection.moveState == kMoveStateSelected) {
        GameSound()->SetMoveSound(party, 0);
        if (IsLivePartyId(party))
            PartyOf(party).flags =
                static_cast<uint16_t>(PartyOf(party).flags & ~kPartySelectionMark);
        GameWindows()->ShowCommandWindow(0);
        if (IsHexOnMap(gSelection.currentX, gSelection.currentY))
            GetMapHex(gSelection.currentX, gSelection.currentY)->party = GetSavedStartHex()->party;
        ClearSelection(0);
        ResetReachGrid();
        ClearTargetMarks();
        GameMapView()->RedrawMapView();
        GameMapView()->RefreshHqMap();
        return;
    }
    if (gSelection.moveState == kMoveStateMoved) {
        gSelection.moveState = kMoveStateSelected;
        gSelection.commandMode = kCommandMove;
        GameWindows()->ShowCommandWindow(0);
        if (IsHexOnMap(gSelection.currentX, gSelection.currentY))
            GetMapHex(gSelection.currentX, gSelection.currentY)->party =
                GetSavedDestinationHex()->party;
        gSelection.currentX = gSelection.startX;
        gSelection.currentY = gSelection.startY;
        gMovePathLength = 0;
        PutSelectedOnCurrentHex();
        CalcPartyMoveRangeAt(party, gSelection.currentX, gSelection.currentY);
        ClearTargetMarks();
        GameMapView()->ScrollToHex(gSelection.currentX, gSelection.currentY, 0);
        GameMapView()->RedrawMapView();
        GameWindows()->ShowCommandWindow(1);
    }
}

} // namespace

void UpdateCommandButtons()
{
    const unsigned p = gSelection.party;
    const bool selected = gSelection.moveState != kMoveStateNone && IsLivePartyId(p);
    bool a = selected && gSelection.commandMode == kCommandMove;
    gButtonStates[3] = a && CanEnterBuilding(p) ? kButtonEnabled : kButtonDisabled;
    if (gButtonStates[3])
        a = false;
    gButtonStates[4] = a && CanBoardAnyHere(p) ? kButtonEnabled : kButtonDisabled;
    if (gButtonStates[4])
        a = false;
    if (!a && selected) {
        const unsigned occupant = GetSelectionSavedHex()->party;
        a = occupant == kNoParty || occupant == p;
    }
    if (!selected || gSelection.commandMode != kCommandMove)
        a = false;
    uint8_t ids[6];
    gButtonStates[0] = a && HasTargetInRange(p) ? kButtonEnabled : kButtonDisabled;
    gButtonStates[1] = a && FindMergeTargets(p, ids) ? kButtonEnabled : kButtonDisabled;
    gButtonStates[2] = a && CanTransformHere(p) ? kButtonEnabled : kButtonDisabled;
}

uint8_t GetCommandButtonState(int index)
{
    if (index < 0 || index >= kCommandButtonCount)
        return kButtonDisabled;
    return gButtonStates[index];
}

void SetCommandButtonState(int index, uint8_t state)
{
    if (index >= 0 && index < kCommandButtonCount)
        gButtonStates[index] = state;
}

int RunCommandButton(int id)
{
    if (id < kCommandButtonBattle || id > kCommandButtonCancel)
        return 0;
    UpdateCommandButtons();
    const int index = id - kCommandButtonFirstId;
    if (id != kCommandButtonCancel && gButtonStates[index] == kButtonDisabled)
        return 0;
    switch (id) {
    case kCommandButtonBattle:
        RunTargetCommand(kCommandAttack);
        break;
    case kCommandButtonMerge:
        RunTargetCommand(kCommandMerge);
        break;
    case kCommandButtonTransform:
        RunTransform();
        break;
    case kCommandButtonStow:
        RunStow();
        break;
    case kCommandButtonLoad:
        RunLoad();
        break;
    default:
        RunCancel();
        break;
    }
    return 1;
}

int PressCommandButton(int n)
{
    return RunCommandButton(kCommandButtonFirstId - 1 + n);
}

void CommitMoveAtCurrentHex()
{
    const unsigned id = gSelection.party;
    if (!IsLivePartyId(id))
        return;
    GameSound()->SetMoveSound(id, 0);
    Party& p = PartyOf(id);
    RevealAlongPath(p.weapon);
    p.flags = static_cast<uint16_t>((p.flags | kPartyActed) & ~kPartySelectionMark);
    gSelection.destX = gSelection.currentX;
    gSelection.destY = gSelection.currentY;
    p.x = gSelection.destX;
    p.y = gSelection.destY;
    MoveCargoWithCarrier(id);
    LeaveContainer();
    GameWindows()->RequestFullRefresh();
    GameMapView()->SetCursorHex(gSelection.destX, gSelection.destY, 1);
}

void ChargeMoveFuel(unsigned party)
{
    if (!IsLivePartyId(party))
        return;
    Party& p = PartyOf(party);
    const uint8_t cost =
        CalcMoveFuelCost(&GetWeaponTable()[p.weapon], static_cast<unsigned>(gMovePathLength));
    if (IsFuelLeftAfterMove(p.fuel, cost)) {
        p.fuel = static_cast<uint16_t>(p.fuel - cost);
        return;
    }
    const int x = p.x;
    const int y = p.y;
    if (CrashParty(party)) {
        if (IsHexOnMap(x, y) && GetMapHex(x, y)->party == party)
            GetMapHex(x, y)->party = kNoParty;
    } else if (IsLivePartyId(party)) {
        PartyOf(party).fuel = 0;
    }
}

// The map window ("ZrViewMapClass"), the client of the map view frame: it
// shows the map buffer, composing it again when a redraw asked for it, turns
// left clicks into the selection, move and confirm steps of the click flow
// (or into production requests), turns right drags into scrolling, and hosts
// the party picker.
#include "frame/map_view.h"

#include <windowsx.h>

#include "dialogs/production_dialog.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/view_cursor.h"
#include "frame/map_animations.h"
#include "frame/net_play.h"
#include "frame/party_picker.h"
#include "frame/tool_window.h"
#include "model/command_logic.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/production.h"
#include "model/ui_sound.h"
#include "net/net_sync.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

namespace {

const char kViewMapClassName[] = "ZrViewMapClass";
// The program's cursor shown while the right button drags the map.

// A right drag: the pointer's last client position that scrolled (or the
// start), and the cursor to put back.
struct RightDrag {
    // True from the right button's press until EndRightDrag; mouse moves are ignored while it is
    // false.
    bool active = false;
    // x and y advance separately, each when its own axis scrolls.
    POINT at = {0, 0};
    HCURSOR previousCursor = nullptr;
};
RightDrag gDrag;

void BlinkCursorHex(HWND window)
{
    // The blink goes straight to the window's DC and takes about 200 ms, 100 before the inversion
    // and 100 after it, before the click is handled further.
    HDC dc = GetDC(window);
    BlinkHex(dc, gMapCursor.x, gMapCursor.y, 1);
    ReleaseDC(window, dc);
}

void ClearReachGrid()
{
    // Drops the reach of the party selected before, when a move is confirmed or another party is
    // picked.
    MoveGrid* grid = GetReachMoveGrid();
    ClearMoveCosts(grid);
    ResetMoveGrid(grid);
}

bool IsNetWaitDialogUp()
{
    return ShowNetWaitDialog() != 0;
}

// ---- messages -----------------------------------------------------------------------

void OnMapCreate(HWND window)
{
    // Stored first, so that whatever the calls below redraw finds the window.
    gMapWnd = window;
    gMapDirty = 1;
    RecomputeFog();
    ResetReachGrid();
    RecomputeFog();
    ClearTargetMarks();
    GameSound()->StopMusic();
    GameSound()->PlayNationMusic();
    GameSound()->ResumeMusic();
}

void OnMapSize(int width, int height)
{
    // The new buffer must exist before the redraw, which marks it dirty and so has it composed at
    // the new size before it is copied.
    CreateMapBuffer(width, height);
    SyncedMapGraphics();
    RedrawMapView();
}

void OnMapPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // On a palette display the game palette has to be realized before the copy, or the colours
    // would be matched to another palette.
    RealizeGamePalette(dc);
    if (gMapDirty) {
        ComposeMapImage();
        // Cleared after the composition because ComposeMapImage itself sets the flag; cleared
        // before it, the flag would stay 1 and every paint would compose again.
        gMapDirty = 0;
    }
    BlitMapToWindow(window, dc, &paint.rcPaint);
    EndPaint(window, &paint);
}

LRESULT OnQueryNewPalette(HWND window)
{
    HDC dc = GetDC(window);
    RealizeGamePalette(dc);
    ReleaseDC(window, dc);
    return 1;
}

// Phase 4: the picker, then selection, destination and confirmation in turn.
void OnActionClick(HWND window, POINT client)
{
    // Once a step has taken the click, the later steps are skipped, so one click cannot both
    // select a party and give it a destination.
    bool handled = false;
    if (gSelection.moveState == kMoveStateNone) {
        BlinkCursorHex(window);
        // When the picker opens, the click ends here as far as selection goes; the choice comes
        // back as WM_COMMAND and OnMapCommand selects the party.
        if (BuildUnitPicker() == 1) {
            POINT screen = client;
            ClientToScreen(window, &screen);
            ShowUnitPicker(window, screen.x, screen.y);
            handled = true;
        }
    }
    // Copied once, so that selection, destination and confirmation are all tried with the same
    // party and hex.
    const unsigned party = gMapCursor.party;
    const int x = gMapCursor.x, y = gMapCursor.y;
    // Tested again, before SelectParty gets its turn: the windows are refreshed for a click made
    // with no move under way.
    if (gSelection.moveState == kMoveStateNone)
        RefreshChildWindows();
    if (!handled && SelectParty(party, x, y)) {
        CalcPartyMoveRangeAt(party, x, y);
        handled = true;
        RedrawMapView();
        ShowCommandWindow(1);
    }
    // Reached with a party already selected when SelectParty refuses the click; if this refuses it
    // too, the click is tried as the confirmation.
    if (!handled && OnDestinationClick(party, x, y)) {
        ShowCommandWindow(1);
        handled = true;
    }
    if (!handled && OnConfirmClick(party, x, y)) {
        ClearReachGrid();
        ShowCommandWindow(0);
        RedrawMapView();
    }
}

void OnMapClick(HWND window, LPARAM lParam)
{
    if (IsComputerActing() || !GetGameHeader())
        return;
    const POINT client = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int column, row;
    // A click beside the hex grid ends here and leaves the cursor where it was.
    if (!PixelToHex(GetViewHexOrigin(), client.x, client.y, &column, &row))
        return;
    SetCursorHex(gViewOrigin[0] + column, gViewOrigin[1] + row, 0);
    const GameHeader* h = GetGameHeader();
    // In a network game during the turn of a nation played elsewhere, a click can just inspect:
    // the cursor moves, the hex blinks and the windows are refreshed, but no order can start.
    if (!IsLocalGameMode() && !IsNationPlayedHere(h->currentNation)) {
        BlinkCursorHex(window);
        RefreshChildWindows();
        return;
    }
    // Tested after the cursor was set, so a click dropped here has still moved the cursor.
    if (IsNetWaitDialogUp() || IsEndPhaseBusy())
        return;
    if (h->phase == kPhaseAction) {
        OnActionClick(window, client);
    } else if (h->phase == kPhaseProduction) {
        BlinkCursorHex(window);
        RefreshChildWindows();
        if (CheckCursorBuildingForProduction() == 1)
            OpenSelProductionDialog(window);
    }
}

// A choice in the party picker.
void OnMapCommand(HWND window, int command)
{
    // kNoParty means that the command gave no party, and the current selection then stays
    // untouched.
    const unsigned party = PickedUnit(window, command);
    if (party == kNoParty)
        return;
    // The old reach goes before the new party's range is calculated. The cursor keeps the hex of
    // the click that opened the picker; just its party changes.
    ClearReachGrid();
    SetMapCursorParty(party);
    if (SelectParty(party, gMapCursor.x, gMapCursor.y)) {
        ShowCommandWindow(1);
        CalcPartyMoveRangeAt(party, gMapCursor.x, gMapCursor.y);
    }
    // Done even when SelectParty refuses, since the grid and the cursor's party have changed by
    // then.
    RedrawMapView();
    RefreshChildWindows();
}

void EndRightDrag()
{
    // Called on button release, on a move without the button and on destruction; a call with no
    // drag under way does nothing.
    if (!gDrag.active)
        return;
    gDrag.active = false;
    // Capture that has meanwhile passed to another window is left to that window.
    if (GetCapture() == gMapWnd)
        ReleaseCapture();
    SetCursor(gDrag.previousCursor);
}

void OnRightButtonDown(HWND window, LPARAM lParam)
{
    // A second press during a drag must not start it again: SetCursor would then return the drag
    // cursor, and that would be kept as the one to put back.
    if (!gDrag.active) {
        gDrag.active = true;
        gDrag.at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // With the capture, moves and the button's release still arrive when the pointer leaves
        // the window.
        SetCapture(window);
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDCUR_MOVE));
        if (!cursor)
            cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZEALL));
        gDrag.previousCursor = SetCursor(cursor);
    }
    const GameHeader* h = GetGameHeader();
    // The drag above starts regardless of whose turn it is; this test holds back just the cancel.
    // The wait dialog is asked about in network games alone.
    if (!h || IsComputerActing() || (!IsLocalGameMode() && IsNetWaitDialogUp()))
        return;
    // In the action phase a right press also takes back one step of the command, whether or not a
    // drag follows.
    if (h->phase == kPhaseAction)
        if (HWND command = GetChildWindow(kChildCommand))
            SendMessageA(command, WM_COMMAND, kCommandButtonCancel, 0);
}

void OnMapMouseMove(HWND window, WPARAM keys, LPARAM lParam)
{
    if (!gDrag.active)
        return;
    // If the release went to another window, the first move without the button ends the drag.
    if (!(keys & MK_RBUTTON)) {
        EndRightDrag();
        return;
    }
    HWND frame = GetParent(window);
    // Under capture the position can lie left of or above the window. These macros keep the sign:
    // the low word 0xFFFB is read as -5, where LOWORD would give 65531.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // The reference point moves on when a scroll was sent, so small moves add up: two moves of 3
    // pixels that do not scroll count as 6 at the next test.
    if (const int d = DragScrollDirection(x - gDrag.at.x)) {
        // SB_LINEDOWN and SB_LINEUP have the same values as SB_LINERIGHT and SB_LINELEFT, so they
        // suit the horizontal bar too.
        SendMessageA(frame, WM_HSCROLL, d > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        gDrag.at.x = x;
    }
    if (const int d = DragScrollDirection(y - gDrag.at.y)) {
        SendMessageA(frame, WM_VSCROLL, d > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        gDrag.at.y = y;
    }
}

void OnMapDestroy()
{
    // Must come before gMapWnd is cleared, because EndRightDrag compares the capture with it.
    EndRightDrag();
    DestroyPickerMenus();
    GameSound()->StopMusic();
    DestroyMapBuffer();
    // From here on the redraw routines return without touching the window that is going away.
    gMapWnd = nullptr;
    LeaveRunningNetGame();
}

} // namespace

int RegisterViewMapClass(HINSTANCE instance)
{
    WNDCLASSA existing;
    // A class that is already registered counts as success; registering it a second time would
    // fail and return 0.
    if (GetClassInfoA(instance, kViewMapClassName, &existing))
        return 1;
    // Zeroing leaves the background brush null, so the window is not erased before a paint and
    // does not flicker between erasing and copying.
    WNDCLASSA c = {};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = ViewMapWndProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    c.lpszClassName = kViewMapClassName;
    return RegisterClassA(&c) != 0;
}

LRESULT CALLBACK ViewMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnMapCreate(window);
        // A hex the map graphics invert shows at once in this window.
        SetMapWindowForInvalidate(window);
        return 0;
    case WM_SIZE:
        OnMapSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        OnMapPaint(window);
        return 0;
    case WM_QUERYNEWPALETTE:
        return OnQueryNewPalette(window);
    case WM_PALETTECHANGED:
        // wParam names the window that changed the palette. Answering its own change would realize
        // the palette again and could set off an endless round of messages.
        return reinterpret_cast<HWND>(wParam) == window ? 0 : OnQueryNewPalette(window);
    case WM_LBUTTONDOWN:
        OnMapClick(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMapMouseMove(window, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        EndRightDrag();
        return 0;
    case WM_COMMAND:
        OnMapCommand(window, LOWORD(wParam));
        return 0;
    case WM_MEASUREITEM:
        MeasurePickerItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawPickerItem(window, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case UM_BOMBER_PATTERN:
        PutBomberPatternMessage();
        return 0;
    case WM_DESTROY:
        // Withdrawn first, so that the map graphics no longer invalidate this window while it is
        // taken down.
        SetMapWindowForInvalidate(nullptr);
        OnMapDestroy();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

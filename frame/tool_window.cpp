// The tool window: its class and creation, the fourteen owner-drawn picture
// buttons and what each does, the turn number and phase cell painted over
// the background picture, the end-phase flag, and the buttons' states at
// phase changes and around long actions. The button places, pictures and
// phase cells are the rules of display/tool_rules.h.
//
// Safety changes: the end-phase button acts only in the action and
// production phases (elsewhere it used to stay disabled with the flag set,
// blocking the map until the next phase change); in a local game the phase
// change its press brings about enables it again, so the next phase can be
// ended with it too; a nation outside 1-4 shows no phase cell instead of a
// piece from outside the cell strip; after a zoom button's command the zoom
// buttons follow the zoom the map really has, so a zoom the main frame
// refused leaves them as they were.
#include "frame/tool_window.h"

#include <windowsx.h>

#include <cstdio>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/tool_rules.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "media/media.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

constexpr char kToolClassName[] = "ZrToolWinClass";
constexpr DWORD kToolStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
// The turn number's place and font height.
constexpr int kTurnX = 40;
constexpr int kTurnY = 6;
constexpr int kTurnFontHeight = 14;
// Room for one handle per id 3100-3114; 3114 is never a control.
constexpr int kButtonSlots = 15;

struct ToolState {
    HWND window = nullptr;
    HWND buttons[kButtonSlots] = {};
    HBITMAP background = nullptr;
    HBITMAP PhaseNameCells = nullptr;
    int endPhaseBusy = 0;
    int lastCell = -1; // phase cell and nation of the last drawing
    int lastNation = -1;
    bool endTurnFace = false; // button 3113 shows the end-of-turn pictures
    bool snapGuard = false;   // the placement at creation is not snapped
};
ToolState gTool;

HWND Button(int id)
{
    if (id < kToolFirstButton || id >= kToolFirstButton + kButtonSlots)
        return nullptr;
    return gTool.buttons[id - kToolFirstButton];
}

void EnableButton(int id, bool on)
{
    if (HWND button = Button(id))
        EnableWindow(button, on ? TRUE : FALSE);
}

void ShowButton(int id, bool show)
{
    if (HWND button = Button(id))
        ShowWindow(button, show ? SW_SHOW : SW_HIDE);
}

int CurrentPhase()
{
    const GameHeader* h = GetGameHeader();
    return h ? h->phase : 0;
}

bool IsActingNationPlayedHere()
{
    const GameHeader* h = GetGameHeader();
    return h && IsNationPlayedHere(h->currentNation);
}

// ---- drawing ----------------------------------------------------------------------

// A picture copied into (x, y) with the game palette realised in both DCs.
void CopyPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height, int srcX)
{
    if (!dc || !picture)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    RealizeGamePalette(dc);
    RealizeGamePalette(memory);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, x, y, width, height, memory, srcX, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawPhaseName(HDC dc, int phase, int nation)
{
    const int cell = PhaseCellIndex(phase);
    const int sourceX = PhaseCellSourceX(nation, cell);
    if (sourceX >= 0)
        CopyPicture(dc, gTool.PhaseNameCells, kPhaseCellX, kPhaseCellY, kPhaseCellWidth,
                    kPhaseCellHeight, sourceX);
    gTool.lastCell = cell;
    gTool.lastNation = nation;
}

void DrawTurnAndPhase(HDC dc)
{
    const GameHeader* h = GetGameHeader();
    if (!h)
        return;
    DrawPhaseName(dc, h->phase, h->currentNation);
    char turn[8];
    std::snprintf(turn, sizeof turn, "%03d", h->turn);
    DrawFontText(dc, kTurnX, kTurnY, turn, kTurnFontHeight, true, RGB(0, 0, 0));
}

void PaintToolWindow(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    CopyPicture(dc, gTool.background, 0, 0, kToolClientWidth, kToolClientHeight, 0);
    DrawTurnAndPhase(dc);
    EndPaint(window, &ps);
}

BOOL DrawToolButton(const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id < kToolFirstButton || id > kToolEndTurn)
        return FALSE;
    // A focus change draws nothing: the picture shows no focus.
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return TRUE;
    const int phase = CurrentPhase();
    if (id == kToolEndPhase)
        gTool.endTurnFace = ToolButtonFaceId(id, phase) == kToolEndTurn;
    const int picture = ToolButtonPictureId(id, phase, (item->itemState & ODS_SELECTED) != 0,
                                            (item->itemState & ODS_DISABLED) != 0);
    HBITMAP bitmap = LoadBitmapResource(picture, nullptr);
    if (!bitmap)
        return TRUE;
    const RECT& r = item->rcItem;
    CopyPicture(item->hDC, bitmap, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    DeleteObject(bitmap);
    return TRUE;
}

// ---- buttons ----------------------------------------------------------------------

void CreateToolButtons(HWND window)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    const ToolButtonPlace* places = GetToolButtonPlaces();
    for (int i = 0; i < kToolButtonCount; ++i) {
        const ToolButtonPlace& p = places[i];
        gTool.buttons[p.id - kToolFirstButton] =
            CreateWindowExA(0, "button", "Button", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, p.x, p.y,
                            p.width, p.height, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance, nullptr);
    }
}

void SendMainCommand(int command)
{
    HWND frame = GetMainWindow();
    if (command && IsWindow(frame))
        SendMessageA(frame, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// A network game at a machine that does not play the acting nation, or one
// waiting for the network, ends no phase; neither does a phase without an
// end (the button is disabled and the flag set only when a phase ends).
void OnEndPhaseButton()
{
    const GameHeader* h = GetGameHeader();
    if (!h || !MayEndPhaseHere())
        return;
    const int phase = h->phase;
    if (phase != kPhaseAction && phase != kPhaseProduction)
        return;
    EnableButton(kToolEndPhase, false);
    gTool.endPhaseBusy = 1;
    if (phase == kPhaseAction)
        EndActionPhase();
    else
        EndTurnPhase();
}

void OnToolButton(HWND window, int id)
{
    const ToolButtonPlace* place = FindToolButtonPlace(id);
    if (!place)
        return;
    PlayButtonSound();
    switch (place->action) {
    case kToolActionFindParty:
        FindNextParty();
        break;
    case kToolActionFindBuilding:
        FindNextBuilding();
        break;
    case kToolActionZoomIn:
    case kToolActionWideView:
        ShowButton(id, false);
        ShowButton(id == kToolZoomIn ? kToolWideView : kToolZoomIn, true);
        SendMainCommand(place->command);
        SwapZoomButtons(IsMapZoomedIn());
        break;
    case kToolActionEndPhase:
        OnEndPhaseButton();
        break;
    case kToolActionCommand:
        SendMainCommand(place->command);
        break;
    }
}

// ---- messages ---------------------------------------------------------------------

void DeleteToolBitmaps()
{
    if (gTool.background)
        DeleteObject(gTool.background);
    if (gTool.PhaseNameCells)
        DeleteObject(gTool.PhaseNameCells);
    gTool.background = nullptr;
    gTool.PhaseNameCells = nullptr;
}

void OnCreate(HWND window)
{
    gTool.window = window;
    gTool.snapGuard = true;
    gTool.endPhaseBusy = 0;
    gTool.endTurnFace = false;
    gTool.lastCell = -1;
    gTool.lastNation = -1;
    SetChildWindowHandle(kChildTool, window);
    RestoreChildWindowRect(window, kChildTool);
    CreateToolButtons(window);
    ShowButton(kToolWideView, true);
    ShowButton(kToolZoomIn, false);
    DeleteToolBitmaps();
    gTool.background = LoadBitmapResource(IDB_TOOL_BACKGROUND, nullptr);
    gTool.PhaseNameCells = LoadBitmapResource(IDB_PHASE_CELLS, nullptr);
    gTool.snapGuard = false;
}

void OnDestroy(HWND window)
{
    DeleteToolBitmaps();
    SaveChildWindowRect(kChildTool);
    ForgetChildWindow(window);
    gTool = ToolState();
}

void OnMove(HWND window, LPARAM lParam)
{
    if (gTool.snapGuard)
        return;
    POINT position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SnapWindowToNeighbours(window, position);
}

void OnActivateApp(WPARAM active)
{
    HWND frame = GetMainWindow();
    if (active && IsWindow(frame))
        SetActiveWindow(frame);
}

void OnPhaseChanged(HWND window)
{
    RefreshToolButtonsForPhase();
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

} // namespace

int RegisterToolWindowClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ToolWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SMALL_WINDOW));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kToolClassName;
    return RegisterClassA(&wc) ? 1 : 0;
}

SIZE ToolWindowSize()
{
    RECT r = {0, 0, kToolClientWidth, kToolClientHeight};
    AdjustWindowRectEx(&r, kToolStyle, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND CreateToolWindow()
{
    char caption[64];
    LoadStringInto(IDS_TOOL_CAPTION, caption, sizeof caption);
    const SIZE size = ToolWindowSize();
    return CreateWindowExA(0, kToolClassName, caption, kToolStyle, 0, 0, size.cx, size.cy,
                           GetMainWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK ToolWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_MOVE:
        OnMove(window, lParam);
        return 0;
    case WM_PAINT:
        PaintToolWindow(window);
        return 0;
    case WM_CLOSE:
        ToggleChildWindow(kChildTool);
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam);
        return 0;
    case WM_DRAWITEM:
        return DrawToolButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
        OnToolButton(window, LOWORD(wParam));
        return 0;
    case UM_PHASE_CHANGED:
        OnPhaseChanged(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int IsEndPhaseBusy()
{
    return gTool.endPhaseBusy;
}

void ClearEndPhaseBusy()
{
    gTool.endPhaseBusy = 0;
}

void SwapZoomButtons(int zoomed)
{
    ShowButton(kToolWideView, zoomed == 1);
    ShowButton(kToolZoomIn, zoomed != 1);
}

void SetToolButtonsEnabled(int on)
{
    for (HWND button : gTool.buttons)
        if (button)
            EnableWindow(button, on == 1 ? TRUE : FALSE);
    if (on == 1)
        SwapZoomButtons(IsMapZoomedIn());
}

void EnableFindButtons(int on)
{
    EnableButton(kToolNextUnit, on == 1);
    EnableButton(kToolNextBuilding, on == 1);
}

void RefreshToolButtonsForPhase()
{
    if (!IsLocalGameMode()) {
        const bool here = IsActingNationPlayedHere();
        for (int id = kToolFirstButton; id <= kToolLastButton; ++id)
            EnableButton(id, IsToolButtonEnabledInNetworkGame(id, here));
        if (here)
            SwapZoomButtons(IsMapZoomedIn());
    } else if (gTool.endPhaseBusy) {
        // The button disabled by its own press: the phase it ended is over.
        EnableButton(kToolEndPhase, true);
    }
    gTool.endPhaseBusy = 0;
}

void RemoveSystemMenuItems(HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu)
        return;
    for (UINT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST})
        DeleteMenu(menu, item, MF_BYCOMMAND);
}

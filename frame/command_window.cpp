// The command window: its class, the six owner-drawn picture buttons with
// their tooltips, its placement beside the selected party, and the passing
// of clicks and the computer player's presses to the command logic.
//
// The button faces are bitmap IDB_COMMAND_FACES: a 7 x 3 grid of 22 x 22 cells, the
// column the button index (the seventh column is unused), row 0 normal,
// row 1 pressed, row 2 disabled. A button's state byte (0 disabled,
// 1 enabled, 2 pressed) lives in the command logic; the button windows
// themselves stay enabled, so a click on a disabled face still sends its
// command, which the logic ignores.
#include "frame/command_window.h"

#include <commctrl.h>

#include "display/dib_utils_win.h"
#include "frame/map_view.h"
#include "model/command_logic.h"
#include "model/move_selection.h"
#include "model/phases.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kCommandClassName[] = "ZrCommandWinClass";
// The buttons are clipped out of the window's fill, so a repaint of the
// window does not wipe faces that have not changed.
const DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
const DWORD kWindowExStyle = WS_EX_TOPMOST;
// Code of "the window cannot be made" (string 22016) and its caption.
const int kWindowErrorCode = 116;
const char kSubclassErrorCaption[] = "DrawButtonProc";
// A tooltip text is at most 10 bytes.
const int kTipBytes = 10;

// The buttons' control ids, in button order: battle, merge, transform, stow
// or land, load, cancel.
const int CommandButtonIds[kCommandButtonCount] = {
    kCommandButtonBattle, kCommandButtonMerge, kCommandButtonTransform,
    kCommandButtonStow,   kCommandButtonLoad,  kCommandButtonCancel,
};

const POINT CommandButtonLayout[kCommandButtonCount] = {
    {7, 5}, {31, 5}, {7, 29}, {31, 29}, {7, 53}, {31, 53},
};

// The tooltip control of the window. It belongs to its owner, which destroys
// it; the object only forgets it.
struct ToolTipCtrl {
    bool created = false;
    HWND window = nullptr;
};

struct CommandWindowState {
    HBITMAP faces = nullptr;
    HWND buttons[kCommandButtonCount] = {};
    WNDPROC previousProcs[kCommandButtonCount] = {};
    ToolTipCtrl tips;
    // The states the faces were last drawn with (a paint redraws only the
    // buttons whose state changed).
    uint8_t drawnStates[kCommandButtonCount] = {};
};
CommandWindowState gCommand;

// ---- the tooltip control ------------------------------------------------------------

void CreateToolTipCtrl(ToolTipCtrl* tips, HINSTANCE instance, HWND owner)
{
    tips->window =
        CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, 10, 10, owner, nullptr, instance, nullptr);
    tips->created = tips->window != nullptr;
}

// The tool is the window itself, and the tooltip subclasses it to see its
// mouse messages. The record's size is that of the first tooltip version,
// which every version of the common controls accepts (a larger size is
// refused by the controls that the program uses without a manifest).
int AddWindowTool(ToolTipCtrl* tips, HWND tool, const char* text)
{
    if (!tips->created)
        return 0;
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(tool);
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<char*>(text);
    return SendMessageA(tips->window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) ? 1 : 0;
}

// ---- the buttons --------------------------------------------------------------------

int ButtonIndexOf(HWND button)
{
    for (int i = 0; i < kCommandButtonCount; ++i)
        if (gCommand.buttons[i] == button)
            return i;
    return -1;
}

// Every message to one of the buttons passes here first; nothing needs
// doing yet.
void OnCommandButtonClicked(HWND) {}

LRESULT CALLBACK CommandButtonSubclassProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = ButtonIndexOf(button);
    if (index >= 0)
        OnCommandButtonClicked(GetParent(button));
    if (index < 0 || !gCommand.previousProcs[index])
        return DefWindowProcA(button, message, wParam, lParam);
    return CallWindowProcA(gCommand.previousProcs[index], button, message, wParam, lParam);
}

int CreateCommandButtons(HWND window)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    for (int i = 0; i < kCommandButtonCount; ++i) {
        HWND button = CreateWindowExA(
            0, "button", "Button", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CommandButtonLayout[i].x,
            CommandButtonLayout[i].y, kCommandButtonSize, kCommandButtonSize, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandButtonIds[i])), instance, nullptr);
        gCommand.buttons[i] = button;
        LONG_PTR previous =
            button ? SetWindowLongPtrA(button, GWLP_WNDPROC,
                                       reinterpret_cast<LONG_PTR>(CommandButtonSubclassProc))
                   : 0;
        if (!previous) {
            ErrorMessageBox(kSubclassErrorCaption, kWindowErrorCode);
            return 0;
        }
        gCommand.previousProcs[i] = reinterpret_cast<WNDPROC>(previous);
        char tip[kTipBytes + 1];
        LoadStringInto(IDS_COMMAND_TOOLTIP_FIRST + i, tip, sizeof tip);
        AddWindowTool(&gCommand.tips, button, tip);
    }
    return 1;
}

// The item's state with the state byte's disabled and pressed flags added.
UINT GetCommandButtonDrawState(const DRAWITEMSTRUCT* item, int index)
{
    UINT state = item->itemState;
    const uint8_t byte = GetCommandButtonState(index);
    if (byte == kButtonDisabled)
        state |= ODS_DISABLED;
    else if (byte == kButtonPressed)
        state |= ODS_SELECTED;
    return state;
}

BOOL DrawCommandButton(const DRAWITEMSTRUCT* item)
{
    const int index = static_cast<int>(item->CtlID) - kCommandButtonFirstId;
    if (item->CtlType != ODT_BUTTON || index < 0 || index >= kCommandButtonCount)
        return FALSE;
    const UINT state = GetCommandButtonDrawState(item, index);
    const int row = (state & ODS_DISABLED) ? 2 : (state & ODS_SELECTED) ? 1 : 0;
    gCommand.drawnStates[index] = GetCommandButtonState(index);
    if (!gCommand.faces)
        return TRUE;
    SelectGamePalette(item->hDC);
    HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory)
        return TRUE;
    HGDIOBJ old = SelectObject(memory, gCommand.faces);
    BitBlt(item->hDC, 0, 0, kCommandButtonSize, kCommandButtonSize, memory,
           kCommandButtonSize * index, kCommandButtonSize * row, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return TRUE;
}

// The buttons whose state changed since they were drawn are drawn again.
void RedrawChangedButtons()
{
    for (int i = 0; i < kCommandButtonCount; ++i)
        if (gCommand.buttons[i] && gCommand.drawnStates[i] != GetCommandButtonState(i))
            InvalidateRect(gCommand.buttons[i], nullptr, FALSE);
}

// ---- messages -----------------------------------------------------------------------

LRESULT OnCreate(HWND window)
{
    SetChildWindowHandle(kChildCommand, window);
    gCommand.faces = LoadBitmapResource(IDB_COMMAND_FACES, nullptr);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    CreateToolTipCtrl(&gCommand.tips, instance, window);
    if (!CreateCommandButtons(window))
        return -1; // CreateWindowEx then destroys the window and fails
    return 0;
}

void OnDestroy(HWND window)
{
    if (gCommand.faces)
        DeleteObject(gCommand.faces);
    ForgetChildWindow(window);
    gCommand = CommandWindowState();
}

void PaintCommandWindow(HWND window)
{
    if (!GetUpdateRect(window, nullptr, FALSE))
        return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        SelectGamePalette(dc);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH fill = CreateSolidBrush(PALETTEINDEX(kCommandWindowFillIndex));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
    }
    EndPaint(window, &ps);
    UpdateCommandButtons();
    RedrawChangedButtons();
}

// Beside the selected party's hex as the PosStatus switch asks, without
// repainting (the window is being shown).
void OnShowWindow(HWND window, BOOL shown)
{
    if (!shown)
        return;
    POINT hex;
    HexToScreen(gSelection.currentX, gSelection.currentY, &hex);
    RECT outer;
    GetWindowRect(window, &outer);
    const PopupPoint place = PlacePopupNearHex(
        hex.x, hex.y, outer.right - outer.left, outer.bottom - outer.top, 1, gEnvSettings.posStatus,
        gHexSize, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void OnCommandWindowCommand(int id)
{
    RunCommandButton(id);
}

void OnRButtonDown(HWND window)
{
    if (!IsComputerActing())
        SendMessageA(window, WM_COMMAND, kCommandButtonCancel, 0);
}

SIZE CommandWindowSize()
{
    RECT r = {0, 0, kCommandWindowClientWidth, kCommandWindowClientHeight};
    AdjustWindowRectEx(&r, kWindowStyle, FALSE, kWindowExStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

int RegisterCommandWindowClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = CommandWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SMALL_WINDOW));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kCommandClassName;
    return RegisterClassA(&wc) ? 1 : 0;
}

HWND CreateCommandWindow()
{
    const SIZE size = CommandWindowSize();
    return CreateWindowExA(kWindowExStyle, kCommandClassName, "", kWindowStyle, 0, 0, size.cx,
                           size.cy, GetChildWindow(kChildViewFrame), nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK CommandWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_PAINT:
        PaintCommandWindow(window);
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(window, static_cast<BOOL>(wParam));
        break;
    case WM_DRAWITEM:
        return DrawCommandButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
        OnCommandWindowCommand(LOWORD(wParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RepaintCommandWindow()
{
    HWND window = GetChildWindow(kChildCommand);
    if (!IsWindow(window))
        return;
    UpdateCommandButtons();
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void PressCommandWindowButton(int n)
{
    UpdateCommandButtons();
    const int id = kCommandButtonFirstId - 1 + n;
    HWND window = GetChildWindow(kChildCommand);
    if (IsWindow(window))
        SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    else
        RunCommandButton(id);
}

void PressCommandWindowCancel()
{
    PressCommandWindowButton(kCommandButtonCancel - (kCommandButtonFirstId - 1));
}

HWND GetCommandTooltipWindow()
{
    return gCommand.tips.created ? gCommand.tips.window : nullptr;
}

// The map view frame ("ZrViewFrameWinClass"), child window 5: an MDI child
// holding the map window, two scroll bars, the corner box and two status
// lines (the hex under the mouse, and a short coloured message). It keeps its
// size in whole hexes, scrolls the origin two hexes at a time, switches the
// zoom, exchanges the origin with the HQ map, and closing it closes the
// program.
#include "frame/map_view.h"

#include <cstdio>
#include <cstring>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/map_graphics_win.h"
#include "frame/net_play.h"
#include "frame/tool_window.h"
#include "media/media.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "window/child_windows.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kDefaultFrameClassName[] = "ZrViewFrameWinClass";
const char kStatusBarClassName[] = "JT_StatusBar";
constexpr DWORD kStatusBarSunken = 0x8000;
constexpr int kMessageBytes = 80;
constexpr int kTitleBytes = 256;
constexpr UINT_PTR kScrollBarPaintTimer = kViewFrameBarPaintTimer;
constexpr UINT kScrollBarPaintDelay = 60; // milliseconds

struct ViewFrame {
    HWND frame = nullptr;
    HWND vBar = nullptr;
    HWND hBar = nullptr;
    HWND corner = nullptr;
    HWND gCoordLine = nullptr;
    HWND gMessageLine = nullptr;
    WNDPROC messageLineProc = nullptr;
    char title[kTitleBytes] = "";
    char message[kMessageBytes] = "";
    COLORREF messageColour = RGB(0, 0, 0);
    int lastColumn = -1;
    int lastRow = -1;
    bool minimized = false;
    bool snapping = false;        // the frame is being resized by its own snapping
    bool barPaintPending = false; // moved bars wait for their paint timer
};
ViewFrame gFrame;
int gMapZoom = 1;

FrameMetrics SystemFrameMetrics()
{
    FrameMetrics m;
    m.frameWidth = GetSystemMetrics(SM_CXFRAME);
    m.frameHeight = GetSystemMetrics(SM_CYFRAME);
    m.caption = GetSystemMetrics(SM_CYCAPTION);
    m.vBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.hBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.hThumbWidth = GetSystemMetrics(SM_CXHTHUMB);
    return m;
}

int AverageCharWidth(HWND window)
{
    HDC dc = GetDC(window);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(window, dc);
    return metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
}

HWND MdiClientOf(HWND frame)
{
    return GetParent(frame);
}

// A status line: the status bar class with its sunken frame, or a plain
// static control in a program that has not registered it.
HWND CreateStatusLine(HWND parent, const ChildPlace& at)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND line =
        CreateWindowA(kStatusBarClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | kStatusBarSunken,
                      at.x, at.y, at.width, at.height, parent, nullptr, instance, nullptr);
    if (line)
        return line;
    return CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_LEFT, at.x, at.y,
                         at.width, at.height, parent, nullptr, instance, nullptr);
}

// The message line paints its own text; the rest is the status bar's. The
// text goes over what the erasing left (SetMapMessage erases the line).
LRESULT CALLBACK MessageLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return CallWindowProcA(gFrame.messageLineProc, window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawFontText(dc, 2, 2, gFrame.message, 12, true, gFrame.messageColour);
    EndPaint(window, &paint);
    return 0;
}

ViewFrameLayout FrameLayoutFor(HWND window, int width, int height)
{
    return LayoutViewFrame(width, height, AverageCharWidth(window), GetSystemMetrics(SM_CXVSCROLL),
                           GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYVTHUMB));
}

void PlaceChild(HWND child, const ChildPlace& at)
{
    if (child)
        MoveWindow(child, at.x, at.y, at.width, at.height, TRUE);
}

void CreateViewFrameChildren(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    const ViewFrameLayout l = FrameLayoutFor(window, client.right, client.bottom);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterViewMapClass(instance);
    CreateWindowA("ZrViewMapClass", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  l.map.x, l.map.y, l.map.width, l.map.height, window, nullptr, instance, nullptr);
    gFrame.vBar =
        CreateWindowA("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, l.vBar.x,
                      l.vBar.y, l.vBar.width, l.vBar.height, window, nullptr, instance, nullptr);
    // The horizontal bar starts beside the coordinates line; the first
    // layout puts it after the message line.
    gFrame.hBar = CreateWindowA("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN,
                                l.coordLine.width, l.hBar.y, l.hBar.width, l.hBar.height, window,
                                nullptr, instance, nullptr);
    for (HWND bar : {gFrame.vBar, gFrame.hBar}) {
        SetScrollRange(bar, SB_CTL, 0, kMapSize, FALSE);
        SetScrollPos(bar, SB_CTL, 0, FALSE);
    }
    gFrame.corner =
        CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, l.corner.x, l.corner.y,
                      l.corner.width, l.corner.height, window, nullptr, instance, nullptr);
    gFrame.gCoordLine = CreateStatusLine(window, l.coordLine);
    gFrame.gMessageLine = CreateStatusLine(window, l.messageLine);
    gFrame.message[0] = '\0';
    if (gFrame.gMessageLine)
        gFrame.messageLineProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            gFrame.gMessageLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageLineProc)));
}

void LayoutViewFrameChildren(HWND window, int width, int height)
{
    const ViewFrameLayout l = FrameLayoutFor(window, width, height);
    PlaceChild(gMapWnd, l.map);
    PlaceChild(gFrame.vBar, l.vBar);
    PlaceChild(gFrame.hBar, l.hBar);
    PlaceChild(gFrame.gCoordLine, l.coordLine);
    PlaceChild(gFrame.gMessageLine, l.messageLine);
    PlaceChild(gFrame.corner, l.corner);
    if (gFrame.hBar)
        SetScrollRange(gFrame.hBar, SB_CTL, 0, gMaxOrigin[0], FALSE);
    if (gFrame.vBar)
        SetScrollRange(gFrame.vBar, SB_CTL, 0, gMaxOrigin[1], FALSE);
    SetFrameScrollPositions(gViewOrigin[0], gViewOrigin[1]);
}

// The frame's outer size less its client area (borders and caption).
SIZE NonClientSize(HWND window)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return SIZE{(outer.right - outer.left) - client.right,
                (outer.bottom - outer.top) - client.bottom};
}

// A size that is neither minimize nor maximize: the map area snapped to
// whole hexes, the frame resized to fit it (its own borders taken as they
// are), the children laid out, the HQ map told.
void SnapFrameSize(HWND window, int width, int height)
{
    const int v = GetSystemMetrics(SM_CXVSCROLL), hs = GetSystemMetrics(SM_CYHSCROLL);
    ViewPixelSize snapped = SnapViewSize(width - v, height - hs);
    if (!gFrame.snapping && (snapped.width + v != width || snapped.height + hs != height)) {
        const SIZE border = NonClientSize(window);
        gFrame.snapping = true;
        SetWindowPos(window, nullptr, 0, 0, snapped.width + v + border.cx,
                     snapped.height + hs + border.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        gFrame.snapping = false;
        // The tracking limits may have held the frame at another size: the
        // view takes the size it got.
        RECT client;
        GetClientRect(window, &client);
        snapped = SnapViewSize(client.right - v, client.bottom - hs);
    }
    SyncedMapGraphics();
    LayoutViewFrameChildren(window, snapped.width + v, snapped.height + hs);
    NotifyHqViewMoved();
}

void OnFrameSize(HWND window, WPARAM kind, int width, int height)
{
    if (kind == SIZE_MINIMIZED) {
        EnableFindButtons(0);
        gFrame.minimized = true;
        return;
    }
    if (gFrame.minimized) {
        EnableFindButtons(1);
        SwapZoomButtons(gMapZoom);
        gFrame.minimized = false;
    }
    if (kind == SIZE_MAXIMIZED) {
        // Maximized with another MDI child: the children follow the size,
        // which is not snapped.
        const int v = GetSystemMetrics(SM_CXVSCROLL), hs = GetSystemMetrics(SM_CYHSCROLL);
        SetVisibleHexesForArea(width - v, height - hs);
        SyncedMapGraphics();
        LayoutViewFrameChildren(window, width, height);
        return;
    }
    SnapFrameSize(window, width, height);
}

void OnFrameMinMaxInfo(HWND window, MINMAXINFO* info)
{
    HWND client = MdiClientOf(window);
    RECT area = {0, 0, 0, 0};
    if (client)
        GetClientRect(client, &area);
    RECT outer;
    GetWindowRect(window, &outer);
    POINT left = {outer.left, outer.top};
    if (client)
        ScreenToClient(client, &left);
    const TrackLimits t = ComputeTrackLimits(SystemFrameMetrics(), area.right, area.bottom, left.x);
    info->ptMinTrackSize = POINT{t.minWidth, t.minHeight};
    info->ptMaxTrackSize = POINT{t.maxWidth, t.maxHeight};
    info->ptMaxPosition = POINT{t.maxX, t.maxY};
}

// Maximizing fills the MDI client without the maximized state.
void OnFrameMaximize(HWND window)
{
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    RECT area = {0, 0, 0, 0};
    if (HWND client = MdiClientOf(window))
        GetClientRect(client, &area);
    const FrameMetrics m = SystemFrameMetrics();
    MoveWindow(window, 0, 0, area.right,
               area.bottom - (m.caption - 2 * m.frameHeight - m.hBarHeight), TRUE);
}

// A bar is moved only when its position changes. The bar a person scrolls
// is redrawn at once. A bar that follows an origin the program moved (to
// show a hex, from the HQ map, at a zoom) is painted a little later by the
// frame's timer: drawing a scroll bar here costs more than composing and
// showing the whole map (over 10 ms each on a busy machine), and while the
// computer nations play the view follows their parties, so at every move
// the bars held the answers to other programs back; now they catch up a
// few times a second.
void MoveScrollBar(HWND bar, int position, bool redrawNow)
{
    if (!bar || GetScrollPos(bar, SB_CTL) == position)
        return;
    SetScrollPos(bar, SB_CTL, position, redrawNow ? TRUE : FALSE);
    if (!redrawNow && !gFrame.barPaintPending && gFrame.frame) {
        gFrame.barPaintPending = true;
        SetTimer(gFrame.frame, kScrollBarPaintTimer, kScrollBarPaintDelay, nullptr);
    }
}

void OnScrollBarPaintTimer(HWND window)
{
    KillTimer(window, kScrollBarPaintTimer);
    gFrame.barPaintPending = false;
    for (HWND bar : {gFrame.hBar, gFrame.vBar})
        if (bar)
            InvalidateRect(bar, nullptr, FALSE);
}

void OnFrameScroll(bool horizontal, int code, int thumb)
{
    HWND bar = horizontal ? gFrame.hBar : gFrame.vBar;
    if (!bar)
        return;
    int minimum = 0, maximum = 0;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    const int position = GetScrollPos(bar, SB_CTL);
    const int wanted = ClampScroll(position, ScrollStep(code, thumb, position), minimum, maximum);
    if (wanted == position)
        return;
    MoveScrollBar(bar, wanted, true);
    const int now = GetScrollPos(bar, SB_CTL);
    if (horizontal)
        SetViewOrigin(now, gViewOrigin[1]);
    else
        SetViewOrigin(gViewOrigin[0], now);
    NotifyHqViewMoved();
}

// The arrow keys scroll; false for any other key, which takes the default
// path.
bool OnFrameKey(HWND window, WPARAM key, bool down)
{
    UINT message;
    WPARAM code;
    switch (key) {
    case VK_LEFT:
        message = WM_HSCROLL;
        code = SB_LINEUP;
        break;
    case VK_RIGHT:
        message = WM_HSCROLL;
        code = SB_LINEDOWN;
        break;
    case VK_UP:
        message = WM_VSCROLL;
        code = SB_LINEUP;
        break;
    case VK_DOWN:
        message = WM_VSCROLL;
        code = SB_LINEDOWN;
        break;
    default:
        return false;
    }
    PostMessageA(window, message, down ? code : SB_ENDSCROLL, 0);
    return true;
}

// The coordinates line: the hex under the pointer while it is over the map
// window, else dashes; the text changes only with the pair.
void OnFrameSetCursor(HWND over)
{
    if (!gFrame.gCoordLine)
        return;
    int column = -1, row = -1;
    if (over && over == gMapWnd && !GetHexUnderMouse(&column, &row))
        column = row = -1;
    if (column == gFrame.lastColumn && row == gFrame.lastRow)
        return;
    gFrame.lastColumn = column;
    gFrame.lastRow = row;
    char text[32];
    if (column < 0)
        std::snprintf(text, sizeof text, "X:-- Y:--");
    else
        std::snprintf(text, sizeof text, "X:%02d Y:%02d", column, row);
    SetWindowTextA(gFrame.gCoordLine, text);
}

void OnFrameCreate(HWND window)
{
    gFrame.frame = window;
    SetChildWindowHandle(kChildViewFrame, window);
    LockMapHexTable();
    gFrame.minimized = false;
    gFrame.lastColumn = gFrame.lastRow = -1;
    ClearMoveSoundWeapon();
    SyncedMapGraphics();
    ReloadMapBackground(GetMapHexTable());
    CreateViewFrameChildren(window);
    RestoreChildWindowRect(window, kChildViewFrame);
}

void OnFrameDestroy(HWND window)
{
    StopMoveSound();
    ClearMoveSoundWeapon();
    CloseAllChildWindows();
    if (IsIconic(window)) {
        SetChildWindowState(kChildViewFrame, kChildIconic);
    } else {
        SetChildWindowState(kChildViewFrame, kChildOpen);
        SaveChildWindowRect(kChildViewFrame);
    }
    ForgetChildWindow(window);
    gFrame.frame = gFrame.vBar = gFrame.hBar = gFrame.corner = nullptr;
    gFrame.gCoordLine = gFrame.gMessageLine = nullptr;
    gFrame.messageLineProc = nullptr;
    gFrame.barPaintPending = false;
    LeaveRunningNetGame();
}

} // namespace

HWND CreateViewFrameWindow(HWND mdiClient)
{
    if (!mdiClient)
        return nullptr;
    const char* className = GetChildClassName(kChildViewFrame);
    MDICREATESTRUCTA create = {};
    create.szClass = className ? className : kDefaultFrameClassName;
    create.szTitle = gFrame.title;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    // A frame left as an icon is made a window again: the game opens with
    // its map on screen (the child window manager then activates it).
    create.style = WS_OVERLAPPEDWINDOW;
    HWND frame = reinterpret_cast<HWND>(
        SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (frame)
        ShowWindow(frame, SW_SHOW);
    return frame;
}

HWND GetViewFrameWindow()
{
    return gFrame.frame;
}

HWND GetMapWindow()
{
    return gMapWnd;
}

void SetViewFrameTitle(const char* text)
{
    CopyGameText(gFrame.title, sizeof gFrame.title, text ? text : "", sizeof gFrame.title - 1);
}

void SetMapMessage(const char* text, COLORREF colour)
{
    CopyGameText(gFrame.message, sizeof gFrame.message, text ? text : "", kMessageBytes - 1);
    gFrame.messageColour = colour;
    if (gFrame.gMessageLine) {
        InvalidateRect(gFrame.gMessageLine, nullptr, TRUE);
        UpdateWindow(gFrame.gMessageLine);
    }
}

const char* GetMapMessage()
{
    return gFrame.message;
}

void SetFrameScrollPositions(int column, int row)
{
    MoveScrollBar(gFrame.hBar, column, false);
    MoveScrollBar(gFrame.vBar, row, false);
}

void ScrollToHex(int column, int row, int force)
{
    if (IsHexInView(column, row) && !force)
        return;
    int originColumn, originRow;
    OriginForHex(column, row, &originColumn, &originRow);
    SetViewOrigin(originColumn, originRow);
    NotifyHqViewMoved();
}

void SetZoom(int zoom)
{
    gMapZoom = zoom;
    SetUpMapGeometry(gMapSize, zoom == 1 ? 32 : 16);
    SyncedMapGraphics();
    if (gViewPixelSize[0] > gMapPixelSize[0])
        gViewPixelSize[0] = gMapPixelSize[0];
    if (gViewPixelSize[1] > gMapPixelSize[1])
        gViewPixelSize[1] = gMapPixelSize[1];
    FreeMapBackground();
    ReloadMapBackground(GetMapHexTable());
    SwapZoomButtons(gMapZoom);
    // Without a frame (a game being opened) there is nothing to size.
    HWND frame = gFrame.frame;
    if (frame && !IsIconic(frame)) {
        RECT area = {0, 0, 0, 0};
        if (HWND client = MdiClientOf(frame))
            GetClientRect(client, &area);
        const ViewPixelSize size = ZoomFrameSize(SystemFrameMetrics(), area.right, area.bottom);
        SetWindowPos(frame, nullptr, 0, 0, size.width, size.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The hexes shown follow the new hex size even when the frame kept
        // its size (no size message then).
        RECT client;
        GetClientRect(frame, &client);
        if (!IsZoomed(frame))
            SnapFrameSize(frame, client.right, client.bottom);
    }
    SetViewOrigin(gViewOrigin[0], gViewOrigin[1]);
    NotifyHqViewMoved();
}

void ToggleMapZoom()
{
    SetZoom(gMapZoom == 1 ? 0 : 1);
}

int IsMapZoomedIn()
{
    return gMapZoom;
}

LRESULT CALLBACK ViewFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnFrameCreate(window);
        break;
    case WM_SIZE:
        DefMDIChildProcA(window, message, wParam, lParam);
        OnFrameSize(window, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        DefMDIChildProcA(window, message, wParam, lParam);
        OnFrameMinMaxInfo(window, reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SYSCOMMAND:
        if (IsMaximizeCommand(wParam)) {
            OnFrameMaximize(window);
            return 0;
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        OnFrameScroll(message == WM_HSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (OnFrameKey(window, wParam, message == WM_KEYDOWN))
            return 0;
        break;
    case WM_SETCURSOR:
        OnFrameSetCursor(reinterpret_cast<HWND>(wParam));
        break;
    case UM_SET_MAP_ORIGIN:
        SetViewOrigin(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kScrollBarPaintTimer) {
            OnScrollBarPaintTimer(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (HWND client = MdiClientOf(window))
            PostMessageA(GetParent(client), WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        OnFrameDestroy(window);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// Remembered window rectangles, snapping, centring and bitmap painting
// (see window_place.h).
#include "window/window_place.h"

#include "display/dib_utils_win.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"

namespace {

// The move a snap makes is not snapped again.
bool gSnapping = false;

// The child windows that snap, in the order they are tried.
constexpr int kSnapWindows[] = {kChildTool, kChildHqMap, kChildSelectedUnit, kChildSelectedTerrain};

// The width of the primary monitor only; other monitors are not counted.
int ScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int ScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

// The main frame: the manager's slot 13 when it keeps one, else the window
// that owns the program's boxes (the main frame once it exists).
HWND MainFrameWindow()
{
    HWND frame = GetChildWindow(kChildMainFrame);
    return frame ? frame : GetGameUiOwnerWindow();
}

// Null for an index outside the table. The main frame is tested first because its lookup has a
// fallback that GetChildWindow alone does not give.
HWND WindowOfIndex(int index)
{
    if (index == kChildMainFrame)
        return MainFrameWindow();
    if (index < 0 || index >= kChildWindowCount)
        return nullptr;
    return GetChildWindow(index);
}

// The pop-ups pulled back onto the screen when they open.
bool IsSnapIndex(int index)
{
    return index == kChildHqMap || index == kChildTool || index == kChildSelectedUnit ||
           index == kChildSelectedTerrain;
}

// Points into the settings, so a write through it changes the remembered size. Null means that
// only the window's position is remembered.
WindowSize* SizeEntryOf(Settings* settings, int index)
{
    switch (index) {
    case kChildMainFrame:
        return &settings->zrWinSize;
    case kChildUnitList:
        return &settings->partyTblSize;
    case kChildViewFrame:
        return &settings->viewWinSize;
    default:
        return nullptr;
    }
}

// The outer rectangle the window has when shown normally, in its parent's
// client coordinates for a child window and on the screen otherwise. A
// minimised or maximised window gives the rectangle it returns to, so that
// an icon's size is never remembered as the window's.
RECT NormalOuterRect(HWND window)
{
    RECT r{};
    const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
    // For a child window rcNormalPosition is already in the parent's client coordinates, so this
    // return skips the mapping below. If GetWindowPlacement fails, the present rectangle is used
    // instead.
    if (IsIconic(window) || IsZoomed(window)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(window, &placement))
            return placement.rcNormalPosition;
    }
    GetWindowRect(window, &r);
    // GetWindowRect answers in screen coordinates for a child too; both corners are mapped in one
    // call as two points.
    if (child)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

Rect ToRect(const RECT& r)
{
    return Rect{r.left, r.top, r.right, r.bottom};
}

// The zeros for width and height are ignored because of SWP_NOSIZE. The window is neither raised
// nor activated, so placing a pop-up does not take the input focus.
void MoveKeepingSize(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// With nothing remembered: (0, 0) of the MDI client, with the window's client
// size plus the sizing frames.
void RestoreSizedChild(HWND window, const WindowPoint& point, const WindowSize& size)
{
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. A client
    // width of 400 with sizing frames of 4 gives 408.
    const int defaultWidth = client.right + 2 * GetSystemMetrics(SM_CXFRAME);
    const int defaultHeight = client.bottom + 2 * GetSystemMetrics(SM_CYFRAME);
    Rect r =
        PlaceSizedChildRect(point.x, point.y, size.width, size.height, defaultWidth, defaultHeight);
    MoveWindow(window, r.left, r.top, r.Width(), r.Height(), TRUE);
}

void RestoreMainFrame(HWND window, const WindowPoint& point, const WindowSize& size)
{
    const Rect r = PlaceMainFrameRect(point.x, point.y, size.width, size.height, ScreenWidth(),
                                      ScreenHeight());
    // The rectangle is set before the show state, so that it is the one a minimised or maximised
    // frame returns to. A state other than those two shows the frame normally.
    MoveWindow(window, r.left, r.top, r.Width(), r.Height(), TRUE);
    int show = SW_SHOWNORMAL;
    if (point.state == static_cast<uint32_t>(kChildIconic))
        show = SW_SHOWMINIMIZED;
    else if (point.state == static_cast<uint32_t>(kChildZoomed))
        show = SW_SHOWMAXIMIZED;
    ShowWindow(window, show);
}

// The outer rectangles of the visible pop-ups around the map and of the
// thinking window, other than window. Returns their number.
int CollectFramePopups(HWND window, Rect out[5])
{
    // Five candidates, which is why the callers' array needs five places. The window itself is
    // left out, or it would be made to avoid the spot it stands on.
    HWND popups[5] = {GetChildWindow(kChildTool), GetChildWindow(kChildHqMap),
                      GetChildWindow(kChildSelectedUnit), GetChildWindow(kChildSelectedTerrain),
                      FrameThinkWindow()};
    int count = 0;
    for (HWND other : popups) {
        if (!other || other == window || !IsWindow(other) || !IsWindowVisible(other))
            continue;
        RECT r{};
        GetWindowRect(other, &r);
        out[count++] = ToRect(r);
    }
    return count;
}

void RestoreSnapPopup(HWND window, const WindowPoint& point)
{
    // The mark in x alone says that nothing is stored; y is not looked at.
    if (point.x == kPointNotStored) {
        PlaceBesideFramePopups(window);
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const Point at =
        PlacePopupPosition(point.x, point.y, ScreenWidth(), ScreenHeight(), client.right,
                           client.bottom, GetSystemMetrics(SM_CYCAPTION));
    MoveKeepingSize(window, at.x, at.y);
}

// The scene keeps the pointer and does not copy the rectangles, so the caller's array must live as
// long as the scene is used.
SnapScene MakeSnapScene(const Rect* windows, int count)
{
    SnapScene scene{};
    scene.windowSw = gEnvSettings.windowSw;
    scene.windowStatus = gEnvSettings.windowStatus;
    scene.screenWidth = ScreenWidth();
    scene.screenHeight = ScreenHeight();
    // Three border widths: 3 pixels where a border is 1 pixel wide.
    scene.probeOffset = 3 * GetSystemMetrics(SM_CXBORDER);
    scene.windows = windows;
    scene.count = count;
    return scene;
}

// The screen rectangles of the visible snap windows other than window, in
// snapping order. Returns their number.
int CollectSnapWindows(HWND window, Rect out[4])
{
    // At most one entry for each of the four windows in kSnapWindows, which fits out. Unlike
    // CollectFramePopups, this leaves out the thinking window, so nothing snaps to it.
    int count = 0;
    for (int index : kSnapWindows) {
        HWND other = GetChildWindow(index);
        if (!other || other == window || !IsWindow(other) || !IsWindowVisible(other))
            continue;
        RECT r{};
        GetWindowRect(other, &r);
        out[count++] = ToRect(r);
    }
    return count;
}

// Moves the window to the snapped place, without snapping that move.
int MoveToSnap(HWND window, Point at)
{
    // SetWindowPos sends the move messages before it returns, so SnapWindowToNeighbours can be
    // entered again inside the next call. The flag makes it return 0 there, and is cleared at once
    // so that the player's next move snaps again.
    gSnapping = true;
    MoveKeepingSize(window, at.x, at.y);
    gSnapping = false;
    return 1;
}

} // namespace

void PlaceBesideFramePopups(HWND window)
{
    HWND frame = MainFrameWindow();
    if (!window || !frame || !IsWindow(frame) || IsIconic(frame))
        return;
    // The client area of the frame below its menu: the MDI client fills it.
    HWND client = FrameMdiClient();
    RECT area{};
    // Both branches give area in screen coordinates, as the pop-ups' rectangles are: GetWindowRect
    // does so directly, while the frame's client rectangle has to be mapped.
    if (client && IsWindow(client)) {
        GetWindowRect(client, &area);
    } else {
        GetClientRect(frame, &area);
        MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&area), 2);
    }
    // Only the size is taken from this rectangle, so the window must already have its final size
    // when it is placed.
    RECT outer{};
    GetWindowRect(window, &outer);
    Rect taken[5];
    const int count = CollectFramePopups(window, taken);
    const Point at = PlaceBesideOthers(ToRect(area), outer.right - outer.left,
                                       outer.bottom - outer.top, taken, count);
    MoveKeepingSize(window, at.x, at.y);
}

int SaveChildWindowRect(int index)
{
    // An index outside the table gives a null window and is turned away below, before it is used
    // on the points array.
    HWND window = WindowOfIndex(index);
    Settings* settings = GetSettings();
    if (!window || !IsWindow(window) || !settings)
        return 0;
    const RECT r = NormalOuterRect(window);
    WindowPoint& point = settings->points[index];
    point.x = r.left;
    point.y = r.top;
    // Width and height are stored for the three windows that have a size entry: left 100 and right
    // 740 store a width of 640. For the others only the point changes.
    if (WindowSize* size = SizeEntryOf(settings, index)) {
        size->width = r.right - r.left;
        size->height = r.bottom - r.top;
    }
    return 1;
}

void RestoreChildWindowRect(HWND window, int index)
{
    const Settings* settings = GetSettings();
    if (!window || !settings || index < 0 || index > kChildMainFrame)
        return;
    const WindowPoint& point = settings->points[index];
    // Windows with a remembered size are handled first, then the pop-ups that snap; what is left,
    // the chat window and the other MDI children, gets a position only.
    switch (index) {
    case kChildUnitList:
        RestoreSizedChild(window, point, settings->partyTblSize);
        return;
    case kChildViewFrame:
        RestoreSizedChild(window, point, settings->viewWinSize);
        return;
    case kChildMainFrame:
        RestoreMainFrame(window, point, settings->zrWinSize);
        return;
    default:
        break;
    }
    if (IsSnapIndex(index)) {
        RestoreSnapPopup(window, point);
        return;
    }
    // Nothing remembered: an MDI child opens at (0, 0) of the MDI client; a
    // pop-up (the chat window) opens inside the frame's client area beside
    // the others, never over the menu bar at the screen's corner.
    if (point.x == kPointNotStored && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0) {
        PlaceBesideFramePopups(window);
        return;
    }
    // An MDI child with nothing remembered comes here too, so PlaceStoredPosition must accept the
    // kPointNotStored mark as x.
    const Point at = PlaceStoredPosition(point.x, point.y);
    MoveKeepingSize(window, at.x, at.y);
}

int SnapWindowToNeighbours(HWND window, POINT position)
{
    // A hidden window is not snapped, so placing a pop-up before it is first shown leaves it
    // exactly where it was put.
    if (gSnapping || gEnvSettings.windowSw != 1 || !IsWindowVisible(window))
        return 0;
    // The position serves only the test below; the snapping itself works on outer rectangles. With
    // the frame's client area at (200, 150) on the screen, a position of (200, 150) becomes (0, 0)
    // and nothing snaps. With no frame it stays in screen coordinates.
    if (HWND frame = MainFrameWindow())
        ScreenToClient(frame, &position);
    if (position.x == 0 && position.y == 0)
        return 0;
    Rect windows[4];
    const int count = CollectSnapWindows(window, windows);
    RECT moving{};
    GetWindowRect(window, &moving);
    Point at{};
    // at is filled in for the move only when a snap is found; otherwise the window stays where the
    // player dragged it.
    if (!SnapToNeighbours(ToRect(moving), MakeSnapScene(windows, count), &at))
        return 0;
    return MoveToSnap(window, at);
}

// Tests one given rectangle, with the other visible snap windows passed along in the scene. The
// WindowSw setting is not tested here but handed on in the scene.
int SnapAgainstWindow(HWND window, const RECT& neighbour)
{
    Rect windows[4];
    const int count = CollectSnapWindows(window, windows);
    RECT moving{};
    GetWindowRect(window, &moving);
    Point at{};
    if (!SnapAgainstRect(ToRect(moving), ToRect(neighbour), MakeSnapScene(windows, count), &at))
        return 0;
    return MoveToSnap(window, at);
}

void CenterWindowOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The client size is what gets centred, before the frames are added: a client width of 400 on
    // a screen of 1024 gives x = 312. A window as wide as the screen or wider starts at
    // client.left, which is 0.
    const int x = width < ScreenWidth() ? (ScreenWidth() - width) / 2 : client.left;
    const int y = height < ScreenHeight() ? (ScreenHeight() - height) / 2 : client.top;
    MoveWindow(window, x, y, width + 2 * GetSystemMetrics(SM_CXFRAME),
               height + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION), TRUE);
}

void CenterWindowSize(HWND window, int width, int height)
{
    MoveWindow(window, CentreOffset(ScreenWidth(), width), CentreOffset(ScreenHeight(), height),
               width, height, TRUE);
}

void MoveWindowToCenter(HWND window, int width, int height, UINT flags)
{
    // A null insert-after handle means HWND_TOP, so the window is raised unless flags holds
    // SWP_NOZORDER.
    SetWindowPos(window, nullptr, CentreOffset(ScreenWidth(), width),
                 CentreOffset(ScreenHeight(), height), width, height, flags);
}

void CenterWindowAsItIs(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MoveWindowToCenter(window, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterChildInClient(HWND parent, HWND child, int width, int height, UINT flags)
{
    RECT client{};
    GetClientRect(parent, &client);
    // The offsets are in parent's client coordinates, which is what SetWindowPos expects when
    // child is a WS_CHILD window of parent.
    SetWindowPos(child, nullptr, CentreOffset(client.right, width),
                 CentreOffset(client.bottom, height), width, height, flags);
}

void PaintWindowBitmap(HWND window, HBITMAP bitmap)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even with no bitmap: they validate the update region, without
    // which Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &ps);
    if (bitmap && dc) {
        RealizeGamePalette(dc);
        HDC memory = CreateCompatibleDC(dc);
        if (memory) {
            HPALETTE palette = GetGamePalette();
            // The memory DC gets the same palette as the window's DC, so that on a palette display
            // the colours of both sides of the copy agree. Without a game palette this step and
            // its undoing are skipped.
            HPALETTE oldPalette = palette ? SelectPalette(memory, palette, FALSE) : nullptr;
            if (palette)
                RealizePalette(memory);
            HGDIOBJ old = SelectObject(memory, bitmap);
            // Source and target share the same origin, so the bitmap must be laid out as the
            // client area is. An update rectangle from (10, 20) to (60, 50) copies 50 by 30 pixels
            // from (10, 20) of the bitmap.
            const RECT& r = ps.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top,
                   SRCCOPY);
            // The DC gets its own bitmap and palette back before it is deleted, so the caller's
            // bitmap is not left selected; it is not freed here and stays the caller's.
            SelectObject(memory, old);
            if (oldPalette)
                SelectPalette(memory, oldPalette, FALSE);
            DeleteDC(memory);
        }
    }
    EndPaint(window, &ps);
}

// ---- conversions ----------------------------------------------------------------

Point PointToScreen(HWND window, Point p)
{
    PointToScreenInPlace(window, &p);
    return p;
}

Point PointToClient(HWND window, Point p)
{
    PointToClientInPlace(window, &p);
    return p;
}

void PointToScreenInPlace(HWND window, Point* p)
{
    if (!window)
        return;
    // Goes through a POINT because the Windows call takes that type and not the game's Point.
    POINT pt{p->x, p->y};
    ClientToScreen(window, &pt);
    *p = Point{pt.x, pt.y};
}

void PointToClientInPlace(HWND window, Point* p)
{
    if (!window)
        return;
    POINT pt{p->x, p->y};
    ScreenToClient(window, &pt);
    *p = Point{pt.x, pt.y};
}

Rect RectToScreen(HWND window, const Rect& r)
{
    // Stays all zeros unless there is a window to convert by; r itself is never changed.
    Rect out{0, 0, 0, 0};
    if (window) {
        out = r;
        RectToScreenInPlace(window, &out);
    }
    return out;
}

Rect RectToClient(HWND window, const Rect& r)
{
    Rect out{0, 0, 0, 0};
    if (window) {
        out = r;
        RectToClientInPlace(window, &out);
    }
    return out;
}

void RectToScreenInPlace(HWND window, Rect* r)
{
    if (!window)
        return;
    // Each corner is converted by itself, so the size is kept. With the client area's origin at
    // (100, 50) on the screen, (0, 0)-(20, 10) becomes (100, 50)-(120, 60).
    Point topLeft = PointToScreen(window, RectTopLeft(*r));
    Point bottomRight = PointToScreen(window, RectBottomRight(*r));
    r->Set(topLeft, bottomRight);
}

void RectToClientInPlace(HWND window, Rect* r)
{
    if (!window)
        return;
    // The reverse of RectToScreenInPlace: with the same origin, (100, 50)-(120, 60) goes back to
    // (0, 0)-(20, 10). A rectangle left of or above the client area gets negative coordinates.
    Point topLeft = PointToClient(window, RectTopLeft(*r));
    Point bottomRight = PointToClient(window, RectBottomRight(*r));
    r->Set(topLeft, bottomRight);
}

// Remembered window places under Wine: what SaveChildWindowRect stores for
// each kind of window and where RestoreChildWindowRect puts it back, the
// snapping of a pop-up dragged near another, the centring helpers, painting
// from a bitmap and the point and rectangle conversions.
#include "window/window_place.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/game_data.h"
#include "model/settings.h"
#include "window/child_windows.h"

namespace {

// Null until SetUp has made the frame, because the client is created as the frame's child; the
// frame procedure therefore sees null for the messages sent during the frame's own creation.
HWND gMdiClient = nullptr;
// The bitmap BitmapPaintProc paints with. The test that sets it also deletes it and puts null
// back.
HBITMAP gPaintBitmap = nullptr;

// DefFrameProcA has to be given the MDI client with each message, and a window procedure has no
// argument for it, so the handle comes from the global.
LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, gMdiClient, message, wParam, lParam);
}

// An MDI child has to end in DefMDIChildProcA rather than DefWindowProcA, or the client would not
// keep up with its activation, minimising and maximising.
LRESULT CALLBACK TestMdiChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// A pop-up that snaps as the tool window, HQ map and panels do.
LRESULT CALLBACK SnappingPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVE) {
        // WM_MOVE carries the corner of the client area, not of the outer rectangle. The halves
        // are read as signed shorts so that places left of or above the screen's origin stay
        // negative: a low word of 65531 is -5.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A snap moves the window while its WM_MOVE is still being handled, so this procedure is
        // entered again for the new place.
        SnapWindowToNeighbours(window, p);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK BitmapPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // Nothing passes WM_PAINT on to DefWindowProcA, so PaintWindowBitmap has to validate the
        // window itself, with or without a bitmap; otherwise the message would keep coming back.
        PaintWindowBitmap(window, gPaintBitmap);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// SetUp calls this for every test, while a class stays registered as long as the process runs. A
// name that is already known is left alone, so the procedure given first is the one that stays.
void RegisterClassOnce(const char* name, WNDPROC proc)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc))
        return;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its index plus one, which keeps index 0
    // apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

int ScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int ScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

// A window's outer rectangle in its parent's client coordinates (the
// screen's for a top-level window).
RECT PlaceOf(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    // The style is asked first because GetParent returns the owner for an owned pop-up, and its
    // place would then be measured from the frame instead of the screen. The rectangle is mapped
    // as two points, its corners.
    if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Each test starts with newly allocated game data, nothing remembered, and a frame with its MDI
// client known to the child window manager. The tests use two ways in: calling the save and
// restore functions directly, or moving a window so that its procedure does the work.
class WindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before the first assertion, since TearDown runs even when SetUp fails and writes
        // this copy back over the global.
        savedSwitches_ = gEnvSettings;
        ASSERT_EQ(AllocGameData(), 1);
        ResetChildWindowManager();
        RegisterClassOnce("H3PlaceFrame", TestFrameProc);
        RegisterClassOnce("H3PlaceMdiChild", TestMdiChildProc);
        RegisterClassOnce("H3SnapPopup", SnappingPopupProc);
        RegisterClassOnce("H3BitmapPaint", BitmapPaintProc);
        HINSTANCE instance = GetModuleHandleA(nullptr);
        // Hidden (a shown top-level window takes Wine seconds to destroy
        // without a window manager); the main frame's test shows it.
        frame_ = CreateWindowA("H3PlaceFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700,
                               nullptr, nullptr, instance, nullptr);
        // No window menu is given, and the MDI children are numbered from 2950 upwards.
        CLIENTCREATESTRUCT ccs = {nullptr, 2950};
        gMdiClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                   0, 880, 640, frame_, nullptr, instance, &ccs);
        SetChildWindowFrame(frame_, gMdiClient);
        Settings* settings = GetSettings();
        // These are the values for nothing remembered: -1, -1 for a place and INT_MIN for a size.
        // Place and size are kept apart, so a test can store the one without the other.
        for (WindowPoint& p : settings->points)
            p = WindowPoint{-1, -1, 0};
        settings->zrWinSize = settings->viewWinSize = settings->partyTblSize =
            WindowSize{INT_MIN, INT_MIN};
    }

    void TearDown() override
    {
        // A test may have destroyed some of its windows already, and a failed creation leaves a
        // null in the list; IsWindow passes over both.
        for (HWND w : made_)
            if (IsWindow(w))
                DestroyWindow(w);
        DestroyWindow(frame_);
        // Cleared only after the frame is gone, because DestroyWindow still sends messages through
        // TestFrameProc, which reads it.
        gMdiClient = nullptr;
        ResetChildWindowManager();
        FreeGameData();
        gEnvSettings = savedSwitches_;
    }

    // Position and size are those of the outer rectangle, in the MDI client's coordinates.
    HWND MdiChild(int x, int y, int width, int height)
    {
        HWND w = CreateMDIWindowA("H3PlaceMdiChild", "child", WS_VISIBLE, x, y, width, height,
                                  gMdiClient, GetModuleHandleA(nullptr), 0);
        made_.push_back(w);
        return w;
    }

    // Snapping needs shown windows; the other tests keep theirs hidden.
    HWND Popup(const char* className, int x, int y, int width, int height, bool shown = true)
    {
        // With WS_POPUP the frame is the owner and not a parent, so x and y are screen coordinates
        // and the window is destroyed with the frame at the latest.
        HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, className, "popup",
                                 WS_POPUP | WS_CAPTION | (shown ? WS_VISIBLE : 0), x, y, width,
                                 height, frame_, nullptr, GetModuleHandleA(nullptr), nullptr);
        made_.push_back(w);
        return w;
    }

    HWND frame_ = nullptr;
    std::vector<HWND> made_;

private:
    EnvSettings savedSwitches_ = {};
};

TEST_F(WindowPlaceTest, UnitListComesBackWithItsOuterSize)
{
    HWND list = MdiChild(30, 40, 300, 200);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SaveChildWindowRect(kChildUnitList), 0); // not in the table yet
    SetChildWindowHandle(kChildUnitList, list);
    // The save finds the window by its index in the manager's table, which is why it failed before
    // the handle was set. The place comes out in the MDI client's coordinates, the same 30 and 40
    // the window was made with.
    ASSERT_EQ(SaveChildWindowRect(kChildUnitList), 1);
    const Settings* settings = GetSettings();
    EXPECT_EQ(settings->points[kChildUnitList].x, 30);
    EXPECT_EQ(settings->points[kChildUnitList].y, 40);
    EXPECT_EQ(settings->partyTblSize.width, 300);
    EXPECT_EQ(settings->partyTblSize.height, 200);

    // Minimised, it still stores the rectangle it returns to.
    ShowWindow(list, SW_MINIMIZE);
    ASSERT_EQ(SaveChildWindowRect(kChildUnitList), 1);
    EXPECT_EQ(settings->points[kChildUnitList].x, 30);
    EXPECT_EQ(settings->partyTblSize.width, 300);
    EXPECT_EQ(settings->partyTblSize.height, 200);
    DestroyWindow(list);

    HWND again = MdiChild(0, 0, 120, 90);
    // The restore is handed its window and needs no entry in the table. This window was made at
    // another place and size, so 30, 40 and 300 by 200 can only come from the settings.
    RestoreChildWindowRect(again, kChildUnitList);
    const RECT r = PlaceOf(again);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);

    // Nothing stored: (0, 0) of the MDI client, wherever the client put it.
    Settings* stored = GetSettings();
    stored->points[kChildUnitList] = WindowPoint{-1, -1, 0};
    HWND fresh = MdiChild(50, 60, 200, 150);
    RECT client;
    // Measured before the restore, which changes the size. The 300 by 200 from above is still in
    // partyTblSize, but without a stored place it is not used: the size is worked out from this
    // client area.
    GetClientRect(fresh, &client);
    RestoreChildWindowRect(fresh, kChildUnitList);
    const RECT f = PlaceOf(fresh);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.right - f.left, client.right + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(f.bottom - f.top, client.bottom + 2 * GetSystemMetrics(SM_CYFRAME));
}

TEST_F(WindowPlaceTest, MapViewFrameWithoutAStoredSizeTakesItsClientSizeAndFrames)
{
    Settings* settings = GetSettings();
    HWND view = MdiChild(0, 0, 400, 300);
    RECT client;
    GetClientRect(view, &client);
    const int width = client.right + 2 * GetSystemMetrics(SM_CXFRAME);
    const int height = client.bottom + 2 * GetSystemMetrics(SM_CYFRAME);
    // A position stored without its size.
    settings->points[kChildViewFrame] = WindowPoint{12, 14, 1};
    // viewWinSize still holds INT_MIN from SetUp, so the place is taken from the settings and the
    // size from the client area measured above.
    RestoreChildWindowRect(view, kChildViewFrame);
    RECT r = PlaceOf(view);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 14);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    // Nothing stored: (0, 0).
    settings->points[kChildViewFrame] = WindowPoint{-1, -1, 0};
    RestoreChildWindowRect(view, kChildViewFrame);
    r = PlaceOf(view);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Stored with its size, and saved back the same.
    settings->points[kChildViewFrame] = WindowPoint{20, 10, 1};
    settings->viewWinSize = WindowSize{500, 320};
    RestoreChildWindowRect(view, kChildViewFrame);
    r = PlaceOf(view);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 320);
    // Wiped so that the 500 by 320 expected below must have been written by the save.
    settings->viewWinSize = WindowSize{0, 0};
    SetChildWindowHandle(kChildViewFrame, view);
    ASSERT_EQ(SaveChildWindowRect(kChildViewFrame), 1);
    EXPECT_EQ(settings->viewWinSize.width, 500);
    EXPECT_EQ(settings->viewWinSize.height, 320);
}

TEST_F(WindowPlaceTest, OtherMdiChildrenKeepTheirSize)
{
    Settings* settings = GetSettings();
    HWND status = MdiChild(70, 80, 250, 150);
    SetChildWindowHandle(kChildStatusTable, status);
    ASSERT_EQ(SaveChildWindowRect(kChildStatusTable), 1);
    EXPECT_EQ(settings->points[kChildStatusTable].x, 70);
    EXPECT_EQ(settings->points[kChildStatusTable].y, 80);
    settings->points[kChildStatusTable] = WindowPoint{-20, 33, 1};
    // Each coordinate is limited by itself: -20 becomes 0 while 33 stays. The size is left as it
    // is, unlike that of the unit list and the map view frame.
    RestoreChildWindowRect(status, kChildStatusTable);
    const RECT r = PlaceOf(status);
    EXPECT_EQ(r.left, 0); // never placed out of reach
    EXPECT_EQ(r.top, 33);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 150);
}

// Nothing stored: (0, 0) of the MDI client, whatever place the client gave
// the window, at the size it was made with.
TEST_F(WindowPlaceTest, MdiChildrenWithNothingStoredOpenAtTheClientsCorner)
{
    // Each window starts away from the corner, so a restore that did nothing would fail here.
    for (int index :
         {kChildStatusTable, kChildNation, kChildWeapons, kChildTerrain, kChildLabels}) {
        HWND window = MdiChild(70, 80, 250, 150);
        ASSERT_NE(window, nullptr);
        RestoreChildWindowRect(window, index);
        const RECT r = PlaceOf(window);
        EXPECT_EQ(r.left, 0) << index;
        EXPECT_EQ(r.top, 0) << index;
        EXPECT_EQ(r.right - r.left, 250) << index;
        EXPECT_EQ(r.bottom - r.top, 150) << index;
    }
}

TEST_F(WindowPlaceTest, MainFrameWithoutAStoredSizeOpensCentredAt800By540)
{
    Settings* settings = GetSettings();
    settings->points[kChildMainFrame] = WindowPoint{-1, -1, 1};
    RestoreChildWindowRect(frame_, kChildMainFrame);
    RECT r = PlaceOf(frame_);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 540);
    // On a screen of 1920 by 1080 this is (1920 - 800) / 2 = 560, and the top (1080 - 540) / 2 =
    // 270.
    EXPECT_EQ(r.left, (ScreenWidth() - 800) / 2);
    EXPECT_EQ(r.top, (ScreenHeight() - 540) / 2);
    EXPECT_FALSE(IsZoomed(frame_));

    // Stored, saved and read back; remembered maximised it opens maximised.
    SetWindowPos(frame_, nullptr, 50, 60, 640, 480, SWP_NOZORDER);
    ASSERT_EQ(SaveChildWindowRect(kChildMainFrame), 1);
    EXPECT_EQ(settings->points[kChildMainFrame].x, 50);
    EXPECT_EQ(settings->points[kChildMainFrame].y, 60);
    EXPECT_EQ(settings->zrWinSize.width, 640);
    EXPECT_EQ(settings->zrWinSize.height, 480);
    settings->points[kChildMainFrame].state = kChildZoomed;
    RestoreChildWindowRect(frame_, kChildMainFrame);
    EXPECT_TRUE(IsZoomed(frame_));
    // Leaving the maximised state brings back the normal rectangle, which must still be the stored
    // one.
    ShowWindow(frame_, SW_RESTORE);
    r = PlaceOf(frame_);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 640);
    settings->points[kChildMainFrame].state = kChildIconic;
    RestoreChildWindowRect(frame_, kChildMainFrame);
    EXPECT_TRUE(IsIconic(frame_));
}

TEST_F(WindowPlaceTest, PopupBeyondTheScreenIsPulledBack)
{
    Settings* settings = GetSettings();
    // Snapping is off because every move below runs through SnappingPopupProc, and a snap would
    // change the places being checked.
    gEnvSettings.windowSw = 0;
    HWND tool = Popup("H3SnapPopup", 10, 10, 160, 200, false);
    SetChildWindowHandle(kChildTool, tool);
    RECT client;
    GetClientRect(tool, &client);
    settings->points[kChildTool] = WindowPoint{ScreenWidth() + 300, ScreenHeight(), 1};
    RestoreChildWindowRect(tool, kChildTool);
    RECT r = PlaceOf(tool);
    // The limit is worked out from the client width, not the outer 160, and the one for the top
    // from the client height plus a caption.
    EXPECT_EQ(r.left, ScreenWidth() - client.right);
    EXPECT_EQ(r.top, ScreenHeight() - (client.bottom + GetSystemMetrics(SM_CYCAPTION)));
    EXPECT_EQ(r.right - r.left, 160);

    SetWindowPos(tool, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_EQ(SaveChildWindowRect(kChildTool), 1);
    EXPECT_EQ(settings->points[kChildTool].x, 123);
    EXPECT_EQ(settings->points[kChildTool].y, 45);
    EXPECT_EQ(settings->points[kChildTool].state, 1u); // the manager's, untouched
    // Nothing remembered: inside the frame's client area, below its caption
    // and menu, at its top-right corner (beside no other pop-up).
    settings->points[kChildTool] = WindowPoint{-1, -1, 0};
    RestoreChildWindowRect(tool, kChildTool);
    r = PlaceOf(tool);
    RECT area;
    GetClientRect(frame_, &area);
    // Pop-up places are in screen coordinates, so the frame's client area is mapped to the screen
    // before the two are compared.
    MapWindowPoints(frame_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(r.left, area.right - 160);
    EXPECT_EQ(r.top, area.top);
}

TEST_F(WindowPlaceTest, PopupDraggedNearTheHqMapSnapsFlush)
{
    gEnvSettings.windowSw = 1;
    gEnvSettings.windowStatus = 2;
    // The HQ map covers 400 to 560 across and 300 to 500 down; the distances below are measured
    // from these edges.
    HWND hq = Popup("H3SnapPopup", 400, 300, 160, 200);
    HWND tool = Popup("H3SnapPopup", 10, 10, 100, 100);
    SetChildWindowHandle(kChildHqMap, hq);
    SetChildWindowHandle(kChildTool, tool);
    // The tool window's right edge 15 pixels left of the HQ map's left edge.
    SetWindowPos(tool, nullptr, 400 - 15 - 100, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // SetWindowPos sends WM_MOVE before it returns, so the snap is already done without a message
    // loop. The tool window went to 285, its right edge at 385, and was moved on by 15; its top of
    // 330 is kept under status 2.
    RECT r = PlaceOf(tool);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.top, 330);
    // Below it, 12 pixels apart: the top meets the HQ map's bottom.
    SetWindowPos(tool, nullptr, 420, 512, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    r = PlaceOf(tool);
    EXPECT_EQ(r.left, 420);
    EXPECT_EQ(r.top, 500);
    // Status 0: right of the HQ map, tops aligned.
    gEnvSettings.windowStatus = 0;
    SetWindowPos(tool, nullptr, 570, 350, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    r = PlaceOf(tool);
    // The left edge at 570 was 10 pixels from the HQ map's right edge at 560, and the top went
    // from 350 up to 300.
    EXPECT_EQ(r.left, 560);
    EXPECT_EQ(r.top, 300);
    // 21 pixels left of it, or overlapping it by 20, is too far.
    gEnvSettings.windowStatus = 2;
    SetWindowPos(tool, nullptr, 400 - 21 - 100, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(tool).left, 279);
    SetWindowPos(tool, nullptr, 400 + 20 - 100, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(tool).left, 320);
}

TEST_F(WindowPlaceTest, NothingSnapsWithWindowSwOffOrToAHiddenWindow)
{
    gEnvSettings.windowSw = 0;
    gEnvSettings.windowStatus = 2;
    HWND hq = Popup("H3SnapPopup", 400, 300, 160, 200);
    HWND tool = Popup("H3SnapPopup", 10, 10, 100, 100);
    SetChildWindowHandle(kChildHqMap, hq);
    SetChildWindowHandle(kChildTool, tool);
    // The same place, 15 pixels from the HQ map, snaps in the test before, so only the switch
    // makes the difference.
    SetWindowPos(tool, nullptr, 285, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(tool).left, 285);
    POINT p = {285, 350};
    EXPECT_EQ(SnapWindowToNeighbours(tool, p), 0);

    gEnvSettings.windowSw = 1;
    ShowWindow(hq, SW_HIDE);
    // One pixel further than before on purpose: a window set to the place it already has gets no
    // WM_MOVE, and the check would prove nothing.
    SetWindowPos(tool, nullptr, 286, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(tool).left, 286);
    ShowWindow(hq, SW_SHOWNOACTIVATE);
    RECT hqRect;
    GetWindowRect(hq, &hqRect);
    // Showing the HQ map does not move the tool window, so the snap is asked for directly. Its
    // right edge goes from 386 to 400, and 1 reports that it moved.
    EXPECT_EQ(SnapAgainstWindow(tool, hqRect), 1);
    EXPECT_EQ(PlaceOf(tool).right, 400);
}

TEST_F(WindowPlaceTest, CentringHelpers)
{
    HWND popup = Popup("H3BitmapPaint", 5, 5, 200, 100, false);
    CenterWindowSize(popup, 400, 300);
    RECT r = PlaceOf(popup);
    EXPECT_EQ(r.left, (ScreenWidth() - 400) / 2);
    EXPECT_EQ(r.top, (ScreenHeight() - 300) / 2);
    EXPECT_EQ(r.right - r.left, 400);

    MoveWindowToCenter(popup, ScreenWidth() + 10, 300, SWP_NOZORDER);
    r = PlaceOf(popup);
    // Centring alone would give (-10) / 2 = -5; the left edge is held at 0.
    EXPECT_EQ(r.left, 0); // wider than the screen
    EXPECT_EQ(r.top, (ScreenHeight() - 300) / 2);

    SetWindowPos(popup, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    RECT client;
    // Taken before the call, which centres by the client size and then gives the window a new
    // outer size made from it.
    GetClientRect(popup, &client);
    CenterWindowOnScreen(popup);
    r = PlaceOf(popup);
    EXPECT_EQ(r.left, (ScreenWidth() - client.right) / 2);
    EXPECT_EQ(r.top, (ScreenHeight() - client.bottom) / 2);
    EXPECT_EQ(r.right - r.left, client.right + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.bottom - r.top,
              client.bottom + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));

    HWND child = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, popup, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // Read again, because CenterWindowOnScreen has just changed the pop-up's size.
    GetClientRect(popup, &client);
    CenterChildInClient(popup, child, 50, 40, SWP_NOZORDER);
    r = PlaceOf(child);
    EXPECT_EQ(r.left, (client.right - 50) / 2);
    EXPECT_EQ(r.top, (client.bottom - 40) / 2);
    EXPECT_EQ(r.right - r.left, 50);
    CenterChildInClient(popup, child, client.right + 5, 40, SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(child).left, 0);
}

TEST_F(WindowPlaceTest, PaintWindowBitmapCopiesTheUpdateRectangle)
{
    HWND window = Popup("H3BitmapPaint", 200, 200, 160, 120);
    HDC screen = GetDC(nullptr);
    gPaintBitmap = CreateCompatibleBitmap(screen, 200, 200);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, gPaintBitmap);
    RECT all = {0, 0, 200, 200};
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(memory, &all, red);
    // The blue corner shows where the copy begins: blue at 5, 5 and red at 50, 50 mean that the
    // bitmap's origin lies at the client area's origin.
    RECT corner = {0, 0, 10, 10};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(memory, &corner, blue);
    // A bitmap can be selected into only one device context at a time, so it is taken out here
    // before the window paints with it.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(nullptr, screen);

    InvalidateRect(window, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT straight to the procedure, so the pixels can be read on return
    // without a message loop.
    UpdateWindow(window);
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 200));
    ReleaseDC(window, dc);

    // Without a bitmap the window is only validated.
    DeleteObject(gPaintBitmap);
    // The handle is dead after DeleteObject; null keeps the next paint from using it.
    gPaintBitmap = nullptr;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(WindowPlaceTest, PointAndRectConversions)
{
    const Point p = Point::Make(3, 4);
    EXPECT_EQ(PointToScreen(nullptr, p), p);
    EXPECT_EQ(PointToClient(nullptr, p), p);
    Point q = p;
    PointToScreenInPlace(nullptr, &q);
    EXPECT_EQ(q, p);
    const Rect r{1, 2, 30, 40};
    // Without a window the conversions differ: points come back unchanged and RectToClientInPlace
    // leaves the corner alone, but RectToScreen gives an empty rectangle of zeros.
    const Rect zeros = RectToScreen(nullptr, r);
    EXPECT_EQ(zeros.left | zeros.top | zeros.right | zeros.bottom, 0);
    Rect same = r;
    RectToClientInPlace(nullptr, &same);
    EXPECT_EQ(RectTopLeft(same), RectTopLeft(r));

    HWND window = Popup("H3BitmapPaint", 150, 120, 200, 100, false);
    POINT origin = {0, 0};
    // The system's own conversion of 0, 0 gives the offset the results are compared with, so
    // borders and caption need not be worked out.
    ClientToScreen(window, &origin);
    EXPECT_EQ(PointToScreen(window, p), Point::Make(origin.x + 3, origin.y + 4));
    EXPECT_EQ(PointToClient(window, PointToScreen(window, p)), p);
    const Rect onScreen = RectToScreen(window, r);
    EXPECT_EQ(RectTopLeft(onScreen), Point::Make(origin.x + 1, origin.y + 2));
    EXPECT_EQ(onScreen.Size(), r.Size());
    Rect back = onScreen;
    RectToClientInPlace(window, &back);
    EXPECT_EQ(RectBottomRight(back), RectBottomRight(r));
}

} // namespace

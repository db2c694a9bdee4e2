// The order and place of the game's windows as a person meets them, with the
// real main frame over a running game: a window opened from the menu or the
// tool window comes to the front and is the active one, also over a map
// view that fills the client; the owned pop-ups stay above the frame when
// the map is clicked; the command window opens on top while the frame stays
// active; a game saved with its map view as an icon loads with
// the map on screen and active; the pop-ups' first places lie inside the
// frame's client area, beside each other; the windows shown again during a
// computer turn have painted at once. With KORVAN_SHOT_DIR set, pictures of
// the screen are written for a person to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/window_geometry.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/test_hook.h"
#include "frame/thinking_window.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/running_game_fixture.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

int AnswerBoxOk(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

void AnswerDialogOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Whether window a lies above window b among their siblings (both top-level,
// or both children of one parent).
bool IsAbove(HWND a, HWND b)
{
    for (HWND w = GetWindow(a, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == b)
            return true;
    return false;
}

RECT ScreenRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Whether what the screen shows over the window's client area is what the
// window drew: a window lying under another on the display shows the other's
// pixels there. Compares a grid of points.
bool ShowsOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC own = GetDC(window);
    HDC screen = GetDC(nullptr);
    int same = 0, all = 0;
    for (int y = client.bottom / 8; y < client.bottom; y += client.bottom / 4 + 1)
        for (int x = client.right / 8; x < client.right; x += client.right / 4 + 1) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            ++all;
            if (GetPixel(own, x, y) == GetPixel(screen, p.x, p.y))
                ++same;
        }
    ReleaseDC(nullptr, screen);
    ReleaseDC(window, own);
    return all > 0 && same == all;
}

// A real press and release of the left button at a screen point.
void Click(POINT at)
{
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof input[0]);
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class WindowOrderTest : public program_test::RunningGameFixture {
protected:
    WindowOrderTest() : RunningGameFixture("winorder", program_test::GameAtStart::kNone) {}

    void SetUp() override
    {
        SetMessageBoxHook(AnswerBoxOk);
        SetModalDialogHook(AnswerDialogOk);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // Nothing remembered: every window opens at its first place.
        Settings* settings = GetSettings();
        ASSERT_NE(settings, nullptr);
        for (int i = 0; i < kChildMainFrame; ++i) {
            settings->points[i].x = kPointNotStored;
            settings->points[i].y = kPointNotStored;
            settings->points[i].state = kChildClosed;
        }
        ShowWindow(frame_, SW_MAXIMIZE);
        ASSERT_NO_FATAL_FAILURE(StartBuiltinGame());
        ASSERT_NO_FATAL_FAILURE(ActivateFrame());
        client_ = GetMdiClient();
        view_ = GetChildWindow(kChildViewFrame);
        ASSERT_TRUE(IsWindow(view_));
    }

    void TearDown() override
    {
        ResetThinkWindowState();
        RunningGameFixture::TearDown();
    }

    HWND MdiActive() const
    {
        return reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0));
    }

    // The map view frame made to fill the client, as its maximise box does.
    void FillClientWithMap()
    {
        SendMessageA(view_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        Drain();
        RECT client{}, view{};
        GetClientRect(client_, &client);
        GetWindowRect(view_, &view);
        ASSERT_GE(view.right - view.left, client.right - 40);
    }

    void Command(int id)
    {
        SendMessageA(frame_, WM_COMMAND, id, 0);
        Drain();
    }

    // The window of index is on screen, the MDI client's active child and
    // the first of its children, with the frame the active window.
    void ExpectInFront(int index)
    {
        HWND window = GetChildWindow(index);
        ASSERT_TRUE(IsWindow(window)) << index;
        EXPECT_TRUE(IsWindowVisible(window)) << index;
        EXPECT_FALSE(IsIconic(window)) << index;
        EXPECT_EQ(MdiActive(), window) << index;
        EXPECT_EQ(GetWindow(client_, GW_CHILD), window) << index;
        EXPECT_TRUE(IsAbove(window, view_)) << index;
        EXPECT_EQ(GetActiveWindow(), frame_) << index;
    }

    // Messages handled for about half a second, as the program's loop
    // does while a person looks at the screen.
    static void Settle()
    {
        for (int i = 0; i < 25; ++i) {
            Drain();
            Sleep(20);
        }
    }

    HWND client_ = nullptr;
    HWND view_ = nullptr;
};

TEST_F(WindowOrderTest, InformationWindowsOpenInFrontOfAFullMap)
{
    ASSERT_NO_FATAL_FAILURE(FillClientWithMap());
    Command(IDM_STATUS_WINDOW);
    ExpectInFront(kChildStatusTable);
    Command(IDM_LABEL_WINDOW);
    ExpectInFront(kChildLabels);
    EXPECT_TRUE(IsAbove(GetChildWindow(kChildLabels), GetChildWindow(kChildStatusTable)));
    Command(IDM_NATION_WINDOW);
    ExpectInFront(kChildNation);
    Command(IDM_WEAPON_WINDOW);
    ExpectInFront(kChildWeapons);
    EXPECT_TRUE(IsAbove(GetChildWindow(kChildWeapons), GetChildWindow(kChildNation)));
    Command(IDM_UNIT_LIST_WINDOW);
    ExpectInFront(kChildUnitList);
    Command(IDM_TERRAIN_WINDOW);
    ExpectInFront(kChildTerrain);
}

TEST_F(WindowOrderTest, ToolButtonOpensItsWindowInFront)
{
    ASSERT_NO_FATAL_FAILURE(FillClientWithMap());
    HWND tool = GetChildWindow(kChildTool);
    ASSERT_TRUE(IsWindow(tool));
    SendMessageA(tool, WM_COMMAND, 3105, 0); // the status table's button
    Drain();
    ExpectInFront(kChildStatusTable);
}

TEST_F(WindowOrderTest, ToolButtonClickedInTheActiveToolWindowLeavesItsWindowActive)
{
    // As a person's click leaves it: the tool window active and its button
    // holding the keyboard when the button does its command.
    struct Case {
        int button;
        int index;
    } const cases[] = {{3102, kChildUnitList}, {3111, kChildWeapons}, {3105, kChildStatusTable}};
    HWND tool = GetChildWindow(kChildTool);
    ASSERT_TRUE(IsWindow(tool));
    for (const Case& c : cases) {
        HWND button = GetDlgItem(tool, c.button);
        ASSERT_TRUE(IsWindow(button)) << c.button;
        SetActiveWindow(tool);
        SetFocus(button);
        ASSERT_EQ(GetActiveWindow(), tool);
        SendMessageA(button, BM_CLICK, 0, 0);
        Settle();
        ExpectInFront(c.index);
        // The keyboard is the new window's, and the tool window stays above
        // the frame.
        HWND window = GetChildWindow(c.index);
        HWND focus = GetFocus();
        EXPECT_TRUE(focus == window || IsChild(window, focus)) << c.index;
        EXPECT_TRUE(IsAbove(tool, frame_)) << c.index;
    }
}

TEST_F(WindowOrderTest, PopupOpenedFromTheMenuIsActiveAndOnTop)
{
    Command(IDM_HQ_WINDOW);
    HWND hq = GetChildWindow(kChildHqMap);
    ASSERT_TRUE(IsWindow(hq));
    EXPECT_TRUE(IsWindowVisible(hq));
    EXPECT_EQ(GetActiveWindow(), hq);
    EXPECT_TRUE(IsAbove(hq, frame_));
    EXPECT_TRUE(IsAbove(hq, GetChildWindow(kChildTool)));
}

TEST_F(WindowOrderTest, OwnedPopupsStayAboveTheFrameAfterAClickOnTheMap)
{
    Command(IDM_HQ_WINDOW);
    Command(IDM_SELECTED_UNIT_WINDOW);
    HWND tool = GetChildWindow(kChildTool);
    HWND hq = GetChildWindow(kChildHqMap);
    HWND unit = GetChildWindow(kChildSelectedUnit);
    ASSERT_TRUE(IsWindow(tool) && IsWindow(hq) && IsWindow(unit));
    CreateThinkMemoryWindow();
    Drain();
    HWND think = GetThinkWindow();
    ASSERT_TRUE(IsWindow(think));

    // A click on the map: a real mouse press and release over the map view.
    HWND map = GetMapWindow();
    ASSERT_TRUE(IsWindow(map));
    RECT r = ScreenRect(map);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Away from the pop-ups, so that the click reaches the map.
    for (HWND popup : {tool, hq, unit, think}) {
        RECT p = ScreenRect(popup);
        if (PtInRect(&p, at))
            at = POINT{r.left + 20, r.bottom - 40};
    }
    ASSERT_EQ(WindowFromPoint(at), map);
    Click(at);
    Settle();
    for (HWND popup : {tool, hq, unit, think}) {
        EXPECT_TRUE(IsWindowVisible(popup));
        EXPECT_TRUE(IsAbove(popup, frame_)) << "click " << popup;
        EXPECT_TRUE(ShowsOnScreen(popup)) << "click " << popup;
    }
    // The frame raised on its own, and a modal dialog of the frame closed.
    SetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Drain();
    for (HWND popup : {tool, hq, unit, think})
        EXPECT_TRUE(IsAbove(popup, frame_)) << "raise " << popup;
    SetActiveWindow(hq);
    Command(IDM_CONDITIONS);
    Settle();
    EXPECT_EQ(GetActiveWindow(), frame_);
    for (HWND popup : {tool, hq, unit, think}) {
        EXPECT_TRUE(IsAbove(popup, frame_)) << "dialog " << popup;
        EXPECT_TRUE(ShowsOnScreen(popup)) << "dialog " << popup;
    }
}

TEST_F(WindowOrderTest, OwnedPopupsStayOnScreenAfterAClickOnTheToolWindowThenOnAUnit)
{
    // The test scenario, whose Blue tank (party 0) can be selected.
    SetGameKind(kGameKindNone);
    ASSERT_EQ(
        OpenGameFile(kFileKindSavedGame,
                     (std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_skirmish.qeg").c_str()),
        1);
    Settle();
    GameHeader* h = GetGameHeader();
    h->currentNation = 1;
    h->viewingNation = 1;
    h->phase = kPhaseAction;
    Command(IDM_HQ_WINDOW);
    HWND tool = GetChildWindow(kChildTool);
    HWND hq = GetChildWindow(kChildHqMap);
    ASSERT_TRUE(IsWindow(tool) && IsWindow(hq));
    const Party& p = GetPartyTable()[0];
    ASSERT_NE(p.weapon, kNoWeapon);
    const LRESULT point = AnswerTestHook(kTestHookHexPoint, p.x | (p.y << 8));
    ASSERT_GE(point, 0);
    HWND map = GetMapWindow();
    POINT at{static_cast<short>(point & 0xFFFF), static_cast<short>((point >> 16) & 0xFFFF)};
    ClientToScreen(map, &at);
    ASSERT_EQ(WindowFromPoint(at), map);
    Settle();

    // Real clicks: the tool window's caption, then the party on the map.
    RECT toolRect = ScreenRect(tool);
    Click(POINT{(toolRect.left + toolRect.right) / 2, toolRect.top + 8});
    Settle();
    ASSERT_EQ(GetActiveWindow(), tool);
    Click(at);
    Settle();
    ASSERT_EQ(gSelection.moveState, 1u) << "the party was not selected";
    ASSERT_TRUE(IsWindowVisible(GetChildWindow(kChildCommand)));
    // What the screen shows: the pop-ups over the frame, not under it.
    for (HWND popup : {tool, hq}) {
        EXPECT_TRUE(IsAbove(popup, frame_)) << popup;
        EXPECT_TRUE(ShowsOnScreen(popup)) << popup;
    }
}

// A selection while the frame is already the active window (no activation
// raises the pop-ups; so were the selections of both players in the
// two-program network test): the command window opens first in the order,
// above the tool window that the frame has raised before, and on the screen
// over the frame, where its buttons can be clicked. The same after a modal
// dialog has hidden it and given it back.
TEST_F(WindowOrderTest, TheCommandWindowOpensOnTopWhileTheFrameStaysActive)
{
    SetGameKind(kGameKindNone);
    ASSERT_EQ(
        OpenGameFile(kFileKindSavedGame,
                     (std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_skirmish.qeg").c_str()),
        1);
    Settle();
    GameHeader* h = GetGameHeader();
    h->currentNation = 1;
    h->viewingNation = 1;
    h->phase = kPhaseAction;
    HWND tool = GetChildWindow(kChildTool);
    HWND command = GetChildWindow(kChildCommand);
    ASSERT_TRUE(IsWindow(tool) && IsWindow(command));
    const Party& p = GetPartyTable()[0];
    const LRESULT point = AnswerTestHook(kTestHookHexPoint, p.x | (p.y << 8));
    ASSERT_GE(point, 0);
    HWND map = GetMapWindow();
    POINT at{static_cast<short>(point & 0xFFFF), static_cast<short>((point >> 16) & 0xFFFF)};
    ClientToScreen(map, &at);
    ASSERT_EQ(WindowFromPoint(at), map);
    // The frame active, and the tool window topmost above the hidden command
    // window: so the display leaves it once the frame has raised it (an
    // owned pop-up made topmost for a moment stays so under Wine while no
    // other window lies between the frame and the top), and so the tool
    // window's topmost switch would make it.
    ASSERT_NO_FATAL_FAILURE(ActivateFrame());
    Settle();
    SetWindowPos(tool, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Drain();
    ASSERT_EQ(GetActiveWindow(), frame_);
    ASSERT_TRUE(IsAbove(tool, command));

    for (const char* step : {"click", "after a dialog"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "click") {
            Click(at);
        } else {
            EnableUserControls(0, 1);
            Drain();
            ASSERT_FALSE(IsWindowVisible(command));
            EnableUserControls(1, 1);
        }
        Settle();
        ASSERT_EQ(gSelection.moveState, 1u) << "the party was not selected";
        ASSERT_TRUE(IsWindowVisible(command));
        EXPECT_EQ(GetActiveWindow(), frame_);
        // The first shown window of the program's order.
        HWND first = GetTopWindow(nullptr);
        DWORD process = 0;
        while (first && (!IsWindowVisible(first) || (GetWindowThreadProcessId(first, &process),
                                                     process) != GetCurrentProcessId()))
            first = GetWindow(first, GW_HWNDNEXT);
        EXPECT_EQ(first, command);
        EXPECT_TRUE(IsAbove(command, tool));
        EXPECT_TRUE(IsAbove(command, frame_));
        EXPECT_TRUE(ShowsOnScreen(command));
    }
}

TEST_F(WindowOrderTest, GameSavedWithTheMapAsAnIconLoadsWithTheMapRestoredAndActive)
{
    Command(IDM_UNIT_LIST_WINDOW);
    const RECT before = ScreenRect(view_);
    SendMessageA(view_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Drain();
    ASSERT_TRUE(IsIconic(view_));
    const std::string path = program_.Path() + "\\iconic.qeg";
    ASSERT_EQ(WriteGameSave(path.c_str()), 1);
    SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 1);
    Drain();
    ASSERT_FALSE(IsWindow(GetChildWindow(kChildViewFrame)));
    EXPECT_EQ(GetChildWindowState(kChildViewFrame), kChildIconic);

    SetGameKind(kGameKindNone);
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, path.c_str()), 1);
    Drain();
    HWND view = GetChildWindow(kChildViewFrame);
    ASSERT_TRUE(IsWindow(view));
    EXPECT_FALSE(IsIconic(view));
    EXPECT_TRUE(IsWindowVisible(view));
    // At a window's size, not an icon's.
    const RECT after = ScreenRect(view);
    EXPECT_GE(after.right - after.left, (before.right - before.left) / 2);
    EXPECT_GE(after.bottom - after.top, (before.bottom - before.top) / 2);
    EXPECT_EQ(MdiActive(), view);
    EXPECT_EQ(GetWindow(client_, GW_CHILD), view);
    EXPECT_EQ(GetActiveWindow(), frame_);
    // No menu lists the MDI children: the MDI client has no window menu.
    HMENU menu = GetMenu(frame_);
    const int id = GetDlgCtrlID(view);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        const UINT state = sub ? GetMenuState(sub, static_cast<UINT>(id), MF_BYCOMMAND) : ~0u;
        EXPECT_EQ(state, static_cast<UINT>(-1)) << i;
    }
}

TEST_F(WindowOrderTest, FirstPlacesLieBesideEachOtherBelowTheMenuBar)
{
    Command(IDM_HQ_WINDOW);
    Command(IDM_SELECTED_UNIT_WINDOW);
    Command(IDM_SELECTED_TERRAIN_WINDOW);
    CreateThinkMemoryWindow();
    Command(IDM_STATUS_WINDOW);
    Command(IDM_NATION_WINDOW);
    ToggleChildWindow(kChildChat); // the network game's chat window
    Drain();
    RECT client = ScreenRect(client_);
    std::vector<HWND> popups = {GetChildWindow(kChildTool),
                                GetChildWindow(kChildHqMap),
                                GetChildWindow(kChildSelectedUnit),
                                GetChildWindow(kChildSelectedTerrain),
                                GetThinkWindow(),
                                GetChildWindow(kChildChat)};
    for (HWND popup : popups) {
        ASSERT_TRUE(IsWindow(popup));
        RECT r = ScreenRect(popup);
        EXPECT_GE(r.top, client.top) << popup;
        EXPECT_GE(r.left, client.left) << popup;
        EXPECT_LE(r.right, client.right) << popup;
    }
    for (size_t i = 0; i < popups.size(); ++i)
        for (size_t j = i + 1; j < popups.size(); ++j)
            EXPECT_FALSE(Overlap(ScreenRect(popups[i]), ScreenRect(popups[j]))) << i << " " << j;
    // MDI children start at (0, 0) of the client, inside the frame too.
    RECT status = ScreenRect(GetChildWindow(kChildStatusTable));
    RECT nation = ScreenRect(GetChildWindow(kChildNation));
    EXPECT_EQ(status.left, client.left);
    EXPECT_EQ(status.top, client.top);
    EXPECT_EQ(nation.left, client.left);
    EXPECT_EQ(nation.top, client.top);
}

TEST_F(WindowOrderTest, WindowsShownAgainAfterAComputerTurnHavePainted)
{
    Command(IDM_HQ_WINDOW);
    HWND hq = GetChildWindow(kChildHqMap);
    HWND tool = GetChildWindow(kChildTool);
    ShowGameWindows(0);
    Drain();
    ASSERT_FALSE(IsWindowVisible(hq));
    ShowGameWindows(1);
    // No message is handled here: the windows painted when they were shown.
    EXPECT_TRUE(IsWindowVisible(hq));
    EXPECT_TRUE(IsWindowVisible(tool));
    EXPECT_FALSE(GetUpdateRect(hq, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(tool, nullptr, FALSE));
    HWND think = CreateThinkMemoryWindow();
    ASSERT_TRUE(IsWindow(think));
    EXPECT_FALSE(GetUpdateRect(think, nullptr, FALSE));
}

// Pictures of the screen for a person to look at (only with KORVAN_SHOT_DIR).
// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using WindowOrderPictures = WindowOrderTest;
TEST_F(WindowOrderPictures, Windows)
{
    if (!program_test::ShotFolder())
        GTEST_SKIP() << "no picture folder";
    Command(IDM_HQ_WINDOW);
    Command(IDM_SELECTED_UNIT_WINDOW);
    Command(IDM_STATUS_WINDOW);
    Command(IDM_NATION_WINDOW);
    CreateThinkMemoryWindow();
    Drain();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    RECT screen{0, 0, w, h};
    for (int i = 0; i < 10; ++i) {
        Drain();
        Sleep(20);
    }
    program_test::SaveScreenArea(screen, ("windows_game_" + size + ".bmp").c_str());

    ResetThinkWindowState();
    SendMessageA(view_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Drain();
    const std::string path = program_.Path() + "\\shot.qeg";
    ASSERT_EQ(WriteGameSave(path.c_str()), 1);
    SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 1);
    Drain();
    SetGameKind(kGameKindNone);
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, path.c_str()), 1);
    for (int i = 0; i < 10; ++i) {
        Drain();
        Sleep(20);
    }
    program_test::SaveScreenArea(screen, ("windows_loaded_" + size + ".bmp").c_str());

    // A first game in a frame of its own first size: nothing remembered.
    SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 1);
    Drain();
    for (int i = 0; i < kChildMainFrame; ++i)
        GetSettings()->points[i] = WindowPoint{kPointNotStored, kPointNotStored, kChildClosed};
    ShowWindow(frame_, SW_RESTORE);
    SetWindowPos(frame_, nullptr, (w - 800) / 2, (h - 540) / 2, 800, 540, SWP_NOZORDER);
    ASSERT_NO_FATAL_FAILURE(StartBuiltinGame());
    Command(IDM_HQ_WINDOW);
    Command(IDM_SELECTED_UNIT_WINDOW);
    Command(IDM_SELECTED_TERRAIN_WINDOW);
    CreateThinkMemoryWindow();
    Command(IDM_LABEL_WINDOW);
    Command(IDM_NATION_WINDOW);
    for (int i = 0; i < 10; ++i) {
        Drain();
        Sleep(20);
    }
    program_test::SaveScreenArea(screen, ("windows_first_" + size + ".bmp").c_str());
}

} // namespace

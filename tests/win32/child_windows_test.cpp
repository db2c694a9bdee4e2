// The child window manager over a bare MDI frame: probe windows stand for the
// 13 windows of the table (pop-ups owned by the frame, MDI children in the
// client, a tool window with buttons, a chat window that closes itself on
// request), and record the messages they receive.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

namespace {

const char kFrameClass[] = "ChildProbeFrame";
const char kPopupClass[] = "ChildProbePopup";
const char kMdiClass[] = "ChildProbeMdi";
constexpr UINT kProbeMessage = WM_USER + 7;
constexpr int kToolButtonCount = 3;

// (index, message, wParam) of every recorded message, in arrival order.
struct Received {
    int index;
    UINT message;
    WPARAM wParam;
};
std::vector<Received> gReceived;
std::vector<HWND> gMdiDestroyed;
HWND gFrame = nullptr;
HWND gClient = nullptr;
WNDPROC gClientProc = nullptr;

bool IsPopupIndex(int index)
{
    return index == kChildHqMap || index == kChildTool || index == kChildCommand ||
           index == kChildSelectedUnit || index == kChildSelectedTerrain || index == kChildChat;
}

int IndexOf(HWND window)
{
    return static_cast<int>(GetWindowLongPtrA(window, GWLP_USERDATA)) - 1;
}

void Record(HWND window, UINT message, WPARAM wParam)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    if (message == UM_REFRESH || message == UM_PHASE_CHANGED || message == kProbeMessage ||
        message == UM_CHAT_CLOSE)
        gReceived.push_back({index, message, wParam});
}

LRESULT CALLBACK PopupProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record(window, message, wParam);
    switch (message) {
    case UM_CHAT_CLOSE:
    case WM_CLOSE:
        // The chat window and the panels close themselves.
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ForgetChildWindow(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK MdiProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record(window, message, wParam);
    return DefMDIChildProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, gClient, message, wParam, lParam);
}

LRESULT CALLBACK ClientSpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDIDESTROY)
        gMdiDestroyed.push_back(reinterpret_cast<HWND>(wParam));
    return CallWindowProcA(gClientProc, window, message, wParam, lParam);
}

void RegisterProbeClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA frame = {};
    frame.lpfnWndProc = FrameProbeProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    frame.lpszClassName = kFrameClass;
    RegisterClassA(&frame);
    WNDCLASSA popup = frame;
    popup.lpfnWndProc = PopupProbeProc;
    popup.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    popup.lpszClassName = kPopupClass;
    RegisterClassA(&popup);
    WNDCLASSA mdi = popup;
    mdi.lpfnWndProc = MdiProbeProc;
    mdi.lpszClassName = kMdiClass;
    RegisterClassA(&mdi);
}

HWND CreateProbe(int index)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const std::string title = GetChildClassName(index) ? GetChildClassName(index) : "chat";
    HWND window = nullptr;
    if (IsPopupIndex(index)) {
        // The command window belongs to the map view frame, the others to
        // the main frame.
        HWND owner = index == kChildCommand ? GetChildWindow(kChildViewFrame) : gFrame;
        window = CreateWindowExA(WS_EX_TOOLWINDOW, kPopupClass, title.c_str(), WS_POPUP | WS_BORDER,
                                 20 + 30 * index, 20, 150, 90, owner, nullptr, instance, nullptr);
        if (window && index == kChildTool) {
            for (int i = 0; i < kToolButtonCount; ++i)
                CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 4 + 40 * i, 4, 36, 20,
                                window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(3100 + i)),
                                instance, nullptr);
        }
    } else {
        window = CreateMDIWindowA(kMdiClass, title.c_str(), WS_VISIBLE, 10 * index, 10 * index, 200,
                                  120, gClient, instance, 0);
    }
    if (window) {
        if (IsPopupIndex(index))
            ShowWindow(window, SW_SHOWNOACTIVATE);
        SetWindowLongPtrA(window, GWLP_USERDATA, index + 1);
        SetChildWindowHandle(index, window);
    }
    return window;
}

template <int Index> HWND CreateProbeAt()
{
    return CreateProbe(Index);
}

const ChildWindowCreator kProbeCreators[kChildWindowCount] = {
    CreateProbeAt<0>,  CreateProbeAt<1>,  CreateProbeAt<2>,  CreateProbeAt<3>, CreateProbeAt<4>,
    CreateProbeAt<5>,  CreateProbeAt<6>,  CreateProbeAt<7>,  CreateProbeAt<8>, CreateProbeAt<9>,
    CreateProbeAt<10>, CreateProbeAt<11>, CreateProbeAt<12>,
};

bool HasVisibleStyle(HWND window)
{
    return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool ToolButtonsEnabled(bool expected)
{
    HWND tool = GetChildWindow(kChildTool);
    for (int i = 0; i < kToolButtonCount; ++i)
        if ((IsWindowEnabled(GetDlgItem(tool, 3100 + i)) != FALSE) != expected)
            return false;
    return true;
}

std::vector<int> IndexesOf(UINT message)
{
    std::vector<int> order;
    for (const Received& r : gReceived)
        if (r.message == message)
            order.push_back(r.index);
    return order;
}

class MusicRecorder : public GameUiPort {
public:
    void StopMusic() override { calls += "stop;"; }
    void PlayNationMusic() override { calls += "nation;"; }
    void ResumeMusic() override { calls += "resume;"; }
    std::string calls;
};

uint32_t OwnSlotZero()
{
    return 0;
}

class ChildWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        ResetChildWindowManager();
        RegisterProbeClasses();
        gReceived.clear();
        gMdiDestroyed.clear();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        gFrame = CreateWindowExA(0, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                 0, 900, 700, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(gFrame, nullptr);
        CLIENTCREATESTRUCT client = {nullptr, 2950};
        gClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                  0, 0, 880, 650, gFrame, nullptr, instance, &client);
        ASSERT_NE(gClient, nullptr);
        gClientProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(gClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClientSpyProc)));
        SetChildWindowFrame(gFrame, gClient);
        for (int i = 0; i < kChildWindowCount; ++i)
            SetChildWindowCreator(i, kProbeCreators[i]);
        savedHooks_ = gNetPlayHooks;
    }

    void TearDown() override
    {
        gNetPlayHooks = savedHooks_;
        SetComputerActingFlag(false);
        CloseAllChildWindows();
        CloseInfoWindows();
        CloseChildWindow(kChildViewFrame);
        DestroyWindow(gFrame);
        gFrame = gClient = nullptr;
        ResetChildWindowManager();
        FreeGameData();
    }

    // Opens every window of the table but the chat window.
    void OpenAll()
    {
        for (int i = 0; i < kChildChat; ++i)
            ASSERT_EQ(OpenChildWindow(i), 1) << i;
    }

    // A network game whose nation 1 is played at this machine (slot 0) and
    // whose nation 2 is played elsewhere.
    void StartNetworkGame(unsigned currentNation)
    {
        GetGameModeBlock()->localGame = 0;
        gNetPlayHooks.GetOwnPlayerIndex = OwnSlotZero;
        GetNationTable()[0].controller = kControllerNetwork;
        GetNationTable()[1].controller = kControllerNetwork + 1;
        GetGameHeader()->currentNation = static_cast<uint8_t>(currentNation);
    }

    NetPlayHooks savedHooks_ = {};
};

TEST_F(ChildWindowsTest, ClassNamesInTableOrder)
{
    const char* const names[] = {
        "ZrHQWinClass",      "ZrPartyWinClass",     "ZrProgressWinClass",  "ZrToolWinClass",
        "ZrCommandWinClass", "ZrViewFrameWinClass", "ZrPartyInfoWinClass", "ZrTerrainInfoWinClass",
        "ZrNationWinClass",  "ZrWeaponWinClass",    "ZrTerrainWinClass",   "ZrLabelWinClass",
    };
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(GetChildClassName(i), names[i]) << i;
    EXPECT_EQ(GetChildClassName(12), nullptr);
    EXPECT_EQ(GetChildClassName(-1), nullptr);
}

TEST_F(ChildWindowsTest, OpensAndClosesEachKindItsOwnWay)
{
    for (int index = 0; index < kChildWindowCount; ++index) {
        SCOPED_TRACE(index);
        if (index == kChildCommand)
            continue; // made with the map view frame
        ASSERT_EQ(OpenChildWindow(index), 1);
        HWND window = GetChildWindow(index);
        ASSERT_TRUE(IsChildWindowOpen(index));
        EXPECT_TRUE(GetChildWindowOpenFlag(index));
        // Opening an open window makes nothing new.
        EXPECT_EQ(OpenChildWindow(index), 1);
        EXPECT_EQ(GetChildWindow(index), window);
        // The owner of a pop-up, the client of an MDI child.
        EXPECT_EQ(GetParent(window), IsPopupIndex(index) ? gFrame : gClient);
        if (index == kChildUnitList) {
            EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(gClient, WM_MDIGETACTIVE, 0, 0)), window);
        }
        if (index == kChildViewFrame) {
            ASSERT_TRUE(IsChildWindowOpen(kChildCommand));
            // A child window cannot own a pop-up: its frame becomes the owner.
            EXPECT_EQ(GetWindow(GetChildWindow(kChildCommand), GW_OWNER), gFrame);
        }
        if (index == kChildTool) {
            EXPECT_TRUE(IsToolWindowShown());
        }

        gMdiDestroyed.clear();
        gReceived.clear();
        CloseChildWindow(index);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(GetChildWindow(index), nullptr);
        EXPECT_FALSE(GetChildWindowOpenFlag(index));
        EXPECT_EQ(gMdiDestroyed,
                  IsPopupIndex(index) ? std::vector<HWND>{} : std::vector<HWND>{window});
        if (index == kChildChat) {
            EXPECT_EQ(IndexesOf(UM_CHAT_CLOSE), std::vector<int>{kChildChat});
        }
        if (index == kChildTool) {
            EXPECT_FALSE(IsToolWindowShown());
        }
    }
}

TEST_F(ChildWindowsTest, IndexWithoutCreatorOpensNothing)
{
    SetChildWindowCreator(kChildNation, nullptr);
    SetChildWindowState(kChildNation, kChildClosed);
    EXPECT_EQ(OpenChildWindow(kChildNation), 0);
    EXPECT_FALSE(GetChildWindowOpenFlag(kChildNation));
    ToggleChildWindow(kChildNation);
    EXPECT_FALSE(IsChildWindowOpen(kChildNation));
    EXPECT_EQ(GetChildWindowState(kChildNation), kChildClosed);
    EXPECT_EQ(OpenChildWindow(-1), 0);
    EXPECT_EQ(OpenChildWindow(kChildWindowCount), 0);
}

TEST_F(ChildWindowsTest, ToggleOfTheToolWindowOnlyHidesAndShowsIt)
{
    ASSERT_EQ(OpenChildWindow(kChildTool), 1);
    HWND tool = GetChildWindow(kChildTool);
    SetChildWindowState(kChildTool, kChildOpen);
    for (int round = 0; round < 2; ++round) {
        ToggleChildWindow(kChildTool);
        EXPECT_EQ(GetChildWindow(kChildTool), tool);
        EXPECT_FALSE(IsToolWindowShown());
        EXPECT_FALSE(HasVisibleStyle(tool));
        ToggleChildWindow(kChildTool);
        EXPECT_EQ(GetChildWindow(kChildTool), tool);
        EXPECT_TRUE(IsToolWindowShown());
        EXPECT_TRUE(HasVisibleStyle(tool));
    }
    EXPECT_EQ(GetChildWindowState(kChildTool), kChildOpen);
}

TEST_F(ChildWindowsTest, ToolWindowMadeTopmostAndBack)
{
    SetToolWindowTopmost(1); // no tool window yet: nothing
    ASSERT_EQ(OpenChildWindow(kChildTool), 1);
    HWND tool = GetChildWindow(kChildTool);
    auto topmost = [tool] { return (GetWindowLongA(tool, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    ASSERT_FALSE(topmost());
    // Made not topmost with the frame right below it (Wine keeps an owned
    // pop-up so placed topmost when only topmost windows lie above its
    // owner), and with another program's window over the frame.
    for (bool another : {false, true}) {
        SCOPED_TRACE(another ? "another window over the frame" : "the frame right below");
        HWND frame = GetWindow(tool, GW_OWNER);
        ASSERT_TRUE(IsWindow(frame));
        SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetToolWindowTopmost(1);
        EXPECT_TRUE(topmost());
        HWND other = nullptr;
        if (another)
            other = CreateWindowExA(0, kPopupClass, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetToolWindowTopmost(0);
        EXPECT_FALSE(topmost());
        EXPECT_EQ(GetChildWindow(kChildTool), tool);
        if (other)
            DestroyWindow(other);
    }
}

// Pop-ups raised over their owner (the main frame's tool window and HQ map)
// are not left topmost, also when only they lie above the owner, so a dialog
// of the owner shown afterwards, the active window, lies over them; it stays
// so when they are raised again.
TEST_F(ChildWindowsTest, RaisedPopupsStayUnderTheOwnersActiveDialog)
{
    auto make = [](const char* title, DWORD style, int at, HWND owner) {
        return CreateWindowExA(0, kPopupClass, title, WS_POPUP | style, at, at, 120, 120, owner,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    };
    auto above = [](HWND a, HWND b) {
        for (HWND w = GetWindow(a, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == b)
                return true;
        return false;
    };
    auto topmost = [](HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    HWND owner = make("owner", WS_VISIBLE, 0, nullptr);
    HWND first = make("first", WS_VISIBLE, 20, owner);
    HWND second = make("second", WS_VISIBLE, 40, owner);
    ASSERT_TRUE(IsWindow(owner) && IsWindow(first) && IsWindow(second));
    SetForegroundWindow(owner);
    SetActiveWindow(owner);
    // The owner first of the windows that are not topmost, as a click puts it.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    KeepOwnedWindowsAbove(owner, true);
    for (HWND popup : {first, second}) {
        EXPECT_TRUE(above(popup, owner)) << popup;
        EXPECT_FALSE(topmost(popup)) << popup;
    }

    HWND dialog = make("dialog", WS_CAPTION, 60, owner);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), dialog);
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "the pop-ups raised again" : "the dialog shown");
        if (raised)
            KeepOwnedWindowsAbove(owner, true);
        for (HWND popup : {first, second}) {
            EXPECT_TRUE(above(dialog, popup)) << popup;
            EXPECT_TRUE(above(popup, owner)) << popup;
            EXPECT_FALSE(topmost(popup)) << popup;
        }
    }
    // The dialog lying under a pop-up (it was activated before it was shown,
    // as a dialog box is, and a pop-up was raised in between) goes over it.
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(above(first, dialog));
    KeepOwnedWindowsAbove(owner);
    EXPECT_TRUE(above(dialog, first));
    for (HWND w : {dialog, second, first, owner})
        DestroyWindow(w);
}

TEST_F(ChildWindowsTest, HelpersThatDoNothing)
{
    OpenAll();
    std::vector<HWND> before;
    for (int i = 0; i < kChildWindowCount; ++i)
        before.push_back(GetChildWindow(i));
    gReceived.clear();
    ChildWindowsDoNothing();
    EXPECT_EQ(ChildWindowsReturnOne(), 1);
    for (int i = 0; i < kChildWindowCount; ++i)
        EXPECT_EQ(GetChildWindow(i), before[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(ChildWindowsTest, ToggleClosesAndOpensAndRemembers)
{
    for (int index : {kChildHqMap, kChildUnitList, kChildSelectedUnit, kChildLabels, kChildChat}) {
        SCOPED_TRACE(index);
        ToggleChildWindow(index);
        EXPECT_TRUE(IsChildWindowOpen(index));
        EXPECT_EQ(GetChildWindowState(index), kChildOpen);
        ToggleChildWindow(index);
        EXPECT_FALSE(IsChildWindowOpen(index));
        EXPECT_EQ(GetChildWindowState(index), kChildClosed);
    }
}

TEST_F(ChildWindowsTest, NextGameOpensWhatWasLeftOpen)
{
    // The first game: everything remembered open, then the selected-unit
    // panel and the nation window closed by the menu.
    for (int index : {0, 1, 2, 6, 7, 8, 9, 11})
        SetChildWindowState(index, kChildOpen);
    SetChildWindowState(kChildTerrain, kChildClosed);
    ASSERT_EQ(OpenChildWindow(kChildViewFrame), 1);
    OpenDefaultWindows();
    for (int index : {0, 1, 2, 3, 6, 7, 8, 9, 11})
        EXPECT_TRUE(IsChildWindowOpen(index)) << index;
    EXPECT_FALSE(IsChildWindowOpen(kChildTerrain));
    ToggleChildWindow(kChildSelectedUnit);
    ToggleChildWindow(kChildNation);
    HWND weapons = GetChildWindow(kChildWeapons);

    // The game closes: the map view frame closes the rest but the weapon and
    // terrain windows.
    CloseChildWindow(kChildViewFrame);
    CloseAllChildWindows();
    for (int index : {0, 1, 2, 3, 4, 6, 7, 8, 11, 12})
        EXPECT_FALSE(IsChildWindowOpen(index)) << index;
    EXPECT_EQ(GetChildWindow(kChildWeapons), weapons);

    // The next game.
    ASSERT_EQ(OpenChildWindow(kChildViewFrame), 1);
    OpenDefaultWindows();
    for (int index : {0, 1, 2, 3, 7, 9, 11})
        EXPECT_TRUE(IsChildWindowOpen(index)) << index;
    for (int index : {6, 8, 10})
        EXPECT_FALSE(IsChildWindowOpen(index)) << index;
    EXPECT_EQ(GetChildWindow(kChildWeapons), weapons);

    CloseInfoWindows();
    EXPECT_FALSE(IsChildWindowOpen(kChildWeapons));
    ReopenInfoWindows();
    EXPECT_TRUE(IsChildWindowOpen(kChildWeapons));
    EXPECT_FALSE(IsChildWindowOpen(kChildTerrain));
}

TEST_F(ChildWindowsTest, BroadcastsGoInTheirFixedOrders)
{
    OpenAll();
    gReceived.clear();
    BroadcastToChildWindows(kProbeMessage, 5, 0);
    EXPECT_EQ(IndexesOf(kProbeMessage), (std::vector<int>{5, 6, 7, 1, 0, 3, 2, 8, 10, 9}));

    RequestFullRefresh();
    RefreshChildWindows();
    RefreshChildWindows();
    const std::vector<int> refreshOrder = {5, 6, 7, 2, 1, 0, 8, 9, 10, 11};
    std::vector<int> twice = refreshOrder;
    twice.insert(twice.end(), refreshOrder.begin(), refreshOrder.end());
    EXPECT_EQ(IndexesOf(UM_REFRESH), twice);
    // The full refresh is asked once: the first round has wParam 1, the next 0.
    size_t round = 0;
    for (const Received& r : gReceived) {
        if (r.message == UM_REFRESH) {
            EXPECT_EQ(r.wParam, round++ < refreshOrder.size() ? 1u : 0u) << round;
        }
    }

    gReceived.clear();
    BroadcastPhaseChanged(1, 0);
    EXPECT_EQ(IndexesOf(UM_PHASE_CHANGED), (std::vector<int>{6, 5, 1, 0, 3, 2, 8, 10, 9}));
    for (const Received& r : gReceived)
        EXPECT_EQ(r.wParam, 1u);

    gReceived.clear();
    GetGameHeader()->currentNation = 3;
    NotifyToolPhase();
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].index, kChildTool);
    EXPECT_EQ(gReceived[0].wParam, 3u);

    // Closed windows are skipped.
    CloseChildWindow(kChildHqMap);
    gReceived.clear();
    BroadcastToChildWindows(kProbeMessage, 0, 0);
    EXPECT_EQ(IndexesOf(kProbeMessage), (std::vector<int>{5, 6, 7, 1, 3, 2, 8, 10, 9}));
}

TEST_F(ChildWindowsTest, GameWindowsHideDuringAComputerTurnOfALocalGame)
{
    OpenAll();
    const std::vector<int> hidden = {0, 1, 2, 3, 6, 7, 8, 11};
    const std::vector<int> staying = {4, 5, 9, 10};
    ShowGameWindows(0);
    for (int index : hidden)
        EXPECT_FALSE(HasVisibleStyle(GetChildWindow(index))) << index;
    for (int index : staying)
        EXPECT_TRUE(HasVisibleStyle(GetChildWindow(index))) << index;
    ShowGameWindows(0);
    ShowGameWindows(1);
    for (int index : hidden)
        EXPECT_TRUE(HasVisibleStyle(GetChildWindow(index))) << index;

    // A tool window the player put away stays away.
    ToggleChildWindow(kChildTool);
    ShowGameWindows(0);
    ShowGameWindows(1);
    EXPECT_FALSE(HasVisibleStyle(GetChildWindow(kChildTool)));
}

TEST_F(ChildWindowsTest, NetworkTurnKeepsHqAndFreezesTheToolWindow)
{
    OpenAll();
    StartNetworkGame(2);
    ShowGameWindows(0);
    EXPECT_TRUE(HasVisibleStyle(GetChildWindow(kChildHqMap)));
    EXPECT_TRUE(HasVisibleStyle(GetChildWindow(kChildTool)));
    EXPECT_TRUE(ToolButtonsEnabled(false));
    EXPECT_FALSE(HasVisibleStyle(GetChildWindow(kChildUnitList)));
    // Another remote nation's turn: hidden again, frozen still, once.
    ShowGameWindows(0);
    // Shown while the acting nation is still remote: the controls stay frozen.
    ShowGameWindows(1);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    GetGameHeader()->currentNation = 1;
    ShowGameWindows(1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
    EXPECT_TRUE(HasVisibleStyle(GetChildWindow(kChildUnitList)));
}

TEST_F(ChildWindowsTest, EachThawRestoresWhatItsFreezeFroze)
{
    OpenAll();
    HWND command = GetChildWindow(kChildCommand);
    ShowCommandWindow(0);
    ShowCommandWindow(1); // a party is selected: command window up, tool buttons off
    ASSERT_TRUE(HasVisibleStyle(command));
    EXPECT_TRUE(ToolButtonsEnabled(false));

    struct Step {
        int on;
        bool commandVisible;
        bool toolEnabled;
    } const steps[] = {
        {0, false, false}, // a dialog
        {0, false, false}, // a notice inside it
        {1, false, false}, // the notice ends: the dialog still holds both
        {1, true, false},  // the dialog ends: the command window is back
    };
    for (const Step& step : steps) {
        EnableUserControls(step.on, 1);
        EXPECT_EQ(HasVisibleStyle(command), step.commandVisible) << step.on;
        EXPECT_TRUE(ToolButtonsEnabled(step.toolEnabled)) << step.on;
    }
    // A thaw without a freeze changes nothing.
    EnableUserControls(1, 1);
    EXPECT_TRUE(HasVisibleStyle(command));
    ShowCommandWindow(0);
    EXPECT_FALSE(HasVisibleStyle(command));
    EXPECT_TRUE(ToolButtonsEnabled(true));

    // A command window hidden before the freeze is not shown by the thaw.
    EnableUserControls(0, 1);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    EnableUserControls(1, 1);
    EXPECT_FALSE(HasVisibleStyle(command));
    EXPECT_TRUE(ToolButtonsEnabled(true));

    // A party deselected while frozen keeps its command window away after.
    ShowCommandWindow(1);
    EnableUserControls(0, 1);
    ShowCommandWindow(0);
    EnableUserControls(1, 1);
    EXPECT_FALSE(HasVisibleStyle(command));
    EXPECT_TRUE(ToolButtonsEnabled(true));
}

TEST_F(ChildWindowsTest, ThawHappensEvenWhenTheComputerStartedActing)
{
    OpenAll();
    // Frozen, then the turn passes to the computer: the thaw still comes.
    EnableUserControls(0, 1);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    SetComputerActingFlag(true);
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));

    // While the computer acts nothing freezes, and its thaw leaves an outer
    // freeze alone.
    SetComputerActingFlag(false);
    EnableUserControls(0, 1);
    SetComputerActingFlag(true);
    EnableUserControls(0, 1);
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    SetComputerActingFlag(false);
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
}

TEST_F(ChildWindowsTest, GameEndForgetsFrozenControls)
{
    OpenAll();
    StartNetworkGame(2);
    ShowGameWindows(0); // a remote turn freezes the tool window
    EnableUserControls(0, 1);
    CloseChildWindow(kChildViewFrame);
    CloseAllChildWindows();

    // The next game's controls freeze and thaw as if nothing had been left.
    GetGameModeBlock()->localGame = 1;
    OpenAll();
    EXPECT_TRUE(ToolButtonsEnabled(true));
    EnableUserControls(0, 1);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    EXPECT_FALSE(HasVisibleStyle(GetChildWindow(kChildCommand)));
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
    EXPECT_TRUE(HasVisibleStyle(GetChildWindow(kChildCommand)));
    // The thaw of the dialog of the old game finds nothing to thaw.
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
}

TEST_F(ChildWindowsTest, HiddenToolWindowIsNotFrozen)
{
    OpenAll();
    ToggleChildWindow(kChildTool);
    EnableUserControls(0, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
    ToggleChildWindow(kChildTool);
    EnableUserControls(1, 1);
    EXPECT_TRUE(ToolButtonsEnabled(true));

    EnableToolButtons(0);
    EXPECT_TRUE(ToolButtonsEnabled(false));
    EnableToolButtons(1);
    EXPECT_TRUE(ToolButtonsEnabled(true));
}

TEST_F(ChildWindowsTest, WindowThatClosesItselfClearsItsSlot)
{
    for (int index : {kChildSelectedUnit, kChildSelectedTerrain, kChildChat}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(OpenChildWindow(index), 1);
        HWND first = GetChildWindow(index);
        SendMessageA(first, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(first));
        EXPECT_EQ(GetChildWindow(index), nullptr);
        EXPECT_FALSE(GetChildWindowOpenFlag(index));
        ASSERT_EQ(OpenChildWindow(index), 1);
        EXPECT_TRUE(IsChildWindowOpen(index));
        CloseChildWindow(index);
    }
}

TEST_F(ChildWindowsTest, ActivationStopsAndResumesTheMusic)
{
    MusicRecorder music;
    GameUiPort* old = SetGameUi(&music);
    EXPECT_TRUE(IsAppActive());
    OnActivateApp(true);
    OnActivateApp(false);
    OnActivateApp(false);
    EXPECT_FALSE(IsAppActive());
    OnActivateApp(true);
    EXPECT_EQ(music.calls, "stop;nation;resume;");
    SetResultDialogUp(true);
    OnActivateApp(false);
    EXPECT_TRUE(IsAppActive());
    SetResultDialogUp(false);
    EXPECT_EQ(music.calls, "stop;nation;resume;");
    SetGameUi(old);
}

TEST_F(ChildWindowsTest, MainFrameIconAndActiveWindow)
{
    ShowWindow(gFrame, SW_SHOWNOACTIVATE);
    ASSERT_EQ(OpenChildWindow(kChildHqMap), 1);
    EXPECT_FALSE(IsMainIconic());
    SetActiveWindow(GetChildWindow(kChildHqMap));
    EXPECT_TRUE(IsActiveWindowOurs());
    ShowWindow(gFrame, SW_MINIMIZE);
    EXPECT_TRUE(IsMainIconic());
    EXPECT_FALSE(IsActiveWindowOurs());
    RestoreMainWindow();
    EXPECT_FALSE(IsMainIconic());
}

} // namespace

// The waiting notice of a network game: made once, shown by the map's
// question while another machine works, hidden by its half-second tick once
// nothing is pending or the session has closed, and by WM_CLOSE; a destroyed
// notice is forgotten and made again. The ticks are sent as WM_TIMER.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialogs/net_wait.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "net/fake_direct_play.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "tests/support/open_session.h"
#include "tests/support/window_shot.h"

namespace {

// Each test starts as the host of an open session on a fake network, with no busy bit set. The
// state it touches is global, so TearDown has to undo what SetUp and the test bodies changed, or
// the next test would inherit it.
class NetWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        savedUi_ = SetGameUi(GetWin32GameUi()); // shows the notice
        // Copied before InstallNetPlayHooks runs, so that TearDown can put the earlier hooks back.
        savedPlayHooks_ = gNetPlayHooks;
        InstallFakeDirectPlay(&network_);
        gNetGamePtr = new NetGame();
        InstallNetPlayHooks();
        HostSession();
        // With the local flag at 1 ShowNetWaitDialog returns 0 even while a bit is busy, so the
        // other tests depend on this 0.
        SetLocalGame(0);
        for (unsigned bit : kBusyBits)
            SetNetBusy(bit, 0);
    }
    void TearDown() override
    {
        // The window outlives a single ShowNetWaitDialog call. It has to go here because
        // LocalGameNeverShowsIt expects to find none.
        DestroyNetWaitWindow();
        for (unsigned bit : kBusyBits)
            SetNetBusy(bit, 0);
        // Wait flags are held per slot, apart from the busy bits, so both kinds are cleared.
        for (uint32_t slot = 0; slot < kNetSlotCount; ++slot)
            OnNetWaitFlag(slot, 0, 0);
        delete gNetGamePtr;
        gNetGamePtr = nullptr;
        InstallFakeDirectPlay(nullptr);
        SetLocalGame(1);
        SetGameUi(savedUi_);
        gNetPlayHooks = savedPlayHooks_;
        FreeGameData();
    }

    // This machine hosts a session: the notice's wait is the host's own.
    void HostSession()
    {
        ASSERT_NE(OpenTestSession(gNetGamePtr, "HOSTPC"), nullptr);
        ASSERT_EQ(gNetGamePtr->HostNetSession(4, "Battle"), 1);
        ASSERT_NE(gNetGamePtr->NetGetSessionState(), static_cast<uint32_t>(kNetStateClosed));
    }

    // SendMessageA returns only after the window has handled the message, so a test can check the
    // result at once without waiting for the real timer.
    static void Tick(HWND window) { SendMessageA(window, WM_TIMER, kNetWaitTimerId, 0); }

    static constexpr unsigned kBusyBits[] = {kNetBusyApplying, kNetBusySetup, kNetBusyPhase,
                                             kNetBusyReplay, kNetBusySending};
    FakeNetwork network_;
    GameUiPort* savedUi_ = nullptr;
    NetPlayHooks savedPlayHooks_ = {};
};

TEST_F(NetWaitTest, ShownOnceCentredAndUntitledWithItsTwoLines)
{
    SetNetBusy(kNetBusyReplay, 1);
    EXPECT_EQ(ShowNetWaitDialog(), 1) << "the click is refused";
    HWND window = GetNetWaitWindow();
    ASSERT_NE(window, nullptr) << "template 10009 is built into the program's resources";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowTextLengthA(window), 0) << "untitled";
    EXPECT_NE(FindWindowExA(window, nullptr, "Static", "他のマシンで動作中です。"), nullptr);
    EXPECT_NE(FindWindowExA(window, nullptr, "Static", "しばらくお待ちください。"), nullptr);

    RECT r;
    GetWindowRect(window, &r);
    // The tolerance of 1 absorbs integer halving: edges 100 and 301 give 200, not 200.5.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // 158 x 55 dialog units.
    RECT units = {0, 0, 158, 55};
    // Converts the units to pixels in place using the dialog's own font, so the check holds for
    // any font size. With base units of 6 by 13, 158 x 55 becomes 237 x 89.
    MapDialogRect(window, &units);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // Thin borders may remain: with a 23-pixel caption height, 6 pixels of border pass, but a
    // caption on top of them makes 29 and fails.
    EXPECT_LT((r.bottom - r.top) - client.bottom, GetSystemMetrics(SM_CYCAPTION)) << "no title bar";
    // Its tick runs from the start.
    EXPECT_TRUE(KillTimer(window, kNetWaitTimerId));
    // KillTimer succeeds only if the timer existed, which proves the point but also stops it, so
    // it is started again.
    SetTimer(window, kNetWaitTimerId, kNetWaitTimerMs, nullptr);
    program_test::SaveWindowShot(window, "net_wait.bmp");

    // A second refused click shows the same notice again.
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(ShowNetWaitDialog(), 1);
    EXPECT_EQ(GetNetWaitWindow(), window);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(NetWaitTest, TickHidesItOnlyOnceTheWaitIsOver)
{
    struct Case {
        const char* name;
        void (*beginWait)();
        void (*endWait)();
        // False for the closed session, because its busy bit stays set and only the tick's hiding
        // is checked.
        bool clickTakenAfter; // the wait is over for the map too
    };
    const Case cases[] = {
        {"a busy bit", [] { SetNetBusy(kNetBusyReplay, 1); }, [] { SetNetBusy(kNetBusyReplay, 0); },
         true},
        {"a guest's wait bit", [] { OnNetWaitFlag(1, 0, 1); }, [] { OnNetWaitFlag(1, 0, 0); },
         true},
        {"the session closed", [] { SetNetBusy(kNetBusyReplay, 1); },
         [] { gNetGamePtr->CloseNetSession(); }, false},
    };
    // The closing case must stay last, as nothing in the loop opens the session again.
    for (const Case& c : cases) {
        c.beginWait();
        ASSERT_EQ(ShowNetWaitDialog(), 1) << c.name;
        HWND window = GetNetWaitWindow();
        ASSERT_NE(window, nullptr) << c.name;
        Tick(window);
        Tick(window);
        EXPECT_TRUE(IsWindowVisible(window)) << c.name << ": still pending";
        c.endWait();
        Tick(window);
        EXPECT_FALSE(IsWindowVisible(window)) << c.name;
        EXPECT_EQ(GetNetWaitWindow(), window) << c.name << ": kept for the next wait";
        if (c.clickTakenAfter) {
            EXPECT_EQ(ShowNetWaitDialog(), 0) << c.name;
            EXPECT_FALSE(IsWindowVisible(window)) << c.name;
        }
    }
}

TEST_F(NetWaitTest, CloseHidesItAndADestroyedNoticeIsMadeAgain)
{
    SetNetBusy(kNetBusyPhase, 1);
    ASSERT_EQ(ShowNetWaitDialog(), 1);
    HWND window = GetNetWaitWindow();
    ASSERT_NE(window, nullptr);
    // The busy bit is still set here, so closing hides the notice even during a pending wait.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindow(window)) << "hidden, not destroyed";

    DestroyWindow(window);
    EXPECT_EQ(GetNetWaitWindow(), nullptr) << "forgotten when destroyed";
    ASSERT_EQ(ShowNetWaitDialog(), 1);
    EXPECT_NE(GetNetWaitWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(GetNetWaitWindow()));
}

TEST_F(NetWaitTest, LocalGameNeverShowsIt)
{
    // Overrides the 0 from SetUp. The busy bit is set as well, so the refusal to show can only
    // come from the local flag.
    SetLocalGame(1);
    SetNetBusy(kNetBusyReplay, 1);
    EXPECT_EQ(ShowNetWaitDialog(), 0);
    EXPECT_EQ(GetNetWaitWindow(), nullptr);
}

} // namespace

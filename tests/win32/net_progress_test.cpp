// The progress windows of a network file transfer: hidden until the first
// step, then topmost with the bar's range at the block count, stepped by one,
// hidden at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include "dialogs/net_progress.h"
#include "tests/support/window_shot.h"

namespace {

class NetProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // STATIC is a class that Windows provides, so no class has to be registered. The fixed
        // place and size give the centring check something to measure against.
        owner_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override
    {
        // The dialogs go before their owner, because Windows destroys owned windows together with
        // the owner. It also leaves the next test without progress windows.
        DestroyNetProgressDialogs();
        DestroyWindow(owner_);
    }
    static int Position(HWND dialog)
    {
        return static_cast<int>(
            SendDlgItemMessageA(dialog, IDC_NET_PROGRESS_BAR, PBM_GETPOS, 0, 0));
    }
    HWND owner_ = nullptr;
};

TEST_F(NetProgressTest, CreatedHiddenThenShownSteppedAndHidden)
{
    // The send and receive windows have separate functions but must behave alike, so one set of
    // checks runs over both through these pointers.
    struct Case {
        HWND (*create)(HWND);
        void (*step)(unsigned, unsigned);
        void (*hide)();
        const char* text;
        const char* shot;
    };
    const Case cases[] = {
        {CreateSendProgressDialog, StepSendProgress, HideSendProgress, "データ送信中",
         "net_send_progress"},
        {CreateReceiveProgressDialog, StepReceiveProgress, HideReceiveProgress, "データ受信中",
         "net_receive_progress"},
    };
    for (const Case& c : cases) {
        HWND dialog = c.create(owner_);
        ASSERT_NE(dialog, nullptr) << c.shot;
        EXPECT_EQ(c.create(owner_), dialog) << "made once";
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(GetWindowTextLengthA(dialog), 0) << "untitled";
        EXPECT_NE(FindWindowExA(dialog, nullptr, "Static", c.text), nullptr) << c.shot;

        // Centred over the owner.
        RECT own, outer;
        GetWindowRect(dialog, &own);
        GetWindowRect(owner_, &outer);
        // Halving odd sums drops a half pixel, so a window of odd width over an even owner may be
        // one pixel off.
        EXPECT_NEAR((own.left + own.right) / 2, (outer.left + outer.right) / 2, 1);
        EXPECT_NEAR((own.top + own.bottom) / 2, (outer.top + outer.bottom) / 2, 1);

        c.step(0, 5);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        PBRANGE range = {};
        // PBM_GETRANGE fills the structure behind lParam with both limits; wParam only chooses
        // which limit is returned.
        SendDlgItemMessageA(dialog, IDC_NET_PROGRESS_BAR, PBM_GETRANGE, FALSE, (LPARAM)&range);
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, 5);
        EXPECT_EQ(Position(dialog), 0);
        // The call with index 0 is made a second time here. The first one only showed the empty
        // bar, and these five calls bring it from 0 to 5, the full range.
        for (unsigned i = 0; i < 5; ++i)
            c.step(i, 5);
        EXPECT_EQ(Position(dialog), 5);
        program_test::SaveWindowShot(dialog, c.shot);

        c.hide();
        EXPECT_FALSE(IsWindowVisible(dialog));
        // The next transfer starts from an empty bar with its own count.
        c.step(0, 2);
        EXPECT_EQ(Position(dialog), 0);
        SendDlgItemMessageA(dialog, IDC_NET_PROGRESS_BAR, PBM_GETRANGE, FALSE, (LPARAM)&range);
        EXPECT_EQ(range.iHigh, 2);
        c.hide();
    }
}

// Holds in either test order, since TearDown destroys the dialogs of the test before. A step must
// not create a window by itself, so both getters still give null.
TEST_F(NetProgressTest, StepsWithoutWindowsDoNothing)
{
    StepSendProgress(0, 3);
    StepReceiveProgress(0, 3);
    HideSendProgress();
    HideReceiveProgress();
    EXPECT_EQ(GetSendProgressDialog(), nullptr);
    EXPECT_EQ(GetReceiveProgressDialog(), nullptr);
}

} // namespace

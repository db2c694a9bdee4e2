// The thinking window over a running game of the built-in map: opening
// without activation, its progress message, closing on -1 or when the map
// view frame is hidden, its kept position, and what it draws.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/thinking_window.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using display_test::Canvas;

using program_test::SaveWindowShot;

using program_test::DistProgramFolder;

std::vector<std::string> gThinkBoxes;
int CountThinkBox(HWND, const char* text, const char* caption, UINT)
{
    gThinkBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// Accepts whatever modal dialog opens, so that none waits for a user.
void AnswerThinkDialog(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class ThinkingWindowTest : public program_test::RunningGameFixture {
protected:
    ThinkingWindowTest() : RunningGameFixture("thinking") {}

    void SetUp() override
    {
        gThinkBoxes.clear();
        // The hooks go in before the base SetUp, so that a box or dialog raised while the game
        // starts is answered too. A fatal failure inside the base SetUp would only leave that
        // function; ASSERT_NO_FATAL_FAILURE ends this one as well.
        SetMessageBoxHook(CountThinkBox);
        SetModalDialogHook(AnswerThinkDialog);
        ResetThinkWindowState();
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // UpdateThinkWindow closes the window when this view is hidden, so the tests need it
        // visible to begin with.
        ASSERT_TRUE(IsWindowVisible(GetChildWindow(kChildViewFrame)));
    }

    void TearDown() override
    {
        ResetThinkWindowState();
        RunningGameFixture::TearDown();
    }

    static bool HasUpdate(HWND window)
    {
        RECT r;
        // FALSE asks for no background erase. The call leaves the update region as it is, so
        // looking doesn't change what the next paint does.
        return GetUpdateRect(window, &r, FALSE) != FALSE;
    }
};

TEST_F(ThinkingWindowTest, OpensOwnedByTheFrameWithoutTakingActivation)
{
    // The frame is made active first, so that the new window would have an activation to take.
    SetActiveWindow(frame_);
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    EXPECT_EQ(GetThinkWindow(), think);
    EXPECT_TRUE(IsWindowVisible(think));
    EXPECT_EQ(GetWindow(think, GW_OWNER), frame_);
    EXPECT_NE(GetActiveWindow(), think);
    EXPECT_EQ(GetThinkProgress(), 0);
    RECT client;
    GetClientRect(think, &client);
    EXPECT_GE(client.right, kThinkClientWidth);
    EXPECT_GE(client.bottom, kThinkClientHeight);
    // A second opening keeps the one window.
    EXPECT_EQ(CreateThinkMemoryWindow(), think);
}

TEST_F(ThinkingWindowTest, NoWindowInANetworkGameOrUnderAMinimisedFrame)
{
    GetGameModeBlock()->localGame = 0;
    EXPECT_EQ(CreateThinkMemoryWindow(), nullptr);
    GetGameModeBlock()->localGame = 1;
    ShowWindow(frame_, SW_MINIMIZE);
    EXPECT_EQ(CreateThinkMemoryWindow(), nullptr);
    ShowWindow(frame_, SW_RESTORE);
    // Shows that the two refusals came from the mode and the minimised frame, since the same call
    // now succeeds.
    EXPECT_NE(CreateThinkMemoryWindow(), nullptr);
    // Progress with no window goes nowhere.
    ResetThinkWindowState();
    // Still 1 with no window: the return value does not tell whether anything was updated.
    EXPECT_EQ(UpdateThinkWindow(50), 1);
    EXPECT_EQ(GetThinkWindow(), nullptr);
}

TEST_F(ThinkingWindowTest, ProgressRepaintsOnlyWhenItChanges)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    UpdateWindow(think);
    // Each row starts from the state the one before left: the second 25 and the second 0 are no
    // change and ask for no repaint. Values outside 0 to 100 are kept as given, 150 and -7 alike;
    // -1 isn't among them because it closes the window.
    struct Step {
        int percent;
        int shown;
        bool repaint;
    } steps[] = {{25, 25, true}, {25, 25, false},  {26, 26, true}, {0, 0, true},
                 {0, 0, false},  {150, 150, true}, {-7, -7, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.percent);
        // Empties the update region, so HasUpdate answers for this one call.
        ValidateRect(think, nullptr);
        EXPECT_EQ(UpdateThinkWindow(s.percent), 1);
        EXPECT_EQ(GetThinkProgress(), s.shown);
        EXPECT_EQ(HasUpdate(think), s.repaint);
        UpdateWindow(think);
        EXPECT_EQ(GetThinkPaintedProgress(), s.shown);
    }
}

TEST_F(ThinkingWindowTest, TheTimerStepsThroughFiveFrames)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    // The frame counts up to 4 and wraps to 0 on the fifth step. The timer message is sent by
    // hand, so the test needs no waiting.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int frame : expected) {
        ValidateRect(think, nullptr);
        SendMessageA(think, WM_TIMER, kThinkTimerId, 0);
        EXPECT_EQ(GetThinkFrame(), frame);
        EXPECT_TRUE(HasUpdate(think));
    }
}

TEST_F(ThinkingWindowTest, MinusOneOrAHiddenMapViewClosesTheWindowAfterDrawingAHundred)
{
    // A hidden view is enough by itself: 40 would be an ordinary step, yet it closes the window as
    // -1 does.
    struct Case {
        bool hideView;
        int percent;
    } cases[] = {{false, -1}, {true, 40}, {true, -1}};
    HWND view = GetChildWindow(kChildViewFrame);
    for (const Case& c : cases) {
        // One number for both fields: the rows trace as -1, 1040 and 999.
        SCOPED_TRACE(c.hideView * 1000 + c.percent);
        // The row before may have hidden the view, and a hidden one would close the window at the
        // 30 below.
        ShowWindow(view, SW_SHOWNOACTIVATE);
        HWND think = CreateThinkMemoryWindow();
        ASSERT_NE(think, nullptr);
        // Painted at 30 first, so the 100 read later can only come from the closing call.
        UpdateThinkWindow(30);
        UpdateWindow(think);
        if (c.hideView)
            ShowWindow(view, SW_HIDE);
        EXPECT_EQ(UpdateThinkWindow(c.percent), 1);
        EXPECT_FALSE(IsWindow(think));
        EXPECT_EQ(GetThinkWindow(), nullptr);
        // The painted value outlasts the window, while progress and frame are back at 0 for the
        // next opening.
        EXPECT_EQ(GetThinkPaintedProgress(), 100);
        EXPECT_EQ(GetThinkProgress(), 0);
        EXPECT_EQ(GetThinkFrame(), 0);
    }
    ShowWindow(view, SW_SHOWNOACTIVATE);
}

TEST_F(ThinkingWindowTest, MinusOneClosesEvenWhenTheGameIsNoLongerLocal)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    GetGameModeBlock()->localGame = 0;
    // With localGame 0 this step is dropped and the progress stays at 0, but the -1 below still
    // gets through; otherwise the window would be left open.
    UpdateThinkWindow(60);
    EXPECT_EQ(GetThinkProgress(), 0);
    UpdateThinkWindow(-1);
    EXPECT_FALSE(IsWindow(think));
    GetGameModeBlock()->localGame = 1;
}

// With no place kept the window opens inside the frame, clear of its menu
// bar (the template's place would put its caption over the menu bar).
TEST_F(ThinkingWindowTest, FirstOpensClearOfTheFramesMenuBar)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    MENUBARINFO bar{};
    // GetMenuBarInfo fails unless cbSize is filled in.
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(frame_, OBJID_MENU, 0, &bar));
    RECT r, both;
    GetWindowRect(think, &r);
    EXPECT_FALSE(IntersectRect(&both, &r, &bar.rcBar));
    RECT frameRect;
    GetWindowRect(frame_, &frameRect);
    EXPECT_TRUE(IntersectRect(&both, &r, &frameRect)) << "inside the frame";
}

TEST_F(ThinkingWindowTest, ReopensWhereItWasLastClosed)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    // SWP_NOSIZE makes the call ignore the two zeros given as the size. Closing with -1 then keeps
    // this place for the next opening.
    SetWindowPos(think, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateThinkWindow(-1);
    think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    RECT r;
    GetWindowRect(think, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
}

COLORREF GameColorOf(int owner)
{
    // Two lookups: the owner gives an index and the index a colour. The channels are passed by
    // name, so their order in the table does not matter to the COLORREF.
    const Rgbq& c = gGameColorTable[OwnerColorIndexes[owner]];
    return RGB(c.red, c.green, c.blue);
}

// A picture strip of five 32 x 32 frames, frame i filled with colours[i]
// and a black (transparent) corner of 4 x 4 pixels.
HBITMAP MakeStrip(const COLORREF colours[kThinkFrames])
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would have no colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, kThinkFrames * kThinkFrameSize, kThinkFrameSize);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, strip);
    for (int i = 0; i < kThinkFrames; ++i) {
        RECT cell = {i * kThinkFrameSize, 0, (i + 1) * kThinkFrameSize, kThinkFrameSize};
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(dc, &cell, brush);
        DeleteObject(brush);
        RECT corner = {i * kThinkFrameSize, 0, i * kThinkFrameSize + 4, 4};
        FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The strip is taken out of the DC before that is deleted. The caller owns the bitmap and must
    // delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return strip;
}

TEST_F(ThinkingWindowTest, DrawsTheFrameTheBarInTheNationsColourAndTheTexts)
{
    const COLORREF colours[kThinkFrames] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200),
                                            RGB(200, 200, 0), RGB(0, 200, 200)};
    HBITMAP strip = MakeStrip(colours);
    struct Case {
        int frame, progress, nation;
    } cases[] = {{0, 0, 1}, {2, 50, 2}, {4, 100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Canvas canvas(kThinkClientWidth, kThinkClientHeight);
        Canvas blank(kThinkClientWidth, kThinkClientHeight);
        DrawThinkWindow(canvas.Dc(), strip, c.frame, c.progress, c.nation);
        EXPECT_EQ(canvas.At(26, 20), colours[c.frame]);
        EXPECT_EQ(canvas.At(11, 1), RGB(192, 192, 192)) << "the picture's black is transparent";
        const COLORREF nation = canvas.At(40, 52);
        EXPECT_EQ(nation, GameColorOf(c.nation));
        // The first x to the right of the bar, at two pixels a percent: 0 gives 41, 50 gives 141,
        // 100 gives 241. Even at 0, x 40 has the nation's colour, which is why it can be sampled
        // above for every case.
        const int barEnd = 41 + 2 * c.progress;
        if (c.progress > 0) {
            EXPECT_EQ(canvas.At(barEnd - 1, 52), nation);
        }
        if (c.progress < 100) {
            EXPECT_EQ(canvas.At(barEnd, 52), RGB(255, 255, 255));
        }
        EXPECT_EQ(canvas.At(241, 52), RGB(255, 255, 255)) << "nothing past the bar";
        // Compared with an untouched canvas, so the test asks for marks in the two text areas and
        // not for the shapes of a certain font.
        EXPECT_GT(canvas.Differences(blank, 74, 10, 240, 24), 30) << "caption";
        EXPECT_GT(canvas.Differences(blank, 120, 37, 160, 53), 10) << "percent";
    }
    // Without a picture the square stays grey.
    Canvas plain(kThinkClientWidth, kThinkClientHeight);
    DrawThinkWindow(plain.Dc(), nullptr, 1, 10, 1);
    EXPECT_EQ(plain.At(26, 20), RGB(192, 192, 192));
    DeleteObject(strip);
}

TEST_F(ThinkingWindowTest, CaptionStringInBothLanguages)
{
    char text[64];
    EXPECT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_THINK_CAPTION, text, sizeof text), 0);
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // String resources are stored in blocks of 16, named id / 16 + 1; an id of 100 would be in
    // block 7. The language is given here, while LoadStringA picks one by itself.
    HRSRC found = FindResourceExA(GetModuleHandleA(nullptr), RT_STRING,
                                  MAKEINTRESOURCEA(IDS_THINK_CAPTION / 16 + 1), english);
    EXPECT_NE(found, nullptr);
}

// Not a check: the window mid-progress as the screen shows it.
TEST_F(ThinkingWindowTest, ScreenShot)
{
    HWND think = CreateThinkMemoryWindow();
    ASSERT_NE(think, nullptr);
    SetWindowPos(think, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateThinkWindow(60);
    SendMessageA(think, WM_TIMER, kThinkTimerId, 0);
    Drain();
    SaveWindowShot(think, "thinking_window_60.bmp");
}

} // namespace

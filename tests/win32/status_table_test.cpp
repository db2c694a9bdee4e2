// The status table over a running game of the built-in map: page buttons,
// and the chart pixels of each page painted through WM_PRINTCLIENT into a
// 24-bit picture (bars and lines sampled, not text), with the scales.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/message_pump.h"
#include "frame/status_table.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);

int QuietBox(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

void AnswerDialog(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

HWND CreateStatusChild()
{
    return CreateStatusTableWindow();
}

// A 24-bit picture the window paints into by WM_PRINTCLIENT.
class Print {
public:
    explicit Print(HWND window)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        GdiFlush();
    }
    ~Print()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const
    {
        const uint8_t* p = bits_ + y * Stride() + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Pixels of that colour in the rows [top, bottom) and columns [0, right).
    int Count(COLORREF color, int top, int bottom, int right) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < right; ++x)
                n += At(x, y) == color ? 1 : 0;
        return n;
    }

private:
    static const int kSize = 300;
    static int Stride() { return (kSize * 3 + 3) & ~3; }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint8_t* bits_ = nullptr;
};

class StatusTableTest : public program_test::RunningGameFixture {
protected:
    StatusTableTest() : RunningGameFixture("status") {}

    void SetUp() override
    {
        SetMessageBoxHook(QuietBox);
        SetModalDialogHook(AnswerDialog);
        ResetStatusTableState();
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        SetNations();
    }

    void RegisterTestClasses(HINSTANCE instance) override
    {
        UnregisterClassA("ZrProgressWinClass", instance);
        UnregisterClassA("ProgMenuDisp", instance);
        ASSERT_EQ(RegisterStatusTableClasses(instance), 1);
        SetChildWindowCreator(kChildStatusTable, CreateStatusChild);
    }

    void TearDown() override
    {
        EndFrame();
        SetChildWindowCreator(kChildStatusTable, nullptr);
        RunningGameFixture::TearDown();
        ResetStatusTableState();
    }

    // Nation 1 a person, 2 the computer, 3 absent, 4 not taking part; no
    // buildings, parties or records.
    static void SetNations()
    {
        const uint8_t controllers[4] = {kControllerHuman, kControllerComputer, kControllerAbsent,
                                        kControllerNotParticipating};
        for (int n = 0; n < kNationCount; ++n) {
            Nation& nation = GetNationTable()[n];
            nation.controller = controllers[n];
            nation.defeatedTurn = 0;
            std::memset(nation.buildingCounts, 0, sizeof nation.buildingCounts);
        }
        std::memset(GetWarRecordTable(), 0, sizeof(WarRecord) * kNationCount * kWarRecordTurns);
        GetGameHeader()->currentNation = 1;
        GetGameHeader()->turn = 5;
    }

    static void SetKills(int nation, int turns, int kills)
    {
        for (int t = 0; t < turns; ++t)
            GetWarRecordTable()[(nation - 1) * kWarRecordTurns + t].kills =
                static_cast<uint16_t>(kills);
    }

    static int WeaponOfType(int type)
    {
        for (int w = 0; w < kWeaponRecords; ++w)
            if (GetWeaponTable()[w].weaponType == type && GetWeaponTable()[w].name[0])
                return w;
        return -1;
    }

    HWND Open(int page)
    {
        EXPECT_EQ(OpenChildWindow(kChildStatusTable), 1);
        HWND window = GetChildWindow(kChildStatusTable);
        EXPECT_TRUE(IsWindow(window));
        SendMessageA(window, WM_COMMAND, kStatusPageButton + page, 0);
        Drain();
        EXPECT_EQ(GetStatusTablePage(), page);
        return window;
    }
};

TEST_F(StatusTableTest, SitePageBarsAndScale)
{
    GetNationTable()[0].buildingCounts[1] = 10; // cities: the fourth row
    GetNationTable()[1].buildingCounts[2] = 5;  // air bases: the first row
    GetGameHeader()->buildingCounts[1] = 30;
    GetGameHeader()->buildingCounts[2] = 10;
    HWND window = Open(kStatusPageSites);
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().siteRange, 50);
        EXPECT_EQ(print.At(60, 175), kBlue);  // 70 + 99 + 6, to 43 + 40
        EXPECT_EQ(print.At(60, 178), kBlack); // the bar's black line
        EXPECT_EQ(print.At(83, 177), kBlack); // the stub at its end
        EXPECT_NE(print.At(90, 175), kBlue);
        EXPECT_EQ(print.At(50, 82), kRed); // 70 + 12, to 43 + 20
        EXPECT_NE(print.At(70, 82), kRed);
    }
    BringChildWindowToFront(kChildStatusTable); // picture only: as a person opens it
    Drain();
    SaveWindowShot(window, "status_page0.bmp");
    GetNationTable()[0].buildingCounts[1] = 60;
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().siteRange, 100);
        EXPECT_EQ(GetStatusTableScales().siteLabelEvery, 25);
        EXPECT_EQ(print.At(150, 175), kBlue); // 60 x 2 pixels
        EXPECT_NE(print.At(170, 175), kBlue);
    }
    GetNationTable()[0].buildingCounts[1] = 200;
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().siteRange, 200);
        EXPECT_EQ(GetStatusTableScales().siteTickStep, 10);
        EXPECT_EQ(print.At(242, 175), kBlue);
        EXPECT_EQ(print.Count(kBlue, 175, 176, 300), 243 - 43); // never past the end line
    }
}

TEST_F(StatusTableTest, ForcesPageCountsByClass)
{
    const int ship = WeaponOfType(13);
    const int odd = WeaponOfType(7);
    ASSERT_GE(ship, 0);
    for (int i = 0; i < kPartyCount; ++i)
        ClearParty(&GetPartyTable()[i]);
    for (int i = 0; i < 6; ++i)
        GetPartyTable()[i].weapon = static_cast<uint8_t>(ship);
    if (odd >= 0)
        GetPartyTable()[6].weapon = static_cast<uint8_t>(odd);
    GetPartyTable()[40].weapon = static_cast<uint8_t>(ship);
    HWND window = Open(kStatusPageForces);
    Print print(window);
    EXPECT_EQ(print.At(60, 174), kBlue); // 3 + 165 + 6, to 43 + 30
    EXPECT_EQ(print.At(72, 174), kBlue);
    EXPECT_NE(print.At(80, 174), kBlue);
    EXPECT_EQ(print.At(45, 180), kRed); // nation 2: 3 + 165 + 12, to 43 + 5
    EXPECT_NE(print.At(50, 180), kRed);
    EXPECT_EQ(print.Count(kBlue, 0, 170, 300), 0); // no other class of nation 1
    // The axis at y 205 from x 43: 0 is a multiple of the label step too, so
    // its tick is doubled one pixel to the right like the others.
    EXPECT_EQ(print.At(43, 207), kBlack);
    EXPECT_EQ(print.At(44, 207), kBlack);
    EXPECT_NE(print.At(45, 207), kBlack);
    // ... but 0 is written once, at the start, not again 4 pixels to its left.
    for (int x = 38; x < 43; ++x)
        for (int y = 209; y < 222; ++y)
            EXPECT_NE(print.At(x, y), kBlack) << x << "," << y;
    BringChildWindowToFront(kChildStatusTable); // picture only: as a person opens it
    Drain();
    SaveWindowShot(window, "status_page2.bmp");
}

TEST_F(StatusTableTest, LinePagesStayInsideTheChart)
{
    SetKills(1, 5, 50);
    HWND window = Open(kStatusPageKills);
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().lineScale, 100);
        EXPECT_EQ(print.At(10, 101), kBlue); // 201 - 50 x 2, turns 0-4 at 4 pixels
        EXPECT_EQ(print.At(18, 101), kBlue);
        EXPECT_NE(print.At(25, 101), kBlue);
    }
    SetKills(2, 5, 1500);
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().lineScale, 1500);
        // 1500 / 7 is past the top: held on the top line.
        EXPECT_EQ(print.At(10, 1), kRed);
        EXPECT_EQ(print.At(10, 194), kBlue); // 201 - 50 / 7, the whole-number factor
        EXPECT_EQ(print.Count(kRed, 0, 1, 300), 0);
    }
    SetKills(2, 5, 30000); // past the largest step: the scale stays
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().lineScale, 1500);
        EXPECT_EQ(print.At(10, 1), kRed);
        EXPECT_EQ(print.Count(kRed, 0, 1, 300), 0);
    }
    SaveWindowShot(window, "status_page3.bmp");
}

// The scale is set by the largest value of any nation, one that takes no
// part included.
TEST_F(StatusTableTest, LineScaleCountsEveryNationsRecords)
{
    SetKills(1, 5, 50);
    SetKills(4, 5, 300);
    HWND window = Open(kStatusPageKills);
    Print print(window);
    EXPECT_EQ(GetStatusTableScales().lineScale, 400);
    EXPECT_EQ(print.At(10, 176), kBlue); // 201 - 50 / 2
}

TEST_F(StatusTableTest, TurnAxisGrowsAndDefeatEndsLine)
{
    GetGameHeader()->turn = 51;
    SetKills(1, 51, 20);
    HWND window = Open(kStatusPageLosses);
    SendMessageA(window, WM_COMMAND, kStatusPageButton + kStatusPageKills, 0);
    {
        Print print(window);
        EXPECT_EQ(GetStatusTableScales().turnRange, 100);
        EXPECT_EQ(GetStatusTableScales().turnLabelEvery, 25);
        EXPECT_EQ(print.At(100, 161), kBlue); // turn 50 at 3 + 100
        EXPECT_NE(print.At(150, 161), kBlue);
    }
    GetNationTable()[0].defeatedTurn = 12;
    {
        Print print(window);
        EXPECT_EQ(print.At(20, 161), kBlue); // turn 11 at 3 + 22
        EXPECT_NE(print.At(30, 161), kBlue);
    }
}

TEST_F(StatusTableTest, PagesOfIncomeAndLosses)
{
    for (int t = 0; t < 5; ++t) {
        GetWarRecordTable()[t].income = 5000;                // 50 a turn shown
        GetWarRecordTable()[kWarRecordTurns + t].losses = 3; // nation 2
    }
    HWND window = Open(kStatusPageIncome);
    {
        Print print(window);
        EXPECT_EQ(print.At(10, 101), kBlue);
    }
    SaveWindowShot(window, "status_page1.bmp");
    SendMessageA(window, WM_COMMAND, kStatusPageButton + kStatusPageLosses, 0);
    Drain();
    {
        Print print(window);
        EXPECT_EQ(print.At(10, 195), kRed);
    }
    SaveWindowShot(window, "status_page4.bmp");
    SendMessageA(window, WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetStatusTablePage(), kStatusPageLosses); // kept for the next window
}

} // namespace

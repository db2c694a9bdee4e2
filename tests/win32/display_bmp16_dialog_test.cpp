// The 16-colour picture dialog under Wine, run through the program's modal
// dialog runner and answered by its test hook: the bitmap at the dialog's
// top-left, the OK button under it, the dialog centred, the three ways it
// closes, and a missing bitmap reported and the dialog closed. A screenshot
// of the dialog is written when KORVAN_SHOT_DIR names a folder.
#include "dialogs/bmp16_dialog.h"
#include "display/dib_utils_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "window/modal_dialog.h"

namespace {

using display_test::RecordingUi;

// What the hook saw and did.
struct HookRun {
    int command = IDC_BMP16_OK; // sent to close the dialog
    bool look = false;          // show, measure and photograph the dialog first
    int calls = 0;
    std::string name;
    COLORREF topLeft = CLR_INVALID; // client (6, 6): the black swatch
    COLORREF redSwatch = CLR_INVALID;
    RECT client = {};
    RECT ok = {};
    RECT window = {};
};
HookRun gRun;

void SaveWindowShot(HWND window, const std::string& path)
{
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP shot = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    SelectObject(memory, old);
    SaveBitmapFile(path.c_str(), shot, nullptr);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Shows the dialog, measures it and writes its screenshot.
void Look(HWND dialog)
{
    // The dialog manager shows a dialog once its queue is empty; the hook
    // runs before that.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    HDC dc = GetDC(dialog);
    gRun.topLeft = GetPixel(dc, 6, 6);
    gRun.redSwatch = GetPixel(dc, 4 + 39 + 17, 4 + 2 * 23 + 9);
    ReleaseDC(dialog, dc);
    GetClientRect(dialog, &gRun.client);
    GetWindowRect(GetDlgItem(dialog, IDC_BMP16_OK), &gRun.ok);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&gRun.ok), 2);
    GetWindowRect(dialog, &gRun.window);
    if (const char* shots = std::getenv("KORVAN_SHOT_DIR"))
        SaveWindowShot(dialog, std::string(shots) + "\\bmp16_dialog.bmp");
}

void Hook(HWND dialog, const char* name)
{
    ++gRun.calls;
    gRun.name = name;
    if (gRun.look)
        Look(dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(gRun.command, BN_CLICKED), 0);
}

class Bmp16DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        SetModalDialogHook(Hook);
        gRun = HookRun{};
    }
    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        SetGameUi(old_);
    }
    RecordingUi ui_;
    GameUiPort* old_ = nullptr;
};

TEST_F(Bmp16DialogTest, ShowsTheBitmapAndClosesOnOk)
{
    gRun.look = true;
    EXPECT_EQ(ShowBmp16Dialog(nullptr), IDC_BMP16_OK);
    EXPECT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.name, "BMP16TODIALOGBOX");
    EXPECT_EQ(gRun.topLeft, RGB(0, 0, 0));
    EXPECT_EQ(gRun.redSwatch, RGB(255, 0, 0));
    // The client holds the 160 x 96 bitmap and the button under it, centred.
    EXPECT_GE(gRun.client.right, 160);
    EXPECT_GE(gRun.ok.top, 96);
    EXPECT_LE(gRun.ok.bottom, gRun.client.bottom);
    EXPECT_LE(std::abs((gRun.ok.left + gRun.ok.right) / 2 - gRun.client.right / 2), 1);
    // Centred on the work area.
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_LE(std::abs((gRun.window.left + gRun.window.right) / 2 - (area.left + area.right) / 2),
              1);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Bmp16DialogTest, ClosesOnItsOtherCommands)
{
    for (int command : {static_cast<int>(kBmp16CloseCommand), IDCANCEL}) {
        gRun = HookRun{};
        gRun.command = command;
        EXPECT_EQ(ShowBmp16Dialog(nullptr), command) << command;
        EXPECT_EQ(gRun.calls, 1);
    }
}

TEST_F(Bmp16DialogTest, MissingBitmapIsReportedAndCloses)
{
    EXPECT_EQ(ShowBmp16Dialog(nullptr, "NOSUCHBITMAP"), IDCANCEL);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "22011|");
}

} // namespace

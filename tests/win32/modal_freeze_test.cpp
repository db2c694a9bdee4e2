// Modal windows over a running game, with the real main frame: every message
// box, modal dialog and common file dialog holds the player's controls
// frozen while it is up (the tool buttons disabled, the command window
// hidden) and gives them back after, so nothing behind it ends a phase or
// opens a window; the common file dialogs open where the system puts them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "display/tool_rules.h"
#include "resources/resource_ids.h"
#include "tests/win32/running_game_fixture.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"

namespace {

// What a hook does with the window it is given (the game conditions
// dialog of the start is answered OK when nothing is set).
std::function<void(HWND)> gOnDialog;
std::function<void()> gOnBox;

void AnswerDialog(HWND dialog, const char*)
{
    if (gOnDialog)
        gOnDialog(dialog);
    else
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

int AnswerBox(HWND, const char*, const char*, UINT)
{
    if (gOnBox)
        gOnBox();
    return IDNO;
}

INT_PTR CALLBACK EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class ModalFreezeTest : public program_test::RunningGameFixture {
protected:
    ModalFreezeTest() : RunningGameFixture("modalfreeze") {}

    void SetUp() override
    {
        gOnDialog = nullptr;
        gOnBox = nullptr;
        SetMessageBoxHook(AnswerBox);
        SetModalDialogHook(AnswerDialog);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ActivateFrame());
        tool_ = GetChildWindow(kChildTool);
        ASSERT_TRUE(IsWindow(tool_));
        ASSERT_TRUE(IsWindowVisible(tool_));
        ASSERT_TRUE(ToolButtonsEnabled());
    }

    void TearDown() override
    {
        gOnDialog = nullptr;
        gOnBox = nullptr;
        RunningGameFixture::TearDown();
    }

    // The buttons a person could press behind a dialog: end the phase, open
    // the unit list.
    bool ToolButtonsEnabled() const
    {
        return IsWindowEnabled(GetDlgItem(tool_, kToolEndPhase)) &&
               IsWindowEnabled(GetDlgItem(tool_, kToolUnitList));
    }
    bool ToolButtonsDisabled() const
    {
        return !IsWindowEnabled(GetDlgItem(tool_, kToolEndPhase)) &&
               !IsWindowEnabled(GetDlgItem(tool_, kToolUnitList));
    }

    HWND tool_ = nullptr;
};

TEST_F(ModalFreezeTest, EveryModalWindowFreezesTheToolButtonsWhileItIsUp)
{
    struct Case {
        const char* what;
        std::function<void(HWND frame)> open;
    };
    const Case cases[] = {
        {"message box",
         [](HWND frame) {
             char caption[] = "Korvan II";
             ShowProgramMessageBox(frame, "Korvan II を終了しますか？", caption,
                                   MB_YESNO | MB_ICONQUESTION);
         }},
        {"modal dialog",
         [](HWND frame) { RunModalDialog(MAKEINTRESOURCEA(IDD_ABOUT), frame, EndOnCommand, 0); }},
        {"open dialog", [](HWND frame) { SelectGameFileToOpen(frame); }},
        {"save dialog", [](HWND frame) { SelectGameFileToSave(frame); }},
    };
    for (const Case& c : cases) {
        int seen = -1;
        gOnBox = [&] { seen = ToolButtonsDisabled() ? 1 : 0; };
        gOnDialog = [&](HWND dialog) {
            seen = ToolButtonsDisabled() ? 1 : 0;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        c.open(frame_);
        Drain();
        EXPECT_EQ(seen, 1) << c.what << ": the tool buttons were live behind it";
        EXPECT_TRUE(ToolButtonsEnabled()) << c.what << ": the tool buttons stayed frozen";
    }
}

TEST_F(ModalFreezeTest, ABoxInsideADialogThawsOnlyItsOwnFreeze)
{
    bool disabledAfterBox = false;
    gOnDialog = [&](HWND dialog) {
        ShowProgramMessageBox(dialog, "?", "Korvan II", MB_OK);
        disabledAfterBox = ToolButtonsDisabled();
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    RunModalDialog(MAKEINTRESOURCEA(IDD_ABOUT), frame_, EndOnCommand, 0);
    Drain();
    EXPECT_TRUE(disabledAfterBox);
    EXPECT_TRUE(ToolButtonsEnabled());
}

// The common file dialogs open where the system puts them: at the same
// place from the frame's corner wherever the frame is, over its menu bar.
TEST_F(ModalFreezeTest, FileDialogsOpenWhereTheSystemPutsThem)
{
    const RECT places[] = {{112, 114, 912, 654}, {20, 30, 1000, 760}};
    std::vector<POINT> offsets;
    for (const RECT& place : places) {
        MoveWindow(frame_, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
        Drain();
        RECT client{};
        GetClientRect(frame_, &client);
        MapWindowPoints(frame_, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT frame{};
        GetWindowRect(frame_, &frame);
        RECT shown{};
        gOnDialog = [&](HWND dialog) {
            GetWindowRect(dialog, &shown);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        SelectGameFileToOpen(frame_);
        Drain();
        ASSERT_GT(shown.right - shown.left, 0);
        EXPECT_LT(shown.top, client.top) << place.left;
        offsets.push_back(POINT{shown.left - frame.left, shown.top - frame.top});
    }
    EXPECT_EQ(offsets[0].x, offsets[1].x);
    EXPECT_EQ(offsets[0].y, offsets[1].y);
}

// With the frame in the lower right of the screen, the place the system
// gives a file dialog reaches past the screen's bottom and right: the dialog
// is moved back into the work area, whole.
TEST_F(ModalFreezeTest, FileDialogsNearTheScreensCornerStayOnIt)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    MoveWindow(frame_, area.right - 420, area.bottom - 260, 800, 600, TRUE);
    Drain();
    const std::pair<const char*, int (*)(HWND)> dialogs[] = {
        {"open", SelectGameFileToOpen},
        {"save", SelectGameFileToSave},
        {"new game", SelectMapFileToOpen},
    };
    for (const auto& dialog : dialogs) {
        RECT shown{};
        gOnDialog = [&](HWND window) {
            GetWindowRect(window, &shown);
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        };
        dialog.second(frame_);
        Drain();
        ASSERT_GT(shown.right - shown.left, 0) << dialog.first;
        EXPECT_GE(shown.left, area.left) << dialog.first;
        EXPECT_GE(shown.top, area.top) << dialog.first;
        EXPECT_LE(shown.right, area.right) << dialog.first;
        EXPECT_LE(shown.bottom, area.bottom) << dialog.first;
    }
}

} // namespace

// The labels of the system's open and save dialogs, as the program shows
// them with its preview pane and without: every one-line text label of the
// dialog ("ファイルの場所(&I):", "ファイル名(&N):", "ファイルの種類(&T):")
// shows its text whole in its own font, and the field after it still lies
// right of it. The labels a dialog template makes are measured for all
// dialogs of the program in dialog_labels_test.cpp; these come from the
// system's template.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/file_preview.h"
#include "display/dib_utils_win.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "program_test_support.h"
#include "window/modal_dialog.h"

namespace {

std::vector<std::string> gProblems;
int gLabels = 0;

std::string Narrow(const wchar_t* text)
{
    char out[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}

RECT RectIn(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void CheckLabels(HWND dialog, const char*)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[16] = {};
        GetClassNameA(c, kind, sizeof kind);
        const LONG type = GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK;
        wchar_t text[256] = {};
        if (lstrcmpiA(kind, "Static") != 0 || !IsWindowVisible(c) ||
            GetWindowTextW(c, text, 255) <= 0 ||
            (type != SS_LEFT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE))
            continue;
        ++gLabels;
        HDC dc = GetDC(c);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
        RECT need = {0, 0, 0, 0};
        DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        const RECT label = RectIn(dialog, c);
        if (need.right > label.right - label.left)
            gProblems.push_back(Narrow(text) + " needs " + std::to_string(need.right) +
                                " pixels, has " + std::to_string(label.right - label.left));
        // The visible controls of its row begin at or right of its end.
        for (HWND f = GetWindow(dialog, GW_CHILD); f; f = GetWindow(f, GW_HWNDNEXT)) {
            const RECT r = RectIn(dialog, f);
            if (f != c && IsWindowVisible(f) && r.top < label.bottom && r.bottom > label.top &&
                r.left > label.left && r.left < label.right) {
                char other[32] = {};
                GetClassNameA(f, other, sizeof other);
                gProblems.push_back(Narrow(text) + ": a control (" + other + ", id " +
                                    std::to_string(GetDlgCtrlID(f)) + ", left " +
                                    std::to_string(r.left) + ") begins under it, which ends at " +
                                    std::to_string(label.right));
            }
        }
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

class FileDialogLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gProblems.clear();
        gLabels = 0;
        SetModalDialogHook(CheckLabels);
        ASSERT_EQ(AllocGameData(), 1);
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        LoadGamePalette(nullptr);
    }
    void TearDown() override
    {
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        FreeGameData();
    }
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(FileDialogLabelsTest, SystemLabelsShowWholeWithAndWithoutThePreview)
{
    const std::string folder = program_test::DistProgramFolder();
    for (int mode : {kFileDialogOpenMap, kFileDialogSaveGame})
        for (bool preview : {true, false}) {
            const int before = gLabels;
            if (preview) {
                SetPreviewFileKind(mode == kFileDialogOpenMap ? 0 : 1);
                SetFileDialogHook(FilePreviewHookProc, IDD_FILE_PREVIEW);
            }
            EXPECT_EQ(RunFileDialog(nullptr, "ﾏｯﾌﾟﾌｧｲﾙ(*.qem)", "*.qem", folder.c_str(), mode), 0);
            EXPECT_GE(gLabels - before, 3)
                << "mode " << mode << (preview ? " with" : " without") << " the preview";
        }
    for (const std::string& problem : gProblems)
        ADD_FAILURE() << problem;
}

} // namespace

// The environment settings dialog over the real main frame: what the frame is
// told on OK and "適用", what Cancel keeps, the switch bytes without controls,
// the controls that follow other controls, the chime lists, the tabs, and the
// settings reaching "kvwin.ini" when the frame ends.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/env_settings.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

// Holds the wParam of each UM_ENV_SETTINGS_CHANGED in order of arrival. The tests compare the
// whole list, so a message too many, a message missing or a wrong order fails just as a wrong
// value does.
std::vector<WPARAM> gChangedMessages;
// The procedure the frame had before SetUp replaced it. RecordingFrameProc hands the messages on
// to it.
WNDPROC gFrameProc = nullptr;

// The main frame's procedure with the environment messages noted first.
LRESULT CALLBACK RecordingFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is only noted here and still travels on to the frame, so the settings take
    // effect as they do without the test.
    if (message == UM_ENV_SETTINGS_CHANGED)
        gChangedMessages.push_back(wParam);
    // A procedure taken from SetWindowLongPtrA has to be called through CallWindowProcA, since the
    // value may be a handle rather than a plain function address.
    return CallWindowProcA(gFrameProc, frame, message, wParam, lParam);
}

// What the hook does with the dialog (then it ends it as the script says).
std::function<void(HWND)> gScript;
// Counts the dialogs passed to the hook, whatever their name, so a dialog that a test did not
// expect shows in the number.
int gDialogs = 0;

// The modal dialog hook. "#116" is the text form of a dialog whose resource is numbered 116, and
// only that one gets the script. The script itself has to press OK or Cancel, as nothing here ends
// the dialog.
void RunScript(HWND dialog, const char* name)
{
    ++gDialogs;
    if (std::strcmp(name, "#116") == 0 && gScript)
        gScript(dialog);
}

// Answers the box with IDOK, so that no message box waits for a person during a test.
int RecordBox(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

// BM_CLICK makes the button toggle and notify its page before the call returns, so a script can
// read the new state on its next line. The page need not be the one in front: the tests click on
// page 1 without choosing its tab.
void Click(int page, int id)
{
    SendDlgItemMessageA(GetEnvSettingsPage(page), id, BM_CLICK, 0, 0);
}

bool Checked(int page, int id)
{
    return IsDlgButtonChecked(GetEnvSettingsPage(page), id) == BST_CHECKED;
}

bool Enabled(int page, int id)
{
    return IsWindowEnabled(GetDlgItem(GetEnvSettingsPage(page), id)) != FALSE;
}

// Sent, not posted, so "適用" has been handled before the script goes on. The high word of the
// wParam is 0, which is BN_CLICKED.
void Press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// The tab of page n chosen as a click on it does.
void ChooseTab(HWND dialog, int n)
{
    HWND tab = GetDlgItem(dialog, kIdEnvTab);
    // TCM_SETCURSEL moves the tab without telling the parent, so the TCN_SELCHANGE of a real click
    // has to be made by hand below.
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(n), 0);
    NMHDR notice = {tab, static_cast<UINT_PTR>(kIdEnvTab), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, kIdEnvTab, reinterpret_cast<LPARAM>(&notice));
}

// Runs each test over a frame of its own with the default settings. A test hands Run a script, the
// hook plays it inside the dialog's modal loop, and the test then looks at gEnvSettings and at
// what the frame was told.
class EnvSettingsTest : public program_test::RunningGameFixture {
protected:
    EnvSettingsTest() : RunningGameFixture("env", program_test::GameAtStart::kNone) {}

    void SetUp() override
    {
        // These are globals and outlive a fixture, so what the test before left in them is dropped
        // first.
        gChangedMessages.clear();
        gScript = nullptr;
        gDialogs = 0;
        // Both hooks are in place before the base fixture starts the program, so a box or dialog
        // that came up there would reach them too.
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(RunScript);
        // If the base set-up fails, SetUp returns here and the frame is not touched.
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // The frame's procedure can be swapped only once the base set-up has made the frame. The
        // call returns the old procedure, which RecordingFrameProc needs.
        gFrameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingFrameProc)));
        // Done last, so the defaults replace whatever the program's start put there. The tests
        // count on their values, such as cntSw 1 and posStatus 3.
        std::memcpy(&gEnvSettings, kEnvSettingsDefaults, sizeof gEnvSettings);
    }

    // Plays the script in one run of the dialog and returns the dialog's result. The script runs
    // while RunEnvSettingsDialog is still on the stack, so a lambda may capture the caller's
    // locals by reference.
    int Run(std::function<void(HWND)> script)
    {
        gScript = std::move(script);
        const int result = RunEnvSettingsDialog(frame_);
        // The script may refer to locals of the test, so it must not stay behind for a later
        // dialog.
        gScript = nullptr;
        return result;
    }
};

// OK sends one message whether or not something changed: 1 for a change, 0 for none. The
// comparison is by value, so a change that is taken back counts as none. "適用" sends its own
// message and makes the applied values the new base, so the OK after it finds nothing new and the
// list reads 1, 0.
TEST_F(EnvSettingsTest, FrameIsToldWhetherAnythingChanged)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> script;
        std::vector<WPARAM> messages;
    } cases[] = {
        {"OK without a change", [](HWND d) { Press(d, IDOK); }, {0}},
        {"one check box, then OK",
         [](HWND d) {
             Click(1, IDC_ENV_COUNTS);
             Press(d, IDOK);
         },
         {1}},
        {"a change applied, then OK",
         [](HWND d) {
             Click(3, IDC_ENV_MUSIC);
             Press(d, IDC_ENV_APPLY);
             Press(d, IDOK);
         },
         {1, 0}},
        {"a change and back again, then OK",
         [](HWND d) {
             Click(0, IDC_ENV_REAL_FIGHT_SIMPLE);
             Click(0, IDC_ENV_REAL_FIGHT_FULL);
             Press(d, IDOK);
         },
         {0}},
        {"Cancel tells nothing", [](HWND d) { Press(d, IDCANCEL); }, {}},
    };
    for (Case& c : cases) {
        gChangedMessages.clear();
        // The case before may have stored its change, and the next one must be compared with the
        // defaults again.
        std::memcpy(&gEnvSettings, kEnvSettingsDefaults, sizeof gEnvSettings);
        // The result is 1 for Cancel as well, so only the messages tell the two ways out apart.
        EXPECT_EQ(Run(c.script), 1) << c.what;
        EXPECT_EQ(gChangedMessages, c.messages) << c.what;
    }
    // One dialog for each case, and no other modal dialog in between.
    EXPECT_EQ(gDialogs, 5);
}

TEST_F(EnvSettingsTest, OkStoresTheEditsAndCancelKeepsOnlyWhatWasApplied)
{
    Run([](HWND d) {
        Click(1, IDC_ENV_COUNTS);           // CntSw 1 -> 0
        Click(2, IDC_ENV_PALETTE_TOP_LEFT); // PosStatus 3 -> 0
        Press(d, IDOK);
    });
    EXPECT_EQ(gEnvSettings.cntSw, 0);
    EXPECT_EQ(gEnvSettings.posStatus, 0);

    // The first dialog stored its edits, so the second starts from the defaults again.
    std::memcpy(&gEnvSettings, kEnvSettingsDefaults, sizeof gEnvSettings);
    Run([](HWND d) {
        Click(3, IDC_ENV_CHIME); // applied
        Press(d, IDC_ENV_APPLY);
        Click(1, IDC_ENV_BOMBS); // dropped
        Press(d, IDCANCEL);
    });
    // The chime switch was applied before Cancel and stays off, while the bomb switch was changed
    // after it and keeps its default of 1.
    EXPECT_EQ(gEnvSettings.chimeSw, 0);
    EXPECT_EQ(gEnvSettings.bombSw, 1);
    // The dialog's working copy of the settings exists only while the dialog is open.
    EXPECT_EQ(GetEnvSettingsEdit(), nullptr);
}

TEST_F(EnvSettingsTest, BytesWithoutControlsComeBackUnchanged)
{
    // Five neighbouring bytes, written as one block from scrollWidth on. They are set directly
    // because no control of the dialog could set them.
    const uint8_t kept[5] = {34, 7, 9, 5, 1}; // ScrollWidth .. HexFrame
    std::memcpy(&gEnvSettings.scrollWidth, kept, sizeof kept);
    Run([](HWND d) {
        Click(0, IDC_ENV_REAL_FIGHT);
        Click(3, IDC_ENV_SOUND_EFFECTS);
        Press(d, IDOK);
    });
    // Two switches changed, but the OK still tells the frame once.
    EXPECT_EQ(gChangedMessages, std::vector<WPARAM>{1});
    EXPECT_EQ(0, std::memcmp(&gEnvSettings.scrollWidth, kept, sizeof kept));
    EXPECT_EQ(gEnvSettings.realFightSw, 0);
    EXPECT_EQ(gEnvSettings.soundEffectSw, 0);
}

// The size buttons are enabled while at least one label switch is on. From all on, the clicks turn
// party off, building off and victory off, which disables them. Building on enables them, building
// off disables them, and party on enables them again.
TEST_F(EnvSettingsTest, LabelSizeButtonsFollowTheThreeLabelSwitches)
{
    struct Step {
        int click; // 0: the state as opened
        bool enabled;
    } steps[] = {
        {0, true},
        {IDC_ENV_PARTY_LABELS, true},
        {IDC_ENV_BUILDING_LABELS, true},
        {IDC_ENV_VICTORY_LABELS, false}, // all three off
        {IDC_ENV_BUILDING_LABELS, true},
        {IDC_ENV_BUILDING_LABELS, false},
        {IDC_ENV_PARTY_LABELS, true},
    };
    std::vector<bool> small, large;
    Run([&](HWND d) {
        for (const Step& s : steps) {
            // Step 0 clicks nothing and reads the buttons as the dialog opened.
            if (s.click)
                Click(1, s.click);
            small.push_back(Enabled(1, IDC_ENV_LABEL_SMALL));
            large.push_back(Enabled(1, IDC_ENV_LABEL_LARGE));
        }
        // Cancel drops the clicks, so they do not reach gEnvSettings.
        Press(d, IDCANCEL);
    });
    // Checked before the loop, which would otherwise compare fewer steps than the table has.
    ASSERT_EQ(small.size(), sizeof steps / sizeof steps[0]);
    for (size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(small[i], steps[i].enabled) << "step " << i;
        EXPECT_EQ(large[i], steps[i].enabled) << "step " << i;
    }

    // Opened with every label switch off, they start disabled.
    gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 0;
    // Starts as the wrong answer, so a script that never ran fails the test.
    bool smallOnOpen = true;
    Run([&](HWND d) {
        smallOnOpen = Enabled(1, IDC_ENV_LABEL_SMALL);
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(smallOnOpen);
}

TEST_F(EnvSettingsTest, ControlsFollowTheirMasterSwitchAndKeepTheirBytes)
{
    // Selects the simple display, so a status byte that was reset while its buttons were disabled
    // would show.
    gEnvSettings.realFightStatus = 1;
    std::vector<bool> seen;
    Run([&](HWND d) {
        seen.push_back(Enabled(0, IDC_ENV_REAL_FIGHT_FULL));
        seen.push_back(Checked(0, IDC_ENV_REAL_FIGHT_SIMPLE));
        Click(0, IDC_ENV_REAL_FIGHT); // off
        for (int id : {IDC_ENV_REAL_FIGHT_FULL, IDC_ENV_REAL_FIGHT_SIMPLE, IDC_ENV_OTHER_BATTLES})
            seen.push_back(Enabled(0, id));
        seen.push_back(Enabled(2, IDC_ENV_DOCK_TOP));
        Click(2, IDC_ENV_DOCKING); // off
        for (int id : {IDC_ENV_DOCK_TOP, IDC_ENV_DOCK_BOTTOM, IDC_ENV_DOCK_FREE})
            seen.push_back(Enabled(2, id));
        Click(2, IDC_ENV_DOCKING); // on again
        seen.push_back(Enabled(2, IDC_ENV_DOCK_FREE));
        Press(d, IDOK);
    });
    // In the order of the script: two readings as opened, three battle controls after their switch
    // went off, the dock button before its switch is touched, three dock buttons after it went
    // off, and one after it came on again.
    const std::vector<bool> expected = {true, true,  false, false, false,
                                        true, false, false, false, true};
    EXPECT_EQ(seen, expected);
    // Only the switch itself changed. The display status and the switch for other battles keep
    // their values, although their controls were disabled when OK was pressed.
    EXPECT_EQ(gEnvSettings.realFightSw, 0);
    EXPECT_EQ(gEnvSettings.realFightStatus, 1);
    EXPECT_EQ(gEnvSettings.otherCountriesRealFightSw, 1);
    // Clicked twice, so it is back at 1, and the docking place under it was not lost on the way.
    EXPECT_EQ(gEnvSettings.windowSw, 1);
    EXPECT_EQ(gEnvSettings.windowStatus, 0);
}

TEST_F(EnvSettingsTest, ChimeListsShowAndStoreTheirEntries)
{
    gEnvSettings.chimeCnt = 10;
    std::string shown, chimeName;
    int chimeEntries = 0;
    bool chimeListEnabled = true;
    Run([&](HWND d) {
        HWND page = GetEnvSettingsPage(3);
        char text[32] = "";
        GetDlgItemTextA(page, IDC_ENV_CHIME_COUNT, text, sizeof text);
        shown = text;
        HWND select = GetDlgItem(page, IDC_ENV_CHIME_SELECT);
        chimeEntries = static_cast<int>(SendMessageA(select, CB_GETCOUNT, 0, 0));
        GetWindowTextA(select, text, sizeof text);
        chimeName = text;
        chimeListEnabled = IsWindowEnabled(select) != FALSE;
        HWND count = GetDlgItem(page, IDC_ENV_CHIME_COUNT);
        // The entries count from 1 and the index from 0, so index 2 is "3". CB_SETCURSEL sends no
        // CBN_SELCHANGE, so the page is told by the message that follows.
        SendMessageA(count, CB_SETCURSEL, 2, 0); // "3"
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_ENV_CHIME_COUNT, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(count));
        Press(d, IDOK);
    });
    EXPECT_EQ(shown, "10");
    // With a single chime there is nothing to choose, so its list shows the name but is disabled.
    EXPECT_EQ(chimeEntries, 1);
    EXPECT_EQ(chimeName, "チャイム01");
    EXPECT_FALSE(chimeListEnabled);
    EXPECT_EQ(gEnvSettings.chimeCnt, 3);
    EXPECT_EQ(gEnvSettings.chimeSelect, 0);
}

TEST_F(EnvSettingsTest, TabsShowOnePageAtATime)
{
    std::vector<std::string> captions;
    std::vector<std::vector<bool>> visible;
    Run([&](HWND d) {
        HWND tab = GetDlgItem(d, kIdEnvTab);
        const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        // The captions are read from the tab control itself, so a tab too many would also show in
        // the comparison below.
        for (int n = 0; n < count; ++n) {
            char text[32] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(n),
                         reinterpret_cast<LPARAM>(&item));
            captions.push_back(text);
        }
        const char* shots[] = {"env-settings-battle.bmp", "env-settings-map.bmp",
                               "env-settings-window.bmp", "env-settings-sound.bmp"};
        for (int n : {0, 1, 2, 3}) {
            // Page 0 is not chosen: it has to be in front from the opening of the dialog.
            if (n > 0)
                ChooseTab(d, n);
            std::vector<bool> v;
            // All pages are read for each tab, as a page that was not hidden would lie over or
            // under the chosen one.
            for (int p = 0; p < kEnvPageCount; ++p)
                v.push_back(IsWindowVisible(GetEnvSettingsPage(p)) != FALSE);
            visible.push_back(v);
            SaveWindowShot(d, shots[n]);
        }
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(captions,
              (std::vector<std::string>{"戦闘表示", "マップ表示", "ウィンドウ", "サウンド"}));
    ASSERT_EQ(visible.size(), 4u);
    for (int n = 0; n < 4; ++n)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(visible[n][p], n == p) << "tab " << n << " page " << p;
}

TEST_F(EnvSettingsTest, SettingsReachTheSettingsFileWhenTheProgramEnds)
{
    Run([](HWND d) {
        Click(1, IDC_ENV_LABEL_LARGE);
        Click(3, IDC_ENV_MUSIC);
        Press(d, IDOK);
    });
    // The settings are written when the frame ends, so the file can be read only after the window
    // is destroyed and its messages are handled.
    DestroyWindow(frame_);
    Drain();
    const std::string ini = program_.Path() + "kvwin.ini";
    auto key = [&](const char* name) {
        char text[32] = "";
        // The default text tells a key that was not written from one with an empty or zero value.
        GetPrivateProfileStringA("ZR for Windows", name, "<missing>", text, sizeof text,
                                 ini.c_str());
        return std::string(text);
    };
    EXPECT_EQ(key("FontStatus"), "1");
    EXPECT_EQ(key("MusicSw"), "0");
    // Not touched in the dialog, yet the file holds it too.
    EXPECT_EQ(key("CntSw"), "1");
}

} // namespace

// The surrender question and notice (their answers, the names they show,
// the main frame restored and the controls frozen around them) and the
// building-count table's numbers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/surrender_dialogs.h"
#include "display/dib_utils_win.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// Texts as the program has them (the sources are compiled to code page 932).
const char kBlueName[] = "青い国ＡＢＣＤＥ"; // 16 bytes
const char kRedName[] = "赤";
const char kGa[] = "が";
const char kNi[] = "に";
const char kWa[] = "は";
const char kAgainstTheRules[] = "戦場の規範に反し、";

// Works in both directions: a test sets message, command and shot before it opens a dialog, and
// the hook fills in the rest while the dialog is open. Assigning a fresh SurrenderRun clears both
// halves, so the answer has to be set again after it.
struct SurrenderRun {
    int calls = 0;
    std::string name;
    std::string first, second;
    bool mainIconic = false;
    int frozen = 0; // EnableUserControls(0) calls less (1) calls while open
    UINT message = WM_COMMAND;
    WPARAM command = 0;
    const char* shot = nullptr;
};
SurrenderRun gRun;
int gFrozen = 0;
std::vector<int> gEnableCalls;

// A port that records the freezing of the controls.
class RecordingUi : public GameUiPort {
public:
    void EnableUserControls(int enable) override
    {
        // The list keeps the order of the calls and gFrozen their balance: a 0 adds one and any
        // other value takes one off, so a freeze and its release go from 0 to 1 and back to 0.
        gEnableCalls.push_back(enable);
        gFrozen += enable ? -1 : 1;
    }
};

// Plays the user while the modal dialog is open. The texts and states are copied into gRun here,
// since the items can't be read once the dialog has closed. The answer is posted, not sent, so the
// hook returns before the dialog deals with it.
void AnswerSurrenderDialog(HWND dialog, const char* name)
{
    ++gRun.calls;
    gRun.name = name;
    char text[64];
    GetDlgItemTextA(dialog, IDC_SURRENDER_FIRST_NAME, text, sizeof text);
    gRun.first = text;
    GetDlgItemTextA(dialog, IDC_SURRENDER_SECOND_NAME, text, sizeof text);
    gRun.second = text;
    gRun.mainIconic = IsMainIconic();
    gRun.frozen = gFrozen;
    if (gRun.shot)
        SaveWindowShot(dialog, gRun.shot);
    PostMessageA(dialog, gRun.message, gRun.command, 0);
}

class SurrenderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRun = SurrenderRun();
        gFrozen = 0;
        gEnableCalls.clear();
        previous_ = SetGameUi(&ui_);
        SetModalDialogHook(AnswerSurrenderDialog);
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs, with
        // main_ still null. The nation table is filled only after this allocation.
        ASSERT_EQ(AllocGameData(), 1);
        // Copies the 16 bytes without the closing NUL, so the name takes the whole width that
        // GetSurrenderNationName reads.
        std::memcpy(GetNationTable()[0].name, kBlueName, 16);
        std::strcpy(GetNationTable()[1].name, kRedName);
        main_ = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // Registers main_ as the frame, with no MDI client; the minimised-frame test relies on
        // IsMainIconic following this window.
        SetChildWindowFrame(main_, nullptr);
    }
    void TearDown() override
    {
        SetChildWindowFrame(nullptr, nullptr);
        DestroyWindow(main_);
        ResetChildWindowManager();
        FreeGameData();
        SetModalDialogHook(nullptr);
        SetGameUi(previous_);
    }

    RecordingUi ui_;
    GameUiPort* previous_ = nullptr;
    HWND main_ = nullptr;
};

TEST_F(SurrenderDialogsTest, QuestionAnswersAndNames)
{
    struct Case {
        UINT message;
        WPARAM command;
        int expected;
    } cases[] = {
        {WM_COMMAND, IDC_SURRENDER_OK, 1},
        {WM_COMMAND, IDC_SURRENDER_CANCEL, 0},
        {WM_COMMAND, IDCANCEL, 0}, // Esc
        {WM_CLOSE, 0, 0},
    };
    for (const Case& c : cases) {
        gRun = SurrenderRun();
        gRun.message = c.message;
        gRun.command = c.command;
        gRun.shot = c.command == IDC_SURRENDER_OK ? "surrender-question.bmp" : nullptr;
        // The capturer comes first and the surrendering nation second, both counted from 1: (2, 1)
        // takes the capturer from table entry 1, the red name, and the nation that gives up from
        // entry 0, the blue one.
        EXPECT_EQ(ShowSurrender(main_, 2, 1), c.expected) << c.command;
        EXPECT_EQ(gRun.calls, 1);
        EXPECT_EQ(gRun.name, "#154");
        // The surrendering nation's 16-byte name whole, then the capturer's.
        EXPECT_EQ(gRun.first, std::string(kBlueName) + kGa);
        EXPECT_EQ(gRun.second, std::string(kRedName) + kNi);
        EXPECT_EQ(gRun.frozen, 1);
    }
    // Four dialogs have opened and closed by now, so a release missed on one of the ways out would
    // leave the balance above 0.
    EXPECT_EQ(gFrozen, 0);
}

TEST_F(SurrenderDialogsTest, NoticeAnswersOneAndNamesTheNation)
{
    const UINT messages[] = {WM_COMMAND, WM_COMMAND, WM_CLOSE};
    const WPARAM commands[] = {IDC_SURRENDER_OK, IDCANCEL, 0};
    for (int i = 0; i < 3; ++i) {
        gRun = SurrenderRun();
        gRun.message = messages[i];
        gRun.command = commands[i];
        gRun.shot = i == 0 ? "surrender-notice.bmp" : nullptr;
        // OK, Esc and the close box all give 1, unlike the question, where only OK does. Nation 2
        // is table entry 1, the red name.
        EXPECT_EQ(ShowSurrender2(main_, 2), 1) << i;
        EXPECT_EQ(gRun.name, "#153");
        EXPECT_EQ(gRun.first, std::string(kRedName) + kWa);
        EXPECT_EQ(gRun.second, kAgainstTheRules);
    }
}

TEST_F(SurrenderDialogsTest, MinimisedMainFrameIsRestoredFirstAndControlsFrozenAround)
{
    ShowWindow(main_, SW_MINIMIZE);
    ASSERT_TRUE(IsMainIconic());
    gRun.command = IDC_SURRENDER_OK;
    EXPECT_EQ(ShowSurrender(main_, 1, 2), 1);
    EXPECT_FALSE(gRun.mainIconic);
    EXPECT_EQ(gEnableCalls, (std::vector<int>{0, 1}));
    ShowWindow(main_, SW_MINIMIZE);
    gEnableCalls.clear();
    EXPECT_EQ(ShowSurrender2(main_, 1), 1);
    EXPECT_FALSE(gRun.mainIconic);
    EXPECT_EQ(gEnableCalls, (std::vector<int>{0, 1}));
}

TEST_F(SurrenderDialogsTest, NationNamesAreCutAtSixteenBytes)
{
    std::memset(GetNationTable()[2].name, 'G', 16); // no NUL in the record
    char name[17];
    GetSurrenderNationName(3, name);
    EXPECT_EQ(std::string(name), std::string(16, 'G'));
    // Nations run from 1 to 4, so 0 and 5 lie just outside at either end. At the 0 the buffer
    // still holds the sixteen G's, so an empty result shows that the function wrote the NUL
    // itself.
    GetSurrenderNationName(0, name);
    EXPECT_STREQ(name, "");
    GetSurrenderNationName(5, name);
    EXPECT_STREQ(name, "");
}

TEST_F(SurrenderDialogsTest, SiteCountTableHasNeutralAndTotalRows)
{
    GameHeader* header = GetGameHeader();
    const uint8_t totals[7] = {4, 20, 6, 5, 8, 3, 10};
    for (int i = 0; i < 5; ++i)
        header->buildingCounts[i] = totals[i];
    header->buildingCountsSpare[0] = totals[5];
    header->buildingCountsSpare[1] = totals[6];
    for (int n = 0; n < 4; ++n) {
        Nation& nation = GetNationTable()[n];
        // Nations 0 to 2 get 1, 2, 1, 2, 1 and nation 3 gets zeros, so slot 0 adds up to 3 and
        // slot 1 to 6.
        for (int i = 0; i < 5; ++i)
            nation.buildingCounts[i] = static_cast<uint8_t>(n == 3 ? 0 : 1 + (i % 2));
        nation.buildingCountsSpare[0] = static_cast<uint8_t>(n);
        nation.buildingCountsSpare[1] = 2;
    }
    // Rows 0 to 3 are the nations, row 4 the neutral sites and row 5 the header's totals. Neutral
    // is the total less the four nations' sum and is not held at zero: slot 5 has a total of 3
    // against 0 + 1 + 2 + 3, which gives -3.
    const SiteCountTable t = BuildSiteCountTable();
    // Columns: slot 0 (1+1+1+0), slot 5 (0+1+2+3), slot 6 (2 x 4).
    const int expected[6][3] = {
        {1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {0, 3, 2}, {4 - 3, 3 - 6, 10 - 8}, {4, 3, 10},
    };
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(t.counts[row][0], expected[row][0]) << row;
        EXPECT_EQ(t.counts[row][5], expected[row][1]) << row;
        EXPECT_EQ(t.counts[row][6], expected[row][2]) << row;
    }
    EXPECT_EQ(t.counts[4][1], 20 - 6); // slot 1: 2 + 2 + 2 + 0
}

TEST_F(SurrenderDialogsTest, SiteCountDialogPaintsAndClosesOnOk)
{
    gRun.command = IDC_SITE_COUNT_OK;
    gRun.shot = "site-count.bmp";
    ShowMapSiteCountInfo(main_);
    EXPECT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.name, "MapSiteCountInfoDialogBox");
}

} // namespace

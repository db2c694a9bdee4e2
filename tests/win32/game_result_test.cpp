// The game result report over a small finished game: the table's texts from
// the nations and their war records, the alliance letters, the buttons and
// how the report ends, the end-of-game fanfare at the first paint, and the
// graph pages drawn into the picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/game_result.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// The sounds and music the report asks for.
class RecordingUi : public GameUiPort {
public:
    void StopMusic() override { ++stops; }
    void PlayResultSound(int won) override { results.push_back(won); }
    void StartResultMusic() override { ++musicStarts; }
    int stops = 0;
    int musicStarts = 0;
    std::vector<int> results;
};

struct ButtonSeen {
    RECT rect = {};
    bool visible = false;
    std::string text;
};

ButtonSeen SeeButton(HWND dialog, int id)
{
    ButtonSeen b;
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return b;
    GetWindowRect(button, &b.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&b.rect), 2);
    b.visible = IsWindowVisible(button) != FALSE;
    char text[32] = "";
    GetWindowTextA(button, text, sizeof text);
    b.text = text;
    return b;
}

// What the hook saw, and what it does.
struct ResultRun {
    int calls = 0;
    std::string name;
    std::string caption;
    RECT window = {};
    bool openFlag = false;
    GameResultDialogState state = {};
    std::vector<uint8_t> markPixels;                 // the alliance letters drawn for nation 2
    std::vector<uint8_t> stripPixels;                // nation 3's letter of "campMark.bmp"
    std::vector<uint8_t> tableCorners, jineiCorners; // the background's corners
    ButtonSeen close, back, backAfterBack;
    int soundsBeforePaint = -1;
    int soundsAfterRepaint = -1;
    // Graph page: shown before the answer, then this many timer ticks.
    int graphPage = 0;
    int graphTicks = 0;
    std::string graphButton;
    int graphTurnAfterTicks = -1;
    uint8_t background = 0, redLine = 0, blueLine = 0;
    const char* shot = nullptr;
    const char* graphShot = nullptr;
    bool pressBack = false;
    // Pages outside 0..8 shown with the sound effects on: the cues each
    // gave, and whether the picture and the close button stayed as they were.
    bool outsidePages = false;
    std::vector<std::vector<std::string>> outsideCues;
    bool outsideLeftPicture = false;
    std::string outsideButton;
};
ResultRun gRun;
RecordingUi* gUi = nullptr;

uint8_t PixelAt(DibImage* image, int x, int y)
{
    const uint8_t* p = image->DibPixelAddress(x, y);
    return p ? *p : 0;
}

void AnswerResult(HWND dialog, const char* name)
{
    ++gRun.calls;
    gRun.name = name;
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    gRun.caption = caption;
    GetWindowRect(dialog, &gRun.window);
    gRun.openFlag = IsGameEffectDialogOpen();
    if (const GameResultDialogState* s = GetGameResultDialogState()) {
        gRun.state = *s;
        DibImage strip(kResultMarkPicture);
        for (int dy = 0; dy < 15; ++dy)
            for (int dx = 0; dx < 15; ++dx) {
                const uint8_t* m = s->gResultImage->DibPixelAddress(300 + dx, 171 + dy);
                const uint8_t* k = strip.DibPixelAddress(30 + dx, dy);
                gRun.markPixels.push_back(m ? *m : 0);
                gRun.stripPixels.push_back(k ? *k : 1);
            }
        DibImage table(kResultTablePicture);
        const int w = table.DibGetWidth(), h = table.DibGetHeight();
        const int corners[4][2] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
        for (const auto& c : corners) {
            gRun.jineiCorners.push_back(PixelAt(&table, c[0], c[1]));
            gRun.tableCorners.push_back(
                PixelAt(s->gResultImage, kResultTableLeft + c[0], kResultTableTop + c[1]));
        }
    }
    gRun.soundsBeforePaint = static_cast<int>(gUi->results.size());
    // Shown now (a modal dialog shows itself only once its loop goes idle).
    ShowWindow(dialog, SW_SHOWNA);
    gRun.close = SeeButton(dialog, IDC_RESULT_CLOSE);
    gRun.back = SeeButton(dialog, IDC_RESULT_BACK);
    if (gRun.shot)
        SaveWindowShot(dialog, gRun.shot);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    gRun.soundsAfterRepaint = static_cast<int>(gUi->results.size());
    if (gRun.pressBack) {
        SendMessageA(dialog, WM_COMMAND, IDC_RESULT_BACK, 0);
        gRun.backAfterBack = SeeButton(dialog, IDC_RESULT_BACK);
    }
    if (gRun.graphPage) {
        const GameResultDialogState* s = GetGameResultDialogState();
        ShowResultPage(dialog, s->gResultImage, gRun.graphPage, s->gResultPictureImage);
        const_cast<GameResultDialogState*>(s)->gResultPage = gRun.graphPage;
        gRun.graphButton = SeeButton(dialog, IDC_RESULT_CLOSE).text;
        for (int i = 0; i < gRun.graphTicks; ++i)
            SendMessageA(dialog, WM_TIMER, 1, 0);
        gRun.graphTurnAfterTicks = s->gGraphTurnCounter;
        gRun.background = PixelAt(s->gResultImage, 600, 390);
        gRun.redLine = PixelAt(s->gResultImage, 75, 266);  // Red's 900 at turns 0 and 1
        gRun.blueLine = PixelAt(s->gResultImage, 75, 272); // Blue's 800 and 820
        if (gRun.graphShot)
            SaveWindowShot(dialog, gRun.graphShot);
    }
    if (gRun.outsidePages) {
        const GameResultDialogState* s = GetGameResultDialogState();
        const std::vector<uint8_t> before(s->gResultImage->DibPixelAddress(0, 0),
                                          s->gResultImage->DibPixelAddress(0, 0) + 640);
        const EnvSettings savedSwitches = gEnvSettings;
        gEnvSettings.soundEffectSw = 1;
        StartMediaRecording();
        for (int page : {9, -1, 200}) {
            ClearMediaCues();
            ShowResultPage(dialog, s->gResultImage, page, s->gResultPictureImage);
            gRun.outsideCues.push_back(GetMediaCues());
        }
        StopMediaRecording();
        gEnvSettings = savedSwitches;
        const std::vector<uint8_t> after(s->gResultImage->DibPixelAddress(0, 0),
                                         s->gResultImage->DibPixelAddress(0, 0) + 640);
        gRun.outsideLeftPicture = before == after;
        gRun.outsideButton = SeeButton(dialog, IDC_RESULT_CLOSE).text;
    }
    PostMessageA(dialog, WM_COMMAND, IDC_RESULT_CLOSE, 0);
}

std::vector<std::string> gBoxes;
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

void SetName(char (&field)[16], const char* name)
{
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, name, std::strlen(name));
}

class GameResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRun = ResultRun();
        gBoxes.clear();
        gUi = &ui_;
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(AnswerResult);
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        LoadGamePalette(nullptr);
        SetGameUi(&ui_);
        SetUpFinishedGame();
    }

    void TearDown() override
    {
        SetGameUi(nullptr);
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        gUi = nullptr;
    }

    // Turn 12 of 30, Blue (a person) acting: Red annexed by Blue in turn 7,
    // Green surrendered to Blue in turn 9, Yellow absent.
    static void SetUpFinishedGame()
    {
        GetGameModeBlock()->localGame = 1;
        GameHeader* h = GetGameHeader();
        std::memset(h->mapTitle, 0, sizeof h->mapTitle);
        std::strcpy(h->mapTitle, "アズール海峡の戦い");
        h->turn = 12;
        h->turnLimit = 30;
        h->currentNation = 1;
        h->productionTypesInUse = 1;
        const char* names[4] = {"ＢＬＵＥ", "ＲＥＤ", "ＧＲＥＥＮ", "ＹＥＬＬＯＷ"};
        const uint8_t controllers[4] = {kControllerHuman, kControllerComputer, kControllerComputer,
                                        kControllerAbsent};
        const uint8_t masks[4] = {0x1, 0x6, 0x6, 0x8};
        for (int i = 0; i < 4; ++i) {
            Nation& n = GetNationTable()[i];
            ClearNation(&n);
            SetName(n.name, names[i]);
            SetName(n.productionTypeName, "陸軍重視");
            n.controller = controllers[i];
            n.allianceMask = masks[i];
            n.funds = 1000u * static_cast<unsigned>(i + 1);
        }
        Nation* nations = GetNationTable();
        nations[1].defeatedTurn = 7;
        nations[1].annexedBy = 1;
        nations[2].defeatedTurn = 9;
        nations[2].annexedBy = 1 + 128;
        ClearWarRecords();
        for (unsigned t = 0; t <= 12; ++t) {
            WarRecord* blue = GetNationWarRecord(1, t);
            blue->spending = 150;
            blue->partiesLost = t % 2;
            blue->income = 800 + 20 * t;
            WarRecord* red = GetNationWarRecord(2, t);
            red->spending = t <= 7 ? 300 : 0;
            red->partiesLost = t <= 7 ? 2 : 0;
            red->income = t <= 7 ? 900 : 0;
        }
        GetNationWarRecord(3, 12)->income = 77; // recorded anew when the report opens
    }

    RecordingUi ui_;
    char savedFolder_[MAX_PATH + 2] = {};
};

TEST_F(GameResultTest, TableShowsEachNationsOutcomeAndWarStatistics)
{
    gRun.shot = "game-result.bmp";
    EXPECT_EQ(ShowGameEffectDialog(nullptr), 0);
    ASSERT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.name, "GameEffectDialogBox");
    EXPECT_EQ(gRun.caption, "戦果報告");

    // Rows: name, production type, participant, alliance, spending, funds,
    // parties lost, result, beaten by, end turn.
    const auto& t = gRun.state.texts;
    const std::vector<std::vector<std::string>> expected = {
        {"ＢＬＵＥ", "陸軍重視", "人　　　　間", "なし", "1950", "1000", "6", "勝利", "－－",
         " 12"},
        {"ＲＥＤ", "陸軍重視", "コンピュータ", "", "2400", "2000", "16", "滅亡", "ＢＬＵＥ", "  7"},
        {"ＧＲＥＥＮ", "陸軍重視", "コンピュータ", "", "0", "3000", "0", "降伏", "ＢＬＵＥ", "  9"},
        {"－－", "－－", "不参加", "－－", "－－", "－－", "－－", "－－", "－－", "－－"},
    };
    for (int nation = 0; nation < 4; ++nation)
        for (int row = 0; row < kResultRowCount; ++row) {
            std::string text = t[nation][row];
            if (row == 0 || row == 1 || row == 8) // 16-byte fields keep their blanks
                text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, expected[nation][row]) << "nation " << nation + 1 << " row " << row;
        }
    EXPECT_EQ(gRun.state.allianceMarks[0], 0);
    EXPECT_EQ(gRun.state.allianceMarks[1], 1); // Green
    EXPECT_EQ(gRun.state.allianceMarks[2], 1); // Red
    // Red's alliance row holds Green's letter, centred in its column.
    EXPECT_EQ(gRun.markPixels, gRun.stripPixels);
    // "jinei.bmp" under the table at (16, 80), at its own size; no box.
    EXPECT_EQ(gRun.tableCorners, gRun.jineiCorners);
    EXPECT_EQ(gRun.jineiCorners.size(), 4u);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes.front();
    // The last turn's statistics were recorded for the nations after Blue.
    EXPECT_EQ(+GetNationWarRecord(3, 12)->income, 0u);
}

// The alliance row of a nation with an outcome: dashes for an empty mask,
// "なし" for a mask that names no other of the four nations (the nation
// alone, or bits above the four), else the allies' letters.
TEST_F(GameResultTest, AllianceRowOfEmptyOwnAndSharedMasks)
{
    struct Case {
        uint8_t mask;
        const char* text;
        int marks;
    };
    for (const Case& c :
         {Case{0x0, "－－", 0}, Case{0x1, "なし", 0}, Case{0x5, "", 1}, Case{0x4, "", 1},
          Case{0xF0, "なし", 0}, Case{0x10, "なし", 0}, Case{0xF1, "なし", 0}, Case{0x82, "", 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        gRun = ResultRun();
        if (c.mask == 0xF0)
            gRun.shot = "game-result-none.bmp";
        GetNationTable()[0].allianceMask = c.mask; // Blue, the winner
        ShowGameEffectDialog(nullptr);
        ASSERT_EQ(gRun.calls, 1);
        EXPECT_EQ(std::string(gRun.state.texts[0][3]), c.text);
        EXPECT_EQ(gRun.state.allianceMarks[0], c.marks);
    }
}

TEST_F(GameResultTest, ButtonsAndTheWayTheReportEnds)
{
    gRun.pressBack = true;
    EXPECT_EQ(ShowGameEffectDialog(nullptr), 0);
    ASSERT_EQ(gRun.calls, 1);
    EXPECT_TRUE(gRun.openFlag);
    EXPECT_FALSE(IsGameEffectDialogOpen());
    EXPECT_EQ(gRun.window.right - gRun.window.left, kResultPictureWidth);
    EXPECT_EQ(gRun.window.bottom - gRun.window.top, kResultPictureHeight);
    EXPECT_TRUE(gRun.close.visible);
    EXPECT_EQ(gRun.close.text, "終了");
    EXPECT_EQ(gRun.close.rect.left, kResultCloseLeft);
    EXPECT_EQ(gRun.close.rect.top, kResultButtonTop);
    EXPECT_EQ(gRun.close.rect.right - gRun.close.rect.left, kResultButtonWidth);
    EXPECT_EQ(gRun.close.rect.bottom - gRun.close.rect.top, kResultButtonHeight);
    EXPECT_FALSE(gRun.back.visible);
    EXPECT_EQ(gRun.back.rect.left, kResultBackLeft);
    EXPECT_EQ(gRun.back.rect.top, kResultButtonTop);
    EXPECT_FALSE(gRun.backAfterBack.visible); // back on the table: still hidden
    EXPECT_EQ(gRun.state.gResultPage, 0);
    // The music stopped first; the fanfare played once, at the first paint,
    // not again when the report was painted anew.
    EXPECT_GE(ui_.stops, 1);
    EXPECT_EQ(gRun.soundsBeforePaint, 0);
    EXPECT_EQ(gRun.soundsAfterRepaint, 1);
    EXPECT_EQ(ui_.results, std::vector<int>{1}); // Blue won
    EXPECT_EQ(ui_.musicStarts, 1);
    EXPECT_EQ(GetGameResultDialogState(), nullptr);
}

// A page outside 0..8 stops the sound effects and draws nothing.
TEST_F(GameResultTest, APageOutsideTheReportStopsTheSoundOnly)
{
    gRun.outsidePages = true;
    ShowGameEffectDialog(nullptr);
    ASSERT_EQ(gRun.calls, 1);
    const std::vector<std::vector<std::string>> expected(3, std::vector<std::string>{"sound stop"});
    EXPECT_EQ(gRun.outsideCues, expected);
    EXPECT_TRUE(gRun.outsideLeftPicture);
    EXPECT_EQ(gRun.outsideButton, "終了");
}

TEST_F(GameResultTest, GraphPageGrowsOneTurnATick)
{
    gRun.graphPage = 2; // income
    gRun.graphTicks = 20;
    gRun.graphShot = "game-result-graph.bmp";
    ShowGameEffectDialog(nullptr);
    ASSERT_EQ(gRun.calls, 1);
    EXPECT_EQ(gRun.graphButton, "次へ");
    // Turns 0..12 drawn, then the ticks change nothing more.
    EXPECT_EQ(gRun.graphTurnAfterTicks, 13);
    // Income 1040 at most: the axis goes to 5000, 100 a step of 6 pixels.
    EXPECT_NE(gRun.redLine, gRun.background);
    EXPECT_NE(gRun.blueLine, gRun.background);
    EXPECT_NE(gRun.redLine, gRun.blueLine);
}

TEST_F(GameResultTest, TurnLimitEndingShowsDrawsAndLastTurnDefeats)
{
    // Turn 30 of 30: Blue and Red alive and not allied draw; Green, annexed
    // by Red in this last turn, is beaten; Yellow joins as a second person
    // allied with nobody and annexed earlier without a conqueror.
    GameHeader* h = GetGameHeader();
    h->turn = 30;
    Nation* nations = GetNationTable();
    nations[1].defeatedTurn = 0;
    nations[1].annexedBy = 0;
    nations[2].defeatedTurn = 30;
    nations[2].annexedBy = 2;
    nations[3].controller = kControllerHuman2;
    nations[3].defeatedTurn = 4;
    nations[3].annexedBy = 0;
    ShowGameEffectDialog(nullptr);
    ASSERT_EQ(gRun.calls, 1);
    const auto& t = gRun.state.texts;
    const char* words[4] = {"引分", "引分", "敗北", "滅亡"};
    const char* turns[4] = {" 30", " 30", " 30", "  4"};
    for (int nation = 0; nation < 4; ++nation) {
        EXPECT_STREQ(t[nation][7], words[nation]) << "nation " << nation + 1;
        EXPECT_STREQ(t[nation][9], turns[nation]) << "nation " << nation + 1;
    }
    std::string beaten = t[2][8];
    beaten.erase(beaten.find_last_not_of(' ') + 1);
    EXPECT_EQ(beaten, "ＲＥＤ");
    EXPECT_STREQ(t[3][8], "－－");
    EXPECT_STREQ(t[3][2], "人　　　　間");
    EXPECT_EQ(ui_.results, std::vector<int>{0}); // a draw is no win
}

} // namespace

// A person's game, played in the real program from the ready-to-run tree by
// the messages a person's clicks send: a small scenario opened through the
// open dialog, a Blue party selected, moved and sent into battle (prediction,
// scene), a unit ordered in the production dialog, both phases ended from the
// tool window, the computer's Red answering, every information window opened
// and closed from the menus, labels stuck on the map by dragging their cards
// from the label window and removed again, and the game saved, the program
// ended, started again and the saved game opened and played on with the same
// state. The program's test hook (KORVAN_TEST_HOOK=1) reports the turn, the
// parties, the hash of the game and the consistency checker's verdict.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/test_hook.h"
#include "model/phases.h"
#include "program_process_support.h"
#include "tests/support/window_shot.h"

namespace {

using namespace program_test;

const char kMapClass[] = "ZrViewMapClass";
const char kToolClass[] = "ZrToolWinClass";
const char kCommandClass[] = "ZrCommandWinClass";
const char kLabelClass[] = "ZrLabelWinClass";
constexpr int kLabelHexKindButton = 8002;
constexpr int kLabelDeleteButton = 8004;
constexpr int kToolEndPhaseButton = 3113;
constexpr int kCommandBattleButton = 20041;
constexpr int kProductionCandidates = 24005;
constexpr int kProductionAdd = 20011;

std::wstring TitleOf(HWND window)
{
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    return title;
}

struct ChildSearch {
    const char* cls;
    HWND found;
};

BOOL CALLBACK MatchChildClass(HWND child, LPARAM param)
{
    auto* s = reinterpret_cast<ChildSearch*>(param);
    char name[64];
    if (GetClassNameA(child, name, sizeof name) && std::strcmp(name, s->cls) == 0) {
        s->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND FindChildOfClass(HWND parent, const char* cls)
{
    ChildSearch s{cls, nullptr};
    EnumChildWindows(parent, MatchChildClass, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

class ProgramPlayTest : public ProgramProcessFixture {
protected:
    ProgramPlayTest() : ProgramProcessFixture("play") {}

    void SetUp() override
    {
        ProgramProcessFixture::SetUp();
        hookMessage_ = RegisterWindowMessageA("KorvanTestHookMessage");
        SetEnvironmentVariableA("KORVAN_TEST_HOOK", "1");
        scenario_ = root_ + "map\\fixture_skirmish.qeg";
        ASSERT_TRUE(
            CopyFileA((std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_skirmish.qeg").c_str(),
                      scenario_.c_str(), FALSE));
        WriteSettings("Blue=1\r\nRed=2\r\nRealFightSw=1\r\nRealFightStatus=0\r\n"
                      "OthercountriesRealFightSw=0\r\nMusicSw=0\r\nSoundEffectSw=0\r\n"
                      "ChimeSw=0\r\nTorvel=1\r\n");
    }

    void TearDown() override
    {
        SetEnvironmentVariableA("KORVAN_TEST_HOOK", nullptr);
        ProgramProcessFixture::TearDown();
    }

    LRESULT Ask(int question, LPARAM argument = 0)
    {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(frame_, hookMessage_, question, argument, SMTO_NORMAL, 20000,
                                 &answer))
            return -2;
        return static_cast<LRESULT>(static_cast<int32_t>(answer));
    }

    uint64_t Hash()
    {
        const uint32_t low = static_cast<uint32_t>(Ask(kTestHookHashLow));
        const uint32_t high = static_cast<uint32_t>(Ask(kTestHookHashHigh));
        return (static_cast<uint64_t>(high) << 32) | low;
    }

    // Starts the program and leaves the conditions dialog of the built-in
    // map unanswered: cancelled, the program waits with no game.
    void StartWithoutGame()
    {
        program_ = Start();
        HWND dialog = nullptr;
        frame_ = WaitForFrameAndDialog(program_.dwProcessId, &dialog);
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(dialog, nullptr);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitFor([&] { return FindTopWindow(program_.dwProcessId) == nullptr; }, 20000));
    }

    // The file dialog up: the path typed into its name box and OK pressed.
    void AnswerFileDialog(const std::string& path)
    {
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                dialog = FindTopWindow(program_.dwProcessId);
                return dialog && (GetDlgItem(dialog, 1148) || GetDlgItem(dialog, 1152));
            },
            30000))
            << "no file dialog";
        HWND name = GetDlgItem(dialog, 1148);
        if (!name)
            name = GetDlgItem(dialog, 1152);
        SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }

    // Opens a saved game (or scenario) through the open command and its
    // dialog, starts it from the conditions dialog, and waits for Blue's
    // action phase.
    void OpenGame(const std::string& path)
    {
        PostMessageA(frame_, WM_COMMAND, 2003, 0);
        AnswerFileDialog(path);
        HWND conditions = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                conditions = FindTopWindow(program_.dwProcessId);
                return conditions && GetDlgItem(conditions, 3010);
            },
            30000))
            << "no conditions dialog";
        PostMessageA(conditions, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitForBlueAction(60000)) << "Blue's action phase did not come";
        map_ = FindChildOfClass(frame_, kMapClass);
        ASSERT_NE(map_, nullptr);
    }

    // Gets past what comes up while waiting, as a person would: each box,
    // notice or scene once. Remembers the titles seen.
    void AnswerWhatComesUp()
    {
        HWND dialog = FindTopWindow(program_.dwProcessId);
        if (!dialog || answered_.count(dialog))
            return;
        const std::wstring title = TitleOf(dialog);
        seen_.push_back(title);
        answered_.insert(dialog);
        PostMessageA(dialog, WM_COMMAND, PassOverButton(dialog), 0);
    }

    bool WaitForBlueAction(DWORD ms)
    {
        return WaitFor(
            [&] {
                AnswerWhatComesUp();
                return Ask(kTestHookGameRunning) == 1 && Ask(kTestHookCurrentNation) == 1 &&
                       Ask(kTestHookPhase) == kPhaseAction &&
                       FindTopWindow(program_.dwProcessId) == nullptr;
            },
            ms);
    }

    void ClickHex(int x, int y)
    {
        const LRESULT point = Ask(kTestHookHexPoint, x | (y << 8));
        ASSERT_GE(point, 0) << "hex " << x << "," << y;
        PostMessageA(map_, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageA(map_, WM_LBUTTONUP, 0, point);
    }

    void ClickToolEndPhase()
    {
        HWND tool = FindTopWindow(program_.dwProcessId, kToolClass);
        ASSERT_NE(tool, nullptr);
        HWND button = GetDlgItem(tool, kToolEndPhaseButton);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(button) != 0; }, 10000));
        PostMessageA(button, BM_CLICK, 0, 0);
    }

    // The label slots on a hex (test hook): the party label of the party
    // standing there, and the hex or building label at it; 255 none.
    int PartyLabelAt(int x, int y)
    {
        return static_cast<int>(Ask(kTestHookHexLabels, x | (y << 8)) & 0xFF);
    }
    int HexLabelAt(int x, int y)
    {
        return static_cast<int>((Ask(kTestHookHexLabels, x | (y << 8)) >> 8) & 0xFF);
    }

    // The label window, opened from the menu.
    HWND OpenLabelWindow()
    {
        PostMessageA(frame_, WM_COMMAND, 40006, 0);
        HWND labels = nullptr;
        EXPECT_TRUE(WaitFor(
            [&] {
                labels = FindChildOfClass(frame_, kLabelClass);
                return labels && IsWindowVisible(labels);
            },
            10000))
            << "no label window";
        return labels;
    }

    // A person moves the label window out of the way of a screen point: to
    // the first corner of the frame's client area where it does not cover it.
    static void MoveClearOf(HWND labels, POINT screen)
    {
        RECT place;
        GetWindowRect(labels, &place);
        if (!PtInRect(&place, screen))
            return;
        HWND client = GetParent(labels);
        RECT area;
        GetClientRect(client, &area);
        const int width = place.right - place.left, height = place.bottom - place.top;
        const POINT corners[] = {{0, 0},
                                 {area.right - width, 0},
                                 {0, area.bottom - height},
                                 {area.right - width, area.bottom - height}};
        for (POINT corner : corners) {
            POINT topLeft = corner;
            ClientToScreen(client, &topLeft);
            const RECT moved = {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
            if (!PtInRect(&moved, screen)) {
                SetWindowPos(labels, nullptr, corner.x, corner.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                return;
            }
        }
    }

    // Drags a card (1-4) of the label window onto hex (x, y) as a person
    // does: the button pressed on the card, the pointer moved out of the
    // window and over the hex, the button released there. The label window
    // holds the mouse capture from the press on, so every mouse message of
    // the drag is its own, in its client coordinates, those beyond its
    // client area too.
    void DragCardToHex(HWND labels, int card, int x, int y)
    {
        const LRESULT hexPoint = Ask(kTestHookHexPoint, x | (y << 8));
        ASSERT_GE(hexPoint, 0) << "hex " << x << "," << y;
        POINT drop = {static_cast<short>(hexPoint & 0xFFFF),
                      static_cast<short>((hexPoint >> 16) & 0xFFFF)};
        ClientToScreen(map_, &drop);
        MoveClearOf(labels, drop);
        // Brought to the front, as the press on it would.
        SendMessageA(GetParent(labels), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(labels), 0);
        ScreenToClient(labels, &drop);
        // Inside the card's picture, clear of its texts.
        const POINT cardPlaces[] = {{28, 8}, {278, 8}, {28, 98}, {278, 98}};
        const POINT grip = {cardPlaces[card - 1].x + 180, cardPlaces[card - 1].y + 30};
        const POINT halfway = {(grip.x + drop.x) / 2, (grip.y + drop.y) / 2};
        PostMessageA(labels, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
        PostMessageA(labels, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(halfway.x, halfway.y));
        PostMessageA(labels, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
        PostMessageA(labels, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    }

    // Waits for the labels to come out as expected; a box that came up
    // instead (a refusal) is named.
    template <typename Pred> void WaitForLabels(Pred pred, const char* what)
    {
        const bool done = WaitFor(pred, 20000);
        HWND box = FindTopWindow(program_.dwProcessId);
        ASSERT_TRUE(done) << what << (box ? ": a box came up instead, " : "") << TitleOfBox(box);
    }

    // Presses a button of the label window as a click does.
    static void ClickLabelButton(HWND labels, int id)
    {
        HWND button = GetDlgItem(labels, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageA(button, BM_CLICK, 0, 0);
    }

    // The delete button pressed and its question answered "Yes".
    void DeleteCurrentLabel(HWND labels)
    {
        ClickLabelButton(labels, kLabelDeleteButton);
        HWND question = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                question = FindTopWindow(program_.dwProcessId);
                return question && GetDlgItem(question, IDYES);
            },
            10000))
            << "no delete question";
        answered_.insert(question);
        PostMessageA(question, WM_COMMAND, IDYES, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(question); }, 10000));
    }

    static std::string TitleOfBox(HWND box)
    {
        char title[128] = "";
        if (box)
            GetWindowTextA(box, title, sizeof title);
        return title;
    }

    int PartyX(int party) { return static_cast<int>(Ask(kTestHookParty, party) & 0xFF); }
    int PartyY(int party) { return static_cast<int>((Ask(kTestHookParty, party) >> 8) & 0xFF); }
    int Machines(int party)
    {
        const LRESULT p = Ask(kTestHookParty, party);
        return p < 0 ? 0 : static_cast<int>((p >> 16) & 0xFF);
    }

    UINT hookMessage_ = 0;
    std::string scenario_;
    PROCESS_INFORMATION program_{};
    HWND frame_ = nullptr;
    HWND map_ = nullptr;
    std::set<HWND> answered_;
    std::vector<std::wstring> seen_;
};

TEST_F(ProgramPlayTest, BluePlaysATurnAgainstTheComputerSavesAndPlaysOnAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartWithoutGame());
    ASSERT_NO_FATAL_FAILURE(OpenGame(scenario_));
    EXPECT_EQ(Ask(kTestHookTurn), 1);
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);

    // Blue's first tank (party 0) stands at (20,20), Red's weak infantry
    // (party 40) at (23,20).
    ASSERT_EQ(PartyX(0), 20);
    ASSERT_EQ(PartyY(0), 20);
    ASSERT_EQ(PartyX(40), 23);
    const int redBefore = Machines(40);

    // Select, move next to the enemy, then battle from the command window
    // and click the enemy.
    ClickHex(20, 20);
    ASSERT_TRUE(WaitFor([&] { return Ask(kTestHookMoveState) == 1; }, 10000)) << "not selected";
    ClickHex(22, 20);
    ASSERT_TRUE(WaitFor([&] { return Ask(kTestHookMoveState) == 2; }, 20000)) << "not moved";
    HWND command = FindTopWindow(program_.dwProcessId, kCommandClass);
    ASSERT_NE(command, nullptr) << "no command window";
    PostMessageA(command, WM_COMMAND, kCommandBattleButton,
                 reinterpret_cast<LPARAM>(GetDlgItem(command, kCommandBattleButton)));
    ClickHex(23, 20);

    // The prediction comes up first and is confirmed; the scene (a wide
    // window without buttons) follows and closes by itself.
    HWND prediction = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            prediction = FindTopWindow(program_.dwProcessId);
            return prediction && GetDlgItem(prediction, 20002);
        },
        20000))
        << "no battle prediction";
    EXPECT_EQ(TitleOf(prediction), L"戦闘予想");
    answered_.insert(prediction);
    PostMessageA(prediction, WM_COMMAND, 20001, 0);
    bool sceneSeen = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            HWND d = FindTopWindow(program_.dwProcessId);
            RECT client{};
            if (d && d != prediction && GetClientRect(d, &client) && client.right >= 500 &&
                !GetDlgItem(d, IDOK) && !GetDlgItem(d, 20001))
                sceneSeen = true;
            else
                AnswerWhatComesUp();
            return Ask(kTestHookMoveState) == 0 && FindTopWindow(program_.dwProcessId) == nullptr;
        },
        30000))
        << "the battle did not end";
    EXPECT_TRUE(sceneSeen) << "no battle scene";
    EXPECT_LT(Machines(40), redBefore) << "the attack did no harm";
    EXPECT_EQ(PartyX(0), 22) << "the tank did not stay where it moved";
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);

    // End the action phase from the tool window; in the production phase
    // order one unit at Blue's army base (9,6).
    ClickToolEndPhase();
    ASSERT_TRUE(WaitFor(
        [&] {
            AnswerWhatComesUp();
            return Ask(kTestHookPhase) == kPhaseProduction;
        },
        20000));
    const LRESULT fundsBefore = Ask(kTestHookFunds, 1);
    ClickHex(9, 6);
    HWND production = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            production = FindTopWindow(program_.dwProcessId);
            return production && GetDlgItem(production, kProductionCandidates);
        },
        20000))
        << "no production dialog";
    answered_.insert(production);
    HWND candidates = GetDlgItem(production, kProductionCandidates);
    ASSERT_GT(SendMessageA(candidates, LB_GETCOUNT, 0, 0), 0);
    SendMessageA(candidates, LB_SETCURSEL, 0, 0);
    PostMessageA(production, WM_COMMAND, MAKEWPARAM(kProductionCandidates, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(candidates));
    PostMessageA(production, WM_COMMAND, kProductionAdd, 0);
    PostMessageA(production, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(production); }, 20000));
    EXPECT_LT(Ask(kTestHookFunds, 1), fundsBefore) << "nothing was ordered";

    // End the turn: Red plays, then Blue's second turn begins.
    ClickToolEndPhase();
    ASSERT_TRUE(WaitFor(
        [&] {
            AnswerWhatComesUp();
            return Ask(kTestHookTurn) == 2;
        },
        120000))
        << "the turn did not advance";
    ASSERT_TRUE(WaitForBlueAction(120000));
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);

    // Every information window opens from the menus and closes again.
    const struct {
        int command;
        const char* cls;
    } windows[] = {{2032, "ZrPartyWinClass"},   {2033, "ZrProgressWinClass"},
                   {2022, "ZrNationWinClass"},  {2020, "ZrWeaponWinClass"},
                   {2021, "ZrTerrainWinClass"}, {40006, "ZrLabelWinClass"}};
    for (const auto& w : windows) {
        PostMessageA(frame_, WM_COMMAND, w.command, 0);
        EXPECT_TRUE(WaitFor([&] { return FindChildOfClass(frame_, w.cls) != nullptr; }, 10000))
            << w.cls << " did not open";
        PostMessageA(frame_, WM_COMMAND, w.command, 0);
        EXPECT_TRUE(WaitFor([&] { return FindChildOfClass(frame_, w.cls) == nullptr; }, 10000))
            << w.cls << " did not close";
    }
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);

    // Labels stuck by dragging their cards from the label window onto the
    // map: Blue's first party label on the tank, removed with the delete
    // button; Blue's first hex label on the tank's starting hex, then
    // dragged on to the next hex, and removed.
    HWND labels = OpenLabelWindow();
    ASSERT_NE(labels, nullptr);
    const int tankX = PartyX(0), tankY = PartyY(0);
    ASSERT_EQ(PartyLabelAt(tankX, tankY), 255);
    ASSERT_NO_FATAL_FAILURE(DragCardToHex(labels, 1, tankX, tankY));
    ASSERT_NO_FATAL_FAILURE(WaitForLabels([&] { return PartyLabelAt(tankX, tankY) == 0; },
                                          "the party label is not on the tank"));
    RECT frameArea;
    GetWindowRect(frame_, &frameArea);
    SaveScreenArea(frameArea, "play-party-label.bmp");
    ASSERT_NO_FATAL_FAILURE(DeleteCurrentLabel(labels));
    ASSERT_NO_FATAL_FAILURE(WaitForLabels([&] { return PartyLabelAt(tankX, tankY) == 255; },
                                          "the party label was not removed"));

    ASSERT_NO_FATAL_FAILURE(ClickLabelButton(labels, kLabelHexKindButton));
    ASSERT_EQ(HexLabelAt(20, 20), 255);
    ASSERT_NO_FATAL_FAILURE(DragCardToHex(labels, 1, 20, 20));
    ASSERT_NO_FATAL_FAILURE(
        WaitForLabels([&] { return HexLabelAt(20, 20) == 4; }, "the hex label is not on the hex"));
    ASSERT_NO_FATAL_FAILURE(DragCardToHex(labels, 1, 21, 20));
    ASSERT_NO_FATAL_FAILURE(
        WaitForLabels([&] { return HexLabelAt(21, 20) == 4; }, "the hex label did not move"));
    EXPECT_EQ(HexLabelAt(20, 20), 255) << "the hex label stayed behind";
    SaveScreenArea(frameArea, "play-hex-label.bmp");
    ASSERT_NO_FATAL_FAILURE(DeleteCurrentLabel(labels));
    ASSERT_NO_FATAL_FAILURE(
        WaitForLabels([&] { return HexLabelAt(21, 20) == 255; }, "the hex label was not removed"));
    PostMessageA(frame_, WM_COMMAND, 40006, 0);
    EXPECT_TRUE(WaitFor([&] { return FindChildOfClass(frame_, kLabelClass) == nullptr; }, 10000));
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);

    // Save under a new name through the save dialog.
    const std::string saved = folder_ + "save\\skirmish-turn2.qeg";
    PostMessageA(frame_, WM_COMMAND, 2005, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(saved));
    ASSERT_TRUE(WaitFor(
        [&] {
            return GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES &&
                   FindTopWindow(program_.dwProcessId) == nullptr;
        },
        20000))
        << "the game was not saved";
    const uint64_t hash = Hash();

    // Quit right after the save: the save question comes all the same
    // ("保存しない"), then the quit question; the program ends cleanly.
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    HWND quit = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            quit = FindTopWindow(program_.dwProcessId);
            return quit && (GetDlgItem(quit, IDYES) || GetDlgItem(quit, 20004));
        },
        20000))
        << "no save question";
    ASSERT_NE(GetDlgItem(quit, 20004), nullptr) << "no save question for a game just saved";
    PostMessageA(quit, WM_COMMAND, 20004, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            quit = FindTopWindow(program_.dwProcessId);
            return quit && GetDlgItem(quit, IDYES);
        },
        20000))
        << "no quit question";
    PostMessageA(quit, WM_COMMAND, IDYES, 0);
    ASSERT_EQ(WaitForSingleObject(program_.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program_.hProcess, &code);
    EXPECT_EQ(code, 0u);

    // Started again, the saved game opens to the same state and plays on.
    answered_.clear();
    ASSERT_NO_FATAL_FAILURE(StartWithoutGame());
    ASSERT_NO_FATAL_FAILURE(OpenGame(saved));
    EXPECT_EQ(Hash(), hash) << "the reopened game differs from the saved one";
    EXPECT_EQ(Ask(kTestHookTurn), 2);
    ClickToolEndPhase();
    ASSERT_TRUE(WaitFor(
        [&] {
            AnswerWhatComesUp();
            return Ask(kTestHookPhase) == kPhaseProduction;
        },
        20000));
    ClickToolEndPhase();
    ASSERT_TRUE(WaitFor(
        [&] {
            AnswerWhatComesUp();
            return Ask(kTestHookTurn) == 3;
        },
        120000))
        << "the reopened game did not go on";
    ASSERT_TRUE(WaitForBlueAction(120000));
    EXPECT_EQ(Ask(kTestHookCheckInvariants), 1);
}

} // namespace

// A person's game, played in the real program from the ready-to-run tree by
// the messages a person's clicks send: a small scenario opened through the
// open dialog, a Blue party selected, moved and sent into battle (prediction,
// scene), a unit ordered in the production dialog, both phases ended from the
// tool window, the computer's Red answering, every information window opened
// and closed from the menus, and the game saved, the program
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

namespace {

using namespace program_test;

const char kMapClass[] = "ZrViewMapClass";
const char kToolClass[] = "ZrToolWinClass";
const char kCommandClass[] = "ZrCommandWinClass";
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

    // Quit without saving again: the program ends cleanly.
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            question = FindTopWindow(program_.dwProcessId);
            return question && GetDlgItem(question, 20004);
        },
        20000))
        << "no save question";
    PostMessageA(question, WM_COMMAND, 20004, 0);
    HWND quit = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            quit = FindTopWindow(program_.dwProcessId);
            return quit && quit != question && GetDlgItem(quit, IDYES);
        },
        20000));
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

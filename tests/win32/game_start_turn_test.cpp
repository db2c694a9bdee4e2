// The first turn of an opened game: the opening posts the turn step to the
// main frame, so the turn runs once the main loop takes the message, after
// the opening has returned, and not inside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/main_frame.h"
#include "frame/test_hook.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "resources/resource_ids.h"
#include "tests/win32/running_game_fixture.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

int AnswerOk(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

// The conditions dialog and any question of the turn pressed OK.
std::vector<std::string> gDialogs;
void PressOk(HWND dialog, const char* name)
{
    gDialogs.push_back(name ? name : "");
    const bool replenish = name && std::string(name) == "ReplenshDialogBox";
    PostMessageA(dialog, WM_COMMAND, replenish ? IDC_PARTY_OK : IDOK, 0);
}

int CountDialogs(const char* name)
{
    return static_cast<int>(std::count(gDialogs.begin(), gDialogs.end(), std::string(name)));
}

class GameStartTurnTest : public program_test::RunningGameFixture {
protected:
    GameStartTurnTest() : RunningGameFixture("startturn", program_test::GameAtStart::kNone) {}

    void SetUp() override
    {
        gDialogs.clear();
        SetMessageBoxHook(AnswerOk);
        SetModalDialogHook(PressOk);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        savedSwitches_ = gEnvSettings;
        gEnvSettings.chimeSw = 0;
        // The program active, as a person's is when it opens a game: the
        // turn-start wait has nothing to wait for.
        SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, 0);
    }

    void TearDown() override
    {
        RunningGameFixture::TearDown();
        gEnvSettings = savedSwitches_;
    }

    EnvSettings savedSwitches_ = {};
};

TEST_F(GameStartTurnTest, TheFirstTurnRunsAfterTheOpeningHasReturned)
{
    Drain();
    // The built-in map opened as the start-up opens it.
    SendMessageA(frame_, UM_OPEN_BUILTIN_MAP, 0, 0);
    ASSERT_EQ(GetPhaseState(), kPhaseStateGameRunning);
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->turn, 1);
    EXPECT_EQ(h->currentNation, 1);
    EXPECT_EQ(h->phase, kPhaseTurnStart) << "the turn ran inside the opening";
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, frame_, UM_START_NEXT_TURN, UM_START_NEXT_TURN, PM_NOREMOVE));
    EXPECT_TRUE(IsTurnStepPosted());
    EXPECT_EQ(AnswerTestHook(kTestHookAwaits, 0), kAwaitsNothing)
        << "a driver asking now must not take the game for one waiting for a person";

    // The main loop takes the message: the turn runs to the person's
    // production phase (the map has no parties, so the action phase passes).
    for (int i = 0; i < 200 && h->phase != kPhaseProduction; ++i) {
        Drain();
        Sleep(10);
    }
    EXPECT_EQ(h->phase, kPhaseProduction);
    EXPECT_EQ(h->currentNation, 1);
    EXPECT_FALSE(IsTurnStepPosted());
    EXPECT_EQ(AnswerTestHook(kTestHookAwaits, 0), kAwaitsPerson);
}

// A saved game that resumes in a person's replenishing phase asks its
// questions once the main loop runs the turn, after the opening has returned.
TEST_F(GameStartTurnTest, ALoadedGamesReplenishQuestionComesAfterTheOpening)
{
    Drain();
    const std::string fixture = std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_roads.qeg";
    ASSERT_EQ(LoadGameFile(fixture.c_str(), nullptr), 1);
    GameHeader* h = GetGameHeader();
    h->started = 1;
    h->currentNation = 1;
    h->phase = kPhaseReplenish;
    Nation& blue = GetNationTable()[0];
    ASSERT_EQ(blue.controller, kControllerHuman);
    blue.funds = 1000000;
    // Blue's capital houses a fighter and a supply truck: the one that is
    // replenished in a base is left short of machines.
    Party* parties = GetPartyTable();
    unsigned shortOne = kNoParty;
    for (unsigned id : {1u, 2u})
        if (GetWeaponTable()[parties[id].weapon].supplyFlags & 0x06)
            shortOne = id;
    ASSERT_NE(shortOne, kNoParty);
    parties[shortOne].machines = 5;
    const std::string path = program_.Path() + "\\replenish.qeg";
    ASSERT_EQ(WriteGameSaveFiles(path.c_str()), 1);

    SetGameKind(kGameKindNone);
    gDialogs.clear();
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, path.c_str()), 1);
    EXPECT_EQ(CountDialogs("ReplenshDialogBox"), 0) << "asked inside the opening";
    EXPECT_EQ(h->phase, kPhaseReplenish);
    for (int i = 0; i < 200 && h->phase == kPhaseReplenish; ++i) {
        Drain();
        Sleep(10);
    }
    EXPECT_NE(h->phase, kPhaseReplenish);
    EXPECT_EQ(CountDialogs("ReplenshDialogBox"), 1);
    EXPECT_GT(parties[shortOne].machines, 5);
}

} // namespace

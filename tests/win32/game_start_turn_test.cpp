// The first turn of an opened game: the opening posts the turn step to the
// main frame, so the turn runs once the main loop takes the message, after
// the opening has returned, and not inside it.
#include <windows.h>

#include <gtest/gtest.h>

#include "frame/main_frame.h"
#include "frame/test_hook.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/win32/running_game_fixture.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

int AnswerOk(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

// The conditions dialog and any notice of the turn's start pressed OK.
void PressOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class GameStartTurnTest : public program_test::RunningGameFixture {
protected:
    GameStartTurnTest() : RunningGameFixture("startturn", program_test::GameAtStart::kNone) {}

    void SetUp() override
    {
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

} // namespace

// The test menu's guest entry (command 40001): the network set-up sequence
// run as a guest, through the routine network play installs.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/save_flow.h"
#include "frame/main_frame.h"
#include "resources/resource_ids.h"
#include "tests/win32/running_game_fixture.h"

namespace {

std::vector<std::pair<HWND, int>> gRuns;

int RecordSetup(HWND owner, int host)
{
    gRuns.push_back({owner, host});
    return 1;
}

class GuestSetupTest : public program_test::RunningGameFixture {
protected:
    GuestSetupTest() : RunningGameFixture("guestsetup", program_test::GameAtStart::kNone) {}
    void SetUp() override
    {
        gRuns.clear();
        RunningGameFixture::SetUp();
    }
    void TearDown() override
    {
        SetNetworkGameSetupRoutine(nullptr);
        RunningGameFixture::TearDown();
    }
};

TEST_F(GuestSetupTest, RunsTheSetUpAsAGuestOnceItIsInstalled)
{
    RunGuestNetworkSetup(frame_); // nothing installed yet: nothing runs
    EXPECT_TRUE(gRuns.empty());
    SetNetworkGameSetupRoutine(RecordSetup);
    RunGuestNetworkSetup(frame_);
    // The frame's command reaches the same routine.
    OnMainCommand(frame_, IDM_GUEST_SETUP, 0);
    const std::vector<std::pair<HWND, int>> expected = {{frame_, 0}, {frame_, 0}};
    EXPECT_EQ(gRuns, expected);
}

} // namespace

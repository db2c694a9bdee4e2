// The one install of the rules and the one reset of their state.
#include <gtest/gtest.h>

#include <string>

#include "model/attack.h"
#include "model/capture.h"
#include "model/combat.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "think/action_executor.h"
#include "think/game_rules.h"

namespace {

// Keeps the hook tables of the process and puts them back.
class GameRulesTest : public ::testing::Test {
protected:
    // Copied while the fixture object is built, which the test framework does anew for each test,
    // so it holds the hooks from before the test body changes them. TearDown writes this copy
    // back.
    ThinkExecutorHooks executor = gThinkExecutorHooks;

    void TearDown() override
    {
        gThinkExecutorHooks = executor;
        ResetGameRuleState();
    }
};

TEST_F(GameRulesTest, InstallPutsEveryRuleInPlace)
{
    // An emptied table must be reported first; otherwise the null result after the install would
    // prove nothing, as the rules could have been in place already.
    gThinkExecutorHooks = ThinkExecutorHooks{};
    EXPECT_NE(FindMissingGameRule(), nullptr);
    InstallGameRules();
    EXPECT_EQ(FindMissingGameRule(), nullptr);
}

// Each executor routine left at anything but its rule is found, so a
// scripted executor left behind cannot go unnoticed.
TEST_F(GameRulesTest, EachHookLeftOutIsNamed)
{
    struct Case {
        const char* part;
        // The entries are lambdas without captures, which convert to plain function pointers; they
        // can reach the hook table because it is a global.
        void (*leaveOut)();
    };
    const Case cases[] = {
        {"executor", [] { gThinkExecutorHooks.SelectParty = nullptr; }},
        {"executor", [] { gThinkExecutorHooks.OnDestinationClick = nullptr; }},
        {"executor", [] { gThinkExecutorHooks.OnConfirmClick = nullptr; }},
        {"executor", [] { gThinkExecutorHooks.CalcPartyMoveRangeAt = nullptr; }},
        {"executor", [] { gThinkExecutorHooks.ClearSelection = nullptr; }},
    };
    for (const Case& c : cases) {
        // Installing again for every case fills the hook left out by the case before, so exactly
        // one is missing when the search runs.
        InstallGameRules();
        c.leaveOut();
        const char* missing = FindMissingGameRule();
        // This has to stop the test, since building a std::string from a null pointer below is
        // undefined.
        ASSERT_NE(missing, nullptr) << c.part;
        EXPECT_NE(std::string(missing).find(c.part), std::string::npos) << missing;
    }
}

TEST_F(GameRulesTest, ResetLeavesTheStateOfANewProcess)
{
    // The values set from here on differ from those expected after the reset, so a reset that
    // skipped one of them would be noticed.
    SetComputerActingFlag(true);
    SetTurnStepPending(true);
    SetTurnStartWaiting(true);
    SetPhaseState(kPhaseStateGameRunning);
    SetGameFlag();
    SetGameKind(kGameKindFromFile);
    gSelection.party = 7;
    gSelection.gSurrenderAnswer = 1;
    gSelection.gBattleSeed = 99;
    gMovePathLength = 5;
    gPartyMoving = 1;
    gMoverStaysInContainer = true;
    gBattleRecord.attacker = 3;
    gIgnoreAttackRange = 1;
    gUncappedKills = 1;
    gMarkTargets = 1;

    ResetGameRuleState();

    EXPECT_FALSE(GetComputerActingFlag());
    EXPECT_FALSE(IsTurnStepPending());
    EXPECT_FALSE(IsTurnStartWaiting());
    EXPECT_FALSE(GetDelegateFlag());
    EXPECT_EQ(GetPhaseState(), kPhaseStateNoGame);
    EXPECT_FALSE(GetGameFlag());
    EXPECT_EQ(GetGameKind(), kGameKindNone);
    EXPECT_FALSE(GetGameOverFlag());
    // The empty selection is kNoParty and not 0, because 0 is the number of a party slot.
    EXPECT_EQ(gSelection.party, kNoParty);
    const MoveSelection selection = gSelection;
    EXPECT_EQ(selection.targetParty, kNoParty);
    EXPECT_EQ(+selection.gSurrenderAnswer, 0);
    EXPECT_EQ(+selection.gBattleSeed, 0u);
    EXPECT_EQ(gMovePathLength, 0);
    EXPECT_EQ(gPartyMoving, 0);
    EXPECT_FALSE(gMoverStaysInContainer);
    EXPECT_EQ(gBattleRecord.attacker, 0);
    EXPECT_EQ(gIgnoreAttackRange, 0);
    EXPECT_EQ(gUncappedKills, 0);
    EXPECT_EQ(gMarkTargets, 0);
}

} // namespace

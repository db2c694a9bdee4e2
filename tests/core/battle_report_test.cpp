// What the battle dialogs show of each side and the result dialog's steps.
#include <gtest/gtest.h>

#include <string>

#include "model/battle_report.h"

namespace {

// Fields not passed here stay zero. The five arguments share one type, so a swapped pair would
// compile unnoticed; keep the order attack, defence, kills, then the actual values.
BattleResult Result(uint16_t expectedAttack, uint16_t defence, uint16_t expectedKills,
                    uint16_t actualAttack, uint16_t actualKills)
{
    BattleResult r = {};
    r.expectedAttack = expectedAttack;
    r.defence = defence;
    r.expectedKills = expectedKills;
    r.actualAttack = actualAttack;
    r.actualKills = actualKills;
    return r;
}

TEST(BattleReport, PredictionShowsExpectedValuesAndTheOtherSidesExpectedKills)
{
    // The actual values 55 and 6 differ from the expected 37 and 4, so a report that read the
    // wrong set would show.
    const BattleResult own = Result(37, 8, 4, 55, 6);
    // Icons are the machines capped at ten; marks are the other side's expected kills capped at
    // the icons. So 5 kills against 3 machines give 3 marks, and 12 against 10 give 10.
    struct Case {
        uint16_t otherExpectedKills;
        unsigned machines;
        int icons, marks;
    } cases[] = {
        {0, 10, 10, 0}, {3, 10, 10, 3}, {12, 10, 10, 10},
        {2, 3, 3, 2},   {5, 3, 3, 3},   {4, 14, 10, 4},
    };
    for (const Case& c : cases) {
        // The 9 actual kills must not reach the marks of a prediction.
        const BattleResult other = Result(1, 1, c.otherExpectedKills, 1, 9);
        const BattleSideReport r =
            MakeBattleSideReport(kBattlePrediction, true, own, other, c.machines, 1);
        EXPECT_STREQ(r.attack, " 37");
        EXPECT_STREQ(r.defence, "  8");
        EXPECT_EQ(r.icons, c.icons) << c.machines;
        EXPECT_EQ(r.marks, c.marks) << c.otherExpectedKills;
    }
}

TEST(BattleReport, OutcomeMarksGrowWithTheStepUpToKillsAndTen)
{
    const BattleResult own = Result(37, 120, 4, 55, 6);
    // Marks are the smallest of step - 1, the other side's actual kills and ten: 6 kills at step 6
    // give 5, at step 11 still 6, and 15 kills at step 13 give 10.
    struct Case {
        uint16_t otherActualKills;
        int step, marks;
    } cases[] = {
        {6, 1, 0},    {6, 2, 1},    {6, 6, 5}, {6, 7, 6},   {6, 11, 6},
        {15, 11, 10}, {15, 13, 10}, {0, 9, 0}, {10, 10, 9},
    };
    for (const Case& c : cases) {
        const BattleResult other = Result(1, 1, 2, 1, c.otherActualKills);
        const BattleSideReport r =
            MakeBattleSideReport(kBattleOutcome, true, own, other, 10, c.step);
        EXPECT_STREQ(r.attack, " 55");
        EXPECT_STREQ(r.defence, "120");
        EXPECT_EQ(r.marks, c.marks) << c.otherActualKills << " step " << c.step;
    }
}

TEST(BattleReport, MissingDefenderHasNoIconsAndBlankOutcomeValues)
{
    const BattleResult zero = {};
    const BattleResult attacker = Result(20, 5, 3, 25, 4);
    // The attacker's 4 kills at step 12 would give 4 marks if the defender were present.
    const BattleSideReport outcome =
        MakeBattleSideReport(kBattleOutcome, false, zero, attacker, 10, 12);
    EXPECT_FALSE(outcome.present);
    EXPECT_STREQ(outcome.attack, "   ");
    EXPECT_STREQ(outcome.defence, "   ");
    EXPECT_EQ(outcome.icons, 0);
    EXPECT_EQ(outcome.marks, 0);
    const BattleSideReport prediction =
        MakeBattleSideReport(kBattlePrediction, false, zero, attacker, 10, 1);
    // Unlike the outcome, a prediction prints the zero of an absent side.
    EXPECT_STREQ(prediction.attack, "  0");
    EXPECT_EQ(prediction.icons, 0);
    EXPECT_EQ(prediction.marks, 0);
}

TEST(BattleReport, ValuesOfMoreThanThreeDigitsAreShownWhole)
{
    // Three is only the least width; 65535 is the longest text a 16-bit value can need.
    const BattleResult own = Result(4000, 1000, 0, 65535, 0);
    const BattleResult other = {};
    const BattleSideReport r = MakeBattleSideReport(kBattleOutcome, true, own, other, 1, 1);
    EXPECT_STREQ(r.attack, "65535");
    EXPECT_STREQ(r.defence, "1000");
}

TEST(BattleReport, ResultStepsRunThirteenTicksAndTakeAboutTwoSeconds)
{
    uint8_t step = kBattleResultFirstStep;
    int elapsed = kBattleResultSlowMs; // the first tick comes after 500 ms
    int period = kBattleResultSlowMs;
    std::string trace;
    int ticks = 0;
    for (;;) {
        ++ticks;
        const BattleResultTick t = AdvanceBattleResultStep(&step);
        // The closing tick leaves before any period is added, so only twelve periods count.
        if (t.close)
            break;
        trace += t.redraw ? std::to_string(t.drawStep) + "," : "slow,";
        // A timerMs of 0 keeps the period already running.
        if (t.timerMs)
            period = t.timerMs;
        elapsed += period;
        // Stops the loop if the steps never close.
        ASSERT_LT(ticks, 20);
    }
    EXPECT_EQ(ticks, 13);
    EXPECT_EQ(trace, "1,2,3,4,5,6,7,8,9,10,11,slow,");
    // 500 before the first tick, eleven fast periods of 100, then 500 after the slow tick.
    EXPECT_EQ(elapsed, 2100);
    EXPECT_EQ(step, kBattleResultLastStep);
    // Step 1 speeds the timer up; step 12 slows it down.
    step = 1;
    EXPECT_EQ(AdvanceBattleResultStep(&step).timerMs, kBattleResultFastMs);
    // The call above moved step on to 2, which leaves the timer alone.
    EXPECT_EQ(AdvanceBattleResultStep(&step).timerMs, 0);
    step = 12;
    EXPECT_EQ(AdvanceBattleResultStep(&step).timerMs, kBattleResultSlowMs);
    // A step beyond the last closes at once and is left unchanged.
    step = 200;
    EXPECT_TRUE(AdvanceBattleResultStep(&step).close);
    EXPECT_EQ(step, 200);
}

} // namespace

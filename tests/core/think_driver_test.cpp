// The think driver: program start, passes and repeat counts, dropped letters,
// progress, the end of a program, think-level clamping, the threats near the
// capital and the choice of the target nation.
#include "think_fixture.h"

#include "model/capture.h"
#include "model/labels.h"
#include "model/movement.h"

namespace {

using namespace think_test;

struct ProgressUi : GameUiPort {
    std::vector<int> progress;
    void UpdateThinkProgress(int percent) override { progress.push_back(percent); }
};

class ThinkDriverTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        if (IsSkipped())
            return;
        std::memset(GetThinkProgramTable(), 0, sizeof(ThinkProgram) * kThinkProgramCount);
    }

    void SetProgram(int level, const std::vector<ThinkCommand>& commands)
    {
        ThinkProgram& p = GetThinkProgramTable()[level - 1];
        std::memset(&p, 0, sizeof p);
        for (size_t i = 0; i < commands.size() && i < 64; ++i)
            p.commands[i] = commands[i];
    }

    // Nation 1 with n parties that have all acted: each pass takes one step.
    void GiveActedParties(int n)
    {
        for (int i = 0; i < n; ++i) {
            Party& p = PlaceParty(static_cast<unsigned>(i), kTank, 10 + i, 10);
            p.flags = kPartyActed;
        }
    }

    int Start() { return StartThinkProgram(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset); }

    size_t EndOrders() const
    {
        size_t n = 0;
        for (const PartyAction& a : RecordedActions())
            n += a.kind == kActionEnd;
        return n;
    }
};

ThinkCommand Cmd(char letter, uint8_t repeat = 1)
{
    return ThinkCommand{static_cast<uint8_t>(letter), repeat, {0, 0, 0, 0}};
}

TEST_F(ThinkDriverTest, EmptyProgramOrNoPartyStartsNothing)
{
    GiveActedParties(1);
    SetProgram(2, {});
    EXPECT_EQ(Start(), 0);

    SetProgram(2, {Cmd('J')});
    EXPECT_EQ(Start(), 1);
    ClearParty(GetPartyTable());
    EXPECT_EQ(Start(), 0);
}

TEST_F(ThinkDriverTest, StoredRepeatZeroRunsTwoHundredFiftySixPasses)
{
    GiveActedParties(40);
    SetProgram(2, {Cmd('J', 0)});
    ASSERT_EQ(Start(), 1);
    int steps = 0;
    while (EndOrders() == 0 && steps < 1000) {
        StepThink();
        ++steps;
    }
    // 256 passes of one step each, then the step that orders the end.
    EXPECT_EQ(steps, 257);
    EXPECT_EQ(RecordedActions().size(), 1u);
}

TEST_F(ThinkDriverTest, ProgressOfFourCommands)
{
    GiveActedParties(3);
    SetProgram(2, {Cmd('J'), Cmd('P'), Cmd('T'), Cmd('U')});
    ASSERT_EQ(Start(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(StepThink());
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 100}));
    EXPECT_EQ(EndOrders(), 1u);
}

TEST_F(ThinkDriverTest, ProgressWhileAPassIsUnderWay)
{
    // Two parties not acted: one handler call per step, then a step that
    // skips the empty rest and ends the pass.
    PlaceParty(0, kTank, 10, 10);
    PlaceParty(5, kTank, 12, 10);
    SetProgram(2, {Cmd('J'), Cmd('P'), Cmd('T'), Cmd('U')});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(StepThink(), 0);  // party 0
    EXPECT_EQ(StepThink(), 0);  // party 5
    EXPECT_EQ(StepThink(), 25); // slots 6-39 empty: the pass ends
    EXPECT_EQ(StepThink(), 25); // party 0 under P
}

TEST_F(ThinkDriverTest, BadLettersAreDroppedInOneStep)
{
    GiveActedParties(1);
    SetProgram(2, {Cmd('#'), Cmd('J'), Cmd('a'), Cmd('J')});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(StepThink(), 25); // '#' dropped
    EXPECT_EQ(StepThink(), 50); // J pass
    EXPECT_EQ(StepThink(), 75); // 'a' dropped
    EXPECT_EQ(StepThink(), 100);
    EXPECT_EQ(EndOrders(), 0u);
    StepThink();
    EXPECT_EQ(EndOrders(), 1u);
}

TEST_F(ThinkDriverTest, SixtyFourCommandsEndWithoutReadingPastTheProgram)
{
    GiveActedParties(1);
    std::vector<ThinkCommand> full(64, Cmd('J'));
    SetProgram(2, full);
    // The next program starts with a letter that must never run for level 2.
    SetProgram(3, {Cmd('R'), Cmd('R')});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(GetThinkContext()->count, 64);
    for (int i = 0; i < 64; ++i)
        StepThink();
    EXPECT_EQ(EndOrders(), 0u);
    EXPECT_EQ(StepThink(), 100);
    EXPECT_EQ(EndOrders(), 1u);
}

TEST_F(ThinkDriverTest, ThinkLevelOutsideOneToThreeIsClamped)
{
    GiveActedParties(1);
    SetProgram(1, {Cmd('J')});
    SetProgram(2, {});
    SetProgram(3, {});
    struct Row {
        uint8_t level;
        int started;
    } rows[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {255, 0}};
    for (const Row& row : rows) {
        GetNationTable()[0].thinkLevel = row.level;
        EXPECT_EQ(Start(), row.started) << "level " << int(row.level);
    }
}

TEST_F(ThinkDriverTest, IdleStepReportsProgressButNotAfterTheEnd)
{
    ProgressUi ui;
    GameUiPort* old = SetGameUi(&ui);
    GiveActedParties(1);
    SetProgram(2, {Cmd('J'), Cmd('J')});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(ThinkIdleStep(), 50);
    EXPECT_EQ(ThinkIdleStep(), 100);
    EXPECT_EQ(ThinkIdleStep(), 100); // the end order
    SetGameUi(old);
    EXPECT_EQ(ui.progress, (std::vector<int>{50, 100}));
}

TEST_F(ThinkDriverTest, NothingIsOrderedAfterTheGameEnded)
{
    PlaceParty(0, kTank, 10, 10);
    SetProgram(2, {Cmd('R')});
    ASSERT_EQ(Start(), 1);
    SetGameOverFlag();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(StepThink(), 100);
    EXPECT_TRUE(RecordedActions().empty());
}

TEST_F(ThinkDriverTest, EnemyNearTheCapital)
{
    // Capital of nation 1 at (20, 20).
    GetNationTable()[0].capitalX = 20;
    GetNationTable()[0].capitalY = 20;
    struct Row {
        int x, y;
        unsigned owner; // party id base
        bool allied;
        uint8_t near8, near16;
    } rows[] = {
        {28, 20, 40, false, 1, 1}, // distance 8
        {29, 20, 40, false, 0, 1}, // distance 9
        {36, 20, 40, false, 0, 1}, // distance 16
        {37, 20, 40, false, 0, 0}, // distance 17
        {22, 20, 40, true, 0, 0},  // an ally's party next door
        {22, 20, 1, false, 0, 0},  // the nation's own party
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].party = kNoParty;
        GetNationTable()[0].allianceMask = row.allied ? 0x03 : 0x01;
        PlaceParty(row.owner, kTank, row.x, row.y);
        FillContext();
        EXPECT_EQ(GetThinkContext()->enemyNear8, row.near8) << row.x;
        EXPECT_EQ(GetThinkContext()->enemyNear16, row.near16) << row.x;
        ClearParty(GetPartyTable() + row.owner);
    }
}

// Capitals (x, y) of nations 1-4 and who is in play; nation 1 acts.
struct TargetRow {
    const char* name;
    uint8_t capitals[4][2];
    uint8_t controllers[4];
    uint8_t allianceMask1;
    bool walledIn4; // nation 4's capital ringed by sea
    uint8_t expected;
};

class ChooseTargetTest : public ThinkTest {};

TEST_F(ChooseTargetTest, Table)
{
    const TargetRow rows[] = {
        {"one enemy far away", {{2, 2}, {45, 45}, {0, 0}, {0, 0}}, {3, 3, 0, 0}, 0x01, false, 2},
        {"equal distances within the limit: lower nation",
         {{20, 20}, {30, 20}, {10, 20}, {0, 0}},
         {3, 3, 3, 0},
         0x01,
         false,
         2},
        {"nearer one within the limit",
         {{20, 20}, {31, 20}, {10, 20}, {0, 0}},
         {3, 3, 3, 0},
         0x01,
         false,
         3},
        {"allies are no candidates",
         {{20, 20}, {22, 20}, {45, 45}, {0, 0}},
         {3, 3, 3, 0},
         0x03,
         false,
         3},
        {"out of play is no candidate",
         {{20, 20}, {22, 20}, {45, 45}, {0, 0}},
         {3, 1, 3, 0},
         0x01,
         false,
         3},
        {"beyond the limit: the reachable one before a nearer walled-in one",
         {{20, 20}, {0, 0}, {45, 20}, {20, 40}},
         {3, 0, 3, 3},
         0x01,
         true,
         3},
        {"beyond the limit, none walled: the nearest",
         {{20, 20}, {0, 0}, {45, 20}, {20, 40}},
         {3, 0, 3, 3},
         0x01,
         false,
         4},
    };
    for (const TargetRow& row : rows) {
        for (int n = 0; n < 4; ++n) {
            Nation& nation = GetNationTable()[n];
            nation.capitalX = row.capitals[n][0];
            nation.capitalY = row.capitals[n][1];
            nation.controller = row.controllers[n];
        }
        GetNationTable()[0].allianceMask = row.allianceMask1;
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].terrain = 1;
        if (row.walledIn4) {
            for (int d = 0; d < 6; ++d) {
                uint16_t nx, ny;
                HexNeighbour(row.capitals[3][0], row.capitals[3][1], d, &nx, &ny);
                GetMapHex(nx, ny)->terrain = 8; // sea
            }
        }
        FillContext();
        EXPECT_EQ(GetThinkContext()->targetNation, row.expected) << row.name;
        const Nation& t = GetNationTable()[row.expected - 1];
        EXPECT_EQ(GetThinkContext()->targetX, t.capitalX) << row.name;
        EXPECT_EQ(GetThinkContext()->targetY, t.capitalY) << row.name;
        EXPECT_EQ(GetThinkContext()->targetReachable, 1) << row.name;
    }
}

// A nation whose capital fell but that lives on its victory label stays a
// target at its capital's hex, which the marchers can reach.
TEST_F(ChooseTargetTest, ANationLivingOnItsLabelAfterItsCapitalFellIsTargetedThere)
{
    GetNationTable()[2].controller = 0;
    GetNationTable()[3].controller = 0;
    PlaceBuilding(0, kBuildingCapital, 1, 5, 5);
    PlaceBuilding(1, kBuildingCapital, 2, 40, 5);
    GetNationTable()[0].buildingCounts[0] = 1;
    GetNationTable()[1].buildingCounts[0] = 1;
    PlaceParty(40, kTank, 30, 30);
    GetGameHeader()->currentNation = 2;
    ASSERT_EQ(StickPartyLabel(MakeLabelSlot(1, kLabelKindVictory, 0), 40, "hold"), 1);
    GetGameHeader()->currentNation = 1;
    CaptureSiteBy(1, 1);
    ASSERT_EQ(GetBuildingTable()[1].owner, 1);
    ASSERT_TRUE(IsNationAlive(2)) << "its label holds it";

    FillContext();
    EXPECT_EQ(GetThinkContext()->targetNation, 2);
    EXPECT_EQ(GetThinkContext()->targetX, 40);
    EXPECT_EQ(GetThinkContext()->targetY, 5);
    EXPECT_EQ(GetThinkContext()->targetReachable, 1);
}

TEST_F(ChooseTargetTest, TheLimitIsTwelveToFifteenFromTheDraw)
{
    // Nation 3 at distance 14 but walled in; nation 4 at distance 20 and
    // reachable. Nation 3 is taken only when the drawn limit reaches 14.
    GetNationTable()[1].controller = 0;
    GetNationTable()[0].capitalX = 20;
    GetNationTable()[0].capitalY = 20;
    GetNationTable()[2].capitalX = 34;
    GetNationTable()[2].capitalY = 20;
    GetNationTable()[3].capitalX = 20;
    GetNationTable()[3].capitalY = 40;
    for (int d = 0; d < 6; ++d) {
        uint16_t nx, ny;
        HexNeighbour(34, 20, d, &nx, &ny);
        GetMapHex(nx, ny)->terrain = 8;
    }
    int sawThree = 0, sawFour = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SeedGameRandom(seed);
        const unsigned limit = (GetRandom100() & 3u) + 12u;
        SeedGameRandom(seed);
        FillContext();
        const uint8_t expected = limit >= 14 ? 3 : 4;
        EXPECT_EQ(GetThinkContext()->targetNation, expected) << "seed " << seed;
        (expected == 3 ? sawThree : sawFour)++;
        if (expected == 3) {
            EXPECT_EQ(GetThinkContext()->targetReachable, 0);
        }
    }
    EXPECT_GT(sawThree, 0);
    EXPECT_GT(sawFour, 0);
}

// With no enemy nation in play, the target of the nation's previous turn
// stays: within a phase and into its next one. Another nation's phase in
// between neither gives it that nation's target nor takes its own.
TEST_F(ChooseTargetTest, NoCandidateKeepsTheTargetOfThePreviousTurn)
{
    GetNationTable()[0].capitalX = 20;
    GetNationTable()[0].capitalY = 20;
    GetNationTable()[1].capitalX = 26; // nation 2, within any drawn limit
    GetNationTable()[1].capitalY = 20;
    FillContext();
    ASSERT_EQ(GetThinkContext()->targetNation, 2);

    // Nation 1 makes peace with everybody.
    GetNationTable()[0].allianceMask = 0x0F;
    FillContext();
    EXPECT_EQ(GetThinkContext()->targetNation, 2) << "the next turn keeps it";
    EXPECT_EQ(GetThinkContext()->targetX, 26);
    EXPECT_EQ(GetThinkContext()->targetY, 20);
    EXPECT_EQ(GetThinkContext()->targetReachable, 1);
    ChooseTargetNation();
    EXPECT_EQ(GetThinkContext()->targetNation, 2) << "and so does a choice within the phase";

    // Nation 2 acts and aims at nation 1; nation 1's next turn keeps its own.
    GetGameHeader()->currentNation = 2;
    FillContext();
    ASSERT_EQ(GetThinkContext()->targetNation, 1);
    GetGameHeader()->currentNation = 1;
    FillContext();
    EXPECT_EQ(GetThinkContext()->targetNation, 2);

    // A nation that never had a target has none.
    GetNationTable()[2].allianceMask = 0x0F;
    GetGameHeader()->currentNation = 3;
    FillContext();
    EXPECT_EQ(GetThinkContext()->targetNation, kNoTargetNation);
    EXPECT_EQ(GetThinkContext()->targetX, 255);
}

TEST_F(ThinkDriverTest, PartyMoveRangeIsTheSmallerOfFuelAndMove)
{
    Party& p = PlaceParty(0, kTank, 3, 3);
    const Weapon& w = GetWeaponTable()[kTank];
    p.fuel = 2;
    EXPECT_EQ(GetPartyMoveRange(&p, &w), 2u);
    p.fuel = 500;
    EXPECT_EQ(GetPartyMoveRange(&p, &w), unsigned{w.move});
}

} // namespace

// The game result report's figures: each nation's outcome in the endings of a
// game, the columns' values from the war records, the trimming of the texts
// and the graphs' scale.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_result_table.h"

namespace {

// Checks the figures of the report shown when a game ends. The fixture allocates the tables, and
// SetUpGame writes a header and four nations from a compact description; the tests then add war
// records and call the model routines for outcomes, columns, graph scale and graph values. All of
// them read the shared global tables, so the set-up has to come before the call under test. The
// text trimming needs no tables at all.
constexpr uint8_t kSurrendered = 128;

struct NationSetup {
    uint8_t controller;
    uint8_t allianceMask;
    // 0 while the nation lives, otherwise the turn in which it fell. A fall in the current turn is
    // judged differently from an earlier one.
    uint8_t defeatedTurn;
    // The number of the nation that took this one over, 0 for nobody. A surrender adds 128, so 129
    // means surrendered to nation 1.
    uint8_t annexedBy;
};

class GameResultTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        // The participant kinds depend on this flag: a network seat counts as a computer in a
        // local game and as a person otherwise.
        GetGameModeBlock()->localGame = 1;
        ClearWarRecords();
    }
    void TearDown() override { FreeGameData(); }

    // A game at turn of limit, the nations as given (names "N1".."N4").
    static void SetUpGame(unsigned turn, unsigned limit, const NationSetup (&nations)[4])
    {
        GameHeader* h = GetGameHeader();
        h->turn = static_cast<uint8_t>(turn);
        h->turnLimit = static_cast<uint8_t>(limit);
        h->currentNation = 1;
        for (int i = 0; i < 4; ++i) {
            Nation& n = GetNationTable()[i];
            ClearNation(&n);
            // With the whole field zeroed first, the two characters written below are followed by
            // a NUL and nothing of an older name remains.
            std::memset(n.name, 0, sizeof n.name);
            n.name[0] = 'N';
            n.name[1] = static_cast<char>('1' + i);
            n.controller = nations[i].controller;
            n.allianceMask = nations[i].allianceMask;
            n.defeatedTurn = nations[i].defeatedTurn;
            n.annexedBy = nations[i].annexedBy;
        }
    }

    static std::vector<int32_t> Results()
    {
        int32_t r[4];
        DecideGameResults(r);
        return {r[0], r[1], r[2], r[3]};
    }
};

enum : uint8_t { H = kControllerHuman, C = kControllerComputer, A = kControllerAbsent };
enum : int32_t {
    W = kGameResultVictory,
    L = kGameResultDefeat,
    X = kGameResultAnnihilated,
    S = kGameResultSurrendered,
    D = kGameResultDraw,
    N = kGameResultNone,
};

// nations and expected share their index, which is the nation number less one; what is printed
// when the row fails.
struct EndingCase {
    const char* what;
    unsigned turn, limit;
    NationSetup nations[4];
    int32_t expected[4];
};

// In the first row the game is in turn 12. Nation 2 fell in turn 7 and is annihilated, nation 3
// has the surrender bit and counts as surrendered, and nation 4 fell in turn 12 itself, which is a
// plain defeat.
const EndingCase kEndings[] = {
    {"human wins before the limit; computers annexed, surrendered, annexed now",
     12,
     30,
     {{H, 0x1, 0, 0}, {C, 0x2, 7, 1}, {C, 0x4, 9, 1 | kSurrendered}, {C, 0x8, 12, 1}},
     {W, X, S, L}},
    {"a living computer ally shares the human's victory",
     12,
     30,
     {{H, 0x3, 0, 0}, {C, 0x3, 0, 0}, {C, 0x4, 5, 1}, {A, 0x8, 0, 0}},
     {W, W, X, N}},
    {"a computer nation alive but not allied loses when a person lives",
     12,
     30,
     {{H, 0x1, 0, 0}, {C, 0x2, 0, 0}, {A, 0x4, 0, 0}, {A, 0x8, 0, 0}},
     {W, L, N, N}},
    {"at the limit two living enemies draw",
     30,
     30,
     {{H, 0x1, 0, 0}, {C, 0x2, 0, 0}, {C, 0x4, 10, 2}, {A, 0x8, 0, 0}},
     {D, D, X, N}},
    {"at the limit living allies all win",
     30,
     30,
     {{H, 0x3, 0, 0}, {C, 0x3, 0, 0}, {C, 0x4, 10, 2}, {A, 0x8, 0, 0}},
     {W, W, X, N}},
    {"a human annexed in the last turn loses with its living allies",
     20,
     30,
     {{H, 0x5, 20, 2}, {C, 0x2, 0, 0}, {C, 0x5, 0, 0}, {A, 0x8, 0, 0}},
     {L, W, L, N}},
    {"with no living person the computers keep the default",
     20,
     30,
     {{H, 0x1, 15, 2}, {C, 0x2, 0, 0}, {kControllerNotParticipating, 0x4, 0, 0}, {A, 0x8, 0, 0}},
     {X, W, N, N}},
    {"a second local player (controller 4) counts as a person",
     12,
     30,
     {{kControllerHuman2, 0x1, 0, 0}, {H, 0x2, 0, 0}, {C, 0x4, 0, 0}, {A, 0x8, 0, 0}},
     {W, W, L, N}},
};

TEST_F(GameResultTableTest, OutcomeOfEachNationInTheEndingsOfAGame)
{
    for (const EndingCase& c : kEndings) {
        // Clears and rewrites every nation, so the rows do not depend on their order.
        SetUpGame(c.turn, c.limit, c.nations);
        EXPECT_EQ(Results(), std::vector<int32_t>(c.expected, c.expected + 4)) << c.what;
    }
}

TEST_F(GameResultTableTest, ColumnsCarryTheWarRecordsAndWhoBeatWhom)
{
    // Nation 3's annexer is stored as 129; the column must report result surrendered and beatenBy
    // 1, with the surrender bit taken off.
    const NationSetup nations[4] = {
        {H, 0x1, 0, 0}, {C, 0x6, 7, 1}, {C, 0x4, 9, 1 | kSurrendered}, {A, 0x8, 0, 0}};
    SetUpGame(12, 30, nations);
    GetGameHeader()->productionTypesInUse = 1;
    std::memcpy(GetNationTable()[0].productionTypeName, "Armour  ", 8);
    GetNationTable()[0].funds = 12345;
    // Spending and destroyed parties over turns 0..12; turn 13 is not summed.
    for (unsigned t = 0; t <= 13; ++t) {
        // Spending over turns 0 to 12 is 13 * 100 + 78 = 1378; a sum that ran on into turn 13
        // would give 1491.
        WarRecord* r = GetNationWarRecord(1, t);
        r->spending = 100 + t;
        r->partiesLost = 6000;
    }
    GameResultColumn c[4];
    BuildGameResultColumns(c);

    EXPECT_EQ(c[0].result, kGameResultVictory);
    EXPECT_STREQ(c[0].name, "N1");
    EXPECT_STREQ(c[0].productionType, "Armour  ");
    EXPECT_EQ(c[0].player, kResultPlayerHuman);
    EXPECT_EQ(c[0].funds, 12345u);
    EXPECT_EQ(c[0].spending, 13u * 100 + 78);                      // 100..112
    // 13 * 6000 = 78000 does not fit in 16 bits and wraps to 12464, which is the figure the column
    // carries.
    EXPECT_EQ(c[0].partiesLost, static_cast<uint16_t>(13 * 6000)); // 16 bits
    // A living nation's end turn is the current turn; a fallen one shows the turn of its fall, as
    // columns 1 and 2 do.
    EXPECT_EQ(c[0].endTurn, 12u);
    EXPECT_EQ(c[0].beatenBy, 0u);
    EXPECT_EQ(c[0].allianceMask, 0x1);

    EXPECT_EQ(c[1].result, kGameResultAnnihilated);
    EXPECT_EQ(c[1].player, kResultPlayerComputer);
    EXPECT_EQ(c[1].endTurn, 7u);
    EXPECT_EQ(c[1].beatenBy, 1u);
    EXPECT_EQ(c[1].allianceMask, 0x6);
    EXPECT_EQ(c[2].result, kGameResultSurrendered);
    EXPECT_EQ(c[2].endTurn, 9u);
    EXPECT_EQ(c[2].beatenBy, 1u);

    // An absent nation gets an empty column: its name N4 and its mask 0x8 are in the nation table
    // but must not appear.
    EXPECT_EQ(c[3].result, kGameResultNone);
    EXPECT_STREQ(c[3].name, "");
    EXPECT_EQ(c[3].allianceMask, 0);
    EXPECT_EQ(c[3].player, kResultPlayerNone);

    // The name is still in the nation record; only the switch in the header hides it.
    GetGameHeader()->productionTypesInUse = 0;
    BuildGameResultColumns(c);
    EXPECT_STREQ(c[0].productionType, "");
}

TEST_F(GameResultTableTest, ParticipantKindFollowsTheGameMode)
{
    const NationSetup nations[4] = {{H, 0x1, 0, 0},
                                    {C, 0x2, 0, 0},
                                    {kControllerNetwork + 1, 0x4, 0, 0},
                                    {kControllerHuman2, 0x8, 0, 0}};
    SetUpGame(30, 30, nations);
    GameResultColumn c[4];
    BuildGameResultColumns(c);
    EXPECT_EQ(c[0].player, kResultPlayerHuman);
    EXPECT_EQ(c[1].player, kResultPlayerComputer);
    EXPECT_EQ(c[2].player, kResultPlayerComputer); // a network seat in a local game
    EXPECT_EQ(c[3].player, kResultPlayerHuman);
    // Only the mode changes here, not the nations, and the third seat turns from computer to
    // person.
    GetGameModeBlock()->localGame = 0;
    BuildGameResultColumns(c);
    EXPECT_EQ(c[1].player, kResultPlayerComputer);
    EXPECT_EQ(c[2].player, kResultPlayerHuman);
}

TEST_F(GameResultTableTest, DefeatNamesTheAnnexerOnlyWhenThereIsOne)
{
    // The three fell in the current turn and differ in the annexer: 3 is a nation, 0 is nobody,
    // and 0x0F is 15, which is no nation number and so is reported as 0.
    const NationSetup nations[4] = {
        {H, 0x1, 0, 0}, {C, 0x2, 12, 3}, {C, 0x4, 12, 0}, {C, 0x8, 12, 0x0F}};
    SetUpGame(12, 30, nations);
    GameResultColumn c[4];
    BuildGameResultColumns(c);
    EXPECT_EQ(c[1].result, kGameResultDefeat);
    EXPECT_EQ(c[1].beatenBy, 3u);
    EXPECT_EQ(c[2].beatenBy, 0u);
    EXPECT_EQ(c[3].beatenBy, 0u); // not a nation: no name
}

TEST_F(GameResultTableTest, FinalTurnStatsAreRecordedForTheNationsAfterTheActingOne)
{
    const NationSetup nations[4] = {{H, 0x1, 0, 0}, {C, 0x2, 0, 0}, {A, 0x4, 0, 0}, {C, 0x8, 0, 0}};
    SetUpGame(5, 30, nations);
    // With nation 2 acting, nations 3 and 4 come after it. Nation 3 is absent, so only nation 4
    // gets a record, with 2 cities * 300 = 600 income.
    GetGameHeader()->currentNation = 2;
    for (int i = 0; i < 4; ++i)
        GetNationTable()[i].buildingCounts[1] = 2; // two cities: income 600
    RecordFinalTurnStats();
    // The unary plus makes a temporary of the value, so EXPECT_EQ does not bind a reference to the
    // record's own field.
    EXPECT_EQ(+GetNationWarRecord(1, 5)->income, 0u);
    EXPECT_EQ(+GetNationWarRecord(2, 5)->income, 0u);
    EXPECT_EQ(+GetNationWarRecord(3, 5)->income, 0u); // absent
    EXPECT_EQ(+GetNationWarRecord(4, 5)->income, 600u);
    EXPECT_EQ(+GetNationWarRecord(4, 5)->buildings, 2u);
}

TEST_F(GameResultTableTest, TextsLoseOnlyTheirEndBlanks)
{
    // The texts are Shift-JIS, where 81 40 is the wide blank. Trimming has to step by whole
    // characters: in 82 40 40 the first 40 belongs to the character begun by 82.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Blue  ", "Blue"},
        {"\x81\x40 Red\x81\x40\x81\x40", "Red"},
        {"\x90\x6c\x81\x40\x81\x40\x8a\xd4", "\x90\x6c\x81\x40\x81\x40\x8a\xd4"}, // inner blanks
        {"\x81\x40 \x81\x40", ""},
        {"", ""},
        {"\x82\x40\x40", "\x82\x40\x40"}, // 0x40 as a trail byte is no blank
    };
    for (const Case& c : cases) {
        char out[32];
        TrimEndBlanks(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // Room for three bytes and the NUL. The two characters need four bytes, so the second is
    // dropped whole.
    char small[4];
    TrimEndBlanks("\x8a\xd4\x8a\xd4", small, sizeof small); // never half a character
    EXPECT_STREQ(small, "\x8a\xd4");
}

TEST_F(GameResultTableTest, GraphScaleFollowsTheLargestValueAndTheTurn)
{
    const NationSetup nations[4] = {{H, 0x1, 0, 0}, {C, 0x2, 0, 0}, {A, 0x4, 0, 0}, {A, 0x8, 0, 0}};
    SetUpGame(20, 100, nations);
    // The maximum climbs 100, 500, 1000, 5000 and so on to the first step that is not below the
    // value: 100 stays at 100 and 101 goes to 500. The last step, 5000000000, needs more than 32
    // bits.
    struct Case {
        uint32_t largest;
        uint64_t maximum;
    } cases[] = {{0, 100},
                 {99, 100},
                 {100, 100},
                 {101, 500},
                 {501, 1000},
                 {4999, 5000},
                 {5000000, 5000000},
                 {5000001, 10000000},
                 {10000001, 50000000},
                 {4000000000u, 5000000000ull}};
    for (const Case& c : cases) {
        ClearWarRecords();
        GetNationWarRecord(2, 20)->income = c.largest;
        // Turn 21 lies ahead of the current turn 20. If it were read, every case would end at the
        // largest maximum.
        GetNationWarRecord(1, 21)->income = 0xFFFFFFFFu; // after the current turn
        const ResultGraphScale s = ComputeResultGraphScale(2);
        EXPECT_EQ(s.gGraphMaxValue, c.maximum) << c.largest;
        EXPECT_EQ(s.gGraphValueUnit, c.maximum / 50) << c.largest;
    }
    // The axis follows the turn reached and not the limit of 100: turn 20 fits an axis of 50
    // turns, and turn 51 below needs 100. The step halves as the axis doubles, so 50 * 10 and 100
    // * 5 span the same 500.
    ResultGraphScale s = ComputeResultGraphScale(1);
    EXPECT_EQ(s.gGraphTurnAxis, 50);
    EXPECT_EQ(s.gGraphTurnStep, 10);
    EXPECT_EQ(s.gGraphTickStep, 1);
    GetGameHeader()->turn = 51;
    s = ComputeResultGraphScale(1);
    EXPECT_EQ(s.gGraphTurnAxis, 100);
    EXPECT_EQ(s.gGraphTurnStep, 5);
    EXPECT_EQ(s.gGraphTickStep, 10);
}

TEST_F(GameResultTableTest, GraphPagesReadTheirWarRecordFields)
{
    // Each field that has a graph page holds that page's number, so the loop can compare value
    // with page. The two fields at 99 belong to no page and would show up if one read them.
    WarRecord r = {};
    r.buildings = 1;
    r.income = 2;
    r.parties = 3;
    r.forceValue = 4;
    r.kills = 5;
    r.losses = 6;
    r.lossValue = 7;
    r.partiesLost = 99;
    r.spending = 99;
    for (int page = 1; page <= 7; ++page)
        EXPECT_EQ(GetResultGraphValue(r, page), static_cast<uint32_t>(page));
    // Pages 0 and 8 lie just outside the seven and read as zero.
    EXPECT_EQ(GetResultGraphValue(r, 0), 0u);
    EXPECT_EQ(GetResultGraphValue(r, 8), 0u);
}

} // namespace

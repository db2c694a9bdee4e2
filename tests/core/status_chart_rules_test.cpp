// The status table's scales and chart positions: every value a game can
// reach lands inside the chart.
#include <gtest/gtest.h>

#include <cstring>

#include "display/status_chart_rules.h"
#include "model/game_data.h"
#include "model/records.h"

namespace {

// Checks the arithmetic that turns game values into chart positions, and the table reads that
// supply those values. Scales start from ResetStatusChartScales, are then fitted to the data by
// GrowSiteScale or ComputeLineScales, and the resulting line scale goes to LineChartY to give a
// row. The later tests work on the global game tables, so each allocates them, clears them, fills
// in a few records and frees them at the end.
TEST(StatusChartRulesTest, SiteScaleGrows)
{
    // A value equal to a range still fits: 50 keeps 50, while 60 moves on to 100. 255 stays on
    // 200, the top range, so the range need not cover the value.
    const struct {
        int largest, range, labels, ticks;
    } cases[] = {{0, 50, 10, 5},     {50, 50, 10, 5},    {60, 100, 25, 5},
                 {150, 200, 50, 10}, {200, 200, 50, 10}, {255, 200, 50, 10}};
    for (const auto& c : cases) {
        StatusChartScales s;
        ResetStatusChartScales(&s);
        GrowSiteScale(&s, c.largest);
        EXPECT_EQ(s.siteRange, c.range) << c.largest;
        EXPECT_EQ(s.siteLabelEvery, c.labels) << c.largest;
        EXPECT_EQ(s.siteTickStep, c.ticks) << c.largest;
    }
    StatusChartScales s;
    ResetStatusChartScales(&s);
    // 120 is past 100 and takes the range to 200. The 3 would fit 50 on fresh scales, but must not
    // bring it back down.
    GrowSiteScale(&s, 120);
    GrowSiteScale(&s, 3);
    EXPECT_EQ(s.siteRange, 200); // only grows
}

TEST(StatusChartRulesTest, LineScalesAndTurnAxis)
{
    StatusChartScales s;
    ResetStatusChartScales(&s);
    ComputeLineScales(&s, 1, 0);
    EXPECT_EQ(s.turnRange, 50);
    EXPECT_EQ(s.lineScale, 100);
    ComputeLineScales(&s, 51, 101);
    EXPECT_EQ(s.turnRange, 100);
    EXPECT_EQ(s.turnLabelEvery, 25);
    EXPECT_EQ(s.lineScale, 200);
    // Turn 101 leaves the axis at 100, its range since turn 51. The line scale does shrink: value
    // 0 brings it from 200 back to 100.
    ComputeLineScales(&s, 101, 0);
    EXPECT_EQ(s.turnRange, 100);
    EXPECT_EQ(s.lineScale, 100);
    // Each step includes its own top, so 100 gives 100 and 101 gives 200. Zero means that no step
    // holds the value.
    const struct {
        uint32_t value;
        int scale;
    } cases[] = {{0, 100},     {100, 100},   {101, 200},   {401, 600}, {1001, 1500},
                 {1501, 2000}, {3001, 5000}, {6000, 6000}, {6001, 0},  {42949672, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LineScaleFor(c.value), c.scale) << c.value;
}

// Above 6000 the scale stays as it was: the start value, or the last one.
TEST(StatusChartRulesTest, LineScaleStaysForValuesPastItsSteps)
{
    // The last case shows that a value with a step of its own replaces the scale even downwards:
    // 1200 gives 1500, then 1000 gives 1000.
    const struct {
        uint32_t before;
        uint32_t value;
        int scale;
    } cases[] = {{0, 6001, 100}, {350, 6001, 400}, {5500, 65535, 6000}, {1200, 1000, 1000}};
    for (const auto& c : cases) {
        StatusChartScales s;
        ResetStatusChartScales(&s);
        ComputeLineScales(&s, 1, c.before);
        ComputeLineScales(&s, 1, c.value);
        EXPECT_EQ(s.lineScale, c.scale) << c.before << " then " << c.value;
    }
}

TEST(StatusChartRulesTest, LineFactorIsAWholeNumber)
{
    // From 200 up the factor is scale / 200 without its fraction, so 1500 gives 7. Scale 100 is
    // the exception: its 2 multiplies the value instead of dividing it.
    const struct {
        int scale, factor;
    } cases[] = {{100, 2},  {200, 1},   {400, 2},   {600, 3},   {800, 4},   {1000, 5},
                 {1500, 7}, {2000, 10}, {3000, 15}, {5000, 25}, {6000, 30}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LineFactor(c.scale), c.factor) << c.scale;
}

TEST(StatusChartRulesTest, PointsStayInsideTheChart)
{
    // The span divided by the range, fraction dropped: 244 - 43 = 201, and 201 / 50 gives 4. A
    // range of 0 answers 0 instead of dividing.
    EXPECT_EQ(ChartPixelsPerUnit(43, 244, 50), 4);
    EXPECT_EQ(ChartPixelsPerUnit(43, 244, 40), 5);
    EXPECT_EQ(ChartPixelsPerUnit(3, 204, 100), 2);
    EXPECT_EQ(ChartPixelsPerUnit(3, 204, 0), 0);
    // Rows count down from 201 at value 0 to 1 at the top. 50 on scale 100 is 201 - 50 * 2 = 101;
    // 150 on scale 200 is 201 - 150 = 51.
    const struct {
        uint32_t value;
        int scale, y;
    } cases[] = {
        {0, 100, 201},
        {50, 100, 101},
        {100, 100, 1},
        {150, 200, 51},
        {750, 1500, 94}, // 750 / 7, the whole-number factor
        {50, 1500, 194},
        {1400, 1500, 1},
        {3000, 6000, 101},
        {6000, 6000, 1},
        // Past the scale's top: held on the top line.
        {1500, 1500, 1},
        {9000, 6000, 1},
        {65535, 100, 1},
        {7, 0, 201},
    };
    for (const auto& c : cases) {
        const int y = LineChartY(c.value, c.scale);
        EXPECT_EQ(y, c.y) << c.value << "/" << c.scale;
    }
    StatusChartScales s;
    ResetStatusChartScales(&s);
    // The same scales serve the whole loop, so past 6000 the scale stays at 6000 and the rows
    // depend on being held at the top line.
    for (uint32_t v = 0; v <= 70000; v += 7) {
        ComputeLineScales(&s, 1, v);
        const int y = LineChartY(v, s.lineScale);
        EXPECT_GE(y, 1) << v;
        EXPECT_LE(y, 201) << v;
    }
    // 3 + 100 * 2 = 203. With 4 pixels a turn the sum would be 403, which is held at 203.
    EXPECT_EQ(LineChartX(100, 2), 203);
    EXPECT_EQ(LineChartX(100, 4), 203); // an axis that has not grown yet
    EXPECT_EQ(BarEndX(43, 6, 5, 243), 73);
    EXPECT_EQ(BarEndX(43, 255, 1, 243), 243);
}

// The largest value over every nation's records of the turns played, the
// nations that take no part included.
TEST(StatusChartRulesTest, LargestLineValueOverEveryNation)
{
    ASSERT_EQ(AllocGameData(), 1);
    ClearGameTables();
    const uint8_t controllers[kNationCount] = {kControllerHuman, kControllerComputer,
                                               kControllerAbsent, kControllerNotParticipating};
    for (int n = 0; n < kNationCount; ++n)
        GetNationTable()[n].controller = controllers[n];
    GetGameHeader()->turn = 5;
    WarRecord* records = GetWarRecordTable();
    // Records lie nation after nation, kWarRecordTurns to each; nations count from 1 here and
    // turns from 0.
    auto at = [&](int nation, int t) -> WarRecord& {
        return records[(nation - 1) * kWarRecordTurns + t];
    };
    at(1, 0).kills = 50;
    at(4, 2).kills = 300; // takes no part
    at(2, 5).kills = 900; // turn index 5: not played yet
    at(2, 4).losses = 77;
    at(3, 1).income = 123456;
    at(1, 3).income = 99999;
    // Income is compared in hundreds, 123456 / 100 = 1234, while kills and losses are taken as
    // they are. Leaving out nation 4 would give 50 kills instead of 300.
    const struct {
        int page;
        uint32_t largest;
        int scale;
    } cases[] = {{kStatusPageKills, 300, 400},
                 {kStatusPageLosses, 77, 100},
                 {kStatusPageIncome, 1234, 1500}};
    for (const auto& c : cases) {
        EXPECT_EQ(LargestLineValue(c.page), c.largest) << c.page;
        StatusChartScales s;
        ResetStatusChartScales(&s);
        ComputeLineScales(&s, 5, LargestLineValue(c.page));
        EXPECT_EQ(s.lineScale, c.scale) << c.page;
    }
    // With no turn played there is nothing to search. Turn 6 brings index 5 into the range, and
    // with it the 900.
    GetGameHeader()->turn = 0;
    EXPECT_EQ(LargestLineValue(kStatusPageKills), 0u);
    GetGameHeader()->turn = 6;
    EXPECT_EQ(LargestLineValue(kStatusPageKills), 900u);
    FreeGameData();
}

TEST(StatusChartRulesTest, PartyClassesAndCounts)
{
    const int expected[19] = {0, 0, 0, 0, 1, 4, 2, -1, 3, 2, 2, 3, 4, 5, 5, 5, 5, 5, 4};
    for (unsigned t = 0; t < 19; ++t)
        EXPECT_EQ(PartyClassOfWeaponType(t), expected[t]) << t;
    ASSERT_EQ(AllocGameData(), 1);
    ClearGameTables();
    for (int i = 0; i < kPartyCount; ++i)
        ClearParty(&GetPartyTable()[i]);
    std::memset(GetWeaponTable(), 0, sizeof(Weapon) * 3);
    GetWeaponTable()[0].weaponType = 7;
    GetWeaponTable()[1].weaponType = 13;
    GetWeaponTable()[2].weaponType = 4;
    // Party 40's weapon type 7 has class -1 and is counted nowhere. Parties 41 and 79 give class 5
    // its two, party 42 gives class 1 its one; counting party 0 would make that two.
    GetPartyTable()[40].weapon = 0;
    GetPartyTable()[41].weapon = 1;
    GetPartyTable()[79].weapon = 1;
    GetPartyTable()[42].weapon = 2;
    GetPartyTable()[0].weapon = 2; // another nation
    int counts[kPartyClassCount];
    CountPartiesByWeaponType(2, counts);
    const int want[kPartyClassCount] = {0, 1, 0, 0, 0, 2};
    for (int c = 0; c < kPartyClassCount; ++c)
        EXPECT_EQ(counts[c], want[c]) << c;
    FreeGameData();
}

TEST(StatusChartRulesTest, ShareSegments)
{
    ShareSegment s[kSiteRowCount];
    const int none[kSiteRowCount] = {0, 0, 0, 0};
    ComputeShareSegments(none, s);
    for (const ShareSegment& seg : s)
        EXPECT_EQ(seg.left, seg.right);
    // 10 of 40 takes 60 pixels. Each later segment starts one pixel before the previous end, hence
    // 59 and 118, but the empty first one causes no step back.
    const int noAir[kSiteRowCount] = {0, 10, 10, 20};
    ComputeShareSegments(noAir, s);
    EXPECT_EQ(s[0].right - s[0].left, 0);
    EXPECT_EQ(s[1].left, 0);
    EXPECT_EQ(s[1].right, 60);
    EXPECT_EQ(s[2].left, 59);
    EXPECT_EQ(s[3].left, 118);
    EXPECT_EQ(s[3].right, 239);
    for (const ShareSegment& seg : s)
        EXPECT_LE(seg.right, 243);
}

} // namespace

TEST(StatusChartRulesTest, NationValuesAndTurnNumber)
{
    ASSERT_EQ(AllocGameData(), 1);
    ClearGameTables();
    GetNationTable()[2].buildingCounts[1] = 7; // nation index 2's cities
    GetNationTable()[0].buildingCounts[4] = 3; // nation index 0's naval bases
    GetGameHeader()->buildingCounts[1] = 21;   // the map's cities
    GetGameHeader()->turn = 42;
    // Nation -1 reads the header's counts for the whole map. A real count of 0 stays distinct from
    // -1, the answer when either index is out of range.
    const struct {
        int nation, n, value;
    } cases[] = {{2, 1, 7},   {0, 4, 3},  {-1, 1, 21}, {1, 1, 0},  {0, 5, -1},
                 {0, -1, -1}, {4, 1, -1}, {-2, 1, -1}, {-1, 5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNationValue(c.nation, c.n), c.value) << c.nation << " " << c.n;
    int turn = -1;
    GetTurnNumber(&turn);
    EXPECT_EQ(turn, 42);
    FreeGameData();
}

TEST(StatusChartRulesTest, NationNameOfAnIndex)
{
    ASSERT_EQ(AllocGameData(), 1);
    ClearGameTables();
    std::memcpy(GetNationTable()[1].name, "ABCDEFGHIJKLMNOP", 16);  // all 16 bytes used
    std::memcpy(GetNationTable()[3].name, "\x82\x78\x82\x64\0", 5); // "ＹＥ"
    const struct {
        int nation;
        const char* name;
    } cases[] = {{1, "ABCDEFGHIJKLMNOP"}, {3, "\x82\x78\x82\x64"}, {-1, ""}, {4, ""}};
    for (const auto& c : cases) {
        // Room for 16 name bytes and a NUL. The x filling exposes a missing terminator, also for
        // the indices outside the table, which must yield an empty string.
        char buffer[17];
        std::memset(buffer, 'x', sizeof buffer);
        GetNationName(c.nation, buffer);
        EXPECT_STREQ(buffer, c.name) << c.nation;
    }
    FreeGameData();
}

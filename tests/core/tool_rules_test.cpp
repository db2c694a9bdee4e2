// The tool window's rules: phase cells, button pictures and places, the
// network game's usable buttons and the status bar's alignment.
#include <gtest/gtest.h>

#include "display/tool_rules.h"

namespace {

// Checks the tool window's lookup rules, mostly against tables of expected values, and with loops
// where a property must hold for a whole range of ids. A phase leads to a cell and then to a place
// in the picture strip; a button id leads to a picture, a rectangle and a command. The tests share
// no state and can run in any order. Rows use EXPECT where possible, so one wrong row does not
// hide the next.
TEST(ToolRulesTest, PhaseCellOfEveryPhase)
{
    const struct {
        int phase, cell;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 0}, {255, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PhaseCellIndex(c.phase), c.cell) << c.phase;
}

TEST(ToolRulesTest, PhaseCellSourceByNationAndCell)
{
    // Each nation owns five neighbouring cells 32 pixels wide, so x = ((nation - 1) * 5 + cell) *
    // 32. Nation 3, cell 2 gives (10 + 2) * 32 = 384. A nation outside 1 to 4 or a cell outside 0
    // to 4 gives -1.
    const struct {
        int nation, cell, x;
    } cases[] = {
        {1, 0, 0},   {1, 4, 128}, {2, 0, 160}, {2, 3, 256}, {3, 2, 384},
        {4, 4, 608}, {0, 0, -1},  {5, 0, -1},  {1, 5, -1},  {1, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhaseCellSourceX(c.nation, c.cell), c.x) << c.nation << "," << c.cell;
    // Every cell lies inside the 640-pixel strip.
    for (int nation = 1; nation <= 4; ++nation)
        for (int phase = 0; phase <= 5; ++phase)
            EXPECT_LE(PhaseCellSourceX(nation, PhaseCellIndex(phase)) + kPhaseCellWidth, 640);
}

TEST(ToolRulesTest, ButtonPictures)
{
    // The picture is 8200 plus the button's offset from 3100, plus 15 when pressed or 30 when
    // disabled; pressed wins if both are set. Button 3113 takes the face of 3114 in phase 5, so
    // pressed there it gives 8200 + 14 + 15 = 8229. Ids outside 3100 to 3114 give 0.
    const struct {
        int id, phase;
        bool pressed, disabled;
        int picture;
    } cases[] = {
        {3100, 4, false, false, 8200}, {3100, 4, true, false, 8215},  {3100, 4, false, true, 8230},
        {3100, 4, true, true, 8215},   {3108, 0, false, false, 8208}, {3112, 5, false, true, 8242},
        {3113, 4, false, false, 8213}, {3113, 4, true, false, 8228},  {3113, 5, false, false, 8214},
        {3113, 5, true, false, 8229},  {3113, 5, false, true, 8244},  {3113, 3, false, true, 8243},
        {3114, 4, false, false, 8214}, {3099, 4, false, false, 0},    {3115, 5, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolButtonPictureId(c.id, c.phase, c.pressed, c.disabled), c.picture)
            << c.id << " phase " << c.phase;
    EXPECT_EQ(ToolButtonFaceId(3113, 5), kToolEndTurn);
    EXPECT_EQ(ToolButtonFaceId(3113, 4), kToolEndPhase);
    EXPECT_EQ(ToolButtonFaceId(3100, 5), 3100);
}

TEST(ToolRulesTest, ButtonPlacesFitTheClientAreaAndShareOnlyTheZoomPlace)
{
    const ToolButtonPlace* places = GetToolButtonPlaces();
    for (int i = 0; i < kToolButtonCount; ++i) {
        const ToolButtonPlace& p = places[i];
        EXPECT_EQ(p.id, kToolFirstButton + i);
        // Comparing addresses shows that the lookup returns the table's own entry, not a copy.
        EXPECT_EQ(FindToolButtonPlace(p.id), &p);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x + p.width, kToolClientWidth) << p.id;
        EXPECT_LE(p.y + p.height, kToolClientHeight) << p.id;
        for (int j = 0; j < i; ++j) {
            const ToolButtonPlace& q = places[j];
            // The comparisons are strict, so buttons that merely touch at an edge do not overlap.
            const bool overlap = p.x < q.x + q.width && q.x < p.x + p.width &&
                                 p.y < q.y + q.height && q.y < p.y + p.height;
            // Since j runs below i, q is always the earlier entry, so zoom in must stand before
            // wide view in the table. The equality below works both ways: this pair must overlap
            // and no other pair may.
            const bool zoomPair = p.id == kToolWideView && q.id == kToolZoomIn;
            EXPECT_EQ(overlap, zoomPair) << p.id << " " << q.id;
        }
    }
    EXPECT_EQ(FindToolButtonPlace(3099), nullptr);
    // End turn is only another face of the end phase button, so it has no place of its own.
    EXPECT_EQ(FindToolButtonPlace(kToolEndTurn), nullptr);
    const ToolButtonPlace* end = FindToolButtonPlace(kToolEndPhase);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->x, 4);
    EXPECT_EQ(end->y, 152);
    EXPECT_EQ(end->width, 144);
}

TEST(ToolRulesTest, ButtonCommands)
{
    // Zoom in and wide view send the same command, 2012, and differ only in their action. The find
    // and end phase actions carry command 0.
    const struct {
        int id;
        ToolButtonAction action;
        int command;
    } cases[] = {
        {3100, kToolActionFindParty, 0},   {3101, kToolActionFindBuilding, 0},
        {3102, kToolActionCommand, 2032},  {3103, kToolActionCommand, 40006},
        {3104, kToolActionCommand, 2022},  {3105, kToolActionCommand, 2033},
        {3106, kToolActionCommand, 2031},  {3107, kToolActionZoomIn, 2012},
        {3108, kToolActionWideView, 2012}, {3109, kToolActionCommand, 2034},
        {3110, kToolActionCommand, 2035},  {3111, kToolActionCommand, 2020},
        {3112, kToolActionCommand, 2021},  {3113, kToolActionEndPhase, 0},
    };
    for (const auto& c : cases) {
        const ToolButtonPlace* p = FindToolButtonPlace(c.id);
        // An ASSERT, because the next lines read through the pointer; a missing button ends the
        // test here.
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->action, c.action) << c.id;
        EXPECT_EQ(p->command, c.command) << c.id;
    }
}

TEST(ToolRulesTest, NetworkGameLeavesHqWeaponsAndTerrainToOtherMachines)
{
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id) {
        // With false as the second argument only these three buttons stay usable; with true the
        // whole range does.
        const bool always = id == 3106 || id == 3111 || id == 3112;
        EXPECT_TRUE(IsToolButtonEnabledInNetworkGame(id, true)) << id;
        EXPECT_EQ(IsToolButtonEnabledInNetworkGame(id, false), always) << id;
    }
}

TEST(ToolRulesTest, StatusBarAlignmentFromTheLowStyleBits)
{
    // Only the two lowest bits choose the alignment, and the value 3 falls back to left.
    EXPECT_EQ(StatusBarAlignment(0), kStatusAlignLeft);
    EXPECT_EQ(StatusBarAlignment(1), kStatusAlignCentre);
    EXPECT_EQ(StatusBarAlignment(2), kStatusAlignRight);
    EXPECT_EQ(StatusBarAlignment(3), kStatusAlignLeft);
    EXPECT_EQ(StatusBarAlignment(kStatusBarSunkenStyle | 2), kStatusAlignRight);
    // High style bits must not disturb the result: 0x50000001 still has 1 in its low bits, so it
    // centres.
    EXPECT_EQ(StatusBarAlignment(0x50000000u | 1), kStatusAlignCentre);
}

} // namespace

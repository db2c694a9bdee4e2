// The map view's geometry and its frame's arithmetic: pitches and map sizes
// of both zooms, size snapping to whole hexes (never past the map), the draw
// area, origin clamping, scroll steps, centring on a hex, the frame's layout
// and tracking limits, and the right-drag threshold.
#include <gtest/gtest.h>

#include "display/view_geometry.h"

namespace {

// Checks the map view's arithmetic, which keeps its state in globals such as gHexSize,
// gVisibleCols, gMaxOrigin and gViewOrigin. The calls build on each other: SetUpMapGeometry sets
// the zoom, SnapViewSize derives the visible hexes and the largest origin from it, and
// StoreViewOrigin clamps to that origin and sizes the draw area. Reset runs them in this order
// before each test, since the globals outlive a test. Tests that change the zoom repeat the calls
// they depend on.
class ViewGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(32); }
    static void Reset(int hexSize)
    {
        SetUpMapGeometry(48, hexSize);
        // 684 x 484 pixels hold 20 x 20 hexes at 32 pixels, so the largest origin is 48 - 20 = 28.
        // Many numbers below rest on this.
        SnapViewSize(700 - 16, 500 - 16);
        StoreViewOrigin(0, 0);
    }
};

TEST_F(ViewGeometryTest, EachZoomHasItsPitchesAndMapSize)
{
    struct Case {
        int mapSize, hexSize;
        int size, pitch, width, height;
    };
    const Case cases[] = {
        {48, 32, 32, 24, 1552, 1160}, {48, 16, 16, 12, 776, 580},
        {48, 24, 16, 12, 776, 580},  // any size but 32 is 16
        {0, 32, 32, 24, 1552, 1160}, // a map size outside 1-48 counts as 48
        {99, 32, 32, 24, 1552, 1160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapSize << "/" << c.hexSize);
        // An origin stored earlier must not survive SetUpMapGeometry, which puts it back to (0,
        // 0).
        StoreViewOrigin(4, 6);
        SetUpMapGeometry(c.mapSize, c.hexSize);
        EXPECT_EQ(gMapSize, 48);
        EXPECT_EQ(gHexSize, c.size);
        EXPECT_EQ(gHexWidth, c.size);
        EXPECT_EQ(gHexRowPitch, c.pitch);
        // The map is half a hex wider than its columns, for the shifted odd rows: 48 * 32 + 16 =
        // 1552. The last row adds the quarter hex its pitch leaves out: 48 * 24 + 8 = 1160.
        EXPECT_EQ(gMapPixelSize[0], c.width);
        EXPECT_EQ(gMapPixelSize[1], c.height);
        EXPECT_EQ(gHqScale[0], 3);
        EXPECT_EQ(gHqScale[1], 3);
        EXPECT_EQ(gViewOrigin[0], 0);
        EXPECT_EQ(gViewOrigin[1], 0);
    }
}

TEST_F(ViewGeometryTest, SnappingKeepsEvenWholeHexesWithinTheMap)
{
    struct Case {
        int hexSize, width, height;
        int snappedWidth, snappedHeight, cols, rows;
    };
    const Case cases[] = {
        {32, 700, 500, 656, 488, 20, 20}, // 700 - 60 + 16, 500 - 20 + 8
        {32, 656, 488, 656, 488, 20, 20}, // a snapped size stays
        {32, 64, 48, 80, 56, 2, 2},           {32, 10, 5, 16, 8, 0, 0},
        {32, -40, -7, 16, 8, 0, 0},           {16, 700, 500, 680, 484, 42, 40},
        {16, 1200, 900, 776, 580, 48, 48}, // wider than the map: held at the map
        {32, 2000, 1300, 1552, 1160, 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hexSize << " " << c.width << "x" << c.height);
        SetUpMapGeometry(48, c.hexSize);
        // Sizes go down to whole pairs of hexes before the edge is added. At 16 pixels, 700 holds
        // 21 pairs, so 42 columns and 42 * 16 + 8 = 680. Negative sizes count as no hexes and
        // leave just the edge, 16 x 8.
        const ViewPixelSize s = SnapViewSize(c.width, c.height);
        EXPECT_EQ(s.width, c.snappedWidth);
        EXPECT_EQ(s.height, c.snappedHeight);
        EXPECT_EQ(gVisibleCols, c.cols);
        EXPECT_EQ(gVisibleRows, c.rows);
        EXPECT_EQ(gVisibleCols % 2, 0);
        EXPECT_EQ(gVisibleRows % 2, 0);
        // The origin can go no further than where the last visible hex is the map's last.
        EXPECT_EQ(gMaxOrigin[0], 48 - c.cols);
        EXPECT_EQ(gMaxOrigin[1], 48 - c.rows);
        EXPECT_GE(gMaxOrigin[0], 0);
        EXPECT_GE(gMaxOrigin[1], 0);
    }
}

TEST_F(ViewGeometryTest, ALargerViewPullsTheOriginBack)
{
    StoreViewOrigin(28, 28);
    EXPECT_EQ(gViewOrigin[0], 28);
    EXPECT_EQ(gViewOrigin[1], 28);
    SnapViewSize(32 * 30, 24 * 30); // 30 x 30 hexes: largest origin 18
    EXPECT_EQ(gMaxOrigin[0], 18);
    EXPECT_EQ(gViewOrigin[0], 18);
    EXPECT_EQ(gViewOrigin[1], 18);
    // The draw origin has to follow the pulled-back view origin, or drawing would still start at
    // column 28.
    EXPECT_EQ(gDrawOrigin[0], 18);
}

TEST_F(ViewGeometryTest, OriginIsClampedAndItsRowKeptEven)
{
    struct Case {
        int column, row, wantColumn, wantRow;
    };
    const Case cases[] = {{4, 6, 4, 6}, {-3, -9, 0, 0}, {40, 41, 28, 28}, {5, 7, 5, 6}};
    for (const Case& c : cases) {
        // Only the row is made even: (5, 7) becomes (5, 6). Odd rows are shifted by half a hex,
        // and a row's parity in the view matches its parity on the map only if the origin row is
        // even.
        StoreViewOrigin(c.column, c.row);
        EXPECT_EQ(gViewOrigin[0], c.wantColumn) << c.column;
        EXPECT_EQ(gViewOrigin[1], c.wantRow) << c.row;
    }
}

TEST_F(ViewGeometryTest, DrawAreaGrowsByThreeAwayFromTheMapsEdge)
{
    StoreViewOrigin(0, 0);
    EXPECT_EQ(gDrawCols, 21);
    EXPECT_EQ(gDrawRows, 21);
    EXPECT_EQ(gViewPixelSize[0], 21 * 32);
    EXPECT_EQ(gViewPixelSize[1], 21 * 24);
    // At origin 0 one extra column is drawn, 20 + 1. Once there is map to the left the extra is
    // three, and each axis decides this for itself.
    StoreViewOrigin(2, 0);
    EXPECT_EQ(gDrawCols, 23);
    EXPECT_EQ(gDrawRows, 21);
    StoreViewOrigin(0, 4);
    EXPECT_EQ(gDrawCols, 21);
    EXPECT_EQ(gDrawRows, 23);
    EXPECT_EQ(gDrawOrigin[1], 4);
}

TEST_F(ViewGeometryTest, HexPositionsFollowTheOriginAndRowParity)
{
    int x, y;
    // HexToClient counts hexes from the view's corner, while MapHexToClient takes map hexes and
    // subtracts the origin first.
    HexToClient(0, 1, &x, &y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 24);
    HexToClient(3, 2, &x, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 48);
    StoreViewOrigin(4, 2);
    MapHexToClient(5, 3, &x, &y);
    // Map hex (5, 3) less the origin (4, 2) is view hex (1, 1): 32 across, plus 16 for the odd
    // row.
    EXPECT_EQ(x, 32 + 16);
    EXPECT_EQ(y, 24);
    HexCentrePixel(1, 1, &x, &y);
    EXPECT_EQ(x, 32 + 16 + 16);
    EXPECT_EQ(y, 24 + 16);
    EXPECT_TRUE(IsHexInView(4, 2));
    // Only the 20 x 20 visible hexes count, columns 4 to 23 and rows 2 to 21, not the larger draw
    // area.
    EXPECT_TRUE(IsHexInView(23, 21));
    EXPECT_FALSE(IsHexInView(24, 5));
    EXPECT_FALSE(IsHexInView(3, 5));
    EXPECT_FALSE(IsHexInView(10, 22));
    const HexViewOrigin view = GetViewHexOrigin();
    EXPECT_EQ(view.hexSize, 32);
    EXPECT_EQ(view.column, 4);
    EXPECT_EQ(view.row, 2);
}

TEST_F(ViewGeometryTest, LinesAndPagesMoveTwoHexesAndThumbsAnEvenDistance)
{
    struct Case {
        int code, thumb, position, step;
    };
    const Case cases[] = {
        {kScrollLineUp, 0, 10, -2},        {kScrollPageUp, 0, 10, -2},
        {kScrollLineDown, 0, 10, 2},       {kScrollPageDown, 0, 10, 2},
        {kScrollThumbPosition, 15, 10, 4}, {kScrollThumbPosition, 5, 10, -4},
        {kScrollThumbPosition, 11, 10, 0}, {kScrollThumbPosition, 16, 10, 6},
        {kScrollThumbTrack, 20, 10, 0},    {kScrollEndScroll, 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollStep(c.code, c.thumb, c.position), c.step) << c.code << " " << c.thumb;
    // The result is the new position, not the step: 26 + 2 = 28, and 28 + 2 is held at 28.
    EXPECT_EQ(ClampScroll(26, 2, 0, 28), 28);
    EXPECT_EQ(ClampScroll(28, 2, 0, 28), 28);
    EXPECT_EQ(ClampScroll(0, -2, 0, 28), 0);
    EXPECT_EQ(ClampScroll(4, -4, 0, 28), 0);
}

TEST_F(ViewGeometryTest, CentringOnAHexKeepsEvenOriginsInRange)
{
    // 20 x 20 hexes visible, largest origin 28.
    struct Case {
        int column, row, originColumn, originRow;
    };
    const Case cases[] = {
        {5, 5, 0, 0},     {9, 9, 0, 0},     {10, 10, 0, 0},
        {20, 20, 10, 10}, {21, 21, 12, 12}, // odd results go up
        {38, 27, 28, 18},                   // column at 48 - 10: still centred (the largest origin)
        {39, 28, 28, 18},                   // row 28 is not past the largest origin row
        {39, 29, 28, 28},                   // row 29 is: the bottom
        {47, 47, 28, 28},
    };
    for (const Case& c : cases) {
        int oc, orow;
        // Half the visible hexes are subtracted, odd results are rounded up, and the range is
        // applied: 5 - 10 ends at 0, 21 - 10 = 11 at 12. The row is compared with the largest
        // origin row before centring, which is why row 28 gives 18 and row 29 jumps to 28.
        OriginForHex(c.column, c.row, &oc, &orow);
        EXPECT_EQ(oc, c.originColumn) << c.column;
        EXPECT_EQ(orow, c.originRow) << c.row;
    }
    // Another view size: 18 x 18 hexes, largest origin 30.
    SetUpMapGeometry(48, 32);
    SnapViewSize(32 * 18, 24 * 18);
    int oc, orow;
    OriginForHex(39, 39, &oc, &orow);
    EXPECT_EQ(oc, 30);
    EXPECT_EQ(orow, 30);
    OriginForHex(38, 29, &oc, &orow);
    EXPECT_EQ(oc, 30); // 38 - 9 = 29 -> 30
    // Row 29 is not past the largest origin row of 30 in this view, so it is centred: 29 - 9 = 20.
    EXPECT_EQ(orow, 20);
}

TEST_F(ViewGeometryTest, FrameChildrenAreLaidOutAlongTheBottom)
{
    // Average character 8: coordinates 96 wide, message 192 (narrower when
    // the frame is under 480 pixels).
    const ViewFrameLayout l = LayoutViewFrame(672, 504, 8, 16, 16, 16);
    EXPECT_EQ(l.map.width, 656);
    EXPECT_EQ(l.map.height, 488);
    EXPECT_EQ(l.vBar.x, 656);
    EXPECT_EQ(l.vBar.height, 488);
    EXPECT_EQ(l.coordLine.x, 0);
    EXPECT_EQ(l.coordLine.y, 488);
    EXPECT_EQ(l.coordLine.width, 96);
    EXPECT_EQ(l.messageLine.x, 96);
    EXPECT_EQ(l.messageLine.width, 192);
    EXPECT_EQ(l.hBar.x, 288);
    // The horizontal bar gets what the two text lines and the corner leave: 672 - 288 - 16 = 368.
    EXPECT_EQ(l.hBar.width, 672 - 288 - 16);
    EXPECT_EQ(l.corner.x, 656);
    EXPECT_EQ(l.corner.y, 488);

    const ViewFrameLayout narrow = LayoutViewFrame(400, 300, 8, 16, 16, 16);
    // Below 480 pixels the message line gives way first, keeping 192 pixels free for the bar and
    // corner: 400 - 96 - 192 = 112.
    EXPECT_EQ(narrow.messageLine.width, 400 - 288);
    EXPECT_EQ(narrow.hBar.x, 96 + 112);
    EXPECT_EQ(narrow.hBar.width, 400 - 208 - 16);
    const ViewFrameLayout tiny = LayoutViewFrame(200, 100, 8, 16, 16, 16);
    // 200 - 288 is negative and must be held at 0, as no child window may get a negative width.
    EXPECT_EQ(tiny.messageLine.width, 0);
    EXPECT_GE(tiny.hBar.width, 0);
}

TEST_F(ViewGeometryTest, TrackingLimitsFollowTheZoomMapAndClient)
{
    FrameMetrics m = {4, 4, 19, 16, 16, 16};
    TrackLimits t = ComputeTrackLimits(m, 1200, 900, 30);
    EXPECT_EQ(t.minWidth, 8 * 32 + 16 + 8 + 16);
    EXPECT_EQ(t.minHeight, 8 * 24 + 16 + 8 + 19);
    // The width is the smaller of map and client: 1552 against 1200 here, but 776 against 1200 at
    // the small zoom below.
    EXPECT_EQ(t.maxWidth, 1200 - 8 + 16); // the map is wider than the client
    EXPECT_EQ(t.maxHeight, 900 - 8 + 19);
    EXPECT_EQ(t.maxX, 34);
    EXPECT_EQ(t.maxY, 4);
    SetUpMapGeometry(48, 16);
    t = ComputeTrackLimits(m, 1200, 900, 0);
    // The small zoom asks for 16 hexes instead of 8, so the smallest map area stays 256 pixels
    // wide.
    EXPECT_EQ(t.minWidth, 16 * 16 + 8 + 8 + 16);
    EXPECT_EQ(t.minHeight, 16 * 12 + 16 + 8 + 19);
    EXPECT_EQ(t.maxWidth, 776 + 8 + 16);
    EXPECT_EQ(t.maxHeight, 580 + 8 + 19 + 16);
}

TEST_F(ViewGeometryTest, ZoomKeepsThePixelSizeWithinTheClient)
{
    FrameMetrics m = {4, 4, 19, 16, 16, 16};
    StoreViewOrigin(0, 0); // draw area 21 x 21 hexes: 672 x 504
    ViewPixelSize s = ZoomFrameSize(m, 1200, 900);
    EXPECT_EQ(s.width, 672 + 8 + 16);
    EXPECT_EQ(s.height, 504 + 19 + 8 + 16);
    // The width does not fit, as 696 is more than 600. The height would, at 547 of 900, yet both
    // are then taken from the client less 24.
    s = ZoomFrameSize(m, 600, 900);
    EXPECT_EQ(s.width, 600 - 24);
    EXPECT_EQ(s.height, 900 - 24);
}

TEST_F(ViewGeometryTest, RightDragScrollsFrom32Pixels)
{
    EXPECT_EQ(DragScrollDirection(0), 0);
    EXPECT_EQ(DragScrollDirection(31), 0);
    EXPECT_EQ(DragScrollDirection(-31), 0);
    // The view scrolls against the drag: a positive distance gives -1.
    EXPECT_EQ(DragScrollDirection(32), -1);
    EXPECT_EQ(DragScrollDirection(-32), 1);
}

TEST_F(ViewGeometryTest, MaximizedAreaGivesEvenCountsWithoutSnapping)
{
    SetVisibleHexesForArea(700, 500);
    EXPECT_EQ(gVisibleCols, 20); // 21 whole hexes, kept even
    EXPECT_EQ(gVisibleRows, 20);
    SetUpMapGeometry(48, 16);
    // The area would hold 118 x 82 hexes in even counts; they are held at the map's 48, which
    // leaves no origin but 0.
    SetVisibleHexesForArea(1900, 1000);
    EXPECT_EQ(gVisibleCols, 48);
    EXPECT_EQ(gVisibleRows, 48);
    EXPECT_EQ(gMaxOrigin[0], 0);
    EXPECT_EQ(gMaxOrigin[1], 0);
}

} // namespace

// Window placement arithmetic: points and rectangles, where remembered
// windows open, and the snapping of pop-ups to each other's edges.
#include "common/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kNotStoredSize = INT32_MIN; // what a missing size key reads as

bool Same(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowGeometryTest, PointOperationsGiveNewValues)
{
    const Point p = Point::Make(10, -6);
    EXPECT_EQ(p + Point::Make(1, 2), Point::Make(11, -4));
    EXPECT_EQ(p - Point::Make(1, 2), Point::Make(9, -8));
    EXPECT_EQ(p * 3, Point::Make(30, -18));
    EXPECT_EQ(p / 2, Point::Make(5, -3));
    EXPECT_EQ(p / 0, p); // no fault
    EXPECT_EQ(p, Point::Make(10, -6));
    EXPECT_NE(p, Point::Make(10, 6));
    EXPECT_NE(p, Point::Make(-10, -6));
    EXPECT_EQ(Point::Zero(), Point::Make(0, 0));
}

TEST(WindowGeometryTest, TouchingRectanglesIntersectAlongAnEdgeOfZeroWidth)
{
    const Rect a{0, 0, 10, 10};
    const Rect b{10, 2, 20, 8};
    EXPECT_TRUE(a.Intersects(b));
    EXPECT_TRUE(b.Intersects(a));
    const Rect edge = a.Intersection(b);
    EXPECT_TRUE(Same(edge, Rect{10, 2, 10, 8}));
    EXPECT_EQ(edge.Width(), 0);

    const Rect apart{11, 0, 20, 10};
    EXPECT_FALSE(a.Intersects(apart));
    EXPECT_TRUE(Same(a.Intersection(apart), Rect{0, 0, 0, 0}));
    EXPECT_TRUE(Same(a.Union(apart), Rect{0, 0, 20, 10}));
}

TEST(WindowGeometryTest, ContainsIncludesEveryEdge)
{
    const Rect r{10, 20, 30, 40};
    const struct {
        Point p;
        bool in;
    } cases[] = {{{10, 20}, true},  {{30, 40}, true},  {{30, 20}, true},
                 {{10, 40}, true},  {{20, 30}, true},  {{9, 30}, false},
                 {{31, 30}, false}, {{20, 19}, false}, {{20, 41}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(WindowGeometryTest, RectangleOperations)
{
    Rect r{};
    r.Set(Point::Make(5, 6), 25, 16);
    EXPECT_EQ(r.Size(), Point::Make(20, 10));
    EXPECT_EQ(RectTopLeft(r), Point::Make(5, 6));
    EXPECT_EQ(RectBottomRight(r), Point::Make(25, 16));
    r.Offset(Point::Make(3, -1));
    EXPECT_TRUE(Same(r, Rect{8, 5, 28, 15}));
    r.OffsetBack(Point::Make(3, -1));
    EXPECT_TRUE(Same(r, Rect{5, 6, 25, 16}));

    r.CentreIn(Rect{100, 100, 151, 131});
    EXPECT_TRUE(Same(r, Rect{115, 110, 135, 120}));
    EXPECT_TRUE(r.IsInside(Rect{100, 100, 151, 131}));
    EXPECT_TRUE(r.IsInside(r));
    EXPECT_FALSE(r.IsInside(Rect{116, 100, 151, 131}));

    r.Set(Point::Make(1, 2), Point::Make(3, 4));
    EXPECT_TRUE(Same(r, Rect{1, 2, 3, 4}));
    r.Clear();
    EXPECT_TRUE(Same(r, Rect{0, 0, 0, 0}));
}

TEST(WindowGeometryTest, MainFramePlacement)
{
    const struct {
        int32_t x, y, width, height, screenWidth, screenHeight;
        Rect expected;
    } cases[] = {
        // No stored size: 800 x 540 centred on a larger screen...
        {-1, -1, kNotStoredSize, kNotStoredSize, 1024, 768, {112, 114, 912, 654}},
        // ...and at (0, 0) on a screen of exactly that size.
        {-1, -1, kNotStoredSize, kNotStoredSize, 800, 540, {0, 0, 800, 540}},
        // A stored position with a useless size is centred the same way.
        {40, 50, 99, 400, 1024, 768, {112, 114, 912, 654}},
        {40, 50, 400, 59, 1024, 768, {112, 114, 912, 654}},
        // The smallest useful size is kept with its position.
        {40, 50, 100, 60, 1024, 768, {40, 50, 140, 110}},
        {10, 20, 640, 480, 1024, 768, {10, 20, 650, 500}},
        // Only the larger side of the screen centres.
        {-1, -1, kNotStoredSize, kNotStoredSize, 1024, 500, {112, 0, 912, 540}},
        // Brought back onto the screen.
        {-30, -5, 640, 480, 1024, 768, {0, 0, 640, 480}},
        {1500, 900, 640, 480, 1024, 768, {384, 288, 1024, 768}},
    };
    for (const auto& c : cases) {
        const Rect r =
            PlaceMainFrameRect(c.x, c.y, c.width, c.height, c.screenWidth, c.screenHeight);
        EXPECT_TRUE(Same(r, c.expected))
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " -> " << r.left << ","
            << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(WindowGeometryTest, PopupPlacementPullsBackOffScreenPositions)
{
    // HQ map: client 152 x 176, caption 19, screen 1024 x 768.
    const struct {
        int32_t x, y;
        Point expected;
    } cases[] = {
        {-1, -1, {0, 0}},        {300, 200, {300, 200}},  {1023, 767, {1023, 767}},
        {1024, 200, {872, 200}}, {5000, 768, {872, 573}}, {300, 2000, {300, 573}},
        {-40, -2, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePopupPosition(c.x, c.y, 1024, 768, 152, 176, 19), c.expected)
            << c.x << "," << c.y;
    // A client wider than the screen still opens on it.
    EXPECT_EQ(PlacePopupPosition(900, 10, 100, 100, 152, 176, 19), Point::Make(0, 10));

    EXPECT_EQ(PlaceStoredPosition(-1, 77), Point::Make(0, 0));
    EXPECT_EQ(PlaceStoredPosition(12, -3), Point::Make(12, 0));
    EXPECT_EQ(PlaceStoredPosition(3000, 4000), Point::Make(3000, 4000));
}

TEST(WindowGeometryTest, FirstPlaceBesideOthers)
{
    // The frame's client area below its menu.
    const Rect area{8, 50, 808, 590};
    // Alone: the area's top-right corner.
    EXPECT_EQ(PlaceBesideOthers(area, 158, 200, nullptr, 0), Point::Make(650, 50));
    // Below a window there, then in the next column left of it.
    const Rect tool{650, 50, 808, 250};
    EXPECT_EQ(PlaceBesideOthers(area, 200, 230, &tool, 1), Point::Make(608, 250));
    const Rect two[] = {tool, Rect{608, 250, 808, 480}};
    EXPECT_EQ(PlaceBesideOthers(area, 200, 200, two, 2), Point::Make(408, 50));
    // Never above the area or left of it, also when nothing is free.
    const Rect all{0, 0, 2000, 2000};
    EXPECT_EQ(PlaceBesideOthers(area, 100, 100, &all, 1), Point::Make(708, 50));
    EXPECT_EQ(PlaceBesideOthers(area, 1000, 100, nullptr, 0), Point::Make(8, 50));
    EXPECT_EQ(PlaceBesideOthers(area, 100, 1000, nullptr, 0), Point::Make(708, 50));
    // Windows that only touch the place leave it free.
    const Rect beside{600, 50, 650, 250};
    EXPECT_EQ(PlaceBesideOthers(area, 158, 200, &beside, 1), Point::Make(650, 50));
}

TEST(WindowGeometryTest, SizedChildPlacement)
{
    EXPECT_TRUE(Same(PlaceSizedChildRect(10, 20, 300, 200, 640, 480), Rect{10, 20, 310, 220}));
    EXPECT_TRUE(Same(PlaceSizedChildRect(-1, -1, 300, 200, 640, 480), Rect{0, 0, 640, 480}));
    // A position without its size takes the default size, not the marker.
    EXPECT_TRUE(Same(PlaceSizedChildRect(10, 20, kNotStoredSize, kNotStoredSize, 640, 480),
                     Rect{10, 20, 650, 500}));
    EXPECT_TRUE(Same(PlaceSizedChildRect(-8, 20, 0, 200, 640, 480), Rect{0, 20, 640, 500}));
}

// The neighbour of the snapping cases: left 400, top 300, right 552, bottom
// 500; the moving window is 100 x 100 unless a case says otherwise.
constexpr Rect kNeighbour{400, 300, 552, 500};

Rect Box(int32_t left, int32_t top, int32_t width = 100, int32_t height = 100)
{
    return Rect{left, top, left + width, top + height};
}

TEST(WindowGeometryTest, FindSnapEdgeDistancesOverlapsAndOrder)
{
    const struct {
        const char* what;
        Rect moving;
        int edge;
    } cases[] = {
        {"right edge at L-20", Box(280, 320), kSnapRightToLeft},
        {"right edge at L+19", Box(319, 320), kSnapRightToLeft},
        {"right edge at L+20", Box(320, 320), kSnapNone},
        {"right edge at L-21", Box(279, 320), kSnapNone},
        {"right edge at L-15", Box(285, 350), kSnapRightToLeft},
        {"only the bottom within the rows", Box(285, 250), kSnapRightToLeft},
        {"taller than the neighbour on both sides", Box(285, 250, 100, 300), kSnapNone},
        {"entirely below the rows", Box(285, 501), kSnapNone},
        {"bottom to top", Box(450, 190), kSnapBottomToTop},
        {"bottom at T+20", Box(450, 220), kSnapNone},
        {"left edge to right", Box(560, 320), kSnapLeftToRight},
        {"top to bottom", Box(450, 495), kSnapTopToBottom},
        {"top to bottom, only the right within the columns", Box(320, 510), kSnapTopToBottom},
        // Where two edges meet, the order 2, 0, 3, 1 decides.
        {"2 before 0", Box(300, 200), kSnapRightToLeft},
        {"0 before 3", Box(552, 200), kSnapBottomToTop},
        {"3 before 1", Box(552, 500), kSnapLeftToRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindSnapEdge(c.moving, kNeighbour, kSnapDistance), c.edge) << c.what;
}

SnapScene Scene(int windowStatus, const std::vector<Rect>& windows)
{
    SnapScene scene{};
    scene.windowSw = 1;
    scene.windowStatus = windowStatus;
    scene.screenWidth = 1024;
    scene.screenHeight = 768;
    scene.probeOffset = 3;
    scene.windows = windows.data();
    scene.count = static_cast<int>(windows.size());
    return scene;
}

TEST(WindowGeometryTest, SnapPositionsByEdgeAndWindowStatus)
{
    // Another snap window left of the neighbour, reaching down to row 310:
    // a window snapped to the neighbour's left stacks under it at status 0.
    const Rect stackAbove{290, 200, 390, 310};
    // And one right of the neighbour from row 490 down: at status 1 a window
    // snapped to the neighbour's right stacks over it.
    const Rect stackBelow{553, 490, 650, 600};
    const struct {
        const char* what;
        int windowStatus;
        Rect moving;
        std::vector<Rect> others;
        bool snaps;
        Point at;
    } cases[] = {
        {"edge 0 keeps x", 0, Box(450, 190), {}, true, {450, 200}},
        {"edge 1 keeps x", 0, Box(450, 495), {}, true, {450, 500}},
        {"edge 2, status 0, alone: no snap", 0, Box(285, 320), {}, false, {}},
        {"edge 2, status 0, stacks under", 0, Box(285, 320), {stackAbove}, true, {300, 310}},
        {"edge 3, status 0, alone: tops aligned", 0, Box(560, 320), {}, true, {552, 300}},
        {"edge 2, status 1, alone: no snap", 1, Box(285, 320), {}, false, {}},
        {"edge 3, status 1, alone: bottoms aligned", 1, Box(560, 380), {}, true, {552, 400}},
        {"edge 3, status 1, stacks over", 1, Box(560, 380), {stackBelow}, true, {552, 390}},
        {"edge 2, status 2: flush, y kept", 2, Box(285, 350), {}, true, {300, 350}},
        {"edge 3, status 7: y kept", 7, Box(560, 321), {}, true, {552, 321}},
    };
    for (const auto& c : cases) {
        std::vector<Rect> windows = {kNeighbour};
        windows.insert(windows.end(), c.others.begin(), c.others.end());
        const SnapScene scene = Scene(c.windowStatus, windows);
        Point at{-999, -999};
        EXPECT_EQ(SnapAgainstRect(c.moving, kNeighbour, scene, &at), c.snaps) << c.what;
        if (c.snaps) {
            EXPECT_EQ(at, c.at) << c.what << ": " << at.x << "," << at.y;
        }
    }
}

TEST(WindowGeometryTest, SnappedPositionStaysOnTheScreen)
{
    const std::vector<Rect> none;
    const SnapScene scene = Scene(2, none);
    Point at{};
    // Above a neighbour near the top of the screen: y would be -90.
    ASSERT_TRUE(SnapAgainstRect(Box(100, -85), Rect{90, 10, 300, 200}, scene, &at));
    EXPECT_EQ(at, Point::Make(100, 0));
    // Right of a neighbour that ends 24 pixels from the right of the screen.
    ASSERT_TRUE(SnapAgainstRect(Box(1010, 100), Rect{800, 90, 1000, 300}, scene, &at));
    EXPECT_EQ(at, Point::Make(924, 100));
    // Below a neighbour at the bottom of the screen.
    ASSERT_TRUE(SnapAgainstRect(Box(100, 700), Rect{90, 500, 300, 690}, scene, &at));
    EXPECT_EQ(at, Point::Make(100, 668));
}

TEST(WindowGeometryTest, NeighboursTriedInOrderAndWindowSwOffSnapsNothing)
{
    // The moving window is near both: the first listed wins.
    const Rect first{400, 300, 552, 500};
    const Rect second{380, 180, 600, 290};
    const Rect moving = Box(285, 290);
    std::vector<Rect> windows = {first, second};
    SnapScene scene = Scene(2, windows);
    Point at{};
    ASSERT_TRUE(SnapToNeighbours(moving, scene, &at));
    EXPECT_EQ(at, Point::Make(300, 290));
    windows = {second, first};
    scene = Scene(2, windows);
    ASSERT_TRUE(SnapToNeighbours(moving, scene, &at));
    EXPECT_EQ(at, Point::Make(280, 290));

    scene.windowSw = 0;
    EXPECT_FALSE(SnapToNeighbours(moving, scene, &at));
    scene.windowSw = 2;
    EXPECT_FALSE(SnapToNeighbours(moving, scene, &at));
    // Nothing near: no snap.
    scene.windowSw = 1;
    EXPECT_FALSE(SnapToNeighbours(Box(0, 0), scene, &at));
}

TEST(WindowGeometryTest, ScanNeighbourEdgeFindsTheFirstRowInItsDirection)
{
    const Rect windows[] = {{0, 100, 50, 150}, {0, 170, 50, 220}, {60, 0, 90, 500}};
    int32_t edge = 0;
    // Mode 0 from the larger row (200) down to 120: the window covering row
    // 200 first.
    ASSERT_TRUE(ScanNeighbourEdge(windows, 3, 10, 120, 200, 0, &edge));
    EXPECT_EQ(edge, 220);
    // Mode 1 from the smaller row (120) up: the window covering row 120.
    ASSERT_TRUE(ScanNeighbourEdge(windows, 3, 10, 200, 120, 1, &edge));
    EXPECT_EQ(edge, 100);
    // Between the two windows there is nothing.
    EXPECT_FALSE(ScanNeighbourEdge(windows, 3, 10, 151, 169, 0, &edge));
    // Edges count: row 150 is the first window's bottom.
    ASSERT_TRUE(ScanNeighbourEdge(windows, 3, 50, 150, 160, 1, &edge));
    EXPECT_EQ(edge, 100);
    // Another column.
    ASSERT_TRUE(ScanNeighbourEdge(windows, 3, 75, 10, 20, 0, &edge));
    EXPECT_EQ(edge, 500);
    EXPECT_FALSE(ScanNeighbourEdge(windows, 3, 55, 0, 500, 0, &edge));
}

TEST(WindowGeometryTest, CentreOffset)
{
    EXPECT_EQ(CentreOffset(1024, 800), 112);
    EXPECT_EQ(CentreOffset(800, 800), 0);
    EXPECT_EQ(CentreOffset(640, 800), 0);
    EXPECT_EQ(CentreOffset(101, 100), 0);
    EXPECT_EQ(CentreOffset(103, 100), 1);
}

} // namespace

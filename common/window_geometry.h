// The arithmetic of window placement, without windows: the point and
// rectangle values of the program, where a remembered window goes back to
// on the screen, centring, and the snapping of the small pop-ups to each
// other's edges. window/window_place.cpp feeds it the real rectangles.
//
// Coordinates are pixels; a Rect's right and bottom are its outer edges
// (right - left is the width), as Win32 rectangles are.
#pragma once

#include <cstdint>

struct Point {
    int32_t x;
    int32_t y;

    static Point Make(int32_t x, int32_t y) { return Point{x, y}; }
    static Point Zero() { return Point{0, 0}; }
};

// Each operation gives a new value; the operands are not changed.
Point operator+(Point a, Point offset);
Point operator-(Point a, Point offset);
Point operator*(Point a, int32_t factor);
// Division by 0 gives the point itself rather than a fault.
Point operator/(Point a, int32_t divisor);
bool operator==(Point a, Point b);
bool operator!=(Point a, Point b);

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    void Clear() { left = top = right = bottom = 0; }
    void Set(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void Set(Point topLeft, Point bottomRight)
    {
        Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    // The top-left corner and the right and bottom edges.
    void Set(Point topLeft, int32_t r, int32_t b) { Set(topLeft.x, topLeft.y, r, b); }

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Width and height as a point.
    Point Size() const { return Point{Width(), Height()}; }

    // Moved by the offset, or back by it.
    void Offset(Point offset);
    void OffsetBack(Point offset);
    // Moved so that it sits in the middle of other: new top-left = other's
    // top-left + (other's size - own size) / 2; the size is kept.
    void CentreIn(const Rect& other);

    // Left and top not smaller, right and bottom not larger than other's.
    bool IsInside(const Rect& other) const;
    // Whether the two share at least one point; rectangles that only touch
    // along an edge intersect.
    bool Intersects(const Rect& other) const;
    // Edges included.
    bool Contains(Point p) const;
    // The common part (an edge of zero width when they only touch), all
    // zeros when they do not intersect.
    Rect Intersection(const Rect& other) const;
    // The smallest rectangle holding both.
    Rect Union(const Rect& other) const;
};

Point RectTopLeft(const Rect& r);
Point RectBottomRight(const Rect& r);

// ---- placement of remembered windows ---------------------------------------

// A remembered x of -1 means "not stored".
constexpr int32_t kPointNotStored = -1;
// The main frame's size when none (or a useless one) is remembered.
constexpr int32_t kMainFrameDefaultWidth = 800;
constexpr int32_t kMainFrameDefaultHeight = 540;
constexpr int32_t kMainFrameMinWidth = 100;
constexpr int32_t kMainFrameMinHeight = 60;

// (outer - inner) / 2 when outer is larger, else 0.
int32_t CentreOffset(int32_t outer, int32_t inner);

// Where the main frame opens (left, top, right, bottom on the screen). The
// remembered position (or (0, 0)) with the remembered size; a width below
// 100 or a height below 60, a size never stored among them, gives 800 x 540
// centred on the screen (each coordinate only when the screen is larger).
// Safety: a remembered position off the screen is brought back: a negative
// coordinate becomes 0, one at or beyond the screen's edge the largest that
// still shows the window (0 when it is larger than the screen).
Rect PlaceMainFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth,
                        int32_t screenHeight);

// Where one of the snapping pop-ups (HQ map, tool window, selection panels)
// opens: the remembered position or (0, 0); an x at or beyond the screen's
// width becomes screen width - client width, a y at or beyond its height
// screen height - (client height + caption height). Safety: what is then
// still negative becomes 0.
Point PlacePopupPosition(int32_t x, int32_t y, int32_t screenWidth, int32_t screenHeight,
                         int32_t clientWidth, int32_t clientHeight, int32_t captionHeight);

// Where a pop-up that has no remembered place opens the first time: inside
// area (the frame's client area below its menu, screen coordinates), down
// its right edge from the top, then in columns further left, beside the
// windows already there (taken, count of them) and over none of them. When
// no free place is left, the area's top-right corner. The window never
// starts above the area or left of it.
Point PlaceBesideOthers(const Rect& area, int32_t width, int32_t height, const Rect* taken,
                        int count);

// Where any other window opens: the remembered position or (0, 0).
// Safety: negative coordinates become 0.
Point PlaceStoredPosition(int32_t x, int32_t y);

// The unit list and the map view frame (position and outer size in the MDI
// client): the remembered rectangle when a position is stored, else (0, 0)
// with the default size. Safety: a stored position whose size was never
// stored (or is not positive) takes the default size instead of the
// "missing" marker, and negative coordinates become 0.
Rect PlaceSizedChildRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t defaultWidth,
                         int32_t defaultHeight);

// ---- snapping ---------------------------------------------------------------

constexpr int32_t kSnapDistance = 20;

// The edge of the moving window that meets the neighbour.
enum SnapEdge : int {
    kSnapBottomToTop = 0, // its bottom to the neighbour's top
    kSnapTopToBottom = 1, // its top to the neighbour's bottom
    kSnapRightToLeft = 2, // its right edge to the neighbour's left edge
    kSnapLeftToRight = 3, // its left edge to the neighbour's right edge
    kSnapNone = 4,
};

// Tested in the order 2, 0, 3, 1; an edge meets when it lies in
// [edge - distance, edge + distance) of the neighbour's opposite edge and
// one of the moving window's two crossing edges lies within the
// neighbour's extent (ends included).
int FindSnapEdge(const Rect& moving, const Rect& neighbour, int32_t distance);

// Looks down a column for a snap window: mode 0 goes through the rows from
// the larger of firstRow and secondRow down to the smaller, mode 1 from the
// smaller up to the larger; at the first row where (x, row) lies in one of
// windows (edges included) it gives that window's bottom (mode 0) or top
// (mode 1) through edge and returns true.
bool ScanNeighbourEdge(const Rect* windows, int count, int32_t x, int32_t firstRow,
                       int32_t secondRow, int mode, int32_t* edge);

// What the snapping knows besides the two rectangles.
struct SnapScene {
    int windowSw;     // EnvSettings WindowSw: 1 snaps, anything else does not
    int windowStatus; // EnvSettings WindowStatus: 0 top, 1 bottom, other free
    int32_t screenWidth;
    int32_t screenHeight;
    // How far into the moving window's new column the stacking scan looks
    // (three border widths).
    int32_t probeOffset;
    // Screen rectangles of the visible snap windows other than the moving
    // one, in the order they are tried (tool, HQ map, unit panel, terrain
    // panel).
    const Rect* windows;
    int count;
};

// The new top-left of moving against one neighbour; false when it does not
// snap. Edges 0 and 1 line it up vertically and keep its x. Edges 2 and 3
// put it beside the neighbour and take y by WindowStatus: 0 stacks it under
// a snap window found between its top and the neighbour's (mode 0 scan), or
// else aligns the tops for edge 3 (edge 2 does not snap); 1 stacks it over a
// window found between its bottom and the neighbour's (mode 1), or else
// aligns the bottoms for edge 3 (edge 2 does not snap); any other value
// keeps its y. The result is kept on the screen.
bool SnapAgainstRect(const Rect& moving, const Rect& neighbour, const SnapScene& scene,
                     Point* position);

// SnapAgainstRect against each of scene.windows in order until one snaps;
// nothing unless WindowSw is 1.
bool SnapToNeighbours(const Rect& moving, const SnapScene& scene, Point* position);

// Point and rectangle values, placement of remembered windows and snapping
// (see window_geometry.h).
#include "common/window_geometry.h"

#include <algorithm>

// Does the integer arithmetic of window positions on plain values, keeping no state between calls.
// Point and Rect supply the basic operations, and the placement functions turn a remembered
// position, or none, into a usable one. For snapping, SnapToNeighbours hands each neighbour to
// SnapAgainstRect, which asks FindSnapEdge which edges meet and, for side-by-side snaps,
// ScanNeighbourEdge for a window to stack against. Rect's own tests count touching edges as
// shared, while the free-place search treats windows that only touch as separate.
Point operator+(Point a, Point offset)
{
    return Point{a.x + offset.x, a.y + offset.y};
}

Point operator-(Point a, Point offset)
{
    return Point{a.x - offset.x, a.y - offset.y};
}

Point operator*(Point a, int32_t factor)
{
    return Point{a.x * factor, a.y * factor};
}

Point operator/(Point a, int32_t divisor)
{
    if (divisor == 0)
        return a;
    // Integer division drops the fraction toward zero, so -3 / 2 gives -1.
    return Point{a.x / divisor, a.y / divisor};
}

bool operator==(Point a, Point b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator!=(Point a, Point b)
{
    return !(a == b);
}

void Rect::Offset(Point offset)
{
    left += offset.x;
    right += offset.x;
    top += offset.y;
    bottom += offset.y;
}

void Rect::OffsetBack(Point offset)
{
    Offset(Point{-offset.x, -offset.y});
}

void Rect::CentreIn(const Rect& other)
{
    // Taken before left and top change, because Width and Height are computed from the edges. A
    // 100 wide rectangle centred in 0-300 gets left 100 and right 200; if other is the smaller
    // one, it sticks out on both sides.
    const Point size = Size();
    left = other.left + (other.Width() - size.x) / 2;
    top = other.top + (other.Height() - size.y) / 2;
    right = left + size.x;
    bottom = top + size.y;
}

bool Rect::IsInside(const Rect& other) const
{
    return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
}

bool Rect::Intersects(const Rect& other) const
{
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
}

bool Rect::Contains(Point p) const
{
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

Rect Rect::Intersection(const Rect& other) const
{
    Rect r{0, 0, 0, 0};
    if (Intersects(other))
        r.Set(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
              std::min(bottom, other.bottom));
    return r;
}

Rect Rect::Union(const Rect& other) const
{
    return Rect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
}

Point RectTopLeft(const Rect& r)
{
    return Point{r.left, r.top};
}

Point RectBottomRight(const Rect& r)
{
    return Point{r.right, r.bottom};
}

// ---- placement ---------------------------------------------------------------

int32_t CentreOffset(int32_t outer, int32_t inner)
{
    return outer > inner ? (outer - inner) / 2 : 0;
}

namespace {

// A coordinate of a window of that extent brought onto a screen of that
// extent: negative gives 0, at or beyond the edge the last place where the
// whole window shows (0 when it does not fit).
int32_t BringOnScreen(int32_t value, int32_t extent, int32_t screen)
{
    if (value < 0)
        return 0;
    // Only a start at or past the edge is moved. With a screen of 1024 and an extent of 800, 1023
    // stays as it is but 1024 becomes 224.
    if (value >= screen)
        return std::max<int32_t>(0, screen - extent);
    return value;
}

} // namespace

Rect PlaceMainFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth,
                        int32_t screenHeight)
{
    // x alone carries the "not stored" marker; whatever y holds is dropped with it.
    if (x == kPointNotStored)
        x = y = 0;
    if (width < kMainFrameMinWidth || height < kMainFrameMinHeight) {
        width = kMainFrameDefaultWidth;
        height = kMainFrameDefaultHeight;
        // On a 1024 x 768 screen this gives x 112 and y 114. On an axis where the screen is not
        // larger, the remembered coordinate stays and BringOnScreen below corrects it.
        if (screenWidth > width)
            x = (screenWidth - width) / 2;
        if (screenHeight > height)
            y = (screenHeight - height) / 2;
    }
    x = BringOnScreen(x, width, screenWidth);
    y = BringOnScreen(y, height, screenHeight);
    return Rect{x, y, x + width, y + height};
}

Point PlacePopupPosition(int32_t x, int32_t y, int32_t screenWidth, int32_t screenHeight,
                         int32_t clientWidth, int32_t clientHeight, int32_t captionHeight)
{
    if (x == kPointNotStored)
        x = y = 0;
    if (x >= screenWidth)
        x = screenWidth - clientWidth;
    if (y >= screenHeight)
        y = screenHeight - (clientHeight + captionHeight);
    // Also catches a window larger than the screen: a 700 wide client on a 640 screen gets -60
    // above and ends at 0.
    return Point{std::max<int32_t>(x, 0), std::max<int32_t>(y, 0)};
}

namespace {

// Strict comparisons let windows share an edge, so PlaceBesideOthers can put one directly below
// another's bottom without meeting it again.
bool Overlaps(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

Point PlaceBesideOthers(const Rect& area, int32_t width, int32_t height, const Rect* taken,
                        int count)
{
    // For a window wider than the area the max gives area.left; the column loop below then never
    // starts and this corner is the answer.
    const Point corner{std::max(area.left, area.right - width), area.top};
    if (width <= 0 || height <= 0 || count < 0 || (count > 0 && !taken))
        return corner;
    // Example: area (0, 0)-(1000, 600), window 200 x 100, one taken window (850, 0)-(1000, 300).
    // Column x = 800 meets it at y = 0, y jumps to 300, and (800, 300) is free.
    for (int32_t x = area.right - width; x >= area.left;) {
        int32_t nextX = x - width;
        for (int32_t y = area.top; y + height <= area.bottom;) {
            const Rect here{x, y, x + width, y + height};
            const Rect* hit = nullptr;
            for (int i = 0; i < count && !hit; ++i)
                if (Overlaps(here, taken[i]))
                    hit = &taken[i];
            if (!hit)
                return Point{x, y};
            // Below the window in the way; the next column starts left of
            // the leftmost window met in this one.
            nextX = std::min(nextX, hit->left - width);
            // y must grow on each pass for the loop to end. Jumping to the bottom of the window
            // that was hit skips rows that would only meet it again.
            y = std::max(y + 1, hit->bottom);
        }
        // Moves at least one pixel left each time, so the column loop ends as well.
        x = std::min(nextX, x - 1);
    }
    return corner;
}

Point PlaceStoredPosition(int32_t x, int32_t y)
{
    if (x == kPointNotStored)
        return Point{0, 0};
    return Point{std::max<int32_t>(x, 0), std::max<int32_t>(y, 0)};
}

Rect PlaceSizedChildRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t defaultWidth,
                         int32_t defaultHeight)
{
    const Point at = PlaceStoredPosition(x, y);
    if (x == kPointNotStored || width <= 0 || height <= 0) {
        width = defaultWidth;
        height = defaultHeight;
    }
    return Rect{at.x, at.y, at.x + width, at.y + height};
}

// ---- snapping ----------------------------------------------------------------

namespace {

bool Within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool Near(int32_t value, int32_t edge, int32_t distance)
{
    // The range includes its low end but not its high end: edge 100 with distance 20 accepts 80 to
    // 119.
    return value >= edge - distance && value < edge + distance;
}

// low when high is below it.
int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    // low is applied last and so wins. For a 700 wide window on a 640 screen, high is -60 and the
    // result is 0.
    return std::max(low, std::min(value, high));
}

} // namespace

int FindSnapEdge(const Rect& m, const Rect& n, int32_t d)
{
    // Only the moving window's own ends are tested. One that spans 0-300 beside a neighbour at
    // 100-200 has neither end inside and does not count as beside it.
    const bool besideRows = Within(m.top, n.top, n.bottom) || Within(m.bottom, n.top, n.bottom);
    const bool besideColumns = Within(m.left, n.left, n.right) || Within(m.right, n.left, n.right);
    // The first match wins, so a corner near two edges snaps sideways here before the bottom is
    // considered.
    if (Near(m.right, n.left, d) && besideRows)
        return kSnapRightToLeft;
    if (Near(m.bottom, n.top, d) && besideColumns)
        return kSnapBottomToTop;
    if (Near(m.left, n.right, d) && besideRows)
        return kSnapLeftToRight;
    if (Near(m.top, n.bottom, d) && besideColumns)
        return kSnapTopToBottom;
    return kSnapNone;
}

bool ScanNeighbourEdge(const Rect* windows, int count, int32_t x, int32_t firstRow,
                       int32_t secondRow, int mode, int32_t* edge)
{
    // Callers pass the two rows in whichever order they fall, so they are sorted here.
    const int32_t low = std::min(firstRow, secondRow);
    const int32_t high = std::max(firstRow, secondRow);
    // The first row met is the extreme row of the range that one of the
    // windows covers: the lowest (largest) for mode 0, the highest for mode 1.
    bool found = false;
    int32_t bestRow = 0;
    for (int i = 0; i < count; ++i) {
        const Rect& w = windows[i];
        if (x < w.left || x > w.right)
            continue;
        // Cutting each window's rows to the range finds the answer in one pass over the windows,
        // without stepping through rows. For rows 100-300 and windows covering 50-150 and 200-250,
        // mode 0 compares 150 with 250 and returns the bottom 250.
        const int32_t from = std::max(low, w.top);
        const int32_t to = std::min(high, w.bottom);
        if (from > to)
            continue;
        const int32_t row = mode == 0 ? to : from;
        // The comparison is strict, so when two windows reach the same row the earlier one in the
        // array keeps the result.
        if (!found || (mode == 0 ? row > bestRow : row < bestRow)) {
            found = true;
            bestRow = row;
            *edge = mode == 0 ? w.bottom : w.top;
        }
    }
    return found;
}

bool SnapAgainstRect(const Rect& moving, const Rect& neighbour, const SnapScene& scene,
                     Point* position)
{
    const int edge = FindSnapEdge(moving, neighbour, kSnapDistance);
    if (edge == kSnapNone)
        return false;
    const int32_t w = moving.Width();
    const int32_t h = moving.Height();
    int32_t x = moving.left;
    int32_t y = moving.top;
    switch (edge) {
    case kSnapBottomToTop:
        y = neighbour.top - h;
        break;
    case kSnapTopToBottom:
        y = neighbour.bottom;
        break;
    default: {
        // x is settled before the scan because the scan probes the column the window is about to
        // take, not the one it is in.
        x = edge == kSnapRightToLeft ? neighbour.left - w : neighbour.right;
        int32_t found = 0;
        if (scene.windowStatus == 0) {
            if (ScanNeighbourEdge(scene.windows, scene.count, x + scene.probeOffset, moving.top,
                                  neighbour.top, 0, &found))
                y = found;
            else if (edge == kSnapRightToLeft)
                return false;
            else
                y = neighbour.top;
        } else if (scene.windowStatus == 1) {
            // The scan gives the top of the window to stack on, so the height comes off: top 500
            // and height 120 put y at 380.
            if (ScanNeighbourEdge(scene.windows, scene.count, x + scene.probeOffset, moving.bottom,
                                  neighbour.bottom, 1, &found))
                y = found - h;
            else if (edge == kSnapRightToLeft)
                return false;
            else
                y = neighbour.bottom - h;
        }
        break;
    }
    }
    // On the screen; a window larger than the screen keeps its top-left on it.
    position->x = Clamp(x, 0, scene.screenWidth - w);
    position->y = Clamp(y, 0, scene.screenHeight - h);
    return true;
}

bool SnapToNeighbours(const Rect& moving, const SnapScene& scene, Point* position)
{
    if (scene.windowSw != 1)
        return false;
    // A failed attempt leaves position unwritten, and every attempt starts from the same moving
    // rectangle. The order of the array therefore decides which neighbour wins when several are
    // near.
    for (int i = 0; i < scene.count; ++i)
        if (SnapAgainstRect(moving, scene.windows[i], scene, position))
            return true;
    return false;
}

// The map view's geometry and the frame's arithmetic around it.
#include "display/view_geometry.h"

#include <algorithm>

#include "model/records.h"

// Keeps the map view's geometry in shared globals and does the frame's arithmetic on them.
// SetUpMapGeometry fixes the pitches, then SnapViewSize or SetVisibleHexesForArea turns a pixel
// area into visible counts, recomputes the largest origins and puts the present origin through
// StoreViewOrigin, which ends in UpdateDrawArea. Each of these steps reads globals the one before
// it wrote, so their order matters. The scroll, centring, layout and tracking functions only
// return results and change no global.
int gMapSize = kMapSize;
int gHexSize = 32;
int gHexWidth = 32;
int gHexRowPitch = 24;
int gHqScale[2] = {3, 3};
int gViewOrigin[2] = {0, 0};
int gVisibleCols = 0;
int gVisibleRows = 0;
int gMapPixelSize[2] = {kMapSize * 32 + 16, 24 * kMapSize + 8};
int gMaxOrigin[2] = {kMapSize, kMapSize};
int gDrawOrigin[2] = {0, 0};
int gDrawCols = 1;
int gDrawRows = 1;
int gViewPixelSize[2] = {32, 24};

namespace {

// The largest even count not above the map's side.
int EvenMapSide()
{
    // Clears the lowest bit: 47 gives 46, 48 stays 48. It caps the visible counts, which must stay
    // even.
    return gMapSize & ~1;
}

// Has to follow a change of gMapSize or of the visible counts, because StoreViewOrigin and
// OriginForHex clamp to these limits.
void UpdateMaxOrigin()
{
    gMaxOrigin[0] = std::max(gMapSize - gVisibleCols, 0);
    gMaxOrigin[1] = std::max(gMapSize - gVisibleRows, 0);
}

} // namespace

void SetUpMapGeometry(int mapSize, int hexSize)
{
    gMapSize = mapSize >= 1 && mapSize <= kMapSize ? mapSize : kMapSize;
    gHexSize = hexSize == 32 ? 32 : 16;
    gHexWidth = gHexSize;
    // Rows overlap by a quarter of a hex: the pitch is 24 at 32 pixels and 12 at 16.
    gHexRowPitch = gHexSize - gHexSize / 4;
    // The added half hex is the shift of the odd rows, the added quarter below is the last row's
    // lower point. 48 hexes at 32 pixels give 1552 x 1160.
    gMapPixelSize[0] = gMapSize * gHexWidth + gHexSize / 2;
    gMapPixelSize[1] = gHexRowPitch * gMapSize + gHexSize / 4;
    gHqScale[0] = gHqScale[1] = 3;
    gViewOrigin[0] = gViewOrigin[1] = 0;
    UpdateMaxOrigin();
}

void UpdateDrawArea()
{
    gDrawOrigin[0] = gViewOrigin[0];
    gDrawOrigin[1] = gViewOrigin[1];
    gDrawCols = gVisibleCols + (gViewOrigin[0] != 0 ? 3 : 1);
    gDrawRows = gVisibleRows + (gViewOrigin[1] != 0 ? 3 : 1);
    gViewPixelSize[0] = gDrawCols * gHexWidth;
    gViewPixelSize[1] = gDrawRows * gHexRowPitch;
}

void StoreViewOrigin(int column, int row)
{
    gViewOrigin[0] = std::clamp(column, 0, gMaxOrigin[0]);
    // Clamped first and made even after: rounding down cannot pass the upper limit, and 0 is even
    // already, so the row stays in range.
    gViewOrigin[1] = std::clamp(row, 0, gMaxOrigin[1]) & ~1;
    UpdateDrawArea();
}

void HexToClient(int column, int row, int* x, int* y)
{
    *x = column * gHexWidth + ((row & 1) ? gHexSize / 2 : 0);
    *y = row * gHexRowPitch;
}

void MapHexToClient(int column, int row, int* x, int* y)
{
    HexToClient(column - gViewOrigin[0], row - gViewOrigin[1], x, y);
}

// Takes no account of the view origin. At 32 pixels hex (1, 1) gives x = 32 + 16 + 16 = 64 and y =
// 24 + 16 = 40.
void HexCentrePixel(int column, int row, int* x, int* y)
{
    *x = column * gHexWidth + ((row & 1) ? gHexWidth / 2 : 0) + gHexSize / 2;
    *y = row * gHexRowPitch + gHexSize / 2;
}

bool IsHexInView(int column, int row)
{
    return column >= gViewOrigin[0] && column < gViewOrigin[0] + gVisibleCols &&
           row >= gViewOrigin[1] && row < gViewOrigin[1] + gVisibleRows;
}

HexViewOrigin GetViewHexOrigin()
{
    HexViewOrigin view{gHexSize, gViewOrigin[0], gViewOrigin[1]};
    view.mapSize = gMapSize;
    return view;
}

ViewPixelSize SnapViewSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // At 32 pixels an area of 500 x 400 becomes 448 + 16 = 464 by 384 + 8 = 392, which shows 14
    // columns and 16 rows. The added half and quarter hex are lost in the divisions below, so the
    // counts come out even.
    int w = width - width % (2 * gHexSize) + gHexSize / 2;
    int h = height - height % (2 * gHexRowPitch) + gHexSize / 4;
    gVisibleCols = w / gHexWidth;
    gVisibleRows = h / gHexRowPitch;
    // When the cap applies, the pixel size is worked out again from the capped count, so the
    // returned size and the count agree.
    if (gVisibleCols > EvenMapSide()) {
        gVisibleCols = EvenMapSide();
        w = gVisibleCols * gHexWidth + gHexSize / 2;
    }
    if (gVisibleRows > EvenMapSide()) {
        gVisibleRows = EvenMapSide();
        h = gVisibleRows * gHexRowPitch + gHexSize / 4;
    }
    UpdateMaxOrigin();
    // Storing the present origin again pulls it inside the new limits and refreshes the draw area.
    StoreViewOrigin(gViewOrigin[0], gViewOrigin[1]);
    return ViewPixelSize{w, h};
}

void SetVisibleHexesForArea(int width, int height)
{
    gVisibleCols = std::min(std::max(width, 0) / gHexWidth, EvenMapSide()) & ~1;
    gVisibleRows = std::min(std::max(height, 0) / gHexRowPitch, EvenMapSide()) & ~1;
    UpdateMaxOrigin();
    StoreViewOrigin(gViewOrigin[0], gViewOrigin[1]);
}

int ScrollStep(int code, int thumb, int position)
{
    switch (code) {
    case kScrollLineUp:
    case kScrollPageUp:
        return -2;
    case kScrollLineDown:
    case kScrollPageDown:
        return 2;
    case kScrollThumbPosition:
        return (thumb - position) / 2 * 2;
    // A thumb still being dragged (kScrollThumbTrack) ends here, so it gives no step until it is
    // dropped.
    default:
        return 0;
    }
}

int ClampScroll(int position, int step, int minimum, int maximum)
{
    // std::clamp needs its bounds in order; a maximum below the minimum counts as the minimum.
    return std::clamp(position + step, minimum, std::max(minimum, maximum));
}

void OriginForHex(int column, int row, int* originColumn, int* originRow)
{
    // With 14 columns and 16 rows shown of 48, the largest origins are 34 and 32. Column 20 gives
    // 13, raised to 14; column 42 goes straight to 34. Row 32 gives 24, but row 33 already jumps
    // to 32.
    const int halfCols = gVisibleCols / 2, halfRows = gVisibleRows / 2;
    int c = column < halfCols              ? 0
            : column > gMapSize - halfCols ? gMaxOrigin[0]
                                           : column - halfCols;
    int r = row < halfRows ? 0 : row > gMaxOrigin[1] ? gMaxOrigin[1] : row - halfRows;
    if (c & 1) {
        ++c;
        if (c > gMaxOrigin[0])
            c -= 2;
    }
    if (r & 1) {
        ++r;
        if (r > gMaxOrigin[1])
            r -= 2;
    }
    *originColumn = std::clamp(c, 0, gMaxOrigin[0]);
    *originRow = std::clamp(r, 0, gMaxOrigin[1]);
}

ViewFrameLayout LayoutViewFrame(int width, int height, int averageChar, int vBarWidth,
                                int hBarHeight, int vThumbHeight)
{
    const int c = 12 * averageChar;
    int m = 24 * averageChar;
    // In a narrow frame the message line gives way so that 24 character widths remain for the
    // horizontal bar and the space kept beside it. With averageChar 8 and width 400, m = 400 - 288
    // = 112 and the bar starts at 208.
    if (width < 60 * averageChar)
        m = std::max(width - 36 * averageChar, 0);
    const int mapWidth = std::max(width - vBarWidth, 0);
    const int mapHeight = std::max(height - hBarHeight, 0);
    ViewFrameLayout l;
    l.map = ChildPlace{0, 0, mapWidth, mapHeight};
    l.vBar = ChildPlace{mapWidth, 0, vBarWidth, mapHeight};
    l.hBar = ChildPlace{c + m, mapHeight, std::max(width - (c + m) - vThumbHeight, 0), hBarHeight};
    l.coordLine = ChildPlace{0, mapHeight, c, hBarHeight};
    l.messageLine = ChildPlace{c, mapHeight, m, hBarHeight};
    l.corner = ChildPlace{mapWidth, mapHeight, vBarWidth, hBarHeight};
    return l;
}

TrackLimits ComputeTrackLimits(const FrameMetrics& m, int clientWidth, int clientHeight,
                               int frameLeft)
{
    // Both counts give the same smallest map area: 8 * 32 = 16 * 16 = 256 pixels across, and 192
    // down.
    const int n = gHexSize == 32 ? 8 : 16;
    TrackLimits t;
    t.minWidth = n * gHexSize + gHexSize / 2 + 2 * m.frameWidth + m.vBarWidth;
    t.minHeight = n * gHexRowPitch + m.hThumbWidth + 2 * m.frameHeight + m.caption;
    const int widthLimit = clientWidth - 2 * m.frameWidth + m.vBarWidth;
    t.maxWidth = gMapPixelSize[0] < widthLimit ? gMapPixelSize[0] + 2 * m.frameWidth + m.vBarWidth
                                               : widthLimit;
    const int heightLimit = clientHeight - 2 * m.frameHeight + m.caption;
    t.maxHeight = gMapPixelSize[1] < heightLimit
                      ? gMapPixelSize[1] + 2 * m.frameHeight + m.caption + m.hBarHeight
                      : heightLimit;
    t.maxX = frameLeft + m.frameWidth;
    t.maxY = m.frameHeight;
    return t;
}

ViewPixelSize ZoomFrameSize(const FrameMetrics& m, int clientWidth, int clientHeight)
{
    const int width = gViewPixelSize[0] + 2 * m.frameWidth + m.vBarWidth;
    const int height = gViewPixelSize[1] + m.caption + 2 * m.frameHeight + m.hBarHeight;
    // Both comparisons are strict: a frame exactly as large as the client area takes the second
    // size.
    if (clientWidth > width && clientHeight > height)
        return ViewPixelSize{width, height};
    return ViewPixelSize{clientWidth - (m.vBarWidth + 2 * m.frameWidth),
                         clientHeight - (m.hBarHeight + 2 * m.frameHeight)};
}

// The length of the drag beyond the threshold does not count: 32 and 200 both give -1, one line a
// call.
int DragScrollDirection(int delta)
{
    if (delta < -31)
        return 1;
    if (delta > 31)
        return -1;
    return 0;
}

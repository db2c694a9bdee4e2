// The map view's geometry: the hex size and pitches of the current zoom, the
// view origin (the map hex at the map window's top-left corner), the whole
// hexes the window shows, the largest origins, and the draw area that the
// party layer covers; with the arithmetic of the map view frame around it
// (size snapping, scroll steps, centring on a hex, the children's layout, the
// tracking limits and the right-drag threshold). One instance, shared by the
// map window, its frame, the labels and the HQ overview map.
//
// Positions inside the map window: view column c, row r (map column minus
// origin column, map row minus origin row) has its top-left corner at
// x = c * gHexWidth + (r odd ? gHexSize / 2 : 0), y = r * gHexRowPitch. The
// origin row is always even, so view rows and map rows share their parity.
//
// Safety change: the visible hex counts never exceed the map and the largest
// origins never go below 0, whatever the window's size (a 16-pixel view wider
// than the whole map would otherwise give a negative largest origin).
#pragma once

#include "display/hex_geometry.h"

// ---- the geometry (one instance) ------------------------------------------------

extern int gMapSize;          // hexes a side of the loaded map (48)
extern int gHexSize;          // 32 or 16 pixels
extern int gHexWidth;         // horizontal hex pitch, equal to gHexSize
extern int gHexRowPitch;      // vertical row pitch: gHexSize - gHexSize / 4
extern int gHqScale[2];       // HQ overview pixels a hex: 3, 3
extern int gViewOrigin[2];    // column and row of the top-left hex shown
extern int gVisibleCols;      // whole hexes shown across (even)
extern int gVisibleRows;      // whole rows shown down (even)
extern int gMapPixelSize[2];  // the whole map in pixels at this zoom
extern int gMaxOrigin[2];     // largest origin column and row (>= 0)
extern int gDrawOrigin[2];    // where the party layer starts: the origin
extern int gDrawCols;         // visible + 3 (origin column not 0) or + 1
extern int gDrawRows;         // likewise by the origin row
extern int gViewPixelSize[2]; // gDrawCols x gHexWidth, gDrawRows x gHexRowPitch

// Map size (1-48; anything else counts as 48) and hex size (32; anything else
// is 16): the pitches, the map's pixel size, the HQ scale (3, 3), the largest
// origins for the visible counts as they stand, and the origin back to
// (0, 0). The draw area is not recomputed (UpdateDrawArea does that): a zoom
// keeps the pixel size of the old one until the frame is sized again.
void SetUpMapGeometry(int mapSize, int hexSize);
// gDrawOrigin from the origin, gDrawCols / gDrawRows by the +3 / +1 rule and
// gViewPixelSize.
void UpdateDrawArea();
// Stores an origin pulled into 0..gMaxOrigin, the row made even (an odd
// origin row would break the shared parity of view and map rows), then
// UpdateDrawArea.
void StoreViewOrigin(int column, int row);

// The top-left pixel of view hex (column, row) in the map window.
void HexToClient(int column, int row, int* x, int* y);
// The top-left pixel of map hex (column, row) in the map window (the origin
// subtracted).
void MapHexToClient(int column, int row, int* x, int* y);
// The centre of map hex (column, row) in whole-map pixels.
void HexCentrePixel(int column, int row, int* x, int* y);
// Origin column <= column < origin column + gVisibleCols, and the same for
// rows.
bool IsHexInView(int column, int row);
// The pixel-to-hex frame of reference of the current view.
HexViewOrigin GetViewHexOrigin();

// ---- the frame's arithmetic ------------------------------------------------------

// The map area a frame keeps for a map area of width x height pixels (the
// client area less the scroll bars): an even number of hexes plus the half
// hex of the shifted rows across, an even number of rows plus the hexes'
// lower point down, no larger than the map. Sets gVisibleCols, gVisibleRows
// and gMaxOrigin, pulls the origin back inside, and updates the draw area.
struct ViewPixelSize {
    int width;
    int height;
};
ViewPixelSize SnapViewSize(int width, int height);
// The visible counts of a map area of that size without snapping (a
// maximized frame keeps its size); gMaxOrigin and the origin follow, as
// above.
void SetVisibleHexesForArea(int width, int height);

// Scroll bar codes (the Win32 SB_ values).
enum : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollEndScroll = 8,
};
// The origin step of a scroll code: lines and pages 2 hexes; a dropped thumb
// its distance from the position made even toward zero (5 -> 4, -5 -> -4);
// every other code 0.
int ScrollStep(int code, int thumb, int position);
// position + step pulled into minimum..maximum.
int ClampScroll(int position, int step, int minimum, int maximum);

// The origin that brings map hex (column, row) into view, as the frame
// centres on it: columns within half a view of an edge go to that edge; rows
// near the bottom go to the largest origin row as soon as the row passes it
// (sooner than columns do); an odd result is raised by 1, or lowered by 1
// when raising would pass the largest origin.
void OriginForHex(int column, int row, int* originColumn, int* originRow);

// A child's place in the frame's client area.
struct ChildPlace {
    int x, y, width, height;
};
// The children of the frame laid out for a client area of width x height:
// the map window, the vertical bar, the horizontal bar, the coordinates line,
// the message line and the corner box. averageChar is the frame font's
// average character width, vBarWidth and hBarHeight the scroll bars' metrics
// and vThumbHeight the vertical thumb's height metric. Widths below 0 are 0.
struct ViewFrameLayout {
    ChildPlace map, vBar, hBar, coordLine, messageLine, corner;
};
ViewFrameLayout LayoutViewFrame(int width, int height, int averageChar, int vBarWidth,
                                int hBarHeight, int vThumbHeight);

// System metrics the frame's outer sizes use.
struct FrameMetrics {
    int frameWidth, frameHeight; // sizing border
    int caption;                 // caption height
    int vBarWidth, hBarHeight;   // scroll bars
    int hThumbWidth;             // horizontal thumb width
};
// WM_GETMINMAXINFO: smallest track size (8 hexes at 32 pixels, 16 at 16),
// largest track size from the map's pixel size and the MDI client's client
// area (clientWidth x clientHeight), and the maximized position for a frame
// whose left edge lies at frameLeft in the MDI client.
struct TrackLimits {
    int minWidth, minHeight, maxWidth, maxHeight, maxX, maxY;
};
TrackLimits ComputeTrackLimits(const FrameMetrics& m, int clientWidth, int clientHeight,
                               int frameLeft);
// The outer size a zoom gives the frame: the view's pixel size plus the
// frame's borders, caption and scroll bars when that fits the MDI client's
// client area in both directions, else the client area less the borders and
// bars.
ViewPixelSize ZoomFrameSize(const FrameMetrics& m, int clientWidth, int clientHeight);

// A right drag of delta pixels since the remembered position: 1 scrolls one
// line down (the pointer moved 32 pixels or more left or up, pulling the map
// along), -1 one line up (32 or more right or down), 0 nothing. The same
// threshold at both zooms.
int DragScrollDirection(int delta);

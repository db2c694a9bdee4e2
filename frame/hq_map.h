// The HQ overview map: a small pop-up showing the whole map at 3 pixels a
// hex with the map view's rectangle; a click or drag moves the map view.
#pragma once

#include <windows.h>

struct MapHex;

enum : int {
    kHqScale = 3,         // HQ pixels a hex, across and down
    kHqMargin = 3,        // the picture's place in the client area
    kHqPictureSize = 144, // 48 hexes at 3 pixels
    kHqClientWidth = 152,
    kHqClientHeight = 176,
    kHqStripCells = 24,    // cells of the colour strip "HQTERA.BMP"
    kHqWhiteCell = 14,     // owner 5's white, also terrain kind 0
    kHqModeImage = 1,      // terrain in colour
    kHqModeBuildings = 2,  // buildings by owner over grey terrain
    kHqModeUnits = 3,      // parties by nation over grey terrain
    kHqButtonImage = 3150, // the three mode buttons; mode = id - 3149
    kHqButtonBuildings = 3151,
    kHqButtonUnits = 3152,
    kHqBackgroundIndex = 204, // game palette index of the window's background
};

HWND CreateHqWindow(HWND mainFrame);
LRESULT CALLBACK HqWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The 144 x 144 picture of the map into dc at (x, y), a 3 x 3 cell of the
// colour strip a hex. Without the strip (map graphics not loaded) the area
// is black.
void RenderHqMap(HDC dc, int x, int y, const MapHex* hexes, int mode);
// The strip cell of a hex in a display mode, always 0-23.
int HqCellIndex(const MapHex* hex, int mode);
// The outer size of the window whose client area is 152 x 176.
SIZE HqWindowSize();

// Hex to HQ pixel and back; rows are not shifted.
inline int HexToHqX(int column)
{
    return kHqMargin + column * kHqScale;
}
inline int HexToHqY(int row)
{
    return kHqMargin + row * kHqScale;
}
inline int HqToHexX(int x)
{
    return (x - kHqMargin) / kHqScale;
}
inline int HqToHexY(int y)
{
    return (y - kHqMargin) / kHqScale;
}
// Pixels that n hexes take (the rectangle reaches one hex further).
inline int HqSpanX(int n)
{
    return (n + 1) * kHqScale;
}
inline int HqSpanY(int n)
{
    return (n + 1) * kHqScale;
}

// The map view's rectangle as the HQ map reads it: its origin (column, row)
// and the whole hexes it shows; by default the map view's GetViewOrigin and
// GetVisibleHexes. Tests put their own reader in; null restores the map
// view's.
using HqViewSource = void (*)(int* column, int* row, int* columns, int* rows);
void SetHqViewSource(HqViewSource source);
// The nation whose units the lists show (parties are shown in mode 3 only
// on the hexes it sees). Without a reader: GetListNation, this machine's
// nation in a network game and the acting nation in a local one.
using HqListNationSource = int (*)();
void SetHqListNationSource(HqListNationSource source);

// The window's state, for tests.
struct HqViewRect {
    int x, y, width, height;
};
HqViewRect GetHqViewRect();
int GetHqDisplayMode();
bool IsHqDragging();
// The mode and pressed button back to 1, as at the program's start.
void ResetHqMapState();

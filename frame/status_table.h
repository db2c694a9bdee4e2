// The status table (child window 2, an MDI child of fixed size): five chart
// pages comparing the nations (buildings held, income, forces by kind,
// kills and losses per turn) chosen by a row of five picture buttons. The
// page chosen last is kept while the window is closed; the scales start
// again with each window.
#pragma once

#include <windows.h>

#include "display/status_chart_rules.h"
#include "resources/resource_ids.h"

enum : int {
    kStatusPageButton = 20033, // + page
    kStatusTableIcon = 9004,
    kStatusPageFace = 8700,        // + page
    kStatusPagePressedFace = 8708, // + page
    kStatusStripBitmap = 8794,
    kProgMenuDispId = 10101,
    kProgMenuPageCommand = 1034,
    kStatusTableWidth = 260,
    kStatusTableHeight = 264, // plus the caption
};

// Registers "ZrProgressWinClass" and "ProgMenuDisp"; 0 at the first that
// fails.
int RegisterStatusTableClasses(HINSTANCE instance);
// The window in the MDI client (minimised when its remembered state is
// iconic); null, after error box 116, when it cannot be made.
HWND CreateStatusTableWindow();
LRESULT CALLBACK StatusTableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A row of the five page buttons as a child of parent (id 10101, 260 x 24);
// a click on another page than the current one goes to parent as WM_COMMAND
// 1034 with the page in lParam.
HWND CreateProgMenuDisp(HWND parent);
LRESULT CALLBACK ProgMenuDispWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The whole client area of the page into dc (the window's own DC when dc is
// null).
void PaintStatusTablePage(HWND window, HDC dc, HBITMAP strip, int page);

// The page shown and the scales in force (tests), and back to the start
// (page 0).
int GetStatusTablePage();
StatusChartScales GetStatusTableScales();
void ResetStatusTableState();

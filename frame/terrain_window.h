// The terrain window ("ZrTerrainWinClass"), child window 10: the built-in
// terrain table as a horizontally scrolling list of 60-pixel columns, one
// per terrain kind 1-15, each with the kind's icon and name, the movement
// cost and defence value of the five movement types and, for the building
// kinds, vision, income and capacity. A legend on the left names the rows.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

// The table's metrics: the row height h and the width of a kind's column
// (the list's item height is 14 h + 32 + a horizontal scroll bar's height).
enum TerrainTableMetrics : int {
    kTerrainRowHeight = 18, // h
    kTerrainColumnWidth = 60,
};

enum : int {
    kTerrainWindowWidth = 530, // outer size of the MDI child
    kTerrainWindowHeight = 370,
    kTerrainListKinds = 15, // kinds 1-15; kind 0 (no entry) is never listed
    kTerrainMoveTypes = 5,
};

int RegisterTerrainWindowClass(HINSTANCE instance);
// Child window 10 in the main frame's MDI client, or in mdiClient; null on
// failure (no message).
HWND CreateTerrainWindow();
HWND CreateTerrainWindowIn(HWND mdiClient);
LRESULT CALLBACK TerrainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The list's items "1" to "15" with item data 1-15.
void FillTerrainList(HWND window);

// The item height of the table: 14 rows of h, the icon band (32) and a
// horizontal scroll bar.
int TerrainItemHeight();

// Every text of a terrain kind's column, as it is drawn.
struct TerrainColumnTexts {
    char name[17];
    char cost[kTerrainMoveTypes][8];    // "×" impassable, "－" on foot, else "%3d"
    char defence[kTerrainMoveTypes][8]; // "%3d" of twice the bonus; "－" on roads
    char vision[8];                     // building kinds "%d"; else "－"
    char income[8];
    char capacity[8];
};
void FormatTerrainColumn(int kind, TerrainColumnTexts* texts);

// One terrain column (WM_DRAWITEM of the list) with the terrain strip.
void DrawTerrainListItem(HWND window, const DRAWITEMSTRUCT* item, HBITMAP strip, HBITMAP mask);
// The legend into control IDC_TERRAIN_LEGEND.
void DrawDialogTable(HWND window);

void DrawHorizontalLine(HDC dc, int x1, int x2, int y);
// DrawText centred horizontally in the rectangle moved 3 pixels down.
void DrawCentredText(HDC dc, const RECT& rect, const char* text);
// A framed legend cell with the label of row 0-7 placed as the row wants.
void DrawTerrainHeaderCell(HDC dc, int left, int top, int right, int bottom, int row,
                           int textOffset);

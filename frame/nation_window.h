// The nation window ("ZrNationWinClass"), child window 8: an MDI child that
// shows the current nation's name, turn, war funds and income and, for each
// of the five building kinds, its icon in the nation's colour, how many the
// nation holds, what one stores and what it produces. It repaints on a
// refresh only when the nation's building total or its war funds changed,
// and always when the acting nation changes.
#pragma once

#include <windows.h>

#include <cstddef>

#include "display/icons_win.h" // kTerrainMaskBitmap
#include "resources/resource_ids.h"

enum : int {
    kNationWindowWidth = 340, // outer size of the MDI child
    kNationWindowHeight = 260,
    kNationCellCount = 5, // one cell per building kind 10-14
    kNationFontSize = 12,
};

// The class (4 extra bytes, icon IDI_NATION_WINDOW, light grey background); nonzero on
// success.
int RegisterNationWindowClass(HINSTANCE instance);
// Child window 8 in the main frame's MDI client, or in mdiClient: 340 x 260
// at the default place, shown minimised without activation when its
// remembered state is iconic. A failure shows error 116 ("SiteInfoWindow")
// and gives null.
HWND CreateNationWindow();
HWND CreateNationWindowIn(HWND mdiClient);
LRESULT CALLBACK NationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The sum of the nation's (1-4) five building-kind counts; 0 for any other
// value or before the tables exist.
int CountNationBuildings(unsigned nation);
// The production domains of building-kind slot 0-4 (kind 10 + slot) from its
// defaults' production-list mask: "空中", "地上", "海上" joined for bits 1,
// 2, 4, or "なし" for none (and for a slot outside 0-4).
char* FormatProductionKinds(int slot, char* out, size_t size);

// Client-area origin of the icon of cell 0-4: x 23 for even cells and 190
// for odd ones, a new row every two cells, 60 pixels apart from y 60.
POINT NationCellOrigin(int cell);

// Every text the window paints for nation 1-4, as it paints them.
struct NationWindowTexts {
    char name[64];   // "国名　<name padded to 16>"
    char turn[64];   // "ターン数　　<%3d>"
    char funds[64];  // "軍事費　<%10lu>"
    char income[64]; // "収入　　<%10lu>"
    struct Cell {
        char title[64];    // "<terrain name, %-8s>  <count, %2d>"
        char capacity[64]; // "収納数    <%2d>"
        char produces[64]; // "生産    <%4s>"
    } cells[kNationCellCount];
};
void FormatNationWindowTexts(unsigned nation, NationWindowTexts* texts);

// Two helpers that nothing calls: the program's test picture, bitmap
// resource "TESTBMP", loaded into each of five handles (null where it cannot
// be loaded), and five handles deleted (those set) and cleared.
enum : int { kTestPictureCount = 5 };
void LoadTestPictures(HBITMAP pictures[kTestPictureCount]);
void DeleteTestPictures(HBITMAP pictures[kTestPictureCount]);

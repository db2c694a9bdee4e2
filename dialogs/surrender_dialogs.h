// The surrender dialogs: IDD_SURRENDER_QUESTION asks a capturing nation whether it accepts the
// surrender of the computer nation whose building it just took; IDD_SURRENDER_NOTICE tells a
// nation that set no victory condition that it must surrender. Both show
// the surrender picture (bitmap IDB_SURRENDER, 128 x 112, with its own palette) at
// (20, 10). And the building-count table "MapSiteCountInfoDialogBox"
// (English resources only), which nothing opens.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kSurrenderPictureX = 20,
    kSurrenderPictureY = 10,
    kSurrenderPictureWidth = 128,
    kSurrenderPictureHeight = 112,
};

extern const char kSiteCountTemplate[]; // "MapSiteCountInfoDialogBox"

// The question over owner: 1 accepted (OK), 0 refused (Cancel, Esc, the
// close box). The main frame is restored first when it is minimised, and
// the player's controls are frozen around the dialog.
int ShowSurrender(HWND owner, unsigned capturer, unsigned surrenderer);
// The notice over owner: 1 (OK, Esc, the close box). The same wrapping.
int ShowSurrender2(HWND owner, unsigned nation);
// The building-count table over owner.
void ShowMapSiteCountInfo(HWND owner);

INT_PTR CALLBACK SurrenderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Surrender2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MapSiteCountInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The table's numbers: rows 0-3 the nations Blue to Yellow, 4 neutral (the
// game's count less the four nations'), 5 the game's counts; columns the
// building-count slots 0-6 (capital, city, airport, port, factory,
// shipyard, base). Empty (zeros) without game tables.
enum : int { kSiteCountRows = 6, kSiteCountColumns = 7 };
struct SiteCountTable {
    int counts[kSiteCountRows][kSiteCountColumns];
};
SiteCountTable BuildSiteCountTable();
// The building-count dialog over a table of counts other than the running
// game's (a previewed file's).
void ShowSiteCountTable(HWND owner, const SiteCountTable& table);
// The table drawn into (the client of) the rectangle: cells of client
// height / 7, columns of client width / 8 - 4 with the label column 32
// pixels wider, row and column labels, counts as "%2d".
void PaintSiteCount(HDC dc, const RECT& area, const SiteCountTable& table);

// The nation's name as the dialogs show it: the 16 bytes of the record and
// a NUL; empty for a nation outside 1-4 or without game tables.
void GetSurrenderNationName(unsigned nation, char out[17]);

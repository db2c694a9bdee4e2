// What the dialogs ask of the windows above them: the main frame, the map
// view, the network play's dialog slot and the unit list's value colours
// (music, sounds and movies sit below the dialogs, which call media/ for
// them). The dialogs sit below the frame and never include it; the frame
// fills this table once at start-up (InstallFrameLink), before any dialog
// opens, and the Win32 tests install the same table.
//
// Each routine below calls the entry the frame installed. Without one it does
// nothing and answers as a program without those windows: no window, no
// game from a map, 0.
#pragma once

#include <windows.h>

// Columns of the unit list whose values the party dialogs colour like the
// list does: 6 machines, 8 morale, 9 fuel of a party, 12 move range of a
// weapon.
enum : int {
    kPartyColumnMachines = 6,
    kPartyColumnMorale = 8,
    kPartyColumnFuel = 9,
    kPartyColumnMoveRange = 12,
};

struct FrameLink {
    // ---- the main frame ----
    HWND (*mainWindow)();
    HWND (*mdiClient)();
    HWND (*thinkWindow)();
    bool (*isGameFromMap)();
    // ---- the map view ----
    void (*hexToScreen)(int column, int row, POINT* point);
    void (*scrollToHex)(int column, int row, int force);
    void (*blinkMapHex)(int column, int row, int n);
    void (*redrawMapView)();
    void (*cancelCommandSteps)();
    // ---- network play ----
    void (*setNetDialogWindow)(HWND dialog);
    HWND (*netDialogWindow)();
    // ---- the unit list ----
    COLORREF (*partyValueColor)(HDC dc, unsigned index, int column);
};

// Replaces the whole table (a default FrameLink{} empties it).
void SetFrameLink(const FrameLink& link);

// The main frame (GetMainWindow of the frame), its MDI client (the client
// area below the menu) and the computer player's thinking window.
HWND FrameMainWindow();
HWND FrameMdiClient();
HWND FrameThinkWindow();
// The game was started from a map rather than from a saved game.
bool FrameGameIsFromMap();

// A hex's top-left pixel on the screen, bringing a hex into view (a hex
// already in view only with force), blinking a hex of the map window n times
// (nothing without the map window or its blink), repainting the whole view,
// and the command window's cancel sent three times (the save flow).
void FrameHexToScreen(int column, int row, POINT* point);
void FrameScrollToHex(int column, int row, int force);
void FrameBlinkMapHex(int column, int row, int n);
void FrameRedrawMapView();
void FrameCancelCommandSteps();

// The network dialog now open (null when none): it gets the cancel of the
// set-up.
void FrameSetNetDialogWindow(HWND dialog);
HWND FrameNetDialogWindow();

// The unit list's colour of a value column (see kPartyColumn...); the DC's
// text colour without a frame.
COLORREF FramePartyValueColor(HDC dc, unsigned index, int column);

// The unit list (child window 1, an MDI child): the 40 party slots of the
// listed nation as an owner-drawn table of 12 columns, a header of column
// heads that sorts by any column (clicking the current one reverses it), and
// a bottom bar with the count of units and the Info, Rename and Select
// buttons. Also the colour rule of machines, morale, fuel and a weapon's
// move range that the other party windows share.
#pragma once

#include <windows.h>

#include "display/unit_list_rules.h"
#include "resources/resource_ids.h"
#include "window/frame_link.h"

// Child control ids of the window and private commands inside it.
enum : int {
    kUnitListBoxId = 30111,
    kUnitListHeaderId = 30112,
    kUnitListBarId = 30113,
    kUnitListResortCommand = 1025,    // header to window: lParam = the new key
    kUnitListTableCommand = 1026,     // window to bar: the slot table
    kUnitListReloadCommand = 1027,    // re-read the slot table
    kUnitListSelChangeCommand = 1034, // window to bar: enable the buttons
    kUnitListHeaderHeight = 24,
    kUnitListBarHeight = 16,
    kUnitListIcon = 9003,
    kUnitListHeadBitmap = 8725,        // + column
    kUnitListPressedHeadBitmap = 8836, // + column
    kUnitListButtonBitmap = 8716,      // + button; + 3 pressed, + 6 disabled
};

// Registers "ZrPartyWinClass", "CodeDisp" and "SortMenuDisp"; 0 at the first
// that fails.
int RegisterPartyWindowClasses(HINSTANCE instance);
// The window in the MDI client, shown minimised when its remembered state is
// iconic; null when it cannot be made.
HWND CreatePartyWindow();
LRESULT CALLBACK PartyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Colour of column 6 (machines), 8 (morale) or 9 (fuel) of party index, or
// of column 12 (move range) of weapon index: red at a fifth of the maximum
// or less, game palette entry 241 at three fifths or less, else the DC's
// text colour; column 12 blue for a moving weapon with ability bit 0x80.
// (the kPartyColumn... numbers are in window/frame_link.h, for the dialogs.)
COLORREF GetPartyValueColor(HDC dc, unsigned index, int column);

// The rename dialog of a party: 1 when the name changed. Names stay on this
// machine (nothing is sent to the other machines of a network game).
int RenameParty(HWND owner, unsigned party);
INT_PTR CALLBACK PartyNameConvDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The list's sort state, kept while the window is closed (tests read it and
// put it back to the start values).
int GetPartyListSortKey();
int GetPartyListDescending();
unsigned GetPartyListNation();
void ResetPartyListState();

// The window's slot table (null while it is closed).
PartySlotEntry* GetPartySlotTable();
// The empty entries of table take their weapons from the party table of the
// nation (FillEmptyPartySlotWeapons), then the rows are rebuilt from the
// window's table. Nothing in the game calls it.
void RefillPartyListFor(unsigned nation, PartySlotEntry* table);

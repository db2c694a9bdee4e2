// The weapon list (child window 9, "ZrWeaponWinClass"): the weapons the
// production tables offer, one owner-drawn row each with move range, attack
// and defence against air, ground and sea, and price, sorted by a click on
// one of the 11 column heads (21008 + column). A double-click on a row opens
// the weapon details dialog.
#pragma once

#include <windows.h>

#include <cstddef>

#include "resources/resource_ids.h"

enum : int {
    kWeaponHeadBitmap = 8947, // + column; pressed 8958 + column
    kWeaponHeadPressedBitmap = 8958,
    kWeaponListWidth = 570,
    kWeaponListHeight = 360,
    kWeaponListRowHeight = 18,
};

// 1 when the class is registered (icon 9006, arrow cursor, light grey).
int RegisterWeaponInfoClass(HINSTANCE instance);
// The window as an MDI child of the main frame's client; null (after the
// error box) when it cannot be made. A window whose row block cannot be
// allocated says so first (error 121, "wpeaponInfo") and destroys itself.
HWND CreateWeaponInfoWindow();
// The same in a given MDI client.
HWND CreateWeaponInfoWindowIn(HWND mdiClient);
LRESULT CALLBACK WeaponInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog twin of the window ("WeaponInfoDialogBox": the same heads and
// rows, an OK button 20001), kept for completeness: nothing in the program
// opens it. One at a time; the player's controls are frozen around it.
extern const char kWeaponInfoTemplate[]; // "WeaponInfoDialogBox"
enum : int { kIdWeaponInfoOk = 20001 };
INT_PTR OpenWeaponInfo(HWND owner);
INT_PTR CALLBACK WeaponInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The weapon of a row of a list (the window or its dialog twin) as that list
// is sorted now; 255 outside. Each list keeps its own rows, order and
// selection.
unsigned GetWeaponListRowWeapon(HWND window, int row);
// Width of column 0-10 in pixels.
int GetWeaponListColumnWidth(int column);

// How a list's row block is allocated (malloc-compatible, released with
// free), so that tests can make it fail; null restores malloc.
using WeaponRowsAllocator = void* (*)(size_t bytes);
void SetWeaponRowsAllocator(WeaponRowsAllocator allocator);

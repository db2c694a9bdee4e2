// The weapon details dialog ("WeaponDetailsInfoDialogBox"): one weapon's
// whole record painted over the ruled form (bitmap 8808): photograph on the
// texture of its domain, type, name, vision, movement, ammunition, fuel,
// abilities, supply, boarding or carrying, origin country with its flag,
// price and the attack table with its gauges. Button IDC_WEAPON_DETAILS_FORM switches to the
// weapon's alternate form and back. Opened by the weapon list, the
// production dialog and the production-type editor.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

extern const char kWeaponDetailsTemplate[]; // "WeaponDetailsInfoDialogBox"

enum : int {
    kWeaponDetailsFormBitmap = 8808,
    kWeaponDetailsRightArrow = 8972, // + state: 0 normal, 1 pressed, 2 disabled
    kWeaponDetailsLeftArrow = 8969,
    // The form's size when its bitmap is missing (a plain form is drawn).
    kWeaponDetailsWidth = 470,
    kWeaponDetailsHeight = 272,
    kWeaponDetailsButtonRow = 32,
};

// Shows the dialog modally for the weapon (0-254); the player's controls are
// frozen around it. Returns 0 (also for a weapon out of range, which opens
// nothing).
int OpenWeaponDetailsInfo(HWND owner, unsigned weapon);
// The same without a result, as the production dialogs open it.
void ShowWeaponDetails(HWND owner, unsigned weapon);

INT_PTR CALLBACK WeaponDetailsInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The weapon's values over the form (the form itself not drawn): iconNation
// colours the party icon.
void DrawWeaponDetails(HDC dc, int iconNation, unsigned weapon, HBITMAP gauge);
// The weapon the dialog shows now (it changes with the form button); 255
// when no dialog is up.
unsigned GetShownDetailsWeapon(HWND dialog);

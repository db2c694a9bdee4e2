// The nation-in-charge dialog "ChargeSiteDialogBox" ("担当国選択"): four
// nation radios, OK and Cancel. Its caller is the campaign start, which no
// command of the program reaches; every way out of it (OK, Cancel, the close
// box) ends it with 0, which the game start takes as a cancel.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

extern const char kChargeSiteTemplate[];

// Runs the dialog modal over owner with the player's controls frozen around
// it (through the game UI port); the dialog's result, always 0.
int RunChargeSiteDialog(HWND owner);
INT_PTR CALLBACK ChargeSiteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

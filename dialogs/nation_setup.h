// The per-nation set-up dialog: one nation at a time ("GameSetDialogBox",
// with the production-type list, when the game uses production types, else
// "GameSetDialogBox2"), chosen with a scroll bar or the nation list: who
// plays it, how the computer thinks, its alliances, production type,
// anthem and budget, and the game's fog of war.
//
// The dialog edits a copy of the nations' settings; OK writes the copy into
// the nations and the header once the checks pass, Cancel leaves them as
// they were.
#pragma once

#include <windows.h>

#include <cstdint>

#include "resources/resource_ids.h"

extern const char kGameSetTemplate[];
extern const char kGameSetTemplateNoTypes[];

// Runs the dialog over owner; 1 after OK, 0 otherwise. The jukebox, the
// music and any move sound stop, and the player's controls are frozen
// meanwhile; afterwards the viewing nation is reset with the result.
INT_PTR OpenGameSetDialog(HWND owner);
INT_PTR CALLBACK GameSetDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The checks on controllers (kControllerAbsent to kControllerNetwork + 3)
// and alliance masks of the four nations (index 0-3, bit k for nation k + 1).
// At least two nations are played by a person here (2), the computer (3) or
// a network player (5-8); 4 does not count.
bool CheckPlayerSetting(const uint8_t controllers[4]);
// Some participating nation (controller above 1) lies outside nation n's
// alliance mask.
bool HasEnemyNation(const uint8_t controllers[4], const uint8_t masks[4], int n);

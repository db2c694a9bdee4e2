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

extern const char kGameSetTemplate[];
extern const char kGameSetTemplateNoTypes[];

enum : int {
    kIdSetupOk = 20001,
    kIdSetupCancel = 20002,
    kIdSetupCountryInfo = 20015,
    kIdSetupSpeaker = 20017,
    kIdSetupText1 = 21001,
    kIdSetupMapTitle = 21055,
    kIdSetupScroll = 21081,
    kIdSetupText2 = 21121,
    kIdSetupNationName = 23000,
    kIdSetupBudget = 23001,
    kIdSetupNationList = 25001,
    kIdSetupTypeList = 25002,
    kIdSetupAnthemList = 25003,
    kIdSetupNotPlaying = 26007,
    kIdSetupHuman = 26008,
    kIdSetupComputer = 26009,
    kIdSetupHard = 26010,
    kIdSetupNormal = 26011,
    kIdSetupEasy = 26012,
    kIdSetupFog = 27003,
    kIdSetupFirstAlly = 27004, // 27004-27007: Blue, Red, Green, Yellow
    kStrBadPlayerSetting = 22100,
    kStrNoEnemyLeft = 22105,
};

// Runs the dialog over owner; 1 after OK, 0 otherwise. The music stops and
// the player's controls are frozen meanwhile; afterwards the viewing nation
// is reset with the result.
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

// The country-information window the button 20015 opens for a nation (1-4);
// null (the default) leaves the button without effect.
using CountryInfoOpener = void (*)(HWND owner, int nation);
void SetGameSetCountryInfoOpener(CountryInfoOpener opener);

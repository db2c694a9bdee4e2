// The dialogs about one party: the replenish question ("ReplenshDialogBox")
// that the replenish rule (model/economy.h, ReplenishParty) asks a person
// playing here, and the painted details card ("PartyDetailsDialogBox") that
// the selected-unit panel, the unit list and the production dialog open.
// Both are modal, with the player's controls frozen around them.
//
// Also the weapon texts and the value gauge that the details card shares
// with the weapon windows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "resources/resource_ids.h"

struct ReplenishRequest;

extern const char kReplenishTemplate[];    // "ReplenshDialogBox"
extern const char kPartyDetailsTemplate[]; // "PartyDetailsDialogBox"

enum : int {
    kReplenishTimerId = 8590, // the delegated question accepts itself
    kReplenishTimerMs = 500,
    kReplenishIconStep = 18, // pixels from one machine icon to the next
    kReplenishNeutralNation = 5,
};

// The details card's background (about 480 x 310) and the attack and
// defence gauge (48 x 32: row 0 attack, row 1 defence; columns by value).
enum : int {
    kPartyDetailsBitmap = 8809,
    kValueGaugeBitmap = 8797,
    kPartyDetailsWidth = 480, // the card's size when its background is missing
    kPartyDetailsHeight = 310,
    kPartyDetailsButtonRow = 34, // the OK button's row under the card
};

// ---- replenishing --------------------------------------------------------------
// The question of a replenish request: the map view scrolled to the party's
// hex and the hex blinked once, then the dialog beside the hex. 1 accept, 0
// refuse. A delegated nation's question accepts itself after 500 ms. The
// dialog reads the request from a block of its own; when that block cannot
// be had, error 121 with the tag "ReplenshDialogBox", no question, and 0.
int ShowReplenish(HWND owner, const ReplenishRequest* request);
INT_PTR CALLBACK ReplenshDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The request block's allocation (as GlobalAlloc); tests make it fail. Null
// restores GlobalAlloc.
using ReplenishBlockAllocator = HGLOBAL (*)(UINT flags, SIZE_T bytes);
void SetReplenishBlockAllocator(ReplenishBlockAllocator allocator);

// ---- the details card ------------------------------------------------------------
// The details of a party (an empty slot opens nothing). Its signature is the
// selected-unit panel's opener's.
void ShowPartyDetails(HWND owner, unsigned party);
INT_PTR CALLBACK PartyDetailsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The party the details card shows; kNoParty when no card is up.
unsigned GetShownDetailsParty(HWND dialog);
// The card's values over its background: texts 12 points, the gauges from
// the gauge bitmap (null draws the numbers alone).
void PaintPartyDetails(HDC dc, unsigned party, HBITMAP gauge);

// ---- weapon texts -----------------------------------------------------------------
// Each writes a terminated text of at most size bytes (empty when nothing
// applies) and returns out.
// Supply from the weapon's supply flags (byte 20).
char* FormatSupplyText(unsigned supplyFlags, char* out, size_t size);
// Occupying and crossing rivers from the ability flags (byte 21); crossing
// counts only for a weapon that does not fly.
char* FormatTerrainActionText(unsigned abilityFlags, char* out, size_t size, unsigned weapon);
// The carriers a weapon may board, from its boarding mask (byte 23).
char* FormatBoardingText(unsigned boardingMask, char* out, size_t size);
// What a carrier of weapon type 3, 13, 14, 16 or 17 takes on board: the
// classes of the weapons that may board it, and the capacity when not 0.
char* FormatCarryText(unsigned weaponType, char* out, size_t size, unsigned capacity);
// The gauge cell of value (column 0 below 20, 1 below 60, 2 below 100, 0
// from 100 on) and row at (x + 23, y), then the value ("-" for 255) at
// (x + 55, y + 2) in the 12-pixel gothic font.
void DrawValueGauge(HDC dc, int x, int y, unsigned value, int row, HBITMAP gauge);
// Its twin for a dialog's control: the same gauge drawn at (0, 0) of the
// control's client area. Nothing when the dialog has no such control.
// Nothing calls it.
void DrawValueGaugeInControl(HWND dialog, int control, unsigned value, int row, HBITMAP gauge);
int GetValueGaugeColumn(unsigned value);

// ---- the retirement table ---------------------------------------------------------
// "RetirementDialogBox" ("退　役　表"): the current nation's parties in a
// multi-selection list under eight sorting header buttons; OK disbands the
// chosen ones. No command opens it.
extern const char kRetirementTemplate[]; // "RetirementDialogBox"
enum : int {
    kRetireColumnCount = 8,
    kRetireHeadBitmap = 8977,        // + column
    kRetirePressedHeadBitmap = 8985, // + column: the sort column
    kRetireHeadHeight = 22,
    kRetireMinRowHeight = 18,
    kRetireVisibleRows = 12,
};
// The header columns' widths in pixels, left to right.
extern const int kRetireColumnWidths[kRetireColumnCount];
// The table for the current nation. On OK the chosen parties are retired
// (model/capture.h RetireParties) and the answer is 1; Cancel changes
// nothing and answers 0.
int ShowRetirement(HWND owner);
// The dialog procedure. lParam of WM_INITDIALOG: the opener's 40-byte array
// that OK fills with the chosen party ids, ended by 255 when fewer than 40.
INT_PTR CALLBACK RetirementDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Tests: the background bitmap id the card loads (a missing id gives the
// card without background); 0 restores 8809.
void SetPartyDetailsBitmapId(int id);

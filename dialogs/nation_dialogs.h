// The nation dialogs: the market price box a human nation played at this
// machine sees at the start of each turn from turn 2 on (it closes itself
// 4 seconds after it first paints), the country information dialog, and the
// carrier chooser of the load and land commands, which lists the parties at
// the selected party's hex and in its building and lets the player take one
// that can carry the selected party.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "model/records.h"
#include "resources/resource_ids.h"

extern const char kMarketPriceTemplate[]; // "PliceDialogBox"
extern const char kCountryInfoTemplate[]; // "StateDialogBox"
extern const char kPlaceOnTemplate[];     // "PlaceOnDialogBox"

enum : int {
    kMarketPictureBitmap = 8806, // money and a price chart, 128 x 152
    kMarketCloseTimer = 1,
    kMarketCloseMs = 4000,
    kNationDialogOk = 20001, // OK of the market price and country dialogs
    kPlaceOnOk = 20001,
    kPlaceOnCancel = 20002,
    kPlaceOnRowHeight = 18,
    kPlaceOnMaxRows = 8, // the party at the hex and the parties of its building
    kChooserCancelled = 255,
};

// The market price dialog for nation 1-4, with the player's controls frozen
// meanwhile: the dialog's result (1), or 0 for no nation. Serves the start of
// a turn (the rules decide whether it shows: ShouldShowMarketPrice).
int ShowMarketPrice(HWND owner, unsigned nation);
// The country information dialog of nation 1-4; 0 while one is already up.
int ShowCountryInfo(HWND owner, unsigned nation);
// The carrier chooser for the selected party at its saved hex: the chosen
// carrier's party id, or 255 when cancelled or when there is no selection.
unsigned ChoosePlaceOnCarrier(HWND owner);

// The money texts of nation index 0-3 into the dialog's controls IDC_NATION_INCOME
// (income, "%lu"), IDC_NATION_FUNDS (war funds, "%lu") and IDC_NATION_RATE (market rate, "%d%%"),
// each drawn right-aligned, bold, size 12. Controls the dialog lacks are
// skipped.
void ShowNationMoney(HWND dialog, unsigned nationIndex);

// The text of the chooser's row for party: "\t<name %16s>\t<machines>\t<済 or
// 未>\t<load>" (and a closing tab for the party at the hex, fromHex). The
// load is "%5s" of " " for a weapon with no cargo places, else
// "<load>/<capacity>" with the selected party not counted in the load.
void FormatPlaceOnRow(unsigned party, unsigned selected, bool fromHex, char* out, size_t size);
// The chooser's rows for the selected party at hex: the hex's party (unless
// it is the selected one), then every party stored in the hex's building.
// Fills ids (kPlaceOnMaxRows entries) and returns the row count.
int CollectPlaceOnRows(unsigned selected, const MapHex& hex, uint8_t ids[kPlaceOnMaxRows]);

INT_PTR CALLBACK PliceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PlaceOnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

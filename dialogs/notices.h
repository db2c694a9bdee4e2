// The four notices that tell a person what the rules just did: an aircraft
// crashed for want of fuel ("FallDialogBox"), a nation was ruined
// ("RuinDialogBox"), a building was occupied ("OccupayionDialogBox") and a
// victory-condition label was broken through (IDD_VICTORY_LABEL). Each is modal and
// closes by itself on its timer, so that play goes on without a click;
// tests post WM_TIMER with the timer id instead of waiting.
//
// Also the label card of the "lavel.bmp" sheet, its picture and its texts,
// which the label window draws too.
#pragma once

#include <windows.h>

#include "display/dib_image_win.h"
#include "resources/resource_ids.h"

struct Building;
struct Label;

// Templates, timers and controls.
extern const char kFallTemplate[];       // "FallDialogBox"
extern const char kRuinTemplate[];       // "RuinDialogBox"
extern const char kOccupationTemplate[]; // "OccupayionDialogBox"
enum : int {
    kFallTimerId = 1,
    kFallTimerMs = 1500,
    kRuinTimerId = 1,
    kRuinTimerMs = 2000,
    kOccupationTimerId = 100,
    kOccupationTimerMs = 2000,
    kVictoryLabelTimerId = 8500,
    kVictoryLabelTimerMs = 3000,
};

// The occupation picture strip (bitmap 8793, with its own palette): 3 x 2
// cells of 208 x 112, one a building kind.
enum : int {
    kOccupationBitmap = 8793,
    kOccupationCellWidth = 208,
    kOccupationCellHeight = 112,
    kOccupationClientWidth = 228,
    kOccupationClientHeight = 156,
};
// The cell of building kind 10-14 (capital, city, air base, army base,
// naval base); false for any other kind.
bool GetOccupationCell(unsigned kind, POINT* topLeft);

// The label card sheet "lavel.bmp": 192 x 80 cards, two columns (party
// label, hex or building label), rows 0-3 the nations' cards, row 4 a live
// victory card, row 5 a broken one.
extern const char kLabelCardSheet[]; // "lavel.bmp"
enum : int {
    kLabelCardWidth = 192,
    kLabelCardHeight = 80,
    kVictoryNoticeWidth = 366, // the victory-label notice's client area
    kVictoryNoticeHeight = 160,
};
// The source corner of a card: column 0 for inUse 0, 192 for 1; row
// (nation - 1) x 80 for kind 0, 320 for kind 1, else 400. Any other inUse
// gives (0, 0).
POINT GetLabelCardSource(int inUse, int kind, unsigned nation);
// One card of the sheet into the image at (x, y), key colour 0; the row of
// kind 0 is the current nation's.
void DrawLabelCardPicture(HWND window, DibImage* image, DibImage* cardImage, int x, int y,
                          int inUse, int kind);
// One label's texts over its card at (x, y) of the picture, in white for
// textMode 1 and black for 0 and 2: the comment, cut after 20 bytes without
// splitting a double-byte character, and for a label in use its icon and
// what identifies its party (name, weapon, slot number, rank letter and
// progress boxes) or its hex (name, vision, income, position).
void DrawLabelCard(HWND window, DibImage* picture, int x, int y, const Label* label, int textMode);

// ---- the notices ------------------------------------------------------------
// The crash notice of a party that ran out of fuel (its record still as it
// was): the main frame restored when iconic, the dialog's result.
int ShowFallDialog(HWND owner, unsigned party, int autoClose);
// The crash rule's notice: over the map view frame, closing itself, with the
// player's controls frozen around it. The rule shows it only for a nation
// that the computer does not play.
void ShowCrashNotice(unsigned party);
// The ruin notice of a nation 1-4, the controls frozen around it.
void ShowRuinDialog(HWND owner, unsigned nation);
// The occupation notice of a building (the record as it was before the
// capture, copied whole) and its index; 0 without showing when the main
// frame is iconic or another application is active. The controls are frozen
// around it.
int ShowOccupationDialog(HWND owner, const Building* building, unsigned buildingIndex);
// The victory-label breach notice of a label slot: 1 without showing when the
// main frame is iconic or not active, 0 when the program is not the active
// application. (The rules ask for it only where the label's hex is seen.)
int ShowVictoryLabelBroken(HWND owner, unsigned labelSlot);

INT_PTR CALLBACK FallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RuinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OccupayionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK VictoryLabelBrokenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Tests: the bitmap id the occupation notice loads (a missing id exercises
// the failure path); 0 restores 8793.
void SetOccupationBitmapId(int id);
// Tests: the picture the victory-label notice that is up shows (its client
// area), null while none is up.
DibImage* GetVictoryNoticePicture();

// The battle prediction dialog (template IDD_BATTLE_PREDICTION: both parties with their
// expected attack, defence and losses, confirmed or cancelled before an
// ordered attack) and the battle result dialog (template IDD_BATTLE_RESULT: the actual
// values, the losses marked one by one, closing by itself). Both paint a
// fixed 430 x 230 layout into an off-screen 8-bit picture in the game's
// colours and copy it to the client area.
#pragma once

#include <windows.h>

#include <cstdint>

#include "display/dib_image_win.h"
#include "model/attack.h"
#include "model/battle_report.h"
#include "resources/resource_ids.h"

enum : int {
    kBattlePredictionTimer = 8502,
    kBattleResultTimer = 8501,
    kBattlePredictionDelegateMs = 500,
    kBattlePictureWidth = 430,
    kBattlePictureHeight = 230,
    kBattleResultButtonRise = 80, // the result's OK button top above the client bottom
    // Painted layout (client pixels).
    kBattleMachinesBoxWidth = 168,
    kBattleMachinesBoxHeight = 46,
    kBattleMachinesBoxTop = 117,
    kBattleAttackerMachinesLeft = 14,
    kBattleDefenderMachinesLeft = 249,
    kBattleIconColumn = 33,
    kBattleIconRow = 23,
    kBattleIconInsetX = 8,
    kBattleIconInsetY = 3,
    kBattleIconsPerRow = 5,
    kBattleLossMarkSize = 16,
};

// The backdrops whose top-left 16 x 16 pixels are the loss mark.
extern const char kBattlePredictionBackdrop[]; // "BATTEN"
extern const char kBattleResultBackdrop[];     // "BATTEN1"

// ShowTempBattle: the prediction of attacker against defender (255: none)
// over owner (the map window): 1 go, 0 cancelled. Shows nothing and returns
// 1 when the program is not the active application or its active window is
// not one of the program's. While the computer plays a person's turn
// (delegation) the dialog confirms itself after half a second. When the
// record's memory cannot be had: error 121 ("TempBattleDialogBox") and 0.
int ShowTempBattle(HWND owner, unsigned attacker, unsigned defender,
                   const BattleResult* attackerResult, const BattleResult* defenderResult);
// The result dialog of a battle record over owner (the main window): 1 once
// it closed (after its 13 timer ticks or OK), 1 at once without showing
// anything when the program is not the active application, 0 when the
// active window is not the program's.
int ShowBattleResult(HWND owner, const BattleRecord* record);

INT_PTR CALLBACK TempBattleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BattleResultDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The layouts into picture (430 x 230): the whole picture, the machines
// boxes with the loss marks of step. dialog is the window whose DC the
// drawing is made compatible with (null: the screen).
void PaintTempBattle(HWND dialog, DibImage* picture, DibImage* backdrop, const BattleRecord* record,
                     int step);
void PaintBattleResult(HWND dialog, DibImage* picture, DibImage* backdrop,
                       const BattleRecord* record, int step);

// What an open battle dialog holds (for tests): its pictures, record, step
// and the two sides as last painted (0 attacker, 1 defender). Null for
// another window.
struct BattleDialogState {
    int kind; // kBattlePrediction or kBattleOutcome
    DibImage* picture;
    DibImage* backdrop;
    BattleRecord record;
    uint8_t step;
    BattleSideReport sides[2];
};
const BattleDialogState* GetBattleDialogState(HWND dialog);

// The English template "TEMPBATTLEDIALOGBOX" shows the prediction in static
// controls rather than painting it; this fills them (the weapon icon boxes
// IDC_TEMP_BATTLE_ATTACKER_ICON and IDC_TEMP_BATTLE_DEFENDER_ICON are left to
// their own painting). Nothing opens that template.
void FillTempBattleControls(HWND dialog, const BattleRecord* record);

// The game conditions dialogs "条件設定": the local form (template 121), run
// when a game is opened and, resumed, from the menu; and the network form
// (template 106), the same form with a status line and a chat pane, run by
// the network set-up, where the players take turns to choose their nations.
//
// Both keep a ConditionsRecord (model/game_conditions.h) with the dialog,
// fill it from the tables when they open, read it back from the controls, and
// write it into the GameHeader and the Nation records only when the player
// confirms and every check has passed. The map preview is
// dialogs/setup_preview.h.
//
// The network form calls network play (dialogs/net_conditions.h) while a
// network game runs. The anthem buttons and the closing of a form play their
// music themselves (media/media.h).
#pragma once

#include <windows.h>

#include "model/game_conditions.h"
#include "resources/resource_ids.h"

// Templates and control ids.
enum : int {

    kRowControlStep = 12,
    kIdLocalStart = IDOK,
    kIdLocalCancel = IDCANCEL,

    kChatTextChars = 60,
};

// Offsets of a row's controls.
enum : int {
    kRowParticipation = 0,
    kRowName = 1,
    kRowProduction = 2,
    kRowThinkNormal = 3,
    kRowThinkHard = 4,
    kRowBudget = 5,
    kRowAnthem = 6,
    kRowAnthemPlay = 7,
    kRowAlliance = 8, // 8-11: alliance with Blue, Red, Green, Yellow
};

inline int RowControlId(int row, int offset)
{
    return IDC_FIRST_ROW_CONTROL + kRowControlStep * row + offset;
}

// ---- entries -------------------------------------------------------------------

// The local form, modal over owner: 1 when the player confirmed (the header
// and the nations then hold the conditions), 0 when cancelled or when the
// form could not be filled (nothing written).
int RunGameConditionsDialog(HWND owner, int resumed);
// The network form: 1 when the set-up exchange ended it for the start of the
// game, 0 when the player left.
int RunNetworkConditionsDialog(HWND owner, int resumed);

INT_PTR CALLBACK GameConditionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NetworkConditionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the shared steps ------------------------------------------------------------
// Each takes the dialog; keep 1 shows the record as it is instead of filling
// it from the tables first.

void InitConditionsCommon(HWND dialog, int keep);
// 0 (after the "production type not found" box) when a new game's nation has
// a production type that is not offered.
int InitNationRow(HWND dialog, int row, int keep);
void ReadConditionsCommon(HWND dialog);
void ReadNationRow(HWND dialog, int row);
// 1 when the values pass; else 0 after the failure's box, owned by the dialog.
int ValidateConditionsCommon(HWND dialog);
int ValidateNationRow(HWND dialog, int row);
void ApplyConditionsCommon(HWND dialog);
void ApplyNationRow(HWND dialog, int row);
void OnDisplaySwitch(HWND dialog, int id);
void OnAnthemChange(HWND dialog, int row, int id);
void OnAnthemPlay(HWND dialog, int row);
void OnAllianceToggle(HWND dialog, int row, int id);

// The dialog's record and mode (null for a window that is not a conditions
// dialog).
ConditionsRecord* GetConditionsRecord(HWND dialog);
ConditionsMode* GetConditionsMode(HWND dialog);

// ---- for the network set-up ---------------------------------------------------------

// The common controls and every row again from the tables, rows of nations
// without a base locked, the resumed and production locks as at opening. 0
// when a row could not be filled.
int ReloadNetworkConditions(HWND dialog);
// Message 2034 to the open network form, when there is one.
void RefreshNetworkDialog();
HWND GetNetworkConditionsDialog();
// Row n's list for a nation handed to the computer: the computer and "not
// participating", set-up mode on, the row's offset 1, the computer chosen.
void FillParticipationCombo(HWND dialog, int row);
// Row n's participation, name, production (only when allowed), think, budget,
// anthem and "♪" controls follow enable (all disabled when lock is set with a
// non-zero lockValue). On the host the row's alliance boxes are enabled,
// except its own box and the boxes of nations without a base.
void EnableNationRowControls(HWND dialog, int row, int productionAllowed, int enable, int lock,
                             int lockValue);
// The fog, victory-label, turn-limit and party-limit controls, every row and
// the start button.
void EnableConditionsControls(HWND dialog, int on);

// Single groups of controls of either form.
enum ConditionsControlGroup : int {
    kGroupPreviewModes,
    kGroupFogOfWar,
    kGroupVictoryLabels, // the box and its two target radios
    kGroupTurnLimit,
    kGroupPartyLimit,
    kGroupCancel,
    kGroupStart,
    kGroupStatusLine,
    kGroupChat, // list, recipients, text and send button
};
void EnableConditionsControlGroup(HWND dialog, ConditionsControlGroup group, int on);
// The control's text from the program's string stringId (empty for 0).
void SetConditionsControlText(HWND dialog, int id, int stringId);

// ---- seams ---------------------------------------------------------------------------

// The environment settings dialog (template IDD_ENV_SETTINGS, "環境設定"): four tab pages
// (battle display, map display, windows, sound) that switch the display,
// window and sound options of the 22 switch bytes gEnvSettings. The pages
// edit a heap copy; OK and "適用" store the copy into the live switches and
// tell the main frame (message UM_ENV_SETTINGS_CHANGED, wParam 1 when a byte
// changed, else 0), which applies them. Cancel drops what was not applied.
// The switches reach "kvwin.ini" when the program ends.
#pragma once

#include <windows.h>

#include "model/records.h"
#include "resources/resource_ids.h"

enum : int {
    kEnvPageCount = 4,
    kIdEnvTab = 3600,
    kEnvTabCaptionBytes = 21,
    // Battle display page.
    // Map display page.
    // Window page.
    // Sound page.
    kEnvChimeCountMax = 10,
};

// Runs dialog IDD_ENV_SETTINGS over owner; returns 1. The main frame's command IDM_ENVIRONMENT
// (IDM_ENVIRONMENT) calls it.
int RunEnvSettingsDialog(HWND owner);
INT_PTR CALLBACK EnvSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The tab control 3600, its four tabs and the four pages of the dialog.
void CreateEnvSettingsPages(HWND dialog);
// A "SysTabControl32" child of parent: visible, tab stop, clipping siblings.
HWND CreateTabControl(HWND parent, int id, int x, int y, int width, int height);
// Hides the four pages and shows page n (0..3); another n hides them all.
void ShowEnvSettingsPage(HWND dialog, int n);
// The live switches into the dialog's copy.
void LoadEnvSettingsCopy(HWND dialog);
// The copy into the live switches: 1 when a byte differed, else 0.
int StoreEnvSettings(HWND dialog);

INT_PTR CALLBACK BattleDisplayPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MapDisplayPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SoundPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// "小" and "大" enabled while one of the three label switches is on.
void UpdateLabelSizeButtons(HWND page);

// The open dialog's page n (0..3), null when none is open; its copy of the
// switches, null when none is open.
HWND GetEnvSettingsPage(int n);
const EnvSettings* GetEnvSettingsEdit();

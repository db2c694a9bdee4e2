// Whether the program is the active application and one of its windows the
// active window, and the main frame's minimised state: what the dialogs ask
// before they take the focus or flash, and what the main frame's
// WM_ACTIVATEAPP reports (which also stops and resumes the music).
#pragma once

#include <windows.h>

bool IsActiveWindowOurs();
bool IsMainIconic();
void RestoreMainWindow();
bool IsAppActive();
void OnActivateApp(bool active);
// While the game result dialog is up, activation changes leave the music
// alone.
void SetResultDialogUp(bool up);

// Back to a new process's state (tests, through ResetChildWindowManager):
// active, no result dialog.
void ResetAppActivation();

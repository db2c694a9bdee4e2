// The game UI port as the program fills it: the rules' requests become real
// windows, boxes and sounds. The program entry installs it before anything
// else runs, so that even the start-up failures show as boxes.
#pragma once

#include <windows.h>

#include "model/game_ui_port.h"

class Win32GameUi : public GameUiPort {
public:
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override;
};

// The window that owns boxes with an owner (the main frame once it exists).
void SetGameUiOwnerWindow(HWND window);
HWND GetGameUiOwnerWindow();

// Every message box of the program goes through this hook when it is set, so
// that tests answer boxes instead of a person. Null restores MessageBoxA.
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT style);
void SetMessageBoxHook(MessageBoxHook hook);
int ShowProgramMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The program's one port object.
Win32GameUi* GetWin32GameUi();

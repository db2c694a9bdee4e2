// The Win32 game UI port.
#include "frame/win32_game_ui.h"

namespace {
HWND gOwnerWindow = nullptr;
MessageBoxHook gMessageBoxHook = nullptr;
Win32GameUi gWin32GameUi;
} // namespace

void SetGameUiOwnerWindow(HWND window)
{
    gOwnerWindow = window;
}

HWND GetGameUiOwnerWindow()
{
    return gOwnerWindow;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    gMessageBoxHook = hook;
}

int ShowProgramMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    if (gMessageBoxHook)
        return gMessageBoxHook(owner, text, caption, style);
    return MessageBoxA(owner, text, caption, style);
}

Win32GameUi* GetWin32GameUi()
{
    return &gWin32GameUi;
}

int Win32GameUi::ShowMessageBox(const char* text, const char* caption, unsigned style, int owner)
{
    return ShowProgramMessageBox(owner ? gOwnerWindow : nullptr, text, caption, style);
}

// The waiting notice of a network game (template IDD_NET_WAIT): an untitled popup
// with "他のマシンで動作中です。" and "しばらくお待ちください。", shown when a
// click on the map is refused because another machine is still working. It
// is made once, modeless, owned by the main frame, and only shown and hidden
// after that; while shown, a half-second timer asks whether the wait is over
// (the session closed, or nothing pending any more) and hides it then.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kNetWaitTimerId = 3123,
    kNetWaitTimerMs = 500,
};

// Makes the notice the first time (owned by the main frame, centred on the
// screen) and shows it without taking the focus.
void ShowNetWaitWindow();
// The notice, or null before it is made and after it is destroyed.
HWND GetNetWaitWindow();
// Destroys the notice (the program's end).
void DestroyNetWaitWindow();

INT_PTR CALLBACK NetWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

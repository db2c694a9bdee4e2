// The message window: a modeless, topmost window of the resource library
// (dialog IDD_JTLIBR_MESSAGE) that shows one centred line and, after its time-out, calls
// back and closes. The network game uses it for "a player left" notices.
// Win32 only (common/message_window_win.cpp).
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kMessageWindowTextBytes = 64, // the text buffer: at most 63 bytes of text
    kMessageWindowTimer = 1,
};

// Run when the window times out (not when it is closed by OK).
using MessageWindowCallback = void (*)();

// Shows text (cut at a character boundary to 63 bytes) in a new message
// window over owner; title (when not null) replaces the window's title;
// onClose (when not null) runs when timeoutMs elapses, just before the
// window closes. With a time-out of 0 the window stays until OK. Every
// window keeps its own text and callback: a second window does not change
// the first. Returns 1, or 0 when the window could not be made.
int ShowMessageWindow(HWND owner, const char* text, const char* title,
                      MessageWindowCallback onClose, unsigned timeoutMs);

INT_PTR CALLBACK MessageWindowDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The status bar class "JT_StatusBar": a one-line text panel on light grey
// with an optional sunken frame, used by the map view frame for its two
// lines at the bottom. It keeps nothing but its window text and style: style
// bit 0x8000 asks for the sunken frame (drawn over the window's border), the
// two lowest bits align the text (0 left, 1 centre, 2 right).
#pragma once

#include <windows.h>

// Registers the class (redraw on size changes, arrow cursor, light grey
// stock brush, no icon or menu); 1 on success.
int RegisterStatusBarClass(HINSTANCE instance);
LRESULT CALLBACK StatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The command window (child window 4): a small topmost pop-up beside the
// selected party with six picture buttons (battle, merge, transform, stow or
// land, load or land on a carrier, cancel) and their tooltips. It only draws
// the buttons and hands their commands to the command logic
// (model/command_logic.h), which owns the button states and what each
// command does; the computer player presses the same buttons through it.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kCommandWindowClientWidth = 60,
    kCommandWindowClientHeight = 80,
    kCommandButtonSize = 22,
    kCommandWindowFillIndex = 204,
};

// Registers "ZrCommandWinClass" (own DC, white background, icon 9008); 1 on
// success.
int RegisterCommandWindowClass(HINSTANCE instance);
// Child 4's creator: the window hidden, topmost, owned by the map view frame
// (child 5), client area 60 x 80 at (0, 0). It enters itself in the child
// window table while it is created and leaves it when it is destroyed.
HWND CreateCommandWindow();
LRESULT CALLBACK CommandWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window and its buttons drawn again with the button states of now
// (the game UI port's RepaintCommandWindow). Nothing without the window.
void RepaintCommandWindow();

// The computer player's press of button n (1 battle .. 5 load): the states
// recomputed, then WM_COMMAND 20040 + n to the window, as a click sends it.
// Without the window the command logic runs the command directly.
void PressCommandWindowButton(int n);
// The same for the cancel button (20046).
void PressCommandWindowCancel();

// The tooltip control of the window (null without one).
HWND GetCommandTooltipWindow();

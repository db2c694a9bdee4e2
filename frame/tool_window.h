// The tool window (child window 3, "ZrToolWinClass"): a small pop-up palette
// owned by the main frame that shows the turn number and the current phase
// in the acting nation's colour, and fourteen picture buttons: find the next
// party or building, open the information windows, switch the zoom, and end
// the phase or the turn. It is made once the game's windows open and is then
// only shown and hidden; its buttons are switched off around long actions
// and, in a network game, follow who plays the acting nation. A button's
// press plays the button sound (media/media.h).
#pragma once

#include <windows.h>

// Registers "ZrToolWinClass" (own DC, icon IDI_SMALL_WINDOW, arrow cursor, ToolWndProc);
// 1 on success.
int RegisterToolWindowClass(HINSTANCE instance);
// Child 3's creator: the window visible at (0, 0) with a client area of
// 152 x 176, titled with string IDS_TOOL_CAPTION, owned by the main frame; it then
// moves itself to its remembered place.
HWND CreateToolWindow();
LRESULT CALLBACK ToolWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The outer size of a window whose client area is 152 x 176.
SIZE ToolWindowSize();

// Set by the end-phase button until the next phase change: the main frame's
// end-phase command and the map window's clicks wait for the change meanwhile.
int IsEndPhaseBusy();
void ClearEndPhaseBusy();

// zoomed 1 (32-pixel hexes): the wide-view button shows in place of the
// zoom-in button; any other value the other way round.
void SwapZoomButtons(int zoomed);
// Every button on (on 1) or off; switching on also puts the zoom buttons
// right for the map's zoom. The tool window's routine for
// SetToolButtonsEnabler.
void SetToolButtonsEnabled(int on);
// The same for the two find buttons alone (the map view frame minimised and
// restored).
void EnableFindButtons(int on);
// At a phase change: in a network game the buttons a machine may use (all
// when it plays the acting nation, else only the HQ map, weapons and
// terrain buttons); the end-phase flag cleared.
void RefreshToolButtonsForPhase();

// Deletes restore, size, minimise, maximise and the task list from a
// window's system menu.
void RemoveSystemMenuItems(HWND window);

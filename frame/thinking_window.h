// The thinking window: a small modeless window that shows, in a local game,
// that the computer is at work: an animated picture, a caption and a
// progress bar in the acting nation's colour. It opens when a computer or
// delegated turn starts, follows the computer player's progress (message
// UM_THINK_PROGRESS) and closes on -1, or by itself when the map view frame
// is no longer on screen. It reopens where it was last closed.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kThinkTimerId = 1,
    kThinkTimerMs = 400, // one picture frame
    kThinkFrames = 5,    // frames of the picture strip, 32 x 32 each
    kThinkFrameSize = 32,
    // The drawing's extent in client pixels (the template holds it).
    kThinkClientWidth = 250,
    kThinkClientHeight = 60,
};

// The picture strip in the first data folder; its black is transparent.
extern const char kThinkPictureName[]; // "unerk.bmp"

// Opens the window owned by the main frame and shows it without activating
// it: only in a local game and while the main frame is not minimised (else
// null). A window already open is kept and returned.
HWND CreateThinkMemoryWindow();
// Message UM_THINK_PROGRESS with the percent (0-100; -1 closes) to the window
// when it exists. Always 1.
int UpdateThinkWindow(int percent);

// The dialog procedure of "ThinkMemoryDialogBox".
INT_PTR CALLBACK ThinkMemoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The window's drawing in client pixels: the picture's frame (when there is
// a picture) on a light grey square, the bar filled to progress per cent in
// the nation's colour and white beyond, the caption and the percent.
void DrawThinkWindow(HDC dc, HBITMAP picture, int frame, int progress, int nation);

// The window's state, for tests: its handle (null when closed), the progress
// and frame it shows, and the progress of its last paint (-1 before any).
HWND GetThinkWindow();
int GetThinkProgress();
int GetThinkFrame();
int GetThinkPaintedProgress();
// Back to a new process's state: the window destroyed and the kept position
// forgotten.
void ResetThinkWindowState();

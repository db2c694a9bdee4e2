// The Win32 side of the reveal effects: the one set of reveal parameters
// over two DibImages, the steps of display/reveal.h applied to them, and the
// timer-driven effects that step a window's picture on timer 2050, repaint
// the window after each step and post message 2038 (UM_REVEAL_DONE) when the
// picture is complete.
//
// The timer is reached through a replaceable source (SetTimer and KillTimer
// by default), so that tests can fire the ticks themselves without waiting.
#pragma once

#include "display/dib_image_win.h"
#include "display/reveal.h"

#include <windows.h>

// The effects of StartRevealEffect.
enum : int {
    kRevealFromCentre = 1,
    kRevealRows = 2,
    kRevealSweep = 3,
    kRevealGrid = 4,
    kRevealBlinds = 5,
    kRevealEdges = 6,
};

// Where the reveal timer comes from. start as SetTimer (returns the timer's
// id, 0 on failure), stop as KillTimer.
struct RevealTimerSource {
    UINT_PTR (*start)(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc);
    BOOL (*stop)(HWND window, UINT_PTR id);
};
// Installs a timer source (null: the system's timers); returns the previous.
const RevealTimerSource* SetRevealTimerSource(const RevealTimerSource* source);

// The reveal parameters (the two unnamed values are not kept): images, grid
// and steps; offsets 0; progress cleared; sweep direction 3. The key colour
// is kept (250 until SetRevealTransparentColor).
void SetRevealParams(HWND window, DibImage* destination, DibImage* source, int unused1, int unused2,
                     int columns, int rows, int columnStep, int rowStep);
// The same with the place of the source's top-left; progress untouched.
void SetRevealParamsWithOffset(HWND window, DibImage* destination, DibImage* source, int unused1,
                               int unused2, int columns, int rows, int columnStep, int rowStep,
                               int offsetX, int offsetY);
// Images and grid, offsets 0; steps and progress untouched.
void SetRevealImages(HWND window, DibImage* destination, DibImage* source, int unused1, int unused2,
                     int columns, int rows);
void SetRevealTransparentColor(uint8_t key);
// The parameters and progress as they stand (for the window's owner and tests).
const RevealState& GetRevealState();

// One step of the interleaved tile reveal into the destination; non-zero
// while steps remain. The opening calls it from its own timer.
int StepTileReveal();
// One step of the centre reveal without timer, repaint or message; non-zero
// while it still grows.
int StepCentreReveal();

// Clears the progress (sweep direction 3) and starts timer 2050 on the window
// with the interval and the effect's procedure: 1 centre (both grow counters
// 1), 2 rows, 3 sweep, 4 grid, 5 blinds, 6 edges. Returns the timer's id, 0
// when none was started (any other kind).
UINT_PTR StartRevealEffect(HWND window, int kind, UINT interval);
// Kills timer 2050; post 1 also posts 2038 with wParam 0.
void StopRevealEffect(HWND window, int post);

// The effects' timer procedures: one step each tick, the window repainted
// without erasing; on the last step timer 2050 is killed and 2038 posted
// with wParam 1.
void CALLBACK RevealFromCentreTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK RevealRowsTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK RevealGridTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK RevealBlindsTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK RevealSweepTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK RevealEdgesTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// The program's one way of passing a message on: the MDI system keys, then
// accelerator table IDR_ACCELERATORS for the main frame, then translation and dispatch.
// The main loop, the turn loop and the turn-start wait all use it, so a key
// does the same whichever loop takes it.
#pragma once

#include <windows.h>

void SetProgramAccelerators(HACCEL table);
HACCEL GetProgramAccelerators();
void DispatchProgramMessage(MSG* msg);
// Takes one message without waiting and passes it on. Returns 0 when the
// queue was empty, 1 when a message was passed on, -1 when it was WM_QUIT:
// the quit is posted again so that the main loop ends too.
int PumpOneMessage();
// Every pending message; false when WM_QUIT was taken.
bool PumpPendingMessages();

// The main loop: one message, or when none is waiting one computer-player
// step, per pass, until WM_QUIT; the Shift polling after every pass. When
// there is nothing to do it sleeps until a message comes (at most 50 ms, so
// the Shift key is still polled). Returns the quit code.
int RunProgramMainLoop();
// One computer-player step when one is due in a local game; false when
// nothing was due.
bool RunIdleStep();

// The Shift key as the map view sees it: polled after every pass of a loop,
// the map redrawn once per press and once per release.
void UpdateShiftState();
// The keys held as the loops last saw them forgotten (the map redrawn when
// that changes it): the frame calls it when it loses the keyboard, since a
// key released while another window has it (the save dialog that
// Shift+Ctrl+S opens) is never seen by the frame's loop.
void ForgetHeldKeys();
// Bit 0 Shift, bit 1 the A key, bit 2 the S key, bit 3 the D key, bit 4 Ctrl.
int PollModifierKeys();
using KeyStateSource = SHORT (*)(int virtualKey);
// Tests replace GetAsyncKeyState; null restores it.
void SetKeyStateSource(KeyStateSource source);

// The program's clock (GetTickCount) and waits that keep the windows
// painting and answering: during an animation's pause paint messages and
// messages sent from other threads or programs are handled, posted input is
// not, so nothing the person clicks runs in the middle of it. Installed at
// start-up.
void InstallProgramTimeSource();

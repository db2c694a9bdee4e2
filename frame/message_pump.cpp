// Passing messages on, and the Shift polling of the loops.
#include "frame/message_pump.h"

#include "common/time_source.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/net_play.h"
#include "frame/shift_state.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/think_driver.h"

namespace {
// When nothing is due the loop sleeps until a message comes, or this long,
// so that the Shift polling still runs.
const DWORD kIdleWaitMs = 50;
HACCEL gAccelerators = nullptr;
KeyStateSource gKeyStateSource = nullptr;

SHORT KeyState(int key)
{
    return gKeyStateSource ? gKeyStateSource(key) : GetAsyncKeyState(key);
}
} // namespace

void SetProgramAccelerators(HACCEL table)
{
    gAccelerators = table;
}

HACCEL GetProgramAccelerators()
{
    return gAccelerators;
}

void DispatchProgramMessage(MSG* msg)
{
    HWND client = GetMdiClient();
    if (client && TranslateMDISysAccel(client, msg))
        return;
    HWND frame = GetMainWindow();
    if (frame && gAccelerators && TranslateAcceleratorA(frame, gAccelerators, msg))
        return;
    TranslateMessage(msg);
    DispatchMessageA(msg);
}

int PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return 0;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return -1;
    }
    DispatchProgramMessage(&msg);
    return 1;
}

bool PumpPendingMessages()
{
    for (;;) {
        const int result = PumpOneMessage();
        if (result < 0)
            return false;
        if (result == 0)
            return true;
    }
}

int PollModifierKeys()
{
    int bits = 0;
    if (KeyState(VK_SHIFT) & 0x8000)
        bits |= 1;
    if (KeyState('A') & 0x8000)
        bits |= 2;
    if (KeyState('S') & 0x8000)
        bits |= 4;
    if (KeyState('D') & 0x8000)
        bits |= 8;
    if (KeyState(VK_CONTROL) & 0x8000)
        bits |= 16;
    return bits;
}

void UpdateShiftState()
{
    const bool down = (KeyState(VK_SHIFT) & 0x8000) != 0;
    if (down == IsShiftHeld())
        return;
    SetShiftHeld(down);
    RedrawMapView();
}

void ForgetHeldKeys()
{
    if (!IsShiftHeld())
        return;
    SetShiftHeld(false);
    RedrawMapView();
}

void SetKeyStateSource(KeyStateSource source)
{
    gKeyStateSource = source;
}

bool RunIdleStep()
{
    if (!IsLocalGameMode())
        return RunNetPlayIdleStep();
    if (!IsComputerActing())
        return false;
    ThinkIdleStep();
    return true;
}

int RunProgramMainLoop()
{
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return static_cast<int>(msg.wParam);
            DispatchProgramMessage(&msg);
        } else if (!RunIdleStep()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMs, QS_ALLINPUT);
        }
        UpdateShiftState();
    }
}

namespace {

uint32_t ProgramNow()
{
    return GetTickCount();
}

// The pauses of animations: windows keep painting, and a message another
// thread or program sends is answered at once (the peek below delivers it),
// so the program never looks hung while it waits. Posted input stays queued
// for the main loop: a click must not start a new action in the middle of one.
void PaintingWait(uint32_t ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_PAINT | QS_SENDMESSAGE);
    }
}

const TimeSource kProgramTimeSource = {ProgramNow, PaintingWait};

} // namespace

void InstallProgramTimeSource()
{
    SetTimeSource(&kProgramTimeSource);
}

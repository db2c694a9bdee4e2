// Tools around the network object that the game itself does not use: a pump
// thread that runs the network idle step on its own, the turn timer's tick,
// and the output of the debug helpers. NetGame's own checks and debug helpers
// (IsSlotPlayerPresent, CheckPlayersVersion, GetReceiveRate,
// LogFileReceive, SendTestBlock, SendHelloChat, ShowOwnIpAddress) live with
// them in net_game_tools.cpp.
#pragma once

#include <cstdint>

class NetEvent;

enum : uint32_t {
    kNetPumpIntervalMs = 200,    // between two steps of the pump thread
    kNetTurnTimerLimit = 90,     // a guest's wait ticks count up to this, then start at 0
    kNetTestBlockBytes = 102400, // SendTestBlock's message
};

// ---- the pump thread ----------------------------------------------------------
//
// Runs RunNetIdleStep every kNetPumpIntervalMs until its stop event. The step
// then runs on the pump thread, beside the main thread: whoever starts the
// pump keeps the main thread off the game tables meanwhile. Suspending is
// cooperative: a step that runs finishes, and no step starts until the pump
// is resumed or stopped.

// What the pump runs and how it waits; tests replace both.
struct NetPumpHooks {
    int (*step)();                             // one step (RunNetIdleStep)
    bool (*wait)(NetEvent* stop, uint32_t ms); // waits up to ms; true when stop came
};
// Installs hooks (both entries set) and returns the previous ones; null puts
// the program's back (RunNetIdleStep and a wait on the stop event).
const NetPumpHooks* SetNetPumpHooks(const NetPumpHooks* hooks);

// Starts the pump when none runs (it runs at once); 1 when a pump runs.
int StartPumpThread();
// Signals the stop event and waits for the pump to end (a call from the
// pump's own step only tells it to stop). Nothing without a pump.
void StopPumpThread();
// The pump's body: waits kNetPumpIntervalMs for stop; until it is
// signalled, runs one step after each wait, holding back while suspended.
void PumpThreadProc(NetEvent* stop);
// A suspended pump runs again: 1 when it was suspended, else 0 (no pump, or
// it runs already).
int ResumePumpThreadOnce();
// A running pump holds before its next step; returns once no step of it runs
// (at once when called from its own step). 1 when it ran, else 0.
int SuspendPumpThreadIfResumed();
bool IsPumpThreadRunning();
// True while a suspended pump waits for its resume.
bool IsPumpThreadParked();

// ---- the turn timer -------------------------------------------------------------

// One tick of the turn timer (nothing starts it in the game): while its
// running flag is set, gNetGame's tick count rises by one and the wait ticks
// of each used guest slot that has not reported ready and whose player is not
// busy (IsNetPlayerWaiting) count one up, after kNetTurnTimerLimit back to 0.
void TurnTimerProc();

// ---- debug output ----------------------------------------------------------------

// Where the debug helpers write their lines; null puts back the default
// (standard error). Returns the previous output.
using NetDebugOutput = void (*)(const char* line);
NetDebugOutput SetNetDebugOutput(NetDebugOutput output);
void WriteNetDebugLine(const char* line);

// The program's one clock: milliseconds of a monotonic tick count and the
// waits of animations and timed notices go through a replaceable source, so
// tests run animations at once (a virtual clock that a wait moves forward)
// and a network battle can be replayed with the clock it was fought with.
// The clock may be read on any thread.
#pragma once

#include <cstdint>

struct TimeSource {
    // Milliseconds since an arbitrary start; wraps like GetTickCount.
    uint32_t (*now)();
    // Returns after ms milliseconds (the program's source keeps its windows
    // painting meanwhile).
    void (*wait)(uint32_t ms);
};

uint32_t GetTickMs();
// Waits ms milliseconds; the tick count read at the end of the wait.
uint32_t WaitMilliseconds(uint32_t ms);

// Installs a source (both entries set) and returns the previous one; null
// restores the built-in source (a steady clock and a sleeping wait).
const TimeSource* SetTimeSource(const TimeSource* source);

// A virtual clock for tests: now() starts at start and each wait() moves it
// forward by the time waited, at once.
const TimeSource* VirtualTimeSource(uint32_t start);
uint32_t VirtualTimeWaited();

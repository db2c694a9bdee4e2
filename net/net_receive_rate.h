// The receive statistics of the network object: how often its receive
// thread asks the provider for a message, counted per 2-second window. The
// rate of the last complete window is kept with the highest rate seen and the
// lowest rate above zero. Nothing in the game acts on them; a debugging
// session reads them through NetGame::GetReceiveRate.
#pragma once

#include <cstdint>

enum : uint32_t {
    kNetRateWindowMs = 2000,
    kNetRateCap = 999, // a window's count never goes above this
};

struct NetReceiveRate {
    bool started = false;
    uint32_t windowStart = 0; // ms of the window's first call
    uint32_t calls = 0;       // calls in the current window (at most kNetRateCap)
    double rate = 0.0;        // the count of the last complete window
    double peak = 0.0;        // the highest such count
    double lowest = 99.9;     // the lowest count above zero (99.9 until one is lower)
};

// One call of the provider's receive at nowMs (any clock in ms that wraps
// like a tick count). A call kNetRateWindowMs or more after the window's
// start closes that window (its count becomes the rate) and starts the next.
void CountNetReceiveCall(NetReceiveRate* stats, uint32_t nowMs);
// The clock the receive thread counts with: a steady clock in ms (not the
// program's time source, which belongs to the main thread).
uint32_t NetRateClockMs();

// The clock and waits behind one replaceable source.
#include "common/time_source.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

uint32_t SteadyNow()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; unsigned
    // subtraction of two readings still gives the elapsed time across one wrap.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepWait(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const TimeSource kBuiltIn = {SteadyNow, SleepWait};
// Read on any thread (the network's receive thread takes its clock here).
std::atomic<const TimeSource*> gSource{&kBuiltIn};

std::atomic<uint32_t> gVirtualNow{0};
std::atomic<uint32_t> gVirtualWaited{0};

uint32_t VirtualNow()
{
    return gVirtualNow;
}

// Moves the clock without sleeping: from a start of 1000, waits of 50 and 200 give a time of 1250
// and 250 waited.
void VirtualWait(uint32_t ms)
{
    gVirtualNow += ms;
    gVirtualWaited += ms;
}

const TimeSource kVirtual = {VirtualNow, VirtualWait};

} // namespace

uint32_t GetTickMs()
{
    return gSource.load()->now();
}

uint32_t WaitMilliseconds(uint32_t ms)
{
    gSource.load()->wait(ms);
    return GetTickMs();
}

const TimeSource* SetTimeSource(const TimeSource* source)
{
    // A source lacking either function is treated like null. Only the pointer is kept, so the
    // source must outlive its use.
    return gSource.exchange(source && source->now && source->wait ? source : &kBuiltIn);
}

// Resets the one shared virtual clock but does not install it; the result still has to go to
// SetTimeSource.
const TimeSource* VirtualTimeSource(uint32_t start)
{
    gVirtualNow = start;
    gVirtualWaited = 0;
    return &kVirtual;
}

uint32_t VirtualTimeWaited()
{
    return gVirtualWaited;
}

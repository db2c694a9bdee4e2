/*
 * Implements the waitable events by which a provider wakes a receiving thread, and holds the
 * creators through which provider objects are made. An event is only a flag: Signal sets it and
 * wakes the waiters, and a successful wait clears it, all under one lock and condition shared by
 * every event. The creators are plain globals without that lock, so one must be installed before
 * the matching Create function can succeed.
 */
#include "net/direct_play.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// A function-local static is built on first use, so an event signalled during another file's
// static initialisation still finds the lock ready.
std::mutex& EventLock()
{
    static std::mutex lock;
    return lock;
}
std::condition_variable& EventChanged()
{
    static std::condition_variable changed;
    return changed;
}

DirectPlayCreator gDirectPlayCreator = nullptr;
DirectPlayLobbyCreator gDirectPlayLobbyCreator = nullptr;

// Waits until ready() holds or the time runs out (negative: no limit).
template <typename Ready>
bool WaitShared(std::unique_lock<std::mutex>& lock, int timeoutMs, Ready ready)
{
    if (timeoutMs < 0) {
        EventChanged().wait(lock, ready);
        return true;
    }
    // The predicate is tested again after each wake-up and once more at the deadline, so spurious
    // wake-ups and signals of other events do not end the wait.
    return EventChanged().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

} // namespace

// {6B1E3A52-9C47-4D2E-8F0A-3D5C27B1E940}, the TCP/IP connection of this game's
// provider, and {6B1E3A53-...} for IPX (listed; never initialises).
const DpGuid DPSPGUID_TCPIP = {{0x52, 0x3A, 0x1E, 0x6B, 0x47, 0x9C, 0x2E, 0x4D, 0x8F, 0x0A, 0x3D,
                                0x5C, 0x27, 0xB1, 0xE9, 0x40}};
const DpGuid DPSPGUID_IPX = {{0x53, 0x3A, 0x1E, 0x6B, 0x47, 0x9C, 0x2E, 0x4D, 0x8F, 0x0A, 0x3D,
                              0x5C, 0x27, 0xB1, 0xE9, 0x40}};

void NetEvent::Signal()
{
    std::lock_guard<std::mutex> lock(EventLock());
    signalled_ = true;
    // All waiters are woken because they share one condition: waking a single one could pick a
    // thread that waits for another event.
    EventChanged().notify_all();
}

void NetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(EventLock());
    signalled_ = false;
}

bool NetEvent::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(EventLock());
    if (!WaitShared(lock, timeoutMs, [this] { return signalled_; })) {
        return false;
    }
    signalled_ = false;
    return true;
}

int NetEvent::WaitEither(NetEvent* a, NetEvent* b, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(EventLock());
    if (!WaitShared(lock, timeoutMs, [a, b] { return a->signalled_ || b->signalled_; })) {
        return -1;
    }
    // Only one flag is cleared. When both are set, b stays signalled and the next wait on it
    // returns at once.
    if (a->signalled_) {
        a->signalled_ = false;
        return 0;
    }
    b->signalled_ = false;
    return 1;
}

void SetDirectPlayCreator(DirectPlayCreator creator)
{
    gDirectPlayCreator = creator;
}
void SetDirectPlayLobbyCreator(DirectPlayLobbyCreator creator)
{
    gDirectPlayLobbyCreator = creator;
}
DirectPlayLobbyCreator GetDirectPlayLobbyCreator()
{
    return gDirectPlayLobbyCreator;
}

NetResult CreateDirectPlay(DirectPlay** out)
{
    *out = nullptr;
    return gDirectPlayCreator ? gDirectPlayCreator(out) : KV_E_NOINTERFACE;
}

NetResult CreateDirectPlayLobby(DirectPlayLobby** out)
{
    *out = nullptr;
    return gDirectPlayLobbyCreator ? gDirectPlayLobbyCreator(out) : KV_E_NOINTERFACE;
}

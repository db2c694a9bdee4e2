// The network object's checks, receive statistics and debug helpers, the
// pump thread and the turn timer (see net_game_tools.h). The game itself
// calls none of them: they are kept for debugging sessions and for a game
// flow that waits for every player's version or paces the network step on a
// thread of its own.
#include "net/net_game_tools.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/direct_play.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net/socket_port.h"

namespace {

// "接続途中もしくは未接続、異なるバージョンで接続中のプレーヤーがいます。"
const char kPlayersNotReadyText[] =
    "\x90\xda\x91\xb1\x93\x72\x92\x86\x82\xe0\x82\xb5\x82\xad\x82\xcd\x96\xa2\x90\xda\x91\xb1"
    "\x81\x41\x88\xd9\x82\xc8\x82\xe9\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xc5\x90\xda"
    "\x91\xb1\x92\x86\x82\xcc\x83\x76\x83\x8c\x81\x5b\x83\x84\x81\x5b\x82\xaa\x82\xa2\x82\xdc"
    "\x82\xb7\x81\x42";
// "はろー"
const char kHelloText[] = "\x82\xcd\x82\xeb\x81\x5b";
// "Korvan Ⅱ"
const char kProgramTitle[] = "Korvan \x87\x55";

// ---- debug output ----

void WriteToStandardError(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

// Atomic because the output may be swapped while another thread writes a line; SetNetDebugOutput
// keeps it from ever holding null.
std::atomic<NetDebugOutput> gDebugOutput{WriteToStandardError};

// ---- players ----

struct PlayerSearch {
    DPID id;
    bool found;
};

// Enumeration callback of IsSlotPlayerPresent: false ends the search as soon as the wanted id has
// come by.
bool NotePlayer(DPID id, uint32_t, const char*, uint32_t, void* context)
{
    PlayerSearch* search = static_cast<PlayerSearch*>(context);
    if (id == search->id)
        search->found = true;
    return !search->found;
}

} // namespace

// ---- the receive statistics -----------------------------------------------------

void CountNetReceiveCall(NetReceiveRate* stats, uint32_t nowMs)
{
    // The first call only opens a window. The unsigned difference below stays right when the clock
    // wraps: a start of 0xFFFFFFF0 and a now of 0x10 give 32 ms.
    if (!stats->started) {
        stats->started = true;
        stats->windowStart = nowMs;
        stats->calls = 0;
    } else if (nowMs - stats->windowStart >= kNetRateWindowMs) {
        // The rate is the plain count of calls in the closed window, not scaled by how long it
        // really lasted. The call that closes a window is counted in the next one.
        stats->rate = stats->calls;
        if (stats->rate > stats->peak)
            stats->peak = stats->rate;
        if (stats->rate > 0.0 && stats->rate < stats->lowest)
            stats->lowest = stats->rate;
        stats->windowStart = nowMs;
        stats->calls = 0;
    }
    // The count stops at kNetRateCap, so a flood of calls within one window cannot push it
    // further.
    if (stats->calls < kNetRateCap)
        ++stats->calls;
}

uint32_t NetRateClockMs()
{
    using namespace std::chrono;
    // Keeps the low 32 bits, which wrap after about 49.7 days; CountNetReceiveCall copes with
    // that, but two values must not be compared by size.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

NetReceiveRate NetGame::GetReceiveRate()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiveRate_;
}

// ---- checks ------------------------------------------------------------------------

int NetGame::IsSlotPlayerPresent(uint32_t slot)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The slot is range-checked before it indexes the tables. A zero low half of slotState means
    // an unused slot, and a used one may still lack a player id.
    if (slot >= kNetSlotCount || !session_ || !(slotState[slot] & 0x0F) ||
        slotDpid[slot] == kNetNoDpid)
        return 0;
    PlayerSearch search = {slotDpid[slot], false};
    if (session_->EnumDirectPlayPlayers(nullptr, NotePlayer, &search, 0) != DP_OK)
        return 0;
    return search.found ? 1 : 0;
}

void NetGame::MarkNationDone(uint32_t slot)
{
    uint32_t done;
    uint32_t own;
    uint32_t used;
    {
        // The masks are copied under the lock and judged after it, so this function does not hold
        // lock_ while it calls the UI. With own slot 0, slots 0 to 2 used and only slot 1 done,
        // slot 2 is still missing and the button stays off; once slot 2 reports, it is enabled.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (slot >= kNetSlotCount)
            return;
        nationsDone |= 1u << slot;
        done = nationsDone;
        own = GetOwnPlayerIndex();
        used = UsedSlotMask();
    }
    // Every other machine: each used slot of the slot table but this one.
    for (uint32_t s = 0; s < kNetSlotCount; ++s)
        if (s != own && !(done & (1u << s)) && (used & (1u << s)))
            return;
    if (NetUiPort* ui = Ui())
        ui->EnableNetStartButton();
}

void NetGame::NotifyNetGameStarted()
{
    if (NetUiPort* ui = Ui())
        ui->NotifyNetGameStarted();
}

void NetGame::FinishNetWait()
{
    NotifyNetGameStarted();
}

int NetGame::CheckPlayersVersion()
{
    bool waiting = false;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // A used slot whose tag is still kNetConnectingTag has not got past connecting. The
        // compare is bounded by the tag's size, so a tag without a terminator is not read past its
        // end.
        for (uint32_t i = 0; i < kNetSlotCount; ++i) {
            if ((slotState[i] & 0x0F) &&
                std::strncmp(slotTag[i], kNetConnectingTag, kNetSlotTagBytes) == 0)
                waiting = true;
        }
    }
    if (!waiting)
        return 1;
    Ui()->ShowNetBox(kPlayersNotReadyText, kProgramTitle);
    return 0;
}

// ---- debug helpers ---------------------------------------------------------------------

void NetGame::LogFileReceive()
{
    char line[160];
    {
        // The line is put together under the lock so that its numbers belong to one moment, and
        // written after it, since the output function can be replaced and may be slow.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!receiver.active) {
            std::snprintf(line, sizeof line, "file receive: none");
        } else {
            const FileTransferHeader& h = receiver.header;
            std::snprintf(
                line, sizeof line, "file receive: slot %u, kind %u, %u bytes, %u of %u blocks",
                static_cast<unsigned>(h.senderSlot), static_cast<unsigned>(h.kind),
                static_cast<unsigned>(h.totalSize), static_cast<unsigned>(receiver.nextIndex),
                static_cast<unsigned>(h.blockCount));
        }
    }
    WriteNetDebugLine(line);
}

NetResult NetGame::SendTestBlock()
{
    std::vector<uint8_t> block(kNetTestBlockBytes, 0);
    return SendBytes(DPID_ALLPLAYERS, block.data(), block.size());
}

NetResult NetGame::SendHelloChat()
{
    return SendChat(kNetChatToAll, kHelloText, false);
}

void NetGame::ShowOwnIpAddress()
{
    char address[64];
    char text[128];
    int error = 0;
    if (NetOwnAddress(address, sizeof address, &error))
        std::snprintf(text, sizeof text, "IP address is: '%s'", address);
    else
        std::snprintf(text, sizeof text, "gethostbyname failed: %d", error);
    Ui()->ShowNetBox(text, "");
}

NetResult NetGame::SendDebugChatInput()
{
    char typed[kNetChatTextBytes] = {};
    if (!Ui()->AskDebugChatLine(typed, sizeof typed))
        return KV_E_FAIL;
    // Ends the text even if the dialog filled the whole buffer.
    typed[sizeof typed - 1] = '\0';
    return SendChat(kNetChatToAll, typed, true);
}

void NetGame::PrintNetTitle()
{
    // The operand of sizeof is not evaluated, so this is fine while link_ is null; the name then
    // stays empty.
    char name[sizeof link_->sessionName] = {};
    char line[sizeof name + 96];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        const char* roleName = role == kNetRoleHost    ? "host"
                               : role == kNetRoleGuest ? "guest"
                                                       : "closed";
        char slot[16] = "-";
        if (ownSlot < kNetSlotCount)
            std::snprintf(slot, sizeof slot, "%u", static_cast<unsigned>(ownSlot));
        if (link_)
            CopyNetText(name, sizeof name, link_->sessionName);
        std::snprintf(line, sizeof line, "%s slot %s: %s, state %u, %u players", roleName, slot,
                      name, static_cast<unsigned>(sessionState),
                      static_cast<unsigned>(CountOccupiedSlots()));
    }
    WriteNetDebugLine(line);
}

NetDebugOutput SetNetDebugOutput(NetDebugOutput output)
{
    // Null is turned into the default here, which lets WriteNetDebugLine call the stored pointer
    // without a check.
    return gDebugOutput.exchange(output ? output : WriteToStandardError);
}

void WriteNetDebugLine(const char* line)
{
    gDebugOutput.load()(line ? line : "");
}

// ---- the turn timer ----------------------------------------------------------------------

void TurnTimerProc()
{
    NetGame* game = gNetGame;
    if (!game || !game->turnTimerRunning)
        return;
    ++game->turnTimerTicks;
    // Slot 0 is left out. A slot skipped below keeps its count; it is not set back to 0.
    for (uint32_t slot = 1; slot < kNetSlotCount; ++slot) {
        if (!(game->slotState[slot] & 0x0F) || game->ready[slot] || IsNetPlayerWaiting(slot))
            continue;
        uint32_t& ticks = game->waitTicks[slot];
        // The limit itself is reached: 89 becomes 90, and 90 becomes 0, so a full cycle takes 91
        // ticks.
        ticks = ticks >= kNetTurnTimerLimit ? 0 : ticks + 1;
    }
}

// ---- the pump thread ----------------------------------------------------------------------

namespace {

bool WaitForStop(NetEvent* stop, uint32_t ms)
{
    return stop->Wait(static_cast<int>(ms));
}

const NetPumpHooks kProgramPumpHooks = {RunNetIdleStep, WaitForStop};
std::atomic<const NetPumpHooks*> gPumpHooks{&kProgramPumpHooks};

// One pump thread's state; a pump told to stop from its own step ends alone
// with its own control.
struct PumpControl {
    std::shared_ptr<NetEvent> stop;
    std::thread thread;
    bool resumed = true;   // it may step (not suspended)
    bool stopping = false; // told to end
    // Set and cleared under gPumpLock around each step; SuspendPumpThreadIfResumed waits for it to
    // fall.
    bool inStep = false;
    bool parked = false; // waits in the gate for its resume
};

std::mutex gPumpLock; // guards every control and gPump
// Shared by a pump held in the gate and by callers waiting for a step to end, hence notify_all
// everywhere.
std::condition_variable gPumpChanged;
std::shared_ptr<PumpControl> gPump; // the running pump, or null

bool OnPumpThread(const PumpControl& control)
{
    return control.thread.get_id() == std::this_thread::get_id();
}

void RunPump(PumpControl* control, NetEvent* stop)
{
    // Read once, so SetNetPumpHooks affects only pumps started afterwards.
    const NetPumpHooks* hooks = gPumpHooks.load();
    for (;;) {
        // The wait comes first: a new pump makes its first step one interval after its start, and
        // a stop during the wait ends it without another step.
        if (hooks->wait(stop, kNetPumpIntervalMs))
            return;
        {
            std::unique_lock<std::mutex> hold(gPumpLock);
            // The gate: a suspended pump holds here until resumed or stopped.
            while (!control->resumed && !control->stopping) {
                control->parked = true;
                gPumpChanged.notify_all();
                gPumpChanged.wait(hold);
            }
            control->parked = false;
            // Checked again after the gate, because a stop can arrive while the pump is parked or
            // between the wait and the lock.
            if (control->stopping)
                return;
            // Set in the same hold of the lock as the gate's check. A suspend therefore either
            // comes first and closes the gate, or sees inStep and waits for the step.
            control->inStep = true;
        }
        // Runs without gPumpLock, which is not recursive: a step may itself stop or suspend the
        // pump, and both take that lock.
        hooks->step();
        {
            std::lock_guard<std::mutex> hold(gPumpLock);
            control->inStep = false;
        }
        gPumpChanged.notify_all();
    }
}

} // namespace

const NetPumpHooks* SetNetPumpHooks(const NetPumpHooks* hooks)
{
    if (!hooks || !hooks->step || !hooks->wait)
        hooks = &kProgramPumpHooks;
    // Only the pointer is stored, so the hooks must outlive every pump that uses them.
    return gPumpHooks.exchange(hooks);
}

void PumpThreadProc(NetEvent* stop)
{
    // This control never enters gPump, so the suspend, resume and stop functions do not reach a
    // pump run this way; it blocks its caller until the stop event is signalled.
    PumpControl control;
    RunPump(&control, stop);
}

int StartPumpThread()
{
    std::lock_guard<std::mutex> hold(gPumpLock);
    if (gPump)
        return 1;
    auto control = std::make_shared<PumpControl>();
    control->stop = std::make_shared<NetEvent>();
    // The thread holds its own reference, which keeps the control and its event alive after a
    // detach. The lock stays held until the handle and gPump are set; the new thread needs it
    // before its first step, so no step sees them half set.
    control->thread = std::thread([control] { RunPump(control.get(), control->stop.get()); });
    gPump = control;
    return 1;
}

void StopPumpThread()
{
    std::shared_ptr<PumpControl> control;
    {
        std::lock_guard<std::mutex> hold(gPumpLock);
        // Taking the pump out of gPump under the lock lets only one caller join it; a second stop
        // finds null. After a stop from the pump's own step, a new pump can start while the old
        // step is still finishing.
        control = std::move(gPump);
        gPump.reset();
        if (!control)
            return;
        control->stopping = true;
    }
    // The signal ends a pump in its interval wait, the notify one parked in the gate. The join
    // comes after the lock is released, since a pump in a step needs the lock to finish.
    control->stop->Signal();
    gPumpChanged.notify_all();
    // From its own step the pump is left to end by itself.
    if (OnPumpThread(*control))
        control->thread.detach();
    else
        control->thread.join();
}

int ResumePumpThreadOnce()
{
    {
        std::lock_guard<std::mutex> hold(gPumpLock);
        if (!gPump || gPump->resumed)
            return 0;
        gPump->resumed = true;
    }
    gPumpChanged.notify_all();
    return 1;
}

int SuspendPumpThreadIfResumed()
{
    std::unique_lock<std::mutex> hold(gPumpLock);
    if (!gPump || !gPump->resumed)
        return 0;
    // Waiting releases the lock, and a stop may empty gPump meanwhile; this reference keeps the
    // control alive.
    std::shared_ptr<PumpControl> control = gPump;
    control->resumed = false;
    // From the pump's own step this wait would never end, as inStep falls only after the step
    // returns.
    if (!OnPumpThread(*control))
        gPumpChanged.wait(hold, [&] { return !control->inStep; });
    return 1;
}

bool IsPumpThreadRunning()
{
    std::lock_guard<std::mutex> hold(gPumpLock);
    return gPump != nullptr;
}

bool IsPumpThreadParked()
{
    std::lock_guard<std::mutex> hold(gPumpLock);
    // The pump sets and clears this itself: after a suspend it turns true only when the current
    // interval wait is over, and after a resume it may stay true for a moment.
    return gPump && gPump->parked;
}

// The network object's tools that the game does not call: the players'
// presence and version checks, the receive statistics, the debug helpers,
// the pump thread, the turn timer and the turn hand-over between machines,
// over the in-process provider where they need a session.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/game_data.h"
#include "net/fake_direct_play.h"
#include "net/net_game.h"
#include "net/net_game_tools.h"
#include "net/net_hand_over.h"
#include "net/net_sync.h"
#include "net/socket_port.h"
#include "net_session_fixture.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"

namespace {

// "接続途中もしくは未接続、異なるバージョンで接続中のプレーヤーがいます。"
const char kNotReadyText[] =
    "\x90\xda\x91\xb1\x93\x72\x92\x86\x82\xe0\x82\xb5\x82\xad\x82\xcd\x96\xa2\x90\xda\x91\xb1"
    "\x81\x41\x88\xd9\x82\xc8\x82\xe9\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xc5\x90\xda"
    "\x91\xb1\x92\x86\x82\xcc\x83\x76\x83\x8c\x81\x5b\x83\x84\x81\x5b\x82\xaa\x82\xa2\x82\xdc"
    "\x82\xb7\x81\x42";

// One notification as the sink saw it, with wParam already split into its id and its parameter.
// The bytes stay empty for the other ids, and for a message 22 that came without data.
struct SeenNotice {
    uint32_t id;
    uint32_t param;
    std::vector<uint8_t> bytes; // the 16 bytes of a message 22
};

// Records each notification and then passes it on to the game's own dispatcher, so the machine
// under test still reacts as usual. The game is not owned and has to outlive the sink.
class RecordingSink : public NetNotifySink {
public:
    explicit RecordingSink(NetGame* game) : game_(game) {}
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        SeenNotice seen = {NetNotifyId(wParam), NetNotifyParam(wParam), {}};
        if (seen.id == KVCMSG_YOUR_TURN && data) {
            const uint8_t* m = static_cast<const uint8_t*>(data);
            // Copied out here so that a test can examine the message after this call has returned;
            // the sender must supply at least 16 bytes.
            seen.bytes.assign(m, m + 16);
        }
        // The hook runs before the entry is stored and before the dispatch. A test can therefore
        // switch global state for the handler, and whoever sees the entry in Seen() knows that its
        // hook has finished. It runs without the lock, so it may call Count() or Seen() itself.
        if (before)
            before(seen.id, seen.param);
        {
            // The lock ends with this block. Holding it over the dispatch would deadlock if a
            // handler raised another notification on the same thread, because std::mutex is not
            // recursive. A count can thus rise before the handler has finished.
            std::lock_guard<std::mutex> hold(lock);
            seen_.push_back(seen);
        }
        return game_->DispatchNetNotify(wParam, data);
    }
    // Returns a copy, so the caller can walk through it while other threads keep adding entries.
    std::vector<SeenNotice> Seen()
    {
        std::lock_guard<std::mutex> hold(lock);
        return seen_;
    }
    int Count(uint32_t id)
    {
        int n = 0;
        // The loop walks a temporary copy made by Seen(), which takes the lock itself; a caller
        // already holding the lock would deadlock here.
        for (const SeenNotice& s : Seen())
            n += s.id == id ? 1 : 0;
        return n;
    }
    std::function<void(uint32_t id, uint32_t param)> before;

private:
    std::mutex lock;
    std::vector<SeenNotice> seen_;
    NetGame* game_;
};

// Collects message boxes as strings instead of showing them, so a test neither blocks on a box nor
// needs a window.
class BoxUi : public NetUiPort {
public:
    void ShowNetBox(const char* text, const char* caption) override
    {
        std::lock_guard<std::mutex> hold(lock);
        boxes.push_back(text);
        captions.push_back(caption);
    }
    // This "1" is the version text that Connect() later waits to find in the host's tag for slot
    // 1; changing one means changing the other.
    void GetFileVersionText(char* out, size_t bytes) override { std::snprintf(out, bytes, "1"); }
    std::vector<std::string> Boxes()
    {
        std::lock_guard<std::mutex> hold(lock);
        return boxes;
    }
    std::mutex lock;
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
};

using Machine = TestNetMachine<RecordingSink, BoxUi>;

// Filled by CaptureDebugLine, a plain function with no object to write to. There is no lock, so
// only output printed on the test's own thread belongs here, and each test clears it first.
std::vector<std::string> gDebugLines;
void CaptureDebugLine(const char* line)
{
    gDebugLines.push_back(line);
}

// Guards gChatLines. Both machines live in one process and share the global notification handlers,
// so their chat lines end up in the same list.
std::mutex gChatLock;
std::vector<std::string> gChatLines;

// Tables allocated, a network game, the in-process provider; a host and a
// guest (slot 1) whose version has arrived.
class NetToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables must exist before the mode block is touched in the next step, and a failed
        // allocation ends the set-up here.
        ASSERT_EQ(AllocGameData(), 1);
        // With localGame set, FindNextRemoteNation finds nothing, so the hand-over tests depend on
        // this zero.
        GetGameModeBlock()->localGame = 0;
        // Kept because tests replace AddChatLine in the global table; TearDown puts the whole
        // table back.
        oldHandlers_ = gNetNotifyHandlers;
        InstallFakeDirectPlay(&network_);
        ResetNetHandOver();
    }
    void TearDown() override
    {
        // The machines go first, while the provider and the game tables they work with still
        // exist. Tests that never connected hold empty pointers, for which reset does nothing.
        guest_.reset();
        host_.reset();
        UninstallNetSync();
        // A hand-over test leaves this pointing into one of the machines just destroyed, so it
        // must not survive into the next test.
        gNetGame = nullptr;
        gNetNotifyHandlers = oldHandlers_;
        InstallFakeDirectPlay(nullptr);
        ResetNetHandOver();
        FreeGameData();
    }
    // Returns once the host holds the guest's version text, not merely once the guest has joined.
    // Before that point slot 1 could still carry the connecting tag, and the version check would
    // fail by chance.
    void Connect()
    {
        host_ = std::make_unique<Machine>();
        guest_ = std::make_unique<Machine>();
        ASSERT_NO_FATAL_FAILURE(ConnectTestMachines(network_, *host_, *guest_));
        ASSERT_TRUE(WaitForNet(
            [&] { return std::strncmp(host_->game.slotTag[1], "1", kNetSlotTagBytes) == 0; }));
    }

    // Declared before the machines, so it is destroyed after them.
    FakeNetwork network_;
    std::unique_ptr<Machine> host_;
    std::unique_ptr<Machine> guest_;
    NetNotifyHandlers oldHandlers_ = {};
};

// ---- checks ---------------------------------------------------------------------------

TEST_F(NetToolsTest, ASlotsPlayerIsPresentWhileTheProviderListsItsId)
{
    Connect();
    NetGame& host = host_->game;
    EXPECT_EQ(host.IsSlotPlayerPresent(0), 1) << "the host's own player";
    EXPECT_EQ(host.IsSlotPlayerPresent(1), 1);
    EXPECT_EQ(host.IsSlotPlayerPresent(2), 0) << "a free slot";
    // The slots run from 0 to 3, so 4 is the first index past the end and must give 0 rather than
    // read beyond the table.
    EXPECT_EQ(host.IsSlotPlayerPresent(4), 0) << "no such slot";
    const DPID kept = host.slotDpid[1];
    host.slotDpid[1] = kept + 1000;
    EXPECT_EQ(host.IsSlotPlayerPresent(1), 0) << "an id the provider does not list";
    // The true id has to be back before the guest leaves; otherwise the next check would pass
    // because of the altered id and not because of the departure.
    host.slotDpid[1] = kept;
    guest_.reset();
    ASSERT_TRUE(WaitForNet([&] { return host.IsSlotPlayerPresent(1) == 0; }));
    // Never opened, so there is no provider session to ask.
    NetGame closed;
    EXPECT_EQ(closed.IsSlotPlayerPresent(0), 0) << "without a session";
}

TEST_F(NetToolsTest, PlayersVersionFailsWithItsTextWhileAUsedSlotIsConnecting)
{
    Connect();
    NetGame& host = host_->game;
    EXPECT_EQ(host.CheckPlayersVersion(), 1);
    EXPECT_TRUE(host_->ui.Boxes().empty());
    // A free slot's tag does not count.
    std::memcpy(host.slotTag[3], kNetConnectingTag, std::strlen(kNetConnectingTag) + 1);
    EXPECT_EQ(host.CheckPlayersVersion(), 1);
    // The added 1 copies the terminating zero too. Slot 1 is in use, so the same tag that was
    // ignored in slot 3 now makes the check fail.
    std::memcpy(host.slotTag[1], kNetConnectingTag, std::strlen(kNetConnectingTag) + 1);
    EXPECT_EQ(host.CheckPlayersVersion(), 0);
    // Exactly one box in total also shows that the two successful checks before it stayed silent.
    ASSERT_EQ(host_->ui.Boxes().size(), 1u);
    EXPECT_EQ(host_->ui.Boxes()[0], kNotReadyText);
}

// ---- the receive statistics -------------------------------------------------------------

TEST(NetReceiveRateTest, EachWindowOfTwoSecondsGivesTheRateOfItsCalls)
{
    NetReceiveRate r;
    // The start value of the minimum, still in place until the first window closes; the first
    // measured rate of 6 then replaces it.
    EXPECT_EQ(r.lowest, 99.9);
    // One row makes a number of calls at a single time and lists the figures expected afterwards.
    // The rows share one NetReceiveRate, so their order matters.
    struct Step {
        uint32_t at;
        int calls;
        double rate, peak, lowest;
    };
    // The rate is the number of calls in the whole window, not per second: 5 calls at 1000 and 1
    // at 2999 give 6.0. At 3000 exactly 2000 ms have passed, which closes the window. The call
    // that closes it counts in the next one, which is why all three calls made at 3000 appear as
    // 3.0 at 5000.
    const Step steps[] = {
        {1000, 5, 0.0, 0.0, 99.9},         // the first window runs
        {2999, 1, 0.0, 0.0, 99.9},         // still inside it (6 calls)
        {3000, 3, 6.0, 6.0, 6.0},          // closes it: 6; 3 in the next
        {5000, 1500, 3.0, 6.0, 3.0},       // 3; then far more than the cap
        {7000, 1, 999.0, 999.0, 3.0},      // capped at 999
        {9500, 1, 1.0, 999.0, 1.0},        // a lone call
        {0x7FFFFFFFu, 1, 1.0, 999.0, 1.0}, // a long pause closes a window of 1
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        for (int i = 0; i < s.calls; ++i)
            CountNetReceiveCall(&r, s.at);
        EXPECT_EQ(r.rate, s.rate);
        EXPECT_EQ(r.peak, s.peak);
        EXPECT_EQ(r.lowest, s.lowest);
    }
    // The clock wraps like a tick count.
    NetReceiveRate wrapped;
    // From 0xFFFFFF00 to 2000 is 256 + 2000 = 2256 ms in unsigned arithmetic, so the third call
    // closes the window with its 2 calls even though its time is the smaller number.
    CountNetReceiveCall(&wrapped, 0xFFFFFF00u);
    CountNetReceiveCall(&wrapped, 0xFFFFFF00u);
    CountNetReceiveCall(&wrapped, 2000);
    EXPECT_EQ(wrapped.rate, 2.0);
}

TEST_F(NetToolsTest, TheReceiveThreadCountsItsCalls)
{
    Connect();
    EXPECT_TRUE(guest_->game.GetReceiveRate().started);
    EXPECT_GT(guest_->game.GetReceiveRate().calls, 0u);
    NetGame idle;
    EXPECT_FALSE(idle.GetReceiveRate().started);
}

// ---- debug helpers ------------------------------------------------------------------------

TEST_F(NetToolsTest, TheTestBlockReachesTheOthersAndIsDropped)
{
    Connect();
    ASSERT_EQ(guest_->game.SendTestBlock(), 0);
    // Delivery is asynchronous, so the test waits for the host's count. The block arrives with id
    // 0, which the receiver's check does not know, and is logged as dropped instead of being
    // dispatched.
    ASSERT_TRUE(WaitForNet([&] { return host_->game.DroppedMessageCount() == 1; }));
    const NetLogEntry entry = host_->game.DroppedMessages().back();
    EXPECT_EQ(entry.id, 0u);
    EXPECT_EQ(entry.size, static_cast<uint32_t>(kNetTestBlockBytes));
    EXPECT_EQ(entry.reason, kNetCheckUnknownId);
    NetGame closed;
    EXPECT_NE(closed.SendTestBlock(), 0) << "no player to send with";
}

TEST_F(NetToolsTest, TheHelloChatIsAPlainLineToEverybody)
{
    Connect();
    gChatLines.clear();
    // Both machines dispatch through this one table, so a single send produces two lines: the
    // sender's echo and the other machine's copy. The recipient mask is put in front of the text
    // so that one comparison covers both.
    gNetNotifyHandlers.AddChatLine = [](const NetChat* chat) {
        std::lock_guard<std::mutex> hold(gChatLock);
        gChatLines.push_back(std::to_string(chat->recipientMask) + ":" + chat->text);
    };
    ASSERT_EQ(host_->game.SendHelloChat(), 0);
    // Its own echo and the guest's copy: "0はろー" from slot 0.
    ASSERT_TRUE(WaitForNet([&] {
        std::lock_guard<std::mutex> hold(gChatLock);
        return gChatLines.size() == 2;
    }));
    std::lock_guard<std::mutex> hold(gChatLock);
    for (const std::string& line : gChatLines)
        EXPECT_EQ(line, "65535:0\x82\xcd\x82\xeb\x81\x5b");
}

// The debug chat input: the line typed into the debug input goes to
// everybody as the player's named line; nothing typed sends nothing.
class TypingUi : public BoxUi {
public:
    bool AskDebugChatLine(char* out, size_t bytes) override
    {
        // Counted before the empty check, so a prompt that was left empty is counted as well.
        ++asked;
        if (typed.empty())
            return false;
        // The "%s" keeps percent signs in the typed text from being taken as a format, and the
        // length is cut to the caller's buffer.
        std::snprintf(out, bytes, "%s", typed.c_str());
        return true;
    }
    std::string typed;
    int asked = 0;
};

TEST_F(NetToolsTest, TheDebugChatInputSendsTheTypedLineAsANamedLine)
{
    Connect();
    gChatLines.clear();
    gNetNotifyHandlers.AddChatLine = [](const NetChat* chat) {
        std::lock_guard<std::mutex> hold(gChatLock);
        gChatLines.push_back(std::to_string(chat->recipientMask) + ":" + chat->text);
    };
    TypingUi ui;
    guest_->game.SetNetUiPort(&ui);
    EXPECT_EQ(guest_->game.SendDebugChatInput(), KV_E_FAIL) << "nothing typed";
    ui.typed = "hello";
    ASSERT_EQ(guest_->game.SendDebugChatInput(), 0);
    // Both calls asked for a line; the first one failed only because nothing was typed.
    EXPECT_EQ(ui.asked, 2);
    // Its own echo and the host's copy: "1Ken>hello" from slot 1.
    ASSERT_TRUE(WaitForNet([&] {
        std::lock_guard<std::mutex> hold(gChatLock);
        return gChatLines.size() == 2;
    }));
    {
        std::lock_guard<std::mutex> hold(gChatLock);
        for (const std::string& line : gChatLines)
            EXPECT_EQ(line, "65535:1Ken>hello");
    }
    // The typing port is a local object, so the guest must be given back its own port before this
    // test returns.
    guest_->game.SetNetUiPort(&guest_->ui);
}

TEST_F(NetToolsTest, TheTitlePrinterNamesTheMachinesPartInTheSession)
{
    gDebugLines.clear();
    const NetDebugOutput previous = SetNetDebugOutput(CaptureDebugLine);
    NetGame closed;
    closed.PrintNetTitle();
    Connect();
    host_->game.PrintNetTitle();
    guest_->game.PrintNetTitle();
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // would keep the capture installed for later tests.
    SetNetDebugOutput(previous);
    ASSERT_EQ(gDebugLines.size(), 3u);
    EXPECT_EQ(gDebugLines[0], "closed slot -: , state 0, 0 players");
    EXPECT_EQ(gDebugLines[1], "host slot 0: Battle, state 1, 2 players");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the guest's line open.
    EXPECT_EQ(gDebugLines[2].rfind("guest slot 1: ", 0), 0u) << gDebugLines[2];
}

TEST(NetDebugHelpersTest, TheFileReceiveLineDescribesTheFileBeingReceived)
{
    NetGame game;
    gDebugLines.clear();
    const NetDebugOutput previous = SetNetDebugOutput(CaptureDebugLine);
    game.LogFileReceive();
    // The receiver is filled in by hand, so no session or real transfer is needed.
    game.receiver.active = true;
    game.receiver.header.senderSlot = 0;
    game.receiver.header.kind = 4;
    game.receiver.header.totalSize = 30000;
    game.receiver.header.blockCount = 3;
    // The next block expected is index 2, so blocks 0 and 1 have arrived and the line reports 2 of
    // 3.
    game.receiver.nextIndex = 2;
    game.LogFileReceive();
    SetNetDebugOutput(previous);
    ASSERT_EQ(gDebugLines.size(), 2u);
    EXPECT_EQ(gDebugLines[0], "file receive: none");
    EXPECT_EQ(gDebugLines[1], "file receive: slot 0, kind 4, 30000 bytes, 2 of 3 blocks");
}

TEST(NetDebugHelpersTest, TheOwnAddressBoxShowsTheAddressOrTheResolversCode)
{
    NetGame game;
    BoxUi ui;
    game.SetNetUiPort(&ui);
    char address[64];
    int error = 0;
    // Asked first to learn which outcome this computer gives. The box is then compared with that
    // outcome, so the test holds with or without a working name lookup.
    const bool resolved = NetOwnAddress(address, sizeof address, &error);
    game.ShowOwnIpAddress();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    if (resolved) {
        EXPECT_EQ(ui.Boxes()[0], std::string("IP address is: '") + address + "'");
        unsigned a, b, c, d;
        EXPECT_EQ(std::sscanf(address, "%u.%u.%u.%u", &a, &b, &c, &d), 4) << address;
    } else {
        EXPECT_EQ(ui.Boxes()[0], "gethostbyname failed: " + std::to_string(error));
    }
    EXPECT_FALSE(NetOwnAddress(nullptr, 0, &error));
}

// ---- the turn timer --------------------------------------------------------------------------

TEST(NetTurnTimerTest, WaitTicksCountForGuestsNeitherReadyNorBusy)
{
    NetGame game;
    // TurnTimerProc takes no argument and works on this global object.
    gNetGame = &game;
    for (uint32_t& state : game.slotState)
        state = 1;
    // Slot 2 is ready and slot 3 is marked busy, which leaves slot 1 as the only guest whose ticks
    // should rise. Slot 0 is the host and does not count.
    game.ready[2] = 1;
    OnNetWaitFlag(3, 0, 1);
    TurnTimerProc();
    EXPECT_EQ(game.turnTimerTicks, 0u) << "the timer does not run";
    EXPECT_EQ(game.waitTicks[1], 0u);
    game.turnTimerRunning = 1;
    TurnTimerProc();
    EXPECT_EQ(game.turnTimerTicks, 1u);
    const uint32_t expected[4] = {0, 1, 0, 0}; // the host, ready, busy stay
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(game.waitTicks[slot], expected[slot]) << slot;
    // One tick has been counted already, so 89 more bring slot 1 to 90, the highest value it
    // reaches. The next call gives 0 and the one after that 1.
    for (int i = 0; i < 89; ++i)
        TurnTimerProc();
    EXPECT_EQ(game.waitTicks[1], 90u);
    TurnTimerProc();
    EXPECT_EQ(game.waitTicks[1], 0u) << "after 90 back to 0";
    TurnTimerProc();
    EXPECT_EQ(game.waitTicks[1], 1u);
    // A free slot does not count; a guest no longer busy does.
    game.slotState[1] = 0;
    OnNetWaitFlag(3, 0, 0);
    TurnTimerProc();
    EXPECT_EQ(game.waitTicks[1], 1u);
    EXPECT_EQ(game.waitTicks[3], 1u);
    // The timer's own count does not wrap with the slots: 1 + 89 + 1 + 1 + 1 = 93 calls while
    // running. The first call, made with the timer off, is not included.
    EXPECT_EQ(game.turnTimerTicks, 93u);
    gNetGame = nullptr;
    TurnTimerProc(); // no object: nothing
}

// ---- the pump thread ---------------------------------------------------------------------------

std::atomic<int> gSteps{0};
// The step number at which CountStep signals gStopEvent; 0 means that it does not signal at all.
std::atomic<int> gStopAfter{0};
NetEvent* gStopEvent = nullptr;
std::vector<uint32_t> gWaits;
std::mutex gWaitLock;

int CountStep()
{
    // The incremented value is taken once, so the comparison below uses this step's own number
    // even if the counter is read elsewhere meanwhile.
    const int steps = ++gSteps;
    if (gStopAfter && steps == gStopAfter && gStopEvent)
        gStopEvent->Signal();
    return 0;
}

// Never sleeps: looks whether stop came and answers at once.
bool LookForStop(NetEvent* stop, uint32_t ms)
{
    {
        std::lock_guard<std::mutex> hold(gWaitLock);
        gWaits.push_back(ms);
    }
    std::this_thread::yield();
    // A wait of 0 ms only polls. True tells the pump to end, false lets it take its next step.
    return stop->Wait(0);
}

const NetPumpHooks kCountingHooks = {CountStep, LookForStop};

class NetPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counters and the stop event are reset before the hooks go in, so nothing from an earlier
        // test, such as a pointer to its local event, can be used by the new one.
        gSteps = 0;
        gStopAfter = 0;
        gStopEvent = nullptr;
        gWaits.clear();
        previous_ = SetNetPumpHooks(&kCountingHooks);
    }
    void TearDown() override
    {
        // The thread is stopped before the hooks are changed back, so a running pump does not
        // switch to the program's hooks halfway through.
        StopPumpThread();
        SetNetPumpHooks(previous_);
    }
    const NetPumpHooks* previous_ = nullptr;
};

TEST_F(NetPumpTest, TheProgramsPumpRunsTheIdleStepAfterEachWaitOfTwoHundredMs)
{
    // Null selects the program's own hooks. The next call then returns them as the previous set,
    // which is how the test gets hold of them.
    SetNetPumpHooks(nullptr);
    const NetPumpHooks* program = SetNetPumpHooks(&kCountingHooks);
    EXPECT_EQ(program->step, &RunNetIdleStep);
    NetEvent stop;
    stop.Signal();
    EXPECT_TRUE(program->wait(&stop, kNetPumpIntervalMs)) << "a signalled stop ends the wait";
    EXPECT_EQ(kNetPumpIntervalMs, 200u);
}

TEST_F(NetPumpTest, ThePumpStepsAfterEveryWaitUntilItsStopEvent)
{
    NetEvent stop;
    gStopEvent = &stop;
    gStopAfter = 3;
    // Runs the loop directly on the test's thread, which makes the order fixed: wait, step, three
    // times over. The third step signals the stop and the fourth wait sees it, giving 3 steps and
    // 4 waits.
    PumpThreadProc(&stop);
    EXPECT_EQ(gSteps, 3);
    std::lock_guard<std::mutex> hold(gWaitLock);
    ASSERT_EQ(gWaits.size(), 4u) << "three waits before the steps, the fourth sees the stop";
    for (uint32_t ms : gWaits)
        EXPECT_EQ(ms, kNetPumpIntervalMs);
}

TEST_F(NetPumpTest, SuspendHoldsThePumpBeforeItsNextStepAndResumeLetsItGoOnce)
{
    EXPECT_EQ(ResumePumpThreadOnce(), 0) << "no pump yet";
    EXPECT_EQ(SuspendPumpThreadIfResumed(), 0);
    ASSERT_EQ(StartPumpThread(), 1);
    EXPECT_TRUE(IsPumpThreadRunning());
    // A second start also returns 1, but the pump already running is kept.
    EXPECT_EQ(StartPumpThread(), 1) << "one pump at a time";
    ASSERT_TRUE(WaitForNet([] { return gSteps >= 3; }));
    EXPECT_EQ(ResumePumpThreadOnce(), 0) << "it runs already";
    ASSERT_EQ(SuspendPumpThreadIfResumed(), 1);
    EXPECT_EQ(SuspendPumpThreadIfResumed(), 0) << "suspended already";
    // Suspending only asks the pump to hold, and a step may still be under way. The counter is
    // read only after the pump is parked, as it could otherwise rise once more.
    ASSERT_TRUE(WaitForNet([] { return IsPumpThreadParked(); }));
    const int held = gSteps;
    // The counting wait does not sleep, so a pump that was not really held would get ample chance
    // to step during these yields.
    for (int i = 0; i < 50; ++i)
        std::this_thread::yield();
    EXPECT_EQ(gSteps, held) << "no step while suspended";
    ASSERT_EQ(ResumePumpThreadOnce(), 1);
    EXPECT_EQ(ResumePumpThreadOnce(), 0) << "once";
    ASSERT_TRUE(WaitForNet([&] { return gSteps > held + 2; }));
    StopPumpThread();
    EXPECT_FALSE(IsPumpThreadRunning());
    const int stopped = gSteps;
    EXPECT_EQ(ResumePumpThreadOnce(), 0);
    EXPECT_EQ(SuspendPumpThreadIfResumed(), 0);
    EXPECT_EQ(gSteps, stopped);
    // A suspended pump ends on its stop too.
    ASSERT_EQ(StartPumpThread(), 1);
    ASSERT_EQ(SuspendPumpThreadIfResumed(), 1);
    ASSERT_TRUE(WaitForNet([] { return IsPumpThreadParked(); }));
    // The stop has to reach a parked pump without a resume in between.
    StopPumpThread();
    EXPECT_FALSE(IsPumpThreadRunning());
}

// ---- the turn hand-over ------------------------------------------------------------------------

TEST_F(NetToolsTest, TheNextRemoteNationIsToldItsTurnAndAnswersWithItsNation)
{
    Connect();
    InstallNetSync(); // the hand-over answers only while the synchronisation runs
    Nation* nations = GetNationTable();
    // The controller value is kControllerNetwork plus the slot of the owning machine. Table index
    // 0 is nation 1, so the nation numbers used below are one higher than the indices.
    nations[0].controller = kControllerNetwork + 0; // the host's own
    nations[1].controller = kControllerNetwork + 1; // the guest's
    nations[2].controller = kControllerComputer;
    nations[3].controller = kControllerAbsent;
    GetGameHeader()->currentNation = 1;
    GetGameHeader()->turn = 7;
    guest_->game.settings.setup[1].nation = 2;
    host_->game.settings.setup[1].nation = 2;
    // The guest answers on its own object; the host sees the record whole.
    std::atomic<int> record{-1};
    // Both machines share the single global gNetGame. The hook points it at the guest just before
    // the dispatch; otherwise the guest's handler would answer in the name of the host.
    guest_->sink.before = [&](uint32_t id, uint32_t) {
        if (id == KVCMSG_YOUR_TURN)
            gNetGame = &guest_->game;
    };
    // The received data is picked up when the transfer reports completion. Two bytes can only form
    // 0 to 65535, so the initial -1 means that no record came. Nation 2 arrives low byte first: 2
    // | 0 << 8 = 2.
    host_->sink.before = [&](uint32_t id, uint32_t param) {
        if (id == KVCMSG_APP_FILETRANSFER && param == kNetFileCompleteEvent &&
            host_->game.GetReceivedKind() == kTransferKindHandOver)
            record = host_->game.GetReceivedData()[0] | host_->game.GetReceivedData()[1] << 8;
    };
    gNetGame = &guest_->game;
    EXPECT_EQ(FindNextRemoteNation(), 0u) << "a guest finds nothing";
    gNetGame = &host_->game;
    ASSERT_EQ(FindNextRemoteNation(), 2u);
    // This notice ends the whole exchange: the host's message, the guest's transfer and its
    // arrival at the host. Waiting for it lets the checks below read settled results.
    ASSERT_TRUE(WaitForNet([&] { return host_->sink.Count(KVCMSG_EXECUTE_THINK_END) == 1; }));
    EXPECT_EQ(host_->game.DroppedMessageCount(), 0u);
    EXPECT_EQ(record, 2) << "nation 2 in the 2-byte record";
    EXPECT_EQ(GetHandOverSender(), 1u);
    // Bit n - 1 stands for nation n, so nation 2 sets 0x02.
    EXPECT_EQ(GetHandOverDoneMask(), 0x02u);
    for (const SeenNotice& seen : guest_->sink.Seen()) {
        if (seen.id != KVCMSG_YOUR_TURN)
            continue;
        ASSERT_EQ(seen.bytes.size(), 16u);
        const uint32_t words[4] = {ReadNetU32(&seen.bytes[0]), ReadNetU32(&seen.bytes[4]),
                                   ReadNetU32(&seen.bytes[8]), ReadNetU32(&seen.bytes[12])};
        EXPECT_EQ(words[0], static_cast<uint32_t>(KVCMSG_YOUR_TURN));
        EXPECT_EQ(words[1], 1u) << "the guest's slot";
        EXPECT_EQ(words[2], 2u) << "its nation";
        EXPECT_EQ(words[3], 7u) << "the turn";
    }
    EXPECT_EQ(guest_->sink.Count(KVCMSG_YOUR_TURN), 1);
    EXPECT_EQ(host_->sink.Count(KVCMSG_YOUR_TURN), 0) << "only the addressed machine reacts";
    // Every remote nation has had its turn: a new round.
    gNetGame = &host_->game;
    // Nation 2 is the only remote nation and its bit is already set, so the search gives 0 and
    // clears the mask. The next call can then find nation 2 again.
    EXPECT_EQ(FindNextRemoteNation(), 0u);
    EXPECT_EQ(GetHandOverDoneMask(), 0u);
    GetGameHeader()->currentNation = 2;
    EXPECT_EQ(FindNextRemoteNation(), 2u) << "wraps past nations 3, 4 and 1";
    ASSERT_TRUE(WaitForNet([&] { return host_->sink.Count(KVCMSG_EXECUTE_THINK_END) == 2; }));
    // The second message has moved the global to the guest again. Without this line the call below
    // would give 0 for being made by a guest, and the local game check would prove nothing.
    gNetGame = &host_->game;
    GetGameModeBlock()->localGame = 1;
    EXPECT_EQ(FindNextRemoteNation(), 0u) << "not in a local game";
    GetGameModeBlock()->localGame = 0;
}

// The header of a hand-over's transfer (notification 15) reaches the turn
// hand-over while the synchronisation is installed, and not before it or
// after it is uninstalled.
TEST_F(NetToolsTest, TheHandOverIsAppliedOnlyWhileTheSyncIsInstalled)
{
    NetGame game;
    game.receiver.header.kind = kTransferKindHandOver;
    game.receiver.header.senderSlot = 2;
    GetNationTable()[1].controller = kControllerNetwork + 2;
    // The id sits in the low 16 bits and the event in the bits above, matching how the sink splits
    // wParam.
    const uint32_t header = KVCMSG_APP_FILETRANSFER | kNetFileHeaderEvent << 16;
    game.DispatchNetNotify(header, nullptr);
    EXPECT_EQ(GetHandOverSender(), static_cast<uint32_t>(kNetNoSlot)) << "not yet installed";
    InstallNetSync();
    game.DispatchNetNotify(header, nullptr);
    EXPECT_EQ(GetHandOverSender(), 2u);
    EXPECT_EQ(GetHandOverDoneMask(), 0x02u);
    UninstallNetSync();
    // Clears sender 2 left by the installed case, so that the last check can tell an ignored
    // header from an old result.
    ResetNetHandOver();
    game.DispatchNetNotify(header, nullptr);
    EXPECT_EQ(GetHandOverSender(), static_cast<uint32_t>(kNetNoSlot)) << "uninstalled";
}

TEST_F(NetToolsTest, AHandOverSenderMarksEveryNationOfItsSlot)
{
    Nation* nations = GetNationTable();
    nations[0].controller = kControllerNetwork + 2;
    nations[2].controller = kControllerNetwork + 2;
    nations[3].controller = kControllerNetwork + 1;
    RecordHandOverSender(2);
    EXPECT_EQ(GetHandOverSender(), 2u);
    // Indices 0 and 2 belong to slot 2, giving 1 + 4 = 5; index 3 belongs to slot 1 and stays
    // unmarked.
    EXPECT_EQ(GetHandOverDoneMask(), 0x05u);
    // The sender is stored as given even when no such slot exists, while the marks made earlier
    // remain: a new sender adds to the mask and does not replace it.
    RecordHandOverSender(9);
    EXPECT_EQ(GetHandOverSender(), 9u);
    EXPECT_EQ(GetHandOverDoneMask(), 0x05u) << "no nation for a slot out of range";
    ResetNetHandOver();
    EXPECT_EQ(GetHandOverSender(), static_cast<uint32_t>(kNetNoSlot));
    EXPECT_EQ(GetHandOverDoneMask(), 0u);
}

} // namespace

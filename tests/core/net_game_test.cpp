// The network object against the in-process provider: sessions hosted and
// joined with real receive threads, the slot exchange, rejection and leaving,
// the host's counters and votes, the file transfer of maps and saved games,
// malformed and forged messages, and closing from inside a hand-over. The
// test sink runs each hand-over at once on the thread that makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "common/time_source.h"
#include "model/builtin_tables.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/ui_windows.h"
#include "net/fake_direct_play.h"
#include "net/lobby_link.h"
#include "net/net_game.h"
#include "tests/core/net_session_fixture.h"
#include "tests/core/test_lobby.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"

namespace {

const char kVersion[] = "1, 0, 0, 1";

struct Notice {
    uint32_t id;
    uint32_t param;
    uintptr_t value;
};

// Records every notification, then lets the object handle it.
class TestSink : public NetNotifySink {
public:
    explicit TestSink(NetGame* game) : game_(game) {}
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        const uint32_t id = NetNotifyId(wParam);
        {
            std::lock_guard<std::mutex> hold(lock);
            notices.push_back({id, NetNotifyParam(wParam), reinterpret_cast<uintptr_t>(data)});
            if (id == KVCMSG_SETSLOTDATA && data)
                lastSlots = *static_cast<const NetSlotData*>(data);
        }
        if (before)
            before(wParam, data);
        intptr_t result = game_->DispatchNetNotify(wParam, data);
        if (after)
            after(wParam, data);
        changed.notify_all();
        return result;
    }
    int Count(uint32_t id, uint32_t param = 0xFFFFFFFFu)
    {
        std::lock_guard<std::mutex> hold(lock);
        int count = 0;
        for (const Notice& n : notices)
            if (n.id == id && (param == 0xFFFFFFFFu || n.param == param))
                ++count;
        return count;
    }
    NetSlotData Slots()
    {
        std::lock_guard<std::mutex> hold(lock);
        return lastSlots;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Notice> notices;
    NetSlotData lastSlots = {};
    std::function<void(uint32_t, const void*)> before;
    std::function<void(uint32_t, const void*)> after;

private:
    NetGame* game_;
};

// Events as the threads that made them saw them, in order.
struct ThreadEvents {
    void Add(const std::string& what)
    {
        std::lock_guard<std::mutex> hold(lock);
        items.emplace_back(std::this_thread::get_id(), what);
    }
    // The events of the thread that made `marker`, up to and with it.
    std::vector<std::string> ThreadOf(const std::string& marker)
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> out;
        for (const auto& item : items) {
            if (item.second != marker)
                continue;
            for (const auto& other : items) {
                if (other.first == item.first)
                    out.push_back(other.second);
                if (&other == &item)
                    break;
            }
            break;
        }
        return out;
    }
    std::mutex lock;
    std::vector<std::pair<std::thread::id, std::string>> items;
};

class TestUi : public NetUiPort {
public:
    void ShowNetBox(const char* text, const char* caption) override
    {
        std::lock_guard<std::mutex> hold(lock);
        boxes.push_back(std::string(text) + "|" + caption);
    }
    void ShowNetMessageWindow(const char* text, const char* title, uint32_t ms,
                              NetCloseCallback onClose) override
    {
        std::lock_guard<std::mutex> hold(lock);
        windows.push_back(text);
        if (events)
            events->Add(GetComputerActingFlag() ? "notice, computer acting" : "notice");
        windowTitle = title;
        windowMs = ms;
        callback = onClose;
    }
    void GetFileVersionText(char* out, size_t bytes) override
    {
        std::snprintf(out, bytes, "%s", kVersion);
    }
    void StepReceiveProgress(uint32_t index, uint32_t count) override { ++receiveSteps; }
    void StepSendProgress(uint32_t index, uint32_t count) override
    {
        ++sendSteps;
        if (onSendStep)
            onSendStep(index, count);
    }
    void HideSendProgress() override { ++sendHides; }
    void CloseGameWindow() override { ++closeGame; }
    void CancelNetDialog() override
    {
        if (game)
            stateAtCancel = game->NetGetSessionState();
        ++cancelDialog;
    }
    void ReportTransferFailure(uint16_t kind) override { failures.push_back(kind); }
    void NotifyNetGameStarted() override { ++gameStarted; }
    void EnableNetStartButton() override { ++startEnabled; }

    std::mutex lock;
    std::vector<std::string> boxes;
    std::vector<std::string> windows;
    ThreadEvents* events = nullptr; // the notice's place among them
    std::string windowTitle;
    uint32_t windowMs = 0;
    NetCloseCallback callback = nullptr;
    std::atomic<int> receiveSteps{0};
    std::atomic<int> sendSteps{0};
    std::atomic<int> sendHides{0};
    std::function<void(uint32_t, uint32_t)> onSendStep; // the main thread's sends
    std::atomic<int> closeGame{0};
    std::atomic<int> cancelDialog{0};
    // The session's state when the dialog was cancelled (game set).
    NetGame* game = nullptr;
    std::atomic<uint32_t> stateAtCancel{0xFFFFFFFFu};
    std::atomic<int> gameStarted{0};
    std::atomic<int> startEnabled{0};
    std::vector<uint16_t> failures;
};

// The selected-path store of the file dialogs (one for every machine of the
// test, used from their threads).
class PathUi : public GameUiPort {
public:
    void SetSelectedFilePath(const char* path) override
    {
        std::lock_guard<std::mutex> hold(lock);
        selected = path;
    }
    const char* GetSelectedFilePath() override
    {
        std::lock_guard<std::mutex> hold(lock);
        return selected.c_str();
    }
    int BuildMapImages(const char* path, int raw) override
    {
        std::lock_guard<std::mutex> hold(lock);
        builds.push_back(raw);
        return 1;
    }
    std::mutex lock;
    std::string selected;
    std::vector<int> builds;
};

// The list view that a join picks its session from, keeping the button texts.
class OneLine : public OneLineView {
public:
    void SetSearchButtonText(const char* text) override { searchText = text; }
    void SetJoinButtonText(const char* text) override { joinText = text; }
    void EnableJoinButton(bool enable) override { joinEnabled = enable; }
    std::string searchText, joinText;
    bool joinEnabled = false;
};

// One machine: its object, sink, port and provider object, with the list
// view. The test's sink runs handlers on the receive thread itself.
struct Machine : TestNetMachine<TestSink, TestUi, OneLine> {
    void Open(const char* name)
    {
        directPlay = OpenTestSession(&game, name);
        ASSERT_NE(directPlay, nullptr);
    }
    bool Host(const char* name, uint32_t maxPlayers = 4)
    {
        Open(name);
        return game.HostNetSession(maxPlayers, "Battle") == 1;
    }
    bool Join(FakeNetwork& network, const char* name)
    {
        Open(name);
        return JoinTestSession(&game, network.Sessions(), &view);
    }
    DPID OwnId() { return game.GetNetDirectPlayLink()->GetDirectPlayPlayer()->ownId; }

    DirectPlay* directPlay = nullptr; // owned by the link
};

// The set-up's cancelled mark, counted (the set-up dialogs' handler).
std::atomic<int> gSetupCancelledMarks{0};
void CountSetupCancelled()
{
    ++gSetupCancelledMarks;
}

std::string Text(const char* bytes, size_t size)
{
    return std::string(bytes, strnlen(bytes, size));
}

// The tables allocated with the built-in tables loaded, the file dialogs'
// path store, the provider installed and a program folder of its own.
class NetGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        allocated_ = true;
        oldFolder_ = GetProgramDir();
        const std::string tables = std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
        SetBuiltinResourceFolder(tables.c_str());
        SetProgramFolder(tables.c_str());
        oldUi_ = SetGameUi(&pathUi_);
        if (LoadWeaponAndThinkTables() != 1)
            GTEST_SKIP() << "the built-in tables are not available to this test program";
        folder_ = ::testing::TempDir() + "net_game_test/";
        std::filesystem::create_directories(folder_);
        SetProgramFolder(folder_.c_str());
        std::remove((folder_ + "temp.qem").c_str());
        InstallFakeDirectPlay(&network_);
        oldHandlers_ = gNetNotifyHandlers;
        gNetNotifyHandlers.MarkSetupCancelled = CountSetupCancelled;
        gSetupCancelledMarks = 0;
        SetTransferAcknowledged(0);
        GetGameModeBlock()->localGame = 0;
    }
    void TearDown() override
    {
        machines_.clear();
        gNetNotifyHandlers = oldHandlers_;
        InstallFakeDirectPlay(nullptr);
        SetGameUi(oldUi_);
        SetBuiltinResourceFolder(nullptr);
        SetProgramFolder(oldFolder_.c_str());
        if (allocated_)
            FreeGameData();
    }

    Machine& NewMachine()
    {
        machines_.push_back(std::make_unique<Machine>());
        return *machines_.back();
    }
    // A host and `guests` guests, each seen by the host with its version.
    Machine& HostWithGuests(int guests, uint32_t maxPlayers = 4)
    {
        Machine& host = NewMachine();
        EXPECT_TRUE(host.Host("Host", maxPlayers));
        static const char* const kNames[] = {"Ken", "Aya", "Jo", "Mei"};
        for (int i = 0; i < guests; ++i) {
            Machine& guest = NewMachine();
            EXPECT_TRUE(guest.Join(network_, kNames[i]));
            const uint32_t slot = static_cast<uint32_t>(i + 1);
            EXPECT_TRUE(WaitForNet(
                [&] { return Text(host.game.slotTag[slot], kNetSlotTagBytes) == kVersion; }));
        }
        return host;
    }
    Machine& MachineAt(size_t i) { return *machines_[i]; }

    PathUi pathUi_;
    GameUiPort* oldUi_ = nullptr;
    std::string oldFolder_;
    bool allocated_ = false;
    FakeNetwork network_;
    std::string folder_;
    std::vector<std::unique_ptr<Machine>> machines_;
    NetNotifyHandlers oldHandlers_ = {};
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

// A shipped map or scenario copied into the test's folder (the shipped
// files may be written again by their generator meanwhile).
std::string MapPath(const std::string& folder, const char* name)
{
    const std::string source = std::string(KORVAN_SOURCE_DIR) + "/resources/maps/" + name;
    const std::string copy = folder + "source-" + name;
    const size_t bytes = std::strstr(name, ".qeg") ? kFileSavedGameBytes : kFileMapBytes;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::vector<uint8_t> data = ReadFile(source);
        if (data.size() == bytes) {
            std::ofstream(copy, std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()),
                       static_cast<std::streamsize>(data.size()));
            return copy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return source;
}

TEST_F(NetGameTest, HostingPutsOwnPlayerAndNameInSlotZero)
{
    Machine& host = NewMachine();
    ASSERT_TRUE(host.Host("Host"));
    EXPECT_EQ(host.game.NetGetSessionState(), kNetStateOpen);
    EXPECT_EQ(host.game.role, kNetRoleHost);
    EXPECT_EQ(host.game.GetOwnPlayerIndex(), 0u);
    EXPECT_EQ(host.game.IsSessionHost(), 1);
    EXPECT_EQ(host.game.acceptingJoins, 1u);
    EXPECT_EQ(host.game.slotDpid[0], host.OwnId());
    EXPECT_EQ(host.OwnId(), static_cast<DPID>(DPID_SERVERPLAYER));
    EXPECT_EQ(Text(host.game.slotName[0], kNetSlotNameBytes), "Host");
    EXPECT_EQ(Text(host.game.slotTag[0], kNetSlotTagBytes), kVersion);
    EXPECT_EQ(host.game.CountOccupiedSlots(), 1u);
    for (uint32_t slot = 1; slot < 4; ++slot)
        EXPECT_EQ(host.game.slotDpid[slot], kNetNoDpid);
    EXPECT_EQ(network_.LastFlags(FakeDpOp::Open), static_cast<uint32_t>(DPOPEN_CREATE));
    std::vector<DpSessionDesc> sessions = network_.Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].dwFlags & 0x2044u, 0x2044u);
    EXPECT_EQ(sessions[0].dwMaxPlayers, 4u);
    EXPECT_TRUE(host.game.IsReceiveThreadRunning());
}

TEST_F(NetGameTest, GuestLearnsItsSlotFromMessageOneAndTheListFromMessageTwo)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    ASSERT_TRUE(WaitForNet([&] { return guest.sink.Count(KVCMSG_SETSLOTDATA) >= 2; }));
    EXPECT_EQ(guest.game.GetOwnPlayerIndex(), 1u);
    EXPECT_EQ(guest.sink.Count(KVCMSG_SETSLOTID), 1);
    EXPECT_EQ(guest.game.role, kNetRoleGuest);
    // A guest's own slot tables stay empty: it knows the list only from 2.
    EXPECT_EQ(guest.game.CountOccupiedSlots(), 0u);
    ASSERT_TRUE(WaitForNet([&] {
        return Text(guest.sink.Slots().tag[1], kNetSlotTagBytes) == std::string("KVX-V") + kVersion;
    }));
    NetSlotData slots = guest.sink.Slots();
    EXPECT_EQ(slots.state[0], 1u);
    EXPECT_EQ(slots.state[1], 1u);
    EXPECT_EQ(slots.state[2], 0u);
    EXPECT_EQ(Text(slots.name[0], kNetSlotNameBytes), "Host");
    EXPECT_EQ(Text(slots.name[1], kNetSlotNameBytes), "Ken");
    EXPECT_EQ(Text(slots.tag[0], kNetSlotTagBytes), std::string("KVX-V") + kVersion);
    // A free slot's tag is the prefix alone.
    EXPECT_EQ(Text(slots.tag[2], kNetSlotTagBytes), "KVX-V");
    EXPECT_EQ(Text(slots.tag[3], kNetSlotTagBytes), "KVX-V");
    // The host holds the guest's player id in its slot.
    EXPECT_EQ(host.game.slotDpid[1], guest.OwnId());
    EXPECT_EQ(host.game.CountOccupiedSlots(), 2u);
}

// The host's start button comes on once every other machine of the slot
// table has arranged its nation; the game start and the end of a transfer
// wait reach the main frame.
TEST_F(NetGameTest, ArrangedNationsGameStartAndTransferWaitReachTheWindows)
{
    Machine& host = HostWithGuests(2);
    Machine& ken = MachineAt(1);
    Machine& aya = MachineAt(2);
    // Aya's slot counts as a machine of the table, whatever the provider
    // lists for it.
    const DPID ayaId = host.game.slotDpid[2];
    host.game.slotDpid[2] = ayaId + 1000;
    ASSERT_EQ(ken.game.SendArrangeEnd(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_ARRANGE_END, 1) == 1; }));
    EXPECT_EQ(host.ui.startEnabled, 0) << "Aya has not arranged hers";
    host.game.slotDpid[2] = ayaId;
    ASSERT_EQ(aya.game.SendArrangeEnd(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.ui.startEnabled == 1; }));

    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return ken.ui.gameStarted == 1 && aya.ui.gameStarted == 1; }));
    EXPECT_EQ(host.ui.gameStarted, 0);

    // Every guest acknowledged a wait's transfer (kind 2); a map's
    // acknowledgement (kind 1) is no wait.
    host.game.DispatchNetNotify(KVCMSG_RECEIVE_OK | kNetBlocksComplete << 16,
                                reinterpret_cast<const void*>(uintptr_t{kTransferKindMap}));
    EXPECT_EQ(host.ui.gameStarted, 0);
    host.game.DispatchNetNotify(KVCMSG_RECEIVE_OK | kNetBlocksComplete << 16,
                                reinterpret_cast<const void*>(uintptr_t{kTransferKindWait}));
    EXPECT_EQ(host.ui.gameStarted, 1);
}

TEST_F(NetGameTest, AFifthPlayerIsRejectedAndItsCloseFromTheHandOverReturns)
{
    // The provider would refuse a fifth player of a four-player session
    // itself; a larger session lets the game's own rejection speak.
    Machine& host = HostWithGuests(3, 8);
    Machine& fifth = NewMachine();
    std::atomic<int> closedInside{-1};
    fifth.sink.after = [&](uint32_t wParam, const void*) {
        if (NetNotifyId(wParam) == KVCMSG_REJECTPLAYER)
            closedInside = fifth.game.NetGetSessionState() == kNetStateClosed ? 1 : 0;
    };
    ASSERT_TRUE(fifth.Join(network_, "Mei"));
    ASSERT_TRUE(WaitForNet([&] { return closedInside != -1; }));
    EXPECT_EQ(closedInside, 1);
    EXPECT_EQ(fifth.game.NetGetSessionState(), kNetStateClosed);
    EXPECT_EQ(fifth.game.GetNetDirectPlayLink(), nullptr);
    {
        std::lock_guard<std::mutex> hold(fifth.ui.lock);
        ASSERT_EQ(fifth.ui.boxes.size(), 1u);
        // "セッションに参加することができませんでした。" with an empty caption
        EXPECT_EQ(fifth.ui.boxes[0],
                  "\x83\x5a\x83\x62\x83\x56\x83\x87\x83\x93\x82\xc9\x8e\x51\x89\xc1\x82\xb7\x82"
                  "\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
                  "\x82\xb5\x82\xbd\x81\x42|");
    }
    EXPECT_EQ(host.game.CountOccupiedSlots(), 4u);
    fifth.game.ReapReceiveThreads();
    EXPECT_FALSE(fifth.game.IsReceiveThreadRunning());
}

std::atomic<int> gChoosingNotices{0};

TEST_F(NetGameTest, ClosingWhileAHandOverWaitsReturnsAndDropsItsNotice)
{
    HostWithGuests(1);
    Machine& host = MachineAt(0);
    Machine& guest = MachineAt(1);
    gChoosingNotices = 0;
    gNetNotifyHandlers.OnNetHostChoosingMap = [] { ++gChoosingNotices; };
    // The hand-over of message 4 waits, as a message sent to a main thread
    // that is busy elsewhere does.
    std::atomic<bool> entered{false}, release{false};
    guest.sink.before = [&](uint32_t wParam, const void*) {
        if (NetNotifyId(wParam) != KVCMSG_NEXTMAPSELECT)
            return;
        entered = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return entered.load(); }));
    guest.game.CloseNetSession(); // does not wait for the thread in its hand-over
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateClosed);
    EXPECT_FALSE(guest.game.IsReceiveThreadRunning());
    EXPECT_EQ(guest.game.ReapReceiveThreads(), 1u);
    release = true;
    ASSERT_TRUE(WaitForNet([&] { return guest.game.ReapReceiveThreads() == 0; }));
    // The notice came after its session closed: not applied.
    EXPECT_EQ(gChoosingNotices, 0);
    EXPECT_EQ(host.sink.Count(KVCMSG_NEXTMAPSELECT), 0);
}

TEST_F(NetGameTest, AJoinAfterTheMapChoiceIsIgnoredAndJoiningIsDisabled)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    EXPECT_EQ(host.game.NetGetSessionState(), kNetStateMapChoice);
    EXPECT_EQ(host.game.acceptingJoins, 0u);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateMapChoice; }));
    EXPECT_EQ(guest.sink.Count(KVCMSG_NEXTMAPSELECT), 1);
    EXPECT_NE(network_.Sessions()[0].dwFlags & DPSESSION_JOINDISABLED, 0u);
    // A player that still arrives gets neither a slot nor a rejection.
    DpSysCreatePlayer late = {};
    late.dwType = DPSYS_CREATEPLAYERORGROUP;
    late.dpId = 77;
    std::strcpy(late.shortName, "Late");
    host.game.OnSystemMessage(reinterpret_cast<const uint8_t*>(&late), sizeof late);
    EXPECT_EQ(host.game.CountOccupiedSlots(), 2u);
    // A new machine cannot join any more.
    Machine& third = NewMachine();
    EXPECT_FALSE(third.Join(network_, "Aya"));
    EXPECT_EQ(third.game.NetGetSessionState(), kNetStateClosed);
}

TEST_F(NetGameTest, AGuestLeavingTheLobbyIsRemovedSilently)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    const int listsBefore = host.sink.Count(KVCMSG_SETSLOTDATA);
    ASSERT_EQ(guest.game.SendDisconnect(), 0);
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateClosed);
    ASSERT_TRUE(WaitForNet([&] { return host.game.CountOccupiedSlots() == 1; }));
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_SETSLOTDATA) > listsBefore; }));
    EXPECT_EQ(host.sink.Slots().state[1], 0u);
    // The freed slot keeps the tag its player had; only the name goes.
    EXPECT_EQ(Text(host.sink.Slots().name[1], kNetSlotNameBytes), "");
    EXPECT_EQ(Text(host.sink.Slots().tag[1], kNetSlotTagBytes), std::string("KVX-V") + kVersion);
    EXPECT_EQ(host.sink.Count(KVCMSG_DISCCONECT), 0);
    EXPECT_TRUE(host.ui.windows.empty());
    EXPECT_EQ(host.game.slotDpid[1], kNetNoDpid);
}

TEST_F(NetGameTest, AGuestVanishingFromTheLobbyOnlyFreesItsSlot)
{
    Machine& host = HostWithGuests(2);
    Machine& guest = MachineAt(1);
    network_.DropPlayer(guest.directPlay);
    ASSERT_TRUE(WaitForNet([&] { return host.game.CountOccupiedSlots() == 2; }));
    EXPECT_EQ(host.game.slotDpid[1], kNetNoDpid);
    EXPECT_EQ(host.sink.Count(KVCMSG_DISCCONECT), 0);
    std::lock_guard<std::mutex> hold(host.ui.lock);
    EXPECT_TRUE(host.ui.windows.empty());
}

// A guest that said goodbye in the lobby leaves nothing behind in its slot:
// the next guest there, vanishing from the running game without a word, is
// heard of (and its nation handed over) as any other.
TEST_F(NetGameTest, AGuestInTheSlotOfOneThatLeftTheLobbyIsHeardOfWhenItVanishes)
{
    Machine& host = HostWithGuests(2);
    ASSERT_EQ(MachineAt(1).game.SendDisconnect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.game.CountOccupiedSlots() == 2; }));
    Machine& next = NewMachine();
    ASSERT_TRUE(next.Join(network_, "Mei"));
    ASSERT_TRUE(WaitForNet([&] { return next.game.GetOwnPlayerIndex() == 1; }));
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return next.game.NetGetSessionState() == kNetStateRunning; }));
    network_.DropPlayer(next.directPlay);
    EXPECT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    EXPECT_TRUE(WaitForNet([&] { return host.game.CountOccupiedSlots() == 2; }));
}

TEST_F(NetGameTest, AGuestLeavingARunningGameClosesItOnTheHost)
{
    Machine& host = HostWithGuests(2);
    Machine& guest = MachineAt(1);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateRunning; }));
    host.game.settings.setup[1].nation = 2;
    ASSERT_EQ(guest.game.SendDisconnect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.ui.closeGame == 1; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_DISCCONECT, 1), 1);
    // "Kenさんが終了または切断しました。" for 3 s, without closing the session.
    std::lock_guard<std::mutex> hold(host.ui.lock);
    ASSERT_EQ(host.ui.windows.size(), 1u);
    EXPECT_EQ(host.ui.windows[0], "Ken\x82\xb3\x82\xf1\x82\xaa\x8f\x49\x97\xb9\x82\xdc\x82\xbd\x82"
                                  "\xcd\x90\xd8\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42");
    EXPECT_EQ(host.ui.windowTitle, "Korvan \x87\x55");
    EXPECT_EQ(host.ui.windowMs, 3000u);
    EXPECT_EQ(host.ui.callback, nullptr);
    EXPECT_EQ(host.ui.closeGame, 1);
    EXPECT_EQ(host.game.settings.setup[1].nation, 0u);
    EXPECT_EQ(host.sink.Count(KVCMSG_REQUEST_SEND_ORDER), 1);
    EXPECT_EQ(host.game.CountOccupiedSlots(), 2u);
}

TEST_F(NetGameTest, AGuestsLeaveReachesTheOtherGuestsThroughTheHost)
{
    Machine& host = HostWithGuests(2);
    Machine& leaving = MachineAt(1);
    Machine& other = MachineAt(2);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return other.game.NetGetSessionState() == kNetStateRunning; }));
    ASSERT_EQ(leaving.game.SendDisconnect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return other.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_DISCCONECT, 1), 1);
    EXPECT_EQ(other.game.left[1], 1u);
    EXPECT_EQ(other.game.left[2], 0u);
    EXPECT_EQ(other.game.DroppedMessageCount(), 0u);
}

// A guest's leave in a running game, said or not: the host frees the slot
// (its slot list) and passes a said leave on only where its main thread
// applies the leave and hands the leaver's nation over, so that what the
// other guests hand over at comes in line with everything else the host
// sends. Nothing of it goes out before: at the host's hand-over the slot is
// still held.
class NetGameLeaveTest : public NetGameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NetGameLeaveTest, AGuestsLeaveGoesOutWhereTheHostAppliesIt)
{
    const bool said = GetParam();
    Machine& host = HostWithGuests(2);
    Machine& leaving = MachineAt(1);
    Machine& other = MachineAt(2);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return other.game.NetGetSessionState() == kNetStateRunning; }));
    std::atomic<int> heldAtTheLeave{-1};
    host.sink.before = [&](uint32_t wParam, const void*) {
        if (NetNotifyId(wParam) == KVCMSG_DISCCONECT)
            heldAtTheLeave = static_cast<int>(host.game.slotState[1] & 0x0F);
    };
    const int listsBefore = other.sink.Count(KVCMSG_SETSLOTDATA);
    if (said) {
        ASSERT_EQ(leaving.game.SendDisconnect(), 0);
    } else {
        network_.DropPlayer(leaving.directPlay);
    }
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    EXPECT_NE(heldAtTheLeave, 0) << "the slot was freed before the host applied the leave";
    ASSERT_TRUE(WaitForNet([&] {
        return other.sink.Count(KVCMSG_SETSLOTDATA) > listsBefore &&
               other.sink.Slots().state[1] == 0;
    }));
    EXPECT_EQ(host.game.CountOccupiedSlots(), 2u);
    if (said) {
        EXPECT_TRUE(WaitForNet([&] { return other.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    }
    EXPECT_EQ(other.game.DroppedMessageCount(), 0u);
    host.sink.before = nullptr;
}

INSTANTIATE_TEST_SUITE_P(SaidOrVanished, NetGameLeaveTest, ::testing::Bool());

TEST_F(NetGameTest, ANationChoiceOfARunningGameIsDropped)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateRunning; }));
    // As if it were still this guest's turn to choose (nothing else moves).
    host.game.settings.choosingSlot = 1;
    host.game.settings.setup[1].nation = 2;
    const uint32_t dropped = host.game.DroppedMessageCount();
    NationSetup other = {};
    other.nation = 3;
    ASSERT_EQ(guest.game.SendNationSetup(other), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.game.DroppedMessageCount() == dropped + 1; }));
    EXPECT_EQ(host.game.settings.setup[1].nation, 2u);
    EXPECT_EQ(host.sink.Count(KVCMSG_GAMESETTING_DONE), 0);
}

// The thinking window's closing, among the notices of a leave.
class ThinkingWindowEvents : public GameWindowsPort {
public:
    void UpdateThinkProgress(int percent) override
    {
        if (percent < 0 && events)
            events->Add(GetComputerActingFlag() ? "thinking window closed, computer acting"
                                                : "thinking window closed");
    }
    ThreadEvents* events = nullptr;
};

// The guest's game closes: the computer player stops and its thinking window
// closes before the notice.
TEST_F(NetGameTest, TheHostsLossTellsTheGuestTheServerIsGone)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_EQ(host.game.SendGameStart(), 0);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateRunning; }));
    ThreadEvents events;
    ThinkingWindowEvents thinking;
    thinking.events = &events;
    GameWindowsPort* oldWindows = SetGameWindows(&thinking);
    {
        std::lock_guard<std::mutex> hold(guest.ui.lock);
        guest.ui.events = &events;
    }
    SetComputerActingFlag(true);
    network_.LoseHost(host.directPlay);
    ASSERT_TRUE(WaitForNet([&] { return guest.ui.closeGame == 1; }));
    SetGameWindows(oldWindows);
    {
        std::lock_guard<std::mutex> hold(guest.ui.lock);
        guest.ui.events = nullptr;
    }
    EXPECT_EQ(events.ThreadOf("notice"),
              (std::vector<std::string>{"thinking window closed", "notice"}));
    SetComputerActingFlag(false);
    EXPECT_EQ(guest.sink.Count(KVCMSG_DISCCONECT, 0), 1);
    NetCloseCallback callback;
    {
        std::lock_guard<std::mutex> hold(guest.ui.lock);
        ASSERT_EQ(guest.ui.windows.size(), 1u);
        // "ネットワークから切断されました。終了します。", closing when it times out
        EXPECT_EQ(guest.ui.windows[0],
                  "\x83\x6c\x83\x62\x83\x67\x83\x8f\x81\x5b\x83\x4e\x82\xa9\x82\xe7\x90\xd8\x92"
                  "\x66\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42\x8f\x49\x97\xb9\x82\xb5"
                  "\x82\xdc\x82\xb7\x81\x42");
        callback = guest.ui.callback;
    }
    std::lock_guard<std::mutex> hold(guest.sink.lock);
    bool serverGone = false;
    for (const Notice& n : guest.sink.notices)
        if (n.id == KVCMSG_DISCCONECT)
            serverGone = n.value == 1;
    EXPECT_TRUE(serverGone);
    EXPECT_EQ(guest.ui.closeGame, 1);
    ASSERT_NE(callback, nullptr);
    gNetGame = &guest.game;
    callback();
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateClosed);
    EXPECT_FALSE(guest.game.IsReceiveThreadRunning());
}

TEST_F(NetGameTest, SendOrderGoesOutOnlyWhenEverySlotReportedOnce)
{
    Machine& host = HostWithGuests(2);
    Machine& first = MachineAt(1);
    Machine& second = MachineAt(2);
    ASSERT_EQ(first.game.SendThinkEnd(), 0);
    ASSERT_EQ(first.game.SendThinkEnd(), 0); // the same slot again counts once
    ASSERT_EQ(host.game.SendThinkEnd(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_EXECUTE_THINK_END) == 3; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_REQUEST_SEND_ORDER), 0);
    ASSERT_EQ(second.game.SendThinkEnd(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_REQUEST_SEND_ORDER) == 1; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_EXECUTE_THINK_END, 2), 1);
    EXPECT_EQ(host.game.turnTimerRunning, 1u);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(host.game.ready[slot], 0u);
    ASSERT_TRUE(WaitForNet([&] { return second.sink.Count(KVCMSG_REQUEST_SEND_ORDER) == 1; }));
}

std::vector<std::string> gChatLines;
std::mutex gChatLock;

TEST_F(NetGameTest, ANamedChatLineTravelsWithSlotAndName)
{
    HostWithGuests(2);
    Machine& ken = MachineAt(1);
    gChatLines.clear();
    gNetNotifyHandlers.AddChatLine = [](const NetChat* chat) {
        std::lock_guard<std::mutex> hold(gChatLock);
        gChatLines.push_back(std::to_string(chat->senderSlot) + ":" + chat->text);
    };
    ASSERT_EQ(ken.game.SendChat(kNetChatToAll, "hello", true), 0);
    ASSERT_EQ(ken.game.SendChat(0x01, "plain", false), 0);
    // Its own echo, then the host's and the other guest's copies.
    ASSERT_TRUE(WaitForNet([&] {
        std::lock_guard<std::mutex> hold(gChatLock);
        return gChatLines.size() == 6;
    }));
    std::lock_guard<std::mutex> hold(gChatLock);
    EXPECT_EQ(std::count(gChatLines.begin(), gChatLines.end(), "1:1Ken>hello"), 3);
    EXPECT_EQ(std::count(gChatLines.begin(), gChatLines.end(), "1:1plain"), 3);
}

// The host shows and passes on each guest's chat lines at a person's pace
// (kChatPersonPace: ten at once, then four a second), counted by the
// connection they come on; the rest is dropped, logged once per run. The
// clock is the virtual one: it moves only when the test waits.
TEST_F(NetGameTest, AGuestsChatLinesAreHeldToAPersonsPace)
{
    struct ClockBack {
        const TimeSource* previous = SetTimeSource(VirtualTimeSource(10000));
        ~ClockBack() { SetTimeSource(previous); }
    } clock;
    Machine& host = HostWithGuests(2);
    Machine* const sender[] = {&host, &MachineAt(1), &MachineAt(2)};
    const uint32_t droppedBefore = host.game.DroppedMessageCount();
    struct Step {
        const char* what;
        uint32_t waitMs; // the clock moves this far first
        int from;        // 0 the host, 1 Ken, 2 Aya
        int lines;       // sent at once
        int shown[3];    // lines each machine has shown so far (its own too)
        uint32_t logged; // drops logged so far
    };
    const Step steps[] = {
        {"a burst within the bound passes", 0, 1, 10, {10, 10, 10}, 0},
        {"one above it is cut, and logged once", 0, 1, 15, {10, 25, 10}, 1},
        {"the other guest has a pace of its own", 0, 2, 10, {20, 35, 20}, 1},
        {"a line a quarter second later passes", 250, 1, 1, {21, 36, 21}, 1},
        {"the run goes on while the sender keeps too fast", 500, 1, 3, {23, 39, 23}, 1},
        {"a whole burst in hand again: a new run, logged again", 2500, 1, 12, {33, 51, 33}, 2},
        {"the host's own lines are not held, nor at the guests", 0, 0, 30, {63, 81, 63}, 2},
    };
    uint32_t token = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        WaitMilliseconds(step.waitMs);
        for (int i = 0; i < step.lines; ++i)
            ASSERT_EQ(sender[step.from]->game.SendChat(kNetChatToAll, "hi", true), 0);
        // Each guest has handled what the host sent it before an echo, and
        // the host what the guest sent before the answer.
        for (uint32_t slot = 1; slot <= 2; ++slot) {
            ++token;
            ASSERT_EQ(host.game.SendEchoRequest(slot, 0, token), 0);
            ASSERT_TRUE(WaitForNet([&] { return host.game.echoValue[slot] == token; }));
        }
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(sender[m]->sink.Count(KVCMSG_CHATDATA), step.shown[m]) << "machine " << m;
        EXPECT_EQ(host.game.DroppedMessageCount() - droppedBefore, step.logged);
    }
    const std::vector<NetLogEntry> log = host.game.DroppedMessages();
    ASSERT_GE(log.size(), 2u);
    for (size_t i = log.size() - 2; i < log.size(); ++i) {
        EXPECT_EQ(log[i].id, static_cast<uint32_t>(KVCMSG_CHATDATA));
        EXPECT_EQ(log[i].from, host.game.slotDpid[1]);
        EXPECT_EQ(log[i].reason, kNetCheckTooFast);
    }
}

// The leave of the set-up dialogs: in a network game the connection lines
// go and the leave is sent (which closes the session); in a local game it
// does nothing (the session's close frees the lines with the link).
TEST_F(NetGameTest, LeaveNetGameLeavesOnlyANetworkGame)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    DirectPlayLink* link = guest.game.GetNetDirectPlayLink();
    link->connections.push_back(ConnectionLine{{1, 2, 3}});
    GetGameModeBlock()->localGame = 1;
    guest.game.LeaveNetGame();
    EXPECT_EQ(link->connections.size(), 1u);
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateOpen);
    GetGameModeBlock()->localGame = 0;
    guest.game.LeaveNetGame();
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateClosed);
    EXPECT_EQ(guest.game.GetNetDirectPlayLink(), nullptr);
    // The host, still taking players, hears it as a silent leave.
    EXPECT_TRUE(WaitForNet([&] { return host.game.left[1] == 1u; }));
}

// Echo requests go both ways: the host asks a guest, which answers the
// host; a guest asks the host, which answers every guest. Each answer is
// kept as the answering slot's value.
TEST_F(NetGameTest, EchoRequestsGoFromTheHostAndFromAGuest)
{
    Machine& host = HostWithGuests(2);
    Machine& guest1 = MachineAt(1);
    Machine& guest2 = MachineAt(2);
    const uint32_t dropped[3] = {host.game.DroppedMessageCount(), guest1.game.DroppedMessageCount(),
                                 guest2.game.DroppedMessageCount()};
    ASSERT_EQ(host.game.SendEchoRequest(2, 0, 41), 0);
    EXPECT_TRUE(WaitForNet([&] { return host.game.echoValue[2] == 41; }));
    ASSERT_EQ(guest1.game.SendEchoRequest(0, 0, 42), 0);
    EXPECT_TRUE(WaitForNet([&] { return guest1.game.echoValue[0] == 42; }));
    EXPECT_TRUE(WaitForNet([&] { return guest2.game.echoValue[0] == 42; }));
    EXPECT_EQ(host.game.DroppedMessageCount(), dropped[0]);
    EXPECT_EQ(guest1.game.DroppedMessageCount(), dropped[1]);
    EXPECT_EQ(guest2.game.DroppedMessageCount(), dropped[2]);
}

TEST_F(NetGameTest, CountVotesDecidesOnlyWhenEveryUsedSlotHasVoted)
{
    Machine& host = HostWithGuests(3);
    struct Case {
        uint32_t yes[4];
        uint32_t result;
        uint32_t kept[4];
    };
    const Case cases[] = {
        {{1, 1, 1, 0}, 2, {0, 0, 0, 0}}, // more than two yes: cleared
        {{1, 1, 0, 0}, 1, {1, 2, 3, 3}}, // the second yes becomes 2
        {{0, 1, 0, 1}, 1, {3, 1, 3, 2}}, {{1, 0, 1, 1}, 2, {0, 0, 0, 0}},
        {{1, 0, 0, 0}, 1, {1, 3, 3, 3}}, {{0, 0, 0, 0}, 1, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.yes[0] << c.yes[1] << c.yes[2] << c.yes[3]);
        std::memset(host.game.vote, 0, sizeof host.game.vote);
        for (uint32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(host.game.CountVotes(slot, c.yes[slot]), 0u);
        EXPECT_EQ(host.game.CountVotes(3, c.yes[3]), c.result);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(host.game.vote[i], c.kept[i]);
    }
    ASSERT_TRUE(WaitForNet([&] { return MachineAt(1).sink.Count(NETMSG_VOTE_RESULT) == 6; }));
    EXPECT_EQ(MachineAt(1).sink.Count(NETMSG_VOTE_RESULT, 2), 2);
    EXPECT_EQ(host.sink.Count(NETMSG_VOTE_RESULT, 1), 4);
    EXPECT_EQ(host.game.voteCopy[0], 3u);
}

// Peeks at the file as it stands complete on the guest.
struct Peek {
    std::vector<uint8_t> payload;
    uint16_t mode = 0xFFFF;
    uint32_t kind = 0;
    std::vector<uint8_t> decoded;
};

void PeekAtCompleteFile(Machine& guest, Peek* peek)
{
    guest.sink.before = [&guest, peek](uint32_t wParam, const void*) {
        if (NetNotifyId(wParam) != KVCMSG_APP_FILETRANSFER ||
            NetNotifyParam(wParam) != kNetFileCompleteEvent)
            return;
        const uint8_t* data = guest.game.GetReceivedData();
        peek->payload.assign(data, data + guest.game.GetReceivedLength());
        peek->mode = guest.game.receiver.header.mode;
        const uint32_t kind = guest.game.GetReceivedKind();
        peek->decoded.assign(TransferKindImageBytes(static_cast<uint16_t>(kind)), 0);
        if (!DecodeReceivedFile(guest.game.receiver, peek->decoded.data(), peek->decoded.size()))
            peek->decoded.clear();
        peek->kind = kind;
    };
}

TEST_F(NetGameTest, AMapAndASavedGameArriveByteForByte)
{
    struct Case {
        const char* file;
        uint16_t kind;
    };
    const Case cases[] = {{"continent.qem", kTransferKindMap},
                          {"continent.qeg", kTransferKindSavedGame}};
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    int acknowledged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetTransferAcknowledged(0);
        std::remove((folder_ + "temp.qem").c_str());
        Peek peek;
        PeekAtCompleteFile(guest, &peek);
        const std::string path = MapPath(folder_, c.file);
        std::vector<uint8_t> image(TransferKindImageBytes(c.kind));
        if (c.kind == kTransferKindMap)
            ASSERT_EQ(LoadMapFile(path.c_str(), reinterpret_cast<MapFile*>(image.data())), 1);
        else
            ASSERT_EQ(LoadGameFile(path.c_str(), reinterpret_cast<GameFile*>(image.data())), 1);
        pathUi_.selected = path;
        ASSERT_EQ(c.kind == kTransferKindMap ? host.game.SendMapFile() : host.game.SendGameFile(),
                  1);
        ASSERT_TRUE(WaitForNet([&] { return IsTransferAcknowledged() == 1; }));
        ++acknowledged;
        EXPECT_EQ(peek.kind, c.kind);
        EXPECT_EQ(peek.mode, kRleModeByte);
        EXPECT_LT(peek.payload.size(), image.size());
        EXPECT_TRUE(peek.decoded == image);
        EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, kNetBlocksComplete), acknowledged);
        EXPECT_EQ(ReadFile(folder_ + "temp.qem").size(), image.size());
        EXPECT_EQ(pathUi_.selected, folder_ + "temp.qem");
        EXPECT_EQ(GetGameModeBlock()->netStartKind, c.kind == kTransferKindMap ? 1u : 0u);
        EXPECT_EQ(IsNetStartedFromSavedGame(), c.kind == kTransferKindMap ? 0 : 1);
        EXPECT_TRUE(guest.ui.failures.empty());
        EXPECT_GT(guest.ui.receiveSteps, 0);
        EXPECT_FALSE(guest.game.receiver.active);
        guest.sink.before = nullptr;
    }
    // The map image as the guest wrote it is the host's, byte for byte.
    pathUi_.selected = MapPath(folder_, "continent.qem");
    SetTransferAcknowledged(0);
    std::vector<uint8_t> map(kFileMapBytes);
    ASSERT_EQ(LoadMapFile(pathUi_.selected.c_str(), reinterpret_cast<MapFile*>(map.data())), 1);
    ASSERT_EQ(host.game.SendMapFile(), 1);
    ASSERT_TRUE(WaitForNet([&] { return IsTransferAcknowledged() == 1; }));
    EXPECT_TRUE(ReadFile(folder_ + "temp.qem") == map);
}

// Every answer, the final one too, is handed over with the blocks-left
// table under its slot; a guest's final answer marks it once, however often
// it answers; once every guest is marked, each further answer announces the
// whole transfer again.
TEST_F(NetGameTest, EachGuestsFinalAcknowledgementCountsOnce)
{
    Machine& host = HostWithGuests(2);
    const DPID g1 = host.game.slotDpid[1];
    const DPID g2 = host.game.slotDpid[2];
    std::vector<uint8_t> progress = Words({KVCMSG_RECEIVE_OK, 1, 2, kTransferKindMap});
    std::vector<uint8_t> first = Words({KVCMSG_RECEIVE_OK, 1, 65535, kTransferKindMap});
    std::vector<uint8_t> second = Words({KVCMSG_RECEIVE_OK, 2, 65535, kTransferKindMap});
    host.game.OnNetMessage(progress.data(), progress.size(), g1, 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, 1), 1);
    EXPECT_EQ(host.game.acks.blocksLeft[1], 2u);
    host.game.OnNetMessage(first.data(), first.size(), g1, 1);
    host.game.OnNetMessage(first.data(), first.size(), g1, 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, 1), 3);
    EXPECT_EQ(host.game.acks.blocksLeft[1], 65535u);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, kNetBlocksComplete), 0);
    EXPECT_EQ(IsTransferAcknowledged(), 0);
    host.game.OnNetMessage(second.data(), second.size(), g2, 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, 2), 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, kNetBlocksComplete), 1);
    EXPECT_EQ(IsTransferAcknowledged(), 1);
    SetTransferAcknowledged(0);
    host.game.OnNetMessage(second.data(), second.size(), g2, 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, 2), 2);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, kNetBlocksComplete), 2);
    EXPECT_EQ(IsTransferAcknowledged(), 1);
}

// A transfer that asks for each block's acknowledgement: the guest answers
// every block with kind 0 before the whole file's answer, and the host takes
// each into its table instead of dropping it.
TEST_F(NetGameTest, EachBlocksAcknowledgementIsTaken)
{
    Machine& host = HostWithGuests(1);
    SetTransferAcknowledged(0);
    const std::string path = MapPath(folder_, "continent.qem");
    pathUi_.selected = path;
    std::vector<uint8_t> image(kFileMapBytes);
    ASSERT_EQ(LoadMapFile(path.c_str(), reinterpret_cast<MapFile*>(image.data())), 1);
    const uint32_t dropped = host.game.DroppedMessageCount();
    ASSERT_EQ(host.game.SendFileData(DPID_ALLPLAYERS, nullptr, image.data(), kFileMapBytes,
                                     kTransferKindMap, 0, 128, 1),
              0);
    ASSERT_TRUE(WaitForNet([&] { return IsTransferAcknowledged() == 1; }));
    EXPECT_GE(host.sink.Count(KVCMSG_RECEIVE_OK, 1), 1); // the blocks' answers, slot 1
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, kNetBlocksComplete), 1);
    EXPECT_EQ(host.game.DroppedMessageCount(), dropped);

    // A block's answer as the guest sends it: the blocks left, kind 0.
    std::vector<uint8_t> block = Words({KVCMSG_RECEIVE_OK, 1, 2, 0});
    const int before = host.sink.Count(KVCMSG_RECEIVE_OK, 1);
    host.game.OnNetMessage(block.data(), block.size(), host.game.slotDpid[1], 1);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK, 1), before + 1);
    EXPECT_EQ(host.game.acks.blocksLeft[1], 2u);
    EXPECT_EQ(host.game.DroppedMessageCount(), dropped);
}

// A block that cannot be sent ends the transfer at once with its result:
// no further block, no more steps, and the progress window is left as it is.
TEST_F(NetGameTest, AFailedBlockEndsTheSendAtOnce)
{
    Machine& host = HostWithGuests(1);
    const std::string path = MapPath(folder_, "continent.qem");
    std::vector<uint8_t> image(kFileMapBytes);
    ASSERT_EQ(LoadMapFile(path.c_str(), reinterpret_cast<MapFile*>(image.data())), 1);
    ASSERT_EQ(
        host.game.SendFileToAll(nullptr, image.data(), kFileMapBytes, kTransferKindMap, 0, 128), 0);
    EXPECT_EQ(host.ui.sendHides, 1);
    ASSERT_TRUE(WaitForNet([&] { return IsTransferAcknowledged() == 1; }));
    const int sendsBefore = network_.CallCount(FakeDpOp::Send);
    host.ui.sendSteps = 0;
    host.ui.sendHides = 0;
    // The header goes out; the first block fails.
    host.ui.onSendStep = [&](uint32_t, uint32_t) {
        if (host.ui.sendSteps == 1)
            network_.InjectResult(FakeDpOp::Send, DPERR_CONNECTIONLOST, host.directPlay);
    };
    EXPECT_EQ(
        host.game.SendFileToAll(nullptr, image.data(), kFileMapBytes, kTransferKindMap, 0, 128),
        DPERR_CONNECTIONLOST);
    host.ui.onSendStep = nullptr;
    EXPECT_EQ(network_.CallCount(FakeDpOp::Send), sendsBefore + 2);
    EXPECT_EQ(host.ui.sendSteps, 1);
    EXPECT_EQ(host.ui.sendHides, 0);
}

TEST_F(NetGameTest, AnImageThatDoesNotShrinkTravelsRaw)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    guest.ui.game = &guest.game;
    Peek peek;
    PeekAtCompleteFile(guest, &peek);
    std::vector<uint8_t> image(kFileMapBytes);
    uint32_t seed = 12345;
    for (uint8_t& b : image) {
        seed = seed * 214013u + 2531011u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    ASSERT_EQ(
        host.game.SendFileToAll(nullptr, image.data(), kFileMapBytes, kTransferKindMap, 0, 128), 0);
    // Noise is no map: it is refused, reported and the guest leaves.
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateClosed; }));
    EXPECT_EQ(peek.kind, kTransferKindMap);
    EXPECT_EQ(peek.mode, kRleModeRaw);
    EXPECT_TRUE(peek.payload == image);
    EXPECT_TRUE(peek.decoded == image);
    EXPECT_EQ(guest.ui.failures, std::vector<uint16_t>{kTransferKindMap});
    EXPECT_EQ(guest.ui.cancelDialog, 1);
    // The set-up ended while the session was still open.
    EXPECT_TRUE(guest.ui.stateAtCancel == kNetStateOpen ||
                guest.ui.stateAtCancel == kNetStateMapChoice);
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK), 0);
}

TEST_F(NetGameTest, AWrongDecodedSizeFailsTheTransferWithoutAcknowledgement)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    guest.ui.game = &guest.game;
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    // A sound header whose coded payload decodes to 100 bytes, not 41870.
    FileTransferPlan plan;
    plan.header = {};
    plan.header.kind = kTransferKindMap;
    plan.header.mode = kRleModeByte;
    plan.header.totalSize = 100;
    plan.header.blockLength = kNetFileBlockBytes;
    plan.header.blockCount = 1;
    for (int i = 0; i < 100; ++i)
        plan.payload.push_back(static_cast<uint8_t>(i));
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(plan.header, header);
    std::vector<uint8_t> block(kNetMessageMaxBytes);
    size_t blockBytes = PackFileBlock(plan, 0, block.data());
    ASSERT_EQ(host.directPlay->Send(host.OwnId(), DPID_ALLPLAYERS, DPSEND_GUARANTEED, header,
                                    sizeof header),
              DP_OK);
    ASSERT_EQ(host.directPlay->Send(host.OwnId(), DPID_ALLPLAYERS, DPSEND_GUARANTEED, block.data(),
                                    static_cast<uint32_t>(blockBytes)),
              DP_OK);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateClosed; }));
    EXPECT_EQ(guest.ui.failures, std::vector<uint16_t>{kTransferKindMap});
    // The guest's set-up ends with the session: its open dialog (the wait
    // for the players) cancelled, the set-up marked cancelled (by the guest,
    // and by the host, which hears it leave while it chooses the map).
    EXPECT_EQ(guest.ui.cancelDialog, 1);
    // The set-up ended while the session was still open.
    EXPECT_TRUE(guest.ui.stateAtCancel == kNetStateOpen ||
                guest.ui.stateAtCancel == kNetStateMapChoice);
    EXPECT_EQ(ReadFile(folder_ + "temp.qem").size(), 0u);
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    EXPECT_TRUE(WaitForNet([&] { return gSetupCancelledMarks == 2; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK), 0);
    EXPECT_EQ(IsTransferAcknowledged(), 0);
}

TEST_F(NetGameTest, ABlockThatBreaksTheMapMakesTheGuestLeaveAtOnce)
{
    Machine& host = HostWithGuests(1);
    Machine& guest = MachineAt(1);
    guest.ui.game = &guest.game;
    ASSERT_EQ(host.game.SendNextMapSelect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateMapChoice; }));
    // A sound header of a raw map, then its second block first: the map can
    // never come out whole, so the guest says so and leaves, and the host
    // hears of it at once (it does not wait for an acknowledgement).
    FileTransferPlan plan;
    plan.header = {};
    plan.header.kind = kTransferKindMap;
    plan.header.mode = kRleModeRaw;
    plan.header.totalSize = kFileMapBytes;
    plan.header.blockLength = kNetFileBlockBytes;
    plan.header.blockCount = (kFileMapBytes + kNetFileBlockBytes - 1) / kNetFileBlockBytes;
    plan.payload.assign(kFileMapBytes, 7);
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(plan.header, header);
    std::vector<uint8_t> block(kNetMessageMaxBytes);
    const size_t blockBytes = PackFileBlock(plan, 1, block.data());
    ASSERT_EQ(host.directPlay->Send(host.OwnId(), DPID_ALLPLAYERS, DPSEND_GUARANTEED, header,
                                    sizeof header),
              DP_OK);
    ASSERT_EQ(host.directPlay->Send(host.OwnId(), DPID_ALLPLAYERS, DPSEND_GUARANTEED, block.data(),
                                    static_cast<uint32_t>(blockBytes)),
              DP_OK);
    ASSERT_TRUE(WaitForNet([&] { return guest.game.NetGetSessionState() == kNetStateClosed; }));
    EXPECT_EQ(guest.ui.failures, std::vector<uint16_t>{kTransferKindMap});
    EXPECT_EQ(guest.ui.cancelDialog, 1);
    // The set-up ended while the session was still open.
    EXPECT_TRUE(guest.ui.stateAtCancel == kNetStateOpen ||
                guest.ui.stateAtCancel == kNetStateMapChoice);
    ASSERT_TRUE(WaitForNet([&] { return host.sink.Count(KVCMSG_DISCCONECT, 1) == 1; }));
    EXPECT_TRUE(WaitForNet([&] { return gSetupCancelledMarks == 2; }));
    EXPECT_EQ(host.sink.Count(KVCMSG_RECEIVE_OK), 0);
}

// ---- malformed and forged messages ----

struct Snapshot {
    uint32_t state, own, accepting;
    uint32_t slotState[4];
    DPID dpid[4];
    uint32_t left[4], ready[4], vote[4], echo[4];
    char tags[4][kNetSlotTagBytes];
    NetGameSettings settings;
    NetSlotData slotData;
    uint32_t receiving;
};

Snapshot Take(NetGame& g)
{
    Snapshot s = {};
    s.state = g.NetGetSessionState();
    s.own = g.GetOwnPlayerIndex();
    s.accepting = g.acceptingJoins;
    std::memcpy(s.slotState, g.slotState, sizeof s.slotState);
    std::memcpy(s.dpid, g.slotDpid, sizeof s.dpid);
    std::memcpy(s.left, g.left, sizeof s.left);
    std::memcpy(s.ready, g.ready, sizeof s.ready);
    std::memcpy(s.vote, g.vote, sizeof s.vote);
    std::memcpy(s.echo, g.echoValue, sizeof s.echo);
    std::memcpy(s.tags, g.slotTag, sizeof s.tags);
    s.settings = g.settings;
    s.slotData = g.slotData;
    s.receiving = g.receiver.active ? 1 : 0;
    return s;
}

TEST_F(NetGameTest, MalformedAndForgedMessagesAreDroppedAndLogged)
{
    Machine& host = HostWithGuests(2);
    Machine& guest = MachineAt(1);
    // Each join and each version sends the list again: the first guest sees
    // four lists, the second two; then nothing moves.
    ASSERT_TRUE(WaitForNet([&] { return guest.sink.Count(KVCMSG_SETSLOTDATA) == 4; }));
    ASSERT_TRUE(WaitForNet([&] { return MachineAt(2).sink.Count(KVCMSG_SETSLOTDATA) == 2; }));
    const DPID g1 = host.game.slotDpid[1];
    const DPID g2 = host.game.slotDpid[2];
    std::vector<uint8_t> chat(93, 'x');
    WriteNetU32(chat.data(), KVCMSG_CHATDATA);
    WriteNetU16(chat.data() + 4, 0xFFFF);
    WriteNetU16(chat.data() + 6, 1);
    std::vector<uint8_t> goodChatAsSlot2 = chat;
    goodChatAsSlot2[92] = 0;
    WriteNetU16(goodChatAsSlot2.data() + 6, 2);
    // Well-formed lines and leaves of slot 2 sent by slot 2 itself straight
    // to another guest: a guest hears them only through the host.
    std::vector<uint8_t> ownChatOfSlot2(93, 0);
    NetChat chat2 = {0xFFFF, 2, "2Aya>hi"};
    PackChatMessage(chat2, ownChatOfSlot2.data());
    std::vector<uint8_t> chatWrongDigit = ownChatOfSlot2;
    chatWrongDigit[8] = '3';
    std::vector<uint8_t> shortSlots = Words({KVCMSG_SETSLOTDATA});
    shortSlots.resize(150);
    std::vector<uint8_t> hugeHeader(61, 0);
    WriteNetU32(hugeHeader.data(), KVCMSG_FILETRANSFER_HEADER);
    WriteNetU16(hugeHeader.data() + 10, kTransferKindMap);
    WriteNetU32(hugeHeader.data() + 12, 0x7FFFFFFF);
    WriteNetU32(hugeHeader.data() + 16, kNetFileBlockBytes);
    WriteNetU32(hugeHeader.data() + 20, 0x7FFFFFFF / kNetFileBlockBytes + 1);
    std::vector<uint8_t> orphanBlock(16 + kNetFileBlockBytes, 0);
    WriteNetU32(orphanBlock.data(), KVCMSG_FILETRANSFER_DATA);
    WriteNetU32(orphanBlock.data() + 12, kNetFileBlockBytes);
    struct Case {
        const char* what;
        bool toHost;
        DPID from;
        std::vector<uint8_t> message;
    };
    const Case cases[] = {
        {"two bytes", true, g1, {1, 0}},
        {"unknown id", true, g1, Words({45, 0})},
        {"never sent", true, g1, Words({KVCMSG_GAMESETTING_PLAYER})},
        {"think end of slot 7", true, g1, Words({KVCMSG_EXECUTE_THINK_END, 7})},
        {"think end for another slot", true, g1, Words({KVCMSG_EXECUTE_THINK_END, 2})},
        {"host-only id from a guest", true, g1, Words({KVCMSG_NEXTMAPSELECT})},
        {"unknown player", true, 99, Words({KVCMSG_EXECUTE_THINK_END, 1})},
        {"chat without an end", true, g1, chat},
        {"chat in another's name", true, g1, goodChatAsSlot2},
        {"version of slot 0", true, g1, Words({NETMSG_VERSION, 0, 0, 0, 0, 0})},
        {"vote of slot 5", true, g1, Words({NETMSG_VOTE, 5, 1})},
        // Its version was taken when it joined: another changes its tag and
        // sends the list round again no more.
        {"a second version", true, g1, Words({NETMSG_VERSION, 1, 0x00392C39, 0, 0, 0})},
        {"leave in the host's name", true, g2, Words({KVCMSG_DISCCONECT, 0})},
        {"huge file header", true, g1, hugeHeader},
        {"block without a header", true, g1, orphanBlock},
        {"short slot list", false, DPID_SERVERPLAYER, shortSlots},
        {"map choice from a guest", false, g2, Words({KVCMSG_NEXTMAPSELECT})},
        {"game start from a guest", false, g2, Words({KVCMSG_GAME_START})},
        {"leave naming the host", false, g2, Words({KVCMSG_DISCCONECT, 0})},
        {"a guest's own chat straight to a guest", false, g2, ownChatOfSlot2},
        {"a guest's own leave straight to a guest", false, g2, Words({KVCMSG_DISCCONECT, 2})},
        {"chat coloured as another slot", true, g2, chatWrongDigit},
        {"a leave of another guest", true, g1, Words({KVCMSG_DISCCONECT, 2})},
        {"a relayed chat line from a guest", false, g2, ownChatOfSlot2},
        {"slot id of slot 9", false, DPID_SERVERPLAYER, Words({KVCMSG_SETSLOTID, 9})},
        {"echo reply of slot 4", false, DPID_SERVERPLAYER, Words({NETMSG_ECHO_REPLY, 4, 1, 2})},
        {"receive-ok to a guest of slot 0", false, DPID_SERVERPLAYER,
         Words({KVCMSG_RECEIVE_OK, 0, 65535, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine& target = c.toHost ? host : guest;
        const Snapshot before = Take(target.game);
        const size_t notices = target.sink.notices.size();
        const uint32_t dropped = target.game.DroppedMessageCount();
        target.game.OnNetMessage(c.message.data(), c.message.size(), c.from, 0);
        EXPECT_EQ(target.game.DroppedMessageCount(), dropped + 1);
        EXPECT_EQ(target.sink.notices.size(), notices);
        const Snapshot after = Take(target.game);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        std::vector<NetLogEntry> log = target.game.DroppedMessages();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().from, c.from);
        EXPECT_NE(log.back().reason, kNetCheckOk);
    }
}

TEST_F(NetGameTest, ClosingWithNoThreadOnlyResets)
{
    NetGame game;
    game.sessionState = kNetStateRunning;
    game.ownSlot = 2;
    game.CloseNetSession();
    EXPECT_EQ(game.NetGetSessionState(), kNetStateClosed);
    EXPECT_EQ(game.GetOwnPlayerIndex(), kNetOwnSlotUnknown);
    EXPECT_EQ(game.GetNetDirectPlayLink(), nullptr);
    EXPECT_FALSE(game.IsReceiveThreadRunning());
    EXPECT_EQ(gNetGame, &game);
}

// A join of the hint line joins nothing (the caller sees joined 0 and keeps
// its dialog), but the object is set up as a guest's in an open session.
TEST_F(NetGameTest, AJoinOfTheHintLineJoinsNothing)
{
    Machine guest;
    guest.Open("Ken");
    guest.game.GetNetDirectPlayLink()->view = nullptr; // no line selected
    int joined = 7;
    EXPECT_EQ(guest.game.JoinNetSession(&joined), 1);
    EXPECT_EQ(joined, 0);
    EXPECT_EQ(guest.game.opened, 1u);
    EXPECT_EQ(guest.game.role, static_cast<uint32_t>(kNetRoleGuest));
    EXPECT_EQ(guest.game.GetOwnPlayerIndex(), kNetOwnSlotUnknown);
    EXPECT_EQ(guest.game.NetGetSessionState(), kNetStateOpen);
    EXPECT_EQ(guest.game.acceptingJoins, 0u);
}

TEST_F(NetGameTest, SlotNationAndLocalMode)
{
    const NetPlayHooks oldHooks = gNetPlayHooks;
    InstallNetPlayHooks();
    NetGame game;
    game.settings.setup[1].nation = 3;
    SetLocalGame(1);
    EXPECT_TRUE(IsLocalGame());
    EXPECT_TRUE(IsLocalOrHost());
    EXPECT_EQ(game.GetSlotNation(1), static_cast<uint32_t>(kNetNoNation));
    SetLocalGame(0);
    EXPECT_FALSE(IsLocalOrHost());
    EXPECT_EQ(game.GetSlotNation(1), 2u);
    EXPECT_EQ(game.GetSlotNation(2), 0xFFFFFFFFu) << "no nation chosen";
    EXPECT_EQ(game.GetSlotNation(4), static_cast<uint32_t>(kNetNoNation)) << "no such slot";
    GetGameModeBlock()->netStartKind = 1;
    gNetPlayHooks.ResetToLocalGame();
    EXPECT_TRUE(IsLocalGame());
    EXPECT_EQ(GetGameModeBlock()->netStartKind, 0u);
    EXPECT_EQ(gNetPlayHooks.GetOwnPlayerIndex(), kNetOwnSlotUnknown);
    EXPECT_EQ(gNetPlayHooks.IsSessionHost(), 0);
    gNetPlayHooks = oldHooks;
}

TEST(NetLobbyStartTest, EachOutcomeOfTheStartAtProgramEntry)
{
    struct Case {
        const char* what;
        bool provider;
        test_lobby::LobbyScript script;
        int result;
        uint32_t state;
        uint32_t role;
    };
    test_lobby::LobbyScript host;
    host.host = true;
    test_lobby::LobbyScript notLobbied;
    notLobbied.sizeQuery = DPERR_NOTLOBBIED;
    test_lobby::LobbyScript broken;
    broken.fetch = DPERR_GENERIC;
    test_lobby::LobbyScript noPlayer = host;
    noPlayer.createPlayer = DPERR_CANTCREATEPLAYER;
    const Case cases[] = {
        {"no lobby provider", false, {}, 1, kNetStateClosed, 0},
        {"started from the desktop", true, notLobbied, 1, kNetStateClosed, 0},
        {"settings unreadable", true, broken, 0, kNetStateClosed, 0},
        {"own player refused", true, noPlayer, 0, kNetStateClosed, 0},
        {"lobby host", true, host, 1, kNetStateOpen, kNetRoleHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.provider)
            test_lobby::InstallTestLobby(c.script);
        else
            SetDirectPlayLobbyCreator(nullptr);
        NetGame game;
        EXPECT_EQ(game.StartLobbyGame(), c.result);
        EXPECT_EQ(game.NetGetSessionState(), c.state);
        EXPECT_EQ(game.role, c.role);
        if (c.role == kNetRoleHost) {
            EXPECT_EQ(game.lobbyStarted, 1u);
            EXPECT_EQ(game.acceptingJoins, 1u);
            EXPECT_TRUE(game.IsReceiveThreadRunning());
            EXPECT_EQ(Text(game.slotName[0], kNetSlotNameBytes), "Ken");
        }
        game.CloseNetSession();
        EXPECT_FALSE(game.IsReceiveThreadRunning());
    }
    SetDirectPlayLobbyCreator(nullptr);
}

// ---- the link ----

TEST(NetLinkTest, PlayerNameKeepsSeventeenBytesWithoutSplittingACharacter)
{
    struct Case {
        std::string name;
        std::string kept;
    };
    const std::string kan = "\x8a\xbf";
    std::string tenKan;
    for (int i = 0; i < 10; ++i)
        tenKan += kan;
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},
        {"Ken", "Ken"},
        {tenKan, tenKan.substr(0, 16)},
        {"A" + tenKan, "A" + tenKan.substr(0, 16)},
    };
    for (const Case& c : cases) {
        DirectPlayLink link;
        link.SetLinkPlayerName(c.name.c_str());
        EXPECT_EQ(std::string(link.playerName), c.kept);
    }
}

TEST(NetLinkTest, GameLinkRelabelsTheButtonsByStatus)
{
    NetGameLink link;
    OneLine view;
    link.BindSessionButtons(&view);
    link.DispatchLinkStatus(kLinkSearchRunning, "searching");
    EXPECT_EQ(view.searchText, "searching");
    link.DispatchLinkStatus(kLinkSessionsListed, "join");
    EXPECT_EQ(view.joinText, "join");
    EXPECT_TRUE(view.joinEnabled);
    link.DispatchLinkStatus(kLinkNoSession, "none");
    EXPECT_EQ(view.joinText, "none");
    EXPECT_FALSE(view.joinEnabled);
    link.DispatchLinkStatus(kLinkSearchStopped, "stopped");
    EXPECT_EQ(view.searchText, "stopped");
    link.DispatchLinkStatus(9, "ignored");
    EXPECT_EQ(view.searchText, "stopped");
}

TEST(NetLinkTest, WrappersWithoutAProviderFail)
{
    DirectPlaySession session;
    DPID id = 0;
    EXPECT_EQ(session.SessionCreatePlayer(&id, "x", nullptr, nullptr, 0, 0), KV_E_FAIL);
    EXPECT_EQ(session.SessionSend(1, 0, DPSEND_GUARANTEED, "x", 1), KV_E_NOINTERFACE);
    EXPECT_FALSE(session.AttachDirectPlay(nullptr));
    DirectPlayPlayer player;
    EXPECT_EQ(player.SendToPlayer(0, DPSEND_GUARANTEED, "x", 1), 0);
    EXPECT_EQ(player.GetLastNetResult(), -1);
    DirectPlayLink link;
    EXPECT_EQ(link.CreateDirectPlaySession(4, "Battle"), 0);
    EXPECT_EQ(link.SetSessionJoinable(true, 4), 0);
}

} // namespace

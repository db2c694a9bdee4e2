// Network sessions over the socket provider on Winsock: between Win32
// processes on one machine (the net_node driver beside this executable runs
// as a host and three guests, each its own process, driven through pipes),
// and between objects of this process. Player numbers, relaying between
// every pair, a refused fifth player, file-sized messages byte for byte, a
// guest leaving with the host's local data, and the host's end noticed by
// the guests.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "net/direct_play.h"
#include "net/socket_direct_play.h"
#include "node_process.h"
#include "program_process_support.h"
#include "tests/support/file_bytes.h"

namespace {

// Upper limit in milliseconds for the polling loops of the in-process tests. They add up their own
// sleep steps and don't read a clock, so Peer::Next with its steps of 10 gives up after 3000
// rounds, however long a round really takes.
const int kLineWaitMs = 30000;

// Bitwise CRC-32 in its reflected form: the register starts as all ones and is inverted at the
// end, so empty data gives 0 and the text 123456789 gives cbf43926. The result must agree with the
// crc that net_node prints for a received message.
uint32_t Crc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from 0 gives a mask of all ones or of zero, so the
            // polynomial is applied just when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

using node_test::ModuleFolder;
using node_test::NodeProcess;

// Builds exactly size bytes that depend on nothing but size and seed, since mt19937 has a fixed
// sequence. A failed comparison can therefore be repeated with the same data.
std::vector<uint8_t> MakePayload(size_t size, unsigned seed)
{
    // Runs and noise, like a map or a saved game.
    std::mt19937 random(seed);
    std::vector<uint8_t> data;
    while (data.size() < size) {
        const uint8_t value = static_cast<uint8_t>(random());
        // A run is 1 to 200 bytes long. Inside it, about half the bytes repeat value and the
        // others are fresh noise; the second size check below cuts the last run so that the total
        // never overshoots.
        const size_t run = 1 + random() % 200;
        for (size_t i = 0; i < run && data.size() < size; ++i) {
            data.push_back(random() % 2 ? value : static_cast<uint8_t>(random()));
        }
    }
    return data;
}

class NetLoopbackTest : public ::testing::Test {
protected:
    // The skip returns from here before work_ is set, and TearDown recognises a skipped test by
    // that empty path.
    void SetUp() override
    {
        exe_ = ModuleFolder() + "net_node.exe";
        if (GetFileAttributesA(exe_.c_str()) == INVALID_FILE_ATTRIBUTES) {
            GTEST_SKIP() << "net_node.exe is not built beside the tests";
        }
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps the folders of test programs running at the same time apart.
        work_ = std::string(temp) + "korvan_net_loopback_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(work_.c_str(), nullptr);
    }

    void TearDown() override
    {
        // Without this check a skipped test would hand RemoveTree a lone backslash, which is the
        // root of the current drive.
        if (!work_.empty()) {
            program_test::RemoveTree(work_ + "\\");
        }
    }

    // The check doesn't stop the test, because a function that returns a value can't use the
    // ASSERT macros. After a failed start the caller still gets the node, and its next Expect has
    // to show the failure.
    std::unique_ptr<NodeProcess> Start(const std::string& arguments)
    {
        auto node = std::make_unique<NodeProcess>(exe_, arguments, "leave", 10000);
        EXPECT_TRUE(node->Started());
        return node;
    }

    std::string exe_;
    std::string work_;
};

TEST_F(NetLoopbackTest, HostAndThreeGuestsInSeparateProcesses)
{
    // Port 0 leaves the choice of a free port to the system, so the test can't collide with
    // another program. The guests can be started only after the host has printed the port it got.
    auto host = Start("host --port 0 --player Host --name Loopback");
    const std::smatch hosting = host->Expect("^hosting port=(\\d+)");
    ASSERT_FALSE(hosting.empty());
    const std::string address = "127.0.0.1:" + hosting.str(1);
    host->Expect("^player id=1$");

    const char* names[] = {"A", "B", "C"};
    std::unique_ptr<NodeProcess> guests[3];
    std::string saves[3];
    // The guests join one after another, each waiting for its own player line and for the host's
    // created line. That order fixes the numbers: the host is 1, so A, B and C become 2, 3 and 4,
    // which the patterns below rely on.
    for (int i = 0; i < 3; ++i) {
        saves[i] = work_ + "\\" + names[i];
        CreateDirectoryA(saves[i].c_str(), nullptr);
        guests[i] = Start(std::string("join --address ") + address + " --player " + names[i] +
                          " --save " + saves[i]);
        const std::smatch player = guests[i]->Expect("^player id=(\\d+) ");
        ASSERT_FALSE(player.empty());
        EXPECT_EQ(std::to_string(2 + i), player.str(1));
        host->Expect("^created id=" + std::to_string(2 + i) + " players=\\d name=" + names[i] +
                     "$");
    }
    NodeProcess& a = *guests[0];
    NodeProcess& b = *guests[1];
    NodeProcess& c = *guests[2];

    // Relaying between every pair.
    a.Command("send 0 hello-from-A");
    host->Expect("^recv from=2 to=1 .* text=hello-from-A$");
    b.Expect("^recv from=2 to=3 .* text=hello-from-A$");
    c.Expect("^recv from=2 to=4 .* text=hello-from-A$");
    b.Command("send 4 B-to-C");
    c.Expect("^recv from=3 to=4 .* text=B-to-C$");
    host->Command("send 0 host-to-all");
    a.Expect("^recv from=1 to=2 .* text=host-to-all$");
    b.Expect("^recv from=1 to=3 .* text=host-to-all$");
    c.Expect("^recv from=1 to=4 .* text=host-to-all$");
    c.Command("send 1 C-to-host");
    host->Expect("^recv from=4 to=1 .* text=C-to-host$");
    // Data messages each guest has received (and saved) so far.
    int received[3] = {1, 2, 3};

    // A fifth player finds the session full.
    {
        // The host and three guests already fill the session's four places. The process lives only
        // in this block, so it is gone before the files are sent.
        auto fifth = Start("join --address " + address + " --player E");
        fifth->Expect("^error join result=8877014a$");
    }

    // File-sized messages arrive byte for byte.
    for (size_t size : {size_t(41870), size_t(64778)}) {
        const std::vector<uint8_t> data = MakePayload(size, static_cast<unsigned>(size));
        const std::string path = work_ + "\\payload-" + std::to_string(size) + ".bin";
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fwrite(data.data(), 1, data.size(), file);
        fclose(file);
        char crc[16];
        // Padding to eight digits matters, because the pattern compares the checksum as text and a
        // leading zero would otherwise be lost.
        snprintf(crc, sizeof crc, "%08x", Crc32(data));
        host->Command("sendfile 0 " + path);
        for (int i = 0; i < 3; ++i) {
            guests[i]->Expect("^recv from=1 to=" + std::to_string(2 + i) +
                              " size=" + std::to_string(size) + " crc=" + crc + "$");
            // The counter goes up before it is used: A's first file is recv-2.bin and its second
            // recv-3.bin, while C's are recv-4.bin and recv-5.bin.
            const std::string saved = saves[i] + "\\recv-" + std::to_string(++received[i]) + ".bin";
            EXPECT_TRUE(ReadFileBytes(saved) == data) << saved;
        }
    }

    // B leaves: the host sees it destroyed with the local data it set.
    host->Command("setdata 3 42");
    host->Expect("^ok setdata$");
    b.Command("leave");
    b.Expect("^left$");
    host->Expect("^destroyed id=3 flags=0 size=4 data=42$");
    a.Expect("^destroyed id=3 flags=0 size=0 data=0$");

    // The host ends without closing: the guests see the server player go.
    host->Command("crash");
    a.Expect("^destroyed id=1 flags=100 ");
    a.Expect("^sessionlost$");
    c.Expect("^destroyed id=1 flags=100 ");
    c.Expect("^sessionlost$");
    // After the loss a send must come back with an error and not wait for an answer.
    a.Command("send 1 anyone");
    a.Expect("^error send result=88770168$");
}

// ---- the game's network object between processes ------------------------------------

const size_t kMapBytes = 41870;
const size_t kGameBytes = 64778;
// The description covers bytes 16 up to, but not including, 528. The comparison of a freshly sent
// saved game leaves out just this range.
const size_t kDescriptionBegin = 16; // a saved game's description: each machine writes its own
const size_t kDescriptionEnd = 16 + 512;

// A host and three guests of net_game_node (the game's NetGame object over
// the socket provider), each its own process with its own program folder.
class NetGameLoopbackTest : public NetLoopbackTest {
protected:
    // Replaces the base class's SetUp and doesn't call it, since that one would skip these tests
    // whenever net_node.exe is absent. It fills the same exe_ and work_, so the inherited Start
    // and TearDown work unchanged.
    void SetUp() override
    {
        exe_ = ModuleFolder() + "net_game_node.exe";
        if (GetFileAttributesA(exe_.c_str()) == INVALID_FILE_ATTRIBUTES) {
            GTEST_SKIP() << "net_game_node.exe is not built beside the tests";
        }
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        work_ =
            std::string(temp) + "korvan_net_game_loopback_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(work_.c_str(), nullptr);
    }

    // The mode comes first because it begins with the word host or join. Every player gets a
    // folder of its own name, which keeps the temp.qem files of the processes apart.
    std::unique_ptr<NodeProcess> StartPlayer(const std::string& name, const std::string& mode)
    {
        return Start(mode + " --player " + name + " --tables " + KORVAN_SOURCE_DIR +
                     "/resources/tables --folder " + Folder(name));
    }
    std::string Folder(const std::string& name) { return work_ + "\\" + name; }
    // Maps and saved games are both read back from this one name. A test must therefore read the
    // file before the next one is sent.
    std::vector<uint8_t> TempMap(const std::string& name)
    {
        return ReadFileBytes(Folder(name) + "\\temp.qem");
    }
    // The shipped file copied whole (its generator may be writing it).
    std::string StableCopy(const char* name, size_t size)
    {
        const std::string source = std::string(KORVAN_SOURCE_DIR) + "/resources/maps/" + name;
        const std::string copy = work_ + "\\" + name;
        // The right size is taken as the sign that the file is complete. With 100 tries 50 ms
        // apart, the wait lasts about five seconds before the failure is recorded.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::vector<uint8_t> data = ReadFileBytes(source);
            if (data.size() == size) {
                WriteFileBytes(copy, data);
                return copy;
            }
            Sleep(50);
        }
        ADD_FAILURE() << source << " is not " << size << " bytes";
        return source;
    }
    static void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data)
    {
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fwrite(data.data(), 1, data.size(), file);
            fclose(file);
        }
    }
};

TEST_F(NetGameLoopbackTest, SlotsRefusalLeavingFilesAndTheHostsLoss)
{
    // A session for eight lets the game itself refuse a fifth player.
    auto host = StartPlayer("Host", "host --port 0 --max 8");
    // The guests need the port from this line, as in the test above.
    const std::smatch hosting = host->Expect("^hosting port=(\\d+)$");
    ASSERT_FALSE(hosting.empty());
    const std::string join = "join --address 127.0.0.1:" + hosting.str(1);

    const char* names[] = {"Ken", "Aya", "Jo"};
    std::unique_ptr<NodeProcess> guests[3];
    // Each guest must be welcomed before the next one starts, so that Ken, Aya and Jo get slots 1,
    // 2 and 3; the host holds slot 0.
    for (int i = 0; i < 3; ++i) {
        guests[i] = StartPlayer(names[i], join);
        ASSERT_FALSE(guests[i]->Expect("^welcome slot=" + std::to_string(i + 1) + " ").empty());
    }
    NodeProcess& ken = *guests[0];
    NodeProcess& aya = *guests[1];
    NodeProcess& jo = *guests[2];
    // One digit for each slot in slot order, with 1 for a taken one. The host and the guests must
    // all arrive at this same table.
    const std::string full = "^slots used=1111 names=Host,Ken,Aya,Jo$";
    host->Expect(full);
    for (auto& guest : guests) {
        guest->Expect(full);
    }

    // The fifth player gets message 3 and its session closes.
    {
        // The session has room for eight, so the provider lets Mei in and the refusal comes from
        // the game. In the test above the provider itself turned the fifth player away at four.
        auto fifth = StartPlayer("Mei", join);
        fifth->Expect("^rejected$");
        fifth->Expect("^box text=");
        fifth->Command("quit");
        fifth->Expect("^closed$");
        // Looked up after the closed line, when a welcome would already have been printed.
        EXPECT_EQ(std::string::npos, fifth->Seen().find("welcome"));
    }
    host->Command("slots");
    host->Expect("^own slots used=1111 names=Host,Ken,Aya,Jo count=4$");

    // A map: Jo holds its hand-overs, so its acknowledgement comes last and
    // the host's flag stays down until then.
    const std::string duelMap = StableCopy("duel.qem", kMapBytes);
    const std::string duelGame = StableCopy("duel.qeg", kGameBytes);
    // Must come before the map is sent; otherwise Jo could acknowledge it at once and the flag
    // would have no reason to stay down.
    jo.Command("hold");
    jo.Expect("^ok hold$");
    host->Command("sendmap " + duelMap);
    host->Expect("^sent kind=1 size=41870 ");
    // The received files are compared with what the host reports as sent, not with the copied
    // source, because loading can change a file before it goes out.
    std::vector<uint8_t> sent = ReadFileBytes(Folder("Host") + "\\sent.bin");
    ASSERT_EQ(kMapBytes, sent.size());
    ken.Expect("^file kind=1 ok size=41870 ");
    aya.Expect("^file kind=1 ok size=41870 ");
    EXPECT_TRUE(TempMap("Ken") == sent);
    EXPECT_TRUE(TempMap("Aya") == sent);
    // There is no line to wait for when something must not happen, so the test gives the
    // acknowledgements of Ken and Aya half a second to raise the flag wrongly.
    Sleep(500); // the two acknowledgements reach the host meanwhile
    host->Command("ackflag");
    host->Expect("^ackflag=0$");
    EXPECT_EQ(std::string::npos, host->Seen().find("| acked |"));
    jo.Command("release");
    jo.Expect("^file kind=1 ok size=41870 ");
    EXPECT_TRUE(TempMap("Jo") == sent);
    host->Expect("^acked$");
    host->Command("ackflag");
    host->Expect("^ackflag=1$");
    // Ken's received map has been through the loader once. It is kept as the input for the rounds
    // below, which expect a file that loading leaves alone.
    const std::string normalMap = work_ + "\\normal.qem";
    WriteFileBytes(normalMap, TempMap("Ken"));

    // A saved game arrives as sent, but for the description each machine
    // writes itself.
    host->Command("sendgame " + duelGame);
    host->Expect("^sent kind=4 size=64778 ");
    sent = ReadFileBytes(Folder("Host") + "\\sent.bin");
    ASSERT_EQ(kGameBytes, sent.size());
    for (int i = 0; i < 3; ++i) {
        guests[i]->Expect("^file kind=4 ok size=64778 ");
        std::vector<uint8_t> got = TempMap(names[i]);
        // The size is settled first, because the ranges compared next would run past the end of a
        // shorter file.
        ASSERT_EQ(kGameBytes, got.size()) << names[i];
        // Bytes 0 to 15 are compared here and bytes 528 to the end after it, which leaves out the
        // 512 bytes of the description.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + kDescriptionBegin, sent.begin()));
        EXPECT_TRUE(
            std::equal(got.begin() + kDescriptionEnd, got.end(), sent.begin() + kDescriptionEnd))
            << names[i];
    }
    host->Expect("^acked$");
    const std::string normalGame = work_ + "\\normal.qeg";
    WriteFileBytes(normalGame, TempMap("Ken"));

    // Files the loaders keep as they are arrive as the host's file, byte for
    // byte.
    struct Round {
        const char* command;
        std::string path;
        const char* line;
    };
    const Round rounds[] = {{"sendmap ", normalMap, "^file kind=1 ok size=41870 "},
                            {"sendgame ", normalGame, "^file kind=4 ok size=64778 "}};
    // The acknowledgement ends a round. Without that wait the saved game could overwrite temp.qem
    // before the map had been compared.
    for (const Round& round : rounds) {
        host->Command(round.command + round.path);
        for (int i = 0; i < 3; ++i) {
            guests[i]->Expect(round.line);
            EXPECT_TRUE(TempMap(names[i]) == ReadFileBytes(round.path)) << names[i];
        }
        host->Expect("^acked$");
    }

    // Aya leaves while the players gather: her slot is free again and nobody
    // is told that a player left.
    const size_t mark = host->Seen().size();
    aya.Command("quit");
    aya.Expect("^closed$");
    // Slot 2 is empty and so is its name between the two commas. Jo stays in slot 3 and does not
    // move up.
    const std::string rest = "^slots used=1101 names=Host,Ken,,Jo$";
    host->Expect(rest);
    ken.Expect(rest);
    jo.Expect(rest);
    host->Command("slots");
    host->Expect("^own slots used=1101 names=Host,Ken,,Jo count=3$");
    // Taken after the host has answered a further command, so that output caused by the leave has
    // had time to arrive before its absence is checked.
    const std::string since = host->Seen().substr(mark);
    EXPECT_EQ(std::string::npos, since.find("left slot=")) << since;
    EXPECT_EQ(std::string::npos, since.find("message ms=")) << since;

    // The host is lost: each guest hears that the server is gone.
    host->Command("crash");
    // Unlike Aya's leave, the loss of slot 0 is announced to the players and closes their session.
    // Aya is left out, having quit already.
    for (NodeProcess* guest : {&ken, &jo}) {
        guest->Expect("^left slot=0 server=1$");
        guest->Expect("^message ms=3000 closes=1$");
        guest->Expect("^session closed$");
        guest->Command("quit");
        guest->Expect("^closed$");
    }
}

// ---- objects of one process ---------------------------------------------------------

const DpGuid kInProcessApp = {{0x61, 0x62, 0x63, 0x64, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

// One machine of the in-process tests, with its own provider object. Members are destroyed in
// reverse order, so dp goes before event; declaring event after dp would let the provider signal
// an event that no longer exists.
struct Peer {
    NetEvent event; // outlives the object that signals it
    std::unique_ptr<DirectPlay> dp;
    DPID id = 0;

    Peer()
    {
        DirectPlay* made = nullptr;
        CreateSocketDirectPlay(&made);
        dp.reset(made);
        dp->InitializeConnection(DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, 0);
    }
    // The next message (system messages included), waiting for it.
    std::vector<uint8_t> Next(DPID* from)
    {
        // Receiving takes two calls. The first passes no buffer: the answer "buffer too small"
        // means that a message is waiting and yields its size. The second call fetches it. If
        // nothing arrives in time, the test is marked failed and an empty vector is returned.
        std::vector<uint8_t> data;
        for (int waited = 0; waited < kLineWaitMs; waited += 10) {
            DPID to = 0;
            uint32_t size = 0;
            if (dp->Receive(from, &to, DPRECEIVE_ALL, nullptr, &size) == DPERR_BUFFERTOOSMALL) {
                data.resize(size);
                EXPECT_EQ(DP_OK, dp->Receive(from, &to, DPRECEIVE_ALL, data.data(), &size));
                return data;
            }
            // The event merely shortens the wait. The queue is looked at again after 10 ms at the
            // latest, so a signal used up earlier does no harm.
            event.Wait(10);
        }
        ADD_FAILURE() << "no message";
        return data;
    }
    // Takes the next message off the queue and gives the type from its first four bytes. A
    // player's message or one too short for a type gives 0, and is used up all the same.
    uint32_t NextType()
    {
        DPID from = 0;
        const std::vector<uint8_t> data = Next(&from);
        uint32_t type = 0;
        if (from == DPID_SYSMSG && data.size() >= 4) {
            memcpy(&type, data.data(), 4);
        }
        return type;
    }
};

// Copies the first session reported and ends the enumeration by returning false. The call that
// reports the timeout has no session to copy, so the caller's description stays zeroed.
bool FirstSession(const DpSessionDesc* desc, uint32_t*, uint32_t flags, void* context)
{
    if ((flags & DPESC_TIMEDOUT) == 0) {
        *static_cast<DpSessionDesc*>(context) = *desc;
    }
    return false;
}

class NetSocketsInProcessTest : public ::testing::Test {
protected:
    void SetUp() override { SetSocketNetPort(0); }
    // The port and address settings belong to the whole process, so they are reset to keep one
    // test from steering the next.
    void TearDown() override { ResetSocketNetSettings(); }
    // Searches, opens and creates the player in that order. The address must have been set before.
    // A failed ASSERT leaves this function but not the test, which then notices by the player
    // number still being 0.
    void Join(Peer& guest, const char* name)
    {
        DpSessionDesc filter = {};
        filter.dwSize = kDpSessionDescSize;
        filter.guidApplication = kInProcessApp;
        DpSessionDesc found = {};
        // An asynchronous enumeration returns without waiting for answers, so it is repeated every
        // 20 ms. A maximum other than 0 shows that a session has been copied into found.
        for (int waited = 0; waited < kLineWaitMs && found.dwMaxPlayers == 0; waited += 20) {
            ASSERT_EQ(DP_OK, guest.dp->EnumSessions(filter, 0, FirstSession, &found,
                                                    DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
            Sleep(20);
        }
        ASSERT_EQ(4u, found.dwMaxPlayers);
        // Without the instance the filter names just the application; with it, Open joins the very
        // session that was found.
        filter.guidInstance = found.guidInstance;
        ASSERT_EQ(DP_OK, guest.dp->Open(filter, DPOPEN_JOIN));
        ASSERT_EQ(DP_OK, guest.dp->CreatePlayer(&guest.id, name, &guest.event, nullptr, 0, 0));
    }
};

TEST_F(NetSocketsInProcessTest, HostRelaysBetweenGuestsAndTheirEndsAreSeen)
{
    Peer host;
    DpSessionDesc desc = {};
    desc.dwSize = kDpSessionDescSize;
    desc.dwFlags = DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE | DPSESSION_DIRECTPLAYPROTOCOL;
    desc.guidApplication = kInProcessApp;
    desc.dwMaxPlayers = 4;
    strcpy(desc.sessionName, "InProcess");
    ASSERT_EQ(DP_OK, host.dp->Open(desc, DPOPEN_CREATE));
    ASSERT_EQ(DP_OK, host.dp->CreatePlayer(&host.id, "Host", &host.event, nullptr, 0,
                                           DPPLAYER_SERVERPLAYER));
    EXPECT_EQ(DPID_SERVERPLAYER, host.id);
    // The port is known only once the session is open, and both guests read the address when they
    // join, so this has to stand between the two steps.
    const std::string address = "127.0.0.1:" + std::to_string(SocketHostPort(host.dp.get()));
    SetSocketNetAddress(address.c_str());

    Peer a;
    Peer b;
    Join(a, "A");
    Join(b, "B");
    EXPECT_EQ(2u, a.id);
    EXPECT_EQ(3u, b.id);
    // The host hears of both guests and A hears of B. These messages must be taken off the queues
    // here, because Next would otherwise return them in place of the ones expected later.
    EXPECT_EQ(static_cast<uint32_t>(DPSYS_CREATEPLAYERORGROUP), host.NextType());
    EXPECT_EQ(static_cast<uint32_t>(DPSYS_CREATEPLAYERORGROUP), host.NextType());
    EXPECT_EQ(static_cast<uint32_t>(DPSYS_CREATEPLAYERORGROUP), a.NextType());

    // A saved game's size, guest to guest through the host.
    std::vector<uint8_t> payload = MakePayload(64778, 5);
    ASSERT_EQ(DP_OK, a.dp->Send(a.id, b.id, DPSEND_GUARANTEED, payload.data(),
                                static_cast<uint32_t>(payload.size())));
    DPID from = 0;
    // Also shows that B has no older message queued: Next doesn't skip system messages, so one
    // would be returned here and the comparison would fail.
    EXPECT_TRUE(b.Next(&from) == payload);
    EXPECT_EQ(a.id, from);

    // A leaves: the host's local data of it comes back.
    const uint32_t slot = 2;
    // Must precede A's Close, as the data is handed back in the message about A's end.
    ASSERT_EQ(DP_OK, host.dp->SetPlayerData(a.id, &slot, sizeof slot, DPSET_LOCAL));
    ASSERT_EQ(DP_OK, a.dp->Close());
    std::vector<uint8_t> gone = host.Next(&from);
    ASSERT_EQ(sizeof(DpSysDestroyPlayer), gone.size());
    DpSysDestroyPlayer sys;
    memcpy(&sys, gone.data(), sizeof sys);
    EXPECT_EQ(a.id, sys.dpId);
    EXPECT_EQ(4u, sys.dwLocalDataSize);
    EXPECT_EQ(0, memcmp(sys.localData, &slot, 4));

    // The host closes: B sees the server player go, then the session.
    ASSERT_EQ(DP_OK, host.dp->Close());
    // B's queue can still hold the message about A's end, so destroyed players are passed over
    // until the server player turns up.
    for (;;) {
        const std::vector<uint8_t> message = b.Next(&from);
        ASSERT_EQ(DPID_SYSMSG, from);
        uint32_t type = 0;
        memcpy(&type, message.data(), 4);
        if (type == DPSYS_DESTROYPLAYERORGROUP) {
            memcpy(&sys, message.data(), sizeof sys);
            if (sys.dpId == DPID_SERVERPLAYER) {
                EXPECT_EQ(static_cast<uint32_t>(DPPLAYER_SERVERPLAYER), sys.dwFlags);
                break;
            }
        }
    }
    // The very next message has to be the loss of the session; nothing may come between the two.
    EXPECT_EQ(static_cast<uint32_t>(DPSYS_SESSIONLOST), b.NextType());
    EXPECT_EQ(DPERR_CONNECTIONLOST, b.dp->Send(b.id, DPID_SERVERPLAYER, DPSEND_GUARANTEED, "x", 1));
}

// An empty search address asks the local networks: both hosts of this
// machine answer the broadcast (they share its port) and are listed once.
TEST_F(NetSocketsInProcessTest, AnEmptyAddressFindsEveryHostOfThisMachine)
{
    Peer hosts[2];
    DpGuid instances[2];
    for (Peer& host : hosts) {
        DpSessionDesc desc = {};
        desc.dwSize = kDpSessionDescSize;
        desc.guidApplication = kInProcessApp;
        desc.dwMaxPlayers = 4;
        strcpy(desc.sessionName, "Found");
        ASSERT_EQ(DP_OK, host.dp->Open(desc, DPOPEN_CREATE));
        ASSERT_EQ(DP_OK, host.dp->CreatePlayer(&host.id, "Host", &host.event, nullptr, 0,
                                               DPPLAYER_SERVERPLAYER));
        uint32_t size = sizeof desc;
        // The instance is given to the session when it opens, so it is read back from the provider
        // and not from the description passed in.
        ASSERT_EQ(DP_OK, host.dp->GetSessionDesc(&desc, &size));
        // The distance between the two addresses is the index of the host in the array: 0 for the
        // first and 1 for the second.
        instances[&host - hosts] = desc.guidInstance;
    }
    SetSocketNetAddress("");
    Peer guest;
    DpSessionDesc filter = {};
    filter.dwSize = kDpSessionDescSize;
    filter.guidApplication = kInProcessApp;
    struct Found {
        std::vector<DpGuid> instances;
    } found;
    // Returns true to go on to further sessions, where FirstSession stops at one. It captures
    // nothing, so it can be passed as a plain callback, and the list reaches it through context.
    auto collect = [](const DpSessionDesc* desc, uint32_t*, uint32_t flags, void* context) {
        if ((flags & DPESC_TIMEDOUT) == 0) {
            static_cast<Found*>(context)->instances.push_back(desc->guidInstance);
        }
        return true;
    };
    auto count = [&found](const DpGuid& instance) {
        return std::count(found.instances.begin(), found.instances.end(), instance);
    };
    for (int waited = 0; waited < kLineWaitMs; waited += 50) {
        // Each round starts with an empty list; otherwise a host found in two rounds would be
        // counted twice and fail the check for exactly one.
        found.instances.clear();
        ASSERT_EQ(DP_OK, guest.dp->EnumSessions(filter, 0, collect, &found,
                                                DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
        // Asks for at least one entry, not exactly one, so that a host listed twice ends the loop
        // at once and is reported by the checks below. Sessions of other machines may be in the
        // list and are not counted.
        if (count(instances[0]) > 0 && count(instances[1]) > 0) {
            break;
        }
        Sleep(50);
    }
    EXPECT_EQ(1, count(instances[0]));
    EXPECT_EQ(1, count(instances[1]));
    // Joining the second host shows that the instance decides where the guest goes: the text must
    // arrive at hosts[1].
    filter.guidInstance = instances[1];
    ASSERT_EQ(DP_OK, guest.dp->Open(filter, DPOPEN_JOIN));
    ASSERT_EQ(DP_OK, guest.dp->CreatePlayer(&guest.id, "G", &guest.event, nullptr, 0, 0));
    ASSERT_EQ(DP_OK, guest.dp->Send(guest.id, DPID_SERVERPLAYER, DPSEND_GUARANTEED, "hi", 2));
    DPID from = 0;
    std::vector<uint8_t> message;
    // Passes over system messages, such as the one about the guest's arrival. An empty message
    // means that Next gave up, and ends the loop too.
    do {
        message = hosts[1].Next(&from);
    } while (from == DPID_SYSMSG && !message.empty());
    EXPECT_EQ(std::string("hi"), std::string(message.begin(), message.end()));
}

} // namespace

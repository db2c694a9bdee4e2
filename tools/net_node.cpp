// net_node: one player of a network session over the socket provider, driven
// by lines on its standard input and reporting on its standard output, so
// that a test can run a host and guests as separate processes on one machine.
//
//   net_node host [--port N] [--name SESSION] [--max N] [--player NAME]
//   net_node join [--address HOST[:PORT][,...]] [--port N] [--player NAME]
//                 [--search-ms N]
//   common: [--save DIR] (each received message also goes to DIR/recv-<n>.bin)
//           [--keepalive INTERVAL_MS,SILENCE_MS]
//
// Commands (one a line):
//   send TO TEXT        sends TEXT to TO (0 every other player, 1 the host)
//   sendfile TO PATH    sends the whole file as one message
//   setdata ID VALUE    SetPlayerData(ID, 32-bit VALUE, DPSET_LOCAL)
//   players             lists the players: "player ID FLAGS NAME"
//   desc                prints the session: "desc players=N max=N flags=X"
//   joinable 0|1 [MAX]  the host allows or refuses new players
//   leave               closes the session and ends (also at end of input)
//   crash               ends at once without closing (a lost connection)
//
// Reports (one a line, flushed):
//   hosting port=P instance=HEX     joined instance=HEX ...
//   player id=N [search_ms=N connect_ms=N] (a guest: time to find the host,
//                                           and to join and create its player)
//   created id=N players=N name=S   destroyed id=N flags=X size=N data=V
//   sessionlost                     recv from=F to=T size=N crc=HEX [text=...]
//   ok COMMAND                      error WHAT result=HEX
//   left
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/direct_play.h"
#include "net/socket_direct_play.h"
#include "tools/net_node_support.h"

namespace {

// {4B56-...}: the application GUID of the test sessions.
const DpGuid kNodeApplication = {{0x4B, 0x56, 0x4E, 0x4F, 0x44, 0x45, 0x00, 0x01, 0x10, 0x20, 0x30,
                                  0x40, 0x50, 0x60, 0x70, 0x80}};

// Gives the 16 bytes as 32 lower-case hex digits in array order: 0x4B, 0x56 starts the text
// "4b56".
std::string GuidText(const DpGuid& guid)
{
    // 32 digits and a terminator. Each snprintf writes two digits and a terminator that the next
    // pass overwrites; the last pass starts at 30 and ends on the last byte, 32.
    char text[33];
    for (int i = 0; i < 16; ++i) {
        snprintf(text + 2 * i, 3, "%02x", guid.bytes[i]);
    }
    return text;
}

// keepAliveMs 0 means that no keep-alive setting is passed on, and an empty saveDir that no
// message is written to disk.
struct NodeOptions : CommonNodeOptions {
    std::string sessionName = "Loopback";
    std::string saveDir;
    int keepAliveMs = 0;
    int silenceMs = 0;
};

// One player on two threads. The main thread runs Start, the commands and Leave, while receiver_
// takes messages off dp_ and reports them, so report lines of both threads can come in any order.
// dp_ is used by both threads and must outlive receiver_.
class Node {
public:
    explicit Node(const NodeOptions& options) : options_(options) {}

    bool Start();
    void RunCommands();

private:
    bool Host();
    bool Join();
    void ReceiveLoop();
    void ReportMessage(DPID from, DPID to, const std::vector<uint8_t>& data);
    void OnCommand(const std::string& line);
    void Leave();

    NodeOptions options_;
    DirectPlay* dp_ = nullptr;
    // Filled in by CreatePlayer; every send names it as the sender.
    DPID id_ = 0;
    // Handed to CreatePlayer as the player's event; it wakes ReceiveLoop when messages wait.
    NetEvent received_;
    NetEvent stop_;
    std::thread receiver_;
    // Touched on the receiver thread only, so it needs no lock.
    int savedCount_ = 0;
};

bool Node::Start()
{
    // A negative port leaves the provider's own setting alone; 0 is passed on like any other port.
    if (options_.port >= 0) {
        SetSocketNetPort(static_cast<uint16_t>(options_.port));
    }
    if (!options_.address.empty()) {
        SetSocketNetAddress(options_.address.c_str());
    }
    if (options_.keepAliveMs > 0) {
        SetSocketKeepAlive(options_.keepAliveMs, options_.silenceMs);
    }
    InstallSocketDirectPlay();
    if (CreateDirectPlay(&dp_) != DP_OK) {
        Report("error create");
        return false;
    }
    const NetResult init =
        dp_->InitializeConnection(DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, 0);
    if (init != DP_OK) {
        Report("error initialize result=%08x", static_cast<uint32_t>(init));
        return false;
    }
    if (!(options_.mode == "host" ? Host() : Join())) {
        return false;
    }
    // Started last, when the session and the player exist. The failing paths above therefore leave
    // no running thread behind, which matters because destroying a joinable std::thread ends the
    // program.
    receiver_ = std::thread([this] { ReceiveLoop(); });
    return true;
}

bool Node::Host()
{
    DpSessionDesc desc = {};
    desc.dwSize = kDpSessionDescSize;
    desc.dwFlags = DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE | DPSESSION_DIRECTPLAYPROTOCOL;
    desc.guidApplication = kNodeApplication;
    desc.dwMaxPlayers = options_.maxPlayers;
    // A name longer than the field is cut to fit and still terminated.
    snprintf(desc.sessionName, sizeof desc.sessionName, "%s", options_.sessionName.c_str());
    NetResult result = dp_->Open(desc, DPOPEN_CREATE);
    if (result != DP_OK) {
        Report("error open result=%08x", static_cast<uint32_t>(result));
        return false;
    }
    result = dp_->CreatePlayer(&id_, options_.player.c_str(), &received_, nullptr, 0,
                               DPPLAYER_SERVERPLAYER);
    if (result != DP_OK) {
        Report("error createplayer result=%08x", static_cast<uint32_t>(result));
        return false;
    }
    // The request above left the instance GUID zero, so the session is read back to report the
    // instance that the provider holds. A guest prints the same field in its "joined" line.
    uint32_t size = sizeof desc;
    dp_->GetSessionDesc(&desc, &size);
    Report("hosting port=%u instance=%s", SocketHostPort(dp_), GuidText(desc.guidInstance).c_str());
    Report("player id=%u", id_);
    return true;
}

bool Node::Join()
{
    // Joins the first session of the test application that the search finds.
    DpSessionDesc filter = {};
    filter.dwSize = kDpSessionDescSize;
    filter.guidApplication = kNodeApplication;
    // Two clocks: this one covers the search alone, and `opening` below covers Open and
    // CreatePlayer together, so a slow search does not count as connect time.
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [](std::chrono::steady_clock::time_point since) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - since)
                                     .count());
    };
    DpSessionDesc found = {};
    if (!SearchFirstSession(dp_, kNodeApplication, options_.searchMs, &found)) {
        // The search tells only whether it found a session, so this code is a fixed one and not
        // the provider's answer.
        Report("error search result=%08x", static_cast<uint32_t>(DPERR_NOSESSIONS));
        return false;
    }
    const long searchMs = elapsedMs(start);
    const auto opening = std::chrono::steady_clock::now();
    // Only the size, the application and the instance are filled in; the instance picks the found
    // session out of others of the same application.
    DpSessionDesc desc = filter;
    desc.guidInstance = found.guidInstance;
    NetResult result = dp_->Open(desc, DPOPEN_JOIN);
    if (result != DP_OK) {
        Report("error join result=%08x", static_cast<uint32_t>(result));
        return false;
    }
    // Printed before the player is created, so an "error createplayer" line can still follow it.
    Report("joined instance=%s players=%u max=%u name=%s", GuidText(found.guidInstance).c_str(),
           found.dwCurrentPlayers, found.dwMaxPlayers, found.sessionName);
    result = dp_->CreatePlayer(&id_, options_.player.c_str(), &received_, nullptr, 0, 0);
    if (result != DP_OK) {
        Report("error createplayer result=%08x", static_cast<uint32_t>(result));
        return false;
    }
    Report("player id=%u search_ms=%ld connect_ms=%ld", id_, searchMs, elapsedMs(opening));
    return true;
}

// The body of receiver_. It sleeps until one of the two events is signalled, then takes messages
// until Receive gives none; a signal of stop_ ends it.
void Node::ReceiveLoop()
{
    std::vector<uint8_t> buffer(4096);
    for (;;) {
        // -1 waits without limit; the answer 0 stands for the first event, stop_.
        if (NetEvent::WaitEither(&stop_, &received_, -1) == 0) {
            return;
        }
        // Empties the queue before the next wait, because one signal may stand for several
        // messages.
        for (;;) {
            DPID from = 0;
            DPID to = 0;
            // Set anew on each pass, since Receive overwrites it with the message's size.
            uint32_t size = static_cast<uint32_t>(buffer.size());
            NetResult result = dp_->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size);
            // The size now holds what the message needs. A message of 10000 bytes fails on the
            // first 4096-byte buffer, the buffer grows to 10000 and the same message is asked for
            // again. The buffer never shrinks.
            if (result == DPERR_BUFFERTOOSMALL) {
                buffer.resize(size);
                continue;
            }
            if (result != DP_OK) {
                break;
            }
            // Copies just the bytes of this message; the rest of the buffer may hold remains of a
            // longer one.
            ReportMessage(from, to, std::vector<uint8_t>(buffer.begin(), buffer.begin() + size));
        }
    }
}

// Runs on the receiver thread. System messages become event lines and return early, so only player
// messages are saved, numbered and given a checksum.
void Node::ReportMessage(DPID from, DPID to, const std::vector<uint8_t>& data)
{
    // The first four bytes of a system message are its type, copied out because the byte buffer
    // promises no alignment for a wider read.
    if (from == DPID_SYSMSG && data.size() >= 4) {
        uint32_t type;
        memcpy(&type, data.data(), 4);
        // The size must match exactly before the bytes are copied over the structure; a message of
        // another size falls through to the plain "system" line.
        if (type == DPSYS_CREATEPLAYERORGROUP && data.size() == sizeof(DpSysCreatePlayer)) {
            DpSysCreatePlayer sys;
            memcpy(&sys, data.data(), sizeof sys);
            Report("created id=%u players=%u name=%s", sys.dpId, sys.dwCurrentPlayers,
                   sys.shortName);
        } else if (type == DPSYS_DESTROYPLAYERORGROUP &&
                   data.size() == sizeof(DpSysDestroyPlayer)) {
            DpSysDestroyPlayer sys;
            memcpy(&sys, data.data(), sizeof sys);
            // Shows the first four bytes of the player's local data as a number, the form in which
            // the setdata command stores it.
            uint32_t value = 0;
            memcpy(&value, sys.localData, 4);
            Report("destroyed id=%u flags=%x size=%u data=%u", sys.dpId, sys.dwFlags,
                   sys.dwLocalDataSize, value);
        } else if (type == DPSYS_SESSIONLOST) {
            Report("sessionlost");
        } else {
            Report("system type=%x size=%u", type, static_cast<uint32_t>(data.size()));
        }
        return;
    }
    std::string text;
    // Text is shown for at most 200 bytes, all from 0x20 to 0x7E. One line break inside turns it
    // off, which keeps a report on one line. An empty message passes and prints an empty text.
    bool printable = data.size() <= 200;
    for (uint8_t byte : data) {
        printable = printable && byte >= 0x20 && byte < 0x7F;
    }
    if (printable) {
        text = " text=" + std::string(data.begin(), data.end());
    }
    if (!options_.saveDir.empty()) {
        // Counts up before use, so the first file is recv-1.bin and the numbers follow the order
        // of arrival.
        const std::string path =
            options_.saveDir + "/recv-" + std::to_string(++savedCount_) + ".bin";
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fwrite(data.data(), 1, data.size(), file);
            fclose(file);
        }
    }
    Report("recv from=%u to=%u size=%u crc=%08x%s", from, to, static_cast<uint32_t>(data.size()),
           Crc32(data.data(), data.size()), text.c_str());
}

// Each branch leaves its outcome in `result`, which the end turns into one "ok" or "error" line. A
// known verb with unusable arguments fails its sscanf and ends as unknown-command.
void Node::OnCommand(const std::string& line)
{
    char verb[32] = {};
    unsigned long a = 0;
    unsigned long b = 0;
    int consumed = 0;
    // At most 31 characters, leaving room for the terminator. %n does not count as a conversion,
    // so 1 means a verb was found; a blank line gives no report.
    if (sscanf(line.c_str(), "%31s%n", verb, &consumed) != 1) {
        return;
    }
    const std::string command = verb;
    const char* rest = line.c_str() + consumed;
    NetResult result = DP_OK;
    // `consumed` is used again, now counted from `rest`. For "send 0 hello world" the verb takes
    // 4, `rest` is " 0 hello world", %n gives 3 and the text is "hello world", inner spaces kept.
    if (command == "send" && sscanf(rest, "%lu %n", &a, &consumed) == 1) {
        const std::string text = rest + consumed;
        result = dp_->Send(id_, static_cast<DPID>(a), DPSEND_GUARANTEED, text.data(),
                           static_cast<uint32_t>(text.size()));
    } else if (command == "sendfile" && sscanf(rest, "%lu %n", &a, &consumed) == 1) {
        std::vector<uint8_t> bytes;
        // The path is all that follows the number, so it may contain spaces.
        if (!ReadFileBytes(rest + consumed, &bytes)) {
            Report("error sendfile unreadable");
            return;
        }
        result = dp_->Send(id_, static_cast<DPID>(a), DPSEND_GUARANTEED, bytes.data(),
                           static_cast<uint32_t>(bytes.size()));
    } else if (command == "setdata" && sscanf(rest, "%lu %lu", &a, &b) == 2) {
        const uint32_t value = static_cast<uint32_t>(b);
        result = dp_->SetPlayerData(static_cast<DPID>(a), &value, sizeof value, DPSET_LOCAL);
    } else if (command == "players") {
        // Captures nothing, so that it can serve as a plain callback; true asks for the next
        // player.
        auto list = [](DPID id, uint32_t, const char* name, uint32_t flags, void*) {
            Report("player-listed id=%u flags=%x name=%s", id, flags, name);
            return true;
        };
        result = dp_->EnumPlayers(nullptr, list, nullptr, DPENUMPLAYERS_ALL);
    } else if (command == "desc") {
        DpSessionDesc desc = {};
        uint32_t size = sizeof desc;
        result = dp_->GetSessionDesc(&desc, &size);
        if (result == DP_OK) {
            Report("desc players=%u max=%u flags=%x", desc.dwCurrentPlayers, desc.dwMaxPlayers,
                   desc.dwFlags);
        }
    } else if (command == "joinable" && sscanf(rest, "%lu %lu", &a, &b) >= 1) {
        // Reads the whole description, changes it and writes it back, so the fields not named here
        // keep their values.
        DpSessionDesc desc = {};
        uint32_t size = sizeof desc;
        result = dp_->GetSessionDesc(&desc, &size);
        if (result == DP_OK) {
            if (b != 0) {
                desc.dwMaxPlayers = static_cast<uint32_t>(b);
            }
            // The flag has the opposite sense of the command: "joinable 1" clears it, and
            // "joinable 0 3" sets it with a limit of 3.
            desc.dwFlags = a != 0 ? desc.dwFlags & ~static_cast<uint32_t>(DPSESSION_JOINDISABLED)
                                  : desc.dwFlags | DPSESSION_JOINDISABLED;
            result = dp_->SetSessionDesc(desc, 0);
        }
    } else {
        Report("error unknown-command %s", command.c_str());
        return;
    }
    if (result == DP_OK) {
        Report("ok %s", command.c_str());
    } else {
        Report("error %s result=%08x", command.c_str(), static_cast<uint32_t>(result));
    }
}

// The order matters: the receiver must be signalled and joined before dp_ is deleted, because
// ReceiveLoop calls Receive on it.
void Node::Leave()
{
    dp_->Close();
    stop_.Signal();
    if (receiver_.joinable()) {
        receiver_.join();
    }
    delete dp_;
    dp_ = nullptr;
    Report("left");
}

// Reads commands until "leave" or the end of input, both of which close the session through Leave.
// "leave" and "crash" must be the whole line; with anything added they go to OnCommand as unknown.
void Node::RunCommands()
{
    char line[4096];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (text == "leave") {
            break;
        }
        if (text == "crash") {
            Report("crashing");
            fflush(stdout);
            // Skips Leave and all destructors, so the session is not closed from this side. The
            // exit code 3 tells this end from a normal one.
            _Exit(3);
        }
        OnCommand(text);
    }
    Leave();
}

bool ParseOptions(int argc, char** argv, NodeOptions* options)
{
    // The callback takes the options that only this node has and answers false for a name it does
    // not know. "--keepalive 1000,5000" fills both numbers; "1000" alone converts one and is
    // refused.
    return ParseNodeOptions(
        argc, argv, options, [options](const std::string& name, const char* value) {
            if (name == "--name") {
                options->sessionName = value;
            } else if (name == "--save") {
                options->saveDir = value;
            } else if (name == "--keepalive") {
                return sscanf(value, "%d,%d", &options->keepAliveMs, &options->silenceMs) == 2;
            } else {
                return false;
            }
            return true;
        });
}

} // namespace

// Exit codes: 2 for bad options, 1 when the session could not be started, 0 after leaving.
int main(int argc, char** argv)
{
    NodeOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: net_node host|join [--port N] [--address A] [--name S] [--max N] "
                        "[--player NAME] [--save DIR] [--search-ms N] [--keepalive I,S]\n");
        return 2;
    }
    Node node(options);
    if (!node.Start()) {
        return 1;
    }
    node.RunCommands();
    return 0;
}

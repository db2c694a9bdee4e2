#include "net/socket_direct_play.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "net/dp_hub.h"
#include "net/socket_port.h"

namespace {

typedef std::chrono::steady_clock Clock;

const char kSocketTcpIpName[] = "TCP/IP";
const int kConnectTimeoutMs = 3000;
const int kAnswerTimeoutMs = 3000;
const int kQueryTimeoutMs = 1000;
const int kFlushTimeoutMs = 2000;
const int kIoWaitMs = 50;
// The lobby under abuse. A connection that has not said what it wants
// (query or join) within kIdentifyMs is closed, pings or not; an answered
// query that its peer leaves open goes as well. A joined connection that
// has made no player within kPlayerDeadlineMs is closed (it would hold a
// seat). At most kMaxPendingPerAddress connections of one address and
// kMaxPending in all may wait unidentified; a newcomer beyond either limit
// takes the place of an old one that has said nothing, so a flood of idle
// connections cannot lock a real query out. Joined connections are bounded
// by the session's limit. An idle connection costs no thread (a connection's
// writer starts with its first frame).
const int kIdentifyMs = 2000;
const int kPlayerDeadlineMs = 10000;
const size_t kMaxPendingPerAddress = 64;
const size_t kMaxPending = 128;
// Connections taken from the listener in one round of the I/O thread.
const int kAcceptBurst = 256;
const int kDefaultKeepAliveMs = 1000;
// A guest that has left bytes unread this long has stopped reading.
const int kDefaultStallMs = 15000;
// How the host reads one guest: at most kRateFramesPerSecond frames and
// kRateBytesPerSecond bytes a second on average, kRateBurstFrames and
// kRateBurstBytes at once, and nothing more while the guest's messages
// that wait in the host's inbox reach kInboxShareBytes. What is not read
// waits in the network (the guest's own sends slow down); nothing is
// dropped, so a guest within the bounds sees no difference. A guest whose
// nations the computer plays sends a few hundred small messages in a few
// milliseconds at its turn, and some 2500 a second over a whole game.
const double kRateFramesPerSecond = 5000;
const double kRateBurstFrames = 10000;
const double kRateBytesPerSecond = 1024 * 1024;
const double kRateBurstBytes = 2 * 1024 * 1024;
const size_t kInboxShareBytes = 256u << 10;
// A guest that keeps the host reading at that pace, or its share of the
// inbox full, this long (its allowance never half refilled, its share never
// half emptied) floods and is closed.
const int kFloodMs = 5000;
// Bytes read from a connection but not yet handled, beyond which it is not
// read further until they are.
const size_t kMaxUnhandledBytes = 64u << 10;
// How long a local search waits for the hosts' answers.
const int kBroadcastAnswerMs = 300;
// A host silent this long is lost; a closed connection is seen at once.
const int kDefaultSilenceMs = 5000;
// More than this waiting to be written to one peer: the peer has stopped
// reading, and the connection counts as broken.
const size_t kMaxQueuedBytes = 32u << 20;
// The most bytes of queued frames joined into one write.
const size_t kWriteBatchBytes = 64u << 10;

// ---- settings --------------------------------------------------------------

struct SocketSettings {
    std::mutex lock;
    bool portSet = false;
    uint16_t port = kSocketNetDefaultPort;
    bool addressSet = false;
    std::string address;
    int keepAliveMs = kDefaultKeepAliveMs;
    int silenceMs = kDefaultSilenceMs;
    int stallMs = kDefaultStallMs;
    int floodMs = kFloodMs;
    bool versionSet = false;
    std::string version;
    void (*noticeSink)(const SocketNotice& notice) = nullptr;
};

SocketSettings& Settings()
{
    static SocketSettings settings;
    return settings;
}

int KeepAliveMs()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    return Settings().keepAliveMs;
}
int SilenceMs()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    return Settings().silenceMs;
}
int StallMs()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    return Settings().stallMs;
}
int FloodMs()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    return Settings().floodMs;
}

#ifndef KORVAN_BUILD_VERSION
#define KORVAN_BUILD_VERSION "1.0.0.0"
#endif

// The version field of a join: the text, cut and zero-filled.
void VersionField(const std::string& version, char out[kSocketVersionBytes])
{
    memset(out, 0, kSocketVersionBytes);
    memcpy(out, version.data(), std::min<size_t>(version.size(), kSocketVersionBytes - 1));
}

void Notice(SocketNoticeKind kind, const char* version, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void Notice(SocketNoticeKind kind, const char* version, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    void (*sink)(const SocketNotice&) = nullptr;
    {
        std::lock_guard<std::mutex> hold(Settings().lock);
        sink = Settings().noticeSink;
    }
    if (sink != nullptr) {
        sink(SocketNotice{kind, text, version != nullptr ? version : ""});
    } else {
        fprintf(stderr, "net: %s\n", text);
        fflush(stderr);
    }
}

// ---- little-endian records -----------------------------------------------------

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}
void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}
uint32_t GetU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

std::vector<uint8_t> StartFrame(uint32_t kind, size_t bodyBytes)
{
    std::vector<uint8_t> frame;
    frame.reserve(kSocketFrameHeaderBytes + bodyBytes);
    PutU32(frame, static_cast<uint32_t>(bodyBytes));
    PutU32(frame, kind);
    return frame;
}

void PutName(std::vector<uint8_t>& out, const char* name)
{
    char field[kDpShortNameBytes];
    CopyDpName(field, sizeof field, name);
    PutBytes(out, field, sizeof field);
}

// A received name: always terminated within its field.
void GetName(const uint8_t* at, char out[kDpShortNameBytes])
{
    memcpy(out, at, kDpShortNameBytes);
    out[kDpShortNameBytes - 1] = '\0';
}

std::vector<uint8_t> SessionFrame(uint32_t kind, const DpSessionDesc& desc)
{
    std::vector<uint8_t> frame = StartFrame(kind, kSocketSessionBytes);
    PutU32(frame, desc.dwFlags);
    PutBytes(frame, desc.guidInstance.bytes, 16);
    PutBytes(frame, desc.guidApplication.bytes, 16);
    PutU32(frame, desc.dwMaxPlayers);
    PutU32(frame, desc.dwCurrentPlayers);
    for (uint32_t word : desc.dwUser) {
        PutU32(frame, word);
    }
    char name[kDpSessionNameBytes];
    CopyDpName(name, sizeof name, desc.sessionName);
    PutBytes(frame, name, sizeof name);
    return frame;
}

DpSessionDesc ReadSession(const uint8_t* body)
{
    DpSessionDesc desc = {};
    desc.dwSize = kDpSessionDescSize;
    desc.dwFlags = GetU32(body);
    memcpy(desc.guidInstance.bytes, body + 4, 16);
    memcpy(desc.guidApplication.bytes, body + 20, 16);
    desc.dwMaxPlayers = GetU32(body + 36);
    desc.dwCurrentPlayers = GetU32(body + 40);
    for (int i = 0; i < 4; ++i) {
        desc.dwUser[i] = GetU32(body + 44 + 4 * i);
    }
    memcpy(desc.sessionName, body + 60, kDpSessionNameBytes);
    desc.sessionName[kDpSessionNameBytes - 1] = '\0';
    return desc;
}

std::vector<uint8_t> WordsFrame(uint32_t kind, std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> frame = StartFrame(kind, 4 * words.size());
    for (uint32_t word : words) {
        PutU32(frame, word);
    }
    return frame;
}

std::vector<uint8_t> DataFrame(DPID from, DPID to, const void* data, uint32_t size)
{
    std::vector<uint8_t> frame = StartFrame(kFrameData, 8 + size);
    PutU32(frame, from);
    PutU32(frame, to);
    PutBytes(frame, data, size);
    return frame;
}

// The largest body of any frame but a message's.
const uint32_t kMaxControlBody = 4 + kSocketMaxPlayers * (8 + kDpShortNameBytes);

// The largest frame body an object reads under its rules.
uint32_t MaxFrameBody(uint32_t maxMessageBytes)
{
    return std::max<uint32_t>(kMaxControlBody,
                              8 + std::min<uint32_t>(maxMessageBytes, kDpMaxMessageBytes));
}

// Whether a body has the size its kind needs.
bool BodySizeFits(uint32_t kind, uint32_t size, const uint8_t* body,
                  uint32_t maxMessageBytes = kDpMaxMessageBytes)
{
    switch (kind) {
    case kFrameQuery:
        return size == 20;
    case kFrameJoin:
        return size == 20 + kSocketVersionBytes;
    case kFrameRefusedVersion:
        return size == 4 + kSocketVersionBytes;
    case kFrameSession:
    case kFrameJoined:
        return size == kSocketSessionBytes;
    case kFrameRefused:
    case kFrameDestroyPlayer:
        return size == 4;
    case kFrameRoster:
        return size >= 4 && GetU32(body) <= kSocketMaxPlayers &&
               size == 4 + GetU32(body) * (8 + kDpShortNameBytes);
    case kFrameCreatePlayer:
        return size == 4 + kDpShortNameBytes;
    case kFramePlayerCreated:
    case kFrameSysDestroy:
        return size == 8;
    case kFrameData:
        return size >= 8 && size <= 8 + std::min<uint32_t>(maxMessageBytes, kDpMaxMessageBytes);
    case kFrameSysCreate:
        return size == 12 + kDpShortNameBytes;
    case kFramePing:
        return size == 0 || size == 4;
    default:
        return false;
    }
}

DpGuid NewInstanceGuid()
{
    static std::mutex lock;
    static std::mt19937_64 generator;
    static bool seeded = false;
    std::lock_guard<std::mutex> hold(lock);
    if (!seeded) {
        std::random_device device;
        std::seed_seq seed{device(), device(),
                           static_cast<unsigned>(Clock::now().time_since_epoch().count()),
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(&lock))};
        generator.seed(seed);
        seeded = true;
    }
    DpGuid guid;
    for (int i = 0; i < 16; i += 8) {
        const uint64_t word = generator();
        memcpy(guid.bytes + i, &word, 8);
    }
    return guid;
}

struct Target {
    std::string host;
    uint16_t port;
};

std::vector<Target> ParseTargets(const std::string& text, uint16_t defaultPort)
{
    std::vector<Target> targets;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string item = text.substr(start, end - start);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty()) {
            Target target = {item, defaultPort};
            const size_t colon = item.rfind(':');
            if (colon != std::string::npos) {
                const long port = strtol(item.c_str() + colon + 1, nullptr, 10);
                target.host = item.substr(0, colon);
                if (port > 0 && port < 65536) {
                    target.port = static_cast<uint16_t>(port);
                }
            }
            targets.push_back(target);
        }
        start = end + 1;
    }
    return targets;
}

// ---- one connection --------------------------------------------------------------

// A connected socket with its own writer thread (from its first frame on):
// a send only queues, so no sender ever waits on a peer, and the reader (the
// provider's I/O thread) never stops reading.
class Connection {
public:
    Connection(NetSocket s, uint32_t endpointId, uint32_t peerAddress = 0)
        : socket(s), endpoint(endpointId), peer(peerAddress)
    {
        lastHeard = Clock::now();
        accepted = lastHeard;
        lastQueued = lastHeard;
        progressAt = lastHeard;
        ackSentAt = lastHeard;
        tokensAt = lastHeard;
    }
    ~Connection()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        NetShutdown(socket);
        signal_.notify_all();
        if (writer_.joinable()) {
            writer_.join();
        }
        NetClose(socket);
    }

    // false when the connection is broken or its peer has stopped reading.
    bool Queue(std::vector<uint8_t> frame)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (broken || stopping_ || queuedBytes_ + frame.size() > kMaxQueuedBytes) {
                broken = true;
                return false;
            }
            queuedBytes_ += frame.size();
            queuedTotal_ += frame.size();
            queue_.push_back(std::move(frame));
            lastQueued = Clock::now();
            // The writer starts with the first frame: a connection that is
            // never answered (an idle one of a flood) costs no thread.
            if (!writer_.joinable()) {
                writer_ = std::thread([this] { WriteLoop(); });
            }
        }
        signal_.notify_all();
        return true;
    }

    // Waits (at most timeoutMs) until everything queued is written.
    void Flush(int timeoutMs)
    {
        std::unique_lock<std::mutex> hold(lock_);
        signal_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                         [this] { return (queue_.empty() && !writing_) || broken; });
    }

    // Everything queued has been written.
    bool Idle()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return queue_.empty() && !writing_;
    }

    Clock::time_point LastQueued()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return lastQueued;
    }

    // Every byte ever queued to the peer.
    uint64_t QueuedTotal()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return queuedTotal_;
    }

    const NetSocket socket;
    const uint32_t endpoint;
    const uint32_t peer;          // the remote IPv4 address (host side)
    std::vector<uint8_t> in;      // bytes read but not yet a whole frame (I/O thread only)
    bool member = false;          // joined the session (host side; I/O thread and hub lock)
    bool closeAfterFlush = false; // answered a query or refused a join
    bool dropped = false;         // taken out of the provider's list (under its lock)
    Clock::time_point lastHeard;  // I/O thread only
    Clock::time_point accepted;   // when it came (host side); a join restarts it
    std::atomic<bool> broken{false};
    // The reading of the peer (I/O thread only): bytes read of it so far,
    // what its pings say it has read of ours and since when that has
    // stood still, what our last ping told and when.
    uint64_t bytesRead = 0;
    uint64_t acked = 0;
    Clock::time_point progressAt;
    uint64_t ackSent = 0;
    Clock::time_point ackSentAt;
    // The host's reading of a guest (I/O thread only): its player, the
    // allowance of frames and bytes left and when it was last topped up,
    // and whether reading waits (for allowance or an emptier inbox).
    DPID player = 0;
    double frameTokens = kRateBurstFrames;
    double byteTokens = kRateBurstBytes;
    Clock::time_point tokensAt;
    bool held = false;
    bool atPace = false; // it presses the host (allowance spent or inbox share full)
    Clock::time_point atPaceSince;

private:
    // Everything queued goes out in one write (up to kWriteBatchBytes): the
    // frames a sender queues back to back cost the peer one wake-up.
    void WriteLoop()
    {
        std::vector<uint8_t> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                signal_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_ || broken) {
                    return;
                }
                batch.clear();
                batch.swap(queue_.front());
                queue_.pop_front();
                while (!queue_.empty() &&
                       batch.size() + queue_.front().size() <= kWriteBatchBytes) {
                    batch.insert(batch.end(), queue_.front().begin(), queue_.front().end());
                    queue_.pop_front();
                }
                queuedBytes_ -= batch.size();
                writing_ = true;
            }
            const bool sent = NetSendAll(socket, batch.data(), batch.size());
            {
                std::lock_guard<std::mutex> hold(lock_);
                writing_ = false;
                if (!sent) {
                    broken = true;
                }
            }
            signal_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable signal_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queuedBytes_ = 0;
    uint64_t queuedTotal_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    Clock::time_point lastQueued;
    std::thread writer_;
};

typedef std::shared_ptr<Connection> ConnectionPtr;

// Reads the next whole frame other than a ping from a connection whose I/O
// thread has not started (the query and the join handshake).
bool ReadFrameNow(Connection& c, int timeoutMs, uint32_t* kind, std::vector<uint8_t>* body)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t chunk[4096];
    for (;;) {
        if (c.in.size() >= kSocketFrameHeaderBytes) {
            const uint32_t size = GetU32(c.in.data());
            if (size > kSocketFrameMaxBody) {
                return false;
            }
            if (c.in.size() >= kSocketFrameHeaderBytes + size) {
                *kind = GetU32(c.in.data() + 4);
                body->assign(c.in.begin() + kSocketFrameHeaderBytes,
                             c.in.begin() + kSocketFrameHeaderBytes + size);
                c.in.erase(c.in.begin(), c.in.begin() + kSocketFrameHeaderBytes + size);
                if (!BodySizeFits(*kind, size, body->data())) {
                    return false;
                }
                if (*kind != kFramePing) {
                    return true;
                }
                continue;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        bool readable = false;
        NetSocket s = c.socket;
        if (left <= 0 || NetWaitReadable(&s, 1, static_cast<int>(left), &readable) <= 0) {
            return false;
        }
        const int got = NetReceive(c.socket, chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        c.bytesRead += static_cast<uint64_t>(got);
        c.in.insert(c.in.end(), chunk, chunk + got);
    }
}

struct FoundSession {
    DpSessionDesc desc;
    Target target;
};

// Asks one host for its session: true with the description when it has
// one of the application.
bool QueryHost(const Target& target, const DpGuid& application, DpSessionDesc* out)
{
    NetSocket s = NetConnect(target.host.c_str(), target.port, kQueryTimeoutMs);
    if (s == kNoSocket) {
        return false;
    }
    auto c = std::make_shared<Connection>(s, 0);
    std::vector<uint8_t> query = StartFrame(kFrameQuery, 20);
    PutU32(query, kSocketProtocolMark);
    PutBytes(query, application.bytes, 16);
    c->Queue(std::move(query));
    uint32_t kind = 0;
    std::vector<uint8_t> body;
    if (!ReadFrameNow(*c, kQueryTimeoutMs, &kind, &body) || kind != kFrameSession) {
        return false;
    }
    *out = ReadSession(body.data());
    return true;
}

} // namespace

// Whether a search address asks the local networks (it names nothing).
bool AsksLocalNetworks(const std::string& address)
{
    return address.find_first_not_of(" \t,") == std::string::npos;
}

// Asks the local networks who hosts: every host that answers within
// kBroadcastAnswerMs, as an address to ask (the answering address, the
// port it listens on).
std::vector<Target> BroadcastForHosts(const DpGuid& application)
{
    std::vector<Target> targets;
    NetSocket s = NetDatagramOpen(0);
    if (s == kNoSocket) {
        return targets;
    }
    std::vector<uint8_t> query;
    PutU32(query, kSocketSearchMark);
    PutBytes(query, application.bytes, 16);
    for (uint32_t address : NetBroadcastAddresses()) {
        NetDatagramSend(s, address, kSocketSearchPort, query.data(), query.size());
    }
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kBroadcastAnswerMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        bool readable = false;
        NetSocket wait = s;
        if (left <= 0 || NetWaitReadable(&wait, 1, static_cast<int>(left), &readable) <= 0) {
            break;
        }
        uint8_t answer[16];
        uint32_t from = 0;
        uint16_t fromPort = 0;
        const int got = NetDatagramReceive(s, answer, sizeof answer, &from, &fromPort);
        if (got != 8 || GetU32(answer) != kSocketAnswerMark || GetU32(answer + 4) == 0 ||
            GetU32(answer + 4) > 65535) {
            continue;
        }
        char text[16];
        NetFormatAddress(from, text);
        const Target target = {text, static_cast<uint16_t>(GetU32(answer + 4))};
        if (std::none_of(targets.begin(), targets.end(), [&target](const Target& t) {
                return t.host == target.host && t.port == target.port;
            })) {
            targets.push_back(target);
        }
    }
    NetClose(s);
    return targets;
}

// ---- the provider ------------------------------------------------------------------

class SocketDirectPlay : public DirectPlay, private DpHubSink {
public:
    SocketDirectPlay() {}
    ~SocketDirectPlay() override
    {
        CloseAll();
        if (search_.joinable()) {
            search_.join();
        }
    }

    NetResult EnumConnections(const DpGuid* application, DpEnumConnectionsCallback callback,
                              void* context, uint32_t flags) override;
    NetResult InitializeConnection(const void* connection, uint32_t size, uint32_t flags) override;
    NetResult EnumSessions(const DpSessionDesc& desc, uint32_t timeout,
                           DpEnumSessionsCallback callback, void* context, uint32_t flags) override;
    NetResult Open(const DpSessionDesc& desc, uint32_t flags) override;
    NetResult Close() override;
    NetResult CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal* event,
                           const void* data, uint32_t dataSize, uint32_t flags) override;
    NetResult DestroyPlayer(DPID id) override;
    NetResult EnumPlayers(const DpGuid* session, DpEnumPlayersCallback callback, void* context,
                          uint32_t flags) override;
    NetResult Receive(DPID* from, DPID* to, uint32_t flags, void* buffer, uint32_t* size) override
    {
        return inbox_.Receive(from, to, flags, buffer, size);
    }
    NetResult Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) override;
    NetResult SendEx(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size,
                     uint32_t priority, uint32_t timeout, void* context,
                     uint32_t* messageId) override
    {
        if (messageId != nullptr) {
            *messageId = 0;
        }
        return Send(from, to, flags, data, size);
    }
    NetResult GetSessionDesc(void* buffer, uint32_t* size) override;
    NetResult SetSessionDesc(const DpSessionDesc& desc, uint32_t flags) override;
    NetResult SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags) override;

    uint16_t HostPort()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return role_ == kHost ? hostPort_ : 0;
    }
    void SetRules(const DpMessageRules& rules)
    {
        std::lock_guard<std::mutex> hold(lock_);
        rules_ = rules;
        if (role_ == kHost) {
            hub_.SetRules(rules);
        }
    }
    size_t WaitingBytesFrom(DPID from) { return inbox_.QueuedBytesFrom(from); }
    std::string RefusingVersion()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return refusingVersion_;
    }

private:
    enum Role { kNone, kHost, kGuest };

    // DpHubSink (host; called with lock_ held).
    void SendToEndpoint(uint32_t endpoint, DPID from, DPID to, const void* data,
                        uint32_t size) override;
    void CreatedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags, uint32_t currentPlayers,
                          const char* shortName) override;
    void DestroyedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags) override;
    void SessionChangedFor(uint32_t endpoint, const DpSessionDesc& desc) override;
    ConnectionPtr FindConnectionLocked(uint32_t endpoint);

    NetResult StateLocked() const
    {
        if (role_ != kNone && !lost_) {
            return DP_OK;
        }
        return lost_ ? DPERR_CONNECTIONLOST : DPERR_NOSESSIONS;
    }
    NetResult Host(const DpSessionDesc& desc);
    NetResult Join(const DpSessionDesc& desc);
    void CloseAll();

    // The I/O thread.
    void IoLoop();
    void ReadFrom(const ConnectionPtr& c);
    void HandleFrames(const ConnectionPtr& c);
    bool HandleFrame(const ConnectionPtr& c, uint32_t kind, const uint8_t* body, uint32_t size);
    bool HandleHostFrame(const ConnectionPtr& c, uint32_t kind, const uint8_t* body, uint32_t size);
    bool HandleGuestFrame(uint32_t kind, const uint8_t* body, uint32_t size);
    void DropConnection(const ConnectionPtr& c);
    void AcceptConnections(NetSocket listener);
    void AnswerSearches(NetSocket beacon);
    bool MayHandle(const ConnectionPtr& c, uint32_t size);
    void TakeAcknowledgement(const ConnectionPtr& c, uint32_t readLow);
    void KeepAlive();

    // The search.
    void StartSearch(const DpGuid& application);
    void StopSearch();

    std::mutex lock_;
    bool initialised_ = false;
    Role role_ = kNone;
    DpMessageRules rules_;
    std::string version_; // the version this object's session runs (from Open)
    std::string refusingVersion_;
    bool lost_ = false;
    DpInbox inbox_;
    std::vector<ConnectionPtr> connections_; // host: its guests; guest: its host
    std::thread io_;
    std::atomic<bool> stopIo_{false};

    // Host.
    NetSocket listener_ = kNoSocket;
    NetSocket beacon_ = kNoSocket; // answers the local search
    uint16_t hostPort_ = 0;
    DpHub hub_;
    uint32_t nextEndpoint_ = 1;

    // Guest.
    DpSessionDesc guestDesc_ = {};
    std::vector<DpHubPlayer> roster_;
    std::condition_variable answered_;
    bool awaitingAnswer_ = false;
    DpReceiveSignal* pendingSignal_ = nullptr; // of the player being created
    char pendingName_[kDpShortNameBytes] = {};
    NetResult answerResult_ = DP_OK;
    DPID answerId_ = 0;

    // Search: the last round's answers (what EnumSessions lists), every
    // session ever answered (where Open finds the host of an instance, also
    // after the search stopped), and the thread asking the next round. A
    // round that was running when the search stopped is discarded.
    std::vector<FoundSession> found_;
    std::vector<FoundSession> known_;
    uint32_t searchGeneration_ = 0;
    std::thread search_;
    std::atomic<bool> searchRunning_{false};
};

// ---- connections and sessions ------------------------------------------------------

NetResult SocketDirectPlay::EnumConnections(const DpGuid* application,
                                            DpEnumConnectionsCallback callback, void* context,
                                            uint32_t flags)
{
    if (callback == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    callback(&DPSPGUID_TCPIP, DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, kSocketTcpIpName,
             0, context);
    return DP_OK;
}

NetResult SocketDirectPlay::InitializeConnection(const void* connection, uint32_t size,
                                                 uint32_t flags)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (initialised_) {
        return DPERR_ALREADYINITIALIZED;
    }
    if (connection == nullptr || size != sizeof(DpGuid) ||
        memcmp(connection, DPSPGUID_TCPIP.bytes, sizeof(DpGuid)) != 0) {
        return DPERR_INVALIDPARAMS;
    }
    initialised_ = true;
    return DP_OK;
}

void SocketDirectPlay::StartSearch(const DpGuid& application)
{
    if (searchRunning_) {
        return;
    }
    if (search_.joinable()) {
        search_.join();
    }
    searchRunning_ = true;
    const std::vector<Target> targets = ParseTargets(GetSocketNetAddress(), GetSocketNetPort());
    uint32_t generation;
    {
        std::lock_guard<std::mutex> hold(lock_);
        generation = searchGeneration_;
    }
    const bool local = AsksLocalNetworks(GetSocketNetAddress());
    search_ = std::thread([this, targets, application, generation, local] {
        std::vector<FoundSession> found;
        const std::vector<Target> asked = local ? BroadcastForHosts(application) : targets;
        for (const Target& target : asked) {
            DpSessionDesc desc;
            if (QueryHost(target, application, &desc)) {
                // A host heard on two networks (this machine's loopback and
                // its own network) is listed once.
                const bool again =
                    std::any_of(found.begin(), found.end(), [&desc](const FoundSession& f) {
                        return f.desc.guidInstance == desc.guidInstance;
                    });
                if (!again) {
                    found.push_back({desc, target});
                }
            }
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (generation == searchGeneration_) {
                found_ = found;
                for (const FoundSession& f : found) {
                    auto same = [&f](const FoundSession& k) {
                        return k.desc.guidInstance == f.desc.guidInstance;
                    };
                    known_.erase(std::remove_if(known_.begin(), known_.end(), same), known_.end());
                    known_.push_back(f);
                }
            }
        }
        searchRunning_ = false;
    });
}

void SocketDirectPlay::StopSearch()
{
    std::lock_guard<std::mutex> hold(lock_);
    searchGeneration_ += 1;
    found_.clear();
}

NetResult SocketDirectPlay::EnumSessions(const DpSessionDesc& desc, uint32_t timeout,
                                         DpEnumSessionsCallback callback, void* context,
                                         uint32_t flags)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!initialised_) {
            return DPERR_UNINITIALIZED;
        }
    }
    if ((flags & DPENUMSESSIONS_STOPASYNC) != 0) {
        StopSearch();
        return DP_OK;
    }
    if (callback == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    if ((flags & DPENUMSESSIONS_ASYNC) != 0) {
        // Lists what the last round of questions found and starts the next
        // round when none is running: the call itself never waits.
        StartSearch(desc.guidApplication);
    } else {
        StartSearch(desc.guidApplication);
        if (search_.joinable()) {
            search_.join();
        }
    }
    std::vector<DpSessionDesc> listed;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const DpGuid none = {};
        for (const FoundSession& f : found_) {
            const DpSessionDesc& s = f.desc;
            if (desc.guidApplication != none && s.guidApplication != desc.guidApplication) {
                continue;
            }
            const bool closed =
                (s.dwFlags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)) != 0 ||
                (s.dwMaxPlayers != 0 && s.dwCurrentPlayers >= s.dwMaxPlayers);
            if ((flags & DPENUMSESSIONS_ALL) == 0 && closed) {
                continue;
            }
            listed.push_back(s);
        }
    }
    for (const DpSessionDesc& s : listed) {
        uint32_t wait = timeout;
        if (!callback(&s, &wait, 0, context)) {
            return DP_OK;
        }
    }
    uint32_t wait = timeout;
    callback(nullptr, &wait, DPESC_TIMEDOUT, context);
    return DP_OK;
}

NetResult SocketDirectPlay::Open(const DpSessionDesc& desc, uint32_t flags)
{
    bool lost;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!initialised_) {
            return DPERR_UNINITIALIZED;
        }
        if (role_ != kNone && !lost_) {
            return DPERR_ALREADYINITIALIZED;
        }
        lost = lost_;
    }
    if (lost) {
        CloseAll(); // what is left of a session whose host was lost
    }
    const uint32_t mode = flags & (DPOPEN_CREATE | DPOPEN_JOIN);
    if (mode == DPOPEN_CREATE) {
        return Host(desc);
    }
    if (mode == DPOPEN_JOIN) {
        return Join(desc);
    }
    return DPERR_INVALIDFLAGS;
}

NetResult SocketDirectPlay::Host(const DpSessionDesc& desc)
{
    NetSocket listener = NetListen(GetSocketNetPort());
    if (listener == kNoSocket) {
        return DPERR_CANNOTCREATESERVER;
    }
    // Without the local search's port (another program holds it alone) the
    // host is still found at its address.
    NetSocket beacon = NetDatagramOpen(kSocketSearchPort);
    std::lock_guard<std::mutex> hold(lock_);
    DpSessionDesc start = desc;
    start.guidInstance = NewInstanceGuid();
    hub_.Start(start, this);
    hub_.SetRules(rules_);
    version_ = GetSocketProgramVersion();
    beacon_ = beacon;
    listener_ = listener;
    hostPort_ = NetLocalPort(listener);
    role_ = kHost;
    lost_ = false;
    nextEndpoint_ = 1;
    stopIo_ = false;
    io_ = std::thread([this] { IoLoop(); });
    return DP_OK;
}

NetResult SocketDirectPlay::Join(const DpSessionDesc& desc)
{
    Target target;
    {
        std::lock_guard<std::mutex> hold(lock_);
        refusingVersion_.clear();
        auto it = std::find_if(known_.begin(), known_.end(), [&desc](const FoundSession& f) {
            return f.desc.guidInstance == desc.guidInstance;
        });
        if (it == known_.end()) {
            return DPERR_NOSESSIONS;
        }
        target = it->target;
    }
    NetSocket s = NetConnect(target.host.c_str(), target.port, kConnectTimeoutMs);
    if (s == kNoSocket) {
        return DPERR_NOCONNECTION;
    }
    auto c = std::make_shared<Connection>(s, 0);
    const std::string version = GetSocketProgramVersion();
    std::vector<uint8_t> join = StartFrame(kFrameJoin, 20 + kSocketVersionBytes);
    PutU32(join, kSocketProtocolMark);
    PutBytes(join, desc.guidInstance.bytes, 16);
    char field[kSocketVersionBytes];
    VersionField(version, field);
    PutBytes(join, field, sizeof field);
    c->Queue(std::move(join));
    uint32_t kind = 0;
    std::vector<uint8_t> body;
    if (!ReadFrameNow(*c, kAnswerTimeoutMs, &kind, &body)) {
        return DPERR_NOCONNECTION;
    }
    if (kind == kFrameRefusedVersion) {
        char theirs[kSocketVersionBytes];
        memcpy(theirs, body.data() + 4, sizeof theirs);
        theirs[kSocketVersionBytes - 1] = '\0';
        {
            std::lock_guard<std::mutex> hold(lock_);
            refusingVersion_ = theirs;
        }
        Notice(kNoticeHostVersionRefused, theirs,
               "the host runs version %s, this program %s: it does not take this guest", theirs,
               field);
        return kSocketErrVersion;
    }
    if (kind == kFrameRefused) {
        const NetResult refused = static_cast<NetResult>(GetU32(body.data()));
        return refused == DP_OK ? DPERR_NONEWPLAYERS : refused;
    }
    if (kind != kFrameJoined) {
        return DPERR_NOCONNECTION;
    }
    std::lock_guard<std::mutex> hold(lock_);
    c->member = true;
    version_ = version;
    refusingVersion_.clear();
    guestDesc_ = ReadSession(body.data());
    roster_.clear();
    connections_.assign(1, c);
    role_ = kGuest;
    lost_ = false;
    stopIo_ = false;
    io_ = std::thread([this] { IoLoop(); });
    return DP_OK;
}

void SocketDirectPlay::CloseAll()
{
    std::vector<ConnectionPtr> connections;
    {
        std::lock_guard<std::mutex> hold(lock_);
        connections = connections_;
    }
    // What was sent before the close still goes out.
    for (const ConnectionPtr& c : connections) {
        c->Flush(kFlushTimeoutMs);
    }
    stopIo_ = true;
    if (io_.joinable()) {
        io_.join();
    }
    std::vector<ConnectionPtr> closing;
    std::unique_lock<std::mutex> hold(lock_);
    closing.swap(connections_);
    NetClose(listener_);
    listener_ = kNoSocket;
    NetClose(beacon_);
    beacon_ = kNoSocket;
    hostPort_ = 0;
    role_ = kNone;
    lost_ = false;
    roster_.clear();
    if (awaitingAnswer_) {
        answerResult_ = DPERR_CONNECTIONLOST;
        awaitingAnswer_ = false;
        answered_.notify_all();
    }
    inbox_.Clear();
    // The connections close after the lock is released: a writer may take
    // a moment to give up on a peer that stopped reading.
    hold.unlock();
    closing.clear();
}

NetResult SocketDirectPlay::Close()
{
    CloseAll();
    return DP_OK;
}

// ---- players ---------------------------------------------------------------------------

NetResult SocketDirectPlay::CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal* event,
                                         const void* data, uint32_t dataSize, uint32_t flags)
{
    if (id == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    std::unique_lock<std::mutex> hold(lock_);
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (role_ == kHost) {
        // The own inbox takes the player before the hub announces it, so a
        // message sent to it at once is not lost.
        DPID created = 0;
        const NetResult result = hub_.AddPlayer(kDpHostEndpoint, shortName, flags, &created);
        if (result == DP_OK) {
            inbox_.AddLocalPlayer(created, event);
            *id = created;
        }
        return result;
    }
    if ((flags & DPPLAYER_SERVERPLAYER) != 0) {
        return DPERR_CANTCREATEPLAYER;
    }
    if (awaitingAnswer_) {
        return DPERR_GENERIC;
    }
    std::vector<uint8_t> frame = StartFrame(kFrameCreatePlayer, 4 + kDpShortNameBytes);
    PutU32(frame, flags);
    PutName(frame, shortName);
    awaitingAnswer_ = true;
    answerResult_ = DPERR_TIMEOUT;
    answerId_ = 0;
    if (!connections_[0]->Queue(std::move(frame))) {
        awaitingAnswer_ = false;
        return DPERR_CONNECTIONLOST;
    }
    // The I/O thread takes the answer and registers the player in the inbox
    // before it reads anything after it.
    pendingSignal_ = event;
    CopyDpName(pendingName_, sizeof pendingName_, shortName);
    answered_.wait_for(hold, std::chrono::milliseconds(kAnswerTimeoutMs),
                       [this] { return !awaitingAnswer_; });
    awaitingAnswer_ = false;
    pendingSignal_ = nullptr;
    if (answerResult_ == DP_OK) {
        *id = answerId_;
    }
    return answerResult_;
}

NetResult SocketDirectPlay::DestroyPlayer(DPID id)
{
    std::lock_guard<std::mutex> hold(lock_);
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (role_ == kHost) {
        const NetResult result = hub_.RemovePlayer(kDpHostEndpoint, id);
        if (result == DP_OK) {
            inbox_.RemoveLocalPlayer(id);
        }
        return result;
    }
    if (!inbox_.IsLocalPlayer(id)) {
        const bool known = std::any_of(roster_.begin(), roster_.end(),
                                       [id](const DpHubPlayer& p) { return p.id == id; });
        return known ? DPERR_ACCESSDENIED : DPERR_INVALIDPLAYER;
    }
    inbox_.RemoveLocalPlayer(id);
    roster_.erase(std::remove_if(roster_.begin(), roster_.end(),
                                 [id](const DpHubPlayer& p) { return p.id == id; }),
                  roster_.end());
    connections_[0]->Queue(WordsFrame(kFrameDestroyPlayer, {id}));
    return DP_OK;
}

NetResult SocketDirectPlay::EnumPlayers(const DpGuid* session, DpEnumPlayersCallback callback,
                                        void* context, uint32_t flags)
{
    std::vector<DpHubPlayer> players;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const NetResult state = StateLocked();
        if (state != DP_OK) {
            return state;
        }
        const DpSessionDesc& desc = role_ == kHost ? hub_.Desc() : guestDesc_;
        if (session != nullptr && *session != desc.guidInstance) {
            return DPERR_UNSUPPORTED;
        }
        players = role_ == kHost ? hub_.Players() : roster_;
    }
    return EnumHubPlayers(players, inbox_, callback, context);
}

NetResult SocketDirectPlay::SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags)
{
    if ((flags & DPSET_LOCAL) == 0) {
        return DPERR_UNSUPPORTED; // remote data: nothing of the game uses it
    }
    std::lock_guard<std::mutex> hold(lock_);
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    const bool known = role_ == kHost
                           ? hub_.FindPlayer(id) != nullptr
                           : std::any_of(roster_.begin(), roster_.end(),
                                         [id](const DpHubPlayer& p) { return p.id == id; });
    if (!known) {
        return DPERR_INVALIDPLAYER;
    }
    return inbox_.SetLocalData(id, data, size);
}

// ---- messages and the description --------------------------------------------------------

NetResult SocketDirectPlay::Send(DPID from, DPID to, uint32_t flags, const void* data,
                                 uint32_t size)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (size > std::min<uint32_t>(rules_.maxMessageBytes, kDpMaxMessageBytes) ||
        (size > 0 && data == nullptr)) {
        return DPERR_INVALIDPARAMS;
    }
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (role_ == kHost) {
        return hub_.Route(kDpHostEndpoint, from, to, data, size);
    }
    if (!inbox_.IsLocalPlayer(from)) {
        return DPERR_INVALIDPLAYER;
    }
    if (to != DPID_ALLPLAYERS && std::none_of(roster_.begin(), roster_.end(),
                                              [to](const DpHubPlayer& p) { return p.id == to; })) {
        return DPERR_INVALIDPLAYER;
    }
    return connections_[0]->Queue(DataFrame(from, to, data, size)) ? DP_OK : DPERR_CONNECTIONLOST;
}

NetResult SocketDirectPlay::GetSessionDesc(void* buffer, uint32_t* size)
{
    if (size == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    std::lock_guard<std::mutex> hold(lock_);
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (buffer == nullptr || *size < sizeof(DpSessionDesc)) {
        *size = sizeof(DpSessionDesc);
        return DPERR_BUFFERTOOSMALL;
    }
    const DpSessionDesc& desc = role_ == kHost ? hub_.Desc() : guestDesc_;
    memcpy(buffer, &desc, sizeof desc);
    *size = sizeof(DpSessionDesc);
    return DP_OK;
}

NetResult SocketDirectPlay::SetSessionDesc(const DpSessionDesc& desc, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(lock_);
    const NetResult state = StateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (role_ != kHost) {
        return DPERR_ACCESSDENIED;
    }
    hub_.UpdateDesc(desc);
    return DP_OK;
}

// ---- the hub's deliveries (host) ---------------------------------------------------------

ConnectionPtr SocketDirectPlay::FindConnectionLocked(uint32_t endpoint)
{
    for (const ConnectionPtr& c : connections_) {
        if (c->endpoint == endpoint && c->member) {
            return c;
        }
    }
    return nullptr;
}

void SocketDirectPlay::SendToEndpoint(uint32_t endpoint, DPID from, DPID to, const void* data,
                                      uint32_t size)
{
    if (endpoint == kDpHostEndpoint) {
        inbox_.Deliver(from, to, data, size);
    } else if (ConnectionPtr c = FindConnectionLocked(endpoint)) {
        c->Queue(DataFrame(from, to, data, size));
    }
}

void SocketDirectPlay::CreatedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags,
                                        uint32_t currentPlayers, const char* shortName)
{
    if (endpoint == kDpHostEndpoint) {
        inbox_.DeliverCreatePlayer(id, flags, currentPlayers, shortName);
    } else if (ConnectionPtr c = FindConnectionLocked(endpoint)) {
        std::vector<uint8_t> frame = StartFrame(kFrameSysCreate, 12 + kDpShortNameBytes);
        PutU32(frame, id);
        PutU32(frame, flags);
        PutU32(frame, currentPlayers);
        PutName(frame, shortName);
        c->Queue(std::move(frame));
    }
}

void SocketDirectPlay::DestroyedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags)
{
    if (endpoint == kDpHostEndpoint) {
        inbox_.DeliverDestroyPlayer(id, flags);
    } else if (ConnectionPtr c = FindConnectionLocked(endpoint)) {
        c->Queue(WordsFrame(kFrameSysDestroy, {id, flags}));
    }
}

void SocketDirectPlay::SessionChangedFor(uint32_t endpoint, const DpSessionDesc& desc)
{
    if (ConnectionPtr c = FindConnectionLocked(endpoint)) {
        c->Queue(SessionFrame(kFrameSession, desc));
    }
}

// ---- the I/O thread ----------------------------------------------------------------------

void SocketDirectPlay::IoLoop()
{
    // What came with the join's answer (the roster, perhaps more) first.
    std::vector<ConnectionPtr> joined;
    {
        std::lock_guard<std::mutex> hold(lock_);
        joined = connections_;
    }
    for (const ConnectionPtr& c : joined) {
        HandleFrames(c);
    }
    while (!stopIo_) {
        std::vector<ConnectionPtr> connections;
        NetSocket listener;
        {
            std::lock_guard<std::mutex> hold(lock_);
            connections = connections_;
            listener = listener_;
        }
        std::vector<NetSocket> sockets;
        if (listener != kNoSocket) {
            sockets.push_back(listener);
        }
        NetSocket beacon;
        {
            std::lock_guard<std::mutex> hold(lock_);
            beacon = beacon_;
        }
        if (beacon != kNoSocket) {
            sockets.push_back(beacon);
        }
        const size_t first = sockets.size();
        // A connection whose reading waits (its allowance, the inbox) is not
        // asked; the wait's time-out comes round to it again.
        std::vector<ConnectionPtr> asked;
        for (const ConnectionPtr& c : connections) {
            if (c->held) {
                HandleFrames(c);
            }
            if (!c->held && c->in.size() < kMaxUnhandledBytes) {
                asked.push_back(c);
                sockets.push_back(c->socket);
            }
        }
        std::unique_ptr<bool[]> readable(new bool[sockets.size() + 1]);
        const int ready = NetWaitReadable(sockets.data(), static_cast<int>(sockets.size()),
                                          kIoWaitMs, readable.get());
        if (stopIo_) {
            break;
        }
        if (listener != kNoSocket && ready > 0 && readable[0]) {
            AcceptConnections(listener);
        }
        if (beacon != kNoSocket && ready > 0 && readable[first - 1]) {
            AnswerSearches(beacon);
        }
        for (size_t i = 0; i < asked.size(); ++i) {
            if (ready > 0 && readable[first + i]) {
                ReadFrom(asked[i]);
            }
        }
        KeepAlive();
    }
}

// Takes what waits at the listener (a burst at most), each newcomer in
// place of the oldest connection that has said nothing when the limits are
// reached (the oldest of its own address, or beyond the overall limit the
// oldest of the address that holds the most). A connection whose words have
// arrived but are not yet read is heard first (it may be a real query); one
// that is answered and closing is no longer waiting, so its answer still
// goes out.
void SocketDirectPlay::AcceptConnections(NetSocket listener)
{
    // The connections waiting unidentified, per address, oldest first (the
    // list keeps the order in which they came); kept up to date through the
    // burst so that each newcomer costs little however many wait.
    std::map<uint32_t, std::deque<ConnectionPtr>> waiting;
    size_t pending = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const ConnectionPtr& c : connections_) {
            if (!c->member && !c->closeAfterFlush) {
                waiting[c->peer].push_back(c);
                ++pending;
            }
        }
    }
    for (int taken = 0; taken < kAcceptBurst; ++taken) {
        uint32_t peer = 0;
        NetSocket s = NetAccept(listener, &peer);
        if (s == kNoSocket) {
            break;
        }
        std::vector<ConnectionPtr> evicted; // closed after the lock is released
        for (;;) {
            std::deque<ConnectionPtr>* from = nullptr;
            auto own = waiting.find(peer);
            if (own != waiting.end() && own->second.size() >= kMaxPendingPerAddress) {
                from = &own->second;
            } else if (pending >= kMaxPending) {
                // Beyond the overall limit the address that holds the most
                // gives way, so one address cannot crowd out the others.
                for (auto& of : waiting) {
                    if (!from || of.second.size() > from->size()) {
                        from = &of.second;
                    }
                }
            }
            if (from == nullptr || from->empty()) {
                break;
            }
            ConnectionPtr out = from->front();
            from->pop_front();
            --pending;
            bool readable = false;
            NetSocket candidate = out->socket;
            if (NetWaitReadable(&candidate, 1, 0, &readable) > 0 && readable) {
                ReadFrom(out); // a query is answered, a join joins
            }
            std::lock_guard<std::mutex> hold(lock_);
            if (out->dropped || out->member || out->closeAfterFlush) {
                continue; // no longer waiting: look again
            }
            auto it = std::find(connections_.begin(), connections_.end(), out);
            if (it != connections_.end()) {
                out->dropped = true;
                connections_.erase(it);
                evicted.push_back(out);
            }
            break;
        }
        ConnectionPtr added;
        {
            std::lock_guard<std::mutex> hold(lock_);
            added = std::make_shared<Connection>(s, nextEndpoint_++, peer);
            connections_.push_back(added);
        }
        waiting[peer].push_back(added);
        ++pending;
        evicted.clear();
        bool more = false;
        if (NetWaitReadable(&listener, 1, 0, &more) <= 0 || !more) {
            break;
        }
    }
}

void SocketDirectPlay::ReadFrom(const ConnectionPtr& c)
{
    uint8_t chunk[65536];
    const int got = NetReceive(c->socket, chunk, sizeof chunk);
    if (got <= 0) {
        DropConnection(c);
        return;
    }
    c->lastHeard = Clock::now();
    c->bytesRead += static_cast<uint64_t>(got);
    c->in.insert(c->in.end(), chunk, chunk + got);
    HandleFrames(c);
}

// The host's allowance for reading one more frame of a guest: false (and
// the connection held) when the guest has used it up or its messages fill
// its share of the inbox.
bool SocketDirectPlay::MayHandle(const ConnectionPtr& c, uint32_t size)
{
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - c->tokensAt).count();
    c->tokensAt = now;
    c->frameTokens = std::min(kRateBurstFrames, c->frameTokens + seconds * kRateFramesPerSecond);
    c->byteTokens = std::min(kRateBurstBytes, c->byteTokens + seconds * kRateBytesPerSecond);
    const size_t queued = c->player != 0 ? inbox_.QueuedBytesFrom(c->player) : 0;
    const bool full = queued >= kInboxShareBytes;
    const bool spent = c->frameTokens < 1 || c->byteTokens < 0;
    // A guest presses the host while it uses up its allowance or keeps its
    // share of the inbox full (a host too busy to handle what it reads, as
    // under load, never spends the allowance); it stops pressing once both
    // have half recovered.
    if ((spent || full) && !c->atPace) {
        c->atPace = true;
        c->atPaceSince = now;
    } else if (queued < kInboxShareBytes / 2 && c->frameTokens >= kRateBurstFrames / 2 &&
               c->byteTokens >= kRateBurstBytes / 2) {
        c->atPace = false;
    }
    if (spent || full) {
        c->held = true;
        c->lastHeard = now; // not heard because not asked
        return false;
    }
    c->frameTokens -= 1;
    c->byteTokens -= kSocketFrameHeaderBytes + size;
    return true;
}

void SocketDirectPlay::HandleFrames(const ConnectionPtr& c)
{
    bool host;
    uint32_t maxMessage;
    {
        std::lock_guard<std::mutex> hold(lock_);
        host = role_ == kHost;
        maxMessage = rules_.maxMessageBytes;
    }
    c->held = false;
    size_t at = 0;
    while (c->in.size() - at >= kSocketFrameHeaderBytes) {
        const uint32_t size = GetU32(c->in.data() + at);
        const uint32_t kind = GetU32(c->in.data() + at + 4);
        if (size > MaxFrameBody(maxMessage)) {
            DropConnection(c);
            return;
        }
        if (c->in.size() - at < kSocketFrameHeaderBytes + size) {
            break;
        }
        if (host && c->member && !MayHandle(c, size)) {
            break;
        }
        const uint8_t* body = c->in.data() + at + kSocketFrameHeaderBytes;
        if (!BodySizeFits(kind, size, body, maxMessage) || !HandleFrame(c, kind, body, size)) {
            DropConnection(c);
            return;
        }
        at += kSocketFrameHeaderBytes + size;
    }
    c->in.erase(c->in.begin(), c->in.begin() + static_cast<std::ptrdiff_t>(at));
}

bool SocketDirectPlay::HandleFrame(const ConnectionPtr& c, uint32_t kind, const uint8_t* body,
                                   uint32_t size)
{
    if (kind == kFramePing) {
        if (size == 4) {
            TakeAcknowledgement(c, GetU32(body));
        }
        return true;
    }
    Role role;
    {
        std::lock_guard<std::mutex> hold(lock_);
        role = role_;
    }
    return role == kHost ? HandleHostFrame(c, kind, body, size)
                         : HandleGuestFrame(kind, body, size);
}

bool SocketDirectPlay::HandleHostFrame(const ConnectionPtr& c, uint32_t kind, const uint8_t* body,
                                       uint32_t size)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (c->dropped) {
        return false; // closed in the meantime (made room for a newcomer)
    }
    if (c->closeAfterFlush) {
        return true; // answered already; whatever else it says is ignored
    }
    if (!c->member) {
        if ((kind != kFrameQuery && kind != kFrameJoin) || GetU32(body) != kSocketProtocolMark) {
            return false;
        }
        DpGuid guid;
        memcpy(guid.bytes, body + 4, 16);
        const DpSessionDesc& desc = hub_.Desc();
        if (kind == kFrameQuery) {
            const DpGuid none = {};
            if (guid == none || guid == desc.guidApplication) {
                c->Queue(SessionFrame(kFrameSession, desc));
            } else {
                c->Queue(WordsFrame(kFrameRefused, {static_cast<uint32_t>(DPERR_NOSESSIONS)}));
            }
            c->closeAfterFlush = true;
            return true;
        }
        NetResult admitted = guid == desc.guidInstance ? hub_.CheckJoin() : DPERR_NOSESSIONS;
        char theirs[kSocketVersionBytes];
        memcpy(theirs, body + 20, sizeof theirs);
        theirs[kSocketVersionBytes - 1] = '\0';
        char ours[kSocketVersionBytes];
        VersionField(version_, ours);
        if (admitted == DP_OK && strcmp(theirs, ours) != 0) {
            std::vector<uint8_t> refused = StartFrame(kFrameRefusedVersion, 4 + sizeof ours);
            PutU32(refused, static_cast<uint32_t>(kSocketErrVersion));
            PutBytes(refused, ours, sizeof ours);
            c->Queue(std::move(refused));
            c->closeAfterFlush = true;
            char from[16];
            NetFormatAddress(c->peer, from);
            Notice(kNoticeGuestVersionRefused, theirs,
                   "refused a guest from %s: it runs version %s, this host %s", from, theirs, ours);
            return true;
        }
        if (admitted != DP_OK) {
            c->Queue(WordsFrame(kFrameRefused, {static_cast<uint32_t>(admitted)}));
            c->closeAfterFlush = true;
            return true;
        }
        c->member = true;
        c->accepted = Clock::now(); // from now on it has a while to make its player
        hub_.AddEndpoint(c->endpoint);
        c->Queue(SessionFrame(kFrameJoined, desc));
        const std::vector<DpHubPlayer>& players = hub_.Players();
        std::vector<uint8_t> roster =
            StartFrame(kFrameRoster, 4 + players.size() * (8 + kDpShortNameBytes));
        PutU32(roster, static_cast<uint32_t>(players.size()));
        for (const DpHubPlayer& p : players) {
            PutU32(roster, p.id);
            PutU32(roster, p.flags);
            PutName(roster, p.shortName);
        }
        c->Queue(std::move(roster));
        return true;
    }
    switch (kind) {
    case kFrameCreatePlayer: {
        char name[kDpShortNameBytes];
        GetName(body + 4, name);
        DPID id = 0;
        const NetResult result = hub_.AddPlayer(c->endpoint, name, GetU32(body), &id);
        if (result == DP_OK) {
            c->player = id;
        }
        c->Queue(WordsFrame(kFramePlayerCreated, {static_cast<uint32_t>(result), id}));
        return true;
    }
    case kFrameDestroyPlayer:
        if (hub_.RemovePlayer(c->endpoint, GetU32(body)) == DP_OK && c->player == GetU32(body)) {
            c->player = 0;
        }
        return true;
    case kFrameData: {
        const DPID from = GetU32(body);
        const DpHubPlayer* sender = hub_.FindPlayer(from);
        if (sender == nullptr || sender->endpoint != c->endpoint) {
            return false; // a message in another player's name
        }
        // A message to a player who has just left is dropped.
        hub_.Route(c->endpoint, from, GetU32(body + 4), body + 8, size - 8);
        return true;
    }
    default:
        return false;
    }
}

bool SocketDirectPlay::HandleGuestFrame(uint32_t kind, const uint8_t* body, uint32_t size)
{
    switch (kind) {
    case kFrameSession: {
        std::lock_guard<std::mutex> hold(lock_);
        guestDesc_ = ReadSession(body);
        return true;
    }
    case kFrameRoster: {
        std::lock_guard<std::mutex> hold(lock_);
        roster_.clear();
        const uint32_t count = GetU32(body);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* at = body + 4 + i * (8 + kDpShortNameBytes);
            DpHubPlayer p = {};
            p.id = GetU32(at);
            p.flags = GetU32(at + 4);
            GetName(at + 8, p.shortName);
            roster_.push_back(p);
        }
        return true;
    }
    case kFramePlayerCreated: {
        std::lock_guard<std::mutex> hold(lock_);
        if (!awaitingAnswer_) {
            // The answer came after CreatePlayer gave up: the player it made
            // is nobody's, so it goes again.
            if (GetU32(body) == static_cast<uint32_t>(DP_OK) && !connections_.empty()) {
                connections_[0]->Queue(WordsFrame(kFrameDestroyPlayer, {GetU32(body + 4)}));
            }
            return true;
        }
        answerResult_ = static_cast<NetResult>(GetU32(body));
        answerId_ = GetU32(body + 4);
        if (answerResult_ == DP_OK) {
            inbox_.AddLocalPlayer(answerId_, pendingSignal_);
            DpHubPlayer p = {};
            p.id = answerId_;
            memcpy(p.shortName, pendingName_, sizeof p.shortName);
            roster_.push_back(p);
        }
        awaitingAnswer_ = false;
        answered_.notify_all();
        return true;
    }
    case kFrameData: {
        const DPID to = GetU32(body + 4);
        if (inbox_.IsLocalPlayer(to)) {
            inbox_.Deliver(GetU32(body), to, body + 8, size - 8);
        }
        return true;
    }
    case kFrameSysCreate: {
        DpHubPlayer p = {};
        p.id = GetU32(body);
        p.flags = GetU32(body + 4);
        GetName(body + 12, p.shortName);
        {
            std::lock_guard<std::mutex> hold(lock_);
            roster_.push_back(p);
        }
        inbox_.DeliverCreatePlayer(p.id, p.flags, GetU32(body + 8), p.shortName);
        return true;
    }
    case kFrameSysDestroy: {
        const DPID id = GetU32(body);
        {
            std::lock_guard<std::mutex> hold(lock_);
            roster_.erase(std::remove_if(roster_.begin(), roster_.end(),
                                         [id](const DpHubPlayer& p) { return p.id == id; }),
                          roster_.end());
        }
        inbox_.RemoveLocalPlayer(id);
        inbox_.DeliverDestroyPlayer(id, GetU32(body + 4));
        return true;
    }
    default:
        return false;
    }
}

void SocketDirectPlay::DropConnection(const ConnectionPtr& c)
{
    bool hostLost = false;
    bool hadServer = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = std::find(connections_.begin(), connections_.end(), c);
        if (it == connections_.end()) {
            return;
        }
        connections_.erase(it);
        c->dropped = true;
        if (role_ == kHost) {
            if (c->member) {
                c->member = false;
                hub_.RemoveEndpoint(c->endpoint);
            }
        } else if (role_ == kGuest && !lost_) {
            // Seen from a guest, the hub is gone: the server player left and
            // the session with it.
            lost_ = true;
            hostLost = true;
            hadServer = std::any_of(roster_.begin(), roster_.end(),
                                    [](const DpHubPlayer& p) { return p.id == DPID_SERVERPLAYER; });
            roster_.clear();
            if (awaitingAnswer_) {
                answerResult_ = DPERR_CONNECTIONLOST;
                awaitingAnswer_ = false;
                answered_.notify_all();
            }
        }
    }
    if (hostLost) {
        if (hadServer) {
            inbox_.DeliverDestroyPlayer(DPID_SERVERPLAYER, DPPLAYER_SERVERPLAYER);
        }
        inbox_.DeliverSessionLost();
    }
}

void SocketDirectPlay::TakeAcknowledgement(const ConnectionPtr& c, uint32_t readLow)
{
    // The peer's count is of bytes we queued: rebuilt from its low 32 bits
    // against ours; a count beyond what we sent is not believed.
    const uint64_t queued = c->QueuedTotal();
    const uint32_t unread = static_cast<uint32_t>(queued) - readLow;
    if (unread > queued - c->acked) {
        return;
    }
    const uint64_t read = queued - unread;
    if (read > c->acked) {
        c->acked = read;
        c->progressAt = Clock::now();
    }
}

void SocketDirectPlay::AnswerSearches(NetSocket beacon)
{
    DpGuid application;
    uint16_t port;
    {
        std::lock_guard<std::mutex> hold(lock_);
        application = hub_.Desc().guidApplication;
        port = hostPort_;
    }
    // A bounded number a round: a flood of questions costs the game little.
    for (int i = 0; i < 64; ++i) {
        uint8_t query[64];
        uint32_t from = 0;
        uint16_t fromPort = 0;
        const int got = NetDatagramReceive(beacon, query, sizeof query, &from, &fromPort);
        if (got < 0) {
            break;
        }
        DpGuid asked;
        if (got != 20 || GetU32(query) != kSocketSearchMark) {
            continue;
        }
        memcpy(asked.bytes, query + 4, 16);
        const DpGuid none = {};
        if (asked != none && asked != application) {
            continue;
        }
        std::vector<uint8_t> answer;
        PutU32(answer, kSocketAnswerMark);
        PutU32(answer, port);
        NetDatagramSend(beacon, from, fromPort, answer.data(), answer.size());
    }
}

void SocketDirectPlay::KeepAlive()
{
    std::vector<ConnectionPtr> connections;
    std::vector<ConnectionPtr> overdue; // host: past a lobby deadline
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> hold(lock_);
        connections = connections_;
        if (role_ == kHost) {
            for (const ConnectionPtr& c : connections_) {
                const bool late =
                    c->member ? now - c->accepted > std::chrono::milliseconds(kPlayerDeadlineMs) &&
                                    !hub_.EndpointHasPlayer(c->endpoint)
                              : now - c->accepted > std::chrono::milliseconds(kIdentifyMs);
                if (late) {
                    overdue.push_back(c);
                }
            }
        }
    }
    for (const ConnectionPtr& c : overdue) {
        DropConnection(c);
    }
    const auto keepAlive = std::chrono::milliseconds(KeepAliveMs());
    const auto silence = std::chrono::milliseconds(SilenceMs());
    const auto stall = std::chrono::milliseconds(StallMs());
    const auto flood = std::chrono::milliseconds(FloodMs());
    bool host;
    {
        std::lock_guard<std::mutex> hold(lock_);
        host = role_ == kHost;
    }
    for (const ConnectionPtr& c : connections) {
        if (c->dropped) {
            continue;
        }
        if (c->broken || now - c->lastHeard > silence) {
            DropConnection(c);
            continue;
        }
        // Still waiting to be read (not a guest that has fallen quiet since).
        if (host && c->member && c->atPace && c->held && now - c->atPaceSince > flood) {
            char from[16];
            NetFormatAddress(c->peer, from);
            Notice(kNoticeGuestFlooding, nullptr,
                   "closed the guest at %s: it has sent faster than the host reads a guest for "
                   "%d ms",
                   from, static_cast<int>(flood.count()));
            DropConnection(c);
            continue;
        }
        if (host && c->member) {
            // A guest that leaves what we sent unread has stopped reading.
            if (c->QueuedTotal() == c->acked) {
                c->progressAt = now;
            } else if (now - c->progressAt > stall) {
                char from[16];
                NetFormatAddress(c->peer, from);
                Notice(kNoticeGuestStalled, nullptr,
                       "closed the guest at %s: it has confirmed reading nothing for %lld ms", from,
                       static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  now - c->progressAt)
                                                  .count()));
                DropConnection(c);
                continue;
            }
        }
        if (c->closeAfterFlush) {
            if (c->Idle()) {
                DropConnection(c);
            }
            continue;
        }
        // A ping tells how much we have read: when all is quiet, and soon
        // after we have read more.
        if (c->member && (now - c->LastQueued() >= keepAlive ||
                          (c->bytesRead != c->ackSent && now - c->ackSentAt >= keepAlive))) {
            c->Queue(WordsFrame(kFramePing, {static_cast<uint32_t>(c->bytesRead)}));
            c->ackSent = c->bytesRead;
            c->ackSentAt = now;
        }
    }
}

// ---- settings and installation ---------------------------------------------------------------

void SetSocketNetPort(uint16_t port)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().port = port;
    Settings().portSet = true;
}

uint16_t GetSocketNetPort()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    if (Settings().portSet) {
        return Settings().port;
    }
    if (const char* text = getenv("KORVAN_NET_PORT")) {
        const long port = strtol(text, nullptr, 10);
        if (port >= 0 && port < 65536 && *text != '\0') {
            return static_cast<uint16_t>(port);
        }
    }
    return kSocketNetDefaultPort;
}

void SetSocketNetAddress(const char* addresses)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().address = addresses != nullptr ? addresses : "";
    Settings().addressSet = addresses != nullptr;
}

std::string GetSocketNetAddress()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    if (Settings().addressSet) {
        return Settings().address;
    }
    if (const char* text = getenv("KORVAN_NET_ADDRESS")) {
        return text; // empty: the local networks
    }
    return "127.0.0.1";
}

void SetSocketProgramVersion(const char* version)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().versionSet = version != nullptr;
    Settings().version = version != nullptr ? version : "";
}

std::string GetSocketProgramVersion()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    return Settings().versionSet ? Settings().version : std::string(KORVAN_BUILD_VERSION);
}

size_t SocketWaitingBytesFrom(DirectPlay* object, DPID from)
{
    auto* socket = dynamic_cast<SocketDirectPlay*>(object);
    return socket != nullptr ? socket->WaitingBytesFrom(from) : 0;
}

std::string SocketRefusingVersion(DirectPlay* object)
{
    auto* socket = dynamic_cast<SocketDirectPlay*>(object);
    return socket != nullptr ? socket->RefusingVersion() : std::string();
}

void SetSocketNoticeSink(void (*sink)(const SocketNotice& notice))
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().noticeSink = sink;
}

void SetSocketStallLimit(int ms)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().stallMs = ms;
}

void SetSocketFloodLimit(int ms)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().floodMs = ms;
}

void SetSocketMessageRules(DirectPlay* object, const DpMessageRules& rules)
{
    if (auto* socket = dynamic_cast<SocketDirectPlay*>(object)) {
        socket->SetRules(rules);
    }
}

void SetSocketKeepAlive(int intervalMs, int timeoutMs)
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().keepAliveMs = intervalMs;
    Settings().silenceMs = timeoutMs;
}

void ResetSocketNetSettings()
{
    std::lock_guard<std::mutex> hold(Settings().lock);
    Settings().portSet = false;
    Settings().addressSet = false;
    Settings().address.clear();
    Settings().keepAliveMs = kDefaultKeepAliveMs;
    Settings().silenceMs = kDefaultSilenceMs;
    Settings().stallMs = kDefaultStallMs;
    Settings().floodMs = kFloodMs;
    Settings().versionSet = false;
    Settings().version.clear();
}

uint16_t SocketHostPort(DirectPlay* host)
{
    auto* object = dynamic_cast<SocketDirectPlay*>(host);
    return object != nullptr ? object->HostPort() : 0;
}

NetResult CreateSocketDirectPlay(DirectPlay** out)
{
    *out = new SocketDirectPlay();
    return DP_OK;
}

void InstallSocketDirectPlay()
{
    SetDirectPlayCreator(CreateSocketDirectPlay);
}

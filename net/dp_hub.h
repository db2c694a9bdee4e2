// What both session providers share: the inbox of one DirectPlay object (its
// local players, their receive signals and local data, the queue that
// Receive drains) and the hub of one session (the player table kept by the
// host, the numbering of players, the routing of a send and the system
// messages of players coming and going). The in-process provider connects
// hub and inboxes directly; the socket provider puts a TCP connection
// between the host's hub and each guest's inbox.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "net/direct_play.h"

enum : uint32_t {
    // The largest message a player may send on a session whose owner set no
    // smaller bound (DpMessageRules); a hostile length costs no more.
    kDpMaxMessageBytes = 1u << 20,
    // The first DPID of a guest's player; the server player is DPID 1.
    kDpFirstGuestId = 2,
    // EnumPlayers flag of a player created by this object.
    kDpEnumPlayerLocal = DPPLAYER_LOCAL,
};

// What a session admits beyond DirectPlay's own rules, set by the program
// that owns the object before it opens a session (the socket provider).
// The defaults are DirectPlay's: any message up to kDpMaxMessageBytes, a
// guest's message to all or to another guest relayed to them.
struct DpMessageRules {
    // The largest message a player may send; a longer one closes the
    // sender's connection (it is no message of the program).
    uint32_t maxMessageBytes = kDpMaxMessageBytes;
    // A guest's message to all players or to another guest goes to the
    // host's players only: the program's guests speak to the host, which
    // passes on what its checks accept.
    bool guestsReachHostOnly = false;
};

// One message waiting in an inbox.
struct DpQueuedMessage {
    DPID from; // DPID_SYSMSG for a system message
    DPID to;
    std::vector<uint8_t> data;
};

// The receiving side of one DirectPlay object. Thread-safe: the provider's
// own thread delivers while the program's threads receive.
class DpInbox {
public:
    void AddLocalPlayer(DPID id, DpReceiveSignal* signal);
    void RemoveLocalPlayer(DPID id);
    bool IsLocalPlayer(DPID id);
    std::vector<DPID> LocalPlayers();
    // SetPlayerData(DPSET_LOCAL): at most kDpLocalDataBytes bytes, kept for
    // any player this object knows of until that player is destroyed.
    NetResult SetLocalData(DPID id, const void* data, uint32_t size);

    // Queues a message for the local player `to` and signals its event.
    void Deliver(DPID from, DPID to, const void* data, uint32_t size);
    // DPSYS_CREATEPLAYERORGROUP of a player who joined, to every local player.
    void DeliverCreatePlayer(DPID id, uint32_t flags, uint32_t currentPlayers,
                             const char* shortName);
    // DPSYS_DESTROYPLAYERORGROUP with this object's local data of the player
    // (which is then forgotten), to every local player but the destroyed one.
    void DeliverDestroyPlayer(DPID id, uint32_t flags);
    // DPSYS_SESSIONLOST to every local player.
    void DeliverSessionLost();

    // Receive with DirectPlay's rules: the first message that passes the
    // filters (DPRECEIVE_TOPLAYER / _FROMPLAYER read *to / *from);
    // DPERR_BUFFERTOOSMALL with *size set to the message's size when it does
    // not fit (the message stays); DPERR_NOMESSAGES when none waits;
    // DPRECEIVE_PEEK leaves the message queued.
    NetResult Receive(DPID* from, DPID* to, uint32_t flags, void* buffer, uint32_t* size);
    // The size of the message that Receive would hand out next (0: none).
    uint32_t NextMessageSize();
    // The bytes of the messages from `from` that wait to be received.
    size_t QueuedBytesFrom(DPID from);
    // How many messages wait to be received.
    size_t QueuedMessages();
    // Forgets the queue, the local players and their data.
    void Clear();

private:
    struct LocalPlayer {
        DPID id;
        DpReceiveSignal* signal;
    };
    struct LocalData {
        DPID id;
        uint32_t size;
        uint8_t bytes[kDpLocalDataBytes];
    };
    // Queues under the lock; signals after it is released.
    void QueueToAll(DPID except, const void* data, uint32_t size);

    std::mutex lock_;
    std::vector<LocalPlayer> players_;
    std::vector<LocalData> localData_;
    std::deque<DpQueuedMessage> queue_;
    // Bytes waiting per sender (DPID_SYSMSG included).
    std::vector<std::pair<DPID, size_t>> queuedFrom_;
    void CountFrom(DPID from, size_t bytes, bool add);
};

// Where the hub sends what it decides. An endpoint is one DirectPlay object
// of the session (the host's own is kDpHostEndpoint).
class DpHubSink {
public:
    virtual ~DpHubSink() {}
    virtual void SendToEndpoint(uint32_t endpoint, DPID from, DPID to, const void* data,
                                uint32_t size) = 0;
    virtual void CreatedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags,
                                  uint32_t currentPlayers, const char* shortName) = 0;
    virtual void DestroyedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags) = 0;
    // The session description changed (players, flags, limits).
    virtual void SessionChangedFor(uint32_t endpoint, const DpSessionDesc& desc) = 0;
};

enum : uint32_t { kDpHostEndpoint = 0 };

struct DpHubPlayer {
    DPID id;
    uint32_t endpoint;
    uint32_t flags; // DPPLAYER_SERVERPLAYER for the host's server player
    char shortName[kDpShortNameBytes];
};

// EnumPlayers' answer over a copy of the players: each one to the callback
// (the players of this object marked local) until it answers false.
NetResult EnumHubPlayers(const std::vector<DpHubPlayer>& players, DpInbox& inbox,
                         DpEnumPlayersCallback callback, void* context);

// The host's record of one session. Not locked: its owner serialises the
// calls (the in-process network's lock, the socket host's hub lock).
class DpHub {
public:
    void Start(const DpSessionDesc& desc, DpHubSink* sink);
    void SetRules(const DpMessageRules& rules) { rules_ = rules; }
    const DpMessageRules& Rules() const { return rules_; }
    const DpSessionDesc& Desc() const { return desc_; }
    // SetSessionDesc: flags, limit, name and user words; the instance,
    // application and player count stay.
    void UpdateDesc(const DpSessionDesc& desc);

    // Whether a new endpoint may join: not disabled, not full in players nor
    // in endpoints (a limit of 0 is no limit). DP_OK or DPERR_NONEWPLAYERS.
    NetResult CheckJoin() const;
    void AddEndpoint(uint32_t endpoint);
    bool HasEndpoint(uint32_t endpoint) const;
    // Whether the endpoint owns a player.
    bool EndpointHasPlayer(uint32_t endpoint) const;

    // CreatePlayer for an endpoint. The server player (only the host's, and
    // only one) is DPID 1; every other player gets the next number from
    // kDpFirstGuestId on, never reused in the session. A guest's endpoint
    // makes one player, and none once joining is disabled. Every other
    // endpoint is told of the new player.
    NetResult AddPlayer(uint32_t endpoint, const char* shortName, uint32_t flags, DPID* id);
    // DestroyPlayer of an endpoint's own player; the others are told.
    NetResult RemovePlayer(uint32_t endpoint, DPID id);
    // The endpoint's connection ended: its players are destroyed as above.
    void RemoveEndpoint(uint32_t endpoint);

    // Send from an endpoint's own player: to DPID_ALLPLAYERS (each other
    // player, each copy addressed to its player), DPID_SERVERPLAYER or one
    // player. DPERR_INVALIDPLAYER for a sender the endpoint does not own or
    // an unknown receiver; DPERR_INVALIDPARAMS for an oversized message
    // (beyond the rules' bound). Under guestsReachHostOnly a guest's message
    // to all or to another guest reaches the host's players only.
    NetResult Route(uint32_t endpoint, DPID from, DPID to, const void* data, uint32_t size);

    const std::vector<DpHubPlayer>& Players() const { return players_; }
    const DpHubPlayer* FindPlayer(DPID id) const;

private:
    // Tells every guest endpoint the changed description.
    void PublishDesc();

    DpSessionDesc desc_ = {};
    DpMessageRules rules_;
    DpHubSink* sink_ = nullptr;
    std::vector<uint32_t> endpoints_;
    std::vector<DpHubPlayer> players_;
    DPID nextId_ = kDpFirstGuestId;
};

// A bounded copy of a short name into its field (always terminated).
void CopyDpName(char* out, size_t outBytes, const char* name);

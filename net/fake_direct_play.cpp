/*
 * Plays DirectPlay sessions between objects of one process, with results that a test can inject.
 * The objects of a network share one state behind one mutex, and an operation first counts itself
 * there and takes a matching injected result before doing real work. Sends and player changes then
 * pass through the session's hub, whose sink puts them straight into the inboxes of the members,
 * so they have arrived when the call returns. Enumeration callbacks run on copies after the
 * network's lock is released. Where both locks are needed, the network's is taken before the
 * inbox's.
 */
#include "net/fake_direct_play.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "net/dp_hub.h"

const char kFakeTcpIpName[] = "TCP/IP (in-process)";

class FakeDirectPlay;

namespace {

// A prepared answer, used up by the first call that matches it.
struct InjectedResult {
    FakeDpOp op;
    NetResult result;
    // Null lets the result apply to whichever object makes the call.
    DirectPlay* only;
};

struct FakeSession;

// Carries the hub's decisions straight into the members' inboxes.
class FakeSink : public DpHubSink {
public:
    explicit FakeSink(FakeSession* session) : session_(session) {}
    // Reached from hub calls made under the network's lock, as are the other sink methods. A
    // receive signal raised from here must therefore not call back into an operation that takes
    // that lock.
    void SendToEndpoint(uint32_t endpoint, DPID from, DPID to, const void* data,
                        uint32_t size) override;
    void CreatedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags, uint32_t currentPlayers,
                          const char* shortName) override;
    void DestroyedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags) override;
    void SessionChangedFor(uint32_t endpoint, const DpSessionDesc& desc) override;

private:
    FakeSession* session_;
};

// The object is not owned. Its destructor takes it out of the session through CloseLocked, so the
// pointer does not outlive it here.
struct FakeMember {
    uint32_t endpoint;
    FakeDirectPlay* object;
};

struct FakeSession {
    // The sink keeps the address of this session, so a session must stay where it was built. It is
    // created on the heap and held by unique_ptr for that reason.
    FakeSession() : sink(this) {}
    DpHub hub;
    FakeSink sink;
    std::vector<FakeMember> members; // the host first
    // Gives null for an endpoint that has left; the sink then drops the call.
    FakeDirectPlay* Member(uint32_t endpoint) const
    {
        for (const FakeMember& m : members) {
            if (m.endpoint == endpoint) {
                return m.object;
            }
        }
        return nullptr;
    }
};

} // namespace

// Everything of one network, shared by the network object and its
// DirectPlay objects; one lock guards it all.
struct FakeNetState {
    // Not recursive: methods whose names end in Locked expect it to be held and must not take it
    // again.
    std::mutex lock;
    std::vector<FakeConnection> connections;
    std::deque<InjectedResult> injected;
    // Owns the sessions. Members point into them with raw pointers, so a session may be erased
    // only once its members have let go of it.
    std::vector<std::unique_ptr<FakeSession>> sessions;
    // Sessions that can be found but not joined: Open answers DPERR_NOCONNECTION for them.
    std::vector<DpSessionDesc> listed;
    // Starts at 1 because a guest's serial doubles as its endpoint number, and 0 belongs to the
    // host.
    uint32_t nextObjectSerial = 1;
    uint32_t nextSessionSerial = 1;
    int calls[static_cast<int>(FakeDpOp::Count)] = {};
    uint32_t lastFlags[static_cast<int>(FakeDpOp::Count)] = {};

    // Counts the call and takes the first injection that applies.
    bool TakeInjected(FakeDpOp op, DirectPlay* object, uint32_t flags, NetResult* result)
    {
        // Counted before anything is checked, so calls that fail or get an injected result are
        // included.
        calls[static_cast<int>(op)] += 1;
        lastFlags[static_cast<int>(op)] = flags;
        for (auto it = injected.begin(); it != injected.end(); ++it) {
            // Injections are tried in the order they were added, and those meant for other objects
            // are passed over. With a Send result for object A followed by one for any object, a
            // Send from B takes the second and leaves the first waiting. *result is written only
            // on a match.
            if (it->op == op && (it->only == nullptr || it->only == object)) {
                *result = it->result;
                injected.erase(it);
                return true;
            }
        }
        return false;
    }
};

class FakeDirectPlay : public DirectPlay {
public:
    FakeDirectPlay(std::shared_ptr<FakeNetState> net, uint32_t serial)
        : net_(std::move(net)), serial_(serial)
    {
    }
    ~FakeDirectPlay() override
    {
        // The shared pointer keeps the state alive even if the FakeNetwork is destroyed before its
        // objects.
        std::lock_guard<std::mutex> hold(net_->lock);
        CloseLocked();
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
    NetResult Receive(DPID* from, DPID* to, uint32_t flags, void* buffer, uint32_t* size) override;
    NetResult Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) override;
    NetResult SendEx(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size,
                     uint32_t priority, uint32_t timeout, void* context,
                     uint32_t* messageId) override;
    NetResult GetSessionDesc(void* buffer, uint32_t* size) override;
    NetResult SetSessionDesc(const DpSessionDesc& desc, uint32_t flags) override;
    NetResult SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags) override;

    // Called with the network's lock held.
    void CloseLocked();
    // Takes a guest out of its session; with tellSelfHostLost it also learns of the loss through
    // its inbox.
    void LeaveLocked(bool tellSelfHostLost);
    // Cuts off every guest while the session stays open. Needs a session, so callers check for one
    // first.
    void LoseGuestsLocked();
    bool IsHostLocked() const { return session_ != nullptr && host_; }

    // Has its own lock, which lets Receive and WaitingMessages read it without the network's.
    DpInbox inbox;
    DpSessionDesc guestDesc = {}; // a guest's copy of the session description

private:
    // Depends on host_, so that flag must not change while the object still has to be removed from
    // the hub.
    uint32_t Endpoint() const { return host_ ? kDpHostEndpoint : serial_; }
    // DP_OK while in a session; DPERR_CONNECTIONLOST after the connection
    // broke; DPERR_NOSESSIONS otherwise.
    NetResult SessionStateLocked() const
    {
        return session_ != nullptr ? DP_OK : (lost_ ? DPERR_CONNECTIONLOST : DPERR_NOSESSIONS);
    }
    // Shared by Send and SendEx after their injection check, so one call is counted only once.
    NetResult SendLocked(DPID from, DPID to, const void* data, uint32_t size);

    std::shared_ptr<FakeNetState> net_;
    uint32_t serial_;
    // Stays set after Close, so the object can open another session without initialising again.
    bool initialised_ = false;
    bool host_ = false;
    bool lost_ = false;
    // Not owned. Null means no session, and lost_ then tells a broken connection from one that was
    // closed or never opened.
    FakeSession* session_ = nullptr;
};

namespace {

void FakeSink::SendToEndpoint(uint32_t endpoint, DPID from, DPID to, const void* data,
                              uint32_t size)
{
    if (FakeDirectPlay* object = session_->Member(endpoint)) {
        object->inbox.Deliver(from, to, data, size);
    }
}

void FakeSink::CreatedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags, uint32_t currentPlayers,
                                const char* shortName)
{
    if (FakeDirectPlay* object = session_->Member(endpoint)) {
        object->inbox.DeliverCreatePlayer(id, flags, currentPlayers, shortName);
    }
}

void FakeSink::DestroyedPlayerFor(uint32_t endpoint, DPID id, uint32_t flags)
{
    if (FakeDirectPlay* object = session_->Member(endpoint)) {
        object->inbox.DeliverDestroyPlayer(id, flags);
    }
}

void FakeSink::SessionChangedFor(uint32_t endpoint, const DpSessionDesc& desc)
{
    if (FakeDirectPlay* object = session_->Member(endpoint)) {
        // Replaces the guest's whole copy, which is what GetSessionDesc later hands to that guest.
        object->guestDesc = desc;
    }
}

bool WantsSession(const DpSessionDesc& session, const DpSessionDesc& filter, uint32_t flags)
{
    const DpGuid none = {};
    // A filter with an empty application GUID matches sessions of all applications. This test also
    // holds under DPENUMSESSIONS_ALL, which lifts only the closed and full tests below.
    if (filter.guidApplication != none && filter.guidApplication != session.guidApplication) {
        return false;
    }
    if ((flags & DPENUMSESSIONS_ALL) != 0) {
        return true;
    }
    const bool closed =
        (session.dwFlags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)) != 0;
    // A session with limit 4 and 4 players is full; a limit of 0 is never reached.
    const bool full = session.dwMaxPlayers != 0 && session.dwCurrentPlayers >= session.dwMaxPlayers;
    return !closed && !full;
}

DpGuid MakeInstanceGuid(uint32_t serial)
{
    // Recognisable in a test's output: "KVFK" and the session's serial.
    DpGuid guid = {{'K', 'V', 'F', 'K'}};
    // Writes the serial into the last four bytes, lowest byte first: serial 258 gives 2, 1, 0, 0.
    // The bytes between the letters and the serial stay zero.
    for (int i = 0; i < 4; ++i) {
        guid.bytes[12 + i] = static_cast<uint8_t>(serial >> (8 * i));
    }
    return guid;
}

} // namespace

// ---- connections -------------------------------------------------------------

NetResult FakeDirectPlay::EnumConnections(const DpGuid* application,
                                          DpEnumConnectionsCallback callback, void* context,
                                          uint32_t flags)
{
    std::vector<FakeConnection> connections;
    {
        std::lock_guard<std::mutex> hold(net_->lock);
        NetResult injected;
        if (net_->TakeInjected(FakeDpOp::EnumConnections, this, flags, &injected)) {
            return injected;
        }
        // Copied so that the callbacks run without the lock and may call back into this object.
        connections = net_->connections;
    }
    if (callback == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    for (const FakeConnection& c : connections) {
        // The provider's GUID is also passed as the connection data; InitializeConnection expects
        // exactly these bytes back.
        if (!callback(&c.provider, c.provider.bytes, sizeof c.provider.bytes, c.name.c_str(), 0,
                      context)) {
            break;
        }
    }
    return DP_OK;
}

NetResult FakeDirectPlay::InitializeConnection(const void* connection, uint32_t size,
                                               uint32_t flags)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::InitializeConnection, this, flags, &injected)) {
        return injected;
    }
    if (initialised_) {
        return DPERR_ALREADYINITIALIZED;
    }
    if (connection == nullptr || size != sizeof(DpGuid)) {
        return DPERR_INVALIDPARAMS;
    }
    DpGuid provider;
    memcpy(provider.bytes, connection, sizeof provider.bytes);
    for (const FakeConnection& c : net_->connections) {
        if (c.provider == provider) {
            // Such a connection is listed but cannot be used. The object stays uninitialised and
            // may try another one.
            if (!c.initialises) {
                return DPERR_GENERIC;
            }
            initialised_ = true;
            return DP_OK;
        }
    }
    return DPERR_INVALIDPARAMS;
}

// ---- sessions ----------------------------------------------------------------

NetResult FakeDirectPlay::EnumSessions(const DpSessionDesc& desc, uint32_t timeout,
                                       DpEnumSessionsCallback callback, void* context,
                                       uint32_t flags)
{
    std::vector<DpSessionDesc> found;
    {
        std::lock_guard<std::mutex> hold(net_->lock);
        NetResult injected;
        if (net_->TakeInjected(FakeDpOp::EnumSessions, this, flags, &injected)) {
            return injected;
        }
        if (!initialised_) {
            return DPERR_UNINITIALIZED;
        }
        // No search runs in the background, so there is nothing to stop. No callback is made, and
        // a null one is accepted.
        if ((flags & DPENUMSESSIONS_STOPASYNC) != 0) {
            return DP_OK;
        }
        // Every search finds at once what is on the network: the cache of an
        // asynchronous search is always up to date.
        for (const auto& s : net_->sessions) {
            if (WantsSession(s->hub.Desc(), desc, flags)) {
                found.push_back(s->hub.Desc());
            }
        }
        for (const DpSessionDesc& listed : net_->listed) {
            if (WantsSession(listed, desc, flags)) {
                found.push_back(listed);
            }
        }
    }
    if (callback == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    for (const DpSessionDesc& session : found) {
        // Each callback gets a fresh copy of the timeout, so a change it makes does not carry over
        // to the next one.
        uint32_t wait = timeout;
        if (!callback(&session, &wait, 0, context)) {
            return DP_OK;
        }
    }
    uint32_t wait = timeout;
    // The closing call has no session and carries DPESC_TIMEDOUT. Its answer is ignored, so a
    // request to go on searching has no effect. It is left out when an earlier callback stopped
    // the enumeration.
    callback(nullptr, &wait, DPESC_TIMEDOUT, context);
    return DP_OK;
}

NetResult FakeDirectPlay::Open(const DpSessionDesc& desc, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::Open, this, flags, &injected)) {
        return injected;
    }
    if (!initialised_) {
        return DPERR_UNINITIALIZED;
    }
    if (session_ != nullptr) {
        return DPERR_ALREADYINITIALIZED;
    }
    // Exactly one of the two flags must be set; with both or neither, the call ends in
    // DPERR_INVALIDFLAGS.
    const uint32_t mode = flags & (DPOPEN_CREATE | DPOPEN_JOIN);
    if (mode == DPOPEN_CREATE) {
        auto session = std::make_unique<FakeSession>();
        DpSessionDesc start = desc;
        // Replaces whatever instance the caller filled in; the host can read the real one through
        // GetSessionDesc.
        start.guidInstance = MakeInstanceGuid(net_->nextSessionSerial++);
        session->hub.Start(start, &session->sink);
        session->members.push_back({kDpHostEndpoint, this});
        // Taken before the move below, which empties `session`. The session itself does not change
        // its address.
        session_ = session.get();
        net_->sessions.push_back(std::move(session));
        host_ = true;
        lost_ = false;
        return DP_OK;
    }
    if (mode != DPOPEN_JOIN) {
        return DPERR_INVALIDFLAGS;
    }
    // Looked up before the real sessions, so a listed instance answers DPERR_NOCONNECTION even if
    // a real one has the same GUID.
    for (const DpSessionDesc& listed : net_->listed) {
        if (listed.guidInstance == desc.guidInstance) {
            return DPERR_NOCONNECTION;
        }
    }
    for (const auto& s : net_->sessions) {
        if (s->hub.Desc().guidInstance != desc.guidInstance) {
            continue;
        }
        // Asked before anything is changed, so a refused guest leaves no trace and can try again.
        const NetResult admitted = s->hub.CheckJoin();
        if (admitted != DP_OK) {
            return admitted;
        }
        s->hub.AddEndpoint(serial_);
        s->members.push_back({serial_, this});
        session_ = s.get();
        // Copied by hand because joining alone publishes nothing; the hub sends the description
        // only when it or the player table changes.
        guestDesc = s->hub.Desc();
        host_ = false;
        lost_ = false;
        return DP_OK;
    }
    return DPERR_NOSESSIONS;
}

void FakeDirectPlay::LeaveLocked(bool tellSelfHostLost)
{
    FakeSession* session = session_;
    if (session == nullptr) {
        return;
    }
    // Only the pointer is cleared. host_ is false for a guest and stays so, which keeps Endpoint()
    // right for the hub call below.
    session_ = nullptr;
    auto& members = session->members;
    // Done before the hub call, so that the hub's messages about this departure reach the
    // remaining members and not this object.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [this](const FakeMember& m) { return m.object == this; }),
                  members.end());
    session->hub.RemoveEndpoint(Endpoint());
    if (tellSelfHostLost) {
        // Seen from the guest, the connection to the hub is gone: the server
        // player left and the session with it.
        lost_ = true;
        // Asks the hub, since the host and its server player are still there when a guest is cut
        // off. The message comes before the one for the lost session, and both reach the guest's
        // players because its inbox is not cleared here.
        if (session->hub.FindPlayer(DPID_SERVERPLAYER) != nullptr) {
            inbox.DeliverDestroyPlayer(DPID_SERVERPLAYER, DPPLAYER_SERVERPLAYER);
        }
        inbox.DeliverSessionLost();
    }
}

void FakeDirectPlay::LoseGuestsLocked()
{
    FakeSession* session = session_;
    // The guests are gathered first because LeaveLocked erases from session->members. They go one
    // at a time, so guests still waiting, like the host, are told that the players of the earlier
    // ones are gone.
    std::vector<FakeDirectPlay*> guests;
    for (const FakeMember& m : session->members) {
        if (m.object != this) {
            guests.push_back(m.object);
        }
    }
    for (FakeDirectPlay* guest : guests) {
        guest->LeaveLocked(true);
    }
}

NetResult FakeDirectPlay::Close()
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::Close, this, 0, &injected)) {
        // An injected result returns before any closing is done, so the session stays open.
        return injected;
    }
    CloseLocked();
    return DP_OK;
}

void FakeDirectPlay::CloseLocked()
{
    FakeSession* session = session_;
    if (session != nullptr && host_) {
        // Must come first: it reads session_, and the guests still point into the session that is
        // destroyed below.
        LoseGuestsLocked();
        session_ = nullptr;
        auto& sessions = net_->sessions;
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                      [session](const std::unique_ptr<FakeSession>& s) {
                                          return s.get() == session;
                                      }),
                       sessions.end());
    } else if (session != nullptr) {
        // A guest that closes by itself gets no message about a lost session; the others are told
        // that its players left.
        LeaveLocked(false);
    }
    // Cleared only now, because leaving depends on host_. With lost_ reset as well, later calls
    // answer DPERR_NOSESSIONS and no longer DPERR_CONNECTIONLOST.
    host_ = false;
    lost_ = false;
    // Throws away unread messages too, so none of them turns up in the next session.
    inbox.Clear();
}

// ---- players -----------------------------------------------------------------

NetResult FakeDirectPlay::CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal* event,
                                       const void* data, uint32_t dataSize, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::CreatePlayer, this, flags, &injected)) {
        return injected;
    }
    if (id == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    DPID created = 0;
    const NetResult result = session_->hub.AddPlayer(Endpoint(), shortName, flags, &created);
    if (result == DP_OK) {
        // Registered only once the hub has agreed and given out the number. On failure *id is left
        // as it was.
        inbox.AddLocalPlayer(created, event);
        *id = created;
    }
    return result;
}

NetResult FakeDirectPlay::DestroyPlayer(DPID id)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::DestroyPlayer, this, 0, &injected)) {
        return injected;
    }
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    // The hub refuses a player of another endpoint, and the inbox then keeps its registration.
    const NetResult result = session_->hub.RemovePlayer(Endpoint(), id);
    if (result == DP_OK) {
        inbox.RemoveLocalPlayer(id);
    }
    return result;
}

NetResult FakeDirectPlay::EnumPlayers(const DpGuid* session, DpEnumPlayersCallback callback,
                                      void* context, uint32_t flags)
{
    std::vector<DpHubPlayer> players;
    {
        std::lock_guard<std::mutex> hold(net_->lock);
        NetResult injected;
        if (net_->TakeInjected(FakeDpOp::EnumPlayers, this, flags, &injected)) {
            return injected;
        }
        const NetResult state = SessionStateLocked();
        if (state != DP_OK) {
            return state;
        }
        // Only the object's current session can be enumerated; a null GUID stands for it.
        if (session != nullptr && *session != session_->hub.Desc().guidInstance) {
            return DPERR_UNSUPPORTED;
        }
        players = session_->hub.Players();
    }
    // Works on the copy without the network's lock, so the callback may send or create players. It
    // sees the table as it was when the call began.
    return EnumHubPlayers(players, inbox, callback, context);
}

NetResult FakeDirectPlay::SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::SetPlayerData, this, flags, &injected)) {
        return injected;
    }
    if ((flags & DPSET_LOCAL) == 0) {
        return DPERR_UNSUPPORTED; // remote data: nothing of the game uses it
    }
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    // The player may belong to any endpoint. The data comes back in the destroy message when that
    // player leaves.
    if (session_->hub.FindPlayer(id) == nullptr) {
        return DPERR_INVALIDPLAYER;
    }
    return inbox.SetLocalData(id, data, size);
}

// ---- messages ----------------------------------------------------------------

NetResult FakeDirectPlay::Receive(DPID* from, DPID* to, uint32_t flags, void* buffer,
                                  uint32_t* size)
{
    {
        std::lock_guard<std::mutex> hold(net_->lock);
        NetResult injected;
        if (net_->TakeInjected(FakeDpOp::Receive, this, flags, &injected)) {
            // An injected "too small" answer reports the size of the front message, so a caller
            // that enlarges its buffer and tries again gets a usable number. With an empty inbox
            // that size is 0.
            if (injected == DPERR_BUFFERTOOSMALL && size != nullptr) {
                *size = inbox.NextMessageSize();
            }
            return injected;
        }
    }
    // The session state is not checked, so a guest that was cut off can still read what waits,
    // including the notice of the lost session.
    return inbox.Receive(from, to, flags, buffer, size);
}

NetResult FakeDirectPlay::SendLocked(DPID from, DPID to, const void* data, uint32_t size)
{
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    return session_->hub.Route(Endpoint(), from, to, data, size);
}

NetResult FakeDirectPlay::Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::Send, this, flags, &injected)) {
        return injected;
    }
    return SendLocked(from, to, data, size);
}

NetResult FakeDirectPlay::SendEx(DPID from, DPID to, uint32_t flags, const void* data,
                                 uint32_t size, uint32_t priority, uint32_t timeout, void* context,
                                 uint32_t* messageId)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    // Counted and injected as Send, so both ways of sending share one call count and one queue of
    // results.
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::Send, this, flags, &injected)) {
        return injected;
    }
    // Delivery is finished before the call returns, so there is no pending send for an id to name.
    // It is set to 0 even if the send is then refused.
    if (messageId != nullptr) {
        *messageId = 0;
    }
    return SendLocked(from, to, data, size);
}

NetResult FakeDirectPlay::GetSessionDesc(void* buffer, uint32_t* size)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::GetSessionDesc, this, 0, &injected)) {
        // Matches the real answer below: a caller told that its buffer is too small also learns
        // the size it needs.
        if (injected == DPERR_BUFFERTOOSMALL && size != nullptr) {
            *size = sizeof(DpSessionDesc);
        }
        return injected;
    }
    if (size == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    // The usual two steps: a call with a null buffer gives the size, a second one the data.
    if (buffer == nullptr || *size < sizeof(DpSessionDesc)) {
        *size = sizeof(DpSessionDesc);
        return DPERR_BUFFERTOOSMALL;
    }
    // The host reads the hub's own record, a guest the copy that the sink keeps up to date.
    const DpSessionDesc& desc = host_ ? session_->hub.Desc() : guestDesc;
    memcpy(buffer, &desc, sizeof desc);
    *size = sizeof(DpSessionDesc);
    return DP_OK;
}

NetResult FakeDirectPlay::SetSessionDesc(const DpSessionDesc& desc, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(net_->lock);
    NetResult injected;
    if (net_->TakeInjected(FakeDpOp::SetSessionDesc, this, flags, &injected)) {
        return injected;
    }
    const NetResult state = SessionStateLocked();
    if (state != DP_OK) {
        return state;
    }
    if (!host_) {
        return DPERR_ACCESSDENIED;
    }
    // The hub passes the change to the guests at once, so their copies are updated before this
    // returns.
    session_->hub.UpdateDesc(desc);
    return DP_OK;
}

// ---- the network -----------------------------------------------------------------

FakeNetwork::FakeNetwork() : state_(std::make_shared<FakeNetState>())
{
    // One working TCP/IP connection is there by default; SetConnections replaces the whole list.
    state_->connections.push_back({DPSPGUID_TCPIP, kFakeTcpIpName, true});
}

FakeNetwork::~FakeNetwork() {}

DirectPlay* FakeNetwork::NewDirectPlay()
{
    uint32_t serial;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        serial = state_->nextObjectSerial++;
    }
    // The caller owns the new object, which holds its own share of the state.
    return new FakeDirectPlay(state_, serial);
}

void FakeNetwork::SetConnections(const std::vector<FakeConnection>& connections)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Objects that are already initialised stay so, even if their connection is no longer in the
    // list.
    state_->connections = connections;
}

void FakeNetwork::InjectResult(FakeDpOp op, NetResult result, DirectPlay* only)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Added at the end, so several results for one operation are handed out in the order they were
    // injected.
    state_->injected.push_back({op, result, only});
}

void FakeNetwork::ClearInjectedResults()
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->injected.clear();
}

void FakeNetwork::DropPlayer(DirectPlay* guest)
{
    // The cast is unchecked: the object must have been made by NewDirectPlay of this same network,
    // whose lock is taken below.
    auto* object = static_cast<FakeDirectPlay*>(guest);
    std::lock_guard<std::mutex> hold(state_->lock);
    // Given the host, this cuts off all its guests. Given an object without a session, nothing
    // happens, as LeaveLocked returns at once.
    if (object->IsHostLocked()) {
        object->LoseGuestsLocked();
    } else {
        object->LeaveLocked(true);
    }
}

void FakeNetwork::LoseHost(DirectPlay* host)
{
    auto* object = static_cast<FakeDirectPlay*>(host);
    std::lock_guard<std::mutex> hold(state_->lock);
    // The host keeps its session and its own players, and new guests can still join. Called for a
    // guest, this does nothing.
    if (object->IsHostLocked()) {
        object->LoseGuestsLocked();
    }
}

void FakeNetwork::AddListedSession(const DpSessionDesc& desc)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // A session with a known instance is updated in place, so searches do not find it twice.
    for (DpSessionDesc& listed : state_->listed) {
        if (listed.guidInstance == desc.guidInstance) {
            listed = desc;
            return;
        }
    }
    state_->listed.push_back(desc);
}

void FakeNetwork::RemoveListedSession(const DpGuid& instance)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    auto& listed = state_->listed;
    listed.erase(
        std::remove_if(listed.begin(), listed.end(),
                       [&instance](const DpSessionDesc& d) { return d.guidInstance == instance; }),
        listed.end());
}

std::vector<DpSessionDesc> FakeNetwork::Sessions()
{
    std::lock_guard<std::mutex> hold(state_->lock);
    std::vector<DpSessionDesc> all;
    // Real sessions come first, then the listed ones, with no filter for closed or full sessions.
    for (const auto& s : state_->sessions) {
        all.push_back(s->hub.Desc());
    }
    all.insert(all.end(), state_->listed.begin(), state_->listed.end());
    return all;
}

int FakeNetwork::CallCount(FakeDpOp op)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->calls[static_cast<int>(op)];
}

uint32_t FakeNetwork::LastFlags(FakeDpOp op)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Holds 0 before the first call. Close, DestroyPlayer and GetSessionDesc take no flags and
    // record 0 as well.
    return state_->lastFlags[static_cast<int>(op)];
}

size_t FakeNetwork::WaitingMessages(DirectPlay* object)
{
    // Needs only the inbox's own lock. The object must come from NewDirectPlay, as the cast is
    // unchecked.
    return static_cast<FakeDirectPlay*>(object)->inbox.QueuedMessages();
}

namespace {

// Not owned, so the network must stay alive for as long as it is installed.
FakeNetwork* gInstalledNetwork = nullptr;

NetResult CreateFakeDirectPlay(DirectPlay** out)
{
    if (gInstalledNetwork == nullptr) {
        return KV_E_NOINTERFACE;
    }
    *out = gInstalledNetwork->NewDirectPlay();
    return DP_OK;
}

} // namespace

void InstallFakeDirectPlay(FakeNetwork* network)
{
    gInstalledNetwork = network;
    // With null the creator is taken away together with the pointer. Objects made earlier go on
    // working, since they share the state and do not use this pointer.
    SetDirectPlayCreator(network != nullptr ? CreateFakeDirectPlay : nullptr);
}

/*
 * Keeps the player table of one session and the message queue of each DirectPlay object taking
 * part in it. The hub numbers players, checks who may join, create or send, and hands each outcome
 * to its sink, which is expected to bring it to the inbox of the endpoint concerned. There it
 * waits as a queued message until Receive takes it out. The inbox guards its state with its own
 * mutex, while the hub has none and relies on its caller. Start must run before other hub calls,
 * since it sets the sink and seats the host's endpoint.
 */
#include "net/dp_hub.h"

#include <algorithm>
#include <cstring>

// Copies at most outBytes - 1 characters and fills the rest with zeros, so the field is terminated
// and holds no leftover bytes. With outBytes 5, "Marcus" becomes "Marc" plus one zero; a null name
// gives an all-zero field.
void CopyDpName(char* out, size_t outBytes, const char* name)
{
    if (outBytes == 0) {
        return;
    }
    size_t n = 0;
    if (name != nullptr) {
        while (n + 1 < outBytes && name[n] != '\0') {
            ++n;
        }
        memcpy(out, name, n);
    }
    memset(out + n, 0, outBytes - n);
}

// ---- inbox -------------------------------------------------------------------

void DpInbox::AddLocalPlayer(DPID id, DpReceiveSignal* signal)
{
    std::lock_guard<std::mutex> hold(lock_);
    players_.push_back({id, signal});
}

// Messages already queued for the player stay in the queue and can still be received; only later
// deliveries stop signalling.
void DpInbox::RemoveLocalPlayer(DPID id)
{
    std::lock_guard<std::mutex> hold(lock_);
    players_.erase(std::remove_if(players_.begin(), players_.end(),
                                  [id](const LocalPlayer& p) { return p.id == id; }),
                   players_.end());
}

bool DpInbox::IsLocalPlayer(DPID id)
{
    std::lock_guard<std::mutex> hold(lock_);
    for (const LocalPlayer& p : players_) {
        if (p.id == id) {
            return true;
        }
    }
    return false;
}

// The ids are copied out, so the caller can walk them without the lock, though the set may have
// changed by then.
std::vector<DPID> DpInbox::LocalPlayers()
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<DPID> ids;
    for (const LocalPlayer& p : players_) {
        ids.push_back(p.id);
    }
    return ids;
}

// A second call for the same id replaces the earlier data in full. Size 0 empties the data but
// keeps the entry.
NetResult DpInbox::SetLocalData(DPID id, const void* data, uint32_t size)
{
    if (size > kDpLocalDataBytes || (size > 0 && data == nullptr)) {
        return DPERR_INVALIDPARAMS;
    }
    std::lock_guard<std::mutex> hold(lock_);
    LocalData* entry = nullptr;
    for (LocalData& d : localData_) {
        if (d.id == id) {
            entry = &d;
        }
    }
    // The pointer is taken after push_back, which may move the vector's elements; nothing is added
    // after that, so it stays valid to the end.
    if (entry == nullptr) {
        localData_.push_back(LocalData{id, 0, {}});
        entry = &localData_.back();
    }
    // Zeroing first keeps the tail of a longer earlier value from showing, because
    // DeliverDestroyPlayer copies the whole block and not just size bytes.
    memset(entry->bytes, 0, sizeof entry->bytes);
    if (size > 0) {
        memcpy(entry->bytes, data, size);
    }
    entry->size = size;
    return DP_OK;
}

// The message is queued even when `to` is no local player here; in that case nobody is signalled.
// Null data is fine as long as size is 0.
void DpInbox::Deliver(DPID from, DPID to, const void* data, uint32_t size)
{
    DpReceiveSignal* signal = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        DpQueuedMessage message;
        message.from = from;
        message.to = to;
        message.data.assign(static_cast<const uint8_t*>(data),
                            static_cast<const uint8_t*>(data) + size);
        queue_.push_back(std::move(message));
        // The byte count changes under the same lock as the queue, so QueuedBytesFrom agrees with
        // what is really waiting.
        CountFrom(from, size, true);
        for (const LocalPlayer& p : players_) {
            if (p.id == to) {
                signal = p.signal;
            }
        }
    }
    // Signalled after the lock is released, so a woken thread can enter Receive without first
    // blocking on this call. The message is already queued by then.
    if (signal != nullptr) {
        signal->Signal();
    }
}

// Each local player but `except` gets its own copy, addressed to it and sent from DPID_SYSMSG. An
// object with two local players therefore queues two messages, and both count towards the bytes of
// DPID_SYSMSG.
void DpInbox::QueueToAll(DPID except, const void* data, uint32_t size)
{
    std::vector<DpReceiveSignal*> signals;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const LocalPlayer& p : players_) {
            if (p.id == except) {
                continue;
            }
            DpQueuedMessage message;
            message.from = DPID_SYSMSG;
            message.to = p.id;
            message.data.assign(static_cast<const uint8_t*>(data),
                                static_cast<const uint8_t*>(data) + size);
            queue_.push_back(std::move(message));
            CountFrom(DPID_SYSMSG, size, true);
            if (p.signal != nullptr) {
                signals.push_back(p.signal);
            }
        }
    }
    for (DpReceiveSignal* signal : signals) {
        signal->Signal();
    }
}

void DpInbox::DeliverCreatePlayer(DPID id, uint32_t flags, uint32_t currentPlayers,
                                  const char* shortName)
{
    DpSysCreatePlayer sys = {};
    sys.dwType = DPSYS_CREATEPLAYERORGROUP;
    sys.dwPlayerType = DPPLAYERTYPE_PLAYER;
    sys.dpId = id;
    sys.dwCurrentPlayers = currentPlayers;
    sys.dwFlags = flags;
    CopyDpName(sys.shortName, sizeof sys.shortName, shortName);
    // The new player's own id is left out, so it gets no message about itself if it is already
    // registered here.
    QueueToAll(id, &sys, sizeof sys);
}

void DpInbox::DeliverDestroyPlayer(DPID id, uint32_t flags)
{
    DpSysDestroyPlayer sys = {};
    sys.dwType = DPSYS_DESTROYPLAYERORGROUP;
    sys.dwPlayerType = DPPLAYERTYPE_PLAYER;
    sys.dpId = id;
    sys.dwFlags = flags;
    {
        // This lock has to end before QueueToAll, which takes the same non-recursive mutex.
        // Without stored data the message goes out with size 0 and zeroed bytes.
        std::lock_guard<std::mutex> hold(lock_);
        for (size_t i = 0; i < localData_.size(); ++i) {
            if (localData_[i].id == id) {
                sys.dwLocalDataSize = localData_[i].size;
                memcpy(sys.localData, localData_[i].bytes, sizeof sys.localData);
                // Erasing shifts the later entries down, so the loop must stop here and not go on
                // with the old index.
                localData_.erase(localData_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    QueueToAll(id, &sys, sizeof sys);
}

void DpInbox::DeliverSessionLost()
{
    DpSysSessionLost sys = {DPSYS_SESSIONLOST};
    // DPID_UNKNOWN fills the place of the excluded player, so that no real player is skipped.
    QueueToAll(DPID_UNKNOWN, &sys, sizeof sys);
}

NetResult DpInbox::Receive(DPID* from, DPID* to, uint32_t flags, void* buffer, uint32_t* size)
{
    if (size == nullptr || from == nullptr || to == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    std::lock_guard<std::mutex> hold(lock_);
    // DPRECEIVE_ALL overrides both filters. When both filter flags are set without it, a message
    // has to match the receiver and the sender.
    const bool byTo = (flags & DPRECEIVE_TOPLAYER) != 0 && (flags & DPRECEIVE_ALL) == 0;
    const bool byFrom = (flags & DPRECEIVE_FROMPLAYER) != 0 && (flags & DPRECEIVE_ALL) == 0;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if ((byTo && it->to != *to) || (byFrom && it->from != *from)) {
            continue;
        }
        const uint32_t needed = static_cast<uint32_t>(it->data.size());
        // The search ends at the first match even when it does not fit; a smaller match behind it
        // is not handed out instead, which keeps the order. A null buffer thus asks for the size:
        // for a waiting message of 40 bytes, *size becomes 40.
        if (buffer == nullptr || *size < needed) {
            *size = needed;
            return DPERR_BUFFERTOOSMALL;
        }
        if (needed > 0) {
            memcpy(buffer, it->data.data(), needed);
        }
        *size = needed;
        *from = it->from;
        *to = it->to;
        if ((flags & DPRECEIVE_PEEK) == 0) {
            // The count is lowered before the erase, because `it` still has to supply the sender.
            // A peeked message stays both queued and counted.
            CountFrom(it->from, needed, false);
            queue_.erase(it);
        }
        return DP_OK;
    }
    return DPERR_NOMESSAGES;
}

uint32_t DpInbox::NextMessageSize()
{
    std::lock_guard<std::mutex> hold(lock_);
    // Looks at the front of the queue and applies no filters. A waiting message of zero bytes also
    // gives 0, so QueuedMessages is the way to tell whether the queue is empty.
    return queue_.empty() ? 0 : static_cast<uint32_t>(queue_.front().data.size());
}

size_t DpInbox::QueuedBytesFrom(DPID from)
{
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& entry : queuedFrom_) {
        if (entry.first == from) {
            return entry.second;
        }
    }
    return 0;
}

size_t DpInbox::QueuedMessages()
{
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.size();
}

// Adjusts the running total of one sender; the caller must hold lock_. Entries exist only for
// senders with bytes waiting, which keeps the list short: adding 10 and 5 gives 15, and removing
// both drops the entry.
void DpInbox::CountFrom(DPID from, size_t bytes, bool add)
{
    for (size_t i = 0; i < queuedFrom_.size(); ++i) {
        if (queuedFrom_[i].first == from) {
            if (add) {
                queuedFrom_[i].second += bytes;
            } else {
                // Bounded by the current total, so the unsigned count cannot wrap below zero.
                queuedFrom_[i].second -= std::min(bytes, queuedFrom_[i].second);
                if (queuedFrom_[i].second == 0) {
                    queuedFrom_.erase(queuedFrom_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            return;
        }
    }
    if (add && bytes > 0) {
        queuedFrom_.emplace_back(from, bytes);
    }
}

void DpInbox::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    players_.clear();
    localData_.clear();
    queue_.clear();
    queuedFrom_.clear();
}

// ---- hub ---------------------------------------------------------------------

void DpHub::Start(const DpSessionDesc& desc, DpHubSink* sink)
{
    // The caller's description is kept apart from the size field, the player count and the forced
    // end of the name. Rules set through SetRules are not touched here and stay in force.
    desc_ = desc;
    desc_.dwSize = kDpSessionDescSize;
    desc_.dwCurrentPlayers = 0;
    desc_.sessionName[kDpSessionNameBytes - 1] = '\0';
    sink_ = sink;
    // The host's endpoint is seated from the start, so it counts towards the limit in CheckJoin
    // before any guest arrives.
    endpoints_.assign(1, kDpHostEndpoint);
    players_.clear();
    nextId_ = kDpFirstGuestId;
}

void DpHub::UpdateDesc(const DpSessionDesc& desc)
{
    desc_.dwFlags = desc.dwFlags;
    // A limit below the present number of players removes nobody; it only turns away further joins
    // and players.
    desc_.dwMaxPlayers = desc.dwMaxPlayers;
    memcpy(desc_.sessionName, desc.sessionName, sizeof desc_.sessionName);
    // The copied name may lack its end, so the last byte is set again as in Start.
    desc_.sessionName[kDpSessionNameBytes - 1] = '\0';
    memcpy(desc_.dwUser, desc.dwUser, sizeof desc_.dwUser);
    PublishDesc();
}

NetResult DpHub::CheckJoin() const
{
    if ((desc_.dwFlags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)) != 0) {
        return DPERR_NONEWPLAYERS;
    }
    // Every endpoint holds a seat (at most one player each, the host's its
    // server player), so endpoints that never make a player cannot crowd
    // the session beyond its limit either.
    if (desc_.dwMaxPlayers != 0 &&
        (players_.size() >= desc_.dwMaxPlayers || endpoints_.size() >= desc_.dwMaxPlayers)) {
        return DPERR_NONEWPLAYERS;
    }
    return DP_OK;
}

bool DpHub::EndpointHasPlayer(uint32_t endpoint) const
{
    return std::any_of(players_.begin(), players_.end(),
                       [endpoint](const DpHubPlayer& p) { return p.endpoint == endpoint; });
}

void DpHub::AddEndpoint(uint32_t endpoint)
{
    // Adding an endpoint twice must leave one entry, since each entry takes a seat and is told of
    // every change.
    if (!HasEndpoint(endpoint)) {
        endpoints_.push_back(endpoint);
    }
}

bool DpHub::HasEndpoint(uint32_t endpoint) const
{
    return std::find(endpoints_.begin(), endpoints_.end(), endpoint) != endpoints_.end();
}

// The pointer leads into players_ and is valid only until a player is added or removed.
const DpHubPlayer* DpHub::FindPlayer(DPID id) const
{
    for (const DpHubPlayer& p : players_) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

NetResult DpHub::AddPlayer(uint32_t endpoint, const char* shortName, uint32_t flags, DPID* id)
{
    if (!HasEndpoint(endpoint)) {
        return DPERR_INVALIDOBJECT;
    }
    const bool server = (flags & DPPLAYER_SERVERPLAYER) != 0;
    if (server && (endpoint != kDpHostEndpoint || FindPlayer(DPID_SERVERPLAYER) != nullptr)) {
        return DPERR_CANTCREATEPLAYER;
    }
    // Tested again although CheckJoin looks at the same limits, because a player is made later
    // than its endpoint joins and the description may have changed in between.
    if ((desc_.dwFlags & DPSESSION_NEWPLAYERSDISABLED) != 0 ||
        (desc_.dwMaxPlayers != 0 && players_.size() >= desc_.dwMaxPlayers)) {
        return DPERR_CANTCREATEPLAYER;
    }
    // A guest's endpoint holds one player, made while the session still
    // takes joiners: an endpoint that joined early cannot make a player
    // (or several) once the game has closed joining.
    if (endpoint != kDpHostEndpoint &&
        ((desc_.dwFlags & DPSESSION_JOINDISABLED) != 0 || EndpointHasPlayer(endpoint))) {
        return DPERR_CANTCREATEPLAYER;
    }
    DpHubPlayer player = {};
    // The number is taken only after all checks have passed, so a refused call uses none up. After
    // Start, the first player without the server flag gets 2 and the next one 3, even if 2 has
    // left meanwhile.
    player.id = server ? static_cast<DPID>(DPID_SERVERPLAYER) : nextId_++;
    player.endpoint = endpoint;
    player.flags = server ? static_cast<uint32_t>(DPPLAYER_SERVERPLAYER) : 0u;
    CopyDpName(player.shortName, sizeof player.shortName, shortName);
    players_.push_back(player);
    // Updated before the sink calls, which pass the new count on.
    desc_.dwCurrentPlayers = static_cast<uint32_t>(players_.size());
    *id = player.id;
    for (uint32_t other : endpoints_) {
        if (other != endpoint) {
            sink_->CreatedPlayerFor(other, player.id, player.flags, desc_.dwCurrentPlayers,
                                    player.shortName);
        }
    }
    PublishDesc();
    return DP_OK;
}

NetResult DpHub::RemovePlayer(uint32_t endpoint, DPID id)
{
    const DpHubPlayer* found = FindPlayer(id);
    if (found == nullptr) {
        return DPERR_INVALIDPLAYER;
    }
    if (found->endpoint != endpoint) {
        return DPERR_ACCESSDENIED;
    }
    // Saved before the erase, after which `found` no longer points at this player.
    const uint32_t flags = found->flags;
    players_.erase(players_.begin() + (found - players_.data()));
    desc_.dwCurrentPlayers = static_cast<uint32_t>(players_.size());
    for (uint32_t other : endpoints_) {
        if (other != endpoint) {
            sink_->DestroyedPlayerFor(other, id, flags);
        }
    }
    PublishDesc();
    return DP_OK;
}

void DpHub::RemoveEndpoint(uint32_t endpoint)
{
    // The ids are collected first because RemovePlayer erases from players_, which would upset a
    // loop running over it.
    std::vector<DPID> owned;
    for (const DpHubPlayer& p : players_) {
        if (p.endpoint == endpoint) {
            owned.push_back(p.id);
        }
    }
    for (DPID id : owned) {
        RemovePlayer(endpoint, id);
    }
    // The endpoint goes last. RemovePlayer leaves it out of the destroy messages, but PublishDesc
    // still addresses it, so a sink must cope with an endpoint that is already gone.
    endpoints_.erase(std::remove(endpoints_.begin(), endpoints_.end(), endpoint), endpoints_.end());
}

NetResult DpHub::Route(uint32_t endpoint, DPID from, DPID to, const void* data, uint32_t size)
{
    if (size > rules_.maxMessageBytes || (size > 0 && data == nullptr)) {
        return DPERR_INVALIDPARAMS;
    }
    const DpHubPlayer* sender = FindPlayer(from);
    // The sender's id comes from the caller, so it has to belong to the calling endpoint;
    // otherwise one endpoint could speak in another's name.
    if (sender == nullptr || sender->endpoint != endpoint) {
        return DPERR_INVALIDPLAYER;
    }
    // Under the rules a guest's words reach the host alone: whatever it
    // addressed to the others is the host's to check and pass on.
    const bool hostOnly = rules_.guestsReachHostOnly && endpoint != kDpHostEndpoint;
    if (to == DPID_ALLPLAYERS) {
        // Copies first: a sink may not change the table, but the copy keeps
        // the loop independent of it.
        const std::vector<DpHubPlayer> players = players_;
        for (const DpHubPlayer& p : players) {
            // Under guestsReachHostOnly, a message from guest player 2 to all reaches the host's
            // player 1 but not guest player 3.
            if (p.id != from && (!hostOnly || p.endpoint == kDpHostEndpoint)) {
                sink_->SendToEndpoint(p.endpoint, from, p.id, data, size);
            }
        }
        return DP_OK;
    }
    const DpHubPlayer* receiver = FindPlayer(to);
    if (receiver == nullptr) {
        return DPERR_INVALIDPLAYER;
    }
    if (hostOnly && receiver->endpoint != kDpHostEndpoint) {
        return DP_OK; // not passed on (the sender is told nothing of it)
    }
    // The server player is found by its id like any other. A player may also address itself here;
    // only the loop for all players leaves out the sender.
    sink_->SendToEndpoint(receiver->endpoint, from, to, data, size);
    return DP_OK;
}

void DpHub::PublishDesc()
{
    for (uint32_t endpoint : endpoints_) {
        if (endpoint != kDpHostEndpoint) {
            sink_->SessionChangedFor(endpoint, desc_);
        }
    }
}

NetResult EnumHubPlayers(const std::vector<DpHubPlayer>& players, DpInbox& inbox,
                         DpEnumPlayersCallback callback, void* context)
{
    if (callback == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    for (const DpHubPlayer& p : players) {
        // IsLocalPlayer takes and releases the inbox lock for each player, so the callback runs
        // without it and may use the inbox itself.
        const uint32_t playerFlags =
            p.flags | (inbox.IsLocalPlayer(p.id) ? static_cast<uint32_t>(kDpEnumPlayerLocal) : 0u);
        if (!callback(p.id, DPPLAYERTYPE_PLAYER, p.shortName, playerFlags, context)) {
            break;
        }
    }
    return DP_OK;
}

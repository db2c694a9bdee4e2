// The session and player wrappers, and the link's own life: construction,
// reset and destruction, the player name, hosting a session, making the
// wrappers, opening or closing the session to new players, and the status
// reports of the search. The connection list, the session search and the
// join live in net/session_search.cpp; the lobby start in net/lobby_link.cpp.
#include "net/direct_play_link.h"

#include <cstring>
#include <new>

#include "common/sjis_text.h"
#include "net/lobby_link.h"

DirectPlayLink* gCurrentLink = nullptr;

namespace {

const char* NoComputerName()
{
    return "";
}

// Never null: the setter puts NoComputerName in place of null, so hosting can call it unchecked.
const char* (*gComputerNameSource)() = NoComputerName;

} // namespace

void SetLinkComputerNameSource(const char* (*source)())
{
    gComputerNameSource = source ? source : NoComputerName;
}

// ---- DirectPlaySession ----------------------------------------------------------

DirectPlaySession::~DirectPlaySession() {}

// A null provider is refused and the one attached before stays in use.
bool DirectPlaySession::AttachDirectPlay(DirectPlay* dp)
{
    if (!dp)
        return false;
    directPlay = dp;
    return true;
}

// Remembers the new id in lastCreated only on success, so a failed attempt keeps the previous one.
NetResult DirectPlaySession::SessionCreatePlayer(DPID* id, const char* shortName,
                                                 DpReceiveSignal* event, const void* data,
                                                 uint32_t dataSize, uint32_t flags)
{
    if (!directPlay)
        return KV_E_FAIL;
    NetResult result = directPlay->CreatePlayer(id, shortName, event, data, dataSize, flags);
    if (result == DP_OK && id)
        lastCreated = *id;
    return result;
}

NetResult DirectPlaySession::SessionDestroyPlayer(DPID id)
{
    return directPlay ? directPlay->DestroyPlayer(id) : KV_E_FAIL;
}

NetResult DirectPlaySession::EnumDirectPlayPlayers(const DpGuid* sessionGuid,
                                                   DpEnumPlayersCallback callback, void* context,
                                                   uint32_t flags)
{
    return directPlay ? directPlay->EnumPlayers(sessionGuid, callback, context, flags) : KV_E_FAIL;
}

NetResult DirectPlaySession::ReceiveDirectPlayMessage(DPID* from, DPID* to, uint32_t flags,
                                                      void* buffer, uint32_t* size)
{
    return directPlay ? directPlay->Receive(from, to, flags, buffer, size) : KV_E_FAIL;
}

NetResult DirectPlaySession::SetDirectPlayPlayerData(DPID id, const void* data, uint32_t size,
                                                     uint32_t flags)
{
    return directPlay ? directPlay->SetPlayerData(id, data, size, flags) : KV_E_FAIL;
}

// Without a provider the answer is KV_E_NOINTERFACE, where the other wrappers give KV_E_FAIL.
// Asynchronous sends go through SendEx with priority and time-out 0 and no message id wanted; the
// rest use Send.
NetResult DirectPlaySession::SessionSend(DPID from, DPID to, uint32_t flags, const void* data,
                                         uint32_t size)
{
    if (!directPlay)
        return KV_E_NOINTERFACE;
    if (flags & DPSEND_ASYNC)
        return directPlay->SendEx(from, to, flags, data, size, 0, 0, nullptr, nullptr);
    return directPlay->Send(from, to, flags, data, size);
}

// Asks twice: first without a buffer to learn the size, then with one of that size.
// DPERR_BUFFERTOOSMALL is the expected first answer; anything else is returned as it is with the
// buffer empty, so a caller checks SessionDesc() for null as well as the result.
NetResult DirectPlaySession::FetchSessionDesc()
{
    descBuffer.clear();
    if (!directPlay)
        return KV_E_FAIL;
    uint32_t size = 0;
    NetResult result = directPlay->GetSessionDesc(nullptr, &size);
    if (result != DPERR_BUFFERTOOSMALL)
        return result;
    // The buffer is never smaller than the record, whatever size is asked for.
    const uint32_t room = size < sizeof(DpSessionDesc) ? sizeof(DpSessionDesc) : size;
    // DpSessionDesc takes 320 bytes, so a reported size of 80 still gives a buffer of 320, while
    // 400 gives 400. That lets SessionDesc() read the whole record.
    try {
        descBuffer.assign(room, 0);
    } catch (const std::bad_alloc&) {
        return KV_E_OUTOFMEMORY;
    }
    size = room;
    result = directPlay->GetSessionDesc(descBuffer.data(), &size);
    // An emptied buffer makes SessionDesc() return null instead of a partly filled record.
    if (result != DP_OK)
        descBuffer.clear();
    return result;
}

// The pointer leads into descBuffer, so the next FetchSessionDesc invalidates it. Copy the record
// to keep it.
DpSessionDesc* DirectPlaySession::SessionDesc()
{
    if (descBuffer.size() < sizeof(DpSessionDesc))
        return nullptr;
    return reinterpret_cast<DpSessionDesc*>(descBuffer.data());
}

// ---- DirectPlayPlayer -------------------------------------------------------------

int DirectPlayPlayer::AttachPlayerSession(DirectPlaySession* s)
{
    // -1 stands for a failure before the provider was reached; the methods below set it first for
    // the same reason.
    lastResult = -1;
    session = s;
    if (!session)
        return 0;
    lastResult = DP_OK;
    return 1;
}

int DirectPlayPlayer::CreateOwnPlayer(const char* shortName, DpReceiveSignal* event,
                                      const void* data, uint32_t dataSize, uint32_t flags)
{
    lastResult = -1;
    if (!session)
        return 0;
    // The id goes to a local first, so that a failed creation leaves ownId unchanged.
    DPID id = 0;
    lastResult = session->SessionCreatePlayer(&id, shortName, event, data, dataSize, flags);
    if (lastResult != DP_OK)
        return 0;
    ownId = id;
    return 1;
}

// ownId keeps its value afterwards; only a later CreateOwnPlayer replaces it.
int DirectPlayPlayer::DestroyOwnPlayer()
{
    lastResult = -1;
    if (!session)
        return 0;
    lastResult = session->SessionDestroyPlayer(ownId);
    return lastResult == DP_OK ? 1 : 0;
}

int DirectPlayPlayer::SendToPlayer(DPID to, uint32_t flags, const void* data, uint32_t size)
{
    lastResult = -1;
    if (!session)
        return 0;
    lastResult = session->SessionSend(ownId, to, flags, data, size);
    return lastResult == DP_OK ? 1 : 0;
}

// ---- DirectPlayLink -----------------------------------------------------------------

DirectPlayLink::DirectPlayLink()
{
    ResetDirectPlayLink();
}

DirectPlayLink::~DirectPlayLink()
{
    // The player leaves before the session closes, and both before anything is deleted, because
    // DestroyOwnPlayer reaches the provider through the player's session pointer and that
    // session's provider pointer.
    if (directPlay) {
        if (player)
            player->DestroyOwnPlayer();
        directPlay->Close();
    }
    delete session;
    delete player;
    delete lobby;
    delete directPlay;
    session = nullptr;
    player = nullptr;
    lobby = nullptr;
    directPlay = nullptr;
    ResetDirectPlayLink();
    if (gCurrentLink == this)
        gCurrentLink = nullptr;
}

int DirectPlayLink::OnSearchCancelled(const char*)
{
    return 1;
}
int DirectPlayLink::OnSearchStopped(const char*)
{
    return 1;
}
int DirectPlayLink::OnSearchStarted(const char*)
{
    return 1;
}
int DirectPlayLink::OnNoSessionSelectable(const char*)
{
    return 1;
}
int DirectPlayLink::OnSessionSelectable(const char*)
{
    return 1;
}

// Forgets the objects without releasing them: the destructor releases first.
void DirectPlayLink::ResetDirectPlayLink()
{
    // Pointers are only set to null here, so calling this on a link that still owns objects would
    // leak them. The view, the connection list and the host flag are not touched.
    directPlay = nullptr;
    std::memset(playerName, 0, sizeof playerName);
    std::memset(sessionName, 0, sizeof sessionName);
    application = {};
    searching = 0;
    lobby = nullptr;
    session = nullptr;
    player = nullptr;
    receiveEvent = nullptr;
    errorCode = 0;
    notifier = nullptr;
    sessions.clear();
    gCurrentLink = this;
}

// Keeps at most 17 bytes and never ends inside a double-byte character.
void DirectPlayLink::SetLinkPlayerName(const char* name)
{
    std::memset(playerName, 0, sizeof playerName);
    if (!name)
        return;
    // The extra byte keeps the copy terminated even when strncpy fills all 18 bytes. Nine
    // double-byte characters make 18 bytes; the limit of 17 falls inside the ninth, so 16 bytes
    // stay.
    char cut[kLinkPlayerNameBytes + 1] = {};
    std::strncpy(cut, name, kLinkPlayerNameBytes);
    TruncateDbcs(cut, kLinkPlayerNameBytes - 1);
    std::memcpy(playerName, cut, kLinkPlayerNameBytes - 1);
}

// Opens a session as host and creates the host's own player in it. Needs a provider in directPlay,
// and the player name and receive event must be set beforehand, since they are passed on here. If
// Open fails, the link is unchanged. The result is that of the player's creation, so 0 can also
// mean that the session is open but has no player.
int DirectPlayLink::CreateDirectPlaySession(uint32_t maxPlayers, const char* name)
{
    if (!directPlay)
        return 0;
    const char* useName = name ? name : gComputerNameSource();
    DpSessionDesc desc = {};
    desc.dwSize = kDpSessionDescSize;
    desc.dwFlags = DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE | DPSESSION_DIRECTPLAYPROTOCOL;
    desc.guidApplication = application;
    desc.dwMaxPlayers = maxPlayers;
    // The description starts zeroed and at most 255 bytes are copied, so the name always ends in a
    // NUL. The name source may itself return null, which gives an empty name.
    std::strncpy(desc.sessionName, useName ? useName : "", sizeof desc.sessionName - 1);
    if (directPlay->Open(desc, DPOPEN_CREATE) != DP_OK)
        return 0;
    static_assert(sizeof sessionName == sizeof desc.sessionName, "session name fields");
    std::memcpy(sessionName, desc.sessionName, sizeof sessionName);
    host = 1;
    // The wrappers must exist before the next line, which creates the player through them.
    MakeSessionObjects();
    return player->CreateOwnPlayer(playerName, receiveEvent, nullptr, 0, DPPLAYER_SERVERPLAYER);
}

// Replaces both wrappers, so pointers taken earlier from GetDirectPlaySession or
// GetDirectPlayPlayer are no longer valid. The new player has ownId 0 until CreateOwnPlayer
// succeeds. The provider object is shared, not replaced.
void DirectPlayLink::MakeSessionObjects()
{
    delete player;
    delete session;
    session = new DirectPlaySession;
    session->AttachDirectPlay(directPlay);
    player = new DirectPlayPlayer;
    player->AttachPlayerSession(session);
}

// Works only on the hosting machine and returns 0 elsewhere. It fetches the current description,
// changes the player limit and the join flag, and stores it back, so that the name and the other
// flags survive.
int DirectPlayLink::SetSessionJoinable(bool allow, uint32_t maxPlayers)
{
    if (!host || !session)
        return 0;
    // A description that cannot be fetched is left alone (nothing to store).
    if (session->FetchSessionDesc() != DP_OK || !session->SessionDesc())
        return 0;
    DpSessionDesc desc = *session->SessionDesc();
    desc.dwMaxPlayers = maxPlayers;
    // With the flags set at hosting, 0x2044, closing gives 0x2064 and opening again gives 0x2044.
    // Repeating either call changes nothing more.
    if (allow)
        desc.dwFlags &= ~static_cast<uint32_t>(DPSESSION_JOINDISABLED);
    else
        desc.dwFlags |= DPSESSION_JOINDISABLED;
    directPlay->SetSessionDesc(desc, 0);
    return 1;
}

// Maps a status kind to its virtual handler, which a derived link can override. The handlers'
// return values are ignored, and an unknown kind does nothing.
void DirectPlayLink::DispatchLinkStatus(int kind, const char* text)
{
    switch (kind) {
    case kLinkSearchCancelled:
        OnSearchCancelled(text);
        break;
    case kLinkSearchStopped:
        OnSearchStopped(text);
        break;
    case kLinkSearchRunning:
        OnSearchStarted(text);
        break;
    case kLinkNoSession:
        OnNoSessionSelectable(text);
        break;
    case kLinkSessionsListed:
        OnSessionSelectable(text);
        break;
    default:
        break;
    }
}

// Separate from DispatchLinkStatus: this tells only the outside owner and runs no handler of the
// link. Without a notifier the report is dropped.
void DirectPlayLink::NotifyLinkOwner(int kind, const char* text)
{
    if (notifier)
        notifier->NotifyLinkOwner(kind, text);
}

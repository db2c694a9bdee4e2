// The lobby start (see lobby_link.h) and the link's two lobby operations.
//
// Safety changes: a lobby whose first answer to the settings query is a
// success without any record, or whose record is shorter than a
// DpLobbyConnection, never has a missing record read or written: the first
// is a failed read of the settings, the second is padded with zeros; the
// player names of the record need not be terminated.
#include "net/lobby_link.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/sjis_text.h"
#include "net/direct_play_link.h"

namespace {

const char kBoxNotInstalled[] = "DIRECT PLAY NOT INSTALL";
const char kBoxDirectPlayError[] = "DIRECT PLAY ERROR";
const char kBoxLobbyError[] = "DIRECT LOBBY ERROR";
const char kBoxSetConnecting[] = "DIRECT LOBBY ERROR SETCONNECTING";

LobbyWaitPort* gLobbyWaitPort = nullptr;

bool Succeeded(NetResult result)
{
    return result >= 0;
}

void ShowBox(const char* text)
{
    if (gLobbyWaitPort)
        gLobbyWaitPort->ShowLobbyBox(text);
}

// Copies a name field of the record (not necessarily terminated) into out.
void CopyNameField(char* out, size_t outBytes, const char* field, size_t fieldBytes)
{
    if (!outBytes)
        return;
    const size_t length = strnlen(field, fieldBytes);
    const size_t n = std::min(length, outBytes - 1);
    std::memcpy(out, field, n);
    out[n] = '\0';
    TruncateDbcs(out, outBytes - 1);
}

} // namespace

// ---- LobbyLink -----------------------------------------------------------

LobbyLink::~LobbyLink()
{
    ReleaseLobby();
    delete directPlay;
}

NetResult LobbyLink::CreateLobbyObject()
{
    DirectPlayLobby* made = nullptr;
    const NetResult result = CreateDirectPlayLobby(&made);
    if (Succeeded(result) && made) {
        delete lobby;
        lobby = made;
        return result;
    }
    delete made;
    return Succeeded(result) ? KV_E_FAIL : result;
}

NetResult LobbyLink::FetchConnectionSettings()
{
    if (!lobby)
        return KV_E_FAIL;
    uint32_t size = 0;
    NetResult result = lobby->GetConnectionSettings(0, nullptr, &size);
    if (result != DPERR_BUFFERTOOSMALL)
        return result;
    settings.clear();
    try {
        settings.assign(std::max<size_t>(size, sizeof(DpLobbyConnection)), 0);
    } catch (const std::bad_alloc&) {
        return KV_E_OUTOFMEMORY;
    }
    result = lobby->GetConnectionSettings(0, settings.data(), &size);
    if (!Succeeded(result))
        settings.clear();
    return result;
}

NetResult LobbyLink::StoreConnectionSettings()
{
    DpLobbyConnection connection;
    if (!lobby || !ReadConnectionSettings(&connection))
        return KV_E_FAIL;
    return lobby->SetConnectionSettings(0, 0, connection);
}

NetResult LobbyLink::LobbyConnectEx(uint32_t flags)
{
    if (!lobby)
        return KV_E_FAIL;
    DirectPlay* connected = nullptr;
    const NetResult result = lobby->ConnectEx(flags, &connected);
    if (connected == directPlay)
        return result;
    // Only the object of the last successful connect is kept: a failed
    // connect leaves none.
    delete directPlay;
    directPlay = result == DP_OK ? connected : nullptr;
    if (result != DP_OK)
        delete connected;
    else
        ApplyProgramMessageRules(connected);
    return result;
}

void LobbyLink::ReleaseLobby()
{
    settings.clear();
    delete lobby;
    lobby = nullptr;
}

bool LobbyLink::ReadConnectionSettings(DpLobbyConnection* out) const
{
    if (settings.size() < sizeof(DpLobbyConnection))
        return false;
    std::memcpy(out, settings.data(), sizeof *out);
    return true;
}

void LobbyLink::WriteConnectionSettings(const DpLobbyConnection& connection)
{
    if (settings.size() >= sizeof connection)
        std::memcpy(settings.data(), &connection, sizeof connection);
}

int LobbyLink::IsLobbyHost() const
{
    DpLobbyConnection connection;
    if (!ReadConnectionSettings(&connection))
        return 0;
    return (connection.dwFlags & DPLCONNECTION_CREATESESSION) ? 1 : 0;
}

const char* LobbyLink::GetLobbyPlayerName(char* longName, size_t longNameBytes)
{
    DpLobbyConnection connection;
    if (!ReadConnectionSettings(&connection))
        return nullptr;
    const size_t n = strnlen(connection.shortName, sizeof connection.shortName);
    std::memcpy(shortName_, connection.shortName, n);
    shortName_[n] = '\0';
    if (longName)
        CopyNameField(longName, longNameBytes, connection.longName, sizeof connection.longName);
    return shortName_;
}

DirectPlay* LobbyLink::TakeDirectPlay()
{
    DirectPlay* taken = directPlay;
    directPlay = nullptr;
    return taken;
}

// ---- the wait --------------------------------------------------------------

void BeginLobbyWait(LobbyWait* wait, LobbyLink* lobby, NetResult* result)
{
    wait->lobby = lobby;
    wait->result = result;
    wait->ticks = 0;
    wait->polls = 0;
}

bool LobbyWaitTick(LobbyWait* wait)
{
    const NetResult answer =
        wait->lobby ? wait->lobby->LobbyConnectEx(DPCONNECT_RETURNSTATUS) : KV_E_FAIL;
    ++wait->polls;
    if (wait->result)
        *wait->result = answer;
    if (answer != DPERR_CONNECTING)
        return true;
    if (wait->ticks >= kLobbyWaitTickLimit)
        return true;
    ++wait->ticks;
    return false;
}

void CancelLobbyWait(LobbyWait* wait)
{
    if (wait->result)
        *wait->result = DPERR_USERCANCEL;
}

void SetLobbyWaitPort(LobbyWaitPort* port)
{
    gLobbyWaitPort = port;
}

LobbyWaitPort* GetLobbyWaitPort()
{
    return gLobbyWaitPort;
}

NetResult WaitLobbyConnect(LobbyLink* lobby)
{
    // A dialog that ends without a poll or a cancel (closed some other
    // way) leaves a failure, never a connection.
    NetResult result = KV_E_FAIL;
    LobbyWait wait;
    BeginLobbyWait(&wait, lobby, &result);
    if (!gLobbyWaitPort || !gLobbyWaitPort->RunLobbyWait(&wait))
        return KV_E_FAIL;
    return result;
}

// ---- the link's lobby operations -------------------------------------------

NetResult DirectPlayLink::ConnectFromLobby()
{
    delete lobby;
    lobby = new LobbyLink;
    // A lobby object that cannot be made leaves the lobby record in the link
    // without one; the link's end deletes it.
    NetResult result = lobby->CreateLobbyObject();
    if (!Succeeded(result)) {
        ShowBox(result == KV_E_NOINTERFACE ? kBoxNotInstalled : kBoxDirectPlayError);
        return kLobbyNotStarted;
    }

    result = lobby->FetchConnectionSettings();
    if (result == DPERR_NOTLOBBIED) {
        lobby->ReleaseLobby();
        delete lobby;
        lobby = nullptr;
        return kLobbyNotStarted;
    }
    DpLobbyConnection connection;
    if (!Succeeded(result) || !lobby->ReadConnectionSettings(&connection)) {
        ShowBox(kBoxLobbyError);
        return KV_E_FAIL;
    }

    connection.session.dwFlags = kLobbySessionFlags;
    connection.session.dwMaxPlayers = kLobbySessionMaxPlayers;
    lobby->WriteConnectionSettings(connection);
    if (!Succeeded(lobby->StoreConnectionSettings())) {
        ShowBox(kBoxSetConnecting);
        return KV_E_FAIL;
    }

    if (lobby->IsLobbyHost()) {
        if (!Succeeded(lobby->LobbyConnectEx(0)))
            return KV_E_FAIL;
        host = 1;
        return DP_OK;
    }
    if (WaitLobbyConnect(lobby) != DP_OK)
        return KV_E_FAIL;
    host = 0;
    if (!Succeeded(lobby->LobbyConnectEx(0)))
        return KV_E_FAIL;
    return DP_OK;
}

NetResult DirectPlayLink::CreateLobbyPlayer()
{
    if (!lobby || !lobby->directPlay)
        return KV_E_FAIL;
    if (directPlay && directPlay != lobby->directPlay && !session)
        delete directPlay;
    directPlay = lobby->TakeDirectPlay();
    MakeSessionObjects();
    if (!player)
        return KV_E_FAIL;

    char name[kDpShortNameBytes + 1] = {};
    if (const char* lobbyName = lobby->GetLobbyPlayerName(nullptr, 0))
        std::strncpy(name, lobbyName, kDpShortNameBytes);
    TruncateDbcs(name, kLobbyPlayerNameBytes);
    SetLinkPlayerName(name);

    const uint32_t flags = lobby->IsLobbyHost() ? static_cast<uint32_t>(DPPLAYER_SERVERPLAYER) : 0u;
    return player->CreateOwnPlayer(playerName, receiveEvent, nullptr, 0, flags) ? DP_OK : KV_E_FAIL;
}

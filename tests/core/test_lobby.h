// A scripted lobby provider for tests of the lobby start: what each question
// to the lobby answers (the object's creation, the settings' size query and
// fetch, storing them, the polls of a guest's connection and the final
// connect) and what the DirectPlay object it connects to answers when the
// own player is made. Everything the lobby is asked is logged.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "net/direct_play.h"
#include "tests/support/idle_direct_play.h"

namespace test_lobby {

struct LobbyScript {
    NetResult create = DP_OK;                        // creating the lobby object
    NetResult sizeQuery = DPERR_BUFFERTOOSMALL;      // first GetConnectionSettings
    NetResult fetch = DP_OK;                         // second GetConnectionSettings
    uint32_t recordSize = sizeof(DpLobbyConnection); // the size the lobby reports
    NetResult store = DP_OK;                         // SetConnectionSettings
    bool host = false;                               // DPLCONNECTION_CREATESESSION
    int connectingPolls = 0;      // polls (RETURNSTATUS) answered DPERR_CONNECTING first
    NetResult pollAnswer = DP_OK; // the answer of the polls after those
    NetResult connect = DP_OK;    // ConnectEx(0)
    NetResult createPlayer = DP_OK;
    std::string shortName = "Ken"; // more than 32 bytes are cut by the record
    std::string longName = "Ken Long";
};

struct LobbyLog {
    int sizeQueries = 0;
    int fetches = 0;
    std::vector<DpLobbyConnection> stored;
    int polls = 0;    // ConnectEx(DPCONNECT_RETURNSTATUS)
    int connects = 0; // ConnectEx(0)
    int directPlaysMade = 0;
    int directPlaysDeleted = 0;
    std::vector<uint32_t> playerFlags;
    std::vector<std::string> playerNames;
};

inline LobbyScript gScript;
inline LobbyLog gLog;

// The DirectPlay object of a lobby connection: only CreatePlayer matters.
class LobbyDirectPlay : public IdleDirectPlay {
public:
    LobbyDirectPlay() { ++gLog.directPlaysMade; }
    ~LobbyDirectPlay() override { ++gLog.directPlaysDeleted; }
    NetResult InitializeConnection(const void*, uint32_t, uint32_t) override
    {
        return DPERR_ALREADYINITIALIZED;
    }
    NetResult CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal*, const void*, uint32_t,
                           uint32_t flags) override
    {
        gLog.playerFlags.push_back(flags);
        gLog.playerNames.push_back(shortName ? shortName : "");
        if (gScript.createPlayer != DP_OK)
            return gScript.createPlayer;
        *id = (flags & DPPLAYER_SERVERPLAYER) ? static_cast<DPID>(DPID_SERVERPLAYER) : DPID(2);
        return DP_OK;
    }
};

class TestLobby : public DirectPlayLobby {
    static void FillField(char* field, size_t bytes, const std::string& text)
    {
        std::memset(field, 0, bytes);
        std::memcpy(field, text.data(), text.size() < bytes ? text.size() : bytes);
    }

public:
    NetResult GetConnectionSettings(uint32_t, void* buffer, uint32_t* size) override
    {
        if (!buffer) {
            ++gLog.sizeQueries;
            *size = gScript.recordSize;
            return gScript.sizeQuery;
        }
        ++gLog.fetches;
        if (gScript.fetch != DP_OK)
            return gScript.fetch;
        if (*size < gScript.recordSize)
            return DPERR_BUFFERTOOSMALL;
        DpLobbyConnection record;
        std::memset(&record, 0, sizeof record);
        record.dwSize = sizeof record;
        record.dwFlags = gScript.host ? DPLCONNECTION_CREATESESSION : DPLCONNECTION_JOINSESSION;
        record.session.dwSize = kDpSessionDescSize;
        record.session.dwFlags = 0x2000;
        record.session.dwMaxPlayers = 8;
        std::strncpy(record.session.sessionName, "Lobby", sizeof record.session.sessionName);
        // The names fill their fields; a name as long as a field has no NUL.
        FillField(record.shortName, sizeof record.shortName, gScript.shortName);
        FillField(record.longName, sizeof record.longName, gScript.longName);
        std::memcpy(buffer, &record,
                    gScript.recordSize < sizeof record ? gScript.recordSize : sizeof record);
        return DP_OK;
    }
    NetResult SetConnectionSettings(uint32_t, uint32_t,
                                    const DpLobbyConnection& connection) override
    {
        gLog.stored.push_back(connection);
        return gScript.store;
    }
    NetResult ConnectEx(uint32_t flags, DirectPlay** out) override
    {
        *out = nullptr;
        NetResult answer;
        if (flags & DPCONNECT_RETURNSTATUS) {
            ++gLog.polls;
            answer = gLog.polls <= gScript.connectingPolls ? DPERR_CONNECTING : gScript.pollAnswer;
        } else {
            ++gLog.connects;
            answer = gScript.connect;
        }
        if (answer == DP_OK)
            *out = new LobbyDirectPlay;
        return answer;
    }
};

inline NetResult CreateTestLobby(DirectPlayLobby** out)
{
    *out = nullptr;
    if (gScript.create != DP_OK)
        return gScript.create;
    *out = new TestLobby;
    return DP_OK;
}

// Makes the script current, clears the log and installs the lobby.
inline void InstallTestLobby(const LobbyScript& script)
{
    gScript = script;
    gLog = LobbyLog();
    SetDirectPlayLobbyCreator(CreateTestLobby);
}

} // namespace test_lobby

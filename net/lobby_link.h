// The lobby start: when a lobby launched the program, the connection settings
// it prepared are read, adjusted and used to connect, and the own player is
// made on the DirectPlay object that the lobby connection supplies. A guest
// waits in a small dialog while the lobby connects; the waiting (a poll every
// 250 ms, at most 121 polls, ｷｬﾝｾﾙ) is core logic here, and only the showing
// of the dialog and of the error boxes goes through LobbyWaitPort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/direct_play.h"

// Results of DirectPlayLink::ConnectFromLobby besides DP_OK (connected) and
// KV_E_FAIL (the lobby start failed: the program ends).
enum : NetResult {
    kLobbyNotStarted = 1, // not started by a lobby, or DirectPlay unusable: go on
};

enum : uint32_t {
    kLobbyWaitTemplate = 108,   // the wait dialog of the resource library
    kLobbyWaitIntervalMs = 250, // one poll of the lobby per tick
    kLobbyWaitTickLimit = 120,  // the tick counter's last value: 121 polls in all
    kLobbyPlayerNameBytes = 16, // a lobby player's short name is cut to this
    kLobbySessionFlags = 0x44,  // DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE
    kLobbySessionMaxPlayers = 4,
};

// The session object that a lobby start works through.
class LobbyLink {
public:
    LobbyLink() {} // ConstructLobbyLink: no lobby, no settings, no DirectPlay
    virtual ~LobbyLink();

    // The lobby object from the installed lobby provider; its result.
    NetResult CreateLobbyObject();
    // Reads the connection settings into the buffer (size query first);
    // E_FAIL without a lobby object.
    NetResult FetchConnectionSettings();
    // Gives the (adjusted) settings back to the lobby.
    NetResult StoreConnectionSettings();
    // ConnectEx with the flags. The DirectPlay object of a successful
    // connect replaces the one held before (a guest connects twice); a
    // failed connect leaves none.
    NetResult LobbyConnectEx(uint32_t flags);
    // Frees the settings and the lobby object.
    void ReleaseLobby();

    bool HasConnectionSettings() const { return !settings.empty(); }
    // The settings as a record; false (and *out untouched) without settings.
    bool ReadConnectionSettings(DpLobbyConnection* out) const;
    void WriteConnectionSettings(const DpLobbyConnection& connection);
    // 1 when the lobby asks this machine to create the session, else 0.
    int IsLobbyHost() const;
    // The player's short name (null without settings; else terminated).
    // When longName is given, the long name is copied into it, cut to fit
    // longNameBytes without splitting a character.
    const char* GetLobbyPlayerName(char* longName, size_t longNameBytes);
    // Hands the DirectPlay object of the last successful ConnectEx to the
    // caller, who owns it from then on.
    DirectPlay* TakeDirectPlay();

    DirectPlayLobby* lobby = nullptr; // owned
    // The DpLobbyConnection as the lobby gave it, never shorter than the
    // record (a shorter answer is padded with zeros).
    std::vector<uint8_t> settings;
    DirectPlay* directPlay = nullptr; // owned until taken

private:
    char shortName_[kDpShortNameBytes + 1] = {};
};

// The wait of a guest for its lobby connection: the state the wait dialog
// works on. The program's dialog calls LobbyWaitTick on each tick of its
// 250 ms timer and CancelLobbyWait on ｷｬﾝｾﾙ; a test calls them directly.
struct LobbyWait {
    LobbyLink* lobby = nullptr;
    NetResult* result = nullptr; // the caller's result word
    uint32_t ticks = 0;
    uint32_t polls = 0; // ConnectEx calls made (for tests and the log)
};
// Sets the tick counter to 0 and keeps the result word.
void BeginLobbyWait(LobbyWait* wait, LobbyLink* lobby, NetResult* result);
// One poll: ConnectEx(DPCONNECT_RETURNSTATUS). True when the wait ends: the
// lobby answered other than DPERR_CONNECTING (connected or failed, the answer
// is the result), or the counter already stood at the limit (the result is
// DPERR_CONNECTING).
bool LobbyWaitTick(LobbyWait* wait);
// ｷｬﾝｾﾙ: the result is DPERR_USERCANCEL; the wait ends.
void CancelLobbyWait(LobbyWait* wait);

// What the program shows for the lobby start.
class LobbyWaitPort {
public:
    virtual ~LobbyWaitPort() {}
    // Shows the wait dialog, modal and without an owner, and returns when it
    // has ended; false when it could not be shown.
    virtual bool RunLobbyWait(LobbyWait* wait) = 0;
    // A system-modal box without owner and with an empty caption.
    virtual void ShowLobbyBox(const char* text) = 0;
};
// The port in use (null: no dialog can be shown and no box appears).
void SetLobbyWaitPort(LobbyWaitPort* port);
LobbyWaitPort* GetLobbyWaitPort();

// Runs the wait dialog for the lobby's connection and returns the result it
// left; a value other than 0 (E_FAIL) when the dialog could not run.
NetResult WaitLobbyConnect(LobbyLink* lobby);

// The connection, session and player layer over the session provider
// (net/direct_play.h): the connection list, the session search, hosting and
// joining, the own player, and the two small wrappers through which the
// network game sends, receives and enumerates. What the search shows goes
// through a view port, so the logic runs and is tested without windows; the
// program's view is a list box and two buttons of a dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "net/direct_play.h"

class LobbyLink;

// Status kinds reported to the owner of the search.
enum LinkStatusKind : int {
    kLinkSearchCancelled = 1,
    kLinkSearchStopped = 2,
    kLinkSearchRunning = 3,
    kLinkNoSession = 4,
    kLinkSessionsListed = 5,
};

enum : uint32_t {
    kLinkErrorNotInstalled = 0x80000001u,
    kLinkErrorNoConnections = 0x80000002u,
    kLinkPlayerNameBytes = 18,
    kLinkSearchIntervalMs = 250,
};

// The list box and the two buttons of the dialog in use, and the thread
// timer of the search. Line numbers are list-box indexes; -1 is none.
class SessionListView {
public:
    virtual ~SessionListView() {}
    virtual void ClearLines() = 0;
    virtual int AddLine(const char* text) = 0; // the new line's index, or -1 when it fails
    virtual int LineCount() = 0;
    virtual void SelectLine(int index) = 0;
    virtual int SelectedLine() = 0;
    virtual void GetLineText(int index, char* out, int outBytes) = 0;
    virtual void FocusList() = 0;
    virtual void SetListRedraw(bool on) = 0; // off: no painting while the lines change
    virtual void InvalidateList() = 0;
    virtual void SetSearchButtonText(const char* text) = 0;
    virtual void EnableJoinButton(bool enable) = 0;
    // The join button's text (the game's search dialog relabels it).
    virtual void SetJoinButtonText(const char* text) {}
    // A repeating timer on the calling (main) thread that runs
    // SearchTimerProc; KillSearchTimer stops it.
    virtual void StartSearchTimer(uint32_t intervalMs) = 0;
    virtual void KillSearchTimer() = 0;
};

// The owner of the search, told (kind, text) of every status change; the
// program sends its message 2025 to the search dialog.
class LinkOwnerNotifier {
public:
    virtual ~LinkOwnerNotifier() {}
    virtual void NotifyLinkOwner(int kind, const char* text) = 0;
};

// Sends, receives and enumerates through the provider.
class DirectPlaySession {
public:
    virtual ~DirectPlaySession();
    bool AttachDirectPlay(DirectPlay* directPlay);
    NetResult SessionCreatePlayer(DPID* id, const char* shortName, DpReceiveSignal* event,
                                  const void* data, uint32_t dataSize, uint32_t flags);
    NetResult SessionDestroyPlayer(DPID id);
    NetResult EnumDirectPlayPlayers(const DpGuid* session, DpEnumPlayersCallback callback,
                                    void* context, uint32_t flags);
    NetResult ReceiveDirectPlayMessage(DPID* from, DPID* to, uint32_t flags, void* buffer,
                                       uint32_t* size);
    NetResult SetDirectPlayPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags);
    NetResult SessionSend(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size);
    // Fetches the session description into the growing buffer.
    NetResult FetchSessionDesc();
    DpSessionDesc* SessionDesc(); // the last fetched description, or null

    DirectPlay* directPlay = nullptr; // not owned
    std::vector<uint8_t> descBuffer;
    DPID lastCreated = 0;
};

// The own player: sends from its DPID.
class DirectPlayPlayer {
public:
    virtual ~DirectPlayPlayer() {}
    int AttachPlayerSession(DirectPlaySession* session);
    int CreateOwnPlayer(const char* shortName, DpReceiveSignal* event, const void* data,
                        uint32_t dataSize, uint32_t flags);
    int DestroyOwnPlayer();
    int SendToPlayer(DPID to, uint32_t flags, const void* data, uint32_t size);
    NetResult GetLastNetResult() const { return lastResult; }

    DirectPlaySession* session = nullptr; // not owned
    DPID ownId = 0;
    NetResult lastResult = -1;
};

// One session found by the search. The list keeps them in reverse order of
// discovery; each line of the list box stands for the node of the same index.
struct SessionListNode {
    DpGuid instance;
    char text[256]; // "%s (%d人/%d人中)"
};

// One connection line: the provider's address blob, copied.
struct ConnectionLine {
    std::vector<uint8_t> blob; // empty for a line without one
};

class DirectPlayLink {
public:
    DirectPlayLink();          // ConstructDirectPlayLink
    virtual ~DirectPlayLink(); // DestroyDirectPlayLink

    // Status virtuals; the library's own do nothing and return 1.
    virtual int OnSearchCancelled(const char* text);
    virtual int OnSearchStopped(const char* text);
    virtual int OnSearchStarted(const char* text);
    virtual int OnNoSessionSelectable(const char* text);
    virtual int OnSessionSelectable(const char* text);

    void ResetDirectPlayLink();
    void SetLinkPlayerName(const char* name);
    void SetReceiveEvent(DpReceiveSignal* event) { receiveEvent = event; }
    DirectPlaySession* GetDirectPlaySession() { return session; }
    DirectPlayPlayer* GetDirectPlayPlayer() { return player; }

    // Connections (net/session_search.cpp).
    int EnumConnectionsToList(SessionListView* view);
    int InitSelectedConnection(int* status);
    void FreeConnectionList();
    // Sessions (net/session_search.cpp).
    // A given view replaces the one in use (and its search button reads
    // "検索"); the list then shows the hint or searching line alone.
    void ResetSessionList(SessionListView* newView = nullptr);
    int ToggleSessionSearch(int* searching);
    int RefreshSessionList();
    void FreeSessionList();
    int JoinDirectPlaySession(int* joined);

    // Hosting and the objects (net/direct_play_link.cpp).
    int CreateDirectPlaySession(uint32_t maxPlayers, const char* name);
    void MakeSessionObjects();
    int SetSessionJoinable(bool allow, uint32_t maxPlayers);
    void DispatchLinkStatus(int kind, const char* text);
    void NotifyLinkOwner(int kind, const char* text);

    // Lobby start (net/lobby_link.cpp).
    NetResult ConnectFromLobby();
    NetResult CreateLobbyPlayer();

    uint32_t searchTimer = 0;
    char playerName[kLinkPlayerNameBytes] = {};
    char sessionName[256] = {};
    char connectionName[256] = {};
    DirectPlay* directPlay = nullptr; // owned
    DpGuid application = {};
    uint32_t searching = 0;
    LobbyLink* lobby = nullptr;           // owned
    DirectPlaySession* session = nullptr; // owned
    DirectPlayPlayer* player = nullptr;   // owned
    DpReceiveSignal* receiveEvent = nullptr;
    SessionListView* view = nullptr; // the list box (and buttons) of the dialog in use
    uint32_t errorCode = 0;
    LinkOwnerNotifier* notifier = nullptr; // the notify window and message
    uint32_t host = 0;

    std::vector<ConnectionLine> connections; // one per connection line
    std::vector<SessionListNode> sessions;   // the session list, newest first
};

// The link made current by the last reset (the search timer uses it).
extern DirectPlayLink* gCurrentLink;
// Where a hosted session without a given name takes its name from (the
// program installs the computer's name; null: an empty name).
void SetLinkComputerNameSource(const char* (*source)());
// Sets the program's rules on an object that will carry its sessions: its
// largest message, its guests speaking to the host alone (DpMessageRules).
void ApplyProgramMessageRules(DirectPlay* object);
void SearchTimerProc();

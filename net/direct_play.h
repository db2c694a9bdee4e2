// The game's peer-to-peer session layer: the operations, flag values, result
// codes and records of the DirectPlay interface that the network game uses,
// as one internal C++ interface. Two providers implement it: the socket
// transport (the host is a hub that relays and numbers the players, TCP gives
// guaranteed in-order delivery) and an in-process fake for tests. Nothing
// here includes <windows.h>; the values are those of dplay.h and dplobby.h,
// so a caller reads exactly like a DirectPlay caller.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t DPID;
typedef int32_t NetResult; // an HRESULT

// ---- result codes ----------------------------------------------------------
#define KV_MAKE_DPHRESULT(code) ((NetResult)(0x88770000u | (uint32_t)(code)))
enum : NetResult {
    DP_OK = 0,
    KV_E_NOTIMPL = (NetResult)0x80004001u,
    KV_E_NOINTERFACE = (NetResult)0x80004002u,
    KV_E_FAIL = (NetResult)0x80004005u,
    KV_E_OUTOFMEMORY = (NetResult)0x8007000Eu,
    KV_E_INVALIDARG = (NetResult)0x80070057u,
    DPERR_ALREADYINITIALIZED = KV_MAKE_DPHRESULT(5),
    DPERR_ACCESSDENIED = KV_MAKE_DPHRESULT(10),
    DPERR_BUFFERTOOSMALL = KV_MAKE_DPHRESULT(30),
    DPERR_CANTCREATEPLAYER = KV_MAKE_DPHRESULT(60),
    DPERR_GENERIC = KV_E_FAIL,
    DPERR_INVALIDFLAGS = KV_MAKE_DPHRESULT(120),
    DPERR_INVALIDOBJECT = KV_MAKE_DPHRESULT(130),
    DPERR_INVALIDPARAMS = KV_E_INVALIDARG,
    DPERR_INVALIDPLAYER = KV_MAKE_DPHRESULT(150),
    DPERR_NOCONNECTION = KV_MAKE_DPHRESULT(170),
    DPERR_OUTOFMEMORY = KV_E_OUTOFMEMORY,
    DPERR_NOMESSAGES = KV_MAKE_DPHRESULT(190),
    DPERR_NOPLAYERS = KV_MAKE_DPHRESULT(210),
    DPERR_NOSESSIONS = KV_MAKE_DPHRESULT(220),
    DPERR_TIMEOUT = KV_MAKE_DPHRESULT(240),
    DPERR_UNSUPPORTED = KV_E_NOTIMPL,
    DPERR_USERCANCEL = KV_MAKE_DPHRESULT(280),
    DPERR_CANNOTCREATESERVER = KV_MAKE_DPHRESULT(290),
    DPERR_SESSIONLOST = KV_MAKE_DPHRESULT(310),
    DPERR_UNINITIALIZED = KV_MAKE_DPHRESULT(320),
    DPERR_NONEWPLAYERS = KV_MAKE_DPHRESULT(330),
    DPERR_CONNECTING = KV_MAKE_DPHRESULT(350),
    DPERR_CONNECTIONLOST = KV_MAKE_DPHRESULT(360),
    DPERR_NOTLOBBIED = KV_MAKE_DPHRESULT(1070),
};

// ---- flags -----------------------------------------------------------------
enum : uint32_t {
    DPID_SYSMSG = 0,
    DPID_ALLPLAYERS = 0,
    DPID_SERVERPLAYER = 1,
    DPID_UNKNOWN = 0xFFFFFFFFu,

    DPSEND_GUARANTEED = 0x1,
    DPSEND_ASYNC = 0x200,
    DPRECEIVE_ALL = 0x1,
    DPRECEIVE_TOPLAYER = 0x2,
    DPRECEIVE_FROMPLAYER = 0x4,
    DPRECEIVE_PEEK = 0x8,

    DPENUMSESSIONS_AVAILABLE = 0x1,
    DPENUMSESSIONS_ALL = 0x2,
    DPENUMSESSIONS_ASYNC = 0x10,
    DPENUMSESSIONS_STOPASYNC = 0x20,
    DPENUMSESSIONS_RETURNSTATUS = 0x80,
    DPESC_TIMEDOUT = 0x1,

    DPOPEN_JOIN = 0x1,
    DPOPEN_CREATE = 0x2,
    DPOPEN_RETURNSTATUS = 0x80,

    DPSESSION_NEWPLAYERSDISABLED = 0x1,
    DPSESSION_MIGRATEHOST = 0x4,
    DPSESSION_KEEPALIVE = 0x40,
    DPSESSION_JOINDISABLED = 0x20,
    DPSESSION_DIRECTPLAYPROTOCOL = 0x2000,

    DPPLAYER_SERVERPLAYER = 0x100,
    DPPLAYER_LOCAL = 0x8,
    DPSET_REMOTE = 0x0,
    DPSET_LOCAL = 0x1,
    DPSET_GUARANTEED = 0x2,
    DPENUMPLAYERS_ALL = 0x0,

    DPCONNECT_RETURNSTATUS = DPENUMSESSIONS_RETURNSTATUS,
    DPLCONNECTION_CREATESESSION = DPOPEN_CREATE,
    DPLCONNECTION_JOINSESSION = DPOPEN_JOIN,

    DPSYS_CREATEPLAYERORGROUP = 0x0003,
    DPSYS_DESTROYPLAYERORGROUP = 0x0005,
    DPSYS_SESSIONLOST = 0x0031,
    DPSYS_HOST = 0x0101,
    DPPLAYERTYPE_PLAYER = 1,
};

// ---- records -----------------------------------------------------------------
struct DpGuid {
    uint8_t bytes[16];
};
inline bool operator==(const DpGuid& a, const DpGuid& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.bytes[i] != b.bytes[i]) {
            return false;
        }
    }
    return true;
}
inline bool operator!=(const DpGuid& a, const DpGuid& b)
{
    return !(a == b);
}

enum : uint32_t {
    kDpSessionDescSize = 80, // dwSize of DPSESSIONDESC2 on 32-bit Windows
    kDpSessionNameBytes = 256,
    kDpShortNameBytes = 32,
    kDpLongNameBytes = 64,
    kDpLocalDataBytes = 16,
    kDpAddressBytes = 128,
};

// DPSESSIONDESC2 with the name held in place (no pointers: the record is
// copied between threads and, by the socket provider, serialised field by
// field).
struct DpSessionDesc {
    uint32_t dwSize;
    uint32_t dwFlags;
    DpGuid guidInstance;
    DpGuid guidApplication;
    uint32_t dwMaxPlayers;
    uint32_t dwCurrentPlayers;
    char sessionName[kDpSessionNameBytes];
    uint32_t dwUser[4];
};

// The system messages that Receive hands out from DPID_SYSMSG. The buffer
// starts with dwType.
struct DpSysCreatePlayer {
    uint32_t dwType; // DPSYS_CREATEPLAYERORGROUP
    uint32_t dwPlayerType;
    DPID dpId;
    uint32_t dwCurrentPlayers;
    uint32_t dwFlags;
    char shortName[kDpShortNameBytes];
};
struct DpSysDestroyPlayer {
    uint32_t dwType; // DPSYS_DESTROYPLAYERORGROUP
    uint32_t dwPlayerType;
    DPID dpId;
    uint32_t dwFlags; // DPPLAYER_SERVERPLAYER for the host's player
    uint32_t dwLocalDataSize;
    uint8_t localData[kDpLocalDataBytes]; // as set by SetPlayerData(DPSET_LOCAL)
};
struct DpSysSessionLost {
    uint32_t dwType; // DPSYS_SESSIONLOST
};

// DPLCONNECTION as the lobby hands it out.
struct DpLobbyConnection {
    uint32_t dwSize;
    uint32_t dwFlags; // DPLCONNECTION_CREATESESSION or _JOINSESSION
    DpSessionDesc session;
    DpGuid guidSP;
    char shortName[kDpShortNameBytes];
    char longName[kDpLongNameBytes];
    uint32_t addressSize;
    uint8_t address[kDpAddressBytes];
};

// ---- signalling --------------------------------------------------------------
// What CreatePlayer is given in place of a Win32 event: the provider calls
// Signal() whenever a message for the player is queued, from any thread.
class DpReceiveSignal {
public:
    virtual ~DpReceiveSignal() {}
    virtual void Signal() = 0;
};

// An auto-reset event: Signal wakes one Wait (or the next one). All events
// share one process-wide lock and condition, so a thread can wait for the
// first of two.
class NetEvent : public DpReceiveSignal {
public:
    void Signal() override;
    void Reset();
    // Waits up to timeoutMs (negative: no limit); true when signalled, which
    // resets the event.
    bool Wait(int timeoutMs);
    // Waits for the first of two events (a before b when both are set) and
    // resets it: 0 for a, 1 for b, -1 on time-out.
    static int WaitEither(NetEvent* a, NetEvent* b, int timeoutMs);

private:
    bool signalled_ = false; // guarded by the shared lock
};

// ---- the interface -----------------------------------------------------------
typedef bool (*DpEnumConnectionsCallback)(const DpGuid* serviceProvider, const void* connection,
                                          uint32_t connectionSize, const char* name, uint32_t flags,
                                          void* context);
typedef bool (*DpEnumSessionsCallback)(const DpSessionDesc* desc, uint32_t* timeout, uint32_t flags,
                                       void* context);
typedef bool (*DpEnumPlayersCallback)(DPID id, uint32_t playerType, const char* shortName,
                                      uint32_t flags, void* context);

// IDirectPlay4A's operations that the game calls.
class DirectPlay {
public:
    virtual ~DirectPlay() {}
    virtual NetResult EnumConnections(const DpGuid* application, DpEnumConnectionsCallback callback,
                                      void* context, uint32_t flags) = 0;
    virtual NetResult InitializeConnection(const void* connection, uint32_t size,
                                           uint32_t flags) = 0;
    virtual NetResult EnumSessions(const DpSessionDesc& desc, uint32_t timeout,
                                   DpEnumSessionsCallback callback, void* context,
                                   uint32_t flags) = 0;
    virtual NetResult Open(const DpSessionDesc& desc, uint32_t flags) = 0;
    virtual NetResult Close() = 0;
    virtual NetResult CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal* event,
                                   const void* data, uint32_t dataSize, uint32_t flags) = 0;
    virtual NetResult DestroyPlayer(DPID id) = 0;
    virtual NetResult EnumPlayers(const DpGuid* session, DpEnumPlayersCallback callback,
                                  void* context, uint32_t flags) = 0;
    // size in: the buffer's room; out: the message's size (also when the
    // answer is DPERR_BUFFERTOOSMALL).
    virtual NetResult Receive(DPID* from, DPID* to, uint32_t flags, void* buffer,
                              uint32_t* size) = 0;
    virtual NetResult Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) = 0;
    virtual NetResult SendEx(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size,
                             uint32_t priority, uint32_t timeout, void* context,
                             uint32_t* messageId) = 0;
    // buffer holds a DpSessionDesc; size in and out as for Receive.
    virtual NetResult GetSessionDesc(void* buffer, uint32_t* size) = 0;
    virtual NetResult SetSessionDesc(const DpSessionDesc& desc, uint32_t flags) = 0;
    virtual NetResult SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags) = 0;
};

// IDirectPlayLobby3A's operations that the lobby start calls.
class DirectPlayLobby {
public:
    virtual ~DirectPlayLobby() {}
    // buffer holds a DpLobbyConnection; size in and out as for Receive.
    virtual NetResult GetConnectionSettings(uint32_t appId, void* buffer, uint32_t* size) = 0;
    virtual NetResult SetConnectionSettings(uint32_t flags, uint32_t appId,
                                            const DpLobbyConnection& connection) = 0;
    // On DP_OK *out is a DirectPlay object owned by the caller.
    virtual NetResult ConnectEx(uint32_t flags, DirectPlay** out) = 0;
};

// In place of CoCreateInstance: the providers that the program (or a test)
// installs. Without an installed provider creation answers E_NOINTERFACE
// ("not installed").
typedef NetResult (*DirectPlayCreator)(DirectPlay** out);
typedef NetResult (*DirectPlayLobbyCreator)(DirectPlayLobby** out);
void SetDirectPlayCreator(DirectPlayCreator creator);
void SetDirectPlayLobbyCreator(DirectPlayLobbyCreator creator);
// The lobby creator installed now (null: none).
DirectPlayLobbyCreator GetDirectPlayLobbyCreator();
NetResult CreateDirectPlay(DirectPlay** out);
NetResult CreateDirectPlayLobby(DirectPlayLobby** out);

// The connection blobs that the providers list and InitializeConnection
// takes: the service-provider GUIDs of TCP/IP and IPX.
extern const DpGuid DPSPGUID_TCPIP;
extern const DpGuid DPSPGUID_IPX;

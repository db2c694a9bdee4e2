// The in-process session provider for tests: a FakeNetwork is a little
// network of DirectPlay objects in one process. Each object behaves as the
// socket provider does (the host numbers the players, relays, and tells of
// players coming and going; a send is delivered before Send returns), and a
// test can make any call answer a chosen result, break a guest's connection
// or lose the host. Receive signals are called inside the sending call, with
// the network's lock held: a signal only sets an event.
//
//   FakeNetwork network;
//   InstallFakeDirectPlay(&network);       // CreateDirectPlay now makes objects on it
//   DirectPlay* host = network.NewDirectPlay();
//   host->InitializeConnection(...); host->Open(desc, DPOPEN_CREATE); ...
//   network.InjectResult(FakeDpOp::EnumSessions, DPERR_USERCANCEL);
//   network.DropPlayer(guest);             // its connection broke
//   InstallFakeDirectPlay(nullptr);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/direct_play.h"

// The operations a test can script.
enum class FakeDpOp : int {
    EnumConnections,
    InitializeConnection,
    EnumSessions,
    Open,
    Close,
    CreatePlayer,
    DestroyPlayer,
    EnumPlayers,
    Receive,
    Send, // Send and SendEx
    GetSessionDesc,
    SetSessionDesc,
    SetPlayerData,
    Count,
};

// One service provider that EnumConnections lists. Its connection blob is
// the provider's GUID (16 bytes); InitializeConnection of a provider that
// does not initialise answers DPERR_GENERIC.
struct FakeConnection {
    DpGuid provider;
    std::string name;
    bool initialises;
};

// The name under which the fake lists its TCP/IP connection.
extern const char kFakeTcpIpName[];

struct FakeNetState;

class FakeNetwork {
public:
    // A network with one connection: TCP/IP (DPSPGUID_TCPIP), which
    // initialises.
    FakeNetwork();
    ~FakeNetwork();
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

    // A new DirectPlay object on this network, owned by the caller. Objects
    // may outlive the network object.
    DirectPlay* NewDirectPlay();

    // The providers that EnumConnections lists, in order.
    void SetConnections(const std::vector<FakeConnection>& connections);

    // The next call of op (on `only`, or on any object when null) does
    // nothing and answers result. Each injection is used once, first in
    // first out. With DPERR_BUFFERTOOSMALL, Receive and GetSessionDesc also
    // write the size that the call needs.
    void InjectResult(FakeDpOp op, NetResult result, DirectPlay* only = nullptr);
    void ClearInjectedResults();

    // The guest's connection to its host broke: the others get
    // DPSYS_DESTROYPLAYERORGROUP of its players (with their local data); the
    // guest gets that of the server player (flags DPPLAYER_SERVERPLAYER) and
    // DPSYS_SESSIONLOST, and its sends answer DPERR_CONNECTIONLOST. On a host
    // it is LoseHost.
    void DropPlayer(DirectPlay* guest);
    // The host lost every guest at once (a broken link): each guest is
    // dropped as above; the host keeps its session.
    void LoseHost(DirectPlay* host);

    // A session listed by EnumSessions without a host behind it (a join
    // answers DPERR_NOCONNECTION). desc's instance GUID names it; a listed
    // session with the same instance is replaced.
    void AddListedSession(const DpSessionDesc& desc);
    void RemoveListedSession(const DpGuid& instance);

    // Every session on the network as EnumSessions with DPENUMSESSIONS_ALL
    // would list it.
    std::vector<DpSessionDesc> Sessions();
    // How often op was called (injected answers included), and the flags of
    // its last call (0 for operations without flags).
    int CallCount(FakeDpOp op);
    uint32_t LastFlags(FakeDpOp op);
    // How many messages wait for `object` (one of this network's objects) to
    // receive them: a send is in the receiver's inbox when Send returns, so
    // a test can tell what a receive thread has not taken in yet.
    size_t WaitingMessages(DirectPlay* object);

private:
    std::shared_ptr<FakeNetState> state_;
};

// Makes CreateDirectPlay create objects on `network` (null: none installed
// again). The network must stay until it is uninstalled.
void InstallFakeDirectPlay(FakeNetwork* network);

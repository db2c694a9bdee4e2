// The session providers: the in-process network of the tests and the socket
// transport over loopback run the same table of DirectPlay behaviours; the
// in-process network's scripting hooks and the socket transport's framing
// have their own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/direct_play.h"
#include "net/dp_hub.h"
#include "net/fake_direct_play.h"
#include "net/socket_direct_play.h"
#include "net/socket_port.h"

namespace {

// The application that the hosts of these tests open under. Searches name it too, and a session
// shows only to a search with the same value.
const DpGuid kApp = {{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 1, 2, 3, 4, 5, 6, 7, 8}};
const DpGuid kOtherApp = {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}};
// The upper limit in milliseconds for the polling helpers. They return as soon as their condition
// holds, so a large value costs time mainly when something fails.
const int kWaitMs = 5000;

// One received message with the result of the call that fetched it. When result is not DP_OK the
// other fields carry no message.
struct Received {
    NetResult result = DP_OK;
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> data;
    // Reads the first four bytes, where system messages keep their type, and gives 0 for anything
    // shorter. Bytes of a data message would be read the same way, so check from where the two
    // could be confused.
    uint32_t Type() const
    {
        uint32_t type = 0;
        if (data.size() >= 4) {
            memcpy(&type, data.data(), 4);
        }
        return type;
    }
    std::string Text() const { return std::string(data.begin(), data.end()); }
};

// One DirectPlay object with its own player and receive event.
struct Node {
    // Members are destroyed in reverse order, so the event has to be declared before dp to be
    // still there when the object goes.
    NetEvent event; // outlives the object that signals it
    std::unique_ptr<DirectPlay> dp;
    DPID id = 0;

    // The blob for this connection is simply the 16 bytes of the TCP/IP provider's identifier, so
    // no listing is needed first.
    NetResult Init()
    {
        return dp->InitializeConnection(DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, 0);
    }
    // Sends under the node's own id. The id is not cleared when the player is destroyed, which
    // lets a test send in the name of a player that is gone.
    NetResult Send(DPID to, const std::string& text)
    {
        return dp->Send(id, to, DPSEND_GUARANTEED, text.data(), static_cast<uint32_t>(text.size()));
    }
    // The next message, waiting for it when none is queued yet.
    Received Next()
    {
        Received r;
        // Each turn counts as 10 ms, also when the event wakes it sooner.
        for (int waited = 0;; waited += 10) {
            uint32_t size = 0;
            // Asking with no buffer and size 0 makes a waiting message answer DPERR_BUFFERTOOSMALL
            // with its length. The message stays queued for the second call, which takes it.
            r.result = dp->Receive(&r.from, &r.to, DPRECEIVE_ALL, nullptr, &size);
            if (r.result == DPERR_BUFFERTOOSMALL) {
                r.data.resize(size);
                r.result = dp->Receive(&r.from, &r.to, DPRECEIVE_ALL, r.data.data(), &size);
                r.data.resize(size);
                return r;
            }
            // Anything but an empty queue is returned at once, errors included. An empty queue is
            // returned as DPERR_NOMESSAGES when the time is used up.
            if (r.result != DPERR_NOMESSAGES || waited >= kWaitMs) {
                return r;
            }
            // The short wait also serves nodes whose player was made without this event: the queue
            // is looked at again after at most 10 ms.
            event.Wait(10);
        }
    }
    // Messages until a data message (system messages skipped).
    Received NextData()
    {
        // System messages on the way are thrown away, so a test that needs them must read them
        // with Next first. Each message read gets the full waiting time anew.
        for (;;) {
            Received r = Next();
            if (r.result != DP_OK || r.from != DPID_SYSMSG) {
                return r;
            }
        }
    }
    // Offers no buffer, so a message that is waiting stays in the queue. Any answer other than
    // DPERR_NOMESSAGES, an error too, counts as not empty.
    bool Empty()
    {
        uint32_t size = 0;
        DPID from = 0, to = 0;
        return dp->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size) == DPERR_NOMESSAGES;
    }
};

// What a search callback gathers. The default stopAfter of 1000 is far above what the tests open,
// so a pass runs to its time-out unless a test lowers it.
struct FoundSessions {
    std::vector<DpSessionDesc> sessions;
    int timedOut = 0;
    int stopAfter = 1000;
};

// The time-out call is handled before desc is touched, and its false ends the pass. For a session
// the answer is true while fewer than stopAfter are stored: with stopAfter = 1 the first session
// already gives 1 < 1, false.
bool CollectSession(const DpSessionDesc* desc, uint32_t* timeout, uint32_t flags, void* context)
{
    auto* found = static_cast<FoundSessions*>(context);
    if ((flags & DPESC_TIMEDOUT) != 0) {
        found->timedOut += 1;
        return false;
    }
    // Stores a copy, because the list is read after the search has returned.
    found->sessions.push_back(*desc);
    return static_cast<int>(found->sessions.size()) < found->stopAfter;
}

// Everything but the size and the application stays zero. It serves as the filter of a search and,
// with guidInstance filled in, as the description for a join.
DpSessionDesc AppDesc(const DpGuid& app)
{
    DpSessionDesc desc = {};
    desc.dwSize = kDpSessionDescSize;
    desc.guidApplication = app;
    return desc;
}

DpSessionDesc HostDesc(uint32_t maxPlayers, const char* name)
{
    DpSessionDesc desc = AppDesc(kApp);
    desc.dwFlags = DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE | DPSESSION_DIRECTPLAYPROTOCOL;
    desc.dwMaxPlayers = maxPlayers;
    // snprintf cuts a name that is too long and still terminates it within the field.
    snprintf(desc.sessionName, sizeof desc.sessionName, "%s", name);
    return desc;
}

// The provider under test: the in-process network, or sockets on loopback.
class ProviderTest : public ::testing::Test {
protected:
    // The caller takes ownership of the object. Derived fixtures replace this one method to run
    // the same helpers on another provider.
    virtual DirectPlay* NewObject() { return network.NewDirectPlay(); }
    // After the host opened: where guests look for it.
    virtual void PublishHost(Node& host) {}

    // Gives a node with an initialised connection but no session and no player. The helpers use
    // EXPECT, since ASSERT needs a function that returns void.
    std::unique_ptr<Node> MakeNode()
    {
        auto node = std::make_unique<Node>();
        node->dp.reset(NewObject());
        EXPECT_EQ(DP_OK, node->Init());
        return node;
    }
    // The order matters: the session is opened, then the server player is made in it, and only
    // then is the host published, as a socket host has no port to publish before it is open.
    std::unique_ptr<Node> MakeHost(uint32_t maxPlayers = 4, const char* name = "Battle")
    {
        auto host = MakeNode();
        EXPECT_EQ(DP_OK, host->dp->Open(HostDesc(maxPlayers, name), DPOPEN_CREATE));
        EXPECT_EQ(DP_OK, host->dp->CreatePlayer(&host->id, "Host", &host->event, nullptr, 0,
                                                DPPLAYER_SERVERPLAYER));
        PublishHost(*host);
        return host;
    }
    // Searches as the program does (asynchronously, again and again) until
    // a session of the application shows or the time runs out.
    std::vector<DpSessionDesc> Search(Node& node, size_t atLeast = 1,
                                      uint32_t flags = DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC)
    {
        FoundSessions found;
        for (int waited = 0; waited <= kWaitMs; waited += 20) {
            // Starts each pass with an empty list, so that a session seen in two passes is not
            // counted twice.
            found = FoundSessions();
            EXPECT_EQ(DP_OK,
                      node.dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found, flags));
            if (found.sessions.size() >= atLeast) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // When time runs out this is the list of the last pass, which may be shorter than atLeast
        // or empty; the caller has to check it.
        return found.sessions;
    }
    // Whether done() came true within the test's wait.
    template <typename Done> bool WaitFor(Done done)
    {
        // Calls done() again and again, so it may carry work of its own, such as a search or a
        // receive, but has to bear being repeated. A last call after the loop decides the result.
        for (int waited = 0; waited <= kWaitMs; waited += 10) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // Joins the first session the search lists, without making a player. With several hosts in
    // reach a test must choose the instance itself.
    NetResult JoinOnly(Node& guest)
    {
        std::vector<DpSessionDesc> sessions = Search(guest);
        if (sessions.empty()) {
            return DPERR_NOSESSIONS;
        }
        // Only the instance is taken from the found session; the join needs no name or player
        // limit.
        DpSessionDesc desc = AppDesc(kApp);
        desc.guidInstance = sessions[0].guidInstance;
        return guest.dp->Open(desc, DPOPEN_JOIN);
    }
    // The guest receives messages once its player exists, with its event signalling them. Its id
    // is given by the host and stays 0 if a step fails.
    std::unique_ptr<Node> MakeGuest(const char* name)
    {
        auto guest = MakeNode();
        EXPECT_EQ(DP_OK, JoinOnly(*guest));
        EXPECT_EQ(DP_OK, guest->dp->CreatePlayer(&guest->id, name, &guest->event, nullptr, 0, 0));
        return guest;
    }

    // The nodes are locals of the test bodies and so go before the fixture, which keeps the
    // network alive as long as any object made from it.
    FakeNetwork network;
};

// The table of behaviours, run on each provider. The socket provider's
// hosts take any free port, and its guests ask the host of the test. The
// Win32 core tests link no Winsock: there the table runs on the in-process
// network only (the Win32 loopback test runs the socket provider).
#ifdef _WIN32
class DirectPlayProviderTest : public ProviderTest, public ::testing::WithParamInterface<int> {};
#else
class DirectPlayProviderTest : public ProviderTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter chooses the provider: 1 is the socket transport, 0 the in-process network.
    bool Sockets() const { return GetParam() == 1; }
    void SetUp() override
    {
        if (Sockets()) {
            // Port 0 lets the system choose, so that several hosts, or several test processes, do
            // not compete for one port.
            SetSocketNetPort(0);
        }
    }
    void TearDown() override
    {
        if (Sockets()) {
            // Port and address are settings of the process; without the reset the next test would
            // look for a host that no longer exists.
            ResetSocketNetSettings();
        }
    }
    DirectPlay* NewObject() override
    {
        if (!Sockets()) {
            return ProviderTest::NewObject();
        }
        DirectPlay* dp = nullptr;
        CreateSocketDirectPlay(&dp);
        return dp;
    }
    void PublishHost(Node& host) override
    {
        if (Sockets()) {
            // The chosen port is known only from the open host. Each new host overwrites the
            // address, so after two of them guests look for the second alone until a test sets
            // both.
            const std::string address =
                "127.0.0.1:" + std::to_string(SocketHostPort(host.dp.get()));
            SetSocketNetAddress(address.c_str());
        }
    }
};
#endif

// The in-process network's own hooks.
using FakeNetworkTest = ProviderTest;

// ---- the table of behaviours ---------------------------------------------------

TEST_P(DirectPlayProviderTest, EnumConnectionsListsTheTcpIpConnectionThatInitialisesOnce)
{
    std::unique_ptr<DirectPlay> dp(NewObject());
    struct Listed {
        std::vector<DpGuid> providers;
        std::vector<std::vector<uint8_t>> blobs;
        std::vector<std::string> names;
    } listed;
    // Copies the blob and the name during the callback, as they are used after the listing has
    // ended. The lambda captures nothing and gets its target through context.
    auto collect = [](const DpGuid* sp, const void* blob, uint32_t size, const char* name, uint32_t,
                      void* context) {
        auto* l = static_cast<Listed*>(context);
        l->providers.push_back(*sp);
        l->blobs.emplace_back(static_cast<const uint8_t*>(blob),
                              static_cast<const uint8_t*>(blob) + size);
        l->names.push_back(name);
        return true;
    };
    ASSERT_EQ(DP_OK, dp->EnumConnections(&kApp, collect, &listed, 0));
    ASSERT_EQ(1u, listed.providers.size());
    EXPECT_TRUE(listed.providers[0] == DPSPGUID_TCPIP);
    EXPECT_FALSE(listed.names[0].empty());
    // Uses the blob exactly as it was listed, which is the way a program picks a connection from
    // the list.
    EXPECT_EQ(DP_OK, dp->InitializeConnection(listed.blobs[0].data(),
                                              static_cast<uint32_t>(listed.blobs[0].size()), 0));
    EXPECT_EQ(DPERR_ALREADYINITIALIZED,
              dp->InitializeConnection(listed.blobs[0].data(),
                                       static_cast<uint32_t>(listed.blobs[0].size()), 0));
    // A fresh object, so that the refusal comes from the two-byte blob and not from an earlier
    // initialisation.
    std::unique_ptr<DirectPlay> other(NewObject());
    EXPECT_EQ(DPERR_INVALIDPARAMS, other->InitializeConnection("xy", 2, 0));
}

TEST_P(DirectPlayProviderTest, OperationsBeforeTheirTimeAreRefused)
{
    std::unique_ptr<DirectPlay> dp(NewObject());
    FoundSessions found;
    // The checks climb step by step: first calls on an uninitialised object, then calls that need
    // a session on an initialised one. Moving the initialisation up would change the expected
    // codes.
    EXPECT_EQ(DPERR_UNINITIALIZED, dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                                    DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
    EXPECT_EQ(DPERR_UNINITIALIZED, dp->Open(HostDesc(4, "x"), DPOPEN_CREATE));
    ASSERT_EQ(DP_OK, dp->InitializeConnection(DPSPGUID_TCPIP.bytes, 16, 0));
    DPID id = 0;
    EXPECT_EQ(DPERR_NOSESSIONS, dp->CreatePlayer(&id, "a", nullptr, nullptr, 0, 0));
    EXPECT_EQ(DPERR_NOSESSIONS, dp->Send(2, 0, DPSEND_GUARANTEED, "x", 1));
    uint32_t size = 0;
    EXPECT_EQ(DPERR_NOSESSIONS, dp->GetSessionDesc(nullptr, &size));
    // Flags of 0 ask neither to create nor to join, which is an error of its own.
    EXPECT_EQ(DPERR_INVALIDFLAGS, dp->Open(HostDesc(4, "x"), 0));
    // Closing without a session is allowed, so a caller can clean up without knowing how far it
    // came.
    EXPECT_EQ(DP_OK, dp->Close());
}

// Ids follow the order of creation: the server player has 1, the guests 2, 3 and 4. The rest of
// the test checks who is told about whom.
TEST_P(DirectPlayProviderTest, HostHasTheServerPlayerAndGuestsAreNumberedAndAnnounced)
{
    auto host = MakeHost();
    EXPECT_EQ(DPID_SERVERPLAYER, host->id);
    auto a = MakeGuest("Alice");
    auto b = MakeGuest("Bob");
    auto c = MakeGuest("Carol");
    EXPECT_EQ(2u, a->id);
    EXPECT_EQ(3u, b->id);
    EXPECT_EQ(4u, c->id);

    const char* names[] = {"Alice", "Bob", "Carol"};
    // The messages come in the order of joining. For Alice, i = 0, the id is 2 and the count is 2,
    // host and Alice; for Carol both are 4.
    for (int i = 0; i < 3; ++i) {
        Received r = host->Next();
        ASSERT_EQ(DP_OK, r.result);
        EXPECT_EQ(DPID_SYSMSG, r.from);
        EXPECT_EQ(host->id, r.to);
        ASSERT_EQ(sizeof(DpSysCreatePlayer), r.data.size());
        DpSysCreatePlayer sys;
        memcpy(&sys, r.data.data(), sizeof sys);
        EXPECT_EQ(DPSYS_CREATEPLAYERORGROUP, sys.dwType);
        EXPECT_EQ(DPPLAYERTYPE_PLAYER, sys.dwPlayerType);
        EXPECT_EQ(static_cast<DPID>(2 + i), sys.dpId);
        EXPECT_EQ(static_cast<uint32_t>(2 + i), sys.dwCurrentPlayers);
        EXPECT_EQ(0u, sys.dwFlags);
        EXPECT_STREQ(names[i], sys.shortName);
    }
    // The first guest heard of the two after it.
    for (DPID expected : {3u, 4u}) {
        Received r = a->Next();
        ASSERT_EQ(DP_OK, r.result);
        EXPECT_EQ(DPSYS_CREATEPLAYERORGROUP, r.Type());
        DpSysCreatePlayer sys;
        memcpy(&sys, r.data.data(), sizeof sys);
        EXPECT_EQ(expected, sys.dpId);
    }

    struct Seen {
        std::vector<DPID> ids;
        std::vector<uint32_t> flags;
    } seen;
    auto collect = [](DPID id, uint32_t, const char*, uint32_t flags, void* context) {
        static_cast<Seen*>(context)->ids.push_back(id);
        static_cast<Seen*>(context)->flags.push_back(flags);
        return true;
    };
    // B lists every player once it has heard of the last.
    Received last = b->Next();
    // Carol's announcement is the only one that Bob can get here. Having read it, his side knows
    // all four players and the listing below is complete.
    ASSERT_EQ(DPSYS_CREATEPLAYERORGROUP, last.Type());
    ASSERT_EQ(DP_OK, b->dp->EnumPlayers(nullptr, collect, &seen, DPENUMPLAYERS_ALL));
    ASSERT_EQ((std::vector<DPID>{1, 2, 3, 4}), seen.ids);
    // The flags are masked because other bits may be set as well. The list is in id order, so
    // index 2 is Bob himself and index 1 is Alice, who is not local to him.
    EXPECT_EQ(DPPLAYER_SERVERPLAYER, seen.flags[0] & DPPLAYER_SERVERPLAYER);
    EXPECT_EQ(DPPLAYER_LOCAL, seen.flags[2] & DPPLAYER_LOCAL);
    EXPECT_EQ(0u, seen.flags[1] & DPPLAYER_LOCAL);
}

TEST_P(DirectPlayProviderTest, OnlyTheHostCreatesTheOneServerPlayer)
{
    auto host = MakeHost();
    DPID second = 0;
    EXPECT_EQ(DPERR_CANTCREATEPLAYER,
              host->dp->CreatePlayer(&second, "again", nullptr, nullptr, 0, DPPLAYER_SERVERPLAYER));
    // The guest has joined and could make a normal player; it is the server flag that gets it
    // refused.
    auto guest = MakeNode();
    ASSERT_EQ(DP_OK, JoinOnly(*guest));
    EXPECT_EQ(DPERR_CANTCREATEPLAYER,
              guest->dp->CreatePlayer(&second, "me", nullptr, nullptr, 0, DPPLAYER_SERVERPLAYER));
}

TEST_P(DirectPlayProviderTest, SearchListsSessionsWithPlayersAndEndsWithTimedOut)
{
    auto host = MakeHost(4, "Battle");
    auto a = MakeGuest("Alice");
    auto seeker = MakeNode();
    std::vector<DpSessionDesc> sessions;
    // Search returns as soon as the session shows, perhaps before Alice is counted in it. The
    // outer loop repeats it until the count has caught up.
    for (int waited = 0; waited < kWaitMs; waited += 20) {
        sessions = Search(*seeker);
        if (!sessions.empty() && sessions[0].dwCurrentPlayers == 2) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(1u, sessions.size());
    EXPECT_STREQ("Battle", sessions[0].sessionName);
    EXPECT_EQ(2u, sessions[0].dwCurrentPlayers);
    EXPECT_EQ(4u, sessions[0].dwMaxPlayers);
    EXPECT_TRUE(sessions[0].guidApplication == kApp);
    // The size goes in as the room in the buffer, so it must be set before the call.
    uint32_t size = sizeof(DpSessionDesc);
    DpSessionDesc hosted;
    ASSERT_EQ(DP_OK, host->dp->GetSessionDesc(&hosted, &size));
    // The instance ties the search result to this host; a name alone could belong to another
    // session.
    EXPECT_TRUE(sessions[0].guidInstance == hosted.guidInstance);

    // One time-out callback ends each pass; a callback that answers false
    // ends the pass at once.
    FoundSessions found;
    ASSERT_EQ(DP_OK, seeker->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                              DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
    EXPECT_EQ(1, found.timedOut);
    // The callback adds to what is there, so the result is cleared before each new pass.
    found = FoundSessions();
    found.stopAfter = 1;
    ASSERT_EQ(DP_OK, seeker->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                              DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
    EXPECT_EQ(1u, found.sessions.size());
    // The pass ended through the callback's answer, so the closing time-out call does not come.
    EXPECT_EQ(0, found.timedOut);
    // Another application's search finds nothing; stopping calls nothing.
    found = FoundSessions();
    ASSERT_EQ(DP_OK, seeker->dp->EnumSessions(AppDesc(kOtherApp), 0, CollectSession, &found,
                                              DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
    EXPECT_TRUE(found.sessions.empty());
    found = FoundSessions();
    EXPECT_EQ(DP_OK, seeker->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                              DPENUMSESSIONS_STOPASYNC));
    EXPECT_TRUE(found.sessions.empty());
    EXPECT_EQ(0, found.timedOut);
}

TEST_P(DirectPlayProviderTest, JoinsAreRefusedWhenDisabledOrFull)
{
    auto host = MakeHost(2, "Small");
    auto a = MakeGuest("Alice");
    // Full: two players of two.
    auto late = MakeNode();
    // The refusal must leave the node without a session, as the same node tries again further
    // down.
    EXPECT_EQ(DPERR_NONEWPLAYERS, JoinOnly(*late));
    // Available sessions only: the full one is not listed.
    std::unique_ptr<Node> seeker = MakeNode();
    FoundSessions found;
    ASSERT_EQ(DP_OK, seeker->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                              DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ASYNC));
    EXPECT_TRUE(found.sessions.empty());

    // Room for more but joining disabled.
    uint32_t size = sizeof(DpSessionDesc);
    DpSessionDesc desc;
    ASSERT_EQ(DP_OK, host->dp->GetSessionDesc(&desc, &size));
    // The limit is raised along with the flag, so that the refusal below comes from the disabled
    // joining and not from a full session.
    desc.dwMaxPlayers = 4;
    desc.dwFlags |= DPSESSION_JOINDISABLED;
    ASSERT_EQ(DP_OK, host->dp->SetSessionDesc(desc, 0));
    EXPECT_EQ(DPERR_NONEWPLAYERS, JoinOnly(*late));
    desc.dwFlags &= ~DPSESSION_JOINDISABLED;
    ASSERT_EQ(DP_OK, host->dp->SetSessionDesc(desc, 0));
    // A new node joins once the flag is cleared, using the same description again with one bit
    // changed.
    late = MakeNode();
    EXPECT_EQ(DP_OK, JoinOnly(*late));
    // A guest may not change the description.
    EXPECT_EQ(DPERR_ACCESSDENIED, a->dp->SetSessionDesc(desc, 0));
    // An unknown instance is no session.
    auto stray = MakeNode();
    DpSessionDesc unknown = AppDesc(kApp);
    // An instance filled with 0x5A belongs to no host of this test. Any failure will do here, as
    // the code is left to the provider.
    memset(unknown.guidInstance.bytes, 0x5A, 16);
    EXPECT_NE(DP_OK, stray->dp->Open(unknown, DPOPEN_JOIN));
}

TEST_P(DirectPlayProviderTest, AGuestHoldsOnePlayerAndMakesNoneOnceJoiningCloses)
{
    auto host = MakeHost(4, "Seats");
    // One connection asks for every seat: it gets one.
    auto greedy = MakeNode();
    // A join without a player already takes a seat, which the count further down depends on.
    ASSERT_EQ(DP_OK, JoinOnly(*greedy));
    DPID first = 0, second = 0;
    ASSERT_EQ(DP_OK, greedy->dp->CreatePlayer(&first, "Greedy", &greedy->event, nullptr, 0, 0));
    EXPECT_EQ(DPERR_CANTCREATEPLAYER,
              greedy->dp->CreatePlayer(&second, "Greedy2", &greedy->event, nullptr, 0, 0));
    // A lurker that joined without a player counts as a seat and may not
    // make its player once joining has closed.
    auto lurker = MakeNode();
    ASSERT_EQ(DP_OK, JoinOnly(*lurker));
    auto a = MakeGuest("Alice");
    auto full = MakeNode();
    EXPECT_EQ(DPERR_NONEWPLAYERS, JoinOnly(*full)); // host, greedy, lurker, Alice
    uint32_t size = sizeof(DpSessionDesc);
    DpSessionDesc desc;
    ASSERT_EQ(DP_OK, host->dp->GetSessionDesc(&desc, &size));
    // The flag is added to the description just read, so the limit and the name stay as they are.
    desc.dwFlags |= DPSESSION_JOINDISABLED;
    ASSERT_EQ(DP_OK, host->dp->SetSessionDesc(desc, 0));
    // The description reaches the lurker's side before it asks (sockets).
    ASSERT_TRUE(WaitFor([&] {
        uint32_t got = sizeof(DpSessionDesc);
        DpSessionDesc seen;
        return lurker->dp->GetSessionDesc(&seen, &got) == DP_OK &&
               (seen.dwFlags & DPSESSION_JOINDISABLED) != 0;
    }));
    DPID late = 0;
    // The seat was taken before joining closed, so being counted is not enough to make a player
    // afterwards.
    EXPECT_EQ(DPERR_CANTCREATEPLAYER,
              lurker->dp->CreatePlayer(&late, "Late", &lurker->event, nullptr, 0, 0));
    // The host's own players are its own business.
    DPID extra = 0;
    // Succeeds although joining is closed and four seats are taken, because neither limit applies
    // to the host itself.
    EXPECT_EQ(DP_OK, host->dp->CreatePlayer(&extra, "Own", &host->event, nullptr, 0, 0));
}

TEST_P(DirectPlayProviderTest, MessagesGoToAllOthersTheServerPlayerOrOnePlayer)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    auto b = MakeGuest("Bob");
    auto c = MakeGuest("Carol");

    ASSERT_EQ(DP_OK, a->Send(DPID_ALLPLAYERS, "from A to all"));
    // Each receiver sees its own id as the destination, not DPID_ALLPLAYERS, although the sender
    // addressed everybody.
    for (Node* n : {host.get(), b.get(), c.get()}) {
        Received r = n->NextData();
        ASSERT_EQ(DP_OK, r.result);
        EXPECT_EQ(a->id, r.from);
        EXPECT_EQ(n->id, r.to);
        EXPECT_EQ("from A to all", r.Text());
    }
    ASSERT_EQ(DP_OK, b->Send(DPID_SERVERPLAYER, "B to server"));
    // NextData passes over the join announcements that are still queued before the message.
    Received r = host->NextData();
    EXPECT_EQ(b->id, r.from);
    EXPECT_EQ("B to server", r.Text());
    ASSERT_EQ(DP_OK, c->Send(b->id, "C to B"));
    r = b->NextData();
    EXPECT_EQ(c->id, r.from);
    EXPECT_EQ("C to B", r.Text());
    ASSERT_EQ(DP_OK, host->Send(DPID_ALLPLAYERS, "host to all"));
    for (Node* n : {a.get(), b.get(), c.get()}) {
        r = n->NextData();
        EXPECT_EQ(DPID_SERVERPLAYER, r.from);
        EXPECT_EQ("host to all", r.Text());
    }
    // A's own broadcast never came back to it: the host's marker is next.
    ASSERT_EQ(DP_OK, host->Send(a->id, "marker"));
    r = a->NextData();
    EXPECT_EQ("marker", r.Text());

    // 77 was never given out. The next line is refused for the other end: an object may send only
    // in the name of its own player.
    EXPECT_EQ(DPERR_INVALIDPLAYER, a->Send(77, "nobody"));
    EXPECT_EQ(DPERR_INVALIDPLAYER, a->dp->Send(b->id, 0, DPSEND_GUARANTEED, "forged", 6));
}

TEST_P(DirectPlayProviderTest, ReceiveNegotiatesTheBufferAndKeepsTheOrder)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    // Empties the queue of Alice's announcement, so that the first message seen below is the one
    // of 300 bytes.
    while (host->Next().result == DP_OK && !host->Empty()) {
    }
    const std::string first(300, 'x');
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, first));
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, "second"));
    // Wait until the first has arrived, then negotiate its size.
    DPID from = 0, to = 0;
    uint8_t small[8];
    uint32_t size = 0;
    for (int waited = 0; waited < kWaitMs; waited += 10) {
        // The call writes the needed size here, so it is set back to 0 for every turn.
        size = 0;
        if (host->dp->Receive(&from, &to, DPRECEIVE_ALL | DPRECEIVE_PEEK, nullptr, &size) !=
            DPERR_NOMESSAGES) {
            break;
        }
        host->event.Wait(10);
    }
    size = sizeof small;
    // Too little room answers 300 and leaves the message first in the queue. Were it dropped, the
    // next receive would bring the second message.
    ASSERT_EQ(DPERR_BUFFERTOOSMALL, host->dp->Receive(&from, &to, DPRECEIVE_ALL, small, &size));
    EXPECT_EQ(300u, size);
    // Sized from the answer of the refused call, as a real receiver does it.
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(DP_OK, host->dp->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size));
    EXPECT_EQ(first, std::string(buffer.begin(), buffer.end()));
    EXPECT_EQ("second", host->NextData().Text());
    EXPECT_TRUE(host->Empty());
}

TEST_P(DirectPlayProviderTest, LeavingPlayersAreDestroyedWithTheirLocalData)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    auto b = MakeGuest("Bob");
    const uint32_t slotOfA = 2;
    // Local data is kept by this object for the player and sent to nobody. It comes back in the
    // message that reports the player gone.
    ASSERT_EQ(DP_OK, host->dp->SetPlayerData(a->id, &slotOfA, sizeof slotOfA, DPSET_LOCAL));
    // One byte over the limit, which must be refused rather than cut. The data stored before
    // stays, as the destroy message shows.
    uint8_t tooLong[kDpLocalDataBytes + 1] = {};
    EXPECT_EQ(DPERR_INVALIDPARAMS,
              host->dp->SetPlayerData(a->id, tooLong, sizeof tooLong, DPSET_LOCAL));
    EXPECT_EQ(DPERR_INVALIDPLAYER, host->dp->SetPlayerData(99, &slotOfA, 4, DPSET_LOCAL));
    // Even the host cannot destroy a player that belongs to another object.
    EXPECT_EQ(DPERR_ACCESSDENIED, host->dp->DestroyPlayer(a->id));

    ASSERT_EQ(DP_OK, a->dp->Close());
    // Reads on until a destroy message comes and compares it field by field. An ASSERT inside
    // leaves only the lambda, and the test goes on after it.
    auto expectDestroyed = [](Node& n, DPID id, uint32_t flags, uint32_t dataSize, uint32_t data) {
        for (;;) {
            Received r = n.Next();
            ASSERT_EQ(DP_OK, r.result);
            if (r.Type() != DPSYS_DESTROYPLAYERORGROUP) {
                continue;
            }
            EXPECT_EQ(DPID_SYSMSG, r.from);
            ASSERT_EQ(sizeof(DpSysDestroyPlayer), r.data.size());
            DpSysDestroyPlayer sys;
            memcpy(&sys, r.data.data(), sizeof sys);
            EXPECT_EQ(id, sys.dpId);
            EXPECT_EQ(flags, sys.dwFlags);
            EXPECT_EQ(dataSize, sys.dwLocalDataSize);
            // Where no data was set the first four bytes are expected to be zero, so size 0 goes
            // with data 0.
            uint32_t value = 0;
            memcpy(&value, sys.localData, 4);
            EXPECT_EQ(data, value);
            return;
        }
    };
    expectDestroyed(*host, a->id, 0, 4, slotOfA);
    // Bob's side never set data for Alice, and the host's value must not show up here.
    expectDestroyed(*b, a->id, 0, 0, 0);

    // The host closes: its guest sees the server player destroyed, then the
    // session lost, and can no longer send.
    const uint32_t mark = 7;
    // Marks the server player on Bob's side, so the message about the lost host can be checked for
    // its data too.
    ASSERT_EQ(DP_OK, b->dp->SetPlayerData(DPID_SERVERPLAYER, &mark, 4, DPSET_LOCAL));
    ASSERT_EQ(DP_OK, host->dp->Close());
    expectDestroyed(*b, DPID_SERVERPLAYER, DPPLAYER_SERVERPLAYER, 4, mark);
    Received lost = b->Next();
    ASSERT_EQ(DP_OK, lost.result);
    EXPECT_EQ(DPSYS_SESSIONLOST, lost.Type());
    // The loss of the session has its own code, different from the one for an unknown player.
    EXPECT_EQ(DPERR_CONNECTIONLOST, b->Send(DPID_SERVERPLAYER, "anyone?"));
}

TEST_P(DirectPlayProviderTest, GuestsOwnDestroyPlayerIsAnnounced)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    ASSERT_EQ(DP_OK, a->dp->DestroyPlayer(a->id));
    // Alice's own creation is still queued in front, so the loop passes over other types until the
    // destroy message comes.
    for (;;) {
        Received r = host->Next();
        ASSERT_EQ(DP_OK, r.result);
        if (r.Type() == DPSYS_DESTROYPLAYERORGROUP) {
            DpSysDestroyPlayer sys;
            memcpy(&sys, r.data.data(), sizeof sys);
            EXPECT_EQ(a->id, sys.dpId);
            break;
        }
    }
    // Only the player is gone while the session lives on, hence an invalid player and not a lost
    // connection.
    EXPECT_EQ(DPERR_INVALIDPLAYER, a->Send(DPID_SERVERPLAYER, "gone"));
}

TEST_P(DirectPlayProviderTest, SessionDescriptionAnswersItsSizeAndFollowsThePlayers)
{
    auto host = MakeHost(4, "Battle");
    auto a = MakeGuest("Alice");
    uint32_t size = 0;
    // With no buffer the call only answers the size it needs, and that size is passed on to the
    // calls below.
    ASSERT_EQ(DPERR_BUFFERTOOSMALL, a->dp->GetSessionDesc(nullptr, &size));
    EXPECT_EQ(sizeof(DpSessionDesc), size);
    DpSessionDesc desc = {};
    // The guest's copy of the player count follows the host's by messages, so it is read until it
    // reaches 2 or the time is up.
    for (int waited = 0; waited < kWaitMs; waited += 10) {
        ASSERT_EQ(DP_OK, a->dp->GetSessionDesc(&desc, &size));
        if (desc.dwCurrentPlayers == 2) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(2u, desc.dwCurrentPlayers);
    EXPECT_EQ(4u, desc.dwMaxPlayers);
    EXPECT_STREQ("Battle", desc.sessionName);
    EXPECT_EQ(kDpSessionDescSize, desc.dwSize);
}

TEST_P(DirectPlayProviderTest, TwoThreadsSendAtOnce)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    // More than 256, so the number needs both of its bytes: 299 travels as 0x2B and 0x01. A count
    // kept in one byte would start over and show up as wrong order.
    const int kEach = 300;
    // Sends a tag for the thread and a running number. The order is promised for each thread
    // alone; how the two mix is left open.
    auto sender = [&host, &a](char tag) {
        for (int i = 0; i < kEach; ++i) {
            uint8_t message[6] = {static_cast<uint8_t>(tag),
                                  static_cast<uint8_t>(i),
                                  static_cast<uint8_t>(i >> 8),
                                  1,
                                  2,
                                  3};
            EXPECT_EQ(DP_OK,
                      host->dp->Send(host->id, a->id, DPSEND_GUARANTEED, message, sizeof message));
        }
    };
    std::thread one(sender, 'p');
    std::thread two(sender, 'q');
    one.join();
    two.join();
    // The next number expected from each thread. Every message advances the one its tag selects,
    // so a lost, doubled or swapped message breaks the comparison.
    int next[2] = {0, 0};
    for (int n = 0; n < 2 * kEach; ++n) {
        Received r = a->NextData();
        ASSERT_EQ(DP_OK, r.result);
        ASSERT_EQ(6u, r.data.size());
        const int which = r.data[0] == 'p' ? 0 : 1;
        EXPECT_EQ(next[which], r.data[1] | (r.data[2] << 8));
        next[which] += 1;
    }
    EXPECT_EQ(kEach, next[0]);
    EXPECT_EQ(kEach, next[1]);
}

// ---- the in-process network's hooks ----------------------------------------------

TEST_F(FakeNetworkTest, InstalledNetworkMakesTheObjects)
{
    InstallFakeDirectPlay(nullptr);
    DirectPlay* dp = nullptr;
    // Without an installed network the creation fails and leaves the pointer null.
    EXPECT_EQ(KV_E_NOINTERFACE, CreateDirectPlay(&dp));
    EXPECT_EQ(nullptr, dp);
    InstallFakeDirectPlay(&network);
    ASSERT_EQ(DP_OK, CreateDirectPlay(&dp));
    ASSERT_NE(nullptr, dp);
    EXPECT_EQ(DP_OK, dp->InitializeConnection(DPSPGUID_TCPIP.bytes, 16, 0));
    // The created object belongs to the caller and is deleted while its network is still there.
    delete dp;
    // The installed pointer refers to a member of the fixture, so it is taken out before the
    // fixture goes.
    InstallFakeDirectPlay(nullptr);
}

TEST_F(FakeNetworkTest, InjectedResultsAnswerOnceInOrder)
{
    auto host = MakeHost();
    auto seeker = MakeNode();
    struct Case {
        FakeDpOp op;
        NetResult result;
    };
    // Three results for one operation are queued before the first call. They have to come back in
    // this order, one per call, and the fourth search works normally.
    const Case cases[] = {
        {FakeDpOp::EnumSessions, DPERR_USERCANCEL},
        {FakeDpOp::EnumSessions, DPERR_CONNECTING},
        {FakeDpOp::EnumSessions, KV_E_FAIL},
    };
    for (const Case& c : cases) {
        network.InjectResult(c.op, c.result);
    }
    for (const Case& c : cases) {
        FoundSessions found;
        EXPECT_EQ(c.result, seeker->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                                     DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
        // An injected result replaces the whole search, so the callback is not called, not even
        // for the time-out.
        EXPECT_TRUE(found.sessions.empty());
        EXPECT_EQ(0, found.timedOut);
    }
    EXPECT_EQ(1u, Search(*seeker).size());
    EXPECT_EQ(DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC, network.LastFlags(FakeDpOp::EnumSessions));

    // Aimed at one object: the other is not touched.
    network.InjectResult(FakeDpOp::Open, DPERR_CONNECTING, seeker->dp.get());
    auto other = MakeNode();
    // This open comes first and still succeeds, because the waiting result is bound to the
    // seeker's object.
    EXPECT_EQ(DP_OK, JoinOnly(*other));
    EXPECT_EQ(DPERR_CONNECTING, JoinOnly(*seeker));
    // The injected result was used up by the line before, so the same node can now join.
    EXPECT_EQ(DP_OK, JoinOnly(*seeker));
    ASSERT_EQ(DP_OK, seeker->dp->CreatePlayer(&seeker->id, "seeker", nullptr, nullptr, 0, 0));

    // BUFFERTOOSMALL tells the size that is needed.
    ASSERT_EQ(DP_OK, host->Send(DPID_ALLPLAYERS, "12345"));
    network.InjectResult(FakeDpOp::Receive, DPERR_BUFFERTOOSMALL, seeker->dp.get());
    uint8_t roomy[64];
    // The buffer has room for 64 bytes, so the refusal comes from the injection alone. The size
    // still tells the truth: 5 for the waiting message.
    uint32_t size = sizeof roomy;
    DPID from = 0, to = 0;
    EXPECT_EQ(DPERR_BUFFERTOOSMALL, seeker->dp->Receive(&from, &to, DPRECEIVE_ALL, roomy, &size));
    EXPECT_EQ(5u, size);
    // Given no object, the result is taken by the next call on any object of the network, here the
    // host's.
    network.InjectResult(FakeDpOp::GetSessionDesc, DPERR_BUFFERTOOSMALL);
    size = 0;
    EXPECT_EQ(DPERR_BUFFERTOOSMALL, host->dp->GetSessionDesc(nullptr, &size));
    EXPECT_EQ(sizeof(DpSessionDesc), size);
    network.InjectResult(FakeDpOp::Send, DPERR_CONNECTIONLOST);
    EXPECT_EQ(DPERR_CONNECTIONLOST, host->Send(DPID_ALLPLAYERS, "x"));
    EXPECT_EQ(DP_OK, host->Send(DPID_ALLPLAYERS, "x"));
    // The three sends of this test are counted, and one of them was answered by injection, so
    // injected calls count as well.
    EXPECT_GE(network.CallCount(FakeDpOp::Send), 3);

    network.InjectResult(FakeDpOp::CreatePlayer, DPERR_CANTCREATEPLAYER);
    // Drops the result queued on the line before, so that the creation below succeeds.
    network.ClearInjectedResults();
    DPID id = 0;
    EXPECT_EQ(DP_OK, other->dp->CreatePlayer(&id, "late", nullptr, nullptr, 0, 0));
}

TEST_F(FakeNetworkTest, ConnectionsAreWhatTheNetworkOffers)
{
    const DpGuid modem = {{0xAA, 1}};
    // The last field decides whether a listed connection can be initialised: the modem shows up
    // but fails, the IPX entry works.
    network.SetConnections({{modem, "Modem", false}, {DPSPGUID_IPX, "IPX", true}});
    std::vector<std::string> names;
    auto collect = [](const DpGuid*, const void*, uint32_t, const char* name, uint32_t,
                      void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
        return true;
    };
    std::unique_ptr<DirectPlay> dp(NewObject());
    ASSERT_EQ(DP_OK, dp->EnumConnections(&kApp, collect, &names, 0));
    EXPECT_EQ((std::vector<std::string>{"Modem", "IPX"}), names);
    EXPECT_EQ(DPERR_GENERIC, dp->InitializeConnection(modem.bytes, 16, 0));
    // The new list replaces the old one, so the usual TCP/IP connection is no longer known. After
    // both failures the object can still be initialised.
    EXPECT_EQ(DPERR_INVALIDPARAMS, dp->InitializeConnection(DPSPGUID_TCPIP.bytes, 16, 0));
    EXPECT_EQ(DP_OK, dp->InitializeConnection(DPSPGUID_IPX.bytes, 16, 0));
}

TEST_F(FakeNetworkTest, DroppedGuestAndLostHost)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    auto b = MakeGuest("Bob");
    auto c = MakeGuest("Carol");
    // Cuts off one guest from outside. Its object still exists and learns of the loss, in contrast
    // to a guest that closes by itself.
    network.DropPlayer(a->dp.get());
    // Empties a node's queue and returns the types in order. The in-process network has delivered
    // everything by the time a call returns, so no waiting is needed.
    auto lastTypes = [](Node& n) {
        std::vector<uint32_t> types;
        while (!n.Empty()) {
            types.push_back(n.Next().Type());
        }
        return types;
    };
    // The dropped guest: the server player is gone, then the session.
    EXPECT_EQ((std::vector<uint32_t>{DPSYS_CREATEPLAYERORGROUP, DPSYS_CREATEPLAYERORGROUP,
                                     DPSYS_DESTROYPLAYERORGROUP, DPSYS_SESSIONLOST}),
              lastTypes(*a));
    EXPECT_EQ(DPERR_CONNECTIONLOST, a->Send(DPID_ALLPLAYERS, "x"));
    EXPECT_EQ((std::vector<uint32_t>{DPSYS_CREATEPLAYERORGROUP, DPSYS_DESTROYPLAYERORGROUP}),
              lastTypes(*b));
    // These two lists are not checked, but the queues must be empty before the host is lost, as
    // the next lists are compared whole.
    lastTypes(*host);
    lastTypes(*c);

    // Bob sees the server player and then the session go, while the host sees its two remaining
    // guests leave.
    network.LoseHost(host->dp.get());
    EXPECT_EQ((std::vector<uint32_t>{DPSYS_DESTROYPLAYERORGROUP, DPSYS_SESSIONLOST}),
              lastTypes(*b));
    EXPECT_EQ((std::vector<uint32_t>{DPSYS_DESTROYPLAYERORGROUP, DPSYS_DESTROYPLAYERORGROUP}),
              lastTypes(*host));
    // The host keeps its session and takes new guests; numbers are not reused.
    auto d = MakeGuest("Dave");
    // Ids 2 to 4 were given out before, so Dave gets 5 although all those players are gone.
    EXPECT_EQ(5u, d->id);
}

TEST_F(FakeNetworkTest, ListedSessionsShowButCannotBeJoined)
{
    DpSessionDesc listed = HostDesc(4, "Battle");
    memset(listed.guidInstance.bytes, 0x33, 16);
    listed.dwCurrentPlayers = 2;
    // An entry with no host behind it: a search reports it with the numbers set here, but a join
    // finds nobody to connect to.
    network.AddListedSession(listed);
    auto seeker = MakeNode();
    std::vector<DpSessionDesc> sessions = Search(*seeker);
    ASSERT_EQ(1u, sessions.size());
    EXPECT_EQ(2u, sessions[0].dwCurrentPlayers);
    EXPECT_EQ(DPERR_NOCONNECTION, JoinOnly(*seeker));
    network.RemoveListedSession(listed.guidInstance);
    EXPECT_TRUE(network.Sessions().empty());
}

// The value 0 selects the in-process network for every case of the table.
INSTANTIATE_TEST_SUITE_P(Fake, DirectPlayProviderTest, ::testing::Values(0));
#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(Sockets, DirectPlayProviderTest, ::testing::Values(1));

// ---- the socket provider's own cases -------------------------------------------------

// The frames and bodies below are sized once and filled in place: gcc 12 at
// -O3 takes a range insert after the vector's first bytes for a write past
// them (-Warray-bounds, -Wstringop-overread) although it is not one.
std::vector<uint8_t> Frame(uint32_t kind, const std::vector<uint8_t>& body)
{
    // A frame is the body's length, the kind and the body, both words with the low byte first. The
    // length leaves out the 8 header bytes: a body of 300 starts with 0x2C 0x01 0 0.
    std::vector<uint8_t> frame(8 + body.size());
    const uint32_t size = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) {
        frame[i] = static_cast<uint8_t>(size >> (8 * i));
        frame[4 + i] = static_cast<uint8_t>(kind >> (8 * i));
    }
    std::copy(body.begin(), body.end(), frame.begin() + 8);
    return frame;
}

// An empty ping, made by hand (Frame of an empty body meets the same
// misreading).
std::vector<uint8_t> PingFrame()
{
    std::vector<uint8_t> frame(8, 0);
    // The length bytes stay 0 for the empty body, and the kind is written as one byte at offset 4.
    frame[4] = static_cast<uint8_t>(kFramePing);
    return frame;
}

// Appends four bytes, low byte first, whatever the byte order of the machine, so that bodies match
// what Word reads.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    // The caller makes sure that four bytes lie at that place. The top byte is widened to unsigned
    // before its shift, so that it does not reach the sign bit of an int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// A raw peer of the provider, speaking frames by hand.
struct RawPeer {
    NetSocket socket = kNoSocket;
    // Bytes received but not yet read as frames. They stay between calls, because one receive may
    // bring several frames or part of one.
    std::vector<uint8_t> in;
    // Owns the socket, so dropping the peer is how a test or the scripted host closes a
    // connection.
    ~RawPeer() { NetClose(socket); }

    bool Send(const std::vector<uint8_t>& bytes)
    {
        return NetSendAll(socket, bytes.data(), bytes.size());
    }
    // The next frame other than a ping; false when the peer closed or
    // nothing came in time.
    bool Read(uint32_t* kind, std::vector<uint8_t>* body)
    {
        for (int waited = 0; waited < kWaitMs;) {
            // The first test makes sure that the header is complete before its length is read; the
            // second waits for the whole body.
            if (in.size() >= 8 && in.size() >= 8 + Word(in, 0)) {
                const uint32_t size = Word(in, 0);
                *kind = Word(in, 4);
                body->assign(in.begin() + 8, in.begin() + 8 + size);
                in.erase(in.begin(), in.begin() + 8 + size);
                if (*kind == kFramePing) {
                    // Skips a ping without adding to the waited time, as more complete frames may
                    // already be buffered.
                    continue;
                }
                return true;
            }
            bool readable = false;
            if (NetWaitReadable(&socket, 1, 50, &readable) <= 0) {
                // Only turns in which nothing came count towards the limit.
                waited += 50;
                continue;
            }
            uint8_t chunk[4096];
            const int got = NetReceive(socket, chunk, sizeof chunk);
            // Zero means that the other side closed and a negative value that the connection
            // failed; both end the reading.
            if (got <= 0) {
                return false;
            }
            in.insert(in.end(), chunk, chunk + got);
        }
        return false;
    }
    // Whether the provider closes the connection (reading what it sends).
    bool Closed()
    {
        uint32_t kind = 0;
        std::vector<uint8_t> body;
        // Reads until no frame comes, which may mean a closed connection or mere silence. The
        // check after the loop tells the two apart.
        while (Read(&kind, &body)) {
        }
        bool readable = false;
        uint8_t byte;
        // A closed connection is readable at once but yields no bytes. A silent open one is not
        // readable, so this answers false for it.
        return NetWaitReadable(&socket, 1, 0, &readable) == 1 && NetReceive(socket, &byte, 1) <= 0;
    }
};

std::vector<uint8_t> MarkedGuid(const DpGuid& guid)
{
    // The protocol mark of 4 bytes and the 16 bytes of the identifier make a body of 20. Queries
    // carry an application in it, joins an instance.
    std::vector<uint8_t> body(4 + sizeof guid.bytes);
    for (int i = 0; i < 4; ++i) {
        body[i] = static_cast<uint8_t>(kSocketProtocolMark >> (8 * i));
    }
    std::copy(guid.bytes, guid.bytes + sizeof guid.bytes, body.begin() + 4);
    return body;
}

// A join's body: the mark, the instance and this program's version.
std::vector<uint8_t> JoinBody(const DpGuid& instance, std::string version = "")
{
    std::vector<uint8_t> body = MarkedGuid(instance);
    // An empty version stands for the one set for this process, so an ordinary raw join is not
    // refused for its version.
    if (version.empty()) {
        version = GetSocketProgramVersion();
    }
    // The version field has a fixed size. A short text is filled with zeros, a long one is cut,
    // and the last byte is always a terminator.
    version.resize(kSocketVersionBytes - 1);
    body.insert(body.end(), version.begin(), version.end());
    body.push_back(0);
    return body;
}

// Takes over the socket settings and helpers of the table's fixture. Its cases must run with
// parameter 1, or NewObject would give in-process objects without a port.
class SocketProviderTest : public DirectPlayProviderTest {
protected:
    std::unique_ptr<RawPeer> Connect(Node& host)
    {
        auto peer = std::make_unique<RawPeer>();
        // Takes the port from the host object itself, so raw peers reach the right host even when
        // the published address names another.
        peer->socket = NetConnect("127.0.0.1", SocketHostPort(host.dp.get()), 2000);
        EXPECT_NE(kNoSocket, peer->socket);
        return peer;
    }
    // A raw join has to name the running instance, which is read here from the host's description.
    DpGuid Instance(Node& host)
    {
        DpSessionDesc desc = {};
        uint32_t size = sizeof desc;
        EXPECT_EQ(DP_OK, host.dp->GetSessionDesc(&desc, &size));
        return desc.guidInstance;
    }
};

TEST_P(SocketProviderTest, MalformedFramesCloseOnlyTheirConnection)
{
    auto host = MakeHost();
    auto a = MakeGuest("Alice");
    std::vector<uint8_t> badMark = MarkedGuid(kApp);
    // One changed byte in the mark; size and application are right, so the mark alone is the
    // reason for closing.
    badMark[0] ^= 0xFF;
    std::vector<uint8_t> huge(8, 0xFF);
    std::vector<uint8_t> dataBody;
    PutWord(dataBody, a->id);
    PutWord(dataBody, DPID_SERVERPLAYER);
    const std::vector<std::vector<uint8_t>> hostile = {
        huge,                                                // a length past every bound
        Frame(99, {}),                                       // an unknown kind
        Frame(kFrameData, dataBody),                         // data before joining
        Frame(kFrameQuery, badMark),                         // not this protocol
        Frame(kFrameJoin, std::vector<uint8_t>(19)),         // a body of the wrong size
        Frame(kFrameCreatePlayer, std::vector<uint8_t>(36)), // a player before joining
    };
    for (size_t i = 0; i < hostile.size(); ++i) {
        // Each frame gets its own connection, as every one of them is expected to end the one it
        // came on.
        auto peer = Connect(*host);
        ASSERT_TRUE(peer->Send(hostile[i]));
        EXPECT_TRUE(peer->Closed()) << "frame " << i;
    }

    // A joined peer that sends in another player's name is closed, and its
    // player is destroyed.
    auto peer = Connect(*host);
    // This peer keeps to the protocol up to the forged message, so what follows is not explained
    // by a bad start.
    ASSERT_TRUE(peer->Send(Frame(kFrameJoin, JoinBody(Instance(*host)))));
    uint32_t kind = 0;
    std::vector<uint8_t> body;
    ASSERT_TRUE(peer->Read(&kind, &body));
    EXPECT_EQ(kFrameJoined, kind);
    ASSERT_TRUE(peer->Read(&kind, &body));
    ASSERT_EQ(kFrameRoster, kind);
    // The roster begins with its count. It is 2, the host and Alice, as the raw peer has joined
    // but has no player yet.
    EXPECT_EQ(2u, Word(body, 0));
    std::vector<uint8_t> create;
    PutWord(create, 0);
    // Fills the name field with letters behind the first word; the next line turns the last byte
    // into the terminator.
    create.resize(4 + kDpShortNameBytes, 'R');
    create.back() = 0;
    ASSERT_TRUE(peer->Send(Frame(kFrameCreatePlayer, create)));
    do {
        // Other frames may come before the answer, so everything up to it is skipped. The answer
        // holds the result and then the new id.
        ASSERT_TRUE(peer->Read(&kind, &body));
    } while (kind != kFramePlayerCreated);
    EXPECT_EQ(static_cast<uint32_t>(DP_OK), Word(body, 0));
    const DPID rawId = Word(body, 4);
    EXPECT_EQ(3u, rawId);
    std::vector<uint8_t> forged;
    // Names Alice as the sender on a connection that owns player 3, which only the host's side can
    // notice.
    PutWord(forged, a->id);
    PutWord(forged, DPID_SERVERPLAYER);
    forged.push_back('!');
    ASSERT_TRUE(peer->Send(Frame(kFrameData, forged)));
    EXPECT_TRUE(peer->Closed());

    std::vector<uint32_t> types;
    for (;;) {
        // Reads until the raw player is reported gone. Data from Alice's id on the way would mean
        // that the forged message got through.
        Received r = host->Next();
        ASSERT_EQ(DP_OK, r.result);
        types.push_back(r.Type());
        if (r.Type() == DPSYS_DESTROYPLAYERORGROUP) {
            DpSysDestroyPlayer sys;
            memcpy(&sys, r.data.data(), sizeof sys);
            EXPECT_EQ(rawId, sys.dpId);
            break;
        }
        ASSERT_NE(a->id, r.from) << "the forged message arrived";
    }
    // The honest guest is still in the session.
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, "still here"));
    EXPECT_EQ("still here", host->NextData().Text());
}

TEST_P(SocketProviderTest, TheLobbyAnswersDuringAFloodAndDropsConnectionsThatOnlyPing)
{
    auto host = MakeHost(4, "Crowded");
    // Connections that never say what they want, far beyond the limits.
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int i = 0; i < 200; ++i) {
        // Each peer is kept in the list, so all these connections stay open to the end of the
        // test.
        idle.push_back(Connect(*host));
    }
    auto pinger = Connect(*host);
    const auto started = std::chrono::steady_clock::now();
    // A real query is answered (in time for a search's own limit of 1 s).
    auto seeker = MakeNode();
    // Measured around one search only, after the crowd is connected, so the time shows how the
    // host answers under that load.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(1u, Search(*seeker).size());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
    // Pings do not keep a connection that never identifies: it goes within
    // the deadline of 2 s (and a little).
    bool closed = false;
    while (!closed &&
           std::chrono::steady_clock::now() - started < std::chrono::milliseconds(4000)) {
        // The result is not looked at, since the host may close the connection between two pings;
        // the loop notices that below.
        pinger->Send(PingFrame());
        bool readable = false;
        uint8_t byte;
        // Readable without any bytes means closed. The 200 ms of waiting also set the pace of the
        // pings.
        closed = NetWaitReadable(&pinger->socket, 1, 200, &readable) == 1 &&
                 NetReceive(pinger->socket, &byte, 1) <= 0;
    }
    EXPECT_TRUE(closed);
    // A guest still joins and plays.
    auto a = MakeGuest("Alice");
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, "made it"));
    EXPECT_EQ("made it", host->NextData().Text());
}

TEST_P(SocketProviderTest, SeveralHostsOnOneMachineAreFoundAndJoined)
{
    auto first = MakeHost(4, "First");
    auto second = MakeHost(3, "Second");
    // Several targets are given in one string, separated by a comma. It replaces the address that
    // the second host published.
    const std::string targets = "127.0.0.1:" + std::to_string(SocketHostPort(first->dp.get())) +
                                ", 127.0.0.1:" + std::to_string(SocketHostPort(second->dp.get()));
    SetSocketNetAddress(targets.c_str());
    EXPECT_NE(SocketHostPort(first->dp.get()), SocketHostPort(second->dp.get()));
    auto guest = MakeNode();
    // Asks for two sessions, as Search would otherwise be content with the first one that answers.
    std::vector<DpSessionDesc> sessions = Search(*guest, 2);
    ASSERT_EQ(2u, sessions.size());
    EXPECT_STREQ("First", sessions[0].sessionName);
    EXPECT_STREQ("Second", sessions[1].sessionName);
    EXPECT_EQ(3u, sessions[1].dwMaxPlayers);
    DpSessionDesc join = AppDesc(kApp);
    // Chooses the second host by its instance, so the message arriving there shows that the join
    // went where it was told.
    join.guidInstance = sessions[1].guidInstance;
    ASSERT_EQ(DP_OK, guest->dp->Open(join, DPOPEN_JOIN));
    ASSERT_EQ(DP_OK, guest->dp->CreatePlayer(&guest->id, "G", &guest->event, nullptr, 0, 0));
    ASSERT_EQ(DP_OK, guest->Send(DPID_SERVERPLAYER, "to second"));
    EXPECT_EQ("to second", second->NextData().Text());
    // A host whose port is taken cannot be made.
    SetSocketNetPort(SocketHostPort(first->dp.get()));
    auto third = MakeNode();
    EXPECT_EQ(DPERR_CANNOTCREATESERVER, third->dp->Open(HostDesc(4, "Third"), DPOPEN_CREATE));
}

TEST_P(SocketProviderTest, SilentHostIsLostAfterTheKeepaliveTime)
{
    // Short times, so that the silence is noticed well within the limit of the waiting helpers.
    SetSocketKeepAlive(100, 600);
    // A host that answers the query and the join, then falls silent with
    // its connection open.
    NetSocket listener = NetListen(0);
    ASSERT_NE(kNoSocket, listener);
    SetSocketNetAddress(("127.0.0.1:" + std::to_string(NetLocalPort(listener))).c_str());
    DpSessionDesc desc = HostDesc(4, "Silent");
    memset(desc.guidInstance.bytes, 0x77, 16);
    // Flags, two identifiers, player limit and player count take 4 + 16 + 16 + 4 + 4 = 44 bytes.
    // The rest is filled with zeros up to the fixed size, and the name is written at offset 60.
    auto sessionBody = [&desc](uint32_t players) {
        std::vector<uint8_t> body;
        PutWord(body, desc.dwFlags);
        body.insert(body.end(), desc.guidInstance.bytes, desc.guidInstance.bytes + 16);
        body.insert(body.end(), desc.guidApplication.bytes, desc.guidApplication.bytes + 16);
        PutWord(body, desc.dwMaxPlayers);
        PutWord(body, players);
        body.resize(kSocketSessionBytes, 0);
        memcpy(body.data() + 60, "Silent", 6);
        return body;
    };
    std::atomic<bool> done{false};
    std::thread silentHost([&] {
        // Holds the joined connections open. A peer that is not moved in here is closed at the end
        // of its turn.
        std::vector<std::unique_ptr<RawPeer>> peers;
        while (!done) {
            bool readable = false;
            // Waits only 20 ms at a time, so that the thread soon sees that it should stop.
            if (NetWaitReadable(&listener, 1, 20, &readable) != 1) {
                continue;
            }
            auto peer = std::make_unique<RawPeer>();
            peer->socket = NetAccept(listener);
            uint32_t kind = 0;
            std::vector<uint8_t> body;
            if (!peer->Read(&kind, &body)) {
                continue;
            }
            if (kind == kFrameQuery) {
                peer->Send(Frame(kFrameSession, sessionBody(1)));
                // A query is a connection of its own: it is answered and then closed as the peer
                // goes out of scope.
                continue;
            }
            peer->Send(Frame(kFrameJoined, sessionBody(1)));
            // One entry: the count, the server player's id and flags, and a name field left at
            // zero.
            std::vector<uint8_t> roster;
            PutWord(roster, 1);
            PutWord(roster, DPID_SERVERPLAYER);
            PutWord(roster, DPPLAYER_SERVERPLAYER);
            roster.resize(4 + 8 + kDpShortNameBytes, 0);
            peer->Send(Frame(kFrameRoster, roster));
            if (peer->Read(&kind, &body) && kind == kFrameCreatePlayer) {
                std::vector<uint8_t> created;
                // The created answer carries result 0 and id 2, the id that the guest is expected
                // to take over.
                PutWord(created, 0);
                PutWord(created, 2);
                peer->Send(Frame(kFramePlayerCreated, created));
            }
            peers.push_back(std::move(peer)); // kept open, never heard of again
        }
    });
    auto guest = MakeGuest("G");
    EXPECT_EQ(2u, guest->id);
    // The guest gets no message before the loss, so the first one is the end of the server player,
    // followed by the lost session.
    Received r = guest->Next();
    ASSERT_EQ(DP_OK, r.result);
    ASSERT_EQ(DPSYS_DESTROYPLAYERORGROUP, r.Type());
    DpSysDestroyPlayer sys;
    memcpy(&sys, r.data.data(), sizeof sys);
    EXPECT_EQ(DPID_SERVERPLAYER, sys.dpId);
    EXPECT_EQ(DPPLAYER_SERVERPLAYER, sys.dwFlags);
    EXPECT_EQ(DPSYS_SESSIONLOST, guest->Next().Type());
    // The thread uses the listener and locals of this test, so it is stopped and joined before the
    // listener is closed.
    done = true;
    silentHost.join();
    NetClose(listener);
}

TEST_P(SocketProviderTest, PortAndAddressComeFromTheSetterTheEnvironmentOrTheDefault)
{
    // SetUp has set a port, and a set value goes before the environment, so it is cleared first.
    ResetSocketNetSettings();
    unsetenv("KORVAN_NET_PORT");
    unsetenv("KORVAN_NET_ADDRESS");
    EXPECT_EQ(kSocketNetDefaultPort, GetSocketNetPort());
    EXPECT_EQ("127.0.0.1", GetSocketNetAddress());
    // The getters look at the environment when they are called, so the new values show without any
    // reset.
    setenv("KORVAN_NET_PORT", "24001", 1);
    setenv("KORVAN_NET_ADDRESS", "192.0.2.7:24002", 1);
    EXPECT_EQ(24001, GetSocketNetPort());
    EXPECT_EQ("192.0.2.7:24002", GetSocketNetAddress());
    // Set while the variables are still there, which proves that the setter wins over them.
    SetSocketNetPort(24100);
    SetSocketNetAddress("10.0.0.1");
    EXPECT_EQ(24100, GetSocketNetPort());
    EXPECT_EQ("10.0.0.1", GetSocketNetAddress());
    // Set but empty: the local networks.
    ResetSocketNetSettings();
    // An empty value is not the same as a missing one: missing gives the default address, empty is
    // kept as it is.
    setenv("KORVAN_NET_ADDRESS", "", 1);
    EXPECT_EQ("", GetSocketNetAddress());
    // The environment belongs to the whole process and would otherwise steer the socket tests that
    // run later.
    unsetenv("KORVAN_NET_PORT");
    unsetenv("KORVAN_NET_ADDRESS");
}

INSTANTIATE_TEST_SUITE_P(Sockets, SocketProviderTest, ::testing::Values(1));

// ---- the program's rules, floods, stalls, versions and the local search ----

// The rules the program sets on its objects.
DpMessageRules GameRules()
{
    DpMessageRules rules;
    // 16 + 10240 = 10256 bytes for the message itself; the two ids in front of it in a data frame
    // are not counted.
    rules.maxMessageBytes = 16 + 10240; // the largest message: a file block
    rules.guestsReachHostOnly = true;
    return rules;
}

// Adds the program's rules to the raw peers of the base fixture. MakeHost and MakeGuest would give
// nodes without these rules, so its cases use the ruled helpers.
class SocketRulesTest : public SocketProviderTest {
protected:
    std::unique_ptr<Node> MakeRuledNode()
    {
        auto node = MakeNode();
        // Rules are set for each object, before it opens or joins a session, so host and guests
        // each need their own call.
        SetSocketMessageRules(node->dp.get(), GameRules());
        return node;
    }
    std::unique_ptr<Node> MakeRuledHost()
    {
        auto host = MakeRuledNode();
        EXPECT_EQ(DP_OK, host->dp->Open(HostDesc(4, "Ruled"), DPOPEN_CREATE));
        EXPECT_EQ(DP_OK, host->dp->CreatePlayer(&host->id, "Host", &host->event, nullptr, 0,
                                                DPPLAYER_SERVERPLAYER));
        PublishHost(*host);
        return host;
    }
    // A raw peer that joined and made a player (its id in *id).
    std::unique_ptr<RawPeer> JoinRaw(Node& host, DPID* id)
    {
        // Sends the join and the player request one after the other without waiting for an answer,
        // then reads on to the answer for the player.
        auto peer = Connect(host);
        EXPECT_TRUE(peer->Send(Frame(kFrameJoin, JoinBody(Instance(host)))));
        std::vector<uint8_t> create;
        PutWord(create, 0);
        create.resize(4 + kDpShortNameBytes, 0);
        memcpy(create.data() + 4, "Raw", 3);
        EXPECT_TRUE(peer->Send(Frame(kFrameCreatePlayer, create)));
        uint32_t kind = 0;
        std::vector<uint8_t> body;
        do {
            if (!peer->Read(&kind, &body)) {
                // ASSERT cannot be used in a function with a result, so the failure is noted by
                // hand and the peer is returned without an id.
                ADD_FAILURE() << "no player for the raw peer";
                return peer;
            }
        } while (kind != kFramePlayerCreated);
        EXPECT_EQ(static_cast<uint32_t>(DP_OK), Word(body, 0));
        *id = Word(body, 4);
        return peer;
    }
    // The body is the sender, the destination and the message. No check is made, so a test can
    // write any sender or size.
    static std::vector<uint8_t> DataFrame(DPID from, DPID to, const std::vector<uint8_t>& message)
    {
        std::vector<uint8_t> body;
        PutWord(body, from);
        PutWord(body, to);
        body.insert(body.end(), message.begin(), message.end());
        return Frame(kFrameData, body);
    }
    // Receives until nothing waits: the number of data messages from `from`
    // and whether they came numbered in order from *next on.
    static size_t Drain(Node& node, DPID from, uint32_t* next, bool* inOrder)
    {
        size_t count = 0;
        for (;;) {
            // Larger than the 10256 bytes that the rules allow, so a ruled message always fits. A
            // fresh buffer each turn undoes the resize below.
            std::vector<uint8_t> buffer(16384);
            uint32_t size = static_cast<uint32_t>(buffer.size());
            DPID sender = 0, to = 0;
            if (node.dp->Receive(&sender, &to, DPRECEIVE_ALL, buffer.data(), &size) != DP_OK) {
                return count;
            }
            // Messages from others, system messages too, are taken out of the queue without being
            // counted.
            if (sender == from) {
                count += 1;
                buffer.resize(size);
                // One message out of turn clears the flag for good. The expected number goes on by
                // one for every message either way, and it is kept by the caller between calls.
                if (size < 4 || Word(buffer, 0) != *next) {
                    *inOrder = false;
                }
                *next += 1;
            }
        }
    }
};

TEST_P(SocketRulesTest, TheProgramsRulesBoundMessagesAndKeepGuestsToTheHost)
{
    auto host = MakeRuledHost();
    auto a = MakeRuledNode();
    ASSERT_EQ(DP_OK, JoinOnly(*a));
    ASSERT_EQ(DP_OK, a->dp->CreatePlayer(&a->id, "A", &a->event, nullptr, 0, 0));
    auto b = MakeRuledNode();
    ASSERT_EQ(DP_OK, JoinOnly(*b));
    ASSERT_EQ(DP_OK, b->dp->CreatePlayer(&b->id, "B", &b->event, nullptr, 0, 0));

    // A guest's words to all reach the host only, to another guest nobody;
    // the host's own to all reach everybody.
    ASSERT_EQ(DP_OK, a->Send(DPID_ALLPLAYERS, "a to all"));
    EXPECT_EQ("a to all", host->NextData().Text());
    // A hears of B's player through the host in its own time.
    auto sent = a->Send(b->id, "a to b");
    // The send is repeated only while Bob's id is still unknown to Alice's side. DP_OK then means
    // accepted, although the rules let it reach nobody.
    ASSERT_TRUE(WaitFor([&] {
        if (sent == DPERR_INVALIDPLAYER)
            sent = a->Send(b->id, "a to b");
        return sent != DPERR_INVALIDPLAYER;
    }));
    ASSERT_EQ(DP_OK, sent);
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, "a to host"));
    EXPECT_EQ("a to host", host->NextData().Text());
    ASSERT_EQ(DP_OK, host->Send(DPID_ALLPLAYERS, "host to all"));
    EXPECT_EQ("host to all", b->NextData().Text());
    EXPECT_EQ("host to all", a->NextData().Text());

    // The largest message travels; one byte more is refused at the sender
    // and, sent by hand, closes the connection.
    const std::string largest(16 + 10240, 'x');
    // 10257 bytes are refused before anything is sent, so the connection stays good for the next
    // send.
    EXPECT_EQ(DPERR_INVALIDPARAMS, a->Send(DPID_SERVERPLAYER, largest + "y"));
    ASSERT_EQ(DP_OK, a->Send(DPID_SERVERPLAYER, largest));
    EXPECT_EQ(largest, host->NextData().Text());
    DPID rawId = 0;
    auto raw = JoinRaw(*host, &rawId);
    // The hand-made frame shows the same limit on the host's side: 10256 bytes arrive there, one
    // more closes the connection.
    ASSERT_TRUE(raw->Send(
        DataFrame(rawId, DPID_SERVERPLAYER, std::vector<uint8_t>(largest.begin(), largest.end()))));
    EXPECT_EQ(largest, host->NextData().Text());
    std::vector<uint8_t> junk(16 + 10240 + 1, 0xEE);
    ASSERT_TRUE(raw->Send(DataFrame(rawId, DPID_ALLPLAYERS, junk)));
    EXPECT_TRUE(raw->Closed());
    // Nobody received the junk: the host sees the raw player go, the guest
    // nothing but the host's next words.
    Received r = host->Next();
    // Passes over the announcement of the raw player. Data in between would end the loop and fail
    // the check that follows.
    while (r.result == DP_OK && r.from == DPID_SYSMSG && r.Type() != DPSYS_DESTROYPLAYERORGROUP) {
        r = host->Next();
    }
    EXPECT_EQ(DPSYS_DESTROYPLAYERORGROUP, r.Type());
    ASSERT_EQ(DP_OK, host->Send(b->id, "after"));
    EXPECT_EQ("after", b->NextData().Text());
}

TEST_P(SocketRulesTest, AFloodingGuestFillsOnlyItsShareOfTheHostsInbox)
{
    auto host = MakeRuledHost();
    DPID rawId = 0;
    auto raw = JoinRaw(*host, &rawId);
    // Takes the announcement of the raw player, so that only the flood is left to come.
    EXPECT_EQ(DPSYS_CREATEPLAYERORGROUP, host->Next().Type());
    // 600 messages of 1000 bytes at once, the host's program not receiving.
    const uint32_t kCount = 600;
    std::vector<uint8_t> flood;
    // Every message begins with its number, by which Drain later finds a lost or misplaced one.
    // Together they are 600000 bytes, more than twice the share of 262144.
    for (uint32_t i = 0; i < kCount; ++i) {
        std::vector<uint8_t> message;
        PutWord(message, i);
        message.resize(1000, static_cast<uint8_t>(i));
        const std::vector<uint8_t> frame = DataFrame(rawId, DPID_SERVERPLAYER, message);
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(raw->Send(flood));
    // The share (256 KiB) fills, and then at most the message that reached
    // it waits beyond, however long the program leaves them.
    ASSERT_TRUE(
        WaitFor([&] { return SocketWaitingBytesFrom(host->dp.get(), rawId) >= 256u << 10; }));
    for (int i = 0; i < 3; ++i) {
        // At most 262144 + 1000 bytes: a message that crosses the limit is still taken whole, the
        // next one is not. Looking three times shows that the amount does not creep up.
        EXPECT_LE(SocketWaitingBytesFrom(host->dp.get(), rawId), (256u << 10) + 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The rest follows, in order, once the program receives.
    uint32_t next = 0;
    bool inOrder = true;
    size_t total = 0;
    // Draining makes room for the messages held back, so it goes on until all have come or 20
    // seconds are counted.
    for (int waited = 0; total < kCount && waited < 20000; waited += 20) {
        total += Drain(*host, rawId, &next, &inOrder);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(kCount, total);
    EXPECT_TRUE(inOrder);
}

// A host too busy to take what it reads never spends a guest's allowance,
// but a guest that keeps its share of the inbox full presses it all the
// same, and is closed as a flood once that has lasted the limit.
TEST_P(SocketRulesTest, AGuestThatKeepsItsShareFullOfABusyHostIsClosed)
{
    SetSocketFloodLimit(400);
    SetSocketStallLimit(60000); // closed as a flood, not as a guest that stopped reading
    auto host = MakeRuledHost();
    DPID rawId = 0;
    auto raw = JoinRaw(*host, &rawId);
    EXPECT_EQ(DPSYS_CREATEPLAYERORGROUP, host->Next().Type());
    std::vector<uint8_t> flood;
    for (uint32_t i = 0; i < 600; ++i) {
        std::vector<uint8_t> message;
        PutWord(message, i);
        message.resize(1000, static_cast<uint8_t>(i));
        const std::vector<uint8_t> frame = DataFrame(rawId, DPID_SERVERPLAYER, message);
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(raw->Send(flood));
    // Closed reads what the host sends and gives up after a silence, so it is asked again until
    // the connection is really closed.
    EXPECT_TRUE(WaitFor([&] { return raw->Closed(); }));
    // Long before the stall limit would have closed it.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
}

TEST_P(SocketRulesTest, AGuestThatStopsReadingIsClosedAndTheOthersPlayOn)
{
    // The 5000 is far above the stall limit of 600, and the pings keep the line from looking dead,
    // so the closing has to come from the unread data.
    SetSocketKeepAlive(100, 5000);
    SetSocketStallLimit(600);
    auto host = MakeRuledHost();
    auto reader = MakeRuledNode();
    ASSERT_EQ(DP_OK, JoinOnly(*reader));
    ASSERT_EQ(DP_OK,
              reader->dp->CreatePlayer(&reader->id, "Reader", &reader->event, nullptr, 0, 0));
    DPID rawId = 0;
    auto raw = JoinRaw(*host, &rawId);
    // The raw guest keeps its connection alive (empty pings) and reads
    // nothing; the host sends to both.
    std::atomic<bool> done{false};
    std::thread pinger([&] {
        while (!done) {
            raw->Send(PingFrame());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    ASSERT_EQ(DP_OK, host->Send(DPID_ALLPLAYERS, "to both"));
    DPID destroyed = 0;
    // Each turn takes one message from the host's queue, until the destroy message shows whose
    // player is gone.
    const bool seen = WaitFor([&] {
        Received r = host->Next();
        if (r.result == DP_OK && r.Type() == DPSYS_DESTROYPLAYERORGROUP) {
            DpSysDestroyPlayer sys;
            memcpy(&sys, r.data.data(), sizeof sys);
            destroyed = sys.dpId;
        }
        return destroyed != 0;
    });
    // The thread is stopped before the checks, as an ASSERT that returned with it still running
    // would end the whole program.
    done = true;
    pinger.join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(rawId, destroyed);
    // The guest that reads stayed through it all.
    ASSERT_EQ(DP_OK, host->Send(reader->id, "still here"));
    Received r = reader->NextData();
    // The message to both is still queued in front of the new one and is passed over.
    while (r.result == DP_OK && r.Text() == "to both") {
        r = reader->NextData();
    }
    EXPECT_EQ("still here", r.Text());
    ASSERT_EQ(DP_OK, reader->Send(DPID_SERVERPLAYER, "and answers"));
    EXPECT_EQ("and answers", host->NextData().Text());
}

// Nothing of this flood would show in the waiting bytes, so it tests the limit on pace apart from
// the limit on the inbox.
TEST_P(SocketRulesTest, AGuestThatKeepsTheHostReadingAtItsPaceIsClosed)
{
    auto host = MakeRuledHost();
    DPID rawId = 0;
    auto raw = JoinRaw(*host, &rawId);
    EXPECT_EQ(DPSYS_CREATEPLAYERORGROUP, host->Next().Type());
    // Frames as fast as the connection takes them (pings: nothing reaches
    // the inbox, only the pace counts).
    std::atomic<bool> done{false};
    std::thread flooder([&] {
        std::vector<uint8_t> pings;
        // One send carries 4096 empty pings of 8 bytes, 32768 bytes in all, which the host has to
        // read frame by frame.
        for (int i = 0; i < 4096; ++i) {
            const std::vector<uint8_t> ping = PingFrame();
            pings.insert(pings.end(), ping.begin(), ping.end());
        }
        // Ends by itself when the host closes the connection, since the send then fails.
        while (!done && raw->Send(pings)) {
        }
    });
    DPID destroyed = 0;
    for (int waited = 0; waited < 30000 && destroyed == 0; waited += 100) {
        Received r = host->Next();
        if (r.result == DP_OK && r.Type() == DPSYS_DESTROYPLAYERORGROUP) {
            DpSysDestroyPlayer sys;
            memcpy(&sys, r.data.data(), sizeof sys);
            destroyed = sys.dpId;
        }
    }
    done = true;
    // Ends a send that may still be blocked, so that the join below does not wait for ever if the
    // host has not closed.
    NetShutdown(raw->socket);
    flooder.join();
    EXPECT_EQ(rawId, destroyed);
}

// Guards the two lists, because notices can arrive while the test is reading them.
std::mutex gNoticeLock;
std::vector<std::string> gNotices;
std::vector<SocketNoticeKind> gNoticeKinds;
// The version in a notice is that of the other side: the host that refused a guest reports bbbb,
// the guest that was refused reports aaaa.
void TakeNotice(const SocketNotice& notice)
{
    std::lock_guard<std::mutex> hold(gNoticeLock);
    gNotices.push_back(notice.text);
    gNoticeKinds.push_back(notice.kind);
    // The other side's version comes apart as well.
    EXPECT_STREQ(notice.kind == kNoticeGuestVersionRefused ? "1.0.0.0+bbbb" : "1.0.0.0+aaaa",
                 notice.version);
}

TEST_P(SocketRulesTest, AJoinOfAnotherVersionIsRefusedOnBothSides)
{
    {
        // The lists are globals and may hold notices of an earlier run of this test.
        std::lock_guard<std::mutex> hold(gNoticeLock);
        gNotices.clear();
        gNoticeKinds.clear();
    }
    SetSocketNoticeSink(TakeNotice);
    // The version is set for the process but taken up by each side in turn: the host is made under
    // aaaa, and the change after it affects the guest alone.
    SetSocketProgramVersion("1.0.0.0+aaaa");
    auto host = MakeRuledHost();
    SetSocketProgramVersion("1.0.0.0+bbbb");
    auto guest = MakeRuledNode();
    EXPECT_EQ(kSocketErrVersion, JoinOnly(*guest));
    // The refused guest can tell its user which version the host runs; after a good join this text
    // is empty.
    EXPECT_EQ("1.0.0.0+aaaa", SocketRefusingVersion(guest.get()->dp.get()));
    // The two sides report in their own time, so the test waits until both notices are there.
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard<std::mutex> hold(gNoticeLock);
        return gNotices.size() >= 2;
    }));
    {
        std::lock_guard<std::mutex> hold(gNoticeLock);
        for (const std::string& notice : gNotices) {
            // Both texts must name both versions, so that either player can see the difference.
            EXPECT_NE(std::string::npos, notice.find("1.0.0.0+aaaa")) << notice;
            EXPECT_NE(std::string::npos, notice.find("1.0.0.0+bbbb")) << notice;
        }
        // Exactly one notice of each kind, so one refused join is not reported twice on either
        // side.
        EXPECT_EQ(1,
                  std::count(gNoticeKinds.begin(), gNoticeKinds.end(), kNoticeGuestVersionRefused));
        EXPECT_EQ(1,
                  std::count(gNoticeKinds.begin(), gNoticeKinds.end(), kNoticeHostVersionRefused));
    }
    // The same version joins.
    SetSocketProgramVersion("1.0.0.0+aaaa");
    auto same = MakeRuledNode();
    EXPECT_EQ(DP_OK, JoinOnly(*same));
    EXPECT_EQ("", SocketRefusingVersion(same->dp.get()));
    // Later tests refuse or accept joins of their own and must not run into the version check in
    // TakeNotice.
    SetSocketNoticeSink(nullptr);
}

TEST_P(SocketRulesTest, AnEmptyAddressFindsTheHostsOfTheLocalNetworks)
{
    auto first = MakeRuledHost();
    auto second = MakeRuledHost();
    // Replaces the address that the hosts published, so that the guest has to find them by
    // searching the local networks.
    SetSocketNetAddress("");
    // Other hosts on the same networks may answer too, so the test looks for these two instances
    // and not for a number of sessions.
    const DpGuid wanted[2] = {Instance(*first), Instance(*second)};
    auto guest = MakeRuledNode();
    std::vector<DpSessionDesc> sessions;
    auto foundBoth = [&] {
        FoundSessions found;
        EXPECT_EQ(DP_OK, guest->dp->EnumSessions(AppDesc(kApp), 0, CollectSession, &found,
                                                 DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC));
        sessions = found.sessions;
        int seen = 0;
        for (const DpGuid& w : wanted) {
            // Gives 0 or 1 for each wanted host, so one host listed twice cannot pass for both.
            seen += std::any_of(sessions.begin(), sessions.end(),
                                [&w](const DpSessionDesc& d) { return d.guidInstance == w; });
        }
        return seen == 2;
    };
    ASSERT_TRUE(WaitFor(foundBoth));
    // Each host once, though heard on more than one network.
    for (const DpGuid& w : wanted) {
        EXPECT_EQ(1, std::count_if(sessions.begin(), sessions.end(),
                                   [&w](const DpSessionDesc& d) { return d.guidInstance == w; }));
    }
    DpSessionDesc join = AppDesc(kApp);
    // Joins the second by its instance; the message read from that host shows that the guest went
    // to the right one of the two.
    join.guidInstance = wanted[1];
    ASSERT_EQ(DP_OK, guest->dp->Open(join, DPOPEN_JOIN));
    ASSERT_EQ(DP_OK, guest->dp->CreatePlayer(&guest->id, "G", &guest->event, nullptr, 0, 0));
    ASSERT_EQ(DP_OK, guest->Send(DPID_SERVERPLAYER, "found you"));
    EXPECT_EQ("found you", second->NextData().Text());
}

// The value 1 again, since the helpers of this fixture need a host with a real port.
INSTANTIATE_TEST_SUITE_P(Sockets, SocketRulesTest, ::testing::Values(1));
#endif

} // namespace

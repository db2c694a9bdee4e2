// Machines of a network session that all live in the test's process over the
// in-process provider: a machine's network object with its notification sink,
// its window port and the one-line list view a join picks its session from;
// waiting for what the receive threads bring about; the machine's role
// scripted for handlers fed directly; and a copy of the tables the state hash
// covers, to start every case alike.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include "model/game_data.h"
#include "model/nation_status.h"
#include "net/fake_direct_play.h"
#include "net/net_game.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"

// Ends the object's session and waits until its receive threads have left: a
// test's sink may run handlers on the receive thread itself, so a stopped
// thread may still be in one.
inline void CloseTestNetGame(NetGame* game)
{
    game->CloseNetSession();
    while (game->ReapReceiveThreads() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// One machine: its object, sink and port (the sink is made with the object
// when it takes one, to hand notifications on to it), and the list view. The
// session ends before the sink and the port go.
template <class Sink, class Ui, class View = OneLineView> struct TestNetMachine {
    TestNetMachine() : sink(MakeSink())
    {
        game.SetNetNotify(&sink);
        game.SetNetUiPort(&ui);
    }
    ~TestNetMachine() { CloseTestNetGame(&game); }
    TestNetMachine(const TestNetMachine&) = delete;
    TestNetMachine& operator=(const TestNetMachine&) = delete;

    NetGame game;
    Sink sink;
    Ui ui;
    View view;

private:
    Sink MakeSink()
    {
        if constexpr (std::is_constructible_v<Sink, NetGame*>)
            return Sink(&game);
        else
            return Sink();
    }
};

// Waits (up to ten seconds) for a condition that the receive threads bring
// about; true when it holds.
inline bool WaitForNet(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// "Host" hosts a session of four on the in-process network and "Ken" joins it
// from the guest machine, which then knows its slot (1), and the host has
// heard the guest's version (a host starts its game only then: a version
// that comes later is dropped). Call it inside ASSERT_NO_FATAL_FAILURE.
template <class Machine>
void ConnectTestMachines(FakeNetwork& network, Machine& host, Machine& guest)
{
    ASSERT_NE(OpenTestSession(&host.game, "Host"), nullptr);
    ASSERT_EQ(host.game.HostNetSession(4, "Battle"), 1);
    ASSERT_NE(OpenTestSession(&guest.game, "Ken"), nullptr);
    ASSERT_TRUE(JoinTestSession(&guest.game, network.Sessions(), &guest.view));
    ASSERT_TRUE(WaitForNet([&] { return guest.game.GetOwnPlayerIndex() == 1; }));
    ASSERT_TRUE(WaitForNet([&] { return host.game.versionHeard[1] != 0; }));
}

// The machine's slot and whether it hosts, as the play hooks report them to
// handlers the test feeds directly (InstallScriptedNetRole puts them in).
struct ScriptedNetRole {
    static inline uint32_t ownSlot = 0;
    static inline int host = 1;
    static void Be(int isHost, uint32_t slot)
    {
        host = isHost;
        ownSlot = slot;
    }
    static uint32_t OwnSlot() { return ownSlot; }
    static int IsHost() { return host; }
};

// Makes the hooks report the scripted role, starting as the host at slot 0.
inline void InstallScriptedNetRole()
{
    ScriptedNetRole::Be(1, 0);
    gNetPlayHooks.GetOwnPlayerIndex = ScriptedNetRole::OwnSlot;
    gNetPlayHooks.IsSessionHost = ScriptedNetRole::IsHost;
}

// A snapshot of every table the state hash covers (and what lies between
// them in their blocks), to play the same change twice or start cases alike.
struct StateTablesCopy {
    std::vector<uint8_t> game, parties;
    void Take()
    {
        const uint8_t* g = reinterpret_cast<const uint8_t*>(GetGameHeader());
        const uint8_t* p = reinterpret_cast<const uint8_t*>(GetPartyTable());
        game.assign(g, g + kGameBlockBytes);
        parties.assign(p, p + kPartyBlockBytes);
    }
    void Restore() const
    {
        std::memcpy(GetGameHeader(), game.data(), game.size());
        std::memcpy(GetPartyTable(), parties.data(), parties.size());
    }
};

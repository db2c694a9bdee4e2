// Fog of war and nation status: visibility, alive and played-here tests,
// surrender, victory, the winner test and the game-over declaration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/movement.h"
#include "model/nation_status.h"

namespace {

// Each test starts from freshly allocated game data holding four computer nations, each allied
// only with itself, and with the UI port and network hooks swapped for recorders. The tests write
// the game tables directly, call the model functions, then read back visibility bits, return
// values, the ordered list of UI calls or the count of game-over messages. Nations are numbered
// from 1, while their table rows and visibility bits count from 0. Table-driven tests run their
// rows on the same game data, so a row has to overwrite whatever the row before it changed.
struct RecordingUi : GameUiPort {
    std::vector<std::string> calls;
    void NotifyGameOver() override { calls.push_back("1136"); }
    void RedrawMapView() override { calls.push_back("redraw"); }
    void PlayResultSound(int won) override { calls.push_back("sound" + std::to_string(won)); }
    void StartResultMusic() override { calls.push_back("music"); }
};

// The hook lambdas in SetUp capture nothing, so what they read and count must live at namespace
// scope. These variables outlive a single test, which is why SetUp resets them.
int gGameOverSent = 0;
// With this value no controller slot matches, and GetOwnNetworkNation is expected to answer 255.
uint32_t gOwnSlot = 0xFFFFFFFFu;
int gHost = 0;

class NationStatusTest : public ::testing::Test {
protected:
    // Registered by address in SetUp and destroyed with the fixture, so TearDown has to put the
    // old port back first.
    RecordingUi ui;
    GameUiPort* oldUi = nullptr;
    NetPlayHooks oldNet{};

    // Allocation comes first because the header and tables filled below belong to the game data.
    // If it fails, the assertion leaves SetUp and the test body does not run.
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldUi = SetGameUi(&ui);
        oldNet = gNetPlayHooks;
        gGameOverSent = 0;
        gOwnSlot = 0xFFFFFFFFu;
        gHost = 0;
        gNetPlayHooks.GetOwnPlayerIndex = [] { return gOwnSlot; };
        gNetPlayHooks.IsSessionHost = [] { return gHost; };
        gNetPlayHooks.SendGameOver = [] { ++gGameOverSent; };
        GameHeader* h = GetGameHeader();
        h->fogOfWar = 1;
        h->turn = 1;
        h->turnLimit = 30;
        h->currentNation = 1;
        // The mask holds only the nation's own bit, for example 1 << 2 = 0x04 for nation 3, so
        // nobody has an ally until a test widens a mask.
        for (unsigned n = 1; n <= 4; ++n) {
            Nation& nation = GetNationTable()[n - 1];
            nation.controller = kControllerComputer;
            nation.allianceMask = static_cast<uint8_t>(1u << (n - 1));
            nation.partySlots = 40;
        }
        // AddParty gives its parties weapon 7, so each sees two hexes far: 19 hexes when no map
        // edge cuts the area.
        Weapon& w = GetWeaponTable()[7];
        w.vision = 2;
        // Both flags must start cleared: the fanfare plays only while its flag is unset, and
        // FinishGameIfOver acts on the game-over flag.
        ClearGameOverFlag();
        ClearEndFanfarePlayed();
    }
    void TearDown() override
    {
        SetGameUi(oldUi);
        gNetPlayHooks = oldNet;
        ClearGameOverFlag();
        FreeGameData();
    }

    static void SetController(unsigned nation, uint8_t controller)
    {
        GetNationTable()[nation - 1].controller = controller;
    }
    // Nothing here returns to a local game; a test that mixes both modes has to set localGame to 1
    // again itself.
    static void SetNetworkGame(uint32_t slot, int host)
    {
        GetGameModeBlock()->localGame = 0;
        gOwnSlot = slot;
        gHost = host;
    }
    // The owner is a nation number from 1, and vision is the radius in hexes: 1 reveals 7 hexes
    // and 2 reveals 19 away from the edges.
    static void AddBuilding(int index, uint8_t owner, int x, int y, uint8_t vision)
    {
        Building& b = GetBuildingTable()[index];
        b.kind = kBuildingCity;
        b.owner = owner;
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        b.vision = vision;
    }
    // No owner is stored: the index decides it. Nation 1 has ids 0 to 39 and nation 2 has ids 40
    // to 79, so id 79 is slot 39 of nation 2.
    static void AddParty(unsigned id, int x, int y, uint16_t flags)
    {
        Party& p = GetPartyTable()[id];
        p.weapon = 7;
        p.machines = 10;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.flags = flags;
    }
    // Scans the whole map, so an exact count also catches sight that leaked to some far hex the
    // test did not think of.
    static int CountVisibleTo(unsigned nation)
    {
        int count = 0;
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                count += IsHexSeenByNation(x, y, nation) ? 1 : 0;
        return count;
    }
};

TEST_F(NationStatusTest, FogOffMakesEveryHexVisibleAndRevealChangesNothing)
{
    GetGameHeader()->fogOfWar = 0;
    // Two high bits are set beforehand. With fog off the recompute fills the low four, one per
    // nation, and must leave the others: 0x30 | 0x0F = 0x3F.
    GetMapHex(3, 3)->visibility = 0x30;
    RecomputeFog();
    for (int i = 0; i < kHexCount; ++i)
        ASSERT_EQ(GetMapHexTable()[i].visibility & 0x0F, 0x0F) << i;
    EXPECT_EQ(GetMapHex(3, 3)->visibility, 0x3F) << "high bits kept";

    // With fog on, this call would mark 37 hexes with 0x02; with fog off the cleared hex has to
    // stay 0. The empty mask below still counts as seen, although nation 1 is a computer.
    GetMapHex(10, 10)->visibility = 0;
    RevealAround(10, 10, 3, 0x02);
    EXPECT_EQ(GetMapHex(10, 10)->visibility, 0);
    EXPECT_TRUE(IsSeenByLocalNation(0, 1));
}

TEST_F(NationStatusTest, RevealAroundMarksExactlyTheHexesWithinTheRadius)
{
    // An uncut area of radius r holds 1 + 3r(r + 1) hexes, so radius 2 gives 19 and radius 3 gives
    // 37. Odd rows sit half a hex to the right, so at the left edge (0,1) loses just one neighbour
    // and keeps 6 hexes, while (0,0) keeps itself and two neighbours.
    struct Case {
        int x, y, radius;
        int expected; // hexes revealed
    } cases[] = {
        {20, 20, 0, 1},  {20, 20, 1, 7}, {20, 21, 2, 19},
        {20, 20, 3, 37}, {0, 0, 1, 3}, // a corner of the map clips the ring
        {47, 47, 1, 3},  {0, 1, 1, 6},
    };
    for (const Case& c : cases) {
        // Bits left by the previous case would be counted again, so the map is wiped for each one.
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].visibility = 0;
        RevealAround(c.x, c.y, c.radius, 0x04);
        int count = 0;
        for (int y = 0; y < kMapSize; ++y) {
            for (int x = 0; x < kMapSize; ++x) {
                uint8_t v = GetMapHex(x, y)->visibility;
                if (v) {
                    ++count;
                    EXPECT_EQ(v, 0x04);
                    // Together with the exact count this pins down the set: no marked hex lies too
                    // far out, and the right number is marked, so none inside is missing.
                    EXPECT_LE(GetHexDistance(c.x, c.y, x, y), c.radius);
                }
            }
        }
        EXPECT_EQ(count, c.expected) << c.x << "," << c.y << " r" << c.radius;
    }
}

TEST_F(NationStatusTest, RecomputeFogClearsOldSightAndKeepsHighBits)
{
    // The low bits stand for stale sight of all four nations, the high bits for data the fog must
    // not touch. A hex nobody sees goes from 0xFF to 0xF0.
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].visibility = 0xFF;
    AddBuilding(0, 1, 10, 10, 1);
    RecomputeFog();
    EXPECT_EQ(CountVisibleTo(1), 7);
    EXPECT_EQ(CountVisibleTo(2), 0);
    EXPECT_EQ(GetMapHex(30, 30)->visibility, 0xF0);
}

TEST_F(NationStatusTest, AlliesShareSightEvenWithoutParties)
{
    // Nation 1 allied with 2: its sight goes to both.
    GetNationTable()[0].allianceMask = 0x03;
    GetNationTable()[1].allianceMask = 0x03;
    // From (10,10) the hex (11,11) is two steps away, because row 10 is even and touches only
    // columns 9 and 10 of row 11. A vision of 1 would not reach it.
    AddBuilding(0, 1, 10, 10, 2);
    AddParty(0, 30, 30, 0);
    RecomputeFog();
    EXPECT_TRUE(IsHexSeenByNation(11, 11, 2));
    EXPECT_TRUE(IsHexSeenByNation(31, 30, 2)) << "the party's sight too";
    EXPECT_FALSE(IsHexSeenByNation(11, 11, 3));
    // Equal totals show that nation 2 gets all of nation 1's sight and not just the two hexes
    // probed above.
    EXPECT_EQ(CountVisibleTo(1), CountVisibleTo(2));
}

TEST_F(NationStatusTest, PartyAboardOrHousedRevealsNothing)
{
    struct Case {
        uint16_t flags;
        bool reveals;
    } cases[] = {
        {0, true},
        {kPartyActed | kPartyFought, true},
        {kPartyAboard, false},
        {kPartyStowed, false},
        {kPartyStowedHousing2, false},
    };
    for (const Case& c : cases) {
        // The same table entry is rewritten for each case, so the only thing that differs is the
        // flags. The recompute must also remove the 19 hexes revealed by an earlier case.
        AddParty(5, 20, 20, c.flags);
        RecomputeFog();
        EXPECT_EQ(IsHexSeenByNation(21, 20, 1), c.reveals) << c.flags;
        EXPECT_EQ(CountVisibleTo(1), c.reveals ? 19 : 0) << c.flags;
    }
}

TEST_F(NationStatusTest, DeadNationsAndSlotsPastTheCountSeeNothing)
{
    AddBuilding(0, 2, 10, 10, 2);
    // A nonzero defeatedTurn marks the nation as dead, which has to silence both its building and
    // its party, even though both are still in the tables.
    GetNationTable()[1].defeatedTurn = 4;
    AddParty(79, 30, 30, 0); // nation 2, slot 39
    RecomputeFog();
    EXPECT_EQ(CountVisibleTo(2), 0);

    GetNationTable()[1].defeatedTurn = 0;
    // With a count of 39 the valid slots are 0 to 38. The party in slot 39 stays in the table but
    // is skipped, while the building reveals as before.
    GetNationTable()[1].partySlots = 39;
    RecomputeFog();
    EXPECT_FALSE(IsHexSeenByNation(30, 30, 2)) << "slot 39 lies past the count";
    EXPECT_TRUE(IsHexSeenByNation(10, 10, 2));
}

TEST_F(NationStatusTest, RecomputeFogForAllianceRebuildsOnlyTheCurrentAlliance)
{
    // Nation 1 is the current nation, so the rebuild covers bits 0x05. The link is one-sided:
    // nation 3's own mask, set below, stays 0x04.
    GetNationTable()[0].allianceMask = 0x05; // nation 1 allied with 3
    AddBuilding(0, 3, 10, 10, 1);
    AddBuilding(1, 2, 30, 30, 1);
    // Traced through: hex (30,30) drops from 0x0F to 0x0A and stays there, since nation 2's
    // building is not part of this alliance. Hex (10,10) also drops to 0x0A, then nation 3's
    // building adds 0x04, giving 0x0E, which still lacks nation 1's bit.
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].visibility = 0x0F;
    GetNationTable()[2].allianceMask = 0x04;
    RecomputeFogForAlliance();
    EXPECT_FALSE(IsHexSeenByNation(30, 30, 1));
    EXPECT_TRUE(IsHexSeenByNation(30, 30, 2)) << "bits outside the mask stay";
    EXPECT_TRUE(IsHexSeenByNation(10, 10, 3));
    EXPECT_FALSE(IsHexSeenByNation(10, 10, 1)) << "nation 3's mask does not include 1";
}

TEST_F(NationStatusTest, AliveAndPlayedHere)
{
    // The last column is the answer in a network game where this machine holds slot 1. In the last
    // row a defeated human nation is no longer alive but still counts as played here.
    struct Case {
        uint8_t controller;
        uint8_t defeated;
        bool alive;
        bool playedLocal;
        bool playedNetSlot1;
    } cases[] = {
        {kControllerAbsent, 0, false, false, false},
        {kControllerNotParticipating, 0, false, false, false},
        {kControllerHuman, 0, true, true, false},
        {kControllerComputer, 0, true, false, false},
        {kControllerHuman2, 0, true, true, false},
        {kControllerNetwork + 0, 0, true, false, false},
        {kControllerNetwork + 1, 0, true, false, true},
        {kControllerHuman, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SetController(2, c.controller);
        GetNationTable()[1].defeatedTurn = c.defeated;
        // The network half of the previous case switched the mode to 0, so the local half must
        // switch it back. The unary plus in the messages prints the controller as a number, not as
        // a character.
        GetGameModeBlock()->localGame = 1;
        EXPECT_EQ(IsNationAlive(2), c.alive) << +c.controller;
        EXPECT_EQ(IsNationPlayedHere(2), c.playedLocal) << +c.controller;
        EXPECT_EQ(IsControllerPlayedHere(c.controller), c.playedLocal) << +c.controller;
        SetNetworkGame(1, 0);
        EXPECT_EQ(IsNationPlayedHere(2), c.playedNetSlot1) << +c.controller;
        EXPECT_EQ(IsControllerPlayedHere(c.controller), c.playedNetSlot1) << +c.controller;
    }
    // Numbers outside 1 to 4 are answered with false and must not index the nation table.
    EXPECT_FALSE(IsNationPlayedHere(0));
    EXPECT_FALSE(IsNationPlayedHere(5));
    EXPECT_FALSE(IsNationAlive(5));
}

TEST_F(NationStatusTest, OwnNetworkNationAndCurrentComputer)
{
    // 255 means no nation: it is the answer in a local game and again below, once the own slot
    // matches nobody. For nation 3 the answer is 2, not 3.
    EXPECT_EQ(GetOwnNetworkNation(), 255u);
    SetNetworkGame(2, 0);
    SetController(3, kControllerNetwork + 2);
    EXPECT_EQ(GetOwnNetworkNation(), 2u);
    gOwnSlot = 0xFFFFFFFFu;
    EXPECT_EQ(GetOwnNetworkNation(), 255u);

    // Nation 3 still has its network controller, whereas nation 1 keeps the computer controller
    // from SetUp.
    GetGameHeader()->currentNation = 3;
    EXPECT_FALSE(IsCurrentNationComputer());
    GetGameHeader()->currentNation = 1;
    EXPECT_TRUE(IsCurrentNationComputer());
}

TEST_F(NationStatusTest, NationNetSlotIsTheNetworkControllersSlot)
{
    // Four slots exist, 0 to 3. A controller value one past them is treated like a non-network
    // controller, not as slot 4.
    const struct {
        uint8_t controller;
        uint32_t slot;
    } cases[] = {
        {kControllerNetwork, 0},
        {kControllerNetwork + 3, 3},
        {kControllerNetwork + 4, kNoNationNetSlot},
        {kControllerComputer, kNoNationNetSlot},
        {kControllerHuman, kNoNationNetSlot},
    };
    for (const auto& c : cases) {
        SetController(2, c.controller);
        EXPECT_EQ(GetNationNetSlot(2), c.slot) << +c.controller;
    }
    EXPECT_EQ(GetNationNetSlot(0), kNoNationNetSlot);
    EXPECT_EQ(GetNationNetSlot(5), kNoNationNetSlot);
}

TEST_F(NationStatusTest, SeenByLocalNation)
{
    // The first argument is a visibility mask, the second the nation asked about. Nation 1 is the
    // only one played here, so mask 0x02 fails for nation 2, a computer, while 0x01 succeeds.
    SetController(1, kControllerHuman);
    EXPECT_TRUE(IsSeenByLocalNation(0, 1)) << "own nation";
    EXPECT_FALSE(IsSeenByLocalNation(0x02, 2));
    EXPECT_TRUE(IsSeenByLocalNation(0x01, 2)) << "nation 1's bit, played here";
    GetGameHeader()->fogOfWar = 0;
    EXPECT_TRUE(IsSeenByLocalNation(0, 2));
}

TEST_F(NationStatusTest, ComputerSurrenderFromTurnTen)
{
    // The rows sit on both sides of each limit: turn 9 against 10, 10 parties against 11, 5
    // buildings against 6. All conditions must hold together, and a human nation never gives up
    // this way.
    struct Case {
        uint8_t controller;
        uint8_t turn;
        int parties;
        int buildings;
        bool surrenders;
    } cases[] = {
        {kControllerComputer, 9, 0, 0, false},   {kControllerComputer, 10, 10, 5, true},
        {kControllerComputer, 10, 11, 5, false}, {kControllerComputer, 10, 10, 6, false},
        {kControllerComputer, 40, 0, 0, true},   {kControllerHuman, 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        SetController(2, c.controller);
        GetGameHeader()->turn = c.turn;
        // All 40 slots of nation 2 are written each time; otherwise the 11 parties of one case
        // would survive into the next. A slot with kNoWeapon is empty and is not counted.
        for (int slot = 0; slot < 40; ++slot)
            GetPartyTable()[40 + slot].weapon = slot < c.parties ? 7 : kNoWeapon;
        Nation& n = GetNationTable()[1];
        // The buildings are split over two arrays to show that both enter the total: 5 becomes 3 +
        // 2 and 6 becomes 3 + 3.
        n.buildingCounts[1] = static_cast<uint8_t>(c.buildings > 3 ? 3 : c.buildings);
        n.buildingCountsSpare[0] = static_cast<uint8_t>(c.buildings > 3 ? c.buildings - 3 : 0);
        EXPECT_EQ(CountPartiesOfNation(2), c.parties);
        EXPECT_EQ(ShouldComputerSurrender(2), c.surrenders)
            << +c.turn << " " << c.parties << " " << c.buildings;
    }
}

TEST_F(NationStatusTest, HasOpponentFollowsAlliances)
{
    SetController(3, kControllerAbsent);
    SetController(4, kControllerAbsent);
    EXPECT_TRUE(HasOpponent(1));
    // Only nation 1's mask changes. Nation 2 still has 0x02, so from its side nation 1 remains an
    // opponent.
    GetNationTable()[0].allianceMask = 0x03;
    EXPECT_FALSE(HasOpponent(1));
    EXPECT_TRUE(HasOpponent(2)) << "nation 2's own mask decides for it";
}

TEST_F(NationStatusTest, VictoryInLocalAndNetworkGames)
{
    // Controllers and masks are listed from nation 1 to 4, and a controller of 0 takes the nation
    // out of play. In the first row mask 0x09 has bits 0 and 3, so nations 1 and 4, the only ones
    // left, are allied. In the second row the same two stand alone and the game goes on.
    struct Case {
        bool network;
        uint8_t controllers[4];
        uint8_t masks[4];
        uint8_t current;
        bool victory;
    } cases[] = {
        // Local: the nation whose turn it is has no opponent left.
        {false, {2, 0, 0, 3}, {0x09, 2, 4, 0x09}, 1, true},
        {false, {2, 0, 0, 3}, {0x01, 2, 4, 0x08}, 1, false},
        // Local: no human nation left.
        {false, {3, 3, 0, 0}, {1, 2, 4, 8}, 1, true},
        // Local: the current nation's view only.
        {false, {2, 3, 3, 0}, {0x03, 0x03, 0x04, 8}, 1, false},
        // Network: no living nation has an opponent.
        {true, {5, 6, 0, 0}, {0x03, 0x03, 4, 8}, 1, true},
        {true, {5, 6, 3, 0}, {0x03, 0x03, 4, 8}, 1, false},
        {true, {5, 3, 0, 0}, {0x01, 0x02, 4, 8}, 1, false},
        // Network: only computers remain.
        {true, {3, 3, 0, 0}, {0x01, 0x02, 4, 8}, 1, true},
    };
    for (const Case& c : cases) {
        GetGameModeBlock()->localGame = c.network ? 0 : 1;
        for (int i = 0; i < 4; ++i) {
            GetNationTable()[i].controller = c.controllers[i];
            GetNationTable()[i].allianceMask = c.masks[i];
        }
        GetGameHeader()->currentNation = c.current;
        EXPECT_EQ(IsVictoryReached(), c.victory)
            << c.network << " " << +c.controllers[0] << +c.controllers[1] << +c.controllers[2]
            << +c.controllers[3];
    }
}

TEST_F(NationStatusTest, HumanSideWinsByVictoryOrAlliedAtTheLimit)
{
    struct Case {
        uint8_t turn;
        uint8_t masks[2];
        uint8_t defeated[2];
        int won;
    } cases[] = {
        {30, {0x03, 0x03}, {0, 0}, 1}, // allied at the limit
        {30, {0x01, 0x02}, {0, 0}, 0}, // not allied at the limit
        {12, {0x01, 0x02}, {0, 0}, 1}, // before the limit
        {30, {0x01, 0x02}, {0, 5}, 1}, // the other side is gone
        {12, {0x03, 0x03}, {5, 5}, 0}, // no human side left
    };
    // With nations 3 and 4 out, only the masks and defeats of the first two decide the result. The
    // turn limit is the 30 set in SetUp.
    SetController(3, kControllerAbsent);
    SetController(4, kControllerAbsent);
    SetController(1, kControllerHuman);
    SetController(2, kControllerHuman2);
    for (const Case& c : cases) {
        GetGameHeader()->turn = c.turn;
        for (int i = 0; i < 2; ++i) {
            GetNationTable()[i].allianceMask = c.masks[i];
            GetNationTable()[i].defeatedTurn = c.defeated[i];
        }
        EXPECT_EQ(DidHumanSideWin(), c.won) << +c.turn;
    }
    // Network: the side played here.
    SetNetworkGame(0, 1);
    SetController(1, kControllerNetwork + 0);
    SetController(2, kControllerNetwork + 1);
    GetGameHeader()->turn = 12;
    // The last row of the table left both nations defeated, so they are revived before the network
    // checks.
    GetNationTable()[0].defeatedTurn = 0;
    GetNationTable()[1].defeatedTurn = 0;
    EXPECT_EQ(DidHumanSideWin(), 1);
    // Nation 2 is still alive, but it belongs to slot 1 and this machine holds slot 0, so its
    // survival does not count as a win here.
    GetNationTable()[0].defeatedTurn = 8;
    EXPECT_EQ(DidHumanSideWin(), 0);
}

TEST_F(NationStatusTest, FanfarePlaysOncePerGame)
{
    // A living human nation before the turn limit counts as the winning side, hence the 1 in
    // "sound1". The second call must add nothing to the list.
    SetController(1, kControllerHuman);
    PlayEndOfGameFanfare();
    PlayEndOfGameFanfare();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"sound1", "music"}));
    EXPECT_TRUE(GetEndFanfarePlayed());
}

TEST_F(NationStatusTest, DeclareGameOverLocalHostAndGuest)
{
    DeclareGameOver();
    EXPECT_TRUE(GetGameOverFlag());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"1136"}));
    EXPECT_EQ(gGameOverSent, 0);

    // The list is emptied before each step so that the comparison shows only that step's calls.
    ui.calls.clear();
    SetNetworkGame(0, 1);
    DeclareGameOver();
    EXPECT_EQ(gGameOverSent, 1);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"redraw"}));

    ui.calls.clear();
    // The game stays a network game; only the host role is dropped, and the send count has to
    // remain at 1.
    gHost = 0;
    DeclareGameOver();
    EXPECT_EQ(gGameOverSent, 1) << "a guest does not send";

    ui.calls.clear();
    ClearGameOverFlag();
    EXPECT_FALSE(FinishGameIfOver());
    EXPECT_TRUE(ui.calls.empty());
    // The list is not cleared in between, so the expected sequence covers this call and
    // FinishGameIfOver together, in order.
    MarkGameOver();
    EXPECT_TRUE(FinishGameIfOver());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"redraw", "redraw", "1136"}));
}

TEST_F(NationStatusTest, HumanSideAlive)
{
    SetController(1, kControllerHuman);
    SetController(2, kControllerHuman);
    // The result is a count, not a plain yes: two living human nations give 2.
    EXPECT_EQ(IsHumanSideAlive(), 2);
    GetNationTable()[1].defeatedTurn = 3;
    EXPECT_EQ(IsHumanSideAlive(), 1);
    // In a network game only the nation of this machine's slot counts. Nation 1 is still alive,
    // yet the answer is 0 until nation 2 is revived.
    SetNetworkGame(1, 0);
    SetController(2, kControllerNetwork + 1);
    EXPECT_EQ(IsHumanSideAlive(), 0) << "this machine's nation is defeated";
    GetNationTable()[1].defeatedTurn = 0;
    EXPECT_EQ(IsHumanSideAlive(), 1);
}

TEST_F(NationStatusTest, ShareResultWithAllies)
{
    uint32_t results[4] = {kResultUndecided, kResultUndecided, 7, kResultUndecided};
    SetController(4, kControllerNotParticipating);
    GetNationTable()[1].defeatedTurn = 0;
    // Nation 1 passes result 3 to the nations in mask 0x0F. Only nation 2 takes it: nation 1 is
    // the source, nation 3 already has 7, and nation 4 does not take part.
    ShareResultWithAllies(results, 1, 0x0F, 3);
    EXPECT_EQ(results[0], kResultUndecided) << "not the nation itself";
    EXPECT_EQ(results[1], 3u);
    EXPECT_EQ(results[2], 7u) << "decided results stay";
    EXPECT_EQ(results[3], kResultUndecided) << "not participating";

    uint32_t more[4] = {kResultUndecided, kResultUndecided, kResultUndecided, kResultUndecided};
    GetNationTable()[2].defeatedTurn = 2;
    // Mask 0x02 selects nation 2 alone, so only the second entry becomes 9.
    ShareResultWithAllies(more, 1, 0x02, 9);
    EXPECT_EQ(more[1], 9u);
    EXPECT_EQ(more[2], kResultUndecided) << "outside the mask and defeated";
}

// The nation the map shows at a turn's start: a person's current nation in a
// local game, this machine's nation in a network game, else as it was; the
// fog afresh every time, the map drawn again when asked.
TEST_F(NationStatusTest, ResetViewingNationFollowsWhoPlaysHere)
{
    struct Case {
        const char* what;
        bool local;
        uint8_t currentController;
        uint32_t ownSlot;
        int redraw;
        uint8_t viewing;
    } const cases[] = {
        {"local, a person's nation", true, kControllerHuman, 0xFFFFFFFFu, 1, 2},
        {"local, the computer's nation", true, kControllerComputer, 0xFFFFFFFFu, 0, 4},
        {"network, this machine's nation", false, kControllerNetwork + 1, 0, 1, 3},
        {"network, no nation here", false, kControllerNetwork + 1, 2, 0, 4},
    };
    for (const Case& c : cases) {
        GetGameModeBlock()->localGame = c.local ? 1 : 0;
        // The current nation is 2, the nation of slot 0 is 3 and the old view is 4. The three
        // differ, so the result tells which rule was applied.
        GetGameHeader()->currentNation = 2;
        GetGameHeader()->viewingNation = 4;
        GetNationTable()[1].controller = c.currentController;
        GetNationTable()[2].controller = kControllerNetwork + 0; // slot 0 plays nation 3
        gOwnSlot = c.ownSlot;
        // No building or party exists in this test, so these bits can only vanish if the fog is
        // recomputed, which is expected even when no redraw is asked for.
        GetMapHex(0, 0)->visibility = 0x0F; // nobody's sight reaches it
        ui.calls.clear();
        ResetViewingNation(c.redraw);
        EXPECT_EQ(GetGameHeader()->viewingNation, c.viewing) << c.what;
        EXPECT_EQ(GetMapHex(0, 0)->visibility & 0x0F, 0) << c.what << ": the fog afresh";
        EXPECT_EQ(ui.calls,
                  c.redraw ? std::vector<std::string>{"redraw"} : std::vector<std::string>{})
            << c.what;
    }
    GetGameModeBlock()->localGame = 1;
}

} // namespace

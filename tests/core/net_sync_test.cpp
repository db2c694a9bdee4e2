// In-game synchronisation: production cost and the received production,
// elimination, the phase messages on a guest, busy bits and the wait mask,
// forged or out-of-turn changes dropped without a trace on the tables, an
// action replayed from its record giving the same game as the action itself,
// the hand-over of a leaving guest's nation, and a delegated guest's phase
// ends. The handlers are fed directly with the machine's role scripted; the
// busy message and the leave run against the in-process provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/attack.h"
#include "model/capture.h"
#include "model/economy.h"
#include "model/game_commands.h"
#include "model/labels.h"
#include "model/movement.h"
#include "model/production.h"
#include "model/state_hash.h"
#include "net/fake_direct_play.h"
#include "net/lobby_link.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net_session_fixture.h"
#include "scenario_fixture.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"
#include "think/party_action.h"

namespace {

using namespace scenario;

struct Request {
    uint8_t nationByte, phase;
};
std::vector<Request> gRequests;
void RecordRequest(uint8_t nationByte, uint8_t phase)
{
    gRequests.push_back({nationByte, phase});
}

ActionResultRecord gShared = {};
int gShares = 0;
// The sharer's record: the packed selection with the action's seed (what
// NetShareActionResult sends), the action counted as the sender counts it.
void CaptureShare()
{
    PackActionResult(&gSelection, &gShared);
    gShared.battleSeed = GetNetBattleSeed();
    CountNetAction();
    ++gShares;
}

struct SyncUi : RecordingUi {
    std::vector<std::pair<int, int>> neutralTiles;
    int nextTurns = 0;
    void DrawNeutralCityTile(int x, int y) override { neutralTiles.push_back({x, y}); }
    void StartNextTurn() override { ++nextTurns; }
    int waitNotices = 0;
    void ShowNetWaitNotice() override { ++waitNotices; }
};

class NetSyncTest : public ScenarioTest {
protected:
    SyncUi syncUi;

    void SetUp() override
    {
        ScenarioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetGameUi(&syncUi);
        oldPlayHooks_ = gNetPlayHooks;
        oldHandlers_ = gNetNotifyHandlers;
        InstallNetSync();
        InstallScriptedNetRole();
        ResetNetGameState();
        ClearBusy();
        ClearNetSyncDrops();
        gRequests.clear();
        gShares = 0;
        ResetMoveSelectionState();
        GetGameModeBlock()->localGame = 0;
        // Nation 1 plays at slot 1, nation 2 at the host (slot 0).
        GetNationTable()[0].controller = kControllerNetwork + 1;
        GetNationTable()[1].controller = kControllerNetwork + 0;
        BeHost();
        installed_ = true;
    }
    void TearDown() override
    {
        if (installed_) {
            ClearBusy();
            ResetNetGameState();
            ClearNetSyncDrops();
            ClearDelegateFlag();
            UninstallNetSync();
            gNetPlayHooks = oldPlayHooks_;
            gNetNotifyHandlers = oldHandlers_;
            SetTurnStepPending(false);
            SetComputerActingFlag(false);
            ClearGameOverFlag();
        }
        ScenarioTest::TearDown();
    }

    static void ClearBusy()
    {
        for (unsigned bit = 0; bit < 32; ++bit)
            SetNetBusy(bit, 0);
        for (uint32_t slot = 0; slot < kNetSlotCount; ++slot)
            OnNetWaitFlag(slot, 0, 0);
    }
    static void BeHost() { ScriptedNetRole::Be(1, 0); }
    static void BeGuest(uint32_t slot) { ScriptedNetRole::Be(0, slot); }
    static void SetTurn(unsigned nation, uint8_t phase)
    {
        GetGameHeader()->currentNation = static_cast<uint8_t>(nation);
        GetGameHeader()->phase = phase;
    }

    // Nation 1 in its production phase, the tank on its ground list and the
    // building making ground parties.
    static void ReadyToProduce(unsigned building)
    {
        SetTurn(1, kPhaseProduction);
        Nation& n = GetNationTable()[0];
        std::memset(n.productionLists, kNoWeapon, sizeof n.productionLists);
        n.productionLists[1][0] = kTank;
        GetBuildingTable()[building].productionMask = 2;
    }

private:
    bool installed_ = false;
    NetPlayHooks oldPlayHooks_ = {};
    NetNotifyHandlers oldHandlers_ = {};
};

TEST_F(NetSyncTest, ProductionCostIsPriceTimesTenAtTheMarketRate)
{
    struct Case {
        uint16_t price;
        uint8_t rate;
        int32_t cost;
    };
    const Case cases[] = {{120, 150, 1800}, {350, 100, 3500}, {350, 70, 2450}, {350, 200, 7000}};
    for (const Case& c : cases) {
        GetWeaponTable()[kTank].price = c.price;
        GetNationTable()[0].marketRate = c.rate;
        EXPECT_EQ(ProductionCost(1, kTank), c.cost) << c.price << " at " << int{c.rate};
    }
    EXPECT_EQ(ProductionCost(5, kTank), 0);
    EXPECT_EQ(ProductionCost(1, 255), 0);
}

TEST_F(NetSyncTest, AReceivedProductionMakesTheSameNewPartyAsItsMaker)
{
    struct Case {
        uint8_t housing;
        uint16_t flags;
    };
    const Case cases[] = {{0, 0x01}, {1, 0x11}, {2, 0x21}, {3, 0x31}};
    int index = 0;
    for (const Case& c : cases) {
        const unsigned b = 10 + index;
        Building& site = AddBuilding(b, kBuildingArmyBase, 1, 20 + index, 20);
        site.housing = c.housing;
        Nation& n = GetNationTable()[0];
        n.funds = 100000;
        n.marketRate = 150;
        GetWeaponTable()[kTank].price = 120;
        GetNationWarRecord(1, GetGameHeader()->turn)->spending = 0;
        // The nation's first slots are taken: the party goes to the first free.
        MakeParty(0, kTank);
        MakeParty(1, kTank);
        GetPartyTable()[2].weapon = kNoWeapon;
        site.parties[0] = 0;
        ReadyToProduce(b);
        ASSERT_EQ(ApplyProduction(1, b, kTank), 1);
        const Party& p = GetPartyTable()[2];
        const Weapon& w = GetWeaponTable()[kTank];
        EXPECT_EQ(std::memcmp(p.name, w.name, sizeof p.name), 0);
        EXPECT_EQ(p.weapon, kTank);
        EXPECT_EQ(p.machines, 10);
        EXPECT_EQ(p.morale, 30);
        EXPECT_EQ(p.experience, 0);
        EXPECT_EQ(unsigned{p.flags}, unsigned{c.flags}) << "housing " << int{c.housing};
        EXPECT_EQ(p.x, site.x);
        EXPECT_EQ(p.y, site.y);
        EXPECT_EQ(unsigned{p.fuel}, unsigned{w.fuel});
        EXPECT_EQ(p.ammunition, w.ammunition);
        EXPECT_EQ(p.cargoCount, 0);
        EXPECT_EQ(p.carrier, kNoParty);
        for (uint8_t label : p.labels)
            EXPECT_EQ(label, 255);
        EXPECT_EQ(site.parties[1], 2) << "the first free place";
        EXPECT_EQ(uint32_t{n.funds}, 100000u - 1800u);
        EXPECT_EQ(uint32_t{GetNationWarRecord(1, GetGameHeader()->turn)->spending}, 1800u);
        // Back to a free slot for the next case.
        ClearParty(&GetPartyTable()[2]);
        site.parties[1] = kNoParty;
        ++index;
    }
}

TEST_F(NetSyncTest, TheMakersNewPartyIsTheRecordEveryReceiverMakes)
{
    // The producing machine makes its party through the production list; the
    // others from the production message. Both records must be the same in
    // a network game; a local game keeps its own fresh record.
    const unsigned b = 10;
    Building& site = AddBuilding(b, kBuildingArmyBase, 1, 20, 20);
    GetNationTable()[0].funds = 100000;
    ReadyToProduce(b);
    auto produce = [&](bool viaList) {
        // A slot emptied earlier still holds the old party's bytes.
        Party& old = GetPartyTable()[0];
        std::memset(&old, 0x5A, sizeof old);
        old.weapon = kNoWeapon;
        site.parties[0] = kNoParty;
        if (viaList) {
            ProductionOrder orders[16];
            for (ProductionOrder& o : orders)
                o = {kNoWeapon, 0};
            orders[0] = {kTank, 1};
            EXPECT_EQ(ProducePartiesInBuilding(orders, 1, site.capacity, b), 1);
        } else {
            EXPECT_EQ(ApplyProduction(1, b, kTank), 1);
        }
        return GetPartyTable()[0];
    };
    for (uint8_t housing = 0; housing < 4; ++housing) {
        site.housing = housing;
        const Party made = produce(true);
        const Party received = produce(false);
        EXPECT_EQ(std::memcmp(&made, &received, sizeof made), 0) << "housing " << int{housing};
        EXPECT_EQ(site.parties[0], 0);
    }
    // A local game's production is the same command: the same record.
    GetGameModeBlock()->localGame = 1;
    const Party local = produce(true);
    const Party received = produce(false);
    EXPECT_EQ(std::memcmp(&local, &received, sizeof local), 0);
    EXPECT_EQ(unsigned{local.flags}, 0x31u) << "acted, stowed as the building houses it";
    EXPECT_EQ(local.carrier, kNoParty);
}

int gGameOversSent = 0;
void CountGameOver()
{
    ++gGameOversSent;
}

TEST_F(NetSyncTest, TheHostsGameOverFollowsTheResultOfTheActionThatEndedIt)
{
    UninstallNetSync();
    gNetPlayHooks.SendGameOver = CountGameOver;
    InstallNetSync();
    gGameOversSent = 0;
    // A capture in the middle of the host's action declares the end: the
    // message waits for the action's result.
    SetTurn(2, kPhaseAction);
    DeclareGameOver();
    EXPECT_EQ(gGameOversSent, 0);
    NetShareActionResult();
    EXPECT_EQ(gGameOversSent, 1);
    // Declared outside an action (the turn limit): out at the next idle step.
    ClearGameOverFlag();
    DeclareGameOver();
    EXPECT_EQ(gGameOversSent, 1);
    RunNetIdleStep();
    EXPECT_EQ(gGameOversSent, 2);
    RunNetIdleStep();
    EXPECT_EQ(gGameOversSent, 2) << "once";
}

// A production made here leaves through the network-play hooks as labels and
// actions do: the synchronisation fills the entry and gives the earlier one
// back when it goes.
TEST_F(NetSyncTest, TheSynchronisationFillsTheProductionEntryAndGivesItBack)
{
    EXPECT_EQ(gNetPlayHooks.SendProduction, &NetSendProductionAny);
    UninstallNetSync();
    ASSERT_NE(gNetPlayHooks.SendProduction, nullptr);
    EXPECT_NE(gNetPlayHooks.SendProduction, &NetSendProductionAny);
    gNetPlayHooks.SendProduction(1, 10, 66); // a machine without a session sends nothing
    InstallNetSync();
    EXPECT_EQ(gNetPlayHooks.SendProduction, &NetSendProductionAny);
}

// A computer nation's action goes out whole as 42 after its executor, whose
// clicks share no result: the game over it caused must follow the 42, or the
// others would drop the action as one of an ended game.
TEST_F(NetSyncTest, AComputerNationsGameOverFollowsItsAction)
{
    UninstallNetSync();
    gNetPlayHooks.SendGameOver = CountGameOver;
    InstallNetSync();
    gNetPlayHooks.GetOwnPlayerIndex = ScriptedNetRole::OwnSlot;
    gNetPlayHooks.IsSessionHost = ScriptedNetRole::IsHost;
    gGameOversSent = 0;
    GetNationTable()[2].controller = kControllerComputer;
    MakeParty(80, kTank);
    SetTurn(3, kPhaseAction);
    gSelection.party = 80;
    gSelection.nation = 3;
    DeclareGameOver();
    NetShareActionResult();
    EXPECT_EQ(gGameOversSent, 0) << "not before the action";
    PartyAction action = {};
    action.party = 80;
    action.kind = kActionMove;
    SendNetUnitAction(&action);
    EXPECT_EQ(gGameOversSent, 1);
}

TEST_F(NetSyncTest, AProductionWithoutAFreeSlotOrPlaceChangesNothing)
{
    AddBuilding(10, kBuildingArmyBase, 1, 20, 20);
    GetNationTable()[0].funds = 50000;
    ReadyToProduce(10);
    for (unsigned id = 0; id < kPartiesPerNation; ++id)
        MakeParty(id, kTank);
    uint64_t before = HashGameState();
    EXPECT_EQ(ApplyProduction(1, 10, kTank), 0);
    EXPECT_EQ(HashGameState(), before) << "no free party slot";

    ClearParty(&GetPartyTable()[39]);
    Building& site = GetBuildingTable()[10];
    for (int i = 0; i < site.capacity; ++i)
        site.parties[i] = static_cast<uint8_t>(i);
    before = HashGameState();
    EXPECT_EQ(ApplyProduction(1, 10, kTank), 0);
    EXPECT_EQ(HashGameState(), before) << "no free place in the building";
    ASSERT_EQ(NetSyncDroppedCount(), 2u);
    EXPECT_EQ(NetSyncDroppedEntries()[1].reason, kNetSyncDropNoRoom);
}

TEST_F(NetSyncTest, EliminationTurnsTheCapitalIntoACityOnceAndForAll)
{
    // "首都ブルー" and a base; a party of the nation on the map.
    AddBuilding(0, kBuildingCapital, 1, 5, 5, "\x8e\xf1\x93\x73\x83\x75\x83\x8b\x81\x5b");
    AddBuilding(1, kBuildingAirBase, 1, 8, 5);
    AddBuilding(2, kBuildingCapital, 2, 40, 40);
    AddParty(3, 6, 6, kTank);
    AddParty(45, 30, 30, kTank);
    GetGameHeader()->turn = 7;
    const uint8_t capitals = GetGameHeader()->buildingCounts[0];
    const uint8_t cities = GetGameHeader()->buildingCounts[1];

    EliminateNation(1);

    const Building& b = GetBuildingTable()[0];
    EXPECT_EQ(b.kind, kBuildingCity);
    EXPECT_EQ(GetMapHex(5, 5)->terrain, kBuildingCity);
    EXPECT_STREQ(b.name, "\x93\x73\x8e\x73");
    EXPECT_EQ(b.owner, kNeutralNation);
    EXPECT_EQ(GetBuildingTable()[1].owner, kNeutralNation);
    EXPECT_EQ(GetGameHeader()->buildingCounts[0], capitals - 1);
    EXPECT_EQ(GetGameHeader()->buildingCounts[1], cities + 1);
    for (uint8_t count : GetNationTable()[0].buildingCounts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(GetPartyTable()[3].weapon, kNoWeapon);
    EXPECT_EQ(GetPartyTable()[45].weapon, kTank);
    EXPECT_EQ(GetNationTable()[0].defeatedTurn, 7);
    EXPECT_EQ(GetNationTable()[0].annexedBy, 128);
    ASSERT_EQ(syncUi.neutralTiles.size(), 1u);
    EXPECT_EQ(syncUi.neutralTiles[0], std::make_pair(5, 5));
    EXPECT_CONSISTENT();

    const uint64_t after = HashGameState();
    GetGameHeader()->turn = 8;
    EliminateNation(1);
    GetGameHeader()->turn = 7;
    EXPECT_EQ(HashGameState(), after) << "a defeated nation is not eliminated again";
    EXPECT_EQ(syncUi.neutralTiles.size(), 1u);
}

TEST_F(NetSyncTest, PhaseChangesOnAGuest)
{
    BeGuest(1);
    GetNationTable()[2].controller = kControllerComputer; // the game goes on after a surrender
    GetGameHeader()->turn = 4;
    SetTurn(1, kPhaseAction);
    // An aircraft of nation 1 in the air (weapon 0 is fixed-wing).
    const unsigned burn = CalcFlightFuelBurn(&GetWeaponTable()[0]);
    ASSERT_GT(burn, 0u);
    AddParty(5, 20, 20, 0).fuel = 200;

    // The same nation, phase and turn again: nothing.
    uint64_t before = HashGameState();
    OnNetPhaseChange(1, kPhaseAction, 4, 0);
    EXPECT_EQ(HashGameState(), before);
    EXPECT_EQ(+GetPartyTable()[5].fuel, 200);

    // Phase 5 burns the fuel of the action phase first.
    OnNetPhaseChange(1, kPhaseProduction, 4, 0);
    EXPECT_EQ(+GetPartyTable()[5].fuel, static_cast<int>(200 - burn));
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);

    // The next nation's turn; the high nibble eliminates.
    AddBuilding(0, kBuildingCapital, 1, 5, 5);
    OnNetPhaseChange(0x12, kPhaseTurnStart, 4, 0);
    EXPECT_EQ(GetGameHeader()->currentNation, 2);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseTurnStart);
    EXPECT_EQ(GetNationTable()[0].defeatedTurn, 4);
    EXPECT_EQ(GetBuildingTable()[0].kind, kBuildingCity);

    // Phase 3 with turn 0: the game is over at the turn limit.
    EXPECT_FALSE(GetGameOverFlag());
    OnNetPhaseChange(2, kPhaseIdle, 0, 0);
    EXPECT_TRUE(GetGameOverFlag());
    EXPECT_EQ(GetNetBusyBits(), 0u);
}

// The idle step says whether its loop may sleep until a message comes: while
// another machine is busy, or the acting nation is played elsewhere, there is
// nothing to do here, and the step that is due stays due.
TEST_F(NetSyncTest, TheIdleStepLetsItsLoopSleepWhileTheGameWaitsForAnotherMachine)
{
    BeHost();
    SetTurn(1, kPhaseAction);
    EXPECT_EQ(RunNetIdleStep(), 0) << "nothing due";

    SetTurnStepPending(true);
    OnNetWaitFlag(1, 0, 1);
    EXPECT_EQ(RunNetIdleStep(), 0) << "a guest is busy";
    EXPECT_TRUE(IsTurnStepPending()) << "the step waits for it";
    OnNetWaitFlag(1, 0, 0);
    SetTurnStepPending(false);

    // A guest while another machine's nation acts: only its messages move on.
    BeGuest(1);
    SetComputerActingFlag(true);
    EXPECT_EQ(RunNetIdleStep(), 0);
    SetComputerActingFlag(false);
}

TEST_F(NetSyncTest, TheWaitMaskAndTheWaitingDialog)
{
    const int& shown = syncUi.waitNotices;
    EXPECT_FALSE(IsNetWaiting());
    EXPECT_EQ(ShowNetWaitDialog(), 0);

    OnNetWaitFlag(2, 0, 1);
    EXPECT_EQ(GetNetWaitMask(), 1u << 29);
    EXPECT_TRUE(IsNetPlayerWaiting(2));
    EXPECT_FALSE(IsNetPlayerWaiting(1));
    EXPECT_TRUE(IsNetWaiting());
    EXPECT_EQ(ShowNetWaitDialog(), 1);
    EXPECT_EQ(shown, 1);
    OnNetWaitFlag(7, 0, 1);
    EXPECT_EQ(GetNetWaitMask(), 1u << 29) << "a slot out of range changes nothing";
    OnNetWaitFlag(2, 0, 0);
    EXPECT_FALSE(IsNetWaiting());
    EXPECT_EQ(ShowNetWaitDialog(), 0);

    // A local game never waits; the setup bit is set on the way back to one.
    BeginNetSetupWait();
    EXPECT_EQ(GetNetBusyBits(), 1u << kNetBusySetup);
    GetGameModeBlock()->localGame = 1;
    EXPECT_EQ(ShowNetWaitDialog(), 0);
    GetGameModeBlock()->localGame = 0;

    // A guest waits (here the setup bit is still set) only while the host
    // has not answered its request.
    BeGuest(1);
    SetTurn(1, kPhaseProduction);
    RequestNetPhaseChange(1, kPhaseEndTurnRequest);
    EXPECT_EQ(ShowNetWaitDialog(), 1);
    GetGameHeader()->currentNation = 2;
    EXPECT_EQ(ShowNetWaitDialog(), 0);
    EXPECT_EQ(shown, 2);
}

// Each case is a change that must not be applied here; the tables stay as
// they were and the drop is counted.
TEST_F(NetSyncTest, ForgedOutOfTurnAndOutOfRangeChangesAreDropped)
{
    AddBuilding(10, kBuildingArmyBase, 1, 20, 20);
    AddBuilding(11, kBuildingArmyBase, 2, 30, 30);
    AddParty(0, 10, 10, kTank);
    AddParty(40, 14, 10, kTank);
    GetNationTable()[2].controller = kControllerNetwork + 2;
    GetNationTable()[3].controller = kControllerComputer;
    AddParty(120, 40, 40, kTank);

    ActionResultRecord move = {};
    move.party = 0;
    move.nation = 1;
    move.startX = move.currentX = 10;
    move.startY = move.currentY = 10;
    move.destX = 12;
    move.destY = 10;
    move.moveState = 0;
    move.commandMode = kCommandMove;
    move.targetParty = move.targetNation = move.targetX = move.targetY = 255;
    move.battleSeed = GetNetBattleSeed(); // the first action of the phase

    LabelChangeRecord label = {};
    label.isHexLabel = 1;
    label.slot = static_cast<uint8_t>(MakeLabelSlot(0, kLabelKindHex, 0));
    label.target = 255;
    label.terrain = kPlain;
    label.x = 20;
    label.y = 21;

    struct Case {
        const char* what;
        bool guest;
        uint8_t phase;
        std::function<void()> feed;
    };
    const Case cases[] = {
        {"39 from a slot that does not play the nation", false, kPhaseAction,
         [&] { OnNetActionResultHost(&move, 2); }},
        {"39 outside the action phase", false, kPhaseProduction,
         [&] { OnNetActionResultHost(&move, 1); }},
        {"39 for a nation whose turn it is not", false, kPhaseAction,
         [&] {
             ActionResultRecord r = move;
             r.nation = 3;
             OnNetActionResultHost(&r, 2);
         }},
        {"39 with another nation's party", false, kPhaseAction,
         [&] {
             ActionResultRecord r = move;
             r.party = 40;
             OnNetActionResultHost(&r, 1);
         }},
        {"39 with a party out of range", false, kPhaseAction,
         [&] {
             ActionResultRecord r = move;
             r.party = 200;
             OnNetActionResultHost(&r, 1);
         }},
        {"38 of a nation the computer plays", true, kPhaseAction,
         [&] {
             SetTurn(4, kPhaseAction);
             ActionResultRecord r = move;
             r.nation = 4;
             r.party = 120;
             OnNetActionResult(&r);
         }},
        {"42 for a nation a person plays", true, kPhaseAction,
         [&] {
             PartyAction a = {};
             a.party = 0;
             a.kind = kActionMove;
             a.moveFirst = 1;
             a.destX = 12;
             a.destY = 10;
             OnNetAction(&a);
         }},
        {"42 with its destination off the map", true, kPhaseAction,
         [&] {
             GetNationTable()[0].controller = kControllerComputer;
             PartyAction a = {};
             a.party = 0;
             a.kind = kActionMove;
             a.moveFirst = 1;
             a.destX = 48;
             a.destY = 10;
             OnNetAction(&a);
         }},
        {"41 in the action phase", false, kPhaseAction,
         [&] { OnNetProductionHost(1, 10, kTank, 1); }},
        {"41 in another nation's building", false, kPhaseProduction,
         [&] { OnNetProductionHost(1, 11, kTank, 1); }},
        {"41 of a weapon out of range", false, kPhaseProduction,
         [&] { OnNetProductionHost(1, 10, 252, 1); }},
        {"41 from a slot that does not play the nation", false, kPhaseProduction,
         [&] { OnNetProductionHost(1, 10, kTank, 2); }},
        {"40 for a nation whose turn it is not", true, kPhaseProduction,
         [&] { OnNetProduction(4, 10, kTank); }},
        {"44 of another nation's label slot", false, kPhaseAction,
         [&] { OnNetLabelHost(&label, 2); }},
        {"44 of a slot past the rules' labels", false, kPhaseAction,
         [&] {
             LabelChangeRecord r = label;
             r.slot = 50;
             OnNetLabelHost(&r, 1);
         }},
        {"43 of a nation whose turn it is not", true, kPhaseAction,
         [&] {
             LabelChangeRecord r = label;
             r.slot = static_cast<uint8_t>(MakeLabelSlot(2, kLabelKindHex, 0));
             OnNetLabel(&r);
         }},
    };
    uint32_t drops = 0;
    for (const Case& c : cases) {
        if (c.guest)
            BeGuest(2);
        else
            BeHost();
        SetTurn(1, c.phase);
        GetNationTable()[0].controller = kControllerNetwork + 1;
        const uint64_t before = HashGameState();
        c.feed();
        SetTurn(1, c.phase);
        GetNationTable()[0].controller = kControllerNetwork + 1;
        EXPECT_EQ(HashGameState(), before) << c.what;
        EXPECT_EQ(NetSyncDroppedCount(), ++drops) << c.what;
        EXPECT_EQ(GetNetBusyBits(), 0u) << c.what;
    }

    // The same move from the slot that plays the nation is applied.
    BeHost();
    SetTurn(1, kPhaseAction);
    const uint64_t before = HashGameState();
    OnNetActionResultHost(&move, 1);
    EXPECT_NE(HashGameState(), before);
    EXPECT_EQ(GetPartyTable()[0].x, 12);
    EXPECT_EQ(NetSyncDroppedCount(), drops);
}

// A guest's own label change comes back from the host with everyone's copy.
// It was applied when it was made; applied again it could name another
// party: here the labelled party is destroyed (its label keeps only its
// comment, as on every other machine) and a new party takes its slot before
// the echo arrives.
TEST_F(NetSyncTest, AGuestsOwnLabelChangeComingBackIsNotAppliedAgain)
{
    BeGuest(1);
    SetTurn(1, kPhaseAction);
    GetNationTable()[0].controller = kControllerNetwork + 1;
    AddParty(2, 14, 14, kTank);
    LabelChangeRecord record;
    const unsigned slot = MakeLabelSlot(0, kLabelKindParty, 0);
    FillLabelChangeRecord(&record, 0, slot, 2, "P1", kNone8, nullptr, 0);
    ASSERT_EQ(ChangeLabelCommand(record, kCommandFromHere), kCommandOk);
    ASSERT_EQ(GetPartyTable()[2].labels[0], slot);
    DestroyParty(2);
    AddParty(2, 15, 15, kTank); // a new party in the freed slot
    const Label before = GetLabelTable()[slot];
    ASSERT_EQ(GetPartyTable()[2].labels[0], kNoLabelSlot);

    OnNetLabel(&record);
    EXPECT_EQ(GetPartyTable()[2].labels[0], kNoLabelSlot) << "the new party stays unlabelled";
    EXPECT_EQ(std::memcmp(&GetLabelTable()[slot], &before, sizeof before), 0);
    EXPECT_EQ(NetSyncDroppedCount(), 0u);

    // Another machine's change of its own nation is applied as before.
    BeGuest(2);
    OnNetLabel(&record);
    EXPECT_EQ(GetPartyTable()[2].labels[0], slot);
}

// A move and an attack played at their machine, and the same records
// replayed on a copy of the tables as they were, on a machine that does not
// play the nation: the games are the same.
TEST_F(NetSyncTest, AReplayedActionGivesTheSameGameAsTheActionItself)
{
    AddParty(0, 10, 10, kTank);
    AddParty(1, 20, 20, kTank);
    AddParty(40, 13, 10, kTank);
    AddParty(41, 22, 20, kTank);
    SetTurn(1, kPhaseAction);
    struct Step {
        const char* what;
        PartyAction action;
    };
    PartyAction move = {};
    move.party = 0;
    move.kind = kActionMove;
    move.moveFirst = 1;
    move.destX = 12;
    move.destY = 10;
    PartyAction attack = {};
    attack.party = 1;
    attack.kind = kActionBattle;
    attack.moveFirst = 1;
    attack.destX = 21;
    attack.destY = 20;
    attack.targetX = 22;
    attack.targetY = 20;
    const Step steps[] = {{"move", move}, {"attack after a move", attack}};
    gNetPlayHooks.ShareActionResult = CaptureShare;
    for (const Step& step : steps) {
        StateTablesCopy copy;
        copy.Take();
        const uint32_t actions = GetNetActionCount();
        ResetMoveSelectionState();
        // At the machine of slot 1, which plays nation 1.
        BeGuest(1);
        gShares = 0;
        PartyAction action = step.action;
        FillActionPartyInfo(&action);
        ExecutePartyActionRecord(&action);
        ASSERT_EQ(gShares, 1) << step.what;
        const uint64_t played = HashGameState();
        const ActionResultRecord record = gShared;
        StateTablesCopy after;
        after.Take();

        // At slot 2, from the tables as they were and the phase's actions
        // counted as far as before.
        copy.Restore();
        StartNetBattleSeeds(0);
        for (uint32_t i = 0; i < actions; ++i)
            CountNetAction();
        ResetMoveSelectionState();
        BeGuest(2);
        gNetPlayHooks.ShareActionResult = NetShareActionResult;
        OnNetActionResult(&record);
        gNetPlayHooks.ShareActionResult = CaptureShare;
        EXPECT_EQ(HashGameState(), played) << step.what;
        EXPECT_EQ(NetSyncDroppedCount(), 0u) << step.what;
        after.Restore();
    }
    EXPECT_EQ(GetPartyTable()[0].x, 12);
    EXPECT_EQ(GetPartyTable()[1].x, 21);
    EXPECT_TRUE(GetPartyTable()[1].flags & kPartyFought) << "the attack was fought";
}

// A computer nation's ship moves beside an enemy ship and fires on a fighter
// two hexes away, within its air range: the host's computer player fights
// the target it names, and a guest replaying the host's record (42) fights
// the same battle and ends with the same game.
TEST_F(NetSyncTest, AComputerNationsRangedAttackAfterAMoveReplaysAlike)
{
    constexpr uint8_t kShip = 169; // air range 2, sea range 1
    for (int y = 4; y <= 16; ++y)
        for (int x = 4; x <= 18; ++x)
            GetMapHex(x, y)->terrain = kSea;
    GetNationTable()[2].controller = kControllerComputer;
    AddParty(80, 10, 10, kShip);
    AddParty(40, 13, 10, kShip);
    AddParty(41, 12, 8, kFighter);
    ASSERT_EQ(GetHexDistance(12, 10, 12, 8), 2);
    SetTurn(3, kPhaseAction);
    StartNetBattleSeeds(0x1234);
    SetThinkActionSink(nullptr);
    PartyAction order = {};
    order.party = 80;
    FillActionPartyInfo(&order);
    order.kind = kActionBattle;
    order.moveFirst = 1;
    order.destX = 12;
    order.destY = 10;
    order.targetX = 12;
    order.targetY = 8;
    order.battleSeed = GetNetBattleSeed();
    StateTablesCopy copy;
    copy.Take();

    BeHost();
    SetComputerActingFlag(true);
    PartyAction played = order;
    ExecuteThinkAction(&played);
    SetComputerActingFlag(false);
    EXPECT_EQ(GetPartyTable()[80].x, 12);
    EXPECT_LT(GetPartyTable()[41].machines, 10) << "the fighter was fought";
    const uint64_t atHost = HashGameState();

    copy.Restore();
    StartNetBattleSeeds(0x1234);
    ResetMoveSelectionState();
    BeGuest(1);
    OnNetAction(&order);
    EXPECT_EQ(HashGameState(), atHost);
    EXPECT_EQ(NetSyncDroppedCount(), 0u);
}

// A move ambushed beside a hex it shares with its own party, played at its
// machine and replayed from its record at another: both fight the battle on
// the shared hex, next to the ambusher, set the mover back to its start, and
// end with the same game.
TEST_F(NetSyncTest, AReplayedAmbushOnASharedHexGivesTheSameGame)
{
    GetGameHeader()->fogOfWar = 1;
    AddParty(0, 5, 5, kTank);
    AddParty(1, 6, 5, kTank);  // own tank on the route
    AddParty(40, 7, 6, kTank); // hidden beside it
    GetMapHex(7, 6)->visibility = 0x02;
    SetTurn(1, kPhaseAction);
    PartyAction move = {};
    move.party = 0;
    move.kind = kActionMove;
    move.moveFirst = 1;
    move.destX = 8;
    move.destY = 5;
    gNetPlayHooks.ShareActionResult = CaptureShare;
    StateTablesCopy copy;
    copy.Take();

    BeGuest(1); // the machine of nation 1
    gShares = 0;
    PartyAction action = move;
    FillActionPartyInfo(&action);
    ExecutePartyActionRecord(&action);
    ASSERT_EQ(gShares, 1);
    const uint64_t played = HashGameState();
    const ActionResultRecord record = gShared;
    const BattleRecord battle = gBattleRecord;
    EXPECT_EQ(+battle.distance, 1);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordAttackerX), 6);
    EXPECT_GT(+battle.defenderResult.actualKills, 0);
    EXPECT_EQ(+GetPartyTable()[0].x, 5);
    EXPECT_EQ(GetMapHex(6, 5)->party, 1);

    copy.Restore();
    StartNetBattleSeeds(0);
    ResetMoveSelectionState();
    BeGuest(2);
    gNetPlayHooks.ShareActionResult = NetShareActionResult;
    OnNetActionResult(&record);
    EXPECT_EQ(HashGameState(), played);
    EXPECT_EQ(std::memcmp(&gBattleRecord, &battle, sizeof battle), 0);
    EXPECT_EQ(NetSyncDroppedCount(), 0u);
}

TEST_F(NetSyncTest, ALeavingGuestsNationGoesToTheComputerAndTheHostTakesTheTurn)
{
    BeHost();
    SetTurn(1, kPhaseAction);
    OnNetWaitFlag(1, 0, 1);
    syncUi.nextTurns = 0;
    EXPECT_EQ(HandOverLeftNation(1), 1);
    EXPECT_EQ(GetNationTable()[0].controller, kControllerComputer);
    EXPECT_EQ(GetNationTable()[0].thinkLevel, 2);
    EXPECT_EQ(GetNationTable()[1].controller, kControllerNetwork + 0);
    EXPECT_FALSE(IsNetPlayerWaiting(1));
    EXPECT_TRUE(IsTurnStepPending()) << "the host runs the phase again";
    EXPECT_EQ(syncUi.nextTurns, 1);
    EXPECT_EQ(HandOverLeftNation(0), 0) << "the host never hands over";

    // A guest learns of a guest whose connection broke from the host's list.
    BeGuest(2);
    GetNationTable()[2].controller = kControllerNetwork + 3;
    NetGame game;
    game.ownSlot = 2;
    game.sessionState = kNetStateRunning;
    game.slotData.state[0] = game.slotData.state[2] = 1;
    SetTurn(2, kPhaseAction);
    OnNetPhaseChange(2, kPhaseAction, GetGameHeader()->turn, 0);
    EXPECT_EQ(GetNationTable()[2].controller, kControllerComputer);
}

// A guest's own nation played by the computer: its action phase ends with a
// request for phase 5; the host's answer lets it plan its production and ask
// for the end of its turn, once.
TEST_F(NetSyncTest, ADelegatedGuestNationEndsItsPhasesByRequest)
{
    GetGameModeBlock()->localGame = 1;
    ASSERT_TRUE(ToggleDelegateFlag());
    GetGameModeBlock()->localGame = 0;
    BeGuest(1);
    SetPhaseState(kPhaseStateGameRunning);
    gNetPlayHooks.RequestNetPhaseChange = RecordRequest;
    SetTurn(1, kPhaseAction);
    SetComputerActingFlag(true);
    EXPECT_TRUE(IsComputerActing()) << "the rules treat the think's orders as the computer's";

    // An order of the think goes out as the order itself.
    AddParty(0, 10, 10, kTank);
    PartyAction* order = gThinkAction;
    const PartyAction saved = *order;
    *order = {};
    order->party = 0;
    order->kind = kActionBattle;
    order->moveFirst = 1;
    order->destX = 11;
    order->destY = 10;
    order->targetX = 12;
    order->targetY = 10;
    gSelection.party = 0;
    gSelection.nation = 1;
    gSelection.destX = gSelection.destY = 255;
    gSelection.gBattleSeed = 77;
    const uint32_t seed = GetNetBattleSeed();
    NetShareActionResult();
    const ActionResultRecord* sent = GetLastNetActionRecord();
    EXPECT_EQ(sent->party, 0);
    EXPECT_EQ(sent->nation, 1);
    EXPECT_EQ(sent->commandMode, kCommandAttack);
    EXPECT_EQ(sent->destX, 11);
    EXPECT_EQ(sent->targetX, 12);
    EXPECT_EQ(uint32_t{sent->battleSeed}, seed) << "the action's own seed, not the last battle's";
    EXPECT_EQ(GetNetActionCount(), 1u);
    *order = saved;
    ResetMoveSelectionState();

    PartyAction end = {};
    end.kind = kActionEnd;
    ExecuteThinkAction(&end);
    ASSERT_EQ(gRequests.size(), 1u);
    EXPECT_EQ(gRequests[0].nationByte, 1);
    EXPECT_EQ(gRequests[0].phase, kPhaseProduction);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
    EXPECT_FALSE(GetComputerActingFlag());

    // The host's answer repeats the guest's state: production, then turn end.
    // The production plan ends by resetting the reach grid: a mark left
    // there shows whether it ran.
    gNetPlayHooks.RequestNetPhaseChange = RequestNetPhaseChange;
    GetReachGrid()[0].mark = 7;
    OnNetPhaseChange(1, kPhaseProduction, GetGameHeader()->turn, 0);
    EXPECT_EQ(GetReachGrid()[0].mark, 0) << "planned";
    GetReachGrid()[0].mark = 7;
    OnNetPhaseChange(1, kPhaseProduction, GetGameHeader()->turn, 0);
    EXPECT_EQ(GetReachGrid()[0].mark, 7) << "planned once";
    SetPhaseState(kPhaseStateNoGame);
}

// ---- against the in-process provider ------------------------------------------

class DispatchSink : public NetNotifySink {
public:
    explicit DispatchSink(NetGame* game) : game_(game) {}
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        if (NetNotifyId(wParam) == NETMSG_BUSY_STATE)
            ++busyNotices;
        if (holdId != 0 && holdId == NetNotifyId(wParam)) {
            held = true;
            while (holdId != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (onHandOver)
            onHandOver(NetNotifyId(wParam));
        {
            std::lock_guard<std::mutex> hold(lock);
            ids.push_back(NetNotifyId(wParam));
        }
        return game_->DispatchNetNotify(wParam, data);
    }
    std::vector<uint32_t> Ids()
    {
        std::lock_guard<std::mutex> hold(lock);
        return ids;
    }
    std::atomic<int> busyNotices{0};
    // While set, the hand-over of a message with this id waits (held tells
    // that one does); 0 lets it go on.
    std::atomic<uint32_t> holdId{0};
    std::atomic<bool> held{false};
    // Runs in each hand-over (set before the messages come).
    std::function<void(uint32_t id)> onHandOver;
    std::mutex lock;
    std::vector<uint32_t> ids;

private:
    NetGame* game_;
};

class CountingNetUi : public NetUiPort {
public:
    void ShowNetMessageWindow(const char*, const char*, uint32_t, NetCloseCallback onClose) override
    {
        ++windows;
        closing = onClose != nullptr;
    }
    void CloseGameWindow() override { ++closeGame; }
    void GetFileVersionText(char* out, size_t bytes) override { std::snprintf(out, bytes, "1"); }
    std::atomic<int> windows{0};
    std::atomic<int> closeGame{0};
    std::atomic<bool> closing{false};
};

using Node = TestNetMachine<DispatchSink, CountingNetUi>;

class NetSyncSessionTest : public NetSyncTest {
protected:
    void SetUp() override
    {
        NetSyncTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallFakeDirectPlay(&network_);
        host_ = std::make_unique<Node>();
        guest_ = std::make_unique<Node>();
        ASSERT_NO_FATAL_FAILURE(ConnectTestMachines(network_, *host_, *guest_));
        ASSERT_EQ(host_->game.SendNextMapSelect(), 0);
        ASSERT_EQ(host_->game.SendGameStart(), 0);
        ASSERT_TRUE(
            WaitForNet([&] { return guest_->game.NetGetSessionState() == kNetStateRunning; }));
        host_->game.settings.setup[1].nation = 1;
        guest_->game.settings.setup[1].nation = 1;
    }
    void TearDown() override
    {
        guest_.reset();
        host_.reset();
        InstallFakeDirectPlay(nullptr);
        NetSyncTest::TearDown();
    }

    // The messages waiting in the machine's inbox, not yet taken in by its
    // receive thread.
    size_t Waiting(Node& node)
    {
        return network_.WaitingMessages(node.game.GetNetDirectPlayLink()->directPlay);
    }
    // Everything the guest has sent so far has been handled by the host: the
    // answer to an echo, which the guest sends behind it, has come back.
    bool HostHandledAllFromGuest()
    {
        const uint32_t token = ++echoToken_;
        return host_->game.SendEchoRequest(1, 0, token) == 0 &&
               WaitForNet([&] { return host_->game.echoValue[1] == token; });
    }

    FakeNetwork network_;
    uint32_t echoToken_ = 0;
    std::unique_ptr<Node> host_;
    std::unique_ptr<Node> guest_;
};

TEST_F(NetSyncSessionTest, AGuestsBusyBitsReachTheHostOnlyOnTheirTransitions)
{
    gNetGame = &guest_->game;
    BeGuest(1);
    // The host takes in what each change sent before the next one comes, so
    // that it would hear every message alone.
    auto change = [&](unsigned bit, int on) {
        SetNetBusy(bit, on);
        return WaitForNet([&] { return Waiting(*host_) == 0; });
    };
    ASSERT_TRUE(change(kNetBusyPhase, 1));
    ASSERT_TRUE(change(kNetBusyReplay, 1));
    ASSERT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) != 0; }));
    ASSERT_TRUE(change(kNetBusyPhase, 0));
    ASSERT_TRUE(change(kNetBusyReplay, 0));
    ASSERT_TRUE(WaitForNet([&] { return host_->sink.busyNotices == 2; }));
    EXPECT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) == 0; }));
    ASSERT_TRUE(HostHandledAllFromGuest());
    EXPECT_EQ(host_->sink.busyNotices, 2) << "one message for each change of none and some";
    gNetGame = nullptr;
}

// A busy stretch of a guest that has ended before the host reads it (its on
// and off both waiting) is passed over; one still running reaches the host.
TEST_F(NetSyncSessionTest, BusyStretchesThatEndedBeforeTheHostReadsThemArePassedOver)
{
    gNetGame = &guest_->game;
    BeGuest(1);
    host_->sink.holdId = NETMSG_VOTE;
    ASSERT_EQ(guest_->game.SendVote(1), 0);
    ASSERT_TRUE(WaitForNet([&] { return host_->sink.held.load(); }))
        << "the host's hand-over waits";
    SetNetBusy(kNetBusyReplay, 1);
    SetNetBusy(kNetBusyReplay, 0);
    SetNetBusy(kNetBusyPhase, 1);
    SetNetBusy(kNetBusyPhase, 0);
    SetNetBusy(kNetBusyApplying, 1);
    ASSERT_EQ(Waiting(*host_), 5u) << "every busy state waits for the host";
    host_->sink.holdId = 0;
    ASSERT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) != 0; }));
    ASSERT_TRUE(HostHandledAllFromGuest());
    EXPECT_EQ(host_->sink.busyNotices, 1) << "only the stretch still running";
    EXPECT_EQ(host_->game.DroppedMessageCount(), 0u);
    SetNetBusy(kNetBusyApplying, 0);
    EXPECT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) == 0; }));
    EXPECT_EQ(host_->sink.busyNotices, 2);
    gNetGame = nullptr;
}

// A guest's stretch around one message of its own (its action, sent while
// it was marked busy) that has ended is passed over too; the message is
// handed over. Two messages of its own inside a stretch keep it.
TEST_F(NetSyncSessionTest, AnEndedBusyStretchAroundOneOwnMessageIsPassedOver)
{
    struct Case {
        int ownMessages;
        int busyNotices;
    };
    long votes = 0;
    for (const Case& c : {Case{1, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.ownMessages);
        host_->sink.busyNotices = 0;
        host_->sink.held = false;
        host_->sink.holdId = NETMSG_VOTE;
        ASSERT_EQ(guest_->game.SendVote(1), 0);
        ASSERT_TRUE(WaitForNet([&] { return host_->sink.held.load(); }));
        ASSERT_EQ(guest_->game.SendBusyState(0, 1), 0);
        for (int i = 0; i < c.ownMessages; ++i)
            ASSERT_EQ(guest_->game.SendVote(1), 0);
        ASSERT_EQ(guest_->game.SendBusyState(0, 0), 0);
        votes += 1 + c.ownMessages;
        ASSERT_EQ(Waiting(*host_), 2u + c.ownMessages) << "the stretch waits whole for the host";
        host_->sink.holdId = 0;
        ASSERT_TRUE(WaitForNet([&] {
            std::vector<uint32_t> ids = host_->sink.Ids();
            return std::count(ids.begin(), ids.end(), NETMSG_VOTE) == votes;
        })) << "every vote handed over";
        ASSERT_TRUE(HostHandledAllFromGuest());
        EXPECT_EQ(host_->sink.busyNotices, c.busyNotices);
        EXPECT_EQ(IsNetPlayerWaiting(1), 0);
        EXPECT_EQ(host_->game.DroppedMessageCount(), 0u);
    }
}

// A guest tells the host of every change of its busy state, also while more
// game messages wait for its main thread: one stretch per message.
TEST_F(NetSyncSessionTest, AGuestSendsItsBusyStateAtEveryChange)
{
    std::atomic<int> productions{0};
    guest_->sink.onHandOver = [&](uint32_t id) {
        if (id != NETMSG_PRODUCTION)
            return;
        guest_->game.SendBusyState(0, 1);
        // The host takes in what this sent before anything more comes.
        EXPECT_TRUE(WaitForNet([&] { return Waiting(*host_) == 0; }));
        const int n = ++productions;
        EXPECT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) != 0; }));
        EXPECT_EQ(host_->sink.busyNotices, 2 * n - 1) << "production " << n;
        guest_->game.SendBusyState(0, 0);
        EXPECT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) == 0; }));
    };
    guest_->sink.holdId = KVCMSG_CHATDATA;
    ASSERT_EQ(host_->game.SendChat(kNetChatToAll, "wait", false), 0);
    ASSERT_TRUE(WaitForNet([&] { return guest_->sink.held.load(); }));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(host_->game.SendProduction(1, 10, kTank), 0);
    ASSERT_EQ(Waiting(*guest_), 3u) << "every production waits for the guest";
    guest_->sink.holdId = 0;
    ASSERT_TRUE(WaitForNet([&] { return productions == 3; }));
    EXPECT_TRUE(WaitForNet([&] { return IsNetPlayerWaiting(1) == 0; }));
    ASSERT_TRUE(HostHandledAllFromGuest());
    EXPECT_EQ(host_->sink.busyNotices, 6) << "an on and an off for each";
    guest_->sink.onHandOver = nullptr;
}

TEST_F(NetSyncSessionTest, AGuestLeavingARunningGameLeavesItOpenWithItsNationToTheComputer)
{
    gNetGame = &host_->game;
    BeHost();
    SetTurn(2, kPhaseAction);
    ASSERT_EQ(guest_->game.SendDisconnect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host_->ui.windows == 1; }));
    EXPECT_FALSE(host_->ui.closing) << "the notice does not close the session";
    EXPECT_EQ(host_->ui.closeGame, 0) << "the game goes on";
    EXPECT_EQ(GetNationTable()[0].controller, kControllerComputer);
    EXPECT_EQ(host_->game.settings.setup[1].nation, 0u);
    EXPECT_EQ(host_->game.NetGetSessionState(), kNetStateRunning);
    gNetGame = nullptr;
}

// A production phase that the host plans at once sends its productions
// before the machine's own phase message: the guests hear of the phase first.
TEST_F(NetSyncSessionTest, TheHostAnnouncesTheProductionPhaseBeforeItsProductions)
{
    gNetGame = &host_->game;
    BeHost();
    SetTurn(1, kPhaseProduction);
    SendNetProduction(1, 10, kTank);
    SendNetProduction(1, 10, kTank);
    ASSERT_TRUE(WaitForNet([&] {
        std::vector<uint32_t> ids = guest_->sink.Ids();
        return std::count(ids.begin(), ids.end(), NETMSG_PRODUCTION) == 2;
    }));
    std::vector<uint32_t> ids = guest_->sink.Ids();
    ids.erase(std::remove_if(
                  ids.begin(), ids.end(),
                  [](uint32_t id) { return id != NETMSG_PHASE_CHANGE && id != NETMSG_PRODUCTION; }),
              ids.end());
    EXPECT_EQ(ids,
              (std::vector<uint32_t>{NETMSG_PHASE_CHANGE, NETMSG_PRODUCTION, NETMSG_PRODUCTION}));
    gNetGame = nullptr;
}

} // namespace

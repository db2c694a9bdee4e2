// A change that arrives from another machine meets exactly the checks a
// person's click, button or form answer meets here. The table below holds
// the records a cheating but well-formed peer can send for its own nation;
// each goes through the handler that receives it, on the host (a guest's
// record) and on another guest (the host's relay). An illegal one changes
// nothing on any machine, leaves one line in the drop log and is passed on
// to nobody; the legal ones beside it are applied.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/attack.h"
#include "model/game_conditions.h"
#include "model/labels.h"
#include "model/movement.h"
#include "model/state_hash.h"
#include "net/fake_direct_play.h"
#include "net/file_transfer.h"
#include "net/net_conditions.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net_session_fixture.h"
#include "scenario_fixture.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"
#include "think/party_action.h"

namespace scenario {
namespace {

// A machine's notifications, kept and not handed to the game: both machines
// of the session live in this process and share its tables, which the test
// drives through the handlers itself.
class KeepingSink : public NetNotifySink {
public:
    intptr_t SendNetNotify(uint32_t wParam, const void*) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        ids_.push_back(NetNotifyId(wParam));
        return 0;
    }
    int Count(uint32_t id)
    {
        std::lock_guard<std::mutex> hold(lock_);
        int n = 0;
        for (uint32_t seen : ids_)
            n += seen == id ? 1 : 0;
        return n;
    }

private:
    std::mutex lock_;
    std::vector<uint32_t> ids_;
};

class QuietUi : public NetUiPort {
public:
    void GetFileVersionText(char* out, size_t bytes) override { std::snprintf(out, bytes, "1"); }
};

using Machine = TestNetMachine<KeepingSink, QuietUi>;

enum Role { kAtHost, kAtGuest };

// Nation 1 plays at slot 1 (the cheater), nation 2 at the host, nation 3 at
// slot 2 (the guest that receives the host's relays) and is allied with
// nation 1; nation 4 is the host's computer nation.
constexpr unsigned kMover = 0;      // nation 1's tank at (10, 10)
constexpr unsigned kPartner = 1;    // nation 1's tank of 6 beside it
constexpr unsigned kFar = 2;        // nation 1's tank 10 hexes away
constexpr unsigned kOtherArm = 3;   // nation 1's artillery beside it
constexpr unsigned kEnemy = 40;     // nation 2's tank beside it
constexpr unsigned kFarEnemy = 41;  // nation 2's tank 5 hexes away
constexpr unsigned kMidEnemy = 42;  // nation 2's tank 2 hexes from the artillery
constexpr unsigned kAlly = 80;      // nation 3's tank beside it
constexpr unsigned kComputer = 120; // nation 4's tank
constexpr unsigned kVictory1 = 8;   // nation 1's victory card 1
constexpr uint32_t kPhaseWord = 0x2A5;

class ReceivedRulesTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        oldPlay_ = gNetPlayHooks;
        oldHandlers_ = gNetNotifyHandlers;
        InstallNetSync();
        installed_ = true;
        InstallScriptedNetRole();
        GetGameModeBlock()->localGame = 0;
        SetUpTables();

        InstallFakeDirectPlay(&network_);
        host_ = std::make_unique<Machine>();
        guest_ = std::make_unique<Machine>();
        ASSERT_NO_FATAL_FAILURE(ConnectTestMachines(network_, *host_, *guest_));
    }
    void TearDown() override
    {
        gNetGame = nullptr;
        guest_.reset();
        host_.reset();
        InstallFakeDirectPlay(nullptr);
        if (installed_) {
            ClearNetSyncDrops();
            ResetNetGameState();
            for (unsigned bit = 0; bit < 32; ++bit)
                SetNetBusy(bit, 0);
            UninstallNetSync();
            gNetPlayHooks = oldPlay_;
            gNetNotifyHandlers = oldHandlers_;
            SetTurnStepPending(false);
            SetComputerActingFlag(false);
        }
        ScenarioTest::TearDown();
    }

    void SetUpTables()
    {
        Nation* n = GetNationTable();
        n[0].controller = kControllerNetwork + 1;
        n[1].controller = kControllerNetwork + 0;
        n[2].controller = kControllerNetwork + 2;
        n[3].controller = kControllerComputer;
        n[0].allianceMask = 0x05; // nations 1 and 3
        n[2].allianceMask = 0x05;
        n[1].allianceMask = 0x02;
        n[3].allianceMask = 0x08;
        GameHeader* h = GetGameHeader();
        h->victoryLabels = 1;
        h->victoryLabelTarget = 0; // on parties
        // Every hex seen by nation 1, as a person would see the parties it labels.
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                GetMapHex(x, y)->visibility = 0x0F;
        HexInfo around[kDirectionCount];
        GetNeighbourHexes(10, 10, around);
        AddParty(kMover, 10, 10, kTank);
        AddParty(kPartner, around[0].x, around[0].y, kTank, 6);
        AddParty(kFar, 20, 10, kTank, 6);
        AddParty(kOtherArm, around[1].x, around[1].y, kArtillery, 6);
        AddParty(kEnemy, around[2].x, around[2].y, kTank);
        AddParty(kFarEnemy, 15, 10, kTank);
        AddParty(kMidEnemy, 13, 10, kTank);
        AddParty(kAlly, around[3].x, around[3].y, kTank);
        AddParty(kComputer, 30, 30, kTank);
        enemyX_ = around[2].x;
        enemyY_ = around[2].y;
        allyX_ = around[3].x;
        allyY_ = around[3].y;
        partnerX_ = around[0].x;
        partnerY_ = around[0].y;
        otherX_ = around[1].x;
        otherY_ = around[1].y;
    }

    // Nation 1's action record as its machine sends it, with the seed every
    // machine derives for the phase's first action.
    static ActionResultRecord Action(unsigned party, uint8_t mode, int tx, int ty)
    {
        const Party& p = GetPartyTable()[party];
        ActionResultRecord r = {};
        r.party = static_cast<uint8_t>(party);
        r.nation = 1;
        r.startX = r.currentX = r.destX = p.x;
        r.startY = r.currentY = r.destY = p.y;
        r.commandMode = mode;
        r.targetParty = r.targetNation = kNone8;
        r.targetX = static_cast<uint8_t>(tx);
        r.targetY = static_cast<uint8_t>(ty);
        r.battleSeed = GetNetBattleSeed();
        return r;
    }
    static ActionResultRecord Move(unsigned party, int x, int y)
    {
        ActionResultRecord r = Action(party, kCommandMove, kNone8, kNone8);
        r.destX = static_cast<uint8_t>(x);
        r.destY = static_cast<uint8_t>(y);
        return r;
    }
    static LabelChangeRecord PartyLabel(unsigned slot, unsigned party)
    {
        LabelChangeRecord r;
        FillLabelChangeRecord(&r, 0, slot, party, "mine", 0, nullptr, 0);
        return r;
    }

    // A guest's record on the host (from slot 1) or the host's relay on the
    // guest of slot 2.
    void Receive(Role role, const ActionResultRecord& r)
    {
        if (role == kAtHost)
            OnNetActionResultHost(&r, 1);
        else
            OnNetActionResult(&r);
    }
    void Receive(Role role, const LabelChangeRecord& r)
    {
        if (role == kAtHost)
            OnNetLabelHost(&r, 1);
        else
            OnNetLabel(&r);
    }

    // Lines of every drop log: the in-game changes', both session layers',
    // and the nation set-up's refusals.
    uint32_t DropLines()
    {
        return NetSyncDroppedCount() + host_->game.DroppedMessageCount() +
               guest_->game.DroppedMessageCount() + NetSetupRefusalCount();
    }

    // What the host has sent to the guest of slot 1 up to now, of one id: a
    // chat line sent after the case comes behind anything the case sent.
    int SentToGuest(uint32_t id)
    {
        ++marks_;
        EXPECT_EQ(host_->game.SendChat(0x0F, "mark", false), 0);
        EXPECT_TRUE(WaitForNet([&] { return guest_->sink.Count(KVCMSG_CHATDATA) == marks_; }));
        return guest_->sink.Count(id);
    }

    void Be(Role role)
    {
        ScriptedNetRole::Be(role == kAtHost ? 1 : 0, role == kAtHost ? 0 : 2);
        gNetGame = role == kAtHost ? &host_->game : nullptr;
    }

    FakeNetwork network_;
    std::unique_ptr<Machine> host_;
    std::unique_ptr<Machine> guest_;
    int enemyX_ = 0, enemyY_ = 0, allyX_ = 0, allyY_ = 0;
    int partnerX_ = 0, partnerY_ = 0, otherX_ = 0, otherY_ = 0;
    int marks_ = 0;

private:
    bool installed_ = false;
    NetPlayHooks oldPlay_ = {};
    NetNotifyHandlers oldHandlers_ = {};
};

TEST_F(ReceivedRulesTest, IllegalRecordsAreRefusedEverywhereOnceAndPassedOnToNobody)
{
    enum Kind { kAction, kLabel };
    struct Case {
        const char* what;
        bool legal;
        Kind kind;
        std::function<void()> arrange; // before the record is made (may be empty)
        std::function<ActionResultRecord()> action;
        std::function<LabelChangeRecord()> label;
        NetSyncDrop reason;
    };
    const auto none = std::function<void()>();
    const auto noLabel = std::function<LabelChangeRecord()>();
    const auto noAction = std::function<ActionResultRecord()>();
    const int ex = enemyX_, ey = enemyY_;
    const Case cases[] = {
        // 1. The battle seed is the one every machine derives.
        {"a move with the derived seed", true, kAction, none, [] { return Move(kMover, 10, 12); },
         noLabel, kNetSyncDropSeed},
        {"a move with a seed of the sender's choice", false, kAction, none,
         [] {
             ActionResultRecord r = Move(kMover, 10, 12);
             r.battleSeed += 1;
             return r;
         },
         noLabel, kNetSyncDropSeed},
        {"an attack with a chosen seed", false, kAction, none,
         [ex, ey] {
             ActionResultRecord r = Action(kMover, kCommandAttack, ex, ey);
             r.battleSeed = 12345;
             return r;
         },
         noLabel, kNetSyncDropSeed},
        // 2. The target is one the target search offers.
        {"an attack on the enemy beside it", true, kAction, none,
         [ex, ey] { return Action(kMover, kCommandAttack, ex, ey); }, noLabel, kNetSyncDropRefused},
        {"an attack 5 hexes away with range 1", false, kAction, none,
         [] { return Action(kMover, kCommandAttack, 15, 10); }, noLabel, kNetSyncDropRefused},
        {"an attack on an ally", false, kAction, none,
         [this] { return Action(kMover, kCommandAttack, allyX_, allyY_); }, noLabel,
         kNetSyncDropRefused},
        {"an attack by a party with no target in range, on an empty hex it could reach", false,
         kAction, none, [] { return Action(kFar, kCommandAttack, 18, 10); }, noLabel,
         kNetSyncDropRefused},
        {"an artillery shot past its range of 3", false, kAction, none,
         [] { return Action(kOtherArm, kCommandAttack, 15, 10); }, noLabel, kNetSyncDropRefused},
        // A person's ranged weapon does not fire after a move, whatever a
        // computer player of the host may do.
        {"an artillery shot in range after a move", false, kAction, none,
         [] {
             const Party& a = GetPartyTable()[kOtherArm];
             ActionResultRecord r = Action(kOtherArm, kCommandAttack, 13, 10);
             HexInfo around[kDirectionCount];
             GetNeighbourHexes(a.x, a.y, around);
             for (const HexInfo& hex : around) {
                 const int d = GetHexDistance(hex.x, hex.y, 13, 10);
                 if (hex.party == kNoParty && d >= 2 && d <= 3) {
                     r.destX = static_cast<uint8_t>(hex.x);
                     r.destY = static_cast<uint8_t>(hex.y);
                     break;
                 }
             }
             EXPECT_FALSE(r.destX == a.x && r.destY == a.y) << "a neighbour to move to";
             return r;
         },
         noLabel, kNetSyncDropRefused},
        // 3. The merge target is one the merge chooser lists.
        {"a merge into the tank beside it", true, kAction, none,
         [this] { return Action(kMover, kCommandMerge, partnerX_, partnerY_); }, noLabel,
         kNetSyncDropRefused},
        {"a merge 10 hexes away", false, kAction, none,
         [] { return Action(kMover, kCommandMerge, 20, 10); }, noLabel, kNetSyncDropRefused},
        {"a merge into another weapon", false, kAction, none,
         [this] { return Action(kMover, kCommandMerge, otherX_, otherY_); }, noLabel,
         kNetSyncDropRefused},
        // 4. Labels keep the label window's rules.
        {"a victory label on its own party", true, kLabel, none, noAction,
         [] { return PartyLabel(kVictory1, kMover); }, kNetSyncDropRefused},
        {"a party label on an enemy party", true, kLabel, none, noAction,
         [] { return PartyLabel(0, kEnemy); }, kNetSyncDropRefused},
        {"a victory label on an enemy party", false, kLabel, none, noAction,
         [] { return PartyLabel(kVictory1, kEnemy); }, kNetSyncDropRefused},
        {"a victory label by card 2", false, kLabel, none, noAction,
         [] { return PartyLabel(kVictory1 + 1, kMover); }, kNetSyncDropRefused},
        {"a victory label on a plain hex", false, kLabel, none, noAction,
         [] {
             LabelChangeRecord r;
             const LabelHex hex = {5, 5};
             FillLabelChangeRecord(&r, 1, kVictory1, kNoBuilding, "here", kPlain, &hex, 0);
             return r;
         },
         kNetSyncDropRefused},
        {"a victory label removed", false, kLabel,
         [] { ASSERT_EQ(ApplyPartyLabel(kVictory1, kMover, "keep"), 1); }, noAction,
         [] { return PartyLabel(kVictory1, kNoParty); }, kNetSyncDropRefused},
        {"a victory label moved", false, kLabel,
         [] { ASSERT_EQ(ApplyPartyLabel(kVictory1, kMover, "keep"), 1); }, noAction,
         [] { return PartyLabel(kVictory1, kPartner); }, kNetSyncDropRefused},
        {"a party label that lets go of the victory label", false, kLabel,
         [] { ASSERT_EQ(ApplyPartyLabel(kVictory1, kMover, "keep"), 1); }, noAction,
         [] { return PartyLabel(0, kMover); }, kNetSyncDropRefused},
        {"a victory label when they are off", false, kLabel,
         [] { GetGameHeader()->victoryLabels = 0; }, noAction,
         [] { return PartyLabel(kVictory1, kMover); }, kNetSyncDropRefused},
    };

    StateTablesCopy start;
    start.Take();
    for (const Role role : {kAtHost, kAtGuest}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (role == kAtHost ? " at the host" : " at a guest"));
            start.Restore();
            ResetMoveSelectionState();
            ClearTargetMarks();
            GetGameHeader()->currentNation = 1;
            GetGameHeader()->phase = kPhaseAction;
            ResetPercentileSequence(); // as at the network start, on every machine
            StartNetBattleSeeds(kPhaseWord);
            Be(role);
            if (c.arrange)
                c.arrange();
            const uint32_t drops = DropLines();
            const int relayId = c.kind == kAction ? NETMSG_ACTION_RESULT : NETMSG_LABEL_CHANGE;
            const int relayed = SentToGuest(relayId);
            const uint64_t before = HashGameState();
            if (c.kind == kAction)
                Receive(role, c.action());
            else
                Receive(role, c.label());
            if (c.legal) {
                EXPECT_NE(HashGameState(), before) << "applied";
                EXPECT_EQ(DropLines(), drops);
                if (role == kAtHost) {
                    EXPECT_EQ(SentToGuest(relayId), relayed + 1) << "passed on";
                }
                continue;
            }
            EXPECT_EQ(HashGameState(), before) << "nothing changed";
            EXPECT_EQ(DropLines(), drops + 1) << "one line in the drop log";
            const std::vector<NetSyncDropEntry> log = NetSyncDroppedEntries();
            if (DropLines() == drops + 1 && !log.empty()) {
                EXPECT_EQ(log.back().reason, c.reason) << NetSyncDropName(log.back().reason);
                EXPECT_EQ(log.back().nation, 1u);
            }
            if (role == kAtHost) {
                EXPECT_EQ(SentToGuest(relayId), relayed) << "passed on to nobody";
            }
        }
    }
}

// The host's computer nation's records (42) carry the derived seed as well.
TEST_F(ReceivedRulesTest, AComputerActionWithAnotherSeedIsRefused)
{
    Be(kAtGuest);
    GetGameHeader()->currentNation = 4;
    GetGameHeader()->phase = kPhaseAction;
    StartNetBattleSeeds(kPhaseWord);
    PartyAction a = {};
    a.party = kComputer;
    a.kind = kActionMove;
    a.moveFirst = 1;
    a.destX = 30;
    a.destY = 32;
    a.battleSeed = GetNetBattleSeed() ^ 1;
    const uint64_t before = HashGameState();
    OnNetAction(&a);
    EXPECT_EQ(HashGameState(), before);
    ASSERT_EQ(NetSyncDroppedCount(), 1u);
    EXPECT_EQ(NetSyncDroppedEntries().back().reason, kNetSyncDropSeed);
    a.battleSeed = GetNetBattleSeed();
    OnNetAction(&a);
    EXPECT_EQ(GetPartyTable()[kComputer].y, 32);
    EXPECT_EQ(NetSyncDroppedCount(), 1u);
    EXPECT_EQ(GetNetActionCount(), 1u) << "the next action fights with the next seed";
}

// 5. A guest's nation choice: funds no person could type into the
// conditions form are refused at the host (one drop line) and held to the
// form's limit, so the choice goes on; a machine given such a record
// refuses it; the lists of a chosen nation are its production type's, never
// the record's own.
TEST_F(ReceivedRulesTest, ANationSetupWithImpossibleFundsIsHeldToTheFormAndListsComeFromTheType)
{
    GetGameHeader()->productionTypesInUse = 1;
    GetNationTable()[0].productionType = 0;
    NetGame& host = host_->game;
    host.settings.choosingSlot = 1;
    NationSetup record = {};
    record.slot = 1;
    record.nation = 1;
    record.funds = 4000000000u;
    record.productionType = 0;
    std::memset(record.productionLists, kArtillery, sizeof record.productionLists);
    std::snprintf(record.nationName, sizeof record.nationName, "Cheat");
    std::snprintf(record.productionTypeName, sizeof record.productionTypeName, "Any");
    uint8_t message[120];
    ASSERT_EQ(PackNationSetupMessage(record, message), sizeof message);
    // Had it come to a guest among the records of message 7, it would be
    // refused there.
    const Nation kept = GetNationTable()[0];
    EXPECT_EQ(ApplyNetNationSetup(1, record), kNetSetupBadFunds);
    EXPECT_EQ(std::memcmp(&kept, &GetNationTable()[0], sizeof kept), 0);

    const int settingsSent = SentToGuest(KVCMSG_GAMESETTING_GAME);
    const uint32_t drops = DropLines();
    host.OnNetMessage(message, sizeof message, host.slotDpid[1], host.slotDpid[0]);
    EXPECT_EQ(DropLines(), drops + 1);
    EXPECT_EQ(host.settings.setup[1].nation, 1u) << "the choice is kept";
    EXPECT_EQ(host.settings.setup[1].funds, static_cast<uint32_t>(kBudgetMax))
        << "held to the form's limit";
    EXPECT_EQ(SentToGuest(KVCMSG_GAMESETTING_GAME), settingsSent + 1) << "the choice goes on";
    ASSERT_EQ(ApplyNetNationSetup(1, host.settings.setup[1]), kNetSetupApplied);
    const Nation& n = GetNationTable()[0];
    EXPECT_EQ(uint32_t{n.funds}, static_cast<uint32_t>(kBudgetMax));
    EXPECT_EQ(std::memcmp(n.productionLists, GetProductionTable()[n.productionType].lists,
                          sizeof n.productionLists),
              0);

    // The form's limit itself passes without a drop.
    record.funds = 9999999;
    ASSERT_EQ(PackNationSetupMessage(record, message), sizeof message);
    host.settings.choosingSlot = 1;
    host.OnNetMessage(message, sizeof message, host.slotDpid[1], host.slotDpid[0]);
    EXPECT_EQ(DropLines(), drops + 1);
    EXPECT_EQ(SentToGuest(KVCMSG_GAMESETTING_GAME), settingsSent + 2);
}

// 6. A map or saved game comes only while the players gather and the map is
// chosen: a transfer into the conditions or a running game is dropped.
TEST_F(ReceivedRulesTest, ATransferIsTakenOnlyBeforeTheConditions)
{
    NetGame& guest = guest_->game;
    FileTransferHeader header = {};
    header.kind = kTransferKindMap;
    header.mode = kRleModeRaw;
    header.totalSize = kFileMapBytes;
    header.blockLength = kNetFileBlockBytes;
    header.blockCount = (kFileMapBytes + kNetFileBlockBytes - 1) / kNetFileBlockBytes;
    uint8_t message[kFileTransferHeaderBytes];
    PackFileTransferHeader(header, message);
    const struct {
        uint32_t state;
        bool taken;
    } cases[] = {{kNetStateMapChoice, true},
                 {kNetStateConditions, false},
                 {kNetStateRunning, false},
                 {kNetStateOver, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        guest.sessionState = c.state;
        FreeFileReceive(&guest.receiver);
        const uint32_t drops = DropLines();
        guest.OnNetMessage(message, sizeof message, DPID_SERVERPLAYER, 0);
        EXPECT_EQ(guest.receiver.active != 0, c.taken);
        EXPECT_EQ(DropLines(), drops + (c.taken ? 0u : 1u));
    }
    FreeFileReceive(&guest.receiver);
}

} // namespace
} // namespace scenario

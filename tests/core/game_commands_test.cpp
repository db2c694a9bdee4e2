// One change of the game, three ways of asking for it: the same production
// made by a person (the production dialog's command), by the computer player
// and by the network apply leaves the same bytes in the tables, and so does
// the same label change made here and received from another machine.
#include "think_fixture.h"

#include <vector>

#include "model/economy.h"
#include "model/labels.h"
#include "model/production.h"
#include "net/net_sync.h"
#include "think/turn_planning.h"

namespace {

using namespace think_test;

struct CommandUi : GameUiPort {
    int x = -1, y = -1;
    int GetMapCursorHex(int* cx, int* cy) override
    {
        if (x < 0)
            return 0;
        *cx = x;
        *cy = y;
        return 1;
    }
};

enum : unsigned { kSite = 7 };

// Everything a production may touch, as bytes.
struct TableBytes {
    std::vector<uint8_t> parties, building, nation, war, labels;
    bool operator==(const TableBytes& o) const
    {
        return parties == o.parties && building == o.building && nation == o.nation &&
               war == o.war && labels == o.labels;
    }
};

template <typename T> std::vector<uint8_t> BytesOf(const T* first, size_t count)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(first);
    return std::vector<uint8_t>(p, p + sizeof(T) * count);
}

std::string Hex(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) +
                   " against " + std::to_string(b[i]);
    }
    return a.size() == b.size() ? "equal" : "sizes differ";
}

class GameCommandsTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        if (IsSkipped())
            return;
        oldUi = SetGameUi(&ui);
    }
    void TearDown() override
    {
        SetGameUi(oldUi);
        ThinkTest::TearDown();
    }

    // Nation 1 in its production phase with three parties, a building of
    // the given housing holding one of them, and the tank on its ground list.
    void Stage(uint8_t housing)
    {
        GameHeader* h = GetGameHeader();
        h->currentNation = 1;
        h->phase = kPhaseProduction;
        h->turn = 3;
        GetGameModeBlock()->localGame = 1;
        for (int i = 0; i < kPartyCount; ++i)
            ClearParty(&GetPartyTable()[i]);
        for (int i = 0; i < 3; ++i)
            PlaceParty(static_cast<unsigned>(i), kTank, 20 + i, 20);
        // A slot emptied earlier keeps nothing of its old party.
        GetPartyTable()[1].flags = 0x0100;
        ClearParty(&GetPartyTable()[1]);
        Building& b = PlaceBuilding(kSite, kBuildingArmyBase, 1, 6, 5, 4, housing, 2);
        b.parties[0] = 0;
        Nation& n = GetNationTable()[0];
        std::memset(n.productionLists, kNoWeapon, sizeof n.productionLists);
        n.productionLists[kProductionListGround][0] = kTank;
        n.funds = 10000;
        n.marketRate = 80;
        *GetNationWarRecord(1, h->turn) = WarRecord{};
        ui.x = 6;
        ui.y = 5;
        FillContext();
    }

    TableBytes Snapshot()
    {
        TableBytes t;
        t.parties = BytesOf(GetPartyTable(), kPartyCount);
        t.building = BytesOf(&GetBuildingTable()[kSite], 1);
        t.nation = BytesOf(&GetNationTable()[0], 1);
        t.war = BytesOf(GetNationWarRecord(1, GetGameHeader()->turn), 1);
        t.labels = BytesOf(GetLabelTable(), kLabelCount);
        return t;
    }

    void ExpectSame(const TableBytes& a, const TableBytes& b, const char* what)
    {
        EXPECT_TRUE(a.parties == b.parties) << what << ": parties, " << Hex(a.parties, b.parties);
        EXPECT_TRUE(a.building == b.building)
            << what << ": building, " << Hex(a.building, b.building);
        EXPECT_TRUE(a.nation == b.nation) << what << ": nation, " << Hex(a.nation, b.nation);
        EXPECT_TRUE(a.war == b.war) << what << ": war record, " << Hex(a.war, b.war);
        EXPECT_TRUE(a.labels == b.labels) << what << ": labels, " << Hex(a.labels, b.labels);
    }

    CommandUi ui;
    GameUiPort* oldUi = nullptr;
};

TEST_F(GameCommandsTest, OneProductionGivesTheSameBytesOnEveryPath)
{
    for (uint8_t housing = 0; housing < 4; ++housing) {
        SCOPED_TRACE("housing " + std::to_string(housing));
        // A person: the production dialog's order list, confirmed.
        Stage(housing);
        ProductionOrder orders[kBuildingPartySlots];
        ProductionOrder candidates[kProductionCandidateCapacity];
        GetBuildingPartyList(kSite, orders);
        ASSERT_EQ(ListProducibleWeapons(kProductionListGround, candidates, 0), 1);
        ASSERT_EQ(AddProductionOrder(orders, candidates, 0, 4), 1);
        // The list leaves the nation's funds alone; its OK has the command
        // pay for the order.
        ASSERT_EQ(+GetNationTable()[0].funds, 10000u);
        ASSERT_EQ(ProduceParties(orders, 1, 4), 1);
        const TableBytes person = Snapshot();

        // The computer player.
        Stage(housing);
        ASSERT_EQ(ProduceComputerParty(kSite, kTank), 1);
        const TableBytes computer = Snapshot();

        // The network apply of another machine's production.
        Stage(housing);
        ASSERT_EQ(ApplyProduction(1, kSite, kTank), 1);
        const TableBytes network = Snapshot();

        ExpectSame(person, computer, "person against computer");
        ExpectSame(person, network, "person against network");
        const Party& made = GetPartyTable()[1];
        EXPECT_EQ(made.weapon, kTank);
        EXPECT_EQ(GetBuildingTable()[kSite].parties[1], 1);
        EXPECT_EQ(+GetNationTable()[0].funds,
                  10000u - static_cast<uint32_t>(ProductionCost(1, kTank)));
    }
}

// A label change made at this machine and the same change received.
struct LabelCapture {
    static std::vector<LabelChangeRecord>& Sent()
    {
        static std::vector<LabelChangeRecord> sent;
        return sent;
    }
    static void Send(const LabelChangeRecord* record, int) { Sent().push_back(*record); }
};

int HostHere()
{
    return 1;
}

TEST_F(GameCommandsTest, OneLabelChangeGivesTheSameBytesHereAndReceived)
{
    const NetPlayHooks oldPlay = gNetPlayHooks;
    gNetPlayHooks.SendLabelChange = LabelCapture::Send;
    gNetPlayHooks.IsSessionHost = HostHere;

    struct Change {
        const char* what;
        void (*make)();
    } changes[] = {
        {"party label", [] { StickPartyLabel(MakeLabelSlot(0, kLabelKindParty, 1), 2, "FIRST"); }},
        {"building label",
         [] {
             StickBuildingLabel(MakeLabelSlot(0, kLabelKindHex, 0), kSite, "HOME", 0, nullptr, 1);
         }},
        {"hex label",
         [] {
             const LabelHex at = {30, 31};
             StickBuildingLabel(MakeLabelSlot(0, kLabelKindHex, 2), kNoBuilding,
                                "A COMMENT OF MORE THAN THIRTY-TWO CHARACTERS", 1, &at, 0);
         }},
        {"victory label on a party",
         [] { StickPartyLabel(MakeLabelSlot(0, kLabelKindVictory, 0), 0, "KEEP"); }},
        {"removal",
         [] { StickPartyLabel(MakeLabelSlot(0, kLabelKindParty, 1), kNoParty, nullptr); }},
    };

    // The tables after each change, made at this machine. Victory labels go
    // on parties (the label rules of a network game take the changes).
    Stage(3);
    ClearAllLabels();
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabels = 1;
    GetGameHeader()->victoryLabelTarget = 0;
    LabelCapture::Sent().clear();
    std::vector<TableBytes> here;
    for (const Change& c : changes) {
        c.make();
        here.push_back(Snapshot());
    }
    ASSERT_EQ(LabelCapture::Sent().size(), std::size(changes));

    // The same records received.
    Stage(3);
    ClearAllLabels();
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabels = 1;
    GetGameHeader()->victoryLabelTarget = 0;
    const std::vector<LabelChangeRecord> sent = LabelCapture::Sent();
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(ApplyLabelChange(&sent[i]), 1) << changes[i].what;
        ExpectSame(here[i], Snapshot(), changes[i].what);
    }
    // And made in a local game.
    Stage(3);
    ClearAllLabels();
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i].make();
        ExpectSame(here[i], Snapshot(), changes[i].what);
    }
    gNetPlayHooks = oldPlay;
}

} // namespace

// Labels: sticking and removing with the refusals, the network record and its
// replay (with hostile indexes), automatic victory labels and building
// display names. The consistency checker runs after each change.
#include "tests/core/rules_fixture.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace rules_fixture;

const char kCaption[] = "\x83\x89\x83\x78\x83\x8b"; /* ラベル */
// この建物にはすでにラベルが貼ってあります。
const char kBuildingLabelled[] =
    "\x82\xb1\x82\xcc\x8c\x9a\x95\xa8\x82\xc9\x82\xcd\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78"
    "\x83\x8b\x82\xaa\x93\x5c\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// すでにラベルが貼ってあります。
const char kHexLabelled[] = "\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78\x83\x8b\x82\xaa\x93\x5c"
                            "\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// この部隊にはすでにラベルが貼ってあります。
const char kPartyLabelled[] =
    "\x82\xb1\x82\xcc\x95\x94\x91\xe0\x82\xc9\x82\xcd\x82\xb7\x82\xc5\x82\xc9\x83\x89\x83\x78"
    "\x83\x8b\x82\xaa\x93\x5c\x82\xc1\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";

std::vector<LabelChangeRecord> gSent;
std::vector<int> gSentMessages;
void RecordSend(const LabelChangeRecord* record, int message)
{
    gSent.push_back(*record);
    gSentMessages.push_back(message);
}
int gHost = 0;
int IsHost()
{
    return gHost;
}

// Everything a label change may touch: the label table and the parties.
struct Snapshot {
    std::vector<uint8_t> bytes;
    Snapshot()
    {
        const uint8_t* labels = reinterpret_cast<const uint8_t*>(GetLabelTable());
        const uint8_t* parties = reinterpret_cast<const uint8_t*>(GetPartyTable());
        bytes.assign(labels, labels + sizeof(Label) * kLabelCount);
        bytes.insert(bytes.end(), parties, parties + sizeof(Party) * kPartyCount);
    }
    bool operator==(const Snapshot& other) const { return bytes == other.bytes; }
};

class LabelTest : public RulesTest {
protected:
    NetPlayHooks oldNet{};
    void SetUp() override
    {
        RulesTest::SetUp();
        oldNet = gNetPlayHooks;
        if (IsSkipped())
            return;
        gSent.clear();
        gSentMessages.clear();
        gHost = 0;
        gNetPlayHooks.SendLabelChange = RecordSend;
        gNetPlayHooks.IsSessionHost = IsHost;
        AddBuilding(0, kBuildingCapital, 1, 2, 2, "Blue Town");
        AddBuilding(1, kBuildingCity, 2, 10, 10, "Red City");
        AddBuilding(2, kBuildingAirBase, 2, 12, 10);
        AddParty(0, 3, 3);
        AddParty(1, 4, 4);
        AddParty(40, 20, 20);
        ASSERT_EQ(Broken(), "");
    }
    void TearDown() override
    {
        gNetPlayHooks = oldNet;
        RulesTest::TearDown();
    }
    const Label& L(unsigned slot) { return GetLabelTable()[slot]; }
};

constexpr unsigned kBlueParty0 = 0, kBlueHex0 = 4, kBlueHex1 = 5, kBlueVictory0 = 8;

TEST_F(LabelTest, BuildingLabelFieldsAndSecondLabelRefused)
{
    ASSERT_EQ(StickBuildingLabel(kBlueHex0, 1, "target", 0, nullptr, 1), 1);
    EXPECT_CONSISTENT();
    const Label& l = L(kBlueHex0);
    EXPECT_EQ(+l.target, 1u);
    EXPECT_EQ(l.x, 10);
    EXPECT_EQ(l.y, 10);
    EXPECT_EQ(+l.subject, unsigned{kBuildingCity});
    EXPECT_EQ(+l.income, 300u);
    EXPECT_EQ(l.owner, 2);
    EXPECT_EQ(l.isHexLabel, 1);
    EXPECT_EQ(l.weaponType, kNone8);
    EXPECT_EQ(std::memcmp(l.name, GetTerrainTypeTable()[kBuildingCity].name, 16), 0);
    EXPECT_STREQ(l.comment, "target");

    // Refused from another hex slot and from a victory slot of the group, and
    // for the slot itself; another group may label it.
    for (unsigned slot : {kBlueHex1, kBlueVictory0, kBlueHex0}) {
        SCOPED_TRACE(slot);
        ui.calls.clear();
        Snapshot before;
        EXPECT_EQ(StickBuildingLabel(slot, 1, "again", 0, nullptr, 1), 0);
        EXPECT_TRUE(before == Snapshot());
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0], std::string("box:") + kCaption + "|" + kBuildingLabelled);
    }
    // Not in another nation's turn; in its own.
    EXPECT_EQ(StickBuildingLabel(MakeLabelSlot(1, kLabelKindHex, 0), 1, "", 0, nullptr, 1), 0);
    GetGameHeader()->currentNation = 2;
    EXPECT_EQ(StickBuildingLabel(MakeLabelSlot(1, kLabelKindHex, 0), 1, "", 0, nullptr, 1), 1);
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, HexLabelRefusedOnALabelledHex)
{
    LabelHex hex = {7, 8};
    ASSERT_EQ(StickBuildingLabel(kBlueHex0, 255, "ford", 3, &hex, 1), 1);
    EXPECT_EQ(+L(kBlueHex0).target, unsigned{kLabelTargetHex});
    EXPECT_EQ(+L(kBlueHex0).subject, 3u);
    EXPECT_CONSISTENT();
    Snapshot before;
    EXPECT_EQ(StickBuildingLabel(kBlueHex1, 255, "ford", 3, &hex, 1), 0);
    EXPECT_TRUE(before == Snapshot());
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0], std::string("box:") + kCaption + "|" + kHexLabelled);
    // The slot itself may be stuck again on its own hex; removing clears it.
    EXPECT_EQ(StickBuildingLabel(kBlueHex0, 255, "ford 2", 3, &hex, 1), 1);
    EXPECT_EQ(StickBuildingLabel(kBlueHex0, 255, nullptr, 0, nullptr, 1), 1);
    EXPECT_EQ(+L(kBlueHex0).target, unsigned{kLabelTargetFree});
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, PartyLabelRefusedMovedAndRemoved)
{
    ASSERT_EQ(StickPartyLabel(kBlueParty0, 40, "enemy tank"), 1);
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetPartyTable()[40].labels[0], kBlueParty0);
    const Label& l = L(kBlueParty0);
    EXPECT_EQ(+l.target, 41u);
    EXPECT_EQ(l.x, kNone8);
    EXPECT_EQ(l.owner, 2);
    EXPECT_EQ(+l.experience, 20u);
    EXPECT_EQ(l.weaponType, GetWeaponTable()[kTank].weaponType);

    Snapshot before;
    EXPECT_EQ(StickPartyLabel(kBlueParty0 + 1, 40, "twice"), 0);
    EXPECT_TRUE(before == Snapshot());
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0], std::string("box:") + kCaption + "|" + kPartyLabelled);

    // Moving the slot to another party frees the first party's byte.
    ASSERT_EQ(StickPartyLabel(kBlueParty0, 1, "mine"), 1);
    EXPECT_EQ(GetPartyTable()[40].labels[0], kNoLabelSlot);
    EXPECT_EQ(GetPartyTable()[1].labels[0], kBlueParty0);
    EXPECT_CONSISTENT();
    ASSERT_EQ(StickPartyLabel(kBlueParty0, 255, nullptr), 1);
    EXPECT_EQ(GetPartyTable()[1].labels[0], kNoLabelSlot);
    EXPECT_EQ(+L(kBlueParty0).target, unsigned{kLabelTargetFree});
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, BuildingLabelOverAPartyVictoryLabelLetsThePartyGo)
{
    ASSERT_EQ(StickPartyLabel(kBlueVictory0, 0, "keep"), 1);
    ASSERT_EQ(GetPartyTable()[0].labels[0], kBlueVictory0);
    ASSERT_EQ(StickBuildingLabel(kBlueVictory0, 0, "hold", 0, nullptr, 0), 1);
    EXPECT_EQ(GetPartyTable()[0].labels[0], kNoLabelSlot);
    EXPECT_EQ(+L(kBlueVictory0).target, 0u);
    EXPECT_CONSISTENT();
    // The party may carry a label of the group again.
    EXPECT_EQ(StickPartyLabel(kBlueVictory0 + 1, 0, "again"), 1);
    EXPECT_EQ(GetPartyTable()[0].labels[0], kBlueVictory0 + 1);

    // The same through the network form, onto a plain hex.
    LabelHex hex = {7, 8};
    ASSERT_EQ(ApplyBuildingLabel(kBlueVictory0 + 1, 255, "ford", 3, &hex), 1);
    EXPECT_EQ(GetPartyTable()[0].labels[0], kNoLabelSlot);
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, WrongSlotKindsAndIndexesAreRefusedWithoutABox)
{
    EXPECT_EQ(StickPartyLabel(kBlueHex0, 0, ""), 0);
    EXPECT_EQ(StickBuildingLabel(kBlueParty0, 0, "", 0, nullptr, 0), 0);
    EXPECT_EQ(StickPartyLabel(48, 0, ""), 0);
    EXPECT_EQ(StickPartyLabel(kBlueParty0, 2, ""), 0) << "empty slot";
    EXPECT_EQ(StickBuildingLabel(kBlueHex0, 3, "", 0, nullptr, 0), 0) << "empty building";
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(LabelTest, NetworkSendsTheChangeAndNotARefusal)
{
    GetGameModeBlock()->localGame = 0;
    GetMapHex(20, 20)->visibility |= 1; // nation 1 sees party 40
    struct Case {
        int host, message;
    } const cases[] = {{1, kMsgLabelChangeToAll}, {0, kMsgLabelChangeToHost}};
    for (const Case& c : cases) {
        gHost = c.host;
        gSent.clear();
        gSentMessages.clear();
        ASSERT_EQ(StickPartyLabel(kBlueParty0, 40, "x"), 1);
        EXPECT_EQ(StickPartyLabel(kBlueParty0 + 1, 40, "y"), 0);
        ASSERT_EQ(gSent.size(), 1u);
        EXPECT_EQ(gSentMessages[0], c.message);
        EXPECT_EQ(gSent[0].slot, kBlueParty0);
        EXPECT_EQ(gSent[0].target, 40);
        ASSERT_EQ(StickPartyLabel(kBlueParty0, 255, nullptr), 1);
    }
}

TEST_F(LabelTest, ChangeRecordRoundTripReplaysTheSameTable)
{
    GetGameModeBlock()->localGame = 0;
    // Victory labels on buildings, party 40 seen: the label rules of a
    // network game take every change below.
    GetGameHeader()->victoryLabels = 1;
    GetGameHeader()->victoryLabelTarget = 1;
    GetMapHex(20, 20)->visibility |= 1;
    LabelHex hex = {7, 8};
    ASSERT_EQ(StickBuildingLabel(kBlueHex0, 255, "ford", 3, &hex, 9), 1);
    ASSERT_EQ(StickBuildingLabel(kBlueVictory0, 0, "hold the capital", 0, nullptr, 1), 1);
    ASSERT_EQ(StickPartyLabel(kBlueParty0, 40, "enemy"), 1);
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_EQ(gSent[0].extra, 9);
    EXPECT_EQ(gSent[0].x, 7);
    EXPECT_EQ(gSent[1].x, kNone8);
    Snapshot sender;

    // Byte image of each record, read back as a peer would.
    std::vector<std::vector<uint8_t>> wire;
    for (const LabelChangeRecord& r : gSent) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
        wire.emplace_back(b, b + sizeof r);
    }
    EXPECT_EQ(wire[2][0], 0);
    EXPECT_EQ(wire[2][1], kBlueParty0);
    EXPECT_EQ(wire[2][2], 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wire[2][3])), "enemy");

    ClearAllLabels();
    for (const std::vector<uint8_t>& bytes : wire) {
        LabelChangeRecord r;
        std::memcpy(&r, bytes.data(), sizeof r);
        EXPECT_EQ(ApplyLabelChange(&r), 1);
    }
    EXPECT_TRUE(sender == Snapshot());
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, HostileRecordsChangeNothing)
{
    auto make = [](uint8_t isHex, uint8_t slot, uint8_t target, uint8_t terrain, uint8_t x,
                   uint8_t y) {
        LabelChangeRecord r;
        std::memset(&r, 'A', sizeof r); // comment without a NUL
        r.isHexLabel = isHex;
        r.slot = slot;
        r.target = target;
        r.terrain = terrain;
        r.x = x;
        r.y = y;
        return r;
    };
    const LabelChangeRecord cases[] = {
        make(0, 48, 0, 0, 255, 255),  // slot outside the nations' groups
        make(0, 255, 0, 0, 255, 255), // slot far outside
        make(0, 4, 0, 0, 255, 255),   // party label into a hex slot
        make(0, 0, 160, 0, 255, 255), // party id outside the table
        make(0, 0, 2, 0, 255, 255),   // empty party slot
        make(1, 4, 200, 0, 255, 255), // building outside the table
        make(1, 4, 3, 0, 255, 255),   // empty building
        make(1, 0, 1, 0, 255, 255),   // building label into a party slot
        make(1, 4, 255, 16, 7, 8),    // terrain outside the table
        make(1, 4, 255, 3, 48, 8),    // hex off the map
        make(1, 4, 255, 3, 7, 200),   // hex off the map
        make(2, 4, 1, 0, 255, 255),   // neither form
    };
    for (const LabelChangeRecord& r : cases) {
        SCOPED_TRACE(int{r.slot});
        Snapshot before;
        EXPECT_EQ(ApplyLabelChange(&r), 0);
        EXPECT_TRUE(before == Snapshot());
    }
    EXPECT_EQ(ApplyLabelChange(nullptr), 0);
    // A valid record with an unterminated comment keeps 32 bytes.
    LabelChangeRecord ok = make(0, 0, 40, 0, 255, 255);
    ASSERT_EQ(ApplyLabelChange(&ok), 1);
    EXPECT_EQ(std::strlen(L(0).comment), 32u);
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, ReplayedLabelOnAPartyHoldingAnotherLetsTheOtherGo)
{
    ASSERT_EQ(ApplyPartyLabel(0, 40, "a"), 1);
    ASSERT_EQ(ApplyPartyLabel(1, 40, "b"), 1);
    EXPECT_EQ(+L(0).target, unsigned{kLabelTargetFree});
    EXPECT_EQ(GetPartyTable()[40].labels[0], 1);
    EXPECT_CONSISTENT();
}

TEST_F(LabelTest, AutomaticVictoryLabelsUpToFourPerNation)
{
    // Five named victory targets of red; one named neutral city.
    for (unsigned i = 0; i < 5; ++i) {
        Building& b = AddBuilding(3 + i, kBuildingCity, 2, 20 + int(i), 30, "");
        std::snprintf(b.name, sizeof b.name, "Fort %u", i);
        b.named = 1;
        b.victoryTarget = 1;
    }
    Building& neutral = AddBuilding(8, kBuildingCity, kNeutralNation, 40, 40, "Free");
    neutral.named = 1;
    AutoLabelVictoryBuildings();
    EXPECT_CONSISTENT();
    for (unsigned i = 0; i < 4; ++i) {
        unsigned slot = MakeLabelSlot(1, kLabelKindVictory, i);
        EXPECT_EQ(GetBuildingTable()[3 + i].autoLabel, slot + 1);
        EXPECT_EQ(+L(slot).target, 3 + i);
        EXPECT_EQ(std::string(L(slot).comment), "Fort " + std::to_string(i));
        EXPECT_EQ(FindBuildingLabel(3 + i), slot);
    }
    EXPECT_EQ(GetBuildingTable()[7].autoLabel, 0) << "no fifth label";
    EXPECT_EQ(GetBuildingTable()[7].nameShown, 1);
    EXPECT_EQ(neutral.nameShown, 1);
    EXPECT_EQ(FindBuildingLabel(8), kNoLabelSlot);

    ClearNationLabels(2);
    EXPECT_CONSISTENT();
    EXPECT_EQ(GetBuildingTable()[3].victoryTarget, 0);
    EXPECT_EQ(GetBuildingTable()[3].autoLabel, 0);
    EXPECT_EQ(+L(MakeLabelSlot(1, kLabelKindVictory, 0)).target, unsigned{kLabelTargetFree});
}

TEST_F(LabelTest, AnAutomaticLabelLetGoOfLeavesItsBuildingWithNone)
{
    // Red's city gets its automatic victory label; every way its slot can
    // be emptied or given to another label lets the building's byte go.
    const unsigned slot = MakeLabelSlot(1, kLabelKindVictory, 0);
    Building& city = GetBuildingTable()[1];
    GetGameHeader()->currentNation = 2; // labels change in their nation's turn
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"removed",
         [slot] { ASSERT_EQ(StickBuildingLabel(slot, kNoBuilding, nullptr, 0, nullptr, 0), 1); }},
        {"a party label in its slot", [slot] { ASSERT_EQ(StickPartyLabel(slot, 40, "p"), 1); }},
        {"another building in its slot",
         [slot] { ASSERT_EQ(ApplyBuildingLabel(slot, 2, "b", 0, nullptr), 1); }},
        {"a hex in its slot",
         [slot] {
             const LabelHex hex = {30, 30};
             ASSERT_EQ(ApplyBuildingLabel(slot, kNoBuilding, "h", 1, &hex), 1);
         }},
        {"replayed removal", [slot] { ASSERT_EQ(ApplyPartyLabel(slot, kNoParty, nullptr), 1); }},
        {"the nation's labels cleared", [] { ClearNationLabels(2); }},
        {"every label cleared", [] { ClearAllLabels(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        ClearAllLabels();
        city.named = 1;
        city.victoryTarget = 1;
        AutoLabelVictoryBuildings();
        ASSERT_EQ(city.autoLabel, slot + 1);
        EXPECT_CONSISTENT();
        way.second();
        EXPECT_EQ(city.autoLabel, 0);
        EXPECT_CONSISTENT();
    }
}

TEST_F(LabelTest, NetworkGameDropsVictoryTargets)
{
    Building& b = GetBuildingTable()[1];
    b.named = 1;
    b.victoryTarget = 1;
    Building& base = GetBuildingTable()[2];
    base.named = 1;
    ResetCapitalLabelFlags();
    EXPECT_EQ(b.victoryTarget, 0);
    EXPECT_EQ(b.named, 0);
    EXPECT_EQ(b.nameShown, 1);
    EXPECT_EQ(base.nameShown, 1);
    EXPECT_EQ(base.named, 1);
}

TEST_F(LabelTest, BuildingDisplayNames)
{
    char name[33];
    Building& city = GetBuildingTable()[1];
    // Kind name first, then its own name once named and shown.
    EXPECT_EQ(GetBuildingDisplayName(1, 1, name), 0);
    char kindName[17] = {};
    std::memcpy(kindName, GetTerrainTypeTable()[kBuildingCity].name, 16);
    std::string expected(kindName);
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(std::string(name), expected);
    city.named = 1;
    city.nameShown = 1;
    EXPECT_EQ(GetBuildingDisplayName(1, 1, name), 0);
    EXPECT_STREQ(name, "Red City");
    // A hex label of the viewer's group names it for that viewer only (each
    // nation sticks its labels in its own turn).
    GetGameHeader()->currentNation = 3;
    ASSERT_EQ(
        StickBuildingLabel(MakeLabelSlot(2, kLabelKindHex, 0), 1, "  green's  ", 0, nullptr, 0), 1);
    EXPECT_EQ(GetBuildingDisplayName(3, 1, name), 1);
    EXPECT_STREQ(name, "green's");
    EXPECT_EQ(GetBuildingDisplayName(1, 1, name), 0);
    // A victory label of any group names it for every viewer.
    GetGameHeader()->currentNation = 2;
    ASSERT_EQ(StickBuildingLabel(MakeLabelSlot(1, kLabelKindVictory, 0), 1, "keep", 0, nullptr, 0),
              1);
    EXPECT_EQ(GetBuildingDisplayName(1, 1, name), 1);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(GetBuildingDisplayName(1, 250, name), 0);
    EXPECT_STREQ(name, "");
}

// A label names the building with its comment even when that is empty (or
// only spaces): the building's own name does not show through.
TEST_F(LabelTest, EmptyLabelCommentIsTheName)
{
    char name[33];
    Building& city = GetBuildingTable()[1];
    city.named = 1;
    city.nameShown = 1;
    struct Row {
        unsigned group, kind, viewer;
        const char* comment;
    } rows[] = {
        {2, kLabelKindHex, 3, ""},
        {2, kLabelKindHex, 3, "    "},
        {1, kLabelKindVictory, 1, ""},
    };
    for (const Row& row : rows) {
        ClearAllLabels();
        GetGameHeader()->currentNation = static_cast<uint8_t>(row.group + 1);
        ASSERT_EQ(StickBuildingLabel(MakeLabelSlot(row.group, row.kind, 0), 1, row.comment, 0,
                                     nullptr, 0),
                  1);
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(GetBuildingDisplayName(row.viewer, 1, name), 1) << row.group;
        EXPECT_STREQ(name, "") << row.group;
    }
}

TEST(LabelText, CopyNeverSplitsAShiftJisPair)
{
    char out[5];
    CopyGameText(out, sizeof out, "ab\x8e\xf1\x93\x73", 6); // "ab首都"
    EXPECT_STREQ(out, "ab\x8e\xf1");
    CopyGameText(out, sizeof out, "abc\x8e\xf1", 5);
    EXPECT_STREQ(out, "abc");
    CopyGameText(out, sizeof out, nullptr, 4);
    EXPECT_STREQ(out, "");
}

} // namespace

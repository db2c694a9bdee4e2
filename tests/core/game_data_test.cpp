// The data store: allocation, failure, empty tables, accessors and helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/game_data.h"
#include "model/game_ui_port.h"

namespace {

// Checks the data store from allocation to release. Most tests run on a fixture that allocates the
// tables before the body and frees them after it, then measure distances between table pointers,
// look for empty markers or try the lookup helpers. The allocation failure test works without the
// fixture: it swaps in a counting allocator, steered by two globals that must be set before each
// attempt, and a message box port that records instead of showing. Two further tests need no
// tables at all.
struct RecordingUi : GameUiPort {
    std::vector<std::string> boxes;
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        // Joined as caption, text, style, owner, so "ERROR|Memory Error|0|0" is the text "Memory
        // Error" under the caption "ERROR".
        boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style) + "|" +
                        std::to_string(owner));
        return kIdOk;
    }
};

int gAllocCalls = 0;
// Index of the call that fails, counted from 0; -1 matches no call.
int gFailAt = -1;
std::vector<void*> gLive;

void* CountingAlloc(size_t bytes)
{
    // The failing call is counted too: failing at index 2 leaves the counter at 3.
    int call = gAllocCalls++;
    if (call == gFailAt)
        return nullptr;
    void* p = std::malloc(bytes);
    return p;
}

class GameDataTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs on null tables.
    void SetUp() override { ASSERT_EQ(AllocGameData(), 1); }
    void TearDown() override { FreeGameData(); }
};

TEST(GameDataAlloc, EachFailingPieceShowsOneBoxAndLeavesNothing)
{
    // With failAt 6 the first six pieces have already been obtained, and the getters must still
    // return null afterwards.
    for (int failAt = 0; failAt < 7; ++failAt) {
        RecordingUi ui;
        GameUiPort* old = SetGameUi(&ui);
        gAllocCalls = 0;
        gFailAt = failAt;
        SetGameDataAllocator(CountingAlloc);
        EXPECT_EQ(AllocGameData(), 0) << failAt;
        // Both hooks are put back before the ASSERT below, which returns from the test when it
        // fails; ui is a local, and a port pointer left behind would dangle.
        SetGameDataAllocator(nullptr);
        SetGameUi(old);
        EXPECT_EQ(gAllocCalls, failAt + 1) << "stops at the first failure";
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0], "ERROR|Memory Error|0|0");
        EXPECT_EQ(GetGameHeader(), nullptr);
        EXPECT_EQ(GetWorkArea(), nullptr);
        EXPECT_EQ(GetProductionTable(), nullptr);
        EXPECT_EQ(GetGameModeBlock(), nullptr);
        EXPECT_EQ(GetSettings(), nullptr);
        // LeakSanitizer reports anything the failed allocation kept.
    }
}

TEST_F(GameDataTest, TablesSitAtTheirBlockOffsets)
{
    // The differences between neighbouring offsets give the room for each table: 27190 - 13366 =
    // 13824 bytes is 48 * 48 hexes of 6 bytes, and the byte layer after it takes 2304, one per
    // hex.
    auto base = reinterpret_cast<uint8_t*>(GetGameHeader());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetBuildingTable()) - base, 86);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetNationTable()) - base, 12886);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapHexTable()) - base, 13366);
    EXPECT_EQ(GetHexByteLayer() - base, 27190);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetHexDisplayTable()) - base, 29494);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetReachGrid()) - base, 47926);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetRangeQueue()) - base, 57142);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapLabelTable()) - base, 61750);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetLabelTable()) - base, 71550);
    // One past the last label, which pins the table's size as well as its start.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetLabelTable() + kLabelCount) - base, 76530);

    auto party = reinterpret_cast<uint8_t*>(GetPartyTable());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetWarRecordTable()) - party, 6240);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetSettings()) - party, 19976);
    // 22828 - 19976 makes the settings record 2852 bytes long.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetSettings() + 1) - party, 22828);

    auto weapons = reinterpret_cast<uint8_t*>(GetWeaponTable());
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(GetTerrainTypeTable()) - weapons, 16575)
        << "the terrain accessor reads the spare bytes until the built-in tables load";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetThinkProgramTable()) - weapons, 17023);
    // Three programs fill 18175 - 17023 = 1152 bytes, 384 each.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetThinkProgramTable() + 3) - weapons, 18175);
}

TEST_F(GameDataTest, ThinkProgramCountIsThreeAndEndsTheWeaponBlock)
{
    EXPECT_EQ(GetThinkProgramCount(), 3);
    auto weapons = reinterpret_cast<uint8_t*>(GetWeaponTable());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetThinkProgramTable() + GetThinkProgramCount()) - weapons,
              18175);
}

TEST_F(GameDataTest, LockAccessorsReturnTheGetterAddresses)
{
    // Lock and Get calls must agree, so callers can mix them on the same table.
    EXPECT_EQ(LockGameHeader(), GetGameHeader());
    EXPECT_EQ(LockBuildingTable(), GetBuildingTable());
    EXPECT_EQ(LockNationTable(), GetNationTable());
    EXPECT_EQ(LockMapHexTable(), GetMapHexTable());
    EXPECT_EQ(LockHexByteLayer(), GetHexByteLayer());
    EXPECT_EQ(LockMapLabelTable(), GetMapLabelTable());
    EXPECT_EQ(LockLabelTable(), GetLabelTable());
    EXPECT_EQ(LockPartyTable(), GetPartyTable());
    EXPECT_EQ(LockWarRecordTable(), GetWarRecordTable());
    EXPECT_EQ(LockWeaponTable(), GetWeaponTable());
    EXPECT_EQ(LockWorkArea(), GetWorkArea());
    EXPECT_EQ(LockGameBlock(), reinterpret_cast<uint8_t*>(GetGameHeader()));
    EXPECT_EQ(UnlockResourceData(), 0);
}

TEST_F(GameDataTest, FreshTablesAreEmpty)
{
    // Empty is 255 and not 0, because 0 is a valid party id; zero-filled tables would fail here.
    for (int p = 0; p < kPartyCount; ++p) {
        const Party& party = GetPartyTable()[p];
        ASSERT_EQ(party.weapon, 255) << p;
        ASSERT_EQ(party.x, 255);
        ASSERT_EQ(party.carrier, 255);
        for (uint8_t c : party.cargo)
            ASSERT_EQ(c, 255);
        for (uint8_t l : party.labels)
            ASSERT_EQ(l, 255);
    }
    for (int b = 0; b < kBuildingCount; ++b) {
        const Building& building = GetBuildingTable()[b];
        ASSERT_EQ(building.kind, 255) << b;
        ASSERT_EQ(building.x, 255);
        ASSERT_EQ(building.y, 255);
        for (uint8_t s : building.parties)
            ASSERT_EQ(s, 255);
    }
    for (int i = 0; i < kHexCount; ++i) {
        ASSERT_EQ(GetMapHexTable()[i].party, 255);
        ASSERT_EQ(GetMapHexTable()[i].building, 255);
        // The unary plus makes a temporary copy: gtest takes its arguments by reference, which
        // cannot bind to a packed field.
        ASSERT_EQ(+GetReachGrid()[i].total, 0xFFFF);
    }
    for (int i = 0; i < kLabelCount; ++i)
        ASSERT_EQ(+GetLabelTable()[i].target, 255);
    for (int i = 0; i < kMapLabelCount; ++i) {
        const MapLabel& label = GetMapLabelTable()[i];
        ASSERT_EQ(+label.link, 255);
        ASSERT_GT(label.x, 254);
        ASSERT_GT(label.y, 254);
    }
    for (int n = 0; n < kNationCount; ++n) {
        EXPECT_EQ(GetNationTable()[n].controller, kControllerAbsent);
        EXPECT_EQ(GetNationTable()[n].capitalX, 255);
        EXPECT_EQ(GetNationTable()[n].productionLists[2][19], 255);
    }
    for (int t = 0; t < kProductionTypeCount; ++t)
        EXPECT_EQ(GetProductionTable()[t].lists[0][0], 255);
    // These two start with real values instead of an empty marker.
    EXPECT_EQ(GetGameModeBlock()->localGame, 1u);
    EXPECT_EQ(GetGameHeader()->mapSize, 48);
}

TEST_F(GameDataTest, MapHexAddressing)
{
    auto base = reinterpret_cast<uint8_t*>(GetMapHexTable());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapHex(0, 0)) - base, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapHex(1, 0)) - base, 6);
    // One row down is 48 hexes * 6 bytes = 288, so (47, 47) lies at 47 * 288 + 47 * 6 = 13818.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapHex(0, 1)) - base, 288);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(GetMapHex(47, 47)) - base, 13818);
    EXPECT_EQ(GetMapHex(47, 47), &GetMapHexTable()[kHexCount - 1]);
}

TEST_F(GameDataTest, WeaponRecordsOfIndexesAndParties)
{
    const Weapon* table = GetWeaponTable();
    EXPECT_EQ(WeaponAt(0), table);
    EXPECT_EQ(WeaponAt(kWeaponSlots - 1), table + kWeaponSlots - 1);
    // The first index past the table already gives null, so callers must test the result before
    // using it.
    EXPECT_EQ(WeaponAt(kWeaponSlots), nullptr);
    EXPECT_EQ(WeaponAt(kNoWeapon), nullptr);
    EXPECT_EQ(WeaponAt(100000), nullptr);

    Party* parties = GetPartyTable();
    parties[3].weapon = 7;
    parties[4].weapon = kNoWeapon;
    EXPECT_EQ(WeaponOfParty(parties[3]), table + 7);
    EXPECT_EQ(WeaponOfParty(parties[4]), nullptr);
    EXPECT_EQ(WeaponOfPartyId(3), table + 7);
    EXPECT_EQ(WeaponOfPartyId(4), nullptr);
    EXPECT_EQ(WeaponOfPartyId(kPartyCount), nullptr);
    // PartyWeapon gives a reference and so cannot report "none"; use it just for parties known to
    // have a weapon.
    EXPECT_EQ(&PartyWeapon(3), table + 7);
}

// A plain TEST, so nothing is allocated here; it also depends on earlier tests having freed their
// tables.
TEST(GameDataWithoutTables, NoWeaponRecordBeforeAllocation)
{
    EXPECT_EQ(GetWeaponTable(), nullptr);
    EXPECT_EQ(WeaponAt(0), nullptr);
}

TEST(PartyIds, NationOfAPartyId)
{
    struct Case {
        unsigned id, nation;
    };
    // Each nation owns 40 ids in a row: 79 / 40 + 1 = 2, while 80 starts nation 3. Ids past the
    // parties give 255. The first entry names Case because the loop deduces the element type from
    // it.
    for (Case c : {Case{0, 1},
                   {39, 1},
                   {40, 2},
                   {79, 2},
                   {80, 3},
                   {120, 4},
                   {159, 4},
                   {255, 255},
                   {300, 255}}) {
        EXPECT_EQ(GetPartyNation(c.id), c.nation) << c.id;
    }
    // Passing this check does not make an id usable: 255 alone means "no party", yet valid ids end
    // at 159.
    EXPECT_FALSE(IsNoParty(254));
    EXPECT_TRUE(IsNoParty(255));
    EXPECT_TRUE(IsPartyId(159));
    EXPECT_FALSE(IsPartyId(160));
    EXPECT_TRUE(IsHexOnMap(47, 0));
    EXPECT_FALSE(IsHexOnMap(48, 0));
    // Coordinates are signed here, so a step off the top edge is refused too.
    EXPECT_FALSE(IsHexOnMap(0, -1));
}

} // namespace

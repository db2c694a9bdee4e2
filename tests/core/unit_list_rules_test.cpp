// The unit list's arithmetic over hand-made tables: slot filling, sorting by
// every column in both directions, row texts, status ranks, label marks,
// warning levels, the header hit test and the sizing to whole columns/rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "display/unit_list_rules.h"
#include "model/game_data.h"
#include "model/game_start.h"

namespace {

// Runs the unit list's rules against a small game held in memory. SetUp allocates the tables,
// makes nation 2 the current nation of a running local game and defines three weapons; Put then
// writes parties straight into nation 2's part of the party table. The tests fill a slot table
// from it, sort it or format a row, and compare the result with literal texts, ranks and levels.
// Each test starts from cleared tables, so a value that Put does not write must be set through the
// reference it returns.
class UnitListRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything below writes into the allocated tables. A fatal failure here also makes
        // GoogleTest skip the test body.
        ASSERT_EQ(AllocGameData(), 1);
        ClearGameTables();
        GetGameModeBlock()->localGame = 1;
        SetPhaseState(kPhaseStateGameRunning);
        GetGameHeader()->currentNation = 2;
        // Tests that need a computer player change the controller themselves, as LabelMarks does
        // for nation 4.
        for (int n = 0; n < kNationCount; ++n)
            GetNationTable()[n].controller = kControllerHuman;
        for (int i = 0; i < kPartyCount; ++i)
            ClearParty(&GetPartyTable()[i]);
        Weapon* weapons = GetWeaponTable();
        // MakeWeapon copies a name without its terminator, so these zeros end the shorter names.
        // Only records 0 to 3 are zeroed.
        std::memset(weapons, 0, sizeof(Weapon) * 4);
        // Type order and name order differ on purpose of the sort test: by type Charlie (0), Bravo
        // (6), Alpha (13); by name Alpha, Bravo, Charlie.
        MakeWeapon(0, "Bravo", 6, 100);
        MakeWeapon(1, "Alpha", 13, 50);
        MakeWeapon(2, "Charlie", 0, 200);
    }
    void TearDown() override
    {
        SetPhaseState(kPhaseStateNoGame);
        FreeGameData();
    }
    static void MakeWeapon(int id, const char* name, int type, int fuel)
    {
        Weapon& w = GetWeaponTable()[id];
        std::memcpy(w.name, name, std::min(std::strlen(name), sizeof w.name));
        w.weaponType = static_cast<uint8_t>(type);
        w.fuel = static_cast<uint16_t>(fuel);
        w.moveType = 1;
    }
    // Party in slot of nation 2.
    static Party& Put(int slot, int weapon, const char* name, int machines, int x = 10, int y = 20)
    {
        // Nations count from 1 and own kPartiesPerNation records each, so nation 2's slot 4 is
        // record 44.
        Party& p = GetPartyTable()[kPartiesPerNation + slot];
        std::memset(p.name, 0, sizeof p.name);
        std::memcpy(p.name, name, std::min(std::strlen(name), sizeof p.name));
        p.weapon = static_cast<uint8_t>(weapon);
        p.machines = static_cast<uint8_t>(machines);
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.morale = 30;
        p.fuel = 100;
        return p;
    }
    static std::string Slots(const PartySlotEntry* table, int n)
    {
        std::string s;
        // Slots are stored from 0 and shown from 1: slots 1, 4 and 9 give "2,5,10".
        for (int i = 0; i < n; ++i)
            s += std::to_string(table[i].slot + 1) + (i + 1 < n ? "," : "");
        return s;
    }
};

TEST_F(UnitListRulesTest, ListNationFollowsTheGame)
{
    EXPECT_EQ(GetListNation(), 2u);
    SetPhaseState(kPhaseStateNoGame);
    EXPECT_EQ(GetListNation(), 5u);
    PartySlotEntry table[kPartiesPerNation];
    // The return value counts parties, not entries: with none found, the table is still filled to
    // its last slot with empty markers.
    EXPECT_EQ(FillPartySlotTable(5, table), 0);
    EXPECT_EQ(table[39].slot, 39);
    EXPECT_EQ(table[39].weapon, kPartyListEmptyWeapon);
}

TEST_F(UnitListRulesTest, SortsEveryKeyWithEmptySlotsLast)
{
    Put(4, 0, "Delta", 2, 5, 9).experience = 35;
    Put(9, 1, "Alpha", 7, 5, 3).experience = 5;
    Put(1, 2, "Echo", 5, 1, 1).labels[1] = 3;
    PartySlotEntry table[kPartiesPerNation];
    ASSERT_EQ(FillPartySlotTable(2, table), 3);
    struct Case {
        int key;
        int descending;
        const char* first;
    } cases[] = {
        {kColumnSlot, 0, "1,2,3"},        {kColumnSlot, 1, "40,39,38"},
        {kColumnType, 0, "2,5,10"},       {kColumnType, 1, "10,5,2"},
        {kColumnPlace, 0, "2,10,5"},      {kColumnUnitName, 0, "10,5,2"},
        {kColumnWeaponName, 0, "10,5,2"}, {kColumnMachines, 0, "10,2,5"},
        {kColumnMachines, 1, "5,2,10"},   {kColumnLevel, 0, "5,2,10"},
        {kColumnLabel, 0, "5,10,2"},
    };
    for (const Case& c : cases) {
        // Refilled before each sort, so that one case's order cannot decide the ties of the next.
        FillPartySlotTable(2, table);
        // The direction follows the column's own sense. Key kColumnMachines with descending 0 puts
        // the most machines first: 7, 5, 2 is slots 10, 2, 5.
        SortPartySlots(2, table, c.key, c.descending, nullptr);
        EXPECT_EQ(Slots(table, 3), c.first) << "key " << c.key << " descending " << c.descending;
        // By slot number the empty slots take part in the order, hence "40,39,38" when descending.
        // Under the other keys they must stay behind the three parties.
        if (c.key != kColumnSlot) {
            for (int i = 3; i < kPartiesPerNation; ++i)
                EXPECT_EQ(table[i].weapon, kPartyListEmptyWeapon) << "key " << c.key;
        }
    }
}

TEST_F(UnitListRulesTest, StatusRanksInPriorityOrder)
{
    const struct {
        unsigned flags;
        int rank;
    } cases[] = {{0x40 | 0x01, 7}, {0x02 | 0x01, 6}, {0x01 | 0x10, 5}, {0x08, 4},  {0x20, 3},
                 {0x10, 3},        {0x04, 2},        {0x80, 1},        {0x100, 0}, {0, 0}};
    // The combined flags show which one wins: 0x01 with 0x10 ranks 5, not the 3 of 0x10 alone. An
    // unranked flag such as 0x100 counts as no status.
    for (const auto& c : cases)
        EXPECT_EQ(GetPartyStatusRank(c.flags), c.rank) << c.flags;
}

TEST_F(UnitListRulesTest, RowTexts)
{
    char text[160];
    FormatPartyRow(2, PartySlotEntry{4, kPartyListEmptyWeapon}, "", text, sizeof text);
    EXPECT_STREQ(
        text, "  5\t------\t-- --\t----------------\t----------------\t--\t--\t--\t---\t--\t---");
    // The name has 17 letters and the row shows 16. The position 255, 255 is printed as dashes,
    // like that of an empty slot.
    Party& p = Put(0, 0, "ABCDEFGHIJKLMNOPQ", 9, 255, 255);
    p.labels[1] = 12 + 9; // a victory label of nation 2's group
    p.ammunition = 4;
    FormatPartyRow(2, PartySlotEntry{0, 0}, "X", text, sizeof text);
    const std::string row = text;
    // Searching backwards from position 0 can only match at the start of the row, so this is a
    // prefix test.
    EXPECT_EQ(row.rfind("1\tX\t-- --\tABCDEFGHIJKLMNOP\t", 0), 0u) << row;
    EXPECT_NE(row.find("ABCDEFGHIJKLMNOP\tBravo\t9\t"), std::string::npos);
    EXPECT_NE(row.find("\t30\t100\t4\t \x81\x99\t"), std::string::npos) << row;
}

TEST_F(UnitListRulesTest, LabelMarks)
{
    Party p{};
    char mark[8];
    const struct {
        uint8_t slot;
        const char* text;
    } cases[] = {{255, ""}, {12, "L1"}, {19, "L8"}, {20, "\x81\x99"}, {23, "\x81\x99"}};
    for (const auto& c : cases) {
        p.labels[1] = c.slot;
        // Nation 2's group starts at slot 12, so 12 to 19 become L1 to L8 (slot - 11), and 20 to
        // 23 share the victory mark.
        FormatLabelMark(p, 2, mark, sizeof mark);
        EXPECT_STREQ(mark, c.text) << int(c.slot);
    }
    p.labels[1] = 36; // nation 4's group, played by the computer
    GetNationTable()[3].controller = kControllerComputer;
    FormatLabelMark(p, 2, mark, sizeof mark);
    EXPECT_STREQ(mark, "");
}

TEST_F(UnitListRulesTest, WarningLevels)
{
    const struct {
        int column;
        int value;
        int level;
    } cases[] = {{kColumnMachines, 2, 2}, {kColumnMachines, 6, 1}, {kColumnMachines, 7, 0},
                 {kColumnMorale, 6, 2},   {kColumnMorale, 18, 1},  {kColumnMorale, 19, 0},
                 {kColumnFuel, 20, 2},    {kColumnFuel, 60, 1},    {kColumnFuel, 61, 0}};
    for (const auto& c : cases) {
        Party& p = Put(0, 0, "A", 10);
        if (c.column == kColumnMachines)
            p.machines = static_cast<uint8_t>(c.value);
        else if (c.column == kColumnMorale)
            p.morale = static_cast<uint8_t>(c.value);
        else
            p.fuel = static_cast<uint16_t>(c.value);
        // The first argument is an index into the whole party table. The limits are a fifth and
        // three fifths of the values Put starts with: 2 and 6 of 10 machines, 6 and 18 of 30
        // morale, 20 and 60 of 100 fuel. A value on the limit still gets the warning.
        EXPECT_EQ(GetPartyValueLevel(kPartiesPerNation, c.column), c.level)
            << c.column << " " << c.value;
    }
    EXPECT_EQ(GetPartyValueLevel(kPartiesPerNation + 5, kColumnMachines), 0); // empty slot
    EXPECT_FALSE(IsWeaponMoveHighlighted(0));
    GetWeaponTable()[0].abilityFlags = 0x80;
    EXPECT_TRUE(IsWeaponMoveHighlighted(0));
    // The ability bit is still set here; without a move type it has no effect.
    GetWeaponTable()[0].moveType = 0;
    EXPECT_FALSE(IsWeaponMoveHighlighted(0));
}

TEST_F(UnitListRulesTest, HeaderHitsAndSizing)
{
    const struct {
        int x, y, width, column;
    } hits[] = {{0, 2, 700, 0},     {23, 10, 700, 0},  {25, 10, 700, 1},
                {600, 22, 700, 11}, {10, 1, 700, -1},  {10, 23, 700, -1},
                {600, 10, 605, -1}, {300, 10, 412, 5}, {300, 10, 411, -1}};
    for (const auto& h : hits)
        EXPECT_EQ(HitPartyListColumn(h.x, h.y, h.width), h.column) << h.x << "," << h.width;
    EXPECT_EQ(SnapPartyListWidth(800, 16), 800);
    EXPECT_EQ(SnapPartyListWidth(300, 16), 276 + 16);
    // At least the first column, 24 pixels wide, stays beside the 16-pixel bar.
    EXPECT_EQ(SnapPartyListWidth(10, 16), 24 + 16);
    EXPECT_EQ(SnapPartyListHeight(40 + 18 * 5 + 7, 18), 40 + 18 * 5);
    // Below the header and bar, the same remainder: up to 40, or 10 - (-30 % 18).
    EXPECT_EQ(SnapPartyListHeight(30, 18), 40);
    // The remainder keeps the sign of -30: -30 % 18 is -12, so the height grows by 12 to 22 and is
    // not raised to 40.
    EXPECT_EQ(SnapPartyListHeight(10, 18), 22);
    EXPECT_EQ(SnapPartyListHeight(40, 18), 40);
}

} // namespace

// Table helpers that the game does not call: the hex probe of the labels and
// the unit list's refill of empty slot entries from the party table.
#include <gtest/gtest.h>

#include <cstring>

#include "display/unit_list_rules.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/state_hash.h"

namespace {

// Checks two helpers that work on the allocated game tables: one must leave them as they are, the
// other reads party weapons into a caller's list. Each test allocates fresh tables and empties the
// party weapons it relies on before placing a few of its own.
class GameProbesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AllocGameData(), 1); }
    void TearDown() override { FreeGameData(); }
};

TEST_F(GameProbesTest, TheHexProbeChangesNothingAndReadsNoHexOffTheMap)
{
    Party* parties = GetPartyTable();
    for (int i = 0; i < kPartyCount; ++i)
        parties[i].weapon = kNoWeapon;
    parties[3].weapon = 2;
    parties[3].x = 5;
    parties[3].y = 7;
    GetMapHex(5, 7)->party = 3;
    GetMapHex(5, 7)->building = 255;
    const uint64_t before = HashGameState();
    // Each value packs x in the low byte and y in the high one: the hex with the party, the first
    // and the last hex, then x = 48, y = 48 and (255, 255), all off the map.
    const uint16_t probes[] = {5 | 7 << 8, 0, 47 | 47 << 8, 48, 48 << 8, 0xFFFF};
    for (uint16_t packed : probes)
        ShowHexInfoAt(packed);
    EXPECT_EQ(HashGameState(), before);
}

TEST_F(GameProbesTest, EmptySlotEntriesTakeTheirWeaponFromThePartyTable)
{
    Party* parties = GetPartyTable();
    for (int i = 0; i < kPartyCount; ++i)
        parties[i].weapon = kNoWeapon;
    const unsigned nation = 2;
    const int base = (nation - 1) * kPartiesPerNation;
    parties[base + 0].weapon = 11;
    parties[base + 5].weapon = 12;
    parties[base + 39].weapon = 13;
    PartySlotEntry table[kPartiesPerNation];
    // The slots run backwards, 39 first, so a weapon can only arrive by the entry's slot number
    // and not by its position.
    for (int i = 0; i < kPartiesPerNation; ++i)
        table[i] = PartySlotEntry{static_cast<uint8_t>(39 - i), kPartyListEmptyWeapon};
    table[5].weapon = 77; // a weapon already there stays
    table[10].slot = 40;  // no such slot: stays empty
    // Three parties supply a weapon and entry 5 already holds one, which makes the four.
    EXPECT_EQ(FillEmptyPartySlotWeapons(nation, table), 4);
    EXPECT_EQ(table[0].weapon, 13) << "slot 39";
    EXPECT_EQ(table[34].weapon, 12) << "slot 5";
    EXPECT_EQ(table[39].weapon, 11) << "slot 0";
    EXPECT_EQ(table[5].weapon, 77);
    EXPECT_EQ(table[10].weapon, kPartyListEmptyWeapon);
    EXPECT_EQ(table[1].weapon, kPartyListEmptyWeapon) << "an empty party stays empty";
    EXPECT_EQ(table[0].slot, 39) << "the order is kept";
    PartySlotEntry other[kPartiesPerNation] = {};
    for (PartySlotEntry& e : other)
        e.weapon = kPartyListEmptyWeapon;
    EXPECT_EQ(FillEmptyPartySlotWeapons(kPartyListNoGameNation, other), 0);
}

} // namespace

// Record layouts are file formats. The compiler pins the sizes and offsets
// (the static_asserts in model/records.h); these tests pin the bytes: records
// filled field by field are written through the file code, their bytes are
// compared with hand-made byte arrays at offsets counted by hand from the
// formats (little-endian, packed), and the file is read back into the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "data_file_fixtures.h"

using namespace fixtures;

namespace {

// Whether bytes holds expected at offset; says what differs. (The packed
// fields are compared as values, +field, never bound to a reference.)
::testing::AssertionResult BytesAt(const Bytes& bytes, size_t offset,
                                   std::initializer_list<uint8_t> expected)
{
    if (offset + expected.size() > bytes.size())
        return ::testing::AssertionFailure() << "offset " << offset << " is past the file";
    size_t i = 0;
    for (uint8_t value : expected) {
        if (bytes[offset + i] != value)
            return ::testing::AssertionFailure()
                   << "byte " << offset + i << " is " << +bytes[offset + i] << ", not " << +value;
        ++i;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TextAt(const Bytes& bytes, size_t offset, const char* text)
{
    size_t length = std::strlen(text) + 1; // with its NUL
    if (offset + length > bytes.size())
        return ::testing::AssertionFailure() << "offset " << offset << " is past the file";
    if (std::memcmp(&bytes[offset], text, length) != 0)
        return ::testing::AssertionFailure()
               << "no \"" << text << "\" at " << offset << ": \""
               << std::string(reinterpret_cast<const char*>(&bytes[offset]), length) << "\"";
    return ::testing::AssertionSuccess();
}

using RecordBytesTest = ReferenceGameTest;

// Map file: header 16 bytes, comments 2560, game header 86 at 2576,
// buildings 200 x 64 at 2662, nations 4 x 120 at 15462, hexes 2304 x 6 at
// 15942, hex bytes 2304 at 29766, map labels 245 x 40 at 32070.
TEST_F(RecordBytesTest, MapFileHoldsEachFieldAtItsByte)
{
    Bytes map = ReadBytes(mapPath);
    ASSERT_EQ(map.size(), 41870u);
    EXPECT_TRUE(TextAt(map, 16, "A map made by the tests."));
    EXPECT_TRUE(TextAt(map, 16 + 4 * 512, "Last page."));
    EXPECT_TRUE(TextAt(map, 2576, "Reference"));
    // Building 1: kind, owner, x, y at 0..3; income (16 bits) at 24.
    EXPECT_TRUE(BytesAt(map, 2662 + 64 + 0, {kBuildingCity, 2, 10, 12, 3, 0, 4}));
    EXPECT_TRUE(BytesAt(map, 2662 + 64 + 24, {0x2C, 0x01}));
    // Nation 0: capital at 16, controller 18, music track 21.
    EXPECT_TRUE(BytesAt(map, 15462 + 16, {5, 5, kControllerHuman}));
    EXPECT_TRUE(BytesAt(map, 15462 + 21, {3}));
    // Nation 1: capital, controller; first entry of production list 1 at 60 + 20.
    EXPECT_TRUE(BytesAt(map, 15462 + 120 + 16, {30, 31, kControllerComputer}));
    EXPECT_TRUE(BytesAt(map, 15462 + 120 + 80, {66}));
    // Hex (20, 8): terrain at 0; hex (20, 9): roads at 4; hex (5, 5): the capital.
    EXPECT_TRUE(BytesAt(map, 15942 + (8 * 48 + 20) * 6, {8}));
    EXPECT_TRUE(BytesAt(map, 15942 + (9 * 48 + 20) * 6 + 4, {0x21}));
    EXPECT_TRUE(BytesAt(map, 15942 + (5 * 48 + 5) * 6, {kBuildingCapital, 1, 0xFF, 0}));
    // The hex byte layer (i * 7, truncated).
    EXPECT_TRUE(BytesAt(map, 29766 + 100, {0xBC, 0xC3}));
    // Map label 0: text, then position x, y at 34 and the flag at 36.
    EXPECT_TRUE(TextAt(map, 32070, "Alpha river"));
    EXPECT_TRUE(BytesAt(map, 32070 + 34, {7, 8, 1}));
}

// Game file: header 16 bytes, description 512, game header 86 at 528,
// buildings at 614, nations at 13414, hexes at 13894, hex bytes at 27718,
// parties 160 x 39 at 30022, war records 4 x 101 x 34 at 36262, map labels at
// 49998, labels 60 x 83 at 59798.
TEST_F(RecordBytesTest, GameFileHoldsEachFieldAtItsByteAndReadsBack)
{
    GetBuildingTable()[1].income = 0x0A0B;
    GetPartyTable()[0].fuel = 0x0102;
    GetPartyTable()[40].experience = 9;
    GetWarRecordTable()[1 * 101 + 7].spending = 0x11223344;
    GetLabelTable()[12].income = 0x0506;
    ASSERT_EQ(WriteGameSaveFiles(gamePath.c_str()), 1);
    Bytes game = ReadBytes(gamePath);
    ASSERT_EQ(game.size(), 64778u);

    EXPECT_TRUE(TextAt(game, 16, "Date : 2026/12/16 \nTurn : 7 \nNation : Red"));
    // Game header: title, turn limit at 32, turn 33, current nation 42,
    // started 45, phase 46, party limit 50.
    EXPECT_TRUE(TextAt(game, 528, "Reference"));
    EXPECT_TRUE(BytesAt(game, 528 + 32, {50, 7}));
    EXPECT_TRUE(BytesAt(game, 528 + 42, {2}));
    EXPECT_TRUE(BytesAt(game, 528 + 45, {1, 3}));
    EXPECT_TRUE(BytesAt(game, 528 + 50, {40}));
    // Building 1's income; nation 1's funds (32 bits at 32).
    EXPECT_TRUE(BytesAt(game, 614 + 64 + 24, {0x0B, 0x0A}));
    EXPECT_TRUE(BytesAt(game, 13414 + 120 + 32, {0xB1, 0xCB, 0x74, 0x00}));
    // Hex (6, 6) holds party 0 (byte 2), hex (11, 12) party 40.
    EXPECT_TRUE(BytesAt(game, 13894 + (6 * 48 + 6) * 6 + 2, {0}));
    EXPECT_TRUE(BytesAt(game, 13894 + (12 * 48 + 11) * 6 + 2, {40}));
    // Party 0: name, then weapon, machines, x, y, fuel (16 bits), flags (16
    // bits), experience, morale, cargo count, ammunition, cargo slots, carrier
    // and labels.
    EXPECT_TRUE(TextAt(game, 30022, "First tank"));
    EXPECT_TRUE(BytesAt(game, 30022 + 16,
                        {66, 10, 6, 6, 0x02, 0x01, kPartyCarriesCargo, 0, 0, 0, 1, 0, 1}));
    EXPECT_TRUE(BytesAt(game, 30022 + 35, {0xFF, 12, 0xFF, 0xFF}));
    // Party 1 rides aboard party 0: flags at 22, carrier at 34.
    EXPECT_TRUE(BytesAt(game, 30022 + 39 + 16, {203, 5}));
    EXPECT_TRUE(BytesAt(game, 30022 + 39 + 22, {kPartyAboard, 0}));
    EXPECT_TRUE(BytesAt(game, 30022 + 39 + 34, {0}));
    // Party 40: weapon 0, 3 machines at (11, 12); experience at 24.
    EXPECT_TRUE(BytesAt(game, 30022 + 40 * 39 + 16, {0, 3, 11, 12}));
    EXPECT_TRUE(BytesAt(game, 30022 + 40 * 39 + 24, {9}));
    // Nation 1's war record of turn 7: buildings at 0, income (32 bits) at 10,
    // spending at 22.
    size_t war = 36262 + (1 * 101 + 7) * 34;
    EXPECT_TRUE(BytesAt(game, war, {2, 0}));
    EXPECT_TRUE(BytesAt(game, war + 10, {0x40, 0xE2, 0x01, 0x00}));
    EXPECT_TRUE(BytesAt(game, war + 22, {0x44, 0x33, 0x22, 0x11}));
    // Map label 0 as in the map file.
    EXPECT_TRUE(TextAt(game, 49998, "Alpha river"));
    EXPECT_TRUE(BytesAt(game, 49998 + 34, {7, 8, 1}));
    // Label 12: name, target (16 bits) at 40, income at 42, owner 44, weapon
    // type 46.
    size_t label = 59798 + 12 * 83;
    EXPECT_TRUE(TextAt(game, label, "First tank"));
    EXPECT_TRUE(BytesAt(game, label + 40, {1, 0, 0x06, 0x05, 1}));
    EXPECT_TRUE(BytesAt(game, label + 46, {6}));

    // Read back into cleared tables: the same fields.
    ClearGameTables();
    ASSERT_EQ(LoadGameFile(gamePath.c_str(), nullptr), 1);
    EXPECT_EQ(+GetGameHeader()->turnLimit, 50);
    EXPECT_EQ(+GetGameHeader()->turn, 7);
    EXPECT_EQ(+GetGameHeader()->phase, 3);
    EXPECT_EQ(+GetBuildingTable()[1].income, 0x0A0B);
    EXPECT_EQ(+GetNationTable()[1].funds, 7654321u);
    const Party& tank = GetPartyTable()[0];
    EXPECT_STREQ(tank.name, "First tank");
    EXPECT_EQ(+tank.weapon, 66);
    EXPECT_EQ(+tank.fuel, 0x0102);
    EXPECT_EQ(+tank.flags, +kPartyCarriesCargo);
    EXPECT_EQ(+tank.cargo[0], 1);
    EXPECT_EQ(+tank.labels[1], 12);
    EXPECT_EQ(+GetPartyTable()[1].carrier, 0);
    EXPECT_EQ(+GetPartyTable()[40].experience, 9);
    EXPECT_EQ(+GetMapHex(11, 12)->party, 40);
    const WarRecord& record = GetWarRecordTable()[1 * 101 + 7];
    EXPECT_EQ(+record.income, 123456u);
    EXPECT_EQ(+record.spending, 0x11223344u);
    const Label& slot = GetLabelTable()[12];
    EXPECT_EQ(+slot.target, 1);
    EXPECT_EQ(+slot.income, 0x0506);
    EXPECT_EQ(+slot.weaponType, 6);
}

} // namespace

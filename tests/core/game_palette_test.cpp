// The game palette's rules: owner colour references, entry flags, static
// colours, and the game colour table's entry 255.
#include "display/game_palette.h"

#include <gtest/gtest.h>

namespace {

// Pins the values that the palette routines hand over: a colour reference for each owner number,
// the flags of the 256 entries, and the entries and tables with ten static colours at either end.
// The tests share no fixture and mostly work on local arrays. The exception is the last one, which
// writes the global gGameColorTable and clears it again as its final step.
TEST(GamePaletteTest, PaletteColorsAreIndexReferencesOfTheOwnerColours)
{
    // The position is the owner number and the value is a palette index. The 0x01 in the top byte
    // makes the reference an index instead of an RGB value, so owner 2 with index 249 (0xF9) gives
    // 0x010000F9.
    const uint32_t expected[kOwnerColorCount] = {0, 252, 249, 31, 35, 248, 247, 255, 16};
    for (int n = 0; n < kOwnerColorCount; ++n)
        EXPECT_EQ(GetPaletteColor(n), 0x01000000u | expected[n]) << n;
    EXPECT_EQ(GetPaletteColor(2), 0x010000F9u);
}

TEST(GamePaletteTest, PaletteColorOutsideTheTableIsBlack)
{
    // The table has nine colours, so 9 is the first number past it. Every number outside falls
    // back to index 0, which is static black.
    EXPECT_EQ(GetPaletteColor(-1), 0x01000000u);
    EXPECT_EQ(GetPaletteColor(9), 0x01000000u);
    EXPECT_EQ(GetPaletteColor(1000), 0x01000000u);
}

TEST(GamePaletteTest, FlagsOfTheEntries)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GamePaletteFlags(i), 0) << i;
    for (int i = 246; i < 256; ++i)
        EXPECT_EQ(GamePaletteFlags(i), 0) << i;
    EXPECT_EQ(GamePaletteFlags(10), kPcNoCollapse);
    EXPECT_EQ(GamePaletteFlags(63), kPcNoCollapse);
    // Entries 64 to 71 carry the reserved flag as well; 63 and 72 below and above pin both edges
    // of that range.
    for (int i = 64; i <= 71; ++i)
        EXPECT_EQ(GamePaletteFlags(i), kPcNoCollapse | kPcReserved) << i;
    EXPECT_EQ(GamePaletteFlags(72), kPcNoCollapse);
    EXPECT_EQ(GamePaletteFlags(245), kPcNoCollapse);
}

TEST(GamePaletteTest, EntriesTakeTheTableBetweenTheStaticColours)
{
    Rgbq table[256];
    // The members run blue, green, red, then a fourth byte. Entry 100 is therefore blue 100, green
    // 155, red 7, and the 99 must not turn up in the entry's flags.
    for (int i = 0; i < 256; ++i)
        table[i] = Rgbq{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 99};
    DibPaletteEntry entries[256];
    BuildGamePaletteEntries(table, nullptr, entries);
    for (int i = 10; i < 246; ++i) {
        EXPECT_EQ(entries[i].red, 7) << i;
        EXPECT_EQ(entries[i].green, 255 - i) << i;
        EXPECT_EQ(entries[i].blue, i) << i;
        EXPECT_EQ(entries[i].flags, GamePaletteFlags(i)) << i;
    }
    // The static entries are the standard colours whatever the table says.
    EXPECT_EQ(entries[0].red, 0);
    EXPECT_EQ(entries[9].red, 166);
    EXPECT_EQ(entries[9].green, 202);
    EXPECT_EQ(entries[9].blue, 240);
    EXPECT_EQ(entries[249].red, 255);
    EXPECT_EQ(entries[249].green, 0);
    EXPECT_EQ(entries[252].blue, 255);
    EXPECT_EQ(entries[252].red, 0);
    EXPECT_EQ(entries[255].red, 255);
    EXPECT_EQ(entries[255].green, 255);
    EXPECT_EQ(entries[255].blue, 255);
    EXPECT_EQ(entries[255].flags, 0);
}

TEST(GamePaletteTest, EntriesTakeTheDisplaysStaticColoursWhenGiven)
{
    DibPaletteEntry statics[kStaticColorCount];
    for (int k = 0; k < kStaticColorCount; ++k)
        statics[k] = DibPaletteEntry{static_cast<uint8_t>(k), 1, 2, 0};
    DibPaletteEntry entries[256];
    // Without a table the entries between the static ones are black but still get their flags.
    BuildGamePaletteEntries(nullptr, statics, entries);
    EXPECT_EQ(entries[3].red, 3);
    // The first ten statics fill entries 0 to 9 and the other ten fill 246 to 255, so entry 246
    // takes statics[10] and entry 255 takes statics[19].
    EXPECT_EQ(entries[246].red, 10);
    EXPECT_EQ(entries[255].red, 19);
    EXPECT_EQ(entries[100].red, 0);
    EXPECT_EQ(entries[100].flags, kPcNoCollapse);
}

TEST(GamePaletteTest, StaticColourTableLeavesTheRestBlack)
{
    Rgbq table[256];
    MakeStaticColorTable(nullptr, table);
    EXPECT_EQ(table[1].red, 128);
    EXPECT_EQ(table[1].blue, 0);
    EXPECT_EQ(table[248].red, 128);
    EXPECT_EQ(table[248].green, 128);
    EXPECT_EQ(table[252].blue, 255);
    EXPECT_EQ(table[255].red, 255);
    for (int i = 10; i < 246; ++i)
        EXPECT_TRUE(table[i].red == 0 && table[i].green == 0 && table[i].blue == 0) << i;
}

TEST(GamePaletteTest, ColorTableKeepsEntry255Black)
{
    Rgbq colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = Rgbq{static_cast<uint8_t>(i), 1, 2, 0};
    // White goes in, yet the entry must read black after SetGameColorTable; entry 254 shows that
    // its neighbour is copied as given.
    colors[255] = Rgbq{255, 255, 255, 0};
    SetGameColorTable(colors, 256);
    EXPECT_EQ(GetGameColorTable(), gGameColorTable);
    EXPECT_EQ(gGameColorTable[254].blue, 254);
    EXPECT_EQ(gGameColorTable[255].blue, 0);
    EXPECT_EQ(gGameColorTable[255].green, 0);
    EXPECT_EQ(gGameColorTable[255].red, 0);

    // A shorter table leaves the rest black.
    SetGameColorTable(colors, 16);
    EXPECT_EQ(gGameColorTable[15].blue, 15);
    EXPECT_EQ(gGameColorTable[16].green, 0);
    ClearGameColorTable();
    EXPECT_EQ(gGameColorTable[15].blue, 0);
}

} // namespace

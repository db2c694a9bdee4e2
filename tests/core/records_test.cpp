// Record layouts are file formats: the sizes and offsets are pinned here as
// well as by the static_asserts, so a change shows up as a failing test too.
#include <gtest/gtest.h>

#include <cstddef>

#include "model/game_data.h"
#include "model/records.h"

TEST(Records, SizesOfEveryRecord)
{
    struct Case { const char* name; size_t size, expected; };
    for (Case c : {Case{"GameHeader", sizeof(GameHeader), 86},
                   {"Building", sizeof(Building), 64},
                   {"Nation", sizeof(Nation), 120},
                   {"MapHex", sizeof(MapHex), 6},
                   {"Party", sizeof(Party), 39},
                   {"Weapon", sizeof(Weapon), 65},
                   {"Label", sizeof(Label), 83},
                   {"MapLabel", sizeof(MapLabel), 40},
                   {"WarRecord", sizeof(WarRecord), 34},
                   {"ProductionType", sizeof(ProductionType), 76},
                   {"TerrainType", sizeof(TerrainType), 28},
                   {"ThinkProgram", sizeof(ThinkProgram), 384},
                   {"CommanderClass", sizeof(CommanderClass), 56},
                   {"Settings", sizeof(Settings), 2852},
                   {"GameModeBlock", sizeof(GameModeBlock), 1646}}) {
        EXPECT_EQ(c.size, c.expected) << c.name;
    }
}

TEST(Records, BlockSumsMatchTheBlockSizes)
{
    EXPECT_EQ(sizeof(GameHeader) + 200 * sizeof(Building) + 4 * sizeof(Nation) +
                  kHexCount * (sizeof(MapHex) + 1 + sizeof(DisplayHex) + sizeof(ReachCell)) +
                  kRangeQueueCells * sizeof(RangeQueueCell) + 245 * sizeof(MapLabel) +
                  60 * sizeof(Label),
              size_t{kGameBlockBytes});
    EXPECT_EQ(160 * sizeof(Party) + 4 * 101 * sizeof(WarRecord) + sizeof(Settings),
              size_t{kPartyBlockBytes});
    EXPECT_EQ(255 * sizeof(Weapon) + 448 + 3 * sizeof(ThinkProgram), size_t{kWeaponBlockBytes});
    EXPECT_EQ(16 * sizeof(ProductionType), size_t{kProductionTableBytes});
}

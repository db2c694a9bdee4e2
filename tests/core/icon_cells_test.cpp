// Cell rules of the small pictures: party icons, terrain, building and label
// icons, number marks, flags and weapon photograph names.
#include <gtest/gtest.h>

#include <cstring>

#include "display/icon_cells.h"

// Cells print as (left, top) in failure messages.
void PrintTo(const IconCell& cell, std::ostream* os)
{
    *os << "(" << cell.left << ", " << cell.top << ")";
}

namespace {

// Building kinds run capital 10, city 11, air base 12, army base 13, naval base 14. The picture
// sheets put the city last, so an offset there is not simply kind minus 10. Kinds 2 to 5 have no
// constant and appear as bare numbers in the tables.
constexpr int kPlain = 1, kMountain = 6, kRiver = 7, kSea = 8, kShallows = 9, kCapital = 10,
              kCity = 11, kAirBase = 12, kArmyBase = 13, kNavalBase = 14, kRoad = 15;

// One table row: the two lookup arguments and the cell they must give. A row expecting kNoIconCell
// states that nothing is to be drawn.
struct CellCase {
    int kind;
    int owner;
    IconCell expected;
};

// The cells step by 16: left is type * 16 and top is (nation - 1) * 16, so type 6 of nation 2 lies
// at (96, 16).
TEST(IconCellsTest, PartyIcons)
{
    EXPECT_EQ(GetPartyIconCell(0, 1), (IconCell{0, 0}));
    EXPECT_EQ(GetPartyIconCell(6, 2), (IconCell{96, 16}));
    EXPECT_EQ(GetPartyIconCell(18, 5), (IconCell{288, 64}));
    // Outside the sheet's 19 x 5 cells: no cell.
    EXPECT_EQ(GetPartyIconCell(19, 1), kNoIconCell);
    EXPECT_EQ(GetPartyIconCell(-1, 1), kNoIconCell);
    EXPECT_EQ(GetPartyIconCell(255, 1), kNoIconCell);
    // Nations count from 1. Nation 0 has to be refused, since (0 - 1) * 16 would fall above the
    // sheet.
    EXPECT_EQ(GetPartyIconCell(0, 0), kNoIconCell);
    EXPECT_EQ(GetPartyIconCell(0, 6), kNoIconCell);
    EXPECT_EQ(GetPartyIconCell(0, 255), kNoIconCell);
    // Covers the whole weapon table, so adding a type without a picture fails here: the no-cell
    // value 65535 plus the icon size is far past the sheet's width.
    for (int type = 0; type < kWeaponTypeCount; ++type)
        for (int nation = 1; nation <= kIconNations; ++nation) {
            const IconCell cell = GetPartyIconCell(type, nation);
            EXPECT_LE(cell.left + kPartyIconSize, 19 * kPartyIconSize);
            EXPECT_LE(cell.top + kPartyIconSize, 5 * kPartyIconSize);
        }
}

// A building's cell is its owner's block start plus i * 32. The blocks start at (416, 0), (0, 32),
// (160, 32) and (320, 32) for nations 1 to 4, and at (256, 0) for other owners. Nation 3's city is
// therefore 160 + 4 * 32 = 288 on the second row.
TEST(IconCellsTest, BuildingIcons)
{
    // Columns: capital 8 (i 0), air base 9, army base 10, naval base 11, city 12 (i 4).
    const CellCase cases[] = {
        {kCapital, 1, {416, 0}},  {kCity, 1, {544, 0}},      {kAirBase, 1, {448, 0}},
        {kArmyBase, 1, {480, 0}}, {kNavalBase, 1, {512, 0}}, {kCapital, 2, {0, 32}},
        {kCity, 2, {128, 32}},    {kCapital, 3, {160, 32}},  {kCity, 3, {288, 32}},
        {kCapital, 4, {320, 32}}, {kCity, 4, {448, 32}},     {kCapital, 5, {256, 0}},
        {kCity, 5, {384, 0}},     {kCapital, 0, {256, 0}},   {kNavalBase, 9, {352, 0}},
        {kPlain, 1, kNoIconCell}, {kRoad, 1, kNoIconCell},   {kRiver, 1, kNoIconCell},
        {0, 1, kNoIconCell},      {255, 1, kNoIconCell},     {-3, 1, kNoIconCell},
    };
    for (const CellCase& c : cases) {
        EXPECT_EQ(GetTerrainIconCell(c.kind, c.owner), c.expected)
            << "kind " << c.kind << " owner " << c.owner;
        // The site lookup is held to the same rows as the terrain lookup, refusals included, so
        // the two must change together.
        EXPECT_EQ(GetSiteIconCell(c.kind, c.owner), c.expected);
    }
}

// Kinds 1 to 6 lie at (kind - 1) * 32. River, kind 7, is moved to the second row, so sea and
// shallows close up to (kind - 2) * 32: sea is 6 * 32 = 192.
TEST(IconCellsTest, TerrainIcons)
{
    const CellCase cases[] = {
        {kPlain, 0, {0, 0}},   {2, 0, {32, 0}},          {3, 0, {64, 0}},
        {4, 0, {96, 0}},       {5, 0, {128, 0}},         {kMountain, 0, {160, 0}},
        {kSea, 0, {192, 0}},   {kShallows, 0, {224, 0}}, {kRiver, 0, {544, 32}},
        {kRoad, 0, {512, 32}}, {kCity, 2, {128, 32}},    {kCapital, 1, {416, 0}},
        {0, 0, kNoIconCell},   {16, 0, kNoIconCell},     {255, 1, kNoIconCell},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(GetTerrainSheetIconCell(c.kind, c.owner), c.expected)
            << "kind " << c.kind << " owner " << c.owner;

    // The settings pages: owners outside 1..4 are neutral.
    EXPECT_EQ(GetTerrainStripIconCell(kCapital, 0), (IconCell{256, 0}));
    EXPECT_EQ(GetTerrainStripIconCell(kCapital, 7), (IconCell{256, 0}));
    // Owner 4 is the last with a block of its own here, starting at 320 on the second row.
    EXPECT_EQ(GetTerrainStripIconCell(kCapital, 4), (IconCell{320, 32}));
    // The owner counts for buildings; sea keeps its cell whoever is passed.
    EXPECT_EQ(GetTerrainStripIconCell(kSea, 3), (IconCell{192, 0}));
}

// Label icons differ from the terrain sheet in three ways: the river borrows a cell, the road sits
// at 480 instead of 512, and a building whose owner is outside 1 to 5 gets no cell instead of the
// neutral one.
TEST(IconCellsTest, LabelIcons)
{
    const CellCase cases[] = {
        {kPlain, 0, {0, 0}},        {kMountain, 0, {160, 0}},
        {kRiver, 0, {224, 0}}, // a river shows the shallows' cell
        {kShallows, 0, {224, 0}},   {kSea, 0, {192, 0}},
        {kRoad, 0, {480, 32}},      {kCapital, 1, {416, 0}},
        {kCity, 1, {544, 0}}, // the city's column is 12: i = 4
        {kCity, 2, {128, 32}},      {kCity, 3, {288, 32}},
        {kCity, 4, {448, 32}},      {kCity, 5, {384, 0}},
        {kAirBase, 3, {192, 32}},   {kNavalBase, 5, {352, 0}},
        {kCapital, 0, kNoIconCell}, // a building of nobody: nothing drawn
        {kCity, 6, kNoIconCell},    {kCity, 255, kNoIconCell},
        {0, 0, kNoIconCell},        {16, 0, kNoIconCell},
        {255, 1, kNoIconCell},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(GetLabelIconCell(c.kind, c.owner), c.expected)
            << "kind " << c.kind << " owner " << c.owner;
    EXPECT_FALSE(IsIconCell(GetLabelIconCell(kCapital, 0)));
    // The no-cell value cannot be (0, 0), because that is the real cell of the plain.
    EXPECT_EQ(kNoIconCell.left, 65535);
    EXPECT_EQ(kNoIconCell.top, 65535);
}

TEST(IconCellsTest, NationStripNumbersAndFlags)
{
    // This strip follows the kind numbers: the naval base is at (14 - 10) * 32 = 128, not at the
    // 96 its sheet column would give.
    EXPECT_EQ(GetNationStripCell(kCapital), (IconCell{0, 0}));
    EXPECT_EQ(GetNationStripCell(kNavalBase), (IconCell{128, 0}));
    EXPECT_EQ(GetNationStripCell(kRoad), kNoIconCell);
    EXPECT_EQ(GetNationStripCell(9), kNoIconCell);

    EXPECT_EQ(GetNumberMarkCell(1), (IconCell{0, 0}));
    // Marks are 12 apart and count from 1, so mark 10 is at 9 * 12 = 108.
    EXPECT_EQ(GetNumberMarkCell(10), (IconCell{108, 0}));
    EXPECT_EQ(GetNumberMarkCell(0), kNoIconCell);
    EXPECT_EQ(GetNumberMarkCell(11), kNoIconCell);

    // Flags count from 0 and add to 8600; a number outside 0 to 10 gives id 0.
    EXPECT_EQ(GetFlagBitmapId(0), 8600);
    EXPECT_EQ(GetFlagBitmapId(10), 8610);
    EXPECT_EQ(GetFlagBitmapId(11), 0);
    EXPECT_EQ(GetFlagBitmapId(-1), 0);
}

TEST(IconCellsTest, WeaponPictureNames)
{
    char name[32];
    ASSERT_TRUE(FormatWeaponPictureName(7, true, name, sizeof name));
    EXPECT_STREQ(name, "real007f.bmp");
    ASSERT_TRUE(FormatWeaponPictureName(7, false, name, sizeof name));
    EXPECT_STREQ(name, "real007r.bmp");
    // Three digits are a minimum, not a limit: 65535 is written in full.
    ASSERT_TRUE(FormatWeaponPictureName(65535, true, name, sizeof name));
    EXPECT_STREQ(name, "real65535f.bmp");
    // "real007f.bmp" has 12 characters and needs a 13th byte for the terminator. With 12 bytes the
    // call fails and leaves an empty string, not a cut name that could match another file.
    char small[12];
    EXPECT_FALSE(FormatWeaponPictureName(7, true, small, sizeof small));
    EXPECT_STREQ(small, "");
    char exact[13];
    EXPECT_TRUE(FormatWeaponPictureName(7, true, exact, sizeof exact));
    EXPECT_FALSE(FormatWeaponPictureName(7, true, nullptr, 10));
}

} // namespace

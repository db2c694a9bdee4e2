// The names of weapon types, origin countries and movement types from the
// program's string table (the Japanese strings: the tests run in the
// Japanese locale), cut to their windows' lengths at character boundaries.
#include "display/names_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DisplayNamesTest, WeaponTypeNames)
{
    const char* const expected[kWeaponTypeNames] = {
        "戦闘機",   "攻撃機", "VTOL機", "輸送機",   "攻撃ヘリ", "輸送ヘリ", "戦車",
        "軽戦車",   "偵察車", "自走砲", "対空車両", "補給車",   "機動歩兵", "空母",
        "ヘリ空母", "戦闘艦", "揚陸艦", "輸送艦",   "歩兵"};
    for (int type = 0; type < kWeaponTypeNames; ++type) {
        char name[kWeaponTypeNameBuffer];
        EXPECT_STREQ(GetWeaponTypeName(type, name, sizeof name), expected[type]) << type;
        EXPECT_LE(std::strlen(name), static_cast<size_t>(kWeaponTypeNameMax)) << type;
    }
    for (int type : {19, -1, 255}) {
        char name[kWeaponTypeNameBuffer] = "xxxxxxxx";
        EXPECT_STREQ(GetWeaponTypeName(type, name, sizeof name), "") << type;
    }
}

TEST(DisplayNamesTest, OriginCountryNames)
{
    const char* const expected[kOriginCountries] = {
        "アメリカ",     "ロシア",     "ドイツ", "イギリス", "フランス",        "イタリア",
        "スウェーデン", "イスラエル", "中国",   "日本",     "－－－－－－－－"};
    for (int country = 0; country < kOriginCountries; ++country) {
        char name[kOriginCountryNameBuffer];
        EXPECT_STREQ(GetOriginCountryName(country, name, sizeof name), expected[country])
            << country;
    }
    char name[kOriginCountryNameBuffer] = "x";
    EXPECT_STREQ(GetOriginCountryName(11, name, sizeof name), "");
}

TEST(DisplayNamesTest, MoveTypeNamesAndTheClearedByte)
{
    const char* const expected[kMoveTypes] = {"空中", "地上(ｷｬﾀﾋﾟﾗ)", "地上(ﾀｲﾔ)", "地上(徒歩)",
                                              "海上"};
    for (int type = 0; type < kMoveTypes; ++type) {
        char name[kMoveTypeNameBuffer];
        std::memset(name, 'x', sizeof name);
        EXPECT_STREQ(GetMoveTypeName(type, name, sizeof name), expected[type]) << type;
        EXPECT_EQ(name[13], '\0') << type;
    }
    // 地上(ｷｬﾀﾋﾟﾗ) is exactly the 12 bytes the window has: half-width kana
    // are one byte each.
    char name[kMoveTypeNameBuffer];
    EXPECT_EQ(std::strlen(GetMoveTypeName(1, name, sizeof name)), 12u);
    EXPECT_STREQ(GetMoveTypeName(5, name, sizeof name), "");
}

TEST(DisplayNamesTest, SmallBuffersCutAtACharacterBoundary)
{
    // Five bytes hold two double-byte characters and the NUL.
    char name[5];
    EXPECT_STREQ(GetWeaponTypeName(4, name, sizeof name), "攻撃");
    char one[4];
    EXPECT_STREQ(GetOriginCountryName(6, one, sizeof one), "ス");
    char tiny[1] = {'x'};
    EXPECT_STREQ(GetMoveTypeName(0, tiny, sizeof tiny), "");
    EXPECT_EQ(GetWeaponTypeName(0, nullptr, 9), nullptr);
}

TEST(DisplayNamesTest, FontFaceString)
{
    char face[LF_FACESIZE] = "";
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), 22842, face, sizeof face), 0);
    EXPECT_STREQ(face, "ＭＳ ゴシック");
}

} // namespace

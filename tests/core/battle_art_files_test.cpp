// The battle scene's picture files in the repository's art folders: every
// background name the scene can make for a weapon of the built-in table, on
// any terrain, with or without a road, on either side, is a 320 x 176 8-bit
// picture of realbg/, and realbg/ holds nothing the scene cannot ask for;
// every weapon's picture exists facing both ways, as wide as its figure kind
// stands in the scene, keyed round the figure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "display/battle_scene_layout.h"
#include "model/builtin_tables.h"
#include "model/records.h"

namespace {

std::string ArtFolder(const char* folder)
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/art/" + folder + "/";
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<Weapon> WeaponRows()
{
    std::vector<uint8_t> image =
        ReadWholeFile(std::string(KORVAN_SOURCE_DIR) + "/resources/tables/weapon_table.bin");
    std::vector<Weapon> rows(kWeaponRecords);
    if (image.size() == kWeaponTableImageBytes)
        std::memcpy(rows.data(), image.data() + kBuiltinHeaderBytes,
                    kWeaponRecords * sizeof(Weapon));
    return rows;
}

int32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

struct Picture {
    bool ok = false;
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> bytes;
    // Index of pixel (x, y), y from the top, of an 8-bit bottom-up picture.
    int At(int x, int y) const
    {
        const size_t offset = static_cast<size_t>(Le32(bytes, 10));
        const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
        return bytes[offset + stride * static_cast<size_t>(height - 1 - y) +
                     static_cast<size_t>(x)];
    }
};

Picture ReadPicture(const std::string& path)
{
    Picture p;
    p.bytes = ReadWholeFile(path);
    if (p.bytes.size() < 54 || p.bytes[0] != 'B' || p.bytes[1] != 'M')
        return p;
    p.width = Le32(p.bytes, 18);
    p.height = Le32(p.bytes, 22);
    p.bits = p.bytes[28] | p.bytes[29] << 8;
    p.ok = p.width > 0 && p.height > 0 &&
           p.bytes.size() >= static_cast<size_t>(Le32(p.bytes, 10)) +
                                 ((static_cast<size_t>(p.width) + 3) & ~size_t{3}) *
                                     static_cast<size_t>(p.height);
    return p;
}

bool IsSceneWeapon(const Weapon& w)
{
    return w.name[0] != '\0' && w.name[0] != '*' && w.weaponType <= 18;
}

TEST(BattleArtFiles, EveryBackgroundTheSceneNamesExists)
{
    const std::vector<Weapon> rows = WeaponRows();
    std::set<std::string> named;
    for (const Weapon& weapon : rows) {
        if (!IsSceneWeapon(weapon))
            continue;
        for (uint8_t terrain = 0; terrain < kTerrainKinds; ++terrain) {
            for (uint8_t roads : {0, 1, 0x24}) {
                for (bool attacker : {true, false}) {
                    MapHex hex = {};
                    hex.terrain = terrain;
                    hex.roads = roads;
                    char name[32];
                    ASSERT_NE(MakeRealFightBackName(weapon, hex, attacker, name, sizeof name),
                              nullptr);
                    named.insert(name);
                }
            }
        }
    }
    EXPECT_EQ(named.size(), 48u);
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        const Picture p = ReadPicture(ArtFolder("realbg") + name);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.width, 320);
        EXPECT_EQ(p.height, 176);
        EXPECT_EQ(p.bits, 8);
    }
    // Nothing in the folder the scene never loads.
    for (const auto& entry : std::filesystem::directory_iterator(ArtFolder("realbg")))
        EXPECT_EQ(named.count(entry.path().filename().string()), 1u) << entry.path();
}

TEST(BattleArtFiles, EveryWeaponPictureFacesBothWaysAtItsFigureWidth)
{
    static const int kWidths[] = {56, 64, 80, 40, 160, 192, 240};
    const std::vector<Weapon> rows = WeaponRows();
    int checked = 0;
    for (const Weapon& weapon : rows) {
        if (!IsSceneWeapon(weapon))
            continue;
        ASSERT_LT(weapon.value56, 7);
        for (const char* facing : {"f", "r"}) {
            char name[32];
            std::snprintf(name, sizeof name, "real%03u%s.bmp",
                          static_cast<unsigned>(weapon.picture), facing);
            SCOPED_TRACE(name);
            const Picture p = ReadPicture(ArtFolder("real") + name);
            ASSERT_TRUE(p.ok);
            EXPECT_EQ(p.bits, 8);
            EXPECT_EQ(p.width, kWidths[weapon.value56]);
            EXPECT_LE(p.height, 54);
            // keyed round the figure, something drawn inside
            EXPECT_EQ(p.At(0, 0), 0);
            EXPECT_EQ(p.At(p.width - 1, p.height - 1), 0);
            int drawn = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    drawn += p.At(x, y) != 0;
            EXPECT_GT(drawn, p.width * p.height / 8);
            ++checked;
        }
    }
    EXPECT_GT(checked, 400);
}

} // namespace

// The built-in tables: the generated resource images (framing, the rows the
// game relies on, the invariants of the designed weapon table), the terrain
// and building-kind constants, and start-up loading with its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"

namespace {

// The trailing slash is part of the result, so callers append a bare file name, and the load tests
// pass the same string on as a folder setting. KORVAN_SOURCE_DIR has to be defined by the build as
// a string, since it is converted straight into a std::string here.
std::string TablesFolder()
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
}

// Returns an empty vector when the file cannot be opened, which looks the same as a file of no
// bytes. Tests that go on to index the result therefore assert its size first, so a wrong working
// tree shows up as a size mismatch and not as a read past the end.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[4096];
    size_t got;
    // The loop ends on the first read that delivers nothing, so a last partial block is still
    // appended: a file of 16336 bytes arrives as three blocks of 4096 and one of 4048.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

// Takes a name relative to the tables folder. These tests read the files directly, without going
// through the game's own loader, so the bytes serve as an independent reference for what the
// loader produces.
std::vector<uint8_t> ReadTableFile(const char* name)
{
    return ReadWholeFile(TablesFolder() + name);
}

// The weapon rows of the generated resource image.
const std::vector<Weapon>& GetWeaponRows()
{
    // The function-local static is filled on the first call and shared by the tests that follow,
    // so the file is read once per run. Callers get a const reference and must not rely on having
    // a private copy.
    static std::vector<Weapon> rows = [] {
        std::vector<uint8_t> image = ReadTableFile("weapon_table.bin");
        // The rows start out zeroed and stay so if the image has the wrong size. Tests can then
        // index up to kWeaponRecords without leaving the vector, and they fail on the values, for
        // example on the names, rather than crash.
        std::vector<Weapon> out(kWeaponRecords);
        if (image.size() == kWeaponTableImageBytes)
            std::memcpy(out.data(), image.data() + kBuiltinHeaderBytes,
                        kWeaponRecords * sizeof(Weapon));
        return out;
    }();
    return rows;
}

// Compares a whole 16-byte name field, padding included: the text must be followed by zeros up to
// byte 16. The eight bytes of row 0, for instance, need eight zeros after them. A name of exactly
// 16 bytes matches without a terminator. The name argument must not be longer than 16 bytes,
// because it is copied into a 16-byte buffer.
bool HasName(const char* field16, const char* name)
{
    char expected[16] = {};
    std::memcpy(expected, name, std::strlen(name));
    return std::memcmp(field16, expected, 16) == 0;
}

// Names of rows 0-202 (Shift-JIS).
const char* const kWeaponNames[203] = {
    "\x82\x65\x81\x7c\x82\x51\x82\x51",                                 // 0 Ｆ－２２
    "\x82\x65\x81\x7c\x82\x50\x82\x54",                                 // 1 Ｆ－１５
    "\x82\x65\x81\x7c\x82\x50\x82\x55",                                 // 2 Ｆ－１６
    "\x82\x65\x81\x7c\x82\x50\x82\x53",                                 // 3 Ｆ－１４
    "\x82\x65\x81\x7c\x82\x50\x82\x57",                                 // 4 Ｆ－１８
    "\x82\x72\x82\x95\x81\x7c\x82\x52\x82\x52",                         // 5 Ｓｕ－３３
    "\x82\x72\x82\x95\x81\x7c\x82\x51\x82\x56",                         // 6 Ｓｕ－２７
    "\x82\x6c\x82\x89\x82\x66\x81\x7c\x82\x52\x82\x50",                 // 7 ＭｉＧ－３１
    "\x82\x6c\x82\x89\x82\x66\x81\x7c\x82\x51\x82\x58",                 // 8 ＭｉＧ－２９
    "\x83\x5e\x83\x43\x83\x74\x81\x5b\x83\x93",                         // 9 タイフーン
    "\x82\x65\x81\x7c\x82\x53\x82\x65\x81\x40\x82\x68\x82\x62\x82\x64", // 10 Ｆ－４Ｆ　ＩＣＥ
    "\x83\x67\x81\x5b\x83\x6c\x81\x5b\x83\x68\x82\x60\x82\x63\x82\x75", // 11 トーネードＡＤＶ
    "\x83\x89\x83\x74\x83\x40\x81\x5b\x83\x8b\x82\x63",                 // 12 ラファールＤ
    "\x83\x89\x83\x74\x83\x40\x81\x5b\x83\x8b\x82\x6c",                 // 13 ラファールＭ
    "\x83\x7e\x83\x89\x81\x5b\x83\x57\x83\x85\x32\x30\x30\x30",         // 14 ミラージュ2000
    "\x83\x7e\x83\x89\x81\x5b\x83\x57\x83\x85\x82\x65\x82\x50",         // 15 ミラージュＦ１
    "\x82\x65\x81\x7c\x82\x50\x82\x54\x82\x69",                         // 16 Ｆ－１５Ｊ
    "\x82\x65\x81\x7c\x82\x53\x82\x64\x82\x69\x89\xfc",                 // 17 Ｆ－４ＥＪ改
    "\x9f\x72\x8c\x82\x82\x50\x82\x50\x8c\x5e",                         // 18 殲撃１１型
    "\x9f\x72\x8c\x82\x82\x57\x8c\x5e\x87\x55",                         // 19 殲撃８型Ⅱ
    "\x9f\x72\x8c\x82\x82\x56\x8c\x5e",                                 // 20 殲撃７型
    "\x82\x65\x81\x7c\x82\x53\x82\x64\x82\x51\x82\x4f\x82\x4f\x82\x4f", // 21 Ｆ－４Ｅ２０００
    "\x83\x4f\x83\x8a\x83\x79\x83\x93",                                 // 22 グリペン
    "\x83\x84\x83\x4e\x83\x67\x83\x72\x83\x51\x83\x93",                 // 23 ヤクトビゲン
    "\x82\x65\x81\x7c\x82\x50\x82\x4f\x82\x53\x82\x60\x82\x72\x82\x60", // 24 Ｆ－１０４ＡＳＡ
    "\x82\x65\x81\x7c\x82\x50\x82\x50\x82\x56",                         // 25 Ｆ－１１７
    "\x82\x65\x81\x7c\x82\x50\x82\x54\x82\x64",                         // 26 Ｆ－１５Ｅ
    "\x82\x60\x81\x7c\x82\x50\x82\x4f",                                 // 27 Ａ－１０
    "\x82\x60\x81\x7c\x82\x55",                                         // 28 Ａ－６
    "\x82\x72\x82\x95\x81\x7c\x82\x52\x82\x53",                         // 29 Ｓｕ－３４
    "\x82\x72\x82\x95\x81\x7c\x82\x51\x82\x53",                         // 30 Ｓｕ－２４
    "\x82\x72\x82\x95\x81\x7c\x82\x51\x82\x54",                         // 31 Ｓｕ－２５
    "\x83\x67\x81\x5b\x83\x6c\x81\x5b\x83\x68\x82\x68\x82\x63\x82\x72", // 32 トーネードＩＤＳ
    "\x83\x41\x83\x8b\x83\x74\x83\x40\x83\x57\x83\x46\x83\x62\x83\x67", // 33 アルファジェット
    "\x83\x57\x83\x83\x83\x4d\x83\x85\x83\x41",                         // 34 ジャギュア
    "\x82\x72\x81\x44\x83\x47\x83\x5e\x83\x93\x83\x5f\x81\x5b\x83\x8b", // 35 Ｓ．エタンダール
    "\x82\x65\x81\x7c\x82\x51",                                         // 36 Ｆ－２
    "\x82\x65\x81\x7c\x82\x50",                                         // 37 Ｆ－１
    "\x82\x72\x82\x95\x81\x7c\x82\x52\x82\x4f\x82\x6c\x82\x6a",         // 38 Ｓｕ－３０ＭＫ
    "\x9f\x72\x8d\x8c\x82\x56\x8c\x5e",                                 // 39 殲轟７型
    "\x8b\xad\x8c\x82\x82\x54\x8c\x5e",                                 // 40 強撃５型
    "\x82\x65\x81\x7c\x82\x50\x82\x54\x82\x68",                         // 41 Ｆ－１５Ｉ
    "\x83\x4e\x83\x74\x83\x42\x83\x8b",                                 // 42 クフィル
    "\x82\x60\x81\x7c\x82\x53\x82\x6d",                                 // 43 Ａ－４Ｎ
    "\x83\x72\x83\x51\x83\x93",                                         // 44 ビゲン
    "\x82\x60\x82\x6c\x82\x77",                                         // 45 ＡＭＸ
    "\x83\x6e\x83\x8a\x83\x41\x81\x5b",                                 // 46 ハリアー
    "\x83\x56\x81\x5b\x83\x6e\x83\x8a\x83\x41\x81\x5b",                 // 47 シーハリアー
    "\x82\x78\x82\x81\x82\x8b\x81\x7c\x82\x52\x82\x57",                 // 48 Ｙａｋ－３８
    "\x97\x41\x91\x97\x8b\x40",                                         // 49 輸送機
    "\x82\x71\x82\x60\x82\x67\x81\x7c\x82\x55\x82\x55",                 // 50 ＲＡＨ－６６
    "\x82\x60\x82\x67\x81\x7c\x82\x55\x82\x53",                         // 51 ＡＨ－６４
    "\x82\x60\x82\x67\x81\x7c\x82\x50",                                 // 52 ＡＨ－１
    "\x82\x6a\x82\x81\x81\x7c\x82\x54\x82\x4f",                         // 53 Ｋａ－５０
    "\x82\x6c\x82\x89\x81\x7c\x82\x51\x82\x53",                         // 54 Ｍｉ－２４
    "\x83\x65\x83\x42\x81\x5b\x83\x4b\x81\x5b",                         // 55 ティーガー
    "\x82\x67\x82\x8b\x82\x90\x81\x7c\x82\x58\x82\x60",                 // 56 Ｈｋｐ－９Ａ
    "\x83\x7d\x83\x93\x83\x4f\x83\x58\x83\x5e",                         // 57 マングスタ
    "\x82\x74\x82\x67\x81\x7c\x82\x55\x82\x4f",                         // 58 ＵＨ－６０
    "\x82\x74\x82\x67\x81\x7c\x82\x50",                                 // 59 ＵＨ－１
    "\x82\x6c\x82\x89\x81\x7c\x82\x50\x82\x56",                         // 60 Ｍｉ－１７
    "\x82\x6c\x82\x89\x81\x7c\x82\x57",                                 // 61 Ｍｉ－８
    "\x83\x8a\x83\x93\x83\x4e\x83\x58\x82\x6c\x82\x8b\x81\x44\x82\x58", // 62 リンクスＭｋ．９
    "\x83\x73\x83\x85\x81\x5b\x83\x7d",                                 // 63 ピューマ
    "\x92\xbc\x8f\xb8\x82\x58\x8c\x5e",                                 // 64 直昇９型
    "\x82\x67\x82\x8b\x82\x90\x81\x7c\x82\x52\x82\x62",                 // 65 Ｈｋｐ－３Ｃ
    "\x82\x6c\x81\x7c\x82\x50\x82\x60\x82\x51",                         // 66 Ｍ－１Ａ２
    "\x82\x6c\x81\x7c\x82\x50",                                         // 67 Ｍ－１
    "\x82\x73\x81\x7c\x82\x57\x82\x4f",                                 // 68 Ｔ－８０
    "\x82\x73\x81\x7c\x82\x58\x82\x4f",                                 // 69 Ｔ－９０
    "\x82\x73\x81\x7c\x82\x56\x82\x51",                                 // 70 Ｔ－７２
    "\x83\x8c\x83\x49\x83\x70\x83\x8b\x83\x67\x82\x51\x82\x60\x82\x54", // 71 レオパルト２Ａ５
    "\x83\x8c\x83\x49\x83\x70\x83\x8b\x83\x67\x82\x51",                 // 72 レオパルト２
    "\x83\x8c\x83\x49\x83\x70\x83\x8b\x83\x67\x82\x50\x82\x60\x82\x54", // 73 レオパルト１Ａ５
    "\x83\x60\x83\x83\x83\x8c\x83\x93\x83\x57\x83\x83\x81\x5b\x82\x51", // 74 チャレンジャー２
    "\x83\x60\x83\x83\x83\x8c\x83\x93\x83\x57\x83\x83\x81\x5b",         // 75 チャレンジャー
    "\x83\x8b\x83\x4e\x83\x8c\x83\x8b\x83\x4e",                         // 76 ルクレルク
    "\x82\x60\x82\x6c\x82\x77\x81\x7c\x82\x52\x82\x4f\x82\x61\x82\x51", // 77 ＡＭＸ－３０Ｂ２
    "\x82\x58\x82\x4f\x8e\xae\x90\xed\x8e\xd4",                         // 78 ９０式戦車
    "\x82\x56\x82\x53\x8e\xae\x90\xed\x8e\xd4",                         // 79 ７４式戦車
    "\x82\x58\x82\x57\x8e\xae\x90\xed\x8e\xd4",                         // 80 ９８式戦車
    "\x82\x57\x82\x57\x8e\xae\x90\xed\x8e\xd4\x82\x62",                 // 81 ８８式戦車Ｃ
    "\x83\x81\x83\x8b\x83\x4a\x83\x6f\x82\x6c\x82\x8b\x81\x44\x82\x52", // 82 メルカバＭｋ．３
    "\x83\x81\x83\x8b\x83\x4a\x83\x6f\x82\x6c\x82\x8b\x81\x44\x82\x51", // 83 メルカバＭｋ．２
    "\x83\x7d\x83\x4b\x83\x74\x82\x56",                                 // 84 マガフ７
    "\x82\x72\x82\x94\x82\x92\x82\x96\x81\x7c\x82\x50\x82\x51\x82\x51", // 85 Ｓｔｒｖ－１２２
    "\x82\x72\x82\x94\x82\x92\x82\x96\x81\x7c\x82\x50\x82\x51\x82\x50", // 86 Ｓｔｒｖ－１２１
    "\x82\x72\x82\x94\x82\x92\x82\x96\x81\x7c\x82\x50\x82\x4f\x82\x52", // 87 Ｓｔｒｖ－１０３
    "\x82\x62\x81\x7c\x82\x50",                                         // 88 Ｃ－１
    "\x82\x6c\x81\x7c\x82\x58\x82\x4f\x82\x50",                         // 89 Ｍ－９０１
    "\x82\x61\x82\x71\x82\x63\x82\x6c\x81\x7c\x82\x52",                 // 90 ＢＲＤＭ－３
    "\x83\x84\x83\x4f\x83\x41\x83\x8b",                                 // 91 ヤグアル
    "\x83\x58\x83\x67\x83\x89\x83\x43\x83\x4a\x81\x5b",                 // 92 ストライカー
    "\x82\x75\x82\x62\x82\x60\x82\x62\x81\x40\x82\x67\x82\x6e\x82\x73", // 93 ＶＣＡＣ　ＨＯＴ
    "\x82\x58\x82\x55\x8e\xae\x82\x6c\x82\x60\x82\x73",                 // 94 ９６式ＭＡＴ
    "\x82\x57\x82\x58\x8e\xae\x8b\xec\x92\x80\x90\xed\x8e\xd4",         // 95 ８９式駆逐戦車
    "\x82\x6c\x81\x7c\x82\x52",                                         // 96 Ｍ－３
    "\x82\x61\x82\x71\x82\x6c\x81\x7c\x82\x50",                         // 97 ＢＲＭ－１
    "\x83\x74\x83\x46\x83\x6c\x83\x4e",                                 // 98 フェネク
    "\x83\x8b\x83\x4e\x83\x58",                                         // 99 ルクス
    "\x83\x5a\x83\x43\x83\x6f\x81\x5b",                                 // 100 セイバー
    "\x82\x60\x82\x6c\x82\x77\x81\x7c\x82\x50\x82\x4f\x82\x71\x82\x62", // 101 ＡＭＸ－１０ＲＣ
    "\x82\x57\x82\x56\x8e\xae\x92\xe3\x8e\x40\x8c\x78\x89\xfa\x8e\xd4", // 102 ８７式偵察警戒車
    "\x82\x57\x82\x54\x8e\xae\x82\x60\x82\x73\x82\x66\x82\x76",         // 103 ８５式ＡＴＧＷ
    "\x83\x89\x83\x80\x83\x5e",                                         // 104 ラムタ
    "\x82\x68\x82\x8b\x82\x96\x81\x7c\x82\x58\x82\x50",                 // 105 Ｉｋｖ－９１
    "\x83\x60\x83\x46\x83\x93\x83\x5e\x83\x45\x83\x8d",                 // 106 チェンタウロ
    "\x82\x6c\x81\x7c\x82\x50\x82\x4f\x82\x58\x82\x60\x82\x55",         // 107 Ｍ－１０９Ａ６
    "\x82\x6c\x81\x7c\x82\x50\x82\x4f\x82\x58\x82\x60\x82\x50",         // 108 Ｍ－１０９Ａ１
    "\x82\x51\x82\x72\x82\x50\x82\x58",                                 // 109 ２Ｓ１９
    "\x82\x51\x82\x72\x82\x52",                                         // 110 ２Ｓ３
    "\x82\x6f\x82\x9a\x82\x67\x82\x51\x82\x4f\x82\x4f\x82\x4f",         // 111 ＰｚＨ２０００
    "\x82\x60\x82\x72\x81\x7c\x82\x58\x82\x4f",                         // 112 ＡＳ－９０
    "\x82\x50\x82\x54\x82\x54\x82\x66\x82\x62\x82\x73",                 // 113 １５５ＧＣＴ
    "\x82\x58\x82\x58\x8e\xae\x8e\xa9\x91\x96\x96\x43",                 // 114 ９９式自走砲
    "\x82\x56\x82\x54\x8e\xae\x8e\xa9\x91\x96\x96\x43",                 // 115 ７５式自走砲
    "\x82\x6f\x82\x6b\x82\x79\x81\x7c\x82\x53\x82\x54",                 // 116 ＰＬＺ－４５
    "\x82\x57\x82\x52\x8e\xae\x8e\xa9\x91\x96\x96\x43",                 // 117 ８３式自走砲
    "\x83\x6f\x83\x93\x83\x68\x83\x4a\x83\x6d\x83\x93",                 // 118 バンドカノン
    "\x82\x6c\x81\x7c\x82\x50\x82\x4f\x82\x58\x82\x6b",                 // 119 Ｍ－１０９Ｌ
    "\x82\x6c\x82\x6b\x82\x71\x82\x72",                                 // 120 ＭＬＲＳ
    "\x82\x61\x82\x6c\x82\x52\x82\x4f",                                 // 121 ＢＭ３０
    "\x82\x6c\x81\x7c\x82\x50\x82\x55\x82\x52",                         // 122 Ｍ－１６３
    "\x82\x51\x82\x72\x82\x55\x82\x6c",                                 // 123 ２Ｓ６Ｍ
    "\x82\x79\x82\x72\x82\x74\x81\x7c\x82\x51\x82\x52\x81\x7c\x82\x53", // 124 ＺＳＵ－２３－４
    "\x83\x51\x83\x70\x83\x8b\x83\x67",                                 // 125 ゲパルト
    "\x82\x57\x82\x56\x8e\xae\x8e\xa9\x91\x96\x8d\x82\x8e\xcb\x96\x43", // 126 ８７式自走高射砲
    "\x82\x6f\x82\x66\x82\x79\x81\x7c\x82\x58\x82\x54",                 // 127 ＰＧＺ－９５
    "\x82\x57\x82\x57\x8e\xae\x91\xce\x8b\xf3\x8e\xa9\x91\x96\x96\x43", // 128 ８８式対空自走砲
    "\x82\x6b\x82\x96\x82\x8b\x82\x96\x81\x7c\x82\x58\x82\x4f",         // 129 Ｌｖｋｖ－９０
    "\x82\x72\x82\x68\x82\x63\x82\x60\x82\x6c\x82\x51\x82\x54",         // 130 ＳＩＤＡＭ２５
    "\x83\x41\x83\x78\x83\x93\x83\x57\x83\x83\x81\x5b",                 // 131 アベンジャー
    "\x83\x67\x81\x5b\x83\x8b\x82\x6c\x82\x50",                         // 132 トールＭ１
    "\x83\x8d\x81\x5b\x83\x89\x83\x93\x83\x67",                         // 133 ローラント
    "\x83\x58\x83\x5e\x81\x5b\x83\x58\x83\x67\x83\x8a\x81\x5b\x83\x4e", // 134 スターストリーク
    "\x82\x58\x82\x52\x8e\xae\x8b\xdf\x82\x72\x82\x60\x82\x6c",         // 135 ９３式近ＳＡＭ
    "\x83\x60\x83\x83\x83\x70\x83\x8c\x83\x8b",                         // 136 チャパレル
    "\x82\x71\x82\x61\x82\x72\x82\x56\x82\x4f",                         // 137 ＲＢＳ７０
    "\x83\x70\x83\x67\x83\x8a\x83\x49\x83\x62\x83\x67",                 // 138 パトリオット
    "\x83\x7a\x81\x5b\x83\x4e",                                         // 139 ホーク
    "\x82\x72\x81\x7c\x82\x52\x82\x4f\x82\x4f\x82\x6f\x82\x6c\x82\x74", // 140 Ｓ－３００ＰＭＵ
    "\x95\xe2\x8b\x8b\x8e\xd4",                                         // 141 補給車
    "\x82\x6c\x81\x7c\x82\x51",                                         // 142 Ｍ－２
    "\x82\x6c\x81\x7c\x82\x50\x82\x50\x82\x52",                         // 143 Ｍ－１１３
    "\x82\x61\x82\x73\x82\x71\x81\x7c\x82\x73",                         // 144 ＢＴＲ－Ｔ
    "\x82\x61\x82\x6c\x82\x6f\x81\x7c\x82\x52",                         // 145 ＢＭＰ－３
    "\x82\x61\x82\x73\x82\x71\x81\x7c\x82\x57\x82\x4f",                 // 146 ＢＴＲ－８０
    "\x83\x7d\x83\x8b\x83\x5f\x81\x5b",                                 // 147 マルダー
    "\x83\x74\x83\x4e\x83\x58",                                         // 148 フクス
    "\x83\x45\x83\x48\x81\x5b\x83\x8a\x83\x41",                         // 149 ウォーリア
    "\x82\x65\x82\x75\x81\x7c\x82\x53\x82\x52\x82\x51",                 // 150 ＦＶ－４３２
    "\x83\x54\x83\x4e\x83\x5c\x83\x93",                                 // 151 サクソン
    "\x82\x60\x82\x6c\x82\x77\x81\x7c\x82\x50\x82\x4f\x82\x6f",         // 152 ＡＭＸ－１０Ｐ
    "\x82\x75\x82\x60\x82\x61",                                         // 153 ＶＡＢ
    "\x82\x57\x82\x58\x8e\xae\x91\x95\x8d\x62\x90\xed\x93\xac\x8e\xd4", // 154 ８９式装甲戦闘車
    "\x82\x56\x82\x52\x8e\xae\x91\x95\x8d\x62\x8e\xd4",                 // 155 ７３式装甲車
    "\x82\x58\x82\x55\x8e\xae\x91\x95\x97\xd6\x91\x95\x8d\x62\x8e\xd4", // 156 ９６式装輪装甲車
    "\x82\x57\x82\x55\x8e\xae\x95\xe0\x95\xba\x90\xed\x93\xac\x8e\xd4", // 157 ８６式歩兵戦闘車
    "\x82\x57\x82\x54\x8e\xae\x95\xba\x88\xf5\x97\x41\x91\x97\x8e\xd4", // 158 ８５式兵員輸送車
    "\x82\x76\x82\x79\x81\x7c\x82\x54\x82\x54\x82\x50",                 // 159 ＷＺ－５５１
    "\x83\x41\x83\x60\x83\x55\x83\x8a\x83\x62\x83\x67",                 // 160 アチザリット
    "\x82\x72\x82\x94\x82\x92\x82\x86\x81\x7c\x82\x58\x82\x4f",         // 161 Ｓｔｒｆ－９０
    "\x82\x6f\x82\x82\x82\x96\x81\x7c\x82\x52\x82\x4f\x82\x51",         // 162 Ｐｂｖ－３０２
    "\x82\x75\x82\x62\x82\x62\x81\x7c\x82\x57\x82\x4f",                 // 163 ＶＣＣ－８０
    "\x82\x75\x82\x62\x82\x62\x81\x7c\x82\x50",                         // 164 ＶＣＣ－１
    "\x83\x5e\x83\x43\x83\x76\x82\x55\x82\x55\x82\x50\x82\x53",         // 165 タイプ６６１４
    "\x83\x6a\x83\x7e\x83\x62\x83\x63",                                 // 166 ニミッツ
    "\x83\x4e\x83\x59\x83\x6c\x83\x63\x83\x48\x83\x74",                 // 167 クズネツォフ
    "\x83\x56\x83\x83\x83\x8b\x83\x8b\x83\x68\x83\x53\x81\x5b\x83\x8b", // 168 シャルルドゴール
    "\x83\x43\x83\x93\x83\x72\x83\x93\x83\x56\x83\x75\x83\x8b",         // 169 インビンシブル
    "\x83\x4b\x83\x8a\x83\x6f\x83\x8b\x83\x66\x83\x42",                 // 170 ガリバルディ
    "\x83\x5e\x83\x43\x83\x52\x83\x93\x83\x66\x83\x8d\x83\x4b",         // 171 タイコンデロガ
    "\x83\x41\x81\x5b\x83\x8c\x83\x43\x83\x6f\x81\x5b\x83\x4e",         // 172 アーレイバーク
    "\x83\x58\x83\x76\x81\x5b\x83\x8b\x83\x41\x83\x93\x83\x58",         // 173 スプールアンス
    "\x83\x4c\x81\x5b\x83\x8d\x83\x74",                                 // 174 キーロフ
    "\x83\x58\x83\x89\x83\x94\x83\x40",                                 // 175 スラヴァ
    "\x83\x5c\x83\x75\x83\x8c\x83\x81\x83\x93\x83\x6b\x83\x43",         // 176 ソブレメンヌイ
    "\x83\x6c\x83\x45\x83\x58\x83\x67\x83\x89\x83\x56\x83\x80\x83\x43", // 177 ネウストラシムイ
    "\x83\x55\x83\x4e\x83\x5a\x83\x93",                                 // 178 ザクセン
    "\x83\x75\x83\x89\x83\x93\x83\x66\x83\x93\x83\x75\x83\x8b\x83\x4e", // 179 ブランデンブルク
    "\x83\x7d\x83\x93\x83\x60\x83\x46\x83\x58\x83\x5e\x81\x5b",         // 180 マンチェスター
    "\x83\x6d\x81\x5b\x83\x74\x83\x48\x81\x5b\x83\x4e",                 // 181 ノーフォーク
    "\x83\x4a\x83\x54\x81\x5b\x83\x8b",                                 // 182 カサール
    "\x83\x89\x83\x74\x83\x40\x83\x43\x83\x47\x83\x62\x83\x67",         // 183 ラファイエット
    "\x82\xb1\x82\xf1\x82\xb2\x82\xa4",                                 // 184 こんごう
    "\x82\xde\x82\xe7\x82\xb3\x82\xdf",                                 // 185 むらさめ
    "\x82\xcd\x82\xbd\x82\xa9\x82\xba",                                 // 186 はたかぜ
    "\x97\xb7\x8a\x43",                                                 // 187 旅海
    "\x97\xb7\x9f\xf4",                                                 // 188 旅滬
    "\x8d\x5d\x89\x71",                                                 // 189 江衛
    "\x83\x47\x83\x43\x83\x89\x81\x5b\x83\x67",                         // 190 エイラート
    "\x83\x94\x83\x42\x83\x58\x83\x72\x83\x42",                         // 191 ヴィスビィ
    "\x83\x43\x83\x46\x81\x5b\x83\x65\x83\x7b\x83\x8b\x83\x43",         // 192 イェーテボルイ
    "\x83\x78\x83\x6c\x83\x67",                                         // 193 ベネト
    "\x83\x66\x83\x89\x83\x79\x83\x93\x83\x6b",                         // 194 デラペンヌ
    "\x83\x8f\x83\x58\x83\x76",                                         // 195 ワスプ
    "\x83\x43\x83\x8f\x83\x93\x83\x8d\x83\x53\x83\x74",                 // 196 イワンロゴフ
    "\x83\x41\x83\x8b\x83\x72\x83\x49\x83\x93",                         // 197 アルビオン
    "\x83\x74\x81\x5b\x83\x68\x83\x8b",                                 // 198 フードル
    "\x82\xa8\x82\xa8\x82\xb7\x82\xdd",                                 // 199 おおすみ
    "\x8b\xca\x92\xe0",                                                 // 200 玉亭
    "\x83\x54\x83\x93\x83\x57\x83\x87\x83\x8b\x83\x57\x83\x87",         // 201 サンジョルジョ
    "\x97\x41\x91\x97\x8a\xcd",                                         // 202 輸送艦
};

enum : int {
    // The table is split by these two numbers: rows 0 to 202 can be produced, rows 203 to 234 are
    // the 32 alternate forms, and everything from 235 on is a placeholder. Adding a weapon moves
    // these limits, and with them the row numbers written into the pairing and block tests below.
    kRealRows = 235,
    kProducibleRows = 203,
    kLargeSprites = 208, // 16 x 13 cells of the large sprite sheet
    kSmallSprites = 19,  // cells of the small sprite strip
    kFireSounds = 17,
    kMoveSounds = 5,
};

// Weapon flag bits.
enum : uint8_t {
    // The three prefixes belong to three different bytes of a record, so equal values do not
    // clash: kFlag bits are tested against flags, kSupply bits against supplyFlags and kAbility
    // bits against abilityFlags. 0x01 means something else in each of them, so a mask must not be
    // applied to a neighbouring byte.
    kFlagMerge = 0x01,
    kFlagSingleFigure = 0x02,
    kFlagProducible = 0x10,
    kSupplyStowed = 0x01,
    kSupplyReplenish = 0x06,
    kSupplyNearSupplyVehicle = 0x08,
    kSupplyFixedWing = 0x10,
    kAbilityCapture = 0x01,
    kAbilityChangeForm = 0x02,
    kAbilityCarrier = 0x08,
    kAbilityShallows = 0x40,
    kAbilityRiver = 0x80,
};

// ---------------------------------------------------------------------------
// The generated images

TEST(BuiltinTableImagesTest, WeaponTableFraming)
{
    std::vector<uint8_t> image = ReadTableFile("weapon_table.bin");
    // The size has to hold before the comparisons below, which read from the front and the very
    // end of the image. It breaks down as 16 header bytes, 251 records of 65 bytes (16315) and 5
    // closing bytes, together 16336.
    ASSERT_EQ(image.size(), 16336u);
    const uint8_t header[16] = {'Z', 'R', 'W', 'P', 'N', 'I', 'N', 0, 3, 1, 0, 0, 3, 0, 0x64, 0};
    EXPECT_EQ(std::memcmp(image.data(), header, 16), 0);
    // The closing asterisks sit directly behind the last record, at 16 + 16315 = 16331. If a
    // record grew or shrank by a single byte, this position would move by 251 and the check would
    // fail even with an intact header.
    EXPECT_EQ(std::memcmp(image.data() + 16 + 251 * 65, "*****", 5), 0);
}

TEST(BuiltinTableImagesTest, ProductionTypesFraming)
{
    std::vector<uint8_t> image = ReadTableFile("production_types.bin");
    // 1232 bytes are the 16-byte header and 1216 bytes of types, which is 76 bytes for each of the
    // 16 types.
    ASSERT_EQ(image.size(), 1232u);
    const uint8_t header[16] = {'Z', 'R', 'P', 'R', 'D', 'C', 'T', 0, 0, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.data(), header, 16), 0);
    // The same data is kept under two file names, and both must stay byte for byte equal. Whoever
    // regenerates one has to regenerate the other.
    EXPECT_EQ(ReadTableFile("product.zrp"), image);
}

TEST(BuiltinTableImagesTest, ThinkProgramsAndCommanderClassSizes)
{
    // Neither of these two files has the 16-byte header of the other images. The first splits into
    // three programs of 384 bytes, the second into 11 records of 56 bytes, 616 in all.
    EXPECT_EQ(ReadTableFile("THINKCMD.PRM").size(), 1152u);
    EXPECT_EQ(ReadTableFile("commander_classes.bin").size(), 11u * 56u);
}

// The committed image is what weapons.csv says (the generator's --check mode
// does the same from the other side): every numeric column against its bytes.
struct CsvColumn {
    // Ties a CSV heading to its place in the record. The offset counts from the start of the
    // 65-byte record, not from the start of the image, and width is 1 for a byte or 2 for a 16-bit
    // value stored low byte first.
    const char* name;
    size_t offset;
    int width;
};

// The three attack slots repeat every six bytes, at 28, 34 and 40. The gaps at 33, 39 and 45 are
// each slot's zero byte, and 61 to 64 are the zero bytes at the end of a record; the invariants
// test checks those. The name in bytes 0 to 15 is left to the name test. A changed record layout
// has to be carried over here by hand.
const CsvColumn kCsvColumns[] = {
    {"domain", 16, 1},         {"moveType", 17, 1},     {"armClass", 18, 1},
    {"weaponType", 19, 1},     {"supplyFlags", 20, 1},  {"abilityFlags", 21, 1},
    {"cargoCapacity", 22, 1},  {"carrierKinds", 23, 1}, {"flags", 24, 1},
    {"vision", 25, 1},         {"move", 26, 1},         {"replenishCount", 27, 1},
    {"airRange", 28, 1},       {"airSecond", 29, 1},    {"airAttack", 30, 1},
    {"airDefence", 31, 1},     {"airIndirect", 32, 1},  {"groundRange", 34, 1},
    {"groundSecond", 35, 1},   {"groundAttack", 36, 1}, {"groundDefence", 37, 1},
    {"groundIndirect", 38, 1}, {"seaRange", 40, 1},     {"seaSecond", 41, 1},
    {"seaAttack", 42, 1},      {"seaDefence", 43, 1},   {"seaIndirect", 44, 1},
    {"picture", 46, 2},        {"ammunition", 48, 1},   {"fuel", 49, 2},
    {"price", 51, 2},          {"origin", 53, 1},       {"value54", 54, 1},
    {"alternate", 55, 1},      {"value56", 56, 1},      {"moveSound", 57, 1},
    {"catalogue", 58, 1},      {"largeSprite", 59, 1},  {"smallSprite", 60, 1},
};

// A plain split with no quoting rules, so a comma inside a field would start a new one and the
// column count check would report the row. Empty fields are kept: "a,,b" gives three fields with
// an empty middle one, and an empty line gives one empty field. Carriage returns are dropped,
// which makes both line-ending styles read alike.
std::vector<std::string> SplitCsvLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else if (c != '\r')
            fields.back() += c;
    }
    return fields;
}

TEST(BuiltinTableImagesTest, WeaponImageMatchesItsSource)
{
    std::vector<uint8_t> csv = ReadTableFile("weapons.csv");
    std::vector<uint8_t> image = ReadTableFile("weapon_table.bin");
    ASSERT_EQ(image.size(), kWeaponTableImageBytes);
    std::vector<std::string> lines;
    std::string line;
    // A line is stored when its newline arrives. Text after the last newline is therefore not
    // counted, so the CSV must end in a newline or the line count below comes out one short.
    for (uint8_t c : csv) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // One heading line plus one line per record, placeholder rows included. The assertion also
    // protects the row indexing further down, which reaches rows[kWeaponRecords].
    ASSERT_EQ(lines.size(), 1u + kWeaponRecords);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& text : lines)
        rows.push_back(SplitCsvLine(text));
    const std::vector<std::string>& header = rows[0];
    for (const CsvColumn& column : kCsvColumns) {
        size_t index = 0;
        // Columns are found by heading, not by position, so the CSV may be reordered or given
        // extra columns freely. Renaming a heading stops the test at the assertion below, with the
        // name it looked for.
        while (index < header.size() && header[index] != column.name)
            ++index;
        ASSERT_LT(index, header.size()) << column.name;
        for (int r = 0; r < kWeaponRecords; ++r) {
            // Row 0 of the split text is the heading, so record r sits at 1 + r. Its field count
            // must equal the heading's before the column index is used on it.
            const std::vector<std::string>& fields = rows[1 + r];
            ASSERT_EQ(fields.size(), header.size()) << "row " << r;
            // Base 0 lets the CSV mix decimal with hexadecimal such as 0x10, which suits the flag
            // columns. It also means that a leading zero makes a number octal: 010 would read as
            // 8. An empty cell reads as 0.
            long value = std::strtol(fields[index].c_str(), nullptr, 0);
            const uint8_t* bytes = image.data() + kBuiltinHeaderBytes + r * sizeof(Weapon);
            // The value is put together byte by byte, so the result does not depend on the
            // alignment or byte order of the machine running the test. A price of 350 is stored as
            // 0x5E, 0x01 and comes back as 94 + 256.
            long stored = bytes[column.offset];
            if (column.width == 2)
                stored |= long(bytes[column.offset + 1]) << 8;
            EXPECT_EQ(stored, value) << "row " << r << " " << column.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Weapon rows the rest of the game relies on

struct TellingRow {
    // Expected values for one row, kept as plain ints. The first index of slots is the kind of
    // target in the order air, ground, sea, which is also the order of Weapon::attacks, so the
    // test can walk both with the same index.
    int row;
    const char* name;
    int domain, moveType, type, vision, move;
    int slots[3][4]; // range, second value, attack, defence against air, ground, sea
    int ammunition, fuel, price, origin;
};

// Two rows for each of the three domains: 0 and 49 in domain 0, 66 and 141 in domain 1, 166 and
// 202 in domain 2. The first of each pair is armed and has origin 0, while the second has no
// attack at all and the generic origin 10. A shifted field or swapped slot shows in at least one
// of them.
const TellingRow kTellingRows[] = {
    {0,
     "\x82\x65\x81\x7c\x82\x51\x82\x51" /* Ｆ－２２ */,
     0,
     0,
     0,
     3,
     13,
     {{1, 0, 41, 92}, {1, 1, 10, 78}, {0, 0, 0, 77}},
     6,
     60,
     350,
     0},
    {49,
     "\x97\x41\x91\x97\x8b\x40" /* 輸送機 */,
     0,
     0,
     3,
     3,
     9,
     {{0, 0, 0, 35}, {0, 0, 0, 50}, {0, 0, 0, 40}},
     0,
     80,
     250,
     10},
    {66,
     "\x82\x6c\x81\x7c\x82\x50\x82\x60\x82\x51" /* Ｍ－１Ａ２ */,
     1,
     1,
     6,
     1,
     6,
     {{0, 0, 0, 72}, {1, 5, 46, 90}, {0, 0, 0, 86}},
     7,
     45,
     75,
     0},
    {141,
     "\x95\xe2\x8b\x8b\x8e\xd4" /* 補給車 */,
     1,
     2,
     11,
     1,
     8,
     {{0, 0, 0, 40}, {0, 0, 0, 20}, {0, 0, 0, 30}},
     10,
     150,
     20,
     10},
    {166,
     "\x83\x6a\x83\x7e\x83\x62\x83\x63" /* ニミッツ */,
     2,
     4,
     13,
     5,
     5,
     {{3, 14, 30, 90}, {0, 0, 0, 95}, {0, 0, 0, 95}},
     30,
     999,
     900,
     0},
    {202,
     "\x97\x41\x91\x97\x8a\xcd" /* 輸送艦 */,
     2,
     4,
     17,
     2,
     4,
     {{0, 0, 0, 50}, {0, 0, 0, 50}, {0, 0, 0, 50}},
     0,
     300,
     300,
     10},
};

TEST(WeaponTableTest, TellingRowsFieldByField)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (const TellingRow& t : kTellingRows) {
        // Adds the row number to the failures inside this scope, which most of the checks below do
        // not name themselves.
        SCOPED_TRACE("row " + std::to_string(t.row));
        const Weapon& w = rows[t.row];
        EXPECT_TRUE(HasName(w.name, t.name));
        EXPECT_EQ(w.domain, t.domain);
        EXPECT_EQ(w.moveType, t.moveType);
        EXPECT_EQ(w.weaponType, t.type);
        EXPECT_EQ(w.vision, t.vision);
        EXPECT_EQ(w.move, t.move);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(w.attacks[s].range, t.slots[s][0]) << "slot " << s;
            EXPECT_EQ(w.attacks[s].second, t.slots[s][1]) << "slot " << s;
            EXPECT_EQ(w.attacks[s].attack, t.slots[s][2]) << "slot " << s;
            EXPECT_EQ(w.attacks[s].defence, t.slots[s][3]) << "slot " << s;
        }
        EXPECT_EQ(w.ammunition, t.ammunition);
        // The unary plus turns the field into a temporary int. Fuel and price are 16-bit values at
        // the odd offsets 49 and 51 of a packed record, and the gtest macros take their arguments
        // by reference, which must not be bound to such a field directly.
        EXPECT_EQ(+w.fuel, t.fuel);
        EXPECT_EQ(+w.price, t.price);
        EXPECT_EQ(w.origin, t.origin);
    }
}

TEST(WeaponTableTest, NamesInOrderAndAlternateFormsRepeatThem)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (int r = 0; r < kProducibleRows; ++r)
        EXPECT_TRUE(HasName(rows[r].name, kWeaponNames[r])) << "row " << r;
    // Alternate forms carry the name of the weapon they come from. The first eight, rows 203 to
    // 210, repeat rows 58 to 65, and the other 24, rows 211 to 234, repeat rows 142 to 165. With i
    // = 8 the base is 142 and the row 211; with i = 31 they are 165 and 234.
    for (int i = 0; i < 32; ++i) {
        int base = i < 8 ? 58 + i : 142 + (i - 8);
        EXPECT_TRUE(HasName(rows[203 + i].name, kWeaponNames[base])) << "row " << 203 + i;
    }
    // "Ｆ－４Ｆ　ＩＣＥ" fills its 16 bytes: no terminator.
    EXPECT_NE(rows[10].name[15], '\0');
}

TEST(WeaponTableTest, PlaceholderRows)
{
    // The whole expected record is built first and compared as raw bytes, so a stray value in a
    // field that has no check of its own is caught as well. Zeroing it first matters, because the
    // later lines set only the name and the five bytes that hold 255.
    Weapon expected;
    std::memset(&expected, 0, sizeof expected);
    std::memset(expected.name, '*', sizeof expected.name);
    expected.weaponType = 255;
    expected.alternate = 255;
    expected.catalogue = 255;
    expected.largeSprite = 255;
    expected.smallSprite = 255;
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (int r = kRealRows; r < kWeaponRecords; ++r)
        EXPECT_EQ(std::memcmp(&rows[r], &expected, sizeof expected), 0) << "row " << r;
}

// Guards against rows being inserted or moved in the source without renumbering: a row copied from
// elsewhere with its old catalogue value fails here. Only real rows count, since placeholders hold
// 255.
TEST(WeaponTableTest, CatalogueByteIsTheRowNumber)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (int r = 0; r < kRealRows; ++r)
        EXPECT_EQ(rows[r].catalogue, r);
}

TEST(WeaponTableTest, AlternateFormPairs)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (int r = 0; r < kRealRows; ++r) {
        // 255 stands for having no other form. The four ranges give two pairings that work in both
        // directions: 58 leads to 203 and 203 back to 58, 142 leads to 211 and 211 back to 142. A
        // link changed at one end only would let a unit change form and not return to what it was.
        int partner = 255;
        if (r >= 58 && r <= 65)
            partner = 203 + (r - 58);
        else if (r >= 142 && r <= 165)
            partner = 211 + (r - 142);
        else if (r >= 203 && r <= 210)
            partner = 58 + (r - 203);
        else if (r >= 211)
            partner = 142 + (r - 211);
        EXPECT_EQ(rows[r].alternate, partner) << "row " << r;
        // The ability bit and the partner byte state the same fact twice, so they have to agree. A
        // bit without a partner would offer a change into row 255, and a partner without the bit
        // would be out of reach.
        bool changesForm = (rows[r].abilityFlags & kAbilityChangeForm) != 0;
        EXPECT_EQ(changesForm, partner != 255) << "row " << r;
    }
    // The alternate forms are infantry, and only they capture.
    for (int r = 0; r < kRealRows; ++r)
        EXPECT_EQ((rows[r].abilityFlags & kAbilityCapture) != 0, r >= 203) << "row " << r;
}

TEST(WeaponTableTest, ProducibleFlag)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    // The loop covers the placeholders too. Alternate forms and placeholder rows must both lack
    // the bit, because the first exist only through a change of form and the second are not
    // weapons at all.
    for (int r = 0; r < kWeaponRecords; ++r)
        EXPECT_EQ((rows[r].flags & kFlagProducible) != 0, r < kProducibleRows) << "row " << r;
}

TEST(WeaponTableTest, WeaponTypesInContiguousBlocks)
{
    // Number of rows per weapon type, adding up to 235. The running sums give the block borders
    // the other tests rely on: type 5 fills rows 58 to 65, type 12 rows 142 to 165 and type 18
    // rows 203 to 234, so the weapons that change form are exactly types 5, 12 and 18. Moving a
    // row between types means changing two counts here.
    const int counts[19] = {25, 21, 3, 1, 8, 8, 23, 7, 11, 15, 19, 1, 24, 3, 2, 24, 7, 1, 32};
    const std::vector<Weapon>& rows = GetWeaponRows();
    int row = 0;
    for (int type = 0; type < 19; ++type) {
        for (int i = 0; i < counts[type]; ++i, ++row)
            EXPECT_EQ(rows[row].weaponType, type) << "row " << row;
    }
    // Holds only if the counts add up to the number of real rows, so it catches a slip in the list
    // above even where the types themselves matched.
    EXPECT_EQ(row, kRealRows);
}

TEST(WeaponTableTest, FloodTemplateRowIsTrackedGround)
{
    // Row 67 is pinned by number, so rows must not be shifted past it without care. Movement type
    // 1 selects the second cost of each terrain kind, for example 1 on plains and 2 in forest,
    // with mountains and sea closed.
    const Weapon& w = GetWeaponRows()[67];
    EXPECT_EQ(w.domain, kDomainGround);
    EXPECT_EQ(w.moveType, 1);
}

// ---------------------------------------------------------------------------
// Invariants of the designed table: each catches a slip that would show in
// play (a unit that cannot be bought, fly, fight, board or be drawn).

int ExpectedArmClass(const Weapon& w)
{
    // Gives the arm class that a weapon type forces. The result depends on nothing but weaponType,
    // and several types share a class: 5, 12 and 18 all give 6, for instance. A new weapon type
    // needs a case here, or it falls through to the default and its class goes unchecked apart
    // from the upper limit.
    switch (w.weaponType) {
    case 3:
    case 16:
    case 17:
        return 9; // transports
    case 5:
    case 12:
    case 18:
        return 6; // troops that capture by changing form
    case 8:
        return 10; // scouts
    case 11:
        return 8; // supply vehicle
    case 13:
    case 14:
        return 7; // carriers
    case 0:
        return 0; // fighters
    case 7:
        // Light tanks share class 0 with the fighters: the production
        // planner answers a threat to the capital with classes 0 and 1 from
        // the ground list, and both must give front-line vehicles.
        return 0;
    case 4:
    case 6:
        return 1; // attack helicopters, tanks
    case 9:
        return 4; // self-propelled guns
    case 10:
        return 3; // air defence comes with the stand-off share, never as a threat answer
    default:
        // Reached by types 1, 2 and 15. The caller takes a negative result as a sign to skip the
        // comparison, which leaves only the general limit of 10 for their arm class.
        return -1; // several classes possible
    }
}

TEST(WeaponTableInvariantsTest, EveryRealWeapon)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    for (int r = 0; r < kRealRows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const Weapon& w = rows[r];
        // Copies of the 16-bit fields, for the same reason as the unary plus elsewhere: the check
        // macros bind references, and these fields are not aligned in the packed record. The ints
        // also print as numbers in a failure message.
        int price = w.price, fuel = w.fuel, picture = w.picture;
        ASSERT_LE(w.domain, 2);
        // The price is demanded only of rows that can be bought. Alternate forms are real rows too
        // but come from a change of form, so a price of 0 is accepted for them.
        if (w.flags & kFlagProducible) {
            EXPECT_GT(price, 0);
        }
        EXPECT_GT(w.vision, 0);
        EXPECT_GT(w.move, 0);
        EXPECT_GT(w.replenishCount, 0);
        EXPECT_LE(w.origin, 10);
        EXPECT_LE(w.armClass, 10);
        EXPECT_LE(w.value54, 3);
        EXPECT_LE(w.value56, 6);
        // A carrier cannot be given more room than a unit has cargo slots, since a larger capacity
        // would count units that there is no place to store.
        EXPECT_LE(w.cargoCapacity, kCargoSlots);
        EXPECT_LT(w.largeSprite, kLargeSprites);
        EXPECT_LT(w.smallSprite, kSmallSprites);
        // The high byte of the picture number repeats the domain, so ground weapons use 0x0100 to
        // 0x01FF and ships 0x0200 to 0x02FF. A weapon moved to another domain needs a new picture
        // number as well.
        EXPECT_EQ(picture >> 8, w.domain);
        // Either an index below the number of movement sounds or 255; the values from 5 to 254
        // would point past the list.
        EXPECT_TRUE(w.moveSound < kMoveSounds || w.moveSound == 255);
        for (uint8_t zero : w.zero61)
            EXPECT_EQ(zero, 0);

        // Movement type follows the domain; aircraft need the river and
        // shallows flags or every river and shallows hex would stop them.
        if (w.domain == kDomainAir) {
            EXPECT_EQ(w.moveType, 0);
            EXPECT_GT(fuel, 0);
            // Both bits must be set together, which is why the masked value is compared with the
            // full mask. A test for a nonzero result would pass with one of the two.
            EXPECT_EQ(w.abilityFlags & (kAbilityRiver | kAbilityShallows),
                      kAbilityRiver | kAbilityShallows);
        } else if (w.domain == kDomainGround) {
            EXPECT_TRUE(w.moveType >= 1 && w.moveType <= 3);
        } else {
            EXPECT_EQ(w.moveType, 4);
        }
        // Tested in both directions: weapon types 0 to 3, which are rows 0 to 49, carry the bit,
        // and a row of a later type must not.
        EXPECT_EQ((w.supplyFlags & kSupplyFixedWing) != 0, w.weaponType <= 3);

        // Something to do: an attack, or a transport or supply role.
        bool attacks = false;
        // Taken once per weapon, because the arm class belongs to the whole record while the loop
        // below goes through its three slots.
        bool closeOnly = w.armClass <= 2;
        for (const AttackSlot& slot : w.attacks) {
            EXPECT_EQ(slot.zero, 0);
            // Range and attack must be zero together. A range without an attack would offer a
            // target that takes no damage, and an attack without a range could not reach anything.
            // Rows are therefore free to leave a slot empty, but not half filled.
            EXPECT_EQ(slot.range == 0, slot.attack == 0);
            // An unused slot must have its second and indirect values cleared too. Its defence may
            // stay above zero, as that is still the protection against this kind of attacker: row
            // 49 has no attack but defences of 35, 50 and 40.
            if (slot.attack == 0) {
                EXPECT_EQ(slot.second, 0);
                EXPECT_EQ(slot.indirect, 0);
                continue;
            }
            attacks = true;
            // In a slot that attacks, the second value has to stay below the number of firing
            // sounds. Row 166 uses 14 against aircraft, within the allowed 0 to 16.
            EXPECT_LT(slot.second, kFireSounds);
            EXPECT_GT(slot.defence, 0);
            // A close-combat class attacks after moving, which a ranged
            // weapon may not do.
            if (closeOnly) {
                EXPECT_EQ(slot.range, 1);
                EXPECT_EQ(slot.indirect, 0);
            }
        }
        // Carrying needs the ability bit and some capacity. One without the other counts as not
        // carrying, so a carrier type with a forgotten bit or a capacity of 0 fails the comparison
        // with the types below.
        bool carries = (w.abilityFlags & kAbilityCarrier) != 0 && w.cargoCapacity > 0;
        bool supplies = w.weaponType == 11;
        EXPECT_TRUE(attacks || carries || supplies);
        if (attacks) {
            // This works one way only. An armed weapon needs ammunition, but ammunition does not
            // call for an attack: row 141, the supply vehicle, has 10 and no attack in any slot.
            EXPECT_GT(w.ammunition, 0);
        }
        // The carrying types are 3, 13, 14, 16 and 17, the same five that kCarrierTypeOfBit lists.
        // Type 15 lies within the range but is not one of them, hence the extra exclusion. A new
        // carrier type has to be entered in both places.
        EXPECT_EQ(carries, w.weaponType == 3 ||
                               (w.weaponType >= 13 && w.weaponType <= 17 && w.weaponType != 15));
        int armClass = ExpectedArmClass(w);
        if (armClass >= 0) {
            EXPECT_EQ(w.armClass, armClass);
        }
        if (w.weaponType == 18) {
            EXPECT_EQ(w.carrierKinds, 0); // infantry never boards
        }
        if (w.weaponType == 11) {
            EXPECT_NE(w.supplyFlags & kSupplyNearSupplyVehicle, 0);
        }
    }
}

// Carrier type that each cargo-mask bit names.
const int kCarrierTypeOfBit[5] = {13, 17, 3, 16, 14};

TEST(WeaponTableInvariantsTest, EveryCargoMaskBitHasACarrier)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    // The five known bits are not enough here. All eight are looked at so that a stray high bit in
    // carrierKinds is noticed; a bit no weapon uses is simply passed over.
    for (int bit = 0; bit < 8; ++bit) {
        bool named = false;
        for (int r = 0; r < kRealRows; ++r)
            named = named || (rows[r].carrierKinds >> bit & 1) != 0;
        if (!named)
            continue;
        // Stops the test before a bit of 5 or more is used as an index into the five-entry array
        // below.
        ASSERT_LT(bit, 5) << "cargo mask bit " << bit << " names no carrier kind";
        bool exists = false;
        for (int r = 0; r < kRealRows; ++r) {
            const Weapon& k = rows[r];
            // A weapon that may board some kind of carrier is of use only if such a carrier can be
            // built. The match must therefore be producible, have the ability bit and offer
            // capacity, all in the same row; three rows that each meet one condition do not count.
            exists =
                exists || (k.weaponType == kCarrierTypeOfBit[bit] && (k.flags & kFlagProducible) &&
                           (k.abilityFlags & kAbilityCarrier) && k.cargoCapacity > 0);
        }
        EXPECT_TRUE(exists) << "cargo mask bit " << bit;
    }
    // And every carrier takes something.
    for (int bit = 0; bit < 5; ++bit) {
        // The reverse check counts only producible passengers, since a carrier whose sole takers
        // cannot be bought would stay empty. The shift binds tighter than the mask, so bit 0 of
        // the shifted value is what gets tested.
        int takers = 0;
        for (int r = 0; r < kRealRows; ++r)
            takers += (rows[r].carrierKinds >> bit & 1) && (rows[r].flags & kFlagProducible);
        EXPECT_GT(takers, 0) << "carrier type " << kCarrierTypeOfBit[bit];
    }
}

// Within a weapon type, a weapon at least as good in every value costs no less.
TEST(WeaponTableInvariantsTest, PriceFollowsStrength)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    // Compares movement, vision, cargo room and, for each slot, attack, defence and range. One
    // lower value is enough to answer false, so two weapons with different strengths are often not
    // comparable in either direction and their prices are then left free. Ammunition, fuel and the
    // indirect byte do not take part.
    auto atLeastAsGood = [](const Weapon& a, const Weapon& b) {
        if (a.move < b.move || a.vision < b.vision || a.cargoCapacity < b.cargoCapacity)
            return false;
        for (int s = 0; s < 3; ++s) {
            if (a.attacks[s].attack < b.attacks[s].attack ||
                a.attacks[s].defence < b.attacks[s].defence ||
                a.attacks[s].range < b.attacks[s].range)
                return false;
        }
        return true;
    };
    for (int a = 0; a < kProducibleRows; ++a) {
        // Pairs are visited in both orders, because the comparison is not symmetric. Two weapons
        // that are equal in all compared values each count as at least as good as the other, so
        // the two checks together force them to the same price.
        for (int b = 0; b < kProducibleRows; ++b) {
            if (a == b || rows[a].weaponType != rows[b].weaponType)
                continue;
            if (atLeastAsGood(rows[a], rows[b])) {
                EXPECT_GE(+rows[a].price, +rows[b].price) << "rows " << a << " and " << b;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Production types, commander classes, think programs (generated images)

const char* const kProductionTypeNames[16] = {
    "\x83\x41\x83\x81\x83\x8a\x83\x4a" /* アメリカ */,
    "\x83\x8d\x83\x56\x83\x41" /* ロシア */,
    "\x83\x68\x83\x43\x83\x63" /* ドイツ */,
    "\x83\x43\x83\x4d\x83\x8a\x83\x58" /* イギリス */,
    "\x83\x74\x83\x89\x83\x93\x83\x58" /* フランス */,
    "\x83\x43\x83\x5e\x83\x8a\x83\x41" /* イタリア */,
    "\x83\x58\x83\x45\x83\x46\x81\x5b\x83\x66\x83\x93" /* スウェーデン */,
    "\x83\x43\x83\x58\x83\x89\x83\x47\x83\x8b" /* イスラエル */,
    "\x92\x86\x8d\x91" /* 中国 */,
    "\x93\xfa\x96\x7b" /* 日本 */,
    "\x82\xa0\x82\xc8\x82\xbd\x82\xc6\x93\xf1\x90\x6c\x82\xc5" /* あなたと二人で */,
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x97\x70\x82\x51" /* ユーザー用２ */,
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x97\x70\x82\x52" /* ユーザー用３ */,
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x97\x70\x82\x53" /* ユーザー用４ */,
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x97\x70\x82\x54" /* ユーザー用５ */,
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x97\x70\x82\x55" /* ユーザー用６ */,
};

// Works like GetWeaponRows but reads the file on each call. With an image of the wrong size the
// types stay zeroed, so the tests fail on the empty names and do not read past the data.
std::vector<ProductionType> ReadProductionTypes()
{
    std::vector<uint8_t> image = ReadTableFile("production_types.bin");
    std::vector<ProductionType> types(kProductionTypeCount);
    if (image.size() == kProductionTypeImageBytes)
        std::memcpy(types.data(), image.data() + kBuiltinHeaderBytes, kProductionTableBytesInImage);
    return types;
}

TEST(ProductionTypesTest, ListsNameOnlyProducibleWeaponsOfTheirDomain)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    std::vector<ProductionType> types = ReadProductionTypes();
    for (int t = 0; t < kProductionTypeCount; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        EXPECT_TRUE(HasName(types[t].name, kProductionTypeNames[t]));
        // Collected over all three lists of a type, since the mixture asked of type 10 further
        // down concerns the whole type and not one domain.
        std::set<int> origins;
        int entries = 0;
        for (int domain = 0; domain < 3; ++domain) {
            // Lists are filled from the front. Once an empty entry has been seen, a later weapon
            // is an error, because code that stops at the first kNoWeapon would not find it. Both
            // this flag and the set of seen weapons start anew for each domain.
            bool ended = false;
            std::set<int> seen;
            for (uint8_t id : types[t].lists[domain]) {
                if (id == kNoWeapon) {
                    ended = true;
                    continue;
                }
                ++entries;
                EXPECT_FALSE(ended) << "an entry after an empty one";
                // Has to come before the lookup on the next line, as the id is used directly as a
                // row index.
                ASSERT_LT(id, kWeaponRecords);
                const Weapon& w = rows[id];
                EXPECT_NE(w.flags & kFlagProducible, 0) << "weapon " << int(id);
                EXPECT_GT(+w.price, 0);
                EXPECT_EQ(w.domain, domain) << "weapon " << int(id);
                EXPECT_TRUE(seen.insert(id).second) << "weapon " << int(id) << " twice";
                // Types 0 to 9 share their number with an origin value, so type 3 may list weapons
                // of origin 3 and the generic ones of origin 10. Type 10 is a mixture and is
                // exempt.
                if (t < 10) {
                    EXPECT_TRUE(w.origin == t || w.origin == 10) << "weapon " << int(id);
                }
                origins.insert(w.origin);
            }
        }
        // Types 0 to 10 must offer something, while 11 to 15 have names but empty lists.
        if (t <= 10)
            EXPECT_GT(entries, 0);
        else
            EXPECT_EQ(entries, 0);
        if (t == 10) {
            // Generic weapons count as one origin of their own, so at least three of the four must
            // be countries.
            EXPECT_GE(origins.size(), 4u); // a mixed set
        }
    }
}

// Every country type can make its own weapons and the generic transports,
// which the computer player's production needs (arm classes 8 and 9).
TEST(ProductionTypesTest, CountryTypesHoldTheirCountrysWeapons)
{
    const std::vector<Weapon>& rows = GetWeaponRows();
    std::vector<ProductionType> types = ReadProductionTypes();
    // Runs opposite to the test above: that one shows that nothing foreign is listed, this one
    // that nothing is left out. Together they fix the lists of types 0 to 9 exactly, so a new
    // producible weapon with origin 10 must be entered in all ten, and one with origin 4 in type
    // 4.
    for (int t = 0; t < 10; ++t) {
        for (int r = 0; r < kProducibleRows; ++r) {
            if (rows[r].origin != t && rows[r].origin != 10)
                continue;
            bool listed = false;
            for (uint8_t id : types[t].lists[rows[r].domain])
                listed = listed || id == r;
            EXPECT_TRUE(listed) << "type " << t << " weapon " << r;
        }
    }
}

struct CommanderRow {
    // Expected values for one commander class. The permitted weapon types and countries are
    // written as sets of numbers, while the record holds one byte for each possible number; the
    // test translates between the two with count().
    int maxParties, grade, threshold;
    std::set<int> types, countries;
};

// Both ends are included, so Range(0, 13) has 14 members. With from above to the set is empty.
std::set<int> Range(int from, int to)
{
    std::set<int> out;
    for (int i = from; i <= to; ++i)
        out.insert(i);
    return out;
}

// The first set is taken by value and extended, which leaves the caller's set as it was. This
// matters for fieldTypes below, which serves as the base of several rows. Duplicates disappear by
// themselves.
std::set<int> Join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

TEST(CommanderClassTest, GeneratedRecords)
{
    const std::set<int> fieldTypes = {5, 6, 7, 8, 10, 11, 12, 13};
    // Each class permits at least what the one before it does, both in weapon types and in
    // countries, and the thresholds rise strictly from 0 to 29. Weapon type 14 comes last: classes
    // 8 and 9 have 0 to 13 and 15 to 18, and only class 10 has the full 0 to 18. Keep this order
    // when changing a row.
    const CommanderRow expected[11] = {
        {20, 0, 0, {}, {}},
        {20, 1, 2, {6, 8, 10, 12, 13}, {0}},
        {20, 1, 4, fieldTypes, {0}},
        {25, 1, 6, fieldTypes, {0, 8}},
        {25, 1, 8, Join(fieldTypes, {0, 1, 2}), {0, 1, 8}},
        {30, 2, 11, Join(fieldTypes, {0, 1, 2}), {0, 1, 8}},
        {30, 2, 14, Range(0, 13), {0, 1, 2, 3, 8}},
        {35, 2, 17, Range(0, 13), {0, 1, 2, 3, 8, 9}},
        {35, 2, 21, Join(Range(0, 13), Range(15, 18)), Join(Range(0, 5), {8, 9})},
        {40, 3, 24, Join(Range(0, 13), Range(15, 18)), Join(Range(0, 6), {8, 9})},
        {40, 3, 29, Range(0, 18), Range(0, 9)},
    };
    std::vector<uint8_t> image = ReadTableFile("commander_classes.bin");
    // The copy below takes image.size() bytes, so the exact size must be confirmed first. It
    // starts at byte 0, because this image has no header to skip.
    ASSERT_EQ(image.size(), kCommanderClassImageBytes);
    std::vector<CommanderClass> classes(kCommanderClassCount);
    std::memcpy(classes.data(), image.data(), image.size());
    EXPECT_TRUE(HasName(classes[0].name, "\x8e\x6d\x8a\xaf\x8c\xf3\x95\xe2" /* 士官候補 */));
    EXPECT_TRUE(HasName(classes[10].name, "\x8c\xb3\x90\x83" /* 元帥 */));
    for (int c = 0; c < int(kCommanderClassCount); ++c) {
        SCOPED_TRACE("class " + std::to_string(c));
        const CommanderClass& k = classes[c];
        EXPECT_EQ(k.maxParties, expected[c].maxParties);
        EXPECT_EQ(k.grade, expected[c].grade);
        EXPECT_EQ(k.threshold, expected[c].threshold);
        EXPECT_EQ(k.zero19 + k.zero39, 0);
        // count() gives 1 or 0, so a permission byte must hold exactly one of these; another
        // nonzero value would fail. The same goes for the 11 country bytes, where the last, number
        // 10, is 0 in every class.
        for (int t = 0; t < 19; ++t)
            EXPECT_EQ(k.weaponTypes[t], expected[c].types.count(t)) << "type " << t;
        for (int n = 0; n < 11; ++n)
            EXPECT_EQ(k.countries[n], expected[c].countries.count(n)) << "country " << n;
        for (uint8_t zero : k.zero51)
            EXPECT_EQ(zero, 0);
    }
}

TEST(ThinkProgramFileTest, ThreeProgramsOfKnownLetters)
{
    std::vector<uint8_t> image = ReadTableFile("THINKCMD.PRM");
    ASSERT_EQ(image.size(), kThinkProgramFileBytes);
    // The letters a command may have; J, P, T, U, Y and Z are not among them. The end marker,
    // letter 0, is not in the string either, and the loop below stops before looking it up.
    const std::string letters = "ABCDEFGHIKLMNOQRSVWX";
    int lengths[3] = {};
    for (int p = 0; p < 3; ++p) {
        ThinkProgram program;
        // Copied into a local object instead of casting the byte pointer, which avoids any
        // question of alignment and keeps the image unchanged.
        std::memcpy(&program, image.data() + p * sizeof program, sizeof program);
        int n = 0;
        // The limit is tested before the letter, so a program with no end marker does not make the
        // loop read beyond its commands. In that case n reaches the limit, and the check for a
        // strictly smaller length fails.
        while (n < kThinkCommandsPerProgram && program.commands[n].letter != 0) {
            const ThinkCommand& c = program.commands[n];
            EXPECT_NE(letters.find(char(c.letter)), std::string::npos) << "program " << p + 1;
            EXPECT_GT(c.repeat, 0);
            EXPECT_EQ(c.args[3], 0);
            ++n;
        }
        lengths[p] = n;
        EXPECT_GT(n, 0);
        EXPECT_LT(n, kThinkCommandsPerProgram); // always ended by a letter 0
        // Starts at the end marker itself and demands zeros to the end of the program. Leftovers
        // behind the marker would not be run, but they would hide that a program had been cut
        // short by mistake.
        for (int i = n; i < kThinkCommandsPerProgram; ++i) {
            const ThinkCommand& c = program.commands[i];
            EXPECT_EQ(c.letter + c.repeat + c.args[0] + c.args[1] + c.args[2] + c.args[3], 0);
        }
    }
    // The programs must grow strictly in length from the first to the third, so swapping two of
    // them or filling two slots with the same program is noticed.
    EXPECT_LT(lengths[0], lengths[1]);
    EXPECT_LT(lengths[1], lengths[2]);
}

// ---------------------------------------------------------------------------
// Constant data

struct TerrainRow {
    // The cost array is indexed by movement type, 0 for air, 1 to 3 for ground and 4 for ships,
    // and 255 means that the hex cannot be entered. Forest, for example, costs 1, 2, 3, 1 and is
    // closed to ships. The bonus is 0 in its first and last entry for all kinds, and equal in the
    // three between.
    const char* name;
    uint8_t cost[5];
    uint8_t bonus[5];
};

const TerrainRow kTerrainRows[16] = {
    {"\x90\x69\x93\xfc\x8b\xd6\x8e\x7e" /* 進入禁止 */, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"\x95\xbd\x92\x6e" /* 平地 */, {1, 1, 2, 1, 255}, {0, 0, 0, 0, 0}},
    {"\x8d\xbb\x94\x99" /* 砂漠 */, {1, 1, 2, 1, 255}, {0, 0, 0, 0, 0}},
    {"\x8d\x72\x82\xea\x92\x6e" /* 荒れ地 */, {1, 2, 3, 1, 255}, {0, 10, 10, 10, 0}},
    {"\x90\x58" /* 森 */, {1, 2, 3, 1, 255}, {0, 15, 15, 15, 0}},
    {"\x8b\x75" /* 丘 */, {1, 2, 3, 1, 255}, {0, 15, 15, 15, 0}},
    {"\x8e\x52\x8a\x78" /* 山岳 */, {1, 255, 255, 255, 255}, {0, 25, 25, 25, 0}},
    {"\x89\xcd\x90\xec" /* 河川 */, {1, 2, 3, 1, 255}, {0, 0, 0, 0, 0}},
    {"\x8a\x43" /* 海 */, {1, 255, 255, 255, 1}, {0, 0, 0, 0, 0}},
    {"\x90\xf3\x90\xa3" /* 浅瀬 */, {1, 2, 3, 1, 2}, {0, 0, 0, 0, 0}},
    {"\x8e\xf1\x93\x73" /* 首都 */, {1, 1, 1, 1, 255}, {0, 30, 30, 30, 0}},
    {"\x93\x73\x8e\x73" /* 都市 */, {1, 1, 1, 1, 255}, {0, 20, 20, 20, 0}},
    {"\x8b\xf3\x8c\x52\x8a\xee\x92\x6e" /* 空軍基地 */, {1, 1, 1, 1, 255}, {0, 10, 10, 10, 0}},
    {"\x97\xa4\x8c\x52\x8a\xee\x92\x6e" /* 陸軍基地 */, {1, 1, 1, 1, 255}, {0, 20, 20, 20, 0}},
    {"\x8a\x43\x8c\x52\x8a\xee\x92\x6e" /* 海軍基地 */, {1, 1, 1, 1, 2}, {0, 15, 15, 15, 0}},
    {"\x93\xb9\x98\x48" /* 道路 */, {1, 1, 1, 1, 255}, {0, 0, 0, 0, 0}},
};

TEST(TerrainTableTest, EveryKind)
{
    const TerrainType* table = GetBuiltinTerrainTable();
    for (int k = 0; k < kTerrainKinds; ++k) {
        SCOPED_TRACE("kind " + std::to_string(k));
        EXPECT_TRUE(HasName(table[k].name, kTerrainRows[k].name));
        // Compares the five bytes at once, which is possible because both sides are arrays of
        // single bytes. A failure names the terrain kind but not the movement type.
        EXPECT_EQ(std::memcmp(table[k].cost, kTerrainRows[k].cost, 5), 0);
        EXPECT_EQ(std::memcmp(table[k].bonus, kTerrainRows[k].bonus, 5), 0);
        EXPECT_EQ(table[k].zero21 + table[k].zero27, 0);
    }
}

TEST(TerrainTableTest, SeaAndMountainPassability)
{
    const TerrainType* table = GetBuiltinTerrainTable();
    for (int m = 0; m < 5; ++m) {
        // Kind 8 is sea and kind 6 mountains. The rule is written out here apart from the expected
        // rows above, so that someone who edits both the table and those rows still meets it: sea
        // is open to movement types 0 and 4, mountains to type 0 alone.
        EXPECT_EQ(table[8].cost[m] != 255, m == 0 || m == 4) << "sea, movement type " << m;
        EXPECT_EQ(table[6].cost[m] != 255, m == 0) << "mountains, movement type " << m;
    }
}

TEST(BuildingKindDefaultsTest, FiveKinds)
{
    // Each row holds income, vision, housing, capacity and production mask, in that order. Index k
    // stands for terrain kind 10 + k, which is why the messages add 10: the first row is the
    // capital, kind 10, and the last the naval base, kind 14. The three bases at the end earn
    // nothing and have the masks 1, 2 and 4.
    const int expected[5][5] = {
        {500, 5, 3, 6, 2}, {300, 6, 1, 4, 0}, {0, 3, 3, 6, 1}, {0, 3, 3, 4, 2}, {0, 2, 3, 4, 4},
    };
    const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(+defaults[k].income, expected[k][0]) << "kind " << k + 10;
        EXPECT_EQ(defaults[k].vision, expected[k][1]) << "kind " << k + 10;
        EXPECT_EQ(defaults[k].housing, expected[k][2]) << "kind " << k + 10;
        EXPECT_EQ(defaults[k].capacity, expected[k][3]) << "kind " << k + 10;
        EXPECT_EQ(defaults[k].productionMask, expected[k][4]) << "kind " << k + 10;
    }
    // Ends the use of the pointer obtained above, so it comes after the last read from it.
    ReleaseBuildingKindDefaults();
}

// ---------------------------------------------------------------------------
// Loading at start-up

struct RecordingUi : GameUiPort {
    // Each message box the game asks for is kept as one line of text in the order caption, text,
    // style, owner. A test can then compare everything at once: "ERROR|Weapon Error|0|0" has the
    // caption ERROR and the text Weapon Error.
    std::vector<std::string> boxes;
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style) + "|" +
                        std::to_string(owner));
        // Answers at once as if OK had been pressed, so a failing load runs through to its return
        // value without waiting for a user.
        return kIdOk;
    }
};

// Used together with a fill pattern to prove that a stretch of memory was left alone or was
// cleared. A size of 0 counts as a match.
bool IsAllBytes(const void* data, size_t size, uint8_t value)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (p[i] != value)
            return false;
    }
    return true;
}

// Gives each load test fresh game data, the real tables folder for both the think file and the
// resources, and a recording interface in place of the real one. These settings are global to the
// program, so a test changes only what it wants to see fail and leaves the restoring to TearDown.
class BuiltinTablesLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        // Has to be read before the next line replaces it, as TearDown needs the old value to
        // restore it for later tests.
        oldProgramFolder = GetProgramDir();
        SetProgramFolder(TablesFolder().c_str());
        SetBuiltinResourceFolder(TablesFolder().c_str());
        previousUi = SetGameUi(&ui);
        size_t size = 0;
        // Probes one resource and skips the test if it cannot be had. This comes last because
        // gtest still calls TearDown after a skip, and by now everything that TearDown undoes has
        // been set up.
        if (!LoadBuiltinResource(kWeaponTableResourceType, IDR_WEAPON_TABLE, &size))
            GTEST_SKIP() << "the built-in resources are not linked into this test program";
    }
    void TearDown() override
    {
        // The recorder is a member of this object and disappears with it, so the previous
        // interface must be put back here; otherwise the game would keep a pointer to a destroyed
        // object.
        SetGameUi(previousUi);
        SetBuiltinResourceFolder(nullptr);
        SetProgramFolder(oldProgramFolder.c_str());
        FreeGameData();
    }
    // A fresh folder of the test's own, with a trailing separator.
    std::string MakeFolder(const char* name)
    {
        std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
        // Clears what an earlier run, or an earlier pass of the same test, left under this name. A
        // leftover THINKCMD.PRM would otherwise make a load succeed that is meant to fail.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }
    RecordingUi ui;
    GameUiPort* previousUi = nullptr;
    std::string oldProgramFolder;
};

TEST_F(BuiltinTablesLoadTest, LoadsEveryTable)
{
    // Fills all slots with a value the loader does not produce by chance. Without it, the check
    // that the slots behind the last record are zero could pass merely because the memory was zero
    // already.
    std::memset(GetWeaponTable(), 0xAB, kWeaponSlots * sizeof(Weapon));
    ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
    EXPECT_TRUE(ui.boxes.empty());

    const std::vector<Weapon>& rows = GetWeaponRows();
    EXPECT_EQ(std::memcmp(GetWeaponTable(), rows.data(), kWeaponRecords * sizeof(Weapon)), 0);
    // There are more slots than records in the image, and the loader must clear the remaining ones
    // itself, as the pattern from above would still be in them otherwise.
    EXPECT_TRUE(IsAllBytes(GetWeaponTable() + kWeaponRecords,
                           (kWeaponSlots - kWeaponRecords) * sizeof(Weapon), 0));
    EXPECT_TRUE(HasName(GetWeaponTable()[250].name, "****************"));
    EXPECT_EQ(GetWeaponTable()[58].alternate, 203);
    EXPECT_EQ(GetWeaponTable()[203].alternate, 58);

    std::vector<uint8_t> think = ReadTableFile("THINKCMD.PRM");
    EXPECT_EQ(std::memcmp(GetThinkProgramTable(), think.data(), think.size()), 0);
    std::vector<uint8_t> production = ReadTableFile("production_types.bin");
    // The game holds the types without the 16-byte header, so the comparison starts behind it and
    // covers 1232 - 16 = 1216 bytes.
    EXPECT_EQ(std::memcmp(GetProductionTable(), production.data() + 16, 1216), 0);
    // Compares addresses, not contents: the terrain table is the constant one itself and not a
    // copy of it.
    EXPECT_EQ(GetTerrainTypeTable(), GetBuiltinTerrainTable());
}

TEST_F(BuiltinTablesLoadTest, MissingThinkFileIsAWeaponError)
{
    std::string empty = MakeFolder("korvan_tables_missing_think");
    // Only the program folder is redirected. The resources still come from the real tables folder,
    // so the think file is the one thing that cannot be found.
    SetProgramFolder(empty.c_str());
    std::memset(GetThinkProgramTable(), 0xCD, kThinkProgramFileBytes);
    EXPECT_EQ(LoadWeaponAndThinkTables(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], "ERROR|Weapon Error|0|0");
    // The pattern set before the call must survive whole, which shows that a failed load does not
    // clear or partly overwrite the think table.
    EXPECT_TRUE(IsAllBytes(GetThinkProgramTable(), kThinkProgramFileBytes, 0xCD));
}

// A short file is read as far as it goes and the program starts; the rest of
// the table keeps what it held (empty after start-up: every program stops at
// its first letter 0).
TEST_F(BuiltinTablesLoadTest, ShortThinkFileIsReadAsFarAsItGoes)
{
    const std::vector<uint8_t> think = ReadTableFile("THINKCMD.PRM");
    ASSERT_EQ(think.size(), kThinkProgramFileBytes);
    // The three lengths cover an empty file, a cut within the second program (which spans bytes
    // 384 to 767) and a file that lacks only its last byte. An empty file still counts as present,
    // so even length 0 has to load with result 1 and no message.
    for (size_t length : {size_t{0}, size_t{500}, size_t{1151}}) {
        std::string folder = MakeFolder("korvan_tables_short_think");
        std::FILE* file = std::fopen((folder + "THINKCMD.PRM").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(think.data(), 1, length, file);
        std::fclose(file);
        SetProgramFolder(folder.c_str());
        // All three passes run within one test object, so messages and the fill pattern are reset
        // each time; otherwise a result from an earlier length could carry over into the next.
        ui.boxes.clear();
        std::memset(GetThinkProgramTable(), 0xCD, kThinkProgramFileBytes);
        EXPECT_EQ(LoadWeaponAndThinkTables(), 1) << length;
        EXPECT_TRUE(ui.boxes.empty()) << length;
        const uint8_t* table = reinterpret_cast<const uint8_t*>(GetThinkProgramTable());
        EXPECT_EQ(std::memcmp(table, think.data(), length), 0) << length;
        // The bytes beyond the file must still show the pattern: 1152 of them for the empty file,
        // 652 after 500 bytes and a single one after 1151.
        EXPECT_TRUE(IsAllBytes(table + length, kThinkProgramFileBytes - length, 0xCD)) << length;
    }
    // On a fresh start the table is empty, so what the file lacks ends the
    // program where it was cut.
    FreeGameData();
    // Replaces the game data that SetUp allocated, and TearDown then frees this new set. The
    // program folder still points to the file of the last pass, so the load below reads 1151
    // bytes, and byte 1151 shows what a newly allocated table holds.
    ASSERT_EQ(AllocGameData(), 1);
    EXPECT_EQ(LoadWeaponAndThinkTables(), 1);
    const uint8_t* table = reinterpret_cast<const uint8_t*>(GetThinkProgramTable());
    EXPECT_EQ(std::memcmp(table, think.data(), 1151), 0);
    EXPECT_EQ(table[1151], 0);
}

TEST_F(BuiltinTablesLoadTest, ProductionTypeNames)
{
    ASSERT_EQ(LoadProductionTable(), 1);
    // One byte more than the name field, because the function hands out a terminated string while
    // a stored name may fill all 16 bytes. Filling the buffer with 'x' before each call makes a
    // lacking terminator show up as extra text in the comparison.
    char name[17];
    for (unsigned t = 0; t <= 10; ++t) {
        std::memset(name, 'x', sizeof name);
        ASSERT_EQ(GetProductionTypeName(t, name), 1) << "type " << t;
        EXPECT_STREQ(name, kProductionTypeNames[t]);
    }
    // Types 11 to 15 exist in the table and have names there, but are refused all the same because
    // they are not offered. 16 is the first number past the table, and 0xFFFFFFFF is what a -1
    // becomes when converted to unsigned.
    for (unsigned t : {11u, 12u, 13u, 14u, 15u, 16u, 255u, 0xFFFFFFFFu})
        EXPECT_EQ(GetProductionTypeName(t, name), 0) << "type " << t;
}

TEST(ProductionTypesTest, ShortImageIsRefused)
{
    std::vector<uint8_t> image = ReadTableFile("production_types.bin");
    std::vector<ProductionType> table(kProductionTypeCount);
    // Calls the copying function directly on a local table, so no game data is needed. The pattern
    // shows whether a refused call wrote anything.
    std::memset(table.data(), 0x5A, kProductionTableBytesInImage);
    // One byte too few is already refused, and so is a null image with a correct size. The single
    // check after both calls covers them together: the table must be unchanged, with no partial
    // copy. The full image is then accepted, which shows that the refusals came from the
    // arguments.
    EXPECT_EQ(LoadDefaultProductTypes(table.data(), image.data(), image.size() - 1), 0);
    EXPECT_EQ(LoadDefaultProductTypes(table.data(), nullptr, image.size()), 0);
    EXPECT_TRUE(IsAllBytes(table.data(), kProductionTableBytesInImage, 0x5A));
    EXPECT_EQ(LoadDefaultProductTypes(table.data(), image.data(), image.size()), 1);
    EXPECT_EQ(std::memcmp(table.data(), image.data() + 16, kProductionTableBytesInImage), 0);
}

TEST_F(BuiltinTablesLoadTest, CommanderClassTable)
{
    const CommanderClass* classes = LockCommanderClassTable();
    // Asserted before the comparison, since locking reports failure with a null pointer and the
    // next lines read through it.
    ASSERT_NE(classes, nullptr);
    std::vector<uint8_t> image = ReadTableFile("commander_classes.bin");
    EXPECT_EQ(std::memcmp(classes, image.data(), image.size()), 0);
    // The pointer is used only between lock and unlock, so the release stands after the last
    // comparison.
    UnlockCommanderClassTable();
}

#ifndef _WIN32
// Natively the resources are files; without them nothing loads.
TEST_F(BuiltinTablesLoadTest, MissingResourcesAreAWeaponError)
{
    // The reverse of the think file test: the program folder still holds a good THINKCMD.PRM, and
    // only the resources are gone. The user sees the same message in both cases, so its text does
    // not tell which of the two was not found.
    std::string empty = MakeFolder("korvan_tables_missing_resources");
    SetBuiltinResourceFolder(empty.c_str());
    EXPECT_EQ(LoadWeaponAndThinkTables(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], "ERROR|Weapon Error|0|0");
    // The commander classes are fetched separately from the start-up load, so their failure is
    // checked on its own. It shows as a null pointer, and there is nothing to unlock afterwards.
    EXPECT_EQ(LockCommanderClassTable(), nullptr);
}
#endif

} // namespace

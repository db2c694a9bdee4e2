// The file dialogs' preview of a map or saved game read from untrusted bytes,
// the comment list's wrapping, the page buttons, file kinds by extension and
// the split of a chosen path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/data_files.h"
#include "model/file_preview.h"

namespace {

// Feeds map and saved-game images to the preview parser and compares the result with the same
// fields read directly through the file structures. The images are fixture files, cut or altered
// copies of them, and a blank map filled by hand. Refused input must leave the caller's preview
// exactly as it was, which is checked by filling it with a known byte beforehand. The remaining
// tests run tables of inputs through the helpers for comment wrapping, page buttons, extensions
// and path parts. Fixture paths are built from the source directory, so the working directory does
// not matter.
std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // One byte more than a saved game, so that a longer file cannot pass for one of the right
    // size. A failed read gives an empty vector, which the callers' size checks catch.
    std::vector<uint8_t> bytes(kGameFileBytes + 1);
    size_t length = 0;
    if (!ReadDataFileUpTo(path.c_str(), bytes.data(), bytes.size(), &length))
        return {};
    bytes.resize(length);
    return bytes;
}

// Fills the whole structure with 0x5A, padding included, so that IsSentinel can notice a write to
// a field no test names.
std::unique_ptr<FilePreview> Sentinel()
{
    auto preview = std::make_unique<FilePreview>();
    std::memset(preview.get(), 0x5A, sizeof *preview);
    return preview;
}

bool IsSentinel(const FilePreview& preview)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&preview);
    for (size_t i = 0; i < sizeof preview; ++i)
        if (bytes[i] != 0x5A)
            return false;
    return true;
}

// A blank map image with the magic of kind and every text filled.
std::vector<uint8_t> BlankMapBytes()
{
    auto map = std::make_unique<MapFile>();
    std::memset(map.get(), 0, sizeof *map);
    std::memcpy(map->header.magic, GetFileKindMagic(kDataFileMap), 8);
    // Only kinds 10 to 14 are counted, so 255 keeps every building out of the totals until a test
    // sets it. The texts stay all zero here; a test that needs them fills them itself.
    for (Building& b : map->buildings)
        b.kind = 255;
    const auto* bytes = reinterpret_cast<const uint8_t*>(map.get());
    return std::vector<uint8_t>(bytes, bytes + sizeof *map);
}

// A view into the vector, not a copy: writes through it change the bytes handed to the parser, and
// it is valid only until the vector reallocates.
MapFile* AsMap(std::vector<uint8_t>& bytes)
{
    return reinterpret_cast<MapFile*>(bytes.data());
}

TEST(FilePreviewTest, MapFixtureGivesItsTitlePagesNationsAndCounts)
{
    std::vector<uint8_t> bytes = ReadBytes(SourcePath("tests/maps/fixture_roads.qem"));
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kMapFileBytes));
    const MapFile* map = AsMap(bytes);
    auto preview = std::make_unique<FilePreview>();
    ASSERT_EQ(ReadFilePreview(SourcePath("tests/maps/fixture_roads.qem").c_str(), preview.get()),
              1);
    EXPECT_EQ(preview->kind, kPreviewKindMap);
    // The field may use all 32 bytes without a terminating zero, hence the bounded length here and
    // for the pages below.
    EXPECT_EQ(std::string(preview->title),
              std::string(map->gameHeader.mapTitle, strnlen(map->gameHeader.mapTitle, 32)));
    EXPECT_EQ(preview->difficulty, map->gameHeader.difficulty);
    // Bit n stands for nation n + 1 and is set when its controller is above 1.
    uint16_t mask = 0;
    for (int n = 0; n < kNationCount; ++n)
        if (map->nations[n].controller > 1)
            mask |= static_cast<uint16_t>(1u << n);
    EXPECT_EQ(preview->nationMask, mask);
    int total = 0;
    // Rows are owners 1 to 5 and columns are kinds 10 to 14; the last three of the eight columns
    // stay zero and are compared too.
    uint8_t expected[5][8] = {};
    for (const Building& b : map->buildings) {
        if (b.kind >= 10 && b.kind <= 14 && b.owner >= 1 && b.owner <= 5) {
            ++expected[b.owner - 1][b.kind - 10];
            ++total;
        }
    }
    // Without at least one counted building, the comparison below could pass on two empty tables.
    EXPECT_GT(total, 0);
    EXPECT_EQ(std::memcmp(preview->buildingCounts, expected, sizeof expected), 0);
    for (int page = 0; page < kPreviewPages; ++page)
        EXPECT_EQ(std::string(preview->pages[page]),
                  std::string(map->comments[page], strnlen(map->comments[page], 512)));
    EXPECT_EQ(std::memcmp(preview->hexes, map->hexes, sizeof preview->hexes), 0);
}

TEST(FilePreviewTest, SavedGameShowsItsDescriptionAsPageZero)
{
    std::vector<uint8_t> bytes = ReadBytes(SourcePath("tests/maps/fixture_skirmish.qeg"));
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kGameFileBytes));
    const GameFile* game = reinterpret_cast<const GameFile*>(bytes.data());
    auto preview = std::make_unique<FilePreview>();
    ASSERT_EQ(ParseFilePreview(bytes.data(), bytes.size(), preview.get()), 1);
    EXPECT_EQ(preview->kind, kPreviewKindSavedGame);
    EXPECT_EQ(std::string(preview->pages[0]),
              std::string(game->description, strnlen(game->description, 512)));
    // A saved game fills only page 0; the others must come out as empty strings, not be left
    // unset.
    for (int page = 1; page < kPreviewPages; ++page)
        EXPECT_EQ(preview->pages[page][0], '\0');
    EXPECT_EQ(std::memcmp(preview->hexes, game->hexes, sizeof preview->hexes), 0);
}

TEST(FilePreviewTest, RefusedBytesLeaveThePreviewAlone)
{
    std::vector<uint8_t> map = ReadBytes(SourcePath("tests/maps/fixture_roads.qem"));
    std::vector<uint8_t> game = ReadBytes(SourcePath("tests/maps/fixture_skirmish.qeg"));
    ASSERT_FALSE(map.empty());
    ASSERT_FALSE(game.empty());
    std::vector<std::vector<uint8_t>> cases;
    // The lengths run from nothing, through 7 bytes, which is less than the 8-byte magic, up to a
    // single byte short of a whole map.
    for (size_t cut : {size_t(0), size_t(7), size_t(16), size_t(2576), map.size() - 1})
        cases.emplace_back(map.begin(), map.begin() + cut);
    for (size_t cut : {size_t(528), size_t(30022), game.size() - 1})
        cases.emplace_back(game.begin(), game.begin() + cut);
    cases.push_back(map);
    cases.back().push_back(0); // one byte too long
    cases.push_back(map);
    cases.back()[0] = 'X'; // another magic
    cases.push_back(map);
    // Both the magic and the size are valid in themselves, but they belong to different kinds of
    // file, so the pair is refused.
    std::memcpy(cases.back().data(), GetFileKindMagic(kDataFileGame), 8); // game magic, map size
    cases.push_back(map);
    // Here a known magic of the temporary map kind is refused although the size is that of a map.
    std::memcpy(cases.back().data(), GetFileKindMagic(kDataFileTempMap), 8);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto preview = Sentinel();
        EXPECT_EQ(ParseFilePreview(cases[i].data(), cases[i].size(), preview.get()), 0) << i;
        EXPECT_TRUE(IsSentinel(*preview)) << i;
    }
    auto preview = Sentinel();
    EXPECT_EQ(ReadFilePreview(SourcePath("tests/maps/no-such-file.qem").c_str(), preview.get()), 0);
    EXPECT_TRUE(IsSentinel(*preview));
    EXPECT_EQ(ParseFilePreview(nullptr, 0, preview.get()), 0);
}

TEST(FilePreviewTest, HostileFieldsAreBoundedAndNotCounted)
{
    std::vector<uint8_t> bytes = BlankMapBytes();
    MapFile* map = AsMap(bytes);
    // Three of the nine entries count: kind 10 of owner 1, kind 14 of owner 5 and kind 11 of owner
    // 4. The others miss the range of kinds or of owners, mostly by one, and would index outside
    // the table if they were counted.
    struct {
        uint8_t kind, owner;
    } const buildings[] = {{10, 1}, {14, 5}, {12, 0},  {12, 6}, {12, 255},
                           {9, 1},  {15, 2}, {255, 3}, {11, 4}};
    for (size_t i = 0; i < sizeof buildings / sizeof buildings[0]; ++i) {
        map->buildings[i].kind = buildings[i].kind;
        map->buildings[i].owner = buildings[i].owner;
    }
    std::memset(map->gameHeader.mapTitle, 'T', sizeof map->gameHeader.mapTitle);
    // The title has no terminating zero and ends in half a character; that byte is dropped, which
    // leaves 31 characters.
    map->gameHeader.mapTitle[31] = '\x88'; // a lead byte cut off by the field's end
    // The fill runs across all the pages without a zero byte, so a copy not bounded at 512 would
    // run on into the next page.
    std::memset(map->comments, 'c', sizeof map->comments);
    map->gameHeader.difficulty = 200;
    // Controllers 2 and 255 count and 1 does not, so nations 1 and 3 give bits 0 and 2, mask 0x5.
    map->nations[0].controller = 2;
    map->nations[2].controller = 255;
    map->nations[1].controller = 1;
    auto preview = std::make_unique<FilePreview>();
    ASSERT_EQ(ParseFilePreview(bytes.data(), bytes.size(), preview.get()), 1);
    EXPECT_EQ(preview->buildingCounts[0][0], 1);
    EXPECT_EQ(preview->buildingCounts[4][4], 1);
    EXPECT_EQ(preview->buildingCounts[3][1], 1);
    int total = 0;
    for (auto& row : preview->buildingCounts)
        for (uint8_t count : row)
            total += count;
    EXPECT_EQ(total, 3);
    EXPECT_EQ(std::strlen(preview->title), 31u);
    for (auto& page : preview->pages)
        EXPECT_EQ(std::strlen(page), 512u);
    EXPECT_EQ(preview->difficulty, 200);
    EXPECT_EQ(preview->nationMask, 0x5);
    EXPECT_EQ(preview->nationCount, 2);
}

// A line closes once it holds 22 bytes or more, and a two-byte character is never split: after 21
// letters it makes a line of 23. Line breaks are swallowed and empty lines dropped, so a break
// right after a full line adds nothing.
TEST(FilePreviewTest, CommentWrapping)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } const cases[] = {
        {std::string(30, 'a'), {std::string(22, 'a'), std::string(8, 'a')}},
        {"abc\n\ndef", {"abc", "def"}},
        {"\n\nabc\n", {"abc"}},
        {"abc\r\ndef\r\n", {"abc", "def"}},
        {std::string(21, 'a') + "\x82\xa0" + "b", {std::string(21, 'a') + "\x82\xa0", "b"}},
        {std::string(20, 'a') + "\x82\xa0" + "bc", {std::string(20, 'a') + "\x82\xa0", "bc"}},
        {std::string(22, 'a') + "\nb", {std::string(22, 'a'), "b"}},
        {"", {}},
        {"\n\n\n", {}},
        {"ab\x88", {"ab"}}, // half a character at the end is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapCommentText(c.text.c_str(), c.text.size() + 1), c.lines) << c.text;
    // The text ends at its 512th byte even without a zero byte.
    std::string long_text(600, 'x');
    // 600 bytes go in and 512 must come out: 23 lines of 22 and a last one of 6.
    std::vector<std::string> lines = WrapCommentText(long_text.data(), long_text.size());
    size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    EXPECT_EQ(bytes, 512u);
    EXPECT_TRUE(WrapCommentText(nullptr, 10).empty());
}

TEST(FilePreviewTest, PageButtonsFollowTheNationsOfAMap)
{
    // Page 0 is open to every file; page n needs bit n - 1 of the mask, here pages 1 and 3. For a
    // saved game, or with the second argument false, the mask is ignored and only page 0 remains.
    const uint16_t mask = 0x5; // nations 1 and 3
    const bool expected[5] = {true, true, false, true, false};
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(IsPreviewPageEnabled(kPreviewKindMap, true, mask, page), expected[page]) << page;
        EXPECT_EQ(IsPreviewPageEnabled(kPreviewKindSavedGame, true, 0xF, page), page == 0);
        EXPECT_EQ(IsPreviewPageEnabled(kPreviewKindMap, false, 0xF, page), page == 0);
    }
    // Every bit is set, so it is the page number itself that is refused outside 0 to 4.
    EXPECT_FALSE(IsPreviewPageEnabled(kPreviewKindMap, true, 0xFFFF, 5));
    EXPECT_FALSE(IsPreviewPageEnabled(kPreviewKindMap, true, 0xFFFF, -1));
}

TEST(FilePreviewTest, FileKindsByExtension)
{
    // The whole extension must match, dot included and in any letter case; one letter more or less
    // gives -1.
    struct {
        const char* ext;
        int kind;
    } const cases[] = {{".qem", 0},  {".QEM", 0}, {".Qem", 0},   {".qeg", 1}, {".QEG", 1},
                       {".tmp", -1}, {"", -1},    {".qemx", -1}, {"qem", -1}, {".qe", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FileKindOfExtension(c.ext), c.kind) << c.ext;
    EXPECT_EQ(FileKindOfExtension(nullptr), -1);
}

TEST(FilePreviewTest, PathSplit)
{
    // In the byte pair 95 5C the second byte has the code of a backslash but belongs to a two-byte
    // character, so it must not end a folder. The extension starts at the last dot of the name, so
    // b.c.qeg gives b.c and .qeg, and a dot in a folder starts none.
    struct {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    } const cases[] = {
        {"C:\\korvan\\map\\duel.qem", "C:", "\\korvan\\map\\", "duel", ".qem"},
        {"d:/x/y.z/file", "d:", "/x/y.z/", "file", ""},
        {"C:\\a\\\x95\x5c.QEM", "C:", "\\a\\", "\x95\x5c", ".QEM"},
        {"C:\\\x95\x5c\\b.c.qeg", "C:", "\\\x95\x5c\\", "b.c", ".qeg"},
        {"name.qem", "", "", "name", ".qem"},
        {"\\\\server\\share\\g.qeg", "", "\\\\server\\share\\", "g", ".qeg"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SplitPath split;
        SplitFilePath(c.path, &split);
        EXPECT_STREQ(split.drive, c.drive) << c.path;
        EXPECT_STREQ(split.dir, c.dir) << c.path;
        EXPECT_STREQ(split.name, c.name) << c.path;
        EXPECT_STREQ(split.ext, c.ext) << c.path;
    }
    // A folder longer than its part is cut, terminated.
    std::string long_path = "C:\\" + std::string(400, 'd') + "\\f.qem";
    SplitPath split;
    SplitFilePath(long_path.c_str(), &split);
    EXPECT_EQ(std::strlen(split.dir), sizeof split.dir - 1);
    EXPECT_STREQ(split.name, "f");
}

} // namespace

// The settings rules over an in-memory key store: defaults from the program
// folder, keys present, cut texts, what is written back, and the helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "common/program_folder.h"
#include "model/game_data.h"
#include "model/settings.h"

namespace {

// Private-profile rules in memory.
class MemoryStore : public SettingsStore {
public:
    // What the code under test can read. It is separate from `written`, so a write never shows up
    // in a later read of the same store; a test that plays a second run has to copy `written` into
    // the `keys` of a new store.
    std::map<std::string, std::string> keys;
    std::map<std::string, std::string> written;

    void ReadText(const char* key, const char* fallback, char* out, size_t size) override
    {
        // The fallback stands in only for an absent key. A key present with empty text gives empty
        // text, which matters for CDROMDrive.
        auto found = keys.find(key);
        std::string text = found == keys.end() ? fallback : found->second;
        // Cuts to size - 1 characters and always ends with a NUL, so the caller's buffer size sets
        // the longest text that can come back.
        std::snprintf(out, size, "%s", text.c_str());
    }
    int ReadInt(const char* key, int fallback) override
    {
        auto found = keys.find(key);
        // A present key whose text is no number gives 0 here, not the fallback.
        return found == keys.end() ? fallback : std::atoi(found->second.c_str());
    }
    bool WriteText(const char* key, const char* text) override
    {
        written[key] = text;
        return true;
    }
};

class SettingsTest : public ::testing::Test {
protected:
    // A failed allocation ends the test before its body runs. The fixture does not put
    // gEnvSettings back, so a test that looks at it has to read settings or set it first.
    void SetUp() override { ASSERT_EQ(AllocGameData(), 1); }
    void TearDown() override { FreeGameData(); }
    Settings* settings() { return GetSettings(); }
};

TEST(SettingsKeys, TableOrder)
{
    // Positions matter as well as names: the write-back test below tells written from unwritten
    // keys by index, so a key inserted in the middle shifts its ranges.
    EXPECT_STREQ(kSettingsKeys[0], "Version");
    EXPECT_STREQ(kSettingsKeys[10], "ChimePath");
    EXPECT_STREQ(kSettingsKeys[13], "PartyTblSize");
    EXPECT_STREQ(kSettingsKeys[27], "MainPoint");
    EXPECT_STREQ(kSettingsKeys[28], "RealFightSw");
    EXPECT_STREQ(kSettingsKeys[45], "ScrollWidth");
    EXPECT_STREQ(kSettingsKeys[49], "HexFrame");
    EXPECT_STREQ(kSettingsKeys[56], "ScoutFlag");
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsOfTheWorkedExample)
{
    MemoryStore store;
    // Filled with a pattern so that a switch the read leaves untouched differs from the defaults
    // in the comparison below.
    std::memset(&gEnvSettings, 0xEE, sizeof gEnvSettings);
    ASSERT_EQ(ReadSettingsFrom(&store, "C:\\A\\B\\", settings()), 1);
    Settings& s = *settings();
    EXPECT_STREQ(s.version, "1.00 Rel2");
    EXPECT_STREQ(s.cdromDrive, "") << "the derived root is this run's alone";
    EXPECT_STREQ(s.dataPaths[kDataPathZr], "C:\\A\\run\\");
    EXPECT_STREQ(s.dataPaths[kDataPathWeapon], "C:\\A\\real\\");
    EXPECT_STREQ(s.dataPaths[kDataPathBackground], "C:\\A\\realbg\\");
    EXPECT_STREQ(s.dataPaths[kDataPathMusic], "C:\\A\\B\\");
    EXPECT_STREQ(s.dataPaths[kDataPathMapImage], "C:\\A\\map\\");
    EXPECT_STREQ(s.dataPaths[kDataPathFire], "C:\\A\\fire\\");
    EXPECT_STREQ(s.dataPaths[kDataPathMapFile], "C:\\A\\map\\");
    EXPECT_STREQ(s.dataPaths[kDataPathGameFile], "C:\\A\\B\\save\\");
    EXPECT_STREQ(s.dataPaths[kDataPathChime], "C:\\A\\chime\\");
    // The unary plus passes the macro a promoted copy instead of a reference to the field, and
    // makes a character-sized field print as a number.
    EXPECT_EQ(+s.zrWinSize.width, kDefaultWindowSize);
    EXPECT_EQ(+s.partyTblSize.height, kDefaultWindowSize);
    for (const WindowPoint& p : s.points) {
        EXPECT_EQ(+p.x, -1);
        EXPECT_EQ(+p.y, -1);
        EXPECT_EQ(+p.state, 0u);
    }
    EXPECT_EQ(std::memcmp(&gEnvSettings, kEnvSettingsDefaults, 22), 0);
    EXPECT_EQ(std::memcmp(&s.switches, kEnvSettingsDefaults, 22), 0);
    EXPECT_EQ(+gEnvSettings.posStatus, 3);
    EXPECT_EQ(+gEnvSettings.scrollWidth, 8);
    EXPECT_EQ(+s.scoutFlag, 0u);
    EXPECT_EQ(+s.playerKinds[3], 0u);
}

TEST_F(SettingsTest, PresentKeysAreRead)
{
    MemoryStore store;
    store.keys = {{"Version", "0.9"},       {"CDROMDrive", "D:\\"},
                  {"ZrPath", "E:\\zr\\"},   {"MusicPath", "F:\\music\\"},
                  {"ZrWinSize", "640,480"}, {"ViewWinSize", "800"},
                  {"HqPoint", "10,20,2"},   {"ChatPoint", "5"},
                  {"HexFrame", "1"},        {"ChimeSw", "0"},
                  {"ScoutFlag", "2"},       {"Red", "1"},
                  {"Torvel", "1"}};
    ASSERT_EQ(ReadSettingsFrom(&store, "C:\\A\\B\\", settings()), 1);
    Settings& s = *settings();
    // The stored "0.9" is ignored; the version is the program's own.
    EXPECT_STREQ(s.version, "1.00 Rel2");
    EXPECT_STREQ(s.cdromDrive, "D:\\");
    EXPECT_STREQ(s.dataPaths[kDataPathZr], "E:\\zr\\");
    EXPECT_STREQ(s.dataPaths[kDataPathWeapon], "D:\\real\\") << "defaults from the root";
    EXPECT_STREQ(s.dataPaths[kDataPathMusic], "F:\\music\\");
    EXPECT_STREQ(s.dataPaths[kDataPathGameFile], "C:\\A\\B\\save\\");
    EXPECT_EQ(+s.zrWinSize.width, 640);
    EXPECT_EQ(+s.zrWinSize.height, 480);
    EXPECT_EQ(+s.viewWinSize.width, 800);
    EXPECT_EQ(+s.viewWinSize.height, kDefaultWindowSize) << "missing number keeps the default";
    EXPECT_EQ(+s.points[0].x, 10);
    EXPECT_EQ(+s.points[0].state, 2u);
    // "5" fills x alone, and y keeps its default of -1.
    EXPECT_EQ(+s.points[12].x, 5);
    EXPECT_EQ(+s.points[12].y, -1);
    EXPECT_EQ(+gEnvSettings.hexFrame, 1);
    EXPECT_EQ(+gEnvSettings.chimeSw, 0);
    EXPECT_EQ(+s.scoutFlag, 2u);
    EXPECT_EQ(+s.playerKinds[1], 1u);
    EXPECT_EQ(+s.torvel, 1u);
}

TEST_F(SettingsTest, WithoutRootTheFolderKeysAreNotRead)
{
    MemoryStore store;
    // No CDROMDrive key here, so ZrPath is passed over and derived, while MusicPath does not
    // depend on the root.
    store.keys = {{"ZrPath", "E:\\zr\\"}, {"MusicPath", "F:\\music\\"}};
    ReadSettingsFrom(&store, "C:\\A\\B\\", settings());
    EXPECT_STREQ(settings()->dataPaths[kDataPathZr], "C:\\A\\run\\");
    EXPECT_STREQ(settings()->dataPaths[kDataPathMusic], "F:\\music\\") << "always read";
}

TEST_F(SettingsTest, LongTextsAreCut)
{
    MemoryStore store;
    // 403 characters in all, cut to 258. The weapon folder is built from that root, so adding its
    // own part overflows again and is cut to the same length.
    std::string longRoot = "D:\\" + std::string(400, 'x');
    store.keys = {{"CDROMDrive", longRoot}, {"ZrPath", std::string(300, 'z')}};
    ReadSettingsFrom(&store, "C:\\A\\B\\", settings());
    EXPECT_EQ(std::strlen(settings()->cdromDrive), 258u);
    EXPECT_EQ(std::strlen(settings()->dataPaths[kDataPathZr]), 258u);
    EXPECT_EQ(std::strlen(settings()->dataPaths[kDataPathWeapon]), 258u);
}

TEST_F(SettingsTest, WriteBackSkipsScrollWidthHexFrameAndTheValues)
{
    MemoryStore store;
    ReadSettingsFrom(&store, "C:\\A\\B\\", settings());
    // Changed after the read, so the record's copy of the switches is stale. MusicSw coming out as
    // "0" shows that the writer takes the live values.
    gEnvSettings.hexFrame = 1;
    gEnvSettings.scrollWidth = 34;
    gEnvSettings.musicSw = 0;
    settings()->points[13] = WindowPoint{-5, 7, 3};
    ASSERT_EQ(WriteSettingsTo(&store, settings()), 1);
    for (int key = 0; key < kSettingsKeyCount; ++key) {
        // Index 45 is ScrollWidth and 49 is HexFrame; nothing from 49 on is written.
        bool expected = key <= 44 || (key >= 46 && key <= 48);
        // Uses count because operator[] on the map adds a missing key. The lookups by operator[]
        // must stay after this loop or they would spoil it.
        EXPECT_EQ(store.written.count(kSettingsKeys[key]) == 1, expected) << kSettingsKeys[key];
    }
    EXPECT_EQ(store.written["Version"], "1.00 Rel2");
    EXPECT_EQ(store.written["ZrPath"], "C:\\A\\run\\");
    EXPECT_EQ(store.written["CDROMDrive"], "");
    // kDefaultWindowSize goes out as a plain signed number.
    EXPECT_EQ(store.written["ZrWinSize"], "-2147483648,-2147483648");
    EXPECT_EQ(store.written["MainPoint"], "-5,7,3");
    EXPECT_EQ(store.written["MusicSw"], "0");
    EXPECT_EQ(store.written["PosStatus"], "3");
    // The record takes the live switches, all 22 of them.
    EXPECT_EQ(+settings()->switches.hexFrame, 1);
}

// Without a root, the folders written at exit are not read by the next run:
// it derives them again from its own program folder, wherever that now is.
TEST_F(SettingsTest, AMissingRootIsDerivedAfreshInEveryRun)
{
    MemoryStore store;
    ReadSettingsFrom(&store, "C:\\A\\B\\", settings());
    ASSERT_EQ(WriteSettingsTo(&store, settings()), 1);
    EXPECT_EQ(store.written["CDROMDrive"], "");
    EXPECT_EQ(store.written["MapFilePath"], "C:\\A\\map\\");
    MemoryStore next;
    next.keys = store.written;
    // Even a folder changed by hand between runs is passed over, because the CDROMDrive key
    // written before is present but empty, and that counts as no root.
    next.keys["MapFilePath"] = "E:\\chosen\\";
    ReadSettingsFrom(&next, "D:\\moved\\K\\", settings());
    EXPECT_STREQ(settings()->cdromDrive, "");
    EXPECT_STREQ(settings()->dataPaths[kDataPathZr], "D:\\moved\\run\\");
    EXPECT_STREQ(settings()->dataPaths[kDataPathMapFile], "D:\\moved\\map\\");
    EXPECT_STREQ(settings()->dataPaths[kDataPathGameFile], "D:\\moved\\K\\save\\");
}

TEST(SettingsHelpers, ParseIntList)
{
    struct Case {
        const char* text;
        int count;
        // The expected return value. Slots from this index on must still hold the 99 they were
        // filled with.
        int stored;
        int values[3];
    };
    // An empty field between separators counts as 0, but a trailing separator adds nothing: "1,,3"
    // stores three numbers, "5," one. Text without digits gives 0, numbers beyond count are
    // dropped, and too large ones stop at the int limits. The lowest int is written as a
    // difference because 2147483648 does not fit an int.
    for (Case c : {Case{"1,2,3", 3, 3, {1, 2, 3}}, Case{"640,480", 2, 2, {640, 480, 99}},
                   Case{"7", 3, 1, {7, 99, 99}}, Case{"", 3, 0, {99, 99, 99}},
                   Case{"1,,3", 3, 3, {1, 0, 3}}, Case{"5,", 3, 1, {5, 99, 99}},
                   Case{" -12 , 4x ,z", 3, 3, {-12, 4, 0}}, Case{"1,2,3,4", 2, 2, {1, 2, 99}},
                   Case{"99999999999,-99999999999", 2, 2, {2147483647, -2147483647 - 1, 99}}}) {
        int out[3] = {99, 99, 99};
        EXPECT_EQ(ParseIntList(c.count, ',', out, c.text), c.stored) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.values[i]) << c.text << " " << i;
    }
}

TEST(SettingsHelpers, GetParentFolder)
{
    struct Case {
        const char* folder;
        const char* parent;
    };
    for (Case c : {Case{"C:\\A\\B\\", "C:\\A"}, Case{"C:\\A\\B", "C:\\A"}, Case{"C:\\A\\", "C:"},
                   Case{"C:\\", ""}, Case{"", ""}, Case{"/tmp/x/prog/", "/tmp/x"},
                   Case{"C:\\A\\\\B\\\\", "C:\\A"}}) {
        char buffer[64];
        EXPECT_TRUE(GetParentFolderOf(c.folder, buffer, sizeof buffer)) << c.folder;
        EXPECT_STREQ(buffer, c.parent) << c.folder;
    }
    // "C:\A" needs five bytes with its NUL. When it does not fit, the call fails and leaves an
    // empty string, not a cut path that could name another folder.
    char tiny[3];
    EXPECT_FALSE(GetParentFolderOf("C:\\A\\B\\", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST_F(SettingsTest, DataPathsAndBoundedFilePaths)
{
    SetDataPath(kDataPathGameFile, "C:\\save\\");
    char* out = nullptr;
    EXPECT_STREQ(GetDataPath(kDataPathGameFile, &out), "C:\\save\\");
    // The pointer handed out leads into the settings record itself, so a later SetDataPath changes
    // the text behind it.
    EXPECT_EQ(out, settings()->dataPaths[kDataPathGameFile]);
    EXPECT_EQ(GetDataPath(9, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    // The folder takes 8 characters: with "a.qeg" the path needs 14 bytes and fits, with
    // "a-very-long.qeg" it needs 24 and is refused, leaving the buffer empty.
    char buffer[20];
    EXPECT_STREQ(MakeDataFilePath(kDataPathGameFile, buffer, sizeof buffer, "a.qeg"),
                 "C:\\save\\a.qeg");
    EXPECT_EQ(MakeDataFilePath(kDataPathGameFile, buffer, sizeof buffer, "a-very-long.qeg"),
              nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(MakeDataFilePath(-1, buffer, sizeof buffer, "a"), nullptr);
    SetDataPath(kDataPathZr, std::string(500, 'q').c_str());
    // The out pointer may be null when only the return value is wanted.
    EXPECT_EQ(std::strlen(GetDataPath(kDataPathZr, nullptr)), 258u);
    EXPECT_TRUE(IsDataFileMissing("no-such-folder-here/", "nothing.bin"));
}

#ifndef _WIN32
// The native build keeps no settings file: ReadSettings gives what a missing
// file gives, and WriteSettings stores nothing (the Win32 file is
// settings_file_test's).
TEST_F(SettingsTest, NativeSettingsFileReadsAsMissing)
{
    // Kept as a string of its own, so that it outlasts the change of folder on the next line.
    const std::string savedFolder = GetProgramDir();
    SetProgramFolder("C:\\A\\B\\");
    MemoryStore store;
    // Both reads start from the same pattern, so bytes that a read leaves alone, such as those
    // after a text's NUL, cannot make the whole-record comparison differ.
    std::memset(settings(), 0xEE, sizeof(Settings));
    std::memset(&gEnvSettings, 0xEE, sizeof gEnvSettings);
    ASSERT_EQ(ReadSettingsFrom(&store, GetProgramDir(), settings()), 1);
    const Settings expected = *settings();
    const EnvSettings expectedSwitches = gEnvSettings;
    std::memset(settings(), 0xEE, sizeof(Settings));
    std::memset(&gEnvSettings, 0xEE, sizeof gEnvSettings);
    EXPECT_EQ(ReadSettings(), 1);
    EXPECT_EQ(std::memcmp(settings(), &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&gEnvSettings, &expectedSwitches, sizeof gEnvSettings), 0);
    EXPECT_EQ(WriteSettings(), 1);
    SetProgramFolder(savedFolder.c_str());
}
#endif

} // namespace

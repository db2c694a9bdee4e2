// ReadSettings / WriteSettings on a real "kvwin.ini" in a temporary program
// folder: the worked example of a program in <root>\A\B\, missing keys, and
// the switches that are never written back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/program_folder.h"
#include "model/game_data.h"
#include "model/settings.h"

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
        // The process id and the tick count keep runs apart. CreateDirectoryA fails on a folder
        // that exists, so a clash stops the test instead of reusing old files.
        root_ = std::string(temp) + "korvan-settings-" + std::to_string(GetCurrentProcessId()) +
                "-" + std::to_string(GetTickCount()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root_ + "A").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root_ + "A\\B").c_str(), nullptr));
        // Copied before the program folder is changed. At most 259 bytes go into a zeroed array of
        // 260, so the copy is terminated.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder((root_ + "A\\B\\").c_str());
        ini_ = root_ + "A\\B\\kvwin.ini";
    }
    // RemoveDirectoryA takes empty folders only: the ini file goes first, then the folders from
    // the innermost outwards.
    void TearDown() override
    {
        SetProgramFolder(savedFolder_);
        DeleteFileA(ini_.c_str());
        RemoveDirectoryA((root_ + "A\\B").c_str());
        RemoveDirectoryA((root_ + "A").c_str());
        RemoveDirectoryA(root_.c_str());
        FreeGameData();
    }

    // The default "<missing>" tells a key that is absent from one whose value is empty.
    std::string ReadKey(const char* key)
    {
        char text[300];
        GetPrivateProfileStringA("ZR for Windows", key, "<missing>", text, sizeof text,
                                 ini_.c_str());
        return text;
    }
    void WriteKey(const char* key, const char* text)
    {
        WritePrivateProfileStringA("ZR for Windows", key, text, ini_.c_str());
        // A call with null section, key and text asks Windows to flush its cached copy of the
        // file.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    }

    std::string root_;
    std::string ini_;

private:
    char savedFolder_[260] = {};
};

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndWritesTheKeys)
{
    ASSERT_EQ(GetFileAttributesA(ini_.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(ReadSettings(), 1);
    Settings* s = GetSettings();
    // With the program in A\B\, the run and map folders are expected beside B, in A\, and the save
    // folder inside B.
    EXPECT_EQ(std::string(s->dataPaths[kDataPathZr]), root_ + "A\\run\\");
    EXPECT_EQ(std::string(s->dataPaths[kDataPathMapFile]), root_ + "A\\map\\");
    EXPECT_EQ(std::string(s->dataPaths[kDataPathGameFile]), root_ + "A\\B\\save\\");
    EXPECT_EQ(std::string(s->dataPaths[kDataPathMusic]), root_ + "A\\B\\");
    // The unary plus passes a value, not a reference to the field, and makes small integers print
    // as numbers.
    EXPECT_EQ(+s->zrWinSize.width, kDefaultWindowSize);
    EXPECT_EQ(+s->points[0].x, -1);
    EXPECT_EQ(+gEnvSettings.realFightSw, 1);

    ASSERT_EQ(WriteSettings(), 1);
    EXPECT_EQ(ReadKey("Version"), "1.00 Rel2");
    EXPECT_EQ(ReadKey("ZrPath"), root_ + "A\\run\\");
    EXPECT_EQ(ReadKey("GameFilePath"), root_ + "A\\B\\save\\");
    EXPECT_EQ(ReadKey("ZrWinSize"), "-2147483648,-2147483648");
    EXPECT_EQ(ReadKey("HqPoint"), "-1,-1,0");
    EXPECT_EQ(ReadKey("PosStatus"), "3");
    EXPECT_EQ(ReadKey("AlameCount"), "1");
    for (const char* key : {"ScrollWidth", "HexFrame", "DebugFlag", "Torvel", "Blue", "Red",
                            "Green", "Yellow", "ScoutFlag"})
        EXPECT_EQ(ReadKey(key), "<missing>") << key;
}

TEST_F(SettingsFileTest, KeysAreReadAndHexFrameIsNotWrittenBack)
{
    WriteKey("CDROMDrive", "Q:\\data\\");
    WriteKey("ZrWinSize", "1024,768");
    WriteKey("ViewPoint", "3,4,1");
    WriteKey("HexFrame", "1");
    WriteKey("ScrollWidth", "12");
    WriteKey("ScoutFlag", "2");
    WriteKey("MusicSw", "0");
    ASSERT_EQ(ReadSettings(), 1);
    Settings* s = GetSettings();
    // No ZrPath key was written, so the path comes from CDROMDrive: "Q:\data\" with "run\" added.
    EXPECT_STREQ(s->dataPaths[kDataPathZr], "Q:\\data\\run\\");
    EXPECT_EQ(+s->zrWinSize.width, 1024);
    EXPECT_EQ(+s->zrWinSize.height, 768);
    // ViewPoint fills points[5]: of "3,4,1" the 4 is y and the 1 is the state.
    EXPECT_EQ(+s->points[5].y, 4);
    EXPECT_EQ(+s->points[5].state, 1u);
    EXPECT_EQ(+gEnvSettings.hexFrame, 1);
    EXPECT_EQ(+gEnvSettings.scrollWidth, 12);
    EXPECT_EQ(+s->scoutFlag, 2u);

    // Toggled during the run: the file keeps its own values.
    gEnvSettings.hexFrame = 0;
    gEnvSettings.scrollWidth = 34;
    gEnvSettings.musicSw = 1;
    ASSERT_EQ(WriteSettings(), 1);
    EXPECT_EQ(ReadKey("HexFrame"), "1");
    EXPECT_EQ(ReadKey("ScrollWidth"), "12");
    EXPECT_EQ(ReadKey("MusicSw"), "1");
    EXPECT_EQ(ReadKey("ScoutFlag"), "2");
    // Memory holds 0 by now and the file still 1, so reading again must bring the 1 back.
    ASSERT_EQ(ReadSettings(), 1);
    EXPECT_EQ(+gEnvSettings.hexFrame, 1);
}

} // namespace

// The whole-map images under Wine: BuildMapImages on a shipped map writes
// "temp.bml" and "temp.bms" into the program folder with exactly the pixels
// of the core renderer, reports a file it cannot write, writes nothing for a
// map it cannot read, and LoadMapBackground reads the pictures back (or
// reports, and tells the registered frame to shut down).
#include "display/map_image_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/bmp_codec.h"
#include "display/map_graphics_win.h"
#include "display/map_image.h"
#include "model/map_document.h"
#include "model/settings.h"

#include "tests/win32/program_test_support.h"

namespace {

using display_test::RecordingUi;
using display_test::SourcePath;

// The ready-to-run tree's program folder, beside the test's bin folder.
using program_test::DistProgramFolder;

// The load's own result is not checked here. A file that could not be read shows up later, in the
// caller's size check, comparison or decode.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    LoadFileBytes(path.c_str(), &bytes);
    return bytes;
}

// A decode failure is recorded with the path but does not stop the test, so the caller still gets
// an image to compare.
Image8 ReadPicture(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    Image8 image;
    EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), kDibOk) << path;
    return image;
}

// A program folder of its own with the pictures the renderer reads from
// files, removed with everything in it at the end.
class ScratchProgramFolder {
public:
    // The process id keeps two test programs apart and the counter keeps folders within one
    // process apart: process 1234 makes "korvan-mapimg-1234-1\" first, then
    // "korvan-mapimg-1234-2\". GetTempPathA ends its result with a backslash, and path_ keeps one
    // at its end too, so file names can be appended directly.
    explicit ScratchProgramFolder(bool withPictures)
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + "korvan-mapimg-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++count_) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        // Without the pictures the folder stays empty, which is what the unreadable background
        // test needs.
        if (withPictures)
            for (const char* name : {"terares.bmp", "terare16.bmp", "Road_32.bmp", "Road_16.bmp"})
                CopyFileA((DistProgramFolder() + name).c_str(), (path_ + name).c_str(), FALSE);
    }
    // RemoveDirectoryA takes an empty directory only, so the files must go first. Subfolders are
    // not descended into; a test that makes one would leave the folder behind.
    ~ScratchProgramFolder()
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string file = path_ + found.cFileName;
                // DeleteFileA refuses a read-only file, and the read-only target test ends with
                // "temp.bms" still in that state.
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            } while (FindNextFileA(find, &found));
            // The search handle is closed before the removal, since an open search keeps the
            // directory in use.
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + name; }

private:
    // Counted up before use and never reset, so the first folder gets 1 and no number returns
    // within a run.
    static int count_;
    std::string path_;
};
int ScratchProgramFolder::count_ = 0;

class MapImageWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // The text is copied because the tests change the program folder. The array starts zeroed
        // and one byte is held back, so the copy is always terminated.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        savedSwitches_ = gEnvSettings;
        // Plain cells are the default for each test whatever the settings held before; the frame
        // test switches them on itself.
        gEnvSettings.hexFrame = 0;
    }
    void TearDown() override
    {
        gEnvSettings = savedSwitches_;
        FreeMapBackground();
        // The test's window is destroyed by now, so its handle must not stay registered for a
        // later failure.
        SetMapShutdownWindow(nullptr);
        SetProgramFolder(savedFolder_);
        // The earlier port goes back before the fixture, and ui_ with it, is destroyed; otherwise
        // the global would point at a dead object.
        SetGameUi(old_);
    }

    RecordingUi ui_;
    const std::string map_ = SourcePath("resources/maps/duel.qem");

private:
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
    EnvSettings savedSwitches_ = {};
};

// The core renderer's pictures of the map from the same sheets (files of the
// ready-to-run tree, the beach sheets as the resources are built from).
MapImages RenderWithTheCore(const std::string& map, bool hexFrame = false)
{
    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    EXPECT_EQ(document.ReadMapImage(image.get(), map.c_str(), kReadMapConvert), 1);
    const std::string dist = DistProgramFolder();
    MapSheetSet sheets;
    sheets.terrain32 = ReadPicture(dist + "terares.bmp");
    sheets.terrain16 = ReadPicture(dist + "terare16.bmp");
    sheets.road32 = ReadPicture(dist + "Road_32.bmp");
    sheets.road16 = ReadPicture(dist + "Road_16.bmp");
    // The beach sheets come from the source tree because they are not among the four pictures
    // copied into the scratch folder.
    sheets.beach32 = ReadPicture(SourcePath("resources/art/resources/Beach_32.bmp"));
    sheets.beach16 = ReadPicture(SourcePath("resources/art/resources/Beach_16.bmp"));
    MapImageSources sources;
    sources.hexes = image->hexes;
    sources.sheets32 = sheets.Sheets32();
    sources.sheets16 = sheets.Sheets16();
    // The frame choice is passed in and not taken from gEnvSettings, so one test can render both
    // kinds whatever the switch says.
    sources.hexFrame = hexFrame;
    MapImages pictures;
    EXPECT_EQ(RenderMapImages(sources, &pictures), 1);
    return pictures;
}

void ExpectSamePixels(const Image8& written, const Image8& expected)
{
    // The sizes must agree before the bytes are compared, because the length comes from the
    // expected picture and would run past a smaller one. A failed ASSERT leaves this helper only;
    // the calling test goes on.
    ASSERT_EQ(written.Width(), expected.Width());
    ASSERT_EQ(written.Height(), expected.Height());
    EXPECT_EQ(std::memcmp(written.Bits(), expected.Bits(), expected.ImageBytes()), 0);
    // 256 colours of 4 bytes each make the 1024.
    EXPECT_EQ(std::memcmp(written.Colors(), expected.Colors(), 1024), 0);
}

TEST_F(MapImageWinTest, WritesBothPicturesAsTheCoreRendersThem)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder(folder.Path().c_str());
    ASSERT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 1);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0];
    EXPECT_EQ(gMapImage, nullptr); // the work buffers are freed again

    const std::vector<uint8_t> large = ReadBytes(folder.File("temp.bml"));
    const std::vector<uint8_t> small = ReadBytes(folder.File("temp.bms"));
    // 1552 x 1160 pixels of one byte are 1800320, and 1078 bytes stand before them. The small
    // picture is 776 x 580 = 450080, plus the same 1078. Both widths divide by 4, so the rows need
    // no padding.
    EXPECT_EQ(large.size(), 1801398u);
    EXPECT_EQ(small.size(), 451158u);
    DibRecord record;
    ASSERT_EQ(ParseDib(large.data(), large.size(), &record), kDibOk);
    // File header 14, info header 40 and colour table 1024 bytes.
    EXPECT_EQ(record.pixelOffset, 1078u);
    EXPECT_EQ(record.header.clrUsed, 256u);
    // A positive height means the rows are stored bottom-up.
    EXPECT_GT(record.header.height, 0);

    const MapImages expected = RenderWithTheCore(map_);
    ExpectSamePixels(ReadPicture(folder.File("temp.bml")), expected.large);
    ExpectSamePixels(ReadPicture(folder.File("temp.bms")), expected.small);

    // The raw read of the same file gives the same pictures.
    ASSERT_EQ(BuildMapImages(nullptr, map_.c_str(), 1), 1);
    ExpectSamePixels(ReadPicture(folder.File("temp.bml")), expected.large);
}

TEST_F(MapImageWinTest, HexFrameSwitchPicksTheFramedCells)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder(folder.Path().c_str());
    gEnvSettings.hexFrame = 1;
    ASSERT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 1);
    const MapImages framed = RenderWithTheCore(map_, true);
    ExpectSamePixels(ReadPicture(folder.File("temp.bml")), framed.large);
    ExpectSamePixels(ReadPicture(folder.File("temp.bms")), framed.small);
    const MapImages plain = RenderWithTheCore(map_, false);
    // If both kinds looked alike, the two comparisons above would pass even with the switch
    // ignored.
    EXPECT_NE(std::memcmp(framed.large.Bits(), plain.large.Bits(), plain.large.ImageBytes()), 0);
}

TEST_F(MapImageWinTest, ReadOnlyTargetIsReportedAndLeftWhole)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder(folder.Path().c_str());
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(SaveFileBytes(folder.File("temp.bml").c_str(), old));
    SetFileAttributesA(folder.File("temp.bml").c_str(), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "22003|" + folder.File("temp.bml"));
    EXPECT_EQ(ReadBytes(folder.File("temp.bml")), old);
    // The large picture is written first, and its failure ends the build before the small one is
    // begun.
    EXPECT_FALSE(FileExists(folder.File("temp.bms").c_str()));
    EXPECT_FALSE(FileExists(folder.File("temp.bml.new").c_str()));

    // The small picture's file read-only: the large one is written, the
    // small one reported.
    SetFileAttributesA(folder.File("temp.bml").c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(SaveFileBytes(folder.File("temp.bms").c_str(), old));
    SetFileAttributesA(folder.File("temp.bms").c_str(), FILE_ATTRIBUTE_READONLY);
    ui_.boxes.clear();
    EXPECT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "22003|" + folder.File("temp.bms"));
    EXPECT_EQ(ReadBytes(folder.File("temp.bml")).size(), 1801398u);
    EXPECT_EQ(ReadBytes(folder.File("temp.bms")), old);
}

TEST_F(MapImageWinTest, MissingFolderIsReported)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder((folder.Path() + "gone\\").c_str());
    EXPECT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 0);
    // The list must hold something before back() may be called. Only the last box is checked, as
    // this folder lacks the sheets too and earlier boxes may come from that.
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back(), "22003|" + folder.Path() + "gone\\temp.bml");
}

TEST_F(MapImageWinTest, UnreadableMapWritesNothing)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder(folder.Path().c_str());
    EXPECT_EQ(BuildMapImages(nullptr, folder.File("nosuch.qem").c_str(), 0), 0);
    // A null path is refused the same way, with 0 and no box.
    EXPECT_EQ(BuildMapImages(nullptr, nullptr, 0), 0);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_FALSE(FileExists(folder.File("temp.bml").c_str()));
    EXPECT_FALSE(FileExists(folder.File("temp.bms").c_str()));
    EXPECT_EQ(gMapImage, nullptr);
}

TEST_F(MapImageWinTest, BackgroundReadsBackAtEitherSize)
{
    ScratchProgramFolder folder(true);
    SetProgramFolder(folder.Path().c_str());
    ASSERT_EQ(BuildMapImages(nullptr, map_.c_str(), 0), 1);
    Image8* background = LoadMapBackground(32);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Width(), 1552);
    EXPECT_EQ(background->Height(), 1160);
    EXPECT_EQ(GetMapGraphics()->background, background);
    // Loaded over the large picture without a free in between; the size in pixels is half each
    // way, 776 x 580.
    background = LoadMapBackground(16);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Width(), 776);
    EXPECT_EQ(background->Height(), 580);
    FreeMapBackground();
    EXPECT_EQ(GetMapGraphics()->background, nullptr);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapImageWinTest, UnreadableBackgroundShutsTheFrameDown)
{
    ScratchProgramFolder folder(false);
    SetProgramFolder(folder.Path().c_str());
    // A message-only window is never shown but has a queue on this thread, so the test can look
    // for the posted message itself.
    HWND frame = CreateWindowA("STATIC", "frame", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    SetMapShutdownWindow(frame);
    EXPECT_EQ(LoadMapBackground(32), nullptr);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "KorvanⅡ|テンポラリーファイル作成に失敗しました。強制終了します。");
    MSG message;
    // PeekMessageA does not wait, so the shutdown message must already be queued when
    // LoadMapBackground returns.
    EXPECT_TRUE(PeekMessageA(&message, frame, kMsgForcedShutdown, kMsgForcedShutdown, PM_REMOVE));
    EXPECT_EQ(GetMapGraphics()->background, nullptr);
    DestroyWindow(frame);
}

} // namespace

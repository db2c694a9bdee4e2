// Map preview records and thumbnails under Wine: a map file summarised and
// drawn into three device bitmaps from the HQ colour strip, files that are
// refused keeping the current record, and the record freed.
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/map_preview_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "model/map_document.h"

namespace {

using display_test::GdiObjects;

using display_test::RecordingUi;
using display_test::SourcePath;

class MapPreviewWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
        LoadGamePalette(nullptr);
    }
    void TearDown() override
    {
        FreeMapPreview();
        DeleteGamePalette();
        SetProgramFolder(savedFolder_);
        SetGameUi(old_);
    }
    RecordingUi ui_;
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = {};
};

// The thumbnail's pixels against the core's drawing of the same map.
int WrongThumbnailPixels(HBITMAP bitmap, const MapFile& map, int mode)
{
    DibImage stripImage("HQTERA.BMP");
    Image8 strip(stripImage.DibGetWidth(), stripImage.DibGetHeight());
    stripImage.DibGetColors(0, 256, reinterpret_cast<RGBQUAD*>(strip.Colors()));
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x)
            *strip.PixelAddress(x, y) = *stripImage.DibPixelAddress(x, y);
    Image8 expected;
    if (!DrawMapThumbnail(&expected, map.hexes, &strip, mode))
        return -1;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    int wrong = 0;
    for (int y = 0; y < kThumbnailSize; y += 1)
        for (int x = 0; x < kThumbnailSize; x += 1) {
            const Rgbq c = expected.Colors()[expected.Pixel(x, y)];
            wrong += GetPixel(memory, x, y) != RGB(c.red, c.green, c.blue);
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    return wrong;
}

TEST_F(MapPreviewWinTest, ThumbnailStripHoldsTheColourStripsPixelsAndColours)
{
    const Image8 strip = LoadThumbnailStrip();
    DibImage file("HQTERA.BMP");
    ASSERT_FALSE(file.Empty());
    ASSERT_EQ(strip.Width(), file.DibGetWidth());
    ASSERT_EQ(strip.Height(), file.DibGetHeight());
    RGBQUAD colors[256];
    file.DibGetColors(0, 256, colors);
    EXPECT_EQ(std::memcmp(strip.Colors(), colors, sizeof colors), 0);
    int wrong = 0;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x)
            wrong += strip.Pixel(x, y) != *file.DibPixelAddress(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapPreviewWinTest, SummarisesAMapWithThreeThumbnails)
{
    EXPECT_EQ(GetMapPreviewRecord(), nullptr);
    const std::string path = SourcePath("resources/maps/duel.qem");
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    MapPreviewRecord* record = GetMapPreviewRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->path), path);
    EXPECT_TRUE(IsPreviewOf(path.c_str()));
    EXPECT_FALSE(IsPreviewOf("C:\\other.qem"));

    auto map = std::make_unique<MapFile>();
    MapDocument document;
    ASSERT_EQ(document.ReadMapImage(map.get(), path.c_str(), kReadMapConvert), 1);
    MapPreviewRecord expected;
    ASSERT_EQ(FillMapPreviewRecord(*map, path.c_str(), &expected), 1);
    EXPECT_EQ(record->nationMask, expected.nationMask);
    EXPECT_EQ(record->nationCount, expected.nationCount);
    EXPECT_EQ(std::memcmp(record->buildingCounts, expected.buildingCounts,
                          sizeof expected.buildingCounts),
              0);
    EXPECT_STREQ(record->title, expected.title);

    for (int mode = 0; mode < kThumbnailCount; ++mode) {
        HBITMAP bitmap = GetMapPreviewThumbnail(mode);
        ASSERT_NE(bitmap, nullptr) << mode;
        BITMAP info;
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, kThumbnailSize);
        EXPECT_EQ(info.bmHeight, kThumbnailSize);
        EXPECT_EQ(WrongThumbnailPixels(bitmap, *map, mode), 0) << mode;
    }
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapPreviewWinTest, RefusedFilesKeepTheRecord)
{
    const std::string path = SourcePath("resources/maps/duel.qem");
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 1), 1);
    MapPreviewRecord* record = GetMapPreviewRecord();
    for (void* thumbnail : record->thumbnails)
        EXPECT_EQ(thumbnail, nullptr);
    EXPECT_EQ(MakeMapPreview(nullptr, SourcePath("resources/maps/none.qem").c_str(), 0), 0);
    EXPECT_EQ(MakeMapPreview(nullptr, SourcePath("resources/art/program/labelIn.bmp").c_str(), 0),
              0);
    EXPECT_EQ(MakeMapPreview(nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetMapPreviewRecord(), record);

    EXPECT_EQ(FreeMapPreview(), 1);
    EXPECT_EQ(GetMapPreviewRecord(), nullptr);
    EXPECT_EQ(FreeMapPreview(), 1);
    EXPECT_EQ(GetMapPreviewThumbnail(0), nullptr);
    EXPECT_FALSE(IsPreviewOf(path.c_str()));
}

TEST_F(MapPreviewWinTest, SavedGamesShowTheirParties)
{
    const std::string path = SourcePath("resources/maps/duel.qeg");
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    ASSERT_NE(GetMapPreviewThumbnail(kThumbnailParties), nullptr);
    auto map = std::make_unique<MapFile>();
    MapDocument document;
    ASSERT_EQ(document.ReadMapImage(map.get(), path.c_str(), kReadMapConvert), 1);
    EXPECT_EQ(WrongThumbnailPixels(GetMapPreviewThumbnail(kThumbnailParties), *map, 2), 0);
}

TEST_F(MapPreviewWinTest, LeavesNoGdiObjectBehind)
{
    const std::string path = SourcePath("resources/maps/duel.qem");
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    FreeMapPreview();
    const std::vector<uintptr_t> before = GdiObjects();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    FreeMapPreview();
    EXPECT_EQ(GdiObjects(), before);
}

} // namespace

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

// Checks map previews and thumbnails by building the expected result a second way and counting the
// pixels that differ. The base fixture swaps in a recording UI port and the art folder, and puts
// both back afterwards. Tests on it make the one current record with MakeMapPreview, then compare
// its bitmaps with the same map drawn by DrawMapThumbnail. The derived fixture sets up a small
// known map in gMapImage and compares what is drawn into a DibImage with cells read straight from
// the strip. The record and gMapImage are shared program state, so each tear-down frees them
// before the next test.
class MapPreviewWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // The old folder name is copied out before SetProgramFolder replaces it. The buffer starts
        // zeroed and the copy stops one byte short, so the text stays terminated.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
        LoadGamePalette(nullptr);
    }
    void TearDown() override
    {
        // The record goes first, so none carries over into the next test;
        // SummarisesAMapWithThreeThumbnails starts by expecting none.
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
    // The cast relies on the strip's colour entries having the layout of RGBQUAD.
    stripImage.DibGetColors(0, 256, reinterpret_cast<RGBQUAD*>(strip.Colors()));
    // Copied pixel by pixel through both images' own addressing, so their row padding and row
    // direction need not agree.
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
            // A failed GetPixel gives CLR_INVALID, which no RGB value equals, so it counts as
            // wrong too.
            wrong += GetPixel(memory, x, y) != RGB(c.red, c.green, c.blue);
        }
    // The bitmap must leave the DC before the DC is deleted: it still belongs to the record, and a
    // bitmap can be selected into only one DC at a time.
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
    // All four bytes of each entry are compared, the reserved one included.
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
    // The same file is read again through a document of the test's own, which gives the expected
    // summary here and the expected drawings below.
    ASSERT_EQ(document.ReadMapImage(map.get(), path.c_str(), kReadMapConvert), 1);
    MapPreviewRecord expected;
    ASSERT_EQ(FillMapPreviewRecord(*map, path.c_str(), &expected), 1);
    EXPECT_EQ(record->nationMask, expected.nationMask);
    EXPECT_EQ(record->nationCount, expected.nationCount);
    EXPECT_EQ(std::memcmp(record->buildingCounts, expected.buildingCounts,
                          sizeof expected.buildingCounts),
              0);
    EXPECT_STREQ(record->title, expected.title);

    // The mode number is both the thumbnail's index in the record and the mode the expected image
    // is drawn in.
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
    // With a last argument of 1 the record is made without thumbnails, so all its bitmap slots
    // stay null.
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 1), 1);
    MapPreviewRecord* record = GetMapPreviewRecord();
    for (void* thumbnail : record->thumbnails)
        EXPECT_EQ(thumbnail, nullptr);
    EXPECT_EQ(MakeMapPreview(nullptr, SourcePath("resources/maps/none.qem").c_str(), 0), 0);
    EXPECT_EQ(MakeMapPreview(nullptr, SourcePath("resources/art/program/labelIn.bmp").c_str(), 0),
              0);
    EXPECT_EQ(MakeMapPreview(nullptr, nullptr, 0), 0);
    // Still the same record object after three refusals: a path that cannot be read as a map, a
    // bitmap file and a null path.
    EXPECT_EQ(GetMapPreviewRecord(), record);

    EXPECT_EQ(FreeMapPreview(), 1);
    EXPECT_EQ(GetMapPreviewRecord(), nullptr);
    // Freeing with no record present also reports 1.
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

// The map document's own image drawn into a picture in the older cell order,
// each cell copied with key 0: where the strip's pixel is 0 the picture keeps
// what it had.
class MapDocumentThumbnailTest : public MapPreviewWinTest {
protected:
    // Not 0, so a strip pixel of 0 wrongly copied would show up as a difference from the
    // background.
    static constexpr uint8_t kBefore = 7;
    void SetUp() override
    {
        // The base set-up comes first because it points the program folder at the art before
        // HQTERA.BMP is opened by its bare name. If an assertion here fails, the test body is
        // skipped but TearDown still runs.
        MapPreviewWinTest::SetUp();
        ASSERT_EQ(AllocMapDocumentImage(), 1);
        for (MapHex& hex : gMapImage->hexes)
            hex = {1, 0, kNoParty, kNoBuilding, 0, 0};
        // Hexes are stored row by row, so row * kMapSize + column makes this column 2, row 1. The
        // fields set here start with terrain, owner, party and building.
        gMapImage->hexes[1 * kMapSize + 2] = {8, 0, kNoParty, kNoBuilding, 0, 0};
        // Building 0 is a real building number; kNoBuilding is what marks a hex without one.
        gMapImage->hexes[5 * kMapSize + 5] = {11, 2, kNoParty, 0, 0, 0};
        gMapImage->hexes[5 * kMapSize + 6] = {9, 0, 45, kNoBuilding, 0, 0};
        strip_ = std::make_unique<DibImage>("HQTERA.BMP");
        ASSERT_FALSE(strip_->Empty());
        RGBQUAD table[256];
        strip_->DibGetColors(0, 256, table);
        picture_ = std::make_unique<DibImage>(nullptr, kThumbnailSize, kThumbnailSize, table);
        ASSERT_FALSE(picture_->Empty());
        // The fill covers whole rows with their padding, hence row bytes times height rather than
        // the width.
        std::memset(picture_->DibGetBits(), kBefore,
                    static_cast<size_t>(picture_->DibGetRowBytes()) * kThumbnailSize);
    }
    void TearDown() override
    {
        // OneHexOnly has already freed the image by the time this runs, so the call also has to
        // work with none allocated.
        FreeMapDocumentImage();
        MapPreviewWinTest::TearDown();
    }
    // What the hex at (column, row) should show: its cell's pixels over
    // kBefore, or kBefore throughout without a cell in the strip.
    int WrongHexPixels(int column, int row, int cell)
    {
        int wrong = 0;
        for (int dy = 0; dy < kThumbnailCellSize; ++dy)
            for (int dx = 0; dx < kThumbnailCellSize; ++dx) {
                uint8_t expected = kBefore;
                // A cell number outside the strip, such as -1, means the hex must be untouched.
                if (cell >= 0 && cell < kThumbnailStripCells) {
                    const uint8_t source =
                        *strip_->DibPixelAddress(cell * kThumbnailCellSize + dx, dy);
                    if (source != 0)
                        expected = source;
                }
                wrong += *picture_->DibPixelAddress(column * kThumbnailCellSize + dx,
                                                    row * kThumbnailCellSize + dy) != expected;
            }
        return wrong;
    }
    std::unique_ptr<DibImage> strip_;
    std::unique_ptr<DibImage> picture_;
};

TEST_F(MapDocumentThumbnailTest, TheWholeMapInEachMode)
{
    struct Case {
        int mode, plain, sea, city, party;
    };
    // Plain 1, sea 8, a city of owner 2 and a party of nation 2 on shallows.
    const Case cases[] = {{0, 1, 8, 11, 9}, {1, 16, 23, 11, 24}, {2, 15, 22, 14, 11}};
    for (const Case& c : cases) {
        // Refilled for each mode, since pixels skipped for key 0 would otherwise still show the
        // previous mode's drawing.
        std::memset(picture_->DibGetBits(), kBefore,
                    static_cast<size_t>(picture_->DibGetRowBytes()) * kThumbnailSize);
        ASSERT_EQ(DrawMapDocumentThumbnail(picture_.get(), c.mode), 1);
        int wrong = 0;
        for (int row = 0; row < kMapSize; ++row)
            for (int column = 0; column < kMapSize; ++column) {
                int cell = c.plain;
                if (column == 2 && row == 1)
                    cell = c.sea;
                else if (column == 5 && row == 5)
                    cell = c.city;
                else if (column == 6 && row == 5)
                    cell = c.party;
                wrong += WrongHexPixels(column, row, cell);
            }
        EXPECT_EQ(wrong, 0) << "mode " << c.mode;
    }
    EXPECT_EQ(DrawMapDocumentThumbnail(nullptr, 0), 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapDocumentThumbnailTest, OneHexOnly)
{
    ASSERT_EQ(DrawMapDocumentHexThumbnail(picture_.get(), 5, 5, 0), 1);
    EXPECT_EQ(WrongHexPixels(5, 5, 11), 0);
    int changed = 0;
    for (int y = 0; y < kThumbnailSize; ++y)
        for (int x = 0; x < kThumbnailSize; ++x)
            changed += *picture_->DibPixelAddress(x, y) != kBefore;
    // Without this, a cell made up only of key pixels would pass the check above with nothing
    // drawn.
    EXPECT_GT(changed, 0);
    // Cell -1 expects the background throughout, so the neighbours on both sides must not have
    // been touched.
    EXPECT_EQ(WrongHexPixels(4, 5, -1) + WrongHexPixels(6, 5, -1), 0);

    ASSERT_EQ(DrawMapDocumentHexThumbnail(picture_.get(), 6, 5, 2), 1);
    EXPECT_EQ(WrongHexPixels(6, 5, 11), 0);
    // Column 48 is the first one past the map's right edge; a position off the map is refused with
    // 0.
    EXPECT_EQ(DrawMapDocumentHexThumbnail(picture_.get(), 48, 0, 0), 0);
    EXPECT_EQ(DrawMapDocumentHexThumbnail(picture_.get(), 0, -1, 0), 0);
    FreeMapDocumentImage();
    EXPECT_EQ(DrawMapDocumentHexThumbnail(picture_.get(), 0, 0, 0), 0);
    EXPECT_EQ(DrawMapDocumentThumbnail(picture_.get(), 0), 0);
}

TEST_F(MapPreviewWinTest, LeavesNoGdiObjectBehind)
{
    const std::string path = SourcePath("resources/maps/duel.qem");
    // One preview is made and freed before counting, so objects created once on first use are
    // already in the list.
    ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    FreeMapPreview();
    const std::vector<uintptr_t> before = GdiObjects();
    // Each call replaces the record of the one before without a free in between, so a bitmap not
    // released on replacement would remain in the final list.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(MakeMapPreview(nullptr, path.c_str(), 0), 1);
    FreeMapPreview();
    EXPECT_EQ(GdiObjects(), before);
}

} // namespace

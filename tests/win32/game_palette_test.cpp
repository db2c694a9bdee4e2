// The game palette under Wine (a true-colour display): built from the
// committed "terares.bmp", realised without failing, and the 8-bit BMP writer
// of the whole-map images with its failures reported.
#include "display/bmp_codec.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"

namespace {

using display_test::RecordingUi;
using display_test::SourcePath;

// Each test runs with its own message-box recorder, program folder and scratch folder. The
// recorder and the folder are process-wide settings, so SetUp keeps the old values and TearDown
// puts them back before the fixture, and the recorder inside it, is destroyed.
class GamePaletteWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // The copy stops one byte short of the buffer. The array starts zero-filled, so the last
        // byte stays a terminator even when the folder name fills the rest.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // Process id and tick count keep runs from sharing a folder. The trailing backslash
        // matters, because ScratchFile appends the bare file name to it.
        scratch_ = std::string(temp) + "korvan-palette-" + std::to_string(GetCurrentProcessId()) +
                   "-" + std::to_string(GetTickCount()) + "\\";
        CreateDirectoryA(scratch_.c_str(), nullptr);
    }
    void TearDown() override
    {
        // Files go first, because RemoveDirectoryA fails on a folder that is not empty. The
        // attributes are reset because DeleteFileA refuses a read-only file, as
        // ReportsAWriteThatFails makes one. Results are ignored, since many listed names never
        // came to exist.
        for (const std::string& file : files_) {
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        }
        RemoveDirectoryA(scratch_.c_str());
        DeleteGamePalette();
        SetProgramFolder(savedFolder_);
        SetGameUi(old_);
    }
    std::string ScratchFile(const char* name)
    {
        // Both the name and its ".new" neighbour are listed for deletion, so a temporary left by a
        // failed save does not keep the folder from being removed.
        files_.push_back(scratch_ + name);
        files_.push_back(scratch_ + name + ".new");
        return scratch_ + name;
    }

    RecordingUi ui_;

private:
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
    std::string scratch_;
    std::vector<std::string> files_;
};

Image8 ReadPicture(const std::string& path)
{
    // EXPECT is used rather than ASSERT because a fatal GoogleTest assertion needs a function
    // returning void. After a failure the test goes on with whatever the image then holds.
    std::vector<uint8_t> bytes;
    Image8 image;
    EXPECT_TRUE(LoadFileBytes(path.c_str(), &bytes)) << path;
    EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), kDibOk) << path;
    return image;
}

TEST_F(GamePaletteWinTest, BuiltFromTheTerrainSheet)
{
    // Clearing first means the colours compared below must come from this load and not from an
    // earlier test.
    ClearGameColorTable();
    ASSERT_TRUE(LoadGamePalette(nullptr));
    EXPECT_TRUE(ui_.boxes.empty());
    const Image8 sheet = ReadPicture(SourcePath("resources/art/program/terares.bmp"));
    // Only entries 0-254 are compared with the sheet; entry 255 is checked apart and must be black
    // whatever the sheet holds there.
    EXPECT_EQ(std::memcmp(gGameColorTable, sheet.Colors(), 255 * sizeof(Rgbq)), 0);
    EXPECT_EQ(gGameColorTable[255].red + gGameColorTable[255].green + gGameColorTable[255].blue, 0);

    HPALETTE palette = GetGamePalette();
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);

    // 0-9 and 246-255: the display's static colours, or the standard ones on
    // a display without a palette.
    HDC screen = GetDC(nullptr);
    // GetStaticSystemColors fills the array in both cases; its result only tells where the colours
    // came from. The expected values therefore follow the display the test runs on.
    DibPaletteEntry statics[kStaticColorCount];
    const bool fromSystem = GetStaticSystemColors(screen, statics);
    ReleaseDC(nullptr, screen);
    if (!fromSystem) {
        EXPECT_EQ(std::memcmp(statics, kStaticColors, sizeof statics), 0);
    }
    for (int k = 0; k < kStaticColorCount; ++k) {
        // The static colours lie at the two ends of the palette: k = 9 maps to entry 9, k = 10 to
        // 246 and k = 19 to 255.
        const int i = k < 10 ? k : 236 + k;
        EXPECT_EQ(entries[i].peRed, statics[k].red) << i;
        EXPECT_EQ(entries[i].peGreen, statics[k].green) << i;
        EXPECT_EQ(entries[i].peBlue, statics[k].blue) << i;
        EXPECT_EQ(entries[i].peFlags, 0) << i;
    }
    // 10-245 from the table, 64-71 reserved too.
    for (int i = 10; i < 246; ++i) {
        EXPECT_EQ(entries[i].peRed, sheet.Colors()[i].red) << i;
        EXPECT_EQ(entries[i].peGreen, sheet.Colors()[i].green) << i;
        EXPECT_EQ(entries[i].peBlue, sheet.Colors()[i].blue) << i;
        // Entries 64 to 71 inclusive, eight in all, carry PC_RESERVED, which Windows requires of
        // entries changed by AnimatePalette. PC_NOCOLLAPSE keeps the others from being merged with
        // an equal colour in the system palette.
        const BYTE flags = i >= 64 && i <= 71 ? PC_RESERVED | PC_NOCOLLAPSE : PC_NOCOLLAPSE;
        EXPECT_EQ(entries[i].peFlags, flags) << i;
    }
    // The owner colours show as they should: Blue 252, Red 249.
    EXPECT_EQ(entries[252].peBlue, 255);
    EXPECT_EQ(entries[252].peRed, 0);
    EXPECT_EQ(entries[249].peRed, 255);
    EXPECT_EQ(entries[249].peBlue, 0);
}

TEST_F(GamePaletteWinTest, OpeningPaletteFromANamedPicture)
{
    ASSERT_TRUE(LoadOpeningPalette(nullptr, "HQTERA.BMP"));
    DibImage strip("HQTERA.BMP");
    RGBQUAD colors[255];
    // The call must return the full 255 entries, otherwise the comparison would read unset
    // elements of the array. Entry 255 is left out here too.
    ASSERT_EQ(strip.DibGetColors(0, 255, colors), 255);
    EXPECT_EQ(std::memcmp(gGameColorTable, colors, sizeof colors), 0);
    EXPECT_NE(GetGamePalette(), nullptr);
}

TEST_F(GamePaletteWinTest, MissingSheetLeavesTheTableBlack)
{
    // The fixture's TearDown restores the real folder, so the bad path does not reach later tests.
    SetProgramFolder("Z:\\no\\such\\folder\\");
    EXPECT_FALSE(LoadGamePalette(nullptr));
    // The count is asserted before indexing. One failed load gives two boxes, the open failure
    // with the full path and then the read failure.
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0], "OpenDIB|オープン失敗 Z:\\no\\such\\folder\\terares.bmp");
    EXPECT_EQ(ui_.boxes[1], "OpenDIB|リード失敗");
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(gGameColorTable[i].red + gGameColorTable[i].green + gGameColorTable[i].blue, 0);
    // The palette is still made, with its static colours.
    EXPECT_NE(GetGamePalette(), nullptr);
}

TEST_F(GamePaletteWinTest, RealizesOnATrueColourDisplay)
{
    HDC screen = GetDC(nullptr);
    // Any palette left by earlier work is dropped, so that the next line really meets the state
    // without one.
    DeleteGamePalette();
    EXPECT_FALSE(RealizeGamePalette(screen)); // no palette yet
    ASSERT_TRUE(LoadGamePalette(nullptr));
    EXPECT_TRUE(RealizeGamePalette(screen));
    EXPECT_TRUE(SelectGamePalette(screen));
    EXPECT_FALSE(RealizeGamePalette(nullptr));

    HWND window = CreateWindowA("STATIC", "palette", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HDC dc = GetDC(window);
    EXPECT_TRUE(RealizeGamePalette(dc));
    ReleaseDC(window, dc);
    BuildGamePalette(window);
    EXPECT_NE(GetGamePalette(), nullptr);
    DestroyWindow(window);

    ClearSystemPalette();
    // The stock palette is selected back into the screen DC first, because a palette should not be
    // deleted while a DC still has it selected.
    SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteGamePalette();
    EXPECT_FALSE(RealizeGamePalette(screen));
    ReleaseDC(nullptr, screen);
}

// A table in which entries 20 and 21 have the same colour: a writer that
// matched colours would fold one into the other.
void MakeTableWithTwins(RGBQUAD table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), 0};
    // Both entries now hold blue 20, green 140 and red 4 (260 cut to a byte). Only a writer that
    // copies indices can keep 20 and 21 apart.
    table[21] = table[20];
}

TEST_F(GamePaletteWinTest, SavesAWholeMapSizedDibSectionByteForByte)
{
    RGBQUAD table[256];
    MakeTableWithTwins(table);
    // The width is a multiple of four, so rows have no padding and the pixels can be compared as
    // one block of 1552 x 1160 bytes.
    DibImage image(nullptr, 1552, 1160, table);
    ASSERT_NE(image.DibGetBits(), nullptr);
    for (int y = 0; y < 1160; ++y)
        for (int x = 0; x < 1552; ++x)
            *image.DibPixelAddress(x, y) = static_cast<uint8_t>((x * 7 + y * 3) & 255);
    *image.DibPixelAddress(0, 0) = 21;

    const std::string path = ScratchFile("temp.bml");
    ASSERT_EQ(SaveBitmapAsBmp(path.c_str(), image.DibGetHBitmap(), table), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadFileBytes(path.c_str(), &bytes));
    // 14 bytes of file header, 40 of info header and 256 x 4 of colours make 1078; the 1,800,320
    // pixels bring it to 1,801,398.
    EXPECT_EQ(bytes.size(), 1801398u);
    DibRecord record;
    ASSERT_EQ(ParseDib(bytes.data(), bytes.size(), &record), kDibOk);
    EXPECT_EQ(record.pixelOffset, 1078u);
    EXPECT_EQ(record.header.clrUsed, 256u);
    EXPECT_EQ(record.header.height, 1160);
    EXPECT_EQ(std::memcmp(record.colors, table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(record.pixels, image.DibGetBits(), 1552u * 1160u), 0);

    // Written again over the old file (a smaller picture): the new one whole.
    DibImage small(nullptr, 776, 580, table);
    ASSERT_EQ(SaveBitmapAsBmp(path.c_str(), small.DibGetHBitmap(), table), 1);
    ASSERT_TRUE(LoadFileBytes(path.c_str(), &bytes));
    // 1078 + 776 x 580 = 451,158, so nothing of the longer first picture remains at the end.
    EXPECT_EQ(bytes.size(), 451158u);
    EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The file's identity (volume and index), or 0 when it cannot be opened.
uint64_t FileIdentity(const std::string& path)
{
    // Access 0 asks only for the file's metadata, and the share flags let the open succeed beside
    // other readers and writers.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    // The high half of the index fills the upper 32 bits. A failed query gives 0 as well, so
    // callers must rule out 0 before comparing.
    return ok ? (static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) : 0;
}

TEST_F(GamePaletteWinTest, WritesOverTheSameFile)
{
    // The picture is written over the existing file from its start, not into
    // a new file put in its place.
    RGBQUAD table[256] = {};
    DibImage image(nullptr, 16, 16, table);
    std::memset(image.DibGetBits(), 7, 256);
    const std::string path = ScratchFile("same.bml");
    // The old file is longer than the 1334-byte picture, so the size check at the end also proves
    // that the tail is cut off.
    ASSERT_TRUE(SaveFileBytes(path.c_str(), std::vector<uint8_t>(5000, 1)));
    const uint64_t before = FileIdentity(path);
    // Without this check, two failed lookups would both give 0 and pass as the same file.
    ASSERT_NE(before, 0u);
    ASSERT_EQ(SaveBitmapAsBmp(path.c_str(), image.DibGetHBitmap(), table), 1);
    EXPECT_EQ(FileIdentity(path), before);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadFileBytes(path.c_str(), &bytes));
    EXPECT_EQ(bytes.size(), 1078u + 16u * 16u);
}

TEST_F(GamePaletteWinTest, SavesADeviceBitmapThroughTheTable)
{
    RGBQUAD table[256];
    for (int i = 0; i < 256; ++i)
        table[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    HDC screen = GetDC(nullptr);
    // A device bitmap on a true-colour screen holds colours, not indices, so the writer has to
    // find each index by looking its colour up in the table. Blue equals i, which makes all 256
    // entries distinct and the answer unique.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 6, 3);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            // The indices used are 0-5, 40-45 and 80-85, a different run for each row, so swapped
            // or flipped rows would show.
            const RGBQUAD& c = table[40 * y + x];
            SetPixel(dc, x, y, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
        }
    // The bitmap is taken out of the DC before the DC is deleted, and before it is saved and
    // deleted itself; GDI will not delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    const std::string path = ScratchFile("ddb.bmp");
    ASSERT_EQ(SaveBitmapAsBmp(path.c_str(), bitmap, table), 1);
    DeleteObject(bitmap);
    const Image8 picture = ReadPicture(path);
    ASSERT_EQ(picture.Width(), 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(picture.Pixel(x, y), 40 * y + x) << x << "," << y;
}

TEST_F(GamePaletteWinTest, ReportsAWriteThatFails)
{
    RGBQUAD table[256] = {};
    DibImage image(nullptr, 16, 16, table);
    std::memset(image.DibGetBits(), 7, 256);

    // A read-only target keeps its bytes.
    const std::string path = ScratchFile("locked.bml");
    ASSERT_TRUE(SaveFileBytes(path.c_str(), std::vector<uint8_t>(10, 1)));
    // The read-only attribute makes opening the file for writing fail, which forces the error path
    // without needing a full disk.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveBitmapAsBmp(path.c_str(), image.DibGetHBitmap(), table), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadFileBytes(path.c_str(), &bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 1));
    EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);

    // A folder that does not exist, no bitmap, no table.
    EXPECT_EQ(SaveBitmapAsBmp("Z:\\no\\such\\folder\\temp.bml", image.DibGetHBitmap(), table), 0);
    const std::string other = ScratchFile("none.bml");
    EXPECT_EQ(SaveBitmapAsBmp(other.c_str(), nullptr, table), 0);
    EXPECT_EQ(SaveBitmapAsBmp(other.c_str(), image.DibGetHBitmap(), nullptr), 0);
    // Neither refused call may leave even an empty file behind.
    EXPECT_EQ(GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace

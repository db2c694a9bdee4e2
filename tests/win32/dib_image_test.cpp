// DibImage and the DIB utilities under Wine: pictures by resource name and
// from the program folder, the failure boxes of a missing or damaged
// picture, blank pictures, copies into DIB sections, packed DIBs of
// resources, device bitmaps and masked drawing, and a window that shows
// pictures through their colour tables.
#include "display/bmp_codec.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"

namespace {

using display_test::RecordingUi;
using display_test::SourcePath;

// A failed check is only recorded here: the fatal ASSERT forms return without a value, so they
// cannot stand in a function that returns one. The image comes back whatever the outcome, and the
// caller's size checks stop a useless comparison.
Image8 ReadPicture(const std::string& path)
{
    std::vector<uint8_t> bytes;
    Image8 image;
    EXPECT_TRUE(LoadFileBytes(path.c_str(), &bytes)) << path;
    EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image), kDibOk) << path;
    return image;
}

// Every pixel and colour of the image equals the picture's.
void ExpectSamePicture(DibImage& image, const Image8& picture)
{
    // The sizes must agree before the loop, which walks the picture's bounds and dereferences
    // DibPixelAddress, null outside the image. A fatal failure leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(image.DibGetWidth(), picture.Width());
    ASSERT_EQ(image.DibGetHeight(), picture.Height());
    // Differences are counted so that a wrong picture gives one failure, not one for each pixel.
    int differing = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            differing += *image.DibPixelAddress(x, y) != picture.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // 1024 bytes are 256 entries of 4 bytes, so this comparison suits only images whose header
    // carries a full table.
    EXPECT_EQ(std::memcmp(image.DibGetBitmapInfo()->bmiColors, picture.Colors(), 1024), 0);
}

// Puts a recording message port and the art folder in place around each test, then restores what
// was there. Tests may call SetProgramFolder themselves, since TearDown restores the folder saved
// before the test.
class DibImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // Copied before the folder is changed below. strncpy writes no terminator when it fills
        // its limit, so the last byte of the zeroed array is left out of the limit and stays 0.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
    }
    void TearDown() override
    {
        SetProgramFolder(savedFolder_);
        // The old port goes back while ui_ still exists; the fixture's members are destroyed only
        // after TearDown.
        SetGameUi(old_);
    }

    // Each test gets a new fixture, so the list of boxes starts empty and its size counts that
    // test's boxes alone.
    RecordingUi ui_;

private:
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

// A scratch folder removed with its files at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The counter tells apart two folders made by one process within the same tick, as when a
        // test declares two in a row. The closing backslash lets Add and the program folder simply
        // append a file name.
        path_ = std::string(temp) + "korvan-dib-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount()) + "-" + std::to_string(++count_) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        // RemoveDirectoryA takes only an empty folder, so the files go first, and a read-only file
        // has to lose that attribute before DeleteFileA accepts it. Only names passed to Add are
        // deleted.
        for (const std::string& file : files_) {
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    // Returns the full path and notes it for deletion. With empty bytes nothing is written, but
    // the name is still noted, so a file that something else creates there goes too.
    std::string Add(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::string file = path_ + name;
        files_.push_back(file);
        if (!bytes.empty())
            SaveFileBytes(file.c_str(), bytes);
        return file;
    }

private:
    static int count_;
    std::string path_;
    std::vector<std::string> files_;
};
int ScratchFolder::count_ = 0;

TEST_F(DibImageTest, LoadsABitmapResourceByNameInAnyCase)
{
    // The art file is spelt in capitals and asked for here in small letters. The image keeps the
    // name as it was asked for, not the resource's spelling.
    DibImage strip("hqtera.bmp");
    EXPECT_EQ(strip.flag, 1u);
    EXPECT_STREQ(strip.DibGetName(), "hqtera.bmp");
    EXPECT_EQ(strip.DibGetWidth(), 72);
    EXPECT_EQ(strip.DibGetHeight(), 3);
    ExpectSamePicture(strip, ReadPicture(SourcePath("resources/art/resources/HQTERA.BMP")));

    DibImage beach("Beach_32.bmp");
    ExpectSamePicture(beach, ReadPicture(SourcePath("resources/art/resources/Beach_32.bmp")));
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(DibImageTest, LoadsAProgramFolderFileAndKeepsItsFullPath)
{
    DibImage sheet("terares.bmp");
    EXPECT_EQ(sheet.flag, 1u);
    const std::string path = std::string(GetProgramDir()) + "terares.bmp";
    // A picture found as a file reports the folder and name joined, where one found as a resource
    // reports the bare name.
    EXPECT_STREQ(sheet.DibGetName(), path.c_str());
    const Image8 picture = ReadPicture(SourcePath("resources/art/program/terares.bmp"));
    ExpectSamePicture(sheet, picture);
    EXPECT_TRUE(ui_.boxes.empty());

    // A pixel as a palette-relative colour of its table entry.
    const uint8_t index = picture.Pixel(16, 16);
    const Rgbq c = picture.Colors()[index];
    // The layout is 0x02BBGGRR, the form PALETTERGB makes: red 1, green 2, blue 3 would give
    // 0x02030201.
    EXPECT_EQ(sheet.DibGetPixel(16, 16),
              0x02000000u | static_cast<uint32_t>(c.blue) << 16 | c.green << 8 | c.red);
    // The sheet is 576 wide, so column 576 is the first one outside. The 0 returned there cannot
    // be mistaken for a pixel, whose high byte is 2.
    EXPECT_EQ(sheet.DibGetPixel(576, 0), 0u);
    EXPECT_EQ(sheet.DibGetPixel(-1, 0), 0u);

    // A full path loads as it is.
    DibImage again(path.c_str());
    ExpectSamePicture(again, picture);
}

TEST_F(DibImageTest, MissingPictureShowsTheOpenAndReadBoxesAndStaysEmpty)
{
    // The folder is empty, so the name is found neither as a resource nor as a file.
    ScratchFolder folder;
    SetProgramFolder(folder.Path().c_str());
    DibImage missing("nosuch.bmp");
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0], "OpenDIB|オープン失敗 nosuch.bmp");
    EXPECT_EQ(ui_.boxes[1], "OpenDIB|リード失敗");
    // flag is 1 even though the load failed; the zero size and null pointers are what show an
    // empty image.
    EXPECT_EQ(missing.flag, 1u);
    EXPECT_EQ(missing.DibGetWidth(), 0);
    EXPECT_EQ(missing.DibGetHeight(), 0);
    EXPECT_EQ(missing.DibGetBits(), nullptr);
    EXPECT_EQ(missing.DibGetHBitmap(), nullptr);
    EXPECT_EQ(missing.DibMakePalette(), nullptr);
    RGBQUAD colors[4];
    EXPECT_EQ(missing.DibGetColors(0, 4, colors), 0);

    // A sound 8 x 8 image on the other side, so that the 0 results come from the empty one, tried
    // first as source and then as destination.
    DibImage target(nullptr, 8, 8, nullptr);
    EXPECT_EQ(JtDIBitBlt(&target, 0, 0, 8, 8, &missing, 0, 0, 0), 0);
    EXPECT_EQ(CopyDibRect(&missing, 0, 0, 8, 8, &target, 0, 0), 0);
}

// A picture keeps the colour table it stores: DibGetColors ends with it.
TEST_F(DibImageTest, LoadedPictureKeepsItsOwnTableLength)
{
    // 4 x 2, 8 bits a pixel, a table of 3 entries (blue, green, red).
    std::vector<uint8_t> bytes;
    // Appends two bytes, low byte first, as BMP fields are stored; u32 builds on it with the low
    // word first.
    auto u16 = [&bytes](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    bytes = {'B', 'M'};
    // File size: 14 bytes of file header, 40 of info header, 12 for three table entries and 8
    // pixels, 74 in all. The pixels start after the table, at 66.
    u32(14 + 40 + 12 + 8);
    u32(0);
    u32(14 + 40 + 12);
    // Info header: its own size 40, width 4 and height 2, then 1 plane and 8 bits a pixel.
    for (uint32_t v : {40u, 4u, 2u})
        u32(v);
    u16(1);
    u16(8);
    // No compression, 8 image bytes, two resolutions left at 0, then 3 colours used and 0 for the
    // important ones.
    for (uint32_t v : {0u, 8u, 0u, 0u, 3u, 0u})
        u32(v);
    // Written low byte first, 0x000000FF becomes FF 00 00 00, which is blue, green, red, reserved:
    // pure blue.
    for (uint32_t v : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
        u32(v);
    // Rows are stored bottom first: 0 1 2 1 is the lower row and 2 1 0 0 the upper. So pixel (1,
    // 1) is 1 and pixel (2, 0) is 0.
    for (uint8_t p : {0, 1, 2, 1, 2, 1, 0, 0})
        bytes.push_back(p);
    ScratchFolder folder;
    folder.Add("three.bmp", bytes);
    SetProgramFolder(folder.Path().c_str());
    DibImage picture("three.bmp");
    ASSERT_EQ(picture.DibGetWidth(), 4);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(picture.DibGetBitmapInfo()->bmiHeader.biClrUsed, 3u);
    RGBQUAD colors[256] = {};
    EXPECT_EQ(picture.DibGetColors(0, 256, colors), 3);
    EXPECT_EQ(colors[0].rgbBlue, 255);
    EXPECT_EQ(colors[2].rgbRed, 255);
    // Five entries asked for from index 2, but the table ends at 3, so one is copied, to the start
    // of the buffer. Starting at 3 itself gives 0.
    EXPECT_EQ(picture.DibGetColors(2, 5, colors), 1);
    EXPECT_EQ(colors[0].rgbRed, 255);
    EXPECT_EQ(picture.DibGetColors(3, 1, colors), 0);
    EXPECT_EQ(*picture.DibPixelAddress(1, 1), 1);
    EXPECT_EQ(picture.DibGetPixel(2, 0), 0x02000000u | 0xFFu << 16); // index 0, blue
}

TEST_F(DibImageTest, CurrentDirectoryIsNotSearched)
{
    ScratchFolder current, program;
    const std::vector<uint8_t> bytes = WriteBmpImage8(Image8(4, 4));
    // A valid picture, so it would load without a box if the current directory were searched.
    current.Add("cwdonly.bmp", bytes);
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
    SetProgramFolder(program.Path().c_str());
    DibImage image("cwdonly.bmp");
    // Put back before the checks, as a failed ASSERT leaves the test at once, and before the
    // ScratchFolder goes: Windows does not remove a directory that is a process's current one.
    SetCurrentDirectoryA(saved);
    EXPECT_EQ(image.DibGetWidth(), 0);
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0], "OpenDIB|オープン失敗 cwdonly.bmp");
}

TEST_F(DibImageTest, DamagedFileShowsReadFailure)
{
    ScratchFolder folder;
    std::vector<uint8_t> bytes = WriteBmpImage8(Image8(16, 16));
    // The 16 x 16 picture has 256 pixel bytes at its end. Cutting 100 leaves headers and table
    // whole and the pixels short, so the file opens and only the read box appears.
    bytes.resize(bytes.size() - 100);
    folder.Add("short.bmp", bytes);
    SetProgramFolder(folder.Path().c_str());
    DibImage image("short.bmp");
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "OpenDIB|リード失敗");
    EXPECT_EQ(image.DibGetWidth(), 0);
    EXPECT_EQ(image.DibGetBits(), nullptr);
}

TEST_F(DibImageTest, NullNameGivesAnEmptyImageWithoutABox)
{
    // The cast picks the constructor that takes a name. A null name leaves flag 0, unlike a name
    // that cannot be found, which leaves it 1.
    DibImage image(static_cast<const char*>(nullptr));
    EXPECT_EQ(image.flag, 0u);
    EXPECT_EQ(image.DibGetName(), nullptr);
    EXPECT_EQ(image.DibGetWidth(), 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(DibImageTest, BlankImageSizesRowsAndColours)
{
    DibImage image(nullptr, 30, 10, nullptr);
    EXPECT_EQ(image.flag, 1u);
    EXPECT_EQ(image.DibGetWidth(), 30);
    EXPECT_EQ(image.DibGetHeight(), 10);
    // Rows are padded to a multiple of 4 bytes: 30 pixels take 32, and ten rows make the 320 of
    // biSizeImage.
    EXPECT_EQ(image.DibGetRowBytes(), 32);
    ASSERT_NE(image.DibGetBits(), nullptr);
    EXPECT_EQ(image.DibGetBitmapInfo()->bmiHeader.biBitCount, 8);
    EXPECT_EQ(image.DibGetBitmapInfo()->bmiHeader.biClrUsed, 256u);
    EXPECT_EQ(image.DibGetBitmapInfo()->bmiHeader.biSizeImage, 320u);
    // (0, 0) is in the last memory row; (width, 0) is outside.
    EXPECT_EQ(image.DibPixelAddress(0, 0), image.DibGetBits() + 9 * 32);
    // The bottom row comes first in memory, so (29, 9) is 29 bytes from the start, with no whole
    // row before it.
    EXPECT_EQ(image.DibPixelAddress(29, 9), image.DibGetBits() + 29);
    EXPECT_EQ(image.DibPixelAddress(30, 0), nullptr);
    EXPECT_EQ(image.DibPixelAddress(0, -1), nullptr);

    // Without a table on a true-colour display: the static colours, the rest
    // black.
    RGBQUAD colors[256];
    ASSERT_EQ(image.DibGetColors(0, 256, colors), 256);
    // Windows keeps its twenty static colours in the first ten and last ten entries: 249 and 252
    // are in the upper group, 7 in the lower, and 100 in the black stretch between.
    EXPECT_EQ(colors[249].rgbRed, 255);
    EXPECT_EQ(colors[249].rgbGreen, 0);
    EXPECT_EQ(colors[252].rgbBlue, 255);
    EXPECT_EQ(colors[7].rgbRed, 192);
    EXPECT_EQ(colors[100].rgbRed + colors[100].rgbGreen + colors[100].rgbBlue, 0);
    // Entries 250 to 255 are the six left before the table ends, though ten were asked for.
    EXPECT_EQ(image.DibGetColors(250, 10, colors), 6);

    // Both widths are already multiples of 4, so the row size equals the width with no padding.
    DibImage large(nullptr, 1552, 1160, reinterpret_cast<const RGBQUAD*>(GetGameColorTable()));
    EXPECT_EQ(large.DibGetRowBytes(), 1552);
    EXPECT_EQ(large.DibGetHeight(), 1160);
    DibImage small(nullptr, 776, 580, nullptr);
    EXPECT_EQ(small.DibGetRowBytes(), 776);

    // A zero width makes no bitmap and leaves flag 0, and no box is shown for it.
    DibImage none(nullptr, 0, 10, nullptr);
    EXPECT_EQ(none.flag, 0u);
    EXPECT_EQ(none.DibGetWidth(), 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(DibImageTest, BlankImageTakesTheGivenTable)
{
    RGBQUAD table[256];
    // Blue rises while red falls, so swapped channels would show: entry 40 has blue 40, green 3
    // and red 215, giving 0x022803D7 below.
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), 3, static_cast<BYTE>(255 - i), 0};
    DibImage image(nullptr, 4, 4, table);
    EXPECT_EQ(std::memcmp(image.DibGetBitmapInfo()->bmiColors, table, sizeof table), 0);
    *image.DibPixelAddress(1, 2) = 40;
    EXPECT_EQ(image.DibGetPixel(1, 2), 0x02000000u | 40u << 16 | 3u << 8 | 215u);
}

TEST_F(DibImageTest, KeyedAndOpaqueCopiesIntoDibSections)
{
    // "#155" asks for the resource by its number. Its 0 pixels serve as the transparent ones
    // below, and 207 marks the shape.
    DibImage mask("#155");
    ASSERT_EQ(mask.DibGetWidth(), 32);
    DibImage target(nullptr, 64, 64, nullptr);
    // Ground value 5 is neither the key 0 nor the 207 of the shape, so an untouched pixel can be
    // told from a copied one. 64 is a multiple of 4, so 64 * 64 bytes cover the whole bitmap.
    std::memset(target.DibGetBits(), 5, 64 * 64);

    EXPECT_EQ(JtDIBitBlt(&target, 16, 16, 32, 32, &mask, 0, 0, 0), 1);
    EXPECT_EQ(*target.DibPixelAddress(16 + 15, 16), 207);
    EXPECT_EQ(*target.DibPixelAddress(16 + 16, 16), 207);
    EXPECT_EQ(*target.DibPixelAddress(16 + 14, 16), 5); // key 0: left alone
    EXPECT_EQ(*target.DibPixelAddress(16, 16 + 8), 207);
    EXPECT_EQ(*target.DibPixelAddress(15, 16 + 8), 5);

    // Opaque: the 0 pixels are copied too.
    EXPECT_EQ(CopyDibRect(&target, 16, 16, 32, 32, &mask, 0, 0), 1);
    EXPECT_EQ(*target.DibPixelAddress(16 + 14, 16), 0);

    // x = -5, width 32: 27 columns from source column 5.
    std::memset(target.DibGetBits(), 5, 64 * 64);
    EXPECT_EQ(CopyDibRect(&target, -5, 0, 32, 32, &mask, 0, 0), 1);
    EXPECT_EQ(*target.DibPixelAddress(10, 0), 207); // source column 15
    EXPECT_EQ(*target.DibPixelAddress(26, 31), 0);  // source column 31, bottom row
    EXPECT_EQ(*target.DibPixelAddress(27, 31), 5);

    // Corners past the edges copy nothing.
    EXPECT_EQ(JtDIBitBlt(&target, 64, 0, 8, 8, &mask, 0, 0, 0), 0);
    // Column 32 is just past the 32-pixel mask, so a source corner outside refuses the copy as a
    // destination corner does. The null source is cast because the function also accepts an Image8
    // pointer.
    EXPECT_EQ(JtDIBitBlt(&target, 0, 0, 8, 8, &mask, 32, 0, 0), 0);
    EXPECT_EQ(JtDIBitBlt(&target, 0, 0, 8, 8, static_cast<DibImage*>(nullptr), 0, 0, 0), 0);
    EXPECT_EQ(JtDIBitBlt(nullptr, 0, 0, 8, 8, &mask, 0, 0, 0), 0);

    // From a picture decoded in memory.
    Image8 cell(8, 8);
    cell.Fill(9);
    *cell.PixelAddress(0, 0) = 0;
    std::memset(target.DibGetBits(), 5, 64 * 64);
    // Only 4 x 4 of the 8 x 8 cell fits at (60, 60). The cell's first pixel is the key, so the
    // ground stays there; its neighbour and the last corner of the target take 9.
    EXPECT_EQ(JtDIBitBlt(&target, 60, 60, 8, 8, &cell, 0, 0, 0), 1);
    EXPECT_EQ(*target.DibPixelAddress(60, 60), 5);
    EXPECT_EQ(*target.DibPixelAddress(61, 60), 9);
    EXPECT_EQ(*target.DibPixelAddress(63, 63), 9);

    // The core copies work on the view as well.
    EXPECT_EQ(BlitDibClipped(target.View(), 0, 0, 32, 32, mask.View(), 0, 0, 0, 1), 1);
    // Column 15 of the mask's top row is set and column 14 is 0, so the pair shows that this call
    // skips the key as well.
    EXPECT_EQ(*target.DibPixelAddress(15, 0), 207);
    EXPECT_EQ(*target.DibPixelAddress(14, 0), 5);
}

TEST_F(DibImageTest, PaletteOfTheHeaderBindsTheEndsToTheSystem)
{
    DibImage sheet("terares.bmp");
    HPALETTE palette = sheet.DibMakePalette();
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    // With PC_EXPLICIT the low word of an entry is an index into the hardware palette, not a
    // colour. The 255 in peRed of the last entry is therefore its own index.
    EXPECT_EQ(entries[0].peFlags, PC_EXPLICIT);
    EXPECT_EQ(entries[255].peFlags, PC_EXPLICIT);
    EXPECT_EQ(entries[255].peRed, 255);
    // Entries between the ends carry the picture's own colours, and PC_NOCOLLAPSE asks for them
    // not to be merged with equal system ones.
    EXPECT_EQ(entries[207].peFlags, PC_NOCOLLAPSE);
    RGBQUAD c;
    sheet.DibGetColors(207, 1, &c);
    EXPECT_EQ(entries[207].peRed, c.rgbRed);
    EXPECT_EQ(entries[207].peBlue, c.rgbBlue);
    // The palette made from the header belongs to the caller, who deletes it.
    DeleteObject(palette);
}

TEST_F(DibImageTest, SectionDrawsThroughItsColourTable)
{
    // On a true-colour display a copy of the DIB section shows the table's
    // colours.
    DibImage sheet("terares.bmp");
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a one-bit bitmap and would give a
    // monochrome canvas.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    HDC source = CreateCompatibleDC(screen);
    HGDIOBJ oldSource = SelectObject(source, sheet.DibGetHBitmap());
    ASSERT_TRUE(BitBlt(target, 0, 0, 64, 64, source, 0, 0, SRCCOPY));
    // Steps of 7 and 5 sample 10 rows of 13 pixels, 130 in all, at varying places in the picture.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) {
            RGBQUAD c;
            sheet.DibGetColors(*sheet.DibPixelAddress(x, y), 1, &c);
            EXPECT_EQ(GetPixel(target, x, y), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue))
                << x << "," << y;
        }
    // The original bitmaps are selected back first: a bitmap cannot be deleted while a DC holds
    // it, and the section still belongs to the image.
    SelectObject(source, oldSource);
    DeleteDC(source);
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
}

// ---- packed DIBs and device bitmaps -----------------------------------------

TEST_F(DibImageTest, ResourceDibRefusesOtherDepths)
{
    // A resource that exists in a depth LoadDib does not take gives null and a box; one that is
    // missing gives null alone, so the count stays at 1.
    EXPECT_EQ(LoadDib(MAKEINTRESOURCEA(9901), false), nullptr);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "FATAL ERROR|Unknown DIB format");
    EXPECT_EQ(LoadDib(MAKEINTRESOURCEA(4242), false), nullptr); // missing: no box
    EXPECT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(DibImageTest, ResourceDibWidensAShortColourTable)
{
    BITMAPINFOHEADER* dib = LoadDib(MAKEINTRESOURCEA(9902), false);
    ASSERT_NE(dib, nullptr);
    // The stored table is shorter, but the header returned claims 256 entries, and those beyond
    // the stored ones are black.
    EXPECT_EQ(dib->biClrUsed, 256u);
    EXPECT_EQ(dib->biWidth, 4);
    EXPECT_EQ(dib->biSizeImage, 8u);
    const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(dib + 1);
    EXPECT_EQ(colors[1].rgbRed, 255);
    for (int i = 2; i < 256; ++i)
        EXPECT_EQ(colors[i].rgbRed + colors[i].rgbGreen + colors[i].rgbBlue, 0) << i;
    const uint8_t* bits = DibBits(dib);
    // The pixels follow a 40-byte header and 256 entries of 4 bytes, at offset 1064. A table left
    // at its stored length would put them nearer.
    EXPECT_EQ(bits, reinterpret_cast<const uint8_t*>(dib) + 40 + 1024);
    const uint8_t rows[8] = {1, 0, 1, 0, 0, 1, 1, 0};
    EXPECT_EQ(std::memcmp(bits, rows, 8), 0);
    // colors and bits point into this same block, so neither may be used after it is freed.
    FreeDib(dib);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(DibImageTest, ResourceAndFileDibsOfTheArt)
{
    BITMAPINFOHEADER* cell = LoadDib(MAKEINTRESOURCEA(8012), false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->biWidth, 32);
    EXPECT_EQ(cell->biHeight, 32);
    EXPECT_EQ(cell->biClrUsed, 256u);
    FreeDib(cell);
    for (int id : {155, 8010, 8011, 8013, 8020}) {
        BITMAPINFOHEADER* dib = LoadDib(MAKEINTRESOURCEA(id), false);
        EXPECT_NE(dib, nullptr) << id;
        FreeDib(dib);
    }

    const std::string path = SourcePath("resources/art/program/terares.bmp");
    // The second argument chooses the source: true reads the name as a file path, false as a
    // resource.
    BITMAPINFOHEADER* sheet = LoadDib(path.c_str(), true);
    ASSERT_NE(sheet, nullptr);
    const Image8 picture = ReadPicture(path);
    EXPECT_EQ(sheet->biWidth, 576);
    EXPECT_EQ(std::memcmp(DibBits(sheet), picture.Bits(), picture.ImageBytes()), 0);
    FreeDib(sheet);
    // A missing file gives null without a box here, where DibImage shows two.
    EXPECT_EQ(LoadDib("Z:\\no\\such\\file.bmp", true), nullptr);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(DibImageTest, DeviceBitmapsFromResourcesAndFiles)
{
    HPALETTE palette = nullptr;
    HBITMAP mask = LoadBitmapResource(155, &palette);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(palette, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(mask, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 32);
    // Without a buffer GetPaletteEntries returns the number of entries in the palette.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    DeleteBitmapAndPalette(mask, palette);

    // Starts as a value that is not null, so the null found afterwards shows that the failed load
    // cleared it.
    palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(LoadBitmapResource(4242, &palette), nullptr);
    EXPECT_EQ(palette, nullptr);

    const std::string path = SourcePath("resources/art/program/labelIn.bmp");
    HBITMAP label = LoadBitmapFile(path.c_str(), &palette);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(palette, nullptr);
    DeleteBitmapAndPalette(label, palette);
    EXPECT_EQ(LoadBitmapFile("Z:\\no\\such\\file.bmp", &palette), nullptr);
    // Null handles must be accepted, so a caller can clean up after a failed load.
    DeleteBitmapAndPalette(nullptr, nullptr);
}

// A 64 x 64 true-colour canvas in a memory DC.
class Canvas {
public:
    // The screen DC serves only as a model for the bitmap's colour format and is released at once.
    Canvas()
    {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, 64, 64);
        old_ = SelectObject(dc_, bitmap_);
        ReleaseDC(nullptr, screen);
    }
    ~Canvas()
    {
        // The old bitmap must go back first, as DeleteObject fails on one still selected into a
        // DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST_F(DibImageTest, MaskedDrawLeavesBlackPixelsTransparent)
{
    HPALETTE palette = nullptr;
    HBITMAP mask = LoadBitmapResource(155, &palette);
    ASSERT_NE(mask, nullptr);
    Canvas canvas;
    FillRectColor(canvas.Dc(), 0, 0, 64, 64, RGB(0, 200, 0));
    DrawMaskedBitmap(canvas.Dc(), 8, 8, mask, 0, 0, 32, 32);

    // The same resource read as a DibImage supplies the colour expected for index 207, so no
    // colour is written into the test.
    DibImage picture("#155");
    RGBQUAD inside;
    picture.DibGetColors(207, 1, &inside);
    const COLORREF insideColor = RGB(inside.rgbRed, inside.rgbGreen, inside.rgbBlue);
    EXPECT_EQ(GetPixel(canvas.Dc(), 8, 8), RGB(0, 200, 0));        // corner: transparent
    EXPECT_EQ(GetPixel(canvas.Dc(), 8 + 15, 8), insideColor);      // apex
    EXPECT_EQ(GetPixel(canvas.Dc(), 8 + 14, 8), RGB(0, 200, 0));   // beside the apex
    EXPECT_EQ(GetPixel(canvas.Dc(), 8 + 16, 8 + 16), insideColor); // centre
    EXPECT_EQ(GetPixel(canvas.Dc(), 4, 4), RGB(0, 200, 0));

    // A plain part copy draws the black too.
    DrawBitmapPart(canvas.Dc(), 0, 0, mask, 0, 0, 8, 8);
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(BltBitmap(canvas.Dc(), mask, palette, 32, 32, SRCCOPY), 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 32 + 16, 32 + 16), insideColor);
    EXPECT_EQ(GetPixel(canvas.Dc(), 32, 32), RGB(0, 0, 0));
    // Placed at (0, 32), so the canvas pixel (16, 48) is the picture's centre, (16, 16).
    DrawBitmap(canvas.Dc(), 0, 32, mask, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 16, 48), insideColor);
    EXPECT_TRUE(ui_.boxes.empty());
    DeleteBitmapAndPalette(mask, palette);
}

TEST_F(DibImageTest, FilledRectangleCoversExactlyItsPixels)
{
    Canvas canvas;
    FillRectColor(canvas.Dc(), 0, 0, 64, 64, RGB(0, 0, 0));
    // Five wide and three high from (10, 20) covers columns 10 to 14 and rows 20 to 22; the last
    // three checks sit just right of, below and left of it.
    FillRectColor(canvas.Dc(), 10, 20, 5, 3, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 10, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 14, 22), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 12, 21), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 15, 22), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 14, 23), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 9, 20), RGB(0, 0, 0));
}

TEST_F(DibImageTest, GothicFontAndWaitCursor)
{
    HFONT font = CreateGothicFont(16);
    ASSERT_NE(font, nullptr);
    LOGFONTA info;
    ASSERT_EQ(GetObjectA(font, sizeof info, &info), static_cast<int>(sizeof info));
    // A positive lfHeight asks for a cell height of 16; a negative one would mean the character
    // height.
    EXPECT_EQ(info.lfHeight, 16);
    EXPECT_EQ(info.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(info.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_STREQ(info.lfFaceName, "ＭＳ ゴシック");
    DeleteObject(font);

    HCURSOR before = GetCursor();
    SetWaitCursor(1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    SetWaitCursor(0);
    EXPECT_EQ(GetCursor(), before);
}

TEST_F(DibImageTest, WaitCursorsNest)
{
    // on, on, off, off: the hourglass stays up until the outer off, which
    // puts back the arrow the outer on replaced. A stray off changes nothing.
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    // A known cursor first, so the outer on has the arrow to save whatever earlier tests left.
    SetCursor(arrow);
    SetWaitCursor(1);
    SetWaitCursor(1);
    EXPECT_EQ(GetCursor(), wait);
    SetWaitCursor(0);
    EXPECT_EQ(GetCursor(), wait);
    SetWaitCursor(0);
    EXPECT_EQ(GetCursor(), arrow);
    SetWaitCursor(0);
    EXPECT_EQ(GetCursor(), arrow);
    // A balanced pair after the stray off must still end on the arrow, so the stray off may not
    // upset the nesting count.
    SetWaitCursor(1);
    SetWaitCursor(0);
    EXPECT_EQ(GetCursor(), arrow);
}

// ---- a window showing pictures -------------------------------------------------

struct ShowcaseState {
    DibImage* sheet;
    DibImage* composed;
    DibImage* strip;
};

LRESULT CALLBACK ShowcaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // The pointer is stored after CreateWindowA returns, so a paint before that finds null.
        // BeginPaint and EndPaint still run then; without them the area stays invalid and WM_PAINT
        // keeps coming.
        auto* state = reinterpret_cast<ShowcaseState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (state) {
            SelectGamePalette(dc);
            FillRectColor(dc, 0, 0, 1000, 1000, RGB(40, 40, 40));
            HDC memory = CreateCompatibleDC(dc);
            // The bitmap first held by the memory DC is kept once and selected back after the
            // third picture, before the DC is deleted.
            HGDIOBJ old = SelectObject(memory, state->sheet->DibGetHBitmap());
            BitBlt(dc, 0, 0, 576, 192, memory, 0, 0, SRCCOPY);
            SelectObject(memory, state->composed->DibGetHBitmap());
            // The test reads its pixels back at this same offset, 200 rows down, so the two must
            // change together.
            BitBlt(dc, 0, 200, 192, 96, memory, 0, 0, SRCCOPY);
            SelectObject(memory, state->strip->DibGetHBitmap());
            // Five times enlarged, the strip takes 360 x 15 from column 200, clear of the composed
            // picture, which ends at 192.
            StretchBlt(dc, 200, 200, 72 * 5, 3 * 5, memory, 0, 0, 72, 3, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DibImageTest, WindowShowsComposedPicturesInTheirColours)
{
    // Needed before the first paint, as ShowcaseProc selects this palette; it is deleted at the
    // end of the test.
    ASSERT_TRUE(LoadGamePalette(nullptr));
    DibImage sheet("terares.bmp");
    DibImage strip("HQTERA.BMP");
    // A picture composed in memory: white ground, then terrain cells and
    // buildings keyed on 0, as the whole-map image is drawn.
    DibImage composed(nullptr, 192, 96, reinterpret_cast<const RGBQUAD*>(GetGameColorTable()));
    std::memset(composed.DibGetBits(), 15, static_cast<size_t>(composed.DibGetRowBytes()) * 96);
    // Six cells of 32 fill the 192 columns exactly.
    for (int i = 0; i < 6; ++i)
        JtDIBitBlt(&composed, i * 32, 0, 32, 32, &sheet, i * 32, 0, 0);
    // Cells 13 to 17 of the sheet's top row, the last ending at its width of 576. Odd ones move 16
    // to the right, so cell 1 covers columns 48 to 79 and cell 2, drawn from 64, overlaps it.
    for (int i = 0; i < 5; ++i)
        JtDIBitBlt(&composed, i * 32 + (i % 2) * 16, 40, 32, 32, &sheet, (13 + i) * 32, 0, 0);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ShowcaseProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KorvanDibShowcase";
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    ShowcaseState state{&sheet, &composed, &strip};
    RECT frame = {0, 0, 600, 300};
    // Grows the rectangle by border and caption so that the client area is 600 x 300, enough for
    // pictures reaching column 576 and row 296. Its left and top turn negative, hence the
    // differences used for the size.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("KorvanDibShowcase", "DibImage", WS_OVERLAPPEDWINDOW, 0, 0,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(window, SW_SHOW);
    // Sends WM_PAINT straight to the window procedure, so the pictures are drawn before the pixels
    // are read, without a message loop.
    UpdateWindow(window);

    // What the window shows: every sampled pixel in its table entry's colour.
    HDC dc = GetDC(window);
    int wrong = 0;
    for (int y = 0; y < 96; y += 3)
        for (int x = 0; x < 192; x += 3) {
            RGBQUAD c;
            composed.DibGetColors(*composed.DibPixelAddress(x, y), 1, &c);
            wrong += GetPixel(dc, x, 200 + y) != RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    EXPECT_EQ(wrong, 0);
    RGBQUAD white;
    composed.DibGetColors(15, 1, &white);
    EXPECT_EQ(GetPixel(dc, 0, 200), RGB(255, 255, 255)); // outside the hex: the white ground
    ReleaseDC(window, dc);

    // KORVAN_DIB_WINDOW_HOLD_MS keeps the window up (for a screenshot).
    const char* hold = std::getenv("KORVAN_DIB_WINDOW_HOLD_MS");
    // Unset, the deadline is now and the loop runs once. The loop compares a signed difference,
    // which survives the tick counter's wrap: a deadline of 5 seen at 0xFFFFFFFB is still 10
    // ahead.
    const DWORD until = GetTickCount() + (hold ? static_cast<DWORD>(std::atoi(hold)) : 0);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    } while (static_cast<LONG>(until - GetTickCount()) > 0);
    // The window goes before its class, since a class with a window open cannot be unregistered,
    // and before the images it points to.
    DestroyWindow(window);
    UnregisterClassA("KorvanDibShowcase", GetModuleHandleA(nullptr));
    DeleteGamePalette();
}

} // namespace

// The picture utilities under Wine: packed DIB headers, device bitmaps turned
// into packed DIBs and BMP files and back, blank DIBs and their colours,
// bitmaps by resource name, stretched and greyed-out copies, pictures over
// the background folder's textures, centred text, and the raw whole-picture
// keyed copy; with a window that shows them (a screenshot of it is written
// when KORVAN_SHOT_DIR names a folder).
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/bmp_codec.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/settings.h"
#include "tests/win32/program_test_support.h"

namespace {

using display_test::Canvas;
using display_test::RecordingUi;
using display_test::SourcePath;

// No test picture contains this colour, so a canvas pixel that still has it was not drawn on. Red,
// green, blue and black would leave that in doubt.
constexpr COLORREF kGround = RGB(200, 100, 50);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A device bitmap compatible with the screen, width x height, filled black,
// with a red left half and a blue pixel at (1, 1).
HBITMAP MakeTestBitmap(int width, int height)
{
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen's DC, not the memory DC: a new memory DC holds a 1 x 1
    // monochrome bitmap, and a bitmap compatible with that would have two colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH red = CreateSolidBrush(kRed);
    // FillRect leaves out the right and bottom edges, and the half rounds down: a width of 10
    // gives red columns 0 to 4, a width of 2 gives red column 0.
    RECT left = {0, 0, width / 2, height};
    FillRect(dc, &left, red);
    DeleteObject(red);
    // Set after the red fill, which would cover it. At a width of 2 the pixel falls in the black
    // half, at larger widths in the red half.
    SetPixel(dc, 1, 1, kBlue);
    // The bitmap has to leave this DC before it is handed back, because the callers select it into
    // other DCs and a bitmap can be in one DC at a time. The caller owns it and deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The colour of a device bitmap's pixel.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    // The pixel is read through a DC made for this one call, so the bitmap must not be selected
    // elsewhere at the time. That costs more than one shared DC but leaves no state between reads.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// A palette of the given colours.
HPALETTE MakePalette(std::initializer_list<COLORREF> colors)
{
    // The order of the arguments becomes the palette's index order, which the tests depend on when
    // they compare pixel indexes. The caller deletes the palette returned.
    std::vector<DibPaletteEntry> entries;
    for (COLORREF c : colors)
        entries.push_back(DibPaletteEntry{GetRValue(c), GetGValue(c), GetBValue(c), 0});
    return CreateLogicalPalette(entries.data(), static_cast<int>(entries.size()));
}

// Pixel index (x, y) of a packed DIB at 1, 4 or 8 bits, counted from the top.
int DibIndex(BITMAPINFOHEADER* dib, int x, int y)
{
    const int bits = dib->biBitCount;
    const size_t rowBytes = DibRowBytes(dib->biWidth, bits);
    // Rows are stored bottom-up: in a picture 5 high, y = 0 is stored row 4 and y = 4 is stored
    // row 0. This holds for a positive biHeight.
    const uint8_t* row = DibBits(dib) + (dib->biHeight - 1 - y) * rowBytes;
    const int perByte = 8 / bits;
    // The leftmost pixel is in the highest bits. At 4 bits, x = 0 shifts by 4 (the high half of
    // byte 0) and x = 1 shifts by 0 (the low half). At 8 bits the shift is 0 and the mask 255.
    return row[x / perByte] >> ((perByte - 1 - x % perByte) * bits) & ((1 << bits) - 1);
}

// The counterpart of DibIndex, with the same row and bit order. The index must fit the depth: it
// is not masked, so a larger one would run into the neighbouring pixels.
void SetDibIndex(BITMAPINFOHEADER* dib, int x, int y, int index)
{
    const int bits = dib->biBitCount;
    const size_t rowBytes = DibRowBytes(dib->biWidth, bits);
    uint8_t* row = DibBits(dib) + (dib->biHeight - 1 - y) * rowBytes;
    const int perByte = 8 / bits;
    const int shift = (perByte - 1 - x % perByte) * bits;
    const int mask = ((1 << bits) - 1) << shift;
    // Clearing the pixel's bits first keeps the others in the byte. At 4 bits, index 9 at x = 0
    // has mask 0xF0 and turns a zero byte into 0x90.
    row[x / perByte] = static_cast<uint8_t>((row[x / perByte] & ~mask) | (index << shift));
}

// The colour table starts right after the header, at biSize bytes. This reading suits tables of
// RGBQUADs, not the 16-bit indexes that DIB_PAL_COLORS leaves there, and the index is not checked
// against the table's length.
COLORREF DibColor(BITMAPINFOHEADER* dib, int index)
{
    const RGBQUAD& q =
        reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib) + dib->biSize)[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// GetTempPathA ends the folder with a backslash, so the name can follow directly. No file is
// created, and the test that uses the path deletes what it writes.
std::string TempFile(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// Gives a test a recording user interface, the art folders and the game palette, and puts the
// earlier global settings back afterwards. Tests read ui_.boxes to check that a drawing call
// raised no message box.
class DisplayBitmapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        // The folder is copied before the next line changes it. The array starts zeroed and the
        // copy stops one byte short, so the text stays terminated even at full length.
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(SourcePath("resources/art/program/").c_str());
        // The data folders live in the game's settings.
        ASSERT_EQ(AllocGameData(), 1);
        char* saved = GetDataPath(kDataPathBackground, nullptr);
        // GetDataPath may return null, which a std::string cannot be built from, so an empty
        // string stands for it.
        savedBackground_ = saved ? saved : "";
        SetDataPath(kDataPathBackground, SourcePath("resources/art/realbg/").c_str());
        ASSERT_TRUE(LoadGamePalette(nullptr));
    }
    void TearDown() override
    {
        DeleteGamePalette();
        // The path has to go back before FreeGameData, since it is kept in the data released
        // there.
        SetDataPath(kDataPathBackground, savedBackground_.c_str());
        FreeGameData();
        SetProgramFolder(savedFolder_);
        // ui_ is destroyed with the fixture, so the global port must stop pointing at it first.
        SetGameUi(old_);
    }
    RecordingUi ui_;
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = {};
    std::string savedBackground_;
};

// ---- headers -------------------------------------------------------------------------

TEST_F(DisplayBitmapsTest, HeaderHelpersReadInfoAndCoreHeaders)
{
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = 30;
    info.biHeight = 7;
    info.biPlanes = 1;
    info.biBitCount = 8;
    EXPECT_EQ(GetDibColorCount(&info), 256);
    EXPECT_EQ(GetDibPaletteSize(&info), 1024);
    BITMAPINFOHEADER copy;
    ASSERT_EQ(GetDibHeaderCopy(&info, &copy), 1);
    // The input left biSizeImage and biClrUsed at zero, and the copy fills them in: 30 pixels of 8
    // bits take 30 bytes, padded to 32, times 7 rows. No colour count means the full 256.
    EXPECT_EQ(copy.biSizeImage, 32u * 7u);
    EXPECT_EQ(copy.biClrUsed, 256u);
    ASSERT_EQ(GetDibInfo(&info, &copy), 1);
    EXPECT_EQ(copy.biWidth, 30);
    // A count given in the header overrides the one the depth implies: 20 entries of 4 bytes make
    // 80.
    info.biClrUsed = 20;
    EXPECT_EQ(GetDibColorCount(&info), 20);
    EXPECT_EQ(GetDibPaletteSize(&info), 80);

    // The older core header is 9 x 3 at 4 bits. Its table holds 3-byte colours, so 16 entries take
    // 48 bytes instead of 64.
    BITMAPCOREHEADER core = {sizeof core, 9, 3, 1, 4};
    EXPECT_EQ(GetDibColorCount(&core), 16);
    EXPECT_EQ(GetDibPaletteSize(&core), 48);
    // The copy is widened to the info form whatever the source was. Nine 4-bit pixels need 36
    // bits, which is 5 bytes, padded to 8.
    ASSERT_EQ(GetDibHeaderCopy(&core, &copy), 1);
    EXPECT_EQ(copy.biSize, sizeof copy);
    EXPECT_EQ(copy.biSizeImage, 8u * 3u);
    EXPECT_EQ(copy.biClrUsed, 16u);

    EXPECT_EQ(GetDibHeaderCopy(nullptr, &copy), 0);
    EXPECT_EQ(GetDibColorCount(nullptr), 0);
    // The header kind is told by its size field, and 64 matches neither the 40 bytes of the info
    // header nor the 12 of the core header.
    info.biSize = 64;
    EXPECT_EQ(GetDibHeaderCopy(&info, &copy), 0);
    EXPECT_EQ(GetDibPaletteSize(&info), 0);
}

TEST_F(DisplayBitmapsTest, BlankDibsAndTheirColoursFromAPalette)
{
    for (int bits : {4, 8}) {
        BITMAPINFOHEADER* dib = CreateBlankDib(13, 5, bits);
        ASSERT_NE(dib, nullptr) << bits;
        EXPECT_EQ(dib->biBitCount, bits);
        EXPECT_EQ(dib->biClrUsed, bits == 8 ? 256u : 16u);
        // Entries 9 and 12 hold pure red and blue in the table a blank DIB starts with. At 8 bits
        // the check on entry 25 shows the sixteen colours repeating.
        EXPECT_EQ(DibColor(dib, 9), kRed);
        EXPECT_EQ(DibColor(dib, 12), kBlue);
        if (bits == 8) {
            EXPECT_EQ(DibColor(dib, 16 + 9), kRed);
        }
        EXPECT_EQ(DibIndex(dib, 12, 4), 0);

        HPALETTE palette = MakePalette({kGreen, kBlue, RGB(1, 2, 3)});
        // The result counts the entries of the DIB's table, not the palette's three. The entries
        // past the palette are written as black, so no old colour remains.
        EXPECT_EQ(FillDibColorsFromPalette(dib, palette, DIB_RGB_COLORS), bits == 8 ? 256 : 16);
        EXPECT_EQ(DibColor(dib, 0), kGreen);
        EXPECT_EQ(DibColor(dib, 2), RGB(1, 2, 3));
        EXPECT_EQ(DibColor(dib, 3), RGB(0, 0, 0)); // past the palette's end
        // With DIB_PAL_COLORS the same table space is refilled with 16-bit palette indexes
        // counting 0, 1, 2 and on, in place of colours.
        EXPECT_EQ(FillDibColorsFromPalette(dib, palette, DIB_PAL_COLORS), bits == 8 ? 256 : 16);
        // 40 is the size of the BITMAPINFOHEADER in front of the table.
        const WORD* indexes = reinterpret_cast<WORD*>(reinterpret_cast<uint8_t*>(dib) + 40);
        EXPECT_EQ(indexes[0], 0);
        EXPECT_EQ(indexes[7], 7);
        EXPECT_EQ(FillDibColorsFromPalette(nullptr, palette, DIB_RGB_COLORS), 0);
        EXPECT_EQ(FillDibColorsFromPalette(dib, nullptr, DIB_RGB_COLORS), 0);
        DeleteObject(palette);
        FreeDib(dib);
    }
    // A 24-bit picture has no colour table and is refused, as is a width of zero.
    EXPECT_EQ(CreateBlankDib(13, 5, 24), nullptr);
    EXPECT_EQ(CreateBlankDib(0, 5, 8), nullptr);
}

TEST_F(DisplayBitmapsTest, DibsRemappedToTheNearestColoursOfAPalette)
{
    for (int bits : {4, 8}) {
        SCOPED_TRACE(bits);
        BITMAPINFOHEADER* dib = CreateBlankDib(13, 5, bits); // VGA colours, every pixel 0
        ASSERT_NE(dib, nullptr);
        // Three indexes that differ in the palette below are set, the last of them in the far
        // corner. In the 4-bit round the first two share a byte, so both halves of it are
        // remapped.
        SetDibIndex(dib, 0, 0, 9);   // red
        SetDibIndex(dib, 1, 0, 12);  // blue
        SetDibIndex(dib, 12, 4, 15); // white
        HPALETTE palette =
            MakePalette({kBlue, RGB(250, 5, 5), kGreen, RGB(255, 255, 255), RGB(0, 0, 0)});
        // On success this test frees the returned DIB and not the one passed in. In the refused
        // calls further down, the source is still the caller's to free.
        BITMAPINFOHEADER* mapped = MapDibToPalette(dib, palette);
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(mapped->biBitCount, bits);
        // The depth stays the same while the colour count becomes the palette's five.
        EXPECT_EQ(mapped->biClrUsed, 5u);
        EXPECT_EQ(DibColor(mapped, 1), RGB(250, 5, 5));
        EXPECT_EQ(DibColor(mapped, 4), RGB(0, 0, 0));
        // Index 9 was pure red, which the palette lacks. Its nearest colour is (250, 5, 5) at
        // entry 1, so this needs a nearest match and not an exact one.
        EXPECT_EQ(DibIndex(mapped, 0, 0), 1);
        EXPECT_EQ(DibIndex(mapped, 1, 0), 0);
        EXPECT_EQ(DibIndex(mapped, 12, 4), 3);
        EXPECT_EQ(DibIndex(mapped, 5, 2), 4); // black
        // The result draws: a device bitmap of it shows the same colours.
        HBITMAP bitmap = CreateBitmapFromDib(mapped, nullptr, DIB_RGB_COLORS);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(BitmapPixel(bitmap, 12, 4), RGB(255, 255, 255));
        DeleteObject(bitmap);
        DeleteObject(palette);
        FreeDib(mapped);
    }
    // A 24-bit picture, or no palette: refused, the picture left as it was.
    HBITMAP source = MakeTestBitmap(10, 6);
    BITMAPINFOHEADER* direct = DibFromBitmap(source, 24, nullptr);
    ASSERT_NE(direct, nullptr);
    // The snapshot spans the whole DIB: a 40-byte header, no table at 24 bits, then 6 rows of 10 x
    // 3 = 30 bytes padded to 32.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(direct),
                                      reinterpret_cast<uint8_t*>(direct) + 40 + 32 * 6);
    HPALETTE palette = MakePalette({kRed, kBlue});
    EXPECT_EQ(MapDibToPalette(direct, palette), nullptr);
    EXPECT_EQ(std::memcmp(direct, before.data(), before.size()), 0);
    BITMAPINFOHEADER* blank = CreateBlankDib(4, 4, 8);
    EXPECT_EQ(MapDibToPalette(blank, nullptr), nullptr);
    EXPECT_EQ(MapDibToPalette(nullptr, palette), nullptr);
    FreeDib(blank);
    FreeDib(direct);
    DeleteObject(palette);
    DeleteObject(source);
}

// ---- conversions -------------------------------------------------------------------------

TEST_F(DisplayBitmapsTest, BitmapsBecomePackedDibsOfTheirPalette)
{
    HBITMAP bitmap = MakeTestBitmap(10, 6);
    HPALETTE palette = MakePalette({RGB(0, 0, 0), kRed, kGreen, kBlue});
    // A palette of 4 entries and no depth asked: 4 bits a pixel.
    BITMAPINFOHEADER* dib = DibFromBitmap(bitmap, 0, palette);
    ASSERT_NE(dib, nullptr);
    // Four entries are too many for 1 bit and fit in 4, the next depth in use here.
    EXPECT_EQ(dib->biBitCount, 4);
    EXPECT_EQ(dib->biClrUsed, 4u);
    // Ten 4-bit pixels take 5 bytes, padded to 8, for 6 rows.
    EXPECT_EQ(dib->biSizeImage, 8u * 6u);
    EXPECT_EQ(DibIndex(dib, 0, 0), 1); // red
    EXPECT_EQ(DibIndex(dib, 1, 1), 3); // blue
    EXPECT_EQ(DibIndex(dib, 9, 5), 0); // black
    EXPECT_EQ(DibColor(dib, 3), kBlue);
    FreeDib(dib);

    dib = BitmapToDibGeneral(bitmap, BI_RGB, 8, palette);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biBitCount, 8);
    EXPECT_EQ(dib->biClrUsed, 4u);
    // Column 4 is the last red one, because the red half of a picture 10 wide ends before column
    // 5.
    EXPECT_EQ(DibIndex(dib, 4, 3), 1);
    // Back into a device bitmap, the same colours.
    HBITMAP back = DibToBitmap(dib, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BitmapPixel(back, 0, 0), kRed);
    EXPECT_EQ(BitmapPixel(back, 1, 1), kBlue);
    EXPECT_EQ(BitmapPixel(back, 9, 0), RGB(0, 0, 0));
    DeleteObject(back);
    FreeDib(dib);

    dib = DibFromBitmap(bitmap, 1, palette); // two entries: black and red
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biClrUsed, 2u);
    EXPECT_EQ(DibIndex(dib, 0, 0), 1);
    EXPECT_EQ(DibIndex(dib, 9, 0), 0);
    FreeDib(dib);

    // 24 bits: the colours themselves, no table.
    dib = DibFromBitmap(bitmap, 24, nullptr);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biClrUsed, 0u);
    // The top row of a picture 6 high is the last one stored, five rows past the start of the
    // bits.
    const uint8_t* top = DibBits(dib) + 5 * DibRowBytes(10, 24);
    EXPECT_EQ(top[2], 255); // (0, 0) red: blue, green, red
    EXPECT_EQ(top[0], 0);
    FreeDib(dib);

    // No palette: the default one (20 entries), 8 bits.
    dib = DibFromBitmap(bitmap, 0, nullptr);
    ASSERT_NE(dib, nullptr);
    // Twenty entries do not fit in 4 bits, so the depth chosen is 8.
    EXPECT_EQ(dib->biBitCount, 8);
    EXPECT_EQ(dib->biClrUsed, 20u);
    // The colour is looked up through the table because the place of red in the default palette is
    // not what is being tested.
    EXPECT_EQ(DibColor(dib, DibIndex(dib, 0, 0)), kRed);
    FreeDib(dib);

    // Refusals: a compressed format, a depth of 16 bits and a null bitmap each give null.
    EXPECT_EQ(BitmapToDibGeneral(bitmap, BI_RLE8, 8, palette), nullptr);
    EXPECT_EQ(DibFromBitmap(bitmap, 16, palette), nullptr);
    EXPECT_EQ(DibFromBitmap(nullptr, 8, palette), nullptr);
    DeleteObject(palette);
    DeleteObject(bitmap);
}

TEST_F(DisplayBitmapsTest, BitmapsAreSavedAsBmpFiles)
{
    HBITMAP bitmap = MakeTestBitmap(10, 6);
    HPALETTE palette = MakePalette({RGB(0, 0, 0), kRed, kGreen, kBlue});
    const std::string path = TempFile("korvan_savebitmap.bmp");
    for (HPALETTE used : {palette, static_cast<HPALETTE>(nullptr)}) {
        // A file left by the earlier round or an earlier run must go first, or a save that wrote
        // nothing could still pass the checks below.
        DeleteFileA(path.c_str());
        ASSERT_EQ(SaveBitmapFile(path.c_str(), bitmap, used), 1);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadFileBytes(path.c_str(), &bytes));
        DibRecord record;
        ASSERT_EQ(ParseDib(bytes.data(), bytes.size(), &record), kDibOk);
        EXPECT_TRUE(record.hasFileHeader);
        EXPECT_EQ(record.header.width, 10);
        // The palette's four colours give a 4-bit file. Without a palette the colours are stored
        // directly at 24 bits.
        EXPECT_EQ(record.header.bitCount, used ? 4 : 24);
        // The same file read back as a device bitmap shows the same pixels.
        HBITMAP loaded = LoadBitmapFile(path.c_str(), nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(BitmapPixel(loaded, 0, 0), kRed);
        EXPECT_EQ(BitmapPixel(loaded, 1, 1), kBlue);
        EXPECT_EQ(BitmapPixel(loaded, 8, 5), RGB(0, 0, 0));
        DeleteObject(loaded);
    }
    DeleteFileA(path.c_str());
    // Failures are reported, not taken for success.
    EXPECT_EQ(SaveBitmapFile("Z:\\no\\such\\folder\\x.bmp", bitmap, palette), 0);
    // A null bitmap or DIB is reported as 0, the same result as a path that cannot be written.
    EXPECT_EQ(SaveBitmapFile(path.c_str(), nullptr, palette), 0);
    EXPECT_EQ(WriteDibFile(path.c_str(), nullptr), 0);
    DeleteObject(palette);
    DeleteObject(bitmap);
}

TEST_F(DisplayBitmapsTest, BitmapsByResourceName)
{
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadBitmapResource("BMP16", &palette);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(palette, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 160);
    EXPECT_EQ(info.bmHeight, 96);
    // The swatch of the standard red (the second row's second).
    EXPECT_EQ(BitmapPixel(bitmap, 4 + 39 + 17, 4 + 2 * 23 + 9), kRed);
    DeleteBitmapAndPalette(bitmap, palette);
    // A value that is no real handle is put in first, so that finding null afterwards proves the
    // failed load cleared it.
    palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(LoadBitmapResource("NOSUCHBITMAP", &palette), nullptr);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(LoadBitmapResource(static_cast<const char*>(nullptr), nullptr), nullptr);
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(DisplayBitmapsTest, StretchedBitmapsFillTheirRectangle)
{
    HBITMAP bitmap = MakeTestBitmap(2, 2); // left column red, (1, 1) blue, (1, 0) black
    Canvas canvas(40, 40, kGround);
    DrawBitmapStretched(canvas.Dc(), 10, 10, 20, 20, bitmap);
    // Scaling 2 x 2 up to 20 x 20 makes each source pixel a 10 x 10 block. (12, 12) lies in the
    // block of source (0, 0), and (28, 28) in that of (1, 1).
    EXPECT_EQ(canvas.At(12, 12), kRed);
    EXPECT_EQ(canvas.At(12, 28), kRed);
    EXPECT_EQ(canvas.At(28, 12), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(28, 28), kBlue);
    // The drawn area covers 10 to 29 both ways, so 9 and 30 are the first untouched places on
    // either side.
    EXPECT_EQ(canvas.At(9, 9), kGround);
    EXPECT_EQ(canvas.At(30, 30), kGround);
    // A null DC or bitmap must simply return. Nothing is read back after these two calls.
    DrawBitmapStretched(nullptr, 0, 0, 4, 4, bitmap);
    DrawBitmapStretched(canvas.Dc(), 0, 0, 4, 4, nullptr);
    DeleteObject(bitmap);
}

TEST_F(DisplayBitmapsTest, MaskBitmapGreysThroughTheMesh)
{
    HBITMAP bitmap = MakeTestBitmap(20, 18);
    HBITMAP masked = GetMaskBitmap(bitmap);
    ASSERT_NE(masked, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(masked, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 20);
    EXPECT_EQ(info.bmHeight, 18);
    // Red where the mesh is white ((x + y) even), black where it is black.
    int wrong = 0;
    // Only the ten red columns are compared, since the right half is black with or without the
    // mesh. Counting mismatches gives one failure line instead of up to 180.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 10; ++x)
            wrong += BitmapPixel(masked, x, y) != ((x + y) % 2        ? RGB(0, 0, 0)
                                                   : x == 1 && y == 1 ? kBlue
                                                                      : kRed);
    EXPECT_EQ(wrong, 0);
    // Drawn masked over the ground, half of the picture shows.
    Canvas canvas(20, 18, kGround);
    DrawMaskedBitmap(canvas.Dc(), 0, 0, masked, 0, 0, 20, 18);
    // Of the 10 x 18 = 180 pixels, 90 have an even x + y and keep their colour. One of them is the
    // blue (1, 1), which leaves 89 red. The 90 black ones are transparent and show the ground.
    EXPECT_EQ(canvas.Count(kRed, 0, 0, 10, 18), 89); // and the blue pixel at (1, 1)
    EXPECT_EQ(canvas.Count(kGround, 0, 0, 10, 18), 90);
    DeleteObject(masked);
    EXPECT_EQ(GetMaskBitmap(nullptr), nullptr);
    EXPECT_TRUE(ui_.boxes.empty());
    DeleteObject(bitmap);
}

// The colour of texture kind's pixel (x, y), read from its file.
class Texture {
public:
    // The checks are EXPECTs because a fatal assertion returns from its function and cannot be
    // used in a constructor. After a failure the test therefore goes on with whatever image_
    // holds.
    explicit Texture(const char* name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(LoadFileBytes(
            SourcePath((std::string("resources/art/realbg/") + name).c_str()).c_str(), &bytes));
        EXPECT_EQ(ReadBmpImage8(bytes.data(), bytes.size(), &image_), kDibOk);
    }
    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    COLORREF At(int x, int y) const
    {
        // The picture stores palette indexes, so a colour takes two steps: pixel to index, index
        // to table entry.
        const Rgbq& c = image_.Colors()[image_.Pixel(x, y)];
        return RGB(c.red, c.green, c.blue);
    }

private:
    Image8 image_;
};

TEST_F(DisplayBitmapsTest, PicturesOverTheBackgroundTextures)
{
    HBITMAP bitmap = MakeTestBitmap(30, 20); // red left half, black (transparent) right
    const struct {
        int kind;
        const char* name;
    } kinds[] = {{kBackgroundSky, "back130b.bmp"},
                 {kBackgroundPlain, "back001f.bmp"},
                 {kBackgroundSea, "back070f.bmp"}};
    for (const auto& k : kinds) {
        const Texture texture(k.name);
        ASSERT_EQ(texture.Width(), 320);
        // The part of the texture used depends on the kind. The sky starts at its top left corner,
        // the plain at its bottom left, and the sea is centred: (320 - 30) / 2 = 145 columns in.
        int srcX = 0, srcY = 0;
        if (k.kind == kBackgroundPlain)
            srcY = texture.Height() - 20;
        if (k.kind == kBackgroundSea) {
            srcX = (texture.Width() - 30) / 2;
            srcY = (texture.Height() - 20) / 2;
        }
        Canvas canvas(50, 40, kGround);
        EXPECT_EQ(DrawOnBackground(canvas.Dc(), bitmap, k.kind, 5, 7), 1);
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                // The left 15 columns are the picture's own. The rest is black, which counts as
                // transparent, so the texture must show there.
                const COLORREF want =
                    x < 15 ? (x == 1 && y == 1 ? kBlue : kRed) : texture.At(srcX + x, srcY + y);
                wrong += canvas.At(5 + x, 7 + y) != want;
            }
        EXPECT_EQ(wrong, 0) << k.name;
        // The picture covers x from 5 to 34 and y from 7 to 26, so these two points lie just
        // outside opposite corners.
        EXPECT_EQ(canvas.At(4, 7), kGround);
        EXPECT_EQ(canvas.At(35, 27), kGround);
    }

    // Another kind, or a folder without the textures: the picture alone.
    Canvas canvas(50, 40, kGround);
    // With no texture behind it the call still succeeds, and the black half leaves the canvas
    // ground visible.
    EXPECT_EQ(DrawOnBackground(canvas.Dc(), bitmap, 3, 0, 0), 1);
    EXPECT_EQ(canvas.At(20, 10), kGround);
    EXPECT_EQ(canvas.At(2, 10), kRed);
    // The folder does not exist, so reading the texture fails. That must not raise a message box,
    // which the check on ui_.boxes below confirms. TearDown puts the path back.
    SetDataPath(kDataPathBackground, "Z:\\no\\such\\folder\\");
    EXPECT_EQ(DrawOnBackground(canvas.Dc(), bitmap, kBackgroundSky, 0, 0), 1);
    EXPECT_EQ(canvas.At(20, 10), kGround);
    EXPECT_EQ(DrawOnBackground(nullptr, bitmap, 0, 0, 0), 0);
    EXPECT_EQ(DrawOnBackground(canvas.Dc(), nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(ui_.boxes.empty());
    DeleteObject(bitmap);
}

TEST_F(DisplayBitmapsTest, BitmapsOverTexturesLargerThanTheTexture)
{
    // A picture taller than the texture starts at the texture's top.
    HBITMAP bitmap = MakeTestBitmap(8, 200);
    const Texture texture("back001f.bmp");
    Canvas canvas(20, 210, kGround);
    EXPECT_EQ(DrawOnBackground(canvas.Dc(), bitmap, kBackgroundPlain, 0, 0), 1);
    // Columns 4 to 7 of the picture are black, so column 6 shows the texture. Row 0 matching row 0
    // proves the start was not moved above or below the texture's top.
    EXPECT_EQ(canvas.At(6, 0), texture.At(6, 0));
    EXPECT_EQ(canvas.At(6, 175), texture.At(6, 175));
    DeleteObject(bitmap);
}

// ---- raw copies and DibImage fields -----------------------------------------------------------

TEST_F(DisplayBitmapsTest, WholePictureKeyedCopyAndClearedImage)
{
    // The table can stay all zero: the copy moves pixel indexes and this test compares no colours.
    std::vector<RGBQUAD> table(256);
    DibImage destination(nullptr, 20, 10, table.data());
    DibImage source(nullptr, 6, 4, table.data());
    std::memset(destination.DibGetBits(), 9, destination.DibGetRowBytes() * 10);
    // The diagonal holds 0, the key. Elsewhere the value 20 + x + 10 * y tells its own position,
    // such as 33 for (3, 1), and differs from the 9 that fills the destination.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            *source.DibPixelAddress(x, y) = static_cast<uint8_t>(x == y ? 0 : 20 + x + 10 * y);
    // The three arguments before the key change nothing.
    EXPECT_EQ(BlitDibToDibKeyed(destination.header, destination.bits, 16, 8, source.bits,
                                source.header, 100, -7, 3, 0),
              1);
    // At (16, 8) in a 20 x 10 destination, four columns and two rows of the source fit. The keyed
    // pixel leaves the 9 beneath it.
    EXPECT_EQ(*destination.DibPixelAddress(16, 8), 9);  // source (0, 0) is the key
    EXPECT_EQ(*destination.DibPixelAddress(17, 8), 21); // source (1, 0)
    EXPECT_EQ(*destination.DibPixelAddress(19, 9), 33); // source (3, 1), clipped beyond
    // Column 20 is one past the right edge, so nothing can be copied and the result is 0.
    EXPECT_EQ(BlitDibToDibKeyed(destination.header, destination.bits, 20, 0, source.bits,
                                source.header, 0, 0, 0, 0),
              0);
    EXPECT_EQ(
        BlitDibToDibKeyed(nullptr, destination.bits, 0, 0, source.bits, source.header, 0, 0, 0, 0),
        0);

    ConstructDibImage(&source);
    EXPECT_EQ(source.flag, 0u);
    EXPECT_EQ(source.header, nullptr);
    EXPECT_EQ(source.bits, nullptr);
    EXPECT_EQ(source.bitmap, nullptr);
    // The width reads as 0 even though there is no header left to take it from.
    EXPECT_EQ(source.DibGetWidth(), 0);
    ConstructDibImage(nullptr);
}

// ---- centred text and the window of them all ---------------------------------------------------

LRESULT CALLBACK ShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the window procedure draws from. Windows calls that procedure with nothing but the message,
// so the test passes the pictures through a global. It fills in icon and masked before the window
// exists, because a paint may come as soon as it does.
struct ShowWindow {
    HWND window = nullptr;
    HWND label = nullptr;
    HBITMAP icon = nullptr; // a city of nation 1 on black
    HBITMAP masked = nullptr;
};
ShowWindow gShow;

// The 32 x 32 city icon of nation 1, black around it.
HBITMAP MakeCityIcon()
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    // Black first, so that the places the icon does not cover count as transparent when it is
    // drawn over a texture.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The icon sheet must be loaded by now, which is why the test calls LoadTerrainIconSheet
    // before this function.
    DrawTerrainIcon(dc, 0, 0, 11, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void PaintShow(HDC dc)
{
    RECT all = {0, 0, 400, 200};
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &all, face);
    DeleteObject(face);
    // The 32-pixel icons stand 48 apart, at x = 16, 64 and 112, which leaves the masked copy its
    // place at 160.
    for (int kind = 0; kind < 3; ++kind)
        DrawOnBackground(dc, gShow.icon, kind, 16 + 48 * kind, 16);
    DrawMaskedBitmap(dc, 160, 16, gShow.masked, 0, 0, 32, 32);
    DrawBitmapStretched(dc, 208, 8, 64, 64, gShow.icon);
    // Loaded and deleted within each paint, so repeated paints do not pile up bitmaps. No palette
    // is asked for, so there is none to release.
    HBITMAP swatches = LoadBitmapResource("BMP16", nullptr);
    DrawBitmapStretched(dc, 288, 8, 96, 56, swatches);
    DeleteObject(swatches);
}

LRESULT CALLBACK ShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as painted. Without it Windows would keep sending
        // WM_PAINT and Pump would not finish.
        HDC dc = BeginPaint(window, &paint);
        PaintShow(dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump()
{
    MSG message;
    // PeekMessageA returns at once on an empty queue, where GetMessageA would wait and hang the
    // test.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // GDI may hold drawing calls back in a batch. Flushing puts them on the surface before the
    // test reads pixels.
    GdiFlush();
}

// Writes the window's client area (as the screen shows it) as a 24-bit BMP.
void SaveClientShot(HWND window, const std::string& path)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP shot = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap is taken out of the DC before it is saved, because GDI requires a bitmap to be
    // unselected when its bits are read.
    SelectObject(memory, old);
    // Without a palette the file is written at 24 bits, so the colours are not reduced.
    SaveBitmapFile(path.c_str(), shot, nullptr);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(window, dc);
}

TEST_F(DisplayBitmapsTest, CentredTextAndTheUtilitiesInAWindow)
{
    // Needed first: the icon below is drawn from this sheet, and the masked copy is made from the
    // icon.
    ASSERT_TRUE(LoadTerrainIconSheet());
    gShow.icon = MakeCityIcon();
    gShow.masked = GetMaskBitmap(gShow.icon);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ShowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KorvanBitmapsTest";
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, 400, 200};
    // Grows the rectangle by the border and title so that the client area comes out at 400 x 200,
    // the area PaintShow fills. Left and top turn negative, hence the subtractions in the size
    // below.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    gShow.window = CreateWindowA("KorvanBitmapsTest", "Picture utilities", WS_OVERLAPPEDWINDOW, 0,
                                 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(gShow.window, nullptr);
    // A label control (id 7) 360 x 60 at (20, 100) for the centred text.
    gShow.label =
        CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, 20, 100, 360, 60,
                      gShow.window, reinterpret_cast<HMENU>(7), GetModuleHandleA(nullptr), nullptr);
    // The pixels are read back from the window itself, so it is kept above others that might cover
    // it.
    SetWindowPos(gShow.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Paints the window and its label now. A label paint left for later would wipe out the text,
    // which is drawn straight onto it and not stored in it.
    RedrawWindow(gShow.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();

    DrawCenteredText(gShow.window, 7, 24, "部隊の配置 Korvan", DT_CENTER);
    GdiFlush();
    // The text's ink lies within the 24-pixel band centred in the 60-pixel
    // label ((60 - 24) / 2 = 18 from its top) and around its middle.
    HDC dc = GetDC(gShow.label);
    int inside = 0, outside = 0, leftmost = 360, rightmost = 0;
    // The label is plain white, so a pixel of another colour is ink. Rows 18 to 43 count as
    // inside, two more than the 24-pixel band, and the first and last inked columns are noted for
    // the centring check.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 360; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                (y >= 18 && y < 18 + 26 ? inside : outside) += 1;
                leftmost = x < leftmost ? x : leftmost;
                rightmost = x > rightmost ? x : rightmost;
            }
    ReleaseDC(gShow.label, dc);
    // Without this check an empty label would pass the next one, since it has no ink outside the
    // band either.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // The middle of the inked columns may be up to 7 pixels from 180, the centre of the 360-pixel
    // label, as glyphs carry uneven space at their sides.
    EXPECT_LT(std::abs((leftmost + rightmost) / 2 - 180), 8);
    DrawCenteredText(gShow.window, 99, 24, "none", DT_CENTER); // no such control
    DrawCenteredText(nullptr, 0, 24, "none", DT_CENTER);

    // The textures drawn in the window under the city icon.
    dc = GetDC(gShow.window);
    const Texture sky("back130b.bmp");
    // The first icon stands at (16, 16) and its corner is transparent, so the sky's top left pixel
    // shows there.
    EXPECT_EQ(GetPixel(dc, 16, 16), sky.At(0, 0));
    ReleaseDC(gShow.window, dc);

    if (const char* shots = std::getenv("KORVAN_SHOT_DIR"))
        SaveClientShot(gShow.window, std::string(shots) + "\\picture_utilities.bmp");
    // The window goes before its class, which cannot be unregistered while a window uses it, and
    // before the pictures its paint code draws. Its child label is destroyed with it.
    DestroyWindow(gShow.window);
    UnregisterClassA("KorvanBitmapsTest", GetModuleHandleA(nullptr));
    DeleteObject(gShow.icon);
    DeleteObject(gShow.masked);
    // Clears the global so that it keeps no handles of destroyed objects.
    gShow = ShowWindow{};
    FreeTerrainIconSheet();
    EXPECT_TRUE(ui_.boxes.empty());
}

// ---- the control library -------------------------------------------------------

std::vector<std::string> gControlBoxes;
// Takes the place of the real message box. It notes "caption|text", with an empty string for a
// null, and answers OK at once, so the test does not wait for a click.
int RecordControlBox(HWND, const char* text, const char* caption, UINT)
{
    gControlBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

// The program's own folder has no control library: the load is reported once
// and the program goes on; a library put in its place loads, is kept and is
// released again.
TEST(ControlLibraryTest, AMissingLibraryIsReportedAndALibraryInPlaceIsKept)
{
    program_test::ScratchProgram program("jtctl");
    char savedFolder[MAX_PATH] = {};
    std::strncpy(savedFolder, GetProgramDir(), sizeof savedFolder - 1);
    SetProgramFolder(program.Path().c_str());
    // The rest depends on the library being absent at the start. If it were there, the first load
    // would succeed and report nothing.
    ASSERT_FALSE(program.Has("jtctl.dll"));

    RecordingUi ui;
    GameUiPort* old = SetGameUi(&ui);
    EXPECT_EQ(LoadControlLibrary(), nullptr);
    EXPECT_EQ(GetControlLibrary(), nullptr);
    EXPECT_EQ(ui.boxes, std::vector<std::string>{"22001|jtctl,dll"});
    FreeControlLibrary(); // nothing to release

    // The program's box: the subject, then the text, no caption of its own.
    gControlBoxes.clear();
    // Switches from the recorder to the program's real interface, with the hook catching the box,
    // to check the text a user would read.
    SetGameUi(GetWin32GameUi());
    SetMessageBoxHook(RecordControlBox);
    EXPECT_EQ(LoadControlLibrary(), nullptr);
    // The hook is removed before the next assertion, which can leave the test early and would
    // otherwise leave it in place.
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(gControlBoxes.size(), 1u);
    const std::string& box = gControlBoxes[0];
    // The text is what follows the first separator, so the check does not depend on the caption.
    EXPECT_EQ(box.substr(box.find('|') + 1), "jtctl,dllファイルをオープンできません。");

    // Any library of the program's in its place loads and is kept.
    SetGameUi(&ui);
    ui.boxes.clear();
    const std::string path = program.Path() + "jtctl.dll";
    // A library known to be in the scratch folder is copied under the wanted name. FALSE lets the
    // copy replace an existing file.
    ASSERT_TRUE(CopyFileA((program.Path() + "JTLibR.dll").c_str(), path.c_str(), FALSE));
    HMODULE library = LoadControlLibrary();
    ASSERT_NE(library, nullptr);
    // A second call gives back the library already held.
    EXPECT_EQ(LoadControlLibrary(), library);
    EXPECT_EQ(GetControlLibrary(), library);
    char loaded[MAX_PATH] = {};
    GetModuleFileNameA(library, loaded, sizeof loaded);
    // Comparing the full path shows that the library came from the scratch folder and not from
    // elsewhere on the search path. Case is ignored, as it is in Windows file names.
    EXPECT_EQ(lstrcmpiA(loaded, path.c_str()), 0) << loaded;
    EXPECT_TRUE(ui.boxes.empty());
    FreeControlLibrary();
    EXPECT_EQ(GetControlLibrary(), nullptr);
    // Windows counts the loads of a library. That it is gone after one release shows that the
    // second LoadControlLibrary call added no further count.
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);

    // ui is local to this test, so the global port must be set back before it goes out of scope.
    SetGameUi(old);
    SetProgramFolder(savedFolder);
}

} // namespace

// The drawing helpers under Wine: the game fonts, text with its shadow,
// inclusive lines, frames and fills into a DC and into a DibImage, the hex
// mask, dialog layouts from templates, and no GDI object left behind.
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/text_helpers.h"
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using display_test::Canvas;
using display_test::GdiObjects;

// No helper call in these tests draws in this colour, so a canvas pixel that still equals it was
// not touched.
constexpr COLORREF kGround = RGB(200, 100, 50);
// The shadow colour the helpers use on their own: no call passes it in. Entry 2 of the
// DibTwinsTest table is the same colour, so the shadows there can be found by index.
constexpr COLORREF kShadowRgb = RGB(32, 32, 32);

TEST(DrawHelpersTest, GameFontsAreFixedPitchShiftJis)
{
    HFONT font = CreateGameFont(14, true, true);
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont;
    ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    // A negative lfHeight asks for character height rather than cell height, so size 14 must
    // arrive as -14.
    EXPECT_EQ(logFont.lfHeight, -14);
    EXPECT_EQ(logFont.lfWeight, 700);
    EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
    // The second argument picks the face: true gives the FF_MODERN Gothic font here, false the
    // FF_ROMAN Mincho one below. Pitch and family share one byte, so they are compared together.
    EXPECT_EQ(logFont.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_STREQ(logFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_FALSE(logFont.lfItalic || logFont.lfUnderline || logFont.lfWidth);
    DeleteObject(font);

    // This variant takes the weight as a number instead of a bold flag. 1600 lies above the usual
    // 0 to 1000 range of LOGFONT, and must come through without being clamped.
    font = CreateGameFontWeight(12, false, 1600);
    ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    EXPECT_EQ(logFont.lfWeight, 1600);
    EXPECT_EQ(logFont.lfPitchAndFamily, FIXED_PITCH | FF_ROMAN);
    EXPECT_STREQ(logFont.lfFaceName, "ＭＳ 明朝");
    DeleteObject(font);

    // Without the bold flag the weight is 400, against 700 for the first font.
    font = CreateGameFont(12, true, false);
    GetObjectA(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfWeight, 400);
    DeleteObject(font);
}

TEST(DrawHelpersTest, TextLeavesTheDcAsItWas)
{
    Canvas canvas(120, 40, kGround);
    // Known values go in first so that a helper that fails to restore them shows up below. OPAQUE
    // also differs from the transparent mode the text is drawn in.
    SetBkMode(canvas.Dc(), OPAQUE);
    SetTextColor(canvas.Dc(), RGB(1, 2, 3));
    // The handle itself is compared afterwards. A helper has to select the old font back before it
    // deletes its own, since a font should not be deleted while a DC holds it.
    HGDIOBJ font = GetCurrentObject(canvas.Dc(), OBJ_FONT);
    DrawFontText(canvas.Dc(), 2, 2, "戦車 Tank", 16, true, RGB(255, 255, 255));
    // Only a loose lower limit, because the exact pixel count depends on the glyph shapes of the
    // font in use.
    EXPECT_GT(canvas.Count(RGB(255, 255, 255), 0, 0, 120, 40), 20);
    EXPECT_EQ(GetBkMode(canvas.Dc()), OPAQUE);
    EXPECT_EQ(GetTextColor(canvas.Dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), font);
    // Transparent background: nothing but text pixels changed.
    EXPECT_EQ(canvas.At(119, 39), kGround);

    // A null DC and a null text must both be ignored. There is nothing to compare; the test passes
    // by getting past the calls.
    DrawFontText(nullptr, 0, 0, "x", 12, true, 0);
    DrawFontText(canvas.Dc(), 0, 0, nullptr, 12, true, 0);
}

TEST(DrawHelpersTest, ShadowTextHasItsShadowRightAndBelow)
{
    // The same text is drawn with and without its shadow, so the plain canvas tells which pixels
    // belong to the glyphs.
    Canvas plain(100, 40, kGround);
    Canvas shadowed(100, 40, kGround);
    const COLORREF white = RGB(255, 255, 255);
    DrawFontTextRect(plain.Dc(), 0, 0, 100, 40, "I影", 24, true, white, DT_CENTER);
    DrawShadowTextRect(shadowed.Dc(), 0, 0, 100, 40, "I影", 24, true, white, DT_CENTER);
    int shadows = 0, strayShadows = 0, textMoved = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Counts pixels that are white on one canvas only. The total stays 0 only if the
            // shadow neither shifts the text nor covers it, so the text has to end up on top.
            textMoved += (plain.At(x, y) == white) != (shadowed.At(x, y) == white);
            if (shadowed.At(x, y) != kShadowRgb)
                continue;
            ++shadows;
            // A shadow pixel needs a text pixel to its left, above it, or diagonally up and left:
            // shadow at (11, 6) is explained by text at (10, 6), (11, 5) or (10, 5). The x and y
            // checks keep the lookups inside the canvas at its edges.
            const bool fromText = (x > 0 && plain.At(x - 1, y) != kGround) ||
                                  (y > 0 && plain.At(x, y - 1) != kGround) ||
                                  (x > 0 && y > 0 && plain.At(x - 1, y - 1) != kGround);
            strayShadows += !fromText;
        }
    EXPECT_GT(shadows, 10);
    EXPECT_EQ(strayShadows, 0);
    EXPECT_EQ(textMoved, 0);
    // The text stands vertically centred in its rectangle.
    int top = -1, bottom = -1;
    // Finds the first and last rows holding white. Count leaves out its right and bottom limits,
    // so y to y + 1 is a single row.
    for (int y = 0; y < 40; ++y)
        if (plain.Count(white, 0, y, 100, y + 1)) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    // top is still -1 if no white was drawn, and the centre below would then mean nothing.
    ASSERT_GE(top, 0);
    // The middle of the 40-pixel rectangle is row 20. The 4 rows of slack allow for glyphs that do
    // not fill their cell evenly; rows 9 to 29, for example, give 19.
    EXPECT_LE(std::abs((top + bottom) / 2 - 20), 4);
}

TEST(DrawHelpersTest, LinesFramesAndFillsAreInclusive)
{
    Canvas canvas(40, 40, kGround);
    const COLORREF red = RGB(255, 0, 0);
    // Both corners belong to the fill: x 2 to 5 and y 3 to 6 make 4 x 4 = 16 pixels, with (5, 6)
    // the last one inside.
    DrawFillRect(canvas.Dc(), 2, 3, 5, 6, red);
    EXPECT_EQ(canvas.Count(red, 0, 0, 40, 40), 16);
    EXPECT_EQ(canvas.At(5, 6), red);
    EXPECT_EQ(canvas.At(6, 6), kGround);

    const COLORREF blue = RGB(0, 0, 255);
    // The outline of 10 to 14 each way is 5 x 5 less the 3 x 3 interior, 25 - 9 = 16 pixels.
    DrawFrameRect(canvas.Dc(), 10, 10, 14, 14, blue);
    EXPECT_EQ(canvas.Count(blue, 0, 0, 40, 40), 16);
    EXPECT_EQ(canvas.At(14, 14), blue);
    EXPECT_EQ(canvas.At(12, 12), kGround);

    const COLORREF green = RGB(0, 255, 0);
    DrawLine(canvas.Dc(), 20, 30, 29, 30, PS_SOLID, 1, green);
    EXPECT_EQ(canvas.Count(green, 0, 30, 40, 31), 9); // the end point is not drawn
    DrawLineEx(canvas.Dc(), 20, 32, 29, 32, PS_SOLID, 1, green);
    EXPECT_EQ(canvas.Count(green, 0, 32, 40, 33), 9);

    const COLORREF white = RGB(255, 255, 255);
    // The shadow reaches one pixel past the frame's far corner (25, 7), to (26, 8). It is also
    // expected at (26, 2), level with the top edge, which a single copy moved diagonally by (1, 1)
    // would not reach.
    DrawShadowFrameRect(canvas.Dc(), 20, 2, 25, 7, white);
    EXPECT_EQ(canvas.At(26, 8), kShadowRgb);
    EXPECT_EQ(canvas.At(25, 7), white);
    EXPECT_EQ(canvas.At(26, 2), kShadowRgb);
    // The white pixels run from x = 30 to 35. The shadow shows below the start at (30, 21) and
    // right of the end at (36, 20), the pixel the white line leaves free.
    DrawShadowLine(canvas.Dc(), 30, 20, 36, 20, PS_SOLID, 1, white);
    EXPECT_EQ(canvas.At(30, 20), white);
    EXPECT_EQ(canvas.At(30, 21), kShadowRgb);
    EXPECT_EQ(canvas.At(36, 20), kShadowRgb);
    DrawShadowLineEx(canvas.Dc(), 30, 24, 36, 24, PS_SOLID, 1, white);
    EXPECT_EQ(canvas.At(30, 24), white);
    EXPECT_EQ(canvas.At(30, 25), kShadowRgb);
    EXPECT_EQ(canvas.At(36, 24), kShadowRgb);
}

// An 8-bit picture whose table holds a few colours the helpers draw in.
class DibTwinsTest : public ::testing::Test {
protected:
    // RGBQUAD stores blue, green, red, so {0, 0, 255, 0} is red. Entries not set here stay black.
    // Every pixel starts as index 4, so the counts of indices 1 to 3 begin at zero.
    void SetUp() override
    {
        std::vector<RGBQUAD> table(256);
        table[1] = {255, 255, 255, 0}; // white
        table[2] = {32, 32, 32, 0};    // shadow
        table[3] = {0, 0, 255, 0};     // red
        table[4] = {200, 200, 0, 0};   // ground
        image_ = std::make_unique<DibImage>(nullptr, 64, 32, table.data());
        std::memset(image_->DibGetBits(), 4, static_cast<size_t>(image_->DibGetRowBytes()) * 32);
    }
    // Counts over the whole 64 x 32 picture, so results build up from one draw to the next. Exact
    // counts work only for the first use of an index; later checks look at single pixels or at the
    // growth.
    int Count(uint8_t index)
    {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                n += *image_->DibPixelAddress(x, y) == index;
        return n;
    }
    std::unique_ptr<DibImage> image_;
};

TEST_F(DibTwinsTest, DrawIntoTheImagesPixels)
{
    // Inclusive corners again: 4 x 2 = 8 pixels, and the 4 x 4 frame below has an outline of 12.
    // The helpers are given RGB colours, and the pixels must receive the matching table indices.
    FillRectOnDib(nullptr, image_.get(), 0, 0, 3, 1, RGB(255, 0, 0));
    EXPECT_EQ(Count(3), 8);
    EXPECT_EQ(*image_->DibPixelAddress(3, 1), 3);
    FrameRectOnDib(nullptr, image_.get(), 10, 0, 13, 3, RGB(255, 255, 255));
    EXPECT_EQ(Count(1), 12);
    DrawShadowFrameRectOnDib(nullptr, image_.get(), 20, 0, 23, 3, RGB(255, 0, 0));
    EXPECT_EQ(*image_->DibPixelAddress(24, 4), 2);
    // The line from 0 to 5 stops at x = 4, so that is the last pixel that can be checked.
    DrawLineOnDib(nullptr, image_.get(), 0, 10, 5, 10, PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(*image_->DibPixelAddress(4, 10), 3);
    DrawLineOnBitmapDC(nullptr, image_.get(), 0, 12, 5, 12, PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(*image_->DibPixelAddress(4, 12), 3);
    DrawShadowLineOnDib(nullptr, image_.get(), 0, 14, 5, 14, PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(*image_->DibPixelAddress(0, 15), 2);
    DrawShadowLineOnBitmapDC(nullptr, image_.get(), 0, 18, 5, 18, PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(*image_->DibPixelAddress(4, 18), 3);
    EXPECT_EQ(*image_->DibPixelAddress(0, 19), 2);

    // The white frame has already left 12 pixels of index 1, so the text is measured by the
    // increase.
    const int whiteBefore = Count(1);
    DrawFontTextOnDib(nullptr, image_.get(), 30, 0, "A", 14, true, RGB(255, 255, 255));
    DrawFontTextWeightOnDib(nullptr, image_.get(), 40, 0, "B", 14, true, 1600, RGB(255, 255, 255));
    DrawFontTextRectOnDib(nullptr, image_.get(), 30, 16, 64, 32, "C", 14, true, RGB(255, 255, 255),
                          DT_LEFT);
    EXPECT_GT(Count(1), whiteBefore + 10);
    const int shadowBefore = Count(2);
    DrawShadowTextRectOnDib(nullptr, image_.get(), 48, 16, 64, 32, "D", 14, true,
                            RGB(255, 255, 255), DT_LEFT);
    EXPECT_GT(Count(2), shadowBefore);

    // An image without pixels and a null image pointer must both be ignored; again the test passes
    // by surviving the calls.
    DibImage empty;
    FillRectOnDib(nullptr, &empty, 0, 0, 3, 3, 0);
    FillRectOnDib(nullptr, nullptr, 0, 0, 3, 3, 0);
}

TEST(DrawHelpersTest, HexMaskCoversTheHexOnly)
{
    RGBQUAD inside = {};
    {
        // The colour of index 207 in resource 155's table.
        DibImage mask;
        // Type 2 is RT_BITMAP. Such a resource has no file header: it starts with the
        // BITMAPINFOHEADER, and the colour table follows biSize bytes later. Reading the colour
        // from there keeps the test in step with the resource.
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(155), MAKEINTRESOURCEA(2));
        ASSERT_NE(found, nullptr);
        auto* header = static_cast<BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
        inside = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) +
                                            header->biSize)[kHexMaskIndex];
    }
    Canvas canvas(40, 40, kGround);
    DrawHexMask(canvas.Dc(), 4, 4);
    Image8 expected;
    MakeHexMaskPicture(&expected);
    const COLORREF fill = RGB(inside.rgbRed, inside.rgbGreen, inside.rgbBlue);
    int wrong = 0;
    // The mask is drawn at (4, 4), so mask pixel (x, y) lands on canvas (4 + x, 4 + y). Pixels
    // inside the hex must have the fill colour and those outside must still be ground, so a solid
    // square would fail too.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            wrong += canvas.At(4 + x, 4 + y) != (expected.Pixel(x, y) ? fill : kGround);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(canvas.At(3, 3), kGround);
}

// A classic DIALOG template in memory: the dialog at (10, 20) 100 x 100 with
// a set-font header and two items, one of them (id 77) not in the dialog.
std::vector<uint8_t> MakeTemplate()
{
    // The template is a run of 16-bit words. 32-bit fields go in low word first, and strings are
    // UTF-16 with a closing zero.
    std::vector<uint16_t> words;
    auto put32 = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v & 0xFFFF));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    // Each item must start on a 4-byte boundary, which is an even word count. With these strings
    // the header takes 30 words and each item 18, so no padding is added; a title one letter
    // longer would need it.
    auto align = [&] {
        if (words.size() % 2)
            words.push_back(0);
    };
    put32(WS_POPUP | WS_CAPTION | DS_SETFONT);
    put32(0);
    words.push_back(2);  // items
    words.push_back(10); // x
    words.push_back(20); // y
    words.push_back(100);
    words.push_back(100);
    words.push_back(0); // menu
    words.push_back(0); // class
    for (char c : std::string("Test"))
        words.push_back(static_cast<uint16_t>(c));
    words.push_back(0);
    // The point size and face name are present only because the style has DS_SETFONT; without that
    // flag a reader would take these words for the first item.
    words.push_back(9);
    for (char c : std::string("MS Shell Dlg"))
        words.push_back(static_cast<uint16_t>(c));
    words.push_back(0);
    struct Item {
        uint16_t x, y, w, h, id;
    };
    for (const Item& item : {Item{4, 8, 40, 12, 1001}, Item{50, 60, 20, 10, 77}}) {
        align();
        put32(WS_CHILD | WS_VISIBLE);
        put32(0);
        words.push_back(item.x);
        words.push_back(item.y);
        words.push_back(item.w);
        words.push_back(item.h);
        words.push_back(item.id);
        // 0xFFFF says that the class is given as a predefined atom in the next word, not as a
        // string.
        words.push_back(0xFFFF);
        words.push_back(0x0082); // static
        for (char c : std::string("label"))
            words.push_back(static_cast<uint16_t>(c));
        words.push_back(0);
        words.push_back(0); // creation data
    }
    std::vector<uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

INT_PTR CALLBACK EmptyDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the system set the focus; FALSE for other messages leaves them
    // to the default handling.
    return message == WM_INITDIALOG;
}

TEST(DrawHelpersTest, LaysOutADialogAtTheGamesScale)
{
    std::vector<uint8_t> bytes = MakeTemplate();
    // The dialog itself comes from the same template with its item 77 left
    // out: the walk skips items without a control.
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<DLGTEMPLATE*>(bytes.data()), nullptr,
                                             EmptyDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    DestroyWindow(GetDlgItem(dialog, 77));
    HFONT font = CreateGameFont(12, true, false);
    // The byte count goes along with the data so that the walk can stop at its end.
    ASSERT_TRUE(LayoutDialogFromTemplateData(dialog, bytes.data(), bytes.size(), font));
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(frame.left, ScaleDialogX(10));
    EXPECT_EQ(frame.top, ScaleDialogY(20));
    // 100 template units become 155 pixels across and 175 down. Only the height gets an addition,
    // the caption bar.
    EXPECT_EQ(frame.right - frame.left, 155);
    EXPECT_EQ(frame.bottom - frame.top, 175 + GetSystemMetrics(SM_CYCAPTION));
    HWND label = GetDlgItem(dialog, 1001);
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.right - place.left, ScaleDialogX(40));
    EXPECT_EQ(place.bottom - place.top, ScaleDialogY(12));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), font);

    // Both failures must return false: a template resource that is not there, and data cut to 10
    // bytes, which ends inside the 18-byte fixed dialog header.
    EXPECT_FALSE(LayoutDialogFromTemplate(dialog, 31999));
    EXPECT_FALSE(LayoutDialogFromTemplateData(dialog, bytes.data(), 10));
    // The window goes before the font, because its controls hold the handle they were given and
    // not a copy.
    DestroyWindow(dialog);
    DeleteObject(font);
}

TEST(DrawHelpersTest, LeavesNoGdiObjectBehind)
{
    // The canvas and the image exist before the snapshot and outlive the last comparison, so they
    // appear in both lists and cancel out.
    Canvas canvas(64, 64, kGround);
    std::vector<uintptr_t> before;
    DibImage image(nullptr, 32, 32, nullptr);
    for (int i = 0; i < 1001; ++i) {
        if (i == 1)
            before = GdiObjects(); // after the first call's lasting set-up
        // i & 1 switches between the two font faces, so both are created and released many times.
        // With the snapshot taken at i = 1, 1000 rounds follow it, and even one object left per
        // round would change the list.
        DrawShadowTextRect(canvas.Dc(), 0, 0, 64, 20, "戦車", 12, i & 1, RGB(255, 255, 255),
                           DT_LEFT);
        DrawShadowLine(canvas.Dc(), 0, 30, 60, 30, PS_SOLID, 1, RGB(255, 0, 0));
        DrawShadowFrameRect(canvas.Dc(), 2, 2, 20, 20, RGB(0, 255, 0));
        DrawFillRect(canvas.Dc(), 30, 30, 40, 40, RGB(0, 0, 255));
        DrawHexMask(canvas.Dc(), 0, 0);
        FillRectOnDib(nullptr, &image, 0, 0, 4, 4, RGB(255, 255, 255));
        DrawFontTextOnDib(nullptr, &image, 0, 0, "A", 12, true, RGB(255, 255, 255));
    }
    EXPECT_EQ(GdiObjects(), before);
}

} // namespace

// Win32 helpers that the game does not call: a hex's square copied from the
// map buffer to a window's DC, the current directory, the string box
// captioned with the program's name, and the battlefield name set without
// its dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/net_setup.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "resources/resource_ids.h"
#include "tests/support/display_test_support.h"
#include "window/message_boxes.h"

namespace {

// ---- a hex's square to a window ------------------------------------------------------

using display_test::Canvas;

// The view and the map buffer are globals shared with other tests, so the view is saved and put
// back. TearDown drops the buffer even when an ASSERT ends the test early.
class HexBlitTest : public ::testing::Test {
protected:
    void SetUp() override { savedView_ = gMapGraphics.view; }
    void TearDown() override
    {
        DestroyMapBuffer();
        gMapGraphics.view = savedView_;
    }
    HexViewOrigin savedView_;
};

TEST_F(HexBlitTest, TheHexsSquareIsCopiedToTheSamePlaceOfTheWindow)
{
    HDC buffer = CreateMapBuffer(200, 100);
    ASSERT_NE(buffer, nullptr);
    // Index 1 red, everything else black: the whole buffer is index 1.
    const RGBQUAD red = {0, 0, 255, 0};
    // RGBQUAD runs blue, green, red, so the third value of 255 makes entry 1 red.
    ASSERT_EQ(SetDIBColorTable(buffer, 1, 1, &red), 1u);
    // Filled by row size times height, which covers any padding at the row ends as well as the
    // pixels.
    std::memset(gMapBuffer.bits, 1, static_cast<size_t>(RowBytes8(200)) * 100);
    const COLORREF white = RGB(255, 255, 255);
    for (int s : {32, 16}) {
        SCOPED_TRACE(s);
        gMapGraphics.view = HexViewOrigin{s, 4, 2};
        Canvas target(200, 100, white);
        ASSERT_TRUE(BlitHexRectToWindow(target.Dc(), 5, 3));
        // Hex (5, 3) lies one column and one row from the view's origin (4, 2). The column gives s
        // and this row half a hex more; a row step is three quarters of s. For s = 32 the corner
        // is (48, 24), for 16 it is (24, 12).
        const int x0 = s + s / 2, y0 = s - s / 4;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                // The far edges are outside: with s = 32 the square covers x 48 to 79 and y 24 to
                // 55. Checking the pixels around it too shows that nothing else was copied.
                const bool inside = x >= x0 && x < x0 + s && y >= y0 && y < y0 + s;
                ASSERT_EQ(target.At(x, y), inside ? RGB(255, 0, 0) : white) << x << "," << y;
            }
        Canvas untouched(200, 100, white);
        EXPECT_FALSE(BlitHexRectToWindow(untouched.Dc(), 48, 3)) << "off the map";
        EXPECT_FALSE(BlitHexRectToWindow(nullptr, 5, 3));
        // Looks at the corner where a valid copy would have landed.
        EXPECT_EQ(untouched.At(x0, y0), white);
    }
    DestroyMapBuffer();
    Canvas target(200, 100, white);
    EXPECT_FALSE(BlitHexRectToWindow(target.Dc(), 5, 3)) << "no buffer";
}

// ---- the current directory ---------------------------------------------------------

TEST(CurrentDirTest, GivesTheProcesssCurrentDirectory)
{
    // The current directory belongs to the whole process, so it is saved and put back at the end.
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(temp));
    char expected[MAX_PATH];
    // Read back instead of using temp, because GetTempPathA ends its path with a backslash and the
    // current directory may come without it. The length leaves out the closing zero.
    const DWORD length = GetCurrentDirectoryA(sizeof expected, expected);
    char buffer[kCurrentDirBytes];
    // Filled with x so that a missing closing zero would show in the comparison.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetCurrentDir(buffer), static_cast<int>(length));
    EXPECT_STREQ(buffer, expected);
    EXPECT_EQ(GetCurrentDir(nullptr), 0);
    SetCurrentDirectoryA(saved);
}

// ---- the string box ------------------------------------------------------------------

struct Box {
    HWND owner;
    std::string text, caption;
    UINT style;
};
std::vector<Box> gBoxes;

// Answers IDCANCEL, so the test can see that the box's answer is handed back to the caller.
int RecordBox(HWND owner, const char* text, const char* caption, UINT style)
{
    gBoxes.push_back({owner, text ? text : "", caption ? caption : "", style});
    return IDCANCEL;
}

TEST(StringBoxTest, ShowsTheStringCaptionedWithTheProgramsName)
{
    gBoxes.clear();
    SetMessageBoxHook(RecordBox);
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    const int answer = ShowStringBox(owner, IDS_NO_MEMORY, MB_OKCANCEL | MB_ICONSTOP);
    // Removed before the checks, so a failed ASSERT cannot leave the hook in place for other
    // tests. The destroyed owner is later compared only as a handle value.
    SetMessageBoxHook(nullptr);
    DestroyWindow(owner);
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(gBoxes.size(), 1u);
    char text[512];
    char caption[512];
    EXPECT_EQ(gBoxes[0].text, LoadStringInto(IDS_NO_MEMORY, text, sizeof text));
    EXPECT_EQ(gBoxes[0].caption, LoadStringInto(IDS_PROGRAM_NAME, caption, sizeof caption));
    // Two strings that both failed to load could still be equal, so each must also hold text.
    EXPECT_FALSE(gBoxes[0].text.empty());
    EXPECT_FALSE(gBoxes[0].caption.empty());
    EXPECT_EQ(gBoxes[0].owner, owner);
    EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONSTOP));
}

// ---- the battlefield name --------------------------------------------------------------

TEST(BattlefieldNameTest, SetKeepsFifteenBytesAtMost)
{
    // Fifteen bytes fit exactly, twenty are cut to the first fifteen, and null counts as an empty
    // name.
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"Arena", "Arena"},
        {"123456789012345", "123456789012345"},
        {"12345678901234567890", "123456789012345"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        // Fills all fifteen places first, so that a short name stored without its closing zero
        // would show z's after it.
        SetBattlefieldName("zzzzzzzzzzzzzzz"); // a longer name before
        SetBattlefieldName(c.given);
        EXPECT_STREQ(GetBattlefieldName(), c.kept) << (c.given ? c.given : "null");
        EXPECT_EQ(GetBattlefieldName()[kBattlefieldNameBytes - 1], '\0');
    }
    // The name is global, so it is left empty for the tests that follow.
    SetBattlefieldName("");
}

} // namespace

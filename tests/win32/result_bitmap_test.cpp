// The result report's whole-picture copy: a 640 x 400 bitmap to a window's
// top-left corner.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialogs/game_result.h"
#include "display/dib_utils_win.h"
#include "model/game_data.h"

namespace {

// Paints a two-coloured bitmap larger than 640 x 400 into a larger window and reads single pixels
// back. The first colour must fill the window's top-left 640 x 400 pixels, and the second must
// appear nowhere, which shows that the copy stops at the picture's edge.
const COLORREF kInside = RGB(200, 40, 40);
const COLORREF kOutside = RGB(40, 200, 40);

// A bitmap larger than the picture: kInside over its first 640 x 400
// pixels, kOutside beyond.
HBITMAP MakeLargerPicture(int width, int height)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH outside = CreateSolidBrush(kOutside);
    FillRect(dc, &all, outside);
    DeleteObject(outside);
    // FillRect leaves out the right and bottom edges, so the last pixel painted is 639, 399.
    RECT picture = {0, 0, 640, 400};
    HBRUSH inside = CreateSolidBrush(kInside);
    FillRect(dc, &picture, inside);
    DeleteObject(inside);
    // The bitmap must leave this context before another one can select it. The caller owns it and
    // deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST(ResultBitmapTest, CopiesThePicturesSixHundredFortyByFourHundredPixelsToTheTopLeft)
{
    ASSERT_EQ(AllocGameData(), 1);
    LoadGamePalette(nullptr);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 700,
                                  460, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    // Read before painting, since the points outside the picture must still show it afterwards.
    const COLORREF background = GetPixel(dc, 680, 440) & 0xFFFFFF;
    // With equal colours, a copy that went too far would not be noticed.
    ASSERT_NE(background, kOutside);
    HBITMAP picture = MakeLargerPicture(700, 460);
    PaintResultBitmap(window, picture);
    struct Point {
        int x, y;
        COLORREF colour;
    };
    // The picture's four corners, then the first column to its right, the first row below it and
    // the window's last pixel.
    const Point points[] = {{0, 0, kInside},       {639, 0, kInside},     {0, 399, kInside},
                            {639, 399, kInside},   {640, 10, background}, {10, 400, background},
                            {699, 459, background}};
    for (const Point& p : points)
        EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
    ReleaseDC(window, dc);
    DeleteObject(picture);
    DestroyWindow(window);
    FreeGameData();
}

} // namespace

// The art built into the program: every bitmap the windows load by number or
// by name is there in its size, the icons and the two cursors load with their
// hotspots, the weapon details form draws black on grey, the
// pictures of the laid-out program folder and of the data folders beside it
// have the sizes and depths their loaders expect, and the opening's palette
// and movie are what the opening window plays.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <string>

#include "tests/win32/program_test_support.h"

namespace {

// The program folder of the ready-to-run tree beside the build's bin folder.
using program_test::DistProgramFolder;

TEST(ArtResources, BitmapsHaveTheirSizes)
{
    struct Case {
        int id, width, height;
    };
    // After 111, the information windows: unit list heads and bottom bar
    // buttons, status table page buttons and row strip, market price picture
    // and icon mask, weapon list heads and arrows; then the file dialog's
    // insignia and page faces.
    const Case cases[] = {
        {136, 640, 16},   {155, 32, 32},    {8002, 152, 88}, {8003, 152, 40},  {8010, 224, 48},
        {8011, 136, 76},  {8012, 32, 32},   {8013, 16, 16},  {8020, 120, 12},  {8100, 152, 176},
        {8200, 72, 20},   {8212, 72, 20},   {8213, 144, 20}, {8214, 144, 20},  {8215, 72, 20},
        {8228, 144, 20},  {8230, 72, 20},   {8244, 144, 20}, {8245, 48, 20},   {8253, 48, 20},
        {8600, 16, 16},   {8610, 16, 16},   {8976, 154, 66}, {8793, 624, 224}, {8795, 128, 112},
        {8797, 48, 32},   {8809, 480, 310}, {142, 16, 16},   {145, 520, 376},  {146, 520, 376},
        {8803, 336, 48},  {8804, 280, 48},  {107, 15, 15},   {108, 15, 15},    {109, 15, 15},
        {110, 15, 15},    {111, 15, 15},    {8725, 24, 20},  {8729, 136, 20},  {8736, 44, 20},
        {8836, 24, 20},   {8847, 44, 20},   {8716, 48, 16},  {8721, 48, 16},   {8724, 48, 16},
        {8700, 48, 20},   {8704, 48, 20},   {8708, 48, 20},  {8712, 48, 20},   {8794, 80, 198},
        {8806, 128, 152}, {8807, 32, 32},   {8947, 24, 20},  {8948, 96, 20},   {8957, 68, 20},
        {8958, 24, 20},   {8962, 24, 20},   {8968, 68, 20},  {8969, 60, 20},   {8974, 60, 20},
        {8796, 48, 240},  {8975, 80, 36},
    };
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const Case& c : cases) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(instance, MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << c.id;
        DIBSECTION section = {};
        ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section))
            << c.id;
        EXPECT_EQ(section.dsBm.bmWidth, c.width) << c.id;
        EXPECT_EQ(section.dsBm.bmHeight, c.height) << c.id;
        EXPECT_EQ(section.dsBmih.biBitCount, 8) << c.id;
        DeleteObject(bitmap);
    }
}

TEST(ArtResources, NamedBitmapsHaveTheirSizes)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"AMIBMP", 16, 16},       {"BMP16", 160, 96}, {"HQTERA.BMP", 72, 3},
                          {"campMark.bmp", 75, 15}, {"BATTEN", 16, 16}, {"BATTEN1", 16, 16}};
    for (const Case& c : cases) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), c.name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << c.name;
        BITMAP info = {};
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.width) << c.name;
        EXPECT_EQ(info.bmHeight, c.height) << c.name;
        DeleteObject(bitmap);
    }
}

TEST(ArtResources, ProgramFolderPicturesHaveTheirSizes)
{
    struct Case {
        const char* name;
        int width, height, bits;
    };
    const Case cases[] = {
        {"terares.bmp", 576, 192, 8},
        {"terare16.bmp", 288, 96, 8},
        {"Road_32.bmp", 2048, 64, 8},
        {"Road_16.bmp", 1024, 32, 8},
        {"unitl.bmp", 512, 416, 4},
        {"units.bmp", 304, 16, 4},
        {"unit_s.bmp", 304, 80, 8},
        {"unit_rf.bmp", 304, 80, 8},
        {"labelIn.bmp", 32, 32, 8},
        {"logo_s.bmp", 312, 128, 8},
        {"lavel.bmp", 384, 480, 8},
        {"jinei.bmp", 602, 236, 8},
        {"Maplevel.bmp", 48, 240, 8},
        {"amiair.bmp", 8, 8, 8},
        {"amisuf.bmp", 8, 8, 8},
        {"amisea.bmp", 8, 8, 8},
        {"amicity.bmp", 8, 8, 8},
        // The opening folder.
        {"qe2open\\openpal.bmp", 320, 240, 8},
        // The first data folder (run/ beside the program folder).
        {"..\\run\\unerk.bmp", 160, 32, 8},
        // The background folder: the textures and battlefields.
        {"..\\realbg\\back130b.bmp", 320, 176, 8},
        {"..\\realbg\\back001f.bmp", 320, 176, 8},
        {"..\\realbg\\back070f.bmp", 320, 176, 8},
        {"..\\realbg\\back140b.bmp", 320, 176, 8},
        {"..\\realbg\\back121f.bmp", 320, 176, 8},
        // The weapon picture folder: a fighter, a tank, infantry, a carrier.
        {"..\\real\\real000f.bmp", 56, 48, 8},
        {"..\\real\\real322r.bmp", 80, 48, 8},
        {"..\\real\\real459f.bmp", 40, 40, 8},
        {"..\\real\\real678r.bmp", 240, 54, 8},
    };
    for (const Case& c : cases) {
        const std::string path = DistProgramFolder() + c.name;
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << path;
        DIBSECTION section = {};
        ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section))
            << c.name;
        EXPECT_EQ(section.dsBm.bmWidth, c.width) << c.name;
        EXPECT_EQ(section.dsBm.bmHeight, c.height) << c.name;
        EXPECT_EQ(section.dsBmih.biBitCount, c.bits) << c.name;
        DeleteObject(bitmap);
    }
}

// The opening palette is the window's: entry 1 (the fill round the movie) is
// black like the movie's background.
TEST(ArtResources, OpeningPaletteFillsBlack)
{
    const std::string path = DistProgramFolder() + "qe2open\\openpal.bmp";
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[256] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
    EXPECT_EQ(RGB(table[1].rgbRed, table[1].rgbGreen, table[1].rgbBlue), RGB(0, 0, 0));
    EXPECT_EQ(RGB(table[15].rgbRed, table[15].rgbGreen, table[15].rgbBlue), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

std::string Mci(const std::string& command)
{
    char answer[128] = "";
    const MCIERROR error = mciSendStringA(command.c_str(), answer, sizeof answer, nullptr);
    return error ? "error " + std::to_string(error) : std::string(answer);
}

// Light pixels of the title's letter row in the movie's frame as MCI paints
// it (-1 when the painting fails), and whether the corner is black.
struct MovieFrame {
    int light = -1;
    bool blackCorner = false;
};

MovieFrame PaintMovieFrame(const char* alias)
{
    MovieFrame frame;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 240);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 320, 240};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (Mci(std::string("update ") + alias + " hdc " +
            std::to_string(reinterpret_cast<UINT_PTR>(dc))) == "") {
        frame.blackCorner = (GetPixel(dc, 2, 2) & 0xFFFFFF) == RGB(0, 0, 0);
        frame.light = 0;
        for (int x = 20; x < 300; x += 2) {
            const COLORREF c = GetPixel(dc, x, 90);
            frame.light += GetRValue(c) + GetGValue(c) + GetBValue(c) > 400;
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return frame;
}

// The logo movie opens with the system's "avivideo" device, is 320 x 240 and
// 50 frames long, and its frames decode: at the key frame 40 the title stands
// whole on the black background, and it stays whole over the frames coded as
// changes from there.
TEST(ArtResources, OpeningMoviePlaysThroughMci)
{
    const std::string path = DistProgramFolder() + "qe2open\\wqlogo.avi";
    // (the open answers the device's id)
    ASSERT_EQ(Mci("open \"" + path + "\" type avivideo alias logo style popup").rfind("error", 0),
              std::string::npos);
    EXPECT_EQ(Mci("set logo time format frames"), "");
    EXPECT_EQ(Mci("status logo length"), "50");
    EXPECT_EQ(Mci("where logo source"), "0 0 320 240");
    EXPECT_EQ(Mci("seek logo to 40"), "");
    const MovieFrame key = PaintMovieFrame("logo");
    EXPECT_TRUE(key.blackCorner);
    EXPECT_GT(key.light, 60);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Mci("step logo by 1"), "");
    EXPECT_EQ(Mci("status logo position"), "49");
    const MovieFrame last = PaintMovieFrame("logo");
    EXPECT_TRUE(last.blackCorner);
    EXPECT_GT(last.light, 60);
    Mci("close logo");
}

// The weapon details form is monochrome: blitted with a black text colour
// and the dialog's grey background colour, its rules and labels come out
// black and the places where the dialog writes stay grey.
TEST(ArtResources, WeaponFormDrawsBlackOnGrey)
{
    HBITMAP form = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(8808), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(form, nullptr);
    BITMAP info = {};
    ASSERT_EQ(GetObjectA(form, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 470);
    EXPECT_EQ(info.bmHeight, 272);
    EXPECT_EQ(info.bmBitsPixel, 1);

    BITMAPINFO target = {};
    target.bmiHeader.biSize = sizeof target.bmiHeader;
    target.bmiHeader.biWidth = info.bmWidth;
    target.bmiHeader.biHeight = -info.bmHeight;
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP canvas = CreateDIBSection(screen, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    HDC dst = CreateCompatibleDC(screen);
    HDC src = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldDst = SelectObject(dst, canvas);
    HGDIOBJ oldSrc = SelectObject(src, form);
    SetTextColor(dst, RGB(0, 0, 0));
    SetBkColor(dst, RGB(191, 191, 191));
    BitBlt(dst, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    auto at = [&](int x, int y) { return pixels[y * info.bmWidth + x] & 0xFFFFFF; };
    // The outer frame, a rule between the record rows, the table's columns.
    EXPECT_EQ(at(1, 100), 0u);
    EXPECT_EQ(at(200, 81), 0u);
    EXPECT_EQ(at(208, 215), 0u);
    // Where the dialog writes: the name, the abilities line, a range cell.
    const DWORD grey = 0xBFBFBF;
    EXPECT_EQ(at(300, 92), grey);
    EXPECT_EQ(at(200, 130), grey);
    EXPECT_EQ(at(247, 217), grey);
    // The label 兵器タイプ has ink in its cell.
    int ink = 0;
    for (int y = 84; y < 98; ++y)
        for (int x = 6; x < 114; ++x)
            ink += at(x, y) == 0;
    EXPECT_GT(ink, 40);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(canvas);
    DeleteObject(form);
}

TEST(ArtResources, IconsAndCursorLoad)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (int id = 9000; id <= 9008; ++id) {
        for (int size : {16, 32}) {
            HICON icon = static_cast<HICON>(
                LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
            EXPECT_NE(icon, nullptr) << id << " at " << size;
            if (icon)
                DestroyIcon(icon);
        }
    }
    // The map's move cursor points from its centre, the label window's drag
    // cursor from its arrow's tip.
    struct Cursor {
        int id;
        DWORD x, y;
    };
    for (const Cursor& c : {Cursor{115, 16, 16}, Cursor{3007, 1, 1}}) {
        HCURSOR cursor = LoadCursorA(instance, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr) << c.id;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << c.id;
        EXPECT_EQ(info.xHotspot, c.x) << c.id;
        EXPECT_EQ(info.yHotspot, c.y) << c.id;
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

} // namespace

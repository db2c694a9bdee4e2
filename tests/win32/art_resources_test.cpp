// The art built into the program: every bitmap the windows load by number or
// by name is there in its size, the icons and the drag cursor load, and the
// pictures of the laid-out program folder and of the first data folder beside
// it have the sizes and depths their loaders expect.
#include <gtest/gtest.h>

#include <windows.h>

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
    const Case cases[] = {
        {136, 640, 16},  {155, 32, 32},    {8002, 152, 88}, {8003, 152, 40},  {8010, 224, 48},
        {8011, 136, 76}, {8012, 32, 32},   {8013, 16, 16},  {8020, 120, 12},  {8100, 152, 176},
        {8200, 72, 20},  {8212, 72, 20},   {8213, 144, 20}, {8214, 144, 20},  {8215, 72, 20},
        {8228, 144, 20}, {8230, 72, 20},   {8244, 144, 20}, {8245, 48, 20},   {8253, 48, 20},
        {8600, 16, 16},  {8610, 16, 16},   {8976, 154, 66}, {8793, 624, 224}, {8795, 128, 112},
        {8797, 48, 32},  {8809, 480, 310},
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
        // The first data folder (run/ beside the program folder).
        {"..\\run\\unerk.bmp", 160, 32, 8},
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
    HCURSOR cursor = LoadCursorA(instance, MAKEINTRESOURCEA(115));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.xHotspot, 16u);
    EXPECT_EQ(info.yHotspot, 16u);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}

} // namespace

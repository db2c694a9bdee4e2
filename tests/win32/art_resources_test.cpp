// The art built into the program: every bitmap the windows load by number or
// by name is there in its size, and the icons and the drag cursor load.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ArtResources, BitmapsHaveTheirSizes)
{
    struct Case {
        int id, width, height;
    };
    const Case cases[] = {
        {136, 640, 16},  {155, 32, 32},  {8002, 152, 88}, {8003, 152, 40}, {8010, 224, 48},
        {8011, 136, 76}, {8012, 32, 32}, {8013, 16, 16},  {8020, 120, 12}, {8100, 152, 176},
        {8200, 72, 20},  {8212, 72, 20}, {8213, 144, 20}, {8214, 144, 20}, {8215, 72, 20},
        {8228, 144, 20}, {8230, 72, 20}, {8244, 144, 20}, {8245, 48, 20},  {8253, 48, 20},
        {8600, 16, 16},  {8610, 16, 16}, {8976, 154, 66},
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
    const Case cases[] = {
        {"AMIBMP", 16, 16}, {"BMP16", 160, 96}, {"HQTERA.BMP", 72, 3}, {"campMark.bmp", 75, 15}};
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

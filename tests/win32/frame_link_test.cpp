// The dialogs' table of the frame's routines: the Win32 tests run with the
// frame's own table installed, as the program does at start-up, so that a
// dialog under test reaches the real main frame, map view and network play;
// and a missing table answers as a program without those windows.
#include <gtest/gtest.h>

#include <windows.h>

#include "frame/main_frame.h"
#include "frame/net_play.h"
#include "frame/program_startup.h"
#include "window/frame_link.h"

namespace {

class FrameLinkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallFrameLink(); }
};

const ::testing::Environment* const gFrameLinkEnvironment =
    ::testing::AddGlobalTestEnvironment(new FrameLinkEnvironment);

TEST(FrameLink, InstalledTableReachesTheFrame)
{
    InstallFrameLink();
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    FrameSetNetDialogWindow(window);
    EXPECT_EQ(GetNetDialogWindow(), window);
    EXPECT_EQ(FrameNetDialogWindow(), window);
    FrameSetNetDialogWindow(nullptr);
    EXPECT_EQ(GetNetDialogWindow(), nullptr);
    DestroyWindow(window);
    EXPECT_EQ(FrameMainWindow(), GetMainWindow());
}

TEST(FrameLink, EmptyTableAnswersAsNoFrame)
{
    SetFrameLink(FrameLink{});
    EXPECT_EQ(FrameMainWindow(), nullptr);
    EXPECT_FALSE(FrameGameIsFromMap());
    FrameBlinkMapHex(1, 1, 1);
    POINT point = {7, 7};
    FrameHexToScreen(1, 1, &point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    EXPECT_EQ(FrameNetDialogWindow(), nullptr);
    FrameRedrawMapView();
    InstallFrameLink();
}

} // namespace

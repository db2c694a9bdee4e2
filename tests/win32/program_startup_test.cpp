// The start-up's own steps: the small-screen question, the lobby start and
// its failure, and the fixed-width number writer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/net_play.h"
#include "frame/program_startup.h"
#include "net/desktop_lobby.h"
#include "net/direct_play.h"
#include "tests/win32/running_game_fixture.h"
#include "window/message_boxes.h"

namespace {

struct Box {
    HWND owner;
    std::string text, caption;
    UINT style;
};
std::vector<Box> gBoxes;
int gBoxAnswer = IDYES;

int RecordBox(HWND owner, const char* text, const char* caption, UINT style)
{
    gBoxes.push_back({owner, text ? text : "", caption ? caption : "", style});
    return gBoxAnswer;
}

const char kScreenText[] = "６４０×４８０以上の解像度でWindowsを起動してください。";
const char kScreenCaption[] =
    "６４０×４８０以上の解像度および２５６色モードでWindowsを起動してください。"
    "ゲームを続けますか。";

class SmallScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gBoxes.clear();
        SetMessageBoxHook(RecordBox);
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }
};

// A screen below 640 x 480 asks, with string 7 as the text and string 11 as
// the caption; No ends the start, Yes goes on; a screen large enough asks
// nothing.
TEST_F(SmallScreenTest, SmallScreenAsksWithStringSevenUnderStringEleven)
{
    struct Case {
        int width, height;
        int answer;
        bool asks;
        int result;
    };
    const Case cases[] = {
        {640, 400, IDNO, true, 0},  {640, 400, IDYES, true, 1}, {639, 480, IDNO, true, 0},
        {800, 600, IDNO, false, 1}, {640, 480, IDNO, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        gBoxes.clear();
        gBoxAnswer = c.answer;
        EXPECT_EQ(IsScreenSizeTooSmall(c.width, c.height), c.asks);
        EXPECT_EQ(CheckScreenSizeOf(c.width, c.height), c.result);
        ASSERT_EQ(gBoxes.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(gBoxes[0].owner, nullptr);
            EXPECT_EQ(gBoxes[0].text, kScreenText);
            EXPECT_EQ(gBoxes[0].caption, kScreenCaption);
            EXPECT_EQ(gBoxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        }
    }
    // The test display is large enough: the program's own question asks
    // nothing.
    gBoxes.clear();
    EXPECT_FALSE(IsScreenTooSmall());
    EXPECT_EQ(CheckScreenSize(), 1);
    EXPECT_TRUE(gBoxes.empty());
}

TEST(FixedWidthNumberTest, RightAlignedWithBlanksOrZeros)
{
    struct Case {
        long value;
        int width;
        bool zeros;
        const char* text;
    };
    const Case cases[] = {
        {42, 5, false, "   42"}, {42, 5, true, "00042"},      {-42, 5, false, "  -42"},
        {-42, 5, true, "-0042"}, {123456, 3, true, "123456"}, {0, 4, true, "0000"},
        {7, 0, false, "7"},
    };
    for (const Case& c : cases) {
        char out[16] = "xxxxxxxxxxxxxxx";
        EXPECT_STREQ(FormatFixedWidthNumber(out, sizeof out, c.value, c.width, c.zeros), c.text)
            << c.value << " " << c.width << " " << c.zeros;
    }
    char small[4];
    EXPECT_STREQ(FormatFixedWidthNumber(small, sizeof small, 42, 5, true), "000");
}

// A lobby that launched the program but whose settings cannot be read.
class UnreadableLobby : public DirectPlayLobby {
public:
    NetResult GetConnectionSettings(uint32_t, void*, uint32_t*) override { return DPERR_GENERIC; }
    NetResult SetConnectionSettings(uint32_t, uint32_t, const DpLobbyConnection&) override
    {
        return DPERR_GENERIC;
    }
    NetResult ConnectEx(uint32_t, DirectPlay** out) override
    {
        *out = nullptr;
        return DPERR_GENERIC;
    }
};
NetResult MakeUnreadableLobby(DirectPlayLobby** out)
{
    *out = new UnreadableLobby;
    return DP_OK;
}

class LobbyStartTest : public program_test::RunningGameFixture {
protected:
    LobbyStartTest() : RunningGameFixture("lobbystart", program_test::GameAtStart::kNone) {}
    void SetUp() override
    {
        gBoxes.clear();
        gBoxAnswer = IDOK;
        SetMessageBoxHook(RecordBox);
        RunningGameFixture::SetUp();
    }
    void TearDown() override
    {
        EndNetPlay();
        SetDirectPlayLobbyCreator(nullptr);
        RunningGameFixture::TearDown();
    }
    std::string SettingsPath() const { return program_.Path() + "kvwin.ini"; }
};

// A failed lobby start tells the player in a system-modal box without owner
// and leaves the frame to the program's end, writing no settings.
TEST_F(LobbyStartTest, AFailedLobbyStartSaysSoAndLeavesTheFrameToTheEnd)
{
    SetDirectPlayLobbyCreator(MakeUnreadableLobby);
    ASSERT_EQ(GetFileAttributesA(SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RunLobbyStart(frame_), 0);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "DIRECT LOBBY ERROR");
    EXPECT_EQ(gBoxes[1].owner, nullptr);
    EXPECT_EQ(gBoxes[1].text, "セッションに参加できませんでした。");
    EXPECT_EQ(gBoxes[1].caption, "Korvan Ⅱ");
    EXPECT_EQ(gBoxes[1].style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_NE(gBoxes[1].style & MB_SYSTEMMODAL, 0u);
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_EQ(GetFileAttributesA(SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "the settings are not written";
}

// Started from the desktop, the lobby start goes on silently.
TEST_F(LobbyStartTest, ADesktopStartGoesOnSilently)
{
    InstallDesktopLobby();
    EXPECT_EQ(RunLobbyStart(frame_), 1);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_TRUE(IsWindow(frame_));
}

} // namespace

// The lobby wait dialog (dialog 108 of the resource library) under Wine,
// against the scripted lobby: its texts, ｷｬﾝｾﾙ, the ticks of its timer up to
// the connection or the poll limit, and the lobby start's boxes through the
// program's port.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lib_context.h"
#include "dialogs/lobby_wait.h"
#include "frame/win32_game_ui.h"
#include "net/direct_play_link.h"
#include "tests/core/test_lobby.h"
#include "tests/support/window_shot.h"

namespace {

using test_lobby::gLog;
using test_lobby::LobbyScript;

// Runs the lobby wait dialog against a lobby that follows a script and checks the result, the
// number of polls and the boxes shown. A test installs a script, sets in gVisit what the dialog
// hook shall do, and starts the wait; the hook notes the dialog's texts and then posts timer ticks
// or presses Cancel. Boxes go through the port to RecordBox, which keeps them in gBoxes instead of
// showing them.
struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};
std::vector<Box> gBoxes;

// Text and caption must not be null, since both are turned into std::string.
int RecordBox(HWND owner, const char* text, const char* caption, UINT style)
{
    gBoxes.push_back({owner, text, caption, style});
    return IDOK;
}

// What the hook saw of the dialog, and what it does to it.
struct DialogVisit {
    bool visited = false;
    // Starts as true, so the check for no owner passes only if the hook really ran.
    bool owned = true;
    std::string title;
    std::string waitText;
    std::string cancelText;
    int ticksToPost = 0; // WM_TIMER 0 posted by the hook
    bool pressCancel = false;
    bool shot = false;
};
DialogVisit gVisit;

// Reads the texts before it acts, because the Cancel press may end the dialog.
void VisitDialog(HWND dialog)
{
    char text[128] = {};
    gVisit.visited = true;
    gVisit.owned = GetWindow(dialog, GW_OWNER) != nullptr;
    GetWindowTextA(dialog, text, sizeof text);
    gVisit.title = text;
    GetDlgItemTextA(dialog, 1015, text, sizeof text);
    gVisit.waitText = text;
    GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
    gVisit.cancelText = text;
    if (gVisit.shot)
        program_test::SaveWindowShot(dialog, "lobby_wait.bmp");
    // Posted, so the ticks wait in the queue and are handled one by one after the hook returns,
    // while the Cancel below is sent and handled at once.
    for (int i = 0; i < gVisit.ticksToPost; ++i)
        PostMessageA(dialog, WM_TIMER, kLobbyWaitTimerId, 0);
    if (gVisit.pressCancel)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

class LobbyWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateLibContext(GetModuleHandleA(nullptr), nullptr), 1);
        gBoxes.clear();
        // A fresh value drops the texts and orders left by the test before.
        gVisit = DialogVisit();
        SetMessageBoxHook(RecordBox);
        SetLobbyWaitDialogHook(VisitDialog);
        SetLobbyWaitPort(&port_);
    }
    void TearDown() override
    {
        // The port pointer is cleared here, before the member port_ it points to is destroyed with
        // the fixture.
        SetLobbyWaitPort(nullptr);
        SetLobbyWaitDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetDirectPlayLobbyCreator(nullptr);
        DestroyLibContext();
    }

    Win32LobbyWaitPort port_{ShowProgramMessageBox};
};

TEST_F(LobbyWaitTest, CancelEndsTheWaitAtOnce)
{
    LobbyScript script;
    // Far more polls than the wait allows, so only Cancel can end it.
    script.connectingPolls = 1000;
    test_lobby::InstallTestLobby(script);
    gVisit.pressCancel = true;
    gVisit.shot = true;
    LobbyLink lobby;
    ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
    EXPECT_EQ(WaitLobbyConnect(&lobby), DPERR_USERCANCEL);
    EXPECT_TRUE(gVisit.visited);
    EXPECT_FALSE(gVisit.owned);
    EXPECT_EQ(gVisit.title, "Korvan VI");
    EXPECT_EQ(gVisit.waitText, "接続中．．．");
    EXPECT_EQ(gVisit.cancelText, "ｷｬﾝｾﾙ");
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(LobbyWaitTest, TicksPollUntilConnectedOrTheLimit)
{
    struct Case {
        int connectingPolls;
        int ticks;
        NetResult result;
        // In the first case two polls find the lobby still connecting and the third connects: 3
        // ticks, 3 polls. In the second the lobby never connects in time, and the wait gives up at
        // poll 121 with DPERR_CONNECTING.
        int polls;
    } cases[] = {{2, 3, DP_OK, 3}, {1000, 121, DPERR_CONNECTING, 121}};
    for (const Case& c : cases) {
        LobbyScript script;
        script.connectingPolls = c.connectingPolls;
        test_lobby::InstallTestLobby(script);
        gVisit = DialogVisit();
        gVisit.ticksToPost = c.ticks;
        LobbyLink lobby;
        ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
        EXPECT_EQ(WaitLobbyConnect(&lobby), c.result);
        EXPECT_EQ(gLog.polls, c.polls);
        // Ticks posted after the end find no dialog.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

TEST_F(LobbyWaitTest, GuestStartCancelledAndBoxesOfTheStart)
{
    LobbyScript script;
    script.connectingPolls = 1000;
    test_lobby::InstallTestLobby(script);
    gVisit.pressCancel = true;
    {
        DirectPlayLink link;
        EXPECT_EQ(link.ConnectFromLobby(), KV_E_FAIL);
        EXPECT_TRUE(gVisit.visited);
        // A cancelled start is silent, so the two boxes counted at the end come from the two
        // starts that follow.
        EXPECT_TRUE(gBoxes.empty());
    }

    // Now the start fails with an error of the lobby and shows a box, though it returns the same
    // KV_E_FAIL as a cancelled one.
    script.store = DPERR_GENERIC;
    test_lobby::InstallTestLobby(script);
    {
        DirectPlayLink link;
        EXPECT_EQ(link.ConnectFromLobby(), KV_E_FAIL);
    }
    // Without a creator there is no lobby to ask, which has its own result, kLobbyNotStarted.
    SetDirectPlayLobbyCreator(nullptr);
    {
        DirectPlayLink link;
        EXPECT_EQ(link.ConnectFromLobby(), kLobbyNotStarted);
    }
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "DIRECT LOBBY ERROR SETCONNECTING");
    EXPECT_EQ(gBoxes[1].text, "DIRECT PLAY NOT INSTALL");
    for (const Box& box : gBoxes) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "");
        // Only this flag is compared; the mask leaves the buttons and icon of the box open.
        EXPECT_EQ(box.style & MB_SYSTEMMODAL, static_cast<UINT>(MB_SYSTEMMODAL));
    }
}

} // namespace

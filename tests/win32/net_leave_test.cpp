// Leaving a network game from the program's own windows under Wine: the
// main frame, wired to network play as the program wires it (StartNetPlay),
// whose session over the in-process provider has one other machine, a bare
// network object whose notifications are only counted (the game's tables
// are this machine's). Whatever ends the map view leaves the game and closes
// the session, the game is a local one again afterwards, the host's leave
// closes a guest's game, and a guest that cannot use the received map or
// saved game ends its wait for the players. Also the debug chat input over
// the same wiring.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "common/debug_window.h"
#include "dialogs/net_setup.h"
#include "dialogs/save_flow.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/net_play.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "net/direct_play.h"
#include "net/direct_play_link.h"
#include "net/fake_direct_play.h"
#include "net/file_transfer.h"
#include "net/lobby_link.h"
#include "net/net_game.h"
#include "pump_until.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"
#include "tests/win32/running_game_fixture.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using win_test::PumpUntil;

const char kStandInMapClass[] = "ZrViewMapClass";
const char kMapNotUsable[] = "受信したマップを読み込めませんでした。ネットワークから切断します。";
const char kGameNotUsable[] =
    "受信したセーブデータを読み込めませんでした。ネットワークから切断します。";

// ---- answers of the boxes and dialogs ----------------------------------------------------

std::vector<std::string> gBoxes;
int RecordBox(HWND, const char* text, const char*, UINT)
{
    gBoxes.push_back(text ? text : "");
    return IDOK;
}

// The wait for the players (#105) runs the test's step; the save question
// is answered "don't save"; any other dialog (the game conditions at the
// start) with OK.
std::function<void(HWND)> gWaitStep;
void AnswerDialog(HWND dialog, const char* name)
{
    const std::string template_name = name ? name : "";
    if (template_name == "#105" && gWaitStep) {
        ShowWindow(dialog, SW_SHOWNA); // so that its end shows as its hiding
        gWaitStep(dialog);
    } else if (template_name == "SaveConfDialogBox") {
        PostMessageA(dialog, WM_COMMAND, kSaveButtonDontSave, 0);
    } else {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

// ---- the other machine ----------------------------------------------------------------------

// Its hand-over: every notification counted, none applied.
class CountingSink : public NetNotifySink {
public:
    intptr_t SendNetNotify(uint32_t wParam, const void*) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        seen_.push_back(wParam);
        return 0;
    }
    int Count(uint32_t id, uint32_t param)
    {
        std::lock_guard<std::mutex> hold(lock_);
        int n = 0;
        for (uint32_t wParam : seen_)
            n += NetNotifyId(wParam) == id && NetNotifyParam(wParam) == param ? 1 : 0;
        return n;
    }

private:
    std::mutex lock_;
    std::vector<uint32_t> seen_;
};

// ---- the fixture ------------------------------------------------------------------------------

class NetLeaveFixture : public program_test::RunningGameFixture {
protected:
    NetLeaveFixture(const char* tag, program_test::GameAtStart start)
        : RunningGameFixture(tag, start)
    {
    }

    void SetUp() override
    {
        gBoxes.clear();
        gWaitStep = nullptr;
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(AnswerDialog);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        savedHandlers_ = gNetNotifyHandlers;
        savedPlayHooks_ = gNetPlayHooks;
        ASSERT_TRUE(StartNetPlay(frame_));
        InstallFakeDirectPlay(&network_);
    }

    void TearDown() override
    {
        EndFrame();
        delete other_;
        other_ = nullptr;
        gNetGame = gNetGamePtr;
        if (gNetGamePtr) {
            gNetGamePtr->CloseNetSession();
            PumpUntil([] { return gNetGamePtr->ReapReceiveThreads() == 0; });
        }
        EndNetPlay();
        gNetNotifyHandlers = savedHandlers_;
        gNetPlayHooks = savedPlayHooks_;
        InstallFakeDirectPlay(nullptr);
        SetDirectPlayLobbyCreator(nullptr);
        SetLobbyWaitPort(nullptr);
        SetLinkComputerNameSource(nullptr);
        SetNetworkSetupCancelled(0);
        gWaitStep = nullptr;
        RunningGameFixture::TearDown();
    }

    // This machine and the other one in one session, this one the host or
    // its guest; the host has closed joining. With running, the game has
    // started on both; this machine's game is a network game.
    void Connect(bool hostHere, bool running)
    {
        NetGame* here = gNetGamePtr;
        // As the menu's hosting and joining do, the lobby start's link goes
        // first.
        here->CloseNetSession();
        other_ = new NetGame();
        other_->SetNetNotify(&otherSink_);
        gNetGame = here;
        NetGame* host = hostHere ? here : other_;
        NetGame* guest = hostHere ? other_ : here;
        ASSERT_NE(OpenTestSession(host, "HOSTPC"), nullptr);
        ASSERT_EQ(host->HostNetSession(kNetMaxPlayers, "Battle"), 1);
        ASSERT_NE(OpenTestSession(guest, "GUESTPC"), nullptr);
        ASSERT_TRUE(JoinTestSession(guest, network_.Sessions(), &view_));
        guest->GetNetDirectPlayLink()->view = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] { return guest->GetOwnPlayerIndex() == 1 && host->versionHeard[1] != 0; }));
        ASSERT_EQ(host->SendNextMapSelect(), 0);
        ASSERT_TRUE(PumpUntil([&] { return guest->NetGetSessionState() == kNetStateMapChoice; }));
        if (running) {
            ASSERT_EQ(host->SendGameStart(), 0);
            ASSERT_TRUE(PumpUntil([&] { return guest->NetGetSessionState() == kNetStateRunning; }));
        }
        gNetGame = here;
        SetLocalGame(0);
    }

    // This machine's session is closed (its receive thread has ended).
    static bool SessionClosedHere()
    {
        return gNetGamePtr->GetNetDirectPlayLink() == nullptr &&
               !gNetGamePtr->IsReceiveThreadRunning() &&
               gNetGamePtr->NetGetSessionState() == kNetStateClosed;
    }

    // The other machine has heard the player of slot leave, once.
    bool OtherHeardLeave(uint32_t slot)
    {
        return PumpUntil([&] { return otherSink_.Count(KVCMSG_DISCCONECT, slot) == 1; });
    }

    UINT MenuState(UINT id)
    {
        SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
        return GetMenuState(GetMenu(frame_), id, MF_BYCOMMAND);
    }
    bool MenuEnabled(UINT id) { return (MenuState(id) & MF_GRAYED) == 0; }

    // What a local game without a game running offers: the file and network
    // commands, no chat, no network step.
    void ExpectLocalGameWithoutGame()
    {
        EXPECT_TRUE(IsLocalGame());
        EXPECT_TRUE(IsLocalGameMode()) << "the main loop would run the network step";
        EXPECT_EQ(GetPhaseState(), kPhaseStateNoGame);
        EXPECT_EQ(GetChildWindow(kChildViewFrame), nullptr);
        EXPECT_TRUE(MenuEnabled(IDM_NEW_GAME));
        EXPECT_TRUE(MenuEnabled(IDM_OPEN_GAME));
        EXPECT_TRUE(MenuEnabled(IDM_HOST_NETWORK_GAME));
        EXPECT_TRUE(MenuEnabled(IDM_JOIN_NETWORK_GAME));
        EXPECT_FALSE(MenuEnabled(IDM_SAVE_GAME));
        EXPECT_FALSE(MenuEnabled(IDM_CHAT_WINDOW));
    }

    FakeNetwork network_;
    NetGame* other_ = nullptr;
    CountingSink otherSink_;
    OneLineView view_;
    NetNotifyHandlers savedHandlers_ = {};
    NetPlayHooks savedPlayHooks_ = {};
};

// ---- whatever ends the map view leaves the game ------------------------------------------

enum class MapEnd {
    kMapWindow, // the map window alone
    kMapFrame,  // the map view frame, over a map window that does nothing at its end
};

class NetLeaveWindowsTest : public NetLeaveFixture,
                            public ::testing::WithParamInterface<std::tuple<MapEnd, bool>> {
protected:
    NetLeaveWindowsTest() : NetLeaveFixture("netleave", program_test::GameAtStart::kRunning) {}
    static MapEnd End() { return std::get<0>(GetParam()); }
    static bool HostHere() { return std::get<1>(GetParam()); }

    void RegisterTestClasses(HINSTANCE instance) override
    {
        if (End() != MapEnd::kMapFrame)
            return;
        UnregisterClassA(kStandInMapClass, instance);
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = instance;
        c.lpszClassName = kStandInMapClass;
        ASSERT_NE(RegisterClassA(&c), 0);
    }
};

TEST_P(NetLeaveWindowsTest, TheEndOfTheMapViewLeavesTheNetworkGameAndClosesTheSession)
{
    ASSERT_NO_FATAL_FAILURE(Connect(HostHere(), true));
    if (End() == MapEnd::kMapWindow) {
        ASSERT_NE(GetMapWindow(), nullptr);
        DestroyWindow(GetMapWindow());
    } else {
        ASSERT_EQ(GetMapWindow(), nullptr) << "the program's map window is in place";
        CloseChildWindow(kChildViewFrame);
    }
    gNetGame = gNetGamePtr;
    // The other machine hears this one leave at once, not when the program
    // ends; this machine's session is closed.
    EXPECT_TRUE(OtherHeardLeave(HostHere() ? 0 : 1));
    EXPECT_TRUE(SessionClosedHere());
}

INSTANTIATE_TEST_SUITE_P(
    EveryEndAndRole, NetLeaveWindowsTest,
    ::testing::Combine(::testing::Values(MapEnd::kMapWindow, MapEnd::kMapFrame), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<MapEnd, bool>>& info) {
        return std::string(std::get<0>(info.param) == MapEnd::kMapWindow ? "MapWindow"
                                                                         : "MapFrame") +
               (std::get<1>(info.param) ? "OfTheHost" : "OfAGuest");
    });

// A local game's map view ends without a word to the network: there is no
// session to leave.
class NetLeaveLocalTest : public NetLeaveFixture {
protected:
    NetLeaveLocalTest() : NetLeaveFixture("netlocal", program_test::GameAtStart::kRunning) {}
};

TEST_F(NetLeaveLocalTest, ALocalGamesEndLeavesNothing)
{
    ASSERT_TRUE(IsLocalGame());
    NetGameLink* link = gNetGamePtr->GetNetDirectPlayLink();
    SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 1);
    EXPECT_EQ(GetPhaseState(), kPhaseStateNoGame);
    EXPECT_TRUE(IsLocalGame());
    EXPECT_TRUE(MenuEnabled(IDM_NEW_GAME));
    EXPECT_EQ(gNetGamePtr->GetNetDirectPlayLink(), link);
}

// ---- closing a network game returns to a local game -------------------------------------

enum class CloseWay {
    kCloseMessage, // message 2036, as network play closes the game
    kCloseCommand, // 閉じる from the menu, the save question answered "don't save"
};

class NetCloseGameTest : public NetLeaveFixture,
                         public ::testing::WithParamInterface<std::tuple<CloseWay, bool>> {
protected:
    NetCloseGameTest() : NetLeaveFixture("netclose", program_test::GameAtStart::kRunning) {}
    static CloseWay Way() { return std::get<0>(GetParam()); }
    static bool HostHere() { return std::get<1>(GetParam()); }
};

TEST_P(NetCloseGameTest, TheGameIsALocalOneAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect(HostHere(), true));
    ASSERT_FALSE(MenuEnabled(IDM_NEW_GAME)) << "a network game offers no file commands";
    ASSERT_TRUE(MenuEnabled(IDM_CHAT_WINDOW));
    if (Way() == CloseWay::kCloseMessage)
        SendMessageA(frame_, UM_CLOSE_GAME, 0, 0);
    else
        SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 0);
    gNetGame = gNetGamePtr;
    ExpectLocalGameWithoutGame();
    EXPECT_TRUE(OtherHeardLeave(HostHere() ? 0 : 1));
    EXPECT_TRUE(SessionClosedHere());
}

INSTANTIATE_TEST_SUITE_P(EveryWayAndRole, NetCloseGameTest,
                         ::testing::Combine(::testing::Values(CloseWay::kCloseMessage,
                                                              CloseWay::kCloseCommand),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<CloseWay, bool>>& info) {
                             return std::string(std::get<0>(info.param) == CloseWay::kCloseMessage
                                                    ? "CloseMessage"
                                                    : "CloseCommand") +
                                    (std::get<1>(info.param) ? "OfTheHost" : "OfAGuest");
                         });

// The host closes its game: the guest's game closes too, and the guest is
// back in a local game with its session closed.
class NetHostLeavesTest : public NetLeaveFixture {
protected:
    NetHostLeavesTest() : NetLeaveFixture("nethost", program_test::GameAtStart::kRunning) {}
};

TEST_F(NetHostLeavesTest, TheHostsLeaveClosesTheGuestsGame)
{
    ASSERT_NO_FATAL_FAILURE(Connect(false, true));
    ASSERT_EQ(other_->SendDisconnect(), 0);
    gNetGame = gNetGamePtr;
    ASSERT_TRUE(PumpUntil([] { return GetPhaseState() == kPhaseStateNoGame; }));
    ExpectLocalGameWithoutGame();
    EXPECT_TRUE(PumpUntil([] { return SessionClosedHere(); }));
}

// ---- a received file that cannot be used ends the guest's set-up ---------------------------

class NetUnusableFileTest : public NetLeaveFixture, public ::testing::WithParamInterface<uint16_t> {
protected:
    NetUnusableFileTest() : NetLeaveFixture("netfile", program_test::GameAtStart::kNone) {}
};

TEST_P(NetUnusableFileTest, TheWaitForThePlayersEndsWithTheSession)
{
    const uint16_t kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect(false, false));
    SetNetworkSetupCancelled(0);
    // Noise of the file's size: it travels raw and is no map or game.
    std::vector<uint8_t> noise(TransferKindImageBytes(kind));
    uint32_t seed = 12345;
    for (uint8_t& b : noise) {
        seed = seed * 214013u + 2531011u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    bool ended = false;
    gWaitStep = [&](HWND dialog) {
        ASSERT_EQ(other_->SendFileToAll(nullptr, noise.data(), static_cast<uint32_t>(noise.size()),
                                        kind, 0, 128),
                  0);
        gNetGame = gNetGamePtr;
        ended = PumpUntil([&] { return IsWindowVisible(dialog) == 0; });
        if (!ended)
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // as the player had to
    };
    EXPECT_EQ(RunConnectWaitDialog(frame_, false), 0);
    EXPECT_TRUE(ended) << "the wait for the players was left open";
    EXPECT_EQ(gBoxes,
              std::vector<std::string>{kind == kTransferKindMap ? kMapNotUsable : kGameNotUsable});
    EXPECT_EQ(IsNetworkSetupCancelled(), 1);
    EXPECT_EQ(GetNetDialogWindow(), nullptr);
    EXPECT_TRUE(OtherHeardLeave(1));
    EXPECT_TRUE(SessionClosedHere());
}

INSTANTIATE_TEST_SUITE_P(MapAndSavedGame, NetUnusableFileTest,
                         ::testing::Values(kTransferKindMap, kTransferKindSavedGame),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             return std::string(info.param == kTransferKindMap ? "Map"
                                                                               : "SavedGame");
                         });

// ---- the debug chat input ---------------------------------------------------------------

// The debug input dialog of the resource library answered by a thread timer:
// the text typed, or the cancel with an empty text.
std::string gDebugAnswer;
int gDebugAsked = 0;
void CALLBACK AnswerDebugInput(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", "Debug Input");
    if (!dialog || !IsWindowVisible(dialog))
        return;
    KillTimer(nullptr, timer);
    ++gDebugAsked;
    if (gDebugAnswer.empty()) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    SetDlgItemTextA(dialog, IDC_JTLIBR_DEBUG_EDIT, gDebugAnswer.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class NetDebugChatTest : public NetLeaveFixture {
protected:
    NetDebugChatTest() : NetLeaveFixture("netdebugchat", program_test::GameAtStart::kNone) {}
};

TEST_F(NetDebugChatTest, TheTypedLineGoesToTheOthersAsAChatLine)
{
    ASSERT_NO_FATAL_FAILURE(Connect(true, false));
    gDebugAsked = 0;
    gDebugAnswer.clear();
    SetTimer(nullptr, 0, 20, AnswerDebugInput);
    EXPECT_EQ(gNetGamePtr->SendDebugChatInput(), KV_E_FAIL) << "cancelled: nothing to send";
    gDebugAnswer = "hello";
    SetTimer(nullptr, 0, 20, AnswerDebugInput);
    EXPECT_EQ(gNetGamePtr->SendDebugChatInput(), 0);
    EXPECT_EQ(gDebugAsked, 2);
    EXPECT_TRUE(PumpUntil([&] { return otherSink_.Count(KVCMSG_CHATDATA, 0) == 1; }));
}

} // namespace

// The way into a network game under Wine, driven by messages over the
// in-process session provider: the connection dialog, the battlefield name,
// the guest's host search and join, the wait for the players, the
// notifications shown in the open dialog, and the host's map choice checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "dialogs/chat_window.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/net_setup.h"
#include "frame/net_play.h"
#include "frame/win32_game_ui.h"
#include "model/file_preview.h"
#include "model/game_data.h"
#include "net/fake_direct_play.h"
#include "net/net_game.h"
#include "net/socket_direct_play.h"
#include "pump_until.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"
#include "window_notify_sink.h"

namespace {

using win_test::Press;

using DialogStep = std::function<void(HWND)>;

// The dialog hook is a plain function and cannot carry state, so it reaches the running test's
// steps through this pointer. SetUp sets it and TearDown clears it; the map itself belongs to the
// fixture.
std::map<std::string, DialogStep>* gSteps = nullptr;

// Plays the user for each modal dialog: the template name, such as "#104", picks the step that the
// test stored, and the step presses the buttons. A dialog without a step fails the test.
void RunDialogStep(HWND dialog, const char* templateName)
{
    auto found = gSteps->find(templateName);
    if (found == gSteps->end()) {
        ADD_FAILURE() << "unexpected dialog " << templateName;
        // Ended as well as reported, so that the call that opened the dialog can return, with 0.
        EndDialog(dialog, 0);
        return;
    }
    // Shown first, so that ending it shows as hiding it.
    ShowWindow(dialog, SW_SHOWNA);
    found->second(dialog);
}

struct Box {
    std::string text;
    std::string caption;
};
// Points at the running test's boxes_, for the same reason as gSteps.
std::vector<Box>* gBoxes = nullptr;

// Takes the place of a message box, so no test stops to wait for a click. A null text or caption
// is kept as an empty string, because std::string cannot be built from null.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes->push_back({text ? text : "", caption ? caption : ""});
    return IDOK;
}

// The buffer starts zeroed, so a control that does not exist reads as an empty text. Longer texts
// are cut at 255 bytes.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> ListLines(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_NET_DIALOG_LIST);
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        // LB_GETTEXT is not told the size of the buffer, so the lines shown in these lists have to
        // stay below 256 bytes.
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// One tick of the start timer, delivered as the thread timer's message.
void DeliverStartTick()
{
    // For a WM_TIMER message with a callback in lParam, DispatchMessage calls that callback and no
    // window procedure. The tick therefore comes at once, without waiting for the real interval.
    MSG message = {};
    message.message = WM_TIMER;
    message.wParam = GetNetStartTimer();
    message.lParam = reinterpret_cast<LPARAM>(NetStartTimerProc);
    DispatchMessageA(&message);
}

// A null name leaves its slot at state 0 but still uses up the position: {"HOSTPC", nullptr, "X"}
// fills slots 0 and 2. The list must not be longer than the slot arrays.
NetSlotData Slots(std::initializer_list<const char*> names)
{
    NetSlotData slots = {};
    uint32_t slot = 0;
    for (const char* name : names) {
        if (name) {
            slots.state[slot] = 1;
            CopyNetText(slots.name[slot], sizeof slots.name[slot], name);
            CopyNetText(slots.tag[slot], sizeof slots.tag[slot], "1.00");
        }
        ++slot;
    }
    return slots;
}

DpSessionDesc ListedSession(uint8_t n, const char* name, uint32_t current, uint32_t maximum)
{
    DpSessionDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = kDpSessionDescSize;
    // The first byte is the caller's number, so sessions with different n have different instance
    // identifiers even when their names are equal, as with the two "Battle" lines.
    desc.guidInstance.bytes[0] = n;
    desc.guidInstance.bytes[15] = 0x5A;
    desc.guidApplication = kNetGameApplication;
    desc.dwMaxPlayers = maximum;
    desc.dwCurrentPlayers = current;
    CopyNetText(desc.sessionName, sizeof desc.sessionName, name);
    return desc;
}

class NetSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        // The hooks are in place before any dialog or box can open, and the fake network before
        // the NetGame is created.
        gSteps = &steps_;
        gBoxes = &boxes_;
        SetModalDialogHook(RunDialogStep);
        SetMessageBoxHook(RecordBox);
        InstallFakeDirectPlay(&network_);
        gNetGamePtr = new NetGame();
        // Copied before InstallNetSetupHooks runs, so TearDown can put back the handlers as they
        // were before the test.
        savedHandlers_ = gNetNotifyHandlers;
        InstallNetSetupHooks();
        ResetToLocalGame();
    }
    void TearDown() override
    {
        // Both games are deleted while the fake network is still installed. Deleting null is
        // harmless, so tests without a second machine need nothing special here.
        delete other_;
        other_ = nullptr;
        delete gNetGamePtr;
        gNetGamePtr = nullptr;
        gNetNotifyHandlers = savedHandlers_;
        InstallFakeDirectPlay(nullptr);
        // Clears the port, address and version that the socket test sets, so they do not reach the
        // tests after it.
        ResetSocketNetSettings();
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetNetDialogWindow(nullptr);
        ResetToLocalGame();
        gSteps = nullptr;
        gBoxes = nullptr;
        FreeGameData();
    }

    // The connection dialog answered with its first line (TCP/IP).
    void ChooseFirstConnection()
    {
        steps_["#10005"] = [](HWND dialog) { Press(dialog, IDOK); };
    }

    // This object hosts "Battle" through the entry's own dialogs.
    void HostHere()
    {
        ChooseFirstConnection();
        steps_["#503"] = [](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_BATTLEFIELD_EDIT, "Battle");
            Press(dialog, IDOK);
        };
        SetLocalGame(0);
        // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_EQ(HostNetworkGame(nullptr), 1);
        ASSERT_TRUE(gNetGamePtr->IsSessionHost());
    }

    // Another machine hosting "Battle" on the same network.
    void HostElsewhere()
    {
        // gNetGame is kept and put back around the other machine's setup, so that the code under
        // test goes on working with this machine's game.
        NetGame* current = gNetGame;
        other_ = new NetGame();
        ASSERT_NE(OpenTestSession(other_, "HOSTPC"), nullptr);
        ASSERT_EQ(other_->HostNetSession(4, "Battle"), 1);
        gNetGame = current;
    }

    FakeNetwork network_;
    // Owned by the fixture. A test that deletes it early must set it to null again, or TearDown
    // would delete it twice.
    NetGame* other_ = nullptr;
    NetNotifyHandlers savedHandlers_ = {};
    std::map<std::string, DialogStep> steps_;
    std::vector<Box> boxes_;
};

// Only the connection dialog has a step. If the guest went on to the host search after the cancel,
// "#104" would be reported as an unexpected dialog.
TEST_F(NetSetupTest, GuestWhoseConnectionDialogIsCancelledLeavesNoSession)
{
    steps_["#10005"] = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 0), "");
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "ネットワークゲーム受信側");
        Press(dialog, IDCANCEL);
    };
    RunNetworkMenuCommand(nullptr, false);
    EXPECT_EQ(gNetGamePtr->GetNetDirectPlayLink(), nullptr);
    EXPECT_FALSE(gNetGamePtr->IsReceiveThreadRunning());
    EXPECT_TRUE(IsLocalGame());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(NetSetupTest, ConnectionOkOnALineWithoutConnectionKeepsTheDialog)
{
    // The test calls ShowNetConnectDialog directly instead of going through the menu command, so
    // it opens the session itself.
    gNetGamePtr->OpenNetSession();
    bool stayed = false;
    bool ended = false;
    steps_["#10005"] = [&](HWND dialog) {
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "ネットワークゲーム送信側");
        HWND list = GetDlgItem(dialog, IDC_NET_CONNECTION_LIST);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        program_test::SaveWindowShot(dialog, "net_connect_10005.bmp");
        const LRESULT extra =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("no connection"));
        SendMessageA(list, LB_SETCURSEL, extra, 0);
        Press(dialog, IDOK);
        stayed = IsWindowVisible(dialog) != 0;
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        Press(dialog, IDOK);
        ended = IsWindowVisible(dialog) == 0;
    };
    EXPECT_EQ(ShowNetConnectDialog(nullptr, true), 1);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(ended);
    // The chosen connection is held in the link, but no view is attached before a host search
    // begins.
    ASSERT_NE(gNetGamePtr->GetNetDirectPlayLink(), nullptr);
    EXPECT_NE(gNetGamePtr->GetNetDirectPlayLink()->directPlay, nullptr);
    EXPECT_EQ(gNetGamePtr->GetNetDirectPlayLink()->view, nullptr);
    gNetGamePtr->CloseNetSession();
}

// Trimming serves only the check for a blank name: " Field " passes and keeps both spaces. At most
// 14 bytes are kept, so 15 letters lose the last one. In "ABCDEFGHIJKLM対" the last character takes
// bytes 14 and 15 in Shift-JIS; a cut at 14 would split it, so it goes as a whole and 13 letters
// remain.
TEST_F(NetSetupTest, BattlefieldNameIsTrimmedForTheCheckAndCut)
{
    struct Case {
        const char* typed;
        bool refused;
        const char* kept;
    } cases[] = {
        {"", true, ""},
        {"   ", true, "   "},
        {"　 　", true, "　 　"},
        {" Field ", false, " Field "},
        {"ABCDEFGHIJKLMNO", false, "ABCDEFGHIJKLMN"},
        {"ABCDEFGHIJKLM対", false, "ABCDEFGHIJKLM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        bool visibleAfterOk = false;
        steps_["#503"] = [&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_BATTLEFIELD_EDIT, c.typed);
            if (c.typed[0] == ' ' && c.typed[1] == 'F')
                program_test::SaveWindowShot(dialog, "battlefield_503.bmp");
            Press(dialog, IDOK);
            visibleAfterOk = IsWindowVisible(dialog) != 0;
            // A refused name leaves the dialog open, and the step has to cancel it. That gives the
            // result 0 expected below.
            if (visibleAfterOk)
                Press(dialog, IDCANCEL);
        };
        EXPECT_EQ(AskBattlefieldName(nullptr), c.refused ? 0 : 1);
        EXPECT_EQ(visibleAfterOk, c.refused);
        // The text is stored even when it is refused, so the getter alone does not tell whether a
        // name was accepted.
        EXPECT_STREQ(GetBattlefieldName(), c.kept);
        if (c.refused) {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].text, "対戦場名称が認識できません");
            EXPECT_EQ(boxes_[0].caption, "ネットワークゲーム送信側");
        } else {
            EXPECT_TRUE(boxes_.empty());
        }
    }
}

// One more than the 14 bytes that are kept, so typing up to the limit can still lead to the cut
// tested above.
TEST_F(NetSetupTest, EditTakesFifteenCharacters)
{
    steps_["#503"] = [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_BATTLEFIELD_EDIT, EM_GETLIMITTEXT, 0, 0), 15);
        Press(dialog, IDCANCEL);
    };
    EXPECT_EQ(AskBattlefieldName(nullptr), 0);
}

TEST_F(NetSetupTest, HostSelectListsSessionsAndJoins)
{
    HostElsewhere();
    // A second session of the same name with no NetGame hosting it. The two lines differ only in
    // their player counts, 2 of 4 here and 1 of 4 for the real host.
    network_.AddListedSession(ListedSession(7, "Battle", 2, 4));
    gNetGamePtr->OpenNetSession();
    ChooseFirstConnection();
    ASSERT_EQ(ShowNetConnectDialog(nullptr, false), 1);
    std::vector<std::string> lines;
    bool joinEnabledBefore = true;
    steps_["#104"] = [&](HWND dialog) {
        EXPECT_EQ(GetNetDialogWindow(), dialog);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 3069)));
        joinEnabledBefore = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
        Press(dialog, IDC_SESSION_SEARCH_BUTTON);
        lines = ListLines(dialog);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        program_test::SaveWindowShot(dialog, "host_select_104.bmp");
        // The line is found by its text, so the test does not depend on the order in which the
        // sessions are listed. Only the session with one player has a host to join.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "Battle (1人/4人中)")
                SendDlgItemMessageA(dialog, IDC_NET_DIALOG_LIST, LB_SETCURSEL, i, 0);
        }
        Press(dialog, IDOK);
    };
    EXPECT_EQ(RunHostSelectDialog(nullptr), 1);
    EXPECT_FALSE(joinEnabledBefore);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Battle (2人/4人中)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Battle (1人/4人中)"), lines.end());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(gNetGamePtr->NetGetSessionState(), static_cast<uint32_t>(kNetStateOpen));
    EXPECT_FALSE(gNetGamePtr->IsSessionHost());
    // A join ends the search as well, and the closed dialog is no longer the one that receives
    // notifications.
    EXPECT_EQ(gNetGamePtr->GetNetDirectPlayLink()->searching, 0u);
    EXPECT_EQ(GetNetDialogWindow(), nullptr);
}

// The listed session has no host behind it, so the join must fail. The dialog then stays open for
// another choice, and only the cancel ends it with 0.
TEST_F(NetSetupTest, FailedJoinShowsTheBoxAndStays)
{
    network_.AddListedSession(ListedSession(9, "Battle", 2, 4));
    gNetGamePtr->OpenNetSession();
    ChooseFirstConnection();
    ASSERT_EQ(ShowNetConnectDialog(nullptr, false), 1);
    bool stayed = false;
    steps_["#104"] = [&](HWND dialog) {
        Press(dialog, IDC_SESSION_SEARCH_BUTTON);
        EXPECT_EQ(ListLines(dialog), std::vector<std::string>{"Battle (2人/4人中)"});
        SendDlgItemMessageA(dialog, IDC_NET_DIALOG_LIST, LB_SETCURSEL, 0, 0);
        Press(dialog, IDOK);
        stayed = IsWindowVisible(dialog) != 0;
        Press(dialog, IDCANCEL);
    };
    SetLocalGame(0);
    EXPECT_EQ(RunHostSelectDialog(nullptr), 0);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "ゲームが進行中です。参加できません。");
    EXPECT_EQ(boxes_[0].caption, "KorvanⅡ");
    // Cancelled: the search stopped and the session is gone.
    EXPECT_EQ(gNetGamePtr->GetNetDirectPlayLink(), nullptr);
    EXPECT_FALSE(gNetGamePtr->IsReceiveThreadRunning());
}

// A host of another build refuses the join: the box names both versions.
TEST_F(NetSetupTest, AJoinRefusedForItsVersionNamesBothVersions)
{
    // Replaces the fake network that SetUp installed, because this refusal is made by the socket
    // provider. Port 0 lets the system choose, and the port chosen is read back for the guest's
    // address.
    InstallSocketDirectPlay();
    SetSocketNetPort(0);
    SetSocketProgramVersion("1.0.0.0+host");
    DirectPlay* made = nullptr;
    ASSERT_EQ(CreateSocketDirectPlay(&made), DP_OK);
    std::unique_ptr<DirectPlay> host(made);
    ASSERT_EQ(host->InitializeConnection(DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, 0),
              DP_OK);
    DpSessionDesc desc = ListedSession(1, "Battle", 0, 4);
    ASSERT_EQ(host->Open(desc, DPOPEN_CREATE), DP_OK);
    NetEvent event;
    DPID id = 0;
    ASSERT_EQ(host->CreatePlayer(&id, "Host", &event, nullptr, 0, DPPLAYER_SERVERPLAYER), DP_OK);
    SetSocketNetAddress(("127.0.0.1:" + std::to_string(SocketHostPort(host.get()))).c_str());
    // The version is one setting for the whole process. It is changed only after the host has
    // opened its session, which is how one process can play two builds.
    SetSocketProgramVersion("1.0.0.0+guest");

    gNetGamePtr->OpenNetSession();
    ChooseFirstConnection();
    ASSERT_EQ(ShowNetConnectDialog(nullptr, false), 1);
    steps_["#104"] = [&](HWND dialog) {
        Press(dialog, IDC_SESSION_SEARCH_BUTTON);
        // The search's own line first, then the session.
        EXPECT_TRUE(win_test::PumpUntil(
            [&] { return ListLines(dialog) == std::vector<std::string>{"Battle (1人/4人中)"}; }));
        SendDlgItemMessageA(dialog, IDC_NET_DIALOG_LIST, LB_SETCURSEL, 0, 0);
        Press(dialog, IDOK);
        // The refused join leaves the dialog open, so it is cancelled here and RunHostSelectDialog
        // returns 0.
        Press(dialog, IDCANCEL);
    };
    SetLocalGame(0);
    EXPECT_EQ(RunHostSelectDialog(nullptr), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "ホストのプログラムのバージョン（1.0.0.0+host）がこのプログラム"
                              "（1.0.0.0+guest）と違うため、参加できません。");
    EXPECT_EQ(boxes_[0].caption, "KorvanⅡ");
    // Closed while event still exists: event is declared after host and is therefore destroyed
    // before it.
    host->Close();
}

// Notifications are sent by hand in the order of a real wait: the slot table (2) with the host
// alone, the table with a guest, the welcome (1) and the map choice (4). What the dialog shows
// after each is stored and checked after it has closed.
TEST_F(NetSetupTest, ConnectWaitEnablesDecisionOnceAGuestIsListed)
{
    HostHere();
    std::vector<std::string> first, hostOnly, withGuest;
    // Each flag starts at the opposite of the expected value, so a step that never ran cannot
    // pass. chatTarget starts as a non-null handle for the same reason.
    bool enabledHostOnly = true, enabledWithGuest = false, enabledAtStart = true;
    std::string welcome, choosing;
    HWND chatTarget = reinterpret_cast<HWND>(1);
    steps_["#105"] = [&](HWND dialog) {
        EXPECT_EQ(GetNetDialogWindow(), dialog);
        chatTarget = GetChatTargetWindow(); // its chat controls stay hidden
        first = ListLines(dialog);
        program_test::SaveWindowShot(dialog, "connect_wait_105_alone.bmp");
        enabledAtStart = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
        NetSlotData slots = Slots({"HOSTPC", nullptr, nullptr, nullptr});
        gNetGamePtr->DispatchNetNotify(2, &slots);
        hostOnly = ListLines(dialog);
        enabledHostOnly = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
        slots = Slots({"HOSTPC", "GUESTPC", nullptr, nullptr});
        gNetGamePtr->DispatchNetNotify(2, &slots);
        withGuest = ListLines(dialog);
        enabledWithGuest = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
        gNetGamePtr->DispatchNetNotify(1, "Battle");
        welcome = ItemText(dialog, IDC_NET_DIALOG_STATUS);
        program_test::SaveWindowShot(dialog, "connect_wait_105.bmp");
        gNetGamePtr->DispatchNetNotify(4, nullptr);
        choosing = ItemText(dialog, IDC_NET_DIALOG_STATUS);
        Press(dialog, IDOK);
    };
    EXPECT_EQ(RunConnectWaitDialog(nullptr, true), 1);
    EXPECT_EQ(chatTarget, nullptr);
    // Until the first slot table arrives the lines carry "space" and tree marks; afterwards a free
    // slot reads 空き and the first mark shows the host.
    EXPECT_EQ(first, (std::vector<std::string>{"┠ Ｎｏ．1：space", "┠ Ｎｏ．2：space",
                                               "┠ Ｎｏ．3：space", "┗ Ｎｏ．4：space"}));
    EXPECT_FALSE(enabledAtStart);
    EXPECT_FALSE(enabledHostOnly);
    EXPECT_EQ(hostOnly[0], "ホ－Ｎｏ．1：HOSTPC(1.00)");
    EXPECT_EQ(hostOnly[1], "｜－Ｎｏ．2：空き");
    EXPECT_TRUE(enabledWithGuest);
    EXPECT_EQ(withGuest,
              (std::vector<std::string>{"ホ－Ｎｏ．1：HOSTPC(1.00)", "｜－Ｎｏ．2：GUESTPC(1.00)",
                                        "｜－Ｎｏ．3：空き", "｜－Ｎｏ．4：空き"}));
    // The lines' bytes as Shift-JIS (code page 932), written out byte by byte.
    const char kNo[] = "\x82\x6d\x82\x8f\x81\x44";                                // Ｎｏ．
    const char kColon[] = "\x81\x46";                                             // ：
    EXPECT_EQ(first[0], std::string("\x84\xb5 ") + kNo + "1" + kColon + "space"); // ┠
    EXPECT_EQ(first[3], std::string("\x84\xaf ") + kNo + "4" + kColon + "space"); // ┗
    EXPECT_EQ(withGuest[0],
              std::string("\x83\x7a\x81\x7c") + kNo + "1" + kColon + "HOSTPC(1.00)"); // ホ－
    EXPECT_EQ(withGuest[1],
              std::string("\x81\x62\x81\x7c") + kNo + "2" + kColon + "GUESTPC(1.00)"); // ｜－
    EXPECT_EQ(withGuest[2],
              std::string("\x81\x62\x81\x7c") + kNo + "3" + kColon + "\x8b\xf3\x82\xab"); // 空き
    // Slots count from 0 but the lines count from 1, so slot 1 is the line No. 2.
    EXPECT_STREQ(GetNetPlayerName(1), "GUESTPC");
    EXPECT_EQ(welcome, "ようこそ！接続確認できました。");
    EXPECT_EQ(choosing, "ホストがマップを選択中です。");
    EXPECT_EQ(GetNetDialogWindow(), nullptr);
}

using net_test::kTestNotify;
using net_test::WindowSink;

// A window procedure runs on the thread that created its window, so notifications passed on as
// kTestNotify are handled on the test's thread, which also owns the dialogs. They are ignored once
// gNetGamePtr is null.
LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTestNotify && gNetGamePtr)
        return net_test::DispatchTestNotify(wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

using win_test::PumpUntil;

// Unlike the test before, nothing is dispatched by hand: a second NetGame really joins, and the
// dialog must learn of it through the sink, the window and the message loop.
TEST_F(NetSetupTest, HostWaitListsAJoiningGuest)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = NotifyWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "NetSetupNotifyWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("NetSetupNotifyWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    WindowSink sink(window);
    // Set before hosting starts, so that notifications from the session's beginning already have a
    // receiver.
    gNetGamePtr->SetNetNotify(&sink);
    HostHere();
    OneLineView line;
    bool disabledAlone = false, enabledWithGuest = false;
    std::vector<std::string> lines;
    steps_["#105"] = [&](HWND dialog) {
        HWND decide = GetDlgItem(dialog, IDOK);
        disabledAlone = !IsWindowEnabled(decide);
        NetGame* current = gNetGame;
        other_ = new NetGame();
        // Put back before the guest's session is opened, so this machine's game stays the current
        // one while the guest joins.
        gNetGame = current;
        ASSERT_NE(OpenTestSession(other_, "GUESTPC"), nullptr);
        ASSERT_TRUE(JoinTestSession(other_, network_.Sessions(), &line));
        // The guest's arrival reaches the dialog as a message, so the loop has to be pumped here,
        // inside the step, while the dialog is still open.
        enabledWithGuest = PumpUntil([&] { return IsWindowEnabled(decide) != 0; });
        lines = ListLines(dialog);
        // line is a local of this test, so the guest's link lets go of it before the dialog ends.
        other_->GetNetDirectPlayLink()->view = nullptr;
        Press(dialog, IDOK);
    };
    EXPECT_EQ(RunConnectWaitDialog(nullptr, true), 1);
    EXPECT_TRUE(disabledAlone);
    EXPECT_TRUE(enabledWithGuest);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("｜－Ｎｏ．2：GUESTPC(", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "｜－Ｎｏ．3：空き");
    // The order matters: the guest goes first, then the session closes and the receive threads are
    // reaped. Only then are the sink and its window removed, since a running thread could still
    // use them.
    delete other_;
    other_ = nullptr;
    gNetGamePtr->CloseNetSession();
    PumpUntil([] { return gNetGamePtr->ReapReceiveThreads() == 0; });
    gNetGamePtr->SetNetNotify(nullptr);
    DestroyWindow(window);
    UnregisterClassA("NetSetupNotifyWindow", GetModuleHandleA(nullptr));
}

// Notification 5 starts the timer instead of ending the dialog. The first tick must leave the
// dialog open and the timer running; the second presses the decision button and stops the timer.
TEST_F(NetSetupTest, StartMessagePressesDecisionOnTheSecondTick)
{
    bool afterFirst = false, afterSecond = true;
    steps_["#105"] = [&](HWND dialog) {
        gNetGamePtr->DispatchNetNotify(5, nullptr);
        ASSERT_NE(GetNetStartTimer(), 0u);
        DeliverStartTick();
        afterFirst = IsWindowVisible(dialog) != 0 && GetNetStartTimer() != 0;
        DeliverStartTick();
        afterSecond = IsWindowVisible(dialog) != 0;
    };
    EXPECT_EQ(RunConnectWaitDialog(nullptr, false), 1);
    EXPECT_TRUE(afterFirst);
    EXPECT_FALSE(afterSecond);
    EXPECT_EQ(GetNetStartTimer(), 0u);
}

TEST_F(NetSetupTest, PlayerCountAgainstTheMapsNations)
{
    HostHere();
    // Two guests are written straight into the slots, which with the host makes three players. A
    // map of 2 nations is then refused with a box, while 3, the exact fit, and 4 are accepted.
    gNetGamePtr->slotState[1] = 1;
    gNetGamePtr->slotState[2] = 1;
    auto preview = std::make_unique<FilePreview>();
    std::memset(preview.get(), 0, sizeof *preview);
    const struct {
        uint8_t nations;
        int result;
    } cases[] = {{2, 0}, {3, 1}, {4, 1}};
    for (const auto& c : cases) {
        boxes_.clear();
        preview->nationCount = c.nations;
        EXPECT_EQ(CheckNetPlayerCount(preview.get()), c.result) << int(c.nations);
        EXPECT_EQ(boxes_.size(), c.result ? 0u : 1u);
        if (!boxes_.empty()) {
            EXPECT_EQ(boxes_[0].text, "参加人数が多すぎます。マップを選びなおしてください。");
            EXPECT_EQ(boxes_[0].caption, "Korvan Ⅱ");
        }
    }
}

// A window that stands for the send wait dialog: its timer ticks go to the
// acknowledgement wait, and the commands it receives are kept.
std::vector<int>* gCommands = nullptr;

LRESULT CALLBACK WaitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kDataSendTimerId) {
        OnFileAckTimer(window);
        return 0;
    }
    if (message == WM_COMMAND) {
        // The low word of wParam is the command's id; the high word holds the notification code
        // and is dropped.
        gCommands->push_back(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The stand-in for the time of one test, keeping its commands in commands.
struct WaitWindow {
    explicit WaitWindow(std::vector<int>* commands)
    {
        // Set before the window is created, because the window procedure writes through it and
        // already receives messages during creation.
        gCommands = commands;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WaitWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassA(&windowClass);
        window = CreateWindowA(kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    ~WaitWindow()
    {
        // A class cannot be unregistered while a window of it exists, so the window goes first.
        // gCommands is cleared last, since destroying the window still sends messages to its
        // procedure.
        DestroyWindow(window);
        UnregisterClassA(kClass, GetModuleHandleA(nullptr));
        gCommands = nullptr;
    }
    static constexpr const char* kClass = "NetSetupWaitWindow";
    HWND window = nullptr;
};

// The limit is passed, not just reached: after 301 ticks the count is 301 and no command has come,
// and the 302nd tick sends IDCANCEL. SendMessage calls the window procedure directly, so no real
// time passes.
TEST_F(NetSetupTest, AcknowledgementWaitGivesUpAfterThreeHundredTicks)
{
    HostHere();
    std::vector<int> commands;
    WaitWindow wait(&commands);
    const HWND window = wait.window;
    ASSERT_NE(window, nullptr);
    SetTransferAcknowledged(0);
    ResetFileAckTicks();
    for (int tick = 0; tick < 301; ++tick)
        SendMessageA(window, WM_TIMER, kDataSendTimerId, 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(GetFileAckTicks(), 301u);
    SendMessageA(window, WM_TIMER, kDataSendTimerId, 0);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
}

TEST_F(NetSetupTest, AcknowledgementWaitEndsAtOnceWhenAGuestLeaves)
{
    // A guest that cannot use the map leaves; the host's leave handling marks
    // the setup cancelled, and the wait gives up at its next tick instead of
    // after 300.
    HostHere();
    std::vector<int> commands;
    WaitWindow wait(&commands);
    const HWND window = wait.window;
    ASSERT_NE(window, nullptr);
    SetTransferAcknowledged(0);
    SetNetworkSetupCancelled(0);
    ResetFileAckTicks();
    // One tick before the cancel shows that the wait goes on normally, so the IDCANCEL below can
    // only come from the mark.
    SendMessageA(window, WM_TIMER, kDataSendTimerId, 0);
    EXPECT_TRUE(commands.empty());
    ASSERT_NE(gNetNotifyHandlers.MarkSetupCancelled, nullptr);
    // Called through the handler table that InstallNetSetupHooks filled, which also checks that
    // the table has the entry.
    gNetNotifyHandlers.MarkSetupCancelled();
    SendMessageA(window, WM_TIMER, kDataSendTimerId, 0);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
    EXPECT_LE(GetFileAckTicks(), 2u);
    // The mark is global and would otherwise still be set in the next test.
    SetNetworkSetupCancelled(0);
}

// There is no HostHere, so this machine is not a host. 400 ticks are well past the 302 that make a
// host give up, yet nothing is counted and no command is sent.
TEST_F(NetSetupTest, AcknowledgementWaitIsIdleOnAGuest)
{
    std::vector<int> commands;
    WaitWindow wait(&commands);
    const HWND window = wait.window;
    ResetFileAckTicks();
    for (int tick = 0; tick < 400; ++tick)
        SendMessageA(window, WM_TIMER, kDataSendTimerId, 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(GetFileAckTicks(), 0u);
}

TEST_F(NetSetupTest, SetupEndsWithTheConditionsRunnerOrOne)
{
    // A guest's set-up cancelled by a player leaving ends with 0 even when
    // the dialogs answered 1.
    steps_["#104"] = [](HWND dialog) { EndDialog(dialog, 1); };
    steps_["#105"] = [](HWND dialog) {
        MarkSetupCancelled();
        EndDialog(dialog, 1);
    };
    EXPECT_EQ(RunNetworkGameSetup(nullptr, false), 0);
    // The same path without the mark ends with 1, so the set-up must have dropped the mark left by
    // the run before.
    steps_["#105"] = [](HWND dialog) { EndDialog(dialog, 1); };
    EXPECT_EQ(RunNetworkGameSetup(nullptr, false), 1);
    // With a runner set, its result becomes the result of the set-up. The 5 for a host makes a
    // wrong host flag show up, as a guest must get 0 here.
    SetNetworkConditionsRunner([](HWND, int host) { return host ? 5 : 0; });
    EXPECT_EQ(RunNetworkGameSetup(nullptr, false), 0);
    // Removed again because the runner is global and would decide the result of later set-ups.
    SetNetworkConditionsRunner(nullptr);
}

} // namespace

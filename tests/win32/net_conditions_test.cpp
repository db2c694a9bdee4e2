// The network conditions form (template 106) under Wine, on the two-nation
// map "duel.qem", with a host and a guest over the in-process session
// provider: the form of this machine is driven by the messages a person's
// clicks send, the other machine by its network object's senders. The
// hand-over reaches the form on the main thread, as in the program.
#include "dialogs/net_conditions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dialog_driver.h"
#include "dialogs/chat_window.h"
#include "dialogs/conditions_dialog.h"
#include "dialogs/net_setup.h"
#include "frame/net_play.h"
#include "frame/win32_game_ui.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "net/fake_direct_play.h"
#include "net/net_conditions.h"
#include "net/net_game.h"
#include "pump_until.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window_notify_sink.h"

namespace {

using win_test::Choose;
using win_test::On;
using win_test::Press;
using win_test::Text;

const char kDuel[] = "resources/maps/duel.qem";

std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

// ---- driving the form -------------------------------------------------------------------

std::function<void(HWND)> gAction;
std::vector<std::string> gBoxes;

void AnswerDialog(HWND dialog, const char*)
{
    ShowWindow(dialog, SW_SHOWNA);
    if (gAction)
        gAction(dialog);
    // A failed step leaves the form open: close it, so that the test fails
    // instead of waiting for a person.
    if (::testing::Test::HasFatalFailure() && IsWindow(dialog))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

using win_test::PumpUntil;

// The host's welcome reaches a joining guest some time after it joined; the
// tests wait for it, so that it is not shown over the form's own status.
int gWelcomes = 0;
void (*gShowWelcome)(const char*) = nullptr;
void CountWelcome(const char* text)
{
    ++gWelcomes;
    if (gShowWelcome)
        gShowWelcome(text);
}

// ---- the hand-over and the stand-in frame ------------------------------------------------

using net_test::kTestNotify;
using net_test::WindowSink;
int gStartMessages = 0;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTestNotify && gNetGamePtr)
        return net_test::DispatchTestNotify(wParam, lParam);
    if (message == UM_START_NET_GAME) {
        ++gStartMessages;
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class NetConditionsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadProductionTable(), 1);
        ASSERT_EQ(LoadGameFileOfKind(kFileKindMap, SourcePath(kDuel).c_str()), 1);
        ClearAllParties();
        InitBuildingsFromDefaults();
        InitNationsForGame();
        for (int i = 0; i < kNationCount; ++i)
            GetNationTable()[i].musicTrack = static_cast<uint8_t>(i);
        gAction = nullptr;
        gBoxes.clear();
        gStartMessages = 0;
        SetModalDialogHook(AnswerDialog);
        SetMessageBoxHook(RecordBox);
        savedHandlers_ = gNetNotifyHandlers;
        savedPlayHooks_ = gNetPlayHooks;
        InstallFakeDirectPlay(&network_);

        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = FrameProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "NetConditionsFrame";
        RegisterClassA(&windowClass);
        frame_ = CreateWindowA("NetConditionsFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(frame_, nullptr);
        sink_ = new WindowSink(frame_);

        gNetGamePtr = new NetGame();
        gNetGamePtr->SetNetNotify(sink_);
        other_ = new NetGame();
        gNetGame = gNetGamePtr;
        InstallNetPlayHooks();
        InstallNetSetupHooks();
        InstallNetConditionsHooks();
        SetNetConditionsFrame(frame_);
        ResetToLocalGame();
        SetLocalGame(0);
    }
    void TearDown() override
    {
        delete other_;
        other_ = nullptr;
        if (gNetGamePtr) {
            gNetGamePtr->CloseNetSession();
            PumpUntil([] { return gNetGamePtr->ReapReceiveThreads() == 0; });
        }
        delete gNetGamePtr;
        gNetGamePtr = nullptr;
        gNetGame = nullptr;
        delete sink_;
        DestroyWindow(frame_);
        UnregisterClassA("NetConditionsFrame", GetModuleHandleA(nullptr));
        SetNetConditionsFrame(nullptr);
        SetNetworkConditionsRunner(nullptr);
        gNetNotifyHandlers = savedHandlers_;
        gNetPlayHooks = savedPlayHooks_;
        InstallFakeDirectPlay(nullptr);
        SetNetDialogWindow(nullptr);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        ResetToLocalGame();
        FreeGameData();
    }

    // The session provider's object of the game's session (owned by its link).
    static DirectPlay* Open(NetGame* game, const char* name)
    {
        DirectPlay* directPlay = OpenTestSession(game, name);
        EXPECT_NE(directPlay, nullptr);
        return directPlay;
    }
    void Join(NetGame* game, const char* name)
    {
        Open(game, name);
        ASSERT_TRUE(JoinTestSession(game, network_.Sessions(), &view_));
    }
    // hostHere: this machine hosts "HOST" and the other joins as "GUEST";
    // else the other hosts and this machine joins. Both see each other, and
    // this machine has the names of the player list.
    void Connect(bool hostHere)
    {
        NetGame* host = hostHere ? gNetGamePtr : other_;
        NetGame* guest = hostHere ? other_ : gNetGamePtr;
        gWelcomes = 0;
        if (gNetNotifyHandlers.OnNetWelcome != CountWelcome) {
            gShowWelcome = gNetNotifyHandlers.OnNetWelcome;
            gNetNotifyHandlers.OnNetWelcome = CountWelcome;
        }
        hostPlay_ = Open(host, "HOST");
        ASSERT_EQ(host->HostNetSession(4, "Battle"), 1);
        Join(guest, "GUEST");
        ASSERT_TRUE(PumpUntil([&] {
            return host->CountOccupiedSlots() == 2 && guest->GetOwnPlayerIndex() == 1 &&
                   (hostHere || gWelcomes > 0);
        }));
        ListPlayers({{0, "HOST"}, {1, "GUEST"}});
        ASSERT_STREQ(GetNetPlayerName(1), "GUEST");
    }

    // The player list as the host's message 2 gives it: these slots taken,
    // the others free.
    void ListPlayers(std::initializer_list<std::pair<int, const char*>> players)
    {
        gNetGame = gNetGamePtr;
        NetSlotData slots = {};
        for (const auto& player : players) {
            slots.state[player.first] = 1;
            CopyNetText(slots.name[player.first], sizeof slots.name[player.first], player.second);
        }
        gNetGamePtr->DispatchNetNotify(KVCMSG_SETSLOTDATA, &slots);
    }

    FakeNetwork network_;
    OneLineView view_;
    DirectPlay* hostPlay_ = nullptr; // the host's provider object (Connect)
    NetGame* other_ = nullptr;
    WindowSink* sink_ = nullptr;
    HWND frame_ = nullptr;
    NetNotifyHandlers savedHandlers_ = {};
    NetPlayHooks savedPlayHooks_ = {};
};

// The name of a production type into a record's 16-byte field.
void TypeNameInto(uint32_t type, char field[16])
{
    char name[17] = {};
    GetProductionTypeName(type, name);
    CopyNetText(field, 16, name);
}

const int kBlueRow = 0;
const int kRedRow = 1;

std::string StartText(HWND dialog)
{
    return Text(dialog, IDC_NET_START);
}

TEST_F(NetConditionsFormTest, HostChoosesFirstAndStartsTheBattleOnceEverybodyChose)
{
    Connect(true);
    NextPercentile();
    NextPercentile();
    ASSERT_NE(GetPercentileIndex(), 0);
    std::string opening, waiting, done;
    bool startAtOpening = false, startWhileWaiting = true, startWhenDone = false;
    bool redLockedWhenDone = false, alliancesWhenDone = false, optionsWhenDone = false;
    std::string waitingButton;
    uint32_t choosingAfterHost = 0;
    HWND chatTarget = nullptr;
    gAction = [&](HWND d) {
        opening = Text(d, IDC_NET_STATUS);
        startAtOpening = On(d, IDC_NET_START);
        chatTarget = GetChatTargetWindow() == d ? d : nullptr;
        program_test::SaveWindowShot(d, "net_conditions_host_opening.bmp");
        Press(d, IDC_NET_START); // Blue, "Player1"
        waiting = Text(d, IDC_NET_STATUS);
        waitingButton = StartText(d);
        startWhileWaiting = On(d, IDC_NET_START);
        choosingAfterHost = gNetGamePtr->GetNetGameSettings()->choosingSlot;

        // The guest chooses Red.
        NationSetup red = {};
        red.nation = 2;
        red.funds = 9000;
        red.allianceMask = 0x02;
        red.musicTrack = 1;
        red.productionType = GetNationTable()[kRedRow].productionType;
        std::snprintf(red.nationName, sizeof red.nationName, "Carmine");
        TypeNameInto(red.productionType, red.productionTypeName);
        ASSERT_EQ(other_->SendNationSetup(red), 0);
        ASSERT_TRUE(PumpUntil([&] { return IsNetSetupDone() != 0; }));
        done = Text(d, IDC_NET_STATUS);
        startWhenDone = On(d, IDC_NET_START);
        redLockedWhenDone = !On(d, RowControlId(kRedRow, kRowName));
        alliancesWhenDone = On(d, RowControlId(kBlueRow, kRowAlliance + 1)) &&
                            On(d, RowControlId(kRedRow, kRowAlliance + 0));
        optionsWhenDone = On(d, IDC_FOG_OF_WAR) || On(d, IDC_VICTORY_LABELS) ||
                          On(d, IDC_LABELS_ON_PARTIES) || On(d, IDC_TURN_LIMIT) ||
                          On(d, IDC_PARTY_LIMIT);
        program_test::SaveWindowShot(d, "net_conditions_host_done.bmp");
        SetDlgItemTextA(d, IDC_TURN_LIMIT, "50"); // read once more for the start
        Press(d, IDC_NET_START);                  // "戦場へ"
    };
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    EXPECT_EQ(opening, "HOSTさん参加国を選択してください");
    EXPECT_TRUE(startAtOpening);
    EXPECT_NE(chatTarget, nullptr); // the form takes the chat lines while it is open
    EXPECT_EQ(GetChatTargetWindow(), nullptr);
    EXPECT_EQ(waiting, "GUESTさんが参加国を設定中です");
    EXPECT_EQ(waitingButton, "戦場へ");
    EXPECT_FALSE(startWhileWaiting);
    EXPECT_EQ(choosingAfterHost, 1u);
    EXPECT_EQ(done, "全員の設定が終了しました");
    EXPECT_TRUE(startWhenDone);
    EXPECT_TRUE(redLockedWhenDone);
    EXPECT_TRUE(alliancesWhenDone);
    EXPECT_FALSE(optionsWhenDone); // the conditions went out with the host's choice

    // The tables: Blue the host's, Red the guest's under its name.
    const Nation* n = GetNationTable();
    EXPECT_EQ(n[kBlueRow].controller, kControllerNetwork + 0);
    EXPECT_EQ(n[kRedRow].controller, kControllerNetwork + 1);
    EXPECT_EQ(std::string(n[kRedRow].name), "Carmine");
    EXPECT_EQ(uint32_t{n[kRedRow].funds}, 9000u);
    EXPECT_FALSE(IsLocalGame());
    // Message 9 reached the guest; the frame starts the game; the
    // percentile sequence starts again.
    EXPECT_TRUE(PumpUntil([&] { return other_->NetGetSessionState() == kNetStateConditions; }));
    const NetGameSettings* final = other_->GetNetGameSettings();
    EXPECT_EQ(final->options.controller[kBlueRow], kControllerNetwork + 0u);
    EXPECT_EQ(final->options.controller[kRedRow], kControllerNetwork + 1u);
    EXPECT_EQ(final->options.controller[2], 1u);
    EXPECT_EQ(final->options.turnLimit, 50u);
    EXPECT_EQ(final->choosingSlot, kNetNoSlot);
    EXPECT_EQ(final->setup[0].nation, 1u);
    EXPECT_EQ(final->setup[1].nation, 2u);
    EXPECT_TRUE(PumpUntil([] { return gStartMessages == 1; }));
    EXPECT_EQ(GetPercentileIndex(), 0);
    EXPECT_EQ(GetNetworkConditionsDialog(), nullptr);
}

// The host's status names the player whose turn comes next before the
// host's own choice goes out; a choice that cannot be sent stops there: the
// form stays open for another try, its button as it was.
TEST_F(NetConditionsFormTest, TheHostsStatusNamesTheNextPlayerBeforeItsChoiceGoesOut)
{
    Connect(true);
    ASSERT_NE(hostPlay_, nullptr);
    std::string status, button;
    bool startOn = false;
    gAction = [&](HWND d) {
        network_.InjectResult(FakeDpOp::Send, DPERR_CONNECTIONLOST, hostPlay_);
        Press(d, IDC_NET_START); // Blue; message 7 cannot be sent
        status = Text(d, IDC_NET_STATUS);
        button = StartText(d);
        startOn = On(d, IDC_NET_START);
        Press(d, IDC_NET_CANCEL);
    };
    RunNetworkConditionsDialog(nullptr, 0);
    EXPECT_EQ(status, "GUESTさんが参加国を設定中です");
    EXPECT_NE(button, "戦場へ");
    EXPECT_TRUE(startOn);
}

// A guest that leaves the lobby frees only its slot: with slot 1 free and a
// guest in slot 2, that guest chooses after the host, and the host's status
// names it.
TEST_F(NetConditionsFormTest, AfterTheHostsChoiceTheStatusNamesTheGuestWhoseTurnItIs)
{
    Open(gNetGamePtr, "HOST");
    ASSERT_EQ(gNetGamePtr->HostNetSession(4, "Battle"), 1);
    NetGame* first = new NetGame();
    gNetGame = gNetGamePtr;
    Join(first, "FIRST");
    ASSERT_TRUE(PumpUntil([&] { return gNetGamePtr->CountOccupiedSlots() == 2; }));
    Join(other_, "SECOND");
    ASSERT_TRUE(PumpUntil([&] {
        return gNetGamePtr->CountOccupiedSlots() == 3 && other_->GetOwnPlayerIndex() == 2;
    }));
    first->CloseNetSession();
    ASSERT_TRUE(PumpUntil([&] { return gNetGamePtr->CountOccupiedSlots() == 2; }));
    PumpUntil([&] { return first->ReapReceiveThreads() == 0; });
    delete first;
    ListPlayers({{0, "HOST"}, {2, "SECOND"}});

    std::string waiting;
    uint32_t choosing = 0;
    gAction = [&](HWND d) {
        Press(d, IDC_NET_START); // Blue
        waiting = Text(d, IDC_NET_STATUS);
        choosing = gNetGamePtr->GetNetGameSettings()->choosingSlot;
        Press(d, IDC_NET_CANCEL);
    };
    RunNetworkConditionsDialog(nullptr, 0);
    EXPECT_EQ(choosing, 2u);
    EXPECT_EQ(waiting, "SECONDさんが参加国を設定中です");
}

// A guest that claims the host's nation is refused: the host keeps it, and
// the final settings name no nation for the guest.
TEST_F(NetConditionsFormTest, AGuestClaimingTheHostsNationIsRefused)
{
    Connect(true);
    ResetNetSetupRefusals();
    gAction = [&](HWND d) {
        Press(d, IDC_NET_START); // Blue
        NationSetup claim = {};
        claim.nation = 1;
        claim.funds = 1;
        std::snprintf(claim.nationName, sizeof claim.nationName, "Stolen");
        TypeNameInto(GetNationTable()[kBlueRow].productionType, claim.productionTypeName);
        ASSERT_EQ(other_->SendNationSetup(claim), 0);
        ASSERT_TRUE(PumpUntil([&] { return IsNetSetupDone() != 0; }));
        Press(d, IDC_NET_START);
    };
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    EXPECT_EQ(NetSetupRefusalCount(), 1u);
    EXPECT_EQ(LastNetSetupRefusal().outcome, kNetSetupForeignNation);
    const Nation* n = GetNationTable();
    EXPECT_EQ(n[kBlueRow].controller, kControllerNetwork + 0);
    EXPECT_NE(std::string(n[kBlueRow].name, strnlen(n[kBlueRow].name, 16)), "Stolen");
    EXPECT_EQ(n[kRedRow].controller, kControllerComputer);
    ASSERT_TRUE(PumpUntil([&] { return other_->NetGetSessionState() == kNetStateConditions; }));
    EXPECT_EQ(other_->GetNetGameSettings()->setup[0].nation, 1u);
    EXPECT_EQ(other_->GetNetGameSettings()->setup[1].nation, 0u);
}

TEST_F(NetConditionsFormTest, GuestWaitsForItsTurnAndStartsWithTheHostsSettings)
{
    Connect(false);
    std::string opening, ownTurn, afterSend, done;
    bool startAtOpening = true, rowsAtOpening = true, startOnTurn = false;
    bool blueOpenOnTurn = true, redOpenOnTurn = false, startAfterSend = true;
    bool alliancesOnTurn = true;
    std::string buttonAfterSend;
    NationSetup received = {};
    gAction = [&](HWND d) {
        opening = Text(d, IDC_NET_STATUS);
        startAtOpening = On(d, IDC_NET_START);
        rowsAtOpening = On(d, RowControlId(kBlueRow, kRowName)) || On(d, IDC_FOG_OF_WAR);
        program_test::SaveWindowShot(d, "net_conditions_guest_opening.bmp");

        // The host chose Blue: message 7 names this guest.
        NationSetup blue = {};
        blue.nation = 1;
        blue.funds = 14000;
        blue.allianceMask = 0x01;
        blue.productionType = GetNationTable()[kBlueRow].productionType;
        std::snprintf(blue.nationName, sizeof blue.nationName, "Azure");
        TypeNameInto(blue.productionType, blue.productionTypeName);
        NetGameOptions options = {};
        options.turnLimit = 40;
        options.partyLimit = 30;
        options.fog = 1;
        options.controller[0] = kControllerNetwork;
        options.controller[1] = kControllerComputer;
        options.controller[2] = options.controller[3] = 1;
        options.allianceMask[0] = 0x01;
        options.allianceMask[1] = 0x02;
        ASSERT_EQ(other_->SetGameSettings(&options, &blue), 0);
        ASSERT_TRUE(PumpUntil([&] { return On(d, IDC_NET_START); }));
        ownTurn = Text(d, IDC_NET_STATUS);
        startOnTurn = On(d, IDC_NET_START);
        blueOpenOnTurn = On(d, RowControlId(kBlueRow, kRowName));
        redOpenOnTurn = On(d, RowControlId(kRedRow, kRowName));
        alliancesOnTurn = On(d, RowControlId(kBlueRow, kRowAlliance + 1)) ||
                          On(d, RowControlId(kRedRow, kRowAlliance + 0));
        program_test::SaveWindowShot(d, "net_conditions_guest_turn.bmp");

        // Red as "Player2".
        Choose(d, RowControlId(kRedRow, kRowParticipation), 0);
        Press(d, IDC_NET_START);
        ASSERT_TRUE(PumpUntil([&] {
            return other_->GetNetGameSettings()->choosingSlot == kNetNoSlot &&
                   Text(d, IDC_NET_STATUS) == "全員の設定が終了しました";
        }));
        afterSend = Text(d, IDC_NET_STATUS);
        buttonAfterSend = StartText(d);
        startAfterSend = On(d, IDC_NET_START);
        received = other_->GetNetGameSettings()->setup[1];
        program_test::SaveWindowShot(d, "net_conditions_guest_done.bmp");

        // The host starts the battle.
        NetGameSettings final = *other_->GetNetGameSettings();
        final.options.controller[1] = kControllerNetwork + 1;
        final.options.thinkLevel[1] = 2;
        final.options.productionType[1] = GetNationTable()[kRedRow].productionType;
        ASSERT_EQ(other_->SendGameSettingNext(final, 12345), 0);
        PumpUntil([&] { return !IsWindow(d) || !IsWindowVisible(d); });
    };
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    EXPECT_EQ(opening, "HOSTさんが参加国を設定中です");
    EXPECT_FALSE(startAtOpening);
    EXPECT_FALSE(rowsAtOpening);
    EXPECT_EQ(ownTurn, "GUESTさん参加国を選択してください");
    EXPECT_TRUE(startOnTurn);
    EXPECT_FALSE(blueOpenOnTurn); // the host's
    EXPECT_TRUE(redOpenOnTurn);
    EXPECT_FALSE(alliancesOnTurn); // the host's to set
    EXPECT_EQ(afterSend, "全員の設定が終了しました");
    EXPECT_EQ(buttonAfterSend, "戦場へ");
    EXPECT_FALSE(startAfterSend);
    EXPECT_EQ(received.slot, 1u);
    EXPECT_EQ(received.nation, 2u);
    // Message 9's tables: Blue the host's, Red this machine's, the limits.
    const Nation* n = GetNationTable();
    EXPECT_EQ(n[kBlueRow].controller, kControllerNetwork + 0);
    EXPECT_EQ(std::string(n[kBlueRow].name), "Azure");
    EXPECT_EQ(n[kRedRow].controller, kControllerNetwork + 1);
    EXPECT_EQ(n[2].controller, kControllerNotParticipating);
    EXPECT_EQ(GetGameHeader()->turnLimit, 40);
    EXPECT_EQ(GetGameHeader()->partyLimit, 30);
    EXPECT_TRUE(PumpUntil([] { return gStartMessages == 1; }));
}

TEST_F(NetConditionsFormTest, SettingsWithoutAnOpenFormChangeNothing)
{
    const std::vector<Nation> before(GetNationTable(), GetNationTable() + kNationCount);
    NetGameSettings settings = {};
    settings.setup[1].nation = 2;
    settings.options.controller[0] = settings.options.controller[1] = 1;
    OnNetNationSetupGuest(1, &settings);
    OnNetNationSetupHost(kNetNoSlot, &settings);
    OnNetGameSettings(&settings, 0);
    EXPECT_EQ(std::memcmp(before.data(), GetNationTable(), sizeof(Nation) * kNationCount), 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message); // a posted start would arrive now
    EXPECT_EQ(gStartMessages, 0);
}

} // namespace

// The network side of the conditions form.
#include "dialogs/net_conditions.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "dialogs/conditions_dialog.h"
#include "dialogs/net_setup.h"
#include "model/attack.h"
#include "model/game_data.h"
#include "net/net_conditions.h"
#include "net/net_game.h"
#include "window/frame_link.h"
#include "window/window_messages.h"

namespace {

const char kChooseText[] = "%sさん参加国を選択してください";
const char kChoosingText[] = "%sさんが参加国を設定中です";
const char kAllChosenText[] = "全員の設定が終了しました";
const char kToBattlefieldText[] = "戦場へ";

enum : int {
    kTypedNumberChars = 80, // a limit field read as the program reads it
    kStatusBytes = 128,
};

int gAllChosen = 0;
HWND gStartFrame = nullptr;

uint32_t GetOwnNetSlot()
{
    NetGame* net = GetNetGame();
    return net ? net->GetOwnPlayerIndex() : kNetOwnSlotUnknown;
}

bool IsHost()
{
    NetGame* net = GetNetGame();
    return net && net->IsSessionHost();
}

void SetStatus(HWND dialog, const char* format, uint32_t slot)
{
    char text[kStatusBytes];
    std::snprintf(text, sizeof text, format, GetNetPlayerName(slot));
    SetDlgItemTextA(dialog, IDC_NET_STATUS, text);
}

void SetAllChosenStatus(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_NET_STATUS, kAllChosenText);
}

void EnableStart(HWND dialog, bool on)
{
    EnableWindow(GetDlgItem(dialog, IDC_NET_START), on ? TRUE : FALSE);
}

bool ProductionAllowed()
{
    return GetGameHeader()->productionTypesInUse != 0;
}

bool ChosenByARecord(const NetGameSettings& settings, int row)
{
    for (const NationSetup& setup : settings.setup) {
        if (setup.nation == static_cast<uint32_t>(row + 1))
            return true;
    }
    return false;
}

// A row that a player chose, as this machine's tables show it.
bool HeldByAPlayer(int row)
{
    const unsigned controller = GetNationTable()[row].controller;
    return controller >= kControllerNetwork && controller < kControllerNetwork + kNetSlotCount;
}

bool TakesPartHere(int row)
{
    const unsigned controller = GetNationTable()[row].controller;
    return controller != kControllerAbsent && controller != kControllerNotParticipating;
}

// A number typed into a limit field.
uint32_t ReadTypedNumber(HWND dialog, int id)
{
    char text[kTypedNumberChars + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return static_cast<uint32_t>(ParseConditionsNumber(text));
}

// It is this guest's turn: the participating nations nobody chose yet are
// open to choose, the others stay locked.
void OpenRowsForChoosing(HWND dialog, const NetGameSettings& settings)
{
    const ConditionsNationFacts facts = ReadConditionsNationFacts();
    for (int row = 0; row < kNationCount; ++row) {
        const bool open = facts.hasBase[row] &&
                          settings.options.controller[row] != kControllerNotParticipating &&
                          !ChosenByARecord(settings, row);
        EnableNationRowControls(dialog, row, ProductionAllowed(), open ? 1 : 0, 0, 0);
    }
}

// Everybody has chosen (host): each participating nation's row as chosen or
// not.
void RefreshAllPanels(HWND dialog, const NetGameSettings& settings)
{
    const ConditionsNationFacts facts = ReadConditionsNationFacts();
    for (int row = 0; row < kNationCount; ++row) {
        if (facts.hasBase[row] && TakesPartHere(row))
            RefreshNetNationPanel(dialog, row, ChosenByARecord(settings, row) ? 1 : 0);
    }
}

// The host's step once the choosing slot reached the end: the start button,
// and each participating nation's row as chosen or not. The game's
// conditions stay as the host sent them with its own choice (they are read
// once more for the start).
void FinishChoosingOnHost(HWND dialog, const NetGameSettings& settings)
{
    SendMessageA(dialog, UM_NET_SETUP_ARRIVED, 0, 0);
    SetAllChosenStatus(dialog);
    RefreshAllPanels(dialog, settings);
}

// This turn's choice went out: the form waits, its button reads "戦場へ".
void WaitAfterChoosing(HWND dialog)
{
    EnableConditionsControls(dialog, 0);
    SetDlgItemTextA(dialog, IDC_NET_START, kToBattlefieldText);
    EnableStart(dialog, false);
}

HWND StartFrame()
{
    return gStartFrame ? gStartFrame : FrameMainWindow();
}

// The form ends for the start and the frame starts the game once the set-up
// sequence has returned (posted: the form's modal loop ends first).
void EndFormForStart(HWND dialog)
{
    if (dialog)
        EndDialog(dialog, 1);
    if (HWND frame = StartFrame())
        PostMessageA(frame, UM_START_NET_GAME, 0, 0);
    ResetPercentileSequence();
}

// Host, everybody chosen: the final settings to every machine.
void StartNetBattle(HWND dialog)
{
    NetGame* net = GetNetGame();
    if (!net)
        return;
    SetLocalGame(0);
    // Each slot's record as this machine's tables settle it (a refused claim
    // names no nation), so that every machine learns who holds what.
    NetGameSettings settings = {};
    settings.choosingSlot = kNetNoSlot;
    for (uint32_t slot = 0; slot < kNetSlotCount; ++slot)
        BuildNetNationSetup(slot, &settings.setup[slot]);
    ReadNetGameOptions(dialog, &settings.options);
    // A failed send starts nothing: the button stays for another try.
    if (net->SendGameSettingNext(settings, static_cast<uint32_t>(std::time(nullptr))) != 0)
        return;
    ApplyOwnNetGameSettings(settings);
    EndFormForStart(dialog);
}

// The choice of this machine's turn. The host's status names the next
// player before its own choice goes out; a choice that cannot be built or
// sent stops there, the form open for another try.
void SendOwnChoice(HWND dialog)
{
    if (IsHost()) {
        uint32_t next = GetOwnNetSlot();
        GetNetGame()->NextOccupiedSlot(&next);
        // The player whose turn it is: slot 1 whenever it is taken. A guest
        // that left the lobby freed its slot, and then the next taken slot
        // chooses, not a player who is gone.
        if (next != kNetNoSlot)
            SetStatus(dialog, kChoosingText, next);
        if (!SendNetGameSettings(dialog))
            return;
        WaitAfterChoosing(dialog);
        if (next == kNetNoSlot) {
            NetGameSettings own = {}; // nobody else to wait for
            BuildNetNationSetup(GetOwnNetSlot(), &own.setup[0]);
            FinishChoosingOnHost(dialog, own);
        }
        return;
    }
    if (!SendNetNationSetup(dialog))
        return;
    WaitAfterChoosing(dialog);
}

} // namespace

void OnNetConditionsOpened(HWND dialog)
{
    ClearNetSetupDone();
    ShowNetSetupTurn(dialog);
    DisableNetBattleStart(dialog);
}

void ShowNetSetupTurn(HWND dialog)
{
    SetStatus(dialog, IsHost() ? kChooseText : kChoosingText, 0);
}

void ReadNetGameOptions(HWND dialog, NetGameOptions* options)
{
    std::memset(options, 0, sizeof *options);
    options->fog = IsDlgButtonChecked(dialog, IDC_FOG_OF_WAR) == BST_CHECKED ? 1 : 0;
    options->turnLimit = ReadTypedNumber(dialog, IDC_TURN_LIMIT);
    options->partyLimit = ReadTypedNumber(dialog, IDC_PARTY_LIMIT);
    options->victoryLabels = IsDlgButtonChecked(dialog, IDC_VICTORY_LABELS) == BST_CHECKED ? 1 : 0;
    options->labelsOnBuildings =
        IsDlgButtonChecked(dialog, IDC_LABELS_ON_PARTIES) == BST_CHECKED ? 0 : 1;
    BuildNetNationTable(options);
}

// This machine's record: its one nation. False with no session or no nation.
static bool BuildOwnNationSetup(NetGame** net, NationSetup* setup)
{
    *net = GetNetGame();
    if (!*net)
        return false;
    const uint32_t own = GetOwnNetSlot();
    KeepOneNetNation(own);
    return BuildNetNationSetup(own, setup);
}

int SendNetGameSettings(HWND dialog)
{
    NetGame* net = nullptr;
    NationSetup setup;
    if (!BuildOwnNationSetup(&net, &setup))
        return 0;
    NetGameOptions options;
    ReadNetGameOptions(dialog, &options);
    return net->SetGameSettings(&options, &setup) == 0 ? 1 : 0;
}

int SendNetNationSetup(HWND)
{
    NetGame* net = nullptr;
    NationSetup setup;
    if (!BuildOwnNationSetup(&net, &setup))
        return 0;
    return net->SendNationSetup(setup) == 0 ? 1 : 0;
}

void OnNetNationSetupGuest(uint32_t choosingSlot, const NetGameSettings* settings)
{
    HWND dialog = GetNetworkConditionsDialog();
    if (!dialog || !settings)
        return;
    ApplyNetSetupRecords(*settings);
    ApplyNetGameOptions(settings->options);
    ApplyNetAllianceMasks(settings->options);
    RefreshNetworkDialog();
    if (!IsWindow(dialog))
        return;
    if (choosingSlot == GetOwnNetSlot()) {
        SetStatus(dialog, kChooseText, choosingSlot);
        OpenRowsForChoosing(dialog, *settings);
        SendMessageA(dialog, UM_NET_SETUP_STATE, 0, 0);
    } else if (choosingSlot == kNetNoSlot) {
        SetAllChosenStatus(dialog);
    } else {
        SetStatus(dialog, kChoosingText, choosingSlot);
    }
}

void OnNetNationSetupHost(uint32_t choosingSlot, const NetGameSettings* settings)
{
    HWND dialog = GetNetworkConditionsDialog();
    if (!dialog || !settings)
        return;
    ApplyNetSetupRecords(*settings);
    RefreshNetworkDialog();
    if (!IsWindow(dialog))
        return;
    if (choosingSlot == kNetNoSlot)
        FinishChoosingOnHost(dialog, *settings);
    else if (choosingSlot != GetOwnNetSlot())
        SetStatus(dialog, kChoosingText, choosingSlot);
}

void RefreshNetNationPanel(HWND dialog, int row, int chosen)
{
    if (row < 0 || row >= kNationCount || !TakesPartHere(row))
        return;
    EnableNationRowControls(dialog, row, ProductionAllowed(), 1, 1, chosen);
    if (!chosen && !HeldByAPlayer(row))
        FillParticipationCombo(dialog, row);
}

void OnNetSetupDone(HWND dialog)
{
    EnableStart(dialog, true);
    gAllChosen = 1;
}

void ClearNetSetupDone()
{
    gAllChosen = 0;
}

int IsNetSetupDone()
{
    return gAllChosen;
}

void EnableNetBattleStart(HWND dialog)
{
    if (!IsHost())
        EnableStart(dialog, true);
}

void DisableNetBattleStart(HWND dialog)
{
    if (IsHost()) {
        EnableStart(dialog, true);
        return;
    }
    EnableConditionsControls(dialog, 0);
    EnableStart(dialog, false);
}

void OnNetBattleStartButton(HWND dialog)
{
    if (gAllChosen && IsHost())
        StartNetBattle(dialog);
    else
        SendOwnChoice(dialog);
}

void OnNetGameSettings(const NetGameSettings* settings, uint32_t)
{
    // A repeated message 9 after the game started would set the game up
    // again under the players' feet: only the open form takes it.
    HWND dialog = GetNetworkConditionsDialog();
    if (!dialog || !settings)
        return;
    ApplyNetGameSettings(*settings);
    EndFormForStart(dialog);
}

void SetNetConditionsFrame(HWND frame)
{
    gStartFrame = frame;
}

int RunNetConditionsStep(HWND owner, int)
{
    return RunNetworkConditionsDialog(owner, 0);
}

void InstallNetConditionsHooks()
{
    gNetNotifyHandlers.OnNetNationSetupGuest = OnNetNationSetupGuest;
    gNetNotifyHandlers.OnNetNationSetupHost = OnNetNationSetupHost;
    gNetNotifyHandlers.OnNetGameSettings = OnNetGameSettings;
    SetNetworkConditionsRunner(RunNetConditionsStep);
}

/*
 * Takes the player from the network menu command to an agreed game, through a chain of modal
 * dialogs. The host picks a connection, names the battlefield, opens a session, waits for guests
 * and sends a map; a guest picks a connection, gives the host's address, finds a session and
 * waits. Both then go on to the conditions step. A step answers 1 to continue, and another result
 * ends the chain and closes the session. Meanwhile network notifications reach the open dialog
 * through the window registered with the frame, and leave player names, the cancel flag and the
 * start timer in file-wide state.
 */
#include "dialogs/net_setup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/lib_context.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/host_address.h"
#include "model/file_preview.h"
#include "net/net_address.h"
#include "net/net_game.h"
#include "net/socket_direct_play.h"
#include "resources/resource_ids.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/session_list_view.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kHostTitle[] = "ネットワークゲーム送信側";
const char kGuestTitle[] = "ネットワークゲーム受信側";
const char kNoBattlefieldName[] = "対戦場名称が認識できません";
const char kCannotJoin[] = "ゲームが進行中です。参加できません。";
const char kJoinCaption[] = "KorvanⅡ";
const char kOtherVersion[] =
    "ホストのプログラムのバージョン（%s）がこのプログラム（%s）と違うため、参加できません。";
const char kTooManyPlayers[] = "参加人数が多すぎます。マップを選びなおしてください。";
const char kProgramCaption[] = "Korvan Ⅱ";
const char kWelcomeText[] = "ようこそ！接続確認できました。";
const char kChoosingMapText[] = "ホストがマップを選択中です。";
const char kWaitLine[] = "┠ Ｎｏ．%d：space";
const char kWaitLastLine[] = "┗ Ｎｏ．%d：space";
const char kFreeSlotLine[] = "｜－Ｎｏ．%d：空き";
const char kHostSlotLine[] = "ホ－Ｎｏ．%d：%s(%s)";
const char kGuestSlotLine[] = "｜－Ｎｏ．%d：%s(%s)";
const char kListFontFace[] = "ＭＳ ゴシック";

const int kChatGroup = 3500;
const uint32_t kPlayerNameBytes = 17;

// ---- process-wide state of the set-up ----
char gBattlefieldName[kBattlefieldNameBytes] = {};
// Raised by a notification while a dialog may still be running, so the set-up looks at it between
// steps and the file timer on its ticks. RunNetworkGameSetup clears it at the start.
int gSetupCancelled = 0;
// Filled from the player lists. A slot that falls free keeps its last name here until another
// player takes it.
char gPlayerNames[kNetSlotCount][kPlayerNameBytes + 1] = {};
// The search state the link reported at the last toggle; StopRunningSearch does nothing while it
// is 0.
int gSearching = 0;
// Zero while no start countdown runs; the timer procedure relies on that to ignore late ticks.
UINT_PTR gStartTimer = 0;
int gStartTicks = 0;
uint32_t gAckTicks = 0;
// While this is null the conditions step counts as passed.
NetworkConditionsRunner gConditionsRunner = nullptr;

NetGameLink* Link()
{
    return gNetGamePtr ? gNetGamePtr->GetNetDirectPlayLink() : nullptr;
}

} // namespace

// Leaving may fail to close the session (the disconnect cannot be sent
// before an own player exists): the session is closed then all the same, so
// that a cancelled or failed step never leaves one open.
void LeaveAndCloseSession()
{
    NetGame* net = GetNetGame();
    if (!net)
        return;
    net->LeaveNetGame();
    // A link or a receive thread that is still there shows that the leave did not close the
    // session.
    if (net->GetNetDirectPlayLink() != nullptr || net->IsReceiveThreadRunning())
        net->CloseNetSession();
}

namespace {

bool IsLeadByte(unsigned char byte)
{
    // These are the Shift-JIS lead byte ranges. The gap from 0xA0 to 0xDF holds the half-width
    // katakana, which take one byte.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Cuts text to at most bytes - 1 bytes without splitting a double-byte
// character.
void CutText(char* text, size_t bytes)
{
    size_t i = 0;
    while (text[i]) {
        const size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
        // With bytes = 5 at most 4 are kept: after "abc" a double-byte character would need 3 + 2
        // = 5, so the text ends at "abc". A lead byte right before the terminator counts as one
        // byte, so the index cannot jump past the end. bytes must be at least 1.
        if (i + width > bytes - 1)
            break;
        i += width;
    }
    text[i] = '\0';
}

// True when text holds something besides half- and full-width spaces.
bool HasNameText(const char* text)
{
    for (size_t i = 0; text[i];) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ') {
            ++i;
        } else if (byte == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40) {
            i += 2; // the full-width space
        } else {
            // The first byte that is no space settles the answer, so other double-byte characters
            // need no stepping over.
            return true;
        }
    }
    return false;
}

void DisableChatControls(HWND dialog)
{
    // Relies on the chat controls having consecutive identifiers from the list to the send button.
    for (int id = IDC_CHAT_LIST; id <= IDC_CHAT_SEND; ++id)
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    EnableWindow(GetDlgItem(dialog, kChatGroup), FALSE);
}

HFONT SetListFont(HWND dialog)
{
    // The caller owns the returned font and must delete it, as a control does not take over a font
    // set by WM_SETFONT. When creation fails the list keeps its old font and null is returned.
    HFONT font = CreateFontA(kNetListFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, kListFontFace);
    if (font)
        SendDlgItemMessageA(dialog, IDC_NET_DIALOG_LIST, WM_SETFONT, reinterpret_cast<WPARAM>(font),
                            FALSE);
    return font;
}

void SetStatusText(const char* text)
{
    // Without an open network dialog the text is dropped, not kept for the next one.
    HWND dialog = FrameNetDialogWindow();
    if (dialog && IsWindow(dialog))
        SetDlgItemTextA(dialog, IDC_NET_DIALOG_STATUS, text);
}

// ---- connection dialog IDD_NET_CONNECT
// ------------------------------------------------------------

struct ConnectState {
    // Lives on the stack of ShowNetConnectDialog, which stays in place as long as the modal dialog
    // runs.
    bool host;
    Win32SessionListView* view;
};

void OnConnectInit(HWND dialog, ConnectState* state)
{
    // Until this is stored the dialog procedure reads a null state, hence its check in WM_DESTROY.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    SetWindowTextA(dialog, state->host ? kHostTitle : kGuestTitle);
    state->view =
        new Win32SessionListView(GetDlgItem(dialog, IDC_NET_CONNECTION_LIST), nullptr, nullptr);
    NetGameLink* link = Link();
    if (!link)
        return;
    link->EnumConnectionsToList(state->view);
    char name[kPlayerNameBytes + 1];
    const char* computer = GetComputerNameString();
    // The computer's name becomes the player name, or an empty text when there is none.
    CopyNetText(name, sizeof name, computer ? computer : "");
    link->SetLinkPlayerName(name);
}

void OnConnectOk(HWND dialog)
{
    NetGameLink* link = Link();
    int status = 0;
    // Only a successful call that also reports status 2 ends the dialog; otherwise it stays open
    // for another choice.
    if (link && link->InitSelectedConnection(&status) && status == 2)
        EndDialog(dialog, 1);
}

void OnConnectDestroy(ConnectState* state)
{
    NetGameLink* link = Link();
    // The link holds a plain pointer to the view, so it is cleared before the delete, but only if
    // no other view has taken its place.
    if (link && link->view == state->view)
        link->view = nullptr;
    delete state->view;
    state->view = nullptr;
}

INT_PTR CALLBACK NetConnectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ConnectState* state = reinterpret_cast<ConnectState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        OnConnectInit(dialog, reinterpret_cast<ConnectState*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnConnectOk(dialog);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        if (state)
            OnConnectDestroy(state);
        return FALSE;
    }
    return FALSE;
}

// ---- battlefield name IDD_BATTLEFIELD_NAME
// -----------------------------------------------------------------

void OnBattlefieldInit(HWND dialog)
{
    SetWindowTextA(dialog, kHostTitle);
    // The limit holds for typing only. Text set by the program, such as the computer name below,
    // can be longer, so the OK handler cuts it again.
    SendDlgItemMessageA(dialog, IDC_BATTLEFIELD_EDIT, EM_LIMITTEXT, kBattlefieldEditLimit, 0);
    const char* computer = GetComputerNameString();
    SetDlgItemTextA(dialog, IDC_BATTLEFIELD_EDIT, computer ? computer : "");
}

void OnBattlefieldOk(HWND dialog)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, IDC_BATTLEFIELD_EDIT, text, sizeof text);
    // The added 1 is the terminator's place: at most kBattlefieldKeptChars bytes remain, without
    // half a character at the end.
    CutText(text, kBattlefieldKeptChars + 1);
    std::snprintf(gBattlefieldName, sizeof gBattlefieldName, "%s", text);
    // A name of nothing but spaces, or an empty one, keeps the dialog open, though the stored name
    // has been replaced by then.
    if (!HasNameText(gBattlefieldName)) {
        ShowProgramMessageBox(dialog, kNoBattlefieldName, kHostTitle, MB_OK);
        return;
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK BattlefieldNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnBattlefieldInit(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnBattlefieldOk(dialog);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// ---- host select IDD_HOST_SELECT
// ----------------------------------------------------------------------

// The link's status changes reach the search dialog as message 2025.
class DialogLinkNotifier : public LinkOwnerNotifier {
public:
    explicit DialogLinkNotifier(HWND dialog) : dialog_(dialog) {}
    void NotifyLinkOwner(int kind, const char* text) override
    {
        // SendMessage returns only after the dialog has handled the status, so the text need not
        // outlive this call.
        SendMessageA(dialog_, UM_NET_SESSION_LIST, static_cast<WPARAM>(kind),
                     reinterpret_cast<LPARAM>(text));
    }

private:
    HWND dialog_;
};

struct HostSelectState {
    // The view, the notifier and the font belong to the dialog and are freed in
    // OnHostSelectDestroy; the link merely borrows the first two.
    Win32SessionListView* view;
    DialogLinkNotifier* notifier;
    HFONT font;
};

// The link forgets the dialog's list, buttons and notifier.
void DetachSearchDialog(HostSelectState* state)
{
    NetGameLink* link = Link();
    if (!link)
        return;
    link->BindSessionButtons(nullptr);
    // A cancel comes through here twice, from the button and again from WM_DESTROY. The
    // comparisons leave alone whatever the link holds by then if it is not this dialog's.
    if (link->view == state->view)
        link->view = nullptr;
    if (link->notifier == state->notifier)
        link->notifier = nullptr;
}

void StopRunningSearch()
{
    NetGameLink* link = Link();
    if (!gSearching || !link)
        return;
    int searching = 0;
    // The toggle flips the state, so calling it on a link that has already stopped would start a
    // new search.
    if (link->searching)
        link->ToggleSessionSearch(&searching);
    gSearching = 0;
}

void InitSessionSearchControls(HWND dialog, HostSelectState* state)
{
    HWND join = GetDlgItem(dialog, IDOK);
    EnableWindow(join, FALSE);
    state->view = new Win32SessionListView(GetDlgItem(dialog, IDC_NET_DIALOG_LIST),
                                           GetDlgItem(dialog, IDC_SESSION_SEARCH_BUTTON), join);
    state->notifier = new DialogLinkNotifier(dialog);
    NetGameLink* link = Link();
    if (!link)
        return;
    // Set before the list is bound and reset, so that a status raised by those calls already finds
    // this dialog.
    link->notifier = state->notifier;
    link->BindSessionButtons(state->view);
    link->ResetSessionList(state->view);
}

void OnHostSelectInit(HWND dialog, HostSelectState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    // Registers the dialog as the place where status texts and player lists are shown.
    FrameSetNetDialogWindow(dialog);
    DisableChatControls(dialog);
    state->font = SetListFont(dialog);
    gSearching = 0;
    InitSessionSearchControls(dialog, state);
    CenterWindowAsItIs(dialog);
}

void ToggleSessionSearchButton()
{
    NetGameLink* link = Link();
    if (!link)
        return;
    int searching = 0;
    link->ToggleSessionSearch(&searching);
    gSearching = searching;
}

void JoinSelectedSession(HWND dialog)
{
    NetGame* net = GetNetGame();
    int joined = 0;
    // The call must succeed and also report a join; either one alone leaves the dialog open.
    if (net && net->JoinNetSession(&joined) && joined) {
        StopRunningSearch();
        EndDialog(dialog, 1);
        return;
    }
    // A host of another build refuses the join: say so, with both versions.
    NetGameLink* link = Link();
    const std::string hostVersion = link ? SocketRefusingVersion(link->directPlay) : "";
    // An empty version means the refusal was not about versions, and the general message below is
    // shown. After both messages the dialog stays open, so another session can be picked.
    if (!hostVersion.empty()) {
        char text[256];
        std::snprintf(text, sizeof text, kOtherVersion, hostVersion.c_str(),
                      GetSocketProgramVersion().c_str());
        ShowProgramMessageBox(dialog, text, kJoinCaption, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
        return;
    }
    ShowProgramMessageBox(dialog, kCannotJoin, kJoinCaption, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

void CancelSessionSearch(HWND dialog, HostSelectState* state)
{
    // The order matters: the search stops and the link lets go of the list while both still exist,
    // and the disconnect goes out before the session it travels over is closed.
    StopRunningSearch();
    DetachSearchDialog(state);
    if (NetGame* net = GetNetGame())
        net->SendDisconnect();
    LeaveAndCloseSession();
    EndDialog(dialog, 0);
}

void OnHostSelectCommand(HWND dialog, HostSelectState* state, int id)
{
    if (!state)
        return;
    if (id == IDC_SESSION_SEARCH_BUTTON)
        ToggleSessionSearchButton();
    else if (id == IDOK)
        JoinSelectedSession(dialog);
    else if (id == IDCANCEL)
        CancelSessionSearch(dialog, state);
}

void OnHostSelectDestroy(HostSelectState* state)
{
    // The link must be stopped and detached before the view and the notifier are deleted, or it
    // would keep pointers to freed objects. After a successful join the search is already stopped
    // and the first call does nothing.
    StopRunningSearch();
    DetachSearchDialog(state);
    delete state->view;
    state->view = nullptr;
    delete state->notifier;
    state->notifier = nullptr;
    if (state->font)
        DeleteObject(state->font);
    state->font = nullptr;
    FrameSetNetDialogWindow(nullptr);
}

// Message 2025: the link's search status (kind, text) goes back to the link,
// which sets the dialog's buttons and list from it.
void ForwardLinkStatus(WPARAM kind, LPARAM text)
{
    if (NetGameLink* link = Link())
        link->DispatchLinkStatus(static_cast<int>(kind), reinterpret_cast<const char*>(text));
}

INT_PTR CALLBACK HostSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostSelectState* state =
        reinterpret_cast<HostSelectState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        OnHostSelectInit(dialog, reinterpret_cast<HostSelectState*>(lParam));
        return TRUE;
    case UM_NET_SESSION_LIST:
        ForwardLinkStatus(wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        OnHostSelectCommand(dialog, state, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        if (state)
            OnHostSelectDestroy(state);
        return FALSE;
    }
    return FALSE;
}

// ---- connection wait IDD_CONNECT_WAIT
// ------------------------------------------------------------------

void OnConnectWaitInit(HWND dialog, HFONT* font)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(font));
    FrameSetNetDialogWindow(dialog);
    DisableChatControls(dialog);
    // Stays disabled until OnNetPlayerList, on the host, sees a guest in the list.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    *font = SetListFont(dialog);
    HWND list = GetDlgItem(dialog, IDC_NET_DIALOG_LIST);
    for (uint32_t slot = 0; slot < kNetSlotCount; ++slot) {
        char line[64];
        // Slots count from 0 but are shown from 1, and the last line gets the closing corner of
        // the frame.
        std::snprintf(line, sizeof line, slot + 1 < kNetSlotCount ? kWaitLine : kWaitLastLine,
                      static_cast<int>(slot) + 1);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    CenterWindowAsItIs(dialog);
}

void OnConnectWaitCancel(HWND dialog)
{
    // A disabled OK button means a guest's dialog or a host without guests, and the session is
    // closed right here. With the button enabled the session stays open until
    // RunNetworkMenuCommand closes it on the 0 result.
    if (!IsWindowEnabled(GetDlgItem(dialog, IDOK)))
        LeaveAndCloseSession();
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK ConnectWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HFONT* font = reinterpret_cast<HFONT*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        OnConnectWaitInit(dialog, reinterpret_cast<HFONT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // The start timer and the file timer send this command directly, so it also works while
        // the button is disabled, as it is on a guest.
        if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, 1);
        else if (LOWORD(wParam) == IDCANCEL)
            OnConnectWaitCancel(dialog);
        return TRUE;
    case WM_DESTROY:
        if (font && *font)
            DeleteObject(*font);
        FrameSetNetDialogWindow(nullptr);
        return FALSE;
    }
    return FALSE;
}

// ---- hooks ----------------------------------------------------------------------------------

// Null for a slot without a cached name: the network object's own is used.
const char* CachedPlayerName(uint32_t slot)
{
    // GetNetPlayerName gives an empty text, not null, for a slot out of range, so the first byte
    // can be read without a check.
    const char* name = GetNetPlayerName(slot);
    return name[0] ? name : nullptr;
}

} // namespace

void DisconnectNetSetup()
{
    if (NetGame* net = GetNetGame())
        net->DisconnectNetGame();
}

// ---- entry ----------------------------------------------------------------------------------

void SetNetworkSetupCancelled(int flag)
{
    gSetupCancelled = flag;
}

int IsNetworkSetupCancelled()
{
    return gSetupCancelled;
}

void MarkSetupCancelled()
{
    gSetupCancelled = 1;
}

void SetNetworkConditionsRunner(NetworkConditionsRunner runner)
{
    gConditionsRunner = runner;
}

int HostNetworkGame(HWND frame)
{
    NetGame* net = GetNetGame();
    if (!net)
        return 0;
    char address[kNetAddressBytes];
    uint16_t port = 0;
    LoadHostAddressSettings(address, sizeof address, &port);
    SetSocketNetPort(port);
    // Closing first drops a session left over from an earlier attempt before the new one is
    // opened.
    net->CloseNetSession();
    net->OpenNetSession();
    if (frame)
        SendMessageA(frame, UM_NET_REARM_NOTIFY, 0, 0);
    // The first step that fails skips the rest. The name dialog has to come before HostNetSession,
    // as it fills the battlefield name passed there.
    if (!ShowNetConnectDialog(frame, true) || !AskBattlefieldName(frame) ||
        !net->HostNetSession(kNetMaxPlayers, gBattlefieldName)) {
        LeaveAndCloseSession();
        return 0;
    }
    return 1;
}

int JoinNetworkGame(HWND frame)
{
    NetGame* net = GetNetGame();
    if (!net)
        return 0;
    net->CloseNetSession();
    net->OpenNetSession();
    if (frame)
        SendMessageA(frame, UM_NET_REARM_NOTIFY, 0, 0);
    char address[kNetAddressBytes];
    uint16_t port = 0;
    if (!ShowNetConnectDialog(frame, false) ||
        !AskHostAddress(frame, address, sizeof address, &port)) {
        LeaveAndCloseSession();
        return 0;
    }
    // Reached only when both dialogs were confirmed, so a cancel leaves the socket's address and
    // port as they were. They must be in place before the session search that follows.
    SetSocketNetAddress(address);
    SetSocketNetPort(port);
    return 1;
}

int RunNetworkGameSetup(HWND frame, bool host)
{
    gSetupCancelled = 0;
    int result = host ? RunConnectWaitDialog(frame, true) : RunHostSelectDialog(frame);
    // The two sides run the wait at different points: the host has already waited for its guests
    // and now chooses a map, while a guest has just joined and starts waiting.
    if (result && !gSetupCancelled)
        result = host ? SelectAndSendNetworkMap(frame) : RunConnectWaitDialog(frame, false);
    if (result && !gSetupCancelled)
        result = gConditionsRunner ? gConditionsRunner(frame, host ? 1 : 0) : 1;
    // The flag can be raised while the last step runs, so it overrules even a successful result.
    return gSetupCancelled ? 0 : result;
}

void RunNetworkMenuCommand(HWND frame, bool host)
{
    ResetToLocalGame();
    SetLocalGame(0);
    // A failed host or join step has already closed its session, so only the local mode is
    // restored here. A failure in the later steps must close the session as well. After success
    // the game stays in network mode with the session open.
    if (!(host ? HostNetworkGame(frame) : JoinNetworkGame(frame))) {
        SetLocalGame(1);
        return;
    }
    if (!RunNetworkGameSetup(frame, host)) {
        LeaveAndCloseSession();
        SetLocalGame(1);
    }
}

// ---- dialogs --------------------------------------------------------------------------------

int ShowNetConnectDialog(HWND owner, bool host)
{
    ConnectState state = {host, nullptr};
    // Any result other than 1 counts as a cancel.
    return RunModalDialog(MAKEINTRESOURCEA(IDD_NET_CONNECT), owner, NetConnectDlgProc,
                          reinterpret_cast<LPARAM>(&state)) == 1
               ? 1
               : 0;
}

int AskBattlefieldName(HWND owner)
{
    return RunModalDialog(MAKEINTRESOURCEA(IDD_BATTLEFIELD_NAME), owner, BattlefieldNameDlgProc,
                          0) == 1
               ? 1
               : 0;
}

const char* GetBattlefieldName()
{
    return gBattlefieldName;
}

void SetBattlefieldName(const char* name)
{
    int n = 0;
    // A null name clears the buffer. The zero fill below also terminates the text, which needs
    // kBattlefieldEditLimit to be smaller than kBattlefieldNameBytes.
    for (; name && n < kBattlefieldEditLimit && name[n]; ++n)
        gBattlefieldName[n] = name[n];
    for (; n < kBattlefieldNameBytes; ++n)
        gBattlefieldName[n] = '\0';
}

int RunHostSelectDialog(HWND owner)
{
    HostSelectState state = {nullptr, nullptr, nullptr};
    return RunModalDialog(MAKEINTRESOURCEA(IDD_HOST_SELECT), owner, HostSelectDlgProc,
                          reinterpret_cast<LPARAM>(&state)) == 1
               ? 1
               : 0;
}

// The host and a guest share the dialog: only the host's 決定 is enabled by
// the player list, and a guest's is pressed by its start timer.
int RunConnectWaitDialog(HWND owner, bool)
{
    HFONT font = nullptr;
    return RunModalDialog(MAKEINTRESOURCEA(IDD_CONNECT_WAIT), owner, ConnectWaitDlgProc,
                          reinterpret_cast<LPARAM>(&font)) == 1
               ? 1
               : 0;
}

// ---- notifications --------------------------------------------------------------------------

void OnNetWelcome(const char*)
{
    SetStatusText(kWelcomeText);
}

void OnNetPlayerList(const NetSlotData* slots)
{
    if (!slots)
        return;
    // Without an open dialog the list lines are skipped, but the player names are still stored.
    HWND dialog = FrameNetDialogWindow();
    HWND list = dialog ? GetDlgItem(dialog, IDC_NET_DIALOG_LIST) : nullptr;
    if (list)
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
    bool guestListed = false;
    for (uint32_t slot = 0; slot < kNetSlotCount; ++slot) {
        char line[128];
        const int number = static_cast<int>(slot) + 1;
        // Only the low four bits tell whether a slot is taken: 0x01 is occupied, 0x10 counts as
        // free.
        if ((slots->state[slot] & 0x0F) == 0) {
            std::snprintf(line, sizeof line, kFreeSlotLine, number);
        } else {
            char name[kNetSlotNameBytes + 1];
            char tag[kNetSlotTagBytes + 1];
            CopyNetText(name, sizeof name, slots->name[slot]);
            CopyNetText(tag, sizeof tag, slots->tag[slot]);
            CopyNetText(gPlayerNames[slot], sizeof gPlayerNames[slot], name);
            std::snprintf(line, sizeof line, slot == 0 ? kHostSlotLine : kGuestSlotLine, number,
                          name, tag);
            if (slot != 0)
                guestListed = true;
        }
        if (list)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    NetGame* net = GetNetGame();
    // The host can go on only with a guest in a slot other than 0, and the button is disabled
    // again when the last one leaves. A guest's button is not touched.
    if (dialog && net && net->IsSessionHost())
        EnableWindow(GetDlgItem(dialog, IDOK), guestListed ? TRUE : FALSE);
}

void OnNetHostChoosingMap()
{
    SetStatusText(kChoosingMapText);
}

void CALLBACK NetStartTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer does not remove a tick that is already queued, so one can still arrive after the
    // countdown has ended.
    if (gStartTimer == 0)
        return;
    // The first tick raises the count to 1 and returns, the second to 2 and goes on: the dialog is
    // confirmed after two periods of kNetStartTimerMs.
    if (++gStartTicks < 2)
        return;
    KillTimer(nullptr, gStartTimer);
    // Cleared before the command is sent, because SendMessage runs the dialog's handler at once
    // and the countdown has to be over by then.
    gStartTimer = 0;
    HWND dialog = FrameNetDialogWindow();
    if (dialog && IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void OnNetStartGame()
{
    // A repeated start message begins the countdown anew, without leaving a second timer running.
    if (gStartTimer)
        KillTimer(nullptr, gStartTimer);
    gStartTicks = 0;
    // With no window the system chooses the timer's identifier, so the returned value must be kept
    // for KillTimer. The ticks arrive through the message loop of this thread, which the modal
    // dialog keeps running.
    gStartTimer = SetTimer(nullptr, 0, kNetStartTimerMs, NetStartTimerProc);
}

UINT_PTR GetNetStartTimer()
{
    return gStartTimer;
}

const char* GetNetPlayerName(uint32_t slot)
{
    return slot < kNetSlotCount ? gPlayerNames[slot] : "";
}

// ---- map choice -----------------------------------------------------------------------------

int CheckNetPlayerCount(const FilePreview* preview)
{
    NetGame* net = GetNetGame();
    // Answers 1 when there is nothing to check, so a guest or a missing preview does not block the
    // choice.
    if (!net || !preview || !net->IsSessionHost())
        return 1;
    // Each player needs a nation: a map with 2 nations is refused for 3 occupied slots, one with 3
    // passes.
    if (preview->nationCount < net->CountOccupiedSlots()) {
        ShowProgramMessageBox(FrameNetDialogWindow(), kTooManyPlayers, kProgramCaption, MB_OK);
        return 0;
    }
    return 1;
}

void StartNetMapSelection()
{
    if (NetGame* net = GetNetGame())
        net->SendNextMapSelect();
}

// A failed send leaves the session here (the disconnect, then the leave,
// which finds the session closed when the disconnect went out) and answers
// -1; the wait dialog then ends as cancelled.
int SendSetupFileToGuests(HWND dialog, const char*)
{
    NetGame* net = GetNetGame();
    if (!net || !net->IsSessionHost())
        return 0;
    // The button is disabled here and on the owner window, so the step cannot be started again
    // while the file is on its way.
    EnableWindow(GetDlgItem(dialog, IDC_MAP_NEXT_BUTTON), FALSE);
    if (HWND owner = GetWindow(dialog, GW_OWNER))
        EnableWindow(GetDlgItem(owner, IDC_MAP_NEXT_BUTTON), FALSE);
    // Must come before the send: an acknowledgement arriving during the transfer would be wiped
    // out if the flag were cleared afterwards.
    SetTransferAcknowledged(0);
    const bool savedGame = GetPreviewFileKind() == kPreviewKindSavedGame;
    if (!(savedGame ? net->SendGameFile() : net->SendMapFile())) {
        net->DisconnectNetGame();
        net->SendDisconnect();
        return -1;
    }
    // From here OnFileAckTimer waits for the guests' answer. The tick count can be reset after the
    // timer starts, as no tick is handled before this function returns to the message loop.
    SetTimer(dialog, kDataSendTimerId, kDataSendTimerMs, nullptr);
    gAckTicks = 0;
    return 1;
}

void ResetFileAckTicks()
{
    gAckTicks = 0;
}

uint32_t GetFileAckTicks()
{
    return gAckTicks;
}

void OnFileAckTimer(HWND dialog)
{
    NetGame* net = GetNetGame();
    if (!net || !net->IsSessionHost())
        return;
    // Tested before the limit, so an acknowledgement that arrives by the last tick still counts.
    if (IsTransferAcknowledged()) {
        KillTimer(dialog, kDataSendTimerId);
        net->SendNextGameSetting();
        // A saved game starts as kind 0, another file as kind 1. This is set before the dialog is
        // confirmed, since the following steps run after that.
        SetNetStartKind(GetPreviewFileKind() == kPreviewKindSavedGame ? 0 : 1);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    // A guest that left (one that could not use the file leaves the session
    // at once) cancelled the setup: nobody is left to wait for.
    if (gAckTicks > kFileAckTickLimit || gSetupCancelled) {
        // The timer stops before the dialog is told to end, so no further tick can send the
        // command twice.
        KillTimer(dialog, kDataSendTimerId);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Counted after the test, so a limit of 10 lets 11 ticks pass and the 12th gives up.
    ++gAckTicks;
}

void InstallNetSetupHooks()
{
    gNetNotifyHandlers.OnNetWelcome = OnNetWelcome;
    gNetNotifyHandlers.OnNetPlayerList = OnNetPlayerList;
    gNetNotifyHandlers.OnNetHostChoosingMap = OnNetHostChoosingMap;
    gNetNotifyHandlers.OnNetStartGame = OnNetStartGame;
    gNetNotifyHandlers.MarkSetupCancelled = MarkSetupCancelled;
    // The wrapper is installed in place of GetNetPlayerName because it answers null, not an empty
    // text, for a name that is not known.
    gNetNotifyHandlers.GetNetPlayerName = CachedPlayerName;
}

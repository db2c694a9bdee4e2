#include "frame/net_play.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/debug_window.h"
#include "common/lib_context.h"
#include "common/message_window.h"
#include "common/version_info.h"
#include "dialogs/chat_window.h"
#include "dialogs/host_address.h"
#include "dialogs/lobby_wait.h"
#include "dialogs/net_conditions.h"
#include "dialogs/net_progress.h"
#include "dialogs/net_setup.h"
#include "dialogs/net_wait.h"
#include "dialogs/save_flow.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/phases.h"
#include "net/desktop_lobby.h"
#include "net/lobby_link.h"
#include "net/net_address.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "net/socket_direct_play.h"
#include "window/window_messages.h"

namespace {

const char kProgramCaption[] = "Korvan Ⅱ";
const char kGuestVersionRefused[] = "別の版のプログラムの参加を断りました（%s）";
const unsigned kVersionNoticeMs = 5000;

const char kMapNotUsable[] = "受信したマップを読み込めませんでした。ネットワークから切断します。";
const char kGameNotUsable[] =
    "受信したセーブデータを読み込めませんでした。ネットワークから切断します。";
const int kCmdNetDialogClosed = 20002;

HWND gNetFrame = nullptr;
HWND gNetDialogWnd = nullptr;

// The transport's own thread tells of a guest it refused for its version;
// the frame shows it (the other notices are for the developer's eyes).
void TakeTransportNotice(const SocketNotice& notice)
{
    if (notice.kind != kNoticeGuestVersionRefused) {
        OutputDebugStringA(notice.text);
        return;
    }
    HWND frame = gNetFrame;
    char* copy = _strdup(notice.version);
    if (frame == nullptr || copy == nullptr ||
        !PostMessageA(frame, UM_NET_VERSION_REFUSED, 0, reinterpret_cast<LPARAM>(copy)))
        free(copy);
}

// The hand-over: the receive thread waits in SendMessage until the main
// frame has dispatched the notification.
class FrameNotifySink : public NetNotifySink {
public:
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        HWND frame = gNetFrame;
        if (frame == nullptr)
            return 0;
        return SendMessageA(frame, UM_NET_NOTIFY, wParam, reinterpret_cast<LPARAM>(data));
    }
};

class ProgramNetUi : public NetUiPort {
public:
    void ShowNetBox(const char* text, const char* caption) override
    {
        ShowProgramMessageBox(nullptr, text, caption, MB_OK | MB_SYSTEMMODAL);
    }
    void ShowNetMessageWindow(const char* text, const char* title, uint32_t ms,
                              NetCloseCallback onClose) override
    {
        ShowMessageWindow(gNetFrame, text, title, onClose, ms);
    }
    // Read once at start-up: the receive thread asks for it too.
    void GetFileVersionText(char* out, size_t bytes) override
    {
        std::snprintf(out, bytes, "%s", version_);
    }
    void StepSendProgress(uint32_t index, uint32_t count) override
    {
        ::StepSendProgress(index, count);
    }
    void StepReceiveProgress(uint32_t index, uint32_t count) override
    {
        ::StepReceiveProgress(index, count);
    }
    void HideSendProgress() override { ::HideSendProgress(); }
    void HideReceiveProgress() override { ::HideReceiveProgress(); }
    void CancelNetDialog() override
    {
        if (gNetDialogWnd != nullptr && IsWindow(gNetDialogWnd)) {
            SendMessageA(gNetDialogWnd, WM_COMMAND, IDCANCEL, 0);
            SendMessageA(gNetDialogWnd, WM_COMMAND, kCmdNetDialogClosed, 0);
        }
    }
    void CloseGameWindow() override
    {
        if (gNetFrame != nullptr)
            SendMessageA(gNetFrame, UM_CLOSE_GAME, 0, 0);
    }
    void ReportTransferFailure(uint16_t kind) override
    {
        ShowProgramMessageBox(gNetFrame, kind == kTransferKindMap ? kMapNotUsable : kGameNotUsable,
                              kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    }

    void NotifyNetGameStarted() override
    {
        if (gNetFrame != nullptr)
            SendMessageA(gNetFrame, UM_NET_GAME_STARTED, 0, 0);
    }
    void EnableNetStartButton() override
    {
        if (gNetDialogWnd != nullptr && IsWindow(gNetDialogWnd))
            SendMessageA(gNetDialogWnd, UM_NET_SETUP_ARRIVED, 0, 0);
    }
    // The debug input dialog over the main frame.
    bool AskDebugChatLine(char* out, size_t bytes) override
    {
        DebugWindow input;
        input.keepObject = 1;
        input.window = gNetFrame;
        const char* typed = input.AskDebugInput();
        input.window = nullptr; // the frame is not the input's to destroy
        if (!typed || bytes == 0)
            return false;
        std::snprintf(out, bytes, "%s", typed);
        return true;
    }

    void ReadVersion()
    {
        VersionInfo info;
        const char* text = info.GetVersionString(kVersionFileVersion);
        std::snprintf(version_, sizeof version_, "%s", text ? text : "");
    }

private:
    char version_[kNetVersionBytes] = {};
};

FrameNotifySink gSink;
ProgramNetUi gNetUi;
Win32LobbyWaitPort gLobbyWait(ShowProgramMessageBox);

int SendChatLine(uint16_t mask, const char* text, int named)
{
    return gNetGame ? static_cast<int>(gNetGame->SendChat(mask, text, named != 0)) : -1;
}

int OwnSlot()
{
    return gNetGame ? static_cast<int>(gNetGame->GetOwnPlayerIndex()) : -1;
}

int SlotNation(int slot)
{
    return gNetGame ? static_cast<int>(gNetGame->GetSlotNation(static_cast<uint32_t>(slot))) : -1;
}

// The developer menu's guest set-up (40001) runs the set-up sequence itself.
int RunSetupSequence(HWND owner, int host)
{
    return RunNetworkGameSetup(owner, host != 0);
}

const ChatNetPort kChatPort = {SendChatLine, OwnSlot, SlotNation};

// The address and port the player last gave (or the defaults) for the
// session search and the host's listening port.
void ApplyAddressSettings()
{
    char address[kNetAddressBytes];
    uint16_t port = 0;
    LoadHostAddressSettings(address, sizeof address, &port);
    SetSocketNetAddress(address);
    SetSocketNetPort(port);
}

} // namespace

bool StartNetPlay(HWND frame)
{
    gNetFrame = frame;
    InstallSocketDirectPlay();
    // The program is started from the desktop: its lobby answers that no
    // lobby launched it. A lobby installed before (a test's) stays.
    if (!GetDirectPlayLobbyCreator())
        InstallDesktopLobby();
    SetLobbyWaitPort(&gLobbyWait);
    SetLinkComputerNameSource(GetComputerNameString);
    ApplyAddressSettings();
    SetSocketNoticeSink(TakeTransportNotice);
    gNetUi.ReadVersion();

    delete gNetGamePtr;
    gNetGamePtr = new NetGame();
    gNetGamePtr->SetNetUiPort(&gNetUi);
    gNetGamePtr->SetNetNotify(&gSink);
    InstallNetPlayHooks();
    SetChatNetPort(&kChatPort);
    gNetNotifyHandlers.AddChatLine = AddChatLine;
    InstallNetSetupHooks();
    SetNetworkGameSetupRoutine(RunSetupSequence);
    InstallNetConditionsHooks();
    InstallNetSync();
    return gNetGamePtr->StartLobbyGame() != 0;
}

void EndNetPlay()
{
    SetSocketNoticeSink(nullptr);
    UninstallNetSync();
    DestroyNetWaitWindow();
    delete gNetGamePtr;
    gNetGamePtr = nullptr;
    SetChatNetPort(nullptr);
    gNetNotifyHandlers.AddChatLine = nullptr;
    SetNetworkGameSetupRoutine(nullptr);
    gNetDialogWnd = nullptr;
    gNetFrame = nullptr;
}

void OnNetVersionRefused(LPARAM lParam)
{
    char* version = reinterpret_cast<char*>(lParam);
    // One notice at a time: a burst of refused joins shows the first.
    static DWORD shownAt = 0;
    static bool shown = false;
    const DWORD now = GetTickCount();
    if (!shown || now - shownAt >= kVersionNoticeMs) {
        shown = true;
        shownAt = now;
        char text[kMessageWindowTextBytes];
        std::snprintf(text, sizeof text, kGuestVersionRefused, version ? version : "");
        ShowMessageWindow(gNetFrame, text, kProgramCaption, nullptr, kVersionNoticeMs);
    }
    free(version);
}

void LeaveRunningNetGame()
{
    if (gNetGamePtr == nullptr || GetGameModeBlock() == nullptr || IsLocalGame())
        return;
    LeaveAndCloseSession();
}

void RearmNetNotify(HWND frame)
{
    gNetFrame = frame;
    if (gNetGamePtr)
        gNetGamePtr->SetNetNotify(&gSink);
}

LRESULT OnNetNotifyMessage(WPARAM wParam, LPARAM lParam)
{
    if (gNetGamePtr == nullptr)
        return 0;
    return static_cast<LRESULT>(gNetGamePtr->DispatchNetNotify(
        static_cast<uint32_t>(wParam), reinterpret_cast<const void*>(lParam)));
}

void SetNetDialogWindow(HWND dialog)
{
    gNetDialogWnd = dialog;
}

HWND GetNetDialogWindow()
{
    return gNetDialogWnd;
}

bool RunNetPlayIdleStep()
{
    if (gNetGamePtr == nullptr || !GetGameModeBlock() || !GetGameHeader())
        return false;
    // Work waits when the host has a turn step due or the computer plays a
    // nation here; then the loop comes back at once instead of sleeping.
    // While the game waits for another machine the loop sleeps until a
    // message comes (the received ones are sent to the main frame).
    return RunNetIdleStep() != 0;
}

// The way into a network game, from the menu command to the conditions
// exchange: the connection dialog (IDD_NET_CONNECT), the battlefield name (IDD_BATTLEFIELD_NAME),
// the guest's host search (IDD_HOST_SELECT) and the wait for the players (IDD_CONNECT_WAIT); the
// notifications shown in the open network dialog (welcome, player list, the
// host choosing the map, the start); and the host's side of the map choice
// (the player count check, the map sent to the guests, the acknowledgement
// wait).
#pragma once

#include <windows.h>

#include <cstdint>

#include "resources/resource_ids.h"

struct FilePreview;
struct NetSlotData;

enum : int {

    kBattlefieldNameBytes = 16,
    kBattlefieldEditLimit = 15,
    kBattlefieldKeptChars = 14,
    kNetStartTimerMs = 100,
    kFileAckTickLimit = 300,
    kNetListFontHeight = 18,
};

// The menu commands IDM_HOST_NETWORK_GAME (host) and IDM_JOIN_NETWORK_GAME (join): back to a local
// game, then host or join, then the set-up; on failure the network game is left and the game is
// local again.
void RunNetworkMenuCommand(HWND frame, bool host);

// The steps of the entry (1 when done, 0 when failed or cancelled; a failed
// step has left the network game and closed the session).
int HostNetworkGame(HWND frame);
int JoinNetworkGame(HWND frame);
int RunNetworkGameSetup(HWND frame, bool host);
void SetNetworkSetupCancelled(int flag);
int IsNetworkSetupCancelled();

// The conditions exchange that ends the set-up: (owner, is host) -> the
// dialog's result. With none installed the set-up counts it as done (1).
using NetworkConditionsRunner = int (*)(HWND owner, int host);
void SetNetworkConditionsRunner(NetworkConditionsRunner runner);

// The dialogs (their results: 1 to go on, 0 cancelled).
int ShowNetConnectDialog(HWND owner, bool host);
int AskBattlefieldName(HWND owner);
int RunHostSelectDialog(HWND owner);
int RunConnectWaitDialog(HWND owner, bool host);
const char* GetBattlefieldName();
// The battlefield name set without the dialog: the first
// kBattlefieldEditLimit bytes of name (to its end when shorter).
void SetBattlefieldName(const char* name);

// The notification handlers shown in the open network dialog.
void OnNetWelcome(const char* sessionName);
void OnNetPlayerList(const NetSlotData* slots);
void OnNetHostChoosingMap();
void OnNetStartGame();
// The start timer of a guest (a thread timer of the main thread): the
// first tick only counts, the second ends the open dialog with 1.
void CALLBACK NetStartTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
UINT_PTR GetNetStartTimer(); // 0 while none runs
// The name cached from the last player list for a slot ("" when none).
const char* GetNetPlayerName(uint32_t slot);
// A player's leaving cancelled the set-up.
void MarkSetupCancelled();

// The host's map choice (dialogs/file_dialogs.h), each doing nothing
// without a network game (every count accepted, the send failing).
// 1 when the previewed map offers nations for every connected player
// (otherwise its message has been shown).
int CheckNetPlayerCount(const FilePreview* preview);
// The guests are told that the host is choosing the map.
void StartNetMapSelection();
// The chosen file to the guests and the acknowledgement timer started on the
// dialog: 1. When the file cannot be sent the host disconnects and leaves:
// -1. 0 without a network game or on a guest.
int SendSetupFileToGuests(HWND dialog, const char* path);
void ResetFileAckTicks();
// One acknowledgement tick: ends the dialog with 1 once every guest has
// acknowledged, with 0 after 300 ticks or when a guest left.
void OnFileAckTimer(HWND dialog);
uint32_t GetFileAckTicks();
// The network game disconnected; then left with its session closed (also
// when leaving could not be sent).
void DisconnectNetSetup();
void LeaveAndCloseSession();

// Fills the network notification handlers with the routines above.
void InstallNetSetupHooks();

// Network play's ties to the program: the network object's life from the
// start-up to the exit, the session providers it uses (sockets, and the
// desktop's lobby that never started us), the hand-over of every network
// notification to the main frame (message 2026) and what network play shows
// (boxes, the player-left notice, the transfer's progress windows, the chat).
#pragma once

#include <windows.h>

// Start-up: makes the network object notify the frame, installs the
// providers and ports, and runs the lobby start. false when the lobby start
// failed: the caller tells the player and ends the program.
bool StartNetPlay(HWND frame);
// Exit: closes any session and deletes the network object.
void EndNetPlay();

// The end of the map window and of the map view frame: a network game is
// left (the others hear it) and its session closed, also when the leave
// could not be sent (the host is already gone). Nothing in a local game.
void LeaveRunningNetGame();

// Message 2027: the network object notifies the frame again.
void RearmNetNotify(HWND frame);
// Message 2026 on the main thread: the game's reaction to one notification.
LRESULT OnNetNotifyMessage(WPARAM wParam, LPARAM lParam);
// The transport refused a guest of another version (lParam: its version,
// a heap copy this frees): the host's player is told for a few seconds.
void OnNetVersionRefused(LPARAM lParam);

// The network dialog now open (null when none): it gets IDCANCEL and command
// 20002 when a player's leaving cancels the set-up (the conditions form
// takes the chat lines itself, SetChatWindow).
void SetNetDialogWindow(HWND dialog);
HWND GetNetDialogWindow();

// The main loop's idle step in a network game: true when there was work (the
// loop then does not wait for messages).
bool RunNetPlayIdleStep();

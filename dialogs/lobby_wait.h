// The wait of a lobby guest, as the program shows it: dialog 108 of the
// resource library ("接続中．．．", ｷｬﾝｾﾙ), modal and without an owner, whose
// 250 ms timer 0 runs LobbyWaitTick until the wait ends; and the program's
// LobbyWaitPort, which shows that dialog and the lobby start's boxes.
#pragma once

#include <windows.h>

#include "net/lobby_link.h"

enum : UINT_PTR {
    kLobbyWaitTimerId = 0,
};

// Shows the dialog and runs the wait; false when the dialog could not be
// made.
bool RunLobbyWaitDialog(LobbyWait* wait);

INT_PTR CALLBACK LobbyWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Tests: called once with the dialog inside its own modal loop, after its
// initialisation (timer running), so that a test can post ticks or press
// ｷｬﾝｾﾙ. Null removes the hook.
using LobbyWaitDialogHook = void (*)(HWND dialog);
void SetLobbyWaitDialogHook(LobbyWaitDialogHook hook);

// The program's port. Boxes go through the given function (the program
// passes ShowProgramMessageBox) as system-modal boxes without owner and
// with an empty caption.
class Win32LobbyWaitPort : public LobbyWaitPort {
public:
    using BoxFunction = int (*)(HWND owner, const char* text, const char* caption, UINT style);
    explicit Win32LobbyWaitPort(BoxFunction box) : box_(box) {}
    bool RunLobbyWait(LobbyWait* wait) override;
    void ShowLobbyBox(const char* text) override;

private:
    BoxFunction box_;
};

// Modal dialogs of the program, run so that tests can answer them: every
// modal dialog goes through RunModalDialog, and when a test has set the
// dialog hook it is called once with the dialog window just after the
// dialog's WM_INITDIALOG, inside the dialog's own modal loop. The hook then
// clicks, types or ends the dialog by the messages a person's input sends.
#pragma once

#include <windows.h>

// Every modal dialog and message box of the program runs inside one of these
// (RunModalDialog, ShowProgramMessageBox and the common file dialogs make
// one): the player's controls are frozen while it is up, as modal windows
// that interrupt play are, with EnableUserControls (0, 1) before and (1, 1)
// after. The tool window and the command window are pop-ups of their own,
// which the system's disabling of a dialog's owner does not reach; frozen,
// nothing behind the dialog ends a phase, starts a turn or opens a window.
// Freezes are counted, so one inside another thaws only its own. A box shown
// from another thread than the main frame's freezes nothing.
class ModalUserControlsFreeze {
public:
    ModalUserControlsFreeze();
    ~ModalUserControlsFreeze();
    ModalUserControlsFreeze(const ModalUserControlsFreeze&) = delete;
    ModalUserControlsFreeze& operator=(const ModalUserControlsFreeze&) = delete;

private:
    bool held_;
};
// Whether a modal dialog or box of the main frame's thread is up: the
// pop-ups around the map that open a dialog on a click (the selected unit's
// picture) open nothing then.
bool IsModalWindowUp();

// templateName is a resource name or MAKEINTRESOURCEA(id).
INT_PTR RunModalDialog(const char* templateName, HWND owner, DLGPROC proc, LPARAM param);

// Called with the dialog and its template's name (a numeric template as
// "#<id>"). Null removes the hook.
using ModalDialogHook = void (*)(HWND dialog, const char* templateName);
void SetModalDialogHook(ModalDialogHook hook);

// A modeless dialog or a window that the program waits on through its own
// loop (turn-start wait, reveal pages) asks the hook too, with a name of its
// own; true when a hook took it.
bool OfferWindowToTestHook(HWND window, const char* name);

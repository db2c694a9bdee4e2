// Modal dialogs of the program, run so that tests can answer them: every
// modal dialog goes through RunModalDialog, and when a test has set the
// dialog hook it is called once with the dialog window just after the
// dialog's WM_INITDIALOG, inside the dialog's own modal loop. The hook then
// clicks, types or ends the dialog by the messages a person's input sends.
#pragma once

#include <windows.h>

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

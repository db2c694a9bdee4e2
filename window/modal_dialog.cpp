// Modal dialogs run so that tests can answer them. RunModalDialog puts a
// procedure of its own in front of the dialog's: every message goes on to the
// real procedure unchanged; after the real WM_INITDIALOG the dialog posts
// itself a private message, and on it (inside the dialog's own modal loop,
// with the dialog fully set up and shown) the test hook gets the dialog.
#include "window/modal_dialog.h"

#include <cstdio>

#include "window/child_windows.h"

namespace {

// What the front procedure needs of one running dialog; lives on
// RunModalDialog's stack for the time of the dialog.
struct ModalDialogRun {
    DLGPROC proc;
    LPARAM param;
    const char* templateName;
};

const char kRunProperty[] = "KorvanModalDialogRun";

ModalDialogHook gModalDialogHook = nullptr;
// The run whose dialog is being created: its first messages (WM_SETFONT,
// WM_INITDIALOG) arrive before the run is attached to the window.
ModalDialogRun* gStartingRun = nullptr;

UINT HookMessage()
{
    static const UINT message = RegisterWindowMessageA("KorvanModalDialogHook");
    return message;
}

ModalDialogRun* RunOf(HWND dialog)
{
    ModalDialogRun* run = static_cast<ModalDialogRun*>(GetPropA(dialog, kRunProperty));
    if (run || !gStartingRun)
        return run;
    run = gStartingRun;
    gStartingRun = nullptr;
    SetPropA(dialog, kRunProperty, run);
    return run;
}

void OfferDialogToHook(HWND dialog, const ModalDialogRun* run)
{
    if (!gModalDialogHook)
        return;
    char numbered[16];
    const char* name = run->templateName;
    if (IS_INTRESOURCE(name)) {
        std::snprintf(numbered, sizeof numbered, "#%u",
                      static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
        name = numbered;
    }
    gModalDialogHook(dialog, name);
}

INT_PTR CALLBACK FrontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModalDialogRun* run = RunOf(dialog);
    if (!run)
        return FALSE;
    if (message == HookMessage() && HookMessage() != 0) {
        OfferDialogToHook(dialog, run);
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        const INT_PTR result = run->proc ? run->proc(dialog, message, wParam, run->param) : TRUE;
        if (gModalDialogHook)
            PostMessageA(dialog, HookMessage(), 0, 0);
        return result;
    }
    const INT_PTR result = run->proc ? run->proc(dialog, message, wParam, lParam) : FALSE;
    if (message == WM_NCDESTROY)
        RemovePropA(dialog, kRunProperty);
    return result;
}

} // namespace

namespace {
// Modal windows of the main frame's thread up now.
int gModalWindowsUp = 0;
} // namespace

ModalUserControlsFreeze::ModalUserControlsFreeze()
{
    HWND frame = GetChildWindow(kChildMainFrame);
    held_ = !frame || GetWindowThreadProcessId(frame, nullptr) == GetCurrentThreadId();
    if (!held_)
        return;
    ++gModalWindowsUp;
    EnableUserControls(0, 1);
}

ModalUserControlsFreeze::~ModalUserControlsFreeze()
{
    if (!held_)
        return;
    EnableUserControls(1, 1);
    --gModalWindowsUp;
}

bool IsModalWindowUp()
{
    return gModalWindowsUp > 0;
}

INT_PTR RunModalDialog(const char* templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const ModalUserControlsFreeze freeze;
    ModalDialogRun run = {proc, param, templateName};
    ModalDialogRun* outer = gStartingRun;
    gStartingRun = &run;
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), templateName, owner,
                                           FrontDialogProc, reinterpret_cast<LPARAM>(&run));
    // A dialog that failed before its first message leaves the run unused.
    if (gStartingRun == &run)
        gStartingRun = outer;
    return result;
}

void SetModalDialogHook(ModalDialogHook hook)
{
    gModalDialogHook = hook;
}

bool OfferWindowToTestHook(HWND window, const char* name)
{
    if (!gModalDialogHook)
        return false;
    gModalDialogHook(window, name ? name : "");
    return true;
}

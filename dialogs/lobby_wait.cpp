// The lobby wait dialog and the program's lobby port (see lobby_wait.h). The
// waiting itself (the poll, its limit, ｷｬﾝｾﾙ) is LobbyWait of the core; the
// dialog only gives it its ticks and ends when it says so.
#include "dialogs/lobby_wait.h"

#include "common/lib_context.h"
#include "reslib/jtlibr.h"

namespace {

LobbyWaitDialogHook gLobbyWaitDialogHook = nullptr;

UINT HookMessage()
{
    // Registered once, on the first call, and kept; Windows gives the same number for the same
    // string for the rest of the session, and 0 when registration fails.
    static const UINT message = RegisterWindowMessageA("KorvanLobbyWaitHook");
    return message;
}

HMODULE ResourceLibrary()
{
    // The context's library comes first; the handle from GetLibRHandle is the fallback when the
    // context has none.
    HMODULE library = GetResourceLibrary(GetLibContext());
    return library ? library : static_cast<HMODULE>(GetLibRHandle());
}

LobbyWait* WaitOf(HWND dialog)
{
    return reinterpret_cast<LobbyWait*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void OnInitDialog(HWND dialog, LobbyWait* wait)
{
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wait));
    SetTimer(dialog, kLobbyWaitTimerId, kLobbyWaitIntervalMs, nullptr);
    // Posted rather than called, so the hook runs from the modal loop after WM_INITDIALOG has
    // returned and the timer exists.
    if (gLobbyWaitDialogHook)
        PostMessageA(dialog, HookMessage(), 0, 0);
}

void OnTimer(HWND dialog, LobbyWait* wait)
{
    // A true result from the tick means the wait is over, whatever its outcome.
    if (wait && LobbyWaitTick(wait))
        EndDialog(dialog, 0);
}

void OnCommand(HWND dialog, LobbyWait* wait, int id)
{
    if (id != IDCANCEL)
        return;
    // The wait is told first, so it already knows of the cancel when RunLobbyWaitDialog returns to
    // its caller.
    if (wait)
        CancelLobbyWait(wait);
    EndDialog(dialog, 0);
}

} // namespace

INT_PTR CALLBACK LobbyWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    LobbyWait* wait = WaitOf(dialog);
    // A failed registration gives 0, which equals WM_NULL; without the second test such a message
    // would be taken for the hook's.
    if (message == HookMessage() && HookMessage() != 0) {
        if (gLobbyWaitDialogHook)
            gLobbyWaitDialogHook(dialog);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, reinterpret_cast<LobbyWait*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kLobbyWaitTimerId)
            OnTimer(dialog, wait);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, wait, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kLobbyWaitTimerId);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunLobbyWaitDialog(LobbyWait* wait)
{
    const INT_PTR ended =
        DialogBoxParamA(ResourceLibrary(), MAKEINTRESOURCEA(kLobbyWaitTemplate), nullptr,
                        LobbyWaitDlgProc, reinterpret_cast<LPARAM>(wait));
    // Both ways of ending the dialog use code 0, so true here says just that the dialog ran;
    // whether the wait was cancelled has to be read from the LobbyWait.
    return ended != -1;
}

void SetLobbyWaitDialogHook(LobbyWaitDialogHook hook)
{
    gLobbyWaitDialogHook = hook;
}

bool Win32LobbyWaitPort::RunLobbyWait(LobbyWait* wait)
{
    return RunLobbyWaitDialog(wait);
}

void Win32LobbyWaitPort::ShowLobbyBox(const char* text)
{
    // With a null function the text is dropped and nothing is shown.
    if (box_)
        box_(nullptr, text, "", MB_OK | MB_SYSTEMMODAL);
}

/*
 * Keeps a single modeless notice behind one global handle. The show routine creates the window
 * when the handle is null and otherwise just shows it again. After that a repeating timer or a
 * close request hides it, and destruction clears the handle so that a later show can start afresh.
 * The dialog procedure hands its messages to the small handlers above it.
 */
#include "dialogs/net_wait.h"

#include "net/net_sync.h"
#include "window/frame_link.h"
#include "window/window_place.h"

namespace {

HWND gNetWaitWindow = nullptr;

void OnNetWaitInit(HWND dialog)
{
    CenterWindowAsItIs(dialog);
    SetTimer(dialog, kNetWaitTimerId, kNetWaitTimerMs, nullptr);
}

// The timer keeps running while the notice is hidden; a tick then has
// nothing to do.
void OnNetWaitTimer(HWND dialog)
{
    if (IsWindowVisible(dialog) && NetWaitShouldClose())
        ShowWindow(dialog, SW_HIDE);
}

void OnNetWaitDestroy(HWND dialog)
{
    KillTimer(dialog, kNetWaitTimerId);
    // The window can also go down together with its owner, without DestroyNetWaitWindow. A handle
    // left behind would keep ShowNetWaitWindow from making a new notice.
    if (gNetWaitWindow == dialog)
        gNetWaitWindow = nullptr;
}

} // namespace

INT_PTR CALLBACK NetWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnNetWaitInit(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == kNetWaitTimerId)
            OnNetWaitTimer(dialog);
        return TRUE;
    case WM_CLOSE:
        // Hiding instead of destroying keeps the handle and the timer for the next show.
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    case WM_DESTROY:
        OnNetWaitDestroy(dialog);
        return FALSE;
    }
    return FALSE;
}

void ShowNetWaitWindow()
{
    if (gNetWaitWindow == nullptr)
        gNetWaitWindow =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_NET_WAIT),
                               FrameMainWindow(), NetWaitDlgProc, 0);
    if (gNetWaitWindow == nullptr)
        return;
    ShowWindow(gNetWaitWindow, SW_SHOWNA);
    UpdateWindow(gNetWaitWindow);
}

HWND GetNetWaitWindow()
{
    return gNetWaitWindow;
}

void DestroyNetWaitWindow()
{
    if (gNetWaitWindow != nullptr)
        DestroyWindow(gNetWaitWindow);
    gNetWaitWindow = nullptr;
}

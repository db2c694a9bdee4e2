#include "dialogs/net_wait.h"

#include "frame/main_frame.h"
#include "net/net_sync.h"

namespace {

HWND gNetWaitWindow = nullptr;

void CentreOnScreen(HWND dialog)
{
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnNetWaitInit(HWND dialog)
{
    CentreOnScreen(dialog);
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
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kNetWaitTemplate),
                               GetMainWindow(), NetWaitDlgProc, 0);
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

void InstallNetWaitDialog()
{
    gNetSyncHooks.ShowWaitDialog = ShowNetWaitWindow;
}

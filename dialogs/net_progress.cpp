/*
 * Shows how far a file transfer has got in two modeless windows, one for sending and one for
 * receiving, whose handles live in two file-wide variables. The public functions pass the right
 * handle to shared helpers. No separate flag marks a running transfer: a step that finds its
 * window hidden starts a fresh bar, so each transfer has to end with a hide before the next
 * begins.
 */
#include "dialogs/net_progress.h"

#include <commctrl.h>

namespace {

HWND gSendProgress = nullptr;
HWND gReceiveProgress = nullptr;

// Centred over the owner (over the screen without one).
void CentreOverOwner(HWND dialog)
{
    RECT outer;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !GetWindowRect(owner, &outer))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &outer, 0);
    RECT own;
    GetWindowRect(dialog, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    // An owner from 100 to 900 and a dialog 300 wide give x = 100 + (800 - 300) / 2 = 350.
    int x = outer.left + ((outer.right - outer.left) - width) / 2;
    int y = outer.top + ((outer.bottom - outer.top) - height) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK NetProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CentreOverOwner(dialog);
        return TRUE;
    case WM_COMMAND:
        // No buttons: a transfer is not cancelled from here.
        return TRUE;
    }
    return FALSE;
}

HWND CreateProgress(HWND owner, int templateId)
{
    // The progress bar's window class must be registered before the template is loaded, or the
    // dialog cannot be created.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner,
                              NetProgressDlgProc, 0);
}

void Step(HWND dialog, unsigned index, unsigned count)
{
    if (dialog == nullptr)
        return;
    HWND bar = GetDlgItem(dialog, IDC_NET_PROGRESS_BAR);
    if (!IsWindowVisible(dialog)) {
        // The first step only sets up and shows the bar at 0; with a count of 5, the fifth step
        // leaves it at 4.
        SendMessageA(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(count));
        SendMessageA(bar, PBM_SETSTEP, 1, 0);
        SendMessageA(bar, PBM_SETPOS, 0, 0);
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        // Paints at once, without waiting for the message loop to get round to it.
        UpdateWindow(dialog);
        return;
    }
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    UpdateWindow(bar);
}

void Hide(HWND dialog)
{
    if (dialog != nullptr && IsWindowVisible(dialog))
        ShowWindow(dialog, SW_HIDE);
}

} // namespace

HWND CreateSendProgressDialog(HWND owner)
{
    if (gSendProgress == nullptr)
        gSendProgress = CreateProgress(owner, IDD_SEND_PROGRESS);
    return gSendProgress;
}

HWND CreateReceiveProgressDialog(HWND owner)
{
    if (gReceiveProgress == nullptr)
        gReceiveProgress = CreateProgress(owner, IDD_RECEIVE_PROGRESS);
    return gReceiveProgress;
}

void CreateTransferProgressDialogs(HWND owner)
{
    CreateSendProgressDialog(owner);
    CreateReceiveProgressDialog(owner);
}

void DestroyNetProgressDialogs()
{
    if (gSendProgress != nullptr)
        DestroyWindow(gSendProgress);
    if (gReceiveProgress != nullptr)
        DestroyWindow(gReceiveProgress);
    // Cleared handles turn later steps and hides into no-ops and let the dialogs be created again.
    gSendProgress = nullptr;
    gReceiveProgress = nullptr;
}

HWND GetSendProgressDialog()
{
    return gSendProgress;
}
HWND GetReceiveProgressDialog()
{
    return gReceiveProgress;
}

void StepSendProgress(unsigned index, unsigned count)
{
    Step(gSendProgress, index, count);
}
void StepReceiveProgress(unsigned index, unsigned count)
{
    Step(gReceiveProgress, index, count);
}
void HideSendProgress()
{
    Hide(gSendProgress);
}
void HideReceiveProgress()
{
    Hide(gReceiveProgress);
}

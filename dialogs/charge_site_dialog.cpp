// The nation-in-charge dialog.
#include "dialogs/charge_site_dialog.h"

#include "model/ui_windows.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Runs a modal dialog between switching the player's controls off and on again; the dialog
// procedure centres and shows the window, then ends it with 0 on OK, Cancel or close.
const char kChargeSiteTemplate[] = "ChargeSiteDialogBox";

namespace {

INT_PTR OnChargeSiteInit(HWND dialog)
{
    CenterWindowOnScreen(dialog);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// The chosen nation is not kept: every button ends the dialog with 0.
void OnChargeSiteCommand(HWND dialog, int id)
{
    // Other commands, such as a click on a radio button, leave the dialog open.
    if (id == IDC_CHARGE_OK || id == IDC_CHARGE_CANCEL || id == IDCANCEL)
        EndDialog(dialog, 0);
}

} // namespace

int RunChargeSiteDialog(HWND owner)
{
    GameWindows()->EnableUserControls(0);
    const INT_PTR result = RunModalDialog(kChargeSiteTemplate, owner, ChargeSiteDlgProc, 0);
    GameWindows()->EnableUserControls(1);
    // A negative result, such as the -1 of a dialog that could not be created, also becomes 0.
    return result > 0 ? static_cast<int>(result) : 0;
}

INT_PTR CALLBACK ChargeSiteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnChargeSiteInit(dialog);
    case WM_COMMAND:
        OnChargeSiteCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

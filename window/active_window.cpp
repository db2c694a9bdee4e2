// The activation state of the program (see active_window.h). The main frame
// is the one the child window manager keeps.
#include "window/active_window.h"
#include "model/ui_sound.h"

#include "window/child_windows.h"

namespace {
struct AppActivation {
    bool appActive = true;
    bool resultDialogUp = false;
};
AppActivation gActivation;
} // namespace

bool IsActiveWindowOurs()
{
    HWND main = GetChildWindow(kChildMainFrame);
    // IsWindow also rejects the null slot before a frame is registered.
    if (!IsWindow(main) || IsIconic(main))
        return false;
    HWND active = GetActiveWindow();
    // The root owner is found through parents and owners, so a dialog opened from another dialog
    // of the main frame still counts.
    return active && GetAncestor(active, GA_ROOTOWNER) == main;
}

bool IsMainIconic()
{
    HWND main = GetChildWindow(kChildMainFrame);
    return IsWindow(main) && IsIconic(main);
}

void RestoreMainWindow()
{
    HWND main = GetChildWindow(kChildMainFrame);
    // Without the icon test, SW_RESTORE would also shrink a maximised frame.
    if (IsWindow(main) && IsIconic(main))
        ShowWindow(main, SW_RESTORE);
}

bool IsAppActive()
{
    return gActivation.appActive;
}

void OnActivateApp(bool active)
{
    // A repeated report must not restart the music. Under the result dialog the flag keeps its old
    // value too, so IsAppActive does not change.
    if (gActivation.resultDialogUp || active == gActivation.appActive)
        return;
    gActivation.appActive = active;
    if (!active) {
        GameSound()->StopMusic();
    } else {
        GameSound()->PlayNationMusic();
        GameSound()->ResumeMusic();
    }
}

void SetResultDialogUp(bool up)
{
    gActivation.resultDialogUp = up;
}

void ResetAppActivation()
{
    gActivation = AppActivation();
}

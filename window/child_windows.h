// The child window manager: the 13 windows around the map kept in one table,
// opened, closed and toggled by index, their remembered states, the refresh
// and phase broadcasts in their fixed orders, and the freezing of the
// player's controls around modal dialogs and long actions.
#pragma once

#include <windows.h>

// The activation queries (IsAppActive, IsActiveWindowOurs...) read the main
// frame of this table.
#include "window/active_window.h"

// Indexes of the child window table; 13 stands for the main frame in the
// remembered states and rectangles.
enum ChildWindowIndex : int {
    kChildHqMap = 0,
    kChildUnitList = 1,
    kChildStatusTable = 2,
    kChildTool = 3,
    kChildCommand = 4,
    kChildViewFrame = 5,
    kChildSelectedUnit = 6,
    kChildSelectedTerrain = 7,
    kChildNation = 8,
    kChildWeapons = 9,
    kChildTerrain = 10,
    kChildLabels = 11,
    kChildChat = 12,
    kChildMainFrame = 13,
    kChildWindowCount = 13,
};

// Remembered states of a window (settings point entry i).
enum : int { kChildClosed = 0, kChildOpen = 1, kChildIconic = 2, kChildZoomed = 3 };

// The creator of a child window: makes the window (pop-ups owned by the main
// frame, MDI children in the MDI client) and returns it, or null. The main
// frame installs the creators of the windows the program has when it
// registers the child classes; an index without a creator opens nothing.
using ChildWindowCreator = HWND (*)();
void SetChildWindowCreator(int index, ChildWindowCreator creator);

// Class names of indexes 0-11 ("ZrHQWinClass" ... "ZrLabelWinClass"); null
// outside.
const char* GetChildClassName(int index);

// The table itself. A creator stores its window with SetChildWindowHandle as
// soon as the window exists (its WM_CREATE may already need it); a window
// that destroys itself clears its slot with ForgetChildWindow.
HWND GetChildWindow(int index);
void SetChildWindowHandle(int index, HWND window);
void ForgetChildWindow(HWND window);

int OpenChildWindow(int index);
void CloseChildWindow(int index);
void ToggleChildWindow(int index);
// The open window of the index brought where a person who asked for it
// looks: an MDI child restored from an icon and made the client's active
// child on top of the others, a pop-up (owned by the main frame) put on top
// and activated; painted at once. Nothing for a hidden or missing window.
void BringChildWindowToFront(int index);
bool IsChildWindowOpen(int index);
void SetChildWindowState(int index, int state);
int GetChildWindowState(int index);
bool GetChildWindowOpenFlag(int index);

LRESULT SendToChildWindow(int index, UINT message, WPARAM wParam, LPARAM lParam);
void BroadcastToChildWindows(UINT message, WPARAM wParam, LPARAM lParam);
void RefreshChildWindow(int index);
void RefreshChildWindows();
void RequestFullRefresh();
void BroadcastPhaseChanged(WPARAM arg, LPARAM lParam);
void NotifyToolPhase();

void OpenDefaultWindows();
void CloseAllChildWindows();
void CloseInfoWindows();
void ReopenInfoWindows();

// The tool window's shown flag (wanted on screen), set when it opens and
// flipped by its toggle.
bool IsToolWindowShown();
void ShowToolWindow(int show);
void EnableToolButtons(int on);
// The tool window made topmost (on) or no longer topmost, when it is open;
// nothing calls it.
void SetToolWindowTopmost(int on);
// Two helpers of the manager that nothing calls: one does nothing, the other
// does nothing and returns 1.
void ChildWindowsDoNothing();
int ChildWindowsReturnOne();
// How the tool window's buttons are switched on and off: the tool window
// installs its own routine; without one, every child control of the tool
// window is enabled or disabled.
using ToolButtonsEnabler = void (*)(int on);
void SetToolButtonsEnabler(ToolButtonsEnabler enabler);
// Modal dialogs and long actions call (0, 1) before and (1, 1) after: the
// tool buttons disabled and the command window hidden meanwhile. Each (1)
// restores exactly what its matching (0) froze; controls frozen by several
// holders come back when the last one lets go. Nothing is frozen while the
// computer acts in a local game.
void EnableUserControls(int on, int onlyForSidePlayedHere);
void ShowCommandWindow(int on);
// The production-order and weapon-details dialogs freeze the tool buttons
// themselves; ShowCommandWindow leaves them alone while one is open.
void SetProductionDialogOpen(bool open);
void SetWeaponDetailsDialogOpen(bool open);
void ShowGameWindows(int show);

// The visible windows owned by owner (the main frame's tool window, HQ map,
// selection panels, command and thinking windows, dialogs) put back above
// it, in their order among themselves but for the program's active window
// (a dialog), which goes over the others, when one of them lies below the
// owner or over the active one, or always with evenInOrder. The main frame
// calls it when it is activated or raised: the display may raise the frame
// alone on a click. Its activation asks for evenInOrder: the display (Wine's
// X11 driver) puts the frame's own window on top of the screen's stacking
// whenever the frame takes the keyboard, whatever the program's order says,
// so a check of that order alone sees nothing to mend while the screen shows
// the pop-ups under the frame. None of them is left topmost but those made
// so (the command window), and nothing is done while another program's
// window is in front: they stay above their own frame only, under the
// program's dialogs and under other programs.
void KeepOwnedWindowsAbove(HWND owner, bool evenInOrder = false);

// The main frame and its MDI client, as the manager reaches them (set by the
// main frame when it is created; null before and after).
void SetChildWindowFrame(HWND mainFrame, HWND mdiClient);

// ---- making the information windows ----
// A class of the information windows: the index's class name, 4 extra window
// bytes, the icon resource given, the arrow cursor and the light grey stock
// brush. Nonzero on success.
int RegisterInfoWindowClass(HINSTANCE instance, int index, WNDPROC procedure, int iconId,
                            UINT classStyle);

// The style of the information windows: caption, system menu and minimise
// box only.
const DWORD kInfoWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// An information window made as an MDI child of the frame: the class of
// table slot index, the title from string titleString, the outer size at the
// MDI default place. Shown minimised without activation when the slot's
// remembered state is iconic, else with showCommand. Null when there is no
// client or the client refuses; then an error box (code 116) with
// failureTag as its caption, unless failureTag is null.
HWND CreateInfoMdiChild(HWND mdiClient, int index, int titleString, SIZE size, DWORD style,
                        int showCommand, const char* failureTag);

// An information window closed by its person (WM_CLOSE): remembered as
// closed, then closed by the manager.
void CloseInfoWindow(int index);
// An MDI child closed from its own controls (Esc, a close button) leaves
// through its client, which keeps its list of children.
void DestroyMdiChildWindow(HWND window);

// Back to a new process's state (tests): every slot and flag cleared.
void ResetChildWindowManager();

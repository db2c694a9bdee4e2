// The child window manager: the table of the 13 windows around the map, their
// remembered states, the broadcasts in their fixed orders, and the freezing
// of the player's controls.
//
// Safety changes, on purpose:
// - an index without a creator (or whose creator fails) opens nothing:
//   OpenChildWindow returns 0 and leaves the open flag clear, and a toggle
//   then remembers nothing;
// - a window that destroys itself clears its slot (ForgetChildWindow), so a
//   stale handle never stands for an open window;
// - EnableUserControls (1) restores exactly what its matching (0) froze: each
//   (0) call pushes a record of what it froze, each (1) call pops one and
//   releases it, even when the turn, the acting flag or the delegation
//   changed in between. The tool buttons and the command window are held by
//   counts, so nested freezes (a notice inside a dialog, the frozen tool
//   window of a network turn) thaw only when the last holder lets go; the
//   end of a game (CloseAllChildWindows) forgets every freeze, so the next
//   game's controls start unfrozen and freeze again properly;
// - ShowGameWindows freezes the tool window of a network game once and thaws
//   it once, however often the windows are hidden or shown in between.
#include "window/child_windows.h"

#include <algorithm>
#include <vector>

#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"

namespace {

// How a window of the table is closed.
enum ChildKind : int {
    kKindPopup,      // destroyed
    kKindMdiChild,   // destroyed through the MDI client
    kKindToolWindow, // the tool shown flag cleared, then destroyed
    kKindChatDialog, // asked to close itself
};

// The 13 windows by index: the class of each (the chat window is a dialog of
// template 148 and has none) and how it is closed.
struct ChildWindowEntry {
    const char* className;
    ChildKind kind;
};
const ChildWindowEntry ChildWindowTable[kChildWindowCount] = {
    {"ZrHQWinClass", kKindPopup},
    {"ZrPartyWinClass", kKindMdiChild},
    {"ZrProgressWinClass", kKindMdiChild},
    {"ZrToolWinClass", kKindToolWindow},
    {"ZrCommandWinClass", kKindPopup},
    {"ZrViewFrameWinClass", kKindMdiChild},
    {"ZrPartyInfoWinClass", kKindPopup},
    {"ZrTerrainInfoWinClass", kKindPopup},
    {"ZrNationWinClass", kKindMdiChild},
    {"ZrWeaponWinClass", kKindMdiChild},
    {"ZrTerrainWinClass", kKindMdiChild},
    {"ZrLabelWinClass", kKindMdiChild},
    {nullptr, kKindChatDialog},
};
static_assert(kChildChat == kChildWindowCount - 1, "the chat window is the last, without a class");

// The fixed orders of the broadcasts and of the game start and end.
const int kBroadcastOrder[] = {5, 6, 7, 1, 0, 3, 2, 8, 10, 9};
const int kRefreshOrder[] = {5, 6, 7, 2, 1, 0, 8, 9, 10, 11};
const int kPhaseChangedOrder[] = {6, 5, 1, 0, 3, 2, 8, 10, 9};
const int kDefaultWindowOrder[] = {0, 6, 7, 1, 8, 2, 11};
const int kCloseAllOrder[] = {0, 3, 4, 6, 7, 1, 2, 8, 11, 12};
const int kGameWindowOrder[] = {1, 0, 3, 6, 7, 11, 8, 2};

// What one EnableUserControls (0) froze.
struct ControlFreeze {
    bool toolButtons;
    bool commandWindow;
};

struct ChildWindowState {
    HWND gChildWindows[kChildWindowCount + 1]; // the 14th slot: the main frame
    bool gChildWindowOpen[kChildWindowCount];  // also the shown flags of ShowGameWindows
    ChildWindowCreator creators[kChildWindowCount];
    HWND mdiClient;
    bool toolShown;
    WPARAM refreshArgument;
    int commandShownState;
    bool productionDialogOpen;
    bool weaponDetailsDialogOpen;
    ToolButtonsEnabler toolButtonsEnabler;
    // Holders of the frozen controls.
    std::vector<ControlFreeze> freezes;
    int toolButtonHolds;
    int commandWindowHolds;
    bool commandRestore;      // show the command window again at the last thaw
    bool commandHoldsTool;    // ShowCommandWindow (1) holds the tool buttons
    bool gameWindowsHoldTool; // ShowGameWindows froze the network tool window
};

ChildWindowState gChild;

bool IsIndex(int index)
{
    return index >= 0 && index < kChildWindowCount;
}

HWND Slot(int index)
{
    return IsIndex(index) ? gChild.gChildWindows[index] : nullptr;
}

bool IsNetworkGame()
{
    const GameModeBlock* mode = GetGameModeBlock();
    return mode && mode->localGame == 0;
}

unsigned CurrentNation()
{
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

bool IsCurrentNationPlayedHere()
{
    return GetGameHeader() && IsNationPlayedHere(CurrentNation());
}

bool IsComputerActingNow()
{
    return GetGameModeBlock() && GetGameHeader() && IsComputerActing();
}

bool IsToolWindowVisible()
{
    HWND tool = Slot(kChildTool);
    return IsWindow(tool) && IsWindowVisible(tool);
}

BOOL CALLBACK EnableOneChild(HWND child, LPARAM on)
{
    EnableWindow(child, on != 0);
    return TRUE;
}

// The tool window's buttons on or off, whatever its shown flag.
void SetToolButtonsState(int on)
{
    HWND tool = Slot(kChildTool);
    if (!IsWindow(tool))
        return;
    if (gChild.toolButtonsEnabler)
        gChild.toolButtonsEnabler(on);
    else
        EnumChildWindows(tool, EnableOneChild, on);
}

void HoldToolButtons()
{
    if (gChild.toolButtonHolds++ == 0)
        SetToolButtonsState(0);
}

void ReleaseToolButtons()
{
    if (gChild.toolButtonHolds > 0 && --gChild.toolButtonHolds == 0)
        SetToolButtonsState(1);
}

// The command window shown on top of the program's windows and of the
// display, where the person looks. Shown in its place of the order it would
// lie below the pop-ups that the frame has raised since it was last on top
// (the display leaves such a pop-up topmost), and the display would keep it
// under the frame, out of reach; put first in the order, the display raises
// it too.
void ShowCommandWindowOnTop(HWND command)
{
    ShowWindow(command, SW_SHOWNA);
    SetWindowPos(command, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Hides the command window for one more holder; false when there is nothing
// to hide (no command window, or one that is hidden and not by a holder).
bool HoldCommandWindow()
{
    HWND command = Slot(kChildCommand);
    if (!IsWindow(command))
        return false;
    if (gChild.commandWindowHolds == 0) {
        if (!IsWindowVisible(command))
            return false;
        gChild.commandRestore = true;
        ShowWindow(command, SW_HIDE);
    }
    ++gChild.commandWindowHolds;
    return true;
}

void ReleaseCommandWindow()
{
    if (gChild.commandWindowHolds <= 0 || --gChild.commandWindowHolds > 0)
        return;
    HWND command = Slot(kChildCommand);
    if (gChild.commandRestore && IsWindow(command))
        ShowCommandWindowOnTop(command);
    gChild.commandRestore = false;
}

void FreezeUserControls(bool skipped)
{
    ControlFreeze freeze = {};
    if (!skipped) {
        if (IsToolWindowVisible()) {
            freeze.toolButtons = true;
            HoldToolButtons();
        }
        freeze.commandWindow = HoldCommandWindow();
    }
    gChild.freezes.push_back(freeze);
}

void ThawUserControls()
{
    if (gChild.freezes.empty())
        return;
    ControlFreeze freeze = gChild.freezes.back();
    gChild.freezes.pop_back();
    if (freeze.toolButtons)
        ReleaseToolButtons();
    if (freeze.commandWindow)
        ReleaseCommandWindow();
}

// The end of a game: the windows that were frozen are gone, and a dialog
// still open then thaws nothing of the next game.
void ForgetControlFreezes()
{
    gChild.freezes.clear();
    gChild.toolButtonHolds = 0;
    gChild.commandWindowHolds = 0;
    gChild.commandRestore = false;
    gChild.commandHoldsTool = false;
    gChild.gameWindowsHoldTool = false;
    gChild.commandShownState = 0;
}

void ReleaseCommandToolHold()
{
    if (!gChild.commandHoldsTool)
        return;
    gChild.commandHoldsTool = false;
    ReleaseToolButtons();
}

void DestroyChild(int index, HWND window)
{
    switch (ChildWindowTable[index].kind) {
    case kKindMdiChild:
        if (IsWindow(gChild.mdiClient))
            SendMessageA(gChild.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        else
            DestroyWindow(window);
        break;
    case kKindToolWindow:
        gChild.toolShown = false;
        DestroyWindow(window);
        break;
    case kKindChatDialog:
        SendMessageA(window, UM_CHAT_CLOSE, 0, 0);
        break;
    case kKindPopup:
        DestroyWindow(window);
        break;
    }
}

// Makes window index with its creator; null when there is none or it fails.
HWND CreateChild(int index)
{
    ChildWindowCreator creator = gChild.creators[index];
    if (!creator)
        return nullptr;
    HWND window = creator();
    if (!IsWindow(window))
        return nullptr;
    gChild.gChildWindows[index] = window;
    gChild.gChildWindowOpen[index] = true;
    return window;
}

void SendInOrder(const int* order, size_t count, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (size_t i = 0; i < count; ++i)
        SendToChildWindow(order[i], message, wParam, lParam);
}

// A window that was shown again in the middle of a long action (a computer
// turn runs its phases inside one message) paints at once: the loop may not
// come back to its paint messages before the next step is on screen.
void PaintNow(HWND window)
{
    if (IsWindow(window) && IsWindowVisible(window))
        UpdateWindow(window);
}

// One game window hidden or shown as ShowGameWindows asks, its flag kept.
void ShowGameWindow(int index, int show)
{
    HWND window = Slot(index);
    if (!IsWindow(window) || gChild.gChildWindowOpen[index] == (show != 0))
        return;
    ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
    gChild.gChildWindowOpen[index] = show != 0;
    PaintNow(window);
}

// The network game's tool window stays on screen with its controls frozen
// while a turn that is not played here runs.
void FreezeNetworkToolWindow(int show)
{
    if (!show && !gChild.gameWindowsHoldTool) {
        gChild.gameWindowsHoldTool = true;
        EnableUserControls(0, 0);
    } else if (show && gChild.gameWindowsHoldTool && IsCurrentNationPlayedHere()) {
        gChild.gameWindowsHoldTool = false;
        EnableUserControls(1, 0);
    }
}

// The MDI child made the client's active child and put on top of its
// siblings, restored first when it is an icon.
void ActivateMdiChild(HWND window)
{
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    if (IsWindow(gChild.mdiClient))
        SendMessageA(gChild.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PaintNow(window);
}

} // namespace

void SetChildWindowCreator(int index, ChildWindowCreator creator)
{
    if (IsIndex(index))
        gChild.creators[index] = creator;
}

const char* GetChildClassName(int index)
{
    return (index >= 0 && index < kChildChat) ? ChildWindowTable[index].className : nullptr;
}

HWND GetChildWindow(int index)
{
    return (index >= 0 && index <= kChildMainFrame) ? gChild.gChildWindows[index] : nullptr;
}

void SetChildWindowHandle(int index, HWND window)
{
    if (IsIndex(index))
        gChild.gChildWindows[index] = window;
}

void ForgetChildWindow(HWND window)
{
    if (!window)
        return;
    for (int i = 0; i < kChildWindowCount; ++i) {
        if (gChild.gChildWindows[i] != window)
            continue;
        gChild.gChildWindows[i] = nullptr;
        gChild.gChildWindowOpen[i] = false;
        if (i == kChildTool)
            gChild.toolShown = false;
    }
}

int OpenChildWindow(int index)
{
    if (!IsIndex(index))
        return 0;
    if (IsWindow(gChild.gChildWindows[index]))
        return 1;
    HWND window = CreateChild(index);
    if (!window)
        return 0;
    switch (index) {
    case kChildViewFrame:
        // The command window belongs to the map view frame.
        if (!IsWindow(gChild.gChildWindows[kChildCommand]))
            CreateChild(kChildCommand);
        break;
    case kChildTool:
        gChild.toolShown = true;
        break;
    case kChildUnitList:
        if (IsWindow(gChild.mdiClient))
            SendMessageA(gChild.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        break;
    default:
        break;
    }
    return 1;
}

void CloseChildWindow(int index)
{
    if (!IsIndex(index))
        return;
    HWND window = gChild.gChildWindows[index];
    if (!IsWindow(window)) {
        gChild.gChildWindows[index] = nullptr;
        gChild.gChildWindowOpen[index] = false;
        return;
    }
    DestroyChild(index, window);
    gChild.gChildWindows[index] = nullptr;
    gChild.gChildWindowOpen[index] = false;
}

void ToggleChildWindow(int index)
{
    if (!IsIndex(index))
        return;
    if (index == kChildTool) {
        // The tool window is only hidden and shown; it lives until the game
        // closes.
        if (gChild.toolShown) {
            HWND tool = gChild.gChildWindows[kChildTool];
            if (IsWindow(tool))
                ShowWindow(tool, SW_HIDE);
            gChild.toolShown = false;
        } else {
            gChild.toolShown = true;
            ShowToolWindow(1);
            BringChildWindowToFront(kChildTool);
        }
        return;
    }
    if (IsChildWindowOpen(index)) {
        CloseChildWindow(index);
        SetChildWindowState(index, kChildClosed);
    } else if (OpenChildWindow(index)) {
        SetChildWindowState(index, kChildOpen);
        // Opened by the person (menu or tool button): it is the window they
        // want to see, also over a map view that fills the client.
        BringChildWindowToFront(index);
    }
}

void BringChildWindowToFront(int index)
{
    HWND window = Slot(index);
    if (!IsWindow(window) || !IsWindowVisible(window))
        return;
    if (ChildWindowTable[index].kind == kKindMdiChild) {
        ActivateMdiChild(window);
        // Asked for from a pop-up (a tool button), the frame takes the
        // activation back: the new window's caption is active and it has
        // the keyboard, not the button pressed.
        HWND main = gChild.gChildWindows[kChildMainFrame];
        if (IsWindow(main) && !IsIconic(main) && GetActiveWindow() != main)
            SetActiveWindow(main);
        return;
    }
    // Pop-ups and the chat dialog are owned by the main frame, so they come
    // to the top of the program's windows above it. The chat dialog leaves
    // the activation (and the keyboard) where the person works.
    if (ChildWindowTable[index].kind == kKindChatDialog) {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetActiveWindow(window);
    }
    PaintNow(window);
}

bool IsChildWindowOpen(int index)
{
    return IsWindow(Slot(index)) != FALSE;
}

void SetChildWindowState(int index, int state)
{
    Settings* settings = GetSettings();
    if (settings && index >= 0 && index <= kChildMainFrame)
        settings->points[index].state = static_cast<uint32_t>(state);
}

int GetChildWindowState(int index)
{
    const Settings* settings = GetSettings();
    if (!settings || index < 0 || index > kChildMainFrame)
        return kChildClosed;
    return static_cast<int>(settings->points[index].state);
}

bool GetChildWindowOpenFlag(int index)
{
    return IsIndex(index) && gChild.gChildWindowOpen[index];
}

LRESULT SendToChildWindow(int index, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = Slot(index);
    return IsWindow(window) ? SendMessageA(window, message, wParam, lParam) : 0;
}

void BroadcastToChildWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
    SendInOrder(kBroadcastOrder, sizeof kBroadcastOrder / sizeof kBroadcastOrder[0], message,
                wParam, lParam);
}

void RefreshChildWindow(int index)
{
    SendToChildWindow(index, UM_REFRESH, gChild.refreshArgument, 0);
}

void RefreshChildWindows()
{
    SendInOrder(kRefreshOrder, sizeof kRefreshOrder / sizeof kRefreshOrder[0], UM_REFRESH,
                gChild.refreshArgument, 0);
    gChild.refreshArgument = 0;
}

void RequestFullRefresh()
{
    gChild.refreshArgument = 1;
}

void BroadcastPhaseChanged(WPARAM arg, LPARAM lParam)
{
    SendInOrder(kPhaseChangedOrder, sizeof kPhaseChangedOrder / sizeof kPhaseChangedOrder[0],
                UM_PHASE_CHANGED, arg, lParam);
}

void NotifyToolPhase()
{
    SendToChildWindow(kChildTool, UM_PHASE_CHANGED, CurrentNation(), 0);
}

void OpenDefaultWindows()
{
    OpenChildWindow(kChildTool);
    ReopenInfoWindows();
    for (int index : kDefaultWindowOrder)
        if (GetChildWindowState(index) != kChildClosed)
            OpenChildWindow(index);
    // A game left with its map view as an icon opens with the map on
    // screen and active: the icon would lie hidden under the pop-ups and
    // the game would show only the empty client.
    HWND view = Slot(kChildViewFrame);
    if (IsWindow(view) &&
        (IsIconic(view) || GetChildWindowState(kChildViewFrame) == kChildIconic)) {
        SetChildWindowState(kChildViewFrame, kChildOpen);
        ActivateMdiChild(view);
        // The pop-ups just made took the activation; the map is where the
        // person goes on.
        HWND main = gChild.gChildWindows[kChildMainFrame];
        if (IsWindow(main) && !IsIconic(main))
            SetActiveWindow(main);
    }
}

void CloseAllChildWindows()
{
    for (int index : kCloseAllOrder)
        CloseChildWindow(index);
    ForgetControlFreezes();
}

void CloseInfoWindows()
{
    CloseChildWindow(kChildWeapons);
    CloseChildWindow(kChildTerrain);
}

void ReopenInfoWindows()
{
    if (GetChildWindowState(kChildWeapons) != kChildClosed)
        OpenChildWindow(kChildWeapons);
    if (GetChildWindowState(kChildTerrain) != kChildClosed)
        OpenChildWindow(kChildTerrain);
}

bool IsToolWindowShown()
{
    return gChild.toolShown;
}

void ShowToolWindow(int show)
{
    HWND tool = gChild.gChildWindows[kChildTool];
    if (!gChild.toolShown || !IsWindow(tool))
        return;
    if ((IsWindowVisible(tool) != FALSE) != (show != 0)) {
        ShowWindow(tool, show ? SW_SHOWNA : SW_HIDE);
        PaintNow(tool);
    }
}

void EnableToolButtons(int on)
{
    if (gChild.toolShown)
        SetToolButtonsState(on);
}

namespace {

const UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// A hidden window of no owner that is never topmost: the mark of the top of
// the windows that are not topmost, while an owned pop-up goes back there.
HWND gOrderMark = nullptr;

HWND OrderMark()
{
    if (!IsWindow(gOrderMark))
        gOrderMark = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    return gOrderMark;
}

// The window no longer topmost, first among the windows that are not. The
// display (Wine) places an owned pop-up made not topmost right after the
// window above its owner, and so leaves it topmost when only topmost windows
// (itself, the other pop-ups) lie above the owner: it would then stay over
// every dialog of the program and over other programs. With the mark first
// among the windows that are not topmost, the pop-up is put above the mark.
void MakeNotTopmost(HWND window)
{
    if (HWND mark = OrderMark())
        SetWindowPos(mark, HWND_TOP, 0, 0, 0, 0, kOrderOnly);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
}

} // namespace

void SetToolWindowTopmost(int on)
{
    HWND tool = gChild.gChildWindows[kChildTool];
    if (!IsWindow(tool))
        return;
    if (on)
        SetWindowPos(tool, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    else
        MakeNotTopmost(tool);
}

void ChildWindowsDoNothing() {}

int ChildWindowsReturnOne()
{
    return 1;
}

void SetToolButtonsEnabler(ToolButtonsEnabler enabler)
{
    gChild.toolButtonsEnabler = enabler;
}

void EnableUserControls(int on, int onlyForSidePlayedHere)
{
    if (on) {
        ThawUserControls();
        return;
    }
    // While the computer acts in a local game nothing is frozen; the matching
    // (1) then finds an empty record.
    FreezeUserControls(!IsNetworkGame() && IsComputerActingNow());
}

void ShowCommandWindow(int on)
{
    if (on == gChild.commandShownState)
        return;
    gChild.commandShownState = on;
    HWND command = gChild.gChildWindows[kChildCommand];
    if (IsWindow(command)) {
        if (gChild.commandWindowHolds > 0)
            gChild.commandRestore = on != 0; // shown or not at the last thaw
        else if (on)
            ShowCommandWindowOnTop(command);
        else
            ShowWindow(command, SW_HIDE);
    }
    if (!on) {
        ReleaseCommandToolHold();
        return;
    }
    // Production and weapon-details dialogs have frozen the tool buttons
    // themselves.
    if (gChild.productionDialogOpen || gChild.weaponDetailsDialogOpen)
        return;
    if (!gChild.commandHoldsTool && IsToolWindowVisible()) {
        gChild.commandHoldsTool = true;
        HoldToolButtons();
    }
}

void SetProductionDialogOpen(bool open)
{
    gChild.productionDialogOpen = open;
}

void SetWeaponDetailsDialogOpen(bool open)
{
    gChild.weaponDetailsDialogOpen = open;
}

void ShowGameWindows(int show)
{
    const bool network = IsNetworkGame();
    for (int index : kGameWindowOrder) {
        if (index == kChildHqMap && network)
            continue;
        if (index == kChildTool) {
            if (network)
                FreezeNetworkToolWindow(show);
            else if (gChild.toolShown)
                ShowGameWindow(index, show);
            continue;
        }
        ShowGameWindow(index, show);
    }
}

namespace {

struct OwnedWindows {
    HWND owner;
    HWND active;               // the program's active window
    std::vector<HWND> windows; // top first
    bool ownerSeen;
    bool anyBelow;
    bool activeCovered; // an owned window that is not topmost lies over the active one
};

// Owned by owner, directly or through another owned window (a dialog's own
// dialog, the command window's tooltip).
bool IsOwnedBy(HWND window, HWND owner)
{
    for (HWND w = GetWindow(window, GW_OWNER); w; w = GetWindow(w, GW_OWNER))
        if (w == owner)
            return true;
    return false;
}

BOOL CALLBACK CollectOwnedWindow(HWND window, LPARAM data)
{
    auto* owned = reinterpret_cast<OwnedWindows*>(data);
    if (window == owned->owner) {
        owned->ownerSeen = true;
    } else if (IsWindowVisible(window) && IsOwnedBy(window, owned->owner)) {
        owned->anyBelow = owned->anyBelow || owned->ownerSeen;
        if (window == owned->active)
            for (HWND above : owned->windows)
                if (!(GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST))
                    owned->activeCovered = true;
        owned->windows.push_back(window);
    }
    return TRUE;
}

// The window put on top of the display's stacking as well as of the
// program's order, without activation. The display (Wine's X11 driver)
// restacks a window's X window only when it becomes the first shown window
// of the order, which a window put at HWND_TOP is not while a topmost window
// (the command window) is shown: made topmost for a moment, it is, and then
// it goes back among the windows that are not topmost; a topmost window is
// made so again.
void RaiseOnDisplay(HWND window)
{
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
        return;
    }
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    MakeNotTopmost(window);
}

// Whether the window in front, the one that takes the person's input, is
// one of this program's. While another program's is, nothing of this one
// is raised: the display would put it over that program's windows.
bool IsProgramInFront()
{
    DWORD process = 0;
    HWND front = GetForegroundWindow();
    return front && GetWindowThreadProcessId(front, &process) && process == GetCurrentProcessId();
}

} // namespace

void KeepOwnedWindowsAbove(HWND owner, bool evenInOrder)
{
    if (!IsWindow(owner) || !IsProgramInFront())
        return;
    // EnumWindows gives the top-level windows from the top of the order down.
    OwnedWindows owned{owner, GetActiveWindow(), {}, false, false, false};
    EnumWindows(CollectOwnedWindow, reinterpret_cast<LPARAM>(&owned));
    if (!owned.anyBelow && !owned.activeCovered && !evenInOrder)
        return;
    // The active one (a dialog: the battle prediction or scene, a question)
    // over the others: a dialog activated before it was shown, as a dialog
    // box is, could be shown under pop-ups raised in between.
    auto active = std::find(owned.windows.begin(), owned.windows.end(), owned.active);
    if (active != owned.windows.end())
        std::rotate(owned.windows.begin(), active, active + 1);
    // From the lowest up, each put on top: they keep their order among
    // themselves (the topmost ones, listed first, stay on top), all above
    // the owner.
    for (auto it = owned.windows.rbegin(); it != owned.windows.rend(); ++it)
        RaiseOnDisplay(*it);
}

void SetChildWindowFrame(HWND mainFrame, HWND mdiClient)
{
    gChild.gChildWindows[kChildMainFrame] = mainFrame;
    gChild.mdiClient = mdiClient;
}

void ResetChildWindowManager()
{
    if (IsWindow(gOrderMark))
        DestroyWindow(gOrderMark);
    gOrderMark = nullptr;
    gChild = ChildWindowState();
    ResetAppActivation();
}

int RegisterInfoWindowClass(HINSTANCE instance, int index, WNDPROC procedure, int iconId,
                            UINT classStyle)
{
    WNDCLASSA wc = {};
    wc.style = classStyle;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = GetChildClassName(index);
    return wc.lpszClassName && RegisterClassA(&wc) ? 1 : 0;
}

HWND CreateInfoMdiChild(HWND mdiClient, int index, int titleString, SIZE size, DWORD style,
                        int showCommand, const char* failureTag)
{
    const int kWindowCreateFailure = 116;
    char title[64];
    LoadStringInto(titleString, title, sizeof title);
    MDICREATESTRUCTA create = {};
    create.szClass = GetChildClassName(index);
    create.szTitle = title;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = create.y = CW_USEDEFAULT;
    create.cx = size.cx;
    create.cy = size.cy;
    create.style = style;
    HWND window = mdiClient && create.szClass
                      ? reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDICREATE, 0,
                                                            reinterpret_cast<LPARAM>(&create)))
                      : nullptr;
    if (!window) {
        if (failureTag)
            ErrorMessageBox(failureTag, kWindowCreateFailure);
        return nullptr;
    }
    ShowWindow(window,
               GetChildWindowState(index) == kChildIconic ? SW_SHOWMINNOACTIVE : showCommand);
    return window;
}

void CloseInfoWindow(int index)
{
    SetChildWindowState(index, kChildClosed);
    CloseChildWindow(index);
}

void DestroyMdiChildWindow(HWND window)
{
    SendMessageA(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

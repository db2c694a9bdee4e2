// The windows and the frame: the turn and phase messages to the main frame and
// the child windows, the message pump, titles, the child windows, the command
// window, the thinking window and whether input is taken. The frame's port
// drives the real windows; the defaults answer as a machine without windows:
// the program active, no window to open, the command logic run directly.
#pragma once

class GameWindowsPort {
public:
    virtual ~GameWindowsPort();

    // ---- turn and phase messages ----
    // Message 1134 to the child windows in broadcast order: wParam 1 when the
    // phase wrapped to the next nation, lParam 1 when a new round began.
    virtual void BroadcastPhaseChanged(int wParam, int lParam) {}
    // Message 1134 to the tool window with the current nation.
    virtual void NotifyToolPhase() {}
    // Message 1135 (run the turn step), sent to the main frame.
    virtual void StartNextTurn() {}
    // Message 1135 posted to the main frame: the turn step runs once the
    // main loop takes it, after the caller has returned. A machine without a
    // message queue hands it to StartNextTurn.
    virtual void PostNextTurn() { StartNextTurn(); }
    // Message 1136 (the game is over), sent to the main frame.
    virtual void NotifyGameOver() {}
    // The local turn loop's pump: dispatches every pending message as the main
    // loop does and returns false when WM_QUIT was taken (it is posted again,
    // so the main loop ends too) or the main frame is gone.
    virtual bool PumpPendingMessages() { return true; }
    // Whether this program is the active application.
    virtual bool IsAppActive() { return true; }
    // The main frame's title back to normal (FlashWindow without inversion).
    virtual void RestoreMainTitle() {}
    // The turn-start wait of a nation played here: flashes the title until the
    // program is active and plays the chimes the settings ask for.
    virtual void RunTurnStartWait() {}

    // ---- the game's windows ----
    virtual void ShowGameWindows(int show) {}
    virtual void RequestFullRefresh() {}
    virtual void RefreshChildWindows() {}
    // Message 1124 to the label window.
    virtual void RefreshLabelWindow() {}
    virtual int OpenChildWindow(int index) { return 1; }
    virtual void OpenDefaultWindows() {}
    virtual void CloseGame() {}
    // The frame title from the game kind, then given to the map view frame.
    virtual void BuildMainTitle(int gameKind) {}
    virtual void SetViewFrameTitle() {}
    virtual void SetWaitCursor(int on) {}
    // The computer player's thinking window and its progress.
    virtual void OpenThinkingWindow() {}
    virtual void UpdateThinkProgress(int percent) {}

    // ---- the command window and input ----
    // The command window shown (1) or hidden (0), and repainted.
    virtual void ShowCommandWindow(int show) {}
    virtual void RepaintCommandWindow() {}
    // The computer player presses the command window's buttons as a person
    // does: the buttons refreshed, then button n (1 battle, 2 merge,
    // 3 transform, 4 stow or land, 5 load) or the cancel (20046) pressed.
    // The default runs the command logic directly, as without the window.
    virtual void PressCommandButton(int n);
    virtual void PressCommandCancel();
    // Input to the map and the windows off (0) while an action plays, on (1).
    virtual void EnableUserControls(int enable) {}
};

// The installed windows port (never null: the default serves until another
// is installed).
GameWindowsPort* GameWindows();
// Installs a windows port and returns the previous one; null reinstates the
// default.
GameWindowsPort* SetGameWindows(GameWindowsPort* port);

// The game UI ports as the program fills them (notices, files, map view,
// sound and windows, in one object): the rules' requests become real windows,
// boxes and sounds. The program entry installs it before anything
// else runs, so that even the start-up failures show as boxes.
#pragma once

#include <windows.h>

// The boxes' owner window and hook (SetGameUiOwnerWindow, SetMessageBoxHook,
// ShowProgramMessageBox) live with the message boxes.
#include "model/game_ui_port.h"
#include "window/message_boxes.h"

// Implements the whole UI port of the rules in one object, so that code which knows only
// GameUiPort can reach real windows, files and sound. The sections follow the port's smaller
// interfaces: notices, files, map view, sound and windows. The class has no data members; what
// must last between calls lives in the modules behind it. Some calls build on earlier ones, such
// as a title that is built before it is shown and a tune that is opened before it is resumed.
class Win32GameUi : public GameUiPort {
public:
    // ---- notices and questions (GameNotices) ----
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override;
    int ErrorMessageBox(int code, const char* tag) override;
    // The subject may be null and then counts as empty text.
    int WarningMessageBox(int stringId, const char* caption, const char* subject) override;
    int ConfirmMessageBox(int stringId, const char* caption) override;
    // Returns what the free LoadStringInto returns; size is the room in the caller's buffer.
    char* LoadStringInto(int stringId, char* buffer, unsigned size) override;
    int ChooseChargeSite() override;
    int RunGameConditionsDialog(int resumed) override;
    int ShowMarketPrice(unsigned nation) override;
    void ShowGameEffectDialog() override;
    // The owner in this and the other notices is a kOwner code, not a window handle. A code whose
    // window does not exist falls back to the general owner window.
    int ShowReplenish(int owner, const ReplenishRequest* request) override;
    void ShowNetWaitNotice() override;
    void ShowCrashNotice(unsigned party) override;
    int ShowBattlePrediction(unsigned attacker, unsigned defender,
                             const BattleResult* attackerResult,
                             const BattleResult* defenderResult) override;
    void ShowBattleScene(const BattleRecord* record) override;
    void ShowBattleResult(const BattleRecord* record) override;
    // The party argument is not read; the move selection must already hold the party that is to be
    // loaded.
    unsigned ChooseCarrier(unsigned party) override;
    int ShowVictoryLabelBroken(int owner, unsigned labelSlot) override;
    void ShowRuinDialog(int owner, unsigned nation) override;
    int ShowOccupationDialog(int owner, const Building* building, unsigned buildingIndex) override;
    int ShowSurrender(int owner, unsigned capturer, unsigned surrenderer) override;
    int ShowSurrender2(int owner, unsigned nation) override;

    // ---- saves and file choice (GameFiles) ----
    void FormatSaveDescription(char* buffer, unsigned size) override;
    int SaveGameCommand(int command) override;
    int SelectGameFileToOpen() override;
    int SelectMapFileToOpen() override;
    void SetSelectedFilePath(const char* path) override;
    const char* GetSelectedFilePath() override;

    // ---- the map view (GameMapView) ----
    int BuildMapImages(const char* path, int raw) override;
    // Each call asks for the same zoom setting, 1, so repeated calls do not go further in.
    void ZoomIn() override;
    void SetUpMapGeometry(int mapSize, int hexSize) override;
    void BuildLabelGrid() override;
    void RedrawMapView() override;
    void RedrawMapHex(int x, int y) override;
    void RedrawBuildingTile(int x, int y) override;
    void DrawNeutralCityTile(int x, int y) override;
    void RefreshHqMap() override;
    void SetMapMessage(const char* text, uint32_t colour) override;
    void ScrollToHex(int x, int y, int force) override;
    void ShowAndBlinkHex(int x, int y, int force) override;
    void SetCursorHex(int x, int y, int refresh) override;
    void SetCursorParty(unsigned party) override;
    void ResetMapCursor() override;
    int GetMapCursorHex(int* x, int* y) override;
    // Scrolls to the hex the shot landed on and plays the explosion without waiting for its end.
    void ShowDeviatedShot(int x, int y) override;
    void PlayBattleAnimation(const BattleRecord* record) override;

    // ---- sound (GameSound) ----
    void StopMusic() override;
    // Prepares the tune only, and does nothing while music is playing, so StopMusic comes first
    // when the nation changes.
    void PlayNationMusic() override;
    // Starts the prepared tune if the music switch is on.
    void ResumeMusic() override;
    void PlayResultSound(int won) override;
    void StartResultMusic() override;
    // Pass 1 to start and 0 to stop. Repeating the last value does nothing.
    void SetMoveSound(unsigned party, int on) override;

    // ---- windows and the frame (GameWindows) ----
    void BroadcastPhaseChanged(int wParam, int lParam) override;
    void NotifyToolPhase() override;
    // Runs inside the caller, as the message is sent.
    void StartNextTurn() override;
    void PostNextTurn() override;
    void NotifyGameOver() override;
    // False means the main window is gone or the pump asked to stop; the caller should then leave
    // its loop.
    bool PumpPendingMessages() override;
    bool IsAppActive() override;
    void RestoreMainTitle() override;
    // Blocks the caller, but messages are still handled during the wait, so the program's state
    // may have changed on return.
    void RunTurnStartWait() override;
    void ShowGameWindows(int show) override;
    void RequestFullRefresh() override;
    void RefreshChildWindows() override;
    void RefreshLabelWindow() override;
    int OpenChildWindow(int index) override;
    void OpenDefaultWindows() override;
    void CloseGame() override;
    // Only fills the stored title; SetViewFrameTitle puts it on the window.
    void BuildMainTitle(int gameKind) override;
    void SetViewFrameTitle() override;
    void SetWaitCursor(int on) override;
    void OpenThinkingWindow() override;
    void UpdateThinkProgress(int percent) override;
    void ShowCommandWindow(int show) override;
    void RepaintCommandWindow() override;
    void PressCommandButton(int n) override;
    void PressCommandCancel() override;
    void EnableUserControls(int enable) override;
};

// The program's one port object.
Win32GameUi* GetWin32GameUi();

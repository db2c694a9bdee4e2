// The game UI port: the one way by which the rules, the file code and the
// computer player reach the windows. The frame installs a port that drives the
// real windows; tests and the headless runner install ports with scripted
// answers and recorders. Nothing in the core includes <windows.h>; the values
// below are the Win32 ones so the frame passes them straight through.
//
// Each entry keeps the name of the routine the game calls. Entries are virtual
// with a harmless default, so a port overrides only what it cares about. New
// entries are added here as the game grows.
#pragma once

#include <cstdint>

// Message box styles and answers (same values as the Win32 constants).
enum : unsigned {
    kMbOk = 0x0000,
    kMbOkCancel = 0x0001,
    kMbYesNoCancel = 0x0003,
    kMbYesNo = 0x0004,
    kMbIconStop = 0x0010,
    kMbIconQuestion = 0x0020,
    kMbIconExclamation = 0x0030,
    kMbIconInformation = 0x0040,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Owner window of a box or dialog that the rules ask for.
enum : int { kOwnerNone = 0, kOwnerMainWindow = 1, kOwnerMapViewFrame = 5 };

struct ReplenishRequest;
struct Building;
struct BattleRecord;
struct BattleResult;

class GameUiPort {
public:
    virtual ~GameUiPort();

    // A message box. owner is kOwnerNone for a box without owner; the frame
    // maps other values to its main window. Returns the button pressed (kIdOk,
    // kIdYes...). The default port answers the first button of the style.
    virtual int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner);

    // ---- data files and saves ----
    // The error box of a numeric failure code 100..121: the frame shows string
    // 21900 + code with the failing routine's tag as caption ("WriteHeadder").
    virtual int ErrorMessageBox(int code, const char* tag);
    // The warning box: subject (a file path or a tag) followed directly by
    // string stringId, exclamation icon; a null caption is the system's.
    virtual int WarningMessageBox(int stringId, const char* caption, const char* subject);
    // The OK/Cancel question of string stringId; returns kIdOk or kIdCancel.
    virtual int ConfirmMessageBox(int stringId, const char* caption);
    // The description line stored in a saved game (date, time, turn and
    // acting nation, from the program's strings). Writes at most size bytes,
    // always terminated. The default writes an empty line.
    virtual void FormatSaveDescription(char* buffer, unsigned size);
    // ---- game start, turn and phase machine, fog of war and game end ----
    // Defaults do nothing and answer as a machine without windows: no game
    // running, the program active, no file chosen, dialogs cancelled, the save
    // question and the victory-label check passed.
    // Message 1134 to the child windows in broadcast order: wParam 1 when the
    // phase wrapped to the next nation, lParam 1 when a new round began.
    virtual void BroadcastPhaseChanged(int wParam, int lParam) {}
    // Message 1134 to the tool window with the current nation.
    virtual void NotifyToolPhase() {}
    // Message 1135 (run the turn step), sent to the main frame.
    virtual void StartNextTurn() {}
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
    virtual void StopMusic() {}
    virtual void PlayNationMusic() {}
    virtual void ResumeMusic() {}
    virtual void PlayResultSound(int won) {}
    virtual void StartResultMusic() {}
    virtual void ShowGameWindows(int show) {}
    virtual void ResetViewingNation(int redraw) {}
    virtual void RedrawMapView() {}
    virtual void ScrollToHex(int x, int y, int force) {}
    virtual void RequestFullRefresh() {}
    virtual void RefreshChildWindows() {}
    virtual int ShowMarketPrice(unsigned nation) { return 0; }
    virtual void OpenThinkingWindow() {}
    virtual void UpdateThinkProgress(int percent) {}
    // The end-of-phase victory-label check: 1 when the phase may end.
    virtual int CheckVictoryLabelPasted(int atTurnEnd) { return 1; }
    // The map cursor: SetCursorHex fills it from the hex; SetCursorParty then
    // names the party (index and record) it stands for.
    virtual void SetCursorHex(int x, int y, int refresh) {}
    virtual void SetCursorParty(unsigned party) {}
    virtual void ResetMapCursor() {}
    virtual void ShowAndBlinkHex(int x, int y, int force) {}
    // The game result dialog.
    virtual void ShowGameEffectDialog() {}
    // The save flow (command 2009 asks before closing): 0 when cancelled.
    virtual int SaveGameCommand(int command) { return 1; }
    virtual void CloseGame() {}
    // File dialogs of a kind: 1 when a file was chosen (then the selected path
    // holds it). The selected-path store is shared with the file dialogs.
    virtual int SelectGameFileToOpen() { return 0; }
    virtual int SelectMapFileToOpen() { return 0; }
    virtual void SetSelectedFilePath(const char* path) {}
    virtual const char* GetSelectedFilePath() { return ""; }
    virtual void SetWaitCursor(int on) {}
    // The nation-in-charge dialog ("ChargeSiteDialogBox") and the game
    // conditions dialog (resumed form for a saved game): 1 when confirmed.
    virtual int ChooseChargeSite() { return 0; }
    virtual int RunGameConditionsDialog(int resumed) { return 0; }
    virtual int BuildMapImages(const char* path, int raw) { return 1; }
    virtual void ZoomIn() {}
    virtual void SetUpMapGeometry(int mapSize, int hexSize) {}
    // The frame title from the game kind, then given to the map view frame.
    virtual void BuildMainTitle(int gameKind) {}
    virtual void SetViewFrameTitle() {}
    virtual void BuildLabelGrid() {}
    virtual int OpenChildWindow(int index) { return 1; }
    virtual void OpenDefaultWindows() {}
    // ---- economy and production ----
    // The replenish question of a party inside its own base (dialog
    // "ReplenshDialogBox"): the frame scrolls the map to the party's hex,
    // blinks it once and asks; 1 accept, 0 refuse.
    virtual int ShowReplenish(int owner, const ReplenishRequest* request) { return 1; }
    // The hex under the map cursor: 1 with it, 0 when there is no cursor.
    virtual int GetMapCursorHex(int* x, int* y) { return 0; }
    // Network game: the modeless notice that another machine is still
    // working (made once, shown again after), when a click is refused.
    virtual void ShowNetWaitNotice() {}
    // ---- selection, movement, attacks and party commands ----
    // The selected party's move sound on or off.
    virtual void SetMoveSound(unsigned party, int on) {}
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
    // One hex of the map view drawn again (a party stepped onto or off it).
    virtual void RedrawMapHex(int x, int y) {}
    // The HQ overview map drawn again.
    virtual void RefreshHqMap() {}
    // The crash notice of a party that ran out of fuel.
    virtual void ShowCrashNotice(unsigned party) {}
    // The battle prediction of an ordered attack: 1 go, 0 cancelled.
    virtual int ShowBattlePrediction(unsigned attacker, unsigned defender,
                                     const BattleResult* attackerResult,
                                     const BattleResult* defenderResult)
    {
        return 1;
    }
    // The map view's message line (colour 0x00BBGGRR).
    virtual void SetMapMessage(const char* text, uint32_t colour) {}
    // A shot gone astray: the map scrolls to the struck hex, marks it and the
    // explosion sounds.
    virtual void ShowDeviatedShot(int x, int y) {}
    // The battle scene and the battle result dialog of the last battle.
    virtual void ShowBattleScene(const BattleRecord* record) {}
    virtual void ShowBattleResult(const BattleRecord* record) {}
    // The bomber run of the last battle over the map.
    virtual void PlayBattleAnimation(const BattleRecord* record) {}
    // The carrier chooser of the load command: a party id, 255 for none.
    virtual unsigned ChooseCarrier(unsigned party) { return 255; }
    // ---- labels, destruction, capture and surrender ----
    // Owners: kOwnerMainWindow (1) or kOwnerMapViewFrame (5).
    // The victory-label breach notice of a label slot; returns its result.
    virtual int ShowVictoryLabelBroken(int owner, unsigned labelSlot) { return 1; }
    // The ruin notice of an annexed nation.
    virtual void ShowRuinDialog(int owner, unsigned nation) {}
    // The occupation notice of a captured building (the record as it was).
    virtual int ShowOccupationDialog(int owner, const Building* building, unsigned buildingIndex)
    {
        return 1;
    }
    // The surrender question of a computer nation: 1 accepted, 0 refused.
    virtual int ShowSurrender(int owner, unsigned capturer, unsigned surrenderer) { return 0; }
    // The building of a hex drawn again into the map image in its owner's
    // colours, or drawn as a neutral city (a capital turning into a city).
    virtual void RedrawBuildingTile(int x, int y) {}
    virtual void DrawNeutralCityTile(int x, int y) {}
    // Message 1124 to the label window.
    virtual void RefreshLabelWindow() {}
};

// The installed port (never null: a default port that shows nothing and
// answers the first button serves until another is installed).
GameUiPort* GetGameUi();

// Installs a port and returns the previous one; null reinstates the default.
GameUiPort* SetGameUi(GameUiPort* port);

// Notices and questions: the message boxes and the dialogs the rules ask for
// (battle prediction, occupation, surrender, replenish, carrier choice...).
// The frame's port shows the real boxes; tests and the headless runner answer
// from a script. Nothing here includes <windows.h>: the values below are the
// Win32 ones so the frame passes them straight through.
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

// Owner window of a box or dialog that the rules ask for: none, the main
// window, the tool window (the main window while it is closed) or the map
// view frame (the main window while it is closed).
enum : int {
    kOwnerNone = 0,
    kOwnerMainWindow = 1,
    kOwnerToolWindow = 3,
    kOwnerMapViewFrame = 5,
};

struct ReplenishRequest;
struct Building;
struct BattleRecord;
struct BattleResult;

// Each entry keeps the name of the routine the game calls. Entries are
// virtual with a harmless default: boxes answer their first button, questions
// are cancelled or answered as a machine without windows would.
class GameNoticesPort {
public:
    virtual ~GameNoticesPort();

    // A message box. owner is kOwnerNone for a box without owner; the frame
    // maps other values to its windows. Returns the button pressed (kIdOk,
    // kIdYes...). The default answers the first button of the style.
    virtual int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner);
    // The error box of a numeric failure code 100..121: the frame shows string
    // 21900 + code with the failing routine's tag as caption ("WriteHeadder");
    // a null tag is the system's caption.
    virtual int ErrorMessageBox(int code, const char* tag);
    // The warning box: subject (a file path or a tag) followed directly by
    // string stringId, exclamation icon; a null caption is the system's.
    virtual int WarningMessageBox(int stringId, const char* caption, const char* subject);
    // The OK/Cancel question of string stringId; returns kIdOk or kIdCancel.
    virtual int ConfirmMessageBox(int stringId, const char* caption);
    // The program's string stringId in the user's language, cut to size - 1
    // bytes, into buffer (empty when the program has no such string, and in
    // the default); returns the buffer. For texts the rules put into a box.
    virtual char* LoadStringInto(int stringId, char* buffer, unsigned size);

    // ---- game start and turn start ----
    // The nation-in-charge dialog ("ChargeSiteDialogBox") and the game
    // conditions dialog (resumed form for a saved game): 1 when confirmed.
    virtual int ChooseChargeSite() { return 0; }
    virtual int RunGameConditionsDialog(int resumed) { return 0; }
    // The market price notice at a nation's turn start.
    virtual int ShowMarketPrice(unsigned nation) { return 0; }
    // The game result dialog.
    virtual void ShowGameEffectDialog() {}

    // ---- economy and network waits ----
    // The replenish question of a party inside its own base (dialog
    // "ReplenshDialogBox"): the frame scrolls the map to the party's hex,
    // blinks it once and asks; 1 accept, 0 refuse.
    virtual int ShowReplenish(int owner, const ReplenishRequest* request) { return 1; }
    // Network game: the modeless notice that another machine is still
    // working (made once, shown again after), when a click is refused.
    virtual void ShowNetWaitNotice() {}

    // ---- movement and attacks ----
    // The crash notice of a party that ran out of fuel.
    virtual void ShowCrashNotice(unsigned party) {}
    // The battle prediction of an ordered attack: 1 go, 0 cancelled.
    virtual int ShowBattlePrediction(unsigned attacker, unsigned defender,
                                     const BattleResult* attackerResult,
                                     const BattleResult* defenderResult)
    {
        return 1;
    }
    // The battle scene and the battle result dialog of the last battle.
    virtual void ShowBattleScene(const BattleRecord* record) {}
    virtual void ShowBattleResult(const BattleRecord* record) {}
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
    // The notice that a nation surrenders for want of a victory label (it
    // only tells; the nation surrenders whatever is pressed).
    virtual int ShowSurrender2(int owner, unsigned nation) { return 1; }
};

// The installed notices (never null: the default serves until another is
// installed).
GameNoticesPort* GameNotices();
// Installs notices and returns the previous ones; null reinstates the default.
GameNoticesPort* SetGameNotices(GameNoticesPort* port);

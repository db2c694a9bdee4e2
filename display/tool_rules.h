// The tool window's rules, apart from its window: where each of its fourteen
// picture buttons sits and what it does, which picture a button shows, the
// phase cell shown beside the turn number, which buttons a network game
// leaves usable at a machine that does not play the acting nation, and the
// text alignment of the status bar class.
#pragma once

// Control ids of the tool window's buttons. 3107 and 3108 share one place
// (only one of them is shown); 3114 is no control: it names the end-of-turn
// pictures that button 3113 shows in the production phase.
enum : int {
    kToolNextUnit = 3100,
    kToolNextBuilding = 3101,
    kToolUnitList = 3102,
    kToolLabelList = 3103,
    kToolNations = 3104,
    kToolStatus = 3105,
    kToolHqMap = 3106,
    kToolZoomIn = 3107,
    kToolWideView = 3108,
    kToolSelectedUnit = 3109,
    kToolSelectedTerrain = 3110,
    kToolWeapons = 3111,
    kToolTerrain = 3112,
    kToolEndPhase = 3113,
    kToolEndTurn = 3114,
    kToolFirstButton = kToolNextUnit,
    kToolLastButton = kToolEndPhase,
    kToolButtonCount = 14,
};

// The client area of the tool window and of its background picture.
constexpr int kToolClientWidth = 152;
constexpr int kToolClientHeight = 176;

// What pressing a button does besides the main frame command it may send.
enum ToolButtonAction : int {
    kToolActionCommand = 0, // the main frame command alone
    kToolActionFindParty,   // the next party that can still act
    kToolActionFindBuilding,
    kToolActionZoomIn,   // 3107 gives way to 3108, then the zoom command
    kToolActionWideView, // 3108 gives way to 3107, then the zoom command
    kToolActionEndPhase, // ends the action phase or the turn
};

struct ToolButtonPlace {
    int id;
    int x, y, width, height; // client pixels
    ToolButtonAction action;
    int command; // main frame command sent with SendMessage; 0 none
};

// The fourteen buttons in control id order.
const ToolButtonPlace* GetToolButtonPlaces();
// The button's entry; null for an id that is no button.
const ToolButtonPlace* FindToolButtonPlace(int id);

// The picture ids of a button: 5100 + id normal, + 15 pressed, + 30 disabled
// (bitmaps 8200-8244). A pressed face wins over a disabled one.
constexpr int kToolPictureBase = 5100;
constexpr int kToolPressedOffset = 15;
constexpr int kToolDisabledOffset = 30;
// The id whose pictures the button shows: 3113 shows 3114's in phase 5.
int ToolButtonFaceId(int id, int phase);
// The bitmap of button id in that phase and state; 0 for an id outside
// 3100-3114.
int ToolButtonPictureId(int id, int phase, bool pressed, bool disabled);

// The phase name cells: bitmap IDB_PHASE_CELLS holds, for nations 1-4 in that order,
// five 32 x 16 cells (income, supply, replenishment, action, production).
constexpr int kPhaseCellWidth = 32;
constexpr int kPhaseCellHeight = 16;
constexpr int kPhaseCellsPerNation = 5;
constexpr int kPhaseCellX = 116; // where the tool window shows the cell
constexpr int kPhaseCellY = 4;
// Cell of a phase: phases 0-2 their own, 3-5 one less (phases 2 and 3 both
// show replenishment), any other value 0.
int PhaseCellIndex(int phase);
// The cell's left edge in bitmap 136: (nation - 1) x 160 + 32 x cell; -1 for
// a nation outside 1-4 or a cell outside 0-4, which have no cell to show.
int PhaseCellSourceX(int nation, int cell);

// In a network game: button id is usable when the acting nation is played
// at this machine; the HQ map, weapons and terrain buttons always are.
bool IsToolButtonEnabledInNetworkGame(int id, bool actingNationPlayedHere);

// The status bar class "JT_StatusBar": style bit 0x8000 asks for the sunken
// frame; the two lowest bits align the text.
constexpr unsigned kStatusBarSunkenStyle = 0x8000;
enum StatusTextAlign : int { kStatusAlignLeft = 0, kStatusAlignCentre = 1, kStatusAlignRight = 2 };
// The alignment of a style; the unused value 3 aligns left.
StatusTextAlign StatusBarAlignment(unsigned style);

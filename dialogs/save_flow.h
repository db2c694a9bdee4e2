// The save flow of the main frame's save, save as, close and quit commands:
// whether the person is asked to save, whether a file name must be chosen,
// and when the game is written; the save question, the version dialog and
// the test menu's guest network set-up.
//
// Every save is written whole through a temporary file that replaces the old
// one only when complete (window/message_boxes.h CheckSaveFiles over
// model/data_files.h): a failed save shows its error, returns 0 and leaves
// the previous file and the current file name as they were.
#pragma once

#include <windows.h>

#include <cstddef>

#include "resources/resource_ids.h"

// The save question's answers and its template.
enum : int {
    kSaveAnswerCancel = 0,
    kSaveAnswerDontSave = 1,
    kSaveAnswerSave = 2,
    kSaveButtonSave = 20001,
    kSaveButtonCancel = 20002,
    kSaveButtonDontSave = 20004,
    kSaveDefaultNameText = 21055,
};
extern const char kSaveQuestionTemplate[]; // "SaveConfDialogBox"

// Commands IDM_SAVE_GAME (save), IDM_SAVE_GAME_AS (save as), IDM_QUIT (quit, handled as close) and
// IDM_CLOSE_GAME (close). 1 go on (saved, or the person chose not to save); 0 stay
// (the question or the file dialog was cancelled, or the write failed).
// Close and quit ask the save question every time.
int SaveGameCommand(HWND owner, int command);
// String 3 ("新規ゲーム") for a game started from a map, otherwise the
// current file's name; cut to the buffer. Returns buffer.
char* BuildDefaultSaveName(char* buffer, size_t size);
// The save question alone: kSaveAnswerCancel, kSaveAnswerDontSave or
// kSaveAnswerSave.
int AskSaveQuestion(HWND owner);
// The version dialog (command IDM_ABOUT).
void ShowAboutBox(HWND owner);
// The test menu's entry IDM_GUEST_SETUP: the network set-up as a guest, through the
// network part's routine once it is installed (nothing before).
using NetworkGameSetupRoutine = int (*)(HWND owner, int host);
void SetNetworkGameSetupRoutine(NetworkGameSetupRoutine routine);
void RunGuestNetworkSetup(HWND owner);
// The path of the last successful save (empty before one).
const char* GetLastSaveName();

// ---- dialogs that no command opens ----------------------------------------------------
// The program's own save dialog "FileSaveDialogBox": the saved games ("*.qeg",
// "*.zrc" for a campaign game) of the saved-game folder with its folders and
// drives. OK with a name that ValidateSaveName accepts stores the folder as
// the saved-game folder and folder + name (+ the kind's extension when it has
// none) in the selected path store, and ends with 2; a refused name shows
// warning IDS_BAD_FILE_NAME with the name and the dialog stays. Button 20003 ends with 1,
// Cancel with 0.
extern const char kFileSaveTemplate[]; // "FileSaveDialogBox"
enum : int {
    kFileSaveFolderText = 21054,
    kFileSaveBack = 20003,
};
INT_PTR ShowFileSaveDialog(HWND owner);
// Trims half- and full-width blanks at both ends of name (in place) and
// refuses an empty name or one holding "?" or "？", or any character a file
// name cannot hold (\ / : * " < > |). true when accepted.
bool ValidateSaveName(char* name);
// "SelectCDROMDriveDialogBox": a drive and a folder of it; OK writes the
// folder without its trailing backslash into out and gives 1, Cancel 0.
extern const char kCdRomTemplate[]; // "SelectCDROMDriveDialogBox"
int SelectCdRomDrive(HWND owner, char drive, char* out, size_t size);
// "CanpainInfoDialogBox": the commander-class panel of a class (2 in the
// program): its maximum parties and grade, the 19 weapon types and 11
// origin countries it may use (the others greyed), and the picture
// "..\bmp\classup.bmp" of the current folder centred in IDC_CAMPAIGN_PICTURE. Without the
// picture it shows warning IDS_CANNOT_READ with the subject "CLASSUPBMP" and ends;
// without the class table it ends at once. 0.
extern const char kCampaignInfoTemplate[]; // "CanpainInfoDialogBox"
enum : int {
    kCampaignInfoClass = 2,
    kCampaignMaxParties = 21080,
    kCampaignGrade = 21081,
    kCampaignFirstType = 21100,    // 21100..21118: weapon types 0..18
    kCampaignFirstCountry = 21120, // 21120..21130: origin countries 0..10
    kCampaignFirstFlag = 21140,    // 21140..21150: their flags
};
INT_PTR ShowCampaignInfoDialog(HWND owner, int commanderClass);
// The same panel as a window of its own, beside owner and owned by it
// (the own file dialog of campaign files shows it so); OK or closing
// destroys it. Null, after the same warning, when it cannot be shown.
HWND CreateCampaignInfoPanel(HWND owner, int commanderClass);

// "OpeningDialogBox": a 320 x 240 window centred on the screen that plays
// movie 21 ("rmove21.avi" of the data root) over and over until a click
// ends it, holding the mouse meanwhile; a movie that cannot be opened is
// reported by the player and the window stays until the click all the same.
// 0.
extern const char kOpeningMovieTemplate[]; // "OpeningDialogBox"
enum : int { kMovieWindowMovie = 21, kMovieWindowWidth = 320, kMovieWindowHeight = 240 };
INT_PTR ShowOpeningMovieDialog(HWND owner);
INT_PTR CALLBACK OpeningMovieDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The tab dialog "TabDialogBox": a tab control (id 5000, 80 x 60 pixels) with
// the four tabs "１" to "４" over two empty pages (templates 901 and 902);
// choosing tab 0 or 1 shows page 1 or 2, the other tabs leave the page shown
// as it was. The close box or Esc ends it. 0.
extern const char kTabDialogTemplate[]; // "TabDialogBox"
enum : int {
    kTabDialogTabWidth = 80,
    kTabDialogTabHeight = 60,
    kTabDialogTabCount = 4,
    kTabDialogFirstPage = 901, // 901, 902
    kTabDialogPageCount = 2,
};
INT_PTR ShowTabDialog(HWND owner);
INT_PTR CALLBACK TabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page window of page 1 or 2 of an open tab dialog (null for another
// number or before the dialog made it).
HWND GetTabDialogPage(HWND dialog, int page);

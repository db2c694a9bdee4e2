// Two dialogs the program carries besides its live ones: its own file
// selection dialog "FILESELECTDIALOGBOX" ("Open game", English set), which
// browses drives, folders and files itself and previews the selected map or
// saved game, and the class-up dialog "ClassUpDialogBox", which shows the
// promotion picture "..\bmp\classup.bmp".
//
// The own dialog lists the folder of its kind (campaign files: the current
// folder); opening, and a listing that starts again from the program's first
// data folder, make that folder's drive the current drive and lower-case its
// text, and a folder or drive chosen in it becomes the current folder. It
// previews a file into a copy of its own (model/file_preview.h): looking at
// a file never touches the game's tables. For campaign files the
// commander-class panel of class 2 stands beside it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "dialogs/surrender_dialogs.h"
#include "model/file_preview.h"
#include "resources/resource_ids.h"

extern const char kFileSelectTemplate[];
extern const char kClassUpTemplate[];
extern const char kClassUpPicture[]; // "..\bmp\classup.bmp"

enum : int {
    kInsigniaBitmap = 8796,
    kPageButtonBitmap = 8975,
    kOwnCommentLineBytes = 28,
};

// Flags of ListFilesToListBox.
enum : unsigned {
    kListDirectories = 0x0010,
    kListExclusive = 0x8000,
};

// Runs the own dialog for a kind (2001 campaign, 2002 map, 2003 saved game);
// opening clears the current file path. 1 when a file was chosen: it is then
// the current file path, and its folder (with a trailing "\") the map or
// saved-game folder of the settings.
INT_PTR ShowOwnFileDialog(HWND owner, int kind);
INT_PTR CALLBACK FileSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// List listId emptied and filled with the entries of pattern (a folder and a
// pattern): with kListDirectories the folders of that folder as "[name]"
// ("." left out), with kListExclusive only those, otherwise the files that
// match; hidden, system and temporary entries are skipped. The folder goes
// into the label labelId (0: none). 0 when the folder cannot be listed.
int ListFilesToListBox(HWND dialog, const char* pattern, int listId, int labelId, unsigned flags);
// The folder selected in list listId ("[name]", ".." going up) applied to
// folder (a path with a trailing "\", size bytes), and made the current
// folder. 1 when it changed.
int SelectDirectoryFromList(HWND dialog, char* folder, size_t size, int listId);
// The drive selected in combo comboId ("[-c-]") made folder's drive root
// and the current folder.
int SelectDriveFromCombo(HWND dialog, char* folder, size_t size, int comboId);
void EnablePreviewButtons(HWND dialog, bool on);
// The comment list IDC_OWN_COMMENTS filled with lines of at most 28 bytes; a
// double-byte character that would start at the 28th byte begins the next
// line.
void FillOwnCommentList(HWND dialog, const char* text);

// The building counts of a previewed map as the building-count dialog shows
// them (a click in the preview square opens it over these, not over the
// running game's tables).
SiteCountTable PreviewSiteCounts(const FilePreview& preview);

// The class-up dialog: the picture "..\bmp\classup.bmp" of the current
// folder; without it the warning "CLASSUPBMP" with string IDS_CANNOT_READ is
// shown and the dialog does not stay. 0.

INT_PTR ShowClassUpDialog(HWND owner);
INT_PTR CALLBACK ClassUpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

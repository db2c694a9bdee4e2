// The file dialogs: every map and saved game a person picks is picked in the
// system's common open or save dialog (Explorer style), with the program's
// preview pane as the dialog's child template. This file owns the one wrapper
// that runs those dialogs, the entry points of the new-game, resume and save
// commands and of the network host's map choice with its wait dialog, the
// store of the path chosen last, the remembered map and saved-game folders,
// and the map editor's saving flags.
//
// Test hook: every file dialog is given to the modal dialog hook
// (window/modal_dialog.h) once it has laid itself out, as the real dialog
// window (the pane's parent), named "FileDialog"; a test types a name into its
// edit, changes folder and presses OK or Cancel by messages.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include "resources/resource_ids.h"

struct FilePreview;

// Modes of RunGameFileDialog: 0 open a map, 1 open a saved game, 2 and 3 save.
enum : int {
    kFileDialogOpenMap = 0,
    kFileDialogOpenGame = 1,
    kFileDialogSaveMap = 2,
    kFileDialogSaveGame = 3,
};

// Preview templates and the wait dialog.
enum : int {
    kDataSendTimerId = 6001,
    kDataSendTimerMs = 1000,
    kNetworkMapChoiceLimit = 30000,
};

// The name the dialogs are offered to the test hook under.
extern const char kFileDialogHookName[]; // "FileDialog"

// The file type names: the filter names of the file dialogs (0-3) and the row
// labels of the preview pane's building table (4-8); 9 and 10 are not shown.
enum : int {
    kFileTypeMap = 0,
    kFileTypeGame = 1,
    kFileTypeUnderlay = 2,
    kFileTypeAny = 3,
    kFileTypeCapital = 4, // then city, air base, army base, naval base
    kFileTypeNameCount = 11,
};
extern const char* const gFileTypeNames[kFileTypeNameCount];

// Sizes of the selected path store.
enum : size_t {
    kSelectedPathBytes = 260,
    kSelectedDriveBytes = 5,
    kSelectedDirBytes = 256,
    kSelectedNameBytes = 512,
    kSelectedExtBytes = 256,
    kFileDialogBufferBytes = 260,
};

// The filter of one kind: the type name (or "すべてのファイル") followed by
// "(pattern)", a zero byte, the pattern, two zero bytes; "*.*" without a
// pattern. Written into out (at least 260 bytes make room for any type name
// and pattern of the program); the bytes written, final zeros included, or 0
// when it does not fit.
size_t BuildFileDialogFilter(char* out, size_t size, const char* typeName, const char* pattern);

// Runs one common dialog (open for modes 0 and 1, save otherwise), starting
// in folder (null or empty: the system's choice). A chosen file goes into
// the selected path store and the kind's folder remembers its folder; 1 when
// it was accepted, 0 when it was refused. A name with another extension than
// ".qem" or ".qeg" goes to the map document's temporary-map load (modes 0,
// 1) or write (modes 2, 3), which refuses it while the map document has no
// work buffer. Cancelled: 0, and the store is as it was.
int RunGameFileDialog(HWND owner, const char* typeName, const char* pattern, const char* folder,
                      int mode);
// The same without the extension test (the underlay picture's dialog).
int RunFileDialog(HWND owner, const char* typeName, const char* pattern, const char* folder,
                  int mode);
// The hook procedure and child template of the next dialog only.
void SetFileDialogHook(LPOFNHOOKPROC hook, int templateId);
UINT_PTR CALLBACK FileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The entry points (1 when a file was chosen).
int SelectMapFileToOpen(HWND owner);
int SelectGameFileToOpen(HWND owner);
int SelectGameFileToSave(HWND owner);
int SelectAndSendNetworkMap(HWND owner);
// Dialog IDD_DATA_SEND_WAIT: 1 when every guest acknowledged the map, 0 when cancelled.
int RunDataSendWaitDialog(HWND owner);

// The selected path store: the path and its split, always consistent. A
// path of 260 bytes or more leaves the store empty.
const char* GetSelectedFilePath();
void SetSelectedFilePath(const char* path);
void ClearSelectedFilePath();
const char* GetSelectedFileTitle();
const char* GetSelectedFileDrive();
const char* GetSelectedFileDir();
const char* GetSelectedFileExt();

// Which files the open dialog lists now: 0 maps, 1 saved games.
int GetPreviewFileKind();
void SetPreviewFileKind(int kind);

// The remembered folders (data paths 6 and 7 of the settings): copied into
// buffer (at least 259 bytes); stored (1; 0 when the folder does not fit).
char* GetMapFileDirectory(char* buffer);
char* GetSaveFileDirectory(char* buffer);
int RememberMapFolder(const char* folder);
int RememberGameFolder(const char* folder);

// Lower-cases the path in place (ASCII letters only: a double-byte
// character is left whole) and makes the drive of its first letter current.
void ChangeToDriveOfPath(char* path);

// The map editor's saving (nothing in the program opens the editor).
int SelectUnderlayBitmap(HWND owner);
int SelectMapFileToSave(HWND owner, int temporary);
int SelectTempMapFileToSave(HWND owner, int temporary);
void ResetMapSaveFlags();
bool IsMapSaveEnabled();
bool IsMapModified();
void SetMapModified();
bool IsMapSaveAsForced();
void ClearMapModified();

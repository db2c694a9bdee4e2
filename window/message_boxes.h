// Small shared services of the windows: the error box of a numeric failure
// code, the warning, information and confirmation boxes, loading the
// program's strings, button and edit controls, text drawn across or down,
// list-item data, and the saved game's description line and files.
//
// Every box goes through ShowProgramMessageBox, so tests answer them through
// its hook.
#pragma once

#include <windows.h>

#include <cstddef>

// The window that owns boxes with an owner (the main frame once it exists).
void SetGameUiOwnerWindow(HWND window);
HWND GetGameUiOwnerWindow();

// Every message box of the program goes through this hook when it is set, so
// that tests answer boxes instead of a person. Null restores MessageBoxA.
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT style);
void SetMessageBoxHook(MessageBoxHook hook);
int ShowProgramMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// String 21900 + code (codes 100-121 are strings 22000-22021) in a plain OK
// box owned by the main frame, captioned with the failing routine's tag (a
// null caption is the system's).
int ErrorMessageBox(const char* caption, int code);
// The block locked, for a dialog that takes its data in a block of its own.
// A null block, or one that cannot be locked (then freed), shows error code
// under the tag and gives null.
void* LockBlockOrReport(HGLOBAL block, const char* caption, int code);
// subject followed directly by string stringId; OK with the exclamation icon.
// A null caption is the system's.
int WarningMessageBox(HWND owner, int stringId, const char* caption, const char* subject);
int InfoMessageBox(HWND owner, int stringId, const char* caption);
// OK/Cancel with the question icon; returns IDOK or IDCANCEL.
int ConfirmMessageBox(HWND owner, int stringId, const char* caption);
// String stringId in a box of the given style flags, captioned with the
// program's name (IDS_PROGRAM_NAME, the main window's title). Nothing in the
// game calls it. Returns the box's result.
int ShowStringBox(HWND owner, int stringId, UINT flags);

// The program's string stringId into the caller's buffer (always
// terminated, cut at a character boundary; empty when there is no such
// string). Returns buffer.
char* LoadStringInto(int stringId, char* buffer, size_t size);
// The same into one static buffer of 80, 512 or 255 bytes: the next call of
// the same routine overwrites it. Prefer LoadStringInto.
const char* LoadStringStatic(int stringId);
const char* LoadResText(int stringId);
const char* LoadResString(int stringId);

HWND CreateButtonControl(HWND parent, int id, int x, int y, int width, int height, DWORD style);
HWND CreateCaptionButton(HWND parent, int id, int x, int y, int width, int height, DWORD style,
                         const char* caption, HFONT font);
HWND CreateEditControl(HWND parent, int id, int x, int y, int width, int height, DWORD style);

// Text on a transparent background with the display font of that size,
// across, or down one character per row. A font that cannot be made shows
// error 119 once per run and draws nothing.
void DispText(HDC dc, int x, int y, const char* text, int size, int vertical, int bold);
// The display font of DispText and of the lists' rows; the caller deletes it.
HFONT CreateDispFont(int size, int bold);
// Replaces the display font's maker (tests: a maker that fails); null
// restores the game font. Installing a maker forgets an earlier failure.
using DispFontMaker = HFONT (*)(int size, int bold);
void SetDispFontMaker(DispFontMaker maker);

// The 10-byte list-item record of the owner-drawn lists.
struct ListItemData;
void GetListItemData(int* value, unsigned char flags[2], const ListItemData* item);

// The saved game's description line of the current game at this moment.
void FormatSaveDescription(char* buffer, size_t size);
// GetCurrentFileName of the flag as it is, into the buffer: non-zero gives
// the file's name and extension, 0 the whole path.
void CopyCurrentFileName(int flag, char* buffer, size_t size);
int CheckSaveFiles(const char* path);
int WriteGameSave(const char* path);
int WriteCampaignSave(const char* path);

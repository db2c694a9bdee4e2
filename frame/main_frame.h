// The main frame: the program's one top-level window, an MDI frame with menu
// 1000 and accelerator table 300. It owns the life of a game (open, close,
// game over), turns menu and accelerator commands into the operations of
// the other windows, keeps the menu's states current and receives the
// program's private messages.
#pragma once

#include <windows.h>

#include <cstddef>

HWND GetMainWindow();
HWND GetMdiClient();
// Message 1135 (run the turn step) posted to the main frame, and whether one
// posted is still waiting in its queue.
void PostTurnStep();
bool IsTurnStepPosted();

int RegisterMainFrameClass(HINSTANCE instance);
int CreateMainFrame(HINSTANCE instance);
int RegisterChildClasses(HINSTANCE instance);
// The windows' links to each other that the map view, the tool window and the
// panels reach through hooks (the end-phase flag, the zoom and find buttons,
// the production and party-details dialogs, the blink and bomb animations).
void InstallWindowHooks();

LRESULT CALLBACK MainFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnMainCommand(HWND frame, int command, LPARAM lParam);
void OnInitMainMenu(HMENU menu);

void CloseGame();
bool IsGameFromMap();
// "<map title without trailing blanks> - <kind's text>" into buffer.
char* BuildMainTitle(int kind, char* buffer, size_t size, int savedUnderNewName);
void UpdateHexFrameMenuItem(HWND frame);
void ToggleHexFrame(HWND frame);
void QuitWithoutAsking();
void DeleteMapImageFiles();
void DeleteTempMapFile();
// The file kind a path's extension names: 2002 for ".qem" (a map), 2003 for
// ".qeg" (a saved game), in either case; 0 for any other. Nothing calls it.
int GetFileKindOfPath(const char* path);
// The main font (size 12, gothic, bold), made with the frame.
void ApplyMainFont(HWND window);
HFONT GetMainFont();
// WinHelp told to quit for ZrPath + "kvwin.hlp", so that a help window the
// program may have opened goes with it (the frame's destruction).
void QuitHelp(HWND frame);
// What QuitHelp calls, WinHelpA by default; returns the previous one (null
// puts WinHelpA back). For tests.
using WinHelpFunction = BOOL (*)(HWND window, const char* file, UINT command, ULONG_PTR data);
WinHelpFunction SetWinHelpFunction(WinHelpFunction function);
// The help page "help\index.htm" of the program folder, opened by the
// system; where it cannot be opened, a box says so and names the page.
void ShowHelpIndex(HWND frame);
void ShowHomePage(HWND frame);
void GetMainClientSize(SIZE* size);

// The program's start-up and end, shared by the program entry and the
// measuring tools that run the program in their own process.
#pragma once

#include <windows.h>

#include <cstddef>

// Start-up to the point where the main loop runs: the single instance, the
// main frame, the tables and the map graphics, the start-up map asked for.
// programFolder null takes the program file's folder. 1 when started; 0 when
// the program is to end at once (another instance runs, the small-screen
// question was declined, a step failed and reported itself).
int StartProgram(HINSTANCE instance, const char* commandLine, const char* programFolder);
// What the start-up made, released in reverse (after the main loop ends).
void EndProgram();
HINSTANCE GetProgramInstance();
// The dialogs' table of the frame's routines (frame_link.h) filled with the
// frame's own; StartProgram does it first, the Win32 tests once per run.
void InstallFrameLink();

// The screen question: a screen narrower than 640 or lower than 480 pixels is
// too small (IsScreenTooSmall asks the system for its size). CheckScreenSize
// loads the start-up strings 7 to 11 and, for a small screen, asks with a
// Yes/No box without owner whose text is string 7 and whose caption is string
// 11; 0 when the person answers No, else 1. CheckScreenSizeOf is the same for
// a screen of the given size.
bool IsScreenSizeTooSmall(int width, int height);
bool IsScreenTooSmall();
int CheckScreenSizeOf(int width, int height);
int CheckScreenSize();

// The lobby start of the start-up: network play made ready and the lobby
// asked (StartNetPlay). 1 when the start goes on; when the lobby start
// failed, a system-modal box without owner ("セッションに参加できませんでした。",
// caption "Korvan Ⅱ"), the frame ended without asking, and 0.
int RunLobbyStart(HWND frame);

// The number written right-aligned into a field of width characters, padded
// with blanks, or with zeros after the sign; a number wider than the field
// is written whole. Within size bytes; returns out. Nothing calls it.
char* FormatFixedWidthNumber(char* out, size_t size, long value, int width, bool zeros);

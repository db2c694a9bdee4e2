// The program's start-up and end, shared by the program entry and the
// measuring tools that run the program in their own process.
#pragma once

#include <windows.h>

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

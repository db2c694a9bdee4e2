// The program entry: start-up, the main loop that interleaves the window
// messages with the computer player's idle steps, and the end.
#include <windows.h>

#include "frame/message_pump.h"
#include "frame/program_startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (!StartProgram(instance, commandLine, nullptr))
        return 0;
    RunProgramMainLoop();
    EndProgram();
    return 0;
}

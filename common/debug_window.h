// DebugWindow: a window with a scrolling list of lines and a few commands
// in its system menu, for debugging code. Nothing in the program opens one.
// Win32 only (common/debug_window_win.cpp).
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kDebugInputBytes = 128,
    kDebugCommandInput = 100, // system menu "&Input1": AskDebugInput
    kDebugCommand1 = 101,     // "Command&1" .. "Command&3": the virtual handlers
    kDebugCommand2 = 102,
    kDebugCommand3 = 103,
    kDebugAutoCloseTimer = 1,
};

class DebugWindow {
public:
    // ConstructDebugWindow: fields cleared, the input buffer allocated.
    DebugWindow();
    // Destroys the window when it still exists, frees the names and the
    // buffer.
    virtual ~DebugWindow();

    DebugWindow(const DebugWindow&) = delete;
    DebugWindow& operator=(const DebugWindow&) = delete;

    // The handlers of "Command&1" to "Command&3"; these return 0.
    virtual int OnDebugCommand1();
    virtual int OnDebugCommand2();
    virtual int OnDebugCommand3();

    // Registers a class "DEBUGWIN<day><hour><minute><second>" of the system
    // time, UTC (the title
    // defaults to the same name when null), makes an overlapped window
    // (topmost when asked) at (x, y) of that size, shows it with
    // showCommand, and with autoCloseMs > 0 destroys it after that time.
    // The window, or null.
    HWND CreateDebugWindow(const char* title, HWND owner, int showCommand, int topmost,
                           unsigned autoCloseMs, int x, int y, int width, int height);
    void CloseDebugWindow();
    // Dialog IDD_JTLIBR_DEBUG_INPUT over the debug window: OK copies the edit (at most 127
    // bytes and a NUL) into the input buffer and returns it; Cancel returns
    // null.
    const char* AskDebugInput();

    // When clear, the object deletes itself when its window is destroyed.
    int keepObject = 0;
    HINSTANCE instance = nullptr;
    HWND owner = nullptr;
    HWND window = nullptr;
    HWND list = nullptr;
    HFONT listFont = nullptr;
    char* className = nullptr;
    char* title = nullptr;
    int autoClose = 0;
    char* inputBuffer = nullptr;
    INT_PTR lastInputResult = 0;
};

LRESULT CALLBACK DebugWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A formatted line appended to the debug window's list and made its
// current line; the list's horizontal extent grows to the widest line.
void PrintDebugLine(HWND window, const char* format, ...);
// Line n replaced by a formatted line (nothing when there is no line n).
void PrintDebugLineAt(HWND window, int line, const char* format, ...);

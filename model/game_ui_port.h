// The game UI port: the one way by which the rules, the file code and the
// computer player reach the windows. The frame installs a port that drives the
// real windows; tests and the headless runner install ports with scripted
// answers and recorders. Nothing in the core includes <windows.h>; the values
// below are the Win32 ones so the frame passes them straight through.
//
// Each entry keeps the name of the routine the game calls. Entries are virtual
// with a harmless default, so a port overrides only what it cares about. New
// entries are added here as the game grows.
#pragma once

#include <cstdint>

// Message box styles and answers (same values as the Win32 constants).
enum : unsigned {
    kMbOk = 0x0000,
    kMbOkCancel = 0x0001,
    kMbYesNoCancel = 0x0003,
    kMbYesNo = 0x0004,
    kMbIconStop = 0x0010,
    kMbIconQuestion = 0x0020,
    kMbIconExclamation = 0x0030,
    kMbIconInformation = 0x0040,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class GameUiPort {
public:
    virtual ~GameUiPort();

    // A message box. owner is 0 for a box without owner; the frame maps other
    // values to its main window. Returns the button pressed (kIdOk, kIdYes...).
    // The default port answers the first button of the style.
    virtual int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner);
};

// The installed port (never null: a default port that shows nothing and
// answers the first button serves until another is installed).
GameUiPort* GetGameUi();

// Installs a port and returns the previous one; null reinstates the default.
GameUiPort* SetGameUi(GameUiPort* port);

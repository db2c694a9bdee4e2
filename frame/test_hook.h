// The out-of-process test driver's window into a running game. A test starts
// the real program with KORVAN_TEST_HOOK=1 in its environment; the main frame
// then answers the registered message "KorvanTestHookMessage" (wParam a
// question below, lParam its argument) with a number, so the driver can find
// parties, aim its clicks at hexes and check the game after each step
// without reading the program's memory. Without the variable the message is
// never registered and the program is the shipped one.
#pragma once

#include <windows.h>

enum : int {
    kTestHookCheckInvariants = 1, // 1 consistent tables, 0 broken
    kTestHookHashLow = 2,         // the state hash, low and high 32 bits
    kTestHookHashHigh = 3,
    kTestHookTurn = 4,
    kTestHookPhase = 5,
    kTestHookCurrentNation = 6,
    kTestHookParty = 7,    // lParam party id: -1 none, else x | y << 8 | machines << 16
    kTestHookHexPoint = 8, // lParam x | y << 8: the hex brought into view, its
                           // centre in the map window's client area x | y << 16
    kTestHookFunds = 9,    // lParam nation
    kTestHookGameRunning = 10,
    kTestHookMoveState = 11,   // the selection's move state
    kTestHookHexLabels = 12,   // lParam x | y << 8: the label slots on that hex, the
                               // party label of the party there | the hex or building
                               // label at it << 8 (255 none); -1 off the map
    kTestHookShiftHeld = 13,   // 1 while the map holds Shift as pressed (labels hidden)
    kTestHookMenuEnabled = 14, // lParam a command of the main menu: 1 enabled, 0 grey,
                               // -1 no such item (the states as the menu opens)
    kTestHookLocalGame = 15,   // 1 a local game, 0 a network game
    kTestHookController = 16,  // lParam nation: who plays it (the nation's controller)
    kTestHookNetSession = 17,  // the network session's state, 0 closed
    kTestHookAwaits = 18,      // what the running game waits for, kAwaits* below
    kTestHookHexFrame = 19,    // the HexFrame switch: 1 on, 0 off
};

// The answers to kTestHookAwaits. A driver compares two machines only while
// both wait for a person: before that the game is still moving on one of them.
enum : int {
    kAwaitsNothing = 0, // no game, or it moves on by itself: a turn step
                        // pending or running, a network answer awaited,
                        // the computer acting, a dialog or notice up
    kAwaitsPerson = 1,  // a person's next order (or another machine's)
    kAwaitsReturn = 2,  // the turn-start wait: the person to come back to
                        // the program (its title flashes)
};

// Reads the environment once; 0 when the hook stays off.
UINT InstallTestHook();
// The registered message, 0 when the hook is off.
UINT GetTestHookMessage();
LRESULT AnswerTestHook(WPARAM question, LPARAM argument);

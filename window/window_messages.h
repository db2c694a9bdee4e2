// The program's private window messages (WM_USER + n) and the main frame's
// command ids. One list, so that every window that sends or receives one of
// them names it the same way.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

// ---- private messages ----
enum : UINT {
    UM_BOMBER_PATTERN = WM_USER + 1029,       // map window: run the bombing animation
    UM_REFRESH = WM_USER + 1124,              // child windows: redraw; wParam 1 = full refresh
    UM_HQ_VIEW_MOVED = WM_USER + 1125,        // HQ window: the map view's origin or size changed
    UM_SET_MAP_ORIGIN = WM_USER + 1126,       // map view frame: lParam = column | row << 16
    UM_PHASE_CHANGED = WM_USER + 1134,        // child windows: phase, nation or turn changed
    UM_START_NEXT_TURN = WM_USER + 1135,      // main frame: run the turn step
    UM_GAME_OVER = WM_USER + 1136,            // main frame: the game is over
    UM_THINK_PROGRESS = WM_USER + 1137,       // thinking window: progress in wParam, -1 closes
    UM_ENV_SETTINGS_CHANGED = WM_USER + 1138, // main frame: wParam non-zero = changed
    UM_NET_SESSION_LIST = WM_USER + 2025,     // open network dialog: session-search status
    UM_NET_NOTIFY = WM_USER + 2026,           // main frame: a network notification
    UM_NET_REARM_NOTIFY = WM_USER + 2027,     // main frame: set the notification target again
    UM_CHAT_CLOSE = WM_USER + 2029,           // chat dialog: close it
    UM_NET_SETUP_ARRIVED = WM_USER + 2030,    // network conditions dialog: a guest's set-up
    UM_NET_SETUP_STATE = WM_USER + 2031,      // network conditions dialog: the set-up state
    UM_NET_GAME_STARTED = WM_USER + 2032,     // main frame: answered with 1
    UM_START_NET_GAME = WM_USER + 2033,       // main frame: start the network game
    UM_NET_DIALOG_REFRESH = WM_USER + 2034,   // network dialog: refresh it
    UM_QUIT_WITHOUT_ASKING = WM_USER + 2035,  // main frame: end without questions or settings
    UM_CLOSE_GAME = WM_USER + 2036,           // main frame: close the game
    UM_SEND_WAIT_START = WM_USER + 2037,      // data-send wait dialog: start the transfer wait
    UM_REVEAL_DONE = WM_USER + 2038,          // target window: a reveal effect has finished
    UM_OPEN_BUILTIN_MAP = WM_USER + 2039,     // main frame: open the built-in map as a new game
    UM_KEEP_OWNED_ABOVE = WM_USER + 2040,     // main frame: its owned windows back above it
    UM_NET_VERSION_REFUSED = WM_USER + 2041,  // main frame: lParam = heap copy of a guest's
                                              // version the transport refused (freed there)
};

// ---- the id of the first MDI child (the MDI client numbers its children from it) ----
enum : int {
    kFirstMdiChildId = 2950,
};

// Waiting in a test as a window's thread waits: the messages pumped until a
// condition holds.
#pragma once

#include <windows.h>

namespace win_test {

// Every message waiting in this thread's queue dispatched.
inline void PumpWaitingMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pumps messages until done() or about five seconds have passed.
template <typename Done> bool PumpUntil(Done done)
{
    for (int i = 0; i < 500 && !done(); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpWaitingMessages();
    }
    return done();
}

} // namespace win_test

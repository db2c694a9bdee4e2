// The hand-over of network notifications as the program makes it, for the
// tests' stand-in frames: the receive thread waits in SendMessage until the
// main thread has dispatched the notification to the network object.
#pragma once

#include <windows.h>

#include "net/net_game.h"

namespace net_test {

const UINT kTestNotify = WM_APP + 26;

// In a window procedure: the notification dispatched, as the main frame
// does with its network message.
inline LRESULT DispatchTestNotify(WPARAM wParam, LPARAM lParam)
{
    return gNetGamePtr ? gNetGamePtr->DispatchNetNotify(static_cast<uint32_t>(wParam),
                                                        reinterpret_cast<const void*>(lParam))
                       : 0;
}

class WindowSink : public NetNotifySink {
public:
    explicit WindowSink(HWND window) : window_(window) {}
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        return SendMessageA(window_, kTestNotify, wParam, reinterpret_cast<LPARAM>(data));
    }

private:
    HWND window_;
};

} // namespace net_test

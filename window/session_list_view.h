// The connection and session lists as the program shows them: a list box of
// a dialog and, for the session search, its search and join buttons. The
// search timer is a thread timer of the main thread (no window) that runs
// SearchTimerProc.
#pragma once

#include <windows.h>

#include "net/direct_play_link.h"

class Win32SessionListView : public SessionListView {
public:
    // The buttons may be null (the connection dialog has none).
    Win32SessionListView(HWND list, HWND searchButton, HWND joinButton);
    ~Win32SessionListView() override; // kills a running search timer

    void ClearLines() override;
    int AddLine(const char* text) override;
    int LineCount() override;
    void SelectLine(int index) override;
    int SelectedLine() override;
    void GetLineText(int index, char* out, int outBytes) override;
    void FocusList() override;
    void SetListRedraw(bool on) override;
    void InvalidateList() override;
    void SetSearchButtonText(const char* text) override;
    void EnableJoinButton(bool enable) override;
    void StartSearchTimer(uint32_t intervalMs) override;
    void KillSearchTimer() override;

    UINT_PTR SearchTimer() const { return timer_; } // 0 while none runs

private:
    HWND list_;
    HWND searchButton_;
    HWND joinButton_;
    UINT_PTR timer_ = 0;
};

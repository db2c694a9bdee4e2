// A session list view of one blank line, always selected: a join from it
// takes the first (only) session the search found. Drivers that record the
// button texts override those calls.
#pragma once

#include <cstdint>

#include "net/direct_play_link.h"

class OneLineView : public SessionListView {
public:
    void ClearLines() override {}
    int AddLine(const char*) override { return 0; }
    int LineCount() override { return 1; }
    void SelectLine(int) override {}
    int SelectedLine() override { return 0; }
    void GetLineText(int, char* out, int bytes) override
    {
        if (bytes > 0) {
            out[0] = '\0';
        }
    }
    void FocusList() override {}
    void SetListRedraw(bool) override {}
    void InvalidateList() override {}
    void SetSearchButtonText(const char*) override {}
    void EnableJoinButton(bool) override {}
    void StartSearchTimer(uint32_t) override {}
    void KillSearchTimer() override {}
};

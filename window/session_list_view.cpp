/*
 * Drives a Win32 list box and its search and join buttons by messages, turning the list box's
 * negative error results into -1 for an index and 0 for a count. The search timer belongs to the
 * thread and not to a window, so the object keeps its id: starting a search timer ends the one
 * before it, and the destructor ends the last.
 */
#include "window/session_list_view.h"

#include <cstring>
#include <string>

#include "common/sjis_text.h"

namespace {

// Runs from the message loop of the thread that set the timer, so no search step happens while
// that thread pumps no messages.
VOID CALLBACK SearchTimerThunk(HWND, UINT, UINT_PTR, DWORD)
{
    SearchTimerProc();
}

} // namespace

Win32SessionListView::Win32SessionListView(HWND list, HWND searchButton, HWND joinButton)
    : list_(list), searchButton_(searchButton), joinButton_(joinButton)
{
}

Win32SessionListView::~Win32SessionListView()
{
    KillSearchTimer();
}

void Win32SessionListView::ClearLines()
{
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
}

int Win32SessionListView::AddLine(const char* text)
{
    const LRESULT index = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    return index < 0 ? -1 : static_cast<int>(index);
}

int Win32SessionListView::LineCount()
{
    const LRESULT count = SendMessageA(list_, LB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

void Win32SessionListView::SelectLine(int index)
{
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32SessionListView::SelectedLine()
{
    const LRESULT index = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
}

// The line cut to the buffer at a character boundary (an empty text for a
// line that is not there).
void Win32SessionListView::GetLineText(int index, char* out, int outBytes)
{
    if (outBytes <= 0)
        return;
    out[0] = '\0';
    // LB_ERR for an index outside the list: the caller keeps the empty text set above.
    const LRESULT length = SendMessageA(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return;
    // One byte more than the length, since LB_GETTEXT writes the terminating null too.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    // The limit leaves a byte for the terminator: with outBytes 16, at most 15 bytes of text are
    // kept.
    const size_t kept = TruncateDbcs(&text[0], static_cast<size_t>(outBytes) - 1);
    std::memcpy(out, text.c_str(), kept + 1);
}

void Win32SessionListView::FocusList()
{
    SetFocus(list_);
}

void Win32SessionListView::SetListRedraw(bool on)
{
    SendMessageA(list_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

void Win32SessionListView::InvalidateList()
{
    InvalidateRect(list_, nullptr, TRUE);
}

void Win32SessionListView::SetSearchButtonText(const char* text)
{
    if (searchButton_)
        SetWindowTextA(searchButton_, text);
}

void Win32SessionListView::EnableJoinButton(bool enable)
{
    if (joinButton_)
        EnableWindow(joinButton_, enable ? TRUE : FALSE);
}

void Win32SessionListView::StartSearchTimer(uint32_t intervalMs)
{
    // With no window, SetTimer makes a new timer at each call; the old one would go on firing with
    // its id lost.
    KillSearchTimer();
    timer_ = SetTimer(nullptr, 0, intervalMs, SearchTimerThunk);
}

void Win32SessionListView::KillSearchTimer()
{
    if (timer_)
        KillTimer(nullptr, timer_);
    // Zero makes a second call, such as the destructor's, do nothing.
    timer_ = 0;
}

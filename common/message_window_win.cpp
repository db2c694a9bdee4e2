// The message window (see message_window.h).
//
// Safety change: each window keeps its own state, so a second notice never
// changes the text or callback of one still showing. The close box does
// nothing: the window goes on its timer (after its callback) or on OK.
#include "common/message_window.h"

#include <cstring>

#include "common/lib_context.h"
#include "common/text_font.h"
#include "reslib/jtlibr.h"

namespace {

struct MessageWindowState {
    char text[kMessageWindowTextBytes];
    const char* title; // valid during WM_INITDIALOG only
    MessageWindowCallback onClose;
    unsigned timeoutMs;
    bool timerRunning;
};

// Copies at most size - 1 bytes of text, never half of a double-byte
// character, and terminates.
void CopyWholeCharacters(char* out, size_t size, const char* text)
{
    size_t n = 0;
    while (text && text[n]) {
        const size_t step =
            (IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1] != '\0') ? 2 : 1;
        if (n + step > size - 1)
            break;
        n += step;
    }
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}

// The state handed to the window being created, until WM_INITDIALOG takes
// it; after that the window owns it and frees it on WM_NCDESTROY.
MessageWindowState* gStateInCreation = nullptr;

HMODULE ResourceLibrary()
{
    HMODULE library = GetResourceLibrary(GetLibContext());
    return library ? library : static_cast<HMODULE>(GetLibRHandle());
}

MessageWindowState* StateOf(HWND dialog)
{
    return reinterpret_cast<MessageWindowState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void OnInitDialog(HWND dialog, MessageWindowState* state)
{
    gStateInCreation = nullptr;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    if (state->timeoutMs) {
        SetTimer(dialog, kMessageWindowTimer, state->timeoutMs, nullptr);
        state->timerRunning = true;
    }
    if (state->title)
        SetWindowTextA(dialog, state->title);
    state->title = nullptr;
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The text in ＭＳ 明朝 18 bold, black on the dialog's background, centred
// across and a little above the middle (a text wider than the window
// starts left of it).
void OnPaint(HWND dialog, const MessageWindowState* state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (dc && state) {
        RECT client;
        GetClientRect(dialog, &client);
        TextFont font(kTextFaceMincho, 18, 0, 1, 0, 0);
        font.SelectTextFont(dc);
        font.SetTextColours(RGB(0, 0, 0), RGB(255, 255, 255), true);
        SIZE size;
        font.MeasureText(state->text, &size);
        font.DrawTextAt((client.right - size.cx) / 2, (client.bottom - size.cy - 16) / 2,
                        state->text);
        font.RestoreTextFont();
    }
    EndPaint(dialog, &ps);
}

void StopTimer(HWND dialog, MessageWindowState* state)
{
    if (state && state->timerRunning) {
        KillTimer(dialog, kMessageWindowTimer);
        state->timerRunning = false;
    }
}

// The callback, then the window's end (which kills the timer).
void OnTimer(HWND dialog, const MessageWindowState* state)
{
    if (state && state->onClose)
        state->onClose();
    DestroyWindow(dialog);
}

} // namespace

int ShowMessageWindow(HWND owner, const char* text, const char* title,
                      MessageWindowCallback onClose, unsigned timeoutMs)
{
    MessageWindowState* state = new MessageWindowState{};
    CopyWholeCharacters(state->text, sizeof state->text, text);
    state->title = title;
    state->onClose = onClose;
    state->timeoutMs = timeoutMs;
    gStateInCreation = state;
    HWND dialog = CreateDialogParamA(ResourceLibrary(), MAKEINTRESOURCEA(IDD_JTLIBR_MESSAGE), owner,
                                     MessageWindowDlgProc, reinterpret_cast<LPARAM>(state));
    // A template that could not be made never took the state.
    delete gStateInCreation;
    gStateInCreation = nullptr;
    return dialog ? 1 : 0;
}

INT_PTR CALLBACK MessageWindowDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageWindowState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, reinterpret_cast<MessageWindowState*>(lParam));
        return TRUE;
    case WM_PAINT:
        OnPaint(dialog, state);
        return TRUE;
    case WM_TIMER:
        if (wParam == kMessageWindowTimer)
            OnTimer(dialog, state);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        StopTimer(dialog, state);
        return TRUE;
    case WM_NCDESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return FALSE;
    default:
        return FALSE;
    }
}

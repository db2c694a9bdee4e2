// The debug window (see debug_window.h).
#include "common/debug_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/lib_context.h"
#include "common/text_font.h"
#include "reslib/jtlibr.h"

namespace {

// Runs a top-level window whose client area is filled by a list box. The DebugWindow pointer
// travels through the creation parameter into the window's user data, where the window procedure
// and the print functions find it. With keepObject clear, ending either the window or the object
// ends the other, and the link between them is cleared first so that neither is destroyed twice.
// Printing formats into a buffer of kLineBytes, which cuts longer lines to 511 bytes and a NUL,
// and does nothing once the window has lost its object.
constexpr int kLineBytes = 512;

// The copy belongs to the caller, who frees it with delete[].
char* CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Falls back to asking the resource library directly when there is no context or it holds no
// handle.
HMODULE ResourceLibrary()
{
    HMODULE library = GetResourceLibrary(GetLibContext());
    return library ? library : static_cast<HMODULE>(GetLibRHandle());
}

HINSTANCE ProgramInstance()
{
    const LibContext* context = GetLibContext();
    return context && context->instance ? context->instance : GetModuleHandleA(nullptr);
}

// Gives null until WM_CREATE has stored the pointer and again after WM_DESTROY, so messages
// outside that span must cope without an object.
DebugWindow* ObjectOf(HWND window)
{
    return window ? reinterpret_cast<DebugWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA))
                  : nullptr;
}

bool OnCreate(HWND window, DebugWindow* object)
{
    // Stored before the list is made, so that OnDestroy can find the object if this creation
    // fails.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    object->window = window;
    RECT client;
    GetClientRect(window, &client);
    object->list =
        CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 0,
                        0, client.right, client.bottom, window, nullptr, object->instance, nullptr);
    // False becomes -1 from WM_CREATE: the system then destroys the window, and CreateWindowExA
    // returns null.
    if (!object->list)
        return false;
    object->listFont = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   FIXED_PITCH | FF_MODERN, GetTextFaceName(kTextFaceGothic));
    if (object->listFont)
        SendMessageA(object->list, WM_SETFONT, reinterpret_cast<WPARAM>(object->listFont), FALSE);
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu) {
        const struct {
            int id;
            const char* text;
        } items[] = {{kDebugCommandInput, "&Input1"},
                     {kDebugCommand1, "Command&1"},
                     {kDebugCommand2, "Command&2"},
                     {kDebugCommand3, "Command&3"}};
        // Each item goes in just before Close, so they appear in the order of the table.
        for (const auto& item : items)
            InsertMenuA(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, item.id, item.text);
    }
    return true;
}

bool OnSysCommand(DebugWindow* object, WPARAM command)
{
    if (!object)
        return false;
    switch (command) {
    case kDebugCommandInput:
        object->AskDebugInput();
        return true;
    case kDebugCommand1:
        object->OnDebugCommand1();
        return true;
    case kDebugCommand2:
        object->OnDebugCommand2();
        return true;
    case kDebugCommand3:
        object->OnDebugCommand3();
        return true;
    default:
        return false;
    }
}

void OnDestroy(HWND window, DebugWindow* object)
{
    // The destructor clears the user data before it destroys the window, so it arrives here with a
    // null object and has freed the font itself.
    if (!object)
        return;
    KillTimer(window, kDebugAutoCloseTimer);
    if (object->listFont) {
        DeleteObject(object->listFont);
        object->listFont = nullptr;
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // With window null, the destructor run by the delete below skips its own DestroyWindow.
    object->window = nullptr;
    object->list = nullptr;
    if (!object->keepObject)
        delete object;
}

INT_PTR CALLBACK DebugInputDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the DebugWindow that AskDebugInput passed; WM_COMMAND reads it back from the
        // dialog's user data.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        return TRUE;
    case WM_COMMAND: {
        auto* object = reinterpret_cast<DebugWindow*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
        if (LOWORD(wParam) == IDOK) {
            if (object)
                GetDlgItemTextA(dialog, IDC_JTLIBR_DEBUG_EDIT, object->inputBuffer,
                                kDebugInputBytes);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Cancel leaves the input buffer with the text of the last OK.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Appends (line < 0) or replaces line `line` with the text.
void PutLine(HWND window, int line, const char* text)
{
    DebugWindow* object = ObjectOf(window);
    if (!object || !object->list)
        return;
    HWND list = object->list;
    LRESULT index;
    if (line < 0) {
        index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    } else {
        // The line is replaced by deleting it and inserting the new text at the same index. A
        // failed delete means there is no such line, and stopping there keeps the text from being
        // added.
        if (SendMessageA(list, LB_DELETESTRING, line, 0) == LB_ERR)
            return;
        index = SendMessageA(list, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(text));
    }
    if (index == LB_ERR || index == LB_ERRSPACE)
        return;
    HDC dc = GetDC(list);
    if (dc) {
        // A fresh DC carries the default font; without the list's own font selected the measured
        // width would not match what is drawn.
        HGDIOBJ old = object->listFont ? SelectObject(dc, object->listFont) : nullptr;
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        if (old)
            SelectObject(dc, old);
        ReleaseDC(list, dc);
        const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        // The extent only grows: with 200 set, a text 300 pixels wide raises it to 308, and a
        // later one of 150 leaves it there.
        if (size.cx + 8 > extent)
            SendMessageA(list, LB_SETHORIZONTALEXTENT, size.cx + 8, 0);
    }
    SendMessageA(list, LB_SETCURSEL, index, 0);
}

} // namespace

DebugWindow::DebugWindow()
{
    inputBuffer = new char[kDebugInputBytes];
    inputBuffer[0] = '\0';
}

DebugWindow::~DebugWindow()
{
    if (window && IsWindow(window)) {
        // The window outlives the object only when it is kept: detach it
        // first so that its destruction does not reach this object.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (listFont)
            DeleteObject(listFont);
        DestroyWindow(window);
    }
    delete[] className;
    delete[] title;
    delete[] inputBuffer;
}

int DebugWindow::OnDebugCommand1()
{
    return 0;
}

int DebugWindow::OnDebugCommand2()
{
    return 0;
}

int DebugWindow::OnDebugCommand3()
{
    return 0;
}

HWND DebugWindow::CreateDebugWindow(const char* titleText, HWND ownerWindow, int showCommand,
                                    int topmost, unsigned autoCloseMs, int x, int y, int width,
                                    int height)
{
    instance = ProgramInstance();
    owner = ownerWindow;
    SYSTEMTIME now;
    GetSystemTime(&now);
    char name[64];
    // The numbers are not padded: the 5th at 14:03:09 gives "DEBUGWIN51439".
    std::snprintf(name, sizeof name, "DEBUGWIN%d%d%d%d", now.wDay, now.wHour, now.wMinute,
                  now.wSecond);
    // A kept object can open another window later, so the names from the earlier call are freed
    // first.
    delete[] className;
    className = CopyText(name);
    delete[] title;
    title = CopyText(titleText ? titleText : name);

    WNDCLASSA wc{};
    wc.lpfnWndProc = DebugWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = className;
    // Two windows made within the same second share the class.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    autoClose = autoCloseMs != 0;
    // The last argument reaches WM_CREATE as lpCreateParams; DebugWndProc has already set window
    // and list when this call returns successfully.
    HWND made = CreateWindowExA(topmost ? WS_EX_TOPMOST : 0, className, title, WS_OVERLAPPEDWINDOW,
                                x, y, width, height, owner, nullptr, instance, this);
    // A window that failed in WM_CREATE may have deleted this object.
    if (!made)
        return nullptr;
    ShowWindow(made, showCommand);
    if (autoCloseMs)
        SetTimer(made, kDebugAutoCloseTimer, autoCloseMs, nullptr);
    return made;
}

void DebugWindow::CloseDebugWindow()
{
    if (window && IsWindow(window))
        DestroyWindow(window);
}

const char* DebugWindow::AskDebugInput()
{
    // Modal: returns once the dialog procedure calls EndDialog, or with a failure value that, like
    // Cancel, gives null.
    lastInputResult = DialogBoxParamA(ResourceLibrary(), MAKEINTRESOURCEA(IDD_JTLIBR_DEBUG_INPUT),
                                      window, DebugInputDlgProc, reinterpret_cast<LPARAM>(this));
    return lastInputResult == IDOK ? inputBuffer : nullptr;
}

LRESULT CALLBACK DebugWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DebugWindow* object = ObjectOf(window);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        return OnCreate(window, static_cast<DebugWindow*>(create->lpCreateParams)) ? 0 : -1;
    }
    case WM_SIZE:
        // Minimizing reports a size of 0 by 0; skipping it keeps the list's last size.
        if (object && object->list && wParam != SIZE_MINIMIZED)
            MoveWindow(object->list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SYSCOMMAND:
        // Other commands, such as moving or closing, must go on to DefWindowProcA to work.
        if (OnSysCommand(object, wParam))
            return 0;
        break;
    case WM_TIMER:
        if (wParam == kDebugAutoCloseTimer) {
            // Leads to WM_DESTROY, which kills the timer.
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_DESTROY:
        // This call may delete the object, so it must not be used afterwards.
        OnDestroy(window, object);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PrintDebugLine(HWND window, const char* format, ...)
{
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    PutLine(window, -1, line);
}

void PrintDebugLineAt(HWND window, int line, const char* format, ...)
{
    // PutLine takes a negative line as a request to append, so it is turned away here.
    if (line < 0)
        return;
    char text[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PutLine(window, line, text);
}

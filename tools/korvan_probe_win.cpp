// A small Win32 console tool that drives a running korvan.exe from outside,
// by the messages a person's clicks send: the run command uses it to know
// when the program is up and to end it cleanly, the network test drives two
// programs through the set-up with it, and it is handy by hand.
//
//   korvan_probe wait-ready [ms]   until the main frame and a dialog it owns
//                                  with OK or Cancel are shown (the opening
//                                  has played); prints the dialog's title
//   korvan_probe quit [ms]         closes the frame, gets every box or
//                                  dialog out of the way (Yes to the quit
//                                  question, don't save, else Cancel or OK;
//                                  a modeless window such as the chat is left
//                                  alone) and waits until the program has
//                                  ended
//   korvan_probe ok                presses OK on the open dialog (for the game
//                                  conditions dialog: starts the game)
//   korvan_probe command ID        sends the main frame menu command ID
//   korvan_probe count             prints how many main frames exist
//
// The commands below act on the program's shown dialog (a top-level window
// of class "#32770": a dialog, a message box, a common file dialog, a
// modeless window such as the chat) that has a control ID, the topmost one
// when several have; each waits up to ms (20000 by default) for it.
//
//   korvan_probe dialogs           prints the titles of the program's shown
//                                  dialogs, topmost first, one a line
//   korvan_probe wait-dialog TITLE [ms] [ID]  until a dialog titled TITLE
//                                  ("*" any title) with control ID is shown
//   korvan_probe wait-gone TITLE [ms] [ID]    until no such dialog is shown
//   korvan_probe wait-window CLASS [ms]       until a shown window of the
//                                  class (a top-level window or a child)
//                                  exists; prints its title
//   korvan_probe click ID [ms]     until the control is enabled, then
//                                  presses it
//   korvan_probe select ID INDEX [ms]  until the list box or combo box is
//                                  enabled and holds line INDEX, then
//                                  selects that line as a click does (with
//                                  the owner told)
//   korvan_probe set-text ID TEXT  sets a control's text (an edit: as typed)
//   korvan_probe text ID           prints a control's text
//   korvan_probe list ID           prints the lines of a list box or combo box
//   korvan_probe wait-list ID TEXT [ms]  until a line of the list holds
//                                  TEXT; prints that line's index
//   korvan_probe controls [ID]     prints the controls of the dialog (id,
//                                  class, enabled, shown, text), to find
//                                  one's id
//   korvan_probe hook Q [ARG]      asks the program's test hook question Q
//                                  (frame/test_hook.h; the program runs with
//                                  KORVAN_TEST_HOOK=1) and prints the answer
//
// For a driver that gives real input (a click where a person clicks) and
// reads the display's own stacking:
//
//   korvan_probe where CLASS [ID] [ms]  the program's first shown window of
//                                  the class (top-level or child; "#32770"
//                                  a dialog), or its control ID: prints
//                                  "HWND XWINDOW LEFT TOP RIGHT BOTTOM
//                                  ENABLED" (screen coordinates; XWINDOW the
//                                  X window Wine shows it in, 0 for a child)
//   korvan_probe active            prints the classes of the foreground
//                                  window and of the program's active and
//                                  focus windows (the ancestor below the
//                                  frame's MDI client for a window inside an
//                                  MDI child), and "frozen" when the main
//                                  frame is disabled
//   korvan_probe order             prints the program's top-level windows in
//                                  the program's own (Win32) stacking, top
//                                  first, a line each: "CLASS SHOWN TOPMOST
//                                  XWINDOW OWNER-CLASS" ("-" for no owner),
//                                  to set beside the display's stacking
//   korvan_probe shown             prints the program's shown top-level
//                                  windows in its own stacking, top first, a
//                                  line each: "CLASS XWINDOW LEFT TOP RIGHT
//                                  BOTTOM TITLE" (screen coordinates), to
//                                  tell which window lies over a point
//   korvan_probe pass [ms]         presses the button that passes over the
//                                  program's topmost shown dialog or box (No,
//                                  don't save, OK, 20001, 20003) and prints
//                                  its title; 1 when none is shown
//
// Texts are UTF-8 in the arguments and in what is printed. Exit code 0 on
// success, 1 on time-out (or nothing found), 2 on a usage error.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/pass_over_button_win.h"

namespace {

const char kFrameClass[] = "ZrMainFrameWinClass";
const DWORD kDefaultWaitMs = 20000;
const DWORD kPollMs = 100;

int CountFrames()
{
    int n = 0;
    HWND w = nullptr;
    while ((w = FindWindowExA(nullptr, w, kFrameClass, nullptr)) != nullptr)
        ++n;
    return n;
}

std::string ToUtf8(const wchar_t* text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::wstring FromUtf8(const char* text)
{
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(chars > 0 ? chars : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], chars);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

// Asked of the window itself: the text of another process's edit control is
// not its window name, which is all GetWindowText reads from outside.
std::string WindowText(HWND window)
{
    WCHAR wide[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(wide), SMTO_NORMAL,
                        kDefaultWaitMs, &copied);
    return ToUtf8(wide);
}

DWORD ProgramProcess()
{
    DWORD pid = 0;
    if (HWND frame = FindWindowA(kFrameClass, nullptr))
        GetWindowThreadProcessId(frame, &pid);
    return pid;
}

// The program's shown dialogs, topmost first.
struct DialogList {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProgramDialog(HWND window, LPARAM param)
{
    auto* list = reinterpret_cast<DialogList*>(param);
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == list->processId && IsWindowVisible(window) &&
        GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0)
        list->found.push_back(window);
    return TRUE;
}

std::vector<HWND> ProgramDialogs()
{
    DialogList list{ProgramProcess(), {}};
    if (list.processId)
        EnumWindows(CollectProgramDialog, reinterpret_cast<LPARAM>(&list));
    return list.found;
}

// The program's topmost shown dialog, or null.
HWND TopDialog()
{
    const std::vector<HWND> dialogs = ProgramDialogs();
    return dialogs.empty() ? nullptr : dialogs.front();
}

// The topmost shown dialog with the control (any dialog for id 0) whose
// title is title (any for null or "*").
HWND FindDialog(int id, const char* title = nullptr)
{
    const bool anyTitle = title == nullptr || std::strcmp(title, "*") == 0;
    for (HWND dialog : ProgramDialogs()) {
        if ((id == 0 || GetDlgItem(dialog, id)) && (anyTitle || WindowText(dialog) == title))
            return dialog;
    }
    return nullptr;
}

template <typename Pred> bool WaitFor(Pred pred, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(kPollMs);
    }
}

// The control id in the dialog with it, waiting for one up to ms.
HWND WaitControl(int id, DWORD ms)
{
    HWND control = nullptr;
    WaitFor(
        [&] {
            HWND dialog = FindDialog(id);
            control = dialog ? GetDlgItem(dialog, id) : nullptr;
            return control != nullptr;
        },
        ms);
    return control;
}

bool IsComboBox(HWND control)
{
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    return _stricmp(cls, "ComboBox") == 0;
}

// The lines of a list box or of a combo box's list.
std::vector<std::string> ListLines(HWND control)
{
    const bool combo = IsComboBox(control);
    const LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    std::vector<std::string> lines;
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR wide[1024] = {};
        const LRESULT length = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        if (length >= 0 && length < 1024)
            SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i,
                         reinterpret_cast<LPARAM>(wide));
        lines.push_back(ToUtf8(wide));
    }
    return lines;
}

bool WaitReady(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        if (frame && IsWindowVisible(frame)) {
            // The opening movie (no buttons) is not yet the ready program.
            HWND dialog = TopDialog();
            if (dialog && (GetDlgItem(dialog, IDOK) || GetDlgItem(dialog, IDCANCEL))) {
                std::printf("ready: %s\n", WindowText(dialog).c_str());
                return true;
            }
        }
        Sleep(100);
    }
    return false;
}

// The button that gets a box or dialog out of the way of the quit: Yes (the
// quit question), 20004 (the save question: don't save), Cancel, else OK;
// 0 for a window that asks nothing (a modeless one such as the chat).
int QuitButton(HWND dialog)
{
    const int order[] = {IDYES, 20004, IDCANCEL, IDOK};
    for (int id : order) {
        if (GetDlgItem(dialog, id))
            return id;
    }
    return 0;
}

bool Quit(DWORD ms)
{
    HWND frame = FindWindowA(kFrameClass, nullptr);
    if (!frame)
        return true;
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    const DWORD start = GetTickCount();
    bool closeSent = false;
    while (GetTickCount() - start < ms) {
        if (!IsWindow(frame))
            break;
        int button = 0;
        HWND dialog = nullptr;
        for (HWND shown : ProgramDialogs()) {
            if ((button = QuitButton(shown)) != 0) {
                dialog = shown;
                break;
            }
        }
        if (dialog) {
            PostMessageA(dialog, WM_COMMAND, button, 0);
            closeSent = false;
        } else if (!closeSent) {
            PostMessageA(frame, WM_CLOSE, 0, 0);
            closeSent = true;
        }
        Sleep(200);
    }
    bool ended = !IsWindow(frame);
    if (process) {
        const DWORD left = ms > GetTickCount() - start ? ms - (GetTickCount() - start) : 0;
        ended = WaitForSingleObject(process, left) == WAIT_OBJECT_0;
        CloseHandle(process);
    }
    return ended;
}

bool PrintDialogs()
{
    if (!ProgramProcess())
        return false;
    for (HWND dialog : ProgramDialogs())
        std::printf("%s\n", WindowText(dialog).c_str());
    return true;
}

bool WaitDialog(const char* title, DWORD ms, int id)
{
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = FindDialog(id, title)) != nullptr; }, ms))
        return false;
    std::printf("dialog: %s\n", WindowText(dialog).c_str());
    return true;
}

bool WaitGone(const char* title, DWORD ms, int id)
{
    return WaitFor([&] { return FindDialog(id, title) == nullptr; }, ms);
}

// A shown window of a class among the program's windows (FindClassWindow
// checks one window and stops the enumeration at the first match).
struct ClassSearch {
    DWORD processId;
    const char* cls;
    HWND found;
};

BOOL CALLBACK FindClassWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    char cls[64];
    if (IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) &&
        std::strcmp(cls, search->cls) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindClassInProgram(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId)
        return TRUE;
    if (FindClassWindow(window, param))
        EnumChildWindows(window, FindClassWindow, param);
    return search->found == nullptr;
}

bool WaitWindow(const char* cls, DWORD ms)
{
    ClassSearch search{0, cls, nullptr};
    const bool found = WaitFor(
        [&] {
            search.processId = ProgramProcess();
            if (search.processId)
                EnumWindows(FindClassInProgram, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        ms);
    if (found)
        std::printf("window: %s\n", WindowText(search.found).c_str());
    return found;
}

// Pressed as a click does: the button's notification posted to its dialog,
// so that a dialog the press opens runs in the program, not in this call.
bool Click(int id, DWORD ms)
{
    HWND control = nullptr;
    if (!WaitFor(
            [&] {
                HWND dialog = FindDialog(id);
                control = dialog ? GetDlgItem(dialog, id) : nullptr;
                return control && IsWindowEnabled(control);
            },
            ms))
        return false;
    return PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(control)) != FALSE;
}

// Waits until the control is enabled and holds line INDEX (a dialog fills
// its lists after it is shown, later still on a busy machine).
bool Select(int id, int index, DWORD ms)
{
    HWND control = nullptr;
    bool combo = false;
    if (!WaitFor(
            [&] {
                HWND dialog = FindDialog(id);
                control = dialog ? GetDlgItem(dialog, id) : nullptr;
                if (!control || !IsWindowEnabled(control))
                    return false;
                combo = IsComboBox(control);
                const LRESULT lines =
                    SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
                return index >= 0 && lines > index;
            },
            ms))
        return false;
    if (SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0) != index)
        return false;
    PostMessageA(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
    return true;
}

// Again until the control reads back the text, for a few seconds: a dialog
// still being made (a common file dialog on a busy machine) may drop the
// first one. A control that keeps only part of it (a length limit) has
// taken what it takes.
bool SetText(int id, const char* text)
{
    const std::wstring wide = FromUtf8(text);
    const std::string wanted = ToUtf8(wide.c_str());
    bool taken = false;
    const bool readBack = WaitFor(
        [&] {
            HWND control = WaitControl(id, kDefaultWaitMs);
            if (!control)
                return false;
            taken = SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())) !=
                    FALSE;
            return WindowText(control) == wanted;
        },
        5000);
    return readBack || taken;
}

bool PrintText(int id)
{
    HWND control = WaitControl(id, kDefaultWaitMs);
    if (control)
        std::printf("%s\n", WindowText(control).c_str());
    return control != nullptr;
}

bool PrintList(int id)
{
    HWND control = WaitControl(id, kDefaultWaitMs);
    if (!control)
        return false;
    for (const std::string& line : ListLines(control))
        std::printf("%s\n", line.c_str());
    return true;
}

bool WaitList(int id, const char* text, DWORD ms)
{
    int index = -1;
    if (!WaitFor(
            [&] {
                HWND dialog = FindDialog(id);
                HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
                if (!control)
                    return false;
                const std::vector<std::string> lines = ListLines(control);
                for (size_t i = 0; i < lines.size() && index < 0; ++i) {
                    if (lines[i].find(text) != std::string::npos)
                        index = static_cast<int>(i);
                }
                return index >= 0;
            },
            ms))
        return false;
    std::printf("%d\n", index);
    return true;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    char cls[64] = {};
    GetClassNameA(control, cls, sizeof cls);
    std::printf("%d\t%s\t%s\t%s\t%s\n", GetDlgCtrlID(control), cls,
                IsWindowEnabled(control) ? "enabled" : "disabled",
                IsWindowVisible(control) ? "shown" : "hidden", WindowText(control).c_str());
    return TRUE;
}

bool PrintControls(int id)
{
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = FindDialog(id)) != nullptr; }, kDefaultWaitMs))
        return false;
    std::printf("dialog: %s\n", WindowText(dialog).c_str());
    EnumChildWindows(dialog, PrintControl, 0);
    return true;
}

bool AskHook(WPARAM question, LPARAM argument)
{
    HWND frame = FindWindowA(kFrameClass, nullptr);
    const UINT message = RegisterWindowMessageA("KorvanTestHookMessage");
    DWORD_PTR answer = 0;
    // A program busy in a battle animation or a chime answers only after it:
    // wait for it (a busy program is not a hung one to a person either).
    if (!frame || !SendMessageTimeoutA(frame, message, question, argument, SMTO_NORMAL,
                                       kDefaultWaitMs, &answer))
        return false;
    std::printf("%lld\n", static_cast<long long>(static_cast<LRESULT>(answer)));
    return true;
}

// The X window Wine shows a top-level window in (0 for a child or
// elsewhere than Wine's X11 driver).
unsigned long XWindowOf(HWND window)
{
    return static_cast<unsigned long>(
        reinterpret_cast<ULONG_PTR>(GetPropA(window, "__wine_x11_whole_window")));
}

// Top-level windows first, topmost first; then the children of each.
BOOL CALLBACK FindShownTop(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->processId)
        FindClassWindow(window, param);
    return search->found == nullptr;
}

BOOL CALLBACK FindShownInside(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->processId && IsWindowVisible(window))
        EnumChildWindows(window, FindClassWindow, param);
    return search->found == nullptr;
}

HWND FindShownWindow(const char* cls)
{
    ClassSearch search{ProgramProcess(), cls, nullptr};
    if (!search.processId)
        return nullptr;
    EnumWindows(FindShownTop, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        EnumWindows(FindShownInside, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Where(const char* cls, int id, DWORD ms)
{
    HWND window = nullptr;
    if (!WaitFor(
            [&] {
                window = FindShownWindow(cls);
                if (window && id)
                    window = GetDlgItem(window, id);
                return window != nullptr;
            },
            ms))
        return false;
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%lu %lu %ld %ld %ld %ld %d\n",
                static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), XWindowOf(window),
                r.left, r.top, r.right, r.bottom, IsWindowEnabled(window) ? 1 : 0);
    return true;
}

// The class of a window, or of its ancestor just below the MDI client when
// it lies inside an MDI child ("-" for none).
std::string ClassBelowClient(HWND window)
{
    char cls[64] = "-";
    for (HWND w = window; w; w = GetParent(w)) {
        HWND parent = GetParent(w);
        char parentClass[64] = {};
        if (parent && GetClassNameA(parent, parentClass, sizeof parentClass) &&
            _stricmp(parentClass, "MDIClient") == 0) {
            window = w;
            break;
        }
    }
    if (window)
        GetClassNameA(window, cls, sizeof cls);
    return cls;
}

bool PrintActive()
{
    HWND frame = FindWindowA(kFrameClass, nullptr);
    if (!frame)
        return false;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info);
    std::printf("foreground %s\nactive %s\nfocus %s\n%s\n",
                ClassBelowClient(GetForegroundWindow()).c_str(),
                ClassBelowClient(info.hwndActive).c_str(), ClassBelowClient(info.hwndFocus).c_str(),
                IsWindowEnabled(frame) ? "free" : "frozen");
    return true;
}

std::string ClassOf(HWND window)
{
    char cls[64] = "-";
    if (window)
        GetClassNameA(window, cls, sizeof cls);
    return cls;
}

BOOL CALLBACK PrintProgramTopLevel(HWND window, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == static_cast<DWORD>(param))
        std::printf("%s %d %d %lu %s\n", ClassOf(window).c_str(), IsWindowVisible(window) ? 1 : 0,
                    (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0,
                    XWindowOf(window), ClassOf(GetWindow(window, GW_OWNER)).c_str());
    return TRUE;
}

bool PrintOrder()
{
    const DWORD process = ProgramProcess();
    if (!process)
        return false;
    EnumWindows(PrintProgramTopLevel, static_cast<LPARAM>(process));
    return true;
}

BOOL CALLBACK PrintShownTopLevel(HWND window, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != static_cast<DWORD>(param) || !IsWindowVisible(window))
        return TRUE;
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%s %lu %ld %ld %ld %ld %s\n", ClassOf(window).c_str(), XWindowOf(window), r.left,
                r.top, r.right, r.bottom, WindowText(window).c_str());
    return TRUE;
}

bool PrintShown()
{
    const DWORD process = ProgramProcess();
    if (!process)
        return false;
    EnumWindows(PrintShownTopLevel, static_cast<LPARAM>(process));
    return true;
}

bool Pass(DWORD ms)
{
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = TopDialog()) != nullptr; }, ms))
        return false;
    std::printf("%s\n", WindowText(dialog).c_str());
    PostMessageA(dialog, WM_COMMAND, PassOverButton(dialog), 0);
    return true;
}

// The arguments as UTF-8, whatever the console's code page.
std::vector<std::string> Utf8Arguments()
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i)
        args.push_back(ToUtf8(wide[i]));
    LocalFree(wide);
    return args;
}

int Number(const std::vector<std::string>& args, size_t i, long fallback)
{
    return i < args.size() ? static_cast<int>(std::strtol(args[i].c_str(), nullptr, 10))
                           : static_cast<int>(fallback);
}

DWORD Ms(const std::vector<std::string>& args, size_t i)
{
    return i < args.size() ? static_cast<DWORD>(std::strtoul(args[i].c_str(), nullptr, 10))
                           : kDefaultWaitMs;
}

int Result(bool ok)
{
    return ok ? 0 : 1;
}

} // namespace

int main()
{
    // UTF-8 bytes out as they are, lines ending in a bare line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::string> args = Utf8Arguments();
    const size_t n = args.size();
    if (n < 2) {
        std::fprintf(
            stderr,
            "usage: korvan_probe wait-ready|ok|quit|count|dialogs [ms] | command ID | "
            "wait-dialog|wait-gone TITLE [ms] [ID] | wait-window CLASS [ms] | click ID [ms] "
            "| select ID INDEX [ms] | set-text ID TEXT | text ID | list ID | "
            "wait-list ID TEXT [ms] | controls [ID] | hook Q [ARG] | where CLASS [ID] [ms] "
            "| active | order | pass [ms]\n");
        return 2;
    }
    const std::string& verb = args[1];
    if (verb == "wait-ready")
        return Result(WaitReady(Ms(args, 2)));
    if (verb == "quit")
        return Result(Quit(Ms(args, 2)));
    if (verb == "ok") {
        HWND dialog = TopDialog();
        if (!dialog)
            return 1;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (verb == "command" && n > 2) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        if (!frame)
            return 1;
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(Number(args, 2, 0)), 0);
        return 0;
    }
    if (verb == "count") {
        std::printf("%d\n", CountFrames());
        return 0;
    }
    if (verb == "dialogs")
        return Result(PrintDialogs());
    if (verb == "wait-dialog" && n > 2)
        return Result(WaitDialog(args[2].c_str(), Ms(args, 3), Number(args, 4, 0)));
    if (verb == "wait-gone" && n > 2)
        return Result(WaitGone(args[2].c_str(), Ms(args, 3), Number(args, 4, 0)));
    if (verb == "wait-window" && n > 2)
        return Result(WaitWindow(args[2].c_str(), Ms(args, 3)));
    if (verb == "click" && n > 2)
        return Result(Click(Number(args, 2, 0), Ms(args, 3)));
    if (verb == "select" && n > 3)
        return Result(Select(Number(args, 2, 0), Number(args, 3, 0), Ms(args, 4)));
    if (verb == "set-text" && n > 3)
        return Result(SetText(Number(args, 2, 0), args[3].c_str()));
    if (verb == "text" && n > 2)
        return Result(PrintText(Number(args, 2, 0)));
    if (verb == "list" && n > 2)
        return Result(PrintList(Number(args, 2, 0)));
    if (verb == "wait-list" && n > 3)
        return Result(WaitList(Number(args, 2, 0), args[3].c_str(), Ms(args, 4)));
    if (verb == "controls")
        return Result(PrintControls(Number(args, 2, 0)));
    if (verb == "hook" && n > 2)
        return Result(AskHook(static_cast<WPARAM>(Number(args, 2, 0)), Number(args, 3, 0)));
    if (verb == "where" && n > 2)
        return Result(Where(args[2].c_str(), Number(args, 3, 0), n > 4 ? Ms(args, 4) : 0));
    if (verb == "active")
        return Result(PrintActive());
    if (verb == "order")
        return Result(PrintOrder());
    if (verb == "shown")
        return Result(PrintShown());
    if (verb == "pass")
        return Result(Pass(n > 2 ? Ms(args, 2) : 0));
    std::fprintf(stderr, "korvan_probe: unknown command %s\n", verb.c_str());
    return 2;
}

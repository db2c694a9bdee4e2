// A small Win32 console tool that drives a running korvan.exe from outside,
// by the messages a person's clicks send: the run command uses it to know
// when the program is up and to end it cleanly, and it is handy by hand.
//
//   korvan_probe wait-ready [ms]   until the main frame and a dialog it owns
//                                  with OK or Cancel are shown (the opening
//                                  has played); prints the dialog's title
//   korvan_probe quit [ms]         cancels an open dialog, closes the frame,
//                                  answers the quit question with Yes and
//                                  waits until the program has ended
//   korvan_probe ok                presses OK on the open dialog (for the game
//                                  conditions dialog: starts the game)
//   korvan_probe command ID        sends the main frame menu command ID
//   korvan_probe count             prints how many main frames exist
//
// Exit code 0 on success, 1 on time-out, 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kFrameClass[] = "ZrMainFrameWinClass";

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindProgramDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialogOf(HWND frame)
{
    DialogSearch search{0, nullptr};
    GetWindowThreadProcessId(frame, &search.processId);
    EnumWindows(FindProgramDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int CountFrames()
{
    int n = 0;
    HWND w = nullptr;
    while ((w = FindWindowExA(nullptr, w, kFrameClass, nullptr)) != nullptr)
        ++n;
    return n;
}

bool WaitReady(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        if (frame && IsWindowVisible(frame)) {
            // The opening movie (no buttons) is not yet the ready program.
            HWND dialog = FindDialogOf(frame);
            if (dialog && (GetDlgItem(dialog, IDOK) || GetDlgItem(dialog, IDCANCEL))) {
                // The title printed as UTF-8, whatever the console's code page.
                WCHAR wide[256] = {};
                GetWindowTextW(dialog, wide, 256);
                char title[768] = {};
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, title, sizeof title, nullptr, nullptr);
                std::printf("ready: %s\n", title);
                return true;
            }
        }
        Sleep(100);
    }
    return false;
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
        if (HWND dialog = FindDialogOf(frame)) {
            // A message box has Yes (quit question) or OK; a dialog Cancel.
            if (GetDlgItem(dialog, IDYES))
                PostMessageA(dialog, WM_COMMAND, IDYES, 0);
            else if (GetDlgItem(dialog, 20004)) // the save question: don't save
                PostMessageA(dialog, WM_COMMAND, 20004, 0);
            else if (GetDlgItem(dialog, IDCANCEL))
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            else
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvan_probe wait-ready|ok|quit|count [ms] | command ID\n");
        return 2;
    }
    const DWORD ms = argc > 2 ? static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)) : 20000;
    if (std::strcmp(argv[1], "wait-ready") == 0)
        return WaitReady(ms) ? 0 : 1;
    if (std::strcmp(argv[1], "quit") == 0)
        return Quit(ms) ? 0 : 1;
    if (std::strcmp(argv[1], "ok") == 0) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        HWND dialog = frame ? FindDialogOf(frame) : nullptr;
        if (!dialog)
            return 1;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (std::strcmp(argv[1], "command") == 0 && argc > 2) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        if (!frame)
            return 1;
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10)), 0);
        return 0;
    }
    if (std::strcmp(argv[1], "count") == 0) {
        std::printf("%d\n", CountFrames());
        return 0;
    }
    std::fprintf(stderr, "korvan_probe: unknown command %s\n", argv[1]);
    return 2;
}

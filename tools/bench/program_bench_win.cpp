// Measures the program as a person meets it, under Wine and a (virtual)
// display. Run by hand (see docs/developing.md):
//
//   program_bench [--tree DIR] [--seconds N] [--inside-only | --outside-only]
//
// 1. start-up: korvan.exe of the ready-to-run tree DIR (default the build's
//    dist/korvan) started as a separate process, to its main frame shown;
//    five starts, median and best.
// 2. in this process, the program started the same way, a game of four
//    computer nations on the start-up map: for N seconds (default 10) while
//    the computer nations think, a 5 ms timer posts a stamped message to the
//    main frame's queue (the time until the loop handles it: p50, p95, max)
//    and asks the map view to repaint at once (repaints done per second).
// 3. the same program with no game (closed): the process's CPU time over N
//    seconds of doing nothing, as a share of one core.
// 4. from another process, as a person's desktop sees it: korvan.exe started
//    from a copy of the tree with every nation played by the computer, its
//    conditions dialog answered; for N seconds, every 20 ms, a message sent
//    to its main frame (SendMessageTimeout) and the time until it is answered:
//    p50, p95, p99, max.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/program_startup.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

std::string gTree;
int gSeconds = 10;

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

std::string ExeFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    return path.erase(path.find_last_of("\\/") + 1);
}

void WriteComputerSettings(const std::string& folder)
{
    FILE* f = std::fopen((folder + "kvwin.ini").c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "[ZR for Windows]\r\nBlue=2\r\nRed=2\r\nGreen=2\r\nYellow=2\r\nScoutFlag=2\r\n"
                    "RealFightSw=0\r\nOthercountriesRealFightSw=0\r\nMusicSw=0\r\n"
                    "SoundEffectSw=0\r\nChimeSw=0\r\nTorvel=1\r\n");
    std::fclose(f);
}

void MeasureStartUp()
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string command = "\"" + gTree + "korvan.exe\"";
        const double start = Now();
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                            gTree.c_str(), &si, &pi)) {
            std::printf("start-up: cannot start %skorvan.exe\n", gTree.c_str());
            return;
        }
        HWND frame = nullptr;
        while (Now() - start < 30000) {
            frame = FindWindowA("ZrMainFrameWinClass", nullptr);
            if (frame && IsWindowVisible(frame))
                break;
            Sleep(2);
        }
        times.push_back(Now() - start);
        // Ended without questions: nothing is written, nothing waits.
        if (frame)
            PostMessageA(frame, UM_QUIT_WITHOUT_ASKING, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to the main frame shown: median %.0f ms, best %.0f ms (5 starts)\n",
                times[times.size() / 2], times.front());
}

// A box that comes up is printed and answered, so nothing waits.
int AnswerBox(HWND, const char* text, const char* caption, UINT style)
{
    std::printf("  box \"%s\": %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The game conditions dialog started as it comes (the map's own turn limit).
void AnswerDialog(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

const UINT kStampMessage = WM_APP + 17;
std::vector<double> gLatencies;
std::vector<double> gSentAt;
int gRepaints = 0;
bool gMeasuring = false;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kStampMessage) {
        if (gMeasuring && wParam < gSentAt.size())
            gLatencies.push_back(Now() - gSentAt[wParam]);
        return 0;
    }
    if (message == WM_TIMER) {
        if (!gMeasuring)
            return 0;
        gSentAt.push_back(Now());
        PostMessageA(window, kStampMessage, gSentAt.size() - 1, 0);
        if (HWND map = GetMapWindow()) {
            RedrawWindow(map, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            ++gRepaints;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The main loop for a while (the program's own passes).
void RunLoopFor(double ms)
{
    const double start = Now();
    while (Now() - start < ms) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            DispatchProgramMessage(&msg);
        } else if (!RunIdleStep()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        UpdateShiftState();
    }
}

double ProcessCpuMs()
{
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto ms = [](FILETIME t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10000.0;
    };
    return ms(k) + ms(u);
}

// A program folder of its own (a copy of the tree's files), so the settings
// written at the end land there, with every nation played by the computer.
std::string PrepareFolder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((gTree + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                CopyFileA((gTree + found.cFileName).c_str(), (folder + found.cFileName).c_str(),
                          FALSE);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    WriteComputerSettings(folder);
    return folder;
}

double Percentile(const std::vector<double>& sorted, double q)
{
    return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * (sorted.size() - 1))];
}

void MeasureInProcess()
{
    const std::string folder = PrepareFolder("korvan-bench");
    SetModalDialogHook(AnswerDialog);
    SetMessageBoxHook(AnswerBox);
    if (!StartProgram(GetModuleHandleA(nullptr), "", folder.c_str())) {
        std::printf("in-process: the program did not start\n");
        return;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KorvanBenchProbe";
    RegisterClassA(&wc);
    HWND probe = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
    SetTimer(probe, 1, 5, nullptr);
    RunLoopFor(3000); // the start-up map opens and the first nation begins

    gMeasuring = true;
    gRepaints = 0;
    gLatencies.clear();
    gSentAt.clear();
    int computerPasses = 0;
    int games = 1;
    const double start = Now();
    const unsigned startTurn = GetGameHeader() ? GetGameHeader()->turn : 0;
    while (Now() - start < gSeconds * 1000.0) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            DispatchProgramMessage(&msg);
        } else if (RunIdleStep()) {
            ++computerPasses;
        } else if (GetPhaseState() == kPhaseStateNoGame) {
            // A game that ended (annexation or turn limit): the next one.
            ++games;
            PostMessageA(GetMainWindow(), UM_OPEN_BUILTIN_MAP, 0, 0);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        UpdateShiftState();
    }
    const double elapsed = Now() - start;
    gMeasuring = false;
    std::sort(gLatencies.begin(), gLatencies.end());
    auto at = [](double q) { return Percentile(gLatencies, q); };
    std::printf("while the computer nations play (%.1f s, %d games, %d computer steps, first game "
                "from turn %u):\n",
                elapsed / 1000.0, games, computerPasses, startTurn);
    if (const GameHeader* h = GetGameHeader())
        std::printf("  game running %d, nation %u, phase %u, computer acting %d\n", GetPhaseState(),
                    h->currentNation, h->phase, IsComputerActing() ? 1 : 0);
    std::printf("  map view repaints: %.0f per second\n", gRepaints * 1000.0 / elapsed);
    std::printf("  queued message answered after: p50 %.1f ms, p95 %.1f ms, p99 %.1f ms, max %.1f "
                "ms (%zu)\n",
                at(0.5), at(0.95), at(0.99), at(1.0), gLatencies.size());

    // Nothing to do: the game closed, the loop resting.
    KillTimer(probe, 1);
    SendMessageA(GetMainWindow(), WM_COMMAND, IDM_CLOSE_GAME, 1);
    RunLoopFor(500);
    const double cpu0 = ProcessCpuMs();
    const double idle0 = Now();
    RunLoopFor(gSeconds * 1000.0);
    const double share = (ProcessCpuMs() - cpu0) / (Now() - idle0);
    std::printf("with nothing to do: %.2f %% of one core\n", share * 100.0);

    SendMessageA(GetMainWindow(), UM_QUIT_WITHOUT_ASKING, 0, 0);
    RunLoopFor(200);
    EndProgram();
}

struct ProcessDialog {
    DWORD process;
    HWND dialog;
};

BOOL CALLBACK FindProcessDialog(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<ProcessDialog*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (process == found->process && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(window) &&
        GetDlgItem(window, IDOK)) {
        found->dialog = window;
        return FALSE;
    }
    return TRUE;
}

void MeasureFromAnotherProcess()
{
    const std::string folder = PrepareFolder("korvan-bench-out");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + folder + "korvan.exe\"";
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &pi)) {
        std::printf("another process: cannot start %skorvan.exe\n", folder.c_str());
        return;
    }
    // The opening ends by itself; then the start-up map's conditions dialog
    // asks who plays (the settings say: the computer, every nation).
    HWND frame = nullptr;
    ProcessDialog found{pi.dwProcessId, nullptr};
    const double start = Now();
    while (Now() - start < 90000 && !found.dialog) {
        frame = FindWindowA("ZrMainFrameWinClass", nullptr);
        if (frame && IsWindowVisible(frame))
            EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&found));
        Sleep(50);
    }
    if (!found.dialog) {
        std::printf("another process: the conditions dialog did not come up\n");
        TerminateProcess(pi.hProcess, 1);
    } else {
        PostMessageA(found.dialog, WM_COMMAND, IDOK, 0);
        Sleep(3000); // the first nation begins
        std::vector<double> answers;
        int late = 0;
        const double begin = Now();
        double next = begin;
        while (Now() - begin < gSeconds * 1000.0) {
            const double sent = Now();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
                ++late;
            answers.push_back(Now() - sent);
            next += 20.0;
            const double wait = next - Now();
            if (wait > 0)
                Sleep(static_cast<DWORD>(wait));
            else
                next = Now();
        }
        std::sort(answers.begin(), answers.end());
        std::printf("from another process, a message sent to the main frame every 20 ms while the "
                    "computer nations play (%.1f s):\n",
                    (Now() - begin) / 1000.0);
        std::printf("  answered after: p50 %.1f ms, p95 %.1f ms, p99 %.1f ms, max %.1f ms (%zu, "
                    "%d not answered within 5 s)\n",
                    Percentile(answers, 0.5), Percentile(answers, 0.95), Percentile(answers, 0.99),
                    Percentile(answers, 1.0), answers.size(), late);
        PostMessageA(frame, UM_QUIT_WITHOUT_ASKING, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

} // namespace

int main(int argc, char** argv)
{
    gTree = ExeFolder() + "..\\dist\\korvan\\";
    bool outside = true, inside = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tree") == 0 && i + 1 < argc) {
            gTree = argv[++i];
            if (!gTree.empty() && gTree.back() != '\\' && gTree.back() != '/')
                gTree += '\\';
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            gSeconds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--outside-only") == 0) {
            inside = false;
        } else if (std::strcmp(argv[i], "--inside-only") == 0) {
            outside = false;
        }
    }
    if (inside) {
        MeasureStartUp();
        MeasureInProcess();
    }
    if (outside)
        MeasureFromAnotherProcess();
    return 0;
}

// Pieces the tests of the real program share: a copy of the ready-to-run
// tree of the test build in a temporary folder, the program started from it
// as a person starts it, and the searches and waits that find its windows
// from this process.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_test_support.h"
#include "tests/support/pass_over_button_win.h"

namespace program_test {

inline const char kFrameClass[] = "ZrMainFrameWinClass";
inline const char kViewFrameClass[] = "ZrViewFrameWinClass";

// The test build's ready-to-run tree.
inline std::string TestTreeRoot()
{
    return DistTreeRoot();
}

inline void CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((from + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + name + "\\", to + name + "\\");
        else
            CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

inline void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((path + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + name + "\\");
            else
                DeleteFileA((path + name).c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

struct WindowSearch {
    DWORD processId;
    const char* cls;
    HWND found;
};

inline BOOL CALLBACK FindVisibleOfProcess(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64];
    if (pid == s->processId && IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) &&
        std::string(cls) == s->cls) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the class in the process (a dialog by
// default), or null.
inline HWND FindTopWindow(DWORD processId, const char* cls = "#32770")
{
    WindowSearch s{processId, cls, nullptr};
    EnumWindows(FindVisibleOfProcess, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

template <typename Pred> bool WaitFor(Pred pred, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (pred())
            return true;
        Sleep(50);
    }
    return pred();
}

// A copy of the tree under %TEMP%\korvan-<tag>-<pid>\, the program folder in
// it, and the programs started from it (ended at the latest by the fixture).
class ProgramProcessFixture : public ::testing::Test {
protected:
    explicit ProgramProcessFixture(const char* tag) : tag_(tag) {}

    void SetUp() override
    {
        root_ = ScratchFolderPath(tag_);
        RemoveTree(root_);
        CopyTree(TestTreeRoot(), root_);
        folder_ = root_ + "korvan\\";
        // Each test writes the settings it starts with.
        DeleteFileA((folder_ + "kvwin.ini").c_str());
        ASSERT_NE(GetFileAttributesA((folder_ + "korvan.exe").c_str()), INVALID_FILE_ATTRIBUTES)
            << "the test tree has no program: build korvan and korvan_dist";
    }

    void TearDown() override
    {
        for (PROCESS_INFORMATION& p : started_) {
            if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(p.hProcess, 1);
            CloseHandle(p.hProcess);
            CloseHandle(p.hThread);
        }
        RemoveTree(root_);
    }

    void WriteSettings(const char* lines)
    {
        FILE* f = std::fopen((folder_ + "kvwin.ini").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[ZR for Windows]\r\n%s", lines);
        std::fclose(f);
    }

    PROCESS_INFORMATION Start()
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string command = "\"" + folder_ + "korvan.exe\"";
        EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &si, &pi));
        started_.push_back(pi);
        return pi;
    }

    // The main frame of the process once a dialog of it is up.
    HWND WaitForFrameAndDialog(DWORD processId, HWND* dialog)
    {
        HWND frame = nullptr;
        WaitFor(
            [&] {
                frame = FindWindowA(kFrameClass, nullptr);
                *dialog = frame ? FindTopWindow(processId) : nullptr;
                // The opening movie (a window without buttons) is ended as a
                // person ends it.
                if (*dialog && !GetDlgItem(*dialog, IDOK) && !GetDlgItem(*dialog, IDCANCEL)) {
                    PostMessageA(*dialog, WM_COMMAND, IDCANCEL, 0);
                    *dialog = nullptr;
                }
                return *dialog != nullptr;
            },
            60000);
        return frame;
    }

    std::string tag_, root_, folder_;
    std::vector<PROCESS_INFORMATION> started_;
};

} // namespace program_test

// The real program, started from the ready-to-run tree as a person starts
// it, and driven from this process by the messages a person's clicks send:
// one instance only, the game conditions dialog answered, a game between
// computer nations played through the program's own main loop to its end
// (its first annexation or its turn limit of three), and a clean end with the
// settings written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char kFrameClass[] = "ZrMainFrameWinClass";
const char kViewFrameClass[] = "ZrViewFrameWinClass";

std::string TestTreeProgram()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    path.erase(path.find_last_of("\\/") + 1);
    return path + "..\\dist\\korvan\\";
}

void CopyTree(const std::string& from, const std::string& to)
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

void RemoveTree(const std::string& path)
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

struct Search {
    DWORD processId;
    const char* cls;
    HWND found;
};

BOOL CALLBACK FindVisibleOfProcess(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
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

HWND FindDialog(DWORD processId)
{
    Search s{processId, "#32770", nullptr};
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

class ProgramProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        root_ =
            std::string(temp) + "korvan-process-" + std::to_string(GetCurrentProcessId()) + "\\";
        RemoveTree(root_);
        CreateDirectoryA(root_.c_str(), nullptr);
        folder_ = root_ + "korvan\\";
        CopyTree(TestTreeProgram(), folder_);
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
                *dialog = frame ? FindDialog(processId) : nullptr;
                return *dialog != nullptr;
            },
            60000);
        return frame;
    }

    std::string root_, folder_;
    std::vector<PROCESS_INFORMATION> started_;
};

TEST_F(ProgramProcessTest, ComputerGamePlaysToItsEndAndTheProgramEndsCleanly)
{
    WriteSettings("Blue=2\r\nRed=2\r\nGreen=2\r\nYellow=2\r\nScoutFlag=2\r\nRealFightSw=0\r\n"
                  "OthercountriesRealFightSw=0\r\nMusicSw=0\r\nSoundEffectSw=0\r\nChimeSw=0\r\n"
                  "Torvel=1\r\n");
    PROCESS_INFORMATION program = Start();
    HWND dialog = nullptr;
    HWND frame = WaitForFrameAndDialog(program.dwProcessId, &dialog);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(dialog, nullptr) << "no game conditions dialog";

    // A second start leaves at once, and one frame stays.
    PROCESS_INFORMATION second = Start();
    EXPECT_EQ(WaitForSingleObject(second.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(FindWindowExA(nullptr, frame, kFrameClass, nullptr), nullptr);

    // Three turns, then the battle starts.
    HWND turns = GetDlgItem(dialog, 3010);
    char title[128] = {};
    GetWindowTextA(dialog, title, sizeof title);
    ASSERT_NE(turns, nullptr) << "the dialog that came up is \"" << title << "\"";
    SendMessageA(turns, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3"));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    ASSERT_TRUE(
        WaitFor([&] { return FindWindowExA(client, nullptr, kViewFrameClass, nullptr); }, 30000))
        << "the game did not start";

    // The computer nations play while the frame still answers.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);

    // At its end the game closes its map view; the boxes of
    // the game's end are answered as a person would.
    const bool ended = WaitFor(
        [&] {
            if (HWND box = FindDialog(program.dwProcessId))
                PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
            return FindWindowExA(client, nullptr, kViewFrameClass, nullptr) == nullptr;
        },
        240000);
    EXPECT_TRUE(ended) << "the game did not end";

    // Closing asks, Yes ends the program with exit code 0 and the settings
    // written.
    DeleteFileA((folder_ + "kvwin.ini").c_str());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindDialog(program.dwProcessId)) != nullptr; }, 20000));
    PostMessageA(box, WM_COMMAND, IDYES, 0);
    ASSERT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
    GetExitCodeProcess(program.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(GetFileAttributesA((folder_ + "kvwin.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProgramProcessTest, QuitWithoutAskingLeavesTheSettingsFileAlone)
{
    WriteSettings("MusicSw=0\r\n");
    const std::string before = folder_ + "kvwin.ini";
    WIN32_FILE_ATTRIBUTE_DATA a{};
    GetFileAttributesExA(before.c_str(), GetFileExInfoStandard, &a);
    PROCESS_INFORMATION program = Start();
    HWND dialog = nullptr;
    HWND frame = WaitForFrameAndDialog(program.dwProcessId, &dialog);
    ASSERT_NE(frame, nullptr);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(frame, WM_USER + 2035, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
    WIN32_FILE_ATTRIBUTE_DATA b{};
    GetFileAttributesExA(before.c_str(), GetFileExInfoStandard, &b);
    EXPECT_EQ(a.nFileSizeLow, b.nFileSizeLow);
    EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);
}

} // namespace

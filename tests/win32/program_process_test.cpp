// The real program, started from the ready-to-run tree as a person starts
// it, and driven from this process by the messages a person's clicks send:
// one instance only, the game conditions dialog answered, a game between
// computer nations played through the program's own main loop to its end
// (its first annexation or its turn limit of three) and its result report,
// and a clean end with the settings written.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "program_process_support.h"

namespace {

using namespace program_test;

class ProgramProcessTest : public ProgramProcessFixture {
protected:
    ProgramProcessTest() : ProgramProcessFixture("process") {}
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
    bool reportSeen = false;
    const bool ended = WaitFor(
        [&] {
            if (HWND box = FindTopWindow(program.dwProcessId)) {
                wchar_t title[64] = {};
                GetWindowTextW(box, title, 64);
                reportSeen = reportSeen || std::wstring(title) == L"戦果報告";
                PostMessageA(box, WM_COMMAND, PassOverButton(box), 0);
            }
            return FindWindowExA(client, nullptr, kViewFrameClass, nullptr) == nullptr;
        },
        240000);
    EXPECT_TRUE(ended) << "the game did not end";
    EXPECT_TRUE(reportSeen) << "no result report at the game's end";

    // Closing asks, Yes ends the program with exit code 0 and the settings
    // written.
    DeleteFileA((folder_ + "kvwin.ini").c_str());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (box = FindTopWindow(program.dwProcessId)) != nullptr; }, 20000));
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

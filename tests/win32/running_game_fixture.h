// The main frame of the program over a game of the built-in map, as the
// tests of the windows around the map use it: a program folder of the
// test's own, the game tables, the main frame with the program's child
// window classes, the weapon, think and map graphics tables, and (unless the
// test asks for none) the built-in map's game started through its
// conditions dialog. TearDown ends the frame without asking and frees all
// of it again.
//
// A test installs its message box and modal dialog hooks in its own SetUp
// before this SetUp runs: the game conditions dialog at the start goes
// through the dialog hook, which must press OK on it. Classes and creators
// a test puts in place of the program's go in RegisterTestClasses, which
// runs after the program's child classes are registered and before the game
// starts.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "common/program_folder.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "tests/win32/program_test_support.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace program_test {

// Every message pending for this thread handled; true when the WM_QUIT of
// the frame's end was among them (it is taken out, not handled).
inline bool DrainMessages()
{
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            quit = true;
        else
            DispatchProgramMessage(&msg);
    }
    return quit;
}

enum class GameAtStart { kRunning, kNone };

class RunningGameFixture : public ::testing::Test {
protected:
    explicit RunningGameFixture(const char* tag, GameAtStart start = GameAtStart::kRunning)
        : program_(tag), start_(start)
    {
    }

    void SetUp() override
    {
        SetGameUi(gameUi_);
        InstallGameRules();
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_.Path().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(AllocAreaAnalysis(), 1);
        HINSTANCE instance = GetModuleHandleA(nullptr);
        RegisterMainFrameClass(instance);
        ASSERT_EQ(CreateMainFrame(instance), 1);
        frame_ = GetMainWindow();
        // Other tests of this process may have registered stand-ins under
        // the child classes' names (and their helper classes'): the
        // program's own classes replace them.
        for (int i = 0; i < 12; ++i)
            UnregisterClassA(GetChildClassName(i), instance);
        for (const char* helper : {"ZrViewMapClass", "ProgMenuDisp", "CodeDisp", "SortMenuDisp"})
            UnregisterClassA(helper, instance);
        ASSERT_EQ(RegisterChildClasses(instance), 1);
        ASSERT_NO_FATAL_FAILURE(RegisterTestClasses(instance));
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadMapGraphics(), 1);
        if (start_ == GameAtStart::kRunning) {
            ASSERT_NO_FATAL_FAILURE(StartBuiltinGame());
        }
    }

    void TearDown() override
    {
        EndFrame();
        FreeMapGraphics();
        FreeAreaAnalysis();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetGameUi(nullptr);
        ResetGameRuleState();
    }

    // The frame ended without asking (when it still stands), every message
    // left handled.
    void EndFrame()
    {
        if (IsWindow(frame_))
            SendMessageA(frame_, UM_QUIT_WITHOUT_ASKING, 0, 0);
        Drain();
    }

    // The test's own window classes and creators (the default: none).
    virtual void RegisterTestClasses(HINSTANCE) {}

    // The built-in map's game started from the frame, every message it left
    // handled.
    void StartBuiltinGame()
    {
        SendMessageA(frame_, UM_OPEN_BUILTIN_MAP, 0, 0);
        ASSERT_EQ(GetPhaseState(), kPhaseStateGameRunning);
        Drain();
    }

    // The frame made the foreground and active window, as a person's
    // program is while playing.
    void ActivateFrame()
    {
        SetForegroundWindow(frame_);
        SetActiveWindow(frame_);
        ASSERT_TRUE(IsActiveWindowOurs());
        ASSERT_TRUE(IsAppActive());
    }

    static bool Drain() { return DrainMessages(); }

    ScratchProgram program_;
    GameAtStart start_;
    // The game UI port the set-up installs; a test may put its own here in
    // its constructor.
    GameUiPort* gameUi_ = GetWin32GameUi();
    char savedFolder_[MAX_PATH + 2] = {};
    HWND frame_ = nullptr;
};

} // namespace program_test

// The Win32 game UI port: boxes reach the hook with the owner the rules ask for.
#include <gtest/gtest.h>

#include <string>

#include "frame/win32_game_ui.h"
#include "model/game_data.h"

namespace {

std::string gLastBox;
HWND gLastOwner = reinterpret_cast<HWND>(1);

int RecordBox(HWND owner, const char* text, const char* caption, UINT style)
{
    gLastBox = std::string(caption) + "|" + text + "|" + std::to_string(style);
    gLastOwner = owner;
    return IDOK;
}

TEST(Win32GameUi, MemoryErrorBoxHasNoOwner)
{
    SetMessageBoxHook(RecordBox);
    GameUiPort* old = SetGameUi(GetWin32GameUi());
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    SetGameUiOwnerWindow(owner);

    SetGameDataAllocator([](size_t) -> void* { return nullptr; });
    EXPECT_EQ(AllocGameData(), 0);
    SetGameDataAllocator(nullptr);
    EXPECT_EQ(gLastBox, "ERROR|Memory Error|0");
    EXPECT_EQ(gLastOwner, nullptr);

    EXPECT_EQ(GameNotices()->ShowMessageBox("a", "b", kMbYesNo, 1), IDOK);
    EXPECT_EQ(gLastOwner, owner);

    DestroyWindow(owner);
    SetGameUiOwnerWindow(nullptr);
    SetGameUi(old);
    SetMessageBoxHook(nullptr);
}

} // namespace

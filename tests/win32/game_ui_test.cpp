// The Win32 game UI port: boxes reach the hook with the owner the rules ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "window/child_windows.h"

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

// A box over the tool window (the victory-label reminder) has the main window
// as owner while the tool window is closed.
TEST(Win32GameUi, ToolWindowBoxesFallBackToTheMainWindow)
{
    SetMessageBoxHook(RecordBox);
    GameUiPort* old = SetGameUi(GetWin32GameUi());
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    SetGameUiOwnerWindow(owner);
    HWND keptTool = GetChildWindow(kChildTool);
    SetChildWindowHandle(kChildTool, nullptr);

    EXPECT_EQ(GameNotices()->ShowMessageBox("a", "b", kMbOk, kOwnerToolWindow), IDOK);
    EXPECT_EQ(gLastOwner, owner);
    HWND tool = CreateWindowA("STATIC", "tool", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SetChildWindowHandle(kChildTool, tool);
    EXPECT_EQ(GameNotices()->ShowMessageBox("a", "b", kMbOk, kOwnerToolWindow), IDOK);
    EXPECT_EQ(gLastOwner, tool);
    EXPECT_EQ(GameNotices()->ShowMessageBox("a", "b", kMbOk, kOwnerMainWindow), IDOK);
    EXPECT_EQ(gLastOwner, owner);

    SetChildWindowHandle(kChildTool, keptTool);
    DestroyWindow(tool);
    DestroyWindow(owner);
    SetGameUiOwnerWindow(nullptr);
    SetGameUi(old);
    SetMessageBoxHook(nullptr);
}

// A file that cannot be read: error 102 captioned by the system (a null
// caption), not with a blank title.
struct NullableBox {
    std::string text;
    bool nullCaption;
};
std::vector<NullableBox> gNullableBoxes;
int RecordNullableBox(HWND, const char* text, const char* caption, UINT)
{
    gNullableBoxes.push_back({text ? text : "", caption == nullptr});
    return IDOK;
}

TEST(Win32GameUi, AFileThatCannotBeReadIsReportedUnderTheSystemsCaption)
{
    gNullableBoxes.clear();
    SetMessageBoxHook(RecordNullableBox);
    GameUiPort* old = SetGameUi(GetWin32GameUi());
    const GameStartHooks kept = gGameStartHooks;
    gGameStartHooks.LoadGameFile = [](const char*) { return 0; };
    gGameStartHooks.LoadMapFile = [](const char*) { return 0; };

    for (int kind : {kFileKindSavedGame, kFileKindMap}) {
        gNullableBoxes.clear();
        EXPECT_EQ(LoadGameFileOfKind(kind, "C:\\games\\broken.qeg"), 0);
        ASSERT_EQ(gNullableBoxes.size(), 1u) << kind;
        EXPECT_EQ(gNullableBoxes[0].text, "ファイルを読み込めません。");
        EXPECT_TRUE(gNullableBoxes[0].nullCaption) << kind;
    }

    gGameStartHooks = kept;
    SetGameUi(old);
    SetMessageBoxHook(nullptr);
}

// The rules take the texts of their boxes from the program's table, in the
// user's language (Japanese under the tests' prefix).
TEST(Win32GameUi, StringsOfTheRulesComeFromTheProgramTable)
{
    GameUiPort* old = SetGameUi(GetWin32GameUi());
    char text[80] = "x";
    EXPECT_EQ(GameNotices()->LoadStringInto(5, text, sizeof text), text);
    EXPECT_STREQ(
        text, "\x82\xc6\x91\x98\x8b\xf6\x81\x41\x90\xed\x93\xac\x82\xaa\x94\xad"
              "\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42"); // と遭遇、戦闘が発生しました。
    char cut[5];
    GameNotices()->LoadStringInto(5, cut, sizeof cut);
    EXPECT_STREQ(cut, "\x82\xc6\x91\x98"); // two whole characters
    GameNotices()->LoadStringInto(2, text, sizeof text);
    EXPECT_STREQ(text, "") << "no string 2";
    SetGameUi(old);
}

} // namespace

// The main frame in this process: its resources in both languages, the menu
// states it keeps, its commands and private messages, the start-up map and
// the end of the program, driven by the messages a person's input sends.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/time_source.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/message_pump.h"
#include "frame/shift_state.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

HMENU LoadMenuOfLanguage(WORD language)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, RT_MENU, MAKEINTRESOURCEA(IDR_MAIN_MENU), language);
    if (!found)
        return nullptr;
    return LoadMenuIndirectA(LockResource(LoadResource(module, found)));
}

// A string of the program's table in one language, as UTF-16.
std::wstring StringOfLanguage(int id, WORD language)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExW(module, reinterpret_cast<LPCWSTR>(RT_STRING),
                                  MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!found)
        return L"";
    auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, found)));
    for (int i = 0; i < id % 16; ++i)
        p += *p + 1;
    return std::wstring(p + 1, *p);
}

std::string ItemText(HMENU menu, UINT item, UINT flags)
{
    char text[128] = {};
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

// The items of a popup as "id" or "-" for a separator or ">" for a popup.
std::vector<std::string> ItemIds(HMENU popup)
{
    std::vector<std::string> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        if (GetSubMenu(popup, i))
            ids.push_back(">");
        else if (GetMenuItemID(popup, i) == 0)
            ids.push_back("-");
        else
            ids.push_back(std::to_string(GetMenuItemID(popup, i)));
    }
    return ids;
}

TEST(ProgramResourcesTest, AcceleratorTableHoldsItsRows)
{
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(300));
    ASSERT_NE(table, nullptr);
    ACCEL rows[32];
    const int n = CopyAcceleratorTableA(table, rows, 32);
    struct Row {
        BYTE flags;
        WORD key;
        WORD cmd;
    };
    const BYTE v = FVIRTKEY | FNOINVERT;
    const Row expected[] = {
        {v | FCONTROL, 'N', 2002},
        {v | FCONTROL, 'O', 2003},
        {v | FCONTROL, 'S', 2004},
        {v | FSHIFT | FCONTROL, 'S', 2005},
        {v | FCONTROL, VK_F12, 2008},
        {0, 6, 2010},
        {0, 2, 2011},
        {v | FCONTROL, VK_F1, 2014},
        {0, 5, 2014},
        {v | FCONTROL, 'T', 2030},
        {v | FCONTROL, 'H', 2031},
        {v | FCONTROL, 'U', 2032},
        {v | FSHIFT, VK_F5, 2036},
        {v | FSHIFT, VK_F4, 2037},
        {v, VK_F1, 2040},
        {v | FCONTROL, 'L', 40006},
        {v | FSHIFT | FCONTROL, 'C', 40007},
        {v | FCONTROL, VK_F3, 40012},
        {v, VK_F5, 40014},
        {v, VK_F6, 40015},
        {v, VK_F7, 40016},
    };
    ASSERT_EQ(n, static_cast<int>(sizeof expected / sizeof expected[0]));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].fVirt & ~0x80, expected[i].flags);
        EXPECT_EQ(rows[i].key, expected[i].key);
        EXPECT_EQ(rows[i].cmd, expected[i].cmd);
    }
    DestroyAcceleratorTable(table);
}

TEST(ProgramResourcesTest, JapaneseMenuHasEveryItemInItsPlace)
{
    HMENU menu = LoadMenuOfLanguage(kJapanese);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    const std::vector<std::vector<std::string>> popups = {
        {"2002", "2003", "-", "2004", "2005", "-", "2007", "-", ">", "-", "40004", "-", "2008"},
        {"2032", "2020", "2021", "2022", "2033", "40006"},
        {"2010", "2011"},
        {"2030", "2031", "2034", "2035", "-", "40007"},
        {"2012", "40008"},
        {"2014"},
        {"2040", "-", "2043", "40009"},
    };
    for (size_t i = 0; i < popups.size(); ++i)
        EXPECT_EQ(ItemIds(GetSubMenu(menu, static_cast<int>(i))), popups[i]) << i;
    EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), "ファイル(&F)");
    EXPECT_EQ(ItemText(menu, 2005, MF_BYCOMMAND), "名前を付けてゲーム保存(&A)...\tShft+Ctrl+S");
    EXPECT_EQ(ItemText(menu, 2014, MF_BYCOMMAND), "ゲームフェイズﾞ終了(&X) Ctrl+F1");
    EXPECT_EQ(ItemText(menu, 2043, MF_BYCOMMAND), "Korvan Ⅱについて(&A)...");
    HMENU network = GetSubMenu(GetSubMenu(menu, 0), 8);
    EXPECT_EQ(ItemIds(network), (std::vector<std::string>{"40010", "40011"}));
    DestroyMenu(menu);
}

TEST(ProgramResourcesTest, EnglishMenuHasItsItemsAndTexts)
{
    HMENU menu = LoadMenuOfLanguage(kEnglish);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    const std::vector<std::vector<std::string>> popups = {
        {"2002", "2003", "2009", "2004", "2005", "2007", "2008"},
        {"2010", "2011", "2012", "2013", "2014"},
        {"2020", "2021", "2022"},
        {"2030", "2031", "2034", "2035", "2032", "2033", "2036", "2037", "2038"},
        {"2040", "2041", "2042", "2043"},
    };
    for (size_t i = 0; i < popups.size(); ++i)
        EXPECT_EQ(ItemIds(GetSubMenu(menu, static_cast<int>(i))), popups[i]) << i;
    EXPECT_EQ(ItemText(menu, 2035, MF_BYCOMMAND), "Terrain Selecttion (&T)");
    EXPECT_EQ(ItemText(menu, 2010, MF_BYCOMMAND), "Next unit search(F)\tCtrl+F");
    DestroyMenu(menu);
}

// The three menus the resources carry besides the main menu; nothing loads
// them, and each holds commands the frame handles.
TEST(ProgramResourcesTest, CarriedMenusHoldTheirCommands)
{
    struct Case {
        int id;
        const char* popup;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {101, "テスト", {"40001"}},
        {5000, "開発", {"40013", "40012"}},
        {5001, "ラベル表示", {"40014", "40015", "40016"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(GetMenuItemCount(menu), 1);
        EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), c.popup);
        EXPECT_EQ(ItemIds(GetSubMenu(menu, 0)), c.items);
        DestroyMenu(menu);
    }
    HMENU test = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    EXPECT_EQ(ItemText(test, 40001, MF_BYCOMMAND), "テストメニュー１");
    DestroyMenu(test);
}

TEST(FileKindOfPathTest, ExtensionNamesTheKind)
{
    struct Case {
        const char* path;
        int kind;
    };
    const Case cases[] = {
        {"C:\\maps\\continent.qem", 2002},
        {"C:\\save\\game.qeg", 2003},
        {"GAME.QEG", 2003},
        {"map002.ktm", 0},
        {"C:\\a.qem\\readme", 0}, // a dot of a folder's name
        {"C:\\maps\\qem", 0},
        {"C:\\save.old\\game.qeg", 2003},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileKindOfPath(c.path), c.kind) << (c.path ? c.path : "(null)");
}

TEST(ProgramResourcesTest, StringsByLanguage)
{
    EXPECT_EQ(StringOfLanguage(22006, kJapanese), L"オープンするファイルが断定できません。");
    EXPECT_EQ(StringOfLanguage(22001, kEnglish), L"Unable to open the file");
    // English has no string 22006: its error box 106 is empty.
    EXPECT_TRUE(StringOfLanguage(22006, kEnglish).empty());
    EXPECT_EQ(StringOfLanguage(22936, kJapanese), L"Korvan II");
    EXPECT_EQ(StringOfLanguage(3, kJapanese), L"新規ゲーム");
    EXPECT_EQ(StringOfLanguage(4, kEnglish), L"HQ map");
    // The ambush notice's text after "敵" and the weapon.
    EXPECT_EQ(StringOfLanguage(5, kJapanese), L"と遭遇、戦闘が発生しました。");
    EXPECT_EQ(StringOfLanguage(5, kEnglish), L"Has encountered -- and go into a battle ");
    // Every error code's string exists in both languages, but English 106.
    for (int code = 100; code <= 121; ++code) {
        EXPECT_FALSE(StringOfLanguage(21900 + code, kJapanese).empty()) << code;
        EXPECT_EQ(StringOfLanguage(21900 + code, kEnglish).empty(), code == 106) << code;
    }
}

// ---- the frame itself ----

using program_test::DistProgramFolder;

struct BoxAnswer {
    int answer = IDYES;
    std::vector<std::string> texts;
};
BoxAnswer gBoxes;

int AnswerBox(HWND, const char* text, const char*, UINT)
{
    gBoxes.texts.push_back(text ? text : "");
    return gBoxes.answer;
}

// The game conditions dialog answered with OK, any other dialog cancelled.
std::vector<std::string> gDialogs;
void AnswerDialog(HWND dialog, const char* name)
{
    gDialogs.push_back(name);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

std::vector<uint8_t> Visibility()
{
    std::vector<uint8_t> seen;
    const MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        seen.push_back(hexes[i].visibility);
    return seen;
}

// The fog made out of date while the dialog is up, then the dialog ended
// with OK or Cancel.
std::vector<uint8_t> gStaleFog;
void StaleFogThen(HWND dialog, int button)
{
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].visibility ^= 0x0F;
    gStaleFog = Visibility();
    PostMessageA(dialog, WM_COMMAND, button, 0);
}
void StaleFogThenCancel(HWND dialog, const char* name)
{
    gDialogs.push_back(name);
    StaleFogThen(dialog, IDCANCEL);
}
void StaleFogThenOk(HWND dialog, const char* name)
{
    gDialogs.push_back(name);
    StaleFogThen(dialog, IDOK);
}

SHORT gShiftKey = 0;
SHORT FakeKeyState(int key)
{
    return key == VK_SHIFT ? gShiftKey : 0;
}

class MainFrameTest : public program_test::RunningGameFixture {
protected:
    MainFrameTest() : RunningGameFixture("frame", program_test::GameAtStart::kNone) {}

    void SetUp() override
    {
        gBoxes = BoxAnswer();
        gDialogs.clear();
        SetMessageBoxHook(AnswerBox);
        SetModalDialogHook(AnswerDialog);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        SetProgramAccelerators(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(300)));
    }

    UINT MenuState(UINT id)
    {
        SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
        return GetMenuState(GetMenu(frame_), id, MF_BYCOMMAND);
    }
};

TEST_F(MainFrameTest, HeldShiftIsForgottenWhenTheFrameLosesTheKeyboard)
{
    // Shift+Ctrl+S: the loop saw Shift go down, then the save dialog took
    // the keyboard and the release never reached the frame.
    SetKeyStateSource(FakeKeyState);
    SetShiftHeld(false);
    gShiftKey = static_cast<SHORT>(0x8000);
    UpdateShiftState();
    ASSERT_TRUE(IsShiftHeld());
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, frame_,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(frame_);
    SetActiveWindow(other);
    Drain();
    EXPECT_FALSE(IsShiftHeld()) << "the map would hide its labels behind the dialog";
    // Held still when the frame has the keyboard again, it is seen again.
    SetActiveWindow(frame_);
    UpdateShiftState();
    EXPECT_TRUE(IsShiftHeld());
    gShiftKey = 0;
    UpdateShiftState();
    EXPECT_FALSE(IsShiftHeld());
    DestroyWindow(other);
    SetKeyStateSource(nullptr);
}

TEST_F(MainFrameTest, OpensWithMenuAndTitleAndNoGame)
{
    EXPECT_NE(GetMdiClient(), nullptr);
    char title[64];
    GetWindowTextA(frame_, title, sizeof title);
    EXPECT_STREQ(title, "Korvan II");
    EXPECT_EQ(MenuState(IDM_NEW_GAME) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuState(IDM_OPEN_GAME) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(IDM_SAVE_GAME) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(IDM_NEXT_PARTY) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(IDM_END_PHASE) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuState(IDM_WEAPON_WINDOW) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuState(IDM_HOST_NETWORK_GAME) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(IDM_CHAT_WINDOW) & MF_GRAYED, 0u);
    EXPECT_EQ(ItemText(GetMenu(frame_), IDM_END_PHASE, MF_BYCOMMAND), "行動ﾌｪｲｽﾞ終了(&E)\tCtrl+F1");
}

// A window of the MDI client moved past its edges brings no scroll bars.
TEST_F(MainFrameTest, TheMdiClientHasNoScrollBars)
{
    HWND client = GetMdiClient();
    ASSERT_NE(client, nullptr);
    char name[32];
    GetClassNameA(client, name, sizeof name);
    EXPECT_STREQ(name, "MDIClient");
    const LONG_PTR style = GetWindowLongPtrA(client, GWL_STYLE);
    EXPECT_NE(style & WS_CLIPCHILDREN, 0);
    EXPECT_NE(style & MDIS_ALLCHILDSTYLES, 0);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefMDIChildProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FrameTestFarChild";
    RegisterClassA(&wc);
    RECT area;
    GetClientRect(client, &area);
    HWND outside =
        CreateMDIWindowA("FrameTestFarChild", "far", WS_VISIBLE, area.right + 100,
                         area.bottom + 100, 200, 150, client, GetModuleHandleA(nullptr), 0);
    ASSERT_NE(outside, nullptr);
    SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
    Drain();
    EXPECT_EQ(GetWindowLongPtrA(client, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(outside), 0);
    UnregisterClassA("FrameTestFarChild", GetModuleHandleA(nullptr));
}

// The conditions of a running game: the fog is worked out again after the
// dialog however it ended.
TEST_F(MainFrameTest, TheConditionsCommandRecomputesTheFogEvenWhenCancelled)
{
    StartBuiltinGame();
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        gDialogs.clear();
        SetModalDialogHook(cancelled ? StaleFogThenCancel : StaleFogThenOk);
        SendMessageA(frame_, WM_COMMAND, IDM_CONDITIONS, 0);
        ASSERT_EQ(gDialogs.size(), 1u);
        const std::vector<uint8_t> after = Visibility();
        RecomputeFog();
        EXPECT_EQ(after, Visibility());
        EXPECT_NE(after, gStaleFog);
        Drain();
    }
    SetModalDialogHook(AnswerDialog);
}

TEST_F(MainFrameTest, FunctionKeysFlipTheMapSwitchesWithOrWithoutAGame)
{
    const EnvSettings before = gEnvSettings;
    for (int key : {VK_F5, VK_F6, VK_F7}) {
        MSG msg{frame_, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {}};
        DispatchProgramMessage(&msg);
    }
    Drain();
    EXPECT_EQ(gEnvSettings.partySw, before.partySw ? 0 : 1);
    EXPECT_EQ(gEnvSettings.buildSw, before.buildSw ? 0 : 1);
    EXPECT_EQ(gEnvSettings.winSw, before.winSw ? 0 : 1);
}

TEST_F(MainFrameTest, BuiltinMapOpensAsANewGameAfterTheConditionsDialog)
{
    StartBuiltinGame();
    ASSERT_FALSE(gDialogs.empty());
    EXPECT_TRUE(GetGameFlag());
    EXPECT_EQ(GetGameKind(), kGameKindFromMap);
    HWND view = GetChildWindow(kChildViewFrame);
    ASSERT_NE(view, nullptr);
    char title[128];
    GetWindowTextA(view, title, sizeof title);
    EXPECT_NE(std::string(title).find(" - 新規ゲーム"), std::string::npos) << title;
    EXPECT_EQ(MenuState(IDM_SAVE_GAME) & MF_GRAYED, 0u);
    EXPECT_EQ(ItemText(GetMenu(frame_), IDM_ZOOM, MF_BYCOMMAND), "広域表示(&Z)");
}

TEST_F(MainFrameTest, TheHexFrameSwitchGivesThePointerBack)
{
    // The switch shows the hourglass around the map pictures' rebuilding,
    // and reloading the background shows it again inside: after each flip
    // the pointer is the arrow it was, not the hourglass and not nothing.
    StartBuiltinGame();
    ASSERT_EQ(MenuState(IDM_HEX_FRAME) & MF_GRAYED, 0u);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    const uint8_t before = gEnvSettings.hexFrame;
    for (int flip = 1; flip <= 2; ++flip) {
        SendMessageA(frame_, WM_COMMAND, IDM_HEX_FRAME, 0);
        Drain();
        EXPECT_EQ(gEnvSettings.hexFrame, flip == 1 ? !before : before);
        EXPECT_EQ(GetCursor(), arrow) << "flip " << flip;
    }
}

TEST_F(MainFrameTest, ClosingTheGameClosesTheMapViewAndClearsThePhaseWord)
{
    StartBuiltinGame();
    SendMessageA(frame_, WM_COMMAND, IDM_CLOSE_GAME, 1);
    EXPECT_EQ(GetPhaseState(), kPhaseStateNoGame);
    EXPECT_EQ(GetChildWindow(kChildViewFrame), nullptr);
    EXPECT_EQ(GetGameKind(), kGameKindNone);
}

TEST_F(MainFrameTest, QuitWithoutAskingWritesNoSettings)
{
    SendMessageA(frame_, UM_QUIT_WITHOUT_ASKING, 0, 0);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_TRUE(Drain());
    EXPECT_FALSE(program_.Has("kvwin.ini"));
}

// A whole-map picture that cannot be read back (here the zoom to the small
// hexes, with "temp.bms" gone): one box says so, then the real frame closes
// the game and ends the program without asking and without writing the
// settings; nothing keeps running with a black map.
TEST_F(MainFrameTest, AMapPictureThatCannotBeReadEndsTheProgram)
{
    StartBuiltinGame();
    ASSERT_EQ(MenuState(IDM_ZOOM) & MF_GRAYED, 0u);
    ASSERT_TRUE(program_.Has("temp.bms"));
    ASSERT_TRUE(DeleteFileA((program_.Path() + "temp.bms").c_str()));
    gBoxes.texts.clear();
    SendMessageA(frame_, WM_COMMAND, IDM_ZOOM, 0);
    ASSERT_EQ(gBoxes.texts.size(), 1u);
    EXPECT_EQ(gBoxes.texts[0], "テンポラリーファイル作成に失敗しました。強制終了します。");
    EXPECT_TRUE(Drain()); // the program's WM_QUIT
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(GetPhaseState(), kPhaseStateNoGame);
    EXPECT_EQ(GetChildWindow(kChildViewFrame), nullptr);
    EXPECT_FALSE(program_.Has("kvwin.ini"));
    EXPECT_FALSE(program_.Has("temp.bml"));
    EXPECT_EQ(gBoxes.texts.size(), 1u); // no question on the way out
}

// What WinHelp was asked at the frame's end, and what stood at that moment.
struct HelpCall {
    std::string file;
    UINT command;
    bool weaponWindowOpen;
    bool settingsWritten;
};
std::vector<HelpCall> gHelpCalls;
std::string gSettingsPath;

BOOL RecordWinHelp(HWND, const char* file, UINT command, ULONG_PTR)
{
    gHelpCalls.push_back({file ? file : "", command, IsChildWindowOpen(kChildWeapons),
                          GetFileAttributesA(gSettingsPath.c_str()) != INVALID_FILE_ATTRIBUTES});
    return TRUE;
}

// The destruction quits the help of ZrPath + "kvwin.hlp" after it has closed
// the weapon and terrain windows and before it writes the settings.
TEST_F(MainFrameTest, DestructionQuitsHelpBetweenTheInformationWindowsAndTheSettings)
{
    gHelpCalls.clear();
    gSettingsPath = program_.Path() + "kvwin.ini";
    const WinHelpFunction previous = SetWinHelpFunction(RecordWinHelp);
    SendMessageA(frame_, WM_COMMAND, IDM_WEAPON_WINDOW, 0);
    ASSERT_TRUE(IsChildWindowOpen(kChildWeapons));
    const std::string zrPath = GetDataPath(kDataPathZr, nullptr);
    gBoxes.answer = IDYES;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_TRUE(Drain());
    SetWinHelpFunction(previous);
    ASSERT_EQ(gHelpCalls.size(), 1u);
    EXPECT_EQ(gHelpCalls[0].file, zrPath + "kvwin.hlp");
    EXPECT_EQ(gHelpCalls[0].command, static_cast<UINT>(HELP_QUIT));
    EXPECT_FALSE(gHelpCalls[0].weaponWindowOpen);
    EXPECT_FALSE(gHelpCalls[0].settingsWritten);
    EXPECT_TRUE(program_.Has("kvwin.ini"));
}

// The quit without asking is the same end without the settings: help too.
TEST_F(MainFrameTest, QuitWithoutAskingQuitsHelpToo)
{
    gHelpCalls.clear();
    gSettingsPath = program_.Path() + "kvwin.ini";
    const WinHelpFunction previous = SetWinHelpFunction(RecordWinHelp);
    SendMessageA(frame_, UM_QUIT_WITHOUT_ASKING, 0, 0);
    EXPECT_TRUE(Drain());
    SetWinHelpFunction(previous);
    ASSERT_EQ(gHelpCalls.size(), 1u);
    EXPECT_EQ(gHelpCalls[0].command, static_cast<UINT>(HELP_QUIT));
    EXPECT_FALSE(program_.Has("kvwin.ini"));
}

// WinHelp itself, with no help window about, takes the quit quietly.
TEST(QuitHelpTest, TheSystemsWinHelpTakesTheQuit)
{
    EXPECT_TRUE(WinHelpA(nullptr, "C:\\nosuch\\kvwin.hlp", HELP_QUIT, 0));
}

// Help's commands where the page cannot be opened (the scratch program
// folder has no "help" folder): a box says so and names the page.
TEST_F(MainFrameTest, HelpThatCannotBeOpenedSaysSo)
{
    const std::string page = program_.Path() + "help\\index.htm";
    ASSERT_EQ(GetFileAttributesA(page.c_str()), INVALID_FILE_ATTRIBUTES);
    for (UINT id : {IDM_HELP_INDEX, IDM_HELP_SEARCH, IDM_HELP_ON_HELP}) {
        SCOPED_TRACE(id);
        gBoxes.texts.clear();
        SendMessageA(frame_, WM_COMMAND, id, 0);
        ASSERT_EQ(gBoxes.texts.size(), 1u);
        EXPECT_EQ(gBoxes.texts[0], "ヘルプのページを開けませんでした。\n" + page);
    }
    EXPECT_EQ(StringOfLanguage(IDS_HELP_NOT_OPENED, kEnglish), L"Unable to open the help page");
}

TEST_F(MainFrameTest, CloseAsksAndEndsOnlyOnYes)
{
    gBoxes.answer = IDNO;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame_));
    ASSERT_EQ(gBoxes.texts.size(), 1u);
    gBoxes.answer = IDYES;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_TRUE(Drain());
    EXPECT_TRUE(program_.Has("kvwin.ini"));
}

// The save flow answers as its question would: cancelled, the frame and the
// game stay and nothing more is asked; answered, the quit question follows.
class SaveAnswerUi : public Win32GameUi {
public:
    int SaveGameCommand(int command) override
    {
        commands.push_back(command);
        return answer;
    }
    int answer = 0;
    std::vector<int> commands;
};

TEST_F(MainFrameTest, ClosingDuringAGameRunsTheSaveFlowFirst)
{
    StartBuiltinGame();
    SaveAnswerUi ui;
    SetGameUi(&ui);
    gBoxes.answer = IDNO;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_EQ(ui.commands, std::vector<int>{IDM_CLOSE_GAME});
    EXPECT_TRUE(gBoxes.texts.empty());
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_EQ(GetPhaseState(), kPhaseStateGameRunning);
    ui.answer = 1;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_EQ(gBoxes.texts.size(), 1u);
    EXPECT_TRUE(IsWindow(frame_));
    SetGameUi(GetWin32GameUi());
}

TEST_F(MainFrameTest, TitleOfAMapGameDropsTrailingBlanks)
{
    GameHeader* h = GetGameHeader();
    std::memset(h->mapTitle, ' ', sizeof h->mapTitle);
    std::memcpy(h->mapTitle, "Strait", 6);
    char title[128];
    EXPECT_STREQ(BuildMainTitle(kGameKindFromMap, title, sizeof title, 0), "Strait - 新規ゲーム");
}

// The turn-start wait of a nation played here while another program is
// active: the title flashes until this program is made active again.
void ActivateOnWait(HWND window, const char* name)
{
    if (std::strcmp(name, "TurnStartWait") == 0)
        PostMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
}

TEST_F(MainFrameTest, TurnStartWaitEndsWhenTheProgramIsActiveAgain)
{
    gEnvSettings.chimeSw = 0;
    SendMessageA(frame_, WM_ACTIVATEAPP, FALSE, 0);
    ASSERT_FALSE(IsAppActive());
    SetModalDialogHook(ActivateOnWait);
    GetWin32GameUi()->RunTurnStartWait();
    SetModalDialogHook(AnswerDialog);
    EXPECT_TRUE(IsAppActive());
    EXPECT_FALSE(IsTurnStartWaiting());
    // The flashing timer is gone: killing it again fails.
    EXPECT_FALSE(KillTimer(frame_, 30583));
}

// The program's waits go by the system's clock and paint the windows that
// need it meanwhile; nothing else runs.
int gPaints = 0;
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++gPaints;
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ProgramTimeSourceTest, WaitsPaintButTakeNoInput)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountPaints;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KorvanWaitPaintProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    InstallProgramTimeSource();
    gPaints = 0;
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, WM_USER + 77, 0, 0);
    const uint32_t start = GetTickMs();
    WaitMilliseconds(60);
    EXPECT_GE(GetTickMs() - start, 60u);
    EXPECT_EQ(gPaints, 1);
    EXPECT_TRUE(PeekMessageA(&msg, window, WM_USER + 77, WM_USER + 77, PM_REMOVE));
    SetTimeSource(nullptr);
    DestroyWindow(window);
}

// A message another thread (or program) sends during an animation's pause is
// answered inside the pause, not when it ends: the program never looks hung.
bool gInsideWait = false;
int gAnsweredInsideWait = -1;
LRESULT CALLBACK RecordAnswer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 78) {
        gAnsweredInsideWait = gInsideWait ? 1 : 0;
        return 42;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI SendFromAnotherThread(LPVOID param)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(static_cast<HWND>(param), WM_USER + 78, 0, 0, SMTO_NORMAL, 5000, &result);
    return static_cast<DWORD>(result);
}

TEST(ProgramTimeSourceTest, AnswersSentMessagesDuringTheWait)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordAnswer;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KorvanWaitAnswerProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    InstallProgramTimeSource();
    gAnsweredInsideWait = -1;
    HANDLE sender = CreateThread(nullptr, 0, SendFromAnotherThread, window, 0, nullptr);
    ASSERT_NE(sender, nullptr);
    // The message is answered inside a wait, however late the sender comes
    // (a busy machine): nothing else pumps until the waits end.
    gInsideWait = true;
    for (int i = 0; i < 100 && gAnsweredInsideWait == -1; ++i)
        WaitMilliseconds(100);
    gInsideWait = false;
    // Whatever the wait left is answered now (the old wait left it here).
    for (int i = 0; i < 100 && WaitForSingleObject(sender, 0) != WAIT_OBJECT_0; ++i) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(10);
    }
    DWORD code = 0;
    GetExitCodeThread(sender, &code);
    CloseHandle(sender);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(gAnsweredInsideWait, 1);
    SetTimeSource(nullptr);
    DestroyWindow(window);
}

TEST(ShiftStateTest, ChangesOncePerPressAndRelease)
{
    SetKeyStateSource(FakeKeyState);
    SetShiftHeld(false);
    gShiftKey = static_cast<SHORT>(0x8000);
    UpdateShiftState();
    EXPECT_TRUE(IsShiftHeld());
    UpdateShiftState();
    EXPECT_TRUE(IsShiftHeld());
    EXPECT_EQ(PollModifierKeys(), 1);
    gShiftKey = 0;
    UpdateShiftState();
    EXPECT_FALSE(IsShiftHeld());
    SetKeyStateSource(nullptr);
}

} // namespace

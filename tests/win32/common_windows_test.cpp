// The common library's small windows under Wine: the message window (dialog
// 107 of the resource library) that times out and calls back, the version
// strings of this test program (it carries the program's version resource),
// TextFont, and the debug window with its list, system menu commands and
// input dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/debug_window.h"
#include "common/lib_context.h"
#include "common/message_window.h"
#include "common/text_font.h"
#include "common/version_info.h"
#include "pump_until.h"
#include "tests/support/window_shot.h"

namespace {

using win_test::PumpUntil;
using win_test::PumpWaitingMessages;

// Carries the search through EnumThreadWindows: the first two fields say what to look for, the
// last receives the result.
struct FoundWindow {
    const char* className;
    // Null accepts any title.
    const char* title;
    HWND window;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam)
{
    auto* found = reinterpret_cast<FoundWindow*>(lParam);
    // Zeroed, so a name or title that cannot be read compares as empty text and not as leftover
    // bytes.
    char className[64] = {};
    char title[128] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    // Both texts must match exactly, and hidden windows are passed over.
    if (std::strcmp(className, found->className) == 0 &&
        (!found->title || std::strcmp(title, found->title) == 0) && IsWindowVisible(window)) {
        found->window = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of this thread with that class (and title).
HWND FindThreadWindow(const char* className, const char* title)
{
    FoundWindow found = {className, title, nullptr};
    // The enumeration finishes before the call returns, so a search record on the stack is enough.
    // Without a match, window stays null.
    EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// ---- message window ----------------------------------------------------------

int gCallbacksA = 0;
// Counted apart from the other one, so a test can tell which window called back.
int gCallbacksB = 0;
void CallbackA()
{
    ++gCallbacksA;
}
void CallbackB()
{
    ++gCallbacksB;
}

// Gives each test a fresh library context and zeroed counters, and clears away any dialog a test
// left open.
class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCallbacksA = gCallbacksB = 0;
        ASSERT_EQ(CreateLibContext(GetModuleHandleA(nullptr), nullptr), 1);
    }
    void TearDown() override
    {
        // "#32770" is the class Windows gives its dialogs. Each one destroyed is no longer found,
        // so the loop ends; it runs before the context goes, so no message window outlives it.
        while (HWND w = FindThreadWindow("#32770", nullptr))
            DestroyWindow(w);
        DestroyLibContext();
    }
};

TEST_F(MessageWindowTest, TimesOutThroughItsTimerCallsBackOnceAndCloses)
{
    // The last argument is the time-out in milliseconds; 0 means none, as the next test shows.
    ASSERT_EQ(
        ShowMessageWindow(nullptr, "Kenさんが終了または切断しました。", "Korvan Ⅱ", CallbackA, 50),
        1);
    HWND window = FindThreadWindow("#32770", "Korvan Ⅱ");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_GT(client.right, 0);
    // The timer's message is delivered only by a message loop, so nothing can have called back
    // before the first pump.
    EXPECT_EQ(gCallbacksA, 0);
    EXPECT_TRUE(PumpUntil([] { return gCallbacksA > 0; }));
    EXPECT_FALSE(IsWindow(window));
    // Nothing more comes.
    for (int i = 0; i < 10; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    EXPECT_EQ(gCallbacksA, 1);
}

TEST_F(MessageWindowTest, OkClosesWithoutTheCallbackAndNoTimeOutStays)
{
    ASSERT_EQ(ShowMessageWindow(nullptr, "text", nullptr, CallbackA, 0), 1);
    // Without a title the template's stays.
    HWND window = FindThreadWindow("#32770", "ﾀﾞｲｱﾛｸﾞ");
    ASSERT_NE(window, nullptr);
    // With a time-out of 0 the window must still be there after about 100 ms of messages.
    for (int i = 0; i < 10; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    EXPECT_TRUE(IsWindow(window));
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(window));

    ASSERT_EQ(ShowMessageWindow(nullptr, "text", "timed", CallbackA, 40), 1);
    window = FindThreadWindow("#32770", "timed");
    ASSERT_NE(window, nullptr);
    // Pressed before any message is pumped, so the 40 ms timer has had no chance to be handled.
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(window));
    // Waits well past the 40 ms, so a callback from a timer that outlived its window would be
    // counted.
    for (int i = 0; i < 10; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    EXPECT_EQ(gCallbacksA, 0);
}

// The close box does nothing: the window stays until its timer, which then
// calls back and closes it as if nothing had been pressed. (The timer's
// message is posted here: a window without a time-out takes it the same
// way, whichever way it came.)
TEST_F(MessageWindowTest, TheCloseBoxDoesNothingTheTimerStillCallsBack)
{
    // One round with a timer far too long to fire during the test, and one with none at all.
    for (unsigned timeout : {60000u, 0u}) {
        SCOPED_TRACE(timeout);
        // Reset for each round, so the expected count is 1 both times.
        gCallbacksA = 0;
        ASSERT_EQ(ShowMessageWindow(nullptr, "text", "boxed", CallbackA, timeout), 1);
        HWND window = FindThreadWindow("#32770", "boxed");
        ASSERT_NE(window, nullptr);
        SendMessageA(window, WM_CLOSE, 0, 0);
        PumpWaitingMessages(); // the dialog posts itself its cancel command
        // Sends the cancel command directly too, which covers the button's path as well as the
        // close box's.
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(gCallbacksA, 0);
        // Carries the id of the window's own timer, so it is taken for the real time-out.
        PostMessageA(window, WM_TIMER, kMessageWindowTimer, 0);
        EXPECT_TRUE(PumpUntil([window] { return !IsWindow(window); }));
        EXPECT_EQ(gCallbacksA, 1);
    }
}

TEST_F(MessageWindowTest, EachWindowKeepsItsOwnCallback)
{
    // Only the first window has a time-out. Its end must call CallbackA and leave the second
    // window and its counter alone.
    ASSERT_EQ(ShowMessageWindow(nullptr, "first", "first", CallbackA, 60), 1);
    ASSERT_EQ(ShowMessageWindow(nullptr, "second", "second", CallbackB, 0), 1);
    HWND second = FindThreadWindow("#32770", "second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(PumpUntil([] { return gCallbacksA > 0; }));
    EXPECT_EQ(gCallbacksB, 0);
    EXPECT_EQ(FindThreadWindow("#32770", "first"), nullptr);
    EXPECT_TRUE(IsWindow(second));
    // Destroying the window directly is not a time-out, so CallbackB must not run.
    DestroyWindow(second);
    EXPECT_EQ(gCallbacksB, 0);
}

// ---- version information ---------------------------------------------------------

TEST(VersionInfoTest, ProgramStringsByLanguageAndKey)
{
    // Without an argument the block is read from the running program, here the test program
    // itself.
    VersionInfo info;
    ASSERT_NE(info.block, nullptr);
    EXPECT_EQ(info.languageIndex, kVersionLanguageJapanese);
    // Language and code page in hexadecimal: 0411 is Japanese and 04b0 is 1200, Unicode. The
    // English code below ends in 04E4, which is 1252.
    EXPECT_STREQ(info.languageCode, "041104b0");
    const char* version = info.GetVersionString(kVersionFileVersion);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, "1.0.0.0");
    EXPECT_LE(std::strlen(version), 10u);
    EXPECT_STREQ(info.GetVersionString(kVersionProductName), "Korvan II");
    // A key the block lacks, and keys that do not exist.
    EXPECT_EQ(info.GetVersionString(kVersionComments), nullptr);
    // Keys run from 1 to 12, so 0 and 13 are the nearest values outside. Both give null, just like
    // a key the block lacks.
    EXPECT_EQ(info.GetVersionString(0), nullptr);
    EXPECT_EQ(info.GetVersionString(13), nullptr);

    // Changes only the language used for the lookups; the same block answers in either language.
    info.SetVersionLanguage(kVersionLanguageEnglish);
    EXPECT_STREQ(info.languageCode, "040904E4");
    EXPECT_STREQ(info.GetVersionString(kVersionFileVersion), "1.0.0.0");
    EXPECT_STREQ(info.GetVersionString(kVersionOriginalFilename), "korvan.exe");
    info.SetVersionLanguage(kVersionLanguageNone);
    EXPECT_STREQ(info.languageCode, "");
    EXPECT_EQ(info.GetVersionString(kVersionFileVersion), nullptr);

    EXPECT_STREQ(GetVersionKeyName(1), "Comments");
    EXPECT_STREQ(GetVersionKeyName(12), "SpecialBuild");
    EXPECT_STREQ(GetVersionLanguageCode(3), "");
}

TEST(VersionInfoTest, ProgramFileComesFromTheLibraryContext)
{
    // The context has to exist before a VersionInfo is built with a null path, since that is where
    // it takes the program's file from.
    ASSERT_EQ(CreateLibContext(GetModuleHandleA(nullptr), nullptr), 1);
    {
        // The inner block ends this object's life before the context is destroyed.
        VersionInfo info(nullptr);
        EXPECT_STREQ(info.GetVersionString(kVersionFileVersion), "1.0.0.0");
    }
    DestroyLibContext();
    // The resource library has its own version.
    char library[MAX_PATH];
    // The path is taken from the loaded module, so the test does not depend on where the library
    // lies.
    GetModuleFileNameA(GetModuleHandleA("JTLibR.dll"), library, sizeof library);
    VersionInfo other(library);
    EXPECT_STREQ(other.GetVersionString(kVersionFileVersion), "1.0.1.0");
    // A file without a version block, and no file at all.
    VersionInfo missing("Z:\\no\\such\\file.exe");
    // A failed load leaves a null block, and lookups on it return null.
    EXPECT_EQ(missing.block, nullptr);
    EXPECT_EQ(missing.GetVersionString(kVersionFileVersion), nullptr);
}

// ---- text font ---------------------------------------------------------------------

TEST(TextFontTest, CreationValuesOfTheFont)
{
    // Each row holds the constructor's arguments and then the face name and weight expected. The
    // weight flag is not a weight itself: 0 gives 400, 1 gives 700 and 2 gives 0, which leaves the
    // choice to Windows.
    const struct {
        int face, height, degrees, weightFlag, italic, underline;
        const char* faceName;
        LONG weight;
    } cases[] = {
        {1, 18, 0, 1, 0, 0, "ＭＳ 明朝", 700},
        {2, 12, 90, 0, 1, 1, "ＭＳ ゴシック", 400},
        {3, 24, 0, 2, 0, 0, "ＤＦ平成明朝体W7", 0},
        {7, 16, 0, 1, 0, 0, "", 700},
    };
    for (const auto& c : cases) {
        TextFont font(c.face, c.height, c.degrees, c.weightFlag, c.italic, c.underline);
        ASSERT_NE(font.font, nullptr);
        LOGFONTA logFont;
        // GetObjectA returns the number of bytes it wrote, so this also shows that the handle is a
        // font.
        ASSERT_EQ(GetObjectA(font.font, sizeof logFont, &logFont),
                  static_cast<int>(sizeof logFont));
        // A positive height asks for the whole cell, not the character height alone. That is why a
        // font of 18 measures 18 high in the next test.
        EXPECT_EQ(logFont.lfHeight, c.height);
        EXPECT_EQ(logFont.lfWidth, 0);
        // Windows counts the angle in tenths of a degree: 90 degrees is 900.
        EXPECT_EQ(logFont.lfEscapement, c.degrees * 10);
        EXPECT_EQ(logFont.lfWeight, c.weight);
        // Compared as yes or no, because any value other than 0 in this field means italic.
        EXPECT_EQ(logFont.lfItalic != 0, c.italic != 0);
        EXPECT_EQ(logFont.lfUnderline != 0, c.underline != 0);
        EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(logFont.lfOutPrecision, OUT_TT_PRECIS);
        // Fixed pitch (1) together with the modern family (0x30).
        EXPECT_EQ(logFont.lfPitchAndFamily, 0x31);
        EXPECT_STREQ(logFont.lfFaceName, c.faceName);
    }
}

TEST(TextFontTest, SelectMeasureDrawAndRestore)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // The DC's font before anything is selected; both ways of restoring are checked against it.
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    {
        TextFont font(kTextFaceMincho, 18, 0, 1, 0, 0);
        SIZE size;
        font.MeasureText("abc", &size);
        EXPECT_EQ(size.cx, 0); // selected nowhere yet
        font.SelectTextFont(dc);
        EXPECT_EQ(font.selected, 1);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.font);
        // The last argument asks for a transparent background. The background colour is set in the
        // DC all the same.
        font.SetTextColours(RGB(1, 2, 3), RGB(4, 5, 6), true);
        EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
        EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        SIZE wide, narrow;
        font.MeasureText("漢字漢字", &wide);
        font.MeasureText("ab", &narrow);
        // One line is as high as the font was created, whatever its text.
        EXPECT_EQ(wide.cy, 18);
        EXPECT_GT(wide.cx, narrow.cx);
        font.DrawTextAt(0, 0, "漢字");
        font.RestoreTextFont();
        EXPECT_EQ(font.selected, 0);
        EXPECT_EQ(font.dc, nullptr);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
        // Selected again and left selected: the destructor puts the old
        // font back.
        font.SelectTextFont(dc);
    }
    // Checked after the block, when the font object has been destroyed while still selected.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
    // The DC's own bitmap goes back first, because a bitmap that is still selected cannot be
    // deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// ---- debug window ----------------------------------------------------------------

int gCommand1 = 0;
// Set by the destructor and kept outside the object, so it can be read after the object is gone.
bool gDeleted = false;

// Makes two events visible to the tests: the object's end and the run of its first command. The
// rest stays as in DebugWindow.
class CountingDebugWindow : public DebugWindow {
public:
    ~CountingDebugWindow() override { gDeleted = true; }
    int OnDebugCommand1() override { return ++gCommand1; }
};

// Rows count from 0. LB_GETTEXT is not told the buffer's size, so the line has to be shorter than
// 256 bytes. For a row that does not exist the result is empty.
std::string ListLine(HWND list, int n)
{
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, n, reinterpret_cast<LPARAM>(text));
    return text;
}

// AskDebugInput does not return until its dialog closes, so the answer has to come from a timer
// that ticks inside the dialog's message loop. While the dialog is not up yet, the timer is left
// running and the next tick tries again.
void CALLBACK AnswerDebugInput(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadWindow("#32770", "Debug Input");
    if (!dialog)
        return;
    // Stopped before answering, so that no later tick can answer another dialog.
    KillTimer(nullptr, timer);
    SetDlgItemTextA(dialog, IDC_JTLIBR_DEBUG_EDIT, "入力 42");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Works like AnswerDebugInput, but gives no text and presses cancel.
void CALLBACK CancelDebugInput(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadWindow("#32770", "Debug Input");
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST(DebugWindowTest, OpensListsLinesRunsItsCommandsAndCloses)
{
    gCommand1 = 0;
    gDeleted = false;
    // Created with new because the window deletes it when it closes; the test does not delete it.
    auto* object = new CountingDebugWindow;
    // The class is named by the system time (UTC): day, hour, minute, second.
    auto nameNow = [] {
        SYSTEMTIME now;
        GetSystemTime(&now);
        // The numbers are joined without padding: day 5 at 07:03:09 gives DEBUGWIN5739.
        char text[64];
        std::snprintf(text, sizeof text, "DEBUGWIN%d%d%d%d", now.wDay, now.wHour, now.wMinute,
                      now.wSecond);
        return std::string(text);
    };
    // The name is worked out before and after the window is created, because the second may change
    // in between. The window's class may match either.
    const std::string before = nameNow();
    // The first argument is the title; null makes the class name stand in for it.
    HWND window =
        object->CreateDebugWindow(nullptr, nullptr, SW_SHOWNOACTIVATE, 0, 0, 20, 20, 360, 200);
    const std::string after = nameNow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    EXPECT_TRUE(name == before || name == after) << name << " " << before;
    GetWindowTextA(window, name, sizeof name);
    EXPECT_STREQ(name, object->className); // the title defaults to the class name
    ASSERT_NE(object->list, nullptr);
    // The list fills the client area.
    RECT client, list;
    GetClientRect(window, &client);
    GetWindowRect(object->list, &list);
    EXPECT_EQ(list.right - list.left, client.right);
    EXPECT_EQ(list.bottom - list.top, client.bottom);
    EXPECT_EQ(object->window, window);

    PrintDebugLine(window, "line %d", 1);
    PrintDebugLine(window, "%s %s", "二行目", "second");
    // The format pads the number to 100 digits, which makes the line wider than the 360 pixel
    // window.
    PrintDebugLine(window, "a long third line, wider than the window is: %0100d", 3);
    EXPECT_EQ(SendMessageA(object->list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListLine(object->list, 1), "二行目 second");
    // The newest line is selected: index 2 of three.
    EXPECT_EQ(SendMessageA(object->list, LB_GETCURSEL, 0, 0), 2);
    // The list's scroll width has grown beyond the client area, so the whole line can be reached.
    EXPECT_GT(SendMessageA(object->list, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
    // Replaces the line at index 1, counted from 0, so the number of lines stays 3.
    PrintDebugLineAt(window, 1, "replaced %d", 2);
    EXPECT_EQ(SendMessageA(object->list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListLine(object->list, 1), "replaced 2");
    // An index past the end adds nothing.
    PrintDebugLineAt(window, 7, "no such line");
    EXPECT_EQ(SendMessageA(object->list, LB_GETCOUNT, 0, 0), 3);

    // The system menu: the four commands before the close item.
    HMENU menu = GetSystemMenu(window, FALSE);
    const int count = GetMenuItemCount(menu);
    int close = -1;
    // The close item is looked up by its command, because its position depends on what Windows
    // puts into the menu.
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(menu, i) == SC_CLOSE)
            close = i;
    ASSERT_GE(close, 4);
    const UINT ids[] = {100, 101, 102, 103};
    // The four commands stand right before it: with close at position 10 they are at 6 to 9.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetMenuItemID(menu, close - 4 + i), ids[i]);
    char item[32] = {};
    GetMenuStringA(menu, 100, item, sizeof item, MF_BYCOMMAND);
    EXPECT_STREQ(item, "&Input1");

    SendMessageA(window, WM_SYSCOMMAND, kDebugCommand1, 0);
    // The second command must not reach the first one's handler, so the count stays at 1.
    SendMessageA(window, WM_SYSCOMMAND, kDebugCommand2, 0);
    EXPECT_EQ(gCommand1, 1);

    // The input dialog of the resource library.
    SetTimer(nullptr, 0, 20, AnswerDebugInput);
    // Blocks until AnswerDebugInput has filled in the text and pressed OK.
    const char* input = object->AskDebugInput();
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input, "入力 42");
    EXPECT_EQ(object->lastInputResult, IDOK);
    SetTimer(nullptr, 0, 20, CancelDebugInput);
    // Cancel gives null instead of text, and lastInputResult tells which button ended the dialog.
    EXPECT_EQ(object->AskDebugInput(), nullptr);
    EXPECT_EQ(object->lastInputResult, IDCANCEL);

    // Closed, the window takes the object with it.
    object->CloseDebugWindow();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(gDeleted);
}

TEST(DebugWindowTest, AutoCloseAndAKeptObject)
{
    gDeleted = false;
    auto* object = new CountingDebugWindow;
    // With this set the window's end leaves the object alive, so the test has to delete it itself.
    object->keepObject = 1;
    // The 1 and the 30 take the place of the zeros in the test above. The window is now topmost
    // and closes by itself, without a call to CloseDebugWindow.
    HWND window =
        object->CreateDebugWindow("kept", nullptr, SW_SHOWNOACTIVATE, 1, 30, 0, 0, 200, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(PumpUntil([window] { return !IsWindow(window); }));
    EXPECT_FALSE(gDeleted);
    // The kept object no longer holds the handle of the window that is gone.
    EXPECT_EQ(object->window, nullptr);
    delete object;
    EXPECT_TRUE(gDeleted);
}

// ---- how it looks (KORVAN_SHOT_DIR names a folder) --------------------------

// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using MessageWindowPictures = MessageWindowTest;
TEST_F(MessageWindowPictures, Look)
{
    // Without a picture folder there is nowhere to save to, so the test is skipped and not failed.
    if (!program_test::ShotFolder())
        GTEST_SKIP() << "no picture folder";
    ASSERT_EQ(
        ShowMessageWindow(nullptr, "Kenさんが終了または切断しました。", "Korvan Ⅱ", nullptr, 0), 1);
    HWND window = FindThreadWindow("#32770", "Korvan Ⅱ");
    ASSERT_NE(window, nullptr);
    // About 200 ms of messages, so the window has painted itself before its picture is taken.
    for (int i = 0; i < 20; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    program_test::SaveWindowArea(window, "message_window.bmp");
    // A text wider than the window starts left of it.
    ASSERT_EQ(ShowMessageWindow(
                  nullptr,
                  "ネットワークから切断されました。終了します。もう一度やり直してください。",
                  "long", nullptr, 0),
              1);
    window = FindThreadWindow("#32770", "long");
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 20; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    program_test::SaveWindowArea(window, "message_window_long.bmp");

    // Has no delete of its own: keepObject is not set, so closing the window at the end takes the
    // object with it.
    auto* debug = new DebugWindow;
    HWND debugWindow =
        debug->CreateDebugWindow("デバッグ", nullptr, SW_SHOWNOACTIVATE, 0, 0, 400, 80, 360, 160);
    ASSERT_NE(debugWindow, nullptr);
    PrintDebugLine(debugWindow, "turn %d nation %s", 3, "Red");
    PrintDebugLine(debugWindow, "部隊 %d を移動", 45);
    for (int i = 0; i < 20; ++i) {
        PumpWaitingMessages();
        Sleep(10);
    }
    program_test::SaveWindowArea(debugWindow, "debug_window.bmp");
    debug->CloseDebugWindow();
}

} // namespace

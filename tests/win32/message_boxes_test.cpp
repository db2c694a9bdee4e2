// The windows' shared services: boxes of the program's strings (answered
// through the box hook), the string loaders, controls, DispText, list-item
// data, the description line and the saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/win32_game_ui.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "window/list_item.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"

namespace {

// Checks the boxes, string loaders, controls, text drawing and saves, mostly with the real message
// box replaced by a recorder. The fixture installs RecordBox as the box hook, so a box raised by
// the code under test lands in gBoxes and is answered with gAnswer at once. Both are globals
// shared by the tests, so a test sets the answer before the call and clears the record between
// steps. The save tests add game data, a UI port that leads error boxes to the same recorder,
// injected write faults and a scratch folder. The picture test takes the recorder out for a while
// to show real boxes.
struct Box {
    HWND owner;
    std::string text;
    std::string caption; // "(null)" for a null caption
    UINT style;
};
std::vector<Box> gBoxes;
// Stays in force for each following box until a test changes it; SetUp puts it back to IDOK.
int gAnswer = IDOK;

int RecordBox(HWND owner, const char* text, const char* caption, UINT style)
{
    // The strings are copied, so a record stays valid whatever the caller does with its buffers
    // afterwards. A null text is recorded as empty.
    gBoxes.push_back({owner, text ? text : "", caption ? caption : "(null)", style});
    return gAnswer;
}

// The Win32 port with the error box of the core's file code shown as the
// program shows it.
class ErrorBoxUi : public Win32GameUi {
public:
    // The port takes the code first and the program's function takes the tag first. The leading ::
    // is needed because the plain name would find this member instead.
    int ErrorMessageBox(int code, const char* tag) override { return ::ErrorMessageBox(tag, code); }
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends untranslated, so the length can be compared with the byte counts
    // of the save formats. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path)
{
    // Attributes are found for folders as well, so a folder of that name counts as existing too.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A folder of its own under the temporary folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        // GetTempPathA ends its result with a backslash, so none is added here. The process id
        // keeps test processes running side by side out of each other's folder.
        path_ = std::string(base) + "korvan-message-boxes-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        // RemoveDirectoryA removes only an empty folder, so the files go first. The search also
        // yields "." and "..", on which DeleteFileA simply fails; subfolders are not descended
        // into.
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(find, &found));
            // An open search keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    std::string Path(const char* name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Gives each test an empty record, OK as the answer and an owner window that is never shown. Tests
// that need another answer or real boxes change this state themselves.
class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gBoxes.clear();
        gAnswer = IDOK;
        SetMessageBoxHook(RecordBox);
        owner_ = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        // ErrorMessageBox has no owner parameter; this is the window its boxes are expected to
        // name as owner.
        SetGameUiOwnerWindow(owner_);
    }
    void TearDown() override
    {
        // The owner is withdrawn before it is destroyed, so the program does not keep the handle
        // of a dead window.
        SetGameUiOwnerWindow(nullptr);
        DestroyWindow(owner_);
        SetMessageBoxHook(nullptr);
    }
    HWND owner_ = nullptr;
};

TEST_F(MessageBoxesTest, ErrorBoxShowsTheStringOfItsCode)
{
    struct Case {
        int code;
        const char* text;
    } const cases[] = {
        {100, "正しいドライブを選択して下さい。"},
        {103, "ファイルに書き込みできません。"},
        {106, "オープンするファイルが断定できません。"},
        {112, "ビットマップ出力用ディバイスコントキストを準備できません。"},
        {121, "メモリーを確保できません。"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty record, so entry 0 is the box of this very code.
        gBoxes.clear();
        EXPECT_EQ(ErrorMessageBox("GetMaskBitmap", c.code), IDOK);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_EQ(gBoxes[0].text, c.text) << c.code;
        EXPECT_EQ(gBoxes[0].caption, "GetMaskBitmap");
        EXPECT_EQ(gBoxes[0].owner, owner_);
        EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OK));
    }
}

TEST_F(MessageBoxesTest, WarningPutsTheSubjectRightBeforeTheString)
{
    // The third argument is the caption and the fourth the subject. A null caption has to arrive
    // at the box as null, and the subject is joined to the string with no blank between them.
    WarningMessageBox(owner_, 22001, nullptr, "C:\\save\\game.qeg");
    // Longer than the 39 bytes such a string once had room for.
    WarningMessageBox(owner_, 22007, "ReadFile", "map.qem");
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "C:\\save\\game.qegファイルをオープンできません。");
    EXPECT_EQ(gBoxes[0].caption, "(null)");
    EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(gBoxes[1].text, "map.qemファイルの読み込みサイズがあっていません。");
    EXPECT_EQ(gBoxes[1].caption, "ReadFile");
}

TEST_F(MessageBoxesTest, WarningWithAHugeSubjectStaysBounded)
{
    // A path of 1021 bytes and a double-byte character: 1023 bytes fit.
    const std::string subject = std::string(1021, 'a') + "日" + std::string(600, 'b');
    // The subject has 1021 + 2 + 600 = 1623 bytes. The cut after 1023 falls right behind the
    // double-byte character, which therefore stays whole, and no room is left for the string
    // itself.
    WarningMessageBox(owner_, 22001, nullptr, subject.c_str());
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, std::string(1021, 'a') + "日");
    // Here the double-byte character would end at byte 1024, one too many. It is dropped whole
    // rather than halved, which leaves 1022 bytes.
    const std::string cut = std::string(1022, 'a') + "日";
    gBoxes.clear();
    WarningMessageBox(owner_, 22001, nullptr, cut.c_str());
    EXPECT_EQ(gBoxes[0].text, std::string(1022, 'a'));
}

TEST_F(MessageBoxesTest, InfoAndConfirmBoxes)
{
    // An answer other than OK shows that the function passes on what the box returned and not a
    // constant.
    gAnswer = IDCANCEL;
    EXPECT_EQ(ConfirmMessageBox(owner_, 22003, "Save"), IDCANCEL);
    gAnswer = IDOK;
    EXPECT_EQ(InfoMessageBox(owner_, 22021, "Info"), IDOK);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "ファイルに書き込みできません。");
    EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(gBoxes[1].text, "メモリーを確保できません。");
    EXPECT_EQ(gBoxes[1].style, static_cast<UINT>(MB_OK));
    EXPECT_EQ(gBoxes[1].caption, "Info");
}

TEST_F(MessageBoxesTest, StringsLoadIntoBoundedBuffers)
{
    struct Case {
        int id;
        // Counts the closing null: size 6 leaves five bytes, enough for two double-byte
        // characters, and size 7 leaves six, enough for three. Size 1 has room for the null alone.
        size_t size;
        const char* expected;
    } const cases[] = {
        {22001, 64, "ファイルをオープンできません。"},
        {22001, 6, "ファ"}, // five bytes: the third character would be split
        {22001, 7, "ファイ"},
        {22001, 1, ""},
        {22808, 9, "Blue"},
        {21999, 64, ""}, // no such string
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The filler makes a write past the given size visible. The buffer is larger than the
        // largest size in the table, so the byte checked behind it is still inside.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(LoadStringInto(c.id, buffer, c.size), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.id << " " << c.size;
        // The first byte beyond the allowed size must be untouched.
        EXPECT_EQ(buffer[c.size], 'z');
    }
    EXPECT_STREQ(LoadStringStatic(22806), "ターン");
    EXPECT_STREQ(LoadResText(22807), "担当国");
    // An unknown id gives an empty string and not a null pointer; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(LoadResText(21999), "");
    EXPECT_STREQ(LoadResString(22806), "ターン");
    EXPECT_STREQ(LoadResString(21999), "");
}

TEST_F(MessageBoxesTest, ControlsCarryTheirStylesFontAndCaption)
{
    HWND parent = CreateWindowA("STATIC", "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    // Styles the controls must get although the calls below ask only for their own kind of style.
    const LONG_PTR common = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
    HWND button = CreateButtonControl(parent, 3100, 1, 2, 30, 20, BS_OWNERDRAW);
    ASSERT_NE(button, nullptr);
    // The button kind is a number in the low bits and not a set of flags, so BS_TYPEMASK cuts it
    // out and it is compared whole.
    EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & (common | BS_TYPEMASK), common | BS_OWNERDRAW);
    EXPECT_EQ(GetDlgCtrlID(button), 3100);

    // A stock object, so it is not deleted at the end.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND caption = CreateCaptionButton(parent, 3101, 40, 2, 60, 20, BS_PUSHBUTTON, "決定", font);
    char text[32] = {};
    GetWindowTextA(caption, text, sizeof text);
    EXPECT_STREQ(text, "決定");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(caption, WM_GETFONT, 0, 0)), font);

    HWND edit = CreateEditControl(parent, 23000, 1, 30, 100, 20, ES_AUTOHSCROLL);
    char className[16] = {};
    GetClassNameA(edit, className, sizeof className);
    EXPECT_STREQ(className, "Edit");
    // Only the common styles are masked out here; ES_AUTOHSCROLL is not checked.
    EXPECT_EQ(GetWindowLongPtrA(edit, GWL_STYLE) & common, common);
    // Takes the three child controls with it.
    DestroyWindow(parent);
}

// Rows of the canvas that hold ink between x0 and x1, as bands of tmHeight.
std::vector<int> InkPerRow(const display_test::Canvas& canvas, int x0, int x1, int y0, int height,
                           int rows)
{
    // Ink is the area of the band less its pure white pixels: a band 20 wide and 16 high with 300
    // white pixels gives 320 - 300 = 20. A pixel of any other shade counts as ink.
    std::vector<int> ink;
    for (int r = 0; r < rows; ++r)
        ink.push_back((x1 - x0) * height - canvas.Count(RGB(255, 255, 255), x0, y0 + r * height, x1,
                                                        y0 + (r + 1) * height));
    return ink;
}

TEST_F(MessageBoxesTest, DispTextDownwardsDrawsOneRowPerCharacter)
{
    // Made with the same size and last argument as the DispText calls below, so its tmHeight is
    // the row step to expect from them.
    HFONT font = CreateDispFont(16, 1);
    ASSERT_NE(font, nullptr);
    display_test::Canvas canvas(64, 160, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(canvas.Dc(), &metrics);
    // A font cannot be deleted properly while a context has it selected, so the old one goes back
    // in first.
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
    const int h = metrics.tmHeight;
    // The bands below are built from this height; a zero or tiny one would make their checks
    // meaningless.
    ASSERT_GT(h, 8);

    // A lead byte standing last is one character of its own (its row may
    // stay blank); nothing is read past the text.
    struct Case {
        const char* text;
        int rows;
        // Only this many rows from the top must show ink. For "x\x93" that is the row of the x,
        // while the row of the lone lead byte is left open.
        int inkedRows;
    } const cases[] = {{"日本語", 3, 3}, {"aあb", 3, 3}, {"ｱｲ", 2, 2}, {"x\x93", 2, 1}};
    for (const Case& c : cases) {
        display_test::Canvas page(64, 160, RGB(255, 255, 255));
        SetTextColor(page.Dc(), RGB(0, 0, 0));
        DispText(page.Dc(), 8, 4, c.text, 16, 1, 1);
        // One band more than the text has rows is measured; the last one must be blank, which
        // shows that drawing stopped with the text.
        const std::vector<int> ink = InkPerRow(page, 8, 8 + 20, 4, h, c.rows + 1);
        for (int r = 0; r < c.inkedRows; ++r)
            EXPECT_GT(ink[r], 0) << c.text << " row " << r;
        EXPECT_EQ(ink[c.rows], 0) << c.text;
        // Nothing to the right of the one column.
        EXPECT_EQ(page.Count(RGB(255, 255, 255), 30, 0, 64, 160), 34 * 160) << c.text;
    }

    // Across: one row, wider than one character.
    display_test::Canvas across(160, 64, RGB(255, 255, 255));
    DispText(across.Dc(), 4, 4, "日本語", 16, 0, 1);
    // At 16 pixels a character, the third one starts at 4 + 2 * 16 = 36 and ends at 52. Ink there
    // shows that the text moved on to the right.
    EXPECT_LT(across.Count(RGB(255, 255, 255), 36, 4, 52, 4 + h), 16 * h);
    // Below the row remain 64 - (4 + h) = 60 - h lines, which must be blank over the full width.
    EXPECT_EQ(across.Count(RGB(255, 255, 255), 0, 4 + h, 160, 64), 160 * (60 - h));
}

TEST_F(MessageBoxesTest, DispTextPutsTheContextBack)
{
    display_test::Canvas canvas(32, 32, RGB(255, 255, 255));
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    // Font and background mode are set to known values, so the checks after the call have
    // something definite to find again.
    SelectObject(canvas.Dc(), stock);
    SetBkMode(canvas.Dc(), OPAQUE);
    DispText(canvas.Dc(), 0, 0, "A", 12, 0, 0);
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), stock);
    EXPECT_EQ(GetBkMode(canvas.Dc()), OPAQUE);
    // A null context and a null text must both be accepted quietly, with no box raised.
    DispText(nullptr, 0, 0, "A", 12, 0, 0);
    DispText(canvas.Dc(), 0, 0, nullptr, 12, 1, 0);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(MessageBoxesTest, FontFailureIsReportedOnce)
{
    // Makes each attempt to create a font fail. The lambda captures nothing, so it can be passed
    // as a plain function pointer.
    SetDispFontMaker([](int, int) -> HFONT { return nullptr; });
    display_test::Canvas canvas(32, 32, RGB(255, 255, 255));
    // The direction goes across, down, across, so the single report has to hold for both ways of
    // drawing.
    for (int paint = 0; paint < 3; ++paint)
        DispText(canvas.Dc(), 0, 0, "日本", 16, paint & 1, 1);
    // Put back before the checks, because a failing ASSERT leaves the test at once and the failing
    // maker would stay on for later tests.
    SetDispFontMaker(nullptr);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].caption, "disptext");
    EXPECT_EQ(gBoxes[0].text, "フォントを作成できません。");
    // Without a font nothing is drawn at all, not even in the font the context already holds.
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255), 0, 0, 32, 32), 32 * 32);
}

TEST_F(MessageBoxesTest, ListItemDataOfNullErrorAndRecord)
{
    // The first, third and fourth fields come back as 7, 3 and 1; 12 and 40 are there to show up
    // if a wrong field is read.
    ListItemData record = {7, 12, 3, 1, 40};
    struct Case {
        // Besides a real record this may be null or LB_ERR cast to a pointer, the value a list box
        // returns for a failed query. Neither may be dereferenced: null reads as zeros, LB_ERR as
        // -1 with both flags 255.
        const ListItemData* item;
        int value;
        unsigned char nation, enabled;
    } const cases[] = {
        {nullptr, 0, 0, 0},
        {reinterpret_cast<const ListItemData*>(static_cast<LONG_PTR>(LB_ERR)), -1, 255, 255},
        {&record, 7, 3, 1},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so an output left unwritten is noticed.
        int value = 99;
        unsigned char flags[2] = {99, 99};
        GetListItemData(&value, flags, c.item);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(flags[0], c.nation);
        EXPECT_EQ(flags[1], c.enabled);
    }
}

// ---- how the boxes and texts look (KORVAN_SHOT_DIR names a folder) ---------

void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    MSG message;
    // The unsigned difference stays right even when the tick count wraps around to zero during the
    // wait.
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Gives up the processor between rounds; messages that arrive meanwhile are handled in the
        // next one.
        Sleep(10);
    }
}

LRESULT CALLBACK SampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    DispText(dc, 8, 8, "選択部隊情報 (16, across)", 16, 0, 1);
    DispText(dc, 8, 32, "ターン : 7 担当国 : Red (12, bold 0)", 12, 0, 0);
    SetTextColor(dc, RGB(0, 0, 160));
    DispText(dc, 8, 52, "日　付 : 2024/ 3/ 9 (12, bold 1)", 12, 0, 1);
    SetTextColor(dc, RGB(160, 0, 0));
    DispText(dc, 330, 8, "縦書き表示", 16, 1, 1);
    DispText(dc, 356, 8, "aあbｱ", 16, 1, 1);
    EndPaint(window, &paint);
    return 0;
}

// Set before each box is opened, because the timer procedure that takes the picture has no
// parameter for a name.
std::string gNextShotName;
HHOOK gCbtHook = nullptr;

void CALLBACK ShootBox(HWND box, UINT, UINT_PTR timer, DWORD)
{
    // A window timer repeats, so it is stopped first and each box is photographed once.
    KillTimer(box, timer);
    program_test::SaveWindowArea(box, gNextShotName);
    // Posted and not sent, so the box closes from its own message loop after this procedure has
    // returned.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// A real message box: photographed once it has painted, then answered OK.
LRESULT CALLBACK ShootBoxWhenActive(int code, WPARAM wParam, LPARAM lParam)
{
    // At this point the box is only about to become active and has not painted, so the picture is
    // left to a timer of 400 ms. wParam holds the window's handle.
    if (code == HCBT_ACTIVATE) {
        char className[16] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className);
        // "#32770" is the system's window class for dialogs, message boxes included; other windows
        // activated on this thread are passed over.
        if (std::strcmp(className, "#32770") == 0)
            SetTimer(reinterpret_cast<HWND>(wParam), 1, 400, ShootBox);
    }
    // The result is handed on because a nonzero return from this hook would prevent the
    // activation.
    return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

void ShootDialog(HWND dialog, const char* name)
{
    // The modal loop shows a dialog at its first idle moment; the hook comes
    // before that.
    ShowWindow(dialog, SW_SHOW);
    SetDlgItemTextA(dialog, 101, "決定を押す前の入力");
    UpdateWindow(dialog);
    PumpFor(300);
    // A template given by number is named with a leading "#", which is left out of the file name:
    // "#9950" becomes modal_9950.bmp.
    program_test::SaveWindowArea(dialog, std::string("modal_") +
                                             (name[0] == '#' ? name + 1 : name) + ".bmp");
    // Ends the dialog through PlainDialogProc once the hook has returned to the modal loop.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    // Either button ends the dialog with its own id as the result; other commands leave it open.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using MessageBoxesPictures = MessageBoxesTest;
TEST_F(MessageBoxesPictures, LookOfTextsControlsAndBoxes)
{
    if (!program_test::ShotFolder())
        GTEST_SKIP() << "no picture folder";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA sample = {};
    sample.lpfnWndProc = SampleProc;
    sample.hInstance = instance;
    sample.hCursor = LoadCursor(nullptr, IDC_ARROW);
    sample.lpszClassName = "DispTextSample";
    RegisterClassA(&sample);
    HWND window = CreateWindowA("DispTextSample", "DispText と ボタン",
                                WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 40, 400, 200, nullptr,
                                nullptr, instance, nullptr);
    HFONT font = CreateDispFont(12, 1);
    CreateCaptionButton(window, 20001, 8, 120, 72, 24, BS_PUSHBUTTON, "ＯＫ", font);
    CreateCaptionButton(window, 20002, 88, 120, 72, 24, BS_PUSHBUTTON, "ｷｬﾝｾﾙ", font);
    CreateButtonControl(window, 20003, 168, 120, 72, 24, BS_AUTOCHECKBOX);
    HWND edit = CreateEditControl(window, 23000, 248, 120, 72, 24, WS_BORDER);
    // CreateEditControl takes no font, unlike CreateCaptionButton, so the edit gets it by message.
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowTextA(edit, "編集");
    UpdateWindow(window);
    PumpFor(300);
    program_test::SaveWindowArea(window, "disptext_controls.bmp");

    // From here the real boxes are wanted, so the recorder is taken out until the three pictures
    // are done.
    SetMessageBoxHook(nullptr);
    SetGameUiOwnerWindow(window);
    // Limited to this thread, which is the one that opens the boxes; a hook procedure in the own
    // program then needs no module handle.
    gCbtHook = SetWindowsHookExA(WH_CBT, ShootBoxWhenActive, nullptr, GetCurrentThreadId());
    gNextShotName = "error_box_106.bmp";
    ErrorMessageBox("GetMaskBitmap", 106);
    gNextShotName = "warning_box_22001.bmp";
    WarningMessageBox(window, 22001, nullptr, "C:\\save\\game.qeg");
    gNextShotName = "error_box_102_system_caption.bmp"; // a file that cannot be read
    ErrorMessageBox(nullptr, 102);
    UnhookWindowsHookEx(gCbtHook);
    SetMessageBoxHook(RecordBox);

    SetModalDialogHook(ShootDialog);
    RunModalDialog(MAKEINTRESOURCEA(9950), window, PlainDialogProc, 0);
    SetModalDialogHook(nullptr);

    // The window goes first, with the controls that still use the font; only then is the font
    // deleted.
    DestroyWindow(window);
    DeleteObject(font);
}

// Adds allocated game data and a UI port that shows the file code's errors as boxes, which the
// base fixture records. The base is set up first and torn down last, so the recorder and the owner
// window are there all the while.
class SaveHelpersTest : public MessageBoxesTest {
protected:
    void SetUp() override
    {
        MessageBoxesTest::SetUp();
        ASSERT_EQ(AllocGameData(), 1);
        old_ = SetGameUi(&ui_);
    }
    void TearDown() override
    {
        // Faults and the file kind are global, so they are reset here even when a failed ASSERT
        // left a test halfway.
        SetDataFileWriteFault(-1);
        SetDataFileFinishFault(kDataFileFaultNone);
        SetLoadedFileKind(0);
        // The former port must be back before the fixture dies, since ui_ is a member of it.
        SetGameUi(old_);
        FreeGameData();
        MessageBoxesTest::TearDown();
    }
    ErrorBoxUi ui_;
    GameUiPort* old_ = nullptr;
    ScratchFolder folder_;
};

TEST_F(SaveHelpersTest, DescriptionOfTurnSevenWithRedActing)
{
    GetGameHeader()->turn = 7;
    // Nation 2 is the one that must come out as "Red" in the last line.
    GetGameHeader()->currentNation = 2;
    char buffer[512];
    FormatSaveDescription(buffer, sizeof buffer);
    const std::string text = buffer;
    // Searching backwards from position 0 can match only at the start, so this tests what the text
    // begins with.
    ASSERT_EQ(text.rfind("日　付 : ", 0), 0u) << text;
    const size_t timeLine = text.find("\n時　間 : ");
    const size_t turnLine = text.find(" \nターン : 7 \n担当国 : Red");
    ASSERT_NE(timeLine, std::string::npos);
    ASSERT_NE(turnLine, std::string::npos);
    // The rest is compared to its end, so nothing may follow the nation's name.
    EXPECT_EQ(text.substr(turnLine), " \nターン : 7 \n担当国 : Red");
    // "YYYY/MM/DD " with blank-padded month and day, "hh:mm:ss " zero-padded.
    const std::string date =
        text.substr(std::strlen("日　付 : "), timeLine - std::strlen("日　付 : "));
    // Four digits, a slash, two places, a slash, two places and a blank make 11; only the form is
    // checked, as the date itself is that of the run.
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_EQ(date[4], '/');
    EXPECT_EQ(date[7], '/');
    EXPECT_EQ(date[10], ' ');
    const std::string clock = text.substr(timeLine + std::strlen("\n時　間 : "), 9);
    EXPECT_EQ(clock[2], ':');
    EXPECT_EQ(clock[5], ':');
    EXPECT_EQ(clock[8], ' ');
}

TEST_F(SaveHelpersTest, FailedGameSaveKeepsThePreviousFile)
{
    const std::string path = folder_.Path("game.qeg");
    GetGameHeader()->turn = 3;
    // A good save comes first, to have a file that the failing ones could damage.
    ASSERT_EQ(WriteGameSave(path.c_str()), 1);
    const std::string before = ReadFile(path);
    ASSERT_EQ(before.size(), static_cast<size_t>(kGameFileBytes));
    EXPECT_TRUE(gBoxes.empty());

    // With another turn number in the data, a file that was overwritten would differ from the
    // first one.
    GetGameHeader()->turn = 9;
    for (long fault : {0L, 100L, 40000L}) {
        gBoxes.clear();
        // Each of the three values has to make the save fail; -1 switches the fault off again.
        SetDataFileWriteFault(fault);
        EXPECT_EQ(WriteGameSave(path.c_str()), 0) << fault;
        SetDataFileWriteFault(-1);
        EXPECT_EQ(ReadFile(path), before) << fault;
        // Must stop the test when no box came, since back() on an empty vector is undefined.
        ASSERT_FALSE(gBoxes.empty());
        EXPECT_EQ(gBoxes.back().caption, " ");
        EXPECT_EQ(gBoxes.back().text, "ファイルに書き込みできません。");
    }

    // A failed save under a new name leaves nothing behind.
    const std::string fresh = folder_.Path("fresh.qeg");
    SetDataFileWriteFault(0);
    EXPECT_EQ(WriteGameSave(fresh.c_str()), 0);
    SetDataFileWriteFault(-1);
    EXPECT_FALSE(FileExists(fresh));

    // The file handed to the disk or closed with an error is a failed save
    // too, new name or old.
    for (int fault : {kDataFileFaultFlush, kDataFileFaultClose}) {
        gBoxes.clear();
        SetDataFileFinishFault(fault);
        EXPECT_EQ(WriteGameSave(fresh.c_str()), 0) << fault;
        EXPECT_EQ(WriteGameSave(path.c_str()), 0) << fault;
        SetDataFileFinishFault(kDataFileFaultNone);
        EXPECT_FALSE(FileExists(fresh)) << fault;
        // The failed save must not leave a file with the "~new" ending behind either, beside the
        // new name or the old one.
        EXPECT_FALSE(FileExists(fresh + "~new")) << fault;
        EXPECT_FALSE(FileExists(path + "~new")) << fault;
        EXPECT_EQ(ReadFile(path), before) << fault;
        // One box for each of the two failed saves of this round.
        EXPECT_EQ(gBoxes.size(), 2u) << fault;
    }
}

TEST_F(SaveHelpersTest, CampaignSaveWritesBothFilesAndReportsFailure)
{
    const std::string base = folder_.Path("war");
    // The kind decides what CheckSaveFiles writes: a campaign goes to the name with .zrc and .zrf
    // added, a saved game to the name as given.
    SetLoadedFileKind(kFileKindCampaign);
    ASSERT_EQ(CheckSaveFiles(base.c_str()), 1);
    EXPECT_EQ(ReadFile(base + ".zrc").size(), static_cast<size_t>(kCampaignRecordBytes));
    EXPECT_EQ(ReadFile(base + ".zrf").size(), static_cast<size_t>(kGameFileBytes));
    EXPECT_FALSE(FileExists(base));
    EXPECT_TRUE(gBoxes.empty());

    const std::string other = folder_.Path("lost");
    SetDataFileWriteFault(0);
    EXPECT_EQ(CheckSaveFiles(other.c_str()), 0);
    SetDataFileWriteFault(-1);
    // One report for the whole campaign save, although two files were due.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "ファイルに書き込みできません。");
    EXPECT_FALSE(FileExists(other + ".zrc"));
    EXPECT_FALSE(FileExists(other + ".zrf"));

    SetLoadedFileKind(kFileKindSavedGame);
    ASSERT_EQ(CheckSaveFiles(other.c_str()), 1);
    EXPECT_EQ(ReadFile(other).size(), static_cast<size_t>(kGameFileBytes));
}

// A campaign record over one that exists asks first, with the program's
// string 22107; Cancel keeps the old files and is no failure (0, and no box
// after the question), OK writes them again.
TEST_F(SaveHelpersTest, CampaignSaveOverAnExistingRecordAsksFirst)
{
    const std::string base = folder_.Path("again");
    SetLoadedFileKind(kFileKindCampaign);
    // No record exists yet, so this first save must go through without a question.
    ASSERT_EQ(CheckSaveFiles(base.c_str()), 1);
    ASSERT_TRUE(gBoxes.empty());
    const std::string record = ReadFile(base + ".zrc");

    gAnswer = IDCANCEL;
    EXPECT_EQ(CheckSaveFiles(base.c_str()), 0);
    ASSERT_EQ(gBoxes.size(), 1u); // the question only
    EXPECT_EQ(gBoxes[0].text, "そのファイル名は存在しています。上書きしますか。");
    EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ReadFile(base + ".zrc"), record);

    gBoxes.clear();
    gAnswer = IDOK;
    EXPECT_EQ(CheckSaveFiles(base.c_str()), 1);
    // Agreeing leads to the question alone; the save itself raises no further box.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "そのファイル名は存在しています。上書きしますか。");
    EXPECT_EQ(ReadFile(base + ".zrf").size(), static_cast<size_t>(kGameFileBytes));
}

// The flag goes to GetCurrentFileName as it is: set, the name and extension;
// clear, the whole path.
TEST_F(SaveHelpersTest, CurrentFileNameTakesTheFlagAsItIs)
{
    SetCurrentFileName("C:\\maps\\save\\game.qeg");
    struct Case {
        int flag;
        size_t size;
        const char* copied;
    };
    // A flag of 7 works like 1. The size counts the closing null, so 8 leaves the seven characters
    // of "C:\\maps" and 5 leaves "game".
    const Case cases[] = {{1, 64, "game.qeg"},
                          {7, 64, "game.qeg"},
                          {0, 64, "C:\\maps\\save\\game.qeg"},
                          {0, 8, "C:\\maps"},
                          {1, 5, "game"}};
    for (const Case& c : cases) {
        char buffer[64];
        CopyCurrentFileName(c.flag, buffer, c.size);
        EXPECT_STREQ(buffer, c.copied) << c.flag << " " << c.size;
        // The same result derived from GetCurrentFileName, cut to one byte less than the size.
        EXPECT_STREQ(buffer,
                     std::string(GetCurrentFileName(c.flag != 0)).substr(0, c.size - 1).c_str());
    }
}

} // namespace

// The resource library JTLibR: its handle, its exports by ordinal, every
// dialog template the common library loads (checked field by field), its
// string and its version resource.
#include "reslib/jtlibr.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the dialogs, string, exports and version of an already loaded JTLibR.dll and compares them
// with fixed values. LoadDialogInfo finds a template by id and language, and TemplateReader walks
// its bytes field by field into a DialogInfo, which the tests compare with kDialogCases or search
// with FindControl. Because the raw template is read, sizes and places are in dialog units and no
// window is needed; just the last test creates a real one. The tests change nothing in the
// library, so they can run in any order.
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// GetModuleHandleA finds only a module that is already loaded and takes no reference on it, so
// nothing has to be freed. It gives null when the DLL is not in the process.
HMODULE GetLibrary()
{
    return GetModuleHandleA("JTLibR.dll");
}

// What a DLGTEMPLATEEX says, as far as the tests look.
struct DialogControl {
    // Extended templates store 32-bit ids, so an id of -1 is read as 0xFFFFFFFF.
    DWORD id;
    short x, y, cx, cy;
    std::wstring text;
};
// A DialogInfo must start fresh for each dialog, since LoadDialogInfo appends to controls. The
// font and point size keep their empty defaults when the template names no font.
struct DialogInfo {
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::wstring title;
    WORD pointSize = 0;
    std::wstring font;
    std::vector<DialogControl> controls;
};

// A cursor over bytes it does not own, which must outlive it. Once a read runs past the end, ok
// turns false and is never set back, so a caller can read many fields and check ok once at the
// end.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, DWORD size) : data(data), size(size) {}
    bool ok = true;

    template <typename T> T Read()
    {
        T value{};
        // The check comes before the copy, and a failed read does not move the offset. With size
        // 10 and offset 8, a DWORD would end at 12, so the result is zero and ok becomes false.
        if (offset + sizeof(T) > size) {
            ok = false;
            return value;
        }
        // Copying the bytes works at any offset, where reading through a cast pointer would need
        // the right alignment.
        std::memcpy(&value, data + offset, sizeof(T));
        offset += sizeof(T);
        return value;
    }
    // sz_Or_Ord: 0, 0xFFFF + ordinal, or a terminated UTF-16 text.
    std::wstring ReadText()
    {
        std::wstring text;
        WORD first = Read<WORD>();
        // The ordinal form has no terminator, just one more word. The words 0xFFFF, 0x0080 come
        // back as "#128", so the caller gets a text in both cases.
        if (first == 0xFFFF) {
            WORD ordinal = Read<WORD>();
            return L"#" + std::to_wstring(ordinal);
        }
        // The first word is already read, so it serves as the first character, and a zero there
        // gives an empty text. In a cut-off template Read returns zero and clears ok, so the loop
        // ends there as well.
        for (WORD c = first; ok && c != 0; c = Read<WORD>())
            text.push_back(static_cast<wchar_t>(c));
        return text;
    }
    // Rounds up to the next multiple of four counted from the template's start: 18 becomes 20, and
    // 20 stays 20. The result may lie past the end; the next Read then reports it.
    void AlignToDword() { offset = (offset + 3) & ~size_t{3}; }

private:
    const BYTE* data;
    DWORD size;
    size_t offset = 0;
};

// Fills info from the template and returns false when the resource is missing, is not an extended
// template or ends too early. In the last case info already holds part of the fields, so it is
// meaningful only after true.
bool LoadDialogInfo(int id, WORD language, DialogInfo* info)
{
    HMODULE library = GetLibrary();
    HRSRC found = FindResourceExA(library, RT_DIALOG, MAKEINTRESOURCEA(id), language);
    if (!found)
        return false;
    // Neither call needs a matching release: the bytes belong to the loaded module and stay valid
    // as long as it does.
    HGLOBAL loaded = LoadResource(library, found);
    const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
    TemplateReader reader(data, SizeofResource(library, found));
    // The operands run from left to right, so the version word 1 is read before the signature
    // 0xFFFF. Both words must be consumed here for the fields below to line up.
    if (reader.Read<WORD>() != 1 || reader.Read<WORD>() != 0xFFFF)
        return false;     // not DLGTEMPLATEEX
    reader.Read<DWORD>(); // help id
    reader.Read<DWORD>(); // extended style
    info->style = reader.Read<DWORD>();
    WORD count = reader.Read<WORD>();
    // The dialog's own x and y. No test looks at them, but they must be read to reach the width
    // and height.
    reader.Read<short>();
    reader.Read<short>();
    info->cx = reader.Read<short>();
    info->cy = reader.Read<short>();
    reader.ReadText(); // menu
    reader.ReadText(); // class
    info->title = reader.ReadText();
    // The font fields are in the template only when this style bit is set. Reading them without it
    // would swallow the start of the first control.
    if (info->style & DS_SETFONT) {
        info->pointSize = reader.Read<WORD>();
        reader.Read<WORD>(); // weight
        reader.Read<BYTE>(); // italic
        reader.Read<BYTE>(); // character set
        info->font = reader.ReadText();
    }
    // Testing ok here stops a cut-off template from adding blank controls up to its stated count.
    for (WORD i = 0; i < count && reader.ok; ++i) {
        // Every control record starts on a four-byte boundary, while the texts and extra bytes
        // before it can end off one. Without this step the fields would be read from the padding.
        reader.AlignToDword();
        DialogControl control;
        reader.Read<DWORD>(); // help id
        reader.Read<DWORD>(); // extended style
        reader.Read<DWORD>(); // style
        control.x = reader.Read<short>();
        control.y = reader.Read<short>();
        control.cx = reader.Read<short>();
        control.cy = reader.Read<short>();
        control.id = reader.Read<DWORD>();
        reader.ReadText(); // class
        control.text = reader.ReadText();
        // The number of bytes of creation data behind the control. They are skipped so that the
        // next record is found.
        WORD extra = reader.Read<WORD>();
        for (WORD b = 0; b < extra; ++b)
            reader.Read<BYTE>();
        info->controls.push_back(control);
    }
    return reader.ok;
}

// Returns the first control with the id, or null. The pointer leads into info.controls, so it is
// valid only while info lives and its list is not changed.
const DialogControl* FindControl(const DialogInfo& info, DWORD id)
{
    for (const DialogControl& control : info.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

// One expected dialog. The order of controlIds does not matter, because the test compares them as
// a multiset.
struct DialogCase {
    int id;
    const wchar_t* title;
    short cx, cy;
    std::vector<DWORD> controlIds; // every control with an id (statics with -1 left out)
};

// Titles and sizes in dialog units, as the Japanese templates hold them. An empty id list, as for
// 107, demands that the dialog has no control with an id of its own.
const DialogCase kDialogCases[] = {
    {101, L"JTLibバージョン情報", 187, 93, {IDOK}},
    {102, L"PAGE1", 187, 101, {1000, IDOK, IDCANCEL}},
    {103, L"PAGE2", 187, 123, {1006, IDOK, 1003}},
    {104, L"PAGE3", 187, 141, {1007, 1003, 1008, 1009, IDCANCEL}},
    {105, L"ゲーム", 187, 93, {1013, IDOK}},
    {106, L"Debug Input", 282, 93, {1014, IDOK, IDCANCEL}},
    {107, L"ﾀﾞｲｱﾛｸﾞ", 263, 69, {}},
    {108, L"Korvan VI", 154, 75, {1015, IDCANCEL}},
};

TEST(ResLibTest, HandleIsTheLibraryModule)
{
    // Checked first, since two null handles would compare equal below.
    ASSERT_NE(GetLibrary(), nullptr);
    EXPECT_EQ(GetLibRHandle(), static_cast<void*>(GetLibrary()));
}

// Goes through the whole table. Wrong fields are reported and the loop goes on, but a dialog that
// cannot be read ends the test, as its fields would mean nothing.
TEST(ResLibTest, JapaneseDialogsMatchTheirTable)
{
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE("dialog " + std::to_string(c.id));
        DialogInfo info;
        ASSERT_TRUE(LoadDialogInfo(c.id, kJapanese, &info));
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.cx, c.cx);
        EXPECT_EQ(info.cy, c.cy);
        EXPECT_EQ(info.font, L"ＭＳ Ｐゴシック");
        EXPECT_EQ(info.pointSize, 9);
        // A multiset ignores the order of the controls but still counts an id used twice, which a
        // set would hide.
        std::multiset<DWORD> ids;
        // Leaves out the -1 of plain labels in either width, 16-bit 0xFFFF or 32-bit 0xFFFFFFFF.
        for (const DialogControl& control : info.controls)
            if (control.id != 0xFFFF && control.id != 0xFFFFFFFF)
                ids.insert(control.id);
        EXPECT_EQ(ids, std::multiset<DWORD>(c.controlIds.begin(), c.controlIds.end()));
    }
}

// Spot checks on controls of four dialogs. Each pointer from FindControl is asserted before use,
// because a missing control gives null.
TEST(ResLibTest, DialogControlsHaveTheirTextsAndPlaces)
{
    DialogInfo debug;
    ASSERT_TRUE(LoadDialogInfo(106, kJapanese, &debug));
    const DialogControl* edit = FindControl(debug, 1014);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->x, 7);
    EXPECT_EQ(edit->y, 38);
    EXPECT_EQ(edit->cx, 254);
    EXPECT_EQ(edit->cy, 14);
    const DialogControl* ok = FindControl(debug, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, 82);
    EXPECT_EQ(ok->y, 72);
    const DialogControl* cancel = FindControl(debug, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->x, 150);
    EXPECT_EQ(cancel->y, 72);
    EXPECT_EQ(cancel->text, L"ｷｬﾝｾﾙ");

    DialogInfo wait;
    ASSERT_TRUE(LoadDialogInfo(108, kJapanese, &wait));
    const DialogControl* text = FindControl(wait, 1015);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, L"接続中．．．");
    EXPECT_EQ(text->x, 44);
    EXPECT_EQ(text->y, 15);
    EXPECT_EQ(text->cx, 65);
    EXPECT_EQ(text->cy, 14);
    const DialogControl* waitCancel = FindControl(wait, IDCANCEL);
    ASSERT_NE(waitCancel, nullptr);
    EXPECT_EQ(waitCancel->x, 52);
    EXPECT_EQ(waitCancel->y, 50);
    EXPECT_EQ(waitCancel->text, L"ｷｬﾝｾﾙ");

    DialogInfo page3;
    ASSERT_TRUE(LoadDialogInfo(104, kJapanese, &page3));
    const wchar_t* const texts[][2] = {{L"検索(&S)", L""}, {L"参加", L""}, {L"作成", L""}};
    // Matched with the texts above by position: 1003 is the search button, 1008 joins and 1009
    // creates.
    const DWORD ids[] = {1003, 1008, 1009};
    for (int i = 0; i < 3; ++i) {
        const DialogControl* button = FindControl(page3, ids[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text, texts[i][0]);
    }
    DialogInfo page1;
    ASSERT_TRUE(LoadDialogInfo(102, kJapanese, &page1));
    // The label is looked for by its text, because controls that share the id -1 cannot be told
    // apart by id.
    bool hasLabel = false;
    for (const DialogControl& control : page1.controls)
        hasLabel = hasLabel || control.text == L"プレーヤー名";
    EXPECT_TRUE(hasLabel);
}

TEST(ResLibTest, MessageWindowTemplateIsAVisibleCentredPopup)
{
    DialogInfo info;
    ASSERT_TRUE(LoadDialogInfo(107, kJapanese, &info));
    const DWORD wanted = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER |
                         DS_MODALFRAME | DS_SETFOREGROUND;
    // Compares with the whole mask, because a nonzero test would pass with a single bit set.
    // Further style bits are allowed.
    EXPECT_EQ(info.style & wanted, wanted);
    EXPECT_TRUE(info.controls.empty());
}

// The same id 101 exists in two languages, so the language given to LoadDialogInfo picks the
// template.
TEST(ResLibTest, VersionDialogHasAnEnglishTwin)
{
    DialogInfo info;
    ASSERT_TRUE(LoadDialogInfo(101, kEnglish, &info));
    EXPECT_EQ(info.title, L"JTLib Version Information");
    EXPECT_EQ(info.font, L"Arial");
    EXPECT_EQ(info.pointSize, 9);
    EXPECT_EQ(info.cx, 187);
    EXPECT_EQ(info.cy, 93);
    // Asserted before the first element is used. The list is not filtered here, so a label without
    // an id would also count.
    ASSERT_EQ(info.controls.size(), 1u);
    EXPECT_EQ(info.controls[0].id, static_cast<DWORD>(IDOK));
    // The other dialogs are Japanese only.
    for (int id = 102; id <= 108; ++id)
        EXPECT_EQ(FindResourceExA(GetLibrary(), RT_DIALOG, MAKEINTRESOURCEA(id), kEnglish), nullptr)
            << id;
}

TEST(ResLibTest, StringOneIsTest)
{
    char text[16] = {};
    // LoadStringA returns the number of characters without the terminator, so "TEST" gives 4; a
    // missing string gives 0.
    EXPECT_EQ(LoadStringA(GetLibrary(), 1, text, sizeof text), 4);
    EXPECT_STREQ(text, "TEST");
}

// Pins the numbers 1 to 5 to their exports, since a program that imports by ordinal would silently
// get another entry if they moved.
TEST(ResLibTest, ExportsResolveByOrdinal)
{
    HMODULE library = GetLibrary();
    for (int ordinal = 1; ordinal <= 5; ++ordinal)
        EXPECT_NE(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    // No export may follow number 5.
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(6)), nullptr);
    // Ordinal 3 is GetLibRHandle, and the one the program imports.
    FARPROC handleEntry = GetProcAddress(library, MAKEINTRESOURCEA(3));
    ASSERT_NE(handleEntry, nullptr);
    // The export's name is the mangled form of GetLibRHandle(): 13 is the length of the name and v
    // stands for no parameters.
    EXPECT_EQ(handleEntry, GetProcAddress(library, "_Z13GetLibRHandlev"));
    // FARPROC has another signature, so the pointer must get the function's real type before it is
    // called.
    auto call = reinterpret_cast<void* (*)()>(reinterpret_cast<void*>(handleEntry));
    EXPECT_EQ(call(), static_cast<void*>(library));
    // Ordinal 4 is the test function (not called: it shows a box).
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(4)),
              GetProcAddress(library, "_Z8fnJTLibRv"));
    // Ordinal 5 is the variable itself.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(5))),
              static_cast<void*>(&nJTLibR));
}

TEST(ResLibTest, TestClassAndVariable)
{
    EXPECT_EQ(nJTLibR, 0);
    CJTLibR source;
    source.m_nValue = 1234;
    CJTLibR target;
    target.m_nValue = 0;
    // The reference returned by the assignment must be target itself, not a copy, which the
    // address comparison below shows.
    CJTLibR& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.m_nValue, 1234);
}

// Gives an empty text for a key that is not there, so the comparison fails with a readable
// message. VerQueryValueA hands out a pointer into block; the returned string is a copy that does
// not depend on it.
std::string QueryVersionText(const std::vector<char>& block, const char* key)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), key, &value, &length) || !value)
        return "";
    return static_cast<const char*>(value);
}

TEST(ResLibTest, VersionIs1010)
{
    char path[MAX_PATH];
    // Takes the path from the loaded module, so the version is read from the very file in use.
    ASSERT_GT(GetModuleFileNameA(GetLibrary(), path, sizeof path), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
    // The key joins language 0411, Japanese, with code page 04b0, which is 1200, Unicode.
    EXPECT_EQ(QueryVersionText(block, "\\StringFileInfo\\041104b0\\FileVersion"), "1.0.1.0");
    EXPECT_EQ(QueryVersionText(block, "\\StringFileInfo\\041104b0\\ProductVersion"), "1.0.1.0");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE at the start lets the dialog manager set the focus; FALSE afterwards leaves every
    // message to its default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST(ResLibTest, MessageWindowShowsTheTitleItIsGiven)
{
    // A modeless dialog, so the call returns at once and the test needs no message loop. It is
    // visible without ShowWindow because the template has WS_VISIBLE.
    HWND window =
        CreateDialogParamA(GetLibrary(), MAKEINTRESOURCEA(107), nullptr, PlainDialogProc, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"ﾀﾞｲｱﾛｸﾞ");
    ASSERT_TRUE(SetWindowTextW(window, L"セーブ中"));
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"セーブ中");
    DestroyWindow(window);
}

} // namespace

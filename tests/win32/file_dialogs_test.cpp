// The file dialogs driven through their hook as a person drives them: the
// filter, the preview pane following the selection, folder changes and the
// remembered folders, cancel, the extension test, the network host's map
// choice with its wait dialog, and a damaged saved game chosen for opening.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <direct.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/file_preview.h"
#include "dialogs/net_setup.h"
#include "display/dib_utils_win.h"
#include "display/map_preview_win.h"
#include "frame/win32_game_ui.h"
#include "model/data_files.h"
#include "model/file_preview.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/settings.h"
#include "net/fake_direct_play.h"
#include "net/net_game.h"
#include "program_test_support.h"
#include "pump_until.h"
#include "tests/support/open_session.h"
#include "tests/support/table_snapshot.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;
using win_test::PumpUntil;

using DialogStep = std::function<void(HWND dialog)>;

// What to do in the next dialog. RunSteps uses the list up, so a test fills it again before each
// dialog it opens.
std::vector<DialogStep> gSteps;
// The names of the dialogs passed to the hook, in the order they came up. An empty list proves
// that no dialog was shown.
std::vector<std::string> gOffered;
// The message boxes as "text|caption".
std::vector<std::string> gBoxes;

// The modal dialog hook. The steps run while the dialog is up, and the last one normally posts OK
// or Cancel to end it.
void RunSteps(HWND dialog, const char* name)
{
    gOffered.push_back(name);
    std::vector<DialogStep> steps;
    // The steps are taken out before they run, so a dialog opened by one of them, or the next one
    // after this, does not play them again.
    steps.swap(gSteps);
    for (DialogStep& step : steps)
        step(dialog);
}

// Answers IDOK at once and keeps what the box said. A null text or caption counts as empty, since
// a std::string cannot be built from null.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// Handles messages for a number of rounds with a pause of 10 ms after each, so 10 rounds take
// about a tenth of a second. The pauses give the system's dialog time to post the next messages,
// as it does part of its work later or on other threads.
void Pump(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

// Depth first: a child is compared, then its own children are searched before its next sibling.
// The file list lies several windows deep in the system's dialog, where GetDlgItem does not look.
// Returns null if nothing matches.
HWND FindDescendant(HWND root, const char* className)
{
    for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, className) == 0)
            return child;
        if (HWND found = FindDescendant(child, className))
            return found;
    }
    return nullptr;
}

// The pane is recognised by the comment list inside it, not by a class or a title. Null means that
// the dialog has no preview, which some tests ask for.
HWND FindPane(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, IDC_PREVIEW_COMMENTS))
            return child;
    return nullptr;
}

HWND NameEdit(HWND dialog)
{
    // The system's dialog has its file name field either as the combo box cmb13 or as the plain
    // edit edt1, depending on its style.
    HWND edit = GetDlgItem(dialog, cmb13);
    return edit ? edit : GetDlgItem(dialog, edt1);
}

std::vector<std::string> ListLines(HWND window, int id)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendDlgItemMessageA(window, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char line[128] = "";
        // LB_GETTEXT takes no buffer size, so the length is asked first. A length of up to 127
        // leaves room for the ending null in 128 bytes. A longer line is kept as an empty one, so
        // the lines after it do not move up.
        if (SendDlgItemMessageA(window, id, LB_GETTEXTLEN, i, 0) <
            static_cast<LRESULT>(sizeof line))
            SendDlgItemMessageA(window, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    return lines;
}

void TypeName(HWND dialog, const std::string& text)
{
    SetWindowTextA(NameEdit(dialog), text.c_str());
}

// OK pressed and handled at once (the dialog stays when it only changed
// folder).
void SendOk(HWND dialog)
{
    // Carries the button's handle as a real click does. As the message is sent, the dialog has
    // handled it on return.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // After a folder change the new file list is filled through further messages.
    Pump(5);
}

// Posted, so the hook returns first and the dialog's own loop handles the press. This is how a
// script ends a dialog.
void PostOk(HWND dialog)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// Has the signature of a DialogStep, so it can also stand in gSteps by itself.
void PostCancel(HWND dialog)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

// The file's item selected in the dialog's file list, as a click does.
bool SelectFileInList(HWND dialog, const char* name)
{
    HWND list = FindDescendant(dialog, "SysListView32");
    // A false answer lets the test say that the list or the file is missing instead of going on
    // with an old selection.
    if (!list)
        return false;
    std::string base(name);
    const std::string shortName = base.substr(0, base.find_last_of('.'));
    int index = -1;
    // The list shows names with or without their extension, as the system's settings for file
    // names say. So "fixture_roads.qem" is looked for first and then "fixture_roads".
    for (const std::string& text : {base, shortName}) {
        LVFINDINFOA find = {};
        find.flags = LVFI_STRING;
        find.psz = text.c_str();
        // The start index -1 searches from the first item.
        index = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(&find)));
        if (index >= 0)
            break;
    }
    if (index < 0)
        return false;
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // The index -1 means all items. It clears the earlier selection, so that exactly one file is
    // selected afterwards.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
    // Gives the dialog time to pass the new selection on to the preview hook before the caller
    // looks at the pane.
    Pump(5);
    return true;
}

// The folder comes without a backslash at its end, so the tests add one before they compare it
// with a stored folder. If the dialog does not answer, the text stays empty.
std::string FolderOf(HWND dialog)
{
    char folder[MAX_PATH] = "";
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

std::string ComboText(HWND combo, int index)
{
    char text[256] = "";
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Paths are compared without regard to case, since the system may give them back in other capitals
// than the test typed. Only A to Z change, whatever the locale is.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string SourceFile(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

// Returns the file's bytes, or an empty vector if it cannot be read.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    // The 16 bytes beyond a saved game's size let a file that is slightly too long show its real
    // length instead of passing for one of the right size.
    std::vector<uint8_t> bytes(kGameFileBytes + 16);
    size_t length = 0;
    if (!ReadDataFileUpTo(path.c_str(), bytes.data(), bytes.size(), &length))
        return {};
    bytes.resize(length);
    return bytes;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FilePiece piece = {bytes.data(), bytes.size()};
    return WriteDataFileAtomically(path.c_str(), &piece, 1);
}

// A folder of test files: maps, saved games, a damaged game, a text file and
// a sub folder with one map.
class ScratchFiles {
public:
    // Builds the folder anew for each fixture. The three damaged games are made from the good one,
    // each with a single fault, so each one has to be refused for its own reason.
    ScratchFiles()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps test programs that run side by side out of each other's folder. The
        // path ends in a backslash, and the code that appends file names to it relies on that.
        path_ = std::string(temp) + "korvan-fd-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        CreateDirectoryA((path_ + "sub").c_str(), nullptr);
        Copy("tests/maps/fixture_roads.qem", "fixture_roads.qem");
        Copy("tests/maps/fixture_islands.qem", "fixture_islands.qem");
        Copy("tests/maps/fixture_roads.qem", "CAPS.QEM");
        Copy("tests/maps/fixture_skirmish.qeg", "fixture_skirmish.qeg");
        Copy("tests/maps/fixture_islands.qem", "sub\\inner.qem");
        std::vector<uint8_t> game = ReadAll(path_ + "fixture_skirmish.qeg");
        // The damaged games are cut from and patched into this copy, so they are made only if it
        // was read at its full size.
        if (game.size() != kGameFileBytes)
            return;
        WriteAll(path_ + "truncated.qeg", std::vector<uint8_t>(game.begin(), game.begin() + 1000));
        // One byte too many at the end, with all the bytes before it intact.
        std::vector<uint8_t> longer = game;
        longer.push_back(0);
        WriteAll(path_ + "longer.qeg", longer);
        // The length is right and only byte 6 differs, so a test of the size alone would accept
        // this file.
        std::vector<uint8_t> magic = game;
        magic[6] = 'X';
        WriteAll(path_ + "magic.qeg", magic);
        WriteAll(path_ + "note.txt", std::vector<uint8_t>(10, 'n'));
    }
    ~ScratchFiles() { Remove(path_); }
    const std::string& Path() const { return path_; }

private:
    void Copy(const char* from, const char* to)
    {
        // FALSE lets the copy replace a file of the same name left in the folder.
        CopyFileA(SourceFile(from).c_str(), (path_ + to).c_str(), FALSE);
    }
    // Deletes the folder with all it holds, including files that a test added, because
    // RemoveDirectoryA takes only empty folders.
    static void Remove(const std::string& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Without this the recursion would enter the folder itself again and climb into
                // its parent.
                if (name == "." || name == "..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(folder + name + "\\");
                else
                    DeleteFileA((folder + name).c_str());
            } while (FindNextFileA(find, &found));
            // The search handle keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string path_;
};

// Gives each test the scratch folder as the remembered folder of both file kinds, and hooks that
// play gSteps and collect dialog names and boxes. What it changes outside itself is program-wide,
// so TearDown puts it back.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSteps.clear();
        gOffered.clear();
        gBoxes.clear();
        SetModalDialogHook(RunSteps);
        SetMessageBoxHook(RecordBox);
        ASSERT_EQ(AllocGameData(), 1);
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        LoadGamePalette(nullptr);
        // Copied before the SetDataPath calls below replace what GetDataPath answers. TearDown
        // needs the old folders.
        std::strcpy(savedMapPath_, GetDataPath(kDataPathMapFile, nullptr));
        std::strcpy(savedGamePath_, GetDataPath(kDataPathGameFile, nullptr));
        SetDataPath(kDataPathMapFile, files_.Path().c_str());
        SetDataPath(kDataPathGameFile, files_.Path().c_str());
        // The selected file is a program-wide store, so a path chosen in an earlier test must not
        // pass for a result of this one.
        ClearSelectedFilePath();
    }

    // Puts the folders back and removes the hooks, and frees the game data last. It also runs when
    // SetUp stopped at a failed assertion, because gtest calls it then as well.
    void TearDown() override
    {
        SetDataPath(kDataPathMapFile, savedMapPath_);
        SetDataPath(kDataPathGameFile, savedGamePath_);
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        ClearSelectedFilePath();
        FreeGameData();
    }

    // Made with the fixture and removed with it, so the files exist before SetUp runs and until
    // after TearDown.
    ScratchFiles files_;
    char savedFolder_[MAX_PATH] = "";
    char savedMapPath_[MAX_PATH] = "";
    char savedGamePath_[MAX_PATH] = "";
};

// A filter is the shown name, a null, the pattern and two nulls. For the map kind that is 14 bytes
// of name, 7 for "(*.qem)", 1, 5 for "*.qem" and 2, which makes 29. Without a type name and
// pattern the filter for all files comes out, with 16 + 5 + 1 + 3 + 2 = 27 bytes.
TEST_F(FileDialogsTest, FiltersAreOneKindByteForByte)
{
    struct {
        const char* typeName;
        const char* pattern;
        std::string bytes;
    } const cases[] = {
        {"マップファイル", "*.qem", std::string("マップファイル(*.qem)\0*.qem\0\0", 29)},
        {"ゲームファイル", "*.qeg", std::string("ゲームファイル(*.qeg)\0*.qeg\0\0", 29)},
        {nullptr, nullptr, std::string("すべてのファイル(*.*)\0*.*\0\0", 27)},
    };
    for (const auto& c : cases) {
        char filter[260];
        const size_t length = BuildFileDialogFilter(filter, sizeof filter, c.typeName, c.pattern);
        // Compared with its length, as a plain string comparison would stop at the first null and
        // miss the pattern.
        EXPECT_EQ(std::string(filter, length), c.bytes);
    }
    // A buffer that is too small gets the answer 0, not a filter that is cut off.
    char small[8];
    EXPECT_EQ(BuildFileDialogFilter(small, sizeof small, "マップファイル", "*.qem"), 0u);

    // The dialogs show that one filter.
    std::vector<std::string> shown;
    // Notes the number of filters in front of the text, so a second entry in the list would fail
    // the comparison too.
    auto readFilter = [&shown](HWND dialog) {
        HWND combo = GetDlgItem(dialog, cmb1);
        shown.push_back(std::to_string(SendMessageA(combo, CB_GETCOUNT, 0, 0)) + ":" +
                        ComboText(combo, 0));
        PostCancel(dialog);
    };
    gSteps = {readFilter};
    EXPECT_EQ(SelectMapFileToOpen(nullptr), 0);
    gSteps = {readFilter};
    EXPECT_EQ(SelectGameFileToOpen(nullptr), 0);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1:マップファイル(*.qem)", "1:ゲームファイル(*.qeg)"}));
}

// Selects two maps one after the other and reads the pane after each. What the script sees goes
// into locals, since the preview copy is gone once the dialog has closed.
TEST_F(FileDialogsTest, SelectionUpdatesThePreview)
{
    auto roads = std::make_unique<FilePreview>();
    ASSERT_EQ(ReadFilePreview((files_.Path() + "fixture_roads.qem").c_str(), roads.get()), 1);
    auto islands = std::make_unique<FilePreview>();
    ASSERT_EQ(ReadFilePreview((files_.Path() + "fixture_islands.qem").c_str(), islands.get()), 1);
    bool selected = false;
    bool fits = false;
    bool countsMatch = false;
    std::vector<bool> enabled;
    int listLines = -1;
    int thumbAfterSecond = -1;
    bool thumbShown = false;
    bool secondCounts = false;
    bool recordOfSecond = false;
    bool thumbOfRecord = false;
    std::string title;
    gSteps = {[&](HWND dialog) {
        HWND pane = FindPane(dialog);
        ASSERT_TRUE(pane);
        RECT client;
        GetClientRect(dialog, &client);
        // The dialog has to be tall enough for the pane, and the pane has to begin below the top
        // edge, where the system's own controls are.
        fits = client.bottom >= GetFilePreviewOrigin().y + kPreviewPaneHeight &&
               GetFilePreviewOrigin().y > 0;
        selected = SelectFileInList(dialog, "fixture_roads.qem");
        // Compared with the same file read directly, so the pane must show this map and not an
        // older selection.
        const FilePreview* copy = GetFilePreviewCopy();
        countsMatch = copy && std::memcmp(copy->buildingCounts, roads->buildingCounts,
                                          sizeof roads->buildingCounts) == 0;
        for (int id = kPreviewPageButton; id < kPreviewPageButton + 5; ++id)
            enabled.push_back(IsWindowEnabled(GetDlgItem(pane, id)) != FALSE);
        listLines =
            static_cast<int>(SendDlgItemMessageA(pane, IDC_PREVIEW_COMMENTS, LB_GETCOUNT, 0, 0));
        // Switches the thumbnail from the image, index 0, to the buildings, index 1. The second
        // selection must keep that choice.
        SendDlgItemMessageA(pane, kPreviewRadioBuildings, BM_CLICK, 0, 0);
        SelectFileInList(dialog, "fixture_islands.qem");
        copy = GetFilePreviewCopy();
        secondCounts = copy && std::memcmp(copy->buildingCounts, islands->buildingCounts,
                                           sizeof islands->buildingCounts) == 0;
        thumbAfterSecond = GetFilePreviewThumbIndex();
        thumbShown = HasFilePreviewThumbnail();
        // The pane shows the program's last preview record, made of the
        // selected file, and its thumbnails.
        recordOfSecond = IsPreviewOf((files_.Path() + "fixture_islands.qem").c_str());
        thumbOfRecord = GetMapPreviewThumbnail(1) != nullptr;
        if (copy)
            title = copy->title;
        PostOk(dialog);
    }};
    ASSERT_EQ(SelectMapFileToOpen(nullptr), 1);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(countsMatch);
    ASSERT_EQ(enabled.size(), 5u);
    // Which page buttons are enabled depends on the map's nation mask, so the expected state is
    // asked page by page.
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(enabled[page],
                  IsPreviewPageEnabled(kPreviewKindMap, true, roads->nationMask, page))
            << page;
    // The list shows page 0 after a selection, wrapped by the same function as here.
    EXPECT_EQ(listLines,
              static_cast<int>(WrapCommentText(roads->pages[0], kCommentTextBytes).size()));
    EXPECT_TRUE(secondCounts);
    EXPECT_EQ(thumbAfterSecond, 1);
    EXPECT_TRUE(thumbShown);
    EXPECT_TRUE(recordOfSecond);
    EXPECT_TRUE(thumbOfRecord);
    EXPECT_EQ(title, islands->title);
    EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "fixture_islands.qem"));
    EXPECT_STREQ(GetSelectedFileTitle(), "fixture_islands");
    EXPECT_STREQ(GetSelectedFileExt(), ".qem");
    // OK remembers the folder of the chosen file under the map kind.
    EXPECT_EQ(Lower(GetDataPath(kDataPathMapFile, nullptr)), Lower(files_.Path()));
    // The pane closed with its dialog: the thumbnail choice is back to the image.
    EXPECT_EQ(GetFilePreviewThumbIndex(), 0);
    // The copy and the preview record belong to the open dialog and must not outlive it.
    EXPECT_EQ(GetFilePreviewCopy(), nullptr);
    EXPECT_EQ(GetMapPreviewRecord(), nullptr);
}

// A page button shows its nation's comment; any repaint of the pane shows
// page 0 again.
TEST_F(FileDialogsTest, ARepaintShowsCommentPageZeroAgain)
{
    auto roads = std::make_unique<FilePreview>();
    ASSERT_EQ(ReadFilePreview((files_.Path() + "fixture_roads.qem").c_str(), roads.get()), 1);
    int page = 0;
    // Looks for the first nation page that is enabled and whose text differs from page 0. With
    // equal texts the test could not tell which page the list shows.
    for (int p = 1; p < 5 && !page; ++p)
        if (IsPreviewPageEnabled(kPreviewKindMap, true, roads->nationMask, p) &&
            WrapCommentText(roads->pages[p], kCommentTextBytes) !=
                WrapCommentText(roads->pages[0], kCommentTextBytes))
            page = p;
    ASSERT_NE(page, 0) << "the map has no nation comment of its own";
    std::vector<std::string> onButton, afterRepaint;
    gSteps = {[&](HWND dialog) {
        HWND pane = FindPane(dialog);
        ASSERT_TRUE(pane);
        ASSERT_TRUE(SelectFileInList(dialog, "fixture_roads.qem"));
        SendDlgItemMessageA(pane, kPreviewPageButton + page, BM_CLICK, 0, 0);
        onButton = ListLines(pane, IDC_PREVIEW_COMMENTS);
        // RDW_UPDATENOW paints before the call returns, so the list can be read on the next line.
        RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        afterRepaint = ListLines(pane, IDC_PREVIEW_COMMENTS);
        PostCancel(dialog);
    }};
    EXPECT_EQ(SelectMapFileToOpen(nullptr), 0);
    EXPECT_EQ(onButton, WrapCommentText(roads->pages[page], kCommentTextBytes));
    EXPECT_EQ(afterRepaint, WrapCommentText(roads->pages[0], kCommentTextBytes));
}

// Of the five page buttons only the first is enabled for a saved game, whose single text is its
// description.
TEST_F(FileDialogsTest, SavedGamesOfferOnlyTheDescriptionPage)
{
    auto game = std::make_unique<FilePreview>();
    ASSERT_EQ(ReadFilePreview((files_.Path() + "fixture_skirmish.qeg").c_str(), game.get()), 1);
    std::vector<bool> enabled;
    std::string firstLine;
    gSteps = {[&](HWND dialog) {
        HWND pane = FindPane(dialog);
        ASSERT_TRUE(pane);
        ASSERT_TRUE(SelectFileInList(dialog, "fixture_skirmish.qeg"));
        for (int id = kPreviewPageButton; id < kPreviewPageButton + 5; ++id)
            enabled.push_back(IsWindowEnabled(GetDlgItem(pane, id)) != FALSE);
        char line[64] = "";
        SendDlgItemMessageA(pane, IDC_PREVIEW_COMMENTS, LB_GETTEXT, 0,
                            reinterpret_cast<LPARAM>(line));
        firstLine = line;
        PostCancel(dialog);
    }};
    EXPECT_EQ(SelectGameFileToOpen(nullptr), 0);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, false}));
    const std::vector<std::string> lines = WrapCommentText(game->pages[0], kCommentTextBytes);
    // A game without a description leaves the list empty. LB_GETTEXT then writes nothing, and the
    // line stays empty as well.
    EXPECT_EQ(firstLine, lines.empty() ? std::string() : lines[0]);
}

TEST_F(FileDialogsTest, CancelLeavesTheStoreAndFolders)
{
    // A path outside the scratch folder, so a store that took over the typed name or its folder
    // would show at once.
    SetSelectedFilePath("C:\\before\\kept.qem");
    gSteps = {[](HWND dialog) {
        TypeName(dialog, "fixture_roads.qem");
        PostCancel(dialog);
    }};
    EXPECT_EQ(SelectMapFileToOpen(nullptr), 0);
    EXPECT_STREQ(GetSelectedFilePath(), "C:\\before\\kept.qem");
    // The folder part begins after the drive, which the store keeps apart.
    EXPECT_STREQ(GetSelectedFileDir(), "\\before\\");
    EXPECT_STREQ(GetSelectedFileTitle(), "kept");
    EXPECT_EQ(std::string(GetDataPath(kDataPathMapFile, nullptr)), files_.Path());
    // The next dialog without an entry point's hook has no pane.
    bool pane = true;
    gSteps = {[&pane](HWND dialog) {
        pane = FindPane(dialog) != nullptr;
        PostCancel(dialog);
    }};
    EXPECT_EQ(RunGameFileDialog(nullptr, "マップファイル", "*.qem", files_.Path().c_str(), 0), 0);
    EXPECT_FALSE(pane);
}

TEST_F(FileDialogsTest, FolderChangeIsRememberedForTheNextDialog)
{
    std::string changedTo;
    gSteps = {[&](HWND dialog) {
        // A folder name typed as a file name makes OK open that folder and leave the dialog up, so
        // the script can go on in it.
        TypeName(dialog, "sub");
        SendOk(dialog);
        changedTo = FolderOf(dialog);
        TypeName(dialog, "inner.qem");
        PostOk(dialog);
    }};
    ASSERT_EQ(SelectMapFileToOpen(nullptr), 1);
    const std::string sub = files_.Path() + "sub\\";
    EXPECT_EQ(Lower(changedTo + "\\"), Lower(sub));
    EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(sub + "inner.qem"));
    // The map folder follows to the sub folder while the saved games keep theirs, because the two
    // kinds are remembered apart.
    EXPECT_EQ(Lower(GetDataPath(kDataPathMapFile, nullptr)), Lower(sub));
    EXPECT_EQ(Lower(GetDataPath(kDataPathGameFile, nullptr)), Lower(files_.Path()));
    std::string startedIn;
    // The second dialog gets no folder from the test, so it can only start in the remembered one.
    gSteps = {[&](HWND dialog) {
        startedIn = FolderOf(dialog);
        PostCancel(dialog);
    }};
    EXPECT_EQ(SelectMapFileToOpen(nullptr), 0);
    EXPECT_EQ(Lower(startedIn + "\\"), Lower(sub));
}

TEST_F(FileDialogsTest, ExtensionsDecideWhatAChosenFileIs)
{
    // Capitals count as a map; the saved-game dialog remembers its folder.
    const std::string capitals = files_.Path() + "CAPS.QEM";
    gSteps = {[capitals](HWND dialog) {
        TypeName(dialog, capitals);
        PostOk(dialog);
    }};
    // Moved away from the scratch folder, so the check below proves that the dialog itself wrote
    // the folder back.
    SetDataPath(kDataPathGameFile, "C:\\");
    ASSERT_EQ(SelectGameFileToOpen(nullptr), 1);
    // The extension is stored as the file spells it, although it is compared without regard to
    // case.
    EXPECT_STREQ(GetSelectedFileExt(), ".QEM");
    EXPECT_EQ(Lower(GetDataPath(kDataPathGameFile, nullptr)), Lower(files_.Path()));
    // Another extension is refused while the map document has no work
    // buffer; the store holds the refused file all the same, and its folder
    // is remembered. The file is left alone.
    SetDataPath(kDataPathGameFile, "C:\\");
    // The bytes from before the refusal, for the check that the file was not written.
    const std::vector<uint8_t> note = ReadAll(files_.Path() + "note.txt");
    const std::string notePath = files_.Path() + "note.txt";
    gSteps = {[notePath](HWND dialog) {
        TypeName(dialog, notePath);
        PostOk(dialog);
    }};
    EXPECT_EQ(SelectGameFileToOpen(nullptr), 0);
    EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "note.txt"));
    EXPECT_STREQ(GetSelectedFileExt(), ".txt");
    EXPECT_EQ(Lower(GetDataPath(kDataPathGameFile, nullptr)), Lower(files_.Path()));
    EXPECT_TRUE(ReadAll(files_.Path() + "note.txt") == note);
    // A name typed without extension in the save dialog gets the kind's.
    gSteps = {[](HWND dialog) {
        TypeName(dialog, "named");
        PostOk(dialog);
    }};
    ASSERT_EQ(SelectGameFileToSave(nullptr), 1);
    EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "named.qeg"));
}

TEST_F(FileDialogsTest, StoreKeepsThePathAndItsParts)
{
    // The folder name is one double-byte character whose second byte, 5C, is also the code of the
    // backslash. Splitting byte by byte would see a separator inside it. The extension begins at
    // the last dot, so "war.v2" stays whole as the title.
    SetSelectedFilePath("C:\\games\\\x95\x5c\\war.v2.QEG");
    EXPECT_STREQ(GetSelectedFileDrive(), "C:");
    EXPECT_STREQ(GetSelectedFileDir(), "\\games\\\x95\x5c\\");
    EXPECT_STREQ(GetSelectedFileTitle(), "war.v2");
    EXPECT_STREQ(GetSelectedFileExt(), ".QEG");
    // A path that does not fit would name another file once cut.
    const std::string tooLong = "C:\\" + std::string(300, 'a') + ".qeg";
    SetSelectedFilePath(tooLong.c_str());
    EXPECT_STREQ(GetSelectedFilePath(), "");
    EXPECT_STREQ(GetSelectedFileTitle(), "");
    SetSelectedFilePath("D:\\x.qem");
    ClearSelectedFilePath();
    EXPECT_STREQ(GetSelectedFilePath(), "");
    EXPECT_STREQ(GetSelectedFileDrive(), "");
}

TEST_F(FileDialogsTest, MapSavingIsOffWithoutTheEditor)
{
    // Brings the flags to their start values, since they belong to the program and not to the
    // fixture.
    ResetMapSaveFlags();
    // A modified map alone does not switch saving on.
    SetMapModified();
    EXPECT_TRUE(IsMapModified());
    EXPECT_FALSE(IsMapSaveEnabled());
    EXPECT_FALSE(IsMapSaveAsForced());
    SetSelectedFilePath((files_.Path() + "fixture_roads.qem").c_str());
    // No dialog comes up and nothing is written.
    const std::vector<uint8_t> before = ReadAll(files_.Path() + "fixture_roads.qem");
    // The selected file exists, so a save without asking would have had a target. The answer 0,
    // the empty list of dialogs and the unchanged bytes together show that nothing happened.
    EXPECT_EQ(SelectMapFileToSave(nullptr, 0), 0);
    EXPECT_TRUE(gOffered.empty());
    EXPECT_TRUE(ReadAll(files_.Path() + "fixture_roads.qem") == before);
    ClearMapModified();
    EXPECT_FALSE(IsMapModified());
    // The underlay picture's dialog has no pane and no extension test.
    bool pane = true;
    gSteps = {[&pane](HWND dialog) {
        pane = FindPane(dialog) != nullptr;
        TypeName(dialog, "note.txt");
        PostOk(dialog);
    }};
    // Answers 1 for a text file, where the map and game dialogs look at the extension.
    EXPECT_EQ(SelectUnderlayBitmap(nullptr), 1);
    EXPECT_FALSE(pane);
    EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "note.txt"));
}

// The map editor's second save entry always runs the save dialog, with the
// preview pane and the map filter of its kind, and writes nothing itself.
TEST_F(FileDialogsTest, TempMapSaveAlwaysAsksForAName)
{
    struct Case {
        int temporary;
        const char* filter;
    };
    // The flag changes only the filter's pattern. In both cases the user is asked and the typed
    // name is stored.
    const Case cases[] = {{0, "マップファイル(*.qem)"}, {1, "マップファイル(*.tmp)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporary);
        const std::string kept = files_.Path() + "fixture_roads.qem";
        const std::vector<uint8_t> before = ReadAll(kept);
        // With a file already selected, a save without a dialog would write to this one, so its
        // bytes are compared afterwards.
        SetSelectedFilePath(kept.c_str());
        std::string filter;
        bool pane = false;
        gSteps = {[&](HWND dialog) {
            filter = ComboText(GetDlgItem(dialog, cmb1), 0);
            pane = FindPane(dialog) != nullptr;
            TypeName(dialog, "chosen.qem");
            PostOk(dialog);
        }};
        EXPECT_EQ(SelectTempMapFileToSave(nullptr, c.temporary), 1);
        EXPECT_EQ(filter, c.filter);
        EXPECT_TRUE(pane);
        EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "chosen.qem"));
        EXPECT_TRUE(ReadAll(kept) == before);
        EXPECT_EQ(GetFileAttributesA((files_.Path() + "chosen.qem").c_str()),
                  INVALID_FILE_ATTRIBUTES)
            << "the name is chosen, nothing written";
        // Cancelled, it answers 0 and keeps the store.
        gSteps = {[](HWND dialog) { PostCancel(dialog); }};
        // The store still holds the name chosen in the dialog before, not an empty one.
        EXPECT_EQ(SelectTempMapFileToSave(nullptr, c.temporary), 0);
        EXPECT_EQ(Lower(GetSelectedFilePath()), Lower(files_.Path() + "chosen.qem"));
    }
}

// A name is at most three double-byte characters, so with its ending null it needs 7 of the
// buffer's 8 bytes. A number outside 0 to 9 gives six blanks, which take the same width as a name.
TEST_F(FileDialogsTest, DifficultyNamesAreSixBytesAtMost)
{
    char name[8];
    EXPECT_STREQ(GetDifficultyName(0, name), "少尉級");
    EXPECT_STREQ(GetDifficultyName(9, name), "元帥級");
    for (int difficulty = 0; difficulty < 10; ++difficulty)
        EXPECT_LE(std::strlen(GetDifficultyName(difficulty, name)), 6u) << difficulty;
    EXPECT_STREQ(GetDifficultyName(10, name), "      ");
    EXPECT_STREQ(GetDifficultyName(-1, name), "      ");
    EXPECT_STREQ(GetDifficultyName(255, name), "      ");
}

// The path is lowered in place, so the test passes arrays that can be written to and not literals.
// _getdrive counts from 1 for A:, so Z: is 26 and C: is 3. The first check needs a drive Z: on the
// machine.
TEST_F(FileDialogsTest, ChangeToDriveOfPathLowersAndChangesDrive)
{
    const int before = _getdrive();
    char path[] = "Z:\\X\\Y.QEM";
    ChangeToDriveOfPath(path);
    EXPECT_STREQ(path, "z:\\x\\y.qem");
    EXPECT_EQ(_getdrive(), 26);
    // A double-byte character keeps its trail byte, even one in A..Z.
    char wide[] = "C:\\\x83\x41\\B";
    ChangeToDriveOfPath(wide);
    EXPECT_STREQ(wide, "c:\\\x83\x41\\b");
    EXPECT_EQ(_getdrive(), 3);
    // The current drive belongs to the whole process, so later tests would inherit the change.
    _chdrive(before);
}

// ---- the network host's map choice ------------------------------------------------------

// The host's map choice over a session of the in-process provider that this
// machine hosts, nobody joined yet: the players the map is checked against
// are set in the slot table, and the guests' acknowledgements of the file
// are taken as arrived once it went out.
class SentFileUi : public GameUiPort {
public:
    // The leading colons reach the program's function of the same name. Without them the method
    // would call itself.
    const char* GetSelectedFilePath() override { return ::GetSelectedFilePath(); }
    // Called by the network object once the file went out to every guest.
    int BuildMapImages(const char* path, int) override
    {
        // Kept so that a test can see which file went out and how often. An empty list means that
        // no send got this far.
        sent.push_back(path ? path : "");
        // There is no real guest to acknowledge the file, and the wait dialog ends well only once
        // the acknowledgement is there.
        SetTransferAcknowledged(1);
        return 1;
    }
    std::vector<std::string> sent;
};

// Adds a hosted session over a fake network to the file dialog fixture. Its port and its network
// are members that program-wide pointers refer to, so TearDown has to detach both before the
// fixture goes.
class NetworkMapChoiceTest : public FileDialogsTest {
protected:
    void SetUp() override
    {
        FileDialogsTest::SetUp();
        // The port and the fake provider are set before the session is opened, because hosting
        // already goes through the provider.
        previousUi_ = SetGameUi(&ui_);
        InstallFakeDirectPlay(&network_);
        gNetGamePtr = new NetGame();
        // Both globals name the same object, so it is deleted once and both are cleared.
        gNetGame = gNetGamePtr;
        ASSERT_NO_FATAL_FAILURE(Host());
    }
    // Apart from SetUp so that a test can host again after its first session has ended.
    static void Host()
    {
        ASSERT_NE(OpenTestSession(gNetGamePtr, "HOST"), nullptr);
        ASSERT_EQ(gNetGamePtr->HostNetSession(4, "Battle"), 1);
        ASSERT_TRUE(gNetGamePtr->IsSessionHost());
    }
    void TearDown() override
    {
        if (gNetGamePtr) {
            gNetGamePtr->CloseNetSession();
            // The receive threads work on the network object, so it may be deleted only when none
            // of them is left. Messages are pumped meanwhile.
            PumpUntil([] { return gNetGamePtr->ReapReceiveThreads() == 0; });
        }
        delete gNetGamePtr;
        gNetGamePtr = nullptr;
        gNetGame = nullptr;
        // The provider is taken out after the network object is deleted and before the member
        // behind it is destroyed.
        InstallFakeDirectPlay(nullptr);
        SetTransferAcknowledged(0);
        SetGameUi(previousUi_);
        FileDialogsTest::TearDown();
    }
    // The session's players: this machine and players - 1 guests.
    static void SetPlayers(uint32_t players)
    {
        // Slots below the number are taken and the others are cleared, so a smaller number also
        // removes guests. SetPlayers(1) leaves this machine alone in the session.
        for (uint32_t slot = 0; slot < kNetSlotCount; ++slot)
            gNetGamePtr->slotState[slot] = slot < players ? 1 : 0;
    }
    static bool SessionOpen()
    {
        // Either sign counts as open, so a false answer means that both the link and the receive
        // thread are gone.
        return gNetGamePtr->GetNetDirectPlayLink() != nullptr ||
               gNetGamePtr->IsReceiveThreadRunning();
    }

    SentFileUi ui_;
    GameUiPort* previousUi_ = nullptr;
    FakeNetwork network_;
};

// A plain function, so that hook lambdas without captures can call it.
void ChooseMap(HWND dialog)
{
    TypeName(dialog, "fixture_roads.qem");
    PostOk(dialog);
}

// In the "text|caption" form of RecordBox.
const char kTooManyPlayers[] = "参加人数が多すぎます。マップを選びなおしてください。|Korvan Ⅱ";
// Outside the test because its hook captures nothing and can reach only globals and statics.
int gMapChoices = 0;

// The first choice finds one player more than the map has nations, so a box appears and the file
// dialog comes up again. The second finds only the host, so the map goes out, the wait dialog ends
// and the session stays open.
TEST_F(NetworkMapChoiceTest, RefusedCountAsksAgainThenSendsAndWaits)
{
    FilePreview map;
    ASSERT_TRUE(ReadFilePreview((files_.Path() + "fixture_roads.qem").c_str(), &map));
    // One player more than the nations must still fit in the slot table, or the refusal could not
    // be set up.
    ASSERT_LT(map.nationCount, kNetSlotCount);
    gMapChoices = 0;
    static uint32_t tooMany;
    tooMany = map.nationCount + 1u;
    // The first choice finds more players than the map has nations; a guest
    // has left by the second.
    SetModalDialogHook([](HWND dialog, const char* name) {
        gOffered.push_back(name);
        if (std::strcmp(name, kFileDialogHookName) == 0) {
            // The count is set while the dialog is up, so the check after the choice sees it. The
            // first dialog gets the excess and each later one a single player.
            SetPlayers(++gMapChoices == 1 ? tooMany : 1);
            ChooseMap(dialog);
        }
    });
    const int result = SelectAndSendNetworkMap(nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{kTooManyPlayers});
    ASSERT_EQ(ui_.sent.size(), 1u);
    EXPECT_EQ(Lower(ui_.sent[0]), Lower(files_.Path() + "fixture_roads.qem"));
    EXPECT_TRUE(SessionOpen()) << "the host stays in its session";
    EXPECT_TRUE(gNetGamePtr->IsSessionHost());
    // The file dialog twice and then the wait dialog. The refused choice must not have opened the
    // wait dialog.
    EXPECT_EQ(gOffered,
              (std::vector<std::string>{kFileDialogHookName, kFileDialogHookName, "#10007"}));
    EXPECT_EQ(GetFilePreviewCopy(), nullptr);
}

TEST_F(NetworkMapChoiceTest, CancelOrAFailedSendEndsTheNetworkGame)
{
    // Cancelling the choice leaves no map to play, so the host's session is closed too.
    gSteps = {PostCancel};
    EXPECT_EQ(SelectAndSendNetworkMap(nullptr), 0);
    EXPECT_FALSE(SessionOpen());
    EXPECT_TRUE(ui_.sent.empty());

    // Hosting again; the chosen map is gone when the wait dialog sends it.
    ASSERT_NO_FATAL_FAILURE(Host());
    ASSERT_TRUE(SessionOpen());
    // Only the dialogs of the second half are compared below.
    gOffered.clear();
    // Static because the hook below captures nothing. It is assigned separately so that a repeated
    // run of the test gets the new folder.
    static std::string chosen;
    chosen = files_.Path() + "fixture_roads.qem";
    // The file is deleted when the wait dialog comes up. By then it has passed the choice and the
    // check of the players, so the failure happens in the send itself.
    SetModalDialogHook([](HWND dialog, const char* name) {
        if (std::strcmp(name, kFileDialogHookName) == 0)
            ChooseMap(dialog);
        else if (std::strcmp(name, "#10007") == 0)
            DeleteFileA(chosen.c_str());
        gOffered.push_back(name);
    });
    EXPECT_EQ(SelectAndSendNetworkMap(nullptr), 0);
    EXPECT_EQ(gOffered, (std::vector<std::string>{kFileDialogHookName, "#10007"}));
    EXPECT_TRUE(ui_.sent.empty());
    EXPECT_FALSE(SessionOpen());
    // A failed send ends the session without a message box.
    EXPECT_TRUE(gBoxes.empty());
}

// A file that cannot be sent: the host disconnects and leaves at once, and
// the send answers -1, which the wait dialog takes as a failure.
TEST_F(NetworkMapChoiceTest, AFileThatCannotBeSentLeavesTheSessionWithMinusOne)
{
    const std::string missing = files_.Path() + "no_such_map.qem";
    SetSelectedFilePath(missing.c_str());
    // Called directly without the wait dialog, so the value itself can be seen. The dialog's
    // caller only gets 0.
    EXPECT_EQ(SendSetupFileToGuests(nullptr, GetSelectedFilePath()), -1);
    EXPECT_FALSE(SessionOpen());
    EXPECT_TRUE(ui_.sent.empty());
}

// Set by a hook without captures, so it is a global.
bool gNetButtonsHidden = false;

TEST_F(NetworkMapChoiceTest, NetworkPaneHidesItsButtons)
{
    gNetButtonsHidden = false;
    SetModalDialogHook([](HWND dialog, const char*) {
        HWND pane = FindPane(dialog);
        SelectFileInList(dialog, "fixture_islands.qem");
        SaveWindowShot(dialog, "network-map-choice.bmp");
        // Needs the pane as well, so a dialog without a preview does not pass for one whose
        // buttons are hidden.
        gNetButtonsHidden = pane && !IsWindowVisible(GetDlgItem(pane, kPreviewNetCancel)) &&
                            !IsWindowVisible(GetDlgItem(pane, kPreviewNetNext));
        PostCancel(dialog);
    });
    EXPECT_EQ(SelectAndSendNetworkMap(nullptr), 0);
    EXPECT_TRUE(gNetButtonsHidden);
}

// ---- a damaged saved game chosen for opening ----------------------------------------------

class OpenPort : public GameUiPort {
public:
    int ErrorMessageBox(int code, const char* tag) override
    {
        // Errors and warnings go into one list, since the test asks only whether the user was told
        // something.
        errors.push_back(code);
        return kIdOk;
    }
    int WarningMessageBox(int stringId, const char*, const char*) override
    {
        errors.push_back(stringId);
        return kIdOk;
    }
    int SaveGameCommand(int) override { return 1; }
    int SelectGameFileToOpen() override { return ::SelectGameFileToOpen(nullptr); }
    int SelectMapFileToOpen() override { return ::SelectMapFileToOpen(nullptr); }
    void SetSelectedFilePath(const char* path) override { ::SetSelectedFilePath(path); }
    const char* GetSelectedFilePath() override { return ::GetSelectedFilePath(); }
    int RunGameConditionsDialog(int) override
    {
        // Counted to show that a damaged file does not get as far as the game conditions.
        ++conditions;
        return 0;
    }
    std::vector<int> errors;
    int conditions = 0;
};

TEST_F(FileDialogsTest, DamagedSavedGameLeavesTheRunningGame)
{
    const std::string fixture = SourceFile("tests/maps/fixture_skirmish.qeg");
    // A good game is loaded first, so there is a running game that the damaged files could spoil.
    ASSERT_EQ(LoadGameFile(fixture.c_str(), nullptr), 1);
    SetGameKind(kGameKindFromFile);
    OpenPort port;
    GameUiPort* previous = SetGameUi(&port);
    std::vector<uint8_t> before;
    // Taken once before the loop, so damage by one file would also show in the rounds after it.
    SnapshotGameTables(before);
    for (const char* name : {"truncated.qeg", "longer.qeg", "magic.qeg"}) {
        port.errors.clear();
        const std::string typed = name;
        // The name is captured by value, so the step does not depend on the loop's variable.
        gSteps = {[typed](HWND dialog) {
            TypeName(dialog, typed);
            PostOk(dialog);
        }};
        EXPECT_EQ(OpenGameFile(kFileKindSavedGame, nullptr), 0) << name;
        EXPECT_FALSE(port.errors.empty()) << name;
        std::vector<uint8_t> after;
        // The tables are compared as a whole, so a file that was refused only after part of it had
        // been loaded is caught.
        SnapshotGameTables(after);
        EXPECT_TRUE(after == before) << name;
        EXPECT_EQ(GetGameKind(), kGameKindFromFile);
    }
    EXPECT_EQ(port.conditions, 0);
    // The port is a local of this test, so the program must stop using it before the test returns.
    SetGameUi(previous);
    SetGameKind(kGameKindNone);
}

// ---- a picture of the open dialog with its preview ----------------------------------------

TEST_F(FileDialogsTest, OpenDialogPicture)
{
    // The maps of the source tree are reached through drive Z:, and the slashes are turned because
    // the folder is given to a Windows dialog.
    std::string maps = "Z:" + SourceFile("resources/maps/");
    for (char& c : maps)
        if (c == '/')
            c = '\\';
    SetDataPath(kDataPathMapFile, maps.c_str());
    gSteps = {[](HWND dialog) {
        SelectFileInList(dialog, "continent.qem");
        SaveWindowShot(dialog, "file-open-preview.bmp");
        // The pane lies below the dialog's own controls and fits in it.
        RECT client;
        GetClientRect(dialog, &client);
        const POINT origin = GetFilePreviewOrigin();
        EXPECT_GE(client.bottom, origin.y + kPreviewPaneHeight);
        EXPECT_GE(client.right, origin.x + 492);
        HWND pane = FindPane(dialog);
        // Shows the buildings thumbnail and the third page for the second picture.
        SendDlgItemMessageA(pane, kPreviewRadioBuildings, BM_CLICK, 0, 0);
        SendDlgItemMessageA(pane, kPreviewPageButton + 2, BM_CLICK, 0, 0);
        SaveWindowShot(dialog, "file-open-preview-buildings.bmp");
        PostCancel(dialog);
    }};
    SelectMapFileToOpen(nullptr);
}

} // namespace

// The save flow: which commands ask the save question or a file name and
// when the game is written, for a game from a map and a loaded game; a save
// that fails says so and leaves the old file byte for byte; the version
// dialog.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "dialogs/save_flow.h"
#include "display/dib_utils_win.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/data_files.h"
#include "model/file_preview.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

// What the dialog hook should do and what it saw. The hook is a plain function without a context
// argument, so the script is a global. Tests assign a fresh one before a command, because seen
// only grows.
struct SaveScript {
    int answer = kSaveAnswerCancel; // button of the save question
    std::string typedName;          // typed into the file dialog ("" cancels it)
    std::vector<std::string> seen;  // dialogs in order
    std::string defaultName;        // the save question's name line
};
SaveScript gScript;

// Indexed by SaveScript::answer, so the order must follow the values of the kSaveAnswer constants:
// cancel, don't save, save.
const int kAnswerButtons[] = {kSaveButtonCancel, kSaveButtonDontSave, kSaveButtonSave};

// Runs while a modal dialog is open. The buttons are posted, not sent, so that the dialog's own
// message loop handles them after the hook has returned.
void AnswerDialogs(HWND dialog, const char* name)
{
    gScript.seen.push_back(name);
    if (std::strcmp(name, kSaveQuestionTemplate) == 0) {
        char text[260] = "";
        // Read now, because the controls are gone once the posted answer closes the dialog.
        GetDlgItemTextA(dialog, kSaveDefaultNameText, text, sizeof text);
        gScript.defaultName = text;
        PostMessageA(dialog, WM_COMMAND, kAnswerButtons[gScript.answer], 0);
    } else if (std::strcmp(name, kFileDialogHookName) == 0) {
        // The common file dialog has its name field in the combo box cmb13 or, in other layouts,
        // in the plain edit edt1, so both are tried.
        HWND edit = GetDlgItem(dialog, cmb13);
        if (!edit)
            edit = GetDlgItem(dialog, edt1);
        SetWindowTextA(edit, gScript.typedName.c_str());
        // An empty name means cancel, which is also what a fresh SaveScript does.
        PostMessageA(dialog, WM_COMMAND, gScript.typedName.empty() ? IDCANCEL : IDOK, 0);
    } else {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

// Takes the place of the game's message boxes, which would wait for a person. Error codes add up
// in errors until a test clears them, and every question is answered with OK.
class RecordingPort : public GameUiPort {
public:
    int ErrorMessageBox(int code, const char*) override
    {
        errors.push_back(code);
        return kIdOk;
    }
    int ConfirmMessageBox(int, const char*) override { return kIdOk; }
    std::vector<int> errors;
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // The 16 spare bytes let a file that is too long come back longer than kGameFileBytes, so
    // TurnOf refuses it instead of taking a cut copy for a good one.
    std::vector<uint8_t> bytes(kGameFileBytes + 16);
    size_t length = 0;
    if (!ReadDataFileUpTo(path.c_str(), bytes.data(), bytes.size(), &length))
        return {};
    bytes.resize(length);
    return bytes;
}

uint8_t TurnOf(const std::vector<uint8_t>& game)
{
    // A missing, short or overlong file gives 0, which can't be mistaken for the turns 77 and 78
    // that the tests write.
    if (game.size() != kGameFileBytes)
        return 0;
    return reinterpret_cast<const GameFile*>(game.data())->gameHeader.turn;
}

class SaveFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // GetTempPathA ends its result with a backslash, so the name is simply appended. The
        // process id keeps runs at the same time apart.
        folder_ = std::string(temp) + "korvan-sf-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        fixture_ = std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_skirmish.qeg";
        current_ = folder_ + "current.qeg";
        mapPath_ = folder_ + "start.qem";
        ASSERT_TRUE(CopyFileA(fixture_.c_str(), current_.c_str(), FALSE));
        ASSERT_TRUE(
            CopyFileA((std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_roads.qem").c_str(),
                      mapPath_.c_str(), FALSE));
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadGameFile(fixture_.c_str(), nullptr), 1);
        // Set only in memory. The files still hold the fixture's own turn, so 77 in a file shows
        // that a save wrote it.
        GetGameHeader()->turn = 77; // what a save must write
        // Copied out before the next call replaces the path; TearDown sets it again.
        std::strcpy(savedGamePath_, GetDataPath(kDataPathGameFile, nullptr));
        SetDataPath(kDataPathGameFile, folder_.c_str());
        previous_ = SetGameUi(&port_);
        gScript = SaveScript{};
        SetModalDialogHook(AnswerDialogs);
    }

    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        SetGameUi(previous_);
        SetDataPath(kDataPathGameFile, savedGamePath_);
        SetGameKind(kGameKindNone);
        SetCurrentFileName("");
        FreeGameData();
        // The failed save test leaves this file read-only, and DeleteFileA refuses such files.
        SetFileAttributesA(current_.c_str(), FILE_ATTRIBUTE_NORMAL);
        for (const char* name : {"current.qeg", "start.qem", "new.qeg", "asked.qeg"})
            DeleteFileA((folder_ + name).c_str());
        RemoveDirectoryA((folder_ + "dir.qeg").c_str());
        // Removes only an empty folder, so the files and dir.qeg have to go first. A test that
        // makes other entries must delete them itself.
        RemoveDirectoryA(folder_.c_str());
    }

    // A game from the map start.qem, or the game loaded from current.qeg.
    void StartAs(int kind)
    {
        // Changes only the kind and the current file name. The game in memory stays the one SetUp
        // loaded, so a save writes the same data in both cases.
        SetGameKind(kind);
        SetCurrentFileName(kind == kGameKindFromMap ? mapPath_.c_str() : current_.c_str());
    }

    std::string folder_;
    std::string fixture_;
    std::string current_;
    std::string mapPath_;
    char savedGamePath_[MAX_PATH] = "";
    RecordingPort port_;
    GameUiPort* previous_ = nullptr;
};

TEST_F(SaveFlowTest, CloseQuestionTable)
{
    struct Case {
        int kind;
        int answer;
        int result;
        std::vector<std::string> dialogs;
        // Also decides the file name expected afterwards: a written file becomes the current one,
        // and null leaves the name as it was.
        const char* writtenTo; // null: nothing written
    } const cases[] = {
        {kGameKindFromMap, kSaveAnswerCancel, 0, {kSaveQuestionTemplate}, nullptr},
        {kGameKindFromMap, kSaveAnswerDontSave, 1, {kSaveQuestionTemplate}, nullptr},
        {kGameKindFromMap,
         kSaveAnswerSave,
         1,
         {kSaveQuestionTemplate, kFileDialogHookName},
         "new.qeg"},
        {kGameKindFromFile, kSaveAnswerCancel, 0, {kSaveQuestionTemplate}, nullptr},
        {kGameKindFromFile, kSaveAnswerDontSave, 1, {kSaveQuestionTemplate}, nullptr},
        {kGameKindFromFile, kSaveAnswerSave, 1, {kSaveQuestionTemplate}, "current.qeg"},
    };
    // Closing and quitting must behave alike, so the six cases run for both commands, 12 runs in
    // all.
    for (int command : {IDM_CLOSE_GAME, IDM_QUIT}) {
        for (const Case& c : cases) {
            const std::string label = std::to_string(command) + "/" + std::to_string(c.kind) + "/" +
                                      std::to_string(c.answer);
            // Brings back the fixture's turn; otherwise a save in an earlier case would make this
            // one look written.
            ASSERT_TRUE(CopyFileA(fixture_.c_str(), current_.c_str(), FALSE));
            // A leftover file would count as written, and the file dialog would ask whether to
            // replace it, a question the script does not answer.
            DeleteFileA((folder_ + "new.qeg").c_str());
            // A game started from a map must never be saved over that map, so its bytes are
            // compared after the command.
            const std::vector<uint8_t> mapBefore = ReadAll(mapPath_);
            StartAs(c.kind);
            gScript = SaveScript{};
            gScript.answer = c.answer;
            // Given in every case but used only if the file dialog opens; the dialog list shows
            // whether it did.
            gScript.typedName = "new.qeg";
            // The result tells the caller whether to go on: 1 after saving or declining to save, 0
            // after cancel.
            EXPECT_EQ(SaveGameCommand(nullptr, command), c.result) << label;
            EXPECT_EQ(gScript.seen, c.dialogs) << label;
            // A game from a map is offered a fixed new-game name, not start.qem; a loaded game is
            // offered its own file name.
            EXPECT_EQ(gScript.defaultName,
                      c.kind == kGameKindFromMap ? std::string("新規ゲーム") : "current.qeg")
                << label;
            const bool newWritten = TurnOf(ReadAll(folder_ + "new.qeg")) == 77;
            const bool currentWritten = TurnOf(ReadAll(current_)) == 77;
            // The null test comes first because strcmp must not get a null pointer in the cases
            // that write nothing.
            EXPECT_EQ(newWritten, c.writtenTo && std::strcmp(c.writtenTo, "new.qeg") == 0) << label;
            EXPECT_EQ(currentWritten, c.writtenTo && std::strcmp(c.writtenTo, "current.qeg") == 0)
                << label;
            EXPECT_TRUE(ReadAll(mapPath_) == mapBefore) << label;
            const std::string expectedName =
                c.writtenTo ? folder_ + c.writtenTo
                            : (c.kind == kGameKindFromMap ? mapPath_ : current_);
            // Compared without regard to case, as Windows file names are; the path may come back
            // from the file dialog spelled differently.
            EXPECT_EQ(lstrcmpiA(GetCurrentFilePath(), expectedName.c_str()), 0)
                << label << " " << GetCurrentFilePath();
            EXPECT_TRUE(port_.errors.empty()) << label;
        }
    }
}

TEST_F(SaveFlowTest, SaveAsksANameOnlyForAGameFromAMapOrSaveAs)
{
    struct Case {
        int kind;
        int command;
        bool asks;
    } const cases[] = {
        {kGameKindFromMap, IDM_SAVE_GAME, true},
        {kGameKindFromMap, IDM_SAVE_GAME_AS, true},
        {kGameKindFromFile, IDM_SAVE_GAME, false},
        {kGameKindFromFile, IDM_SAVE_GAME_AS, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CopyFileA(fixture_.c_str(), current_.c_str(), FALSE));
        DeleteFileA((folder_ + "new.qeg").c_str());
        StartAs(c.kind);
        gScript = SaveScript{};
        gScript.typedName = "new.qeg";
        EXPECT_EQ(SaveGameCommand(nullptr, c.command), 1);
        EXPECT_EQ(gScript.seen.size(), c.asks ? 1u : 0u);
        // Where a name is asked, the typed new.qeg gets the game; otherwise the save goes straight
        // over current.qeg.
        EXPECT_EQ(TurnOf(ReadAll((c.asks ? folder_ + "new.qeg" : current_))), 77);
        // A successful save leaves the last save name and the current path equal, whether or not a
        // name was asked.
        EXPECT_EQ(std::string(GetLastSaveName()), std::string(GetCurrentFilePath()));
    }
    // A cancelled file dialog writes nothing and keeps the file name.
    StartAs(kGameKindFromMap);
    // The cases above leave this file behind, and the last check needs it absent to show that
    // nothing was written.
    DeleteFileA((folder_ + "new.qeg").c_str());
    // The fresh script has an empty name, so AnswerDialogs cancels the file dialog.
    gScript = SaveScript{};
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME), 0);
    EXPECT_EQ(lstrcmpiA(GetCurrentFilePath(), mapPath_.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA((folder_ + "new.qeg").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Close and quit (and Ctrl+O before it opens another game) ask the save
// question every time, also right after a save wrote the game as it stands.
TEST_F(SaveFlowTest, CloseAsksEveryTimeAlsoRightAfterASave)
{
    for (int kind : {kGameKindFromFile, kGameKindFromMap}) {
        SCOPED_TRACE(kind);
        DeleteFileA((folder_ + "asked.qeg").c_str()); // the file dialog would ask to replace it
        StartAs(kind);
        gScript = SaveScript{};
        gScript.typedName = "asked.qeg";
        ASSERT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME_AS), 1); // Shift+Ctrl+S
        ASSERT_EQ(gScript.seen.size(), 1u);
        SetGameKind(kGameKindFromFile); // as the frame does after a save
        for (int command : {IDM_CLOSE_GAME, IDM_QUIT}) {
            // Neither answer writes or renames anything, so each round finds the same question
            // with the same name.
            for (int answer : {kSaveAnswerCancel, kSaveAnswerDontSave}) {
                gScript = SaveScript{};
                gScript.answer = answer;
                EXPECT_EQ(SaveGameCommand(nullptr, command), answer == kSaveAnswerCancel ? 0 : 1);
                EXPECT_EQ(gScript.seen, std::vector<std::string>{kSaveQuestionTemplate});
                EXPECT_EQ(gScript.defaultName, "asked.qeg");
            }
        }
        // "保存" writes the file again at once.
        GetGameHeader()->turn = 78;
        gScript = SaveScript{};
        gScript.answer = kSaveAnswerSave;
        EXPECT_EQ(SaveGameCommand(nullptr, IDM_CLOSE_GAME), 1);
        EXPECT_EQ(gScript.seen, std::vector<std::string>{kSaveQuestionTemplate});
        // The first save wrote 77, so 78 shows that this answer wrote the file again, without a
        // file dialog.
        EXPECT_EQ(TurnOf(ReadAll(folder_ + "asked.qeg")), 78);
        // The second kind starts from 77 again.
        GetGameHeader()->turn = 77;
    }
    EXPECT_TRUE(port_.errors.empty());
}

// A loaded game whose file name is gone: save writes at once, to no file,
// which fails with error 103 and asks for no name; save as asks for one.
TEST_F(SaveFlowTest, SaveOfALoadedGameWithoutANameFails)
{
    StartAs(kGameKindFromFile);
    // Has to follow StartAs, which sets a name.
    SetCurrentFileName("");
    gScript = SaveScript{};
    // A name is ready, so an empty seen list means the dialog never opened, not that it was
    // cancelled.
    gScript.typedName = "new.qeg";
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME), 0);
    EXPECT_TRUE(gScript.seen.empty());
    EXPECT_EQ(port_.errors, std::vector<int>{103});
    EXPECT_STREQ(GetCurrentFilePath(), "");
    EXPECT_EQ(GetFileAttributesA((folder_ + "new.qeg").c_str()), INVALID_FILE_ATTRIBUTES);
    // The port adds to its list, so the expected error is cleared before checking that the next
    // save reports none.
    port_.errors.clear();
    // Uses the script from above: the typed name is still set and seen is still empty, so exactly
    // one dialog must appear.
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME_AS), 1);
    EXPECT_EQ(gScript.seen, std::vector<std::string>{kFileDialogHookName});
    EXPECT_EQ(TurnOf(ReadAll(folder_ + "new.qeg")), 77);
    EXPECT_TRUE(port_.errors.empty());
}

TEST_F(SaveFlowTest, FailedSaveSaysSoAndKeepsTheOldFile)
{
    // A read-only saved game.
    StartAs(kGameKindFromFile);
    const std::vector<uint8_t> before = ReadAll(current_);
    // ReadAll returns an empty list on failure, and two failed reads would compare as equal.
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(SetFileAttributesA(current_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME), 0);
    EXPECT_EQ(port_.errors, std::vector<int>{103});
    // The game in memory has turn 77 and the file does not, so even a partly successful write
    // would change these bytes.
    EXPECT_TRUE(ReadAll(current_) == before);
    EXPECT_EQ(lstrcmpiA(GetCurrentFilePath(), current_.c_str()), 0);
    // A folder where the file should be.
    port_.errors.clear();
    // A folder holding the file's name makes the write fail in another way. Only the presence of
    // an error is checked here, not its code.
    const std::string folderInTheWay = folder_ + "dir.qeg";
    ASSERT_TRUE(CreateDirectoryA(folderInTheWay.c_str(), nullptr));
    SetCurrentFileName(folderInTheWay.c_str());
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_SAVE_GAME), 0);
    EXPECT_FALSE(port_.errors.empty());
    EXPECT_NE(GetFileAttributesA(folderInTheWay.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Closing with "保存" on the read-only file stays open.
    port_.errors.clear();
    // Also points the current name back from dir.qeg to the read-only file.
    StartAs(kGameKindFromFile);
    gScript = SaveScript{};
    gScript.answer = kSaveAnswerSave;
    // A failed save must give 0 as cancel does; with 1 the caller would close the game and lose
    // it.
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_CLOSE_GAME), 0);
    EXPECT_EQ(port_.errors, std::vector<int>{103});
    EXPECT_TRUE(ReadAll(current_) == before);
}

TEST_F(SaveFlowTest, VersionDialogShowsTheProgramAndCloses)
{
    // Lambdas serve as hooks only without captures, so what they see goes into the globals.
    SetModalDialogHook([](HWND dialog, const char* name) {
        char text[128] = "";
        GetWindowTextA(dialog, text, sizeof text);
        gScript.seen.push_back(std::string(name) + "|" + text);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ShowAboutBox(nullptr);
    // The version dialog has a numbered template, which Windows writes as a hash sign and the
    // number. The part after the bar is the window title.
    EXPECT_EQ(gScript.seen, std::vector<std::string>{"#114|バージョン情報"});
}

// ---- the dialogs no command opens ---------------------------------------------------------

TEST(SaveNameTest, BlanksTrimmedAndQuestionMarksRefused)
{
    // kept is the name expected after trimming. It is null for refused names, whose buffer
    // contents are not checked.
    struct {
        const char* name;
        bool accepted;
        const char* kept;
    } const cases[] = {
        {"  game 1  ", true, "game 1"},
        {"\x81\x40war\x81\x40", true, "war"},
        {"\x83\x40\x81\x40", true, "\x83\x40"}, // a trail byte 0x40 is no blank
        {"what?", false, nullptr},
        {"\x89\xbd\x81\x48", false, nullptr}, // "？"
        {"a\\b", false, nullptr},
        {"c:x", false, nullptr},
        {"   ", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        char name[64];
        // ValidateSaveName trims in place, so it needs a writable copy rather than the literal.
        std::strcpy(name, c.name);
        EXPECT_EQ(ValidateSaveName(name), c.accepted) << c.name;
        if (c.kept) {
            EXPECT_STREQ(name, c.kept);
        }
    }
}

std::vector<std::string> gWarnings;

// Takes the place of the message box and answers OK at once. A null text is stored as empty, since
// a std::string can't be built from null.
int RecordWarning(HWND, const char* text, const char*, UINT)
{
    gWarnings.push_back(text ? text : "");
    return IDOK;
}

TEST_F(SaveFlowTest, OwnSaveDialogStoresTheChosenName)
{
    // The list is global and may still hold another test's warnings.
    gWarnings.clear();
    SetMessageBoxHook(RecordWarning);
    SetModalDialogHook([](HWND dialog, const char* name) {
        gScript.seen.push_back(name);
        // The folder's saved game is listed; a bad name is refused first.
        const LRESULT count = SendDlgItemMessageA(dialog, IDC_FILE_SAVE_FILES, LB_GETCOUNT, 0, 0);
        // The hook can't return a value, so the list count travels out in defaultName.
        gScript.defaultName = std::to_string(count);
        SetDlgItemTextA(dialog, IDC_FILE_SAVE_NAME, "bad?");
        // Sent, not posted, so the refusal and its warning are over before the next line puts in
        // another name. The good name's OK is posted and closes the dialog after the hook.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        SetDlgItemTextA(dialog, IDC_FILE_SAVE_NAME, "  my game ");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SetDataPath(kDataPathGameFile, folder_.c_str());
    // The dialog's results are 2 for a stored name, 1 for back and 0 for cancel; the two calls
    // further down check the others.
    EXPECT_EQ(ShowFileSaveDialog(nullptr), 2);
    // One entry means the refused name kept the same dialog open instead of starting a new one.
    EXPECT_EQ(gScript.seen, std::vector<std::string>{kFileSaveTemplate});
    EXPECT_EQ(gScript.defaultName, "1"); // current.qeg
    ASSERT_EQ(gWarnings.size(), 1u);
    // rfind from position 0 is a starts-with test: the warning begins with the refused name, and
    // the rest of its wording is left open.
    EXPECT_EQ(gWarnings[0].rfind("bad?", 0), 0u);
    // The blanks around the typed name are gone, and the folder and the extension have been added.
    EXPECT_EQ(lstrcmpiA(GetSelectedFilePath(), (folder_ + "my game.qeg").c_str()), 0);
    EXPECT_EQ(lstrcmpiA(GetDataPath(kDataPathGameFile, nullptr), folder_.c_str()), 0);
    SetModalDialogHook(
        [](HWND dialog, const char*) { PostMessageA(dialog, WM_COMMAND, kFileSaveBack, 0); });
    EXPECT_EQ(ShowFileSaveDialog(nullptr), 1);
    SetModalDialogHook(
        [](HWND dialog, const char*) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(ShowFileSaveDialog(nullptr), 0);
    // TearDown clears the dialog hook but not this one, so the test has to do it.
    SetMessageBoxHook(nullptr);
}

TEST_F(SaveFlowTest, DriveChooserGivesTheFolderWithoutItsBackslash)
{
    SetModalDialogHook([](HWND dialog, const char*) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    char chosen[MAX_PATH] = "unchanged";
    EXPECT_EQ(SelectCdRomDrive(nullptr, 'C', chosen, sizeof chosen), 1);
    EXPECT_STREQ(chosen, "C:");
    SetModalDialogHook(
        [](HWND dialog, const char*) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    // The first call wrote to the buffer. The marker is put back to show that cancel leaves it
    // alone.
    std::strcpy(chosen, "unchanged");
    EXPECT_EQ(SelectCdRomDrive(nullptr, 'C', chosen, sizeof chosen), 0);
    EXPECT_STREQ(chosen, "unchanged");
}

// What the panel showed, noted while it was open, since its controls no longer exist when
// ShowCampaignInfoDialog returns.
struct PanelSeen {
    std::string maxParties;
    std::vector<bool> types;
    std::vector<bool> countries;
};
PanelSeen gPanel;

TEST_F(SaveFlowTest, CommanderClassPanelNeedsItsPicture)
{
    char savedFolder[MAX_PATH];
    // The panel looks for its picture relative to the working directory, which belongs to the
    // whole process, so the old one is kept.
    GetCurrentDirectoryA(sizeof savedFolder, savedFolder);
    gWarnings.clear();
    SetMessageBoxHook(RecordWarning);
    // Without "..\bmp\classup.bmp": the warning, and the panel does not stay.
    CreateDirectoryA((folder_ + "cur").c_str(), nullptr);
    // From cur, the path "..\bmp" leads to the bmp folder inside the test's own folder.
    ASSERT_TRUE(SetCurrentDirectoryA((folder_ + "cur").c_str()));
    SetModalDialogHook(AnswerDialogs);
    // The result is 0 with and without the picture, so the warning and the unused hook are what
    // tell the cases apart.
    EXPECT_EQ(ShowCampaignInfoDialog(nullptr, kCampaignInfoClass), 0);
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0].rfind("CLASSUPBMP", 0), 0u);
    EXPECT_TRUE(gScript.seen.empty());
    // With it: the class's numbers, types and countries.
    CreateDirectoryA((folder_ + "bmp").c_str(), nullptr);
    const std::string picture = folder_ + "bmp\\classup.bmp";
    // Any bitmap will do, as the checks concern the controls and not the picture; the program's
    // logo is copied under the expected name.
    ASSERT_TRUE(
        CopyFileA((std::string(KORVAN_SOURCE_DIR) + "/resources/art/program/logo_s.bmp").c_str(),
                  picture.c_str(), FALSE));
    gPanel = PanelSeen{};
    SetModalDialogHook([](HWND dialog, const char*) {
        char text[16] = "";
        GetDlgItemTextA(dialog, kCampaignMaxParties, text, sizeof text);
        gPanel.maxParties = text;
        // The controls have consecutive ids, one for each entry of the class's weaponTypes. An
        // enabled control stands for a non-zero entry; the countries work the same way.
        for (int i = 0; i < 19; ++i)
            gPanel.types.push_back(IsWindowEnabled(GetDlgItem(dialog, kCampaignFirstType + i)));
        for (int i = 0; i < 11; ++i)
            gPanel.countries.push_back(
                IsWindowEnabled(GetDlgItem(dialog, kCampaignFirstCountry + i)));
        SaveWindowShot(dialog, "commander-class-panel.bmp");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowCampaignInfoDialog(nullptr, kCampaignInfoClass), 0);
    // Has to come before the clean-up: Windows does not remove a folder that is a process's
    // working directory.
    SetCurrentDirectoryA(savedFolder);
    SetMessageBoxHook(nullptr);
    DeleteFileA(picture.c_str());
    RemoveDirectoryA((folder_ + "bmp").c_str());
    RemoveDirectoryA((folder_ + "cur").c_str());
    const CommanderClass* table = LockCommanderClassTable();
    ASSERT_TRUE(table);
    // Copied by value, because the table pointer is to be used only between lock and unlock.
    const CommanderClass record = table[kCampaignInfoClass];
    UnlockCommanderClassTable();
    char expected[8];
    // The panel pads the number to two places, so 5 is expected as a blank and 5.
    std::snprintf(expected, sizeof expected, "%2d", record.maxParties);
    EXPECT_EQ(gPanel.maxParties, expected);
    // Checked with ASSERT because the loops below index these lists, which would be empty if the
    // hook had never run.
    ASSERT_EQ(gPanel.types.size(), 19u);
    ASSERT_EQ(gPanel.countries.size(), 11u);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(gPanel.types[i], record.weaponTypes[i] != 0) << i;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(gPanel.countries[i], record.countries[i] != 0) << i;
}

// ---- pictures of the dialogs (with KORVAN_SHOT_DIR) ---------------------------------------

// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using SaveFlowPictures = SaveFlowTest;
// The alias gives the suite a name of its own while it keeps SaveFlowTest's set-up and clean-up.
TEST_F(SaveFlowPictures, DialogPictures)
{
    if (!std::getenv("KORVAN_SHOT_DIR"))
        GTEST_SKIP() << "KORVAN_SHOT_DIR not set";
    SetModalDialogHook([](HWND dialog, const char* name) {
        if (std::strcmp(name, kSaveQuestionTemplate) == 0) {
            SaveWindowShot(dialog, "save-question.bmp");
            // Choosing save leads on to the file dialog, so one command gives both pictures. That
            // dialog is then cancelled, so the command returns 0 and writes nothing.
            PostMessageA(dialog, WM_COMMAND, kSaveButtonSave, 0);
        } else if (std::strcmp(name, kFileDialogHookName) == 0) {
            HWND edit = GetDlgItem(dialog, cmb13);
            SetWindowTextA(edit ? edit : GetDlgItem(dialog, edt1), "current.qeg");
            SaveWindowShot(dialog, "save-file-dialog.bmp");
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        } else {
            // Two dialogs are left here: the program's own save dialog, closed with cancel so that
            // it stores no name, and the version dialog, closed with OK.
            const bool own = std::strcmp(name, kFileSaveTemplate) == 0;
            SaveWindowShot(dialog, own ? "own-save-dialog.bmp" : "version-dialog.bmp");
            PostMessageA(dialog, WM_COMMAND, own ? IDCANCEL : IDOK, 0);
        }
    });
    StartAs(kGameKindFromMap);
    EXPECT_EQ(SaveGameCommand(nullptr, IDM_CLOSE_GAME), 0);
    ShowAboutBox(nullptr);
    ShowFileSaveDialog(nullptr);
}

} // namespace

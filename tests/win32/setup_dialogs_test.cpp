// The per-nation set-up dialog, the own file selection dialog and the
// class-up dialog, driven by messages over a program folder of their own.
#include <windows.h>

#include <gtest/gtest.h>

#include <direct.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "dialogs/nation_setup.h"
#include "dialogs/own_file_dialog.h"
#include "dialogs/production_types.h"
#include "dialogs/save_flow.h"
#include "display/dib_utils_win.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/pump_until.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// ---- boxes, dialogs and the port ----

std::vector<std::string> gBoxTexts;
// Filled in step with gBoxTexts: the same index in both belongs to the same box.
std::vector<std::string> gBoxCaptions;

// Takes the place of message boxes through SetMessageBoxHook, so no test waits for a click. A null
// text or caption is kept as an empty string, since a std::string cannot be made from null; the
// answer is IDOK.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxTexts.push_back(text ? text : "");
    gBoxCaptions.push_back(caption ? caption : "");
    return IDOK;
}

using DialogScript = void (*)(HWND dialog);
// A plain function pointer, so a script lambda cannot capture anything. Tests pass data in and out
// through globals or static locals. The script runs for every dialog that reaches the hook, also
// for one opened from inside another.
DialogScript gScript = nullptr;
// Gets its entry before the script runs, so a script can tell from the size which dialog it is in:
// 1 for the first, 2 for one opened on top of it.
std::vector<std::string> gTemplates;
// The command that ends a dialog once its script is done. SetUp puts it back to IDCANCEL, so a
// test that wants OK has to set it.
int gCloseWith = IDCANCEL;

// Runs for each modal dialog: notes the template, shows the window so that pictures can be taken,
// runs the script and then asks the dialog to close. The window is checked again after the script,
// which may have closed the dialog itself.
void RunScript(HWND dialog, const char* name)
{
    gTemplates.push_back(name ? name : "");
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    if (gScript && IsWindow(dialog))
        gScript(dialog);
    // The command is posted and not sent, so the dialog handles it from its message loop after
    // this function has returned.
    if (IsWindow(dialog))
        PostMessageA(dialog, WM_COMMAND, gCloseWith, 0);
}

// Counts the map redraws the dialogs ask for, so that a test can tell an accepted set-up (1) from
// a cancelled one (0).
struct RecordingPort : GameUiPort {
    void RedrawMapView() override { ++redraws; }
    int redraws = 0;
};

// Loads the expected text from the string table of the running test program, so the tests need no
// copy of the wording. An id without a string gives an empty text.
std::string String(int id)
{
    char text[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

std::string ControlText(HWND dialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// False for a disabled control and also for one the dialog does not have, since GetDlgItem then
// gives null.
bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// BM_CLICK is sent, so the button has told the dialog of the click before this returns, and the
// next line of a script can check the effect.
void Press(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

std::vector<std::string> ListRows(HWND dialog, int id)
{
    std::vector<std::string> rows;
    const int n = static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[512] = {};
        SendDlgItemMessageA(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// A failed open counts as a fatal failure, but ASSERT_TRUE leaves this function only; the caller
// goes on.
void WriteBytes(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f != nullptr);
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The music with a notify window and its files those of the test build's
// tree, the media recorded; all put back at the end.
struct RecordedMusic {
    // The recording is switched on before InitMusic so that whatever it sends is recorded too, and
    // the notify window has to exist before it is handed over.
    RecordedMusic()
    {
        SetDataPath(kDataPathMusic, music.c_str());
        notify = CreateWindowA("STATIC", "music", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        StartMediaRecording();
        InitMusic(notify);
    }
    // The music shuts down while the recording is still on and its notify window still exists;
    // only then do both go.
    ~RecordedMusic()
    {
        ShutdownMusic();
        StopMediaRecording();
        DestroyWindow(notify);
        gEnvSettings = savedSwitches;
    }
    // Members are initialised before the constructor's body runs, so this holds the switches as
    // they were before the test changes them.
    const EnvSettings savedSwitches = gEnvSettings;
    const std::string music = program_test::DistProgramFolder();
    HWND notify = nullptr;
};

class SetupDialogsTest : public ::testing::Test {
protected:
    // The lists and script are globals that outlive a test, so they are emptied first. The hooks
    // are in place before any data is loaded, so a box raised on the way is recorded. SetUpNations
    // comes last because it writes into the tables AllocGameData made.
    void SetUp() override
    {
        gBoxTexts.clear();
        gBoxCaptions.clear();
        gScript = nullptr;
        gTemplates.clear();
        gCloseWith = IDCANCEL;
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(RunScript);
        previous_ = SetGameUi(&port_);
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_.Path().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        // The scratch program folder gets the built-in production types as a file, because the
        // set-up dialog does not stay open without one.
        size_t size = 0;
        const uint8_t* image =
            LoadBuiltinResource(kProductionTypeResourceType, IDR_PRODUCTION_TYPES, &size);
        ASSERT_TRUE(image != nullptr);
        WriteBytes(program_.Path() + kProductFileName, image, size);
        SetUpNations();
    }

    // The hooks stay until the data, the folder and the port are back, so a box raised meanwhile
    // is still recorded. The file kind is set back to a map because a test may have made it a
    // saved game.
    void TearDown() override
    {
        ResetChildWindowManager();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetGameUi(previous_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetLoadedFileKind(kFileKindMap);
    }

    // Blue and Red played by people, Green by the computer, Yellow absent.
    static void SetUpNations()
    {
        GameHeader* header = GetGameHeader();
        std::strcpy(header->mapTitle, "Test map");
        header->productionTypesInUse = 1;
        header->fogOfWar = 1;
        const char* names[4] = {"Blue land", "Red land", "Green land", "Yellow land"};
        const uint8_t controllers[4] = {kControllerHuman, kControllerHuman, kControllerComputer,
                                        kControllerAbsent};
        Nation* nations = GetNationTable();
        for (int n = 0; n < 4; ++n) {
            // Clears the whole field first, so nothing of a longer earlier name is left behind the
            // terminator.
            std::memset(nations[n].name, 0, sizeof nations[n].name);
            std::strcpy(nations[n].name, names[n]);
            nations[n].controller = controllers[n];
            nations[n].thinkLevel = 2;
            // Bit k stands for nation k. Each nation starts allied with itself alone: 1, 2, 4 and
            // 8.
            nations[n].allianceMask = static_cast<uint8_t>(1u << n);
            nations[n].musicTrack = static_cast<uint8_t>(n);
            // Blue gets 1000, Red 2000, Green 3000 and Yellow 4000, so a budget shown in the
            // dialog tells which nation it belongs to.
            nations[n].funds = 1000u * static_cast<uint32_t>(n + 1);
            nations[n].productionType = static_cast<uint8_t>(n);
        }
        SetLoadedFileKind(kFileKindMap);
    }

    RecordingPort port_;
    // Made together with the fixture object, so its path is ready when SetUp runs and still there
    // when TearDown does.
    program_test::ScratchProgram program_{"setupdlg"};
    GameUiPort* previous_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

// ---- the per-nation set-up ----

TEST(NationSetupRules, PlayersAndEnemies)
{
    // The cases that pass are those with at least two controllers other than 0, 1 and 4: {2, 3, 0,
    // 0} has two, while {4, 4, 3, 0} has one.
    struct PlayerCase {
        uint8_t controllers[4];
        bool passes;
    };
    const PlayerCase players[] = {
        {{2, 3, 0, 0}, true},  {{2, 4, 0, 0}, false}, {{5, 8, 1, 1}, true},
        {{2, 0, 1, 0}, false}, {{4, 4, 3, 0}, false}, {{6, 3, 9, 0}, true},
    };
    // The controllers are turned into int for the failure message, since a uint8_t would be
    // printed as a character.
    for (const PlayerCase& c : players)
        EXPECT_EQ(CheckPlayerSetting(c.controllers), c.passes)
            << int{c.controllers[0]} << int{c.controllers[1]} << int{c.controllers[2]};

    // The nation is an index from 0, and its own mask decides. In the fourth case nation 1 has
    // mask 3, which covers nations 0 and 1; nation 2 takes part and is outside it, so there is an
    // enemy. In the last case 15 covers all four.
    struct EnemyCase {
        uint8_t controllers[4];
        uint8_t masks[4];
        int nation;
        bool enemy;
    };
    const EnemyCase enemies[] = {
        {{2, 3, 0, 0}, {1, 2, 4, 8}, 0, true},
        {{2, 3, 0, 0}, {3, 3, 4, 8}, 0, false}, // allied with the only other player
        {{2, 3, 1, 0}, {3, 3, 4, 8}, 1, false}, // nation 3 does not take part
        {{2, 3, 3, 0}, {3, 3, 4, 8}, 1, true},
        {{2, 3, 3, 2}, {15, 15, 15, 15}, 2, false},
    };
    for (const EnemyCase& c : enemies)
        EXPECT_EQ(HasEnemyNation(c.controllers, c.masks, c.nation), c.enemy) << c.nation;
}

TEST_F(SetupDialogsTest, SetUpShowsEachNationAndWritesOnlyOnOk)
{
    gCloseWith = IDC_SETUP_OK;
    gScript = [](HWND dialog) {
        EXPECT_EQ(ControlText(dialog, IDC_SETUP_MAP_TITLE), "Test map");
        EXPECT_EQ(ControlText(dialog, IDC_SETUP_NATION_NAME), "Blue land");
        EXPECT_TRUE(Checked(dialog, IDC_SETUP_HUMAN));
        EXPECT_TRUE(Checked(dialog, IDC_SETUP_NORMAL));
        EXPECT_TRUE(Checked(dialog, IDC_SETUP_FOG));
        EXPECT_TRUE(Enabled(dialog, IDC_SETUP_FOG));
        EXPECT_TRUE(Checked(dialog, IDC_SETUP_FIRST_ALLY));
        // The dialog opens on Blue, nation 0, so the first ally box is Blue's own: ticked, and
        // disabled so that a nation cannot leave itself.
        EXPECT_FALSE(Enabled(dialog, IDC_SETUP_FIRST_ALLY));
        EXPECT_EQ(ControlText(dialog, IDC_SETUP_BUDGET), "1000");
        SaveWindowShot(dialog, "nation_setup.bmp");
        // Blue: budget and an alliance with Green.
        SetDlgItemTextA(dialog, IDC_SETUP_BUDGET, "2500");
        // The ally boxes have consecutive ids in nation order, so adding 2 gives Green.
        Press(dialog, IDC_SETUP_FIRST_ALLY + 2);
        EXPECT_TRUE(Checked(dialog, IDC_SETUP_FIRST_ALLY + 2));
        // The scroll bar to Red: played by the computer, thinking hard.
        SendMessageA(dialog, WM_HSCROLL, SB_LINERIGHT,
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SETUP_SCROLL)));
        EXPECT_EQ(ControlText(dialog, IDC_SETUP_NATION_NAME), "Red land");
        EXPECT_EQ(ControlText(dialog, IDC_SETUP_BUDGET), "2000");
        // The box now speaks for Red, whose mask is still 2, so the alliance just made between
        // Blue and Green does not show here.
        EXPECT_FALSE(Checked(dialog, IDC_SETUP_FIRST_ALLY + 2));
        Press(dialog, IDC_SETUP_COMPUTER);
        Press(dialog, IDC_SETUP_HARD);
        // Red joining Blue and Green would leave it no enemy.
        Press(dialog, IDC_SETUP_FIRST_ALLY);
        EXPECT_FALSE(Checked(dialog, IDC_SETUP_FIRST_ALLY));
        ASSERT_EQ(gBoxTexts.size(), 1u);
        EXPECT_EQ(gBoxTexts[0], String(IDS_NO_ENEMY_LEFT));
    };
    EXPECT_EQ(OpenGameSetDialog(nullptr), 1);
    ASSERT_EQ(gTemplates.size(), 1u);
    EXPECT_EQ(gTemplates[0], "GameSetDialogBox");
    const Nation* nations = GetNationTable();
    EXPECT_EQ(nations[0].funds, 2500u);
    // 0x5 is bit 0 for Blue and bit 2 for Green. The alliance was ticked on Blue's page alone, yet
    // Green's mask has to get it as well; Red, whose attempt was refused, keeps 0x2.
    EXPECT_EQ(nations[0].allianceMask, 0x5);
    EXPECT_EQ(nations[2].allianceMask, 0x5);
    EXPECT_EQ(nations[1].allianceMask, 0x2);
    EXPECT_EQ(nations[1].controller, kControllerComputer);
    // The hard button is level 3; SetUpNations gave every nation 2, which the dialog showed as
    // normal.
    EXPECT_EQ(nations[1].thinkLevel, 3);
    EXPECT_EQ(port_.redraws, 1) << "the view reset and drawn again";
}

TEST_F(SetupDialogsTest, SetUpRefusesTooFewPlayersAndCancelKeepsTheNations)
{
    gCloseWith = IDC_SETUP_CANCEL;
    gScript = [](HWND dialog) {
        // Blue steps out: only Red and Green are left, which passes; then
        // Red too, which does not.
        Press(dialog, IDC_SETUP_NOT_PLAYING);
        SendMessageA(dialog, WM_HSCROLL, SB_LINERIGHT,
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SETUP_SCROLL)));
        Press(dialog, IDC_SETUP_NOT_PLAYING);
        Press(dialog, IDC_SETUP_OK);
        // One box in all: neither step out raised one by itself, only OK did, with Green the last
        // nation taking part. The dialog has to stay open after that, and it is RunScript's cancel
        // command that ends it.
        ASSERT_EQ(gBoxTexts.size(), 1u);
        EXPECT_EQ(gBoxTexts[0], String(IDS_BAD_PLAYER_SETTING));
        EXPECT_TRUE(IsWindowVisible(dialog));
    };
    GetGameHeader()->currentNation = 1;
    // Viewing nation 4 is outside the table's indexes 0 to 3, so finding 1, the current nation,
    // afterwards shows that the view was reset even though the dialog was cancelled.
    GetGameHeader()->viewingNation = 4;
    EXPECT_EQ(OpenGameSetDialog(nullptr), 0);
    EXPECT_EQ(GetNationTable()[0].controller, kControllerHuman);
    EXPECT_EQ(GetNationTable()[1].controller, kControllerHuman);
    EXPECT_EQ(GetGameHeader()->viewingNation, 1) << "the view reset, not drawn";
    EXPECT_EQ(port_.redraws, 0);
}

TEST_F(SetupDialogsTest, SpeakerPlaysTheShownNationsAnthemAfterStoppingTheMusic)
{
    // The music switched on, a track playing when the dialog opens.
    RecordedMusic recorded;
    const std::string& music = recorded.music;
    gEnvSettings.musicSw = 1;
    // This track is the one that the expected "close 1" stops. The number in the cues goes up with
    // each track opened, so Blue's anthem is 2 and Red's is 3.
    PlayMusicTrack(3);
    // Drops the cues of starting up and of the track above, so the list begins with what opening
    // the dialog does.
    ClearMediaCues();
    gScript = [](HWND dialog) {
        Press(dialog, IDC_SETUP_SPEAKER);
        SendMessageA(dialog, WM_HSCROLL, SB_LINERIGHT,
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SETUP_SCROLL)));
        Press(dialog, IDC_SETUP_SPEAKER);
    };
    OpenGameSetDialog(nullptr);
    // Read while the recording is still on; the destructor of recorded shuts the music down and
    // would come too late for this.
    const std::vector<std::string> cues = GetMediaCues();
    // Opening stops the music and any move sound; each press stops what
    // plays and starts the shown nation's anthem (Blue's track 0, then Red's
    // track 1).
    const std::vector<std::string> expected = {
        "close 1",       "sound stop", "open sequencer " + music + "Blue.mid",
        "play 2 notify", "close 2",    "open sequencer " + music + "Red.mid",
        "play 3 notify"};
    EXPECT_EQ(cues, expected);
}

// Opening stops the jukebox (it is off afterwards, so that its button
// starts it again) and any move sound, not only the music.
TEST_F(SetupDialogsTest, SetUpStopsTheJukeboxAndTheMoveSound)
{
    RecordedMusic recorded;
    const std::string& music = recorded.music;
    gEnvSettings.soundEffectSw = 1;
    SelectJukeboxTrack(kThemeTrack);
    ToggleJukebox(); // the jukebox plays the theme
    ClearMediaCues();
    // Static because the script cannot capture. It keeps its content if the test is repeated in
    // one run, hence the clear.
    static std::vector<std::string> atOpening;
    atOpening.clear();
    gScript = [](HWND) { atOpening = GetMediaCues(); };
    OpenGameSetDialog(nullptr);
    // Leaves out what the dialog itself caused, so the first cue below belongs to the toggle.
    ClearMediaCues();
    ToggleJukebox(); // off while the dialog ran: this starts it anew
    const std::vector<std::string> afterwards = GetMediaCues();
    const std::vector<std::string> expected = {"close 1", "sound stop"};
    EXPECT_EQ(atOpening, expected);
    // Fatal on purpose: front() on an empty vector is undefined.
    ASSERT_FALSE(afterwards.empty());
    EXPECT_EQ(afterwards.front(), "open sequencer " + music + "Theme.mid");
}

// The country information button shows the information of the nation the
// dialog shows.
TEST_F(SetupDialogsTest, CountryInfoButtonShowsTheShownNationsInformation)
{
    gScript = [](HWND dialog) {
        // The same script runs in both dialogs. With one template noted it is in the set-up
        // dialog, where it moves on to Red and presses the button. That opens the second dialog,
        // in which the script just takes a picture and leaves the closing to RunScript.
        if (gTemplates.size() != 1) {
            SaveWindowShot(dialog, "country_info.bmp");
            return;
        }
        SendMessageA(dialog, WM_HSCROLL, SB_LINERIGHT,
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SETUP_SCROLL)));
        Press(dialog, IDC_SETUP_COUNTRY_INFO);
    };
    OpenGameSetDialog(nullptr);
    ASSERT_EQ(gTemplates.size(), 2u);
    EXPECT_EQ(gTemplates[1], "StateDialogBox");
}

TEST_F(SetupDialogsTest, SetUpTemplateFollowsTheHeaderAndASavedGameKeepsItsFog)
{
    // Without production types in use, the second template is chosen, which has no type list.
    GetGameHeader()->productionTypesInUse = 0;
    SetLoadedFileKind(kFileKindSavedGame);
    gScript = [](HWND dialog) {
        EXPECT_TRUE(GetDlgItem(dialog, IDC_SETUP_TYPE_LIST) == nullptr);
        // The header still has its fog set; it is the saved-game kind that locks the box. With a
        // map the same box is enabled.
        EXPECT_FALSE(Enabled(dialog, IDC_SETUP_FOG));
    };
    OpenGameSetDialog(nullptr);
    ASSERT_EQ(gTemplates.size(), 1u);
    EXPECT_EQ(gTemplates[0], "GameSetDialogBox2");

    // Without the production-type file the dialog does not stay.
    DeleteFileA((program_.Path() + kProductFileName).c_str());
    // Empties what the first opening recorded, so that the one box expected below belongs to the
    // second.
    gTemplates.clear();
    gBoxCaptions.clear();
    EXPECT_EQ(OpenGameSetDialog(nullptr), 0);
    ASSERT_EQ(gBoxCaptions.size(), 1u);
    EXPECT_EQ(gBoxCaptions[0], "product.zrp");
}

// ---- the own file dialog ----

TEST(OwnFileDialogRules, CommentLinesHoldAtMost28Bytes)
{
    // A bare window is enough as the dialog here, since the comment list is looked up by its id.
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OWN_COMMENTS)),
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(list != nullptr);
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // One character of two bytes in Shift JIS, which a line break must not split.
    const std::string kanji = "\x8a\xbf"; // 漢
    // Thirty letters break into 28 and 2, and the empty line between two line feeds is dropped.
    // After 27 letters the two-byte character would end at byte 29, so it moves whole to the next
    // line; after 26 it ends at 28 and stays.
    const Case cases[] = {
        {std::string(30, 'a'), {std::string(28, 'a'), "aa"}},
        {"abc\n\ndef", {"abc", "def"}},
        {"ab\r\ncd", {"ab", "cd"}},
        {std::string(27, 'b') + kanji + "c", {std::string(27, 'b'), kanji + "c"}},
        {std::string(26, 'b') + kanji, {std::string(26, 'b') + kanji}},
    };
    for (const Case& c : cases) {
        // The same list is filled once per case, so the filling has to remove the rows of the case
        // before.
        FillOwnCommentList(dialog, c.text.c_str());
        EXPECT_EQ(ListRows(dialog, IDC_OWN_COMMENTS), c.lines) << c.text;
    }
    DestroyWindow(dialog);
}

class OwnFileDialogTest : public SetupDialogsTest {
protected:
    void SetUp() override
    {
        // Comes first because the folder lies inside the scratch program folder and the hooks must
        // be in place.
        SetupDialogsTest::SetUp();
        folder_ = program_.Path() + "Maps\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA((folder_ + "sub").c_str(), nullptr);
        CopyFileA((program_.Path() + "map002.ktm").c_str(), (folder_ + "first.qem").c_str(), FALSE);
        // It has a map's extension but five bytes of content, so it is listed and then fails when
        // it is previewed.
        WriteBytes(folder_ + "broken.qem", "ZRMAP", 5);
        WriteBytes(folder_ + "notes.txt", "x", 1);
        // The extension fits, so it is the hidden attribute alone that must keep this file out of
        // the list.
        WriteBytes(folder_ + "hidden.qem", "x", 1);
        SetFileAttributesA((folder_ + "hidden.qem").c_str(), FILE_ATTRIBUTE_HIDDEN);
        // Kept as a copy, because the next call replaces the path.
        std::snprintf(savedMapPath_, sizeof savedMapPath_, "%s",
                      GetDataPath(kDataPathMapFile, nullptr));
        SetDataPath(kDataPathMapFile, folder_.c_str());
    }

    // The folders can be removed only when empty. A test that adds a file of another name here has
    // to delete it itself.
    void TearDown() override
    {
        SetDataPath(kDataPathMapFile, savedMapPath_);
        SetFileAttributesA((folder_ + "hidden.qem").c_str(), FILE_ATTRIBUTE_NORMAL);
        for (const char* name : {"first.qem", "broken.qem", "notes.txt", "hidden.qem"})
            DeleteFileA((folder_ + name).c_str());
        RemoveDirectoryA((folder_ + "sub").c_str());
        RemoveDirectoryA(folder_.c_str());
        SetupDialogsTest::TearDown();
    }

    std::string folder_;
    char savedMapPath_[300] = "";
};

// Carries the expected lower-cased folder into the scripts, which cannot capture it.
std::string gFolder;

// A path as the dialog shows it once its drive was made current: the
// letters A-Z lower-cased.
std::string Lower(std::string path)
{
    for (char& c : path)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return path;
}

// Windows ends the current folder with a backslash only at a drive's root, as in "C:\". One is
// added elsewhere so the text can be compared with the dialog's label. If the call fails the text
// stays empty.
std::string CurrentFolder()
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string text = folder;
    if (!text.empty() && text.back() != '\\')
        text += '\\';
    return text;
}

// The current folder put back at the end of a test.
struct KeepCurrentFolder {
    // Works through its destructor, so the folder is put back also when an assertion leaves the
    // test early.
    KeepCurrentFolder() { GetCurrentDirectoryA(sizeof saved, saved); }
    ~KeepCurrentFolder() { SetCurrentDirectoryA(saved); }
    char saved[MAX_PATH] = "";
};

// Selecting a row by message makes a list box send no notification, so the WM_COMMAND a user's
// click would cause is sent by hand. With twice set, the double click comes alone, without a
// selection change before it. A text not in the list ends this function, not the script.
void ClickListRow(HWND dialog, int list, const char* text, bool twice)
{
    const LRESULT row = SendDlgItemMessageA(
        dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(row, 0) << text;
    SendDlgItemMessageA(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, twice ? LBN_DBLCLK : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

TEST_F(OwnFileDialogTest, BrowsesPreviewsAndChoosesAMap)
{
    const KeepCurrentFolder keep;
    gFolder = Lower(folder_);
    gCloseWith = IDC_OWN_CANCEL;
    gScript = [](HWND dialog) {
        // The files were created the other way round, so this order is the list's own sorting. The
        // text file and the hidden map are missing from it.
        const std::vector<std::string> files = {"broken.qem", "first.qem"};
        EXPECT_EQ(ListRows(dialog, IDC_OWN_FILE_LIST), files);
        const std::vector<std::string> folders = ListRows(dialog, IDC_OWN_FOLDER_LIST);
        EXPECT_NE(std::find(folders.begin(), folders.end(), "[sub]"), folders.end());
        EXPECT_NE(std::find(folders.begin(), folders.end(), "[..]"), folders.end());
        EXPECT_EQ(std::find(folders.begin(), folders.end(), "[.]"), folders.end());
        EXPECT_EQ(ControlText(dialog, IDC_OWN_FOLDER_LABEL), gFolder);
        EXPECT_FALSE(Enabled(dialog, IDC_OWN_OK));
        EXPECT_FALSE(Enabled(dialog, IDC_OWN_IMAGE));

        // A map: its title, page 0 of its comment, the buttons of its nations.
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "first.qem", false);
        EXPECT_EQ(ControlText(dialog, IDC_OWN_NAME), "first.qem");
        EXPECT_FALSE(ControlText(dialog, IDC_OWN_TITLE).empty());
        EXPECT_TRUE(Enabled(dialog, IDC_OWN_OK));
        EXPECT_TRUE(Enabled(dialog, IDC_OWN_IMAGE));
        EXPECT_TRUE(Enabled(dialog, IDC_OWN_BUILDING));
        EXPECT_FALSE(Enabled(dialog, IDC_OWN_UNIT));
        EXPECT_TRUE(Enabled(dialog, IDC_OWN_PAGE_ALL));
        SaveWindowShot(dialog, "own_file_dialog.bmp");
        EXPECT_TRUE(gBoxTexts.empty());

        // A file that is no map: reported, the preview emptied.
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "broken.qem", false);
        ASSERT_EQ(gBoxTexts.size(), 1u);
        // The message is the full path, with the folder in lower case, followed by the text of
        // string 22001.
        EXPECT_EQ(gBoxTexts[0], gFolder + "broken.qem" + String(22001));
        EXPECT_TRUE(ControlText(dialog, IDC_OWN_TITLE).empty());

        // Into the sub-folder and back.
        ClickListRow(dialog, IDC_OWN_FOLDER_LIST, "[sub]", true);
        EXPECT_EQ(ControlText(dialog, IDC_OWN_FOLDER_LABEL), gFolder + "sub\\");
        // The sub-folder has no maps. Changing folder must also drop the name and disable OK, or
        // the earlier choice could still be confirmed from the wrong place.
        EXPECT_TRUE(ListRows(dialog, IDC_OWN_FILE_LIST).empty());
        EXPECT_FALSE(Enabled(dialog, IDC_OWN_OK));
        EXPECT_TRUE(ControlText(dialog, IDC_OWN_NAME).empty());
        ClickListRow(dialog, IDC_OWN_FOLDER_LIST, "[..]", true);
        EXPECT_EQ(ControlText(dialog, IDC_OWN_FOLDER_LABEL), gFolder);

        // A double click on the map chooses it.
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "first.qem", true);
    };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 1);
    ASSERT_EQ(gTemplates.size(), 1u);
    EXPECT_EQ(gTemplates[0], "FILESELECTDIALOGBOX");
    EXPECT_EQ(std::string(GetCurrentFilePath()), Lower(folder_) + "first.qem");
    // A choice also stores its folder as the map folder, now in lower case;
    // CancelAndABlankNameChooseNothing checks that it stays as it was without one.
    EXPECT_EQ(std::string(GetDataPath(kDataPathMapFile, nullptr)), Lower(folder_));
}

// Opening lower-cases the folder's text as it makes its drive current; a
// folder or a drive chosen becomes the current folder.
TEST_F(OwnFileDialogTest, FolderAndDriveChoicesBecomeTheCurrentFolder)
{
    const KeepCurrentFolder keep;
    // If the path had no capitals, the lower-casing this test looks for could not be seen.
    ASSERT_NE(Lower(folder_), folder_) << "the test's folder needs capitals";
    // Starts outside the map folder, so the folders seen later were made current by the dialog.
    SetCurrentDirectoryA(program_.Path().c_str());
    gFolder = Lower(folder_);
    static std::vector<std::string> seen;
    seen.clear();
    gScript = [](HWND dialog) {
        seen.push_back(ControlText(dialog, IDC_OWN_FOLDER_LABEL));
        ClickListRow(dialog, IDC_OWN_FOLDER_LIST, "[sub]", true);
        seen.push_back(Lower(CurrentFolder()));
        ClickListRow(dialog, IDC_OWN_FOLDER_LIST, "[..]", true);
        seen.push_back(Lower(CurrentFolder()));
        // Windows lists drives in the form "[-c-]", and the -1 makes the search cover the whole
        // box.
        const LRESULT row =
            SendDlgItemMessageA(dialog, IDC_OWN_DRIVE_LIST, CB_FINDSTRINGEXACT,
                                static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[-c-]"));
        ASSERT_GE(row, 0);
        SendDlgItemMessageA(dialog, IDC_OWN_DRIVE_LIST, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // CB_SETCURSEL does not notify the dialog, so the selection change is sent by hand, as in
        // ClickListRow.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OWN_DRIVE_LIST, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_OWN_DRIVE_LIST)));
        seen.push_back(Lower(CurrentFolder()));
        seen.push_back(ControlText(dialog, IDC_OWN_FOLDER_LABEL));
    };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 0);
    const std::vector<std::string> expected = {gFolder, gFolder + "sub\\", gFolder, "c:\\", "c:\\"};
    EXPECT_EQ(seen, expected);
}

// A saved game has no comment pages to choose: its click leaves the page
// buttons as they were (disabled since the folder was listed); a map enables
// "All" and its nations' buttons.
TEST_F(OwnFileDialogTest, PageButtonsAreAMapsOnly)
{
    const KeepCurrentFolder keep;
    ASSERT_TRUE(
        CopyFileA((std::string(KORVAN_SOURCE_DIR) + "/tests/maps/fixture_skirmish.qeg").c_str(),
                  (folder_ + "game.qeg").c_str(), FALSE));
    char savedGamePath[300];
    std::snprintf(savedGamePath, sizeof savedGamePath, "%s",
                  GetDataPath(kDataPathGameFile, nullptr));
    // Saved games are listed from a data path of their own. The fixture looks after the map path
    // only, so this test saves this one and puts it back itself.
    SetDataPath(kDataPathGameFile, folder_.c_str());
    static std::vector<bool> pages;
    pages.clear();
    gScript = [](HWND dialog) {
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "game.qeg", false);
        EXPECT_FALSE(ControlText(dialog, IDC_OWN_TITLE).empty());
        EXPECT_TRUE(Enabled(dialog, IDC_OWN_OK));
        for (int i = 0; i < 5; ++i)
            pages.push_back(Enabled(dialog, IDC_OWN_PAGE_ALL + i));
    };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindSavedGame), 0);
    SetDataPath(kDataPathGameFile, savedGamePath);
    // TearDown does not know this file, and the folder could not be removed with it inside.
    DeleteFileA((folder_ + "game.qeg").c_str());
    EXPECT_EQ(pages, std::vector<bool>(5, false));
}

// Campaign files are listed from the current folder, and the commander-class
// panel of class 2 stands beside the dialog (over it where the screen has no
// room), its picture "..\bmp\classup.bmp"
// of the current folder; without the picture the warning comes once and no
// panel stays.
struct CampaignSeen {
    std::vector<std::string> files;
    std::string label;
    std::string maxParties;
    bool panelOnScreen = false;
    // The number found by the latest look, not a running total.
    int panels = 0;
    // Valid only while the dialog is open; the picture of the panel is taken inside the script for
    // that reason.
    HWND panel = nullptr;
};
CampaignSeen gCampaign;

// Called for each top-level window of the thread. A window counts if the dialog owns it, its
// caption matches and it is visible. Returning TRUE in every case keeps the search going, so a
// second panel would be counted too.
BOOL CALLBACK CountPanel(HWND window, LPARAM owner)
{
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (GetWindow(window, GW_OWNER) != reinterpret_cast<HWND>(owner) ||
        std::strcmp(caption, "キャンペーン情報") != 0 || !IsWindowVisible(window))
        return TRUE;
    ++gCampaign.panels;
    char text[16] = "";
    GetDlgItemTextA(window, kCampaignMaxParties, text, sizeof text);
    gCampaign.maxParties = text;
    RECT panel{}, area{};
    GetWindowRect(window, &panel);
    // The work area leaves out the taskbar, so on screen here means wholly inside the part that
    // windows can use.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    gCampaign.panelOnScreen = panel.left >= area.left && panel.top >= area.top &&
                              panel.right <= area.right && panel.bottom <= area.bottom;
    gCampaign.panel = window;
    return TRUE;
}

void LookAtCampaignListing(HWND dialog)
{
    gCampaign.files = ListRows(dialog, IDC_OWN_FILE_LIST);
    gCampaign.label = ControlText(dialog, IDC_OWN_FOLDER_LABEL);
    // Repainted a few times: the panel is made once.
    for (int i = 0; i < 3; ++i) {
        // RDW_UPDATENOW has the dialog painted before the call returns, so each round is a real
        // repaint.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // The wait ends with a panel or, when the picture is missing, with the warning. The count
        // starts from zero at each look, so one panel found many times still counts as one.
        win_test::PumpUntil([&] {
            gCampaign.panels = 0;
            EnumThreadWindows(GetCurrentThreadId(), CountPanel, reinterpret_cast<LPARAM>(dialog));
            return gCampaign.panels > 0 || !gBoxTexts.empty();
        });
    }
    if (gCampaign.panels) {
        SaveWindowShot(dialog, "own_file_dialog_campaign.bmp");
        SaveWindowShot(gCampaign.panel, "own_file_dialog_campaign_panel.bmp");
    }
}

TEST_F(OwnFileDialogTest, CampaignFilesAreTheCurrentFoldersWithTheClassPanel)
{
    const KeepCurrentFolder keep;
    // The file lies in the sub-folder and the map folder is its parent, so finding it listed shows
    // that the current folder was used.
    WriteBytes(folder_ + "sub\\war.zrc", "x", 1);
    ASSERT_TRUE(SetCurrentDirectoryA((folder_ + "sub").c_str()));
    // No picture: the warning once, no panel.
    gCampaign = CampaignSeen{};
    gScript = LookAtCampaignListing;
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindCampaign), 0);
    EXPECT_EQ(gCampaign.files, std::vector<std::string>{"war.zrc"});
    EXPECT_EQ(gCampaign.label, Lower(folder_) + "sub\\");
    EXPECT_EQ(gCampaign.panels, 0);
    ASSERT_EQ(gBoxTexts.size(), 1u);
    EXPECT_EQ(gBoxTexts[0], "CLASSUPBMP" + String(22002));

    // With the picture: the panel of class 2, owned by the dialog.
    CreateDirectoryA((folder_ + "bmp").c_str(), nullptr);
    // From the sub-folder, "..\bmp\classup.bmp" is this file in the bmp folder beside it.
    ASSERT_TRUE(CopyFileA((program_.Path() + "logo_s.bmp").c_str(),
                          (folder_ + "bmp\\classup.bmp").c_str(), FALSE));
    // Set again, because the dialog that has just run may have changed the current folder.
    ASSERT_TRUE(SetCurrentDirectoryA((folder_ + "sub").c_str()));
    gBoxTexts.clear();
    gCampaign = CampaignSeen{};
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindCampaign), 0);
    // The files go before the checks that can end the test, so TearDown finds the folders as it
    // expects them.
    DeleteFileA((folder_ + "bmp\\classup.bmp").c_str());
    RemoveDirectoryA((folder_ + "bmp").c_str());
    DeleteFileA((folder_ + "sub\\war.zrc").c_str());
    EXPECT_TRUE(gBoxTexts.empty());
    EXPECT_EQ(gCampaign.panels, 1);
    EXPECT_TRUE(gCampaign.panelOnScreen);
    const CommanderClass* table = LockCommanderClassTable();
    ASSERT_TRUE(table);
    char expected[8];
    // The format pads to two places: a value of 8 is shown as " 8", with the blank in front.
    std::snprintf(expected, sizeof expected, "%2d", table[kCampaignInfoClass].maxParties);
    UnlockCommanderClassTable();
    EXPECT_EQ(gCampaign.maxParties, expected);
}

TEST_F(OwnFileDialogTest, AClickOnAMapsPreviewTablesItsBuildings)
{
    // The counts the table shows are the file's, as the game would count
    // them once the map is loaded, whatever game runs.
    FilePreview preview;
    // Counts from the preview first, then loads the same file and counts from the game, so the two
    // tables come by different routes.
    ASSERT_EQ(ReadFilePreview((folder_ + "first.qem").c_str(), &preview), 1);
    const SiteCountTable shown = PreviewSiteCounts(preview);
    ASSERT_EQ(LoadGameFileOfKind(kFileKindMap, (folder_ + "first.qem").c_str()), 1);
    const SiteCountTable loaded = BuildSiteCountTable();
    for (int row = 0; row < kSiteCountRows; ++row)
        for (int column = 0; column < kSiteCountColumns; ++column)
            EXPECT_EQ(shown.counts[row][column], loaded.counts[row][column])
                << row << "," << column;
    // Two tables full of zeros would agree as well; this makes sure there was something to count.
    EXPECT_GT(shown.counts[kSiteCountRows - 1][0], 0) << "no capitals counted";

    // The click inside the square of a previewed map opens the table.
    gScript = [](HWND dialog) {
        // The script runs again inside the table's own dialog, known by this control, and has
        // nothing to do there.
        if (GetDlgItem(dialog, IDC_SITE_COUNT_TABLE))
            return;
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "first.qem", false);
        RECT box;
        GetWindowRect(GetDlgItem(dialog, IDC_OWN_PREVIEW_BOX), &box);
        // The box is in screen coordinates, but a mouse message carries those of the window's
        // client area. The rectangle is converted as its two corner points, hence the 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        const LPARAM centre = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 0);
    ASSERT_EQ(gTemplates.size(), 2u);
    EXPECT_EQ(gTemplates[1], kSiteCountTemplate);
}

TEST_F(OwnFileDialogTest, CancelAndABlankNameChooseNothing)
{
    gScript = [](HWND dialog) {
        // Three blanks are not an empty field, so this shows that a name of blanks alone is
        // refused and the dialog stays.
        SetDlgItemTextA(dialog, IDC_OWN_NAME, "   ");
        Press(dialog, IDC_OWN_OK);
        EXPECT_TRUE(IsWindowVisible(dialog));
    };
    // Sets a name beforehand, so the empty path at the end comes from the opening and not from
    // never having been set.
    SetCurrentFileName("before.qem");
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 0);
    // Opening cleared the current file path; nothing chosen set it again.
    EXPECT_STREQ(GetCurrentFilePath(), "");
    // Still with its capitals: opening lower-cases the text it shows, but the stored folder
    // changes only with a choice.
    EXPECT_EQ(std::string(GetDataPath(kDataPathMapFile, nullptr)), folder_);
}

// The drive letter of a path in lower case, and another drive the test
// machine has (C: and Z: both exist under Wine).
int DriveOf(const std::string& path)
{
    // Counts from 1 as _chdrive and _getdrive do: "C:\maps" gives 3.
    return std::tolower(static_cast<unsigned char>(path[0])) - 'a' + 1;
}

int OtherDrive(const std::string& path)
{
    // Gives Z:, drive 26, for a path on C:, and C:, drive 3, for any other path.
    return DriveOf(path) == 3 ? 26 : 3;
}

std::string DriveRoot(int drive)
{
    // The way back from a drive number: 3 gives "C:\".
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\";
}

// Opening makes the folder's drive current; a folder that cannot be listed
// starts again from the program's first data folder, whose drive becomes
// current, and a choice there still updates the map folder.
TEST_F(OwnFileDialogTest, OpeningAndTheDefaultFolderMakeTheirDriveCurrent)
{
    char savedCurrent[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof savedCurrent, savedCurrent);
    const int home = DriveOf(folder_);
    const int other = OtherDrive(folder_);
    // Starts on the other drive, so finding the home drive in the script must be the dialog's
    // doing.
    ASSERT_EQ(_chdrive(other), 0);
    static int driveAtOpening;
    driveAtOpening = 0;
    gScript = [](HWND) { driveAtOpening = _getdrive(); };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 0);
    EXPECT_EQ(driveAtOpening, home);

    // The map folder gone, on the other drive: error 100, and the listing
    // of data path 0 (this test's maps folder) on its own drive.
    char savedRoot[300];
    std::snprintf(savedRoot, sizeof savedRoot, "%s", GetDataPath(kDataPathZr, nullptr));
    // The fallback folder is pointed at the test's maps, so that the default listing has a map to
    // choose.
    SetDataPath(kDataPathZr, folder_.c_str());
    const std::string missing = DriveRoot(other) + "korvan-no-such-folder\\";
    SetDataPath(kDataPathMapFile, missing.c_str());
    // The first opening moved to the home drive, so the other one is made current again.
    ASSERT_EQ(_chdrive(other), 0);
    gFolder = Lower(folder_);
    gScript = [](HWND dialog) {
        driveAtOpening = _getdrive();
        EXPECT_EQ(ControlText(dialog, IDC_OWN_FOLDER_LABEL), gFolder);
        ClickListRow(dialog, IDC_OWN_FILE_LIST, "first.qem", true);
    };
    EXPECT_EQ(ShowOwnFileDialog(nullptr, kFileKindMap), 1);
    // The path and the current folder are put back before the checks, one of which can end the
    // test early.
    SetDataPath(kDataPathZr, savedRoot);
    SetCurrentDirectoryA(savedCurrent);
    EXPECT_EQ(driveAtOpening, home);
    ASSERT_EQ(gBoxCaptions.size(), 1u);
    EXPECT_EQ(gBoxCaptions[0], "FileLoadDlg");
    EXPECT_EQ(std::string(GetDataPath(kDataPathMapFile, nullptr)), Lower(folder_));
    EXPECT_EQ(std::string(GetCurrentFilePath()), Lower(folder_) + "first.qem");
}

// ---- the class-up dialog ----

TEST_F(SetupDialogsTest, ClassUpShowsItsPictureOrReportsItMissing)
{
    EXPECT_EQ(ShowClassUpDialog(nullptr), 0);
    ASSERT_EQ(gBoxTexts.size(), 1u);
    EXPECT_EQ(gBoxTexts[0], "CLASSUPBMP" + String(22002));

    // The picture "..\bmp\classup.bmp" of the current folder (a folder of
    // the program's, not the program folder itself).
    const KeepCurrentFolder keep;
    const std::string current = program_.Path() + "classup\\";
    CreateDirectoryA(current.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
    // Seen from the classup folder, "..\bmp" is this folder.
    const std::string bmp = program_.Path() + "bmp\\";
    // True only if the folder was not there before; one that was already there is not removed at
    // the end.
    const bool made = CreateDirectoryA(bmp.c_str(), nullptr) != FALSE;
    CopyFileA((program_.Path() + "logo_s.bmp").c_str(), (bmp + "classup.bmp").c_str(), FALSE);
    gBoxTexts.clear();
    gCloseWith = IDC_CLASS_UP_OK;
    gScript = [](HWND dialog) { SaveWindowShot(dialog, "class_up.bmp"); };
    EXPECT_EQ(ShowClassUpDialog(nullptr), 0);
    EXPECT_TRUE(gBoxTexts.empty());
    // Has to be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(gTemplates.empty());
    EXPECT_EQ(gTemplates.back(), "ClassUpDialogBox");
    DeleteFileA((bmp + "classup.bmp").c_str());
    if (made)
        RemoveDirectoryA(bmp.c_str());
    // Windows does not remove a folder that is current, and keep would leave it only at the end of
    // the test.
    SetCurrentDirectoryA(keep.saved);
    RemoveDirectoryA(current.c_str());
}

} // namespace

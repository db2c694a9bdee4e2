// The game conditions dialogs, the nation-in-charge dialog and the set-up
// map preview under Wine, on shipped maps loaded as the game start loads
// them: each dialog is answered through the modal dialog hook by the
// messages a person's clicks and typing send, and every box goes through the
// message box hook.
#include "dialogs/charge_site_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/conditions_dialog.h"
#include "dialogs/setup_preview.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialog_driver.h"
#include "display/bmp_codec.h"
#include "display/dib_image_win.h"
#include "display/image8.h"
#include "display/map_preview.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/builtin_tables.h"
#include "model/game_conditions.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/settings.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/frame_link.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using win_test::Choose;
using win_test::On;
using win_test::Press;
using win_test::Text;

// The continent map gives all four nations a playable row, so it serves most tests; its scenario
// file is loaded as a saved game for the resumed form.
const char kContinent[] = "resources/maps/continent.qem";
const char kContinentScenario[] = "resources/maps/continent.qeg";
// On this map only the first two nations can play. The tests use it where the rows of Green and
// Yellow must be locked, or where the tables have to be overwritten with other contents.
const char kDuel[] = "resources/maps/duel.qem";

// Maps and pictures are read from the source tree, so a test does not depend on the folder it is
// started from. The path is joined with a forward slash, which Windows file calls accept.
std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

// ---- recorders ---------------------------------------------------------------------

std::vector<std::string> gCalls; // port, music and network calls in order
std::vector<std::string> gBoxes; // "caption|text"

// Takes the place of the game's own user interface port. With both flags off it opens no window:
// the conditions dialog answers 0, as if cancelled, and the nation choice answers 1. A test that
// goes through the port to the real dialog sets the flag for it first.
struct RecordingUi : GameUiPort {
    bool forwardConditions = false;
    bool forwardChargeSite = false;
    // Notes a box in the same "caption|text" form as RecordBox, so a test checks one list
    // whichever way the box was raised. A null caption or text is noted as empty.
    int ShowMessageBox(const char* text, const char* caption, unsigned, int) override
    {
        gBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
        return kIdOk;
    }
    // Leaves "controls0" or "controls1" in the list, which lets the nation-in-charge test see that
    // the controls were switched off before its dialog and on again after it.
    void EnableUserControls(int enable) override
    {
        gCalls.push_back("controls" + std::to_string(enable));
    }
    int RunGameConditionsDialog(int resumed) override
    {
        // The leading :: is needed because this member hides the free function of the same name;
        // without it the call would find only the member, which takes one argument, and would not
        // compile.
        return forwardConditions ? ::RunGameConditionsDialog(nullptr, resumed) : 0;
    }
    int ChooseChargeSite() override { return forwardChargeSite ? RunChargeSiteDialog(nullptr) : 1; }
};

// Installed as the message box hook. It answers OK at once, so a refused form goes straight back
// to the test's action instead of waiting for a person.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

// The answer of the dialog being run, and what it was offered.
std::function<void(HWND)> gAction;
// A template named by number arrives as "#" and the number: "#121" is the local form and "#106"
// the network form.
std::string gTemplate;
// Counts the dialogs that reached the hook since SetUp. Zero after a run means the dialog ended
// before it could be answered.
int gOffers = 0;

// The whole action runs inside this call, while the dialog is open, and its messages are sent
// rather than queued where the next check depends on them. The name is stored before the action.
// With no action set, the dialog is simply cancelled, so a run cannot hang on an unanswered form.
void AnswerDialog(HWND dialog, const char* name)
{
    gTemplate = name;
    ++gOffers;
    if (gAction)
        gAction(dialog);
    // What the answer left open is cancelled; once the dialog has ended the
    // posted command reaches nothing.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// ---- driving a dialog ------------------------------------------------------------------

std::string Caption(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Gives the zero-based position of the chosen entry, or -1 (CB_ERR) when nothing is chosen.
int Sel(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

int Entries(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
}

std::string Entry(HWND dialog, int id, int index)
{
    const LRESULT length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, index, 0);
    if (length < 0 || length > 255)
        return "<none>";
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

bool Ticked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// BM_CLICK makes the button behave as if pressed and released with the mouse, so the dialog has
// had its notification by the time this returns and the next statement can check the result.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Replaces the whole text of the field, so a case need not empty it first. It also works on a
// disabled field, which the resumed form's budget check relies on.
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

// Rows count from 0, Blue, to 3, Yellow. The alliance boxes lie side by side from kRowAlliance, so
// Row(2, kRowAlliance + 3) is the box for Yellow in Green's row.
int Row(int row, int offset)
{
    return RowControlId(row, offset);
}

// ---- what the tables hold ---------------------------------------------------------------

struct TablesSnapshot {
    GameHeader header;
    Nation nations[kNationCount];
};

// Copies the live header and the nation table by value, so later writes to the tables do not touch
// the copy.
TablesSnapshot Snapshot()
{
    TablesSnapshot s;
    std::memcpy(&s.header, GetGameHeader(), sizeof s.header);
    std::memcpy(s.nations, GetNationTable(), sizeof s.nations);
    return s;
}

// Compares byte for byte, so it also notices changes in fields that no test names, or in the bytes
// behind the end of a name.
bool SameTables(const TablesSnapshot& a, const TablesSnapshot& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Takes the nation's number from 1, unlike the table and the form rows, which count from 0:
// NationName(2) is entry 1, Red. The length is bounded because a name that fills its field has no
// terminator.
std::string NationName(unsigned nation)
{
    const Nation& n = GetNationTable()[nation - 1];
    return std::string(n.name, strnlen(n.name, sizeof n.name));
}

// ---- seams ------------------------------------------------------------------------------

// The music as the media layer's recorder takes it, noted among the other
// calls: "open <file>" of the sequencer, "play" and "close".
const MediaBackend* gRecorderBackend = nullptr;
// Hands the command on first, since an open is noted only when it succeeded; a play or a close is
// noted whatever it returned. Only the part of the path after the last backslash is kept, so a
// file ending in "\Red.mid" gives "open Red.mid" wherever the music folder lies.
MCIERROR RecordMusicCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params)
{
    const MCIERROR result = gRecorderBackend->sendCommand(device, message, flags, params);
    if (message == MCI_OPEN && result == 0) {
        const char* path = reinterpret_cast<MCI_OPEN_PARMSA*>(params)->lpstrElementName;
        const char* name = path ? std::strrchr(path, '\\') : nullptr;
        gCalls.push_back(std::string("open ") + (name ? name + 1 : ""));
    } else if (message == MCI_PLAY) {
        gCalls.push_back("play");
    } else if (message == MCI_CLOSE) {
        gCalls.push_back("close");
    }
    return result;
}
// Sounds and device look-ups are passed on without a note, so gCalls holds only the opens, plays
// and closes of the music.
BOOL RecordMusicSound(const char* path, UINT flags)
{
    return gRecorderBackend->playSound(path, flags);
}
MCIDEVICEID RecordMusicDevice(const char* name)
{
    return gRecorderBackend->deviceId(name);
}
// Filled by position: the entries must stay in the order of MediaBackend's members, that is
// command, sound, device.
const MediaBackend kMusicCalls = {RecordMusicCommand, RecordMusicSound, RecordMusicDevice};
// What the theme started over another track notes.
const std::vector<std::string> kThemeCalls = {"close", "open Theme.mid", "play"};

// Holds what the form last registered with the frame. It starts as neither null nor a real window,
// so both a registration and its withdrawal change it.
HWND gNetWindow = reinterpret_cast<HWND>(1);
// Read by the network hooks of two tests, whose lambdas capture nothing. The pair describes a
// machine that holds player slot 0 and hosts the session.
uint32_t gOwnSlot = 0;
int gHost = 1;

// ---- stand-in pictures of the program folder -----------------------------------------------

// A scratch program folder with stand-ins for the logo and the owners' marks,
// drawn in the strip's colours: the logo a frame and a chequer of Blue's
// colour on black (black is transparent), the marks five squares of the
// owners' colours.
class PictureFolder {
public:
    // The process number in the folder name keeps test programs that run at the same time out of
    // each other's files. Google Test builds the fixture anew for each test, so the folder is
    // created and removed once per test. If the strip cannot be read, the folder stays without
    // pictures but its path is still set.
    PictureFolder()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_ =
            std::string(temp) + "korvan-conditions-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        std::vector<uint8_t> bytes;
        Image8 strip;
        if (!LoadFileBytes(SourcePath("resources/art/resources/HQTERA.BMP").c_str(), &bytes) ||
            ReadBmpImage8(bytes.data(), bytes.size(), &strip) != kDibOk)
            return;
        // The logo takes over the strip's colour table, so a pixel value read from the strip can
        // be written here unchanged and shows the same colour.
        Image8 logo(312, 128, strip.Colors());
        const uint8_t blue = strip.Pixel(3 * 10, 0); // Blue's cell
        // Draws a band 20 pixels wide around a chequer of 8-pixel squares. (25, 25) lies in the
        // band and is drawn; (100, 60) falls in square 12 + 7 = 19, which is odd, so it is left
        // undrawn; (5, 5) is outside the loops. The paint test reads exactly these three points.
        for (int y = 20; y < 108; ++y)
            for (int x = 20; x < 292; ++x)
                if (x < 40 || x >= 272 || y < 40 || y >= 88 || (x / 8 + y / 8) % 2 == 0)
                    *logo.PixelAddress(x, y) = blue;
        SaveFileBytes((path_ + "logo_s.bmp").c_str(), WriteBmpImage8(logo));
        Image8 marks(75, 15, strip.Colors());
        // Each mark is an 11-pixel square inside a 15-pixel cell, which leaves a border of two
        // pixels. The owners' colours are strip cells 10 to 14, three pixels wide each, so owner 2
        // takes its colour from x = 36.
        for (int owner = 0; owner < 5; ++owner)
            for (int y = 2; y < 13; ++y)
                for (int x = 2; x < 13; ++x)
                    *marks.PixelAddress(owner * 15 + x, y) = strip.Pixel(3 * (10 + owner), 0);
        SaveFileBytes((path_ + "campMark.bmp").c_str(), WriteBmpImage8(marks));
    }
    ~PictureFolder()
    {
        DeleteFileA((path_ + "logo_s.bmp").c_str());
        DeleteFileA((path_ + "campMark.bmp").c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    // Ends with a backslash, so a file name can be appended directly.
    std::string path_;
};

// ---- the fixture ---------------------------------------------------------------------------

class ConditionsDialogTest : public ::testing::Test {
protected:
    // Puts the test's own port, hooks, folder, settings and music backend in place of the
    // process-wide ones and keeps the old values for TearDown. The game data comes first, because
    // the production table and the mode block set further down belong to it.
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadProductionTable(), 1);
        oldUi_ = SetGameUi(&ui_);
        oldNet_ = gNetPlayHooks;
        // Read before SetProgramFolder replaces it; taken afterwards, it would be the scratch
        // folder, and TearDown would restore a folder that is already on its way out.
        oldFolder_ = GetProgramDir();
        SetProgramFolder(pictures_.Path().c_str());
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(AnswerDialog);
        // The music with a notify window, switched on, its files those of
        // the test build's tree, its commands recorded.
        oldSwitches_ = gEnvSettings;
        gEnvSettings.musicSw = 1;
        music_ = program_test::DistProgramFolder();
        SetDataPath(kDataPathMusic, music_.c_str());
        musicWindow_ = CreateWindowA("STATIC", "music", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        // The order matters: recording is started, the backend then in force is fetched as the
        // inner one, and kMusicCalls is laid over it. Fetched any earlier, the inner backend would
        // be the one from before the recording.
        StartMediaRecording();
        gRecorderBackend = GetMediaBackend();
        SetMediaBackend(&kMusicCalls);
        InitMusic(musicWindow_);
        // Clearing comes after InitMusic, so whatever the music start-up sent is not counted among
        // the calls of the test.
        gCalls.clear();
        gBoxes.clear();
        gAction = nullptr;
        gTemplate.clear();
        gOffers = 0;
        // Local play is the default here; the network tests set this to 0 themselves before they
        // run their form.
        GetGameModeBlock()->localGame = 1;
    }
    // Takes the parts down against the order of SetUp where they depend on each other. The music
    // shuts down while its recording backend is still installed and its notify window still
    // exists; only then is the inner backend put back, the recording stopped and the window
    // destroyed. The game data goes last.
    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetProgramFolder(oldFolder_.c_str());
        ShutdownMusic();
        SetMediaBackend(gRecorderBackend);
        StopMediaRecording();
        DestroyWindow(musicWindow_);
        gEnvSettings = oldSwitches_;
        // The frame link and the chat port are reset for every test, whether it set them or not,
        // so a network test leaves nothing registered for the next one.
        SetFrameLink(FrameLink{});
        SetChatNetPort(nullptr);
        gNetPlayHooks = oldNet_;
        SetGameUi(oldUi_);
        // The action often holds references to locals of the test body, and these are gone by now,
        // so it must not stay callable.
        gAction = nullptr;
        FreeGameData();
    }

    // The tables as the game start leaves them before its dialog: a map
    // loaded, its parties and war records cleared, the buildings and nations
    // set up, each nation's anthem its own.
    void PrepareNewGame(const char* map)
    {
        // The ASSERT macros leave the function with a plain return, so a helper that uses them has
        // to return void.
        ASSERT_EQ(LoadGameFileOfKind(kFileKindMap, SourcePath(map).c_str()), 1) << map;
        ClearAllParties();
        InitBuildingsFromDefaults();
        InitNationsForGame();
        // Four different tracks let a test tell the rows apart: row i shows anthem i until
        // something changes it.
        for (int i = 0; i < kNationCount; ++i)
            GetNationTable()[i].musicTrack = static_cast<uint8_t>(i);
    }
    // Unlike a new game, nothing is cleared or set up after loading, so the form shows names,
    // types and controllers just as the file holds them.
    void PrepareSavedGame(const char* file)
    {
        ASSERT_EQ(LoadGameFileOfKind(kFileKindSavedGame, SourcePath(file).c_str()), 1) << file;
    }

    // Runs the local form to its end and gives its result: 1 for an accepted form, 0 for a
    // cancelled one. The action is called during this call, so it may capture the caller's locals
    // by reference. Network tests set gAction themselves, because they run another form.
    int Run(int resumed, std::function<void(HWND)> action)
    {
        gAction = std::move(action);
        return RunGameConditionsDialog(nullptr, resumed);
    }

    // A nation's track playing, as when the dialog opens in a game, the
    // calls noted so far forgotten.
    void PlayNationTrack()
    {
        // With a track playing, the next change of music begins with a "close". Tests that compare
        // whole call lists depend on that first entry.
        PlayMusicTrack(0);
        gCalls.clear();
    }

    RecordingUi ui_;
    PictureFolder pictures_;

private:
    // The values SetUp found in the process-wide state. All tests of the program share that state,
    // so a new global changed in SetUp needs a member here and a line in TearDown.
    GameUiPort* oldUi_ = nullptr;
    NetPlayHooks oldNet_{};
    EnvSettings oldSwitches_{};
    std::string music_;
    HWND musicWindow_ = nullptr;
    std::string oldFolder_;
};

TEST_F(ConditionsDialogTest, OpensWithTheConditionsOfTheMap)
{
    PrepareNewGame(kContinent);
    PlayNationTrack();
    const TablesSnapshot before = Snapshot();
    const GameHeader* h = GetGameHeader();
    const int result = Run(0, [&](HWND d) {
        EXPECT_EQ(Caption(d), "条件設定");
        EXPECT_TRUE(IsWindowVisible(d));
        // The title field holds up to 32 characters and has no terminator when full, hence the
        // bounded length.
        EXPECT_EQ(Text(d, IDC_MAP_TITLE), std::string(h->mapTitle, strnlen(h->mapTitle, 32)));
        EXPECT_TRUE(Ticked(d, IDC_PREVIEW_IMAGE));
        EXPECT_EQ(Ticked(d, IDC_FOG_OF_WAR), h->fogOfWar != 0);
        EXPECT_EQ(Ticked(d, IDC_VICTORY_LABELS), h->victoryLabels != 0);
        EXPECT_EQ(Ticked(d, IDC_LABELS_ON_BUILDINGS), h->victoryLabelTarget != 0);
        EXPECT_EQ(Text(d, IDC_TURN_LIMIT), std::to_string(h->turnLimit));
        EXPECT_EQ(Text(d, IDC_PARTY_LIMIT), "40");

        const char* participation[] = {"人間", "ｺﾝﾋﾟｭｰﾀ", "不参戦"};
        const char* anthems[] = {"BLUE WINDS", "RED TRICK", "GREEN METHOD", "YELLOW COMET"};
        for (int row = 0; row < 4; ++row) {
            const Nation& n = GetNationTable()[row];
            ASSERT_EQ(Entries(d, Row(row, kRowParticipation)), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Entry(d, Row(row, kRowParticipation), i), participation[i]);
            // After the set-up of a new game the first nation is human, entry 0, and the other
            // three are computers, entry 1.
            EXPECT_EQ(Sel(d, Row(row, kRowParticipation)), row == 0 ? 0 : 1) << row;
            EXPECT_EQ(Text(d, Row(row, kRowName)), NationName(row + 1));
            char typeName[17];
            ASSERT_EQ(GetProductionTypeName(n.productionType, typeName), 1);
            EXPECT_EQ(Entries(d, Row(row, kRowProduction)), 11);
            EXPECT_EQ(Entry(d, Row(row, kRowProduction), Sel(d, Row(row, kRowProduction))),
                      typeName);
            EXPECT_TRUE(Ticked(d, Row(row, kRowThinkNormal)));
            EXPECT_EQ(Text(d, Row(row, kRowBudget)), std::to_string(n.funds));
            EXPECT_EQ(Sel(d, Row(row, kRowAnthem)), row);
            EXPECT_EQ(Entry(d, Row(row, kRowAnthem), row), anthems[row]);
            for (int k = 0; k < 4; ++k) {
                // A nation's box for itself cannot be clicked, so of the four boxes in a row three
                // are open.
                EXPECT_EQ(On(d, Row(row, kRowAlliance + k)), k != row) << row << "," << k;
                // Bit k of the mask stands for the nation in row k. A mask of 0x09, for example,
                // ticks boxes 0 and 3.
                EXPECT_EQ(Ticked(d, Row(row, kRowAlliance + k)), ((n.allianceMask >> k) & 1) != 0);
            }
        }
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gTemplate, "#121");
    // The text after << is evaluated only when the check fails, that is when there is a first box,
    // so gBoxes[0] is not read from an empty list.
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    EXPECT_TRUE(SameTables(before, Snapshot()));
    // Closing plays the theme.
    ASSERT_GE(gCalls.size(), kThemeCalls.size());
    // Only the last three calls are compared, since this test is about what closing does. The size
    // check before it keeps the iterator arithmetic inside the list.
    EXPECT_EQ(std::vector<std::string>(gCalls.end() - kThemeCalls.size(), gCalls.end()),
              kThemeCalls);
    // The preview picture lives no longer than its dialog.
    EXPECT_EQ(GetSetupMapPreviewImage(), nullptr);
}

TEST_F(ConditionsDialogTest, OkWritesTheHeaderAndNationsAndNothingBefore)
{
    PrepareNewGame(kContinent);
    const TablesSnapshot before = Snapshot();
    const int result = Run(0, [&](HWND d) {
        Click(d, IDC_FOG_OF_WAR);
        Click(d, IDC_VICTORY_LABELS);
        Click(d, IDC_LABELS_ON_BUILDINGS);
        Type(d, IDC_TURN_LIMIT, "45");
        Type(d, IDC_PARTY_LIMIT, "25");
        Choose(d, Row(0, kRowParticipation), 1); // Blue: computer
        // A human has to be left in the game: Blue has just gone to the computer, and without Red
        // as the player OK would be refused.
        Choose(d, Row(1, kRowParticipation), 0); // Red: human
        Choose(d, Row(2, kRowParticipation), 2); // Green: not participating
        Type(d, Row(1, kRowName), "新しい国");
        Choose(d, Row(1, kRowProduction), 3);
        Click(d, Row(1, kRowThinkHard));
        Type(d, Row(1, kRowBudget), "777");
        Choose(d, Row(1, kRowAnthem), 2);
        // Blue's anthem chosen as it is: nothing changes.
        Choose(d, Row(0, kRowAnthem), 0);
        EXPECT_TRUE(SameTables(before, Snapshot())) << "nothing reaches the tables before OK";
        Press(d, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->fogOfWar, before.header.fogOfWar ? 0 : 1);
    EXPECT_EQ(h->victoryLabels, before.header.victoryLabels ? 0 : 1);
    // One of two choices, labels on parties or on buildings; clicking the second stores 1.
    EXPECT_EQ(h->victoryLabelTarget, 1);
    EXPECT_EQ(h->turnLimit, 45);
    EXPECT_EQ(h->partyLimit, 25);
    const Nation* n = GetNationTable();
    EXPECT_EQ(n[0].controller, kControllerComputer);
    EXPECT_EQ(n[1].controller, kControllerHuman);
    EXPECT_EQ(n[2].controller, kControllerNotParticipating);
    EXPECT_EQ(n[3].controller, kControllerComputer);
    EXPECT_EQ(NationName(2), "新しい国");
    // The position in the list is the number that is stored: choosing entry 3 gives type 3.
    EXPECT_EQ(n[1].productionType, 3);
    char typeName[17];
    ASSERT_EQ(GetProductionTypeName(3, typeName), 1);
    // The stored type name is at most 16 characters and may fill its field, so the text buffer for
    // a name has 17 bytes.
    EXPECT_EQ(std::string(n[1].productionTypeName, strnlen(n[1].productionTypeName, 16)), typeName);
    // The hard choice is stored as 3 and the normal one, which Blue keeps, as 2.
    EXPECT_EQ(n[1].thinkLevel, 3);
    EXPECT_EQ(n[0].thinkLevel, 2);
    EXPECT_EQ(uint32_t{n[1].funds}, 777u);
    EXPECT_EQ(n[1].musicTrack, 2);
    EXPECT_EQ(n[0].musicTrack, 0);
    // Fields the form does not hold are as they were.
    EXPECT_EQ(n[1].capitalX, before.nations[1].capitalX);
    EXPECT_EQ(std::memcmp(n[1].productionLists, before.nations[1].productionLists,
                          sizeof n[1].productionLists),
              0);
}

TEST_F(ConditionsDialogTest, ChecksRefuseWithOneBoxAndKeepTheDialogOpen)
{
    // Each case is made, refused with one box while the tables stay as they
    // were, and undone, all in one dialog.
    struct Case {
        // The changes and undos are plain function pointers, so their lambdas cannot capture
        // anything and reach the form only through the handle they are given.
        const char* what;
        void (*change)(HWND);
        // Each undo must bring the form back to a state that passes every check, not necessarily
        // to the map's own values. A fault left over would show up in the next case as the wrong
        // box.
        void (*undo)(HWND);
        const char* box;
    } cases[] = {
        {"turn limit 0", [](HWND d) { Type(d, IDC_TURN_LIMIT, "0"); },
         [](HWND d) { Type(d, IDC_TURN_LIMIT, "30"); },
         "制限ターン数が1～100以外で設定されています。"},
        {"turn limit 101", [](HWND d) { Type(d, IDC_TURN_LIMIT, "101"); },
         [](HWND d) { Type(d, IDC_TURN_LIMIT, "30"); },
         "制限ターン数が1～100以外で設定されています。"},
        {"party limit 0", [](HWND d) { Type(d, IDC_PARTY_LIMIT, "0"); },
         [](HWND d) { Type(d, IDC_PARTY_LIMIT, "40"); },
         "制限部隊数が1～40以外で設定されています。"},
        {"party limit 41", [](HWND d) { Type(d, IDC_PARTY_LIMIT, "41"); },
         [](HWND d) { Type(d, IDC_PARTY_LIMIT, "40"); },
         "制限部隊数が1～40以外で設定されています。"},
        {"blank name", [](HWND d) { Type(d, Row(2, kRowName), "　 　"); },
         [](HWND d) { Type(d, Row(2, kRowName), "緑"); }, "国名称が設定されていません。"},
        {"budget 0", [](HWND d) { Type(d, Row(1, kRowBudget), "0"); },
         [](HWND d) { Type(d, Row(1, kRowBudget), "100"); },
         "初期予算が1～9999999以外で設定されています。"},
        {"no player", [](HWND d) { Choose(d, Row(0, kRowParticipation), 1); },
         [](HWND d) { Choose(d, Row(0, kRowParticipation), 0); }, "参加国が存在しません。"},
        {"a single participant",
         [](HWND d) {
             // Takes Red, Green and Yellow out, which leaves Blue as the only participant although
             // a human is present.
             for (int row = 1; row < 4; ++row)
                 Choose(d, Row(row, kRowParticipation), 2);
         },
         [](HWND d) {
             for (int row = 1; row < 4; ++row)
                 Choose(d, Row(row, kRowParticipation), 1);
         },
         "参加国が存在しません。"},
        {"two participants allied",
         [](HWND d) {
             // With Green and Yellow out, only Blue and Red are left, and one click allies them
             // from both sides, so nobody has an enemy.
             Choose(d, Row(2, kRowParticipation), 2);
             Choose(d, Row(3, kRowParticipation), 2);
             Click(d, Row(0, kRowAlliance + 1));
         },
         [](HWND d) {
             Click(d, Row(0, kRowAlliance + 1));
             Choose(d, Row(2, kRowParticipation), 1);
             Choose(d, Row(3, kRowParticipation), 1);
         },
         "敵国がありません。"},
        {"allied with a nation out of the game",
         [](HWND d) {
             // Red and Green still oppose Blue here, so the form does have enemies and the
             // alliance with the absent Yellow is its only fault.
             Choose(d, Row(3, kRowParticipation), 2);
             Click(d, Row(0, kRowAlliance + 3));
         },
         [](HWND d) {
             Click(d, Row(0, kRowAlliance + 3));
             Choose(d, Row(3, kRowParticipation), 1);
         },
         "不参戦の国と同盟を結んでいます。"},
    };
    PrepareNewGame(kContinent);
    const TablesSnapshot before = Snapshot();
    const int result = Run(0, [&](HWND d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            gBoxes.clear();
            c.change(d);
            Press(d, IDOK);
            // A failed ASSERT leaves only the lambda. The hook then still posts its cancel, so the
            // dialog ends and the test goes on to its final checks.
            ASSERT_EQ(gBoxes.size(), 1u);
            EXPECT_EQ(gBoxes[0], std::string("Korvan II|") + c.box);
            EXPECT_TRUE(SameTables(before, Snapshot()));
            EXPECT_TRUE(IsWindowVisible(d));
            c.undo(d);
        }
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameTables(before, Snapshot()));
}

TEST_F(ConditionsDialogTest, LimitsAtTheirEdgesAreAccepted)
{
    PrepareNewGame(kContinent);
    const int result = Run(0, [](HWND d) {
        // Tries the upper edge of the turn limit and of the budget and the lower edge of the party
        // limit; the values just beyond the edges are refused in the test before this one.
        Type(d, IDC_TURN_LIMIT, "100");
        Type(d, IDC_PARTY_LIMIT, "1");
        Type(d, Row(1, kRowBudget), "9999999");
        Press(d, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    EXPECT_EQ(GetGameHeader()->turnLimit, 100);
    EXPECT_EQ(GetGameHeader()->partyLimit, 1);
    EXPECT_EQ(uint32_t{GetNationTable()[1].funds}, 9999999u);
}

// Follows one alliance through joining and leaving. Ticking a box merges the full alliances of
// both nations, and unticking takes the ticked nation out of the group while the rest stay
// together.
TEST_F(ConditionsDialogTest, AllianceBoxesJoinWholeAlliances)
{
    PrepareNewGame(kContinent);
    const int result = Run(0, [](HWND d) {
        Click(d, Row(2, kRowAlliance + 3)); // Green allies with Yellow
        EXPECT_TRUE(Ticked(d, Row(3, kRowAlliance + 2)));
        Click(d, Row(0, kRowAlliance + 2)); // Blue ticks "Green"
        // Green and Yellow were already allied, so Blue gains both with one tick. The matrix is
        // the same read by rows or by columns; Red stands alone with only its own box ticked.
        const bool allied[4][4] = {
            {true, false, true, true},
            {false, true, false, false},
            {true, false, true, true},
            {true, false, true, true},
        };
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(Ticked(d, Row(row, kRowAlliance + k)), allied[row][k]) << row << "," << k;
        Click(d, Row(0, kRowAlliance + 2)); // and unticks it
        // Green leaves the group of three on both sides, but Blue and Yellow stay allied, although
        // Blue ticked only Green to get there.
        EXPECT_FALSE(Ticked(d, Row(2, kRowAlliance + 0)));
        EXPECT_FALSE(Ticked(d, Row(3, kRowAlliance + 2)));
        EXPECT_TRUE(Ticked(d, Row(3, kRowAlliance + 0)));
        EXPECT_TRUE(Ticked(d, Row(0, kRowAlliance + 3)));
        Press(d, IDOK);
    });
    ASSERT_EQ(result, 1);
    const Nation* n = GetNationTable();
    // Bits 0 and 3 make 0x09 for both Blue and Yellow. Each mask contains the nation's own bit, so
    // Red and Green, without allies, hold 0x02 and 0x04 rather than 0.
    EXPECT_EQ(n[0].allianceMask, 0x09);
    EXPECT_EQ(n[1].allianceMask, 0x02);
    EXPECT_EQ(n[2].allianceMask, 0x04);
    EXPECT_EQ(n[3].allianceMask, 0x09);
}

TEST_F(ConditionsDialogTest, ResumedFormLocksTheGameAndAcceptsABudgetOfZero)
{
    PrepareSavedGame(kContinentScenario);
    // A copy, not a reference: OK writes into the table, and the old type and controller are
    // needed afterwards for comparison.
    const Nation red = GetNationTable()[1];
    const int result = Run(1, [&](HWND d) {
        for (int id : {IDC_FOG_OF_WAR, IDC_VICTORY_LABELS, IDC_LABELS_ON_PARTIES,
                       IDC_LABELS_ON_BUILDINGS, IDC_TURN_LIMIT, IDC_PARTY_LIMIT})
            EXPECT_FALSE(On(d, id)) << id;
        for (int row = 0; row < 4; ++row) {
            // What decides the course of the game is closed in a resumed game; the name and the
            // anthem stay open.
            const int locked[] = {kRowParticipation, kRowProduction, kRowThinkNormal, kRowThinkHard,
                                  kRowBudget,        kRowAlliance,   kRowAlliance + 3};
            for (int offset : locked)
                EXPECT_FALSE(On(d, Row(row, offset))) << row << "," << offset;
            for (int offset : {kRowName, kRowAnthem, kRowAnthemPlay})
                EXPECT_TRUE(On(d, Row(row, offset))) << row << "," << offset;
            const Nation& n = GetNationTable()[row];
            // The list offers only the nation's current type, under the name stored with the
            // nation, instead of the eleven types of a new game.
            ASSERT_EQ(Entries(d, Row(row, kRowProduction)), 1);
            EXPECT_EQ(Entry(d, Row(row, kRowProduction), 0),
                      std::string(n.productionTypeName, strnlen(n.productionTypeName, 16)));
        }
        // A nation may have spent everything by the time its game is saved, so 0, which a new game
        // refuses, has to pass here.
        Type(d, Row(1, kRowBudget), "0");
        Type(d, Row(1, kRowName), "改名");
        Press(d, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    const Nation& n = GetNationTable()[1];
    EXPECT_EQ(uint32_t{n.funds}, 0u);
    EXPECT_EQ(NationName(2), "改名");
    EXPECT_EQ(n.productionType, red.productionType);
    EXPECT_EQ(n.controller, red.controller);
}

// A game saved and opened again: its form shows each nation's stored type
// name and anthem, as the file holds them.
TEST_F(ConditionsDialogTest, ALoadedGameShowsTheTypesAndAnthemsItsFileHolds)
{
    PrepareNewGame(kContinent);
    ASSERT_EQ(Run(0, [](HWND d) { Press(d, IDOK); }), 1); // the types get their names
    GetNationTable()[3].musicTrack = 1;                   // Yellow plays "RED TRICK"
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "conditions_loaded.qeg";
    ASSERT_EQ(CreateAndSaveGameFile(path.c_str()), 1);
    // The table is copied before the next map overwrites it; the copy is what the loaded game is
    // measured against.
    const std::vector<Nation> saved(GetNationTable(), GetNationTable() + kNationCount);
    // Without this, the right types and anthems could simply be left over in memory, and the test
    // would pass even if the file did not hold them.
    PrepareNewGame(kDuel); // other tables in between
    ASSERT_EQ(LoadGameFileOfKind(kFileKindSavedGame, path.c_str()), 1);
    DeleteFileA(path.c_str());
    std::vector<std::string> types, anthems;
    Run(1, [&](HWND d) {
        for (int row = 0; row < 4; ++row) {
            const int production = Row(row, kRowProduction), anthem = Row(row, kRowAnthem);
            // A row whose list has more than one entry, or whose entry is not selected, gives "?",
            // which matches no type name and fails the comparison below.
            types.push_back(Entries(d, production) == 1 && Sel(d, production) == 0
                                ? Entry(d, production, 0)
                                : "?");
            anthems.push_back(Entry(d, anthem, Sel(d, anthem)));
        }
        program_test::SaveWindowShot(d, "conditions_loaded_game.bmp");
        Press(d, IDCANCEL);
    });
    std::vector<std::string> expectedTypes;
    for (const Nation& n : saved) {
        char name[17] = {};
        ASSERT_EQ(GetProductionTypeName(n.productionType, name), 1);
        EXPECT_EQ(std::string(n.productionTypeName, strnlen(n.productionTypeName, 16)), name);
        expectedTypes.push_back(name);
    }
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(anthems,
              (std::vector<std::string>{"BLUE WINDS", "RED TRICK", "GREEN METHOD", "RED TRICK"}));
}

TEST_F(ConditionsDialogTest, RowsOfNationsWithoutABaseAreLocked)
{
    PrepareNewGame(kDuel);
    // Taken before the form runs, to show that OK leaves the entries of Green and Yellow as they
    // were.
    const TablesSnapshot before = Snapshot();
    const int result = Run(0, [](HWND d) {
        for (int row = 2; row < 4; ++row)
            for (int offset = 0; offset < 12; ++offset)
                EXPECT_FALSE(On(d, Row(row, offset))) << row << "," << offset;
        // The two nations that are present can ally only with each other: row 0 has box 1 open and
        // row 1 has box 0, while the boxes for the absent nations are closed.
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(On(d, Row(row, kRowParticipation)));
            EXPECT_TRUE(On(d, Row(row, kRowAlliance + (1 - row))));
            EXPECT_FALSE(On(d, Row(row, kRowAlliance + 2)));
            EXPECT_FALSE(On(d, Row(row, kRowAlliance + 3)));
        }
        // An absent nation reads as not participating, entry 2 of its list.
        EXPECT_EQ(Sel(d, Row(2, kRowParticipation)), 2);
        Press(d, IDOK);
    });
    EXPECT_EQ(result, 1);
    // The absent nations are not written.
    EXPECT_EQ(std::memcmp(&before.nations[2], &GetNationTable()[2], 2 * sizeof(Nation)), 0);
}

TEST_F(ConditionsDialogTest, AMissingProductionTypeEndsTheDialogAsCancelled)
{
    PrepareNewGame(kContinent);
    GetNationTable()[2].productionType = 15; // named, but without entries
    const TablesSnapshot before = Snapshot();
    EXPECT_EQ(Run(0, [](HWND d) { Press(d, IDOK); }), 0);
    // The form failed while it was being filled, before the hook could answer it. The OK press of
    // the action therefore never ran, and the 0 is the dialog's own result.
    EXPECT_EQ(gOffers, 0);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "Korvan II|生産タイプが見つかりません。");
    EXPECT_TRUE(SameTables(before, Snapshot()));
    EXPECT_EQ(GetSetupMapPreviewImage(), nullptr);
}

// The network form shows the tables again when they change (message 2034):
// the alliance boxes stay the host's, disabled as at the opening; a row it
// cannot show ends the form as cancelled, with nothing written.
TEST_F(ConditionsDialogTest, ANetworkReloadKeepsAlliancesLockedAndEndsAsCancelledWhenARowFails)
{
    PrepareNewGame(kContinent);
    GetGameModeBlock()->localGame = 0;
    // A network controller is kControllerNetwork plus the player's slot, so Blue belongs to slot
    // 0, which the hook below reports as this machine.
    GetNationTable()[0].controller = kControllerNetwork + 0;
    gNetPlayHooks.GetOwnPlayerIndex = [] { return 0u; };
    gNetPlayHooks.IsSessionHost = [] { return 1; };
    // Starts at -1, a number the count below cannot give, so an action that did not run is told
    // apart from one that found no open box.
    int alliancesOpen = -1, alliancesAfterReload = -1;
    bool openAfterReload = false;
    gAction = [&](HWND d) {
        for (int row = 0; row < 4; ++row)
            EnableNationRowControls(d, row, 1, 1, 1, 0); // the host's final refresh
        // Counts the alliance boxes that can be clicked over all four rows.
        auto open = [&] {
            int count = 0;
            for (int row = 0; row < 4; ++row)
                for (int k = 0; k < 4; ++k)
                    count += On(d, Row(row, kRowAlliance + k)) ? 1 : 0;
            return count;
        };
        alliancesOpen = open();
        RefreshNetworkDialog();
        alliancesAfterReload = open();
        openAfterReload = IsWindow(d) != FALSE;
        // Breaks Green's row while the form is open, so the second refresh meets a row it cannot
        // show. The first refresh, with good tables, proves that refreshing alone does not close
        // the form.
        GetNationTable()[2].productionType = 15; // named, but without entries
        RefreshNetworkDialog();
    };
    const TablesSnapshot before = Snapshot();
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 0);
    // Four rows of four boxes make 16; less the four own boxes, 12 remain.
    EXPECT_EQ(alliancesOpen, 12); // every box but each row's own
    EXPECT_EQ(alliancesAfterReload, 0);
    EXPECT_TRUE(openAfterReload);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "Korvan II|生産タイプが見つかりません。");
    // The test itself changed this field, so it is put back before the comparison, which then
    // shows only what the form wrote.
    GetNationTable()[2].productionType = before.nations[2].productionType;
    EXPECT_TRUE(SameTables(before, Snapshot()));
    EXPECT_EQ(GetNetworkConditionsDialog(), nullptr);
}

TEST_F(ConditionsDialogTest, AnthemButtonsPlayOneNationAtATime)
{
    PrepareNewGame(kContinent);
    PlayNationTrack();
    Run(0, [](HWND d) {
        Press(d, Row(1, kRowAnthemPlay));
        Press(d, Row(2, kRowAnthemPlay));
        // Green's row is the one playing, so a new choice is heard at once: its track is closed
        // and Blue's is opened without another press.
        Choose(d, Row(2, kRowAnthem), 0);
        Choose(d, Row(3, kRowAnthem), 1); // a silent row only stores its choice
        Press(d, Row(2, kRowAnthemPlay));
        Press(d, IDCANCEL);
    });
    // Each press stops what plays; the second press of a row starts the
    // theme, which closing then leaves playing.
    const std::vector<std::string> expected = {
        "close", "open Red.mid",  "play", "close", "open Green.mid", "play",
        "close", "open Blue.mid", "play", "close", "open Theme.mid", "play"};
    // Blue's track from PlayNationTrack accounts for the first "close". Four changes of three
    // calls each make the list; neither the choice in Yellow's silent row nor the cancel adds
    // anything, since the theme is already playing.
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(GetMusicStatus().track, kThemeTrack);
    EXPECT_EQ(GetMusicStatus().playing, 1);
}

TEST_F(ConditionsDialogTest, PreviewShowsTheMapAndTheBuildingCounts)
{
    PrepareNewGame(kContinent);
    Run(0, [&](HWND d) {
        EXPECT_EQ(GetConditionsRecord(d)->previewMode, 0);
        Click(d, IDC_PREVIEW_COUNTS);
        EXPECT_EQ(GetConditionsRecord(d)->previewMode, 3);
        EXPECT_TRUE(Ticked(d, IDC_PREVIEW_COUNTS));
        EXPECT_FALSE(Ticked(d, IDC_PREVIEW_IMAGE));

        // Fetched once and read again after each request below: every mode is drawn into this same
        // picture.
        DibImage* preview = GetSetupMapPreviewImage();
        ASSERT_NE(preview, nullptr);
        DibImage strip("HQTERA.BMP");
        const uint8_t white = *strip.DibPixelAddress(3 * 14, 0);
        // Modes 0-2: every hex its strip cell.
        for (int mode = 0; mode < 3; ++mode) {
            // Asks for the mode directly instead of clicking its button, so the drawing is checked
            // apart from the controls.
            ASSERT_NE(GetSetupMapPreview(mode), nullptr);
            // Wrong hexes are counted and reported once per mode, since a check per hex would
            // flood the output when a whole picture is off.
            int wrong = 0;
            for (int y = 0; y < kMapSize; ++y) {
                for (int x = 0; x < kMapSize; ++x) {
                    const int cell = MapThumbnailCell(*GetMapHex(x, y), mode);
                    // A hex covers three by three pixels, and the middle one is compared, at 3x +
                    // 1, 3y + 1; the strip is read at the middle of the matching cell. A negative
                    // cell means nothing is drawn there, so white is expected.
                    const uint8_t want = cell < 0 ? white : *strip.DibPixelAddress(3 * cell + 1, 1);
                    wrong += *preview->DibPixelAddress(3 * x + 1, 3 * y + 1) != want;
                }
            }
            EXPECT_EQ(wrong, 0) << "mode " << mode;
            // Each request draws its own mode; the last mode stays "none".
            EXPECT_EQ(GetSetupPreviewLastMode(), 255) << "mode " << mode;
        }
        // Mode 3: the frame, the table's lines, the marks and white between.
        ASSERT_NE(GetSetupMapPreview(3), nullptr);
        auto isBlack = [&](int x, int y) {
            const uint32_t c = preview->DibGetPixel(x, y) & 0xFFFFFF;
            return c == 0;
        };
        // The lines of the table lie 20 pixels apart: rows at y = 23 to 123 and columns at x = 43
        // to 143.
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(isBlack(30, 23 + 20 * i)) << "row line " << i;
            EXPECT_TRUE(isBlack(43 + 20 * i, 100)) << "column line " << i;
        }
        EXPECT_TRUE(isBlack(0, 10));
        EXPECT_TRUE(isBlack(143, 10));
        EXPECT_FALSE(isBlack(30, 2)); // above the title
        EXPECT_EQ(*preview->DibPixelAddress(142, 125), white);
        // The marks as the preview loads them, each at 46 + 20i, 26.
        DibImage marks("campMark.bmp");
        const int markWidth = marks.DibGetWidth() / 5;
        ASSERT_GT(markWidth, 7);
        for (int owner = 0; owner < 5; ++owner)
            EXPECT_EQ(*preview->DibPixelAddress(46 + 20 * owner + 7, 26 + 7),
                      *marks.DibPixelAddress(markWidth * owner + 7, 7))
                << "mark " << owner;
        Press(d, IDCANCEL);
    });
}

TEST_F(ConditionsDialogTest, DialogPaintsThePreviewAndTheMaskedLogo)
{
    PrepareNewGame(kContinent);
    Run(0, [&](HWND d) {
        // RDW_UPDATENOW has the dialog and its controls paint before the call returns; the pixels
        // read below would otherwise depend on when Windows gets round to it.
        RedrawWindow(d, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(d);
        DibImage strip("HQTERA.BMP");
        RGBQUAD colors[256];
        strip.DibGetColors(0, 256, colors);
        // A hex of the preview: (10, 10) at (11 + 30, 11 + 30).
        const int cell = MapThumbnailCell(*GetMapHex(10, 10), 0);
        ASSERT_GE(cell, 0);
        // The strip's pixel is an index, so it is looked up in the colour table before it can be
        // compared with what is on the screen.
        const RGBQUAD want = colors[*strip.DibPixelAddress(3 * cell + 1, 1)];
        EXPECT_EQ(GetPixel(dc, 11 + 31, 11 + 31) & 0xFFFFFF,
                  RGB(want.rgbRed, want.rgbGreen, want.rgbBlue));
        // The logo as the dialog loads it: its colour where it is drawn, the
        // dialog's own where it is black.
        DibImage logo("logo_s.bmp");
        // One point in the logo's frame, one outside the drawing and one in a gap of the chequer,
        // so both the drawn and the transparent case are covered.
        for (POINT p : {POINT{25, 25}, POINT{5, 5}, POINT{100, 60}}) {
            const uint32_t colour = logo.DibGetPixel(p.x, p.y) & 0xFFFFFF;
            const COLORREF want = colour == 0 ? GetSysColor(COLOR_BTNFACE) : colour;
            // The logo's upper left corner is at (446, 10) of the dialog.
            EXPECT_EQ(GetPixel(dc, 446 + p.x, 10 + p.y) & 0xFFFFFF, want) << p.x << "," << p.y;
        }
        ReleaseDC(d, dc);
        Press(d, IDCANCEL);
    });
}

TEST_F(ConditionsDialogTest, GameStartRunsTheLocalForm)
{
    // Sends the port's request on to the real dialog, so the whole way from the game start to the
    // form is run. Left off, the port would answer 0 and the start would count as cancelled.
    ui_.forwardConditions = true;
    gAction = [](HWND d) { Press(d, IDOK); };
    ASSERT_EQ(SelectAndStartGame(kFileKindMap, SourcePath(kContinent).c_str()), 1);
    EXPECT_EQ(gTemplate, "#121");
    // The start was made from a map, but once it has gone through, the game is treated as a saved
    // one.
    EXPECT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
    // The chosen production types reached the lists.
    const Nation& blue = GetNationTable()[0];
    EXPECT_NE(blue.productionLists[1][kProductionListLength - 1], kNoWeapon);

    gAction = [](HWND d) { Press(d, IDCANCEL); };
    EXPECT_EQ(SelectAndStartGame(kFileKindSavedGame, SourcePath(kContinentScenario).c_str()), 0);
    // Both starts showed the form, the second from a saved game; its cancel is what made that
    // start return 0.
    EXPECT_EQ(gOffers, 2);
}

TEST_F(ConditionsDialogTest, NetworkFormTakesTurnsAndChats)
{
    PrepareNewGame(kContinent);
    GetGameModeBlock()->localGame = 0;
    Nation* n = GetNationTable();
    n[0].controller = kControllerNetwork + 0; // this machine
    n[1].controller = kControllerNetwork + 1; // another player
    gNetPlayHooks.GetOwnPlayerIndex = [] { return gOwnSlot; };
    gNetPlayHooks.IsSessionHost = [] { return gHost; };
    // No network game runs: the form registers with the frame and sends its
    // chat through the chat port, and its start button sends nothing.
    FrameLink link{};
    // The form reports its window when it opens and null when it closes, and the two are noted
    // under different words so the order can be checked.
    link.setNetDialogWindow = [](HWND d) {
        gNetWindow = d;
        gCalls.push_back(d ? "registered" : "forgotten");
    };
    SetFrameLink(link);
    // Static, so the address handed over stays valid after the test body has ended, until TearDown
    // puts null in its place.
    static const ChatNetPort chat = {[](uint16_t mask, const char* text, int named) {
                                         gCalls.push_back("chat" + std::to_string(mask) + ":" +
                                                          text + (named ? "" : " (unnamed)"));
                                         return 0;
                                     },
                                     [] { return 0; }, [](int slot) { return slot; }};
    SetChatNetPort(&chat);
    gAction = [](HWND d) {
        EXPECT_EQ(GetNetworkConditionsDialog(), d);
        EXPECT_EQ(gNetWindow, d);
        EXPECT_FALSE(On(d, IDC_NET_START));
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                EXPECT_FALSE(On(d, Row(row, kRowAlliance + k)));
        EXPECT_EQ(Entry(d, Row(0, kRowParticipation), 0), "Player1");
        EXPECT_EQ(Entry(d, Row(1, kRowParticipation), 0), "Player2");
        // A free nation can be taken by this machine's player or left to the computer; staying out
        // is not offered, hence two entries.
        EXPECT_EQ(Entry(d, Row(2, kRowParticipation), 0), "Player1");
        EXPECT_EQ(Entry(d, Row(2, kRowParticipation), 1), "ｺﾝﾋﾟｭｰﾀ");
        EXPECT_EQ(Entries(d, Row(2, kRowParticipation)), 2);
        EXPECT_EQ(Entries(d, Row(1, kRowProduction)), 1); // held by another player
        EXPECT_EQ(Entries(d, Row(0, kRowProduction)), 11);

        // Red is the other player's: the set-up locks its row. A second
        // row taking "Player1" hands the first to the computer.
        EnableNationRowControls(d, 1, 0, 0, 0, 0);
        EXPECT_FALSE(On(d, Row(1, kRowParticipation)));
        // A player holds one nation at a time: Green takes "Player1" and Blue falls back to the
        // computer, then the next choice reverses it.
        Choose(d, Row(2, kRowParticipation), 0);
        EXPECT_EQ(Sel(d, Row(0, kRowParticipation)), 1);
        Choose(d, Row(0, kRowParticipation), 0);
        EXPECT_EQ(Sel(d, Row(2, kRowParticipation)), 1);

        // The set-up hands Yellow to the computer: its list reads one on.
        FillParticipationCombo(d, 3);
        EXPECT_EQ(Entries(d, Row(3, kRowParticipation)), 2);
        EXPECT_EQ(Entry(d, Row(3, kRowParticipation), 1), "不参戦");
        EXPECT_TRUE(GetConditionsMode(d)->setupMode);
        // The player entry is gone from Yellow's list, so position 0 now means the computer, where
        // it meant a human before. EffectiveParticipation allows for this shift; code that read
        // the bare position would take Yellow for a player's nation.
        EXPECT_EQ(EffectiveParticipation(*GetConditionsRecord(d), 3, *GetConditionsMode(d)),
                  kParticipationComputer);

        // The host's row controls; the start button once the set-up state came.
        EnableNationRowControls(d, 0, 1, 1, 0, 0);
        EXPECT_TRUE(On(d, Row(0, kRowAlliance + 1)));
        // Opening a row's alliances does not open the box of the nation for itself.
        EXPECT_FALSE(On(d, Row(0, kRowAlliance + 0)));
        EnableNationRowControls(d, 2, 0, 1, 1, 1);
        EXPECT_FALSE(On(d, Row(2, kRowName)));
        SendMessageA(d, UM_NET_SETUP_STATE, 0, 0);
        EXPECT_TRUE(On(d, IDC_NET_START));

        // Chat to Red.
        Type(d, IDC_CHAT_TEXT, "よろしく");
        // Picks Red as the receiver. The mask has one bit per nation, so Red alone is 2, which the
        // expected calls show as "chat2".
        Click(d, IDC_CHAT_BLUE + 1);
        Press(d, IDC_CHAT_SEND);
        EXPECT_EQ(Text(d, IDC_CHAT_TEXT), "");

        // The start writes the tables; with no network game to send them
        // to, the form stays open.
        Press(d, IDC_NET_START);
        EXPECT_TRUE(IsWindow(d));
        EXPECT_EQ(GetNetworkConditionsDialog(), d);
        // Marks the place of the start press in the list. As the chat entry stands directly before
        // it, pressing the button made none of the recorded calls.
        gCalls.push_back("start");
        Press(d, IDC_NET_CANCEL);
    };
    PlayNationTrack();
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 0);
    EXPECT_EQ(gTemplate, "#106");
    EXPECT_TRUE(gBoxes.empty()) << gBoxes[0];
    const std::vector<std::string> expected = {"registered", "chat2:よろしく", "start", "forgotten",
                                               "close",      "open Theme.mid", "play"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(GetNetworkConditionsDialog(), nullptr);
    // This machine's nation stays its network controller; Red stays the
    // other player's; Green went to the computer.
    EXPECT_EQ(n[0].controller, kControllerNetwork + 0);
    EXPECT_EQ(n[1].controller, kControllerNetwork + 1);
    EXPECT_EQ(n[2].controller, kControllerComputer);
    EXPECT_EQ(n[3].controller, kControllerComputer);

    // Cancel ends the form; the set-up sequence that ran it leaves the game.
    PlayNationTrack();
    gCalls.clear();
    // A second run that is cancelled at once shows that the form registers and withdraws again,
    // and goes back to the theme, even if nothing was done in it.
    gAction = [](HWND d) { Press(d, IDC_NET_CANCEL); };
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 0);
    const std::vector<std::string> left = {"registered", "forgotten", "close", "open Theme.mid",
                                           "play"};
    EXPECT_EQ(gCalls, left);
}

// The single groups of controls of either form switch off and on again, and
// a control takes its text from a string of the program (none for 0).
struct ControlGroup {
    ConditionsControlGroup group;
    int first, last; // the group's control ids, inclusive
};
// Switches each group off and then on, so it ends enabled and the caller can still press the
// buttons it has just tested. The ids from first to last must follow one another without a gap,
// because every number between them is looked up and has to exist.
void ExpectGroupsSwitch(HWND d, const std::vector<ControlGroup>& groups)
{
    for (const ControlGroup& g : groups) {
        SCOPED_TRACE(g.group);
        for (int on : {0, 1}) {
            EnableConditionsControlGroup(d, g.group, on);
            for (int id = g.first; id <= g.last; ++id) {
                ASSERT_TRUE(GetDlgItem(d, id)) << id;
                EXPECT_EQ(On(d, id), on != 0) << id;
            }
        }
    }
}

TEST_F(ConditionsDialogTest, ControlGroupsSwitchAndTakeTheirTexts)
{
    PrepareNewGame(kContinent);
    Run(0, [](HWND d) {
        ExpectGroupsSwitch(d, {{kGroupPreviewModes, IDC_PREVIEW_IMAGE, IDC_PREVIEW_COUNTS},
                               {kGroupFogOfWar, IDC_FOG_OF_WAR, IDC_FOG_OF_WAR},
                               {kGroupVictoryLabels, IDC_VICTORY_LABELS, IDC_LABELS_ON_BUILDINGS},
                               {kGroupTurnLimit, IDC_TURN_LIMIT, IDC_TURN_LIMIT},
                               {kGroupPartyLimit, IDC_PARTY_LIMIT, IDC_PARTY_LIMIT},
                               {kGroupCancel, kIdLocalCancel, kIdLocalCancel},
                               {kGroupStart, kIdLocalStart, kIdLocalStart}});
        // The limit field only serves as a place to see the text; the action presses no button, so
        // the hook's cancel ends the form and nothing is stored.
        SetConditionsControlText(d, IDC_TURN_LIMIT, IDS_NEW_GAME_NAME);
        EXPECT_EQ(Text(d, IDC_TURN_LIMIT), "新規ゲーム");
        SetConditionsControlText(d, IDC_TURN_LIMIT, 0);
        EXPECT_EQ(Text(d, IDC_TURN_LIMIT), "");
    });
    EXPECT_EQ(gTemplate, "#121");

    // The network form's own: its start and cancel, status line and chat.
    GetGameModeBlock()->localGame = 0;
    Nation* n = GetNationTable();
    n[0].controller = kControllerNetwork + 0;
    n[1].controller = kControllerNetwork + 1;
    gNetPlayHooks.GetOwnPlayerIndex = [] { return gOwnSlot; };
    gNetPlayHooks.IsSessionHost = [] { return gHost; };
    FrameLink link{};
    link.setNetDialogWindow = [](HWND d) { gNetWindow = d; };
    SetFrameLink(link);
    // The tables are those prepared for the local form, which was cancelled and so left them
    // unchanged apart from the two controllers set above.
    gAction = [](HWND d) {
        ExpectGroupsSwitch(d, {{kGroupCancel, IDC_NET_CANCEL, IDC_NET_CANCEL},
                               {kGroupStart, IDC_NET_START, IDC_NET_START},
                               {kGroupStatusLine, IDC_NET_STATUS, IDC_NET_STATUS},
                               {kGroupChat, IDC_CHAT_LIST, IDC_CHAT_SEND}});
        SetConditionsControlText(d, IDC_NET_STATUS, IDS_NEW_GAME_NAME);
        EXPECT_EQ(Text(d, IDC_NET_STATUS), "新規ゲーム");
        Press(d, IDC_NET_CANCEL);
    };
    EXPECT_EQ(RunNetworkConditionsDialog(nullptr, 0), 0);
    EXPECT_EQ(gTemplate, "#106");
}

TEST_F(ConditionsDialogTest, ChargeSiteDialogEndsWithZeroOnEveryButton)
{
    ui_.forwardChargeSite = true;
    // -1 stands for closing the window itself, with WM_CLOSE instead of a button.
    const int endings[] = {IDC_CHARGE_OK, IDC_CHARGE_CANCEL, -1};
    for (int ending : endings) {
        gCalls.clear();
        gAction = [ending](HWND d) {
            EXPECT_EQ(Caption(d), "担当国選択");
            Click(d, IDC_CHARGE_BLUE + 2);
            EXPECT_TRUE(Ticked(d, IDC_CHARGE_BLUE + 2));
            // The nations are alternatives: choosing Yellow takes the mark off Green, clicked just
            // before.
            Click(d, IDC_CHARGE_YELLOW);
            EXPECT_TRUE(Ticked(d, IDC_CHARGE_YELLOW));
            EXPECT_FALSE(Ticked(d, IDC_CHARGE_BLUE + 2));
            if (ending < 0)
                SendMessageA(d, WM_CLOSE, 0, 0);
            else
                Press(d, ending);
        };
        // Called as the game calls it, through the port. The port answers 1 when it does not
        // forward, so the 0 can only come from the dialog, and it stays 0 although Yellow was
        // chosen.
        EXPECT_EQ(ChooseChargeSite(), 0) << ending;
        EXPECT_EQ(gTemplate, kChargeSiteTemplate);
        const std::vector<std::string> frozen = {"controls0", "controls1"};
        EXPECT_EQ(gCalls, frozen);
    }
}

// ---- screenshots ------------------------------------------------------------------------------

// The window as it is on the screen, as a 24-bit BMP.
void SaveWindowShot(HWND window, const std::string& path)
{
    // Draws the window completely, with its frame and controls, before anything is copied; waiting
    // messages are then handled so that what they change is in the picture too.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_COMMAND)
            continue; // the hook's own answer stays for later
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Copies from the screen rather than from the window, which is why an open drop-down list, a
    // window of its own, can appear in the picture, as would anything else lying on top.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A positive height makes the rows run from bottom to top, the order in which a BMP file
    // stores them, so the pixels can be written out as they are.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may hold drawing back in a batch; it has to be finished before the pixels are read
    // directly from memory.
    GdiFlush();
    // BMP rows are filled up to a multiple of four bytes. A width of 5 needs 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // A 24-bit picture has no colour table, so the pixels follow the two headers directly.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + rowBytes * h;
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&file),
                               reinterpret_cast<uint8_t*>(&file) + sizeof file);
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&info.bmiHeader),
                 reinterpret_cast<uint8_t*>(&info.bmiHeader) + sizeof info.bmiHeader);
    bytes.insert(bytes.end(), static_cast<uint8_t*>(bits),
                 static_cast<uint8_t*>(bits) + rowBytes * h);
    SaveFileBytes(path.c_str(), bytes);
    // The bitmap is taken out of the memory context first, since GDI does not delete one that is
    // still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Set KORVAN_SHOT_DIR to a folder to write pictures of every form there.
// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using ConditionsDialogPictures = ConditionsDialogTest;
// Runs the same fixture under a second suite name, so that these pictures can be left out by name.
// An unset or empty folder skips the test instead of failing it.
TEST_F(ConditionsDialogPictures, Screenshots)
{
    const char* folder = std::getenv("KORVAN_SHOT_DIR");
    if (!folder || !*folder)
        GTEST_SKIP() << "KORVAN_SHOT_DIR not set";
    const std::string out = std::string(folder) + "\\";

    PrepareNewGame(kContinent);
    Run(0, [&](HWND d) {
        SaveWindowShot(d, out + "conditions_local.bmp");
        for (int mode = 1; mode < 4; ++mode) {
            // The buttons of the four preview modes have consecutive ids, so the mode is simply
            // added to the first; mode 0 is already in the first picture.
            Click(d, IDC_PREVIEW_IMAGE + mode);
            SaveWindowShot(d, out + "conditions_local_mode" + std::to_string(mode) + ".bmp");
        }
        // The drop-down of a production list, open.
        SendDlgItemMessageA(d, Row(1, kRowProduction), CB_SHOWDROPDOWN, TRUE, 0);
        SaveWindowShot(d, out + "conditions_local_dropdown.bmp");
        SendDlgItemMessageA(d, Row(1, kRowProduction), CB_SHOWDROPDOWN, FALSE, 0);
        Press(d, IDCANCEL);
    });
    // The tables are released and built again between the forms, so nothing from the new game is
    // left in the resumed one. The production table has to be loaded again after each allocation.
    FreeGameData();
    ASSERT_EQ(AllocGameData(), 1);
    ASSERT_EQ(LoadProductionTable(), 1);
    PrepareSavedGame(kContinentScenario);
    Run(1, [&](HWND d) {
        SaveWindowShot(d, out + "conditions_resumed.bmp");
        Press(d, IDCANCEL);
    });
    FreeGameData();
    ASSERT_EQ(AllocGameData(), 1);
    ASSERT_EQ(LoadProductionTable(), 1);
    PrepareNewGame(kDuel);
    GetGameModeBlock()->localGame = 0;
    GetNationTable()[0].controller = kControllerNetwork;
    gNetPlayHooks.GetOwnPlayerIndex = [] { return 0u; };
    gNetPlayHooks.IsSessionHost = [] { return 1; };
    gAction = [&](HWND d) {
        // No network game runs here, so the status line and a chat line are filled in by hand to
        // show how the form looks in use.
        SetDlgItemTextA(d, IDC_NET_STATUS, "ホストさん参加国を選択してください");
        SendDlgItemMessageA(d, IDC_CHAT_LIST, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>("0ホスト>よろしくお願いします"));
        SaveWindowShot(d, out + "conditions_network.bmp");
        Press(d, IDC_NET_CANCEL);
    };
    RunNetworkConditionsDialog(nullptr, 0);
    // The nation-in-charge dialog goes through the same modal dialog hook, so it is answered in
    // the same way as the forms.
    gAction = [&](HWND d) {
        Click(d, IDC_CHARGE_BLUE);
        SaveWindowShot(d, out + "charge_site.bmp");
        Press(d, IDC_CHARGE_CANCEL);
    };
    RunChargeSiteDialog(nullptr);
}

} // namespace

// The music, sound and movie layer: its rules through the recording backend,
// the shipped media files, and real winmm plays that return at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/opening.h"
#include "dialogs/save_flow.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "media/media_avi.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/phases.h"
#include "model/settings.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/modal_dialog.h"

namespace {

using Cues = std::vector<std::string>;

// Calls the media layer's functions and compares the text cues they leave, in order, with the
// exact commands expected. ActivePort stands in for the game UI, so a test can put the program in
// the background by clearing one field. The fixture replaces process-wide state (switches, data
// folders, UI port, message box hook, command recorder) before a test and puts it back afterwards.
// Device numbers in the cues count successful opens from 1 since recording started, so an expected
// "play 2" depends on the opens before it. The file checks read headers straight from disk without
// the fixture, and the last group reuses the fixture with recording turned off so that calls reach
// winmm.
class ActivePort : public GameUiPort {
public:
    bool active = true;
    bool IsAppActive() override { return active; }
};

// Holds the text of the latest message box. A test that expects silence checks that it is still
// empty, as SetUp left it.
std::string gBoxText;
// Answers IDOK at once, so a reported failure does not block the run waiting for a user.
int CaptureBox(HWND, const char* text, const char*, UINT)
{
    gBoxText = text;
    return IDOK;
}

// Steps from the program folder to a sibling, so DistProgramFolder has to end in a backslash. The
// result ends in one too, because callers append bare file names to it.
std::string DistFolder(const char* name)
{
    return program_test::DistProgramFolder() + "..\\" + name + "\\";
}

class MediaTest : public ::testing::Test {
protected:
    // Order matters here: the game data comes first because later code writes through its header
    // and tables, and recording starts before InitMusic so that no music command reaches a real
    // device.
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        // A copy of the whole structure, so a test may change any switch, the chime fields
        // included, and TearDown can undo it in one assignment.
        savedSwitches_ = gEnvSettings;
        gEnvSettings.musicSw = 1;
        gEnvSettings.soundEffectSw = 1;
        previousPort_ = SetGameUi(&port_);
        music_ = program_test::DistProgramFolder();
        chime_ = DistFolder("chime");
        fire_ = DistFolder("fire");
        SetDataPath(kDataPathMusic, music_.c_str());
        SetDataPath(kDataPathChime, chime_.c_str());
        SetDataPath(kDataPathFire, fire_.c_str());
        SetPhaseState(kPhaseStateNoGame);
        SetComputerActingFlag(false);
        // Created without WS_VISIBLE, so it stays hidden. It is there to give the music and movie
        // calls a real window handle.
        frame_ = CreateWindowA("STATIC", "media", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        SetMessageBoxHook(CaptureBox);
        gBoxText.clear();
        StartMediaRecording();
        InitMusic(frame_);
        // The calls from here on reset state that lives outside the fixture and would carry over
        // from an earlier test. The cues are cleared last, so whatever the resets record does not
        // show up in a test's expected list.
        ClearJukeboxFlag();
        StopMoveSound(); // the last move-sound state back to off
        ClearMoveSoundWeapon();
        ClearMediaCues();
    }
    // Movie, jukebox and music are shut down while recording is still on, so that devices opened
    // in the recorder are also closed there. The frame goes after its users, and the previous port
    // is put back before port_ is destroyed with the fixture.
    void TearDown() override
    {
        StopMovie();
        CloseMovie(nullptr);
        StopJukebox();
        ShutdownMusic();
        StopMediaRecording();
        SetMessageBoxHook(nullptr);
        DestroyWindow(frame_);
        SetGameUi(previousPort_);
        gEnvSettings = savedSwitches_;
        SetPhaseState(kPhaseStateNoGame);
        FreeGameData();
    }

    // Sets up a running game with the given acting nation and music track. Nation numbers start at
    // 1 and table rows at 0, hence the minus one. A number that IsNationNumber rejects still goes
    // into the header but touches no row, which lets a test try 0 or 5 without writing outside the
    // table.
    void StartGame(unsigned nation, uint8_t track)
    {
        SetPhaseState(kPhaseStateGameRunning);
        GetGameHeader()->currentNation = static_cast<uint8_t>(nation);
        if (IsNationNumber(nation))
            GetNationTable()[nation - 1].musicTrack = track;
    }
    // The cue carries the full path, so a match also proves that the file was looked for in the
    // music folder.
    std::string Open(const char* file) { return "open sequencer " + music_ + file; }
    std::string Sound(const std::string& folder, const char* file, const char* mode)
    {
        return "sound " + folder + file + " " + mode;
    }

    // Starts active; tests flip the field directly.
    ActivePort port_;
    GameUiPort* previousPort_ = nullptr;
    EnvSettings savedSwitches_{};
    std::string music_, chime_, fire_;
    HWND frame_ = nullptr;
};

// PlayNationMusic opens the track and leaves it stopped; ResumeMusic is what sends the play
// command. The two halves are checked apart for every row.
TEST_F(MediaTest, NationMusicOpensTheActingNationsTrackAndResumeStartsIt)
{
    struct Case {
        int phase;
        unsigned nation;
        uint8_t track;
        const char* file; // null: nothing opened
        int expectTrack;
    };
    // With no game the theme is chosen whatever the nation. In a running game the nation's own
    // track counts: nation 2 with track 1 opens Red.mid. Track 5 has no file, yet it is still
    // reported as the current track, while an invalid nation gives -1.
    const Case cases[] = {
        {kPhaseStateNoGame, 0, 0, "Theme.mid", 4},
        {kPhaseStateGameRunning, 1, 0, "Blue.mid", 0},
        {kPhaseStateGameRunning, 2, 1, "Red.mid", 1},
        {kPhaseStateGameRunning, 3, 2, "Green.mid", 2},
        {kPhaseStateGameRunning, 4, 3, "Yellow.mid", 3},
        {kPhaseStateGameRunning, 1, 4, "Theme.mid", 4},
        {kPhaseStateGameRunning, 2, 5, nullptr, 5},
        {kPhaseStateGameRunning, 0, 1, nullptr, -1},
        {kPhaseStateGameRunning, 5, 1, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nation " << c.nation << " track " << int(c.track));
        InitMusic(frame_);
        StartGame(c.nation, c.track);
        // StartGame has just set the running phase, so the row's phase must be applied after it,
        // or the no-game row would be tested as a running game.
        SetPhaseState(c.phase);
        ClearMediaCues();
        PlayNationMusic();
        // A copy, because ResumeMusic appends to the same list. The size of the copy then marks
        // where the new cues begin.
        const Cues opened = GetMediaCues();
        EXPECT_EQ(GetMusicStatus().track, c.expectTrack);
        EXPECT_EQ(GetMusicStatus().playing, 0);
        if (c.file) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], Open(c.file));
        } else {
            EXPECT_TRUE(opened.empty());
        }
        ResumeMusic();
        const Cues started(GetMediaCues().begin() + opened.size(), GetMediaCues().end());
        if (c.file) {
            ASSERT_EQ(started.size(), 1u);
            // The device number grows from row to row, so it is read from the status and not
            // written out.
            EXPECT_EQ(started[0],
                      "play " + std::to_string(GetMusicStatus().midiDevice) + " notify");
        } else {
            EXPECT_TRUE(started.empty());
        }
        // Closes this row's device. The close cue is wiped by the next row's ClearMediaCues.
        StopMusic();
    }
}

// The music switch holds back the play command but not the open, so the right track is already
// prepared while the music is silent.
TEST_F(MediaTest, MusicSwitchOffOpensWithoutPlayingUntilTheSettingsTurnItOn)
{
    gEnvSettings.musicSw = 0;
    StartGame(2, 1);
    // Nothing is open yet, so this stop leaves no cue; the expected list below has the open alone.
    StopMusic();
    PlayNationMusic();
    ResumeMusic();
    EXPECT_EQ(GetMediaCues(), Cues{Open("Red.mid")});
    EXPECT_EQ(GetMusicStatus().playing, 0);
    // The environment settings changed: stop, prepare, resume.
    gEnvSettings.musicSw = 1;
    ClearMediaCues();
    StopMusic();
    PlayNationMusic();
    ResumeMusic();
    // The track opened while the switch was off is device 1. It is closed and the file opened
    // anew, so playing starts on device 2.
    EXPECT_EQ(GetMediaCues(), (Cues{"close 1", Open("Red.mid"), "play 2 notify"}));
    EXPECT_EQ(GetMusicStatus().playing, 1);
}

// A replay needs the successful end code together with either the music switch or the jukebox.
// Aborted and superseded notifications, which winmm sends when a play is cut short or replaced,
// must not start the track again.
TEST_F(MediaTest, SuccessfulEndReplaysFromTheStartWhileMusicOrJukeboxIsOn)
{
    struct Case {
        uint8_t musicSw;
        bool jukebox;
        WPARAM code;
        bool replays;
    };
    const Case cases[] = {
        {1, false, MCI_NOTIFY_SUCCESSFUL, true},  {0, true, MCI_NOTIFY_SUCCESSFUL, true},
        {0, false, MCI_NOTIFY_SUCCESSFUL, false}, {1, false, MCI_NOTIFY_ABORTED, false},
        {1, false, MCI_NOTIFY_SUPERSEDED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "musicSw " << int(c.musicSw) << " jukebox " << c.jukebox);
        StopJukebox();
        // The switch is on while the track starts, so that a device is really playing. The row's
        // own value is set afterwards, just before the notification arrives.
        gEnvSettings.musicSw = 1;
        if (c.jukebox) {
            SelectJukeboxTrack(kThemeTrack);
            ToggleJukebox();
        } else {
            PlayMusicTrack(0);
        }
        gEnvSettings.musicSw = c.musicSw;
        // The notification carries the device number in its LPARAM, so the number is taken from
        // the live status.
        const MCIDEVICEID device = GetMusicStatus().midiDevice;
        ClearMediaCues();
        OnMusicNotify(c.code, static_cast<LPARAM>(device));
        if (c.replays)
            EXPECT_EQ(GetMediaCues(), Cues{"play " + std::to_string(device) + " from 0 notify"});
        else
            EXPECT_TRUE(GetMediaCues().empty());
    }
    // A stopped device is not restarted by a late notification.
    StopJukebox();
    // With the music switch back on, the closed device is the one thing left that can hold the
    // replay back.
    StopMusic();
    gEnvSettings.musicSw = 1;
    ClearMediaCues();
    ReplayMusicOnNotify();
    EXPECT_TRUE(GetMediaCues().empty());
}

// PlayThemeMusic switches to the theme unless it is already playing; StartThemeMusic gives way to
// any track that plays. Each real change closes the old device and opens the next: theme on 1,
// Yellow.mid on 2, theme again on 3.
TEST_F(MediaTest, ThemeRestartsOnlyWhenAnotherTrackPlays)
{
    PlayThemeMusic();
    EXPECT_EQ(GetMediaCues(), (Cues{Open("Theme.mid"), "play 1 notify"}));
    ClearMediaCues();
    PlayThemeMusic();
    StartThemeMusic();
    EXPECT_TRUE(GetMediaCues().empty());
    PlayMusicTrack(3);
    EXPECT_EQ(GetMediaCues(), (Cues{"close 1", Open("Yellow.mid"), "play 2 notify"}));
    ClearMediaCues();
    StartThemeMusic(); // something plays: left alone
    EXPECT_TRUE(GetMediaCues().empty());
    PlayThemeMusic();
    EXPECT_EQ(GetMediaCues(), (Cues{"close 2", Open("Theme.mid"), "play 3 notify"}));
}

TEST_F(MediaTest, MusicNeedsTheFrameAndAMissingFileStaysSilent)
{
    // After this the music layer has no frame, and every call below must return without sending a
    // command.
    ShutdownMusic();
    ClearMediaCues();
    PlayNationMusic();
    ResumeMusic();
    PlayMusicTrack(1);
    PlayThemeMusic();
    StopMusic();
    EXPECT_TRUE(GetMediaCues().empty());

    InitMusic(frame_);
    // The open is still attempted and recorded, but it fails for lack of the file. No play
    // follows, the replay call adds nothing, and no message box appears, unlike a movie that
    // cannot be opened.
    const std::string empty = DistFolder("run"); // no music there
    SetDataPath(kDataPathMusic, empty.c_str());
    PlayMusicTrack(0);
    ReplayMusicOnNotify();
    EXPECT_EQ(GetMediaCues(), Cues{"open sequencer " + empty + "Blue.mid"});
    EXPECT_FALSE(GetMusicStatus().midiOpen);
    EXPECT_FALSE(IsMidiPlaying());
    EXPECT_TRUE(gBoxText.empty());
}

// The jukebox keeps its own on state and ignores the music switch. The first toggle opens and
// plays the selected track, the second closes the device.
TEST_F(MediaTest, JukeboxPlaysItsTrackWhateverTheMusicSwitch)
{
    gEnvSettings.musicSw = 0;
    SelectJukeboxTrack(1);
    ToggleJukebox();
    EXPECT_EQ(GetMediaCues(), (Cues{Open("Red.mid"), "play 1 notify"}));
    EXPECT_EQ(GetMusicStatus().jukeboxOn, 1);
    ToggleJukebox();
    EXPECT_EQ(GetMusicStatus().jukeboxOn, 0);
    EXPECT_EQ(GetMediaCues().back(), "close 1");
    // The game result: the theme, once.
    SelectJukeboxTrack(kThemeTrack);
    ClearMediaCues();
    // Two calls, but one open and one play in the cues: the second call finds the result music
    // running and leaves it alone.
    StartResultMusic();
    StartResultMusic();
    EXPECT_EQ(GetMediaCues(), (Cues{Open("Theme.mid"), "play 2 notify"}));
    EXPECT_EQ(StopJukeboxMusic(), 0);
    EXPECT_EQ(GetMusicStatus().jukeboxOn, 0);
    EXPECT_FALSE(GetMusicStatus().midiOpen);
    // A track outside the table is the theme.
    SelectJukeboxTrack(9);
    EXPECT_EQ(GetMusicStatus().jukeboxTrack, kThemeTrack);
}

// An effect needs both an active program and the effect switch. Every row is run three times: with
// both on, in the background, and with the switch off.
TEST_F(MediaTest, EffectsPlayTheirFilesOnlyWhenActiveAndSwitchedOn)
{
    struct Case {
        // A plain function pointer is enough, because lambdas without captures convert to it. This
        // lets calls that need an argument share the table.
        void (*play)();
        const char* file;
        bool fire;
        // A sync sound returns when it has finished, an async one at once. With nodefault winmm
        // stays silent when the file is missing and does not play the system sound.
        const char* mode;
    };
    const Case cases[] = {
        {PlayExplosionSound, "exp0.wav", false, "async"},
        {PlayExplosionSound1, "exp1.wav", false, "async"},
        {PlayExplosionSound2, "exp2.wav", false, "async"},
        {PlayBombSound, "bomb.wav", false, "async"},
        {PlayButtonSound, "button.wav", false, "sync nodefault"},
        {[] { PlayResultSound(1); }, "win.wav", false, "sync nodefault"},
        {[] { PlayResultSound(0); }, "lose.wav", false, "sync nodefault"},
        {[] { PlayFireSound(0); }, "fire00.wav", true, "sync nodefault"},
        {[] { PlayFireSound(16); }, "fire16.wav", true, "sync nodefault"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        port_.active = true;
        gEnvSettings.soundEffectSw = 1;
        ClearMediaCues();
        c.play();
        EXPECT_EQ(GetMediaCues(), Cues{Sound(c.fire ? fire_ : music_, c.file, c.mode)});
        port_.active = false;
        ClearMediaCues();
        c.play();
        EXPECT_TRUE(GetMediaCues().empty());
        // Active again, so that the switch alone accounts for the silence that follows.
        port_.active = true;
        gEnvSettings.soundEffectSw = 0;
        c.play();
        EXPECT_TRUE(GetMediaCues().empty());
    }
    gEnvSettings.soundEffectSw = 1;
    // The numbers just outside 0 to 16 play nothing. They are not clamped to a neighbouring sound.
    PlayFireSound(17);
    PlayFireSound(-1);
    EXPECT_TRUE(GetMediaCues().empty());
}

TEST_F(MediaTest, ChimesCountUpToTheLimitWhateverTheEffectSwitch)
{
    // Effects off and program in the background: both would silence an effect, and neither may
    // silence a chime.
    gEnvSettings.soundEffectSw = 0;
    port_.active = false;
    struct Case {
        int n;
        const char* file;
    };
    // Numbers outside 0 to 9 fall back to the first chime, so 10, -3 and 255 all give chime00.wav.
    const Case cases[] = {{0, "chime00.wav"},  {7, "chime07.wav"},  {9, "chime09.wav"},
                          {10, "chime00.wav"}, {-3, "chime00.wav"}, {255, "chime00.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ClearMediaCues();
        int count = 0;
        // The caller owns the counter, and a call raises it until it reaches the limit. With a
        // limit of 2 the counter goes 0, 1, 2, and the third call neither plays nor counts.
        PlayChime(c.n, 2, &count);
        PlayChime(c.n, 2, &count);
        PlayChime(c.n, 2, &count);
        EXPECT_EQ(count, 2);
        const std::string cue = Sound(chime_, c.file, "sync nodefault");
        EXPECT_EQ(GetMediaCues(), (Cues{cue, cue}));
    }
}

// The turn start's chimes: PlayChime of the chosen chime up to the count the
// settings give, and none with the chime switch off.
TEST_F(MediaTest, TurnChimesFollowTheChimeSettings)
{
    port_.active = false;
    struct Case {
        uint8_t sw, count, select;
        int played;
        const char* file;
    };
    // Selection 12 is past the last chime and plays chime00.wav. The last two rows stay silent for
    // different reasons: the switch is off, or the count is 0.
    const Case cases[] = {{1, 3, 7, 3, "chime07.wav"},
                          {1, 1, 12, 1, "chime00.wav"},
                          {0, 3, 7, 0, ""},
                          {1, 0, 2, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        gEnvSettings.chimeSw = c.sw;
        gEnvSettings.chimeCnt = c.count;
        gEnvSettings.chimeSelect = c.select;
        ClearMediaCues();
        int played = 0;
        int calls = 0;
        // PlayTurnChime returns nonzero as long as it has played a chime, so it can drive a loop.
        // The bound of 10 ends the test if it never returned zero.
        while (PlayTurnChime(&played) && calls < 10)
            ++calls;
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(calls, c.played);
        // Repeats one cue as often as chimes are expected. For a count of 0 the list is empty, so
        // the row's empty file name is never compared.
        const Cues expected(static_cast<size_t>(c.played), Sound(chime_, c.file, "sync nodefault"));
        EXPECT_EQ(GetMediaCues(), expected);
    }
}

// The move sound is a single on or off state with the weapon remembered beside it. Only the change
// from off to on starts a sound, and the change back sends the stop.
TEST_F(MediaTest, MoveSoundStartsOncePerSwitchAndStopsOnOff)
{
    Weapon* weapons = GetWeaponTable();
    weapons[10].moveSound = 2;
    weapons[11].moveSound = 4;
    weapons[12].moveSound = kNone8;
    weapons[13].moveSound = 7; // outside the sound table
    const std::string kvse02 = Sound(music_, "kvse02.wav", "async");

    SetMoveSound(1, 10);
    EXPECT_EQ(GetMoveSoundWeapon(), 10);
    // The sound is already on, so the remembered weapon moves from 10 to 11 while kvse02.wav goes
    // on. The sound of weapon 11, kvse04.wav, is heard after the off and on below.
    SetMoveSound(1, 11); // a second party selected: no second sound
    EXPECT_EQ(GetMoveSoundWeapon(), 11);
    EXPECT_EQ(GetMediaCues(), Cues{kvse02});
    SetMoveSound(0, 11);
    EXPECT_EQ(GetMoveSoundWeapon(), -1);
    SetMoveSound(1, 11);
    EXPECT_EQ(GetMediaCues(), (Cues{kvse02, "sound stop", Sound(music_, "kvse04.wav", "async")}));

    // No sound, no weapon, background, switch off, computer acting.
    SetMoveSound(0, 11);
    ClearMediaCues();
    SetMoveSound(1, 12);
    SetMoveSound(1, kNone8);
    SetMoveSound(1, 13);
    EXPECT_TRUE(GetMediaCues().empty());
    // None of the starts above played anything, yet they left the state on, so switching off still
    // sends one stop.
    SetMoveSound(0, 13);
    EXPECT_EQ(GetMediaCues(), Cues{"sound stop"});
    ClearMediaCues();
    // The next three starts are held back one reason at a time: background, computer acting,
    // effect switch off. Each condition is undone before the next one is tried.
    port_.active = false;
    SetMoveSound(1, 10);
    port_.active = true;
    SetComputerActingFlag(true);
    SetMoveSound(1, 10);
    SetComputerActingFlag(false);
    gEnvSettings.soundEffectSw = 0;
    SetMoveSound(1, 10);
    StopMoveSound();
    StopSound();
    EXPECT_TRUE(GetMediaCues().empty());

    // The port's form takes the party's weapon; the map view's stop resets.
    gEnvSettings.soundEffectSw = 1;
    GetPartyTable()[5].weapon = 10;
    SetPartyMoveSound(5, 1);
    // Without this stop the second start would be silent, because the state would still be on.
    StopMoveSound();
    SetPartyMoveSound(5, 1);
    SetPartyMoveSound(9999, 1);
    EXPECT_EQ(GetMediaCues(), (Cues{kvse02, "sound stop", kvse02}));
    ClearMoveSoundWeapon();
    EXPECT_EQ(GetMoveSoundWeapon(), -1);
}

TEST_F(MediaTest, MoviePlayerOpensHiddenPlaysPausesAndReportsAMissingFile)
{
    // With no movie open, moving is ignored and sends no command.
    MoveMovieWindow(10, 10);
    EXPECT_TRUE(GetMediaCues().empty());
    EXPECT_EQ(GetMoviePlayerStatus().opened, 0);

    const std::string missing = music_ + "none.avi";
    // A failed open returns 0, names the full path in a message box and leaves the player closed.
    // It uses up no device number, so the next movie is device 1.
    EXPECT_EQ(OpenMovie(frame_, missing.c_str()), 0);
    EXPECT_EQ(gBoxText, "Unable to open Movie = " + missing);
    EXPECT_EQ(IsMovieOpen(), 0);

    const std::string logo = music_ + "qe2open\\wqlogo.avi";
    ClearMediaCues();
    ASSERT_EQ(OpenMovie(frame_, logo.c_str()), 1);
    // Moving keeps the size of the picture. The rectangle checked below runs from 40,30 to
    // 360,270, which is 320 by 240.
    MoveMovieWindow(40, 30);
    EXPECT_EQ(ToggleMoviePlay(frame_, kMoviePlay), 0u);
    EXPECT_EQ(IsMoviePlaying(), 1);
    // The same command again acts as a pause, because the movie is playing.
    ToggleMoviePlay(frame_, kMoviePlay);
    EXPECT_EQ(IsMoviePlaying(), 0);
    StepMovie(frame_, kMovieStepForward);
    StepMovie(frame_, 4);
    SetMovieAudio(frame_, 0);
    // Copied before CloseMovie, while the movie is still open.
    const RECT rect = GetMoviePlayerStatus().rect;
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 360);
    EXPECT_EQ(rect.bottom, 270);
    CloseMovie(frame_);
    EXPECT_EQ(GetMediaCues(), (Cues{"open " + logo, "window 1 hide", "status 1 hwnd",
                                    "where 1 source", "play 1 notify", "pause 1", "step 1",
                                    "step 1 reverse", "audio 1 off", "close 1"}));
    EXPECT_EQ(IsMovieOpen(), 0);
    EXPECT_EQ(ForwardMciNotify(MCI_NOTIFY_SUCCESSFUL, 1, 1), 1);
}

TEST_F(MediaTest, OpeningShapeDrivesTheSamePlayer)
{
    // The opening dialog reaches the movie layer through this table of calls. The cues and the
    // shared status show that no second player stands behind it.
    const OpeningMoviePlayer* player = GetOpeningAviPlayer();
    const std::string logo = music_ + "qe2open\\wqlogo.avi";
    ASSERT_TRUE(player->open(frame_, logo.c_str()));
    player->place(160, 120, 320, 240);
    player->setAudio(true);
    EXPECT_TRUE(player->play(frame_));
    // The movie is still playing here, so the step sends a pause first. In the test above it was
    // already paused, and the step went out alone.
    player->step(5);
    player->close();
    EXPECT_EQ(GetMediaCues(),
              (Cues{"open " + logo, "window 1 hide", "status 1 hwnd", "where 1 source",
                    "audio 1 on", "play 1 notify", "pause 1", "step 1", "close 1"}));
    EXPECT_EQ(GetMoviePlayerStatus().opened, 0);
}

// PlayMovie opens and prepares the movie, and UpdateMovie starts it later. The playing flag
// therefore stays 0 between the two calls.
TEST_F(MediaTest, MovieSoundFollowsTheEffectSwitchAndOneMovieAtATime)
{
    const std::string movie = fire_ + "rmove03.avi";
    // Puts the logo movie under the name that movie 3 is looked up by in the fire folder; the file
    // is deleted after the loop.
    CopyFileA((music_ + "qe2open\\wqlogo.avi").c_str(), movie.c_str(), FALSE);
    for (uint8_t effects : {1, 0}) {
        gEnvSettings.soundEffectSw = effects;
        ClearMediaCues();
        ASSERT_EQ(PlayMovie(frame_, 3, 5, 6), 1);
        // Refused while the first movie is open. The refusal leaves no cue, as the full list below
        // shows.
        EXPECT_EQ(PlayMovie(frame_, 3, 5, 6), 0); // one at a time
        EXPECT_EQ(GetMoviePlayingFlag(), 0);
        UpdateMovie();
        EXPECT_EQ(GetMoviePlayingFlag(), 1);
        MovieIdle(); // sends nothing and changes nothing
        EXPECT_EQ(GetMoviePlayingFlag(), 1);
        StopMovie();
        EXPECT_EQ(GetMoviePlayingFlag(), 0);
        const std::string audio = effects ? "audio 1 on" : "audio 1 off";
        EXPECT_EQ(GetMediaCues(), (Cues{"open " + movie, "window 1 hide", "status 1 hwnd", audio,
                                        "where 1 source", "play 1 notify", "close 1"}));
        EXPECT_EQ(GetMovieWindow(), nullptr);
        // Starting the recording again also restarts the device numbers, so the second pass can
        // expect device 1 as well.
        StartMediaRecording();
    }
    DeleteFileA(movie.c_str());
    // Movie 21 is read from the root of the data folders; a failure keeps
    // the window until StopMovie.
    std::strcpy(GetSettings()->cdromDrive, "Q:\\nowhere\\");
    EXPECT_EQ(PlayMovie(frame_, 21, 0, 0), 0);
    EXPECT_EQ(gBoxText, "Unable to open Movie = Q:\\nowhere\\rmove21.avi");
    EXPECT_EQ(GetMovieWindow(), frame_);
    StopMovie();
    EXPECT_EQ(GetMovieWindow(), nullptr);
}

// The movie window nothing opens: movie 21 plays until a click, holding the
// mouse; a movie that cannot be opened is reported and the window still
// waits for the click.
HWND gMovieDialog = nullptr;
// Set by the hook below, so the test can check the mouse capture after the dialog has gone.
bool gMovieCaptured = false;
void ClickMovieDialog(HWND dialog, const char*)
{
    // Keeping the handle proves to the test that the dialog really appeared.
    gMovieDialog = dialog;
    MSG msg;
    // Dispatches what is already queued for the dialog, so the capture is read after those
    // messages have been handled.
    while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    gMovieCaptured = GetCapture() == dialog;
    // Posted and not sent, so the hook returns first and the dialog meets the click in its own
    // message loop. Without it the modal dialog would wait forever.
    PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
}

TEST_F(MediaTest, MovieWindowPlaysMovie21UntilAClick)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string root = std::string(temp) + "korvan-movie21\\";
    CreateDirectoryA(root.c_str(), nullptr);
    const std::string movie = root + "rmove21.avi";
    CopyFileA((music_ + "qe2open\\wqlogo.avi").c_str(), movie.c_str(), FALSE);
    char savedRoot[sizeof GetSettings()->cdromDrive];
    std::memcpy(savedRoot, GetSettings()->cdromDrive, sizeof savedRoot);
    // Bounded by the size of the settings field and always terminated. Movie 21 is looked up
    // directly under this folder.
    std::snprintf(GetSettings()->cdromDrive, sizeof savedRoot, "%s", root.c_str());
    SetModalDialogHook(ClickMovieDialog);

    gMovieDialog = nullptr;
    EXPECT_EQ(ShowOpeningMovieDialog(frame_), 0);
    ASSERT_NE(gMovieDialog, nullptr);
    EXPECT_TRUE(gMovieCaptured);
    // A reference to the live list. The open must come first, the close last and a play somewhere
    // between; other cues are left unchecked.
    const Cues& cues = GetMediaCues();
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.front(), "open " + movie);
    EXPECT_NE(std::find(cues.begin(), cues.end(), "play 1 notify"), cues.end());
    EXPECT_EQ(cues.back(), "close 1");
    EXPECT_EQ(GetMovieWindow(), nullptr);
    EXPECT_TRUE(gBoxText.empty());

    // No movie: the player's box, and the window still waits, holding the
    // mouse, for the click that ends it.
    DeleteFileA(movie.c_str());
    ClearMediaCues();
    // Both globals are reset, or the values from the first showing would satisfy the checks on the
    // second.
    gMovieDialog = nullptr;
    gMovieCaptured = false;
    EXPECT_EQ(ShowOpeningMovieDialog(frame_), 0);
    EXPECT_EQ(gBoxText, "Unable to open Movie = " + movie);
    EXPECT_NE(gMovieDialog, nullptr);
    EXPECT_TRUE(gMovieCaptured);
    EXPECT_EQ(GetMovieWindow(), nullptr);

    SetModalDialogHook(nullptr);
    std::memcpy(GetSettings()->cdromDrive, savedRoot, sizeof savedRoot);
    // Succeeds only on an empty folder, which is why the movie is deleted earlier.
    RemoveDirectoryA(root.c_str());
}

// ---- the shipped files ----

std::vector<unsigned char> ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which the size checks of the callers
    // then report.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// RIFF numbers are stored low byte first: 22 56 00 00 in hex reads as 0x5622, which is 22050.
uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted
    // by 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A RIFF/WAVE of 16-bit mono 22050 Hz PCM with its data chunk whole.
void ExpectWave(const std::string& path)
{
    SCOPED_TRACE(path);
    const std::vector<unsigned char> data = ReadAll(path);
    // Fatal, because the checks below read fixed offsets up to byte 43: 12 bytes of RIFF header,
    // 24 of format chunk and 8 of data chunk header.
    ASSERT_GE(data.size(), 44u);
    EXPECT_EQ(std::memcmp(data.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own tag and size field, which are 8 bytes together.
    EXPECT_EQ(Le32(&data[4]), data.size() - 8);
    EXPECT_EQ(std::memcmp(&data[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le16(&data[20]), 1);     // PCM
    EXPECT_EQ(Le16(&data[22]), 1);     // mono
    EXPECT_EQ(Le32(&data[24]), 22050); // rate
    EXPECT_EQ(Le16(&data[34]), 16);    // bits
    EXPECT_EQ(std::memcmp(&data[36], "data", 4), 0);
    // The data must reach exactly to the end of the file, so a truncated file or an extra chunk
    // after it fails.
    EXPECT_EQ(Le32(&data[40]), data.size() - 44);
    EXPECT_GT(data.size(), 44u + 22050u / 20u); // at least 50 ms
}

// Walks the chunks by their stated lengths and requires the walk to end on the last byte of the
// file.
void ExpectMidi(const std::string& path)
{
    SCOPED_TRACE(path);
    const std::vector<unsigned char> data = ReadAll(path);
    // 14 bytes of file header plus the 8-byte head of a first track.
    ASSERT_GE(data.size(), 22u);
    EXPECT_EQ(std::memcmp(data.data(), "MThd\0\0\0\6", 8), 0);
    // MIDI stores numbers high byte first, the reverse of RIFF, so Le16 and Le32 cannot be used
    // here.
    const unsigned tracks = data[10] << 8 | data[11];
    EXPECT_GE(tracks, 2u);
    size_t at = 14;
    for (unsigned t = 0; t < tracks; ++t) {
        // Checked before each read of a track head, since a wrong length in the previous track
        // could lead past the end of the data.
        ASSERT_LE(at + 8, data.size());
        EXPECT_EQ(std::memcmp(&data[at], "MTrk", 4), 0);
        // Skips the 8-byte head and the track body. Length bytes 00 00 01 00 mean 256, so the
        // position moves on by 264.
        at += 8 + (static_cast<size_t>(data[at + 4]) << 24 | data[at + 5] << 16 |
                   data[at + 6] << 8 | data[at + 7]);
    }
    // Neither a cut-off last track nor leftover bytes pass this.
    EXPECT_EQ(at, data.size());
}

// Checks the files twice, in the program's output folders and in the source tree, so a failure
// shows which of the two is at fault.
TEST(MediaFiles, EveryMediaFileIsShippedWhereTheSettingsLook)
{
    const std::string program = program_test::DistProgramFolder();
    const std::string source = std::string(KORVAN_SOURCE_DIR) + "/resources/media/";
    for (const char* track : MusicTracks) {
        ExpectMidi(program + track);
        ExpectMidi(source + "program/" + track);
    }
    for (const char* name :
         {"exp0.wav", "exp1.wav", "exp2.wav", "win.wav", "lose.wav", "button.wav", "bomb.wav",
          "kvse00.wav", "kvse01.wav", "kvse02.wav", "kvse03.wav", "kvse04.wav"}) {
        ExpectWave(program + name);
        ExpectWave(source + "program/" + name);
    }
    char name[16];
    for (int n = 0; n < kChimeCount; ++n) {
        std::snprintf(name, sizeof name, "chime%02d.wav", n);
        ExpectWave(DistFolder("chime") + name);
        ExpectWave(source + "chime/" + name);
    }
    for (int n = 0; n < kFireSoundCount; ++n) {
        std::snprintf(name, sizeof name, "fire%02d.wav", n);
        ExpectWave(DistFolder("fire") + name);
        ExpectWave(source + "fire/" + name);
    }
}

// ---- winmm itself (no sound device under the test machine's Wine) ----

class RealMediaTest : public MediaTest {
protected:
    // The base SetUp still runs with recording on. Once it is turned off, the calls in the test
    // bodies go to winmm, and the inherited TearDown cleans up. The frame is shown so that the
    // movie has a visible window to play in.
    void SetUp() override
    {
        MediaTest::SetUp();
        StopMediaRecording();
        ShowWindow(frame_, SW_SHOW);
    }
};

TEST_F(RealMediaTest, SequencerOpensAndPlaysAShippedMarchWithoutWaiting)
{
    PlayMusicTrack(0);
    const MusicStatus status = GetMusicStatus();
    EXPECT_TRUE(status.midiOpen);
    EXPECT_TRUE(IsMidiPlaying());
    EXPECT_EQ(status.playing, 1);
    // Called by hand, since the test runs no message loop that would deliver a notification.
    ReplayMusicOnNotify();
    StopMusic();
    EXPECT_FALSE(GetMusicStatus().midiOpen);
    CloseSequencer();
}

TEST_F(RealMediaTest, EffectsReturnWithOrWithoutADevice)
{
    PlayButtonSound();
    PlayResultSound(1);
    int chimes = 0;
    PlayChime(3, 1, &chimes);
    PlayFireSound(2);
    PlayExplosionSound();
    PlayBombSound();
    StopSound();
    // There is nothing to compare here: the test passes when all the calls above have come back.
    SUCCEED();
}

TEST_F(RealMediaTest, AviDeviceOpensTheOpeningMovieAndPlaysInTheWindow)
{
    EXPECT_EQ(CheckAviDevice(), 1);
    const std::string logo = program_test::DistProgramFolder() + "qe2open\\wqlogo.avi";
    // A failure prints the text the player put in its message box, which names the movie.
    ASSERT_EQ(OpenMovie(frame_, logo.c_str()), 1) << gBoxText;
    SetMovieAudio(frame_, 1);
    MoveMovieWindow(20, 10);
    const MoviePlayerStatus status = GetMoviePlayerStatus();
    EXPECT_TRUE(IsWindow(status.window));
    EXPECT_GT(status.rect.right, status.rect.left);
    EXPECT_EQ(ToggleMoviePlay(frame_, kMoviePlay), 0u);
    EXPECT_EQ(IsMoviePlaying(), 1);
    // Stepping a playing movie pauses it, so the playing state checked next is 0.
    EXPECT_EQ(StepMovie(frame_, kMovieStepForward), 0u);
    EXPECT_EQ(IsMoviePlaying(), 0);
    // Taken before CloseMovie, while the stepped picture is still in the frame.
    program_test::SaveWindowShot(frame_, "media-movie.bmp");
    CloseMovie(frame_);
    EXPECT_EQ(IsMovieOpen(), 0);
    EXPECT_TRUE(gBoxText.empty());
}

} // namespace

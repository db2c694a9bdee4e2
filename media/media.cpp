// The music, the sound effects and the movie wrappers over winmm (see
// media.h), with the recording backend the tests install.
#include "media/media.h"

#include <digitalv.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "media/media_avi.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "model/ui_windows.h"

// Plays the music, effects and movies, sending sequencer commands and sounds through gBackend, so
// the same code can drive winmm or write text cues. Music has two layers: gMidi holds the one open
// sequencer device, and gMusic above it holds which track is wanted and whether it should play.
// InitMusic comes first, because the nation, theme and numbered tracks do nothing without its
// window. The jukebox borrows the same device, so starting it closes the game's tune. Effects
// depend on the program being active and on the effects switch, while the turn chime has its own
// switch and count.
const char* const MusicTracks[kMusicTrackCount] = {"Blue.mid", "Red.mid", "Green.mid", "Yellow.mid",
                                                   "Theme.mid"};
// Indexed by the sound byte of the weapon table, so the order here must match the numbers stored
// there.
const char* const MoveSounds[kMoveSoundCount] = {"kvse00.wav", "kvse01.wav", "kvse02.wav",
                                                 "kvse03.wav", "kvse04.wav"};

namespace {

// ---- backends ----

MCIERROR WinmmSend(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params)
{
    return mciSendCommandA(device, message, flags, params);
}

BOOL WinmmPlaySound(const char* path, UINT flags)
{
    return sndPlaySoundA(path, flags);
}

MCIDEVICEID WinmmDeviceId(const char* name)
{
    return mciGetDeviceIDA(name);
}

const MediaBackend kWinmmBackend = {WinmmSend, WinmmPlaySound, WinmmDeviceId};
// Never null: it starts at winmm, and SetMediaBackend turns null back into winmm. Callers
// therefore use it without a check.
const MediaBackend* gBackend = &kWinmmBackend;

struct Recorder {
    std::vector<std::string> cues;
    // Starts at 1 because 0 stands for no device, as in the answer of RecordDeviceId.
    MCIDEVICEID nextDevice = 1;
    // The sequencer opened last and not yet closed, or 0. It lets a lookup by name work as it
    // would with a real device.
    MCIDEVICEID lastSequencer = 0;
    // The backend to put back when recording stops.
    const MediaBackend* previous = nullptr;
    bool on = false;
};
Recorder gRecorder;

// Formats one cue and appends it. A line longer than the buffer is cut, not overrun: MAX_PATH + 64
// leaves room for a full path and the words around it.
void Cue(const char* format, ...)
{
    char line[MAX_PATH + 64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gRecorder.cues.push_back(line);
}

bool FileExists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    // The invalid value has all bits set, so it must be ruled out before the folder bit means
    // anything. A folder does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

MCIERROR RecordOpen(DWORD_PTR flags, DWORD_PTR params)
{
    auto* open = reinterpret_cast<MCI_OPEN_PARMSA*>(params);
    // The flag is tested first because MCI fills the type field only when MCI_OPEN_TYPE is given;
    // otherwise the pointer has no meaning.
    const char* type =
        (flags & MCI_OPEN_TYPE) && open->lpstrDeviceType ? open->lpstrDeviceType : "";
    if (flags & MCI_OPEN_ELEMENT) {
        // Without a type the system chooses the device by the file's extension.
        const char* element = open->lpstrElementName ? open->lpstrElementName : "";
        if (*type)
            Cue("open %s %s", type, element);
        else
            Cue("open %s", element);
        // The cue is already written, so a failed open shows in the recording too, but it uses up
        // no device number.
        if (!FileExists(element))
            return MCIERR_FILE_NOT_FOUND;
    } else {
        Cue("open %s", type);
    }
    // Numbers run in order of success: after a fresh start the first open gets 1 and the next 2.
    open->wDeviceID = gRecorder.nextDevice++;
    if (std::strcmp(type, "sequencer") == 0)
        gRecorder.lastSequencer = open->wDeviceID;
    return 0;
}

void RecordPlay(MCIDEVICEID device, DWORD_PTR flags, DWORD_PTR params)
{
    const auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(params);
    // Room for all the additions: " from " with a ten-digit number is 16 characters, " reverse" 8
    // and " notify" 7, together 31 and the ending zero.
    char extra[64] = "";
    if ((flags & MCI_FROM) && play)
        std::snprintf(extra, sizeof extra, " from %lu", static_cast<unsigned long>(play->dwFrom));
    if (flags & MCI_DGV_PLAY_REVERSE)
        std::strcat(extra, " reverse");
    if (flags & MCI_NOTIFY)
        std::strcat(extra, " notify");
    Cue("play %u%s", device, extra);
}

// Answers MCI commands without a device. Everything succeeds except opening a file that does not
// exist, so the callers' failure path can be exercised with a missing file.
MCIERROR RecordSend(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params)
{
    switch (message) {
    case MCI_OPEN:
        return RecordOpen(flags, params);
    case MCI_CLOSE:
        Cue("close %u", device);
        // Forgets the closed sequencer, so a later lookup by name finds none.
        if (device == gRecorder.lastSequencer)
            gRecorder.lastSequencer = 0;
        return 0;
    case MCI_PLAY:
        RecordPlay(device, flags, params);
        return 0;
    case MCI_PAUSE:
        Cue("pause %u", device);
        return 0;
    case MCI_STEP:
        Cue("step %u%s", device, (flags & MCI_ANIM_STEP_REVERSE) ? " reverse" : "");
        return 0;
    case MCI_SETAUDIO:
        Cue("audio %u %s", device, (flags & MCI_SET_ON) ? "on" : "off");
        return 0;
    case MCI_WINDOW:
        Cue("window %u %s", device,
            reinterpret_cast<const MCI_ANIM_WINDOW_PARMSA*>(params)->nCmdShow == SW_HIDE ? "hide"
                                                                                         : "show");
        return 0;
    case MCI_STATUS: {
        auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(params);
        Cue("status %u %s", device, status->dwItem == MCI_DGV_STATUS_HWND ? "hwnd" : "item");
        // No window is reported, whatever was asked for; the field must be set because callers
        // read it after a success.
        status->dwReturn = 0;
        return 0;
    }
    case MCI_WHERE: {
        auto* where = reinterpret_cast<MCI_ANIM_RECT_PARMS*>(params);
        Cue("where %u source", device);
        // A fixed picture size of 320 by 240, so code that places a movie has numbers to work
        // with.
        SetRect(&where->rc, 0, 0, 320, 240);
        return 0;
    }
    default:
        Cue("command %u %u", device, message);
        return 0;
    }
}

BOOL RecordPlaySound(const char* path, UINT flags)
{
    // A null path is the winmm way to stop the sound that is playing.
    if (!path) {
        Cue("sound stop");
        return TRUE;
    }
    Cue("sound %s %s%s", path, (flags & SND_ASYNC) ? "async" : "sync",
        (flags & SND_NODEFAULT) ? " nodefault" : "");
    // As with no sound hardware: a waiting sound fails, an async one is taken.
    return (flags & SND_ASYNC) ? TRUE : FALSE;
}

MCIDEVICEID RecordDeviceId(const char* name)
{
    Cue("device-id %s", name);
    return std::strcmp(name, "sequencer") == 0 ? gRecorder.lastSequencer : 0;
}

const MediaBackend kRecordingBackend = {RecordSend, RecordPlaySound, RecordDeviceId};

// ---- music state ----

struct MusicState {
    // Receives the notice that a tune has ended. Null before InitMusic and after ShutdownMusic,
    // which the music calls take as switched off.
    HWND notifyWindow = nullptr;
    // The game's music has been started. It is set even if no file could be opened, so it differs
    // from gMidi.mciPlaying, and the jukebox leaves it alone.
    int playing = 0;
    int track = kMusicNone;
    int jukeboxOn = 0;
    int jukeboxTrack = kThemeTrack;
    // One buffer for game music and jukebox: it holds the path built last.
    char musicPath[MAX_PATH + 16] = "";
};
MusicState gMusic;

struct MidiDevice {
    bool open = false;
    MCIDEVICEID device = 0;
    // A play was sent to the open device. It stays true when the tune reaches its end, which is
    // what allows RestartMidi to loop it.
    bool mciPlaying = false;
};
MidiDevice gMidi;

struct MoveSoundState {
    int weapon = -1;
    // The last on value acted upon. It starts at 0, so a stop before any start is ignored.
    int last = 0;
};
MoveSoundState gMoveSound;

struct MovieState {
    // Non-null marks a movie as taken; PlayMovie refuses another until StopMovie clears it.
    HWND window = nullptr;
    char path[MAX_PATH + 16] = "";
};
MovieState gMovie;

const EnvSettings& Switches()
{
    return gEnvSettings;
}

bool IsActive()
{
    return GameWindows()->IsAppActive();
}

// Opens track t's file from the music folder (a track outside 0-4 is taken
// as the theme, so no table read goes astray).
void OpenTrack(int track)
{
    if (track < 0 || track >= kMusicTrackCount)
        track = kThemeTrack;
    if (!MakeDataFilePath(kDataPathMusic, gMusic.musicPath, sizeof gMusic.musicPath,
                          MusicTracks[track])) {
        // Closes the old tune when no path can be built, so it cannot be played under the new
        // track's number.
        CloseMidi();
        return;
    }
    OpenMidi(gMusic.notifyWindow, gMusic.musicPath);
}

void StartPlaying()
{
    gMusic.playing = 1;
    PlayMidi(gMusic.notifyWindow);
}

// Plays name of data folder n, waiting (nothing for a missing file) or in
// the background (the default sound for a missing file).
void PlayDataSound(int folder, const char* name, bool wait)
{
    char path[MAX_PATH + 16];
    if (!MakeDataFilePath(folder, path, sizeof path, name))
        return;
    // A waiting sound holds the calling thread until it ends. A background sound returns at once
    // and is cut off by the next one, since sndPlaySound plays one at a time.
    gBackend->playSound(path, wait ? (SND_SYNC | SND_NODEFAULT) : SND_ASYNC);
}

// Common gate of the fire, explosion, bomb, result and button sounds: the program must be active
// and the effects switch exactly 1.
bool EffectsAllowed()
{
    return IsActive() && Switches().soundEffectSw == 1;
}

void PlayGatedEffect(const char* name, bool wait)
{
    if (EffectsAllowed())
        PlayDataSound(kDataPathMusic, name, wait);
}

} // namespace

// ---- backend ----

const MediaBackend* SetMediaBackend(const MediaBackend* backend)
{
    // Handed back so that the caller can restore it later.
    const MediaBackend* previous = gBackend;
    gBackend = backend ? backend : &kWinmmBackend;
    return previous;
}

const MediaBackend* GetMediaBackend()
{
    return gBackend;
}

void StartMediaRecording()
{
    // Only the first start saves the backend. A second start while recording would save the
    // recorder itself, and stopping could then never bring the old one back. The cues and numbers
    // are reset either way.
    if (!gRecorder.on)
        gRecorder.previous = SetMediaBackend(&kRecordingBackend);
    gRecorder.on = true;
    gRecorder.cues.clear();
    gRecorder.nextDevice = 1;
    gRecorder.lastSequencer = 0;
}

// The cues stay readable after the stop; only the backend changes back.
void StopMediaRecording()
{
    if (gRecorder.on)
        SetMediaBackend(gRecorder.previous);
    gRecorder.on = false;
}

const std::vector<std::string>& GetMediaCues()
{
    return gRecorder.cues;
}

void ClearMediaCues()
{
    gRecorder.cues.clear();
}

// ---- sequencer layer ----

void OpenMidi(HWND window, const char* path)
{
    (void)window;
    // gMidi has room for one device id, so the old device is closed before its id is overwritten.
    CloseMidi();
    MCI_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "sequencer";
    open.lpstrElementName = path;
    // The device is 0 because an open has no id yet. MCI_WAIT makes the call finish first, so
    // wDeviceID is filled in when it returns.
    if (gBackend->sendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                              reinterpret_cast<DWORD_PTR>(&open)) == 0) {
        gMidi.device = open.wDeviceID;
        gMidi.open = true;
    } else {
        gMidi.device = 0;
        gMidi.open = false;
    }
}

void CloseMidi()
{
    // Only an open file has a device id to close.
    if (gMidi.open) {
        MCI_GENERIC_PARMS close = {};
        gBackend->sendCommand(gMidi.device, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
    }
    // Reset even when nothing was open, so closing twice is harmless and sends no second command.
    gMidi.mciPlaying = false;
    gMidi.open = false;
    gMidi.device = 0;
}

void PlayMidi(HWND window)
{
    if (!gMidi.open)
        return;
    gMidi.mciPlaying = true;
    MCI_PLAY_PARMS play = {};
    // With MCI_NOTIFY this window gets the message that the tune has ended, which leads back to
    // OnMusicNotify.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    gBackend->sendCommand(gMidi.device, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
}

// Plays the open tune again from the start. It needs an earlier PlayMidi on the same open device,
// so a tune that was only opened stays silent.
void RestartMidi(HWND window)
{
    if (!gMidi.open || !gMidi.mciPlaying)
        return;
    MCI_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    // A finished tune stands at its end; without MCI_FROM and position 0 there would be nothing
    // left to play.
    play.dwFrom = 0;
    gBackend->sendCommand(gMidi.device, MCI_PLAY, MCI_FROM | MCI_NOTIFY,
                          reinterpret_cast<DWORD_PTR>(&play));
}

bool IsMidiPlaying()
{
    return gMidi.mciPlaying;
}

void CloseSequencer()
{
    // Finds the device by its type name, not through gMidi, so it also reaches a sequencer whose
    // id is not held there.
    const MCIDEVICEID device = gBackend->deviceId("sequencer");
    if (!device)
        return;
    MCI_GENERIC_PARMS close = {};
    gBackend->sendCommand(device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
}

// ---- music ----

void InitMusic(HWND frame)
{
    gMusic.notifyWindow = frame;
    gMusic.playing = 0;
    gMusic.track = kMusicNone;
}

void ShutdownMusic()
{
    if (!gMusic.notifyWindow)
        return;
    CloseMidi();
    gMusic.playing = 0;
    gMusic.notifyWindow = nullptr;
    gMusic.track = kMusicNone;
}

// Opens the fitting tune without starting it; ResumeMusic starts it. While music is playing the
// call changes nothing, so a new nation's tune needs StopMusic first.
int PlayNationMusic()
{
    if (!gMusic.notifyWindow || gMusic.playing)
        return 1;
    if (GetPhaseState() == kPhaseStateNoGame || !GetGameHeader()) {
        gMusic.track = kThemeTrack;
        OpenTrack(kThemeTrack);
        return 1;
    }
    const unsigned nation = GetGameHeader()->currentNation;
    if (!IsNationNumber(nation))
        return 1;
    // Nations count from 1 and table rows from 0, so nation 1 reads row 0. The check above keeps 0
    // from reaching before the table.
    gMusic.track = GetNationTable()[nation - 1].musicTrack;
    if (gMusic.track < kMusicTrackCount)
        OpenTrack(gMusic.track);
    return 1;
}

int ResumeMusic()
{
    // A track above 4 was never opened: the device is closed and PlayMidi
    // does nothing, as it does for a file that failed to open.
    if (gMusic.playing || !gMusic.notifyWindow || Switches().musicSw != 1 ||
        gMusic.track == kMusicNone)
        return 1;
    StartPlaying();
    return 1;
}

int PlayMusicTrack(int track)
{
    if (!gMusic.notifyWindow)
        return 1;
    if (gMusic.playing)
        StopMusic();
    gMusic.track = track;
    OpenTrack(track);
    // With the switch off the file is still opened, so ResumeMusic can start it once the switch is
    // on.
    if (Switches().musicSw == 1)
        StartPlaying();
    return 1;
}

// Leaves any music that is already playing alone, whatever the track; PlayThemeMusic replaces
// another track.
int StartThemeMusic()
{
    if (!gMusic.notifyWindow || gMusic.playing)
        return 1;
    gMusic.track = kThemeTrack;
    OpenTrack(kThemeTrack);
    if (Switches().musicSw == 1)
        StartPlaying();
    return 1;
}

int PlayThemeMusic()
{
    if (!gMusic.notifyWindow || (gMusic.playing && gMusic.track == kThemeTrack))
        return 1;
    StopMusic();
    gMusic.track = kThemeTrack;
    OpenTrack(kThemeTrack);
    if (Switches().musicSw == 1)
        StartPlaying();
    return 1;
}

// Closes the device but keeps the track number. ResumeMusic alone brings no sound after this,
// because the file has to be opened again first.
int StopMusic()
{
    if (!gMusic.notifyWindow)
        return 1;
    CloseMidi();
    gMusic.playing = 0;
    return 1;
}

int ReplayMusicOnNotify()
{
    // The jukebox loops even with the music switch off.
    if (gMusic.notifyWindow && (Switches().musicSw == 1 || gMusic.jukeboxOn))
        RestartMidi(gMusic.notifyWindow);
    return 1;
}

void OnMusicNotify(WPARAM code, LPARAM device)
{
    (void)device;
    // Only a tune that ran to its end is repeated. MCI also notifies when a play is aborted or
    // superseded, and restarting then would bring back music that was just stopped or replaced.
    if (code == MCI_NOTIFY_SUCCESSFUL)
        ReplayMusicOnNotify();
}

// ---- jukebox ----

void SelectJukeboxTrack(int track)
{
    // The flag is cleared so that the next ToggleJukebox starts the chosen track instead of
    // stopping.
    gMusic.jukeboxOn = 0;
    gMusic.jukeboxTrack = track >= 0 && track < kMusicTrackCount ? track : kThemeTrack;
}

void ToggleJukebox()
{
    if (!gMusic.jukeboxOn) {
        if (MakeDataFilePath(kDataPathMusic, gMusic.musicPath, sizeof gMusic.musicPath,
                             MusicTracks[gMusic.jukeboxTrack])) {
            // OpenMidi closes whatever was open, so the game's own tune ends here. The music
            // switch is not asked.
            OpenMidi(gMusic.notifyWindow, gMusic.musicPath);
            PlayMidi(gMusic.notifyWindow);
        }
    } else {
        CloseMidi();
    }
    gMusic.jukeboxOn = !gMusic.jukeboxOn;
}

void StopJukebox()
{
    if (gMusic.jukeboxOn)
        CloseMidi();
    gMusic.jukeboxOn = 0;
}

// Also ends the game's music, because StopMusic closes the shared device and clears the playing
// flag; StopJukebox closes it only if the jukebox was on.
int StopJukeboxMusic()
{
    gMusic.jukeboxOn = 0;
    StopMusic();
    return 0;
}

void ClearJukeboxFlag()
{
    gMusic.jukeboxOn = 0;
}

void StartResultMusic()
{
    // The test is needed because a toggle would switch a running jukebox off.
    if (!gMusic.jukeboxOn)
        ToggleJukebox();
}

MusicStatus GetMusicStatus()
{
    return MusicStatus{gMusic.notifyWindow, gMusic.playing,      gMusic.track,
                       gMusic.jukeboxOn,    gMusic.jukeboxTrack, gMidi.open,
                       gMidi.mciPlaying,    gMidi.device,        gMusic.musicPath};
}

// ---- sound effects ----

bool PlayTurnChime(int* count)
{
    const EnvSettings& env = Switches();
    // False means there is nothing more to play, and callers loop on it. The count belongs to the
    // caller, so each turn starts again from 0.
    if (!env.chimeSw || *count >= env.chimeCnt)
        return false;
    PlayChime(env.chimeSelect, env.chimeCnt, count);
    return true;
}

void PlayChime(int n, int limit, int* count)
{
    if (*count >= limit)
        return;
    // The chime number comes from the settings file: one outside the table
    // plays the first chime.
    char name[16];
    // Two digits with a leading zero: 3 gives chime03.wav.
    std::snprintf(name, sizeof name, "chime%02d.wav", n >= 0 && n < kChimeCount ? n : 0);
    PlayDataSound(kDataPathChime, name, true);
    // Counted even if the file is missing, so loops that wait for the limit still end.
    ++*count;
}

void PlayFireSound(int n)
{
    // A number outside the table is ignored here, where PlayChime falls back to the first sound.
    if (n < 0 || n >= kFireSoundCount || !EffectsAllowed())
        return;
    char name[16];
    std::snprintf(name, sizeof name, "fire%02d.wav", n);
    PlayDataSound(kDataPathFire, name, true);
}

void PlayExplosionSound()
{
    PlayGatedEffect("exp0.wav", false);
}

void PlayExplosionSound1()
{
    PlayGatedEffect("exp1.wav", false);
}

void PlayExplosionSound2()
{
    PlayGatedEffect("exp2.wav", false);
}

void PlayBombSound()
{
    PlayGatedEffect("bomb.wav", false);
}

void PlayResultSound(int won)
{
    // Waits for the end of the sound, unlike the explosions and the bomb.
    PlayGatedEffect(won ? "win.wav" : "lose.wav", true);
}

void PlayButtonSound()
{
    PlayGatedEffect("button.wav", true);
}

void SetMoveSound(int on, unsigned weapon)
{
    if (!IsActive() || weapon == kNone8)
        return;
    // Remembered before the switches are checked, so GetMoveSoundWeapon can name the weapon even
    // when no sound is played.
    gMoveSound.weapon = static_cast<int>(weapon);
    // The weapon comes from a party record and its sound byte from the
    // weapon table: either outside its table plays nothing.
    const unsigned sound = weapon < static_cast<unsigned>(kWeaponSlots) && GetWeaponTable()
                               ? GetWeaponTable()[weapon].moveSound
                               : kNone8;
    // A repeated value is dropped, so a start during a move does not begin the sound again: 1, 1,
    // 0 gives one start and one stop. While the computer acts only starts are held back; a stop
    // still goes through.
    if (sound == kNone8 || Switches().soundEffectSw != 1 || (on == 1 && IsComputerActing()) ||
        on == gMoveSound.last)
        return;
    gMoveSound.last = on;
    if (on == 1) {
        if (sound < static_cast<unsigned>(kMoveSoundCount))
            PlayDataSound(kDataPathMusic, MoveSounds[sound], false);
    } else {
        gBackend->playSound(nullptr, 0);
        gMoveSound.weapon = -1;
    }
}

void SetPartyMoveSound(unsigned party, int on)
{
    // A bad party gives kNone8, which SetMoveSound takes as a request to do nothing.
    const unsigned weapon =
        IsPartyId(party) && GetPartyTable() ? GetPartyTable()[party].weapon : kNone8;
    SetMoveSound(on, weapon);
}

void StopMoveSound()
{
    if (Switches().soundEffectSw != 1)
        return;
    gBackend->playSound(nullptr, 0);
    // Cleared so that the next start is not mistaken for a repeat.
    gMoveSound.last = 0;
}

int GetMoveSoundWeapon()
{
    return gMoveSound.weapon;
}

void ClearMoveSoundWeapon()
{
    gMoveSound.weapon = -1;
}

void StopSound()
{
    if (Switches().soundEffectSw == 1)
        gBackend->playSound(nullptr, 0);
}

// ---- movies ----

int PlayMovie(HWND window, int n, int x, int y)
{
    if (gMovie.window)
        return 0;
    gMovie.window = window;
    char name[32];
    std::snprintf(name, sizeof name, "rmove%02d.avi", n);
    // Movie 21 is read from the drive in the settings, not from the data folder. The drive text
    // and the name are joined with nothing between them, and without settings the bare name is
    // used.
    if (n == 21) {
        const Settings* settings = GetSettings();
        std::snprintf(gMovie.path, sizeof gMovie.path, "%s%s", settings ? settings->cdromDrive : "",
                      name);
    } else if (!MakeDataFilePath(kDataPathFire, gMovie.path, sizeof gMovie.path, name)) {
        return 0;
    }
    if (!OpenMovie(window, gMovie.path))
        return 0;
    // The movie's own sound follows the effects switch. Sound and position are set only after the
    // open has succeeded.
    SetMovieAudio(window, Switches().soundEffectSw == 1 ? 1 : 0);
    MoveMovieWindow(x, y);
    return 1;
}

void UpdateMovie()
{
    if (gMovie.window)
        ToggleMoviePlay(gMovie.window, kMoviePlay);
}

void StopMovie()
{
    if (!gMovie.window)
        return;
    CloseMovie(gMovie.window);
    // Frees the place for the next PlayMovie.
    gMovie.window = nullptr;
}

HWND GetMovieWindow()
{
    return gMovie.window;
}

int GetMoviePlayingFlag()
{
    return IsMoviePlaying();
}

void MovieIdle() {}

// The program's music, sound effects and movies.
//
// Music is one MIDI file at a time on MCI's "sequencer" device, looped by
// playing it again from its start whenever the device reports (MM_MCINOTIFY,
// success, to the main frame) that it has played to the end. The music of the
// moment is the acting nation's track (the nation record's music byte: 0 Blue,
// 1 Red, 2 Green, 3 Yellow, 4 the theme) or the theme between games. A
// "jukebox" (the game result's and the game conditions' music) shares the
// device and plays whatever the music switch says.
//
// Effects are WAV files played with sndPlaySound, never looped. A "waiting"
// effect returns when the sound has ended and plays nothing for a missing
// file; an "async" effect returns at once (the system's default sound stands
// in for a missing file). Most effects need the program to be the active
// application and the sound-effect switch on.
//
// Everything reaches winmm through a MediaBackend: the real one calls
// mciSendCommand and sndPlaySound; tests install the recorder, which notes
// each command as one line of text and answers as a machine without sound
// hardware would. With no sound device the program simply plays nothing: no
// failure here ever shows a box or stops the game (a movie that cannot be
// opened is reported by the movie player, see media_avi.h).
//
// The windows and dialogs above call these routines directly; this layer
// knows nothing of them. Main thread only.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <string>
#include <vector>

// ---- the backend ----

struct MediaBackend {
    // mciSendCommand's shape.
    MCIERROR (*sendCommand)(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
    // sndPlaySound's shape; a null path stops any sound.
    BOOL (*playSound)(const char* path, UINT flags);
    // The id of the open device of that name, 0 when none.
    MCIDEVICEID (*deviceId)(const char* name);
};
// Installs a backend and returns the previous one; null restores winmm's.
const MediaBackend* SetMediaBackend(const MediaBackend* backend);
const MediaBackend* GetMediaBackend();

// The recording backend: each MCI command and sound becomes one cue line,
//   "open sequencer <path>"   "open <path>" (a file by its extension)
//   "open avivideo" (a device by its type alone)
//   "close <id>"   "play <id>[ from 0][ reverse][ notify]"   "pause <id>"
//   "step <id>[ reverse]"   "audio <id> on|off"   "window <id> hide"
//   "status <id> hwnd"   "where <id> source"
//   "sound <path> sync|async[ nodefault]"   "sound stop"
// An open of a file that does not exist fails (MCIERR_FILE_NOT_FOUND); every
// other command succeeds; device ids count up from 1; a movie's window is
// null and its picture 320 x 240.
void StartMediaRecording(); // installs the recorder, no cues yet
void StopMediaRecording();  // restores the backend in place before
const std::vector<std::string>& GetMediaCues();
void ClearMediaCues();

// ---- music ----

enum : int {
    kMusicTrackCount = 5,
    kThemeTrack = 4,
    kMusicNone = -1,
};
// "Blue.mid", "Red.mid", "Green.mid", "Yellow.mid", "Theme.mid" (music folder).
extern const char* const MusicTracks[kMusicTrackCount];

// The main frame's creation and destruction. No music operation acts
// without a notify window.
void InitMusic(HWND frame);
void ShutdownMusic();
// The music of the moment opened but not started (port: PlayNationMusic):
// the theme with no game running, else the acting nation's track; a track
// above 4 or an acting nation outside 1-4 leaves the music off.
int PlayNationMusic();
// Starts the opened music when the music switch is on (port: ResumeMusic).
int ResumeMusic();
// Stops whatever plays, opens track t (0-4) and starts it when the music
// switch is on (the conditions dialog's anthem buttons).
int PlayMusicTrack(int track);
// The theme, only when nothing plays.
int StartThemeMusic();
// The theme unless the theme already plays.
int PlayThemeMusic();
// Closes the device; the track is kept (port: StopMusic).
int StopMusic();
// The end-of-play notification: plays the file again from its start while
// the music switch or the jukebox is on. OnMusicNotify is the main frame's
// MM_MCINOTIFY (wParam, lParam): only a successful end replays.
int ReplayMusicOnNotify();
void OnMusicNotify(WPARAM code, LPARAM device);

// The jukebox (tracks 0-4; another value is taken as the theme).
void SelectJukeboxTrack(int track);
void ToggleJukebox();
void StopJukebox();
int StopJukeboxMusic(); // returns 0
void ClearJukeboxFlag();
// The game result's music (port: StartResultMusic): the jukebox's track
// started when the jukebox is off.
void StartResultMusic();

// The sequencer layer.
void OpenMidi(HWND window, const char* path);
void CloseMidi();
void PlayMidi(HWND window);
void RestartMidi(HWND window);
bool IsMidiPlaying();
void CloseSequencer();

// What the music holds (for tests).
struct MusicStatus {
    HWND notifyWindow;
    int playing;
    int track;
    int jukeboxOn;
    int jukeboxTrack;
    bool midiOpen;
    bool midiPlaying;
    MCIDEVICEID midiDevice;
    const char* musicPath;
};
MusicStatus GetMusicStatus();

// ---- sound effects ----

enum : int {
    kChimeCount = 10,
    kFireSoundCount = 17,
    kMoveSoundCount = 5,
};
// The move sounds by a weapon's move sound byte (255: none).
extern const char* const MoveSounds[kMoveSoundCount];

// The chime n (0-9, "chime<nn>.wav" of the chime folder; another value is
// taken as 0) when count is below limit; count goes up by one when it plays.
// Waits. Not gated by the sound-effect switch (the caller tests the chime
// switch).
void PlayChime(int n, int limit, int* count);
// One chime of the turn-start wait as the environment settings ask:
// PlayChime of ChimeSelect while count is below ChimeCnt, nothing with ChimeSw
// off. Whether a chime played.
bool PlayTurnChime(int* count);
// "fire%02d.wav" of the fire folder for n below 17. Waits.
void PlayFireSound(int n);
// "exp0.wav", "exp1.wav", "exp2.wav", "bomb.wav": async.
void PlayExplosionSound();
void PlayExplosionSound1();
void PlayExplosionSound2();
void PlayBombSound();
// "win.wav" when won is not 0, else "lose.wav" (port: PlayResultSound).
// Waits.
void PlayResultSound(int won);
// "button.wav". Waits.
void PlayButtonSound();

// The selected party's move sound: "kvse00.wav".."kvse04.wav" by the
// weapon's move-sound byte (255 none), async, once per on/off change.
void SetMoveSound(int on, unsigned weapon);
// The port's form (port: SetMoveSound(party, on)): the party's weapon.
void SetPartyMoveSound(unsigned party, int on);
void StopMoveSound();
int GetMoveSoundWeapon();
void ClearMoveSoundWeapon();
// Stops any sound (the game result turning a page).
void StopSound();

// ---- movies ("rmove%02d.avi") ----

// Opens movie n in window at (x, y), sound by the sound-effect switch; 1
// when it opened. Movie 21 is read from the root of the data folders, every
// other from the fire folder.
int PlayMovie(HWND window, int n, int x, int y);
void UpdateMovie();
void StopMovie();
HWND GetMovieWindow();
// The movie player's playing flag (IsMoviePlaying), and a movie hook that
// does nothing; nothing calls either.
int GetMoviePlayingFlag();
void MovieIdle();

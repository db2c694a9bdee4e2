// The movie player: one AVI movie at a time on MCI's "avivideo" device, its
// picture a hidden child window of a given window until it is moved and
// shown. Plays with the end reported to a notify window (MM_MCINOTIFY),
// pauses, steps frames and switches its sound. Commands go through the media
// backend (media.h), so tests can record them.
//
// The only message is the box "Unable to open Movie = <path>" when a movie
// cannot be opened; every other MCI failure is returned to the caller.
// Main thread only.
#pragma once

#include <windows.h>

#include <mmsystem.h>

enum : int {
    kMoviePause = 0,      // ToggleMoviePlay: pause
    kMoviePlay = 1,       // play or pause by the playing flag
    kMovieReverse = 2,    // the same, playing backwards
    kMovieStepForward = 5 // StepMovie: one frame forward (any other: back)
};

// 1 when the "avivideo" device opens by its type (the device is closed again).
int CheckAviDevice();
// Closes an open movie and opens path as a hidden child of parent: 1, or 0
// after the box "Unable to open Movie = <path>" over parent.
int OpenMovie(HWND parent, const char* path);
// The picture moved to (x, y) of its parent at the movie's own size and
// shown; nothing without a movie.
void MoveMovieWindow(int x, int y);
// Flips the playing flag (mode 0: pauses); plays with the end reported to
// notify, or pauses. Returns the MCI result.
MCIERROR ToggleMoviePlay(HWND notify, int mode);
MCIERROR SetMovieAudio(HWND window, int on);
// One frame forward for kMovieStepForward, else back; pauses first.
MCIERROR StepMovie(HWND notify, int direction);
// Closes the movie; window is invalidated and updated.
void CloseMovie(HWND window);
int IsMoviePlaying();
int IsMovieOpen();
// The MM_MCINOTIFY forwarder: no media object is ever registered, so it
// only answers 1.
int ForwardMciNotify(WPARAM code, LPARAM device, int enable);

// What the player holds (for tests).
struct MoviePlayerStatus {
    MCIDEVICEID device;
    int opened;
    int playing;
    HWND window;
    RECT rect;
};
MoviePlayerStatus GetMoviePlayerStatus();

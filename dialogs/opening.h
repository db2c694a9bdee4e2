// The opening: when the main frame is made, the logo movie "wqlogo.avi" of
// the opening folder (the program folder's "qe2open\") plays centred in a
// 640 x 480 window (dialog #10001) drawn in the opening's own palette, from
// "openpal.bmp" of the same folder. It ends by itself when the movie ends, or
// early on a key or a click. The opening also seeds the local game's random
// generator from the clock.
//
// The movie plays through MCI's "avivideo" device: open with the dialog as
// parent, put the picture at the centre, sound on, play with the end
// notification sent to the dialog; a click steps the movie one frame, which
// interrupts the play, and the interrupted play's notification ends the
// opening. Tests replace the player (SetOpeningMoviePlayer) so that nothing
// waits for a real movie.
#pragma once

#include <windows.h>

#include <cstddef>

enum : int {
    kOpeningTemplate = 10001,
    kOpeningWidth = 640,
    kOpeningHeight = 480,
    kOpeningMovieWidth = 320,
    kOpeningMovieHeight = 240,
    kOpeningImageCount = 15,
    kOpeningCreditsTimer = 51,
    kOpeningCreditsVariations = 12,
};

extern const char kOpeningFolderName[];  // "qe2open\"
extern const char kOpeningMovieName[];   // "wqlogo.avi"
extern const char kOpeningPaletteName[]; // "openpal.bmp"

// How the opening plays its movie. Each entry is called on the main thread.
struct OpeningMoviePlayer {
    // Opens the movie with its picture as a child of window; false when it
    // cannot be opened (no device, no file, a damaged file).
    bool (*open)(HWND window, const char* path);
    // The picture's place in the window's client area.
    void (*place)(int x, int y, int width, int height);
    void (*setAudio)(bool on);
    // Starts the play; its end (or its interruption) is reported to notify
    // with MM_MCINOTIFY. false when the play could not start.
    bool (*play)(HWND notify);
    // Pauses and moves frames forward (interrupting a play).
    void (*step)(int frames);
    void (*close)();
};
// Installs a player and returns the previous one; null restores MCI's.
const OpeningMoviePlayer* SetOpeningMoviePlayer(const OpeningMoviePlayer* player);

// Start-up, from the main frame's creation: the frame sized to 640 x 480 and
// centred; when the opening folder holds the movie, the opening runs modally
// over the frame and its pictures are released afterwards; then the game
// palette is loaded again from the program folder.
void RunOpening(HWND frame);
// The opening folder followed by name into buffer; false when it does not
// fit.
bool OpeningPath(const char* name, char* buffer, size_t size);
INT_PTR CALLBACK OpeningLogoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The opening's window while it runs, else null.
HWND GetOpeningDialog();
// The credits variation (0-11) drawn when the opening seeded the generator.
int GetOpeningCreditsVariation();
// The opening's pictures deleted.
void ReleaseOpening();

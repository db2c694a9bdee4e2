// The opening: when the main frame is made, the logo movie "wqlogo.avi" of
// the opening folder (the program folder's "qe2open\") plays centred in a
// 640 x 480 window (dialog IDD_OPENING) drawn in the opening's own palette, from
// "openpal.bmp" of the same folder. It ends by itself when the movie ends, or
// early on a key or a click. The opening also seeds the local game's random
// generator from the clock.
//
// The movie plays through the program's movie player (media/media_avi.h):
// open with the dialog as parent, put the picture at the centre, sound on,
// play with the end notification sent to the dialog; a click pauses the
// movie and steps it one frame, which interrupts the play, and the
// interrupted play's notification ends the opening. A movie that cannot be
// opened is reported in the player's box ("Unable to open Movie = <path>"),
// and the window stays black until a key or a click. Tests replace the
// player (SetOpeningMoviePlayer) so that nothing waits for a real movie.
//
// The movie mode is on in this program. With it off the opening shows the
// credits instead of the movie: on timer 51 the credits step through 61
// steps, eight pages of a role heading and its staff and a closing page of
// one line, each page brought onto the background by a slide (its text band
// from the left, right, top or bottom, or split into three bands that come
// from alternate sides; each step moves a band step x ScrollWidth pixels
// further) or by the interleaved tile reveal; the opening then ends by
// itself. The credits variation drawn at the seeding (0-11) chooses the
// order of the transitions. A click or a key ends the credits early.
#pragma once

#include <windows.h>

#include <cstddef>

#include "resources/resource_ids.h"

class DibImage;

enum : int {
    kOpeningWidth = 640,
    kOpeningHeight = 480,
    kOpeningMovieWidth = 320,
    kOpeningMovieHeight = 240,
    kOpeningImageCount = 15,
    kOpeningCreditsTimer = 51,
    kOpeningCreditsVariations = 12,
    kOpeningCreditsSteps = 61,
    kOpeningCreditsRolePages = 8,
    kOpeningCreditsRolePageSteps = 7,
    kOpeningCreditsClosingSteps = 5,
    kOpeningCreditsInterval = 200, // ms a step, with the movie mode off
};
// The opening's pictures: the window shows the first; the second is the
// background the credits pages come onto; the credits keep each page's text
// (over the key colour) in the third and the whole page in the fourth.
enum : int {
    kOpeningShownImage = 0,
    kOpeningBackgroundImage = 1,
    kOpeningTextImage = 2,
    kOpeningPageImage = 3,
};
// The key colour of the opening's pictures: text pages are filled with it.
constexpr unsigned char kOpeningKeyIndex = 255;
// The transitions that bring a credits page on.
enum : int {
    kCreditsFromLeft = 0,
    kCreditsFromRight = 1,
    kCreditsFromTop = 2,
    kCreditsFromBottom = 3,
    kCreditsSplit = 4,
    kCreditsReveal = 5,
    kCreditsTransitions = 6,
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
    // Pauses the play (interrupting it) and steps one frame: forward for
    // kMovieStepForward (5), back for any other value.
    void (*step)(int direction);
    void (*close)();
};
// Installs a player and returns the previous one; null restores the
// program's movie player.
const OpeningMoviePlayer* SetOpeningMoviePlayer(const OpeningMoviePlayer* player);
// The program's movie player (media/media_avi.h) in the opening's shape, the
// opening's own: the picture at its own size, the box of a movie that cannot
// be opened, a step as StepMovie takes it.
const OpeningMoviePlayer* GetOpeningAviPlayer();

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

// The movie-mode switch (on in this program); returns the previous state.
// With it off the opening runs the credits. For tests.
bool SetOpeningMovieMode(bool on);
// Timer 51: with the movie mode on answers 1 and does nothing; otherwise,
// while the step counter is below 61, draws the next credits step (and
// repaints the window) and answers 1; then answers 0, which ends the opening.
int OpeningCreditsStep(HWND dialog);
// Credits step 0-60 drawn into the opening's pictures (the shown one and the
// pages it makes). Steps 7p to 7p + 6 bring role page p on, 56 to 60 the
// closing page; the last step of a page shows it whole.
void DrawOpeningCredits(HWND dialog, int step);
// The transition of credits page 0-8 under variation 0-11: variations 0-5
// take the transitions in order from their own, 6-11 in reverse order.
int OpeningCreditsTransition(int page, int variation);
// The credits steps drawn so far.
int GetOpeningCreditsStepCount();
// The opening's picture in slot 0-14, or null.
DibImage* GetOpeningImage(int slot);

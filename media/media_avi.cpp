// The AVI movie player over MCI's "avivideo" device (see media_avi.h).
#include "media/media_avi.h"

#include <digitalv.h>

#include <cstdio>

#include "media/media.h"
#include "window/message_boxes.h"

namespace {

// Drives one movie at a time through the media backend, with gPlayer as the only state. OpenMovie
// stores the device id and the picture's window, which start hidden; MoveMovieWindow then sizes
// and shows that window, and ToggleMoviePlay, StepMovie and SetMovieAudio send commands to the
// stored device. CloseMovie clears the id, flags and window, and OpenMovie calls it first when a
// movie is still open. The playing flag follows the calls made here, not a query of the device.
struct MoviePlayer {
    MCIDEVICEID device = 0;
    int opened = 0;
    int playing = 0;
    HWND window = nullptr;
    RECT rect = {};
    char error[256] = "";
};
MoviePlayer gPlayer;

// Addresses the device in gPlayer, so it serves only after an open; the opens themselves go
// straight to the backend with device 0.
MCIERROR Send(UINT message, DWORD_PTR flags, void* params)
{
    return GetMediaBackend()->sendCommand(gPlayer.device, message, flags,
                                          reinterpret_cast<DWORD_PTR>(params));
}

} // namespace

int CheckAviDevice()
{
    MCI_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "avivideo";
    const MediaBackend* backend = GetMediaBackend();
    if (backend->sendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT,
                             reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return 0;
    MCI_GENERIC_PARMS close = {};
    // The id stays in the local open block, so this probe leaves gPlayer and a movie already open
    // untouched.
    backend->sendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    return 1;
}

int OpenMovie(HWND parent, const char* path)
{
    if (gPlayer.opened)
        CloseMovie(parent);
    // The file alone: the system's table of extensions gives ".avi" files
    // the "avivideo" device.
    MCI_ANIM_OPEN_PARMSA open = {};
    open.lpstrElementName = path;
    open.dwStyle = WS_CHILD;
    open.hWndParent = parent;
    const DWORD flags = MCI_OPEN_ELEMENT | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT | MCI_WAIT;
    if (GetMediaBackend()->sendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)) !=
        0) {
        // A path too long for the 256-byte buffer is cut short, still with its terminating zero.
        std::snprintf(gPlayer.error, sizeof gPlayer.error, "Unable to open Movie = %s", path);
        gPlayer.opened = 0;
        gPlayer.device = 0;
        ShowProgramMessageBox(parent, gPlayer.error, nullptr, MB_ICONEXCLAMATION);
        return 0;
    }
    gPlayer.device = open.wDeviceID;
    gPlayer.opened = 1;
    gPlayer.playing = 0;
    MCI_ANIM_WINDOW_PARMSA window = {};
    window.nCmdShow = SW_HIDE;
    Send(MCI_WINDOW, MCI_ANIM_WINDOW_STATE | MCI_WAIT, &window);
    MCI_STATUS_PARMS status = {};
    // "avivideo" is a digital-video device: its window item is the
    // digital-video one (the animation item of that name has another value).
    status.dwItem = MCI_DGV_STATUS_HWND;
    // A window left null here still counts as an open movie; MoveMovieWindow then only records the
    // rectangle.
    Send(MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status);
    gPlayer.window = reinterpret_cast<HWND>(status.dwReturn);
    return 1;
}

void MoveMovieWindow(int x, int y)
{
    if (!gPlayer.opened)
        return;
    // A 320 x 240 movie placed at (10, 20) is stored as (10, 20, 330, 260), while MoveWindow is
    // given 320 and 240 as width and height.
    MCI_ANIM_RECT_PARMS where = {};
    Send(MCI_WHERE, MCI_ANIM_WHERE_SOURCE | MCI_WAIT, &where);
    // MCI rectangles are origin and extent: right and bottom are the size.
    SetRect(&gPlayer.rect, x, y, x + where.rc.right, y + where.rc.bottom);
    if (gPlayer.window) {
        MoveWindow(gPlayer.window, x, y, where.rc.right, where.rc.bottom, TRUE);
        ShowWindow(gPlayer.window, SW_SHOW);
    }
}

MCIERROR ToggleMoviePlay(HWND notify, int mode)
{
    // The flip comes before the mode is looked at: a call with kMovieReverse on a playing movie
    // pauses it, and the next such call plays it backwards. kMoviePause overrides the flip, so
    // pausing twice stays paused.
    gPlayer.playing = !gPlayer.playing;
    MCI_GENERIC_PARMS pause = {};
    if (mode == kMoviePause) {
        gPlayer.playing = 0;
        return Send(MCI_PAUSE, MCI_WAIT, &pause);
    }
    if (!gPlayer.playing)
        return Send(MCI_PAUSE, MCI_WAIT, &pause);
    MCI_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
    // Without MCI_WAIT the play command returns at once, and the end is reported to notify.
    DWORD flags = MCI_NOTIFY;
    if (mode == kMovieReverse)
        flags |= MCI_DGV_PLAY_REVERSE;
    return Send(MCI_PLAY, flags, &play);
}

MCIERROR SetMovieAudio(HWND window, int on)
{
    MCI_DGV_SETAUDIO_PARMSA audio = {};
    audio.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    // Only exactly 1 switches the sound on; every other value switches it off.
    return Send(MCI_SETAUDIO, (on == 1 ? MCI_SET_ON : MCI_SET_OFF) | MCI_WAIT, &audio);
}

MCIERROR StepMovie(HWND notify, int direction)
{
    // Pausing through ToggleMoviePlay also clears the flag, so the next toggle plays instead of
    // pausing again.
    if (gPlayer.playing)
        ToggleMoviePlay(notify, kMoviePause);
    MCI_ANIM_STEP_PARMS step = {};
    step.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
    step.dwFrames = 1;
    DWORD flags = MCI_ANIM_STEP_FRAMES | MCI_WAIT;
    if (direction != kMovieStepForward)
        flags |= MCI_ANIM_STEP_REVERSE;
    return Send(MCI_STEP, flags, &step);
}

void CloseMovie(HWND window)
{
    MCI_GENERIC_PARMS close = {};
    // Only an open movie has a device to close.
    if (gPlayer.opened)
        Send(MCI_CLOSE, MCI_WAIT, &close);
    // The reset and the repaint below also run when no movie was open; a null window skips just
    // the repaint.
    gPlayer.device = 0;
    gPlayer.playing = 0;
    gPlayer.opened = 0;
    gPlayer.window = nullptr;
    if (window) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

int IsMoviePlaying()
{
    return gPlayer.playing;
}

int IsMovieOpen()
{
    return gPlayer.opened;
}

int ForwardMciNotify(WPARAM code, LPARAM device, int enable)
{
    (void)code;
    (void)device;
    (void)enable;
    return 1;
}

MoviePlayerStatus GetMoviePlayerStatus()
{
    return MoviePlayerStatus{gPlayer.device, gPlayer.opened, gPlayer.playing, gPlayer.window,
                             gPlayer.rect};
}

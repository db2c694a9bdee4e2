// The opening sequence and its MCI movie player.
#include "dialogs/opening.h"

#include <mmsystem.h>

#include <digitalv.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/program_folder.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "model/game_random.h"
#include "window/frame_link.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

const char kOpeningFolderName[] = "qe2open\\";
const char kOpeningMovieName[] = "wqlogo.avi";
const char kOpeningPaletteName[] = "openpal.bmp";

namespace {

constexpr uint8_t kOpeningFillIndex = 1;
constexpr int kClickStepFrames = 5;
// The program plays the movie; the timer-driven credits it could show
// instead never run.
constexpr bool kMovieMode = true;
// Posted to the opening from its WM_INITDIALOG: the dialog manager releases
// the mouse capture as its modal loop starts, so the capture is taken again
// once the loop runs.
constexpr UINT kMsgTakeCapture = WM_APP + 51;

// ---- the MCI player ----

MCIDEVICEID gMciDevice = 0;

bool MciOpen(HWND window, const char* path)
{
    MCI_ANIM_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "avivideo";
    open.lpstrElementName = path;
    open.dwStyle = WS_CHILD;
    open.hWndParent = window;
    const DWORD flags =
        MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_ANIM_OPEN_PARENT | MCI_ANIM_OPEN_WS | MCI_WAIT;
    if (mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return false;
    gMciDevice = open.wDeviceID;
    return true;
}

// The movie's window moved to the place in its parent, and the picture put
// over the whole of it.
void MciPlace(int x, int y, int width, int height)
{
    if (!gMciDevice)
        return;
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_DGV_STATUS_HWND; // the "avivideo" device is a digital-video one
    if (mciSendCommandA(gMciDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) == 0 &&
        status.dwReturn != 0)
        MoveWindow(reinterpret_cast<HWND>(status.dwReturn), x, y, width, height, TRUE);
    MCI_ANIM_RECT_PARMS put = {};
    // MCI rectangles are origin and extent.
    put.rc = RECT{0, 0, width, height};
    mciSendCommandA(gMciDevice, MCI_PUT, MCI_ANIM_PUT_DESTINATION | MCI_ANIM_RECT | MCI_WAIT,
                    reinterpret_cast<DWORD_PTR>(&put));
}

void MciSetAudio(bool on)
{
    if (!gMciDevice)
        return;
    MCI_SET_PARMS set = {};
    set.dwAudio = MCI_SET_AUDIO_ALL;
    mciSendCommandA(gMciDevice, MCI_SET, MCI_SET_AUDIO | (on ? MCI_SET_ON : MCI_SET_OFF),
                    reinterpret_cast<DWORD_PTR>(&set));
}

bool MciPlay(HWND notify)
{
    if (!gMciDevice)
        return false;
    MCI_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
    return mciSendCommandA(gMciDevice, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)) ==
           0;
}

void MciStep(int frames)
{
    if (!gMciDevice)
        return;
    MCI_ANIM_STEP_PARMS step = {};
    step.dwFrames = static_cast<DWORD>(frames);
    mciSendCommandA(gMciDevice, MCI_STEP, MCI_ANIM_STEP_FRAMES, reinterpret_cast<DWORD_PTR>(&step));
}

void MciClose()
{
    if (!gMciDevice)
        return;
    MCI_GENERIC_PARMS close = {};
    mciSendCommandA(gMciDevice, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    gMciDevice = 0;
}

const OpeningMoviePlayer kMciPlayer = {MciOpen, MciPlace, MciSetAudio, MciPlay, MciStep, MciClose};
const OpeningMoviePlayer* gPlayer = &kMciPlayer;

// ---- the opening's state ----

struct OpeningState {
    HWND dialog = nullptr;
    DibImage* images[kOpeningImageCount] = {};
    HDC memory = nullptr;
    HGDIOBJ memoryOld = nullptr;
    bool movieOpen = false;
    int creditsVariation = 0;
};

OpeningState gOpening;

bool FileExists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CloseMovie()
{
    if (!gOpening.movieOpen)
        return;
    gOpening.movieOpen = false;
    gPlayer->close();
}

// The opening's palette from "openpal.bmp". Without the picture the game
// palette stays (the picture loader would otherwise stop the start-up with
// its boxes).
void LoadOpeningColours(HWND dialog)
{
    char path[MAX_PATH];
    if (OpeningPath(kOpeningPaletteName, path, sizeof path) && FileExists(path))
        LoadOpeningPalette(dialog, path);
}

void MakeOpeningImages(HWND dialog)
{
    RGBQUAD colours[256] = {};
    for (int i = 0; i < 256; ++i) {
        const Rgbq entry = gGameColorTable[i];
        colours[i] = RGBQUAD{entry.blue, entry.green, entry.red, 0};
    }
    for (int i = 0; i < 2; ++i) {
        DibImage* image = new DibImage(dialog, kOpeningWidth, kOpeningHeight, colours);
        if (uint8_t* bits = image->DibGetBits())
            std::memset(bits, kOpeningFillIndex,
                        static_cast<size_t>(image->DibGetRowBytes()) * kOpeningHeight);
        gOpening.images[i] = image;
    }
}

void SeedFromClock()
{
    SeedGameRandom(static_cast<uint32_t>(std::time(nullptr)));
    gOpening.creditsVariation = static_cast<int>(NextGameRandom() % kOpeningCreditsVariations);
}

// The first opening image selected into a memory DC with the game palette,
// for painting.
void PrepareMemoryDc(HWND dialog)
{
    HDC dc = GetDC(dialog);
    RealizeGamePalette(dc);
    gOpening.memory = CreateCompatibleDC(dc);
    ReleaseDC(dialog, dc);
    if (!gOpening.memory)
        return;
    RealizeGamePalette(gOpening.memory);
    if (gOpening.images[0] && gOpening.images[0]->DibGetHBitmap())
        gOpening.memoryOld = SelectObject(gOpening.memory, gOpening.images[0]->DibGetHBitmap());
}

// The movie opened, placed at the centre and played. false when it could
// not be opened or started.
bool StartMovie(HWND dialog)
{
    char path[MAX_PATH];
    if (!OpeningPath(kOpeningMovieName, path, sizeof path) || !gPlayer->open(dialog, path))
        return false;
    gOpening.movieOpen = true;
    RECT client;
    GetClientRect(dialog, &client);
    gPlayer->place((client.right - kOpeningMovieWidth) / 2,
                   (client.bottom - kOpeningMovieHeight) / 2, kOpeningMovieWidth,
                   kOpeningMovieHeight);
    gPlayer->setAudio(true);
    return gPlayer->play(dialog);
}

void SetupOpening(HWND dialog)
{
    MoveWindowToCenter(dialog, kOpeningWidth, kOpeningHeight, SWP_NOZORDER);
    LoadOpeningColours(dialog);
    MakeOpeningImages(dialog);
    SeedFromClock();
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    PrepareMemoryDc(dialog);
}

// A movie that cannot be opened or played ends the opening at once instead
// of leaving a black window that waits for a key.
INT_PTR OnOpeningInit(HWND dialog)
{
    gOpening.dialog = dialog;
    SetCapture(dialog);
    PostMessageA(dialog, kMsgTakeCapture, 0, 0);
    SetupOpening(dialog);
    FrameStopJukeboxMusic();
    FrameSelectThemeTrack();
    if (!StartMovie(dialog)) {
        CloseMovie();
        EndDialog(dialog, 0);
    }
    return FALSE;
}

void OnOpeningPaint(HWND dialog)
{
    PaintWindowBitmap(dialog, gOpening.images[0] ? gOpening.images[0]->DibGetHBitmap() : nullptr);
}

void OnOpeningClick(HWND dialog)
{
    if (kMovieMode && gOpening.movieOpen)
        gPlayer->step(kClickStepFrames);
    else
        EndDialog(dialog, 0);
}

void OnOpeningMovieNotify(HWND dialog)
{
    CloseMovie();
    EndDialog(dialog, 1);
}

// With the movie mode on the credits have nothing to draw and never end the
// opening.
int OpeningCreditsStep(HWND)
{
    return 1;
}

void OnOpeningDestroy(HWND dialog)
{
    CloseMovie();
    if (gOpening.memory) {
        if (gOpening.memoryOld)
            SelectObject(gOpening.memory, gOpening.memoryOld);
        DeleteDC(gOpening.memory);
    }
    gOpening.memory = nullptr;
    gOpening.memoryOld = nullptr;
    FrameStopJukebox();
    FrameClearJukeboxFlag();
    if (GetCapture() == dialog)
        ReleaseCapture();
    KillTimer(dialog, kOpeningCreditsTimer);
    gOpening.dialog = nullptr;
}

} // namespace

const OpeningMoviePlayer* SetOpeningMoviePlayer(const OpeningMoviePlayer* player)
{
    const OpeningMoviePlayer* previous = gPlayer;
    gPlayer = player ? player : &kMciPlayer;
    return previous;
}

bool OpeningPath(const char* name, char* buffer, size_t size)
{
    const int written =
        std::snprintf(buffer, size, "%s%s%s", GetProgramFolder(), kOpeningFolderName, name);
    return written >= 0 && static_cast<size_t>(written) < size;
}

void RunOpening(HWND frame)
{
    MoveWindowToCenter(frame, kOpeningWidth, kOpeningHeight, SWP_NOZORDER);
    char movie[MAX_PATH];
    if (OpeningPath(kOpeningMovieName, movie, sizeof movie) && FileExists(movie)) {
        RunModalDialog(MAKEINTRESOURCEA(kOpeningTemplate), frame, OpeningLogoDlgProc, 0);
        ReleaseOpening();
    }
    LoadGamePalette(frame);
}

INT_PTR CALLBACK OpeningLogoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnOpeningInit(dialog);
    case WM_PAINT:
        OnOpeningPaint(dialog);
        return TRUE;
    case WM_ERASEBKGND:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_KEYDOWN:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        // Keys the dialog manager turns into commands (Esc, Enter) end it too.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnOpeningClick(dialog);
        return TRUE;
    case WM_MOUSEACTIVATE:
        OnOpeningClick(dialog);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, MA_ACTIVATE);
        return TRUE;
    case MM_MCINOTIFY:
        OnOpeningMovieNotify(dialog);
        return TRUE;
    case kMsgTakeCapture:
        SetCapture(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == kOpeningCreditsTimer && !OpeningCreditsStep(dialog))
            EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        OnOpeningDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

HWND GetOpeningDialog()
{
    return gOpening.dialog;
}

int GetOpeningCreditsVariation()
{
    return gOpening.creditsVariation;
}

void ReleaseOpening()
{
    for (DibImage*& image : gOpening.images) {
        delete image;
        image = nullptr;
    }
}

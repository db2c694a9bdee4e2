// The opening sequence.
#include "dialogs/opening.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/lib_object.h"
#include "common/program_folder.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "display/reveal_win.h"
#include "display/text_helpers.h"
#include "media/media.h"
#include "media/media_avi.h"
#include "model/game_random.h"
#include "model/records.h"
#include "model/settings.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

const char kOpeningFolderName[] = "qe2open\\";
const char kOpeningMovieName[] = "wqlogo.avi";
const char kOpeningPaletteName[] = "openpal.bmp";

namespace {

constexpr uint8_t kOpeningFillIndex = 1;
// The program plays the movie; the timer-driven credits run only with the
// movie mode off (tests turn it off).
bool gMovieMode = true;
// Posted to the opening from its WM_INITDIALOG: the dialog manager releases
// the mouse capture as its modal loop starts, so the capture is taken again
// once the loop runs.
constexpr UINT kMsgTakeCapture = WM_APP + 51;

// ---- the program's movie player in the opening's shape ----

HWND gOpeningNotify = nullptr;

bool OpeningOpen(HWND window, const char* path)
{
    gOpeningNotify = window;
    return OpenMovie(window, path) == 1;
}

void OpeningPlace(int x, int y, int width, int height)
{
    (void)width;
    (void)height;
    MoveMovieWindow(x, y);
}

void OpeningSetAudio(bool on)
{
    SetMovieAudio(gOpeningNotify, on ? 1 : 0);
}

bool OpeningPlay(HWND notify)
{
    gOpeningNotify = notify;
    if (IsMoviePlaying())
        return true;
    return ToggleMoviePlay(notify, kMoviePlay) == 0;
}

void OpeningStep(int direction)
{
    StepMovie(gOpeningNotify, direction);
}

void OpeningClose()
{
    ::CloseMovie(nullptr);
    gOpeningNotify = nullptr;
}

const OpeningMoviePlayer kOpeningAviPlayer = {OpeningOpen, OpeningPlace, OpeningSetAudio,
                                              OpeningPlay, OpeningStep,  OpeningClose};
const OpeningMoviePlayer* gPlayer = &kOpeningAviPlayer;

// ---- the opening's state ----

struct OpeningState {
    HWND dialog = nullptr;
    DibImage* images[kOpeningImageCount] = {};
    HDC memory = nullptr;
    HGDIOBJ memoryOld = nullptr;
    bool movieOpen = false;
    int creditsVariation = 0;
    int creditsStep = 0;
    // A media object that would play the opening's movie for it. Nothing
    // sets one (the opening plays through its movie player); the release
    // deletes whatever is there.
    LibObject* media = nullptr;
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

// The opening's palette from "openpal.bmp" (a missing picture gets the
// picture loader's boxes and leaves the free colours black).
void LoadOpeningColours(HWND dialog)
{
    char path[MAX_PATH];
    if (OpeningPath(kOpeningPaletteName, path, sizeof path))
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

// The movie opened, placed at the centre and played. A movie that cannot be
// opened (the player says why in a box) or played leaves the window black
// and no movie open, so that a key or a click ends the opening.
void StartMovie(HWND dialog)
{
    // The device test's answer changes nothing: the open below reports a
    // missing device itself.
    CheckAviDevice();
    char path[MAX_PATH];
    if (!OpeningPath(kOpeningMovieName, path, sizeof path) || !gPlayer->open(dialog, path))
        return;
    gOpening.movieOpen = true;
    RECT client;
    GetClientRect(dialog, &client);
    gPlayer->place((client.right - kOpeningMovieWidth) / 2,
                   (client.bottom - kOpeningMovieHeight) / 2, kOpeningMovieWidth,
                   kOpeningMovieHeight);
    gPlayer->setAudio(true);
    // A play that did not start would never report its end: a click, which
    // only steps the movie, could not end the opening.
    if (!gPlayer->play(dialog))
        CloseMovie();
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

// Without the movie mode the credits' timer starts instead of the movie.
INT_PTR OnOpeningInit(HWND dialog)
{
    gOpening.dialog = dialog;
    gOpening.creditsStep = 0;
    SetCapture(dialog);
    PostMessageA(dialog, kMsgTakeCapture, 0, 0);
    SetupOpening(dialog);
    StopJukeboxMusic();
    SelectJukeboxTrack(kThemeTrack);
    if (!gMovieMode)
        SetTimer(dialog, kOpeningCreditsTimer, kOpeningCreditsInterval, nullptr);
    else
        StartMovie(dialog);
    return FALSE;
}

// The first image stays selected into the opening's memory DC for the whole
// opening, and a bitmap can be selected into one DC only: the window is
// painted from that DC.
void OnOpeningPaint(HWND dialog)
{
    if (!gOpening.memory) {
        PaintWindowBitmap(dialog, nullptr);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (dc) {
        RealizeGamePalette(dc);
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gOpening.memory, r.left,
               r.top, SRCCOPY);
    }
    EndPaint(dialog, &ps);
}

// A click during the movie pauses it and steps one frame; the interrupted
// play's notification then ends the opening. Without a movie (none could be
// opened) the click ends it.
void OnOpeningClick(HWND dialog)
{
    if (gMovieMode && gOpening.movieOpen)
        gPlayer->step(kMovieStepForward);
    else
        EndDialog(dialog, 0);
}

void OnOpeningMovieNotify(HWND dialog, WPARAM code, LPARAM device)
{
    if (!gMovieMode) {
        ForwardMciNotify(code, device, 1);
        return;
    }
    CloseMovie();
    EndDialog(dialog, 1);
}

// ---- the credits ----

struct CreditsPage {
    const char* heading;
    const char* names[3]; // null after the last
};

const CreditsPage kCreditsPages[kOpeningCreditsRolePages] = {
    {"原案", {"Korvan II 開発チーム", nullptr, nullptr}},
    {"プログラム", {"Korvan II 開発チーム", nullptr, nullptr}},
    {"グラフィック", {"Korvan II 開発チーム", "アート生成ツール", nullptr}},
    {"音楽", {"Korvan II 開発チーム", "メディア生成ツール", nullptr}},
    {"データ考証", {"Korvan II 開発チーム", nullptr, nullptr}},
    {"テスト/チェック", {"Korvan II 開発チーム", "自動テスト一同", nullptr}},
    {"協力", {"テストプレイに参加したみなさん", nullptr, nullptr}},
    {"製作進行", {"Korvan II 開発チーム", nullptr, nullptr}},
};
const char kCreditsClosingLine[] = "Korvan II";

constexpr int kHeadingSize = 32;
constexpr int kNameSize = 24;
constexpr int kHeadingGap = 20; // below the heading
constexpr int kNameGap = 12;    // between names
constexpr int kCreditsWeight = 1600;
constexpr int kShadowOffset = 2;
constexpr COLORREF kHeadingColor = RGB(255, 246, 156);
constexpr COLORREF kNameColor = RGB(255, 255, 255);
constexpr COLORREF kCreditsShadowColor = RGB(64, 64, 64);

// The rows the current page's text takes (the band that slides).
struct CreditsBand {
    int top = 0;
    int height = 0;
};
CreditsBand gBand;

// The picture in a slot, made (filled with fill) when it does not exist yet.
DibImage* CreditsImage(HWND dialog, int slot, uint8_t fill)
{
    DibImage*& image = gOpening.images[slot];
    if (!image) {
        RGBQUAD colours[256] = {};
        if (gOpening.images[kOpeningShownImage])
            gOpening.images[kOpeningShownImage]->DibGetColors(0, 256, colours);
        image = new DibImage(dialog, kOpeningWidth, kOpeningHeight, colours);
    }
    GdiFlush();
    if (uint8_t* bits = image->DibGetBits())
        std::memset(bits, fill, static_cast<size_t>(image->DibGetRowBytes()) * kOpeningHeight);
    return image;
}

// One line centred across the page at y, with its shadow.
void DrawCreditsLine(HWND dialog, DibImage* page, int y, const char* text, int size, COLORREF color)
{
    const int x = static_cast<int>((kOpeningWidth - TextPixelWidth(text, size)) / 2);
    DrawFontTextWeightOnDib(dialog, page, x + kShadowOffset, y + kShadowOffset, text, size, true,
                            kCreditsWeight, kCreditsShadowColor);
    DrawFontTextWeightOnDib(dialog, page, x, y, text, size, true, kCreditsWeight, color);
}

// Page p's text over the key colour into the text image, and its band.
void ComposeCreditsText(HWND dialog, int page)
{
    DibImage* text = CreditsImage(dialog, kOpeningTextImage, kOpeningKeyIndex);
    if (page >= kOpeningCreditsRolePages) {
        DrawCreditsLine(dialog, text, (kOpeningHeight - kHeadingSize) / 2, kCreditsClosingLine,
                        kHeadingSize, kNameColor);
    } else {
        const CreditsPage& p = kCreditsPages[page];
        int names = 0;
        while (names < 3 && p.names[names])
            ++names;
        const int height = kHeadingSize + kHeadingGap + names * kNameSize + (names - 1) * kNameGap;
        int y = (kOpeningHeight - height) / 2;
        DrawCreditsLine(dialog, text, y, p.heading, kHeadingSize, kHeadingColor);
        y += kHeadingSize + kHeadingGap;
        for (int i = 0; i < names; ++i, y += kNameSize + kNameGap)
            DrawCreditsLine(dialog, text, y, p.names[i], kNameSize, kNameColor);
    }
    // The band is every row the text (with its shadow) has touched.
    GdiFlush();
    gBand = CreditsBand{};
    int first = -1, last = -1;
    for (int y = 0; y < kOpeningHeight; ++y) {
        const uint8_t* row = text->DibPixelAddress(0, y);
        if (!row)
            break;
        for (int x = 0; x < kOpeningWidth; ++x) {
            if (row[x] != kOpeningKeyIndex) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    if (first >= 0) {
        gBand.top = first;
        gBand.height = last - first + 1;
    }
}

// How far a band still is from its place after s steps of speed pixels
// more each: distance - speed x s(s+1)/2, at least 0.
int BandDistance(int distance, int s, int speed)
{
    const long travelled = static_cast<long>(speed) * s * (s + 1) / 2;
    return travelled >= distance ? 0 : distance - static_cast<int>(travelled);
}

// Rows [top, top + height) of the text image onto the shown image, moved by
// (dx, dy); key pixels leave the background.
void PlaceBand(int top, int height, int dx, int dy)
{
    JtDIBitBlt(gOpening.images[kOpeningShownImage], dx, top + dy, kOpeningWidth, height,
               gOpening.images[kOpeningTextImage], 0, top, kOpeningKeyIndex);
}

// Step s (1 for a page's first) of a slide: the background put back, then
// the band where the slide has brought it.
void SlideStep(int kind, int s)
{
    DibImage* shown = gOpening.images[kOpeningShownImage];
    CopyDibRect(shown, 0, 0, kOpeningWidth, kOpeningHeight,
                gOpening.images[kOpeningBackgroundImage], 0, 0);
    const int speed = gEnvSettings.scrollWidth > 0 ? gEnvSettings.scrollWidth : 1;
    const int across = BandDistance(kOpeningWidth, s, speed);
    switch (kind) {
    case kCreditsFromLeft:
        PlaceBand(gBand.top, gBand.height, -across, 0);
        break;
    case kCreditsFromRight:
        PlaceBand(gBand.top, gBand.height, across, 0);
        break;
    case kCreditsFromTop:
        PlaceBand(gBand.top, gBand.height, 0, -BandDistance(gBand.top + gBand.height, s, speed));
        break;
    case kCreditsFromBottom:
        PlaceBand(gBand.top, gBand.height, 0, BandDistance(kOpeningHeight - gBand.top, s, speed));
        break;
    default: { // three bands, the middle one from the other side
        const int third = (gBand.height + 2) / 3;
        for (int i = 0; i < 3; ++i) {
            const int top = gBand.top + i * third;
            const int height = i < 2 ? third : gBand.height - 2 * third;
            PlaceBand(top, height, i == 1 ? across : -across, 0);
        }
        break;
    }
    }
}

// The page whole: the background, then the text.
void ShowWholePage()
{
    CopyDibRect(gOpening.images[kOpeningShownImage], 0, 0, kOpeningWidth, kOpeningHeight,
                gOpening.images[kOpeningBackgroundImage], 0, 0);
    PlaceBand(0, kOpeningHeight, 0, 0);
}

// The reveal's source: the whole page (background and text); the shown
// picture starts again from the background.
void StartRevealPage(HWND dialog)
{
    DibImage* page = CreditsImage(dialog, kOpeningPageImage, 0);
    CopyDibRect(page, 0, 0, kOpeningWidth, kOpeningHeight, gOpening.images[kOpeningBackgroundImage],
                0, 0);
    JtDIBitBlt(page, 0, 0, kOpeningWidth, kOpeningHeight, gOpening.images[kOpeningTextImage], 0, 0,
               kOpeningKeyIndex);
    CopyDibRect(gOpening.images[kOpeningShownImage], 0, 0, kOpeningWidth, kOpeningHeight,
                gOpening.images[kOpeningBackgroundImage], 0, 0);
    SetRevealParams(dialog, gOpening.images[kOpeningShownImage], page, 0, 0, kOpeningWidth,
                    kOpeningHeight, 2, 4);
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
    StopJukebox();
    ClearJukeboxFlag();
    if (GetCapture() == dialog)
        ReleaseCapture();
    KillTimer(dialog, kOpeningCreditsTimer);
    gOpening.dialog = nullptr;
}

} // namespace

const OpeningMoviePlayer* SetOpeningMoviePlayer(const OpeningMoviePlayer* player)
{
    const OpeningMoviePlayer* previous = gPlayer;
    gPlayer = player ? player : &kOpeningAviPlayer;
    return previous;
}

bool OpeningPath(const char* name, char* buffer, size_t size)
{
    const int written =
        std::snprintf(buffer, size, "%s%s%s", GetProgramDir(), kOpeningFolderName, name);
    return written >= 0 && static_cast<size_t>(written) < size;
}

void RunOpening(HWND frame)
{
    MoveWindowToCenter(frame, kOpeningWidth, kOpeningHeight, SWP_NOZORDER);
    char movie[MAX_PATH];
    if (OpeningPath(kOpeningMovieName, movie, sizeof movie) && FileExists(movie)) {
        RunModalDialog(MAKEINTRESOURCEA(IDD_OPENING), frame, OpeningLogoDlgProc, 0);
        ReleaseOpening();
    }
    LoadGamePalette(frame);
}

INT_PTR CALLBACK OpeningLogoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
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
        OnOpeningMovieNotify(dialog, wParam, lParam);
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

bool SetOpeningMovieMode(bool on)
{
    const bool previous = gMovieMode;
    gMovieMode = on;
    return previous;
}

int OpeningCreditsTransition(int page, int variation)
{
    const int n = kCreditsTransitions;
    return variation < n ? (variation + page) % n : ((variation - page) % n + n) % n;
}

void DrawOpeningCredits(HWND dialog, int step)
{
    if (step < 0 || step >= kOpeningCreditsSteps || !gOpening.images[kOpeningShownImage] ||
        !gOpening.images[kOpeningBackgroundImage])
        return;
    const int rolePart = kOpeningCreditsRolePages * kOpeningCreditsRolePageSteps;
    const int page =
        step < rolePart ? step / kOpeningCreditsRolePageSteps : kOpeningCreditsRolePages;
    const int k = step < rolePart ? step % kOpeningCreditsRolePageSteps : step - rolePart;
    const int length = page < kOpeningCreditsRolePages ? kOpeningCreditsRolePageSteps
                                                       : kOpeningCreditsClosingSteps;
    const int kind = OpeningCreditsTransition(page, gOpening.creditsVariation);
    if (k == 0)
        ComposeCreditsText(dialog, page);
    GdiFlush();
    if (k == length - 1) {
        ShowWholePage();
    } else if (kind == kCreditsReveal) {
        if (k == 0)
            StartRevealPage(dialog);
        StepTileReveal();
    } else {
        SlideStep(kind, k + 1);
    }
}

int OpeningCreditsStep(HWND dialog)
{
    if (gMovieMode)
        return 1;
    if (gOpening.creditsStep >= kOpeningCreditsSteps)
        return 0;
    DrawOpeningCredits(dialog, gOpening.creditsStep);
    ++gOpening.creditsStep;
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    return 1;
}

int GetOpeningCreditsStepCount()
{
    return gOpening.creditsStep;
}

DibImage* GetOpeningImage(int slot)
{
    return slot >= 0 && slot < kOpeningImageCount ? gOpening.images[slot] : nullptr;
}

void ReleaseOpening()
{
    for (DibImage*& image : gOpening.images) {
        delete image;
        image = nullptr;
    }
    DeleteViaVirtualBase(gOpening.media);
    gOpening.media = nullptr;
}

const OpeningMoviePlayer* GetOpeningAviPlayer()
{
    return &kOpeningAviPlayer;
}

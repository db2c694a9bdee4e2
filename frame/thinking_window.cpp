// The thinking window ("ThinkMemoryDialogBox").
#include "frame/thinking_window.h"

#include <cstdio>

#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "frame/main_frame.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

const char kThinkPictureName[] = "unerk.bmp";

namespace {

const char kThinkTemplate[] = "ThinkMemoryDialogBox";
const int kClosingProgress = -1;

struct ThinkState {
    HWND window = nullptr;
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    int frame = 0;
    int progress = 0;
    int paintedProgress = -1;
    bool hasPosition = false;
    POINT position{};
};
ThinkState gThink;

int ActingNation()
{
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

bool IsViewFrameOnScreen()
{
    HWND view = GetChildWindow(kChildViewFrame);
    return view && IsWindow(view) && IsWindowVisible(view);
}

void LoadPicture()
{
    char path[MAX_PATH + 16];
    if (!MakeDataFilePath(kDataPathZr, path, sizeof path, kThinkPictureName))
        return;
    // A missing picture leaves the square empty; the bar and texts still show.
    gThink.picture = LoadBitmapFile(path, &gThink.palette);
}

// ---- messages ---------------------------------------------------------------------

void OnInitDialog(HWND dialog)
{
    gThink.window = dialog;
    LoadPicture();
    SetTimer(dialog, kThinkTimerId, kThinkTimerMs, nullptr);
    gThink.frame = 0;
    gThink.progress = 0;
    // The template's place puts the client area on the frame's, so that the
    // caption covers the frame's menu bar: the first opening goes beside the
    // frame's other pop-ups instead.
    if (gThink.hasPosition)
        SetWindowPos(dialog, nullptr, gThink.position.x, gThink.position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        PlaceBesideFramePopups(dialog);
}

void OnTimer(HWND dialog)
{
    gThink.frame = (gThink.frame + 1) % kThinkFrames;
    InvalidateRect(dialog, nullptr, FALSE);
}

// A progress while the map view is on screen shows (a repeated value draws
// nothing); -1, or any progress once the map view is gone, shows 100 and
// closes the window.
void OnProgress(HWND dialog, int percent)
{
    if (percent != kClosingProgress && IsViewFrameOnScreen()) {
        if (percent == gThink.progress)
            return;
        gThink.progress = percent;
        InvalidateRect(dialog, nullptr, FALSE);
        return;
    }
    gThink.progress = 100;
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    DestroyWindow(dialog);
}

void OnPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (!dc)
        return;
    DrawThinkWindow(dc, gThink.picture, gThink.frame, gThink.progress, ActingNation());
    gThink.paintedProgress = gThink.progress;
    EndPaint(dialog, &ps);
}

void OnDestroy(HWND dialog)
{
    KillTimer(dialog, kThinkTimerId);
    RECT r;
    if (GetWindowRect(dialog, &r)) {
        gThink.position = POINT{r.left, r.top};
        gThink.hasPosition = true;
    }
    DeleteBitmapAndPalette(gThink.picture, gThink.palette);
    gThink.picture = nullptr;
    gThink.palette = nullptr;
    gThink.progress = 0;
    gThink.frame = 0;
    if (gThink.window == dialog)
        gThink.window = nullptr;
}

} // namespace

void DrawThinkWindow(HDC dc, HBITMAP picture, int frame, int progress, int nation)
{
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    SelectGamePalette(dc);
    FillRectColor(dc, 10, 0, 34, 34, RGB(192, 192, 192));
    if (picture)
        DrawMaskedBitmap(dc, 10, 0, picture, (frame % kThinkFrames) * kThinkFrameSize, 0,
                         kThinkFrameSize, kThinkFrameSize);
    const int barEnd = 41 + 2 * progress;
    HBRUSH nationBrush = CreateSolidBrush(static_cast<COLORREF>(GetPaletteColor(nation)));
    const RECT filled = {40, 35, barEnd, 55};
    FillRect(dc, &filled, nationBrush);
    DeleteObject(nationBrush);
    const RECT empty = {barEnd, 35, 241, 55};
    if (empty.left < empty.right)
        FillRect(dc, &empty, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    char caption[64];
    LoadStringInto(IDS_THINK_CAPTION, caption, sizeof caption);
    DispText(dc, 74, 10, caption, 12, 0, 0);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%c", progress, '%');
    DispText(dc, 120, 37, percent, 16, 0, 0);
    RestoreDC(dc, saved);
}

INT_PTR CALLBACK ThinkMemoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // FALSE: no focus set, so that opening never takes the activation
        // from the window the player works in.
        OnInitDialog(dialog);
        return FALSE;
    case WM_TIMER:
        if (wParam == kThinkTimerId)
            OnTimer(dialog);
        return TRUE;
    case UM_THINK_PROGRESS:
        OnProgress(dialog, static_cast<int>(static_cast<INT_PTR>(wParam)));
        return TRUE;
    case WM_PAINT:
        OnPaint(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

HWND CreateThinkMemoryWindow()
{
    if (gThink.window && IsWindow(gThink.window))
        return gThink.window;
    HWND frame = GetMainWindow();
    if (!IsLocalGameMode() || !frame || IsIconic(frame))
        return nullptr;
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), kThinkTemplate, frame, ThinkMemoryDlgProc, 0);
    if (dialog) {
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        // The computer's first steps run before the loop would paint it.
        UpdateWindow(dialog);
    }
    return dialog;
}

// Progress goes to the window only in a local game; the closing -1 always
// reaches it, so that a window never outlives the game that opened it.
int UpdateThinkWindow(int percent)
{
    if (!gThink.window || !IsWindow(gThink.window))
        return 1;
    if (percent == kClosingProgress || IsLocalGameMode())
        SendMessageA(gThink.window, UM_THINK_PROGRESS, static_cast<WPARAM>(percent), 0);
    return 1;
}

HWND GetThinkWindow()
{
    return gThink.window;
}

int GetThinkProgress()
{
    return gThink.progress;
}

int GetThinkFrame()
{
    return gThink.frame;
}

int GetThinkPaintedProgress()
{
    return gThink.paintedProgress;
}

void ResetThinkWindowState()
{
    if (gThink.window && IsWindow(gThink.window))
        DestroyWindow(gThink.window);
    gThink = ThinkState();
}

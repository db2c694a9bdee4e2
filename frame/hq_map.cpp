// The HQ overview map (child window 0): the whole map at 3 x 3 pixels a hex
// in one of three modes, the map view's rectangle drawn over it, three
// picture buttons choosing the mode, and a drag of the rectangle that moves
// the map view when the button is released.
//
// Safety changes: the mouse coordinates are read signed, so a drag beyond
// the window's left or top edge keeps the rectangle at that edge instead of
// throwing it to the far one; a hex whose cell would lie outside the colour
// strip shows white; the repaint after a move covers the whole
// area above the buttons, where the rectangle's right edge can reach past
// the picture, so no trace of the old rectangle stays.
#include "frame/hq_map.h"

#include <windowsx.h>

#include <algorithm>

#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/unit_list_rules.h"
#include "frame/map_view.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/records.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

constexpr char kHqClassName[] = "ZrHQWinClass";
constexpr int kButtonTop = 152;
constexpr int kButtonWidth = 48;
constexpr int kButtonHeight = 20;
constexpr int kButtonLefts[3] = {4, 52, 100};
// Pictures of the buttons: 5095 + id normal, + 3 pressed, + 6 disabled
// (8245-8253); 8244 + mode is a mode's normal picture.
constexpr int kButtonPictureBase = 5095;
constexpr int kPressedOffset = 3;
constexpr int kDisabledOffset = 6;
constexpr int kModePictureBase = 8244;
// The client area the map and its rectangle take: the picture at (3, 3)
// and the rectangle, which can reach past the picture's right edge.
constexpr RECT kMapArea = {0, 0, kHqClientWidth, kButtonTop};

// The one HQ window's state. Mode and pressed button live as long as the
// program: the window opens again in the mode it closed in.
struct HqState {
    int mode = kHqModeImage;
    int pressedButton = kHqModeImage; // mode of the button shown pressed
    HqViewRect view = {0, 0, 0, 0};
    bool dragging = false;
    // Set while the window is being created: the moves of its placement are
    // not snapped.
    bool snapGuard = false;
    const MapHex* hexes = nullptr;
    HBITMAP picture = nullptr;
    HWND owner = nullptr;
    // What the picture was last built from: the strip and every hex's cell.
    bool built = false;
    HBITMAP builtStrip = nullptr;
    int builtCells[kHexCount] = {};
};

// The map view's own origin and size.
void ReadMapView(int* column, int* row, int* columns, int* rows)
{
    GetViewOrigin(column, row);
    GetVisibleHexes(columns, rows);
}

HqState gHq;
HqViewSource gViewSource = ReadMapView;
HqListNationSource gListNationSource = nullptr;

struct ViewSpan {
    int column = 0, row = 0, columns = 0, rows = 0;
};

ViewSpan ReadView()
{
    ViewSpan view;
    gViewSource(&view.column, &view.row, &view.columns, &view.rows);
    return view;
}

// The lists' nation: this machine's nation in a network game, the acting
// nation in a local one.
int ListNation()
{
    if (gListNationSource)
        return gListNationSource();
    return static_cast<int>(GetListNation());
}

// ---- the view rectangle -------------------------------------------------------

void HqViewFromMap()
{
    const ViewSpan view = ReadView();
    gHq.view = HqViewRect{HexToHqX(view.column), HexToHqY(view.row), HqSpanX(view.columns),
                          HqSpanY(view.rows)};
}

// The rectangle centred under the mouse as far as the map's edges allow,
// at an even origin. The coordinates are the message's signed ones: a mouse
// left of or above the window keeps the rectangle at the near edge.
void HqViewFromMouse(int mx, int my)
{
    const ViewSpan view = ReadView();
    const int maxColumn = std::max(0, kMapSize - view.columns);
    const int maxRow = std::max(0, kMapSize - view.rows);
    int column = std::clamp(HqToHexX(mx) - view.columns / 2, 0, maxColumn);
    int row = std::clamp(HqToHexY(my) - view.rows / 2, 0, maxRow);
    column &= ~1;
    row &= ~1;
    gHq.view.x = HexToHqX(column);
    gHq.view.y = HexToHqY(row);
}

void RepaintMapArea(HWND window)
{
    InvalidateRect(window, &kMapArea, FALSE);
    UpdateWindow(window);
}

// ---- the picture ----------------------------------------------------------------

void DeletePicture()
{
    if (gHq.picture) {
        DeleteObject(gHq.picture);
        gHq.picture = nullptr;
    }
    gHq.built = false;
}

// The picture rendered again, cell by cell, in the current mode; when the
// strip and every hex's cell are those it was last built from, it already
// shows them and stays as it is. (The computer player's every action
// refreshes the windows; rendering costs one copy a hex, while the cells
// change far less often, in the first mode only with an owner.)
void RebuildPicture(HWND window)
{
    int cells[kHexCount];
    const HBITMAP strip = GetHqColorStrip();
    if (gHq.hexes) {
        for (int i = 0; i < kHexCount; ++i)
            cells[i] = HqCellIndex(&gHq.hexes[i], gHq.mode);
        if (gHq.picture && gHq.built && gHq.builtStrip == strip &&
            std::equal(cells, cells + kHexCount, gHq.builtCells))
            return;
    }
    HDC windowDc = GetDC(window);
    if (!windowDc)
        return;
    if (!gHq.picture)
        gHq.picture = CreateCompatibleBitmap(windowDc, kHqPictureSize, kHqPictureSize);
    HDC memory = CreateCompatibleDC(windowDc);
    gHq.built = false;
    if (gHq.picture && memory) {
        HGDIOBJ old = SelectObject(memory, gHq.picture);
        RenderHqMap(memory, 0, 0, gHq.hexes, gHq.mode);
        SelectObject(memory, old);
        if (old && gHq.hexes) {
            gHq.built = true;
            gHq.builtStrip = strip;
            std::copy(cells, cells + kHexCount, gHq.builtCells);
        }
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(window, windowDc);
}

// ---- buttons ----------------------------------------------------------------------

void DrawPicture(HDC dc, const RECT& rect, int pictureId)
{
    HBITMAP bitmap = LoadBitmapResource(pictureId, nullptr);
    if (!bitmap)
        return;
    SelectGamePalette(dc);
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0,
               0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

// The button of the current mode in its normal face, drawn straight into
// its window.
void DrawModeButtonNormal(HWND window)
{
    HWND button = GetDlgItem(window, kHqButtonImage - 1 + gHq.mode);
    if (!button)
        return;
    RECT rect;
    GetClientRect(button, &rect);
    HDC dc = GetDC(button);
    if (!dc)
        return;
    DrawPicture(dc, rect, kModePictureBase + gHq.mode);
    ReleaseDC(button, dc);
}

BOOL OnDrawItem(HWND window, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id < kHqButtonImage || id > kHqButtonUnits)
        return FALSE;
    const int itemMode = id - (kHqButtonImage - 1);
    if (gHq.mode != gHq.pressedButton)
        DrawModeButtonNormal(window);
    // A press or release draws the item pressed, and a pressed item stays
    // the pressed button: the last button clicked stays down.
    const bool pressed = (item->itemAction & ODA_SELECT) || itemMode == gHq.pressedButton;
    int picture = kButtonPictureBase + id;
    if (pressed) {
        picture += kPressedOffset;
        gHq.pressedButton = itemMode;
    } else if (item->itemState & ODS_DISABLED) {
        picture += kDisabledOffset;
    }
    DrawPicture(item->hDC, item->rcItem, picture);
    return TRUE;
}

void CreateButtons(HWND window)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    for (int i = 0; i < 3; ++i)
        CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kButtonLefts[i],
                        kButtonTop, kButtonWidth, kButtonHeight, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHqButtonImage + i)), instance,
                        nullptr);
}

// ---- messages ---------------------------------------------------------------------

void OnCreate(HWND window)
{
    gHq.snapGuard = true;
    gHq.dragging = false;
    gHq.hexes = GetMapHexTable();
    HqViewFromMap();
    CreateButtons(window);
    RebuildPicture(window);
    SetChildWindowHandle(kChildHqMap, window);
    RestoreChildWindowRect(window, kChildHqMap);
    gHq.snapGuard = false;
}

void OnMove(HWND window, LPARAM lParam)
{
    if (gHq.snapGuard)
        return;
    POINT position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SnapWindowToNeighbours(window, position);
}

void OnHqCommand(HWND window, int id)
{
    if (id < kHqButtonImage || id > kHqButtonUnits)
        return;
    const int mode = id - (kHqButtonImage - 1);
    if (mode != gHq.mode) {
        gHq.mode = mode;
        RebuildPicture(window);
    }
    RepaintMapArea(window);
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    RealizeGamePalette(dc);
    RECT client;
    GetClientRect(window, &client);
    FillRectColor(dc, 0, 0, client.right + 1, client.bottom + 1, PALETTEINDEX(kHqBackgroundIndex));
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        ShowProgramMessageBox(window, "HQ PAINT hHQDC", nullptr, MB_OK);
    } else {
        HGDIOBJ old = gHq.picture ? SelectObject(memory, gHq.picture) : nullptr;
        if (!old)
            ShowProgramMessageBox(window, "HQ PAINT ", nullptr, MB_OK);
        else
            BitBlt(dc, kHqMargin, kHqMargin, kHqPictureSize, kHqPictureSize, memory, 0, 0, SRCCOPY);
        if (old)
            SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (gHq.view.width > 0 && gHq.view.height > 0) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        const HqViewRect& v = gHq.view;
        Rectangle(dc, v.x, v.y, v.x + v.width - 1, v.y + v.height - 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    EndPaint(window, &ps);
}

bool IsOnPicture(int x, int y)
{
    const int last = kHqMargin + kHqPictureSize;
    return x >= kHqMargin && x <= last && y >= kHqMargin && y <= last;
}

void OnLButtonDown(HWND window, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    if (gHq.dragging || !IsOnPicture(x, y))
        return;
    gHq.dragging = true;
    SetCapture(window);
    HqViewFromMouse(x, y);
    RepaintMapArea(window);
}

void OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (!gHq.dragging || !(wParam & MK_LBUTTON))
        return;
    HqViewFromMouse(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    RepaintMapArea(window);
}

// The map view follows only when the button is released.
void OnLButtonUp(HWND window, LPARAM lParam)
{
    if (!gHq.dragging)
        return;
    HqViewFromMouse(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    gHq.dragging = false;
    HWND frame = GetChildWindow(kChildViewFrame);
    if (frame && IsWindow(frame)) {
        const int column = HqToHexX(gHq.view.x);
        const int row = HqToHexY(gHq.view.y);
        SendMessageA(frame, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(column, row));
    }
    ReleaseCapture();
}

void OnClose(HWND window)
{
    // The main frame's menu command closes it through the child window
    // manager, which keeps its remembered state.
    if (gHq.owner && IsWindow(gHq.owner))
        SendMessageA(gHq.owner, WM_COMMAND, IDM_HQ_WINDOW, 0);
    else
        DestroyWindow(window);
}

void OnDestroy(HWND window)
{
    if (gHq.dragging) {
        gHq.dragging = false;
        ReleaseCapture();
    }
    SaveChildWindowRect(kChildHqMap);
    DeletePicture();
    ForgetChildWindow(window);
}

LRESULT OnPaletteMessage(HWND window)
{
    HDC dc = GetDC(window);
    if (dc) {
        RealizeGamePalette(dc);
        ReleaseDC(window, dc);
    }
    return 1;
}

} // namespace

HWND CreateHqWindow(HWND mainFrame)
{
    gHq.owner = mainFrame;
    char caption[64] = "";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    LoadStringA(instance, IDS_HQ_CAPTION, caption, sizeof caption);
    const SIZE size = HqWindowSize();
    return CreateWindowExA(0, kHqClassName, caption,
                           WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU, 0, 0,
                           size.cx, size.cy, mainFrame, nullptr, instance, nullptr);
}

SIZE HqWindowSize()
{
    RECT r = {0, 0, kHqClientWidth, kHqClientHeight};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK HqWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_MOVE:
        OnMove(window, lParam);
        return 0;
    case WM_COMMAND:
        OnHqCommand(window, LOWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        return OnDrawItem(window, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(window, lParam);
        return 0;
    case UM_REFRESH:
        RebuildPicture(window);
        RepaintMapArea(window);
        return 0;
    case UM_HQ_VIEW_MOVED:
        HqViewFromMap();
        RepaintMapArea(window);
        return 0;
    case WM_CLOSE:
        OnClose(window);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_QUERYNEWPALETTE:
        return OnPaletteMessage(window);
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window)
            break;
        return OnPaletteMessage(window);
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int HqCellIndex(const MapHex* hex, int mode)
{
    if (!hex)
        return kHqWhiteCell;
    const int terrain = hex->terrain;
    const int owner = hex->owner;
    int cell = 0;
    switch (mode) {
    case kHqModeImage:
        cell = owner ? owner + 9 : terrain - 1;
        break;
    case kHqModeBuildings:
        cell = owner ? owner + 9 : terrain + 14;
        break;
    case kHqModeUnits: {
        // A party shows in its nation's colour where the list nation sees it.
        const unsigned nation = IsPartyId(hex->party) ? GetPartyNation(hex->party) : 255u;
        const int list = ListNation();
        const bool seen = list >= 1 && list <= 8 && ((hex->visibility >> (list - 1)) & 1);
        if (nation != 255u && seen)
            cell = static_cast<int>(nation) + 9;
        else if (owner)
            cell = kHqWhiteCell;
        else
            cell = terrain + 14;
        break;
    }
    default:
        return 0;
    }
    // Terrain kind 0 in mode 1 (no cell before the strip) and kinds or
    // owners past the strip's 24 cells (the road kind in modes 2 and 3)
    // show white rather than whatever lies beyond the strip.
    return cell >= 0 && cell < kHqStripCells ? cell : kHqWhiteCell;
}

void RenderHqMap(HDC dc, int x, int y, const MapHex* hexes, int mode)
{
    HBITMAP strip = GetHqColorStrip();
    if (!strip || !hexes) {
        PatBlt(dc, x, y, kHqPictureSize, kHqPictureSize, BLACKNESS);
        return;
    }
    // The cells are put together in a bitmap compatible with the DC and
    // copied to it once.
    HDC picture = CreateCompatibleDC(dc);
    HDC cells = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kHqPictureSize, kHqPictureSize);
    if (picture && cells && bitmap) {
        HGDIOBJ oldPicture = SelectObject(picture, bitmap);
        HGDIOBJ oldCells = SelectObject(cells, strip);
        for (int row = 0; row < kMapSize; ++row)
            for (int column = 0; column < kMapSize; ++column) {
                const int cell = HqCellIndex(&hexes[row * kMapSize + column], mode);
                BitBlt(picture, column * kHqScale, row * kHqScale, kHqScale, kHqScale, cells,
                       cell * kHqScale, 0, SRCCOPY);
            }
        BitBlt(dc, x, y, kHqPictureSize, kHqPictureSize, picture, 0, 0, SRCCOPY);
        SelectObject(cells, oldCells);
        SelectObject(picture, oldPicture);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (cells)
        DeleteDC(cells);
    if (picture)
        DeleteDC(picture);
}

void SetHqViewSource(HqViewSource source)
{
    gViewSource = source ? source : ReadMapView;
}

void SetHqListNationSource(HqListNationSource source)
{
    gListNationSource = source;
}

HqViewRect GetHqViewRect()
{
    return gHq.view;
}

int GetHqDisplayMode()
{
    return gHq.mode;
}

bool IsHqDragging()
{
    return gHq.dragging;
}

void ResetHqMapState()
{
    gHq.mode = kHqModeImage;
    gHq.pressedButton = kHqModeImage;
    gHq.view = HqViewRect{0, 0, 0, 0};
    gHq.dragging = false;
}

// The map view's shared routines: the origin and its conversions through the
// windows, the redraw requests, the composition of the buffer, the building
// tiles of the background, the viewing nation and the map cursor.
#include "frame/map_view.h"

#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/view_compose.h"
#include "display/view_cursor.h"
#include "display/view_labels.h"
#include "frame/map_labels.h"
#include "model/command_logic.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

namespace {

// The window rectangle of width x height hexes from map hex (column, row).
RECT HexBlockRect(int column, int row, int width, int height)
{
    // Both sides grow by gHexSize for each hex and the right and bottom edges are exclusive, as
    // GDI expects: with 32-pixel hexes a block of 2 x 1 whose corner is at (64, 40) gives (64, 40,
    // 128, 72).
    int x, y;
    MapHexToClient(column, row, &x, &y);
    return RECT{x, y, x + width * gHexSize, y + height * gHexSize};
}

} // namespace

// Starts at 1 so that the first paint composes the buffer. OnMapPaint sets it back to 0; while it
// is 0 a paint just copies the buffer.
int gMapDirty = 1;
// Set when the map window handles WM_CREATE and null again after WM_DESTROY, so the redraw
// routines test it before they use it.
HWND gMapWnd = nullptr;

// ---- the drawing record -----------------------------------------------------------

MapGraphics* SyncedMapGraphics()
{
    // The record keeps its own copy of the origin, which goes stale when the view scrolls. Drawing
    // code therefore fetches the record through here. The pointer is to the shared record, not to
    // a copy.
    MapGraphics* g = GetMapGraphics();
    g->view = GetViewHexOrigin();
    return g;
}

// ---- origin and conversions -----------------------------------------------------

void SetViewOrigin(int column, int row)
{
    // The stored origin can differ from the arguments, since it is pulled into range, so the
    // scroll bars below are set from gViewOrigin and not from column and row.
    StoreViewOrigin(column, row);
    SyncedMapGraphics();
    SetFrameScrollPositions(gViewOrigin[0], gViewOrigin[1]);
    // Before the map window's first WM_SIZE there is no buffer; then just the origin and the
    // scroll bars change.
    if (gMapBuffer.bits) {
        ComposeMapImage();
        RedrawMapView();
    }
}

void GetViewOrigin(int* column, int* row)
{
    *column = gViewOrigin[0];
    *row = gViewOrigin[1];
}

void GetVisibleHexes(int* columns, int* rows)
{
    *columns = gVisibleCols;
    *rows = gVisibleRows;
}

void SetViewOriginFromPixels(int x, int y)
{
    // Whole-number division drops the rest: with a hex width of 32, x = 100 gives column 3. The
    // half-hex shift of odd rows is not taken into account.
    SetViewOrigin(x / gHexWidth, y / gHexRowPitch);
}

void HexToViewPixel(int column, int row, int* x, int* y)
{
    MapHexToClient(column, row, x, y);
}

void HexToScreen(int column, int row, POINT* point)
{
    int x, y;
    MapHexToClient(column, row, &x, &y);
    point->x = x;
    point->y = y;
    // Without a map window the point is left in client coordinates.
    if (gMapWnd)
        ClientToScreen(gMapWnd, point);
}

// The outputs are written on success alone; on false the caller's values stay as they were.
bool GetHexUnderMouse(int* column, int* row)
{
    POINT p;
    if (!gMapWnd || !GetCursorPos(&p))
        return false;
    ScreenToClient(gMapWnd, &p);
    int c, r;
    // PixelToHex counts from the view's corner, so the origin is added to get a map hex: view
    // column 3 with the origin at column 10 is map column 13.
    if (!PixelToHex(GetViewHexOrigin(), p.x, p.y, &c, &r))
        return false;
    *column = gViewOrigin[0] + c;
    *row = gViewOrigin[1] + r;
    return true;
}

// ---- redraws ------------------------------------------------------------------------

void RedrawMapView()
{
    if (!gMapWnd)
        return;
    gMapDirty = 1;
    const RECT r = {0, 0, gViewPixelSize[0], gViewPixelSize[1]};
    InvalidateRect(gMapWnd, &r, FALSE);
    // UpdateWindow sends WM_PAINT straight to the window procedure instead of waiting for the
    // message queue, so a visible window shows the change before this returns.
    UpdateWindow(gMapWnd);
}

void RedrawMapViewNow()
{
    // gMapDirty is left alone: if an earlier request has set it, this paint still composes.
    if (!gMapWnd)
        return;
    InvalidateRect(gMapWnd, nullptr, FALSE);
    UpdateWindow(gMapWnd);
}

void RedrawMapViewRect(const RECT* rect)
{
    if (!gMapWnd)
        return;
    InvalidateRect(gMapWnd, rect, FALSE);
    UpdateWindow(gMapWnd);
}

void RedrawHexRect(int column, int row, int width, int height)
{
    // Set before the window test, so the request is kept for the next paint even when there is no
    // window now. The paint composes the whole buffer but copies just the invalid rectangle.
    gMapDirty = 1;
    if (!gMapWnd)
        return;
    const RECT r = HexBlockRect(column, row, width, height);
    InvalidateRect(gMapWnd, &r, TRUE);
    UpdateWindow(gMapWnd);
}

void RedrawHexRectNoErase(int column, int row, int width, int height)
{
    gMapDirty = 1;
    // Safety change: without the map window a null handle would invalidate
    // every window of the desktop.
    if (!gMapWnd)
        return;
    const RECT r = HexBlockRect(column, row, width, height);
    InvalidateRect(gMapWnd, &r, FALSE);
    UpdateWindow(gMapWnd);
}

void RedrawHex(int column, int row)
{
    MapGraphics* g = SyncedMapGraphics();
    // GDI may hold back drawing calls in a batch; the flush completes those still waiting for the
    // buffer before the hex is drawn over them.
    GdiFlush();
    RedrawHexInBuffer(*g, column, row, gTargetMarksShown != 0);
}

void RedrawMapHex(int column, int row)
{
    // The buffer is brought up to date even without a window; the test below guards just the copy
    // to the screen. gMapDirty is not set, so a step costs one hex and not a full composition.
    RedrawHex(column, row);
    if (!gMapWnd || !IsHexOnMap(column, row))
        return;
    const RECT r = HexBlockRect(column, row, 1, 1);
    RedrawMapViewRect(&r);
}

// Composition marks the buffer dirty as well: the paint that composes
// clears the flag after it.
void ComposeMapImage()
{
    MapGraphics* g = SyncedMapGraphics();
    // Without a buffer or a background there is nothing to compose, and the function leaves before
    // it touches gMapDirty.
    if (!gMapBuffer.bits || !g->background)
        return;
    gMapDirty = 1;
    GdiFlush();
    // The order makes the layers: the background replaces the old picture, the units go over it
    // and the labels over both. A layer drawn earlier would be covered by the next.
    CopyViewBackground(*g);
    DrawUnits(*g, gTargetMarksShown != 0);
    DrawMapLabels(gMapBuffer.dc);
}

void RedrawBuildingTile(int column, int row)
{
    MapGraphics* g = SyncedMapGraphics();
    if (!g->background || !IsHexOnMap(column, row) || !GetMapHexTable())
        return;
    const MapHex* hex = GetMapHex(column, row);
    // These are pixels of the whole map, not of the view, and odd rows sit half a hex to the
    // right: with a hex width of 32, column 5 of row 3 starts at 5 * 32 + 16 = 176. The window
    // shows the new tile after the next composition.
    const int x = column * gHexWidth + ((row & 1) ? gHexWidth / 2 : 0);
    const int y = row * gHexRowPitch;
    // A naval base is drawn through the terrain routine, which gets the hex table and the position
    // as well; other buildings need just their terrain number and owner.
    if (hex->terrain == kBuildingNavalBase)
        DrawTerrainAtHex(*g, GetMapHexTable(), x, y, column, row, hex->owner);
    else
        DrawSiteAtHex(*g, x, y, hex->terrain, hex->owner);
}

void DrawNeutralCityTile(int column, int row)
{
    // The hex's record is neither read nor changed: a city in neutral colours is drawn whatever
    // the table says, so no test for the table is needed.
    MapGraphics* g = SyncedMapGraphics();
    if (!g->background || !IsHexOnMap(column, row))
        return;
    const int x = column * gHexWidth + ((row & 1) ? gHexWidth / 2 : 0);
    DrawSiteAtHex(*g, x, row * gHexRowPitch, kBuildingCity, kNeutralNation);
}

void RefreshHqMap()
{
    if (HWND hq = GetChildWindow(kChildHqMap))
        SendMessageA(hq, UM_REFRESH, 0, 0);
}

void NotifyHqViewMoved()
{
    if (HWND hq = GetChildWindow(kChildHqMap))
        SendMessageA(hq, UM_HQ_VIEW_MOVED, 0, 0);
}

int BlitMapToWindow(HWND window, HDC dc, const RECT* rect)
{
    // The buffer's corner matches the client area's corner, so the same left and top serve as
    // source and target.
    if (gMapBuffer.dc && dc && rect)
        BitBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               gMapBuffer.dc, rect->left, rect->top, SRCCOPY);
    return 1;
}

// ---- viewing nation -----------------------------------------------------------------

void SetViewingNation(int nation, int redraw)
{
    // The cast turns a negative number into a very large one, so -1 fails the range test like any
    // other number that is too high.
    if (!IsNationNumber(static_cast<unsigned>(nation)) || !GetGameHeader())
        return;
    GetGameHeader()->viewingNation = static_cast<uint8_t>(nation);
    if (redraw)
        RedrawMapView();
}

void ResetViewingNationByFog(int redraw)
{
    GameHeader* h = GetGameHeader();
    if (!h)
        return;
    // With fog off the acting nation becomes the viewer; with fog on the viewer is neutral until
    // another call sets a nation.
    h->viewingNation = h->fogOfWar == 0 ? h->currentNation : static_cast<uint8_t>(kNeutralNation);
    if (redraw)
        RedrawMapView();
}

// ---- map cursor -----------------------------------------------------------------------

void SetCursorHex(int column, int row, int refresh)
{
    // OnMapClick passes refresh 0 because it refreshes the information windows itself, after the
    // blink.
    FillMapCursor(column, row);
    if (refresh)
        RefreshChildWindows();
}

void SetCursorParty(unsigned party)
{
    SetMapCursorParty(party);
}

int GetMapCursorHex(int* column, int* row)
{
    // On 0 the outputs are not written, so callers must test the result first.
    if (!IsMapCursorSet())
        return 0;
    *column = gMapCursor.x;
    *row = gMapCursor.y;
    return 1;
}

void CancelCommandSteps()
{
    const GameHeader* h = GetGameHeader();
    if (IsComputerActing() || !h || h->phase != kPhaseAction)
        return;
    if (HWND command = GetChildWindow(kChildCommand))
        for (int i = 0; i < 3; ++i)
            SendMessageA(command, WM_COMMAND, kCommandButtonCancel, 0);
}

void BuildMapLabelGrid()
{
    BuildLabelGrid();
}

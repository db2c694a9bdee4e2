// The map view: its frame (an MDI child with scroll bars, zoom and the
// message line) and the map window inside it that shows the map buffer,
// composes the parties, marks and labels over the terrain, and takes the
// player's clicks on the map. Also the map geometry (display/view_geometry.h),
// the viewing nation and the map cursor (display/view_cursor.h).
#pragma once

#include <windows.h>

#include "display/view_geometry.h"

// ---- window classes and the frame ----
// "ZrViewMapClass": redraw on size changes, the arrow cursor, no background.
int RegisterViewMapClass(HINSTANCE instance);
// The frame's class "ZrViewFrameWinClass" is registered by the main frame
// (4 bytes of window data, icon IDI_VIEW_FRAME) with this procedure.
LRESULT CALLBACK ViewFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ViewMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Child 5's creator: the frame as an MDI child of mdiClient, iconic when its
// remembered state says so, shown. It enters itself in the child window table
// while it is created and leaves it when it is destroyed.
HWND CreateViewFrameWindow(HWND mdiClient);
HWND GetViewFrameWindow();
HWND GetMapWindow();
// The title the next frame is created with (the main window's title text).
void SetViewFrameTitle(const char* text);
// The message line's text (at most 79 bytes, cut at a character boundary)
// and colour; shown at once.
void SetMapMessage(const char* text, COLORREF colour);
const char* GetMapMessage();

// ---- geometry, origin and zoom ----
// SetUpMapGeometry, UpdateDrawArea, IsHexInView, HexToClient and the
// geometry globals are in display/view_geometry.h.
//
// Stores the origin (pulled into range, row even), moves the frame's scroll
// bars to it and redraws the map when its buffer exists.
void SetViewOrigin(int column, int row);
void GetViewOrigin(int* column, int* row);
// Whole hexes the map window shows.
void GetVisibleHexes(int* columns, int* rows);
// Sets the origin to (x / gHexWidth, y / gHexRowPitch) (whole-map pixels).
void SetViewOriginFromPixels(int x, int y);
// The top-left pixel of map hex (column, row): in the map window, or on the
// screen.
void HexToViewPixel(int column, int row, int* x, int* y);
void HexToScreen(int column, int row, POINT* point);
// The map hex under the mouse pointer; false when the pointer is off the
// hex grid or there is no map window.
bool GetHexUnderMouse(int* column, int* row);
// Brings the hex into view (a hex already in view only with force), tells
// the HQ map.
void ScrollToHex(int column, int row, int force);
// 1: 32-pixel hexes; anything else 16. The geometry of the new hex size
// with the origin at the map's top-left corner; while the frame is up, the
// background of the new size too, and the frame keeps its pixel size within
// the map and the MDI client. A game being opened zooms in with SetZoom(1)
// before its frame opens.
void SetZoom(int zoom);
void ToggleMapZoom();
int IsMapZoomedIn();

// ---- redraws ----
// gMapDirty set, the whole draw area invalidated without erasing and painted
// at once. The usual way to show a change on the map.
void RedrawMapView();
// The buffer shown again as it is (no composition).
void RedrawMapViewNow();
void RedrawMapViewRect(const RECT* rect);
// Map hexes (column, row) to (column + width, row + height) invalidated with
// erasing and painted at once; gMapDirty set.
void RedrawHexRect(int column, int row, int width, int height);
void RedrawHexRectNoErase(int column, int row, int width, int height);
// One hex of the buffer drawn again from the tables (no window update).
void RedrawHex(int column, int row);
// RedrawHex, then that hex's square shown in the window as the buffer has it
// (no composition): a party stepping along its route.
void RedrawMapHex(int column, int row);
// The buffer composed: background, parties, marks, fog, labels.
void ComposeMapImage();
// The building of a map hex drawn into the whole-map background in its
// owner's colours (after a capture), or as a neutral city.
void RedrawBuildingTile(int column, int row);
void DrawNeutralCityTile(int column, int row);
// Message 1124 to the HQ map.
void RefreshHqMap();
// The copy of rect from the map buffer to the same place of the window's DC.
int BlitMapToWindow(HWND window, HDC dc, const RECT* rect);

// ---- viewing nation and map cursor ----
// Nations 1-4 only (GameHeader byte 47).
void SetViewingNation(int nation, int redraw);
// (The viewing nation of a turn's start is the rules': ResetViewingNation,
// model/fog.h.)
void ResetViewingNationByFog(int redraw);
// The cursor filled from the hex; with refresh, the information windows.
void SetCursorHex(int column, int row, int refresh);
// The cursor's party (id and record). The turn start's reset of the cursor
// is ClearMapCursor (display/view_cursor.h).
void SetCursorParty(unsigned party);
// 1 with the cursor's hex, 0 when none was set since the last reset.
int GetMapCursorHex(int* column, int* row);
// Sends the command window the cancel command three times (the save flow).
void CancelCommandSteps();
// The labels' grid of map label records by hex (a game opened or started).
void BuildMapLabelGrid();

// The map window's state flags.
extern int gMapDirty;
extern HWND gMapWnd;

// ---- between the map view's own files ----
struct MapGraphics;
// The map graphics layer's record with the view's hex size and origin.
MapGraphics* SyncedMapGraphics();
// The frame's scroll bars moved to the origin (nothing without the frame);
// they are painted on the frame's timer kViewFrameBarPaintTimer, 60 ms later.
enum : UINT_PTR { kViewFrameBarPaintTimer = 1 };
void SetFrameScrollPositions(int column, int row);
// Message 1125 to the HQ map when it exists.
void NotifyHqViewMoved();

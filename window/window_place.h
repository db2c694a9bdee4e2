// Where the game's windows go: each child window's position (and for some
// the size) remembered in the settings, pop-ups snapping to each other's
// edges, centring on the screen, and painting a window from a bitmap. The
// arithmetic is in common/window_geometry.h; this file reads and moves the
// real windows.
#pragma once

#include <windows.h>

#include "common/window_geometry.h"

// Stores where child window index (0-12 of the child window table, 13 the
// main frame) is into the settings' point entry (and size entry for the
// main frame, the unit list and the map view frame): pop-ups and the chat
// dialog by their screen position, the main frame by its screen position
// and outer size, MDI children by their outer rectangle in the MDI client.
// A minimised or maximised window stores the rectangle it returns to. The
// remembered state is not touched (the child window manager keeps it).
// 1, or 0 when the window does not exist.
int SaveChildWindowRect(int index);
// Puts a window being created where its entry says (see PlaceMainFrameRect,
// PlacePopupPosition, PlaceSizedChildRect and PlaceStoredPosition). The main
// frame is then shown minimised, maximised or normally by its remembered
// state. With nothing remembered, the pop-ups (those around the map and the
// chat window) open beside each other in the frame's client area
// (PlaceBesideFramePopups), and the MDI children at (0, 0) of the MDI
// client, which lies inside the frame below its menu too.
void RestoreChildWindowRect(HWND window, int index);
// A pop-up owned by the main frame that has no remembered place: put inside
// the frame's client area below its menu, beside the visible pop-ups
// around the map (PlaceBesideOthers). Left where it is while there is no
// main frame or it is an icon. Also the thinking window's first place.
void PlaceBesideFramePopups(HWND window);
// The snapping of a pop-up being moved (called on WM_MOVE with the new
// client position on the screen); 1 when it moved the window. Nothing
// unless WindowSw is 1; the move the snap itself makes is not snapped again.
int SnapWindowToNeighbours(HWND window, POINT position);
// One neighbour's screen rectangle: 1 and the window moved when it snaps.
int SnapAgainstWindow(HWND window, const RECT& neighbour);

// Centred on the screen at its client size plus the sizing frame (and
// caption): the dialogs' opening place.
void CenterWindowOnScreen(HWND window);
// Centred on the screen with that outer size (MoveWindow).
void CenterWindowSize(HWND window, int width, int height);
// The same with SetWindowPos and the flags.
void MoveWindowToCenter(HWND window, int width, int height, UINT flags);
// Centred on the screen at its own outer size, neither activated nor raised.
void CenterWindowAsItIs(HWND window);
// child centred in parent's client area with that size.
void CenterChildInClient(HWND parent, HWND child, int width, int height, UINT flags);

// A WM_PAINT handler for windows that keep their picture in a bitmap: the
// update rectangle copied from the same place of the bitmap with the game
// palette realised; with no bitmap the window is only validated.
void PaintWindowBitmap(HWND window, HBITMAP bitmap);

// Point and rectangle conversions between a window's client coordinates and
// the screen. A point is left as it is for a null window; a rectangle
// converted as a copy is all zeros for a null window, in place untouched.
Point PointToScreen(HWND window, Point p);
Point PointToClient(HWND window, Point p);
void PointToScreenInPlace(HWND window, Point* p);
void PointToClientInPlace(HWND window, Point* p);
Rect RectToScreen(HWND window, const Rect& r);
Rect RectToClient(HWND window, const Rect& r);
void RectToScreenInPlace(HWND window, Rect* r);
void RectToClientInPlace(HWND window, Rect* r);

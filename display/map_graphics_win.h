// The Win32 side of the map graphics layer: the sheets loaded at start-up
// (terrain sheets, marker sheet, scratch cells, building overlays, unit
// sprites, the HQ map's colour strip and the number marks), the map view's
// 8-bit buffer (a DIB section selected into a memory DC, standing in for
// WinG), and the whole-map background of the current hex size read back from
// "temp.bml" / "temp.bms". display/map_graphics.h draws; this file fills its
// MapGraphics record.
#pragma once

#include <windows.h>

#include <cstdint>

#include "display/dib_image_win.h"
#include "display/image8.h"
#include "display/map_graphics.h"
#include "model/records.h"

// Posted to the main frame when the background cannot be read: the frame
// closes the game and quits without asking and without writing the settings.
// It is the program's private message 2035 (WM_USER + 2035, the frame's
// UM_QUIT_WITHOUT_ASKING); the raw number IDM_SELECTED_TERRAIN_WINDOW is a system message the frame
// would pass by.
enum : UINT { kMsgForcedShutdown = WM_USER + 2035 };

// The map view's buffer. Rows are bottom-up (orientation +1); the pixel core
// also draws into top-down buffers, should orientation ever become -1.
struct MapBuffer {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info = {};
    int width = 0;
    int height = 0;
    int orientation = 1;
    HDC dc = nullptr;                 // memory DC holding the section
    HBITMAP section = nullptr;        // the DIB section selected into dc
    uint8_t* bits = nullptr;          // its pixels (they move on every resize)
    HBITMAP previousBitmap = nullptr; // the DC's bitmap before the first section
};
extern MapBuffer gMapBuffer;

// The record the drawing of display/map_graphics.h works with: sheets from
// LoadMapGraphics, buffer from CreateMapBuffer, background from
// LoadMapBackground. The map window sets view (hex size and origin);
// GetMapGraphics refreshes the weapon table and the HexFrame and CntSw
// switches from the game's tables and gEnvSettings before handing it out.
extern MapGraphics gMapGraphics;
MapGraphics* GetMapGraphics();

// The frame that receives kMsgForcedShutdown. There is no main frame yet to
// find by itself: whoever owns it registers it here (null: nothing posted).
void SetMapShutdownWindow(HWND frame);
HWND GetMapShutdownWindow();
// The map window that InvertHexOnMap has repaint the inverted hex (the map
// view registers it when it is made and null when it goes; null: none).
void SetMapWindowForInvalidate(HWND mapWindow);
HWND GetMapWindowForInvalidate();

// Loads every sheet in this order: the unit sprites ("unitl.bmp",
// "units.bmp" of the program folder), resources 8012 and 8013,
// InitMapBufferColors, the program folder's "terares.bmp" and
// "terare16.bmp", resources 8011 and 8010, the HQ map's colour strip
// ("HQTERA.BMP") and bitmap IDB_NUMBER_MARKS as a device bitmap. The two terrain sheets
// and 8010 are passed to OnBitmapLoaded as they load. 1 when all loaded; 0 at
// the first failure, with everything loaded before it freed again.
int LoadMapGraphics();
// Frees every sheet LoadMapGraphics loads (safe to call twice).
void FreeMapGraphics();
// The HQ map's colour strip alone (part of LoadMapGraphics and FreeMapGraphics):
// 1 when it was made. LoadHqStripResource is the same with the bitmap
// resource named: a missing resource shows "Load error" (caption "HQ"); one
// that gives no picture (LoadDib's resource form) "HQ MEM" and then "HQ
// BITMAP"; a strip that cannot be made "HQ BITMAP".
int LoadHqPalette();
int LoadHqStripResource(const char* resource);
void FreeHqPalette();
// The loaded extras nothing in this layer draws with: the HQ map's colour
// strip (72 x 3 device bitmap of the screen's colours) and the number marks
// 1-10 (120 x 12 device bitmap).
HBITMAP GetHqColorStrip();
HBITMAP GetNumberMarkBitmap();

// The buffer's colour table: entries 0-9 and 246-255 the display's static
// colours (the standard ones on a display without a palette), 10-245 from the
// colour table of resource 8012. The system palette is cleared first. Also
// sets the table of a buffer that already exists.
void InitMapBufferColors();
// Makes the buffer width x height pixels (a resize replaces the section and
// deletes the old one), fills it with index 0 (black) and points
// gMapGraphics.buffer at the new bits. A side below 1 is made 1 (a minimised
// window). Returns the buffer's DC, or null when no section could be made
// (the previous buffer, if any, then stays).
HDC CreateMapBuffer(int width, int height);
// ReleaseMapBufferDC and FreeMapBackground.
void DestroyMapBuffer();
// The section deleted, the DC's first bitmap put back and the DC deleted.
void ReleaseMapBufferDC();
void FreeMapBackground();

// Reads "temp.bml" (hexSize 32) or "temp.bms" (any other) from the program
// folder as the background and returns it. Unreadable: the box
// "テンポラリーファイル作成に失敗しました。強制終了します。"
// (caption "KorvanⅡ", owned by the main window), kMsgForcedShutdown posted
// to the registered frame, and null. The view's hex size
// (gMapGraphics.view) is not changed: the map window keeps it and the
// background it loads in step.
Image8* LoadMapBackground(int hexSize);
// With the hourglass: the old background freed, the one of the view's hex
// size loaded, every hex of the buffer restored from it and the buildings of
// the map hex table painted into it in their owners' colours. 1 on success,
// 0 when the background could not be read (LoadMapBackground has reported).
int ReloadMapBackground(const MapHex* hexes);

// The blink of a hex: inverts map hex (column, row) in the buffer through
// the solid hex mask, copies the hex's square from the buffer to the DC (when
// given) at the same place, and has the registered map window invalidate
// and repaint that square.
void InvertHexOnMap(HDC dc, int column, int row);
// Whether the buffer exists (its DC, section and bits).
bool IsMapBufferReady();

// Whether the file opens for reading (others may read and write it too).
bool FileExists(const char* path);

// The square of map hex (column, row) copied from the buffer to the DC at
// the same place (nothing in the game calls it; the blink copies its hex
// itself). False, nothing drawn, without a DC or buffer or for a hex off the
// map.
bool BlitHexRectToWindow(HDC dc, int column, int row);

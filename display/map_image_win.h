// The Win32 side of the whole-map images: a map or saved game rendered once
// at each hex size by the pixel core (display/map_image.h) from the sheets
// the program carries, and written into the program folder as "temp.bml"
// (32-pixel hexes, 1552 x 1160) and "temp.bms" (16-pixel hexes, 776 x 580),
// the 8-bit BMP files the map view reads back as its background
// (LoadMapBackground in display/map_graphics_win.h).
#pragma once

#include <windows.h>

// Renders the map or saved game at path and writes both pictures. raw asks
// for the file read whole and unchanged (a file received over the network);
// otherwise it is read by its kind. The game palette is loaded first (from
// "terares.bmp"), and the HexFrame switch of gEnvSettings picks the framed
// cells. 1 when both files were written. 0 when the work buffers or the map
// cannot be had (nothing written), or when a picture cannot be made or
// written: the warning box of string IDS_CANNOT_WRITE then names the file (the program
// folder may be read-only). Each file is written beside its target and
// moved over it, so a failed write leaves the previous picture whole.
int BuildMapImages(HWND window, const char* path, int raw);

// The map document's image and editor layers (allocated and cleared), the
// editor's mode back to 0 and its dirty marks cleared, and the mark sheet "Zrmark8.bmp" loaded. 1,
// or 0 when memory runs out.
int AllocMapWorkBuffers();
// The mark sheet deleted and the map document's image freed.
void FreeMapWorkBuffers();

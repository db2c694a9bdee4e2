// The Win32 side of the map preview thumbnails: reads the map or saved game a
// file dialog has selected, keeps its summary as the one current
// MapPreviewRecord, and turns its three 144 x 144 thumbnails (terrain,
// buildings, parties) into device bitmaps compatible with the dialog's
// window, so that the dialog's preview pane can draw them. The record and its
// thumbnails live until the next MakeMapPreview or FreeMapPreview.
#pragma once

#include "display/map_preview.h"

#include <windows.h>

class DibImage;

// Reads the file (a saved game in map form) and makes it the current record;
// unless noBitmaps, the three thumbnails as bitmaps compatible with the
// window's DC (null window: the screen), drawn with the game palette
// realised. 1 when made; 0, the current record kept, when the file cannot be
// read or is neither a map nor a saved game.
int MakeMapPreview(HWND window, const char* path, int noBitmaps);
// Deletes the thumbnails and the record; 1, also when there is none.
int FreeMapPreview();
// Forgets the last record before a file dialog starts choosing (FreeMapPreview).
void ClearMapPreview();
// The current record, or null.
MapPreviewRecord* GetMapPreviewRecord();
// A thumbnail of the current record as a bitmap (kThumbnailTerrain,
// kThumbnailBuildings, kThumbnailParties), or null.
HBITMAP GetMapPreviewThumbnail(int which);
// Whether a record exists and path begins with its path.
bool IsPreviewOf(const char* path);
// The HQ colour strip "HQTERA.BMP" the thumbnails are drawn from, as a
// picture in memory; empty when it cannot be had.
Image8 LoadThumbnailStrip();
// One thumbnail of the map image at (0, 0) of the DC, from the HQ colour
// strip "HQTERA.BMP"; 1 when drawn.
int DrawMapThumbnail(HDC dc, const MapFile& image, int mode);

// The map document's own image (gMapImage) drawn into a picture at 3 x 3
// pixels a hex, rows not shifted, in the strip's older cell order
// (MapDocumentThumbnailCell), each cell copied from the colour strip
// "Hqtera.bmp" with JtDIBitBlt and key 0: the whole map, or the one hex at
// (column, row). Nothing calls them. 1 when drawn; 0 without a picture, an
// image or the strip, or for a hex off the map.
int DrawMapDocumentThumbnail(DibImage* target, int mode);
int DrawMapDocumentHexThumbnail(DibImage* target, int column, int row, int mode);

// The set-up map preview of the game conditions dialogs: one 144 x 144 8-bit
// picture of the map in the tables, made when a conditions dialog opens and
// destroyed when it closes, redrawn for the display mode asked for:
// - 0 image, 1 buildings, 2 parties: each hex a 3 x 3 cell of the HQ colour
//   strip "HQTERA.BMP" at (3x, 3y) on white (the cells of MapThumbnailCell);
// - 3 building counts: a table of the capitals, cities and air, army and
//   naval bases of each owner (Blue, Red, Green, Yellow, neutral) under the
//   owners' marks of "campMark.bmp".
#pragma once

#include <windows.h>

class DibImage;

enum : int {
    kSetupPreviewSize = 144,
    kSetupPreviewImage = 0,
    kSetupPreviewBuildings = 1,
    kSetupPreviewParties = 2,
    kSetupPreviewCounts = 3,
};

// Makes the picture (with the strip's colour table, which is the game
// palette's) and loads the pictures it draws from; a preview already made is
// made again. 1 when the picture exists.
int CreateSetupMapPreview();
void DestroySetupMapPreview();
// Redraws the preview for the mode (every call) and returns its bitmap (a
// DIB section), or null when there is no preview or the mode is not 0-3.
HBITMAP GetSetupMapPreview(int mode);
// Draws the mode into the preview; 0 without a preview or for another mode.
int DrawSetupMapPreview(int mode);
// The picture itself (null when not made).
DibImage* GetSetupMapPreviewImage();
// The display mode last requested: 255 (none yet) whatever was asked, since
// every request redraws its own mode.
int GetSetupPreviewLastMode();

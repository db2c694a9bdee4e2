// Layout helpers of the drawing code that need no device context: the
// Shift-JIS text helpers (common/sjis_text.h, included here for the drawing
// code), the scale of dialog layouts, and the hex mask picture (bitmap
// resource 155).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/sjis_text.h"
#include "display/image8.h"

// ---- dialog layouts -----------------------------------------------------------

// Dialog template units to pixels at the game's fixed scale, in these integer
// steps: x × 62 / 4 / 10 (100 -> 155), y × 140 / 8 / 10 (100 -> 175).
int ScaleDialogX(int x);
int ScaleDialogY(int y);

// A rectangle in pixels, scaled from dialog units.
struct DialogRect {
    int x, y, width, height;
};
struct DialogItemPlace {
    uint32_t id;
    DialogRect rect;
};
// What a dialog template resource places: the dialog (its height without the
// caption, which the window side adds) and each item by its control id.
struct DialogTemplateLayout {
    DialogRect dialog;
    std::vector<DialogItemPlace> items;
};

// Walks a dialog template resource (the classic DIALOG form, or DIALOGEX)
// and scales the dialog's and every item's rectangle. Menu, class and title
// (none, a 0xFFFF ordinal or a UTF-16 name), the font of a set-font template,
// each item's class, title and creation data are skipped; headers and items
// start on 4-byte boundaries from the start of the template. Every length is
// checked against size: false (out emptied) for a template that ends early.
bool ReadDialogTemplateLayout(const uint8_t* data, size_t size, DialogTemplateLayout* out);

// ---- hex mask picture ---------------------------------------------------------

enum : int { kHexMaskSize = 32 };
// The fill of the hex mask picture inside the hex (0 outside).
constexpr uint8_t kHexMaskIndex = 207;

// The 32 x 32 hex mask picture: a hex with pointed top and bottom in index
// 207, the rest 0. Row d of the top band (0..7) covers columns 15 - 2d to
// 16 + 2d, rows 8..23 all 32 columns, rows 24..31 mirror rows 7..0. The
// picture keeps its colour table.
void MakeHexMaskPicture(Image8* out);

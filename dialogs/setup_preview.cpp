// The set-up map preview of the game conditions dialogs.
#include "dialogs/setup_preview.h"

#include <cstdio>
#include <cstring>

#include "display/dib_image_win.h"
#include "display/draw_helpers_win.h"
#include "display/map_preview.h"
#include "model/game_data.h"
#include "model/game_start.h"

namespace {

DibImage* gSetupPreview = nullptr;
DibImage* gPreviewStrip = nullptr; // "HQTERA.BMP": 24 cells of 3 x 3
DibImage* gOwnerMarks = nullptr;   // "campMark.bmp": five marks side by side
// The display mode last requested, 255 for none yet. Every request draws
// its mode afresh, so it is never set and stays 255.
const int kNoPreviewMode = 255;
int gSetupPreviewMode = kNoPreviewMode;

// The strip's white cell: its index is the preview's white, whatever the
// table's order.
constexpr int kWhiteCell = 14;

// Geometry of the building-count table (pixels of the preview).
enum : int {
    kTableTitleTop = 4,
    kTableTitleBottom = 23,
    kTableFirstLine = 23,   // horizontal lines at 23 + 20i
    kTableFirstColumn = 43, // vertical lines at 43 + 20i
    kTableStep = 20,
    kTableLines = 6,
    kMarkX = 46, // marks at 46 + 20i
    kMarkY = 26,
    kTableFirstRow = 44, // row labels and counts from 44, a row each 20
    kTableFontSize = 12,
    kOwnerColumns = 5,
    kKindRows = 5,
};

const char* const kKindLabels[kKindRows] = {"首　都", "都　市", "空　軍", "陸　軍", "海　軍"};

uint8_t WhiteIndex()
{
    const uint8_t* cell =
        gPreviewStrip ? gPreviewStrip->DibPixelAddress(kWhiteCell * 3, 0) : nullptr;
    return cell ? *cell : 255;
}

void FillPreview(uint8_t index)
{
    for (int y = 0; y < kSetupPreviewSize; ++y) {
        uint8_t* row = gSetupPreview->DibPixelAddress(0, y);
        if (row)
            std::memset(row, index, kSetupPreviewSize);
    }
}

// Modes 0-2: a cell of the strip for every hex; a hex without a cell stays
// white (terrain 0 and damaged bytes among them).
void DrawHexCells(int mode)
{
    const MapHex* hexes = GetMapHexTable();
    const int stripCells = gPreviewStrip ? gPreviewStrip->DibGetWidth() / kThumbnailCellSize : 0;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const int cell = MapThumbnailCell(hexes[y * kMapSize + x], mode);
            if (cell < 0 || cell >= stripCells)
                continue;
            CopyDibRect(gSetupPreview, x * kThumbnailCellSize, y * kThumbnailCellSize,
                        kThumbnailCellSize, kThumbnailCellSize, gPreviewStrip,
                        cell * kThumbnailCellSize, 0);
        }
    }
}

// Mode 3: the table of building counts, drawn through one memory DC holding
// the preview's DIB section.
void DrawCountTable(HDC dc)
{
    const COLORREF black = RGB(0, 0, 0);
    const int last = kSetupPreviewSize - 1;
    DrawFrameRect(dc, 0, 0, last, last, black);
    for (int i = 0; i < kTableLines; ++i) {
        const int y = kTableFirstLine + kTableStep * i;
        const int x = kTableFirstColumn + kTableStep * i;
        DrawLine(dc, 0, y, kSetupPreviewSize, y, PS_SOLID, 1, black);
        DrawLine(dc, x, kTableFirstLine, x, kSetupPreviewSize, PS_SOLID, 1, black);
    }
    DrawFontTextRect(dc, 0, kTableTitleTop, kSetupPreviewSize, kTableTitleBottom, "建 物 数",
                     kTableFontSize, true, black, DT_CENTER);

    uint8_t counts[5][8];
    CountBuildingsByKind(counts);
    for (int row = 0; row < kKindRows; ++row) {
        const int top = kTableFirstRow + kTableStep * row;
        DrawFontTextRect(dc, 1, top, kTableFirstColumn, top + kTableStep - 1, kKindLabels[row],
                         kTableFontSize, true, black, DT_CENTER);
        for (int owner = 0; owner < kOwnerColumns; ++owner) {
            char text[8];
            std::snprintf(text, sizeof text, "%3d", counts[owner][row]);
            // Right-aligned a pixel short of the column's right line.
            const int left = kTableFirstColumn + 1 + kTableStep * owner;
            DrawFontTextRect(dc, left, top, left + kTableStep - 2, top + kTableStep - 1, text,
                             kTableFontSize, true, black, DT_RIGHT);
        }
    }
}

void DrawOwnerMarks()
{
    if (!gOwnerMarks || gOwnerMarks->Empty())
        return;
    const int width = gOwnerMarks->DibGetWidth() / kOwnerColumns;
    const int height = gOwnerMarks->DibGetHeight();
    for (int owner = 0; owner < kOwnerColumns; ++owner)
        CopyDibRect(gSetupPreview, kMarkX + kTableStep * owner, kMarkY, width, height, gOwnerMarks,
                    width * owner, 0);
}

void DrawCounts()
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, gSetupPreview->DibGetHBitmap());
    DrawCountTable(dc);
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    DrawOwnerMarks();
}

} // namespace

int CreateSetupMapPreview()
{
    DestroySetupMapPreview();
    gSetupPreviewMode = kNoPreviewMode;
    gPreviewStrip = new DibImage("HQTERA.BMP");
    gOwnerMarks = new DibImage("campMark.bmp");
    RGBQUAD colors[256] = {};
    const RGBQUAD* table = gPreviewStrip->DibGetColors(0, 256, colors) ? colors : nullptr;
    gSetupPreview = new DibImage(nullptr, kSetupPreviewSize, kSetupPreviewSize, table);
    if (!gSetupPreview->Empty())
        return 1;
    DestroySetupMapPreview();
    return 0;
}

void DestroySetupMapPreview()
{
    delete gSetupPreview;
    delete gPreviewStrip;
    delete gOwnerMarks;
    gSetupPreview = gPreviewStrip = gOwnerMarks = nullptr;
}

int DrawSetupMapPreview(int mode)
{
    if (!gSetupPreview || gSetupPreview->Empty() || mode < kSetupPreviewImage ||
        mode > kSetupPreviewCounts)
        return 0;
    FillPreview(WhiteIndex());
    if (mode == kSetupPreviewCounts)
        DrawCounts();
    else
        DrawHexCells(mode);
    return 1;
}

HBITMAP GetSetupMapPreview(int mode)
{
    return DrawSetupMapPreview(mode) ? gSetupPreview->DibGetHBitmap() : nullptr;
}

DibImage* GetSetupMapPreviewImage()
{
    return gSetupPreview;
}

int GetSetupPreviewLastMode()
{
    return gSetupPreviewMode;
}

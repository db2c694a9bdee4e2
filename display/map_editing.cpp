// The map editor's operations on the map document's image and a whole-map
// picture.
//
// What keeps the map whole while it is painted:
// - only kinds 10..14 take a building record: a road (15) is painted as plain
//   terrain, since there is no sixth building kind whose defaults it could
//   take;
// - the road eraser clears road bits and nothing else, so it never removes a
//   building and leaves its building terrain without a record;
// - a building that cannot be placed (all 200 records in use) leaves the hex
//   and the editor layers untouched;
// - a road line links a diagonal step through the common neighbour of the two
//   hexes, so the road has no gap there;
// - a redrawn hex is filled white first, so a kind without a ground cell
//   shows the picture's white as after a full rendering, not the preview.
#include "display/map_editing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/hex_geometry.h"
#include "model/builtin_tables.h"
#include "model/map_document.h"

const uint8_t kEditorRoadBit[kEditorDirections] = {4, 5, 2, 1, 0, 3};

MapEditorState gMapEditor;
EditorCopyCell gEditorCopyBuffer[kHexCount];
uint8_t gEditorDirtyMarks[kHexCount];

namespace {

constexpr uint8_t kTerrainMountain = 6;

MapImageRender gCanvas;

bool IsOnMap(int column, int row)
{
    return column >= 0 && column < kMapSize && row >= 0 && row < kMapSize;
}

bool IsBuildingKind(int kind)
{
    return kind >= kBuildingCapital && kind <= kBuildingNavalBase;
}

bool HasDocument()
{
    if (!gMapImage)
        return false;
    for (uint8_t* layer : gMapEditorLayers)
        if (!layer)
            return false;
    return true;
}

int HexIndex(int column, int row)
{
    return row * kMapSize + column;
}

MapHex& HexAt(int column, int row)
{
    return gMapImage->hexes[HexIndex(column, row)];
}

uint8_t* DecorationsAt(int layer, int column, int row)
{
    return gMapEditorLayers[layer] + HexIndex(column, row) * kDecorationSlotBytes;
}

// The editor's direction d as the route order of the hex geometry (SE, E, NE,
// NW, W, SW): W is route 4, SW 5, SE 0, E 1, NE 2, NW 3.
int RouteDirection(int direction)
{
    return (direction + 4) % kEditorDirections;
}

MapImageRender CanvasRender()
{
    MapImageRender render = gCanvas;
    render.hexes = gMapImage->hexes;
    render.editor = reinterpret_cast<const CoastLayer*>(gMapEditorLayers[0]);
    return render;
}

// Fills a hex's drawn shape (the shapes of neighbouring hexes tile the
// picture without overlap) with one colour.
void FillHexShape(const MapImageRender& render, int column, int row, uint8_t index)
{
    const HexPoint at = MapImageHexToPixel(render.gMapImageHexSize, column, row);
    if (at.x == kNoHexPixel || !render.target)
        return;
    const int s = render.gMapImageHexSize.width;
    for (int y = 0; y < s; ++y) {
        int first = 0;
        int last = -1;
        if (!HexShapeRowSpan(s, y, &first, &last))
            continue;
        for (int x = first; x <= last; ++x)
            if (uint8_t* p = render.target->PixelAddress(at.x + x, at.y + y))
                *p = index;
    }
}

// Draws the hex as a full rendering shows it.
void RedrawHex(int column, int row)
{
    if (!gCanvas.target || !IsOnMap(column, row))
        return;
    const MapImageRender render = CanvasRender();
    FillHexShape(render, column, row, kWhiteIndex);
    DrawHex(render, column, row);
}

void DrawPreviewHex(int column, int row)
{
    if (!IsOnMap(column, row))
        return;
    gEditorDirtyMarks[HexIndex(column, row)] |= kDirtyPreview;
    if (gCanvas.target)
        FillHexShape(CanvasRender(), column, row, kEditorPreviewIndex);
}

// One coordinate of a line's step i of n: d x i / n rounded half away from
// zero, so that the longer axis advances by exactly one each step.
int LineOffset(int d, int i, int n)
{
    const int magnitude = (2 * std::abs(d) * i + n) / (2 * n);
    return d < 0 ? -magnitude : magnitude;
}

template <typename Visit> void ForEachLineHex(int c0, int r0, int c1, int r1, Visit visit)
{
    const int dx = c1 - c0;
    const int dy = r1 - r0;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) {
        visit(c0, r0);
        return;
    }
    for (int i = 0; i <= n; ++i)
        visit(c0 + LineOffset(dx, i, n), r0 + LineOffset(dy, i, n));
}

// The hexes of a rectangle between two corners, clipped to the map, row by
// row.
template <typename Visit> void ForEachRectangleHex(int c0, int r0, int c1, int r1, Visit visit)
{
    const int left = std::max(std::min(c0, c1), 0);
    const int right = std::min(std::max(c0, c1), kMapSize - 1);
    const int top = std::max(std::min(r0, r1), 0);
    const int bottom = std::min(std::max(r0, r1), kMapSize - 1);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            visit(column, row);
}

int FindBuildingAt(int column, int row)
{
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = gMapImage->buildings[i];
        if (b.kind != kNone8 && b.x == column && b.y == row)
            return i;
    }
    return -1;
}

// A building record the editor makes or empties carries nothing of the
// building that stood there before: not a victory target, not lost, no
// automatic victory label, not named and its name not shown.
void ClearBuildingRuleBytes(Building& b)
{
    b.victoryTarget = 0;
    b.named = 0;
    b.lost = 0;
    b.autoLabel = 0;
    b.nameShown = 0;
}

int FindFreeBuilding()
{
    for (int i = 0; i < kBuildingCount; ++i)
        if (gMapImage->buildings[i].kind == kNone8)
            return i;
    return -1;
}

// Decoration mode: the current decoration into the hex's first layer.
int PaintDecoration(int column, int row)
{
    const int d = gMapEditor.decoration;
    if (d <= 0 || d > 0xFF)
        return 0;
    uint8_t* slots = DecorationsAt(0, column, row);
    if (d >= kSpecialDecorationFirst && d <= kSpecialDecorationLast) {
        const bool mountainOnly = d <= 0x96 || (d >= 0x9D && d <= 0xA1);
        if (mountainOnly && HexAt(column, row).terrain != kTerrainMountain)
            return 0;
        if (slots[0] == 0)
            slots[0] = static_cast<uint8_t>(d);
        else if (slots[1] == 0)
            slots[1] = static_cast<uint8_t>(d);
        else
            slots[0] = static_cast<uint8_t>(d);
    } else {
        for (int b = 2; b <= 5; ++b)
            if (slots[b] == d)
                return 0;
        int b = 5;
        while (b >= 2 && slots[b] != 0)
            --b;
        if (b < 2)
            return 0;
        slots[b] = static_cast<uint8_t>(d);
    }
    RedrawHex(column, row);
    return 1;
}

// The road eraser on one hex.
void EraseRoads(int column, int row)
{
    if (!IsOnMap(column, row))
        return;
    HexAt(column, row).roads = 0;
    RedrawHex(column, row);
}

// Terrain, owner and road bits into one hex, its old building freed and a
// building record taken for a building kind. false (nothing changed) off the
// map or when no record is free.
bool PaintTerrain(int column, int row, int terrain, int owner, int roads)
{
    if (!IsOnMap(column, row))
        return false;
    const bool building = IsBuildingKind(terrain);
    if (building && FindBuildingAt(column, row) < 0 && FindFreeBuilding() < 0)
        return false;
    MapHex& hex = HexAt(column, row);
    RemoveBuildingAt(column, row);
    hex.building = kNoBuilding;
    gMapEditorLayers[1][HexIndex(column, row)] = 0;
    if (!building) {
        std::memset(DecorationsAt(0, column, row), 0, kDecorationSlotBytes);
        std::memset(DecorationsAt(2, column, row), 0, kDecorationSlotBytes);
    }
    const int index = building ? AddBuildingAt(column, row, owner, terrain) : kNoBuilding;
    hex.terrain = static_cast<uint8_t>(terrain);
    hex.owner = static_cast<uint8_t>(owner);
    if (roads != 0)
        hex.roads = static_cast<uint8_t>(roads);
    hex.building = static_cast<uint8_t>(index);
    RedrawHex(column, row);
    return true;
}

// The paste's top-left hex for a click: the copy centred on it, moved up a
// row when needed so that every pasted row keeps the parity of its source row
// (odd rows are shifted half a hex).
HexPoint PasteOrigin(int column, int row)
{
    HexPoint at{column - gMapEditor.copyWidth / 2, row - gMapEditor.copyHeight / 2};
    if (((at.y - gMapEditor.copyRow) & 1) != 0)
        --at.y;
    return at;
}

void CopyRectangle(int c0, int r0, int c1, int r1)
{
    ClearCopyBuffer();
    gMapEditor.copyColumn = std::min(c0, c1);
    gMapEditor.copyRow = std::min(r0, r1);
    gMapEditor.copyWidth = std::abs(c1 - c0) + 1;
    gMapEditor.copyHeight = std::abs(r1 - r0) + 1;
    ForEachRectangleHex(c0, r0, c1, r1, [](int column, int row) {
        const MapHex& hex = HexAt(column, row);
        EditorCopyCell& cell = gEditorCopyBuffer[(row - gMapEditor.copyRow) * gMapEditor.copyWidth +
                                                 (column - gMapEditor.copyColumn)];
        cell = {hex.terrain, hex.owner, hex.roads, 1};
    });
}

void PasteAt(int column, int row)
{
    const HexPoint at = PasteOrigin(column, row);
    for (int y = 0; y < gMapEditor.copyHeight; ++y)
        for (int x = 0; x < gMapEditor.copyWidth; ++x) {
            const EditorCopyCell& cell = gEditorCopyBuffer[y * gMapEditor.copyWidth + x];
            if (cell.used)
                PaintHex(at.x + x, at.y + y, cell.terrain, cell.owner, cell.roads);
        }
}

void ForgetPending()
{
    gMapEditor.startColumn = gMapEditor.startRow = -1;
    gMapEditor.endColumn = gMapEditor.endRow = -1;
}

int CurrentTool()
{
    return gMapEditorLock ? kEditorToolLine : gMapEditor.tool;
}

bool HexUnderPixel(int x, int y, int* column, int* row)
{
    const HexPoint h = MapImagePixelToHex(gCanvas.gMapImageHexSize, x, y);
    *column = h.x;
    *row = h.y;
    return IsOnMap(h.x, h.y);
}

int ClickCopyPaste(int column, int row)
{
    switch (gMapEditor.copyState) {
    case kCopyIdle:
        ClearCopyBuffer();
        gMapEditor.startColumn = column;
        gMapEditor.startRow = row;
        gMapEditor.copyState = kCopyFirstCorner;
        return 1;
    case kCopyFirstCorner:
        CopyRectangle(gMapEditor.startColumn, gMapEditor.startRow, column, row);
        gMapEditor.copyState = kCopyCopied;
        RedrawDirtyHexes();
        return 1;
    case kCopyCopied:
        PasteAt(column, row);
        gMapEditor.copyState = kCopyPasted;
        ForgetPending();
        RedrawDirtyHexes();
        return 1;
    default:
        gMapEditor.copyState = kCopyIdle;
        ForgetPending();
        return 1;
    }
}

} // namespace

void SetMapEditorCanvas(const MapImageRender& canvas)
{
    gCanvas = canvas;
}

void ResetMapEditor()
{
    gMapEditor = MapEditorState();
    ClearCopyBuffer();
    ClearEditorDirtyMarks();
}

void ClearEditorDirtyMarks()
{
    std::memset(gEditorDirtyMarks, 0, sizeof gEditorDirtyMarks);
}

void ClearCopyBuffer()
{
    std::memset(gEditorCopyBuffer, 0, sizeof gEditorCopyBuffer);
}

// ---- hex helpers ------------------------------------------------------------

int HexNeighbor(int column, int row, int direction, int* outColumn, int* outRow)
{
    int c = 0;
    int r = 0;
    if (direction < 0 || direction >= kEditorDirections ||
        !GetMapImageNeighbour(column, row, RouteDirection(direction), &c, &r)) {
        *outColumn = -1;
        *outRow = -1;
        return 0;
    }
    *outColumn = c;
    *outRow = r;
    return 1;
}

int HexDirectionTo(int column, int row, int otherColumn, int otherRow)
{
    for (int d = 0; d < kEditorDirections; ++d) {
        int c = 0;
        int r = 0;
        if (HexNeighbor(column, row, d, &c, &r) && c == otherColumn && r == otherRow)
            return d + 1;
    }
    return 0;
}

int LinkRoad(int column, int row, int otherColumn, int otherRow)
{
    if (!HasDocument())
        return 0;
    const int direction = HexDirectionTo(column, row, otherColumn, otherRow) - 1;
    if (direction < 0)
        return 0;
    const int back = (direction + 3) % kEditorDirections;
    HexAt(column, row).roads |= static_cast<uint8_t>(1u << kEditorRoadBit[direction]);
    HexAt(otherColumn, otherRow).roads |= static_cast<uint8_t>(1u << kEditorRoadBit[back]);
    RedrawHex(column, row);
    RedrawHex(otherColumn, otherRow);
    return 1;
}

// ---- painting ---------------------------------------------------------------

int PaintHex(int column, int row, int terrain, int owner, int roads)
{
    if (!HasDocument() || !IsOnMap(column, row) || terrain < 0 || terrain >= kTerrainKinds ||
        owner < 0 || owner > kNeutralNation || roads < 0 || roads > 0xFF)
        return 0;
    if (gMapEditor.decorationMode)
        return PaintDecoration(column, row);

    const bool eraser = gMapEditor.tool == kEditorToolRoadEraser;
    const bool brush =
        gMapEditor.brush && !gMapEditorLock && (eraser || gMapEditor.tool != kEditorToolCopyPaste);
    if (eraser) {
        EraseRoads(column, row);
    } else if (!PaintTerrain(column, row, terrain, owner, roads)) {
        return 0;
    }
    if (brush)
        for (int d = 0; d < kEditorDirections; ++d) {
            int c = 0;
            int r = 0;
            if (!HexNeighbor(column, row, d, &c, &r))
                continue;
            if (eraser)
                EraseRoads(c, r);
            else
                PaintTerrain(c, r, terrain, owner, roads);
        }
    return 1;
}

void PaintLine(int startColumn, int startRow, int endColumn, int endRow, int terrain, int owner,
               int roads)
{
    if (!HasDocument())
        return;
    if (!gMapEditorLock) {
        ForEachLineHex(startColumn, startRow, endColumn, endRow,
                       [&](int c, int r) { PaintHex(c, r, terrain, owner, roads); });
        return;
    }
    bool first = true;
    int pc = 0;
    int pr = 0;
    ForEachLineHex(startColumn, startRow, endColumn, endRow, [&](int c, int r) {
        if (!first && !LinkRoad(pc, pr, c, r)) {
            // A diagonal step on the wrong row parity: through a common
            // neighbour, the first in direction order.
            for (int d = 0; d < kEditorDirections; ++d) {
                int mc = 0;
                int mr = 0;
                if (HexNeighbor(pc, pr, d, &mc, &mr) && HexDirectionTo(mc, mr, c, r)) {
                    LinkRoad(pc, pr, mc, mr);
                    LinkRoad(mc, mr, c, r);
                    break;
                }
            }
        }
        first = false;
        pc = c;
        pr = r;
    });
}

void PaintRectangle(int column0, int row0, int column1, int row1, int terrain, int owner, int roads)
{
    if (!HasDocument())
        return;
    ForEachRectangleHex(column0, row0, column1, row1,
                        [&](int c, int r) { PaintHex(c, r, terrain, owner, roads); });
}

// ---- the mouse --------------------------------------------------------------

int EditorClick(int x, int y)
{
    int column = 0;
    int row = 0;
    if (!HasDocument() || !HexUnderPixel(x, y, &column, &row))
        return 0;
    const int tool = CurrentTool();
    switch (tool) {
    case kEditorToolPoint:
    case kEditorToolRoadEraser:
        return PaintHex(column, row, gMapEditor.terrain, gMapEditor.owner, gMapEditor.roads);
    case kEditorToolLine:
    case kEditorToolRectangle:
        if (gMapEditor.startColumn < 0) {
            gMapEditor.startColumn = column;
            gMapEditor.startRow = row;
            gMapEditor.endColumn = gMapEditor.endRow = -1;
            return 1;
        }
        gMapEditor.endColumn = column;
        gMapEditor.endRow = row;
        if (tool == kEditorToolLine)
            PaintLine(gMapEditor.startColumn, gMapEditor.startRow, column, row, gMapEditor.terrain,
                      gMapEditor.owner, gMapEditor.roads);
        else
            PaintRectangle(gMapEditor.startColumn, gMapEditor.startRow, column, row,
                           gMapEditor.terrain, gMapEditor.owner, gMapEditor.roads);
        ForgetPending();
        RedrawDirtyHexes();
        return 1;
    case kEditorToolCopyPaste:
        return ClickCopyPaste(column, row);
    default:
        return 0;
    }
}

void EditorMouseMove(int x, int y)
{
    if (!HasDocument() || gMapEditor.startColumn < 0)
        return;
    RedrawDirtyHexes();
    int column = 0;
    int row = 0;
    if (!HexUnderPixel(x, y, &column, &row))
        return;
    gMapEditor.endColumn = column;
    gMapEditor.endRow = row;
    const int sc = gMapEditor.startColumn;
    const int sr = gMapEditor.startRow;
    switch (CurrentTool()) {
    case kEditorToolLine:
        ForEachLineHex(sc, sr, column, row, DrawPreviewHex);
        break;
    case kEditorToolRectangle:
        ForEachRectangleHex(sc, sr, column, row, DrawPreviewHex);
        break;
    case kEditorToolCopyPaste:
        if (gMapEditor.copyState == kCopyFirstCorner) {
            ForEachRectangleHex(sc, sr, column, row, DrawPreviewHex);
        } else if (gMapEditor.copyState == kCopyCopied) {
            const HexPoint at = PasteOrigin(column, row);
            ForEachRectangleHex(at.x, at.y, at.x + gMapEditor.copyWidth - 1,
                                at.y + gMapEditor.copyHeight - 1, DrawPreviewHex);
        }
        break;
    default:
        break;
    }
}

int EditorCancel()
{
    if (gMapEditor.startColumn < 0 && gMapEditor.copyState == kCopyIdle && !gMapEditorLock)
        return 0;
    ForgetPending();
    gMapEditorLock = 0;
    gMapEditor.copyState = kCopyIdle;
    RedrawDirtyHexes();
    return 1;
}

void RedrawDirtyHexes()
{
    for (int i = 0; i < kHexCount; ++i) {
        if (!(gEditorDirtyMarks[i] & kDirtyPreview))
            continue;
        gEditorDirtyMarks[i] &= static_cast<uint8_t>(~kDirtyPreview);
        if (HasDocument())
            RedrawHex(i % kMapSize, i / kMapSize);
    }
}

// ---- buildings --------------------------------------------------------------

int AddBuildingAt(int column, int row, int owner, int kind)
{
    if (!gMapImage || !IsOnMap(column, row) || !IsBuildingKind(kind) || owner < 0 ||
        owner > kNeutralNation)
        return kNoBuilding;
    const int index = FindFreeBuilding();
    if (index < 0)
        return kNoBuilding;
    Building& b = gMapImage->buildings[index];
    b.kind = static_cast<uint8_t>(kind);
    b.owner = static_cast<uint8_t>(owner);
    b.x = static_cast<uint8_t>(column);
    b.y = static_cast<uint8_t>(row);
    ApplyBuildingKindDefaults(&b);
    std::memset(b.parties, kNoParty, sizeof b.parties);
    b.ownIndex = static_cast<uint8_t>(index);
    ClearBuildingRuleBytes(b);
    return index;
}

int RemoveBuildingAt(int column, int row)
{
    if (!gMapImage)
        return 0;
    const int index = FindBuildingAt(column, row);
    if (index < 0)
        return 0;
    Building& b = gMapImage->buildings[index];
    b.kind = kNone8;
    b.owner = 0;
    b.x = b.y = kNone8;
    b.vision = b.housing = b.capacity = b.productionMask = 0;
    b.income = 0;
    std::memset(b.parties, kNoParty, sizeof b.parties);
    std::memset(b.name, 0, sizeof b.name);
    ClearBuildingRuleBytes(b);
    return 1;
}

// ---- tools and accessors ----------------------------------------------------

void LockEditorTools(int on)
{
    // Only the flag: the editor has no window, so there are no tool buttons
    // to enable or disable.
    gMapEditorLock = on ? 1 : 0;
}

int PickHexTool(int x, int y)
{
    int column = 0;
    int row = 0;
    if (!HasDocument() || !HexUnderPixel(x, y, &column, &row))
        return -1;
    const MapHex& hex = HexAt(column, row);
    return hex.owner == 0 ? hex.terrain : (hex.owner - 1) * 7 + hex.terrain + 1;
}

void SetEditorDecorationMode(int on)
{
    gMapEditor.decorationMode = on ? 1 : 0;
}

int GetEditorDecorationMode()
{
    return gMapEditor.decorationMode;
}

int GetEditorDecoration()
{
    return gMapEditor.decoration;
}

void ClearMapEditorImageFlag()
{
    gMapEditor.imageFlag = 0;
}

// The map editor's operations: painting terrain, buildings, roads and
// decorations into the map document's image (model/map_document.h) with
// point, line, rectangle and copy-and-paste tools, redrawing the changed
// hexes of a whole-map picture (display/map_image.h) and previewing lines and
// rectangles while the mouse moves.
//
// No window of the program opens the editor: these operations work on the
// document and on the picture handed to SetMapEditorCanvas, and do nothing
// while the document has no image. Main thread only.
//
// The editor's layers are the map document's (the ones temporary maps carry):
// layer 0 the decorations (twelve bytes a hex: 0-1 special decorations, 2-5
// ordinary ones; drawn as the editor layer of the whole-map picture), layer 1
// a byte a hex, layer 2 a second decoration layer cleared with the first.
#pragma once

#include <cstdint>

#include "display/map_image.h"
#include "model/records.h"

// Tools.
enum : int {
    kEditorToolPoint = 0,
    kEditorToolLine = 1,
    kEditorToolRectangle = 2,
    kEditorToolCopyPaste = 3,
    kEditorToolRoadEraser = 4,
    kEditorToolNone = 5,
};

// Copy-and-paste states: nothing, first corner taken, rectangle copied,
// pasted.
enum : int {
    kCopyIdle = 0,
    kCopyFirstCorner = 1,
    kCopyCopied = 2,
    kCopyPasted = 3,
};

// The editor's own directions: W, SW, SE, E, NE, NW.
enum : int {
    kEditorWest = 0,
    kEditorSouthWest = 1,
    kEditorSouthEast = 2,
    kEditorEast = 3,
    kEditorNorthEast = 4,
    kEditorNorthWest = 5,
    kEditorDirections = 6,
};
// MapHex road bit of each editor direction: W 4, SW 5, SE 2, E 1, NE 0, NW 3.
extern const uint8_t kEditorRoadBit[kEditorDirections];

// Decoration ids 0x91..0xA7 are the special ones (bytes 0-1 of a hex); of
// them 0x91..0x96 and 0x9D..0xA1 belong on mountains only.
enum : int {
    kDecorationSlotBytes = 12,
    kSpecialDecorationFirst = 0x91,
    kSpecialDecorationLast = 0xA7,
};

// Dirty-mark bit: the hex shows a preview.
constexpr uint8_t kDirtyPreview = 0x01;
// The preview fills a hex's shape with the hex-mask colour.
constexpr uint8_t kEditorPreviewIndex = 207;

// The tool state.
struct MapEditorState {
    int tool = kEditorToolNone;
    uint8_t terrain = 1; // kind to paint (0..15)
    uint8_t owner = 0;   // owner to paint (0 none, 1..5)
    uint8_t roads = 0;   // road bits to paint (0: keep each hex's own)
    int brush = 0;       // paint the six neighbours as well
    int decorationMode = 0;
    int decoration = 0; // id painted in decoration mode
    // Pending start and current end of a line, rectangle or copy (-1: none).
    int startColumn = -1, startRow = -1;
    int endColumn = -1, endRow = -1;
    int copyState = kCopyIdle;
    // The copied rectangle's top-left hex and size (hexes).
    int copyColumn = 0, copyRow = 0, copyWidth = 0, copyHeight = 0;
    // Cleared by the map-image builder; nothing reads it.
    int imageFlag = 0;
};
extern MapEditorState gMapEditor;

// A copied hex: terrain, owner, road bits and whether the cell holds a copy.
struct EditorCopyCell {
    uint8_t terrain;
    uint8_t owner;
    uint8_t roads;
    uint8_t used;
};
static_assert(sizeof(EditorCopyCell) == 4, "EditorCopyCell");
// Row-major over the copied rectangle (up to the whole map).
extern EditorCopyCell gEditorCopyBuffer[kHexCount];
// Dirty marks, row-major hexes.
extern uint8_t gEditorDirtyMarks[kHexCount];

// The picture the editor draws into: target, hex size, sheets, HexFrame and
// (optionally) a coast layer. Its hexes and editor layer are always the map
// document's, filled in at each draw. A null target draws nothing.
void SetMapEditorCanvas(const MapImageRender& canvas);

// Forgets the tool state, the copy buffer and the dirty marks (the canvas
// stays).
void ResetMapEditor();
// The copy buffer's cells cleared.
void ClearCopyBuffer();
// Every dirty mark cleared, nothing redrawn (a new picture is being made).
void ClearEditorDirtyMarks();

// ---- hex helpers ----------------------------------------------------------
// The neighbour in an editor direction: 1, or 0 with both -1 when it (or the
// hex itself) lies off the map or the direction is not 0..5.
int HexNeighbor(int column, int row, int direction, int* outColumn, int* outRow);
// Editor direction + 1 (1..6) from a hex to an adjacent one, 0 otherwise.
int HexDirectionTo(int column, int row, int otherColumn, int otherRow);
// When the hexes are adjacent: each gets the road bit towards the other, both
// are redrawn; 1. Otherwise 0 and nothing changes.
int LinkRoad(int column, int row, int otherColumn, int otherRow);

// ---- painting -------------------------------------------------------------
// Paints one hex with the tool state's modes (brush, decoration mode, road
// eraser, road mode). roads 0 keeps the hex's own road bits. 1 when the hex
// changed or was redrawn, 0 off the map, for a terrain kind above 15, for a
// refused decoration or when no building record was free.
int PaintHex(int column, int row, int terrain, int owner, int roads);
// Paints the hexes of the line from start to end, stepping along the longer
// axis and rounding the other; in road mode links a road between consecutive
// hexes instead (through their common neighbour where a step is diagonal).
void PaintLine(int startColumn, int startRow, int endColumn, int endRow, int terrain, int owner,
               int roads);
// Paints every hex of the rectangle between two corners, in any orientation.
void PaintRectangle(int column0, int row0, int column1, int row1, int terrain, int owner,
                    int roads);

// ---- the mouse ------------------------------------------------------------
// A click at a pixel of the canvas picture, by tool (road mode counts as the
// line tool). 1 when the click did something, 0 off the map or with no tool.
int EditorClick(int x, int y);
// With a pending start: the previous preview redrawn, the new one marked and
// drawn (line, rectangle, copy rectangle or paste rectangle).
void EditorMouseMove(int x, int y);
// 0 when nothing is pending and road mode is off; else the start and end and
// the copy state forgotten, road mode left, the preview redrawn away; 1.
int EditorCancel();
// Every hex with a dirty mark redrawn normally, its mark cleared.
void RedrawDirtyHexes();

// ---- buildings ------------------------------------------------------------
// The first free building record (kind 255) made into a building of the kind
// (10..14) with its defaults, owner and position, free stored-party slots and
// its own index in byte 26, and none of the victory target, lost flag,
// automatic victory label, named and name-shown bytes of a building that had
// the record before: its index. 255 when all 200 are in use, for another kind
// or a hex off the map.
int AddBuildingAt(int column, int row, int owner, int kind);
// The building record at the hex emptied (kind 255, owner 0, position 0xFFFF,
// defaults, stored parties, name, victory target, lost flag, automatic
// victory label, named and name-shown bytes cleared): 1, or 0 when there is
// none.
int RemoveBuildingAt(int column, int row);

// ---- tools and accessors --------------------------------------------------
// Road mode on or off (the flag of the map document).
void LockEditorTools(int on);
// The hex under a pixel: its terrain kind for a hex without owner, else
// (owner - 1) x 7 + terrain + 1; -1 off the map.
int PickHexTool(int x, int y);
void SetEditorDecorationMode(int on);
int GetEditorDecorationMode();
int GetEditorDecoration();
// Called by the map-image builder before it renders.
void ClearMapEditorImageFlag();

// The map view's composition in its 8-bit buffer: the per-hex drawing records
// (DisplayHex) rebuilt from the game tables, the party layer with its marks
// and fog drawn over the draw area, one hex drawn again, and the whole-map
// background copied under them. Labels come last and are drawn by the window
// side (they need fonts).
//
// The records are 8 bytes a hex in the game block: weapon (u16, 255 none),
// nation (u8, 0 none), machines (u8), flags (u32, little-endian; the bits
// below). The target-mark bit survives a rebuild; every other field is
// rebuilt from the tables before each drawing pass.
#pragma once

#include <cstdint>

#include "display/map_graphics.h"
#include "model/records.h"

enum : uint32_t {
    kShowActed = 0x01,   // the party has acted (Party flag 0x01)
    kShowCargo = 0x02,   // the party carries cargo (Party flag 0x04)
    kShowVisible = 0x04, // the viewing nation sees the hex
    kShowInRange = 0x08, // the hex is in the selected party's movement range
    kShowHoused = 0x10,  // the hex's building houses at least one party
    kShowTarget = 0x20,  // target mark (kept across rebuilds)
};

// The fields of one record.
struct DisplayHexFields {
    unsigned weapon;
    unsigned nation;
    unsigned machines;
    uint32_t flags;
};
DisplayHexFields ReadDisplayHex(const DisplayHex& record);
void WriteDisplayHex(DisplayHex* record, const DisplayHexFields& fields);

// The record of map hex (column, row); null off the map or before the tables
// exist.
DisplayHex* GetDisplayHex(int column, int row);

// Whether the viewing nation (GameHeader byte 47) sees the hex: its
// visibility bit, or a party on it with the selection mark (flag 0x8000)
// while no computer player acts. A viewing nation outside 1-4 (5) sees
// everything.
bool IsHexVisible(const MapHex* hex);

// Rebuilds the records of the rectangle (map coordinates, clipped to the map).
void BuildDisplayHexes(int column, int row, int width, int height);

// The party's sprite in its nation's colours at view hex (column, row),
// large or small by the hex size; acted draws the duller shades.
void DrawPartyAtHex(const MapGraphics& g, int column, int row, int weapon, int nation, int acted);

// The party layer of one map hex from its record: sprite, count and state
// marks, fog mesh, range outline, and the target crosshair while
// targetMarksShown.
void DrawDisplayHex(const MapGraphics& g, int column, int row, bool targetMarksShown);
// The records rebuilt, then the party layer over the draw area and one hex
// around it (rows from the draw origin row - 1 to origin row + gDrawRows,
// columns likewise), hexes off the map skipped.
void DrawUnits(const MapGraphics& g, bool targetMarksShown);
// The whole-map background copied, opaque, into the whole buffer from the
// view origin's pixel; the part of the buffer the map does not cover is made
// black. Nothing (false) without a buffer or a background.
bool CopyViewBackground(const MapGraphics& g);
// One hex of the buffer again: the records rebuilt, the hex's background put
// back through the hex mask, then its party layer.
void RedrawHexInBuffer(const MapGraphics& g, int column, int row, bool targetMarksShown);

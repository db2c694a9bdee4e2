// The whole-map images: the terrain of a map never changes during a game, so
// the whole 48 x 48 map is rendered once at each hex size (32: 1552 x 1160,
// 16: 776 x 580) and the map view later draws only buildings, parties and
// marks over the picture of its size.
//
// This is the pixel core of that rendering, on Image8 buffers and with no file
// access: the caller hands over the map's hex table and the sheets, and writes
// the pictures out. Per hex, every copy is keyed on index 0 and drawn in this
// order: the ground cell of the terrain sheet, then (32-pixel hexes only) the
// editor layer's and the coast layer's beach pieces, then a river's ground and
// river cell, then the road cell.
#pragma once

#include <cstdint>

#include "display/hex_geometry.h"
#include "display/image8.h"
#include "model/records.h"

// The master palette's true white: the whole-map pictures are filled with it
// before the hexes are drawn, so a hex without a cell shows white. (Index 255
// is black in the pictures' own colour table, so it cannot serve.)
constexpr uint8_t kWhiteIndex = 15;

// The beach-piece slots of each hex: 0 empty, else a beach-sheet cell + 1.
// The coast layer uses slots 0..5 (the neighbour's position in the route
// order); the map editor's decoration layer has the same shape and may use
// all twelve. Row-major hexes, twelve bytes each (27648 bytes).
enum : int { kCoastSlots = 12 };
struct CoastLayer {
    uint8_t slots[kHexCount][kCoastSlots];
};
static_assert(sizeof(CoastLayer) == 27648, "CoastLayer");

// The sheets of one hex size (null or too small: their cells are skipped and
// the hexes keep the white beneath).
struct MapImageSheets {
    const Image8* terrain = nullptr; // "terares.bmp" / "terare16.bmp": 18 x 6 cells
    const Image8* beach = nullptr;   // "Beach_32.bmp" / "Beach_16.bmp": 6 x 2 cells
    const Image8* road = nullptr;    // "Road_32.bmp" / "Road_16.bmp": 64 x 2 cells
};

// One rendering pass: the target picture of one hex size and what it is drawn
// from.
struct MapImageRender {
    Image8* target = nullptr;
    MapImageHexSize gMapImageHexSize = kMapImageHex32;
    const MapHex* hexes = nullptr;      // kHexCount cells, row-major
    const CoastLayer* coast = nullptr;  // null: no coast pieces
    const CoastLayer* editor = nullptr; // null: an empty editor layer
    MapImageSheets sheets;
    bool hexFrame = false; // the HexFrame switch: framed cells three rows lower
};

// The hex size of a pass, and the picture it draws into with the sheets it
// draws from.
void SetHexSize(MapImageRender* render, MapImageHexSize hex);
void SetTileSources(MapImageRender* render, Image8* target, const MapImageSheets& sheets);

// For every sea or shallows hex, slot d (0..5, route order SE, E, NE, NW, W,
// SW) = neighbour bit + 1 of each neighbour on the map that is neither sea,
// shallows nor a naval base (a naval base's pier meets the water itself).
// Every other slot becomes 0.
void ComputeCoastLayers(const MapHex* hexes, CoastLayer* coast);

// The river sheet cell of a river hex at (column, row): the mask of its river
// neighbours; with exactly one river neighbour the river runs on, into the
// single water neighbour when there is exactly one, else straight through to
// the opposite side.
int RiverCellIndex(const MapHex* hexes, int column, int row);

// Draws one hex into the target at its pixel (MapImageHexToPixel). Plain
// ground lies under roads (terrain 15) and buildings (10..14) as it does
// under rivers: the building tiles the map view paints later cover the hex's
// shape, and a road never shows the white fill around it.
void DrawHex(const MapImageRender& render, int column, int row);
// DrawHex for rows 0..47, columns 0..47 within each row; nothing without a
// target or hexes.
void DrawAllHexes(const MapImageRender& render);

// What RenderMapImages draws from.
struct MapImageSources {
    const MapHex* hexes = nullptr;           // kHexCount cells, row-major
    const CoastLayer* editorLayer = nullptr; // null: empty (rendering for play)
    bool hexFrame = false;
    MapImageSheets sheets32;
    MapImageSheets sheets16;
    // The pictures' colour table (256 entries). Null: the game colour table
    // taken from the 32-pixel terrain sheet, entries 0..254 with 255 black.
    const Rgbq* colors = nullptr;
    uint8_t whiteIndex = kWhiteIndex;
};

struct MapImages {
    Image8 large; // 32-pixel hexes, 1552 x 1160
    Image8 small; // 16-pixel hexes, 776 x 580
};

// Renders both pictures: each made (or reused when it already has the right
// size) with the colour table, filled white, its hexes drawn. The coast layer
// is drawn at 32-pixel hexes only. 1 on success, 0 without
// hexes or output.
int RenderMapImages(const MapImageSources& sources, MapImages* images);
// One of them: the large picture (32-pixel hexes, sheets32) or the small one
// (16-pixel hexes, sheets16), as RenderMapImages makes it.
int RenderMapImage(const MapImageSources& sources, bool large, Image8* picture);

// The game colour table of a terrain sheet: its entries 0..254, entry 255
// black (as the game palette is made from "terares.bmp").
void MakeGameColorTable(const Image8& terrainSheet, Rgbq out[256]);

// ---- sheets ------------------------------------------------------------------

// A full set of rendering sheets, owned.
struct MapSheetSet {
    Image8 terrain32, terrain16;
    Image8 beach32, beach16;
    Image8 road32, road16;

    MapImageSheets Sheets32() const { return {&terrain32, &beach32, &road32}; }
    MapImageSheets Sheets16() const { return {&terrain16, &beach16, &road16}; }
};

// Sheet sizes in cells.
enum : int {
    kTerrainSheetColumns = 18,
    kTerrainSheetRows = 6,
    kBeachSheetColumns = 6,
    kBeachSheetRows = 2,
    kRoadSheetColumns = 64,
    kRoadSheetRows = 2,
};

// Pixels of a hex's drawn shape in row y of its s x s box (the shape of the
// hex mask): in the top band row d covers columns s/2 - 1 - 2d .. s/2 + 2d, the
// middle rows the whole width, the bottom band mirrors the top. false for a
// row outside the box.
bool HexShapeRowSpan(int size, int y, int* first, int* last);

// Plain procedural sheets in the layout above, for tools and tests when the
// drawn art is not at hand: flat terrain colours, buildings in their owners'
// colours, beach strips along each edge and road and river lines from the
// hex's centre to its edge midpoints, on a small colour table of their own
// (kWhiteIndex white, 0..9 and 246..255 the standard static colours).
void MakePlaceholderMapSheets(MapSheetSet* sheets);

// ---- buildings of a map image by owner (nothing in the game reads them) -------------

enum : int { kBuildingCountOwners = 8, kBuildingCountKinds = 5 };
// Rows by owner byte (1-5 are counted; the other rows stay 0), columns by
// kind 10-14 (capital, city, air base, army base, naval base).
struct BuildingOwnerCounts {
    uint16_t count[kBuildingCountOwners][kBuildingCountKinds];
};
// Counts every hex of the map image whose terrain is a building kind (10-14)
// and whose owner byte is 1-5. Returns how many were counted; a null table
// counts nothing.
int CountBuildingsByOwner(const MapHex* hexes, BuildingOwnerCounts* counts);
// The count of buildings of the kind (10-14) of the owner (1-5); 0 for any
// other owner or kind.
int GetBuildingCountByOwner(const BuildingOwnerCounts& counts, int owner, int kind);

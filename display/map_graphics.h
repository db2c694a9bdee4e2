// The map graphics layer's pixel core: the unit sprite block and its
// recolouring, the cell lookups of the terrain sheets, and everything drawn
// hex by hex into the map view's 8-bit buffer (background restores, sprites,
// marks) or into the background picture (building tiles).
//
// No file access and no Win32: the Win32 side loads the sheets, makes the
// buffer and fills a MapGraphics record with them; every drawing routine does
// nothing when a sheet, cell or buffer it needs is missing or too small. Every
// copy into the buffer skips source pixels of index 0, except the fog mesh,
// which skips 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/hex_geometry.h"
#include "display/image8.h"
#include "model/records.h"

// ---- unit sprites --------------------------------------------------------------

// The sprite block: 4 bits a pixel, lines stored bottom-up as in the sheets.
// Large (32 x 32) sprites from offset 0, 512 bytes each (16 bytes a line);
// small (16 x 16) sprites from kSmallSpriteOffset, 128 bytes each (8 bytes a
// line). The areas have room for 416 and 38 sprites; the sheets fill 208 and
// 19 of them, and only those are ever read.
constexpr size_t kUnitSpriteBlockBytes = 217856;
constexpr size_t kLargeSpriteBytes = 512;
constexpr size_t kSmallSpriteBytes = 128;
constexpr size_t kSmallSpriteOffset = 212992; // 416 x 512
constexpr int kLargeSpriteCount = 208;        // 16 columns x 13 rows of "unitl.bmp"
constexpr int kSmallSpriteCount = 19;         // "units.bmp"
static_assert(kSmallSpriteOffset + kSmallSpriteCount * kSmallSpriteBytes <= kUnitSpriteBlockBytes,
              "small sprites inside the block");

// The two sprite sheets as the loader accepts them: 4 bits a pixel, a
// 16-entry colour table, exactly these sizes.
enum : int {
    kLargeSpriteSheetWidth = 512,
    kLargeSpriteSheetHeight = 416,
    kSmallSpriteSheetWidth = 304,
    kSmallSpriteSheetHeight = 16,
};

struct UnitSpriteBlock {
    std::vector<uint8_t> bytes; // kUnitSpriteBlockBytes when loaded, else empty
    int largeCount = 0;         // sprites loaded in each area
    int smallCount = 0;

    bool Loaded() const { return bytes.size() == kUnitSpriteBlockBytes; }
};

// The program's sprite block, from LoadMapGraphics to FreeMapGraphics.
extern UnitSpriteBlock gUnitSprites;

// Fills the block from the file bytes of "unitl.bmp" and "units.bmp": large
// sprite k is the sheet's cell in column k mod 16 and row k / 16 from the
// top, small sprite n the 16 x 16 cell at x = 16 n; each copied line by line
// as stored. Safety change: each sheet must be 4 bits a pixel with a 16-entry
// table and exactly 512 x 416 or 304 x 16 pixels (a picture of another shape
// would be read past its rows). 1 on success; 0 leaves *block as it was.
int LoadUnitSprites(const uint8_t* largeFile, size_t largeSize, const uint8_t* smallFile,
                    size_t smallSize, UnitSpriteBlock* block);
void FreeUnitSprites(UnitSpriteBlock* block);

// Palette index of sprite nibble n (1-4) of nation N (1-4) with the moved flag
// m (0 or 1): entry m x 16 + (N - 1) x 4 + (n - 1). Nibble 0 is transparent.
extern const uint8_t SpriteColorTable[32];

// The colour of one sprite nibble, or 0 (transparent): nibble 0, and
// (safety change) nibbles 5-15 and nations outside 1-4, which the table does
// not cover. Any non-zero moved counts as moved.
uint8_t SpriteNibbleColor(int nibble, int nation, int moved);

// Writes the sprite into the cell (32 x 32 or 16 x 16 exactly), two pixels a
// sprite byte, the high nibble first; lines keep their bottom-up order, as
// the cell's are. Safety change: nothing is written, and 0 returned, for a
// sprite index outside the loaded sprites (a small index 255 would read past
// the block), a nation outside 1-4 or a cell of another size; 1 when drawn.
int RecolorSprite32(Image8* cell, const UnitSpriteBlock& sprites, int sprite, int nation,
                    int moved);
int RecolorSprite16(Image8* cell, const UnitSpriteBlock& sprites, int sprite, int nation,
                    int moved);

// ---- cells of the terrain sheets -------------------------------------------------

// A cell's top-left pixel in its sheet.
struct SheetCell {
    int left;
    int top;
};

// The terrain sheet's column of a terrain or building kind: 1-6 -> 0-5,
// 8 sea 6, 9 shallows 7, 10 capital 8, 12 air base 9, 13 army base 10,
// 14 naval base 11, 11 city 12; 255 for 0, 7 (river), 15 (road) and others.
int GetSiteIconIndex(int kind);
// That column x 32, or 0 for 255.
int GetTerrainTileX(int kind);

// The building tile of a kind (10-14) and owner at hex size s (32 or 16):
// nation 1 from row 0 columns 13-17, nations 2-4 from row 1 columns 0-4,
// 5-9, 10-14, any other owner (neutral) from row 0 columns 8-12; three cell
// rows lower with hex frames. Safety change: false for a kind that is no
// building (its column would lie outside the sheet).
bool GetBuildingTileCell(int kind, int owner, int hexSize, bool hexFrame, SheetCell* cell);

// The naval base's water: over the six neighbours SE, E, NE, NW, W, SW (bits
// 0-5; this order differs from the coast sheets' bits), the bits of those on
// the map that are sea (8); when there are none, those that are shallows
// (9); when there are none either, 255. hexes is the row-major map table.
int GetNavalBaseWaterMask(const MapHex* hexes, int column, int row);

// The naval base tile turned to its water, from cell row 2 (5 with hex
// frames): facing A (water east and south-east), B (north-west and west) or
// C (north-east) by the mask table below; any other mask gives the ordinary
// naval base tile of GetBuildingTileCell. The mask lists are kept exactly as
// the game has them, 70 and the never-set 64 and 68 included.
enum : int { kNavalFacingNone = -1, kNavalFacingA = 0, kNavalFacingB = 1, kNavalFacingC = 2 };
int GetNavalBaseFacing(int mask);
bool GetNavalBaseCell(int mask, int owner, int hexSize, bool hexFrame, SheetCell* cell);

// ---- marker sheet (bitmap IDB_MARKS, 136 x 76) --------------------------------------------

enum : int {
    kMarkerSheetWidth = 136,
    kMarkerSheetHeight = 76,
    kMarkDigitSize = 12, // digits 1-10 at (12 (n - 1), 0)
    kMarkDigitCount = 10,
    kStateMarkLeft = 120, // 16 x 12
    kStateMarkWidth = 16,
    kStateMarkHeight = 12,
};
// The solid hex mask's "inside" value and the fog mesh's key.
constexpr uint8_t kHexMaskInside = 255;
constexpr uint8_t kMeshKey = 255;

enum MapMark : int {
    kMarkCrosshair = 0,
    kMarkTarget = 1,
    kMarkOutline = 2,
    kMarkMesh = 3,
    kMarkSolidHex = 4,
};
// The mark's cell at hex size s: (0, 12) / (64, 12) crosshair, (32, 12) /
// (80, 12) target, (0, 44) / (32, 44) outline, (56, 44) / (120, 44) mesh,
// (88, 44) / (120, 60) solid hex mask; s x s pixels each.
SheetCell GetMarkCell(MapMark mark, int hexSize);

// ---- the map view's drawing ------------------------------------------------------

// What the drawing works with. The Win32 side fills it: the sheets from
// LoadMapGraphics, the buffer from CreateMapBuffer (and again after every
// resize: the bits move), the background from each map image load.
struct MapGraphics {
    const Image8* markers = nullptr;   // bitmap IDB_MARKS
    const Image8* overlays = nullptr;  // bitmap IDB_BUILDING_OVERLAYS, building overlays
    const Image8* terrain32 = nullptr; // "terares.bmp", 576 x 192
    const Image8* terrain16 = nullptr; // "terare16.bmp", 288 x 96
    Image8* cell32 = nullptr;          // bitmap IDB_CELL32, 32 x 32 scratch cell
    Image8* cell16 = nullptr;          // bitmap IDB_CELL16, 16 x 16 scratch cell
    Image8* background = nullptr;      // whole-map image of the current hex size
    const UnitSpriteBlock* sprites = nullptr;
    const Weapon* weapons = nullptr; // sprite numbers: bytes 59 (large), 60 (small)
    int weaponCount = 0;

    PixelView buffer;             // the map view's buffer, bottom-up or top-down
    HexViewOrigin view{32, 0, 0}; // hex size and the map hex at the buffer's top-left
    bool hexFrame = false;        // the HexFrame switch
    bool countSwitch = true;      // the CntSw switch: machine counts shown
};

// Buffer pixel of the view hex (column, row), counted from the hex at the
// buffer's top-left: x = column s + (row odd ? s/2 : 0), y = row (s - s/4).
// The view's origin row is even, so view and map rows share their parity.
HexPoint ViewHexToPixel(int hexSize, int column, int row);

// Marks at the view hex (column, row), from the marker sheet, key 0 (the
// mesh key 255).
void DrawHexOutlineMark(const MapGraphics& g, int column, int row);
void DrawHexMeshMark(const MapGraphics& g, int column, int row);
void DrawCrosshairMarkAtHex(const MapGraphics& g, int column, int row);
void DrawTargetMarkAtHex(const MapGraphics& g, int column, int row);
// 32-pixel hexes only: the digit of count (1-10) at (+20, +16) when count > 0
// and the count switch is on, and the state mark at (+8, 0) when flag A or B
// is set. Safety change: a count above 10 has no digit cell and shows none.
void DrawPartyMarks(const MapGraphics& g, int column, int row, int count, bool flagA, bool flagB);

// Puts the background back under the map hex (column, row): the hex's square
// of the background is built in the scratch cell of the current size, cut to
// the solid hex mask (outside it the key 0), and the cell is keyed into the
// buffer at the hex's place relative to the view origin. Buffer pixels
// outside the hex shape stay. Nothing unless the scratch cell of the current
// size, the marker sheet, the background and the buffer are there, or for a
// hex off the map.
void RestoreHexBackground(const MapGraphics& g, int column, int row);
// RestoreHexBackground's copy: width x height pixels of from where the mask
// pixel is maskValue, fill elsewhere, written to out; each row pointer moves
// by its own step.
void CopyDibCellMasked(uint8_t* out, ptrdiff_t outStep, const uint8_t* from, ptrdiff_t fromStep,
                       const uint8_t* mask, ptrdiff_t maskStep, int width, int height,
                       uint8_t maskValue, uint8_t fill);
// RestoreHexBackground for every hex of the map, rows 0-47, columns 0-47
// within each row (hexes outside the buffer cost only their clipping).
void RestoreAllHexes(const MapGraphics& g);

// The weapon's sprite recoloured for the nation into the cell of its size and
// keyed into the buffer at pixel (x, y). Nothing for a weapon outside the
// table or a sprite that RecolorSprite32/16 refuses.
void DrawPartySpriteLarge(const MapGraphics& g, int x, int y, int weapon, int nation, int moved);
void DrawPartySpriteSmall(const MapGraphics& g, int x, int y, int weapon, int nation, int moved);

// Building tiles into the background at its pixel (x, y), key 0, from the
// terrain sheet of the current hex size (the framed rows while HexFrame is
// on). DrawSiteAtHex draws kinds 10-14; DrawTerrainAtHex a naval base turned
// to the water around map hex (column, row) of hexes.
void DrawSiteAtHex(const MapGraphics& g, int x, int y, int kind, int owner);
void DrawTerrainAtHex(const MapGraphics& g, const MapHex* hexes, int x, int y, int column, int row,
                      int owner);
// Every hex of the map table whose owner byte is not 0, rows then columns, at
// its place in the whole-map picture: naval bases (terrain 14) by
// DrawTerrainAtHex, the rest by DrawSiteAtHex.
void RedrawAllBuildings(const MapGraphics& g, const MapHex* hexes);

// The rectangle of the buffer a hex covers (for the window copy that follows).
struct BufferRect {
    int x, y, width, height;
};
// The buffer part of InvertHexOnMap: complements the buffer pixels of map hex
// (column, row) inside the solid hex mask. True, with the hex's square in
// *rect (relative to the view origin; may be null), when something was
// inverted.
bool InvertHexInBuffer(const MapGraphics& g, int column, int row, BufferRect* rect);

// ---- building overlays (bitmap 8010, 224 x 48) ----------------------------------------

// The parts of each building that take its owner's colour, as 255 on the key
// 0: kinds 10-14 at ((kind - 10) x 32, 0), 32 x 32, and at ((kind - 10) x 16,
// 32), 16 x 16.
enum : int { kOverlaySheetWidth = 224, kOverlaySheetHeight = 48 };
// The overlay cell of a building kind (10-14) at hex size 32 or 16 (any other
// size counts as 16): ((kind - 10) x 32, 0) of bitmap 8010 at 32-pixel hexes,
// (224 + ((kind - 10) mod 24) x 16, 48) of "terare16.bmp" at 16-pixel hexes;
// false for a kind that is no building.
bool GetBuildingOverlayCell(int kind, int hexSize, SheetCell* cell);
// The building's overlay painted into the background at its pixel (x, y) in
// the owner's colour (OwnerColorIndexes of owner 1-5): the overlay cell of the
// current hex size is built in the scratch cell, the recoloured index (255 of
// 8010 at 32-pixel hexes, 249 of "terare16.bmp" at 16-pixel hexes) as the
// owner's index and everything else the key 0, then keyed into the
// background. Nothing for an owner outside 1-5, a cell that lies outside its
// sheet, or when the sheet, the scratch cell or the background is missing.
void DrawBuildingOverlayOnBackground(const MapGraphics& g, int x, int y, int kind, int owner);

// ---- copies out of the layer (nothing in the game calls them) ---------------------

// The width x height cell at (left, top) of a sheet copied into out, row
// after row from the top, width bytes a row without padding. 1 when copied;
// 0, out untouched, when the cell does not lie wholly inside the sheet or out
// holds fewer than width x height bytes.
int CopyDibCellToMemory(const Image8& sheet, int left, int top, int width, int height, uint8_t* out,
                        size_t bytes);
// The square of map hex (column, row) in the buffer (relative to the view
// origin, s x s for the view's hex size s): false for a hex off the map or
// without a buffer.
bool GetHexRectInBuffer(const MapGraphics& g, int column, int row, BufferRect* rect);

// Hex grid geometry of the whole-map images and of the map view: hex to pixel,
// pixel to hex, the neighbour order of the coast and river drawing and the
// bit tables the road and river sheets are indexed by.
//
// The grid has rows of 48 hexes, odd rows shifted right by half a hex. A hex's
// box is s x s pixels (s = 32 or 16); rows lie s - s/4 pixels apart, so each
// row's slanted top edges lie in a band of s/4 pixels shared with the row
// above. Coordinates count from the top-left pixel of the whole map.
#pragma once

#include <cstdint>

#include "model/records.h"

// Hex width, height and overlap band of one rendering size.
struct MapImageHexSize {
    int width;
    int height;
    int overlap;
};

constexpr MapImageHexSize kMapImageHex32 = {32, 32, 8};
constexpr MapImageHexSize kMapImageHex16 = {16, 16, 4};

// The record of a hex size: 32 gives 32, 32, 8; any other size 16, 16, 4.
MapImageHexSize GetMapImageHexSize(int hexSize);

// Whole-map picture of a hex size: 48 x s + s/2 by 47 x (s - s/4) + s pixels
// (1552 x 1160 at 32, 776 x 580 at 16).
int MapImageWidth(const MapImageHexSize& hex);
int MapImageHeight(const MapImageHexSize& hex);

// A pixel or a hex.
struct HexPoint {
    int x;
    int y;
};
constexpr int kNoHexPixel = 255;

// Top-left pixel of the hex's box; (255, 255) unless both lie in 0..47.
HexPoint MapImageHexToPixel(const MapImageHexSize& hex, int column, int row);

// The hex under a pixel of the whole-map picture, by the grid's hit rule: the
// box row first, then, in the band of the slanted top edges, the upper-left or
// upper-right neighbour for a point above the edge. Off the map the result is
// whatever the rule gives (a column of -1 left of an odd row's first hex, a
// row of -1 in the band above row 0): callers check it. The rule puts a band
// row d's left edge at column s/2 - 2d, one pixel right of the drawn hex shape
// (s/2 - 1 - 2d): that pixel belongs to the upper-left neighbour here.
HexPoint MapImagePixelToHex(const MapImageHexSize& hex, int x, int y);

// The map view's frame of reference: its hex size, the map hex at its top-left
// corner and the map's size. The origin row is always even, so view rows and
// map rows have the same parity.
struct HexViewOrigin {
    int hexSize;
    int column;
    int row;
    int mapSize = kMapSize;
};

// The map view's pixel-to-hex: the hex under view pixel (x, y), relative to
// the view origin, in *column and *row; 1 when the absolute hex (origin +
// result) lies on the map, else both -1 and 0.
int PixelToHex(const HexViewOrigin& view, int x, int y, int* column, int* row);

// ---- neighbours -------------------------------------------------------------
// The coast and river drawing walks the six neighbours in the route order of
// the movement rules: SE, E, NE, NW, W, SW.
enum : int {
    kHexSouthEast = 0,
    kHexEast = 1,
    kHexNorthEast = 2,
    kHexNorthWest = 3,
    kHexWest = 4,
    kHexSouthWest = 5,
    kHexDirections = 6,
};

// Neighbour in that order; false (outputs untouched) when it lies off the map.
bool GetMapImageNeighbour(int column, int row, int direction, int* outColumn, int* outRow);

// Bit of each neighbour in the six-bit masks of the road and river sheets and
// the beach sheet's column: W 0, SW 1, SE 2, E 3, NE 4, NW 5.
extern const uint8_t kHexNeighbourBit[kHexDirections]; // 2, 3, 4, 5, 0, 1
extern const uint8_t kHexOppositeBit[kHexDirections];  // 5, 0, 1, 2, 3, 4
// Weight of MapHex road bits 0..5 (NE, E, SE, NW, W, SW) in that mask.
extern const uint8_t kRoadBitWeights[kHexDirections]; // 16, 8, 4, 32, 1, 2

// The road sheet's cell of a hex's road bits: the weight sum of bits 0..5
// (0..63; bits 6 and 7 carry no road).
int RoadCellIndex(uint8_t roads);

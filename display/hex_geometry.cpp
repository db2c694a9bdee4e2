// Hex grid geometry: sizes, hex to pixel, the hit rule, neighbour tables.
#include "display/hex_geometry.h"

#include "model/movement.h"

// Converts hexes to pixels and back, finds neighbours and packs hex sides into six-bit masks. Both
// pixel-to-hex calls run through one hit rule, which does no bounds check of its own; the map
// view's call adds its origin and tests the sum against the map. The routines keep no state and
// can be called in any order. The two neighbour tables must stay in step: the opposite bit of
// direction d is the neighbour bit of (d + 3) mod 6.
const uint8_t kHexNeighbourBit[kHexDirections] = {2, 3, 4, 5, 0, 1};
const uint8_t kHexOppositeBit[kHexDirections] = {5, 0, 1, 2, 3, 4};
const uint8_t kRoadBitWeights[kHexDirections] = {16, 8, 4, 32, 1, 2};

MapImageHexSize GetMapImageHexSize(int hexSize)
{
    return hexSize == 32 ? kMapImageHex32 : kMapImageHex16;
}

int MapImageWidth(const MapImageHexSize& hex)
{
    return kMapSize * hex.width + hex.width / 2;
}

int MapImageHeight(const MapImageHexSize& hex)
{
    return (kMapSize - 1) * (hex.height - hex.overlap) + hex.height;
}

HexPoint MapImageHexToPixel(const MapImageHexSize& hex, int column, int row)
{
    // 255 cannot be mistaken for a real corner: those have x in multiples of 8 and y in multiples
    // of 12.
    if (column < 0 || column >= kMapSize || row < 0 || row >= kMapSize)
        return {kNoHexPixel, kNoHexPixel};
    return {column * hex.width + ((row & 1) ? hex.width / 2 : 0), row * (hex.height - hex.overlap)};
}

namespace {

// The hit rule at hex width w: row pitch w - w/4, band w/4, slope 2. Integer
// division truncates toward zero as the rule is written; callers pass pixels
// of the picture or the view (never negative in use).
HexPoint HitHex(int w, int x, int y)
{
    const int pitch = w - w / 4;
    const int band = w / 4;
    const int slope = (w / 2) / band;
    const int half = w / 2;
    const int row = y / pitch;
    const bool odd = (row & 1) != 0;
    const int shifted = odd ? x - half : x;
    // Plain division would turn -13 / 32 into 0, the wrong hex, so pixels left of an odd row's
    // first hex get -1 here.
    const int column = shifted >= 0 ? shifted / w : -1;
    const int dx = x - (column * w + (odd ? half : 0));
    const int dy = y - row * pitch;
    if (dy >= band)
        return {column, row};
    const int t = dy * slope;
    if (dx >= half) {
        // At w = 32, pixel (3, 24) starts in hex (-1, 1) with dx 19 and t 0; 0 < 3, so it belongs
        // to (0, 0).
        if (t >= dx - half)
            return {column, row};
        return odd ? HexPoint{column + 1, row - 1} : HexPoint{column, row - 1};
    }
    if (t >= half - dx)
        return {column, row};
    return odd ? HexPoint{column, row - 1} : HexPoint{column - 1, row - 1};
}

} // namespace

HexPoint MapImagePixelToHex(const MapImageHexSize& hex, int x, int y)
{
    return HitHex(hex.width, x, y);
}

int PixelToHex(const HexViewOrigin& view, int x, int y, int* column, int* row)
{
    const HexPoint h = HitHex(GetMapImageHexSize(view.hexSize).width, x, y);
    const int absColumn = view.column + h.x;
    const int absRow = view.row + h.y;
    if (absColumn < 0 || absColumn >= view.mapSize || absRow < 0 || absRow >= view.mapSize) {
        *column = -1;
        *row = -1;
        return 0;
    }
    *column = h.x;
    *row = h.y;
    // With an origin column above 0, a column of -1 can be a success, so callers must test the
    // return value.
    return 1;
}

bool GetMapImageNeighbour(int column, int row, int direction, int* outColumn, int* outRow)
{
    if (direction < 0 || direction >= kHexDirections || column < 0 || column >= kMapSize ||
        row < 0 || row >= kMapSize)
        return false;
    int x = column;
    int y = row;
    if (!StepToNeighbour(&x, &y, direction, kNeighbourOrderRoute))
        return false;
    *outColumn = x;
    *outRow = y;
    return true;
}

int RoadCellIndex(uint8_t roads)
{
    // Roads to NE and E (bits 0 and 1) give 16 + 8 = 24.
    int sum = 0;
    for (int bit = 0; bit < kHexDirections; ++bit)
        if (roads & (1u << bit))
            sum += kRoadBitWeights[bit];
    return sum;
}

// The map graphics layer's pixel core: sprite block, recolouring, sheet cells,
// and the hex-by-hex drawing into the map buffer and the background picture.
#include "display/map_graphics.h"

#include <algorithm>
#include <cstring>

#include "display/bmp_codec.h"
#include "display/game_palette.h"

// Turns sprite and tile sheets into map drawing at 16 or 32 pixels a hex. The loader repacks two
// 4-bit sheets into one sprite block; drawing a party expands one sprite of it into a scratch cell
// in the nation's colours and copies that cell into the buffer, leaving out the pixels of value 0.
// Building cells and overlays go into the background picture instead, and restoring a hex copies
// its shape from the background back to the buffer. Sprites, restored hexes and overlays share the
// scratch cells, so a cell's content lasts only until the next such call. Buffer positions depend
// on the view origin, background positions do not.
UnitSpriteBlock gUnitSprites;

// Sixteen entries for each moved state, four for each nation, indexed by sprite nibble 1 to 4. For
// nibble 2 of nation 3, moved, the index is 16 + 8 + 1 = 25, which holds 52. The fourth entry of
// each group is 224 whatever the nation.
const uint8_t SpriteColorTable[32] = {
    24, 25, 26, 224, 27, 28, 29, 224, 30, 31, 32, 224, 34, 35, 36, 224, // not moved
    39, 40, 41, 224, 45, 46, 47, 224, 51, 52, 53, 224, 59, 60, 61, 224, // moved
};

namespace {

// Terrain kinds of MapHex byte 0 that the sheets treat apart.
enum : uint8_t { kTerrainSea = 8, kTerrainNavalBase = 14 };

// Large-sheet cells: 16 columns, 13 rows; small sheet 19 cells in a row.
constexpr int kLargeSheetColumns = 16;
constexpr int kLargeSheetRows = 13;
constexpr int kLargeLineBytes = 16; // 32 pixels at 4 bits
constexpr int kSmallLineBytes = 8;  // 16 pixels at 4 bits

// Reads one sprite sheet and checks that it has exactly the expected shape.
bool ReadSpriteSheet(const uint8_t* data, size_t size, int width, int height, DibRecord* info,
                     std::vector<uint8_t>* rows)
{
    if (!data)
        return false;
    if (ReadBmpStoredRows(data, size, info, rows) != kDibOk)
        return false;
    const DibInfoHeader& h = info->header;
    // LoadUnitSprites copies from computed offsets without bounds checks of its own, so the exact
    // size and row count have to be settled here. Requiring the positive height also refuses a
    // top-down bitmap, whose height is negative and whose rows would come out in the wrong order.
    return h.bitCount == 4 && info->colorCount == 16 && h.width == width && h.height == height &&
           rows->size() == static_cast<size_t>(DibRowBytes(width, 4)) * height;
}

// A read-only view of a picture for the copies (which never write a source).
PixelView ViewOf(const Image8* image)
{
    return PixelView{const_cast<uint8_t*>(image->Bits()), image->Width(), image->Height()};
}

// The picture holds the rectangle (left, top, width, height).
bool Holds(const Image8* image, int left, int top, int width, int height)
{
    // False for a null or empty picture too, so callers use it as their presence check. The right
    // and bottom edges may touch the picture's border exactly.
    return image && !image->Empty() && left >= 0 && top >= 0 && left + width <= image->Width() &&
           top + height <= image->Height();
}

int HexSizeOf(const MapGraphics& g)
{
    // Any size other than 32 counts as 16, so the code below has just two cases to handle.
    return g.view.hexSize == 32 ? 32 : 16;
}

Image8* CellOf(const MapGraphics& g)
{
    // The scratch cell is handed out only when it is exactly one hex square; otherwise the caller
    // gets null and must not draw.
    const int s = HexSizeOf(g);
    Image8* cell = s == 32 ? g.cell32 : g.cell16;
    return cell && cell->Width() == s && cell->Height() == s ? cell : nullptr;
}

const Image8* TerrainSheetOf(const MapGraphics& g)
{
    return HexSizeOf(g) == 32 ? g.terrain32 : g.terrain16;
}

bool BufferReady(const MapGraphics& g)
{
    // The width must be positive but the height only nonzero, so a negative height is accepted.
    return g.buffer.bits && g.buffer.width > 0 && g.buffer.height != 0;
}

// Keyed copy of a marker-sheet rectangle into the buffer.
void DrawMarkerRect(const MapGraphics& g, int x, int y, int left, int top, int width, int height,
                    uint8_t key)
{
    // The source rectangle must lie wholly inside the sheet, while the target may stick out of the
    // buffer, since the copy clips it.
    if (!BufferReady(g) || !Holds(g.markers, left, top, width, height))
        return;
    BlitDibClipped(g.buffer, x, y, width, height, ViewOf(g.markers), left, top, key, 1);
}

// Column and row count from the view's top-left hex, not from the map's: the view origin is not
// subtracted here, unlike in MapHexToBufferPixel.
void DrawMarkAtHex(const MapGraphics& g, MapMark mark, int column, int row, uint8_t key)
{
    const int s = HexSizeOf(g);
    const SheetCell cell = GetMarkCell(mark, s);
    const HexPoint at = ViewHexToPixel(s, column, row);
    DrawMarkerRect(g, at.x, at.y, cell.left, cell.top, s, s, key);
}

// The map hex's square in the buffer, relative to the view origin.
HexPoint MapHexToBufferPixel(const MapGraphics& g, int column, int row)
{
    // Hexes left of or above the view get negative pixels and are left to clipping. The half-hex
    // shift follows the parity of the row difference, so it falls on the map's odd rows only while
    // view.row is even.
    return ViewHexToPixel(HexSizeOf(g), column - g.view.column, row - g.view.row);
}

// Shared by both sizes: offset is where the sprites of that size start in the block, and bytes is
// the length of one sprite. Returns 0 with the cell untouched when anything is out of range.
int RecolorSprite(Image8* cell, int size, const UnitSpriteBlock& sprites, size_t offset,
                  size_t bytes, int sprite, int count, int nation, int moved)
{
    if (!cell || cell->Width() != size || cell->Height() != size || !sprites.Loaded() ||
        sprite < 0 || sprite >= count || nation < 1 || nation > 4)
        return 0;
    // The sixteen possible nibbles are translated once instead of once a pixel. Nibble 0 and
    // nibbles 5 to 15 become 0, the key that DrawPartySprite leaves out.
    uint8_t colors[16];
    for (int n = 0; n < 16; ++n)
        colors[n] = SpriteNibbleColor(n, nation, moved);
    // A cell row of the sizes here is exactly its pixels (32 or 16 bytes, no
    // padding), and a sprite line is half as many bytes: one pass writes the
    // cell's bits in memory order.
    const uint8_t* src = sprites.bytes.data() + offset + static_cast<size_t>(sprite) * bytes;
    uint8_t* dst = cell->Bits();
    for (size_t i = 0; i < bytes; ++i) {
        // The high nibble is the left pixel. For nation 1, not moved, the byte 0x12 gives 24 and
        // then 25. A large sprite, 32 lines of 16 bytes, thus fills 1024 pixels.
        dst[2 * i] = colors[src[i] >> 4];
        dst[2 * i + 1] = colors[src[i] & 15];
    }
    return 1;
}

void DrawPartySprite(const MapGraphics& g, bool large, int x, int y, int weapon, int nation,
                     int moved)
{
    // The weapon number indexes g.weapons, whose record supplies the sprite number for either
    // size.
    if (!BufferReady(g) || !g.sprites || !g.weapons || weapon < 0 || weapon >= g.weaponCount)
        return;
    // The cell follows the requested sprite size, not the view's hex size. It may be null here:
    // RecolorSprite then returns 0 and the function leaves before the cell is used.
    Image8* cell = large ? g.cell32 : g.cell16;
    const Weapon& w = g.weapons[weapon];
    const int drawn = large ? RecolorSprite32(cell, *g.sprites, w.largeSprite, nation, moved)
                            : RecolorSprite16(cell, *g.sprites, w.smallSprite, nation, moved);
    if (!drawn)
        return;
    BlitDibClipped(g.buffer, x, y, cell->Width(), cell->Height(), ViewOf(cell), 0, 0, 0, 1);
}

// Keyed copy of a terrain-sheet cell into the background.
void DrawTileIntoBackground(const MapGraphics& g, int x, int y, const SheetCell& cell)
{
    const Image8* sheet = TerrainSheetOf(g);
    const int s = HexSizeOf(g);
    // A sheet that is absent or too small for the cell makes the draw do nothing. x and y are
    // pixels of the background, so the view origin plays no part.
    if (!g.background || !Holds(sheet, cell.left, cell.top, s, s))
        return;
    JtDIBitBlt(g.background, x, y, s, s, sheet, cell.left, cell.top, 0);
}

} // namespace

// ---- unit sprites ----------------------------------------------------------------

int LoadUnitSprites(const uint8_t* largeFile, size_t largeSize, const uint8_t* smallFile,
                    size_t smallSize, UnitSpriteBlock* block)
{
    if (!block)
        return 0;
    DibRecord largeInfo, smallInfo;
    std::vector<uint8_t> largeRows, smallRows;
    // Both sheets must pass before the block is touched, so a failed load leaves previously loaded
    // sprites in place.
    if (!ReadSpriteSheet(largeFile, largeSize, kLargeSpriteSheetWidth, kLargeSpriteSheetHeight,
                         &largeInfo, &largeRows) ||
        !ReadSpriteSheet(smallFile, smallSize, kSmallSpriteSheetWidth, kSmallSpriteSheetHeight,
                         &smallInfo, &smallRows))
        return 0;

    std::vector<uint8_t> bytes(kUnitSpriteBlockBytes, 0);
    // Stored rows run bottom-up, so the top cell row (sprites 0-15) is the
    // last band of 32 stored lines.
    const size_t largeLine = static_cast<size_t>(DibRowBytes(kLargeSpriteSheetWidth, 4)); // 256
    uint8_t* out = bytes.data();
    for (int cellRow = kLargeSheetRows - 1; cellRow >= 0; --cellRow)
        for (int column = 0; column < kLargeSheetColumns; ++column)
            for (int line = 0; line < 32; ++line) {
                const uint8_t* from = largeRows.data() +
                                      (static_cast<size_t>(cellRow) * 32 + line) * largeLine +
                                      static_cast<size_t>(column) * kLargeLineBytes;
                std::memcpy(out, from, kLargeLineBytes);
                out += kLargeLineBytes;
            }
    const size_t smallLine = static_cast<size_t>(DibRowBytes(kSmallSpriteSheetWidth, 4)); // 152
    // Small sprites start at their fixed offset, not where the large loop stopped, because
    // RecolorSprite16 looks for them there.
    out = bytes.data() + kSmallSpriteOffset;
    // The small sheet has a single row of cells, so there are no bands to reverse; each line is
    // only picked out at 8 bytes a cell.
    for (int n = 0; n < kSmallSpriteCount; ++n)
        for (int line = 0; line < 16; ++line) {
            std::memcpy(out, smallRows.data() + line * smallLine + n * kSmallLineBytes,
                        kSmallLineBytes);
            out += kSmallLineBytes;
        }

    // The finished block replaces the old one in a single step, and the old bytes are released
    // with the local vector.
    block->bytes.swap(bytes);
    block->largeCount = kLargeSpriteCount;
    block->smallCount = kSmallSpriteCount;
    return 1;
}

void FreeUnitSprites(UnitSpriteBlock* block)
{
    if (!block)
        return;
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. With the counts at 0 as well, RecolorSprite refuses any sprite number.
    std::vector<uint8_t>().swap(block->bytes);
    block->largeCount = 0;
    block->smallCount = 0;
}

uint8_t SpriteNibbleColor(int nibble, int nation, int moved)
{
    // Out-of-range nibbles and nations give 0, which the sprite copy treats as see-through, and
    // never reach the table.
    if (nibble < 1 || nibble > 4 || nation < 1 || nation > 4)
        return 0;
    return SpriteColorTable[(moved ? 16 : 0) + (nation - 1) * 4 + (nibble - 1)];
}

int RecolorSprite32(Image8* cell, const UnitSpriteBlock& sprites, int sprite, int nation, int moved)
{
    // The smaller of the block's count and the fixed count is the limit, so an oversized count
    // cannot lead past the sprites of this size. The 16-pixel version does the same.
    return RecolorSprite(cell, 32, sprites, 0, kLargeSpriteBytes, sprite,
                         std::min(sprites.largeCount, kLargeSpriteCount), nation, moved);
}

int RecolorSprite16(Image8* cell, const UnitSpriteBlock& sprites, int sprite, int nation, int moved)
{
    return RecolorSprite(cell, 16, sprites, kSmallSpriteOffset, kSmallSpriteBytes, sprite,
                         std::min(sprites.smallCount, kSmallSpriteCount), nation, moved);
}

// ---- cells -------------------------------------------------------------------------

int GetSiteIconIndex(int kind)
{
    // By terrain kind 0-15; river and road have no cell.
    static const uint8_t kColumns[16] = {255, 0, 1, 2, 3, 4, 5, 255, 6, 7, 8, 12, 9, 10, 11, 255};
    // Building kinds 10 to 14 map to columns 8 to 12, but not in order: kind 11 takes column 12,
    // and 12, 13 and 14 take 9, 10 and 11. Kind 0 has no cell either, and 255 stands for none.
    return kind >= 0 && kind < 16 ? kColumns[kind] : 255;
}

int GetTerrainTileX(int kind)
{
    const int column = GetSiteIconIndex(kind);
    // Measured in 32-pixel cells whatever the view size: kind 9 gives 7 x 32 = 224. A kind without
    // a cell gives 0, the same as kind 1, so callers cannot tell the two apart here.
    return column == 255 ? 0 : column * 32;
}

bool GetBuildingTileCell(int kind, int owner, int hexSize, bool hexFrame, SheetCell* cell)
{
    const int i = GetSiteIconIndex(kind);
    // Only the building columns 8 to 12 pass; the 255 of a kind without a cell fails the upper
    // bound.
    if (i < 8 || i > 12 || !cell)
        return false;
    const int s = hexSize == 32 ? 32 : 16;
    // The cells for the hex-frame display lie three cell rows below the plain ones. Kind 12 with
    // owner 2 at size 32 has icon 9, hence column 1 and left 32; its top is 32 plain or 32 + 96 =
    // 128 framed.
    const int f = hexFrame ? 3 * s : 0;
    int column, top;
    switch (owner) {
    case 1:
        column = 13 + i - 8, top = f;
        break;
    case 2:
        column = i - 8, top = s + f;
        break;
    case 3:
        column = 5 + i - 8, top = s + f;
        break;
    case 4:
        column = 10 + i - 8, top = s + f;
        break;
    // Owner 0 and any number outside 1 to 4, such as owner 5, share the neutral cells.
    default:
        column = 8 + i - 8, top = f;
        break;
    }
    *cell = SheetCell{column * s, top};
    return true;
}

int GetNavalBaseWaterMask(const MapHex* hexes, int column, int row)
{
    if (!hexes || column < 0 || column >= kMapSize || row < 0 || row >= kMapSize)
        return 255;
    // One bit a direction, kept apart for the two kinds of water.
    int sea = 0, shallows = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int x, y;
        // A neighbour off the map adds no bit, so the map edge does not count as water.
        if (!GetMapImageNeighbour(column, row, d, &x, &y))
            continue;
        const uint8_t terrain = hexes[y * kMapSize + x].terrain;
        if (terrain == kTerrainSea)
            sea |= 1 << d;
        else if (terrain == kTerrainShallows)
            shallows |= 1 << d;
    }
    // Shallows matter only when no neighbour is sea. With sea in directions 0 and 1 and shallows
    // in 2 the mask is 3, not 7. 255 means no water around, or no valid hex.
    return sea ? sea : shallows ? shallows : 255;
}

// Matches the whole mask, not single bits: a combination in none of the three lists, like the 255
// for no water, has no facing.
int GetNavalBaseFacing(int mask)
{
    static const uint8_t kFacingA[] = {1, 2, 3, 7, 35, 39, 47, 51, 55};
    static const uint8_t kFacingB[] = {8, 12, 24, 28, 30, 56, 62, 70};
    static const uint8_t kFacingC[] = {4, 6, 14, 15, 31};
    for (uint8_t m : kFacingA)
        if (m == mask)
            return kNavalFacingA;
    for (uint8_t m : kFacingB)
        if (m == mask)
            return kNavalFacingB;
    for (uint8_t m : kFacingC)
        if (m == mask)
            return kNavalFacingC;
    return kNavalFacingNone;
}

bool GetNavalBaseCell(int mask, int owner, int hexSize, bool hexFrame, SheetCell* cell)
{
    const int facing = GetNavalBaseFacing(mask);
    // Without a facing the base is drawn with its ordinary building cell, which still depends on
    // the owner.
    if (facing == kNavalFacingNone)
        return GetBuildingTileCell(kTerrainNavalBase, owner, hexSize, hexFrame, cell);
    if (!cell)
        return false;
    const int s = hexSize == 32 ? 32 : 16;
    const int f = hexFrame ? 3 * s : 0;
    // Three facings an owner: neutral from column 0, nation N from 3 N.
    const int first = owner >= 1 && owner <= 4 ? 3 * owner : 0;
    *cell = SheetCell{(first + facing) * s, 2 * s + f};
    return true;
}

SheetCell GetMarkCell(MapMark mark, int hexSize)
{
    const bool large = hexSize == 32;
    switch (mark) {
    case kMarkCrosshair:
        return large ? SheetCell{0, 12} : SheetCell{64, 12};
    case kMarkTarget:
        return large ? SheetCell{32, 12} : SheetCell{80, 12};
    case kMarkOutline:
        return large ? SheetCell{0, 44} : SheetCell{32, 44};
    case kMarkMesh:
        return large ? SheetCell{56, 44} : SheetCell{120, 44};
    case kMarkSolidHex:
    // An unknown mark gets the solid hex, the cell that RestoreHexBackground and InvertHexInBuffer
    // use as their shape mask.
    default:
        return large ? SheetCell{88, 44} : SheetCell{120, 60};
    }
}

// ---- drawing ------------------------------------------------------------------------

HexPoint ViewHexToPixel(int hexSize, int column, int row)
{
    const int s = hexSize == 32 ? 32 : 16;
    // Rows overlap by a quarter of the hex height, and odd rows shift right by half a hex. At size
    // 32, column 2 of row 3 is at x = 64 + 16 = 80 and y = 3 x 24 = 72.
    return {column * s + ((row & 1) ? s / 2 : 0), row * (s - s / 4)};
}

void DrawHexOutlineMark(const MapGraphics& g, int column, int row)
{
    DrawMarkAtHex(g, kMarkOutline, column, row, 0);
}

void DrawHexMeshMark(const MapGraphics& g, int column, int row)
{
    // The mesh has a key of its own: pixels equal to kMeshKey are left out, where the other marks
    // leave out 0.
    DrawMarkAtHex(g, kMarkMesh, column, row, kMeshKey);
}

void DrawCrosshairMarkAtHex(const MapGraphics& g, int column, int row)
{
    DrawMarkAtHex(g, kMarkCrosshair, column, row, 0);
}

void DrawTargetMarkAtHex(const MapGraphics& g, int column, int row)
{
    DrawMarkAtHex(g, kMarkTarget, column, row, 0);
}

void DrawPartyMarks(const MapGraphics& g, int column, int row, int count, bool flagA, bool flagB)
{
    // The offsets below fit a 32-pixel hex, so the small view shows neither the count nor the
    // state mark.
    if (g.view.hexSize != 32)
        return;
    const HexPoint at = ViewHexToPixel(32, column, row);
    // The digits stand side by side from 1, so a count of 3 takes the cell at 2 x kMarkDigitSize.
    // A count outside 1 to kMarkDigitCount shows no digit, but the state mark can still be drawn.
    if (count > 0 && count <= kMarkDigitCount && g.countSwitch)
        DrawMarkerRect(g, at.x + 20, at.y + 16, kMarkDigitSize * (count - 1), 0, kMarkDigitSize,
                       kMarkDigitSize, 0);
    // Both flags lead to the same mark, drawn once even when both are set.
    if (flagA || flagB)
        DrawMarkerRect(g, at.x + 8, at.y, kStateMarkLeft, 0, kStateMarkWidth, kStateMarkHeight, 0);
}

void CopyDibCellMasked(uint8_t* out, ptrdiff_t outStep, const uint8_t* from, ptrdiff_t fromStep,
                       const uint8_t* mask, ptrdiff_t maskStep, int width, int height,
                       uint8_t maskValue, uint8_t fill)
{
    // The steps are signed byte distances between rows, so a picture stored bottom-up is walked
    // with negative ones. The height is tested after a row is written, so it must be at least 1;
    // in return no pointer is moved beyond the last row.
    for (int y = 0;;) {
        for (int x = 0; x < width; ++x)
            out[x] = mask[x] == maskValue ? from[x] : fill;
        if (++y >= height)
            break;
        out += outStep;
        from += fromStep;
        mask += maskStep;
    }
}

void RestoreHexBackground(const MapGraphics& g, int column, int row)
{
    const int s = HexSizeOf(g);
    Image8* cell = CellOf(g);
    const SheetCell maskCell = GetMarkCell(kMarkSolidHex, s);
    if (!cell || !BufferReady(g) || !g.background || g.background->Empty() ||
        !Holds(g.markers, maskCell.left, maskCell.top, s, s))
        return;
    if (column < 0 || column >= kMapSize || row < 0 || row >= kMapSize)
        return;
    // The same hex has two positions: this one in the whole-map background, and a second one in
    // the buffer that takes the view origin into account.
    const HexPoint source = MapImageHexToPixel(GetMapImageHexSize(s), column, row);
    if (!Holds(g.background, source.x, source.y, s, s))
        return;
    // The hex's square of the background in the scratch cell, the key 0
    // outside the hex shape, then keyed into the buffer (clipped there).
    // Rows go downwards in the picture: up in memory in all three.
    const ptrdiff_t down = -1;
    CopyDibCellMasked(cell->PixelAddress(0, 0), down * static_cast<ptrdiff_t>(cell->RowBytes()),
                      g.background->PixelAddress(source.x, source.y),
                      down * static_cast<ptrdiff_t>(g.background->RowBytes()),
                      g.markers->PixelAddress(maskCell.left, maskCell.top),
                      down * static_cast<ptrdiff_t>(g.markers->RowBytes()), s, s, kHexMaskInside,
                      0);
    const HexPoint at = MapHexToBufferPixel(g, column, row);
    // Key 0 keeps the corners outside the hex shape from overwriting the neighbouring hexes. A
    // background pixel of value 0 inside the shape is left out in the same way.
    BlitDibClipped(g.buffer, at.x, at.y, s, s, ViewOf(cell), 0, 0, 0, 1);
}

void RestoreAllHexes(const MapGraphics& g)
{
    // Goes over the whole map wherever the view stands; hexes outside the buffer are dropped by
    // the clipping.
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column)
            RestoreHexBackground(g, column, row);
}

void DrawPartySpriteLarge(const MapGraphics& g, int x, int y, int weapon, int nation, int moved)
{
    DrawPartySprite(g, true, x, y, weapon, nation, moved);
}

void DrawPartySpriteSmall(const MapGraphics& g, int x, int y, int weapon, int nation, int moved)
{
    DrawPartySprite(g, false, x, y, weapon, nation, moved);
}

// Despite the function's name, x and y are pixels of the background picture, not a hex.
void DrawSiteAtHex(const MapGraphics& g, int x, int y, int kind, int owner)
{
    SheetCell cell;
    if (kind < 10 || kind == kTerrainRoad ||
        !GetBuildingTileCell(kind, owner, HexSizeOf(g), g.hexFrame, &cell))
        return;
    DrawTileIntoBackground(g, x, y, cell);
}

// x and y say where to draw, while column and row serve only to look at the neighbouring water.
// The hex's own terrain is not checked, so the caller must know it is a naval base. With null
// hexes the mask is 255 and the ordinary building cell is used.
void DrawTerrainAtHex(const MapGraphics& g, const MapHex* hexes, int x, int y, int column, int row,
                      int owner)
{
    SheetCell cell;
    if (!GetNavalBaseCell(GetNavalBaseWaterMask(hexes, column, row), owner, HexSizeOf(g),
                          g.hexFrame, &cell))
        return;
    DrawTileIntoBackground(g, x, y, cell);
}

void RedrawAllBuildings(const MapGraphics& g, const MapHex* hexes)
{
    if (!hexes)
        return;
    const MapImageHexSize hex = GetMapImageHexSize(HexSizeOf(g));
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column) {
            const MapHex& h = hexes[row * kMapSize + column];
            // Buildings without an owner are passed over, so the background keeps what it shows
            // there. Owned hexes that are not buildings are refused later by DrawSiteAtHex.
            if (h.owner == 0)
                continue;
            const HexPoint at = MapImageHexToPixel(hex, column, row);
            // A naval base needs its map position for the facing; for the other kinds the kind and
            // owner decide the cell.
            if (h.terrain == kTerrainNavalBase)
                DrawTerrainAtHex(g, hexes, at.x, at.y, column, row, h.owner);
            else
                DrawSiteAtHex(g, at.x, at.y, h.terrain, h.owner);
        }
}

bool InvertHexInBuffer(const MapGraphics& g, int column, int row, BufferRect* rect)
{
    const int s = HexSizeOf(g);
    const SheetCell maskCell = GetMarkCell(kMarkSolidHex, s);
    if (!BufferReady(g) || !Holds(g.markers, maskCell.left, maskCell.top, s, s) || column < 0 ||
        column >= kMapSize || row < 0 || row >= kMapSize)
        return false;
    const HexPoint at = MapHexToBufferPixel(g, column, row);
    if (!InvertDibByMask(g.buffer, at.x, at.y, s, s, ViewOf(g.markers), maskCell.left, maskCell.top,
                         0))
        return false;
    // Filled only on success, and with the full hex square, which can reach beyond the buffer at
    // its edges. Callers may pass null.
    if (rect)
        *rect = BufferRect{at.x, at.y, s, s};
    return true;
}

// ---- building overlays ------------------------------------------------------------------

bool GetBuildingOverlayCell(int kind, int hexSize, SheetCell* cell)
{
    if (kind < 10 || kind > 14 || !cell)
        return false;
    // The two sizes come from different sheets, the small cells being part of the 16-pixel terrain
    // sheet. Kind 12 is at (64, 0) for size 32 and at (224 + 32, 48) = (256, 48) for size 16. The
    // remainder changes nothing for the kinds admitted above.
    if (hexSize == 32)
        *cell = SheetCell{(kind - 10) * 32, 0};
    else
        *cell = SheetCell{224 + ((kind - 10) % 24) * 16, 48};
    return true;
}

void DrawBuildingOverlayOnBackground(const MapGraphics& g, int x, int y, int kind, int owner)
{
    const int s = HexSizeOf(g);
    SheetCell from;
    Image8* cell = CellOf(g);
    const Image8* sheet = s == 32 ? g.overlays : g.terrain16;
    // The palette index that marks the pixels to recolour differs between the two sheets, so it
    // has to be chosen together with the sheet.
    const uint8_t recoloured = s == 32 ? 255 : 249;
    // The owner range also guards the index into OwnerColorIndexes below. Unlike the building
    // cells, owner 5 has a colour here, and owner 0 gets no overlay.
    if (owner < 1 || owner > 5 || !g.background || !cell ||
        !GetBuildingOverlayCell(kind, s, &from) || !Holds(sheet, from.left, from.top, s, s))
        return;
    const uint8_t colour = OwnerColorIndexes[owner];
    // Every pixel of the scratch cell is rewritten, so nothing of an earlier sprite or hex
    // remains. Marked pixels take the owner's colour and the rest become 0, which the copy leaves
    // out.
    for (int py = 0; py < s; ++py)
        for (int px = 0; px < s; ++px)
            *cell->PixelAddress(px, py) =
                sheet->Pixel(from.left + px, from.top + py) == recoloured ? colour : 0;
    JtDIBitBlt(g.background, x, y, s, s, cell, 0, 0, 0);
}

// ---- copies out of the layer --------------------------------------------------------------

int CopyDibCellToMemory(const Image8& sheet, int left, int top, int width, int height, uint8_t* out,
                        size_t bytes)
{
    // Dividing the buffer size avoids a product that could overflow. For a 32 x 32 cell, 1024
    // bytes give 32 rows and pass, while 1023 give 31 and fail.
    if (!out || width <= 0 || height <= 0 || !Holds(&sheet, left, top, width, height) ||
        bytes / static_cast<size_t>(width) < static_cast<size_t>(height))
        return 0;
    // The output is packed from the top row down without padding, so each row's address is asked
    // for anew instead of copying the stored block in one piece.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(width),
                    sheet.PixelAddress(left, top + y), static_cast<size_t>(width));
    return 1;
}

bool GetHexRectInBuffer(const MapGraphics& g, int column, int row, BufferRect* rect)
{
    // Only the map's limits are checked, not the view's: a hex scrolled out of sight still returns
    // true, with a rectangle that may be negative or beyond the buffer.
    if (!BufferReady(g) || column < 0 || column >= kMapSize || row < 0 || row >= kMapSize)
        return false;
    const int s = HexSizeOf(g);
    const HexPoint at = MapHexToBufferPixel(g, column, row);
    if (rect)
        *rect = BufferRect{at.x, at.y, s, s};
    return true;
}

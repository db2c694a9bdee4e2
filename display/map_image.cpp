// The whole-map renderer on Image8 buffers, and procedural stand-in sheets.
#include "display/map_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Draws a hex map into an indexed-colour picture by copying cells out of terrain, beach and road
// sheets, and can paint simple sheets in the same cell layout. RenderMapImage runs a pass: it
// settles the colour table, prepares the picture, derives the coast pieces and fills the
// background, then sets up a MapImageRender that DrawAllHexes passes to DrawHex hex by hex. That
// struct is the shared state of a pass and holds plain pointers, so what it points to must outlive
// the drawing. Neighbour bits link the two halves: they choose the beach, road and river cells
// here, and the painting code lays its cells out by the same bits. A separate pair of functions
// counts buildings by owner.
constexpr uint8_t kTerrainPlain = 1;
constexpr uint8_t kTerrainSea = 8;

// A river does not count as water, so a sea hex gets a beach piece toward a river neighbour.
bool IsWater(uint8_t terrain)
{
    return terrain == kTerrainSea || terrain == kTerrainShallows;
}

// The terrain sheet's column of a ground kind (plain, desert, rough, forest,
// hill, mountain, sea, shallows: the kinds whose site icon index is below 8),
// or -1 for any other kind.
int GroundCellColumn(uint8_t terrain)
{
    // Codes 1 to 6 shift down by one, so 4 gives column 3. Sea has code 8 but column 6, so it
    // cannot share this formula.
    if (terrain >= 1 && terrain <= 6)
        return terrain - 1;
    if (terrain == kTerrainSea)
        return 6;
    if (terrain == kTerrainShallows)
        return 7;
    return -1;
}

// The ground drawn under a hex: its own ground cell, plain ground under roads
// and buildings, none for river (drawn with the river), kind 0 or unknown
// kinds (the white fill stays).
int GroundUnder(uint8_t terrain)
{
    const int column = GroundCellColumn(terrain);
    // Column 0 is a real cell (plain), so the test must be against -1 and not for a nonzero value.
    if (column >= 0)
        return column;
    // The range test relies on the building codes being consecutive, 10 to 14.
    if (terrain == kTerrainRoad || (terrain >= kBuildingCapital && terrain <= kBuildingNavalBase))
        return GroundCellColumn(kTerrainPlain);
    return -1;
}

// A keyed copy of one s x s cell of a sheet, when the whole cell lies in the
// sheet; a missing or short sheet leaves the target as it is.
void DrawCell(const MapImageRender& render, const Image8* sheet, int cellX, int cellY, HexPoint at)
{
    const int s = render.gMapImageHexSize.width;
    // cellX and cellY are pixel offsets, already multiplied by the cell size. At 32 pixels, column
    // 17 starts at 544, so the sheet must be at least 576 wide.
    if (!sheet || sheet->Empty() || cellX < 0 || cellY < 0 || cellX + s > sheet->Width() ||
        cellY + s > sheet->Height())
        return;
    JtDIBitBlt(render.target, at.x, at.y, s, s, sheet, cellX, cellY, 0);
}

} // namespace

void ComputeCoastLayers(const MapHex* hexes, CoastLayer* coast)
{
    // Zero means an empty slot. DrawHex reads twelve slots per hex while the loop below writes at
    // most six, and only for water, so the rest must be cleared here.
    std::memset(coast, 0, sizeof *coast);
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column) {
            const int index = row * kMapSize + column;
            if (!IsWater(hexes[index].terrain))
                continue;
            for (int d = 0; d < kHexDirections; ++d) {
                int nc = 0;
                int nr = 0;
                // Beyond the map's edge there is no neighbour and so no beach: the sea runs off
                // the picture.
                if (!GetMapImageNeighbour(column, row, d, &nc, &nr))
                    continue;
                const uint8_t t = hexes[nr * kMapSize + nc].terrain;
                if (IsWater(t) || t == kBuildingNavalBase)
                    continue;
                // The slot is the direction, the value the neighbour's bit plus 1, since 0 means
                // empty. Land to the west is direction 4 with bit 0, so slot 4 gets 1 and DrawHex
                // later takes beach column 0.
                coast->slots[index][d] = static_cast<uint8_t>(kHexNeighbourBit[d] + 1);
            }
        }
}

int RiverCellIndex(const MapHex* hexes, int column, int row)
{
    // Six neighbour bits give a mask of 0 to 63, which is directly the column in the 64-column
    // road sheet.
    int mask = 0;
    int rivers = 0;
    int waters = 0;
    int lastRiver = 0;
    int lastWater = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int nc = 0;
        int nr = 0;
        if (!GetMapImageNeighbour(column, row, d, &nc, &nr))
            continue;
        const uint8_t t = hexes[nr * kMapSize + nc].terrain;
        // The last direction seen is used only when its count is exactly one, and then it is the
        // sole such neighbour.
        if (t == kTerrainRiver) {
            mask |= 1 << kHexNeighbourBit[d];
            ++rivers;
            lastRiver = d;
        }
        if (IsWater(t)) {
            ++waters;
            lastWater = d;
        }
    }
    // A river neighbour to the west alone gives mask 1. With one water neighbour, say north-east
    // (bit 4), the result is 1 + 16 = 17; with none or several, the east bit is added instead,
    // giving 9, a straight line. With no river neighbour the mask stays 0, and with two or more,
    // water has no effect.
    if (rivers == 1)
        mask |= 1 << (waters == 1 ? kHexNeighbourBit[lastWater] : kHexOppositeBit[lastRiver]);
    return mask;
}

void DrawHex(const MapImageRender& render, int column, int row)
{
    const HexPoint at = MapImageHexToPixel(render.gMapImageHexSize, column, row);
    // A hex without a pixel position is turned away before column and row are used to index the
    // hex table.
    if (at.x == kNoHexPixel || !render.target || !render.hexes)
        return;
    const MapHex& hex = render.hexes[row * kMapSize + column];
    const int s = render.gMapImageHexSize.width;
    // Framed cells repeat the terrain layout three rows down, so at 32 pixels this is 96.
    const int f = render.hexFrame ? 3 * s : 0;
    const uint8_t t = hex.terrain;

    const int ground = GroundUnder(t);
    if (ground >= 0)
        DrawCell(render, render.sheets.terrain, ground * s, f, at);

    if (s == kMapImageHex32.width && t != 0) {
        const int index = row * kMapSize + column;
        // Slots run from high to low, so where pieces overlap the lower slot ends on top. The
        // coast pieces follow the editor's and so cover them.
        if (render.editor)
            for (int slot = kCoastSlots - 1; slot >= 0; --slot) {
                const int v = render.editor->slots[index][slot];
                if (v != 0)
                    DrawCell(render, render.sheets.beach, ((v - 1) % kCoastSlots) * s,
                             ((v - 1) / kCoastSlots) * s, at);
            }
        if (render.coast)
            for (int slot = kCoastSlots - 1; slot >= 0; --slot) {
                const int v = render.coast->slots[index][slot];
                // The stored value less 1 is the neighbour bit, which is the beach column. The
                // second row holds the framed pieces.
                if (v != 0)
                    DrawCell(render, render.sheets.beach, (v - 1) * s, render.hexFrame ? s : 0, at);
            }
    }

    // GroundUnder gives -1 for a river, so its plain ground (column 0) is drawn here. Coming after
    // the beach step, it covers editor pieces lying on this hex, and the river cell must follow it
    // to stay visible.
    if (t == kTerrainRiver) {
        DrawCell(render, render.sheets.terrain, 0, f, at);
        DrawCell(render, render.sheets.road, RiverCellIndex(render.hexes, column, row) * s, s, at);
    }

    // Drawn last, so a road crosses over a river in the same hex. Roads use row 0 of the sheet,
    // rivers row 1.
    if (hex.roads != 0)
        DrawCell(render, render.sheets.road, RoadCellIndex(hex.roads) * s, 0, at);
}

void DrawAllHexes(const MapImageRender& render)
{
    if (!render.target || !render.hexes)
        return;
    for (int row = 0; row < kMapSize; ++row)
        for (int column = 0; column < kMapSize; ++column)
            DrawHex(render, column, row);
}

void MakeGameColorTable(const Image8& terrainSheet, Rgbq out[256])
{
    // Copies 255 entries, indexes 0 to 254; the last one is set separately below. The sheet must
    // have a colour table, so RenderMapImage checks that it is not empty first.
    std::memcpy(out, terrainSheet.Colors(), 255 * sizeof(Rgbq));
    out[255] = Rgbq{0, 0, 0, 0};
}

namespace {

// The picture of one size with the colour table: kept when it has the size
// already (its table replaced), else made anew. false when it cannot be made.
bool PreparePicture(Image8* picture, const MapImageHexSize& hex, const Rgbq* colors)
{
    const int width = MapImageWidth(hex);
    const int height = MapImageHeight(hex);
    // A reused picture keeps its old pixels here; it is the caller's Fill that wipes them.
    if (picture->Width() == width && picture->Height() == height)
        std::memcpy(picture->Colors(), colors, 256 * sizeof(Rgbq));
    else
        *picture = Image8(width, height, colors);
    return !picture->Empty();
}

} // namespace

void SetHexSize(MapImageRender* render, MapImageHexSize hex)
{
    render->gMapImageHexSize = hex;
}

// The sheets must match the size given to SetHexSize, because DrawCell cuts cells by that size. A
// 32-pixel sheet in a 16-pixel pass would still fit the bounds check but yield quarter cells.
void SetTileSources(MapImageRender* render, Image8* target, const MapImageSheets& sheets)
{
    render->target = target;
    render->sheets = sheets;
}

int RenderMapImage(const MapImageSources& sources, bool large, Image8* picture)
{
    if (!sources.hexes || !picture)
        return 0;
    // Starts black, and stays so when there is neither a given table nor a usable terrain sheet.
    // The 32-pixel sheet supplies the colours for the small picture too, so both pictures share
    // one table.
    Rgbq colors[256] = {};
    if (sources.colors)
        std::memcpy(colors, sources.colors, sizeof colors);
    else if (sources.sheets32.terrain && !sources.sheets32.terrain->Empty())
        MakeGameColorTable(*sources.sheets32.terrain, colors);
    const MapImageHexSize hex = large ? kMapImageHex32 : kMapImageHex16;
    if (!PreparePicture(picture, hex, colors))
        return 0;
    // The coast depends on the terrain alone (the 16-pixel picture draws
    // none of it).
    std::unique_ptr<CoastLayer> coast(new CoastLayer);
    // The new layer's bytes are unset until this call, which writes the whole struct.
    ComputeCoastLayers(sources.hexes, coast.get());
    // Must come before the hexes: keyed copies and skipped cells leave pixels untouched, and a
    // reused picture would show its previous content there.
    picture->Fill(sources.whiteIndex);
    MapImageRender render;
    SetHexSize(&render, hex);
    SetTileSources(&render, picture, large ? sources.sheets32 : sources.sheets16);
    render.hexes = sources.hexes;
    // Borrowed from the unique_ptr above, so this pointer is good only until the function returns.
    render.coast = coast.get();
    render.editor = sources.editorLayer;
    render.hexFrame = sources.hexFrame;
    DrawAllHexes(render);
    return 1;
}

int RenderMapImages(const MapImageSources& sources, MapImages* images)
{
    if (!images)
        return 0;
    // The small picture is not attempted when the large one fails. When the small one fails, the
    // result is 0 although the large picture has already been redrawn.
    return RenderMapImage(sources, true, &images->large) &&
                   RenderMapImage(sources, false, &images->small)
               ? 1
               : 0;
}

bool HexShapeRowSpan(int size, int y, int* first, int* last)
{
    if (y < 0 || y >= size)
        return false;
    // For size 32 the band is 8 rows: row 0 covers columns 15 to 16, row 7 covers 1 to 30, rows 8
    // to 23 the full 0 to 31, and row 31 mirrors row 0. Each step inward adds two pixels per side.
    const int band = size / 4;
    const int d = y < band ? y : (y >= size - band ? size - 1 - y : band);
    if (d >= band) {
        *first = 0;
        *last = size - 1;
    } else {
        *first = size / 2 - 1 - 2 * d;
        *last = size / 2 + 2 * d;
    }
    return true;
}

// ---- stand-in sheets ----------------------------------------------------------

namespace {

// Colour indexes of the stand-in sheets.
enum : uint8_t {
    // Each index used for painting needs an entry in kPlaceholderColors, or it shows black. None
    // may be 0, the key index, since DrawCell would then leave those pixels out.
    kPaintOutline = 224,
    kPaintBuildingBase = 108,
    kPaintBeach = 110,
    kPaintRoad = 111,
    kPaintRiver = 112,
    kPaintPier = 113,
};
// Ground colours of the terrain sheet's columns 0..7.
const uint8_t kPaintGround[8] = {100, 101, 102, 103, 104, 105, 106, 107};
// Owner colours: neutral, then nations 1..4 (the game's owner colour indexes).
const uint8_t kPaintOwner[5] = {248, 252, 249, 31, 35};

struct PaletteEntry {
    uint8_t index, red, green, blue;
};
const PaletteEntry kPlaceholderColors[] = {
    {1, 128, 0, 0},       {2, 0, 128, 0},
    {3, 128, 128, 0},     {4, 0, 0, 128},
    {5, 128, 0, 128},     {6, 0, 128, 128},
    {7, 192, 192, 192},   {8, 192, 220, 192},
    {9, 166, 202, 240},   {kWhiteIndex, 255, 255, 255},
    {31, 40, 170, 60},    {35, 235, 205, 40},
    {100, 128, 192, 96},  {101, 230, 210, 140},
    {102, 168, 144, 104}, {103, 40, 112, 52},
    {104, 164, 160, 84},  {105, 132, 112, 100},
    {106, 32, 72, 168},   {107, 96, 152, 208},
    {108, 208, 204, 196}, {110, 240, 220, 150},
    {111, 150, 100, 60},  {112, 56, 120, 224},
    {113, 96, 72, 48},    {224, 24, 24, 24},
    {246, 255, 251, 240}, {247, 160, 160, 164},
    {248, 128, 128, 128}, {249, 255, 0, 0},
    {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255},
    {254, 0, 255, 255},   {255, 255, 255, 255},
};

void MakePlaceholderTable(Rgbq table[256])
{
    std::memset(table, 0, 256 * sizeof(Rgbq));
    // Rgbq takes blue first, while the list above is written red, green, blue. Indexes not listed
    // stay black from the memset.
    for (const PaletteEntry& e : kPlaceholderColors)
        table[e.index] = Rgbq{e.blue, e.green, e.red, 0};
}

bool InHexShape(int size, int x, int y)
{
    int first = 0;
    int last = 0;
    // Coordinates outside the box simply give false, which OutlineCell relies on when it probes x
    // - 1 or y + 1 at the cell's border. The order matters too: the span is set only when the row
    // is valid.
    return HexShapeRowSpan(size, y, &first, &last) && x >= first && x <= last;
}

void PutPixel(Image8* sheet, int x, int y, uint8_t index)
{
    if (uint8_t* p = sheet->PixelAddress(x, y))
        *p = index;
}

// Every pixel of the cell's hex shape for which inside(x, y) holds (cell
// coordinates, pixel centres at +0.5) gets the index.
template <typename Inside>
void PaintCell(Image8* sheet, int s, int cellColumn, int cellRow, uint8_t index, Inside inside)
{
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (InHexShape(s, x, y) && inside(x + 0.5, y + 0.5))
                PutPixel(sheet, cellColumn * s + x, cellRow * s + y, index);
}

void OutlineCell(Image8* sheet, int s, int cellColumn, int cellRow, uint8_t index)
{
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (InHexShape(s, x, y) && (!InHexShape(s, x - 1, y) || !InHexShape(s, x + 1, y) ||
                                        !InHexShape(s, x, y - 1) || !InHexShape(s, x, y + 1)))
                PutPixel(sheet, cellColumn * s + x, cellRow * s + y, index);
}

struct Point {
    double x, y;
};

double DistanceToSegment(Point p, Point a, Point b)
{
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    // t is the position of the nearest point along the segment, 0 at a and 1 at b, clamped so that
    // points past an end measure to that end. When a and b coincide, t is 0 and the result is the
    // distance to that point, which PaintLines uses for its hub.
    double t = length2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double dx = p.x - (a.x + t * vx);
    const double dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// Corners of the hex in its box, and the edge and edge midpoint of each mask
// bit (W 0, SW 1, SE 2, E 3, NE 4, NW 5).
struct HexEdges {
    Point from[6], to[6], middle[6], centre;
};

HexEdges GetHexEdges(int size)
{
    const double s = size;
    // Integer division on purpose matches the band of HexShapeRowSpan, so the corners agree with
    // the painted shape.
    const double b = size / 4;
    const Point top{s / 2, 0}, upperRight{s, b}, lowerRight{s, s - b}, bottom{s / 2, s},
        lowerLeft{0, s - b}, upperLeft{0, b};
    HexEdges e{};
    // Both arrays are in mask-bit order and must stay paired. At size 32, bit 4 (NE) runs from
    // (16, 0) to (32, 8), so its midpoint is (24, 4).
    const Point from[6] = {lowerLeft, bottom, lowerRight, upperRight, top, upperLeft};
    const Point to[6] = {upperLeft, lowerLeft, bottom, lowerRight, upperRight, top};
    for (int bit = 0; bit < 6; ++bit) {
        e.from[bit] = from[bit];
        e.to[bit] = to[bit];
        e.middle[bit] = Point{(from[bit].x + to[bit].x) / 2, (from[bit].y + to[bit].y) / 2};
    }
    e.centre = Point{s / 2, s / 2};
    return e;
}

// Lines from the centre to the edge midpoints of the mask's bits, with a
// round hub; an empty mask paints only the hub.
void PaintLines(Image8* sheet, int s, int cellColumn, int cellRow, int mask, double halfWidth,
                uint8_t index)
{
    const HexEdges e = GetHexEdges(s);
    PaintCell(sheet, s, cellColumn, cellRow, index, [&](double x, double y) {
        const Point p{x, y};
        // The segment from the centre to itself is a point, so this is a disc, half a pixel wider
        // than the lines to round off their joint.
        if (DistanceToSegment(p, e.centre, e.centre) <= halfWidth + 0.5)
            return true;
        for (int bit = 0; bit < 6; ++bit)
            if ((mask & (1 << bit)) && DistanceToSegment(p, e.centre, e.middle[bit]) <= halfWidth)
                return true;
        return false;
    });
}

// A building: opaque within the hex, light base, a block in the owner's
// colour whose size tells the kind (capital, air, army, naval base, city).
void PaintBuilding(Image8* sheet, int s, int cellColumn, int cellRow, int kindSlot, int owner)
{
    PaintCell(sheet, s, cellColumn, cellRow, kPaintBuildingBase,
              [](double, double) { return true; });
    // The slot is the sheet's column order, not the terrain kind less 10: the naval base is slot 3
    // here but kind 14. It must be 0 to 4.
    const double half[5] = {s * 0.30, s * 0.16, s * 0.22, s * 0.18, s * 0.25};
    const double h = half[kindSlot];
    const double c = s / 2.0;
    // The dark square reaches one pixel further than the owner's square painted next, which leaves
    // a rim. For slot 0 at size 32 the owner's square covers pixels 6 to 25 and the dark one 5 to
    // 26.
    PaintCell(sheet, s, cellColumn, cellRow, kPaintOutline, [&](double x, double y) {
        return std::fabs(x - c) <= h + 1 && std::fabs(y - c) <= h + 1;
    });
    PaintCell(sheet, s, cellColumn, cellRow, kPaintOwner[owner],
              [&](double x, double y) { return std::fabs(x - c) <= h && std::fabs(y - c) <= h; });
}

void MakeTerrainSheet(Image8* sheet, int s, const Rgbq* table)
{
    *sheet = Image8(kTerrainSheetColumns * s, kTerrainSheetRows * s, table);
    for (int framed = 0; framed < 2; ++framed) {
        // Rows 0 to 2 are unframed and 3 to 5 framed, the offset DrawHex applies for hexFrame.
        const int top = framed * 3;
        for (int column = 0; column < 8; ++column)
            PaintCell(sheet, s, column, top, kPaintGround[column],
                      [](double, double) { return true; });
        // Row 0: neutral buildings, then nation 1's; row 1: nations 2, 3, 4.
        for (int kind = 0; kind < kBuildingKindCount; ++kind) {
            PaintBuilding(sheet, s, 8 + kind, top, kind, 0);
            PaintBuilding(sheet, s, 13 + kind, top, kind, 1);
            // Five columns per nation: 2 takes 0 to 4, 3 takes 5 to 9 and 4 takes 10 to 14, which
            // leaves 15 to 17 for the icons.
            for (int nation = 2; nation <= 4; ++nation)
                PaintBuilding(sheet, s, (nation - 2) * 5 + kind, top + 1, kind, nation);
        }
        // Road icons (columns 15 and 16) and the river icon (column 17).
        for (int column = 15; column <= 17; ++column) {
            PaintCell(sheet, s, column, top + 1, kPaintGround[0],
                      [](double, double) { return true; });
            const bool river = column == 17;
            // Bits 0 and 3 make a straight line from west to east.
            PaintLines(sheet, s, column, top + 1, 1 | 8, river ? s / 8.0 : s / 12.0,
                       river ? kPaintRiver : kPaintRoad);
        }
        // Row 2: naval bases with a pier toward their water: facing A east,
        // B west, C north-east; neutral, then nations 1..4.
        const int pier[3] = {8, 1, 16};
        for (int owner = 0; owner < 5; ++owner)
            for (int facing = 0; facing < 3; ++facing) {
                // Three facings per owner, so owner 2 facing C is column 8 and the last used
                // column is 14.
                const int column = owner * 3 + facing;
                PaintBuilding(sheet, s, column, top + 2, 3, owner);
                // Painted after the building, or the base and block would cover the pier. The
                // masks 8, 1 and 16 are the east, west and north-east bits.
                PaintLines(sheet, s, column, top + 2, pier[facing], s / 16.0 + 0.5, kPaintPier);
            }
        // Frames come last because the cell fills cover the entire hex shape, edge pixels
        // included. The third row stops at column 15, as no naval base cell lies beyond it.
        if (framed)
            for (int row = top; row < top + 3; ++row)
                for (int column = 0; column < (row == top + 2 ? 15 : kTerrainSheetColumns);
                     ++column)
                    OutlineCell(sheet, s, column, row, kPaintOutline);
    }
}

void MakeBeachSheet(Image8* sheet, int s, const Rgbq* table)
{
    *sheet = Image8(kBeachSheetColumns * s, kBeachSheetRows * s, table);
    const HexEdges e = GetHexEdges(s);
    for (int row = 0; row < kBeachSheetRows; ++row)
        for (int bit = 0; bit < kBeachSheetColumns; ++bit) {
            // The column is the neighbour bit, which is what DrawHex gets from a coast slot less
            // 1. The strip is about 5.3 pixels deep at size 32 and 2.7 at size 16.
            PaintCell(sheet, s, bit, row, kPaintBeach, [&](double x, double y) {
                return DistanceToSegment(Point{x, y}, e.from[bit], e.to[bit]) < s / 6.0;
            });
            if (row == 1)
                OutlineCell(sheet, s, bit, row, kPaintOutline);
        }
}

void MakeRoadSheet(Image8* sheet, int s, const Rgbq* table)
{
    *sheet = Image8(kRoadSheetColumns * s, kRoadSheetRows * s, table);
    for (int mask = 0; mask < kRoadSheetColumns; ++mask) {
        // Road cell 0 is left unpainted because DrawHex draws no road for an empty mask. River
        // cell 0 is needed: a river hex without river neighbours uses it and shows just the hub.
        if (mask != 0)
            PaintLines(sheet, s, mask, 0, mask, s / 12.0, kPaintRoad);
        PaintLines(sheet, s, mask, 1, mask, s / 8.0, kPaintRiver);
    }
}

} // namespace

void MakePlaceholderMapSheets(MapSheetSet* sheets)
{
    Rgbq table[256];
    MakePlaceholderTable(table);
    // The four arrays run in parallel, 32-pixel sheets first, so their order must stay the same.
    const int sizes[2] = {kMapImageHex32.width, kMapImageHex16.width};
    Image8* terrain[2] = {&sheets->terrain32, &sheets->terrain16};
    Image8* beach[2] = {&sheets->beach32, &sheets->beach16};
    Image8* road[2] = {&sheets->road32, &sheets->road16};
    for (int i = 0; i < 2; ++i) {
        MakeTerrainSheet(terrain[i], sizes[i], table);
        MakeBeachSheet(beach[i], sizes[i], table);
        MakeRoadSheet(road[i], sizes[i], table);
    }
}

// ---- buildings of a map image by owner -------------------------------------------------

int CountBuildingsByOwner(const MapHex* hexes, BuildingOwnerCounts* counts)
{
    // The table is cleared before hexes is checked, so a call without a map still leaves zero
    // counts and not old ones.
    if (!counts)
        return 0;
    *counts = BuildingOwnerCounts{};
    if (!hexes)
        return 0;
    int counted = 0;
    for (int i = 0; i < kHexCount; ++i) {
        const MapHex& hex = hexes[i];
        // Both ranges are checked before indexing, which keeps the row in 1 to 5 and the column in
        // 0 to 4. The map has 2304 hexes, so a 16-bit count cannot overflow.
        if (hex.terrain < 10 || hex.terrain > 14 || hex.owner < 1 || hex.owner > 5)
            continue;
        ++counts->count[hex.owner][hex.terrain - 10];
        ++counted;
    }
    return counted;
}

int GetBuildingCountByOwner(const BuildingOwnerCounts& counts, int owner, int kind)
{
    // Accepts the same ranges as CountBuildingsByOwner, so kind 14 of owner 5 reads row 5, column
    // 4, and nothing outside the table is read.
    if (owner < 1 || owner > 5 || kind < 10 || kind > 14)
        return 0;
    return counts.count[owner][kind - 10];
}

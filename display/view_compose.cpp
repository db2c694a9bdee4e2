// The map view's composition: display records, party layer, background copy.
#include "display/view_compose.h"

#include <algorithm>
#include <cstring>

#include "display/view_geometry.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/phases.h"

// Composes the map view in two stages: the map, party and building tables are condensed into one
// packed display record per hex, and the records are then painted as sprites and marks. The packed
// fields are stored low byte first, and the reader and writer must agree on that layout. DrawUnits
// and RedrawHexInBuffer rebuild the records of the whole map before they paint. CopyViewBackground
// overwrites the buffer with the map picture, so it has to come before the units are drawn.
DisplayHexFields ReadDisplayHex(const DisplayHex& record)
{
    const uint8_t* b = record.bytes;
    DisplayHexFields f;
    f.weapon = b[0] | b[1] << 8;
    f.nation = b[2];
    f.machines = b[3];
    f.flags = static_cast<uint32_t>(b[4]) | static_cast<uint32_t>(b[5]) << 8 |
              static_cast<uint32_t>(b[6]) << 16 | static_cast<uint32_t>(b[7]) << 24;
    return f;
}

void WriteDisplayHex(DisplayHex* record, const DisplayHexFields& f)
{
    uint8_t* b = record->bytes;
    b[0] = static_cast<uint8_t>(f.weapon);
    b[1] = static_cast<uint8_t>(f.weapon >> 8);
    b[2] = static_cast<uint8_t>(f.nation);
    b[3] = static_cast<uint8_t>(f.machines);
    // Shifts by 0, 8, 16 and 24 bits, so flags 0x0102 are stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<uint8_t>(f.flags >> (8 * i));
}

DisplayHex* GetDisplayHex(int column, int row)
{
    DisplayHex* table = GetHexDisplayTable();
    // Without the map check, column -1 would index the last hex of the row above.
    if (!table || !IsHexOnMap(column, row))
        return nullptr;
    return &table[row * kMapSize + column];
}

bool IsHexVisible(const MapHex* hex)
{
    return IsHexVisibleToViewer(hex);
}

void BuildDisplayHexes(int column, int row, int width, int height)
{
    if (!GetHexDisplayTable() || !GetMapHexTable())
        return;
    // The rectangle is clipped to the map: column -2 with width 5 covers columns 0 to 2.
    const int x0 = std::max(column, 0), x1 = std::min(column + width, static_cast<int>(kMapSize));
    const int y0 = std::max(row, 0), y1 = std::min(row + height, static_cast<int>(kMapSize));
    const bool acting = IsComputerActing();
    const ReachCell* reach = GetReachGrid();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            DisplayHex* record = GetDisplayHex(x, y);
            DisplayHexFields f = ReadDisplayHex(*record);
            // Only the target mark survives a rebuild, because nothing here could derive it again;
            // the other flags are set afresh below.
            f.flags &= kShowTarget;
            f.weapon = kNoWeapon;
            f.nation = 0;
            f.machines = 0;
            const MapHex* hex = GetMapHex(x, y);
            // A hidden hex keeps the empty values set above, so its party, cargo and housed marks
            // do not reach the drawing code.
            if (IsHexVisible(hex)) {
                f.flags |= kShowVisible;
                if (IsBuildingIndex(hex->building) &&
                    GetBuildingTable()[hex->building].parties[0] != kNoParty)
                    f.flags |= kShowHoused;
                if (IsPartyId(hex->party)) {
                    const Party& p = GetPartyTable()[hex->party];
                    if (p.weapon != kNoWeapon) {
                        f.nation = GetPartyNation(hex->party);
                        f.weapon = p.weapon;
                        f.machines = p.machines;
                        if (p.flags & kPartyActed)
                            f.flags |= kShowActed;
                        if (p.flags & kPartyCarriesCargo)
                            f.flags |= kShowCargo;
                    }
                }
            }
            // This stands outside the visibility test, so hidden hexes in reach are outlined too.
            // No range is marked while the computer acts.
            if (reach && reach[y * kMapSize + x].mark != 0 && !acting)
                f.flags |= kShowInRange;
            WriteDisplayHex(record, f);
        }
}

void DrawPartyAtHex(const MapGraphics& g, int column, int row, int weapon, int nation, int acted)
{
    const HexPoint at = ViewHexToPixel(g.view.hexSize, column, row);
    if (g.view.hexSize == 32)
        DrawPartySpriteLarge(g, at.x, at.y, weapon, nation, acted);
    else
        DrawPartySpriteSmall(g, at.x, at.y, weapon, nation, acted);
}

void DrawDisplayHex(const MapGraphics& g, int column, int row, bool targetMarksShown)
{
    const DisplayHex* record = GetDisplayHex(column, row);
    if (!record)
        return;
    const DisplayHexFields f = ReadDisplayHex(*record);
    // The drawing calls take positions relative to the view, while the record is looked up by map
    // position.
    const int c = column - g.view.column, r = row - g.view.row;
    int count = 0;
    if (f.weapon != kNoWeapon) {
        DrawPartyAtHex(g, c, r, static_cast<int>(f.weapon), static_cast<int>(f.nation),
                       f.flags & kShowActed);
        count = static_cast<int>(f.machines);
    }
    // Called even without a party, with count 0, since a housed mark can belong to a hex where no
    // party stands.
    DrawPartyMarks(g, c, r, count, (f.flags & kShowCargo) != 0, (f.flags & kShowHoused) != 0);
    if (!(f.flags & kShowVisible))
        DrawHexMeshMark(g, c, r);
    if (f.flags & kShowInRange)
        DrawHexOutlineMark(g, c, r);
    if ((f.flags & kShowTarget) && targetMarksShown)
        DrawCrosshairMarkAtHex(g, c, r);
}

void DrawUnits(const MapGraphics& g, bool targetMarksShown)
{
    BuildDisplayHexes(0, 0, kMapSize, kMapSize);
    // The range starts one row and column before the draw origin, so it can leave the map: origin
    // 0 begins at -1. Such positions are skipped.
    for (int row = gDrawOrigin[1] - 1; row <= gViewOrigin[1] + gDrawRows; ++row) {
        if (row < 0 || row >= kMapSize)
            continue;
        for (int column = gDrawOrigin[0] - 1; column <= gViewOrigin[0] + gDrawCols; ++column)
            if (column >= 0 && column < kMapSize)
                DrawDisplayHex(g, column, row, targetMarksShown);
    }
}

bool CopyViewBackground(const MapGraphics& g)
{
    if (!g.buffer.bits || g.buffer.width <= 0 || g.buffer.height == 0 || !g.background ||
        g.background->Empty())
        return false;
    const int s = g.view.hexSize == 32 ? 32 : 16;
    // Rows overlap by a quarter of a hex, giving a pitch of 24 for size 32 and 12 for size 16. Odd
    // rows are shifted by half a hex: view column 3, row 5 at size 32 starts at x 96 + 16 = 112, y
    // 120.
    const int pitch = s - s / 4;
    const int srcX = g.view.column * s + ((g.view.row & 1) ? s / 2 : 0);
    const int srcY = g.view.row * pitch;
    const int width = g.buffer.width, height = g.buffer.AbsHeight();
    // Where the view reaches past the picture, the copy leaves buffer pixels uncovered; clearing
    // first keeps the previous frame from showing there.
    if (srcX + width > g.background->Width() || srcY + height > g.background->Height())
        std::memset(g.buffer.bits, 0, static_cast<size_t>(g.buffer.RowBytes()) * height);
    Image8* background = g.background;
    BlitDibClipped(g.buffer, 0, 0, width, height, background->View(), srcX, srcY, 0, 0);
    return true;
}

void RedrawHexInBuffer(const MapGraphics& g, int column, int row, bool targetMarksShown)
{
    if (!IsHexOnMap(column, row))
        return;
    BuildDisplayHexes(0, 0, kMapSize, kMapSize);
    // The background goes back first, since drawing alone would leave an old sprite or mark in the
    // hex.
    RestoreHexBackground(g, column, row);
    DrawDisplayHex(g, column, row, targetMarksShown);
}

// The map cursor record.
#include "display/view_cursor.h"

#include "model/game_data.h"

// Keeps one shared snapshot of a map hex, with a flag telling whether it has been filled since the
// last clear. FillMapCursor copies the hex's fields and turns its party and building ids into
// table pointers, and the accessors read that copy. A later change to the hex's terrain, owner or
// ids does not show here until the cursor is filled again.
MapCursor gMapCursor = {0, 0, 0, 0, kNoBuilding, kNoParty, nullptr, nullptr, nullptr};

namespace {
bool gCursorSet = false;
} // namespace

bool FillMapCursor(int column, int row)
{
    if (!IsHexOnMap(column, row) || !GetMapHexTable())
        return false;
    MapHex* hex = GetMapHex(column, row);
    MapCursor& c = gMapCursor;
    c.x = static_cast<uint8_t>(column);
    c.y = static_cast<uint8_t>(row);
    c.terrain = hex->terrain;
    c.owner = hex->owner;
    c.building = hex->building;
    c.party = hex->party;
    c.hexRecord = hex;
    // The raw id stays in the party field even when it names no record, so use the pointer, not
    // the id, to reach the party.
    c.partyRecord = IsPartyId(c.party) ? &GetPartyTable()[c.party] : nullptr;
    c.buildingRecord =
        c.owner != 0 && IsBuildingIndex(c.building) ? &GetBuildingTable()[c.building] : nullptr;
    gCursorSet = true;
    return true;
}

void SetMapCursorParty(unsigned party)
{
    // Only the two party fields change; the hex, its building and the set flag stay as they were.
    gMapCursor.party = IsPartyId(party) ? static_cast<uint8_t>(party) : kNoParty;
    gMapCursor.partyRecord = IsPartyId(party) ? &GetPartyTable()[party] : nullptr;
}

void ClearMapCursor()
{
    gMapCursor = MapCursor{0, 0, 0, 0, kNoBuilding, kNoParty, nullptr, nullptr, nullptr};
    gCursorSet = false;
}

bool IsMapCursorSet()
{
    return gCursorSet;
}

void CopyMapCursor(MapCursor* out)
{
    if (out)
        *out = gMapCursor;
}

unsigned GetCursorHexXY()
{
    // Column 5, row 2 gives 5 + 2 * 256 = 517.
    return gMapCursor.x | gMapCursor.y << 8;
}

unsigned GetCursorTerrain()
{
    return gMapCursor.terrain;
}

unsigned GetCursorBuildingFlag()
{
    return gMapCursor.owner;
}

unsigned GetCursorBuildingIndex()
{
    return gMapCursor.building;
}

unsigned GetCursorPartyIndex()
{
    return gMapCursor.party;
}

Party* GetCursorParty()
{
    return gMapCursor.partyRecord;
}

MapHex* GetCursorHexInfoPointer()
{
    return gMapCursor.hexRecord;
}

// The map cursor: the hex last clicked or chosen on the map, which the
// information windows describe, with the terrain, building and party found
// there when it was set. The record holds pointers into the game tables, so
// it lives in memory only.
#pragma once

#include <cstdint>

#include "model/records.h"

struct MapCursor {
    uint8_t x;                // column 0-47
    uint8_t y;                // row 0-47
    uint32_t terrain;         // MapHex byte 0
    uint32_t owner;           // MapHex byte 1: non-zero exactly where a building stands
    uint8_t building;         // MapHex byte 3, 255 none
    uint8_t party;            // MapHex byte 2, 255 none
    Party* partyRecord;       // null when party is 255
    Building* buildingRecord; // null when owner is 0
    MapHex* hexRecord;
};

extern MapCursor gMapCursor;

// Every field from the hex's record. Safety change: a hex off the map leaves
// the cursor as it was (false). A building index or party id that names no
// record leaves that record pointer null.
bool FillMapCursor(int column, int row);
// The cursor's party id and record become the party's (255: none).
void SetMapCursorParty(unsigned party);
// Back to its turn-start state: leading fields 0, building and party 255,
// pointers null; no hex is then "set".
void ClearMapCursor();
// Whether a hex was set since the last clear.
bool IsMapCursorSet();

// The accessors of the information windows.
void CopyMapCursor(MapCursor* out);
// x | y << 8.
unsigned GetCursorHexXY();
unsigned GetCursorTerrain();
unsigned GetCursorBuildingFlag();
unsigned GetCursorBuildingIndex();
unsigned GetCursorPartyIndex();
Party* GetCursorParty();
MapHex* GetCursorHexInfoPointer();

// Every byte the file loaders may change (the game tables and the map
// comments), copied into one buffer so that a failed load can be shown to
// leave them as they were. Shared by the file tests and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/data_files.h"
#include "model/game_data.h"
#include "model/map_document.h"

inline void SnapshotGameTables(std::vector<uint8_t>& out)
{
    out.clear();
    auto add = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    add(GetGameHeader(), sizeof(GameHeader));
    add(GetBuildingTable(), sizeof(Building) * kBuildingCount);
    add(GetNationTable(), sizeof(Nation) * kNationCount);
    add(GetMapHexTable(), sizeof(MapHex) * kHexCount);
    add(GetHexByteLayer(), kHexCount);
    add(GetMapLabelTable(), sizeof(MapLabel) * kMapLabelCount);
    add(GetLabelTable(), sizeof(Label) * kLabelCount);
    add(GetPartyTable(), sizeof(Party) * kPartyCount);
    add(GetWarRecordTable(), sizeof(WarRecord) * kNationCount * kWarRecordTurns);
    add(GetMapCommentPages(), kCommentPageCount * kCommentPageBytes);
}

#include "model/state_hash.h"

#include <cstddef>

#include "model/game_data.h"
#include "model/records.h"

uint64_t HashBytesFnv1a(uint64_t hash, const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t HashGameState()
{
    uint64_t h = 14695981039346656037ull;
    // The side this machine's map shows is its own.
    GameHeader header = *GetGameHeader();
    header.viewingNation = 0;
    h = HashBytesFnv1a(h, &header, sizeof header);
    h = HashBytesFnv1a(h, GetBuildingTable(), sizeof(Building) * kBuildingCount);
    h = HashBytesFnv1a(h, GetNationTable(), sizeof(Nation) * kNationCount);
    h = HashBytesFnv1a(h, GetMapHexTable(), sizeof(MapHex) * kHexCount);
    h = HashBytesFnv1a(h, GetPartyTable(), sizeof(Party) * kPartyCount);
    // A label's comment is a note a person edits at one machine alone; the
    // label's other fields travel with every stick and removal.
    const Label* labels = GetLabelTable();
    for (int i = 0; i < kLabelCount; ++i)
        h = HashBytesFnv1a(h, &labels[i], offsetof(Label, comment));
    h = HashBytesFnv1a(h, GetMapLabelTable(), sizeof(MapLabel) * kMapLabelCount);
    h = HashBytesFnv1a(h, GetWarRecordTable(), sizeof(WarRecord) * kNationCount * kWarRecordTurns);
    return h;
}

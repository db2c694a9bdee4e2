// Shared pieces of the loader fuzz targets: the tables are allocated once,
// each input goes to a scratch file that the loader reads by path, every
// refused input must leave the tables exactly as they were, and every accepted
// one must leave them consistent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/data_files.h"
#include "model/game_data.h"
#include "model/invariants.h"
#include "model/map_document.h"
#include "tests/support/table_snapshot.h"

namespace fuzz {

// Tables, map document image and a scratch path of this process.
inline const char* Setup()
{
    static std::string path;
    if (path.empty()) {
        if (!AllocGameData() || !AllocMapDocumentImage())
            std::abort();
        // A memory-backed folder keeps the per-input file write off the disk
        // (several times the executions a second).
        const char* folder = std::getenv("TMPDIR");
        if (!folder || !*folder)
            folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/korvan-fuzz-" + std::to_string(static_cast<long>(getpid())) +
               ".bin";
    }
    return path.c_str();
}

inline void WriteInput(const char* path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Every byte the loaders may change. The snapshots reuse their buffers: a
// large allocation on every input would cost more than the load itself.
inline const std::vector<uint8_t>& SnapshotTables(std::vector<uint8_t>& out)
{
    SnapshotGameTables(out);
    return out;
}

inline const std::vector<uint8_t>& SnapshotDocument(std::vector<uint8_t>& out)
{
    out.assign(reinterpret_cast<const uint8_t*>(gMapImage),
               reinterpret_cast<const uint8_t*>(gMapImage) + sizeof(MapFile));
    for (int i = 0; i < kMapEditorLayerCount; ++i)
        out.insert(out.end(), gMapEditorLayers[i], gMapEditorLayers[i] + kMapEditorLayerBytes[i]);
    return out;
}

// Snapshot buffers of the targets: before and after a load.
inline std::vector<uint8_t>& Before()
{
    static std::vector<uint8_t> buffer;
    return buffer;
}
inline std::vector<uint8_t>& After()
{
    static std::vector<uint8_t> buffer;
    return buffer;
}

// An accepted game leaves the live tables consistent and playable.
inline bool LiveGameIsConsistent()
{
    const GameTablesView live = {GetGameHeader(),  GetBuildingTable(), GetNationTable(),
                                 GetMapHexTable(), GetPartyTable(),    GetLabelTable()};
    return CheckLoadableGame(live, nullptr, 0);
}

// An accepted map leaves the live hexes and buildings naming each other.
inline bool LiveMapIsConsistent()
{
    const GameTablesView live = {
        GetGameHeader(), GetBuildingTable(), GetNationTable(), GetMapHexTable(), nullptr, nullptr};
    return CheckTablesInvariants(live, nullptr, 0);
}

// An accepted map or game read into the map document has hexes and buildings
// that name each other (an editor's work file may be mid-edit).
inline bool DocumentMapIsConsistent(const MapFile& image)
{
    if (HasFileKindMagic(image.header, kDataFileTempMap))
        return true;
    const GameTablesView view = {&image.gameHeader, image.buildings, image.nations,
                                 image.hexes,       nullptr,         nullptr};
    return CheckTablesInvariants(view, nullptr, 0);
}

// A refused input that changed something is a finding.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace fuzz

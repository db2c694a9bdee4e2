// Fuzz target of the map file loader (LoadMapFile, with and without a
// caller's buffer) and of ApplyMapSections on an image in memory.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz::Setup();
    fuzz::WriteInput(path, data, size);
    fuzz::SnapshotTables(fuzz::Before());
    if (!LoadMapFile(path, nullptr))
        fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::LiveMapIsConsistent());
    fuzz::SnapshotTables(fuzz::Before());
    static MapFile buffer;
    if (!LoadMapFile(path, &buffer))
        fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::LiveMapIsConsistent());
    if (size == sizeof(MapFile)) {
        static std::vector<uint8_t> image;
        image.assign(data, data + size);
        fuzz::SnapshotTables(fuzz::Before());
        if (!ApplyMapSections(reinterpret_cast<const MapFile*>(image.data())))
            fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
        else
            fuzz::Require(fuzz::LiveMapIsConsistent());
    }
    return 0;
}

// Fuzz target of the map document's reader (ReadMapImage in modes 0, 1 and 2,
// LoadMapForPlay): a refused file changes neither the image nor the layers.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz::Setup();
    fuzz::WriteInput(path, data, size);
    MapDocument doc;
    static MapFile out;
    for (int mode : {kReadMapConvert, kReadMapWithLayers, kReadMapRaw}) {
        fuzz::SnapshotDocument(fuzz::Before());
        static MapFile previous;
        previous = out;
        if (!doc.ReadMapImage(&out, path, mode)) {
            fuzz::Require(fuzz::SnapshotDocument(fuzz::After()) == fuzz::Before());
            fuzz::Require(std::memcmp(&out, &previous, sizeof out) == 0);
        } else {
            fuzz::Require(fuzz::DocumentMapIsConsistent(out));
        }
    }
    fuzz::SnapshotDocument(fuzz::Before());
    if (!doc.LoadMapForPlay(path))
        fuzz::Require(fuzz::SnapshotDocument(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::DocumentMapIsConsistent(*gMapImage));
    return 0;
}

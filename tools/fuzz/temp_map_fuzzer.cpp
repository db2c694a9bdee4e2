// Fuzz target of the temporary-map loader (LoadTempMap): a refused file
// leaves the image as it was and the editor layers cleared.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz::Setup();
    fuzz::WriteInput(path, data, size);
    MapDocument doc;
    static MapFile image;
    image = *gMapImage;
    if (!doc.LoadTempMap(path)) {
        fuzz::Require(std::memcmp(gMapImage, &image, sizeof image) == 0);
        static const uint8_t zeros[kTempMapLayer0Bytes] = {};
        for (int i = 0; i < kMapEditorLayerCount; ++i)
            fuzz::Require(std::memcmp(gMapEditorLayers[i], zeros, kMapEditorLayerBytes[i]) == 0);
    }
    return 0;
}

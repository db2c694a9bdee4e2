// Timing of the whole-map pictures: both hex sizes (1552 x 1160 and 776 x 580)
// of a full 48 x 48 map, from the procedural sheets, as the game renders them
// once per map opened. Prints milliseconds per rendering of both pictures:
// the very first (cold caches), and the best of the repeats into new pictures
// and into pictures reused.
//
//   display_bench [--map FILE] [--repeats N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "display/map_image.h"
#include "model/map_document.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    std::string map = std::string(KORVAN_SOURCE_DIR) + "/resources/maps/large.qem";
    int repeats = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--map") == 0)
            map = argv[i + 1];
        else if (std::strcmp(argv[i], "--repeats") == 0)
            repeats = std::atoi(argv[i + 1]);
    }
    if (repeats < 1)
        repeats = 1;

    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    if (!document.ReadMapImage(image.get(), map.c_str(), kReadMapConvert)) {
        std::fprintf(stderr, "display_bench: cannot read %s\n", map.c_str());
        return 1;
    }
    MapSheetSet sheets;
    MakePlaceholderMapSheets(&sheets);
    MapImageSources sources;
    sources.hexes = image->hexes;
    sources.sheets32 = sheets.Sheets32();
    sources.sheets16 = sheets.Sheets16();

    MapImages pictures;
    auto start = std::chrono::steady_clock::now();
    if (!RenderMapImages(sources, &pictures))
        return 1;
    const double first = Milliseconds(start);
    double best = 0;
    for (int i = 0; i < repeats; ++i) {
        start = std::chrono::steady_clock::now();
        RenderMapImages(sources, &pictures);
        const double each = Milliseconds(start);
        if (i == 0 || each < best)
            best = each;
    }
    // Into new pictures each time, as the game does once per map opened.
    double fresh = 0;
    for (int i = 0; i < repeats; ++i) {
        start = std::chrono::steady_clock::now();
        MapImages made;
        RenderMapImages(sources, &made);
        const double each = Milliseconds(start);
        if (i == 0 || each < fresh)
            fresh = each;
    }
    std::printf("whole-map pictures (1552 x 1160 + 776 x 580) of %s\n", map.c_str());
    std::printf("first rendering (cold): %.3f ms\n", first);
    std::printf("best of %d into new pictures: %.3f ms\n", repeats, fresh);
    std::printf("best of %d into reused pictures: %.3f ms\n", repeats, best);
    return 0;
}

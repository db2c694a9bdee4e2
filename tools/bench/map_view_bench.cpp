// Timing of one map view composition in the 8-bit buffer, from the committed
// art: a 20 x 20-hex view at 32-pixel hexes (656 x 488 pixels), the
// background restored under every hex of the view and the one around it, the
// fog mesh on a third of them, and 160 parties with their sprites, count
// digits and state marks. Prints the median and best milliseconds of a
// composition, and of the same with RestoreAllHexes (every hex of the map,
// those outside the buffer clipped) in place of the view's hexes.
//
//   map_view_bench [--map FILE] [--repeats N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/bmp_codec.h"
#include "display/map_graphics.h"
#include "display/map_image.h"
#include "model/map_document.h"

namespace {

constexpr int kViewHexes = 20;
constexpr int kParties = 160;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

bool ReadArt(const char* relative, std::vector<uint8_t>* bytes)
{
    const std::string path = std::string(KORVAN_SOURCE_DIR) + "/resources/art/" + relative;
    if (LoadFileBytes(path.c_str(), bytes))
        return true;
    std::fprintf(stderr, "map_view_bench: cannot read %s\n", path.c_str());
    return false;
}

bool ReadArtImage(const char* relative, Image8* image)
{
    std::vector<uint8_t> bytes;
    return ReadArt(relative, &bytes) && ReadBmpImage8(bytes.data(), bytes.size(), image) == kDibOk;
}

struct ViewParty {
    int column, row, weapon, nation, moved, count;
    bool flagA, flagB;
};

// One composition as the map view does it: hexes of the view and one around,
// rows then columns; background first, then each hex's party, marks and mesh.
void ComposeView(const MapGraphics& g, const std::vector<ViewParty>& parties, bool restoreAll)
{
    if (restoreAll)
        RestoreAllHexes(g);
    else
        for (int row = g.view.row - 1; row <= g.view.row + kViewHexes; ++row)
            for (int column = g.view.column - 1; column <= g.view.column + kViewHexes; ++column)
                RestoreHexBackground(g, column, row);
    for (const ViewParty& p : parties) {
        const int c = p.column - g.view.column, r = p.row - g.view.row;
        const HexPoint at = ViewHexToPixel(32, c, r);
        DrawPartySpriteLarge(g, at.x, at.y, p.weapon, p.nation, p.moved);
        DrawPartyMarks(g, c, r, p.count, p.flagA, p.flagB);
    }
    for (int r = -1; r <= kViewHexes; ++r)
        for (int c = -1; c <= kViewHexes; ++c)
            if ((c + 2 * r) % 3 == 0)
                DrawHexMeshMark(g, c, r);
}

} // namespace

int main(int argc, char** argv)
{
    std::string map = std::string(KORVAN_SOURCE_DIR) + "/resources/maps/large.qem";
    int repeats = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--map") == 0)
            map = argv[i + 1];
        else if (std::strcmp(argv[i], "--repeats") == 0)
            repeats = std::atoi(argv[i + 1]);
    }
    repeats = std::max(repeats, 1);

    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    if (!document.ReadMapImage(image.get(), map.c_str(), kReadMapConvert)) {
        std::fprintf(stderr, "map_view_bench: cannot read %s\n", map.c_str());
        return 1;
    }
    Image8 terrain32, terrain16, beach32, beach16, road32, road16, markers, cell32, cell16;
    std::vector<uint8_t> largeSprites, smallSprites;
    if (!ReadArtImage("program/terares.bmp", &terrain32) ||
        !ReadArtImage("program/terare16.bmp", &terrain16) ||
        !ReadArtImage("resources/Beach_32.bmp", &beach32) ||
        !ReadArtImage("resources/Beach_16.bmp", &beach16) ||
        !ReadArtImage("program/Road_32.bmp", &road32) ||
        !ReadArtImage("program/Road_16.bmp", &road16) ||
        !ReadArtImage("resources/8011_marks.bmp", &markers) ||
        !ReadArtImage("resources/8012_cell32.bmp", &cell32) ||
        !ReadArtImage("resources/8013_cell16.bmp", &cell16) ||
        !ReadArt("program/unitl.bmp", &largeSprites) ||
        !ReadArt("program/units.bmp", &smallSprites))
        return 1;
    UnitSpriteBlock sprites;
    if (!LoadUnitSprites(largeSprites.data(), largeSprites.size(), smallSprites.data(),
                         smallSprites.size(), &sprites)) {
        std::fprintf(stderr, "map_view_bench: the sprite sheets were refused\n");
        return 1;
    }

    // The background: the map's whole-map picture with its buildings.
    MapImageSources sources;
    sources.hexes = image->hexes;
    sources.sheets32 = {&terrain32, &beach32, &road32};
    sources.sheets16 = {&terrain16, &beach16, &road16};
    MapImages pictures;
    if (!RenderMapImages(sources, &pictures))
        return 1;

    std::vector<Weapon> weapons(kWeaponSlots);
    std::memset(weapons.data(), 0, weapons.size() * sizeof(Weapon));
    for (int i = 0; i < kWeaponSlots; ++i) {
        weapons[i].largeSprite = static_cast<uint8_t>(i % kLargeSpriteCount);
        weapons[i].smallSprite = static_cast<uint8_t>(i % kSmallSpriteCount);
    }

    MapGraphics g;
    g.markers = &markers;
    g.terrain32 = &terrain32;
    g.terrain16 = &terrain16;
    g.cell32 = &cell32;
    g.cell16 = &cell16;
    g.background = &pictures.large;
    g.sprites = &sprites;
    g.weapons = weapons.data();
    g.weaponCount = kWeaponSlots;
    g.view = HexViewOrigin{32, 14, 14};
    RedrawAllBuildings(g, image->hexes);

    // The buffer of a 20 x 20-hex view, bottom-up as the program makes it.
    const int width = kViewHexes * 32 + 16, height = (kViewHexes - 1) * 24 + 32;
    std::vector<uint8_t> bits(static_cast<size_t>(RowBytes8(width)) * height, 0);
    g.buffer = PixelView{bits.data(), width, height};

    // 160 parties spread over the view's 400 hexes, one a hex.
    std::vector<ViewParty> parties;
    for (int i = 0; i < kParties; ++i) {
        const int hex = (i * 5) / 2;
        parties.push_back(ViewParty{g.view.column + hex % kViewHexes, g.view.row + hex / kViewHexes,
                                    i % kWeaponSlots, 1 + i % 4, i % 3 == 0, 1 + i % 10, i % 5 == 0,
                                    i % 7 == 0});
    }

    for (bool restoreAll : {false, true}) {
        std::vector<double> times;
        ComposeView(g, parties, restoreAll); // warm the caches
        for (int i = 0; i < repeats; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ComposeView(g, parties, restoreAll);
            times.push_back(Milliseconds(start));
        }
        std::sort(times.begin(), times.end());
        std::printf("%s: median %.3f ms, best %.3f ms (%d compositions of %d x %d pixels)\n",
                    restoreAll ? "RestoreAllHexes (2304 hexes, clipped)"
                               : "view hexes and one around (484)",
                    times[times.size() / 2], times.front(), repeats, width, height);
    }
    return 0;
}

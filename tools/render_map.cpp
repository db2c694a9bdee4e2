// render-map: renders the whole-map picture of a map or saved game as the
// game does when it opens the map, and writes it as a PNG (or, for a ".bmp"
// output, as the 8-bit BMP the game writes as "temp.bml" / "temp.bms").
//
//   render-map --map FILE(.qem/.ktm/.qeg/.tmp) --out FILE.png [--small]
//              [--art DIR] [--hex-frame 1]
//
// The sheets are read from DIR (default: the repository's resources/art),
// each found in DIR, DIR/program or DIR/resources, names matched without
// regard to case: "terares.bmp", "terare16.bmp", "Beach_32.bmp",
// "Beach_16.bmp", "Road_32.bmp", "Road_16.bmp". A sheet that is missing or
// unreadable is replaced by the plain procedural one, with a warning.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(KORVAN_HAVE_ZLIB)
#include <zlib.h>
#endif

#include "display/bmp_codec.h"
#include "display/map_image.h"
#include "model/map_document.h"

namespace {

namespace fs = std::filesystem;

// The defaults hold for options left off the command line; map and out have no default, and
// ParseOptions fails while either is still empty.
struct Options {
    std::string map;
    std::string out;
    // KORVAN_SOURCE_DIR is joined in when the tool is built, so on a machine without that source
    // tree --art has to name the sheets' folder.
    std::string art = std::string(KORVAN_SOURCE_DIR) + "/resources/art";
    bool small = false;
    bool hexFrame = false;
};

void PrintUsage()
{
    std::fprintf(stderr, "usage: render-map --map FILE --out FILE.png [--small] [--art DIR] "
                         "[--hex-frame 0|1]\n");
}

// Reads left to right, so a repeated option keeps its last value. An option that needs a value but
// stands last has hasValue false, matches no branch and ends in the final else, as an unknown word
// does. The value itself is taken as it comes: "--map --small" makes "--small" the map name.
bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--map" && hasValue)
            o->map = argv[++i];
        else if (arg == "--out" && hasValue)
            o->out = argv[++i];
        else if (arg == "--art" && hasValue)
            o->art = argv[++i];
        else if (arg == "--hex-frame" && hasValue)
            o->hexFrame = std::atoi(argv[++i]) != 0;
        else if (arg == "--small")
            o->small = true;
        else
            return false;
    }
    return !o->map.empty() && !o->out.empty();
}

// Compares byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char above 127 can give.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The sheet's file in DIR, DIR/program or DIR/resources; empty when none.
std::string FindSheet(const std::string& dir, const char* name)
{
    // The order is the precedence: a sheet lying directly in DIR wins over one of the same name in
    // the subfolders. The empty string stands for DIR itself.
    for (const char* sub : {"", "program", "resources"}) {
        const fs::path folder = *sub ? fs::path(dir) / sub : fs::path(dir);
        // With an error code, is_directory returns false for a missing folder instead of throwing,
        // so the search simply moves on to the next one.
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) &&
                SameNameIgnoringCase(entry.path().filename().string(), name))
                return entry.path().string();
    }
    return std::string();
}

// Loads one sheet over its stand-in; false (and a warning) keeps the stand-in.
bool LoadSheet(const std::string& dir, const char* name, int width, int height, Image8* sheet)
{
    const std::string path = FindSheet(dir, name);
    if (path.empty()) {
        std::fprintf(stderr, "render-map: warning: %s not found in %s; using a plain stand-in\n",
                     name, dir.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    Image8 loaded;
    if (!LoadFileBytes(path.c_str(), &bytes)) {
        std::fprintf(stderr, "render-map: warning: cannot read %s; using a plain stand-in\n",
                     path.c_str());
        return false;
    }
    const DibResult result = ReadBmpImage8(bytes.data(), bytes.size(), &loaded);
    if (result != kDibOk) {
        std::fprintf(stderr, "render-map: warning: %s: %s; using a plain stand-in\n", path.c_str(),
                     DibResultText(result));
        return false;
    }
    if (loaded.Width() != width || loaded.Height() != height)
        std::fprintf(stderr,
                     "render-map: warning: %s is %d x %d, the layout wants %d x %d (cells past "
                     "its edge stay white)\n",
                     path.c_str(), loaded.Width(), loaded.Height(), width, height);
    *sheet = std::move(loaded);
    return true;
}

// ---- PNG --------------------------------------------------------------------------

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG integers and the zlib checksum are stored high byte first: 576 becomes 00 00 02 40.
void PutBig32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data. That is why start is noted
// after the length is written. Exactly four type bytes are copied, without the string's
// terminator.
void PutChunk(std::vector<uint8_t>* png, const char type[4], const std::vector<uint8_t>& data)
{
    PutBig32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    PutBig32(png, Crc32(png->data() + start, png->size() - start));
}

// A zlib stream of the bytes: deflated by zlib when the tool was built with
// it, else in stored blocks (valid, only larger).
std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& raw)
{
#if defined(KORVAN_HAVE_ZLIB)
    // compressBound gives the worst-case size, so the buffer is large enough. compress2 then
    // overwrites size with the length really used, and the vector is cut to it. If it fails,
    // control falls through to the stored blocks.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) == Z_OK) {
        packed.resize(size);
        return packed;
    }
#endif
    // The two header bytes read as one number must be divisible by 31: 0x7801 is 30721, or 31 *
    // 991.
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    // A stored block holds at most 65535 bytes, so 150000 bytes go out as 65535, 65535 and 18930.
    // Testing at the end makes empty input still produce the one final block a valid stream needs.
    do {
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        out.push_back(at + n == raw.size() ? 1 : 0);
        // Length and its complement go low byte first, unlike the rest of the PNG: 18930 (0x49F2)
        // gives F2 49 0D B6.
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                   raw.begin() + static_cast<ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, which closes the stream. A single zero byte gives a =
    // 1 and b = 1, so 0x00010001.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(&out, (b << 16) | a);
    return out;
}

// An 8-bit indexed PNG of the picture, its colour table as the palette.
std::vector<uint8_t> EncodePng(const Image8& picture)
{
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> png(signature, signature + 8);
    std::vector<uint8_t> header;
    PutBig32(&header, static_cast<uint32_t>(picture.Width()));
    PutBig32(&header, static_cast<uint32_t>(picture.Height()));
    header.insert(header.end(),
                  {8, 3, 0, 0, 0}); // 8 bits, indexed, deflate, no filter, no interlace
    PutChunk(&png, "IHDR", header);
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) {
        const Rgbq& c = picture.Colors()[i];
        palette.insert(palette.end(), {c.red, c.green, c.blue});
    }
    PutChunk(&png, "PLTE", palette);
    // Rows top to bottom, each behind filter type 0.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(picture.Width() + 1) * picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        raw.push_back(0);
        // Each row's address is asked for separately and only Width() bytes are copied, so nothing
        // here depends on how rows are spaced or ordered in memory.
        const uint8_t* row = picture.PixelAddress(0, y);
        raw.insert(raw.end(), row, row + picture.Width());
    }
    PutChunk(&png, "IDAT", ZlibStream(raw));
    PutChunk(&png, "IEND", {});
    return png;
}

// The length test comes first because the subtraction would wrap for a text shorter than the
// suffix.
bool EndsWithIgnoringCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && SameNameIgnoringCase(text.substr(text.size() - n), suffix);
}

} // namespace

// Returns 2 for a bad command line, 1 when reading, rendering or writing fails, and 0 otherwise.
// Missing sheets only warn and leave the exit code alone.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        PrintUsage();
        return 2;
    }

    // Lives until main returns, so the hexes handed to the renderer below stay valid while it
    // works.
    std::unique_ptr<MapFile> image(new MapFile);
    MapDocument document;
    if (!document.ReadMapImage(image.get(), options.map.c_str(), kReadMapConvert)) {
        std::fprintf(stderr, "render-map: %s is not a readable map, saved game or temporary map\n",
                     options.map.c_str());
        return 1;
    }

    MapSheetSet sheets;
    // Must run before the LoadSheet calls, which leave a sheet as it is when they fail.
    MakePlaceholderMapSheets(&sheets);
    const bool terrainLoaded = LoadSheet(options.art, "terares.bmp", 576, 192, &sheets.terrain32);
    LoadSheet(options.art, "terare16.bmp", 288, 96, &sheets.terrain16);
    LoadSheet(options.art, "Beach_32.bmp", 192, 64, &sheets.beach32);
    LoadSheet(options.art, "Beach_16.bmp", 96, 32, &sheets.beach16);
    LoadSheet(options.art, "Road_32.bmp", 2048, 64, &sheets.road32);
    LoadSheet(options.art, "Road_16.bmp", 1024, 32, &sheets.road16);
    if (!terrainLoaded)
        std::fprintf(stderr, "render-map: warning: colours are the stand-in sheets' own\n");

    MapImageSources sources;
    sources.hexes = image->hexes;
    sources.hexFrame = options.hexFrame;
    // Taken after the last LoadSheet, so the renderer gets the sheets that were really loaded.
    sources.sheets32 = sheets.Sheets32();
    sources.sheets16 = sheets.Sheets16();
    MapImages pictures;
    // Both sizes are rendered in either case; --small only chooses which is written.
    if (!RenderMapImages(sources, &pictures)) {
        std::fprintf(stderr, "render-map: rendering failed\n");
        return 1;
    }
    const Image8& picture = options.small ? pictures.small : pictures.large;

    // Only the ending decides the format: any name not ending in ".bmp" gets PNG data, even
    // "map.jpg".
    const std::vector<uint8_t> bytes =
        EndsWithIgnoringCase(options.out, ".bmp") ? WriteBmpImage8(picture) : EncodePng(picture);
    // An empty result counts as failure and is tested first, so SaveFileBytes is not called with
    // nothing to write.
    if (bytes.empty() || !SaveFileBytes(options.out.c_str(), bytes)) {
        std::fprintf(stderr, "render-map: cannot write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", options.out.c_str(), picture.Width(), picture.Height());
    return 0;
}

// Map preview: the record of a selected file and its thumbnails.
#include "display/map_preview.h"

#include <cstring>

#include "common/sjis_text.h"
#include "display/text_helpers.h"

namespace {

// Copies a NUL-terminated text into out (outBytes >= 1), cut at a character
// boundary when it is too long.
void CopyTextBounded(char* out, size_t outBytes, const char* text)
{
    size_t written = 0;
    for (int n; (n = SjisCharBytes(text + written)) != 0; written += n) {
        if (written + n >= outBytes)
            break;
    }
    std::memcpy(out, text, written);
    out[written] = '\0';
}

} // namespace

bool IsPreviewableImage(const MapFile& image)
{
    return HasFileKindMagic(image.header, kDataFileMap) ||
           HasFileKindMagic(image.header, kDataFileGame);
}

int FillMapPreviewRecord(const MapFile& image, const char* path, MapPreviewRecord* out)
{
    if (!out || !path || !IsPreviewableImage(image))
        return 0;
    MapPreviewRecord record;
    std::memset(&record, 0, sizeof record);
    CopyTextBounded(record.path, sizeof record.path, path);
    CopyTextField(record.title, sizeof record.title, image.gameHeader.mapTitle,
                  sizeof image.gameHeader.mapTitle);
    for (size_t page = 0; page < kCommentPageCount; ++page)
        CopyTextField(record.comments[page], sizeof record.comments[page], image.comments[page],
                      kCommentPageBytes);
    record.fogOfWar = image.gameHeader.fogOfWar;
    record.difficulty = image.gameHeader.difficulty;
    for (int nation = 1; nation <= kNationCount; ++nation) {
        const uint8_t controller = image.nations[nation - 1].controller;
        if (controller != kControllerAbsent && controller != kControllerNotParticipating) {
            record.nationMask |= static_cast<uint16_t>(1u << (nation - 1));
            ++record.nationCount;
        }
    }
    // Only the 5 x 5 real cells count: a damaged file's records with another
    // kind or owner (not 255, not 0) would index outside the table.
    for (const Building& building : image.buildings) {
        if (building.kind < kBuildingCapital || building.kind > kBuildingNavalBase)
            continue;
        if (building.owner < 1 || building.owner > kPreviewOwners)
            continue;
        ++record.buildingCounts[building.owner - 1][building.kind - kBuildingCapital];
    }
    *out = record;
    return 1;
}

bool IsPreviewOf(const MapPreviewRecord* record, const char* path)
{
    if (!record || !path)
        return false;
    const void* end = std::memchr(record->path, '\0', sizeof record->path);
    const size_t length = end ? static_cast<const char*>(end) - record->path : sizeof record->path;
    return std::strncmp(path, record->path, length) == 0;
}

namespace {

// Where the two cell orders of the strip differ: the plain terrain cells of
// the terrain mode, the plain cells of the building mode, and the cell of a
// building without parties in the party mode.
struct ThumbnailCellOrder {
    bool groundZeroLast; // terrain mode: kind 0 takes cell 14, kind k cell k - 1
    int plainBuildingBase;
    int emptyBuildingCell;
};

constexpr ThumbnailCellOrder kPreviewCellOrder = {true, 14, 15};
constexpr ThumbnailCellOrder kDocumentCellOrder = {false, 15, 14};

int ThumbnailCellIn(const MapHex& hex, int mode, const ThumbnailCellOrder& order)
{
    const int t = hex.terrain;
    const int o = hex.owner;
    if (t > kTerrainRoad)
        return -1;
    const bool building = t >= 10;
    const bool ownerKnown = o <= kPreviewOwners;
    switch (mode) {
    case kThumbnailTerrain:
        if (!building)
            return !order.groundZeroLast ? t : t == 0 ? 14 : t - 1;
        return ownerKnown ? o + 9 : -1;
    case kThumbnailBuildings:
        if (!building)
            return t + order.plainBuildingBase;
        return ownerKnown ? o + 9 : -1;
    case kThumbnailParties:
        if (hex.party == kNoParty)
            return building ? order.emptyBuildingCell : t + 14;
        if (hex.party >= kPartyCount)
            return -1;
        return hex.party / kPartiesPerNation + 1 + 9;
    default:
        return -1;
    }
}

} // namespace

int MapThumbnailCell(const MapHex& hex, int mode)
{
    return ThumbnailCellIn(hex, mode, kPreviewCellOrder);
}

int MapDocumentThumbnailCell(const MapHex& hex, int mode)
{
    return ThumbnailCellIn(hex, mode, kDocumentCellOrder);
}

int DrawMapThumbnail(Image8* out, const MapHex* hexes, const Image8* strip, int mode)
{
    if (!out || !hexes || !strip || mode < kThumbnailTerrain || mode > kThumbnailParties)
        return 0;
    if (out->Width() != kThumbnailSize || out->Height() != kThumbnailSize)
        *out = Image8(kThumbnailSize, kThumbnailSize, strip->Colors());
    else
        std::memcpy(out->Colors(), strip->Colors(), 256 * sizeof(Rgbq));
    out->Fill(0);
    const int stripCells =
        strip->Height() >= kThumbnailCellSize ? strip->Width() / kThumbnailCellSize : 0;
    for (int row = 0; row < kMapSize; ++row) {
        for (int column = 0; column < kMapSize; ++column) {
            const int cell = MapThumbnailCell(hexes[row * kMapSize + column], mode);
            if (cell < 0 || cell >= stripCells)
                continue;
            CopyDibRect(out, column * kThumbnailCellSize, row * kThumbnailCellSize,
                        kThumbnailCellSize, kThumbnailCellSize, strip, cell * kThumbnailCellSize,
                        0);
        }
    }
    return 1;
}

// Map preview thumbnails of the file dialogs: the summary of a selected map
// or saved game (nations, fog, difficulty, buildings by owner and kind, title,
// comment pages, path) and its three 144 x 144 thumbnails, one 3 x 3 cell of
// the HQ colour strip ("HQTERA.BMP") a hex, rows not shifted: the terrain
// picture, the buildings and the parties.
//
// Every field of the file is untrusted: owners, kinds, terrain and party bytes
// outside their ranges are not counted and draw nothing, every text is copied
// bounded and terminated, and every pixel written lies inside the thumbnail.
// The Win32 side reads the file, turns the thumbnails into device bitmaps and
// keeps the record current.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/image8.h"
#include "model/data_files.h"
#include "model/records.h"

enum : int {
    kThumbnailCount = 3,
    kThumbnailTerrain = 0,
    kThumbnailBuildings = 1,
    kThumbnailParties = 2,
    kThumbnailCellSize = 3,
    kThumbnailSize = kMapSize * kThumbnailCellSize, // 144
    kPreviewOwners = 5,                             // owners 1..4, 5 neutral
    kPreviewKindColumns = 8,                        // kinds 10..14 in 0..4; 5..7 stay 0
    kPreviewTitleBytes = 33,
    kPreviewCommentBytes = 513,
    kPreviewPathBytes = 261,
};

// The summary of one file. The thumbnails are the Win32 side's device bitmaps
// (null when not made); the record is 2916 bytes with 4-byte handles.
struct MapPreviewRecord {
    void* thumbnails[kThumbnailCount];
    uint16_t nationMask; // bit n - 1: nation n's controller is neither 0 nor 1
    uint8_t fogOfWar;    // GameHeader byte 43
    uint8_t nationCount; // bits set in the mask
    uint8_t difficulty;  // GameHeader byte 53, 0..9
    uint8_t buildingCounts[kPreviewOwners][kPreviewKindColumns]; // [owner - 1][kind - 10]
    char title[kPreviewTitleBytes];
    char comments[kCommentPageCount][kPreviewCommentBytes];
    char path[kPreviewPathBytes];
};
static_assert(offsetof(MapPreviewRecord, nationMask) == kThumbnailCount * sizeof(void*) &&
                  offsetof(MapPreviewRecord, buildingCounts) ==
                      kThumbnailCount * sizeof(void*) + 5 &&
                  offsetof(MapPreviewRecord, path) == kThumbnailCount * sizeof(void*) + 2643,
              "MapPreviewRecord offsets");
static_assert(sizeof(void*) != 4 || sizeof(MapPreviewRecord) == 2916, "MapPreviewRecord");

// Whether the image's first 8 bytes are "ZRMAP20" or "ZRGAME2" with their
// NUL: the kinds a preview is made of (a saved game read in map form keeps
// its own header).
bool IsPreviewableImage(const MapFile& image);

// Fills *out from a map image (a saved game already converted to map form:
// its description line is comment page 0): path, title, comment pages, fog
// switch, difficulty, nation mask and count, building counts. Buildings count
// only with a kind of 10..14 and an owner of 1..5 (kind 255 is an empty
// record, owner 0 nobody's). The thumbnails are set null. 1 when made; 0
// (out unchanged) for an image of another kind or a null argument. A path
// longer than 260 bytes is cut at a character boundary.
int FillMapPreviewRecord(const MapFile& image, const char* path, MapPreviewRecord* out);

// Whether path begins with the record's path (over the record path's length).
bool IsPreviewOf(const MapPreviewRecord* record, const char* path);

// The strip cell of a hex in a thumbnail mode, -1 when it has none:
// - mode 0 (terrain): terrain 1..9 -> terrain - 1; 10..15 -> owner + 9;
// - mode 1 (buildings): terrain 0..9 -> terrain + 14; 10..15 -> owner + 9;
// - mode 2 (parties): no party (255): terrain 0..9 -> terrain + 14, 10..15 ->
//   15 (grey); a party -> its nation + 9.
// Terrain 0 in mode 0 shows white (cell 14, as the HQ map draws it). Owners
// outside 0..5, terrain past 15, party ids past 159 and other modes give -1.
int MapThumbnailCell(const MapHex& hex, int mode);

// The strip cell of a hex in the older cell order of the map document's own
// thumbnails (nothing in the program draws them), -1 when it has none:
// - mode 0 (terrain): terrain 0..9 -> terrain; 10..15 -> owner + 9;
// - mode 1 (buildings): terrain 0..9 -> terrain + 15 (9 lies past the strip);
//   10..15 -> owner + 9;
// - mode 2 (parties): no party (255): terrain 0..9 -> terrain + 14, 10..15 ->
//   14 (white); a party -> its nation + 9.
// Owners outside 0..5, terrain past 15, party ids past 159 and other modes
// give -1.
int MapDocumentThumbnailCell(const MapHex& hex, int mode);

// Strip cells: 24 of 3 x 3 pixels side by side (72 x 3).
enum : int { kThumbnailStripCells = 24 };

// Draws a thumbnail of the 48 x 48 hexes into *out, made 144 x 144 with the
// strip's colour table: cell MapThumbnailCell of each hex at (column x 3,
// row x 3). A hex without a cell, or whose cell lies outside the strip,
// keeps index 0. 1 when drawn, 0 without hexes, strip or output (or a mode
// outside 0..2).
int DrawMapThumbnail(Image8* out, const MapHex* hexes, const Image8* strip, int mode);

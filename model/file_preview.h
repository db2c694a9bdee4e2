// What the file dialogs' preview pane shows of a map or saved game, read from
// the file without trusting it, and the small rules of the pane and of the
// dialogs' chosen paths that need no window: the comment text wrapped into
// list lines, which comment pages can be chosen, the kind of a file by its
// extension, and a chosen path split into drive, folder, name and extension.
//
// The reader never touches the game tables or the map document: a previewed
// file is only looked at. A file is previewed only when it is exactly the size
// of its kind and starts with that kind's magic; every field taken from it is
// bounded (texts cut and terminated, buildings counted only for real owners
// and kinds, the difficulty kept as it is and judged where it is shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

enum : int {
    kPreviewKindMap = 0,       // "ZRMAP20" (".qem", "map002.ktm")
    kPreviewKindSavedGame = 1, // "ZRGAME2" (".qeg", campaign ".zrf")
    kPreviewOwnerRows = 5,     // owners 1..4 and 5 neutral
    kPreviewKindSlots = 8,     // kinds 10..14 in 0..4; 5..7 stay 0
    kPreviewBuildingKinds = 5,
    kFilePreviewTitleBytes = 33,
    kPreviewPageBytes = 513,
    kPreviewPages = 5, // 0 the map's comment (a saved game's description), 1..4 the nations'
    kPreviewDifficulties = 10,
};

struct FilePreview {
    int kind;            // kPreviewKindMap or kPreviewKindSavedGame
    uint16_t nationMask; // bit n - 1: nation n takes part (controller neither 0 nor 1)
    uint8_t nationCount; // bits set in the mask
    uint8_t fogOfWar;
    uint8_t difficulty; // as stored; 0..9 are names and insignia
    uint8_t buildingCounts[kPreviewOwnerRows][kPreviewKindSlots]; // [owner - 1][kind - 10]
    char title[kFilePreviewTitleBytes];
    char pages[kPreviewPages][kPreviewPageBytes];
    MapHex hexes[kHexCount]; // for the thumbnails; values unchecked, drawn only when in range
};

// Fills *out from the bytes of a whole file. 1 when they are a map (41870
// bytes, "ZRMAP20") or a saved game (64778 bytes, "ZRGAME2"); otherwise 0
// and *out unchanged.
int ParseFilePreview(const void* data, size_t size, FilePreview* out);
// The same from a file; 0 (out unchanged) when it cannot be read or is
// larger than a saved game.
int ReadFilePreview(const char* path, FilePreview* out);

// The comment list's lines of a text: at most 22 bytes a line (23 when a
// double-byte character of code page 932 starts at the 22nd byte), a
// newline after text ends its line, newlines at a line's start are skipped,
// empty lines are not kept, at most 512 lines. The text ends at its first
// zero byte or after textBytes (at most 512) bytes. A CR is taken as part of
// a line break, so "\r\n" files show no stray marks.
std::vector<std::string> WrapCommentText(const char* text, size_t textBytes);
enum : int { kCommentLineBytes = 22, kCommentMaxLines = 512, kCommentTextBytes = 512 };

// Whether comment page button `page` (0..4) can be chosen: page 0 always;
// pages 1..4 only for map files whose preview has nation `page` taking part.
bool IsPreviewPageEnabled(int fileKind, bool havePreview, uint16_t nationMask, int page);

// The kind of a file by its extension (with its dot), case ignored: ".qem"
// kPreviewKindMap, ".qeg" kPreviewKindSavedGame, anything else -1.
int FileKindOfExtension(const char* extension);

// A path split into its drive ("C:"), folder (with its trailing separator),
// name (without extension) and extension (with its dot), each cut to its
// buffer at a character boundary. Separators are '\\' and '/'; a '\\' that is
// the second byte of a double-byte character is not one.
struct SplitPath {
    char drive[5];
    char dir[256];
    char name[512];
    char ext[256];
};
void SplitFilePath(const char* path, SplitPath* out);

// The data files: maps (".qem", "map002.ktm"), saved games (".qeg"), campaign
// files (".zrc" record, ".zrf" game) and temporary maps ("*.tmp"). Each is a
// fixed-size image of the game tables behind a 16-byte header whose magic
// names the file kind; the records are copied byte for byte at fixed offsets.
//
// Every file is untrusted. A loader reads the whole file into a staging image,
// checks magic, code, size and every index and coordinate the game will use,
// and only then copies the sections into the live tables; a bad file changes
// nothing. A save writes its complete image to a temporary file in the same
// folder and swaps it in, so a failed save leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/lib_file.h"
#include "model/records.h"

// File kinds: indexes of FileKindMagics.
enum : int {
    kDataFileMap = 0,      // "ZRMAP20": ".qem", "map002.ktm", "temp.qem"
    kDataFileGame = 1,     // "ZRGAME2": ".qeg" and campaign ".zrf"
    kDataFileCampaign = 2, // "ZRCAMP1": campaign record ".zrc"
    kDataFileWeapon = 3,   // "ZRWPNIN": built-in weapon table
    kDataFileProduct = 4,  // "ZRPRDCT": production types, "product.zrp"
    kDataFileTempMap = 5,  // "ZRTMPMP": temporary map "*.tmp"
    kDataFileKindCount = 6,
};

// Header code bytes.
enum : uint8_t {
    kFileCodeMap = 0,
    kFileCodeWeapon = 3,
    kFileCodeGame = 4,
    kFileCodeCampaign = 5,
};

enum : size_t {
    kDataFileHeaderBytes = 16,
    kCommentPageBytes = 512,
    kCommentPageCount = 5,
    kMapFileBytes = 41870,
    kGameFileBytes = 64778,
    kCampaignRecordBytes = 1347,
    // Editor layers that follow the map image in a temporary map.
    kTempMapLayer0Bytes = 27648,
    kTempMapLayer1Bytes = 2304,
    kTempMapLayer2Bytes = 27648,
    kTempMapFileBytes =
        kMapFileBytes + kTempMapLayer0Bytes + kTempMapLayer1Bytes + kTempMapLayer2Bytes, // 99470
    kMapFileSectionCount = 6,
    kGameFileSectionCount = 8,
};

#pragma pack(push, 1)

struct DataFileHeader {
    char magic[8]; // 7 characters and a NUL (FileKindMagics)
    uint8_t code;
    uint8_t version; // 1 from WriteHeadder and SaveGameFile, 0 from the map document
    uint8_t bytes10[4];
    uint8_t byte14; // 100 in files of the map document
    uint8_t byte15;
};

struct MapFile {
    DataFileHeader header;
    char comments[kCommentPageCount][kCommentPageBytes]; // section 0
    GameHeader gameHeader;                               // section 1
    Building buildings[kBuildingCount];                  // section 2
    Nation nations[kNationCount];                        // section 3
    MapHex hexes[kHexCount];                             // section 4
    uint8_t hexBytes[kHexCount];                         // section 5
    MapLabel mapLabels[kMapLabelCount];
};

struct GameFile {
    DataFileHeader header;
    char description[512];                                // section 0
    GameHeader gameHeader;                                // section 1
    Building buildings[kBuildingCount];                   // section 2
    Nation nations[kNationCount];                         // section 3
    MapHex hexes[kHexCount];                              // section 4
    uint8_t hexBytes[kHexCount];                          // section 5
    Party parties[kPartyCount];                           // section 6
    WarRecord warRecords[kNationCount * kWarRecordTurns]; // section 7
    MapLabel mapLabels[kMapLabelCount];
    Label labels[kLabelCount];
};

struct CampaignRecord {
    DataFileHeader header;
    uint8_t body[kCampaignRecordBytes - kDataFileHeaderBytes];
};

#pragma pack(pop)

static_assert(sizeof(DataFileHeader) == 16, "DataFileHeader");
static_assert(offsetof(DataFileHeader, code) == 8 && offsetof(DataFileHeader, version) == 9 &&
                  offsetof(DataFileHeader, byte14) == 14,
              "DataFileHeader offsets");
static_assert(sizeof(MapFile) == kMapFileBytes, "MapFile");
static_assert(offsetof(MapFile, comments) == 16 && offsetof(MapFile, gameHeader) == 2576 &&
                  offsetof(MapFile, buildings) == 2662 && offsetof(MapFile, nations) == 15462 &&
                  offsetof(MapFile, hexes) == 15942 && offsetof(MapFile, hexBytes) == 29766 &&
                  offsetof(MapFile, mapLabels) == 32070,
              "MapFile offsets");
static_assert(sizeof(GameFile) == kGameFileBytes, "GameFile");
static_assert(offsetof(GameFile, description) == 16 && offsetof(GameFile, gameHeader) == 528 &&
                  offsetof(GameFile, buildings) == 614 && offsetof(GameFile, nations) == 13414 &&
                  offsetof(GameFile, hexes) == 13894 && offsetof(GameFile, hexBytes) == 27718 &&
                  offsetof(GameFile, parties) == 30022 && offsetof(GameFile, warRecords) == 36262 &&
                  offsetof(GameFile, mapLabels) == 49998 && offsetof(GameFile, labels) == 59798,
              "GameFile offsets");
static_assert(sizeof(CampaignRecord) == kCampaignRecordBytes, "CampaignRecord");

// The magics by file kind, 8 bytes each (7 characters and a NUL).
extern const char FileKindMagics[kDataFileKindCount][8];
// Entry kind of FileKindMagics, or null for a kind outside 0..5.
const char* GetFileKindMagic(int kind);
// Whether the header's 8 magic bytes are those of the kind.
bool HasFileKindMagic(const DataFileHeader& header, int kind);

// Section tables: (offset, size) of the numbered sections of map and game
// files. kind 0 map, 1 game.
struct FileSection {
    uint32_t offset;
    uint32_t size;
};
extern const FileSection kMapFileSections[kMapFileSectionCount];
extern const FileSection kGameFileSections[kGameFileSectionCount];

// ---- whole files ------------------------------------------------------------
// Each returns 1 on success, 0 on failure; the callers report failures.

// Reads a map file (exactly 41870 bytes, "ZRMAP20", code 0) into buffer (the
// work area when null), checks it and copies header, buildings, nations,
// hexes, hex byte layer and map labels into the tables. With a caller's
// buffer (a map on its way to the network) every human controller (2) in the
// image becomes computer (3) and nation i gets music track i first.
int LoadMapFile(const char* path, MapFile* buffer);
// The same six copies from an image in memory, after the same checks.
int ApplyMapSections(const MapFile* image);
// Writes the six tables as a map file with a "ZRMAP20" header (code 0,
// version 0, byte 14 = 100) and the map's own comment pages.
int SaveMapFile(const char* path);

// Reads a saved game (exactly 64778 bytes, "ZRGAME2", code 4 or 5) into
// buffer (the work area when null), checks it and copies the nine sections.
int LoadGameFile(const char* path, GameFile* buffer);
int ApplyGameSections(const GameFile* image);
// Writes the tables as a saved game: "ZRGAME2", code 4, version 1, the
// description line of the UI port. Fails when the file does not exist yet
// (GameFileOp mode 2 creates it), as the save flow expects.
int SaveGameFile(const char* path);
// GameFileOp modes 2 and 8: creates the file when missing and saves the game
// in it. A file this call created is removed again when the save fails. No
// message; the callers report.
int CreateAndSaveGameFile(const char* path);

// Stamps the 16-byte header (magic of kind, the code, version 1, zeros) over
// the start of an existing file. A file that cannot be opened shows error 103
// with the caption "WriteHeadder".
int WriteHeadder(const char* path, int kind, int code);

// Mode 2 creates the file empty when it is missing, 4 loads the game, 8 saves
// it; other modes fail.
enum : int {
    kFileOpCreate = 2,
    kFileOpLoad = 4,
    kFileOpSave = 8,
    kFileOpOpen = 1,
    kFileOpClose = 16
};
int GameFileOp(const char* path, int mode);

// A campaign record file in use: a record file is written to a temporary file
// and swapped in when it is closed.
struct CampaignRecordFile {
    LibFile file;
    bool staging = false; // created through mode 2: writes go to a temporary file
    bool failed = false;  // a write failed: closing discards the temporary file
    bool refused = false; // mode 2 was answered Cancel at the overwrite question
    char path[272] = {};
};
// Mode 1 opens the record file for reading and writing, 2 creates it (asking
// string 22107 first when it exists; Cancel fails), 4 reads 1347 bytes into
// record, 8 writes them, 16 closes.
int CampaignRecordFileOp(CampaignRecordFile* handle, const char* path, CampaignRecord* record,
                         int mode);

// The save of a game: create, write, stamp (kind 1, code 4); error 103 with a
// blank caption on failure. The save of a campaign game: "<path>.zrc" (1347
// zero bytes, stamped kind 2, code 5) and "<path>.zrf" (the game, stamped kind
// 1, code 5); 0 at the first failure, without a message, and refused (when
// given) tells whether that was the person's Cancel at the overwrite question
// rather than a failure. A failed save keeps a file that was there before as
// it was and leaves no file where there was none.
int WriteGameSaveFiles(const char* path);
int WriteCampaignSaveFiles(const char* path, bool* refused = nullptr);

// ---- sections ---------------------------------------------------------------
// kind 0 map, 1 game; with a null handle the file is opened by path and closed
// again. Failures show warning 22001/22002/22003/22009/22010 with the path as
// subject. The section writer with a path rewrites the file as a whole.
int ReadFileSection(int kind, LibFile* handle, const char* path, int section, void* buffer);
int WriteFileSection(int kind, LibFile* handle, const char* path, int section, const void* data);
// The two 8-byte values at the start of a file.
int ReadFileStartValues(const char* path, uint8_t first[8], uint8_t second[8]);

// The comment pages of the map in the tables (5 x 512 bytes): set by every
// map load (a saved game gives its description line as page 0) and written by
// SaveMapFile.
const char* GetMapCommentPages();
void SetMapCommentPages(const char* pages);

// A campaign record file (1347 bytes, "ZRCAMP1", code 5), read whole and
// checked. Nothing in the program reads these files; the check keeps the
// reader safe all the same.
int LoadCampaignRecord(const char* path, CampaignRecord* record);

// ---- file helpers shared with the map document and the bitmap code ---------

// Reads a whole file of at most capacity bytes into buffer; false when it
// cannot be opened or read, or is longer than capacity.
bool ReadDataFileUpTo(const char* path, void* buffer, size_t capacity, size_t* length);
// Writes the pieces one after another as the new content of path, through a
// temporary file in the same folder that is swapped in only when every write
// succeeded.
struct FilePiece {
    const void* data;
    size_t size;
};
bool WriteDataFileAtomically(const char* path, const FilePiece* pieces, int count);
// Whether the file can be opened for reading.
bool DataFileExists(const char* path);
// Creates an empty file when none exists (an existing file is kept).
bool CreateDataFileIfMissing(const char* path);

// Chunked transfer: count bytes in pieces of at most 32768; the byte count, or
// 0 as soon as one piece comes short.
size_t ReadFileChunked(LibFile* file, void* buffer, size_t count);
size_t WriteFileChunked(LibFile* file, const void* data, size_t count);

// Image checks: whether every index and coordinate of the image is in range.
bool IsValidMapImage(const MapFile& image);
bool IsValidGameImage(const GameFile& image);
// The checks of the table sections both kinds share.
bool AreValidMapSections(const GameHeader& header, const Building* buildings, const Nation* nations,
                         const MapHex* hexes, const MapLabel* mapLabels);

// Test hook: once `bytes` bytes have been written by this layer, every further
// write fails (as a full disk would). A negative value turns the fault off.
void SetDataFileWriteFault(long bytes);
// Test hook: the flush to disk or the close that ends every written file
// reports a failure (the file is still closed), as a disk that fails at the
// last moment would; kDataFileFaultNone turns it off.
enum : int { kDataFileFaultNone = 0, kDataFileFaultFlush = 1, kDataFileFaultClose = 2 };
void SetDataFileFinishFault(int fault);

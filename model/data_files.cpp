// The data files: formats, checks, loaders and savers of map, game, campaign
// and temporary-map files, the header stamp and the section operations.
//
// How the files are read and written safely:
// - a loader accepts only a file of exactly its size with its magic and code,
//   and checks every index and coordinate of the image before anything is
//   copied into the tables, so a damaged or hostile file cannot put an
//   index out of range into them;
// - a load reads into a staging image (the work area or the caller's buffer)
//   so a bad file leaves the tables untouched;
// - every save writes a complete image to "<target>~new", flushes it to the
//   disk, checks its close and only then swaps it in, so a failed save keeps
//   the previous file and an old longer file loses its tail; SaveGameFile
//   writes the full header itself (WriteHeadder still stamps it afterwards,
//   as the save flow asks);
// - a save flow that creates its file (GameFileOp mode 2) removes it again
//   when a later step fails, so no empty file is left under a new name;
// - SaveMapFile writes a proper "ZRMAP20" header and the map's own comment
//   pages instead of whatever the work area held.
#include "model/data_files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/file_replace.h"
#include "model/game_data.h"
#include "model/invariants.h"
#include "model/ui_files.h"
#include "model/ui_notices.h"

const char FileKindMagics[kDataFileKindCount][8] = {
    {'Z', 'R', 'M', 'A', 'P', '2', '0', '\0'}, {'Z', 'R', 'G', 'A', 'M', 'E', '2', '\0'},
    {'Z', 'R', 'C', 'A', 'M', 'P', '1', '\0'}, {'Z', 'R', 'W', 'P', 'N', 'I', 'N', '\0'},
    {'Z', 'R', 'P', 'R', 'D', 'C', 'T', '\0'}, {'Z', 'R', 'T', 'M', 'P', 'M', 'P', '\0'},
};

const FileSection kMapFileSections[kMapFileSectionCount] = {
    {16, 2560}, {2576, 86}, {2662, 12800}, {15462, 480}, {15942, 13824}, {29766, 2304},
};

const FileSection kGameFileSections[kGameFileSectionCount] = {
    {16, 512},      {528, 86},     {614, 12800},  {13414, 480},
    {13894, 13824}, {27718, 2304}, {30022, 6240}, {36262, 13736},
};

namespace {

// Strings of the section operations' warnings.
enum : int {
    kStringCannotOpen = 22001,
    kStringCannotRead = 22002,
    kStringCannotWrite = 22003,
    kStringCannotSeek = 22009,
    kStringBadSeekSize = 22010,
    kStringOverwriteQuestion = 22107,
};
enum : int { kErrorCannotWrite = 103 };

// Reads let other readers in: two programs on one machine (a network game
// tried locally), or a file dialog's preview, read the same map at once.
constexpr uint32_t kModeRead = kLibFileModeReadExisting | kLibFileShareRead;
constexpr uint32_t kModeReadWrite = kLibFileReadWrite | kLibFileNoEffect;
constexpr uint32_t kModeCreate = kLibFileWrite | kLibFileCreate | kLibFileNoEffect;
constexpr uint32_t kModeCreateKeep = kLibFileModeWriteKeep;
// Largest file that the section writer rewrites whole.
constexpr size_t kMaxRewrittenFileBytes = 1048576;
constexpr size_t kChunkBytes = 32768;
constexpr size_t kPathBytes = 272;
const char kTempSuffix[] = "~new";

long gWriteFaultRemaining = -1;
int gFinishFault = kDataFileFaultNone;
char gMapComments[kCommentPageCount * kCommentPageBytes];

// Writes through the fault hook: once the allowance is spent a write stops
// short, as on a full disk.
bool WriteRaw(LibFile* file, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        size_t piece = size > kChunkBytes ? kChunkBytes : size;
        bool fault = false;
        if (gWriteFaultRemaining >= 0 && piece > static_cast<size_t>(gWriteFaultRemaining)) {
            piece = static_cast<size_t>(gWriteFaultRemaining);
            fault = true;
        }
        if (piece > 0) {
            int put = file->WriteLibFile(bytes, static_cast<uint32_t>(piece));
            if (put != static_cast<int>(piece))
                return false;
            if (gWriteFaultRemaining >= 0)
                gWriteFaultRemaining -= static_cast<long>(piece);
        }
        if (fault)
            return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

// Ends the writing of a file that is about to replace another: its data is
// handed to the disk before the rename makes it the file (else a crash just
// after the save can leave the new name on an empty file), and the close is
// checked. The file is closed in every case.
bool FinishWrittenFile(LibFile* file)
{
    bool flushed = file->FlushLibFile() != 0 && gFinishFault != kDataFileFaultFlush;
    bool closed = file->CloseLibFile() != 0 && gFinishFault != kDataFileFaultClose;
    return flushed && closed;
}

// A save that made its file removes it again when it fails: a name that had
// no file before is left without one, never with an empty or partial file.
void RemoveIfCreated(const char* path, bool existed)
{
    if (path && !existed)
        std::remove(path);
}

// Reads exactly size bytes; false on an error or a short read.
bool ReadRaw(LibFile* file, void* buffer, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        size_t piece = size > kChunkBytes ? kChunkBytes : size;
        int got = file->ReadLibFile(bytes, static_cast<uint32_t>(piece));
        if (got != static_cast<int>(piece))
            return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool MakeSuffixedPath(char* out, size_t size, const char* path, const char* suffix)
{
    int written = std::snprintf(out, size, "%s%s", path, suffix);
    return written >= 0 && static_cast<size_t>(written) < size;
}

// Reads a whole file of any size up to the limit into a vector.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* content, size_t limit)
{
    LibFile file;
    if (!file.OpenLibFile(path, kModeRead, nullptr))
        return false;
    content->clear();
    uint8_t piece[4096];
    for (;;) {
        int got = file.ReadLibFile(piece, sizeof piece);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (content->size() + static_cast<size_t>(got) > limit)
            return false;
        content->insert(content->end(), piece, piece + got);
    }
}

bool IsPartyRef(uint8_t id)
{
    return id < kPartyCount || id == kNoParty;
}

bool IsBuildingRef(uint8_t index)
{
    return index < kBuildingCount || index == kNoBuilding;
}

bool IsLabelRef(uint8_t slot)
{
    return slot < kLabelCount || slot == kNone8;
}

// A position on the map, or none (both coordinates 255).
bool IsHexOrNone(uint8_t x, uint8_t y)
{
    return (x < kMapSize && y < kMapSize) || (x == kNone8 && y == kNone8);
}

bool IsValidGameHeader(const GameHeader& header)
{
    return header.mapSize == kMapSize && header.turnLimit <= 100 && header.turn <= 100 &&
           header.currentNation <= kNationCount && header.viewingNation <= kNeutralNation &&
           (header.phase <= 5 || header.phase == kNone8) &&
           header.partyLimit <= kPartiesPerNation && header.difficulty <= 9;
}

bool IsValidBuilding(const Building& building)
{
    bool used = building.kind != kNone8;
    if (used && (building.kind < kBuildingCapital || building.kind > kBuildingNavalBase))
        return false;
    if (used ? !(building.x < kMapSize && building.y < kMapSize)
             : !IsHexOrNone(building.x, building.y))
        return false;
    if (building.owner > kNeutralNation || building.capacity > kBuildingPartySlots ||
        building.autoLabel > kLabelCount)
        return false;
    for (uint8_t id : building.parties)
        if (!IsPartyRef(id))
            return false;
    return true;
}

bool IsValidNation(const Nation& nation)
{
    return IsHexOrNone(nation.capitalX, nation.capitalY) &&
           nation.controller <= kControllerNetwork + 3 && nation.thinkLevel <= 3 &&
           nation.musicTrack <= 3 && nation.partySlots <= kPartiesPerNation &&
           nation.defeatedTurn <= 100 && (nation.annexedBy & 0x7F) <= kNationCount &&
           nation.productionType < kProductionTypeCount;
}

bool IsValidMapHex(const MapHex& hex)
{
    return hex.terrain < kTerrainKinds && hex.owner <= kNeutralNation && IsPartyRef(hex.party) &&
           IsBuildingRef(hex.building) && hex.roads < 64;
}

bool IsValidMapLabel(const MapLabel& label)
{
    return IsHexOrNone(label.x, label.y);
}

bool IsValidParty(const Party& party)
{
    if (!IsHexOrNone(party.x, party.y) || party.cargoCount > kCargoSlots ||
        !IsPartyRef(party.carrier))
        return false;
    for (uint8_t id : party.cargo)
        if (!IsPartyRef(id))
            return false;
    for (uint8_t slot : party.labels)
        if (!IsLabelRef(slot))
            return false;
    return true;
}

// A label in use names a party (target = id + 1, subject its weapon) or a
// building or plain hex (target = building index or kLabelTargetHex, subject
// its building kind or terrain kind, an index into the terrain table).
bool IsValidLabel(const Label& label)
{
    uint16_t target = label.target;
    uint16_t subject = label.subject;
    if (!IsHexOrNone(label.x, label.y) || label.owner > kNeutralNation || label.isHexLabel > 1 ||
        !(label.weaponType <= 18 || label.weaponType == kNone8))
        return false;
    if (target == kNone8)
        return subject <= 0xFF;
    if (label.isHexLabel)
        return (target < kBuildingCount || target == kLabelTargetHex) && subject < kTerrainKinds;
    return target >= 1 && target <= kPartyCount && subject < kNoWeapon;
}

bool HasMagicAndCode(const DataFileHeader& header, int kind, uint8_t code)
{
    return HasFileKindMagic(header, kind) && header.code == code;
}

void CopyMapSectionsToTables(const GameHeader& header, const Building* buildings,
                             const Nation* nations, const MapHex* hexes, const uint8_t* hexBytes,
                             const MapLabel* mapLabels)
{
    std::memcpy(GetGameHeader(), &header, sizeof header);
    std::memcpy(GetBuildingTable(), buildings, sizeof(Building) * kBuildingCount);
    std::memcpy(GetNationTable(), nations, sizeof(Nation) * kNationCount);
    std::memcpy(GetMapHexTable(), hexes, sizeof(MapHex) * kHexCount);
    std::memcpy(GetHexByteLayer(), hexBytes, kHexCount);
    std::memcpy(GetMapLabelTable(), mapLabels, sizeof(MapLabel) * kMapLabelCount);
}

bool HaveTables()
{
    return GetGameHeader() != nullptr && GetWorkArea() != nullptr;
}

void FillGameImage(GameFile* image, uint8_t code)
{
    std::memset(image, 0, sizeof *image);
    std::memcpy(image->header.magic, FileKindMagics[kDataFileGame], 8);
    image->header.code = code;
    image->header.version = 1;
    GameFiles()->FormatSaveDescription(image->description, sizeof image->description);
    image->description[sizeof image->description - 1] = '\0';
    std::memcpy(&image->gameHeader, GetGameHeader(), sizeof image->gameHeader);
    std::memcpy(image->buildings, GetBuildingTable(), sizeof image->buildings);
    std::memcpy(image->nations, GetNationTable(), sizeof image->nations);
    std::memcpy(image->hexes, GetMapHexTable(), sizeof image->hexes);
    std::memcpy(image->hexBytes, GetHexByteLayer(), sizeof image->hexBytes);
    std::memcpy(image->parties, GetPartyTable(), sizeof image->parties);
    std::memcpy(image->warRecords, GetWarRecordTable(), sizeof image->warRecords);
    std::memcpy(image->mapLabels, GetMapLabelTable(), sizeof image->mapLabels);
    std::memcpy(image->labels, GetLabelTable(), sizeof image->labels);
}

const FileSection* GetSection(int kind, int section)
{
    if (kind == kDataFileMap && section >= 0 && section < static_cast<int>(kMapFileSectionCount))
        return &kMapFileSections[section];
    if (kind == kDataFileGame && section >= 0 && section < static_cast<int>(kGameFileSectionCount))
        return &kGameFileSections[section];
    return nullptr;
}

int Warn(int stringId, const char* path)
{
    GameNotices()->WarningMessageBox(stringId, nullptr, path ? path : "");
    return 0;
}

} // namespace

// ---- kinds and checks -------------------------------------------------------

const char* GetFileKindMagic(int kind)
{
    if (kind < 0 || kind >= kDataFileKindCount)
        return nullptr;
    return FileKindMagics[kind];
}

bool HasFileKindMagic(const DataFileHeader& header, int kind)
{
    const char* magic = GetFileKindMagic(kind);
    return magic && std::memcmp(header.magic, magic, 8) == 0;
}

bool AreValidMapSections(const GameHeader& header, const Building* buildings, const Nation* nations,
                         const MapHex* hexes, const MapLabel* mapLabels)
{
    if (!IsValidGameHeader(header))
        return false;
    for (int i = 0; i < kBuildingCount; ++i)
        if (!IsValidBuilding(buildings[i]))
            return false;
    for (int i = 0; i < kNationCount; ++i)
        if (!IsValidNation(nations[i]))
            return false;
    for (int i = 0; i < kHexCount; ++i)
        if (!IsValidMapHex(hexes[i]))
            return false;
    for (int i = 0; i < kMapLabelCount; ++i)
        if (!IsValidMapLabel(mapLabels[i]))
            return false;
    return true;
}

bool IsValidMapImage(const MapFile& image)
{
    if (!HasMagicAndCode(image.header, kDataFileMap, kFileCodeMap) ||
        !AreValidMapSections(image.gameHeader, image.buildings, image.nations, image.hexes,
                             image.mapLabels))
        return false;
    // Field by field is not enough: the hexes and buildings must name each
    // other as the rules keep them.
    const GameTablesView view = {&image.gameHeader, image.buildings, image.nations,
                                 image.hexes,       nullptr,         nullptr};
    return CheckTablesInvariants(view, nullptr, 0);
}

bool IsValidGameImage(const GameFile& image)
{
    if (!HasFileKindMagic(image.header, kDataFileGame) ||
        (image.header.code != kFileCodeGame && image.header.code != kFileCodeCampaign))
        return false;
    if (!AreValidMapSections(image.gameHeader, image.buildings, image.nations, image.hexes,
                             image.mapLabels))
        return false;
    for (int i = 0; i < kPartyCount; ++i)
        if (!IsValidParty(image.parties[i]))
            return false;
    for (int i = 0; i < kLabelCount; ++i)
        if (!IsValidLabel(image.labels[i]))
            return false;
    // The whole game as the rules keep it, before it replaces the live one.
    const GameTablesView view = {&image.gameHeader, image.buildings, image.nations,
                                 image.hexes,       image.parties,   image.labels};
    return CheckLoadableGame(view, nullptr, 0);
}

// ---- file helpers -----------------------------------------------------------

void SetDataFileWriteFault(long bytes)
{
    gWriteFaultRemaining = bytes < 0 ? -1 : bytes;
}

void SetDataFileFinishFault(int fault)
{
    gFinishFault = fault;
}

bool ReadDataFileUpTo(const char* path, void* buffer, size_t capacity, size_t* length)
{
    *length = 0;
    LibFile file;
    if (!path || !file.OpenLibFile(path, kModeRead, nullptr))
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < capacity) {
        size_t piece = capacity - total > kChunkBytes ? kChunkBytes : capacity - total;
        int got = file.ReadLibFile(bytes + total, static_cast<uint32_t>(piece));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    *length = total;
    if (total == capacity) {
        uint8_t extra;
        int got = file.ReadLibFile(&extra, 1);
        if (got != 0)
            return false; // longer than any file of this kind, or a read error
    }
    return true;
}

bool WriteDataFileAtomically(const char* path, const FilePiece* pieces, int count)
{
    char temp[kPathBytes];
    if (!path || !MakeSuffixedPath(temp, sizeof temp, path, kTempSuffix))
        return false;
    LibFile file;
    if (!file.OpenLibFile(temp, kModeCreate, nullptr))
        return false;
    bool ok = true;
    for (int i = 0; ok && i < count; ++i)
        ok = WriteRaw(&file, pieces[i].data, pieces[i].size);
    ok = FinishWrittenFile(&file) && ok;
    if (ok)
        ok = ReplaceFileAtomically(temp, path);
    if (!ok)
        std::remove(temp);
    return ok;
}

bool DataFileExists(const char* path)
{
    LibFile file;
    return path && file.OpenLibFile(path, kModeRead, nullptr) != 0;
}

bool CreateDataFileIfMissing(const char* path)
{
    if (DataFileExists(path))
        return true;
    LibFile file;
    return path && file.OpenLibFile(path, kModeCreateKeep, nullptr) != 0;
}

size_t ReadFileChunked(LibFile* file, void* buffer, size_t count)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        size_t piece = count - total > kChunkBytes ? kChunkBytes : count - total;
        int got = file->ReadLibFile(bytes + total, static_cast<uint32_t>(piece));
        if (got != static_cast<int>(piece))
            return 0;
        total += piece;
    }
    return total;
}

size_t WriteFileChunked(LibFile* file, const void* data, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t total = 0;
    while (total < count) {
        size_t piece = count - total > kChunkBytes ? kChunkBytes : count - total;
        if (!WriteRaw(file, bytes + total, piece))
            return 0;
        total += piece;
    }
    return total;
}

const char* GetMapCommentPages()
{
    return gMapComments;
}

void SetMapCommentPages(const char* pages)
{
    if (pages)
        std::memcpy(gMapComments, pages, sizeof gMapComments);
    else
        std::memset(gMapComments, 0, sizeof gMapComments);
}

// ---- maps -------------------------------------------------------------------

int ApplyMapSections(const MapFile* image)
{
    if (!image || !HaveTables() || !IsValidMapImage(*image))
        return 0;
    CopyMapSectionsToTables(image->gameHeader, image->buildings, image->nations, image->hexes,
                            image->hexBytes, image->mapLabels);
    SetMapCommentPages(image->comments[0]);
    return 1;
}

int LoadMapFile(const char* path, MapFile* buffer)
{
    if (!HaveTables())
        return 0;
    MapFile* image = buffer ? buffer : reinterpret_cast<MapFile*>(GetWorkArea());
    size_t length = 0;
    if (!ReadDataFileUpTo(path, image, sizeof *image, &length) || length != sizeof *image)
        return 0;
    if (!IsValidMapImage(*image))
        return 0;
    if (buffer) {
        // A map on its way to other machines: nobody here plays it by hand.
        for (int i = 0; i < kNationCount; ++i) {
            if (image->nations[i].controller == kControllerHuman)
                image->nations[i].controller = kControllerComputer;
            image->nations[i].musicTrack = static_cast<uint8_t>(i);
        }
    }
    return ApplyMapSections(image);
}

int SaveMapFile(const char* path)
{
    if (!HaveTables())
        return 0;
    MapFile* image = reinterpret_cast<MapFile*>(GetWorkArea());
    std::memset(image, 0, sizeof *image);
    std::memcpy(image->header.magic, FileKindMagics[kDataFileMap], 8);
    image->header.code = kFileCodeMap;
    image->header.version = 0;
    image->header.byte14 = 100;
    std::memcpy(image->comments, gMapComments, sizeof image->comments);
    std::memcpy(&image->gameHeader, GetGameHeader(), sizeof image->gameHeader);
    std::memcpy(image->buildings, GetBuildingTable(), sizeof image->buildings);
    std::memcpy(image->nations, GetNationTable(), sizeof image->nations);
    std::memcpy(image->hexes, GetMapHexTable(), sizeof image->hexes);
    std::memcpy(image->hexBytes, GetHexByteLayer(), sizeof image->hexBytes);
    std::memcpy(image->mapLabels, GetMapLabelTable(), sizeof image->mapLabels);
    FilePiece piece = {image, sizeof *image};
    return WriteDataFileAtomically(path, &piece, 1) ? 1 : 0;
}

// ---- games ------------------------------------------------------------------

int ApplyGameSections(const GameFile* image)
{
    if (!image || !HaveTables() || !IsValidGameImage(*image))
        return 0;
    CopyMapSectionsToTables(image->gameHeader, image->buildings, image->nations, image->hexes,
                            image->hexBytes, image->mapLabels);
    std::memcpy(GetWarRecordTable(), image->warRecords, sizeof image->warRecords);
    std::memcpy(GetPartyTable(), image->parties, sizeof image->parties);
    std::memcpy(GetLabelTable(), image->labels, sizeof image->labels);
    // The saved game's description stands as the first comment page.
    char pages[kCommentPageCount * kCommentPageBytes] = {};
    std::memcpy(pages, image->description, sizeof image->description);
    SetMapCommentPages(pages);
    return 1;
}

int LoadGameFile(const char* path, GameFile* buffer)
{
    if (!HaveTables())
        return 0;
    GameFile* image = buffer ? buffer : reinterpret_cast<GameFile*>(GetWorkArea());
    size_t length = 0;
    if (!ReadDataFileUpTo(path, image, sizeof *image, &length) || length != sizeof *image)
        return 0;
    return ApplyGameSections(image);
}

int SaveGameFile(const char* path)
{
    // As the save flow expects, the file must exist already (GameFileOp 2).
    if (!HaveTables() || !DataFileExists(path))
        return 0;
    GameFile* image = reinterpret_cast<GameFile*>(GetWorkArea());
    FillGameImage(image, kFileCodeGame);
    FilePiece piece = {image, sizeof *image};
    return WriteDataFileAtomically(path, &piece, 1) ? 1 : 0;
}

int CreateAndSaveGameFile(const char* path)
{
    const bool existed = path && PathExists(path);
    if (GameFileOp(path, kFileOpCreate) && GameFileOp(path, kFileOpSave))
        return 1;
    RemoveIfCreated(path, existed);
    return 0;
}

int WriteHeadder(const char* path, int kind, int code)
{
    const char* magic = GetFileKindMagic(kind);
    LibFile source;
    if (!magic || !path || !source.OpenLibFile(path, kModeReadWrite, nullptr)) {
        GameNotices()->ErrorMessageBox(kErrorCannotWrite, "WriteHeadder");
        return 0;
    }
    DataFileHeader header = {};
    std::memcpy(header.magic, magic, 8);
    header.code = static_cast<uint8_t>(code);
    header.version = 1;
    // The stamped file is written whole beside the old one, piece by piece
    // whatever its size, and swapped in: a stamp that fails halfway leaves
    // the file as it was.
    char temp[kPathBytes];
    LibFile out;
    if (!MakeSuffixedPath(temp, sizeof temp, path, kTempSuffix) ||
        !out.OpenLibFile(temp, kModeCreate, nullptr))
        return 0;
    bool ok = WriteRaw(&out, &header, sizeof header);
    uint8_t oldHeader[sizeof header];
    ok = ok && source.ReadLibFile(oldHeader, sizeof oldHeader) >= 0;
    std::vector<uint8_t> piece(kChunkBytes);
    while (ok) {
        const int got = source.ReadLibFile(piece.data(), static_cast<uint32_t>(piece.size()));
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteRaw(&out, piece.data(), static_cast<size_t>(got));
    }
    source.CloseLibFile();
    ok = FinishWrittenFile(&out) && ok;
    if (ok)
        ok = ReplaceFileAtomically(temp, path);
    if (!ok)
        std::remove(temp);
    return ok ? 1 : 0;
}

int GameFileOp(const char* path, int mode)
{
    switch (mode) {
    case kFileOpCreate:
        return CreateDataFileIfMissing(path) ? 1 : 0;
    case kFileOpLoad:
        return LoadGameFile(path, nullptr);
    case kFileOpSave:
        return SaveGameFile(path);
    default:
        return 0;
    }
}

// ---- campaign files ---------------------------------------------------------

int CampaignRecordFileOp(CampaignRecordFile* handle, const char* path, CampaignRecord* record,
                         int mode)
{
    if (!handle)
        return 0;
    switch (mode) {
    case kFileOpOpen:
        // In place: the record has a fixed size, so a write never leaves a tail.
        handle->staging = false;
        handle->failed = false;
        if (!path || !MakeSuffixedPath(handle->path, sizeof handle->path, path, ""))
            return 0;
        return handle->file.OpenLibFile(path, kModeReadWrite, nullptr);
    case kFileOpCreate: {
        if (!path || !MakeSuffixedPath(handle->path, sizeof handle->path, path, ""))
            return 0;
        handle->refused = false;
        if (DataFileExists(path) &&
            GameNotices()->ConfirmMessageBox(kStringOverwriteQuestion, nullptr) != kIdOk) {
            handle->refused = true;
            return 0;
        }
        char temp[kPathBytes];
        if (!MakeSuffixedPath(temp, sizeof temp, path, kTempSuffix))
            return 0;
        handle->staging = true;
        handle->failed = false;
        return handle->file.OpenLibFile(temp, kModeCreate, nullptr);
    }
    case kFileOpLoad:
        return handle->file.IsOpen() && record && ReadRaw(&handle->file, record, sizeof *record);
    case kFileOpSave:
        if (!handle->file.IsOpen() || !record)
            return 0;
        if (!WriteRaw(&handle->file, record, sizeof *record)) {
            handle->failed = true;
            return 0;
        }
        return 1;
    case kFileOpClose: {
        bool wasOpen = handle->file.IsOpen();
        if (!handle->staging)
            return handle->file.CloseLibFile() && wasOpen ? 1 : 0;
        if (wasOpen && !FinishWrittenFile(&handle->file))
            handle->failed = true;
        handle->file.CloseLibFile();
        handle->staging = false;
        char temp[kPathBytes];
        if (!MakeSuffixedPath(temp, sizeof temp, handle->path, kTempSuffix))
            return 0;
        if (wasOpen && !handle->failed && ReplaceFileAtomically(temp, handle->path))
            return 1;
        std::remove(temp);
        return 0;
    }
    default:
        return 0;
    }
}

int LoadCampaignRecord(const char* path, CampaignRecord* record)
{
    CampaignRecord staging;
    size_t length = 0;
    if (!record || !ReadDataFileUpTo(path, &staging, sizeof staging, &length) ||
        length != sizeof staging ||
        !HasMagicAndCode(staging.header, kDataFileCampaign, kFileCodeCampaign))
        return 0;
    std::memcpy(record, &staging, sizeof staging);
    return 1;
}

int WriteGameSaveFiles(const char* path)
{
    const bool existed = path && PathExists(path);
    if (CreateAndSaveGameFile(path) && WriteHeadder(path, kDataFileGame, kFileCodeGame))
        return 1;
    RemoveIfCreated(path, existed);
    GameNotices()->ErrorMessageBox(kErrorCannotWrite, " ");
    return 0;
}

int WriteCampaignSaveFiles(const char* path, bool* refused)
{
    if (refused)
        *refused = false;
    char recordPath[kPathBytes];
    char gamePath[kPathBytes];
    if (!path || !MakeSuffixedPath(recordPath, sizeof recordPath, path, ".zrc") ||
        !MakeSuffixedPath(gamePath, sizeof gamePath, path, ".zrf"))
        return 0;
    const bool recordExisted = PathExists(recordPath);
    const bool gameExisted = PathExists(gamePath);
    CampaignRecordFile handle;
    CampaignRecord record = {};
    if (!CampaignRecordFileOp(&handle, recordPath, &record, kFileOpCreate)) {
        if (refused)
            *refused = handle.refused;
        return 0;
    }
    int written = CampaignRecordFileOp(&handle, recordPath, &record, kFileOpSave);
    bool ok = CampaignRecordFileOp(&handle, recordPath, &record, kFileOpClose) && written &&
              WriteHeadder(recordPath, kDataFileCampaign, kFileCodeCampaign) &&
              CreateAndSaveGameFile(gamePath) &&
              WriteHeadder(gamePath, kDataFileGame, kFileCodeCampaign);
    if (ok)
        return 1;
    RemoveIfCreated(recordPath, recordExisted);
    RemoveIfCreated(gamePath, gameExisted);
    return 0;
}

// ---- sections ---------------------------------------------------------------

int ReadFileSection(int kind, LibFile* handle, const char* path, int section, void* buffer)
{
    const FileSection* where = GetSection(kind, section);
    if (!where)
        return Warn(kStringBadSeekSize, path);
    LibFile own;
    LibFile* file = handle;
    if (!file) {
        if (!path || !own.OpenLibFile(path, kModeRead, nullptr))
            return Warn(kStringCannotOpen, path);
        file = &own;
    }
    if (file->SeekLibFile(static_cast<int32_t>(where->offset), kLibFileBegin) != where->offset)
        return Warn(kStringCannotSeek, path);
    if (!ReadRaw(file, buffer, where->size))
        return Warn(kStringCannotRead, path);
    return 1;
}

int WriteFileSection(int kind, LibFile* handle, const char* path, int section, const void* data)
{
    const FileSection* where = GetSection(kind, section);
    if (!where)
        return Warn(kStringBadSeekSize, path);
    if (handle) {
        if (handle->SeekLibFile(static_cast<int32_t>(where->offset), kLibFileBegin) !=
            where->offset)
            return Warn(kStringCannotSeek, path);
        if (!WriteRaw(handle, data, where->size))
            return Warn(kStringCannotWrite, path);
        return 1;
    }
    // By path: the file is rewritten whole, so a failure keeps the old one.
    if (!DataFileExists(path))
        return Warn(kStringCannotOpen, path);
    std::vector<uint8_t> content;
    if (!ReadWholeFile(path, &content, kMaxRewrittenFileBytes))
        return Warn(kStringCannotRead, path);
    if (content.size() < where->offset + where->size)
        content.resize(where->offset + where->size, 0);
    std::memcpy(content.data() + where->offset, data, where->size);
    FilePiece piece = {content.data(), content.size()};
    if (!WriteDataFileAtomically(path, &piece, 1))
        return Warn(kStringCannotWrite, path);
    return 1;
}

int ReadFileStartValues(const char* path, uint8_t first[8], uint8_t second[8])
{
    LibFile file;
    uint8_t bytes[16];
    if (!path || !file.OpenLibFile(path, kModeRead, nullptr) || !ReadRaw(&file, bytes, 16))
        return 0;
    std::memcpy(first, bytes, 8);
    std::memcpy(second, bytes + 8, 8);
    return 1;
}

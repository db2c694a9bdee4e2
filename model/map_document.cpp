// The map document: the shared map image, its editor layers, its file
// operations, cursors, field accessors and map-label helpers.
//
// How the document keeps the image whole, whatever the files hold:
// - a file is read whole into a staging copy and checked (exact size for its
//   magic, every index and coordinate in range) before it replaces the image;
//   any other file is refused, never taken as a map image;
// - a saved game read in raw mode (2) is converted as in the other modes,
//   since its bytes are not in map layout;
// - a save writes the image to a temporary file and swaps it in, so a failed
//   save keeps the previous file and never leaves a half-written one;
// - NewMap gives every building record free stored-party slots (255), where
//   a cleared image would name party 0 sixteen times.
#include "model/map_document.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/invariants.h"

// Keeps one shared map image and its editor layers in memory and moves them to and from disk.
// Loads pass through StageMapFile, which fills the static staging copies, and a caller copies from
// there into the document only after the checks pass. Because loads overwrite the image in place,
// cursors set earlier stay valid and then show the new map's records. The field accessors work on
// the image or on the record under a cursor, so the image must be allocated first and the matching
// cursor set. Saves stamp the image's header before writing it.
const size_t kMapEditorLayerBytes[kMapEditorLayerCount] = {kTempMapLayer0Bytes, kTempMapLayer1Bytes,
                                                           kTempMapLayer2Bytes};

// Null until AllocMapDocumentImage succeeds and again after FreeMapDocumentImage. The file
// operations, cursor setters and map-label helpers test for this, while the plain field accessors
// dereference it directly.
MapFile* gMapImage = nullptr;
uint8_t* gMapEditorLayers[kMapEditorLayerCount] = {};
// The three cursors point into the block at gMapImage and own nothing, so they must not outlive
// it.
Building* gBuildingCursor = nullptr;
Nation* gNationCursor = nullptr;
MapHex* gHexCursor = nullptr;
int gMapEditorLock = 0;

namespace {

// The texts are Shift-JIS bytes written as escapes, so the stored names do not depend on the
// encoding of the source file.
const char kNewMapTitle[] = "\x90\x56\x8b\x4b\x83\x7d\x83\x62\x83\x76"; /* 新規マップ */
const char kNoBuildingName[] = "\x82\xc8\x82\xb5";                      /* なし */
const char* const kNewNationNames[kNationCount] = {
    "\x82\x61\x82\x6b\x82\x74\x82\x64",                 /* ＢＬＵＥ */
    "\x82\x71\x82\x64\x82\x63",                         /* ＲＥＤ */
    "\x82\x66\x82\x71\x82\x64\x82\x64\x82\x6d",         /* ＧＲＥＥＮ */
    "\x82\x78\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x76", /* ＹＥＬＬＯＷ */
};

// A file read and checked, not yet committed to the document.
struct StagedMap {
    MapFile image;
    // Points into gStagingFile rather than owning a copy, so it is good only until the next file
    // is staged.
    const uint8_t* layers; // the editor layers of a temporary map, else null
    bool fromGame;         // converted from a saved game's sections
};

// A layer that was not allocated is skipped, so this may run before allocation or after the
// document is freed.
void ClearEditorLayers()
{
    for (int i = 0; i < kMapEditorLayerCount; ++i)
        if (gMapEditorLayers[i])
            std::memset(gMapEditorLayers[i], 0, kMapEditorLayerBytes[i]);
}

// Expects the layers packed one after another in index order, as a temporary map stores them. Null
// means the source had no layers, and the current ones are then zeroed so that none of the
// previous map's editor data stays behind.
void CopyEditorLayers(const uint8_t* layers)
{
    if (!layers) {
        ClearEditorLayers();
        return;
    }
    for (int i = 0; i < kMapEditorLayerCount; ++i) {
        if (gMapEditorLayers[i])
            std::memcpy(gMapEditorLayers[i], layers, kMapEditorLayerBytes[i]);
        // Advances even when the layer above was not allocated, otherwise the next layer would be
        // filled from the wrong offset.
        layers += kMapEditorLayerBytes[i];
    }
}

bool AreValidImageSections(const MapFile& image)
{
    return AreValidMapSections(image.gameHeader, image.buildings, image.nations, image.hexes,
                               image.mapLabels);
}

// The staging copies of a read (main thread only, like the document).
uint8_t gStagingFile[kTempMapFileBytes];
// One shared instance, overwritten by each read. After a failed StageMapFile it may hold a
// rejected or partly older image, so callers use it only on success.
StagedMap gStaged;

// Reads path into the staging copies; file points at the file's bytes.
bool StageMapFile(const char* path, StagedMap* staged)
{
    uint8_t* file = gStagingFile;
    size_t length = 0;
    // The length test comes before the header is looked at, so a file too short to hold one is
    // never judged by bytes left from an earlier read.
    if (!ReadDataFileUpTo(path, file, kTempMapFileBytes, &length) || length < kDataFileHeaderBytes)
        return false;
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file);
    staged->layers = nullptr;
    staged->fromGame = false;
    if (HasFileKindMagic(*header, kDataFileGame)) {
        const GameFile* game = reinterpret_cast<const GameFile*>(file);
        // The exact size is tested first, so IsValidGameImage never looks at a truncated file with
        // stale bytes behind it.
        if (length != kGameFileBytes || !IsValidGameImage(*game))
            return false;
        MapFile& image = staged->image;
        // Comment pages after the first and the map labels have no source in a saved game and stay
        // zero here. Zero is not the free state of a label, which is why ReadMapImage does not
        // copy the labels of a converted game.
        std::memset(&image, 0, sizeof image);
        // The header keeps the saved game's magic, so LoadTempMap and LoadMapForPlay still turn a
        // converted game away through HasMagicCodeVersion.
        image.header = game->header;
        std::memcpy(image.comments[0], game->description, sizeof game->description);
        image.gameHeader = game->gameHeader;
        std::memcpy(image.buildings, game->buildings, sizeof image.buildings);
        std::memcpy(image.nations, game->nations, sizeof image.nations);
        std::memcpy(image.hexes, game->hexes, sizeof image.hexes);
        std::memcpy(image.hexBytes, game->hexBytes, sizeof image.hexBytes);
        staged->fromGame = true;
        return true;
    }
    if (HasFileKindMagic(*header, kDataFileMap)) {
        if (length != kMapFileBytes)
            return false;
    } else if (HasFileKindMagic(*header, kDataFileTempMap)) {
        if (length != kTempMapFileBytes)
            return false;
        // The layers follow directly after the map image, the same order in which SaveTempMap
        // writes its pieces.
        staged->layers = file + kMapFileBytes;
    } else {
        return false;
    }
    // Only the staging copy changes here, so the checks that follow can still refuse the file with
    // the document untouched.
    std::memcpy(&staged->image, file, sizeof staged->image);
    if (!AreValidImageSections(staged->image))
        return false;
    if (staged->layers)
        return true; // an editor's work file may be mid-edit
    // A finished map: its hexes and buildings name each other, as the game's
    // map loader asks.
    const MapFile& image = staged->image;
    // Borrows the staged sections without copying them; the null entries are tables a map image
    // does not supply.
    const GameTablesView view = {&image.gameHeader, image.buildings, image.nations,
                                 image.hexes,       nullptr,         nullptr};
    return CheckTablesInvariants(view, nullptr, 0);
}

// Stricter than the magic test in StageMapFile: code and version must be zero too. StampImage
// writes exactly these values, so a file saved here passes this test when it is loaded again.
bool HasMagicCodeVersion(const MapFile& image, int kind)
{
    return HasFileKindMagic(image.header, kind) && image.header.code == 0 &&
           image.header.version == 0;
}

// Changes the live image and not a copy, so the new file kind stays in the document even when the
// write that follows fails. Needs a kind whose magic exists, since the result of GetFileKindMagic
// is copied unchecked.
void StampImage(int kind)
{
    std::memcpy(gMapImage->header.magic, GetFileKindMagic(kind), 8);
    gMapImage->header.code = 0;
    gMapImage->header.version = 0;
    gMapImage->header.byte14 = 100;
}

// Copies a text field out with a NUL added (out holds size + 1 bytes).
void CopyTextOut(char* out, const char* field, size_t size)
{
    std::memcpy(out, field, size);
    out[size] = '\0';
}

// Copies a text into a field, NUL-padded; a text as long as the field keeps
// no terminator, as the records allow.
void CopyTextIn(char* field, const char* text, size_t size)
{
    // Clearing first gives the padding and also makes a null text empty the field. For the same
    // reason text must not point into the field itself. Example: a 4-byte text leaves its 4 bytes
    // followed by zeros up to size.
    std::memset(field, 0, size);
    if (text)
        std::memcpy(field, text, strnlen(text, size));
}

// Column in the low byte, row in the high byte: x = 5, y = 3 gives 5 + 3 * 256 = 773 (0x0305). The
// position setters split a value the same way.
uint16_t PackPosition(uint8_t x, uint8_t y)
{
    return static_cast<uint16_t>(x | (y << 8));
}

bool IsKindSlot(int slot)
{
    return slot >= 0 && slot < kBuildingKindCount;
}

// Includes the null test on the image, so the label accessors built on it can be called with no
// image allocated.
bool IsMapLabelIndex(int n)
{
    return gMapImage && n >= 0 && n < kMapLabelCount;
}

// Link and both coordinates must be unset together. A label with a link but no hex is in use, and
// so is one with a hex but no link. The text plays no part.
bool IsFreeMapLabel(const MapLabel& label)
{
    return label.link == kNone8 && label.x > 254 && label.y > 254;
}

} // namespace

int IsMapEditorLocked()
{
    return gMapEditorLock;
}

// Allocates only what is missing, so a repeated call keeps the same blocks but wipes the map and
// layers in them. The result is a zeroed image, not a usable empty map; NewMap or a load has to
// fill it.
int AllocMapDocumentImage()
{
    if (!gMapImage)
        gMapImage = static_cast<MapFile*>(std::calloc(1, sizeof(MapFile)));
    for (int i = 0; i < kMapEditorLayerCount; ++i)
        if (!gMapEditorLayers[i])
            gMapEditorLayers[i] = static_cast<uint8_t*>(std::calloc(1, kMapEditorLayerBytes[i]));
    bool ok = gMapImage != nullptr;
    for (uint8_t* layer : gMapEditorLayers)
        ok = ok && layer != nullptr;
    // All or nothing: if one block is missing, the others are released as well, including blocks
    // that existed before the call.
    if (!ok) {
        FreeMapDocumentImage();
        return 0;
    }
    // New blocks are already zero from calloc; this is for an image kept from an earlier call.
    std::memset(gMapImage, 0, sizeof *gMapImage);
    ClearEditorLayers();
    return 1;
}

// May be called twice or after a partial allocation, since freeing null does nothing and each
// pointer is reset.
void FreeMapDocumentImage()
{
    std::free(gMapImage);
    gMapImage = nullptr;
    // Iterates by reference so that the null is stored in the array itself and not in a copy of
    // the pointer.
    for (uint8_t*& layer : gMapEditorLayers) {
        std::free(layer);
        layer = nullptr;
    }
    // The cursors pointed into the image just freed and would otherwise dangle.
    gBuildingCursor = nullptr;
    gNationCursor = nullptr;
    gHexCursor = nullptr;
}

// ---- files ------------------------------------------------------------------

int MapDocument::ReadMapImage(MapFile* image, const char* path, int mode)
{
    // The target is the caller's image, which need not be the shared one. Accepts a map, a
    // temporary map or a saved game, and on a refusal changes neither the image nor the layers.
    if (!image || mode < kReadMapConvert || mode > kReadMapRaw)
        return 0;
    StagedMap* staged = &gStaged;
    if (!StageMapFile(path, staged))
        return 0;
    if (staged->fromGame) {
        // A saved game fills the sections it shares with a map: its header,
        // its description as the first comment page, then header, buildings,
        // nations, hexes and hex byte layer. The other comment pages and the
        // map labels stay as the image held them.
        const MapFile& game = staged->image;
        image->header = game.header;
        // Copies the whole page out of the zeroed staging image, so no tail of the caller's old
        // comment survives behind a shorter description.
        std::memcpy(image->comments[0], game.comments[0], sizeof image->comments[0]);
        image->gameHeader = game.gameHeader;
        std::memcpy(image->buildings, game.buildings, sizeof image->buildings);
        std::memcpy(image->nations, game.nations, sizeof image->nations);
        std::memcpy(image->hexes, game.hexes, sizeof image->hexes);
        std::memcpy(image->hexBytes, game.hexBytes, sizeof image->hexBytes);
    } else {
        std::memcpy(image, &staged->image, sizeof *image);
    }
    // The layers belong to the shared document even when image does not. In this mode a source
    // without layers clears them; the other modes leave them as they were.
    if (mode == kReadMapWithLayers)
        CopyEditorLayers(staged->layers);
    return 1;
}

// Takes only a temporary map. The layers are cleared before anything is checked, so a failed load
// keeps the old image but leaves its editor layers blank.
int MapDocument::LoadTempMap(const char* path)
{
    ClearEditorLayers();
    if (!gMapImage)
        return 0;
    StagedMap* staged = &gStaged;
    if (!StageMapFile(path, staged) || !HasMagicCodeVersion(staged->image, kDataFileTempMap)) {
        ClearEditorLayers();
        return 0;
    }
    std::memcpy(gMapImage, &staged->image, sizeof *gMapImage);
    CopyEditorLayers(staged->layers);
    return 1;
}

int MapDocument::SaveTempMap(const char* path)
{
    if (!gMapImage)
        return 0;
    StampImage(kDataFileTempMap);
    std::vector<uint8_t> blank;
    // The image goes first and the layers follow in index order, which is the layout StageMapFile
    // expects when it reads the file back.
    FilePiece pieces[1 + kMapEditorLayerCount] = {{gMapImage, sizeof *gMapImage}};
    for (int i = 0; i < kMapEditorLayerCount; ++i) {
        if (!gMapEditorLayers[i] && blank.size() < kMapEditorLayerBytes[i])
            blank.assign(kTempMapLayer0Bytes, 0);
        pieces[1 + i].data = gMapEditorLayers[i] ? gMapEditorLayers[i] : blank.data();
        pieces[1 + i].size = kMapEditorLayerBytes[i];
    }
    return WriteDataFileAtomically(path, pieces, 1 + kMapEditorLayerCount) ? 1 : 0;
}

// Writes the image alone; the editor layers are left out, and LoadMapForPlay clears them when it
// reads such a file.
int MapDocument::WriteMapImage(const char* path)
{
    if (!gMapImage)
        return 0;
    StampImage(kDataFileMap);
    FilePiece piece = {gMapImage, sizeof *gMapImage};
    return WriteDataFileAtomically(path, &piece, 1) ? 1 : 0;
}

// Takes only a finished map, so a temporary map or a saved game is refused. Unlike LoadTempMap, a
// failure leaves both the image and the layers as they were.
int MapDocument::LoadMapForPlay(const char* path)
{
    if (!gMapImage)
        return 0;
    StagedMap* staged = &gStaged;
    if (!StageMapFile(path, staged) || !HasMagicCodeVersion(staged->image, kDataFileMap))
        return 0;
    std::memcpy(gMapImage, &staged->image, sizeof *gMapImage);
    ClearEditorLayers();
    return 1;
}

int MapDocument::NewMap(int terrain)
{
    // Arguments are checked before anything is cleared, so a bad terrain leaves the current map
    // intact.
    if (!gMapImage || terrain < 0 || terrain >= kTerrainKinds)
        return 0;
    ClearEditorLayers();
    MapFile& image = *gMapImage;
    // Fields not set below rely on this zero, such as the owner of buildings and hexes, where 0
    // means no nation. The file header stays blank as well until a save stamps it.
    std::memset(&image, 0, sizeof image);

    GameHeader& header = image.gameHeader;
    CopyTextIn(header.mapTitle, kNewMapTitle, sizeof header.mapTitle);
    header.turnLimit = 100;
    header.fogOfWar = 1;
    header.mapSize = kMapSize;
    header.productionTypesInUse = 1;

    for (Building& building : image.buildings) {
        // Marks the record as unused; RecountMapBuildings skips records with this kind.
        building.kind = kNone8;
        CopyTextIn(building.name, kNoBuildingName, sizeof building.name);
        building.x = building.y = kNone8;
        std::memset(building.parties, kNoParty, sizeof building.parties);
    }
    for (int n = 0; n < kNationCount; ++n) {
        Nation& nation = image.nations[n];
        CopyTextIn(nation.name, kNewNationNames[n], sizeof nation.name);
        nation.capitalX = nation.capitalY = kNone8;
        // A nation starts allied only with itself: n = 0, 1, 2, 3 gives the masks 1, 2, 4, 8.
        nation.allianceMask = static_cast<uint8_t>(1 << n);
        nation.partySlots = kPartiesPerNation;
        nation.funds = 10000;
        nation.marketRate = 100;
        // Fills the three lists at once, which works because each entry is one byte.
        std::memset(nation.productionLists, kNoWeapon, sizeof nation.productionLists);
    }
    for (MapHex& hex : image.hexes) {
        hex.terrain = static_cast<uint8_t>(terrain);
        hex.building = kNoBuilding;
        hex.party = kNoParty;
    }
    // Needed after the zero fill: a zeroed label has link 0 and position (0, 0), so it would count
    // as in use and FindMapLabelAt(0) would return it.
    for (int n = 0; n < kMapLabelCount; ++n)
        ClearMapLabel(n);
    return 1;
}

// ---- cursors ----------------------------------------------------------------

int MapDocument::SetBuildingCursor(int index)
{
    // A refused index leaves the cursor on its previous record, so a caller that ignores the
    // result goes on to edit that older building. The nation and hex cursors behave the same way.
    if (!gMapImage || index < 0 || index >= kBuildingCount)
        return 0;
    gBuildingCursor = &gMapImage->buildings[index];
    return 1;
}

// Takes a nation number and not an index: 1 to 4 select records 0 to 3, and 0 selects record 0 as
// well.
int MapDocument::SetNationCursor(int nation)
{
    if (!gMapImage || nation < 0 || nation > kNationCount)
        return 0;
    gNationCursor = &gMapImage->nations[nation == 0 ? 0 : nation - 1];
    return 1;
}

int MapDocument::SetHexCursor(unsigned position)
{
    // Splits a position as PackPosition builds it and ignores higher bits. Example: 0x0305 is
    // column 5, row 3, so the hex at index 3 * kMapSize + 5.
    unsigned column = position & 0xFF;
    unsigned row = (position >> 8) & 0xFF;
    if (!gMapImage || column >= kMapSize || row >= kMapSize)
        return 0;
    gHexCursor = &gMapImage->hexes[row * kMapSize + column];
    return 1;
}

// ---- field accessors --------------------------------------------------------

#define KORVAN_FIELD(Name, Type, place)                                                            \
    Type MapDocument::Get##Name() const                                                            \
    {                                                                                              \
        return place;                                                                              \
    }                                                                                              \
    void MapDocument::Set##Name(Type value)                                                        \
    {                                                                                              \
        place = value;                                                                             \
    }

// Image header.
void MapDocument::SetFileKind(int kind)
{
    // An unknown kind has no magic and leaves the header as it is.
    const char* magic = GetFileKindMagic(kind);
    if (magic)
        std::memcpy(gMapImage->header.magic, magic, 8);
}
bool MapDocument::IsFileKind(int kind) const
{
    return HasFileKindMagic(gMapImage->header, kind);
}
// Each such line makes a getter and a setter that touch the field directly, with no null or range
// test. The setters store what they are given; keeping a value valid is up to the caller.
KORVAN_FIELD(FileCode, uint8_t, gMapImage->header.code)
KORVAN_FIELD(FileVersion, uint8_t, gMapImage->header.version)
KORVAN_FIELD(HeaderByte14, uint8_t, gMapImage->header.byte14)
uint8_t* MapDocument::GetHeaderBytes10() const
{
    // Hands out a pointer into the live image: writing through it changes the document, and it
    // dangles once the image is freed.
    return gMapImage->header.bytes10;
}
void MapDocument::SetHeaderBytes10(const uint8_t bytes[4])
{
    std::memcpy(gMapImage->header.bytes10, bytes, 4);
}

// Comment pages.
void MapDocument::GetCommentPage(int page, char* out) const
{
    // out must hold kCommentPageBytes + 1 bytes, since a full page has no NUL of its own and one
    // is added.
    if (page < 0 || page >= static_cast<int>(kCommentPageCount)) {
        out[0] = '\0';
        return;
    }
    CopyTextOut(out, gMapImage->comments[page], kCommentPageBytes);
}
void MapDocument::SetCommentPage(int page, const char* text)
{
    if (page >= 0 && page < static_cast<int>(kCommentPageCount))
        CopyTextIn(gMapImage->comments[page], text, kCommentPageBytes);
}

// The image's GameHeader.
void MapDocument::GetMapTitle(char* out) const
{
    CopyTextOut(out, gMapImage->gameHeader.mapTitle, sizeof gMapImage->gameHeader.mapTitle);
}
void MapDocument::SetMapTitle(const char* text)
{
    CopyTextIn(gMapImage->gameHeader.mapTitle, text, sizeof gMapImage->gameHeader.mapTitle);
}
// SetMapSize changes only the stored byte. Hex indexing in SetHexCursor uses the constant kMapSize
// whatever this field says.
KORVAN_FIELD(TurnLimit, uint8_t, gMapImage->gameHeader.turnLimit)
KORVAN_FIELD(Turn, uint8_t, gMapImage->gameHeader.turn)
KORVAN_FIELD(CurrentNation, uint8_t, gMapImage->gameHeader.currentNation)
KORVAN_FIELD(FogOfWar, uint8_t, gMapImage->gameHeader.fogOfWar)
KORVAN_FIELD(MapSize, uint8_t, gMapImage->gameHeader.mapSize)
KORVAN_FIELD(Started, uint8_t, gMapImage->gameHeader.started)
KORVAN_FIELD(Phase, uint8_t, gMapImage->gameHeader.phase)
KORVAN_FIELD(ViewingNation, uint8_t, gMapImage->gameHeader.viewingNation)
KORVAN_FIELD(ProductionTypesInUse, uint8_t, gMapImage->gameHeader.productionTypesInUse)
KORVAN_FIELD(Difficulty, uint8_t, gMapImage->gameHeader.difficulty)
uint8_t MapDocument::GetMapBuildingCount(int kindSlot) const
{
    // The slot is the building kind minus kBuildingCapital, as RecountMapBuildings fills it, and
    // not the kind itself.
    return IsKindSlot(kindSlot) ? gMapImage->gameHeader.buildingCounts[kindSlot] : 0;
}
void MapDocument::SetMapBuildingCount(int kindSlot, uint8_t value)
{
    if (IsKindSlot(kindSlot))
        gMapImage->gameHeader.buildingCounts[kindSlot] = value;
}
// An index other than 0 or 1 leaves out unwritten, so the caller's buffer keeps what it held.
void MapDocument::GetMapRecord(int index, uint8_t out[16]) const
{
    if (index == 0 || index == 1)
        std::memcpy(out, gMapImage->gameHeader.mapRecords[index], 16);
}
void MapDocument::SetMapRecord(int index, const uint8_t bytes[16])
{
    if (index == 0 || index == 1)
        std::memcpy(gMapImage->gameHeader.mapRecords[index], bytes, 16);
}

// Building at the cursor.
KORVAN_FIELD(BuildingKind, uint8_t, gBuildingCursor->kind)
KORVAN_FIELD(BuildingOwner, uint8_t, gBuildingCursor->owner)
KORVAN_FIELD(BuildingVision, uint8_t, gBuildingCursor->vision)
KORVAN_FIELD(BuildingHousing, uint8_t, gBuildingCursor->housing)
KORVAN_FIELD(BuildingCapacity, uint8_t, gBuildingCursor->capacity)
KORVAN_FIELD(BuildingProductionMask, uint8_t, gBuildingCursor->productionMask)
KORVAN_FIELD(BuildingIncome, uint16_t, gBuildingCursor->income)
KORVAN_FIELD(BuildingByte26, uint8_t, gBuildingCursor->ownIndex)
KORVAN_FIELD(BuildingByte27, uint8_t, gBuildingCursor->victoryTarget)
KORVAN_FIELD(BuildingNamed, uint8_t, gBuildingCursor->named)
uint16_t MapDocument::GetBuildingPosition() const
{
    return PackPosition(gBuildingCursor->x, gBuildingCursor->y);
}
// Reverses PackPosition: 773 gives x = 5, y = 3. Coordinates are not checked against the map, so
// the no-position value can be stored too.
void MapDocument::SetBuildingPosition(uint16_t value)
{
    gBuildingCursor->x = static_cast<uint8_t>(value & 0xFF);
    gBuildingCursor->y = static_cast<uint8_t>(value >> 8);
}
// A slot out of range reads as kNoParty, which a caller cannot tell from an empty slot.
uint8_t MapDocument::GetBuildingParty(int slot) const
{
    return slot >= 0 && slot < kBuildingPartySlots ? gBuildingCursor->parties[slot] : kNoParty;
}
void MapDocument::SetBuildingParty(int slot, uint8_t value)
{
    if (slot >= 0 && slot < kBuildingPartySlots)
        gBuildingCursor->parties[slot] = value;
}
void MapDocument::GetBuildingName(char* out) const
{
    CopyTextOut(out, gBuildingCursor->name, sizeof gBuildingCursor->name);
}
void MapDocument::SetBuildingName(const char* text)
{
    CopyTextIn(gBuildingCursor->name, text, sizeof gBuildingCursor->name);
}

// Nation at the cursor.
KORVAN_FIELD(NationController, uint8_t, gNationCursor->controller)
KORVAN_FIELD(NationThinkLevel, uint8_t, gNationCursor->thinkLevel)
KORVAN_FIELD(NationAllianceMask, uint8_t, gNationCursor->allianceMask)
KORVAN_FIELD(NationMusicTrack, uint8_t, gNationCursor->musicTrack)
KORVAN_FIELD(NationPartySlots, uint8_t, gNationCursor->partySlots)
KORVAN_FIELD(NationByte23, uint8_t, gNationCursor->unused23)
KORVAN_FIELD(NationFunds, uint32_t, gNationCursor->funds)
KORVAN_FIELD(NationDefeated, uint8_t, gNationCursor->defeatedTurn)
KORVAN_FIELD(NationByte37, uint8_t, gNationCursor->annexedBy)
KORVAN_FIELD(NationPriceRate, uint8_t, gNationCursor->marketRate)
KORVAN_FIELD(NationByte39, uint8_t, gNationCursor->unused39)
KORVAN_FIELD(NationProductionType, uint8_t, gNationCursor->productionType)
void MapDocument::GetNationName(char* out) const
{
    CopyTextOut(out, gNationCursor->name, sizeof gNationCursor->name);
}
void MapDocument::SetNationName(const char* text)
{
    CopyTextIn(gNationCursor->name, text, sizeof gNationCursor->name);
}
uint16_t MapDocument::GetNationCapital() const
{
    return PackPosition(gNationCursor->capitalX, gNationCursor->capitalY);
}
void MapDocument::SetNationCapital(uint16_t value)
{
    gNationCursor->capitalX = static_cast<uint8_t>(value & 0xFF);
    gNationCursor->capitalY = static_cast<uint8_t>(value >> 8);
}
// The nation's own counts, separate from those in the game header; RecountMapBuildings does not
// refresh them.
uint8_t MapDocument::GetNationBuildingCount(int kindSlot) const
{
    return IsKindSlot(kindSlot) ? gNationCursor->buildingCounts[kindSlot] : 0;
}
void MapDocument::SetNationBuildingCount(int kindSlot, uint8_t value)
{
    if (IsKindSlot(kindSlot))
        gNationCursor->buildingCounts[kindSlot] = value;
}
// A list or index out of range reads as kNoWeapon, the same as an empty entry.
uint8_t MapDocument::GetNationProductionEntry(int list, int index) const
{
    if (list < 0 || list >= 3 || index < 0 || index >= kProductionListLength)
        return kNoWeapon;
    return gNationCursor->productionLists[list][index];
}
void MapDocument::SetNationProductionEntry(int list, int index, uint8_t value)
{
    if (list >= 0 && list < 3 && index >= 0 && index < kProductionListLength)
        gNationCursor->productionLists[list][index] = value;
}

// Hex at the cursor.
KORVAN_FIELD(HexTerrain, uint8_t, gHexCursor->terrain)
KORVAN_FIELD(HexOwner, uint8_t, gHexCursor->owner)
KORVAN_FIELD(HexParty, uint8_t, gHexCursor->party)
KORVAN_FIELD(HexBuilding, uint8_t, gHexCursor->building)
KORVAN_FIELD(HexRoads, uint8_t, gHexCursor->roads)
KORVAN_FIELD(HexVisibility, uint8_t, gHexCursor->visibility)

#undef KORVAN_FIELD

// Map labels of the image.
void MapDocument::GetMapLabelText(int n, char* out) const
{
    if (!IsMapLabelIndex(n)) {
        out[0] = '\0';
        return;
    }
    CopyTextOut(out, gMapImage->mapLabels[n].text, sizeof gMapImage->mapLabels[n].text);
}
// Text alone does not claim a label: until a link or position is set it still counts as free, and
// FindFreeMapLabel may return it again.
void MapDocument::SetMapLabelText(int n, const char* text)
{
    if (IsMapLabelIndex(n))
        CopyTextIn(gMapImage->mapLabels[n].text, text, sizeof gMapImage->mapLabels[n].text);
}
// A bad index reads as kNone8, the same link value a free label has.
uint16_t MapDocument::GetMapLabelLink(int n) const
{
    return IsMapLabelIndex(n) ? gMapImage->mapLabels[n].link : kNone8;
}
void MapDocument::SetMapLabelLink(int n, uint16_t value)
{
    if (IsMapLabelIndex(n))
        gMapImage->mapLabels[n].link = value;
}
uint16_t MapDocument::GetMapLabelPosition(int n) const
{
    if (!IsMapLabelIndex(n))
        return kNone16;
    return PackPosition(gMapImage->mapLabels[n].x, gMapImage->mapLabels[n].y);
}
void MapDocument::SetMapLabelPosition(int n, uint16_t value)
{
    if (!IsMapLabelIndex(n))
        return;
    gMapImage->mapLabels[n].x = static_cast<uint8_t>(value & 0xFF);
    gMapImage->mapLabels[n].y = static_cast<uint8_t>(value >> 8);
}
uint8_t MapDocument::GetMapLabelFlag(int n) const
{
    return IsMapLabelIndex(n) ? gMapImage->mapLabels[n].flag : 0;
}
void MapDocument::SetMapLabelFlag(int n, uint8_t value)
{
    if (IsMapLabelIndex(n))
        gMapImage->mapLabels[n].flag = value;
}

// ---- operations on the image ------------------------------------------------

void MapDocument::RecountMapBuildings()
{
    // Counts owned buildings over the whole map, whoever the owner is, and needs an allocated
    // image. The setters do not call it, so the counts go stale after a change of kind or owner
    // until this runs.
    GameHeader& header = gMapImage->gameHeader;
    // The loop only adds, so without this clearing a second call would double the counts.
    std::memset(header.buildingCounts, 0, sizeof header.buildingCounts);
    std::memset(header.buildingCountsSpare, 0, sizeof header.buildingCountsSpare);
    for (const Building& building : gMapImage->buildings) {
        if (building.kind == kNone8 || building.owner == 0)
            continue;
        // Only the five building kinds have a count slot.
        if (building.kind >= kBuildingCapital && building.kind <= kBuildingNavalBase)
            ++header.buildingCounts[building.kind - kBuildingCapital];
    }
}

// Returns the lowest free index without reserving it; a second call gives the same label until its
// link or position is set. Gives -1 when the table is full or there is no image.
int MapDocument::FindFreeMapLabel() const
{
    if (!gMapImage)
        return -1;
    for (int n = 0; n < kMapLabelCount; ++n)
        if (IsFreeMapLabel(gMapImage->mapLabels[n]))
            return n;
    return -1;
}

// Returns the first label in use at the position, or else a free one to place there, or -1 when
// neither exists. The caller has to look at the returned label to tell the cases apart, and has to
// store the position in a free one itself.
int MapDocument::FindMapLabelAt(unsigned position) const
{
    if (!gMapImage)
        return -1;
    uint8_t x = static_cast<uint8_t>(position & 0xFF);
    uint8_t y = static_cast<uint8_t>((position >> 8) & 0xFF);
    for (int n = 0; n < kMapLabelCount; ++n) {
        const MapLabel& label = gMapImage->mapLabels[n];
        // The free test matters for position 0xFFFF, where x and y are 255: cleared labels would
        // match on coordinates alone, while a linked label without a hex is a true match.
        if (label.x == x && label.y == y && !IsFreeMapLabel(label))
            return n;
    }
    return FindFreeMapLabel();
}

// Puts the label into exactly the state IsFreeMapLabel looks for, so its index can be handed out
// again. A bad index or a missing image does nothing.
void MapDocument::ClearMapLabel(int n)
{
    if (!IsMapLabelIndex(n))
        return;
    MapLabel& label = gMapImage->mapLabels[n];
    std::memset(label.text, 0, sizeof label.text);
    label.link = kNone8;
    label.x = label.y = kNone8;
    label.flag = 0;
}

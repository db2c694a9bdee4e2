// The map document: one MapFile image held apart from the game tables, with
// the three editor layers that temporary maps carry. It reads a map,
// temporary-map or game file into the image, writes the image out as a map or
// temporary map, and reads and writes single fields of the image through
// three cursors (a building, a nation and a hex of the image).
//
// A MapDocument object has no data of its own: every operation works on the
// shared image gMapImage and the shared cursors. Callers make one on the stack
// around a use. The image is allocated by the map-image builder.
//
// Every file is checked before it reaches the image: the right size for its
// magic, every index and coordinate in range. A refused file leaves the image
// and the editor layers as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/data_files.h"

enum : int { kMapEditorLayerCount = 3 };
extern const size_t kMapEditorLayerBytes[kMapEditorLayerCount]; // 27648, 2304, 27648

// The shared image (null until allocated), the editor layers and the cursors.
extern MapFile* gMapImage;
extern uint8_t* gMapEditorLayers[kMapEditorLayerCount];
extern Building* gBuildingCursor;
extern Nation* gNationCursor;
extern MapHex* gHexCursor;
// Road-mode flag of the map editor.
extern int gMapEditorLock;
int IsMapEditorLocked();

// Allocates the image and the editor layers when missing, zeroed; 1, or 0
// when memory runs out. FreeMapDocumentImage releases them and resets the
// cursors.
int AllocMapDocumentImage();
void FreeMapDocumentImage();

// ReadMapImage modes.
enum : int { kReadMapConvert = 0, kReadMapWithLayers = 1, kReadMapRaw = 2 };

class MapDocument {
public:
    MapDocument() = default;
    ~MapDocument() = default;

    // ---- files (1 success, 0 failure) ----
    // Reads a file into image. A saved game ("ZRGAME2", any mode) becomes a
    // map image: its description as comment page 0, then its header,
    // buildings, nations, hexes and hex byte layer; comment pages 1 to 4 and
    // the map labels stay as image held them. A map
    // ("ZRMAP20", 41870 bytes) or temporary map ("ZRTMPMP", 99470 bytes) is
    // taken as it is. Mode 1 also reads a temporary map's editor layers into
    // the document (a plain map or a game clears them). Mode 2 is the raw read
    // of a map-layout file.
    int ReadMapImage(MapFile* image, const char* path, int mode);
    // A temporary map with code 0 and version 0, with its editor layers;
    // anything else clears the layers and fails.
    int LoadTempMap(const char* path);
    // Stamps "ZRTMPMP", code 0, version 0, byte 14 = 100 and writes the image
    // and the editor layers (99470 bytes).
    int SaveTempMap(const char* path);
    // The same as a plain map: "ZRMAP20", no editor layers (41870 bytes).
    int WriteMapImage(const char* path);
    // A map ("ZRMAP20", code 0, version 0) into the image; editor layers cleared.
    int LoadMapForPlay(const char* path);
    // A new map of one terrain kind (0..15) with the default nations.
    int NewMap(int terrain);

    // ---- cursors ----
    int SetBuildingCursor(int index);    // 0 without image or for index >= 200
    int SetNationCursor(int nation);     // 1..4, 0 the first; 0 without image
    int SetHexCursor(unsigned position); // column low byte, row high byte

    // ---- image header ----
    void SetFileKind(int kind);
    bool IsFileKind(int kind) const;
    uint8_t GetFileCode() const;
    void SetFileCode(uint8_t value);
    uint8_t GetFileVersion() const;
    void SetFileVersion(uint8_t value);
    uint8_t* GetHeaderBytes10() const;
    void SetHeaderBytes10(const uint8_t bytes[4]);
    uint8_t GetHeaderByte14() const;
    void SetHeaderByte14(uint8_t value);

    // ---- comment pages 0..4 (512 bytes; out gets 513 with a NUL) ----
    void GetCommentPage(int page, char* out) const;
    void SetCommentPage(int page, const char* text);

    // ---- the image's GameHeader ----
    void GetMapTitle(char* out) const; // out: 33 bytes
    void SetMapTitle(const char* text);
    uint8_t GetTurnLimit() const;
    void SetTurnLimit(uint8_t value);
    uint8_t GetTurn() const;
    void SetTurn(uint8_t value);
    uint8_t GetMapBuildingCount(int kindSlot) const;
    void SetMapBuildingCount(int kindSlot, uint8_t value);
    uint8_t GetCurrentNation() const;
    void SetCurrentNation(uint8_t value);
    uint8_t GetFogOfWar() const;
    void SetFogOfWar(uint8_t value);
    uint8_t GetMapSize() const;
    void SetMapSize(uint8_t value);
    uint8_t GetStarted() const;
    void SetStarted(uint8_t value);
    uint8_t GetPhase() const;
    void SetPhase(uint8_t value);
    uint8_t GetViewingNation() const;
    void SetViewingNation(uint8_t value);
    uint8_t GetProductionTypesInUse() const;
    void SetProductionTypesInUse(uint8_t value);
    uint8_t GetDifficulty() const;
    void SetDifficulty(uint8_t value);
    void GetMapRecord(int index, uint8_t out[16]) const;
    void SetMapRecord(int index, const uint8_t bytes[16]);

    // ---- building at the cursor ----
    uint8_t GetBuildingKind() const;
    void SetBuildingKind(uint8_t value);
    uint8_t GetBuildingOwner() const;
    void SetBuildingOwner(uint8_t value);
    uint16_t GetBuildingPosition() const;
    void SetBuildingPosition(uint16_t value);
    uint8_t GetBuildingVision() const;
    void SetBuildingVision(uint8_t value);
    uint8_t GetBuildingHousing() const;
    void SetBuildingHousing(uint8_t value);
    uint8_t GetBuildingCapacity() const;
    void SetBuildingCapacity(uint8_t value);
    uint8_t GetBuildingProductionMask() const;
    void SetBuildingProductionMask(uint8_t value);
    uint8_t GetBuildingParty(int slot) const;
    void SetBuildingParty(int slot, uint8_t value);
    uint16_t GetBuildingIncome() const;
    void SetBuildingIncome(uint16_t value);
    uint8_t GetBuildingByte26() const;
    void SetBuildingByte26(uint8_t value);
    uint8_t GetBuildingByte27() const;
    void SetBuildingByte27(uint8_t value);
    void GetBuildingName(char* out) const; // out: 33 bytes
    void SetBuildingName(const char* text);
    uint8_t GetBuildingNamed() const;
    void SetBuildingNamed(uint8_t value);

    // ---- nation at the cursor ----
    void GetNationName(char* out) const; // out: 17 bytes
    void SetNationName(const char* text);
    uint16_t GetNationCapital() const;
    void SetNationCapital(uint16_t value);
    uint8_t GetNationController() const;
    void SetNationController(uint8_t value);
    uint8_t GetNationThinkLevel() const;
    void SetNationThinkLevel(uint8_t value);
    uint8_t GetNationAllianceMask() const;
    void SetNationAllianceMask(uint8_t value);
    uint8_t GetNationMusicTrack() const;
    void SetNationMusicTrack(uint8_t value);
    uint8_t GetNationPartySlots() const;
    void SetNationPartySlots(uint8_t value);
    uint8_t GetNationByte23() const;
    void SetNationByte23(uint8_t value);
    uint8_t GetNationBuildingCount(int kindSlot) const;
    void SetNationBuildingCount(int kindSlot, uint8_t value);
    uint32_t GetNationFunds() const;
    void SetNationFunds(uint32_t value);
    uint8_t GetNationDefeated() const;
    void SetNationDefeated(uint8_t value);
    uint8_t GetNationByte37() const;
    void SetNationByte37(uint8_t value);
    uint8_t GetNationPriceRate() const;
    void SetNationPriceRate(uint8_t value);
    uint8_t GetNationByte39() const;
    void SetNationByte39(uint8_t value);
    uint8_t GetNationProductionType() const;
    void SetNationProductionType(uint8_t value);
    uint8_t GetNationProductionEntry(int list, int index) const;
    void SetNationProductionEntry(int list, int index, uint8_t value);

    // ---- hex at the cursor ----
    uint8_t GetHexTerrain() const;
    void SetHexTerrain(uint8_t value);
    uint8_t GetHexOwner() const;
    void SetHexOwner(uint8_t value);
    uint8_t GetHexParty() const;
    void SetHexParty(uint8_t value);
    uint8_t GetHexBuilding() const;
    void SetHexBuilding(uint8_t value);
    uint8_t GetHexRoads() const;
    void SetHexRoads(uint8_t value);
    uint8_t GetHexVisibility() const;
    void SetHexVisibility(uint8_t value);

    // ---- map label n of the image (n < 245) ----
    void GetMapLabelText(int n, char* out) const; // out: 33 bytes
    void SetMapLabelText(int n, const char* text);
    uint16_t GetMapLabelLink(int n) const;
    void SetMapLabelLink(int n, uint16_t value);
    uint16_t GetMapLabelPosition(int n) const;
    void SetMapLabelPosition(int n, uint16_t value);
    uint8_t GetMapLabelFlag(int n) const;
    void SetMapLabelFlag(int n, uint8_t value);

    // ---- operations on the image ----
    // Clears the header's building counts, then counts every building with a
    // kind below 255 and a non-zero owner under its kind.
    void RecountMapBuildings();
    // First free map label (link 255, both coordinates above 254), or -1.
    int FindFreeMapLabel() const;
    // The map label at the hex, else the first free one (-1 when none).
    int FindMapLabelAt(unsigned position) const;
    // For n below 245: text zeroed, link 255, position 255, 255, flag 0.
    void ClearMapLabel(int n);
    // Always 1: the image exists as long as the document does. Nothing calls
    // it.
    int IsMapDocumentReady() const { return 1; }
};

// Labels and victory conditions: the 60-record label table, sticking and
// removing labels with their refusals, the same changes replayed from the
// network, the automatic victory labels of a local game and the display names
// of buildings that labels override.
//
// A slot is group * 12 + kind * 4 + i: group = nation - 1 (0..3), kind 0 party
// labels, 1 hex or building labels, 2 victory-condition labels. The rules use
// slots 0..47; records 48..59 belong to no nation and are only cleared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : int {
    kLabelRuleSlots = 48,
    kLabelKindParty = 0,
    kLabelKindHex = 1,
    kLabelKindVictory = 2,
    kLabelCommentBytes = 33, // 32 characters and a NUL
};
// The label targets kLabelTargetHex and kLabelTargetFree are in records.h.
enum : uint8_t { kNoLabelSlot = 255 };

// Network message numbers of a label change: the host sends 43 to every
// machine; a guest sends 44 to the host, which applies it and sends 43 on.
enum : int { kMsgLabelChangeToAll = 43, kMsgLabelChangeToHost = 44 };

#pragma pack(push, 1)
// The network form of one label change.
struct LabelChangeRecord {
    uint8_t isHexLabel; // 1 hex or building label, 0 party label
    uint8_t slot;
    uint8_t target;   // building (255 a plain hex) or party (255 removes)
    char comment[33]; // first byte 0 when there is no comment
    uint8_t terrain;  // terrain kind of a plain hex
    uint8_t x, y;     // 255 when no hex is given
    uint8_t extra;    // passed through from the caller; no receiver reads it
};
#pragma pack(pop)
static_assert(sizeof(LabelChangeRecord) == 40, "LabelChangeRecord");
static_assert(offsetof(LabelChangeRecord, slot) == 1 && offsetof(LabelChangeRecord, target) == 2 &&
                  offsetof(LabelChangeRecord, comment) == 3 &&
                  offsetof(LabelChangeRecord, terrain) == 36 &&
                  offsetof(LabelChangeRecord, x) == 37 && offsetof(LabelChangeRecord, y) == 38 &&
                  offsetof(LabelChangeRecord, extra) == 39,
              "LabelChangeRecord offsets");

// A hex given to the building-label forms.
struct LabelHex {
    uint8_t x, y;
};

// Slot helpers: the group (nation - 1) and kind of a slot, and a group's slot.
inline unsigned GetLabelGroup(unsigned slot)
{
    return slot / kLabelsPerGroup;
}
inline unsigned GetLabelKind(unsigned slot)
{
    return slot % kLabelsPerGroup / 4;
}
inline unsigned MakeLabelSlot(unsigned group, unsigned kind, unsigned i)
{
    return group * kLabelsPerGroup + kind * 4 + i;
}

// The label window's rules on a change of a nation's labels (the nation of
// the slot's group). The window asks them for its messages; the label
// command holds every change of a network game to them, made here or
// received, and refuses what they refuse.
enum LabelRuleVerdict : int {
    kLabelRuleOk = 0,
    kLabelRuleUnseen,               // a party on a hex the nation does not see
    kLabelRuleVictoryNeedsParty,    // victory labels go on parties: not a party
    kLabelRuleVictoryNeedsBuilding, // victory labels go on buildings: not a building
    kLabelRuleForeignParty,         // a victory label on another nation's party
    kLabelRuleForeignBuilding,      // a victory label on another nation's building
    kLabelRuleNotOffered,           // network game: victory labels off, or a card other than 1
    kLabelRuleVictoryStuck, // a victory label is never removed, moved, or let go of by another
};
LabelRuleVerdict CheckLabelRules(const LabelChangeRecord& record);

// Sticking and removing at this machine. Both return 1 when the table
// changed, 0 when refused (the refusal's message box is shown) or when an
// argument is out of range. A change in a network game is sent on.
// StickBuildingLabel: building < 200 sticks a building label; 255 with a hex
// sticks a plain-hex label of the given terrain kind; 255 without a hex
// removes the slot's label. Only hex and victory slots take building labels,
// only party and victory slots take party labels.
int StickBuildingLabel(unsigned slot, unsigned building, const char* comment, unsigned terrain,
                       const LabelHex* hex, unsigned extra);
// party < 160 sticks a party label; 255 removes the slot's label.
int StickPartyLabel(unsigned slot, unsigned party, const char* comment);

// The same changes received from another machine: no refusals, nothing sent,
// but every index is checked first (1 applied, 0 rejected unchanged).
int ApplyBuildingLabel(unsigned slot, unsigned building, const char* comment, unsigned terrain,
                       const LabelHex* hex);
int ApplyPartyLabel(unsigned slot, unsigned party, const char* comment);
// A received record: its comment is bounded, its indexes checked, then the
// matching Apply form runs. 1 applied, 0 rejected.
int ApplyLabelChange(const LabelChangeRecord* record);

// The record of a change, as it is sent (hex null: x = y = 255).
void FillLabelChangeRecord(LabelChangeRecord* record, uint8_t isHexLabel, unsigned slot,
                           unsigned target, const char* comment, unsigned terrain,
                           const LabelHex* hex, unsigned extra);

// Clearing. ClearLabel(slot) also frees the group byte of a party that still
// names the slot, so no party is left pointing at a free record.
void ClearLabel(int slot);
void ClearAllLabels();
void ClearNationLabels(unsigned nation);

// Slot of the live (in use, not broken) victory label of the building's owner
// on that building; 255 none.
unsigned FindBuildingLabel(unsigned building);
// True for a victory slot whose label is in use and not broken.
bool IsLiveVictoryLabel(unsigned slot);

// Game start (SetUpBuildings): after ClearAllLabels, the first in a local
// game, the second in a network game.
void AutoLabelVictoryBuildings();
void ResetCapitalLabelFlags();

// Display name of a building for a viewing nation (1..4; other values skip
// the labels): name receives at most 32 bytes and a NUL, trimmed of spaces.
// 1 when a label gives the name (its comment, an empty one too), else 0.
int GetBuildingDisplayName(unsigned nation, unsigned building, char name[33]);

// 1 when a map label with its flag set stands at (x, y), or the building's
// name-shown flag is set.
int IsLabelledPosition(int x, int y, unsigned building);
// Reads the hex (column in the low byte, row in the high byte) into a
// HexInfo and lets it go, a probe for debugging: it changes nothing, and a
// hex off the map is not read. Nothing in the game calls it.
void ShowHexInfoAt(uint16_t packedHex);

// Bounded text copy: at most srcMax bytes of src (stopping at a NUL) into dst
// of dstSize bytes, always terminated, never ending in half a Shift-JIS pair.
void CopyGameText(char* dst, size_t dstSize, const char* src, size_t srcMax);

// The party picker's contents: when a hex holds more than one party that may
// be picked (the party on the map, parties housed in the building, cargo of
// carriers), the cascading menu listing them, built from the map cursor. This
// file decides the levels, their items, entries and command ids; the window
// side turns each level into a popup menu of owner-drawn items.
//
// Level 0 is the menu that opens; levels 1-7 are cargo submenus. Each level
// records the party ids of its entries (at most 7). An item's command id is
// 2100 + its global position: the positions of level 0 first, then those of
// level 1, and so on, each level taking as many positions as its entry count.
#pragma once

#include <cstdint>

enum : int {
    kPickerLevels = 8,
    kPickerLevelEntries = 7,
    kPickerLevelItems = 8, // level 0: the hex's party, a separator, six housed parties
    kPickerFirstId = 2100,
    kPickerTextChars = 26,
    kPickerRecordCapacity = kPickerLevels * kPickerLevelItems,
    kPickerItemWidth = 172,
    kPickerItemHeight = 20,
};
constexpr uint32_t kPickerNoEntry = 0xFFFFFFFFu;

enum PickerItemKind : uint8_t {
    kPickerPlainItem = 0,
    kPickerPopupItem = 1, // opens the level in submenu
    kPickerSeparator = 2,
};

// What an item shows: the party, and its text "name\tcount\tmark\t".
struct PickerItemRecord {
    uint32_t party;
    char text[kPickerTextChars + 4];
};

struct PickerItem {
    PickerItemKind kind;
    int id;      // command id of a plain item
    int submenu; // level opened by a popup item
    int record;  // index into the item records, -1 for a separator
};

struct PickerLevel {
    uint32_t count;                        // entries (positions) of the level
    uint32_t parties[kPickerLevelEntries]; // kPickerNoEntry until filled
    PickerItem items[kPickerLevelItems];
    int itemCount;
};

struct PickerLevels {
    bool exist;
    PickerLevel levels[kPickerLevels];
    PickerItemRecord records[kPickerRecordCapacity];
    int recordCount;
};
extern PickerLevels gPickerLevels;

// Every level emptied (count 0, entries unfilled, no items) and marked
// existing; the item records reset.
void CreatePickerLevels();
// The levels marked gone.
void DestroyPickerLevels();

// The party as entry index of the level, and its item text into buffer
// (kPickerTextChars + 1 bytes at least): the first 16 bytes of its name
// padded to 16, its machine count, and "済" when it has acted else "未",
// tab-separated, cut after 26 characters.
void FormatPickerItem(int level, int index, unsigned party, char* buffer);
// Stores an item record (party, text) and adds the item to the level; a
// popup item opens level submenu. false when the level or the records are
// full.
bool AppendPickerItem(int level, PickerItemKind kind, int id, int submenu, unsigned party,
                      const char* text);
// The parties housed in the building's first six slots.
int CountPartiesInBuilding(unsigned building);
// The entry counts of the levels below level, summed.
int PickerEntriesBefore(int level);
// The level of a carrier's cargo: the carrier itself (with its level-0 id
// 2100 + carrierPosition) and then each cargo party. false (the level left
// empty) when the carrier carries nothing. A level that is reused starts
// empty: the cargo of a carrier whose submenu was not attached never shows in
// the next one.
bool BuildCargoSubmenu(int level, int carrierPosition, unsigned carrier, char* buffer);

// The picker of the map cursor's hex: 1 when a menu is to be shown (level 0
// ready), 0 when none is needed (the levels are then gone). May make a lone
// housed party without cargo the cursor's party.
int BuildPickerLevels();
// The party of a chosen command id, or 255: an id outside the picker's
// positions (below 2100, or at or past 2100 + the entries of all levels), a
// position without a party, or a party that may not act from where it is.
unsigned PickPickerEntry(int commandId);

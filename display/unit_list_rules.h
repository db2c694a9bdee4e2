// The unit list's arithmetic: the columns' geometry, the 40-entry slot table
// of the listed nation, its sort by any column, the row text, the status
// rank of a party's flags, the label mark, the warning level of machines,
// morale and fuel, the header hit test and the window's whole-column and
// whole-row sizing. No windows here; the unit list window (frame/unit_list)
// draws what these compute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : int {
    kPartyListColumnCount = 12,
    kPartyListFullWidth = 605, // right edge of the last column
    kPartyListHeaderTop = 2,
    kPartyListHeaderBottom = 22,
    kPartyListMinRowHeight = 18,
    kPartyListNoGameNation = 5,
    kPartyListEmptyWeapon = 255,
};

// Columns of the list (and sort keys, the same numbers).
enum : int {
    kColumnSlot = 0,
    kColumnType = 1,
    kColumnStatus = 2,
    kColumnPlace = 3,
    kColumnUnitName = 4,
    kColumnWeaponName = 5,
    kColumnMachines = 6,
    kColumnLevel = 7,
    kColumnMorale = 8,
    kColumnFuel = 9,
    kColumnAmmunition = 10,
    kColumnLabel = 11,
    kColumnWeaponMove = 12, // the weapon windows' move-range column (colour rule only)
};

struct PartyListColumn {
    uint16_t left, top, width, height;
};
extern const PartyListColumn PartyListColumns[kPartyListColumnCount];

// One row of the list: the slot 0-39 within the nation's 40 parties and the
// party's weapon id, kPartyListEmptyWeapon for an empty slot.
struct PartySlotEntry {
    uint8_t slot;
    uint8_t weapon;
};
// The list's rows: one entry for each of the nation's 40 parties, sorted.
using PartySlotTable = PartySlotEntry[kPartiesPerNation];

// The nation listed: kPartyListNoGameNation while no game runs, this
// machine's nation in a network game, else the current nation.
unsigned GetListNation();

// Entry i = slot i of the nation (1-4); every entry empty for any other
// nation. Returns the number of occupied entries.
int FillPartySlotTable(unsigned nation, PartySlotTable table);
int CountListedParties(const PartySlotTable table);

// Text order of names (the window passes the system's locale compare; a
// plain byte compare without one).
using ListTextCompare = int (*)(const char* a, const char* b);

// Exchange sort of the 40 entries by key 0-11. Key 0 orders every entry by
// slot; the other keys put empty entries after all occupied ones in both
// directions. Keys 0-5 run ascending by default, 6-11 descending; descending
// 1 inverts every comparison (equal values then swap, so that direction is
// not stable).
void SortPartySlots(unsigned nation, PartySlotTable table, int key, int descending,
                    ListTextCompare compare);

// Status order 0-7 of the party state flags (low byte), the first match of
// broken down, awaiting placement, acted, aboard, housed, carrying,
// alternate form.
int GetPartyStatusRank(unsigned flags);

// The label cell: "L1".."L8" for a party label, the star for the four
// victory labels, empty when the party carries no label of the listed
// nation's group or that label's nation is not played at this machine.
void FormatLabelMark(const Party& party, unsigned listNation, char* out, size_t size);

// Tab-separated row text; statusWord is the text of the party's status rank.
void FormatPartyRow(unsigned listNation, const PartySlotEntry& entry, const char* statusWord,
                    char* out, size_t size);

// Warning level of value against maximum: 2 at a fifth or less (red), 1 at
// three fifths or less (the warning colour), else 0.
int GetValueWarningLevel(unsigned value, unsigned maximum);
// The level of column 6, 8 or 9 of a party; 0 for an empty slot, another
// column or a party id outside the table.
int GetPartyValueLevel(unsigned party, int column);
// Column 12 of a weapon: true when it moves (movement type not 0) and its
// ability byte has 0x80 (shown in blue).
bool IsWeaponMoveHighlighted(unsigned weapon);

// The column under (x, y) of the header: only for 2 <= y <= 22, the first
// column whose [left, left + width] holds x and whose right edge lies left
// of clientWidth; -1 for none.
int HitPartyListColumn(int x, int y, int clientWidth);
// The right edge of the columns shown whole within clientWidth, including
// the list's scroll bar width; clientWidth itself when all 12 fit.
int SnapPartyListWidth(int clientWidth, int scrollBarWidth);
// The client height snapped to whole rows of rowHeight below the 40 pixels
// of header and bottom bar: c - (c - 40) % rowHeight (rowHeight at least 18).
int SnapPartyListHeight(int clientHeight, int rowHeight);

// The weapon id of each empty entry (kPartyListEmptyWeapon) of the table
// taken from the party table: the party of the entry's slot of the nation
// (1-4). Entries that hold a weapon and entries of a slot out of 0-39 stay
// as they are; so does the whole table for another nation. Returns the
// number of occupied entries afterwards.
int FillEmptyPartySlotWeapons(unsigned nation, PartySlotEntry table[kPartiesPerNation]);

// The rules of the weapon list that need no window: which weapons it lists,
// the text of a row, the sort value of each column and the order of two
// rows, and the nation whose production lists colour the icons.
//
// Columns: 0 row number, 1 weapon type, 2 name, 3 move range, 4-6 attack
// against air, ground and sea, 7-9 defence against the same, 10 price.
// Columns 0 and 1 sort ascending by default, the others descending; the
// reversed direction flips the order.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
    kWeaponListColumns = 11,
    kWeaponListMaxRows = 255,
    kWeaponSortNumber = 0,
    kWeaponSortType = 1,
    kWeaponSortName = 2,
    kWeaponSortPrice = 10,
};

// One listed weapon: its id and its place when the list was filled.
struct WeaponListRow {
    uint8_t weapon;
    uint16_t rowIndex; // row number - 1
};

// The sort column and direction (0 the column's default order, 1 reversed).
struct WeaponSortState {
    int column = 0;
    int direction = 0;
};

// A weapon is listed when its type is not 255, its price is not 0, its byte
// 58 is not 255, it is producible (flags bit 0x10) and it stands in one of
// the three lists of the first production type. False without game tables.
bool IsWeaponListed(unsigned weapon);
// The listed weapons in id order; the count (at most capacity).
int CollectWeaponListRows(WeaponListRow* rows, int capacity);

// "%d\t%s\t%s\t%2d\t%d\t%d\t%d\t%d\t%d\t%d\t%ld\t": row number, type name,
// weapon name (16 bytes at most), move range, the three attacks, the three
// defences, price x 10. typeName may be null (empty).
void FormatWeaponRow(char* out, size_t size, int rowNumber, unsigned weapon, const char* typeName);

// The numeric sort value of a column for a weapon (column 0: the weapon id;
// column 2 has none and gives 0).
long GetWeaponSortValue(unsigned weapon, int column);
// The order of two keys under the state: ascending is the sign of the
// ascending comparison (a - b, or the name comparison of a with b); the
// result is negative when a comes first.
int CompareWeaponSortKeys(int column, int direction, int ascending);

// A header click: the current column toggles its direction; another column
// becomes current with direction 0.
void ClickWeaponSortColumn(WeaponSortState* state, int column);

// Names compared as the list compares them (the program passes the locale's
// comparison); negative, 0 or positive.
using WeaponNameCompare = int (*)(const char* a, const char* b);
// The order of two rows under the state: negative when a comes first, 0 for
// equal keys, positive when b comes first.
int CompareWeaponRows(const WeaponListRow& a, const WeaponListRow& b, const WeaponSortState& state,
                      WeaponNameCompare compareNames);
// The rows ordered under the state by a sort that is not stable: rows with
// equal keys come in no promised order.
void SortWeaponRows(WeaponListRow* rows, int count, const WeaponSortState& state,
                    WeaponNameCompare compareNames);

// The nation whose lists the windows show: 5 while no game runs, the current
// nation in a local game, this machine's nation in a network game.
unsigned GetWeaponListNation();
// True when nation (1-4 only) has the weapon in one of its three production
// lists.
bool IsInNationProductionLists(unsigned nation, unsigned weapon);

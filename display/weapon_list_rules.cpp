// The weapon list's rules without a window: listing, row text, sort order.
#include "display/weapon_list_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"

namespace {

// Decides which weapons the list shows, writes a row's tab-separated text and orders the rows,
// reading the game tables at each call. CollectWeaponListRows fills the rows, and SortWeaponRows
// orders them through CompareWeaponRows, which forms an ascending sign for the state's column and
// lets CompareWeaponSortKeys turn it to the wanted direction. The last two functions find the
// nation to show and test its production lists.
const uint8_t kProducibleFlag = 0x10;

bool InLists(const uint8_t (&lists)[3][20], unsigned weapon)
{
    for (const auto& list : lists)
        for (uint8_t id : list)
            if (id == weapon)
                return true;
    return false;
}

// Reducing to -1, 0 or 1 lets a long difference fit an int and be negated without overflow.
int Sign(long value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

bool IsWeaponListed(unsigned weapon)
{
    const Weapon* table = GetWeaponTable();
    const ProductionType* types = GetProductionTable();
    if (!table || !types || weapon >= static_cast<unsigned>(kWeaponSlots))
        return false;
    const Weapon& w = table[weapon];
    return w.weaponType != kNone8 && w.price != 0 && w.catalogue != kNone8 &&
           (w.flags & kProducibleFlag) && InLists(types[0].lists, weapon);
}

int CollectWeaponListRows(WeaponListRow* rows, int capacity)
{
    int count = 0;
    for (unsigned id = 0; id < static_cast<unsigned>(kWeaponSlots) && count < capacity; ++id) {
        if (!IsWeaponListed(id))
            continue;
        rows[count].weapon = static_cast<uint8_t>(id);
        rows[count].rowIndex = static_cast<uint16_t>(count);
        ++count;
    }
    return count;
}

void FormatWeaponRow(char* out, size_t size, int rowNumber, unsigned weapon, const char* typeName)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    const Weapon* table = GetWeaponTable();
    if (!table || weapon >= static_cast<unsigned>(kWeaponSlots))
        return;
    const Weapon& w = table[weapon];
    char name[17];
    // Copied and ended by hand so that a name filling all 16 bytes still ends.
    std::memcpy(name, w.name, 16);
    name[16] = '\0';
    // The price shown is ten times the stored one, so 250 reads 2500; sorting uses the stored
    // price, which gives the same order.
    std::snprintf(out, size, "%d\t%s\t%s\t%2d\t%d\t%d\t%d\t%d\t%d\t%d\t%ld\t", rowNumber,
                  typeName ? typeName : "", name, w.move, w.attacks[0].attack, w.attacks[1].attack,
                  w.attacks[2].attack, w.attacks[0].defence, w.attacks[1].defence,
                  w.attacks[2].defence, static_cast<long>(w.price) * 10L);
}

long GetWeaponSortValue(unsigned weapon, int column)
{
    const Weapon* table = GetWeaponTable();
    if (!table || weapon >= static_cast<unsigned>(kWeaponSlots))
        return 0;
    const Weapon& w = table[weapon];
    switch (column) {
    case 0:
        return static_cast<long>(weapon);
    case 1:
        return w.weaponType;
    case 3:
        return w.move;
    case 4:
    case 5:
    case 6:
        return w.attacks[column - 4].attack;
    case 7:
    case 8:
    case 9:
        // Columns 7 to 9 read the same three attack records as columns 4 to 6, so column 8 is the
        // defence of attacks[1].
        return w.attacks[column - 7].defence;
    case 10:
        return w.price;
    default:
        return 0;
    }
}

int CompareWeaponSortKeys(int column, int direction, int ascending)
{
    // For the price column, a at 300 against b at 200 gives ascending 1, which becomes -1 here, so
    // the dearer weapon comes first; direction 1 turns it back to 1. Equal keys stay 0 either way.
    const int byDefault = column <= kWeaponSortType ? ascending : -ascending;
    return direction == 0 ? byDefault : -byDefault;
}

void ClickWeaponSortColumn(WeaponSortState* state, int column)
{
    if (column < 0 || column >= kWeaponListColumns)
        return;
    if (state->column == column) {
        state->direction = state->direction ? 0 : 1;
    } else {
        state->column = column;
        state->direction = 0;
    }
}

int CompareWeaponRows(const WeaponListRow& a, const WeaponListRow& b, const WeaponSortState& state,
                      WeaponNameCompare compareNames)
{
    int ascending;
    if (state.column == kWeaponSortName) {
        const Weapon* table = GetWeaponTable();
        if (!table || !compareNames) {
            ascending = 0;
        } else {
            char nameA[17], nameB[17];
            // The ids index the table directly here, so rows must hold ids below kWeaponSlots, as
            // CollectWeaponListRows gives them.
            std::memcpy(nameA, table[a.weapon].name, 16);
            std::memcpy(nameB, table[b.weapon].name, 16);
            nameA[16] = nameB[16] = '\0';
            ascending = Sign(compareNames(nameA, nameB));
        }
    } else {
        ascending = Sign(GetWeaponSortValue(a.weapon, state.column) -
                         GetWeaponSortValue(b.weapon, state.column));
    }
    return CompareWeaponSortKeys(state.column, state.direction, ascending);
}

void SortWeaponRows(WeaponListRow* rows, int count, const WeaponSortState& state,
                    WeaponNameCompare compareNames)
{
    if (!rows || count <= 1)
        return;
    // A quicksort, not stable: rows of equal keys come in no promised order.
    std::sort(rows, rows + count, [&](const WeaponListRow& a, const WeaponListRow& b) {
        // Strictly below 0, because std::sort needs a comparison that is false for equal rows;
        // compareNames must order names consistently for the same reason.
        return CompareWeaponRows(a, b, state, compareNames) < 0;
    });
}

unsigned GetWeaponListNation()
{
    if (GetPhaseState() == kPhaseStateNoGame || !GetGameHeader())
        return static_cast<unsigned>(kNeutralNation);
    if (IsLocalGameMode())
        return GetGameHeader()->currentNation;
    const unsigned own = GetOwnNetworkNation();
    // The network nation counts from 0 and nation numbers from 1, so own 2 gives 3; a value out of
    // range gives the neutral nation.
    return own < static_cast<unsigned>(kNationCount) ? own + 1
                                                     : static_cast<unsigned>(kNeutralNation);
}

bool IsInNationProductionLists(unsigned nation, unsigned weapon)
{
    const Nation* nations = GetNationTable();
    // The number is tested before nation - 1 becomes an index, since 0 would wrap round to a huge
    // unsigned value.
    if (!nations || !IsNationNumber(nation) || weapon >= static_cast<unsigned>(kWeaponSlots))
        return false;
    return InLists(nations[nation - 1].productionLists, weapon);
}

// The unit list's arithmetic (see unit_list_rules.h).
#include "display/unit_list_rules.h"

#include <cstdio>
#include <cstring>

#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"

// Computes what the unit list shows: a slot table is filled from the party table, sorted by a
// column key, and turned row by row into text, while the geometry below answers hit tests and
// window sizes. Table entries carry only slot and weapon id; other values are read from the party
// and weapon tables when a row is compared or formatted, so a change there can leave an existing
// order stale. Neighbouring columns overlap by one pixel: column 0 ends at 24 and column 1 begins
// at 23.
const PartyListColumn PartyListColumns[kPartyListColumnCount] = {
    {0, 2, 24, 20},    {23, 2, 24, 20},   {46, 2, 48, 20},  {93, 2, 48, 20},
    {140, 2, 136, 20}, {275, 2, 136, 20}, {410, 2, 32, 20}, {441, 2, 28, 20},
    {468, 2, 32, 20},  {499, 2, 32, 20},  {530, 2, 32, 20}, {561, 2, 44, 20},
};

namespace {

const unsigned kMaxMachines = 10;
const unsigned kMaxMorale = 30;
const uint8_t kWeaponMoveHighlight = 0x80;   // Weapon byte 21
const char kVictoryLabelMark[] = "\x81\x99"; // the star, Shift-JIS

// Nations count from 1 and slots from 0, so nation 2, slot 3 is party 43. Both are checked before
// the subtraction, as nation 0 would otherwise wrap to a huge index.
const Party* PartyOf(unsigned nation, unsigned slot)
{
    if (!IsNationNumber(nation) || slot >= static_cast<unsigned>(kPartiesPerNation))
        return nullptr;
    const Party* table = GetPartyTable();
    return table ? &table[(nation - 1) * kPartiesPerNation + slot] : nullptr;
}

// A name may fill all 16 bytes without a terminator, so the copy adds one before the text is
// compared or printed.
void CopyField16(char (&out)[17], const char* field)
{
    std::memcpy(out, field, 16);
    out[16] = '\0';
}

int ByteCompare(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

// Callers widen one operand to long long before subtracting, so a difference of unsigned fields
// cannot wrap and lose its sign.
int Sign(long long value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Natural order of two occupied entries under the key: < 0, 0 or > 0.
int ComparePartiesByKey(unsigned nation, const PartySlotEntry& a, const PartySlotEntry& b, int key,
                        ListTextCompare compare)
{
    if (key == kColumnSlot)
        return Sign(static_cast<long long>(a.slot) - b.slot);
    const Party* pa = PartyOf(nation, a.slot);
    const Party* pb = PartyOf(nation, b.slot);
    const Weapon* wa = WeaponAt(a.weapon);
    const Weapon* wb = WeaponAt(b.weapon);
    // Entries whose party or weapon record cannot be found count as equal. The slot key is
    // answered above because it needs neither record.
    if (!pa || !pb || !wa || !wb)
        return 0;
    char ta[17], tb[17];
    switch (key) {
    case kColumnType:
        return Sign(static_cast<long long>(wa->weaponType) - wb->weaponType);
    case kColumnStatus:
        return Sign(GetPartyStatusRank(pa->flags) - GetPartyStatusRank(pb->flags));
    case kColumnPlace:
        // Places order by x first; y decides only within the same x.
        if (pa->x != pb->x)
            return Sign(static_cast<long long>(pa->x) - pb->x);
        return Sign(static_cast<long long>(pa->y) - pb->y);
    case kColumnUnitName:
        CopyField16(ta, pa->name);
        CopyField16(tb, pb->name);
        return compare(ta, tb);
    case kColumnWeaponName:
        CopyField16(ta, wa->name);
        CopyField16(tb, wb->name);
        return compare(ta, tb);
    case kColumnMachines:
        return Sign(static_cast<long long>(pa->machines) - pb->machines);
    case kColumnLevel:
        // Only whole tens of experience count: 10 and 19 tie at level 1, while 20 ranks above
        // both.
        return Sign(static_cast<long long>(pa->experience / 10) - pb->experience / 10);
    case kColumnMorale:
        return Sign(static_cast<long long>(pa->morale) - pb->morale);
    case kColumnFuel:
        return Sign(static_cast<long long>(pa->fuel) - pb->fuel);
    case kColumnAmmunition:
        return Sign(static_cast<long long>(pa->ammunition) - pb->ammunition);
    case kColumnLabel:
        return Sign(static_cast<long long>(pa->labels[nation - 1]) - pb->labels[nation - 1]);
    default:
        return 0;
    }
}

// Whether entry i (a) and entry j (b) change places.
bool ShouldSwap(unsigned nation, const PartySlotEntry& a, const PartySlotEntry& b, int key,
                int descending, ListTextCompare compare)
{
    const int order = ComparePartiesByKey(nation, a, b, key, compare);
    // For the later columns a smaller first entry is the one to swap: machines 3 and 8 give order
    // -1, so 8 moves to the front.
    const bool ascendingKey = key <= kColumnWeaponName;
    const bool swap = ascendingKey ? order > 0 : order < 0;
    return descending ? !swap : swap;
}

} // namespace

unsigned GetListNation()
{
    if (GetPhaseState() == kPhaseStateNoGame)
        return kPartyListNoGameNation;
    const unsigned own = GetOwnNetworkNation();
    // The network nation counts from 0 while the list counts from 1, so 2 becomes 3. A value of
    // kNationCount or more falls through to the game header's current nation.
    if (own < static_cast<unsigned>(kNationCount))
        return own + 1;
    const GameHeader* header = GetGameHeader();
    return header ? static_cast<unsigned>(header->currentNation)
                  : static_cast<unsigned>(kPartyListNoGameNation);
}

int FillPartySlotTable(unsigned nation, PartySlotTable table)
{
    for (int i = 0; i < kPartiesPerNation; ++i) {
        const Party* party = PartyOf(nation, static_cast<unsigned>(i));
        // The slot is stored for empty entries too: their rows still print a number, and a later
        // refill finds its party by it.
        table[i].slot = static_cast<uint8_t>(i);
        table[i].weapon = party ? party->weapon : static_cast<uint8_t>(kPartyListEmptyWeapon);
    }
    return CountListedParties(table);
}

int CountListedParties(const PartySlotTable table)
{
    int count = 0;
    for (int i = 0; i < kPartiesPerNation; ++i)
        count += table[i].weapon != kPartyListEmptyWeapon ? 1 : 0;
    return count;
}

void SortPartySlots(unsigned nation, PartySlotTable table, int key, int descending,
                    ListTextCompare compare)
{
    if (key < 0 || key >= kPartyListColumnCount)
        return;
    if (!compare)
        compare = ByteCompare;
    // Each pass compares entry i with all later entries, so once it ends entry i is final for the
    // chosen order.
    for (int i = 0; i < kPartiesPerNation - 1; ++i) {
        for (int j = i + 1; j < kPartiesPerNation; ++j) {
            bool swap;
            const bool emptyI = table[i].weapon == kPartyListEmptyWeapon;
            const bool emptyJ = table[j].weapon == kPartyListEmptyWeapon;
            if (key == kColumnSlot)
                swap = ShouldSwap(nation, table[i], table[j], key, descending, compare);
            else if (emptyI || emptyJ)
                swap = emptyI && !emptyJ;
            else
                swap = ShouldSwap(nation, table[i], table[j], key, descending, compare);
            if (swap) {
                const PartySlotEntry t = table[i];
                table[i] = table[j];
                table[j] = t;
            }
        }
    }
}

int GetPartyStatusRank(unsigned flags)
{
    // Higher flag bits do not affect the rank. The tests run from the highest rank down, so a
    // party both broken down and acted gets 7, not 5.
    const unsigned low = flags & 0xFF;
    if (low & kPartyBrokenDown)
        return 7;
    if (low & kPartyAwaitsPlacement)
        return 6;
    if (low & kPartyActed)
        return 5;
    if (low & kPartyAboard)
        return 4;
    if (low & (kPartyStowed | kPartyStowedHousing2))
        return 3;
    if (low & kPartyCarriesCargo)
        return 2;
    if (low & kPartyAlternateForm)
        return 1;
    return 0;
}

void FormatLabelMark(const Party& party, unsigned listNation, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    // Cleared first, so that each early return below leaves an empty label.
    out[0] = '\0';
    if (!IsNationNumber(listNation))
        return;
    const unsigned slot = party.labels[listNation - 1];
    if (slot == kNone8 || slot >= static_cast<unsigned>(kLabelCount))
        return;
    // Labels are numbered in one run of equal groups, one per nation: the quotient plus 1 is the
    // owning nation and the remainder is the label within its group.
    if (!IsNationPlayedHere(slot / kLabelsPerGroup + 1))
        return;
    const unsigned k = slot % kLabelsPerGroup;
    if (k < 8)
        std::snprintf(out, size, "L%u", k + 1);
    else
        std::snprintf(out, size, "%s", kVictoryLabelMark);
}

void FormatPartyRow(unsigned listNation, const PartySlotEntry& entry, const char* statusWord,
                    char* out, size_t size)
{
    if (!out || size == 0)
        return;
    const Party* party = PartyOf(listNation, entry.slot);
    const Weapon* weapon = WeaponAt(entry.weapon);
    // Dashes stand in for an empty slot or an unavailable record. Both formats give eleven fields
    // in the same order, with none for the weapon type column, so a change to one must be matched
    // in the other.
    if (entry.weapon == kPartyListEmptyWeapon || !party || !weapon) {
        std::snprintf(out, size, "%3d\t%6s\t%2s %2s\t%16s\t%16s\t%2s\t%2s\t%2s\t%3s\t%2s\t%3s",
                      entry.slot + 1, "------", "--", "--", "----------------", "----------------",
                      "--", "--", "--", "---", "--", "---");
        return;
    }
    // Each coordinate keeps its dashes by itself when it holds kNone8.
    char x[8] = "--", y[8] = "--";
    if (party->x != kNone8)
        std::snprintf(x, sizeof x, "%d", party->x);
    if (party->y != kNone8)
        std::snprintf(y, sizeof y, "%d", party->y);
    char unitName[17], weaponName[17];
    CopyField16(unitName, party->name);
    CopyField16(weaponName, weapon->name);
    char rank[4] = {};
    GetExperienceRank(party->experience, rank);
    rank[3] = '\0';
    char label[8];
    FormatLabelMark(*party, listNation, label, sizeof label);
    std::snprintf(out, size, "%d\t%s\t%2s %2s\t%s\t%s\t%d\t%s\t%d\t%d\t%d\t%3s\t", entry.slot + 1,
                  statusWord ? statusWord : "", x, y, unitName, weaponName, party->machines, rank,
                  party->morale, party->fuel, party->ammunition, label);
}

int GetValueWarningLevel(unsigned value, unsigned maximum)
{
    // Multiplying before dividing keeps small maxima meaningful. With maximum 10, values 0 to 2
    // give level 2, 3 to 6 give level 1 and 7 upwards 0. A maximum of 0 gives level 2 for value 0.
    if (value <= maximum * 2 / 10)
        return 2;
    if (value <= maximum * 6 / 10)
        return 1;
    return 0;
}

int GetPartyValueLevel(unsigned party, int column)
{
    if (!IsPartyId(party) || !GetPartyTable())
        return 0;
    const Party& p = GetPartyTable()[party];
    const Weapon* weapon = WeaponAt(p.weapon);
    if (p.weapon == kNone8 || !weapon)
        return 0;
    switch (column) {
    case kColumnMachines:
        return GetValueWarningLevel(p.machines, kMaxMachines);
    case kColumnMorale:
        return GetValueWarningLevel(p.morale, kMaxMorale);
    case kColumnFuel:
        // Fuel is measured against the capacity of the party's own weapon, whereas machines and
        // morale have fixed maxima.
        return GetValueWarningLevel(p.fuel, weapon->fuel);
    default:
        return 0;
    }
}

bool IsWeaponMoveHighlighted(unsigned weapon)
{
    const Weapon* w = WeaponAt(weapon);
    return w && w->moveType != 0 && (w->abilityFlags & kWeaponMoveHighlight) != 0;
}

int HitPartyListColumn(int x, int y, int clientWidth)
{
    if (y < kPartyListHeaderTop || y > kPartyListHeaderBottom)
        return -1;
    for (int i = 0; i < kPartyListColumnCount; ++i) {
        const int left = PartyListColumns[i].left;
        const int right = left + PartyListColumns[i].width;
        // Both edges count, so on the shared pixels 23 and 24 the earlier column wins. A right
        // edge equal to clientWidth misses: the label column, ending at 605, needs a width of at
        // least 606.
        if (x >= left && x <= right && right < clientWidth)
            return i;
    }
    return -1;
}

int SnapPartyListWidth(int clientWidth, int scrollBarWidth)
{
    for (int i = 0; i < kPartyListColumnCount; ++i) {
        const int right = PartyListColumns[i].left + PartyListColumns[i].width + scrollBarWidth;
        // The first column that does not fit decides the width. With a scroll bar of 16 and a
        // client width of 300, column 5 would need 427, so the result is column 4's 292.
        if (right > clientWidth) {
            // Column 0 has no column before it: the window then shows it whole.
            const int shown = i > 0 ? i - 1 : 0;
            return PartyListColumns[shown].left + PartyListColumns[shown].width + scrollBarWidth;
        }
    }
    return clientWidth;
}

int SnapPartyListHeight(int clientHeight, int rowHeight)
{
    // The lower bound also keeps the remainder below from dividing by zero. Height 200 with rows
    // of 18 leaves 160 % 18 = 16 over and becomes 184, which is 40 plus eight rows.
    if (rowHeight < kPartyListMinRowHeight)
        rowHeight = kPartyListMinRowHeight;
    // C's remainder: a client lower than 40 pixels comes out lower than
    // 40 + rowHeight, 40 itself when it lies within one row of it.
    return clientHeight - (clientHeight - 40) % rowHeight;
}

int FillEmptyPartySlotWeapons(unsigned nation, PartySlotEntry table[kPartiesPerNation])
{
    for (int i = 0; i < kPartiesPerNation; ++i) {
        if (table[i].weapon != kPartyListEmptyWeapon || table[i].slot >= kPartiesPerNation)
            continue;
        // Entries are filled where they stand and not sorted again. The party's weapon may itself
        // be the empty value, hence the fresh count at the end.
        if (const Party* party = PartyOf(nation, table[i].slot))
            table[i].weapon = party->weapon;
    }
    return CountListedParties(table);
}

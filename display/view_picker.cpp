// The party picker's levels, items and command ids.
#include "display/view_picker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/text_helpers.h"
#include "display/view_cursor.h"
#include "model/alliance.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/move_selection.h"

// Builds the cascading menu for the hex under the map cursor in the shared gPickerLevels, and
// later turns a chosen command id back into a party. BuildPickerLevels resets the levels, fills
// level 0 and attaches cargo submenus for carriers; PickPickerEntry then walks the same levels.
// Both number the positions by adding up level counts, so a level's count has to be set before a
// higher level is built and must keep its value afterwards.
PickerLevels gPickerLevels;

namespace {

// "済" and "未" in Shift-JIS.
const char kActedMark[] = "\x8d\xcf";
const char kNotActedMark[] = "\x96\xa2";

PickerLevel* LevelAt(int level)
{
    if (level < 0 || level >= kPickerLevels)
        return nullptr;
    return &gPickerLevels.levels[level];
}

void EmptyLevel(PickerLevel* level)
{
    level->count = 0;
    std::fill(std::begin(level->parties), std::end(level->parties), kPickerNoEntry);
    level->itemCount = 0;
}

// The nation may pick the party: its own, or an ally's.
bool IsPickable(unsigned party, unsigned current)
{
    const unsigned nation = GetPartyNation(party);
    return nation == current || IsAllied(nation, current);
}

} // namespace

void CreatePickerLevels()
{
    for (PickerLevel& level : gPickerLevels.levels)
        EmptyLevel(&level);
    gPickerLevels.recordCount = 0;
    gPickerLevels.exist = true;
}

void DestroyPickerLevels()
{
    gPickerLevels.exist = false;
}

void FormatPickerItem(int level, int index, unsigned party, char* buffer)
{
    PickerLevel* l = LevelAt(level);
    // The entry is recorded before the id is checked, so the position takes whatever was passed
    // even when the text stays empty. An index outside 0 to 6 gets its text but no entry.
    if (l && index >= 0 && index < kPickerLevelEntries)
        l->parties[index] = party;
    buffer[0] = '\0';
    if (!IsPartyId(party))
        return;
    const Party& p = GetPartyTable()[party];
    char name[17];
    CopyGameText(name, sizeof name, p.name, 16);
    char text[64];
    std::snprintf(text, sizeof text, "%-16s\t%2d\t%s\t", name, p.machines,
                  (p.flags & kPartyActed) ? kActedMark : kNotActedMark);
    TruncateText(text, kPickerTextChars - 1);
    std::memcpy(buffer, text, std::strlen(text) + 1);
}

bool AppendPickerItem(int level, PickerItemKind kind, int id, int submenu, unsigned party,
                      const char* text)
{
    PickerLevel* l = LevelAt(level);
    // Testing the level first keeps an item refused here from using up a record.
    if (!l || l->itemCount >= kPickerLevelItems)
        return false;
    int record = -1;
    if (kind != kPickerSeparator) {
        if (gPickerLevels.recordCount >= kPickerRecordCapacity)
            return false;
        record = gPickerLevels.recordCount++;
        PickerItemRecord& r = gPickerLevels.records[record];
        r.party = party;
        CopyGameText(r.text, sizeof r.text, text ? text : "", kPickerTextChars);
    }
    l->items[l->itemCount++] = PickerItem{kind, id, submenu, record};
    return true;
}

int CountPartiesInBuilding(unsigned building)
{
    if (!IsBuildingIndex(building))
        return 0;
    const Building& b = GetBuildingTable()[building];
    int n = 0;
    for (int i = 0; i < 6; ++i)
        n += b.parties[i] != kNoParty;
    return n;
}

int PickerEntriesBefore(int level)
{
    int sum = 0;
    for (int i = 0; i < level && i < kPickerLevels; ++i)
        sum += static_cast<int>(gPickerLevels.levels[i].count);
    return sum;
}

bool BuildCargoSubmenu(int level, int carrierPosition, unsigned carrier, char* buffer)
{
    PickerLevel* l = LevelAt(level);
    if (!l || level == 0 || !IsPartyId(carrier))
        return false;
    // Global position of this level's first entry: with 3 entries on level 0, the cargo of level 1
    // gets ids 2103, 2104 and so on.
    const int first = PickerEntriesBefore(level);
    EmptyLevel(l);
    const Party& c = GetPartyTable()[carrier];
    const int cargo = std::min<int>(c.cargoCount, kCargoSlots);
    if (cargo == 0)
        return false;
    // The carrier's item reuses its level-0 id, because the popup item that opens this level has
    // id 0 and cannot pick the carrier. No entry is recorded for it here.
    AppendPickerItem(level, kPickerPlainItem, kPickerFirstId + carrierPosition, 0, carrier, buffer);
    // One position more than the cargo: two cargo parties take positions 0 and 1, position 2 stays
    // kPickerNoEntry, and the next level starts after all three.
    l->count = static_cast<uint32_t>(cargo + 1);
    // The cargo's texts go to a buffer of their own: the caller's keeps the
    // carrier's text for the item that opens this level.
    char text[kPickerTextChars + 4];
    for (int i = 0; i < cargo; ++i) {
        const unsigned id = c.cargo[i];
        // A skipped slot keeps its position, so the ids of later cargo do not shift.
        if (!IsPartyId(id))
            continue;
        FormatPickerItem(level, i, id, text);
        AppendPickerItem(level, kPickerPlainItem, kPickerFirstId + first + i, 0, id, text);
    }
    return true;
}

int BuildPickerLevels()
{
    CreatePickerLevels();
    const unsigned current = GetGameHeader()->currentNation;
    const unsigned p = gMapCursor.party;
    int shown = 1;
    int hexParty = 0;
    char buffer[kPickerTextChars + 4];
    const unsigned b = gMapCursor.building;
    const bool hasBuilding = IsBuildingIndex(b);
    PickerLevel& top = gPickerLevels.levels[0];

    if (IsPartyId(p)) {
        FormatPickerItem(0, 0, p, buffer);
        // Set before the submenu below, whose ids start after this count; the housed parties are
        // counted already although their items come later.
        top.count = 1 + (hasBuilding ? CountPartiesInBuilding(b) : 0);
        // The submenu is attached only for a carrier of the current nation. Otherwise shown stays
        // 1, so level 1 can be built anew for a housed carrier.
        if (BuildCargoSubmenu(1, 0, p, buffer) && GetPartyNation(p) == current) {
            AppendPickerItem(0, kPickerPopupItem, 0, 1, p, buffer);
            shown = 2;
        } else {
            AppendPickerItem(0, kPickerPlainItem, kPickerFirstId, 0, p, buffer);
        }
        hexParty = 1;
    }
    if (!hasBuilding) {
        if (shown == 2)
            return 1;
        DestroyPickerLevels();
        return 0;
    }

    const Building& site = GetBuildingTable()[b];
    const int n = CountPartiesInBuilding(b);
    if ((n == 0 && shown == 1) || !(site.owner == current || IsAllied(site.owner, current))) {
        DestroyPickerLevels();
        return 0;
    }
    if (hexParty && n > 0)
        AppendPickerItem(0, kPickerSeparator, 0, 0, kNoParty, nullptr);
    if (!hexParty && n == 1) {
        unsigned q = kNoParty;
        for (int s = 0; s < 6 && q == kNoParty; ++s)
            q = site.parties[s];
        if (IsPartyId(q) && GetPartyTable()[q].cargoCount == 0) {
            SetMapCursorParty(q);
            DestroyPickerLevels();
            return 0;
        }
    }
    top.count = static_cast<uint32_t>(n + hexParty);
    for (int s = 0; s < n; ++s) {
        const unsigned q = site.parties[s];
        // A party that may not be picked leaves its position empty, which keeps ids in step with
        // the slots: slot 2 beside a map party is position 3, id 2103.
        if (!IsPartyId(q) || !IsPickable(q, current))
            continue;
        const int position = s + hexParty;
        FormatPickerItem(0, position, q, buffer);
        // shown is the next free level and moves on only when a submenu was built; the map party
        // and six housed carriers together need exactly levels 1 to 7.
        if (shown < kPickerLevels && BuildCargoSubmenu(shown, position, q, buffer)) {
            AppendPickerItem(0, kPickerPopupItem, 0, shown, q, buffer);
            ++shown;
        } else {
            AppendPickerItem(0, kPickerPlainItem, kPickerFirstId + position, 0, q, buffer);
        }
    }
    return 1;
}

unsigned PickPickerEntry(int commandId)
{
    int total = 0;
    for (const PickerLevel& l : gPickerLevels.levels)
        total += static_cast<int>(l.count);
    if (commandId < kPickerFirstId || commandId >= kPickerFirstId + total)
        return kNoParty;
    int position = commandId - kPickerFirstId;
    uint32_t party = kPickerNoEntry;
    for (const PickerLevel& l : gPickerLevels.levels) {
        if (position < static_cast<int>(l.count)) {
            party = position < kPickerLevelEntries ? l.parties[position] : kPickerNoEntry;
            break;
        }
        // With 3 entries on each of levels 0 and 1, id 2104 is position 4; taking off level 0
        // leaves 1, the second cargo party of level 1.
        position -= static_cast<int>(l.count);
    }
    if (!IsPartyId(party) || !CanCarriedPartyAct(party))
        return kNoParty;
    return party;
}

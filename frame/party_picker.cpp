// The party picker's menus and items.
#include "frame/party_picker.h"

#include <cstring>

#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/view_picker.h"
#include "frame/map_view.h"
#include "model/game_data.h"

namespace {

// Builds a tree of owner-drawn popup menus from the picker levels, shows it and turns the chosen
// command into a party. BuildUnitPicker creates the menus, has the levels built and appends their
// items; ShowUnitPicker opens level 0, and PickedUnit reads the choice and destroys everything.
// Each item carries a pointer into gPickerLevels.records, so the menus and the levels are created
// and destroyed together.
HMENU gPickerMenus[kPickerLevels] = {};
// Levels opened from level 0: destroying level 0 destroys them with it.
bool gAttached[kPickerLevels] = {};
PickerMenuHook gPickerMenuHook = nullptr;

// The record an item's data names, when it is one of the picker's.
const PickerItemRecord* RecordOfItem(ULONG_PTR data)
{
    const auto* record = reinterpret_cast<const PickerItemRecord*>(data);
    const PickerItemRecord* first = gPickerLevels.records;
    // The item data is only compared as an address and not read until it is known to lie within
    // the records; with a count of 0 nothing matches.
    if (record < first || record >= first + gPickerLevels.recordCount)
        return nullptr;
    return record;
}

void AppendItems(int level)
{
    // The menus of all levels must exist by now, because a popup item takes the handle of a level
    // that may be filled only later.
    const PickerLevel& l = gPickerLevels.levels[level];
    HMENU menu = gPickerMenus[level];
    for (int i = 0; i < l.itemCount; ++i) {
        const PickerItem& item = l.items[i];
        if (item.kind == kPickerSeparator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const auto data = reinterpret_cast<LPCSTR>(&gPickerLevels.records[item.record]);
        // Level 0 is the root and cannot be a submenu; an item with a submenu number out of range
        // is added as a plain command.
        if (item.kind == kPickerPopupItem && item.submenu > 0 && item.submenu < kPickerLevels) {
            AppendMenuA(menu, MF_OWNERDRAW | MF_POPUP,
                        reinterpret_cast<UINT_PTR>(gPickerMenus[item.submenu]), data);
            gAttached[item.submenu] = true;
        } else {
            AppendMenuA(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(item.id), data);
        }
    }
}

// The three columns of an item's text: at most 25 characters are looked at.
void SplitItemText(const char* text, char columns[3][32])
{
    int column = 0, length = 0;
    for (int i = 0; i < 3; ++i)
        columns[i][0] = '\0';
    // The limit counts bytes, tabs included. "Tank\t12\tx" splits into "Tank", "12" and "x"; a
    // third tab ends the split, and columns not reached stay empty.
    for (int i = 0; i < 25 && text[i] != '\0'; ++i) {
        if (text[i] == '\t') {
            if (++column == 3)
                break;
            length = 0;
            continue;
        }
        if (length < 31) {
            columns[column][length++] = text[i];
            columns[column][length] = '\0';
        }
    }
}

} // namespace

void CreatePickerMenus()
{
    // Menus of an earlier picker are released first, since their handles are overwritten below.
    DestroyPickerMenus();
    for (HMENU& menu : gPickerMenus)
        menu = CreatePopupMenu();
    CreatePickerLevels();
}

void DestroyPickerMenus()
{
    // DestroyMenu takes submenus with it, so after level 0 only levels that were never attached
    // are destroyed one by one. IsMenu skips a handle that is already gone.
    if (gPickerMenus[0] && IsMenu(gPickerMenus[0]))
        DestroyMenu(gPickerMenus[0]);
    for (int level = 1; level < kPickerLevels; ++level)
        if (gPickerMenus[level] && !gAttached[level] && IsMenu(gPickerMenus[level]))
            DestroyMenu(gPickerMenus[level]);
    for (int level = 0; level < kPickerLevels; ++level) {
        gPickerMenus[level] = nullptr;
        gAttached[level] = false;
    }
    DestroyPickerLevels();
}

HMENU GetPickerMenu(int level)
{
    if (level < 0 || level >= kPickerLevels || !gPickerLevels.exist)
        return nullptr;
    return gPickerMenus[level];
}

int BuildUnitPicker()
{
    CreatePickerMenus();
    if (!BuildPickerLevels()) {
        DestroyPickerMenus();
        return 0;
    }
    for (int level = 0; level < kPickerLevels; ++level)
        AppendItems(level);
    return 1;
}

void ShowUnitPicker(HWND mapWindow, int x, int y)
{
    HMENU menu = GetPickerMenu(0);
    if (!menu)
        return;
    if (gPickerMenuHook)
        gPickerMenuHook(menu, mapWindow, x, y);
    else
        TrackPopupMenu(menu, 0, x, y, 0, mapWindow, nullptr);
}

void SetPickerMenuHook(PickerMenuHook hook)
{
    gPickerMenuHook = hook;
}

unsigned PickedUnit(HWND mapWindow, int commandId)
{
    // The entry has to be read before the menus and levels are destroyed; when no picker exists,
    // the answer is kNoParty.
    const unsigned party = gPickerLevels.exist ? PickPickerEntry(commandId) : kNoParty;
    DestroyPickerMenus();
    return party;
}

void MeasurePickerItem(MEASUREITEMSTRUCT* item)
{
    item->itemWidth = kPickerItemWidth;
    item->itemHeight = kPickerItemHeight;
}

void DrawPickerItem(HWND mapWindow, const DRAWITEMSTRUCT* item)
{
    const PickerItemRecord* record = RecordOfItem(item->itemData);
    if (item->CtlType != ODT_MENU || !record)
        return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF textColour = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(background);
    const RECT fill = {r.left + 2, r.top + 2, r.right - 2, r.bottom};
    FillRect(dc, &fill, brush);
    DeleteObject(brush);

    char columns[3][32];
    SplitItemText(record->text, columns);
    const bool acted = std::strcmp(columns[2], "済") == 0;
    DrawFontText(dc, r.left + 20, r.top + 4, columns[0], 13, false, textColour);
    // For an item from 0 to 172 the second column starts at x 126 and the third at x 148.
    DrawFontText(dc, r.left + 20 + (r.right - 66), r.top + 4, columns[1], 13, false, textColour);
    DrawFontText(dc, r.left + 20 + (r.right - 42) - 2, r.top + 4, columns[2], 13, false,
                 acted ? RGB(255, 0, 0) : textColour);

    if (IsPartyId(record->party) && GetPartyTable() && GetWeaponTable()) {
        const Party& p = GetPartyTable()[record->party];
        // An emptied slot is skipped, as kNoWeapon is no index into the weapon table.
        if (p.weapon != kNoWeapon)
            DrawPartyIcon(dc, r.left + 3, r.top + 3, GetWeaponTable()[p.weapon].weaponType,
                          static_cast<int>(GetPartyNation(record->party)));
    }
}

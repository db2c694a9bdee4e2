// The party picker: the cascading popup menu of owner-drawn items that the
// map window opens on a hex holding several parties (the party on the map,
// the parties housed in its building, the cargo of carriers), so that the
// player picks the one to select. The contents are display/view_picker.h's;
// this file makes the menus, draws the items and reads the choice.
#pragma once

#include <windows.h>

// The picker of the map cursor's hex: 1 with level 0's menu ready to open,
// 0 when no picker is needed (the menus are then destroyed; a lone housed
// party may have become the cursor's party).
int BuildUnitPicker();
// Level 0's menu opened at a screen point, owned by the map window.
void ShowUnitPicker(HWND mapWindow, int x, int y);
// Tests: called instead of TrackPopupMenu with the menu ShowUnitPicker
// opens (the choice goes back to the map window as WM_COMMAND). Null
// restores TrackPopupMenu.
using PickerMenuHook = void (*)(HMENU menu, HWND owner, int x, int y);
void SetPickerMenuHook(PickerMenuHook hook);
// The party of a chosen command id, or 255; the menus are destroyed.
unsigned PickedUnit(HWND mapWindow, int commandId);
// The menu of a level (0-7) while the picker exists, else null.
HMENU GetPickerMenu(int level);

void CreatePickerMenus();
// Every menu destroyed (safe to call when there are none).
void DestroyPickerMenus();

// WM_MEASUREITEM and WM_DRAWITEM of the map window for picker items: every
// item 172 x 20; the party's icon, name, machine count and its acted mark
// ("済" in red, "未" in the text colour).
void MeasurePickerItem(MEASUREITEMSTRUCT* item);
void DrawPickerItem(HWND mapWindow, const DRAWITEMSTRUCT* item);

// The production dialog "SelProductionDialogBox" ("生　産"): a person orders
// new parties in one of the nation's buildings during the production phase.
// The left list offers the weapons of the nation's production list for one
// domain with their cost at the market rate kept when the dialog opened; the
// right list shows what the building holds and what is on order. The funds
// it shows go down and up live as orders are added and removed, from a
// balance the dialog keeps itself: the nation's funds stay untouched while it
// is open. OK makes the ordered parties, each paid for once by the
// production command; Cancel (Esc, the close box) makes and pays nothing.
//
// Also the owner-drawn list machinery the production-type editor shares: every
// item of lists IDC_PRODUCTION_ORDERS/IDC_PRODUCTION_CANDIDATES and of combo IDC_COUNTRY_COMBO
// carries a ListItemData (window/list_item.h) allocated with the item and freed with it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/production.h"
#include "resources/resource_ids.h"
#include "window/list_item.h"

extern const char kSelProductionTemplate[];

// Pixel sizes of the owner-drawn rows.
enum : int {
    kCandidateRowHeight = 18,
    kOrderRowHeight = 36,
    kOwnerListWidth = 167,
    kCountryComboWidth = 80,
};

// Runs the dialog for the building under the map cursor, owned by owner (the
// map window's click in the production phase). The player's controls are
// frozen meanwhile; when the dialog ran, the map and the child windows are
// drawn again.
void OpenSelProductionDialog(HWND owner);
INT_PTR CALLBACK SelProductionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The allocation mode of the same template ("配　置"), which no command
// opens: the nation's parties waiting for placement are moved into the
// places of the building under the map cursor; OK places them there
// (model/production.h PlaceWaitingParties), Cancel leaves them waiting.
void OpenSetAllocateDialog(HWND owner);
INT_PTR CALLBACK SetAllocateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The building's controls for the cursor building: its icon and kind name,
// the domain radios its production mask allows (air IDC_PRODUCTION_AIR, ground
// IDC_PRODUCTION_GROUND, sea IDC_PRODUCTION_SEA), the first of them checked. Returns that domain (0
// air, 1 ground, 2 sea), or -1 when the building does not belong to the nation the lists show or
// can make nothing.
int InitProductionBuildingControls(HWND dialog);
// List IDC_PRODUCTION_CANDIDATES refilled from the candidates (weapon ids, 255 ends) as
// "%-16s\t%6ld\t" rows of name and cost at rate; a row is enabled when its
// cost does not exceed funds. The top row shown is kept.
void FillProductionCandidateList(HWND dialog, uint8_t rate, const ProductionOrder* candidates,
                                 long funds);
// List IDC_PRODUCTION_ORDERS refilled from the first places entries of the order list: each
// used place as "%-16s\t \t", a stored party (enabled 0) or a new order
// (enabled 1, in the nation's colours).
void FillProductionOrderList(HWND dialog, int places, const ProductionOrder* orders, int nation);
// The window's client area invalidated and painted at once.
void RepaintWindowNow(HWND window);

// ---- the owner-drawn lists ----

// Who draws the lists: the production dialog (the order list with its weapon
// pictures and two lines) or the production-type editor.
enum OwnerDrawMode : int { kOwnerDrawProduction = 0, kOwnerDrawEditor = 1 };
void SetOwnerDrawMode(OwnerDrawMode mode);
// The lists' highlight colour, a palette colour index: the production
// dialogs store the building owner's nation colour when they open, the
// production-type editor the country shown + 1. Nothing draws with it; the
// accessor has no caller in the game.
void SetListHighlightColor(int colour);
int GetListHighlightColor();

// A row added to list control (or to combo IDC_COUNTRY_COMBO) with a new ListItemData;
// returns its index, or -1 when the row or its record could not be made.
int AddListItemWithData(HWND dialog, int control, const char* text, int icon, int enabled,
                        int nation, int id);
// The same with value stored in the row's record (no caller in the game).
int AddListItemValue(HWND dialog, int control, const char* text, uint32_t value, int icon,
                     int enabled, int nation, int id);
// The row's record (null when it has none).
const ListItemData* GetListItem(HWND dialog, int control, int index);
void FreeListOrComboItemData(HWND dialog, int control, int index);
// Rows from first to the end freed and deleted (first 0: all).
void ClearListItems(HWND dialog, int control, int first);
// The rows of list IDC_PRODUCTION_ORDERS with "%2d" into control IDC_PRODUCTION_PARTIES.
void ShowOrderCount(HWND dialog);
// WM_MEASUREITEM and WM_DRAWITEM of the owner-drawn lists and combo.
void MeasureOwnerListItem(MEASUREITEMSTRUCT* item);
void DrawOwnerListItem(HWND dialog, const DRAWITEMSTRUCT* item);
void DrawProductionItem(HWND dialog, const DRAWITEMSTRUCT* item);

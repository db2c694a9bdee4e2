// The market price dialog, the country information dialog and the carrier
// chooser.
#include "dialogs/nation_dialogs.h"

#include <cstdio>
#include <cstring>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "frame/child_windows.h"
#include "frame/list_item.h"
#include "frame/message_boxes.h"
#include "frame/modal_dialog.h"
#include "frame/nation_window.h"
#include "frame/window_place.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/party_commands.h"

const char kMarketPriceTemplate[] = "PliceDialogBox";
const char kCountryInfoTemplate[] = "StateDialogBox";
const char kPlaceOnTemplate[] = "PlaceOnDialogBox";

namespace {

const int kMoneyFontSize = 12;
const int kRowFontSize = 13;
const int kRowFieldStep = 7; // pixels per byte of a row field, and 2 bytes between fields
const int kRowTextLeft = 16;
const COLORREF kSelectedRowColor = RGB(150, 224, 255);
const COLORREF kIneligibleTextColor = RGB(255, 0, 0);
const int kCountryIconCount = 5; // kinds 10-14 into 21059-21063

// The market price dialog while it is up.
struct MarketState {
    unsigned nation = 0;
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    bool timerStarted = false;
};

// The country information dialog while it is up.
struct CountryState {
    unsigned nation = 0;
    HBITMAP strip = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP mask = nullptr;
    bool busy = false;
};

// The carrier chooser while it is up.
struct PlaceOnState {
    unsigned selected = kNoParty;
    uint8_t ids[kPlaceOnMaxRows] = {};
    int rows = 0;
};

MarketState gMarket;
CountryState gCountry;
PlaceOnState gPlaceOn;

const Nation* NationRecord(unsigned nation)
{
    Nation* table = GetNationTable();
    return table && IsNationNumber(nation) ? &table[nation - 1] : nullptr;
}

// An owner-drawn static's own text on the dialog's face, vertically centred
// in the bold gothic font of that size.
void DrawStaticText(const DRAWITEMSTRUCT* item, int size, UINT align)
{
    char text[64] = "";
    GetWindowTextA(item->hwndItem, text, sizeof text);
    RECT rect = item->rcItem;
    FillRect(item->hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    rect.top += (rect.bottom - rect.top - size) / 2;
    HFONT font = CreateGameFont(size, true, true);
    HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
    const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(item->hDC, RGB(0, 0, 0));
    DrawTextA(item->hDC, text, -1, &rect, align | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(item->hDC, oldColor);
    SetBkMode(item->hDC, oldMode);
    if (oldFont)
        SelectObject(item->hDC, oldFont);
    if (font)
        DeleteObject(font);
}

void SetControlText(HWND dialog, int id, const char* text)
{
    if (GetDlgItem(dialog, id))
        SetDlgItemTextA(dialog, id, text);
}

// ---- market price -------------------------------------------------------------------

void OnMarketInit(HWND dialog, unsigned nation)
{
    gMarket.nation = nation;
    gMarket.picture = LoadBitmapResource(kMarketPictureBitmap, &gMarket.palette);
    gMarket.timerStarted = false;
    CenterWindowOnScreen(dialog);
    ShowNationMoney(dialog, nation - 1);
}

void OnMarketPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (dc) {
        SelectGamePalette(dc);
        if (gMarket.picture)
            DrawBitmap(dc, 10, 0, gMarket.picture, GetBkColor(dc), GetTextColor(dc));
    }
    EndPaint(dialog, &ps);
    if (!gMarket.timerStarted) {
        SetTimer(dialog, kMarketCloseTimer, kMarketCloseMs, nullptr);
        gMarket.timerStarted = true;
    }
}

void OnMarketDestroy(HWND dialog)
{
    KillTimer(dialog, kMarketCloseTimer);
    DeleteBitmapAndPalette(gMarket.picture, gMarket.palette);
    gMarket.picture = nullptr;
    gMarket.palette = nullptr;
    gMarket.timerStarted = false;
}

// ---- country information -------------------------------------------------------------

void OnCountryInit(HWND dialog, unsigned nation)
{
    gCountry.nation = nation;
    char path[MAX_PATH];
    if (MakeProgramFilePath(path, sizeof path, "terares.bmp"))
        gCountry.strip = LoadBitmapFile(path, &gCountry.palette);
    gCountry.mask = LoadBitmapResource(kTerrainMaskBitmap, nullptr);
    CenterWindowOnScreen(dialog);
    const Nation* record = NationRecord(nation);
    const GameHeader* header = GetGameHeader();
    if (!record || !header)
        return;
    char text[32];
    std::memcpy(text, record->name, sizeof record->name);
    text[sizeof record->name] = '\0';
    SetControlText(dialog, IDC_NATION_NAME, text);
    std::snprintf(text, sizeof text, "%d", header->turn);
    SetControlText(dialog, IDC_NATION_TURN, text);
    ShowNationMoney(dialog, nation - 1);
    // Cities, army bases, air bases and naval bases, in that order.
    const int slots[4] = {kBuildingCity - kBuildingCapital, kBuildingArmyBase - kBuildingCapital,
                          kBuildingAirBase - kBuildingCapital,
                          kBuildingNavalBase - kBuildingCapital};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(text, sizeof text, "%d", record->buildingCounts[slots[i]]);
        SetControlText(dialog, IDC_NATION_FIRST_COUNT + i, text);
    }
}

void DrawCountryIcon(const DRAWITEMSTRUCT* item)
{
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const int slot = static_cast<int>(item->CtlID) - IDC_NATION_FIRST_ICON;
    if (slot < 0 || slot >= kCountryIconCount)
        return;
    const int width = item->rcItem.right - item->rcItem.left;
    const int height = item->rcItem.bottom - item->rcItem.top;
    SelectGamePalette(item->hDC);
    DrawTerrainStripIcon(item->hDC, item->rcItem.left + (width - 32) / 2,
                         item->rcItem.top + (height - 32) / 2, kBuildingCapital + slot,
                         static_cast<int>(gCountry.nation), gCountry.strip);
}

INT_PTR OnCountryDrawItem(const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id >= IDC_NATION_FIRST_ICON && id < IDC_NATION_FIRST_ICON + 6)
        DrawCountryIcon(item);
    else
        DrawStaticText(item, kMoneyFontSize, id == IDC_NATION_NAME ? DT_LEFT : DT_RIGHT);
    return TRUE;
}

void OnCountryDestroy()
{
    DeleteBitmapAndPalette(gCountry.strip, gCountry.palette);
    if (gCountry.mask)
        DeleteObject(gCountry.mask);
    gCountry.strip = nullptr;
    gCountry.palette = nullptr;
    gCountry.mask = nullptr;
}

// ---- carrier chooser ----------------------------------------------------------------

const ListItemData* RowData(HWND list, int row)
{
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR || data == 0 ? nullptr : reinterpret_cast<const ListItemData*>(data);
}

bool IsRowEligible(HWND list, int row)
{
    const ListItemData* data = row >= 0 ? RowData(list, row) : nullptr;
    return data && data->enabled == 1;
}

void AddPlaceOnRow(HWND list, unsigned party, bool fromHex)
{
    char text[96];
    FormatPlaceOnRow(party, gPlaceOn.selected, fromHex, text, sizeof text);
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row == LB_ERR || row == LB_ERRSPACE)
        return;
    ListItemData* data = new ListItemData{};
    data->value = 0;
    data->icon = GetWeaponTable()[GetPartyTable()[party].weapon].weaponType;
    data->nation = static_cast<uint8_t>(GetPartyNation(party));
    data->enabled = CanBoardCarrier(gPlaceOn.selected, party) ? 1 : 0;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(data));
}

void FillPlaceOnList(HWND dialog, const MapHex& hex)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    gPlaceOn.rows = CollectPlaceOnRows(gPlaceOn.selected, hex, gPlaceOn.ids);
    const bool hexRow = hex.party != kNoParty && hex.party != gPlaceOn.selected;
    for (int i = 0; i < gPlaceOn.rows; ++i)
        AddPlaceOnRow(list, gPlaceOn.ids[i], i == 0 && hexRow);
    int chosen = LB_ERR;
    for (int i = 0; i < gPlaceOn.rows && chosen == LB_ERR; ++i) {
        if (IsRowEligible(list, i))
            chosen = i;
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    EnableWindow(GetDlgItem(dialog, kPlaceOnOk), chosen != LB_ERR);
}

void OnPlaceOnInit(HWND dialog, const MapHex* hex)
{
    gPlaceOn.selected = gSelection.party;
    gPlaceOn.rows = 0;
    if (hex)
        FillPlaceOnList(dialog, *hex);
    else
        EnableWindow(GetDlgItem(dialog, kPlaceOnOk), FALSE);
}

void DrawPlaceOnRow(const DRAWITEMSTRUCT* item)
{
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedRowColor : RGB(255, 255, 255));
    FillRect(dc, &item->rcItem, brush);
    DeleteObject(brush);
    const ListItemData* data = reinterpret_cast<const ListItemData*>(item->itemData);
    const bool eligible = data && data->enabled == 1;
    const COLORREF oldColor = SetTextColor(dc, eligible ? RGB(0, 0, 0) : kIneligibleTextColor);
    if (data)
        DrawPartyIcon(dc, item->rcItem.left, item->rcItem.top + 1, data->icon, data->nation);
    char text[128] = "";
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length > 0 && length < static_cast<LRESULT>(sizeof text))
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    int x = item->rcItem.left + kRowTextLeft;
    for (char* field = text; field;) {
        char* tab = std::strchr(field, '\t');
        if (tab)
            *tab = '\0';
        DispText(dc, x, item->rcItem.top + 2, field, kRowFontSize, 0, 0);
        x += (static_cast<int>(std::strlen(field)) + 2) * kRowFieldStep;
        field = tab ? tab + 1 : nullptr;
    }
    SetTextColor(dc, oldColor);
}

void TakeSelectedCarrier(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    const int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= gPlaceOn.rows || !IsRowEligible(list, row))
        return;
    EndDialog(dialog, gPlaceOn.ids[row]);
}

void OnPlaceOnCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_PLACE_ON_LIST:
        if (code == LBN_SELCHANGE) {
            HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
            const int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            EnableWindow(GetDlgItem(dialog, kPlaceOnOk), IsRowEligible(list, row));
        } else if (code == LBN_DBLCLK) {
            TakeSelectedCarrier(dialog);
        }
        break;
    case kPlaceOnOk:
        TakeSelectedCarrier(dialog);
        break;
    case kPlaceOnCancel:
    case IDCANCEL: // Esc
        EndDialog(dialog, kChooserCancelled);
        break;
    default:
        break;
    }
}

void OnPlaceOnDestroy(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    const int count = list ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        delete RowData(list, i);
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    }
}

} // namespace

bool ShouldShowMarketPrice(unsigned nation)
{
    const Nation* record = NationRecord(nation);
    const GameHeader* header = GetGameHeader();
    if (!record || !header)
        return false;
    return record->controller != kControllerComputer &&
           IsControllerPlayedHere(record->controller) && header->turn >= 2;
}

int ShowMarketPrice(HWND owner, unsigned nation)
{
    if (!ShouldShowMarketPrice(nation))
        return 0;
    EnableUserControls(0, 1);
    const INT_PTR result =
        RunModalDialog(kMarketPriceTemplate, owner, PliceDlgProc, static_cast<LPARAM>(nation));
    EnableUserControls(1, 1);
    return static_cast<int>(result);
}

int ShowCountryInfo(HWND owner, unsigned nation)
{
    if (gCountry.busy || !IsNationNumber(nation))
        return 0;
    gCountry.busy = true;
    EnableUserControls(0, 1);
    const INT_PTR result =
        RunModalDialog(kCountryInfoTemplate, owner, StateDlgProc, static_cast<LPARAM>(nation));
    EnableUserControls(1, 1);
    gCountry.busy = false;
    return static_cast<int>(result);
}

unsigned ChoosePlaceOnCarrier(HWND owner)
{
    const MapHex* hex = GetSelectionSavedHex();
    if (!hex || !IsPartyId(gSelection.party))
        return kChooserCancelled;
    EnableUserControls(0, 1);
    const INT_PTR result =
        RunModalDialog(kPlaceOnTemplate, owner, PlaceOnDlgProc, reinterpret_cast<LPARAM>(hex));
    EnableUserControls(1, 1);
    return result >= 0 && result < kPartyCount ? static_cast<unsigned>(result)
                                               : static_cast<unsigned>(kChooserCancelled);
}

void ShowNationMoney(HWND dialog, unsigned nationIndex)
{
    const Nation* record = NationRecord(nationIndex + 1);
    if (!record)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(record->funds));
    SetControlText(dialog, IDC_NATION_FUNDS, text);
    std::snprintf(text, sizeof text, "%d%c", record->marketRate, '%');
    SetControlText(dialog, IDC_NATION_RATE, text);
    std::snprintf(text, sizeof text, "%lu",
                  static_cast<unsigned long>(GetNationIncome(nationIndex + 1)));
    SetControlText(dialog, IDC_NATION_INCOME, text);
}

void FormatPlaceOnRow(unsigned party, unsigned selected, bool fromHex, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (!IsPartyId(party))
        return;
    const Party& p = GetPartyTable()[party];
    const Weapon& w = GetWeaponTable()[p.weapon];
    char name[sizeof p.name + 1];
    std::memcpy(name, p.name, sizeof p.name);
    name[sizeof p.name] = '\0';
    char load[16];
    if (w.cargoCapacity == 0) {
        std::snprintf(load, sizeof load, "%5s", " ");
    } else {
        const int places = w.cargoCapacity < kCargoSlots ? static_cast<int>(w.cargoCapacity)
                                                         : static_cast<int>(kCargoSlots);
        bool aboard = false;
        for (int i = 0; i < places; ++i)
            aboard = aboard || p.cargo[i] == selected;
        std::snprintf(load, sizeof load, "%d/%d", p.cargoCount - (aboard ? 1 : 0), w.cargoCapacity);
    }
    std::snprintf(out, size, fromHex ? "\t%16s\t%d\t%s\t%s\t" : "\t%16s\t%d\t%s\t%s", name,
                  p.machines, (p.flags & kPartyActed) ? "済" : "未", load);
}

int CollectPlaceOnRows(unsigned selected, const MapHex& hex, uint8_t ids[kPlaceOnMaxRows])
{
    int rows = 0;
    if (hex.party != kNoParty && hex.party != selected && IsPartyId(hex.party))
        ids[rows++] = hex.party;
    if (hex.building == kNoBuilding || !IsBuildingIndex(hex.building))
        return rows;
    // Every slot is looked at: a party that left the building leaves a hole
    // that must not hide the parties stored after it.
    const Building& b = GetBuildingTable()[hex.building];
    for (int i = 0; i < kBuildingPartySlots && rows < kPlaceOnMaxRows; ++i) {
        if (b.parties[i] != kNoParty && IsPartyId(b.parties[i]))
            ids[rows++] = b.parties[i];
    }
    return rows;
}

INT_PTR CALLBACK PliceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnMarketInit(dialog, static_cast<unsigned>(lParam));
        return TRUE;
    case WM_PAINT:
        OnMarketPaint(dialog);
        return TRUE;
    case WM_DRAWITEM:
        DrawStaticText(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kMoneyFontSize, DT_RIGHT);
        return TRUE;
    case WM_TIMER:
        if (wParam == kMarketCloseTimer)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kNationDialogOk || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        OnMarketDestroy(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK StateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnCountryInit(dialog, static_cast<unsigned>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        return OnCountryDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
        if (LOWORD(wParam) == kNationDialogOk || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        OnCountryDestroy();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PlaceOnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnPlaceOnInit(dialog, reinterpret_cast<const MapHex*>(lParam));
        return TRUE;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 80;
        measure->itemHeight = kPlaceOnRowHeight;
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawPlaceOnRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnPlaceOnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, kChooserCancelled);
        return TRUE;
    case WM_DESTROY:
        OnPlaceOnDestroy(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

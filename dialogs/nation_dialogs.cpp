// The market price dialog, the country information dialog and the carrier
// chooser.
#include "dialogs/nation_dialogs.h"

#include <cstdio>
#include <cstring>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/status_chart_rules.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "window/child_windows.h"
#include "window/list_item.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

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
const int kCountryIconCount = 5; // kinds 10-14 into IDC_NATION_FIRST_ICON + 0..4

// The market price dialog while it is up; each window owns its own (DWLP_USER),
// made on WM_INITDIALOG and freed on WM_NCDESTROY.
struct MarketState {
    unsigned nation = 0;
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    // Set by the first paint, so later repaints do not restart the closing timer.
    bool timerStarted = false;
};

// The country information dialog while it is up (DWLP_USER, as above).
struct CountryState {
    unsigned nation = 0;
    HBITMAP strip = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP mask = nullptr;
};

// The carrier chooser while it is up (DWLP_USER, as above).
struct PlaceOnState {
    // The party looking for a carrier, copied from gSelection when the dialog opens and used
    // unchanged until it closes.
    unsigned selected = kNoParty;
    // Party ids in the order of the list's rows: ids[row] is what choosing that row returns, so
    // the list box must keep the order in which rows are added.
    uint8_t ids[kPlaceOnMaxRows] = {};
    int rows = 0;
};

// The country information window is shown once at a time: its button in the
// set-up dialog and the menu do not stack a second one.
bool gCountryInfoOpen = false;

// The state a dialog of this file keeps in DWLP_USER: made by WM_INITDIALOG,
// null before it (messages such as WM_SETFONT come first) and after
// WM_NCDESTROY.
template <typename State> State* StateOf(HWND dialog)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The window owns the returned state. It must be attached once per dialog, since a second call
// would overwrite the pointer to the first.
template <typename State> State* AttachState(HWND dialog)
{
    State* state = new State{};
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    return state;
}

// Clearing the slot makes StateOf return null for a message that still arrives afterwards, so the
// dialog procedures turn it away instead of using freed memory.
template <typename State> void FreeState(HWND dialog)
{
    delete StateOf<State>(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

// Takes a nation number counted from 1 and gives its record, so nation 3 is table[2]. Null means
// that the table does not exist or the number is out of range, and callers use this as their
// validity test.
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
    // Moves the top down by half the spare height: in a control 20 pixels high with size 12, the
    // text starts (20 - 12) / 2 = 4 pixels lower.
    rect.top += (rect.bottom - rect.top - size) / 2;
    // If the font cannot be made, the text is drawn in the font the DC already has, and both
    // clean-up steps below are skipped.
    HFONT font = CreateGameFont(size, true, true);
    HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
    const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(item->hDC, RGB(0, 0, 0));
    DrawTextA(item->hDC, text, -1, &rect, align | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(item->hDC, oldColor);
    SetBkMode(item->hDC, oldMode);
    // The old font goes back before the new one is deleted, because a GDI font must not be deleted
    // while it is selected into a DC.
    if (oldFont)
        SelectObject(item->hDC, oldFont);
    if (font)
        DeleteObject(font);
}

// A control the dialog lacks is passed over, which lets ShowNationMoney fill both the market and
// the country dialog from one list of ids.
void SetControlText(HWND dialog, int id, const char* text)
{
    if (GetDlgItem(dialog, id))
        SetDlgItemTextA(dialog, id, text);
}

// ---- market price -------------------------------------------------------------------

void OnMarketInit(HWND dialog, unsigned nation)
{
    MarketState* market = AttachState<MarketState>(dialog);
    market->nation = nation;
    market->picture = LoadBitmapResource(kMarketPictureBitmap, &market->palette);
    CenterWindowOnScreen(dialog);
    // ShowNationMoney counts nations from 0, while the dialog is opened with a number counted from
    // 1.
    ShowNationMoney(dialog, nation - 1);
}

void OnMarketPaint(HWND dialog, MarketState* market)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint also mark the window as painted; without the pair Windows would keep
    // sending WM_PAINT.
    HDC dc = BeginPaint(dialog, &ps);
    if (dc) {
        SelectGamePalette(dc);
        if (market->picture)
            DrawBitmap(dc, 10, 0, market->picture, GetBkColor(dc), GetTextColor(dc));
    }
    EndPaint(dialog, &ps);
    // The time until the dialog closes itself is counted from the first paint, not from its
    // creation, so slow loading does not shorten the time the player sees it.
    if (!market->timerStarted) {
        SetTimer(dialog, kMarketCloseTimer, kMarketCloseMs, nullptr);
        market->timerStarted = true;
    }
}

// Releases the timer and the picture at WM_DESTROY; the MarketState itself stays valid until
// WM_NCDESTROY. The cleared handles keep a message in between from using deleted objects.
void OnMarketDestroy(HWND dialog, MarketState* market)
{
    KillTimer(dialog, kMarketCloseTimer);
    DeleteBitmapAndPalette(market->picture, market->palette);
    market->picture = nullptr;
    market->palette = nullptr;
    market->timerStarted = false;
}

// ---- country information -------------------------------------------------------------

void OnCountryInit(HWND dialog, unsigned nation)
{
    CountryState* country = AttachState<CountryState>(dialog);
    country->nation = nation;
    char path[MAX_PATH];
    // Without a usable path the strip stays null and the texts are still filled in.
    if (MakeProgramFilePath(path, sizeof path, "terares.bmp"))
        country->strip = LoadBitmapFile(path, &country->palette);
    country->mask = LoadBitmapResource(kTerrainMaskBitmap, nullptr);
    CenterWindowOnScreen(dialog);
    const Nation* record = NationRecord(nation);
    const GameHeader* header = GetGameHeader();
    // The pictures are already loaded and the window placed by now; without a record or header the
    // controls keep the texts of the template.
    if (!record || !header)
        return;
    char text[32];
    // Expects an index counted from 0, hence the subtraction.
    GetNationName(static_cast<int>(nation) - 1, text);
    SetControlText(dialog, IDC_NATION_NAME, text);
    std::snprintf(text, sizeof text, "%d", header->turn);
    SetControlText(dialog, IDC_NATION_TURN, text);
    ShowNationMoney(dialog, nation - 1);
    // Cities, army bases, air bases and naval bases, in that order.
    const int slots[4] = {kBuildingCity - kBuildingCapital, kBuildingArmyBase - kBuildingCapital,
                          kBuildingAirBase - kBuildingCapital,
                          kBuildingNavalBase - kBuildingCapital};
    // Relies on the four count controls having consecutive ids in the same order as slots;
    // buildingCounts is indexed by building kind less kBuildingCapital.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(text, sizeof text, "%d", record->buildingCounts[slots[i]]);
        SetControlText(dialog, IDC_NATION_FIRST_COUNT + i, text);
    }
}

void DrawCountryIcon(const DRAWITEMSTRUCT* item, const CountryState& country)
{
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // The control's distance from the first icon id is also the distance of its building kind from
    // kBuildingCapital, so the ids and the kinds must stay in the same order.
    const int slot = static_cast<int>(item->CtlID) - IDC_NATION_FIRST_ICON;
    if (slot < 0 || slot >= kCountryIconCount)
        return;
    const int width = item->rcItem.right - item->rcItem.left;
    const int height = item->rcItem.bottom - item->rcItem.top;
    SelectGamePalette(item->hDC);
    // Centres a 32 x 32 icon in the control: with a width of 40 it starts (40 - 32) / 2 = 4 pixels
    // from the left edge.
    DrawTerrainStripIcon(item->hDC, item->rcItem.left + (width - 32) / 2,
                         item->rcItem.top + (height - 32) / 2, kBuildingCapital + slot,
                         static_cast<int>(country.nation), country.strip);
}

INT_PTR OnCountryDrawItem(const DRAWITEMSTRUCT* item, const CountryState& country)
{
    const int id = static_cast<int>(item->CtlID);
    // Six ids are routed to the icon code although kCountryIconCount is 5: the sixth is filled
    // with the dialog's face colour and gets no icon.
    if (id >= IDC_NATION_FIRST_ICON && id < IDC_NATION_FIRST_ICON + 6)
        DrawCountryIcon(item, country);
    else
        DrawStaticText(item, kMoneyFontSize, id == IDC_NATION_NAME ? DT_LEFT : DT_RIGHT);
    return TRUE;
}

void OnCountryDestroy(CountryState* country)
{
    DeleteBitmapAndPalette(country->strip, country->palette);
    if (country->mask)
        DeleteObject(country->mask);
    country->strip = nullptr;
    country->palette = nullptr;
    country->mask = nullptr;
}

// ---- carrier chooser ----------------------------------------------------------------

const ListItemData* RowData(HWND list, int row)
{
    // Gives null both for a row that does not exist (LB_ERR) and for one whose data is still unset
    // or has been cleared by OnPlaceOnDestroy.
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR || data == 0 ? nullptr : reinterpret_cast<const ListItemData*>(data);
}

bool IsRowEligible(HWND list, int row)
{
    // A negative row, such as the LB_ERR of a list without a selection, counts as not eligible, so
    // callers can pass the result of LB_GETCURSEL unchecked.
    const ListItemData* data = row >= 0 ? RowData(list, row) : nullptr;
    return data && data->enabled == 1;
}

void AddPlaceOnRow(HWND list, const PlaceOnState& placeOn, unsigned party, bool fromHex)
{
    char text[96];
    FormatPlaceOnRow(party, placeOn.selected, fromHex, text, sizeof text);
    // The list box must have the LBS_HASSTRINGS style: it then copies the text, which is a local
    // buffer here, and can return it to DrawPlaceOnRow.
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row == LB_ERR || row == LB_ERRSPACE)
        return;
    // Allocated after the row has been added, so a refused row leaves nothing to free. From
    // LB_SETITEMDATA on, the list holds the sole pointer, and OnPlaceOnDestroy deletes it.
    ListItemData* data = new ListItemData{};
    data->value = 0;
    data->icon = GetWeaponTable()[GetPartyTable()[party].weapon].weaponType;
    data->nation = static_cast<uint8_t>(GetPartyNation(party));
    // A party that cannot carry the selected one is still listed; this flag turns its text red and
    // keeps it from being taken.
    data->enabled = CanBoardCarrier(placeOn.selected, party) ? 1 : 0;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(data));
}

void FillPlaceOnList(HWND dialog, PlaceOnState* placeOn, const MapHex& hex)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    placeOn->rows = CollectPlaceOnRows(placeOn->selected, hex, placeOn->ids);
    // Repeats the condition under which CollectPlaceOnRows puts the hex's own party first, so that
    // row 0 is formatted as standing on the hex and the others as being in the building. The two
    // conditions must be changed together.
    const bool hexRow = hex.party != kNoParty && hex.party != placeOn->selected;
    for (int i = 0; i < placeOn->rows; ++i)
        AddPlaceOnRow(list, *placeOn, placeOn->ids[i], i == 0 && hexRow);
    int chosen = LB_ERR;
    // Finds the first eligible row: if row 0 is refused and rows 1 and 2 are eligible, row 1 is
    // preselected. With none, chosen stays LB_ERR.
    for (int i = 0; i < placeOn->rows && chosen == LB_ERR; ++i) {
        if (IsRowEligible(list, i))
            chosen = i;
    }
    // LB_ERR is -1, which LB_SETCURSEL takes as a request to clear the selection. The message
    // sends no LBN_SELCHANGE, so the OK button has to be set here as well.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    EnableWindow(GetDlgItem(dialog, kPlaceOnOk), chosen != LB_ERR);
}

void OnPlaceOnInit(HWND dialog, const MapHex* hex)
{
    // Attached even when there is no hex, because the dialog procedure ignores commands, Cancel
    // among them, while the state is null.
    PlaceOnState* placeOn = AttachState<PlaceOnState>(dialog);
    placeOn->selected = gSelection.party;
    placeOn->rows = 0;
    if (hex)
        FillPlaceOnList(dialog, placeOn, *hex);
    else
        EnableWindow(GetDlgItem(dialog, kPlaceOnOk), FALSE);
}

void DrawPlaceOnRow(const DRAWITEMSTRUCT* item)
{
    // An owner-drawn list sends item -1 when it is empty and has the focus; there is no row to
    // draw then.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedRowColor : RGB(255, 255, 255));
    FillRect(dc, &item->rcItem, brush);
    DeleteObject(brush);
    // The same pointer that RowData returns; null until AddPlaceOnRow has set it, and such a row
    // is drawn in the ineligible colour without an icon.
    const ListItemData* data = reinterpret_cast<const ListItemData*>(item->itemData);
    const bool eligible = data && data->enabled == 1;
    const COLORREF oldColor = SetTextColor(dc, eligible ? RGB(0, 0, 0) : kIneligibleTextColor);
    if (data)
        DrawPartyIcon(dc, item->rcItem.left, item->rcItem.top + 1, data->icon, data->nation);
    char text[128] = "";
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    // The length leaves out the terminating null, so it must be below the buffer size; a longer
    // row is drawn with no text rather than overrunning the buffer.
    if (length > 0 && length < static_cast<LRESULT>(sizeof text))
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    int x = item->rcItem.left + kRowTextLeft;
    // Cuts the row at its tabs in place and draws the fields from left to right. The leading tab
    // gives an empty first field, which moves x by (0 + 2) * 7 = 14 pixels and so clears the icon:
    // the name starts at 16 + 14 = 30. A name of 16 bytes then moves x by (16 + 2) * 7 = 126, and
    // the next field starts at 156.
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

void TakeSelectedCarrier(HWND dialog, const PlaceOnState& placeOn)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    const int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // Eligibility is tested again because a double click arrives here without passing the OK
    // button, which is disabled for such rows.
    if (row < 0 || row >= placeOn.rows || !IsRowEligible(list, row))
        return;
    // The party id itself is the dialog's result; ChoosePlaceOnCarrier separates it from
    // kChooserCancelled by its range.
    EndDialog(dialog, placeOn.ids[row]);
}

void OnPlaceOnCommand(HWND dialog, const PlaceOnState& placeOn, int id, int code)
{
    switch (id) {
    case IDC_PLACE_ON_LIST:
        if (code == LBN_SELCHANGE) {
            HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
            const int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            // Follows the selection, so that OK can be pressed just while the chosen row is
            // eligible.
            EnableWindow(GetDlgItem(dialog, kPlaceOnOk), IsRowEligible(list, row));
        } else if (code == LBN_DBLCLK) {
            TakeSelectedCarrier(dialog, placeOn);
        }
        break;
    case kPlaceOnOk:
        TakeSelectedCarrier(dialog, placeOn);
        break;
    case kPlaceOnCancel: // Esc ends nothing: Cancel or the close box only
        EndDialog(dialog, kChooserCancelled);
        break;
    default:
        break;
    }
}

// Must run at WM_DESTROY: a parent gets that message before its child windows are destroyed, so
// the list can still be asked for its rows. By WM_NCDESTROY the list is gone and the row data
// could not be reached.
void OnPlaceOnDestroy(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_ON_LIST);
    const int count = list ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        delete RowData(list, i);
        // Clearing the pointer makes a late draw of the row see null instead of deleted data.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    }
}

} // namespace

int ShowMarketPrice(HWND owner, unsigned nation)
{
    // An invalid nation, or a missing nation table, returns 0 without opening a window; the dialog
    // itself ends with 1.
    if (!NationRecord(nation))
        return 0;
    const INT_PTR result =
        RunModalDialog(kMarketPriceTemplate, owner, PliceDlgProc, static_cast<LPARAM>(nation));
    return static_cast<int>(result);
}

int ShowCountryInfo(HWND owner, unsigned nation)
{
    if (gCountryInfoOpen || !IsNationNumber(nation))
        return 0;
    // The modal loop keeps handling messages, so a second request can arrive before this call has
    // returned; the flag turns it away with 0.
    gCountryInfoOpen = true;
    const INT_PTR result =
        RunModalDialog(kCountryInfoTemplate, owner, StateDlgProc, static_cast<LPARAM>(nation));
    gCountryInfoOpen = false;
    return static_cast<int>(result);
}

unsigned ChoosePlaceOnCarrier(HWND owner)
{
    // Without a saved hex or a valid selected party there is nothing to choose from, and the
    // answer is the same as for a cancel.
    const MapHex* hex = GetSelectionSavedHex();
    if (!hex || !IsPartyId(gSelection.party))
        return kChooserCancelled;
    // The dialog reads the hex while it handles WM_INITDIALOG and does not keep the pointer; later
    // steps work from the ids it collected.
    const INT_PTR result =
        RunModalDialog(kPlaceOnTemplate, owner, PlaceOnDlgProc, reinterpret_cast<LPARAM>(hex));
    // A result outside 0 to kPartyCount - 1, such as a negative error code, becomes
    // kChooserCancelled, so callers have one value to test.
    return result >= 0 && result < kPartyCount ? static_cast<unsigned>(result)
                                               : static_cast<unsigned>(kChooserCancelled);
}

// Takes an index counted from 0 and adds 1 again for NationRecord and GetNationIncome: nation 3
// arrives as 2 and is looked up as 3. An invalid nation leaves the controls untouched.
void ShowNationMoney(HWND dialog, unsigned nationIndex)
{
    const Nation* record = NationRecord(nationIndex + 1);
    if (!record)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(record->funds));
    SetControlText(dialog, IDC_NATION_FUNDS, text);
    // The percent sign is passed as a character, so a rate of 110 is shown as "110%".
    std::snprintf(text, sizeof text, "%d%c", record->marketRate, '%');
    SetControlText(dialog, IDC_NATION_RATE, text);
    std::snprintf(text, sizeof text, "%lu",
                  static_cast<unsigned long>(GetNationIncome(nationIndex + 1)));
    SetControlText(dialog, IDC_NATION_INCOME, text);
}

// Builds the tab-separated row that DrawPlaceOnRow takes apart: an empty field for the icon, the
// name, the machines, the acted mark and the load. An invalid party gives an empty string, and a
// null or zero-sized buffer is left alone.
void FormatPlaceOnRow(unsigned party, unsigned selected, bool fromHex, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (!IsPartyId(party))
        return;
    const Party& p = GetPartyTable()[party];
    const Weapon& w = GetWeaponTable()[p.weapon];
    // The stored name may fill its array without a terminating null, so it is copied into a buffer
    // one byte longer and ended there.
    char name[sizeof p.name + 1];
    std::memcpy(name, p.name, sizeof p.name);
    name[sizeof p.name] = '\0';
    char load[16];
    if (w.cargoCapacity == 0) {
        // A party without cargo room gets five blanks instead of a load such as "0/0".
        std::snprintf(load, sizeof load, "%5s", " ");
    } else {
        // Bounds the search to the cargo array, even for a weapon whose capacity is larger than
        // kCargoSlots.
        const int places = w.cargoCapacity < kCargoSlots ? static_cast<int>(w.cargoCapacity)
                                                         : static_cast<int>(kCargoSlots);
        bool aboard = false;
        for (int i = 0; i < places; ++i)
            aboard = aboard || p.cargo[i] == selected;
        // A selected party that is already aboard is not counted, so the figure shows the load
        // without it: three aboard with room for four gives "2/4" if the selected party is one of
        // the three, otherwise "3/4".
        std::snprintf(load, sizeof load, "%d/%d", p.cargoCount - (aboard ? 1 : 0), w.cargoCapacity);
    }
    // The hex's own party gets one more tab at the end, which DrawPlaceOnRow reads as a further,
    // empty field.
    std::snprintf(out, size, fromHex ? "\t%16s\t%d\t%s\t%s\t" : "\t%16s\t%d\t%s\t%s", name,
                  p.machines, (p.flags & kPartyActed) ? "済" : "未", load);
}

// Fills ids from the front and returns how many are valid: first the hex's own party, then those
// in the building on the hex. Whether a party can carry the selected one is not decided here;
// AddPlaceOnRow asks CanBoardCarrier.
int CollectPlaceOnRows(unsigned selected, const MapHex& hex, uint8_t ids[kPlaceOnMaxRows])
{
    int rows = 0;
    // The selected party is left out when it stands on the hex itself, since it cannot be its own
    // carrier.
    if (hex.party != kNoParty && hex.party != selected && IsPartyId(hex.party))
        ids[rows++] = hex.party;
    if (hex.building == kNoBuilding || !IsBuildingIndex(hex.building))
        return rows;
    // Every slot is looked at: a party that left the building leaves a hole
    // that must not hide the parties stored after it.
    const Building& b = GetBuildingTable()[hex.building];
    // The row limit guards ids, because the hex's own party may already have used a place before
    // the building's slots are read.
    for (int i = 0; i < kBuildingPartySlots && rows < kPlaceOnMaxRows; ++i) {
        if (b.parties[i] != kNoParty && IsPartyId(b.parties[i]))
            ids[rows++] = b.parties[i];
    }
    return rows;
}

INT_PTR CALLBACK PliceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled ahead of the state lookup because this message creates the state; messages that come
    // earlier find null below and get the default handling.
    if (message == WM_INITDIALOG) {
        OnMarketInit(dialog, static_cast<unsigned>(lParam));
        return TRUE;
    }
    MarketState* market = StateOf<MarketState>(dialog);
    if (!market)
        return FALSE;
    switch (message) {
    case WM_PAINT:
        OnMarketPaint(dialog, market);
        return TRUE;
    case WM_DRAWITEM:
        DrawStaticText(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kMoneyFontSize, DT_RIGHT);
        return TRUE;
    case WM_TIMER:
        if (wParam == kMarketCloseTimer)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        // OK, Esc and the closing timer end the dialog with the same code, so a caller cannot tell
        // them apart.
        if (LOWORD(wParam) == kNationDialogOk || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        OnMarketDestroy(dialog, market);
        return TRUE;
    case WM_NCDESTROY:
        // The last message a window gets, and so the place to free the state: WM_DESTROY has
        // already released the picture through it. FALSE leaves the default handling to run.
        FreeState<MarketState>(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK StateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        OnCountryInit(dialog, static_cast<unsigned>(lParam));
        return TRUE;
    }
    CountryState* country = StateOf<CountryState>(dialog);
    if (!country)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM:
        // The state is passed along because the icons need the nation's number and the loaded
        // strip.
        return OnCountryDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *country);
    case WM_COMMAND:
        if (LOWORD(wParam) == kNationDialogOk || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        // Pictures are released here and the state at WM_NCDESTROY, in the same two steps as in
        // the market dialog.
        OnCountryDestroy(country);
        return TRUE;
    case WM_NCDESTROY:
        FreeState<CountryState>(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PlaceOnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        // Sent for the owner-drawn list before WM_INITDIALOG.
        MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 80;
        // The row height has to be answered without a PlaceOnState, which is why this test stands
        // ahead of the state lookup.
        measure->itemHeight = kPlaceOnRowHeight;
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        OnPlaceOnInit(dialog, reinterpret_cast<const MapHex*>(lParam));
        return TRUE;
    }
    PlaceOnState* placeOn = StateOf<PlaceOnState>(dialog);
    if (!placeOn)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM:
        DrawPlaceOnRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnPlaceOnCommand(dialog, *placeOn, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    // Needs its own case because the default handling turns the close box into an IDCANCEL
    // command, the one Esc also sends, and OnPlaceOnCommand does not act on that.
    case WM_CLOSE:
        EndDialog(dialog, kChooserCancelled);
        return TRUE;
    case WM_DESTROY:
        OnPlaceOnDestroy(dialog);
        return TRUE;
    case WM_NCDESTROY:
        // The row data went at WM_DESTROY; this frees what is left, the collected ids and the
        // selected party.
        FreeState<PlaceOnState>(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

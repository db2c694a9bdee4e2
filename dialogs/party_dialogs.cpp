// The replenish question and the party details card.
#include "dialogs/party_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/names_win.h"
#include "display/view_geometry.h"
#include "model/capture.h"
#include "model/combat.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/move_selection.h"
#include "model/phases.h"
#include "model/settings.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Runs three modal dialogs about parties (the replenish question, the details card and the
// retirement table) and builds the weapon texts and value gauges drawn on the card. Each Show
// function passes a pointer as the dialog's creation parameter; the init handler keeps a pointer
// in DWLP_USER and later messages fetch it through StateOf. For the first two dialogs that is data
// of the Show function, which outlives the modal loop; the retirement table allocates its own
// state and frees it in WM_DESTROY. A dialog procedure changes no party itself: the answer goes
// back as the modal result, and ShowRetirement carries out the retirement after its dialog has
// closed.
const char kReplenishTemplate[] = "ReplenshDialogBox";
const char kPartyDetailsTemplate[] = "PartyDetailsDialogBox";
const char kRetirementTemplate[] = "RetirementDialogBox";
// Pixel widths in RetireColumn order, 448 in total. The header buttons and the cells of each row
// both take their widths from here, which keeps them in line.
const int kRetireColumnWidths[kRetireColumnCount] = {24, 24, 136, 136, 32, 32, 32, 32};

namespace {

const int kTextSize = 12;
const COLORREF kTextColor = RGB(0, 0, 0);
const int kMaxMachines = 10;
const uint8_t kAbilityOccupy = 0x01;
const uint8_t kAbilityCrossRiver = 0x80; // also: the move range shows in blue
const uint8_t kSupplyPossible = 0x01;
const uint8_t kSupplyNextToVehicle = 0x08;
// The gauge bitmap is a grid of square cells of this size: the column follows from the value, the
// row is 0 for attack and 1 for defence.
const int kGaugeCell = 16;
const int kErrorReplenishBlock = 121;

HGLOBAL SystemBlock(UINT flags, SIZE_T bytes)
{
    return GlobalAlloc(flags, bytes);
}

// Not null at any time: SetReplenishBlockAllocator puts SystemBlock back when it is given null, so
// ShowReplenish calls through it without a check.
ReplenishBlockAllocator gReplenishBlockAllocator = SystemBlock;

// What the details card keeps while it is up.
struct DetailsState {
    unsigned party = 0;
    // Both bitmaps belong to the dialog: OnDetailsInit loads them, OnDetailsDestroy deletes them,
    // and either may be null when loading fails.
    HBITMAP background = nullptr;
    HBITMAP gauge = nullptr;
    // Used as it stands when the background cannot be loaded; otherwise replaced by the bitmap's
    // own size.
    SIZE card = {kPartyDetailsWidth, kPartyDetailsHeight};
};

int gDetailsBitmapId = kPartyDetailsBitmap;

// Reads back the pointer the init handler stored. Nothing checks the type, so T must match the
// dialog. Messages that arrive before WM_INITDIALOG get null, which is why callers test the
// result.
template <typename T> T* StateOf(HWND dialog)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Name fields are 16 bytes and need not end in a zero when all are used, so the copy adds the
// terminator in a 17th byte.
void CopyName(char (&out)[17], const char* field)
{
    std::memcpy(out, field, 16);
    out[16] = '\0';
}

// Appends string id to out (bounded, always terminated).
void AppendString(char* out, size_t size, int id)
{
    const size_t used = std::strlen(out);
    // With no room for a character besides the terminator the string is dropped and out stays as
    // it was.
    if (used + 1 >= size)
        return;
    LoadStringInto(id, out + used, size - used);
}

void TextIn(HDC dc, int left, int top, int right, int bottom, const char* text, COLORREF color)
{
    DrawFontTextRect(dc, left, top, right, bottom, text, kTextSize, true, color, DT_CENTER);
}

void TextAt(HDC dc, int x, int y, const char* text, COLORREF color = kTextColor)
{
    DrawFontText(dc, x, y, text, kTextSize, true, color);
}

void NumberIn(HDC dc, int left, int top, int right, int bottom, const char* format, int value,
              COLORREF color = kTextColor)
{
    // Room for a formatted int and a little text; a longer result is cut by snprintf, not written
    // past the end.
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    TextIn(dc, left, top, right, bottom, text, color);
}

// ---- replenishing ---------------------------------------------------------------------

void PlaceBesideHex(HWND dialog, const Party& party)
{
    // A party that is not on the map has no hex to stand beside, and the dialog keeps the place it
    // was created at.
    if (!IsHexOnMap(party.x, party.y))
        return;
    POINT hex;
    FrameHexToScreen(party.x, party.y, &hex);
    RECT outer;
    GetWindowRect(dialog, &outer);
    // Works with the outer size of the window, frame and title included, and with the size of the
    // primary screen.
    const PopupPoint place = PlacePopupNearHex(
        hex.x, hex.y, outer.right - outer.left, outer.bottom - outer.top, 1, gEnvSettings.posStatus,
        gHexSize, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The zero width and height are ignored because of SWP_NOSIZE; the dialog is moved without
    // being resized or activated.
    SetWindowPos(dialog, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR OnReplenishInit(HWND dialog, const ReplenishRequest* request)
{
    // The request is the copy ShowReplenish made, which stays locked until the dialog has ended,
    // so keeping the bare pointer is enough.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(request));
    const Party& party = GetPartyTable()[request->party];
    char name[17];
    // One 17-byte buffer serves both names in turn; each is handed to its control before the next
    // is copied over it.
    CopyName(name, party.name);
    SetDlgItemTextA(dialog, IDC_REPLENISH_PARTY_NAME, name);
    if (const Weapon* weapon = WeaponOfParty(party)) {
        CopyName(name, weapon->name);
        SetDlgItemTextA(dialog, IDC_REPLENISH_WEAPON_NAME, name);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%6lu", static_cast<unsigned long>(request->cost));
    SetDlgItemTextA(dialog, IDC_REPLENISH_COST, text);
    std::snprintf(text, sizeof text, "%10lu", static_cast<unsigned long>(request->fundsAfter));
    SetDlgItemTextA(dialog, IDC_REPLENISH_FUNDS, text);
    std::snprintf(text, sizeof text, "%2u→%2u", static_cast<unsigned>(request->machines),
                  static_cast<unsigned>(request->machines + request->added));
    SetDlgItemTextA(dialog, IDC_REPLENISH_MACHINES, text);
    PlaceBesideHex(dialog, party);
    // With the delegate flag set the question answers itself: when the timer fires, the dialog
    // ends with 1, the same result as OK.
    if (GetDelegateFlag())
        SetTimer(dialog, kReplenishTimerId, kReplenishTimerMs, nullptr);
    return TRUE;
}

// A black strip with one icon a machine: those the party has in its nation's
// colours, those to be added in the neutral colours.
void DrawReplenishIcons(HDC dc, const RECT& area, const ReplenishRequest& request)
{
    // The strip is filled even when the party has no weapon; it then stays black without icons.
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const Party& party = GetPartyTable()[request.party];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon)
        return;
    const int nation = static_cast<int>(GetPartyNation(request.party));
    const int total = request.machines + request.added;
    // At most ten icons are drawn, however many machines there are. With 6 machines and 3 added,
    // icons 0 to 5 take the nation's colours and 6 to 8 the neutral ones, each kReplenishIconStep
    // further right.
    for (int i = 0; i < total && i < kMaxMachines; ++i)
        DrawPartyIcon(dc, 1 + kReplenishIconStep * i, 1, weapon->weaponType,
                      i < request.machines ? nation : kReplenishNeutralNation);
}

// Serves the two owner-drawn controls of the dialog, the icon strip and the weapon picture, told
// apart by their control id.
void OnReplenishDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const ReplenishRequest* request = StateOf<ReplenishRequest>(dialog);
    if (!request)
        return;
    if (item->CtlID == static_cast<UINT>(IDC_REPLENISH_ICONS)) {
        DrawReplenishIcons(item->hDC, item->rcItem, *request);
    } else if (item->CtlID == static_cast<UINT>(IDC_REPLENISH_PICTURE)) {
        const Party& party = GetPartyTable()[request->party];
        // The weapon number goes straight to DrawWeaponIcon, so a party without a weapon has to be
        // turned away first.
        if (party.weapon == kNoWeapon)
            return;
        DrawHexMask(item->hDC, 1, 1);
        DrawWeaponIcon(item->hDC, 1, 1, party.weapon,
                       static_cast<int>(GetPartyNation(request->party)));
    }
}

// The results are the ones ShowReplenish tests for: 1 means replenish, 0 means no. IDCANCEL is
// what Esc sends, so it counts as a refusal.
void OnReplenishCommand(HWND dialog, int id)
{
    if (id == IDC_PARTY_OK)
        EndDialog(dialog, 1);
    else if (id == IDC_PARTY_CANCEL || id == IDCANCEL)
        EndDialog(dialog, 0);
}

// The scroll comes first so that the hex is brought into the map view before it blinks. A party
// off the map is left out.
void BlinkPartyHex(const Party& party)
{
    if (!IsHexOnMap(party.x, party.y))
        return;
    FrameScrollToHex(party.x, party.y, 0);
    FrameBlinkMapHex(party.x, party.y, 1);
}

// ---- the details card --------------------------------------------------------------------

void DrawWeaponPictureOnDomain(HDC dc, const Weapon& weapon)
{
    // The loaded picture belongs to this function and is deleted after drawing; if it cannot be
    // loaded, that part of the card keeps its background.
    HBITMAP picture = LoadWeaponPicture(weapon.picture, true);
    if (!picture)
        return;
    DrawOnBackground(dc, picture, weapon.domain, 30, 22);
    DeleteObject(picture);
}

// Fills the cargo area in one of two ways: an empty party shows what its weapon can carry or which
// carriers it can board, a loaded one shows the names of the parties aboard.
void PaintCargo(HDC dc, const Party& party, const Weapon& weapon)
{
    char text[160] = "";
    if (party.cargoCount == 0) {
        // These five types are the ones FormatCarryText has a carrier bit for; for another type it
        // would give an empty text. The two lists have to change together.
        if (weapon.weaponType == 3 || weapon.weaponType == 13 || weapon.weaponType == 14 ||
            weapon.weaponType == 16 || weapon.weaponType == 17)
            FormatCarryText(weapon.weaponType, text, sizeof text, weapon.cargoCapacity);
        else
            FormatBoardingText(weapon.carrierKinds, text, sizeof text);
        TextAt(dc, 60, 164, text);
        return;
    }
    LoadStringInto(IDS_CARRYING, text, sizeof text);
    TextAt(dc, 56, 165, text);
    int shown = 0;
    // Names stand in two rows of three. The place follows the count of names shown, not the slot
    // number, so empty slots leave no gap: the fifth name (shown 4) lands at x 60 + 140 * 1 = 200,
    // y 206.
    for (int i = 0; i < kCargoSlots && shown < 6; ++i) {
        const unsigned id = party.cargo[i];
        // The id is checked before it indexes the party table; a slot whose party has no weapon is
        // passed over as well.
        if (!IsPartyId(id) || GetPartyTable()[id].weapon == kNoWeapon)
            continue;
        char name[17];
        CopyName(name, GetPartyTable()[id].name);
        TextAt(dc, 60 + 140 * (shown % 3), shown < 3 ? 185 : 206, name);
        ++shown;
    }
}

// Draws one line for each of the weapon's three attack slots: attack gauge, range, direct or
// indirect, defence gauge. The y values are card pixels that fit the background picture.
void PaintAttackSlots(HDC dc, const Weapon& weapon, HBITMAP gauge)
{
    static const int kRowY[3] = {249, 268, 287};
    char text[32];
    for (int i = 0; i < 3; ++i) {
        const AttackSlot& slot = weapon.attacks[i];
        const int y = kRowY[i];
        // kNone8 marks a slot without a range and is shown as a dash instead of a number.
        if (slot.range == kNone8)
            std::strcpy(text, "-");
        else
            std::snprintf(text, sizeof text, "%d", slot.range);
        TextIn(dc, 210, y, 284, y + 15, text, kTextColor);
        // DrawValueGauge sets its number 2 pixels below the y it is given, so y - 1 puts the gauge
        // number at y + 1. The fifth argument picks the gauge row, 0 here for attack and 1 below
        // for defence.
        DrawValueGauge(dc, 110, y - 1, slot.attack, 0, gauge);
        DrawValueGauge(dc, 364, y - 1, slot.defence, 1, gauge);
        LoadStringInto(slot.indirect ? IDS_INDIRECT_YES : IDS_INDIRECT_NO, text, sizeof text);
        TextIn(dc, 286, y, 362, y + 15, text, kTextColor);
    }
}

// Loads the bitmaps, then sizes the window from the background. The order matters: the client
// size, the centring and the place of the OK button all depend on the card size read from the
// bitmap.
INT_PTR OnDetailsInit(HWND dialog, DetailsState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->background = LoadBitmapResource(gDetailsBitmapId, nullptr);
    state->gauge = LoadBitmapResource(kValueGaugeBitmap, nullptr);
    BITMAP info;
    if (state->background && GetObjectA(state->background, sizeof info, &info)) {
        state->card.cx = info.bmWidth;
        state->card.cy = info.bmHeight;
    }
    // The card and a row for OK under it, whatever the dialog font makes of
    // the template's units.
    const int width = state->card.cx;
    const int height = state->card.cy + kPartyDetailsButtonRow;
    // Starts as the wanted client area; AdjustWindowRectEx widens it by the frame that the
    // dialog's own styles call for. After the call left and top may be negative, so the size is
    // taken as a difference.
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    HWND ok = GetDlgItem(dialog, IDC_PARTY_OK);
    RECT r;
    GetWindowRect(ok, &r);
    const int okWidth = r.right - r.left;
    const int okHeight = r.bottom - r.top;
    // In client coordinates: 8 pixels from the right edge and centred in the button row below the
    // card. The button keeps the size the template gave it.
    MoveWindow(ok, width - okWidth - 8, state->card.cy + (kPartyDetailsButtonRow - okHeight) / 2,
               okWidth, okHeight, FALSE);
    return TRUE;
}

// Draws the background first and the party's values over it. Both are drawn afresh from the party
// table on each paint, so the card shows the values of that moment.
void OnDetailsPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const DetailsState* state = StateOf<DetailsState>(dialog);
    if (dc && state) {
        // The palette must be in the DC before the bitmap is drawn, or a palette display would map
        // its colours wrongly.
        SelectGamePalette(dc);
        if (state->background)
            DrawBitmap(dc, 0, 0, state->background, RGB(255, 255, 255), RGB(0, 0, 0));
        PaintPartyDetails(dc, state->party, state->gauge);
    }
    // Runs even when nothing was drawn: BeginPaint and EndPaint belong together, and without them
    // the area would stay invalid and WM_PAINT would keep coming.
    EndPaint(dialog, &ps);
}

// Frees the bitmaps but not the state, which is a local variable of ShowPartyDetails. The pointers
// are cleared so that a second call would find nothing to delete.
void OnDetailsDestroy(HWND dialog)
{
    DetailsState* state = StateOf<DetailsState>(dialog);
    if (!state)
        return;
    if (state->background)
        DeleteObject(state->background);
    if (state->gauge)
        DeleteObject(state->gauge);
    state->background = nullptr;
    state->gauge = nullptr;
}

// ---- the retirement table ------------------------------------------------------------

enum RetireColumn : int {
    // The numbers are shared: header control ids, header bitmaps, kRetireColumnWidths and the
    // tab-separated fields of FormatRetireRow all follow this order. A new or moved column has to
    // be changed in each of them.
    kRetireNo = 0,
    kRetireType,
    kRetireName,
    kRetireWeapon,
    kRetireMachines,
    kRetireLevel,
    kRetireMorale,
    kRetireFuel,
};

// Controls of the bottom row that the layout moves (the template's own ids
// for the texts that have none in the table's description).
enum : int {
    kRetireMargin = 8,
    kRetireGap = 8,
};

const COLORREF kRetireSelectedBack = RGB(150, 224, 255);
const COLORREF kRetireRule = RGB(192, 192, 192);

// State of one open retirement table. The dialog owns it from OnRetirementInit until WM_DESTROY,
// while chosen points into the array of ShowRetirement.
struct RetirementState {
    uint8_t* chosen = nullptr; // the opener's 40 bytes
    unsigned nation = 0;
    // The first count entries are valid. The sort rearranges them and FillRetireList turns them
    // into list rows.
    uint8_t rows[kPartiesPerNation] = {}; // party ids in list order
    int count = 0;
    int sortColumn = kRetireNo;
    int order = 0; // 1: the column's order reversed
    int rowHeight = kRetireMinRowHeight;
};

// Gives -1, 0 or 1 and not a difference, so the result can be negated for the reversed order
// without overflow.
int CompareNumbers(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareNames(const char* a, const char* b)
{
    char left[17], right[17];
    std::memcpy(left, a, 16);
    left[16] = '\0';
    std::memcpy(right, b, 16);
    right[16] = '\0';
    // Compares by the rules of the user's locale, not by byte values, so the order of names can
    // vary between systems.
    return lstrcmpA(left, right);
}

int WeaponTypeOf(const Party& party)
{
    const Weapon* weapon = WeaponOfParty(party);
    // 255 lies above the type numbers used in this code, so parties without a weapon sort behind
    // the others.
    return weapon ? weapon->weaponType : 255;
}

// Order 0: NO and TP ascending, the names in text order, the numbers from
// machines on highest first.
int CompareRetireRows(unsigned a, unsigned b, int column)
{
    const Party& p = GetPartyTable()[a];
    const Party& q = GetPartyTable()[b];
    switch (column) {
    case kRetireType:
        return CompareNumbers(WeaponTypeOf(p), WeaponTypeOf(q));
    case kRetireName:
        return CompareNames(p.name, q.name);
    case kRetireWeapon: {
        const Weapon* w = WeaponOfParty(p);
        const Weapon* v = WeaponOfParty(q);
        // Without two names to compare, the test is on which weapon is missing: 0 for present and
        // 1 for missing puts the party with a weapon first.
        return w && v ? CompareNames(w->name, v->name) : CompareNumbers(!w, !v);
    }
    case kRetireMachines:
        // The operands are swapped to get the highest first. With 8 machines in p and 5 in q the
        // call compares 5 with 8 and gives -1, so p comes before q. The next three columns work
        // the same way.
        return CompareNumbers(q.machines, p.machines);
    case kRetireLevel:
        // Sorts by the experience number, although the column shows the rank letter, so parties
        // with the same letter may still have a fixed order among themselves.
        return CompareNumbers(q.experience, p.experience);
    case kRetireMorale:
        return CompareNumbers(q.morale, p.morale);
    case kRetireFuel:
        return CompareNumbers(q.fuel, p.fuel);
    default:
        return CompareNumbers(static_cast<int>(a), static_cast<int>(b));
    }
}

void SortRetireRows(RetirementState& state)
{
    std::stable_sort(state.rows, state.rows + state.count, [&state](uint8_t a, uint8_t b) {
        int result = CompareRetireRows(a, b, state.sortColumn);
        if (state.order)
            result = -result;
        // Equal rows fall back to the lower party id. That test stands outside the negation, so
        // ties keep ascending ids in the reversed order too, and the comparison stays a strict
        // ordering as the sort requires.
        return result != 0 ? result < 0 : a < b;
    });
}

// Builds the text of a row as one field per column, each ended by a tab, which DrawRetireRow
// splits again. The second field is empty because the type column shows an icon in place of text.
void FormatRetireRow(unsigned id, char* text, size_t size)
{
    const Party& party = GetPartyTable()[id];
    char name[17];
    char weaponName[17] = "";
    CopyName(name, party.name);
    if (const Weapon* weapon = WeaponOfParty(party))
        CopyName(weaponName, weapon->name);
    char rank[8] = "";
    GetPartyRankLetter(id, rank);
    // The number shown counts from 1 within the nation: with 40 parties a nation, id 85 gives 85 %
    // 40 + 1 = 6.
    std::snprintf(text, size, "%d\t\t%s\t%s\t%d\t%s\t%d\t%d\t",
                  static_cast<int>(id % kPartiesPerNation) + 1, name, weaponName, party.machines,
                  rank, party.morale, party.fuel);
}

// Both counts come from the list box itself, so this has to run after each refill or change of
// selection. A negative answer is the list box's error value and is shown as 0.
void ShowRetireCounters(HWND dialog)
{
    const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_RETIRE_LIST, LB_GETSELCOUNT, 0, 0);
    const LRESULT listed = SendDlgItemMessageA(dialog, IDC_RETIRE_LIST, LB_GETCOUNT, 0, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", chosen < 0 ? 0 : static_cast<int>(chosen));
    SetDlgItemTextA(dialog, IDC_RETIRE_CHOSEN, text);
    std::snprintf(text, sizeof text, "%2d", listed < 0 ? 0 : static_cast<int>(listed));
    SetDlgItemTextA(dialog, IDC_RETIRE_LISTED, text);
}

// The rows refilled in the state's order; the parties chosen before stay
// chosen.
void FillRetireList(HWND dialog, const RetirementState& state, const bool chosen[kPartyCount])
{
    HWND list = GetDlgItem(dialog, IDC_RETIRE_LIST);
    // Drawing is held back during the refill so that the list does not flicker; it is switched on
    // again below and the whole list is then invalidated.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // This also discards the selection, which is why a caller that wants to keep it must call
    // ChosenParties beforehand.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < state.count; ++row) {
        char text[96];
        FormatRetireRow(state.rows[row], text, sizeof text);
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // A negative index means the row could not be added (LB_ERR or LB_ERRSPACE); it has
        // neither item data nor selection to set.
        if (index < 0)
            continue;
        // The party id travels with the row as item data. Selection, double click and drawing read
        // it from there, so they do not depend on the row's position or text.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), state.rows[row]);
        // chosen is null for the first fill, when there is no earlier selection to restore.
        if (chosen && chosen[state.rows[row]])
            SendMessageA(list, LB_SETSEL, TRUE, index);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Which parties the list has selected now.
void ChosenParties(HWND dialog, bool chosen[kPartyCount])
{
    // The result is indexed by party id, not by row, so it stays valid when the rows are sorted
    // anew.
    std::fill(chosen, chosen + kPartyCount, false);
    HWND list = GetDlgItem(dialog, IDC_RETIRE_LIST);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        // 0 means not selected and a negative value an error; both pass the row over.
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0)
            continue;
        const LRESULT id = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
        // Item data is checked against the size of the array before it is used as an index, which
        // also drops LB_ERR.
        if (id >= 0 && id < kPartyCount)
            chosen[id] = true;
    }
}

int DialogFontHeight(HWND dialog)
{
    HDC dc = GetDC(dialog);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null when the dialog uses the system font. Nothing is selected then, and
    // the metrics are those of the DC's default font.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // The former font must be back in the DC before it is released.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return static_cast<int>(metrics.tmHeight);
}

SIZE WindowSize(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The header buttons side by side, the list under them sized to whole rows,
// the counters and the buttons under the list; the dialog fitted round them
// and centred.
void LayOutRetirement(HWND dialog, const RetirementState& state)
{
    // x walks along the header row: each button begins where the one before it ended, without
    // gaps, so that the heads stand over the column rules of the list.
    int x = kRetireMargin;
    for (int column = 0; column < kRetireColumnCount; ++column) {
        MoveWindow(GetDlgItem(dialog, IDC_RETIRE_FIRST_HEAD + column), x, kRetireMargin,
                   kRetireColumnWidths[column], kRetireHeadHeight, FALSE);
        x += kRetireColumnWidths[column];
    }
    const int columnsWidth = x - kRetireMargin;
    HWND list = GetDlgItem(dialog, IDC_RETIRE_LIST);
    // Must come before the list height is worked out. The height given for WM_MEASUREITEM may date
    // from before the state existed, so the real one is set here.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, state.rowHeight);
    RECT outer = {}, inner = {};
    GetWindowRect(list, &outer);
    GetClientRect(list, &inner);
    // What the list's window has beyond its client area: border and, if shown, scroll bar. Added
    // back below, it leaves the client area exactly as wide as the columns and a whole number of
    // rows high.
    const int frameWidth = (outer.right - outer.left) - inner.right;
    const int frameHeight = (outer.bottom - outer.top) - inner.bottom;
    const int listTop = kRetireMargin + kRetireHeadHeight;
    const int listWidth = columnsWidth + frameWidth;
    const int listHeight = kRetireVisibleRows * state.rowHeight + frameHeight;
    MoveWindow(list, kRetireMargin, listTop, listWidth, listHeight, FALSE);

    const int rowTop = listTop + listHeight + kRetireGap;
    const SIZE button = WindowSize(GetDlgItem(dialog, IDC_PARTY_OK));
    const int textHeight = state.rowHeight;
    // Centres the counter texts on the height of the buttons beside them; for a 23-pixel button
    // and 16-pixel rows they start (23 - 16) / 2 = 3 pixels lower.
    const int textTop = rowTop + (button.cy - textHeight) / 2;
    const int labelWidth = WindowSize(GetDlgItem(dialog, IDC_RETIRE_LABEL)).cx;
    const int numberWidth = WindowSize(GetDlgItem(dialog, IDC_RETIRE_CHOSEN)).cx;
    const int slashWidth = WindowSize(GetDlgItem(dialog, IDC_RETIRE_SLASH)).cx;
    int left = kRetireMargin;
    MoveWindow(GetDlgItem(dialog, IDC_RETIRE_LABEL), left, textTop, labelWidth, textHeight, FALSE);
    left += labelWidth;
    MoveWindow(GetDlgItem(dialog, IDC_RETIRE_CHOSEN), left, textTop, numberWidth, textHeight,
               FALSE);
    left += numberWidth;
    MoveWindow(GetDlgItem(dialog, IDC_RETIRE_SLASH), left, textTop, slashWidth, textHeight, FALSE);
    left += slashWidth;
    MoveWindow(GetDlgItem(dialog, IDC_RETIRE_LISTED), left, textTop, numberWidth, textHeight,
               FALSE);
    const int right = kRetireMargin + listWidth;
    // The buttons are placed from the right edge of the list inwards, Cancel at the edge and OK
    // one gap to its left. Both take the size of the OK button.
    MoveWindow(GetDlgItem(dialog, IDC_PARTY_CANCEL), right - button.cx, rowTop, button.cx,
               button.cy, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_PARTY_OK), right - 2 * button.cx - kRetireGap, rowTop,
               button.cx, button.cy, FALSE);

    // The client area that holds everything above plus a margin on the right and below; the window
    // frame is added to it before centring.
    RECT frame = {0, 0, right + kRetireMargin, rowTop + button.cy + kRetireMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, frame.right - frame.left, frame.bottom - frame.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gathers the current nation's parties and brings up the table. The steps build on each other: the
// row height is needed by the layout, the rows must be sorted before the list is filled, and the
// counters read the finished list.
INT_PTR OnRetirementInit(HWND dialog, uint8_t* chosen)
{
    auto* state = new (std::nothrow) RetirementState;
    if (!state) {
        // Without memory the dialog ends at once with 0, which ShowRetirement treats like Cancel.
        EndDialog(dialog, 0);
        return TRUE;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->chosen = chosen;
    state->nation = GetGameHeader()->currentNation;
    // For a number that is no nation the list stays empty, and no index is formed from it.
    if (IsNationNumber(state->nation)) {
        // Nations count from 1 and each has a block of kPartiesPerNation ids: with 40 of them
        // nation 3 owns ids 80 to 119.
        const unsigned first = (state->nation - 1) * kPartiesPerNation;
        for (unsigned id = first; id < first + kPartiesPerNation; ++id) {
            // An entry without a weapon is an unused place in the table. At most kPartiesPerNation
            // ids are taken, just what rows can hold.
            if (GetPartyTable()[id].weapon != kNoWeapon)
                state->rows[state->count++] = static_cast<uint8_t>(id);
        }
    }
    state->rowHeight = std::max<int>(DialogFontHeight(dialog), kRetireMinRowHeight);
    LayOutRetirement(dialog, *state);
    SortRetireRows(*state);
    FillRetireList(dialog, *state, nullptr);
    // The first row starts out selected, so pressing OK straight away chooses that party.
    if (state->count > 0)
        SendDlgItemMessageA(dialog, IDC_RETIRE_LIST, LB_SETSEL, TRUE, 0);
    ShowRetireCounters(dialog);
    return TRUE;
}

void OnRetirementSort(HWND dialog, RetirementState& state, int column)
{
    // A second click on the same head reverses the order; another head starts with its own order
    // 0.
    if (column == state.sortColumn) {
        state.order = !state.order;
    } else {
        state.sortColumn = column;
        state.order = 0;
    }
    bool chosen[kPartyCount];
    // Has to be read before FillRetireList empties the list; the ids are then handed back to it to
    // select the same parties in their new rows.
    ChosenParties(dialog, chosen);
    SortRetireRows(state);
    FillRetireList(dialog, state, chosen);
    // The pressed look marks the sort column, so the heads must be redrawn when that changes.
    for (int i = 0; i < kRetireColumnCount; ++i)
        InvalidateRect(GetDlgItem(dialog, IDC_RETIRE_FIRST_HEAD + i), nullptr, FALSE);
    ShowRetireCounters(dialog);
}

void OnRetirementOk(HWND dialog, const RetirementState& state)
{
    if (state.chosen) {
        // Places that no selected party fills keep kNoParty, so the opener can tell where there is
        // no entry.
        std::memset(state.chosen, kNoParty, kPartiesPerNation);
        HWND list = GetDlgItem(dialog, IDC_RETIRE_LIST);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        int taken = 0;
        // The ids are packed to the front of the array in list order. The limit on taken keeps
        // them within the opener's kPartiesPerNation bytes.
        for (LRESULT row = 0; row < count && taken < kPartiesPerNation; ++row) {
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0)
                continue;
            const LRESULT id = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
            if (id >= 0 && id < kPartyCount)
                state.chosen[taken++] = static_cast<uint8_t>(id);
        }
    }
    // Ends with 1 even when nothing is selected; the array then holds kNoParty throughout.
    EndDialog(dialog, 1);
}

void OnRetirementCommand(HWND dialog, RetirementState& state, int id, int notify)
{
    // The head ids form a run of one per column, so the id less the first one is the column. Other
    // notifications of the heads are swallowed here.
    if (id >= IDC_RETIRE_FIRST_HEAD && id < IDC_RETIRE_FIRST_HEAD + kRetireColumnCount) {
        if (notify == BN_CLICKED)
            OnRetirementSort(dialog, state, id - IDC_RETIRE_FIRST_HEAD);
        return;
    }
    switch (id) {
    case IDC_RETIRE_LIST:
        if (notify == LBN_SELCHANGE) {
            ShowRetireCounters(dialog);
        } else if (notify == LBN_DBLCLK) {
            // In a list with multiple selection a double click does not single out one selected
            // row; the caret marks the row that was clicked. The details card then opens on top of
            // this dialog.
            const LRESULT row =
                SendDlgItemMessageA(dialog, IDC_RETIRE_LIST, LB_GETCARETINDEX, 0, 0);
            const LRESULT party =
                row < 0 ? LB_ERR
                        : SendDlgItemMessageA(dialog, IDC_RETIRE_LIST, LB_GETITEMDATA, row, 0);
            if (party >= 0 && party < kPartyCount)
                ShowPartyDetails(dialog, static_cast<unsigned>(party));
        }
        break;
    case IDC_PARTY_OK:
    // IDOK is what Enter sends when no other default button takes it, so it is handled like the OK
    // button.
    case IDOK:
        OnRetirementOk(dialog, state);
        break;
    case IDC_PARTY_CANCEL:
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

// A header's picture (pressed for the sort column or while held down), or a
// plain button face with its caption when the picture is missing.
void DrawRetireHead(const DRAWITEMSTRUCT* item, const RetirementState& state)
{
    const int column = static_cast<int>(item->CtlID) - IDC_RETIRE_FIRST_HEAD;
    // The sort column's head stays drawn as pressed after the mouse is released, which shows what
    // the table is sorted by.
    const bool pressed = (item->itemState & ODS_SELECTED) || column == state.sortColumn;
    // Both sets of pictures are numbered in column order, so the column is simply added to the
    // first id of the set.
    const int id = (pressed ? kRetirePressedHeadBitmap : kRetireHeadBitmap) + column;
    RECT r = item->rcItem;
    if (HBITMAP bitmap = LoadBitmapResource(id, nullptr)) {
        HDC memory = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory DC before it can be deleted; it is loaded and freed
        // on each draw.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
        return;
    }
    DrawFrameControl(item->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    char caption[32] = "";
    GetWindowTextA(item->hwndItem, caption, sizeof caption);
    const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
    DrawTextA(item->hDC, caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(item->hDC, oldMode);
}

// Draws one row from its text and item data: background, then cell by cell with a rule after each,
// and the focus frame last so that nothing covers it.
void DrawRetireRow(const DRAWITEMSTRUCT* item)
{
    // An item id of -1 is sent for an empty list that has the focus; there is no row to draw.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // DrawFocusRect inverts pixels, so drawing it a second time removes it. When just the focus
    // has changed, one call is enough and the row must not be repainted.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &r);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(selected ? kRetireSelectedBack : RGB(255, 255, 255));
    FillRect(dc, &r, back);
    DeleteObject(back);
    const unsigned id = static_cast<unsigned>(item->itemData);
    char text[96] = "";
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    // LB_GETTEXT takes no buffer size, so the length is checked first. It excludes the terminator,
    // hence less than 96. A text that does not fit leaves the cells empty.
    if (length >= 0 && static_cast<size_t>(length) < sizeof text)
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    HPEN rule = CreatePen(PS_SOLID, 1, kRetireRule);
    HGDIOBJ oldPen = SelectObject(dc, rule);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    char* cursor = text;
    int left = r.left;
    for (int column = 0; column < kRetireColumnCount; ++column) {
        const int width = kRetireColumnWidths[column];
        // Each field is cut off at its tab in the local copy. When the last tab has been passed or
        // the text is short, cursor becomes null: the remaining cells get no text but still get
        // their rules.
        char* tab = cursor ? std::strchr(cursor, '\t') : nullptr;
        if (tab)
            *tab = '\0';
        if (column == kRetireType) {
            if (IsPartyId(id) && GetPartyTable()[id].weapon != kNoWeapon) {
                SelectGamePalette(dc);
                // Centres the 16-pixel icon in the cell: in the 24-pixel type column it starts 4
                // pixels from the left.
                DrawPartyIcon(dc, left + (width - 16) / 2, r.top + (r.bottom - r.top - 16) / 2,
                              WeaponTypeOf(GetPartyTable()[id]),
                              static_cast<int>(GetPartyNation(id)));
            }
        } else if (cursor) {
            RECT cell = {left + 2, r.top, left + width - 3, r.bottom};
            const UINT align =
                column == kRetireName || column == kRetireWeapon ? DT_LEFT : DT_RIGHT;
            DrawTextA(dc, cursor, -1, &cell,
                      align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        left += width;
        // The rule takes the last pixel of the column; the text cell ends before it, so the two do
        // not touch.
        MoveToEx(dc, left - 1, r.top, nullptr);
        LineTo(dc, left - 1, r.bottom);
        cursor = tab ? tab + 1 : nullptr;
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    // The pen has to leave the DC before it is deleted, and the list box gets its DC back with the
    // settings it came with.
    SelectObject(dc, oldPen);
    DeleteObject(rule);
    // The background fill above has wiped out any earlier focus frame, so it is drawn anew here
    // and does not cancel itself.
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}
} // namespace

// ---- replenishing ----------------------------------------------------------------------

void SetReplenishBlockAllocator(ReplenishBlockAllocator allocator)
{
    gReplenishBlockAllocator = allocator ? allocator : SystemBlock;
}

// Shows the question on a private copy of the request and gives 1 for yes. A null request, a bad
// party id, a block that cannot be had and a dialog that fails to open all give 0, just like a
// refusal.
int ShowReplenish(HWND owner, const ReplenishRequest* request)
{
    if (!request || !IsPartyId(request->party))
        return 0;
    HGLOBAL block = gReplenishBlockAllocator(GMEM_MOVEABLE, sizeof(ReplenishRequest));
    auto* own = static_cast<ReplenishRequest*>(
        LockBlockOrReport(block, kReplenishTemplate, kErrorReplenishBlock));
    if (!own)
        return 0;
    *own = *request;
    // The blink comes before the dialog opens, while nothing covers the map yet.
    BlinkPartyHex(GetPartyTable()[own->party]);
    const INT_PTR result =
        RunModalDialog(kReplenishTemplate, owner, ReplenshDlgProc, reinterpret_cast<LPARAM>(own));
    // The dialog procedure holds a pointer into the block, so it may be unlocked and freed only
    // after the modal loop has returned.
    GlobalUnlock(block);
    GlobalFree(block);
    return result == 1 ? 1 : 0;
}

INT_PTR CALLBACK ReplenshDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnReplenishInit(dialog, reinterpret_cast<const ReplenishRequest*>(lParam));
    case WM_DRAWITEM:
        OnReplenishDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        // Ends with 1, so an unanswered question under the delegate flag counts as a yes.
        if (wParam == static_cast<WPARAM>(kReplenishTimerId))
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        OnReplenishCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // The timer runs only when the delegate flag was set; KillTimer merely fails when there is
        // none.
        KillTimer(dialog, kReplenishTimerId);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- the details card ----------------------------------------------------------------------

void ShowPartyDetails(HWND owner, unsigned party)
{
    if (!IsPartyId(party) || GetPartyTable()[party].weapon == kNoWeapon)
        return;
    // Lives on the stack: RunModalDialog does not return until the dialog is gone, so the pointer
    // in DWLP_USER stays valid for as long as messages arrive.
    DetailsState state;
    state.party = party;
    RunModalDialog(kPartyDetailsTemplate, owner, PartyDetailsDlgProc,
                   reinterpret_cast<LPARAM>(&state));
}

// The window must be a details card, since its DWLP_USER value is read as a DetailsState. A null
// window or one without state gives kNoParty.
unsigned GetShownDetailsParty(HWND dialog)
{
    const DetailsState* state = dialog ? StateOf<DetailsState>(dialog) : nullptr;
    return state ? state->party : kNoParty;
}

INT_PTR CALLBACK PartyDetailsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnDetailsInit(dialog, reinterpret_cast<DetailsState*>(lParam));
    case WM_PAINT:
        OnDetailsPaint(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_PARTY_OK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        OnDetailsDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// Draws the values of a party in card pixels, without the background. It needs just a DC and a
// gauge bitmap, which may be null, and does nothing for a bad id or a party without a weapon.
void PaintPartyDetails(HDC dc, unsigned id, HBITMAP gauge)
{
    if (!IsPartyId(id))
        return;
    const Party& party = GetPartyTable()[id];
    const Weapon* weapon = WeaponOfParty(party);
    if (!weapon)
        return;
    const int nation = static_cast<int>(GetPartyNation(id));
    char text[160];
    char name[17];

    CopyName(name, party.name);
    DrawFontTextWeight(dc, 358, 11, name, kTextSize, true, kFontWeightBold, kTextColor);
    // The frame picks the colour of each value by party and column; the plain numbers below use
    // the default text colour.
    NumberIn(dc, 358, 27, 388, 38, "%d", party.machines,
             FramePartyValueColor(dc, id, kPartyColumnMachines));
    NumberIn(dc, 442, 27, 471, 38, "%d", party.morale,
             FramePartyValueColor(dc, id, kPartyColumnMorale));
    NumberIn(dc, 365, 44, 397, 53, "%d", party.experience);
    char rank[8] = "";
    GetPartyRankLetter(id, rank);
    TextIn(dc, 442, 44, 471, 53, rank, kTextColor);
    NumberIn(dc, 386, 60, 416, 72, "%d", party.x);
    NumberIn(dc, 442, 60, 471, 72, "%d", party.y);

    DrawWeaponPictureOnDomain(dc, *weapon);
    GetWeaponTypeName(weapon->weaponType, text, kWeaponTypeNameBuffer);
    TextAt(dc, 140, 84, text);
    SelectGamePalette(dc);
    DrawPartyIcon(dc, 116, 82, weapon->weaponType, nation);
    CopyName(name, weapon->name);
    TextAt(dc, 258, 84, name);
    std::snprintf(text, sizeof text, "%d", weapon->vision);
    TextAt(dc, 450, 84, text);

    GetMoveTypeName(weapon->moveType, text, kMoveTypeNameBuffer);
    TextIn(dc, 114, 104, 198, 116, text, kTextColor);
    FormatTerrainActionText(weapon->abilityFlags, text, sizeof text, party.weapon);
    TextAt(dc, 116, 124, text);
    FormatSupplyText(weapon->supplyFlags, text, sizeof text);
    TextAt(dc, 116, 144, text);

    std::snprintf(text, sizeof text, "%d/%d", party.ammunition, weapon->ammunition);
    TextIn(dc, 258, 104, 294, 117, text, kTextColor);
    // Fuel limits movement: with 3 fuel left and a move of 6 the card shows "3/6".
    const int moves = party.fuel < weapon->move ? party.fuel : weapon->move;
    std::snprintf(text, sizeof text, "%d/%d", moves, weapon->move);
    // For the move range the colour is asked for with the weapon number, not with the party id as
    // for the other values.
    TextIn(dc, 338, 104, 378, 117, text,
           FramePartyValueColor(dc, party.weapon, kPartyColumnMoveRange));
    // Fuel is drawn in two pieces so that the present amount can have a warning colour while the
    // maximum after the slash keeps the normal one.
    std::snprintf(text, sizeof text, "%3d", party.fuel);
    TextAt(dc, 426, 104, text, FramePartyValueColor(dc, id, kPartyColumnFuel));
    std::snprintf(text, sizeof text, "/%3d", weapon->fuel);
    TextAt(dc, 444, 104, text);

    PaintCargo(dc, party, *weapon);
    PaintAttackSlots(dc, *weapon, gauge);
}

// ---- the retirement table --------------------------------------------------------------------

int ShowRetirement(HWND owner)
{
    uint8_t chosen[kPartiesPerNation];
    // Filled beforehand, so the array has defined contents even if the dialog never writes to it.
    std::memset(chosen, kNoParty, sizeof chosen);
    const INT_PTR result = RunModalDialog(kRetirementTemplate, owner, RetirementDlgProc,
                                          reinterpret_cast<LPARAM>(chosen));
    if (result != 1)
        return 0;
    // The parties are retired here, after the dialog has closed. Map and child windows are
    // refreshed only when at least one was in fact retired; the return value is 1 for OK either
    // way.
    if (RetireParties(chosen, GetGameHeader()->currentNation) > 0) {
        FrameRedrawMapView();
        RefreshChildWindows();
    }
    return 1;
}

INT_PTR CALLBACK RetirementDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until OnRetirementInit has stored the state and again after WM_DESTROY, so the cases
    // below check it before use.
    RetirementState* state = StateOf<RetirementState>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return OnRetirementInit(dialog, reinterpret_cast<uint8_t*>(lParam));
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // A list with fixed row height asks for it while the dialog is being created, before
        // WM_INITDIALOG; the minimum then serves until LayOutRetirement sets the real height.
        if (measure->CtlID == static_cast<UINT>(IDC_RETIRE_LIST))
            measure->itemHeight = state ? state->rowHeight : kRetireMinRowHeight;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!state)
            return FALSE;
        if (item->CtlType == ODT_BUTTON)
            DrawRetireHead(item, *state);
        else if (item->CtlID == static_cast<UINT>(IDC_RETIRE_LIST))
            DrawRetireRow(item);
        return TRUE;
    }
    case WM_COMMAND:
        if (state)
            OnRetirementCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        // The pointer is cleared before the state is deleted, so a message that still arrives
        // finds null and not freed memory.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        delete state;
        return FALSE;
    default:
        return FALSE;
    }
}

void SetPartyDetailsBitmapId(int id)
{
    // 0 brings back the standard card. The id is read when a card opens, so a card already on
    // screen keeps its picture.
    gDetailsBitmapId = id ? id : kPartyDetailsBitmap;
}

// ---- weapon texts ----------------------------------------------------------------------------

char* FormatSupplyText(unsigned supplyFlags, char* out, size_t size)
{
    // A null or zero-sized buffer is handed back untouched; otherwise out is emptied first,
    // because the pieces that follow are appended.
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    if (!(supplyFlags & kSupplyPossible)) {
        AppendString(out, size, IDS_NO_SUPPLY);
        return out;
    }
    // The sentence is put together from up to three strings: supply in a base, optionally next to
    // a supply vehicle, and the closing words. The vehicle flag has no effect without the supply
    // flag tested above.
    AppendString(out, size, IDS_SUPPLY_IN_BASE);
    if (supplyFlags & kSupplyNextToVehicle)
        AppendString(out, size, IDS_SUPPLY_VEHICLE);
    AppendString(out, size, IDS_SUPPLY_POSSIBLE);
    return out;
}

char* FormatTerrainActionText(unsigned abilityFlags, char* out, size_t size, unsigned weapon)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    const bool occupy = (abilityFlags & kAbilityOccupy) != 0;
    // Crossing rivers is mentioned only for a weapon whose move type is not 0. The slot number is
    // checked first, so the table is not read outside its range.
    const bool cross = (abilityFlags & kAbilityCrossRiver) && weapon < kWeaponSlots &&
                       GetWeaponTable()[weapon].moveType != 0;
    if (occupy)
        AppendString(out, size, IDS_OCCUPY);
    if (cross) {
        if (occupy)
            AppendString(out, size, IDS_JOIN);
        AppendString(out, size, IDS_CROSS_RIVER);
    }
    // The closing words need something to close: with neither ability the text stays empty. Flags
    // 0x81 on a weapon that moves give occupy, the joining string, cross river and the tail.
    if (occupy || cross)
        AppendString(out, size, IDS_ABILITY_TAIL);
    return out;
}

char* FormatBoardingText(unsigned boardingMask, char* out, size_t size)
{
    static const struct {
        // Each string id is 22400 plus the weapon type that FormatCarryText gives the same bit:
        // 0x04 stands for type 3 there and for string 22403 here. The table's order is the order
        // of the names in the text.
        unsigned bit;
        int string;
    } kCarriers[] = {{0x01, 22413}, {0x02, 22417}, {0x04, 22403}, {0x08, 22416}, {0x10, 22414}};
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    bool any = false;
    for (const auto& carrier : kCarriers) {
        if (!(boardingMask & carrier.bit))
            continue;
        // The joining string goes before each name but the first. A mask of 0x05 gives string
        // 22413, the joining string, string 22403 and the tail.
        if (any)
            AppendString(out, size, IDS_JOIN);
        AppendString(out, size, carrier.string);
        any = true;
    }
    if (any)
        AppendString(out, size, IDS_BOARDING_TAIL);
    return out;
}

// The counterpart of FormatBoardingText, seen from the carrier: it goes through the whole weapon
// table for weapons that can board this type, and names each class found once, followed by the
// capacity.
char* FormatCarryText(unsigned weaponType, char* out, size_t size, unsigned capacity)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    unsigned bit = 0;
    // Turns the carrier's weapon type into its bit in carrierKinds. A type that carries nothing
    // leaves the text empty.
    switch (weaponType) {
    case 3:
        bit = 0x04;
        break;
    case 13:
        bit = 0x01;
        break;
    case 14:
        bit = 0x10;
        break;
    case 16:
        bit = 0x08;
        break;
    case 17:
        bit = 0x02;
        break;
    default:
        return out;
    }
    // The class of each weapon type: 0 helicopters, 1 VTOL, 2 aircraft, 3
    // ground parties, 4 infantry; -1 counts toward none.
    static const int kClassOfType[19] = {2, 2, 1, -1, 0,  0, 3,  -1, 3, 3,
                                         3, 3, 3, -1, -1, 3, -1, -1, 4};
    int counts[5] = {};
    const Weapon* table = GetWeaponTable();
    for (int id = 0; id < kWeaponSlots; ++id) {
        // Types from 19 on have no entry in kClassOfType and are passed over before the lookup.
        if (!(table[id].carrierKinds & bit) || table[id].weaponType >= 19)
            continue;
        const int cls = kClassOfType[table[id].weaponType];
        if (cls >= 0)
            ++counts[cls];
    }
    bool any = false;
    for (int cls = 0; cls < 5; ++cls) {
        // Only whether a class occurs matters, not how often. The class strings are numbered in
        // class order from IDS_CARRY_CLASSES.
        if (!counts[cls])
            continue;
        if (any)
            AppendString(out, size, IDS_JOIN);
        AppendString(out, size, IDS_CARRY_CLASSES + cls);
        any = true;
    }
    if (!any)
        return out;
    AppendString(out, size, IDS_CARRY_JOIN);
    // A capacity of 0 leaves the number out but keeps the words around it.
    if (capacity != 0) {
        const size_t used = std::strlen(out);
        // Written straight behind the text so far; out is terminated within size, so size - used
        // is at least 1 and snprintf cuts what does not fit.
        std::snprintf(out + used, size - used, "%u", capacity);
    }
    AppendString(out, size, IDS_CARRY_TAIL);
    return out;
}

// Picks the gauge picture: 0 to 19 give column 0, 20 to 59 column 1, 60 to 99 column 2. From 100
// on it is column 0 again.
int GetValueGaugeColumn(unsigned value)
{
    if (value < 20)
        return 0;
    if (value < 60)
        return 1;
    if (value < 100)
        return 2;
    return 0;
}

void DrawValueGauge(HDC dc, int x, int y, unsigned value, int row, HBITMAP gauge)
{
    // Without the bitmap the number is still drawn. A value of 60 in row 1 takes the cell at 2 *
    // 16 = 32 across and 16 down.
    if (gauge)
        DrawBitmapPart(dc, x + 23, y, gauge, GetValueGaugeColumn(value) * kGaugeCell,
                       row * kGaugeCell, kGaugeCell, kGaugeCell);
    char number[8];
    if (value == kNone8)
        std::strcpy(number, "-");
    else
        std::snprintf(number, sizeof number, "%u", value);
    char text[8];
    // Pads to two characters so that single digits and the dash stand under the units: 7 becomes "
    // 7".
    std::snprintf(text, sizeof text, "%2s", number);
    DrawFontText(dc, x + 55, y + 2, text, kTextSize, true, kTextColor);
}

// Draws directly into the control, outside its WM_PAINT. The control does not know of the gauge,
// so it has to be drawn again after the control repaints itself.
void DrawValueGaugeInControl(HWND dialog, int control, unsigned value, int row, HBITMAP gauge)
{
    HWND target = GetDlgItem(dialog, control);
    if (!target)
        return;
    HDC dc = GetDC(target);
    if (!dc)
        return;
    DrawValueGauge(dc, 0, 0, value, row, gauge);
    ReleaseDC(target, dc);
}

// The weapon details dialog.
#include "dialogs/weapon_details.h"

#include <cstdio>
#include <cstring>

#include "dialogs/party_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icon_cells.h"
#include "display/icons_win.h"
#include "display/names_win.h"
#include "display/weapon_list_rules.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Shows one weapon's record in a modal dialog and lets the person switch between the weapon and
// its alternate form. OpenWeaponDetailsInfo checks the weapon and keeps the dialog's state on its
// stack; the dialog reaches it through DWLP_USER from WM_INITDIALOG to WM_DESTROY. Painting puts
// down the form first, from its bitmap or drawn plainly, and DrawWeaponDetails then writes the
// values at fixed pixel places over it. The form button only changes the weapon in the state and
// has the dialog painted again.
const char kWeaponDetailsTemplate[] = "WeaponDetailsInfoDialogBox";

namespace {

const int kTextSize = 12;
const COLORREF kText = RGB(0, 0, 0);
const COLORREF kFormBackground = RGB(191, 191, 191);
// Bit of abilityFlags that CanChangeForm needs, besides a valid alternate, to enable the form
// button.
const uint8_t kCanChangeForm = 0x02;
// Bit of abilityFlags that turns the movement value blue.
const uint8_t kCrossRiver = 0x80;
// Icon nation for a weapon that the weapon list's nation does not produce.
const int kNeutralIconNation = 5;
const int kFlagSize = 16;
// Text tops of the three attack rows. They match the row captions in DrawPlainForm, whose rules
// lie 3 pixels higher (207, 226, 245).
const int kAttackRowY[3] = {210, 229, 248};

// Belongs to OpenWeaponDetailsInfo's stack frame; the dialog only borrows it. The two bitmaps are
// loaded in OnDetailsInit and deleted in OnDetailsDestroy. The size holds for the plain form and
// is replaced by the bitmap's when there is one.
struct DetailsState {
    unsigned weapon = 0;
    int iconNation = kNeutralIconNation;
    // Only chooses the arrow on the form button; the weapon shown is the one in weapon.
    bool alternate = false;
    HBITMAP form = nullptr;
    HBITMAP gauge = nullptr;
    SIZE size = {kWeaponDetailsWidth, kWeaponDetailsHeight};
};

// Null before WM_INITDIALOG stores the pointer and after OnDetailsDestroy clears it, so callers
// check it.
DetailsState* StateOf(HWND dialog)
{
    return reinterpret_cast<DetailsState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Decides which text DrawCargoLine writes: these types get the carry text with their capacity, the
// others the boarding text made from carrierKinds.
bool IsCarrierType(unsigned type)
{
    return type == 3 || type == 13 || type == 14 || type == 16 || type == 17;
}

void TextAt(HDC dc, int x, int y, const char* text, COLORREF color = kText)
{
    DrawFontText(dc, x, y, text, kTextSize, true, color);
}

void TextIn(HDC dc, int left, int top, int right, int bottom, const char* text, UINT format,
            COLORREF color = kText)
{
    DrawFontTextRect(dc, left, top, right, bottom, text, kTextSize, true, color, format);
}

// The printed labels and rules of the form, for a program without its
// bitmap: the same places the values are drawn against.
void DrawPlainForm(HDC dc, int width, int height)
{
    DrawFillRect(dc, 0, 0, width - 1, height - 1, kFormBackground);
    struct Caption {
        int x, y;
        const char* text;
    };
    // Places are pixels of the form and go with those in DrawWeaponDetails and its helpers: the
    // caption at (290, 26), for example, belongs to the country name that DrawOrigin writes from x
    // 348 at the same height. Move both together.
    static const Caption kCaptions[] = {
        {290, 26, "国籍"},          {290, 45, "価格"},      {8, 66, "兵器情報"},
        {48, 86, "兵器タイプ"},     {222, 86, "兵器名"},    {396, 86, "索敵範囲"},
        {48, 105, "移動タイプ"},    {236, 105, "攻撃回数"}, {312, 105, "移動力"},
        {394, 105, "燃料"},         {72, 124, "能力"},      {48, 143, "補給能力"},
        {8, 184, "攻撃情報"},       {140, 194, "攻撃力"},   {235, 194, "射程"},
        {288, 194, "メガヘックス"}, {394, 194, "防御力"},   {40, 210, "対空中"},
        {40, 229, "対地上"},        {40, 248, "対海上"},
    };
    for (const Caption& c : kCaptions)
        TextAt(dc, c.x, c.y, c.text);
    DrawFrameRect(dc, 4, 4, width - 5, height - 5, kText);
    DrawFrameRect(dc, 28, 20, 28 + 250, 20 + 42, kText);
    DrawFrameRect(dc, 318, 42, 458, 59, kText);
    for (int y : {80, 100, 120, 139, 158, 178})
        DrawLine(dc, 6, y, width - 7, y, PS_SOLID, 1, kText);
    for (int y : {207, 226, 245, 264})
        DrawLine(dc, 36, y, 460, y, PS_SOLID, 1, kText);
    for (int x : {106, 208, 285, 363})
        DrawLine(dc, x, 190, x, 264, PS_SOLID, 1, kText);
}

// The picture is loaded and deleted at each paint; when it cannot be loaded, its place simply
// shows the form.
void DrawPicture(HDC dc, const Weapon& weapon)
{
    HBITMAP picture = LoadWeaponPicture(weapon.picture, true);
    if (!picture)
        return;
    DrawOnBackground(dc, picture, weapon.domain, 30, 22);
    DeleteObject(picture);
}

// The country name is drawn for each origin, the 16 x 16 flag only for origins below
// kFlagCountries and when its bitmap loads.
void DrawOrigin(HDC dc, const Weapon& weapon)
{
    char text[kOriginCountryNameBuffer];
    GetOriginCountryName(weapon.origin, text, sizeof text);
    TextIn(dc, 348, 26, 456, 39, text, DT_RIGHT);
    if (weapon.origin >= kFlagCountries)
        return;
    if (HBITMAP flag = LoadBitmapResource(GetFlagBitmapId(weapon.origin), nullptr)) {
        DrawBitmapPart(dc, 324, 24, flag, 0, 0, kFlagSize, kFlagSize);
        DeleteObject(flag);
    }
}

void DrawCargoLine(HDC dc, const Weapon& weapon)
{
    char text[200];
    if (IsCarrierType(weapon.weaponType))
        FormatCarryText(weapon.weaponType, text, sizeof text, weapon.cargoCapacity);
    else
        FormatBoardingText(weapon.carrierKinds, text, sizeof text);
    TextAt(dc, 60, 162, text);
}

// One row per attack slot, in the caption order air, ground, sea: attack gauge, range, indirect
// fire or not, defence gauge.
void DrawAttackTable(HDC dc, const Weapon& weapon, HBITMAP gauge)
{
    char text[32];
    for (int r = 0; r < 3; ++r) {
        const AttackSlot& slot = weapon.attacks[r];
        const int y = kAttackRowY[r];
        DrawValueGauge(dc, 110, y - 1, slot.attack, 0, gauge);
        // kNone8 marks a slot without a range, so a dash is shown instead of the number.
        if (slot.range == kNone8)
            std::strcpy(text, "-");
        else
            std::snprintf(text, sizeof text, "%d", slot.range);
        TextIn(dc, 210, y, 284, y + 14, text, DT_CENTER);
        LoadStringInto(slot.indirect ? IDS_INDIRECT_YES : IDS_INDIRECT_NO, text, sizeof text);
        TextIn(dc, 286, y, 362, y + 14, text, DT_CENTER);
        DrawValueGauge(dc, 364, y - 1, slot.defence, 1, gauge);
    }
}

// The face of the form button: right arrow on the base form, left arrow on
// the alternate one; a plain face with an arrow when the pictures are
// missing.
void DrawFormButton(const DRAWITEMSTRUCT* item, bool alternate)
{
    // Disabled is tested first and wins over pressed. The state is added to the bitmap id, so the
    // three faces of each arrow must have consecutive ids: normal, pressed, disabled.
    const int state = (item->itemState & ODS_DISABLED)   ? 2
                      : (item->itemState & ODS_SELECTED) ? 1
                                                         : 0;
    const int id = (alternate ? kWeaponDetailsLeftArrow : kWeaponDetailsRightArrow) + state;
    const RECT& r = item->rcItem;
    if (HBITMAP face = LoadBitmapResource(id, nullptr)) {
        DrawBitmapStretched(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, face);
        DeleteObject(face);
        return;
    }
    // DrawFrameControl wants a rectangle it may change, and the item's is const, hence the copy.
    RECT area = r;
    DrawFrameControl(item->hDC, &area, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (state == 1 ? DFCS_PUSHED : 0));
    const COLORREF color = state == 2 ? GetSysColor(COLOR_GRAYTEXT) : kText;
    DrawFontTextRect(item->hDC, r.left, r.top, r.right, r.bottom, alternate ? "←" : "→", kTextSize,
                     true, color, DT_CENTER);
}

// Indexes the table unchecked: the table must exist and the weapon be below kWeaponSlots, as
// OpenWeaponDetailsInfo makes sure before the dialog opens.
bool CanChangeForm(unsigned weapon)
{
    const Weapon& w = GetWeaponTable()[weapon];
    return (w.abilityFlags & kCanChangeForm) && w.alternate < kWeaponSlots;
}

// Called once when the dialog opens, so the icon keeps its nation when the form button changes the
// weapon.
int IconNationFor(unsigned weapon)
{
    const unsigned nation = GetWeaponListNation();
    return IsInNationProductionLists(nation, weapon) ? static_cast<int>(nation)
                                                     : kNeutralIconNation;
}

// The dialog as large as the form with a row for the buttons under it,
// centred on the screen.
void LayOutDetails(HWND dialog, const DetailsState& state)
{
    const int width = state.size.cx;
    const int height = state.size.cy + kWeaponDetailsButtonRow;
    RECT outer = {0, 0, width, height};
    // Turns the wanted client size into a window size for the dialog's styles, without a menu.
    // Left and top can become negative, so the size is taken as a difference.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // Centres a 22-pixel button in the row below the form. OK ends 8 pixels from the right edge
    // (88 - 80), the same margin the form button has on the left.
    const int buttonTop = state.size.cy + (kWeaponDetailsButtonRow - 22) / 2;
    MoveWindow(GetDlgItem(dialog, IDC_WEAPON_DETAILS_OK), width - 88, buttonTop, 80, 22, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_WEAPON_DETAILS_FORM), 8, buttonTop, 60, 20, FALSE);
}

// The form bitmap is loaded before LayOutDetails because its size sets the size of the dialog.
INT_PTR OnDetailsInit(HWND dialog, DetailsState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->iconNation = IconNationFor(state->weapon);
    state->alternate = false;
    // Set only here, for the weapon the dialog opens with; OnFormButton does not change it and
    // checks the alternate itself.
    EnableWindow(GetDlgItem(dialog, IDC_WEAPON_DETAILS_FORM), CanChangeForm(state->weapon));
    state->form = LoadBitmapResource(kWeaponDetailsFormBitmap, nullptr);
    state->gauge = LoadBitmapResource(kValueGaugeBitmap, nullptr);
    BITMAP info;
    // Without a form bitmap the default size stays, and DrawPlainForm draws to it.
    if (state->form && GetObjectA(state->form, sizeof info, &info)) {
        state->size.cx = info.bmWidth;
        state->size.cy = info.bmHeight;
    }
    LayOutDetails(dialog, *state);
    return TRUE;
}

// The form covers the whole area and so has to be drawn before the values. BeginPaint and EndPaint
// run even without a state, to validate the update region.
void OnDetailsPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const DetailsState* state = StateOf(dialog);
    if (dc && state) {
        SelectGamePalette(dc);
        if (state->form)
            DrawBitmap(dc, 0, 0, state->form, kFormBackground, kText);
        else
            DrawPlainForm(dc, state->size.cx, state->size.cy);
        DrawWeaponDetails(dc, state->iconNation, state->weapon, state->gauge);
    }
    EndPaint(dialog, &ps);
}

// The form button: the weapon becomes its alternate form. A weapon whose
// alternate is not a weapon of the table (255) keeps its form.
void OnFormButton(HWND dialog, DetailsState* state)
{
    const uint8_t next = GetWeaponTable()[state->weapon].alternate;
    if (next >= kWeaponSlots)
        return;
    // A second press reads the alternate of the new weapon, so it leads back only when the two
    // records name each other.
    state->alternate = !state->alternate;
    state->weapon = next;
    HWND button = GetDlgItem(dialog, IDC_WEAPON_DETAILS_FORM);
    // The button is a window of its own and is invalidated separately, so that its arrow turns
    // too.
    InvalidateRect(button, nullptr, FALSE);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

// Esc and the close box arrive as IDCANCEL and close the dialog like OK.
void OnDetailsCommand(HWND dialog, int id)
{
    DetailsState* state = StateOf(dialog);
    if (id == IDC_WEAPON_DETAILS_FORM && state)
        OnFormButton(dialog, state);
    else if (id == IDC_WEAPON_DETAILS_OK || id == IDCANCEL)
        EndDialog(dialog, 0);
}

// Frees the bitmaps but not the state, which is a local variable of OpenWeaponDetailsInfo.
// Clearing DWLP_USER makes later lookups through StateOf give null.
void OnDetailsDestroy(HWND dialog)
{
    DetailsState* state = StateOf(dialog);
    if (!state)
        return;
    if (state->form)
        DeleteObject(state->form);
    if (state->gauge)
        DeleteObject(state->gauge);
    state->form = state->gauge = nullptr;
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

} // namespace

// Draws the values only, not the form under them, so the caller draws the form first. Draws
// nothing without a DC or weapon table, or for a weapon outside 0 to kWeaponSlots - 1.
void DrawWeaponDetails(HDC dc, int iconNation, unsigned weapon, HBITMAP gauge)
{
    const Weapon* table = GetWeaponTable();
    if (!dc || !table || weapon >= static_cast<unsigned>(kWeaponSlots))
        return;
    const Weapon& w = table[weapon];
    char text[64];
    DrawPicture(dc, w);
    // The limit passed is the type name's own constant, not the size of text, so text must never
    // be smaller than that; the move type name below needs the same.
    GetWeaponTypeName(w.weaponType, text, kWeaponTypeNameBuffer);
    TextAt(dc, 146, 86, text);
    SelectGamePalette(dc);
    DrawPartyIcon(dc, 121, 84, w.weaponType, iconNation);
    char name[17];
    // Copies all 16 name bytes and adds the NUL, so a name that fills its field still ends.
    std::memcpy(name, w.name, 16);
    name[16] = '\0';
    TextAt(dc, 264, 86, name);
    std::snprintf(text, sizeof text, "%d", w.vision);
    TextAt(dc, 450, 86, text);

    GetMoveTypeName(w.moveType, text, kMoveTypeNameBuffer);
    TextIn(dc, 120, 104, 220, 118, text, DT_CENTER);
    // The ammunition is the number shown beside the form's caption for the count of attacks.
    std::snprintf(text, sizeof text, "%d", w.ammunition);
    TextIn(dc, 288, 104, 305, 118, text, DT_CENTER);
    std::snprintf(text, sizeof text, "%d", w.move);
    // Blue needs both the flag and a move type other than 0; with move type 0 the number stays
    // black even when the flag is set.
    const bool blue = w.moveType != 0 && (w.abilityFlags & kCrossRiver);
    TextIn(dc, 352, 104, 385, 118, text, DT_CENTER, blue ? RGB(0, 0, 255) : kText);
    std::snprintf(text, sizeof text, "%d", w.fuel);
    TextIn(dc, 422, 104, 457, 118, text, DT_CENTER);

    char line[200];
    FormatTerrainActionText(w.abilityFlags, line, sizeof line, weapon);
    TextAt(dc, 122, 124, line);
    FormatSupplyText(w.supplyFlags, line, sizeof line);
    TextAt(dc, 122, 143, line);
    DrawCargoLine(dc, w);

    DrawOrigin(dc, w);
    // The record holds a tenth of the price shown: 250 is printed as 2500.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(w.price) * 10L);
    TextIn(dc, 321, 44, 456, 58, text, DT_RIGHT);
    DrawAttackTable(dc, w, gauge);
}

// Gives the alternate's number after the form button was used, and kNone8 for a null handle or a
// dialog without state. The handle must be a details dialog's, because its DWLP_USER is read as a
// DetailsState.
unsigned GetShownDetailsWeapon(HWND dialog)
{
    const DetailsState* state = dialog ? StateOf(dialog) : nullptr;
    return state ? state->weapon : kNone8;
}

// WM_INITDIALOG receives the address of the caller's DetailsState as lParam. WM_DRAWITEM is
// answered only for the form button and only once that state is stored.
INT_PTR CALLBACK WeaponDetailsInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnDetailsInit(dialog, reinterpret_cast<DetailsState*>(lParam));
    case WM_PAINT:
        OnDetailsPaint(dialog);
        return TRUE;
    case WM_DRAWITEM: {
        const DetailsState* state = StateOf(dialog);
        if (wParam == static_cast<WPARAM>(IDC_WEAPON_DETAILS_FORM) && state) {
            DrawFormButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), state->alternate);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        OnDetailsCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        OnDetailsDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// Returns 0 both when the weapon is refused and when the dialog was shown, so the result does not
// tell them apart. The range check here is what lets CanChangeForm and OnFormButton index the
// table directly.
int OpenWeaponDetailsInfo(HWND owner, unsigned weapon)
{
    if (!GetWeaponTable() || weapon >= static_cast<unsigned>(kWeaponSlots))
        return 0;
    DetailsState state;
    state.weapon = weapon;
    // The controls' freezing is counted, so a details dialog opened from the
    // production dialog (which froze them already) thaws only its own hold.
    EnableUserControls(0, 1);
    SetWeaponDetailsDialogOpen(true);
    // Being modal, this returns only after the dialog has ended, so the local state outlives the
    // window that points to it.
    RunModalDialog(kWeaponDetailsTemplate, owner, WeaponDetailsInfoDlgProc,
                   reinterpret_cast<LPARAM>(&state));
    SetWeaponDetailsDialogOpen(false);
    EnableUserControls(1, 1);
    return 0;
}

void ShowWeaponDetails(HWND owner, unsigned weapon)
{
    OpenWeaponDetailsInfo(owner, weapon);
}

// The weapon list window.
#include "frame/weapon_list.h"

#include <cstdlib>
#include <cstring>

#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/names_win.h"
#include "display/weapon_list_rules.h"
#include "frame/main_frame.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/list_item.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

// Shows the weapon table as a sortable, owner-drawn list, both in an MDI child window and in a
// modal dialog. Either form attaches a WeaponListState to its window, collects the rows into it,
// sorts them and refills a list box from them, and the same drawing and command code then serves
// both. List box index and index in the state's rows must agree, because painting, double-clicks
// and row lookups all go from one to the other; hence a changed sort is followed by a refill. The
// item data goes on WM_DESTROY, while the list box still exists, and the state on WM_NCDESTROY.
const char kWeaponInfoTemplate[] = "WeaponInfoDialogBox";

namespace {

// Pixel widths, 516 in total. Heads, row cells and separator lines all step through this one
// table, which keeps them aligned in the window and in the dialog.
const int WeaponListColumns[kWeaponListColumns] = {24, 96, 136, 48, 24, 24, 24, 24, 24, 24, 68};
// Texts of the heads when their pictures are missing.
const char* const kHeadTexts[kWeaponListColumns] = {"No.",  "兵器タイプ", "兵器名", "移動力",
                                                    "空攻", "陸攻",       "海攻",   "空防",
                                                    "陸防", "海防",       "価格"};
const int kHeadHeight = 20;
const int kHeadTop = 8;
// The list top follows from the head strip: 8 + 20 + a gap of 2 gives 30. The dialog keeps the
// same gap of 2 under its own heads.
const int kListLeft = 16;
const int kListTop = 30;
// Only reported in answer to WM_MEASUREITEM; what is drawn takes its widths from
// WeaponListColumns.
const int kRowWidth = 10;
const COLORREF kSelectedRow = RGB(150, 224, 255);
// Bit of Weapon::abilityFlags that turns the fourth column blue in DrawRow, provided moveType is
// not zero.
const uint8_t kCrossRiver = 0x80;
// Icon nation for weapons that are not in the production lists of the list's current nation.
const int kNeutralIconNation = 5;
const int kOutOfMemory = 121;
// The window's failure tag when its row block cannot be had, spelled so.
const char kRowBlockTag[] = "wpeaponInfo";

// Null selects std::malloc. Blocks end in std::free whichever source made them, so a replacement
// must return memory that free accepts.
WeaponRowsAllocator gRowsAllocator = nullptr;

// What one list keeps, the window's or its dialog twin's: each window holds
// its own in its GWLP_USERDATA, made when the window is created and freed on
// WM_NCDESTROY, so any number of lists sort and select apart.
struct WeaponListState {
    HWND window = nullptr;
    HWND list = nullptr;
    HWND heads[kWeaponListColumns] = {};
    // The head of this sort column is drawn pressed, so a change here needs the heads repainted as
    // well as the rows.
    WeaponSortState sort;
    // The row block (kWeaponListMaxRows rows, freed with the state) and the
    // rows listed in it.
    WeaponListRow* rows = nullptr;
    // Stays 0 when there is no row block, and this is what keeps the loops and range checks away
    // from a null rows pointer.
    int rowCount = 0;
};

// The state of a list window or dialog; null before it is made (messages
// such as WM_MEASUREITEM come first) and after WM_NCDESTROY.
WeaponListState* StateOf(HWND window)
{
    return window ? reinterpret_cast<WeaponListState*>(GetWindowLongPtrA(window, GWLP_USERDATA))
                  : nullptr;
}

// Must run before anything that goes through StateOf. The window owns the state from here until
// FreeState.
WeaponListState* AttachState(HWND window)
{
    auto* state = new WeaponListState{};
    state->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
}

// The row block of a list, null when it cannot be had.
WeaponListRow* AllocRowBlock()
{
    const size_t bytes = sizeof(WeaponListRow) * kWeaponListMaxRows;
    return static_cast<WeaponListRow*>(gRowsAllocator ? gRowsAllocator(bytes) : std::malloc(bytes));
}

// Also works when no state was attached. Clearing the slot makes StateOf answer null for any later
// message instead of a dangling pointer.
void FreeState(HWND window)
{
    if (WeaponListState* s = StateOf(window))
        std::free(s->rows);
    delete StateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

// Ordering handed to SortWeaponRows for names; lstrcmpA compares by the user's locale rather than
// by byte value.
int CompareNamesByLocale(const char* a, const char* b)
{
    return lstrcmpA(a, b);
}

// Empties the list box and deletes the ListItemData blocks hung on its items. LB_RESETCONTENT
// drops the pointers without freeing them, so the deletes have to come first. On a failed count
// (LB_ERR, -1) the loop does not run.
void FreeRowData(HWND list)
{
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (data != LB_ERR && data != 0)
            delete reinterpret_cast<ListItemData*>(data);
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

// Adds a string and, unless the add failed, a new ListItemData block (value 0,
// the icon, nation 0, not enabled) as its item data.
void AddListItem(HWND list, const char* text, int icon)
{
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index == LB_ERR || index == LB_ERRSPACE)
        return;
    ListItemData* data = new ListItemData{};
    data->icon = static_cast<decltype(data->icon)>(icon);
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data));
}

// The list refilled from the rows in their present order; each row keeps
// the number it got when the list was filled.
void RebuildRows(WeaponListState& s)
{
    HWND list = s.list;
    if (!list)
        return;
    // Redrawing is off while the items are replaced, so the list is painted once at the end and
    // not after each added row.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    FreeRowData(list);
    char type[kWeaponTypeNameBuffer];
    char text[160];
    for (int i = 0; i < s.rowCount; ++i) {
        const WeaponListRow& row = s.rows[i];
        const Weapon& weapon = GetWeaponTable()[row.weapon];
        GetWeaponTypeName(weapon.weaponType, type, sizeof type);
        // rowIndex counts from 0, so the row collected first shows 1 and goes on showing 1
        // wherever sorting moves it.
        FormatWeaponRow(text, sizeof text, row.rowIndex + 1, row.weapon, type);
        AddListItem(list, text, weapon.weaponType);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // The selection returns to the top row after each refill; it does not follow the weapon
    // selected before.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Fills only the array; the list box changes at the next RebuildRows. Without a row block or a
// weapon table the list is simply empty.
void FillWeaponList(WeaponListState& s)
{
    s.rowCount = s.rows && GetWeaponTable() ? CollectWeaponListRows(s.rows, kWeaponListMaxRows) : 0;
}

// Run this after any change to the sort state or the rows: it orders the array, refills the list
// box to match, and repaints the heads so that the pressed one is the new sort column.
void SortAndRebuild(WeaponListState& s)
{
    SortWeaponRows(s.rows, s.rowCount, s.sort, CompareNamesByLocale);
    RebuildRows(s);
    for (HWND head : s.heads)
        if (head)
            InvalidateRect(head, nullptr, FALSE);
}

void LayOutList(HWND window, WeaponListState& s)
{
    int x = kListLeft;
    for (int c = 0; c < kWeaponListColumns; ++c) {
        // Control ids run on from IDC_WEAPON_LIST_HEAD; DrawHead and OnListCommand get the column
        // back by subtracting that base.
        s.heads[c] =
            CreateWindowExA(0, "Button", kHeadTexts[c], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x,
                            kHeadTop, WeaponListColumns[c], kHeadHeight, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WEAPON_LIST_HEAD + c)),
                            GetModuleHandleA(nullptr), nullptr);
        x += WeaponListColumns[c];
    }
    RECT client;
    GetClientRect(window, &client);
    // The window's height counts its frame, as the window was made.
    RECT outer;
    GetWindowRect(window, &outer);
    // Only whole rows count, and at least one. With rows of 18 pixels, a window 400 high gives
    // (400 - 60) / 18 = 18 rows and a list 18 * 18 + 2 = 326 high.
    const int rows = (outer.bottom - outer.top - 60) / kWeaponListRowHeight;
    const int width = (x - kListLeft) + 4 + GetSystemMetrics(SM_CXVSCROLL);
    const int height = (rows > 0 ? rows : 1) * kWeaponListRowHeight + 2;
    s.list = CreateWindowExA(0, "ListBox", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER |
                                 LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY |
                                 LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT,
                             kListLeft, kListTop, width, height, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WEAPON_LIST_BOX)),
                             GetModuleHandleA(nullptr), nullptr);
}

// Returning -1 from WM_CREATE makes the window's creation fail. The state is attached first
// because the child controls send messages to this window as soon as they exist and are filled.
LRESULT OnCreate(HWND window)
{
    WeaponListState& s = *AttachState(window);
    s.rows = AllocRowBlock();
    if (!s.rows) {
        // A window that cannot hold its rows is not made at all.
        ErrorMessageBox(kRowBlockTag, kOutOfMemory);
        return -1;
    }
    SetChildWindowHandle(kChildWeapons, window);
    LayOutList(window, s);
    FillWeaponList(s);
    SortAndRebuild(s);
    // Comes after the layout, so the list height is worked out from the size the window was
    // created with, not from the restored one.
    RestoreChildWindowRect(window, kChildWeapons);
    return 0;
}

// ---- drawing ----

void DrawHead(const WeaponListState& s, const DRAWITEMSTRUCT* item)
{
    const int column = static_cast<int>(item->CtlID) - IDC_WEAPON_LIST_HEAD;
    // The sorted column's head stays down even when the mouse is not on it.
    const bool pressed = (item->itemState & ODS_SELECTED) || column == s.sort.column;
    const RECT& r = item->rcItem;
    const int id = (pressed ? kWeaponHeadPressedBitmap : kWeaponHeadBitmap) + column;
    // The picture is loaded and deleted at each paint. When it cannot be loaded, a standard push
    // button with the column's text is drawn instead.
    if (HBITMAP face = LoadBitmapResource(id, nullptr)) {
        SelectGamePalette(item->hDC);
        DrawBitmapStretched(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, face);
        DeleteObject(face);
        return;
    }
    RECT area = r;
    DrawFrameControl(item->hDC, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    DrawFontTextRect(item->hDC, r.left, r.top, r.right, r.bottom, kHeadTexts[column], 12, true,
                     RGB(0, 0, 0), DT_CENTER);
}

// Field f of a tab-separated row into out (empty past the last field).
void RowField(const char* text, int f, char* out, size_t size)
{
    const char* p = text;
    for (int i = 0; i < f && p; ++i) {
        p = std::strchr(p, '\t');
        if (p)
            ++p;
    }
    size_t n = 0;
    if (p)
        while (p[n] && p[n] != '\t')
            ++n;
    if (n >= size)
        n = size - 1;
    if (p)
        std::memcpy(out, p, n);
    out[n] = '\0';
}

void DrawRow(const WeaponListState& s, const DRAWITEMSTRUCT* item)
{
    // An empty list box asks for its focus to be drawn with item -1; there is no row to read for
    // it.
    if (item->itemID == static_cast<UINT>(-1) || item->itemID >= static_cast<UINT>(s.rowCount))
        return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedRow : RGB(255, 255, 255));
    FillRect(dc, &r, brush);
    DeleteObject(brush);

    char text[200] = "";
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    // LB_GETTEXTLEN leaves out the terminator, so the length must be strictly below the buffer
    // size. A longer text is left blank.
    if (length != LB_ERR && length < static_cast<LRESULT>(sizeof text))
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    const unsigned weaponId = s.rows[item->itemID].weapon;
    const Weapon& weapon = GetWeaponTable()[weaponId];

    HFONT font = CreateDispFont(12, 1);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    int x = r.left;
    for (int c = 0; c < kWeaponListColumns; ++c) {
        char field[64];
        RowField(text, c, field, sizeof field);
        RECT cell = {x, r.top, x + WeaponListColumns[c], r.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (c == 1) {
            // Leaves room for the party icon, drawn further down at 2 pixels into this column.
            cell.left += 20;
        } else if (c == 2) {
            cell.left += 2;
        } else {
            format |= DT_RIGHT;
            cell.right -= 2;
        }
        const bool blue = c == 3 && weapon.moveType != 0 && (weapon.abilityFlags & kCrossRiver);
        SetTextColor(dc, blue ? RGB(0, 0, 255) : RGB(0, 0, 0));
        DrawTextA(dc, field, -1, &cell, format);
        x += WeaponListColumns[c];
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // The old font goes back before the delete, since a font must not be deleted while selected
    // into a device context.
    if (font) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }

    // Read at each paint and not stored with the row, so a repaint is enough to bring the icons in
    // line with another nation.
    const unsigned nation = GetWeaponListNation();
    const int iconNation =
        IsInNationProductionLists(nation, weaponId) ? static_cast<int>(nation) : kNeutralIconNation;
    SelectGamePalette(dc);
    DrawPartyIcon(dc, r.left + 2 + WeaponListColumns[0], r.top + 1, weapon.weaponType, iconNation);

    x = r.left;
    // Each line takes the last pixel of its column, the first at r.left + 23; the last column gets
    // none.
    for (int c = 0; c < kWeaponListColumns - 1; ++c) {
        x += WeaponListColumns[c];
        MoveToEx(dc, x - 1, r.top, nullptr);
        LineTo(dc, x - 1, r.bottom);
    }
}

void OnDrawItem(const WeaponListState& s, const DRAWITEMSTRUCT* item)
{
    if (item->CtlType == ODT_LISTBOX)
        DrawRow(s, item);
    else if (item->CtlType == ODT_BUTTON)
        DrawHead(s, item);
}

// A head click or a double-click on a row, in the window or its dialog twin;
// true when handled.
bool OnListCommand(WeaponListState& s, HWND owner, int id, int code)
{
    if (id >= IDC_WEAPON_LIST_HEAD && id < IDC_WEAPON_LIST_HEAD + kWeaponListColumns &&
        code == BN_CLICKED) {
        ClickWeaponSortColumn(&s.sort, id - IDC_WEAPON_LIST_HEAD);
        SortAndRebuild(s);
        return true;
    }
    if (id == IDC_WEAPON_LIST_BOX && code == LBN_DBLCLK) {
        const int row = static_cast<int>(SendMessageA(s.list, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL gives -1 without a selection, which this check also turns away. The
        // double-click still counts as handled.
        if (row >= 0 && row < s.rowCount)
            OpenWeaponDetailsInfo(owner, s.rows[row].weapon);
        return true;
    }
    return false;
}

// Acts only on the value 1: the sort goes back to its default and the list is refilled. The rows
// are not collected again, just reordered.
void OnPhaseChanged(HWND window, WeaponListState& s, WPARAM what)
{
    if (what != 1)
        return;
    s.sort = WeaponSortState{};
    SortAndRebuild(s);
    InvalidateRect(window, nullptr, TRUE);
}

void OnDestroy(HWND window, WeaponListState* s)
{
    // A minimized window's rectangle is that of its icon, so only the iconic state is recorded and
    // the place saved earlier is not overwritten.
    if (IsIconic(window))
        SetChildWindowState(kChildWeapons, kChildIconic);
    else
        SaveChildWindowRect(kChildWeapons);
    // Child windows still exist during WM_DESTROY but are gone by WM_NCDESTROY, so this is the
    // last point where the item data can be reached.
    if (s && s->list)
        FreeRowData(s->list);
    ForgetChildWindow(window);
}

// ---- the dialog twin ----

bool gWeaponDialogUp = false;

// Rows of the dialog's list: at least 18 pixels, or the height of the
// dialog font's text.
int DialogRowHeight(HWND dialog)
{
    HDC dc = GetDC(dialog);
    if (!dc)
        return kWeaponListRowHeight;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    if (font)
        SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    const int minimum = kWeaponListRowHeight;
    return metrics.tmHeight > minimum ? static_cast<int>(metrics.tmHeight) : minimum;
}

RECT ControlRect(HWND dialog, HWND control)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(control, &r);
    // Converts both corners from screen to dialog coordinates, the ones MoveWindow expects for a
    // child.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The heads side by side at the first head's place with the window's
// widths; the list under them as wide as the columns and as high as whole
// rows; the dialog widened when the columns need it.
void LayOutWeaponDialog(HWND dialog, WeaponListState& s)
{
    const RECT first = ControlRect(dialog, GetDlgItem(dialog, IDC_WEAPON_LIST_HEAD));
    int x = first.left;
    for (int c = 0; c < kWeaponListColumns; ++c) {
        s.heads[c] = GetDlgItem(dialog, IDC_WEAPON_LIST_HEAD + c);
        MoveWindow(s.heads[c], x, first.top, WeaponListColumns[c], kHeadHeight, FALSE);
        x += WeaponListColumns[c];
    }
    const RECT list = ControlRect(dialog, s.list);
    const int rowHeight = DialogRowHeight(dialog);
    int rows = (list.bottom - list.top) / rowHeight;
    if (rows < 1)
        rows = 1;
    const int width = (x - first.left) + 4 + GetSystemMetrics(SM_CXVSCROLL);
    MoveWindow(s.list, first.left, first.top + kHeadHeight + 2, width, rows * rowHeight + 2, FALSE);
    RECT client;
    GetClientRect(dialog, &client);
    // Keeps the same margin on the right as on the left. With first.left 10 and a width of 537,
    // 557 is needed; a client area 500 wide makes the outer window grow by 57, leaving the frame's
    // share unchanged.
    const int needed = first.left * 2 + width;
    if (client.right < needed) {
        RECT outer;
        GetWindowRect(dialog, &outer);
        SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + needed - client.right,
                     outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Unlike OnCreate, this goes on without a row block: the dialog then opens with an empty list. The
// layout must come before the fill, because it stores the head handles that SortAndRebuild
// repaints.
INT_PTR OnWeaponDialogInit(HWND dialog)
{
    WeaponListState& s = *AttachState(dialog);
    s.rows = AllocRowBlock();
    s.list = GetDlgItem(dialog, IDC_WEAPON_LIST_BOX);
    LayOutWeaponDialog(dialog, s);
    FillWeaponList(s);
    SortAndRebuild(s);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

void OnWeaponDialogDestroy(HWND dialog)
{
    const WeaponListState* s = StateOf(dialog);
    if (s && s->list)
        FreeRowData(s->list);
}

} // namespace

INT_PTR CALLBACK WeaponInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    WeaponListState* s = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return OnWeaponDialogInit(dialog);
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemHeight = static_cast<UINT>(DialogRowHeight(dialog));
        measure->itemWidth = kRowWidth;
        return TRUE;
    }
    case WM_DRAWITEM:
        if (s)
            OnDrawItem(*s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Heads and row double-clicks are tried first; what they don't take falls through to the
        // check for the closing buttons.
        if (s && OnListCommand(*s, dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        if (LOWORD(wParam) == kIdWeaponInfoOk || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        OnWeaponDialogDestroy(dialog);
        return FALSE;
    case WM_NCDESTROY:
        FreeState(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// Lets one dialog run at a time. The flag stays up while the modal loop runs, and a second call
// meanwhile returns 0, the same value a normal close gives.
INT_PTR OpenWeaponInfo(HWND owner)
{
    if (gWeaponDialogUp)
        return 0;
    gWeaponDialogUp = true;
    const INT_PTR result = RunModalDialog(kWeaponInfoTemplate, owner, WeaponInfoDlgProc, 0);
    gWeaponDialogUp = false;
    return result;
}

int RegisterWeaponInfoClass(HINSTANCE instance)
{
    return RegisterInfoWindowClass(instance, kChildWeapons, WeaponInfoWndProc, 9006, 0);
}

HWND CreateWeaponInfoWindowIn(HWND mdiClient)
{
    return CreateInfoMdiChild(mdiClient, kChildWeapons, IDS_WEAPON_LIST_TITLE,
                              {kWeaponListWidth, kWeaponListHeight}, kInfoWindowStyle, SW_SHOW,
                              "weaponInfo");
}

HWND CreateWeaponInfoWindow()
{
    return CreateWeaponInfoWindowIn(GetMdiClient());
}

// The row is a position in the present sort order, not the number shown in the first column. The
// window must be a list window or its dialog, as its user data is read as a WeaponListState;
// kNone8 answers a missing state or a row out of range.
unsigned GetWeaponListRowWeapon(HWND window, int row)
{
    const WeaponListState* s = StateOf(window);
    if (!s || row < 0 || row >= s->rowCount)
        return kNone8;
    return s->rows[row].weapon;
}

// Affects lists created afterwards; those already open keep their block. Null goes back to
// std::malloc.
void SetWeaponRowsAllocator(WeaponRowsAllocator allocator)
{
    gRowsAllocator = allocator;
}

int GetWeaponListColumnWidth(int column)
{
    return column >= 0 && column < kWeaponListColumns ? WeaponListColumns[column] : 0;
}

// The state is looked up before the switch, so it is null during WM_CREATE and for anything
// earlier, and handlers check for that. Messages that break out, WM_DESTROY and WM_NCDESTROY among
// them, still reach DefMDIChildProcA, which MDI children rely on for their default handling.
LRESULT CALLBACK WeaponInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WeaponListState* s = StateOf(window);
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType == ODT_LISTBOX) {
            measure->itemHeight = kWeaponListRowHeight;
            measure->itemWidth = kRowWidth;
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM:
        if (s)
            OnDrawItem(*s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (s)
            OnListCommand(*s, window, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case UM_PHASE_CHANGED:
        if (s)
            OnPhaseChanged(window, *s, wParam);
        return 0;
    case WM_CLOSE:
        // Handled here and not passed on, so closing goes through CloseInfoWindow instead of the
        // default destroy.
        CloseInfoWindow(kChildWeapons);
        return 0;
    case WM_DESTROY:
        OnDestroy(window, s);
        break;
    case WM_NCDESTROY:
        FreeState(window);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

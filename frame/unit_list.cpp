// The unit list window (see unit_list.h): the window, its header, its
// bottom bar, the owner-drawn rows and the rename dialog.
#include "frame/unit_list.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/party_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/view_cursor.h"
#include "frame/main_frame.h"
#include "frame/map_animations.h"
#include "frame/map_view.h"
#include "frame/party_panels.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/list_item.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kPartyWindowClass[] = "ZrPartyWinClass";
const char kBarClass[] = "CodeDisp";
const char kHeaderClass[] = "SortMenuDisp";
const char kRenameTemplate[] = "PartyNameConvDialogBox";
const int kOutOfMemory = 121;
const int kButtonCount = 3;
const int kButtonWidth = 48;
const int kButtonHeight = 16;
// Bytes of a party's name as copied to and from Party::name. A name may fill all 16 with no
// terminator, so the rename buffers hold one byte more.
const int kNameBytes = 16;
// Size of a row's text with its terminator. RefillPartyList formats into a buffer of this size and
// DrawPartyRow reads the text back only when it is shorter, so both must use the same constant.
const int kRowTextSize = 160;
const int kRowFontSize = 16;
const int kWarningPaletteIndex = 241;
const int kHousedPaletteIndex = 25;
const COLORREF kSelectedRowColor = RGB(150, 224, 255);
const COLORREF kRed = RGB(255, 0, 0);
const int kIconX = 26;
// GetSelectedParty's answer when no party is selected. SelectCursorPartyRow also compares
// GetCursorPartyIndex with it, so the value has to agree with that function's "no party".
const int kNoSelection = 255;

// Words of the heads, drawn when a head picture is missing.
const char* const kHeadFallbackText[kPartyListColumnCount] = {"No.",    "Tp.",    "状態", "座標",
                                                              "部隊名", "兵器名", "機数", "Lv.",
                                                              "士気",   "燃料",   "残弾", "ラベル"};

// The state shared by the window, its header, its bar and the subclassed list box, so one unit
// list can exist at a time. List row i shows slotTable[i]: party data is filled into the table,
// sorted there and then written into the list box as text. Changing the table without calling
// RefillPartyList leaves the rows' text and icons behind it.
struct PartyListState {
    unsigned listNation = kPartyListNoGameNation;
    // The column the rows are sorted by, which the header draws pressed. OnDestroy leaves this and
    // descending alone, so a window opened later sorts the same way.
    int sortKey = 0;
    int descending = 0;
    // kPartiesPerNation entries, allocated in OnCreate and freed in OnDestroy. The bar is sent
    // this same pointer and does not own it.
    PartySlotEntry* slotTable = nullptr;
    int listedCount = 0;
    // Whole rows that fit in the list box, worked out by LayoutPartyWindow and used to decide
    // whether the selected row must be scrolled to.
    int visibleRows = 0;
    HFONT font = nullptr;
    HWND window = nullptr;
    HWND list = nullptr;
    HWND header = nullptr;
    HWND bar = nullptr;
    HWND buttons[kButtonCount] = {};
    // The list box's own procedure, replaced by PartyListBoxProc, which passes on what it does not
    // swallow.
    WNDPROC listProc = nullptr;
    // Set while LayoutPartyWindow resizes the window itself, so that the WM_SIZE this causes is
    // ignored.
    bool sizing = false;
};
PartyListState gList;

// ---- data --------------------------------------------------------------------------

int LocaleCompare(const char* a, const char* b)
{
    // lstrcmpA compares by the user's locale rather than by byte value. PartySlotEntry sorting
    // gets it as a callback.
    return lstrcmpA(a, b);
}

// Nations count from 1 and slots from 0: nation 2, slot 5 gives kPartiesPerNation + 5. With nation
// 0 the unsigned subtraction would wrap, so the nation must have been checked first, as
// PartyOfEntry does.
unsigned PartyIdOfEntry(const PartySlotEntry& entry)
{
    return (gList.listNation - 1) * kPartiesPerNation + entry.slot;
}

// Null for an empty row, for a nation number out of range and while there is no party table. The
// other functions use it as their test of whether a row is occupied, before they work out an id.
const Party* PartyOfEntry(const PartySlotEntry& entry)
{
    if (!IsNationNumber(gList.listNation) || entry.weapon == kPartyListEmptyWeapon ||
        !GetPartyTable())
        return nullptr;
    return &GetPartyTable()[PartyIdOfEntry(entry)];
}

// Each row owns a ListItemData through its item data. The pointer is set to 0 after the delete, so
// a second pass over the same row, as can happen while the window is being destroyed, does not
// delete it twice.
void FreeListItemData(HWND list, int row)
{
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, row, 0);
    if (data != 0 && data != LB_ERR) {
        delete reinterpret_cast<ListItemData*>(data);
        SendMessageA(list, LB_SETITEMDATA, row, 0);
    }
}

// Must run before LB_RESETCONTENT: the list box drops its item data without freeing what it points
// to, and the pointers are kept nowhere else.
void FreeAllRows(HWND list)
{
    if (!IsWindow(list))
        return;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        FreeListItemData(list, row);
}

void StatusWordOf(unsigned flags, char (&word)[7])
{
    char text[64];
    LoadStringInto(IDS_UNIT_LIST_STATUS + GetPartyStatusRank(flags), text, sizeof text);
    // The status cell holds six bytes; longer texts are cut there, never
    // inside a double-byte character.
    size_t n = 0;
    // The two ranges are the lead bytes of Shift-JIS. Three double-byte characters fill the six
    // bytes exactly. One single-byte character followed by three double-byte ones goes 1, 3, 5 and
    // stops there, because the last character would need bytes 5 and 6; the word is then five
    // bytes long.
    while (text[n] && n < 6) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && n + 1 >= 6)
            break;
        n += lead ? 2 : 1;
    }
    std::memcpy(word, text, n);
    word[n] = '\0';
}

// Rebuilds every row from the table in the table's present order; it neither fills nor sorts.
// Without a list box or a table it does nothing.
void RefillPartyList()
{
    HWND list = gList.list;
    if (!IsWindow(list) || !gList.slotTable)
        return;
    // LB_RESETCONTENT loses the scroll position and the selection, so both are read first and put
    // back by row number. After a sort the same row may hold another party.
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    FreeAllRows(list);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Empty slots get a row too, and the list box has no LBS_SORT style, so rows stay in table
    // order. Drawing and selection rely on this when they index slotTable with a row number.
    for (int row = 0; row < kPartiesPerNation; ++row) {
        const PartySlotEntry& entry = gList.slotTable[row];
        const Party* party = PartyOfEntry(entry);
        char word[7] = "";
        if (party)
            StatusWordOf(party->flags, word);
        char text[kRowTextSize];
        FormatPartyRow(gList.listNation, entry, word, text, sizeof text);
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (index < 0)
            continue;
        ListItemData* data = new ListItemData{};
        // The empty-weapon value stands for "no icon" and DrawPartyRow tests for it. It stays for
        // rows without a party.
        data->icon = static_cast<uint16_t>(kPartyListEmptyWeapon);
        if (party && GetWeaponTable())
            data->icon = GetWeaponTable()[entry.weapon].weaponType;
        SendMessageA(list, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(data));
    }
    if (top != LB_ERR)
        SendMessageA(list, LB_SETTOPINDEX, top, 0);
    if (selected != LB_ERR)
        SendMessageA(list, LB_SETCURSEL, selected, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    gList.listedCount = CountListedParties(gList.slotTable);
}

// The full update: reads the nation to list, fills the table from the party data, sorts by the
// current key and rebuilds the rows. The nation is stored first because PartyIdOfEntry and
// PartyOfEntry work out parties from gList.listNation.
void FillAndSort()
{
    if (!gList.slotTable)
        return;
    gList.listNation = GetListNation();
    FillPartySlotTable(gList.listNation, gList.slotTable);
    SortPartySlots(gList.listNation, gList.slotTable, gList.sortKey, gList.descending,
                   LocaleCompare);
    RefillPartyList();
}

// The party of the selected row; a beep and kNoSelection for an empty row.
unsigned GetSelectedParty()
{
    // LB_GETCURSEL gives LB_ERR, which is negative, when nothing is selected; the lower bound
    // catches that before the table is indexed.
    const LRESULT row = SendMessageA(gList.list, LB_GETCURSEL, 0, 0);
    if (row < 0 || row >= kPartiesPerNation || !gList.slotTable ||
        !PartyOfEntry(gList.slotTable[row])) {
        MessageBeep(static_cast<UINT>(-1));
        return kNoSelection;
    }
    return PartyIdOfEntry(gList.slotTable[row]);
}

// Height of the font the list box reports through WM_GETFONT, but at least kPartyListMinRowHeight.
// WM_MEASUREITEM, the layout and the size limits all take it from here, so that the row height
// they count with is the same.
int RowHeight(HWND list)
{
    HDC dc = GetDC(list);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(list, dc);
    return metrics.tmHeight > kPartyListMinRowHeight ? static_cast<int>(metrics.tmHeight)
                                                     : static_cast<int>(kPartyListMinRowHeight);
}

// ---- drawing the rows ------------------------------------------------------------

void VerticalLine(HDC dc, int x, int top, int bottom)
{
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, bottom);
}

// The text colour is put back after each cell because ColumnColor reads the DC's current colour as
// the plain one; otherwise a red status would colour the cells after it. DT_NOPREFIX keeps an & in
// a name visible.
void CellText(HDC dc, int left, int right, int top, int bottom, const char* text, UINT align,
              COLORREF color)
{
    RECT cell = {left, top, right, bottom};
    const COLORREF old = SetTextColor(dc, color);
    DrawTextA(dc, text, -1, &cell, align | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    SetTextColor(dc, old);
}

UINT ColumnAlignment(int column)
{
    switch (column) {
    case kColumnStatus:
        return DT_CENTER;
    case kColumnUnitName:
    case kColumnWeaponName:
        return DT_LEFT;
    default:
        return DT_RIGHT;
    }
}

// Only the status and the three value columns are ever coloured. A party that has acted is red
// even when it is also stowed. The PALETTEINDEX colour depends on the game palette, which
// DrawPartyRow selects into the DC beforehand.
COLORREF ColumnColor(HDC dc, const Party* party, unsigned partyId, int column)
{
    const COLORREF text = GetTextColor(dc);
    if (!party)
        return text;
    if (column == kColumnStatus) {
        if (party->flags & kPartyActed)
            return kRed;
        if (party->flags & (kPartyStowed | kPartyStowedHousing2))
            return PALETTEINDEX(kHousedPaletteIndex);
        return text;
    }
    if (column == kColumnMachines || column == kColumnMorale || column == kColumnFuel)
        return GetPartyValueColor(dc, partyId, column);
    return text;
}

// Draws the column lines, then cuts the row's text at its tabs and puts one field in each column.
// An empty row goes through the same steps, with no party to colour it.
void DrawPartyRowColumns(HDC dc, const RECT& row, const char* text, const PartySlotEntry& entry)
{
    const Party* party = PartyOfEntry(entry);
    const unsigned partyId = party ? PartyIdOfEntry(entry) : 0;
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    if (dotted) {
        HGDIOBJ old = SelectObject(dc, dotted);
        const PartyListColumn& place = PartyListColumns[kColumnPlace];
        VerticalLine(dc, place.left + place.width / 2 - 2, row.top, row.bottom);
        SelectObject(dc, old);
        DeleteObject(dotted);
    }
    for (const PartyListColumn& column : PartyListColumns)
        VerticalLine(dc, column.left + column.width - 2, row.top, row.bottom);

    char fields[kRowTextSize];
    // Cutting overwrites the tabs with terminators, so it works on a copy.
    lstrcpynA(fields, text, sizeof fields);
    char* cursor = fields;
    for (int column = 0; column < kPartyListColumnCount && cursor; ++column) {
        // The type column shows the icon and has no field in the text. The cursor must not move
        // here, or each later field would land one column too far right.
        if (column == kColumnType)
            continue;
        char* tab = std::strchr(cursor, '\t');
        if (tab)
            *tab = '\0';
        const PartyListColumn& c = PartyListColumns[column];
        const int right = c.left + c.width - 2;
        const COLORREF color = ColumnColor(dc, party, partyId, column);
        // The place field is two characters, a separator and two more: "12-07" gives x "12" and y
        // "07". A field of three characters or fewer leaves y empty. The zeroed three-byte buffers
        // keep both parts terminated.
        if (column == kColumnPlace) {
            char x[3] = {}, y[3] = {};
            std::memcpy(x, cursor, std::min<size_t>(std::strlen(cursor), 2));
            if (std::strlen(cursor) > 3)
                std::memcpy(y, cursor + 3, std::min<size_t>(std::strlen(cursor + 3), 2));
            // The same x as the dotted line above, so each half of the place is centred on its own
            // side of it.
            const int middle = c.left + c.width / 2 - 2;
            CellText(dc, c.left, middle, row.top, row.bottom, x, DT_CENTER, color);
            CellText(dc, middle, right, row.top, row.bottom, y, DT_CENTER, color);
        } else {
            CellText(dc, c.left, right, row.top, row.bottom, cursor, ColumnAlignment(column),
                     color);
        }
        // The last field has no tab after it; the null cursor ends the loop even if columns
        // remain.
        cursor = tab ? tab + 1 : nullptr;
    }
}

// One row: background, the party's icon and the columns of its text.
void DrawPartyRow(const DRAWITEMSTRUCT* item, const PartySlotEntry& entry)
{
    HDC dc = item->hDC;
    // The whole row each time: no focus rectangle is left behind.
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(selected ? kSelectedRowColor : RGB(255, 255, 255));
    FillRect(dc, &item->rcItem, back);
    DeleteObject(back);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SelectGamePalette(dc);
    const Party* party = PartyOfEntry(entry);
    const ListItemData* data = reinterpret_cast<const ListItemData*>(item->itemData);
    // The icon number was stored with the row by RefillPartyList, so a weapon changed since then
    // shows its new icon only after a refill.
    if (party && data && data->icon != kPartyListEmptyWeapon)
        DrawPartyIcon(dc, kIconX, item->rcItem.top + 1, data->icon,
                      static_cast<int>(gList.listNation));
    HGDIOBJ oldFont = gList.font ? SelectObject(dc, gList.font) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    char text[kRowTextSize] = "";
    // LB_GETTEXT takes no buffer size, so the length is asked first. A text that would not fit
    // with its terminator is left out and the cells stay empty.
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length >= 0 && length < kRowTextSize)
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    DrawPartyRowColumns(dc, item->rcItem, text, entry);
    // The DC belongs to the list box, so its objects, mode and colour are put back in the state
    // they were found in.
    SelectObject(dc, oldPen);
    if (oldFont)
        SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

void DrawPartyListItem(const DRAWITEMSTRUCT* item)
{
    // An item of -1 is how Windows asks an empty list box to draw its focus. The table is null
    // once OnDestroy has freed it.
    if (item->itemID == static_cast<UINT>(-1) || !gList.slotTable ||
        item->itemID >= static_cast<UINT>(kPartiesPerNation))
        return;
    DrawPartyRow(item, gList.slotTable[item->itemID]);
}

// ---- pictures with plain stand-ins --------------------------------------------

void DrawBitmapAt(HDC dc, int id, int x, int y, int width, int height)
{
    // For pictures the program has: DrawFace asks HasBitmap first. The bitmap is taken out of the
    // memory DC before it is deleted, since GDI does not delete a selected bitmap properly.
    HBITMAP bitmap = LoadBitmapResource(id, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

bool HasBitmap(int id)
{
    return FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                         reinterpret_cast<LPCSTR>(RT_BITMAP)) != nullptr;
}

// A face of the picture id, or a plain button face with the text when the
// program has no such picture.
void DrawFace(HDC dc, int id, const RECT& r, const char* text, bool pressed, bool disabled)
{
    if (HasBitmap(id)) {
        DrawBitmapAt(dc, id, r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    RECT face = r;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    HFONT font = CreateDispFont(12, 0);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    DrawTextA(dc, text, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (font)
        DeleteObject(font);
    SetTextColor(dc, old);
    SetBkMode(dc, oldMode);
}

// ---- header --------------------------------------------------------------------

void OnHeaderPaint(HWND header)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(header, &ps);
    RECT client;
    GetClientRect(header, &client);
    for (int column = 0; column < kPartyListColumnCount; ++column) {
        const PartyListColumn& c = PartyListColumns[column];
        // A column that does not fit whole is not drawn at all, rather than cut at the edge.
        if (c.left + c.width > client.right)
            continue;
        const bool current = column == gList.sortKey;
        // Head pictures are numbered in column order from each of the two bases, so a new or moved
        // column needs its pictures at the matching ids.
        const int id = (current ? kUnitListPressedHeadBitmap : kUnitListHeadBitmap) + column;
        const RECT r = {c.left, c.top, c.left + c.width, c.top + c.height};
        DrawFace(dc, id, r, kHeadFallbackText[column], current, false);
    }
    EndPaint(header, &ps);
}

void OnHeaderClick(HWND header, int x, int y)
{
    RECT client;
    GetClientRect(header, &client);
    const int column = HitPartyListColumn(x, y, client.right);
    if (column < 0)
        return;
    // A click on the current column turns the direction round; a click on another changes the key
    // and keeps the direction. Sorted ascending by column 4, a click on 4 makes it descending, and
    // a click on 8 then sorts by 8, still descending.
    if (column == gList.sortKey)
        gList.descending = !gList.descending;
    else
        gList.sortKey = column;
    // The header is repainted at once, so the new pressed head shows before the sort and the
    // refill, which run inside the SendMessageA below.
    InvalidateRect(header, nullptr, TRUE);
    UpdateWindow(header);
    SendMessageA(GetParent(header), WM_COMMAND, kUnitListResortCommand, column);
}

LRESULT CALLBACK SortMenuDispWndProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnHeaderPaint(header);
        return 0;
    case WM_LBUTTONDOWN:
        OnHeaderClick(header, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    default:
        return DefWindowProcA(header, message, wParam, lParam);
    }
}

// ---- bottom bar ----------------------------------------------------------------

void EnableBarButtons()
{
    // Switches all three buttons together, on for a row with a party and off, with a beep, for an
    // empty row or no selection. It runs on a selection change and on a refresh.
    const LRESULT row = SendMessageA(gList.list, LB_GETCURSEL, 0, 0);
    const bool occupied = row >= 0 && row < kPartiesPerNation && gList.slotTable &&
                          PartyOfEntry(gList.slotTable[row]);
    if (!occupied)
        MessageBeep(static_cast<UINT>(-1));
    for (HWND button : gList.buttons)
        if (IsWindow(button))
            EnableWindow(button, occupied);
}

void OnBarCreate(HWND bar)
{
    char text[32];
    // Captions and control ids both count up from their first one, and OnBarDrawItem turns the id
    // back into the index. The ids of the three buttons must therefore stay consecutive. OnBarSize
    // gives the buttons their places.
    for (int i = 0; i < kButtonCount; ++i) {
        LoadStringInto(IDS_UNIT_LIST_BUTTON + i, text, sizeof text);
        gList.buttons[i] =
            CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0,
                            kButtonWidth, kButtonHeight, bar,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_UNIT_LIST_INFO + i)),
                            GetModuleHandleA(nullptr), nullptr);
    }
}

void OnBarSize(int width, int height)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (IsWindow(gList.buttons[i]))
            MoveWindow(gList.buttons[i], width - (3 - i) * 50 - 10, (height - kButtonHeight) / 2,
                       kButtonWidth, kButtonHeight, TRUE);
}

void OnBarPaint(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT client;
    GetClientRect(bar, &client);
    // A sunken frame for the count: black along the left and top, white along the right and
    // bottom. Each LineTo goes on from where the last ended, so the order of the calls matters.
    const int bottom = client.bottom - 2;
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 2, bottom, nullptr);
    LineTo(dc, 2, 2);
    LineTo(dc, 88, 2);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, 88, bottom);
    LineTo(dc, 2, bottom);
    SelectObject(dc, old);
    char word[40];
    LoadStringInto(IDS_UNIT_LIST_COUNT, word, sizeof word);
    char text[64];
    std::snprintf(text, sizeof text, "%s  %2d/40", word, gList.listedCount);
    DispText(dc, 4, 3, text, 12, 0, 0);
    EndPaint(bar, &ps);
}

void OnBarDrawItem(const DRAWITEMSTRUCT* item)
{
    const int i = static_cast<int>(item->CtlID) - IDC_UNIT_LIST_INFO;
    if (i < 0 || i >= kButtonCount)
        return;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // Pictures lie in groups of three: plain at 0 to 2, pressed at 3 to 5, disabled at 6 to 8. The
    // second button disabled is number 7 from the base. Disabled wins over pressed.
    const int id = kUnitListButtonBitmap + i + (disabled ? 6 : (pressed ? 3 : 0));
    char text[32];
    GetWindowTextA(item->hwndItem, text, sizeof text);
    DrawFace(item->hDC, id, item->rcItem, text, pressed, disabled);
}

// The selected row made the top row when it is not among the visible rows.
void ScrollSelectedIntoView()
{
    const LRESULT row = SendMessageA(gList.list, LB_GETCURSEL, 0, 0);
    const LRESULT top = SendMessageA(gList.list, LB_GETTOPINDEX, 0, 0);
    if (row < 0)
        return;
    if (row < top || row > top + gList.visibleRows)
        SendMessageA(gList.list, LB_SETTOPINDEX, row, 0);
}

// The id and the table are not checked here. The callers pass an id from GetSelectedParty, which
// has found a party in the table for it.
void PutCursorOnParty(unsigned party)
{
    const Party& p = GetPartyTable()[party];
    SetCursorHex(p.x, p.y, 1);
    SetCursorParty(party);
}

void OnInfoButton(HWND bar)
{
    const unsigned party = GetSelectedParty();
    if (party == kNoSelection)
        return;
    ScrollSelectedIntoView();
    ShowPartyDetails(GetParent(bar), party);
}

void OnRenameButton(HWND bar)
{
    const unsigned party = GetSelectedParty();
    if (party == kNoSelection)
        return;
    if (RenameParty(GetParent(bar), party)) {
        // The refresh fills and sorts again, so the renamed party may move to another row when the
        // list is sorted by name. The variable party is an id and not a row number, so it still
        // means the same party afterwards.
        SendMessageA(gList.window, UM_REFRESH, 1, 0);
        if (GetShownInfoParty() == party) {
            PutCursorOnParty(party);
            HWND panel = GetChildWindow(kChildSelectedUnit);
            if (IsWindow(panel))
                InvalidateRect(panel, nullptr, FALSE);
        }
    }
    ScrollSelectedIntoView();
}

void OnSelectButton()
{
    const unsigned party = GetSelectedParty();
    if (party == kNoSelection)
        return;
    const LRESULT row = SendMessageA(gList.list, LB_GETCURSEL, 0, 0);
    const LRESULT top = SendMessageA(gList.list, LB_GETTOPINDEX, 0, 0);
    if (row < top || row > top + gList.visibleRows)
        SendMessageA(gList.list, LB_SETTOPINDEX, row, 0);
    else
        SendMessageA(gList.list, LB_SETCURSEL, row, 0);
    // The cursor is moved to the party's hex before the map is told to show and blink that hex.
    PutCursorOnParty(party);
    const Party& p = GetPartyTable()[party];
    ShowAndBlinkHex(p.x, p.y, 0);
}

// The one place where the bar's actions run. The commands come from the buttons, from the main
// list window and, through SendBarCommand, from mouse clicks on the rows. For the table command
// lParam carries the table's pointer.
void OnBarCommand(HWND bar, int id, LPARAM lParam)
{
    switch (id) {
    case kUnitListTableCommand:
        gList.slotTable = reinterpret_cast<PartySlotEntry*>(lParam);
        break;
    case kUnitListSelChangeCommand:
        EnableBarButtons();
        break;
    case IDC_UNIT_LIST_INFO:
        OnInfoButton(bar);
        break;
    case IDC_UNIT_LIST_RENAME:
        OnRenameButton(bar);
        break;
    case IDC_UNIT_LIST_SELECT:
        OnSelectButton();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK CodeDispWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnBarCreate(bar);
        return 0;
    case WM_SIZE:
        OnBarSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        OnBarPaint(bar);
        return 0;
    case WM_DRAWITEM:
        OnBarDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnBarCommand(bar, LOWORD(wParam), lParam);
        return 0;
    default:
        return DefWindowProcA(bar, message, wParam, lParam);
    }
}

// ---- mouse on the rows -----------------------------------------------------------

void SendBarCommand(int id)
{
    SendMessageA(gList.bar, WM_COMMAND, id, 0);
}

// Shift, Ctrl and right-button clicks are swallowed: the selection stays, and
// the command acts on the row selected before the click.
LRESULT CALLBACK PartyListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        // The list box handles the double click first, so the command that follows acts on the row
        // its own handling has left selected.
        const LRESULT result = CallWindowProcA(gList.listProc, list, message, wParam, lParam);
        SendBarCommand(IDC_UNIT_LIST_SELECT);
        return result;
    }
    case WM_LBUTTONDOWN:
        if (wParam & MK_SHIFT) {
            SendBarCommand(IDC_UNIT_LIST_INFO);
            return 0;
        }
        // MK_RBUTTON here and MK_LBUTTON under WM_RBUTTONDOWN together make a press of both
        // buttons mean rename, whichever goes down first.
        if (wParam & (MK_CONTROL | MK_RBUTTON)) {
            SendBarCommand(IDC_UNIT_LIST_RENAME);
            return 0;
        }
        break;
    case WM_RBUTTONDBLCLK:
        SendBarCommand(IDC_UNIT_LIST_INFO);
        return 0;
    case WM_RBUTTONDOWN:
        if (wParam & MK_LBUTTON) {
            SendBarCommand(IDC_UNIT_LIST_RENAME);
            return 0;
        }
        break;
    case WM_DESTROY:
        // The last chance to free the rows' data, while the list box still answers messages. If
        // OnDestroy has emptied the list already, the count is 0 and nothing happens.
        FreeAllRows(list);
        break;
    default:
        break;
    }
    return CallWindowProcA(gList.listProc, list, message, wParam, lParam);
}

// ---- the window ----------------------------------------------------------------

HWND MakeChild(HWND parent, const char* className, DWORD style, int id)
{
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

void CreatePartyWindowChildren(HWND window)
{
    gList.bar = MakeChild(window, kBarClass, 0, kUnitListBarId);
    // LBS_HASSTRINGS makes the list box keep the row text that DrawPartyRow reads back. LBS_NOTIFY
    // brings LBN_SELCHANGE, LBS_WANTKEYBOARDINPUT brings WM_VKEYTOITEM, and LBS_NOINTEGRALHEIGHT
    // stops the box from changing the height the layout gives it.
    gList.list =
        MakeChild(window, "listbox",
                  LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT |
                      LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER,
                  kUnitListBoxId);
    gList.header = MakeChild(window, kHeaderClass, 0, kUnitListHeaderId);
    if (gList.list)
        gList.listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            gList.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PartyListBoxProc)));
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so the bar's buttons do not follow a row selected here
// unless the caller also sends kUnitListSelChangeCommand.
void SelectRow(int row)
{
    SendMessageA(gList.list, LB_SETCURSEL, row, 0);
}

// The children come before the table and the fill, because RefillPartyList does nothing without a
// list box. The remembered place is restored last, when the header, bar and list are there to be
// laid out. False means the table could not be allocated.
bool OnCreate(HWND window)
{
    gList.window = window;
    SetChildWindowHandle(kChildUnitList, window);
    CreatePartyWindowChildren(window);
    gList.slotTable =
        static_cast<PartySlotEntry*>(std::calloc(kPartiesPerNation, sizeof(PartySlotEntry)));
    if (!gList.slotTable) {
        ErrorMessageBox("partyInfo", kOutOfMemory);
        return false;
    }
    gList.font = CreateDispFont(kRowFontSize, 1);
    FillAndSort();
    SendMessageA(gList.bar, WM_COMMAND, kUnitListTableCommand,
                 reinterpret_cast<LPARAM>(gList.slotTable));
    SelectRow(0);
    RestoreChildWindowRect(window, kChildUnitList);
    return true;
}

// Snaps the client area with SnapPartyListWidth and SnapPartyListHeight, resizes the window when
// that changes it, and places header, list and bar. With a snapped height of 238 the client
// becomes 240, the bar starts at 224 and the list is 200 high; rows of 20 then give visibleRows
// 10.
void LayoutPartyWindow(HWND window, int clientWidth, int clientHeight)
{
    if (gList.sizing)
        return;
    const int h = RowHeight(gList.list);
    const int width = SnapPartyListWidth(clientWidth, GetSystemMetrics(SM_CXVSCROLL));
    const int c = SnapPartyListHeight(clientHeight, h);
    // The bottom bar reaches 2 pixels below the snapped height.
    if (width != clientWidth || c + 2 != clientHeight) {
        RECT outer = {0, 0, width, c + 2};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
        // SetWindowPos sends WM_SIZE before it returns. Without the flag the layout would enter
        // itself; with it the inner call returns at once and this one places the children.
        gList.sizing = true;
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        gList.sizing = false;
    }
    MoveWindow(gList.header, 0, 0, width, kUnitListHeaderHeight, TRUE);
    MoveWindow(gList.bar, 0, c - 14, width, kUnitListBarHeight, TRUE);
    MoveWindow(gList.list, 0, kUnitListHeaderHeight, width, c - 38, TRUE);
    gList.visibleRows = h > 0 ? (c - 38) / h : 0;
}

void OnGetMinMaxInfo(HWND window, MINMAXINFO* info)
{
    const int fx = GetSystemMetrics(SM_CXFRAME);
    const int fy = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // Windows asks for the limits before WM_CREATE as well, when there is no list box to measure
    // yet.
    const int h = IsWindow(gList.list) ? RowHeight(gList.list) : kPartyListMinRowHeight;
    RECT mdi = {0, 0, 0, 0};
    HWND client = GetParent(window);
    if (client)
        GetClientRect(client, &mdi);
    RECT self, parent = {0, 0, 0, 0};
    GetWindowRect(window, &self);
    if (client)
        GetWindowRect(client, &parent);
    info->ptMaxSize.x = mdi.right;
    info->ptMaxSize.y = mdi.bottom;
    info->ptMaxPosition.x = self.left - parent.left + fx;
    info->ptMaxPosition.y = fy;
    const PartyListColumn& nameColumn = PartyListColumns[kColumnUnitName];
    // The narrowest window shows the columns up to and including the unit name, the lowest one
    // five rows. With rows of 20 pixels the height is 142 plus the frame and the caption.
    info->ptMinTrackSize.x = nameColumn.left + nameColumn.width + 2 * fx + scroll;
    info->ptMinTrackSize.y = 5 * h + 42 + 2 * fy + caption;
    info->ptMaxTrackSize.x = kPartyListFullWidth + 2 * fx + scroll;
    int tallest = kPartiesPerNation * h + 42 + 2 * fy + caption;
    // The window grows no taller than all rows need, or than the MDI client when that is lower.
    if (client && mdi.bottom < tallest)
        tallest = mdi.bottom;
    info->ptMaxTrackSize.y = tallest;
}

// Maximising fills the MDI client's width and height instead (whole columns
// and rows, by the layout), without the maximised state.
void OnMaximize(HWND window)
{
    // A minimised window is restored first, so that the move applies to its normal size;
    // PartyWndProc does not lay out a minimised one.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    RECT mdi = {0, 0, 0, 0};
    GetClientRect(GetParent(window), &mdi);
    const int height =
        mdi.bottom + 48 + 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION);
    MoveWindow(window, 0, 0, mdi.right, height, TRUE);
}

void SelectCursorPartyRow()
{
    const unsigned party = GetCursorPartyIndex();
    if (party == kNoSelection || !IsNationNumber(gList.listNation) || !gList.slotTable)
        return;
    // The ids of one nation are a block starting at first. For nation 2 that is kPartiesPerNation,
    // and the party with id first + 3 is slot 3. A party of another nation leaves the selection as
    // it is.
    const unsigned first = (gList.listNation - 1) * kPartiesPerNation;
    if (party < first || party >= first + kPartiesPerNation)
        return;
    // Sorting moves slots between rows, so the row has to be searched for by its slot number.
    for (int row = 0; row < kPartiesPerNation; ++row)
        if (gList.slotTable[row].slot == party - first) {
            SelectRow(row);
            InvalidateRect(gList.bar, nullptr, TRUE);
            return;
        }
}

// After the refill the selection is back on its old row number, whatever party is there now. If
// the map cursor's party belongs to the listed nation, its row is selected instead.
void OnRefresh()
{
    FillAndSort();
    SendMessageA(gList.bar, WM_COMMAND, kUnitListSelChangeCommand, 0);
    SendMessageA(gList.bar, WM_COMMAND, kUnitListTableCommand,
                 reinterpret_cast<LPARAM>(gList.slotTable));
    SelectCursorPartyRow();
    InvalidateRect(gList.bar, nullptr, TRUE);
}

// Sorts the table as it stands, without filling it again as FillAndSort does. OnHeaderClick has
// already set the direction, so only the key comes with the message.
void OnResort(int key)
{
    SendMessageA(gList.bar, WM_COMMAND, kUnitListTableCommand,
                 reinterpret_cast<LPARAM>(gList.slotTable));
    gList.sortKey = key;
    if (gList.slotTable)
        SortPartySlots(gList.listNation, gList.slotTable, gList.sortKey, gList.descending,
                       LocaleCompare);
    RefillPartyList();
    InvalidateRect(gList.bar, nullptr, TRUE);
    InvalidateRect(gList.list, nullptr, TRUE);
    // Row 0 is selected without a selection change: the buttons keep their
    // state, and a button on an empty row beeps when it is pressed.
    SelectRow(0);
}

void OnPartyCommand(HWND window, int id, int code, LPARAM lParam)
{
    switch (id) {
    case kUnitListResortCommand:
        OnResort(static_cast<int>(lParam));
        break;
    case kUnitListReloadCommand:
        // Like a refresh, but the bar's buttons and the map cursor's party are left out of it.
        FillAndSort();
        SendMessageA(gList.bar, WM_COMMAND, kUnitListTableCommand,
                     reinterpret_cast<LPARAM>(gList.slotTable));
        break;
    case kUnitListBoxId:
        if (code == LBN_SELCHANGE)
            SendMessageA(gList.bar, WM_COMMAND, kUnitListSelChangeCommand, 0);
        break;
    case 2:
        DestroyMdiChildWindow(window);
        break;
    default:
        break;
    }
}

// The rows go first, while the list box still exists, then the table and the font. The window's
// place is saved before ForgetChildWindow drops its handle.
void OnDestroy(HWND window)
{
    FreeAllRows(gList.list);
    if (IsWindow(gList.list))
        SendMessageA(gList.list, LB_RESETCONTENT, 0, 0);
    // A minimised window is remembered as minimised instead of having its rectangle saved;
    // CreatePartyWindow then shows it minimised again.
    if (IsIconic(window))
        SetChildWindowState(kChildUnitList, kChildIconic);
    else
        SaveChildWindowRect(kChildUnitList);
    std::free(gList.slotTable);
    gList.slotTable = nullptr;
    if (gList.font)
        DeleteObject(gList.font);
    gList.font = nullptr;
    ForgetChildWindow(window);
    // The list box is destroyed after its parent's WM_DESTROY and still forwards its messages
    // through gList.listProc, so that pointer must not be cleared with these.
    gList.window = gList.list = gList.header = gList.bar = nullptr;
    for (HWND& button : gList.buttons)
        button = nullptr;
}

} // namespace

LRESULT CALLBACK PartyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // A window that cannot hold its table is not made at all.
        return OnCreate(window) ? 0 : -1;
    case WM_SIZE:
        // A minimised window has no client area to lay out. The message still goes on to
        // DefMDIChildProcA, which needs WM_SIZE to manage the MDI child.
        if (wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED)
            LayoutPartyWindow(window, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(window, reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SYSCOMMAND:
        if (IsMaximizeCommand(wParam)) {
            OnMaximize(window);
            return 0;
        }
        break;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // A list box with rows of variable height asks this for every row added. The height must
        // match the one LayoutPartyWindow divides by, or visibleRows would be wrong.
        if (measure->CtlID == static_cast<UINT>(kUnitListBoxId)) {
            HWND list = GetDlgItem(window, kUnitListBoxId);
            measure->itemHeight =
                static_cast<UINT>(list ? RowHeight(list) : kPartyListMinRowHeight);
            measure->itemWidth = 80;
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(kUnitListBoxId)) {
            DrawPartyListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_VKEYTOITEM:
        // -1 tells the list box to handle the key in its usual way, so arrows and paging work.
        return -1;
    case WM_COMMAND:
        OnPartyCommand(window, LOWORD(wParam), HIWORD(wParam), lParam);
        return 0;
    case UM_REFRESH:
        OnRefresh();
        return 0;
    case UM_PHASE_CHANGED:
        if (wParam == 1) {
            gList.listNation = GetListNation();
            SendToChildWindow(kChildUnitList, UM_REFRESH, 1, 0);
        }
        return 0;
    case WM_SETFOCUS:
        // Activating the window gives the keyboard to the rows, so they can be moved through
        // without a click first.
        if (IsWindow(gList.list))
            SetFocus(gList.list);
        return 0;
    case WM_CLOSE:
        SetChildWindowState(kChildUnitList, kChildClosed);
        CloseChildWindow(kChildUnitList);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// Registers the window, bar and header classes; 0 when one of them fails. Unlike the other two,
// the window class must not be registered already, so a second call gives 0.
int RegisterPartyWindowClasses(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PartyWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kUnitListIcon));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kPartyWindowClass;
    if (!RegisterClassA(&wc))
        return 0;
    wc = {};
    wc.lpfnWndProc = CodeDispWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kBarClass;
    // The bar and head classes serve every list window of the process: one
    // registered before stays.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // The structure is reused on purpose: the header class takes its instance, cursor and
    // background brush from the bar class and changes only what differs.
    wc.lpfnWndProc = SortMenuDispWndProc;
    wc.cbWndExtra = 2;
    wc.lpszClassName = kHeaderClass;
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

HWND CreatePartyWindow()
{
    HWND client = GetMdiClient();
    if (!client)
        return nullptr;
    char title[64];
    LoadStringInto(IDS_UNIT_LIST_TITLE, title, sizeof title);
    MDICREATESTRUCTA create = {};
    create.szClass = kPartyWindowClass;
    create.szTitle = title;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = WS_OVERLAPPEDWINDOW;
    // WM_MDICREATE runs OnCreate before it returns, so the rows are filled and the remembered
    // place is restored by now. The result is null when OnCreate failed.
    HWND window = reinterpret_cast<HWND>(
        SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (window)
        ShowWindow(window, GetChildWindowState(kChildUnitList) == kChildIconic ? SW_SHOWMINNOACTIVE
                                                                               : SW_SHOW);
    return window;
}

// Colour of one value: red at level 2, the warning colour at level 1, otherwise the DC's current
// text colour. The weapon-move column has a rule of its own and shows blue or the current colour.
// The warning colour needs the game palette in the DC.
COLORREF GetPartyValueColor(HDC dc, unsigned index, int column)
{
    if (column == kColumnWeaponMove)
        return IsWeaponMoveHighlighted(index) ? RGB(0, 0, 255) : GetTextColor(dc);
    switch (GetPartyValueLevel(index, column)) {
    case 2:
        return kRed;
    case 1:
        return PALETTEINDEX(kWarningPaletteIndex);
    default:
        return GetTextColor(dc);
    }
}

INT_PTR CALLBACK PartyNameConvDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The edit takes a name of any length; OK keeps its first 16 bytes.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_PARTY_NAME_EDIT, reinterpret_cast<const char*>(lParam));
        CenterWindowOnScreen(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 20001) {
            char* name = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
            char text[64] = "";
            GetDlgItemTextA(dialog, IDC_PARTY_NAME_EDIT, text, sizeof text);
            // The whole buffer is cleared because RenameParty copies all 16 bytes back; without
            // this the end of a longer old name would stay behind a shorter new one.
            std::memset(name, 0, kNameBytes + 1);
            // At most 16 bytes, never half of a double-byte character.
            size_t n = 0;
            // With fifteen single-byte characters and then a double-byte one, n is 15 and the step
            // 2 would reach 17, so the name ends at 15 bytes.
            while (text[n]) {
                const unsigned char c = static_cast<unsigned char>(text[n]);
                const size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
                if (n + step > static_cast<size_t>(kNameBytes))
                    break;
                n += step;
            }
            std::memcpy(name, text, n);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == 20002) { // Esc and the close box end nothing
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Edits a copy of the name and writes it back only when the dialog ends with 1, so a cancelled
// dialog, or one that could not be shown, leaves the party as it was. The list is not redrawn
// here; OnRenameButton does that.
int RenameParty(HWND owner, unsigned party)
{
    if (!IsPartyId(party) || !GetPartyTable())
        return 0;
    char* name = static_cast<char*>(std::calloc(kNameBytes + 1, 1));
    if (!name) {
        ErrorMessageBox(kRenameTemplate, kOutOfMemory);
        return 0;
    }
    Party& p = GetPartyTable()[party];
    std::memcpy(name, p.name, kNameBytes);
    name[kNameBytes] = '\0';
    const INT_PTR result = RunModalDialog(kRenameTemplate, owner, PartyNameConvDlgProc,
                                          reinterpret_cast<LPARAM>(name));
    if (result == 1)
        std::memcpy(p.name, name, kNameBytes);
    std::free(name);
    return result == 1 ? 1 : 0;
}

int GetPartyListSortKey()
{
    return gList.sortKey;
}

int GetPartyListDescending()
{
    return gList.descending;
}

unsigned GetPartyListNation()
{
    return gList.listNation;
}

// Forgets only the sorting. A window that is already open keeps its rows and header as they are
// until something redraws them.
void ResetPartyListState()
{
    gList.sortKey = 0;
    gList.descending = 0;
}

// Null while no unit list is open. The pointer is good only until the window is destroyed, which
// frees the table.
PartySlotEntry* GetPartySlotTable()
{
    return gList.slotTable;
}

// The rows are rebuilt from gList.slotTable and gList.listNation, not from the arguments, so the
// list shows what was filled in only when table is the pointer GetPartySlotTable returns. The
// order is left unsorted.
void RefillPartyListFor(unsigned nation, PartySlotEntry* table)
{
    if (!table)
        return;
    FillEmptyPartySlotWeapons(nation, table);
    RefillPartyList();
}

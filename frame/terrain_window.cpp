// The terrain window, child window 10: the terrain table and its legend.
#include "frame/terrain_window.h"

#include <cstdio>
#include <cstring>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "frame/main_frame.h"
#include "frame/nation_window.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// The column's icon area above the name band. OnCreate also uses it to push the legend down, so
// that the legend begins beside the first movement row and not beside the icon.
const int kIconBand = 32;
const int kLegendLabelBytes = 11;
const int kColumnFontSize = 12;
const int kFontFailure = 119;
const COLORREF kSelectedColumnColor = RGB(150, 224, 255);

// What the window keeps from WM_CREATE to WM_DESTROY.
struct TerrainWindowState {
    HBITMAP strip = nullptr;
    HPALETTE stripPalette = nullptr;
    HBITMAP mask = nullptr;
    bool fontFailureShown = false; // the font box once, not once per column
};

// One instance at file scope, so it serves one terrain window at a time. OnDestroy clears the
// three handles but leaves fontFailureShown set, so a reopened window does not show the font box
// again.
TerrainWindowState gTerrainWindow;

const int h = kTerrainRowHeight;

// Cuts text that does not fit and still terminates it. The text goes through "%s", so a percent
// sign in it is not read as a format.
void SetText(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text);
}

// ---- legend ---------------------------------------------------------------------

void DrawLegend(HDC dc, RECT client)
{
    const int half = client.right / 2;
    int l = client.left;
    int t = client.top;
    const int r = client.right - 1;
    t += 1;
    DrawHorizontalLine(dc, l, r, t);
    l += 1;
    t += 1;
    char move[16], defence[16];
    LoadStringInto(IDS_TERRAIN_MOVE, move, sizeof move);
    LoadStringInto(IDS_TERRAIN_DEFENCE, defence, sizeof defence);
    // Centres one line of text, taken as h - 4 high, in a cell two rows high: with h = 18 this is
    // (36 - 14) / 2 = 11 pixels below the cell's top.
    const int doubleOffset = ((2 * h) - (h - 4)) / 2;
    // Each movement type takes two rows: its label spans both on the left half, and the right half
    // is split into a movement row and a defence row. Type 2, for example, starts 2 * 2 * 18 = 72
    // pixels below the first. DrawColumnTexts steps through its values in the same order and by
    // the same 2 * h.
    for (int n = 0; n < kTerrainMoveTypes; ++n) {
        const int top = t + n * 2 * h;
        DrawTerrainHeaderCell(dc, l, top, l + half, top + 2 * h, n, doubleOffset);
        MoveToEx(dc, l + half, top, nullptr);
        LineTo(dc, l + half, top + 2 * h);
        DrawHorizontalLine(dc, l + half, r, top + h - 1);
        DispText(dc, l + half + 2, top + 2, move, h - 6, 0, 0);
        DispText(dc, l + half + 2, top + h + 2, defence, h - 6, 0, 0);
    }
    // Legend rows 5 to 7 are the vision, income and capacity rows of the columns. They are one row
    // high, use the full width and begin below the ten movement and defence rows, 180 pixels down.
    for (int n = 5; n < 8; ++n) {
        const int top = t + kTerrainMoveTypes * 2 * h + (n - 5) * h;
        DrawTerrainHeaderCell(dc, l, top, r, top + h, n, 2);
    }
}

// ---- one column -----------------------------------------------------------------

unsigned CurrentNation()
{
    const GameHeader* header = GetGameHeader();
    return header ? header->currentNation : 0;
}

// Expects the caller to have selected the font and set a transparent background, since the texts
// are drawn over fills already made. The offsets add up to the item height without its scroll bar
// part: values start at 50, ten rows end at 230, and three more end at 284, which is 14 * 18 + 32.
void DrawColumnTexts(HDC dc, const RECT& item, int kind)
{
    TerrainColumnTexts texts;
    FormatTerrainColumn(kind, &texts);
    RECT band = {item.left, item.top + 36, item.right, item.top + 36 + h};
    DrawCentredText(dc, band, texts.name);
    int y = item.top + 50;
    for (int m = 0; m < kTerrainMoveTypes; ++m) {
        // The grey band is shifted down by 2 pixels because DrawCentredText also lowers its text.
        // It must be filled before the cost is drawn, or it would cover the digits; the defence
        // row below keeps the column's own colour.
        RECT cost = {item.left, y + 2, item.right, y + h + 1};
        FillRect(dc, &cost, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        RECT row = {item.left, y, item.right, y + h};
        DrawCentredText(dc, row, texts.cost[m]);
        OffsetRect(&row, 0, h);
        DrawCentredText(dc, row, texts.defence[m]);
        y += 2 * h;
    }
    const char* rows[3] = {texts.vision, texts.income, texts.capacity};
    for (const char* text : rows) {
        DrawHorizontalLine(dc, item.left, item.right, y);
        RECT row = {item.left, y, item.right, y + h};
        DrawCentredText(dc, row, text);
        y += h;
    }
    DrawHorizontalLine(dc, item.left, item.right, y);
}

// ---- messages -------------------------------------------------------------------

int ListFrameHeight(HWND list)
{
    // The client rectangle starts at 0, so its bottom is its height. The difference is what the
    // borders and a visible horizontal scroll bar take from the window.
    RECT outer, inner;
    GetWindowRect(list, &outer);
    GetClientRect(list, &inner);
    return (outer.bottom - outer.top) - inner.bottom;
}

// Creates both controls at provisional sizes, then resizes them from what they measure. The column
// width is set before the list is filled, and the first item is selected last because it has to
// exist by then.
void OnCreate(HWND window)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The legend: a static the window draws into (DrawDialogTable).
    HWND legend = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, window,
                                  reinterpret_cast<HMENU>(IDC_TERRAIN_LEGEND), instance, nullptr);
    // There is no LBS_SORT, so the items stay in the order they are added; sorted as text, "10"
    // would come before "2". The owner-drawn list asks this window for its item size with
    // WM_MEASUREITEM while it is being created, before the lines below have run.
    HWND list = CreateWindowExA(
        0, "listbox", "",
        WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOTIFY |
            LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | WS_HSCROLL | WS_BORDER,
        120, 10, 400, 80, window, reinterpret_cast<HMENU>(IDC_TERRAIN_LIST), instance, nullptr);
    char path[MAX_PATH];
    if (MakeProgramFilePath(path, sizeof path, "terares.bmp"))
        gTerrainWindow.strip = LoadBitmapFile(path, &gTerrainWindow.stripPalette);
    gTerrainWindow.mask = LoadBitmapResource(kTerrainMaskBitmap, nullptr);
    const int itemHeight = TerrainItemHeight();
    if (list)
        SendMessageA(list, LB_SETCOLUMNWIDTH, kTerrainColumnWidth, 0);
    if (legend) {
        RECT client;
        GetClientRect(legend, &client);
        // The new legend starts at x = 120 - 100 - 12 = 8 and is 110 wide, so it ends 2 pixels
        // left of the list. Its top, 10 + 32 + 18 = 60, leaves out the icon and name bands, and
        // its height is the item height less 65.
        MoveWindow(legend, 120 - client.right - 12, 10 + kIconBand + h, client.right + 10,
                   itemHeight - (kIconBand + 2 * h - 2) + 1, TRUE);
    }
    if (list) {
        RECT outer;
        GetWindowRect(list, &outer);
        // Counts whole columns inside the two border pixels: (400 - 2) / 60 gives 6, so the list
        // shrinks to 6 * 60 + 2 = 362 pixels and no column is cut off at the right.
        const int columns = ((outer.right - outer.left) - 2) / kTerrainColumnWidth;
        // The client area holds a whole column: a multi-column list skips an
        // item taller than its client area and would show nothing.
        MoveWindow(list, 120, 10, kTerrainColumnWidth * columns + 2,
                   itemHeight + ListFrameHeight(list), TRUE);
    }
    SetChildWindowHandle(kChildTerrain, window);
    RestoreChildWindowRect(window, kChildTerrain);
    FillTerrainList(window);
    if (list)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
}

// The empty BeginPaint and EndPaint pair clears the update region, without which WM_PAINT would
// keep coming. The table itself is drawn through the legend's own DC, and the list draws its items
// through WM_DRAWITEM.
void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    DrawDialogTable(window);
    ValidateRect(window, nullptr);
}

BOOL OnDrawItem(HWND window, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_TERRAIN_LIST) {
        DrawTerrainListItem(window, item, gTerrainWindow.strip, gTerrainWindow.mask);
        return TRUE;
    }
    return FALSE;
}

// Runs while OnCreate is still creating the list, so it can rely on constants and system metrics
// but not on the bitmaps or the registered window handle.
void OnMeasureItem(MEASUREITEMSTRUCT* measure)
{
    if (measure->CtlID != IDC_TERRAIN_LIST)
        return;
    measure->itemWidth = kTerrainColumnWidth;
    measure->itemHeight = static_cast<UINT>(TerrainItemHeight());
}

// Reacts to the value 1 alone. The repaint is needed because the building icons are drawn for the
// current nation; RDW_ALLCHILDREN includes the list, and the selection then goes back to the first
// kind.
void OnPhaseChanged(HWND window, WPARAM arg)
{
    if (arg != 1)
        return;
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendDlgItemMessageA(window, IDC_TERRAIN_LIST, LB_SETCURSEL, 0, 0);
}

void OnDestroy(HWND window)
{
    // For a minimised window just the state is recorded, so the place of the icon is not saved as
    // the window's rectangle. SaveChildWindowRect is given the id and no handle, so
    // ForgetChildWindow has to come after it.
    if (IsIconic(window))
        SetChildWindowState(kChildTerrain, kChildIconic);
    else
        SaveChildWindowRect(kChildTerrain);
    DeleteBitmapAndPalette(gTerrainWindow.strip, gTerrainWindow.stripPalette);
    if (gTerrainWindow.mask)
        DeleteObject(gTerrainWindow.mask);
    gTerrainWindow.strip = nullptr;
    gTerrainWindow.stripPalette = nullptr;
    gTerrainWindow.mask = nullptr;
    ForgetChildWindow(window);
}

// Adds a string and, unless the add failed, gives it the 16-bit value as item data.
void SetListBoxItemData(HWND list, const char* text, int value)
{
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row != LB_ERR && row != LB_ERRSPACE)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row),
                     static_cast<LPARAM>(value & 0xFFFF));
}

} // namespace

int RegisterTerrainWindowClass(HINSTANCE instance)
{
    return RegisterInfoWindowClass(instance, kChildTerrain, TerrainWndProc, IDI_TERRAIN_WINDOW,
                                   CS_HREDRAW | CS_VREDRAW);
}

HWND CreateTerrainWindow()
{
    return CreateTerrainWindowIn(GetMdiClient());
}

HWND CreateTerrainWindowIn(HWND mdiClient)
{
    // A failed creation says nothing.
    return CreateInfoMdiChild(mdiClient, kChildTerrain, IDS_TERRAIN_TITLE,
                              {kTerrainWindowWidth, kTerrainWindowHeight},
                              kInfoWindowStyle | WS_CLIPCHILDREN, SW_SHOW, nullptr);
}

// Messages that leave the switch go to DefMDIChildProcA, which an MDI child needs for its
// activation, sizing and menu handling. That includes the list's own notifications, since they
// arrive as WM_COMMAND with an id other than IDCANCEL.
LRESULT CALLBACK TerrainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_MEASUREITEM:
        OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        return OnDrawItem(window, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case UM_PHASE_CHANGED:
        OnPhaseChanged(window, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyMdiChildWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        CloseInfoWindow(kChildTerrain);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void FillTerrainList(HWND window)
{
    HWND list = GetDlgItem(window, IDC_TERRAIN_LIST);
    if (!list)
        return;
    // The drawing code reads the kind from the item data, not from the text. Item index and kind
    // differ by one: index 0 holds kind 1.
    for (int kind = 1; kind <= kTerrainListKinds; ++kind) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", kind);
        SetListBoxItemData(list, text, kind);
    }
}

int TerrainItemHeight()
{
    return 14 * h + kIconBand + GetSystemMetrics(SM_CYHSCROLL);
}

// Clears the whole structure first, so a missing table or a kind out of range leaves every text
// empty instead of undefined. Kind 0 is accepted here although the list does not offer it.
void FormatTerrainColumn(int kind, TerrainColumnTexts* texts)
{
    if (!texts)
        return;
    std::memset(texts, 0, sizeof *texts);
    const TerrainType* table = GetTerrainTypeTable();
    if (!table || kind < 0 || kind >= kTerrainKinds)
        return;
    const TerrainType& terrain = table[kind];
    // The name is copied as a fixed-size field and terminated here, so it need not carry its own
    // terminator. The field may be at most 16 bytes, as texts->name holds 17.
    std::memcpy(texts->name, terrain.name, sizeof terrain.name);
    texts->name[sizeof terrain.name] = '\0';
    for (int m = 0; m < kTerrainMoveTypes; ++m) {
        // The order of the tests matters: a cost of 255 shows the cross even for movement type 3,
        // which otherwise gets a dash whatever its cost is.
        if (terrain.cost[m] == 255)
            SetText(texts->cost[m], sizeof texts->cost[m], "×");
        else if (m == 3)
            SetText(texts->cost[m], sizeof texts->cost[m], "－");
        else
            std::snprintf(texts->cost[m], sizeof texts->cost[m], "%3d", terrain.cost[m]);
        // The table holds half the value shown: a bonus of 15 appears as " 30".
        if (kind == kTerrainRoad)
            SetText(texts->defence[m], sizeof texts->defence[m], "－");
        else
            std::snprintf(texts->defence[m], sizeof texts->defence[m], "%3d", terrain.bonus[m] * 2);
    }
    if (kind >= kBuildingCapital && kind <= kBuildingNavalBase) {
        const BuildingKindDefaults* defaults = GetBuildingKindDefaults();
        // The defaults are indexed from the capital, so the building kinds must be consecutive and
        // in the same order as that table. The reference points into the table, which is why the
        // release comes after the last read.
        const BuildingKindDefaults& d = defaults[kind - kBuildingCapital];
        std::snprintf(texts->vision, sizeof texts->vision, "%d", d.vision);
        std::snprintf(texts->income, sizeof texts->income, "%d", d.income);
        std::snprintf(texts->capacity, sizeof texts->capacity, "%d", d.capacity);
        ReleaseBuildingKindDefaults();
    } else {
        SetText(texts->vision, sizeof texts->vision, "－");
        SetText(texts->income, sizeof texts->income, "－");
        SetText(texts->capacity, sizeof texts->capacity, "－");
    }
}

void DrawTerrainListItem(HWND window, const DRAWITEMSTRUCT* item, HBITMAP strip, HBITMAP mask)
{
    (void)window;
    (void)mask; // the strip's cells carry their own transparency
    // Windows sends item -1 when an empty list gets the focus; there is no kind to draw then.
    if (!item || item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    const int kind = static_cast<int>(item->itemData & 0xFFFF);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // Rectangle fills with the selected brush, so this one colour is both the column's background
    // and its selection mark. itemAction is not examined: each request repaints the whole column.
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedColumnColor : RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SelectGamePalette(dc);
    const RECT& r = item->rcItem;
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    const bool building = kind >= kBuildingCapital && kind <= kBuildingNavalBase;
    DrawTerrainStripIcon(dc, r.left + 14, r.top + 1, kind,
                         building ? static_cast<int>(CurrentNation()) : 0, strip);
    DrawHorizontalLine(dc, r.left, r.right, r.top + 34);
    HFONT font = CreateDispFont(kColumnFontSize, 1);
    if (font) {
        HGDIOBJ oldFont = SelectObject(dc, font);
        DrawColumnTexts(dc, r, kind);
        SelectObject(dc, oldFont);
        DeleteObject(font);
    } else if (!gTerrainWindow.fontFailureShown) {
        // Set before the box opens, because a message box dispatches messages while it is up and
        // the repaint of another column could come through here again.
        gTerrainWindow.fontFailureShown = true;
        ErrorMessageBox("CreateFont", kFontFailure);
    }
    // Puts the list's DC back as it was. The brush must be deselected before it is deleted, as GDI
    // does not properly free an object still selected into a DC.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void DrawDialogTable(HWND window)
{
    HWND legend = GetDlgItem(window, IDC_TERRAIN_LEGEND);
    if (!legend)
        return;
    HDC dc = GetDC(legend);
    if (!dc)
        return;
    RECT client;
    GetClientRect(legend, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    DrawLegend(dc, client);
    ReleaseDC(legend, dc);
    // Cancels the static control's own pending paint, which would otherwise cover the table with
    // its blank face.
    ValidateRect(legend, nullptr);
}

void DrawHorizontalLine(HDC dc, int x1, int x2, int y)
{
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
}

void DrawCentredText(HDC dc, const RECT& rect, const char* text)
{
    // The clipping rectangle moves with the text, so in an 18-pixel row the text may reach 3
    // pixels below the row. DT_NOPREFIX keeps an ampersand in a name visible.
    RECT moved = rect;
    OffsetRect(&moved, 0, 3);
    DrawTextA(dc, text, -1, &moved, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Frames and fills the cell with the DC's current pen and brush, and leaves it bare for a row
// outside 0 to 7. textOffset places the text below the top, except in rows 1 to 3, which use fixed
// positions for their two lines.
void DrawTerrainHeaderCell(HDC dc, int left, int top, int right, int bottom, int row,
                           int textOffset)
{
    Rectangle(dc, left, top, right, bottom);
    if (row < 0 || row > 7)
        return;
    char label[32];
    LoadStringInto(IDS_TERRAIN_LEGEND + row, label, sizeof label);
    label[kLegendLabelBytes] = '\0';
    const int size = h - 6;
    // Half the font height stands in if the font cannot be made or measured. The font created here
    // serves for measuring only; DispText is given the size itself.
    int average = size / 2;
    HFONT font = CreateDispFont(size, 0);
    if (font) {
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA metrics;
        if (GetTextMetricsA(dc, &metrics))
            average = metrics.tmAveCharWidth;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // An estimate from the average character width, used for rows 5 and 6. With right = 109 and a
    // 6-byte label at 6 pixels each it gives (109 - 36) / 2 = 36; a label too wide gives 0, not a
    // negative offset.
    int centring = (right - static_cast<int>(std::strlen(label)) * average) / 2;
    if (centring < 0)
        centring = 0;
    // These rows share a first word, the string after the eight labels, with their own label on a
    // second line at top + 14.
    if (row >= 1 && row <= 3) {
        char ground[16];
        LoadStringInto(IDS_TERRAIN_LEGEND + 8, ground, sizeof ground);
        DispText(dc, left + 2, top + 2, ground, size, 0, 0);
        DispText(dc, left + 2, top + h - 4, label, size, 0, 0);
    } else if (row == 0 || row == 4) {
        DispText(dc, left + 2, top + textOffset, label, size, 0, 0);
    } else if (row == 7) {
        DispText(dc, left + 24, top + textOffset, label, size, 0, 0);
    } else {
        DispText(dc, left + centring, top + textOffset, label, size, 0, 0);
    }
}

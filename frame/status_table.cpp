// The status table window (see status_table.h): its page buttons and the
// painting of the five chart pages.
#include "frame/status_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "frame/main_frame.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// The class name is also the first argument of each error box this window raises, for a failed pen
// as well as a failed window.
const char kStatusClass[] = "ZrProgressWinClass";
const char kProgMenuClass[] = "ProgMenuDisp";
const int kWindowFailed = 116;
const int kPenFailed = 118;
const int kButtonWidth = 48;
const int kButtonHeight = 20;
const int kButtonTop = 232;
const int kBackgroundPaletteIndex = 204;
// Row height of both bar pages. The strip cells, the grey bands and the bars are all placed in
// steps of 33, so a change here must also move the fixed band coordinates in DrawPageFrame.
const int kStripCell = 33;
const int kStripColumnWidth = 40;
const COLORREF kEndLineColor = RGB(170, 170, 170);
const int kPatternCount = 4;

// Colours of nations 1-5 (index 0 unused).
const COLORREF ChartNationColors[6] = {RGB(0, 0, 0),    RGB(0, 0, 255),   RGB(255, 0, 0),
                                       RGB(0, 170, 51), RGB(255, 204, 0), RGB(0, 0, 0)};

// Pattern bitmaps of the share bar in row order: air bases, army bases,
// naval bases, cities.
const char* const kPatternFiles[kPatternCount] = {"amiair.bmp", "amisuf.bmp", "amisea.bmp",
                                                  "amicity.bmp"};
const char* const kSiteLegends[kSiteRowCount] = {"空軍基地", "陸軍基地", "海軍基地", "都市 "};
// Stand-ins for pictures the program lacks.
const char* const kPageFaceText[kStatusPageCount] = {"領土数", "収入力", "軍事力", "撃破数",
                                                     "被害数"};
const char* const kClassCaptions[kPartyClassCount] = {"航空機",   "攻撃ヘリ", "戦闘車両",
                                                      "一般車両", "機動歩兵", "艦船"};

// One global set serves the single status table window. The page outlives the window: OnDestroy
// clears the handles and OnCreate resets the scales, but neither touches the page, so a reopened
// table shows the page last chosen.
struct StatusChartState {
    StatusChartScales scales = {50, 10, 5, 100, 50, 10, 5};
    int page = 0;
    // Written by DrawChartAxis and read by the bars and lines drawn after it. It belongs to the
    // page painted last, so data must not be drawn before that page's axis.
    int pixelsPerUnit = 0;
    HBITMAP strip = nullptr;
    HPALETTE stripPalette = nullptr;
    HBITMAP patterns[kPatternCount] = {};
    HPALETTE patternPalettes[kPatternCount] = {};
    HFONT font = nullptr;
    HWND window = nullptr;
    HWND buttons[kStatusPageCount] = {};
    bool penFailureShown = false;
};
StatusChartState gStatus;

// The page bar's own choice, kept apart from gStatus.page. Every window of the bar's class shares
// it, and the parent learns of a change through WM_COMMAND.
int gProgMenuPage = 0;

COLORREF GameColor(int index)
{
    // The index is not checked, so the caller must pass one that lies inside the colour table.
    const Rgbq& c = gGameColorTable[index];
    return RGB(c.red, c.green, c.blue);
}

// A pen, or null after error box 118 (shown once a window, not at every
// paint).
HPEN MakePen(int style, COLORREF color)
{
    HPEN pen = CreatePen(style, 1, color);
    if (!pen && !gStatus.penFailureShown) {
        // Set before the box opens, so that a paint arriving while the box is up cannot raise a
        // second one. OnCreate clears it for the next window.
        gStatus.penFailureShown = true;
        ErrorMessageBox(kStatusClass, kPenFailed);
    }
    return pen;
}

// LineTo leaves out the end point: a line from y 3 to 203 covers 3 to 202. Callers that want the
// last pixel pass one more.
void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// FillRect leaves out the right and bottom edges, so a box from 103 to 137 covers the rows 103 to
// 136.
void FillBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    const RECT r = {left, top, right, bottom};
    FillRect(dc, &r, brush);
}

void Number(HDC dc, int x, int y, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DispText(dc, x, y, text, 12, 0, 0);
}

bool HasBitmap(int id)
{
    // Looks the resource up without loading it, which lets callers choose their drawn or written
    // fallback beforehand.
    return FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                         reinterpret_cast<LPCSTR>(RT_BITMAP)) != nullptr;
}

// ---- frames --------------------------------------------------------------------

void DrawChartAxis(HDC dc, int start, int y, int end, int range, int tickStep, int labelEvery)
{
    // Besides drawing the axis this sets gStatus.pixelsPerUnit for the page, which is why
    // DrawPageFrame must run before any bar or line.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, start, y, end - 1, y);
    gStatus.pixelsPerUnit = ChartPixelsPerUnit(start, end, range);
    DispText(dc, start, y + 4, "0", 12, 0, 0);
    // Both tests keep the endless loop below finite: with a step of 0 the value would never grow,
    // and with 0 pixels per unit x would stay at start and never pass end.
    if (tickStep > 0 && gStatus.pixelsPerUnit > 0) {
        for (int value = 0;; value += tickStep) {
            const int x = start + value * gStatus.pixelsPerUnit;
            if (x > end)
                break;
            Line(dc, x, y, x, y + 4);
            // Only tick values are looked at. With ticks every 5 and labels every 10, as on the
            // forces page, 5 gets a thin tick while 10 gets one two pixels wide and its number.
            if (labelEvery > 0 && value % labelEvery == 0) {
                Line(dc, x + 1, y, x + 1, y + 4);
                // 0 is already written at the start: a second one 4 pixels
                // to its left would read "00".
                const int shift = value >= 100 ? 12 : (value >= 10 ? 6 : 4);
                if (value > 0)
                    Number(dc, x - shift, y + 4, value);
            }
        }
    }
    SelectObject(dc, oldPen);
}

void DrawEndLine(HDC dc, int x, int top, int bottom)
{
    HPEN pen = MakePen(PS_DOT, kEndLineColor);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    // Keeps the gaps of the dotted pen clear, so that the white ground and the grey bands show
    // through instead of the DC's background colour.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // One past bottom because LineTo stops short: 202 is drawn, the last row of a white box that
    // ends at 203.
    Line(dc, x, top, x, bottom + 1);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A column of the strip (left 0 or right 40) at (x, y), or its captions in
// plain text when the strip picture is missing.
void DrawStripColumn(HDC dc, HBITMAP strip, int stripX, int cells, int x, int y,
                     const char* const* captions)
{
    if (strip) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, strip);
        BitBlt(dc, x, y, kStripColumnWidth, cells * kStripCell, memory, stripX, 0, SRCCOPY);
        // The strip must leave the memory DC before that goes: it is kept for later paints, and a
        // bitmap still selected into a DC cannot be deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    // The captions array needs at least as many entries as there are cells. Each text sits 10
    // pixels down in its cell, so the second one is at y + 43.
    for (int i = 0; i < cells; ++i)
        DispText(dc, x, y + i * kStripCell + 10, captions[i], 10, 0, 0);
}

// Lays the ground in a fixed order: white boxes, grey bands over them, captions, end line and last
// the axis. Each branch ends with DrawChartAxis, so pixelsPerUnit fits the page when the data are
// drawn.
void DrawPageFrame(HDC dc, HBITMAP strip, int page)
{
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    const StatusChartScales& s = gStatus.scales;
    switch (page) {
    case kStatusPageSites:
        FillBox(dc, 43, 70, 249, 203, white);
        FillBox(dc, 43, 206, 249, 226, white);
        // Every second row gets a band. Rows start at 70 + 33 * r, so rows 1 and 3 begin at 103
        // and 169.
        FillBox(dc, 43, 103, 244, 137, grey);
        FillBox(dc, 43, 169, 244, 203, grey);
        DrawStripColumn(dc, strip, 0, kSiteRowCount, 3, 70, kSiteLegends);
        DrawEndLine(dc, kBarChartRight, 70, 202);
        DrawChartAxis(dc, kBarChartLeft, 206, kBarAxisEnd, s.siteRange, s.siteTickStep,
                      s.siteLabelEvery);
        break;
    case kStatusPageForces:
        FillBox(dc, 43, 3, 249, 203, white);
        FillBox(dc, 43, 205, 249, 225, white);
        // The same banding with rows starting at 3: rows 1, 3 and 5 begin at 36, 102 and 168.
        FillBox(dc, 43, 36, 244, 70, grey);
        FillBox(dc, 43, 102, 244, 136, grey);
        FillBox(dc, 43, 168, 244, 203, grey);
        // The column width serves as the source x here: the class captions are the strip's right
        // column, starting at pixel 40.
        DrawStripColumn(dc, strip, kStripColumnWidth, kPartyClassCount, 3, 3, kClassCaptions);
        DrawEndLine(dc, kBarChartRight, 3, 202);
        // This page's range is a constant and does not follow the data, which is why UpdateScales
        // passes over it.
        DrawChartAxis(dc, kBarChartLeft, 205, kBarAxisEnd, kForcesRange, 5, 10);
        break;
    default:
        FillBox(dc, 3, 3, 249, 203, white);
        FillBox(dc, 3, 205, 209, 225, white);
        DrawEndLine(dc, 203, 3, 202);
        {
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
            // These two marks belong to the full and half scale numbers that DrawLinePage writes
            // beside them at y 3 and 103.
            Line(dc, 204, 7, 207, 7);
            Line(dc, 204, 107, 207, 107);
            SelectObject(dc, old);
        }
        DrawChartAxis(dc, kLineChartLeft, 205, kLineAxisEnd, s.turnRange, s.turnTickStep,
                      s.turnLabelEvery);
        break;
    }
}

// ---- bars ------------------------------------------------------------------------

void DrawChartBar(HDC dc, int x0, int x1, int y, COLORREF color)
{
    // A bar is three coloured rows with a black row beneath and a black column at its right end,
    // four pixels high in all. With x1 equal to x0 nothing appears, since a line of no length
    // draws no pixel.
    HPEN pen = MakePen(PS_SOLID, color);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 3; ++i)
        Line(dc, x0, y + i, x1, y + i);
    // This takes the coloured pen out of the DC but keeps the handle saved in old, which is the
    // one to put back before the pen is deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, x0, y + 3, x1, y + 3);
    if (x1 > x0)
        Line(dc, x1, y + 1, x1, y + 4);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Makes a new brush at each call, which the caller must delete. A row whose pattern file gave no
// bitmap gets a black hatch of its own, so the kinds stay distinguishable. The row must be below
// kPatternCount.
HBRUSH PatternBrush(int row)
{
    if (gStatus.patterns[row])
        return CreatePatternBrush(gStatus.patterns[row]);
    static const int kHatches[kSiteRowCount] = {HS_DIAGCROSS, HS_BDIAGONAL, HS_HORIZONTAL,
                                                HS_CROSS};
    return CreateHatchBrush(kHatches[row], RGB(0, 0, 0));
}

void DrawShareBar(HDC dc)
{
    const GameHeader* header = GetGameHeader();
    if (!header)
        return;
    int totals[kSiteRowCount];
    // The nation argument is -1 here, where DrawSiteCountPage passes an index from 0 upwards; the
    // results are taken as the totals of each kind.
    for (int r = 0; r < kSiteRowCount; ++r)
        totals[r] = GetNationValue(-1, SiteKindOfRow(r));
    ShareSegment segments[kSiteRowCount];
    ComputeShareSegments(totals, segments);
    int legend = 0;
    for (int r = 0; r < kSiteRowCount; ++r) {
        // A kind with no sites gets neither a segment nor a legend, and the legends after it move
        // left because the offset does not advance.
        if (totals[r] <= 0)
            continue;
        HBRUSH brush = PatternBrush(r);
        if (!brush)
            continue;
        FillBox(dc, 3 + segments[r].left, 4, 3 + segments[r].right, 34, brush);
        FillBox(dc, 3 + legend, 38, 3 + legend + 16, 38 + 16, brush);
        DeleteObject(brush);
        DispText(dc, legend + 23, 42, kSiteLegends[r], 10, 0, 0);
        // The step is the 16 pixel sample plus 6 pixels for each byte, so a two-byte character
        // counts as 12. A legend of 8 bytes moves the next one by 16 + 48 = 64 pixels.
        legend += 16 + 6 * static_cast<int>(std::strlen(kSiteLegends[r]));
    }
}

void DrawSiteCountPage(HDC dc)
{
    // The table is not read here; the pointer only tells whether there is data to draw.
    const Nation* nations = GetNationTable();
    if (!nations)
        return;
    for (int n = 0; n < kNationCount; ++n)
        for (int r = 0; r < kSiteRowCount; ++r) {
            const int count = GetNationValue(n, SiteKindOfRow(r));
            // Bars are four pixels high and six apart, which leaves two pixels between nations.
            // For n = 2 in row 1 this gives 70 + 33 + 18 = 121, inside the grey band that begins
            // at 103.
            const int y = 70 + kStripCell * r + 6 * (n + 1);
            // GetNationValue takes n counted from 0, while the colour table counts nations from 1,
            // hence n + 1 for the colour.
            DrawChartBar(dc, kBarChartLeft,
                         BarEndX(kBarChartLeft, count, gStatus.pixelsPerUnit, kBarChartRight), y,
                         ChartNationColors[n + 1]);
        }
    DrawShareBar(dc);
}

// Used by the forces page and the line pages to leave out nations that are absent or not
// participating.
bool TakesPart(const Nation& nation)
{
    return nation.controller != kControllerAbsent &&
           nation.controller != kControllerNotParticipating;
}

void DrawForcesPage(HDC dc)
{
    const Nation* nations = GetNationTable();
    if (!nations)
        return;
    // Here n counts from 1, as the party count and the colours need it; only the nation table
    // takes n - 1. The bar formula therefore uses 6 * n, and nation 1 starts at y 9 in the first
    // row.
    for (int n = 1; n <= kNationCount; ++n) {
        if (!TakesPart(nations[n - 1]))
            continue;
        int counts[kPartyClassCount];
        CountPartiesByWeaponType(static_cast<unsigned>(n), counts);
        for (int c = 0; c < kPartyClassCount; ++c)
            DrawChartBar(dc, kBarChartLeft,
                         BarEndX(kBarChartLeft, counts[c], gStatus.pixelsPerUnit, kBarChartRight),
                         3 + kStripCell * c + 6 * n, ChartNationColors[n]);
    }
}

// ---- lines -----------------------------------------------------------------------

// Turns with a record: the game's turns, never past the record table.
int RecordedTurns()
{
    if (!GetGameHeader())
        return 0;
    int turn = 0;
    GetTurnNumber(&turn);
    // The records lie nation after nation in blocks of kWarRecordTurns, so a turn beyond that
    // limit would read into the next nation's block.
    return turn < static_cast<int>(kWarRecordTurns) ? turn : static_cast<int>(kWarRecordTurns);
}

// Needs a nation number from 1 to kNationCount and both tables present, since neither is checked
// here; DrawLinePage does so before calling. The axis must already be drawn for pixelsPerUnit.
void DrawNationLine(HDC dc, int nation, int page)
{
    const WarRecord* records = GetWarRecordTable();
    const Nation& record = GetNationTable()[nation - 1];
    HPEN pen = MakePen(PS_SOLID, ChartNationColors[nation]);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    const int turns = RecordedTurns();
    int previousY = 0;
    for (int t = 0; t < turns; ++t) {
        // A defeatedTurn of 0 sets no limit. With 6 the loop ends at t = 6, so the line has the
        // six points 0 to 5 and stops there.
        if (record.defeatedTurn != 0 && t > record.defeatedTurn - 1)
            break;
        const int y = LineChartY(StatusLineValue(records[(nation - 1) * kWarRecordTurns + t], page),
                                 gStatus.scales.lineScale);
        // The first point only supplies previousY. Three recorded turns make two segments, and a
        // single one draws nothing.
        if (t > 0)
            Line(dc, LineChartX(t - 1, gStatus.pixelsPerUnit), previousY,
                 LineChartX(t, gStatus.pixelsPerUnit), y);
        previousY = y;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawLinePage(HDC dc, int page)
{
    const Nation* nations = GetNationTable();
    const GameHeader* header = GetGameHeader();
    if (!nations || !header || !GetWarRecordTable())
        return;
    const int scale = gStatus.scales.lineScale;
    // Affects only the printed numbers: on the income page a scale of 50 reads 5000 at the top and
    // 2500 at the middle, while the points are still placed with the plain scale.
    const int factor = page == kStatusPageIncome ? 100 : 1;
    Number(dc, 205, 3, scale * factor);
    // Multiplied first and halved after, so that an odd scale loses little: 5 gives 250 on the
    // income page, and 2 on the count pages, where the half is dropped.
    Number(dc, 205, 103, scale * factor / 2);
    char zero[32];
    LoadStringInto(page == kStatusPageIncome ? IDS_STATUS_ZERO_INCOME : IDS_STATUS_ZERO_COUNT, zero,
                   sizeof zero);
    DispText(dc, 205, 191, zero, 12, 0, 0);
    for (int n = 1; n <= kNationCount; ++n)
        if (TakesPart(nations[n - 1]))
            DrawNationLine(dc, n, page);
    // The current nation once more, so that its line lies on top.
    if (IsNationNumber(header->currentNation) && TakesPart(nations[header->currentNation - 1]))
        DrawNationLine(dc, header->currentNation, page);
}

// Pages 1, 3 and 4: alike but for the value each draws.
void DrawIncomeLines(HDC dc)
{
    DrawLinePage(dc, kStatusPageIncome);
}

void DrawKillLines(HDC dc)
{
    DrawLinePage(dc, kStatusPageKills);
}

void DrawLossLines(HDC dc)
{
    DrawLinePage(dc, kStatusPageLosses);
}

// The scales the page's data need, before its axis is drawn, so that the
// axis and the data of one paint always agree.
void UpdateScales(int page)
{
    // The sites page takes its scale from the largest count, the line pages from the turn number
    // and the largest value. Without a game header the turn counts as 0.
    if (page == kStatusPageSites) {
        GrowSiteScale(&gStatus.scales, LargestSiteCount());
    } else if (page != kStatusPageForces) {
        const GameHeader* header = GetGameHeader();
        ComputeLineScales(&gStatus.scales, header ? header->turn : 0, LargestLineValue(page));
    }
}

// ---- buttons -----------------------------------------------------------------------

void DrawProgMenuButton(const DRAWITEMSTRUCT* item, int page, int currentPage)
{
    // A control id outside the page buttons gives a page out of range, which would index past the
    // face texts.
    if (page < 0 || page >= kStatusPageCount)
        return;
    // The button of the current page stays pressed after the mouse is released, which marks the
    // page shown.
    const bool pressed = (item->itemState & ODS_SELECTED) != 0 || page == currentPage;
    // Both sets of face pictures are numbered in page order, so the page is simply added to the
    // first id.
    const int id = (pressed ? kStatusPagePressedFace : kStatusPageFace) + page;
    HDC dc = item->hDC;
    if (HasBitmap(id)) {
        HBITMAP face = LoadBitmapResource(id, nullptr);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, face);
        BitBlt(dc, item->rcItem.left, item->rcItem.top, kButtonWidth, kButtonHeight, memory, 0, 0,
               SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(face);
        return;
    }
    // A copy, because the item is const while the drawing calls take a rectangle they may change.
    RECT r = item->rcItem;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateDispFont(12, 1);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    DrawTextA(dc, kPageFaceText[page], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font has to leave the DC before it is deleted. If none could be made, the text was drawn
    // in the DC's own font.
    if (oldFont)
        SelectObject(dc, oldFont);
    if (font)
        DeleteObject(font);
    SetBkMode(dc, oldMode);
}

// The id, kStatusPageButton plus the page, is the link back: both window procedures subtract the
// base from a command or draw item to get the page. The font stays the parent's to delete, and the
// result may be null.
HWND MakePageButton(HWND parent, int page, int x, int y, HFONT font)
{
    HWND button =
        CreateWindowExA(0, "button", kPageFaceText[page], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x,
                        y, kButtonWidth, kButtonHeight, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusPageButton + page)),
                        GetModuleHandleA(nullptr), nullptr);
    if (button && font)
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

// ---- the window ------------------------------------------------------------------

void LoadChartPictures()
{
    const std::string folder = GetProgramDir();
    // A pattern that ends up null is no failure: PatternBrush then draws with a hatch.
    for (int i = 0; i < kPatternCount; ++i)
        gStatus.patterns[i] =
            LoadBitmapFile((folder + kPatternFiles[i]).c_str(), &gStatus.patternPalettes[i]);
    gStatus.strip = HasBitmap(kStatusStripBitmap)
                        ? LoadBitmapResource(kStatusStripBitmap, &gStatus.stripPalette)
                        : nullptr;
}

void FreeChartPictures()
{
    DeleteBitmapAndPalette(gStatus.strip, gStatus.stripPalette);
    // Cleared after deletion so that nothing painted later can use a dead handle; a null strip or
    // pattern leads to the fallback drawing.
    gStatus.strip = nullptr;
    gStatus.stripPalette = nullptr;
    for (int i = 0; i < kPatternCount; ++i) {
        DeleteBitmapAndPalette(gStatus.patterns[i], gStatus.patternPalettes[i]);
        gStatus.patterns[i] = nullptr;
        gStatus.patternPalettes[i] = nullptr;
    }
}

void OnCreate(HWND window)
{
    gStatus.window = window;
    gStatus.penFailureShown = false;
    // Registered first, because the child window routines used later get only the child's id and
    // not its handle.
    SetChildWindowHandle(kChildStatusTable, window);
    LoadChartPictures();
    ResetStatusChartScales(&gStatus.scales);
    // Sets the default size without painting; RestoreChildWindowRect runs last so that a
    // remembered place can override it.
    MoveWindow(window, 0, 0, kStatusTableWidth, GetSystemMetrics(SM_CYCAPTION) + kStatusTableHeight,
               FALSE);
    gStatus.font = CreateDispFont(12, 1);
    // The buttons stand side by side at x 8, 56, 104, 152 and 200, below the charts, whose axis
    // boxes end at y 226 or less.
    for (int page = 0; page < kStatusPageCount; ++page)
        gStatus.buttons[page] =
            MakePageButton(window, page, 8 + kButtonWidth * page, kButtonTop, gStatus.font);
    RestoreChildWindowRect(window, kChildStatusTable);
}

void OnDestroy(HWND window)
{
    // A minimised window's rectangle would not be its normal place, so only the iconic state is
    // noted, which CreateStatusTableWindow reads on the next opening. This must come before
    // ForgetChildWindow.
    if (IsIconic(window))
        SetChildWindowState(kChildStatusTable, kChildIconic);
    else
        SaveChildWindowRect(kChildStatusTable);
    FreeChartPictures();
    if (gStatus.font)
        DeleteObject(gStatus.font);
    gStatus.font = nullptr;
    ForgetChildWindow(window);
    gStatus.window = nullptr;
    // The system destroys the buttons as children of this window, so their handles are only
    // forgotten here.
    for (HWND& button : gStatus.buttons)
        button = nullptr;
}

void OnStatusCommand(HWND window, int id)
{
    // Command 2 is Win32's IDCANCEL; it closes the window and never reaches the page choice.
    if (id == 2) {
        DestroyMdiChildWindow(window);
        return;
    }
    const int page = id - kStatusPageButton;
    // Choosing the page already shown ends here too, which saves a needless repaint.
    if (page < 0 || page >= kStatusPageCount || page == gStatus.page)
        return;
    gStatus.page = page;
    InvalidateRect(window, nullptr, TRUE);
    // The old and the new page's buttons both change their face, so they must be redrawn along
    // with the chart.
    for (HWND button : gStatus.buttons)
        if (button)
            InvalidateRect(button, nullptr, FALSE);
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    PaintStatusTablePage(window, dc, gStatus.strip, gStatus.page);
    EndPaint(window, &ps);
}

} // namespace

// The order matters: palette, background, scales, frame with axis, then data, since each step uses
// what the one before it set. A null dc makes the function borrow the window's own and release it
// at the end. An unknown page gets the line page's frame and no data.
void PaintStatusTablePage(HWND window, HDC dc, HBITMAP strip, int page)
{
    HDC own = dc ? nullptr : GetDC(window);
    if (own)
        dc = own;
    SelectGamePalette(dc);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(GameColor(kBackgroundPaletteIndex));
    // The whole client area is filled on each paint, because the class has a hollow brush and
    // WM_ERASEBKGND erases nothing.
    FillRect(dc, &client, background);
    DeleteObject(background);
    UpdateScales(page);
    DrawPageFrame(dc, strip, page);
    switch (page) {
    case kStatusPageSites:
        DrawSiteCountPage(dc);
        break;
    case kStatusPageForces:
        DrawForcesPage(dc);
        break;
    case kStatusPageIncome:
        DrawIncomeLines(dc);
        break;
    case kStatusPageKills:
        DrawKillLines(dc);
        break;
    case kStatusPageLosses:
        DrawLossLines(dc);
        break;
    default:
        break;
    }
    if (own)
        ReleaseDC(window, own);
}

LRESULT CALLBACK StatusTableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        break;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    // The sender supplies the DC in wParam, and the same painting goes there, so a printed image
    // matches the window.
    case WM_PRINTCLIENT:
        PaintStatusTablePage(window, reinterpret_cast<HDC>(wParam), gStatus.strip, gStatus.page);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids a flash before the paint fills it.
        return 1;
    case WM_COMMAND:
        OnStatusCommand(window, LOWORD(wParam));
        return 0;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        DrawProgMenuButton(item, static_cast<int>(item->CtlID) - kStatusPageButton, gStatus.page);
        return TRUE;
    }
    case UM_REFRESH:
        // Only carries out a paint already pending; it invalidates nothing itself, unlike the
        // phase change below.
        if (wParam)
            UpdateWindow(window);
        return 0;
    case UM_PHASE_CHANGED:
        if (wParam || lParam) {
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
        return 0;
    case WM_CLOSE:
        // Returning 0 afterwards keeps the default procedure from closing the window a second
        // time.
        SetChildWindowState(kChildStatusTable, kChildClosed);
        CloseChildWindow(kChildStatusTable);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        break;
    default:
        break;
    }
    // MDI children need this default procedure rather than DefWindowProc. Creation and destruction
    // also come through here after their own handling.
    return DefMDIChildProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProgMenuDispWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        HFONT font = CreateDispFont(12, 1);
        // Kept in the window's extra bytes, so each bar owns its font and deletes its own in
        // WM_DESTROY.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(font));
        for (int page = 0; page < kStatusPageCount; ++page)
            MakePageButton(window, page, kButtonWidth * page, 0, font);
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        DrawProgMenuButton(item, static_cast<int>(item->CtlID) - kStatusPageButton, gProgMenuPage);
        return TRUE;
    }
    case WM_COMMAND: {
        const int page = LOWORD(wParam) - kStatusPageButton;
        if (page >= 0 && page < kStatusPageCount && page != gProgMenuPage) {
            gProgMenuPage = page;
            InvalidateRect(window, nullptr, FALSE);
            // The bar stores no button handles, so it walks its children to have every face
            // redrawn.
            for (HWND child = GetWindow(window, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                InvalidateRect(child, nullptr, FALSE);
            // The parent gets the new page in lParam, with kProgMenuPageCommand as the command id.
            // It is sent only on a change, after gProgMenuPage is set.
            SendMessageA(GetParent(window), WM_COMMAND, kProgMenuPageCommand, page);
        }
        return 0;
    }
    case WM_DESTROY: {
        HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(window, 0));
        if (font)
            DeleteObject(font);
        SetWindowLongPtrA(window, 0, 0);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND CreateProgMenuDisp(HWND parent)
{
    return CreateWindowExA(0, kProgMenuClass, "", WS_CHILD | WS_VISIBLE, 0, 0, kStatusTableWidth,
                           24, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgMenuDispId)),
                           GetModuleHandleA(nullptr), nullptr);
}

// The window's own class must register anew: if it exists already, the result is 0. Only the page
// bar's class may be there beforehand.
int RegisterStatusTableClasses(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StatusTableWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kStatusTableIcon));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    wc.lpszClassName = kStatusClass;
    if (!RegisterClassA(&wc))
        return 0;
    // Cleared so that the first class's icon and hollow brush do not carry over.
    wc = {};
    wc.lpfnWndProc = ProgMenuDispWndProc;
    // Room for the font handle that the bar's WM_CREATE stores at offset 0; without it there would
    // be nowhere to keep it.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kProgMenuClass;
    // The page bar's class serves every status table: one registered before
    // stays.
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

HWND CreateStatusTableWindow()
{
    HWND client = GetMdiClient();
    if (!client) {
        ErrorMessageBox(kStatusClass, kWindowFailed);
        return nullptr;
    }
    char title[64];
    // A local buffer is enough for the title, because SendMessage returns only after the window
    // has been created.
    LoadStringInto(IDS_STATUS_TABLE_TITLE, title, sizeof title);
    MDICREATESTRUCTA create = {};
    create.szClass = kStatusClass;
    create.szTitle = title;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND window = reinterpret_cast<HWND>(
        SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (!window) {
        ErrorMessageBox(kStatusClass, kWindowFailed);
        return nullptr;
    }
    // Reads the state that OnDestroy or WM_CLOSE left, so a table last seen minimised comes back
    // as an icon without taking the activation.
    ShowWindow(window, GetChildWindowState(kChildStatusTable) == kChildIconic ? SW_SHOWMINNOACTIVE
                                                                              : SW_SHOW);
    return window;
}

int GetStatusTablePage()
{
    return gStatus.page;
}

StatusChartScales GetStatusTableScales()
{
    return gStatus.scales;
}

// Repaints nothing and leaves the page bar's own choice in gProgMenuPage as it is; an open window
// shows the change at its next paint.
void ResetStatusTableState()
{
    gStatus.page = 0;
    ResetStatusChartScales(&gStatus.scales);
}

// The surrender question and notice, and the building-count table.
#include "dialogs/surrender_dialogs.h"

#include <cstdio>
#include <cstring>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "model/game_data.h"
#include "model/ui_windows.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Shows three modal dialogs: the surrender question, the surrender notice and a table of building
// counts. The two surrender dialogs run through one wrapper that freezes the player's controls.
// Their picture state is made on WM_INITDIALOG, kept in DWLP_USER for painting and freed on
// WM_DESTROY. The count dialog keeps no state of its own: its owner-drawn control paints the table
// gShownSiteCounts points to, or one built from the game tables when that is null.
const char kSiteCountTemplate[] = "MapSiteCountInfoDialogBox";

namespace {

// Sixteen name bytes and the closing NUL. The header writes the same size as 17, and since an
// array parameter is only a pointer the compiler would not notice if the two differed.
constexpr int kNameBytes = 17;
constexpr int kLineBytes = 64;

// The picture and its palette, for the dialog's life.
struct SurrenderState {
    HBITMAP picture;
    HPALETTE palette;
};

// Building-count slot i of a count record (slots 0-4, then the spare 5-6).
int CountSlot(const uint8_t* counts, const uint8_t* spare, int slot)
{
    // No range check here: the slot must be 0 to 6, as the table's columns are. Slot 6, for
    // example, reads spare[1].
    return slot < 5 ? counts[slot] : spare[slot - 5];
}

// The string resource serves as the printf format, so its only conversion may be one %s for the
// name. The finished line is cut to 63 bytes.
void SetNameLine(HWND dialog, int id, int formatId, unsigned nation)
{
    char name[kNameBytes];
    GetSurrenderNationName(nation, name);
    char format[kLineBytes];
    LoadStringInto(formatId, format, sizeof format);
    char line[kLineBytes];
    std::snprintf(line, sizeof line, format, name);
    SetDlgItemTextA(dialog, id, line);
}

// Opening of both dialogs: the picture loaded, its frame control put round
// it, the dialog centred.
void OpenSurrenderState(HWND dialog)
{
    // Value-initialised, so the palette is null unless the loader fills it in.
    SurrenderState* s = new SurrenderState();
    s->picture = LoadBitmapResource(IDB_SURRENDER, &s->palette);
    // From here the dialog holds the state: OnSurrenderPaint reads it through DWLP_USER and
    // CloseSurrenderState frees it.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
    // Two pixels of margin on each side: the 128 x 112 picture at (20, 10) gets a 132 x 116 frame
    // at (18, 8).
    if (HWND frame = GetDlgItem(dialog, IDC_SURRENDER_PICTURE))
        SetWindowPos(frame, nullptr, kSurrenderPictureX - 2, kSurrenderPictureY - 2,
                     kSurrenderPictureWidth + 4, kSurrenderPictureHeight + 4,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOnScreen(dialog);
    ShowWindow(dialog, SW_SHOW);
}

// The pointer is cleared before the state is deleted, so a later message or a second call finds
// null instead of freed memory.
void CloseSurrenderState(HWND dialog)
{
    SurrenderState* s = reinterpret_cast<SurrenderState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    if (!s)
        return;
    DeleteBitmapAndPalette(s->picture, s->palette);
    delete s;
}

// BeginPaint and EndPaint run even without a picture, because they validate the update region;
// without them Windows would keep sending WM_PAINT.
INT_PTR OnSurrenderPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const SurrenderState* s =
        reinterpret_cast<SurrenderState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (s && s->picture) {
        SelectGamePalette(dc);
        DrawBitmapPart(dc, kSurrenderPictureX, kSurrenderPictureY, s->picture, 0, 0,
                       kSurrenderPictureWidth, kSurrenderPictureHeight);
    }
    EndPaint(dialog, &ps);
    return TRUE;
}

// Unpacks what ShowSurrender packed: the capturer in the low word, the surrenderer in the high
// word. Capturer 1 and surrenderer 3 arrive as 0x00030001. The surrenderer is named on the first
// line, the capturer on the second.
INT_PTR OnSurrenderInit(HWND dialog, LPARAM lParam)
{
    OpenSurrenderState(dialog);
    const unsigned capturer = LOWORD(lParam);
    const unsigned surrenderer = HIWORD(lParam);
    SetNameLine(dialog, IDC_SURRENDER_FIRST_NAME, IDS_SURRENDERER_FORMAT, surrenderer);
    SetNameLine(dialog, IDC_SURRENDER_SECOND_NAME, IDS_CAPTURER_FORMAT, capturer);
    return TRUE;
}

// Here the whole lParam is one nation number, and only the first name line is filled.
INT_PTR OnSurrender2Init(HWND dialog, LPARAM lParam)
{
    OpenSurrenderState(dialog);
    SetNameLine(dialog, IDC_SURRENDER_FIRST_NAME, IDS_NATION_FORMAT, static_cast<unsigned>(lParam));
    return TRUE;
}

// Esc and the close box arrive as IDCANCEL, so leaving the dialog that way refuses the surrender.
// Other ids leave the dialog open.
void OnSurrenderCommand(HWND dialog, int id)
{
    if (id == IDC_SURRENDER_OK || id == IDOK)
        EndDialog(dialog, 1);
    else if (id == IDC_SURRENDER_CANCEL || id == IDCANCEL)
        EndDialog(dialog, 0);
}

// Cancelling ends the notice with the same 1 as OK, since there is nothing to refuse.
void OnSurrender2Command(HWND dialog, int id)
{
    if (id == IDC_SURRENDER_OK || id == IDOK || id == IDCANCEL)
        EndDialog(dialog, 1);
}

// Both dialogs run over a restored main frame with the controls frozen.
INT_PTR RunSurrenderDialog(int templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    // Windows hides the windows owned by a minimised window, so the frame is restored before the
    // dialog opens.
    if (IsMainIconic())
        RestoreMainWindow();
    GameWindows()->EnableUserControls(0);
    const INT_PTR result = RunModalDialog(MAKEINTRESOURCEA(templateId), owner, proc, param);
    GameWindows()->EnableUserControls(1);
    return result;
}

// ---- the building-count table ------------------------------------------------------

// Shift-JIS in the program (the sources are compiled to code page 932).
constexpr const char* kSiteRowLabels[kSiteCountRows] = {
    "Ｂｌｕｅ", "Ｒｅｄ", "Ｇｒｅｅｎ", "Ｙｅｌｌｏｗ", "中　立　国", "合　　　計",
};
// In the slot order of CountSlot, because PaintSiteCount takes label and count with the same
// column index.
constexpr const char* kSiteColumnLabels[kSiteCountColumns] = {
    " 首都", " 都市", " 空港", "　港", " 工場", "造船所", " 基地",
};
constexpr int kSiteLabelSize = 12;
constexpr int kSiteLabelWider = 32;

// The table the open building-count dialog shows; null: the running game's.
const SiteCountTable* gShownSiteCounts = nullptr;

// Answers only for the table control; FALSE leaves other owner-drawn items to the default
// handling.
INT_PTR OnSiteCountDrawItem(LPARAM lParam)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item || item->CtlID != static_cast<UINT>(IDC_SITE_COUNT_TABLE))
        return FALSE;
    // Without a set table the counts are built anew at each draw, so a repaint shows the game's
    // current numbers.
    PaintSiteCount(item->hDC, item->rcItem,
                   gShownSiteCounts ? *gShownSiteCounts : BuildSiteCountTable());
    return TRUE;
}

void OnSiteCountCommand(HWND dialog, int id)
{
    if (id == IDC_SITE_COUNT_OK || id == IDOK || id == IDCANCEL)
        EndDialog(dialog, 1);
}

} // namespace

// The name is emptied first, so each early return leaves a valid string. Nation numbers start at
// 1: nation 3 reads nations[2].
void GetSurrenderNationName(unsigned nation, char out[kNameBytes])
{
    out[0] = '\0';
    const Nation* nations = GetNationTable();
    if (!nations || !IsNationNumber(nation))
        return;
    // The whole field is copied and the NUL is added afterwards, so a name that fills its field is
    // still terminated. The field must stay at least one byte shorter than out.
    std::memcpy(out, nations[nation - 1].name, sizeof nations[nation - 1].name);
    out[sizeof nations[nation - 1].name] = '\0';
}

// Only a dialog result of exactly 1 counts as acceptance; any other value is returned as a
// refusal. Both nation numbers are cut to 16 bits to share one LPARAM.
int ShowSurrender(HWND owner, unsigned capturer, unsigned surrenderer)
{
    const INT_PTR result = RunSurrenderDialog(IDD_SURRENDER_QUESTION, owner, SurrenderDlgProc,
                                              MAKELPARAM(capturer & 0xFFFF, surrenderer & 0xFFFF));
    return result == 1 ? 1 : 0;
}

// The dialog's own result is dropped, so the caller gets 1 in every case.
int ShowSurrender2(HWND owner, unsigned nation)
{
    RunSurrenderDialog(IDD_SURRENDER_NOTICE, owner, Surrender2DlgProc, static_cast<LPARAM>(nation));
    return 1;
}

// Leaves gShownSiteCounts alone, so the dialog shows the running game unless ShowSiteCountTable
// has set a table.
void ShowMapSiteCountInfo(HWND owner)
{
    RunModalDialog(kSiteCountTemplate, owner, MapSiteCountInfoDlgProc, 0);
}

// The table is kept by address, not copied, so it must live until the modal dialog ends. Restoring
// the previous pointer gives an outer call its own table back after a nested one.
void ShowSiteCountTable(HWND owner, const SiteCountTable& table)
{
    const SiteCountTable* previous = gShownSiteCounts;
    gShownSiteCounts = &table;
    RunModalDialog(kSiteCountTemplate, owner, MapSiteCountInfoDlgProc, 0);
    gShownSiteCounts = previous;
}

// The state is freed on WM_DESTROY rather than in the command handler, because the dialog can
// still be painted between EndDialog and its destruction.
INT_PTR CALLBACK SurrenderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnSurrenderInit(dialog, lParam);
    case WM_PAINT:
        return OnSurrenderPaint(dialog);
    case WM_COMMAND:
        OnSurrenderCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        CloseSurrenderState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// Shares painting and clean-up with SurrenderDlgProc; only the opening and the commands differ.
INT_PTR CALLBACK Surrender2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnSurrender2Init(dialog, lParam);
    case WM_PAINT:
        return OnSurrenderPaint(dialog);
    case WM_COMMAND:
        OnSurrender2Command(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        CloseSurrenderState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK MapSiteCountInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterWindowOnScreen(dialog);
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    case WM_DRAWITEM:
        return OnSiteCountDrawItem(lParam);
    case WM_COMMAND:
        OnSiteCountCommand(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Each column is summed over the nations to find the neutral share. With 10 cities in the game and
// 3, 2, 1 and 0 held by the nations, the column reads 3, 2, 1, 0, then 4 neutral and 10 in total.
// The nations must fit in the rows above the last two.
SiteCountTable BuildSiteCountTable()
{
    SiteCountTable t = {};
    const GameHeader* header = GetGameHeader();
    const Nation* nations = GetNationTable();
    if (!header || !nations)
        return t;
    for (int column = 0; column < kSiteCountColumns; ++column) {
        int sum = 0;
        for (int n = 0; n < kNationCount; ++n) {
            t.counts[n][column] =
                CountSlot(nations[n].buildingCounts, nations[n].buildingCountsSpare, column);
            sum += t.counts[n][column];
        }
        const int total = CountSlot(header->buildingCounts, header->buildingCountsSpare, column);
        t.counts[kSiteCountRows - 2][column] = total - sum;
        t.counts[kSiteCountRows - 1][column] = total;
    }
    return t;
}

// Each of the eight columns gives up 4 pixels, which together make the label column's extra 32. An
// area of 400 x 210 gives cells 30 high, count columns 46 wide and a label column of 78, and 78 +
// 7 * 46 is 400 again.
void PaintSiteCount(HDC dc, const RECT& area, const SiteCountTable& table)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int cell = height / (kSiteCountRows + 1);
    const int column = width / (kSiteCountColumns + 1) - 4;
    const int first = column + kSiteLabelWider;
    // Too small an area draws nothing: a height under 7 makes the cell 0, and a width under 40
    // leaves no column.
    if (cell <= 0 || column <= 0)
        return;
    const COLORREF black = RGB(0, 0, 0);
    DrawFillRect(dc, area.left, area.top, area.right - 1, area.bottom - 1, RGB(255, 255, 255));
    const int right = area.left + first + column * kSiteCountColumns;
    const int bottom = area.top + cell * (kSiteCountRows + 1);
    DrawFrameRect(dc, area.left, area.top, right, bottom, black);
    for (int row = 0; row < kSiteCountRows; ++row) {
        const int top = area.top + cell * (row + 1);
        // A fill with equal top and bottom serves as a one-pixel line, as the corners name the
        // last pixels drawn.
        DrawFillRect(dc, area.left, top, right, top, black);
        DrawFontTextRect(dc, area.left + 4, top, area.left + first, top + cell, kSiteRowLabels[row],
                         kSiteLabelSize, true, black, DT_LEFT);
    }
    for (int c = 0; c < kSiteCountColumns; ++c) {
        const int left = area.left + first + column * c;
        DrawFillRect(dc, left, area.top, left, bottom, black);
        DrawFontTextRect(dc, left, area.top, left + column, area.top + cell, kSiteColumnLabels[c],
                         kSiteLabelSize, true, black, DT_CENTER);
        for (int row = 0; row < kSiteCountRows; ++row) {
            char text[16];
            std::snprintf(text, sizeof text, "%2d", table.counts[row][c]);
            // The headings take the first cell row, so counts start one lower: with 30-pixel
            // cells, row 4 begins 150 pixels below the area's top.
            const int top = area.top + cell * (row + 1);
            DrawFontTextRect(dc, left, top, left + column, top + cell, text, kSiteLabelSize, true,
                             black, DT_CENTER);
        }
    }
}

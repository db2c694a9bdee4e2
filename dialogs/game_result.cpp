// The game result report: its dialog, the results table and the statistics
// graphs drawn into its picture.
#include "dialogs/game_result.h"

#include <cstdio>
#include <cstring>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "media/media.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/ui_sound.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Shows the end-of-game report as a modal dialog, drawing into an off-screen image that WM_PAINT
// then copies to the window. ShowGameEffectDialog stops the music, has the last turn's statistics
// recorded and runs the dialog, whose procedure passes messages to handlers sharing the one
// gResult state. ShowResultPage renders a page into the image, either the table or a graph's axes,
// and timer ticks add the nations' lines over those axes. The images live from WM_INITDIALOG to
// WM_DESTROY, and GetGameResultDialogState returns the state only in that span.
const char kGameResultTemplate[] = "GameEffectDialogBox";
const char kResultTablePicture[] = "jinei.bmp";
const char kResultMarkPicture[] = "campMark.bmp";

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kHeaderTextSize = 14;
constexpr int kTableTextSize = 12;
constexpr int kMarkSize = 15;
// One pixel more than the mark's size, which leaves a one-pixel gap between neighbouring marks.
constexpr int kMarkPitch = 16;

// The table's grid: nation i's column and row r's band.
constexpr int kColumnLeft = 123;
// Two pixels more than the column width. Column 3 starts at 123 + 124 x 3 = 495 and ends at 617.
constexpr int kColumnPitch = 124;
constexpr int kColumnWidth = 122;
constexpr int kRowTop = 110;
constexpr int kRowPitch = 21;
constexpr int kRowHeight = 12;
constexpr int kLabelLeft = 16;
constexpr int kLabelRight = 121;
// Must stay the index of the alliance entry in kRowLabels, and of the text FormatColumn leaves
// empty.
constexpr int kAllianceRow = 3;

// The graphs' frame (image pixels).
constexpr int kGraphLeft = 70;
constexpr int kGraphTop = 20;
constexpr int kGraphBottom = 320;
constexpr int kGraphRight = 570;
// The 300 pixels between kGraphTop and kGraphBottom hold 50 such units, the spacing at which
// DrawGraphAxes sets its value ticks.
constexpr int kGraphValuePixels = 6; // one value unit

const char kDashes[] = "－－";
const char kNone[] = "なし";
const char kNotTaking[] = "不参加";
const char kHuman[] = "人　　　　間";
const char kComputer[] = "コンピュータ";

// The order is shared with FormatColumn, which fills a column's texts by the same row numbers;
// moving a label means moving its text too.
const char* const kRowLabels[kResultRowCount] = {
    "国　　　名", "生産タイプ", "参　戦　者", "同　　　盟", "生産した＄",
    "残　高　＄", "失った部隊", "戦　　　果", "敗北した国", "終了ターン",
};

// Indexed directly by the page number, so the empty first entry stands for page 0, which draws the
// table and no graph title.
const char* const kGraphTitles[] = {
    "",           "領土数：数", "収入力：価格", "戦力数：数", "戦力価値：価格",
    "撃破数：数", "被害数：数", "被害額：価格",
};

// Indexed by nation number less one.
const COLORREF kNationLineColors[kNationCount] = {RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                                                  RGB(255, 255, 0)};

// One report at a time, as the dialog is modal.
GameResultDialogState gResult;
// True for the whole modal call, whereas gResultStateLive covers just the time in which the images
// exist.
bool gResultOpen = false;
bool gResultStateLive = false;

int ResultWordId(int32_t result)
{
    switch (result) {
    case kGameResultVictory:
        return IDS_VICTORY;
    case kGameResultDefeat:
        return IDS_DEFEAT;
    case kGameResultAnnihilated:
        return IDS_ANNIHILATED;
    case kGameResultSurrendered:
        return IDS_SURRENDERED;
    case kGameResultDraw:
        return IDS_DRAW;
    default:
        return 0;
    }
}

// The 16 name bytes are copied out and terminated here, so the table's name may fill its field
// without a terminating zero. A number that is no nation gives dashes, which is how a column
// without a conqueror reads.
void NationName(unsigned nation, char* out, size_t size)
{
    if (!IsNationNumber(nation)) {
        std::snprintf(out, size, "%s", kDashes);
        return;
    }
    char name[17];
    std::memcpy(name, GetNationTable()[nation - 1].name, 16);
    name[16] = '\0';
    std::snprintf(out, size, "%s", name);
}

// The ten texts of a column, in row order.
void FormatColumn(const GameResultColumn& c, char texts[kResultRowCount][kResultTextBytes])
{
    // A nation that took no part gets dashes in every row except the player row, which says so in
    // words. The other fields of the column are not read.
    if (c.result == kGameResultNone) {
        for (int row = 0; row < kResultRowCount; ++row)
            std::snprintf(texts[row], kResultTextBytes, "%s", kDashes);
        std::snprintf(texts[2], kResultTextBytes, "%s", kNotTaking);
        return;
    }
    std::snprintf(texts[0], kResultTextBytes, "%s", c.name);
    std::snprintf(texts[1], kResultTextBytes, "%s",
                  c.productionType[0] ? c.productionType : kDashes);
    std::snprintf(texts[2], kResultTextBytes, "%s",
                  c.player == kResultPlayerComputer ? kComputer : kHuman);
    // Left empty on purpose: DrawResultTable either puts dashes or a word here or draws marks, and
    // it skips empty texts when it prints the column.
    texts[3][0] = '\0';
    std::snprintf(texts[4], kResultTextBytes, "%u", static_cast<unsigned>(c.spending));
    std::snprintf(texts[5], kResultTextBytes, "%u", static_cast<unsigned>(c.funds));
    std::snprintf(texts[6], kResultTextBytes, "%u", static_cast<unsigned>(c.partiesLost));
    char word[16];
    LoadStringInto(ResultWordId(c.result), word, sizeof word);
    std::snprintf(texts[7], kResultTextBytes, "%4s", word);
    NationName(c.beatenBy, texts[8], kResultTextBytes);
    std::snprintf(texts[9], kResultTextBytes, "%3u", c.endTurn);
}

int ColumnLeft(int column)
{
    return kColumnLeft + kColumnPitch * column;
}

int RowTop(int row)
{
    return kRowTop + kRowPitch * row;
}

// The allied nations' letters of the alliance row, the group centred in the
// column; returns the letters drawn.
int DrawAllianceMarks(DibImage* image, DibImage* marks, int column, uint8_t mask)
{
    // The marks are counted before any is drawn because the group's width decides where the first
    // one goes. For column 0 with mask 0x07, nations 2 and 3 count, so x = 123 + (122 - 32) / 2 =
    // 168 and the second mark lands at 184.
    int count = 0;
    for (unsigned nation = 1; nation <= kNationCount; ++nation)
        if (nation != static_cast<unsigned>(column + 1) && ((mask >> (nation - 1)) & 1u))
            ++count;
    int x = ColumnLeft(column) + (kColumnWidth - kMarkPitch * count) / 2;
    const int y = RowTop(kAllianceRow) - 2;
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        if (nation == static_cast<unsigned>(column + 1) || !((mask >> (nation - 1)) & 1u))
            continue;
        // The marks lie side by side in the source picture in nation order, so nation 3 is cut
        // from x = 30.
        CopyDibRect(image, x, y, kMarkSize, kMarkSize, marks,
                    kMarkSize * static_cast<int>(nation - 1), 0);
        x += kMarkPitch;
    }
    return count;
}

void DrawCentred(HWND dialog, DibImage* image, int left, int top, int right, int bottom,
                 const char* text, COLORREF color)
{
    // Trailing blanks would count towards the width and push the visible text left of the centre.
    // The row labels pass through this buffer as well as the column texts.
    char trimmed[kResultTextBytes];
    TrimEndBlanks(text, trimmed, sizeof trimmed);
    DrawFontTextRectOnDib(dialog, image, left, top, right, bottom, trimmed, kTableTextSize, true,
                          color, DT_CENTER | DT_NOPREFIX);
}

void DrawHeader(HWND dialog, DibImage* image)
{
    const GameHeader* header = GetGameHeader();
    char title[33];
    // As with the nation names, the 32 title bytes are terminated here and need not end in a zero.
    std::memcpy(title, header->mapTitle, 32);
    title[32] = '\0';
    char turn[16];
    std::snprintf(turn, sizeof turn, "%d", header->turn);
    const UINT format = DT_LEFT | DT_NOPREFIX;
    DrawFontTextRectOnDib(dialog, image, 24, 18, 104, 32, "マップ名：", kHeaderTextSize, true,
                          kWhite, format);
    DrawFontTextRectOnDib(dialog, image, 136, 18, 356, 32, title, kHeaderTextSize, true, kWhite,
                          format);
    DrawFontTextRectOnDib(dialog, image, 24, 40, 124, 54, "終了ターン数：", kHeaderTextSize, true,
                          kWhite, format);
    DrawFontTextRectOnDib(dialog, image, 136, 40, 356, 54, turn, kHeaderTextSize, true, kWhite,
                          format);
}

void SetCloseButtonText(HWND dialog, const char* text)
{
    if (dialog)
        SetDlgItemTextA(dialog, IDC_RESULT_CLOSE, text);
}

void FillBlack(HWND dialog, DibImage* image)
{
    FillRectOnDib(dialog, image, 0, 0, kResultPictureWidth - 1, kResultPictureHeight - 1, kBlack);
}

void DrawLineInto(HWND dialog, DibImage* image, int x1, int y1, int x2, int y2, COLORREF color)
{
    DrawLineOnDib(dialog, image, x1, y1, x2, y2, PS_SOLID, 1, color);
}

// ---- the dialog --------------------------------------------------------------------

void PlaceButton(HWND dialog, int id, int left)
{
    // A button the template lacks is skipped.
    if (HWND button = GetDlgItem(dialog, id))
        MoveWindow(button, left, kResultButtonTop, kResultButtonWidth, kResultButtonHeight, FALSE);
}

void ShowBackButton(HWND dialog, bool show)
{
    if (HWND back = GetDlgItem(dialog, IDC_RESULT_BACK))
        ShowWindow(back, show ? SW_SHOW : SW_HIDE);
}

void RepaintPicture(HWND dialog)
{
    // UpdateWindow has the invalid area painted at once, so each timer step of the graph is seen
    // before the next message is handled.
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

INT_PTR OnResultInit(HWND dialog)
{
    // The reset overwrites the image pointers without freeing them. That relies on OnResultDestroy
    // having deleted the images of the previous report.
    gResult = GameResultDialogState{};
    const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(gGameColorTable);
    // Both images must exist before ShowResultPage is called below, since it returns without
    // drawing when it gets no image.
    gResult.gResultImage = new DibImage(dialog, kResultPictureWidth, kResultPictureHeight, colors);
    gResult.gResultPictureImage =
        new DibImage(dialog, kResultPictureWidth, kResultPictureHeight, colors);
    gResultStateLive = true;
    SelectJukeboxTrack(kThemeTrack);
    MoveWindow(dialog, 0, 0, kResultPictureWidth, kResultPictureHeight, FALSE);
    PlaceButton(dialog, IDC_RESULT_CLOSE, kResultCloseLeft);
    PlaceButton(dialog, IDC_RESULT_BACK, kResultBackLeft);
    ShowBackButton(dialog, false);
    // Done before the first paint, which is where the fanfare is started.
    ClearEndFanfarePlayed();
    gResult.gResultPage = 0;
    gResult.gGraphTurnCounter = 0;
    ShowResultPage(dialog, gResult.gResultImage, 0, gResult.gResultPictureImage);
    gResult.gResultFirstPaint = true;
    // Centred at the picture's size (the client is the picture less the
    // frame and caption, which the painting leaves out).
    CenterWindowSize(dialog, kResultPictureWidth, kResultPictureHeight);
    return TRUE;
}

void OnResultPaint(HWND dialog)
{
    // The picture is painted before the fanfare begins, so the report is already on screen when
    // the sound starts.
    PaintWindowBitmap(dialog,
                      gResult.gResultImage ? gResult.gResultImage->DibGetHBitmap() : nullptr);
    if (gResult.gResultFirstPaint) {
        // Cleared before the call, so a paint arriving while the fanfare function runs would not
        // start it a second time.
        gResult.gResultFirstPaint = false;
        PlayEndOfGameFanfare();
    }
}

void OnResultCommand(HWND dialog, int id)
{
    if (id == IDC_RESULT_CLOSE) {
        EndDialog(dialog, 0);
    } else if (id == IDC_RESULT_BACK) {
        // The page number is set here because ShowResultPage draws the page it is given and leaves
        // gResultPage alone. With page 0 set, the call below hides the back button.
        gResult.gResultPage = 0;
        ShowResultPage(dialog, gResult.gResultImage, 0, gResult.gResultPictureImage);
        InvalidateRect(dialog, nullptr, FALSE);
        ShowBackButton(dialog, gResult.gResultPage != 0);
        gResult.gGraphTurnCounter = 0;
    }
}

// The growing graph: one more turn a tick.
void OnResultTimer(HWND dialog)
{
    // With the game at turn 12, the ticks draw turns 0..0 up to 0..12; the counter then stands at
    // 13 and later ticks do nothing. The first of them shows no line, as a segment needs two
    // turns.
    if (gResult.gGraphTurnCounter > GetGameHeader()->turn)
        return;
    if (gResult.gResultPage >= kResultGraphFirstPage &&
        gResult.gResultPage <= kResultGraphLastPage) {
        // Each tick draws from turn 0 again over the picture already there, so the axes need not
        // be redrawn.
        DrawStatGraph(dialog, gResult.gResultImage, gResult.gResultPage, 0,
                      gResult.gGraphTurnCounter);
        RepaintPicture(dialog);
    }
    ++gResult.gGraphTurnCounter;
}

void OnResultDestroy()
{
    StopJukebox();
    // Withdrawn before the images are deleted, so GetGameResultDialogState no longer hands out a
    // state whose pointers are going away.
    gResultStateLive = false;
    delete gResult.gResultImage;
    delete gResult.gResultPictureImage;
    gResult.gResultImage = nullptr;
    gResult.gResultPictureImage = nullptr;
}

} // namespace

INT_PTR ShowGameEffectDialog(HWND owner)
{
    GameSound()->StopMusic();
    // Must come before the dialog runs, because the table and the graphs are built from the
    // recorded game data while it is open.
    RecordFinalTurnStats();
    StopJukeboxMusic();
    gResultOpen = true;
    SetResultDialogUp(true);
    const INT_PTR code = RunModalDialog(kGameResultTemplate, owner, GameEffectDlgProc, 0);
    SetResultDialogUp(false);
    gResultOpen = false;
    ClearJukeboxFlag();
    return code;
}

bool IsGameEffectDialogOpen()
{
    return gResultOpen;
}

const GameResultDialogState* GetGameResultDialogState()
{
    return gResultStateLive ? &gResult : nullptr;
}

INT_PTR CALLBACK GameEffectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnResultInit(dialog);
    case WM_PAINT:
        OnResultPaint(dialog);
        return TRUE;
    case WM_ERASEBKGND:
        // A dialog procedure gives a message's result through DWLP_MSGRESULT and returns TRUE. The
        // nonzero result tells Windows the background is erased, so nothing is filled in behind
        // the picture and repaints do not flicker.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_COMMAND:
        OnResultCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        OnResultTimer(dialog);
        return TRUE;
    case WM_DESTROY:
        OnResultDestroy();
        return TRUE;
    default:
        return FALSE;
    }
}

// Draws into the image only; showing it is left to the caller, which must invalidate the dialog.
// Page 0 lets a running sound go on, while any other page stops it. A page number outside the
// known ranges stops the sound and leaves the image as it was.
void ShowResultPage(HWND dialog, DibImage* image, int page, DibImage* pictureImage)
{
    if (!image || image->Empty())
        return;
    if (page == 0) {
        FillBlack(dialog, image);
        DrawResultTable(dialog, image);
        SetCloseButtonText(dialog, "終了");
    } else if (page >= kResultGraphFirstPage && page <= kResultGraphLastPage) {
        StopSound();
        FillBlack(dialog, image);
        DrawFontTextRectOnDib(dialog, image, 100, 4, 220, 18, kGraphTitles[page], 14, true, kWhite,
                              DT_LEFT | DT_NOPREFIX);
        DrawGraphAxes(dialog, image, page);
        SetCloseButtonText(dialog, "次へ");
    } else if (page == kResultPageCount - 1) {
        StopSound();
        FillBlack(dialog, image);
        // Without a picture the page stays black.
        if (pictureImage)
            JtDIBitBlt(image, 0, 0, kResultPictureWidth, kResultPictureHeight, pictureImage, 0, 0,
                       0);
        SetCloseButtonText(dialog, "終了");
    } else {
        StopSound();
    }
}

void DrawResultTable(HWND dialog, DibImage* image)
{
    DrawHeader(dialog, image);
    DibImage table(kResultTablePicture);
    // The table picture goes down first, since the labels and texts are drawn on top of it.
    CopyDibRect(image, kResultTableLeft, kResultTableTop, table.DibGetWidth(), table.DibGetHeight(),
                &table, 0, 0);
    for (int row = 0; row < kResultRowCount; ++row)
        DrawCentred(dialog, image, kLabelLeft, RowTop(row), kLabelRight, RowTop(row) + kRowHeight,
                    kRowLabels[row], kBlack);

    DibImage marks(kResultMarkPicture);
    // The columns are rebuilt on every drawing of page 0, and the texts and mark counts are kept
    // in gResult beside them, where GetGameResultDialogState makes them readable.
    BuildGameResultColumns(gResult.columns);
    for (int column = 0; column < kNationCount; ++column) {
        const GameResultColumn& c = gResult.columns[column];
        char(&texts)[kResultRowCount][kResultTextBytes] = gResult.texts[column];
        FormatColumn(c, texts);
        gResult.allianceMarks[column] = 0;
        if (c.result != kGameResultNone) {
            // An empty mask shows dashes; a mask that names no other of
            // the four nations (the nation alone, or bits above them), "なし".
            const uint8_t others = static_cast<uint8_t>(c.allianceMask & ~(1u << column));
            // For nation 2 (column 1), mask 0x0B leaves 0x09 and draws the marks of nations 1 and
            // 4. Mask 0x12 leaves 0x10, whose low four bits are clear, so the word for none is
            // shown.
            if (c.allianceMask == 0)
                std::snprintf(texts[kAllianceRow], kResultTextBytes, "%s", kDashes);
            else if ((others & 0x0F) == 0)
                std::snprintf(texts[kAllianceRow], kResultTextBytes, "%s", kNone);
            else
                gResult.allianceMarks[column] =
                    DrawAllianceMarks(image, &marks, column, c.allianceMask);
        }
        const int left = ColumnLeft(column);
        for (int row = 0; row < kResultRowCount; ++row) {
            // The alliance row is still empty when marks were drawn, and nothing is printed over
            // them.
            if (texts[row][0])
                DrawCentred(dialog, image, left, RowTop(row), left + kColumnWidth,
                            RowTop(row) + kRowHeight, texts[row], kWhite);
        }
    }
}

void DrawGraphAxes(HWND dialog, DibImage* image, int page)
{
    const ResultGraphScale scale = ComputeResultGraphScale(page);
    DrawLineInto(dialog, image, kGraphLeft, kGraphTop, kGraphLeft, kGraphBottom, kWhite);
    DrawLineInto(dialog, image, kGraphLeft, kGraphBottom, kGraphRight, kGraphBottom, kWhite);
    // The step is both the first tick and the increment, so the scale must supply one above zero
    // for the loop to end. Turns divisible by 10 get a longer tick and a number.
    for (int t = scale.gGraphTickStep; t <= scale.gGraphTurnAxis; t += scale.gGraphTickStep) {
        const int x = kGraphLeft + t * scale.gGraphTurnStep;
        const int reach = t % 10 == 0 ? 4 : 2;
        DrawLineInto(dialog, image, x, kGraphBottom - reach, x, kGraphBottom + reach, kWhite);
        if (t % 10 == 0) {
            char label[8];
            std::snprintf(label, sizeof label, "%2d", t);
            // The three digits of 100 are wider, so the label starts two pixels further left to
            // stay under its tick.
            DrawFontTextOnDib(dialog, image, t == 100 ? x - 6 : x - 4, kGraphBottom + 4, label,
                              kTableTextSize, true, kWhite);
        }
    }
    char label[24];
    std::snprintf(label, sizeof label, "%7llu",
                  static_cast<unsigned long long>(scale.gGraphMaxValue));
    DrawFontTextOnDib(dialog, image, 24, 14, label, kTableTextSize, true, kWhite);
    // k counts down the axis in hundredths of its height, three pixels each: k = 98 is y = 314,
    // one value unit above the base line, and k = 0 is the top at y = 20. The top's label is the
    // maximum printed just above.
    for (int k = 98; k >= 0; k -= 2) {
        const int y = kGraphTop + 3 * k;
        const int reach = k % 10 == 0 ? 4 : 2;
        DrawLineInto(dialog, image, kGraphLeft - reach, y, kGraphLeft + reach, y, kWhite);
        if (k % 10 == 0 && k >= 10 && k <= 90) {
            // The label of the tick: (maximum / 10) x 9 at the top .. x 1.
            const unsigned long long value = scale.gGraphMaxValue / 10 * ((100 - k) / 10);
            std::snprintf(label, sizeof label, "%7llu", value);
            DrawFontTextOnDib(dialog, image, 24, 3 * k + 14, label, kTableTextSize, true, kWhite);
        }
    }
}

void DrawStatLine(HWND dialog, DibImage* image, int page, int firstTurn, int lastTurn, int nation)
{
    // The number is used less one as an index into the nation table and the line colours, so it is
    // checked before either is touched.
    if (!IsNationNumber(static_cast<unsigned>(nation)))
        return;
    const Nation& n = GetNationTable()[nation - 1];
    if (n.controller == kControllerAbsent || n.controller == kControllerNotParticipating)
        return;
    const ResultGraphScale scale = ComputeResultGraphScale(page);
    // A zero unit would be a division by zero below, so no line is drawn.
    if (scale.gGraphValueUnit == 0)
        return;
    bool havePrevious = false;
    int previousY = 0;
    for (int t = firstTurn; t <= lastTurn; ++t) {
        // A defeated turn of 0 means the nation was not defeated. Otherwise the line still
        // includes the turn of defeat and ends there.
        if (n.defeatedTurn != 0 && t > n.defeatedTurn)
            break;
        const WarRecord* record = GetNationWarRecord(static_cast<unsigned>(nation), t);
        // Ending the line here, instead of skipping the turn, keeps the previous point at t - 1,
        // which the segment's start below depends on.
        if (!record)
            break;
        const uint64_t value = GetResultGraphValue(*record, page);
        // Whole units are counted, so points move in steps of 6 pixels: value 20 with unit 3 gives
        // 6 units, 36 pixels, y = 284.
        const int y =
            kGraphBottom - static_cast<int>(value / scale.gGraphValueUnit) * kGraphValuePixels;
        if (havePrevious)
            DrawLineInto(dialog, image, kGraphLeft + scale.gGraphTurnStep * (t - 1), previousY,
                         kGraphLeft + scale.gGraphTurnStep * t, y, kNationLineColors[nation - 1]);
        previousY = y;
        havePrevious = true;
    }
}

void DrawStatGraph(HWND dialog, DibImage* image, int page, int firstTurn, int lastTurn)
{
    for (int nation = 1; nation <= kNationCount; ++nation)
        DrawStatLine(dialog, image, page, firstTurn, lastTurn, nation);
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        // The first nation played on this machine is drawn once more, last, so its line lies on
        // top where lines coincide.
        if (IsNationPlayedHere(nation)) {
            DrawStatLine(dialog, image, page, firstTurn, lastTurn, static_cast<int>(nation));
            break;
        }
    }
}

void PaintResultBitmap(HWND window, HBITMAP bitmap)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HPALETTE palette = GetGamePalette();
    // The palette has to be selected and realized before the copy for the colours to be mapped
    // through it.
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(dc);
    HDC source = CreateCompatibleDC(dc);
    // SelectObject returns null when the bitmap cannot be selected, and the copy is then left out
    // while the contexts are still released.
    HGDIOBJ old = source ? SelectObject(source, bitmap) : nullptr;
    if (old)
        BitBlt(dc, 0, 0, kResultPictureWidth, kResultPictureHeight, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before that is deleted, as a bitmap can be
    // selected into only one context at a time and its owner goes on using it.
    if (old)
        SelectObject(source, old);
    if (source)
        DeleteDC(source);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(window, dc);
}

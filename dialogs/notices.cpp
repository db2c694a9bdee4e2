// The notices: crash, ruin, occupation and victory label broken.
#include "dialogs/notices.h"

#include <windowsx.h>

#include <cstdio>
#include <cstring>

#include "common/sjis_text.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Dialog templates are looked up by these strings, so the spelling here has to match the resource
// names letter for letter.
const char kFallTemplate[] = "FallDialogBox";
const char kRuinTemplate[] = "RuinDialogBox";
const char kOccupationTemplate[] = "OccupayionDialogBox";
const char kLabelCardSheet[] = "lavel.bmp";

namespace {

const int kNoticeFontSize = 12;
const int kVictoryFontSize = 14;
const int kHexPictureSize = 34;
const COLORREF kVictoryBackground = RGB(223, 223, 223);
const int kOkBottomMargin = 10;

// The block the crash notice is opened with, and the error when it cannot
// be had.
const int kErrorFallBlock = 120;
// Passed to the crash dialog as its init parameter and then reached through DWLP_USER.
// ShowFallDialog owns the block and frees it once the modal call has returned, so the dialog must
// not free it.
struct FallParam {
    uint8_t party;
    uint8_t autoClose;
};

// What the occupation notice keeps while it is up.
struct OccupationState {
    // A copy of the caller's record, so the notice does not depend on that record while its
    // message loop runs.
    Building building;
    unsigned index = 0;
    // Top-left corner of the picture cell inside the occupation bitmap, filled by
    // GetOccupationCell.
    POINT cell = {0, 0};
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    char firstLine[48] = "";
    char secondLine[48] = "";
};

// What the victory-label notice keeps: its finished picture.
struct VictoryState {
    // The slot is set by ShowVictoryLabelBroken. Both images are allocated in
    // ComposeVictoryPicture and deleted when the window is destroyed.
    unsigned slot = 0;
    DibImage* picture = nullptr;
    DibImage* sheet = nullptr;
};

// Read each time an occupation notice opens, so a change applies from the next notice on.
int gOccupationBitmapId = kOccupationBitmap;
// The victory-label notice that is up, for the tests' look at its picture.
VictoryState* gVictoryShown = nullptr;

// Nation numbers start at 1 and the table at 0, so nation 1 reads entry 0. A number that is no
// nation gives an empty string. The buffer holds the 16 bytes of the name field and a terminator,
// and it is returned so that the call can stand inside a format call.
const char* NationName(unsigned nation, char (&out)[17])
{
    out[0] = '\0';
    if (IsNationNumber(nation))
        CopyTextField(out, sizeof out, GetNationTable()[nation - 1].name, 16);
    return out;
}

// Gives null until the init handler has stored its pointer, so handlers that may run earlier test
// the result. T has to be the type which that dialog's init handler stored, since nothing checks
// the cast.
template <typename T> T* StateOf(HWND dialog)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The hex mask and over it the weapon's map picture in the nation's colours.
void DrawPartyHexPicture(HDC dc, unsigned party)
{
    // An invalid party, or one without a weapon, leaves the picture control undrawn. The first
    // test also protects the table access below.
    if (!IsPartyId(party))
        return;
    const Party& p = GetPartyTable()[party];
    if (p.weapon == kNoWeapon)
        return;
    DrawHexMask(dc, 1, 1);
    DrawWeaponIcon(dc, 1, 1, p.weapon, static_cast<int>(GetPartyNation(party)));
}

// ---- crash --------------------------------------------------------------------------

INT_PTR OnFallInit(HWND dialog, const FallParam* param)
{
    // Stored before the controls are touched, because the owner-drawn picture finds its party
    // through this pointer.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(param));
    const Party& party = GetPartyTable()[param->party];
    char name[17];
    CopyTextField(name, sizeof name, party.name, sizeof party.name);
    SetDlgItemTextA(dialog, IDC_NOTICE_PARTY_NAME, name);
    char cargo[80] = "";
    // Either a cargo count or the carrying flag is enough for the line. Otherwise the empty string
    // replaces whatever text the template gave the control.
    if (party.cargoCount != 0 || (party.flags & kPartyCarriesCargo))
        LoadStringInto(IDS_CARRIED_CARGO, cargo, sizeof cargo);
    SetDlgItemTextA(dialog, IDC_NOTICE_CARGO_LINE, cargo);
    // The size is set in pixels because template units scale with the dialog font. SWP_NOMOVE
    // keeps the template's position, so the two zeros are ignored.
    SetWindowPos(GetDlgItem(dialog, IDC_NOTICE_PICTURE), nullptr, 0, 0, kHexPictureSize,
                 kHexPictureSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Without this timer the notice stays until its button is pressed.
    if (param->autoClose)
        SetTimer(dialog, kFallTimerId, kFallTimerMs, nullptr);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

void OnFallDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const FallParam* param = StateOf<FallParam>(dialog);
    if (param && item->CtlID == static_cast<UINT>(IDC_NOTICE_PICTURE))
        DrawPartyHexPicture(item->hDC, param->party);
}

// ---- ruin ---------------------------------------------------------------------------

INT_PTR OnRuinInit(HWND dialog, unsigned nation)
{
    char name[17];
    char ruined[64];
    char text[96];
    // Both parts fit: at most 16 bytes of name, 63 of loaded text and the terminator make 80 of
    // the 96 bytes.
    std::snprintf(text, sizeof text, "%s%s", NationName(nation, name),
                  LoadStringInto(IDS_RUINED, ruined, sizeof ruined));
    // The control's own window text serves as the storage. OnRuinDrawItem reads it back for
    // drawing, so this dialog needs no state block.
    SetDlgItemTextA(dialog, IDC_NOTICE_RUIN_TEXT, text);
    SetTimer(dialog, kRuinTimerId, kRuinTimerMs, nullptr);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

void OnRuinDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID != static_cast<UINT>(IDC_NOTICE_RUIN_TEXT))
        return;
    char text[96];
    GetDlgItemTextA(dialog, IDC_NOTICE_RUIN_TEXT, text, sizeof text);
    // An owner-drawn control has to paint its own background, and it must be done before the text
    // goes on top.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_3DFACE));
    DispText(item->hDC, 1, 1, text, kNoticeFontSize, 0, 0);
}

// ---- occupation -----------------------------------------------------------------------

void BuildOccupationLines(OccupationState* state)
{
    const Building& b = state->building;
    char terrain[17];
    CopyTextField(terrain, sizeof terrain, GetTerrainTypeTable()[b.kind].name, 16);
    std::snprintf(state->firstLine, sizeof state->firstLine, "%s%s", terrain, "占領");
    char name[33] = "";
    // A building with its own name uses that field. For others the display name is looked up under
    // the nation of the currently selected party, so the selection must still be the occupying
    // party when the notice opens.
    if (b.named)
        CopyTextField(name, sizeof name, b.name, sizeof b.name);
    else
        GetBuildingDisplayName(GetPartyNation(gSelection.party), state->index, name);
    // An unnamed building whose lookup gave nothing keeps an empty second line, which the paint
    // handler skips.
    if (b.named || name[0])
        std::snprintf(state->secondLine, sizeof state->secondLine, "｢%s｣", name);
}

INT_PTR OnOccupationInit(HWND dialog, OccupationState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    // Kinds without a picture cell end here with a message and result 0. The picture is still null
    // at this point, and the paint handler checks for that.
    if (!GetOccupationCell(state->building.kind, &state->cell)) {
        InfoMessageBox(dialog, IDS_CANNOT_OCCUPY, nullptr);
        EndDialog(dialog, 0);
        return TRUE;
    }
    state->picture = LoadBitmapResource(gOccupationBitmapId, &state->palette);
    if (!state->picture) {
        WarningMessageBox(dialog, IDS_CANNOT_READ, nullptr, "TESTBMP2");
        EndDialog(dialog, 0);
        return TRUE;
    }
    BuildOccupationLines(state);
    SetTimer(dialog, kOccupationTimerId, kOccupationTimerMs, nullptr);
    // The window is made tall enough for both lines under the picture.
    RECT outer = {0, 0, kOccupationClientWidth, kOccupationClientHeight};
    // Turns the wanted client size into a window size. The call moves left and top below zero to
    // make room for the borders, so the size has to be taken as right minus left and bottom minus
    // top.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame covers the client rows from 113 to 157, which encloses both text lines: the first
    // is drawn from 120 to 134 and the second from 136 to 150.
    MoveWindow(GetDlgItem(dialog, IDC_NOTICE_TEXT_FRAME), 0, 113, kOccupationClientWidth - 4, 44,
               FALSE);
    return TRUE;
}

void OnOccupationPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to draw. They validate the window,
    // and without them Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(dialog, &ps);
    const OccupationState* state = StateOf<OccupationState>(dialog);
    if (dc && state && state->picture) {
        // The palette has to be in the DC before the bitmap is drawn, or a palette display would
        // map its colours wrongly.
        SelectGamePalette(dc);
        DrawBitmapPart(dc, 8, 0, state->picture, state->cell.x, state->cell.y, kOccupationCellWidth,
                       kOccupationCellHeight);
        DrawFontTextRect(dc, 0, 120, 224, 134, state->firstLine, kNoticeFontSize, true,
                         RGB(0, 0, 0), DT_CENTER);
        if (state->secondLine[0])
            DrawFontTextRect(dc, 0, 136, 224, 150, state->secondLine, kNoticeFontSize, true,
                             RGB(0, 0, 0), DT_CENTER);
    }
    EndPaint(dialog, &ps);
}

void OnOccupationCommand(HWND dialog, int id)
{
    // IDCANCEL is also what the dialog manager sends for Esc, so that key gives 0 like the cancel
    // and close buttons.
    if (id == IDC_NOTICE_OK)
        EndDialog(dialog, 1);
    else if (id == IDC_NOTICE_CANCEL || id == IDC_NOTICE_CLOSE || id == IDCANCEL)
        EndDialog(dialog, 0);
}

// Releases the bitmap and palette but not the state, which is a local of ShowOccupationDialog. The
// pointers are cleared so that nothing later uses the freed handles.
void OnOccupationDestroy(HWND dialog)
{
    KillTimer(dialog, kOccupationTimerId);
    OccupationState* state = StateOf<OccupationState>(dialog);
    if (!state)
        return;
    DeleteBitmapAndPalette(state->picture, state->palette);
    state->picture = nullptr;
    state->palette = nullptr;
}

// ---- the label card's texts ------------------------------------------------------------

const COLORREF kCardWhite = RGB(255, 255, 255);
const COLORREF kCardBlack = RGB(0, 0, 0);
// The comment is cut after this many bytes, never inside a double-byte character.
const int kCardCommentBytes = 20;

void DrawPartyLabelTexts(HWND window, DibImage* picture, int x, int y, const Label& label,
                         COLORREF color)
{
    {
        // The inner scope ends the PictureDc before the text calls start on the same picture,
        // since GDI allows a bitmap to be selected into one DC at a time.
        PictureDc pdc(window, picture);
        // The icon call takes two subject and owner pairs, the hex first and the party second. A
        // party label puts kNone8 in the hex place, and DrawHexLabelTexts does the reverse.
        DrawLabelIcon(picture, pdc.Get(), x + 8, y + 6, kNone8, label.owner,
                      static_cast<int>(label.subject), label.owner);
    }
    char text[40];
    CopyGameText(text, sizeof text, label.name, 16);
    DrawFontTextOnDib(window, picture, x + 48, y + 8, text, 12, true, color);
    CopyGameText(text, sizeof text, label.weaponName, 16);
    DrawFontTextOnDib(window, picture, x + 48, y + 24, text, 12, true, color);
    // Party ids run in blocks of kPartiesPerNation, one block per nation. Taking off the blocks of
    // the nations before the owner leaves the number within its own: for owner 2, a target of
    // kPartiesPerNation + 5 shows as 5.
    const int slotNumber = static_cast<int>(label.target) - (label.owner - 1) * kPartiesPerNation;
    std::snprintf(text, sizeof text, "%2d", slotNumber);
    DrawFontTextOnDib(window, picture, x + 28, y + 43, text, 12, true, color);
    char letter[4] = "";
    GetExperienceRank(label.experience, letter);
    letter[3] = '\0';
    DrawFontTextOnDib(window, picture, x + 68, y + 43, letter, 12, true, color);
    const unsigned progress = GetExperienceRankProgress(label.experience);
    // kNone8 means there is no progress to show, so the bar is left out altogether.
    if (progress == kNone8)
        return;
    // Blocks start 8 pixels apart and reach 5 to the right, so the third one begins at x + 100.
    // The cap of 16 keeps the last start at x + 204, whatever the progress value is.
    for (unsigned i = 0; i < progress && i < 16; ++i) {
        const int left = x + 84 + 8 * static_cast<int>(i);
        FillRectOnDib(window, picture, left, y + 42, left + 5, y + 52, color);
    }
}

void DrawHexLabelTexts(HWND window, DibImage* picture, int x, int y, const Label& label,
                       COLORREF color)
{
    {
        PictureDc pdc(window, picture);
        DrawLabelIcon(picture, pdc.Get(), x + 8, y + 6, static_cast<int>(label.subject),
                      label.owner, kNone8, label.owner);
    }
    char text[40];
    CopyGameText(text, sizeof text, label.name, 16);
    DrawFontTextOnDib(window, picture, x + 48, y + 8, text, 12, true, color);
    std::snprintf(text, sizeof text, "%d", label.vision);
    DrawFontTextOnDib(window, picture, x + 76, y + 24, text, 12, true, color);
    // The fixed width of five right-aligns the incomes, so their last digits line up from card to
    // card.
    std::snprintf(text, sizeof text, "%5d", label.income);
    DrawFontTextOnDib(window, picture, x + 128, y + 24, text, 12, true, color);
    std::snprintf(text, sizeof text, "Ｘ：%2d，Ｙ：%2d", label.x, label.y);
    DrawFontTextOnDib(window, picture, x + 48, y + 40, text, 12, true, color);
}

// ---- victory label broken -------------------------------------------------------------

void ComposeVictoryPicture(HWND dialog, VictoryState* state)
{
    // The slot is not checked here; ShowVictoryLabelBroken has already refused anything outside
    // the table.
    const Label& label = GetLabelTable()[state->slot];
    state->sheet = new DibImage(kLabelCardSheet);
    RGBQUAD colors[256] = {};
    // The notice picture takes over the sheet's colour table, so the card's pixel values keep
    // their meaning when copied. If the sheet yields no colours, the game's own table is used
    // instead.
    if (state->sheet->DibGetColors(0, 256, colors) == 0) {
        for (int i = 0; i < 256; ++i)
            colors[i] = RGBQUAD{gGameColorTable[i].blue, gGameColorTable[i].green,
                                gGameColorTable[i].red, 0};
    }
    state->picture = new DibImage(dialog, kVictoryNoticeWidth, kVictoryNoticeHeight, colors);
    FillRectOnDib(dialog, state->picture, 0, 0, kVictoryNoticeWidth - 1, kVictoryNoticeHeight - 1,
                  kVictoryBackground);
    // As the label window shows a victory card: live white on its card, broken black.
    const int broken = label.broken == 1 ? 1 : 0;
    // The hex flag picks the sheet column and broken + 1 the row. A live label passes 1 and gets
    // the card at y 320, a broken one passes 2 and gets the card at y 400. The same number then
    // selects the text colour in DrawLabelCard.
    DrawLabelCardPicture(dialog, state->picture, state->sheet, 8, 8, label.isHexLabel ? 1 : 0,
                         broken + 1);
    DrawLabelCard(dialog, state->picture, 8, 8, &label, broken + 1);
    char name[17];
    char line[40];
    std::snprintf(line, sizeof line, "%sの", NationName(label.owner, name));
    const char* lines[3] = {line, "勝利条件ラベルが", "突破されました！"};
    // The three lines start at y 16, 36 and 56, to the right of the card.
    for (int i = 0; i < 3; ++i)
        DrawFontTextOnDib(dialog, state->picture, 220, 16 + 20 * i, lines[i], kVictoryFontSize,
                          true, RGB(0, 0, 0));
}

INT_PTR OnVictoryInit(HWND dialog, VictoryState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    ComposeVictoryPicture(dialog, state);
    // Published after the picture has been composed, so GetVictoryNoticePicture does not hand out
    // a half-drawn one.
    gVictoryShown = state;
    RECT outer = {0, 0, kVictoryNoticeWidth, kVictoryNoticeHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    HWND ok = GetDlgItem(dialog, IDOK);
    RECT r;
    GetWindowRect(ok, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // GetWindowRect gives screen coordinates, but just the button's width and height are used, so
    // no conversion is needed. The button keeps its size, is centred across the client area and
    // ends kOkBottomMargin above its lower edge.
    MoveWindow(ok, (kVictoryNoticeWidth - width) / 2,
               kVictoryNoticeHeight - kOkBottomMargin - height, width, height, FALSE);
    SetTimer(dialog, kVictoryLabelTimerId, kVictoryLabelTimerMs, nullptr);
    return TRUE;
}

void OnVictoryPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const VictoryState* state = StateOf<VictoryState>(dialog);
    if (dc && state && state->picture && state->picture->bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state->picture->bitmap);
        BitBlt(dc, 0, 0, kVictoryNoticeWidth, kVictoryNoticeHeight, memory, 0, 0, SRCCOPY);
        // The picture's bitmap must be out of the memory DC before that DC is deleted, and before
        // the image itself is deleted in OnVictoryDestroy.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(dialog, &ps);
}

void OnVictoryDestroy(HWND dialog)
{
    KillTimer(dialog, kVictoryLabelTimerId);
    VictoryState* state = StateOf<VictoryState>(dialog);
    if (!state)
        return;
    // The test keeps a closing notice from clearing the pointer of another one. It comes before
    // the deletes so that GetVictoryNoticePicture cannot return a freed image.
    if (gVictoryShown == state)
        gVictoryShown = nullptr;
    delete state->picture;
    delete state->sheet;
    state->picture = nullptr;
    state->sheet = nullptr;
}

// The owner for the crash notice: the view frame when it exists, otherwise the main frame.
HWND ViewFrameOrMain()
{
    HWND frame = GetChildWindow(kChildViewFrame);
    return frame ? frame : GetChildWindow(kChildMainFrame);
}

int DialogResult(INT_PTR result)
{
    // Windows reports a dialog that could not be created with -1 or 0. Both come out as 0, so
    // callers cannot tell that from a cancel.
    return result > 0 ? static_cast<int>(result) : 0;
}

} // namespace

// ---- pictures -------------------------------------------------------------------------

bool GetOccupationCell(unsigned kind, POINT* topLeft)
{
    // Maps a kind, counted from the capital, to a cell in a sheet three cells wide. The capital
    // has cell 3, which is column 0 of row 1; the third kind has cell 0, the top-left corner.
    static const int kCellOfKind[kBuildingKindCount] = {3, 4, 0, 1, 2};
    // This range check also guards the table index. On failure topLeft is left unchanged.
    if (kind < kBuildingCapital || kind > kBuildingNavalBase)
        return false;
    const int cell = kCellOfKind[kind - kBuildingCapital];
    topLeft->x = (cell % 3) * kOccupationCellWidth;
    topLeft->y = (cell / 3) * kOccupationCellHeight;
    return true;
}

// The sheet has two columns, chosen by inUse. With kind 0 the row follows the nation, so nation 3
// starts two card heights down; kind 1 is at y 320 and any other kind at 400. The nation must be
// at least 1 for kind 0, since 0 would give a negative row. Any other column value falls back to
// the sheet's corner.
POINT GetLabelCardSource(int inUse, int kind, unsigned nation)
{
    if (inUse != 0 && inUse != 1)
        return POINT{0, 0};
    POINT source;
    source.x = inUse * kLabelCardWidth;
    if (kind == 0)
        source.y = static_cast<int>(nation - 1) * kLabelCardHeight;
    else
        source.y = kind == 1 ? 320 : 400;
    return source;
}

void DrawLabelCardPicture(HWND window, DibImage* image, DibImage* cardImage, int x, int y,
                          int inUse, int kind)
{
    if (!image || !cardImage)
        return;
    unsigned nation = GetGameHeader()->currentNation;
    // A header without a valid current nation uses the first nation's card, which keeps the source
    // row from going negative.
    if (!IsNationNumber(nation))
        nation = 1;
    const POINT source = GetLabelCardSource(inUse, kind, nation);
    JtDIBitBlt(image, x, y, kLabelCardWidth, kLabelCardHeight, cardImage, source.x, source.y, 0);
}

void DrawLabelCard(HWND window, DibImage* picture, int x, int y, const Label* label, int textMode)
{
    if (!picture || !label)
        return;
    // Mode 1 gives white text, and any other value gives black.
    const COLORREF color = textMode == 1 ? kCardWhite : kCardBlack;
    char comment[kLabelCommentBytes];
    CopyGameText(comment, sizeof comment, label->comment, sizeof label->comment);
    TruncateText(comment, kCardCommentBytes - 1);
    DrawFontTextOnDib(window, picture, x + 8, y + 60, comment, 14, true, color);
    // The comment is drawn before this test, so a free label still shows it. Without a target
    // there is no party or hex to describe, and the rest of the card stays blank.
    if (label->target == kLabelTargetFree)
        return;
    if (label->isHexLabel == 0)
        DrawPartyLabelTexts(window, picture, x, y, *label, color);
    else
        DrawHexLabelTexts(window, picture, x, y, *label, color);
}

// ---- the notices ------------------------------------------------------------------------

int ShowFallDialog(HWND owner, unsigned party, int autoClose)
{
    if (!IsPartyId(party))
        return 0;
    // The crash notice brings a minimised main window back, while the occupation and victory
    // notices give up in that case.
    RestoreMainWindow();
    // The two bytes go to the dialog in a block of their own; without it
    // error 120 and no notice.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(FallParam));
    auto* param = static_cast<FallParam*>(LockBlockOrReport(block, kFallTemplate, kErrorFallBlock));
    if (!param)
        return 0;
    param->party = static_cast<uint8_t>(party);
    // Reduced to 0 or 1 before the narrowing, because a plain cast to a byte would turn a value
    // such as 256 into 0.
    param->autoClose = static_cast<uint8_t>(autoClose ? 1 : 0);
    // The call returns after the dialog has closed, so the block can be unlocked and freed right
    // below.
    const int result = DialogResult(
        RunModalDialog(kFallTemplate, owner, FallDlgProc, reinterpret_cast<LPARAM>(param)));
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}

void ShowCrashNotice(unsigned party)
{
    // The two calls bracket the modal notice. ShowFallDialog returns here even when it shows
    // nothing, so the controls are switched back on in that case too.
    EnableUserControls(0, 1);
    ShowFallDialog(ViewFrameOrMain(), party, 1);
    EnableUserControls(1, 1);
}

void ShowRuinDialog(HWND owner, unsigned nation)
{
    // The nation number itself travels in the parameter, so there is nothing to allocate or
    // release.
    RunModalDialog(kRuinTemplate, owner, RuinDlgProc, static_cast<LPARAM>(nation));
}

int ShowOccupationDialog(HWND owner, const Building* building, unsigned buildingIndex)
{
    // Here 0 can mean that the question was not shown at all, because the game was minimised or
    // another program's window was active.
    if (!building || IsMainIconic() || !IsActiveWindowOurs())
        return 0;
    // A local is enough, since the dialog is modal and its last message arrives before this
    // function returns.
    OccupationState state;
    std::memcpy(&state.building, building, sizeof state.building);
    state.index = buildingIndex;
    const INT_PTR result = RunModalDialog(kOccupationTemplate, owner, OccupayionDlgProc,
                                          reinterpret_cast<LPARAM>(&state));
    return DialogResult(result);
}

int ShowVictoryLabelBroken(HWND owner, unsigned labelSlot)
{
    // The early results differ. A slot outside the table gives 0, a minimised game or a foreign
    // active window gives 1 as if the notice had been confirmed, and an inactive application gives
    // 0. A result of 1 therefore does not prove that the notice was seen.
    if (labelSlot >= static_cast<unsigned>(kLabelCount))
        return 0;
    if (IsMainIconic() || !IsActiveWindowOurs())
        return 1;
    if (!IsAppActive())
        return 0;
    VictoryState state;
    state.slot = labelSlot;
    return DialogResult(RunModalDialog(MAKEINTRESOURCEA(IDD_VICTORY_LABEL), owner,
                                       VictoryLabelBrokenDlgProc,
                                       reinterpret_cast<LPARAM>(&state)));
}

void SetOccupationBitmapId(int id)
{
    // Zero restores the built-in picture.
    gOccupationBitmapId = id ? id : kOccupationBitmap;
}

DibImage* GetVictoryNoticePicture()
{
    // The image still belongs to the notice and is deleted when that closes, so the caller must
    // not keep or delete the pointer.
    return gVictoryShown ? gVictoryShown->picture : nullptr;
}

// ---- dialog procedures --------------------------------------------------------------------

INT_PTR CALLBACK FallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnFallInit(dialog, reinterpret_cast<const FallParam*>(lParam));
    case WM_DRAWITEM:
        OnFallDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kFallTimerId))
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_NOTICE_OK)
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        // Harmless when the notice was opened without automatic closing: KillTimer then finds no
        // timer and just fails.
        KillTimer(dialog, kFallTimerId);
        return FALSE;
    default:
        return FALSE;
    }
}

// Esc ends the ruin notice too: without it, a timer that could not be set
// would leave the notice up for ever.
INT_PTR CALLBACK RuinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnRuinInit(dialog, static_cast<unsigned>(lParam));
    case WM_DRAWITEM:
        OnRuinDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kRuinTimerId))
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kRuinTimerId);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK OccupayionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnOccupationInit(dialog, reinterpret_cast<OccupationState*>(lParam));
    case WM_PAINT:
        OnOccupationPaint(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kOccupationTimerId))
            EndDialog(dialog, 1);
        return TRUE;
    // A click on the client area counts as OK, with the same result 1 as the timer.
    case WM_LBUTTONDOWN:
        EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        OnOccupationCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        OnOccupationDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK VictoryLabelBrokenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnVictoryInit(dialog, reinterpret_cast<VictoryState*>(lParam));
    case WM_ERASEBKGND:
        // The picture covers the client area: nothing to erase.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_PAINT:
        OnVictoryPaint(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kVictoryLabelTimerId))
            EndDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, 1);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        OnVictoryDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// The battle prediction and battle result dialogs.
#include "dialogs/battle_dialogs.h"

#include <cstdio>
#include <cstring>

#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "display/icons_win.h"
#include "model/game_data.h"
#include "model/phases.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Shows a battle as a picture painted into an off-screen DIB, which both dialogs copy to the
// window on WM_PAINT. ShowTempBattle builds a record and runs the prediction, whose answer it
// returns; ShowBattleResult runs the outcome on the caller's record. WM_INITDIALOG copies the
// record into a heap state kept under DWLP_USER and paints before the dialog is shown, and
// WM_DESTROY frees that state. The prediction's picture stays as first painted, while a timer in
// the result dialog repaints the machines boxes step by step until it closes the dialog.
const char kBattlePredictionBackdrop[] = "BATTEN";
const char kBattleResultBackdrop[] = "BATTEN1";

namespace {

constexpr int kRecordAllocFailed = 121;
constexpr char kTempBattleTag[] = "TempBattleDialogBox";

constexpr COLORREF kPictureGrey = RGB(191, 191, 191);
constexpr COLORREF kFrameGrey = RGB(127, 127, 127);
constexpr COLORREF kLightGrey = RGB(223, 223, 223);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kTextSize = 12;
constexpr int kTextInset = 4;
constexpr int kWeaponBoxSize = 34;

// Holds only what differs between the sides, the horizontal positions; the rows are the same for
// both and are written out in PaintBattlePicture.
struct SideLayout {
    int iconX;                 // weapon icon box, 34 x 34, top 20
    int valueLeft, valueRight; // attack (20-40) and defence (44-64) boxes
    int nameLeft, nameRight;   // party (70-90) and weapon (93-113) name boxes
    int machinesLeft;          // machines box, top 117
};
// Attacker first, defender second. The arrays of parties and reports use the same side index, so
// the order has to agree with them.
constexpr SideLayout kSides[2] = {
    {44, 109, 162, 44, 158, kBattleAttackerMachinesLeft},
    {350, 263, 316, 273, 387, kBattleDefenderMachinesLeft},
};

// Who each side is: party id (255 none), its nation, machines, weapon.
struct SideParty {
    // False when the id names no party or the party has no weapon. The names are then a single
    // space, the weapon is kNone8 and the numbers are 0.
    bool present;
    int nation;
    int weapon;
    // Stays 0 when the weapon number has no slot in the weapon table, even though the party itself
    // is present.
    int weaponType;
    unsigned machines;
    // Must have room for the whole name field of the party table plus the NUL that LookUpSide
    // adds.
    char name[kBattleNameBytes];
    char weaponName[kBattleNameBytes];
};

// Copies what the dialogs draw out of the party and weapon tables, so the painting code needs no
// table pointers. The defaults are filled in first, which lets every early exit return a drawable,
// empty side.
SideParty LookUpSide(unsigned party)
{
    SideParty s = {};
    std::strcpy(s.name, " ");
    std::strcpy(s.weaponName, " ");
    s.weapon = kNone8;
    const Party* table = GetPartyTable();
    const Weapon* weapons = GetWeaponTable();
    // The order matters: the table pointer and the id are checked before the id is used as an
    // index.
    if (!table || !IsPartyId(party) || table[party].weapon == kNone8)
        return s;
    const Party& p = table[party];
    s.present = true;
    s.nation = static_cast<int>(GetPartyNation(party));
    s.machines = p.machines;
    // The field is copied at its full width and ended by hand, so a name that fills it completely
    // still gets a terminator.
    std::memcpy(s.name, p.name, sizeof p.name);
    s.name[sizeof p.name] = '\0';
    s.weapon = p.weapon;
    // Without a weapon table or a valid slot the party still counts as present and only its weapon
    // name stays blank.
    if (weapons && p.weapon < kWeaponSlots) {
        s.weaponType = weapons[p.weapon].weaponType;
        std::memcpy(s.weaponName, weapons[p.weapon].name, sizeof weapons[p.weapon].name);
        s.weaponName[sizeof weapons[p.weapon].name] = '\0';
    }
    return s;
}

BattleSideReport SideReport(int kind, const BattleRecord& record, int side, const SideParty& party,
                            int step)
{
    // Side 0 is the attacker. Its own result and the opponent's swap places for side 1, so
    // MakeBattleSideReport sees either side from its own point of view.
    const BattleResult& own = side == 0 ? record.attackerResult : record.defenderResult;
    const BattleResult& other = side == 0 ? record.defenderResult : record.attackerResult;
    return MakeBattleSideReport(kind, party.present, own, other, party.machines, step);
}

// One-pixel lines as fills (inclusive coordinates).
void HLine(HDC dc, int left, int right, int y, COLORREF color)
{
    DrawFillRect(dc, left, y, right, y, color);
}

void VLine(HDC dc, int x, int top, int bottom, COLORREF color)
{
    DrawFillRect(dc, x, top, x, bottom, color);
}

// The sunken box (left, top)-(right, bottom) with the text 4 pixels in.
void DrawSunkenBox(HDC dc, int left, int top, int right, int bottom, const char* text)
{
    // Later lines overwrite earlier ones, so the order makes the relief. The grey frame survives
    // only on the left and top once white covers the bottom and right. For the box (44, 20)-(109,
    // 40), black then runs along y 21 and x 45, and light grey along y 39 and x 108.
    DrawFrameRect(dc, left, top, right, bottom, kFrameGrey);
    HLine(dc, left, right, bottom, kWhite);
    VLine(dc, right, top, bottom, kWhite);
    HLine(dc, left + 1, right - 1, top + 1, kBlack);
    VLine(dc, left + 1, top + 1, bottom - 1, kBlack);
    HLine(dc, left + 2, right - 1, bottom - 1, kLightGrey);
    VLine(dc, right - 1, top + 2, bottom - 1, kLightGrey);
    DrawFontTextRect(dc, left + kTextInset, top + 2, right - 2, bottom - 2, text, kTextSize, true,
                     kBlack, DT_LEFT | DT_NOPREFIX);
}

void DrawCaption(HDC dc, int top, int stringId)
{
    char text[64];
    LoadStringInto(stringId, text, sizeof text);
    // The captions use the gap between the sides: the attacker's boxes end at x 162 and the
    // defender's begin at 263.
    DrawFontTextRect(dc, 180, top, 246, top + 20, text, kTextSize, true, kBlack,
                     DT_CENTER | DT_NOPREFIX);
}

// The machines box of a side: frame, fill, icons, then the loss marks.
void DrawMachinesBox(HWND window, DibImage* picture, DibImage* backdrop, int kind, int side,
                     const SideParty& party, const BattleSideReport& report)
{
    const int left = kSides[side].machinesLeft;
    const int top = kBattleMachinesBoxTop;
    {
        // The braces end this PictureDc before the icon and mark calls below, which work on the
        // DibImage directly rather than through a DC.
        PictureDc dc(window, picture);
        if (!dc.Get())
            return;
        // Only a prediction with a party present gets the white box; an absent side, and both
        // sides of a result, are filled grey.
        const bool white = kind == kBattlePrediction && party.present;
        DrawFillRect(dc.Get(), left, top, left + kBattleMachinesBoxWidth - 1,
                     top + kBattleMachinesBoxHeight - 1, white ? kWhite : kFrameGrey);
        DrawFrameRect(dc.Get(), left, top, left + kBattleMachinesBoxWidth - 1,
                      top + kBattleMachinesBoxHeight - 1, kBlack);
    }
    // Icons fill the box row by row: the remainder gives the column and the quotient the row, so
    // icon kBattleIconsPerRow is the first of the second row.
    for (int i = 0; i < report.icons; ++i) {
        const int x = left + kBattleIconInsetX + (i % kBattleIconsPerRow) * kBattleIconColumn;
        const int y = top + kBattleIconInsetY + (i / kBattleIconsPerRow) * kBattleIconRow;
        DrawPartyIconToDib(picture, x, y, party.weaponType, party.nation);
    }
    // Uses the same grid as the icons and also starts at index 0, so the marks land on the first
    // icons. They have to come after the icons or they would be painted over. The mark's pixels
    // are copied from the backdrop image, and without one no marks appear.
    for (int i = 0; i < report.marks; ++i) {
        const int x = left + kBattleIconInsetX + (i % kBattleIconsPerRow) * kBattleIconColumn;
        const int y = top + kBattleIconInsetY + (i / kBattleIconsPerRow) * kBattleIconRow;
        if (backdrop)
            JtDIBitBlt(picture, x, y, kBattleLossMarkSize, kBattleLossMarkSize, backdrop, 0, 0, 0);
    }
}

// Paints the complete picture for either kind. Both sides are looked up and reported on before any
// drawing, so the value boxes and the machines boxes show the same numbers. reports receives the
// two side reports when it is not null; an early return leaves it as it was.
void PaintBattlePicture(HWND window, int kind, DibImage* picture, DibImage* backdrop,
                        const BattleRecord* record, int step, BattleSideReport* reports)
{
    if (!picture || picture->Empty() || !record)
        return;
    const SideParty parties[2] = {LookUpSide(record->attacker), LookUpSide(record->defender)};
    BattleSideReport sides[2];
    for (int side = 0; side < 2; ++side)
        sides[side] = SideReport(kind, *record, side, parties[side], step);
    {
        // This DC must be finished before the loop further down, because DrawMachinesBox opens its
        // own PictureDc on the same picture and GDI lets a bitmap be selected into only one DC at
        // a time.
        PictureDc dc(window, picture);
        HDC hdc = dc.Get();
        if (!hdc)
            return;
        DrawFillRect(hdc, 0, 0, kBattlePictureWidth - 1, kBattlePictureHeight - 1, kPictureGrey);
        const bool prediction = kind == kBattlePrediction;
        DrawCaption(hdc, 20, prediction ? IDS_EXPECTED_ATTACK : IDS_ATTACK);
        DrawCaption(hdc, 46, prediction ? IDS_EXPECTED_DEFENCE : IDS_DEFENCE);
        DrawCaption(hdc, 70, IDS_PARTY_NAME);
        DrawCaption(hdc, 96, IDS_WEAPON_NAME);
        for (int side = 0; side < 2; ++side) {
            const SideLayout& at = kSides[side];
            const SideParty& party = parties[side];
            // The coordinates are inclusive, hence the -1: the attacker's 34 pixel box covers x 44
            // to 77, and the icon starts one pixel inside the frame at (45, 21).
            DrawFrameRect(hdc, at.iconX, 20, at.iconX + kWeaponBoxSize - 1, 20 + kWeaponBoxSize - 1,
                          kBlack);
            if (party.present)
                DrawWeaponIcon(hdc, at.iconX + 1, 21, party.weapon, party.nation);
            DrawSunkenBox(hdc, at.valueLeft, 20, at.valueRight, 40, sides[side].attack);
            DrawSunkenBox(hdc, at.valueLeft, 44, at.valueRight, 64, sides[side].defence);
            DrawSunkenBox(hdc, at.nameLeft, 70, at.nameRight, 90, party.name);
            DrawSunkenBox(hdc, at.nameLeft, 93, at.nameRight, 113, party.weaponName);
        }
    }
    for (int side = 0; side < 2; ++side)
        DrawMachinesBox(window, picture, backdrop, kind, side, parties[side], sides[side]);
    if (reports) {
        reports[0] = sides[0];
        reports[1] = sides[1];
    }
}

// Only the two machines boxes, with the marks of step.
void PaintMachinesBoxes(HWND window, BattleDialogState* state, int step)
{
    // The parties are looked up afresh for each step, while the battle figures come from the
    // record copied when the dialog opened.
    const SideParty parties[2] = {LookUpSide(state->record.attacker),
                                  LookUpSide(state->record.defender)};
    for (int side = 0; side < 2; ++side) {
        // The stored reports follow the drawing, so GetBattleDialogState shows the step that was
        // painted last.
        state->sides[side] = SideReport(state->kind, state->record, side, parties[side], step);
        DrawMachinesBox(window, state->picture, state->backdrop, state->kind, side, parties[side],
                        state->sides[side]);
    }
}

// ---- the dialogs ----------------------------------------------------------------

BattleDialogState* StateOf(HWND dialog)
{
    // Null until OpenBattleState has stored the pointer and again once CloseBattleState has
    // cleared it. Messages can arrive at both times, so the paint and result timer handlers check
    // for it.
    return reinterpret_cast<BattleDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The client sized to the picture (plus frame and caption).
void SizeClientToPicture(HWND dialog)
{
    // AdjustWindowRectEx grows the rectangle outward around the client area, which can make left
    // and top negative. The window size is therefore taken from the differences, not from right
    // and bottom.
    RECT r = {0, 0, kBattlePictureWidth, kBattlePictureHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates the state and hands its ownership to the dialog through DWLP_USER. Both images are made
// here and released together with the state in CloseBattleState.
BattleDialogState* OpenBattleState(HWND dialog, int kind, const BattleRecord* record)
{
    BattleDialogState* s = new BattleDialogState();
    s->kind = kind;
    // A full copy, so that later repaints do not depend on the caller's record.
    s->record = *record;
    // Set for both kinds, but only the result's timer moves it on.
    s->step = kBattleResultFirstStep;
    s->backdrop =
        new DibImage(kind == kBattlePrediction ? kBattlePredictionBackdrop : kBattleResultBackdrop);
    s->picture = new DibImage(dialog, kBattlePictureWidth, kBattlePictureHeight,
                              reinterpret_cast<const RGBQUAD*>(gGameColorTable));
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
    return s;
}

void CloseBattleState(HWND dialog)
{
    BattleDialogState* s = StateOf(dialog);
    // Cleared before the deletes, so a later StateOf gives null instead of a pointer to freed
    // memory.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    if (!s)
        return;
    delete s->picture;
    delete s->backdrop;
    delete s;
}

INT_PTR OnBattlePaint(HWND dialog)
{
    BattleDialogState* s = StateOf(dialog);
    // Nothing is drawn afresh here; the finished picture is passed on, or a null bitmap when there
    // is no state.
    PaintWindowBitmap(dialog, s && s->picture ? s->picture->DibGetHBitmap() : nullptr);
    return TRUE;
}

// Sizing comes before centring, which depends on the final size, and painting comes before
// ShowWindow, so the first WM_PAINT already finds a complete picture.
INT_PTR OnTempBattleInit(HWND dialog, LPARAM lParam)
{
    LayoutDialogFromTemplate(dialog, IDD_BATTLE_PREDICTION);
    SizeClientToPicture(dialog);
    BattleDialogState* s =
        OpenBattleState(dialog, kBattlePrediction, reinterpret_cast<const BattleRecord*>(lParam));
    PaintBattlePicture(dialog, kBattlePrediction, s->picture, s->backdrop, &s->record, s->step,
                       s->sides);
    CenterWindowOnScreen(dialog);
    ShowWindow(dialog, SW_SHOW);
    // With the delegate flag set nobody has to answer: the timer ends the dialog with 1, the same
    // result as OK.
    if (GetDelegateFlag())
        SetTimer(dialog, kBattlePredictionTimer, kBattlePredictionDelegateMs, nullptr);
    return TRUE;
}

// The end code is the player's answer, 1 to go ahead and 0 to cancel, and becomes the return value
// of ShowTempBattle.
void OnTempBattleCommand(HWND dialog, int id)
{
    if (id == IDC_BATTLE_OK || id == IDOK)
        EndDialog(dialog, 1);
    else if (id == IDC_BATTLE_CANCEL || id == IDCANCEL)
        EndDialog(dialog, 0);
}

void OnTempBattleTimer(HWND dialog, WPARAM id)
{
    if (id != kBattlePredictionTimer)
        return;
    // A window timer repeats until it is killed, so it is stopped at its first tick.
    KillTimer(dialog, kBattlePredictionTimer);
    EndDialog(dialog, 1);
}

// The result's OK button at the horizontal centre, its top 80 pixels above
// the client's bottom: between the two machines boxes.
void PlaceResultOkButton(HWND dialog)
{
    HWND ok = GetDlgItem(dialog, IDC_BATTLE_OK);
    if (!ok)
        return;
    RECT button;
    // Only the width is taken from the screen rectangle, so no conversion to client coordinates is
    // needed.
    GetWindowRect(ok, &button);
    const int width = button.right - button.left;
    SetWindowPos(ok, nullptr, (kBattlePictureWidth - width) / 2,
                 kBattlePictureHeight - kBattleResultButtonRise, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Follows the order of the prediction's setup, but starts its timer unconditionally, because here
// the timer drives the loss marks as well as the closing.
INT_PTR OnBattleResultInit(HWND dialog, LPARAM lParam)
{
    LayoutDialogFromTemplate(dialog, IDD_BATTLE_RESULT);
    SizeClientToPicture(dialog);
    PlaceResultOkButton(dialog);
    BattleDialogState* s =
        OpenBattleState(dialog, kBattleOutcome, reinterpret_cast<const BattleRecord*>(lParam));
    PaintBattlePicture(dialog, kBattleOutcome, s->picture, s->backdrop, &s->record, s->step,
                       s->sides);
    CenterWindowOnScreen(dialog);
    ShowWindow(dialog, SW_SHOW);
    SetTimer(dialog, kBattleResultTimer, kBattleResultSlowMs, nullptr);
    return TRUE;
}

// Plays the result forward. AdvanceBattleResultStep moves the stored step and answers with what to
// do: close, change the timer period, redraw, or the last two together.
void OnBattleResultTimer(HWND dialog, WPARAM id)
{
    BattleDialogState* s = StateOf(dialog);
    if (id != kBattleResultTimer || !s)
        return;
    const BattleResultTick tick = AdvanceBattleResultStep(&s->step);
    if (tick.close) {
        KillTimer(dialog, kBattleResultTimer);
        EndDialog(dialog, 1);
        return;
    }
    // SetTimer with the same window and id replaces the running timer, so this changes the period
    // without adding a second timer. A period of 0 leaves the current one running.
    if (tick.timerMs)
        SetTimer(dialog, kBattleResultTimer, static_cast<UINT>(tick.timerMs), nullptr);
    if (tick.redraw) {
        // Only the machines boxes change between steps, so the rest of the picture is left alone.
        // The picture has to be updated before the window is invalidated, and UpdateWindow then
        // paints at once instead of waiting for the message queue to run empty.
        PaintMachinesBoxes(dialog, s, tick.drawStep);
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
    }
}

// OK and Cancel do the same here, since a finished battle leaves nothing to decline. The timer
// stops first so that no further step is played while the dialog closes.
void OnBattleResultCommand(HWND dialog, int id)
{
    if (id == IDC_BATTLE_OK || id == IDOK || id == IDCANCEL) {
        KillTimer(dialog, kBattleResultTimer);
        EndDialog(dialog, 1);
    }
}

} // namespace

void PaintTempBattle(HWND dialog, DibImage* picture, DibImage* backdrop, const BattleRecord* record,
                     int step)
{
    PaintBattlePicture(dialog, kBattlePrediction, picture, backdrop, record, step, nullptr);
}

void PaintBattleResult(HWND dialog, DibImage* picture, DibImage* backdrop,
                       const BattleRecord* record, int step)
{
    PaintBattlePicture(dialog, kBattleOutcome, picture, backdrop, record, step, nullptr);
}

// The pointer is only lent: the state belongs to the dialog and is deleted when the window is
// destroyed.
const BattleDialogState* GetBattleDialogState(HWND dialog)
{
    return IsWindow(dialog) ? StateOf(dialog) : nullptr;
}

// Returns 1 to go ahead with the attack and 0 to drop it. When either activity check fails no
// dialog appears and the answer is 1; when the record cannot be allocated an error is shown and
// the answer is 0.
int ShowTempBattle(HWND owner, unsigned attacker, unsigned defender,
                   const BattleResult* attackerResult, const BattleResult* defenderResult)
{
    if (!IsActiveWindowOurs() || !IsAppActive())
        return 1;
    // Zero-filled, so a side whose result pointer is null shows zero results. A movable block has
    // an address only while locked, so it stays locked until the dialog has ended.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BattleRecord));
    BattleRecord* record = block ? static_cast<BattleRecord*>(GlobalLock(block)) : nullptr;
    if (!record) {
        if (block)
            GlobalFree(block);
        GameNotices()->ErrorMessageBox(kRecordAllocFailed, kTempBattleTag);
        return 0;
    }
    record->attacker = static_cast<uint8_t>(attacker);
    record->defender = static_cast<uint8_t>(defender);
    if (attackerResult)
        record->attackerResult = *attackerResult;
    if (defenderResult)
        record->defenderResult = *defenderResult;
    // The call is modal and returns only after the dialog is gone, which is why the block can be
    // freed straight after it.
    const INT_PTR result = RunModalDialog(MAKEINTRESOURCEA(IDD_BATTLE_PREDICTION), owner,
                                          TempBattleDlgProc, reinterpret_cast<LPARAM>(record));
    GlobalUnlock(block);
    GlobalFree(block);
    // Any end code other than 1 counts as a refusal.
    return result == 1 ? 1 : 0;
}

int ShowBattleResult(HWND owner, const BattleRecord* record)
{
    // The order of the checks decides the answer: an inactive program gives 1 whatever window is
    // active, and 0 is left for an active program whose active window fails the second check.
    if (!IsAppActive())
        return 1;
    if (!IsActiveWindowOurs())
        return 0;
    if (!record)
        return 1;
    RunModalDialog(MAKEINTRESOURCEA(IDD_BATTLE_RESULT), owner, BattleResultDlgProc,
                   reinterpret_cast<LPARAM>(record));
    return 1;
}

// Returns TRUE for the messages it handles and FALSE for the rest, which leaves those to the
// dialog manager's default handling.
INT_PTR CALLBACK TempBattleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnTempBattleInit(dialog, lParam);
    case WM_PAINT:
        return OnBattlePaint(dialog);
    case WM_ERASEBKGND:
        // A dialog procedure passes a message's real result through DWLP_MSGRESULT. The 1 says the
        // background is already erased, which avoids a flash of background before the picture
        // covers the client.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_TIMER:
        OnTempBattleTimer(dialog, wParam);
        return TRUE;
    case WM_COMMAND:
        OnTempBattleCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // Covers every way of closing, including those that did not pass through the timer
        // handler; killing a timer that is not running does no harm. It comes before the state is
        // freed.
        KillTimer(dialog, kBattlePredictionTimer);
        CloseBattleState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// Built like TempBattleDlgProc, with the result's own setup, timer and commands; painting,
// background and cleanup are shared.
INT_PTR CALLBACK BattleResultDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnBattleResultInit(dialog, lParam);
    case WM_PAINT:
        return OnBattlePaint(dialog);
    case WM_ERASEBKGND:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_TIMER:
        OnBattleResultTimer(dialog, wParam);
        return TRUE;
    case WM_COMMAND:
        OnBattleResultCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // Stopped before the state goes, because the tick handler works on that state.
        KillTimer(dialog, kBattleResultTimer);
        CloseBattleState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// Puts the prediction's values into a dialog's controls as text instead of drawing them. They come
// from the same LookUpSide and SideReport calls as the picture, so the two agree.
void FillTempBattleControls(HWND dialog, const BattleRecord* record)
{
    if (!record)
        return;
    const SideParty parties[2] = {LookUpSide(record->attacker), LookUpSide(record->defender)};
    // Each array is indexed by side, attacker first, to match parties.
    const int machines[2] = {IDC_TEMP_BATTLE_ATTACKER_MACHINES, IDC_TEMP_BATTLE_DEFENDER_MACHINES};
    const int names[2] = {IDC_TEMP_BATTLE_ATTACKER_PARTY, IDC_TEMP_BATTLE_DEFENDER_PARTY};
    const int weapons[2] = {IDC_TEMP_BATTLE_ATTACKER_WEAPON, IDC_TEMP_BATTLE_DEFENDER_WEAPON};
    const int attacks[2] = {IDC_TEMP_BATTLE_ATTACKER_ATTACK, IDC_TEMP_BATTLE_DEFENDER_ATTACK};
    const int defences[2] = {IDC_TEMP_BATTLE_ATTACKER_DEFENCE, IDC_TEMP_BATTLE_DEFENDER_DEFENCE};
    for (int side = 0; side < 2; ++side) {
        const BattleSideReport r = SideReport(kBattlePrediction, *record, side, parties[side], 1);
        char count[8];
        std::snprintf(count, sizeof count, "%u", parties[side].machines);
        SetDlgItemTextA(dialog, machines[side], count);
        SetDlgItemTextA(dialog, names[side], parties[side].name);
        SetDlgItemTextA(dialog, weapons[side], parties[side].weaponName);
        SetDlgItemTextA(dialog, attacks[side], r.attack);
        SetDlgItemTextA(dialog, defences[side], r.defence);
    }
}

// The environment settings dialog and its four pages.
#include "dialogs/env_settings.h"

#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "model/settings.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// Runs the environment settings dialog: a tab control with four page dialogs, all editing one
// working copy of gEnvSettings. The copy is loaded before the pages are created, because each page
// fills its controls from it while it is being created. A change to a control goes into the copy
// at once, mostly through tables that tie control ids to byte offsets. OK and Apply write the copy
// back and notify the main frame; Cancel drops it. The copy, the page handles and the tab font are
// shared by the whole file and last until WM_DESTROY, so one dialog can be open at a time.
constexpr int kTabFontSize = 12;
constexpr int kTabLeft = 7;
constexpr int kTabTop = 7;
// This and the height below are taken off the dialog's outer size, caption and borders included,
// not off its client area.
constexpr int kTabWidthLess = 23;
constexpr int kTabHeightLess = 76;
constexpr int kPageLeft = 4;
constexpr int kPageTop = 20;
constexpr int kSampleInset = 8;
constexpr int kSampleTerrain = 1; // plains
constexpr int kSampleNation = 1;
constexpr int kSampleWeapon = 0;

// Owned by the dialog: allocated in OnEnvInit, freed in OnEnvDestroy, null at other times. Code
// that reads it must allow for null.
EnvSettings* gEnvSettingsEdit = nullptr;
// Indexed by tab number. An entry stays null when its page could not be created.
HWND gEnvSettingsPages[kEnvPageCount] = {};
HFONT gEnvTabFont = nullptr;

// One control of a page and the switch byte it edits: a check box stores 1
// or 0, a radio button its value when it is the one selected.
enum ControlKind { kCheck, kRadio };
// The table entries reach the settings as single bytes, so a field named here must be one byte
// wide. Radio buttons of one group share an offset and differ in value.
struct SwitchControl {
    int id;
    ControlKind kind;
    size_t byte; // offset in EnvSettings
    // Used for radio buttons; a check box ignores it.
    uint8_t value;
};

const SwitchControl kBattleControls[] = {
    {IDC_ENV_REAL_FIGHT, kCheck, offsetof(EnvSettings, realFightSw), 1},
    {IDC_ENV_REAL_FIGHT_FULL, kRadio, offsetof(EnvSettings, realFightStatus), 0},
    {IDC_ENV_REAL_FIGHT_SIMPLE, kRadio, offsetof(EnvSettings, realFightStatus), 1},
    {IDC_ENV_OTHER_BATTLES, kCheck, offsetof(EnvSettings, otherCountriesRealFightSw), 1},
};
const SwitchControl kMapControls[] = {
    {IDC_ENV_COUNTS, kCheck, offsetof(EnvSettings, cntSw), 1},
    {IDC_ENV_BOMBS, kCheck, offsetof(EnvSettings, bombSw), 1},
    {IDC_ENV_PARTY_LABELS, kCheck, offsetof(EnvSettings, partySw), 1},
    {IDC_ENV_BUILDING_LABELS, kCheck, offsetof(EnvSettings, buildSw), 1},
    {IDC_ENV_VICTORY_LABELS, kCheck, offsetof(EnvSettings, winSw), 1},
    {IDC_ENV_LABEL_SMALL, kRadio, offsetof(EnvSettings, fontStatus), 0},
    {IDC_ENV_LABEL_LARGE, kRadio, offsetof(EnvSettings, fontStatus), 1},
};
// Two independent radio groups live in this table: picking IDC_ENV_DOCK_FREE stores 2 in
// windowStatus and leaves posStatus alone.
const SwitchControl kWindowControls[] = {
    {IDC_ENV_DOCKING, kCheck, offsetof(EnvSettings, windowSw), 1},
    {IDC_ENV_DOCK_TOP, kRadio, offsetof(EnvSettings, windowStatus), 0},
    {IDC_ENV_DOCK_BOTTOM, kRadio, offsetof(EnvSettings, windowStatus), 1},
    {IDC_ENV_DOCK_FREE, kRadio, offsetof(EnvSettings, windowStatus), 2},
    {IDC_ENV_PALETTE_TOP_LEFT, kRadio, offsetof(EnvSettings, posStatus), 0},
    {IDC_ENV_PALETTE_BOTTOM_LEFT, kRadio, offsetof(EnvSettings, posStatus), 1},
    {IDC_ENV_PALETTE_TOP_RIGHT, kRadio, offsetof(EnvSettings, posStatus), 2},
    {IDC_ENV_PALETTE_BOTTOM_RIGHT, kRadio, offsetof(EnvSettings, posStatus), 3},
};
// The two chime lists are not here, since they store a list index and not a checked state;
// SoundPageDlgProc handles them itself.
const SwitchControl kSoundControls[] = {
    {IDC_ENV_MUSIC, kCheck, offsetof(EnvSettings, musicSw), 1},
    {IDC_ENV_SOUND_EFFECTS, kCheck, offsetof(EnvSettings, soundEffectSw), 1},
    {IDC_ENV_CHIME, kCheck, offsetof(EnvSettings, chimeSw), 1},
};

// Takes the array by reference, so the count comes from the table itself and passing a bare
// pointer does not compile.
template <size_t N> constexpr size_t CountOf(const SwitchControl (&)[N])
{
    return N;
}

uint8_t* EditByte(size_t byte)
{
    return gEnvSettingsEdit ? reinterpret_cast<uint8_t*>(gEnvSettingsEdit) + byte : nullptr;
}

// Every control of the page set from the copy.
void SetPageControls(HWND page, const SwitchControl* controls, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* byte = EditByte(controls[i].byte);
        if (!byte)
            return;
        // A check box is on for any non-zero byte, a radio button for its exact value: posStatus 2
        // checks IDC_ENV_PALETTE_TOP_RIGHT and clears the other three. A value that no button has
        // leaves the group with none checked.
        const bool on = controls[i].kind == kCheck ? *byte != 0 : *byte == controls[i].value;
        // CheckDlgButton sends no click notification, so filling the page does not write back into
        // the copy.
        CheckDlgButton(page, controls[i].id, on ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The control's new state into the copy; false when id is not one of them.
bool StorePageControl(HWND page, int id, const SwitchControl* controls, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (controls[i].id != id)
            continue;
        uint8_t* byte = EditByte(controls[i].byte);
        // The state is read from the button and not worked out from the notification, so handling
        // a further notification for the same control just stores the same value again.
        const bool checked = IsDlgButtonChecked(page, id) == BST_CHECKED;
        if (byte && controls[i].kind == kCheck)
            *byte = checked ? 1 : 0;
        else if (byte && checked)
            *byte = controls[i].value;
        // True means the id belongs to the page, even when there was no copy to write to.
        return true;
    }
    return false;
}

void EnableControls(HWND page, const int* ids, size_t count, bool on)
{
    for (size_t i = 0; i < count; ++i)
        EnableWindow(GetDlgItem(page, ids[i]), on ? TRUE : FALSE);
}

bool IsChecked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// Only the enabled state changes. The bytes for the dependent controls keep their values, so the
// earlier choice is back when the box is checked again.
void UpdateBattleControls(HWND page)
{
    static const int kIds[] = {IDC_ENV_REAL_FIGHT_FULL, IDC_ENV_REAL_FIGHT_SIMPLE,
                               IDC_ENV_OTHER_BATTLES};
    EnableControls(page, kIds, 3, IsChecked(page, IDC_ENV_REAL_FIGHT));
}

// The palette position buttons do not depend on docking and stay as they are.
void UpdateDockingControls(HWND page)
{
    static const int kIds[] = {IDC_ENV_DOCK_TOP, IDC_ENV_DOCK_BOTTOM, IDC_ENV_DOCK_FREE};
    EnableControls(page, kIds, 3, IsChecked(page, IDC_ENV_DOCKING));
}

// ---- the dialog -----------------------------------------------------------------

void NotifyMainFrame(HWND dialog)
{
    // The settings must be stored before the message goes out, so that the frame finds the new
    // values in gEnvSettings. The message is sent even when nothing changed, with 0 in wParam, and
    // SendMessageA returns after the frame has handled it.
    const int changed = StoreEnvSettings(dialog);
    SendMessageA(FrameMainWindow(), UM_ENV_SETTINGS_CHANGED, static_cast<WPARAM>(changed), 0);
}

INT_PTR OnEnvInit(HWND dialog)
{
    gEnvSettingsEdit = new (std::nothrow) EnvSettings;
    if (!gEnvSettingsEdit) {
        // EndDialog during WM_INITDIALOG closes the dialog before it starts to take input; no page
        // exists yet at this point.
        EndDialog(dialog, 1);
        return TRUE;
    }
    std::memset(gEnvSettingsEdit, 0, sizeof *gEnvSettingsEdit);
    // Must come before CreateEnvSettingsPages, or the pages would show the zeroed copy.
    LoadEnvSettingsCopy(dialog);
    RECT r;
    GetWindowRect(dialog, &r);
    MoveWindowToCenter(dialog, r.right - r.left, r.bottom - r.top, SWP_NOREDRAW);
    CreateEnvSettingsPages(dialog);
    if (!gEnvTabFont)
        gEnvTabFont = CreateGameFont(kTabFontSize, true, false);
    // The tab control is made by CreateEnvSettingsPages, so the font can be set only after that
    // call.
    SendDlgItemMessageA(dialog, kIdEnvTab, WM_SETFONT, reinterpret_cast<WPARAM>(gEnvTabFont), TRUE);
    // Page 0 matches the tab that a new tab control selects first, and the call hides the other
    // pages.
    ShowEnvSettingsPage(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

void OnEnvNotify(HWND dialog, const NMHDR* notice)
{
    if (!notice || notice->idFrom != static_cast<UINT_PTR>(kIdEnvTab) ||
        notice->code != static_cast<UINT>(TCN_SELCHANGE))
        return;
    // TCN_SELCHANGE arrives after the selection has moved, so this is the new tab. A result of -1
    // would leave all pages hidden.
    const int selected =
        static_cast<int>(SendDlgItemMessageA(dialog, kIdEnvTab, TCM_GETCURSEL, 0, 0));
    ShowEnvSettingsPage(dialog, selected);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

// Handles the dialog's own buttons; the controls on a page report to that page's procedure.
void OnEnvCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK:
        NotifyMainFrame(dialog);
        EndDialog(dialog, 1);
        break;
    // The dialog stays open and the copy stays in use. Since both sets are now equal, a following
    // OK without edits reports no change.
    case IDC_ENV_APPLY:
        NotifyMainFrame(dialog);
        break;
    // Edits since the last Apply are lost with the copy; what Apply has stored stays in force.
    case IDCANCEL:
        EndDialog(dialog, 2);
        break;
    default:
        break;
    }
}

// Every pointer is cleared as well as freed, so the accessors return null after closing and the
// next opening starts afresh.
void OnEnvDestroy()
{
    if (gEnvTabFont) {
        DeleteObject(gEnvTabFont);
        gEnvTabFont = nullptr;
    }
    delete gEnvSettingsEdit;
    gEnvSettingsEdit = nullptr;
    for (HWND& page : gEnvSettingsPages)
        page = nullptr;
}

// ---- the pages --------------------------------------------------------------------

void FillSoundLists(HWND page)
{
    HWND count = GetDlgItem(page, IDC_ENV_CHIME_COUNT);
    for (int i = 1; i <= kEnvChimeCountMax; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", i);
        SendMessageA(count, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    const int chimes = gEnvSettingsEdit ? gEnvSettingsEdit->chimeCnt : 1;
    // The list starts at 1 and its indexes at 0, so a count of 3 selects index 2. A stored 0 gives
    // -1, which clears the selection.
    SendMessageA(count, CB_SETCURSEL, static_cast<WPARAM>(chimes - 1), 0);
    HWND select = GetDlgItem(page, IDC_ENV_CHIME_SELECT);
    char text[24];
    std::snprintf(text, sizeof text, "チャイム%02d", 1);
    SendMessageA(select, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // With a single entry there is nothing to choose. A stored index other than 0 shows no
    // selection, and the byte itself is kept.
    EnableWindow(select, FALSE);
    const int chosen = gEnvSettingsEdit ? gEnvSettingsEdit->chimeSelect : 0;
    SendMessageA(select, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// A list's selection into its byte (plus add); nothing while none is selected.
void StoreListSelection(HWND page, int id, uint8_t* byte, int add)
{
    const LRESULT selected = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    // The add turns an index back into the stored value: index 2 with add 1 stores 3 as the chime
    // count.
    if (byte && selected != CB_ERR)
        *byte = static_cast<uint8_t>(selected + add);
}

// The sample hex of the palette position buttons, inside the hidden frame.
void PaintWindowSample(HWND page)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it and EndPaint, WM_PAINT would keep
    // coming.
    HDC dc = BeginPaint(page, &ps);
    if (!dc)
        return;
    SelectGamePalette(dc);
    RECT frame;
    HWND sample = GetDlgItem(page, IDC_ENV_SAMPLE_FRAME);
    if (sample && GetWindowRect(sample, &frame)) {
        // The frame's rectangle is in screen coordinates, while the device context draws in the
        // page's client coordinates.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&frame), 2);
        DrawTerrainCell(dc, frame.left + kSampleInset, frame.top + kSampleInset, kSampleTerrain,
                        kSampleNation, kSampleWeapon, kSampleNation);
    }
    EndPaint(page, &ps);
}

} // namespace

int RunEnvSettingsDialog(HWND owner)
{
    // The dialog's own result is dropped, so the caller gets 1 after OK and Cancel alike; a change
    // is reported through the message to the main frame.
    RunModalDialog(MAKEINTRESOURCEA(IDD_ENV_SETTINGS), owner, EnvSettingsDlgProc, 0);
    return 1;
}

INT_PTR CALLBACK EnvSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnEnvInit(dialog);
    case WM_NOTIFY:
        OnEnvNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnEnvCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        OnEnvDestroy();
        return TRUE;
    default:
        return FALSE;
    }
}

HWND CreateTabControl(HWND parent, int id, int x, int y, int width, int height)
{
    // Registers the tab control's window class, without which CreateWindowExA could fail.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    return CreateWindowExA(0, WC_TABCONTROLA, "",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

void CreateEnvSettingsPages(HWND dialog)
{
    // The order must match the captions from IDS_ENV_FIRST_TAB and the templates from
    // IDD_ENV_BATTLE_PAGE, as the same n picks all three; both id ranges must be consecutive.
    static const DLGPROC kProcs[kEnvPageCount] = {BattleDisplayPageDlgProc, MapDisplayPageDlgProc,
                                                  WindowPageDlgProc, SoundPageDlgProc};
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A dialog 400 pixels wide and 400 high gets a tab control of 377 by 324.
    HWND tab =
        CreateTabControl(dialog, kIdEnvTab, 0, 0, width - kTabWidthLess, height - kTabHeightLess);
    // Without the tab there are no pages, but the dialog still opens and its buttons work.
    if (!tab)
        return;
    SetWindowPos(tab, nullptr, kTabLeft, kTabTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int n = 0; n < kEnvPageCount; ++n) {
        char caption[kEnvTabCaptionBytes];
        LoadStringInto(IDS_ENV_FIRST_TAB + n, caption, sizeof caption);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    }
    for (int n = 0; n < kEnvPageCount; ++n) {
        // The page's WM_INITDIALOG runs inside this call, so it reads the copy before its handle
        // is in gEnvSettingsPages.
        HWND page =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ENV_BATTLE_PAGE + n),
                               tab, kProcs[n], 0);
        gEnvSettingsPages[n] = page;
        if (page)
            SetWindowPos(page, nullptr, kPageLeft, kPageTop, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Hides every page before showing one, so two never overlap. An n out of range, or a page that was
// not created, leaves none visible.
void ShowEnvSettingsPage(HWND dialog, int n)
{
    for (HWND page : gEnvSettingsPages)
        if (page)
            ShowWindow(page, SW_HIDE);
    if (n >= 0 && n < kEnvPageCount && gEnvSettingsPages[n])
        ShowWindow(gEnvSettingsPages[n], SW_SHOW);
}

void LoadEnvSettingsCopy(HWND dialog)
{
    if (gEnvSettingsEdit)
        std::memcpy(gEnvSettingsEdit, &gEnvSettings, sizeof gEnvSettings);
}

int StoreEnvSettings(HWND dialog)
{
    if (!gEnvSettingsEdit)
        return 0;
    // Compared before the copy is written, since afterwards the two would always be equal. The
    // copy began as a byte copy of the whole structure, so comparing raw bytes finds just the
    // edits.
    const int changed = std::memcmp(gEnvSettingsEdit, &gEnvSettings, sizeof gEnvSettings) != 0;
    std::memcpy(&gEnvSettings, gEnvSettingsEdit, sizeof gEnvSettings);
    return changed;
}

INT_PTR CALLBACK BattleDisplayPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPageControls(page, kBattleControls, CountOf(kBattleControls));
        // Reads the check box, so it has to follow SetPageControls.
        UpdateBattleControls(page);
        return TRUE;
    case WM_COMMAND:
        // Returning FALSE for an unknown id leaves the command to the dialog's default handling.
        if (!StorePageControl(page, LOWORD(wParam), kBattleControls, CountOf(kBattleControls)))
            return FALSE;
        if (LOWORD(wParam) == IDC_ENV_REAL_FIGHT)
            UpdateBattleControls(page);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK MapDisplayPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPageControls(page, kMapControls, CountOf(kMapControls));
        UpdateLabelSizeButtons(page);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (!StorePageControl(page, id, kMapControls, CountOf(kMapControls)))
            return FALSE;
        // These three boxes decide whether the size buttons are usable; the counts and bombs boxes
        // have no part in it.
        if (id == IDC_ENV_PARTY_LABELS || id == IDC_ENV_BUILDING_LABELS ||
            id == IDC_ENV_VICTORY_LABELS)
            UpdateLabelSizeButtons(page);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK WindowPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPageControls(page, kWindowControls, CountOf(kWindowControls));
        UpdateDockingControls(page);
        return TRUE;
    case WM_COMMAND:
        if (!StorePageControl(page, LOWORD(wParam), kWindowControls, CountOf(kWindowControls)))
            return FALSE;
        if (LOWORD(wParam) == IDC_ENV_DOCKING)
            UpdateDockingControls(page);
        return TRUE;
    case WM_PAINT:
        // Draws just the sample; the page's controls are windows of their own and paint
        // themselves.
        PaintWindowSample(page);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK SoundPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPageControls(page, kSoundControls, CountOf(kSoundControls));
        FillSoundLists(page);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The lists are handled first because their ids are not in kSoundControls, and
        // StorePageControl would report them as unknown.
        if (id == IDC_ENV_CHIME_COUNT) {
            StoreListSelection(page, id, EditByte(offsetof(EnvSettings, chimeCnt)), 1);
            return TRUE;
        }
        if (id == IDC_ENV_CHIME_SELECT) {
            StoreListSelection(page, id, EditByte(offsetof(EnvSettings, chimeSelect)), 0);
            return TRUE;
        }
        return StorePageControl(page, id, kSoundControls, CountOf(kSoundControls)) ? TRUE : FALSE;
    }
    default:
        return FALSE;
    }
}

// The label size can be chosen while at least one of the three label kinds is on. The chosen size
// stays stored while the buttons are disabled.
void UpdateLabelSizeButtons(HWND page)
{
    static const int kIds[] = {IDC_ENV_LABEL_SMALL, IDC_ENV_LABEL_LARGE};
    const bool any = IsChecked(page, IDC_ENV_PARTY_LABELS) ||
                     IsChecked(page, IDC_ENV_BUILDING_LABELS) ||
                     IsChecked(page, IDC_ENV_VICTORY_LABELS);
    EnableControls(page, kIds, 2, any);
}

// Null for an n out of range, for a page that failed to open and while the dialog is closed.
HWND GetEnvSettingsPage(int n)
{
    return n >= 0 && n < kEnvPageCount ? gEnvSettingsPages[n] : nullptr;
}

// Shows edits not yet applied. The pointer is valid until the dialog is destroyed, so it should
// not be kept.
const EnvSettings* GetEnvSettingsEdit()
{
    return gEnvSettingsEdit;
}

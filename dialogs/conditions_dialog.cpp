// The game conditions dialogs, local (IDD_CONDITIONS) and network (IDD_NETWORK_CONDITIONS).
#include "dialogs/conditions_dialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/chat_window.h"
#include "dialogs/net_conditions.h"
#include "dialogs/setup_preview.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "media/media.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "net/net_game.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// Key under which the state pointer hangs on the dialog window. AttachState sets it, StateOf reads
// it and OnConditionsDestroyed removes it, so all three must use the same string.
const char kStateProperty[] = "KorvanConditionsDialog";
const char kBoxCaption[] = "Korvan II";
const char kLogoName[] = "logo_s.bmp";
const char kPlayerEntry[] = "Player%d";

enum : int {
    kPreviewX = 11,
    kPreviewY = 11,
    kPreviewAreaEnd = 166, // the repainted area runs from the preview to (166, 166)
    kLogoX = 446,
    kLogoY = 10,
    kLogoWidth = 312,
    kLogoHeight = 128,
    kMainFontSize = 12,
    kStringBytes = 256,
    kTypedNameBytes = 64, // a typed name before it is cut to 16 bytes
};

// What a conditions dialog keeps while it is open.
struct ConditionsDialog {
    // Working copy of the conditions. The controls are filled from it and read back into it; the
    // game tables change only when the Apply steps write it out.
    ConditionsRecord record;
    // Local or network form, this machine's slot, and the set-up flags that tell how a
    // participation index is to be read.
    ConditionsMode mode;
    // Read again at each load and at each confirm, because the tables behind it can change while
    // the form is open.
    ConditionsNationFacts facts;
    // The row's production list shows only the nation's stored type name
    // (resumed, or a nation another network player holds), so its choice is
    // never read back.
    bool storedTypeOnly[kConditionsRowCount];
    // Owned here and used by the controls, so it is deleted in OnConditionsDestroyed when they are
    // gone.
    HFONT font;
    // Owned; stays null in the network form and in a local form whose load failed.
    DibImage* logo;
};

// The open network form, or null. OnNetworkInit sets it and OnConditionsDestroyed clears it;
// RefreshNetworkDialog depends on it to know whether there is a form to refresh.
HWND gNetworkDialog = nullptr;

// Null before WM_INITDIALOG has attached the state and again once closing has removed it, so
// callers test the result.
ConditionsDialog* StateOf(HWND dialog)
{
    return static_cast<ConditionsDialog*>(GetPropA(dialog, kStateProperty));
}

// ---- small control helpers ---------------------------------------------------------

void Enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

void Check(HWND dialog, int id, bool on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The zero-based entry, or CB_ERR (-1) when nothing is selected; callers leave the record's field
// alone on a negative result.
int Selection(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so a caller must
// update the record itself.
void Select(HWND dialog, int id, int index)
{
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ClearList(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
}

// The position of an entry is what the record stores, so the order of the calls that fill a list
// gives the stored numbers their meaning.
void AddEntry(HWND dialog, int id, const char* text)
{
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void AddStringEntry(HWND dialog, int id, int stringId)
{
    char text[kStringBytes];
    AddEntry(dialog, id, LoadStringInto(stringId, text, sizeof text));
}

void LimitText(HWND dialog, int id, int chars)
{
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

// A typed number of at most chars characters.
int64_t ReadNumber(HWND dialog, int id, int chars)
{
    // Holds 15 characters and the terminator, so chars must not exceed 15.
    char text[16] = {};
    // The size passed to GetDlgItemTextA counts the terminator, hence one more than the characters
    // wanted.
    GetDlgItemTextA(dialog, id, text, chars + 1);
    return ParseConditionsNumber(text);
}

void ShowFailure(HWND dialog, int stringId)
{
    char text[kStringBytes];
    LoadStringInto(stringId, text, sizeof text);
    ShowProgramMessageBox(dialog, text, kBoxCaption, MB_OK);
}

// Mask bit of a nation row: row 0 gives 1, row 3 gives 8.
uint8_t Bit(int row)
{
    return static_cast<uint8_t>(1u << row);
}

// Works through the row's whole block of kRowControlStep consecutive control ids, the alliance
// boxes included.
void EnableRow(HWND dialog, int row, bool on)
{
    for (int offset = 0; offset < kRowControlStep; ++offset)
        Enable(dialog, RowControlId(row, offset), on);
}

// Sets the whole grid from the record rather than one box, so a change that touches two nations
// shows in both rows.
void ShowAllianceBoxes(HWND dialog, const ConditionsRecord& record)
{
    for (int row = 0; row < kConditionsRowCount; ++row)
        for (int k = 0; k < kConditionsRowCount; ++k)
            Check(dialog, RowControlId(row, kRowAlliance + k), IsConditionsAllied(record, row, k));
}

// ---- filling the controls ----------------------------------------------------------

bool IsHeldByAnotherPlayer(const ConditionsDialog& state, int row)
{
    const unsigned controller = GetNationTable()[row].controller;
    // A network controller is kControllerNetwork plus the player's slot. With own slot 1, a nation
    // at kControllerNetwork + 2 is held by another player, one at kControllerNetwork + 1 is not.
    // The local form gives false for each row.
    return state.mode.network && controller >= kControllerNetwork &&
           controller < kControllerNetwork + kNationCount &&
           controller != kControllerNetwork + state.mode.ownSlot;
}

// Fills the list without selecting; ShowNationRow selects afterwards. The local list is player,
// computer, none. The network list has just the player and the computer, in the same order, so the
// indexes 0 and 1 mean the same in both.
void FillParticipationList(HWND dialog, const ConditionsDialog& state, int row)
{
    const int id = RowControlId(row, kRowParticipation);
    ClearList(dialog, id);
    if (!state.mode.network) {
        AddStringEntry(dialog, id, kStrParticipationHuman);
        AddStringEntry(dialog, id, kStrParticipationComputer);
        AddStringEntry(dialog, id, kStrParticipationNone);
        return;
    }
    // The player who holds the nation, or this machine when nobody does.
    const uint32_t held = GetNationNetSlot(static_cast<unsigned>(row) + 1);
    const unsigned slot = held != kNoNationNetSlot ? held : state.mode.ownSlot;
    char text[32];
    // Slots count from 0 and the shown names from 1: slot 2 appears as "Player3".
    std::snprintf(text, sizeof text, kPlayerEntry, static_cast<int>(slot + 1));
    AddEntry(dialog, id, text);
    AddStringEntry(dialog, id, kStrParticipationComputer);
}

void FillProductionList(HWND dialog, ConditionsDialog* state, int row)
{
    const int id = RowControlId(row, kRowProduction);
    ClearList(dialog, id);
    const ConditionsNationRow& r = state->record.rows[row];
    // Must be settled before the list is filled, and again at each reload, since another player
    // may have taken or left the nation meanwhile. ReadNationRow relies on the flag.
    state->storedTypeOnly[row] = state->record.resumed || IsHeldByAnotherPlayer(*state, row);
    if (state->storedTypeOnly[row]) {
        const Nation& n = GetNationTable()[row];
        // One byte longer than the table's field and zeroed, so the copied name is terminated even
        // when it fills the field completely.
        char name[sizeof n.productionTypeName + 1] = {};
        std::memcpy(name, n.productionTypeName, sizeof n.productionTypeName);
        AddEntry(dialog, id, name);
        Select(dialog, id, 0);
        return;
    }
    // Entry i stands for offeredTypes[i], so the production number in the record is a position in
    // the offered list and not a type number.
    for (int i = 0; i < CountOfferedTypes(r); ++i) {
        char name[17] = {};
        GetProductionTypeName(r.offeredTypes[i], name);
        AddEntry(dialog, id, name);
    }
    Select(dialog, id, r.production);
}

// The anthem names are consecutive strings from kStrFirstAnthem, so the entry index equals the
// anthem number kept in the record.
void FillAnthemList(HWND dialog, int row)
{
    const int id = RowControlId(row, kRowAnthem);
    ClearList(dialog, id);
    for (int track = 0; track < kAnthemCount; ++track)
        AddStringEntry(dialog, id, kStrFirstAnthem + track);
}

// Shows one row of the record in its controls. Each list is refilled before its entry is selected,
// because clearing a list also drops its selection.
void ShowNationRow(HWND dialog, ConditionsDialog* state, int row)
{
    const ConditionsNationRow& r = state->record.rows[row];
    FillParticipationList(dialog, *state, row);
    // The list just filled starts with the player entry again, so the shift that
    // FillParticipationCombo may have set for its shorter list no longer applies.
    state->mode.setupOffset[row] = 0;
    Select(dialog, RowControlId(row, kRowParticipation), r.participation);
    SetDlgItemTextA(dialog, RowControlId(row, kRowName), r.name);
    FillProductionList(dialog, state, row);
    CheckRadioButton(dialog, RowControlId(row, kRowThinkNormal), RowControlId(row, kRowThinkHard),
                     RowControlId(row, r.think == kThinkHard ? kRowThinkHard : kRowThinkNormal));
    SetDlgItemInt(dialog, RowControlId(row, kRowBudget), r.budget, FALSE);
    FillAnthemList(dialog, row);
    // An anthem number outside the list selects nothing, and ReadNationRow then keeps the stored
    // number instead of replacing it.
    Select(dialog, RowControlId(row, kRowAnthem), r.anthem < kAnthemCount ? r.anthem : -1);
    for (int k = 0; k < kConditionsRowCount; ++k) {
        const int box = RowControlId(row, kRowAlliance + k);
        Check(dialog, box, IsConditionsAllied(state->record, row, k));
        // A nation cannot be allied with itself or with one that has no base. This also re-enables
        // boxes disabled earlier, so callers that want them locked must do so after the row is
        // shown.
        Enable(dialog, box, k != row && state->facts.hasBase[k]);
    }
}

// Limits of the typed fields, set once when the dialog opens.
void LimitTypedFields(HWND dialog, bool network)
{
    LimitText(dialog, IDC_TURN_LIMIT, kTurnLimitChars);
    LimitText(dialog, IDC_PARTY_LIMIT, kPartyLimitChars);
    for (int row = 0; row < kConditionsRowCount; ++row) {
        LimitText(dialog, RowControlId(row, kRowName), kNationNameChars);
        LimitText(dialog, RowControlId(row, kRowBudget), kBudgetChars);
    }
    if (network)
        LimitText(dialog, IDC_CHAT_TEXT, kChatTextChars);
}

// In a resumed game the settled conditions are fixed, while the name and anthem controls are left
// as they are. The first loop needs the ids from IDC_FOG_OF_WAR to IDC_PARTY_LIMIT to be
// consecutive.
void LockResumedControls(HWND dialog)
{
    for (int id = IDC_FOG_OF_WAR; id <= IDC_PARTY_LIMIT; ++id)
        Enable(dialog, id, false);
    const int locked[] = {kRowParticipation, kRowProduction, kRowThinkNormal, kRowThinkHard,
                          kRowBudget};
    for (int row = 0; row < kConditionsRowCount; ++row) {
        for (int offset : locked)
            Enable(dialog, RowControlId(row, offset), false);
        for (int k = 0; k < kConditionsRowCount; ++k)
            Enable(dialog, RowControlId(row, kRowAlliance + k), false);
    }
}

// The record from the tables and every control from the record, then the
// locks of the opening. 0 when a row could not be filled.
int LoadConditionsFromTables(HWND dialog, ConditionsDialog* state)
{
    // Comes before the rows are shown, because ShowNationRow takes the state of the alliance boxes
    // from these facts.
    state->facts = ReadConditionsNationFacts();
    InitConditionsCommon(dialog, 0);
    for (int row = 0; row < kConditionsRowCount; ++row) {
        // InitNationRow has already shown the failure message, so callers just close the form.
        if (!InitNationRow(dialog, row, 0))
            return 0;
    }
    // The locks come after all rows are filled, since filling a row enables alliance boxes that a
    // nation without a base or a resumed game must have disabled.
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (!state->facts.hasBase[row])
            EnableRow(dialog, row, false);
    }
    if (state->record.resumed)
        LockResumedControls(dialog);
    // When the game has no production types in use there is nothing to choose, so the lists stay
    // visible but disabled.
    if (GetGameHeader()->productionTypesInUse == 0) {
        for (int row = 0; row < kConditionsRowCount; ++row)
            Enable(dialog, RowControlId(row, kRowProduction), false);
    }
    return 1;
}

// ---- opening and closing ---------------------------------------------------------------

ConditionsDialog* AttachState(HWND dialog, LPARAM resumed, bool network)
{
    // The empty parentheses zero the structure, so the font, the logo and the flags start as null
    // or false and closing can run after a partial opening.
    ConditionsDialog* state = new (std::nothrow) ConditionsDialog();
    if (!state)
        return nullptr;
    // The resumed flag, the network flag and the own slot must be set before the load, which uses
    // them to fill the lists and choose the locks.
    state->record.resumed = resumed ? 1 : 0;
    state->mode.network = network;
    if (network)
        state->mode.ownSlot = gNetPlayHooks.GetOwnPlayerIndex();
    // The main font of the program: gothic, bold, 12 pixels.
    state->font = CreateGameFont(kMainFontSize, true, true);
    // From here on StateOf finds the state; the load steps take only the window handle and would
    // do nothing without this.
    SetPropA(dialog, kStateProperty, state);
    return state;
}

// A record that cannot be made or a row that cannot be filled ends the
// dialog as cancelled, with nothing written: starting a game on tables the
// player never confirmed would be worse than not starting it.
INT_PTR OnLocalInit(HWND dialog, LPARAM resumed)
{
    // Opening order: attach the state, lay out, limit the typed fields, load, then create the
    // pictures and show the window. A failure on the way ends the dialog before it is shown.
    ConditionsDialog* state = AttachState(dialog, resumed, false);
    if (!state) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    LayoutDialogFromTemplate(dialog, IDD_CONDITIONS, state->font);
    LimitTypedFields(dialog, false);
    if (!LoadConditionsFromTables(dialog, state)) {
        // The state is already attached, so it is not freed here; WM_NCDESTROY does that for this
        // path as well.
        EndDialog(dialog, 0);
        return TRUE;
    }
    CreateSetupMapPreview();
    state->logo = new DibImage(kLogoName);
    CenterWindowOnScreen(dialog);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// The network form takes part in network play only while a network game
// runs: without one (the form on its own) nobody is asked whose turn it is,
// the start button sends nothing and the chat lines are drawn plain.
bool NetGameRunning()
{
    return GetNetGame() != nullptr;
}

// A line of the chat list without its sender digit, in black (no network
// game runs).
void DrawPlainChatItem(const DRAWITEMSTRUCT* item)
{
    // An empty list box that gets the focus sends item -1, which has no text to draw.
    if (!item || item->itemID == static_cast<UINT>(-1))
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? RGB(0xE0, 0xE0, 0xFF) : RGB(255, 255, 255));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    // LB_GETTEXTLEN leaves out the terminator, so 255 characters are the most the buffer below can
    // take. An empty or longer line shows just its background.
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length <= 0 || length > 255)
        return;
    char text[256] = {};
    SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    // Starting at text + 1 skips the slot digit: "2Tom>hello" is drawn as "Tom>hello".
    DrawFontTextRect(item->hDC, item->rcItem.left + 2, item->rcItem.top, item->rcItem.right,
                     item->rcItem.bottom, text + 1, kMainFontSize, true, RGB(0, 0, 0), DT_LEFT);
}

// The network form's alliances are the host's to set, and only once every
// player has chosen: the boxes stay disabled until the set-up opens them.
void DisableAllianceBoxes(HWND dialog)
{
    for (int row = 0; row < kConditionsRowCount; ++row)
        for (int k = 0; k < kConditionsRowCount; ++k)
            Enable(dialog, RowControlId(row, kRowAlliance + k), false);
}

INT_PTR OnNetworkInit(HWND dialog, LPARAM resumed)
{
    ConditionsDialog* state = AttachState(dialog, resumed, true);
    if (!state) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // The window is registered before the load. If the load fails, closing takes the registrations
    // back in OnConditionsDestroyed.
    gNetworkDialog = dialog;
    FrameSetNetDialogWindow(dialog);
    SetChatWindow(dialog); // the chat pane takes the received lines
    LayoutDialogFromTemplate(dialog, IDD_NETWORK_CONDITIONS, state->font);
    LimitTypedFields(dialog, true);
    if (!ReloadNetworkConditions(dialog)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    CreateSetupMapPreview();
    state->mode.setupMode = false;
    std::memset(state->mode.setupOffset, 0, sizeof state->mode.setupOffset);
    // Must follow the load, which enables the boxes of nations that have a base.
    DisableAllianceBoxes(dialog);
    CenterWindowOnScreen(dialog);
    // The start button waits for the set-up, which may make it available at
    // once (the host chooses first).
    Enable(dialog, IDC_NET_START, false);
    // Runs after the start button has been disabled, so a set-up that enables it at once is not
    // undone. Without a network game the button waits for one of the set-up messages.
    if (NetGameRunning())
        OnNetConditionsOpened(dialog);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// Closing frees the record, the preview, the logo and the font, and the
// theme plays again; the network form also stops being the network and chat
// window. Runs on WM_NCDESTROY, when the controls using the font are gone.
void OnConditionsDestroyed(HWND dialog, ConditionsDialog* state)
{
    // No state means that AttachState failed, so nothing was created or registered that would have
    // to be undone.
    if (!state)
        return;
    // Removed first, so that calls made during the rest of the clean-up find no state rather than
    // one being freed.
    RemovePropA(dialog, kStateProperty);
    DestroySetupMapPreview();
    delete state->logo;
    if (state->font)
        DeleteObject(state->font);
    if (state->mode.network) {
        if (gNetworkDialog == dialog)
            gNetworkDialog = nullptr;
        FrameSetNetDialogWindow(nullptr);
        // Another window may have become the chat target in the meantime; its registration is left
        // alone.
        if (GetChatTargetWindow() == dialog)
            SetChatWindow(nullptr);
    }
    // Last use of the state: the mode was still needed above to tell the network form from the
    // local one.
    delete state;
    // An anthem tried out in the form may have replaced the theme.
    PlayThemeMusic();
}

// ---- commands ------------------------------------------------------------------------------

void OnConditionsConfirm(HWND dialog, ConditionsDialog* state)
{
    // Confirming has three passes: read all controls into the record, check all of it, then write.
    // Writing starts after the last check has passed, so a refused value leaves the tables
    // untouched and the form open with what the player typed.
    state->facts = ReadConditionsNationFacts();
    ReadConditionsCommon(dialog);
    // A nation without a base has its row disabled; its record keeps the loaded values and is not
    // written back below.
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (state->facts.hasBase[row])
            ReadNationRow(dialog, row);
    }
    if (!ValidateConditionsCommon(dialog))
        return;
    // Unlike reading and writing, the check covers the rows without a base too, and gets the facts
    // to tell them apart. The first refused row ends the confirm, so the player sees one message
    // at a time.
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (!ValidateNationRow(dialog, row))
            return;
    }
    ApplyConditionsCommon(dialog);
    for (int row = 0; row < kConditionsRowCount; ++row) {
        if (state->facts.hasBase[row])
            ApplyNationRow(dialog, row);
    }
    // The network form stays open and hands over to the network start; the local form closes with
    // 1, which RunGameConditionsDialog returns as confirmed.
    if (state->mode.network) {
        if (NetGameRunning())
            OnNetBattleStartButton(dialog);
    } else
        EndDialog(dialog, 1);
}

void OnConditionsCancel(HWND dialog)
{
    EndDialog(dialog, 0);
}

// A network player takes one nation: a row that takes entry 0 ("Player%d")
// outside set-up mode hands every other enabled row showing it to the
// computer.
void OnParticipationChange(HWND dialog, ConditionsDialog* state, int row)
{
    // Example: rows 0 and 2 are enabled and row 0 shows the player. Choosing the player in row 2
    // sets row 0 to the computer, so one nation remains with the player.
    const int choice = Selection(dialog, RowControlId(row, kRowParticipation));
    if (choice < 0)
        return;
    state->record.rows[row].participation = static_cast<uint8_t>(choice);
    // In set-up mode entry 0 is the computer, which may play several nations, so the rule of one
    // nation per player is not applied.
    if (choice != kParticipationPlayer || state->mode.setupMode)
        return;
    for (int other = 0; other < kConditionsRowCount; ++other) {
        const int id = RowControlId(other, kRowParticipation);
        // A disabled row is not this player's to change, for instance when it belongs to someone
        // else, so it keeps its entry.
        if (other == row || !IsWindowEnabled(GetDlgItem(dialog, id)) ||
            Selection(dialog, id) != kParticipationPlayer)
            continue;
        // Selecting by message raises no CBN_SELCHANGE, so the record is updated by hand on the
        // next line.
        Select(dialog, id, kParticipationComputer);
        state->record.rows[other].participation = kParticipationComputer;
    }
}

void OnChatSend(HWND dialog)
{
    // Room for kChatTextChars characters of two bytes each and the terminator, as Japanese text
    // needs.
    char text[kChatTextChars * 2 + 1] = {};
    GetDlgItemTextA(dialog, IDC_CHAT_TEXT, text, sizeof text);
    // The box for all sets the four nation bits at once; single boxes add theirs. With only boxes
    // 0 and 2 ticked the mask is 1 + 4 = 5.
    unsigned recipients = Checked(dialog, IDC_CHAT_ALL) ? 0x0Fu : 0u;
    for (int k = 0; k < kConditionsRowCount; ++k) {
        if (Checked(dialog, IDC_CHAT_BLUE + k))
            recipients |= Bit(k);
    }
    SendChatToNations(dialog, recipients, text);
    // The field is emptied whether or not the line went out, since SendChatToNations reports no
    // result.
    SetDlgItemTextA(dialog, IDC_CHAT_TEXT, "");
}

void OnRowCommand(HWND dialog, ConditionsDialog* state, int id, int code)
{
    // The caller has checked that the id belongs to a nation row, so row is not negative here.
    const int row = NationOfControlId(id);
    const int offset = id - RowControlId(row, 0);
    // Only the network form reacts to a participation choice at once, for its rule of one nation
    // per player; the local form reads the list when confirmed. The alliance boxes have the
    // highest offsets in a row, so the last test needs no upper limit.
    if (offset == kRowParticipation && code == CBN_SELCHANGE && state->mode.network)
        OnParticipationChange(dialog, state, row);
    else if (offset == kRowAnthem && code == CBN_SELCHANGE)
        OnAnthemChange(dialog, row, id);
    else if (offset == kRowAnthemPlay && code == BN_CLICKED)
        OnAnthemPlay(dialog, row);
    else if (offset >= kRowAlliance && code == BN_CLICKED)
        OnAllianceToggle(dialog, row, id);
}

void OnConditionsCommand(HWND dialog, ConditionsDialog* state, int id, int code)
{
    const bool network = state->mode.network;
    // The two forms use different ids for the same buttons, so the form's kind decides which id
    // counts as start or cancel.
    if (id == (network ? IDC_NET_START : kIdLocalStart)) {
        OnConditionsConfirm(dialog, state);
    } else if (id == (network ? IDC_NET_CANCEL : kIdLocalCancel)) {
        OnConditionsCancel(dialog);
    } else if (network && id == IDCANCEL) {
        OnConditionsCancel(dialog); // Esc and the close box leave as the button does
    } else if (network && id == IDOK) {
        // Enter: sends the chat line when the chat text has the focus.
        if (GetFocus() == GetDlgItem(dialog, IDC_CHAT_TEXT))
            OnChatSend(dialog);
    } else if (network && id == IDC_CHAT_SEND && code == BN_CLICKED) {
        OnChatSend(dialog);
    } else if (id >= IDC_PREVIEW_IMAGE && id <= IDC_PREVIEW_COUNTS && code == BN_CLICKED) {
        OnDisplaySwitch(dialog, id);
    } else if (NationOfControlId(id) >= 0) {
        // Tested last, after the buttons that belong to no nation.
        OnRowCommand(dialog, state, id, code);
    }
}

void OnConditionsPaint(HWND dialog, const ConditionsDialog* state)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without a state, because the update region must be
    // validated or Windows keeps sending WM_PAINT.
    HDC dc = BeginPaint(dialog, &paint);
    if (dc && state) {
        // The palette has to be in the device context before the bitmaps are drawn, or a palette
        // display shows them in wrong colours.
        RealizeGamePalette(dc);
        // Nothing is drawn while there is no preview bitmap for the chosen mode.
        if (HBITMAP preview = GetSetupMapPreview(state->record.previewMode))
            DrawBitmap(dc, kPreviewX, kPreviewY, preview, RGB(255, 255, 255), RGB(0, 0, 0));
        if (!state->mode.network && state->logo && !state->logo->Empty())
            DrawMaskedBitmap(dc, kLogoX, kLogoY, state->logo->DibGetHBitmap(), 0, 0, kLogoWidth,
                             kLogoHeight);
    }
    EndPaint(dialog, &paint);
}

// The tables changed under the form (a choice or the host's conditions came
// in): the form shows them again. A reload that fails ends the form as
// cancelled rather than going on to the start with rows it could not show;
// the alliance boxes the reload re-enabled are disabled again, as at the
// opening (a guest's tick would travel in its own record as an alliance of
// one side only).
void OnNetworkRefresh(HWND dialog)
{
    if (!ReloadNetworkConditions(dialog)) {
        EndDialog(dialog, 0);
        return;
    }
    DisableAllianceBoxes(dialog);
    const RECT area = {kPreviewX, kPreviewY, kPreviewAreaEnd, kPreviewAreaEnd};
    // The preview is painted on the dialog itself and not by a control, so it needs its own
    // repaint. The background is not erased, which avoids flicker.
    InvalidateRect(dialog, &area, FALSE);
}

INT_PTR ConditionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool network)
{
    // Fetched anew for each message; null for messages that arrive before WM_INITDIALOG has
    // attached it.
    ConditionsDialog* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return network ? OnNetworkInit(dialog, lParam) : OnLocalInit(dialog, lParam);
    case WM_COMMAND:
        // Controls can send notifications before the state exists or after it is gone; those are
        // swallowed.
        if (state)
            OnConditionsCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_PAINT:
        OnConditionsPaint(dialog, state);
        return TRUE;
    case WM_DRAWITEM:
        if (network && wParam == static_cast<WPARAM>(IDC_CHAT_LIST)) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (NetGameRunning())
                DrawChatItem(dialog, item);
            else
                DrawPlainChatItem(item);
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        // The state is freed in this call, so the procedure returns at once and does not reach the
        // second switch, which uses it.
        OnConditionsDestroyed(dialog, state);
        return FALSE;
    default:
        break;
    }
    // The messages below concern the network form alone and are left unhandled in the local one.
    if (!network || !state)
        return FALSE;
    switch (message) {
    // With a network game the set-up code decides what happens next; without one the form simply
    // makes its start button available.
    case UM_NET_SETUP_ARRIVED:
        if (NetGameRunning())
            OnNetSetupDone(dialog);
        else
            Enable(dialog, IDC_NET_START, true);
        return TRUE;
    case UM_NET_SETUP_STATE:
        Enable(dialog, IDC_NET_START, true);
        return TRUE;
    case UM_NET_DIALOG_REFRESH:
        OnNetworkRefresh(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// ---- entries ------------------------------------------------------------------------------

int RunGameConditionsDialog(HWND owner, int resumed)
{
    // Only a result of 1 counts as confirmed; cancelling, a failed load or a dialog that could not
    // be opened all give 0. The resumed flag reaches WM_INITDIALOG as its lParam.
    return RunModalDialog(MAKEINTRESOURCEA(IDD_CONDITIONS), owner, GameConditionsDlgProc,
                          resumed) == 1
               ? 1
               : 0;
}

int RunNetworkConditionsDialog(HWND owner, int resumed)
{
    // The handlers here close the network form with 0 only. Confirming passes to
    // OnNetBattleStartButton without closing, so a result of 1 depends on that network start.
    return RunModalDialog(MAKEINTRESOURCEA(IDD_NETWORK_CONDITIONS), owner, NetworkConditionsDlgProc,
                          resumed) == 1
               ? 1
               : 0;
}

INT_PTR CALLBACK GameConditionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ConditionsDialogProc(dialog, message, wParam, lParam, false);
}

INT_PTR CALLBACK NetworkConditionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ConditionsDialogProc(dialog, message, wParam, lParam, true);
}

// ---- the shared steps ----------------------------------------------------------------------

void InitConditionsCommon(HWND dialog, int keep)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return;
    ConditionsRecord& r = state->record;
    // With keep 0 the record is first refilled from the tables, dropping edits not yet applied;
    // otherwise the record is shown as it stands.
    if (!keep)
        FillConditionsCommon(&r);
    SetDlgItemTextA(dialog, IDC_MAP_TITLE, r.mapTitle);
    // An unknown preview mode shows the first button as chosen; the record itself is not
    // corrected.
    const int mode = r.previewMode < kPreviewModeCount ? r.previewMode : 0;
    CheckRadioButton(dialog, IDC_PREVIEW_IMAGE, IDC_PREVIEW_COUNTS, IDC_PREVIEW_IMAGE + mode);
    Check(dialog, IDC_FOG_OF_WAR, r.fogOfWar != 0);
    Check(dialog, IDC_VICTORY_LABELS, r.victoryLabels != 0);
    // Target 0 puts the labels on parties, anything else on buildings. ReadConditionsCommon stores
    // the choice back as 0 or 1.
    CheckRadioButton(dialog, IDC_LABELS_ON_PARTIES, IDC_LABELS_ON_BUILDINGS,
                     r.victoryLabelTarget ? IDC_LABELS_ON_BUILDINGS : IDC_LABELS_ON_PARTIES);
    SetDlgItemInt(dialog, IDC_TURN_LIMIT, r.turnLimit, FALSE);
    SetDlgItemInt(dialog, IDC_PARTY_LIMIT, r.partyLimit, FALSE);
}

int InitNationRow(HWND dialog, int row, int keep)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state || row < 0 || row >= kConditionsRowCount)
        return 0;
    // The one failure that tells the player something; a missing state or a bad row number returns
    // 0 silently.
    if (!keep && !FillConditionsNationRow(&state->record, row)) {
        ShowFailure(dialog, kStrProductionTypeMissing);
        return 0;
    }
    ShowNationRow(dialog, state, row);
    return 1;
}

void ReadConditionsCommon(HWND dialog)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return;
    ConditionsRecord& r = state->record;
    r.fogOfWar = Checked(dialog, IDC_FOG_OF_WAR) ? 1 : 0;
    r.victoryLabels = Checked(dialog, IDC_VICTORY_LABELS) ? 1 : 0;
    r.victoryLabelTarget = Checked(dialog, IDC_LABELS_ON_PARTIES) ? 0 : 1;
    // Negative numbers wrap to values the checks refuse.
    r.turnLimit = static_cast<uint32_t>(ReadNumber(dialog, IDC_TURN_LIMIT, kTurnLimitChars));
    // A -1 becomes 255 in this one-byte field, and 4294967295 in the turn limit above.
    r.partyLimit = static_cast<uint8_t>(ReadNumber(dialog, IDC_PARTY_LIMIT, kPartyLimitChars));
}

void ReadNationRow(HWND dialog, int row)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state || row < 0 || row >= kConditionsRowCount)
        return;
    ConditionsNationRow& r = state->record.rows[row];
    const int participation = Selection(dialog, RowControlId(row, kRowParticipation));
    // With nothing selected the earlier value stays, as for the production and the anthem below.
    if (participation >= 0)
        r.participation = static_cast<uint8_t>(participation);
    // Read whole and cut to the field at a character boundary.
    char name[kTypedNameBytes] = {};
    GetDlgItemTextA(dialog, RowControlId(row, kRowName), name, sizeof name);
    CopyConditionsName(r.name, name);
    // A list showing a stored type has the single entry 0, which is no position among the offered
    // types; reading it back would overwrite the production with 0.
    if (!state->storedTypeOnly[row]) {
        const int production = Selection(dialog, RowControlId(row, kRowProduction));
        if (production >= 0)
            r.production = static_cast<uint8_t>(production);
    }
    r.think = Checked(dialog, RowControlId(row, kRowThinkNormal)) ? kThinkNormal : kThinkHard;
    r.budget =
        static_cast<uint32_t>(ReadNumber(dialog, RowControlId(row, kRowBudget), kBudgetChars));
    const int anthem = Selection(dialog, RowControlId(row, kRowAnthem));
    if (anthem >= 0)
        r.anthem = static_cast<uint8_t>(anthem);
    // Built afresh from the ticks, disabled boxes included: boxes 1 and 3 ticked give 2 + 8 = 10.
    uint8_t mask = 0;
    for (int k = 0; k < kConditionsRowCount; ++k) {
        if (Checked(dialog, RowControlId(row, kRowAlliance + k)))
            mask |= Bit(k);
    }
    r.allianceMask = mask;
}

int ValidateConditionsCommon(HWND dialog)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return 0;
    // The check returns 0 when all is well, otherwise the number of the string that explains the
    // refusal.
    if (const int failure = CheckConditionsCommon(state->record)) {
        ShowFailure(dialog, failure);
        return 0;
    }
    return 1;
}

int ValidateNationRow(HWND dialog, int row)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return 0;
    // The mode and the facts go along because a row's values can be judged only with them:
    // participation index 0 is the player in the full list and the computer in the set-up list.
    if (const int failure =
            CheckConditionsNationRow(state->record, row, state->mode, state->facts)) {
        ShowFailure(dialog, failure);
        return 0;
    }
    return 1;
}

void ApplyConditionsCommon(HWND dialog)
{
    // Writes without checking, so ValidateConditionsCommon must have passed first, as in
    // OnConditionsConfirm.
    if (ConditionsDialog* state = StateOf(dialog))
        WriteConditionsCommon(state->record);
}

void ApplyNationRow(HWND dialog, int row)
{
    // The same holds for a row. The mode is needed since the record keeps a list index, which the
    // set-up offset shifts: 0 with offset 1 is entry 1 of the full list, the computer.
    if (ConditionsDialog* state = StateOf(dialog))
        WriteConditionsNationRow(state->record, row, state->mode);
}

void OnDisplaySwitch(HWND dialog, int id)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state || id < IDC_PREVIEW_IMAGE || id > IDC_PREVIEW_COUNTS)
        return;
    // The buttons have consecutive ids, so the distance from the first is the mode:
    // IDC_PREVIEW_IMAGE + 2 gives 2. The repaint below then draws the bitmap of the new mode.
    state->record.previewMode = static_cast<uint8_t>(id - IDC_PREVIEW_IMAGE);
    const RECT area = {kPreviewX, kPreviewY, kPreviewAreaEnd, kPreviewAreaEnd};
    InvalidateRect(dialog, &area, FALSE);
}

void OnAnthemChange(HWND dialog, int row, int id)
{
    ConditionsDialog* state = StateOf(dialog);
    const int choice = Selection(dialog, id);
    if (!state || choice < 0)
        return;
    const int track = ChangeAnthem(&state->record, row, static_cast<unsigned>(choice));
    // A negative track means that nothing is to be played, and the music already running goes on.
    if (track >= 0) {
        StopMusic();
        PlayMusicTrack(track);
    }
}

void OnAnthemPlay(HWND dialog, int row)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return;
    // Stops the music before the button is evaluated, so a press that yields no track leaves
    // silence.
    StopMusic();
    const int track = PressAnthemButton(&state->record, row);
    // The theme is a special value with a start function of its own, so it is tested before the
    // ordinary tracks.
    if (track == kAnthemTheme)
        StartThemeMusic();
    else if (track >= 0)
        PlayMusicTrack(track);
}

void OnAllianceToggle(HWND dialog, int row, int id)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state)
        return;
    // The box's place in the row names the other nation: in row 1 the third box gives 2.
    const int other = id - RowControlId(row, kRowAlliance);
    ToggleConditionsAlliance(&state->record, row, other, Checked(dialog, id));
    // Shown from the record, so the boxes display what the toggle made of the click and not merely
    // the click itself.
    ShowAllianceBoxes(dialog, state->record);
}

ConditionsRecord* GetConditionsRecord(HWND dialog)
{
    // The pointer leads into the dialog's own state and is valid until the window is destroyed;
    // callers must not keep it beyond that. A null or closed dialog gives null.
    ConditionsDialog* state = dialog ? StateOf(dialog) : nullptr;
    return state ? &state->record : nullptr;
}

ConditionsMode* GetConditionsMode(HWND dialog)
{
    // Same lifetime as the record's pointer; changes made through it take effect in the form at
    // once.
    ConditionsDialog* state = dialog ? StateOf(dialog) : nullptr;
    return state ? &state->mode : nullptr;
}

// ---- for the network set-up ------------------------------------------------------------

int ReloadNetworkConditions(HWND dialog)
{
    ConditionsDialog* state = StateOf(dialog);
    // Values typed but not yet applied are replaced by the tables' values. The load re-enables
    // alliance boxes but no other control, so remaining locks persist.
    return state ? LoadConditionsFromTables(dialog, state) : 0;
}

void RefreshNetworkDialog()
{
    // SendMessageA returns after the form has been reloaded, or after its end has been requested
    // because the reload failed. Without an open form nothing happens.
    if (gNetworkDialog)
        SendMessageA(gNetworkDialog, UM_NET_DIALOG_REFRESH, 0, 0);
}

HWND GetNetworkConditionsDialog()
{
    return gNetworkDialog;
}

void FillParticipationCombo(HWND dialog, int row)
{
    ConditionsDialog* state = StateOf(dialog);
    if (!state || row < 0 || row >= kConditionsRowCount)
        return;
    const int id = RowControlId(row, kRowParticipation);
    ClearList(dialog, id);
    // The set-up list leaves out the player, so its entries sit one place lower than in the full
    // list: computer 0 instead of 1, none 1 instead of 2.
    AddStringEntry(dialog, id, kStrParticipationComputer);
    AddStringEntry(dialog, id, kStrParticipationNone);
    // Applies to the whole form, and also switches off the one nation per player rule in
    // OnParticipationChange.
    state->mode.setupMode = true;
    // Added to the list index this gives the index in the full list; it must match the list filled
    // above.
    state->mode.setupOffset[row] = 1;
    state->record.rows[row].participation = 0;
    Select(dialog, id, 0);
}

void EnableNationRowControls(HWND dialog, int row, int productionAllowed, int enable, int lock,
                             int lockValue)
{
    if (row < 0 || row >= kConditionsRowCount)
        return;
    // The lock takes effect only when both lock and lockValue are nonzero: enable 1, lock 1,
    // lockValue 0 leaves the row enabled, while lockValue 1 disables it.
    const bool on = enable && !(lock && lockValue);
    const int offsets[] = {kRowParticipation, kRowName,   kRowThinkNormal, kRowThinkHard,
                           kRowBudget,        kRowAnthem, kRowAnthemPlay};
    for (int offset : offsets)
        Enable(dialog, RowControlId(row, offset), on);
    // The production list has a condition of its own and is therefore missing from the offsets
    // above.
    Enable(dialog, RowControlId(row, kRowProduction), on && productionAllowed);
    // On a guest's machine the alliance boxes are not touched, as only the host sets alliances.
    if (!gNetPlayHooks.IsSessionHost())
        return;
    const ConditionsNationFacts facts = ReadConditionsNationFacts();
    // For the host the boxes depend on the bases alone and not on whether the row itself is
    // enabled.
    for (int k = 0; k < kConditionsRowCount; ++k)
        Enable(dialog, RowControlId(row, kRowAlliance + k), k != row && facts.hasBase[k]);
}

// A blanket switch that looks at neither bases nor locks, so finer rules must be applied after it.
// The preview buttons, cancel and the chat controls are not affected.
void EnableConditionsControls(HWND dialog, int on)
{
    for (int id = IDC_FOG_OF_WAR; id <= IDC_PARTY_LIMIT; ++id)
        Enable(dialog, id, on != 0);
    for (int row = 0; row < kConditionsRowCount; ++row)
        EnableRow(dialog, row, on != 0);
    ConditionsDialog* state = StateOf(dialog);
    // A dialog without a state counts as the local form, which decides the id of the start button.
    const bool network = state && state->mode.network;
    Enable(dialog, network ? IDC_NET_START : kIdLocalStart, on != 0);
}

void EnableConditionsControlGroup(HWND dialog, ConditionsControlGroup group, int on)
{
    ConditionsDialog* state = StateOf(dialog);
    const bool network = state && state->mode.network;
    const bool enable = on != 0;
    switch (group) {
    case kGroupPreviewModes:
        for (int id = IDC_PREVIEW_IMAGE; id <= IDC_PREVIEW_COUNTS; ++id)
            Enable(dialog, id, enable);
        break;
    case kGroupFogOfWar:
        Enable(dialog, IDC_FOG_OF_WAR, enable);
        break;
    case kGroupVictoryLabels:
        // The ids run consecutively from the labels box to its two target buttons, so the three
        // switch together.
        for (int id = IDC_VICTORY_LABELS; id <= IDC_LABELS_ON_BUILDINGS; ++id)
            Enable(dialog, id, enable);
        break;
    case kGroupTurnLimit:
        Enable(dialog, IDC_TURN_LIMIT, enable);
        break;
    case kGroupPartyLimit:
        Enable(dialog, IDC_PARTY_LIMIT, enable);
        break;
    case kGroupCancel:
        Enable(dialog, network ? IDC_NET_CANCEL : kIdLocalCancel, enable);
        break;
    case kGroupStart:
        Enable(dialog, network ? IDC_NET_START : kIdLocalStart, enable);
        break;
    case kGroupStatusLine:
        Enable(dialog, IDC_NET_STATUS, enable);
        break;
    case kGroupChat:
        // Covers the ids from the list to the send button, with the recipient boxes and the text
        // field as far as they lie between.
        for (int id = IDC_CHAT_LIST; id <= IDC_CHAT_SEND; ++id)
            Enable(dialog, id, enable);
        break;
    }
}

void SetConditionsControlText(HWND dialog, int id, int stringId)
{
    char text[kStringBytes] = {};
    // String number 0 leaves the buffer empty and so clears the control's text.
    if (stringId != 0)
        LoadStringInto(stringId, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
}

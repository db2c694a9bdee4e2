// The per-nation set-up dialog.
#include "dialogs/nation_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/conditions_dialog.h"
#include "dialogs/nation_dialogs.h"
#include "dialogs/production_types.h"
#include "media/media.h"
#include "model/fog.h"
#include "model/game_conditions.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/ui_map_view.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Runs the nation set-up dialog on gSetup, a working copy of the four nations' settings. Opening
// reads the nation table and the header's fog flag into the copy; radio button, alliance and list
// changes go straight into it for the nation in gSetup.shown, while the typed budget and the fog
// box are collected later. Changing nation stores the budget first, then redraws the controls from
// the copy. OK runs the two checks and only then writes the copy back, so cancelling or closing
// leaves the tables untouched. The production-type list exists in just one of the two templates,
// so code that depends on it looks for the control first.
const char kGameSetTemplate[] = "GameSetDialogBox";
const char kGameSetTemplateNoTypes[] = "GameSetDialogBox2";

namespace {

// In nation index order, because the position chosen in the nation list is used directly as the
// nation index.
constexpr char kNationNames[kNationCount][8] = {"Blue", "Red", "Green", "Yellow"};

// The copy the dialog edits.
struct SetupState {
    // The per-nation arrays share one index, 0 to 3. The struct lives in a global between
    // messages, so each opening has to fill it again.
    uint8_t controller[kNationCount] = {};
    uint8_t think[kNationCount] = {};
    uint8_t mask[kNationCount] = {};
    uint8_t type[kNationCount] = {};
    uint8_t anthem[kNationCount] = {};
    uint32_t budget[kNationCount] = {};
    uint8_t fog = 0;
    int shown = 0;
    // Filled as raw bytes by ReadProductFile, so the layout of ProductionType matters here. The
    // type list shows these in array order, which makes a list position a valid index into the
    // array.
    ProductionType types[kProductionTypeCount] = {};
};

SetupState gSetup;

void EnableControl(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

int ComboChoice(HWND dialog, int id)
{
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, so callers must rule out negatives
    // before storing the choice.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// kControllerHuman2 is left out on purpose of the test: ShowGameSetNation shows it as human all
// the same, but CheckPlayerSetting does not count it.
bool IsPlayed(uint8_t controller)
{
    return controller == kControllerHuman || controller == kControllerComputer ||
           (controller >= kControllerNetwork && controller <= kControllerNetwork + 3);
}

// ---- the copy and the tables ----

void ReadNations()
{
    const Nation* nations = GetNationTable();
    for (int n = 0; n < kNationCount; ++n) {
        gSetup.controller[n] = nations[n].controller;
        gSetup.think[n] = nations[n].thinkLevel;
        // A nation always counts as its own ally here. Nation index 1 with mask 0100 becomes 0110;
        // without that bit HasEnemyNation would take the nation for its own enemy.
        gSetup.mask[n] = static_cast<uint8_t>(nations[n].allianceMask | (1u << n));
        gSetup.type[n] = nations[n].productionType;
        gSetup.anthem[n] = nations[n].musicTrack;
        gSetup.budget[n] = nations[n].funds;
    }
    gSetup.fog = GetGameHeader()->fogOfWar;
}

void WriteNations(bool withTypes)
{
    Nation* nations = GetNationTable();
    for (int n = 0; n < kNationCount; ++n) {
        Nation& nation = nations[n];
        nation.controller = gSetup.controller[n];
        nation.thinkLevel = gSetup.think[n];
        nation.allianceMask = gSetup.mask[n];
        nation.musicTrack = gSetup.anthem[n];
        nation.funds = gSetup.budget[n];
        // Without the type list the nation keeps its production type and type name. With it, the
        // index is checked before it is used on gSetup.types, and the name is copied along so that
        // the two stay in step.
        if (withTypes && gSetup.type[n] < kProductionTypeCount) {
            nation.productionType = gSetup.type[n];
            std::memcpy(nation.productionTypeName, gSetup.types[gSetup.type[n]].name,
                        sizeof nation.productionTypeName);
        }
    }
    GetGameHeader()->fogOfWar = gSetup.fog;
}

// ---- the shown nation ----

void ShowAllianceBoxes(HWND dialog)
{
    const int n = gSetup.shown;
    for (int k = 0; k < kNationCount; ++k) {
        CheckDlgButton(dialog, IDC_SETUP_FIRST_ALLY + k,
                       (gSetup.mask[n] & (1u << k)) ? BST_CHECKED : BST_UNCHECKED);
        // The shown nation's own box is ticked through its own mask bit and disabled, so it cannot
        // leave its own alliance.
        EnableControl(dialog, IDC_SETUP_FIRST_ALLY + k, k != n);
    }
}

// Loads the controls from the copy; only the name comes from the nation table, since the dialog
// does not edit it. Setting radio buttons and list selections from code sends no click or
// CBN_SELCHANGE, so this does not run back into OnSetupCommand. A budget typed for the previous
// nation is overwritten, hence TakeBudget in ChangeShownNation.
void ShowGameSetNation(HWND dialog, int nation)
{
    gSetup.shown = nation;
    const Nation& record = GetNationTable()[nation];
    char name[17];
    CopyConditionsName(name, record.name);
    SetDlgItemTextA(dialog, IDC_SETUP_NATION_NAME, name);
    SetScrollPos(GetDlgItem(dialog, IDC_SETUP_SCROLL), SB_CTL, nation, TRUE);
    SendDlgItemMessageA(dialog, IDC_SETUP_NATION_LIST, CB_SETCURSEL, static_cast<WPARAM>(nation),
                        0);
    const uint8_t c = gSetup.controller[nation];
    // Network players and kControllerHuman2 appear as human, and whatever is neither played nor
    // kControllerHuman2 appears as not playing. The exact controller stays in the copy until a
    // button is clicked.
    const int player = IsPlayed(c) || c == kControllerHuman2
                           ? (c == kControllerComputer ? IDC_SETUP_COMPUTER : IDC_SETUP_HUMAN)
                           : IDC_SETUP_NOT_PLAYING;
    CheckRadioButton(dialog, IDC_SETUP_NOT_PLAYING, IDC_SETUP_COMPUTER, player);
    // Levels of 3 and above show as hard, 1 as easy, and the rest, 0 included, as normal. Showing
    // a level does not change it: a stored 0 stays 0 unless a button is clicked.
    const int think = gSetup.think[nation] >= 3   ? IDC_SETUP_HARD
                      : gSetup.think[nation] == 1 ? IDC_SETUP_EASY
                                                  : IDC_SETUP_NORMAL;
    CheckRadioButton(dialog, IDC_SETUP_HARD, IDC_SETUP_EASY, think);
    ShowAllianceBoxes(dialog);
    SendDlgItemMessageA(dialog, IDC_SETUP_TYPE_LIST, CB_SETCURSEL, gSetup.type[nation], 0);
    SendDlgItemMessageA(dialog, IDC_SETUP_ANTHEM_LIST, CB_SETCURSEL, gSetup.anthem[nation], 0);
    char budget[16];
    std::snprintf(budget, sizeof budget, "%lu", static_cast<unsigned long>(gSetup.budget[nation]));
    SetDlgItemTextA(dialog, IDC_SETUP_BUDGET, budget);
}

// The typed budget of the shown nation into the copy (at most 9999999).
void TakeBudget(HWND dialog)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, IDC_SETUP_BUDGET, text, sizeof text);
    // Held in 64 bits and clamped before the cast, so a negative number becomes 0 instead of
    // wrapping to a huge unsigned budget.
    int64_t value = ParseConditionsNumber(text);
    if (value < 0)
        value = 0;
    if (value > kBudgetMax)
        value = kBudgetMax;
    gSetup.budget[gSetup.shown] = static_cast<uint32_t>(value);
}

void ChangeShownNation(HWND dialog, int nation)
{
    // Callers may pass an out-of-range index: -1 from an empty list selection, or -1 and 4 from
    // scrolling past either end. Those, and the nation already shown, leave the dialog as it is.
    if (nation < 0 || nation >= kNationCount || nation == gSetup.shown)
        return;
    // Must come before ShowGameSetNation, which moves gSetup.shown and replaces the text. The
    // other way round, the old nation's budget would be lost.
    TakeBudget(dialog);
    ShowGameSetNation(dialog, nation);
}

// ---- opening ----

void FillLists(HWND dialog)
{
    for (const char* name : kNationNames)
        SendDlgItemMessageA(dialog, IDC_SETUP_NATION_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(name));
    if (GetDlgItem(dialog, IDC_SETUP_TYPE_LIST)) {
        for (const ProductionType& type : gSetup.types) {
            char name[17];
            CopyConditionsName(name, type.name);
            SendDlgItemMessageA(dialog, IDC_SETUP_TYPE_LIST, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(name));
        }
    }
    // List position equals anthem index, the number stored in gSetup.anthem and handed to
    // PlayMusicTrack.
    for (int track = 0; track < kAnthemCount; ++track) {
        char name[64];
        LoadStringInto(kStrFirstAnthem + track, name, sizeof name);
        SendDlgItemMessageA(dialog, IDC_SETUP_ANTHEM_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(name));
    }
}

// What the opening mode allows: a saved game keeps its fog of war.
void ApplyOpeningMode(HWND dialog)
{
    const bool saved = GetLoadedFileKind() == kFileKindSavedGame;
    CheckDlgButton(dialog, IDC_SETUP_FOG, gSetup.fog ? BST_CHECKED : BST_UNCHECKED);
    EnableControl(dialog, IDC_SETUP_FOG, !saved);
}

INT_PTR OnSetupInit(HWND dialog)
{
    // Needed with either template: if the production types cannot be read, the dialog ends with 0
    // before anything is copied, which the caller sees as a cancel.
    if (!ReadProductFile(nullptr, reinterpret_cast<uint8_t*>(gSetup.types))) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    ReadNations();
    gSetup.shown = 0;
    char title[33];
    // The title may fill all 32 bytes with no terminator, so the 33rd byte supplies one.
    std::memcpy(title, GetGameHeader()->mapTitle, 32);
    title[32] = '\0';
    SetDlgItemTextA(dialog, IDC_SETUP_MAP_TITLE, title);
    SetScrollRange(GetDlgItem(dialog, IDC_SETUP_SCROLL), SB_CTL, 0, kNationCount - 1, FALSE);
    // Limits typing only; text set from code is not cut, and TakeBudget still clamps the value.
    SendDlgItemMessageA(dialog, IDC_SETUP_BUDGET, EM_LIMITTEXT, kBudgetChars, 0);
    // The lists and the scroll range must be ready before ShowGameSetNation, because a selection
    // in an empty list fails and a scroll position is held to the current range.
    FillLists(dialog);
    ApplyOpeningMode(dialog);
    ShowGameSetNation(dialog, 0);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

// ---- commands ----

void OnPlayerChange(HWND dialog, int id)
{
    // A network player stays one when human is clicked, so its slot is not lost, and an absent
    // nation stays absent when not playing is clicked. Choosing the computer replaces whatever was
    // there, so a later click on human gives kControllerHuman, not the former network player.
    uint8_t& c = gSetup.controller[gSetup.shown];
    if (id == IDC_SETUP_COMPUTER)
        c = kControllerComputer;
    else if (id == IDC_SETUP_HUMAN && !(c >= kControllerNetwork && c <= kControllerNetwork + 3))
        c = kControllerHuman;
    else if (id == IDC_SETUP_NOT_PLAYING && c != kControllerAbsent)
        c = kControllerNotParticipating;
}

void OnThinkChange(int id)
{
    gSetup.think[gSetup.shown] = id == IDC_SETUP_HARD ? 3 : id == IDC_SETUP_EASY ? 1 : 2;
}

// Box `other` of the shown nation: joining takes both alliances together,
// unless no participating nation would stay outside; leaving parts the two.
void JoinAlliance(HWND dialog, int other, bool checked)
{
    // A scratch record carrying just the masks, so the toggle can be tried out without touching
    // gSetup.mask.
    ConditionsRecord record = {};
    for (int n = 0; n < kNationCount; ++n)
        record.rows[n].allianceMask = gSetup.mask[n];
    ToggleConditionsAlliance(&record, gSetup.shown, other, checked);
    uint8_t masks[kNationCount];
    for (int n = 0; n < kNationCount; ++n)
        masks[n] = record.rows[n].allianceMask;
    // Only joining can use up the last enemy, so leaving is not checked. On refusal the copy is
    // still unchanged, and only the box just clicked has to be unticked.
    if (checked && !HasEnemyNation(gSetup.controller, masks, gSetup.shown)) {
        InfoMessageBox(dialog, IDS_NO_ENEMY_LEFT, nullptr);
        CheckDlgButton(dialog, IDC_SETUP_FIRST_ALLY + other, BST_UNCHECKED);
        return;
    }
    std::memcpy(gSetup.mask, masks, sizeof masks);
    // One click can change several of the shown nation's allies, so all four boxes are redrawn.
    ShowAllianceBoxes(dialog);
}

void OnSetupOk(HWND dialog)
{
    // The shown nation's budget is still only in the edit field at this point. If a check then
    // fails, the dialog stays open with the budget kept in the copy, and the nation table is not
    // written.
    TakeBudget(dialog);
    if (!CheckPlayerSetting(gSetup.controller)) {
        InfoMessageBox(dialog, IDS_BAD_PLAYER_SETTING, nullptr);
        return;
    }
    if (!HasEnemyNation(gSetup.controller, gSetup.mask, gSetup.shown)) {
        InfoMessageBox(dialog, IDS_NO_ENEMY_LEFT, nullptr);
        return;
    }
    gSetup.fog = Checked(dialog, IDC_SETUP_FOG) ? 1 : 0;
    WriteNations(GetDlgItem(dialog, IDC_SETUP_TYPE_LIST) != nullptr);
    EndDialog(dialog, 1);
}

void OnSetupCommand(HWND dialog, int id, int notify)
{
    if (id >= IDC_SETUP_FIRST_ALLY && id < IDC_SETUP_FIRST_ALLY + kNationCount) {
        JoinAlliance(dialog, id - IDC_SETUP_FIRST_ALLY, Checked(dialog, id));
        return;
    }
    switch (id) {
    case IDC_SETUP_NOT_PLAYING:
    case IDC_SETUP_HUMAN:
    case IDC_SETUP_COMPUTER:
        OnPlayerChange(dialog, id);
        break;
    case IDC_SETUP_HARD:
    case IDC_SETUP_NORMAL:
    case IDC_SETUP_EASY:
        OnThinkChange(id);
        break;
    case IDC_SETUP_NATION_LIST:
        if (notify == CBN_SELCHANGE)
            ChangeShownNation(dialog, ComboChoice(dialog, id));
        break;
    case IDC_SETUP_TYPE_LIST:
        // The test for a negative choice matters because -1 cast to uint8_t would be stored as
        // 255.
        if (notify == CBN_SELCHANGE && ComboChoice(dialog, id) >= 0)
            gSetup.type[gSetup.shown] = static_cast<uint8_t>(ComboChoice(dialog, id));
        break;
    case IDC_SETUP_ANTHEM_LIST:
        if (notify == CBN_SELCHANGE && ComboChoice(dialog, id) >= 0)
            gSetup.anthem[gSetup.shown] = static_cast<uint8_t>(ComboChoice(dialog, id));
        break;
    case IDC_SETUP_SPEAKER:
        StopMusic();
        // Plays the anthem chosen in the copy, so it can be heard before OK.
        PlayMusicTrack(gSetup.anthem[gSetup.shown]);
        break;
    case IDC_SETUP_COUNTRY_INFO:
        // ShowCountryInfo takes nations as 1 to 4, while gSetup.shown runs from 0 to 3.
        ShowCountryInfo(dialog, static_cast<unsigned>(gSetup.shown + 1));
        break;
    case IDC_SETUP_OK:
    case IDOK:
        OnSetupOk(dialog);
        break;
    case IDC_SETUP_CANCEL:
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

void OnSetupScroll(HWND dialog, int code, int position)
{
    int nation = gSetup.shown;
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        // May give -1, just as the step right may give 4; ChangeShownNation ignores both, so
        // scrolling stops at the ends. The thumb moves only when ShowGameSetNation sets its
        // position.
        --nation;
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        ++nation;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        nation = position;
        break;
    case SB_LEFT:
        nation = 0;
        break;
    case SB_RIGHT:
        nation = kNationCount - 1;
        break;
    default:
        // Other codes, such as SB_ENDSCROLL after each scroll action, change nothing.
        return;
    }
    ChangeShownNation(dialog, nation);
}

// The speaker: a raised button with a small loudspeaker, sunk while held,
// grey when disabled.
void DrawSpeakerButton(const DRAWITEMSTRUCT* item)
{
    RECT r = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item->hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // While pressed, the picture moves one pixel right and down: in a 24 by 24 button at the
    // origin its centre goes from 12, 12 to 13, 13.
    const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0);
    const int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    const POINT cone[] = {{cx - 5, cy - 2}, {cx - 2, cy - 2}, {cx + 2, cy - 6},
                          {cx + 2, cy + 6}, {cx - 2, cy + 2}, {cx - 5, cy + 2}};
    const COLORREF colour = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(item->hDC, brush);
    HGDIOBJ oldPen = SelectObject(item->hDC, pen);
    Polygon(item->hDC, cone, 6);
    MoveToEx(item->hDC, cx + 4, cy - 3, nullptr);
    // LineTo leaves out its end point, so this wave covers cy - 3 to cy + 3 and the next cy - 5 to
    // cy + 5, both centred on the cone.
    LineTo(item->hDC, cx + 4, cy + 4);
    MoveToEx(item->hDC, cx + 6, cy - 5, nullptr);
    LineTo(item->hDC, cx + 6, cy + 6);
    // The old pen and brush go back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(item->hDC, oldPen);
    SelectObject(item->hDC, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace

bool CheckPlayerSetting(const uint8_t controllers[4])
{
    int played = 0;
    for (int n = 0; n < kNationCount; ++n)
        if (IsPlayed(controllers[n]))
            ++played;
    return played >= 2;
}

bool HasEnemyNation(const uint8_t controllers[4], const uint8_t masks[4], int n)
{
    if (n < 0 || n >= kNationCount)
        return false;
    // With controllers 2, 3, 1, 3 and mask 0011 for nation index 0, index 2 is passed over as not
    // participating, and index 3 lies outside the mask, so the answer is true. With mask 1011 it
    // is false.
    for (int k = 0; k < kNationCount; ++k)
        if (controllers[k] > kControllerNotParticipating && !(masks[n] & (1u << k)))
            return true;
    return false;
}

INT_PTR OpenGameSetDialog(HWND owner)
{
    const char* name =
        GetGameHeader()->productionTypesInUse ? kGameSetTemplate : kGameSetTemplateNoTypes;
    StopJukeboxMusic();
    StopMoveSound();
    const INT_PTR result = RunModalDialog(name, owner, GameSetDlgProc, 0);
    // Any result other than 1 counts as a cancel, so callers and ResetViewingNation see only 0 or
    // 1.
    const int answer = result == 1 ? 1 : 0;
    ResetViewingNation(answer);
    return answer;
}

INT_PTR CALLBACK GameSetDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnSetupInit(dialog);
    case WM_COMMAND:
        OnSetupCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        // The thumb position arrives in the high word as 16 bits, ample for the range 0 to 3.
        OnSetupScroll(dialog, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(IDC_SETUP_SPEAKER)) {
            DrawSpeakerButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

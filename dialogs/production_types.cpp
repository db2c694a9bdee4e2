// The production-type editor, its rename dialog and the "product.zrp" file.
#include "dialogs/production_types.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/production_dialog.h"
#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "model/builtin_tables.h"
#include "model/data_files.h"
#include "model/game_conditions.h"
#include "model/game_data.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Lets the player edit the weapon lists and names of the user production types and saves them in
// the product file. ShowProductionEdittingDialog reads the table from the file into gEditor before
// the dialog is made, and the dialog procedure passes commands to handlers that share that state.
// Add and remove change the working table through CurrentList, then refill both lists from it,
// then restore the selection, in that order. OK replaces the table's bytes in the file, and the
// dialog stays open if that fails. Leaving without saving simply abandons the working table, which
// the next opening overwrites.
const char kProductionEditorTemplate[] = "ProductionEdittingDialogBox";
const char kProductFileName[] = "product.zrp";

namespace {

// The table passes between file, byte buffers and ProductionType arrays by plain copies and casts,
// so both views must have exactly the same size.
static_assert(kProductTableBytes == kProductionTypeCount * sizeof(ProductionType),
              "production table");

constexpr int kErrorCannotOpen = 101;
constexpr int kErrorCannotRead = 102;
constexpr int kErrorCannotWrite = 103;
// Places in one domain's list of a type. A free place holds kNoWeapon, so a list can be shorter
// than this.
constexpr int kListLength = 20;
constexpr int kIconColour = 1; // the rows' party icons in Blue's colours
constexpr char kEditorCaption[] = "生産タイプ編集";
// Bit of Weapon::flags that IsEditorCandidate requires.
constexpr unsigned kProducibleFlag = 0x10;

// Which list the user worked in last. It decides which list gets a selection after a refill, which
// button goes with it, and which list the details command reads.
enum LastClicked : int { kClickedNone = 0, kClickedTypeList = 1, kClickedCandidates = 2 };

// The editor's state while it is open (the dialog is modal: one at a time).
// The working table is the file's; nothing reaches the file before OK.
struct EditorState {
    ProductionType table[kProductionTypeCount];
    int country = 0;  // origin country 0-10 (Weapon::origin)
    // Used both as the index into a type's lists and for comparison with Weapon::domain, so the
    // two numberings must agree.
    int domain = 0;   // 0 air, 1 ground, 2 sea
    int userType = 0; // 0-5: type 10-15
    int lastClicked = kClickedNone;
    // The countries' flags (bitmaps 8600-8610), loaded with the editor and
    // freed with it.
    HBITMAP flags[kEditorCountryCount] = {};
};

// Static, so it outlives the dialog: OnEditorInit sets the choices again at each opening, and the
// table must be filled before that.
EditorState gEditor;

bool ProductFilePath(char* path, size_t size)
{
    return MakeProgramFilePath(path, size, kProductFileName);
}

// The whole file into bytes; false when it cannot be opened.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    uint8_t block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        bytes->insert(bytes->end(), block, block + got);
    CloseHandle(file);
    return true;
}

void EnableControl(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// LB_GETCOUNT answers LB_ERR (-1) on failure, which counts here as an empty list.
int RowCount(HWND dialog, int list)
{
    const LRESULT count = SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

// LB_ERR (-1) when no row is selected; callers pass it on, and PlaceOfRow answers -1 for it.
int SelectedRow(HWND dialog, int list)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0));
}

// The list of the current user type for the current domain.
uint8_t* CurrentList()
{
    // Points into the working table itself, so a write through it is the edit. The pointer belongs
    // to the user type and domain of this moment and must be fetched again after either changes.
    return gEditor.table[kFirstUserType + gEditor.userType].lists[gEditor.domain];
}

int CountEntries(const uint8_t* list)
{
    // Checks every place instead of stopping at the first free one, so entries after a gap are
    // counted too.
    int n = 0;
    for (int i = 0; i < kListLength; ++i)
        if (list[i] != kNoWeapon)
            ++n;
    return n;
}

bool ListHolds(const uint8_t* list, unsigned weapon)
{
    for (int i = 0; i < kListLength; ++i)
        if (list[i] == weapon)
            return true;
    return false;
}

// The place of the list that row `row` of the type list shows (rows are the
// used places in order); -1 when there is none.
int PlaceOfRow(const uint8_t* list, int row)
{
    // Counts row down over the used places. With the list 7, 255, 9 and row 1, place 0 lowers row
    // to 0, place 1 is skipped as free, and place 2 is returned. A row of -1 only moves further
    // from 0, so no place matches.
    for (int i = 0; i < kListLength; ++i) {
        if (list[i] == kNoWeapon)
            continue;
        if (row-- == 0)
            return i;
    }
    return -1;
}

// A weapon the current country may put on the current domain's list: it is
// catalogued, has a type, is producible, has a price, and belongs
// to the country and the domain.
bool IsEditorCandidate(const Weapon& weapon)
{
    return weapon.catalogue != 255 && weapon.weaponType != 255 &&
           (weapon.flags & kProducibleFlag) != 0 && weapon.price != 0 &&
           weapon.origin == gEditor.country && weapon.domain == gEditor.domain;
}

// Adds one weapon to either list. The id goes into the row's record, which is where add and
// details read it back, so the text is for display only.
void AddWeaponRow(HWND dialog, int list, unsigned id)
{
    const Weapon& weapon = GetWeaponTable()[id];
    char name[17];
    CopyConditionsName(name, weapon.name);
    char text[64];
    // The price is shown times ten: a stored price of 25 appears as 250, right-aligned in six
    // columns. The tabs separate the columns of the row.
    std::snprintf(text, sizeof text, "%-16s\t%6ld\t", name, static_cast<long>(weapon.price) * 10);
    AddListItemWithData(dialog, list, text, weapon.weaponType, 1, kIconColour,
                        static_cast<int>(id));
}

// Both lists filled again: the type's entries on the right, and on the left
// the country's candidates for the domain that the type does not hold yet.
void RefreshEditorLists(HWND dialog)
{
    HWND candidates = GetDlgItem(dialog, IDC_EDITOR_CANDIDATES);
    HWND typeList = GetDlgItem(dialog, IDC_EDITOR_TYPE_LIST);
    // Drawing is held back while the rows are removed and added one by one, so the lists don't
    // flicker. It must be switched on again below, or the lists would stay unpainted.
    SendMessageA(candidates, WM_SETREDRAW, FALSE, 0);
    SendMessageA(typeList, WM_SETREDRAW, FALSE, 0);
    // Frees the rows' records as well, so a ListItemData pointer fetched before this call must not
    // be used after it. The selection goes with the rows, which is why callers follow up with
    // UpdateSelectionButtons.
    ClearListItems(dialog, IDC_EDITOR_TYPE_LIST, 0);
    ClearListItems(dialog, IDC_EDITOR_CANDIDATES, 0);
    const uint8_t* list = CurrentList();
    for (int i = 0; i < kListLength; ++i)
        if (list[i] != kNoWeapon && list[i] < kWeaponSlots)
            AddWeaponRow(dialog, IDC_EDITOR_TYPE_LIST, list[i]);
    const Weapon* weapons = GetWeaponTable();
    // A weapon the type already holds is left out, so it appears on one side only and moves back
    // to the left when it is removed.
    for (unsigned id = 0; id < static_cast<unsigned>(kWeaponSlots); ++id)
        if (IsEditorCandidate(weapons[id]) && !ListHolds(list, id))
            AddWeaponRow(dialog, IDC_EDITOR_CANDIDATES, id);
    SendMessageA(candidates, WM_SETREDRAW, TRUE, 0);
    SendMessageA(typeList, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while drawing was off, so both lists need a full repaint now.
    InvalidateRect(candidates, nullptr, TRUE);
    InvalidateRect(typeList, nullptr, TRUE);
    // Counts rows, so it has to come after the refill.
    ShowOrderCount(dialog);
}

// For the list clicked last: row `index` (or the last row when the list
// became shorter) selected and its button enabled, or, with no rows, no
// selection and the button off.
void UpdateSelectionButtons(HWND dialog, int index)
{
    int list = 0, button = 0;
    if (gEditor.lastClicked == kClickedCandidates) {
        list = IDC_EDITOR_CANDIDATES;
        button = IDC_EDITOR_ADD;
    } else if (gEditor.lastClicked == kClickedTypeList) {
        list = IDC_EDITOR_TYPE_LIST;
        button = IDC_EDITOR_REMOVE;
    } else {
        // Before the first click in a list there is nothing to restore, and both buttons stay off
        // as OnEditorInit left them.
        return;
    }
    const int count = RowCount(dialog, list);
    // Keeps the selection near where it was. When row 4 of five rows leaves, four remain and 4
    // becomes 3. With no rows the index becomes -1, which the next step leaves alone and
    // LB_SETCURSEL takes as no selection.
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = count > 0 ? 0 : -1;
    SendDlgItemMessageA(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the click handlers don't run and the button has to
    // be set here.
    EnableControl(dialog, button, count > 0);
}

// Entry i must stand for type kFirstUserType + i, because OnUserTypeChange takes the combo's index
// as the user type. The selection returns to the first entry.
void FillUserTypeCombo(HWND dialog, const ProductionType* table)
{
    HWND combo = GetDlgItem(dialog, IDC_EDITOR_USER_TYPE);
    if (!combo)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kUserTypeCount; ++i) {
        char name[17];
        CopyConditionsName(name, table[kFirstUserType + i].name);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// ---- opening and closing ----

void FillCountryCombo(HWND dialog)
{
    // Row i stands for origin country i: OnCountryChange uses the row index directly as the
    // country. Each row gets a record that OnEditorDestroy must free.
    for (int i = 0; i < kEditorCountryCount; ++i) {
        char name[64];
        LoadStringInto(IDS_FIRST_COUNTRY_NAME + i, name, sizeof name);
        AddListItemWithData(dialog, IDC_EDITOR_COUNTRY, name, i, 1, kIconColour, i);
    }
    SendDlgItemMessageA(dialog, IDC_EDITOR_COUNTRY, CB_SETCURSEL, 0, 0);
}

// Expects gEditor.table to be loaded already. The choices are set before the lists are filled,
// since RefreshEditorLists reads country, user type and domain from gEditor.
INT_PTR OnEditorInit(HWND dialog)
{
    SetOwnerDrawMode(kOwnerDrawEditor);
    gEditor.country = 0;
    SetListHighlightColor(gEditor.country + 1);
    gEditor.userType = 0;
    gEditor.domain = kProductionListAir;
    gEditor.lastClicked = kClickedNone;
    for (int i = 0; i < kEditorCountryCount; ++i)
        gEditor.flags[i] = LoadBitmapResource(kFirstFlagBitmap + i, nullptr);
    FillCountryCombo(dialog);
    FillUserTypeCombo(dialog, gEditor.table);
    RefreshEditorLists(dialog);
    // CheckRadioButton clears every button with an id from the first argument to the second, so
    // the sea button's id must lie between those of ground and air.
    CheckRadioButton(dialog, IDC_EDITOR_GROUND, IDC_EDITOR_AIR, IDC_EDITOR_AIR);
    // No row is selected yet, so there is nothing to add or remove.
    EnableControl(dialog, IDC_EDITOR_ADD, false);
    EnableControl(dialog, IDC_EDITOR_REMOVE, false);
    EnableControl(dialog, IDC_EDITOR_RENAME, true);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

// Runs on WM_DESTROY, which reaches the dialog while its child controls still exist, so the
// records can still be taken from the rows and freed.
void OnEditorDestroy(HWND dialog)
{
    ClearListItems(dialog, IDC_EDITOR_COUNTRY, 0);
    ClearListItems(dialog, IDC_EDITOR_TYPE_LIST, 0);
    ClearListItems(dialog, IDC_EDITOR_CANDIDATES, 0);
    for (HBITMAP& flag : gEditor.flags) {
        if (flag)
            DeleteObject(flag);
        // gEditor is kept for the next opening, so no handle to a deleted bitmap may stay in it.
        flag = nullptr;
    }
    // The drawing mode is shared with the production dialog, so it is set back to that dialog's
    // mode.
    SetOwnerDrawMode(kOwnerDrawProduction);
}

void OnEditorOk(HWND dialog)
{
    // On failure WriteProductFile has already shown the message. The dialog stays open with the
    // edits intact, so the user can try again.
    if (!WriteProductFile(dialog, reinterpret_cast<const uint8_t*>(gEditor.table)))
        return;
    // Reached only once the file has been written. The result 1 below is what
    // ShowProductionEdittingDialog reports as saved.
    LoadProductionTable();
    EndDialog(dialog, 1);
}

// Esc and the close box ask whether to leave without saving: OK leaves
// without saving; Cancel (not leaving without saving) does what the OK
// button does, saving and closing (or staying when the file cannot be
// written).
void OnEditorEscape(HWND dialog)
{
    if (ConfirmMessageBox(dialog, IDS_LEAVE_WITHOUT_SAVING, kEditorCaption) == IDOK)
        EndDialog(dialog, 0);
    else
        OnEditorOk(dialog);
}

// ---- changes of country, user type and domain ----

void OnCountryChange(HWND dialog)
{
    const int choice =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_EDITOR_COUNTRY, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; the current country then stays.
    if (choice < 0 || choice >= kEditorCountryCount)
        return;
    gEditor.country = choice;
    SetListHighlightColor(choice + 1);
    RefreshEditorLists(dialog);
    // The rows now belong to another country, so the old row number means nothing and the first
    // row is selected.
    UpdateSelectionButtons(dialog, 0);
}

// The edits of the type being left are already in the working table, so switching needs no saving
// and loses nothing.
void OnUserTypeChange(HWND dialog)
{
    const int choice =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_EDITOR_USER_TYPE, CB_GETCURSEL, 0, 0));
    if (choice < 0 || choice >= kUserTypeCount)
        return;
    gEditor.userType = choice;
    RefreshEditorLists(dialog);
    UpdateSelectionButtons(dialog, 0);
    EnableControl(dialog, IDC_EDITOR_RENAME, true);
}

void OnDomainChange(HWND dialog, int domain)
{
    gEditor.domain = domain;
    RefreshEditorLists(dialog);
    UpdateSelectionButtons(dialog, 0);
}

// ---- list clicks, add, remove, details ----

void OnCandidateClick(HWND dialog, bool doubleClick)
{
    // Records the list first, then clears the other list's selection and button, so that only one
    // list has a selection at a time.
    gEditor.lastClicked = kClickedCandidates;
    SendDlgItemMessageA(dialog, IDC_EDITOR_TYPE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableControl(dialog, IDC_EDITOR_ADD, RowCount(dialog, IDC_EDITOR_CANDIDATES) > 0);
    EnableControl(dialog, IDC_EDITOR_REMOVE, false);
    // A double click takes the same path as the button. SendMessage returns after OnEditorAdd has
    // finished, with the lists already refilled.
    if (doubleClick)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_ADD, BN_CLICKED), 0);
}

// The mirror image of OnCandidateClick: the selection and the enabled button move to the type's
// list, and a double click removes the entry.
void OnTypeListClick(HWND dialog, bool doubleClick)
{
    gEditor.lastClicked = kClickedTypeList;
    SendDlgItemMessageA(dialog, IDC_EDITOR_CANDIDATES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableControl(dialog, IDC_EDITOR_REMOVE, RowCount(dialog, IDC_EDITOR_TYPE_LIST) > 0);
    EnableControl(dialog, IDC_EDITOR_ADD, false);
    if (doubleClick)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_REMOVE, BN_CLICKED), 0);
}

// The selected candidate goes to the end of the type's list; a list of 20
// takes no more.
void OnEditorAdd(HWND dialog)
{
    const int row = SelectedRow(dialog, IDC_EDITOR_CANDIDATES);
    const ListItemData* item = GetListItem(dialog, IDC_EDITOR_CANDIDATES, row);
    uint8_t* list = CurrentList();
    // Refuses a missing row, a full list and a weapon already held. The count also guarantees that
    // the loop below finds a free place.
    if (!item || CountEntries(list) >= kListLength || ListHolds(list, item->id))
        return;
    // Takes the first free place, which is the end of a list without gaps. In 7, 255, 9 the new
    // weapon would go between the two.
    for (int i = 0; i < kListLength; ++i) {
        if (list[i] == kNoWeapon) {
            list[i] = static_cast<uint8_t>(item->id);
            break;
        }
    }
    gEditor.lastClicked = kClickedCandidates;
    RefreshEditorLists(dialog);
    // The added weapon has left the candidates, so the same row number now shows the next one and
    // repeated adding walks down the list. After the last row, the new last row is selected.
    UpdateSelectionButtons(dialog, row);
}

// The selected entry leaves the list; the entries after it move up and the
// tail is filled with 255.
void OnEditorRemove(HWND dialog)
{
    const int row = SelectedRow(dialog, IDC_EDITOR_TYPE_LIST);
    uint8_t* list = CurrentList();
    const int place = PlaceOfRow(list, row);
    if (place < 0)
        return;
    // For place 17, the 20 - 17 - 1 = 2 entries at 18 and 19 move to 17 and 18, and place 19 is
    // then freed. For place 19 nothing moves. The ranges overlap, which memmove allows.
    std::memmove(list + place, list + place + 1, static_cast<size_t>(kListLength - place - 1));
    list[kListLength - 1] = kNoWeapon;
    gEditor.lastClicked = kClickedTypeList;
    RefreshEditorLists(dialog);
    UpdateSelectionButtons(dialog, row);
}

void OnEditorDetails(HWND dialog)
{
    // Before any click the candidate list is used; without a selected row that has a record,
    // nothing opens.
    const int list =
        gEditor.lastClicked == kClickedTypeList ? IDC_EDITOR_TYPE_LIST : IDC_EDITOR_CANDIDATES;
    const ListItemData* item = GetListItem(dialog, list, SelectedRow(dialog, list));
    if (item)
        ShowWeaponDetails(dialog, item->id);
}

// Combos and lists also send notifications such as focus changes, so their cases check notify and
// ignore the rest.
void OnEditorCommand(HWND dialog, int id, int notify)
{
    switch (id) {
    case IDC_EDITOR_COUNTRY:
        if (notify == CBN_SELCHANGE)
            OnCountryChange(dialog);
        break;
    case IDC_EDITOR_USER_TYPE:
        if (notify == CBN_SELCHANGE)
            OnUserTypeChange(dialog);
        break;
    case IDC_EDITOR_AIR:
        OnDomainChange(dialog, kProductionListAir);
        break;
    case IDC_EDITOR_GROUND:
        OnDomainChange(dialog, kProductionListGround);
        break;
    case IDC_EDITOR_SEA:
        OnDomainChange(dialog, kProductionListSea);
        break;
    case IDC_EDITOR_CANDIDATES:
        if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK)
            OnCandidateClick(dialog, notify == LBN_DBLCLK);
        break;
    case IDC_EDITOR_TYPE_LIST:
        if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK)
            OnTypeListClick(dialog, notify == LBN_DBLCLK);
        break;
    case IDC_EDITOR_ADD:
        OnEditorAdd(dialog);
        break;
    case IDC_EDITOR_REMOVE:
        OnEditorRemove(dialog);
        break;
    case IDC_EDITOR_DETAILS:
        OnEditorDetails(dialog);
        break;
    case IDC_EDITOR_RENAME:
        // Changes the name in the working table only; like the list edits, it reaches the file
        // with OK.
        RenameProductType(dialog, reinterpret_cast<uint8_t*>(gEditor.table),
                          kFirstUserType + gEditor.userType);
        break;
    case IDC_EDITOR_OK:
        OnEditorOk(dialog);
        break;
    // The Cancel button drops the edits without a question, while Esc arrives as IDCANCEL and asks
    // first.
    case IDC_EDITOR_CANCEL:
        EndDialog(dialog, 0);
        break;
    case IDCANCEL:
        OnEditorEscape(dialog);
        break;
    default:
        break;
    }
}

// ---- the rename dialog ----

INT_PTR CALLBACK RenameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the name buffer on RenameProductType's stack. It stays valid because that
        // function waits for this modal dialog, and it is kept here for the OK command.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_RENAME_EDIT, reinterpret_cast<const char*>(lParam));
        SendDlgItemMessageA(dialog, IDC_RENAME_EDIT, EM_LIMITTEXT, kConditionsNameBytes, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char* name = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
            char typed[128] = {};
            GetDlgItemTextA(dialog, IDC_RENAME_EDIT, typed, sizeof typed);
            // The caller's buffer is written only on OK, so after Cancel it still holds the old
            // name.
            CopyConditionsName(name, typed);
            EndDialog(dialog, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns 1 on success, or 0 after showing a message. With a dialog given, its user type combo is
// filled from the table just read; null skips that, as when the dialog does not exist yet.
int ReadProductFile(HWND dialog, uint8_t* buffer)
{
    char path[MAX_PATH];
    if (!ProductFilePath(path, sizeof path)) {
        ErrorMessageBox(kProductFileName, kErrorCannotOpen);
        return 0;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ErrorMessageBox(kProductFileName, kErrorCannotOpen);
        return 0;
    }
    uint8_t table[kProductTableBytes];
    DWORD got = 0;
    // SetFilePointer returns the new position, so equality with the header size proves the seek.
    // Fewer bytes than a whole table count as a failed read.
    const bool read = SetFilePointer(file, kProductFileHeaderBytes, nullptr, FILE_BEGIN) ==
                          kProductFileHeaderBytes &&
                      ReadFile(file, table, sizeof table, &got, nullptr) && got == sizeof table;
    CloseHandle(file);
    if (!read) {
        ErrorMessageBox(kProductFileName, kErrorCannotRead);
        return 0;
    }
    // The file is read into a local table first, so the caller's buffer stays unchanged on every
    // failure.
    std::memcpy(buffer, table, sizeof table);
    if (dialog)
        FillUserTypeCombo(dialog, reinterpret_cast<const ProductionType*>(buffer));
    return 1;
}

// Replaces only the table inside the existing file: the whole file is read, the bytes after the
// header are overwritten, and everything is written back, which keeps the header and whatever
// follows the table. The file must already exist.
int WriteProductFile(HWND, const uint8_t* buffer)
{
    char path[MAX_PATH];
    std::vector<uint8_t> bytes;
    if (!ProductFilePath(path, sizeof path) || !ReadWholeFile(path, &bytes)) {
        ErrorMessageBox(kProductFileName, kErrorCannotOpen);
        return 0;
    }
    // The copy below writes at a fixed offset into the bytes read, so a file too short for header
    // and table must be turned away first.
    if (bytes.size() < kProductFileHeaderBytes + kProductTableBytes) {
        ErrorMessageBox(kProductFileName, kErrorCannotRead);
        return 0;
    }
    std::memcpy(bytes.data() + kProductFileHeaderBytes, buffer, kProductTableBytes);
    // Only points into bytes, which must stay alive and unchanged until the write is done.
    const FilePiece piece = {bytes.data(), bytes.size()};
    if (!WriteDataFileAtomically(path, &piece, 1)) {
        ErrorMessageBox(kProductFileName, kErrorCannotWrite);
        return 0;
    }
    return 1;
}

// Returns 1 only when the user saved; leaving without saving gives 0, and so does an unreadable
// file, in which case the dialog does not open.
INT_PTR ShowProductionEdittingDialog(HWND owner)
{
    uint8_t table[kProductTableBytes];
    if (!ReadProductFile(nullptr, table))
        return 0;
    std::memcpy(gEditor.table, table, sizeof table);
    // The lists measure their rows while the dialog is being made, before
    // its WM_INITDIALOG.
    SetOwnerDrawMode(kOwnerDrawEditor);
    const INT_PTR result =
        RunModalDialog(kProductionEditorTemplate, owner, ProductionEdittingDlgProc, 0);
    return result == 1 ? 1 : 0;
}

// Passes the messages on to the handlers above. WM_CLOSE is reported as handled because the
// default dialog handling would turn it into an IDCANCEL command and ask the question a second
// time.
INT_PTR CALLBACK ProductionEdittingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnEditorInit(dialog);
    case WM_MEASUREITEM:
        MeasureOwnerListItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerListItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnEditorCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        OnEditorEscape(dialog);
        return TRUE;
    case WM_DESTROY:
        OnEditorDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// Renames one type in the given buffer and returns 1 when a new name was accepted. The user edits
// a terminated copy, so the table changes only after OK.
int RenameProductType(HWND dialog, uint8_t* buffer, int type)
{
    if (type < 0 || type >= kProductionTypeCount)
        return 0;
    ProductionType* table = reinterpret_cast<ProductionType*>(buffer);
    // Paired with the call at the end, which is reached whichever way the dialog closes; a new
    // early return in between would skip it.
    EnableUserControls(0, 1);
    char name[kConditionsNameBytes + 1];
    CopyConditionsName(name, table[type].name);
    const INT_PTR result = RunModalDialog(MAKEINTRESOURCEA(IDD_PRODUCT_RENAME), dialog,
                                          RenameDlgProc, reinterpret_cast<LPARAM>(name));
    if (result == 1) {
        // Clearing the field first removes the rest of a longer old name: ABCDEFG renamed to XY
        // leaves XY and zeros. Only the characters are copied, without the terminator.
        std::memset(table[type].name, 0, sizeof table[type].name);
        std::memcpy(table[type].name, name, std::strlen(name));
        HWND combo = GetDlgItem(dialog, IDC_EDITOR_USER_TYPE);
        // The combo lists user types only, so type 12 is entry 2 when the user types start at 10,
        // and a type below them gives a negative index and no combo change.
        const int index = type - kFirstUserType;
        if (combo && index >= 0 && index < kUserTypeCount) {
            // A combo entry's text can't be changed in place, so it is deleted and inserted again
            // at the same index. Deleting the selected entry drops the selection, which is why it
            // is set again.
            SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
            SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(name));
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SetFocus(combo);
        }
    }
    EnableUserControls(1, 1);
    return result == 1 ? 1 : 0;
}

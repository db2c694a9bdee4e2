// The save flow, the save question and the version dialog.
#include "dialogs/save_flow.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <commctrl.h>

#include "dialogs/env_settings.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/own_file_dialog.h"
#include "display/dib_utils_win.h"
#include "display/icon_cells.h"
#include "display/names_win.h"
#include "media/media.h"
#include "model/builtin_tables.h"
#include "model/game_start.h"
#include "model/settings.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"
#include "window/child_windows.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

// Saves the running game under its current or a newly chosen name, and runs the small modal
// dialogs around that work. A save command passes the save question when a game is being closed,
// then the name choice where one is needed, and ends in one write routine that sets the current
// name and the last saved name. The file and drive dialogs share one browsing state, which lives
// on the caller's stack and reaches the dialog procedure through DWLP_USER. The commander-class
// panel runs either modal or as a window that owns its data; the opening movie and the tab dialog
// stand apart from the rest.
const char kSaveQuestionTemplate[] = "SaveConfDialogBox";
const char kFileSaveTemplate[] = "FileSaveDialogBox";
const char kCdRomTemplate[] = "SelectCDROMDriveDialogBox";
const char kOpeningMovieTemplate[] = "OpeningDialogBox";
const char kCampaignInfoTemplate[] = "CanpainInfoDialogBox";
const char kTabDialogTemplate[] = "TabDialogBox";

namespace {

const int kErrorCannotWrite = 103;

// Set by WriteGameTo after a successful write and handed out by GetLastSaveName; empty until the
// first one.
char gLastSaveName[kSelectedPathBytes];
NetworkGameSetupRoutine gNetworkGameSetup = nullptr;

// Whether a file of that name may not be replaced: a read-only file or a
// folder. The atomic replace would swap a read-only file out on some
// systems; a save never does.
bool IsWriteProtected(const char* path, const char* suffix)
{
    // The 8 spare bytes hold the suffix: a path of at most kCurrentFilePathBytes - 1 characters
    // plus ".zrc" and the NUL still fits.
    char name[kCurrentFilePathBytes + 8];
    std::snprintf(name, sizeof name, "%s%s", path, suffix);
    const DWORD attributes = GetFileAttributesA(name);
    // The failure value has all bits set, so it must be ruled out before the mask; otherwise a
    // file that does not exist yet would count as read-only and no new name could be saved.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// A campaign is tested as a pair, so path comes without extension: "C:\A\GAME" tests GAME.zrc and
// GAME.zrf, and either one being protected blocks the save. For other kinds path is the complete
// file name.
bool IsSaveTargetProtected(const char* path)
{
    if (GetLoadedFileKind() == kFileKindCampaign)
        return IsWriteProtected(path, ".zrc") || IsWriteProtected(path, ".zrf");
    return IsWriteProtected(path, "");
}

// Writes the game to path; the path becomes the current file only once the
// write has succeeded. No name (a loaded game whose name is gone) names no
// file to write: error 103 as for any write that fails.
int WriteGameTo(const char* path)
{
    char target[kCurrentFilePathBytes];
    // Works on a copy because path may come from GetCurrentFilePath, the very name that
    // SetCurrentFileName replaces below. A null path becomes an empty name and is refused by the
    // next test.
    std::snprintf(target, sizeof target, "%s", path ? path : "");
    if (!target[0] || IsSaveTargetProtected(target)) {
        GameNotices()->ErrorMessageBox(kErrorCannotWrite, " ");
        return 0;
    }
    // A failure here returns before either name is touched, so the game keeps its previous file
    // and GetLastSaveName its previous answer.
    if (!CheckSaveFiles(target))
        return 0;
    SetCurrentFileName(target);
    std::snprintf(gLastSaveName, sizeof gLastSaveName, "%s", target);
    return 1;
}

// Giving up the name choice returns 0 just like a failed write, so a caller that is closing the
// game stops in both cases.
int SaveUnderChosenName(HWND owner)
{
    if (!SelectGameFileToSave(owner))
        return 0;
    return WriteGameTo(GetSelectedFilePath());
}

// ---- the save question ------------------------------------------------------------

INT_PTR OnSaveQuestionInit(HWND dialog)
{
    char caption[64];
    SetWindowTextA(dialog, LoadStringInto(IDS_PROGRAM_NAME, caption, sizeof caption));
    char name[kCurrentFilePathBytes];
    SetDlgItemTextA(dialog, kSaveDefaultNameText, BuildDefaultSaveName(name, sizeof name));
    return TRUE;
}

void OnSaveQuestionCommand(HWND dialog, int id)
{
    switch (id) {
    case kSaveButtonSave:
        EndDialog(dialog, kSaveAnswerSave);
        break;
    case kSaveButtonDontSave:
        EndDialog(dialog, kSaveAnswerDontSave);
        break;
    // Esc and the window's close box arrive as IDCANCEL, so they must give the same answer as the
    // Cancel button.
    case kSaveButtonCancel:
    case IDCANCEL:
        EndDialog(dialog, kSaveAnswerCancel);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK SaveQuestionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnSaveQuestionInit(dialog);
    case WM_COMMAND:
        OnSaveQuestionCommand(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the version dialog ---------------------------------------------------------------

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the own save dialog and the drive chooser ---------------------------------------------

// The folder a browsing dialog shows (with its trailing backslash).
struct BrowseState {
    char folder[MAX_PATH];
    const char* pattern; // null: folders only
};

bool EndsWithSeparator(const char* folder)
{
    const size_t n = std::strlen(folder);
    return n > 0 && folder[n - 1] == '\\';
}

// "C:\SAVE" becomes "C:\SAVE\" while "C:\" stays as it is; null or empty text becomes "\". The
// backslash is added only where it and the NUL still fit, so a folder of 259 characters stays
// without one.
void SetBrowseFolder(BrowseState* state, const char* folder)
{
    std::snprintf(state->folder, sizeof state->folder, "%s", folder ? folder : "");
    if (!EndsWithSeparator(state->folder) && std::strlen(state->folder) + 1 < sizeof state->folder)
        std::strcat(state->folder, "\\");
}

// Fills the file list first, if there is a pattern, and then the folder list. False when either
// listing fails, by which time the file list may already show the new folder; OnBrowseMove
// therefore lists the old folder again.
bool ListBrowseFolder(HWND dialog, const BrowseState* state)
{
    char pattern[MAX_PATH + 8];
    if (state->pattern) {
        std::snprintf(pattern, sizeof pattern, "%s%s", state->folder, state->pattern);
        if (!ListFilesToListBox(dialog, pattern, IDC_FILE_SAVE_FILES, 0, 0))
            return false;
    }
    std::snprintf(pattern, sizeof pattern, "%s*.*", state->folder);
    return ListFilesToListBox(dialog, pattern, IDC_FILE_SAVE_FOLDERS, kFileSaveFolderText,
                              kListDirectories | kListExclusive) != 0;
}

void FillDriveList(HWND dialog, const BrowseState* state)
{
    SendDlgItemMessageA(dialog, IDC_FILE_SAVE_DRIVES, CB_RESETCONTENT, 0, 0);
    // The system returns the roots one after another, each with its own NUL, and an empty string
    // at the end. Zeroing the buffer and passing one byte less keeps that final empty string in
    // place, even if the call writes nothing.
    char drives[256] = {};
    GetLogicalDriveStringsA(sizeof drives - 1, drives);
    for (const char* d = drives; *d; d += std::strlen(d) + 1) {
        char entry[16];
        // "C:\" is entered as "[-c-]", the form in which the Windows directory lists show drives.
        std::snprintf(entry, sizeof entry, "[-%c-]",
                      std::tolower(static_cast<unsigned char>(d[0])));
        SendDlgItemMessageA(dialog, IDC_FILE_SAVE_DRIVES, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry));
    }
    char current[16];
    std::snprintf(current, sizeof current, "[-%c-]",
                  std::tolower(static_cast<unsigned char>(state->folder[0])));
    // Index -1 searches from the top of the list. A folder that does not begin with a listed drive
    // letter matches nothing, and the combo then shows no selection.
    SendDlgItemMessageA(dialog, IDC_FILE_SAVE_DRIVES, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(current));
}

// Null until OnBrowseInit has stored the pointer; the command handlers drop commands that arrive
// before that.
BrowseState* BrowseStateOf(HWND dialog)
{
    return reinterpret_cast<BrowseState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR OnBrowseInit(HWND dialog, BrowseState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    FillDriveList(dialog, state);
    // The result is ignored on purpose of use: a start folder that cannot be listed still leaves
    // the dialog open, so that another drive or folder can be chosen.
    ListBrowseFolder(dialog, state);
    return TRUE;
}

// A folder or drive chosen in the lists: listed, or the previous folder kept.
void OnBrowseMove(HWND dialog, BrowseState* state, int id)
{
    // A full copy is needed because the selection routines write the new folder straight into
    // state before it is known whether it can be listed.
    BrowseState previous = *state;
    const int moved = id == IDC_FILE_SAVE_FOLDERS
                          ? SelectDirectoryFromList(dialog, state->folder, sizeof state->folder, id)
                          : SelectDriveFromCombo(dialog, state->folder, sizeof state->folder, id);
    if (!moved)
        return;
    if (!ListBrowseFolder(dialog, state)) {
        *state = previous;
        ListBrowseFolder(dialog, state);
    }
}

void OnFileSaveChosen(HWND dialog, const BrowseState* state)
{
    const int row =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_FILE_SAVE_FILES, LB_GETCURSEL, 0, 0));
    char name[MAX_PATH] = "";
    // A negative row means no selection. The length is tested first because LB_GETTEXT takes no
    // buffer size and would write past name for an entry of 260 bytes or more.
    if (row < 0 || SendDlgItemMessageA(dialog, IDC_FILE_SAVE_FILES, LB_GETTEXTLEN, row, 0) >=
                       static_cast<LRESULT>(sizeof name))
        return;
    SendDlgItemMessageA(dialog, IDC_FILE_SAVE_FILES, LB_GETTEXT, row,
                        reinterpret_cast<LPARAM>(name));
    SetDlgItemTextA(dialog, IDC_FILE_SAVE_NAME, name);
}

void OnFileSaveOk(HWND dialog, const BrowseState* state)
{
    char name[MAX_PATH] = "";
    GetDlgItemTextA(dialog, IDC_FILE_SAVE_NAME, name, sizeof name);
    // Also trims the name in place, so the path below is built from the name without its outer
    // blanks. On a refusal the dialog stays open with the typed text unchanged.
    if (!ValidateSaveName(name)) {
        WarningMessageBox(dialog, IDS_BAD_FILE_NAME, nullptr, name);
        return;
    }
    // Skipping the "*" of the pattern leaves the extension: with "*.qeg" the name "GAME" becomes
    // "GAME.qeg". A name with a dot anywhere, such as "GAME.OLD", is taken as typed. This needs a
    // pattern that is not null, which ShowFileSaveDialog provides.
    const char* extension = std::strrchr(name, '.') ? "" : state->pattern + 1;
    char path[MAX_PATH + 8];
    const int length = std::snprintf(path, sizeof path, "%s%s%s", state->folder, name, extension);
    // snprintf returns the length the whole path would need, so a path without room for its NUL in
    // kSelectedPathBytes is refused here, before the folder or the selected path is changed.
    if (length < 0 || length >= static_cast<int>(kSelectedPathBytes)) {
        WarningMessageBox(dialog, IDS_BAD_FILE_NAME, nullptr, name);
        return;
    }
    RememberGameFolder(state->folder);
    SetSelectedFilePath(path);
    // The results are 2 for a path stored, 1 for the Back button and 0 for cancel;
    // ShowFileSaveDialog passes them on.
    EndDialog(dialog, 2);
}

void OnFileSaveCommand(HWND dialog, int id, int notify)
{
    BrowseState* state = BrowseStateOf(dialog);
    if (!state)
        return;
    // A double click on a file only copies its name into the edit field, as a single click does;
    // saving still takes OK. Folders change on a double click, drives as soon as the selection
    // changes.
    if (id == IDC_FILE_SAVE_FILES && (notify == LBN_SELCHANGE || notify == LBN_DBLCLK))
        OnFileSaveChosen(dialog, state);
    else if (id == IDC_FILE_SAVE_FOLDERS && notify == LBN_DBLCLK)
        OnBrowseMove(dialog, state, id);
    else if (id == IDC_FILE_SAVE_DRIVES && notify == CBN_SELCHANGE)
        OnBrowseMove(dialog, state, id);
    else if (id == IDOK)
        OnFileSaveOk(dialog, state);
    else if (id == kFileSaveBack)
        EndDialog(dialog, 1);
    else if (id == IDCANCEL)
        EndDialog(dialog, 0);
}

INT_PTR CALLBACK FileSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnBrowseInit(dialog, reinterpret_cast<BrowseState*>(lParam));
    case WM_COMMAND:
        OnFileSaveCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The drive chooser reuses the folder and drive controls of the save dialog, ids included. OK
// returns 1 and leaves the chosen folder in the state, where SelectCdRomDrive reads it.
void OnCdRomCommand(HWND dialog, int id, int notify)
{
    BrowseState* state = BrowseStateOf(dialog);
    if (!state)
        return;
    if ((id == IDC_FILE_SAVE_FOLDERS && notify == LBN_DBLCLK) ||
        (id == IDC_FILE_SAVE_DRIVES && notify == CBN_SELCHANGE))
        OnBrowseMove(dialog, state, id);
    else if (id == IDOK)
        EndDialog(dialog, 1);
    else if (id == IDCANCEL)
        EndDialog(dialog, 0);
}

INT_PTR CALLBACK CdRomDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnBrowseInit(dialog, reinterpret_cast<BrowseState*>(lParam));
    case WM_COMMAND:
        OnCdRomCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the commander-class panel -----------------------------------------------------------

const char kClassUpSubject[] = "CLASSUPBMP";
const int kCommanderClasses = kCommanderClassCount;
const int kOriginCountries = kFlagCountries;

// Owns the bitmaps and the palette until OnCampaignInfoDestroy releases them. The class number has
// no default, so whoever creates the record must set it before the dialog starts.
struct CampaignInfo {
    int commanderClass;
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP flags[kFlagCountries] = {};
};

// The class's record copied out of the table; false without the table or
// for a class outside it.
bool ReadCommanderClass(int commanderClass, CommanderClass* out)
{
    if (commanderClass < 0 || commanderClass >= kCommanderClasses)
        return false;
    const CommanderClass* table = LockCommanderClassTable();
    if (!table)
        return false;
    *out = table[commanderClass];
    UnlockCommanderClassTable();
    return true;
}

// Relies on consecutive control ids: type n is at kCampaignFirstType + n, and countries and flags
// follow the same scheme. Zero entries in the record show their names greyed. It stores flag
// handles without releasing earlier ones, so it must run once per info.
void ShowCommanderClass(HWND dialog, CampaignInfo* info, const CommanderClass& record)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2d", record.maxParties);
    SetDlgItemTextA(dialog, kCampaignMaxParties, text);
    std::snprintf(text, sizeof text, "%1d", record.grade);
    SetDlgItemTextA(dialog, kCampaignGrade, text);
    for (int type = 0; type < kWeaponTypeNames; ++type) {
        SetDlgItemTextA(dialog, kCampaignFirstType + type,
                        GetWeaponTypeName(type, text, sizeof text));
        EnableWindow(GetDlgItem(dialog, kCampaignFirstType + type), record.weaponTypes[type] != 0);
    }
    for (int country = 0; country < kOriginCountries; ++country) {
        const int id = kCampaignFirstCountry + country;
        SetDlgItemTextA(dialog, id, GetOriginCountryName(country, text, sizeof text));
        EnableWindow(GetDlgItem(dialog, id), record.countries[country] != 0);
        info->flags[country] = LoadBitmapResource(kFirstFlagBitmap + country, nullptr);
        // A static control does not take ownership of a bitmap set this way; the handle kept in
        // info is what allows it to be deleted later.
        SendDlgItemMessageA(dialog, kCampaignFirstFlag + country, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(info->flags[country]));
    }
}

INT_PTR OnCampaignInfoInit(HWND dialog, CampaignInfo* info)
{
    // Stored before anything can fail, so that WM_DESTROY finds the info and releases the flags
    // even when the picture cannot be loaded and the dialog ends at once.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(info));
    CommanderClass record;
    if (!ReadCommanderClass(info->commanderClass, &record)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    ShowCommanderClass(dialog, info, record);
    info->picture = LoadBitmapFile(kClassUpPicture, &info->palette);
    if (!info->picture) {
        WarningMessageBox(dialog, IDS_CANNOT_READ, nullptr, kClassUpSubject);
        EndDialog(dialog, 0);
    }
    return TRUE;
}

// The picture centred in its frame.
void OnCampaignInfoPaint(HWND dialog, const CampaignInfo* info)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a picture, because otherwise the window would stay
    // invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    HWND box = GetDlgItem(dialog, IDC_CAMPAIGN_PICTURE);
    BITMAP bitmap;
    if (info && info->picture && box && GetObjectA(info->picture, sizeof bitmap, &bitmap)) {
        RECT r;
        GetWindowRect(box, &r);
        // Turns the frame's screen coordinates into the dialog's own; the rectangle is passed as
        // its two corner points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        // Centred on the frame's middle and cut to the frame.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // A picture larger than its frame gets a start outside it: for a frame from 100 to 300 and
        // a width of 240, the left edge is 100 + (200 - 240) / 2 = 80, and the clip shows only the
        // part from 101 up to 299.
        BltBitmap(dc, info->picture, info->palette,
                  r.left + (r.right - r.left - bitmap.bmWidth) / 2,
                  r.top + (r.bottom - r.top - bitmap.bmHeight) / 2, SRCCOPY);
        RestoreDC(dc, saved);
    }
    EndPaint(dialog, &ps);
}

// Clears every handle it releases, because ShowCampaignInfoDialog calls it again after WM_DESTROY
// has already done so.
void OnCampaignInfoDestroy(CampaignInfo* info)
{
    if (!info)
        return;
    DeleteBitmapAndPalette(info->picture, info->palette);
    info->picture = nullptr;
    info->palette = nullptr;
    for (HBITMAP& flag : info->flags) {
        if (flag)
            DeleteObject(flag);
        flag = nullptr;
    }
}

// Serves both the modal dialog and, through CampaignPanelDlgProc, the separate panel. The info is
// null for messages that come before WM_INITDIALOG, which the paint and destroy handlers allow
// for.
INT_PTR CALLBACK CampaignInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    CampaignInfo* info = reinterpret_cast<CampaignInfo*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        return OnCampaignInfoInit(dialog, reinterpret_cast<CampaignInfo*>(lParam));
    case WM_PAINT:
        OnCampaignInfoPaint(dialog, info);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        OnCampaignInfoDestroy(info);
        return FALSE;
    default:
        return FALSE;
    }
}

// Index i must be the start of a character. Reading the following byte stays inside the string,
// since it happens only after a 0x81 and so reaches the NUL at most.
bool IsBlankAt(const char* text, size_t i)
{
    return text[i] == ' ' || (static_cast<unsigned char>(text[i]) == 0x81 &&
                              static_cast<unsigned char>(text[i + 1]) == 0x40);
}

} // namespace

// Returns 1 when the caller may go on: the game was written, or the user chose not to save it.
// Cancelling the question or the name choice, a failed write and a command other than these four
// return 0.
int SaveGameCommand(HWND owner, int command)
{
    if (command == IDM_QUIT)
        command = IDM_CLOSE_GAME;
    FrameCancelCommandSteps();
    if (command == IDM_CLOSE_GAME) {
        const int answer = AskSaveQuestion(owner);
        if (answer == kSaveAnswerCancel)
            return 0;
        if (answer == kSaveAnswerDontSave)
            return 1;
        // The answer Save continues as an ordinary save, so closing a game that came from a map
        // still asks for a name, and a failure there returns 0.
        command = IDM_SAVE_GAME;
    }
    if (command != IDM_SAVE_GAME && command != IDM_SAVE_GAME_AS)
        return 0;
    // A game from a map has no file of its own yet: it asks for a name.
    if (FrameGameIsFromMap() || command == IDM_SAVE_GAME_AS)
        return SaveUnderChosenName(owner);
    return WriteGameTo(GetCurrentFilePath());
}

char* BuildDefaultSaveName(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    if (FrameGameIsFromMap())
        return LoadStringInto(IDS_NEW_GAME_NAME, buffer, size);
    std::snprintf(buffer, size, "%s", GetCurrentFileName(true));
    return buffer;
}

// Any result other than the two definite answers, including a dialog that could not be opened,
// counts as cancel, so a game is not closed unsaved by accident.
int AskSaveQuestion(HWND owner)
{
    const INT_PTR answer = RunModalDialog(kSaveQuestionTemplate, owner, SaveQuestionDlgProc, 0);
    if (answer == kSaveAnswerSave || answer == kSaveAnswerDontSave)
        return static_cast<int>(answer);
    return kSaveAnswerCancel;
}

void ShowAboutBox(HWND owner)
{
    RunModalDialog(MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDlgProc, 0);
}

void SetNetworkGameSetupRoutine(NetworkGameSetupRoutine routine)
{
    gNetworkGameSetup = routine;
}

// Does nothing until a routine has been set through SetNetworkGameSetupRoutine, and again after
// null has been set.
void RunGuestNetworkSetup(HWND owner)
{
    if (gNetworkGameSetup)
        gNetworkGameSetup(owner, 0);
}

const char* GetLastSaveName()
{
    return gLastSaveName;
}

INT_PTR ShowFileSaveDialog(HWND owner)
{
    BrowseState state;
    char folder[MAX_PATH];
    SetBrowseFolder(&state, GetSaveFileDirectory(folder));
    // The pattern decides both which files are listed and which extension a name typed without one
    // receives.
    state.pattern = GetLoadedFileKind() == kFileKindCampaign ? "*.zrc" : "*.qeg";
    const INT_PTR result =
        RunModalDialog(kFileSaveTemplate, owner, FileSaveDlgProc, reinterpret_cast<LPARAM>(&state));
    return result == 1 || result == 2 ? result : 0;
}

// Trims name in place, then checks what is left, so the caller's text is changed even when the
// result is false. "  AB C " becomes "AB C": start is 2, keep ends at 6, and four bytes are moved.
// A null or entirely blank name is refused.
bool ValidateSaveName(char* name)
{
    if (!name)
        return false;
    // Leading blanks: a space or the full-width space 0x81 0x40.
    size_t start = 0;
    while (name[start] && IsBlankAt(name, start))
        start += name[start] == ' ' ? 1 : 2;
    // Trailing blanks, found character by character so that a trail byte
    // 0x40 is never taken for half a blank.
    size_t end = start;
    size_t keep = start;
    while (name[end]) {
        const bool blank = IsBlankAt(name, end);
        // Code page 932 is named explicitly, so the stepping does not depend on the system's own
        // code page. A lead byte right before the NUL counts as one byte, which keeps the walk
        // from passing the end.
        const size_t step =
            IsDBCSLeadByteEx(932, static_cast<BYTE>(name[end])) && name[end + 1] ? 2 : 1;
        end += step;
        if (!blank)
            keep = end;
    }
    std::memmove(name, name + start, keep - start);
    name[keep - start] = '\0';
    if (!name[0])
        return false;
    // Two-byte characters are skipped whole because their second byte can equal a forbidden one:
    // 0x83 0x5C is a katakana letter, not a backslash.
    for (size_t i = 0; name[i];) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByteEx(932, c) && name[i + 1]) {
            if (c == 0x81 && static_cast<unsigned char>(name[i + 1]) == 0x48) // "？"
                return false;
            i += 2;
            continue;
        }
        if (std::strchr("?\\/:*\"<>|", c))
            return false;
        ++i;
    }
    return true;
}

namespace {

// The panel as a window of its own: its info lives with it.
INT_PTR CALLBACK CampaignPanelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            DestroyWindow(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        delete reinterpret_cast<CampaignInfo*>(GetWindowLongPtrA(dialog, DWLP_USER));
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default:
        return CampaignInfoDlgProc(dialog, message, wParam, lParam);
    }
}

} // namespace

HWND CreateCampaignInfoPanel(HWND owner, int commanderClass)
{
    CampaignInfo* info = new CampaignInfo();
    info->commanderClass = commanderClass;
    HWND panel = CreateDialogParamA(GetModuleHandleA(nullptr), kCampaignInfoTemplate, owner,
                                    CampaignPanelDlgProc, reinterpret_cast<LPARAM>(info));
    if (!panel) {
        delete info;
        return nullptr;
    }
    // EndDialog only hides a modeless dialog, so the window still exists here and must be
    // destroyed. That also deletes info, which must not be used afterwards.
    if (!info->picture) { // no class table or no picture: it ended at once
        DestroyWindow(panel);
        return nullptr;
    }
    // Beside its owner, on the screen.
    RECT beside{}, own{}, area{};
    GetWindowRect(panel, &own);
    if (owner)
        GetWindowRect(owner, &beside);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int width = own.right - own.left;
    int x = owner ? beside.right : own.left;
    int y = owner ? beside.top : own.top;
    // With a work area from 0 to 1920, an owner from 1000 to 1700 and a panel 400 wide, the right
    // side would need 2100, so the panel goes to 1000 - 400 = 600. If neither side has room, x
    // stays on the right and is pulled back below, overlapping the owner.
    if (owner && x + width > area.right && beside.left - width >= area.left)
        x = beside.left - width; // on its left where the right has no room
    if (x + width > area.right)
        x = area.right - width;
    // Tested after the right edge, so a panel wider than the work area keeps its left edge
    // visible.
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    SetWindowPos(panel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Shown without activation, so the window the user is working in keeps the keyboard.
    ShowWindow(panel, SW_SHOWNOACTIVATE);
    return panel;
}

INT_PTR ShowCampaignInfoDialog(HWND owner, int commanderClass)
{
    CampaignInfo info;
    info.commanderClass = commanderClass;
    RunModalDialog(kCampaignInfoTemplate, owner, CampaignInfoDlgProc,
                   reinterpret_cast<LPARAM>(&info));
    OnCampaignInfoDestroy(&info);
    return 0;
}

// Writes to out only after OK, and without the final backslash: "D:\" is returned as "D:" and
// "D:\DATA\" as "D:\DATA". A result longer than size is cut.
int SelectCdRomDrive(HWND owner, char drive, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    BrowseState state;
    char root[4] = {drive, ':', '\\', '\0'};
    SetBrowseFolder(&state, root);
    state.pattern = nullptr;
    if (RunModalDialog(kCdRomTemplate, owner, CdRomDlgProc, reinterpret_cast<LPARAM>(&state)) != 1)
        return 0;
    std::snprintf(out, size, "%s", state.folder);
    const size_t n = std::strlen(out);
    if (n > 0 && out[n - 1] == '\\')
        out[n - 1] = '\0';
    return 1;
}

// Posted from WM_INITDIALOG: the dialog manager lets the mouse go when its
// loop starts, so the window takes it again from inside the loop.
constexpr UINT kMsgTakeMovieCapture = WM_APP + 21;

// The capture sends mouse input to this window even from outside its area, so a left click there
// closes it too.
INT_PTR CALLBACK OpeningMovieDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        MoveWindowToCenter(dialog, kMovieWindowWidth, kMovieWindowHeight, 0);
        SetCapture(dialog);
        PostMessageA(dialog, kMsgTakeMovieCapture, 0, 0);
        // A movie that cannot be opened is reported by the player; the
        // window then waits for its click all the same.
        if (PlayMovie(dialog, kMovieWindowMovie, 0, 0))
            UpdateMovie();
        return TRUE;
    case kMsgTakeMovieCapture:
        SetCapture(dialog);
        return TRUE;
    case WM_LBUTTONDOWN:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        StopMovie();
        // Gives the mouse back only if this window still holds it, so that another window's
        // capture is left alone.
        if (GetCapture() == dialog)
            ReleaseCapture();
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR ShowOpeningMovieDialog(HWND owner)
{
    RunModalDialog(kOpeningMovieTemplate, owner, OpeningMovieDlgProc, 0);
    return 0;
}

// ---- the tab dialog ----------------------------------------------------------------------

namespace {

constexpr int kTabDialogMargin = 8;
constexpr int kTabDialogTabPadding = 3;
constexpr int kTabDialogMinTabWidth = 16;
constexpr int kTabPageId = 5001; // + page index: the pages are found by their ids

const char* const kTabCaptions[kTabDialogTabCount] = {"１", "２", "３", "４"};

INT_PTR CALLBACK TabPageDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A tab number without a page, including the -1 for no selection, leaves the present page showing.
// Pages that could not be created are skipped.
void ShowTabPage(HWND dialog, int tab)
{
    if (tab < 0 || tab >= kTabDialogPageCount)
        return;
    for (int page = 0; page < kTabDialogPageCount; ++page) {
        HWND window = GetDlgItem(dialog, kTabPageId + page);
        if (window)
            ShowWindow(window, page == tab ? SW_SHOW : SW_HIDE);
    }
}

INT_PTR OnTabDialogInit(HWND dialog)
{
    HWND tab = CreateTabControl(dialog, IDC_TAB_DIALOG_TAB, kTabDialogMargin, kTabDialogMargin,
                                kTabDialogTabWidth, kTabDialogTabHeight);
    if (!tab) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // A control created by hand starts with the system font, so it is given the dialog's own.
    SendMessageA(tab, WM_SETFONT, static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0)),
                 FALSE);
    // Four tabs side by side inside the 80 pixels, none scrolled out of view.
    SendMessageA(tab, TCM_SETMINTABWIDTH, 0, kTabDialogMinTabWidth);
    SendMessageA(tab, TCM_SETPADDING, 0, MAKELPARAM(kTabDialogTabPadding, kTabDialogTabPadding));
    for (int n = 0; n < kTabDialogTabCount; ++n) {
        // The item's text pointer is not const, so each caption is passed through a writable copy.
        char caption[8] = "";
        lstrcpynA(caption, kTabCaptions[n], sizeof caption);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    }
    // The pages cover the tab control's display area, above it.
    RECT area = {kTabDialogMargin, kTabDialogMargin, kTabDialogMargin + kTabDialogTabWidth,
                 kTabDialogMargin + kTabDialogTabHeight};
    // With FALSE the call reduces the control's outer rectangle to the area below its tabs. The
    // result is already in dialog coordinates, because area was built from the position given to
    // the control.
    TabCtrl_AdjustRect(tab, FALSE, &area);
    for (int page = 0; page < kTabDialogPageCount; ++page) {
        HWND window = CreateDialogParamA(GetModuleHandleA(nullptr),
                                         MAKEINTRESOURCEA(kTabDialogFirstPage + page), dialog,
                                         TabPageDlgProc, 0);
        if (!window)
            continue;
        // The id is set after creation because a dialog window gets none from its template;
        // without it GetDlgItem in ShowTabPage and GetTabDialogPage would not find the page.
        SetWindowLongPtrA(window, GWLP_ID, kTabPageId + page);
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOACTIVATE);
    }
    SendMessageA(tab, TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page has to be shown explicitly.
    ShowTabPage(dialog, 0);

    RECT frame = {0, 0, kTabDialogTabWidth + 2 * kTabDialogMargin,
                  kTabDialogTabHeight + 2 * kTabDialogMargin};
    // Grows the wanted client size, 80 + 2 * 8 = 96 pixels across, by the borders and caption of
    // the dialog's styles. Left and top can become negative, hence the differences in the call
    // below.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    MoveWindowToCenter(dialog, frame.right - frame.left, frame.bottom - frame.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

INT_PTR CALLBACK TabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnTabDialogInit(dialog);
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        // The notice must come from the tab control itself, as other controls can send WM_NOTIFY
        // with codes of their own.
        if (notice && notice->idFrom == static_cast<UINT_PTR>(IDC_TAB_DIALOG_TAB) &&
            notice->code == static_cast<UINT>(TCN_SELCHANGE))
            ShowTabPage(dialog, static_cast<int>(SendDlgItemMessageA(dialog, IDC_TAB_DIALOG_TAB,
                                                                     TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowTabDialog(HWND owner)
{
    RunModalDialog(kTabDialogTemplate, owner, TabDlgProc, 0);
    return 0;
}

// Pages are counted from 1 here but from 0 in the ids, so page 1 is the window with id 5001.
// Returns null for a number out of range, a dialog that is gone or a page that was not created.
HWND GetTabDialogPage(HWND dialog, int page)
{
    if (page < 1 || page > kTabDialogPageCount || !IsWindow(dialog))
        return nullptr;
    return GetDlgItem(dialog, kTabPageId + page - 1);
}

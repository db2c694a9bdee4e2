// The own file selection dialog and the class-up dialog.
#include "dialogs/own_file_dialog.h"

#include <windowsx.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/program_folder.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/file_preview.h"
#include "dialogs/save_flow.h"
#include "dialogs/surrender_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/image8.h"
#include "display/map_preview.h"
#include "display/map_preview_win.h"
#include "model/file_preview.h"
#include "model/game_start.h"
#include "model/settings.h"
#include "resources/resource_ids.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Runs two modal dialogs: a chooser for saved games, maps and campaign files with a preview of the
// clicked file, and a small picture box. One run of the chooser keeps its state in an OwnFileState
// on the stack of ShowOwnFileDialog, and the helpers reach it through gOwn. Opening the dialog, or
// changing folder or drive, goes through Relist, which drops the old preview and fills the lists.
// A click on a file reads its sections and makes its thumbnails, which later repaints draw. OK
// passes the chosen path on through SetCurrentFileName, and the dialog's result says just whether
// there was a choice.
const char kFileSelectTemplate[] = "FILESELECTDIALOGBOX";
const char kClassUpTemplate[] = "ClassUpDialogBox";
const char kClassUpPicture[] = "..\\bmp\\classup.bmp";

namespace {

constexpr int kErrorBadDrive = 100;
// The square is one pixel larger than the thumbnail, which is drawn from its top left corner, so a
// grey line stays along the right and bottom edges.
constexpr int kPreviewSide = 145;
constexpr int kThumbnailSide = 144;
constexpr int kInsigniaWidth = 48;
constexpr int kInsigniaHeight = 24;
constexpr int kFaceWidth = 16;
constexpr int kFaceHeight = 12;
// The page buttons are reached as IDC_OWN_PAGE_ALL + 0 to 4, so their ids must stay consecutive
// and in page order.
constexpr int kPageCount = 5;
// The mode before the first file click. The modes in use are 1 to 3, and thumbnails is indexed
// with mode - 1.
constexpr int kModeNone = -1;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr int kClassUpWidth = 200;
constexpr int kClassUpHeight = 150;
// Posted from the dialog's first repaint: the commander-class panel of a
// campaign listing is made once the dialog shows.
constexpr UINT kMakeCampaignPanel = WM_APP + 1;

// The state of one run of the file dialog. The bitmap handles and the panel window are owned here
// and released by OnOwnDestroy; the preview goes with the struct. gFileDialogKind is a member like
// the others, not a global.
struct OwnFileState {
    int gFileDialogKind = kFileKindSavedGame;
    int dataPath = -1; // the settings folder a choice updates
    const char* pattern = "*.qeg";
    // Kept with a closing separator whenever there is room for one, because the search patterns
    // and the chosen path are made by putting text directly behind it.
    char folder[MAX_PATH] = "";
    std::unique_ptr<FilePreview> preview;
    // Tells whether the contents of preview may be shown. The object itself exists for the whole
    // run, so its pointer says nothing about a file having been read.
    bool havePreview = false;
    int page = 0;
    int mode = kModeNone;
    HBITMAP insignia = nullptr;
    HBITMAP faces = nullptr;
    HBITMAP thumbnails[3] = {};
    bool panelAsked = false;
    HWND panel = nullptr; // the commander-class panel (campaign files)
};

// Null while no file dialog runs. The helpers use it without a test and rely on FileSelectDlgProc,
// which handles no message while it is null.
OwnFileState* gOwn = nullptr;

void EnableControl(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool EndsWithSeparator(const char* path)
{
    const size_t n = std::strlen(path);
    return n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/');
}

// The last "\" of folder that ends a parent folder, skipping the trailing
// one; a trail byte of a double-byte character is not a separator.
char* ParentSeparator(char* folder)
{
    // Two pointers trail the scan: last is the newest separator, before the one ahead of it. For
    // "C:\maps\old\" the result is the one after "maps", and cutting behind it leaves "C:\maps\".
    // A root such as "C:\" has a single separator, so the result is null and the caller stays
    // where it is.
    char* last = nullptr;
    char* before = nullptr;
    for (char* p = folder; *p; ++p) {
        // The test of p[1] keeps a lead byte at the very end of the text from carrying the scan
        // past the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\') {
            before = last;
            last = p;
        }
    }
    return before;
}

void DeleteThumbnails()
{
    // Setting each handle to null lets this run again without deleting twice: a new preview, a
    // cleared preview and the end of the dialog all come through here.
    for (HBITMAP& bitmap : gOwn->thumbnails) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

void MakeThumbnails(HWND dialog)
{
    // The old pictures go before the early return, so they cannot outlive their file. All three
    // modes are drawn ahead, and changing the mode then needs just a repaint. A picture that
    // cannot be drawn stays null, and the square is left grey.
    DeleteThumbnails();
    if (!gOwn->havePreview)
        return;
    const Image8 strip = LoadThumbnailStrip();
    HDC dc = GetDC(dialog);
    for (int mode = 0; mode < 3; ++mode) {
        Image8 picture;
        if (DrawMapThumbnail(&picture, gOwn->preview->hexes, &strip, mode))
            gOwn->thumbnails[mode] = CreateBitmapFromImage8(dc, picture);
    }
    ReleaseDC(dialog, dc);
}

// ---- the preview ----

void ClearPreview(HWND dialog)
{
    gOwn->havePreview = false;
    DeleteThumbnails();
    SendDlgItemMessageA(dialog, IDC_OWN_COMMENTS, LB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, IDC_OWN_TITLE, "");
    SetDlgItemTextA(dialog, IDC_OWN_DIFFICULTY, "");
    EnablePreviewButtons(dialog, false);
    EnableControl(dialog, IDC_OWN_OK, false);
    InvalidateRect(dialog, nullptr, FALSE);
}

// The difficulty's name as the file preview gives it.
char* GetDifficultyNameOld(int difficulty, char* name)
{
    return GetDifficultyName(difficulty, name);
}

void ShowDifficultyInsignia(HWND dialog)
{
    // kPreviewDifficulties stands for "none": it fails the range test below, which empties the
    // text. DrawInsignia makes the same choice, so text and picture agree.
    const int difficulty =
        gOwn->havePreview ? int{gOwn->preview->difficulty} : int{kPreviewDifficulties};
    if (difficulty < kPreviewDifficulties) {
        char name[8];
        SetDlgItemTextA(dialog, IDC_OWN_DIFFICULTY, GetDifficultyNameOld(difficulty, name));
    } else {
        SetDlgItemTextA(dialog, IDC_OWN_DIFFICULTY, "");
    }
    InvalidateRect(GetDlgItem(dialog, IDC_OWN_INSIGNIA), nullptr, FALSE);
}

void ShowPage(HWND dialog, int page)
{
    gOwn->page = page;
    if (gOwn->havePreview)
        FillOwnCommentList(dialog, gOwn->preview->pages[page]);
    // A button's face depends on gOwn->page, so the button that loses the choice has to be redrawn
    // as well as the one that gains it. Repainting all five saves keeping the previous page.
    for (int i = 0; i < kPageCount; ++i)
        InvalidateRect(GetDlgItem(dialog, IDC_OWN_PAGE_ALL + i), nullptr, FALSE);
}

// The file's sections read into the dialog's own copy: its title, the
// difficulty, the chosen comment page, and which preview buttons apply.
void ShowFileSections(HWND dialog, const char* path, int page)
{
    FilePreview* copy = gOwn->preview.get();
    gOwn->havePreview = ReadFilePreview(path, copy) == 1;
    // The dialog is cleared before the warning box opens, so that the title, comments and pictures
    // of the file shown before do not stay behind it.
    if (!gOwn->havePreview) {
        ClearPreview(dialog);
        WarningMessageBox(dialog, 22001, nullptr, path);
        return;
    }
    SetDlgItemTextA(dialog, IDC_OWN_TITLE, copy->title);
    ShowDifficultyInsignia(dialog);
    MakeThumbnails(dialog);
    ShowPage(dialog, page);
    EnableControl(dialog, IDC_OWN_IMAGE, true);
    EnableControl(dialog, IDC_OWN_BUILDING, true);
    const bool units = copy->kind == kPreviewKindSavedGame && copy->fogOfWar == 0;
    EnableControl(dialog, IDC_OWN_UNIT, units);
    // The unit picture has just been disabled for this file, so a choice of it carried over from
    // the previous file falls back to the first mode. The radio buttons are set along with it, to
    // keep them in step with the picture drawn.
    if (!units && gOwn->mode == 3) {
        gOwn->mode = 1;
        CheckRadioButton(dialog, IDC_OWN_IMAGE, IDC_OWN_UNIT, IDC_OWN_IMAGE);
    }
    // The page buttons are a map's: "All" and each nation that takes part.
    // A saved game leaves them as they were.
    if (copy->kind == kPreviewKindMap) {
        for (int i = 0; i < kPageCount; ++i)
            if (IsPreviewPageEnabled(copy->kind, true, copy->nationMask, i))
                EnableControl(dialog, IDC_OWN_PAGE_ALL + i, true);
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

// ---- listing ----

bool ListFolder(HWND dialog)
{
    // Two passes are needed: a pattern such as "*.qem" would leave out folders whose names do not
    // match, so they are searched again with "*.*" and the files left out. The first pass lists no
    // folders and sets no label; the second writes the folder label. Either pass fails when the
    // folder cannot be reached.
    char pattern[MAX_PATH + 8];
    std::snprintf(pattern, sizeof pattern, "%s%s", gOwn->folder, gOwn->pattern);
    if (!ListFilesToListBox(dialog, pattern, IDC_OWN_FILE_LIST, 0, 0))
        return false;
    std::snprintf(pattern, sizeof pattern, "%s*.*", gOwn->folder);
    return ListFilesToListBox(dialog, pattern, IDC_OWN_FOLDER_LIST, IDC_OWN_FOLDER_LABEL,
                              kListDirectories | kListExclusive) != 0;
}

void FillDriveList(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_OWN_DRIVE_LIST, CB_RESETCONTENT, 0, 0);
    char drives[256] = {};
    GetLogicalDriveStringsA(sizeof drives - 1, drives);
    // The drive strings lie one behind another, each with its own terminator, and an empty string
    // ends the list. The step is therefore the length plus one.
    for (const char* d = drives; *d; d += std::strlen(d) + 1) {
        char entry[16];
        // SelectDriveFromCombo takes the entry apart again and depends on this form: five
        // characters with the drive letter at index 2, as in "[-c-]" for "C:\".
        std::snprintf(entry, sizeof entry, "[-%c-]",
                      static_cast<char>(std::tolower(static_cast<unsigned char>(d[0]))));
        SendDlgItemMessageA(dialog, IDC_OWN_DRIVE_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry));
    }
    char current[16];
    std::snprintf(current, sizeof current, "[-%c-]",
                  static_cast<char>(std::tolower(static_cast<unsigned char>(gOwn->folder[0]))));
    // The index -1 makes the search start at the top of the list. A folder that does not begin
    // with a listed drive letter leaves the box without a selection.
    SendDlgItemMessageA(dialog, IDC_OWN_DRIVE_LIST, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(current));
}

// The drive of the folder shown made the current drive; the folder's text
// is lower-cased on the way (ChangeToDriveOfPath).
void MakeFolderDriveCurrent()
{
    ChangeToDriveOfPath(gOwn->folder);
}

// The settings folder a choice of this kind updates: the saved-game folder,
// the map folder, or none (a campaign, listed from the current folder).
int DataPathOfKind(int kind)
{
    if (kind == kFileKindSavedGame)
        return kDataPathGameFile;
    if (kind == kFileKindMap)
        return kDataPathMapFile;
    return -1;
}

// An unusable folder: error 100, and the listing starts again from the
// program's first data folder, its drive current; a choice then updates the
// kind's own folder.
void ResetFileSpecToDefault(HWND dialog)
{
    ErrorMessageBox("FileLoadDlg", kErrorBadDrive);
    std::snprintf(gOwn->folder, sizeof gOwn->folder, "%s", GetDataPath(kDataPathZr, nullptr));
    if (!EndsWithSeparator(gOwn->folder) && std::strlen(gOwn->folder) + 1 < sizeof gOwn->folder)
        std::strcat(gOwn->folder, "\\");
    MakeFolderDriveCurrent();
    gOwn->dataPath = DataPathOfKind(gOwn->gFileDialogKind);
    // The result is not tested, so a default folder that fails as well does not bring up the error
    // box a second time.
    ListFolder(dialog);
}

void Relist(HWND dialog)
{
    // The preview goes first because it belongs to a file of the old listing. The drive list comes
    // last because a failed listing replaces gOwn->folder, and the drive selected has to be that
    // of the folder finally used.
    ClearPreview(dialog);
    SetDlgItemTextA(dialog, IDC_OWN_NAME, "");
    if (!ListFolder(dialog))
        ResetFileSpecToDefault(dialog);
    FillDriveList(dialog);
}

// ---- opening ----

void ChooseFolderAndPattern(int kind)
{
    const int path = DataPathOfKind(kind);
    if (kind == kFileKindSavedGame)
        gOwn->pattern = "*.qeg";
    else if (kind == kFileKindMap)
        gOwn->pattern = "*.qem";
    else
        gOwn->pattern = "*.zrc";
    gOwn->dataPath = path;
    // The folder comes from the settings or, for a campaign, from the current directory. When that
    // yields an empty text, the program folder takes its place, so the separator below is added to
    // a real folder.
    if (path >= 0) {
        const char* folder = GetDataPath(path, nullptr);
        std::snprintf(gOwn->folder, sizeof gOwn->folder, "%s", folder ? folder : "");
    } else if (!GetCurrentDirectoryA(sizeof gOwn->folder, gOwn->folder)) {
        gOwn->folder[0] = '\0';
    }
    if (gOwn->folder[0] == '\0')
        std::snprintf(gOwn->folder, sizeof gOwn->folder, "%s", GetProgramDir());
    // Room is needed for the separator and the terminator. With a buffer of 260 bytes, a folder of
    // 258 characters still gets its separator, while one of 259 is left as it is.
    if (!EndsWithSeparator(gOwn->folder) && std::strlen(gOwn->folder) + 1 < sizeof gOwn->folder)
        std::strcat(gOwn->folder, "\\");
}

INT_PTR OnOwnInit(HWND dialog, int kind)
{
    gOwn->gFileDialogKind = kind;
    ChooseFolderAndPattern(kind);
    // Emptied at the start, so that after a cancel the caller does not find the file of an earlier
    // choice.
    SetCurrentFileName("");
    gOwn->insignia = LoadBitmapResource(kInsigniaBitmap, nullptr);
    gOwn->faces = LoadBitmapResource(kPageButtonBitmap, nullptr);
    MakeFolderDriveCurrent();
    Relist(dialog);
    CheckRadioButton(dialog, IDC_OWN_IMAGE, IDC_OWN_UNIT, IDC_OWN_IMAGE);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

void OnOwnDestroy()
{
    // The panel is a window of its own and may be gone already, hence the IsWindow test. gOwn is
    // still valid here, because its struct lives until RunModalDialog has returned.
    if (gOwn->panel && IsWindow(gOwn->panel))
        DestroyWindow(gOwn->panel);
    gOwn->panel = nullptr;
    DeleteThumbnails();
    if (gOwn->insignia)
        DeleteObject(gOwn->insignia);
    if (gOwn->faces)
        DeleteObject(gOwn->faces);
    gOwn->insignia = nullptr;
    gOwn->faces = nullptr;
}

// ---- commands ----

void OnFileClick(HWND dialog, bool doubleClick)
{
    const int row =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_OWN_FILE_LIST, LB_GETCURSEL, 0, 0));
    char name[MAX_PATH] = {};
    // LB_GETTEXT takes no buffer size, so the length is checked beforehand. It does not count the
    // terminator, which is why a length equal to the buffer is refused too. No selection gives a
    // negative row.
    if (row < 0 || SendDlgItemMessageA(dialog, IDC_OWN_FILE_LIST, LB_GETTEXTLEN, row, 0) >=
                       static_cast<LRESULT>(sizeof name))
        return;
    SendDlgItemMessageA(dialog, IDC_OWN_FILE_LIST, LB_GETTEXT, row, reinterpret_cast<LPARAM>(name));
    SetDlgItemTextA(dialog, IDC_OWN_NAME, name);
    // The name field is already set at this point, and OnOwnOk reads the name from there. The
    // sections are not read again for a file that is about to be chosen.
    if (doubleClick) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OWN_OK, BN_CLICKED), 0);
        return;
    }
    char path[MAX_PATH * 2];
    std::snprintf(path, sizeof path, "%s%s", gOwn->folder, name);
    ShowFileSections(dialog, path, 0);
    EnableControl(dialog, IDC_OWN_OK, true);
    // The first click moves on to the picture that the radio buttons have marked since the dialog
    // opened. The repaint asked for by ShowFileSections comes after this handler, so it already
    // uses the new mode.
    if (gOwn->mode == kModeNone)
        gOwn->mode = 1;
}

bool IsBlank(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}

void OnOwnOk(HWND dialog)
{
    char name[MAX_PATH] = {};
    GetDlgItemTextA(dialog, IDC_OWN_NAME, name, sizeof name);
    // An empty name, or one of spaces, is no choice: the folder is listed again and the dialog
    // stays open.
    if (IsBlank(name)) {
        Relist(dialog);
        return;
    }
    char path[MAX_PATH * 2];
    std::snprintf(path, sizeof path, "%s%s", gOwn->folder, name);
    // The file is opened just to find out whether it can be read, and closed at once. A failure
    // ends the dialog with 0, which the caller cannot tell from a cancel.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        EndDialog(dialog, 0);
        return;
    }
    CloseHandle(file);
    // ShowOwnFileDialog returns 1 or 0, so the path itself travels through the current file name.
    // The settings folder is updated only after the file has opened, and a campaign, whose
    // dataPath is -1, leaves the settings alone.
    SetCurrentFileName(path);
    if (gOwn->dataPath >= 0)
        SetDataPath(gOwn->dataPath, gOwn->folder);
    EndDialog(dialog, 1);
}

void OnFileSelectCommand(HWND dialog, int id, int notify)
{
    if (id >= IDC_OWN_PAGE_ALL && id < IDC_OWN_PAGE_ALL + kPageCount) {
        ShowPage(dialog, id - IDC_OWN_PAGE_ALL);
        return;
    }
    switch (id) {
    case IDC_OWN_FILE_LIST:
        if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK)
            OnFileClick(dialog, notify == LBN_DBLCLK);
        break;
    case IDC_OWN_FOLDER_LIST:
        // The list is filled again only when the folder really changed; a row that cannot be
        // followed leaves the listing and the preview as they are.
        if (notify == LBN_DBLCLK &&
            SelectDirectoryFromList(dialog, gOwn->folder, sizeof gOwn->folder, id))
            Relist(dialog);
        break;
    case IDC_OWN_DRIVE_LIST:
        if (notify == CBN_SELCHANGE &&
            SelectDriveFromCombo(dialog, gOwn->folder, sizeof gOwn->folder, id))
            Relist(dialog);
        break;
    case IDC_OWN_IMAGE:
    case IDC_OWN_BUILDING:
    case IDC_OWN_UNIT:
        // Turns the button ids into modes 1, 2 and 3, which needs the three ids to be consecutive.
        // EnablePreviewButtons relies on the same order.
        gOwn->mode = id - IDC_OWN_IMAGE + 1;
        InvalidateRect(dialog, nullptr, FALSE);
        break;
    case IDC_OWN_OK:
    case IDOK:
        OnOwnOk(dialog);
        break;
    case IDC_OWN_CANCEL:
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

// ---- drawing ----

// The preview square's place in the dialog's client area.
RECT PreviewSquare(HWND dialog)
{
    RECT box;
    GetWindowRect(GetDlgItem(dialog, IDC_OWN_PREVIEW_BOX), &box);
    // A RECT is mapped as two points, its top left and bottom right corners. Painting and clicking
    // both take the square from this method, so they agree on where it lies. A box from 10 to 210
    // gives x = (10 + 210 - 145) / 2 = 37, and the square ends at 182.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    const int x = (box.left + box.right - kPreviewSide) / 2;
    const int y = (box.top + box.bottom - kPreviewSide) / 2 + 4;
    return RECT{x, y, x + kPreviewSide, y + kPreviewSide};
}

// The preview square: light grey, with the map's picture of the mode.
void DrawFilePreviewBox(HWND dialog, HDC dc)
{
    const RECT square = PreviewSquare(dialog);
    const int x = square.left, y = square.top;
    FillRectColor(dc, x, y, kPreviewSide, kPreviewSide, kLightGrey);
    // The range test has to come before the array access: kModeNone would otherwise index in front
    // of the array.
    if (gOwn->havePreview && gOwn->mode >= 1 && gOwn->mode <= 3 &&
        gOwn->thumbnails[gOwn->mode - 1]) {
        DrawBitmapPart(dc, x, y, gOwn->thumbnails[gOwn->mode - 1], 0, 0, kThumbnailSide,
                       kThumbnailSide);
    }
}

// Campaign files: the commander-class panel of class 2 beside the dialog,
// made after the first repaint and drawn again with every repaint.
void PaintCampaignPanel(HWND dialog)
{
    if (gOwn->gFileDialogKind != kFileKindCampaign)
        return;
    // The flag is set with the first post, so further repaints before the panel exists do not ask
    // again. The panel is made by the posted message, outside the painting.
    if (!gOwn->panelAsked) {
        gOwn->panelAsked = true;
        PostMessageA(dialog, kMakeCampaignPanel, 0, 0);
        return;
    }
    if (gOwn->panel && IsWindow(gOwn->panel))
        RedrawWindow(gOwn->panel, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void OnOwnPaint(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    DrawFilePreviewBox(dialog, dc);
    EndPaint(dialog, &paint);
    PaintCampaignPanel(dialog);
}

// No difficulty to show: the insignia's place painted light grey.
void ClearDifficultyPicture(const DRAWITEMSTRUCT* item)
{
    FillRectColor(item->hDC, 0, 0, item->rcItem.right, item->rcItem.bottom, kLightGrey);
}

// The insignia of the difficulty from its strip, or light grey.
void DrawInsignia(const DRAWITEMSTRUCT* item)
{
    const int difficulty =
        gOwn->havePreview ? int{gOwn->preview->difficulty} : int{kPreviewDifficulties};
    if (difficulty >= kPreviewDifficulties || !gOwn->insignia) {
        ClearDifficultyPicture(item);
        return;
    }
    // The strip holds its pictures one below another: difficulty 2 starts at row 2 x 24 = 48.
    DrawBitmapPart(item->hDC, 0, 0, gOwn->insignia, 0, difficulty * kInsigniaHeight, kInsigniaWidth,
                   kInsigniaHeight);
}

// A page button from its strip of 16 x 12 faces (column: the button, row 0
// normal, 1 chosen or shown, 2 disabled), stretched over the button; without
// the strip, a plain button face with its caption.
void DrawFileDialogButton(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int column = static_cast<int>(item->CtlID) - IDC_OWN_PAGE_ALL;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool chosen = (item->itemState & ODS_SELECTED) != 0 || column == gOwn->page;
    // Disabled wins over chosen, so a disabled button looks disabled even when its page is shown.
    // Column 3 in that state takes its face from (3 x 16, 2 x 12) = (48, 24).
    const int row = disabled ? 2 : chosen ? 1 : 0;
    RECT r = item->rcItem;
    if (gOwn->faces) {
        HDC memory = CreateCompatibleDC(item->hDC);
        if (!memory) {
            ErrorMessageBox("FileLoadDlg", 114);
            return;
        }
        HGDIOBJ old = SelectObject(memory, gOwn->faces);
        StretchBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory,
                   column * kFaceWidth, row * kFaceHeight, kFaceWidth, kFaceHeight, SRCCOPY);
        // The strip is shared by all page buttons, and a bitmap can be selected into one DC at a
        // time, so it is taken out before the DC is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    DrawFrameControl(item->hDC, &r, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (chosen ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    char text[16] = {};
    GetWindowTextA(item->hwndItem, text, sizeof text);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(item->hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    (void)dialog;
}

INT_PTR OnOwnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    // Whatever is not the insignia is drawn as a page button. Another owner-drawn control would
    // need a branch of its own, since its id would give a column that has no face in the strip.
    if (item->CtlID == static_cast<UINT>(IDC_OWN_INSIGNIA))
        DrawInsignia(item);
    else
        DrawFileDialogButton(dialog, item);
    return TRUE;
}

// ---- the class-up dialog ----

struct ClassUpPicture {
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
};

void PaintClassUp(HWND dialog, const ClassUpPicture& picture)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    HWND box = GetDlgItem(dialog, IDC_CLASS_UP_PICTURE);
    RECT r;
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    BITMAP info = {};
    GetObjectA(picture.bitmap, sizeof info, &info);
    // A larger bitmap is cut to its top left part and a smaller one keeps its size; the result is
    // centred in the control. A bitmap of 320 x 100 shows as 200 x 100.
    const int width = info.bmWidth < kClassUpWidth ? info.bmWidth : kClassUpWidth;
    const int height = info.bmHeight < kClassUpHeight ? info.bmHeight : kClassUpHeight;
    const int x = (r.left + r.right - width) / 2;
    const int y = (r.top + r.bottom - height) / 2;
    if (picture.palette) {
        SelectPalette(dc, picture.palette, FALSE);
        RealizePalette(dc);
    }
    DrawBitmapPart(dc, x, y, picture.bitmap, 0, 0, width, height);
    EndPaint(dialog, &paint);
}

} // namespace

INT_PTR ShowOwnFileDialog(HWND owner, int kind)
{
    OwnFileState state;
    state.preview.reset(new FilePreview());
    // The outer state is kept and put back, so a file dialog opened while another one runs does
    // not leave gOwn pointing at a dead stack frame.
    OwnFileState* previous = gOwn;
    gOwn = &state;
    const INT_PTR result = RunModalDialog(kFileSelectTemplate, owner, FileSelectDlgProc, kind);
    gOwn = previous;
    // Anything but 1, be it a cancel or a dialog that could not be made, comes back as 0.
    return result == 1 ? 1 : 0;
}

// The building counts of the previewed file (not of the running game, whose
// tables the preview leaves alone): rows the owners 1-4, neutral and the
// total, columns the building-count slots.
SiteCountTable PreviewSiteCounts(const FilePreview& preview)
{
    SiteCountTable table = {};
    for (int owner = 0; owner < kPreviewOwnerRows; ++owner) {
        for (int kind = 0; kind < 5; ++kind) {
            const unsigned slot = BuildingSlotOfKind(static_cast<unsigned>(kind));
            const int count = preview.buildingCounts[owner][kind];
            // Counts are added, not assigned, so kinds that share a slot add up. The same count
            // also goes into the last row: 2 for one owner and 3 for another in one slot make a
            // total of 5.
            table.counts[owner][slot] += count;
            table.counts[kSiteCountRows - 1][slot] += count;
        }
    }
    return table;
}

namespace {

// A click inside the preview square of a map opens the building-count table.
void OnOwnClick(HWND dialog, LPARAM lParam)
{
    if (!gOwn->havePreview || gOwn->preview->kind != kPreviewKindMap)
        return;
    const RECT square = PreviewSquare(dialog);
    // The mouse position is in client coordinates, as is the square, so the two compare directly.
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (PtInRect(&square, at))
        ShowSiteCountTable(dialog, PreviewSiteCounts(*gOwn->preview));
}

} // namespace

INT_PTR CALLBACK FileSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!gOwn)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        return OnOwnInit(dialog, static_cast<int>(lParam));
    case WM_COMMAND:
        OnFileSelectCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_PAINT:
        OnOwnPaint(dialog);
        return TRUE;
    case WM_DRAWITEM:
        return OnOwnDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_LBUTTONDOWN:
        OnOwnClick(dialog, lParam);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        OnOwnDestroy();
        return FALSE;
    case kMakeCampaignPanel:
        // The test keeps a repeated message from making a second panel and losing the handle of
        // the first.
        if (!gOwn->panel)
            gOwn->panel = CreateCampaignInfoPanel(dialog, kCampaignInfoClass);
        return TRUE;
    default:
        return FALSE;
    }
}

int ListFilesToListBox(HWND dialog, const char* pattern, int listId, int labelId, unsigned flags)
{
    // The list is emptied before the folder is tested, so a failed call leaves no old entries in
    // it.
    SendDlgItemMessageA(dialog, listId, LB_RESETCONTENT, 0, 0);
    char folder[MAX_PATH] = {};
    std::snprintf(folder, sizeof folder, "%s", pattern);
    if (char* cut = std::strrchr(folder, '\\'))
        cut[1] = '\0';
    else
        folder[0] = '\0';
    // The folder is tested apart from the search, because FindFirstFileA also fails when nothing
    // matches. A reachable folder without matching files thus gives 1 and an empty list; just an
    // unusable folder gives 0.
    const DWORD attributes = GetFileAttributesA(folder[0] ? folder : ".");
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    const bool directories = (flags & kListDirectories) != 0;
    const bool exclusive = (flags & kListExclusive) != 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        const DWORD skipped =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
        do {
            if (found.dwFileAttributes & skipped)
                continue;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            char entry[MAX_PATH + 4];
            if (isFolder) {
                // "." would lead nowhere and is dropped, while ".." stays, since
                // SelectDirectoryFromList uses it to go up. The brackets put around a folder's
                // name are what that method recognises it by.
                if (!directories || std::strcmp(found.cFileName, ".") == 0)
                    continue;
                std::snprintf(entry, sizeof entry, "[%s]", found.cFileName);
            } else {
                if (exclusive)
                    continue;
                std::snprintf(entry, sizeof entry, "%s", found.cFileName);
            }
            SendDlgItemMessageA(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    if (labelId)
        SetDlgItemTextA(dialog, labelId, folder);
    return 1;
}

int SelectDirectoryFromList(HWND dialog, char* folder, size_t size, int listId)
{
    const int row = static_cast<int>(SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0));
    char entry[MAX_PATH + 4] = {};
    if (row < 0 || SendDlgItemMessageA(dialog, listId, LB_GETTEXTLEN, row, 0) >=
                       static_cast<LRESULT>(sizeof entry))
        return 0;
    SendDlgItemMessageA(dialog, listId, LB_GETTEXT, row, reinterpret_cast<LPARAM>(entry));
    const size_t n = std::strlen(entry);
    // Shorter than three characters means that nothing stands between the brackets. Each refusal
    // in this method comes before folder is written to, so a result of 0 leaves it unchanged.
    if (n < 3 || entry[0] != '[' || entry[n - 1] != ']')
        return 0;
    entry[n - 1] = '\0';
    const char* name = entry + 1;
    if (std::strcmp(name, "..") == 0) {
        char* parent = ParentSeparator(folder);
        if (!parent)
            return 0;
        parent[1] = '\0';
    } else {
        // The 2 covers the added separator and the terminator: "C:\maps\" with "old" needs 8 + 3 +
        // 2 = 13 bytes.
        if (std::strlen(folder) + std::strlen(name) + 2 > size)
            return 0;
        std::strcat(folder, name);
        std::strcat(folder, "\\");
    }
    // The result is not tested here; a folder that cannot be used shows up when the caller lists
    // it.
    SetCurrentDirectoryA(folder);
    return 1;
}

int SelectDriveFromCombo(HWND dialog, char* folder, size_t size, int comboId)
{
    const int row = static_cast<int>(SendDlgItemMessageA(dialog, comboId, CB_GETCURSEL, 0, 0));
    char entry[16] = {};
    if (row < 0 || comboId != IDC_OWN_DRIVE_LIST ||
        SendDlgItemMessageA(dialog, comboId, CB_GETLBTEXTLEN, row, 0) >=
            static_cast<LRESULT>(sizeof entry))
        return 0;
    SendDlgItemMessageA(dialog, comboId, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(entry));
    // The entry must have the five-character form written by FillDriveList, and the root path with
    // its terminator takes four bytes.
    if (std::strlen(entry) != 5 || size < 4)
        return 0;
    std::snprintf(folder, size, "%c:\\", entry[2]);
    SetCurrentDirectoryA(folder);
    return 1;
}

void EnablePreviewButtons(HWND dialog, bool on)
{
    for (int id = IDC_OWN_IMAGE; id <= IDC_OWN_UNIT; ++id)
        EnableControl(dialog, id, on);
    for (int i = 0; i < kPageCount; ++i)
        EnableControl(dialog, IDC_OWN_PAGE_ALL + i, on);
}

void FillOwnCommentList(HWND dialog, const char* text)
{
    HWND list = GetDlgItem(dialog, IDC_OWN_COMMENTS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    char line[kOwnCommentLineBytes + 2];
    size_t used = 0;
    auto flush = [&]() {
        // A line without bytes adds no row, so empty lines of the text disappear from the list, as
        // does a line break directly after a full line.
        if (used == 0)
            return;
        line[used] = '\0';
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        used = 0;
    };
    // The size limit ends the loop for a text that fills its field without a terminator.
    for (size_t i = 0; i < kCommentTextBytes && text[i]; ++i) {
        const char c = text[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            flush();
            continue;
        }
        // Both bytes of a double-byte character are counted and stored together. With one byte
        // left in the line, the pair moves to the next line instead of being split. A lead byte
        // with nothing behind it counts as a single byte.
        const bool lead = IsDBCSLeadByte(static_cast<BYTE>(c)) && text[i + 1] != '\0' &&
                          i + 1 < kCommentTextBytes;
        const size_t width = lead ? 2 : 1;
        if (used + width > kOwnCommentLineBytes)
            flush();
        line[used++] = c;
        if (lead)
            line[used++] = text[++i];
    }
    flush();
}

INT_PTR ShowClassUpDialog(HWND owner)
{
    RunModalDialog(kClassUpTemplate, owner, ClassUpDlgProc, 0);
    return 0;
}

// The picture's path is taken from the current folder.
INT_PTR CALLBACK ClassUpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Static because the picture has to last from one message to the next. It is a single copy, so
    // it serves one open dialog at a time.
    static ClassUpPicture picture;
    switch (message) {
    case WM_INITDIALOG: {
        picture = ClassUpPicture{};
        if (GetFileAttributesA(kClassUpPicture) != INVALID_FILE_ATTRIBUTES)
            picture.bitmap = LoadBitmapFile(kClassUpPicture, &picture.palette);
        // Covers a missing file as well as one that could not be loaded. The dialog ends during
        // its initialisation and so is not shown.
        if (!picture.bitmap) {
            WarningMessageBox(dialog, IDS_CANNOT_READ, nullptr, "CLASSUPBMP");
            EndDialog(dialog, 0);
            return TRUE;
        }
        CenterWindowOnScreen(dialog);
        return TRUE;
    }
    case WM_PAINT:
        if (!picture.bitmap)
            return FALSE;
        PaintClassUp(dialog, picture);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_CLASS_UP_OK || LOWORD(wParam) == IDOK ||
            LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        DeleteBitmapAndPalette(picture.bitmap, picture.palette);
        // Emptied after the delete, so that no released handle stays behind in the static copy.
        picture = ClassUpPicture{};
        return FALSE;
    default:
        return FALSE;
    }
}

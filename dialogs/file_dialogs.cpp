// The file dialogs, the selected path store, the remembered folders and the
// network host's map choice.
#include "dialogs/file_dialogs.h"

#include <direct.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "dialogs/dialog_labels.h"
#include "dialogs/file_preview.h"
#include "dialogs/net_setup.h"
#include "display/map_preview_win.h"
#include "model/file_preview.h"
#include "model/map_document.h"
#include "model/settings.h"
#include "window/frame_link.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

// Runs the system's open and save dialogs for maps, saved games and pictures and keeps the path
// chosen last. An entry point sets the preview kind and a one-shot hook, then goes through
// RunDialogOfMode: RunCommonDialog shows the dialog, AcceptChosenFile stores the path and
// remembers its folder, and the hook is cleared again. The network host's choice repeats this
// until the map passes the player count check, then opens a wait dialog that sends the file and
// polls for the guests' answers on a timer. The path store, the hook pair, the preview kind and
// the map saving flags are globals shared by all these functions, so one file dialog runs at a
// time.
const char kFileDialogHookName[] = "FileDialog";

// The order is fixed by the kFileType indexes. PaintBuildingTable takes entry kFileTypeCapital +
// row as the label of a row, so entries 4 to 8 must also stay in the row order of buildingCounts.
const char* const gFileTypeNames[kFileTypeNameCount] = {
    "マップファイル", "ゲームファイル", "下絵ファイル", "すべてのファイル", "首　都", "都　市",
    "空　軍",         "陸　軍",         "海　軍",       "造船所",           "基地",
};

namespace {

const char* const kMapTypeName = gFileTypeNames[kFileTypeMap];
const char* const kGameTypeName = gFileTypeNames[kFileTypeGame];
const char* const kUnderlayTypeName = gFileTypeNames[kFileTypeUnderlay];
const char* const kAnyTypeName = gFileTypeNames[kFileTypeAny];
const char kMapPattern[] = "*.qem";
const char kGamePattern[] = "*.qeg";
const char kTempMapPattern[] = "*.tmp";
const char kBitmapPattern[] = "*.bmp";
const char kAnyPattern[] = "*.*";
// A folder of the settings holds 258 characters and its zero byte.
const size_t kFolderBytes = 259;

// The selected path store: the path and its four parts.
char gSelectedFilePath[kSelectedPathBytes];
// The four parts are the split of gSelectedFilePath or all empty with it. Change them through
// SetSelectedFilePath or ClearSelectedFilePath alone, or path and parts drift apart.
char gSelectedFileDrive[kSelectedDriveBytes];
char gSelectedFileDir[kSelectedDirBytes];
char gSelectedFileName[kSelectedNameBytes];
char gSelectedFileExt[kSelectedExtBytes];

// Set just before a dialog runs, read by FileDialogHookProc while it is open, and cleared by
// RunDialogOfMode afterwards. A template of 0 means that the dialog gets no child pane.
LPOFNHOOKPROC gFileDialogHook = nullptr;
int gFileDialogTemplate = 0;
int gPreviewFileKind = kPreviewKindMap;

// The three flags of map saving. ClearMapModified drops the last two together after a successful
// write, and ResetMapSaveFlags drops all three.
bool gMapSaveEnabled = false;
bool gMapModified = false;
bool gMapSaveAsForced = false;

// Copies text into out (outBytes >= 1), cut at a character boundary.
void CopyBoundedText(char* out, size_t outBytes, const char* text)
{
    // n counts the bytes taken so far and moves by whole characters, so a double-byte character is
    // copied entire or not at all. With outBytes 4 and two double-byte characters, the first
    // brings n to 2; the second would bring it to 4 and leave no room for the zero byte, so 2
    // bytes are copied. A lead byte at the very end counts as one byte, and null text gives an
    // empty string.
    size_t n = 0;
    const size_t length = text ? std::strlen(text) : 0;
    while (n < length) {
        const size_t step =
            IsDBCSLeadByteEx(932, static_cast<BYTE>(text[n])) && n + 1 < length ? 2 : 1;
        if (n + step >= outBytes)
            break;
        n += step;
    }
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}

// "*.qem" gives "qem": what a name typed without extension gets.
const char* DefaultExtensionOf(const char* pattern)
{
    // A pattern with a further wildcard, such as "*.*", gives null, so the dialog appends nothing
    // to a typed name. The result points into pattern, which must therefore outlive the dialog.
    if (!pattern || std::strncmp(pattern, "*.", 2) != 0 || !pattern[2] ||
        std::strchr(pattern + 2, '*') || std::strchr(pattern + 2, '?'))
        return nullptr;
    return pattern + 2;
}

UINT OfferMessage()
{
    // Registered once and then kept. Registration can fail with 0, which is also the number of
    // WM_NULL, so whoever compares against it has to rule out 0.
    static const UINT message = RegisterWindowMessageA("KorvanFileDialogOffer");
    return message;
}

// A dialog the system left reaching past the screen's work area (its owner
// near the screen's lower or right edge) moved back onto it, as little as
// it takes; one larger than the work area keeps its top left corner in it.
void KeepDialogInWorkArea(HWND dialog)
{
    RECT shown;
    if (!GetWindowRect(dialog, &shown))
        return;
    RECT area;
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromRect(&shown, MONITOR_DEFAULTTONEAREST), &monitor))
        area = monitor.rcWork;
    else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        return;
    int x = shown.left;
    int y = shown.top;
    // The right and bottom edges are corrected first and the left and top last, so the top left
    // corner wins when the dialog is too large. With a work area from 0 to 1024, a dialog from 900
    // to 1100 moves left by 76 to 824.
    if (shown.right > area.right)
        x -= shown.right - area.right;
    if (shown.bottom > area.bottom)
        y -= shown.bottom - area.bottom;
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    if (x != shown.left || y != shown.top)
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ResetFileDialogHook()
{
    gFileDialogHook = nullptr;
    gFileDialogTemplate = 0;
}

// Runs the system's dialog; chosen receives the path (260 bytes).
int RunCommonDialog(HWND owner, const char* typeName, const char* pattern, const char* folder,
                    int mode, char* chosen)
{
    char filter[kFileDialogBufferBytes] = {};
    char initial[kFileDialogBufferBytes] = {};
    // The system reads this buffer as the initial file name before it writes the choice into it,
    // so it must start empty.
    std::memset(chosen, 0, kFileDialogBufferBytes);
    if (!BuildFileDialogFilter(filter, sizeof filter, typeName, pattern))
        return 0;
    if (folder)
        CopyBoundedText(initial, sizeof initial, folder);
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // The module is needed for the child template: with OFN_ENABLETEMPLATE the resource number is
    // looked up in hInstance.
    ofn.hInstance = GetModuleHandleA(nullptr);
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = kFileDialogBufferBytes;
    // The starting folder is given only when there is one; null leaves the choice to the system.
    ofn.lpstrInitialDir = initial[0] ? initial : nullptr;
    ofn.lpstrDefExt = DefaultExtensionOf(pattern);
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                OFN_NOTESTFILECREATE;
    // Only the open modes demand an existing file, since a save may name a new one.
    if (mode == kFileDialogOpenMap || mode == kFileDialogOpenGame)
        ofn.Flags |= OFN_FILEMUSTEXIST;
    // The hook procedure is always there, so that every dialog reaches the
    // test hook; it forwards to the hook of the entry point only.
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = FileDialogHookProc;
    if (gFileDialogTemplate) {
        ofn.Flags |= OFN_ENABLETEMPLATE;
        ofn.lpTemplateName = MAKEINTRESOURCEA(gFileDialogTemplate);
    }
    // Held in a local object, so that it spans the whole modal call and ends on return.
    const ModalUserControlsFreeze freeze;
    const BOOL ok = mode == kFileDialogOpenMap || mode == kFileDialogOpenGame
                        ? GetOpenFileNameA(&ofn)
                        : GetSaveFileNameA(&ofn);
    // A cancelled or failed dialog and an empty path both count as nothing chosen.
    return ok && chosen[0] ? 1 : 0;
}

void RememberFolderOfMode(const SplitPath& split, int mode)
{
    // Only opening a map changes the map folder. Saving a map, mode 2, goes to the saved-game
    // folder like modes 1 and 3, which is also the folder SelectMapFileToSave starts in.
    char folder[kSelectedDriveBytes + kSelectedDirBytes];
    std::snprintf(folder, sizeof folder, "%s%s", split.drive, split.dir);
    if (mode == kFileDialogOpenMap)
        RememberMapFolder(folder);
    else
        RememberGameFolder(folder);
}

// What a chosen file becomes: it is stored and its folder remembered; 1
// accepted, 0 refused (the store then holds it all the same: whoever asked
// stops at the refusal and opens nothing).
int AcceptChosenFile(const char* chosen, int mode, bool testExtension)
{
    SetSelectedFilePath(chosen);
    SplitPath split;
    SplitFilePath(chosen, &split);
    int result = 1;
    if (testExtension && FileKindOfExtension(split.ext) < 0) {
        // Another extension: the map document's temporary map, which exists
        // only while its work buffer does; it fails before touching the file
        // otherwise.
        MapDocument document;
        result = mode == kFileDialogOpenMap || mode == kFileDialogOpenGame
                     ? document.LoadTempMap(chosen)
                     : document.SaveTempMap(chosen);
        if (result && (mode == kFileDialogSaveMap || mode == kFileDialogSaveGame))
            ClearMapModified();
    } else if (mode != kFileDialogOpenMap) {
        ClearMapModified();
    }
    // Stored a second time, so that the store names the chosen file whatever the calls in between
    // left there. The folder is remembered even when the file was refused, so the next dialog
    // starts where the person last looked.
    SetSelectedFilePath(chosen);
    RememberFolderOfMode(split, mode);
    return result ? 1 : 0;
}

int RunDialogOfMode(HWND owner, const char* typeName, const char* pattern, const char* folder,
                    int mode, bool testExtension)
{
    char chosen[kFileDialogBufferBytes];
    int result = RunCommonDialog(owner, typeName, pattern, folder, mode, chosen);
    if (result == 1)
        result = AcceptChosenFile(chosen, mode, testExtension);
    // Cleared on each outcome, cancel included, so a hook and its template never carry over to the
    // next dialog. A caller that shows several dialogs has to set them before each one.
    ResetFileDialogHook();
    return result;
}

int RunPreviewDialog(HWND owner, int fileKind, const char* typeName, const char* pattern,
                     int dataPath, int mode)
{
    char folder[kFolderBytes];
    if (dataPath == kDataPathMapFile)
        GetMapFileDirectory(folder);
    else
        GetSaveFileDirectory(folder);
    // The kind must be set before the dialog opens: the pane reads it when it lays itself out, to
    // enable its buttons, and again when it fills its copy.
    SetPreviewFileKind(fileKind);
    SetFileDialogHook(FilePreviewHookProc, IDD_FILE_PREVIEW);
    return RunGameFileDialog(owner, typeName, pattern, folder, mode);
}

// ---- the data-send wait dialog ---------------------------------------------------------

struct SendWait {
    bool started;
};

INT_PTR OnSendWaitInit(HWND dialog, SendWait* wait)
{
    // The state lives on the stack of RunDataSendWaitDialog for as long as the modal dialog runs.
    // Messages that arrive before this line find a null pointer, which OnSendWaitPaint checks for.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(wait));
    FrameSetNetDialogWindow(GetWindow(dialog, GW_OWNER));
    ResetFileAckTicks();
    RECT client;
    GetClientRect(dialog, &client);
    MoveWindowToCenter(dialog, client.right, client.bottom, SWP_NOZORDER);
    wait->started = false;
    return TRUE;
}

void OnSendWaitCancel(HWND dialog)
{
    // Giving up the wait ends the whole network setup, not just the dialog. A failed start of the
    // transfer takes this same path.
    DisconnectNetSetup();
    LeaveAndCloseSession();
    EndDialog(dialog, 0);
}

// Posted from the first paint, so that the dialog shows before the transfer.
void OnSendWaitStart(HWND dialog)
{
    // The timer starts only once the transfer has begun, and from then on OnFileAckTimer is called
    // every kDataSendTimerMs, that is once a second.
    if (SendSetupFileToGuests(dialog, GetSelectedFilePath()) != 1) {
        OnSendWaitCancel(dialog);
        return;
    }
    SetTimer(dialog, kDataSendTimerId, kDataSendTimerMs, nullptr);
}

void OnSendWaitPaint(HWND dialog, SendWait* wait)
{
    if (!wait || wait->started)
        return;
    // Set before posting, so later repaints do not start the transfer again.
    wait->started = true;
    PostMessageA(dialog, UM_SEND_WAIT_START, 0, 0);
}

void OnSendWaitCommand(HWND dialog, int id)
{
    if (id == IDOK)
        EndDialog(dialog, 1);
    else if (id == IDCANCEL)
        OnSendWaitCancel(dialog);
}

INT_PTR CALLBACK DataSendWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SendWait* wait = reinterpret_cast<SendWait*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        return OnSendWaitInit(dialog, reinterpret_cast<SendWait*>(lParam));
    case WM_PAINT:
        OnSendWaitPaint(dialog, wait);
        // FALSE leaves the painting to the dialog's default handling, which validates the window.
        // Claiming the message here without BeginPaint would make WM_PAINT come back endlessly.
        return FALSE;
    case UM_SEND_WAIT_START:
        OnSendWaitStart(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == kDataSendTimerId)
            OnFileAckTimer(dialog);
        return TRUE;
    case WM_COMMAND:
        OnSendWaitCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kDataSendTimerId);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

size_t BuildFileDialogFilter(char* out, size_t size, const char* typeName, const char* pattern)
{
    if (!out || size == 0)
        return 0;
    std::memset(out, 0, size);
    const char* name = typeName ? typeName : kAnyTypeName;
    const char* kind = pattern ? pattern : kAnyPattern;
    // The return value is the full length even when the text was cut, so the size test below also
    // catches a label that did not fit. For "Map" and "*.qem", shown is 10, the pattern starts at
    // 11 and the total is 11 + 5 + 2 = 18 bytes.
    const int shown = std::snprintf(out, size, "%s(%s)", name, kind);
    if (shown < 0)
        return 0;
    const size_t patternAt = static_cast<size_t>(shown) + 1;
    const size_t total = patternAt + std::strlen(kind) + 2;
    if (total > size) {
        std::memset(out, 0, size);
        return 0;
    }
    // The zero byte after the label and the two after the pattern are already there from the
    // clearing above.
    std::memcpy(out + patternAt, kind, std::strlen(kind));
    return total;
}

int RunGameFileDialog(HWND owner, const char* typeName, const char* pattern, const char* folder,
                      int mode)
{
    return RunDialogOfMode(owner, typeName, pattern, folder, mode, true);
}

int RunFileDialog(HWND owner, const char* typeName, const char* pattern, const char* folder,
                  int mode)
{
    return RunDialogOfMode(owner, typeName, pattern, folder, mode, false);
}

void SetFileDialogHook(LPOFNHOOKPROC hook, int templateId)
{
    gFileDialogHook = hook;
    gFileDialogTemplate = templateId;
}

UINT_PTR CALLBACK FileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window given to a hook is the child of the real dialog, hence GetParent throughout.
    if (message == OfferMessage() && OfferMessage() != 0) {
        KeepDialogInWorkArea(GetParent(window));
        OfferWindowToTestHook(GetParent(window), kFileDialogHookName);
        return 0;
    }
    // The system's own labels ("ファイルの場所(&I):") widened to their text
    // where its template leaves them too little room.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        FitDialogLabelsToText(GetParent(window));
    UINT_PTR result = 0;
    // Without a template the forwarded hook receives notifications only; with one it runs the
    // child pane and so needs every message.
    if (gFileDialogHook && (gFileDialogTemplate || message == WM_NOTIFY))
        result = gFileDialogHook(window, message, wParam, lParam);
    // The dialog goes to the test hook once it has laid itself out and the
    // pane has placed itself (posted after the pane's own messages, so that
    // it runs in the dialog's loop with everything in place). The dialog
    // stays where the system put it, unless that reaches past the screen.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        PostMessageA(window, OfferMessage(), 0, 0);
    return result;
}

int SelectMapFileToOpen(HWND owner)
{
    return RunPreviewDialog(owner, kPreviewKindMap, kMapTypeName, kMapPattern, kDataPathMapFile,
                            kFileDialogOpenMap);
}

int SelectGameFileToOpen(HWND owner)
{
    return RunPreviewDialog(owner, kPreviewKindSavedGame, kGameTypeName, kGamePattern,
                            kDataPathGameFile, kFileDialogOpenGame);
}

int SelectGameFileToSave(HWND owner)
{
    return RunPreviewDialog(owner, kPreviewKindSavedGame, kGameTypeName, kGamePattern,
                            kDataPathGameFile, kFileDialogSaveGame);
}

int SelectAndSendNetworkMap(HWND owner)
{
    SetPreviewFileKind(kPreviewKindMap);
    ClearMapPreview();
    // The copy is allocated here and freed at the end, because the network pane leaves it alone
    // when its dialog closes. The pointer thus stays valid from one dialog to the next.
    FilePreview* copy = AllocFilePreviewCopy();
    if (!copy)
        return 0;
    int chosen = 0;
    // Each round asks the folder again, so a second dialog opens where the refused map was.
    // Cancelling or a refused file ends the loop at once, while a map that fails the player count
    // check brings the dialog back.
    for (int i = 0; i < kNetworkMapChoiceLimit && !chosen; ++i) {
        char folder[kFolderBytes];
        GetMapFileDirectory(folder);
        SetFileDialogHook(NetworkMapPreviewHookProc, IDD_NETWORK_PREVIEW);
        if (!RunGameFileDialog(owner, kMapTypeName, kMapPattern, folder, kFileDialogOpenMap))
            break;
        // The count is checked on the file that was chosen, whatever the pane
        // showed last (a typed name has no preview of its own).
        if (ReadFilePreview(GetSelectedFilePath(), copy) && CheckNetPlayerCount(copy))
            chosen = 1;
    }
    int result = 0;
    if (chosen) {
        result = RunDataSendWaitDialog(owner);
    } else {
        // Without a map the session is closed here. When the wait dialog was reached, its own
        // cancel path does the same.
        DisconnectNetSetup();
        LeaveAndCloseSession();
    }
    FreeMapPreview();
    FreeFilePreviewCopy();
    return result;
}

int RunDataSendWaitDialog(HWND owner)
{
    SendWait wait = {false};
    const INT_PTR result = RunModalDialog(MAKEINTRESOURCEA(IDD_DATA_SEND_WAIT), owner,
                                          DataSendWaitDlgProc, reinterpret_cast<LPARAM>(&wait));
    // Any result other than 1 counts as not sent.
    return result == 1 ? 1 : 0;
}

const char* GetSelectedFilePath()
{
    return gSelectedFilePath;
}

void SetSelectedFilePath(const char* path)
{
    // The store is emptied first, so path must not point into it: handing back
    // GetSelectedFilePath() would leave it empty.
    ClearSelectedFilePath();
    // A path that does not fit is not kept: cut, it would name another file.
    if (!path || std::strlen(path) >= sizeof gSelectedFilePath)
        return;
    CopyBoundedText(gSelectedFilePath, sizeof gSelectedFilePath, path);
    SplitPath split;
    SplitFilePath(gSelectedFilePath, &split);
    // Each part is copied at the full size of its store array, so the arrays of SplitPath must be
    // at least that large.
    std::memcpy(gSelectedFileDrive, split.drive, sizeof gSelectedFileDrive);
    std::memcpy(gSelectedFileDir, split.dir, sizeof gSelectedFileDir);
    std::memcpy(gSelectedFileName, split.name, sizeof gSelectedFileName);
    std::memcpy(gSelectedFileExt, split.ext, sizeof gSelectedFileExt);
}

void ClearSelectedFilePath()
{
    std::memset(gSelectedFilePath, 0, sizeof gSelectedFilePath);
    std::memset(gSelectedFileDrive, 0, sizeof gSelectedFileDrive);
    std::memset(gSelectedFileDir, 0, sizeof gSelectedFileDir);
    std::memset(gSelectedFileName, 0, sizeof gSelectedFileName);
    std::memset(gSelectedFileExt, 0, sizeof gSelectedFileExt);
}

const char* GetSelectedFileTitle()
{
    return gSelectedFileName;
}

const char* GetSelectedFileDrive()
{
    return gSelectedFileDrive;
}

const char* GetSelectedFileDir()
{
    return gSelectedFileDir;
}

const char* GetSelectedFileExt()
{
    return gSelectedFileExt;
}

int GetPreviewFileKind()
{
    return gPreviewFileKind;
}

void SetPreviewFileKind(int kind)
{
    // Anything that is not the saved-game kind becomes the map kind, so readers meet just these
    // two values.
    gPreviewFileKind = kind == kPreviewKindSavedGame ? kPreviewKindSavedGame : kPreviewKindMap;
}

char* GetMapFileDirectory(char* buffer)
{
    // CopyBoundedText turns a null path into an empty string, which lets the system choose the
    // starting folder.
    CopyBoundedText(buffer, kFolderBytes, GetDataPath(kDataPathMapFile, nullptr));
    return buffer;
}

char* GetSaveFileDirectory(char* buffer)
{
    CopyBoundedText(buffer, kFolderBytes, GetDataPath(kDataPathGameFile, nullptr));
    return buffer;
}

// A folder that does not fit is not remembered: cut, it would name another.
int RememberMapFolder(const char* folder)
{
    // At most 258 bytes fit beside the zero byte. A refused folder leaves the remembered one as it
    // was.
    if (!folder || std::strlen(folder) >= kFolderBytes)
        return 0;
    SetDataPath(kDataPathMapFile, folder);
    return 1;
}

int RememberGameFolder(const char* folder)
{
    if (!folder || std::strlen(folder) >= kFolderBytes)
        return 0;
    SetDataPath(kDataPathGameFile, folder);
    return 1;
}

void ChangeToDriveOfPath(char* path)
{
    if (!path)
        return;
    for (char* p = path; *p; ++p) {
        // The second byte of a double-byte character can lie in the range of A to Z; changing it
        // would name another file, so the pair is stepped over.
        if (IsDBCSLeadByteEx(932, static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
    // "C:\Maps" has become "c:\maps" by now and gives drive 3. A path that starts with no letter,
    // such as a network path, leaves the current drive alone.
    if (path[0] >= 'a' && path[0] <= 'z')
        _chdrive(path[0] - 'a' + 1);
}

int SelectUnderlayBitmap(HWND owner)
{
    char folder[kFolderBytes];
    GetMapFileDirectory(folder);
    // No pane is wanted for a picture. The extension test is left out as well, since it would pass
    // a ".bmp" to the temporary-map load. The chosen path still replaces the one in the store, and
    // its folder becomes the map folder.
    SetFileDialogHook(nullptr, 0);
    return RunFileDialog(owner, kUnderlayTypeName, kBitmapPattern, folder, kFileDialogOpenMap);
}

int SelectMapFileToSave(HWND owner, int temporary)
{
    if (!gMapSaveEnabled)
        return 0;
    // A path already in the store is written to directly, without a dialog, unless a new name is
    // forced. The flags are cleared only when the write succeeds.
    if (!gMapSaveAsForced && gSelectedFilePath[0]) {
        MapDocument document;
        const int written = document.SaveTempMap(gSelectedFilePath);
        if (written)
            ClearMapModified();
        return written;
    }
    return RunPreviewDialog(owner, kPreviewKindMap, kMapTypeName,
                            temporary ? kTempMapPattern : kMapPattern, kDataPathGameFile,
                            kFileDialogSaveMap);
}

int SelectTempMapFileToSave(HWND owner, int temporary)
{
    // Unlike SelectMapFileToSave this looks at no flag and goes straight to the dialog. A nonzero
    // temporary offers the "*.tmp" pattern.
    return RunPreviewDialog(owner, kPreviewKindMap, kMapTypeName,
                            temporary ? kTempMapPattern : kMapPattern, kDataPathGameFile,
                            kFileDialogSaveGame);
}

void ResetMapSaveFlags()
{
    gMapSaveEnabled = gMapModified = gMapSaveAsForced = false;
}

bool IsMapSaveEnabled()
{
    return gMapSaveEnabled;
}

bool IsMapModified()
{
    return gMapModified;
}

void SetMapModified()
{
    gMapModified = true;
}

bool IsMapSaveAsForced()
{
    return gMapSaveAsForced;
}

void ClearMapModified()
{
    gMapModified = false;
    gMapSaveAsForced = false;
}

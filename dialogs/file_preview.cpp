// The preview pane of the file dialogs.
#include "dialogs/file_preview.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "dialogs/net_setup.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/map_preview.h"
#include "display/map_preview_win.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"

namespace {

// Draws and runs the preview pane below the standard controls of a file dialog. Both hook
// procedures lead into PaneProc, which lays the pane out when the dialog reports its controls
// placed and loads a preview on each new selection. LoadFilePreview has the map preview record
// made, copies it into gPreviewRecordCopy and borrows the record's thumbnails; painting reads just
// that copy and those handles. gPane holds what belongs to one open dialog, so a single pane can
// be open at a time. For the ordinary template the pane allocates and frees the copy itself, for
// the network template the copy outlives the dialog.
const char kOwnerMarksName[] = "campMark.bmp";
const char kInsigniaName[] = "Maplevel.bmp";

enum : int {
    // Five buttons for five comment pages, button i showing pages[i]. At a step of 19 and a size
    // of 17 they stand 2 pixels apart, the last one from 242 to 259 right of the origin.
    kPageButtons = 5,
    kThumbnails = 3,
    kTextSize = 12,
    kInsigniaWidth = 48,
    kInsigniaHeight = 24,
    kCommentListWidth = 160,
    kCommentListHeight = 80,
    kPageButtonSize = 17,
    kPageButtonStep = 19,
    kPaneGap = 2,          // between the lowest standard control and T
    kPaneLeftMargin = 10,  // L lies this far left of the leftmost standard control
    kPaneRightEdge = 500,  // the building table ends at L + 492
    kPaneBottomMargin = 6, // below the thumbnail frame
    kFolderBytes = 260,
    kNamePathBytes = 260,
    kPanePathBytes = 520,
};

// Where the pane draws, relative to its origin (L, T).
enum : int {
    // The thumbnail's left edge equals kPaneLeftMargin, which puts its frame in line with the
    // leftmost standard control of the dialog.
    kThumbLeft = 10,
    kThumbTop = 30,
    kThumbRight = 154,
    kThumbBottom = 175,
    kControlsLeft = 166,
    kTableLeft = 346,
    kTableTop = 74,
    kTableRight = 492,
    kTableBottom = 174,
};

// The pane now open (one at a time).
struct PaneState {
    int templateId = 0;
    POINT gPreviewOrigin = {0, 0};
    bool laidOut = false;
    HBITMAP pageBitmaps[kPageButtons] = {};
    DibImage* ownerMarks = nullptr;
    DibImage* insignia = nullptr;
    char folder[kFolderBytes] = "";
};

PaneState gPane;
FilePreview* gPreviewRecordCopy = nullptr; // zero-filled until a file is previewed into it
// Tells a copy that is merely allocated from one that holds a file. Test it before showing any
// value, because a zero-filled copy would otherwise look like a real map.
bool gPreviewCopyFilled = false;
// The thumbnails of the copy: those of the last preview record, which owns
// them (display/map_preview_win.h).
HBITMAP gThumbnails[kThumbnails] = {};
HBITMAP gPreviewThumbBitmap = nullptr; // the one shown
// The thumbnail chosen with the radio buttons, 0 to 2. It is kept while other files are selected,
// so the same view stays up, and goes back to 0 when the pane closes.
int gPreviewThumbIndex = 0;
HFONT gPaneFont = nullptr;

void ForgetThumbnails()
{
    // The handles are dropped, not deleted, since the preview record owns the bitmaps. Do this
    // before that record is freed, or painting would select dead handles.
    for (HBITMAP& bitmap : gThumbnails)
        bitmap = nullptr;
    gPreviewThumbBitmap = nullptr;
}

void TakeThumbnails(const MapPreviewRecord& record)
{
    for (int i = 0; i < kThumbnails; ++i)
        gThumbnails[i] = static_cast<HBITMAP>(record.thumbnails[i]);
}

// The pane's copy filled from the preview record: what the pane shows.
void CopyPreviewRecord(const MapPreviewRecord& record, FilePreview* copy)
{
    // The kind comes from the dialog's setting, not from the record.
    copy->kind = GetPreviewFileKind();
    copy->nationMask = record.nationMask;
    copy->nationCount = record.nationCount;
    copy->fogOfWar = record.fogOfWar;
    copy->difficulty = record.difficulty;
    // The asserts guard the raw copies: a change to one structure without the other stops the
    // build instead of copying too much or too little.
    static_assert(sizeof copy->buildingCounts == sizeof record.buildingCounts, "building counts");
    std::memcpy(copy->buildingCounts, record.buildingCounts, sizeof copy->buildingCounts);
    static_assert(sizeof copy->title == sizeof record.title, "title");
    std::memcpy(copy->title, record.title, sizeof copy->title);
    static_assert(sizeof copy->pages == sizeof record.comments, "comment pages");
    std::memcpy(copy->pages, record.comments, sizeof copy->pages);
}

void ShowThumbnail(int index)
{
    // An index out of range falls back to the first thumbnail. The handle may still be null when
    // there is no picture for that view, and then only the frame is drawn.
    gPreviewThumbIndex = index >= 0 && index < kThumbnails ? index : 0;
    gPreviewThumbBitmap = gThumbnails[gPreviewThumbIndex];
}

// Turns an offset from the pane's origin into a client coordinate. The origin is (0, 0) until
// LayOutPane sets it, so results are of use only after that.
int X(int dx)
{
    return gPane.gPreviewOrigin.x + dx;
}

int Y(int dy)
{
    return gPane.gPreviewOrigin.y + dy;
}

void MoveControl(HWND pane, int id, int x, int y, int width, int height)
{
    HWND control = GetDlgItem(pane, id);
    if (!control)
        return;
    // A width or height of 0 keeps the size from the template; only the position changes. The
    // screen rectangle will do for this because just its differences are used.
    if (width <= 0 || height <= 0) {
        RECT r;
        GetWindowRect(control, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    // Moved without a repaint, since LayOutPane invalidates the whole pane once at its end.
    MoveWindow(control, x, y, width, height, FALSE);
    if (gPaneFont)
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(gPaneFont), FALSE);
}

UINT FitMessage()
{
    // Registered once. A failed registration gives 0, the number of WM_NULL, which PaneProc
    // excludes before it compares.
    static const UINT message = RegisterWindowMessageA("KorvanFilePreviewFit");
    return message;
}

// The lowest and leftmost visible standard control of the dialog, in the
// pane's coordinates.
void MeasureStandardControls(HWND pane, HWND dialog, int* bottom, int* left)
{
    *bottom = 0;
    *left = -1;
    // The pane is itself a child of the dialog and is skipped, or it would be measured as one of
    // the controls it has to lie below.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The dialog is not shown yet: its controls' own style says which
        // of them show.
        if (child == pane || !(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        // Converted from screen coordinates, as both points of the rectangle, so that the results
        // can serve directly as the pane's origin.
        MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&r), 2);
        if (r.bottom > *bottom)
            *bottom = r.bottom;
        if (*left < 0 || r.left < *left)
            *left = r.left;
    }
    // With no visible control the margin itself is returned, which puts the origin at column 0.
    if (*left < 0)
        *left = kPaneLeftMargin;
}

// Grows the dialog so that its client area is at least width x height.
void GrowDialogClient(HWND dialog, int width, int height)
{
    RECT client;
    GetClientRect(dialog, &client);
    // It only ever enlarges. The missing client pixels are added to the outer size because the
    // frame stays as thick as it is: a client width of 426 with 500 wanted adds 74 to the window.
    const int addX = width > client.right ? width - client.right : 0;
    const int addY = height > client.bottom ? height - client.bottom : 0;
    if (!addX && !addY)
        return;
    RECT outer;
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + addX,
                 outer.bottom - outer.top + addY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UpdatePageButtons(HWND pane)
{
    const bool have = gPreviewRecordCopy && gPreviewCopyFilled;
    const int kind = GetPreviewFileKind();
    // Page 0 is left out and so is never disabled here. The others are asked anew for each file,
    // with a nation mask of 0 while none is loaded.
    for (int page = 1; page < kPageButtons; ++page)
        EnableWindow(
            GetDlgItem(pane, kPreviewPageButton + page),
            IsPreviewPageEnabled(kind, have, have ? gPreviewRecordCopy->nationMask : 0, page));
    if (kind == kPreviewKindMap)
        EnableWindow(GetDlgItem(pane, kPreviewRadioParties), TRUE);
}

// Done once, when the dialog has placed its own controls: the pane covers the
// dialog's client area, its origin lies below the standard controls, and the
// pane's controls go to their places.
void LayOutPane(HWND pane)
{
    HWND dialog = GetParent(pane);
    int bottom = 0;
    int left = 0;
    MeasureStandardControls(pane, dialog, &bottom, &left);
    // The origin lies one margin left of the leftmost control, but never left of the dialog. A
    // leftmost control at 14 and a lowest edge at 280 give the origin (4, 282).
    const int originX = left > kPaneLeftMargin ? left - kPaneLeftMargin : 0;
    const int originY = bottom + kPaneGap;
    // The dialog must grow before its client area is read, so that the pane covers the new space
    // too.
    GrowDialogClient(dialog, originX + kPaneRightEdge,
                     originY + kPreviewPaneHeight + kPaneBottomMargin);
    RECT client;
    GetClientRect(dialog, &client);
    MoveWindow(pane, 0, 0, client.right, client.bottom, TRUE);
    // Set before the first MoveControl, because X and Y below depend on it.
    gPane.gPreviewOrigin = POINT{originX, originY};
    MoveControl(pane, kPreviewRadioImage, X(kControlsLeft), Y(44), 0, 0);
    RECT r;
    // The three radio buttons keep their template widths and stand side by side, each starting
    // where the one before ends.
    GetWindowRect(GetDlgItem(pane, kPreviewRadioImage), &r);
    int x = X(kControlsLeft) + (r.right - r.left);
    MoveControl(pane, kPreviewRadioBuildings, x, Y(44), 0, 0);
    GetWindowRect(GetDlgItem(pane, kPreviewRadioBuildings), &r);
    x += r.right - r.left;
    MoveControl(pane, kPreviewRadioParties, x, Y(44), 0, 0);
    MoveControl(pane, IDC_PREVIEW_COMMENTS, X(kControlsLeft), Y(78), kCommentListWidth,
                kCommentListHeight);
    for (int i = 0; i < kPageButtons; ++i)
        MoveControl(pane, kPreviewPageButton + i, X(kControlsLeft + kPageButtonStep * i), Y(156),
                    kPageButtonSize, kPageButtonSize);
    // OnPaneInit has hidden these two buttons; here they merely get their places at the lower
    // right of the building table.
    if (gPane.templateId == IDD_NETWORK_PREVIEW) {
        MoveControl(pane, kPreviewNetNext, X(kTableRight) - 100, Y(kTableBottom) - 20, 0, 0);
        MoveControl(pane, kPreviewNetCancel, X(kTableRight) - 48, Y(kTableBottom) - 20, 0, 0);
    }
    UpdatePageButtons(pane);
    gPane.laidOut = true;
    InvalidateRect(pane, nullptr, TRUE);
    // The dialog may size itself again after its layout notice: checked
    // once more from its loop.
    PostMessageA(pane, FitMessage(), 0, 0);
}

// The dialog holds the whole pane and the pane covers the dialog.
void FitPane(HWND pane)
{
    HWND dialog = GetParent(pane);
    // The origin stays as it was laid out and no control moves. When the dialog has kept its size
    // this adds nothing.
    GrowDialogClient(dialog, gPane.gPreviewOrigin.x + kPaneRightEdge,
                     gPane.gPreviewOrigin.y + kPreviewPaneHeight + kPaneBottomMargin);
    RECT client;
    GetClientRect(dialog, &client);
    MoveWindow(pane, 0, 0, client.right, client.bottom, TRUE);
}

void LoadPanePictures(HWND pane)
{
    for (int i = 0; i < kPageButtons; ++i) {
        gPane.pageBitmaps[i] = LoadBitmapResource(kPreviewPageBitmap + i, nullptr);
        // The button only borrows the bitmap, so the handle is kept in gPane and deleted by
        // FreePanePictures.
        SendDlgItemMessageA(pane, kPreviewPageButton + i, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(gPane.pageBitmaps[i]));
    }
    gPane.ownerMarks = new DibImage(kOwnerMarksName);
    gPane.insignia = new DibImage(kInsigniaName);
}

void FreePanePictures()
{
    for (HBITMAP& bitmap : gPane.pageBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        // The pointers and handles are cleared after release, so a second call finds nothing left
        // to free.
        bitmap = nullptr;
    }
    delete gPane.ownerMarks;
    delete gPane.insignia;
    gPane.ownerMarks = gPane.insignia = nullptr;
}

// ---- messages ---------------------------------------------------------------------------

void OnPaneInit(HWND pane, int templateId)
{
    gPane = PaneState{};
    gPane.templateId = templateId;
    // For the network template the copy belongs to SelectAndSendNetworkMap, which allocated it
    // before the dialog opened, so it is left untouched. The ordinary template starts from an
    // empty record and a new zero-filled copy.
    if (templateId == IDD_NETWORK_PREVIEW) {
        ShowWindow(GetDlgItem(pane, kPreviewNetNext), SW_HIDE);
        ShowWindow(GetDlgItem(pane, kPreviewNetCancel), SW_HIDE);
    } else {
        FreeFilePreviewCopy();
        ClearMapPreview();
        AllocFilePreviewCopy();
    }
    // Created before the layout, because MoveControl hands it to each control it places;
    // OnPaneDestroy deletes it.
    if (!gPaneFont)
        gPaneFont = CreateGameFont(kTextSize, true, false);
    ForgetThumbnails();
    // The ids of the three radio buttons must be consecutive, as a thumbnail index is turned into
    // an id by adding and back by subtracting.
    CheckRadioButton(pane, kPreviewRadioImage, kPreviewRadioParties,
                     kPreviewRadioImage + gPreviewThumbIndex);
    LoadPanePictures(pane);
    CheckRadioButton(pane, kPreviewPageButton, kPreviewPageButton + kPageButtons - 1,
                     kPreviewPageButton);
    if (templateId == IDD_NETWORK_PREVIEW) {
        HWND dialog = GetParent(pane);
        RECT client;
        GetClientRect(dialog, &client);
        // The pane's height is passed as extra room, since the dialog only grows by it later, when
        // LayOutPane runs.
        CenterPreviewDialog(dialog, client.bottom, kPreviewPaneHeight);
        FrameSetNetDialogWindow(dialog);
        StartNetMapSelection();
    }
}

void OnPaneSelectionChanged(HWND pane)
{
    HWND dialog = GetParent(pane);
    char name[kNamePathBytes] = "";
    char path[kPanePathBytes] = "";
    const int pathBytes = gPane.templateId == IDD_NETWORK_PREVIEW ? kNamePathBytes : kPanePathBytes;
    // A result of 0 or less is an error, after which the text is emptied so that nothing half
    // written is used.
    if (SendMessageA(dialog, CDM_GETSPEC, sizeof name, reinterpret_cast<LPARAM>(name)) <= 0)
        name[0] = '\0';
    if (SendMessageA(dialog, CDM_GETFILEPATH, pathBytes, reinterpret_cast<LPARAM>(path)) <= 0)
        path[0] = '\0';
    // With nothing named, the last preview stays on show.
    if (!name[0])
        return;
    CheckRadioButton(pane, kPreviewPageButton, kPreviewPageButton + kPageButtons - 1,
                     kPreviewPageButton);
    // Page 0 is put in the list to match the page button just checked. A file that cannot be
    // previewed leaves the previous preview and its comments standing.
    if (LoadFilePreview(pane, path))
        FillCommentList(pane, gPreviewRecordCopy->pages[0]);
}

void OnPaneFolderChanged(HWND pane)
{
    if (SendMessageA(GetParent(pane), CDM_GETFOLDERPATH, sizeof gPane.folder,
                     reinterpret_cast<LPARAM>(gPane.folder)) <= 0)
        gPane.folder[0] = '\0';
}

void OnPaneNotify(HWND pane, const NMHDR* header)
{
    switch (header->code) {
    case CDN_INITDONE:
        LayOutPane(pane);
        break;
    case CDN_SELCHANGE:
        OnPaneSelectionChanged(pane);
        break;
    case CDN_FOLDERCHANGE:
        OnPaneFolderChanged(pane);
        break;
    default:
        break;
    }
}

void OnPaneCommand(HWND pane, int id)
{
    // The ids of the page buttons are consecutive as well, so the difference is the page number
    // from 0 to 4. Without a copy the list is emptied.
    if (id >= kPreviewPageButton && id < kPreviewPageButton + kPageButtons) {
        const int page = id - kPreviewPageButton;
        FillCommentList(pane, gPreviewRecordCopy ? gPreviewRecordCopy->pages[page] : "");
        return;
    }
    if (id < kPreviewRadioImage || id > kPreviewRadioParties)
        return;
    gPreviewThumbIndex = id - kPreviewRadioImage;
    if (gPreviewRecordCopy)
        ShowThumbnail(gPreviewThumbIndex);
    // Only the thumbnail's rectangle is marked for redrawing, and UpdateWindow has it painted at
    // once instead of when the queue runs empty.
    RECT r = {X(kThumbLeft), Y(kThumbTop), X(kThumbRight), Y(kThumbBottom)};
    InvalidateRect(pane, &r, TRUE);
    UpdateWindow(pane);
}

void OnPanePaint(HWND pane)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane, &ps);
    // Covers a paint that comes before the dialog's layout notice, as drawing needs the origin.
    // The notice lays the pane out again when it arrives.
    if (!gPane.laidOut)
        LayOutPane(pane);
    PaintFilePreview(pane, dc);
    EndPaint(pane, &ps);
}

void OnPaneDestroy()
{
    FreePanePictures();
    gPreviewThumbIndex = 0;
    // The network host still needs the copy after its dialog has closed and frees it itself. For
    // the ordinary pane the copy goes first, which forgets the borrowed thumbnail handles before
    // FreeMapPreview releases the record that owns them.
    if (gPane.templateId == IDD_FILE_PREVIEW) {
        FreeFilePreviewCopy();
        FreeMapPreview();
    }
    if (gPaneFont)
        DeleteObject(gPaneFont);
    gPaneFont = nullptr;
    gPane.laidOut = false;
}

UINT_PTR PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, int templateId)
{
    switch (message) {
    case WM_INITDIALOG:
        OnPaneInit(pane, templateId);
        break;
    case WM_NOTIFY:
        OnPaneNotify(pane, reinterpret_cast<const NMHDR*>(lParam));
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            OnPaneCommand(pane, LOWORD(wParam));
        break;
    case WM_PAINT:
        OnPanePaint(pane);
        break;
    case WM_DESTROY:
        OnPaneDestroy();
        break;
    default:
        if (message == FitMessage() && message != 0)
            FitPane(pane);
        break;
    }
    // A result of 0 tells the dialog to carry on with its default handling, also for the messages
    // acted on here.
    return 0;
}

// ---- painting ---------------------------------------------------------------------------

void DrawCentred(HDC dc, int left, int top, int right, int bottom, const char* text)
{
    DrawFontTextRect(dc, X(left), Y(top), X(right), Y(bottom), text, kTextSize, true, RGB(0, 0, 0),
                     DT_CENTER);
}

void CopyDibPart(HDC dc, HDC memory, DibImage* image, int x, int y, int srcX, int srcY, int width,
                 int height)
{
    // A picture that is missing or empty is passed over, and the rest of the pane is still drawn.
    if (!image || image->Empty())
        return;
    HGDIOBJ old = SelectObject(memory, image->DibGetHBitmap());
    BitBlt(dc, x, y, width, height, memory, srcX, srcY, SRCCOPY);
    // The earlier bitmap is selected back, so that the picture is free for its owner to delete and
    // the memory DC can serve the next drawing.
    SelectObject(memory, old);
}

void PaintThumbnail(HDC dc, HDC memory)
{
    // The frame comes first, so that it also shows while no file is selected.
    DrawFrameRect(dc, X(kThumbLeft), Y(kThumbTop), X(kThumbRight), Y(kThumbBottom), RGB(0, 0, 0));
    if (!gPreviewThumbBitmap)
        return;
    BITMAP info;
    if (!GetObjectA(gPreviewThumbBitmap, sizeof info, &info))
        return;
    HGDIOBJ old = SelectObject(memory, gPreviewThumbBitmap);
    // From the picture's column 1: the frame's inside is 143 pixels wide.
    BitBlt(dc, X(kThumbLeft + 1), Y(kThumbTop + 1), info.bmWidth - 1, info.bmHeight, memory, 1, 0,
           SRCCOPY);
    SelectObject(memory, old);
}

void PaintDifficulty(HDC dc, HDC memory)
{
    DrawCentred(dc, 346, 36, 394, 50, "難易度：");
    // The label stands by itself until a file is loaded and the chosen view has a thumbnail.
    if (!gPreviewRecordCopy || !gPreviewCopyFilled || !gPreviewThumbBitmap)
        return;
    char name[8];
    DrawCentred(dc, 394, 36, 442, 50, GetDifficultyName(gPreviewRecordCopy->difficulty, name));
    const int difficulty = gPreviewRecordCopy->difficulty;
    // The insignia lie below one another in one picture, 24 pixels each: difficulty 2 is copied
    // from row 48.
    if (difficulty < kPreviewDifficulties)
        CopyDibPart(dc, memory, gPane.insignia, X(442), Y(30), 0, difficulty * kInsigniaHeight,
                    kInsigniaWidth, kInsigniaHeight);
}

void PaintBuildingTable(HDC dc, HDC memory)
{
    const COLORREF black = RGB(0, 0, 0);
    DrawCentred(dc, 346, 60, 394, 74, "建物数：");
    DrawFillRect(dc, X(kTableLeft), Y(kTableTop), X(kTableRight), Y(kTableBottom),
                 RGB(255, 255, 255));
    DrawFrameRect(dc, X(kTableLeft), Y(kTableTop), X(kTableRight), Y(kTableBottom), black);
    for (int i = 0; i < kPreviewOwnerRows; ++i) {
        // The columns are 20 pixels wide from 392 on and the rows 16 high from 94 on, which the
        // marks and numbers below follow with the same steps.
        const int x = X(392 + 20 * i);
        DrawLine(dc, x, Y(kTableTop), x, Y(kTableBottom), PS_SOLID, 1, black);
        const int y = Y(94 + 16 * i);
        DrawLine(dc, X(kTableLeft), y, X(kTableRight), y, PS_SOLID, 1, black);
    }
    if (gPane.ownerMarks && !gPane.ownerMarks->Empty()) {
        // The marks stand side by side in one picture, one of equal width for each owner, so the
        // width of one follows from the picture's width.
        const int width = gPane.ownerMarks->DibGetWidth() / kPreviewOwnerRows;
        const int height = gPane.ownerMarks->DibGetHeight();
        for (int i = 0; i < kPreviewOwnerRows; ++i)
            CopyDibPart(dc, memory, gPane.ownerMarks, X(395 + 20 * i), Y(77), width * i, 0, width,
                        height);
    }
    for (int row = 0; row < kPreviewBuildingKinds; ++row) {
        DrawCentred(dc, 352, 97 + 16 * row, 388, 109 + 16 * row,
                    gFileTypeNames[kFileTypeCapital + row]);
        for (int owner = 0; owner < kPreviewOwnerRows; ++owner) {
            // Counts are indexed by owner first, then by building kind, while the table is drawn
            // row by row. Owner 2 of row 1 lands between 434 and 454 across and from 113 to 128
            // down. Without a loaded file every cell shows 0.
            const int count = gPreviewRecordCopy && gPreviewCopyFilled
                                  ? gPreviewRecordCopy->buildingCounts[owner][row]
                                  : 0;
            char text[8];
            std::snprintf(text, sizeof text, "%3d", count);
            DrawCentred(dc, 394 + 20 * owner, 97 + 16 * row, 414 + 20 * owner, 112 + 16 * row,
                        text);
        }
    }
}

} // namespace

UINT_PTR CALLBACK FilePreviewHookProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PaneProc(pane, message, wParam, lParam, IDD_FILE_PREVIEW);
}

UINT_PTR CALLBACK NetworkMapPreviewHookProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PaneProc(pane, message, wParam, lParam, IDD_NETWORK_PREVIEW);
}

int LoadFilePreview(HWND pane, const char* path)
{
    // Each failure returns 0 before the copy is touched, so the pane goes on showing the previous
    // file.
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (!gPreviewRecordCopy && !AllocFilePreviewCopy())
        return 0;
    // The record (and its thumbnails) of the previous file stay until this
    // one is read whole.
    if (!MakeMapPreview(pane, path, 0))
        return 0;
    const MapPreviewRecord* record = GetMapPreviewRecord();
    if (!record)
        return 0;
    std::memset(gPreviewRecordCopy, 0, sizeof *gPreviewRecordCopy);
    CopyPreviewRecord(*record, gPreviewRecordCopy);
    gPreviewCopyFilled = true;
    // This must follow each successful MakeMapPreview: the handles taken earlier belonged to the
    // previous record.
    TakeThumbnails(*record);
    // The view chosen for the last file is kept for the new one.
    ShowThumbnail(gPreviewThumbIndex);
    UpdatePageButtons(pane);
    InvalidateRect(pane, nullptr, TRUE);
    UpdateWindow(pane);
    return 1;
}

void PaintFilePreview(HWND pane, HDC dc)
{
    // The game palette is selected for the drawing and the old one put back before returning, as
    // the DC belongs to the caller.
    HPALETTE game = GetGamePalette();
    HPALETTE oldPalette = nullptr;
    if (game) {
        oldPalette = SelectPalette(dc, game, FALSE);
        RealizePalette(dc);
    }
    HDC memory = CreateCompatibleDC(dc);
    char title[64];
    // A long title is cut to the 63 bytes that fit beside the zero byte.
    std::snprintf(title, sizeof title, "ﾏｯﾌﾟ名：%s",
                  gPreviewRecordCopy && gPreviewCopyFilled ? gPreviewRecordCopy->title : "");
    DrawFontText(dc, X(10), Y(14), title, kTextSize, true, RGB(0, 0, 0));
    // Without a memory DC the picture parts and the table are skipped, while the texts still
    // appear.
    if (memory) {
        PaintThumbnail(dc, memory);
        PaintDifficulty(dc, memory);
        PaintBuildingTable(dc, memory);
        DeleteDC(memory);
    }
    DrawCentred(dc, kControlsLeft, 30, 226, 42, "表示切替：");
    DrawCentred(dc, kControlsLeft, 64, 238, 76, "メッセージ：");
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    // Every repaint fills the comment list with page 0 again (at most 512
    // bytes of it), also after a page button chose another page.
    char page0[kCommentTextBytes + 1] = "";
    // The array is one byte longer than what is copied and starts zeroed, so the text ends even
    // when the page fills all its bytes.
    if (gPreviewRecordCopy && gPreviewCopyFilled)
        std::memcpy(page0, gPreviewRecordCopy->pages[0], kCommentTextBytes);
    FillCommentList(pane, page0);
}

void FillCommentList(HWND pane, const char* text)
{
    HWND list = GetDlgItem(pane, IDC_PREVIEW_COMMENTS);
    if (!list)
        return;
    // Redrawing is off while the lines go in, so the list does not flicker with each one; it must
    // be switched on again before the invalidation. Null text just empties the list.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (text) {
        for (const std::string& line : WrapCommentText(text, kCommentTextBytes))
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

char* GetDifficultyName(int difficulty, char* buffer)
{
    // The buffer needs at least 7 bytes. A difficulty out of range gives six spaces instead of a
    // name, because the single space is padded to a width of 6.
    if (difficulty >= 0 && difficulty < kPreviewDifficulties)
        return LoadStringInto(IDS_DIFFICULTY_NAME + difficulty, buffer, 7);
    std::snprintf(buffer, 7, "%6s", " ");
    return buffer;
}

void CenterPreviewDialog(HWND dialog, int height, int extraHeight)
{
    RECT client;
    GetClientRect(dialog, &client);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int frameX = GetSystemMetrics(SM_CXFRAME);
    const int frameY = GetSystemMetrics(SM_CYFRAME);
    RECT outer;
    GetWindowRect(dialog, &outer);
    int left = outer.left;
    int top = outer.top;
    // The top leaves room for the extra height, but the window is sized without it. On a screen
    // 1000 high, a height of 300 with 200 extra gives a top of 250. A direction in which the
    // screen is not larger keeps its old position.
    if (screenHeight > height)
        top = (screenHeight - (height + extraHeight)) / 2;
    if (screenWidth > client.right)
        left = (screenWidth - client.right) / 2;
    MoveWindow(dialog, left, top, client.right + 2 * frameX,
               GetSystemMetrics(SM_CYCAPTION) + height + 2 * frameY, TRUE);
}

FilePreview* AllocFilePreviewCopy()
{
    // A copy that already exists is returned with its contents, so calling again loses nothing. A
    // new one is zero-filled and counts as not filled.
    if (!gPreviewRecordCopy) {
        gPreviewRecordCopy = new FilePreview;
        std::memset(gPreviewRecordCopy, 0, sizeof *gPreviewRecordCopy);
        gPreviewCopyFilled = false;
    }
    return gPreviewRecordCopy;
}

void FreeFilePreviewCopy()
{
    // The thumbnails go together with the copy, so the pane cannot show a picture without its
    // data. Calling it with no copy does no harm, as deleting null does nothing.
    ForgetThumbnails();
    delete gPreviewRecordCopy;
    gPreviewRecordCopy = nullptr;
    gPreviewCopyFilled = false;
}

const FilePreview* GetFilePreviewCopy()
{
    // Null also while the copy is allocated but no file has been loaded into it.
    return gPreviewCopyFilled ? gPreviewRecordCopy : nullptr;
}

POINT GetFilePreviewOrigin()
{
    // In the pane's client coordinates, and (0, 0) until the pane has been laid out.
    return gPane.gPreviewOrigin;
}

int GetFilePreviewThumbIndex()
{
    return gPreviewThumbIndex;
}

bool HasFilePreviewThumbnail()
{
    // True only when the view chosen now has a picture, which can differ from one radio button to
    // the next.
    return gPreviewThumbBitmap != nullptr;
}

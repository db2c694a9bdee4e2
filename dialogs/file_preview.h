// The file dialogs' preview pane: the child template of the common open and
// save dialogs (IDD_FILE_PREVIEW; IDD_NETWORK_PREVIEW for the network host's map choice) that shows
// what the selected map or saved game holds: its name, its difficulty with an insignia, its
// buildings by owner and kind, one of three 144 x 144 thumbnails (terrain, buildings, parties) and
// its comment pages.
//
// The pane is laid out once, when the dialog has laid out its own controls:
// its drawing origin (L, T) lies at the dialog's left edge and just below the
// lowest standard control, and the dialog is grown when the pane's 176 pixels
// do not fit. The comment list is filled when a file is selected and when a
// page button is pressed, and every repaint of the pane fills it with page 0
// again. The file is read by the core (model/file_preview.h) and only looked
// at.
#pragma once

#include <windows.h>

#include "model/file_preview.h"
#include "resources/resource_ids.h"

enum : int {
    kPreviewRadioImage = 1194,
    kPreviewRadioBuildings = 1195,
    kPreviewRadioParties = 1196,
    kPreviewPageButton = 1000, // 1000..1004: pages 0..4
    kPreviewNetCancel = 20002,
    kPreviewNetNext = 3562,
    kPreviewPaneHeight = 176,
    kPreviewPageBitmap = 107, // 107..111: A, B, R, G, Y
};

// Hook procedures of templates IDD_FILE_PREVIEW and IDD_NETWORK_PREVIEW (both return 0).
UINT_PTR CALLBACK FilePreviewHookProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK NetworkMapPreviewHookProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

// Reads the file into the preview copy and repaints the pane: 1 when it is a
// map or saved game; 0 otherwise, the pane keeping what it showed.
int LoadFilePreview(HWND pane, const char* path);
void PaintFilePreview(HWND pane, HDC dc);
// List IDC_PREVIEW_COMMENTS of the pane emptied and filled with the wrapped text.
void FillCommentList(HWND pane, const char* text);
// String IDS_DIFFICULTY_NAME + difficulty cut to 6 bytes at a character boundary, or six
// blanks for a difficulty outside 0..9. buffer holds at least 7 bytes.
char* GetDifficultyName(int difficulty, char* buffer);
// Centres the dialog as if its client area were height + extraHeight high.
void CenterPreviewDialog(HWND dialog, int height, int extraHeight);

// The preview copy the pane fills (the network map choice makes it before
// its dialogs and frees it after them; pane 316 makes and frees its own).
FilePreview* AllocFilePreviewCopy();
void FreeFilePreviewCopy();
// The copy when a file has been previewed into it, else null.
const FilePreview* GetFilePreviewCopy();
// The pane's state for tests: its origin, the thumbnail chosen, whether a
// thumbnail is shown.
POINT GetFilePreviewOrigin();
int GetFilePreviewThumbIndex();
bool HasFilePreviewThumbnail();

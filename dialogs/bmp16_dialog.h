// The 16-colour picture dialog ("BMP16TODIALOGBOX"): shows the bitmap
// "BMP16" at its top-left corner, with an OK button below. The program shows
// it from nowhere; it stays as a check of the picture loading and drawing.
// It runs through RunModalDialog (window/modal_dialog.h), as every modal
// dialog of the program does.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum : int {
    kBmp16CloseCommand = 20002,
};

// Runs the dialog owned by owner; bitmapName (null: "BMP16") is the bitmap
// resource it shows. A bitmap that cannot be loaded shows the warning box of
// string IDS_NO_BITMAP and closes the dialog; on WM_PAINT a memory DC that cannot be
// had shows IDS_NO_MEMORY_DC, a drawing that fails 22013. The dialog closes on OK
// (IDC_BMP16_OK), 20002 or Cancel (Esc, the close box). Returns the dialog's result.
INT_PTR ShowBmp16Dialog(HWND owner, const char* bitmapName = nullptr);
// The dialog's procedure (lParam of WM_INITDIALOG: the bitmap name or null).
INT_PTR CALLBACK Bmp16DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

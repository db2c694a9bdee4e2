// The production-type editor "ProductionEdittingDialogBox" ("生産タイプ編集")
// and its rename dialog IDD_PRODUCT_RENAME ("生産タイプ名変更"), with the reader and
// writer of the user's production-type file "product.zrp" in the program
// folder.
//
// A production type is a name and three weapon lists (air, ground, sea) of
// 20 ids each (255 empty); the table holds 16 of them (1216 bytes). The
// editor works on a copy of the file's table and edits the user types
// 10-15: for a chosen origin country and domain the left list offers the
// country's producible weapons that the type does not hold yet, the right
// list shows what the type holds. OK writes the table back into the file.
//
// "product.zrp" is a 16-byte header followed by the table. Only the table's
// bytes (16 to 1231) are read and written: the header is neither tested nor
// rewritten, and the file is never created (it ships with the program). The
// games keep taking their types from the built-in table, which is loaded
// again after every save.
#pragma once

#include <windows.h>

#include <cstdint>

#include "resources/resource_ids.h"

extern const char kProductionEditorTemplate[];
extern const char kProductFileName[];

enum : int {
    kEditorCountryCount = 11,
    kFirstUserType = 10,
    kUserTypeCount = 6,
    kFirstFlagBitmap = 8600, // 8600-8610: the origin countries' flags
};

enum : uint32_t {
    kProductFileHeaderBytes = 16,
    kProductTableBytes = 1216,
};

// Reads the table of "product.zrp" (bytes 16-1231) into buffer (1216 bytes).
// When dialog is not null and has the user-type combo IDC_EDITOR_USER_TYPE, the combo is
// filled with the names of types 10-15 (16 bytes each, cut at a character
// boundary) and the first selected. A file that cannot be opened shows
// error 101, a short one error 102 (tag "product.zrp"); buffer is then left
// as it was. 1 or 0.
int ReadProductFile(HWND dialog, uint8_t* buffer);
// Writes the 1216 table bytes of buffer over bytes 16-1231 of the existing
// "product.zrp". Every other byte of the file stays as it is, and the file
// is replaced whole, so a failed write leaves the previous file. A missing
// file shows error 101 and is not created; a short one error 102; a failed
// write error 103. 1 or 0.
int WriteProductFile(HWND dialog, const uint8_t* buffer);

// Menu command IDM_PRODUCTION_EDITOR and command IDM_PRODUCTION_EDITOR_OLD: the editor, modal over
// owner. Without a readable "product.zrp" (the error box has been shown) it does not open. 1 after
// OK (the file written and the built-in table loaded again), 0 otherwise.
INT_PTR ShowProductionEdittingDialog(HWND owner);
INT_PTR CALLBACK ProductionEdittingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog IDD_PRODUCT_RENAME on the name of type `type` of the working table; on OK the
// new name (at most 16 bytes, never a split character, NUL-padded) goes into
// the table and replaces the user-type combo's current entry. 1 on OK.
int RenameProductType(HWND dialog, uint8_t* buffer, int type);

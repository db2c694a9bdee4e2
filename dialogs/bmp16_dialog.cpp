// The 16-colour picture dialog.
#include "dialogs/bmp16_dialog.h"

#include "display/dib_utils_win.h"
#include "model/ui_notices.h"
#include "resources/resource_ids.h"
#include "window/modal_dialog.h"

namespace {

// Shows one bitmap resource unscaled in a modal dialog, with the OK button centred below it. The
// dialog procedure hands each message on: WM_INITDIALOG loads the bitmap, then sizes and places
// the window; WM_PAINT copies the bitmap to the client; WM_DESTROY deletes it. The handlers share
// nothing but the bitmap handle, which belongs to the dialog once it is stored.
enum : int {
    kMarginPixels = 8, // around the OK button
};
constexpr const char* kTemplate = "BMP16TODIALOGBOX";
constexpr const char* kDefaultBitmap = "BMP16";

// The dialog's bitmap, kept in the window's user data from WM_INITDIALOG to
// WM_DESTROY.
HBITMAP BitmapOf(HWND dialog)
{
    return reinterpret_cast<HBITMAP>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void Warn(int stringId)
{
    GameNotices()->WarningMessageBox(stringId, nullptr, nullptr);
}

// The client made as wide as the bitmap (at least) and as high as the bitmap
// and the OK button's row; the button centred under the bitmap; the dialog
// centred on its owner (the screen without one).
void FitAndCentre(HWND dialog, HBITMAP bitmap)
{
    BITMAP info;
    HWND ok = GetDlgItem(dialog, IDC_BMP16_OK);
    // GetObjectA returns the number of bytes it filled in, so a handle that is no bitmap fails the
    // comparison. Without the bitmap's size or the button the resizing is skipped and the dialog
    // is only centred.
    if (GetObjectA(bitmap, sizeof info, &info) == sizeof info && ok) {
        RECT client, button;
        GetClientRect(dialog, &client);
        GetWindowRect(ok, &button);
        const int buttonWidth = button.right - button.left;
        const int buttonHeight = button.bottom - button.top;
        const int width = client.right > info.bmWidth ? client.right : info.bmWidth;
        // One margin above the button and one below. A bitmap 200 high with a button of 75 x 23
        // gives 200 + 23 + 16 = 239, the button at y 208; in a client 320 wide its x is (320 - 75)
        // / 2 = 122.
        const int height = info.bmHeight + buttonHeight + 2 * kMarginPixels;
        MoveWindow(ok, (width - buttonWidth) / 2, info.bmHeight + kMarginPixels, buttonWidth,
                   buttonHeight, FALSE);
        // SetWindowPos takes the outer size, so the client size is first grown by the borders and
        // caption that the dialog's styles call for.
        RECT frame = {0, 0, width, height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
        SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT area, window;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner)
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Read only after the resizing, so that the centring uses the final size.
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR OnInitDialog(HWND dialog, LPARAM param)
{
    const char* name = param ? reinterpret_cast<const char*>(param) : kDefaultBitmap;
    HBITMAP bitmap = LoadBitmapResource(name, nullptr);
    if (!bitmap) {
        // Nothing is stored in the user data yet, so OnDestroy finds null and deletes nothing.
        Warn(IDS_NO_BITMAP);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(bitmap));
    FitAndCentre(dialog, bitmap);
    return TRUE;
}

void OnPaint(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    HBITMAP bitmap = BitmapOf(dialog);
    BITMAP info;
    if (dc && bitmap && GetObjectA(bitmap, sizeof info, &info) == sizeof info) {
        HDC memory = CreateCompatibleDC(dc);
        if (!memory) {
            Warn(IDS_NO_MEMORY_DC);
        } else {
            HGDIOBJ old = SelectObject(memory, bitmap);
            if (!old || !BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY))
                Warn(IDS_CANNOT_DRAW);
            // A bitmap cannot be deleted while it is selected into a DC; putting the old object
            // back lets OnDestroy free it later.
            if (old)
                SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    EndPaint(dialog, &paint);
}

INT_PTR OnCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_BMP16_OK:
    case kBmp16CloseCommand:
    case IDCANCEL:
        // The command's id becomes the dialog's result, which tells OK from Cancel.
        EndDialog(dialog, id);
        return TRUE;
    default:
        return FALSE;
    }
}

void OnDestroy(HWND dialog)
{
    if (HBITMAP bitmap = BitmapOf(dialog))
        DeleteObject(bitmap);
    // Cleared so that BitmapOf cannot return the deleted handle.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

} // namespace

INT_PTR ShowBmp16Dialog(HWND owner, const char* bitmapName)
{
    return RunModalDialog(kTemplate, owner, Bmp16DialogProc, reinterpret_cast<LPARAM>(bitmapName));
}

INT_PTR CALLBACK Bmp16DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog, lParam);
    case WM_PAINT:
        OnPaint(dialog);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

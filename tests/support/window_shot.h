// Pictures of the program's windows for a person to look at: with
// KORVAN_SHOT_DIR naming a folder, a window (or an area of the screen) is
// written there as a BMP file; without it nothing is written, so the tests
// that take pictures run the same either way.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "display/dib_utils_win.h"

namespace program_test {

// The folder of the pictures, or null.
inline const char* ShotFolder()
{
    const char* folder = std::getenv("KORVAN_SHOT_DIR");
    return folder && *folder ? folder : nullptr;
}

// The window with its frame, from its own DC once it has painted: what it
// drew, even before the display has been brought up to date. A modal dialog
// seen from its test hook is not shown yet (its loop shows it when it goes
// idle): it is shown here first.
inline void SaveWindowShot(HWND window, const char* name)
{
    const char* folder = ShotFolder();
    if (!folder || !name || !IsWindow(window))
        return;
    if (!IsWindowVisible(window))
        ShowWindow(window, SW_SHOWNA);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
    RECT r;
    GetWindowRect(window, &r);
    HDC source = GetWindowDC(window);
    HDC dc = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    SaveBitmapFile((std::string(folder) + "\\" + name).c_str(), bitmap, nullptr);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, source);
}

inline void SaveWindowShot(HWND window, const std::string& name)
{
    SaveWindowShot(window, name.c_str());
}

// An area of the screen (several windows together).
inline void SaveScreenArea(const RECT& area, const char* name)
{
    const char* folder = ShotFolder();
    if (!folder || !name)
        return;
    HDC screen = GetDC(nullptr);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(dc, old);
    SaveBitmapFile((std::string(folder) + "\\" + name).c_str(), bitmap, nullptr);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A window's place on the screen, as the screen shows it (with whatever lies
// over it).
inline void SaveWindowArea(HWND window, const std::string& name)
{
    RECT area;
    if (!IsWindow(window) || !GetWindowRect(window, &area))
        return;
    SaveScreenArea(area, name.c_str());
}

} // namespace program_test

// Pieces the display tests share: a game UI port that keeps every box
// instead of showing it, paths into the source tree, a 32-bit canvas to draw
// on and the measure of GDI objects left behind.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/game_ui_port.h"

namespace display_test {

// Boxes as "caption|text" and warnings as "string id|subject".
class RecordingUi : public GameUiPort {
public:
    int ShowMessageBox(const char* text, const char* caption, unsigned, int) override
    {
        boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
        return kIdOk;
    }
    int WarningMessageBox(int stringId, const char*, const char* subject) override
    {
        boxes.push_back(std::to_string(stringId) + "|" + (subject ? subject : ""));
        return kIdOk;
    }
    std::vector<std::string> boxes;
};

// A file of the source tree.
inline std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

// A 32-bit top-down DIB section in a memory DC, filled with a colour.
class Canvas {
public:
    explicit Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i)
            bits_[i] = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        const uint32_t p = bits_[y * width_ + x];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    int Count(COLORREF color, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == color;
        return n;
    }
    int Count(const RECT& r, COLORREF color) const
    {
        return Count(color, r.left, r.top, r.right, r.bottom);
    }
    // Pixels of the rectangle that differ from the other canvas.
    int Differences(const Canvas& other, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += At(x, y) != other.At(x, y) ? 1 : 0;
        return n;
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_ = nullptr;
};

// What shows a GDI object left behind: the process's GDI object count where
// the system gives it (Wine gives 0), and the highest handle-table slot that
// 1024 new objects take: they fill the free slots first and then new ones, so
// the highest slot is the number of live objects plus a constant.
inline std::vector<uintptr_t> GdiObjects()
{
    std::vector<HBRUSH> made;
    uintptr_t highest = 0;
    for (int i = 0; i < 1024; ++i) {
        made.push_back(CreateSolidBrush(RGB(i & 255, 0, 0)));
        highest = std::max(highest, reinterpret_cast<uintptr_t>(made.back()) & 0x3FFFF);
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DeleteObject(*it);
    return {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), highest};
}

} // namespace display_test

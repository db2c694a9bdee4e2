// Win32 benchmark: copies of the 8-bit map buffer (a DIB section in the game
// palette's colours) to a window, as the map view does on every repaint.
// Prints the copies per second for a full view and for one hex.
//
//   blit_bench.exe [width height [copies]]     (default 800 600 2000)
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Times BitBlt from a DIB section, selected into a memory DC, to a visible popup window. The main
// function creates the window first, then fills the palette and pixels, then sets up both DCs that
// CopiesPerSecond copies between. No message loop runs, so the copies are timed back to back on
// one thread.
LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Counter ticks divided by ticks per second: 5,000,000 ticks at 10,000,000 per second give 0.5.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

double CopiesPerSecond(HDC to, HDC from, int width, int height, int copies)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < copies; ++i)
        BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    // GDI may batch calls per thread; without the flush the clock could stop while copies are
    // still queued.
    GdiFlush();
    QueryPerformanceCounter(&end);
    return copies / Seconds(start, end, frequency);
}

} // namespace

int main(int argc, char** argv)
{
    // Width and height count only as a pair: a lone argument leaves 800 x 600.
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    const int copies = argc > 3 ? std::atoi(argv[3]) : 2000;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = BenchProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KorvanBlitBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("KorvanBlitBench", "blit", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) {
        std::printf("no window\n");
        return 1;
    }
    RGBQUAD colors[256];
    // The casts keep the low byte, so i = 40 gives 280 - 256 = 24 in the third field.
    for (int i = 0; i < 256; ++i)
        colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    DibImage buffer(window, width, height, colors);
    if (!buffer.DibGetBits()) {
        std::printf("no DIB section\n");
        return 1;
    }
    // Each 32 x 24 block shares one index: x = 64, y = 24 gives (2 + 1) * 13 = 39.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *buffer.DibPixelAddress(x, y) = static_cast<uint8_t>((x / 32 + y / 24) * 13);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memoryDc, buffer.DibGetHBitmap());
    CopiesPerSecond(windowDc, memoryDc, width, height, 20); // warm up
    const double full = CopiesPerSecond(windowDc, memoryDc, width, height, copies);
    // Ten times the copies, as a hex has only 1,024 pixels against 480,000 in the default view.
    const double hex = CopiesPerSecond(windowDc, memoryDc, 32, 32, copies * 10);
    std::printf("full view %dx%d: %.0f copies/s (%.3f ms each)\n", width, height, full,
                1000.0 / full);
    std::printf("one hex 32x32: %.0f copies/s\n", hex);
    // The DIB must leave the DC before its owner can delete it.
    SelectObject(memoryDc, old);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    return 0;
}

// The status bar class "JT_StatusBar". A new text is shown at once; the
// background is erased only when the new text is narrower than the old, since
// the text is drawn on an opaque light grey that covers whatever a narrower
// old text left.
#include "frame/status_bar.h"

#include <cstring>
#include <vector>

#include "display/tool_rules.h"

namespace {

constexpr char kStatusBarClassName[] = "JT_StatusBar";
constexpr COLORREF kPanelGrey = RGB(192, 192, 192);
constexpr COLORREF kShadowGrey = RGB(128, 128, 128);
constexpr COLORREF kLightEdge = RGB(255, 255, 255);
constexpr int kTextInset = 2; // pixels left free at each side of the text

bool IsSunken(HWND window)
{
    return (static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & kStatusBarSunkenStyle) != 0;
}

// The width of a text in the window's DC with the font the panel draws in.
int TextWidth(HWND window, const char* text)
{
    if (!text || !*text)
        return 0;
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ReleaseDC(window, dc);
    return size.cx;
}

int CurrentTextWidth(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return 0;
    std::vector<char> text(static_cast<size_t>(length) + 1);
    GetWindowTextA(window, text.data(), length + 1);
    return TextWidth(window, text.data());
}

LRESULT OnSetText(HWND window, WPARAM wParam, LPARAM lParam)
{
    const int oldWidth = CurrentTextWidth(window);
    const int newWidth = TextWidth(window, reinterpret_cast<const char*>(lParam));
    const LRESULT result = DefWindowProcA(window, WM_SETTEXT, wParam, lParam);
    InvalidateRect(window, nullptr, newWidth < oldWidth ? TRUE : FALSE);
    UpdateWindow(window);
    return result;
}

UINT AlignmentFormat(HWND window)
{
    switch (StatusBarAlignment(static_cast<unsigned>(GetWindowLongPtrA(window, GWL_STYLE)))) {
    case kStatusAlignCentre:
        return DT_CENTER;
    case kStatusAlignRight:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    RECT r;
    GetClientRect(window, &r);
    r.left += kTextInset;
    r.right -= kTextInset;
    const int length = GetWindowTextLengthA(window);
    if (length > 0 && r.right > r.left) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        GetWindowTextA(window, text.data(), length + 1);
        const COLORREF oldBack = SetBkColor(dc, kPanelGrey);
        const int oldMode = SetBkMode(dc, OPAQUE);
        DrawTextA(dc, text.data(), -1, &r,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignmentFormat(window));
        SetBkMode(dc, oldMode);
        SetBkColor(dc, oldBack);
    }
    EndPaint(window, &ps);
}

void DrawEdgeLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The sunken frame over the window's outer edge: dark left and top, white
// right and bottom.
void DrawSunkenFrame(HWND window)
{
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    RECT r;
    GetWindowRect(window, &r);
    const int right = r.right - r.left - 1;
    const int bottom = r.bottom - r.top - 1;
    DrawEdgeLine(dc, 0, bottom, 0, 0, kShadowGrey);
    DrawEdgeLine(dc, 0, 0, right + 1, 0, kShadowGrey);
    DrawEdgeLine(dc, right, 1, right, bottom + 1, kLightEdge);
    DrawEdgeLine(dc, 1, bottom, right, bottom, kLightEdge);
    ReleaseDC(window, dc);
}

} // namespace

int RegisterStatusBarClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StatusBarWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kStatusBarClassName;
    return RegisterClassA(&wc) ? 1 : 0;
}

LRESULT CALLBACK StatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        return OnSetText(window, wParam, lParam);
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_NCPAINT:
        if (!IsSunken(window))
            return DefWindowProcA(window, message, wParam, lParam);
        DrawSunkenFrame(window);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The drawing helpers: fonts, text, lines, frames and fills into a DC or a
// DibImage, the hex mask picture and dialog layouts from templates.
#include "display/draw_helpers_win.h"

#include "display/dib_utils_win.h"
#include "display/text_helpers.h"

#include <cstring>
#include <vector>

namespace {

// Selects an object into the DC for the scope and deletes it afterwards.
class ScopedObject {
public:
    ScopedObject(HDC dc, HGDIOBJ object) : dc_(dc), object_(object)
    {
        // A null DC or a font or pen that could not be created leaves old_ null, so Selected()
        // answers for both failures at once.
        if (dc_ && object_)
            old_ = SelectObject(dc_, object_);
    }
    ~ScopedObject()
    {
        // The previous object goes back first, because a GDI object must not be deleted while a DC
        // still has it selected.
        if (old_)
            SelectObject(dc_, old_);
        // This does not depend on old_: an object that was created but never selected is owned
        // here too and would leak otherwise.
        if (object_)
            DeleteObject(object_);
    }
    // A copy would restore and delete the same handle a second time.
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    bool Selected() const { return old_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ old_ = nullptr;
};

// The image's DIB section selected into a memory DC compatible with the
// window's, for the scope.
class DibDc {
public:
    DibDc(HWND window, DibImage* image)
    {
        // The bitmap stays the image's property: it is selected and deselected here but not
        // deleted, so the image must outlive this object.
        HBITMAP bitmap = image ? image->DibGetHBitmap() : nullptr;
        if (!bitmap)
            return;
        HDC windowDc = GetDC(window);
        if (!windowDc)
            return;
        dc_ = CreateCompatibleDC(windowDc);
        // The window's DC serves only as the model for CreateCompatibleDC, so it can be released
        // at once while the memory DC lives on.
        ReleaseDC(window, windowDc);
        // GDI lets a bitmap be selected into one DC at a time. A second DibDc on the same image,
        // made while the first is alive, would fail here and Get() would give null.
        if (dc_)
            old_ = SelectObject(dc_, bitmap);
    }
    ~DibDc()
    {
        // Taking the bitmap out before the DC goes lets the next DibDc select it again.
        if (old_)
            SelectObject(dc_, old_);
        if (dc_)
            DeleteDC(dc_);
    }
    DibDc(const DibDc&) = delete;
    DibDc& operator=(const DibDc&) = delete;
    // A new memory DC holds a one-pixel monochrome bitmap, so the DC is handed out only once the
    // image's bitmap is in it. Otherwise the result is null, which the drawing routines take as
    // nothing to do.
    HDC Get() const { return old_ ? dc_ : nullptr; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The offsets of the three shadow copies, right and below.
constexpr POINT kShadowOffsets[3] = {{1, 0}, {0, 1}, {1, 1}};

// Takes over the font: ScopedObject deletes it on every return, also when it could not be
// selected. The text must not be null, which the caller checks.
void DrawTextInFont(HDC dc, int x, int y, const char* text, HFONT font, COLORREF color)
{
    ScopedObject selected(dc, font);
    if (!selected.Selected())
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    // TextOutA counts bytes, not characters, so strlen gives the right length for Shift-JIS, where
    // a double-byte character counts as two.
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

} // namespace

// ---- fonts and text -------------------------------------------------------------

HFONT CreateGameFontWeight(int size, bool gothic, int weight)
{
    LOGFONTA font = {};
    // A negative height asks for the character height; a positive one would mean the cell height
    // with its internal leading and give smaller glyphs. Size 16 becomes -16.
    font.lfHeight = -size;
    font.lfWeight = weight;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | (gothic ? FF_MODERN : FF_ROMAN);
    // lfFaceName has room for 32 bytes with the terminator, so any face name put here must stay
    // below that.
    std::strcpy(font.lfFaceName, gothic ? "ＭＳ ゴシック" : "ＭＳ 明朝");
    // GDI picks the closest font when the face is not installed, so a missing face gives a
    // substitute rather than null.
    return CreateFontIndirectA(&font);
}

HFONT CreateGameFont(int size, bool gothic, bool bold)
{
    return CreateGameFontWeight(size, gothic, bold ? kFontWeightBold : kFontWeightRegular);
}

void DrawFontText(HDC dc, int x, int y, const char* text, int size, bool gothic, COLORREF color)
{
    DrawFontTextWeight(dc, x, y, text, size, gothic, kFontWeightRegular, color);
}

void DrawFontTextWeight(HDC dc, int x, int y, const char* text, int size, bool gothic, int weight,
                        COLORREF color)
{
    // Tested before the font is made, so the early return has nothing to delete.
    if (!dc || !text)
        return;
    DrawTextInFont(dc, x, y, text, CreateGameFontWeight(size, gothic, weight), color);
}

void DrawFontTextRect(HDC dc, int left, int top, int right, int bottom, const char* text, int size,
                      bool gothic, COLORREF color, UINT format)
{
    if (!dc || !text)
        return;
    ScopedObject selected(dc, CreateGameFont(size, gothic, false));
    if (!selected.Selected())
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    RECT rect = {left, top, right, bottom};
    // DT_VCENTER works only together with DT_SINGLELINE, which is why both are forced; the
    // caller's format adds the horizontal placement, such as DT_CENTER. The -1 means the text ends
    // at its null. Text is clipped to the rectangle unless format has DT_NOCLIP.
    DrawTextA(dc, text, -1, &rect, format | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawShadowTextRect(HDC dc, int left, int top, int right, int bottom, const char* text,
                        int size, bool gothic, COLORREF color, UINT format)
{
    // All four edges move together, so the rectangle keeps its size and centred or right-aligned
    // text shifts by exactly one pixel. The shadow must come first: a text pixel at (10, 10)
    // darkens (11, 10), (10, 11) and (11, 11), and the coloured pass then covers whatever of these
    // belongs to the text itself.
    for (const POINT& d : kShadowOffsets)
        DrawFontTextRect(dc, left + d.x, top + d.y, right + d.x, bottom + d.y, text, size, gothic,
                         kShadowColor, format);
    DrawFontTextRect(dc, left, top, right, bottom, text, size, gothic, color, format);
}

// ---- lines, frames, fills ---------------------------------------------------------

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF color)
{
    if (!dc)
        return;
    // CreatePen keeps dashed and dotted styles only up to a width of 1; a wider pen of such a
    // style comes out solid.
    ScopedObject pen(dc, CreatePen(penStyle, width, color));
    if (!pen.Selected())
        return;
    const POINT points[2] = {{x1, y1}, {x2, y2}};
    // Polyline neither uses nor moves the DC's current position, so there is no position to put
    // back.
    Polyline(dc, points, 2);
}

void DrawLineEx(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF color)
{
    DrawLine(dc, x1, y1, x2, y2, penStyle, width, color);
}

void DrawShadowLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF color)
{
    // For a horizontal line at y = 5 the copies fall on rows 5 and 6. The coloured line then
    // covers row 5, leaving the dark row below and a dark pixel at the right end.
    for (const POINT& d : kShadowOffsets)
        DrawLine(dc, x1 + d.x, y1 + d.y, x2 + d.x, y2 + d.y, penStyle, width, kShadowColor);
    DrawLine(dc, x1, y1, x2, y2, penStyle, width, color);
}

void DrawShadowLineEx(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width,
                      COLORREF color)
{
    DrawShadowLine(dc, x1, y1, x2, y2, penStyle, width, color);
}

void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    if (!dc)
        return;
    // FrameRect takes the brush as an argument, so it is never selected into the DC and can be
    // deleted directly.
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush)
        return;
    // GDI leaves out the right and bottom edges of a RECT, hence the + 1: left 10 and right 19
    // pass 20 and cover columns 10 to 19.
    RECT rect = {left, top, right + 1, bottom + 1};
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

void DrawShadowFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    // A frame is hollow, so the shadow also shows inside its left and top edges, not just outside
    // the right and bottom ones.
    for (const POINT& d : kShadowOffsets)
        DrawFrameRect(dc, left + d.x, top + d.y, right + d.x, bottom + d.y, kShadowColor);
    DrawFrameRect(dc, left, top, right, bottom, color);
}

void DrawFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    if (!dc)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush)
        return;
    // With the + 1, equal left and right still fill one column; 5 and 5 become the range 5 to 6.
    RECT rect = {left, top, right + 1, bottom + 1};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// ---- the same into a DibImage -------------------------------------------------------

void DrawFontTextOnDib(HWND window, DibImage* image, int x, int y, const char* text, int size,
                       bool gothic, COLORREF color)
{
    // When the image has no bitmap or a DC cannot be made, Get() is null and DrawFontText returns
    // without drawing. The other image routines rely on the same check.
    DibDc dc(window, image);
    DrawFontText(dc.Get(), x, y, text, size, gothic, color);
}

void DrawFontTextWeightOnDib(HWND window, DibImage* image, int x, int y, const char* text, int size,
                             bool gothic, int weight, COLORREF color)
{
    DibDc dc(window, image);
    DrawFontTextWeight(dc.Get(), x, y, text, size, gothic, weight, color);
}

void DrawFontTextRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                           const char* text, int size, bool gothic, COLORREF color, UINT format)
{
    DibDc dc(window, image);
    DrawFontTextRect(dc.Get(), left, top, right, bottom, text, size, gothic, color, format);
}

void DrawShadowTextRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                             const char* text, int size, bool gothic, COLORREF color, UINT format)
{
    // One DibDc serves all four passes. DrawShadowTextRect has no null test of its own; each
    // DrawFontTextRect call inside it makes the test.
    DibDc dc(window, image);
    DrawShadowTextRect(dc.Get(), left, top, right, bottom, text, size, gothic, color, format);
}

void DrawLineOnBitmapDC(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                        int width, COLORREF color)
{
    DibDc dc(window, image);
    DrawLine(dc.Get(), x1, y1, x2, y2, penStyle, width, color);
}

void DrawLineOnDib(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                   int width, COLORREF color)
{
    DrawLineOnBitmapDC(window, image, x1, y1, x2, y2, penStyle, width, color);
}

void DrawShadowLineOnDib(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                         int width, COLORREF color)
{
    DibDc dc(window, image);
    DrawShadowLine(dc.Get(), x1, y1, x2, y2, penStyle, width, color);
}

void DrawShadowLineOnBitmapDC(HWND window, DibImage* image, int x1, int y1, int x2, int y2,
                              int penStyle, int width, COLORREF color)
{
    DrawShadowLineOnDib(window, image, x1, y1, x2, y2, penStyle, width, color);
}

void FrameRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                    COLORREF color)
{
    DibDc dc(window, image);
    DrawFrameRect(dc.Get(), left, top, right, bottom, color);
}

void DrawShadowFrameRectOnDib(HWND window, DibImage* image, int left, int top, int right,
                              int bottom, COLORREF color)
{
    DibDc dc(window, image);
    DrawShadowFrameRect(dc.Get(), left, top, right, bottom, color);
}

void FillRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                   COLORREF color)
{
    DibDc dc(window, image);
    DrawFillRect(dc.Get(), left, top, right, bottom, color);
}

// ---- the hex mask and dialog layouts -------------------------------------------------

namespace {

// The hex mask made in memory, as a device bitmap, for a program without
// resource 155.
HBITMAP MakeHexMaskBitmap()
{
    Image8 picture;
    MakeHexMaskPicture(&picture);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateBitmapFromImage8(screen, picture);
    ReleaseDC(nullptr, screen);
    // The bitmap passes to the caller; DrawHexMask frees it through DeleteBitmapAndPalette.
    return bitmap;
}

enum : int { kHexMaskBitmap = 155 };

} // namespace

void DrawHexMask(HDC dc, int x, int y)
{
    if (!dc)
        return;
    // Drawing does not use this palette; it is received only so that it can be freed with the
    // bitmap.
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadBitmapResource(kHexMaskBitmap, &palette);
    if (!bitmap)
        bitmap = MakeHexMaskBitmap();
    // Must precede the drawing, since a palette display maps colours through the palette realised
    // at that moment. The result is ignored: without a game palette the mask is still drawn. The
    // game palette stays selected in dc afterwards.
    RealizeGamePalette(dc);
    DrawMaskedBitmap(dc, x, y, bitmap, 0, 0, kHexMaskSize, kHexMaskSize);
    DeleteBitmapAndPalette(bitmap, palette);
}

bool LayoutDialogFromTemplateData(HWND dialog, const uint8_t* data, size_t size, HFONT font)
{
    DialogTemplateLayout layout;
    if (!dialog || !ReadDialogTemplateLayout(data, size, &layout))
        return false;
    const DialogRect& d = layout.dialog;
    // MoveWindow takes the outer size, caption included: a layout height of 200 with a caption of
    // 19 gives a window 219 high. FALSE leaves the repaint to the caller.
    MoveWindow(dialog, d.x, d.y, d.width, d.height + GetSystemMetrics(SM_CYCAPTION), FALSE);
    // WM_SETFONT does not hand over the font, so the caller must keep it alive as long as the
    // dialog and its controls use it, and delete it afterwards.
    if (font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItemPlace& item : layout.items) {
        // GetDlgItem returns the first control with the id, so a control needs an id of its own to
        // be placed by its own item.
        HWND control = GetDlgItem(dialog, static_cast<int>(item.id));
        // A template item with no control in this dialog is passed over, and the layout still
        // counts as done.
        if (!control)
            continue;
        MoveWindow(control, item.rect.x, item.rect.y, item.rect.width, item.rect.height, FALSE);
        if (font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

bool LayoutDialogFromTemplate(HWND dialog, int templateId, HFONT font, HMODULE module)
{
    if (!module)
        module = GetModuleHandleA(nullptr);
    // RT_DIALOG changes its character type with the UNICODE setting, so it is cast to suit the
    // narrow FindResourceA.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(templateId)),
                                reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(module, found);
    // The pointer leads into the loaded module and needs no unlocking or freeing; it stays good
    // while the module is loaded.
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    return LayoutDialogFromTemplateData(dialog, static_cast<const uint8_t*>(bytes),
                                        SizeofResource(module, found), font);
}

// The drawing helpers of the windows and dialogs: the game's two Shift-JIS
// fonts, text at a point or in a rectangle with a three-pixel dark shadow,
// lines, frames and fills, and a twin of each that draws into a DibImage
// through a memory DC; the hex mask picture (bitmap resource 155) drawn
// masked; and dialogs laid out from their templates at the game's fixed
// scale.
//
// Every routine makes the font, pen or brush it needs for the call and
// deletes it before returning, and puts back whatever it changed in the DC
// (selected objects, background mode, text colour): map labels call them for
// every label of every paint, so nothing may be left behind. Coordinates of
// lines, frames and fills are inclusive.
#pragma once

#include "display/dib_image_win.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The colour of every shadow: palette-relative (32, 32, 32).
constexpr COLORREF kShadowColor = PALETTERGB(32, 32, 32);

// Weights of the game fonts.
enum : int { kFontWeightRegular = 400, kFontWeightBold = 700 };

// ---- fonts and text -------------------------------------------------------------

// A fixed-pitch Shift-JIS font, size pixels high (character height): gothic
// "ＭＳ ゴシック" (modern family) or mincho "ＭＳ 明朝" (roman family), bold
// (700) or regular (400). The caller deletes it; null when it cannot be made.
HFONT CreateGameFont(int size, bool gothic, bool bold);
// The same with an explicit weight (the opening credits use 1600).
HFONT CreateGameFontWeight(int size, bool gothic, int weight);

// The whole text at (x, y) in the regular font, transparent background.
// Nothing for a null DC or text.
void DrawFontText(HDC dc, int x, int y, const char* text, int size, bool gothic, COLORREF color);
// The same in a font of the given weight.
void DrawFontTextWeight(HDC dc, int x, int y, const char* text, int size, bool gothic, int weight,
                        COLORREF color);
// DrawText into (left, top)-(right, bottom) with format | DT_SINGLELINE |
// DT_VCENTER, regular font, transparent background.
void DrawFontTextRect(HDC dc, int left, int top, int right, int bottom, const char* text, int size,
                      bool gothic, COLORREF color, UINT format);
// The text three times in the shadow colour moved (+1, 0), (0, +1), (+1, +1),
// then in the colour: one pixel wider and higher, shadow right and below.
void DrawShadowTextRect(HDC dc, int left, int top, int right, int bottom, const char* text,
                        int size, bool gothic, COLORREF color, UINT format);

// ---- lines, frames, fills ---------------------------------------------------------

// A two-point polyline with a pen of the style, width and colour.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF color);
void DrawLineEx(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF color);
// Three shadow lines at (+1, 0), (0, +1), (+1, +1), then the line.
void DrawShadowLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width,
                    COLORREF color);
// DrawShadowLine under a second name (nothing calls it).
void DrawShadowLineEx(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width,
                      COLORREF color);
// FrameRect of (left, top, right + 1, bottom + 1) with a solid brush.
void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF color);
// Three shadow frames at the offsets of DrawShadowLine, then the frame.
void DrawShadowFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF color);
// FillRect of (left, top, right + 1, bottom + 1) with a solid brush.
void DrawFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF color);

// ---- the same into a DibImage -------------------------------------------------------
// Each makes a memory DC compatible with the window's DC (null window: the
// screen), selects the image's DIB section into it, calls the DC routine and
// puts everything back. Nothing without an image bitmap.

void DrawFontTextOnDib(HWND window, DibImage* image, int x, int y, const char* text, int size,
                       bool gothic, COLORREF color);
void DrawFontTextWeightOnDib(HWND window, DibImage* image, int x, int y, const char* text, int size,
                             bool gothic, int weight, COLORREF color);
void DrawFontTextRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                           const char* text, int size, bool gothic, COLORREF color, UINT format);
void DrawShadowTextRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                             const char* text, int size, bool gothic, COLORREF color, UINT format);
void DrawLineOnBitmapDC(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                        int width, COLORREF color);
void DrawLineOnDib(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                   int width, COLORREF color);
void DrawShadowLineOnDib(HWND window, DibImage* image, int x1, int y1, int x2, int y2, int penStyle,
                         int width, COLORREF color);
// DrawShadowLineOnDib under a second name (nothing calls it).
void DrawShadowLineOnBitmapDC(HWND window, DibImage* image, int x1, int y1, int x2, int y2,
                              int penStyle, int width, COLORREF color);
void FrameRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                    COLORREF color);
void DrawShadowFrameRectOnDib(HWND window, DibImage* image, int left, int top, int right,
                              int bottom, COLORREF color);
void FillRectOnDib(HWND window, DibImage* image, int left, int top, int right, int bottom,
                   COLORREF color);

// ---- the hex mask and dialog layouts -------------------------------------------------

// The 32 x 32 hex mask picture at (x, y), black outside the hex transparent,
// the game palette realised first. The picture is bitmap resource 155; a
// program without it draws the same picture made in memory.
void DrawHexMask(HDC dc, int x, int y);

// Places the dialog and each of its controls as the dialog template resource
// templateId of module (null: the program) places them, scaled by
// ScaleDialogX/Y: the dialog at the template's position and size plus the
// caption's height, each control found by its id moved without repaint. With
// a font, the dialog and each placed control take it. false when the template
// is missing or damaged (nothing moved).
bool LayoutDialogFromTemplate(HWND dialog, int templateId, HFONT font = nullptr,
                              HMODULE module = nullptr);
// The same from the bytes of a template.
bool LayoutDialogFromTemplateData(HWND dialog, const uint8_t* data, size_t size,
                                  HFONT font = nullptr);

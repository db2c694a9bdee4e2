// TextFont (see text_font.h).
#include "common/text_font.h"

#include <cstring>

const char* GetTextFaceName(int face)
{
    switch (face) {
    case kTextFaceMincho:
        return "ＭＳ 明朝";
    case kTextFaceGothic:
        return "ＭＳ ゴシック";
    case kTextFaceHeiseiMincho:
        return "ＤＦ平成明朝体W7";
    default:
        return "";
    }
}

TextFont::TextFont(int face_, int height_, int escapementDegrees_, int weightFlag_, int italic_,
                   int underline_)
    : face(face_), height(height_), escapementDegrees(escapementDegrees_), weightFlag(weightFlag_),
      italic(italic_), underline(underline_)
{
    // Weight 0 stays for other flags and leaves the choice to the font mapper.
    int weight = 0;
    if (weightFlag == 0)
        weight = FW_NORMAL;
    else if (weightFlag == 1)
        weight = FW_BOLD;
    // CreateFontA takes the escapement in tenths of a degree, so 90 degrees becomes 900. A
    // positive height is matched against the cell height, a negative one against the character
    // height.
    font = CreateFontA(height, 0, escapementDegrees * 10, 0, weight, italic ? TRUE : FALSE,
                       underline ? TRUE : FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                       GetTextFaceName(face));
}

TextFont::~TextFont()
{
    // The font has to leave the context before DeleteObject, which cannot delete a font still
    // selected. A context it is selected into must therefore outlive this object, or
    // RestoreTextFont must be called earlier.
    RestoreTextFont();
    if (font)
        DeleteObject(font);
}

void TextFont::SelectTextFont(HDC target)
{
    // Selecting into another context first gives the first one its font back.
    RestoreTextFont();
    // After a null context or a failed font creation nothing is selected, and the colour, drawing
    // and measuring methods then do nothing to a context.
    if (!target || !font)
        return;
    dc = target;
    previous = static_cast<HFONT>(SelectObject(dc, font));
    selected = 1;
}

// Clearing the fields makes repeated calls harmless. Only the font is put back: colours and
// background mode set through SetTextColours stay in the context.
void TextFont::RestoreTextFont()
{
    if (selected && dc && previous)
        SelectObject(dc, previous);
    selected = 0;
    previous = nullptr;
    dc = nullptr;
}

void TextFont::SetTextColours(COLORREF text, COLORREF background, bool transparent)
{
    if (!dc)
        return;
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    if (transparent)
        SetBkMode(dc, TRANSPARENT);
}

void TextFont::DrawTextAt(int x, int y, const char* text)
{
    if (!dc || !text)
        return;
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

void TextFont::MeasureText(const char* text, SIZE* size)
{
    *size = SIZE{0, 0};
    if (!dc || !text)
        return;
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), size);
}

// TextFont: a font of the common library's faces selected into one device
// context at a time, with the few text operations the message window needs.
// Win32 only (common/text_font_win.cpp).
#pragma once

#include <windows.h>

// Face indexes of TextFont.
enum : int {
    kTextFaceMincho = 1,      // "ＭＳ 明朝"
    kTextFaceGothic = 2,      // "ＭＳ ゴシック"
    kTextFaceHeiseiMincho = 3 // "ＤＦ平成明朝体W7"
};

// The face name of an index (Shift-JIS); "" for any other index.
const char* GetTextFaceName(int face);

class TextFont {
public:
    // Creates the font: height as given, width 0, escapement degrees x 10,
    // weight 400 for weightFlag 0, 700 for 1 and 0 (the font's default) for
    // any other value, Shift-JIS, TrueType precision, fixed pitch, modern
    // family, the face of the index.
    TextFont(int face, int height, int escapementDegrees, int weightFlag, int italic,
             int underline);
    // Puts the replaced font back when selected and deletes the font.
    ~TextFont();

    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // Selects the font into dc, keeping the font it replaces.
    void SelectTextFont(HDC dc);
    // Puts the replaced font back (when selected) and forgets the context.
    void RestoreTextFont();
    // Text and background colours of the context the font is selected into;
    // transparent makes the background mode TRANSPARENT.
    void SetTextColours(COLORREF text, COLORREF background, bool transparent);
    // The whole zero-terminated text at (x, y) of that context.
    void DrawTextAt(int x, int y, const char* text);
    // The extent of the whole text in that context (0 x 0 when the font is
    // not selected anywhere).
    void MeasureText(const char* text, SIZE* size);

    HFONT font = nullptr;
    HFONT previous = nullptr; // the font it replaced in dc
    HDC dc = nullptr;
    int selected = 0;
    int face;
    int height;
    int escapementDegrees;
    int weightFlag;
    int italic;
    int underline;
};

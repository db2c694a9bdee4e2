// Text and layout helpers of the drawing code that need no device context:
// measuring and cutting Shift-JIS texts by the fixed-pitch rule of the game's
// fonts, stripping spaces out of names, the scale of dialog layouts, and the
// hex mask picture (bitmap resource 155).
//
// Texts are Shift-JIS bytes (code page 932). A lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it are one double-byte character; every other
// byte, half-width katakana (0xA1-0xDF) included, is a character of its own.
// A lead byte standing last, without its trail byte, counts as a one-byte
// character: no helper reads past the terminating NUL or splits a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/image8.h"

// Whether the byte starts a double-byte character.
inline bool IsSjisLeadByte(uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character at text[0]: 2 for a lead byte followed by a byte
// other than NUL, 1 for any other byte, 0 at the NUL.
int SjisCharBytes(const char* text);

// Pixel width of a text in the game's fixed-pitch fonts of this size: a
// double-byte character is size pixels wide, any other byte size / 2.
int64_t TextPixelWidth(const char* text, int size);

// Byte index of the first character that does not fit into width pixels
// (running width by the rule above, a character fits while the running width
// stays within width); 0 when the whole text fits, so 0 also when the first
// character does not. Texts longer than 65535 bytes are cut off there.
uint16_t FitTextLength(const char* text, int width, int size);

// Cuts the text in place after the last character whose last byte has an
// index of at most n (so at most n + 1 bytes stay), never inside a
// double-byte character; a text within that is left as it is. n < 0 empties
// the text.
void TruncateText(char* text, int n);

// Copies the whole characters of text that fit into maxBytes bytes (and into
// out with its NUL: at most outBytes - 1) and terminates out; a double-byte
// character that would stand across the limit is left out whole. Returns the
// bytes copied. Nothing is written when out is null or outBytes 0; a null
// text copies nothing.
size_t CopyTextWithin(const char* text, size_t maxBytes, char* out, size_t outBytes);

// The strip buffer of TrimSpaces: 256 bytes, the result and its NUL.
constexpr size_t kStripBufferBytes = 256;

// The text without any half-width white-space character (space, tab, line
// breaks, 0x09-0x0D) and without any full-width space (0x81 0x40) at a
// character start, wherever they stand, in a static buffer of kStripBufferBytes
// valid until the next call. Safety change: the copy stops before the first
// character that would not fit with its NUL, so a long text comes back cut at a
// character boundary rather than written past the buffer. The second form reads
// at most textBytes bytes of a field that may lack its NUL (a name field filled
// to its end).
const char* TrimSpaces(const char* text);
const char* TrimSpaces(const char* text, size_t textBytes);
// The same into a caller's buffer of outBytes (>= 1) bytes; the length
// written, without the NUL. Nothing is written when out is null or outBytes 0.
size_t TrimSpacesInto(const char* text, size_t textBytes, char* out, size_t outBytes);

// Byte index of the n-th (1, 2, ...) occurrence of the marker "half-width
// space, full-width space, half-width space" (0x20 0x81 0x40 0x20), counted
// from the start of the text; -1 when the text ends before it; 0 for n < 1.
// Reads the text in place: no buffer is involved.
int FindSpaceMarker(const char* text, int n);

// ---- dialog layouts -----------------------------------------------------------

// Dialog template units to pixels at the game's fixed scale, in these integer
// steps: x × 62 / 4 / 10 (100 -> 155), y × 140 / 8 / 10 (100 -> 175).
int ScaleDialogX(int x);
int ScaleDialogY(int y);

// A rectangle in pixels, scaled from dialog units.
struct DialogRect {
    int x, y, width, height;
};
struct DialogItemPlace {
    uint32_t id;
    DialogRect rect;
};
// What a dialog template resource places: the dialog (its height without the
// caption, which the window side adds) and each item by its control id.
struct DialogTemplateLayout {
    DialogRect dialog;
    std::vector<DialogItemPlace> items;
};

// Walks a dialog template resource (the classic DIALOG form, or DIALOGEX)
// and scales the dialog's and every item's rectangle. Menu, class and title
// (none, a 0xFFFF ordinal or a UTF-16 name), the font of a set-font template,
// each item's class, title and creation data are skipped; headers and items
// start on 4-byte boundaries from the start of the template. Every length is
// checked against size: false (out emptied) for a template that ends early.
bool ReadDialogTemplateLayout(const uint8_t* data, size_t size, DialogTemplateLayout* out);

// ---- hex mask picture ---------------------------------------------------------

enum : int { kHexMaskSize = 32 };
// The fill of the hex mask picture inside the hex (0 outside).
constexpr uint8_t kHexMaskIndex = 207;

// The 32 x 32 hex mask picture: a hex with pointed top and bottom in index
// 207, the rest 0. Row d of the top band (0..7) covers columns 15 - 2d to
// 16 + 2d, rows 8..23 all 32 columns, rows 24..31 mirror rows 7..0. The
// picture keeps its colour table.
void MakeHexMaskPicture(Image8* out);

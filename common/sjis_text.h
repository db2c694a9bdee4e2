// Shift-JIS texts as the game measures, cuts and strips them: measuring and
// cutting by the fixed-pitch rule of the game's fonts, copying whole
// characters, stripping spaces out of names. Library code without a device
// context, shared by the drawing code and the network's chat lines.
//
// Texts are Shift-JIS bytes (code page 932). A lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it are one double-byte character; every other
// byte, half-width katakana (0xA1-0xDF) included, is a character of its own.
// A lead byte standing last, without its trail byte, counts as a one-byte
// character: no helper reads past the terminating NUL or splits a character.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Copies a record's fixed text field of fieldBytes bytes, which may fill the
// field without a NUL, into out of outBytes (>= 1) bytes: the field's first
// bytes, at most outBytes - 1 of them and cut by bytes, then a NUL. The text
// ends at the field's own NUL when it has one.
void CopyTextField(char* out, size_t outBytes, const char* field, size_t fieldBytes);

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

// Cuts a text of the ANSI code page in place to at most maxBytes bytes
// without splitting a double-byte character: a lead byte (as the code page
// says, see SetDbcsLeadByteTest) at position maxBytes - 1 ends the text
// there. A shorter text is unchanged; a lead byte standing last before the
// NUL counts as one byte. The buffer holds at least maxBytes + 1 bytes when
// the text is longer. Returns the length that stays.
size_t TruncateDbcs(char* text, size_t maxBytes);

// The lead-byte test of TruncateDbcs: the Windows library installs the ANSI
// code page's; without one (null, the native build) the lead bytes are
// Shift-JIS's (code page 932).
using DbcsLeadByteTest = bool (*)(uint8_t c);
void SetDbcsLeadByteTest(DbcsLeadByteTest test);

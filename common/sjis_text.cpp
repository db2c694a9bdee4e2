// Shift-JIS measuring, cutting and space stripping (see sjis_text.h).
#include "common/sjis_text.h"

#include <cstring>

namespace {

// The half-width white space of the C locale.
bool IsHalfWidthSpace(uint8_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool IsFullWidthSpaceAt(const char* text, size_t i, size_t length)
{
    // Both bytes must lie within length, so a field ending in 0x81 is not read past its end.
    return i + 1 < length && static_cast<uint8_t>(text[i]) == 0x81 &&
           static_cast<uint8_t>(text[i + 1]) == 0x40;
}

// Bytes of the character at text[i] within the first length bytes.
size_t CharBytesWithin(const char* text, size_t i, size_t length)
{
    if (IsSjisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < length && text[i + 1] != '\0')
        return 2;
    return 1;
}

// Length of the text within at most limit bytes.
size_t BoundedLength(const char* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return n;
}

char gStripBuffer[kStripBufferBytes];

} // namespace

int SjisCharBytes(const char* text)
{
    if (!text || text[0] == '\0')
        return 0;
    if (IsSjisLeadByte(static_cast<uint8_t>(text[0])) && text[1] != '\0')
        return 2;
    return 1;
}

// Adds up whole characters until SjisCharBytes returns 0 at the NUL. The half width is an integer
// division: at size 15 a one-byte character counts 7 pixels, not 7.5.
int64_t TextPixelWidth(const char* text, int size)
{
    int64_t width = 0;
    if (!text)
        return 0;
    for (int n; (n = SjisCharBytes(text)) != 0; text += n)
        width += n == 2 ? size : size / 2;
    return width;
}

// Returns the index where the running width first exceeds width. With size 16, width 40 and four
// double-byte characters the width runs 16, 32, 48, so the third character does not fit and the
// result is 4.
uint16_t FitTextLength(const char* text, int width, int size)
{
    if (!text)
        return 0;
    int64_t running = 0;
    size_t i = 0;
    for (int n; (n = SjisCharBytes(text + i)) != 0; i += n) {
        // The index is returned in 16 bits, so the scan stops before a larger one could wrap.
        if (i >= 0xFFFF)
            return 0xFFFF;
        running += n == 2 ? size : size / 2;
        if (running > width)
            return static_cast<uint16_t>(i);
    }
    return 0;
}

void TruncateText(char* text, int n)
{
    if (!text)
        return;
    if (n < 0) {
        text[0] = '\0';
        return;
    }
    size_t i = 0;
    for (int bytes; (bytes = SjisCharBytes(text + i)) != 0; i += bytes) {
        // Compares the index of the character's last byte with n. For n = 3 and a one-byte
        // character followed by two double-byte ones, the last bytes stand at 0, 2 and 4, so the
        // text is cut at index 3.
        if (i + bytes - 1 > static_cast<size_t>(n)) {
            text[i] = '\0';
            return;
        }
    }
}

void CopyTextField(char* out, size_t outBytes, const char* field, size_t fieldBytes)
{
    // outBytes must be at least 1, or the subtraction wraps. The copy does not stop at a NUL
    // inside the field, so all n bytes of field must be readable.
    const size_t n = fieldBytes < outBytes - 1 ? fieldBytes : outBytes - 1;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

size_t CopyTextWithin(const char* text, size_t maxBytes, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    const size_t limit = maxBytes < outBytes - 1 ? maxBytes : outBytes - 1;
    size_t length = 0;
    if (text) {
        for (int bytes; (bytes = SjisCharBytes(text + length)) != 0; length += bytes) {
            // A character is taken whole or not at all: with a limit of 3, two double-byte
            // characters give a copy of 2 bytes.
            if (length + bytes > limit)
                break;
        }
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return length;
}

size_t TrimSpacesInto(const char* text, size_t textBytes, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    size_t length = text ? BoundedLength(text, textBytes) : 0;
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (IsHalfWidthSpace(c)) {
            ++i;
            continue;
        }
        if (IsFullWidthSpaceAt(text, i, length)) {
            i += 2;
            continue;
        }
        // Stepping by whole characters keeps a trail byte from being read as a start: in 0x83 0x81
        // 0x40 the first two bytes are one character and 0x40 is a plain '@', not the end of a
        // full-width space.
        const size_t bytes = CharBytesWithin(text, i, length);
        if (written + bytes >= outBytes)
            break; // the character and the NUL would not both fit
        std::memcpy(out + written, text + i, bytes);
        written += bytes;
        i += bytes;
    }
    out[written] = '\0';
    return written;
}

const char* TrimSpaces(const char* text, size_t textBytes)
{
    TrimSpacesInto(text, textBytes, gStripBuffer, sizeof gStripBuffer);
    return gStripBuffer;
}

const char* TrimSpaces(const char* text)
{
    // SIZE_MAX sets no length limit, so this form needs a text with a NUL.
    return TrimSpaces(text, SIZE_MAX);
}

int FindSpaceMarker(const char* text, int n)
{
    static const char kMarker[] = "\x20\x81\x40\x20";
    if (n < 1)
        return 0;
    if (!text)
        return -1;
    int found = 0;
    // The marker starts with a half-width space, which is never a trail byte,
    // so a byte search finds only whole characters.
    for (const char* p = text; (p = std::strstr(p, kMarker)) != nullptr; ++p) {
        // The search moves on by one byte, so neighbouring markers may share a space: in 0x20 0x81
        // 0x40 0x20 0x81 0x40 0x20 the first is found at 0 and the second at 3.
        if (++found == n)
            return static_cast<int>(p - text);
    }
    return -1;
}

namespace {
DbcsLeadByteTest gLeadByteTest = nullptr;
} // namespace

void SetDbcsLeadByteTest(DbcsLeadByteTest test)
{
    gLeadByteTest = test;
}

size_t TruncateDbcs(char* text, size_t maxBytes)
{
    size_t at = 0;
    while (at < maxBytes && text[at]) {
        const uint8_t c = static_cast<uint8_t>(text[at]);
        const bool lead = (gLeadByteTest ? gLeadByteTest(c) : IsSjisLeadByte(c)) && text[at + 1];
        if (!lead) {
            ++at;
            continue;
        }
        // Only the lead byte would fit, so the character goes whole. With maxBytes 3, two one-byte
        // characters and then a double-byte one are cut to 2 bytes.
        if (at + 1 == maxBytes) {
            text[at] = '\0';
            return at;
        }
        at += 2;
    }
    // Here at is either maxBytes or the index of the NUL. The test avoids writing to a text that
    // is already short enough.
    if (text[at])
        text[at] = '\0';
    return at;
}

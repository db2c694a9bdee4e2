// Bounded copies of Shift-JIS texts.
#include "model/bounded_text.h"

#include <cstring>

// Copies and appends Shift-JIS text within a fixed buffer. CopyTextBounded empties the buffer and
// then appends, so the cutting rule lives in AppendTextBounded alone.
bool IsBoundedTextLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

size_t CopyTextBounded(char* out, size_t size, const char* text)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    return AppendTextBounded(out, size, text);
}

size_t AppendTextBounded(char* out, size_t size, const char* text)
{
    if (!out || size == 0)
        return 0;
    // The search stops at size - 1, so a buffer holding no NUL gets one in its last byte.
    size_t length = strnlen(out, size - 1);
    out[length] = '\0';
    if (!text)
        return length;
    // A lead byte standing last, without its trail byte, counts as one byte.
    size_t taken = 0;
    while (text[taken] != '\0') {
        size_t bytes =
            (IsBoundedTextLeadByte(static_cast<unsigned char>(text[taken])) && text[taken + 1]) ? 2
                                                                                                : 1;
        // With size 6 and 4 bytes held, a two-byte character makes 6 against a limit of 5 and ends
        // the copy.
        if (length + taken + bytes > size - 1)
            break;
        taken += bytes;
    }
    std::memcpy(out + length, text, taken);
    out[length + taken] = '\0';
    return length + taken;
}

// Bounded copies of Shift-JIS texts into fixed buffers: the message boxes and
// string loaders of the windows put texts of any length (file paths, strings
// of either language) into buffers of a set size. A copy always ends with its
// NUL inside the buffer and is cut before a character that would not fit
// whole, never between the two bytes of a double-byte character.
#pragma once

#include <cstddef>

// Whether the byte starts a double-byte character (code page 932).
bool IsBoundedTextLeadByte(unsigned char c);

// Copies text into out (size bytes). Returns the bytes written, without the
// NUL. Nothing is written when size is 0; a null text copies as empty.
size_t CopyTextBounded(char* out, size_t size, const char* text);

// Appends text to the terminated text already in out, by the same rule.
// Returns the length of the whole text in out.
size_t AppendTextBounded(char* out, size_t size, const char* text);

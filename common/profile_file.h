// Keys of a private-profile file (a ".ini" file of sections and keys). The
// Win32 body uses the system's private-profile functions, which cache writes
// until FlushProfileFile; the native body has no such files: every key reads
// as missing and nothing is written.
#pragma once

#include <cstddef>

// The key's text, or fallback when the key is missing, cut to size - 1
// characters and always terminated.
void ReadProfileText(const char* path, const char* section, const char* key, const char* fallback,
                     char* out, size_t size);
// The key's number (decimal), or fallback when the key is missing.
int ReadProfileInt(const char* path, const char* section, const char* key, int fallback);
// Stores text under the key. Returns false when it could not be written.
bool WriteProfileText(const char* path, const char* section, const char* key, const char* text);
// Writes the file's cached changes out now.
void FlushProfileFile(const char* path);

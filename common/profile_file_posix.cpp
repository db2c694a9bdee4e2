// Native body of the private-profile keys: the native build keeps no such
// files, so every key reads as missing and nothing is written.
#include <cstdio>

#include "common/profile_file.h"

void ReadProfileText(const char* path, const char* section, const char* key, const char* fallback,
                     char* out, size_t size)
{
    if (size > 0)
        std::snprintf(out, size, "%s", fallback ? fallback : "");
}

int ReadProfileInt(const char* path, const char* section, const char* key, int fallback)
{
    return fallback;
}

bool WriteProfileText(const char* path, const char* section, const char* key, const char* text)
{
    return false;
}

void FlushProfileFile(const char* path) {}

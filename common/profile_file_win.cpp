// Win32 body of the private-profile keys: the system's private-profile
// functions.
#include <windows.h>

#include "common/profile_file.h"

// A path without a folder is looked up in the Windows directory, not the current one.
void ReadProfileText(const char* path, const char* section, const char* key, const char* fallback,
                     char* out, size_t size)
{
    GetPrivateProfileStringA(section, key, fallback, out, static_cast<DWORD>(size), path);
}

int ReadProfileInt(const char* path, const char* section, const char* key, int fallback)
{
    // The call returns an unsigned value; the cast restores a negative fallback such as -1.
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, path));
}

// A null text deletes the key, and a null key deletes the whole section.
bool WriteProfileText(const char* path, const char* section, const char* key, const char* text)
{
    return WritePrivateProfileStringA(section, key, text, path) != 0;
}

void FlushProfileFile(const char* path)
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
}

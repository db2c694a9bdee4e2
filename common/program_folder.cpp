// The program folder, kept for the whole process.
#include "common/program_folder.h"

#include <cstdio>
#include <cstring>

namespace {
char gProgramFolder[260] = "";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
} // namespace

const char* GetProgramDir()
{
    return gProgramFolder;
}

void SetProgramFolder(const char* folder)
{
    size_t length = std::strlen(folder);
    // Two bytes stay reserved for the separator and the NUL: a 300-character folder is cut to 258,
    // the separator goes to index 258 and the NUL to 259.
    if (length > sizeof gProgramFolder - 2)
        length = sizeof gProgramFolder - 2;
    std::memcpy(gProgramFolder, folder, length);
    // An empty folder gets no separator, so paths made from it stay relative.
    if (length > 0 && !IsSeparator(gProgramFolder[length - 1])) {
#ifdef _WIN32
        gProgramFolder[length++] = '\\';
#else
        gProgramFolder[length++] = '/';
#endif
    }
    gProgramFolder[length] = '\0';
}

bool MakeProgramFilePath(char* out, size_t size, const char* name)
{
    int written = std::snprintf(out, size, "%s%s", gProgramFolder, name);
    // snprintf returns the length the full path needs, so a result equal to size was already cut.
    return written >= 0 && static_cast<size_t>(written) < size;
}

// POSIX body of the file replacement: rename replaces the target atomically
// within one file system (the temporary file is always in the same folder).
#include <cstdio>

#include "common/file_replace.h"

bool ReplaceFileAtomically(const char* temp, const char* target)
{
    return std::rename(temp, target) == 0;
}

// POSIX body of the file replacement: rename replaces the target atomically
// within one file system (the temporary file is always in the same folder).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "common/file_replace.h"

bool ReplaceFileAtomically(const char* temp, const char* target)
{
    return std::rename(temp, target) == 0;
}

bool PathExists(const char* path)
{
    if (!path)
        return false;
    struct stat info;
    return lstat(path, &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

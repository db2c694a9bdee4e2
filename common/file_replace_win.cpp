// Win32 body of the file replacement: MoveFileExA replaces the target in one
// step; write-through makes the move durable before the call returns.
#include <windows.h>

#include "common/file_replace.h"

bool ReplaceFileAtomically(const char* temp, const char* target)
{
    return MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PathExists(const char* path)
{
    if (!path)
        return false;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

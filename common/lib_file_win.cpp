// The file class on the Win32 file functions (see lib_file.h).
#include "common/lib_file.h"

#include <windows.h>

namespace {

HANDLE ToHandle(intptr_t handle)
{
    // The class stores its handle as intptr_t, so each Win32 call converts it back through here.
    return reinterpret_cast<HANDLE>(handle);
}

bool IsValidHandle(intptr_t handle)
{
    return ToHandle(handle) != INVALID_HANDLE_VALUE;
}

// The CreateFileA arguments the mode bits give. False for the unused access
// value 3 and sharing values above 0x40.
bool GetCreateFileArguments(uint32_t mode, DWORD* access, DWORD* share, DWORD* creation)
{
    switch (mode & kLibFileAccessMask) {
    case kLibFileRead:
        *access = GENERIC_READ;
        break;
    case kLibFileWrite:
        *access = GENERIC_WRITE;
        break;
    case kLibFileReadWrite:
        *access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return false;
    }
    // Both 0x00 and kLibFileShareNone give share 0, which makes other opens of the file fail until
    // this handle is closed.
    switch (mode & kLibFileShareMask) {
    case 0x00:
    case kLibFileShareNone:
        *share = 0;
        break;
    case kLibFileShareRead:
        *share = FILE_SHARE_READ;
        break;
    case kLibFileShareWrite:
        *share = FILE_SHARE_WRITE;
        break;
    case kLibFileShareReadWrite:
        *share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        return false;
    }
    // Without the create bit the file must already exist, and kLibFileKeep has no effect. With it,
    // CREATE_ALWAYS empties an existing file, while adding kLibFileKeep selects OPEN_ALWAYS, which
    // keeps the contents and creates the file only when it is missing.
    if (!(mode & kLibFileCreate))
        *creation = OPEN_EXISTING;
    else if (!(mode & kLibFileKeep))
        *creation = CREATE_ALWAYS;
    else
        *creation = OPEN_ALWAYS;
    return true;
}

} // namespace

LibFile::LibFile() : handle(kLibFileNoHandle), isOpen(0) {}

// The result and error code of the open are dropped here, so a caller has to look at isOpen, which
// stays 0 on failure.
LibFile::LibFile(const char* name, uint32_t mode) : handle(kLibFileNoHandle), isOpen(0)
{
    OpenLibFile(name, mode, nullptr);
}

LibFile::~LibFile()
{
    if (IsValidHandle(handle) && isOpen)
        CloseLibFile();
}

// Returns 1 with the new handle stored, or 0 with the reason in error when that is not null. A
// successful open leaves *error unwritten, so test the return value first.
int LibFile::OpenLibFile(const char* name, uint32_t mode, uint32_t* error)
{
    // Safety: a file still open here is closed rather than leaked.
    CloseLibFile();
    DWORD access = 0;
    DWORD share = 0;
    DWORD creation = 0;
    // Bad mode bits are refused before CreateFileA runs, so they cannot create or empty a file;
    // the previously open file is closed by then all the same.
    if (!GetCreateFileArguments(mode, &access, &share, &creation)) {
        if (error)
            *error = kLibFileErrorInvalidParameter;
        return 0;
    }
    HANDLE file =
        CreateFileA(name, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read straight after the failed call, because a later Win32 call may overwrite the
        // thread's last error.
        if (error)
            *error = GetLastError();
        return 0;
    }
    handle = reinterpret_cast<intptr_t>(file);
    isOpen = 1;
    return 1;
}

// Returns 0 only when CloseHandle fails; an invalid handle counts as closed. The fields are reset
// in either case, so a failed close is not repeated on the same handle.
int LibFile::CloseLibFile()
{
    int closed = 1;
    if (IsValidHandle(handle) && !CloseHandle(ToHandle(handle)))
        closed = 0;
    handle = kLibFileNoHandle;
    isOpen = 0;
    return closed;
}

int LibFile::FlushLibFile()
{
    if (!IsValidHandle(handle) || !isOpen)
        return 0;
    return FlushFileBuffers(ToHandle(handle)) ? 1 : 0;
}

// Returns the bytes read, which may be fewer than count near the end of the file and 0 at its end,
// or -1 when ReadFile fails.
int LibFile::ReadLibFile(void* buffer, uint32_t count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(ToHandle(handle), buffer, count, &read, nullptr))
        return -1;
    return static_cast<int>(read);
}

// Unlike ReadLibFile, a zero count returns -1 here without calling WriteFile.
int LibFile::WriteLibFile(const void* buffer, uint32_t count)
{
    if (count == 0)
        return -1;
    DWORD written = 0;
    if (!WriteFile(ToHandle(handle), buffer, count, &written, nullptr))
        return -1;
    return static_cast<int>(written);
}

// Returns the new position. The null high part limits the move to the signed 32-bit offset, and
// origin goes unchanged to SetFilePointer as its move method.
uint32_t LibFile::SeekLibFile(int32_t offset, uint32_t origin)
{
    return SetFilePointer(ToHandle(handle), offset, nullptr, origin);
}

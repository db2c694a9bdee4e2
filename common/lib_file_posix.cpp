// The file class on POSIX files, for the native build (see lib_file.h). It
// gives the results of the Win32 body: the same creation rules, counts,
// positions and Win32 error codes. There are no sharing modes here: the
// sharing bits are checked for validity and otherwise ignored.
#include "common/lib_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorFilenameTooLong = 206;
constexpr uint32_t kErrorGeneralFailure = 31;

// The open flags the mode bits give. False for the unused access value 3 and
// sharing values above 0x40, which the Win32 body refuses too.
bool GetOpenFlags(uint32_t mode, int* flags)
{
    switch (mode & kLibFileAccessMask) {
    case kLibFileRead:
        *flags = O_RDONLY;
        break;
    case kLibFileWrite:
        *flags = O_WRONLY;
        break;
    case kLibFileReadWrite:
        *flags = O_RDWR;
        break;
    default:
        return false;
    }
    if ((mode & kLibFileShareMask) > kLibFileShareReadWrite)
        return false;
    if (mode & kLibFileCreate) {
        *flags |= O_CREAT;
        // Linux truncates even a read-only open, as CREATE_ALWAYS does.
        if (!(mode & kLibFileKeep))
            *flags |= O_TRUNC;
    }
    *flags |= O_CLOEXEC;
    return true;
}

bool IsExistingDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The Win32 code for a failed open: a missing file is "file not found" when its
// folder exists and "path not found" when it does not, as CreateFileA reports.
uint32_t GetOpenErrorCode(int error, const char* name)
{
    switch (error) {
    case ENOENT: {
        std::string folder(name);
        size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos)
            return kLibFileErrorFileNotFound;
        folder.resize(slash == 0 ? 1 : slash);
        return IsExistingDirectory(folder) ? kLibFileErrorFileNotFound : kLibFileErrorPathNotFound;
    }
    case ENOTDIR:
        return kLibFileErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kLibFileErrorAccessDenied;
    case EMFILE:
    case ENFILE:
        return kLibFileErrorTooManyOpenFiles;
    case EEXIST:
        return kErrorFileExists;
    case ENAMETOOLONG:
        return kErrorFilenameTooLong;
    case ENOSPC:
        return kErrorDiskFull;
    case EINVAL:
        return kLibFileErrorInvalidParameter;
    default:
        return kErrorGeneralFailure;
    }
}

int ToDescriptor(intptr_t handle)
{
    return static_cast<int>(handle);
}

} // namespace

LibFile::LibFile() : handle(kLibFileNoHandle), isOpen(0) {}

LibFile::LibFile(const char* name, uint32_t mode) : handle(kLibFileNoHandle), isOpen(0)
{
    OpenLibFile(name, mode, nullptr);
}

LibFile::~LibFile()
{
    if (handle != kLibFileNoHandle && isOpen)
        CloseLibFile();
}

int LibFile::OpenLibFile(const char* name, uint32_t mode, uint32_t* error)
{
    // Safety: a file still open here is closed rather than leaked.
    CloseLibFile();
    int flags = 0;
    if (!GetOpenFlags(mode, &flags)) {
        if (error)
            *error = kLibFileErrorInvalidParameter;
        return 0;
    }
    int descriptor;
    do {
        descriptor = open(name, flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        if (error)
            *error = GetOpenErrorCode(errno, name);
        return 0;
    }
    // CreateFileA refuses a folder; open() lets one be read.
    struct stat info;
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(descriptor);
        if (error)
            *error = kLibFileErrorAccessDenied;
        return 0;
    }
    handle = descriptor;
    isOpen = 1;
    return 1;
}

int LibFile::CloseLibFile()
{
    // close() releases the descriptor even when it reports an error (EINTR
    // included on Linux), so it is never called twice; the error still means
    // the data may not have reached the file.
    int closed = 1;
    if (handle != kLibFileNoHandle && close(ToDescriptor(handle)) != 0)
        closed = 0;
    handle = kLibFileNoHandle;
    isOpen = 0;
    return closed;
}

int LibFile::FlushLibFile()
{
    if (handle == kLibFileNoHandle || !isOpen)
        return 0;
    int result;
    do {
        result = fsync(ToDescriptor(handle));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 1 : 0;
}

// Reads until count bytes or the end of the file, as ReadFile does on a disk
// file.
int LibFile::ReadLibFile(void* buffer, uint32_t count)
{
    if (count == 0)
        return 0;
    char* bytes = static_cast<char*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        ssize_t got = read(ToDescriptor(handle), bytes + total, count - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    return static_cast<int>(total);
}

int LibFile::WriteLibFile(const void* buffer, uint32_t count)
{
    if (count == 0)
        return -1;
    const char* bytes = static_cast<const char*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        ssize_t put = write(ToDescriptor(handle), bytes + total, count - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        total += static_cast<uint32_t>(put);
    }
    return static_cast<int>(total);
}

uint32_t LibFile::SeekLibFile(int32_t offset, uint32_t origin)
{
    int whence;
    switch (origin) {
    case kLibFileBegin:
        whence = SEEK_SET;
        break;
    case kLibFileCurrent:
        whence = SEEK_CUR;
        break;
    case kLibFileEnd:
        whence = SEEK_END;
        break;
    default:
        return kLibFileSeekFailed;
    }
    off_t position = lseek(ToDescriptor(handle), offset, whence);
    if (position < 0 || position >= static_cast<off_t>(kLibFileSeekFailed))
        return kLibFileSeekFailed;
    return static_cast<uint32_t>(position);
}

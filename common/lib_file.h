// The common library's file class: a thin layer over the system's file calls
// that the map and game file code uses. The Win32 body (lib_file_win.cpp) calls
// CreateFileA, ReadFile, WriteFile and SetFilePointer; the native body
// (lib_file_posix.cpp) gives the same results with open, read, write and lseek.
#pragma once

#include <cstdint>

// Mode bits of OpenLibFile.
// Access (mode & 3): 0 read, 1 write, 2 read and write.
constexpr uint32_t kLibFileAccessMask = 0x0003;
constexpr uint32_t kLibFileRead = 0x0000;
constexpr uint32_t kLibFileWrite = 0x0001;
constexpr uint32_t kLibFileReadWrite = 0x0002;
// Sharing (mode & 0x70): 0x00 or 0x10 none, 0x20 read, 0x30 write, 0x40 both.
constexpr uint32_t kLibFileShareMask = 0x0070;
constexpr uint32_t kLibFileShareNone = 0x0010;
constexpr uint32_t kLibFileShareRead = 0x0020;
constexpr uint32_t kLibFileShareWrite = 0x0030;
constexpr uint32_t kLibFileShareReadWrite = 0x0040;
// Creation: without 0x1000 the file must exist; 0x1000 alone creates it,
// truncating an existing file; 0x1000 with 0x2000 opens or creates it and
// never truncates.
constexpr uint32_t kLibFileCreate = 0x1000;
constexpr uint32_t kLibFileKeep = 0x2000;
// Set by the program's callers; changes nothing.
constexpr uint32_t kLibFileNoEffect = 0x8000;
// The two modes the program uses.
constexpr uint32_t kLibFileModeReadExisting = 0x8000;
constexpr uint32_t kLibFileModeWriteKeep = 0xB001;

// Origins of SeekLibFile (the Win32 FILE_BEGIN, FILE_CURRENT, FILE_END).
constexpr uint32_t kLibFileBegin = 0;
constexpr uint32_t kLibFileCurrent = 1;
constexpr uint32_t kLibFileEnd = 2;

// Error codes that OpenLibFile reports (Win32 system error codes; the native
// body maps its errno values onto them).
constexpr uint32_t kLibFileErrorFileNotFound = 2;
constexpr uint32_t kLibFileErrorPathNotFound = 3;
constexpr uint32_t kLibFileErrorTooManyOpenFiles = 4;
constexpr uint32_t kLibFileErrorAccessDenied = 5;
constexpr uint32_t kLibFileErrorSharingViolation = 32;
constexpr uint32_t kLibFileErrorInvalidParameter = 87;

// The failure value of SeekLibFile (INVALID_SET_FILE_POINTER).
constexpr uint32_t kLibFileSeekFailed = 0xFFFFFFFFu;
// The handle of a closed object (INVALID_HANDLE_VALUE, or fd -1).
constexpr intptr_t kLibFileNoHandle = -1;

class LibFile {
public:
    // A closed object.
    LibFile();
    // ConstructLibFile: opens at once; the error code of a failed open is not
    // kept (the object is then closed).
    LibFile(const char* name, uint32_t mode);
    // DestroyLibFile: closes when open.
    ~LibFile();
    LibFile(const LibFile&) = delete;
    LibFile& operator=(const LibFile&) = delete;

    // Opens name with the access, sharing and creation the mode bits give.
    // Returns 1 when open; 0 on failure, with the system error code in *error
    // when error is not null. A file already open in this object is closed
    // first. Access value 3 and sharing values above 0x40 are refused with
    // kLibFileErrorInvalidParameter.
    int OpenLibFile(const char* name, uint32_t mode, uint32_t* error);
    // Closes the file. Returns 1 when the system closed it (or nothing was
    // open), 0 when the close failed: written data may then be lost, so a
    // writer that must know its file is complete checks it.
    int CloseLibFile();
    // Hands everything written so far to the disk (FlushFileBuffers, fsync)
    // and waits for it. 1 on success, 0 on failure or when nothing is open.
    int FlushLibFile();
    // Bytes read (0 at the end of the file), 0 at once for a count of 0, -1 on
    // failure.
    int ReadLibFile(void* buffer, uint32_t count);
    // Bytes written; -1 for a count of 0 (nothing is written) or on failure.
    int WriteLibFile(const void* buffer, uint32_t count);
    // Moves by offset from origin; returns the new position from the start, or
    // kLibFileSeekFailed (a position before the start, a bad origin).
    uint32_t SeekLibFile(int32_t offset, uint32_t origin);

    bool IsOpen() const { return isOpen != 0; }

    // The system handle: a Win32 HANDLE, or a file descriptor natively.
    intptr_t handle;
    // 1 while a file is open.
    uint32_t isOpen;
};

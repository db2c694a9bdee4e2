// Pieces the tests of the program's windows share: the ready-to-run tree the
// test build lays out, and a program folder of a test's own holding copies of
// the files the start-up reads (and whatever the program writes there).
#pragma once

#include <windows.h>

#include <string>

namespace program_test {

// The ready-to-run tree this build lays out (dist/ of
// the repository from the 32-bit build, the build folder's dist/ from the
// 64-bit one), as a Windows path: Wine's drive Z: is the file system's root.
inline std::string DistTreeRoot()
{
    std::string path = KORVAN_DIST_DIR;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

inline std::string DistProgramFolder()
{
    return DistTreeRoot() + "korvan\\";
}

// A test's own folder under the temporary folder, named by tag and this
// process: %TEMP%\korvan-<tag>-<process id>\ (not made here).
inline std::string ScratchFolderPath(const std::string& tag)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "korvan-" + tag + "-" + std::to_string(GetCurrentProcessId()) + "\\";
}

// Copies of the tree's program-folder files in a temporary folder named by
// tag; settings a person's run left in the tree are not copied. Removed with
// everything in it at the end.
class ScratchProgram {
public:
    explicit ScratchProgram(const char* tag)
    {
        path_ = ScratchFolderPath(tag);
        CreateDirectoryA(path_.c_str(), nullptr);
        const std::string from = DistProgramFolder();
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((from + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                lstrcmpiA(found.cFileName, "kvwin.ini") != 0)
                CopyFileA((from + found.cFileName).c_str(), (path_ + found.cFileName).c_str(),
                          FALSE);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    ~ScratchProgram()
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileA((path_ + found.cFileName).c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    ScratchProgram(const ScratchProgram&) = delete;
    ScratchProgram& operator=(const ScratchProgram&) = delete;

    const std::string& Path() const { return path_; }
    bool Has(const char* name) const
    {
        return GetFileAttributesA((path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    std::string path_;
};

} // namespace program_test

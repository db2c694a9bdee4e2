// Pieces the tests of the program's windows share: the ready-to-run tree the
// test build lays out, and a program folder of a test's own holding copies of
// the files the start-up reads (and whatever the program writes there).
#pragma once

#include <windows.h>

#include <string>

namespace program_test {

// The test build's program folder (dist/korvan/ beside bin/).
inline std::string DistProgramFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    path.erase(path.find_last_of("\\/") + 1);
    return path + "..\\dist\\korvan\\";
}

// Copies of the tree's program-folder files in a temporary folder named by
// tag; settings a person's run left in the tree are not copied. Removed with
// everything in it at the end.
class ScratchProgram {
public:
    explicit ScratchProgram(const char* tag)
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + "korvan-" + tag + "-" + std::to_string(GetCurrentProcessId()) +
                "\\";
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

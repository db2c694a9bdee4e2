// VersionInfo: the string values of a file's version resource, read by
// language block and key. The network version check sends the program's
// FileVersion text. Win32 only (common/version_info_win.cpp); the interface
// uses plain types.
#pragma once

// Language blocks by index.
enum : int {
    kVersionLanguageNone = 0,     // empty code: no value is found
    kVersionLanguageJapanese = 1, // "041104b0": Japanese, Unicode
    kVersionLanguageEnglish = 2,  // "040904E4": US English, Windows code page
};

// Keys by index.
enum : int {
    kVersionComments = 1,
    kVersionCompanyName = 2,
    kVersionFileDescription = 3,
    kVersionFileVersion = 4,
    kVersionInternalName = 5,
    kVersionLegalCopyright = 6,
    kVersionLegalTrademarks = 7,
    kVersionOriginalFilename = 8,
    kVersionPrivateBuild = 9,
    kVersionProductName = 10,
    kVersionProductVersion = 11,
    kVersionSpecialBuild = 12,
};

// The language code of an index ("" for 0 and any other index) and the key
// name of an index (null outside 1-12).
const char* GetVersionLanguageCode(int index);
const char* GetVersionKeyName(int index);

class VersionInfo {
public:
    // ConstructVersionInfo: language 1; reads the version block of the file
    // at path, or of the program file (the library context's module path;
    // without a context, this process's program file) when path is null.
    explicit VersionInfo(const char* path = nullptr);
    virtual ~VersionInfo();

    VersionInfo(const VersionInfo&) = delete;
    VersionInfo& operator=(const VersionInfo&) = delete;

    // The language block the next queries read (index as above).
    void SetVersionLanguage(int index);
    // The value of key index in the language block, as a copy that stays
    // valid until the next query or the object's end. Null when the file has
    // no version block, the block has no such value or the key index is
    // unknown.
    const char* GetVersionString(int keyIndex);

    int languageIndex = kVersionLanguageJapanese;
    char languageCode[16] = "";
    unsigned char* block = nullptr; // the version block (heap)
    char* lastValue = nullptr;      // the last value returned (heap)
};

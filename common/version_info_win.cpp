// VersionInfo over GetFileVersionInfoA and VerQueryValueA (see
// version_info.h).
#include "common/version_info.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/lib_context.h"

namespace {

// Loads a file's version resource into a heap buffer once, then answers string queries from that
// buffer. Each query joins the current language code and a key name into a path, looks the path up
// and returns a private copy. When loading fails, block stays null and later queries return null
// from that alone, so construction reports no error itself.
const char* const kLanguageCodes[] = {"", "041104b0", "040904E4"};

// Slot order must match the key constants: kVersionFileVersion (4) picks "FileVersion". Slot 0 is
// a filler so that the constants index directly.
const char* const kKeyNames[] = {
    nullptr,        "Comments",       "CompanyName",     "FileDescription",  "FileVersion",
    "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename", "PrivateBuild",
    "ProductName",  "ProductVersion", "SpecialBuild",
};

} // namespace

const char* GetVersionLanguageCode(int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof kLanguageCodes / sizeof kLanguageCodes[0]))
        return "";
    return kLanguageCodes[index];
}

const char* GetVersionKeyName(int index)
{
    if (index < 1 || index >= static_cast<int>(sizeof kKeyNames / sizeof kKeyNames[0]))
        return nullptr;
    return kKeyNames[index];
}

VersionInfo::VersionInfo(const char* path)
{
    SetVersionLanguage(kVersionLanguageJapanese);
    // GetModuleFileNameA returns the full buffer size when it cuts a path short, so only a smaller
    // return is used.
    char program[MAX_PATH] = "";
    if (!path) {
        if (const LibContext* context = GetLibContext())
            path = context->modulePath;
        else if (GetModuleFileNameA(nullptr, program, sizeof program) < sizeof program)
            path = program;
        else
            return;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return;
    block = new unsigned char[size];
    if (!GetFileVersionInfoA(path, 0, size, block)) {
        delete[] block;
        block = nullptr;
    }
}

VersionInfo::~VersionInfo()
{
    delete[] block;
    delete[] lastValue;
}

void VersionInfo::SetVersionLanguage(int index)
{
    languageIndex = index;
    std::snprintf(languageCode, sizeof languageCode, "%s", GetVersionLanguageCode(index));
}

const char* VersionInfo::GetVersionString(int keyIndex)
{
    // The old copy goes before any check, so even a failed query ends the pointer returned
    // earlier.
    delete[] lastValue;
    lastValue = nullptr;
    const char* key = GetVersionKeyName(keyIndex);
    if (!block || !key || !languageCode[0])
        return nullptr;
    char query[64];
    // Language 1 with key 4 asks for \StringFileInfo\041104b0\FileVersion.
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%s\\%s", languageCode, key);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, query, &value, &length) || !value)
        return nullptr;
    // length counts characters and may include the terminator; copy up to
    // the first NUL within it.
    const char* text = static_cast<const char*>(value);
    size_t n = 0;
    while (n < length && text[n])
        ++n;
    lastValue = new char[n + 1];
    std::memcpy(lastValue, text, n);
    lastValue[n] = '\0';
    return lastValue;
}

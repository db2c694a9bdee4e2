// Built-in resources read from generated files, for the native build (see
// builtin_resource.h). Each file is read whole on first use and kept.
#include "common/builtin_resource.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/program_folder.h"

namespace {

// Serves each request from a fixed table of three files. A lookup matches type and id, reads the
// file on the first hit and afterwards returns the bytes kept in its entry, so callers share one
// buffer they do not own. Changing the folder empties the entries, which makes the next lookup
// read again.
struct BuiltinResourceFile {
    int type;
    int id;
    const char* fileName;
    bool loaded;
    std::vector<uint8_t> bytes;
};

BuiltinResourceFile gBuiltinResourceFiles[] = {
    {kCommanderClassResourceType, IDR_COMMANDER_CLASSES, "commander_classes.bin", false, {}},
    {kWeaponTableResourceType, IDR_WEAPON_TABLE, "weapon_table.bin", false, {}},
    {kProductionTypeResourceType, IDR_PRODUCTION_TYPES, "production_types.bin", false, {}},
};

std::string gBuiltinResourceFolder; // empty: the program folder

// Resources are small (16 KB at most); anything far larger is not ours.
constexpr long kMaxResourceBytes = 1 << 20;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    // A file of exactly 1048576 bytes still passes, one byte more fails; the second seek rewinds
    // for the read.
    ok = ok && length >= 0 && length <= kMaxResourceBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(length));
        // An empty vector may have no data pointer, so length 0 counts as read without calling
        // fread.
        ok = length == 0 || std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    if (!ok)
        bytes->clear();
    return ok;
}

} // namespace

const uint8_t* LoadBuiltinResource(int type, int id, size_t* sizeOut)
{
    *sizeOut = 0;
    for (BuiltinResourceFile& file : gBuiltinResourceFiles) {
        if (file.type != type || file.id != id)
            continue;
        if (!file.loaded) {
            std::string folder =
                gBuiltinResourceFolder.empty() ? GetProgramDir() : gBuiltinResourceFolder;
            if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
                folder += '/';
            // A failed read leaves loaded false, so a later call tries the file again.
            if (!ReadWholeFile(folder + file.fileName, &file.bytes))
                return nullptr;
            file.loaded = true;
        }
        // An empty file stays marked as loaded but is reported like a missing resource.
        if (file.bytes.empty())
            return nullptr;
        *sizeOut = file.bytes.size();
        return file.bytes.data();
    }
    return nullptr;
}

void SetBuiltinResourceFolder(const char* folder)
{
    gBuiltinResourceFolder = folder ? folder : "";
    for (BuiltinResourceFile& file : gBuiltinResourceFiles) {
        file.loaded = false;
        // Pointers handed out earlier are invalid from here on.
        file.bytes.clear();
        file.bytes.shrink_to_fit();
    }
}

// ReadSettings and WriteSettings over "kvwin.ini" in the program folder,
// section "ZR for Windows", through the private-profile keys
// (common/profile_file.h). The rules (keys, defaults, what is written back)
// are settings.cpp's.
#include <cstdio>

#include "common/profile_file.h"
#include "common/program_folder.h"
#include "model/game_data.h"
#include "model/settings.h"

namespace {

// Room for the longest program folder (259 characters) and the file name.
constexpr size_t kSettingsPathSize = 260 + 16;

class ProfileSettingsStore : public SettingsStore {
public:
    explicit ProfileSettingsStore(const char* path) : path_(path) {}

    void ReadText(const char* key, const char* fallback, char* out, size_t size) override
    {
        if (path_[0] == '\0') {
            std::snprintf(out, size, "%s", fallback);
            return;
        }
        ReadProfileText(path_, kSettingsSection, key, fallback, out, size);
    }

    int ReadInt(const char* key, int fallback) override
    {
        if (path_[0] == '\0')
            return fallback;
        return ReadProfileInt(path_, kSettingsSection, key, fallback);
    }

    bool WriteText(const char* key, const char* text) override
    {
        return WriteProfileText(path_, kSettingsSection, key, text);
    }

private:
    const char* path_;
};

// The settings file's path; false when the program folder is too long for it.
bool MakeSettingsPath(char* path, size_t size)
{
    return MakeProgramFilePath(path, size, kSettingsFileName);
}

} // namespace

int ReadSettings()
{
    char path[kSettingsPathSize];
    Settings* settings = GetSettings();
    if (!settings)
        return 0;
    // A program folder too long for the path reads as a missing file: every
    // key takes its default.
    if (!MakeSettingsPath(path, sizeof path))
        path[0] = '\0';
    ProfileSettingsStore store(path);
    return ReadSettingsFrom(&store, GetProgramDir(), settings);
}

int WriteSettings()
{
    char path[kSettingsPathSize];
    Settings* settings = GetSettings();
    if (!settings || !MakeSettingsPath(path, sizeof path))
        return 1;
    ProfileSettingsStore store(path);
    WriteSettingsTo(&store, settings);
    // Private-profile writes are cached; flush them to the file now.
    FlushProfileFile(path);
    return 1;
}

// The settings rules: key names and defaults, reading and writing the Settings
// record over a key store, the data folders and the small text helpers.
//
// Data folders are Windows paths (backslash separators) in every build: they
// come from and go to "kvwin.ini".
#include "model/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/program_folder.h"
#include "model/data_files.h"
#include "model/game_data.h"

// Loads and stores the Settings record through a SettingsStore, one named key at a time, and
// builds data file paths from its folders. ReadSettingsFrom settles the root folder first, because
// most folder defaults derive from it, then fills sizes, points, switches and values. The switches
// live twice: reading fills both the record and gEnvSettings, and WriteSettingsTo copies
// gEnvSettings back into the record before storing. The path functions at the end work on the
// record that GetSettings returns.
const char kSettingsFileName[] = "kvwin.ini";
const char kSettingsSection[] = "ZR for Windows";
const char kSettingsVersion[] = "1.00 Rel2";

// The position is the key number used below: 0 version, 1 root, 2 to 10 folders, 11 to 13 sizes,
// 14 to 27 points, 28 to 49 switches, 50 to 56 values. Inserting or moving a name shifts the
// literal numbers in ReadSettingsFrom.
const char* const kSettingsKeys[kSettingsKeyCount] = {
    "Version",
    "CDROMDrive",
    "ZrPath",
    "WeaponPath",
    "BackgroundPath",
    "MusicPath",
    "MapImagePath",
    "FirePath",
    "MapFilePath",
    "GameFilePath",
    "ChimePath",
    // sizes
    "ZrWinSize",
    "ViewWinSize",
    "PartyTblSize",
    // points
    "HqPoint",
    "PartyTblPoint",
    "ProgressPoint",
    "ToolPoint",
    "CommandPoint",
    "ViewPoint",
    "PartyInfoPoint",
    "TerrainInfoPoint",
    "NationPoint",
    "WeaponPoint",
    "TerrainPoint",
    "LabelPoint",
    "ChatPoint",
    "MainPoint",
    // switches
    "RealFightSw",
    "RealFightStatus",
    "OthercountriesRealFightSw",
    "CntSw",
    "BombSw",
    "PartySw",
    "BuildSw",
    "WinSw",
    "FontStatus",
    "WindowSw",
    "WindowStatus",
    "PosStatus",
    "MusicSw",
    "SoundEffectSw",
    "ChimeSw",
    "ChimeCnt",
    "ChimeSelect",
    "ScrollWidth",
    "ToolStatus",
    "CommandStatus",
    "AlameCount",
    "HexFrame",
    // values
    "DebugFlag",
    "Torvel",
    "Blue",
    "Red",
    "Green",
    "Yellow",
    "ScoutFlag",
};

// Same order as the EnvSettings fields and the switch keys: entry 17, the 8, is the default of
// scrollWidth and of key 28 + 17 = 45.
const uint8_t kEnvSettingsDefaults[22] = {1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0,
                                          3, 1, 1, 1, 1, 0, 8, 0, 0, 1, 0};

// Holds the defaults until ReadSettingsFrom replaces them.
EnvSettings gEnvSettings = {1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 3, 1, 1, 1, 1, 0, 8, 0, 0, 1, 0};

SettingsStore::~SettingsStore() = default;

namespace {

// The switches are moved between byte arrays and EnvSettings with memcpy, so both must have the
// same size.
static_assert(sizeof(EnvSettings) == sizeof kEnvSettingsDefaults, "switch bytes");

enum : int { kSizeCount = 3, kPointCount = 14, kSwitchCount = 22 };
constexpr size_t kFolderBytes = kDataPathChars; // 258 characters and a NUL

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// text1 + text2 into a folder field, cut to 258 characters.
void JoinFolder(char* out, const char* text1, const char* text2)
{
    size_t length = 0;
    // One byte is held back for the NUL. When text1 alone fills the field, the loop over text2
    // ends at once.
    for (const char* text : {text1, text2})
        for (; *text && length + 1 < kFolderBytes; ++text)
            out[length++] = *text;
    out[length] = '\0';
}

// Reads the data folder key, or stores the default without reading when the
// data root was missing.
void ReadFolder(SettingsStore* store, int key, const char* fallback, bool read, char* out)
{
    if (read)
        store->ReadText(kSettingsKeys[key], fallback, out, kFolderBytes);
    else
        JoinFolder(out, fallback, "");
}

// The order matches the three size keys. The index is not checked and must be 0 to 2.
WindowSize* GetSizeRecord(Settings* settings, int i)
{
    WindowSize* sizes[kSizeCount] = {&settings->zrWinSize, &settings->viewWinSize,
                                     &settings->partyTblSize};
    return sizes[i];
}

void ReadSize(SettingsStore* store, int key, WindowSize* size)
{
    char text[kFolderBytes];
    store->ReadText(kSettingsKeys[key], "", text, sizeof text);
    // Parts the text lacks keep these defaults: "640" sets the width and leaves the height at
    // kDefaultWindowSize.
    int values[2] = {kDefaultWindowSize, kDefaultWindowSize};
    ParseIntList(2, ',', values, text);
    size->width = values[0];
    size->height = values[1];
}

void ReadPoint(SettingsStore* store, int key, WindowPoint* point)
{
    char text[kFolderBytes];
    store->ReadText(kSettingsKeys[key], "", text, sizeof text);
    // An absent or empty key leaves the position at -1, -1 and the state at 0, closed.
    int values[3] = {-1, -1, 0};
    ParseIntList(3, ',', values, text);
    point->x = values[0];
    point->y = values[1];
    point->state = static_cast<uint32_t>(values[2]);
}

} // namespace

// Reads up to count numbers and returns how many were stored; the rest of out is untouched, which
// lets callers preset defaults. Whatever follows a number is skipped up to the next separator, so
// "12x,7" gives 12 and 7. An empty piece between separators counts as 0, so "5,,9" gives 5, 0, 9,
// but a separator at the very end adds nothing.
int ParseIntList(int count, char separator, int* out, const char* text)
{
    if (!text)
        return 0;
    int stored = 0;
    const char* piece = text;
    while (stored < count && *piece != '\0') {
        errno = 0;
        long value = std::strtol(piece, nullptr, 10);
        // long may be wider than int, so larger values are clamped before the cast.
        if (value > INT_MAX)
            value = INT_MAX;
        else if (value < INT_MIN)
            value = INT_MIN;
        out[stored++] = static_cast<int>(value);
        const char* next = std::strchr(piece, separator);
        if (!next)
            break;
        piece = next + 1;
    }
    return stored;
}

// Works purely on the text, in three passes: trailing separators, the last name, then the
// separators before it. "C:\games\kv\" shrinks from 12 characters to 11, 9 and 8, leaving
// "C:\games" with no separator at its end. A null folder or a single name gives an empty text and
// still returns true; false means the result did not fit, and the buffer is then empty if it has
// any size.
bool GetParentFolderOf(const char* folder, char* buffer, size_t size)
{
    if (size == 0)
        return false;
    buffer[0] = '\0';
    size_t length = folder ? std::strlen(folder) : 0;
    while (length > 0 && IsSeparator(folder[length - 1]))
        --length;
    while (length > 0 && !IsSeparator(folder[length - 1]))
        --length;
    while (length > 0 && IsSeparator(folder[length - 1]))
        --length;
    if (length >= size)
        return false;
    std::memcpy(buffer, folder, length);
    buffer[length] = '\0';
    return true;
}

bool GetParentFolder(char* buffer, size_t size)
{
    return GetParentFolderOf(GetProgramDir(), buffer, size);
}

int ReadSettingsFrom(SettingsStore* store, const char* programFolder, Settings* settings)
{
    // The version is read at most 7 characters long, so it never matches and
    // is always stored anew.
    std::memset(settings->version, 0, sizeof settings->version);
    std::memcpy(settings->version, kSettingsVersion, sizeof kSettingsVersion);

    // Without a root the program folder's parent serves, for this run only:
    // the key stays empty, so every run derives its folders afresh.
    char root[kFolderBytes];
    store->ReadText(kSettingsKeys[1], "", settings->cdromDrive, sizeof settings->cdromDrive);
    bool haveRoot = settings->cdromDrive[0] != '\0';
    if (haveRoot) {
        // A stored root is used exactly as written, so it must carry its own trailing separator;
        // the derived parent has none and gets one added.
        JoinFolder(root, settings->cdromDrive, "");
    } else {
        char parent[kFolderBytes];
        GetParentFolderOf(programFolder, parent, sizeof parent);
        JoinFolder(root, parent, "\\");
    }

    char fallback[kFolderBytes];
    char(*paths)[kDataPathChars] = settings->dataPaths;
    JoinFolder(fallback, root, "run\\");
    ReadFolder(store, 2, fallback, haveRoot, paths[kDataPathZr]);
    JoinFolder(fallback, root, "real\\");
    ReadFolder(store, 3, fallback, haveRoot, paths[kDataPathWeapon]);
    JoinFolder(fallback, root, "realbg\\");
    ReadFolder(store, 4, fallback, haveRoot, paths[kDataPathBackground]);
    // The music folder is read even without a root, and its default is the program folder itself.
    ReadFolder(store, 5, programFolder, true, paths[kDataPathMusic]);
    JoinFolder(fallback, root, "map\\");
    ReadFolder(store, 6, fallback, haveRoot, paths[kDataPathMapImage]);
    JoinFolder(fallback, root, "fire\\");
    ReadFolder(store, 7, fallback, haveRoot, paths[kDataPathFire]);
    JoinFolder(fallback, root, "map\\");
    ReadFolder(store, 8, fallback, haveRoot, paths[kDataPathMapFile]);
    // Saved games default to a folder under the program folder, not the root. No separator is
    // added, so programFolder must end with one: "C:\kv" would give "C:\kvsave\".
    JoinFolder(fallback, programFolder, "save\\");
    ReadFolder(store, 9, fallback, haveRoot, paths[kDataPathGameFile]);
    JoinFolder(fallback, root, "chime\\");
    ReadFolder(store, 10, fallback, haveRoot, paths[kDataPathChime]);

    for (int i = 0; i < kSizeCount; ++i)
        ReadSize(store, kSettingsFirstSizeKey + i, GetSizeRecord(settings, i));
    for (int i = 0; i < kPointCount; ++i)
        ReadPoint(store, kSettingsFirstPointKey + i, &settings->points[i]);

    // The cast keeps the low eight bits of the stored number, so 256 would become 0.
    uint8_t switches[kSwitchCount];
    for (int i = 0; i < kSwitchCount; ++i)
        switches[i] = static_cast<uint8_t>(
            store->ReadInt(kSettingsKeys[kSettingsFirstSwitchKey + i], kEnvSettingsDefaults[i]));
    std::memcpy(&settings->switches, switches, sizeof switches);
    std::memcpy(&gEnvSettings, switches, sizeof switches);

    settings->debugFlag = static_cast<uint32_t>(store->ReadInt(kSettingsKeys[50], 0));
    settings->torvel = static_cast<uint32_t>(store->ReadInt(kSettingsKeys[51], 0));
    // Keys 52 to 55, Blue to Yellow, fill entries 0 to 3.
    for (int i = 0; i < kNationCount; ++i)
        settings->playerKinds[i] = static_cast<uint32_t>(store->ReadInt(kSettingsKeys[52 + i], 0));
    settings->scoutFlag = static_cast<uint32_t>(store->ReadInt(kSettingsKeys[56], 0));
    return 1;
}

// Stores keys 0 to 49, apart from the two switches skipped below; the values of keys 50 to 56 are
// only ever read here. The record is not const because its switches are refreshed on the way.
int WriteSettingsTo(SettingsStore* store, Settings* settings)
{
    // Room for a full 259-byte field without a NUL, plus the terminator.
    char text[kFolderBytes + 1];
    // Texts are written bounded: a field may fill its bytes without a NUL.
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof settings->version),
                  settings->version);
    store->WriteText(kSettingsKeys[0], text);
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof settings->cdromDrive),
                  settings->cdromDrive);
    store->WriteText(kSettingsKeys[1], text);
    // Derived folders are stored too, but while the root key is empty the next read ignores them,
    // except the music folder.
    for (int i = 0; i < kDataPathCount; ++i) {
        std::snprintf(text, sizeof text, "%.*s", static_cast<int>(kDataPathChars),
                      settings->dataPaths[i]);
        store->WriteText(kSettingsKeys[kSettingsFirstPathKey + i], text);
    }
    for (int i = 0; i < kSizeCount; ++i) {
        WindowSize size = *GetSizeRecord(settings, i);
        std::snprintf(text, sizeof text, "%d,%d", static_cast<int>(size.width),
                      static_cast<int>(size.height));
        store->WriteText(kSettingsKeys[kSettingsFirstSizeKey + i], text);
    }
    // The state is written as a signed number, the form in which ReadPoint parses it back.
    for (int i = 0; i < kPointCount; ++i) {
        WindowPoint point = settings->points[i];
        std::snprintf(text, sizeof text, "%d,%d,%d", static_cast<int>(point.x),
                      static_cast<int>(point.y), static_cast<int>(point.state));
        store->WriteText(kSettingsKeys[kSettingsFirstPointKey + i], text);
    }
    // The live copy wins: a change made only in settings->switches is lost here.
    std::memcpy(&settings->switches, &gEnvSettings, sizeof gEnvSettings);
    uint8_t switches[kSwitchCount];
    std::memcpy(switches, &gEnvSettings, sizeof switches);
    for (int i = 0; i < kSwitchCount; ++i) {
        int key = kSettingsFirstSwitchKey + i;
        // ScrollWidth is set at every start-up and HexFrame is a per-run
        // toggle: neither is written back.
        if (key == kSettingsScrollWidthKey || key == kSettingsHexFrameKey)
            continue;
        std::snprintf(text, sizeof text, "%d", switches[i]);
        store->WriteText(kSettingsKeys[key], text);
    }
    return 1;
}

// The result points into the settings record itself, so writing through it changes the setting. It
// is null for an index outside 0 to 8 or when there is no record, and out, if given, receives the
// same value.
char* GetDataPath(int n, char** out)
{
    Settings* settings = GetSettings();
    char* path = (settings && n >= 0 && n < kDataPathCount) ? settings->dataPaths[n] : nullptr;
    if (out)
        *out = path;
    return path;
}

// A bad index or null text leaves the folder unchanged; a longer text is cut to 258 characters.
void SetDataPath(int n, const char* text)
{
    char* path = GetDataPath(n, nullptr);
    if (path && text)
        JoinFolder(path, text, "");
}

// Gives either the whole path or null, never a shortened one. Folder and name are joined as they
// stand, so the folder must end with a separator.
char* MakeDataFilePath(int n, char* buffer, size_t size, const char* name)
{
    if (!buffer || size == 0)
        return nullptr;
    buffer[0] = '\0';
    const char* folder = GetDataPath(n, nullptr);
    if (!folder || !name)
        return nullptr;
    int written =
        std::snprintf(buffer, size, "%.*s%s", static_cast<int>(kDataPathChars - 1), folder, name);
    // snprintf returns the length the full path needs, so a result of size or more means it was
    // cut.
    if (written < 0 || static_cast<size_t>(written) >= size) {
        buffer[0] = '\0';
        return nullptr;
    }
    return buffer;
}

// A null folder or name counts as empty, and a path too long for the local buffer is reported as
// missing without looking at the disk.
bool IsDataFileMissing(const char* folder, const char* name)
{
    char path[kFolderBytes * 2];
    int written = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name ? name : "");
    if (written < 0 || static_cast<size_t>(written) >= sizeof path)
        return true;
    return !DataFileExists(path);
}

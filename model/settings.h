// The program's settings: the Settings record (in the party block) filled from
// the private-profile file "kvwin.ini" of the program folder, section
// "ZR for Windows", and the live switch bytes gEnvSettings.
//
// The reading and writing rules are here, over a small key store, so they run
// natively in tests; ReadSettings / WriteSettings run them over the file's
// private-profile keys (settings_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/records.h"

enum : int {
    kSettingsKeyCount = 57,
    kSettingsFirstPathKey = 2,    // ZrPath .. ChimePath: keys 2..10
    kSettingsFirstSizeKey = 11,   // ZrWinSize, ViewWinSize, PartyTblSize
    kSettingsFirstPointKey = 14,  // HqPoint .. MainPoint
    kSettingsFirstSwitchKey = 28, // RealFightSw .. HexFrame
    kSettingsDebugFlagKey = 50,
    kSettingsScrollWidthKey = 45,
    kSettingsHexFrameKey = 49,
};

// Data folder indexes of GetDataPath.
enum : int {
    kDataPathZr = 0,
    kDataPathWeapon = 1,
    kDataPathBackground = 2,
    kDataPathMusic = 3,
    kDataPathMapImage = 4,
    kDataPathFire = 5,
    kDataPathMapFile = 6,
    kDataPathGameFile = 7,
    kDataPathChime = 8,
};

extern const char kSettingsFileName[]; // "kvwin.ini"
extern const char kSettingsSection[];  // "ZR for Windows"
extern const char kSettingsVersion[];  // "1.00 Rel2"
extern const char* const kSettingsKeys[kSettingsKeyCount];
// Defaults of the 22 switch bytes.
extern const uint8_t kEnvSettingsDefaults[22];
// A missing size key gives this width and height (the system's default).
constexpr int32_t kDefaultWindowSize = static_cast<int32_t>(0x80000000u);

// The live switch bytes (the environment settings dialog edits a copy).
extern EnvSettings gEnvSettings;

// The key store the settings are read from and written to. ReadText follows
// the private-profile rules: the stored text, or the fallback when the key is
// missing, cut to size - 1 characters and always terminated.
class SettingsStore {
public:
    virtual ~SettingsStore();
    virtual void ReadText(const char* key, const char* fallback, char* out, size_t size) = 0;
    virtual int ReadInt(const char* key, int fallback) = 0;
    virtual bool WriteText(const char* key, const char* text) = 0;
};

// The rules of ReadSettings and WriteSettings on a store, for a program in
// programFolder (ending with a separator). Both return 1.
int ReadSettingsFrom(SettingsStore* store, const char* programFolder, Settings* settings);
int WriteSettingsTo(SettingsStore* store, Settings* settings);

// ReadSettings / WriteSettings over "kvwin.ini" of the program folder (the
// native build has no such file: every key takes its default).
int ReadSettings();
int WriteSettings();

// Data folder n (0..8) of the settings: its address, also stored through out
// when out is not null; null for another n.
char* GetDataPath(int n, char** out);
// Copies the text (cut to 258 characters) into data folder n.
void SetDataPath(int n, const char* text);
// buffer = folder n + name, within size bytes. Returns buffer, or null (and
// an empty buffer) when n is not a folder or the result does not fit.
char* MakeDataFilePath(int n, char* buffer, size_t size, const char* name);
// Whether folder + name cannot be opened for reading (nothing calls it).
bool IsDataFileMissing(const char* folder, const char* name);

// Splits text at the separator into at most count integers (decimal, atoi
// rules) and stores them; stops early at the end of the text. Returns the
// number stored.
int ParseIntList(int count, char separator, int* out, const char* text);

// The folder cut before its last folder name: "C:\A\B\" gives "C:\A".
// Returns false (and an empty buffer) when the result does not fit.
bool GetParentFolderOf(const char* folder, char* buffer, size_t size);
// The same for the program folder.
bool GetParentFolder(char* buffer, size_t size);

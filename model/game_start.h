// Game start and load: choosing and loading a map or a saved game, preparing
// the tables for a new game after a map load, the set-up of buildings,
// nations and production lists, the first turn, the start of a network game,
// the current file's path and the set-up values the dialogs and rules read.
// Everything done through windows goes through the game UI port.
#pragma once

#include <cstddef>
#include <cstdint>

// File kinds of the open commands.
enum : int {
    kFileKindCampaign = 2001,
    kFileKindMap = 2002,
    kFileKindSavedGame = 2003,
};

// gGameKind values.
enum : int {
    kGameKindNone = 0,
    kGameKindFromMap = 1,
    kGameKindFromFile = 2,
};

constexpr size_t kCurrentFilePathBytes = 772;
constexpr uint8_t kPartyLimitAfterMapLoad = 40;

// The file loaders that opening a file runs: the data files' own, kept in a
// table so that the tests of the opening flow can script the file system
// away (paths of another machine, a load that fails).
struct GameStartHooks {
    // 1 when the file was loaded into the tables (checked whole first).
    int (*LoadGameFile)(const char* path);
    int (*LoadMapFile)(const char* path);
};
extern GameStartHooks gGameStartHooks;

// State.
// The phase word (0 no game, kPhaseStateGameRunning while a game runs) and its
// game flag, set when a game starts; a second flag is cleared with them and
// set by nothing. While the phase word is 2 and the game flag is set, the
// frame's game commands are on.
enum : int { kPhaseStateNoGame = 0, kPhaseStateGameRunning = 2 };
// Stores value and returns the previous phase word.
int SetPhaseState(int value);
int GetPhaseState();
void SetGameFlag();
bool GetGameFlag();
// The phase word and the flag cleared.
void ResetPhaseFlags();
int GetGameKind();
void SetGameKind(int kind);
int GetLoadedFileKind();
void SetLoadedFileKind(int kind);
int GetLoadingFileKind();
const char* GetCurrentFilePath();

// Opening and starting.
int OpenGameFile(int kind, const char* path);
int SelectAndStartGame(int kind, const char* path);
int LoadGameFileOfKind(int kind, const char* path);
void StartNetworkGame();
void StartGameTurns();

// Set-up steps.
void SetUpBuildings();
void RecountBuildings();
unsigned BuildingSlotOfKind(unsigned kindMinus10);
void ResetStateForNewMap();
void InitBuildingsFromDefaults();
void ClearAllParties();
void ResetAllParties();
void InitNationsForGame();
void ApplyProductionTypes();
void SortProductionLists();
void ApplyNationSettings();
void RepairMapPartyRefs();
int ChooseChargeSite();

// The current file.
void SetCurrentFileName(const char* path);
const char* GetCurrentFileName(bool nameOnly);

// Set-up values of the GameHeader.
uint8_t GetVictoryLabelSetting();
void SetVictoryLabelSetting(uint8_t value);
uint8_t GetVictoryLabelTarget();
void SetVictoryLabelTarget(uint8_t value);
uint8_t GetTurnLimit();
void SetTurnLimit(uint8_t value);
uint8_t GetPartyLimit();
void SetPartyLimit(uint8_t value);

bool NationHasCapital(unsigned nation);
// 0 when type >= 16 or every entry of the type is empty; else copies the
// 16-byte name and a NUL into name (17 bytes) and returns 1.
int GetProductionTypeName(unsigned type, char name[17]);
// Buildings by owner (row owner - 1, owners 1 to 4 and 5 neutral) and kind
// slot (capital, city, air, army, naval base; 3 spare bytes).
void CountBuildingsByKind(uint8_t counts[5][8]);

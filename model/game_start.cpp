// Game start and load, the set-up of a new game's tables and the first turn.
#include "model/game_start.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/data_files.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/ui_files.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_windows.h"

namespace {

int LoadGameFileIntoTables(const char* path)
{
    return LoadGameFile(path, nullptr);
}

int LoadMapFileIntoTables(const char* path)
{
    return LoadMapFile(path, nullptr);
}

const char kCapitalName[] = "\x8e\xf1\x93\x73"; /* 首都 */
const char kCityName[] = "\x93\x73\x8e\x73";    /* 都市 */

int gPhaseState = kPhaseStateNoGame;
bool gGameFlag = false;
// Cleared with the phase word; nothing sets it.
bool gSecondPhaseFlag = false;
int gGameKind = kGameKindNone;
int gLoadedFileKind = 0;
// Set as soon as a load of a known kind is asked for and left there when the load fails, whereas
// gLoadedFileKind goes back to its earlier value.
int gLoadingFileKind = 0;
char gCurrentFilePath[kCurrentFilePathBytes];

constexpr int kSaveCommandClose = 2009;
constexpr int kErrorLoadFailed = 102;
constexpr int kMapViewFrameWindow = 5;
constexpr int kHexSizeZoomedIn = 32;
constexpr unsigned kNetBusySetup = 3;

GameHeader* Header()
{
    return GetGameHeader();
}

bool TakesPart(const Nation& n)
{
    return n.controller != kControllerAbsent && n.controller != kControllerNotParticipating;
}

// The building takes the defaults of its kind; records of no building kind
// (empty ones included) are left alone.
void ApplyDefaultsOfKind(Building& b)
{
    ApplyBuildingKindDefaults(&b);
}

void ClearBuildingCounts(uint8_t counts[5], uint8_t spare[3])
{
    std::memset(counts, 0, 5);
    std::memset(spare, 0, 3);
}

// The header's counts by kind, each owner nation's counts and its capital's
// position, from the building table (the counts must be cleared first).
void CountBuildingsIntoTables()
{
    GameHeader* h = Header();
    Nation* nations = GetNationTable();
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        // Empty records and those with owner 0 are in no count; a building whose owner is no
        // nation number counts in the header only.
        if (b.kind == kNone8 || b.owner == 0)
            continue;
        unsigned slot = BuildingSlotOfKind(b.kind - 10u);
        ++h->buildingCounts[slot];
        if (!IsNationNumber(b.owner))
            continue;
        Nation& n = nations[b.owner - 1];
        ++n.buildingCounts[slot];
        // With several capitals the last one in table order gives the position; a nation without
        // one keeps the position it had.
        if (b.kind == kBuildingCapital) {
            n.capitalX = b.x;
            n.capitalY = b.y;
        }
    }
}

void ClearAllWarRecords()
{
    WarRecord* records = GetWarRecordTable();
    for (int i = 0; i < kNationCount * kWarRecordTurns; ++i)
        ClearWarRecord(&records[i]);
}

void CopyPath(const char* path)
{
    std::memset(gCurrentFilePath, 0, sizeof gCurrentFilePath);
    // The buffer was just zeroed and at most its size less one is copied, so the last byte stays
    // NUL. path must not point into the buffer itself, which is cleared first.
    std::strncpy(gCurrentFilePath, path, sizeof gCurrentFilePath - 1);
}

bool IsPathTooLong(const char* path)
{
    return std::strlen(path) >= kCurrentFilePathBytes;
}

// Shift-JIS lead bytes: the byte after one is a trail byte, which may be '\\'.
bool IsShiftJisLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

void ScrollToCurrentCapital()
{
    int x, y;
    // A current nation without a capital or a victory label hex gives
    // (255, 255), which the view takes as its far corner.
    FindNationCapitalPos(Header()->currentNation, &x, &y);
    GameMapView()->ScrollToHex(x, y, 1);
}

// The frame steps shared by an opened game and a network game.
void OpenGameFrame(int titleKind)
{
    GameMapView()->ZoomIn();
    GameMapView()->SetUpMapGeometry(Header()->mapSize, kHexSizeZoomedIn);
    GameWindows()->BuildMainTitle(titleKind);
    GameMapView()->BuildLabelGrid();
    SetPhaseState(kPhaseStateGameRunning);
    SetGameFlag();
    StartGameTurns();
}

void OpenGameWindows()
{
    GameWindows()->SetViewFrameTitle();
    GameWindows()->OpenChildWindow(kMapViewFrameWindow);
    GameWindows()->OpenDefaultWindows();
    ScrollToCurrentCapital();
}

} // namespace

GameStartHooks gGameStartHooks = {
    LoadGameFileIntoTables,
    LoadMapFileIntoTables,
};

int SetPhaseState(int value)
{
    const int previous = gPhaseState;
    gPhaseState = value;
    return previous;
}

int GetPhaseState()
{
    return gPhaseState;
}

void SetGameFlag()
{
    gGameFlag = true;
}

bool GetGameFlag()
{
    return gGameFlag;
}

void ResetPhaseFlags()
{
    gPhaseState = kPhaseStateNoGame;
    gGameFlag = false;
    gSecondPhaseFlag = false;
}

int GetGameKind()
{
    return gGameKind;
}

void SetGameKind(int kind)
{
    gGameKind = kind;
}

int GetLoadedFileKind()
{
    return gLoadedFileKind;
}

void SetLoadedFileKind(int kind)
{
    gLoadedFileKind = kind;
}

int GetLoadingFileKind()
{
    return gLoadingFileKind;
}

const char* GetCurrentFilePath()
{
    return gCurrentFilePath;
}

int OpenGameFile(int kind, const char* path)
{
    // A game in progress goes through the close form of the save command first; 0 from it stops
    // the opening before anything is loaded. With no game there is nothing to ask.
    if (gGameKind != kGameKindNone && GameFiles()->SaveGameCommand(kSaveCommandClose) == 0)
        return 0;
    if (!SelectAndStartGame(kind, path))
        return 0;
    if (kind == kFileKindMap) {
        gGameKind = kGameKindFromMap;
        SetUpBuildings();
    } else {
        gGameKind = kGameKindFromFile;
    }
    gNetPlayHooks.ResetToLocalGame();
    GetGameModeBlock()->localGame = 1;
    GameMapView()->BuildMapImages(gCurrentFilePath, 0);
    OpenGameFrame(gGameKind);
    ApplyNationSettings();
    OpenGameWindows();
    const GameHeader* h = Header();
    if (gGameKind == kGameKindFromFile && h->phase != kPhaseTurnStart &&
        !IsNationPlayedHere(h->currentNation))
        GameWindows()->ShowGameWindows(0);
    GameWindows()->PostNextTurn();
    return 1;
}

int SelectAndStartGame(int kind, const char* path)
{
    if (!LoadGameFileOfKind(kind, path))
        return 0;
    // Reached only after a successful load, so a failed one does not close the running game. A
    // dialog cancelled further down returns 0 with CloseGame already done.
    GameWindows()->CloseGame();
    if (kind == kFileKindCampaign) {
        // The nation-in-charge dialog ends with 0 on every button; taken as
        // a cancel rather than a new load, which could never end.
        if (!ChooseChargeSite())
            return 0;
        ResetAllParties();
    } else if (kind == kFileKindMap) {
        // Whatever parties and war records the tables hold, a game from a map starts without them:
        // both are emptied before the buildings and nations take their starting values.
        ClearAllWarRecords();
        ClearAllParties();
        InitBuildingsFromDefaults();
        InitNationsForGame();
        Nation* nations = GetNationTable();
        for (int i = 0; i < kNationCount; ++i)
            nations[i].musicTrack = static_cast<uint8_t>(i);
    }
    if (!GameNotices()->RunGameConditionsDialog(kind == kFileKindSavedGame ? 1 : 0))
        return 0;
    // Order matters: the types overwrite the nations' lists, so sorting has to come after or the
    // copied lists would stay in table order.
    ApplyProductionTypes();
    SortProductionLists();
    // From here on the game counts as a saved game even when it came from a map, replacing the
    // kind LoadGameFileOfKind set.
    gLoadedFileKind = kFileKindSavedGame;
    return 1;
}

int LoadGameFileOfKind(int kind, const char* path)
{
    if (kind != kFileKindCampaign && kind != kFileKindMap && kind != kFileKindSavedGame)
        return 0;
    gLoadingFileKind = kind;
    // A file that fails to load leaves the running game's file name and kind
    // as they were, so that its next save does not go to the rejected file.
    char previousPath[kCurrentFilePathBytes];
    std::memcpy(previousPath, gCurrentFilePath, sizeof previousPath);
    const int previousKind = gLoadedFileKind;
    if (path) {
        // A path that does not fit would name another file once cut.
        if (IsPathTooLong(path)) {
            GameNotices()->ErrorMessageBox(kErrorLoadFailed, nullptr);
            return 0;
        }
        CopyPath(path);
        GameFiles()->SetSelectedFilePath(path);
    } else {
        int chosen = 0;
        if (kind == kFileKindSavedGame)
            chosen = GameFiles()->SelectGameFileToOpen();
        else if (kind == kFileKindMap)
            chosen = GameFiles()->SelectMapFileToOpen();
        const char* selected = chosen ? GameFiles()->GetSelectedFilePath() : nullptr;
        // A cancelled selection ends quietly, without the error box a failed load shows; the
        // current file name and kind are still untouched.
        if (!selected || IsPathTooLong(selected))
            return 0;
        CopyPath(selected);
    }
    // A campaign has no loader in this system: nothing is loaded.
    int result = 0;
    GameWindows()->SetWaitCursor(1);
    if (kind == kFileKindSavedGame) {
        result = gGameStartHooks.LoadGameFile(gCurrentFilePath);
    } else if (kind == kFileKindMap) {
        result = gGameStartHooks.LoadMapFile(gCurrentFilePath);
        // Runs only once the map is in the tables, because it counts the buildings the map
        // brought; a map that failed to load resets nothing.
        if (result)
            ResetStateForNewMap();
    }
    GameWindows()->SetWaitCursor(0);
    if (!result) {
        GameNotices()->ErrorMessageBox(kErrorLoadFailed, nullptr);
        std::memcpy(gCurrentFilePath, previousPath, sizeof previousPath);
        gLoadedFileKind = previousKind;
        return 0;
    }
    gLoadedFileKind = kind;
    return result;
}

void StartNetworkGame()
{
    // Starts from tables that are already filled: unlike SelectAndStartGame it loads no file, runs
    // no dialog and applies no production types.
    ResetPhaseFlags();
    gGameKind = kGameKindFromMap;
    SortProductionLists();
    ClearAllWarRecords();
    ClearAllParties();
    InitBuildingsFromDefaults();
    SetUpBuildings();
    OpenGameFrame(kGameKindFromMap);
    OpenGameWindows();
    gNetPlayHooks.SetNetBusy(kNetBusySetup, 0);
    GameHeader* h = Header();
    // The host, or a local game, sends the phase and posts the next turn. A joined machine posts
    // none and sits in kPhaseAwaitHost.
    if (IsLocalGameOrHost()) {
        gNetPlayHooks.SendNetPhaseChange(h->currentNation, h->phase, h->turn);
        GameWindows()->PostNextTurn();
    } else {
        h->phase = kPhaseAwaitHost;
    }
}

void StartGameTurns()
{
    GameHeader* h = Header();
    // The started mark in the header tells a fresh game from a resumed one: a game already started
    // keeps its turn, nation and phase, and its buildings are not set up again here.
    if (h->started == 0) {
        h->turn = 1;
        h->currentNation = 1;
        h->phase = kPhaseTurnStart;
        SetUpBuildings();
        h->started = 1;
    }
    GameMapView()->ResetMapCursor();
    ResetViewingNation(0);
}

// Works in three steps: buildings of nations that do not take part go to the neutral side, those
// still owned take the defaults of their kind, and then counts and labels are rebuilt from the
// outcome. A second run skips the buildings the first one turned neutral.
void SetUpBuildings()
{
    Building* buildings = GetBuildingTable();
    const Nation* nations = GetNationTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = buildings[i];
        if (b.kind == kNone8 || b.owner == kNeutralNation || !IsNationNumber(b.owner) ||
            TakesPart(nations[b.owner - 1]))
            continue;
        // A building recorded off the map still changes hands; only the hex updates are left out.
        MapHex* hex = IsHexOnMap(b.x, b.y) ? GetMapHex(b.x, b.y) : nullptr;
        if (hex)
            hex->owner = kNeutralNation;
        b.owner = kNeutralNation;
        // The capital of an absent nation becomes a city, on the map as well as in its record. The
        // kind changes before the defaults are applied, since they are picked by kind.
        if (b.kind == kBuildingCapital) {
            if (hex)
                hex->terrain = kBuildingCity;
            b.kind = kBuildingCity;
            ApplyDefaultsOfKind(b);
            // Only the stock capital name turns into the stock city name; any other name stays.
            // Four bytes are compared, so a longer name that begins with them is replaced too.
            if (std::memcmp(b.name, kCapitalName, 4) == 0) {
                std::memset(b.name, 0, sizeof b.name);
                std::memcpy(b.name, kCityName, 4);
            }
        }
        b.victoryTarget = 0;
        b.named = 0;
        b.lost = 0;
        b.autoLabel = 0;
        b.nameShown = 0;
    }
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = buildings[i];
        if (b.kind != kNone8 && b.owner != kNeutralNation)
            ApplyDefaultsOfKind(b);
    }
    RecountBuildings();
    ClearAllLabels();
    if (IsLocalGameMode())
        AutoLabelVictoryBuildings();
    else
        ResetCapitalLabelFlags();
}

void RecountBuildings()
{
    GameHeader* h = Header();
    // CountBuildingsIntoTables only adds, so every count has to be zeroed first or a second run
    // would double them.
    ClearBuildingCounts(h->buildingCounts, h->buildingCountsSpare);
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i)
        ClearBuildingCounts(nations[i].buildingCounts, nations[i].buildingCountsSpare);
    CountBuildingsIntoTables();
}

unsigned BuildingSlotOfKind(unsigned kindMinus10)
{
    // Kinds 11 to 14 go to slots 1 to 4 and everything else to slot 0: kind 10 gives 0, 15 gives
    // 5, and a kind below 10 wraps to a huge unsigned number, all outside 1..4.
    return kindMinus10 >= 1 && kindMinus10 <= 4 ? kindMinus10 : 0;
}

void ResetStateForNewMap()
{
    GameHeader* h = Header();
    h->partyLimit = kPartyLimitAfterMapLoad;
    ClearBuildingCounts(h->buildingCounts, h->buildingCountsSpare);
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].party = kNoParty;
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i)
        ClearBuildingCounts(nations[i].buildingCounts, nations[i].buildingCountsSpare);
    CountBuildingsIntoTables();
    MapLabel* mapLabels = GetMapLabelTable();
    for (int i = 0; i < kMapLabelCount; ++i) {
        mapLabels[i].link = kNone8;
        mapLabels[i].byte38 = kNone8;
    }
    Party* parties = GetPartyTable();
    for (int i = 0; i < kPartyCount; ++i)
        std::memset(parties[i].labels, kNone8, sizeof parties[i].labels);
}

void InitBuildingsFromDefaults()
{
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i)
        ApplyDefaultsOfKind(buildings[i]);
}

void ClearAllParties()
{
    // Every slot emptied as a destruction empties it, but without its side
    // effects: the tables belong to the game being set up, so no notice,
    // label or defeat rule runs against them.
    for (int i = 0; i < kPartyCount; ++i)
        ClearPartySlot(static_cast<unsigned>(i));
    // Hexes and buildings hold party ids as well, so both are wiped or they would still name
    // emptied slots. The byte fill works for the buildings because kNoParty is a one-byte value.
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i].party = kNoParty;
    Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i)
        std::memset(buildings[i].parties, kNoParty, sizeof buildings[i].parties);
}

void ResetAllParties()
{
    Party* parties = GetPartyTable();
    const Weapon* weapons = GetWeaponTable();
    for (int i = 0; i < kPartyCount; ++i) {
        Party& p = parties[i];
        // An empty slot has no weapon whose maximums could be read.
        if (p.weapon == kNoWeapon)
            continue;
        const Weapon& w = weapons[p.weapon];
        p.machines = 10;
        p.fuel = w.fuel;
        p.morale = 30;
        p.ammunition = w.ammunition;
    }
}

void InitNationsForGame()
{
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        // Computer nations and those played on this machine start at think level 2; a nation under
        // another controller keeps the level it has.
        if (n.controller == kControllerComputer || IsControllerPlayedHere(n.controller))
            n.thinkLevel = 2;
        if (!TakesPart(n)) {
            n.allianceMask = 0;
            n.funds = 0;
        }
        n.unused23 = kNone8;
    }
}

void ApplyProductionTypes()
{
    if (!IsLocalGameMode() || Header()->productionTypesInUse == 0)
        return;
    Nation* nations = GetNationTable();
    const ProductionType* types = GetProductionTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        // A type number past the table leaves the nation's own lists as they are; it is checked
        // here because it becomes an index below.
        if (!TakesPart(n) || n.productionType >= kProductionTypeCount)
            continue;
        std::memcpy(n.productionLists, types[n.productionType].lists, sizeof n.productionLists);
    }
}

void SortProductionLists()
{
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        if (!TakesPart(n))
            continue;
        for (int list = 0; list < 3; ++list) {
            uint8_t* entries = n.productionLists[list];
            // Sorts from high to low. kNoWeapon is not below kWeaponSlots, so empty entries come
            // before every valid weapon index.
            std::sort(entries, entries + kProductionListLength, std::greater<uint8_t>());
        }
    }
}

void ApplyNationSettings()
{
    const Settings* settings = GetSettings();
    Nation* nations = GetNationTable();
    for (unsigned nation = 1; nation <= kNationCount; ++nation) {
        if (!IsNationAlive(nation))
            continue;
        uint32_t kind = settings->playerKinds[nation - 1];
        // Only 1 and 2 are choices; any other value keeps the controller as it stands. The fog
        // flag below works the same way, so the settings can override a loaded game or leave it
        // alone.
        if (kind == 1)
            nations[nation - 1].controller = kControllerHuman;
        else if (kind == 2)
            nations[nation - 1].controller = kControllerComputer;
    }
    if (settings->scoutFlag == 1)
        Header()->fogOfWar = 1;
    else if (settings->scoutFlag == 2)
        Header()->fogOfWar = 0;
}

// Runs after every selection is let go, by the computer player and by every
// received action, so it walks the table's rows directly instead of looking
// each hex up.
void RepairMapPartyRefs()
{
    static_assert(kMapSize % 4 == 0, "rows pass over four hexes at a time");
    const Party* parties = GetPartyTable();
    MapHex* hexes = GetMapHexTable();
    // Walks hexes, not parties: a party that no hex names is not found. An id on the wrong hex is
    // moved to the party's own hex when it stands on the map, and the wrong hex is cleared.
    for (int y = 0; y < kMapSize; ++y) {
        MapHex* row = hexes + y * kMapSize;
        for (int x = 0; x < kMapSize; ++x) {
            // Most hexes hold no party: four at a time are passed over.
            if ((x & 3) == 0 && (row[x].party & row[x + 1].party & row[x + 2].party &
                                 row[x + 3].party) == kNoParty) {
                // kNoParty has all eight bits set, so the AND equals it only when all four bytes
                // do: 255, 255, 7, 255 gives 7 and the four are looked at singly. The loop's own
                // step adds the fourth.
                x += 3;
                continue;
            }
            MapHex* hex = row + x;
            unsigned id = hex->party;
            if (id == kNoParty)
                continue;
            // A byte that names no slot names no party.
            if (!IsPartyId(id) || parties[id].weapon == kNoWeapon) {
                hex->party = kNoParty;
                continue;
            }
            const Party& p = parties[id];
            if (p.x == x && p.y == y)
                continue;
            // For party 12 at (6, 7) found on hex (5, 7), index 342 takes the id and 341 is
            // emptied. A party aboard or stowed is given no hex, so only the clearing is done.
            if (!(p.flags & (kPartyAboard | kPartyStowed)) && IsHexOnMap(p.x, p.y)) {
                MapHex* own = hexes + p.y * kMapSize + p.x;
                if (own->party != id)
                    own->party = static_cast<uint8_t>(id);
            }
            hex->party = kNoParty;
        }
    }
}

int ChooseChargeSite()
{
    return GameNotices()->ChooseChargeSite();
}

void SetCurrentFileName(const char* path)
{
    // Unlike LoadGameFileOfKind, which refuses a path that does not fit, this one cuts it and ends
    // it with a NUL.
    std::memset(gCurrentFilePath, 0, 128);
    std::strncpy(gCurrentFilePath, path, sizeof gCurrentFilePath - 1);
    gCurrentFilePath[sizeof gCurrentFilePath - 1] = '\0';
}

const char* GetCurrentFileName(bool nameOnly)
{
    if (!nameOnly)
        return gCurrentFilePath;
    // Starts as the whole path, so one without a separator is returned unchanged. "C:\maps\a.dat"
    // gives "a.dat", and a path ending in a separator gives an empty string.
    const char* name = gCurrentFilePath;
    for (size_t i = 0; i < sizeof gCurrentFilePath && gCurrentFilePath[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(gCurrentFilePath[i]);
        if (IsShiftJisLeadByte(c)) {
            // A lead byte at the very end has no partner; stopping here keeps the step over the
            // trail byte from passing the NUL.
            if (gCurrentFilePath[i + 1] == '\0')
                break;
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            name = gCurrentFilePath + i + 1;
    }
    return name;
}

uint8_t GetVictoryLabelSetting()
{
    return Header()->victoryLabels;
}

void SetVictoryLabelSetting(uint8_t value)
{
    Header()->victoryLabels = value;
}

uint8_t GetVictoryLabelTarget()
{
    return Header()->victoryLabelTarget;
}

void SetVictoryLabelTarget(uint8_t value)
{
    Header()->victoryLabelTarget = value;
}

uint8_t GetTurnLimit()
{
    return Header()->turnLimit;
}

void SetTurnLimit(uint8_t value)
{
    Header()->turnLimit = value;
}

uint8_t GetPartyLimit()
{
    return Header()->partyLimit;
}

void SetPartyLimit(uint8_t value)
{
    Header()->partyLimit = value;
}

bool NationHasCapital(unsigned nation)
{
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        if (buildings[i].kind == kBuildingCapital && buildings[i].owner == nation)
            return true;
    }
    return false;
}

int GetProductionTypeName(unsigned type, char name[17])
{
    if (type >= static_cast<unsigned>(kProductionTypeCount))
        return 0;
    const ProductionType& t = GetProductionTable()[type];
    const uint8_t* entries = &t.lists[0][0];
    // A type whose lists hold nothing but kNoWeapon counts as undefined: the result is 0, as for a
    // number past the table, and name is not written.
    bool any = false;
    for (size_t i = 0; i < sizeof t.lists; ++i) {
        if (entries[i] != kNoWeapon) {
            any = true;
            break;
        }
    }
    if (!any)
        return 0;
    std::memcpy(name, t.name, sizeof t.name);
    name[16] = '\0';
    return 1;
}

void CountBuildingsByKind(uint8_t counts[5][8])
{
    std::memset(counts, 0, 5 * 8);
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        // The row is the owner less one and the column the kind counted from kBuildingCapital. The
        // limits keep both inside the table; neutral buildings get a row, and buildings with owner
        // 0 are left out.
        if (b.kind < kBuildingCapital || b.kind > kBuildingNavalBase || b.owner < 1 ||
            b.owner > kNeutralNation)
            continue;
        ++counts[b.owner - 1][b.kind - kBuildingCapital];
    }
}

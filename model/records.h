// The game's records: byte-packed, little-endian, fixed-width. They are the
// sections of the map and game files and (some of them) of the wire messages,
// so their layouts are fixed and every size and key offset is pinned by a
// static_assert. No record here holds a pointer.
//
// Texts are Shift-JIS (code page 932) padded with NUL bytes; a text may fill
// its field with no terminator, so every copy out of a record is bounded.
#pragma once

#include <cstddef>
#include <cstdint>

// Counts and sizes of the fixed tables.
enum : int {
    kMapSize = 48, // hexes a side, always
    kHexCount = kMapSize * kMapSize,
    kNationCount = 4,
    kNeutralNation = 5,
    kPartiesPerNation = 40,
    kPartyCount = kNationCount * kPartiesPerNation, // 160
    kBuildingCount = 200,
    kBuildingPartySlots = 16,
    kCargoSlots = 6,
    kWeaponSlots = 255,
    kWeaponRecords = 251, // rows carried by the built-in weapon table
    kTerrainKinds = 16,
    kLabelCount = 60,
    kLabelsPerGroup = 12,
    kMapLabelCount = 245,
    kWarRecordTurns = 101,
    kProductionTypeCount = 16,
    kProductionListLength = 20,
    kThinkProgramCount = 3,
    kThinkCommandsPerProgram = 64,
    kRangeQueueCells = 1152,
};

// 255 in a byte field means none / empty; 0xFFFF in a position or link.
constexpr uint8_t kNone8 = 0xFF;
constexpr uint16_t kNone16 = 0xFFFF;
constexpr uint8_t kNoParty = 0xFF;
constexpr uint8_t kNoBuilding = 0xFF;
constexpr uint8_t kNoWeapon = 0xFF;

// Building kinds (also the terrain kinds of their hexes).
enum : uint8_t {
    kBuildingCapital = 10,
    kBuildingCity = 11,
    kBuildingAirBase = 12,
    kBuildingArmyBase = 13,
    kBuildingNavalBase = 14,
    kBuildingKindCount = 5,
};

// Nation controllers (Nation byte 18).
enum : uint8_t {
    kControllerAbsent = 0,
    kControllerNotParticipating = 1,
    kControllerHuman = 2,
    kControllerComputer = 3,
    kControllerHuman2 = 4,  // a person at this machine, treated like 2
    kControllerNetwork = 5, // 5 + slot 0..3
};

// Party state flags (Party bytes 22-23).
enum : uint16_t {
    kPartyActed = 0x01,
    kPartyAwaitsPlacement = 0x02,
    kPartyCarriesCargo = 0x04,
    kPartyAboard = 0x08,
    kPartyStowed = 0x10,
    kPartyStowedHousing2 = 0x20,
    kPartyBrokenDown = 0x40,
    kPartyAlternateForm = 0x80,
    kPartyFought = 0x100,
    kPartySelectionMark = 0x8000,
};

// Weapon domains.
enum : uint8_t { kDomainAir = 0, kDomainGround = 1, kDomainSea = 2 };

// Terrain kinds the rules name (MapHex terrain, an index into the terrain
// table); kinds 10..14 are the building kinds above.
enum : uint8_t {
    kTerrainRiver = 7,
    kTerrainShallows = 9,
    kTerrainRoad = 15,
};

// Arm classes (Weapon armClass): the computer player's roles. Classes 0..5
// fight, 0..2 after moving (range 1), 3..5 from where they stand; within each
// trio the classes count against the enemy's aircraft, ground parties and
// ships in that order.
enum : uint8_t {
    kArmCloseVsAir = 0,       // fighters, light tanks
    kArmCloseVsGround = 1,    // attack aircraft, helicopters, tanks
    kArmCloseVsSea = 2,       // anti-ship aircraft, close warships
    kArmStandOffVsAir = 3,    // AA guns and SAMs
    kArmStandOffVsGround = 4, // self-propelled guns
    kArmStandOffVsSea = 5,    // stand-off warships
    kArmCapturer = 6,         // infantry, and what turns into it to capture
    kArmCarrier = 7,
    kArmSupplyVehicle = 8,
    kArmTransport = 9,
    kArmScout = 10,
    kArmClassCount = 11,
};

// Label targets besides a party id + 1 or a building index.
enum : uint16_t {
    kLabelTargetHex = 222, // a label on a plain hex
    kLabelTargetFree = 255,
};

#pragma pack(push, 1)

struct GameHeader {
    char mapTitle[32];
    uint8_t turnLimit;
    uint8_t turn;
    uint8_t buildingCounts[5];
    uint8_t buildingCountsSpare[3];
    uint8_t currentNation;
    uint8_t fogOfWar;
    uint8_t mapSize;
    uint8_t started;
    uint8_t phase;
    uint8_t viewingNation;
    uint8_t victoryLabels;
    uint8_t victoryLabelTarget; // 0 parties, 1 buildings
    uint8_t partyLimit;
    uint8_t unused51;
    uint8_t productionTypesInUse;
    uint8_t difficulty;
    uint8_t mapRecords[2][16];
};

struct Building {
    uint8_t kind;
    uint8_t owner;
    uint8_t x, y;
    uint8_t vision;
    uint8_t housing;
    uint8_t capacity;
    uint8_t productionMask;
    uint8_t parties[16];
    uint16_t income;
    uint8_t ownIndex;
    uint8_t victoryTarget;
    char name[32];
    uint8_t named;
    uint8_t lost;
    uint8_t autoLabel; // victory label slot + 1, 0 none
    uint8_t nameShown;
};

struct Nation {
    char name[16];
    uint8_t capitalX, capitalY;
    uint8_t controller;
    uint8_t thinkLevel;
    uint8_t allianceMask;
    uint8_t musicTrack;
    uint8_t partySlots;
    uint8_t unused23;
    uint8_t buildingCounts[5];
    uint8_t buildingCountsSpare[3];
    uint32_t funds;
    uint8_t defeatedTurn;
    uint8_t annexedBy; // +128 for a nation that surrendered
    uint8_t marketRate;
    uint8_t unused39;
    uint8_t unused40;
    char productionTypeName[16];
    uint8_t unused57[2];
    uint8_t productionType;
    uint8_t productionLists[3][20];
};

struct MapHex {
    uint8_t terrain;
    uint8_t owner;
    uint8_t party;
    uint8_t building;
    uint8_t roads;
    uint8_t visibility;
};

struct AttackSlot {
    uint8_t range;
    uint8_t second;
    uint8_t attack;
    uint8_t defence;
    uint8_t indirect;
    uint8_t zero;
};

struct Party {
    char name[16];
    uint8_t weapon;
    uint8_t machines;
    uint8_t x, y;
    uint16_t fuel;
    uint16_t flags;
    uint8_t experience;
    uint8_t morale;
    uint8_t cargoCount;
    uint8_t ammunition;
    uint8_t cargo[6];
    uint8_t carrier;
    uint8_t labels[4];
};

struct Weapon {
    char name[16];
    uint8_t domain;
    uint8_t moveType;
    uint8_t armClass;
    uint8_t weaponType;
    uint8_t supplyFlags;
    uint8_t abilityFlags;
    uint8_t cargoCapacity;
    uint8_t carrierKinds;
    uint8_t flags; // 0x01 may merge, 0x10 producible
    uint8_t vision;
    uint8_t move;
    uint8_t replenishCount;
    AttackSlot attacks[3]; // against air, ground, sea
    uint16_t picture;
    uint8_t ammunition;
    uint16_t fuel;
    uint16_t price; // units of 10
    uint8_t origin;
    uint8_t value54;
    uint8_t alternate;
    uint8_t value56;
    uint8_t moveSound;
    uint8_t catalogue;
    uint8_t largeSprite;
    uint8_t smallSprite;
    uint8_t zero61[4];
};

struct Label {
    char name[17];
    char weaponName[17];
    uint8_t x, y;
    uint16_t subject; // weapon, terrain kind or building kind
    uint16_t experience;
    uint16_t target; // party id + 1, building index, 222 a plain hex; 255 free
    uint16_t income;
    uint8_t owner;
    uint8_t vision;
    uint8_t weaponType;
    uint8_t isHexLabel;
    uint8_t broken;
    uint8_t reserved;
    char comment[33];
};

struct MapLabel {
    char text[32];
    uint16_t link;
    uint8_t x, y;
    uint8_t flag;
    uint8_t unused37;
    uint8_t byte38;
    uint8_t unused39;
};

struct WarRecord {
    uint16_t buildings;
    uint16_t parties;
    uint16_t kills;
    uint16_t losses;
    uint16_t partiesLost;
    uint32_t income;
    uint32_t forceValue;
    uint32_t lossValue;
    uint32_t spending;
    uint8_t spare[8];
};

struct ProductionType {
    char name[16];
    uint8_t lists[3][20]; // air, ground, sea; 255 empty
};

struct TerrainType {
    char name[16];
    uint8_t cost[5]; // movement types 0..4; 255 impassable
    uint8_t zero21;
    uint8_t bonus[5]; // defence bonus in per cent
    uint8_t zero27;
};

struct ThinkCommand {
    uint8_t letter; // 'A'..'Z', 0 ends the program
    uint8_t repeat;
    uint8_t args[4];
};

struct ThinkProgram {
    ThinkCommand commands[64];
};

struct CommanderClass {
    char name[16];
    uint8_t maxParties;
    uint8_t grade;
    uint8_t threshold;
    uint8_t zero19;
    uint8_t weaponTypes[19];
    uint8_t zero39;
    uint8_t countries[11];
    uint8_t zero51[5];
};

// Reach grid cell of the movement rules.
struct ReachCell {
    uint8_t cost;   // move cost of the hex for the moving party, 255 blocked
    uint8_t mark;   // 0, 1 reachable, 2 zone of control or target
    uint16_t total; // cost from the start hex, 0xFFFF unreachable
};

struct RangeQueueCell {
    uint8_t x, y;
    uint8_t pad[2];
};

// Per-hex drawing record of the map view (owned by the map view).
struct DisplayHex {
    uint8_t bytes[8];
};

struct WindowPoint {
    int32_t x, y;
    uint32_t state; // 0 closed, 1 open, 2 iconic, 3 zoomed
};

struct WindowSize {
    int32_t width, height;
};

// The 22 switch bytes of the settings, as the program uses them at run time.
struct EnvSettings {
    uint8_t realFightSw;
    uint8_t realFightStatus;
    uint8_t otherCountriesRealFightSw;
    uint8_t cntSw;
    uint8_t bombSw;
    uint8_t partySw;
    uint8_t buildSw;
    uint8_t winSw;
    uint8_t fontStatus;
    uint8_t windowSw;
    uint8_t windowStatus;
    uint8_t posStatus;
    uint8_t musicSw;
    uint8_t soundEffectSw;
    uint8_t chimeSw;
    uint8_t chimeCnt;
    uint8_t chimeSelect;
    uint8_t scrollWidth;
    uint8_t toolStatus;
    uint8_t commandStatus;
    uint8_t alameCount;
    uint8_t hexFrame;
};

enum : int { kDataPathCount = 9, kDataPathChars = 259, kWindowPointCount = 14 };

struct Settings {
    char version[16];
    char cdromDrive[259];
    char dataPaths[9][259]; // ZrPath .. ChimePath
    WindowSize zrWinSize;
    WindowSize viewWinSize;
    WindowSize partyTblSize;
    WindowPoint points[14];
    EnvSettings
        switches; // the file's switches: gEnvSettings is the live copy while the program runs
    uint32_t debugFlag;
    uint32_t torvel;
    uint32_t playerKinds[4];
    uint32_t unused2844;
    uint32_t scoutFlag;
};

#pragma pack(pop)

static_assert(sizeof(GameHeader) == 86, "GameHeader");
static_assert(offsetof(GameHeader, turnLimit) == 32 && offsetof(GameHeader, currentNation) == 42 &&
                  offsetof(GameHeader, phase) == 46 && offsetof(GameHeader, partyLimit) == 50 &&
                  offsetof(GameHeader, productionTypesInUse) == 52 &&
                  offsetof(GameHeader, difficulty) == 53 && offsetof(GameHeader, mapRecords) == 54,
              "GameHeader offsets");
static_assert(sizeof(Building) == 64, "Building");
static_assert(offsetof(Building, parties) == 8 && offsetof(Building, income) == 24 &&
                  offsetof(Building, victoryTarget) == 27 && offsetof(Building, name) == 28 &&
                  offsetof(Building, named) == 60 && offsetof(Building, nameShown) == 63,
              "Building offsets");
static_assert(sizeof(Nation) == 120, "Nation");
static_assert(offsetof(Nation, controller) == 18 && offsetof(Nation, buildingCounts) == 24 &&
                  offsetof(Nation, funds) == 32 && offsetof(Nation, marketRate) == 38 &&
                  offsetof(Nation, productionTypeName) == 41 &&
                  offsetof(Nation, productionType) == 59 && offsetof(Nation, productionLists) == 60,
              "Nation offsets");
static_assert(sizeof(MapHex) == 6, "MapHex");
static_assert(sizeof(AttackSlot) == 6, "AttackSlot");
static_assert(sizeof(Party) == 39, "Party");
static_assert(offsetof(Party, weapon) == 16 && offsetof(Party, fuel) == 20 &&
                  offsetof(Party, flags) == 22 && offsetof(Party, ammunition) == 27 &&
                  offsetof(Party, cargo) == 28 && offsetof(Party, carrier) == 34 &&
                  offsetof(Party, labels) == 35,
              "Party offsets");
static_assert(sizeof(Weapon) == 65, "Weapon");
static_assert(offsetof(Weapon, domain) == 16 && offsetof(Weapon, armClass) == 18 &&
                  offsetof(Weapon, flags) == 24 && offsetof(Weapon, attacks) == 28 &&
                  offsetof(Weapon, picture) == 46 && offsetof(Weapon, ammunition) == 48 &&
                  offsetof(Weapon, fuel) == 49 && offsetof(Weapon, price) == 51 &&
                  offsetof(Weapon, origin) == 53 && offsetof(Weapon, alternate) == 55 &&
                  offsetof(Weapon, moveSound) == 57 && offsetof(Weapon, catalogue) == 58 &&
                  offsetof(Weapon, largeSprite) == 59 && offsetof(Weapon, smallSprite) == 60 &&
                  offsetof(Weapon, zero61) == 61,
              "Weapon offsets");
static_assert(sizeof(Label) == 83, "Label");
static_assert(offsetof(Label, x) == 34 && offsetof(Label, target) == 40 &&
                  offsetof(Label, owner) == 44 && offsetof(Label, isHexLabel) == 47 &&
                  offsetof(Label, broken) == 48 && offsetof(Label, comment) == 50,
              "Label offsets");
static_assert(sizeof(MapLabel) == 40, "MapLabel");
static_assert(offsetof(MapLabel, link) == 32 && offsetof(MapLabel, x) == 34 &&
                  offsetof(MapLabel, byte38) == 38,
              "MapLabel offsets");
static_assert(sizeof(WarRecord) == 34, "WarRecord");
static_assert(offsetof(WarRecord, income) == 10 && offsetof(WarRecord, spending) == 22 &&
                  offsetof(WarRecord, spare) == 26,
              "WarRecord offsets");
static_assert(sizeof(ProductionType) == 76, "ProductionType");
static_assert(sizeof(TerrainType) == 28, "TerrainType");
static_assert(offsetof(TerrainType, bonus) == 22, "TerrainType offsets");
static_assert(sizeof(ThinkCommand) == 6 && sizeof(ThinkProgram) == 384, "ThinkProgram");
static_assert(sizeof(CommanderClass) == 56, "CommanderClass");
static_assert(offsetof(CommanderClass, weaponTypes) == 20 &&
                  offsetof(CommanderClass, countries) == 40,
              "CommanderClass offsets");
static_assert(sizeof(ReachCell) == 4 && sizeof(RangeQueueCell) == 4 && sizeof(DisplayHex) == 8,
              "grid cells");
static_assert(sizeof(EnvSettings) == 22, "EnvSettings");
static_assert(sizeof(Settings) == 2852, "Settings");
static_assert(offsetof(Settings, cdromDrive) == 16 && offsetof(Settings, dataPaths) == 275 &&
                  offsetof(Settings, zrWinSize) == 2606 && offsetof(Settings, points) == 2630 &&
                  offsetof(Settings, switches) == 2798 && offsetof(Settings, debugFlag) == 2820 &&
                  offsetof(Settings, torvel) == 2824 && offsetof(Settings, playerKinds) == 2828 &&
                  offsetof(Settings, scoutFlag) == 2848,
              "Settings offsets");

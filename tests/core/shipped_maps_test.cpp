// The shipped maps (resources/maps) and the map fixtures (tests/maps): every
// map loads through the program's own loader, is consistent (buildings,
// hexes, counts, capitals, road bits, production bases per domain, nations
// within reach of each other) and starts a game through the game-start path;
// every scenario game file starts a game with its parties in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/invariants.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/phases.h"

namespace {

// Weapons used to measure reach: a main battle tank (tracked, crosses
// rivers) and a landing ship (sea, enters shallows).
constexpr uint8_t kGroundProbe = 66;
constexpr uint8_t kSeaProbe = 195;

const char kCityName[] = "\x93\x73\x8e\x73"; /* 都市 */

std::string RepoPath(const std::string& relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

struct StartUi : GameUiPort {
    int conditions = 0;
    int errors = 0;
    int ErrorMessageBox(int, const char*) override
    {
        ++errors;
        return kIdOk;
    }
    int RunGameConditionsDialog(int) override
    {
        ++conditions;
        return 1;
    }
};

bool Plays(const Nation& nation)
{
    return nation.controller == kControllerHuman || nation.controller == kControllerComputer ||
           nation.controller == kControllerHuman2;
}

bool IsWater(unsigned terrain)
{
    return terrain == 8 || terrain == 9;
}

// The neighbour of (x, y) in direction d of the road bit order: bit 0 west,
// 1 south-west, 2 south-east, 3 east, 4 north-east, 5 north-west.
bool RoadNeighbour(int x, int y, int bit, int* nx, int* ny)
{
    // Road bits: north-east 0, east 1, south-east 2, north-west 3, west 4,
    // south-west 5; the opposite of bit b is 5 - b.
    static const int kDxEven[6] = {0, 1, 0, -1, -1, -1};
    static const int kDxOdd[6] = {1, 1, 1, 0, -1, 0};
    static const int kDy[6] = {-1, 0, 1, -1, 0, 1};
    *nx = x + ((y & 1) ? kDxOdd[bit] : kDxEven[bit]);
    *ny = y + kDy[bit];
    return IsHexOnMap(*nx, *ny);
}

bool TouchesWater(int x, int y)
{
    for (int bit = 0; bit < 6; ++bit) {
        int nx, ny;
        if (RoadNeighbour(x, y, bit, &nx, &ny) && IsWater(GetMapHex(nx, ny)->terrain))
            return true;
    }
    return false;
}

// Whether a party of the weapon starting at (x, y) for the nation reaches,
// over any number of turns, a hex of or beside a building of nation `other`.
bool Reaches(uint8_t weapon, int x, int y, unsigned nation, unsigned other)
{
    static MoveGrid grid;
    static MoveQueue queue;
    MoveRequest request = {};
    request.grid = &grid;
    request.queue = &queue;
    request.x = static_cast<int16_t>(x);
    request.y = static_cast<int16_t>(y);
    request.weapon = &GetWeaponTable()[weapon];
    request.movePoints = 1000;
    request.nation = static_cast<int16_t>(nation);
    request.ignoreZoneOfControl = 1;
    CalcMoveRange(&request);
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNone8 || b.owner != other)
            continue;
        for (int bit = -1; bit < 6; ++bit) {
            int nx = b.x, ny = b.y;
            if (bit >= 0 && !RoadNeighbour(b.x, b.y, bit, &nx, &ny))
                continue;
            uint16_t distance = grid.cells[ny * kMapSize + nx].total;
            if (distance != kUnreached)
                return true;
        }
    }
    return false;
}

struct Reach {
    bool ground = false;
    bool sea = false;
};

Reach MeasureReach(unsigned from, unsigned to)
{
    Reach reach;
    const Building* buildings = GetBuildingTable();
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNone8 || b.owner != from)
            continue;
        if (b.kind == kBuildingCapital)
            reach.ground = reach.ground || Reaches(kGroundProbe, b.x, b.y, from, to);
        if (b.kind == kBuildingNavalBase)
            reach.sea = reach.sea || Reaches(kSeaProbe, b.x, b.y, from, to);
    }
    return reach;
}

// The consistency of a map just loaded into the tables (before game start):
// empty string when consistent, else the first fault.
std::string CheckLoadedMap()
{
    char message[256];
    if (!CheckGameInvariants(message, sizeof message))
        return std::string("invariants: ") + message;
    const Building* buildings = GetBuildingTable();
    const Nation* nations = GetNationTable();
    char text[160];
    unsigned capitals[kNationCount] = {};
    bool air[kNationCount] = {}, ground[kNationCount] = {}, naval[kNationCount] = {};
    bool coast[kNationCount] = {};
    for (int i = 0; i < kBuildingCount; ++i) {
        const Building& b = buildings[i];
        if (b.kind == kNone8)
            continue;
        const MapHex* hex = GetMapHex(b.x, b.y);
        if (hex->terrain != b.kind || hex->building != i || hex->owner != b.owner ||
            b.ownIndex != i) {
            std::snprintf(text, sizeof text, "building %d at %u,%u: hex terrain %u index %u", i,
                          b.x, b.y, hex->terrain, hex->building);
            return text;
        }
        if (b.kind == kBuildingNavalBase && !TouchesWater(b.x, b.y)) {
            std::snprintf(text, sizeof text, "naval base %d at %u,%u is inland", i, b.x, b.y);
            return text;
        }
        if (!IsNationNumber(b.owner))
            continue;
        unsigned n = b.owner - 1u;
        if (b.kind == kBuildingCapital) {
            ++capitals[n];
            if (nations[n].capitalX != b.x || nations[n].capitalY != b.y)
                return "capital position of nation " + std::to_string(n + 1);
        }
        air[n] = air[n] || (b.productionMask & 1);
        ground[n] = ground[n] || (b.productionMask & 2);
        naval[n] = naval[n] || (b.productionMask & 4);
        coast[n] = coast[n] || TouchesWater(b.x, b.y);
    }
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const MapHex* hex = GetMapHex(x, y);
            bool buildingTerrain =
                hex->terrain >= kBuildingCapital && hex->terrain <= kBuildingNavalBase;
            if (buildingTerrain != (hex->building != kNoBuilding))
                return "hex " + std::to_string(x) + "," + std::to_string(y) +
                       ": building terrain and building index disagree";
            if (hex->terrain == 0)
                return "hex " + std::to_string(x) + "," + std::to_string(y) +
                       " is forbidden terrain, which every unit crosses at no cost";
            if (hex->roads && (IsWater(hex->terrain) || hex->terrain == 6))
                return "road on sea or mountain at " + std::to_string(x) + "," + std::to_string(y);
            // A road bit leads to a hex whose bit leads back.
            for (int bit = 0; bit < 6; ++bit) {
                if (!(hex->roads & (1u << bit)))
                    continue;
                int nx, ny;
                if (!RoadNeighbour(x, y, bit, &nx, &ny) ||
                    !(GetMapHex(nx, ny)->roads & (1u << (5 - bit))))
                    return "road at " + std::to_string(x) + "," + std::to_string(y) +
                           " leads to a hex without a road back";
            }
        }
    }
    unsigned playing = 0;
    for (int n = 0; n < kNationCount; ++n) {
        if (!Plays(nations[n]))
            continue;
        ++playing;
        std::string who = "nation " + std::to_string(n + 1);
        if (capitals[n] != 1)
            return who + " has " + std::to_string(capitals[n]) + " capitals";
        if (!air[n] || !ground[n])
            return who + " lacks an air or ground production building";
        if (coast[n] && !naval[n])
            return who + " has coast but no naval base";
        for (int m = 0; m < kNationCount; ++m) {
            if (m == n || !Plays(nations[m]))
                continue;
            Reach reach = MeasureReach(n + 1u, m + 1u);
            if (!reach.ground && !reach.sea)
                return who + " reaches nation " + std::to_string(m + 1) +
                       " neither by land nor by sea";
        }
    }
    if (playing < 2)
        return "fewer than two nations play";
    return "";
}

// Whether text (up to its NUL or size bytes) is well-formed Shift-JIS.
bool IsShiftJis(const char* text, size_t size)
{
    for (size_t i = 0; i < size && text[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead)
            continue;
        if (++i >= size)
            return false;
        unsigned char t = static_cast<unsigned char>(text[i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return false;
    }
    return true;
}

class ShippedMapsTest : public ::testing::Test {
protected:
    StartUi ui;
    GameUiPort* oldUi = nullptr;
    std::string oldFolder;

    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldFolder = GetProgramDir();
        std::string tables = RepoPath("resources/tables/");
        SetProgramFolder(tables.c_str());
        SetBuiltinResourceFolder(tables.c_str());
        oldUi = SetGameUi(&ui);
        if (LoadWeaponAndThinkTables() != 1)
            GTEST_SKIP() << "the built-in tables are not available to this test program";
        SetGameKind(kGameKindNone);
        SetLoadedFileKind(0);
        GetGameModeBlock()->localGame = 1;
        ClearGameOverFlag();
    }
    void TearDown() override
    {
        SetGameKind(kGameKindNone);
        ResetTurnState();
        SetGameUi(oldUi);
        SetBuiltinResourceFolder(nullptr);
        SetProgramFolder(oldFolder.c_str());
        FreeGameData();
    }

    // Loads a map as game start does (the loader and the reset after it).
    bool LoadMap(const std::string& path)
    {
        if (LoadGameFileOfKind(kFileKindMap, path.c_str()) != 1)
            return false;
        return true;
    }
};

struct ShippedMap {
    const char* file;
    unsigned nations;  // nations that play
    bool groundLinked; // every pair of nations is linked by land
    int minBuildings;
};

const ShippedMap kShippedMaps[] = {
    {"resources/maps/map002.ktm", 3, true, 15},      {"resources/maps/continent.qem", 4, true, 24},
    {"resources/maps/islands.qem", 4, false, 24},    {"resources/maps/duel.qem", 2, true, 12},
    {"resources/maps/large.qem", 4, true, 50},       {"tests/maps/fixture_roads.qem", 2, true, 10},
    {"tests/maps/fixture_islands.qem", 2, false, 6},
};

TEST_F(ShippedMapsTest, EveryMapLoadsConsistentAndStartsAGame)
{
    for (const ShippedMap& map : kShippedMaps) {
        SCOPED_TRACE(map.file);
        std::string path = RepoPath(map.file);
        ASSERT_TRUE(LoadMap(path));
        EXPECT_EQ(CheckLoadedMap(), "");

        const GameHeader* header = GetGameHeader();
        EXPECT_TRUE(IsShiftJis(header->mapTitle, sizeof header->mapTitle));
        EXPECT_NE(header->mapTitle[0], '\0');
        const char* comments = GetMapCommentPages();
        EXPECT_NE(comments[0], '\0');
        EXPECT_TRUE(IsShiftJis(comments, kCommentPageBytes));
        int buildings = 0;
        for (int i = 0; i < kBuildingCount; ++i) {
            const Building& b = GetBuildingTable()[i];
            buildings += b.kind != kNone8;
            if (b.kind != kNone8) {
                EXPECT_TRUE(IsShiftJis(b.name, sizeof b.name)) << i;
            }
        }
        EXPECT_GE(buildings, map.minBuildings);
        unsigned playing = 0;
        bool groundLinked = true;
        for (int n = 0; n < kNationCount; ++n) {
            if (!Plays(GetNationTable()[n]))
                continue;
            ++playing;
            for (int m = 0; m < kNationCount; ++m)
                if (m != n && Plays(GetNationTable()[m]))
                    groundLinked = groundLinked && MeasureReach(n + 1u, m + 1u).ground;
        }
        EXPECT_EQ(playing, map.nations);
        EXPECT_EQ(groundLinked, map.groundLinked);

        // The program's start path: open as a new game from a map.
        SetGameKind(kGameKindNone);
        ui.conditions = 0;
        ASSERT_EQ(OpenGameFile(kFileKindMap, path.c_str()), 1);
        EXPECT_EQ(ui.conditions, 1);
        EXPECT_EQ(ui.errors, 0);
        EXPECT_EQ(GetGameKind(), kGameKindFromMap);
        EXPECT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
        EXPECT_EQ(+header->started, 1);
        EXPECT_EQ(+header->turn, 1);
        char message[256];
        EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
        // Every playing nation starts with a capital, income and a way to
        // build for each of its domains.
        for (int n = 0; n < kNationCount; ++n) {
            const Nation& nation = GetNationTable()[n];
            if (!Plays(nation))
                continue;
            EXPECT_EQ(+nation.buildingCounts[0], 1) << "nation " << n + 1;
            EXPECT_NE(nation.capitalX, kNone8);
            EXPECT_TRUE(IsNationAlive(n + 1u)) << "nation " << n + 1;
        }
        ResetTurnState();
        SetGameKind(kGameKindNone);
    }
}

TEST_F(ShippedMapsTest, ScenarioFilesStartWithTheirParties)
{
    const char* const kScenarios[] = {
        "resources/maps/map002.qeg", "resources/maps/continent.qeg", "resources/maps/islands.qeg",
        "resources/maps/duel.qeg",   "resources/maps/large.qeg",     "tests/maps/fixture_roads.qeg",
    };
    for (const char* file : kScenarios) {
        SCOPED_TRACE(file);
        SetGameKind(kGameKindNone);
        ASSERT_EQ(OpenGameFile(kFileKindSavedGame, RepoPath(file).c_str()), 1);
        EXPECT_EQ(ui.errors, 0);
        const GameHeader* header = GetGameHeader();
        EXPECT_EQ(+header->started, 1);
        EXPECT_EQ(+header->turn, 1);
        EXPECT_EQ(+header->currentNation, 1);
        char message[256];
        EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
        unsigned parties[kNationCount] = {};
        for (int id = 0; id < kPartyCount; ++id) {
            const Party& p = GetPartyTable()[id];
            if (p.weapon == kNoWeapon) {
                // As destruction and a saved game leave an empty slot.
                EXPECT_EQ(std::memcmp(p.name, kEmptyPartyName, sizeof p.name), 0) << id;
                continue;
            }
            ++parties[id / kPartiesPerNation];
            const Weapon& w = GetWeaponTable()[p.weapon];
            EXPECT_EQ(+p.fuel, +w.fuel) << id;
            EXPECT_EQ(+p.ammunition, +w.ammunition) << id;
            EXPECT_EQ(+p.morale, 30) << id;
        }
        for (int n = 0; n < kNationCount; ++n)
            EXPECT_EQ(parties[n] > 0, Plays(GetNationTable()[n])) << "nation " << n + 1;
        // What the conditions dialog shows for a loaded game: each nation's
        // own anthem, and the name of a playing nation's production type.
        for (int n = 0; n < kNationCount; ++n) {
            const Nation& nation = GetNationTable()[n];
            EXPECT_EQ(+nation.musicTrack, n) << "nation " << n + 1;
            if (!Plays(nation))
                continue;
            char name[17];
            ASSERT_EQ(GetProductionTypeName(nation.productionType, name), 1) << "nation " << n + 1;
            EXPECT_EQ(
                std::string(nation.productionTypeName,
                            strnlen(nation.productionTypeName, sizeof nation.productionTypeName)),
                std::string(name))
                << "nation " << n + 1;
            EXPECT_NE(name[0], '\0') << "nation " << n + 1;
        }
        ResetTurnState();
        SetGameKind(kGameKindNone);
    }
}

TEST_F(ShippedMapsTest, StartUpMapIsAFirstGame)
{
    ASSERT_TRUE(LoadMap(RepoPath("resources/maps/map002.ktm")));
    const GameHeader* header = GetGameHeader();
    const char kTitle[] = "\x83\x41\x83\x59\x81\x5b\x83\x8b\x8a\x43\x8b\xac\x82\xcc\x90\xed\x82"
                          "\xa2"; /* アズール海峡の戦い */
    EXPECT_EQ(std::string(header->mapTitle), kTitle);
    const Nation* nations = GetNationTable();
    EXPECT_EQ(+nations[0].controller, kControllerHuman);
    EXPECT_EQ(+nations[1].controller, kControllerComputer);
    EXPECT_EQ(+nations[2].controller, kControllerComputer);
    EXPECT_EQ(+nations[3].controller, kControllerAbsent);
    // Land and sea to fight over: every pair is linked by land, and each
    // nation's navy reaches the others.
    for (unsigned n = 1; n <= 3; ++n) {
        for (unsigned m = 1; m <= 3; ++m) {
            if (m == n)
                continue;
            Reach reach = MeasureReach(n, m);
            EXPECT_TRUE(reach.ground) << n << "->" << m;
            EXPECT_TRUE(reach.sea) << n << "->" << m;
        }
    }
    // Neutral cities to take.
    int neutral = 0;
    for (int i = 0; i < kBuildingCount; ++i)
        neutral += GetBuildingTable()[i].owner == kNeutralNation;
    EXPECT_GE(neutral, 2);
}

TEST_F(ShippedMapsTest, IslandNationsMeetOnlyBySea)
{
    ASSERT_TRUE(LoadMap(RepoPath("tests/maps/fixture_islands.qem")));
    Reach reach = MeasureReach(1, 2);
    EXPECT_FALSE(reach.ground);
    EXPECT_TRUE(reach.sea);
    ASSERT_TRUE(LoadMap(RepoPath("resources/maps/islands.qem")));
    for (unsigned n = 1; n <= 4; ++n)
        for (unsigned m = 1; m <= 4; ++m)
            if (m != n) {
                EXPECT_FALSE(MeasureReach(n, m).ground) << n << "->" << m;
                EXPECT_TRUE(MeasureReach(n, m).sea) << n << "->" << m;
            }
}

TEST_F(ShippedMapsTest, RoadBitsFollowNeighbouringRoadsAndBuildings)
{
    ASSERT_TRUE(LoadMap(RepoPath("tests/maps/fixture_roads.qem")));
    struct Case {
        int x, y;
        unsigned terrain;
        unsigned roads;
    };
    const Case kCases[] = {
        // Bits: north-east 0x01, east 0x02, south-east 0x04, north-west 0x08,
        // west 0x10, south-west 0x20.
        {4, 10, kBuildingCapital, 0x02}, // capital: the road to its east
        {5, 10, 1, 0x12},                // west (capital) and east
        {10, 10, 1, 0x16},               // west, east and the branch south-east
        {11, 10, 1, 0x32},               // west, east and the branch south-west
        {10, 11, 1, 0x29},               // odd row: north-west, north-east, south-west
        {10, 12, 1, 0x05},               // north-east and the town south-east
        {10, 13, kBuildingCity, 0x08},   // the town: its road north-west
        {20, 10, 7, 0x12},               // the bridge: a river hex with a road
        {20, 11, 7, 0x00},               // the river beside it
        {35, 10, 1, 0x12},               // road end at the neutral city
        {36, 10, kBuildingCity, 0x10},
        {6, 9, 1, 0x00},
    };
    for (const Case& c : kCases) {
        const MapHex* hex = GetMapHex(c.x, c.y);
        EXPECT_EQ(+hex->terrain, c.terrain) << c.x << "," << c.y;
        EXPECT_EQ(+hex->roads, c.roads) << c.x << "," << c.y;
    }
    // Movement reads the bridge as road: a wheeled unit without the river
    // flag crosses there and nowhere else.
    const Weapon& truck = GetWeaponTable()[141];
    ASSERT_EQ(truck.abilityFlags & 0x80, 0);
    MoveRequest request = {};
    static MoveGrid grid;
    static MoveQueue queue;
    request.grid = &grid;
    request.queue = &queue;
    request.x = 5;
    request.y = 10;
    request.weapon = &truck;
    request.movePoints = 1000;
    request.nation = 1;
    request.ignoreZoneOfControl = 1;
    CalcMoveRange(&request);
    EXPECT_NE(grid.cells[10 * kMapSize + 21].total, kUnreached);
    EXPECT_EQ(grid.cells[11 * kMapSize + 20].total, kUnreached);
}

TEST_F(ShippedMapsTest, GameStartNeutralisesTheNationThatDoesNotPlay)
{
    std::string path = RepoPath("tests/maps/fixture_roads.qem");
    ASSERT_TRUE(LoadMap(path));
    const MapHex* capitalHex = GetMapHex(10, 40);
    ASSERT_NE(capitalHex->building, kNoBuilding);
    unsigned capital = capitalHex->building;
    EXPECT_EQ(+GetBuildingTable()[capital].kind, kBuildingCapital);
    EXPECT_EQ(+GetNationTable()[2].controller, kControllerNotParticipating);

    ASSERT_EQ(OpenGameFile(kFileKindMap, path.c_str()), 1);
    const Building& b = GetBuildingTable()[capital];
    EXPECT_EQ(+b.kind, kBuildingCity);
    EXPECT_EQ(+b.owner, kNeutralNation);
    EXPECT_EQ(+capitalHex->terrain, kBuildingCity);
    EXPECT_EQ(+capitalHex->owner, kNeutralNation);
    EXPECT_STREQ(b.name, kCityName);
    EXPECT_EQ(+GetMapHex(14, 40)->owner, kNeutralNation);
    char message[256];
    EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
}

TEST_F(ShippedMapsTest, ScenarioFixtureHousesAndPlacesItsParties)
{
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, RepoPath("tests/maps/fixture_roads.qeg").c_str()),
              1);
    const Party* parties = GetPartyTable();
    // Nation 1: a tank on a plain hex, a fighter and a supply truck in the
    // capital (housing flags 3, so both stowage flags).
    EXPECT_EQ(+parties[0].weapon, 66);
    EXPECT_EQ(+parties[0].x, 6);
    EXPECT_EQ(+parties[0].y, 9);
    EXPECT_EQ(+parties[0].machines, 10);
    EXPECT_EQ(+GetMapHex(6, 9)->party, 0);
    for (int id : {1, 2}) {
        EXPECT_EQ(parties[id].flags & (kPartyStowed | kPartyStowedHousing2),
                  kPartyStowed | kPartyStowedHousing2)
            << id;
        EXPECT_EQ(+parties[id].x, 4);
        EXPECT_EQ(+parties[id].y, 10);
    }
    EXPECT_EQ(+parties[2].machines, 5);
    const Building& capital = GetBuildingTable()[GetMapHex(4, 10)->building];
    EXPECT_EQ(+capital.parties[0], 1);
    EXPECT_EQ(+capital.parties[1], 2);
    // Nation 2 starts at id 40.
    EXPECT_EQ(+parties[40].weapon, 6);
    EXPECT_EQ(+parties[41].weapon, 69);
    EXPECT_EQ(+GetMapHex(39, 29)->party, 41);
    EXPECT_EQ(+parties[42].weapon, kNoWeapon);
}

// The checker itself: faults put into a good map are found.
TEST_F(ShippedMapsTest, ConsistencyCheckFindsBrokenMaps)
{
    std::string path = RepoPath("resources/maps/map002.ktm");
    ASSERT_TRUE(LoadMap(path));
    ASSERT_EQ(CheckLoadedMap(), "");
    unsigned capital = 0;
    for (unsigned i = 0; i < static_cast<unsigned>(kBuildingCount); ++i) {
        const Building& b = GetBuildingTable()[i];
        if (b.owner == 1 && b.kind == kBuildingCapital)
            capital = i;
    }
    Building& c = GetBuildingTable()[capital];
    GetMapHex(c.x, c.y)->terrain = 1;
    EXPECT_NE(CheckLoadedMap(), "");

    ASSERT_TRUE(LoadMap(path));
    GetBuildingTable()[capital].ownIndex = 199;
    EXPECT_NE(CheckLoadedMap(), "");

    ASSERT_TRUE(LoadMap(path));
    MapHex* hex = GetMapHex(0, 0);
    hex->roads = 0x08; // a road into the sea that nothing answers
    EXPECT_NE(CheckLoadedMap(), "");

    // Without its naval bases a coastal nation cannot build ships.
    ASSERT_TRUE(LoadMap(path));
    for (int i = 0; i < kBuildingCount; ++i) {
        Building& b = GetBuildingTable()[i];
        if (b.owner == 1 && b.kind == kBuildingNavalBase)
            b.productionMask = 0;
    }
    EXPECT_NE(CheckLoadedMap(), "");
}

} // namespace

// A file is checked as a whole before it replaces the live tables: every
// cross-reference the rules keep, and a game that can be played on. Each
// hostile file below passes the field-by-field checks and is refused with the
// tables untouched; the consistent file it was made from is accepted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data_file_fixtures.h"
#include "model/capture.h"
#include "model/economy.h"
#include "model/labels.h"
#include "rules_fixture.h"

namespace {

using fixtures::Bytes;

constexpr uint8_t kPlain = 1;
constexpr uint8_t kTank = 66;
constexpr uint8_t kTransportShip = 202; // carries 6
constexpr uint8_t kPlaceholderRow = 235;

// Parties and buildings of the base game.
constexpr unsigned kCapital = 0;      // nation 1, capacity 4, stores kStored
constexpr unsigned kEnemyCity = 1;    // nation 2
constexpr unsigned kStored = 1;       // nation 1, in the capital
constexpr unsigned kOpen = 2;         // nation 1, on the map
constexpr unsigned kShip = 3;         // nation 1, carries kRider
constexpr unsigned kRider = 4;        // nation 1, aboard kShip
constexpr unsigned kEnemy = 40;       // nation 2, on the map
constexpr unsigned kEnemyStored = 41; // nation 2, in its city

// SetUp builds a small consistent game in the live tables, saves it and keeps the file's bytes in
// gameBytes. The tests then load those bytes as they are, after further play, or with one thing
// spoilt, and look at the return value and at the tables. Because the starting file is known to be
// good, a refusal can be put down to the one change made.
class LoaderConsistencyTest : public rules_fixture::RulesTest {
protected:
    fixtures::ScratchFolder scratch;
    Bytes gameBytes;
    // Slot of the label stuck on kOpen. It is worked out in SetUp, so the cases that use it
    // capture this.
    unsigned partyLabel = 0;

    void SetUp() override
    {
        RulesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        GameHeader* h = GetGameHeader();
        h->mapSize = kMapSize;
        h->turn = 4;
        h->turnLimit = 30;
        h->currentNation = 1;
        h->started = 1;
        h->phase = 4;
        h->partyLimit = 40;
        SetUpNations(kControllerComputer, {1, 2});
        FillMap(kPlain);
        // i % kMapSize is the column, so columns 31 and up become sea. The ship placed at x = 35
        // needs that. The fill comes before the buildings because a later one would put plain
        // under them, and a building's kind has to match its hex's terrain.
        for (int i = 0; i < kHexCount; ++i)
            GetMapHexTable()[i].terrain = (i % kMapSize) > 30 ? 8 : kPlain; // sea in the east
        AddBuilding(kCapital, kBuildingCapital, 1, 5, 5, "Capital");
        AddBuilding(kEnemyCity, kBuildingCity, 2, 20, 20, "Far city");
        GetBuildingTable()[kCapital].named = 1;
        // Set before AutoLabelVictoryBuildings runs below, which gives the capital the automatic
        // label that several cases start from.
        GetBuildingTable()[kCapital].victoryTarget = 1;
        AddStoredParty(kStored, kCapital);
        AddParty(kOpen, 6, 6, kTank);
        AddParty(kShip, 35, 10, kTransportShip);
        AddCargo(kRider, kShip);
        AddParty(kEnemy, 21, 21, kTank);
        AddStoredParty(kEnemyStored, kEnemyCity);
        AutoLabelVictoryBuildings();
        partyLabel = MakeLabelSlot(0, kLabelKindParty, 0);
        Label& label = GetLabelTable()[partyLabel];
        // A party label stores the party's id plus one, so kOpen, party 2, is stored as 3.
        label.target = kOpen + 1;
        label.isHexLabel = 0;
        label.owner = 1;
        label.subject = kTank;
        label.weaponType = GetWeaponTable()[kTank].weaponType;
        // The position in labels[] matters as well as the value: the same slot number under
        // labels[1] is refused as a label of another group.
        GetPartyTable()[kOpen].labels[0] = static_cast<uint8_t>(partyLabel);
        // The rules must hold before the save. If the base game were already broken, every hostile
        // case would be refused for the wrong reason.
        ASSERT_EQ(Broken(), "");

        const std::string path = scratch.Path("base.qeg");
        ASSERT_EQ(WriteGameSaveFiles(path.c_str()), 1);
        gameBytes = fixtures::ReadBytes(path);
    }

    // Writes the bytes to a scratch file and loads that, so the whole file path is exercised.
    // Returns 1 when the game is accepted and 0 when it is refused. The same file name is used
    // again on each call.
    int Load(const Bytes& bytes)
    {
        const std::string path = scratch.Path("try.qeg");
        fixtures::WriteBytes(path, bytes);
        return LoadGameFile(path.c_str(), nullptr);
    }
};

TEST_F(LoaderConsistencyTest, TheConsistentGameIsAccepted)
{
    // The tables are emptied so that what is checked after the load comes from the file and not
    // from SetUp. The weapon table is then read again, because the load judges parties by their
    // weapon rows.
    ClearGameTables();
    ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
    ASSERT_EQ(Load(gameBytes), 1);
    EXPECT_EQ(Broken(), "");
    EXPECT_EQ(GetPartyTable()[kRider].carrier, kShip);
}

TEST_F(LoaderConsistencyTest, GamesPlayedOnFromTheCapitalsAutomaticLabelLoad)
{
    // The capital's automatic victory label goes in play; the games saved
    // afterwards load again.
    ASSERT_NE(GetBuildingTable()[kCapital].autoLabel, 0);
    // autoLabel holds the slot plus one, with 0 for no label, so it is checked against 0 before
    // one is taken off.
    const unsigned slot = GetBuildingTable()[kCapital].autoLabel - 1u;
    // Each way is a name and an action that takes the label out of play. The slot is captured by
    // value and stays right for each of them, since every pass begins by loading the same base
    // game.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the label removed",
         [slot] { ASSERT_EQ(StickBuildingLabel(slot, kNoBuilding, nullptr, 0, nullptr, 0), 1); }},
        {"the capital taken", [] { CaptureSiteBy(kCapital, 2); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        // Starts each way from the base game, so the label lost in the first does not spoil the
        // second.
        ASSERT_EQ(Load(gameBytes), 1);
        way.second();
        ASSERT_EQ(Broken(), "");
        const std::string path = scratch.Path("played.qeg");
        ASSERT_EQ(WriteGameSaveFiles(path.c_str()), 1);
        const Bytes saved = fixtures::ReadBytes(path);
        // The base game, whose capital has an automatic label, goes back in between. The 0 found
        // after the next load can then only have come from the saved file.
        ASSERT_EQ(Load(gameBytes), 1);
        EXPECT_EQ(Load(saved), 1);
        EXPECT_EQ(GetBuildingTable()[kCapital].autoLabel, 0);
    }
}

TEST_F(LoaderConsistencyTest, HostileGamesAreRefusedWithTheTablesUntouched)
{
    struct Case {
        const char* what;
        std::function<void(GameFile&)> spoil;
    };
    // Hexes are stored row by row, so (9, 9) is entry 9 * kMapSize + 9. The return type is spelled
    // out as a reference because a deduced one would be a copy, and the edit would be lost.
    const auto hex = [](GameFile& g, int x, int y) -> MapHex& { return g.hexes[y * kMapSize + x]; };
    const std::vector<Case> cases = {
        {"a building storing an empty slot",
         [](GameFile& g) { g.buildings[kCapital].parties[1] = 30; }},
        {"a building storing a party on the map",
         [](GameFile& g) { g.buildings[kCapital].parties[1] = kOpen; }},
        {"a party carrying one that is not aboard it",
         [](GameFile& g) {
             // The count is raised together with the new id, so the two agree and the only thing
             // wrong is that kOpen is not aboard the ship.
             g.parties[kShip].cargo[1] = kOpen;
             g.parties[kShip].cargoCount = 2;
         }},
        {"a cargo count that differs from the ids",
         [](GameFile& g) { g.parties[kShip].cargoCount = 2; }},
        {"a label naming the wrong party",
         [this](GameFile& g) { g.labels[partyLabel].target = kStored + 1; }},
        {"a party naming a label of another group",
         [this](GameFile& g) {
             // The label moves from one group to the other and is not named twice, which would be
             // a second fault.
             g.parties[kOpen].labels[0] = kNone8;
             g.parties[kOpen].labels[1] = static_cast<uint8_t>(partyLabel);
         }},
        {"a hex naming an empty party slot", [hex](GameFile& g) { hex(g, 9, 9).party = 20; }},
        {"a hex naming a building that stands elsewhere",
         [hex](GameFile& g) { hex(g, 9, 9).building = kEnemyCity; }},
        {"a building whose kind differs from its hex's terrain",
         [hex](GameFile& g) { hex(g, 5, 5).terrain = kPlain; }},
        {"a party stored past its building's capacity",
         [](GameFile& g) { g.buildings[kCapital].capacity = 0; }},
        {"an enemy party stored in a nation's building",
         [hex](GameFile& g) {
             // The enemy tank moves from its hex into nation 1's capital.
             g.parties[kEnemy].x = 5;
             g.parties[kEnemy].y = 5;
             g.parties[kEnemy].flags = kPartyStowed;
             // The old hex lets go of the tank and the capital, with room for 4, has a place for
             // it. Only the owner is then at odds.
             hex(g, 21, 21).party = kNoParty;
             g.buildings[kCapital].parties[1] = kEnemy;
         }},
        {"a party of a placeholder weapon row",
         [](GameFile& g) { g.parties[kOpen].weapon = kPlaceholderRow; }},
        {"a party with no cargo room carrying one",
         [](GameFile& g) { g.parties[kShip].weapon = kTank; }},
        {"phase 255 in a started game", [](GameFile& g) { g.gameHeader.phase = kNone8; }},
        {"current nation 0 in a started game", [](GameFile& g) { g.gameHeader.currentNation = 0; }},
        {"turn limit 0", [](GameFile& g) { g.gameHeader.turnLimit = 0; }},
        {"funds above the game's limit", [](GameFile& g) { g.nations[0].funds = kFundsLimit + 1; }},
        {"funds of 0xFFFFFFFF", [](GameFile& g) { g.nations[1].funds = 0xFFFFFFFFu; }},
        {"a building count that differs from the buildings",
         [](GameFile& g) { g.nations[0].buildingCounts[0] = 2; }},
        {"a party stored in a slot past its building's capacity",
         [](GameFile& g) {
             Building& b = g.buildings[kCapital];
             // Makes sure that parties[b.capacity] below is still inside the array: with a
             // capacity of 4 it is the fifth slot.
             ASSERT_LT(b.capacity, kBuildingPartySlots);
             // The party is moved, not copied, so the number stored stays within the capacity and
             // only its slot lies past it.
             b.parties[0] = kNoParty;
             b.parties[b.capacity] = kStored;
         }},
        {"an automatic victory label on a free slot",
         [](GameFile& g) {
             // SetUp marked one victory building, which took the first victory slot of nation 1,
             // so the second is free.
             g.buildings[kCapital].autoLabel = MakeLabelSlot(0, kLabelKindVictory, 1) + 1;
         }},
        {"an automatic victory label of another nation",
         [](GameFile& g) {
             // Nation 2's victory label on nation 1's capital is a label of
             // its own; the capital's automatic label is nation 1's.
             const unsigned own = g.buildings[kCapital].autoLabel - 1u;
             const unsigned other = MakeLabelSlot(1, kLabelKindVictory, 0);
             g.labels[other] = g.labels[own];
             g.labels[other].owner = 2;
             g.buildings[kCapital].autoLabel = static_cast<uint8_t>(other + 1);
         }},
        {"an automatic victory label naming another building",
         [](GameFile& g) {
             const unsigned own = g.buildings[kCapital].autoLabel - 1u;
             Label& label = g.labels[own];
             // Position and owner follow the target, so the label agrees with the city it names.
             // What is wrong is that the capital still claims it.
             label.target = kEnemyCity;
             label.x = g.buildings[kEnemyCity].x;
             label.y = g.buildings[kEnemyCity].y;
             label.owner = 2;
         }},
        {"an automatic victory label on a party label",
         [this](GameFile& g) {
             // The slot is in use and its label is sound, but it is of the party kind and not the
             // victory kind.
             g.buildings[kCapital].autoLabel = static_cast<uint8_t>(partyLabel + 1);
         }},
    };
    for (const Case& c : cases) {
        Bytes bytes = gameBytes;
        // The image points into the copied bytes, so spoil edits the very data that Load writes
        // out. gameBytes itself stays intact for the next case.
        GameFile* image = reinterpret_cast<GameFile*>(bytes.data());
        c.spoil(*image);
        // Taken afresh for each case, so that a file wrongly accepted earlier does not make the
        // later comparisons fail too.
        const Bytes before = fixtures::SnapshotTables();
        EXPECT_EQ(Load(bytes), 0) << c.what;
        EXPECT_TRUE(fixtures::SnapshotTables() == before) << c.what;
        // The same image is handed over directly, without a file, to show that the refusal does
        // not depend on the file reading that comes before.
        EXPECT_EQ(ApplyGameSections(image), 0) << c.what;
        EXPECT_TRUE(fixtures::SnapshotTables() == before) << c.what;
    }
}

TEST_F(LoaderConsistencyTest, HostileMapsAreRefused)
{
    // The base game's map sections written as a map file.
    MapFile map = {};
    const GameFile& game = *reinterpret_cast<const GameFile*>(gameBytes.data());
    std::memcpy(map.header.magic, GetFileKindMagic(kDataFileMap), 8);
    map.header.code = kFileCodeMap;
    map.gameHeader = game.gameHeader;
    std::memcpy(map.buildings, game.buildings, sizeof map.buildings);
    std::memcpy(map.nations, game.nations, sizeof map.nations);
    std::memcpy(map.hexes, game.hexes, sizeof map.hexes);
    std::memcpy(map.mapLabels, game.mapLabels, sizeof map.mapLabels);
    const std::string path = scratch.Path("base.qem");
    fixtures::WriteBytes(path, &map, sizeof map);
    // Proves that the unspoilt map loads, so the refusals below come from the single change in
    // each case.
    ASSERT_EQ(LoadMapFile(path.c_str(), nullptr), 1) << "parties and counts are made afresh";

    struct Case {
        const char* what;
        std::function<void(MapFile&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a building whose kind differs from its hex's terrain",
         [](MapFile& m) { m.hexes[5 * kMapSize + 5].terrain = kPlain; }},
        {"a hex naming a building that stands elsewhere",
         [](MapFile& m) { m.hexes[9 * kMapSize + 9].building = kEnemyCity; }},
        {"a building whose hex names another",
         [](MapFile& m) { m.hexes[5 * kMapSize + 5].building = kNoBuilding; }},
        {"a hex owner that differs from its building's",
         [](MapFile& m) { m.hexes[20 * kMapSize + 20].owner = 1; }},
    };
    for (const Case& c : cases) {
        MapFile spoilt = map;
        c.spoil(spoilt);
        fixtures::WriteBytes(path, &spoilt, sizeof spoilt);
        const Bytes before = fixtures::SnapshotTables();
        EXPECT_EQ(LoadMapFile(path.c_str(), nullptr), 0) << c.what;
        EXPECT_TRUE(fixtures::SnapshotTables() == before) << c.what;
    }
}

} // namespace

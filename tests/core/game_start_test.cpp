// Game start and load: the set-up of a new game's tables, the opening flow
// and the start of a network game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/capture.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/phases.h"

namespace {

// Runs the set-up and the opening of games without windows and, but for one test, without files.
// The fixture puts a recording UI behind the game UI port, two scripted loaders behind the start
// hooks and recorders behind the network hooks. An opening then passes from loader through table
// set-up to the UI, and the tests compare the resulting tables and the recorded calls, often in
// exact order. File-level variables steer the loaders and collect what they saw; SetUp resets them
// before each test.
const char kCapitalName[] = "\x8e\xf1\x93\x73"; /* 首都 */
const char kCityName[] = "\x93\x73\x8e\x73";    /* 都市 */

// Each recorded call is one string made of a short tag and the arguments, for example scroll5,5,1,
// so a whole opening can be compared as a list. The questions put to the player are answered from
// the members below, which a test sets beforehand.
struct RecordingUi : GameUiPort {
    std::vector<std::string> calls;
    // 1 lets the opening go on and 0 stands for the player cancelling; the same holds for
    // conditionsAnswer.
    int saveAnswer = 1;
    int conditionsAnswer = 1;
    // The path that the file dialogs pretend was chosen. While it is empty both dialogs answer 0,
    // as if cancelled. An opening also writes it through SetSelectedFilePath, so a path from an
    // earlier call stays until a test clears it.
    std::string selected;
    int chooseAnswer = 1;

    void Add(const std::string& s) { calls.push_back(s); }
    int Count(const std::string& s) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == s ? 1 : 0;
        return n;
    }
    int ErrorMessageBox(int code, const char* tag) override
    {
        // A null tag adds nothing, so the string error102 also shows that no caption was passed.
        Add("error" + std::to_string(code) + (tag ? tag : ""));
        return kIdOk;
    }
    // Sent: the turn step runs inside the caller; posted: after it returns.
    void StartNextTurn() override { Add("1135"); }
    void PostNextTurn() override { Add("post1135"); }
    void ShowGameWindows(int show) override { Add("show" + std::to_string(show)); }
    void ScrollToHex(int x, int y, int force) override
    {
        Add("scroll" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(force));
    }
    // Keeps the phase state as it was when the cursor was reset. That call comes before the
    // windows open, so the value shows whether the state had been set by then. It stays -1 if the
    // call never came.
    int phaseWordAtCursorReset = -1;
    void ResetMapCursor() override
    {
        Add("resetCursor");
        phaseWordAtCursorReset = GetPhaseState();
    }
    int SaveGameCommand(int command) override
    {
        Add("save" + std::to_string(command));
        return saveAnswer;
    }
    void CloseGame() override { Add("close"); }
    int SelectGameFileToOpen() override
    {
        Add("selectGame");
        return selected.empty() ? 0 : 1;
    }
    int SelectMapFileToOpen() override
    {
        Add("selectMap");
        return selected.empty() ? 0 : 1;
    }
    void SetSelectedFilePath(const char* path) override { selected = path; }
    const char* GetSelectedFilePath() override { return selected.c_str(); }
    int ChooseChargeSite() override
    {
        Add("charge");
        return chooseAnswer;
    }
    int RunGameConditionsDialog(int resumed) override
    {
        Add("conditions" + std::to_string(resumed));
        return conditionsAnswer;
    }
    int BuildMapImages(const char* path, int raw) override
    {
        Add(std::string("images:") + path);
        return 1;
    }
    void ZoomIn() override { Add("zoom"); }
    void SetUpMapGeometry(int mapSize, int hexSize) override
    {
        Add("geometry" + std::to_string(mapSize) + "," + std::to_string(hexSize));
    }
    void BuildMainTitle(int kind) override { Add("title" + std::to_string(kind)); }
    void SetViewFrameTitle() override { Add("viewTitle"); }
    void BuildLabelGrid() override { Add("labelGrid"); }
    int OpenChildWindow(int index) override
    {
        Add("open" + std::to_string(index));
        return 1;
    }
    void OpenDefaultWindows() override { Add("defaults"); }
};

// The map the scripted loader "reads": two playing nations, one absent and
// one not participating, each with a capital, plus bases and a neutral city.
int gLoads = 0;
// 0 makes both scripted loaders fail.
int gLoadResult = 1;
std::string gLoadedPath;
int gHost = 0;
std::vector<std::string> gNetSent;

// Writes a building record and its hex so that they agree on kind, owner and index. The remaining
// values are deliberately unlike a kind's defaults, which lets a test tell a building that the
// set-up filled in from one it left alone.
void PlaceBuilding(int index, uint8_t kind, uint8_t owner, int x, int y, const char* name)
{
    Building& b = GetBuildingTable()[index];
    b.kind = kind;
    b.owner = owner;
    b.x = static_cast<uint8_t>(x);
    b.y = static_cast<uint8_t>(y);
    // An income of 7 and 9 in the next five fields mean untouched. After the set-up a capital has
    // income 500 and vision 5, while the neutral city still shows 7 and 9.
    b.income = 7;
    b.vision = 9;
    b.housing = 9;
    b.capacity = 9;
    b.productionMask = 9;
    b.victoryTarget = 1;
    // All marks start set, so a cleared one is visible as 0.
    b.named = b.lost = b.autoLabel = b.nameShown = 1;
    std::memset(b.name, 0, sizeof b.name);
    // The length is capped at the field's size; a name that fills it has no NUL, which is why
    // readers of the field use strnlen too.
    std::memcpy(b.name, name, strnlen(name, sizeof b.name));
    MapHex* hex = GetMapHex(x, y);
    hex->terrain = kind;
    hex->owner = owner;
    hex->building = static_cast<uint8_t>(index);
}

// Stands in for the map loader: it counts the call, notes the path and fills the tables. Some
// values are wrong on purpose, such as the party limit 99, the building counts 77 and 55 and the
// music track 9, because the set-up has to replace them.
int LoadTestMap(const char* path)
{
    ++gLoads;
    gLoadedPath = path;
    // Fails before any table is written, so a failed load leaves the game data as it was.
    if (!gLoadResult)
        return 0;
    GameHeader* h = GetGameHeader();
    h->partyLimit = 99;
    h->mapSize = 48;
    h->turnLimit = 30;
    h->started = 0;
    h->buildingCounts[0] = 77;
    const uint8_t controllers[4] = {kControllerHuman, kControllerComputer, kControllerAbsent,
                                    kControllerNotParticipating};
    for (int i = 0; i < 4; ++i) {
        Nation& n = GetNationTable()[i];
        n.controller = controllers[i];
        n.allianceMask = static_cast<uint8_t>(1u << i);
        n.partySlots = 40;
        n.funds = 10000;
        n.musicTrack = 9;
        n.buildingCounts[0] = 55;
    }
    // Buildings 0 and 2 carry the stock capital name with a number, the others names of their own
    // or none. When their owners do not play, building 2 is renamed to the stock city name, while
    // Yellowgate keeps its name although it becomes a city as well.
    std::string capitalOne = std::string(kCapitalName) + "1";
    PlaceBuilding(0, kBuildingCapital, 1, 5, 5, capitalOne.c_str());
    PlaceBuilding(1, kBuildingCapital, 2, 40, 40, "Redhold");
    PlaceBuilding(2, kBuildingCapital, 3, 5, 40, capitalOne.c_str());
    PlaceBuilding(3, kBuildingCapital, 4, 40, 5, "Yellowgate");
    PlaceBuilding(4, kBuildingAirBase, 3, 8, 40, "");
    PlaceBuilding(5, kBuildingNavalBase, 1, 6, 9, "");
    PlaceBuilding(6, kBuildingCity, kNeutralNation, 20, 20, "");
    // From here on come leftovers that a new game must drop: a party on a hex, its weapon, a label
    // link and a party's label entry.
    GetMapHex(3, 3)->party = 4;
    GetPartyTable()[4].weapon = 2;
    GetMapLabelTable()[3].link = 12;
    GetMapLabelTable()[3].byte38 = 0;
    GetPartyTable()[7].labels[2] = 1;
    return 1;
}

// Uses the map above and then moves it into the middle of a game: turn 6, nation 2 acting in phase
// 4, with a party and a war record that resuming has to keep.
int LoadTestGame(const char* path)
{
    ++gLoads;
    gLoadedPath = path;
    if (!gLoadResult)
        return 0;
    LoadTestMap(path);
    // LoadTestMap counted this load a second time; one load must count once.
    gLoads--;
    GameHeader* h = GetGameHeader();
    h->started = 1;
    h->turn = 6;
    h->currentNation = 2;
    h->phase = 4;
    GetPartyTable()[3].weapon = 2;
    GetWarRecordTable()[5].kills = 3;
    return 1;
}

class GameStartTest : public ::testing::Test {
protected:
    // A member, so every test starts with an empty call list. TearDown takes it out of the port
    // before the object is destroyed.
    RecordingUi ui;
    GameUiPort* oldUi = nullptr;
    NetPlayHooks oldNet{};
    GameStartHooks oldHooks{};

    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldUi = SetGameUi(&ui);
        oldNet = gNetPlayHooks;
        oldHooks = gGameStartHooks;
        // These variables outlive the fixture object, so what one test left in them has to be
        // reset for the next.
        gLoads = 0;
        gLoadResult = 1;
        gLoadedPath.clear();
        gHost = 0;
        gNetSent.clear();
        gGameStartHooks.LoadMapFile = LoadTestMap;
        gGameStartHooks.LoadGameFile = LoadTestGame;
        // The hooks are plain function pointers, so these lambdas can capture nothing. That is why
        // the host flag and the list of sent messages are file-level variables and not members.
        gNetPlayHooks.IsSessionHost = [] { return gHost; };
        gNetPlayHooks.GetOwnPlayerIndex = [] { return 0u; };
        gNetPlayHooks.SendNetPhaseChange = [](uint8_t n, uint8_t p, uint8_t t) {
            gNetSent.push_back("send" + std::to_string(n) + "," + std::to_string(p) + "," +
                               std::to_string(t));
        };
        gNetPlayHooks.SetNetBusy = [](unsigned bit, int on) {
            gNetSent.push_back("busy" + std::to_string(bit) + "," + std::to_string(on));
        };
        // With no game running, an opening does not ask first whether to save one.
        SetGameKind(kGameKindNone);
        SetLoadedFileKind(0);
    }
    void TearDown() override
    {
        SetGameKind(kGameKindNone);
        ResetPhaseFlags();
        SetGameUi(oldUi);
        gNetPlayHooks = oldNet;
        gGameStartHooks = oldHooks;
        ResetTurnState();
        FreeGameData();
    }
};

TEST_F(GameStartTest, SetUpBuildingsMakesAbsentNationsNeutralAndCapitalsCities)
{
    // The scripted map gives every building an owner or makes it neutral, so the table below
    // covers a building of a playing nation, of an absent one, of one not participating, and one
    // that was neutral from the start.
    LoadTestMap("m");
    // A label left from before: the set-up clears every label.
    Label& old = GetLabelTable()[50];
    old.target = 3;
    old.owner = 2;
    SetUpBuildings();
    struct Expect {
        int index;
        uint8_t kind, owner;
        uint16_t income;
        uint8_t vision, housing, capacity, mask;
        // Null means that the name is not checked.
        const char* name;
        uint8_t flags; // bytes 27 and 60..63
    } expects[] = {
        {0, kBuildingCapital, 1, 500, 5, 3, 6, 2, nullptr, 1},
        {1, kBuildingCapital, 2, 500, 5, 3, 6, 2, "Redhold", 1},
        {2, kBuildingCity, kNeutralNation, 300, 6, 1, 4, 0, kCityName, 0}, // absent
        {3, kBuildingCity, kNeutralNation, 300, 6, 1, 4, 0, "Yellowgate", 0},
        {4, kBuildingAirBase, kNeutralNation, 7, 9, 9, 9, 9, "", 0}, // neutral: kept
        {5, kBuildingNavalBase, 1, 0, 2, 3, 4, 4, "", 1},
        {6, kBuildingCity, kNeutralNation, 7, 9, 9, 9, 9, "", 1}, // always neutral: untouched
    };
    for (const Expect& e : expects) {
        const Building& b = GetBuildingTable()[e.index];
        // The set-up changes kind and owner in two places, the record and the hex, and both have
        // to end up the same.
        const MapHex* hex = GetMapHex(b.x, b.y);
        EXPECT_EQ(b.kind, e.kind) << e.index;
        EXPECT_EQ(hex->terrain, e.kind) << e.index;
        EXPECT_EQ(b.owner, e.owner) << e.index;
        EXPECT_EQ(hex->owner, e.owner) << e.index;
        EXPECT_EQ(+b.income, e.income) << e.index;
        EXPECT_EQ(b.vision, e.vision) << e.index;
        EXPECT_EQ(b.housing, e.housing) << e.index;
        EXPECT_EQ(b.capacity, e.capacity) << e.index;
        EXPECT_EQ(b.productionMask, e.mask) << e.index;
        if (e.name) {
            EXPECT_EQ(std::string(b.name, strnlen(b.name, sizeof b.name)), e.name) << e.index;
        }
        EXPECT_EQ(b.victoryTarget, e.flags) << e.index;
        // The sum is 3 when all three marks are still set and 0 when all are cleared. autoLabel is
        // left out because it holds a label number, checked further down.
        EXPECT_EQ(b.named + b.lost + b.nameShown, 3 * e.flags) << e.index;
    }
    const GameHeader* h = GetGameHeader();
    // Only nations 1 and 2 keep a capital, so the 77 from the file becomes 2. The cities are
    // buildings 2, 3 and 6; the neutral ones count here.
    EXPECT_EQ(h->buildingCounts[0], 2);
    EXPECT_EQ(h->buildingCounts[1], 3);
    EXPECT_EQ(GetNationTable()[0].buildingCounts[0], 1);
    EXPECT_EQ(GetNationTable()[0].buildingCounts[4], 1);
    EXPECT_EQ(GetNationTable()[2].buildingCounts[0], 0);
    EXPECT_EQ(old.target, kLabelTargetFree) << "every label cleared";
    // A local game: each nation's victory buildings get its automatic
    // victory labels, in building order.
    const Building* b = GetBuildingTable();
    // The field holds the label slot plus one, which leaves 0 free to mean no label. Building 5 is
    // nation 1's second victory building and so gets index 1. FindBuildingLabel gives the slot
    // itself, without the one added.
    EXPECT_EQ(b[0].autoLabel, MakeLabelSlot(0, kLabelKindVictory, 0) + 1);
    EXPECT_EQ(b[1].autoLabel, MakeLabelSlot(1, kLabelKindVictory, 0) + 1);
    EXPECT_EQ(b[5].autoLabel, MakeLabelSlot(0, kLabelKindVictory, 1) + 1);
    EXPECT_EQ(FindBuildingLabel(5), MakeLabelSlot(0, kLabelKindVictory, 1));

    // The network variant of the label marks: no automatic labels, and the
    // nations' victory targets dropped.
    GetGameModeBlock()->localGame = 0;
    SetUpBuildings();
    EXPECT_EQ(b[5].victoryTarget, 0);
    EXPECT_EQ(b[5].autoLabel, 0);
    EXPECT_EQ(FindBuildingLabel(5), kNoLabelSlot);
    EXPECT_EQ(b[6].victoryTarget, 1) << "the neutral one keeps its mark";
}

// Unlike SetUpBuildings, this also gives buildings that were always neutral the defaults of their
// kind: the city goes from income 7 to 300 and from vision 9 to 6, and the air base's mask from 9
// to 1.
TEST_F(GameStartTest, InitBuildingsFromDefaultsCoversNeutralBuildings)
{
    LoadTestMap("m");
    InitBuildingsFromDefaults();
    const Building& neutral = GetBuildingTable()[6];
    EXPECT_EQ(+neutral.income, 300);
    EXPECT_EQ(neutral.vision, 6);
    EXPECT_EQ(GetBuildingTable()[4].productionMask, 1);
    // The map places buildings 0 to 6, so 9 is an unused record and must not be given a kind.
    EXPECT_EQ(GetBuildingTable()[9].kind, kNone8) << "empty records stay empty";
}

TEST_F(GameStartTest, ResetStateForNewMapRecountsAndClearsLinks)
{
    LoadTestMap("m");
    ResetStateForNewMap();
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->partyLimit, 40);
    // All four capitals count, since this step only recounts what the map holds. Turning the
    // capitals of nations that do not play into cities is the work of SetUpBuildings.
    EXPECT_EQ(h->buildingCounts[0], 4);
    EXPECT_EQ(h->buildingCounts[1], 1);
    EXPECT_EQ(h->buildingCounts[2], 1);
    EXPECT_EQ(h->buildingCounts[4], 1);
    EXPECT_EQ(GetNationTable()[0].buildingCounts[0], 1) << "55 from the file replaced";
    EXPECT_EQ(GetNationTable()[2].buildingCounts[2], 1);
    // Taken from building 1, nation 2's capital at (40, 40); the loader does not set the nation's
    // own coordinates.
    EXPECT_EQ(GetNationTable()[1].capitalX, 40);
    EXPECT_EQ(GetNationTable()[1].capitalY, 40);
    // The references to parties and labels are emptied with the none values, not with 0, because 0
    // is a valid index.
    EXPECT_EQ(GetMapHex(3, 3)->party, kNoParty);
    EXPECT_EQ(GetMapLabelTable()[3].link, kNone8);
    EXPECT_EQ(GetMapLabelTable()[3].byte38, kNone8);
    EXPECT_EQ(GetPartyTable()[7].labels[2], kNone8);
}

TEST_F(GameStartTest, BuildingSlotOfKind)
{
    // The argument is the kind less ten in unsigned arithmetic. Kind 0 wraps to 0xFFFFFFF6 and
    // kind 255 gives 245; like 5, the first value past the slots, both fall back to slot 0.
    struct Case {
        unsigned kindMinus10, slot;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {245, 0}, {0xFFFFFFF6u, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BuildingSlotOfKind(c.kindMinus10), c.slot) << c.kindMinus10;
}

TEST_F(GameStartTest, OpeningAMapStartsANewGame)
{
    // Three leftovers to overwrite: a kill count, fog switched on, and a setting of 2 that must
    // switch the fog off.
    GetWarRecordTable()[3].kills = 9;
    GetSettings()->scoutFlag = 2;
    GetGameHeader()->fogOfWar = 1;
    ASSERT_EQ(OpenGameFile(kFileKindMap, "C:\\maps\\a.ktm"), 1);
    EXPECT_EQ(gLoadedPath, "C:\\maps\\a.ktm");
    EXPECT_EQ(ui.selected, "C:\\maps\\a.ktm");
    // Although a map was opened, the loaded file now counts as a saved game, while the game kind
    // still records that it came from a map.
    EXPECT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
    EXPECT_EQ(GetGameKind(), kGameKindFromMap);
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->partyLimit, 40) << "whatever the map held";
    EXPECT_EQ(h->started, 1);
    EXPECT_EQ(h->turn, 1);
    EXPECT_EQ(h->currentNation, 1);
    EXPECT_EQ(h->phase, 0);
    EXPECT_EQ(h->fogOfWar, 0) << "ScoutFlag 2 turns fog off";
    EXPECT_EQ(+GetWarRecordTable()[3].kills, 0);
    // The map brought a weapon for party 4; a game begun from a map starts with empty party slots.
    EXPECT_EQ(GetPartyTable()[4].weapon, kNoWeapon);
    EXPECT_EQ(GetNationTable()[2].allianceMask, 0) << "absent nation";
    EXPECT_EQ(+GetNationTable()[2].funds, 0u);
    EXPECT_EQ(GetNationTable()[0].thinkLevel, 2);
    EXPECT_EQ(GetNationTable()[1].thinkLevel, 2);
    EXPECT_EQ(GetNationTable()[3].unused23, kNone8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetNationTable()[i].musicTrack, i);
    EXPECT_EQ(GetBuildingTable()[2].kind, kBuildingCity);
    // The order matters: the old game closes before the conditions are asked, the images and the
    // geometry come before the windows, and the first turn is posted last, once everything is
    // open. The scroll goes to nation 1's capital at (5, 5).
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"close", "conditions0", "images:C:\\maps\\a.ktm",
                                                  "zoom", "geometry48,32", "title1", "labelGrid",
                                                  "resetCursor", "viewTitle", "open5", "defaults",
                                                  "scroll5,5,1", "post1135"}));
    EXPECT_EQ(h->viewingNation, 1) << "the map shows the first nation, a person's";
    EXPECT_EQ(GetGameModeBlock()->localGame, 1u);
    EXPECT_EQ(ui.phaseWordAtCursorReset, kPhaseStateGameRunning) << "set before the windows open";
    EXPECT_TRUE(GetGameFlag());
}

// The one test that writes and reads a real file. It saves the scripted map, changes the tables in
// memory and opens the file again with the loader that the hook held before the fixture replaced
// it.
TEST_F(GameStartTest, OpeningAMapFileThroughTheDataFiles)
{
    LoadTestMap("m");
    GetMapHex(3, 3)->party = kNoParty;
    GetGameHeader()->partyLimit = 12;
    for (int i = 0; i < 4; ++i)
        GetNationTable()[i].musicTrack = 0;
    const char* path = "phases_start_test_map.qem";
    ASSERT_EQ(SaveMapFile(path), 1);
    GameHeader* h = GetGameHeader();
    // Changed after saving, so that a capital at building 2 can only come back from the file; the
    // set-up then makes it a neutral city.
    h->partyLimit = 3;
    GetBuildingTable()[2].kind = kNone8;
    gGameStartHooks.LoadMapFile = oldHooks.LoadMapFile;
    // A failure here must not end the test, or the file would not be removed on the next line.
    EXPECT_EQ(OpenGameFile(kFileKindMap, path), 1);
    std::remove(path);
    EXPECT_EQ(h->partyLimit, 40);
    EXPECT_EQ(GetBuildingTable()[2].kind, kBuildingCity) << "the file's capital, now a city";
    EXPECT_EQ(GetBuildingTable()[2].owner, kNeutralNation);
    EXPECT_EQ(ui.Count("post1135"), 1);
    EXPECT_EQ(ui.Count("1135"), 0) << "posted, not sent";
}

TEST_F(GameStartTest, ResumingASavedGameKeepsItsTables)
{
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, "s.qeg"), 1);
    EXPECT_EQ(GetGameKind(), kGameKindFromFile);
    EXPECT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
    EXPECT_EQ(ui.Count("conditions1"), 1) << "the resumed form";
    EXPECT_EQ(GetPartyTable()[3].weapon, 2) << "parties kept";
    EXPECT_EQ(+GetWarRecordTable()[5].kills, 3) << "war records kept";
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->turn, 6);
    EXPECT_EQ(h->currentNation, 2);
    EXPECT_EQ(ui.Count("show0"), 1) << "nation 2 is not played here and phase 4 runs";
    // Nation 2 is acting, so the view goes to its capital at (40, 40) and not to nation 1's.
    EXPECT_EQ(ui.Count("scroll40,40,1"), 1);
}

// A current nation with neither a capital nor a victory label hex gives the
// view (255, 255) to scroll to, its far corner.
TEST_F(GameStartTest, ResumingWithoutACapitalScrollsToTheFarCorner)
{
    // Loads the usual game and then takes away nation 2's only capital. Without captures the
    // lambda still fits the hook's function pointer.
    gGameStartHooks.LoadGameFile = [](const char* path) {
        LoadTestGame(path);
        GetBuildingTable()[1].kind = kBuildingCity; // nation 2's capital
        return 1;
    };
    ASSERT_EQ(OpenGameFile(kFileKindSavedGame, "s.qeg"), 1);
    EXPECT_EQ(GetGameHeader()->currentNation, 2);
    EXPECT_EQ(ui.Count("scroll255,255,1"), 1);
}

TEST_F(GameStartTest, CancelsAndFailuresLeaveNoGame)
{
    // The conditions dialog cancelled.
    ui.conditionsAnswer = 0;
    EXPECT_EQ(OpenGameFile(kFileKindMap, "a.ktm"), 0);
    EXPECT_EQ(ui.Count("post1135"), 0);
    EXPECT_EQ(GetGameKind(), kGameKindNone);

    // The file dialog cancelled.
    ui.calls.clear();
    // The opening above left its path here, and the dialog would take that for a choice.
    ui.selected.clear();
    // A null path is what brings up the file dialog.
    EXPECT_EQ(OpenGameFile(kFileKindSavedGame, nullptr), 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"selectGame"}));

    // The load fails: error 102 without caption.
    ui.calls.clear();
    ui.conditionsAnswer = 1;
    gLoadResult = 0;
    EXPECT_EQ(OpenGameFile(kFileKindMap, "bad.ktm"), 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"error102"}));
    EXPECT_EQ(GetLoadedFileKind(), kFileKindMap);

    // A running game whose save question is cancelled stays.
    SetGameKind(kGameKindFromFile);
    ui.calls.clear();
    ui.saveAnswer = 0;
    gLoads = 0;
    EXPECT_EQ(OpenGameFile(kFileKindMap, "a.ktm"), 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"save2009"}));
    EXPECT_EQ(gLoads, 0);
    EXPECT_EQ(GetGameKind(), kGameKindFromFile);

    // Unknown kinds and campaigns load nothing; a path too long is refused.
    EXPECT_EQ(LoadGameFileOfKind(2004, "x"), 0);
    EXPECT_EQ(LoadGameFileOfKind(kFileKindCampaign, nullptr), 0);
    // 800 characters are refused before the loader is reached, which the load count of 0 shows,
    // and the player gets the same error 102 as for a failed load.
    std::string longPath(800, 'a');
    ui.calls.clear();
    EXPECT_EQ(LoadGameFileOfKind(kFileKindMap, longPath.c_str()), 0);
    EXPECT_EQ(gLoads, 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"error102"}));
}

// The path and the kind are taken over only once a load has succeeded. If they were set
// beforehand, a broken map would become the target of the running game's next save.
TEST_F(GameStartTest, AFileThatFailsToLoadLeavesTheRunningGamesFileAlone)
{
    ASSERT_EQ(LoadGameFileOfKind(kFileKindSavedGame, "C:\\save\\good.qeg"), 1);
    ASSERT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
    gLoadResult = 0;
    ui.calls.clear();
    EXPECT_EQ(LoadGameFileOfKind(kFileKindMap, "C:\\map\\broken.qem"), 0);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"error102"}));
    // The next save still goes to the game that runs.
    EXPECT_STREQ(GetCurrentFilePath(), "C:\\save\\good.qeg");
    EXPECT_EQ(GetLoadedFileKind(), kFileKindSavedGame);
}

TEST_F(GameStartTest, TheFileDialogChoosesThePath)
{
    ui.selected = "D:\\maps\\b.ktm";
    ASSERT_EQ(LoadGameFileOfKind(kFileKindMap, nullptr), 1);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"selectMap"}));
    EXPECT_EQ(gLoadedPath, "D:\\maps\\b.ktm");
    EXPECT_STREQ(GetCurrentFilePath(), "D:\\maps\\b.ktm");
    // With true only the name after the last folder is returned, with false the whole path.
    EXPECT_STREQ(GetCurrentFileName(true), "b.ktm");
    EXPECT_EQ(GetLoadingFileKind(), kFileKindMap);
}

TEST_F(GameStartTest, CurrentFileNameStepsOverShiftJisTrailBytes)
{
    // The trail byte of the character 95 5C has the code of a backslash. A search by single bytes
    // would cut the last but one name down to .qeg. A drive colon ends the folder part too, and a
    // path that ends in a folder has an empty name.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\a\\b.qeg", "b.qeg"},
        {"b.qeg", "b.qeg"},
        {"C:b.qeg", "b.qeg"},
        {"C:\\\x95\x5c\\b.qeg", "b.qeg"},       /* 表 */
        {"C:\\x\x95\x5c.qeg", "x\x95\x5c.qeg"}, /* 表: its trail byte is no folder */
        {"C:\\dir\\", ""},
    };
    for (const Case& c : cases) {
        SetCurrentFileName(c.path);
        EXPECT_STREQ(GetCurrentFileName(true), c.name) << c.path;
        EXPECT_STREQ(GetCurrentFileName(false), c.path);
    }
}

TEST_F(GameStartTest, ProductionListsSortDescendingWithEmptyEntriesFirst)
{
    Nation& n = GetNationTable()[0];
    n.controller = kControllerHuman;
    std::memset(n.productionLists, 0, sizeof n.productionLists);
    // The entries sort by plain number from high to low, so 5, 255, 12 become 255, 12, 5, and the
    // empty entry 255 comes first just because it is the largest.
    const uint8_t list[20] = {5, 255, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(n.productionLists[1], list, 20);
    Nation& absent = GetNationTable()[1];
    absent.controller = kControllerNotParticipating;
    // The same unsorted list for a nation that does not take part; its first entry must still be 5
    // afterwards.
    std::memcpy(absent.productionLists[0], list, 20);
    SortProductionLists();
    EXPECT_EQ(n.productionLists[1][0], 255);
    EXPECT_EQ(n.productionLists[1][1], 12);
    EXPECT_EQ(n.productionLists[1][2], 5);
    EXPECT_EQ(n.productionLists[1][3], 0);
    EXPECT_EQ(absent.productionLists[0][0], 5) << "not participating: untouched";
}

TEST_F(GameStartTest, ProductionTypesApplyInLocalGamesWhenSwitchedOn)
{
    ProductionType& type = GetProductionTable()[3];
    std::memset(type.lists, 4, sizeof type.lists);
    Nation& n = GetNationTable()[0];
    n.controller = kControllerComputer;
    n.productionType = 3;
    Nation& bad = GetNationTable()[1];
    bad.controller = kControllerComputer;
    bad.productionType = 200; // no such type
    // The lists are filled only when the game is local and the types are switched on; the first
    // two cases each lack one of the two.
    struct Case {
        bool network;
        uint8_t inUse;
        uint8_t expected;
    } cases[] = {{false, 0, kNoWeapon}, {true, 1, kNoWeapon}, {false, 1, 4}};
    for (const Case& c : cases) {
        // Emptied again for each case, so the entries seen below come from this call alone.
        std::memset(n.productionLists, kNoWeapon, sizeof n.productionLists);
        GetGameModeBlock()->localGame = c.network ? 0 : 1;
        GetGameHeader()->productionTypesInUse = c.inUse;
        ApplyProductionTypes();
        // The last entry of a list is checked, so a copy that stopped early would be noticed. The
        // nation with type 200 stays empty even in the case that applies the types.
        EXPECT_EQ(n.productionLists[2][19], c.expected) << c.network << +c.inUse;
        EXPECT_EQ(bad.productionLists[0][0], kNoWeapon);
    }
}

TEST_F(GameStartTest, ProductionTypeNames)
{
    ProductionType& type = GetProductionTable()[2];
    std::memcpy(type.name, "ABCDEFGHIJKLMNOP", 16); // fills its field without a NUL
    // One entry is enough for the type to count as present, wherever it stands; type 5 below has
    // none and gives no name.
    type.lists[2][19] = 8;
    // Sixteen characters and a NUL: the stored name fills its field, so the terminator has to be
    // added in the caller's buffer.
    char name[17];
    EXPECT_EQ(GetProductionTypeName(2, name), 1);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(GetProductionTypeName(5, name), 0) << "all entries empty";
    EXPECT_EQ(GetProductionTypeName(16, name), 0);
}

TEST_F(GameStartTest, NationSettingsOverrideControllersAndFog)
{
    for (int i = 0; i < 4; ++i)
        GetNationTable()[i].controller = i == 3 ? kControllerAbsent : kControllerComputer;
    Settings* s = GetSettings();
    // 1 makes the nation a person's and 2 the computer's, while 7 is no known kind and leaves the
    // controller as it was. The 1 for the fourth nation must have no effect, because that nation
    // is absent.
    s->playerKinds[0] = 1;
    s->playerKinds[1] = 2;
    s->playerKinds[2] = 7;
    s->playerKinds[3] = 1;
    s->scoutFlag = 1;
    ApplyNationSettings();
    EXPECT_EQ(GetNationTable()[0].controller, kControllerHuman);
    EXPECT_EQ(GetNationTable()[1].controller, kControllerComputer);
    EXPECT_EQ(GetNationTable()[2].controller, kControllerComputer);
    EXPECT_EQ(GetNationTable()[3].controller, kControllerAbsent) << "only living nations";
    EXPECT_EQ(GetGameHeader()->fogOfWar, 1);
}

TEST_F(GameStartTest, RepairMapPartyRefs)
{
    Party* parties = GetPartyTable();
    // Writes only the party's own record. The hexes are filled separately further down, so that
    // the two can disagree; the party's record is what the repair goes by.
    auto put = [&](unsigned id, int x, int y, uint16_t flags) {
        parties[id].weapon = 1;
        parties[id].x = static_cast<uint8_t>(x);
        parties[id].y = static_cast<uint8_t>(y);
        parties[id].flags = flags;
    };
    put(1, 2, 2, 0);            // stands where its hex says
    put(2, 9, 9, 0);            // stands elsewhere: moved to its own, empty hex
    put(3, 7, 7, kPartyAboard); // aboard: not on any hex
    put(4, 6, 6, kPartyStowed); // housed: not on any hex
    put(5, 255, 255, 0);        // no hex at all
    put(6, 45, 10, 0);          // its byte on the row's last hex
    put(7, 12, 20, 0);          // moved to a later, empty stretch of its row
    put(8, 30, 30, 0);          // stands elsewhere: its own hex names another party
    GetMapHex(2, 2)->party = 1;
    GetMapHex(3, 3)->party = 2;
    GetMapHex(4, 4)->party = 3;
    GetMapHex(5, 5)->party = 4;
    GetMapHex(6, 5)->party = 10;  // an empty slot
    GetMapHex(7, 5)->party = 200; // no slot at all
    GetMapHex(8, 5)->party = 5;
    GetMapHex(47, 10)->party = 6;
    GetMapHex(3, 20)->party = 7;
    GetMapHex(31, 30)->party = 8;
    // Party 1 stands at (2, 2), so this reference is wrong as well. It has to be dropped before
    // party 8, whose record names this hex, can be entered here.
    GetMapHex(30, 30)->party = 1;
    RepairMapPartyRefs();
    // Lists the hexes named before the repair together with those where parties really stand, so
    // both halves of the work are covered: wrong references emptied and missing ones added.
    struct Expect {
        int x, y;
        uint8_t party;
    } expects[] = {{2, 2, 1},         {3, 3, kNoParty}, {9, 9, 2},          {4, 4, kNoParty},
                   {7, 7, kNoParty},  {5, 5, kNoParty}, {6, 6, kNoParty},   {6, 5, kNoParty},
                   {7, 5, kNoParty},  {8, 5, kNoParty}, {47, 10, kNoParty}, {45, 10, 6},
                   {3, 20, kNoParty}, {12, 20, 7},      {31, 30, kNoParty}, {30, 30, 8}};
    for (const Expect& e : expects)
        EXPECT_EQ(GetMapHex(e.x, e.y)->party, e.party) << e.x << "," << e.y;
}

TEST_F(GameStartTest, PartiesClearedAndReset)
{
    Weapon& w = GetWeaponTable()[6];
    w.fuel = 300;
    w.ammunition = 12;
    Party& p = GetPartyTable()[8];
    p.weapon = 6;
    p.machines = 2;
    p.morale = 1;
    ResetAllParties();
    // A reset party has ten machines and morale 30, and takes its fuel and ammunition from its
    // weapon's record, here 300 and 12.
    EXPECT_EQ(p.machines, 10);
    EXPECT_EQ(+p.fuel, 300);
    EXPECT_EQ(p.morale, 30);
    EXPECT_EQ(p.ammunition, 12);
    EXPECT_EQ(GetPartyTable()[9].machines, 0) << "empty slots stay empty";

    // The party is named by a hex and by a building. Both references must go together with the
    // party, or they would point at an empty slot.
    GetMapHex(4, 4)->party = 8;
    GetBuildingTable()[2].parties[0] = 8;
    ClearAllParties();
    EXPECT_EQ(p.weapon, kNoWeapon);
    EXPECT_EQ(GetMapHex(4, 4)->party, kNoParty);
    EXPECT_EQ(GetBuildingTable()[2].parties[0], kNoParty);
}

// A game set up from a map empties every slot as a destruction empties one:
// the name of 16 asterisks, carrier byte 0, the rest as ClearPartySlot leaves
// it; so the slots of a new game are saved as those bytes.
TEST_F(GameStartTest, NewGameSlotsAreEmptiedAsADestructionEmptiesThem)
{
    Party reference;
    // Filled with 0x5A first, so a byte that ClearPartySlot did not write would stay in the
    // reference and spoil the comparison below.
    std::memset(&reference, 0x5A, sizeof reference);
    GetPartyTable()[0] = reference;
    ASSERT_EQ(ClearPartySlot(0), 1);
    reference = GetPartyTable()[0];
    ASSERT_EQ(std::memcmp(reference.name, "****************", 16), 0);
    ASSERT_EQ(reference.carrier, 0);

    for (int i = 0; i < kPartyCount; ++i) {
        Party& p = GetPartyTable()[i];
        // Each slot gets a filling of its own. To equal the reference afterwards, every byte of
        // the record has to be written by ClearAllParties, not just the weapon.
        std::memset(&p, i, sizeof p);
    }
    ClearAllParties();
    for (int i = 0; i < kPartyCount; ++i) {
        const Party& p = GetPartyTable()[i];
        EXPECT_EQ(std::memcmp(&p, &reference, sizeof p), 0) << "slot " << i;
        EXPECT_EQ(p.weapon, kNoWeapon) << "slot " << i;
    }
}

TEST_F(GameStartTest, BuildingCountsByOwnerAndCapitals)
{
    LoadTestMap("m");
    // One row for each nation in order and a fifth for the neutral buildings; the column is the
    // building kind counted from the capital. counts[2][2] is thus nation 3's air base and
    // counts[4][1] the neutral city.
    uint8_t counts[5][8];
    CountBuildingsByKind(counts);
    EXPECT_EQ(counts[0][0], 1);
    EXPECT_EQ(counts[0][4], 1);
    EXPECT_EQ(counts[2][2], 1);
    EXPECT_EQ(counts[4][1], 1);
    EXPECT_TRUE(NationHasCapital(2));
    // NationHasCapital goes by the buildings as they are now: nation 3 is absent, so the set-up
    // has just turned its capital into a city.
    SetUpBuildings();
    EXPECT_FALSE(NationHasCapital(3));
}

TEST_F(GameStartTest, NetworkGameStartsOnTheHostAndWaitsOnAGuest)
{
    for (int host = 1; host >= 0; --host) {
        // The map is loaded again for the guest, because the host's start has already changed the
        // buildings.
        LoadTestMap("m");
        GetGameModeBlock()->localGame = 0;
        GetGameHeader()->started = 0;
        gHost = host;
        gNetSent.clear();
        ui.calls.clear();
        SetPhaseState(7); // cleared first, then set for the game
        StartNetworkGame();
        EXPECT_EQ(GetGameKind(), kGameKindFromMap);
        EXPECT_EQ(GetBuildingTable()[2].kind, kBuildingCity);
        EXPECT_EQ(GetBuildingTable()[0].victoryTarget, 0) << "network variant of the label marks";
        EXPECT_EQ(GetPhaseState(), kPhaseStateGameRunning);
        EXPECT_TRUE(GetGameFlag());
        if (host) {
            // The busy mark is lifted before the phase change goes out, which carries nation 1,
            // phase 0 and turn 1.
            EXPECT_EQ(gNetSent, (std::vector<std::string>{"busy3,0", "send1,0,1"}));
            EXPECT_EQ(ui.Count("post1135"), 1) << "the host's turn runs after the start";
            EXPECT_EQ(ui.Count("1135"), 0) << "posted, not sent";
            EXPECT_EQ(GetGameHeader()->phase, 0);
        } else {
            // A guest lifts its own busy mark but sends nothing and posts no turn.
            EXPECT_EQ(gNetSent, (std::vector<std::string>{"busy3,0"}));
            EXPECT_EQ(ui.Count("post1135") + ui.Count("1135"), 0);
            EXPECT_EQ(GetGameHeader()->phase, 255) << "waits for the host";
        }
    }
}

TEST_F(GameStartTest, SetUpAccessors)
{
    SetTurnLimit(25);
    SetPartyLimit(33);
    SetVictoryLabelSetting(1);
    SetVictoryLabelTarget(1);
    // Reads the header by byte offset. The getters alone would still agree with the setters if a
    // field had moved, but the offsets would not.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(GetGameHeader());
    EXPECT_EQ(raw[32], 25);
    EXPECT_EQ(raw[50], 33);
    EXPECT_EQ(raw[48], 1);
    EXPECT_EQ(raw[49], 1);
    EXPECT_EQ(GetTurnLimit(), 25);
    EXPECT_EQ(GetPartyLimit(), 33);
}

} // namespace

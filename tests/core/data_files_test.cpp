// Map, game and campaign files: layouts, byte-exact round trips, refusal of
// hostile files with the tables left untouched, saves that fail midway, the
// header stamp, the campaign files and the section operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/lib_file.h"
#include "data_file_fixtures.h"
#include "truncated_files.h"

using namespace fixtures;

namespace {

// Checks the loading and saving of map, game and campaign files against a small reference map and
// a game built on it. The fixture keeps the bytes of one good file of each of the first two kinds;
// a test spoils a copy, or arms a write fault, and then compares files and tables with what they
// were before. Refusal tests rely on a snapshot of the tables, save tests on the old file and on
// no "~new" file being left behind. The armed fault is shared state that outlives a call, so it
// has to be cleared before a save that is meant to work.
class DataFilesTest : public ReferenceGameTest {
protected:
    // The base leaves the game in the tables only, so it is saved here once to give the tests a
    // good game file to compare with and to spoil.
    void SetUp() override
    {
        ReferenceGameTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check
        // the reads and the save below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mapBytes = ReadBytes(mapPath);
        ASSERT_EQ(WriteGameSaveFiles(gamePath.c_str()), 1);
        gameBytes = ReadBytes(gamePath);
        // Tests that count error boxes expect to start from an empty list.
        ui.errors.clear();
    }

    // Writes bytes to a file and expects the map loader to refuse it without
    // touching the tables.
    void ExpectMapRefused(const Bytes& bytes, const std::string& what)
    {
        // The same name serves each call; WriteBytes truncates, so a longer file from an earlier
        // case leaves no tail that would change the size under test.
        std::string path = scratch.Path("hostile.qem");
        WriteBytes(path, bytes);
        // Taken right before the load, so the check holds for whatever state the test left in the
        // tables, not just for the reference game.
        Bytes before = SnapshotTables();
        EXPECT_EQ(LoadMapFile(path.c_str(), nullptr), 0) << what;
        // Comparing inside EXPECT_TRUE makes a failure print the case name instead of the contents
        // of two byte vectors.
        EXPECT_TRUE(SnapshotTables() == before) << what;
    }
    // Tries both ways of loading a game, LoadGameFile and GameFileOp, on the same bytes. One
    // snapshot spans the two calls, so a change made by either of them fails the test.
    void ExpectGameRefused(const Bytes& bytes, const std::string& what)
    {
        std::string path = scratch.Path("hostile.qeg");
        WriteBytes(path, bytes);
        Bytes before = SnapshotTables();
        EXPECT_EQ(LoadGameFile(path.c_str(), nullptr), 0) << what;
        EXPECT_EQ(GameFileOp(path.c_str(), kFileOpLoad), 0) << what;
        EXPECT_TRUE(SnapshotTables() == before) << what;
    }

    // The good files as SetUp wrote them. Tests copy them before changing a byte, because they
    // also serve as the expected content after failed saves.
    Bytes mapBytes, gameBytes;
};

// The sections must follow each other without gaps from byte 16, right after the file header, up
// to the map labels, which are not part of the section tables. In a game, for example, section 1
// starts at 528 and has 86 bytes, so section 2 has to start at 614.
TEST(DataFileFormats, SectionTablesFollowTheRecords)
{
    uint32_t offset = 16;
    for (const FileSection& s : kMapFileSections) {
        EXPECT_EQ(s.offset, offset);
        offset += s.size;
    }
    EXPECT_EQ(offset, offsetof(MapFile, mapLabels));
    offset = 16;
    for (const FileSection& s : kGameFileSections) {
        EXPECT_EQ(s.offset, offset);
        offset += s.size;
    }
    EXPECT_EQ(offset, offsetof(GameFile, mapLabels));
    EXPECT_EQ(kTempMapFileBytes, 99470u);
    // The campaign tests below place their write faults by adding multiples of this size, so a
    // change of the record moves those points too.
    EXPECT_EQ(sizeof(CampaignRecord), 1347u);
}

// The kind is the index into the expected list, so the order of the kinds is fixed by this test,
// and a new kind needs its entry here in the same place.
TEST(DataFileFormats, MagicsByKind)
{
    const char* expected[] = {"ZRMAP20", "ZRGAME2", "ZRCAMP1", "ZRWPNIN", "ZRPRDCT", "ZRTMPMP"};
    for (int kind = 0; kind < kDataFileKindCount; ++kind) {
        ASSERT_NE(GetFileKindMagic(kind), nullptr);
        // Eight bytes are compared for seven characters: the closing NUL belongs to the magic.
        EXPECT_EQ(std::memcmp(GetFileKindMagic(kind), expected[kind], 8), 0) << kind;
    }
    // One below the first kind and one past the last give a null pointer rather than a neighbour's
    // text.
    EXPECT_EQ(GetFileKindMagic(-1), nullptr);
    EXPECT_EQ(GetFileKindMagic(6), nullptr);
}

TEST_F(DataFilesTest, SavedGameHasTheHeaderAndTheExactSize)
{
    ASSERT_EQ(gameBytes.size(), 64778u);
    EXPECT_EQ(std::memcmp(gameBytes.data(), "ZRGAME2\0", 8), 0);
    // Byte 8 is the file code, 4 for an ordinary game; the campaign's copy of a game carries 5
    // there.
    EXPECT_EQ(gameBytes[8], 4);
    EXPECT_EQ(gameBytes[9], 1);
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(gameBytes[i], 0) << i;
    // The description follows the header directly and is read up to its NUL; the text is the fixed
    // one that RecordingUi supplies.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&gameBytes[16])),
              "Date : 2026/12/16 \nTurn : 7 \nNation : Red");
    // The sections are the tables' bytes.
    const GameFile* image = reinterpret_cast<const GameFile*>(gameBytes.data());
    EXPECT_EQ(std::memcmp(&image->gameHeader, GetGameHeader(), sizeof(GameHeader)), 0);
    EXPECT_EQ(std::memcmp(image->parties, GetPartyTable(), sizeof image->parties), 0);
    EXPECT_EQ(std::memcmp(image->labels, GetLabelTable(), sizeof image->labels), 0);
    EXPECT_EQ(std::memcmp(image->warRecords, GetWarRecordTable(), sizeof image->warRecords), 0);
}

// Saves what was just loaded and compares the two files. This can only match because RecordingUi
// returns a constant description; one with the current date would differ between the saves.
TEST_F(DataFilesTest, GameRoundTripsByteForByte)
{
    Bytes tables = SnapshotTables();
    // Emptying the tables first means that whatever the second save writes must have come from the
    // file.
    ClearGameTables();
    SetMapCommentPages(nullptr);
    ASSERT_EQ(LoadGameFile(gamePath.c_str(), nullptr), 1);
    std::string again = scratch.Path("again.qeg");
    ASSERT_EQ(WriteGameSaveFiles(again.c_str()), 1);
    EXPECT_TRUE(ReadBytes(again) == gameBytes);
    // The tables came back too (the map comments now hold the description).
    Bytes loaded = SnapshotTables();
    // The snapshot ends with the comment pages, so cutting their size off its length leaves the
    // tables alone to be compared.
    size_t tableBytes = tables.size() - kCommentPageCount * kCommentPageBytes;
    EXPECT_TRUE(std::equal(tables.begin(), tables.begin() + tableBytes, loaded.begin()));
}

// Loads the map into cleared tables and saves it again. The comment pages are reset as well, so
// the load has to bring them back for the files to match.
TEST_F(DataFilesTest, MapRoundTripsByteForByte)
{
    ASSERT_EQ(mapBytes.size(), 41870u);
    EXPECT_EQ(std::memcmp(mapBytes.data(), "ZRMAP20\0", 8), 0);
    // A map carries code 0 where a game has 4 or 5.
    EXPECT_EQ(mapBytes[8], 0);
    EXPECT_EQ(mapBytes[9], 0);
    EXPECT_EQ(mapBytes[14], 100);
    ClearGameTables();
    SetMapCommentPages(nullptr);
    ASSERT_EQ(LoadMapFile(mapPath.c_str(), nullptr), 1);
    // SaveMapFile writes a proper header and the map's own comments, not the
    // work area's leftovers.
    std::memset(GetWorkArea(), 0xCD, 4096);
    std::string again = scratch.Path("again.qem");
    ASSERT_EQ(SaveMapFile(again.c_str()), 1);
    EXPECT_TRUE(ReadBytes(again) == mapBytes);
}

// With a buffer as second argument, the loader hands out the map as well as filling the tables,
// and both must show the changes. Nation 0 is the telling one: the reference map has it human with
// track 3, and it must end as computer-played with track 0.
TEST_F(DataFilesTest, MapForTheNetworkBecomesComputerPlayedWithFixedTracks)
{
    // A vector of one element keeps the large MapFile record on the heap instead of the stack.
    std::vector<MapFile> buffer(1);
    ASSERT_EQ(LoadMapFile(mapPath.c_str(), buffer.data()), 1);
    for (int i = 0; i < kNationCount; ++i) {
        // The unary plus passes a promoted copy, so the macro neither binds a reference to the
        // field nor prints it as a character.
        EXPECT_NE(+buffer[0].nations[i].controller, +kControllerHuman) << i;
        EXPECT_EQ(+buffer[0].nations[i].musicTrack, i);
        EXPECT_EQ(+GetNationTable()[i].musicTrack, i);
    }
    EXPECT_EQ(+GetNationTable()[0].controller, +kControllerComputer);
    EXPECT_EQ(+GetNationTable()[1].controller, +kControllerComputer);
}

// Cuts the good map at sampled lengths and expects no load to succeed. The tables are compared
// once at the end, so a change that stayed behind from one of the cut files would still show.
TEST_F(DataFilesTest, TruncatedMapsAreRefusedAndChangeNothing)
{
    // The lengths near the file's edges and section boundaries and a stride
    // between them; the map_file fuzz target covers the rest.
    std::string path = scratch.Path("short.qem");
    Bytes before = SnapshotTables();
    std::vector<size_t> lengths = truncated::SampledLengths(mapBytes.size(), kMapFileSections,
                                                            {offsetof(MapFile, mapLabels)});
    int accepted = truncated::CountLoadsOfPrefixes(
        path, mapBytes, lengths, [](const char* p) { return LoadMapFile(p, nullptr); });
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(SnapshotTables() == before);
    // The size has to match exactly: a complete map followed by one more byte is refused like a
    // short one.
    Bytes longer = mapBytes;
    longer.push_back(0);
    ExpectMapRefused(longer, "one byte too many");
    EXPECT_EQ(LoadMapFile(scratch.Path("missing.qem").c_str(), nullptr), 0);
}

// The same check for games, started from the map's tables; with the game still loaded, a partly
// applied game file would write the values already there and go unnoticed.
TEST_F(DataFilesTest, TruncatedGamesAreRefusedAndChangeNothing)
{
    std::string path = scratch.Path("short.qeg");
    // Load the map so the tables differ from the game's.
    ASSERT_EQ(LoadMapFile(mapPath.c_str(), nullptr), 1);
    Bytes before = SnapshotTables();
    // Sampled lengths as for the map; the game_file fuzz target covers the rest.
    std::vector<size_t> lengths =
        truncated::SampledLengths(gameBytes.size(), kGameFileSections,
                                  {offsetof(GameFile, mapLabels), offsetof(GameFile, labels)});
    int accepted = truncated::CountLoadsOfPrefixes(
        path, gameBytes, lengths, [](const char* p) { return LoadGameFile(p, nullptr); });
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(SnapshotTables() == before);
    Bytes longer = gameBytes;
    longer.push_back(0);
    ExpectGameRefused(longer, "one byte too many");
}

// The first eight bytes and the code must both fit the kind. Changing offset 7 shows that the NUL
// is compared too, and the code cases give each kind the code of the other: 4 in a map, 0 in a
// game.
TEST_F(DataFilesTest, WrongMagicOrCodeIsRefused)
{
    struct Case {
        const char* what;
        // Counted from the start of the file: 0 to 7 is the magic, 8 the code.
        size_t offset;
        uint8_t value;
    };
    for (Case c : {Case{"magic", 0, 'X'}, {"magic NUL", 7, ' '}, {"code", 8, 4}}) {
        // Each case starts from a fresh copy, so one spoiled byte is the only reason for the
        // refusal.
        Bytes bytes = mapBytes;
        bytes[c.offset] = c.value;
        ExpectMapRefused(bytes, c.what);
    }
    for (Case c : {Case{"magic", 2, 'M'}, {"magic NUL", 7, '2'}, {"code", 8, 0}}) {
        Bytes bytes = gameBytes;
        bytes[c.offset] = c.value;
        ExpectGameRefused(bytes, c.what);
    }
    // A game is not a map and a map is not a game.
    ExpectMapRefused(gameBytes, "game as map");
    // Here the size is wrong as well as the magic and the code, so this pair does not show which
    // check refuses the file.
    ExpectGameRefused(mapBytes, "map as game");
}

// Out-of-range fields in the sections both kinds share.
struct SectionCase {
    // Printed when the case fails; nothing else depends on it.
    const char* what;
    // Takes pointers to the sections instead of a whole file, because MapFile and GameFile hold
    // them at different offsets; one case thus serves both kinds.
    std::function<void(GameHeader&, Building*, Nation*, MapHex*, MapLabel*)> spoil;
};

// Lists single faults, many of them one past the limit: a coordinate of 48 on a map whose columns
// run from 0 to 47, or a party number of 160 where the last slot is 159. The "half" cases give one
// coordinate of an unused record a value and leave the other as it was, since a position has to be
// set or unset as a whole. Hex 2303 is the last of 48 * 48, which makes the check reach the end of
// the array.
std::vector<SectionCase> SharedSectionCases()
{
    return {
        {"map size", [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.mapSize = 47; }},
        {"turn", [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.turn = 101; }},
        {"current nation",
         [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.currentNation = 5; }},
        {"viewing nation",
         [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.viewingNation = 6; }},
        {"phase", [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.phase = 6; }},
        {"party limit",
         [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.partyLimit = 41; }},
        {"difficulty",
         [](GameHeader& h, Building*, Nation*, MapHex*, MapLabel*) { h.difficulty = 10; }},
        {"building kind",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].kind = 9; }},
        {"building kind 15",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[1].kind = 15; }},
        {"building x", [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].x = 48; }},
        {"used building off the map",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].x = b[0].y = 255; }},
        {"empty building half position",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[150].x = 3; }},
        {"building owner",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].owner = 6; }},
        {"building party",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[2].parties[15] = 160; }},
        {"building capacity",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].capacity = 17; }},
        {"building victory label",
         [](GameHeader&, Building* b, Nation*, MapHex*, MapLabel*) { b[0].autoLabel = 61; }},
        {"capital x",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[0].capitalX = 48; }},
        {"capital half none",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[2].capitalY = 4; }},
        {"controller",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[3].controller = 9; }},
        {"think level",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[1].thinkLevel = 4; }},
        {"music track",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[1].musicTrack = 4; }},
        {"party slots",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[1].partySlots = 41; }},
        {"defeated turn",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[1].defeatedTurn = 101; }},
        {"annexing nation",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[1].annexedBy = 128 + 5; }},
        {"production type",
         [](GameHeader&, Building*, Nation* n, MapHex*, MapLabel*) { n[0].productionType = 16; }},
        {"hex terrain",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[2303].terrain = 16; }},
        {"hex owner",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[100].owner = 6; }},
        {"hex party",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[0].party = 160; }},
        {"hex party 254",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[0].party = 254; }},
        {"hex building",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[5].building = 200; }},
        {"hex roads",
         [](GameHeader&, Building*, Nation*, MapHex* x, MapLabel*) { x[5].roads = 64; }},
        {"map label x", [](GameHeader&, Building*, Nation*, MapHex*, MapLabel* l) { l[0].x = 48; }},
        {"map label half none",
         [](GameHeader&, Building*, Nation*, MapHex*, MapLabel* l) { l[244].y = 3; }},
    };
}

TEST_F(DataFilesTest, OutOfRangeMapFieldsAreRefused)
{
    for (const SectionCase& c : SharedSectionCases()) {
        Bytes bytes = mapBytes;
        // The pointer edits the copied bytes in place, so the spoiled field is in the file that
        // gets written.
        MapFile* image = reinterpret_cast<MapFile*>(bytes.data());
        c.spoil(image->gameHeader, image->buildings, image->nations, image->hexes,
                image->mapLabels);
        ExpectMapRefused(bytes, c.what);
        Bytes before = SnapshotTables();
        // The same image handed over in memory must be refused too: applying sections does its own
        // checking and does not count on a file loader having run first.
        EXPECT_EQ(ApplyMapSections(image), 0) << c.what;
        EXPECT_TRUE(SnapshotTables() == before) << c.what;
    }
}

// Runs the shared cases on a game file, then those for parties and labels, which a map file does
// not hold.
TEST_F(DataFilesTest, OutOfRangeGameFieldsAreRefused)
{
    std::vector<SectionCase> cases = SharedSectionCases();
    for (const SectionCase& c : cases) {
        Bytes bytes = gameBytes;
        GameFile* image = reinterpret_cast<GameFile*>(bytes.data());
        c.spoil(image->gameHeader, image->buildings, image->nations, image->hexes,
                image->mapLabels);
        ExpectGameRefused(bytes, c.what);
    }
    struct GameCase {
        const char* what;
        // Receives the whole file, since these cases touch sections that only a game has.
        std::function<void(GameFile&)> spoil;
    };
    // The cases build on the reference game, where label 12 has target 1 and party 0 lists it.
    // Targets count from one, so target 1 means party 0, target 160 means party 159, and 161 is
    // past the parties. Values such as 0x1FF and 256 do not fit in a byte, so a check of the low
    // byte alone would miss them.
    std::vector<GameCase> gameCases = {
        {"party x", [](GameFile& g) { g.parties[0].x = 48; }},
        {"party half off the map", [](GameFile& g) { g.parties[1].x = 4; }},
        {"party cargo", [](GameFile& g) { g.parties[0].cargo[5] = 160; }},
        {"party cargo count", [](GameFile& g) { g.parties[0].cargoCount = 7; }},
        {"party carrier", [](GameFile& g) { g.parties[1].carrier = 200; }},
        {"party label", [](GameFile& g) { g.parties[0].labels[3] = 60; }},
        {"label target", [](GameFile& g) { g.labels[12].target = 200; }},
        {"label target high", [](GameFile& g) { g.labels[0].target = 0x1FF; }},
        {"label x", [](GameFile& g) { g.labels[12].x = 48; }},
        {"label owner", [](GameFile& g) { g.labels[12].owner = 6; }},
        {"label weapon type", [](GameFile& g) { g.labels[12].weaponType = 19; }},
        {"label subject", [](GameFile& g) { g.labels[3].subject = 256; }},
        {"party label on no party", [](GameFile& g) { g.labels[12].target = 0; }},
        {"party label past the parties", [](GameFile& g) { g.labels[12].target = 161; }},
        {"hex label terrain",
         [](GameFile& g) {
             // With this target and flag the subject stands for a terrain kind, so 16 is one past
             // the last kind, 15. The three fields have to be set together for that rule to apply.
             g.labels[13].target = kLabelTargetHex;
             g.labels[13].isHexLabel = 1;
             g.labels[13].subject = 16;
         }},
        {"label kind flag", [](GameFile& g) { g.labels[12].isHexLabel = 2; }},
    };
    for (const GameCase& c : gameCases) {
        Bytes bytes = gameBytes;
        GameFile* image = reinterpret_cast<GameFile*>(bytes.data());
        c.spoil(*image);
        ExpectGameRefused(bytes, c.what);
        Bytes before = SnapshotTables();
        // As for maps, the in-memory route must refuse the image on its own and leave the tables
        // as they were.
        EXPECT_EQ(ApplyGameSections(image), 0) << c.what;
        EXPECT_TRUE(SnapshotTables() == before) << c.what;
    }
}

// The counterpart of the refusal tests: it guards against checks that are one too strict. The
// records are edited in matching pairs, because a file whose parts contradict each other could be
// refused for that reason instead.
TEST_F(DataFilesTest, BoundaryValuesAreAccepted)
{
    Bytes bytes = gameBytes;
    GameFile* image = reinterpret_cast<GameFile*>(bytes.data());
    // The last party slot on the first hex, the last building on the next one,
    // the last terrain kind, the last rule slot holding a plain-hex label and
    // a label naming the last party with the last weapon subject: each field
    // at its limit, the whole still a game the rules could have made.
    Party& last = image->parties[159];
    last.weapon = 0;
    last.machines = 10;
    last.x = 0;
    last.y = 0;
    // The party says it stands at 0, 0 and the hex at index 0 names the party; both sides have to
    // agree.
    image->hexes[0].party = 159;
    Building& building = image->buildings[199];
    building.kind = kBuildingCity;
    building.owner = 0;
    building.x = 1;
    building.y = 0;
    // Index 1 is y * 48 + x for the building's position 1, 0. The terrain and owner below repeat
    // the building's kind and owner, as PlaceBuilding does for the reference map.
    image->hexes[1].building = 199;
    image->hexes[1].terrain = kBuildingCity;
    image->hexes[1].owner = 0;
    image->hexes[2].terrain = 15;
    Label& hexLabel = image->labels[47];
    hexLabel.target = kLabelTargetHex;
    hexLabel.isHexLabel = 1;
    hexLabel.subject = 15;
    // Position 47, 47 is the last hex, and none of the buildings placed by the reference map
    // stands there, so the label is on plain ground.
    hexLabel.x = 47;
    hexLabel.y = 47;
    // Target 160 is party 159 counted from one; the party's own label list names slot 36 in return
    // a few lines below.
    image->labels[36].target = 160;
    image->labels[36].subject = 254;
    last.labels[3] = 36;
    // The highest phase accepted; 6 is among the refused cases, as is controller 9 next to the 8
    // used here.
    image->gameHeader.phase = 5;
    image->nations[3].controller = 8;
    // A game file may carry the campaign code as well as the ordinary one.
    image->header.code = kFileCodeCampaign;
    WriteBytes(scratch.Path("edge.qeg"), bytes);
    EXPECT_EQ(LoadGameFile(scratch.Path("edge.qeg").c_str(), nullptr), 1);
}

// The turn is changed first so that a new save would differ from the old file; otherwise a save
// that wrongly went through would look the same as one that was held back.
TEST_F(DataFilesTest, FailedGameSaveKeepsThePreviousSave)
{
    // Change the game, then fail the save at several points.
    GetGameHeader()->turn = 9;
    // The number is how many bytes may be written before writing fails: none, one, just the
    // header, two points inside, and one byte short of the full 64778.
    for (long fault : {0L, 1L, 16L, 30000L, 32768L, 64777L}) {
        ui.errors.clear();
        SetDataFileWriteFault(fault);
        EXPECT_EQ(WriteGameSaveFiles(gamePath.c_str()), 0) << fault;
        // Cleared before the checks, so that a failed ASSERT leaving the test early does not leave
        // a fault armed here.
        SetDataFileWriteFault(-1);
        EXPECT_TRUE(ReadBytes(gamePath) == gameBytes) << fault;
        EXPECT_FALSE(Exists(gamePath + "~new")) << fault;
        // The list is emptied in each round, so this means exactly one box per failed save, not
        // one in total.
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0], "103| ");
    }
    // Without the fault the same save goes through.
    ASSERT_EQ(WriteGameSaveFiles(gamePath.c_str()), 1);
    EXPECT_EQ(ReadBytes(gamePath).size(), 64778u);
    // Offset 33 in the game header holds the turn, so the 9 proves that the new state was written
    // and not the old one kept.
    EXPECT_EQ(ReadBytes(gamePath)[offsetof(GameFile, gameHeader) + 33], 9);
}

TEST_F(DataFilesTest, FailedFirstSaveLeavesNoFile)
{
    // A save to a name that has no file yet, failing at several points: the
    // player must not find an empty or partial "saved game" there.
    const std::string path = scratch.Path("first.qeg");
    // The last point lies 5 bytes past the full file, inside the header stamp that follows the
    // first writing. A fault that late must still leave nothing behind.
    for (long fault : {0L, 1L, 16L, 30000L, 64777L, 64778L + 5L}) {
        ui.errors.clear();
        SetDataFileWriteFault(fault);
        EXPECT_EQ(WriteGameSaveFiles(path.c_str()), 0) << fault;
        SetDataFileWriteFault(-1);
        EXPECT_FALSE(Exists(path)) << fault;
        EXPECT_FALSE(Exists(path + "~new")) << fault;
        ASSERT_EQ(ui.errors.size(), 1u) << fault;
        EXPECT_EQ(ui.errors[0], "103| ");
    }
    ASSERT_EQ(WriteGameSaveFiles(path.c_str()), 1);
    // The tables have not changed since SetUp, so the save that finally works equals the one made
    // there.
    EXPECT_TRUE(ReadBytes(path) == gameBytes);
}

TEST_F(DataFilesTest, SaveWhoseTemporaryFileCannotBeMadeLeavesNoFile)
{
    // A folder in the way of the temporary file: the write cannot even start.
    const std::string fresh = scratch.Path("blocked.qeg");
    // A file cannot be opened for writing under a folder's name, so this makes the save fail
    // without any armed fault.
    std::filesystem::create_directory(fresh + "~new");
    EXPECT_EQ(WriteGameSaveFiles(fresh.c_str()), 0);
    EXPECT_FALSE(Exists(fresh));
    // Over an existing save the old file stays as it was.
    std::filesystem::create_directory(gamePath + "~new");
    // Makes the state differ from the file on disk, so an overwrite would show in the comparison.
    GetGameHeader()->turn = 9;
    EXPECT_EQ(WriteGameSaveFiles(gamePath.c_str()), 0);
    EXPECT_TRUE(ReadBytes(gamePath) == gameBytes);
    EXPECT_TRUE(std::filesystem::is_directory(gamePath + "~new")) << "not someone else's to remove";
}

TEST_F(DataFilesTest, FailedFirstCampaignSaveLeavesNeitherFile)
{
    // Record (1347 bytes), its stamp (1347 again), then the game file: fail
    // in each.
    const std::string base = scratch.Path("first");
    // Counted over the whole save: 100 is inside the record, 1357 inside its stamp, 2794 inside
    // the game file and 67477 inside the game's stamp. In the last two the record is already
    // complete, yet it must not appear without its game.
    for (long fault : {100L, 1347L + 10L, 2L * 1347L + 100L, 2L * 1347L + 64778L + 5L}) {
        SetDataFileWriteFault(fault);
        EXPECT_EQ(WriteCampaignSaveFiles(base.c_str()), 0) << fault;
        SetDataFileWriteFault(-1);
        EXPECT_FALSE(Exists(base + ".zrc")) << fault;
        EXPECT_FALSE(Exists(base + ".zrf")) << fault;
        EXPECT_FALSE(Exists(base + ".zrc~new")) << fault;
        EXPECT_FALSE(Exists(base + ".zrf~new")) << fault;
    }
    // A failure in the game file keeps an older pair as it was.
    ASSERT_EQ(WriteCampaignSaveFiles(base.c_str()), 1);
    // Both halves are kept, because a record from one save beside a game from another would be a
    // broken pair.
    const Bytes record = ReadBytes(base + ".zrc");
    const Bytes game = ReadBytes(base + ".zrf");
    GetGameHeader()->turn = 9;
    SetDataFileWriteFault(2L * 1347L + 100L);
    // The pair now exists, so the overwrite question comes up; RecordingUi answers it with OK by
    // default, which leaves the fault as the cause of the failure.
    EXPECT_EQ(WriteCampaignSaveFiles(base.c_str()), 0);
    SetDataFileWriteFault(-1);
    EXPECT_TRUE(ReadBytes(base + ".zrc") == record);
    EXPECT_TRUE(ReadBytes(base + ".zrf") == game);
}

TEST_F(DataFilesTest, FailedFlushOrCloseFailsTheSaveAndKeepsThePreviousFile)
{
    // The written file is handed to the disk and closed before it replaces
    // the old one; a failure of either is a failed save.
    const std::string fresh = scratch.Path("fresh.qeg");
    const std::string record = scratch.Path("old.zrc");
    // Filler rather than a valid record: it only has to be recognisable if something overwrites
    // it.
    WriteBytes(record, Bytes(1347, 0x33));
    GetGameHeader()->turn = 9;
    GetGameHeader()->turnLimit = 20;
    for (int fault : {kDataFileFaultFlush, kDataFileFaultClose}) {
        SCOPED_TRACE(fault);
        // Unlike the byte-count fault, this one lets the data be written and fails the finishing
        // step named by the value.
        SetDataFileFinishFault(fault);
        EXPECT_EQ(WriteGameSaveFiles(gamePath.c_str()), 0);
        EXPECT_EQ(WriteGameSaveFiles(fresh.c_str()), 0);
        EXPECT_EQ(SaveMapFile(mapPath.c_str()), 0);
        CampaignRecordFile handle;
        CampaignRecord zero = {};
        ASSERT_EQ(CampaignRecordFileOp(&handle, record.c_str(), &zero, kFileOpCreate), 1);
        // Saving through the handle still reports success, since the bytes were accepted. Only the
        // close below can tell that the record did not reach its place, so its result has to be
        // checked.
        EXPECT_EQ(CampaignRecordFileOp(&handle, record.c_str(), &zero, kFileOpSave), 1);
        EXPECT_EQ(CampaignRecordFileOp(&handle, record.c_str(), &zero, kFileOpClose), 0);
        // The setting stays until it is reset; the save after the loop needs it gone.
        SetDataFileFinishFault(kDataFileFaultNone);
        EXPECT_TRUE(ReadBytes(gamePath) == gameBytes);
        EXPECT_FALSE(Exists(fresh));
        EXPECT_TRUE(ReadBytes(mapPath) == mapBytes);
        EXPECT_TRUE(ReadBytes(record) == Bytes(1347, 0x33));
        for (const std::string& p : {gamePath, fresh, mapPath, record})
            EXPECT_FALSE(Exists(p + "~new")) << p;
    }
    ASSERT_EQ(WriteGameSaveFiles(fresh.c_str()), 1);
    EXPECT_EQ(ReadBytes(fresh)[offsetof(GameFile, gameHeader) + 33], 9);
}

TEST_F(DataFilesTest, FailedMapSaveAndStampKeepThePreviousFile)
{
    GetGameHeader()->turnLimit = 20;
    // About halfway through the 41870 bytes of a map.
    SetDataFileWriteFault(20000);
    EXPECT_EQ(SaveMapFile(mapPath.c_str()), 0);
    // Five bytes in, the new header is itself incomplete. The code asked for differs from the one
    // in the file, so a stamp that got through would change byte 8 from 4 to 5.
    SetDataFileWriteFault(5);
    EXPECT_EQ(WriteHeadder(gamePath.c_str(), kDataFileGame, kFileCodeCampaign), 0);
    SetDataFileWriteFault(-1);
    EXPECT_TRUE(ReadBytes(mapPath) == mapBytes);
    EXPECT_TRUE(ReadBytes(gamePath) == gameBytes);
    EXPECT_FALSE(Exists(mapPath + "~new"));
    EXPECT_FALSE(Exists(gamePath + "~new"));
}

// Starts with a file of 100000 bytes where a game needs 64778. Leftover bytes would make the save
// unreadable, as the loader insists on the exact size.
TEST_F(DataFilesTest, SaveOverALongerFileLeavesNoTail)
{
    std::string path = scratch.Path("long.qeg");
    WriteBytes(path, Bytes(100000, 0xEE));
    ASSERT_EQ(WriteGameSaveFiles(path.c_str()), 1);
    EXPECT_TRUE(ReadBytes(path) == gameBytes);
}

// Saving alone refuses a missing file and does not make one. Creating and saving are two steps:
// the first leaves an empty file, the second fills it.
TEST_F(DataFilesTest, SaveGameFileNeedsAnExistingFile)
{
    std::string path = scratch.Path("new.qeg");
    EXPECT_EQ(SaveGameFile(path.c_str()), 0);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(GameFileOp(path.c_str(), kFileOpCreate), 1);
    EXPECT_EQ(ReadBytes(path).size(), 0u);
    EXPECT_EQ(GameFileOp(path.c_str(), kFileOpSave), 1);
    EXPECT_EQ(ReadBytes(path).size(), 64778u);
    // Mode 2 leaves an existing file as it is.
    EXPECT_EQ(GameFileOp(path.c_str(), kFileOpCreate), 1);
    EXPECT_EQ(ReadBytes(path).size(), 64778u);
    EXPECT_EQ(GameFileOp(path.c_str(), kFileOpLoad), 1);
    // Numbers that name no supported operation return 0.
    for (int mode : {0, 1, 3, 16})
        EXPECT_EQ(GameFileOp(path.c_str(), mode), 0) << mode;
}

// Stamping replaces the start of an existing file without looking at what it holds, and reports a
// missing file instead of making one.
TEST_F(DataFilesTest, WriteHeadderStampsOrReportsMissingFile)
{
    EXPECT_EQ(WriteHeadder(scratch.Path("nothing.qeg").c_str(), kDataFileGame, 4), 0);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "103|WriteHeadder");
    EXPECT_FALSE(Exists(scratch.Path("nothing.qeg")));

    std::string path = scratch.Path("stamp.bin");
    WriteBytes(path, Bytes(40, 0xAA));
    ASSERT_EQ(WriteHeadder(path.c_str(), kDataFileCampaign, 5), 1);
    Bytes bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 40u);
    // Layout of the 16 bytes: magic with its NUL, the code (5 as passed in), a 1, then zeros.
    EXPECT_EQ(std::memcmp(bytes.data(), "ZRCAMP1\0\x05\x01\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(bytes[16], 0xAA);

    // Any size: the first 16 bytes change, the rest stays; a file shorter
    // than a header grows to one.
    for (size_t size : {size_t{5}, size_t{1048577}, size_t{1572864 + 3}}) {
        SCOPED_TRACE(size);
        ui.errors.clear();
        Bytes before(size);
        // A varying pattern shows shifted bytes, which a constant fill would hide; byte 16, the
        // first to survive, holds 16 * 7 + 1 = 113.
        for (size_t i = 0; i < size; ++i)
            before[i] = static_cast<uint8_t>(i * 7 + 1);
        WriteBytes(path, before);
        ASSERT_EQ(WriteHeadder(path.c_str(), kDataFileGame, kFileCodeGame), 1);
        EXPECT_TRUE(ui.errors.empty());
        Bytes after = ReadBytes(path);
        // Five bytes grow to 16; the larger files keep their size.
        ASSERT_EQ(after.size(), size < 16 ? 16u : size);
        EXPECT_EQ(std::memcmp(after.data(), "ZRGAME2\0\x04\x01\0\0\0\0\0\0", 16), 0);
        for (size_t i = 16; i < size; ++i)
            ASSERT_EQ(after[i], before[i]) << i;
        EXPECT_FALSE(Exists(path + "~new"));
    }
}

// One base name gives two files: the record in ".zrc" and the game in ".zrf".
TEST_F(DataFilesTest, CampaignSaveWritesRecordAndGame)
{
    std::string base = scratch.Path("campaign");
    ASSERT_EQ(WriteCampaignSaveFiles(base.c_str()), 1);
    // Nothing is there yet, so nothing may be asked.
    EXPECT_TRUE(ui.confirms.empty());
    Bytes record = ReadBytes(base + ".zrc");
    ASSERT_EQ(record.size(), 1347u);
    EXPECT_EQ(std::memcmp(record.data(), "ZRCAMP1\0\x05\x01\0\0\0\0\0\0", 16), 0);
    for (size_t i = 16; i < record.size(); ++i)
        ASSERT_EQ(record[i], 0) << i;
    Bytes game = ReadBytes(base + ".zrf");
    ASSERT_EQ(game.size(), 64778u);
    EXPECT_EQ(game[8], 5);
    Bytes expected = gameBytes;
    // The campaign's game is the ordinary save with one byte changed, the code.
    expected[8] = 5;
    EXPECT_TRUE(game == expected);
    CampaignRecord loaded;
    EXPECT_EQ(LoadCampaignRecord((base + ".zrc").c_str(), &loaded), 1);
    EXPECT_EQ(LoadGameFile((base + ".zrf").c_str(), nullptr), 1);

    // Again: the overwrite question; Cancel keeps the old record.
    WriteBytes(base + ".zrc", Bytes(1347, 0x11));
    // Cancel must count as a failed save to the caller, with the filler record left in place.
    ui.confirmAnswer = kIdCancel;
    EXPECT_EQ(WriteCampaignSaveFiles(base.c_str()), 0);
    ASSERT_EQ(ui.confirms.size(), 1u);
    EXPECT_EQ(ui.confirms[0], 22107);
    EXPECT_TRUE(ReadBytes(base + ".zrc") == Bytes(1347, 0x11));
    ui.confirmAnswer = kIdOk;
    EXPECT_EQ(WriteCampaignSaveFiles(base.c_str()), 1);
    // The second save gives the same record as the first, so nothing of the filler is left in it.
    EXPECT_TRUE(ReadBytes(base + ".zrc") == record);
}

// Follows one record file through the create, save and close steps, then reuses the same handle to
// open and read the old record.
TEST_F(DataFilesTest, CampaignRecordWriteFailureKeepsTheOldRecord)
{
    std::string path = scratch.Path("old.zrc");
    WriteBytes(path, Bytes(1347, 0x22));
    CampaignRecordFile handle;
    CampaignRecord record = {};
    ASSERT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpCreate), 1);
    SetDataFileWriteFault(100);
    EXPECT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpSave), 0);
    SetDataFileWriteFault(-1);
    // After a failed save the close fails as well, so it does not put the partial record in place
    // of the old one.
    EXPECT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpClose), 0);
    EXPECT_TRUE(ReadBytes(path) == Bytes(1347, 0x22));
    EXPECT_FALSE(Exists(path + "~new"));
    // Open, read, close on the existing record.
    ASSERT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpOpen), 1);
    // The step-by-step load takes the bytes as they are. LoadCampaignRecord, used at the end, also
    // checks the magic and so refuses the same file.
    EXPECT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpLoad), 1);
    EXPECT_EQ(record.body[0], 0x22);
    EXPECT_EQ(CampaignRecordFileOp(&handle, path.c_str(), &record, kFileOpClose), 1);
    EXPECT_EQ(LoadCampaignRecord(path.c_str(), &record), 0) << "no magic";
}

TEST_F(DataFilesTest, SectionOperations)
{
    // Numbers beyond the tables report 22010 with the path.
    uint8_t buffer[13824];
    // Section 6 lies beyond a map's table and 8 beyond a game's, while -1 is below either; reading
    // and writing both check the number.
    EXPECT_EQ(ReadFileSection(kDataFileMap, nullptr, mapPath.c_str(), 6, buffer), 0);
    EXPECT_EQ(ReadFileSection(kDataFileGame, nullptr, gamePath.c_str(), 8, buffer), 0);
    EXPECT_EQ(WriteFileSection(kDataFileGame, nullptr, gamePath.c_str(), -1, buffer), 0);
    ASSERT_EQ(ui.warnings.size(), 3u);
    EXPECT_EQ(ui.warnings[0], "22010|" + mapPath);
    EXPECT_EQ(ui.warnings[1], "22010|" + gamePath);
    ui.warnings.clear();

    // Section 3 of a game is the nations.
    ASSERT_EQ(ReadFileSection(kDataFileGame, nullptr, gamePath.c_str(), 3, buffer), 1);
    // Section 1 covers 528 to 613 and section 2 runs from 614 to 13413, which puts the nations at
    // 13414.
    EXPECT_EQ(std::memcmp(buffer, gameBytes.data() + 13414, 480), 0);
    ASSERT_EQ(ReadFileSection(kDataFileMap, nullptr, mapPath.c_str(), 0, buffer), 1);
    EXPECT_EQ(std::memcmp(buffer, mapBytes.data() + 16, 2560), 0);

    // Missing file 22001; a file too short for the section 22002.
    EXPECT_EQ(ReadFileSection(kDataFileMap, nullptr, scratch.Path("none").c_str(), 1, buffer), 0);
    std::string shortPath = scratch.Path("short.qem");
    // The cut at 3000 bytes falls before the end of section 2, so the file opens but cannot supply
    // the whole section.
    WriteBytes(shortPath, mapBytes.data(), 3000);
    EXPECT_EQ(ReadFileSection(kDataFileMap, nullptr, shortPath.c_str(), 2, buffer), 0);
    ASSERT_EQ(ui.warnings.size(), 2u);
    // Six characters cover the number and the bar; the path behind it is left out of the
    // comparison.
    EXPECT_EQ(ui.warnings[0].substr(0, 6), "22001|");
    EXPECT_EQ(ui.warnings[1].substr(0, 6), "22002|");

    // Writing a section by path rewrites that section only.
    uint8_t header[86];
    std::memset(header, 0x5A, sizeof header);
    // The filler is no valid game header and is written all the same: this call moves bytes and
    // does not check their ranges.
    ASSERT_EQ(WriteFileSection(kDataFileGame, nullptr, gamePath.c_str(), 1, header), 1);
    Bytes written = ReadBytes(gamePath);
    Bytes expected = gameBytes;
    std::memset(expected.data() + 528, 0x5A, 86);
    EXPECT_TRUE(written == expected);

    // Through an open handle.
    LibFile file;
    ASSERT_EQ(file.OpenLibFile(gamePath.c_str(), kLibFileReadWrite, nullptr), 1);
    // With a handle given, the path may be null. This puts the original section back, which undoes
    // the filler written above.
    ASSERT_EQ(WriteFileSection(kDataFileGame, &file, nullptr, 1, gameBytes.data() + 528), 1);
    // The write has just moved the position in the file, so the read has to seek to its own
    // section again.
    ASSERT_EQ(ReadFileSection(kDataFileGame, &file, nullptr, 1, buffer), 1);
    // Closed before the file is read by its path, so that the comparison sees the finished
    // content.
    file.CloseLibFile();
    EXPECT_TRUE(ReadBytes(gamePath) == gameBytes);

    uint8_t first[8], second[8];
    // Returns the 16 header bytes as two halves: the magic, then the eight bytes that begin with
    // the code.
    ASSERT_EQ(ReadFileStartValues(gamePath.c_str(), first, second), 1);
    EXPECT_EQ(std::memcmp(first, "ZRGAME2", 8), 0);
    EXPECT_EQ(second[0], 4);
}

// Moves 70000 bytes out and back and checks the counts returned. The writing LibFile lives in its
// own scope, so it is gone before the file is opened for reading.
TEST_F(DataFilesTest, ChunkedTransfer)
{
    std::string path = scratch.Path("chunks.bin");
    Bytes data(70000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31);
    {
        LibFile file;
        ASSERT_EQ(file.OpenLibFile(path.c_str(), kLibFileWrite | kLibFileCreate, nullptr), 1);
        EXPECT_EQ(WriteFileChunked(&file, data.data(), data.size()), data.size());
    }
    // One byte more than the file holds, to leave room for the read that asks for too much.
    Bytes back(70001);
    LibFile file;
    ASSERT_EQ(file.OpenLibFile(path.c_str(), kLibFileModeReadExisting, nullptr), 1);
    EXPECT_EQ(ReadFileChunked(&file, back.data(), 70000), 70000u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    // The first read left the position at the end; without the seek the next one would fail for
    // that reason instead of the missing byte.
    file.SeekLibFile(0, kLibFileBegin);
    // A read that cannot be completed returns 0, not the 70000 bytes it could have had, so callers
    // need only compare with the size they asked for.
    EXPECT_EQ(ReadFileChunked(&file, back.data(), 70001), 0u) << "one piece came short";
}

} // namespace

// Another reader of the same file (a second program on this machine, a file
// dialog's preview) does not stop a load.
TEST_F(DataFilesTest, LoadsBesideAnotherReader)
{
    // Stays open until the test ends, so the loads below really run beside it.
    LibFile other;
    ASSERT_NE(
        other.OpenLibFile(gamePath.c_str(), kLibFileModeReadExisting | kLibFileShareRead, nullptr),
        0);
    EXPECT_EQ(LoadGameFile(gamePath.c_str(), nullptr), 1);
    // Both ways of loading a game must allow for the other reader, as each opens the file itself.
    EXPECT_EQ(GameFileOp(gamePath.c_str(), kFileOpLoad), 1);
    LibFile otherMap;
    ASSERT_NE(otherMap.OpenLibFile(mapPath.c_str(), kLibFileModeReadExisting | kLibFileShareRead,
                                   nullptr),
              0);
    EXPECT_EQ(LoadMapFile(mapPath.c_str(), nullptr), 1);
}

// Map generator: compiles the readable map sources (resources/maps/*.txt and
// the test fixtures tests/maps/*.txt) into map files, and for a source with
// starting parties also into a scenario game file.
//
//   make_maps <repository>           writes the outputs beside their sources
//   make_maps --check <repository>   regenerates into a scratch folder and
//                                    compares with the committed outputs
//
// Source format (UTF-8; Japanese texts are converted to Shift-JIS, CP932).
// Lines starting with '#' are comments; blank lines are skipped except inside
// [comment] pages. A section starts with a line "[name]":
//
//   [file]      the output file name ("map002.ktm", "continent.qem")
//   [title]     the map title, at most 31 bytes in Shift-JIS
//   [comment]   one comment page (at most 511 bytes; lines joined by CR LF);
//               up to five such sections
//   [settings]  "key value" lines: turns (1-100), fog (0/1), difficulty (0-9),
//               production (1 = production types chosen at start, 0 = the
//               nations' lists below stay)
//   [terrain]   48 lines of 48 letters, one letter a hex:
//                 x forbidden   p plain   d desert   r rough   f forest
//                 h hill        m mountain          v river   s sea
//                 w shallows
//               the same letter in upper case (P D R F H V W) is that terrain
//               with a road; the building letters
//                 k capital   c city   a air base   g army base   n naval base
//               mark building hexes, each matched by one [buildings] line.
//               Forbidden terrain costs nothing to cross in the built-in
//               terrain table, so the shipped maps use sea and mountains as
//               borders instead.
//   [nations]   "nation controller allies funds production-type name":
//               nation 1-4; controller human, computer or off (a nation not
//               listed is absent); allies "-" or nation numbers "2,3"; funds;
//               production type 0-15; the name (at most 15 bytes)
//   [buildings] "kind owner x y name": kind capital, city, air, army, naval;
//               owner 1-4 or 5 (neutral); the name (at most 31 bytes)
//   [labels]    "x y text": a map label at a hex (at most 31 bytes)
//   [parties]   "nation weapon x y machines": weapon as row number or name;
//               on a building hex of the nation the party is housed in it,
//               otherwise it stands on the hex
//
// What the compiler derives, the way game start and the rules read a map:
// - a building hex's terrain is the building kind, its owner and building
//   index are set, the building record carries its position, its own index
//   (byte 26) and its kind's defaults (income, vision, housing, capacity,
//   production mask); nations get their capital position and building counts,
//   the header its counts;
// - road bits: a road hex points at every neighbouring road or building hex,
//   a building hex at every neighbouring road hex; bits 0-5 are the
//   neighbours west, south-west, south-east, east, north-east, north-west (the
//   bit order of the road drawing; movement reads any bit as a road). A road
//   hex with no such neighbour is an error.
// A map file carries no parties (game start clears them), so starting parties
// go into a scenario game file named after the map with ".qeg": the same
// tables plus the parties, turn 0, not yet started, so that opening it as a
// saved game starts the first turn on it.
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/invariants.h"
#include "model/map_document.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Neighbours in the order of the road drawing (south-east, east, north-east,
// north-west, west, south-west) with the road bit of each, as the map editor
// sets them: north-east 0, east 1, south-east 2, north-west 3, west 4,
// south-west 5.
struct RoadNeighbour {
    int dxEven, dxOdd, dy;
    int bit;
};
const RoadNeighbour kRoadNeighbours[6] = {
    {0, 1, 1, 2}, {1, 1, 0, 1}, {0, 1, -1, 0}, {-1, 0, -1, 3}, {-1, -1, 0, 4}, {-1, 0, 1, 5},
};

struct TerrainLetter {
    char letter;
    uint8_t terrain;
    bool roadAllowed;
};
const TerrainLetter kTerrainLetters[] = {
    {'x', 0, false}, {'p', 1, true},  {'d', 2, true}, {'r', 3, true},  {'f', 4, true},
    {'h', 5, true},  {'m', 6, false}, {'v', 7, true}, {'s', 8, false}, {'w', 9, true},
};
struct BuildingName {
    char letter;
    const char* word;
    uint8_t kind;
};
const BuildingName kBuildingNames[] = {
    {'k', "capital", kBuildingCapital}, {'c', "city", kBuildingCity},
    {'a', "air", kBuildingAirBase},     {'g', "army", kBuildingArmyBase},
    {'n', "naval", kBuildingNavalBase},
};

struct Failure {
    std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& text)
{
    throw Failure{where + ": " + text};
}

std::string ToCp932(const std::string& utf8, const std::string& where)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        Fail(where, "iconv has no UTF-8 to CP932 conversion");
    std::string in = utf8;
    std::string out(in.size() * 2 + 8, '\0');
    char* inp = in.empty() ? nullptr : &in[0];
    size_t inLeft = in.size();
    char* outp = &out[0];
    size_t outLeft = out.size();
    size_t result = inLeft ? iconv(cd, &inp, &inLeft, &outp, &outLeft) : 0;
    iconv_close(cd);
    if (result == static_cast<size_t>(-1))
        Fail(where, "text not convertible to Shift-JIS: " + utf8);
    out.resize(out.size() - outLeft);
    return out;
}

// Copies a converted text into a fixed field, NUL-padded; the text must leave
// room for a terminating NUL.
void PutText(char* field, size_t size, const std::string& cp932, const std::string& where)
{
    if (cp932.size() >= size)
        Fail(where, "text too long (" + std::to_string(cp932.size()) + " bytes, at most " +
                        std::to_string(size - 1) + ")");
    std::memset(field, 0, size);
    std::memcpy(field, cp932.data(), cp932.size());
}

std::vector<std::string> Split(const std::string& line, int maxFields)
{
    // Whitespace-separated fields; the last field takes the rest of the line.
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        if (static_cast<int>(fields.size()) == maxFields - 1) {
            size_t end = line.find_last_not_of(" \t");
            fields.push_back(line.substr(i, end + 1 - i));
            break;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        fields.push_back(line.substr(i, j - i));
        i = j;
    }
    return fields;
}

long ToNumber(const std::string& text, long low, long high, const std::string& where)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        Fail(where, "'" + text + "' is not a number from " + std::to_string(low) + " to " +
                        std::to_string(high));
    return value;
}

struct SourceLine {
    int number;
    std::string text;
};

struct Source {
    std::string path;
    std::map<std::string, std::vector<SourceLine>> sections;
    std::vector<std::vector<SourceLine>> comments;
};

Source ReadSource(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        Fail(path.string(), "cannot be read");
    Source source;
    source.path = path.string();
    std::string line;
    std::string section;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.size() > 2 && line[0] == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (section == "comment")
                source.comments.emplace_back();
            else if (source.sections.count(section))
                Fail(source.path + ":" + std::to_string(number), "section repeated: " + section);
            else
                source.sections[section];
            continue;
        }
        if (section.empty()) {
            if (line.find_first_not_of(" \t") != std::string::npos)
                Fail(source.path + ":" + std::to_string(number), "text outside a section");
            continue;
        }
        if (section == "comment") {
            source.comments.back().push_back({number, line});
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        source.sections[section].push_back({number, line});
    }
    return source;
}

std::string Where(const Source& source, const SourceLine& line)
{
    return source.path + ":" + std::to_string(line.number);
}

const std::vector<SourceLine>& Section(const Source& source, const char* name, bool required)
{
    static const std::vector<SourceLine> kEmpty;
    auto it = source.sections.find(name);
    if (it == source.sections.end()) {
        if (required)
            Fail(source.path, std::string("section [") + name + "] missing");
        return kEmpty;
    }
    return it->second;
}

bool NeighbourOf(int x, int y, int d, int* nx, int* ny)
{
    const RoadNeighbour& n = kRoadNeighbours[d];
    *nx = x + ((y & 1) ? n.dxOdd : n.dxEven);
    *ny = y + n.dy;
    return IsHexOnMap(*nx, *ny);
}

int FindWeapon(const std::string& text, const std::string& where)
{
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        long row = ToNumber(text, 0, kWeaponRecords - 1, where);
        return static_cast<int>(row);
    }
    std::string name = ToCp932(text, where);
    const Weapon* table = GetWeaponTable();
    for (int row = 0; row < kWeaponRecords; ++row) {
        size_t length = strnlen(table[row].name, sizeof table[row].name);
        if (length == name.size() && std::memcmp(table[row].name, name.data(), length) == 0)
            return row;
    }
    Fail(where, "no weapon named " + text);
}

// What one source compiles to.
struct Output {
    std::string mapName;
    Bytes map;
    std::string scenarioName; // empty without parties
    Bytes scenario;
};

void BuildMapImage(const Source& source, std::vector<std::pair<int, int>>* roadHexes)
{
    MapDocument doc;
    doc.NewMap(1);
    MapFile& image = *gMapImage;
    const std::string& path = source.path;

    // Title and comment pages.
    const auto& title = Section(source, "title", true);
    if (title.size() != 1)
        Fail(path, "[title] needs exactly one line");
    PutText(image.gameHeader.mapTitle, sizeof image.gameHeader.mapTitle,
            ToCp932(title[0].text, Where(source, title[0])), Where(source, title[0]));
    if (source.comments.size() > static_cast<size_t>(kCommentPageCount))
        Fail(path, "more than five comment pages");
    for (size_t page = 0; page < source.comments.size(); ++page) {
        std::string text;
        const auto& lines = source.comments[page];
        size_t last = lines.size();
        while (last > 0 && lines[last - 1].text.find_first_not_of(" \t") == std::string::npos)
            --last;
        for (size_t i = 0; i < last; ++i) {
            if (i)
                text += "\r\n";
            text += lines[i].text;
        }
        PutText(image.comments[page], kCommentPageBytes, ToCp932(text, path), path);
    }

    // Settings.
    GameHeader& header = image.gameHeader;
    header.partyLimit = kPartiesPerNation;
    for (const SourceLine& line : Section(source, "settings", false)) {
        std::vector<std::string> f = Split(line.text, 2);
        std::string where = Where(source, line);
        if (f.size() != 2)
            Fail(where, "expected 'key value'");
        if (f[0] == "turns")
            header.turnLimit = static_cast<uint8_t>(ToNumber(f[1], 1, 100, where));
        else if (f[0] == "fog")
            header.fogOfWar = static_cast<uint8_t>(ToNumber(f[1], 0, 1, where));
        else if (f[0] == "difficulty")
            header.difficulty = static_cast<uint8_t>(ToNumber(f[1], 0, 9, where));
        else if (f[0] == "production")
            header.productionTypesInUse = static_cast<uint8_t>(ToNumber(f[1], 0, 1, where));
        else
            Fail(where, "unknown setting " + f[0]);
    }

    // Terrain grid.
    const auto& grid = Section(source, "terrain", true);
    if (grid.size() != static_cast<size_t>(kMapSize))
        Fail(path, "[terrain] needs 48 lines, has " + std::to_string(grid.size()));
    char letters[kMapSize][kMapSize];
    bool road[kMapSize][kMapSize] = {};
    for (int y = 0; y < kMapSize; ++y) {
        const std::string& row = grid[y].text;
        if (row.size() != static_cast<size_t>(kMapSize))
            Fail(Where(source, grid[y]), "terrain line needs 48 letters");
        for (int x = 0; x < kMapSize; ++x) {
            char c = row[x];
            letters[y][x] = c;
            MapHex& hex = image.hexes[y * kMapSize + x];
            bool known = false;
            for (const TerrainLetter& t : kTerrainLetters) {
                if (c == t.letter || (t.roadAllowed && c == t.letter - 'a' + 'A')) {
                    hex.terrain = t.terrain;
                    road[y][x] = c != t.letter;
                    known = true;
                }
            }
            for (const BuildingName& b : kBuildingNames)
                known = known || c == b.letter;
            if (!known)
                Fail(Where(source, grid[y]), std::string("unknown terrain letter '") + c + "'");
        }
    }

    // Nations.
    bool listed[kNationCount] = {};
    for (const SourceLine& line : Section(source, "nations", true)) {
        std::string where = Where(source, line);
        std::vector<std::string> f = Split(line.text, 6);
        if (f.size() != 6)
            Fail(where, "expected 'nation controller allies funds production-type name'");
        int n = static_cast<int>(ToNumber(f[0], 1, kNationCount, where));
        if (listed[n - 1])
            Fail(where, "nation listed twice");
        listed[n - 1] = true;
        Nation& nation = image.nations[n - 1];
        if (f[1] == "human")
            nation.controller = kControllerHuman;
        else if (f[1] == "computer")
            nation.controller = kControllerComputer;
        else if (f[1] == "off")
            nation.controller = kControllerNotParticipating;
        else
            Fail(where, "controller must be human, computer or off");
        uint8_t mask = static_cast<uint8_t>(1u << (n - 1));
        if (f[2] != "-") {
            std::stringstream allies(f[2]);
            std::string item;
            while (std::getline(allies, item, ','))
                mask |= static_cast<uint8_t>(1u << (ToNumber(item, 1, kNationCount, where) - 1));
        }
        nation.allianceMask = mask;
        nation.funds = static_cast<uint32_t>(ToNumber(f[3], 0, 9999999, where));
        nation.productionType = static_cast<uint8_t>(ToNumber(f[4], 0, 15, where));
        nation.musicTrack = static_cast<uint8_t>(n - 1);
        PutText(nation.name, sizeof nation.name, ToCp932(f[5], where), where);
    }
    for (int n = 0; n < kNationCount; ++n) {
        Nation& nation = image.nations[n];
        if (!listed[n])
            nation.controller = kControllerAbsent;
        // An alliance names nations that take part.
        for (int m = 0; m < kNationCount; ++m)
            if (listed[n] && m != n && (nation.allianceMask & (1u << m)) && !listed[m])
                Fail(path, "nation " + std::to_string(n + 1) + " allied with absent nation " +
                               std::to_string(m + 1));
    }

    // Buildings.
    const auto& buildings = Section(source, "buildings", true);
    if (buildings.size() > static_cast<size_t>(kBuildingCount))
        Fail(path, "more than 200 buildings");
    int capitals[kNationCount] = {};
    for (size_t i = 0; i < buildings.size(); ++i) {
        const SourceLine& line = buildings[i];
        std::string where = Where(source, line);
        std::vector<std::string> f = Split(line.text, 5);
        if (f.size() != 5)
            Fail(where, "expected 'kind owner x y name'");
        const BuildingName* kind = nullptr;
        for (const BuildingName& b : kBuildingNames)
            if (f[0] == b.word)
                kind = &b;
        if (!kind)
            Fail(where, "kind must be capital, city, air, army or naval");
        int owner = static_cast<int>(ToNumber(f[1], 1, kNeutralNation, where));
        int x = static_cast<int>(ToNumber(f[2], 0, kMapSize - 1, where));
        int y = static_cast<int>(ToNumber(f[3], 0, kMapSize - 1, where));
        if (letters[y][x] != kind->letter)
            Fail(where, std::string("the terrain grid has '") + letters[y][x] +
                            "' at this hex, not '" + kind->letter + "'");
        if (owner != kNeutralNation && !listed[owner - 1])
            Fail(where, "owner nation is not listed in [nations]");
        MapHex& hex = image.hexes[y * kMapSize + x];
        if (hex.building != kNoBuilding)
            Fail(where, "two buildings on one hex");
        Building& b = image.buildings[i];
        b.kind = kind->kind;
        b.owner = static_cast<uint8_t>(owner);
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        ApplyBuildingKindDefaults(&b);
        std::memset(b.parties, kNoParty, sizeof b.parties);
        b.ownIndex = static_cast<uint8_t>(i);
        b.victoryTarget = 0;
        PutText(b.name, sizeof b.name, ToCp932(f[4], where), where);
        b.named = 1;
        hex.terrain = kind->kind;
        hex.owner = static_cast<uint8_t>(owner);
        hex.building = static_cast<uint8_t>(i);
        if (owner != kNeutralNation) {
            Nation& nation = image.nations[owner - 1];
            ++nation.buildingCounts[kind->kind - kBuildingCapital];
            if (kind->kind == kBuildingCapital) {
                ++capitals[owner - 1];
                nation.capitalX = b.x;
                nation.capitalY = b.y;
            }
        }
        if (kind->kind == kBuildingNavalBase) {
            bool water = false;
            for (int dir = 0; dir < 6; ++dir) {
                int nx, ny;
                if (NeighbourOf(x, y, dir, &nx, &ny)) {
                    char c = letters[ny][nx];
                    water = water || c == 's' || c == 'w' || c == 'W';
                }
            }
            if (!water)
                Fail(where, "naval base without sea or shallows beside it");
        }
    }
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x)
            for (const BuildingName& b : kBuildingNames)
                if (letters[y][x] == b.letter &&
                    image.hexes[y * kMapSize + x].building == kNoBuilding)
                    Fail(Where(source, grid[y]), "building letter at " + std::to_string(x) + "," +
                                                     std::to_string(y) + " without a building");
    for (int n = 0; n < kNationCount; ++n) {
        uint8_t c = image.nations[n].controller;
        if ((c == kControllerHuman || c == kControllerComputer) && capitals[n] != 1)
            Fail(path, "nation " + std::to_string(n + 1) + " needs exactly one capital");
    }
    doc.RecountMapBuildings();

    // Roads.
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            MapHex& hex = image.hexes[y * kMapSize + x];
            bool isBuilding = hex.building != kNoBuilding;
            if (!road[y][x] && !isBuilding)
                continue;
            uint8_t bits = 0;
            for (int dir = 0; dir < 6; ++dir) {
                int nx, ny;
                if (!NeighbourOf(x, y, dir, &nx, &ny))
                    continue;
                bool otherRoad = road[ny][nx];
                bool otherBuilding = image.hexes[ny * kMapSize + nx].building != kNoBuilding;
                if (otherRoad || (road[y][x] && otherBuilding))
                    bits |= static_cast<uint8_t>(1u << kRoadNeighbours[dir].bit);
            }
            if (road[y][x] && bits == 0)
                Fail(Where(source, grid[y]),
                     "road at " + std::to_string(x) + "," + std::to_string(y) + " leads nowhere");
            hex.roads = bits;
            if (road[y][x])
                roadHexes->push_back({x, y});
        }
    }

    // Map labels.
    const auto& labels = Section(source, "labels", false);
    if (labels.size() > static_cast<size_t>(kMapLabelCount))
        Fail(path, "more than 245 map labels");
    for (size_t i = 0; i < labels.size(); ++i) {
        std::string where = Where(source, labels[i]);
        std::vector<std::string> f = Split(labels[i].text, 3);
        if (f.size() != 3)
            Fail(where, "expected 'x y text'");
        MapLabel& label = image.mapLabels[i];
        label.x = static_cast<uint8_t>(ToNumber(f[0], 0, kMapSize - 1, where));
        label.y = static_cast<uint8_t>(ToNumber(f[1], 0, kMapSize - 1, where));
        label.link = kNone8;
        label.byte38 = kNone8;
        label.flag = 0;
        PutText(label.text, sizeof label.text, ToCp932(f[2], where), where);
    }
    for (size_t i = labels.size(); i < static_cast<size_t>(kMapLabelCount); ++i)
        ClearMapLabel(&image.mapLabels[i]);

    doc.SetFileKind(kDataFileMap);
    doc.SetFileCode(kFileCodeMap);
    doc.SetFileVersion(0);
    doc.SetHeaderByte14(100);
    if (!IsValidMapImage(image))
        Fail(path, "the map image fails the loader's checks");
}

// Whether a party of the weapon may stand on the hex.
bool CanStandOn(const Weapon& weapon, const MapHex& hex)
{
    const TerrainType& t = GetTerrainTypeTable()[hex.terrain];
    if (weapon.moveType != 0 && weapon.moveType != 4 && (hex.roads & 63) != 0)
        return true;
    if (hex.terrain == kTerrainRiver && !(weapon.abilityFlags & 0x80))
        return false;
    if (hex.terrain == kTerrainShallows && !(weapon.abilityFlags & 0x40))
        return false;
    return hex.terrain != 0 && t.cost[weapon.moveType] != kNone8;
}

void PlaceParties(const Source& source)
{
    int used[kNationCount] = {};
    for (const SourceLine& line : Section(source, "parties", false)) {
        std::string where = Where(source, line);
        std::vector<std::string> f = Split(line.text, 5);
        if (f.size() != 5)
            Fail(where, "expected 'nation weapon x y machines'");
        int n = static_cast<int>(ToNumber(f[0], 1, kNationCount, where));
        uint8_t controller = GetNationTable()[n - 1].controller;
        if (controller != kControllerHuman && controller != kControllerComputer)
            Fail(where, "parties belong to a nation that plays");
        int row = FindWeapon(f[1], where);
        int x = static_cast<int>(ToNumber(f[2], 0, kMapSize - 1, where));
        int y = static_cast<int>(ToNumber(f[3], 0, kMapSize - 1, where));
        int machines = static_cast<int>(ToNumber(f[4], 1, 10, where));
        const Weapon& weapon = GetWeaponTable()[row];
        if (!(weapon.flags & 0x10))
            Fail(where, "weapon row " + std::to_string(row) + " is not a producible weapon");
        if (used[n - 1] >= kPartiesPerNation)
            Fail(where, "more than 40 parties for one nation");
        unsigned id = static_cast<unsigned>((n - 1) * kPartiesPerNation + used[n - 1]++);
        Party& party = GetPartyTable()[id];
        ClearParty(&party);
        std::memcpy(party.name, weapon.name, sizeof party.name);
        party.weapon = static_cast<uint8_t>(row);
        party.machines = static_cast<uint8_t>(machines);
        party.x = static_cast<uint8_t>(x);
        party.y = static_cast<uint8_t>(y);
        party.fuel = weapon.fuel;
        party.morale = 30;
        party.ammunition = weapon.ammunition;
        MapHex* hex = GetMapHex(x, y);
        if (hex->building != kNoBuilding) {
            Building& b = GetBuildingTable()[hex->building];
            if (b.owner != n)
                Fail(where, "the building on this hex belongs to another nation");
            int slot = -1;
            for (int s = 0; s < b.capacity && slot < 0; ++s)
                if (b.parties[s] == kNoParty)
                    slot = s;
            if (slot < 0)
                Fail(where, "the building is full");
            b.parties[slot] = static_cast<uint8_t>(id);
            party.flags =
                static_cast<uint16_t>(kPartyStowed | ((b.housing & 2) ? kPartyStowedHousing2 : 0));
        } else {
            if (hex->party != kNoParty)
                Fail(where, "two parties on one hex");
            if (!CanStandOn(weapon, *hex))
                Fail(where, "the weapon cannot stand on this terrain");
            hex->party = static_cast<uint8_t>(id);
        }
    }
}

Output Compile(const fs::path& path, const fs::path& scratch)
{
    Source source = ReadSource(path);
    const auto& file = Section(source, "file", true);
    if (file.size() != 1 || file[0].text.find_first_of("/\\ ") != std::string::npos)
        Fail(source.path, "[file] needs one plain file name");
    Output out;
    out.mapName = file[0].text;

    std::vector<std::pair<int, int>> roads;
    BuildMapImage(source, &roads);

    // Into the tables, out through the map writer.
    // Empty party slots as a game leaves them: the empty-slot name that
    // destruction writes.
    for (int i = 0; i < kPartyCount; ++i)
        ClearPartySlot(static_cast<unsigned>(i));
    for (int i = 0; i < kLabelCount; ++i)
        ClearLabel(&GetLabelTable()[i]);
    if (!ApplyMapSections(gMapImage))
        Fail(source.path, "the map image was refused");
    char message[256];
    if (!CheckGameInvariants(message, sizeof message))
        Fail(source.path, std::string("inconsistent map: ") + message);
    fs::path mapFile = scratch / out.mapName;
    if (!SaveMapFile(mapFile.string().c_str()))
        Fail(source.path, "the map writer failed");
    {
        std::ifstream in(mapFile, std::ios::binary);
        out.map.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(mapFile);

    if (!Section(source, "parties", false).empty()) {
        PlaceParties(source);
        if (!CheckGameInvariants(message, sizeof message))
            Fail(source.path, std::string("inconsistent parties: ") + message);
        GameFile image;
        std::memset(&image, 0, sizeof image);
        std::memcpy(image.header.magic, FileKindMagics[kDataFileGame], 8);
        image.header.code = kFileCodeGame;
        image.header.version = 1;
        std::memcpy(image.description, GetGameHeader()->mapTitle, sizeof GetGameHeader()->mapTitle);
        std::memcpy(&image.gameHeader, GetGameHeader(), sizeof image.gameHeader);
        std::memcpy(image.buildings, GetBuildingTable(), sizeof image.buildings);
        std::memcpy(image.nations, GetNationTable(), sizeof image.nations);
        for (int n = 0; n < kNationCount; ++n) {
            uint8_t c = image.nations[n].controller;
            if (c == kControllerHuman || c == kControllerComputer)
                image.nations[n].thinkLevel = 2;
            image.nations[n].unused23 = kNone8;
            // A saved game holds what its conditions dialog chose: the name of
            // each playing nation's production type and every nation's own
            // anthem.
            image.nations[n].musicTrack = static_cast<uint8_t>(n);
            char typeName[17];
            if (c != kControllerAbsent &&
                GetProductionTypeName(image.nations[n].productionType, typeName))
                std::memcpy(image.nations[n].productionTypeName, typeName,
                            sizeof image.nations[n].productionTypeName);
        }
        std::memcpy(image.hexes, GetMapHexTable(), sizeof image.hexes);
        std::memcpy(image.hexBytes, GetHexByteLayer(), sizeof image.hexBytes);
        std::memcpy(image.parties, GetPartyTable(), sizeof image.parties);
        for (WarRecord& record : image.warRecords)
            ClearWarRecord(&record);
        std::memcpy(image.mapLabels, GetMapLabelTable(), sizeof image.mapLabels);
        for (Label& label : image.labels)
            ClearLabel(&label);
        if (!IsValidGameImage(image))
            Fail(source.path, "the scenario image fails the loader's checks");
        out.scenarioName = fs::path(out.mapName).stem().string() + ".qeg";
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&image);
        out.scenario.assign(bytes, bytes + sizeof image);
    }
    return out;
}

Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// 0 when the file matches (or was written), else 1.
int Deliver(const fs::path& path, const Bytes& bytes, bool check)
{
    if (check) {
        if (ReadFileBytes(path) != bytes) {
            std::fprintf(stderr, "%s differs from its source; run make_maps\n",
                         path.string().c_str());
            return 1;
        }
        return 0;
    }
    if (!WriteFileBytes(path, bytes)) {
        std::fprintf(stderr, "%s cannot be written\n", path.string().c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    std::string repository;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            repository = argv[i];
    }
    if (repository.empty()) {
        std::fprintf(stderr, "usage: make_maps [--check] <repository>\n");
        return 2;
    }
    fs::path root(repository);
    std::string tables = (root / "resources" / "tables").string() + "/";
    SetProgramFolder(tables.c_str());
    SetBuiltinResourceFolder(tables.c_str());
    if (!AllocGameData() || !AllocMapDocumentImage() || LoadWeaponAndThinkTables() != 1) {
        std::fprintf(stderr, "the built-in tables cannot be loaded from %s\n", tables.c_str());
        return 2;
    }
    std::vector<fs::path> sources;
    for (const char* folder : {"resources/maps", "tests/maps"}) {
        fs::path dir = root / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".txt")
                sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    int failures = 0;
    fs::path scratch = fs::temp_directory_path() / ("make_maps_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    for (const fs::path& path : sources) {
        try {
            Output out = Compile(path, scratch);
            failures += Deliver(path.parent_path() / out.mapName, out.map, check);
            if (!out.scenarioName.empty())
                failures += Deliver(path.parent_path() / out.scenarioName, out.scenario, check);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "%s\n", failure.text.c_str());
            ++failures;
        }
    }
    fs::remove_all(scratch);
    FreeMapDocumentImage();
    FreeGameData();
    if (sources.empty()) {
        std::fprintf(stderr, "no map sources under %s\n", repository.c_str());
        return 1;
    }
    return failures ? 1 : 0;
}

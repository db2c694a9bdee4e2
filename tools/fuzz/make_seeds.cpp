// Writes the seed corpora of the loader fuzz targets (tests/corpus/<target>/):
// a reference map, saved game, campaign record and game, and temporary map,
// made with NewMap and the writers, plus a few near misses. Run once by hand
// when the formats change; the outputs are kept in the repository.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/map_document.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Reads the whole file unchanged. A file that cannot be opened gives an empty result, so main
// reads back only files whose writers reported success.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a seed of the same name from an earlier run. The folder must already exist, since
// opening a stream creates none.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes both sides of the link: the building gets its position, and the hex there gets the
// building's index, owner and kind. Setting only one side would leave a map whose hexes and
// buildings do not name each other.
void PlaceBuilding(int index, uint8_t kind, uint8_t owner, uint8_t x, uint8_t y)
{
    Building& b = gMapImage->buildings[index];
    b.kind = kind;
    b.owner = owner;
    b.x = x;
    b.y = y;
    b.vision = 3;
    b.capacity = 4;
    b.income = 300;
    MapHex& hex = gMapImage->hexes[y * kMapSize + x];
    hex.terrain = kind;
    hex.owner = owner;
    hex.building = static_cast<uint8_t>(index);
}

// Fills the map image with a small but varied map. The direct writes go to the global gMapImage,
// so they outlast the local doc and are there when main saves.
void BuildMap()
{
    MapDocument doc;
    doc.NewMap(1);
    doc.SetMapTitle("Seed map");
    doc.SetCommentPage(0, "Seed map of the fuzz corpus.");
    // Terrain first: a building's hex has the building's kind as terrain.
    for (int i = 0; i < 200; ++i)
        gMapImage->hexes[i * 11 % kHexCount].terrain = static_cast<uint8_t>(i % 10);
    // Must come after the terrain loop, which would otherwise overwrite the terrain of building
    // hexes.
    PlaceBuilding(0, kBuildingCapital, 1, 5, 5);
    PlaceBuilding(1, kBuildingCity, 2, 10, 12);
    PlaceBuilding(2, kBuildingNavalBase, kNeutralNation, 40, 40);
    PlaceBuilding(3, kBuildingCapital, 2, 30, 31);
    // Nations are numbered from 1 but stored from index 0: entry 0 is nation 1, with its capital
    // at building 0's hex (5, 5), and entry 1 is nation 2, with building 3's hex (30, 31).
    gMapImage->nations[0].controller = kControllerHuman;
    gMapImage->nations[0].capitalX = 5;
    gMapImage->nations[0].capitalY = 5;
    gMapImage->nations[1].controller = kControllerComputer;
    gMapImage->nations[1].capitalX = 30;
    gMapImage->nations[1].capitalY = 31;
    gMapImage->hexes[100].roads = 0x21;
    doc.SetMapLabelText(0, "Seed river");
    // Two coordinates packed in one word, 7 in the low byte and 8 in the high byte: 0x0807.
    doc.SetMapLabelPosition(0, static_cast<uint16_t>(7 | (8 << 8)));
    doc.RecountMapBuildings();
}

// Turns the map already loaded into the live tables into a game in progress, so LoadMapFile must
// have run before it.
void MakeGame()
{
    GameHeader* header = GetGameHeader();
    header->turn = 7;
    header->started = 1;
    header->currentNation = 2;
    header->phase = 3;
    header->partyLimit = 40;
    header->turnLimit = 50;
    // A game counts its buildings when it starts on a map.
    RecountBuildings();
    Party* parties = GetPartyTable();
    parties[0].weapon = 202; // a transport ship
    parties[0].machines = 10;
    parties[0].x = parties[0].y = 6;
    // Party 0 carries party 1. The carrier's cargo list and the passenger's flag and carrier field
    // have to agree, and only the carrier is entered on the hex.
    parties[0].cargoCount = 1;
    parties[0].cargo[0] = 1;
    // Label 12 is filled in below; the party refers to it by its index in the label table.
    parties[0].labels[1] = 12;
    GetMapHex(6, 6)->party = 0;
    parties[1].weapon = 203;
    parties[1].machines = 5;
    parties[1].flags = kPartyAboard;
    parties[1].carrier = 0;
    Label& label = GetLabelTable()[12];
    label.target = 1;
    label.owner = 1;
    label.weaponType = 6;
    GetWarRecordTable()[108].income = 1234;
}

} // namespace

// tools/fuzz/transfer_seeds.cpp
bool WriteTransferSeeds(const fs::path& folder, const Bytes& map, const Bytes& game);

// Builds each file through the program's own writers in a work folder, reads the bytes back and
// copies them into the corpus of each target that can use them. Any failed step ends with exit
// code 1, a wrong argument count with 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    fs::path root(argv[1]);
    fs::path work = fs::temp_directory_path() / "korvan-seeds";
    fs::create_directories(work);
    for (const char* target : {"map_file", "game_file", "campaign_file", "temp_map", "map_image"})
        fs::create_directories(root / target);
    // The map image and live tables must exist before BuildMap and MakeGame write through their
    // pointers.
    if (!AllocGameData() || !AllocMapDocumentImage())
        return 1;

    MapDocument doc;
    BuildMap();
    std::string map = (work / "seed.qem").string();
    std::string tmp = (work / "seed.tmp").string();
    std::string game = (work / "seed.qeg").string();
    std::string campaign = (work / "seed").string();
    gMapEditorLayers[0][5] = 0x93;
    gMapEditorLayers[1][7] = 3;
    // The order counts: LoadMapFile reads the file that WriteMapImage has just made and fills the
    // live tables for MakeGame.
    if (!doc.SaveTempMap(tmp.c_str()) || !doc.WriteMapImage(map.c_str()) ||
        !LoadMapFile(map.c_str(), nullptr))
        return 1;
    MakeGame();
    if (!WriteGameSaveFiles(game.c_str()) || !WriteCampaignSaveFiles(campaign.c_str()))
        return 1;
    // Starts a new map in the document for the plain seed, after the reference map has been
    // written.
    doc.NewMap(8);
    std::string plain = (work / "plain.qem").string();
    if (!doc.WriteMapImage(plain.c_str()))
        return 1;

    Bytes mapBytes = ReadBytes(map);
    Bytes gameBytes = ReadBytes(game);
    Bytes tmpBytes = ReadBytes(tmp);
    // The campaign writer was given the path without an extension; its record and its game are
    // read back as two files.
    Bytes recordBytes = ReadBytes(campaign + ".zrc");
    Bytes campaignGame = ReadBytes(campaign + ".zrf");
    Bytes plainBytes = ReadBytes(plain);
    // A near miss: the first 16 bytes of a valid map and nothing after them.
    Bytes header(mapBytes.begin(), mapBytes.begin() + 16);
    // A copy of the valid game that differs only in hex 3, which is made to name party 200.
    Bytes badIndex = gameBytes;
    reinterpret_cast<GameFile*>(badIndex.data())->hexes[3].party = 200;

    WriteBytes(root / "map_file" / "reference.qem", mapBytes);
    WriteBytes(root / "map_file" / "plain.qem", plainBytes);
    WriteBytes(root / "map_file" / "header-only", header);
    WriteBytes(root / "game_file" / "reference.qeg", gameBytes);
    WriteBytes(root / "game_file" / "campaign.zrf", campaignGame);
    WriteBytes(root / "game_file" / "bad-party-index.qeg", badIndex);
    WriteBytes(root / "campaign_file" / "reference.zrc", recordBytes);
    WriteBytes(root / "campaign_file" / "reference.zrf", campaignGame);
    WriteBytes(root / "temp_map" / "reference.tmp", tmpBytes);
    // Some seeds go to several targets, so that a reader also starts from files of another kind.
    WriteBytes(root / "temp_map" / "map.qem", mapBytes);
    WriteBytes(root / "map_image" / "reference.qem", mapBytes);
    WriteBytes(root / "map_image" / "reference.qeg", gameBytes);
    WriteBytes(root / "map_image" / "reference.tmp", tmpBytes);
    WriteBytes(root / "map_image" / "header-only", header);
    if (!WriteTransferSeeds(root / "file_transfer", mapBytes, gameBytes))
        return 1;
    fs::remove_all(work);
    FreeMapDocumentImage();
    FreeGameData();
    std::printf("seed corpora written to %s\n", root.string().c_str());
    return 0;
}

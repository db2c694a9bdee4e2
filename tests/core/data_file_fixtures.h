// Shared fixtures of the data-file tests: a scratch folder, file helpers, a
// recording UI port, and the reference map and game built with NewMap and the
// writers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/map_document.h"
#include "tests/support/table_snapshot.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    WriteBytes(path, bytes.data(), bytes.size());
}

// Calls load(path) for a file holding each prefix of bytes, longest first,
// cutting one file down rather than writing a new one each time; returns how
// many loads succeeded.
template <typename Load>
int CountLoadsOfEveryPrefix(const std::string& path, const Bytes& bytes, size_t stride, Load load)
{
#ifdef _WIN32
    // A file round trip costs about half a millisecond under Wine; there the
    // lengths are sampled, and the native run covers every one of them.
    if (stride < 29)
        stride = 29;
#endif
    WriteBytes(path, bytes);
    int accepted = 0;
    for (size_t length = bytes.size(); length-- > 0;) {
        if (length % stride != 0)
            continue;
        std::filesystem::resize_file(path, length);
        accepted += load(path.c_str());
    }
    return accepted;
}

inline bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvan-files-" + std::to_string(stamp) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    std::string Folder() const { return folder_.string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
};

// Records every box; answers questions with confirmAnswer.
struct RecordingUi : GameUiPort {
    std::vector<std::string> errors;   // "code|tag"
    std::vector<std::string> warnings; // "string|subject"
    std::vector<int> confirms;
    int confirmAnswer = kIdOk;
    int ErrorMessageBox(int code, const char* tag) override
    {
        errors.push_back(std::to_string(code) + "|" + (tag ? tag : "(null)"));
        return kIdOk;
    }
    int WarningMessageBox(int stringId, const char*, const char* subject) override
    {
        warnings.push_back(std::to_string(stringId) + "|" + (subject ? subject : "(null)"));
        return kIdOk;
    }
    int ConfirmMessageBox(int stringId, const char*) override
    {
        confirms.push_back(stringId);
        return confirmAnswer;
    }
    void FormatSaveDescription(char* buffer, unsigned size) override
    {
        std::snprintf(buffer, size, "Date : 2026/12/16 \nTurn : 7 \nNation : Red");
    }
};

// Every byte the file loaders may change: the tables and the map comments.
inline Bytes SnapshotTables()
{
    Bytes out;
    SnapshotGameTables(out);
    return out;
}

inline void PlaceBuilding(MapFile& image, int index, uint8_t kind, uint8_t owner, uint8_t x,
                          uint8_t y)
{
    Building& b = image.buildings[index];
    b.kind = kind;
    b.owner = owner;
    b.x = x;
    b.y = y;
    b.vision = 3;
    b.capacity = 4;
    b.income = 300;
    MapHex& hex = image.hexes[y * kMapSize + x];
    hex.terrain = kind;
    hex.owner = owner;
    hex.building = static_cast<uint8_t>(index);
}

// Fills the document's image with the reference map (needs an allocated
// document image).
inline void BuildReferenceMap()
{
    MapDocument doc;
    ASSERT_EQ(doc.NewMap(1), 1);
    MapFile& image = *gMapImage;
    doc.SetMapTitle("Reference");
    doc.SetCommentPage(0, "A map made by the tests.");
    doc.SetCommentPage(4, "Last page.");
    PlaceBuilding(image, 0, kBuildingCapital, 1, 5, 5);
    PlaceBuilding(image, 1, kBuildingCity, 2, 10, 12);
    PlaceBuilding(image, 2, kBuildingNavalBase, kNeutralNation, 40, 40);
    PlaceBuilding(image, 3, kBuildingCapital, 2, 30, 31);
    image.nations[0].controller = kControllerHuman;
    image.nations[0].capitalX = 5;
    image.nations[0].capitalY = 5;
    image.nations[0].musicTrack = 3;
    image.nations[1].controller = kControllerComputer;
    image.nations[1].capitalX = 30;
    image.nations[1].capitalY = 31;
    image.nations[1].productionLists[1][0] = 66;
    for (int i = 0; i < kHexCount; ++i)
        image.hexBytes[i] = static_cast<uint8_t>(i * 7);
    image.hexes[8 * kMapSize + 20].terrain = 8;
    image.hexes[9 * kMapSize + 20].roads = 0x21;
    doc.SetMapLabelText(0, "Alpha river");
    doc.SetMapLabelPosition(0, static_cast<uint16_t>(7 | (8 << 8)));
    doc.SetMapLabelFlag(0, 1);
    doc.RecountMapBuildings();
}

// Turns the tables (holding the reference map) into a game in progress.
inline void MakeReferenceGame()
{
    // A game counts its buildings when it starts on a map.
    RecountBuildings();
    GameHeader* header = GetGameHeader();
    header->turn = 7;
    header->started = 1;
    header->currentNation = 2;
    header->phase = 3;
    header->partyLimit = 40;
    header->turnLimit = 50;
    Party* parties = GetPartyTable();
    Party& tank = parties[0];
    std::memcpy(tank.name, "First tank", 11);
    tank.weapon = 66;
    tank.machines = 10;
    tank.x = 6;
    tank.y = 6;
    tank.fuel = 45;
    tank.flags = kPartyCarriesCargo;
    tank.cargoCount = 1;
    tank.cargo[0] = 1;
    tank.labels[1] = 12;
    GetMapHex(6, 6)->party = 0;
    Party& rider = parties[1];
    rider.weapon = 203;
    rider.machines = 5;
    rider.flags = kPartyAboard;
    rider.carrier = 0;
    Party& enemy = parties[40];
    enemy.weapon = 0;
    enemy.machines = 3;
    enemy.x = 11;
    enemy.y = 12;
    GetMapHex(11, 12)->party = 40;
    Label& label = GetLabelTable()[12];
    std::memcpy(label.name, "First tank", 11);
    label.target = 1;
    label.owner = 1;
    label.weaponType = 6;
    WarRecord& war = GetWarRecordTable()[1 * kWarRecordTurns + 7];
    war.buildings = 2;
    war.income = 123456;
    GetNationTable()[1].funds = 7654321;
}

// The reference map written to mapPath and loaded, then made a game in
// progress in the tables (not yet written to gamePath).
class ReferenceGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(AllocMapDocumentImage(), 1);
        previousUi_ = SetGameUi(&ui);
        SetMapCommentPages(nullptr);
        mapPath = scratch.Path("reference.qem");
        gamePath = scratch.Path("reference.qeg");
        BuildReferenceMap();
        MapDocument doc;
        ASSERT_EQ(doc.WriteMapImage(mapPath.c_str()), 1);
        ASSERT_EQ(LoadMapFile(mapPath.c_str(), nullptr), 1);
        MakeReferenceGame();
    }
    void TearDown() override
    {
        SetDataFileWriteFault(-1);
        SetGameUi(previousUi_);
        FreeMapDocumentImage();
        FreeGameData();
    }

    RecordingUi ui;
    ScratchFolder scratch;
    std::string mapPath, gamePath;

private:
    GameUiPort* previousUi_ = nullptr;
};

} // namespace fixtures

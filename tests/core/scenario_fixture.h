// Small scripted scenarios for the click flow, battles and party commands: a
// plain 48 x 48 map with a few buildings and parties made from the real
// built-in weapon rows, two nations played at this machine, and a game UI
// port that records what the rules ask of the windows.
#pragma once

#include <gtest/gtest.h>

#include "cargo_link.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/command_logic.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_ui_port.h"
#include "model/invariants.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/nation_status.h"
#include "model/party_commands.h"
#include "model/phases.h"

namespace scenario {

// Rows of the built-in weapon table.
constexpr uint8_t kFighter = 0;         // fixed-wing, move 13, fuel 60
constexpr uint8_t kTransportPlane = 49; // type 3, fixed-wing carrier
constexpr uint8_t kHelicopter = 51;     // no fixed-wing flag
constexpr uint8_t kTank = 66;           // ground, range 1
constexpr uint8_t kArtillery = 107;     // ground, range 3, indirect
constexpr uint8_t kApc = 142;           // changes into the infantry row 211
constexpr uint8_t kAmphibian = 143;     // APC that crosses shallows
constexpr uint8_t kInfantry = 211;      // type 18, capture flag
constexpr uint8_t kCarrier = 166;       // type 13
constexpr uint8_t kLandingShip = 195;   // type 16
constexpr uint8_t kTransportShip = 202; // type 17

constexpr uint8_t kPlain = 1;
constexpr uint8_t kSea = 8;
constexpr uint8_t kShallows = 9;

struct RecordingUi : GameUiPort {
    std::vector<std::string> calls;
    int predictionAnswer = 1;
    unsigned carrierChoice = 255;
    int commandWindowShown = -1;

    void Note(const std::string& call) { calls.push_back(call); }
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        Note(std::string("box:") + caption + "|" + text);
        return kIdOk;
    }
    void ShowCommandWindow(int show) override { commandWindowShown = show; }
    void ShowCrashNotice(unsigned party) override { Note("crash:" + std::to_string(party)); }
    int ShowBattlePrediction(unsigned a, unsigned d, const BattleResult*,
                             const BattleResult*) override
    {
        Note("prediction:" + std::to_string(a) + ">" + std::to_string(d));
        return predictionAnswer;
    }
    void SetMapMessage(const char* text, uint32_t colour) override
    {
        Note(std::string("message:") + text + "|" + std::to_string(colour));
    }
    void ShowDeviatedShot(int x, int y) override
    {
        Note("deviated:" + std::to_string(x) + "," + std::to_string(y));
    }
    void PlayBattleAnimation(const BattleRecord*) override { Note("animation"); }
    unsigned ChooseCarrier(unsigned party) override
    {
        Note("chooser:" + std::to_string(party));
        return carrierChoice;
    }
    int ShowOccupationDialog(int, const Building*, unsigned index) override
    {
        Note("occupied:" + std::to_string(index));
        return 1;
    }
    bool Saw(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
    bool SawPrefix(const std::string& prefix) const
    {
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

inline std::string TablesFolder()
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
}

inline uint32_t FixedClock()
{
    return 1;
}

class ScenarioTest : public ::testing::Test {
protected:
    RecordingUi ui;
    GameUiPort* oldUi = nullptr;
    std::string oldFolder;
    CaptureHooks oldCaptureHooks{};
    PhaseRuleHooks oldPhaseHooks{};
    uint32_t (*oldClock)() = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldFolder = GetProgramFolder();
        SetProgramFolder(TablesFolder().c_str());
        SetBuiltinResourceFolder(TablesFolder().c_str());
        oldUi = SetGameUi(&ui);
        oldCaptureHooks = gCaptureHooks;
        oldPhaseHooks = gPhaseRuleHooks;
        oldClock = gGetBattleClockSeconds;
        if (LoadWeaponAndThinkTables() != 1)
            GTEST_SKIP() << "the built-in tables are not available to this test program";
        InstallMoveSelectionRules();
        gGetBattleClockSeconds = FixedClock;
        GameHeader* h = GetGameHeader();
        h->turn = 3;
        h->turnLimit = 100;
        h->currentNation = 1;
        h->viewingNation = 1;
        h->started = 1;
        h->phase = kPhaseAction;
        h->fogOfWar = 0;
        Nation* n = GetNationTable();
        for (int i = 0; i < kNationCount; ++i) {
            n[i].controller = kControllerAbsent;
            n[i].allianceMask = static_cast<uint8_t>(1u << i);
            n[i].partySlots = kPartiesPerNation;
            n[i].marketRate = 100;
        }
        n[0].controller = kControllerHuman;
        n[1].controller = kControllerHuman;
        GetGameModeBlock()->localGame = 1;
        for (int y = 0; y < kMapSize; ++y) {
            for (int x = 0; x < kMapSize; ++x) {
                MapHex* hex = GetMapHex(x, y);
                ClearMapHex(hex);
                hex->terrain = kPlain;
                hex->owner = 0;
                hex->visibility = 0x0F;
            }
        }
        ClearSelection(0);
        gSelection.surrenderAnswer = 0;
        gSelection.battleSeed = 0;
        gSelection.targetParty = kNoParty;
        gMovePathLength = 0;
        ResetPercentileSequence();
        SeedGameRandom(1);
        ClearTargetMarks();
        ResetMoveGrid(GetReachMoveGrid());
        SetComputerActingFlag(false);
        ClearDelegateFlag();
        ClearGameOverFlag();
        ui.calls.clear();
    }
    void TearDown() override
    {
        SetComputerActingFlag(false);
        gGetBattleClockSeconds = oldClock;
        gPhaseRuleHooks = oldPhaseHooks;
        gCaptureHooks = oldCaptureHooks;
        SetGameUi(oldUi);
        SetBuiltinResourceFolder(nullptr);
        SetProgramFolder(oldFolder.c_str());
        FreeGameData();
    }

    // A building of kind with its kind's defaults, counted for the map and
    // its owner.
    Building& AddBuilding(unsigned index, uint8_t kind, uint8_t owner, int x, int y)
    {
        Building& b = GetBuildingTable()[index];
        ClearBuilding(&b);
        b.kind = kind;
        b.owner = owner;
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        ApplyBuildingKindDefaults(&b);
        MapHex* hex = GetMapHex(x, y);
        hex->terrain = kind;
        hex->owner = owner;
        hex->building = static_cast<uint8_t>(index);
        GetGameHeader()->buildingCounts[kind - kBuildingCapital]++;
        if (IsNationNumber(owner))
            GetNationTable()[owner - 1].buildingCounts[kind - kBuildingCapital]++;
        return b;
    }

    // A full party of the weapon row: fuel and ammunition as built, morale 30.
    Party& MakeParty(unsigned id, uint8_t weapon, uint8_t machines = 10)
    {
        Party& p = GetPartyTable()[id];
        ClearParty(&p);
        const Weapon& w = GetWeaponTable()[weapon];
        std::memcpy(p.name, w.name, sizeof p.name);
        p.weapon = weapon;
        p.machines = machines;
        p.fuel = w.fuel;
        p.ammunition = w.ammunition;
        p.morale = 30;
        p.experience = 0;
        return p;
    }
    Party& AddParty(unsigned id, int x, int y, uint8_t weapon, uint8_t machines = 10)
    {
        Party& p = MakeParty(id, weapon, machines);
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }
    Party& StoreParty(unsigned id, unsigned building, uint8_t weapon)
    {
        Building& b = GetBuildingTable()[building];
        Party& p = MakeParty(id, weapon);
        p.x = b.x;
        p.y = b.y;
        p.flags = kPartyStowed;
        for (uint8_t& slot : b.parties) {
            if (slot == kNoParty) {
                slot = static_cast<uint8_t>(id);
                break;
            }
        }
        return p;
    }
    Party& AddCargo(unsigned id, unsigned carrier, uint8_t weapon)
    {
        Party& p = MakeParty(id, weapon);
        LinkCargo(p, id, carrier);
        return p;
    }

    // Selects the party where it stands and computes its range, as the map
    // view does on the first click.
    int Select(unsigned id)
    {
        const Party& p = GetPartyTable()[id];
        const int x = p.x;
        const int y = p.y;
        if (!SelectParty(id, x, y))
            return 0;
        CalcPartyMoveRangeAt(id, x, y);
        return 1;
    }
    unsigned PartyAt(int x, int y) { return GetMapHex(x, y)->party; }
    static Party& P(unsigned id) { return GetPartyTable()[id]; }
    static WarRecord& War(unsigned nation)
    {
        return *GetNationWarRecord(nation, GetGameHeader()->turn);
    }

    std::string Broken()
    {
        char message[256];
        return CheckGameInvariants(message, sizeof message) ? std::string() : message;
    }
};

// The tables are consistent: run after every completed action.
#define EXPECT_CONSISTENT() EXPECT_EQ(Broken(), "")

} // namespace scenario

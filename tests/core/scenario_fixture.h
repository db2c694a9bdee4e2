// Small scripted scenarios for the click flow, battles and party commands: a
// plain 48 x 48 map with a few buildings and parties made from the real
// built-in weapon rows, two nations played at this machine, and a game UI
// port that records what the rules ask of the windows.
#pragma once

#include <gtest/gtest.h>

#include "cargo_link.h"
#include "game_fixture.h"

#include <cstdio>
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

    // Redraws of the map, apart from the other calls.
    std::vector<std::string> redraws;

    void Note(const std::string& call) { calls.push_back(call); }
    void RedrawMapHex(int x, int y) override
    {
        redraws.push_back("hex" + std::to_string(x) + "," + std::to_string(y));
    }
    void RedrawMapView() override { redraws.push_back("view"); }
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        Note(std::string("box:") + caption + "|" + text);
        return kIdOk;
    }
    // The program's strings are named by their ids.
    char* LoadStringInto(int id, char* buffer, unsigned size) override
    {
        std::snprintf(buffer, size, "<string %d>", id);
        return buffer;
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

inline uint32_t FixedClock()
{
    return 1;
}

class ScenarioTest : public game_fixture::GameFixture {
protected:
    RecordingUi ui;

    void SetUp() override
    {
        SetUpGame(&ui);
        if (IsSkipped() || HasFatalFailure())
            return;
        gGetBattleClockSeconds = FixedClock;
        GameHeader* h = GetGameHeader();
        h->turn = 3;
        h->turnLimit = 100;
        h->currentNation = 1;
        h->viewingNation = 1;
        h->started = 1;
        h->phase = kPhaseAction;
        h->fogOfWar = 0;
        SetUpNations(kControllerHuman, {1, 2});
        FillMap(kPlain);
        SeedGameRandom(1);
        ClearTargetMarks();
        ResetMoveGrid(GetReachMoveGrid());
        ui.calls.clear();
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
        return PlaceParty(MakeParty(id, weapon, machines), id, x, y);
    }
    Party& StoreParty(unsigned id, unsigned building, uint8_t weapon)
    {
        return StowParty(MakeParty(id, weapon), id, building);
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
};

} // namespace scenario

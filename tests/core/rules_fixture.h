// A small game on the real built-in tables for the label, capture and
// consistency tests: two or more nations, buildings with their counts kept,
// parties on hexes, in buildings and aboard carriers, and a recording UI port.
#pragma once

#include <gtest/gtest.h>

#include "cargo_link.h"
#include "game_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/invariants.h"
#include "model/labels.h"
#include "model/nation_status.h"

namespace rules_fixture {

// Row 66 of the built-in weapon table, a main battle tank.
constexpr uint8_t kTank = 66;

struct RecordingUi : GameUiPort {
    std::vector<std::string> calls;
    int surrenderAnswer = 0;
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        calls.push_back(std::string("box:") + caption + "|" + text);
        return kIdOk;
    }
    int ShowVictoryLabelBroken(int owner, unsigned slot) override
    {
        calls.push_back("broken:" + std::to_string(slot));
        return 1;
    }
    void ShowRuinDialog(int owner, unsigned nation) override
    {
        calls.push_back("ruin:" + std::to_string(nation));
    }
    int ShowOccupationDialog(int owner, const Building* building, unsigned index) override
    {
        calls.push_back("occupied:" + std::to_string(index));
        return 1;
    }
    int ShowSurrender(int owner, unsigned capturer, unsigned surrenderer) override
    {
        calls.push_back("surrender:" + std::to_string(capturer) + "<" +
                        std::to_string(surrenderer));
        return surrenderAnswer;
    }
    void NotifyGameOver() override { calls.push_back("1136"); }
    bool Saw(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
};

class RulesTest : public game_fixture::GameFixture {
protected:
    RecordingUi ui;

    void SetUp() override
    {
        SetUpGame(&ui);
        if (IsSkipped() || HasFatalFailure())
            return;
        ui.calls.clear();
        // The capture rules take the acting nation and hex from the
        // selection: nation 1, no hex, unless a test sets them.
        gSelection.nation = 1;
        GameHeader* h = GetGameHeader();
        h->turn = 12;
        h->turnLimit = 100;
        h->currentNation = 1;
        h->started = 1;
        h->fogOfWar = 0;
        SetUpNations(kControllerHuman, {1, 2});
    }

    Party& MakeParty(unsigned id, uint8_t weapon = kTank)
    {
        Party& p = GetPartyTable()[id];
        ClearParty(&p);
        std::memcpy(p.name, GetWeaponTable()[weapon].name, sizeof p.name);
        p.weapon = weapon;
        p.machines = 10;
        p.morale = 30;
        p.experience = 20;
        return p;
    }
    Party& AddParty(unsigned id, int x, int y, uint8_t weapon = kTank)
    {
        return PlaceParty(MakeParty(id, weapon), id, x, y);
    }
    Party& AddStoredParty(unsigned id, unsigned building)
    {
        return StowParty(MakeParty(id), id, building);
    }
    Party& AddCargo(unsigned id, unsigned carrier)
    {
        Party& p = MakeParty(id);
        LinkCargo(p, id, carrier);
        return p;
    }
};

} // namespace rules_fixture

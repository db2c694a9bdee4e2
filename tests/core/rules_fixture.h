// A small game on the real built-in tables for the label, capture and
// consistency tests: two or more nations, buildings with their counts kept,
// parties on hexes, in buildings and aboard carriers, and a recording UI port.
#pragma once

#include <gtest/gtest.h>

#include "cargo_link.h"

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

inline std::string TablesFolder()
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
}

inline int gSelX = -1, gSelY = -1;
inline unsigned gSelNation = 1;
inline unsigned SelectionNation()
{
    return gSelNation;
}
inline int SelectionHex(int* x, int* y)
{
    if (gSelX < 0)
        return 0;
    *x = gSelX;
    *y = gSelY;
    return 1;
}

class RulesTest : public ::testing::Test {
protected:
    RecordingUi ui;
    GameUiPort* oldUi = nullptr;
    std::string oldFolder;
    CaptureHooks oldHooks{};

    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldFolder = GetProgramFolder();
        SetProgramFolder(TablesFolder().c_str());
        SetBuiltinResourceFolder(TablesFolder().c_str());
        oldUi = SetGameUi(&ui);
        oldHooks = gCaptureHooks;
        if (LoadWeaponAndThinkTables() != 1)
            GTEST_SKIP() << "the built-in tables are not available to this test program";
        ui.calls.clear();
        gSelX = gSelY = -1;
        gSelNation = 1;
        gCaptureHooks.GetSelectionNation = SelectionNation;
        gCaptureHooks.GetSelectionHex = SelectionHex;
        GameHeader* h = GetGameHeader();
        h->turn = 12;
        h->turnLimit = 100;
        h->currentNation = 1;
        h->started = 1;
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
        ClearGameOverFlag();
    }
    void TearDown() override
    {
        gCaptureHooks = oldHooks;
        SetGameUi(oldUi);
        SetBuiltinResourceFolder(nullptr);
        SetProgramFolder(oldFolder.c_str());
        FreeGameData();
    }

    // A building of kind with the kind's defaults, counted for the map and
    // its owner.
    Building& AddBuilding(unsigned index, uint8_t kind, uint8_t owner, int x, int y,
                          const char* name = "")
    {
        Building& b = GetBuildingTable()[index];
        ClearBuilding(&b);
        b.kind = kind;
        b.owner = owner;
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        ApplyBuildingKindDefaults(&b);
        std::memcpy(b.name, name, std::min(std::strlen(name), sizeof b.name));
        MapHex* hex = GetMapHex(x, y);
        hex->terrain = kind;
        hex->owner = owner;
        hex->building = static_cast<uint8_t>(index);
        if (owner != 0)
            GetGameHeader()->buildingCounts[kind - kBuildingCapital]++;
        if (IsNationNumber(owner))
            GetNationTable()[owner - 1].buildingCounts[kind - kBuildingCapital]++;
        if (kind == kBuildingCapital && IsNationNumber(owner)) {
            GetNationTable()[owner - 1].capitalX = b.x;
            GetNationTable()[owner - 1].capitalY = b.y;
        }
        return b;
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
        Party& p = MakeParty(id, weapon);
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }
    Party& AddStoredParty(unsigned id, unsigned building)
    {
        Building& b = GetBuildingTable()[building];
        Party& p = MakeParty(id);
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
    Party& AddCargo(unsigned id, unsigned carrier)
    {
        Party& p = MakeParty(id);
        LinkCargo(p, id, carrier);
        return p;
    }

    std::string Broken()
    {
        char message[256];
        return CheckGameInvariants(message, sizeof message) ? std::string() : message;
    }
};

#define EXPECT_CONSISTENT() EXPECT_EQ(Broken(), "")

} // namespace rules_fixture

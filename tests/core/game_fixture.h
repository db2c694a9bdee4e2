// The base of the rules fixtures: the real built-in tables, the rules
// installed and their state reset as in a new process, a game UI port of the
// fixture's own, and the helpers that put buildings and parties on the map
// the way the rules keep them (building counts, stowed and aboard parties).
// Whatever a test changes in the hook tables or the battle clock is put back
// when it ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cargo_link.h"
#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/invariants.h"
#include "model/phases.h"
#include "think/action_executor.h"
#include "think/game_rules.h"
#include "think/party_action.h"

namespace game_fixture {

inline std::string TablesFolder()
{
    return std::string(KORVAN_SOURCE_DIR) + "/resources/tables/";
}

class GameFixture : public ::testing::Test {
protected:
    // Allocates the tables, installs the port and the rules and loads the
    // built-in tables (the test is skipped when this program has none).
    void SetUpGame(GameUiPort* ui)
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldFolder_ = GetProgramDir();
        SetProgramFolder(TablesFolder().c_str());
        SetBuiltinResourceFolder(TablesFolder().c_str());
        oldUi_ = SetGameUi(ui);
        oldStartHooks_ = gGameStartHooks;
        oldExecutorHooks_ = gThinkExecutorHooks;
        oldClock_ = gGetBattleClockSeconds;
        saved_ = true;
        InstallGameRules();
        ResetGameRuleState();
        if (LoadWeaponAndThinkTables() != 1)
            GTEST_SKIP() << "the built-in tables are not available to this test program";
        GetGameModeBlock()->localGame = 1;
    }

    void TearDown() override
    {
        ResetGameRuleState();
        if (saved_) {
            SetThinkActionSink(nullptr);
            gGetBattleClockSeconds = oldClock_;
            gThinkExecutorHooks = oldExecutorHooks_;
            gGameStartHooks = oldStartHooks_;
            SetGameUi(oldUi_);
            SetBuiltinResourceFolder(nullptr);
            SetProgramFolder(oldFolder_.c_str());
        }
        FreeGameData();
    }

    // Nations absent, each in an alliance of its own with every party slot;
    // the listed nations take part with the controller given.
    static void SetUpNations(uint8_t controller, std::initializer_list<int> taking)
    {
        Nation* n = GetNationTable();
        for (int i = 0; i < kNationCount; ++i) {
            n[i].controller = kControllerAbsent;
            n[i].allianceMask = static_cast<uint8_t>(1u << i);
            n[i].partySlots = kPartiesPerNation;
            n[i].marketRate = 100;
        }
        for (int nation : taking)
            n[nation - 1].controller = controller;
    }

    // Every hex of the map a terrain of kind, unowned, seen by every nation.
    static void FillMap(uint8_t terrain)
    {
        for (int i = 0; i < kHexCount; ++i) {
            MapHex* hex = GetMapHexTable() + i;
            ClearMapHex(hex);
            hex->terrain = terrain;
            hex->owner = 0;
            hex->visibility = 0x0F;
        }
    }

    // A building of kind with the kind's defaults on its hex. Owned buildings
    // are counted for the map and their owner (and a capital becomes its
    // owner's capital), as the rules keep them; neutral ones are not counted.
    static Building& AddBuilding(unsigned index, uint8_t kind, uint8_t owner, int x, int y,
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

    // The party on its hex.
    static Party& PlaceParty(Party& p, unsigned id, int x, int y)
    {
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }
    // The party stowed in the building's first free slot.
    static Party& StowParty(Party& p, unsigned id, unsigned building)
    {
        Building& b = GetBuildingTable()[building];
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

    // "" while the tables are consistent, else what is broken.
    static std::string Broken()
    {
        char message[256];
        return CheckGameInvariants(message, sizeof message) ? std::string() : message;
    }

private:
    bool saved_ = false;
    GameUiPort* oldUi_ = nullptr;
    std::string oldFolder_;
    GameStartHooks oldStartHooks_{};
    ThinkExecutorHooks oldExecutorHooks_{};
    uint32_t (*oldClock_)() = nullptr;
};

// The tables are consistent: run after every completed action.
#define EXPECT_CONSISTENT() EXPECT_EQ(Broken(), "")

} // namespace game_fixture

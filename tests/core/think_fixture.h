// Shared fixture of the computer player's tests: the real built-in tables, a
// plain 48 x 48 map seen by everybody, four computer nations, and a sink that
// records each order instead of carrying it out.
#pragma once

#include <gtest/gtest.h>

#include "game_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_random.h"
#include "model/game_ui_port.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/action_executor.h"
#include "think/party_action.h"
#include "think/think_driver.h"

namespace think_test {

inline std::vector<PartyAction>& RecordedActions()
{
    static std::vector<PartyAction> actions;
    return actions;
}

inline void RecordAction(PartyAction* action)
{
    RecordedActions().push_back(*action);
}

// Real weapon rows used by the tests (see the built-in weapon table).
enum : uint8_t {
    kFighter = 0,       // air, arm class 0
    kTank = 67,         // ground, arm class 1, move 6, direct fire range 1
    kHowitzer = 107,    // ground, arm class 4, indirect fire range 3
    kInfantry = 142,    // ground troops, arm class 6, move 6
    kSupplyTruck = 141, // ground, arm class 8
    kCarrier = 166,     // sea, arm class 7, type 13
    kHeliCarrier = 169, // sea, arm class 7, type 14
    kScout = 96,        // ground, arm class 10
    // Spare slots past the built-in rows, free for hand-made weapons.
    kCustom1 = 251,
    kCustom2 = 252,
    kCustom3 = 253,
};

class ThinkTest : public game_fixture::GameFixture {
protected:
    void SetUp() override
    {
        SetUpGame(nullptr);
        if (IsSkipped() || HasFatalFailure())
            return;
        GetGameModeBlock()->localGame = 1;
        SeedGameRandom(1);
        ForgetThinkTargets();
        GameHeader* h = GetGameHeader();
        h->turn = 1;
        h->currentNation = 1;
        h->phase = kPhaseAction;
        h->partyLimit = 40;
        h->fogOfWar = 0;
        FillMap(1); // plain
        static const uint8_t kCapitals[4][2] = {{5, 5}, {40, 5}, {5, 40}, {40, 40}};
        for (int n = 0; n < kNationCount; ++n) {
            Nation& nation = GetNationTable()[n];
            nation.controller = kControllerComputer;
            nation.thinkLevel = 2;
            nation.allianceMask = static_cast<uint8_t>(1u << n);
            nation.capitalX = kCapitals[n][0];
            nation.capitalY = kCapitals[n][1];
            nation.funds = 100000;
            nation.marketRate = 100;
            nation.defeatedTurn = 0;
        }
        RecordedActions().clear();
        SetThinkActionSink(RecordAction);
    }

    // Refills the context for the current nation (target chosen afresh).
    void FillContext() { SetupThinkContext(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset); }

    // A party on the open map, full of fuel and ammunition.
    Party& PlaceParty(unsigned id, uint8_t weapon, int x, int y, uint8_t machines = 10)
    {
        Party& p = GetPartyTable()[id];
        ClearParty(&p);
        const Weapon& w = GetWeaponTable()[weapon];
        p.weapon = weapon;
        p.machines = machines;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.fuel = w.fuel;
        p.ammunition = w.ammunition;
        p.morale = 30;
        p.flags = 0;
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return p;
    }

    Building& PlaceBuilding(unsigned index, uint8_t kind, uint8_t owner, int x, int y,
                            uint8_t capacity = 4, uint8_t housing = 3, uint8_t mask = 7)
    {
        Building& b = GetBuildingTable()[index];
        ClearBuilding(&b);
        b.kind = kind;
        b.owner = owner;
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        b.capacity = capacity;
        b.housing = housing;
        b.productionMask = mask;
        MapHex* hex = GetMapHex(x, y);
        hex->terrain = kind;
        hex->building = static_cast<uint8_t>(index);
        hex->owner = owner;
        return b;
    }

    void SetCursor(unsigned id) { gThinkAction->party = static_cast<uint16_t>(id); }

    void SetCommand(char letter, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0)
    {
        ThinkCommand& c = GetThinkContext()->current;
        c.letter = static_cast<uint8_t>(letter);
        c.repeat = 1;
        c.args[0] = a1;
        c.args[1] = a2;
        c.args[2] = a3;
        c.args[3] = 0;
    }
};

} // namespace think_test

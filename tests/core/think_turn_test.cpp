// A whole computer turn on a small position through the game's own rules:
// the action phase driven step by step until the end order, then the
// production phase; the tables stay consistent after every step, the turn
// ends, and the same seed plays the same turn.
#include "think_fixture.h"

#include <string>

#include "model/game_start.h"
#include "model/invariants.h"
#include "model/move_selection.h"
#include "think/turn_planning.h"

namespace {

using namespace think_test;

// Plays a computer turn on a small hand-built position and judges it by the global game tables
// alone. BuildPosition lays out two forces and four buildings, RunActionPhase steps the computer
// until its acting flag drops, and the tests then call PlanComputerTurn for production. Snapshot
// turns the tables into a string, so two states compare with one equality. Since all state is
// global, the order matters: position, seed, action phase, production, snapshot.
class ThinkTurnTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this test the code
        // below would still run.
        if (IsSkipped())
            return;
        SetThinkActionSink(nullptr);
        ResetThinkExecutorHooks();
        ClearSelection(0);
        // The table is zero-based while currentNation counts from 1: indices 2 and 3 are nations 3
        // and 4, leaving two players.
        GetNationTable()[2].controller = kControllerAbsent;
        GetNationTable()[3].controller = kControllerAbsent;
        for (int n = 0; n < 2; ++n)
            std::memset(GetNationTable()[n].productionLists, kNoWeapon,
                        sizeof GetNationTable()[n].productionLists);
        const uint8_t ground[] = {kTank, kInfantry, kHowitzer, kSupplyTruck, kScout};
        // Only nation 1 gets weapons to build, in row 1 of its lists; nation 2's lists keep
        // kNoWeapon in every byte.
        std::memcpy(GetNationTable()[0].productionLists[1], ground, sizeof ground);
    }

    // Nation 1 around (8, 8), nation 2 around (20, 8): capitals, a city
    // between them, and a mixed force each.
    void BuildPosition()
    {
        GetNationTable()[0].capitalX = 8;
        GetNationTable()[0].capitalY = 8;
        GetNationTable()[1].capitalX = 20;
        GetNationTable()[1].capitalY = 8;
        PlaceBuilding(0, kBuildingCapital, 1, 8, 8, 8, 3, 7);
        PlaceBuilding(1, kBuildingCapital, 2, 20, 8, 8, 3, 7);
        PlaceBuilding(2, kBuildingCity, 5, 14, 10, 4, 3, 0);
        PlaceBuilding(3, kBuildingArmyBase, 1, 9, 10, 6, 3, 2);
        const uint8_t force[] = {kTank,     kTank,        kHowitzer, kInfantry,
                                 kInfantry, kSupplyTruck, kScout};
        // Both forces share rows 6 to 12, one party of each per row, with x cycling through 10 to
        // 12 and 18 down to 16. For i = 4 that gives (11, 10) and (17, 10), so no two parties
        // share a hex.
        for (int i = 0; i < 7; ++i) {
            PlaceParty(static_cast<unsigned>(i), force[i], 10 + (i % 3), 6 + i);
            PlaceParty(static_cast<unsigned>(40 + i), force[i], 18 - (i % 3), 6 + i);
        }
        RecountBuildings();
    }

    void ExpectConsistent(const std::string& where)
    {
        char message[256];
        // The streamed text is evaluated only on failure, so message is not read after a passing
        // check.
        EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << where << ": " << message;
    }

    // Runs nation 1's action phase; returns the number of idle steps.
    int RunActionPhase()
    {
        GetGameHeader()->currentNation = 1;
        GetGameHeader()->phase = kPhaseAction;
        if (!StartThinkProgram(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset))
            return 0;
        SetComputerActingFlag(true);
        int steps = 0;
        // The cap keeps a turn that never ends from hanging the run; reaching it returns 5000,
        // which the caller's upper bound rejects.
        while (GetComputerActingFlag() && steps < 5000) {
            ThinkIdleStep();
            ++steps;
            ExpectConsistent("step " + std::to_string(steps));
            // HasFailure covers the whole test so far, so the loop stops at the first bad step and
            // its number is the last one reported.
            if (::testing::Test::HasFailure())
                break;
        }
        return steps;
    }

    std::string Snapshot()
    {
        // The explicit length keeps zero bytes, which a plain C string would stop at.
        std::string s(reinterpret_cast<const char*>(GetPartyTable()), sizeof(Party) * kPartyCount);
        s.append(reinterpret_cast<const char*>(GetMapHexTable()), sizeof(MapHex) * kHexCount);
        s.append(reinterpret_cast<const char*>(GetBuildingTable()),
                 sizeof(Building) * kBuildingCount);
        s.append(reinterpret_cast<const char*>(GetNationTable()), sizeof(Nation) * kNationCount);
        return s;
    }
};

TEST_F(ThinkTurnTest, ActionAndProductionPhasesKeepTheTablesConsistent)
{
    BuildPosition();
    ExpectConsistent("start");
    const std::string before = Snapshot();
    const int steps = RunActionPhase();
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 5000);
    EXPECT_FALSE(GetComputerActingFlag());
    // RunActionPhase set the phase to action, so this change has to come from the steps
    // themselves.
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
    EXPECT_NE(Snapshot(), before) << "the computer did something";
    EXPECT_EQ(gSelection.moveState, 0u);

    PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
    ExpectConsistent("after production");
}

TEST_F(ThinkTurnTest, SameSeedSameTurn)
{
    BuildPosition();
    // Seeding comes after BuildPosition in both runs, right before the first step, so both turns
    // start from the same random state.
    SeedGameRandom(77);
    RunActionPhase();
    PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
    const std::string first = Snapshot();

    // Back to the same position and seed.
    for (int i = 0; i < kPartyCount; ++i)
        ClearParty(GetPartyTable() + i);
    for (int i = 0; i < kBuildingCount; ++i)
        ClearBuilding(GetBuildingTable() + i);
    // The hex table is part of the snapshot, so terrain and visibility must return to their values
    // from before the first run, or the final comparison fails.
    for (int i = 0; i < kHexCount; ++i) {
        MapHex* hex = GetMapHexTable() + i;
        ClearMapHex(hex);
        hex->terrain = 1;
        hex->visibility = 0x0F;
    }
    for (int n = 0; n < 2; ++n)
        GetNationTable()[n].funds = 100000;
    // War records are not in the snapshot; they are zeroed so that nothing from the first turn can
    // steer the second.
    std::memset(GetWarRecordTable(), 0, sizeof(WarRecord) * kNationCount * kWarRecordTurns);
    BuildPosition();
    SeedGameRandom(77);
    RunActionPhase();
    PlanComputerTurn(GetReachGrid(), GetWorkArea() + kThinkWorkGridOffset);
    EXPECT_EQ(Snapshot(), first);
}

} // namespace

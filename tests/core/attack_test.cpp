// Battles: an ordered attack with counter-fire (also replayed from a network
// seed), a cancelled prediction, a ranged shot that goes astray and splashes,
// the deviation sequence, and the outcome rules.
#include <gtest/gtest.h>

#include "model/economy.h"
#include "model/settings.h"
#include "tests/core/scenario_fixture.h"

namespace {

using namespace scenario;

class AttackTest : public ScenarioTest {
protected:
    // Selects the attacker, presses battle and clicks the target: 1 when a
    // battle took place (the selection is let go), 0 when it did not. The
    // click itself moved nothing and says so.
    int OrderAttack(unsigned attacker, unsigned target)
    {
        if (!Select(attacker))
            return -1;
        if (!RunCommandButton(kCommandButtonBattle))
            return -2;
        const Party& t = P(target);
        if (OnDestinationClick(target, t.x, t.y) != 0)
            return -3;
        return gSelection.moveState == kMoveStateNone ? 1 : 0;
    }
};

TEST_F(AttackTest, DirectAttackWithCounterFire)
{
    AddParty(0, 5, 5, kTank);
    AddParty(40, 6, 5, kTank);

    ASSERT_EQ(Select(0), 1);
    UpdateCommandButtons();
    EXPECT_EQ(GetCommandButtonState(0), kButtonEnabled);
    ASSERT_EQ(RunCommandButton(kCommandButtonBattle), 1);
    EXPECT_EQ(+gSelection.commandMode, kCommandAttack);
    EXPECT_EQ(HasTargetMark(6, 5), 1);
    EXPECT_EQ(HasTargetMark(4, 5), 0);
    EXPECT_EQ(OnDestinationClick(kNoParty, 4, 5), 0); // no party there

    // The click names the target; the battle is no move of the party.
    ASSERT_EQ(OnDestinationClick(40, 6, 5), 0);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_TRUE(ui.Saw("prediction:0>40"));
    EXPECT_TRUE(ui.Saw("animation"));
    const BattleResult ra = gBattleRecord.attackerResult;
    const BattleResult rd = gBattleRecord.defenderResult;
    EXPECT_EQ(ra.fired, 1);
    EXPECT_EQ(rd.fired, 1); // counter-fire at distance 1
    EXPECT_EQ(gBattleRecord.deviated, 0);
    EXPECT_EQ(gBattleRecord.distance, 1);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordTargetX), 6);
    EXPECT_EQ(+P(0).machines, 10 - rd.actualKills);
    EXPECT_EQ(+P(40).machines, 10 - ra.actualKills);
    EXPECT_EQ(+P(0).ammunition, GetWeaponTable()[kTank].ammunition - 1);
    EXPECT_EQ(+P(40).ammunition, GetWeaponTable()[kTank].ammunition - 1);
    EXPECT_EQ(P(0).flags & (kPartyActed | kPartyFought), kPartyActed | kPartyFought);
    EXPECT_EQ(+War(1).kills, +ra.actualKills);
    EXPECT_EQ(+War(1).losses, +rd.actualKills);
    EXPECT_EQ(+War(2).kills, +rd.actualKills);
    EXPECT_EQ(+War(2).losses, +ra.actualKills);
    EXPECT_EQ(GetPercentileIndex(), 0); // adjacent shots never read the sequence
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(HasTargetMark(6, 5), 0);
    EXPECT_EQ(gMarkTargets, 0);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, NetworkReplayOfASeededBattle)
{
    // Another machine's action: the seed derived from the phase's word and
    // the actions before it is replayed. M-1A2 x 10 against M-1A2 x 10 at
    // rank E on plain ground.
    GetGameModeBlock()->localGame = 0;
    StartNetBattleSeeds(1);
    AddParty(0, 5, 5, kTank);
    AddParty(40, 6, 5, kTank);
    ASSERT_EQ(OrderAttack(0, 40), 1);
    EXPECT_FALSE(ui.SawPrefix("prediction:")); // not played at this machine
    EXPECT_EQ(+gBattleRecord.attackerResult.expectedAttack, 460);
    const unsigned kills = gBattleRecord.attackerResult.actualKills;
    const unsigned back = gBattleRecord.defenderResult.actualKills;
    EXPECT_EQ(+P(40).machines, 10 - kills);
    EXPECT_EQ(+P(0).machines, 10 - back);
    EXPECT_EQ(+gSelection.gBattleSeed, GetNetBattleSeed());
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, EveryMachineDerivesTheSameBattleSeedAndNoneChoosesIt)
{
    GetGameModeBlock()->localGame = 0;
    AddParty(0, 5, 5, kTank);
    AddParty(40, 6, 5, kTank);
    StartNetBattleSeeds(0x1234);
    const uint32_t first = GetNetBattleSeed();
    // Not played here, played here, the host's computer nation: one seed,
    // whatever the selection held and whatever the clock says.
    gSelection.gBattleSeed = 77;
    SeedBattleRandom();
    EXPECT_EQ(+gSelection.gBattleSeed, first);
    GetNationTable()[0].controller = kControllerHuman;
    gSelection.gBattleSeed = 77;
    SeedBattleRandom();
    EXPECT_EQ(+gSelection.gBattleSeed, first);
    GetNationTable()[0].controller = kControllerComputer;
    NetPlayHooks old = gNetPlayHooks;
    gNetPlayHooks.IsSessionHost = [] { return 1; };
    SeedBattleRandom();
    gNetPlayHooks = old;
    EXPECT_EQ(+gSelection.gBattleSeed, first);
    // The next action of the phase, and another phase, fight with others.
    CountNetAction();
    const uint32_t second = GetNetBattleSeed();
    EXPECT_NE(second, first);
    StartNetBattleSeeds(0x1235);
    EXPECT_NE(GetNetBattleSeed(), first);
    EXPECT_EQ(GetNetActionCount(), 0u);
    // A local game seeds nothing.
    GetGameModeBlock()->localGame = 1;
    gSelection.gBattleSeed = 5;
    SeedBattleRandom();
    EXPECT_EQ(+gSelection.gBattleSeed, 5u);
}

TEST_F(AttackTest, BattleDisplayFollowsTheSettings)
{
    struct Case {
        uint8_t realFight, others, status;
        unsigned defenderController;
        int blinks;
        bool scene, result;
    } cases[] = {
        {0, 0, 0, kControllerHuman, 2, false, false},
        {1, 1, 0, kControllerHuman, 2, true, false},
        {1, 1, 1, kControllerHuman, 2, false, true},
        {1, 0, 0, kControllerHuman, 2, true, false},
        {1, 0, 0, kControllerComputer, 0, false, false},
    };
    struct DisplayUi : RecordingUi {
        int blinks = 0;
        bool scene = false, result = false;
        void ShowAndBlinkHex(int, int, int) override { ++blinks; }
        void ShowBattleScene(const BattleRecord*) override { scene = true; }
        void ShowBattleResult(const BattleRecord*) override { result = true; }
    };
    const EnvSettings saved = gEnvSettings;
    for (const Case& c : cases) {
        DisplayUi display;
        SetGameUi(&display);
        // The live switches decide, as the environment settings dialog left
        // them; the record read from the settings file holds the opposite.
        EnvSettings& env = gEnvSettings;
        env.realFightSw = c.realFight;
        env.otherCountriesRealFightSw = c.others;
        env.realFightStatus = c.status;
        EnvSettings& file = GetSettings()->switches;
        file.realFightSw = !c.realFight;
        file.otherCountriesRealFightSw = !c.others;
        file.realFightStatus = !c.status;
        GetNationTable()[0].controller = static_cast<uint8_t>(c.defenderController);
        GetNationTable()[1].controller = static_cast<uint8_t>(c.defenderController);
        AddParty(0, 5, 5, kTank);
        AddParty(40, 6, 5, kTank);
        gSelection.currentX = 5;
        gSelection.currentY = 5;
        ExecuteAttack(0, 40, 1);
        EXPECT_EQ(display.blinks, c.blinks);
        EXPECT_EQ(display.scene, c.scene);
        EXPECT_EQ(display.result, c.result);
        SetGameUi(&ui);
    }
    gEnvSettings = saved;
}

TEST_F(AttackTest, CancelledPredictionChangesNothing)
{
    AddParty(0, 5, 5, kTank);
    AddParty(40, 6, 5, kTank);
    ui.predictionAnswer = 0;
    EXPECT_EQ(OrderAttack(0, 40), 0);
    EXPECT_EQ(+P(0).machines, 10);
    EXPECT_EQ(+P(40).machines, 10);
    EXPECT_EQ(+P(0).ammunition, +GetWeaponTable()[kTank].ammunition);
    EXPECT_EQ(+gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(+gSelection.commandMode, kCommandAttack);
    EXPECT_EQ(ui.commandWindowShown, 1);
    // Cancel leaves the attack mode; a second cancel drops the selection.
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);
    EXPECT_EQ(+gSelection.commandMode, kCommandMove);
    ASSERT_EQ(RunCommandButton(kCommandButtonCancel), 1);
    EXPECT_EQ(+gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(P(0).flags & kPartySelectionMark, 0);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, RangedShotGoesAstrayAndSplashes)
{
    AddParty(0, 5, 5, kArtillery);
    AddParty(1, 4, 6, kTank);  // own tank, not next to the struck hex
    AddParty(40, 7, 5, kTank); // aimed at, distance 2
    AddParty(41, 6, 5, kTank); // where the shot lands
    // Index 3 holds 12 (astray), index 4 holds 16 (direction 4, west).
    for (int i = 0; i < 3; ++i)
        NextPercentile();

    ASSERT_EQ(OrderAttack(0, 40), 1);
    EXPECT_EQ(GetPercentileIndex(), 5);
    EXPECT_EQ(gBattleRecord.deviated, 1);
    EXPECT_EQ(gBattleRecord.defender, 41);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordTargetX), 6);
    EXPECT_EQ(GetBattleRecordByte(kBattleRecordTargetY), 5);
    EXPECT_TRUE(ui.Saw("deviated:6,5"));
    EXPECT_TRUE(ui.Saw("message:\x92\x65\x93\xb9\x82\xaa\x82\xb8\x82\xea\x82\xdc\x82\xb5\x82\xbd"
                       "\x81\x49|255")); // 弾道がずれました！
    EXPECT_TRUE(ui.Saw("message: |0"));

    const BattleResult ra = gBattleRecord.attackerResult;
    EXPECT_EQ(ra.indirect, 1);
    EXPECT_EQ(gBattleRecord.defenderResult.fired, 0); // no counter at range
    EXPECT_EQ(+P(41).machines, 10 - ra.actualKills);
    // The firer stands next to the struck hex but is never its own victim.
    EXPECT_EQ(+P(0).machines, 10);
    EXPECT_EQ(+War(1).losses, 0);
    // The aimed tank is splashed; all losses go to nation 2.
    const unsigned splash = 10u - P(40).machines;
    EXPECT_GT(ra.actualKills + splash, 0u);
    EXPECT_EQ(+War(2).losses, static_cast<int>(ra.actualKills + splash));
    EXPECT_EQ(+War(1).kills, static_cast<int>(ra.actualKills + splash));
    EXPECT_EQ(+P(1).machines, 10);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, ExecuteAttackReportsSplashAndBooksEachVictim)
{
    AddParty(0, 5, 5, kArtillery);
    AddParty(40, 8, 5, kTank); // aimed at, distance 3, no deviation at index 0
    AddParty(2, 9, 5, kTank);  // own tank beside the target: splashed too
    AddParty(80, 8, 4, kTank); // a third nation's tank beside the target
    GetNationTable()[2].controller = kControllerHuman;
    gSelection.currentX = 5;
    gSelection.currentY = 5;
    EXPECT_EQ(ExecuteAttack(0, 40, 0), 2);
    EXPECT_EQ(GetPercentileIndex(), 1);
    const unsigned lost1 = 10u - P(2).machines;
    const unsigned lost3 = 10u - P(80).machines;
    EXPECT_EQ(+War(1).losses, static_cast<int>(lost1));
    EXPECT_EQ(+War(3).losses, static_cast<int>(lost3));
    EXPECT_EQ(+War(2).losses, 0); // without the prediction the aimed shot deals nothing
    EXPECT_EQ(+P(2).experience, 1);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, GroundShotStrayingOntoAnAircraftDoesNothing)
{
    AddParty(0, 5, 5, kArtillery);
    AddParty(40, 7, 5, kTank);
    AddParty(41, 6, 5, kHelicopter);
    for (int i = 0; i < 3; ++i)
        NextPercentile();
    ASSERT_EQ(OrderAttack(0, 40), 1);
    EXPECT_EQ(gBattleRecord.deviated, 1);
    EXPECT_EQ(gBattleRecord.defender, kNoParty);
    EXPECT_EQ(+gBattleRecord.attackerResult.actualKills, 0);
    EXPECT_EQ(+P(41).machines, 10);
    EXPECT_EQ(+P(40).machines, 10);
    EXPECT_EQ(+P(0).ammunition, +GetWeaponTable()[kArtillery].ammunition);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, DeviationSequenceFromAReset)
{
    // Shots 4, 6, 13, 18 and 25 go astray in directions 4, 5, 3, 0, 5, and the
    // pattern repeats every 25 shots.
    struct Astray {
        int shot;
        int direction;
    };
    std::vector<Astray> seen;
    for (int shot = 1; shot <= 50; ++shot) {
        if (IsShotDeviated())
            seen.push_back({shot, NextPercentile() % 6});
    }
    const Astray expected[] = {{4, 4},  {6, 5},  {13, 3}, {18, 0}, {25, 5},
                               {29, 4}, {31, 5}, {38, 3}, {43, 0}, {50, 5}};
    ASSERT_EQ(seen.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].shot, expected[i].shot);
        EXPECT_EQ(seen[i].direction, expected[i].direction);
    }
}

TEST_F(AttackTest, DeviationOffTheMapTakesTheFirstNeighbourOnTheMap)
{
    AddParty(0, 0, 1, kTank);
    for (int i = 0; i < 4; ++i)
        NextPercentile(); // the next value, 16, names direction 4 (west)
    int x = 0, y = 0;
    EXPECT_EQ(PickDeviationHex(&x, &y), 0u);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    x = 10;
    y = 10;
    EXPECT_EQ(PickDeviationHex(&x, &y), kNoParty); // 98: direction 2, empty hex
}

TEST_F(AttackTest, ApplyBattleOutcomeRules)
{
    Party& p = AddParty(0, 5, 5, kTank);
    p.experience = 240;
    p.morale = 8;
    p.ammunition = 1;
    BattleResult own = {};
    BattleResult other = {};
    own.actualKills = 3;
    other.actualKills = 4;
    ApplyBattleOutcome(0, 0, 2, &own, &other, 1, kOutcomeMain, 1, 40);
    EXPECT_EQ(+p.machines, 6);
    EXPECT_EQ(+p.experience, 250); // 240 + 3 x 3 + 10 - 5, capped
    EXPECT_EQ(+p.morale, 0);       // 8 - (4 + 6), floored
    EXPECT_EQ(+p.ammunition, 0);
    const BattleResult none = {};
    ApplyBattleOutcome(0, 0, 0, &own, &none, 0, kOutcomeMain, 1, 40);
    EXPECT_EQ(+p.ammunition, 0);

    struct Case {
        uint8_t kind;
        unsigned kills, gap;
        int keeps, otherId;
        int gain;
    } cases[] = {
        {kOutcomeMain, 2, 0, 0, 40, 12},        {kOutcomeMain, 2, 1, 1, 40, 9},
        {kOutcomeSplashFirer, 2, 0, 0, 40, 7},  {kOutcomeSplashFirer, 2, 0, 1, 40, 2},
        {kOutcomeSplashVictim, 5, 3, 0, 40, 1}, {kOutcomeMain, 2, 0, 0, kNoParty, 0},
    };
    for (const Case& c : cases) {
        Party& q = AddParty(1, 6, 6, kTank);
        q.experience = 0;
        BattleResult mine = {};
        mine.actualKills = static_cast<uint16_t>(c.kills);
        ApplyBattleOutcome(1, 0, c.gap, &mine, &none, c.keeps, c.kind, 0,
                           static_cast<unsigned>(c.otherId));
        EXPECT_EQ(+q.experience, c.gain) << "kind " << +c.kind << " gap " << c.gap;
    }
}

TEST_F(AttackTest, DestroyedCarrierTakesItsCargoAlong)
{
    GetMapHex(6, 5)->terrain = kShallows;
    AddParty(0, 5, 5, 26); // a fixed-wing attacker strong against ships
    AddParty(40, 6, 5, kLandingShip, 1);
    AddCargo(41, 40, kAmphibian);
    AddParty(1, 20, 20, kLandingShip);
    AddCargo(2, 1, kAmphibian);
    AddCargo(3, 1, kAmphibian);
    EXPECT_CONSISTENT();
    gSelection.currentX = 5;
    gSelection.currentY = 5;
    ASSERT_EQ(ExecuteAttack(0, 40, 1), 1);
    EXPECT_EQ(+P(40).weapon, kNoWeapon);
    EXPECT_EQ(+P(41).weapon, kNoWeapon);
    EXPECT_EQ(PartyAt(6, 5), kNoParty);
    EXPECT_EQ(+War(2).partiesLost, 2);
    EXPECT_CONSISTENT();
}

TEST_F(AttackTest, CarrierLosingHalfItsMachinesLosesHalfOfEachCargo)
{
    GetMapHex(10, 10)->terrain = kSea;
    AddParty(0, 10, 10, kCarrier);
    AddCargo(1, 0, kFighter).machines = 5;
    AddCargo(2, 0, kFighter).machines = 1;
    BattleResult own = {};
    BattleResult other = {};
    other.actualKills = 5;
    ApplyBattleOutcome(0, 0, 0, &own, &other, 0, kOutcomeMain, 0, 40);
    EXPECT_EQ(+P(0).machines, 5);
    EXPECT_EQ(+P(1).machines, 3); // 5 x 5 / 10 = 2 lost, rounded down
    EXPECT_EQ(+P(2).machines, 1);
    EXPECT_CONSISTENT();
}

} // namespace

// The turn and phase machine: phase order, nations and turns, what each phase
// waits for, the turn step, the end-phase commands and the searches.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "think/think_driver.h"
#include "think/turn_driver.h"

namespace {

// Drives the phase machine on freshly allocated game tables and checks the nation, phase and turn
// it ends on, together with the ordered trace of window, music and network calls. RecordingUi
// takes the place of the game's windows and turns recorded calls into short strings, while the
// network hooks answer from namespace-level variables and log what would be sent. The fixture
// installs both before a test and puts the former ones back afterwards. A typical test sets the
// state directly, runs one step or command, then compares the state string and the trace.
struct RecordingUi : GameUiPort {
    std::vector<std::string> calls;
    int pumps = 0;
    int pumpsBeforeQuit = -1; // -1: never quits
    bool active = true;
    // Runs inside a successful pump, which lets a test act in the middle of a turn step as a
    // person's command would.
    std::function<void()> onPump;
    // Runs as soon as the request for the next turn is recorded; while it is empty, the request is
    // only logged and starts no step.
    std::function<void()> onNextTurn;

    void Add(const std::string& s) { calls.push_back(s); }
    // Compares whole entries, arguments included, so "show" alone does not match "show0" or
    // "show1".
    int Count(const std::string& s) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == s ? 1 : 0;
        return n;
    }
    void BroadcastPhaseChanged(int w, int l) override
    {
        Add("1134:" + std::to_string(w) + "," + std::to_string(l));
    }
    void NotifyToolPhase() override { Add("tool"); }
    void StartNextTurn() override
    {
        Add("1135");
        if (onNextTurn)
            onNextTurn();
    }
    void NotifyGameOver() override { Add("1136"); }
    bool PumpPendingMessages() override
    {
        // The limit is tested before the count goes up: with pumpsBeforeQuit at 2, two pumps
        // succeed and the third returns false without being counted and without running onPump.
        if (pumpsBeforeQuit >= 0 && pumps >= pumpsBeforeQuit)
            return false;
        ++pumps;
        if (onPump)
            onPump();
        return true;
    }
    bool IsAppActive() override { return active; }
    void RestoreMainTitle() override { Add("title"); }
    void RunTurnStartWait() override { Add("wait"); }
    void StopMusic() override { Add("stopMusic"); }
    void PlayNationMusic() override { Add("nationMusic"); }
    void ResumeMusic() override { Add("resumeMusic"); }
    void ShowGameWindows(int show) override { Add("show" + std::to_string(show)); }
    void ScrollToHex(int x, int y, int force) override
    {
        Add("scroll" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(force));
    }
    void RefreshChildWindows() override { Add("refresh"); }
    int ShowMarketPrice(unsigned nation) override
    {
        Add("price" + std::to_string(nation));
        return 0;
    }
    void OpenThinkingWindow() override { Add("thinking"); }
    int ShowMessageBox(const char*, const char* caption, unsigned, int owner) override
    {
        Add(std::string("box:") + caption + "," + std::to_string(owner));
        return kIdOk;
    }
    int ShowSurrender2(int owner, unsigned nation) override
    {
        // The entry names the nation first and the owner second, the reverse of the parameter
        // order.
        Add("surrender" + std::to_string(nation) + "," + std::to_string(owner));
        return 1;
    }
    void SetCursorHex(int x, int y, int) override
    {
        Add("cursor" + std::to_string(x) + "," + std::to_string(y));
    }
    void SetCursorParty(unsigned party) override { Add("party" + std::to_string(party)); }
    void ResetMapCursor() override { Add("resetCursor"); }
    void ShowAndBlinkHex(int x, int y, int) override
    {
        Add("blink" + std::to_string(x) + "," + std::to_string(y));
    }
};

// The network play seam, scripted.
int gHost = 0;
// Slots count from 0 and pair with a controller of kControllerNetwork plus the same number: with
// slot 1, a nation whose controller is kControllerNetwork + 1 is played on this machine.
uint32_t gOwnSlot = 0xFFFFFFFFu;
int gNetWaiting = 0;
std::vector<std::string> gNetSent;

class PhaseTest : public ::testing::Test {
protected:
    RecordingUi ui;
    GameUiPort* oldUi = nullptr;
    NetPlayHooks oldNet{};

    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldUi = SetGameUi(&ui);
        oldNet = gNetPlayHooks;
        gHost = 0;
        gOwnSlot = 0xFFFFFFFFu;
        gNetWaiting = 0;
        gNetSent.clear();
        // The hooks capture nothing and read the namespace-level variables at each call, so a test
        // can change gHost or gNetWaiting halfway and the next step sees the new value.
        gNetPlayHooks.GetOwnPlayerIndex = [] { return gOwnSlot; };
        gNetPlayHooks.IsSessionHost = [] { return gHost; };
        gNetPlayHooks.IsNetWaiting = [] { return gNetWaiting; };
        gNetPlayHooks.SendNetPhaseChange = [](uint8_t n, uint8_t p, uint8_t t) {
            gNetSent.push_back("send" + std::to_string(n) + "," + std::to_string(p) + "," +
                               std::to_string(t));
        };
        gNetPlayHooks.RequestNetPhaseChange = [](uint8_t n, uint8_t p) {
            gNetSent.push_back("request" + std::to_string(n) + "," + std::to_string(p));
        };
        GameHeader* h = GetGameHeader();
        h->turn = 1;
        h->turnLimit = 30;
        h->currentNation = 1;
        h->phase = 0;
        h->fogOfWar = 1;
        for (unsigned n = 1; n <= 4; ++n) {
            Nation& nation = GetNationTable()[n - 1];
            nation.controller = kControllerComputer;
            // One bit per nation, nation 3 getting 1 << 2 = 4, so each nation starts allied with
            // itself alone.
            nation.allianceMask = static_cast<uint8_t>(1u << (n - 1));
            // With 40 slots a nation, ids 0 to 39 are nation 1's parties and 40 to 79 are nation
            // 2's. The tests rely on this when they use ids 40 and 41 for another nation's party.
            nation.partySlots = 40;
        }
        ResetTurnState();
        ClearGameOverFlag();
        SetFrameRunning(true);
        SetPhaseState(kPhaseStateGameRunning);
        ForgetComputerRun();
    }
    void TearDown() override
    {
        SetFrameRunning(false);
        ResetPhaseFlags();
        ResetTurnState();
        ClearGameOverFlag();
        // The ui object dies with the fixture, so the port must stop pointing at it before then.
        // Restoring the whole hook table likewise undoes a hook that a single test replaced.
        SetGameUi(oldUi);
        gNetPlayHooks = oldNet;
        FreeGameData();
    }

    static void SetController(unsigned nation, uint8_t controller)
    {
        GetNationTable()[nation - 1].controller = controller;
    }
    static void SetState(unsigned nation, unsigned phase, unsigned turn)
    {
        GameHeader* h = GetGameHeader();
        h->currentNation = static_cast<uint8_t>(nation);
        h->phase = static_cast<uint8_t>(phase);
        h->turn = static_cast<uint8_t>(turn);
    }
    static void AddParty(unsigned id, int x, int y, uint16_t flags)
    {
        Party& p = GetPartyTable()[id];
        p.weapon = 3;
        p.machines = 10;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        p.flags = flags;
    }
    // The rules and the computer player are the real ones, on tables that
    // are empty but for what a test puts there. The think program of the
    // acting nation starts (its action phase then waits for it) when the
    // nation has a live party and the program of its level has a command;
    // with the think tables empty it has nothing to run.
    static void GiveThinkPrograms()
    {
        for (int level = 0; level < 3; ++level)
            GetThinkProgramTable()[level].commands[0].letter = 'A';
    }
    // The think program's start and the production plan both set up the
    // computer player's context first: whether either ran since the last
    // ForgetComputerRun.
    static void ForgetComputerRun() { GetThinkContext()->header = nullptr; }
    static bool ComputerRan() { return GetThinkContext()->header != nullptr; }
    // The upkeep raises a party's morale by 8 each time (no rank bonus here).
    static int Upkeeps(unsigned party) { return GetPartyTable()[party].morale / 8; }
    // The turn income records the nation's building count (three buildings
    // are put in the counts for that) in its war record of the turn.
    static void CountThreeBuildings(unsigned nation)
    {
        GetNationTable()[nation - 1].buildingCounts[0] = 3;
    }
    // Looks the record up under the header's current turn, so it has to be asked before the turn
    // moves on. A missing record reads as no income.
    static bool IncomeRecorded(unsigned nation)
    {
        const WarRecord* record = GetNationWarRecord(nation, GetGameHeader()->turn);
        return record && record->buildings == 3;
    }
    // An airborne fixed-wing aircraft of the acting nation (weapon 9, made
    // one here) loses 2 fuel to each burn.
    static void AddAircraft(unsigned id)
    {
        Weapon& w = GetWeaponTable()[9];
        w.moveType = 0;
        w.supplyFlags = static_cast<uint8_t>(w.supplyFlags | 0x10); // fixed-wing
        w.move = 4;
        AddParty(id, 7, 7, 0);
        GetPartyTable()[id].weapon = 9;
        GetPartyTable()[id].fuel = 100;
    }
    // AddAircraft sets the fuel to 100, so 98 reads as one burn. Calling AddAircraft again refills
    // the tank and starts the count over.
    static int FuelBurns(unsigned id) { return (100 - GetPartyTable()[id].fuel) / 2; }
    // Leaves the controllers alone, so a test that needs a nation played here or on another
    // machine sets those itself.
    static void SetNetworkGame(uint32_t slot, int host)
    {
        GetGameModeBlock()->localGame = 0;
        gOwnSlot = slot;
        gHost = host;
    }
    // Reads as nation/phase/turn: "1/4/1" is nation 1 in its action phase in turn 1.
    static std::string State()
    {
        const GameHeader* h = GetGameHeader();
        return std::to_string(h->currentNation) + "/" + std::to_string(h->phase) + "/" +
               std::to_string(h->turn);
    }
};

TEST_F(PhaseTest, NextPhaseAdvancesNationsAndTurnsSkippingDeadNations)
{
    // The result tells how far the step went: 0 stays with the nation, 1 passes to a later one, 2
    // wraps into a new turn. The broadcast carries the same news as two flags, nation and turn.
    // With nation 2 alone alive the search comes round to nation 2 again, and that still counts as
    // a new turn: 2/5/1 becomes 2/0/2 with result 2.
    struct Case {
        unsigned nation, phase, turn;
        bool alive[4];
        const char* after;
        int result;
        const char* broadcast;
    } cases[] = {
        {1, 0, 1, {1, 1, 1, 1}, "1/1/1", 0, "1134:0,0"},
        {1, 4, 1, {1, 1, 1, 1}, "1/5/1", 0, "1134:0,0"},
        {1, 5, 1, {1, 1, 1, 1}, "2/0/1", 1, "1134:1,0"},
        {4, 5, 7, {1, 1, 1, 1}, "1/0/8", 2, "1134:1,1"},
        {1, 5, 1, {1, 0, 0, 1}, "4/0/1", 1, "1134:1,0"},
        {3, 5, 1, {0, 1, 1, 0}, "2/0/2", 2, "1134:1,1"},
        {2, 5, 1, {0, 1, 0, 0}, "2/0/2", 2, "1134:1,1"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            GetNationTable()[i].controller = c.alive[i] ? kControllerComputer : kControllerAbsent;
        }
        SetState(c.nation, c.phase, c.turn);
        ui.calls.clear();
        EXPECT_EQ(NextPhase(), c.result) << c.after;
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(ui.calls, (std::vector<std::string>{c.broadcast}));
    }
    // A defeated nation is skipped as well.
    GetNationTable()[0].controller = kControllerComputer;
    GetNationTable()[1].controller = kControllerHuman;
    // Nation 2 has a live controller here, so only defeatedTurn can cause the skip from nation 1
    // to nation 3.
    GetNationTable()[1].defeatedTurn = 3;
    GetNationTable()[2].controller = kControllerComputer;
    SetState(1, 5, 4);
    NextPhase();
    EXPECT_EQ(GetGameHeader()->currentNation, 3);
}

TEST_F(PhaseTest, PhaseEndsByHandOnlyAtTheActingMachineWhileNothingWaits)
{
    GetGameModeBlock()->localGame = 1;
    gNetWaiting = 1;
    EXPECT_TRUE(MayEndPhaseHere()); // a local game never waits
    SetNetworkGame(1, 0);
    SetController(1, kControllerNetwork + 0);
    SetController(2, kControllerNetwork + 1);
    // This machine is slot 1 and so plays nation 2. Only the first row may end the phase, where
    // its own nation acts and no wait is in force; in nation 1's turn the answer is no with or
    // without a wait.
    const struct {
        unsigned acting;
        int waiting;
        bool may;
    } cases[] = {{2, 0, true}, {2, 1, false}, {1, 0, false}, {1, 1, false}};
    for (const auto& c : cases) {
        GetGameHeader()->currentNation = static_cast<uint8_t>(c.acting);
        gNetWaiting = c.waiting;
        EXPECT_EQ(MayEndPhaseHere(), c.may) << c.acting << "/" << c.waiting;
    }
}

TEST_F(PhaseTest, TurnLimitEndsTheGameAndTheTurnStays)
{
    GetGameHeader()->turnLimit = 30;
    SetState(4, 5, 30);
    SetComputerActingFlag(true);
    // Nation and phase move on as usual from 4/5, but the turn is held at 30 instead of reaching
    // 31. The game-over notice comes before the broadcast of the phase change in the trace.
    EXPECT_EQ(NextPhase(), 2);
    EXPECT_EQ(State(), "1/0/30");
    EXPECT_TRUE(GetGameOverFlag());
    EXPECT_FALSE(GetComputerActingFlag());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"1136", "1134:1,1"}));
}

TEST_F(PhaseTest, TurnLimitInANetworkGameIsTheHostsToDeclare)
{
    SetNetworkGame(0, 1);
    SetState(4, 5, 30);
    gNetPlayHooks.SendNetPhaseChange = [](uint8_t n, uint8_t p, uint8_t t) {
        // Over already when the change goes out, so that its send ends the
        // game at the host too.
        gNetSent.push_back("send" + std::to_string(n) + "," + std::to_string(p) + "," +
                           std::to_string(t) + (GetGameOverFlag() ? " over" : ""));
    };
    NextPhase();
    // The end of the game goes out as phase 3 with turn 0, whereas the ordinary changes in these
    // tests carry the turn being played.
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send1,3,0 over"}));
    EXPECT_TRUE(GetGameOverFlag());
    // No phase runs after the end: the next nation's turn does not begin.
    const GameHeader header = *GetGameHeader();
    const Nation first = GetNationTable()[0];
    // The step is asked for explicitly, so an unchanged state comes from the game-over flag and
    // not from a missing request.
    SetTurnStepPending(true);
    RunTurnStep();
    EXPECT_EQ(std::memcmp(&header, GetGameHeader(), sizeof header), 0);
    EXPECT_EQ(std::memcmp(&first, &GetNationTable()[0], sizeof first), 0);
    EXPECT_EQ(gNetSent.size(), 1u);

    ClearGameOverFlag();
    gNetSent.clear();
    gHost = 0;
    SetState(4, 5, 30);
    NextPhase();
    EXPECT_TRUE(gNetSent.empty());
    EXPECT_FALSE(GetGameOverFlag()) << "a guest waits for the host";
    EXPECT_EQ(GetGameHeader()->turn, 30);
}

TEST_F(PhaseTest, FlightFuelBurnsAfterTheActionPhaseInALocalGameOrOnTheHost)
{
    struct Case {
        bool network;
        int host;
        unsigned phase;
        int burns;
    } cases[] = {
        {false, 0, 4, 1}, {false, 0, 3, 0}, {false, 0, 5, 0}, {true, 1, 4, 1}, {true, 0, 4, 0},
    };
    for (const Case& c : cases) {
        GetGameModeBlock()->localGame = c.network ? 0 : 1;
        gHost = c.host;
        // Refills the tank for each row; otherwise the burns of earlier rows would add up.
        AddAircraft(3);
        SetState(1, c.phase, 2);
        NextPhase();
        EXPECT_EQ(FuelBurns(3), c.burns) << c.network << c.host << c.phase;
    }
}

TEST_F(PhaseTest, FourComputerNationsRunInOneStepUntilThePhaseWaits)
{
    GiveThinkPrograms();
    // The party is nation 1's, so that nation's think program starts and its phase 4 waits. This
    // ends the loop before nations 2 to 4 get a turn.
    AddParty(0, 5, 5, 0);
    CountThreeBuildings(1);
    RunTurnStep();
    EXPECT_EQ(State(), "1/4/1");
    EXPECT_TRUE(GetComputerActingFlag());
    EXPECT_TRUE(IsComputerActing());
    EXPECT_TRUE(ComputerRan());
    EXPECT_EQ(ui.Count("thinking"), 1);
    EXPECT_EQ(ui.pumps, 5) << "messages are pumped before each of phases 0 to 4";
    EXPECT_EQ(ui.Count("tool"), 6) << "one per phase run, one from the turn start";
    EXPECT_EQ(Upkeeps(0), 1);
    EXPECT_TRUE(IncomeRecorded(1));
    EXPECT_FALSE(IsTurnStepRunning());
}

TEST_F(PhaseTest, ComputersWithNothingToThinkPlayToTheTurnLimit)
{
    // The think programs stay empty, so no phase waits and one RunTurnStep call plays all four
    // nations turn after turn. Only the limit ends the loop, hence the low value.
    GetGameHeader()->turnLimit = 3;
    AddParty(0, 5, 5, 0);
    RunTurnStep();
    EXPECT_TRUE(GetGameOverFlag());
    EXPECT_EQ(GetGameHeader()->turn, 3);
    EXPECT_TRUE(ComputerRan());
    // Three upkeeps leave the morale at 24, and 24 / 8 = 3. The game is over once nation 4 ends
    // turn 3, so nation 1's upkeep does not run a fourth time.
    EXPECT_EQ(Upkeeps(0), 3) << "nation 1's upkeep in each of three turns";
    EXPECT_EQ(ui.Count("thinking"), 0) << "no think program ran";
    EXPECT_EQ(ui.Count("1136"), 1);
}

TEST_F(PhaseTest, ActionAndProductionPhasesByController)
{
    // A result of 1 lets the loop go on to the next phase; 0 leaves it waiting for a person or a
    // running think program. The thinks column counts a start that was tried, so "computer,
    // nothing to run" has 1 there although the phase then passes at once.
    struct Case {
        const char* what;
        bool network;
        int host;
        uint8_t controller;
        bool readyParty;
        bool delegate;
        int think;
        unsigned phase;
        int result;
        int thinks, plans;
    } cases[] = {
        {"human, no ready party", false, 0, kControllerHuman, false, false, 1, 4, 1, 0, 0},
        {"human acts", false, 0, kControllerHuman, true, false, 1, 4, 0, 0, 0},
        {"delegated human thinks", false, 0, kControllerHuman, true, true, 1, 4, 0, 1, 0},
        {"delegated, nothing to run", false, 0, kControllerHuman, true, true, 0, 4, 1, 1, 0},
        {"computer thinks", false, 0, kControllerComputer, true, false, 1, 4, 0, 1, 0},
        {"computer, nothing to run", false, 0, kControllerComputer, true, false, 0, 4, 1, 1, 0},
        {"computer on a guest", true, 0, kControllerComputer, true, false, 1, 4, 1, 0, 0},
        {"computer on the host", true, 1, kControllerComputer, true, false, 1, 4, 0, 1, 0},
        {"remote person, ready", true, 1, kControllerNetwork + 1, true, false, 1, 4, 0, 0, 0},
        {"remote person, none ready", true, 1, kControllerNetwork + 1, false, false, 1, 4, 1, 0, 0},
        {"human produces", false, 0, kControllerHuman, true, false, 1, 5, 0, 0, 0},
        {"delegated human planned", false, 0, kControllerHuman, true, true, 1, 5, 1, 0, 1},
        {"computer planned", false, 0, kControllerComputer, true, false, 1, 5, 1, 0, 1},
        {"computer on a guest skipped", true, 0, kControllerComputer, true, false, 1, 5, 1, 0, 0},
        {"remote person produces", true, 1, kControllerNetwork + 1, true, false, 1, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GetGameModeBlock()->localGame = c.network ? 0 : 1;
        gHost = c.host;
        // This machine is slot 0 in the network rows, which makes kControllerNetwork + 1 a person
        // at another machine.
        gOwnSlot = c.network ? 0 : 0xFFFFFFFFu;
        SetController(1, c.controller);
        // Clears what the row before may have put here, so that a row without a ready party really
        // has none.
        ClearParty(&GetPartyTable()[0]);
        if (c.readyParty)
            AddParty(0, 5, 5, 0);
        // Toggling flips the flag, so it is cleared first to start each row from off. The rows
        // that delegate are all local games, the only kind in which toggling works.
        ClearDelegateFlag();
        if (c.delegate)
            ToggleDelegateFlag();
        GetThinkProgramTable()[0].commands[0].letter = c.think ? 'A' : 0;
        ForgetComputerRun();
        // Set beforehand, so that a row expecting the flag off proves that the phase cleared it.
        // It stays on only where a think program is left running, that is with thinks at 1 and
        // result 0.
        SetComputerActingFlag(true);
        SetState(1, c.phase, 2);
        EXPECT_EQ(RunTurnPhase(c.phase), c.result) << c.what;
        // ComputerRan cannot tell a think start from a production plan. The row's phase does,
        // since thinks is 1 only in phase 4 rows and plans only in phase 5 rows.
        EXPECT_EQ(ComputerRan(), c.thinks + c.plans == 1) << c.what;
        if (c.phase == 4) {
            EXPECT_EQ(GetComputerActingFlag(), c.thinks == 1 && c.result == 0) << c.what;
        }
    }
}

TEST_F(PhaseTest, PartiesAwaitingPlacementAreNotReady)
{
    SetController(1, kControllerHuman);
    AddParty(0, 5, 5, kPartyAwaitsPlacement);
    AddParty(1, 6, 5, kPartyActed);
    // Ready does not mean "has not acted yet": party 1 has acted and still counts, while party 0
    // awaits placement and does not. Once both await placement the count is 0 and the action phase
    // ends at once with 1.
    EXPECT_EQ(CountReadyParties(1), 1);
    GetPartyTable()[1].flags = kPartyAwaitsPlacement;
    EXPECT_EQ(CountReadyParties(1), 0);
    EXPECT_EQ(RunTurnPhase(4), 1);
}

TEST_F(PhaseTest, DeadNationsPassAndNoGameRunsNothing)
{
    // A nation that takes no part lets all six phases pass with 1 and causes no UI call. With no
    // game the answer is 0 instead, which stops the loop rather than moving it on.
    SetController(1, kControllerNotParticipating);
    for (unsigned phase = 0; phase <= 5; ++phase)
        EXPECT_EQ(RunTurnPhase(phase), 1) << phase;
    EXPECT_TRUE(ui.calls.empty());
    SetController(1, kControllerComputer);
    SetPhaseState(kPhaseStateNoGame);
    EXPECT_EQ(RunTurnPhase(3), 0);
}

TEST_F(PhaseTest, BeginNationTurnOfANationPlayedHere)
{
    SetController(1, kControllerHuman);
    AddParty(0, 5, 5, kPartyActed | kPartyFought);
    AddParty(40, 6, 6, kPartyActed);
    Building& capital = GetBuildingTable()[4];
    capital.kind = kBuildingCapital;
    capital.owner = 1;
    capital.x = 12;
    capital.y = 9;
    // A vision of 1 from (12, 9) reaches the neighbouring hex (13, 9), where the test later looks
    // for nation 1's visibility bit.
    capital.vision = 1;
    CountThreeBuildings(1);
    ui.active = false;
    GetGameHeader()->turn = 2; // the market price shows from turn 2 on
    GetGameHeader()->viewingNation = 2;
    EXPECT_EQ(RunTurnPhase(0), 1);
    // The whole trace is compared, so a call that is added, dropped or moved in the turn start
    // fails here. The scroll goes to the capital's hex.
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"title", "stopMusic", "wait", "resetCursor", "scroll12,9,1",
                                        "refresh", "tool", "price1", "show1", "nationMusic"}));
    EXPECT_EQ(GetGameHeader()->viewingNation, 1) << "the map shows the nation played here";
    // EXPECT_EQ takes its arguments by reference; the unary plus hands it a promoted copy instead
    // of the field itself.
    EXPECT_EQ(+GetPartyTable()[0].flags, kPartyFought) << "moved flag cleared";
    EXPECT_EQ(+GetPartyTable()[40].flags, kPartyActed) << "another nation's party untouched";
    EXPECT_EQ(GetMapHex(13, 9)->visibility & 0x0F, 1) << "fog recomputed";
    EXPECT_TRUE(IncomeRecorded(1));
}

// Without a capital or a victory label hex the nation's place is (255, 255),
// which the view takes as its far corner.
TEST_F(PhaseTest, BeginNationTurnWithoutACapitalScrollsToTheFarCorner)
{
    SetController(1, kControllerHuman);
    AddParty(0, 5, 5, 0);
    EXPECT_EQ(RunTurnPhase(0), 1);
    EXPECT_EQ(ui.Count("scroll255,255,1"), 1);
}

TEST_F(PhaseTest, BeginNationTurnOfAnotherMachinesNationHidesTheWindows)
{
    GetSettings()->torvel = 1;
    // Turn 2 would allow the market price, so its absence from the trace comes from the nation not
    // being played here.
    GetGameHeader()->turn = 2;
    GetGameHeader()->viewingNation = 3;
    EXPECT_EQ(RunTurnPhase(0), 1);
    // Nor does it show the market price, nor take the map's view.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"stopMusic", "resetCursor", "show0", "tool",
                                                  "nationMusic", "resumeMusic"}));
    EXPECT_EQ(GetGameHeader()->viewingNation, 3);
}

TEST_F(PhaseTest, EndingPhasesInALocalGame)
{
    SetController(1, kControllerHuman);
    SetState(1, 4, 3);
    EndActionPhase();
    EXPECT_EQ(State(), "1/5/3");
    EXPECT_EQ(ui.Count("1135"), 0) << "the production phase of a person waits anyway";

    // Moves the search cursor off 0 to show that ending the turn resets it. Party 1 is used
    // because a stop at party 0 would leave the cursor at 0 anyway.
    AddParty(1, 5, 5, 0);
    FindNextParty();
    EXPECT_EQ(GetNextPartyCursor(), 1u);
    ui.calls.clear();
    EndTurnPhase();
    EXPECT_EQ(State(), "2/0/3");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"1134:1,0", "1135"}));
    EXPECT_EQ(GetNextPartyCursor(), 0u);

    ui.calls.clear();
    EndTurnPhase(); // nation 2 is a computer: only the turn step is asked for
    EXPECT_EQ(State(), "2/0/3");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"1135"}));

    ui.calls.clear();
    SetState(2, 4, 3);
    // Unlike EndTurnPhase, this command does nothing at all while a computer nation acts: it does
    // not even ask for a turn step.
    EndActionPhase();
    EXPECT_EQ(State(), "2/4/3") << "not played here";
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(PhaseTest, EndingPhasesInANetworkGame)
{
    // From turn 10 a nation without its victory label (card 1 of the
    // victory kind, slot 8 for nation 1) surrenders at its turn end.
    GetGameHeader()->victoryLabels = 1;
    // A surrender adds 16 to the nation number: 1 + 16 = 17 in the guest's request, 2 + 16 = 18 in
    // the host's message, which names the next nation. The guest stays at 1/5/10 because it only
    // asks, while the host advances to 2/0/10 itself. Phase 6 in a request means the end of the
    // turn, one past production, which is phase 5.
    struct Case {
        const char* what;
        int host;
        int labelPasted;
        const char* after;
        const char* net;
        int hidden;
    } cases[] = {
        {"guest ends its turn", 0, 1, "1/5/10", "request1,6", 1},
        {"guest surrenders", 0, 0, "1/5/10", "request17,6", 0},
        {"host ends its turn", 1, 1, "2/0/10", "send2,0,10", 1},
        {"host surrenders", 1, 0, "2/0/10", "send18,0,10", 0},
    };
    for (const Case& c : cases) {
        SetNetworkGame(0, c.host);
        SetController(1, kControllerNetwork + 0);
        SetController(2, kControllerNetwork + 1);
        SetState(1, 5, 10);
        GetLabelTable()[8].target = c.labelPasted ? 1 : kLabelTargetFree;
        ui.calls.clear();
        gNetSent.clear();
        EndTurnPhase();
        EXPECT_EQ(State(), c.after) << c.what;
        EXPECT_EQ(gNetSent, (std::vector<std::string>{c.net})) << c.what;
        EXPECT_EQ(ui.Count("surrender1,1"), c.labelPasted ? 0 : 1) << c.what;
        EXPECT_EQ(ui.Count("box:Korvan II,3"), 0) << c.what;
        // The windows are hidden when the turn ends normally but not on a surrender, whereas the
        // request for the next turn is made in all four rows.
        EXPECT_EQ(ui.Count("show0"), c.hidden) << c.what;
        EXPECT_EQ(ui.Count("1135"), 1) << c.what;
    }

    // The action phase: the refusal's box does not stop the command.
    GetLabelTable()[8].target = kLabelTargetFree;
    // The same aircraft serves both halves below: its fuel stays at 100 through the guest's
    // command and drops to 98 when the host ends the phase.
    AddAircraft(3);
    SetNetworkGame(0, 0);
    SetState(1, 4, 10);
    ui.calls.clear();
    gNetSent.clear();
    EndActionPhase();
    EXPECT_EQ(State(), "1/5/10");
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"request1,5"}));
    EXPECT_EQ(ui.Count("box:Korvan II,3"), 1) << "the refusal over the tool window";
    EXPECT_EQ(ui.Count("surrender1,1"), 0);
    EXPECT_EQ(FuelBurns(3), 0) << "a guest burns fuel with its request";

    gHost = 1;
    SetState(1, 4, 10);
    gNetSent.clear();
    EndActionPhase();
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send1,5,10"}));
    EXPECT_EQ(FuelBurns(3), 1);
}

TEST_F(PhaseTest, HostAnswersToAGuest)
{
    SetNetworkGame(0, 1);
    SetState(2, 4, 3);
    AdvancePhaseAndNotify();
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send2,5,3"}));
    EXPECT_EQ(ui.Count("1135"), 0);
    gNetSent.clear();
    // Starts from 2/5/3, where the call above left the game, and so passes to nation 3. Both calls
    // send the new state, but only this one asks this machine for the next turn step.
    AdvancePhaseAndStartTurn();
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send3,0,3"}));
    EXPECT_EQ(ui.Count("1135"), 1);
}

TEST_F(PhaseTest, TheTurnStepCannotBeReEntered)
{
    // A person ends the production phase while the loop pumps messages; the
    // command's 1135 asks for a turn step inside the running one.
    SetController(1, kControllerHuman);
    SetState(1, 5, 3);
    ui.onNextTurn = [] { RunTurnStep(); };
    // Only the first pump ends the phase; later pumps come while nation 2 is already playing and
    // must leave it alone.
    int nested = 0;
    ui.onPump = [&] {
        if (nested++ == 0)
            EndTurnPhase();
    };
    GiveThinkPrograms();
    AddParty(40, 8, 8, 0);
    // Party 40 lets nation 2's think program start, so the outer loop stops at 2/4/3. If the
    // nested call ran as well, nation 2's turn would begin twice, with two stopMusic entries and a
    // morale of 16.
    RunTurnStep();
    EXPECT_EQ(State(), "2/4/3");
    EXPECT_EQ(ui.Count("stopMusic"), 1) << "nation 2's turn began once";
    EXPECT_EQ(Upkeeps(40), 1);
}

TEST_F(PhaseTest, AQuitInThePumpLeavesThePhase)
{
    // Two pumps let phases 0 and 1 run; the third fails before phase 2 does, which therefore stays
    // the current phase.
    ui.pumpsBeforeQuit = 2;
    RunTurnStep();
    EXPECT_EQ(State(), "1/2/1");
    ui.pumpsBeforeQuit = -1;
    SetFrameRunning(false);
    RunTurnStep();
    EXPECT_EQ(State(), "1/2/1") << "no frame, no loop";
}

// With no game the loop tells the tool window the phase once and stops on
// the phase run's 0.
TEST_F(PhaseTest, TheLocalLoopStopsWithNoGame)
{
    SetPhaseState(kPhaseStateNoGame);
    RunTurnStep();
    EXPECT_EQ(State(), "1/0/1");
    EXPECT_EQ(ui.Count("tool"), 1);
    EXPECT_EQ(ui.pumps, 1);
    EXPECT_FALSE(IsTurnStepRunning());
}

TEST_F(PhaseTest, NetworkHostRunsOnePhasePerStep)
{
    SetNetworkGame(0, 1);
    SetTurnStepPending(true);
    // The step runs phase 0 alone, sends the phase it ran rather than the one it reached, and
    // leaves the request pending so that another step follows.
    RunTurnStep();
    EXPECT_EQ(State(), "1/1/1");
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send1,0,1"}));
    EXPECT_TRUE(IsTurnStepPending());

    gNetWaiting = 1;
    RunTurnStep();
    EXPECT_EQ(State(), "1/1/1") << "nothing while a network wait is in force";
    gNetWaiting = 0;

    GiveThinkPrograms();
    AddParty(0, 5, 5, 0);
    SetState(1, 4, 1);
    gNetSent.clear();
    // The think program now has a party to act with, so phase 4 is sent and then waits: the state
    // stays put and the pending request is dropped, where phase 0 above kept it.
    RunTurnStep();
    EXPECT_EQ(State(), "1/4/1");
    EXPECT_EQ(gNetSent, (std::vector<std::string>{"send1,4,1"}));
    EXPECT_FALSE(IsTurnStepPending()) << "the phase waits";

    gHost = 0;
    SetState(1, 0, 1);
    gNetSent.clear();
    RunTurnStep();
    EXPECT_EQ(State(), "1/0/1") << "a guest never steps";
    EXPECT_TRUE(gNetSent.empty());
}

TEST_F(PhaseTest, FindNextPartySkipsActedOrAboardParties)
{
    SetController(1, kControllerHuman);
    SetState(1, 4, 2);
    AddParty(2, 3, 3, kPartyActed);
    AddParty(3, 4, 4, kPartyAboard);
    AddParty(5, 7, 8, 0);
    // Having fought does not rule a party out as long as it has not acted.
    AddParty(9, 9, 9, kPartyFought);
    AddParty(41, 1, 1, 0); // nation 2
    FindNextParty();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"cursor7,8", "party5", "blink7,8"}));
    ui.calls.clear();
    FindNextParty();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"cursor9,9", "party9", "blink9,9"}));
    ui.calls.clear();
    FindNextParty();
    EXPECT_EQ(ui.Count("party5"), 1) << "wraps around";

    // Outside the action phase any party qualifies.
    SetState(1, 5, 2);
    // The last stop was party 5, and a search goes on from there. Without the reset it would reach
    // party 9 before party 2.
    ResetSearchCursors();
    ui.calls.clear();
    FindNextParty();
    EXPECT_EQ(ui.Count("party2"), 1);

    // None qualifies: nothing happens.
    SetState(1, 4, 2);
    for (unsigned id : {5u, 9u})
        GetPartyTable()[id].flags = kPartyActed;
    ui.calls.clear();
    FindNextParty();
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(PhaseTest, FindNextBuildingInProductionNeverStopsOnACity)
{
    struct Site {
        int index;
        uint8_t kind, owner, capacity, stored;
    } sites[] = {
        {1, kBuildingCity, 1, 4, 0},      // a city never qualifies
        {3, kBuildingAirBase, 1, 2, 2},   // full
        {5, kBuildingArmyBase, 2, 4, 0},  // another nation's
        {7, kBuildingNavalBase, 1, 4, 1}, // qualifies
        {9, kBuildingCapital, 1, 6, 0},   // qualifies
    };
    for (const Site& s : sites) {
        Building& b = GetBuildingTable()[s.index];
        b.kind = s.kind;
        b.owner = s.owner;
        b.capacity = s.capacity;
        // Using the index as x makes each cursor entry in the trace name the building it stopped
        // at.
        b.x = static_cast<uint8_t>(s.index);
        b.y = 2;
        for (int i = 0; i < s.stored; ++i)
            b.parties[i] = static_cast<uint8_t>(10 + i);
    }
    SetState(1, 5, 2);
    std::vector<std::string> stops;
    // Six searches make three rounds of the two qualifying buildings, so a wrong stop after the
    // wrap would show too.
    for (int i = 0; i < 6; ++i) {
        ui.calls.clear();
        FindNextBuilding();
        // The next line reads the first entry, so an empty trace has to end the test here.
        ASSERT_FALSE(ui.calls.empty());
        stops.push_back(ui.calls[0]);
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"cursor7,2", "cursor9,2", "cursor7,2", "cursor9,2",
                                               "cursor7,2", "cursor9,2"}));
}

TEST_F(PhaseTest, FindNextBuildingInActionLooksForUnactedStoredParties)
{
    Building& b = GetBuildingTable()[20];
    b.kind = kBuildingCity;
    b.owner = 1;
    b.capacity = 2;
    b.x = 4;
    b.y = 6;
    AddParty(11, 4, 6, kPartyStowed | kPartyActed);
    AddParty(12, 4, 6, kPartyStowed);
    b.parties[0] = 11;
    b.parties[2] = 12; // past the capacity
    SetState(1, 4, 2);
    FindNextBuilding();
    EXPECT_TRUE(ui.calls.empty());
    // Place 1 is the last one inside the capacity of 2, so party 12, which has not acted, now
    // makes the building a stop. A city qualifies in this phase, though not in production.
    b.parties[1] = 12;
    FindNextBuilding();
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"cursor4,6", "blink4,6"}));
    SetState(1, 3, 2);
    ui.calls.clear();
    FindNextBuilding();
    EXPECT_TRUE(ui.calls.empty()) << "no phase but 4 and 5 has a next building";
}

TEST_F(PhaseTest, CapitalPositionFallsBackToVictoryLabels)
{
    // Both start at 0 to show that a failed search writes 255 into them instead of leaving them as
    // they were.
    int x = 0, y = 0;
    EXPECT_EQ(FindNationCapitalPos(2, &x, &y), nullptr);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);

    Label* group = GetLabelTable() + 12; // nation 2
    // A party label holds the party's id plus 1, so 31 means party 30. That slot is empty, and the
    // search goes on to label 9, whose 42 leads to party 41 at (17, 3).
    group[8].target = 31;                // a party label on an empty slot
    group[9].target = 41 + 1;            // party 41
    AddParty(41, 17, 3, 0);
    // The return value speaks only of a capital building: it is null here although the position
    // was found through a label.
    EXPECT_EQ(FindNationCapitalPos(2, &x, &y), nullptr);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 3);

    // Label 8 now has a usable target and is taken before label 9, which still points at party 41.
    group[8].target = kLabelTargetHex;
    group[8].isHexLabel = 1;
    group[8].x = 30;
    group[8].y = 31;
    FindNationCapitalPos(2, &x, &y);
    EXPECT_EQ(x, 30);

    Building& capital = GetBuildingTable()[150];
    capital.kind = kBuildingCapital;
    capital.owner = 2;
    capital.x = 44;
    capital.y = 2;
    // The labels are still in place, so this shows that a capital comes before them.
    EXPECT_EQ(FindNationCapitalPos(2, &x, &y), &capital);
    EXPECT_EQ(x, 44);
    EXPECT_EQ(y, 2);
}

TEST_F(PhaseTest, FlagsAndDelegation)
{
    EXPECT_TRUE(ToggleDelegateFlag());
    EXPECT_FALSE(ToggleDelegateFlag());
    SetNetworkGame(0, 0);
    EXPECT_FALSE(ToggleDelegateFlag()) << "only in a local game";

    // Slot 0 matches kControllerNetwork + 0, so nation 1 is played by the person at this machine,
    // a guest.
    SetController(1, kControllerNetwork + 0);
    EXPECT_FALSE(IsComputerActing());
    SetController(1, kControllerComputer);
    EXPECT_TRUE(IsComputerActing()) << "another machine's or the computer's turn";
    gHost = 1;
    SetComputerActingFlag(true);
    EXPECT_TRUE(IsComputerActing());
}

} // namespace

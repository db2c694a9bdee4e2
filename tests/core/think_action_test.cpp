// The action record and its executor: the wire form, the party's place, the
// click sequences of each kind (through a scripted click flow), the phase and
// controller gates, the end of the turn, the replay of received records and
// the safety changes (seed kept after every kind, cancel after a refused
// click, nothing more after the game ended).
#include "think_fixture.h"

namespace {

using namespace think_test;

// A scripted click flow that records what the executor does.
struct FakeFlow {
    // One line per hook call, in call order. The tests compare the whole vector, so a reordered,
    // missing or extra click fails them.
    std::vector<std::string> log;
    // The executor works on this object through FakeSelection, so what it writes here, such as
    // targetParty, is visible to the tests, and what the fake clicks write is visible to the
    // executor.
    MoveSelection selection{};
    bool refuseDestination = false;
    bool gameOverAtDestination = false;
};
// The hooks are plain function pointers and carry no object, so they reach the fixture's flow
// through this pointer. SetUp points it at the flow and TearDown sets it back to null.
FakeFlow* gFlow = nullptr;

// Builds the log form the tests match: Xy("dest", 255, 12, 11) gives "dest 255 12,11".
std::string Xy(const char* what, unsigned party, int x, int y)
{
    return std::string(what) + " " + std::to_string(party) + " " + std::to_string(x) + "," +
           std::to_string(y);
}

int FakeSelect(unsigned party, int x, int y)
{
    gFlow->log.push_back(Xy("select", party, x, y));
    gFlow->selection.moveState = kMoveStateSelected;
    return 1;
}
void FakeRange(unsigned party, int x, int y)
{
    gFlow->log.push_back(Xy("range", party, x, y));
}
int FakeDestination(unsigned party, int x, int y)
{
    // Logged before the outcome is decided, so a refused click still shows in the log.
    gFlow->log.push_back(Xy("dest", party, x, y));
    // Raising the flag does not refuse the click: unless refuseDestination is also set, it still
    // returns 1. The executor therefore has to notice the end of the game by the flag and not by
    // the result.
    if (gFlow->gameOverAtDestination)
        SetGameOverFlag();
    // A refusal returns before the seed, the answer or the move state change, so the party stays
    // selected, not moved.
    if (gFlow->refuseDestination)
        return 0;
    // Marker values for what a click leaves in the selection. The tests look for 777 and 5 in
    // gThinkAction to see that the executor copied them back into the record.
    gFlow->selection.gBattleSeed = 777;
    gFlow->selection.gSurrenderAnswer = 5;
    // An attack or merge commits at this click; a move waits for the confirm.
    gFlow->selection.moveState =
        gFlow->selection.commandMode == kCommandAttack ? kMoveStateNone : kMoveStateMoved;
    return 1;
}
int FakeConfirm(unsigned party, int x, int y)
{
    gFlow->log.push_back(Xy("confirm", party, x, y));
    // Only a party that moved (or is in a command mode) commits here.
    MoveSelection& s = gFlow->selection;
    // The click is refused when both hold: the party has not moved and the mode is still the plain
    // move. After a command button the mode has changed, so the confirm goes through even though a
    // button from 3 up has already set the state to none.
    if (s.moveState != kMoveStateMoved && s.commandMode == kCommandMove)
        return 0;
    s.moveState = kMoveStateNone;
    return 1;
}
// Resets the move state and the command mode but leaves gBattleSeed and gSurrenderAnswer as they
// are, so values from one order last into the next unless a test resets them.
void FakeClear(int repair)
{
    gFlow->log.push_back("clear " + std::to_string(repair));
    gFlow->selection.moveState = kMoveStateNone;
    gFlow->selection.commandMode = kCommandMove;
}
void FakeButton(int n)
{
    if (!gFlow)
        return;
    gFlow->log.push_back("button " + std::to_string(n));
    // The button number itself becomes the command mode, which FakeDestination and FakeConfirm
    // then read to decide whether the click commits. The button must therefore come before the
    // target click.
    gFlow->selection.commandMode = static_cast<uint32_t>(n);
    if (n >= 3)
        gFlow->selection.moveState = kMoveStateNone; // committed by the button
}
void FakeCancel()
{
    if (!gFlow)
        return;
    gFlow->log.push_back("cancel");
    MoveSelection& s = gFlow->selection;
    // Takes back one step at a time: moved goes to selected, and selected goes to none. Undoing an
    // order whose move was accepted takes two calls.
    s.moveState = s.moveState == kMoveStateMoved ? kMoveStateSelected : kMoveStateNone;
}
MoveSelection* FakeSelection()
{
    return &gFlow->selection;
}
int FakeSend(const PartyAction* action)
{
    gFlow->log.push_back("send " + std::to_string(action->kind));
    return 1;
}

// Counts the calls that reach the user interface and passes the command buttons on to the fake
// flow, so that button presses land in the same log as the map clicks and their relative order can
// be checked.
struct ExecutorUi : GameUiPort {
    int redraws = 0;
    int nextTurns = 0;
    std::vector<int> progress;
    void RedrawMapView() override { ++redraws; }
    void StartNextTurn() override { ++nextTurns; }
    void UpdateThinkProgress(int percent) override { progress.push_back(percent); }
    void PressCommandButton(int n) override { FakeButton(n); }
    void PressCommandCancel() override { FakeCancel(); }
};

class ThinkActionTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested again
        // here before the hooks are replaced.
        if (IsSkipped())
            return;
        gFlow = &flow;
        flow.selection.party = kNoParty;
        // Filled by position: select, range, destination, confirm, clear, selection. The order
        // must match the members of the hook structure.
        gThinkExecutorHooks = {FakeSelect,  FakeRange, FakeDestination,
                               FakeConfirm, FakeClear, FakeSelection};
        // The whole hook table is saved before one entry is replaced, so TearDown can put
        // everything back with one assignment.
        oldNet = gNetPlayHooks;
        gNetPlayHooks.SendNetUnitAction = FakeSend;
        oldUi = SetGameUi(&ui);
        SetThinkActionSink(nullptr); // the real executor
        SetComputerActingFlag(true);
    }
    void TearDown() override
    {
        SetGameUi(oldUi);
        gNetPlayHooks = oldNet;
        // Some tests switch to a network game. The mode block lies outside the fixture, so it is
        // set back to a local game here.
        GetGameModeBlock()->localGame = 1;
        ThinkTest::TearDown();
        gFlow = nullptr;
    }
    // Returns a copy. Code that needs two iterators, as std::find does, must keep the result in a
    // variable first, since two calls give two different vectors.
    std::vector<std::string> Log() const { return flow.log; }

    FakeFlow flow;
    ExecutorUi ui;
    GameUiPort* oldUi = nullptr;
    NetPlayHooks oldNet{};
};

TEST(PartyActionWire, RoundTripWithReferenceFieldsZeroOnTheWire)
{
    PartyAction a{};
    a.party = 41;
    a.partyRef = 0x11111111; // whatever a reference field holds, the wire has 0
    a.weaponRef = 0x22222222;
    a.hexRef = 0x33333333;
    a.buildingRef = 0x44444444;
    a.place = kPlaceAboardStored;
    a.carrier = 42;
    a.carrierRef = 0x55555555;
    a.listIndex = 3;
    a.moveFirst = 1;
    a.destX = 47;
    a.destY = 12;
    a.destHexRef = 0x66666666;
    a.destBuildingRef = 0x77777777;
    a.kind = kActionLoad;
    a.targetX = 46;
    a.targetY = 13;
    a.loadCarrier = 42;
    a.surrenderAnswer = 0xBEEF;
    a.battleSeed = 0xDEADBEEF;

    uint8_t bytes[kPartyActionBytes];
    PackPartyAction(&a, bytes);
    // Where the seven four-byte reference fields start. After the two-byte party come four of them
    // at 2, 6, 10 and 14; carrierRef is at 22, after place and carrier; destHexRef and
    // destBuildingRef are at 34 and 38, just before the kind at 42.
    const int refOffsets[] = {2, 6, 10, 14, 22, 34, 38};
    for (int offset : refOffsets)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[offset + i], 0) << offset;
    EXPECT_EQ(bytes[0], 41);
    EXPECT_EQ(bytes[42], kActionLoad);
    // The seed is stored low byte first from offset 52: 0xDEADBEEF puts 0xEF at 52 and 0xDE at 55.
    EXPECT_EQ(bytes[52], 0xEF);
    EXPECT_EQ(bytes[55], 0xDE);

    PartyAction b;
    // Filled with a non-zero pattern so that a field the unpacking leaves unwritten shows up in
    // the memcmp below, where zeroed memory could hide it.
    std::memset(&b, 0xCC, sizeof b);
    ASSERT_EQ(UnpackPartyAction(bytes, &b), 1);
    PartyAction expected = a;
    expected.partyRef = expected.weaponRef = expected.hexRef = expected.buildingRef = 0;
    expected.carrierRef = expected.destHexRef = expected.destBuildingRef = 0;
    EXPECT_EQ(std::memcmp(&b, &expected, sizeof b), 0);
}

TEST(PartyActionWire, UnpackRejectsOutOfRangeFields)
{
    // The valid record that each row changes in one respect. It has moveFirst set, so the
    // destination counts; the row that clears moveFirst shows that a destX of 999 is then
    // accepted.
    PartyAction good{};
    good.party = 3;
    good.kind = kActionBattle;
    good.moveFirst = 1;
    good.destX = 4;
    good.destY = 4;
    good.targetX = 5;
    good.targetY = 4;
    struct Row {
        const char* name;
        void (*change)(PartyAction&);
        int accepted;
    } rows[] = {
        {"good", [](PartyAction&) {}, 1},
        {"party 160", [](PartyAction& a) { a.party = 160; }, 0},
        {"destination off the map", [](PartyAction& a) { a.destX = 48; }, 0},
        {"destination unused without a move",
         [](PartyAction& a) { a.moveFirst = 0, a.destX = 999; }, 1},
        {"target off the map", [](PartyAction& a) { a.targetY = 300; }, 0},
        {"move-first 2", [](PartyAction& a) { a.moveFirst = 2; }, 0},
        {"place 4", [](PartyAction& a) { a.place = 4; }, 0},
        {"load carrier 255", [](PartyAction& a) { a.kind = kActionLoad, a.loadCarrier = 255; }, 0},
        {"kind 9 is only a redraw", [](PartyAction& a) { a.kind = 9, a.party = 999; }, 1},
    };
    for (const Row& row : rows) {
        PartyAction a = good;
        row.change(a);
        uint8_t bytes[kPartyActionBytes];
        PackPartyAction(&a, bytes);
        PartyAction out{};
        EXPECT_EQ(UnpackPartyAction(bytes, &out), row.accepted) << row.name;
    }
}

TEST_F(ThinkActionTest, PlaceOfTheParty)
{
    // Party 2 in the open, 3 aboard carrier 4 in the open, 5 aboard carrier 6
    // stored in a building, 7 stored in building 0, 8 aboard a carrier that
    // does not list it.
    PlaceParty(2, kTank, 10, 10);
    Party& c4 = PlaceParty(4, kCarrier, 12, 10);
    Party& p3 = PlaceParty(3, kFighter, 12, 10);
    // The hex must name the carrier and not the fighter aboard it, although both were placed at
    // 12,10.
    GetMapHex(12, 10)->party = 4;
    p3.flags = kPartyAboard;
    p3.carrier = 4;
    c4.cargo[2] = 3;
    Building& b = PlaceBuilding(0, kBuildingNavalBase, 1, 20, 20, 8);
    Party& c6 = PlaceParty(6, kCarrier, 20, 20);
    c6.flags = kPartyStowedHousing2;
    // The carrier sits in slot 5 of the building, yet the row for party 5 expects index 0: the
    // index is the place in the carrier's cargo, not the carrier's own place in the building.
    b.parties[5] = 6;
    Party& p5 = PlaceParty(5, kFighter, 20, 20);
    p5.flags = kPartyAboard;
    p5.carrier = 6;
    c6.cargo[0] = 5;
    Party& p7 = PlaceParty(7, kTank, 20, 20);
    p7.flags = kPartyStowed;
    b.parties[1] = 7;
    // Party 8 names carrier 4, but the cargo of 4 lists party 3 alone. The index expected is
    // kCargoSlots, one past the last valid slot, which marks it as not found.
    Party& p8 = PlaceParty(8, kFighter, 12, 10);
    p8.flags = kPartyAboard;
    p8.carrier = 4;
    GetMapHex(20, 20)->party = kNoParty;

    struct Row {
        unsigned party;
        uint16_t place, carrier, index;
    } rows[] = {
        {2, kPlaceOpen, kNoParty, 0},      {3, kPlaceAboard, 4, 2},
        {5, kPlaceAboardStored, 6, 0},     {7, kPlaceStored, kNoParty, 1},
        {8, kPlaceAboard, 4, kCargoSlots},
    };
    for (const Row& row : rows) {
        PartyAction a{};
        a.party = static_cast<uint16_t>(row.party);
        FillActionPartyInfo(&a);
        // The unary plus hands the macro a promoted copy of the field instead of a reference to
        // the field itself.
        EXPECT_EQ(+a.place, row.place) << row.party;
        EXPECT_EQ(+a.carrier, row.carrier) << row.party;
        EXPECT_EQ(+a.listIndex, row.index) << row.party;
    }
    // Stored but no longer listed: the list's length.
    b.parties[1] = kNoParty;
    PartyAction a{};
    a.party = 7;
    FillActionPartyInfo(&a);
    EXPECT_EQ(+a.listIndex, kBuildingPartySlots);
}

TEST_F(ThinkActionTest, NothingHappensOutsideTheActionPhase)
{
    PlaceParty(0, kTank, 10, 10);
    GetGameHeader()->phase = kPhaseProduction;
    // The order functions take no party; the cursor says which one acts, so it has to be set
    // before the order.
    SetCursor(0);
    SetThinkMove(11, 10);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ui.redraws, 0);
    // An order in the wrong phase is dropped without stopping the computer, unlike an order for a
    // person's nation, which clears this flag.
    EXPECT_TRUE(GetComputerActingFlag());
}

TEST_F(ThinkActionTest, TheEndOrderLetsTheComputerGoInAnyPhase)
{
    GetGameHeader()->phase = kPhaseProduction;
    SetThinkEnd();
    EXPECT_FALSE(GetComputerActingFlag());
    EXPECT_EQ(ui.progress, (std::vector<int>{-1}));
    EXPECT_EQ(ui.nextTurns, 0);
}

TEST_F(ThinkActionTest, APersonsNationStopsTheComputer)
{
    PlaceParty(0, kTank, 10, 10);
    struct Row {
        uint8_t controller;
        bool delegated;
        bool runs;
    } rows[] = {
        {kControllerComputer, false, true}, {kControllerHuman, false, false},
        {kControllerHuman2, false, false},  {kControllerHuman, true, true},
        {kControllerHuman2, true, true},
    };
    for (const Row& row : rows) {
        flow.log.clear();
        ui.progress.clear();
        GetNationTable()[0].controller = row.controller;
        // The flag can only be toggled on, so it is cleared first; otherwise a delegated row would
        // switch off what the row before it left set.
        ClearDelegateFlag();
        if (row.delegated)
            ToggleDelegateFlag();
        // A row that is stopped leaves the flag cleared, so it is set again for each row.
        SetComputerActingFlag(true);
        SetCursor(0);
        SetThinkMove(11, 10);
        EXPECT_EQ(!Log().empty(), row.runs) << int(row.controller);
        EXPECT_EQ(GetComputerActingFlag(), row.runs) << int(row.controller);
        if (!row.runs) {
            EXPECT_EQ(ui.progress, (std::vector<int>{-1}));
        }
    }
}

TEST_F(ThinkActionTest, MoveClicksAndTheSeedIsKept)
{
    PlaceParty(0, kTank, 10, 10);
    SetCursor(0);
    // In the expected log, 255 is the party number passed for an empty hex. The destination click
    // carries what stands on the target hex, while the confirm carries the mover, party 0.
    SetThinkMove(12, 11);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10",
                                        "dest 255 12,11", "confirm 0 12,11", "send 0", "clear 1"}));
    EXPECT_EQ(+gThinkAction->battleSeed, 777u);
    EXPECT_EQ(+gThinkAction->surrenderAnswer, 5);
    EXPECT_EQ(ui.redraws, 1);
}

TEST_F(ThinkActionTest, BattleFromPlaceAndAfterAMove)
{
    PlaceParty(0, kTank, 10, 10);
    PlaceParty(40, kTank, 14, 10);
    SetCursor(0);
    // Without a move the attack is the first target click, so it goes through the destination hook
    // and commits there with no confirm. The destination is passed as 0,0, but the record ends up
    // with the party's own hex.
    SetThinkBattle(0, 0, 0, 14, 10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10",
                                               "button 1", "dest 40 14,10", "send 1", "clear 1"}));
    EXPECT_EQ(+gThinkAction->destX, 10);
    EXPECT_EQ(+gThinkAction->moveFirst, 0);

    flow.log.clear();
    // After a move the destination hook has been used for 13,10, so the attack on 14,10 arrives as
    // the confirm. The party is still selected at 10,10 because the fake clicks do not move it on
    // the map.
    SetThinkBattle(1, 13, 10, 14, 10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10",
                                               "dest 255 13,10", "button 1", "confirm 40 14,10",
                                               "send 1", "clear 1"}));
    EXPECT_EQ(+gThinkAction->battleSeed, 777u);
}

TEST_F(ThinkActionTest, TransformStowAndLoad)
{
    PlaceParty(0, kInfantry, 10, 10);
    SetCursor(0);
    SetThinkTransform(0, 0, 0);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10", "button 3",
                                        "confirm 0 10,10", "send 3", "clear 1"}));
    flow.log.clear();
    SetThinkStow(1, 11, 11);
    EXPECT_EQ(Log(), (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10",
                                               "dest 255 11,11", "button 4", "confirm 255 11,11",
                                               "send 4", "clear 1"}));
    flow.log.clear();
    // The load's target click goes to the carrier's hex, not to a stale one.
    gThinkAction->targetX = 40;
    gThinkAction->targetY = 40;
    PlaceParty(3, kCarrier, 12, 10);
    SetThinkLoad(1, 12, 10, 3);
    EXPECT_EQ(flow.selection.targetParty, 3);
    EXPECT_EQ(+gThinkAction->targetX, 12);
    EXPECT_EQ(+gThinkAction->targetY, 10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"clear 0", "select 0 10,10", "range 0 10,10",
                                               "dest 3 12,10", "button 5", "confirm 3 12,10",
                                               "send 5", "clear 1"}));
}

TEST_F(ThinkActionTest, AMoveToTheOwnHexIsNoMoveInANetworkGame)
{
    // The other machines rebuild the order from its result, where a move to
    // the party's own hex cannot be told from no move: a network game makes
    // no destination click for it; a local game keeps the click.
    PlaceParty(0, kInfantry, 10, 10);
    PartyAction a{};
    a.party = 0;
    a.kind = kActionStow;
    a.moveFirst = 1;
    a.destX = 10;
    a.destY = 10;
    auto clicks = [&] {
        int count = 0;
        // rfind with position 0 tests whether the line begins with "dest"; the comparison adds 1
        // or 0.
        for (const std::string& line : Log())
            count += line.rfind("dest", 0) == 0;
        return count;
    };
    ExecutePartyActionRecord(&a);
    EXPECT_EQ(clicks(), 1) << "local game";
    flow.log.clear();
    GetGameModeBlock()->localGame = 0;
    a.moveFirst = 1;
    ExecutePartyActionRecord(&a);
    EXPECT_EQ(clicks(), 0);
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "button 4"), log.end());
}

TEST_F(ThinkActionTest, ARefusedClickRunsTheCancelPath)
{
    PlaceParty(0, kTank, 10, 10);
    flow.refuseDestination = true;
    SetCursor(0);
    SetThinkMove(30, 30);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_NE(std::find(log.begin(), log.end(), "cancel"), log.end());
    EXPECT_EQ(flow.selection.moveState, kMoveStateNone);
}

TEST_F(ThinkActionTest, NothingRunsOnAfterTheGameEndedInsideAnOrder)
{
    PlaceParty(0, kTank, 10, 10);
    PlaceParty(40, kTank, 14, 10);
    flow.gameOverAtDestination = true;
    SetCursor(0);
    // With a move first, the flag goes up at the click on 13,10, while the button and the attack
    // are still to come. Neither they nor a cancel may follow.
    SetThinkBattle(1, 13, 10, 14, 10);
    for (const std::string& line : Log()) {
        EXPECT_NE(line, "button 1");
        EXPECT_NE(line.rfind("confirm", 0), 0u) << line;
        EXPECT_NE(line, "cancel");
    }
    // The end order after the game ended neither advances nor runs the turn.
    SetThinkEnd();
    EXPECT_EQ(GetGameHeader()->phase, kPhaseAction);
    EXPECT_EQ(ui.nextTurns, 0);
    EXPECT_FALSE(GetComputerActingFlag());
}

TEST_F(ThinkActionTest, EndOfTurnInALocalGame)
{
    SetThinkEnd();
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
    EXPECT_FALSE(GetComputerActingFlag());
    EXPECT_EQ(ui.progress, (std::vector<int>{-1}));
    EXPECT_EQ(ui.nextTurns, 1);
    // An end order makes no map clicks: it is sent to the other machines and the selection is
    // cleared. Compare the replay on a guest, where nothing is sent.
    EXPECT_EQ(Log(), (std::vector<std::string>{"send 6", "clear 1"}));
}

TEST_F(ThinkActionTest, ReplayOnAGuest)
{
    GetGameModeBlock()->localGame = 0; // a guest: not the session host
    PartyAction a{};
    a.kind = kActionEnd;
    ExecutePartyActionRecord(&a);
    // The guest starts the next turn but leaves the phase alone, and unlike the local end of turn
    // it reports no progress of -1.
    EXPECT_EQ(GetGameHeader()->phase, kPhaseAction);
    EXPECT_FALSE(GetComputerActingFlag());
    EXPECT_EQ(ui.nextTurns, 1);
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"clear 1"}));
    EXPECT_EQ(ui.redraws, 1);

    flow.log.clear();
    // A kind that is no order makes no clicks and does not even clear the selection; it just
    // redraws the map, taking the count from 1 to 2.
    a.kind = 7;
    ExecutePartyActionRecord(&a);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ui.redraws, 2);
}

// A move takes the record's seed and answer, a battle its seed, a transform
// its answer; the other kinds neither.
TEST_F(ThinkActionTest, ReplayCarriesSeedAndAnswerIntoTheSelection)
{
    struct Row {
        uint16_t kind;
        const char* found;
    } rows[] = {
        {kActionMove, "seed 4242 answer 2"}, {kActionBattle, "seed 4242 answer 0"},
        {kActionMerge, "seed 0 answer 0"},   {kActionTransform, "seed 0 answer 2"},
        {kActionStow, "seed 0 answer 0"},    {kActionLoad, "seed 0 answer 0"},
    };
    // The click flow checks what it finds in the selection at the first click.
    gThinkExecutorHooks.SelectParty = [](unsigned party, int x, int y) {
        // Logged ahead of the select line, so it shows the selection as the executor prepared it,
        // before a fake click can change it.
        gFlow->log.push_back("seed " + std::to_string(gFlow->selection.gBattleSeed) + " answer " +
                             std::to_string(gFlow->selection.gSurrenderAnswer));
        return FakeSelect(party, x, y);
    };
    for (const Row& row : rows) {
        flow.log.clear();
        PlaceParty(0, kInfantry, 10, 10);
        PartyAction a{};
        a.party = 0;
        a.kind = row.kind;
        a.moveFirst = 1;
        a.destX = 11;
        a.destY = 10;
        a.targetX = 12;
        a.targetY = 10;
        a.battleSeed = 4242;
        a.surrenderAnswer = 2;
        // The previous row's destination click left 777 and 5 behind and FakeClear keeps them, so
        // both are zeroed to make a kind that carries nothing show 0.
        flow.selection.gBattleSeed = 0;
        flow.selection.gSurrenderAnswer = 0;
        ExecutePartyActionRecord(&a);
        ASSERT_GE(Log().size(), 2u) << row.kind;
        // Entry 0 is the opening "clear 0", so the line written by the replaced select hook is
        // entry 1.
        EXPECT_EQ(Log()[1], row.found) << row.kind;
        EXPECT_EQ(Log().back(), "clear 1") << row.kind;
    }
}

} // namespace

// Letter handlers and scorers on small hand-built positions, with the orders
// recorded instead of carried out: ties of the best-cell search, fire
// thresholds, indirect fire at close range, the close attack's approach hex,
// routes, supply vehicles, boarding by cargo mask, changing form in place and
// the new target chosen when a capital is about to be taken.
#include "think_fixture.h"

#include "model/combat.h"
#include "model/movement.h"
#include "think/think_letters.h"

namespace {

using namespace think_test;

// Runs letter handlers in a war of two nations, with nation 1 to act. The base fixture's sink
// copies each order into a vector and carries nothing out, so a test reads what the handler
// decided while the position stays as it was built.
class ThinkLettersTest : public ThinkTest {
protected:
    void SetUp() override
    {
        ThinkTest::SetUp();
        if (IsSkipped())
            return;
        // Nations 3 and 4 stay out: nation 1 against nation 2.
        GetNationTable()[2].controller = kControllerAbsent;
        GetNationTable()[3].controller = kControllerAbsent;
        // Filled after the two controllers change, so that the target is chosen with only nation 2
        // left as an opponent. The base SetUp does not fill the context.
        FillContext();
    }

    // Puts the arguments into the current command and the party under the cursor, then calls the
    // handler through the table, where 'E' is entry 4. The letter must be a capital. Orders of
    // earlier runs are kept, so a test that runs twice clears RecordedActions itself when it
    // counts them.
    void Run(char letter, unsigned party, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0)
    {
        SetCommand(letter, a1, a2, a3);
        SetCursor(party);
        LetterHandlerTable[letter - 'A']();
    }

    // Returns the live vector: a reference to one of its orders does not outlive a clear or a
    // further order.
    const std::vector<PartyAction>& Orders() { return RecordedActions(); }

    void ResetGrid() { ResetMoveGrid(GetThinkContext()->scoreGrid); }

    void SetCellScore(int x, int y, uint8_t kind, uint8_t score)
    {
        // Cells lie row by row, so on the 48 wide map (3, 0) is cell 3 and (1, 5) is cell 241.
        // That order decides which of two equal cells comes first.
        ReachCell& c = GetThinkContext()->scoreGrid->cells[y * kMapSize + x];
        c.mark = kind;
        c.cost = score;
    }
};

TEST_F(ThinkLettersTest, BestCellTiesGoToTheFirstUnlessADrawOfFiftyReplacesIt)
{
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        ResetGrid();
        SetCellScore(3, 0, 1, 7);
        SetCellScore(1, 5, 1, 7);
        SetCellScore(2, 6, 2, 9); // another kind: never looked at
        SeedGameRandom(seed);
        // Looks at the number the search is about to draw; seeding again with the same value then
        // gives the search that very number for its one tie.
        const unsigned draw = GetRandom100();
        SeedGameRandom(seed);
        int x = -1, y = -1;
        ASSERT_TRUE(FindBestGridCell(1, true, &x, &y));
        if (draw >= 50) {
            // x * 100 + y packs both coordinates into one number: 105 is the later cell (1, 5),
            // and 300 is the first one, (3, 0).
            EXPECT_EQ(x * 100 + y, 105) << seed;
        } else {
            EXPECT_EQ(x * 100 + y, 300) << seed;
        }
    }
}

TEST_F(ThinkLettersTest, BestCellTable)
{
    struct CellSetup {
        int x, y;
        uint8_t kind, score;
    };
    // Where found is false, the expected -1, -1 are the values the loop puts in before the call,
    // so a failed search must leave its outputs untouched. In the last row 30 replaces 40, and 31
    // after it changes nothing.
    struct Row {
        const char* name;
        std::vector<CellSetup> cells;
        bool highest;
        bool found;
        int x, y;
        int drawsUsed;
    } rows[] = {
        {"a higher later score wins without a draw",
         {{0, 0, 1, 3}, {5, 5, 1, 4}},
         true,
         true,
         5,
         5,
         0},
        {"all zero: nothing", {{0, 0, 1, 0}, {5, 5, 1, 0}}, true, false, -1, -1, 0},
        {"no cell of the kind", {{0, 0, 2, 9}}, true, false, -1, -1, 0},
        {"lowest: 255 never chosen", {{0, 0, 1, 255}}, false, false, -1, -1, 0},
        {"lowest: the smaller score",
         {{0, 0, 1, 40}, {9, 9, 1, 30}, {9, 10, 1, 31}},
         false,
         true,
         9,
         9,
         0},
    };
    for (const Row& row : rows) {
        ResetGrid();
        for (const CellSetup& c : row.cells)
            SetCellScore(c.x, c.y, c.kind, c.score);
        SeedGameRandom(5);
        int x = -1, y = -1;
        EXPECT_EQ(FindBestGridCell(1, row.highest, &x, &y), row.found) << row.name;
        EXPECT_EQ(x, row.x) << row.name;
        EXPECT_EQ(y, row.y) << row.name;
        // The draws are consumed only on ties.
        const unsigned next = GetRandom100();
        // Starting again from seed 5 gives the first number of the sequence. It matches the number
        // taken after the search only if the search drew none itself.
        SeedGameRandom(5);
        EXPECT_EQ(next, GetRandom100()) << row.name;
    }
}

TEST_F(ThinkLettersTest, FireInPlaceThresholdAndIndirectFireAtCloseRange)
{
    PlaceParty(0, kHowitzer, 10, 10);
    PlaceParty(40, kTank, 12, 10); // distance 2, within range 3
    // The expected kills the scorer will see, with the same draws.
    SeedGameRandom(9);
    BattleResult own{}, other{};
    // A global switch, set for this one calculation and put back to 0 before any handler runs.
    gUncappedKills = 1;
    ASSERT_EQ(CalcBattle(0, 0, 40, &own, &other, 0), 1);
    gUncappedKills = 0;
    const unsigned kills = own.expectedKills;
    // Both bounds keep the rows below meaningful: above 0 the threshold row differs from the zero
    // row, and below 255 the value kills + 1 still fits in the uint8_t argument instead of
    // wrapping to 0.
    ASSERT_GT(kills, 0u);
    ASSERT_LT(kills, 255u);

    // The threshold is inclusive: a first argument equal to the expected kills still fires, and
    // one more does not.
    struct Row {
        uint8_t a1;
        bool fires;
    } rows[] = {
        {0, true}, {static_cast<uint8_t>(kills), true}, {static_cast<uint8_t>(kills + 1), false}};
    for (const Row& row : rows) {
        RecordedActions().clear();
        // The same seed as for the calculation above, so that the handler's own estimate comes to
        // the same kills.
        SeedGameRandom(9);
        Run('E', 0, row.a1, 1);
        ASSERT_EQ(Orders().size(), row.fires ? 1u : 0u) << int(row.a1);
        if (row.fires) {
            // The unary plus passes a promoted copy, where the bare member would be bound by
            // reference.
            EXPECT_EQ(+Orders()[0].kind, kActionBattle);
            EXPECT_EQ(+Orders()[0].moveFirst, 0);
            EXPECT_EQ(+Orders()[0].targetX, 12);
            EXPECT_EQ(+Orders()[0].targetY, 10);
        }
    }

    // Adjacent only: an indirect-fire party never fires at it.
    RecordedActions().clear();
    // PlaceParty marks the new hex but has no step for the old one, which would go on naming party
    // 40.
    GetMapHex(12, 10)->party = kNoParty;
    PlaceParty(40, kTank, 11, 10);
    Run('E', 0, 0, 1);
    EXPECT_TRUE(Orders().empty());

    // Too few machines or no ammunition: no order either.
    GetMapHex(11, 10)->party = kNoParty;
    PlaceParty(40, kTank, 12, 10);
    RecordedActions().clear();
    // The second argument is the least number of machines: 11 is one more than the 10 PlaceParty
    // gives. The target is back at distance 2 and the kill threshold is 0, so nothing else stands
    // in the way.
    Run('E', 0, 0, 11);
    EXPECT_TRUE(Orders().empty());
    GetPartyTable()[0].ammunition = 0;
    Run('E', 0, 0, 1);
    EXPECT_TRUE(Orders().empty());
}

TEST_F(ThinkLettersTest, CloseAttackNeedsAFreeHexNextToTheTarget)
{
    Party& attacker = PlaceParty(0, kTank, 10, 10);
    PlaceParty(40, kTank, 11, 10);
    // No fuel: the only reachable neighbour of the target is the attacker's
    // own hex, so no order.
    attacker.fuel = 0;
    Run('F', 0, 0, 1);
    EXPECT_TRUE(Orders().empty());

    attacker.fuel = 40;
    Run('F', 0, 0, 1);
    ASSERT_EQ(Orders().size(), 1u);
    const PartyAction& a = Orders()[0];
    EXPECT_EQ(+a.kind, kActionBattle);
    // The attacker already stands beside the target, yet the order moves it first, to another
    // neighbour of (11, 10).
    EXPECT_EQ(+a.moveFirst, 1);
    EXPECT_EQ(+a.targetX, 11);
    EXPECT_EQ(+a.targetY, 10);
    // The first free reachable neighbour in direction order (south-west).
    EXPECT_EQ(+a.destX, 10);
    EXPECT_EQ(+a.destY, 11);
}

TEST_F(ThinkLettersTest, MoveAlongRouteOrdersNothingForAHexInReach)
{
    PlaceParty(0, kTank, 10, 10);
    SetCursor(0);
    // The hex is 3 away and the tank moves 6, so it is within one turn's reach and the route gives
    // no order. The hex at (40, 10) is 30 away, and the order covers only the first leg, at most 6
    // hexes eastward.
    MoveAlongRoute(13, 10);
    EXPECT_TRUE(Orders().empty());

    MoveAlongRoute(40, 10);
    ASSERT_EQ(Orders().size(), 1u);
    const PartyAction& a = Orders()[0];
    EXPECT_EQ(+a.kind, kActionMove);
    EXPECT_LE(GetHexDistance(10, 10, a.destX, a.destY), 6);
    EXPECT_GT(a.destX, 10);
}

TEST_F(ThinkLettersTest, MarchWithoutATargetNationOrdersNothing)
{
    PlaceParty(0, kTank, 10, 10);
    GetThinkContext()->targetNation = kNoTargetNation;
    Run('R', 0);
    EXPECT_TRUE(Orders().empty());
    // Only the target nation changes between the two runs, so the missing order above came from
    // the missing target.
    GetThinkContext()->targetNation = 2;
    Run('R', 0);
    EXPECT_EQ(Orders().size(), 1u);
}

TEST_F(ThinkLettersTest, SupplyVehicleGoesWhereMostOwnPartiesStand)
{
    // The vehicle counts as a party of its nation beside the hexes around it.
    PlaceParty(0, kSupplyTruck, 10, 10);
    Run('D', 0, 0, 10);
    ASSERT_EQ(Orders().size(), 1u) << "the hexes beside the vehicle score 1";
    EXPECT_EQ(+Orders()[0].kind, kActionMove);
    EXPECT_EQ(GetHexDistance(10, 10, Orders()[0].destX, Orders()[0].destY), 1);

    RecordedActions().clear();
    // The two tanks stand on either side of (14, 10), which therefore has two own parties beside
    // it, against one for the hexes beside the vehicle.
    PlaceParty(1, kTank, 14, 9);
    PlaceParty(2, kTank, 14, 11);
    PlaceParty(41, kTank, 16, 16); // not ours
    Run('D', 0, 0, 10);
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(+Orders()[0].kind, kActionMove);
    EXPECT_EQ(+Orders()[0].destX, 14);
    EXPECT_EQ(+Orders()[0].destY, 10);
}

TEST_F(ThinkLettersTest, BoardingFollowsTheCargoMask)
{
    Weapon& w = GetWeaponTable()[kCustom1];
    // Copies the fighter's row into a spare slot; w refers to that slot, so the masks set below
    // reach party 0 and leave the real fighter row alone.
    w = GetWeaponTable()[kFighter];
    PlaceParty(0, kCustom1, 10, 10);
    PlaceParty(1, kHeliCarrier, 12, 10); // type 14, nearer
    PlaceParty(2, kCarrier, 16, 10);     // type 13

    // Bit 0x01 admits the carrier of type 13 and bit 0x10 the one of type 14. With both set the
    // nearer wins, 2 hexes against 6, and 0x02 admits neither.
    struct Row {
        uint8_t mask;
        int carrier; // -1 no order
    } rows[] = {{0x01, 2}, {0x10, 1}, {0x11, 1}, {0x02, -1}};
    for (const Row& row : rows) {
        RecordedActions().clear();
        w.carrierKinds = row.mask;
        Run('I', 0);
        if (row.carrier < 0) {
            EXPECT_TRUE(Orders().empty()) << int(row.mask);
            continue;
        }
        ASSERT_EQ(Orders().size(), 1u) << int(row.mask);
        EXPECT_EQ(+Orders()[0].kind, kActionLoad);
        EXPECT_EQ(+Orders()[0].loadCarrier, row.carrier) << int(row.mask);
    }
    // A carrier with every slot taken takes nobody.
    RecordedActions().clear();
    // This mask leaves party 2 as the only candidate, so filling its slots must end in no order.
    w.carrierKinds = 0x01;
    for (int i = 0; i < kCargoSlots; ++i)
        GetPartyTable()[2].cargo[i] = 100;
    Run('I', 0);
    EXPECT_TRUE(Orders().empty());
}

TEST_F(ThinkLettersTest, TransformInPlace)
{
    struct Row {
        const char* name;
        bool alternate;
        int buildingOwner; // 0 none
        bool shared;
        bool transforms;
    } rows[] = {
        {"alternate form changes back anywhere", true, 0, false, true},
        {"unless another party shares the hex", true, 0, true, false},
        {"capture form on an enemy building", false, 2, false, true},
        {"not on an own building", false, 1, false, false},
        {"not on open ground", false, 0, false, false},
    };
    for (const Row& row : rows) {
        RecordedActions().clear();
        // The rows share one hex, so building, owner and party of the row before have to go first.
        // PlaceBuilding then writes its own terrain over the plain.
        ClearMapHex(GetMapHex(10, 10));
        GetMapHex(10, 10)->terrain = 1;
        ClearBuilding(GetBuildingTable());
        if (row.buildingOwner)
            PlaceBuilding(0, kBuildingCity, static_cast<uint8_t>(row.buildingOwner), 10, 10);
        Party& p = PlaceParty(0, kInfantry, 10, 10);
        p.flags = row.alternate ? kPartyAlternateForm : 0;
        // The hex names another party while party 0 keeps its coordinates there, which is what the
        // handler sees as a shared hex.
        if (row.shared)
            GetMapHex(10, 10)->party = 5;
        Run('S', 0);
        ASSERT_EQ(Orders().size(), row.transforms ? 1u : 0u) << row.name;
        if (row.transforms) {
            EXPECT_EQ(+Orders()[0].kind, kActionTransform);
            EXPECT_EQ(+Orders()[0].moveFirst, 0);
            EXPECT_EQ(+Orders()[0].destX, 10);
        }
    }
}

TEST_F(ThinkLettersTest, CapturingACapitalChoosesTheTargetAnew)
{
    // Nation numbers start at 1 and the table at 0, so entry 1 is nation 2, the owner of the
    // building placed on the same hex.
    GetNationTable()[1].capitalX = 12;
    GetNationTable()[1].capitalY = 10;
    PlaceBuilding(0, kBuildingCapital, 2, 12, 10);
    PlaceParty(0, kInfantry, 10, 10);
    GetThinkContext()->targetNation = 3; // stale
    Run('A', 0);
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(+Orders()[0].kind, kActionTransform);
    // The infantry stands two hexes off, so one order both moves it onto the capital and changes
    // its form there.
    EXPECT_EQ(+Orders()[0].moveFirst, 1);
    EXPECT_EQ(+Orders()[0].destX, 12);
    EXPECT_EQ(+Orders()[0].destY, 10);
    EXPECT_EQ(GetThinkContext()->targetNation, 2);
}

TEST_F(ThinkLettersTest, ResupplyGoesToAnOwnBase)
{
    PlaceBuilding(0, kBuildingAirBase, 1, 14, 10);
    Party& p = PlaceParty(0, kFighter, 10, 10);
    const unsigned maxFuel = GetWeaponTable()[kFighter].fuel;
    // About 30 percent of a full tank lies between the two thresholds tried: it is not below 25,
    // and it is below 50.
    p.fuel = static_cast<uint16_t>(maxFuel * 30 / 100);
    Run('C', 0, 25, 2); // not below 25 %
    EXPECT_TRUE(Orders().empty());
    Run('C', 0, 50, 2);
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(+Orders()[0].kind, kActionStow);
    EXPECT_EQ(+Orders()[0].destX, 14);
    EXPECT_EQ(+Orders()[0].destY, 10);
}

TEST_F(ThinkLettersTest, CanActFromHexByCarrier)
{
    PlaceBuilding(0, kBuildingAirBase, 1, 20, 20);
    struct Row {
        const char* name;
        uint8_t carrierWeapon;
        uint16_t carrierFlags;
        uint8_t terrain;
        bool canAct;
    } rows[] = {
        {"carrier in the open", kCarrier, 0, 8, true},
        {"helicopter carrier in the open", kHeliCarrier, 0, 8, true},
        {"landing ship off shallows", 195, 0, 8, false},
        {"landing ship on shallows", 195, 0, 9, true},
        {"transport plane stored in an air base", 49, kPartyStowed, 12, true},
        {"transport plane stored elsewhere", 49, kPartyStowed, 13, false},
        {"transport ship stored in a naval base", 202, kPartyStowed, 14, true},
        {"carrier stored anywhere", kCarrier, kPartyStowedHousing2, 11, true},
    };
    for (const Row& row : rows) {
        GetMapHex(30, 30)->terrain = row.terrain;
        // Flags are written after PlaceParty, which sets them to 0. The fighter on the same hex is
        // tied to this carrier by its carrier field; the hex itself names party 0, placed last.
        Party& c = PlaceParty(1, row.carrierWeapon, 30, 30);
        c.flags = row.carrierFlags;
        Party& p = PlaceParty(0, kFighter, 30, 30);
        p.flags = kPartyAboard;
        p.carrier = 1;
        EXPECT_EQ(CanActFromHex(&p), row.canAct) << row.name;
    }
}

} // namespace

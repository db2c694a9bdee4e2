// The weapon list's rules: which weapons are listed, the row text, the sort
// orders of each column and direction, header clicks and the list nation.
#include "tests/core/rules_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/weapon_list_rules.h"
#include "model/game_start.h"

namespace {

using namespace rules_fixture;

// Checks the weapon list against three hand-made weapons whose type, name, move range and attack
// each put them in a different order, so a sort by the wrong column shows up. SetUp writes them
// into the shared game tables and enters them in the first production type's lists, and each test
// then calls the rules directly. Tests that need another weapon or a changed field write to the
// same tables, so the expected numbers below depend on the values given in SetUp.
class WeaponListRulesTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        ProductionType& type = GetProductionTable()[0];
        // With every slot emptied first, the three entries below are the only weapons the lists
        // hold; they sit in different lists and slots so that a search of just the first list or
        // slot fails.
        std::memset(type.lists, kNone8, sizeof type.lists);
        // Three weapons of our own: name, type, move, air attack, price.
        Make(10, "Bravo", 6, 5, 40, 300);
        Make(11, "Alpha", 0, 9, 90, 120);
        Make(12, "Charlie", 13, 3, 60, 300);
        type.lists[0][0] = 11;
        type.lists[1][0] = 10;
        type.lists[2][5] = 12;
    }
    static void Make(unsigned id, const char* name, uint8_t type, uint8_t move, uint8_t air,
                     uint16_t price)
    {
        Weapon& w = GetWeaponTable()[id];
        std::memset(&w, 0, sizeof w);
        // The copy is cut at the field's size, and a name that fills it gets no terminating zero;
        // shorter names end in the zeros left by the memset.
        std::memcpy(w.name, name,
                    std::strlen(name) < sizeof w.name ? std::strlen(name) : sizeof w.name);
        w.weaponType = type;
        w.move = move;
        w.attacks[0].attack = air;
        // Half the air attack gives the defence columns distinct values too: 20, 45 and 30 for
        // weapons 10, 11 and 12.
        w.attacks[1].defence = static_cast<uint8_t>(air / 2);
        w.price = price;
        w.flags = 0x10;
        w.catalogue = 1;
    }
    static std::vector<int> Order(const WeaponSortState& state)
    {
        // The rows start in id order, so only the sort can produce any other result.
        WeaponListRow rows[3] = {{10, 0}, {11, 1}, {12, 2}};
        SortWeaponRows(rows, 3, state,
                       [](const char* a, const char* b) { return std::strcmp(a, b); });
        return {rows[0].weapon, rows[1].weapon, rows[2].weapon};
    }
};

TEST_F(WeaponListRulesTest, ListedWeaponsNeedEveryCondition)
{
    EXPECT_TRUE(IsWeaponListed(10));
    struct Case {
        const char* what;
        void (*spoil)(Weapon& w);
    } cases[] = {
        {"type 255", [](Weapon& w) { w.weaponType = kNone8; }},
        {"price 0", [](Weapon& w) { w.price = 0; }},
        {"byte 58 is 255", [](Weapon& w) { w.catalogue = kNone8; }},
        {"not producible", [](Weapon& w) { w.flags = 0x01; }},
    };
    for (const Case& c : cases) {
        // Each case spoils one field of a listed weapon and then restores the record, so a refusal
        // can only come from that one condition.
        const Weapon saved = GetWeaponTable()[10];
        c.spoil(GetWeaponTable()[10]);
        EXPECT_FALSE(IsWeaponListed(10)) << c.what;
        GetWeaponTable()[10] = saved;
    }
    Make(13, "Delta", 6, 5, 40, 300);
    EXPECT_FALSE(IsWeaponListed(13)) << "not in the first production type's lists";
    // 255 also fills the empty list slots, so a plain search of the lists would find it.
    EXPECT_FALSE(IsWeaponListed(255));

    WeaponListRow rows[kWeaponListMaxRows];
    const int count = CollectWeaponListRows(rows, kWeaponListMaxRows);
    ASSERT_EQ(count, 3);
    // Rows come in id order, not list order: 11 stands in the first list, yet 10 leads.
    EXPECT_EQ(rows[0].weapon, 10);
    EXPECT_EQ(rows[2].weapon, 12);
    EXPECT_EQ(rows[2].rowIndex, 2);
}

TEST_F(WeaponListRulesTest, RowTextShowsPriceTimesTen)
{
    char text[160];
    // A defence of 255 is printed as a number, not treated as an empty entry.
    GetWeaponTable()[12].attacks[2].defence = 255;
    FormatWeaponRow(text, sizeof text, 3, 12, "TYPE");
    // After the name come the move range padded to two places, three attacks, three defences and
    // the price, 300 shown as 3000.
    EXPECT_EQ(std::string(text), "3\tTYPE\tCharlie\t 3\t60\t0\t0\t0\t30\t255\t3000\t");
    char tiny[8];
    FormatWeaponRow(tiny, sizeof tiny, 3, 12, nullptr);
    // Seven characters and the terminator fill the eight bytes; a null type name leaves its column
    // empty.
    EXPECT_EQ(std::string(tiny), "3\t\tChar");
}

TEST_F(WeaponListRulesTest, SortOrdersByColumnAndDirection)
{
    struct Case {
        int column, direction;
        std::vector<int> order;
    } cases[] = {
        {0, 0, {10, 11, 12}}, {0, 1, {12, 11, 10}}, // weapon id ascending by default
        {1, 0, {11, 10, 12}}, {1, 1, {12, 10, 11}}, // type ascending by default
        {2, 0, {12, 10, 11}}, {2, 1, {11, 10, 12}}, // names descending by default
        {3, 0, {11, 10, 12}}, {3, 1, {12, 10, 11}}, // move range descending
        {4, 0, {11, 12, 10}}, {8, 0, {11, 12, 10}}, // attack, defence descending
    };
    for (const Case& c : cases) {
        WeaponSortState state;
        state.column = c.column;
        state.direction = c.direction;
        EXPECT_EQ(Order(state), c.order) << c.column << "/" << c.direction;
    }
    // Price: 10 and 12 cost the same; the sort is not stable, so only the
    // place of 11 is promised.
    for (int direction : {0, 1}) {
        WeaponSortState state;
        state.column = 10;
        state.direction = direction;
        const std::vector<int> order = Order(state);
        // Direction 0 puts the dearest first, 300, 300, 120, so 11 is last; direction 1 puts it
        // first.
        EXPECT_EQ(order[direction == 0 ? 2 : 0], 11) << direction;
        EXPECT_EQ(std::count(order.begin(), order.end(), 10), 1);
        EXPECT_EQ(std::count(order.begin(), order.end(), 12), 1);
    }
    // The last argument is the plain comparison of two keys: column 0 keeps its sign, column 10
    // reverses it, and direction 1 reverses it once more.
    EXPECT_LT(CompareWeaponSortKeys(0, 0, -1), 0);
    EXPECT_GT(CompareWeaponSortKeys(10, 0, -1), 0);
    EXPECT_LT(CompareWeaponSortKeys(10, 1, -1), 0);
}

TEST_F(WeaponListRulesTest, ClickTogglesTheCurrentColumnAndResetsAnother)
{
    WeaponSortState state;
    ClickWeaponSortColumn(&state, kWeaponSortPrice);
    EXPECT_EQ(state.column, 10);
    EXPECT_EQ(state.direction, 0);
    ClickWeaponSortColumn(&state, kWeaponSortPrice);
    EXPECT_EQ(state.direction, 1);
    ClickWeaponSortColumn(&state, kWeaponSortName);
    EXPECT_EQ(state.column, 2);
    EXPECT_EQ(state.direction, 0);
    // Columns end at 10, so a click on 11 leaves the state as it was.
    ClickWeaponSortColumn(&state, 11);
    EXPECT_EQ(state.column, 2) << "no such column";
}

TEST_F(WeaponListRulesTest, ListNationAndItsProductionLists)
{
    SetPhaseState(kPhaseStateNoGame);
    EXPECT_EQ(GetWeaponListNation(), 5u);
    SetPhaseState(kPhaseStateGameRunning);
    GetGameModeBlock()->localGame = 1;
    GetGameHeader()->currentNation = 2;
    EXPECT_EQ(GetWeaponListNation(), 2u);
    SetPhaseState(kPhaseStateNoGame);

    // Nation numbers start at 1 and the table at 0, so this is nation 2's record; nation 0 has
    // none.
    Nation& red = GetNationTable()[1];
    std::memset(red.productionLists, kNone8, sizeof red.productionLists);
    // The entry sits deep in a later list, so the search must go past the empty slots before it.
    red.productionLists[2][19] = 12;
    EXPECT_TRUE(IsInNationProductionLists(2, 12));
    EXPECT_FALSE(IsInNationProductionLists(2, 11));
    EXPECT_FALSE(IsInNationProductionLists(5, 12)) << "no nation record behind the neutral";
    EXPECT_FALSE(IsInNationProductionLists(0, 12));
}

} // namespace

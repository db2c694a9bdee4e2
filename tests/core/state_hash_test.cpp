// The state hash: it follows every table the machines share and leaves out
// what a machine keeps for itself (the side its map shows, the labels'
// comments).
#include "tests/core/rules_fixture.h"

#include "model/label_cards.h"
#include "model/state_hash.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace rules_fixture;

// Builds a small position with two capitals, two parties and two labels on party 40, then hashes
// it before and after one change at a time. The two tests run named changes from a table: edits to
// a machine's own data must keep the hash, edits to shared data must move it. Changes stay in
// place for the rest of their test, so the hash before is taken anew for each. SetUp must finish
// first, because the changes address the label slots, building 1 and party 40 it filled.
class StateHashTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this one has to stop
        // by itself before it touches the tables.
        if (IsSkipped())
            return;
        AddBuilding(0, kBuildingCapital, 1, 2, 2);
        AddBuilding(1, kBuildingCapital, 2, 10, 10);
        AddParty(0, 3, 3);
        AddParty(40, 20, 20);
        // Blue's party label and red's victory label, both with comments.
        ASSERT_EQ(StickPartyLabel(MakeLabelSlot(0, kLabelKindParty, 0), 40, "watch"), 1);
        GetGameHeader()->currentNation = 2;
        ASSERT_EQ(StickPartyLabel(MakeLabelSlot(1, kLabelKindVictory, 0), 40, "hold"), 1);
        GetGameHeader()->currentNation = 1;
        ASSERT_EQ(Broken(), "");
    }
};

using Change = std::pair<const char*, std::function<void()>>;

TEST_F(StateHashTest, WhatAMachineKeepsForItselfLeavesTheHashAlone)
{
    const std::vector<Change> local = {
        {"a party label's comment edited",
         [] { ASSERT_EQ(SetLabelComment(kLabelKindParty, 1, "changed here"), 1); }},
        {"a victory label's comment edited",
         [] { std::strcpy(GetLabelTable()[MakeLabelSlot(1, kLabelKindVictory, 0)].comment, "x"); }},
        {"a free label's comment edited",
         [] { std::strcpy(GetLabelTable()[MakeLabelSlot(3, kLabelKindHex, 3)].comment, "y"); }},
        {"the map shows another side", [] { GetGameHeader()->viewingNation = 2; }},
    };
    for (const Change& change : local) {
        SCOPED_TRACE(change.first);
        const uint64_t before = HashGameState();
        change.second();
        EXPECT_EQ(HashGameState(), before);
    }
}

TEST_F(StateHashTest, EveryTableTheMachinesShareChangesTheHash)
{
    // Increments and XORs alter whatever value is there; owner = 1 and broken = 1 count as changes
    // only while the set-up leaves other values. A removal that was refused would show up here as
    // an unchanged hash.
    const std::vector<Change> shared = {
        {"header turn", [] { ++GetGameHeader()->turn; }},
        {"building owner", [] { GetBuildingTable()[1].owner = 1; }},
        {"nation funds", [] { GetNationTable()[2].funds += 1; }},
        {"map hex roads", [] { GetMapHex(5, 5)->roads ^= 1; }},
        {"party machines", [] { --GetPartyTable()[40].machines; }},
        {"label broken",
         [] { GetLabelTable()[MakeLabelSlot(1, kLabelKindVictory, 0)].broken = 1; }},
        {"label removed", [] { StickPartyLabel(MakeLabelSlot(0, kLabelKindParty, 0), 255, ""); }},
        {"map label text", [] { GetMapLabelTable()[3].text[0] ^= 1; }},
        {"war record", [] { GetWarRecordTable()[5].income += 1; }},
    };
    for (const Change& change : shared) {
        SCOPED_TRACE(change.first);
        const uint64_t before = HashGameState();
        change.second();
        EXPECT_NE(HashGameState(), before);
    }
}

} // namespace

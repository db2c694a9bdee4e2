// The label window's rules: card slots, cards in use, what a press may do,
// sticking a card's label with each refusal, removing, and the end-of-phase
// victory-label check.
#include "tests/core/rules_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/label_cards.h"

namespace {

using namespace rules_fixture;

// Sets up a local game in nation 1's turn with victory labels on and aimed at parties. Both
// nations have a city and a party in the open, so a label can be tried on own and foreign targets.
// Tests switch single header fields from this state, for example localGame to 0 for the network
// rules.
class LabelCardsTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The base may skip or fail, and neither stops this function, so it checks both before
        // touching the game.
        if (IsSkipped() || HasFatalFailure())
            return;
        FillMap(1);
        GetGameModeBlock()->localGame = 1;
        GetGameHeader()->victoryLabels = 1;
        // 0 means victory labels go on parties, 1 that they go on buildings.
        GetGameHeader()->victoryLabelTarget = 0;
        AddBuilding(0, kBuildingCity, 1, 2, 2, "Blue City");
        AddBuilding(1, kBuildingCity, 2, 10, 10, "Red City");
        AddParty(0, 3, 3);
        AddParty(40, 20, 20);
        // Party 1 is nation 1's own but stands on a hex that nation 1 does not see, which the
        // first pasting case needs.
        GetMapHex(5, 5)->visibility = 0x02; // seen by Red only
        AddParty(1, 5, 5);
        // Drops whatever the set-up recorded, so a later check for no calls sees the test's own
        // actions.
        ui.calls.clear();
    }
    static const Label& L(unsigned slot) { return GetLabelTable()[slot]; }
};

// The slot is (nation - 1) * 12 + kind * 4 + card - 1, with kinds from 0 and cards from 1. Nation
// 2, kind 1, card 3 gives 12 + 4 + 2 = 18.
TEST_F(LabelCardsTest, SlotsFollowNationKindAndCard)
{
    EXPECT_EQ(GetLabelSlot(0, 1), 0u);
    EXPECT_EQ(GetLabelSlot(2, 4), 11u);
    GetGameHeader()->currentNation = 2;
    EXPECT_EQ(GetLabelSlot(1, 3), 18u);
    // Kinds outside 0 to 2 and cards outside 1 to 4 give 255. Unchecked, kind 0 with card 5 would
    // land on slot 4, the first card of kind 1.
    for (auto bad : {std::pair<int, int>{3, 1}, {0, 0}, {0, 5}, {-1, 1}})
        EXPECT_EQ(GetLabelSlot(bad.first, bad.second), 255u);
    // Nation 5 has no label group; the formula would give slot 48, past the four nations' slots.
    GetGameHeader()->currentNation = 5;
    EXPECT_EQ(GetLabelSlot(0, 1), 255u);
}

TEST_F(LabelCardsTest, SlotInUseAndNetworkVictoryCards)
{
    EXPECT_EQ(IsLabelSlotUsed(0, 1, 0), 0);
    Label& victory2 = GetLabelTable()[GetLabelSlot(2, 2)];
    victory2.target = 3;
    EXPECT_EQ(IsLabelSlotUsed(2, 2, 0), 1) << "local game: every victory card counts";
    GetGameModeBlock()->localGame = 0;
    EXPECT_EQ(IsLabelSlotUsed(2, 2, 0), 0) << "network game: card 1 only";
    Label& victory1 = GetLabelTable()[GetLabelSlot(2, 1)];
    // The mark is set on a card without a target, so the two answers below differ by the last
    // argument alone.
    victory1.broken = 1;
    EXPECT_EQ(IsLabelSlotUsed(2, 1, 0), 0);
    EXPECT_EQ(IsLabelSlotUsed(2, 1, 1), 1) << "a broken label counts when asked";
}

TEST_F(LabelCardsTest, CardPressRules)
{
    EXPECT_EQ(GetLabelCardPress(0, 3), kCardPressAllowed);
    // Cards count from 1, so 0 is no card.
    EXPECT_EQ(GetLabelCardPress(1, 0), kCardPressNone);
    EXPECT_EQ(GetLabelCardPress(2, 1), kCardPressLocalVictory);
    GetGameModeBlock()->localGame = 0;
    EXPECT_EQ(GetLabelCardPress(2, 2), kCardPressNone);
    EXPECT_EQ(GetLabelCardPress(2, 1), kCardPressAllowed);
    // Once its label is stuck, the network game's one victory card reports that instead of
    // allowing a press.
    GetLabelTable()[GetLabelSlot(2, 1)].target = 1;
    EXPECT_EQ(GetLabelCardPress(2, 1), kCardPressStuck);
    // The card is still stuck at this point, so the switch for victory labels outranks that
    // answer.
    GetGameHeader()->victoryLabels = 0;
    EXPECT_EQ(GetLabelCardPress(2, 1), kCardPressNone);
}

TEST_F(LabelCardsTest, PastingRules)
{
    // The comment is written before any label is stuck. It has to survive the refusals below and
    // is read back after the first success.
    SetLabelComment(0, 1, "first");
    // Kind 0 is a party label, 1 a hex label and 2 a victory label. The target field is what the
    // header's victoryLabelTarget is set to for the row.
    struct Case {
        const char* what;
        int kind, x, y, target;
        LabelPasteResult result;
    } cases[] = {
        {"party label on an unseen hex", 0, 5, 5, 0, kPasteNothing},
        {"party label on a hex without a party", 0, 4, 4, 0, kPasteNoParty},
        {"victory label without a party", 2, 4, 4, 0, kPasteVictoryNoParty},
        {"victory label on a foreign party", 2, 20, 20, 0, kPasteForeignParty},
        {"victory label on buildings, plain hex", 2, 3, 3, 1, kPasteVictoryNoBuilding},
        {"victory label on a foreign building", 2, 10, 10, 1, kPasteForeignBuilding},
        {"off the map", 0, 60, 3, 0, kPasteNothing},
    };
    for (const Case& c : cases) {
        GetGameHeader()->victoryLabelTarget = static_cast<uint8_t>(c.target);
        EXPECT_EQ(PasteLabelAt(c.kind, 1, c.x, c.y), c.result) << c.what;
        // A refusal must leave the card free, so the player can try it elsewhere.
        EXPECT_EQ(IsLabelSlotUsed(c.kind, 1, 0), 0) << c.what;
    }
    EXPECT_STREQ(GetLabelPasteMessage(kPasteNoParty), "部隊が存在しません。");
    EXPECT_STREQ(GetLabelPasteMessage(kPasteForeignBuilding),
                 "自国以外の建物に勝利条件ラベルは貼れません。");
    EXPECT_EQ(GetLabelPasteMessage(kPasteDone), nullptr);

    GetGameHeader()->victoryLabelTarget = 0;
    EXPECT_EQ(PasteLabelAt(0, 1, 3, 3), kPasteDone);
    // The unary plus hands the macro a promoted integer instead of the field itself.
    EXPECT_EQ(+L(0).target, 1u) << "party 0 + 1";
    EXPECT_STREQ(L(0).comment, "first");
    EXPECT_EQ(PasteLabelAt(1, 2, 7, 8), kPasteDone);
    EXPECT_EQ(+L(5).target, unsigned{kLabelTargetHex}) << "a plain-hex label";
    EXPECT_EQ(PasteLabelAt(1, 3, 2, 2), kPasteDone);
    // Hex labels store the building number unshifted, while party labels store the number plus 1.
    // A target of 0 therefore means building 0 here, and a target can be read only together with
    // its label's kind.
    EXPECT_EQ(+L(6).target, 0u) << "building 0";
    GetGameHeader()->victoryLabelTarget = 1;
    EXPECT_EQ(PasteLabelAt(2, 1, 3, 3), kPasteVictoryNoBuilding) << "a party there is disregarded";
    EXPECT_EQ(Broken(), "");

    // Hex (3, 3) accepted card 1 above, so the refusal comes from the nation's controller.
    GetNationTable()[0].controller = kControllerComputer;
    EXPECT_EQ(PasteLabelAt(0, 2, 3, 3), kPasteNothing) << "not played here";
}

TEST_F(LabelCardsTest, DeletingLabels)
{
    ASSERT_EQ(PasteLabelAt(0, 1, 3, 3), kPasteDone);
    ASSERT_EQ(PasteLabelAt(1, 1, 7, 8), kPasteDone);
    EXPECT_EQ(DeleteLabelAt(0, 1), 1);
    EXPECT_EQ(DeleteLabelAt(1, 1), 1);
    EXPECT_EQ(IsLabelSlotUsed(0, 1, 0), 0);
    EXPECT_EQ(IsLabelSlotUsed(1, 1, 0), 0);
    // Results differ by cause: 1 for a removed label, -1 for the victory kind, 0 for a card number
    // out of range.
    EXPECT_EQ(DeleteLabelAt(2, 1), -1);
    EXPECT_EQ(DeleteLabelAt(0, 9), 0);
    // Removing must clear the party's label byte too; a byte left behind would name a free label
    // and show up here.
    EXPECT_EQ(Broken(), "");
}

TEST_F(LabelCardsTest, CommentsAreBounded)
{
    // The 40 characters are cut to 32, which with the terminator fill the 33 bytes of out.
    EXPECT_EQ(SetLabelComment(1, 2, "0123456789012345678901234567890123456789"), 1);
    char out[33];
    GetLabelComment(1, 2, out);
    EXPECT_EQ(std::string(out), "01234567890123456789012345678901");
    EXPECT_EQ(SetLabelComment(1, 5, "x"), 0);
}

// Turns up to 8 pass, turn 9 reminds, and from the same turn 10 the phase decides: refusal during
// the action phase, surrender at the turn's end. The first three rows use turn 12 at the turn's
// end to show that labels off, a stuck label or a computer nation passes even then.
TEST_F(LabelCardsTest, VictoryLabelCheckByTurn)
{
    GetGameModeBlock()->localGame = 0;
    struct Case {
        const char* what;
        int turn, atTurnEnd, labelsOn, used, computer;
        VictoryLabelCheck check;
    } cases[] = {
        {"labels off", 12, 1, 0, 0, 0, kVictoryCheckPass},
        {"label stuck", 12, 1, 1, 1, 0, kVictoryCheckPass},
        {"computer nation", 12, 1, 1, 0, 1, kVictoryCheckPass},
        {"turn 8", 8, 1, 1, 0, 0, kVictoryCheckPass},
        {"turn 9", 9, 0, 1, 0, 0, kVictoryCheckRemind},
        {"turn 10, action phase", 10, 0, 1, 0, 0, kVictoryCheckRefuse},
        {"turn 10, turn end", 10, 1, 1, 0, 0, kVictoryCheckSurrender},
    };
    for (const Case& c : cases) {
        GetGameHeader()->turn = static_cast<uint8_t>(c.turn);
        GetGameHeader()->victoryLabels = static_cast<uint8_t>(c.labelsOn);
        // Slot 8 is nation 1's first victory card: 0 * 12 + 2 * 4 + 0.
        GetLabelTable()[8].target = c.used ? 1 : kLabelTargetFree;
        GetNationTable()[0].controller = c.computer ? kControllerComputer : kControllerHuman;
        const VictoryLabelCheck check = DecideVictoryLabelCheck(c.atTurnEnd);
        EXPECT_EQ(check, c.check) << c.what;
        // The comparison leans on the order of the enum: pass and remind come before refuse and
        // surrender. Reordering it would upset this check.
        EXPECT_EQ(VictoryCheckAllowsEnd(check), c.check <= kVictoryCheckRemind ? 1 : 0) << c.what;
    }
    GetLabelTable()[8].target = kLabelTargetFree;
    // Turn 10 and the human controller remain from the last row, which ended in surrender. The
    // broken mark alone turns that into a pass.
    GetLabelTable()[8].broken = 1;
    GetGameHeader()->victoryLabels = 1;
    EXPECT_EQ(DecideVictoryLabelCheck(1), kVictoryCheckPass) << "a broken label counts";
    EXPECT_STREQ(GetVictoryLabelCheckMessage(kVictoryCheckRemind),
                 "次のターン終了までに勝利条件ラベルを自国の部隊に貼り付けてください。");
    // The wording follows the header's target: a party before, a building now.
    GetGameHeader()->victoryLabelTarget = 1;
    EXPECT_STREQ(GetVictoryLabelCheckMessage(kVictoryCheckRefuse),
                 "勝利条件ラベルを自国の建物に貼り付けてください。");
    EXPECT_EQ(GetVictoryLabelCheckMessage(kVictoryCheckPass), nullptr);
}

// The check itself is the core's: only its boxes go to the notices, here a
// port of that one concern installed on its own.
struct VictoryNotices : GameNoticesPort {
    std::vector<std::string> calls;
    int ShowMessageBox(const char* text, const char* caption, unsigned style, int owner) override
    {
        // Caption, text, style and owner are joined into one string, so a single comparison covers
        // all four.
        calls.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style) + "|" +
                        std::to_string(owner));
        return kIdOk;
    }
    int ShowSurrender2(int owner, unsigned nation) override
    {
        // The nation is written before the owner, the reverse of the parameter order.
        calls.push_back("surrender:" + std::to_string(nation) + "|" + std::to_string(owner));
        return 1;
    }
};

TEST_F(LabelCardsTest, VictoryLabelCheckShowsItsBoxesThroughTheNotices)
{
    VictoryNotices notices;
    // The port is a local object, so the former one must be back before the test returns. The
    // checks in between are EXPECTs, which carry on after a failure; an ASSERT would leave the
    // function with the port still installed.
    GameNoticesPort* previous = SetGameNotices(&notices);
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabelTarget = 0;
    // A nation with the network controller is checked just as a human one is: turn 9 still
    // reminds.
    GetNationTable()[0].controller = kControllerNetwork;
    const std::string remind =
        "Korvan II|次のターン終了までに勝利条件ラベルを自国の部隊に貼り付けてください。|0|3";
    const std::string refuse = "Korvan II|勝利条件ラベルを自国の部隊に貼り付けてください。|0|3";
    struct Case {
        const char* what;
        int turn, atTurnEnd, used, allows;
        std::string shown;
    } cases[] = {
        {"turn 8", 8, 1, 0, 1, ""},
        {"turn 9, reminded", 9, 0, 0, 1, remind},
        {"turn 10, refused", 10, 0, 0, 0, refuse},
        {"turn 10, turn end", 10, 1, 0, 0, "surrender:1|1"},
        {"turn 10, label stuck", 10, 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        // The list is emptied for each row, and the whole list is compared below, so an extra box
        // fails as surely as a missing one.
        notices.calls.clear();
        GetGameHeader()->turn = static_cast<uint8_t>(c.turn);
        GetLabelTable()[8].target = c.used ? 1 : kLabelTargetFree;
        EXPECT_EQ(CheckVictoryLabelPasted(c.atTurnEnd), c.allows) << c.what;
        EXPECT_EQ(notices.calls,
                  c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown})
            << c.what;
    }
    EXPECT_TRUE(ui.calls.empty()) << "the other concerns' port saw nothing";
    SetGameNotices(previous);
}

} // namespace

// The game conditions record: the controller and participation mapping, the
// checks of the common values and of each nation row, the alliance rule, the
// anthem buttons, filling the record from the tables and writing it back.
#include <gtest/gtest.h>

#include "game_fixture.h"

#include <cstring>
#include <string>

#include "model/game_conditions.h"
#include "model/game_data.h"
#include "model/game_start.h"

namespace {

const char kFullWidthBlank[] = "\x81\x40";

// A record of four rows all with a base: Blue a player, Red and Green the
// computer, Yellow not participating; each nation in an alliance of its own,
// budgets 1000, names set.
ConditionsRecord MakeRecord()
{
    ConditionsRecord r = {};
    r.turnLimit = 30;
    r.partyLimit = 40;
    const uint8_t participation[4] = {kParticipationPlayer, kParticipationComputer,
                                      kParticipationComputer, kParticipationNone};
    for (int i = 0; i < 4; ++i) {
        r.rows[i].participation = participation[i];
        std::strcpy(r.rows[i].name, "Nation");
        r.rows[i].budget = 1000;
        r.rows[i].allianceMask = static_cast<uint8_t>(1u << i);
    }
    return r;
}

ConditionsNationFacts AllWithBase()
{
    ConditionsNationFacts facts;
    for (int i = 0; i < 4; ++i)
        facts.hasBase[i] = true;
    return facts;
}

TEST(GameConditionsTest, ControllersMapToParticipationAndBack)
{
    const uint8_t expected[] = {2, 2, 0, 1, 0, 0, 0, 0, 0, 2, 2};
    for (unsigned controller = 0; controller < sizeof expected; ++controller)
        EXPECT_EQ(ParticipationOfController(controller), expected[controller]) << controller;

    struct Case {
        unsigned participation, controller;
        bool network;
        unsigned ownSlot;
        uint8_t result;
    } cases[] = {
        {1, 2, false, 0, kControllerComputer},
        {2, 3, false, 0, kControllerNotParticipating},
        {0, 3, false, 0, kControllerHuman},
        {0, 4, false, 0, kControllerHuman},
        {0, 3, true, 2, 7},
        {0, 6, true, 2, 6}, // already a network player
        {1, 6, true, 2, kControllerComputer},
        {7, 3, false, 0, 3}, // unknown entry keeps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerOfParticipation(c.participation, c.controller, c.network, c.ownSlot),
                  c.result)
            << c.participation << " " << c.controller << " " << c.network;
    }
}

TEST(GameConditionsTest, CommonLimitsAreChecked)
{
    struct Case {
        uint32_t turns;
        uint8_t parties;
        int failure;
    } cases[] = {
        {0, 40, kStrTurnLimitRange},
        {1, 40, 0},
        {100, 40, 0},
        {101, 40, kStrTurnLimitRange},
        {0xFFFFFFFFu, 40, kStrTurnLimitRange},
        {30, 0, kStrPartyLimitRange},
        {30, 1, 0},
        {30, 41, kStrPartyLimitRange},
        {0, 0, kStrTurnLimitRange}, // the turn limit is checked first
    };
    for (const Case& c : cases) {
        ConditionsRecord r = MakeRecord();
        r.turnLimit = c.turns;
        r.partyLimit = c.parties;
        EXPECT_EQ(CheckConditionsCommon(r), c.failure) << c.turns << " " << int(c.parties);
    }
}

TEST(GameConditionsTest, NationRowsAreChecked)
{
    struct Case {
        const char* what;
        void (*change)(ConditionsRecord&, ConditionsNationFacts&);
        int failure;
    } cases[] = {
        {"as made", [](ConditionsRecord&, ConditionsNationFacts&) {}, 0},
        {"half-width blanks",
         [](ConditionsRecord& r, ConditionsNationFacts&) { std::strcpy(r.rows[1].name, "   "); },
         kStrNoNationName},
        {"full- and half-width blanks",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             std::strcpy(r.rows[0].name, kFullWidthBlank);
             std::strcat(r.rows[0].name, " ");
             std::strcat(r.rows[0].name, kFullWidthBlank);
         },
         kStrNoNationName},
        {"empty name", [](ConditionsRecord& r, ConditionsNationFacts&) { r.rows[2].name[0] = 0; },
         kStrNoNationName},
        {"blank name without a base",
         [](ConditionsRecord& r, ConditionsNationFacts& f) {
             r.rows[2].name[0] = 0;
             r.rows[2].participation = kParticipationNone;
             f.hasBase[2] = false;
         },
         0},
        {"budget 0, new game",
         [](ConditionsRecord& r, ConditionsNationFacts&) { r.rows[1].budget = 0; },
         kStrBudgetRange},
        {"budget 0, resumed",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.resumed = 1;
             r.rows[1].budget = 0;
         },
         0},
        {"budget 9999999",
         [](ConditionsRecord& r, ConditionsNationFacts&) { r.rows[1].budget = 9999999; }, 0},
        {"budget 10000000",
         [](ConditionsRecord& r, ConditionsNationFacts&) { r.rows[1].budget = 10000000; },
         kStrBudgetRange},
        {"no player",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.rows[0].participation = kParticipationComputer;
         },
         kStrNoParticipants},
        {"a single participant",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.rows[1].participation = kParticipationNone;
             r.rows[2].participation = kParticipationNone;
         },
         kStrNoParticipants},
        {"player beside a nation without a base",
         [](ConditionsRecord& r, ConditionsNationFacts& f) {
             r.rows[2].participation = kParticipationNone;
             f.hasBase[1] = false; // its computer choice does not count
         },
         kStrNoParticipants},
        {"two participants allied",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.rows[2].participation = kParticipationNone;
             r.rows[0].allianceMask = r.rows[1].allianceMask = 0x03;
         },
         kStrNoEnemy},
        {"three participants, two allied",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.rows[0].allianceMask = r.rows[1].allianceMask = 0x03;
         },
         0},
        {"three participants all allied",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             for (int i = 0; i < 3; ++i)
                 r.rows[i].allianceMask = 0x07;
         },
         kStrNoEnemy},
        {"ally not participating",
         [](ConditionsRecord& r, ConditionsNationFacts&) {
             r.rows[0].allianceMask = 0x09; // Yellow does not take part
         },
         kStrAllyNotParticipating},
        {"ally without a base",
         [](ConditionsRecord& r, ConditionsNationFacts& f) {
             r.rows[0].allianceMask = 0x05;
             f.hasBase[2] = false;
         },
         kStrAllyNotParticipating},
        {"ally defeated",
         [](ConditionsRecord& r, ConditionsNationFacts& f) {
             r.rows[0].allianceMask = 0x05;
             f.hasBase[2] = false;
             f.defeated[2] = true;
         },
         0},
        {"a row not participating may name anyone",
         [](ConditionsRecord& r, ConditionsNationFacts&) { r.rows[3].allianceMask = 0x0F; }, 0},
    };
    for (const Case& c : cases) {
        ConditionsRecord r = MakeRecord();
        ConditionsNationFacts facts = AllWithBase();
        c.change(r, facts);
        EXPECT_EQ(CheckConditionsRecord(r, ConditionsMode(), facts), c.failure) << c.what;
    }
}

TEST(GameConditionsTest, SetUpModeAddsTheRowOffset)
{
    ConditionsRecord r = MakeRecord();
    ConditionsMode mode;
    mode.network = true;
    // Blue a player; Red's two-entry list shows the computer at 0 and "not
    // participating" at 1; Green chose 1 of its list.
    r.rows[1].participation = 0;
    r.rows[2].participation = 1;
    r.rows[3].participation = kParticipationComputer;
    mode.setupMode = true;
    mode.setupOffset[1] = mode.setupOffset[2] = 1;
    EXPECT_EQ(EffectiveParticipation(r, 1, mode), kParticipationComputer);
    EXPECT_EQ(EffectiveParticipation(r, 2, mode), kParticipationNone);
    EXPECT_EQ(CheckConditionsRecord(r, mode, AllWithBase()), 0);

    // Green out of the game: allying with it is refused.
    r.rows[0].allianceMask = 0x05;
    EXPECT_EQ(CheckConditionsRecord(r, mode, AllWithBase()), kStrAllyNotParticipating);

    // Outside set-up mode the offsets are not added: Red and Green read as
    // players.
    mode.setupMode = false;
    EXPECT_EQ(EffectiveParticipation(r, 1, mode), kParticipationPlayer);
    EXPECT_EQ(EffectiveParticipation(r, 2, mode), kParticipationComputer);
}

TEST(GameConditionsTest, AllianceBoxesJoinAndLeaveWholeAlliances)
{
    ConditionsRecord r = MakeRecord();
    r.rows[2].allianceMask = r.rows[3].allianceMask = 0x0C; // Green and Yellow allied

    ToggleConditionsAlliance(&r, 0, 2, true); // Blue ticks "Green"
    EXPECT_EQ(r.rows[0].allianceMask, 0x0D);
    EXPECT_EQ(r.rows[1].allianceMask, 0x02);
    EXPECT_EQ(r.rows[2].allianceMask, 0x0D);
    EXPECT_EQ(r.rows[3].allianceMask, 0x0D);
    EXPECT_TRUE(IsConditionsAllied(r, 3, 0));
    EXPECT_FALSE(IsConditionsAllied(r, 1, 0));

    // Blue unticks "Green": Blue and Green leave each other, and every member
    // of Blue's alliance (Yellow) leaves Green too.
    ToggleConditionsAlliance(&r, 0, 2, false);
    EXPECT_EQ(r.rows[0].allianceMask, 0x09);
    EXPECT_EQ(r.rows[2].allianceMask, 0x04);
    EXPECT_EQ(r.rows[3].allianceMask, 0x09);

    // Red unticks a box it never had: nothing but the pair changes.
    ToggleConditionsAlliance(&r, 1, 3, false);
    EXPECT_EQ(r.rows[1].allianceMask, 0x02);
    EXPECT_EQ(r.rows[3].allianceMask, 0x09);

    // Rows outside 0-3 change nothing.
    const ConditionsRecord before = r;
    ToggleConditionsAlliance(&r, 4, 0, true);
    ToggleConditionsAlliance(&r, 0, -1, true);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
}

// A row whose mask is empty (a nation that took no part until now) ticking a
// box makes an alliance that goes both ways, as one with its own bit does.
TEST(GameConditionsTest, AnAllianceFromAnEmptyMaskIsMutual)
{
    struct Case {
        uint8_t masks[4];
        int row, other;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 2, {0x05, 0x00, 0x05, 0x00}},
        {{0, 0x02, 0x04, 0x08}, 0, 2, {0x05, 0x02, 0x05, 0x08}},
        {{0, 0x02, 0x0C, 0x0C}, 0, 2, {0x0D, 0x02, 0x0D, 0x0D}},
        {{0x01, 0, 0, 0}, 0, 3, {0x09, 0x00, 0x00, 0x09}}, // the other row empty
        {{0, 0, 0, 0}, 3, 1, {0x00, 0x0A, 0x00, 0x0A}},
    };
    for (const Case& c : cases) {
        ConditionsRecord r = MakeRecord();
        for (int i = 0; i < 4; ++i)
            r.rows[i].allianceMask = c.masks[i];
        ToggleConditionsAlliance(&r, c.row, c.other, true);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.rows[i].allianceMask, c.expected[i]) << "row " << i;
        // Every tick shown is mutual.
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                if (a != b) {
                    EXPECT_EQ(IsConditionsAllied(r, a, b), IsConditionsAllied(r, b, a))
                        << a << "," << b;
                }
            }
    }
}

TEST(GameConditionsTest, AnthemButtonsPlayOneRowAtATime)
{
    ConditionsRecord r = MakeRecord();
    for (int i = 0; i < 4; ++i)
        r.rows[i].anthem = static_cast<uint8_t>(i);

    EXPECT_EQ(PressAnthemButton(&r, 1), 1);
    EXPECT_EQ(PressAnthemButton(&r, 2), 2); // the second row's anthem replaces the first
    EXPECT_EQ(r.rows[1].anthemPlaying, 0);
    EXPECT_EQ(r.rows[2].anthemPlaying, 1);
    EXPECT_EQ(ChangeAnthem(&r, 2, 0), 0);           // playing row: the new track plays
    EXPECT_EQ(ChangeAnthem(&r, 2, 0), kAnthemKeep); // the same choice again
    EXPECT_EQ(ChangeAnthem(&r, 3, 1), kAnthemKeep); // a silent row only stores
    EXPECT_EQ(r.rows[3].anthem, 1);
    EXPECT_EQ(ChangeAnthem(&r, 3, 4), kAnthemKeep); // no such track
    EXPECT_EQ(r.rows[3].anthem, 1);
    EXPECT_EQ(PressAnthemButton(&r, 2), kAnthemTheme); // pressed again: back to the theme
    for (const ConditionsNationRow& row : r.rows)
        EXPECT_EQ(row.anthemPlaying, 0);
}

TEST(GameConditionsTest, TypedTextsAreReadSafely)
{
    struct Number {
        const char* text;
        int64_t value;
    } numbers[] = {{"30", 30},   {" 7", 7},  {"-5", -5}, {"+12", 12},
                   {"12ab", 12}, {"abc", 0}, {"", 0},    {"99999999999999", 9999999999LL}};
    for (const Number& n : numbers)
        EXPECT_EQ(ParseConditionsNumber(n.text), n.value) << n.text;
    EXPECT_EQ(ParseConditionsNumber(nullptr), 0);

    // 15 single bytes and a double-byte character: the character does not fit
    // whole and is left out.
    char name[17];
    CopyConditionsName(name, "ABCDEFGHIJKLMNO\x82\xa0");
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
    CopyConditionsName(name, "\x90\xc2\x8d\x91"); // 青国
    EXPECT_STREQ(name, "\x90\xc2\x8d\x91");
    CopyConditionsName(name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(std::strlen(name), 16u);
    CopyConditionsName(name, "AB\x82"); // a lead byte whose trail byte was cut off
    EXPECT_STREQ(name, "AB");

    EXPECT_TRUE(IsBlankNationName(""));
    EXPECT_TRUE(IsBlankNationName(" \x81\x40 "));
    EXPECT_FALSE(IsBlankNationName(" a "));
    EXPECT_FALSE(IsBlankNationName("\x81\x41")); // another double-byte character
    EXPECT_FALSE(IsBlankNationName("\x40"));     // a trail byte alone is a character
}

TEST(GameConditionsTest, ControlIdsNameTheirRow)
{
    const int ids[] = {3011, 3012, 3023, 3024, 3035, 3047, 3048, 3059, 3060};
    const int rows[] = {-1, 0, 0, 1, 1, 2, 3, 3, -1};
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
        EXPECT_EQ(NationOfControlId(ids[i]), rows[i]) << ids[i];
}

// ---- filling from and writing to the tables -------------------------------------------

class GameConditionsTablesTest : public game_fixture::GameFixture {
protected:
    void SetUp() override
    {
        SetUpGame(&ui_);
        SetUpNations(kControllerComputer, {1, 2, 3});
        GetNationTable()[0].controller = kControllerHuman;
        AddBuilding(0, kBuildingCapital, 1, 5, 5);
        AddBuilding(1, kBuildingCapital, 2, 40, 40);
        AddBuilding(2, kBuildingCapital, 3, 5, 40);
        GameHeader* h = GetGameHeader();
        std::memcpy(h->mapTitle, "Test map", 8);
        h->fogOfWar = 1;
        h->victoryLabels = 1;
        h->victoryLabelTarget = 1;
        h->turnLimit = 50;
        h->partyLimit = 30;
        for (int i = 0; i < kNationCount; ++i) {
            Nation& n = GetNationTable()[i];
            std::memset(n.name, 0, sizeof n.name);
            std::memcpy(n.name, "Land", 4);
            n.funds = 5000 + i;
            n.musicTrack = static_cast<uint8_t>(i);
            n.productionType = static_cast<uint8_t>(i);
            n.thinkLevel = static_cast<uint8_t>(i + 1);
        }
    }

    GameUiPort ui_;
};

TEST_F(GameConditionsTablesTest, RecordIsFilledFromTheHeaderAndNations)
{
    ConditionsRecord r = {};
    FillConditionsCommon(&r);
    EXPECT_STREQ(r.mapTitle, "Test map");
    EXPECT_EQ(r.fogOfWar, 1);
    EXPECT_EQ(r.victoryLabels, 1);
    EXPECT_EQ(r.victoryLabelTarget, 1);
    EXPECT_EQ(uint32_t{r.turnLimit}, 50u); // copied out of the packed record
    EXPECT_EQ(r.partyLimit, 30);

    // Red's name fills its 16 bytes and ends in a lead byte: cut before it.
    Nation& red = GetNationTable()[1];
    std::memcpy(red.name, "ABCDEFGHIJKLMNO\x82", 16);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(FillConditionsNationRow(&r, row), 1) << row;
    EXPECT_EQ(r.rows[0].participation, kParticipationPlayer);
    EXPECT_EQ(r.rows[1].participation, kParticipationComputer);
    EXPECT_EQ(r.rows[3].participation, kParticipationNone);
    EXPECT_STREQ(r.rows[0].name, "Land");
    EXPECT_STREQ(r.rows[1].name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(r.rows[2].production, 2);
    EXPECT_EQ(r.rows[2].think, kThinkHard);
    EXPECT_EQ(r.rows[1].think, kThinkNormal);
    EXPECT_EQ(uint32_t{r.rows[3].budget}, 5003u);
    EXPECT_EQ(r.rows[3].anthem, 3);
    EXPECT_EQ(r.rows[1].allianceMask, 0x02);

    // The offered types are the named ones with entries, in order.
    const int offered = CountOfferedTypes(r.rows[0]);
    ASSERT_GT(offered, 0);
    for (int i = 0; i < offered; ++i) {
        char name[17];
        EXPECT_EQ(GetProductionTypeName(r.rows[0].offeredTypes[i], name), 1);
        if (i > 0) {
            EXPECT_LT(r.rows[0].offeredTypes[i - 1], r.rows[0].offeredTypes[i]);
        }
    }
    for (int i = offered; i < kOfferedTypeSlots; ++i)
        EXPECT_EQ(r.rows[0].offeredTypes[i], kNone8);

    // A type nobody offers fails a new game's row; a resumed row keeps the
    // nation's type number.
    GetNationTable()[3].productionType = 15;
    EXPECT_EQ(FillConditionsNationRow(&r, 3), 0);
    r.resumed = 1;
    EXPECT_EQ(FillConditionsNationRow(&r, 3), 1);
    EXPECT_EQ(r.rows[3].production, 15);
}

TEST_F(GameConditionsTablesTest, FactsComeFromBasesAndDefeats)
{
    GetNationTable()[2].defeatedTurn = 4;
    const ConditionsNationFacts facts = ReadConditionsNationFacts();
    EXPECT_TRUE(facts.hasBase[0]);
    EXPECT_TRUE(facts.hasBase[1]);
    EXPECT_FALSE(facts.hasBase[2]); // defeated
    EXPECT_TRUE(facts.defeated[2]);
    EXPECT_FALSE(facts.hasBase[3]); // absent
    EXPECT_FALSE(facts.defeated[3]);
}

TEST_F(GameConditionsTablesTest, WritingTouchesOnlyNationsWithABase)
{
    ConditionsRecord r = {};
    FillConditionsCommon(&r);
    for (int row = 0; row < 4; ++row)
        FillConditionsNationRow(&r, row);
    GetNationTable()[3].controller = kControllerNotParticipating;
    const Nation yellow = GetNationTable()[3];

    r.fogOfWar = 0;
    r.victoryLabels = 0;
    r.victoryLabelTarget = 0;
    r.turnLimit = 77;
    r.partyLimit = 12;
    r.rows[0].participation = kParticipationComputer;
    r.rows[1].participation = kParticipationPlayer;
    r.rows[2].participation = kParticipationNone;
    std::strcpy(r.rows[1].name, "Newname");
    r.rows[1].production = 4;
    r.rows[1].think = kThinkHard;
    r.rows[1].budget = 1234;
    r.rows[1].anthem = 3;
    r.rows[1].allianceMask = 0x06;
    r.rows[3].budget = 1; // Yellow has no base: never written
    WriteConditionsRecord(r, ConditionsMode(), ReadConditionsNationFacts());

    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->fogOfWar, 0);
    EXPECT_EQ(h->victoryLabels, 0);
    EXPECT_EQ(h->victoryLabelTarget, 0);
    EXPECT_EQ(h->turnLimit, 77);
    EXPECT_EQ(h->partyLimit, 12);
    const Nation* n = GetNationTable();
    EXPECT_EQ(n[0].controller, kControllerComputer);
    EXPECT_EQ(n[0].thinkLevel, 2);
    EXPECT_EQ(n[1].controller, kControllerHuman);
    EXPECT_EQ(n[2].controller, kControllerNotParticipating);
    EXPECT_EQ(std::string(n[1].name, strnlen(n[1].name, 16)), "Newname");
    EXPECT_EQ(n[1].productionType, r.rows[1].offeredTypes[4]);
    char typeName[17];
    ASSERT_EQ(GetProductionTypeName(n[1].productionType, typeName), 1);
    EXPECT_EQ(std::memcmp(n[1].productionTypeName, typeName, 16), 0);
    EXPECT_EQ(n[1].thinkLevel, 3);
    EXPECT_EQ(uint32_t{n[1].funds}, 1234u);
    EXPECT_EQ(n[1].musicTrack, 3);
    EXPECT_EQ(n[1].allianceMask, 0x06);
    EXPECT_EQ(std::memcmp(&n[3], &yellow, sizeof yellow), 0);

    // A resumed record leaves the production type alone.
    r.resumed = 1;
    r.rows[1].production = 0;
    const uint8_t type = n[1].productionType;
    WriteConditionsNationRow(r, 1, ConditionsMode());
    EXPECT_EQ(n[1].productionType, type);

    // Network: a player's row becomes this machine's network controller.
    ConditionsMode network;
    network.network = true;
    network.ownSlot = 1;
    r.rows[0].participation = kParticipationPlayer;
    WriteConditionsNationRow(r, 0, network);
    EXPECT_EQ(n[0].controller, kControllerNetwork + 1);
}

} // namespace

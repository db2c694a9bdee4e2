// The table side of the conditions exchange: the order in which the players
// choose over the in-process provider, each player's record built from and
// applied to the nations (lists refilled from the production type, names cut
// at a character boundary, nothing chosen and bad nations skipped, another
// player's nation refused), the host's options, and the final settings of
// message 9.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/game_data.h"
#include "net/fake_direct_play.h"
#include "net/net_conditions.h"
#include "net/net_game.h"
#include "net_session_fixture.h"
#include "tests/support/one_line_view.h"
#include "tests/support/open_session.h"

namespace {

// ---- the tables -----------------------------------------------------------------------

// Production type t: named "Type<t>", every list entry t * 10 + list.
void FillProductionTypes()
{
    // The fill value tells both the type and the list an entry came from: type 5 gives 50, 51 and
    // 52, type 3 gives 30, 31 and 32. The tests use this to see whether lists were refilled from
    // the table or taken from somewhere else.
    ProductionType* types = GetProductionTable();
    for (int t = 0; t < kProductionTypeCount; ++t) {
        std::memset(&types[t], 0, sizeof types[t]);
        std::memset(types[t].lists, kNoWeapon, sizeof types[t].lists);
        if (t >= 12)
            continue; // types 12-15 have no entries, so no name
        std::snprintf(types[t].name, sizeof types[t].name, "Type%d", t);
        for (int list = 0; list < 3; ++list)
            std::memset(types[t].lists[list], t * 10 + list, kProductionListLength);
    }
}

// Zero-fills first, so a short text is padded and terminated. A text of 16 bytes or more fills the
// field with no terminator, which the tests on cutting names need; read such a field through
// Field.
void SetName(char field[16], const char* text)
{
    std::memset(field, 0, 16);
    std::memcpy(field, text, std::min<size_t>(16, std::strlen(text)));
}

// Stops at the terminator or after the given number of bytes, so a full field without a terminator
// is read without running past its end.
std::string Field(const char* field, size_t bytes = 16)
{
    return std::string(field, strnlen(field, bytes));
}

// Sets up four computer nations on fresh tables for each test. No nation belongs to a player at
// the start, so a test that needs an owner sets the controller to kControllerNetwork plus the slot
// itself.
class NetConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        FillProductionTypes();
        GameHeader* h = GetGameHeader();
        h->productionTypesInUse = 1;
        h->fogOfWar = 1;
        h->turnLimit = 30;
        h->partyLimit = 25;
        h->victoryLabels = 1;
        h->victoryLabelTarget = 1;
        const char* names[] = {"Blue", "Red", "Green", "Yellow"};
        // Values differ by nation so that a mix-up shows: Blue has mask 0x01, funds 1000 and type
        // 0, Yellow has mask 0x08, funds 4000 and type 3. The list filler 7 matches no production
        // type, since those entries end in 0, 1 or 2.
        for (int i = 0; i < kNationCount; ++i) {
            Nation& n = GetNationTable()[i];
            SetName(n.name, names[i]);
            n.controller = kControllerComputer;
            n.thinkLevel = 3;
            n.allianceMask = static_cast<uint8_t>(1u << i);
            n.musicTrack = static_cast<uint8_t>(i);
            n.funds = 1000u * (i + 1);
            n.productionType = static_cast<uint8_t>(i);
            SetName(n.productionTypeName, "Own");
            std::memset(n.productionLists, 7, sizeof n.productionLists);
        }
        // The refusal count outlives a single call, so it is cleared here to keep one test's
        // refusals out of the next one's count.
        ResetNetSetupRefusals();
    }
    void TearDown() override { FreeGameData(); }

    // Takes the nation number as the records carry it, 1 to 4, while the table counts from 0. A
    // nation of 0 means nothing chosen and must not be passed here.
    static Nation& N(int nation) { return GetNationTable()[nation - 1]; }
};

// A record for nation of slot with type and funds, its lists all 99.
NationSetup Record(uint32_t slot, uint32_t nation, uint32_t type = 5)
{
    // The values differ from what the fixture gives the nations, so a field that was applied can
    // be told from one left alone. The 99 in the lists matches no production type either, which
    // shows if a record's own lists ever get through.
    NationSetup r = {};
    r.slot = slot;
    r.nation = nation;
    r.funds = 4321;
    r.musicTrack = 2;
    r.allianceMask = 0x05;
    r.productionType = type;
    std::memset(r.productionLists, 99, sizeof r.productionLists);
    std::snprintf(r.productionTypeName, sizeof r.productionTypeName, "Sent");
    std::snprintf(r.nationName, sizeof r.nationName, "Newland");
    return r;
}

TEST_F(NetConditionsTest, RecordIsBuiltFromTheNationOfTheSlot)
{
    // The controller holds the owner's slot as an offset from kControllerNetwork. Slot 1 therefore
    // finds nation 2 here, and the funds expected below are 1000 * 2.
    N(2).controller = kControllerNetwork + 1;
    N(2).productionType = 3;
    NationSetup r;
    ASSERT_EQ(BuildNetNationSetup(1, &r), 1);
    EXPECT_EQ(r.slot, 1u);
    EXPECT_EQ(r.nation, 2u);
    EXPECT_EQ(r.funds, 2000u);
    EXPECT_EQ(r.musicTrack, 1u);
    EXPECT_EQ(r.allianceMask, 0x02u);
    EXPECT_EQ(r.productionType, 3u);
    // Production types in use: the lists come from the type, here and in the
    // nation.
    EXPECT_EQ(r.productionLists[0][0], 30);
    // The last entry of the last list, 3 * 10 + 2, shows that the refill reaches the end of the
    // lists.
    EXPECT_EQ(r.productionLists[2][19], 32);
    EXPECT_EQ(N(2).productionLists[1][5], 31);
    EXPECT_EQ(Field(r.nationName), "Red");
    EXPECT_EQ(Field(r.productionTypeName), "Own");

    // Not in use: the nation's own lists.
    GetGameHeader()->productionTypesInUse = 0;
    // The build above overwrote the nation's lists with 30 to 32, so they need the 7s back before
    // the second build can show that they are left alone.
    std::memset(N(2).productionLists, 7, sizeof N(2).productionLists);
    ASSERT_EQ(BuildNetNationSetup(1, &r), 1);
    EXPECT_EQ(r.productionLists[1][1], 7);

    // A slot that holds no nation builds nothing.
    std::memset(&r, 0xAB, sizeof r);
    // The record was filled with 0xAB, so a nation of 0 afterwards proves that the builder clears
    // it even when it returns 0. Slot 2 is a usable slot without a nation; slot 9 lies beyond the
    // four.
    EXPECT_EQ(BuildNetNationSetup(2, &r), 0);
    EXPECT_EQ(r.nation, 0u);
    EXPECT_EQ(BuildNetNationSetup(9, &r), 0);
}

TEST_F(NetConditionsTest, NamesTravelCutToFifteenBytesWithoutSplittingACharacter)
{
    // The field has 16 bytes and the last is kept for the terminator, so 15 are left for text.
    // After 14 letters a two-byte character would start at byte 14 and end at byte 15, so it is
    // dropped whole and 14 bytes travel. After 13 letters it ends at byte 14 and stays, and the P
    // behind it is lost.
    struct Case {
        const char* name;
        const char* sent;
    } cases[] = {
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},             // 16 bytes, no terminator
        {"ABCDEFGHIJKLMN\x82\xa0", "ABCDEFGHIJKLMN"},        // a character across the cut
        {"ABCDEFGHIJKLM\x82\xa0P", "ABCDEFGHIJKLM\x82\xa0"}, // one that fits whole
        {"Short", "Short"},
    };
    N(1).controller = kControllerNetwork;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetName(N(1).name, c.name);
        NationSetup r;
        ASSERT_EQ(BuildNetNationSetup(0, &r), 1);
        EXPECT_EQ(Field(r.nationName), c.sent);
        EXPECT_EQ(r.nationName[15], '\0');
        // Applied on another machine, the name arrives the same.
        N(1).controller = kControllerComputer;
        // Puts the uncut name into the record, as a sender that did not shorten it would. The
        // receiving side has to make the same cut by itself.
        std::memset(r.nationName, 0, sizeof r.nationName); // 16 bytes: unterminated
        std::memcpy(r.nationName, c.name, std::min<size_t>(16, std::strlen(c.name)));
        // Applying also gives nation 1 back to slot 0, which the build at the top of the next
        // round needs in order to find it.
        EXPECT_EQ(ApplyNetNationSetup(0, r), kNetSetupApplied);
        EXPECT_EQ(Field(N(1).name), c.sent);
    }
}

TEST_F(NetConditionsTest, RecordsAreAppliedSkippedOrRefused)
{
    // Nation 1 now has an owner, which makes the request from slot 1 in the table below a foreign
    // one.
    N(1).controller = kControllerNetwork + 0; // the host's
    // The slot is passed to the apply call apart from the record. A record with nothing chosen is
    // skipped and not counted as a refusal, hence its 0 in the last column; the other rows each
    // count one.
    const struct Case {
        const char* what;
        uint32_t slot;
        NationSetup record;
        NetSetupOutcome outcome;
        uint32_t refusals;
    } cases[] = {
        {"nothing chosen", 1, Record(1, 0), kNetSetupNoNation, 0},
        {"nation 5", 1, Record(1, 5), kNetSetupBadNation, 1},
        {"slot 4", 4, Record(4, 2), kNetSetupBadSlot, 1},
        {"the host's nation", 1, Record(1, 1), kNetSetupForeignNation, 1},
        {"funds past the form's 9999999", 1,
         [] {
             NationSetup r = Record(1, 2);
             // This fits an unsigned 32-bit field but would turn negative if read as signed, so it
             // tests the limit at the far end; 10000000 below tests it one past the largest
             // accepted value.
             r.funds = 4000000000u;
             return r;
         }(),
         kNetSetupBadFunds, 1},
        {"funds 10000000", 1,
         [] {
             NationSetup r = Record(1, 2);
             r.funds = 10000000u;
             return r;
         }(),
         kNetSetupBadFunds, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetNetSetupRefusals();
        // A copy of the whole table, not just of the nation asked for, so that a partial write
        // before a refusal, or a write to the wrong nation, is caught as well.
        std::vector<Nation> before(GetNationTable(), GetNationTable() + kNationCount);
        EXPECT_EQ(ApplyNetNationSetup(c.slot, c.record), c.outcome);
        EXPECT_EQ(std::memcmp(before.data(), GetNationTable(), sizeof(Nation) * kNationCount), 0);
        EXPECT_EQ(NetSetupRefusalCount(), c.refusals);
        // With nothing counted since the reset there is no refusal of this case to look at, so its
        // outcome is compared only where one is expected.
        if (c.refusals) {
            EXPECT_EQ(LastNetSetupRefusal().outcome, c.outcome);
        }
    }

    // Red taken by slot 1.
    ASSERT_EQ(ApplyNetNationSetup(1, Record(1, 2)), kNetSetupApplied);
    // A reference, so the checks further down see what later apply calls write to Red.
    const Nation& red = N(2);
    EXPECT_EQ(red.controller, kControllerNetwork + 1);
    // The fixture set 3 and Record sets no think level, so the 2 comes from the apply call itself.
    EXPECT_EQ(red.thinkLevel, 2);
    // The braces make a separate uint32_t value, so EXPECT_EQ binds its reference to that copy and
    // not to the field inside the nation.
    EXPECT_EQ(uint32_t{red.funds}, 4321u);
    EXPECT_EQ(red.musicTrack, 2);
    EXPECT_EQ(red.allianceMask, 0x05);
    EXPECT_EQ(red.productionType, 5);
    EXPECT_EQ(Field(red.productionTypeName), "Sent");
    EXPECT_EQ(Field(red.name), "Newland");
    // The lists are the chosen type's, never the record's.
    EXPECT_EQ(red.productionLists[0][0], 50);
    EXPECT_EQ(red.productionLists[2][19], 52);
    NationSetup richest = Record(1, 2);
    // The largest amount accepted; one more is refused in the table above.
    richest.funds = 9999999;
    ASSERT_EQ(ApplyNetNationSetup(1, richest), kNetSetupApplied);
    EXPECT_EQ(uint32_t{red.funds}, 9999999u);
    // The same record again (every message 7 carries it) changes nothing.
    EXPECT_EQ(ApplyNetNationSetup(1, Record(1, 2)), kNetSetupApplied);
    // A type this machine has no name for leaves the nation's own; lists
    // stay the nation's own while production types are not in use.
    GetGameHeader()->productionTypesInUse = 0;
    std::memset(N(3).productionLists, 7, sizeof N(3).productionLists);
    // Type 13 has an empty name in the table. The record still counts as applied, with the
    // controller taken over, but the type stays at the 2 the fixture gave nation 3.
    ASSERT_EQ(ApplyNetNationSetup(2, Record(2, 3, 13)), kNetSetupApplied);
    EXPECT_EQ(N(3).productionType, 2);
    EXPECT_EQ(N(3).productionLists[0][0], 7);
    // Type 200 lies past the end of the production table, so it must not be used as an index. As
    // with type 13 the rest is applied, and nation 4 keeps its type 3.
    ASSERT_EQ(ApplyNetNationSetup(3, Record(3, 4, 200)), kNetSetupApplied);
    EXPECT_EQ(N(4).productionType, 3);
}

TEST_F(NetConditionsTest, APlayerKeepsOnlyItsFirstNation)
{
    N(2).controller = kControllerNetwork + 1;
    N(3).controller = kControllerNetwork + 1;
    N(4).controller = kControllerNetwork + 2;
    // Goes by table order: slot 1 holds Red and Green, keeps Red as the lower number, and Green
    // goes back to the computer. Yellow belongs to slot 2 and is not touched.
    KeepOneNetNation(1);
    EXPECT_EQ(N(2).controller, kControllerNetwork + 1);
    EXPECT_EQ(N(3).controller, kControllerComputer);
    EXPECT_EQ(N(4).controller, kControllerNetwork + 2);
    // Another player may now take Green.
    EXPECT_EQ(ApplyNetNationSetup(3, Record(3, 3)), kNetSetupApplied);
}

TEST_F(NetConditionsTest, OptionsComeFromTheHeaderAndTheNations)
{
    N(1).controller = kControllerNetwork;
    N(2).controller = kControllerNotParticipating;
    N(3).controller = kControllerAbsent;
    N(4).controller = kControllerComputer;
    N(4).productionType = 4;
    NetGameOptions o;
    // Every byte starts as 0xCD, so a field the builder forgets shows up as a wrong value and not
    // as a chance zero.
    std::memset(&o, 0xCD, sizeof o);
    BuildNetGameOptions(&o);
    EXPECT_EQ(o.fog, 1u);
    EXPECT_EQ(o.turnLimit, 30u);
    EXPECT_EQ(o.partyLimit, 25u);
    EXPECT_EQ(o.victoryLabels, 1u);
    EXPECT_EQ(o.labelsOnBuildings, 1u);
    // Not participating and absent both travel as controller 1, with alliance mask and think level
    // sent as 0. The music track is still sent for them, as the loop below checks.
    const uint32_t controllers[] = {kControllerNetwork, 1, 1, kControllerComputer};
    const uint32_t alliances[] = {0x01, 0, 0, 0x08};
    const uint32_t thinks[] = {3, 0, 0, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.controller[i], controllers[i]);
        EXPECT_EQ(o.allianceMask[i], alliances[i]);
        EXPECT_EQ(o.musicTrack[i], static_cast<uint32_t>(i));
        EXPECT_EQ(o.thinkLevel[i], thinks[i]);
    }
    // A person's lists as they are; the computer's refilled from its type.
    EXPECT_EQ(o.productionLists[0][0], 7);
    EXPECT_EQ(o.productionLists[3][0], 40);
    // In the options the three lists of a nation lie in one row of 60. Index 59 is entry 19 of the
    // third list (2 * 20 + 19), so type 4 gives 4 * 10 + 2.
    EXPECT_EQ(o.productionLists[3][59], 42);
    EXPECT_EQ(o.productionType[3], 4u);
    EXPECT_EQ(Field(o.productionTypeName[3]), "Own");
}

TEST_F(NetConditionsTest, FinalSettingsWriteTheHeaderAndEachNation)
{
    NetGameSettings s = {};
    s.choosingSlot = kNetNoSlot;
    NetGameOptions& o = s.options;
    o.fog = 0;
    // 0x163 is 355; the header keeps the low byte, 0x63, which is 99.
    o.turnLimit = 0x163; // low byte used
    o.partyLimit = 12;
    o.victoryLabels = 0;
    o.labelsOnBuildings = 0;
    // One case for each branch: a player, a nation out of the game, the computer, and a 9 that is
    // no controller at all.
    const uint32_t controllers[] = {kControllerNetwork + 1, kControllerNotParticipating,
                                    kControllerComputer, 9};
    for (int i = 0; i < 4; ++i) {
        o.controller[i] = controllers[i];
        o.allianceMask[i] = 0x05;
        o.musicTrack[i] = 3;
        o.thinkLevel[i] = 2;
        o.productionType[i] = 6;
        // 55 is not a value of type 6, whose lists hold 60 to 62. Finding it in the nation
        // afterwards shows that final settings write the lists as sent, even with production types
        // in use, where applying a single record refills them from the type.
        std::memset(o.productionLists[i], 55, 60);
        std::snprintf(o.productionTypeName[i], 16, "Final");
    }
    const Nation redBefore = N(2);
    const Nation yellowBefore = N(4);
    ApplyNetGameSettings(s);
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->fogOfWar, 0);
    EXPECT_EQ(h->turnLimit, 0x63);
    EXPECT_EQ(h->partyLimit, 12);
    EXPECT_EQ(h->victoryLabels, 0);
    EXPECT_EQ(h->victoryLabelTarget, 0);
    for (int nation : {1, 3}) {
        SCOPED_TRACE(nation);
        EXPECT_EQ(N(nation).controller, controllers[nation - 1]);
        EXPECT_EQ(N(nation).allianceMask, 0x05);
        EXPECT_EQ(N(nation).musicTrack, 3);
        EXPECT_EQ(N(nation).thinkLevel, 2);
        EXPECT_EQ(N(nation).productionType, 6);
        EXPECT_EQ(N(nation).productionLists[1][3], 55);
        EXPECT_EQ(Field(N(nation).productionTypeName), "Final");
    }
    // Controller 1: not participating, nothing else taken.
    EXPECT_EQ(N(2).controller, kControllerNotParticipating);
    // The message offered mask 0x05 and type 6 for this nation too, so equality with the copy
    // shows that both were passed over.
    EXPECT_EQ(N(2).allianceMask, redBefore.allianceMask);
    EXPECT_EQ(N(2).productionType, redBefore.productionType);
    // No such controller: left alone.
    EXPECT_EQ(std::memcmp(&N(4), &yellowBefore, sizeof(Nation)), 0);
}

// The host's final settings leave its tables as a guest's: a nation the map
// lacks becomes not participating without alliance there too, and the
// others stay as they were.
TEST_F(NetConditionsTest, TheHostHoldsTheFinalSettingsItSends)
{
    N(1).controller = kControllerNetwork;
    N(2).controller = kControllerComputer;
    N(3).controller = kControllerAbsent;
    N(3).allianceMask = 0x04;
    N(4).controller = kControllerAbsent;
    N(4).allianceMask = 0x08;
    NetGameSettings s = {};
    s.choosingSlot = kNetNoSlot;
    BuildNetGameOptions(&s.options);
    // Copied after the options are built, because building may refill a computer nation's lists.
    // The comparison then measures ApplyOwnNetGameSettings alone.
    const Nation blue = N(1);
    const Nation red = N(2);
    ApplyOwnNetGameSettings(s);
    EXPECT_EQ(std::memcmp(&N(1), &blue, sizeof(Nation)), 0);
    EXPECT_EQ(std::memcmp(&N(2), &red, sizeof(Nation)), 0);
    for (int nation : {3, 4}) {
        SCOPED_TRACE(nation);
        EXPECT_EQ(N(nation).controller, kControllerNotParticipating);
        // The masks were 0x04 and 0x08 before. The options built above carry 0 for an absent
        // nation, and the host's own table has to end up the same.
        EXPECT_EQ(N(nation).allianceMask, 0);
    }
}

TEST_F(NetConditionsTest, OptionsAndAlliancesOfMessageSeven)
{
    NetGameOptions o = {};
    o.fog = 1;
    o.turnLimit = 77;
    o.partyLimit = 9;
    o.victoryLabels = 1;
    o.labelsOnBuildings = 0;
    // Bit i stands for nation i + 1, so 0x03 in the first two entries allies Blue with Red, while
    // Green and Yellow are allied with nobody but themselves.
    const uint32_t masks[] = {0x03, 0x03, 0x04, 0x08};
    std::memcpy(o.allianceMask, masks, sizeof masks);
    // Set to the opposite of the option, as the fixture's 1 would hide a fog setting that was
    // never applied.
    GetGameHeader()->fogOfWar = 0;
    ApplyNetGameOptions(o);
    ApplyNetAllianceMasks(o);
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->fogOfWar, 1);
    EXPECT_EQ(h->turnLimit, 77);
    EXPECT_EQ(h->partyLimit, 9);
    EXPECT_EQ(h->victoryLabels, 1);
    EXPECT_EQ(h->victoryLabelTarget, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetNationTable()[i].allianceMask, masks[i]);
}

// ---- the order of choosing, over the in-process provider ------------------------------

// Keeps the choosing slot of every message 7 that reaches this machine.
class OrderSink : public NetNotifySink {
public:
    // Takes part in each notification but keeps those of message 7 alone. The id and the parameter
    // are packed together in wParam, and for this message the parameter is the choosing slot. The
    // lock is needed because a test polls the list while messages may still be arriving.
    intptr_t SendNetNotify(uint32_t wParam, const void*) override
    {
        if (NetNotifyId(wParam) == KVCMSG_GAMESETTING_GAME) {
            std::lock_guard<std::mutex> hold(lock);
            turns.push_back(NetNotifyParam(wParam));
        }
        return 0;
    }
    // Returns a copy made under the lock, so the caller can compare it while more turns are added.
    std::vector<uint32_t> Turns()
    {
        std::lock_guard<std::mutex> hold(lock);
        return turns;
    }
    std::mutex lock;
    std::vector<uint32_t> turns;
};

struct Machine {
    Machine() { game.SetNetNotify(&sink); }
    // Closes the session before any member goes away. The sink is declared after the game and so
    // is destroyed before it, and the game still holds a pointer to it.
    ~Machine() { CloseTestNetGame(&game); }
    void Open(const char* name) { ASSERT_NE(OpenTestSession(&game, name), nullptr); }
    bool Join(FakeNetwork& network, const char* name)
    {
        Open(name);
        return JoinTestSession(&game, network.Sessions(), &view);
    }
    NetGame game;
    OrderSink sink;
    OneLineView view;
};

class NetChoosingOrderTest : public NetConditionsTest {
protected:
    void SetUp() override
    {
        // The tables come first, then the provider, and both must be in place before a machine
        // opens its session.
        NetConditionsTest::SetUp();
        InstallFakeDirectPlay(&network_);
        GetGameModeBlock()->localGame = 0;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The machines close their sessions as they are destroyed, so
        // this has to happen while the provider is still installed and the tables still exist.
        machines_.clear();
        InstallFakeDirectPlay(nullptr);
        NetConditionsTest::TearDown();
    }
    // A host and `guests` guests in slots 1 and up.
    NetGame& HostWithGuests(int guests)
    {
        // Each machine is allocated by itself, so the reference to the host and the sink pointers
        // stay valid when the vector grows with later guests.
        machines_.push_back(std::make_unique<Machine>());
        Machine& host = *machines_.back();
        host.Open("Host");
        EXPECT_EQ(host.game.HostNetSession(4, "Battle"), 1);
        for (int i = 0; i < guests; ++i) {
            machines_.push_back(std::make_unique<Machine>());
            EXPECT_TRUE(machines_.back()->Join(network_, "Guest"));
            // The host counts itself: the first guest brings the count to 2 and gets index 1.
            // Waiting for both sides before the next join fixes the slot numbers, and the other
            // helpers rely on the position in machines_ being the slot.
            const uint32_t count = static_cast<uint32_t>(i + 2);
            EXPECT_TRUE(WaitForNet([&] { return host.game.CountOccupiedSlots() == count; }));
            NetGame& guest = machines_.back()->game;
            EXPECT_TRUE(WaitForNet([&] { return guest.GetOwnPlayerIndex() == count - 1; }));
        }
        return host.game;
    }
    NetGame& Guest(uint32_t slot) { return machines_[slot]->game; }
    OrderSink& SinkOf(uint32_t slot) { return machines_[slot]->sink; }

    uint32_t Choosing(NetGame& host) { return host.GetNetGameSettings()->choosingSlot; }

    // The host chooses, then each guest in the order the settings name,
    // until the end. Returns the order of choosing, the host first.
    std::vector<uint32_t> PlayTheExchange(NetGame& host)
    {
        std::vector<uint32_t> order = {0};
        NetGameOptions options = {};
        NationSetup own = Record(0, 1);
        EXPECT_EQ(host.SetGameSettings(&options, &own), 0);
        // Choosing is read anew from the host in each round. The limit of 4 rounds keeps a turn
        // that never ends from looping forever; three guests need 3 rounds.
        for (int step = 0; step < 4 && Choosing(host) != kNetNoSlot; ++step) {
            const uint32_t slot = Choosing(host);
            order.push_back(slot);
            // Each slot asks for the nation one above its number, so slot 1 takes nation 2 and no
            // request collides with the host's nation 1 or another guest's.
            EXPECT_EQ(Guest(slot).SendNationSetup(Record(slot, slot + 1)), 0);
            // A successful send does not mean that the host has handled the record yet. Without
            // this wait the next round could read the old turn and send for the same slot again.
            EXPECT_TRUE(WaitForNet([&] { return Choosing(host) != slot; })) << slot;
        }
        EXPECT_EQ(Choosing(host), kNetNoSlot);
        return order;
    }

    FakeNetwork network_;
    std::vector<std::unique_ptr<Machine>> machines_;
};

TEST_F(NetChoosingOrderTest, OneGuestChoosesAfterTheHost)
{
    NetGame& host = HostWithGuests(1);
    EXPECT_EQ(PlayTheExchange(host), (std::vector<uint32_t>{0, 1}));
    // Two messages 7 are due: one after the host's choice naming slot 1, and one after the guest's
    // record naming nobody. The wait is needed because the host's state can change before the
    // guest has received the last one.
    ASSERT_TRUE(WaitForNet([&] { return SinkOf(1).Turns().size() == 2; }));
    EXPECT_EQ(SinkOf(1).Turns(), (std::vector<uint32_t>{1, kNetNoSlot}));
    EXPECT_EQ(host.GetNetGameSettings()->setup[1].nation, 2u);
}

TEST_F(NetChoosingOrderTest, ThreeGuestsChooseInSlotOrder)
{
    NetGame& host = HostWithGuests(3);
    EXPECT_EQ(PlayTheExchange(host), (std::vector<uint32_t>{0, 1, 2, 3}));
    for (uint32_t slot = 1; slot <= 3; ++slot) {
        // Every guest hears of every turn, not just its own: three turns and the closing
        // kNetNoSlot make 4.
        ASSERT_TRUE(WaitForNet([&] { return SinkOf(slot).Turns().size() == 4; }));
        EXPECT_EQ(SinkOf(slot).Turns(), (std::vector<uint32_t>{1, 2, 3, kNetNoSlot}));
    }
}

TEST_F(NetChoosingOrderTest, AFreeSlotIsSkipped)
{
    NetGame& host = HostWithGuests(3);
    // The guest leaves the session but its Machine stays in machines_, so Guest(3) still means
    // slot 3.
    ASSERT_EQ(Guest(2).SendDisconnect(), 0);
    ASSERT_TRUE(WaitForNet([&] { return host.CountOccupiedSlots() == 3; }));
    EXPECT_EQ(PlayTheExchange(host), (std::vector<uint32_t>{0, 1, 3}));
    ASSERT_TRUE(WaitForNet([&] { return SinkOf(3).Turns().size() == 3; }));
    EXPECT_EQ(SinkOf(3).Turns(), (std::vector<uint32_t>{1, 3, kNetNoSlot}));
}

TEST_F(NetChoosingOrderTest, OnlyThePlayerWhoseTurnItIsChoosesAndOnlyForItself)
{
    NetGame& host = HostWithGuests(2);
    NetGameOptions options = {};
    NationSetup own = Record(0, 1);
    ASSERT_EQ(host.SetGameSettings(&options, &own), 0);
    ASSERT_EQ(Choosing(host), 1u);
    // Guest 2 out of turn: dropped, the turn stays with guest 1.
    ASSERT_EQ(Guest(2).SendNationSetup(Record(2, 3)), 0);
    // A dropped record produces nothing to wait for, and the send itself returned 0, so the test
    // gives the host some time and then checks that nothing moved.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Choosing(host), 1u);
    EXPECT_EQ(host.GetNetGameSettings()->setup[2].nation, 0u);
    // Guest 1 writes its record as slot 0's: it lands in its own slot.
    ASSERT_EQ(Guest(1).SendNationSetup(Record(0, 2)), 0);
    ASSERT_TRUE(WaitForNet([&] { return Choosing(host) == 2u; }));
    EXPECT_EQ(host.GetNetGameSettings()->setup[0].nation, 1u);
    EXPECT_EQ(host.GetNetGameSettings()->setup[1].nation, 2u);
    EXPECT_EQ(host.GetNetGameSettings()->setup[1].slot, 1u);
}

// ---- the whole exchange applied in one call -------------------------------------------

TEST_F(NetConditionsTest, NationControlsApplyTheOptionsAndEveryChosenRecord)
{
    NetGameSettings settings = {};
    settings.options.fog = 0;
    settings.options.turnLimit = 44;
    settings.options.partyLimit = 12;
    settings.options.victoryLabels = 0;
    settings.setup[0] = Record(0, 1);
    settings.setup[1] = Record(1, 0); // nothing chosen yet
    settings.setup[2] = Record(2, 3);
    settings.setup[3] = Record(3, 9); // no such nation
    std::vector<Nation> before(GetNationTable(), GetNationTable() + kNationCount);
    // Returns how many records were applied: slots 0 and 2. The empty choice of slot 1 is skipped
    // silently, while nation 9 of slot 3 is refused and counted, without stopping the rest.
    EXPECT_EQ(ApplyNetNationControls(settings), 2);
    const GameHeader* h = GetGameHeader();
    EXPECT_EQ(h->fogOfWar, 0);
    EXPECT_EQ(h->turnLimit, 44);
    EXPECT_EQ(h->partyLimit, 12);
    EXPECT_EQ(h->victoryLabels, 0);
    EXPECT_EQ(N(1).controller, kControllerNetwork + 0);
    EXPECT_EQ(Field(N(1).name), "Newland");
    EXPECT_EQ(N(3).controller, kControllerNetwork + 2);
    EXPECT_EQ(uint32_t{N(3).funds}, 4321u);
    // Nations no record chose stay as they were.
    EXPECT_EQ(std::memcmp(&before[1], &N(2), sizeof(Nation)), 0);
    // before counts from 0 and N from 1, so before[3] is nation 4. Slot 3 asked for nation 9,
    // which leaves nation 4 without a taker.
    EXPECT_EQ(std::memcmp(&before[3], &N(4), sizeof(Nation)), 0);
    EXPECT_EQ(NetSetupRefusalCount(), 1u) << "nation 9 refused";
}

} // namespace

TEST_F(NetConditionsTest, SetupIsAlwaysReadyToGoOn)
{
    // The fixture leaves all four nations to the computer, so the answer is 1 even though no
    // player holds a nation.
    EXPECT_EQ(CheckNetSetupReady(), 1);
}

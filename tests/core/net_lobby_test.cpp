// The lobby start against the scripted lobby: every outcome of a start, the
// guest's wait (polls, its limit, ｷｬﾝｾﾙ), the own player made on the lobby's
// connection, the desktop lobby, and the Shift-JIS cut of names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/sjis_text.h"
#include "net/desktop_lobby.h"
#include "net/direct_play_link.h"
#include "net/lobby_link.h"
#include "tests/core/test_lobby.h"

namespace {

using test_lobby::gLog;
using test_lobby::LobbyScript;

// The three bytes of the array are the pair 0x8A 0xBF and the terminator, so it converts to a
// two-byte std::string. The pair makes every odd cut inside a run of it fall in the middle of a
// character.
const char kKan[] = "\x8a\xbf"; // a double-byte character

// Appends the piece times over. The length counts in bytes, so Repeat(kKan, 20) is 40 bytes long;
// zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Runs the wait as the dialog does, one tick at a time; presses ｷｬﾝｾﾙ after
// cancelAfter ticks when that is not negative.
class TestWaitPort : public LobbyWaitPort {
public:
    // Answers true once the wait has ended, by its own last tick or by the cancel, and false when
    // the port is set to refuse. A refused run is still counted in runs but polls nothing.
    bool RunLobbyWait(LobbyWait* wait) override
    {
        ++runs;
        if (!canRun)
            return false;
        for (int tick = 0;; ++tick) {
            // Checked before the tick, so cancelAfter = 2 lets ticks 0 and 1 run and cancels in
            // place of the third. The default -1 never matches, as tick starts at 0.
            if (tick == cancelAfter) {
                CancelLobbyWait(wait);
                return true;
            }
            ++ticks;
            if (LobbyWaitTick(wait))
                return true;
        }
    }
    // Keeps a copy of the text instead of showing it, so a test can check both how many boxes came
    // up and what they said.
    void ShowLobbyBox(const char* text) override { boxes.push_back(text); }

    bool canRun = true;
    int cancelAfter = -1;
    int runs = 0;
    int ticks = 0;
    std::vector<std::string> boxes;
};

class NetLobbyTest : public ::testing::Test {
protected:
    // The lobby code reaches the port through this registered pointer, so the registration has to
    // end before the fixture that holds port_ is destroyed.
    void SetUp() override { SetLobbyWaitPort(&port_); }
    void TearDown() override
    {
        // Both settings outlive a single test. Clearing them keeps the next test from meeting a
        // dead port or the lobby script of this one.
        SetLobbyWaitPort(nullptr);
        SetDirectPlayLobbyCreator(nullptr);
    }

    // Its address stays registered for the whole test. A test that wants fresh counters assigns a
    // new value to it, which leaves the address as it was.
    TestWaitPort port_;
};

// ---- the outcome of a start -------------------------------------------------

struct OutcomeRow {
    const char* situation;
    LobbyScript script;
    bool noLobbyProvider; // nothing installed: the lobby cannot be made
    int cancelAfter;
    // What ConnectFromLobby answers. Most detailed codes of the script are expected to come back
    // folded into KV_E_FAIL; only the rows that never started answer kLobbyNotStarted.
    NetResult connectResult;
    const char* box; // null: no box
    // Whether link.lobby is still set after the start. The one row with false is the program that
    // was not started from a lobby.
    bool keepsLobby;
    uint32_t hostAfter;     // 7: the host flag as it was
    NetResult playerResult; // of CreateLobbyPlayer after a connection
};

// Starts from the default script and lets the row change what it is about. The lambdas in the
// table capture nothing, so they convert to this plain function pointer.
LobbyScript Script(void (*adjust)(LobbyScript*))
{
    LobbyScript script;
    if (adjust)
        adjust(&script);
    return script;
}

// The rows are filled by position, so a new field in OutcomeRow has to be added to every row in
// the same place. Compare the two failed connects: a host's leaves the flag at 7, while a guest's
// second one comes after the wait and leaves it at 0.
std::vector<OutcomeRow> OutcomeRows()
{
    return {
        {"not installed", Script(nullptr), true, -1, kLobbyNotStarted, "DIRECT PLAY NOT INSTALL",
         true, 7, KV_E_FAIL},
        {"lobby object error", Script([](LobbyScript* s) { s->create = KV_E_OUTOFMEMORY; }), false,
         -1, kLobbyNotStarted, "DIRECT PLAY ERROR", true, 7, KV_E_FAIL},
        {"not lobbied", Script([](LobbyScript* s) { s->sizeQuery = DPERR_NOTLOBBIED; }), false, -1,
         kLobbyNotStarted, nullptr, false, 7, KV_E_FAIL},
        {"size query fails", Script([](LobbyScript* s) { s->sizeQuery = DPERR_GENERIC; }), false,
         -1, KV_E_FAIL, "DIRECT LOBBY ERROR", true, 7, KV_E_FAIL},
        {"fetch fails", Script([](LobbyScript* s) { s->fetch = DPERR_OUTOFMEMORY; }), false, -1,
         KV_E_FAIL, "DIRECT LOBBY ERROR", true, 7, KV_E_FAIL},
        {"size query answers no record", Script([](LobbyScript* s) { s->sizeQuery = DP_OK; }),
         false, -1, KV_E_FAIL, "DIRECT LOBBY ERROR", true, 7, KV_E_FAIL},
        {"settings not stored", Script([](LobbyScript* s) { s->store = DPERR_GENERIC; }), false, -1,
         KV_E_FAIL, "DIRECT LOBBY ERROR SETCONNECTING", true, 7, KV_E_FAIL},
        {"host connects", Script([](LobbyScript* s) { s->host = true; }), false, -1, DP_OK, nullptr,
         true, 1, DP_OK},
        {"host ConnectEx fails", Script([](LobbyScript* s) {
             // The script's DPERR_NOCONNECTION does not reach the caller: the row expects
             // KV_E_FAIL, no box and an untouched host flag.
             s->host = true;
             s->connect = DPERR_NOCONNECTION;
         }),
         false, -1, KV_E_FAIL, nullptr, true, 7, KV_E_FAIL},
        {"guest connects after polls", Script([](LobbyScript* s) { s->connectingPolls = 3; }),
         false, -1, DP_OK, nullptr, true, 0, DP_OK},
        {"guest poll fails", Script([](LobbyScript* s) { s->pollAnswer = DPERR_NOCONNECTION; }),
         false, -1, KV_E_FAIL, nullptr, true, 7, KV_E_FAIL},
        {"guest wait times out", Script([](LobbyScript* s) { s->connectingPolls = 1000; }), false,
         -1, KV_E_FAIL, nullptr, true, 7, KV_E_FAIL},
        {"guest cancels", Script([](LobbyScript* s) { s->connectingPolls = 1000; }), false, 5,
         KV_E_FAIL, nullptr, true, 7, KV_E_FAIL},
        {"guest's second ConnectEx fails",
         Script([](LobbyScript* s) { s->connect = DPERR_NOCONNECTION; }), false, -1, KV_E_FAIL,
         nullptr, true, 0, KV_E_FAIL},
        {"own player not created",
         Script([](LobbyScript* s) { s->createPlayer = DPERR_CANTCREATEPLAYER; }), false, -1, DP_OK,
         nullptr, true, 0, KV_E_FAIL},
    };
}

// Runs each row with its own script, port state and link. A failed ASSERT leaves the whole test,
// so the rows after it do not run; the EXPECTs let the table go on.
TEST_F(NetLobbyTest, EveryOutcomeOfALobbyStart)
{
    for (const OutcomeRow& row : OutcomeRows()) {
        SCOPED_TRACE(row.situation);
        test_lobby::InstallTestLobby(row.script);
        // Done after the install, so that the empty creator is the one the start meets.
        if (row.noLobbyProvider)
            SetDirectPlayLobbyCreator(nullptr);
        // Clears the boxes and counters of the row before, while the pointer registered in SetUp
        // stays valid.
        port_ = TestWaitPort();
        port_.cancelAfter = row.cancelAfter;
        {
            // The link lives in its own block so that it is destroyed before the made and deleted
            // objects are compared below.
            DirectPlayLink link;
            // A start that connects is expected to write 1 for a host or 0 for a guest, so 7 shows
            // that nothing was written.
            link.host = 7; // unchanged by a start that does not connect
            EXPECT_EQ(link.ConnectFromLobby(), row.connectResult);
            if (row.box) {
                // An ASSERT, because the next line reads the first box.
                ASSERT_EQ(port_.boxes.size(), 1u);
                EXPECT_EQ(port_.boxes[0], row.box);
            } else {
                EXPECT_TRUE(port_.boxes.empty());
            }
            EXPECT_EQ(link.lobby != nullptr, row.keepsLobby);
            EXPECT_EQ(link.host, row.hostAfter);
            if (row.connectResult == DP_OK) {
                EXPECT_EQ(link.CreateLobbyPlayer(), row.playerResult);
            } else {
                // Without a connection the player call has to fail before it reaches DirectPlay,
                // which the empty list of player flags shows.
                EXPECT_EQ(link.CreateLobbyPlayer(), KV_E_FAIL);
                EXPECT_TRUE(gLog.playerFlags.empty());
            }
        }
        // Every DirectPlay object the lobby handed out is released with the link.
        EXPECT_EQ(gLog.directPlaysMade, gLog.directPlaysDeleted);
    }
}

// Gives the same result as the row without a lobby provider, but without its error box and without
// keeping a lobby object, so a normal desktop start is not disturbed.
TEST_F(NetLobbyTest, DesktopStartGoesOnSilently)
{
    InstallDesktopLobby();
    DirectPlayLink link;
    EXPECT_EQ(link.ConnectFromLobby(), kLobbyNotStarted);
    EXPECT_TRUE(port_.boxes.empty());
    EXPECT_EQ(port_.runs, 0);
    EXPECT_EQ(link.lobby, nullptr);
}

TEST_F(NetLobbyTest, HostStoresAdjustedSettingsAndMakesTheServerPlayer)
{
    LobbyScript script;
    script.host = true;
    test_lobby::InstallTestLobby(script);
    DirectPlayLink link;
    ASSERT_EQ(link.ConnectFromLobby(), DP_OK);
    // Exactly one store is expected, and the following lines read it by index.
    ASSERT_EQ(gLog.stored.size(), 1u);
    EXPECT_EQ(gLog.stored[0].session.dwFlags, 0x44u);
    EXPECT_EQ(gLog.stored[0].session.dwMaxPlayers, 4u);
    EXPECT_STREQ(gLog.stored[0].session.sessionName, "Lobby");
    EXPECT_EQ(port_.runs, 0); // a host does not wait
    EXPECT_EQ(gLog.polls, 0);
    EXPECT_EQ(gLog.connects, 1);

    ASSERT_EQ(link.CreateLobbyPlayer(), DP_OK);
    ASSERT_EQ(gLog.playerFlags.size(), 1u);
    EXPECT_EQ(gLog.playerFlags[0], static_cast<uint32_t>(DPPLAYER_SERVERPLAYER));
    EXPECT_EQ(gLog.playerNames[0], "Ken");
    // The lobby's name has to arrive in two places: in the player made on DirectPlay and in the
    // link's own playerName.
    EXPECT_STREQ(link.playerName, "Ken");
    ASSERT_NE(link.directPlay, nullptr);
    EXPECT_EQ(link.lobby->directPlay, nullptr); // handed to the link
    EXPECT_EQ(link.GetDirectPlayPlayer()->ownId, static_cast<DPID>(DPID_SERVERPLAYER));
}

TEST_F(NetLobbyTest, GuestWaitsThenConnectsOnceMore)
{
    LobbyScript script;
    script.connectingPolls = 3;
    test_lobby::InstallTestLobby(script);
    DirectPlayLink link;
    ASSERT_EQ(link.ConnectFromLobby(), DP_OK);
    EXPECT_EQ(port_.runs, 1);
    EXPECT_EQ(gLog.polls, 4); // three times still connecting, then connected
    // Polls and the real connect are counted apart: the four polls of the wait are not in this
    // number, only the one connect that follows them.
    EXPECT_EQ(gLog.connects, 1);
    ASSERT_EQ(link.CreateLobbyPlayer(), DP_OK);
    ASSERT_EQ(gLog.playerFlags.size(), 1u);
    EXPECT_EQ(gLog.playerFlags[0], 0u);
}

TEST_F(NetLobbyTest, WaitPollsAtMost121TimesAndEndsConnecting)
{
    LobbyScript script;
    script.connectingPolls = 1000;
    test_lobby::InstallTestLobby(script);
    LobbyLink lobby;
    ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
    NetResult result = DP_OK;
    LobbyWait wait;
    // The wait reports through the pointer to result, so result and lobby must live as long as the
    // wait does.
    BeginLobbyWait(&wait, &lobby, &result);
    int tick = 0;
    // The bound of 1000 turns a wait that never ends into a failed test instead of a hanging one.
    while (!LobbyWaitTick(&wait))
        ASSERT_LT(++tick, 1000);
    EXPECT_EQ(wait.polls, 121u);
    EXPECT_EQ(gLog.polls, 121);
    // One less than the polls, because the 121st poll ends the wait and no further tick is
    // counted.
    EXPECT_EQ(wait.ticks, 120u);
    // The wait itself reports the last answer it had. It is ConnectFromLobby that turns this into
    // KV_E_FAIL, as the time-out row of the table shows.
    EXPECT_EQ(result, DPERR_CONNECTING);
}

TEST_F(NetLobbyTest, WaitEndsAtTheFirstAnswerThatIsNotConnecting)
{
    struct Case {
        int connectingPolls;
        NetResult answer;
        uint32_t polls;
    } cases[] = {{0, DP_OK, 1}, {120, DP_OK, 121}, {7, DPERR_NOCONNECTION, 8}};
    for (const Case& c : cases) {
        LobbyScript script;
        script.connectingPolls = c.connectingPolls;
        script.pollAnswer = c.answer;
        test_lobby::InstallTestLobby(script);
        LobbyLink lobby;
        ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
        NetResult result = KV_E_FAIL;
        LobbyWait wait;
        BeginLobbyWait(&wait, &lobby, &result);
        while (!LobbyWaitTick(&wait)) {
        }
        EXPECT_EQ(wait.polls, c.polls);
        EXPECT_EQ(result, c.answer);
        // The lobby holds a DirectPlay object only after a good answer; a failed poll must not
        // leave one behind.
        EXPECT_EQ(lobby.directPlay != nullptr, c.answer == DP_OK);
    }
}

TEST_F(NetLobbyTest, CancelEndsTheWaitWithUserCancel)
{
    LobbyScript script;
    script.connectingPolls = 1000;
    test_lobby::InstallTestLobby(script);
    port_.cancelAfter = 2;
    LobbyLink lobby;
    ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
    // Called directly, since ConnectFromLobby would hide the cancel behind KV_E_FAIL.
    EXPECT_EQ(WaitLobbyConnect(&lobby), DPERR_USERCANCEL);
    EXPECT_EQ(gLog.polls, 2);
}

TEST_F(NetLobbyTest, WaitThatCannotBeShownFails)
{
    LobbyScript script;
    test_lobby::InstallTestLobby(script);
    port_.canRun = false;
    DirectPlayLink link;
    EXPECT_EQ(link.ConnectFromLobby(), KV_E_FAIL);
    EXPECT_EQ(gLog.polls, 0);
    // Two ways to be without a dialog are covered: a port that refuses to run, and no port at all.
    SetLobbyWaitPort(nullptr);
    DirectPlayLink second;
    EXPECT_EQ(second.ConnectFromLobby(), KV_E_FAIL);
}

TEST_F(NetLobbyTest, PlayerNameIsCutToSixteenBytesAtACharacterBoundary)
{
    struct Case {
        std::string lobbyName;
        std::string kept;
    } cases[] = {
        // The record's 32-byte field holds 16 of the 20 characters, and the
        // name keeps 8 of them.
        {Repeat(kKan, 20), Repeat(kKan, 8)},
        // The 16th byte would be the first half of a character: 15 bytes.
        {"A" + Repeat(kKan, 10), "A" + Repeat(kKan, 7)},
        {"Ken", "Ken"},
    };
    for (const Case& c : cases) {
        LobbyScript script;
        script.host = true;
        script.shortName = c.lobbyName;
        test_lobby::InstallTestLobby(script);
        DirectPlayLink link;
        ASSERT_EQ(link.ConnectFromLobby(), DP_OK);
        ASSERT_EQ(link.CreateLobbyPlayer(), DP_OK);
        // The same cut name is expected in the link and in the DirectPlay player, so the cut has
        // to happen before the player is made.
        EXPECT_EQ(std::string(link.playerName), c.kept);
        ASSERT_EQ(gLog.playerNames.size(), 1u);
        EXPECT_EQ(gLog.playerNames[0], c.kept);
    }
}

TEST_F(NetLobbyTest, LobbyPlayerNamesFromAFullRecord)
{
    LobbyScript script;
    // Both names are longer than the record's fields. The short one comes back with 32 characters,
    // which also shows that it is terminated when its field is full.
    script.shortName = std::string(40, 'S');
    script.longName = std::string(80, 'L');
    test_lobby::InstallTestLobby(script);
    LobbyLink lobby;
    ASSERT_EQ(lobby.CreateLobbyObject(), DP_OK);
    char untouched[4] = "abc";
    EXPECT_EQ(lobby.GetLobbyPlayerName(untouched, sizeof untouched), nullptr); // no settings yet
    EXPECT_STREQ(untouched, "abc");
    ASSERT_EQ(lobby.FetchConnectionSettings(), DP_OK);
    // The call has two results: it returns the short name and fills the caller's buffer with the
    // long one. Of 20 bytes the last is the terminator, so 19 letters stay.
    char longName[20];
    EXPECT_EQ(std::string(lobby.GetLobbyPlayerName(longName, sizeof longName)),
              std::string(32, 'S'));
    EXPECT_EQ(std::string(longName), std::string(19, 'L'));
    EXPECT_EQ(lobby.IsLobbyHost(), 0);
}

// The limit n counts bytes, without the terminator. A limit smaller than the first character keeps
// nothing, and a text shorter than the limit stays whole.
TEST(TruncateDbcsTest, CutsWithoutSplittingACharacter)
{
    struct Case {
        std::string text;
        size_t n;
        std::string kept;
    } cases[] = {
        {Repeat(kKan, 20), 16, Repeat(kKan, 8)},
        {"A" + Repeat(kKan, 10), 16, "A" + Repeat(kKan, 7)},
        {"short", 16, "short"},
        {std::string(20, 'x'), 16, std::string(16, 'x')},
        {"\xb1\xb2\xb3", 2, "\xb1\xb2"}, // half-width katakana are single bytes
        {"AB\x8a", 16, "AB\x8a"},        // a lead byte standing last is one byte
        {Repeat(kKan, 2), 1, ""},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text.begin(), c.text.end());
        // Four zero bytes follow the text, so it is terminated even when nothing is cut, and an
        // empty text still has a buffer to point at.
        buffer.resize(c.text.size() + 4, '\0');
        EXPECT_EQ(TruncateDbcs(buffer.data(), c.n), c.kept.size()) << c.text;
        EXPECT_EQ(std::string(buffer.data()), c.kept) << c.text;
    }
}

// The lead bytes are the code page's: on a single-byte code page nothing is
// a lead byte, on one whose lead bytes run 0x81-0xFE (as code page 936's)
// half-width katakana bytes are lead bytes too.
bool NoLeadByte(uint8_t)
{
    return false;
}
bool WideLeadBytes(uint8_t c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The same bytes are cut differently under each test. With the wide lead bytes, 0xB1 0xB2 after
// the A form one character that needs 3 bytes, so a limit of 2 keeps only the A.
TEST(TruncateDbcsTest, TakesTheLeadBytesOfTheCodePage)
{
    struct Case {
        DbcsLeadByteTest test;
        std::string text;
        size_t n;
        std::string kept;
    } cases[] = {
        {NoLeadByte, "A" + Repeat(kKan, 10), 16, ("A" + Repeat(kKan, 10)).substr(0, 16)},
        {NoLeadByte, "\xe9t\xe9 \xe0 la plage", 3, "\xe9t\xe9"},
        {WideLeadBytes, "\xb1\xb2\xb3", 2, "\xb1\xb2"},
        {WideLeadBytes, "A\xb1\xb2\xb3\xb4", 2, "A"},
        {nullptr, "A" + Repeat(kKan, 10), 16, "A" + Repeat(kKan, 7)},
    };
    for (const Case& c : cases) {
        // The test function is a setting of the whole process; null selects the default one, under
        // which the last case cuts as Shift-JIS does.
        SetDbcsLeadByteTest(c.test);
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.resize(c.text.size() + 4, '\0');
        EXPECT_EQ(TruncateDbcs(buffer.data(), c.n), c.kept.size()) << c.text;
        EXPECT_EQ(std::string(buffer.data()), c.kept) << c.text;
    }
    // The loop has no ASSERT that could return early, so the default is restored for the tests
    // that follow.
    SetDbcsLeadByteTest(nullptr);
}

} // namespace

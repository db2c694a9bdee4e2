// The link's connection list, session search and join against a scripted
// DirectPlay and a recording view: the lines and their texts, the order of
// the sessions, the selection across refreshes, the searching and hint lines,
// the buttons, the status reports, and the joins.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/direct_play_link.h"
#include "tests/support/idle_direct_play.h"

namespace {

// Texts in Shift-JIS.
const char kTcpIpLine[] =
    "\x82\x73\x82\x62\x82\x6f\x81\x5e\x82\x68\x82\x6f\x90\xda\x91\xb1"; // ＴＣＰ／ＩＰ接続
const char kIpxLine[] = "\x82\x68\x82\x6f\x82\x77\x81\x5e\x82\x72\x82\x6f\x82\x77\x90\xda"
                        "\x91\xb1"; // ＩＰＸ／ＳＰＸ接続
const char kSearchingLine[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8c\x9f\x8d\xf5\x92\x86..."; // ゲームを検索中...
const char kHintLine[] = "\x8c\x9f\x8d\xf5\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x83\x51\x81\x5b"
                         "\x83\x80\x88\xea\x97\x97\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82\xea"
                         "\x82\xdc\x82\xb7\x81\x42"; // 検索を押すとゲーム一覧が表示されます。
const char kSearchText[] = "\x8c\x9f\x8d\xf5";               // 検索
const char kSearchingText[] = "\x8c\x9f\x8d\xf5\x92\x86..."; // 検索中...
const char kJoinText[] = "\x8e\x51\x89\xc1";                 // 参加
const char kPlayers[] = "\x90\x6c";                          // 人
const char kOf[] = "\x92\x86";                               // 中

// The first byte sets this apart from the session GUIDs, which start with 0x5E, so a descriptor
// check shows which of the two the link put in which field.
const DpGuid kApplication = {{0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
// Stands for a provider that DirectPlay reports but the link must not list. It only has to differ
// from DPSPGUID_TCPIP and DPSPGUID_IPX.
const DpGuid kModem = {{0xEE, 0xEE, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

// The number goes into the second byte, so sessions are distinct only for n from 0 to 255;
// SessionGuid(1) begins 5E 01.
DpGuid SessionGuid(int n)
{
    DpGuid guid = {{0x5E, static_cast<uint8_t>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    return guid;
}

// Builds the text the link should show for a session. SessionLine("A", 1, 4) gives "A (1人/4人中)",
// with the current count first.
std::string SessionLine(const std::string& name, int current, int maximum)
{
    return name + " (" + std::to_string(current) + kPlayers + "/" + std::to_string(maximum) +
           kPlayers + kOf + ")";
}

// ---- the scripted network -----------------------------------------------------

struct Provider {
    DpGuid serviceProvider;
    // Also serves as the lookup key in InitializeConnection, so providers with different answers
    // need different blobs. An empty blob reaches the link as a null pointer with size 0.
    std::vector<uint8_t> blob;
    std::string name;
    NetResult initAnswer;
};

// Holds a copy of the descriptor, so a test can still read it after the link's own descriptor has
// gone.
struct OpenCall {
    DpSessionDesc desc;
    uint32_t flags;
};

// The script and log of one test. They live outside ScriptedDirectPlay because the link may create
// and delete several objects in a test, and both must outlast each of them.
struct Network {
    std::vector<Provider> providers;
    NetResult enumConnectionsAnswer = DP_OK;
    std::vector<DpSessionDesc> sessions; // in order of discovery
    // Each ordinary EnumSessions call takes one answer from the front. The pass made when a search
    // starts takes one too, so an answer meant for a later refresh must be pushed after
    // StartSearch.
    std::deque<NetResult> enumAnswers;   // the next passes' answers (DP_OK when none)
    NetResult openAnswer = DP_OK;
    // Log.
    std::vector<uint32_t> enumFlags;
    std::vector<DpSessionDesc> enumDescs;
    // Logs each attempted blob, failed ones included, and so also the attempts made while
    // connections are being listed.
    std::vector<std::vector<uint8_t>> initialised;
    std::vector<OpenCall> opens;
    std::vector<uint32_t> playerFlags;
    std::vector<std::string> playerNames;
    int made = 0;
    int deleted = 0;
};
// The creator is a plain function with no context argument, so the scripted objects find their
// test through this pointer. Their constructor and destructor dereference it unchecked, so it must
// be set for as long as any of them exists.
Network* gNetwork = nullptr;

class ScriptedDirectPlay : public IdleDirectPlay {
public:
    ScriptedDirectPlay() { ++gNetwork->made; }
    ~ScriptedDirectPlay() override { ++gNetwork->deleted; }
    NetResult EnumConnections(const DpGuid*, DpEnumConnectionsCallback callback, void* context,
                              uint32_t) override
    {
        if (gNetwork->enumConnectionsAnswer != DP_OK)
            return gNetwork->enumConnectionsAnswer;
        // Offers the providers in script order until the callback returns false. Stopping early is
        // still DP_OK, so the link sees no error from a listing it ended itself.
        for (const Provider& p : gNetwork->providers) {
            if (!callback(&p.serviceProvider, p.blob.empty() ? nullptr : p.blob.data(),
                          static_cast<uint32_t>(p.blob.size()), p.name.c_str(), 0, context))
                break;
        }
        return DP_OK;
    }
    NetResult InitializeConnection(const void* connection, uint32_t size, uint32_t) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(connection);
        std::vector<uint8_t> blob(bytes, bytes + size);
        // Logged before the lookup, so attempts that fail are recorded as well.
        gNetwork->initialised.push_back(blob);
        // The first provider with an equal blob decides the answer; a blob that was never scripted
        // is refused with DPERR_INVALIDPARAMS.
        for (const Provider& p : gNetwork->providers) {
            if (p.blob == blob)
                return p.initAnswer;
        }
        return DPERR_INVALIDPARAMS;
    }
    NetResult EnumSessions(const DpSessionDesc& desc, uint32_t, DpEnumSessionsCallback callback,
                           void* context, uint32_t flags) override
    {
        gNetwork->enumFlags.push_back(flags);
        gNetwork->enumDescs.push_back(desc);
        // A stop request is logged but takes no scripted answer and makes no callback, so stopping
        // a search cannot use up an answer queued for the next pass.
        if (flags & DPENUMSESSIONS_STOPASYNC)
            return DP_OK;
        NetResult answer = DP_OK;
        if (!gNetwork->enumAnswers.empty()) {
            answer = gNetwork->enumAnswers.front();
            gNetwork->enumAnswers.pop_front();
        }
        // A cancelled pass may already have called back.
        if (answer == DP_OK || answer == DPERR_USERCANCEL) {
            for (const DpSessionDesc& s : gNetwork->sessions) {
                uint32_t timeout = 0;
                // When the callback returns false the pass ends at once, without the closing
                // time-out call.
                if (!callback(&s, &timeout, 0, context))
                    return answer;
            }
            uint32_t timeout = 0;
            // A null session with DPESC_TIMEDOUT marks the end of the pass. The callback's result
            // is ignored here, so the pass is never repeated on request.
            callback(nullptr, &timeout, DPESC_TIMEDOUT, context);
        }
        return answer;
    }
    NetResult Open(const DpSessionDesc& desc, uint32_t flags) override
    {
        // Recorded before answering, so an empty log proves that no open was even attempted, not
        // merely that none succeeded.
        gNetwork->opens.push_back({desc, flags});
        return gNetwork->openAnswer;
    }
    NetResult CreatePlayer(DPID* id, const char* shortName, DpReceiveSignal*, const void*, uint32_t,
                           uint32_t flags) override
    {
        // The flags and name are kept for the join test. The fixed id 3 set below is what that
        // test expects to find as the player's ownId.
        gNetwork->playerFlags.push_back(flags);
        gNetwork->playerNames.push_back(shortName);
        *id = 3;
        return DP_OK;
    }
};

// Installed through SetDirectPlayCreator. The caller takes over the new object, and TearDown
// checks that each one made was also destroyed.
NetResult CreateScriptedDirectPlay(DirectPlay** out)
{
    *out = new ScriptedDirectPlay;
    return DP_OK;
}

// ---- the recording view and owner ----------------------------------------------

class RecordingView : public SessionListView {
public:
    // Clearing drops the selection too, so after a refresh a selection can only be there because
    // the link set it again.
    void ClearLines() override { lines.clear(), selected = -1; }
    // Returns the new line's index, or -1 with the list unchanged when failAdds is set.
    int AddLine(const char* text) override
    {
        if (failAdds)
            return -1;
        lines.push_back(text);
        return static_cast<int>(lines.size()) - 1;
    }
    int LineCount() override { return static_cast<int>(lines.size()); }
    void SelectLine(int index) override
    {
        // An index outside the list clears the selection instead of being stored, so selected is
        // -1 or a valid line at the time of the call.
        selected = index >= 0 && index < LineCount() ? index : -1;
    }
    int SelectedLine() override { return selected; }
    void GetLineText(int index, char* out, int outBytes) override
    {
        // at() throws for a bad index, -1 included, so a link that asks for the text of a missing
        // selection fails the test. Text longer than outBytes is cut but still terminated.
        std::snprintf(out, outBytes, "%s", lines.at(index).c_str());
    }
    void FocusList() override { focused = true; }
    void SetListRedraw(bool on) override { redraw = on; }
    void InvalidateList() override { ++invalidated; }
    void SetSearchButtonText(const char* text) override { searchButton = text; }
    void EnableJoinButton(bool enable) override { joinEnabled = enable; }
    void StartSearchTimer(uint32_t intervalMs) override { timerMs = intervalMs; }
    void KillSearchTimer() override { timerMs = 0; }

    std::vector<std::string> lines;
    int selected = -1;
    bool focused = false;
    // Starts true and is expected true after a refresh, so a link that turns redraw off and
    // forgets to turn it on again is caught.
    bool redraw = true;
    int invalidated = 0;
    std::string searchButton;
    // Starts true, so finding it false proves that the link disabled the button.
    bool joinEnabled = true;
    // Zero means that no timer is running; otherwise it holds the interval last asked for.
    uint32_t timerMs = 0;
    bool failAdds = false;
};

// Keeps each report as a kind and a text at the same index. The text must not be null, since it is
// copied into a std::string.
class RecordingOwner : public LinkOwnerNotifier {
public:
    void NotifyLinkOwner(int kind, const char* text) override
    {
        kinds.push_back(kind);
        texts.push_back(text);
    }
    // Returns the kinds so far and empties both logs, so the next check sees only later reports.
    std::vector<int> TakeKinds()
    {
        std::vector<int> taken;
        taken.swap(kinds);
        texts.clear();
        return taken;
    }
    std::vector<int> kinds;
    std::vector<std::string> texts;
};

class NetSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before anything that can create a scripted object, since that constructor
        // counts itself in gNetwork.
        gNetwork = &network_;
        SetDirectPlayCreator(CreateScriptedDirectPlay);
        link_ = new DirectPlayLink;
        link_->application = kApplication;
        link_->notifier = &owner_;
        link_->SetLinkPlayerName("Ken");
    }
    void TearDown() override
    {
        // The link goes first: deleting it destroys any DirectPlay object it still holds, whose
        // destructor needs gNetwork. Only then can the made and deleted counts be compared, and
        // only after that may the pointer be cleared.
        delete link_;
        SetDirectPlayCreator(nullptr);
        EXPECT_EQ(network_.made, network_.deleted);
        gNetwork = nullptr;
    }

    void AddProvider(const DpGuid& sp, std::vector<uint8_t> blob, NetResult init = DP_OK)
    {
        // All providers share one name, so the differing lines in the connection list cannot come
        // from the name DirectPlay reports.
        network_.providers.push_back({sp, std::move(blob), "provider", init});
    }
    // Changes only the script. The view shows the session after the next pass: the one StartSearch
    // causes, a refresh or a timer tick.
    void AddSession(int n, const char* name, int current, int maximum)
    {
        DpSessionDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = kDpSessionDescSize;
        desc.guidInstance = SessionGuid(n);
        desc.guidApplication = kApplication;
        desc.dwCurrentPlayers = current;
        desc.dwMaxPlayers = maximum;
        std::snprintf(desc.sessionName, sizeof desc.sessionName, "%s", name);
        network_.sessions.push_back(desc);
    }
    void RemoveSession(int n)
    {
        for (size_t i = 0; i < network_.sessions.size(); ++i) {
            if (network_.sessions[i].guidInstance == SessionGuid(n)) {
                network_.sessions.erase(network_.sessions.begin() + i);
                return;
            }
        }
    }
    // A link with an initialised TCP/IP connection and the session view.
    void Connect()
    {
        AddProvider(DPSPGUID_TCPIP, {1, 2, 3});
        ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
        // Starts at a value the link does not report, so a status left unwritten fails the check.
        int status = -1;
        ASSERT_EQ(link_->InitSelectedConnection(&status), 1);
        // Status 2 means a connection was initialised, 1 that there was nothing to initialise, and
        // 0 that initialising failed, as InitSelectedConnection below shows. An ASSERT that fails
        // in this helper leaves only the helper; the test body carries on.
        ASSERT_EQ(status, 2);
        link_->FreeConnectionList();
        // Freeing the connection list sets the link's view to null, so the session view has to be
        // attached after it.
        link_->ResetSessionList(&view_);
        // Drops the reports made while connecting, so each test starts with an empty log.
        owner_.TakeKinds();
    }
    // The call is a toggle, so the search must be off beforehand. Starting also runs a first pass,
    // which is why tests can check session lines straight afterwards without a refresh.
    void StartSearch()
    {
        int searching = -1;
        ASSERT_EQ(link_->ToggleSessionSearch(&searching), 1);
        ASSERT_EQ(searching, 1);
    }

    Network network_;
    DirectPlayLink* link_ = nullptr;
    RecordingView connections_;
    RecordingView view_;
    RecordingOwner owner_;
};

// ---- connections -------------------------------------------------------------

TEST_F(NetSearchTest, ConnectionListShowsTcpIpAndIpxOnly)
{
    AddProvider(kModem, {9, 9});
    AddProvider(DPSPGUID_TCPIP, {1, 2, 3});
    AddProvider(DPSPGUID_IPX, {4, 5});
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    EXPECT_EQ(connections_.lines, (std::vector<std::string>{kTcpIpLine, kIpxLine}));
    ASSERT_EQ(link_->connections.size(), 2u);
    // The stored connections follow the order of the lines, so a line's index also finds its
    // address.
    EXPECT_EQ(link_->connections[0].blob, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(link_->connections[1].blob, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(connections_.selected, 0);
    EXPECT_TRUE(connections_.focused);
    EXPECT_EQ(link_->view, &connections_);
    EXPECT_EQ(link_->errorCode, 0u);
}

TEST_F(NetSearchTest, ModemOnlyGivesAnEmptyList)
{
    AddProvider(kModem, {9, 9});
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    EXPECT_TRUE(connections_.lines.empty());
    EXPECT_TRUE(link_->connections.empty());
    EXPECT_EQ(connections_.selected, -1);
}

TEST_F(NetSearchTest, ProviderThatCannotBeInitialisedIsLeftOut)
{
    // The link tries each address while listing, so one that is refused gets no line, and the
    // listing as a whole still succeeds.
    AddProvider(DPSPGUID_TCPIP, {1, 2, 3}, DPERR_UNSUPPORTED);
    AddProvider(DPSPGUID_IPX, {4, 5});
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    EXPECT_EQ(connections_.lines, (std::vector<std::string>{kIpxLine}));
}

TEST_F(NetSearchTest, ConnectionChosenBeforeIsPreselected)
{
    AddProvider(DPSPGUID_TCPIP, {1, 2, 3});
    AddProvider(DPSPGUID_IPX, {4, 5});
    // The earlier choice is remembered as the line's text, not as an index. It matches the second
    // line here, so 1 is selected instead of the default 0.
    std::strcpy(link_->connectionName, kIpxLine);
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    EXPECT_EQ(connections_.selected, 1);
}

TEST_F(NetSearchTest, ConnectionListFailures)
{
    // The two failures leave different codes: 0x80000001 when no DirectPlay object can be made,
    // 0x80000002 when the object exists but its enumeration fails.
    SetDirectPlayCreator(nullptr);
    EXPECT_EQ(link_->EnumConnectionsToList(&connections_), 0);
    EXPECT_EQ(link_->errorCode, 0x80000001u);

    SetDirectPlayCreator(CreateScriptedDirectPlay);
    network_.enumConnectionsAnswer = DPERR_GENERIC;
    EXPECT_EQ(link_->EnumConnectionsToList(&connections_), 0);
    EXPECT_EQ(link_->errorCode, 0x80000002u);
}

TEST_F(NetSearchTest, FailedAddStopsTheListing)
{
    AddProvider(DPSPGUID_TCPIP, {1, 2, 3});
    AddProvider(DPSPGUID_IPX, {4, 5});
    connections_.failAdds = true;
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    // The connection must not be stored when its line could not be added, or indexes of lines and
    // connections would no longer agree.
    EXPECT_TRUE(link_->connections.empty());
    EXPECT_EQ(network_.initialised.size(), 1u); // the second provider was never tried
}

TEST_F(NetSearchTest, InitSelectedConnection)
{
    AddProvider(DPSPGUID_TCPIP, {}); // a line without an address
    AddProvider(DPSPGUID_IPX, {4, 5});
    AddProvider(kModem, {7});
    ASSERT_EQ(link_->EnumConnectionsToList(&connections_), 1);
    ASSERT_EQ(connections_.lines.size(), 2u);
    int status = -1;

    // No line selected: nothing to initialise, nothing read.
    connections_.selected = -1;
    EXPECT_EQ(link_->InitSelectedConnection(&status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(link_->directPlay, nullptr);

    connections_.selected = 0;
    // A line without an address is a valid choice: its name is remembered, but status 1 says there
    // was nothing to initialise and no DirectPlay object is kept.
    EXPECT_EQ(link_->InitSelectedConnection(&status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(link_->connectionName, kTcpIpLine);
    EXPECT_EQ(link_->directPlay, nullptr);

    // The chosen address fails to initialise now: no object is kept.
    connections_.selected = 1;
    // Changed only after the listing, because an address that failed earlier would not have been
    // given a line.
    network_.providers[1].initAnswer = DPERR_GENERIC;
    EXPECT_EQ(link_->InitSelectedConnection(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(link_->directPlay, nullptr);

    network_.providers[1].initAnswer = DP_OK;
    // Listing and the failed attempt have already logged this blob. Clearing the log shows that
    // the successful call initialises the chosen address exactly once.
    network_.initialised.clear();
    EXPECT_EQ(link_->InitSelectedConnection(&status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_STREQ(link_->connectionName, kIpxLine);
    EXPECT_NE(link_->directPlay, nullptr);
    EXPECT_EQ(network_.initialised, (std::vector<std::vector<uint8_t>>{{4, 5}}));

    link_->FreeConnectionList();
    EXPECT_TRUE(link_->connections.empty());
    EXPECT_EQ(link_->view, nullptr);
}

// ---- sessions ----------------------------------------------------------------

TEST_F(NetSearchTest, SessionLinesNewestFirstWithPlayerCounts)
{
    Connect();
    AddSession(1, "Battle", 2, 4);
    AddSession(2, "Second", 1, 4);
    AddSession(3, "Third", 3, 3);
    StartSearch();
    EXPECT_EQ(view_.lines,
              (std::vector<std::string>{SessionLine("Third", 3, 3), SessionLine("Second", 1, 4),
                                        SessionLine("Battle", 2, 4)}));
    // Spells out the bytes, so the format is checked once without SessionLine. The slash ends the
    // hex escape before it because it is not a hex digit.
    EXPECT_EQ(view_.lines[2], "Battle (2\x90\x6c/4\x90\x6c\x92\x86)");
    // With no earlier choice to restore, the first line is selected.
    EXPECT_EQ(view_.selected, 0);
    EXPECT_TRUE(view_.joinEnabled);
    EXPECT_TRUE(view_.redraw);
    EXPECT_GE(view_.invalidated, 1);
    ASSERT_FALSE(network_.enumFlags.empty());
    EXPECT_EQ(network_.enumFlags.back(), 0x12u);
    EXPECT_EQ(network_.enumDescs.back().dwSize, 80u);
    EXPECT_EQ(network_.enumDescs.back().guidApplication, kApplication);
}

TEST_F(NetSearchTest, SelectionFollowsTheSessionAcrossRefreshes)
{
    Connect();
    AddSession(1, "A", 1, 4);
    AddSession(2, "B", 1, 4);
    StartSearch();
    // The list reads B, A at this point. Once C is found it reads C, B, A, so following the
    // session means moving the selection from 1 to 2.
    view_.SelectLine(1); // A
    AddSession(3, "C", 1, 4);
    ASSERT_EQ(link_->RefreshSessionList(), 1);
    ASSERT_EQ(view_.lines.size(), 3u);
    EXPECT_EQ(view_.selected, 2);
    EXPECT_EQ(view_.lines[2], SessionLine("A", 1, 4));
}

TEST_F(NetSearchTest, VanishedSessionLeavesNoSelectionAndJoinsNothing)
{
    Connect();
    AddSession(1, "A", 1, 4);
    AddSession(2, "B", 1, 4);
    StartSearch();
    view_.SelectLine(0); // B
    RemoveSession(2);
    ASSERT_EQ(link_->RefreshSessionList(), 1);
    EXPECT_EQ(view_.lines, (std::vector<std::string>{SessionLine("A", 1, 4)}));
    EXPECT_EQ(view_.selected, -1);
    EXPECT_TRUE(view_.joinEnabled);
    int joined = -1;
    // The return value and the flag say different things: 1 means no error, and joined 0 means no
    // session was entered. A refused open gives 0 for both.
    EXPECT_EQ(link_->JoinDirectPlaySession(&joined), 1);
    EXPECT_EQ(joined, 0);
    EXPECT_TRUE(network_.opens.empty());
}

TEST_F(NetSearchTest, SearchingWithNoSessionShowsTheSearchingLine)
{
    Connect();
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kHintLine}));
    EXPECT_EQ(view_.searchButton, kSearchText);
    StartSearch();
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kSearchingLine}));
    EXPECT_FALSE(view_.joinEnabled);
    EXPECT_EQ(view_.searchButton, kSearchingText);
    EXPECT_EQ(view_.timerMs, 250u);
    // Runs the pass that a timer tick would. With still no session found, the searching line must
    // be neither repeated nor lost.
    SearchTimerProc();
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kSearchingLine}));
    EXPECT_FALSE(view_.joinEnabled);
    // The searching line is selected although it has no session behind it, so joining has to check
    // for a session and not just for a selected index.
    EXPECT_EQ(view_.selected, 0);
    int joined = -1;
    EXPECT_EQ(link_->JoinDirectPlaySession(&joined), 1); // the searching line joins nothing
    EXPECT_EQ(joined, 0);
    EXPECT_TRUE(network_.opens.empty());
}

TEST_F(NetSearchTest, StoppingRestoresTheHintLine)
{
    Connect();
    AddSession(1, "A", 1, 4);
    StartSearch();
    // Confirms that the session was listed, so its disappearance below is due to stopping.
    ASSERT_EQ(view_.lines.size(), 1u);
    int searching = -1;
    ASSERT_EQ(link_->ToggleSessionSearch(&searching), 1);
    EXPECT_EQ(searching, 0);
    EXPECT_EQ(view_.timerMs, 0u);
    // The last call logged is now the stop request, which must carry the application GUID just as
    // a search pass does.
    EXPECT_EQ(network_.enumFlags.back(), 0x20u);
    EXPECT_EQ(network_.enumDescs.back().guidApplication, kApplication);
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kHintLine}));
    EXPECT_EQ(view_.searchButton, kSearchText);
    EXPECT_FALSE(view_.joinEnabled);
    EXPECT_TRUE(link_->sessions.empty());
}

TEST_F(NetSearchTest, StatusKindsInOrder)
{
    Connect();
    // Called without a view, it goes on using the one attached in Connect.
    link_->ResetSessionList();
    EXPECT_EQ(owner_.kinds, (std::vector<int>{2, 4}));
    EXPECT_EQ(owner_.texts, (std::vector<std::string>{kSearchText, kJoinText}));
    owner_.TakeKinds();

    StartSearch(); // no session yet
    // Kind 4 reports Join as unavailable and kind 5 as available, both with the Join text. The
    // search has found nothing yet, so 4 follows the two searching reports.
    EXPECT_EQ(owner_.kinds, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(owner_.texts, (std::vector<std::string>{kSearchingText, kSearchingText, kJoinText}));
    owner_.TakeKinds();

    AddSession(1, "A", 1, 4);
    link_->RefreshSessionList();
    // The search state has not changed, so only the Join button's change is reported.
    EXPECT_EQ(owner_.kinds, (std::vector<int>{5}));
    EXPECT_EQ(owner_.texts, (std::vector<std::string>{kJoinText}));
    owner_.TakeKinds();

    network_.enumAnswers.push_back(DPERR_USERCANCEL);
    EXPECT_EQ(link_->RefreshSessionList(), 1);
    // A cancelled pass during a search gives kind 1 with the plain search text, and says nothing
    // about Join because the lines stay as they were.
    EXPECT_EQ(owner_.kinds, (std::vector<int>{1}));
    EXPECT_EQ(owner_.texts, (std::vector<std::string>{kSearchText}));
    owner_.TakeKinds();

    int searching = -1;
    link_->ToggleSessionSearch(&searching);
    // TakeKinds also empties the log here, so the last check below sees only what the final
    // refresh reports.
    EXPECT_EQ(owner_.TakeKinds(), (std::vector<int>{2, 2, 4}));

    // A cancelled pass with the search off reports nothing.
    network_.enumAnswers.push_back(DPERR_USERCANCEL);
    EXPECT_EQ(link_->RefreshSessionList(), 1);
    EXPECT_TRUE(owner_.kinds.empty());
}

TEST_F(NetSearchTest, CancelledPassKeepsTheLinesAndTheirSessions)
{
    Connect();
    AddSession(1, "A", 1, 4);
    AddSession(2, "B", 1, 4);
    StartSearch();
    view_.SelectLine(1); // A
    AddSession(3, "C", 1, 4);
    network_.enumAnswers.push_back(DPERR_USERCANCEL); // after calling back for A, B, C
    ASSERT_EQ(link_->RefreshSessionList(), 1);
    // C was handed to the callback before the pass was cancelled, yet it must not appear: the
    // results of a pass replace the list only when the pass succeeds.
    EXPECT_EQ(view_.lines,
              (std::vector<std::string>{SessionLine("B", 1, 4), SessionLine("A", 1, 4)}));
    ASSERT_EQ(link_->sessions.size(), 2u);
    EXPECT_EQ(view_.selected, 1);
    int joined = -1;
    ASSERT_EQ(link_->JoinDirectPlaySession(&joined), 1);
    EXPECT_EQ(joined, 1);
    ASSERT_EQ(network_.opens.size(), 1u);
    EXPECT_EQ(network_.opens[0].desc.guidInstance, SessionGuid(1));
}

TEST_F(NetSearchTest, OtherSearchErrorsShowTheSearchingLine)
{
    Connect();
    AddSession(1, "A", 1, 4);
    StartSearch();
    // For these two answers the scripted pass makes no callback. The first refresh counts as
    // success and returns 1, the second returns 0, but both replace the sessions with the
    // searching line.
    network_.enumAnswers = {DPERR_CONNECTING, DPERR_GENERIC};
    EXPECT_EQ(link_->RefreshSessionList(), 1);
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kSearchingLine}));
    EXPECT_EQ(link_->RefreshSessionList(), 0);
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kSearchingLine}));
    EXPECT_TRUE(link_->sessions.empty());
    EXPECT_EQ(view_.timerMs, 250u); // the timer keeps running
}

TEST_F(NetSearchTest, JoinOpensTheSelectedSessionAndMakesAGuestPlayer)
{
    Connect();
    AddSession(1, "A", 1, 4);
    AddSession(2, "B", 2, 4);
    StartSearch();
    view_.SelectLine(1); // A
    // Set beforehand so that the check below can see a successful join clear it.
    link_->host = 1;
    int joined = -1;
    ASSERT_EQ(link_->JoinDirectPlaySession(&joined), 1);
    EXPECT_EQ(joined, 1);
    ASSERT_EQ(network_.opens.size(), 1u);
    EXPECT_EQ(network_.opens[0].flags, static_cast<uint32_t>(DPOPEN_JOIN));
    EXPECT_EQ(network_.opens[0].desc.dwSize, 80u);
    EXPECT_EQ(network_.opens[0].desc.guidInstance, SessionGuid(1));
    EXPECT_EQ(network_.opens[0].desc.guidApplication, kApplication);
    EXPECT_EQ(link_->host, 0u);
    // One player is created, with flags 0 and the name given to SetLinkPlayerName in SetUp.
    EXPECT_EQ(network_.playerFlags, (std::vector<uint32_t>{0}));
    EXPECT_EQ(network_.playerNames, (std::vector<std::string>{"Ken"}));
    EXPECT_EQ(link_->GetDirectPlayPlayer()->ownId, 3u);
}

TEST_F(NetSearchTest, RefusedJoinKeepsTheHostFlag)
{
    Connect();
    AddSession(1, "A", 1, 4);
    StartSearch();
    network_.openAnswer = DPERR_NONEWPLAYERS;
    link_->host = 1;
    int joined = -1;
    EXPECT_EQ(link_->JoinDirectPlaySession(&joined), 0);
    EXPECT_EQ(joined, 0);
    // The host flag may change only once the open has succeeded; a refused join leaves it at 1 and
    // creates no player.
    EXPECT_EQ(link_->host, 1u);
    EXPECT_EQ(link_->GetDirectPlayPlayer(), nullptr);
}

TEST_F(NetSearchTest, LongSessionNameEndsOnACharacterBoundary)
{
    Connect();
    std::string name;
    // 125 two-byte characters make 250 bytes, and the A added below brings the name to 251.
    for (int i = 0; i < 125; ++i)
        name += "\x8a\xbf";
    name += "A"; // 251 bytes: the 256-byte line would end in the first half of 人
    AddSession(1, name.c_str(), 1, 4);
    StartSearch();
    ASSERT_EQ(view_.lines.size(), 1u);
    const std::string& line = view_.lines[0];
    // Name plus " (1" is 254 bytes. A 256-byte buffer has room for one more before the terminator,
    // which would be 0x90, the first half of 人, so the line has to stop before it.
    EXPECT_EQ(line, name + " (1");
    // Walks the line by character, two bytes for a lead byte and one otherwise; the range covers
    // the lead bytes used here. A line ending in half a character would be 255 bytes long and the
    // walk would step from 254 to 256, past its end.
    size_t at = 0;
    while (at < line.size())
        at += (static_cast<uint8_t>(line[at]) >= 0x81 && static_cast<uint8_t>(line[at]) <= 0x9F)
                  ? 2
                  : 1;
    EXPECT_EQ(at, line.size());
}

} // namespace

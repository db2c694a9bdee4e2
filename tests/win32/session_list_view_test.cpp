// The session list view under Wine, driven by messages: the list box lines
// and selection, the texts of the search button and the state of the join
// button, and the search timer (a thread timer) refreshing the link's list.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/direct_play_link.h"
#include "pump_until.h"
#include "tests/support/idle_direct_play.h"
#include "tests/support/window_shot.h"
#include "window/session_list_view.h"

namespace {

using win_test::PumpUntil;
using win_test::PumpWaitingMessages;

// Reads the text from the control itself, at most 255 bytes and the terminator. The buffer starts
// zeroed, so a call that fails gives an empty string.
std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Asks the list box directly and not the view, so what the view reports can be held against the
// control. A failed LB_GETCOUNT returns -1, which ends the loop at once and gives no lines.
std::vector<std::string> ListLines(HWND list)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is not told the size of the buffer: a line put in the list must fit in 299
        // bytes and the terminator.
        char text[300] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// A network of sessions for the search: every pass lists them all.
struct SessionNetwork {
    std::vector<DpSessionDesc> sessions;
    // Grows by one per listing pass and not for a stop call, so a test can wait for it to change
    // to know that a search tick has run.
    int passes = 0;
    // The flags of every EnumSessions call in call order, stop calls included; back() is the
    // latest call.
    std::vector<uint32_t> flags;
};
// Must point at a network before a link makes its first search. EnumSessions uses it unchecked, so
// each test keeps its link in an inner block and sets this to null after the link has gone.
SessionNetwork* gSessions = nullptr;

class SessionDirectPlay : public IdleDirectPlay {
public:
    // Notes the flags before anything else, so that a stop call is seen although it lists nothing.
    // A listing pass runs wholly inside the call: one callback per session, then one that ends the
    // pass.
    NetResult EnumSessions(const DpSessionDesc&, uint32_t, DpEnumSessionsCallback callback,
                           void* context, uint32_t flags) override
    {
        gSessions->flags.push_back(flags);
        if (flags & DPENUMSESSIONS_STOPASYNC)
            return DP_OK;
        ++gSessions->passes;
        uint32_t timeout = 0;
        for (const DpSessionDesc& s : gSessions->sessions) {
            // A callback that returns false ends the pass at once, without the closing call, and
            // the result is still DP_OK.
            if (!callback(&s, &timeout, 0, context))
                return DP_OK;
        }
        // The closing call has no description, so the callback has to look at the flag before the
        // pointer. Its result is not used: one EnumSessions call is one round.
        callback(nullptr, &timeout, DPESC_TIMEDOUT, context);
        return DP_OK;
    }
};

// The number n becomes the first byte of an otherwise zero instance GUID. Sessions with different
// n thus differ in identity whatever their names are.
DpSessionDesc Session(uint8_t n, const char* name, uint32_t current, uint32_t maximum)
{
    DpSessionDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = kDpSessionDescSize;
    desc.guidInstance.bytes[0] = n;
    desc.dwCurrentPlayers = current;
    desc.dwMaxPlayers = maximum;
    lstrcpynA(desc.sessionName, name, sizeof desc.sessionName);
    return desc;
}

// A window laid out like the host selection dialog: the session list, the
// status line, and the search, cancel and join buttons.
class SessionListViewTest : public ::testing::Test {
protected:
    // The order matters: Child hands font_ to every control it makes, and the view takes handles
    // of controls that must exist by then.
    void SetUp() override
    {
        frame_ =
            CreateWindowExA(0, "#32770", "ホスト選択", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100,
                            460, 280, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(frame_, nullptr);
        font_ = CreateFontA(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                            FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
        // Without LBS_SORT the list keeps the lines where they are put, and the row numbers the
        // tests expect rest on that.
        list_ = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 430, 180, 3061);
        status_ = Child("STATIC", "", 0, 10, 196, 430, 20, 3060);
        search_ = Child("BUTTON", "接続先検索", BS_PUSHBUTTON, 10, 222, 110, 26, 3);
        Child("BUTTON", "ｷｬﾝｾﾙ", BS_PUSHBUTTON, 220, 222, 100, 26, IDCANCEL);
        join_ = Child("BUTTON", "決定", BS_DEFPUSHBUTTON, 330, 222, 110, 26, IDOK);
        view_ = new Win32SessionListView(list_, search_, join_);
    }
    // The view goes while its controls still exist, and the font after the windows that use it.
    // Destroying the frame destroys its children too, and the last pump takes out messages still
    // waiting before the next test.
    void TearDown() override
    {
        delete view_;
        DestroyWindow(frame_);
        DeleteObject(font_);
        PumpWaitingMessages();
    }

    // For a child window the menu argument of CreateWindowExA carries the control's id, hence the
    // cast of id to HMENU.
    HWND Child(const char* className, const char* text, DWORD style, int x, int y, int w, int h,
               int id)
    {
        HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                     frame_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     GetModuleHandleA(nullptr), nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        return child;
    }

    HWND frame_ = nullptr;
    HFONT font_ = nullptr;
    HWND list_ = nullptr;
    HWND status_ = nullptr;
    HWND search_ = nullptr;
    HWND join_ = nullptr;
    // Owned by the fixture. It stays null if SetUp stops at its assertion, and deleting null in
    // TearDown does nothing.
    Win32SessionListView* view_ = nullptr;
};

TEST_F(SessionListViewTest, LinesSelectionAndButtonsByMessages)
{
    EXPECT_EQ(view_->AddLine("ＴＣＰ／ＩＰ接続"), 0);
    EXPECT_EQ(view_->AddLine("ＩＰＸ／ＳＰＸ接続"), 1);
    EXPECT_EQ(view_->LineCount(), 2);
    EXPECT_EQ(ListLines(list_),
              (std::vector<std::string>{"ＴＣＰ／ＩＰ接続", "ＩＰＸ／ＳＰＸ接続"}));
    EXPECT_EQ(view_->SelectedLine(), -1);
    view_->SelectLine(1);
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(view_->SelectedLine(), 1);
    view_->SelectLine(-1);
    EXPECT_EQ(view_->SelectedLine(), -1);

    char text[256];
    view_->GetLineText(0, text, sizeof text);
    EXPECT_STREQ(text, "ＴＣＰ／ＩＰ接続");
    view_->GetLineText(0, text, 8); // room for 7 bytes: three whole characters
    EXPECT_STREQ(text, "ＴＣＰ");
    // Row 5 does not exist. The buffer still holds the three characters of the call before, so an
    // empty result shows that the view clears it for a bad row.
    view_->GetLineText(5, text, sizeof text);
    EXPECT_STREQ(text, "");

    view_->ClearLines();
    EXPECT_EQ(view_->LineCount(), 0);

    view_->SetSearchButtonText("検索中...");
    EXPECT_EQ(WindowText(search_), "検索中...");
    view_->EnableJoinButton(false);
    EXPECT_FALSE(IsWindowEnabled(join_));
    view_->EnableJoinButton(true);
    EXPECT_TRUE(IsWindowEnabled(join_));

    // The connection dialog's view has no buttons.
    Win32SessionListView bare(list_, nullptr, nullptr);
    // Both views share list_, but this one was given null buttons, so the text that view_ set on
    // the search button must still be there.
    bare.SetSearchButtonText("x");
    bare.EnableJoinButton(false);
    EXPECT_EQ(WindowText(search_), "検索中...");
}

TEST_F(SessionListViewTest, SearchTimerRefreshesTheListUntilStopped)
{
    SessionNetwork network;
    network.sessions.push_back(Session(1, "Battle", 2, 4));
    gSessions = &network;
    {
        DirectPlayLink link;
        link.directPlay = new SessionDirectPlay;
        link.ResetSessionList(view_);
        EXPECT_EQ(WindowText(search_), "検索");
        EXPECT_EQ(ListLines(list_),
                  (std::vector<std::string>{"検索を押すとゲーム一覧が表示されます。"}));
        EXPECT_FALSE(IsWindowEnabled(join_));
        program_test::SaveWindowShot(frame_, "session_list_hint.bmp");

        int searching = 0;
        // Starting lists at once: no message is pumped between this call and the check of the
        // lines. Session 1, with 2 of 4 players, reads "Battle (2人/4人中)" and is selected as row 0.
        ASSERT_EQ(link.ToggleSessionSearch(&searching), 1);
        EXPECT_EQ(searching, 1);
        EXPECT_EQ(WindowText(search_), "検索中...");
        EXPECT_NE(view_->SearchTimer(), 0u);
        EXPECT_EQ(ListLines(list_), (std::vector<std::string>{"Battle (2人/4人中)"}));
        EXPECT_TRUE(IsWindowEnabled(join_));
        EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);

        // The timer's next tick lists a newly found session first.
        network.sessions.push_back(Session(2, "アズール海峡", 1, 4));
        // Taken after the new session was added, so the wait ends with a pass that lists both. The
        // new line goes on top and moves Battle from row 0 to row 1.
        const int passes = network.passes;
        ASSERT_TRUE(PumpUntil([&] { return network.passes > passes; }));
        EXPECT_EQ(ListLines(list_),
                  (std::vector<std::string>{"アズール海峡 (1人/4人中)", "Battle (2人/4人中)"}));
        // The selection stayed with Battle.
        EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 1);
        SetWindowTextA(status_, "ゲームを選んで決定を押してください。");
        program_test::SaveWindowShot(frame_, "session_list_found.bmp");

        // The same call stops a running search. The stop reaches EnumSessions as a call of its
        // own, the last one in network.flags.
        ASSERT_EQ(link.ToggleSessionSearch(&searching), 1);
        EXPECT_EQ(searching, 0);
        EXPECT_EQ(view_->SearchTimer(), 0u);
        EXPECT_EQ(network.flags.back(), static_cast<uint32_t>(DPENUMSESSIONS_STOPASYNC));
        EXPECT_EQ(WindowText(search_), "検索");
        EXPECT_EQ(ListLines(list_),
                  (std::vector<std::string>{"検索を押すとゲーム一覧が表示されます。"}));
        // A stopped timer refreshes nothing more.
        const int stoppedAt = network.passes;
        // Forty waits of at most 10 ms, about 0.4 seconds if nothing arrives, each followed by a
        // pump so that a timer still running would get its ticks handled.
        for (int i = 0; i < 40; ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            PumpWaitingMessages();
        }
        EXPECT_EQ(network.passes, stoppedAt);
    }
    gSessions = nullptr;
}

TEST_F(SessionListViewTest, SearchingWithNoSessionKeepsTheSearchingLine)
{
    SessionNetwork network;
    gSessions = &network;
    {
        DirectPlayLink link;
        link.directPlay = new SessionDirectPlay;
        link.ResetSessionList(view_);
        int searching = 0;
        ASSERT_EQ(link.ToggleSessionSearch(&searching), 1);
        // The start has already made one pass; waiting for another shows that a timer pass without
        // sessions leaves the searching line alone.
        const int passes = network.passes;
        ASSERT_TRUE(PumpUntil([&] { return network.passes > passes; }));
        EXPECT_EQ(ListLines(list_), (std::vector<std::string>{"ゲームを検索中..."}));
        EXPECT_FALSE(IsWindowEnabled(join_));
        program_test::SaveWindowShot(frame_, "session_list_searching.bmp");
        // Stops the timer before the link and the network go out of scope, since a later tick
        // would reach EnumSessions with gSessions null.
        ASSERT_EQ(link.ToggleSessionSearch(&searching), 1);
    }
    gSessions = nullptr;
}

} // namespace

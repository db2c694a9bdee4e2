// The chat window, driven by the messages a person's typing and clicks send:
// the line that travels, the recipients' boxes and mask, the receivers'
// filter, the colours of the owner-drawn list, the edit's limit and keys,
// the list's bound and cutting, and the other target window.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/chat_window.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/records.h"
#include "net/chat_lines.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"

namespace {

using program_test::SaveWindowShot;

// The machine the test plays and what its network object saw.
uint32_t gOwnSlot;
int gSlotNations[4];
const char* gSlotNames[4];
bool gSendFails;
struct SentLine {
    uint16_t mask;
    std::string typed;
    std::string wire;
};
std::vector<SentLine> gSent;

NetChat MakeChat(uint16_t mask, uint16_t slot, const char* text)
{
    NetChat chat = {};
    chat.recipientMask = mask;
    chat.senderSlot = slot;
    std::memcpy(chat.text, text, std::min(std::strlen(text), sizeof chat.text - 1));
    return chat;
}

// The network object's SendChat as the port sees it: the line made as it
// travels and, on success, handed back as the local echo.
int FakeSendChat(uint16_t mask, const char* text, int named)
{
    char wire[kChatTextBytes];
    FormatChatText(gOwnSlot, gSlotNames[gOwnSlot], text, named != 0, wire, sizeof wire);
    gSent.push_back({mask, text, wire});
    if (gSendFails)
        return -1;
    const NetChat echo = MakeChat(mask, static_cast<uint16_t>(gOwnSlot), wire);
    AddChatLine(&echo);
    return 0;
}

const ChatNetPort kPort = {
    FakeSendChat,
    [] { return static_cast<int>(gOwnSlot); },
    [](int slot) { return slot >= 0 && slot < 4 ? gSlotNations[slot] : -1; },
};

class ChatWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocGameData(), 1);
        oldNet_ = gNetPlayHooks;
        gNetPlayHooks.GetOwnPlayerIndex = [] { return gOwnSlot; };
        GetGameModeBlock()->localGame = 0;
        // Slots 0-2 play Blue, Red and Green; Yellow stays out.
        Nation* nations = GetNationTable();
        for (int n = 0; n < 3; ++n) {
            nations[n].controller = static_cast<uint8_t>(kControllerNetwork + n);
            gSlotNations[n] = n;
        }
        nations[3].controller = kControllerNotParticipating;
        gSlotNations[3] = -1;
        gSlotNames[0] = "Anna";
        gSlotNames[1] = "Bo";
        gSlotNames[2] = "Ken";
        gSlotNames[3] = "";
        gOwnSlot = 0;
        gSendFails = false;
        gSent.clear();
        SetChatNetPort(&kPort);
        SetChildWindowCreator(kChildChat, CreateChatWindow);
    }

    void TearDown() override
    {
        CloseChildWindow(kChildChat);
        SetChatWindow(nullptr);
        SetChatNetPort(nullptr);
        ResetChildWindowManager();
        gNetPlayHooks = oldNet_;
        FreeGameData();
    }

    static HWND OpenChat()
    {
        ToggleChatWindow();
        HWND chat = GetChildWindow(kChildChat);
        EXPECT_TRUE(IsWindow(chat));
        return chat;
    }
    static HWND Item(HWND chat, int id) { return GetDlgItem(chat, id); }
    static std::vector<std::string> Lines(HWND window)
    {
        HWND list = GetDlgItem(window, IDC_CHAT_LIST);
        std::vector<std::string> lines;
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    static void Type(HWND chat, const char* text) { SetDlgItemTextA(chat, IDC_CHAT_TEXT, text); }
    static void Click(HWND chat, int id)
    {
        SendMessageA(chat, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Item(chat, id)));
    }
    static std::string EditText(HWND chat)
    {
        char text[256] = {};
        GetDlgItemTextA(chat, IDC_CHAT_TEXT, text, sizeof text);
        return text;
    }
    // Ticked, enabled: one letter per box, Blue to Yellow ("T" ticked and
    // enabled, "t" ticked and disabled, "E" enabled, "-" neither).
    static std::string Boxes(HWND chat)
    {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            HWND box = Item(chat, IDC_CHAT_BLUE + i);
            const bool ticked = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            const bool on = IsWindowEnabled(box) != FALSE;
            s += ticked ? (on ? 'T' : 't') : (on ? 'E' : '-');
        }
        return s;
    }
    static bool Followers(HWND chat, bool enabled)
    {
        for (int id : {IDC_CHAT_LIST, IDC_CHAT_RECIPIENTS, IDC_CHAT_TEXT, IDC_CHAT_SEND}) {
            if ((IsWindowEnabled(Item(chat, id)) != FALSE) != enabled)
                return false;
        }
        return true;
    }

    NetPlayHooks oldNet_{};
};

TEST_F(ChatWindowTest, TemplateHasItsControls)
{
    HWND chat = OpenChat();
    char text[64] = {};
    GetWindowTextA(chat, text, sizeof text);
    EXPECT_STREQ(text, "\x83\x60\x83\x83\x83\x62\x83\x67"); // チャット
    const char* const boxes[] = {"Blue", "Red", "Green", "Yellow"};
    for (int i = 0; i < 4; ++i) {
        GetDlgItemTextA(chat, IDC_CHAT_BLUE + i, text, sizeof text);
        EXPECT_STREQ(text, boxes[i]);
    }
    GetDlgItemTextA(chat, IDC_CHAT_RECIPIENTS, text, sizeof text);
    EXPECT_STREQ(text, "\x91\x97\x90\x4d\x90\xe6"); // 送信先
    GetDlgItemTextA(chat, IDC_CHAT_SEND, text, sizeof text);
    EXPECT_STREQ(text, "\x81\xaa"); // ↑
    HWND list = Item(chat, IDC_CHAT_LIST);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & LBS_OWNERDRAWFIXED);
    // The longest line never needs more than two list lines.
    RECT client;
    GetClientRect(list, &client);
    EXPECT_GE(client.right, 252);
    EXPECT_EQ(GetWindowLongA(Item(chat, IDC_CHAT_SEND), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
}

INT_PTR CALLBACK BareDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The list's lines are as high as the owner-drawn list makes them itself:
// the window sets no height of its own.
TEST_F(ChatWindowTest, ListLinesKeepTheHeightTheListGivesThem)
{
    HWND bare = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHAT_DIALOG),
                                   nullptr, BareDialogProc, 0);
    ASSERT_NE(bare, nullptr);
    const LRESULT own = SendMessageA(GetDlgItem(bare, IDC_CHAT_LIST), LB_GETITEMHEIGHT, 0, 0);
    DestroyWindow(bare);
    HWND chat = OpenChat();
    EXPECT_EQ(SendMessageA(Item(chat, IDC_CHAT_LIST), LB_GETITEMHEIGHT, 0, 0), own);
}

TEST_F(ChatWindowTest, NamedLineTravelsAsSlotNameAndTextAndIsEchoed)
{
    gOwnSlot = 2; // Ken plays Green
    HWND chat = OpenChat();
    Type(chat, "hello");
    Click(chat, IDC_CHAT_SEND);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].wire, "2Ken>hello");
    EXPECT_EQ(gSent[0].mask, 0xF); // every box ticked
    EXPECT_EQ(Lines(chat), std::vector<std::string>{"2Ken>hello"});
    EXPECT_EQ(EditText(chat), "");
    EXPECT_EQ(SendMessageA(Item(chat, IDC_CHAT_LIST), LB_GETCURSEL, 0, 0), 0);

    // A failed send shows nothing and reports nothing; the edit is emptied.
    gSendFails = true;
    Type(chat, "lost");
    Click(chat, IDC_CHAT_SEND);
    EXPECT_EQ(gSent.size(), 2u);
    EXPECT_EQ(Lines(chat).size(), 1u);
    EXPECT_EQ(EditText(chat), "");
}

TEST_F(ChatWindowTest, BoxesFollowTakingPartAndTheOwnNation)
{
    HWND chat = OpenChat();         // the Blue machine
    EXPECT_EQ(Boxes(chat), "tTTt"); // own Blue and absent Yellow disabled
    EXPECT_TRUE(Followers(chat, true));

    struct Case {
        WPARAM enable;
        LPARAM mode;
        const char* boxes;
        bool followers;
    };
    const Case cases[] = {
        {0, 0, "tttt", false}, {1, 1, "tttt", true}, {1, 0, "tTTt", true},
        {0, 1, "tttt", false}, {1, 2, "tttt", true}, // mode 2 leaves them as they are
    };
    for (const Case& c : cases) {
        SendMessageA(chat, UM_CHAT_ENABLE, c.enable, c.mode);
        EXPECT_EQ(Boxes(chat), c.boxes) << c.enable << "," << c.mode;
        EXPECT_TRUE(Followers(chat, c.followers)) << c.enable << "," << c.mode;
    }
    // Shown again: ticked and enabled as at opening.
    SendMessageA(chat, UM_CHAT_ENABLE, 1, 0);
    SendMessageA(Item(chat, IDC_CHAT_BLUE + 1), BM_SETCHECK, BST_UNCHECKED, 0);
    ShowWindow(chat, SW_HIDE);
    ShowWindow(chat, SW_SHOWNA);
    EXPECT_EQ(Boxes(chat), "tTTt");

    // On the Red machine Red's box is the disabled one.
    CloseChildWindow(kChildChat);
    gOwnSlot = 1;
    chat = OpenChat();
    EXPECT_EQ(Boxes(chat), "TtTt");
}

TEST_F(ChatWindowTest, OnlyRedTickedOnTheBlueMachineReachesRedAndTheSender)
{
    // All four nations take part; Zed plays Yellow.
    GetNationTable()[3].controller = kControllerNetwork + 3;
    gSlotNations[3] = 3;
    gSlotNames[3] = "Zed";
    HWND chat = OpenChat();
    EXPECT_EQ(Boxes(chat), "tTTT");
    SendMessageA(Item(chat, IDC_CHAT_BLUE + 2), BM_CLICK, 0, 0); // Green off
    SendMessageA(Item(chat, IDC_CHAT_BLUE + 3), BM_CLICK, 0, 0); // Yellow off
    EXPECT_EQ(Boxes(chat), "tTEE");
    Type(chat, "attack at dawn");
    Click(chat, IDC_CHAT_SEND);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].mask, 0x3); // Blue's own bit and Red's
    EXPECT_EQ(Lines(chat), std::vector<std::string>{"0Anna>attack at dawn"});
    const NetChat line = MakeChat(gSent[0].mask, 0, gSent[0].wire.c_str());
    CloseChildWindow(kChildChat);

    // The Green machine drops it and opens nothing.
    gOwnSlot = 2;
    AddChatLine(&line);
    EXPECT_FALSE(IsChildWindowOpen(kChildChat));

    // The Red machine opens its chat window with the line.
    gOwnSlot = 1;
    AddChatLine(&line);
    ASSERT_TRUE(IsChildWindowOpen(kChildChat));
    EXPECT_EQ(Lines(GetChildWindow(kChildChat)), std::vector<std::string>{"0Anna>attack at dawn"});
    // A line to everybody reaches it too; one to Green only does not.
    const NetChat all = MakeChat(kChatEveryone, 2, "2Ken>hi all");
    const NetChat green = MakeChat(0x4, 0, "0Anna>psst");
    AddChatLine(&all);
    AddChatLine(&green);
    EXPECT_EQ(Lines(GetChildWindow(kChildChat)).size(), 2u);
}

// The list drawn into a 32-bit DIB through WM_PRINTCLIENT, the owner-drawn
// items included.
struct ListPicture {
    std::vector<uint32_t> pixels; // 0x00RRGGBB
    int width = 0, height = 0;

    void Take(HWND list)
    {
        RECT client;
        GetClientRect(list, &client);
        width = client.right;
        height = client.bottom;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, dib);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        pixels.assign(static_cast<const uint32_t*>(bits),
                      static_cast<const uint32_t*>(bits) + width * height);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    // Pixels of exactly this colour inside the rectangle.
    int Count(const RECT& r, COLORREF color) const
    {
        const uint32_t want = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        int n = 0;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x)
                n += (pixels[y * width + x] & 0xFFFFFF) == want;
        return n;
    }
};

TEST_F(ChatWindowTest, LinesAreDrawnInTheSenderNationsColour)
{
    gSlotNations[3] = -1; // slot 3 has no nation
    gSlotNations[1] = 3;  // slot 1 plays Yellow here, to show the slot-to-nation step
    HWND chat = OpenChat();
    const NetChat lines[] = {
        MakeChat(kChatEveryone, 0, "0Anna>Blue speaks"),
        MakeChat(kChatEveryone, 1, "1Bo>Yellow speaks"),
        MakeChat(kChatEveryone, 2, "2Ken>Green speaks"),
        MakeChat(kChatEveryone, 3, "3Zed>nobody's nation"),
        MakeChat(kChatEveryone, 0, "0Anna>and Blue again"),
    };
    for (const NetChat& line : lines)
        AddChatLine(&line);
    SendMessageA(Item(chat, IDC_CHAT_LIST), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SaveWindowShot(chat, "chat_window.bmp");

    const COLORREF expected[] = {0x800000, 0x008080, 0x008000, 0x000000, 0x800000};
    const COLORREF all[] = {0x800000, 0x000080, 0x008000, 0x008080, 0x000000};
    HWND list = Item(chat, IDC_CHAT_LIST);
    ListPicture picture;
    picture.Take(list);
    for (int i = 0; i < 5; ++i) {
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(picture.Count(r, RGB(255, 255, 255)) > 0, true) << i; // white background
        EXPECT_GT(picture.Count(r, expected[i]), 10) << i;
        for (COLORREF other : all) {
            if (other != expected[i]) {
                EXPECT_EQ(picture.Count(r, other), 0) << i << " " << std::hex << other;
            }
        }
    }
    // The selected line stands on light blue.
    SendMessageA(list, LB_SETCURSEL, 4, 0);
    picture.Take(list);
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(picture.Count(r, 0xFFE096), (r.right - r.left) * (r.bottom - r.top) / 2);
    EXPECT_EQ(NationColorRef(-1), 0u);
    EXPECT_EQ(NationColorRef(4), 0u);
}

TEST_F(ChatWindowTest, EditTakesSixtyCharactersAndSendsOnEnter)
{
    HWND chat = OpenChat();
    HWND edit = Item(chat, IDC_CHAT_TEXT);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), kChatInputChars);
    for (int i = 0; i < 70; ++i)
        SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), kChatInputChars);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(edit, WM_CHAR, '\r', 0);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].typed.size(), 60u);
    EXPECT_EQ(EditText(chat), "");

    // Esc empties the edit and sends nothing.
    Type(chat, "never mind");
    SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(EditText(chat), "");
    EXPECT_EQ(gSent.size(), 1u);

    // A text put in past the limit still goes as 60 characters, whole
    // double-byte characters included.
    std::string wide;
    for (int i = 0; i < 70; ++i)
        wide += "\x90\xed"; // 戦
    Type(chat, wide.c_str());
    SendMessageA(chat, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_LE(gSent[1].typed.size(), 120u);
    EXPECT_EQ(gSent[1].typed.size() % 2, 0u);
    // The line travels cut between characters to the message's text.
    EXPECT_LE(gSent[1].wire.size(), static_cast<size_t>(kChatTextBytes - 1));
    EXPECT_EQ((gSent[1].wire.size() - std::strlen("0Anna>")) % 2, 0u);
}

// The messages the edit's own procedure received, through a procedure put in
// front of it before the chat window subclasses it.
std::vector<UINT> gEditSaw;
WNDPROC gEditClassProc = nullptr;
LRESULT CALLBACK RecordingEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_COMMAND)
        gEditSaw.push_back(message | static_cast<UINT>(wParam << 16));
    return CallWindowProcA(gEditClassProc, edit, message, wParam, lParam);
}

TEST_F(ChatWindowTest, TheEditPassesOnEveryMessageItDoesNotHandle)
{
    // The edits made from now on start with the recording procedure.
    HWND probe = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(probe);
    gEditClassProc = reinterpret_cast<WNDPROC>(
        SetClassLongPtrA(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingEditProc)));
    HWND chat = OpenChat();
    HWND edit = Item(chat, IDC_CHAT_TEXT);
    gEditSaw.clear();
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0); // the line is sent: handled here
    SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0); // the edit is emptied: handled here
    SendMessageA(edit, WM_COMMAND, IDOK, 0);      // swallowed
    SendMessageA(edit, WM_CHAR, '\r', 0);         // the rest goes on, Enter's and Esc's
    SendMessageA(edit, WM_CHAR, 0x1B, 0);         // characters too
    SendMessageA(edit, WM_KEYDOWN, 'A', 0);
    SendMessageA(edit, WM_CHAR, 'a', 0);
    CloseChildWindow(kChildChat);
    SetClassLongPtrA(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(gEditClassProc));
    DestroyWindow(probe);
    const std::vector<UINT> expected = {WM_CHAR | ('\r' << 16), WM_CHAR | (0x1B << 16),
                                        WM_KEYDOWN | ('A' << 16), WM_CHAR | ('a' << 16)};
    EXPECT_EQ(gEditSaw, expected);
    EXPECT_EQ(gSent.size(), 1u);
}

TEST_F(ChatWindowTest, AFocusChangeDrawsTheLineLikeAnyOtherChange)
{
    HWND chat = OpenChat();
    HWND list = Item(chat, IDC_CHAT_LIST);
    const NetChat line = MakeChat(kChatEveryone, 0, "0Anna>hi");
    AddChatLine(&line);
    const COLORREF kWhite = RGB(255, 255, 255), kLightBlue = RGB(150, 224, 255);
    const struct Case {
        UINT action, state;
    } cases[] = {
        {ODA_DRAWENTIRE, 0},
        {ODA_SELECT, ODS_SELECTED},
        {ODA_FOCUS, ODS_FOCUS},    // gaining the focus
        {ODA_FOCUS, 0},            // losing it
        {ODA_FOCUS, ODS_SELECTED}, // selected, losing it
    };
    const int kWidth = 200, kHeight = 16;
    for (const Case& c : cases) {
        // The item drawn into a picture of its own, filled black first.
        display_test::Canvas picture(kWidth, kHeight, RGB(0, 0, 0));
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = IDC_CHAT_LIST;
        item.itemID = 0;
        item.itemAction = c.action;
        item.itemState = c.state;
        item.hwndItem = list;
        item.hDC = picture.Dc();
        item.rcItem = {0, 0, kWidth, kHeight};
        DrawChatItem(chat, &item);
        // Filled clear of the text.
        EXPECT_EQ(picture.At(kWidth - 20, kHeight / 2),
                  (c.state & ODS_SELECTED) ? kLightBlue : kWhite)
            << c.action << " " << c.state;
        // The line's text in Blue's colour.
        EXPECT_GT(picture.Count(RGB(0, 0, 128), 0, 0, 60, kHeight), 5)
            << c.action << " " << c.state;
    }
}

TEST_F(ChatWindowTest, ClearingTheListEmptiesTheReceivedLines)
{
    HWND chat = OpenChat();
    for (const char* text : {"0Anna>one", "1Bo>two", "2Ken>three"}) {
        const NetChat line = MakeChat(kChatEveryone, 0, text);
        AddChatLine(&line);
    }
    ASSERT_EQ(Lines(chat).size(), 3u);
    ClearChatList(chat);
    EXPECT_TRUE(Lines(chat).empty());
    // The next line is the list's first.
    const NetChat next = MakeChat(kChatEveryone, 1, "1Bo>again");
    AddChatLine(&next);
    EXPECT_EQ(Lines(chat), std::vector<std::string>{"1Bo>again"});
    ClearChatList(nullptr); // no window: nothing
}

TEST_F(ChatWindowTest, WideLinesTakeTwoListLinesAndTheOldestDropOut)
{
    HWND chat = OpenChat();
    HWND list = Item(chat, IDC_CHAT_LIST);
    RECT client;
    GetClientRect(list, &client);
    const int perLine = client.right / 6;
    const std::string shown = "Bo>" + std::string(static_cast<size_t>(perLine), 'w');
    const std::string text = "1" + shown;
    const NetChat wide = MakeChat(kChatEveryone, 1, text.c_str());
    AddChatLine(&wide);
    const std::vector<std::string> lines = Lines(chat);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1" + shown.substr(0, static_cast<size_t>(perLine)));
    EXPECT_EQ(lines[1], "1" + shown.substr(static_cast<size_t>(perLine)));

    // A received text without its NUL is read to its 85 bytes only.
    NetChat full = MakeChat(kChatEveryone, 2, "");
    std::memset(full.text, 'x', sizeof full.text);
    full.text[0] = '2';
    AddChatLine(&full);
    const std::vector<std::string> more = Lines(chat);
    ASSERT_EQ(more.size(), 4u);
    // Its first 84 bytes: the digit and 83 shown bytes over two list lines.
    EXPECT_EQ(more[2].size() + more[3].size() - 2, static_cast<size_t>(kChatTextBytes - 2));

    const NetChat japanese =
        MakeChat(kChatEveryone, 2,
                 "2Ken>\x90\xed\x8e\xd4\x82\xcd\x96\x6b\x82\xd6"); // 戦車は北へ
    AddChatLine(&japanese);
    SaveWindowShot(chat, "chat_window_wide.bmp");

    // The bound, with the window hidden so that the lines are not drawn.
    ShowWindow(chat, SW_HIDE);
    for (int i = 0; i < kChatShownLines; ++i) {
        const std::string line = "0Anna>line " + std::to_string(i);
        const NetChat chatLine = MakeChat(kChatEveryone, 0, line.c_str());
        AddChatLine(&chatLine);
    }
    const std::vector<std::string> kept = Lines(chat);
    ASSERT_EQ(kept.size(), static_cast<size_t>(kChatShownLines));
    EXPECT_EQ(kept.front(), "0Anna>line 0");
    EXPECT_EQ(kept.back(), "0Anna>line " + std::to_string(kChatShownLines - 1));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), kChatShownLines - 1);
}

TEST_F(ChatWindowTest, LongNamesAreCutOnACharacterBoundary)
{
    // 16 single bytes and a double-byte character across the 17-byte limit.
    gSlotNames[0] = "ABCDEFGHIJKLMNOP\x90\xed";
    HWND chat = OpenChat();
    Type(chat, "hi");
    Click(chat, IDC_CHAT_SEND);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].wire, "0ABCDEFGHIJKLMNOP>hi");
}

TEST_F(ChatWindowTest, RegisteredWindowTakesTheLinesInstead)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND form = CreateWindowExA(0, "Static", "form", WS_OVERLAPPED, 0, 0, 400, 200, nullptr,
                                nullptr, instance, nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | LBS_HASSTRINGS, 0, 0, 380, 150,
                                form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CHAT_LIST)),
                                instance, nullptr);
    ASSERT_TRUE(list);
    SetChatWindow(form);
    EXPECT_EQ(GetChatTargetWindow(), form);
    gOwnSlot = 2;                                          // Green here
    const NetChat toRed = MakeChat(0x2, 0, "0Anna>setup"); // not for Green
    AddChatLine(&toRed);
    EXPECT_EQ(Lines(form), std::vector<std::string>{"0Anna>setup"});
    EXPECT_FALSE(IsChildWindowOpen(kChildChat));

    // Gone: the chat window takes the lines again, with its filter.
    DestroyWindow(form);
    EXPECT_EQ(GetChatTargetWindow(), nullptr);
    AddChatLine(&toRed);
    EXPECT_FALSE(IsChildWindowOpen(kChildChat));
    const NetChat toGreen = MakeChat(0x4, 0, "0Anna>game on");
    AddChatLine(&toGreen);
    ASSERT_TRUE(IsChildWindowOpen(kChildChat));
    EXPECT_EQ(Lines(GetChildWindow(kChildChat)), std::vector<std::string>{"0Anna>game on"});
}

TEST_F(ChatWindowTest, ClosingRemembersWhereTheWindowStood)
{
    HWND chat = OpenChat();
    SetWindowPos(chat, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(chat, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(chat));
    EXPECT_FALSE(IsChildWindowOpen(kChildChat));
    EXPECT_EQ(GetChildWindow(kChildChat), nullptr);
    EXPECT_EQ(GetSettings()->points[kChildChat].x, 123);
    EXPECT_EQ(GetSettings()->points[kChildChat].y, 77);
    EXPECT_EQ(GetChildWindowState(kChildChat), kChildClosed);
    // Opened again where it stood.
    chat = OpenChat();
    RECT r;
    GetWindowRect(chat, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    EXPECT_EQ(GetChildWindowState(kChildChat), kChildOpen);
}

} // namespace

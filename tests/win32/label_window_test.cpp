// The label window: the kind buttons, dragging a card onto the map, the
// refusals, deleting, the comment dialog, the network fall-back to party
// labels, the end-of-phase victory-label check; screenshots.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/label_window.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/label_cards.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/settings.h"
#include "program_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

// Drives the label window through the messages that mouse and buttons send, then reads the outcome
// from the label table, the window's state and the recorded boxes. The fixture builds a small
// four-nation game and an MDI client, and replaces message boxes, modal dialogs and the search for
// the hex under the pointer with functions of its own. Those functions talk to the tests through
// the globals here: a test sets the answers first, sends the messages, and afterwards checks what
// was recorded. Messages go out with SendMessage, so their effect can be checked on the next line.
std::vector<std::string> gBoxes;
std::vector<std::string> gDialogs;
// Returned for each box until a test changes it; the deleting test switches it between IDNO and
// IDYES.
int gBoxAnswer = IDOK;
// Null makes AnswerDialog press Cancel in the comment dialog; otherwise this text is put in and OK
// is pressed.
const char* gNewComment = nullptr;
int gCommentLimit = 0;
// A negative gDropX means the pointer is off the map; gDropY is not looked at for that.
int gDropX = -1, gDropY = -1;

// Joins caption and text with "|" so that one comparison covers both. Null pointers become empty
// text, because a std::string must not be built from null.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return gBoxAnswer;
}

// Ends each dialog by a posted button press, which a message loop handles after this hook has
// returned rather than inside it.
void AnswerDialog(HWND dialog, const char* name)
{
    gDialogs.push_back(name);
    if (std::string(name) == "#10003") {
        // Read separately because an edit control's limit holds for typing only; SetDlgItemTextA
        // is not cut by it.
        gCommentLimit = static_cast<int>(
            SendDlgItemMessageA(dialog, IDC_LABEL_COMMENT_EDIT, EM_GETLIMITTEXT, 0, 0));
        if (gNewComment) {
            SetDlgItemTextA(dialog, IDC_LABEL_COMMENT_EDIT, gNewComment);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return;
    }
    // Dialogs other than the comment dialog, such as "#153" in the victory-label check, get
    // command 20001 instead of IDOK or IDCANCEL.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(20001, BN_CLICKED), 0);
}

// Ignores the pointer position, so the hex a card lands on comes from gDropX and gDropY alone. On
// false, x and y are left untouched.
bool DropAtTestHex(POINT, int* x, int* y)
{
    if (gDropX < 0)
        return false;
    *x = gDropX;
    *y = gDropY;
    return true;
}

// Makes this program player 0, to go with the controllers kControllerNetwork + i that the network
// test gives to the nations.
uint32_t SlotZero()
{
    return 0;
}

// Client coordinates of the cards, row by row: 1 and 2 on top, 3 and 4 below. Cards count from 1,
// so card 3 is entry 2, at (124, 138).
const POINT kCardCentre[4] = {{124, 48}, {374, 48}, {124, 138}, {374, 138}};

class LabelWindowTest : public ::testing::Test {
protected:
    // Once for the whole suite: a window class stays registered until it is unregistered or the
    // process ends, and the same name cannot be registered twice.
    static void SetUpTestSuite() { RegisterLabelTableClass(GetModuleHandleA(nullptr)); }

    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which then
    // meets null window handles.
    void SetUp() override
    {
        // These globals outlive the fixture object, so answers and records of the test before must
        // be wiped.
        gBoxes.clear();
        gDialogs.clear();
        gBoxAnswer = IDOK;
        gNewComment = nullptr;
        gCommentLimit = 0;
        gDropX = gDropY = -1;
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(AnswerDialog);
        SetLabelDropFinder(DropAtTestHex);
        // Copied before the folder is changed, since TearDown puts this one back.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_test::DistProgramFolder().c_str());
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadGamePalette(nullptr);
        ASSERT_TRUE(LoadPartyIcons());
        LoadTerrainIconSheet();
        GameHeader* header = GetGameHeader();
        // Nations count from 1 while the table counts from 0: nation 1 is entry 0, Blue.
        header->currentNation = 1;
        header->turn = 5;
        header->mapSize = 1;
        GetGameModeBlock()->localGame = 1;
        const char* names[4] = {"Blue", "Red", "Green", "Yellow"};
        for (int i = 0; i < 4; ++i) {
            Nation& n = GetNationTable()[i];
            std::strcpy(n.name, names[i]);
            n.controller = kControllerHuman;
        }
        // The hexes are cleared before AddParty and AddBuilding run, as those write their ids into
        // the hexes.
        for (int i = 0; i < kHexCount; ++i) {
            MapHex* hex = GetMapHexTable() + i;
            ClearMapHex(hex);
            hex->terrain = 1;
            // One bit for each of the four nations, with nation 1 in bit 0, so the whole map is
            // visible to all of them.
            hex->visibility = 0x0F;
        }
        for (int i = 0; i < kPartyCount; ++i)
            ClearParty(GetPartyTable() + i);
        for (int i = 0; i < kBuildingCount; ++i)
            ClearBuilding(GetBuildingTable() + i);
        ClearAllLabels();
        // AddParty sets no owner; the tests count on party 2 being nation 1's own and party 41
        // being foreign.
        AddParty(2, 66, 3, 3, "Tigers");
        AddParty(41, 66, 9, 9, "Foes");
        AddBuilding(0, kBuildingCity, 1, 6, 6, "Blue City");
        AddBuilding(1, kBuildingCity, 2, 12, 12, "Red City");

        const HINSTANCE instance = GetModuleHandleA(nullptr);
        frame_ = CreateWindowExA(0, "Static", "labels", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                 600, nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(frame_);
        // No window menu is given; 2950 is the id of the first MDI child, and further children
        // count up from it.
        CLIENTCREATESTRUCT client = {nullptr, 2950};
        // MDIS_ALLCHILDSTYLES lets a child window keep exactly the styles it asks for instead of
        // the MDI defaults.
        client_ = CreateWindowExA(0, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
                                  0, 780, 560, frame_, nullptr, instance, &client);
        ASSERT_TRUE(client_);
        SetChildWindowFrame(frame_, client_);
    }

    // The label window goes first, while the pictures and game data it was opened with still
    // exist; only then are these freed and the hooks taken out.
    void TearDown() override
    {
        // Some tests destroy the window themselves. An MDI child is ended by WM_MDIDESTROY to its
        // client, not by DestroyWindow.
        if (window_ && IsWindow(window_))
            SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
        DestroyWindow(frame_);
        ResetChildWindowManager();
        SetLabelDropFinder(nullptr);
        FreeTerrainIconSheet();
        FreePartyIcons();
        FreeMapGraphics();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
    }

    // Links party and hex both ways: the party holds its place and the hex holds the party's id.
    // The two must agree, and the name must fit the field, since strcpy checks nothing.
    static void AddParty(unsigned id, uint8_t weapon, int x, int y, const char* name)
    {
        Party& p = GetPartyTable()[id];
        std::strcpy(p.name, name);
        p.weapon = weapon;
        p.machines = 10;
        p.morale = 30;
        p.experience = 40;
        p.x = static_cast<uint8_t>(x);
        p.y = static_cast<uint8_t>(y);
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
    }
    // Besides the two-way link, the hex takes the building's kind as its terrain and gets the same
    // owner.
    static void AddBuilding(unsigned index, uint8_t kind, uint8_t owner, int x, int y,
                            const char* name)
    {
        Building& b = GetBuildingTable()[index];
        b.kind = kind;
        b.owner = owner;
        b.x = static_cast<uint8_t>(x);
        b.y = static_cast<uint8_t>(y);
        b.vision = 3;
        b.income = 300;
        std::strcpy(b.name, name);
        MapHex* hex = GetMapHex(x, y);
        hex->terrain = kind;
        hex->owner = owner;
        hex->building = static_cast<uint8_t>(index);
    }

    // UpdateWindow paints at once, without waiting for a message loop. The result is null when the
    // window could not be made, so callers assert it.
    HWND Open()
    {
        window_ = CreateLabelTableWindowIn(client_);
        if (window_)
            UpdateWindow(window_);
        return window_;
    }
    void Press(int card)
    {
        const POINT p = kCardCentre[card - 1];
        SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    // The point is relative to the client area: (50, 50) is inside the window and (600, 300)
    // outside it.
    void Release(int x, int y) { SendMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void DoubleClick(int card)
    {
        const POINT p = kCardCentre[card - 1];
        SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    void Command(int id)
    {
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window_, id)));
    }
    // Drags the card and drops it outside the window on hex (x, y).
    void DragTo(int card, int x, int y)
    {
        // The hex stays set after the drop, so a later release off the map needs gDropX put back
        // to -1.
        gDropX = x;
        gDropY = y;
        Press(card);
        Release(600, 300);
    }
    static const Label& L(unsigned slot) { return GetLabelTable()[slot]; }

    HWND frame_ = nullptr;
    HWND client_ = nullptr;
    HWND window_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(LabelWindowTest, OpensOnPartyCardsAndSwitchesKinds)
{
    ASSERT_TRUE(Open());
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, kLabelPictureWidth);
    EXPECT_EQ(client.bottom, kLabelPictureHeight);
    char title[64];
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_EQ(std::string(title), "ラベル表");
    EXPECT_EQ(GetLabelWindowKind(), 0);
    EXPECT_EQ(IsDlgButtonChecked(window_, kIdLabelPartyKind), BST_CHECKED);
    EXPECT_EQ(HitLabelCard(window_, POINT{124, 48}), 1);
    EXPECT_EQ(HitLabelCard(window_, POINT{374, 138}), 4);
    EXPECT_EQ(HitLabelCard(window_, POINT{5, 5}), 0) << "white is no card";

    Press(3);
    EXPECT_TRUE(IsLabelDragging());
    EXPECT_EQ(GetLabelWindowCard(), 3);
    Release(50, 50);
    EXPECT_FALSE(IsLabelDragging()) << "released inside: no effect";
    // Changing the kind moves the selection from card 3 back to card 1.
    Command(kIdLabelHexKind);
    EXPECT_EQ(GetLabelWindowKind(), 1);
    EXPECT_EQ(GetLabelWindowCard(), 1);
    Press(2);
    Release(50, 50);
    EXPECT_EQ(GetLabelWindowCard(), 2);
    // A refresh with wParam 1 also resets the selection, here from card 2 to card 1.
    SendMessageA(window_, UM_REFRESH, 1, 0);
    EXPECT_EQ(GetLabelWindowCard(), 1);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(LabelWindowTest, ReopensAfterCloseAndEndsDragOnLostCapture)
{
    ASSERT_TRUE(Open());
    Press(1);
    ASSERT_TRUE(IsLabelDragging());
    // Sent by hand, with the window that gains the capture in lParam, as the system would do.
    SendMessageA(window_, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame_));
    EXPECT_FALSE(IsLabelDragging()) << "the capture went elsewhere";
    SendMessageA(window_, WM_CLOSE, 0, 0);
    if (IsWindow(window_))
        SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(GetChildWindowState(kChildLabels), kChildClosed);
    ASSERT_TRUE(Open());
    EXPECT_EQ(HitLabelCard(window_, kCardCentre[3]), 4) << "the picture is made again";
}

// Destroyed as an icon, the window is remembered iconic and its place is
// stored too: the one it returns to, not the icon's.
TEST_F(LabelWindowTest, AnIconClosedIsRememberedIconicWithItsPlace)
{
    Settings* settings = GetSettings();
    // A known starting value, so that 24 and 18 below can only have been stored by the closing.
    settings->points[kChildLabels] = WindowPoint{-1, -1, kChildOpen};
    ASSERT_TRUE(Open());
    // Moved before it is minimized: from then on the window's rectangle is the icon's, and the
    // place must come from the restored position.
    SetWindowPos(window_, nullptr, 24, 18, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window_));
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(GetChildWindowState(kChildLabels), kChildIconic);
    EXPECT_EQ(settings->points[kChildLabels].x, 24);
    EXPECT_EQ(settings->points[kChildLabels].y, 18);
}

TEST_F(LabelWindowTest, DraggingCardsSticksLabels)
{
    ASSERT_TRUE(Open());
    // Nation 1's party cards 1 to 4 use slots 0 to 3, its hex cards start at slot 4 and its
    // victory cards at slot 8; card 2 is therefore slot 1.
    DragTo(2, 3, 3);
    EXPECT_FALSE(IsLabelDragging());
    // The unary plus turns the field into a plain integer, which EXPECT_EQ can take and print as a
    // number.
    EXPECT_EQ(+L(1).target, 3u) << "party 2 + 1";
    DragTo(3, 4, 4);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "ラベル|部隊が存在しません。");
    EXPECT_EQ(+L(2).target, unsigned{kLabelTargetFree});
    // 0x02 leaves only nation 2's bit, so nation 1 no longer sees the hex. Party 41 stands there,
    // so the drop is not refused for an empty hex.
    GetMapHex(9, 9)->visibility = 0x02;
    DragTo(4, 9, 9);
    EXPECT_EQ(gBoxes.size(), 1u) << "an unseen hex: silently nothing";
    EXPECT_EQ(+L(3).target, unsigned{kLabelTargetFree});
    gDropX = -1;
    Press(4);
    Release(600, 300);
    EXPECT_FALSE(IsLabelDragging()) << "off the map: no effect";

    Command(kIdLabelHexKind);
    DragTo(1, 7, 8);
    EXPECT_EQ(+L(4).target, unsigned{kLabelTargetHex}) << "a plain-hex label";
    DragTo(2, 6, 6);
    // A building's index is stored without the + 1 of parties, so 0 is a real target and a free
    // slot is known only by kLabelTargetFree.
    EXPECT_EQ(+L(5).target, 0u) << "building 0";
    SaveWindowShot(window_, "label_window_hex.bmp");
    Command(kIdLabelPartyKind);
    SaveWindowShot(window_, "label_window_party.bmp");
}

TEST_F(LabelWindowTest, VictoryCardsAndDeleting)
{
    ASSERT_TRUE(Open());
    Command(kIdLabelVictoryKind);
    // The refusal comes at the press, so no drag starts. Press, double click and delete give one
    // box each, three in all.
    Press(1);
    EXPECT_FALSE(IsLabelDragging());
    DoubleClick(2);
    Command(kIdLabelDelete);
    const std::string local =
        "ラベル|シングルゲームでは勝利条件ラベルの貼り替えや書き換えはできません。";
    ASSERT_EQ(gBoxes.size(), 3u);
    EXPECT_EQ(gBoxes[0], local);
    EXPECT_EQ(gBoxes[1], local);
    EXPECT_EQ(gBoxes[2], "ラベル|勝利条件ラベルは削除できません。");

    gBoxes.clear();
    Command(kIdLabelPartyKind);
    // With an empty slot there is only the notice and no question.
    Command(kIdLabelDelete);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "ラベル|削除するデータがありません");
    DragTo(1, 3, 3);
    gBoxes.clear();
    // Both deletions ask, so two boxes are expected: the first answered No keeps target 3 (party 2
    // + 1), the second frees the slot.
    gBoxAnswer = IDNO;
    Command(kIdLabelDelete);
    EXPECT_EQ(+L(0).target, 3u) << "answered No";
    gBoxAnswer = IDYES;
    Command(kIdLabelDelete);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1], "ラベル|このラベルの情報を削除しますか？");
    EXPECT_EQ(+L(0).target, unsigned{kLabelTargetFree});
}

TEST_F(LabelWindowTest, NetworkVictoryCardOnce)
{
    // The hook table is global, so it is copied whole and put back at the end.
    const NetPlayHooks saved = gNetPlayHooks;
    gNetPlayHooks.GetOwnPlayerIndex = SlotZero;
    for (int i = 0; i < 4; ++i)
        GetNationTable()[i].controller = static_cast<uint8_t>(kControllerNetwork + i);
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabels = 1;
    // Target 0 asks for a label on an own party, 1 for one on an own building.
    GetGameHeader()->victoryLabelTarget = 0;
    ASSERT_TRUE(Open());
    Command(kIdLabelVictoryKind);
    Press(2);
    EXPECT_FALSE(IsLabelDragging()) << "only card 1 is shown";
    // Party 41 is on a visible hex, so this refusal shows a box, unlike the silent one for an
    // unseen hex.
    DragTo(1, 9, 9);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "ラベル|自国以外の部隊に勝利条件ラベルは貼れません。");
    EXPECT_EQ(IsLabelSlotUsed(2, 1, 0), 0);
    DragTo(1, 3, 3);
    EXPECT_EQ(IsLabelSlotUsed(2, 1, 0), 1);
    // Once stuck, the label refuses both the drag and the comment edit: two more boxes make three,
    // and no dialog opens.
    Press(1);
    DoubleClick(1);
    ASSERT_EQ(gBoxes.size(), 3u);
    EXPECT_EQ(gBoxes[1], "ラベル|一度貼り付けたラベルは貼り替えできません。");
    EXPECT_EQ(gBoxes[2], gBoxes[1]);
    EXPECT_TRUE(gDialogs.empty());
    SaveWindowShot(window_, "label_window_network_victory.bmp");
    gNetPlayHooks = saved;
}

TEST_F(LabelWindowTest, NetworkWithoutVictoryLabelsFallsBackToPartyCards)
{
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabels = 0;
    ASSERT_TRUE(Open());
    // Kind 2 stays while the window is hidden, and showing it again brings the fall-back to kind
    // 0. The command is sent straight to the window, so a disabled button cannot hold it back.
    ShowWindow(window_, SW_HIDE);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(kIdLabelVictoryKind, BN_CLICKED), 0);
    EXPECT_EQ(GetLabelWindowKind(), 2);
    ShowWindow(window_, SW_SHOW);
    EXPECT_EQ(GetLabelWindowKind(), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, kIdLabelVictoryKind)));
    EXPECT_EQ(IsDlgButtonChecked(window_, kIdLabelPartyKind), BST_CHECKED);
}

TEST_F(LabelWindowTest, CommentDialogEditsTheCard)
{
    ASSERT_TRUE(Open());
    gNewComment = "前線の要";
    // No label has been stuck yet: the comment belongs to the card's slot and can be written while
    // its target is free.
    DoubleClick(2);
    ASSERT_EQ(gDialogs.size(), 1u);
    EXPECT_EQ(gDialogs[0], "#10003");
    EXPECT_EQ(gCommentLimit, kLabelCommentChars);
    EXPECT_STREQ(L(1).comment, "前線の要");
    gNewComment = nullptr;
    DoubleClick(2);
    EXPECT_STREQ(L(1).comment, "前線の要") << "Cancel keeps it";
}

TEST_F(LabelWindowTest, VictoryLabelCheckAtTurnsNineAndTen)
{
    // The core's check shows its boxes through the program's notices.
    GameUiPort* previousUi = SetGameUi(GetWin32GameUi());
    GetGameModeBlock()->localGame = 0;
    GetGameHeader()->victoryLabels = 1;
    GetGameHeader()->victoryLabelTarget = 0;
    // Turn 9 only warns and returns 1; turn 10 returns 0 while the label is missing.
    GetGameHeader()->turn = 9;
    EXPECT_EQ(CheckVictoryLabelPasted(0), 1);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0],
              "Korvan II|次のターン終了までに勝利条件ラベルを自国の部隊に貼り付けてください。");
    GetGameHeader()->turn = 10;
    GetGameHeader()->victoryLabelTarget = 1;
    EXPECT_EQ(CheckVictoryLabelPasted(0), 0);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1], "Korvan II|勝利条件ラベルを自国の建物に貼り付けてください。");
    EXPECT_TRUE(gDialogs.empty());
    // With argument 1 instead of 0 the same failed check opens a dialog.
    EXPECT_EQ(CheckVictoryLabelPasted(1), 0);
    ASSERT_EQ(gDialogs.size(), 1u);
    EXPECT_EQ(gDialogs[0], "#153") << "the surrender notice";
    // Slot 8 is nation 1's first victory card. Target 0 means building 0, so the label counts as
    // stuck and no second dialog comes.
    GetLabelTable()[8].target = 0;
    EXPECT_EQ(CheckVictoryLabelPasted(1), 1);
    EXPECT_EQ(gDialogs.size(), 1u);
    SetGameUi(previousUi);
}

TEST_F(LabelWindowTest, LocalVictoryCardsScreenshot)
{
    // Filled in by hand because a local game refuses to stick victory labels through the window.
    Label& v = GetLabelTable()[8];
    std::strcpy(v.name, "Blue City");
    v.target = 0;
    v.x = 6;
    v.y = 6;
    v.isHexLabel = 1;
    v.subject = kBuildingCity;
    v.owner = 1;
    v.income = 300;
    v.vision = 3;
    std::strcpy(v.comment, "首都を守れ");
    // Copied before broken is set, so the picture shows card 1 whole and card 2 broken.
    GetLabelTable()[9] = v;
    GetLabelTable()[9].broken = 1;
    ASSERT_TRUE(Open());
    Command(kIdLabelVictoryKind);
    SaveWindowShot(window_, "label_window_victory.bmp");
    EXPECT_EQ(HitLabelCard(window_, kCardCentre[0]), 1);
}

} // namespace

// The party dialogs: the replenish rule asking through the real question
// dialog, the delegated question accepting itself, the details card's values
// and the weapon texts it shares with the weapon windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/party_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/party_panels.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/economy.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "model/phases.h"
#include "program_test_support.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// Folder that SetUp installs as the program folder before any table, map graphic or icon is
// loaded.
std::string PartyDistFolder()
{
    return program_test::DistProgramFolder();
}

struct PartyDialogSeen {
    std::string name;
    std::string machines, cost, funds, partyName;
    SIZE client = {0, 0};
};

// One entry for each dialog that reached the hook since the last clear. Tests read an empty list
// as proof that no question or card was opened.
std::vector<PartyDialogSeen> gPartySeen;
// Message and parameter the hook posts to a dialog. By default they press OK; a test swaps in the
// cancel button, or WM_TIMER with the replenish timer's id.
UINT gPartyAnswer = WM_COMMAND;
WPARAM gPartyAnswerParam = IDC_PARTY_OK;
const char* gPartyShot = nullptr;

// The buffer starts empty, so a dialog without the control gives an empty string. That lets the
// same hook read the details card, which is not a replenish question. Texts over 63 bytes are cut.
std::string ItemText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Takes its copy of the texts and the client size first, while the dialog still exists, and
// answers last. The answer is posted, not sent, so this hook returns before the dialog handles it
// and closes through its own message handling.
void AnswerPartyDialog(HWND dialog, const char* name)
{
    PartyDialogSeen seen;
    seen.name = name;
    seen.machines = ItemText(dialog, IDC_REPLENISH_MACHINES);
    seen.cost = ItemText(dialog, IDC_REPLENISH_COST);
    seen.funds = ItemText(dialog, IDC_REPLENISH_FUNDS);
    seen.partyName = ItemText(dialog, IDC_REPLENISH_PARTY_NAME);
    RECT client;
    GetClientRect(dialog, &client);
    seen.client = SIZE{client.right, client.bottom};
    gPartySeen.push_back(seen);
    SaveWindowShot(dialog, gPartyShot);
    PostMessageA(dialog, gPartyAnswer, gPartyAnswerParam, 0);
}

// The port as the program fills it for the replenish question.
struct ReplenishThroughDialog : GameUiPort {
    // The leading :: picks the free function; without it the call would look up this method's own
    // name. The first argument is dropped and the dialog gets no owner window.
    int ShowReplenish(int, const ReplenishRequest* request) override
    {
        return ::ShowReplenish(nullptr, request);
    }
};

// Row of the weapon table used by the test party. SetUp fixes its replenish count and price, so
// the expected costs don't depend on the loaded table.
const unsigned kTankWeapon = 66;

// The replenish request's block: counted, or never to be had.
int gBlocksAsked = 0;
HGLOBAL CountedBlock(UINT flags, SIZE_T bytes)
{
    ++gBlocksAsked;
    return GlobalAlloc(flags, bytes);
}
// Counts as well, so a test can tell a block that was asked for and refused from one that was
// never asked for.
HGLOBAL NoBlock(UINT, SIZE_T)
{
    ++gBlocksAsked;
    return nullptr;
}

struct PartyBox {
    std::string text, caption;
};
std::vector<PartyBox> gPartyBoxes;
// A null caption is kept as "(null)" to tell it from an empty one, while a null text is stored as
// empty. Answering IDOK lets the caller go on without a person.
int RecordPartyBox(HWND, const char* text, const char* caption, UINT)
{
    gPartyBoxes.push_back({text ? text : "", caption ? caption : "(null)"});
    return IDOK;
}

// Fixture with real tables and graphics but a replaced UI port and dialog hook. Nation 1 is
// acting, and its funds and controller are in row 0 of the nation table. The hooks, the port and
// the delegate flag are program-wide, so TearDown puts them back for the next test.
class PartyDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gPartySeen.clear();
        gPartyAnswer = WM_COMMAND;
        gPartyAnswerParam = IDC_PARTY_OK;
        gPartyShot = nullptr;
        SetModalDialogHook(AnswerPartyDialog);
        previous_ = SetGameUi(&port_);
        // Kept in the fixture's own buffer, so the old folder can be restored whatever
        // SetProgramFolder does to the string GetProgramDir returned.
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(PartyDistFolder().c_str());
        // Has to come before the header, nation and weapon accesses below. A failed ASSERT here
        // skips the test body, but GoogleTest still runs TearDown.
        ASSERT_EQ(AllocGameData(), 1);
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadGamePalette(nullptr);
        ASSERT_TRUE(LoadPartyIcons());
        GameHeader* header = GetGameHeader();
        header->currentNation = 1;
        header->turn = 2;
        Nation* nations = GetNationTable();
        for (int i = 0; i < 4; ++i)
            nations[i].controller = kControllerHuman;
        Weapon& tank = GetWeaponTable()[kTankWeapon];
        // At most two machines are added at 75 each, so a full replenish costs 150.
        tank.replenishCount = 2;
        tank.price = 75;
    }

    void TearDown() override
    {
        SetReplenishBlockAllocator(nullptr);
        SetMessageBoxHook(nullptr);
        ClearDelegateFlag();
        ResetChildWindowManager();
        FreePartyIcons();
        FreeMapGraphics();
        FreeGameData();
        SetProgramFolder(savedFolder_);
        // port_ is a member of the fixture, so the program must stop pointing at it before the
        // fixture is destroyed.
        SetGameUi(previous_);
        SetModalDialogHook(nullptr);
    }

    // Refills slot 2, which is among nation 1's parties, and returns a reference into the table
    // itself, so tests see what ReplenishParty changes. Clearing first removes what an earlier
    // case left. No map hex is linked to the party.
    static Party& Tank(uint8_t machines)
    {
        Party& party = GetPartyTable()[2];
        ClearParty(&party);
        std::strcpy(party.name, "Iron 3");
        party.weapon = kTankWeapon;
        party.machines = machines;
        party.x = 6;
        party.y = 7;
        party.morale = 20;
        party.fuel = GetWeaponTable()[kTankWeapon].fuel;
        party.ammunition = 3;
        return party;
    }

    ReplenishThroughDialog port_;
    GameUiPort* previous_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

// The machines added are the smallest of the weapon's count of 2, the room left up to 10, and what
// the funds pay for. With 7 machines and funds of 100, 100 / 75 gives 1, so 8 machines and 25
// left. With funds of 74, or with 10 machines already, nothing can be added and no question is
// asked. Cancelling returns 0 and costs nothing.
TEST_F(PartyDialogsTest, ReplenishRuleAsksThroughTheDialog)
{
    struct Case {
        uint8_t machines;
        uint32_t funds;
        WPARAM answer;
        int result;
        uint8_t machinesAfter;
        uint32_t fundsAfter;
        const char* shown; // the machines line, null when no question
        const char* cost;
    };
    // The expected texts include the padding: machine numbers are right-aligned in two places and
    // the cost in six.
    const Case cases[] = {
        {7, 10000, IDC_PARTY_OK, 1, 9, 10000 - 150, " 7→ 9", "   150"},
        {7, 100, IDC_PARTY_OK, 1, 8, 25, " 7→ 8", "    75"},
        {7, 74, IDC_PARTY_OK, 0, 7, 74, nullptr, nullptr},
        {9, 10000, IDC_PARTY_OK, 1, 10, 10000 - 75, " 9→10", "    75"},
        {10, 10000, IDC_PARTY_OK, 0, 10, 10000, nullptr, nullptr},
        {4, 10000, IDC_PARTY_CANCEL, 0, 4, 10000, " 4→ 6", "   150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.machines));
        gPartySeen.clear();
        Party& party = Tank(c.machines);
        GetNationTable()[0].funds = c.funds;
        GetNationTable()[0].marketRate = 150; // not applied to replenishing
        gPartyAnswerParam = c.answer;
        EXPECT_EQ(ReplenishParty(kOwnerMainWindow, 2), c.result);
        EXPECT_EQ(party.machines, c.machinesAfter);
        EXPECT_EQ(GetNationTable()[0].funds, c.fundsAfter);
        if (!c.shown) {
            EXPECT_TRUE(gPartySeen.empty());
            continue;
        }
        // Fatal on purpose: the lines below index entry 0, which must exist.
        ASSERT_EQ(gPartySeen.size(), 1u);
        EXPECT_EQ(gPartySeen[0].name, "ReplenshDialogBox");
        EXPECT_EQ(gPartySeen[0].machines, std::string(c.shown));
        EXPECT_EQ(gPartySeen[0].cost, c.cost);
        EXPECT_EQ(gPartySeen[0].partyName, "Iron 3");
    }
}

// The hook posts the timer message itself instead of pressing OK, so the test needn't wait for the
// real interval. The outcome is that of an accepted question: 5 + 2 = 7 machines.
TEST_F(PartyDialogsTest, ReplenishQuestionOfADelegatedNationAcceptsItself)
{
    ToggleDelegateFlag();
    ASSERT_TRUE(GetDelegateFlag());
    Party& party = Tank(5);
    GetNationTable()[0].funds = 1000;
    gPartyAnswer = WM_TIMER;
    gPartyAnswerParam = kReplenishTimerId;
    gPartyShot = "replenish-dialog.bmp";
    EXPECT_EQ(ReplenishParty(kOwnerMainWindow, 2), 1);
    EXPECT_EQ(party.machines, 7);
    ASSERT_EQ(gPartySeen.size(), 1u);
    // Read before the answer was posted, so the dialog shows the balance that accepting would
    // leave, 1000 - 150 = 850, right-aligned in ten places.
    EXPECT_EQ(gPartySeen[0].funds, "       850");
}

// The question reads the request from a block of its own; without that
// block, error 121 and nothing is replenished or paid.
TEST_F(PartyDialogsTest, ReplenishQuestionHasItsOwnBlockOrAsksNothing)
{
    gBlocksAsked = 0;
    gPartyBoxes.clear();
    SetMessageBoxHook(RecordPartyBox);
    Party& party = Tank(5);
    GetNationTable()[0].funds = 1000;
    SetReplenishBlockAllocator(CountedBlock);
    EXPECT_EQ(ReplenishParty(kOwnerMainWindow, 2), 1);
    EXPECT_EQ(gBlocksAsked, 1);
    ASSERT_EQ(gPartySeen.size(), 1u);
    EXPECT_EQ(gPartySeen[0].machines, " 5→ 7");
    EXPECT_EQ(gPartySeen[0].funds, "       850");
    EXPECT_EQ(party.machines, 7);
    EXPECT_TRUE(gPartyBoxes.empty());

    // Second half: the machines go back to 5 but the funds are left as the first half ended, at
    // 850. The unchanged 850 below therefore means nothing was paid this time.
    gBlocksAsked = 0;
    gPartySeen.clear();
    party.machines = 5;
    SetReplenishBlockAllocator(NoBlock);
    EXPECT_EQ(ReplenishParty(kOwnerMainWindow, 2), 0);
    // One request only: a refused block is not asked for again.
    EXPECT_EQ(gBlocksAsked, 1);
    EXPECT_TRUE(gPartySeen.empty());
    EXPECT_EQ(party.machines, 5);
    EXPECT_EQ(GetNationTable()[0].funds, 850u);
    ASSERT_EQ(gPartyBoxes.size(), 1u);
    EXPECT_EQ(gPartyBoxes[0].text, "メモリーを確保できません。");
    EXPECT_EQ(gPartyBoxes[0].caption, "ReplenshDialogBox");
}

// Same rule and same numbers, 3 + 2 = 5, but the controller decides that the dialog is skipped and
// the replenishing simply happens.
TEST_F(PartyDialogsTest, ComputerNationReplenishesWithoutAQuestion)
{
    GetNationTable()[0].controller = kControllerComputer;
    Party& party = Tank(3);
    GetNationTable()[0].funds = 1000;
    EXPECT_EQ(ReplenishParty(kOwnerMainWindow, 2), 1);
    EXPECT_EQ(party.machines, 5);
    EXPECT_TRUE(gPartySeen.empty());
}

TEST_F(PartyDialogsTest, DetailsCardOpensOverItsBackgroundAndCloses)
{
    // Compiles only while ShowPartyDetails matches the opener type, which is how the card is
    // plugged into code that opens it through a pointer.
    const PartyDetailsOpener opener = ShowPartyDetails;
    Tank(8);
    gPartyShot = "party-details.bmp";
    opener(nullptr, 2);
    ASSERT_EQ(gPartySeen.size(), 1u);
    EXPECT_EQ(gPartySeen[0].name, "PartyDetailsDialogBox");
    EXPECT_GE(gPartySeen[0].client.cx, 400);
    EXPECT_GE(gPartySeen[0].client.cy, 300 + kPartyDetailsButtonRow);

    gPartySeen.clear();
    gPartyShot = nullptr;
    // Two ways of naming no party: a slot whose weapon is kNoWeapon, and kPartyCount, an id that
    // belongs to no party.
    GetPartyTable()[2].weapon = kNoWeapon;
    ShowPartyDetails(nullptr, 2);
    ShowPartyDetails(nullptr, kPartyCount);
    EXPECT_TRUE(gPartySeen.empty()) << "an empty slot or no party opens nothing";
}

// Each rectangle covers one value on the card, in card pixels, and the test counts text colours
// inside it. Two machines are red, while 9 and 10 are black; a morale of 6 is red, while 25 and 30
// are not. The exact limits between them are not pinned here.
TEST_F(PartyDialogsTest, DetailsValuesAndTheirColours)
{
    const RECT machines = {358, 27, 389, 39};
    const RECT morale = {442, 27, 472, 39};
    const RECT name = {358, 11, 470, 26};
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF black = RGB(0, 0, 0);
    struct Case {
        uint8_t machines, morale;
        bool machinesRed, moraleRed;
    };
    for (const Case& c :
         {Case{2, 30, true, false}, Case{10, 6, false, true}, Case{9, 25, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.machines));
        Party& party = Tank(c.machines);
        party.morale = c.morale;
        display_test::Canvas canvas(kPartyDetailsWidth, kPartyDetailsHeight);
        PaintPartyDetails(canvas.Dc(), 2, nullptr);
        EXPECT_GT(canvas.Count(name, black), 10) << "the party's name";
        EXPECT_EQ(canvas.Count(machines, red) > 0, c.machinesRed);
        EXPECT_EQ(canvas.Count(machines, black) > 0, !c.machinesRed);
        EXPECT_EQ(canvas.Count(morale, red) > 0, c.moraleRed);
    }
    // An empty slot paints nothing.
    GetPartyTable()[2].weapon = kNoWeapon;
    // A new canvas is white, so a white count equal to the full area means that no coloured pixel
    // was drawn.
    display_test::Canvas empty(kPartyDetailsWidth, kPartyDetailsHeight);
    PaintPartyDetails(empty.Dc(), 2, nullptr);
    const RECT all = {0, 0, kPartyDetailsWidth, kPartyDetailsHeight};
    EXPECT_EQ(empty.Count(all, RGB(255, 255, 255)), kPartyDetailsWidth * kPartyDetailsHeight);
}

// The twin for a dialog's control draws what DrawValueGauge draws at (0, 0)
// of the control: the gauge cell of the value's column and the row.
TEST_F(PartyDialogsTest, GaugeDrawnIntoAControlAsIntoItsContext)
{
    HBITMAP gauge = LoadBitmapResource(kValueGaugeBitmap, nullptr);
    ASSERT_TRUE(gauge);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // Visible and topmost because the test reads pixels back from the control's own context, and
    // GetPixel can't read points outside the visible clipping region.
    HWND dialog = CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, 40, 40, 200,
                                  80, nullptr, nullptr, instance, nullptr);
    ASSERT_TRUE(dialog);
    HWND control = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 20, dialog,
                                   reinterpret_cast<HMENU>(600), instance, nullptr);
    ASSERT_TRUE(control);
    // Gets the first painting done now, so that it can't cover the gauge later.
    UpdateWindow(dialog);
    struct Case {
        unsigned value;
        int row;
    };
    for (const Case& c : {Case{10, 0}, Case{70, 1}, Case{255, 0}}) {
        SCOPED_TRACE(c.value);
        DrawValueGaugeInControl(dialog, 600, c.value, c.row, gauge);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and a
        // picture compatible with that would lose the colours.
        HBITMAP picture = CreateCompatibleBitmap(screen, 90, 20);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, picture);
        DrawValueGauge(memory, 0, 0, c.value, c.row, gauge);
        HDC dc = GetDC(control);
        int differ = 0;
        // Only the 16 x 16 cell from x = 23 is compared, because outside it the control and the
        // memory picture have different backgrounds.
        for (int y = 0; y < 16; ++y)
            for (int x = 23; x < 23 + 16; ++x)
                differ += (GetPixel(dc, x, y) & 0xFFFFFF) != (GetPixel(memory, x, y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
        // Equal pictures could also both be blank, so the cell must differ from the dialog face
        // colour somewhere.
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 23; x < 23 + 16; ++x)
                inked += (GetPixel(dc, x, y) & 0xFFFFFF) != (GetSysColor(COLOR_3DFACE) & 0xFFFFFF);
        EXPECT_GT(inked, 0) << "the cell is drawn";
        ReleaseDC(control, dc);
        // The picture has to leave the context before it is deleted; GDI does not delete a bitmap
        // that is still selected.
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
    }
    DrawValueGaugeInControl(dialog, 601, 10, 0, gauge); // no such control: nothing
    DestroyWindow(dialog);
    DeleteObject(gauge);
}

TEST_F(PartyDialogsTest, WeaponTexts)
{
    char out[160];
    struct Text {
        unsigned flags;
        const char* expected;
    };
    // Bit 0x01 decides whether supply is possible at all. Bit 0x08 only widens the text when 0x01
    // is set too, so 0x08 alone reads like 0x00.
    for (const Text& t : {Text{0x00, "補給できません。"}, Text{0x08, "補給できません。"},
                          Text{0x01, "収納中の時、補給可能です。"},
                          Text{0x09, "収納中の時か、補給車の回りで、補給可能です。"}})
        EXPECT_EQ(FormatSupplyText(t.flags, out, sizeof out), std::string(t.expected)) << t.flags;

    Weapon* w = GetWeaponTable();
    // The river-crossing part of bit 0x80 appears for move type 1 but not for 0: flags 0x81 give
    // both actions for weapon 200 and only occupation for weapon 201.
    w[200].moveType = 1;
    w[201].moveType = 0;
    struct Action {
        unsigned flags, weapon;
        const char* expected;
    };
    for (const Action& a :
         {Action{0x00, 200, ""}, Action{0x01, 200, "占領が、可能です。"},
          Action{0x80, 200, "渡河が、可能です。"}, Action{0x81, 200, "占領・渡河が、可能です。"},
          Action{0x80, 201, ""}, Action{0x81, 201, "占領が、可能です。"}})
        EXPECT_EQ(FormatTerrainActionText(a.flags, out, sizeof out, a.weapon),
                  std::string(a.expected))
            << a.flags << " " << a.weapon;

    EXPECT_EQ(std::string(FormatBoardingText(0, out, sizeof out)), "");
    EXPECT_EQ(FormatBoardingText(0x05, out, sizeof out),
              std::string("空母・輸送機に、搭乗可能です。"));

    // A carrier of type 3 (bit 0x04) with one infantry and two ground weapons
    // boarding it, and nothing else.
    for (int id = 0; id < kWeaponSlots; ++id)
        w[id].carrierKinds = 0;
    w[10].weaponType = 18;
    w[10].carrierKinds = 0x04;
    // Types 6 and 9 both count as ground weapons, and the text must name that group once. Only
    // this weapon also has bit 0x01, the one for carrier type 13, so that carrier lists ground
    // weapons without infantry.
    w[11].weaponType = 6;
    w[11].carrierKinds = 0x04 | 0x01;
    w[12].weaponType = 9;
    w[12].carrierKinds = 0x04;
    EXPECT_EQ(FormatCarryText(3, out, sizeof out, 2),
              std::string("地上部隊・歩兵が、2部隊搭載可能です。"));
    // A count of 0 leaves the number out of the sentence.
    EXPECT_EQ(FormatCarryText(3, out, sizeof out, 0),
              std::string("地上部隊・歩兵が、部隊搭載可能です。"));
    EXPECT_EQ(FormatCarryText(13, out, sizeof out, 4),
              std::string("地上部隊が、4部隊搭載可能です。"));
    EXPECT_EQ(std::string(FormatCarryText(14, out, sizeof out, 4)), "") << "nothing boards it";
    EXPECT_EQ(std::string(FormatCarryText(6, out, sizeof out, 4)), "") << "not a carrier";
    char tiny[6];
    FormatCarryText(3, tiny, sizeof tiny, 2);
    // Checks only that a text too long for six bytes still ends inside the buffer, not where it is
    // cut.
    EXPECT_LT(std::strlen(tiny), sizeof tiny);

    struct Column {
        unsigned value;
        int column;
    };
    // Both sides of each limit: 20 to 59 is column 1, 60 to 99 is column 2, and column 0 serves
    // values below 20 as well as 100 and above.
    for (const Column& c : {Column{0, 0}, Column{19, 0}, Column{20, 1}, Column{59, 1},
                            Column{60, 2}, Column{99, 2}, Column{100, 0}, Column{255, 0}})
        EXPECT_EQ(GetValueGaugeColumn(c.value), c.column) << c.value;
}

} // namespace

// The retirement table over a running game of the built-in map: Blue's
// parties listed under the eight header buttons, rows chosen by clicks on
// the list as a person makes them, the counters, sorting by the headers, the
// details card on a double click, and the tables after OK and after Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/party_dialogs.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/invariants.h"
#include "tests/support/window_shot.h"
#include "tests/win32/dialog_driver.h"
#include "tests/win32/running_game_fixture.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;
using win_test::Press;
using win_test::Text;

// Runs the real modal retirement table and drives it from inside through the modal dialog hook.
// Run stores a script and calls ShowRetirement; the hook RunScript then runs the script on the
// open dialog and posts the message that ends it. The scripts are plain function pointers and
// cannot capture, so they leave what they saw in gSeen, and the test checks it after the dialog
// has closed. SetUp resets these globals and builds the parties directly in the game's tables.
const unsigned kTankWeapon = 66;

// The steps a test runs inside the table's modal loop, and what it saw.
using Script = void (*)(HWND dialog);
Script gScript = nullptr;
// The command that ends the table after the script; it counts only while gEndingMessage is
// WM_COMMAND.
WPARAM gEnding = IDC_PARTY_OK;
UINT gEndingMessage = WM_COMMAND;
std::vector<std::string> gTemplates;

// Called for each dialog that opens and told apart by template name: the table gets the script,
// the details card its own OK button, anything else IDOK. Each name is recorded first, so a test
// can check which dialogs appeared and in what order.
void RunScript(HWND dialog, const char* templateName)
{
    const std::string name = templateName ? templateName : "";
    gTemplates.push_back(name);
    if (name == kPartyDetailsTemplate) {
        // Posted, not sent, so that the dialog handles it from its message loop after this
        // function has returned.
        PostMessageA(dialog, WM_COMMAND, IDC_PARTY_OK, 0);
        return;
    }
    if (name != kRetirementTemplate) {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    if (gScript)
        gScript(dialog);
    // The script may have closed the dialog itself. WM_CLOSE carries no id, so its parameter is
    // zero.
    if (IsWindow(dialog))
        PostMessageA(dialog, gEndingMessage, gEndingMessage == WM_COMMAND ? gEnding : 0, 0);
}

// Stands in as the hook while the fixture starts the game, before RunScript takes over.
void AnswerOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

int MessageBoxOk(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

HWND List(HWND dialog)
{
    return GetDlgItem(dialog, IDC_RETIRE_LIST);
}

int Rows(HWND dialog)
{
    return static_cast<int>(SendMessageA(List(dialog), LB_GETCOUNT, 0, 0));
}

// The item data holds the party's id, which stays with the row when the list is sorted.
unsigned PartyOfRow(HWND dialog, int row)
{
    return static_cast<unsigned>(SendMessageA(List(dialog), LB_GETITEMDATA, row, 0));
}

// LB_GETSEL gives a positive number for a chosen row, 0 for one not chosen and -1 for a row that
// does not exist, so only the first counts.
bool Chosen(HWND dialog, int row)
{
    return SendMessageA(List(dialog), LB_GETSEL, row, 0) > 0;
}

std::string RowText(HWND dialog, int row)
{
    // LB_GETTEXT is not told the size of the buffer, so a row with its terminator must stay within
    // these 128 bytes.
    char text[128] = {};
    SendMessageA(List(dialog), LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
    return text;
}

// A click of the left button in the middle of the row, as the mouse sends it.
void ClickRow(HWND dialog, int row, bool twice = false)
{
    RECT r = {};
    // The rectangle is in the list's client coordinates, the same ones the mouse messages carry,
    // so its middle can be used unchanged.
    SendMessageA(List(dialog), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Sent and not posted, so the list has handled the click when ClickRow returns and the script
    // can read the counters at once.
    SendMessageA(List(dialog), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(List(dialog), WM_LBUTTONUP, 0, at);
    if (twice) {
        // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of
        // another button-down, so the full sequence is down, up, double, up.
        SendMessageA(List(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(List(dialog), WM_LBUTTONUP, 0, at);
    }
}

// The header button of the column clicked.
void ClickHead(HWND dialog, int column)
{
    // BM_CLICK presses and releases the button and notifies the dialog before it returns. The ids
    // of the heads follow one another, so column 0 is the first.
    SendDlgItemMessageA(dialog, IDC_RETIRE_FIRST_HEAD + column, BM_CLICK, 0, 0);
}

std::vector<unsigned> ListedParties(HWND dialog)
{
    std::vector<unsigned> ids;
    for (int row = 0; row < Rows(dialog); ++row)
        ids.push_back(PartyOfRow(dialog, row));
    return ids;
}

RECT ClientRectOf(HWND dialog, int id)
{
    RECT r = {};
    HWND control = GetDlgItem(dialog, id);
    GetWindowRect(control, &r);
    // A RECT is two points in a row, so mapping 2 points from the screen turns both corners into
    // the dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// What the scripts saw, checked after the dialog closed.
struct Seen {
    std::string caption;
    std::vector<std::string> heads;
    std::vector<RECT> headRects;
    RECT list = {};
    RECT listClient = {};
    int itemHeight = 0;
    std::vector<std::string> rows;
    // One list of party ids for each sorting step of a script.
    std::vector<unsigned> order[6];
    bool firstChosen = false;
    // The texts of the two counters after successive clicks, kept as shown with their leading
    // blank.
    std::string chosen[4], listed[4];
    std::vector<unsigned> chosenParties;
    std::string cancel;
};
Seen gSeen;

class RetirementDialogTest : public program_test::RunningGameFixture {
protected:
    // The tag names the program folder of these tests.
    RetirementDialogTest() : RunningGameFixture("retirement") {}

    void SetUp() override
    {
        gScript = nullptr;
        gEnding = IDC_PARTY_OK;
        gEndingMessage = WM_COMMAND;
        gTemplates.clear();
        gSeen = Seen{};
        // Both hooks must be in place before the fixture starts, so that a box or dialog opened
        // there is answered and does not wait for a person.
        SetMessageBoxHook(MessageBoxOk);
        SetModalDialogHook(AnswerOk);
        // A fatal failure in the base SetUp only leaves that function; this macro ends this one
        // too, before it touches tables that may not exist.
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        SetModalDialogHook(RunScript);
        // Nation 1 is Blue, the same number StoreInBlueCapital looks for as owner.
        GetGameHeader()->currentNation = 1;
        GetGameHeader()->viewingNation = 1;
        // Blue: four parties on the map (ids 0, 1, 3, 5) and one in its
        // capital (id 2); Red: one (id 40).
        ASSERT_TRUE(AddParty(0, "Alpha", 10, 30, 40, 55));
        // The numbers are machines, morale, fuel and experience. They differ between the parties
        // so that sorting by different heads gives different orders.
        ASSERT_TRUE(AddParty(1, "Bravo", 5, 60, 20, 5));
        ASSERT_TRUE(AddParty(3, "Delta", 8, 45, 90, 99));
        ASSERT_TRUE(AddParty(5, "Echo", 2, 80, 10, 0));
        // Must never be listed or retired, since it belongs to the other nation.
        ASSERT_TRUE(AddParty(40, "Red one", 10, 30, 40, 0));
        ASSERT_TRUE(StoreInBlueCapital(2, "Charlie"));
        char message[256] = "";
        // The tables were written by hand, so they are checked before the dialog works on them.
        ASSERT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
    }

    // Overwrites the table entry of the id and returns it without a place; the caller must set its
    // position and link it to a hex or a building.
    static Party& MakeParty(unsigned id, const char* name, int machines, int morale, int fuel,
                            int experience)
    {
        Party& party = GetPartyTable()[id];
        ClearParty(&party);
        std::memset(party.name, 0, sizeof party.name);
        // Copies the name without a terminator into the cleared field, so the name must fit into
        // party.name.
        std::memcpy(party.name, name, std::strlen(name));
        party.weapon = static_cast<uint8_t>(kTankWeapon);
        party.machines = static_cast<uint8_t>(machines);
        party.morale = static_cast<uint8_t>(morale);
        party.fuel = static_cast<uint16_t>(fuel);
        party.experience = static_cast<uint16_t>(experience);
        // Every cargo slot is marked as empty; a zero would be read as party 0.
        std::memset(party.cargo, kNoParty, sizeof party.cargo);
        std::memset(party.labels, 0xFF, sizeof party.labels);
        return party;
    }

    // The party on the next hex of the map with neither building nor party.
    bool AddParty(unsigned id, const char* name, int machines, int morale, int fuel, int experience)
    {
        // Searches row by row from 2, 2 and takes the first free hex. Each party occupies its hex,
        // so the next call finds another one.
        for (int y = 2; y < kMapSize; ++y) {
            for (int x = 2; x < kMapSize; ++x) {
                MapHex* hex = GetMapHex(x, y);
                if (hex->building != kNoBuilding || hex->party != kNoParty)
                    continue;
                Party& party = MakeParty(id, name, machines, morale, fuel, experience);
                // The place is stored twice, in the party and as its id in the hex, and the two
                // must agree. The hex's id is also what keeps a second party away.
                party.x = static_cast<uint8_t>(x);
                party.y = static_cast<uint8_t>(y);
                hex->party = static_cast<uint8_t>(id);
                return true;
            }
        }
        return false;
    }

    // Puts a party into the first capital owned by nation 1, or returns false when there is none.
    // Such a party takes its place from the building but is not entered in the map hex.
    bool StoreInBlueCapital(unsigned id, const char* name)
    {
        for (unsigned b = 0; b < kBuildingCount; ++b) {
            Building& site = GetBuildingTable()[b];
            if (site.owner != 1 || site.kind != kBuildingCapital)
                continue;
            Party& party = MakeParty(id, name, 10, 30, 40, 10);
            party.x = site.x;
            party.y = site.y;
            // The flag and the building's slot belong together: one says the party is inside, the
            // other says where.
            party.flags = kPartyStowed;
            std::memset(site.parties, kNoParty, sizeof site.parties);
            site.parties[0] = static_cast<uint8_t>(id);
            // Kept so that the test can look at the slot again after the party has been retired.
            capital_ = b;
            return true;
        }
        return false;
    }

    // An entry without a weapon is free, which is how a retired party shows in the table.
    static bool Empty(unsigned id) { return GetPartyTable()[id].weapon == kNoWeapon; }

    // Returns after the dialog has closed, with 1 for OK and 0 for the ways of cancelling the
    // tests use. The script is cleared so that a later dialog does not run it again.
    int Run(Script script)
    {
        gScript = script;
        const int result = ShowRetirement(frame_);
        gScript = nullptr;
        return result;
    }

    unsigned capital_ = kNoBuilding;
};

TEST_F(RetirementDialogTest, ListsTheNationsPartiesUnderItsHeads)
{
    // Ends with Cancel, as this test only looks.
    gEnding = IDC_PARTY_CANCEL;
    Run([](HWND dialog) {
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof caption);
        gSeen.caption = caption;
        for (int column = 0; column < kRetireColumnCount; ++column) {
            gSeen.heads.push_back(Text(dialog, IDC_RETIRE_FIRST_HEAD + column));
            gSeen.headRects.push_back(ClientRectOf(dialog, IDC_RETIRE_FIRST_HEAD + column));
        }
        gSeen.list = ClientRectOf(dialog, IDC_RETIRE_LIST);
        GetClientRect(List(dialog), &gSeen.listClient);
        gSeen.itemHeight = static_cast<int>(SendMessageA(List(dialog), LB_GETITEMHEIGHT, 0, 0));
        for (int row = 0; row < Rows(dialog); ++row)
            gSeen.rows.push_back(RowText(dialog, row));
        gSeen.order[0] = ListedParties(dialog);
        gSeen.firstChosen = Chosen(dialog, 0);
        gSeen.chosen[0] = Text(dialog, IDC_RETIRE_CHOSEN);
        gSeen.listed[0] = Text(dialog, IDC_RETIRE_LISTED);
        gSeen.cancel = Text(dialog, IDC_PARTY_CANCEL);
        SaveWindowShot(dialog, "retirement-table.bmp");
    });
    EXPECT_EQ(gSeen.caption, "退　役　表");
    const std::vector<std::string> heads = {"NO",   "TP",   "部隊名", "兵器名",
                                            "機数", "Ｌｖ", "士気",   "Full"};
    EXPECT_EQ(gSeen.heads, heads);
    EXPECT_EQ(gSeen.cancel, "キャンセル");
    // Side by side, 22 high, the widths of the columns, right above the list.
    ASSERT_EQ(gSeen.headRects.size(), 8u);
    // Each head must begin where the one before it ended, so left moves on to the right edge of
    // the last head checked.
    int left = gSeen.headRects[0].left;
    for (int column = 0; column < kRetireColumnCount; ++column) {
        const RECT& r = gSeen.headRects[column];
        EXPECT_EQ(r.left, left) << column;
        EXPECT_EQ(r.right - r.left, kRetireColumnWidths[column]) << column;
        EXPECT_EQ(r.bottom - r.top, kRetireHeadHeight) << column;
        EXPECT_EQ(r.bottom, gSeen.list.top) << column;
        left = r.right;
    }
    EXPECT_EQ(gSeen.list.left, gSeen.headRects[0].left);
    // Whole rows of at least 18 pixels.
    EXPECT_GE(gSeen.itemHeight, kRetireMinRowHeight);
    // No part of a row may show at the bottom, so the client height has to be an exact multiple of
    // the row height.
    EXPECT_EQ(gSeen.listClient.bottom % gSeen.itemHeight, 0);
    EXPECT_EQ(gSeen.listClient.bottom / gSeen.itemHeight, kRetireVisibleRows);

    // Blue's five parties by NO; the first chosen.
    EXPECT_EQ(gSeen.order[0], (std::vector<unsigned>{0, 1, 2, 3, 5}));
    ASSERT_EQ(gSeen.rows.size(), 5u);
    char rank[8] = "";
    GetPartyRankLetter(0, rank);
    char weapon[17] = {};
    // The name field may fill all 16 bytes without a terminator; the zeroed 17th byte supplies it.
    std::memcpy(weapon, GetWeaponTable()[kTankWeapon].name, 16);
    // The columns are separated by tabs. NO is the id plus one, TP is empty, and then come name,
    // weapon, 10 machines, rank, morale 30 and fuel 40.
    EXPECT_EQ(gSeen.rows[0], std::string("1\t\tAlpha\t") + weapon + "\t10\t" + rank + "\t30\t40\t");
    // Id 5 is shown as 6. The eight characters compared are the digit, two tabs, the four letters
    // and a tab.
    EXPECT_EQ(gSeen.rows[4].substr(0, 8), "6\t\tEcho\t");
    EXPECT_TRUE(gSeen.firstChosen);
    EXPECT_EQ(gSeen.chosen[0], " 1");
    EXPECT_EQ(gSeen.listed[0], " 5");
}

// A click switches one row and leaves the others as they are. Alpha is chosen from the start, so
// the counter goes 2 with Bravo, 3 with Echo, 2 without Alpha and 3 with Charlie.
TEST_F(RetirementDialogTest, ChosenRowsAreRetiredOnOk)
{
    const int result = Run([](HWND dialog) {
        ClickRow(dialog, 1); // Bravo chosen too
        gSeen.chosen[0] = Text(dialog, IDC_RETIRE_CHOSEN);
        // Row 4 is party 5, because no party has id 4 and the rows hold 0, 1, 2, 3 and 5.
        ClickRow(dialog, 4); // Echo
        gSeen.chosen[1] = Text(dialog, IDC_RETIRE_CHOSEN);
        ClickRow(dialog, 0); // Alpha no longer
        gSeen.chosen[2] = Text(dialog, IDC_RETIRE_CHOSEN);
        gSeen.listed[2] = Text(dialog, IDC_RETIRE_LISTED);
        ClickRow(dialog, 2); // Charlie, in the capital
        gSeen.chosen[3] = Text(dialog, IDC_RETIRE_CHOSEN);
        for (int row = 0; row < Rows(dialog); ++row)
            if (Chosen(dialog, row))
                gSeen.chosenParties.push_back(PartyOfRow(dialog, row));
        SaveWindowShot(dialog, "retirement-chosen.bmp");
    });
    EXPECT_EQ(gSeen.chosen[0], " 2");
    EXPECT_EQ(gSeen.chosen[1], " 3");
    EXPECT_EQ(gSeen.chosen[2], " 2");
    EXPECT_EQ(gSeen.listed[2], " 5");
    EXPECT_EQ(gSeen.chosen[3], " 3");
    EXPECT_EQ(gSeen.chosenParties, (std::vector<unsigned>{1, 2, 5}));

    EXPECT_EQ(result, 1);
    EXPECT_FALSE(Empty(0));
    EXPECT_TRUE(Empty(1));
    EXPECT_TRUE(Empty(2));
    EXPECT_FALSE(Empty(3));
    EXPECT_TRUE(Empty(5));
    EXPECT_FALSE(Empty(40));
    // Retiring a stored party must also free its slot in the building, or the slot would name a
    // party that no longer exists.
    EXPECT_EQ(GetBuildingTable()[capital_].parties[0], kNoParty);
    char message[256] = "";
    EXPECT_TRUE(CheckGameInvariants(message, sizeof message)) << message;
}

TEST_F(RetirementDialogTest, CancelEscAndTheCloseBoxLeaveTheTablesAlone)
{
    // Whole copies of the three tables, compared byte by byte below, so a change to any field is
    // noticed.
    std::vector<Party> parties(GetPartyTable(), GetPartyTable() + kPartyCount);
    std::vector<Building> buildings(GetBuildingTable(), GetBuildingTable() + kBuildingCount);
    std::vector<MapHex> hexes(GetMapHexTable(), GetMapHexTable() + kMapSize * kMapSize);
    struct Ending {
        UINT message;
        WPARAM id;
    } const endings[] = {{WM_COMMAND, IDC_PARTY_CANCEL}, {WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}};
    for (const Ending& ending : endings) {
        gEndingMessage = ending.message;
        gEnding = ending.id;
        // The table is opened anew for each ending with two rows clicked, so there is a choice
        // that must be dropped.
        EXPECT_EQ(Run([](HWND dialog) {
                      ClickRow(dialog, 1);
                      ClickRow(dialog, 3);
                  }),
                  0);
        EXPECT_EQ(std::memcmp(parties.data(), GetPartyTable(), sizeof(Party) * kPartyCount), 0);
        EXPECT_EQ(
            std::memcmp(buildings.data(), GetBuildingTable(), sizeof(Building) * kBuildingCount),
            0);
        EXPECT_EQ(std::memcmp(hexes.data(), GetMapHexTable(), sizeof(MapHex) * hexes.size()), 0);
    }
}

// Sorts by one head after another in a single run, so every order also depends on the clicks
// before it.
TEST_F(RetirementDialogTest, HeadsSortTheRowsAndKeepTheChoice)
{
    gEnding = IDC_PARTY_CANCEL;
    Run([](HWND dialog) {
        ClickRow(dialog, 3);  // Delta chosen besides Alpha
        ClickHead(dialog, 4); // 機数: most machines first
        gSeen.order[0] = ListedParties(dialog);
        ClickHead(dialog, 4); // again: the other way
        gSeen.order[1] = ListedParties(dialog);
        ClickHead(dialog, 2); // 部隊名: a new column starts in order
        gSeen.order[2] = ListedParties(dialog);
        ClickHead(dialog, 7); // Full: most fuel first
        gSeen.order[3] = ListedParties(dialog);
        ClickHead(dialog, 5); // Ｌｖ: most experience first
        gSeen.order[4] = ListedParties(dialog);
        SaveWindowShot(dialog, "retirement-sorted.bmp");
        ClickHead(dialog, 0); // NO
        gSeen.order[5] = ListedParties(dialog);
        for (int row = 0; row < Rows(dialog); ++row)
            if (Chosen(dialog, row))
                gSeen.chosenParties.push_back(PartyOfRow(dialog, row));
        gSeen.chosen[0] = Text(dialog, IDC_RETIRE_CHOSEN);
    });
    // Machines are 10, 10, 8, 5 and 2 for parties 0, 2, 3, 1 and 5. The tie between 0 and 2 stays
    // in the order of their ids.
    EXPECT_EQ(gSeen.order[0], (std::vector<unsigned>{0, 2, 3, 1, 5}));
    // The reverse order, from 2 machines up to 10, but the tied parties 0 and 2 are not turned
    // round.
    EXPECT_EQ(gSeen.order[1], (std::vector<unsigned>{5, 1, 3, 0, 2}));
    EXPECT_EQ(gSeen.order[2], (std::vector<unsigned>{0, 1, 2, 3, 5}));
    // Fuel 90, 40, 40, 20 and 10, again with the tie in the order of the ids.
    EXPECT_EQ(gSeen.order[3], (std::vector<unsigned>{3, 0, 2, 1, 5}));
    // Experience 99, 55, 10, 5 and 0: the same order as by fuel, this time without a tie.
    EXPECT_EQ(gSeen.order[4], (std::vector<unsigned>{3, 0, 2, 1, 5}));
    EXPECT_EQ(gSeen.order[5], (std::vector<unsigned>{0, 1, 2, 3, 5}));
    // The choice belongs to the parties and not to the row numbers, so Alpha and Delta are still
    // the chosen ones after six sorts.
    EXPECT_EQ(gSeen.chosenParties, (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(gSeen.chosen[0], " 2");
}

TEST_F(RetirementDialogTest, ADoubleClickOpensThePartysDetails)
{
    gEnding = IDC_PARTY_CANCEL;
    Run([](HWND dialog) { ClickRow(dialog, 3, true); });
    // The exact list shows that the card opened once, after the table, and that no other dialog
    // appeared.
    EXPECT_EQ(gTemplates, (std::vector<std::string>{kRetirementTemplate, kPartyDetailsTemplate}));
}

} // namespace

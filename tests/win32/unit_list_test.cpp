// The unit list over a running game of the built-in map, driven by messages:
// its 40 rows, sorting by header clicks, the buttons' states, the rename
// dialog, the sizing to whole columns and rows, and the colour rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/unit_list.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveWindowShot;

int QuietBox(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

// Also chooses how the rename dialog ends: a name is entered and confirmed with command 20001, an
// empty string cancels with 20002.
std::string gRenameTo;
int gRenameDialogs = 0;
bool gRenameEscFirst = false;
LRESULT gRenameLimit = 0;
std::vector<std::string> gOtherDialogs;
// Tells dialogs apart by template name, so one hook serves the rename dialog, the details card and
// whatever the start of a game brings up. Dialogs other than the rename are listed in
// gOtherDialogs, from which a test sees what a command opened.
void AnswerDialog(HWND dialog, const char* name)
{
    if (name && std::strcmp(name, "PartyNameConvDialogBox") == 0) {
        ++gRenameDialogs;
        // Read before any text is put in, so it is the limit the program gave the edit or left it
        // with.
        gRenameLimit = SendDlgItemMessageA(dialog, IDC_PARTY_NAME_EDIT, EM_GETLIMITTEXT, 0, 0);
        if (gRenameEscFirst)
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // Esc, which ends nothing
        SetDlgItemTextA(dialog, IDC_PARTY_NAME_EDIT, gRenameTo.c_str());
        // Posted, so the dialog ends from its own message loop after the hook returns. The Esc
        // above is sent instead, so that it has been handled before the name is filled in.
        PostMessageA(dialog, WM_COMMAND, gRenameTo.empty() ? 20002 : 20001, 0);
        return;
    }
    // The unit's details card is left as Esc leaves it; any other dialog
    // (the game conditions) is confirmed.
    gOtherDialogs.push_back(name ? name : "");
    const bool details = name && std::strcmp(name, "PartyDetailsDialogBox") == 0;
    PostMessageA(dialog, WM_COMMAND, details ? IDCANCEL : IDOK, 0);
}

HWND CreateUnitListChild()
{
    return CreatePartyWindow();
}

class UnitListTest : public program_test::RunningGameFixture {
protected:
    UnitListTest() : RunningGameFixture("units") {}

    // The sort order outlives the window, so it is reset before and after each test. The nation
    // can be read only once the base SetUp has a game running, and MakeParties needs it.
    void SetUp() override
    {
        gRenameTo.clear();
        gRenameDialogs = 0;
        gRenameEscFirst = false;
        gRenameLimit = 0;
        gOtherDialogs.clear();
        SetMessageBoxHook(QuietBox);
        SetModalDialogHook(AnswerDialog);
        ResetPartyListState();
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        nation_ = GetGameHeader()->currentNation;
        // PartyAt takes 1 from the number, so nation 0 would point far outside the party table.
        ASSERT_TRUE(IsNationNumber(nation_));
        MakeParties();
    }

    // All three names are freed first, since registering a class that an earlier test left behind
    // would fail.
    void RegisterTestClasses(HINSTANCE instance) override
    {
        UnregisterClassA("ZrPartyWinClass", instance);
        UnregisterClassA("CodeDisp", instance);
        UnregisterClassA("SortMenuDisp", instance);
        ASSERT_EQ(RegisterPartyWindowClasses(instance), 1);
        SetChildWindowCreator(kChildUnitList, CreateUnitListChild);
    }

    void TearDown() override
    {
        EndFrame();
        SetChildWindowCreator(kChildUnitList, nullptr);
        RunningGameFixture::TearDown();
        ResetPartyListState();
    }

    // The table holds all nations' parties one after the other. With 40 to a nation, slot 5 of
    // nation 2 is entry 1 * 40 + 5 = 45.
    Party& PartyAt(int slot) { return GetPartyTable()[(nation_ - 1) * kPartiesPerNation + slot]; }

    // The nation's parties replaced by four of known values in slots 2, 5,
    // 11 and 30 (off the map, so the map is not involved).
    void MakeParties()
    {
        for (int i = 0; i < kPartiesPerNation; ++i)
            ClearParty(&PartyAt(i));
        const struct {
            int slot;
            int weapon;
            const char* name;
            int machines, morale, fuel;
            unsigned flags;
        } made[] = {{2, 66, "Kestrel", 10, 30, 40, 0},
                    {5, 1, "Anvil", 2, 6, 10, kPartyActed | kPartyStowed},
                    {11, 66, "Marsh", 6, 18, 20, kPartyAwaitsPlacement},
                    {30, 1, "Birch", 7, 20, 30, 0}};
        for (const auto& m : made) {
            Party& p = PartyAt(m.slot);
            // Copied without the closing zero; the rest of the field stays as ClearParty left it,
            // and that has to be zeros for the names to be read back as strings.
            std::memcpy(p.name, m.name, std::strlen(m.name));
            p.weapon = static_cast<uint8_t>(m.weapon);
            p.machines = static_cast<uint8_t>(m.machines);
            p.morale = static_cast<uint8_t>(m.morale);
            p.fuel = static_cast<uint16_t>(m.fuel);
            p.flags = static_cast<uint16_t>(m.flags);
            p.x = p.y = 255;
        }
    }

    HWND Open()
    {
        EXPECT_EQ(OpenChildWindow(kChildUnitList), 1);
        HWND window = GetChildWindow(kChildUnitList);
        EXPECT_TRUE(IsWindow(window));
        Drain();
        return window;
    }

    static std::string Row(HWND list, int row)
    {
        // LB_GETTEXT is not told the size of the buffer, so this must be longer than the longest
        // row; the rows themselves are built in 160 bytes.
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // The number stops at the first tab and is the slot plus 1: Anvil in slot 5 is shown as 6.
    static int RowSlot(HWND list, int row) { return std::atoi(Row(list, row).c_str()); }

    // The header sorts on the press, so no release is sent.
    static void Click(HWND header, int x, int y)
    {
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Drain();
    }

    unsigned nation_ = 0;
};

TEST_F(UnitListTest, ShowsFortyRowsOfTheListedNation)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    ASSERT_TRUE(list);
    EXPECT_EQ(GetPartyListNation(), nation_);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 40);
    for (int row = 0; row < 40; ++row) {
        // The list is still in slot order here, so row and slot are the same number and the
        // expected text can be built from the party itself.
        PartySlotEntry entry = {static_cast<uint8_t>(row), PartyAt(row).weapon};
        char want[160];
        char word[16] = "";
        if (entry.weapon != kNone8)
            LoadStringA(GetModuleHandleA(nullptr), 22854 + GetPartyStatusRank(PartyAt(row).flags),
                        word, sizeof word);
        // The status word is cut to six bytes, three double-byte characters, which is all the
        // column shows.
        word[6] = '\0';
        FormatPartyRow(nation_, entry, word, want, sizeof want);
        EXPECT_EQ(Row(list, row), want) << row;
    }
    EXPECT_EQ(Row(list, 3), "  4\t------\t-- --\t----------------\t----------------\t--\t--\t--"
                            "\t---\t--\t---");
    // The 14 bytes are the number and a tab, six bytes of status, another tab and the five of the
    // next column. A filled row has no spaces before its number, while the empty row above pads
    // its number to three places.
    EXPECT_EQ(Row(list, 5).substr(0, 14), "6\t\x8d\x73\x93\xae\x8d\xcf\t-- --"); // 行動済
    SaveWindowShot(window, "unit_list.bmp");
}

TEST_F(UnitListTest, HeaderClicksSortAndReverse)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    HWND header = GetDlgItem(window, kUnitListHeaderId);
    RECT client;
    GetClientRect(header, &client);
    // The clicks below go as far as x 415 and would miss the header if it were narrower.
    ASSERT_GT(client.right, 420);

    Click(header, 150, 12); // unit name
    EXPECT_EQ(GetPartyListSortKey(), kColumnUnitName);
    EXPECT_EQ(GetPartyListDescending(), 0);
    EXPECT_EQ(RowSlot(list, 0), 6);  // Anvil
    EXPECT_EQ(RowSlot(list, 1), 31); // Birch
    EXPECT_EQ(RowSlot(list, 2), 3);  // Kestrel
    EXPECT_EQ(RowSlot(list, 3), 12); // Marsh
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);

    Click(header, 150, 12); // the same head reverses
    EXPECT_EQ(GetPartyListDescending(), 1);
    EXPECT_EQ(RowSlot(list, 0), 12);
    EXPECT_EQ(RowSlot(list, 3), 6);
    EXPECT_NE(Row(list, 4).find("\t------\t"), std::string::npos); // empty slots stay last

    Click(header, 415, 12); // machines, the reversed direction kept
    EXPECT_EQ(GetPartyListSortKey(), kColumnMachines);
    EXPECT_EQ(GetPartyListDescending(), 1);
    // Numbers sort the other way round from names: largest first, and smallest first when
    // reversed. The machines 10, 2, 6 and 7 therefore give Anvil, Marsh, Birch, Kestrel.
    EXPECT_EQ(RowSlot(list, 0), 6); // 2 machines first when reversed
    EXPECT_EQ(RowSlot(list, 3), 3);

    Click(header, 150, 1); // above the heads: nothing
    EXPECT_EQ(GetPartyListSortKey(), kColumnMachines);

    Click(header, 5, 12); // slot, reversed: slot 40 first
    // When sorting by slot the empty rows are not kept last; all 40 simply run backwards.
    EXPECT_EQ(RowSlot(list, 0), 40);
    EXPECT_EQ(RowSlot(list, 39), 1);
}

TEST_F(UnitListTest, SortIsKeptWhenReopened)
{
    HWND window = Open();
    Click(GetDlgItem(window, kUnitListHeaderId), 470, 12); // morale
    // Unlike the tool window, this one is destroyed by WM_CLOSE, so the sort must be kept outside
    // it.
    SendMessageA(window, WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(window));
    window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    EXPECT_EQ(GetPartyListSortKey(), kColumnMorale);
    EXPECT_EQ(RowSlot(list, 0), 3); // morale 30
}

TEST_F(UnitListTest, ButtonsFollowTheSelectedRow)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    HWND bar = GetDlgItem(window, kUnitListBarId);
    const struct {
        int row;
        bool enabled;
    } cases[] = {{0, false}, {2, true}, {3, false}, {30, true}};
    for (const auto& c : cases) {
        // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Rows 0
        // and 3 are empty slots, rows 2 and 30 hold units.
        SendMessageA(list, LB_SETCURSEL, c.row, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kUnitListBoxId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        for (int id = IDC_UNIT_LIST_INFO; id <= IDC_UNIT_LIST_SELECT; ++id)
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(bar, id)) != FALSE, c.enabled)
                << "row " << c.row << " button " << id;
    }
}

// A re-sort selects row 0 without a selection change: the buttons keep the
// state of the row chosen before, also when row 0 is now an empty slot; the
// next selection change sets them again.
TEST_F(UnitListTest, ResortLeavesTheButtonsAsTheyWere)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    HWND bar = GetDlgItem(window, kUnitListBarId);
    HWND header = GetDlgItem(window, kUnitListHeaderId);
    auto enabled = [bar] {
        int count = 0;
        for (int id = IDC_UNIT_LIST_INFO; id <= IDC_UNIT_LIST_SELECT; ++id)
            count += IsWindowEnabled(GetDlgItem(bar, id)) ? 1 : 0;
        return count;
    };
    SendMessageA(list, LB_SETCURSEL, 2, 0); // Kestrel
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kUnitListBoxId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    ASSERT_EQ(enabled(), 3);

    // The list starts out sorted by slot, so one click on that head is already a second one and
    // reverses it.
    Click(header, 5, 12); // slot, reversed: slot 40, an empty slot, on row 0
    ASSERT_EQ(RowSlot(list, 0), 40);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(enabled(), 3);

    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kUnitListBoxId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(enabled(), 0);
}

TEST_F(UnitListTest, InfoOpensTheSelectedUnitsDetails)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    HWND bar = GetDlgItem(window, kUnitListBarId);
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kUnitListBoxId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    HWND info = GetDlgItem(bar, IDC_UNIT_LIST_INFO);
    ASSERT_TRUE(IsWindowEnabled(info));
    // The start of the game may have brought up dialogs of its own; only those opened by the
    // button are to be counted.
    gOtherDialogs.clear();
    SendMessageA(bar, WM_COMMAND, MAKEWPARAM(IDC_UNIT_LIST_INFO, BN_CLICKED),
                 reinterpret_cast<LPARAM>(info));
    Drain();
    EXPECT_EQ(gOtherDialogs, std::vector<std::string>{"PartyDetailsDialogBox"});
}

TEST_F(UnitListTest, RenameStoresSixteenBytes)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    HWND bar = GetDlgItem(window, kUnitListBarId);
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // Nineteen letters: the edit takes them all and storing keeps the first 16, up to P.
    gRenameTo = "ABCDEFGHIJKLMNOPQRS";
    gRenameEscFirst = true;
    SendMessageA(bar, WM_COMMAND, IDC_UNIT_LIST_RENAME, 0);
    Drain();
    gRenameEscFirst = false;
    EXPECT_EQ(gRenameDialogs, 1);
    EXPECT_GT(gRenameLimit, 16) << "the edit itself takes a longer name";
    // A full name leaves no room in the field for a closing zero, so it is read by length and not
    // as a string.
    EXPECT_EQ(std::string(PartyAt(2).name, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_NE(Row(list, 2).find("\tABCDEFGHIJKLMNOP\t"), std::string::npos);
    gRenameTo.clear(); // cancel
    SendMessageA(bar, WM_COMMAND, IDC_UNIT_LIST_RENAME, 0);
    Drain();
    EXPECT_EQ(gRenameDialogs, 2);
    EXPECT_EQ(std::string(PartyAt(2).name, 16), "ABCDEFGHIJKLMNOP");
    // The command is sent straight to the bar, so a disabled button cannot stop it; the command
    // itself must see that the slot is empty.
    SendMessageA(list, LB_SETCURSEL, 3, 0); // an empty row opens nothing
    SendMessageA(bar, WM_COMMAND, IDC_UNIT_LIST_RENAME, 0);
    Drain();
    EXPECT_EQ(gRenameDialogs, 2);
}

TEST_F(UnitListTest, SizesToWholeColumnsAndRows)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    const int row = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GE(row, 18);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // SetWindowPos takes the outer size while the cases give client sizes, so the frame's share is
    // measured first and added each time.
    const int extraW = (outer.right - outer.left) - client.right;
    const int extraH = (outer.bottom - outer.top) - client.bottom;
    const struct {
        int clientW, clientH, wantW;
    } cases[] = {{300, 40 + 5 * row + 7, 276 + scroll},
                 {500, 40 + 8 * row + 1, 469 + scroll},
                 {700, 40 + 6 * row, 700}};
    for (const auto& c : cases) {
        SetWindowPos(window, nullptr, 0, 0, c.clientW + extraW, c.clientH + extraH,
                     SWP_NOMOVE | SWP_NOZORDER);
        Drain();
        GetClientRect(window, &client);
        const int maxW = kPartyListFullWidth + scroll + 2 * GetSystemMetrics(SM_CXFRAME);
        EXPECT_EQ(client.right, c.wantW > maxW ? client.right : c.wantW) << c.clientW;
        // Above the rows 42 pixels are taken, and the rest must be whole rows: with rows of 18 a
        // client height of 132 fits, as 132 - 42 = 90 is five rows.
        EXPECT_EQ((client.bottom - 2 - 40) % row, 0) << c.clientH;
        RECT box;
        GetClientRect(list, &box);
        EXPECT_GT(box.bottom, 0);
    }
    MINMAXINFO info = {};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const int fx = GetSystemMetrics(SM_CXFRAME);
    // The limits on dragging are outer sizes: the narrowest and the widest set of columns, each
    // with both frame edges and the scroll bar.
    EXPECT_EQ(info.ptMinTrackSize.x, 276 + 2 * fx + scroll);
    EXPECT_EQ(info.ptMaxTrackSize.x, 605 + 2 * fx + scroll);
}

// Shift, Ctrl and right-button clicks are swallowed: the selection stays and
// the command acts on the row selected before (rows are slots: 2 Kestrel,
// 3 empty, 11 Marsh).
TEST_F(UnitListTest, ClicksActOnTheRowSelectedBefore)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    // Ctrl, or both buttons together, opens the rename dialog; Shift or a right double-click opens
    // the details. An empty selected row gives neither, even when the clicked row holds a unit.
    const struct {
        const char* what;
        int selected, clicked;
        UINT message;
        WPARAM keys;
        int renames, details;
        const char* kestrel;
    } cases[] = {
        {"Ctrl+click", 2, 11, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 1, 0, "Heron"},
        {"left with the right held", 2, 11, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 1, 0, "Heron"},
        {"right with the left held", 2, 3, WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 1, 0, "Heron"},
        {"Ctrl+click from an empty row", 3, 11, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 0, 0,
         "Kestrel"},
        {"Shift+click", 2, 3, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0, 1, "Kestrel"},
        {"Shift+click from an empty row", 3, 11, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0, 0,
         "Kestrel"},
        {"right double-click", 2, 11, WM_RBUTTONDBLCLK, MK_RBUTTON, 0, 1, "Kestrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes all 16 bytes, so nothing of the name from the case before stays behind the new
        // one.
        std::memcpy(PartyAt(2).name, "Kestrel\0\0\0\0\0\0\0\0\0", 16);
        gRenameTo = "Heron";
        gRenameDialogs = 0;
        gOtherDialogs.clear();
        SendMessageA(list, LB_SETCURSEL, c.selected, 0);
        RECT item;
        SendMessageA(list, LB_GETITEMRECT, c.clicked, reinterpret_cast<LPARAM>(&item));
        // Two pixels below the top of the clicked row, so the press surely falls on that row and
        // not on the selected one.
        SendMessageA(list, c.message, c.keys, MAKELPARAM(5, item.top + 2));
        Drain();
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(gRenameDialogs, c.renames);
        EXPECT_EQ(gOtherDialogs.size(), static_cast<size_t>(c.details));
        EXPECT_EQ(std::string(PartyAt(2).name), c.kestrel);
        EXPECT_EQ(std::string(PartyAt(11).name), "Marsh"); // the clicked unit
    }
}

TEST_F(UnitListTest, RefreshSelectsTheCursorParty)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    Click(GetDlgItem(window, kUnitListHeaderId), 150, 12); // by name: Birch is row 1
    // The cursor party is an index into the whole table, not a slot: entry 30 of this nation is
    // Birch, shown as 31.
    SetCursorParty((nation_ - 1) * kPartiesPerNation + 30);
    SendMessageA(window, UM_REFRESH, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(RowSlot(list, 1), 31);
    // For the last nation the remainder is 0, which leads round to nation 1, so the index stays in
    // the table. A party that is not in the list leaves the selection alone.
    SetCursorParty((nation_ % kNationCount) * kPartiesPerNation + 30); // another nation's
    SendMessageA(window, UM_REFRESH, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(UnitListTest, RefillForTakesTheWeaponsOfEmptyEntriesAndRebuildsTheRows)
{
    HWND window = Open();
    HWND list = GetDlgItem(window, kUnitListBoxId);
    PartySlotEntry* table = GetPartySlotTable();
    ASSERT_NE(table, nullptr);
    // A unit that came after the table was filled.
    Party& late = PartyAt(7);
    std::memcpy(late.name, "Newcomer", 8);
    late.weapon = 66;
    late.machines = 4;
    late.x = late.y = 255;
    EXPECT_NE(Row(list, 7).find("\t------\t"), std::string::npos) << "still shown empty";
    // A table of the caller's own is filled; the rows stay the window's.
    PartySlotEntry own[kPartiesPerNation];
    for (int i = 0; i < kPartiesPerNation; ++i)
        own[i] = PartySlotEntry{static_cast<uint8_t>(i), kPartyListEmptyWeapon};
    // The unit in this slot really has weapon 66; the different value shows whether a filled entry
    // is left as it was.
    own[2].weapon = 1;
    RefillPartyListFor(nation_, own);
    EXPECT_EQ(own[2].weapon, 1) << "a weapon already there stays";
    EXPECT_EQ(own[7].weapon, 66);
    EXPECT_EQ(own[30].weapon, 1);
    EXPECT_EQ(own[3].weapon, kPartyListEmptyWeapon);
    // The weapons went into the caller's table, so the window's rows must still be the old ones.
    // Only the call with the window's own table rebuilds them.
    EXPECT_NE(Row(list, 7).find("\t------\t"), std::string::npos);
    RefillPartyListFor(nation_, table);
    EXPECT_EQ(table[7].weapon, 66);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 40);
    EXPECT_EQ(Row(list, 7).substr(0, 2), "8\t");
    EXPECT_NE(Row(list, 7).find("Newcomer"), std::string::npos);
    EXPECT_NE(Row(list, 2).find("Kestrel"), std::string::npos);
    RefillPartyListFor(nation_, nullptr); // nothing
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 40);
}

TEST_F(UnitListTest, ValueColours)
{
    HDC dc = GetDC(nullptr);
    // A colour that cannot be mistaken: where a value needs no mark, the function gives back the
    // text colour already set in the context.
    SetTextColor(dc, RGB(1, 2, 3));
    const unsigned first = (nation_ - 1) * kPartiesPerNation;
    EXPECT_EQ(GetPartyValueColor(dc, first + 5, kColumnMachines), RGB(255, 0, 0));
    // Six machines are still marked and seven are not, while two, as in slot 5, are few enough for
    // red. Morale goes the same way with 6 and 18. Slot 0 is empty and keeps the normal colour.
    EXPECT_EQ(GetPartyValueColor(dc, first + 11, kColumnMachines), PALETTEINDEX(241));
    EXPECT_EQ(GetPartyValueColor(dc, first + 30, kColumnMachines), RGB(1, 2, 3));
    EXPECT_EQ(GetPartyValueColor(dc, first + 5, kColumnMorale), RGB(255, 0, 0));
    EXPECT_EQ(GetPartyValueColor(dc, first + 11, kColumnMorale), PALETTEINDEX(241));
    EXPECT_EQ(GetPartyValueColor(dc, first + 0, kColumnMorale), RGB(1, 2, 3));
    ReleaseDC(nullptr, dc);
}

} // namespace

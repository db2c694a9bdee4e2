// The command window in a running game of the built-in map: its shape, its
// faces drawn from the command logic's button states, its buttons pressed by
// messages as a click and the computer player press them, and the three
// cancel paths.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "frame/command_window.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/command_logic.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/party_commands.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using program_test::SaveScreenArea;
using program_test::SaveWindowShot;

using program_test::DistProgramFolder;

// Takes the place of a message box through SetMessageBoxHook. It answers yes to any question
// without showing anything, so a test never waits for a person.
int AnswerYes(HWND, const char*, const char*, UINT)
{
    return IDYES;
}

// Posted rather than sent, so the call returns at once and the dialog closes when its own messages
// are next dispatched.
void AnswerOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// A 32-bit top-down picture of a DC's area.
struct Pixels {
    int width = 0, height = 0;
    // Rows from the top down, width * height values with no padding between them; pixel (x, y) is
    // at y * width + x.
    std::vector<uint32_t> bits;
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y * width + x)] & 0xFFFFFF; }
};

// The caller owns the returned bitmap. The address stored in bits belongs to it and is valid only
// until the bitmap is deleted.
HBITMAP MakeDib(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so the first value in memory is the
    // top left pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly width * 4 bytes, which lets CopyPixels read the picture as one
    // unbroken array.
    info.bmiHeader.biBitCount = 32;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Copies through a temporary DIB section, because the pixels of an arbitrary DC cannot be read as
// memory. The source DC is left as it was and still belongs to the caller.
Pixels CopyPixels(HDC source, int x, int y, int width, int height)
{
    Pixels p;
    p.width = width;
    p.height = height;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP dib = MakeDib(source, width, height, &bits);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // GDI may hold drawing calls back in a batch. The flush makes sure the copy has reached the
    // DIB memory before it is read directly.
    GdiFlush();
    const uint32_t* b = static_cast<const uint32_t*>(bits);
    // The values are copied out here because deleting the DIB below frees the memory that bits
    // points to.
    p.bits.assign(b, b + width * height);
    // A bitmap cannot be deleted while it is selected in a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    return p;
}

// Cell (column, row) of the command faces bitmap.
Pixels FaceCell(int column, int row)
{
    HBITMAP faces = LoadBitmapResource(IDB_COMMAND_FACES, nullptr);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, faces);
    // Cells are 22 pixels square without gaps: column 5, row 1 starts at x 110, y 22.
    Pixels p = CopyPixels(memory, 22 * column, 22 * row, 22, 22);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(faces);
    return p;
}

// What the window draws for button index through its WM_DRAWITEM.
Pixels DrawnFace(HWND window, int index)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    // The same size and format as the picture FaceCell returns, so that the two can be compared
    // value by value.
    HBITMAP dib = MakeDib(screen, 22, 22, &bits);
    HGDIOBJ old = SelectObject(memory, dib);
    // The zeroed structure leaves itemState at 0. A pressed or disabled face therefore cannot come
    // from the button's own state, only from the command logic's.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(kCommandButtonFirstId + index);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(window, kCommandButtonFirstId + index);
    item.hDC = memory;
    item.rcItem = RECT{0, 0, 22, 22};
    // A sent message is handled before the call returns, so the face is already in the memory DC
    // when it is copied.
    SendMessageA(window, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    Pixels p = CopyPixels(memory, 0, 0, 22, 22);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
}

// Rows of the faces bitmap: 0 is the normal face, 1 the pressed one and 2 the disabled one. Any
// state other than pressed or disabled falls back to row 0.
int FaceRowOfState(uint8_t state)
{
    return state == kButtonDisabled ? 2 : state == kButtonPressed ? 1 : 0;
}

// Runs each test in a started game with the command window created but hidden. Most tests then
// call SelectBlueParty, which puts a fighter on the map and shows the window, and MoveSelectedTo
// when they need a party that has moved.
class CommandWindowTest : public program_test::RunningGameFixture {
protected:
    CommandWindowTest() : RunningGameFixture("command") {}

    void SetUp() override
    {
        // Both hooks go in before the base set-up starts the game, so a box or dialog that opens
        // during the start is answered as well.
        SetMessageBoxHook(AnswerYes);
        SetModalDialogHook(AnswerOk);
        // A fatal failure in the base set-up ends this one too, before it asks for a window that
        // may not exist.
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        command_ = GetChildWindow(kChildCommand);
        ASSERT_NE(command_, nullptr);
        MakeBlueTurn();
        // MakeBlueTurn leaves nothing selected. Cancel is switched on by hand, which gives the
        // starting table the faces test expects: the first five off and the sixth on.
        SetCommandButtonState(5, kButtonEnabled);
    }

    // The command window's class and creator, whether or not the main frame
    // installs them itself.
    void RegisterTestClasses(HINSTANCE instance) override
    {
        // Registering a class name twice fails, so an earlier registration is removed first. If
        // there is none, this call just returns false.
        UnregisterClassA("ZrCommandWinClass", instance);
        ASSERT_EQ(RegisterCommandWindowClass(instance), 1);
        SetChildWindowCreator(kChildCommand, CreateCommandWindow);
    }

    void TearDown() override
    {
        // Cleared here as well as in the test that sets it, because a failed assertion there would
        // leave the flag on for the following tests.
        SetComputerActingFlag(false);
        RunningGameFixture::TearDown();
        // The creator and the class go after the base tear-down: Windows refuses to unregister a
        // class while one of its windows still exists.
        SetChildWindowCreator(kChildCommand, nullptr);
        UnregisterClassA("ZrCommandWinClass", GetModuleHandleA(nullptr));
    }

    // Blue's action phase with every hex in sight, nothing selected.
    void MakeBlueTurn()
    {
        GameHeader* h = GetGameHeader();
        h->currentNation = 1;
        h->viewingNation = 1;
        h->phase = kPhaseAction;
        h->fogOfWar = 0;
        // The selection and the reach grid are cleared together, so no reachable hexes are left
        // over from an earlier selection.
        ResetMoveSelectionState();
        ResetReachGrid();
    }

    // A plain land hex with six empty plain land neighbours, away from the
    // edges; false when the map has none.
    static bool IsOpenLand(int x, int y)
    {
        // The map is asked for the hex only once the coordinates are known to lie on it.
        if (!IsHexOnMap(x, y))
            return false;
        const MapHex* hex = GetMapHex(x, y);
        return hex->building == kNoBuilding && hex->party == kNoParty && hex->terrain != 8 &&
               hex->terrain != 9;
    }
    bool FindOpenField(int* column, int* row)
    {
        // Scans row by row from (4, 4) to (43, 43) and takes the first match, so the same map
        // gives the same field each time.
        for (int y = 4; y < 44; ++y)
            for (int x = 4; x < 44; ++x) {
                bool open = IsOpenLand(x, y);
                // The loop stops at the first neighbour that is not open, since open is part of
                // its condition.
                for (int d = 0; open && d < kDirectionCount; ++d) {
                    int nx = x, ny = y;
                    open = StepToNeighbour(&nx, &ny, d, kNeighbourOrderRoute) && IsOpenLand(nx, ny);
                }
                if (open) {
                    *column = x;
                    *row = y;
                    return true;
                }
            }
        // On failure the caller's column and row are left unchanged.
        return false;
    }

    // The first ground weapon that fires at ground parties next to it.
    static unsigned GroundFighter()
    {
        // The search runs in table order, and kNoWeapon doubles as the answer when nothing fits,
        // which SelectBlueParty checks for.
        for (unsigned w = 0; w < kNoWeapon; ++w) {
            const Weapon& weapon = GetWeaponTable()[w];
            if (weapon.domain == kDomainGround && weapon.move > 1 && weapon.ammunition > 0 &&
                weapon.attacks[1].attack > 0 && weapon.attacks[1].range == 1 &&
                weapon.attacks[1].indirect != 1)
                return w;
        }
        return kNoWeapon;
    }

    // A fresh party of the nation standing alone on hex (x, y).
    static unsigned PlaceParty(unsigned nation, unsigned weaponId, int x, int y)
    {
        // Nations count from 1 and each has its own run of kPartiesPerNation slots: Blue, nation
        // 1, starts at index 0 and Red, nation 2, at kPartiesPerNation.
        Party* parties = GetPartyTable() + (nation - 1) * kPartiesPerNation;
        unsigned slot = 0;
        // A slot whose weapon is kNoWeapon is free; the first such slot of the nation is used.
        while (parties[slot].weapon != kNoWeapon)
            ++slot;
        Party& party = parties[slot];
        const Weapon& weapon = GetWeaponTable()[weaponId];
        std::memset(&party, 0, sizeof party);
        std::memcpy(party.name, weapon.name, sizeof party.name);
        party.weapon = static_cast<uint8_t>(weaponId);
        party.machines = 10;
        party.x = static_cast<uint8_t>(x);
        party.y = static_cast<uint8_t>(y);
        party.fuel = weapon.fuel;
        party.morale = 100;
        party.ammunition = weapon.ammunition;
        // An empty cargo place has to hold kNoParty. The zero left by the memset would name party
        // 0, which is Blue's first slot.
        std::memset(party.cargo, kNoParty, sizeof party.cargo);
        std::memset(party.labels, 0xFF, sizeof party.labels);
        // The id is the index into the whole party table: slot 3 of nation 2 is kPartiesPerNation
        // + 3.
        const unsigned id = (nation - 1) * kPartiesPerNation + slot;
        // Party and hex point at each other, so the hex is updated along with the party's own x
        // and y.
        GetMapHex(x, y)->party = static_cast<uint8_t>(id);
        return id;
    }

    // A Blue fighter in an open field (and, with an enemy, a Red one on its
    // first neighbour), selected as a click selects it; the window shown.
    void SelectBlueParty(bool withEnemy)
    {
        ASSERT_TRUE(FindOpenField(&x_, &y_));
        const unsigned weapon = GroundFighter();
        ASSERT_NE(weapon, kNoWeapon);
        blue_ = PlaceParty(1, weapon, x_, y_);
        if (withEnemy) {
            // StepToNeighbour changes the coordinates it is given, so it works on copies and x_
            // and y_ keep Blue's hex.
            int ex = x_, ey = y_;
            ASSERT_TRUE(StepToNeighbour(&ex, &ey, 0, kNeighbourOrderRoute));
            red_ = PlaceParty(2, weapon, ex, ey);
        }
        ScrollToHex(x_, y_, 1);
        ASSERT_EQ(SelectParty(blue_, x_, y_), 1);
        // Fills the reach grid for the selected party; MoveSelectedTo relies on it when it checks
        // that its target is reachable.
        CalcPartyMoveRangeAt(blue_, x_, y_);
        GameWindows()->ShowCommandWindow(1);
    }

    // Moves the selected party to an empty neighbour (direction d).
    void MoveSelectedTo(int d)
    {
        // Works on copies so that x_ and y_ keep the hex the party started from, which the cancel
        // test compares with later.
        int nx = x_, ny = y_;
        ASSERT_TRUE(StepToNeighbour(&nx, &ny, d, kNeighbourOrderRoute));
        ASSERT_EQ(IsHexReachable(nx, ny), 1);
        // Goes through the same handler as a click on the map, with kNoParty because the target
        // hex is empty.
        OnDestinationClick(kNoParty, nx, ny);
        ASSERT_EQ(gSelection.moveState, kMoveStateMoved);
        movedX_ = nx;
        movedY_ = ny;
        GameWindows()->ShowCommandWindow(1);
    }

    // BM_CLICK makes the button itself press and notify its parent, unlike the tests that send
    // WM_COMMAND straight to the window. A disabled button sends nothing.
    void ClickButton(int id) { SendMessageA(GetDlgItem(command_, id), BM_CLICK, 0, 0); }

    // The faces drawn match the command logic's states after a repaint.
    void ExpectFacesMatchTheLogic()
    {
        RepaintCommandWindow();
        for (int i = 0; i < kCommandButtonCount; ++i) {
            SCOPED_TRACE(i);
            const Pixels drawn = DrawnFace(command_, i);
            // The expected picture is cut from the bitmap at the button's column and the row for
            // its current state, so no pixel values are written into the test.
            const Pixels face = FaceCell(i, FaceRowOfState(GetCommandButtonState(i)));
            EXPECT_EQ(drawn.bits, face.bits);
        }
    }

    // The whole state table in button order, battle first and cancel last, for comparing in one
    // go.
    std::vector<uint8_t> States()
    {
        std::vector<uint8_t> s;
        for (int i = 0; i < kCommandButtonCount; ++i)
            s.push_back(GetCommandButtonState(i));
        return s;
    }

    // The window stands where the PosStatus switch puts it beside hex (x, y).
    void ExpectBesideHex(int x, int y)
    {
        POINT hex;
        HexToScreen(x, y, &hex);
        RECT r;
        GetWindowRect(command_, &r);
        // The expected corner comes from the window's real size, the hex's place on the screen and
        // the current settings, so the check holds on any screen size.
        const PopupPoint place = PlacePopupNearHex(
            hex.x, hex.y, r.right - r.left, r.bottom - r.top, 1, gEnvSettings.posStatus, gHexSize,
            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(r.left, place.x);
        EXPECT_EQ(r.top, place.y);
        // Rules out a window that still sits in the screen's corner, where one test parks it on
        // purpose.
        EXPECT_FALSE(r.left == 0 && r.top == 0);
    }

    HWND command_ = nullptr;
    // The hex the party was placed on, and the one MoveSelectedTo last took it to.
    int x_ = 0, y_ = 0, movedX_ = 0, movedY_ = 0;
    // Party ids, kNoParty until placed; red_ stays so when SelectBlueParty is called without an
    // enemy.
    unsigned blue_ = kNoParty, red_ = kNoParty;
};

TEST_F(CommandWindowTest, OpensHiddenTopmostWithSixButtonsAndTips)
{
    char name[64];
    GetClassNameA(command_, name, sizeof name);
    EXPECT_STREQ(name, "ZrCommandWinClass");
    EXPECT_FALSE(IsWindowVisible(command_));
    EXPECT_NE(GetWindowLongPtrA(command_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(GetWindowLongPtrA(command_, GWL_STYLE) & WS_POPUP, 0);
    RECT client;
    GetClientRect(command_, &client);
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 80);
    // The owner must be the top-level window around the map view, which GA_ROOT finds by climbing
    // the parents.
    EXPECT_EQ(GetWindow(command_, GW_OWNER), GetAncestor(GetChildWindow(kChildViewFrame), GA_ROOT));

    // Two columns and three rows, 24 pixels apart: a 22 pixel button and a gap of 2. The right
    // column ends at 31 + 22 = 53, leaving the same 7 pixels of the 60 wide client area as on the
    // left.
    const POINT positions[] = {{7, 5}, {31, 5}, {7, 29}, {31, 29}, {7, 53}, {31, 53}};
    const char* const tips[] = {"戦闘", "合流", "変形", "収納/着陸", "搭載/着艦", "ｷｬﾝｾﾙ"};
    HWND tooltip = GetCommandTooltipWindow();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), kCommandButtonCount);
    for (int i = 0; i < kCommandButtonCount; ++i) {
        SCOPED_TRACE(i);
        HWND button = GetDlgItem(command_, kCommandButtonFirstId + i);
        ASSERT_NE(button, nullptr);
        RECT r;
        GetWindowRect(button, &r);
        // Converts both corners from screen to client coordinates, the ones the positions table
        // uses.
        MapWindowPoints(nullptr, command_, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, positions[i].x);
        EXPECT_EQ(r.top, positions[i].y);
        EXPECT_EQ(r.right - r.left, 22);
        EXPECT_EQ(r.bottom - r.top, 22);
        EXPECT_NE(GetWindowLongPtrA(button, GWL_STYLE) & BS_OWNERDRAW, 0);
        char text[32] = {};
        TOOLINFOA info{};
        // The structure size without its later fields, which older common controls also accept;
        // they reject a size they do not know.
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        info.hwnd = command_;
        // The tooltip finds a tool by its window and id together. Here the id is the button's
        // handle, not its control number.
        info.uId = reinterpret_cast<UINT_PTR>(button);
        info.lpszText = text;
        SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(text, tips[i]);
    }
}

TEST_F(CommandWindowTest, FacesFollowTheCommandLogicInEverySelectionState)
{
    // Nothing selected: only cancel.
    ExpectFacesMatchTheLogic();
    EXPECT_EQ(States(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1}));

    SelectBlueParty(true);
    ASSERT_TRUE(IsWindowVisible(command_));
    ExpectFacesMatchTheLogic();
    // Index 0 is battle. It is on because SelectBlueParty(true) put a Red fighter next to the
    // party.
    EXPECT_EQ(GetCommandButtonState(0), kButtonEnabled);  // an enemy next to it
    EXPECT_EQ(GetCommandButtonState(1), kButtonDisabled); // no partner to merge with
    EXPECT_EQ(GetCommandButtonState(3), kButtonDisabled); // no building here
    EXPECT_EQ(GetCommandButtonState(5), kButtonEnabled);

    // Choosing a target: only cancel.
    SendMessageA(command_, WM_COMMAND, kCommandButtonBattle, 0);
    ASSERT_EQ(gSelection.commandMode, kCommandAttack);
    ExpectFacesMatchTheLogic();
    EXPECT_EQ(States(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1}));

    // A pressed state byte shows the pressed face.
    SetCommandButtonState(5, kButtonPressed);
    EXPECT_EQ(DrawnFace(command_, 5).bits, FaceCell(5, 1).bits);
    // Puts the normal state back, since the pressed one was written straight into the logic's
    // table.
    SetCommandButtonState(5, kButtonEnabled);
}

TEST_F(CommandWindowTest, LonePartyInTheOpenHasNoBattleAndAMovedOneKeepsTheLogicsTable)
{
    SelectBlueParty(false);
    ExpectFacesMatchTheLogic();
    EXPECT_EQ(GetCommandButtonState(0), kButtonDisabled);
    // The enemy's place is direction 0, so direction 3 is free in either kind of set-up.
    MoveSelectedTo(3);
    ExpectFacesMatchTheLogic();
    EXPECT_EQ(GetCommandButtonState(0), kButtonDisabled);
    EXPECT_EQ(GetCommandButtonState(5), kButtonEnabled);
}

TEST_F(CommandWindowTest, ClicksRunTheCommandsAndDisabledOnesAreIgnored)
{
    SelectBlueParty(true);
    // Merge is disabled: the click changes nothing.
    ClickButton(kCommandButtonMerge);
    EXPECT_EQ(gSelection.commandMode, kCommandMove);
    EXPECT_EQ(gTargetMarksShown, 0);
    // Battle: choosing a target, the enemy marked.
    ClickButton(kCommandButtonBattle);
    EXPECT_EQ(gSelection.commandMode, kCommandAttack);
    EXPECT_EQ(gTargetMarksShown, 1);
    // Cancel while choosing: back to moving, the window still up.
    ClickButton(kCommandButtonCancel);
    EXPECT_EQ(gSelection.commandMode, kCommandMove);
    EXPECT_EQ(gSelection.moveState, kMoveStateSelected);
    EXPECT_TRUE(IsWindowVisible(command_));
    // An id outside the six does nothing.
    SendMessageA(command_, WM_COMMAND, kCommandButtonFirstId + 6, 0);
    EXPECT_EQ(gSelection.commandMode, kCommandMove);
}

TEST_F(CommandWindowTest, ComputerPressesGoThroughTheWindow)
{
    SelectBlueParty(true);
    SetComputerActingFlag(true);
    // These numbers count from 1 while the state table counts from 0: press 2 is the merge button
    // at index 1.
    PressCommandWindowButton(2); // merge: disabled
    EXPECT_EQ(gSelection.commandMode, kCommandMove);
    PressCommandWindowButton(1); // battle
    EXPECT_EQ(gSelection.commandMode, kCommandAttack);
    // A right click while the computer acts is ignored.
    SendMessageA(command_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(gSelection.commandMode, kCommandAttack);
    PressCommandWindowCancel();
    EXPECT_EQ(gSelection.commandMode, kCommandMove);
    SetComputerActingFlag(false);
}

TEST_F(CommandWindowTest, CancelAfterAMovePutsThePartyBackAndKeepsTheWindow)
{
    SelectBlueParty(false);
    MoveSelectedTo(3);
    // Makes sure the party has really left its hex; otherwise the checks after the cancel would
    // prove nothing.
    ASSERT_EQ(GetMapHex(movedX_, movedY_)->party, blue_);
    SendMessageA(command_, WM_COMMAND, kCommandButtonCancel, 0);
    // The first cancel goes back one step, from moved to selected. The party is still selected,
    // which is why the window stays.
    EXPECT_EQ(gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(gSelection.currentX, x_);
    EXPECT_EQ(gSelection.currentY, y_);
    EXPECT_EQ(GetMapHex(x_, y_)->party, blue_);
    EXPECT_EQ(GetMapHex(movedX_, movedY_)->party, kNoParty);
    EXPECT_TRUE(IsWindowVisible(command_));
    // The window stands beside the party's hex again.
    ExpectBesideHex(x_, y_);

    // A right click now cancels the selection itself: the window goes.
    SendMessageA(command_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(gSelection.moveState, kMoveStateNone);
    EXPECT_EQ(gSelection.party, kNoParty);
    // The mark in the party's flags must go together with the selection.
    EXPECT_EQ(GetPartyTable()[blue_].flags & kPartySelectionMark, 0);
    EXPECT_EQ(GetMapHex(x_, y_)->party, blue_);
    EXPECT_FALSE(IsWindowVisible(command_));
}

// Shown, the window stands beside the selection's current hex whatever the
// move state; its place is worked out each time and never remembered.
TEST_F(CommandWindowTest, ShownAtAnyMoveStateItStandsBesideTheCurrentHexAndStoresNoPlace)
{
    Settings* settings = GetSettings();
    // A value that no shown window would have, so a place stored when the window closes would be
    // noticed at the end.
    settings->points[kChildCommand] = WindowPoint{-1, -1, 0};
    int x = 0, y = 0;
    ASSERT_TRUE(FindOpenField(&x, &y));
    ScrollToHex(x, y, 1);
    for (uint32_t state : {kMoveStateNone, kMoveStateSelected, kMoveStateMoved}) {
        SCOPED_TRACE(state);
        // Hidden first in each round, so that showing it below is a real change from hidden to
        // shown.
        ShowWindow(command_, SW_HIDE);
        // Parked in the corner, so a window that does not move itself when shown fails
        // ExpectBesideHex.
        SetWindowPos(command_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The state is written directly without selecting a party, because only the move state and
        // the current hex matter here.
        gSelection.moveState = state;
        gSelection.currentX = static_cast<uint8_t>(x);
        gSelection.currentY = static_cast<uint8_t>(y);
        ShowWindow(command_, SW_SHOWNA);
        ExpectBesideHex(x, y);
    }
    ShowWindow(command_, SW_HIDE);
    gSelection.moveState = kMoveStateNone;
    CloseChildWindow(kChildCommand);
    EXPECT_FALSE(IsWindow(command_));
    EXPECT_EQ(settings->points[kChildCommand].x, -1);
    EXPECT_EQ(settings->points[kChildCommand].y, -1);
}

TEST_F(CommandWindowTest, ScreenshotOverTheMap)
{
    SelectBlueParty(true);
    MoveSelectedTo(3);
    RepaintCommandWindow();
    RedrawMapView();
    MSG msg;
    // Drains the queue so that pending paint messages are handled before the picture is taken. A
    // quit message is dropped.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            DispatchProgramMessage(&msg);
    RECT area;
    GetWindowRect(command_, &area);
    // Adds 160 pixels on the left and right and 120 above and below, so the map around the window
    // is in the picture.
    InflateRect(&area, 160, 120);
    area.left = std::max(0L, area.left);
    area.top = std::max(0L, area.top);
    SaveScreenArea(area, "command_window.bmp");
    // Nothing is compared; the picture is for a person to look at.
    SUCCEED();
}

} // namespace

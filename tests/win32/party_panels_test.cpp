// The selected-unit and selected-terrain panels over a running game of the
// built-in map: what they show for the map cursor, what they draw, the
// click on the picture, closing themselves, and a missing background.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/game_palette.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/party_panels.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/combat.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/phases.h"
#include "model/settings.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "tests/win32/running_game_fixture.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {

using display_test::Canvas;

using program_test::SaveWindowShot;

using program_test::DistProgramFolder;

// One "text|caption" string for each message box, so a test can check both with a single
// comparison, and an empty list means that nothing was reported.
std::vector<std::string> gPanelBoxes;
int CountPanelBox(HWND, const char* text, const char* caption, UINT)
{
    gPanelBoxes.push_back(std::string(text ? text : "") + "|" + (caption ? caption : ""));
    return IDOK;
}

// Presses OK on whatever modal dialog comes up, since no person is there to close it. Posting
// leaves the dialog to handle the answer after the hook has returned.
void AnswerPanelDialog(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Party ids passed to the details opener, in order of opening. RecordDetails stands in for the
// real card, so a click on a panel is recorded without a dialog.
std::vector<unsigned> gDetailsOpened;
void RecordDetails(HWND, unsigned party)
{
    gDetailsOpened.push_back(party);
}

// A child window creator takes no arguments, so this wrapper supplies the main window, which
// becomes the panel's owner.
HWND CreatePartyPanelChild()
{
    return CreatePartyInfoWindow(GetMainWindow());
}

HWND CreateTerrainPanelChild()
{
    return CreateTerrainInfoWindow(GetMainWindow());
}

// Builds the COLORREF from the entry's named fields, since its red comes first in memory and a
// copy of the raw entry might order the colours differently.
COLORREF GameColor(int index)
{
    const Rgbq& c = gGameColorTable[index];
    return RGB(c.red, c.green, c.blue);
}

// Runs the panels inside a started game. The two creators let OpenChildWindow build the panels,
// the opener records clicks, and the box and dialog hooks keep the run from waiting for a person.
// FirstParty and FindHex search the map for a suitable hex, so the tests do not depend on fixed
// coordinates.
class PartyPanelsTest : public program_test::RunningGameFixture {
protected:
    PartyPanelsTest() : RunningGameFixture("party") {}

    void SetUp() override
    {
        gPanelBoxes.clear();
        gDetailsOpened.clear();
        // Hooks and panel state are set before the base SetUp, so they already apply while the
        // game starts.
        SetMessageBoxHook(CountPanelBox);
        SetModalDialogHook(AnswerPanelDialog);
        ResetInfoPanelState();
        SetPartyDetailsOpener(RecordDetails);
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
    }

    void RegisterTestClasses(HINSTANCE) override
    {
        SetChildWindowCreator(kChildSelectedUnit, CreatePartyPanelChild);
        SetChildWindowCreator(kChildSelectedTerrain, CreateTerrainPanelChild);
    }

    void TearDown() override
    {
        // The derived fixture undoes its own part first and calls the base last, the reverse of
        // SetUp, so the base still stands while the panels' parts are released.
        EndFrame();
        SetChildWindowCreator(kChildSelectedUnit, nullptr);
        SetChildWindowCreator(kChildSelectedTerrain, nullptr);
        SetPartyDetailsOpener(nullptr);
        FreeTerrainIconSheet();
        ResetInfoPanelState();
        RunningGameFixture::TearDown();
    }

    // A new party of the nation (weapon 66, ten machines) on the first free
    // land hex without building from the given row on; its id.
    static unsigned FirstParty(unsigned nation, int fromRow = 4)
    {
        // Nations count from 1 and own consecutive blocks of ids: nation 1 starts at 0, nation 2
        // at kPartiesPerNation. The search must stay inside the block, since the id alone tells
        // whose party it is.
        const unsigned first = (nation - 1) * kPartiesPerNation;
        unsigned id = first;
        while (id < first + kPartiesPerNation && GetPartyTable()[id].weapon != kNone8)
            ++id;
        // The nation has no free slot. Callers get kNoShownParty, as they do when no hex fits, and
        // must check for it before indexing the table.
        if (id == first + kPartiesPerNation)
            return kNoShownParty;
        for (int row = fromRow; row < kMapSize; ++row)
            for (int column = 2; column < kMapSize; ++column) {
                MapHex* hex = GetMapHex(column, row);
                // A nonzero owner marks a building here. Terrain 0, 8 and 9 are passed over as
                // well, and a hex that already holds a party is never overwritten.
                if (hex->owner != 0 || hex->party != kNone8 || hex->terrain == 0 ||
                    hex->terrain == 8 || hex->terrain == 9)
                    continue;
                Party& p = GetPartyTable()[id];
                ClearParty(&p);
                std::memcpy(p.name, "Lancer", 6);
                p.weapon = 66;
                p.machines = 10;
                p.x = static_cast<uint8_t>(column);
                p.y = static_cast<uint8_t>(row);
                p.fuel = 30;
                p.morale = 30;
                p.ammunition = 12;
                // The link runs both ways: the party holds its coordinates and the hex holds the
                // party's id. Both must agree, because the panel starts from the cursor's hex.
                // Full visibility keeps fog from hiding the party until a test lowers it.
                hex->party = static_cast<uint8_t>(id);
                hex->visibility = 0xFF;
                return id;
            }
        return kNoShownParty;
    }

    static unsigned Acting() { return GetGameHeader()->currentNation; }

    // Moves the cursor only when a party could be placed; on kNoShownParty it stays where it was.
    unsigned CursorOnOwnParty()
    {
        const unsigned id = FirstParty(Acting());
        if (id != kNoShownParty) {
            const Party& p = GetPartyTable()[id];
            SetCursorHex(p.x, p.y, 1);
        }
        return id;
    }

    // A hex without building (and, when asked, without party); with
    // building, one where a building stands.
    static bool FindHex(bool building, int* x, int* y, bool withoutParty = false)
    {
        for (int row = 0; row < kMapSize; ++row)
            for (int column = 0; column < kMapSize; ++column) {
                const MapHex* hex = GetMapHex(column, row);
                // Skips terrain 0, then compares the presence of an owner with what the caller
                // wants. The coordinates are written only when a hex is found, so callers assert
                // the result before using them.
                if (hex->terrain == 0 || (hex->owner != 0) != building)
                    continue;
                if (withoutParty && hex->party != kNone8)
                    continue;
                *x = column;
                *y = row;
                return true;
            }
        return false;
    }
};

TEST_F(PartyPanelsTest, PanelsOpenAsChildWindowsWithTheirTitlesAndClientSizes)
{
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    ASSERT_EQ(OpenChildWindow(kChildSelectedTerrain), 1);
    struct Case {
        int index;
        const char* title;
        int width, height;
    } cases[] = {
        {kChildSelectedUnit, "選択部隊情報", kPartyPanelWidth, kPartyPanelHeight},
        {kChildSelectedTerrain, "選択地形情報", kTerrainPanelWidth, kTerrainPanelHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        HWND window = GetChildWindow(c.index);
        ASSERT_TRUE(IsWindow(window));
        // The panels are owned windows of the frame, so the frame is found through GW_OWNER.
        EXPECT_EQ(GetWindow(window, GW_OWNER), frame_);
        char title[64];
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, c.title);
        RECT client;
        // The expected sizes are client sizes, without title bar and borders.
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
    }
    // No message box means that neither panel reported a failed load while opening.
    EXPECT_TRUE(gPanelBoxes.empty());
}

TEST_F(PartyPanelsTest, ShowsTheCursorPartyOrTheMovingParty)
{
    const unsigned own = CursorOnOwnParty();
    ASSERT_NE(own, kNoShownParty);
    EXPECT_EQ(GetShownInfoParty(), own);
    // While a move is under way the selection's party is shown, wherever the
    // cursor is.
    int x = 0, y = 0;
    // Needs a hex without a party; otherwise the cursor itself would supply one and the
    // selection's part couldn't be told apart.
    ASSERT_TRUE(FindHex(false, &x, &y, true));
    SetCursorHex(x, y, 1);
    EXPECT_EQ(GetShownInfoParty(), kNoShownParty);
    // The selection is global, so it is saved and put back whole. With it restored, the cursor
    // still on the empty hex decides again and no party is shown.
    const MoveSelection saved = gSelection;
    gSelection.party = static_cast<uint8_t>(own);
    gSelection.moveState = kMoveStateSelected;
    EXPECT_EQ(GetShownInfoParty(), own);
    gSelection = saved;
    EXPECT_EQ(GetShownInfoParty(), kNoShownParty);
}

// The shown value is the smaller of the two: fuel 7 with range 10 gives 7, fuel 40 gives 10, and
// an empty tank gives 0. The range is in the weapon's row, which every party with that weapon
// shares, so it is restored afterwards. Without a party the answer is 0.
TEST_F(PartyPanelsTest, MovesShownAreFuelOrMoveRangeWhicheverIsSmaller)
{
    const unsigned id = FirstParty(Acting());
    ASSERT_NE(id, kNoShownParty);
    Party& party = GetPartyTable()[id];
    Weapon& weapon = GetWeaponTable()[party.weapon];
    const uint8_t savedMove = weapon.move;
    const uint16_t savedFuel = party.fuel;
    struct Case {
        uint16_t fuel;
        uint8_t move;
        int shown;
    } cases[] = {{7, 10, 7}, {40, 10, 10}, {10, 10, 10}, {0, 10, 0}};
    for (const Case& c : cases) {
        party.fuel = c.fuel;
        weapon.move = c.move;
        EXPECT_EQ(GetShownPartyMoves(id), c.shown) << c.fuel << " " << int(c.move);
    }
    weapon.move = savedMove;
    party.fuel = savedFuel;
    EXPECT_EQ(GetShownPartyMoves(kNoShownParty), 0);
}

TEST_F(PartyPanelsTest, AnEnemyOnAnUnseenHexLeavesThePanelEmpty)
{
    const unsigned acting = Acting();
    // The next nation, counted from 1 and wrapping round: acting nation 1 gives 2, and the last
    // nation gives 1.
    const unsigned enemyNation = acting % kNationCount + 1;
    const unsigned enemy = FirstParty(enemyNation, 20);
    ASSERT_NE(enemy, kNoShownParty);
    const Party& party = GetPartyTable()[enemy];
    MapHex* hex = GetMapHex(party.x, party.y);
    const uint8_t savedFog = GetGameHeader()->fogOfWar;
    const uint8_t savedVisibility = hex->visibility;
    // Fog is switched on and the hex made unseen, so the hidden party comes from visibility and
    // not from an empty hex. The cursor stands right on it.
    GetGameHeader()->fogOfWar = 1;
    hex->visibility = 0;
    SetCursorHex(party.x, party.y, 1);
    EXPECT_EQ(GetShownInfoParty(), kNoShownParty);

    HBITMAP background = LoadPartyInfoBackground();
    Canvas bare(kPartyPanelWidth, kPartyPanelHeight), empty(kPartyPanelWidth, kPartyPanelHeight),
        drawn(kPartyPanelWidth, kPartyPanelHeight);
    DrawBitmapPart(bare.Dc(), 0, 0, background, 0, 0, kPartyPanelWidth, kPartyPanelHeight);
    DrawPartyInfo(empty.Dc(), background);
    // Not a single pixel may differ, so the panel gives no hint that a party is there.
    EXPECT_EQ(empty.Differences(bare, 0, 0, kPartyPanelWidth, kPartyPanelHeight), 0)
        << "the background alone";
    // Seen, the same party fills the panel.
    hex->visibility = 0xFF;
    EXPECT_EQ(GetShownInfoParty(), enemy);
    DrawPartyInfo(drawn.Dc(), background);
    // Compared with the empty panel over the area of the two names; only the visibility has
    // changed in between.
    EXPECT_GT(drawn.Differences(empty, 48, 6, 148, 36), 20) << "names drawn";
    DeleteObject(background);
    hex->visibility = savedVisibility;
    GetGameHeader()->fogOfWar = savedFog;
}

// Draws once with the lowest and once with the highest experience. Everything is measured against
// a canvas with the background alone, so a difference means that the panel drew something there.
TEST_F(PartyPanelsTest, DrawsNamesValuesAndRankBoxesOverTheBackground)
{
    const unsigned id = CursorOnOwnParty();
    ASSERT_NE(id, kNoShownParty);
    Party& party = GetPartyTable()[id];
    const uint8_t savedExperience = party.experience;
    HBITMAP background = LoadPartyInfoBackground();
    ASSERT_NE(background, nullptr);
    Canvas bare(kPartyPanelWidth, kPartyPanelHeight);
    DrawBitmapPart(bare.Dc(), 0, 0, background, 0, 0, kPartyPanelWidth, kPartyPanelHeight);

    for (uint8_t experience : {0, 255}) {
        party.experience = experience;
        const unsigned progress = GetPartyRankProgress(id);
        Canvas canvas(kPartyPanelWidth, kPartyPanelHeight);
        DrawPartyInfo(canvas.Dc(), background);
        SCOPED_TRACE(progress);
        // Picture, name, weapon name, and the values of the bottom rows.
        struct Area {
            int left, top, right, bottom;
        } areas[] = {{4, 4, 36, 36},   {48, 6, 148, 18}, {48, 24, 148, 36}, {132, 58, 148, 70},
                     {28, 74, 44, 86}, {76, 74, 98, 86}, {132, 74, 148, 86}};
        for (const Area& a : areas)
            EXPECT_GT(canvas.Differences(bare, a.left, a.top, a.right, a.bottom), 3)
                << a.left << "," << a.top;
        // The rank boxes: progress boxes of 8 x 12 in palette entry 99.
        for (unsigned i = 0; i < 10; ++i) {
            // Box i starts at x = 68 + 8i and is sampled 3 pixels in, at row 47: box 0 at x = 71,
            // box 9 at x = 143. Boxes below the progress have the palette colour and the others
            // show the background. A progress of 255 is not a count: it means no boxes at all.
            const COLORREF c = canvas.At(68 + 8 * static_cast<int>(i) + 3, 47);
            if (progress != 255 && i < progress)
                EXPECT_EQ(c, GameColor(kRankBoxPaletteIndex)) << i;
            else
                EXPECT_EQ(c, bare.At(68 + 8 * static_cast<int>(i) + 3, 47)) << i;
        }
    }
    party.experience = savedExperience;
    DeleteObject(background);
}

TEST_F(PartyPanelsTest, TerrainPanelAddsVisionAndIncomeOnlyForABuilding)
{
    HBITMAP background = LoadTerrainInfoBackground();
    ASSERT_NE(background, nullptr);
    Canvas bare(kTerrainPanelWidth, kTerrainPanelHeight);
    DrawBitmapPart(bare.Dc(), 0, 0, background, 0, 0, kTerrainPanelWidth, kTerrainPanelHeight);
    // Already copied onto the bare canvas, so it can go: DrawTerrainInfo gets only a context and
    // no bitmap from its caller, unlike DrawPartyInfo.
    DeleteObject(background);
    struct Case {
        bool building;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        int x = 0, y = 0;
        ASSERT_TRUE(FindHex(c.building, &x, &y));
        SetCursorHex(x, y, 1);
        Canvas canvas(kTerrainPanelWidth, kTerrainPanelHeight);
        DrawTerrainInfo(canvas.Dc());
        EXPECT_GT(canvas.Differences(bare, 48, 6, 148, 18), 10) << "name";
        EXPECT_GT(canvas.Differences(bare, 4, 4, 36, 36), 10) << "icon";
        // These two areas must equal the background exactly on a hex without building, while name
        // and icon are drawn in both cases.
        const int vision = canvas.Differences(bare, 72, 24, 88, 36);
        const int income = canvas.Differences(bare, 116, 24, 148, 36);
        if (c.building) {
            EXPECT_GT(vision, 3);
            EXPECT_GT(income, 3);
        } else {
            EXPECT_EQ(vision, 0);
            EXPECT_EQ(income, 0);
        }
    }
}

TEST_F(PartyPanelsTest, AClickOnThePictureOpensTheDetailsOfAShownPartyOnly)
{
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    HWND panel = GetChildWindow(kChildSelectedUnit);
    const unsigned id = CursorOnOwnParty();
    ASSERT_NE(id, kNoShownParty);
    struct Click {
        int x, y;
        size_t opened;
    } clicks[] = {{9, 7, 1}, {41, 39, 2}, {25, 20, 3}, {8, 20, 3}, {42, 20, 3}, {25, 40, 3}};
    // The counts add up over the clicks. The corners (9, 7) and (41, 39) still hit the picture and
    // open the card; x = 8, x = 42 and y = 40 are just outside, so the count stays at 3.
    for (const Click& c : clicks) {
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(gDetailsOpened.size(), c.opened) << c.x << "," << c.y;
    }
    for (unsigned opened : gDetailsOpened)
        EXPECT_EQ(opened, id);
    // An empty panel: nothing opens.
    int x = 0, y = 0;
    ASSERT_TRUE(FindHex(false, &x, &y, true));
    SetCursorHex(x, y, 1);
    ASSERT_EQ(GetShownInfoParty(), kNoShownParty);
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // Still 3: the click falls inside the picture, but with no shown party there is nothing to
    // open.
    EXPECT_EQ(gDetailsOpened.size(), 3u);
}

// The message box hook has no parameter for user data, so the test hands it the panel through this
// global.
HWND gPanelToClick = nullptr;
// Runs in place of the box, while ShowProgramMessageBox is still under way. SendMessage reaches a
// window even when it is disabled, so the panel has to ignore the click by itself.
int ClickPanelBehindBox(HWND, const char*, const char*, UINT)
{
    SendMessageA(gPanelToClick, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 20));
    return IDOK;
}

TEST_F(PartyPanelsTest, AClickOnThePictureBehindAModalWindowOpensNothing)
{
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    gPanelToClick = GetChildWindow(kChildSelectedUnit);
    ASSERT_NE(CursorOnOwnParty(), kNoShownParty);
    SetMessageBoxHook(ClickPanelBehindBox);
    ShowProgramMessageBox(GetMainWindow(), "?", "Korvan II", MB_OK);
    // The clicking hook is replaced at once, so a later box is recorded again and causes no
    // further click.
    SetMessageBoxHook(CountPanelBox);
    EXPECT_TRUE(gDetailsOpened.empty());
    // With the box gone, the same click opens the details.
    SendMessageA(gPanelToClick, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 20));
    EXPECT_EQ(gDetailsOpened.size(), 1u);
}

// Both ways of closing must destroy the window and empty its slot, but they leave different
// states: WM_CLOSE records the panel as closed, while the cancel command leaves the state open.
TEST_F(PartyPanelsTest, APanelThatClosesItselfLeavesItsSlotAndStateRight)
{
    struct Case {
        int index;
        UINT message;
        WPARAM wParam;
        int state;
    } cases[] = {
        {kChildSelectedUnit, WM_CLOSE, 0, kChildClosed},
        {kChildSelectedTerrain, WM_CLOSE, 0, kChildClosed},
        {kChildSelectedUnit, WM_COMMAND, IDCANCEL, kChildOpen},
        {kChildSelectedTerrain, WM_COMMAND, IDCANCEL, kChildOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index * 10 + static_cast<int>(c.wParam));
        ASSERT_EQ(OpenChildWindow(c.index), 1);
        // Sets a known state first, so the check after closing shows what the message itself did
        // to it.
        SetChildWindowState(c.index, kChildOpen);
        HWND panel = GetChildWindow(c.index);
        // A position chosen by the test, so that reopening at the same place can't be a default
        // that happens to match. It is read back from the window and compared after the reopening.
        SetWindowPos(panel, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT placed;
        GetWindowRect(panel, &placed);
        const LRESULT result = SendMessageA(panel, c.message, c.wParam, 0);
        if (c.message == WM_COMMAND) {
            EXPECT_EQ(result, 1);
        }
        EXPECT_FALSE(IsWindow(panel));
        EXPECT_EQ(GetChildWindow(c.index), nullptr);
        EXPECT_FALSE(IsChildWindowOpen(c.index));
        EXPECT_FALSE(GetChildWindowOpenFlag(c.index));
        EXPECT_EQ(GetChildWindowState(c.index), c.state);
        // Opened again, it comes back where it was.
        ASSERT_EQ(OpenChildWindow(c.index), 1);
        RECT again;
        GetWindowRect(GetChildWindow(c.index), &again);
        EXPECT_EQ(again.left, placed.left);
        EXPECT_EQ(again.top, placed.top);
        // Leaves the slot free, since the same panel is opened again by a later case.
        CloseChildWindow(c.index);
    }
    // The command of the other sends nothing.
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    // Only the cancel command closes a panel; OK returns 0 and the window stays.
    EXPECT_EQ(SendMessageA(GetChildWindow(kChildSelectedUnit), WM_COMMAND, IDOK, 0), 0);
    EXPECT_TRUE(IsChildWindowOpen(kChildSelectedUnit));
}

TEST_F(PartyPanelsTest, RefreshInvalidatesWithoutErasing)
{
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    ASSERT_EQ(OpenChildWindow(kChildSelectedTerrain), 1);
    for (int index : {kChildSelectedUnit, kChildSelectedTerrain}) {
        HWND panel = GetChildWindow(index);
        // Paints what is pending, so the update region is empty and the later one can only come
        // from UM_REFRESH. Passing FALSE to GetUpdateRect keeps the query itself from erasing the
        // background.
        UpdateWindow(panel);
        RECT r;
        EXPECT_FALSE(GetUpdateRect(panel, &r, FALSE)) << index;
        SendMessageA(panel, UM_REFRESH, 0, 0);
        EXPECT_TRUE(GetUpdateRect(panel, &r, FALSE)) << index;
        UpdateWindow(panel);
    }
}

TEST_F(PartyPanelsTest, AMissingBackgroundIsReportedOnceAndThePanelStillPaints)
{
    // Ids for which no bitmap can be loaded. ResetInfoPanelState in TearDown keeps the change from
    // reaching the next test.
    SetInfoPanelBitmapIds(7990, 7991);
    EXPECT_EQ(LoadPartyInfoBackground(), nullptr);
    EXPECT_EQ(LoadPartyInfoBackground(), nullptr);
    ASSERT_EQ(gPanelBoxes.size(), 1u);
    EXPECT_EQ(gPanelBoxes[0], "Load error|HQ");
    // The terrain panel reports its own missing background, bringing the total to 2. Three forced
    // repaints then add no box; one report per paint would flood the player.
    ASSERT_EQ(OpenChildWindow(kChildSelectedTerrain), 1);
    HWND panel = GetChildWindow(kChildSelectedTerrain);
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
    }
    EXPECT_EQ(gPanelBoxes.size(), 2u);
    EXPECT_TRUE(IsWindow(panel));
}

// Not a check: the panels as the screen shows them, for a person to look at.
TEST_F(PartyPanelsTest, ScreenShots)
{
    ASSERT_EQ(OpenChildWindow(kChildSelectedUnit), 1);
    ASSERT_EQ(OpenChildWindow(kChildSelectedTerrain), 1);
    // The panels are set apart, at y = 20 and y = 160, so neither covers the other in the shots.
    SetWindowPos(GetChildWindow(kChildSelectedUnit), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    SetWindowPos(GetChildWindow(kChildSelectedTerrain), HWND_TOP, 20, 160, 0, 0, SWP_NOSIZE);
    const unsigned id = CursorOnOwnParty();
    ASSERT_NE(id, kNoShownParty);
    GetPartyTable()[id].experience = 120;
    RefreshChildWindows();
    Drain();
    SaveWindowShot(GetChildWindow(kChildSelectedUnit), "unit_panel_party.bmp");
    SaveWindowShot(GetChildWindow(kChildSelectedTerrain), "terrain_panel_under_party.bmp");
    int x = 0, y = 0;
    // A party may stand on the building's hex, since none is excluded here, so the last unit panel
    // shot is not necessarily empty.
    ASSERT_TRUE(FindHex(true, &x, &y));
    SetCursorHex(x, y, 1);
    RefreshChildWindows();
    Drain();
    SaveWindowShot(GetChildWindow(kChildSelectedTerrain), "terrain_panel_building.bmp");
    SaveWindowShot(GetChildWindow(kChildSelectedUnit), "unit_panel_building.bmp");
}

} // namespace

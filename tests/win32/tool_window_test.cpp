// The tool window in this process with a real main frame: its window and
// buttons, the pictures each button shows by phase and state, the command
// each button sends, the turn and phase painted over the background, the
// end-phase button and flag in local and network games, the zoom and find
// buttons; and the status bar class's text, frame and dialog code.
#include "frame/tool_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "display/tool_rules.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/status_bar.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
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

using program_test::DistProgramFolder;

// Installed as the message box hook in SetUp, so a box raised during a test gets OK at once and
// does not hold the run up waiting for a person.
int AnswerBoxOk(HWND, const char*, const char*, UINT)
{
    return IDOK;
}

// IDOK is posted, not sent, so the dialog takes it from its message queue after this hook has
// returned, rather than being ended from inside the hook.
void AnswerDialogOk(HWND dialog, const char*)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// The main frame's commands, recorded; passed on only when asked.
std::vector<WPARAM> gCommands;
// While false, a command stops at the recorder and the main frame never acts on it, so a click can
// be checked without its window opening. SetUp resets it; the accelerator test and the picture run
// turn it on because they need the frame to carry commands out.
bool gPassCommands = false;
WNDPROC gFrameProc = nullptr;
// Keeps the whole wParam, high word included, so a test can tell a button's command (high word 0,
// BN_CLICKED) from one made by an accelerator (high word 1). Everything that is not dropped goes
// on to the frame's own procedure.
LRESULT CALLBACK RecordingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gCommands.push_back(wParam);
        if (!gPassCommands)
            return 0;
    }
    return CallWindowProcA(gFrameProc, window, message, wParam, lParam);
}

// What the tool window showed when the phase changed.
struct PhaseChangeSeen {
    int busy = -1;
    int endButtonEnabled = -1;
};
// The game UI the fixture runs with. It looks at the end-phase button at the moment a phase change
// is broadcast, a state that is over again by the time Click returns and that a test could not see
// from outside.
class PhaseWatchUi : public Win32GameUi {
public:
    void BroadcastPhaseChanged(int wParam, int lParam) override
    {
        HWND tool = GetChildWindow(kChildTool);
        // Read before the base class passes the change on, so the pair shows the button and the
        // flag while the click is still being handled. IsWindowEnabled promises only a nonzero
        // value, hence the step to 1 or 0 that the tests compare with.
        seen.push_back(
            {IsEndPhaseBusy(), IsWindowEnabled(GetDlgItem(tool, kToolEndPhase)) ? 1 : 0});
        Win32GameUi::BroadcastPhaseChanged(wParam, lParam);
    }
    // Counts without calling the base class, so the base's own step into the next turn does not
    // run and a test finds the header just as the end of the turn left it.
    void StartNextTurn() override { ++turnSteps; }
    std::vector<PhaseChangeSeen> seen;
    int turnSteps = 0;
};

// Network play as a machine in slot 0 sees it.
int gNetWaiting = 0;
// Slots count from 0 and nations from 1: in the games UseNetwork sets up, slot 0 plays nation 1
// and slot 1 plays nation 2.
uint32_t OwnSlotZero()
{
    return 0;
}
int IsSessionHostNo()
{
    return 0;
}
int NetWaiting()
{
    return gNetWaiting;
}
std::vector<int> gRequests;
// Packs both bytes into one number, the nation above the phase: nation byte 1 with phase 5 gives
// 261.
void RecordRequest(uint8_t nationByte, uint8_t phase)
{
    gRequests.push_back(nationByte * 256 + phase);
}

class ToolWindowTest : public program_test::RunningGameFixture {
protected:
    // The member ui_ is already constructed when this body runs, and the pointer is set before
    // SetUp, so the base fixture can start with the watching UI. The tests write the game header
    // themselves through SetGame.
    ToolWindowTest() : RunningGameFixture("tool", program_test::GameAtStart::kNone)
    {
        gameUi_ = &ui_;
    }

    // The box and dialog hooks go in before the base SetUp, so whatever it raises is already
    // answered. The network hooks and settings are copied before a test can change them. The frame
    // is subclassed last, because frame_ must hold the window by then.
    void SetUp() override
    {
        gCommands.clear();
        gPassCommands = false;
        SetMessageBoxHook(AnswerBoxOk);
        SetModalDialogHook(AnswerDialogOk);
        savedNet_ = gNetPlayHooks;
        savedSwitches_ = gEnvSettings;
        // The buttons' sound goes to the media layer's recorder.
        StartMediaRecording();
        ASSERT_NO_FATAL_FAILURE(RunningGameFixture::SetUp());
        // The test that posts Ctrl+E as a character needs this table in the message pump; without
        // it the character would never become a command.
        SetProgramAccelerators(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(300)));
        gFrameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingFrameProc)));
    }

    // Registering a class name twice in one module fails, and an earlier test in the same process
    // may have left the class behind, so it is unregistered first. A failed unregister does no
    // harm here. The creator and the enabler connect the child window manager to the real tool
    // window.
    void RegisterTestClasses(HINSTANCE instance) override
    {
        UnregisterClassA("ZrToolWinClass", instance);
        ASSERT_EQ(RegisterToolWindowClass(instance), 1);
        SetChildWindowCreator(kChildTool, CreateToolWindow);
        SetToolButtonsEnabler(SetToolButtonsEnabled);
    }

    // The saved network hooks come back first, so the frame does not close under the test's
    // network answers. The enabler and the creator are cleared only after EndFrame, since the
    // child window manager may use them as long as the frame lives. The settings come back last,
    // after the base class has finished.
    void TearDown() override
    {
        gNetPlayHooks = savedNet_;
        EndFrame();
        SetToolButtonsEnabler(nullptr);
        SetChildWindowCreator(kChildTool, nullptr);
        RunningGameFixture::TearDown();
        StopMediaRecording();
        gEnvSettings = savedSwitches_;
    }

    // A local game at phase, turn and nation, nation 1 played here and
    // nation 2 by the computer; the tool window told of it.
    void SetGame(int phase, int nation, int turn)
    {
        GameHeader* h = GetGameHeader();
        h->phase = static_cast<uint8_t>(phase);
        h->currentNation = static_cast<uint8_t>(nation);
        h->turn = static_cast<uint8_t>(turn);
        h->turnLimit = 50;
        // The table counts from 0 and nation numbers from 1, so nations[0] is nation 1.
        Nation* nations = GetNationTable();
        nations[0].controller = kControllerHuman;
        nations[1].controller = kControllerComputer;
        // Before OpenTool there is no window to tell; a test sets the game first and the window
        // then opens on it. Once the window is open the message is needed, because writing the
        // header alone tells it nothing.
        if (tool_)
            SendMessageA(tool_, UM_PHASE_CHANGED, 0, 0);
    }

    void OpenTool()
    {
        ASSERT_EQ(OpenChildWindow(kChildTool), 1);
        tool_ = GetChildWindow(kChildTool);
        ASSERT_NE(tool_, nullptr);
        // Capture copies what is on the screen, so the window must be visible and on top at a
        // fixed place; the size stays the one it was created with.
        SetWindowPos(tool_, HWND_TOP, 500, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        Drain();
    }

    HWND ButtonOf(int id) { return GetDlgItem(tool_, id); }

    // A click as the mouse makes it on a button.
    void Click(int id)
    {
        // A button reports a click when it is released inside its own area, so both messages use
        // the point 5, 5. They are sent, not posted: by the time Click returns, the command or the
        // phase change has been dealt with.
        HWND button = ButtonOf(id);
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    // The window's client area (or a part) as the screen shows it.
    static void Capture(HWND window, Canvas* canvas, int width, int height)
    {
        // RDW_UPDATENOW makes the window paint before the call returns, so the copy below takes
        // the present state and not the picture from before the last change.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(window);
        BitBlt(canvas->Dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }

    // srcX picks one cell out of a strip of pictures. A failed ASSERT leaves only this helper, so
    // the caller goes on with the canvas in its fill colour and its comparison fails as well.
    static void DrawResource(Canvas* canvas, int id, int srcX, int width, int height)
    {
        HBITMAP bitmap = LoadBitmapResource(id, nullptr);
        ASSERT_NE(bitmap, nullptr) << id;
        HDC memory = CreateCompatibleDC(canvas->Dc());
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(canvas->Dc(), 0, 0, width, height, memory, srcX, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one is put back first, then the context goes and the bitmap last.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }

    // Returns the number of unequal pixels rather than yes or no, so a failure shows whether a few
    // pixels are off or the whole picture.
    static int Differences(const Canvas& a, const Canvas& b, int width, int height)
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += a.At(x, y) != b.At(x, y);
        return n;
    }

    // Does button id show bitmap picture?
    int ButtonDifferences(int id, int picture)
    {
        const ToolButtonPlace* p = FindToolButtonPlace(id);
        // The two canvases start in different colours. If one of the pictures, or both, were not
        // drawn, the pixels would still differ and the test would fail instead of finding two
        // blank areas equal.
        Canvas shown(p->width, p->height, RGB(1, 2, 3));
        Canvas wanted(p->width, p->height, RGB(4, 5, 6));
        Capture(ButtonOf(id), &shown, p->width, p->height);
        DrawResource(&wanted, picture, 0, p->width, p->height);
        return Differences(shown, wanted, p->width, p->height);
    }

    // Turns the game into a network one seen from a guest in slot 0. With 1 the acting nation is
    // nation 1, its own; with 0 it is nation 2, played by slot 1. Call it after SetGame, which
    // would set the controllers back to a local game. It does not tell the tool window, so a test
    // that wants the buttons changed sends UM_PHASE_CHANGED itself.
    void UseNetwork(int ownNationPlaysNow)
    {
        GetGameModeBlock()->localGame = 0;
        gNetPlayHooks.GetOwnPlayerIndex = OwnSlotZero;
        gNetPlayHooks.IsSessionHost = IsSessionHostNo;
        gNetPlayHooks.IsNetWaiting = NetWaiting;
        gNetPlayHooks.RequestNetPhaseChange = RecordRequest;
        gNetWaiting = 0;
        gRequests.clear();
        Nation* nations = GetNationTable();
        nations[0].controller = kControllerNetwork + 0;
        nations[1].controller = kControllerNetwork + 1;
        GetGameHeader()->currentNation = static_cast<uint8_t>(ownNationPlaysNow ? 1 : 2);
    }

    PhaseWatchUi ui_;
    NetPlayHooks savedNet_{};
    EnvSettings savedSwitches_{};
    HWND tool_ = nullptr;
};

TEST_F(ToolWindowTest, OpensAsAnOwnedPopupWithItsFourteenButtons)
{
    SetGame(4, 1, 1);
    OpenTool();
    char name[64];
    GetClassNameA(tool_, name, sizeof name);
    EXPECT_STREQ(name, "ZrToolWinClass");
    GetWindowTextA(tool_, name, sizeof name);
    EXPECT_STREQ(name, "ツール");
    EXPECT_EQ(GetWindow(tool_, GW_OWNER), frame_);
    const LONG_PTR style = GetWindowLongPtrA(tool_, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    RECT client;
    GetClientRect(tool_, &client);
    EXPECT_EQ(client.right, 152);
    EXPECT_EQ(client.bottom, 176);
    EXPECT_TRUE(IsToolWindowShown());
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id) {
        SCOPED_TRACE(id);
        HWND button = ButtonOf(id);
        ASSERT_NE(button, nullptr);
        GetClassNameA(button, name, sizeof name);
        EXPECT_EQ(lstrcmpiA(name, "button"), 0);
        // The button type is a number within the type bits, not a flag of its own, so the bits are
        // masked out and compared whole. A plain AND with BS_OWNERDRAW would also be nonzero for
        // other types.
        EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        RECT r;
        GetWindowRect(button, &r);
        // A null source window means screen coordinates. The rectangle is passed as two points,
        // which turns both corners into the tool window's client coordinates, the ones the places
        // are given in.
        MapWindowPoints(nullptr, tool_, reinterpret_cast<POINT*>(&r), 2);
        const ToolButtonPlace* p = FindToolButtonPlace(id);
        EXPECT_EQ(r.left, p->x);
        EXPECT_EQ(r.top, p->y);
        EXPECT_EQ(r.right - r.left, p->width);
        EXPECT_EQ(r.bottom - r.top, p->height);
        // Zoom-in and wide view are swapped for each other, so one of them has to start hidden.
        EXPECT_EQ(IsWindowVisible(button) != FALSE, id != kToolZoomIn);
    }
    // There is no button for ending the turn: the end-phase button does that too when it is
    // pressed in phase 5.
    EXPECT_EQ(GetDlgItem(tool_, kToolEndTurn), nullptr);
    // Closing only hides it.
    SendMessageA(tool_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(tool_));
    EXPECT_FALSE(IsWindowVisible(tool_));
    EXPECT_FALSE(IsToolWindowShown());
}

TEST_F(ToolWindowTest, ButtonsSendTheMainFrameTheirCommands)
{
    SetGame(4, 1, 1);
    OpenTool();
    const struct {
        int id;
        WPARAM command;
    } cases[] = {
        {kToolUnitList, IDM_UNIT_LIST_WINDOW},
        {kToolLabelList, IDM_LABEL_WINDOW},
        {kToolNations, IDM_NATION_WINDOW},
        {kToolStatus, IDM_STATUS_WINDOW},
        {kToolHqMap, IDM_HQ_WINDOW},
        {kToolSelectedUnit, IDM_SELECTED_UNIT_WINDOW},
        {kToolSelectedTerrain, IDM_SELECTED_TERRAIN_WINDOW},
        {kToolWeapons, IDM_WEAPON_WINDOW},
        {kToolTerrain, IDM_TERRAIN_WINDOW},
        {kToolWideView, IDM_ZOOM},
    };
    for (const auto& c : cases) {
        gCommands.clear();
        Click(c.id);
        // The whole list is compared, so a second command, a changed order or a nonzero
        // notification code in the high word would fail as well as a wrong id.
        EXPECT_EQ(gCommands, std::vector<WPARAM>{c.command}) << c.id;
    }
    // The find buttons and the end-phase button send no command.
    gCommands.clear();
    Click(kToolNextUnit);
    Click(kToolNextBuilding);
    EXPECT_TRUE(gCommands.empty());
}

TEST_F(ToolWindowTest, EveryButtonPressPlaysTheButtonSoundWhileSoundsAreOn)
{
    SetGame(4, 1, 1);
    OpenTool();
    ASSERT_NO_FATAL_FAILURE(ActivateFrame());
    SetDataPath(kDataPathMusic, DistProgramFolder().c_str());
    const std::string sound = "sound " + DistProgramFolder() + "button.wav sync nodefault";
    gEnvSettings.soundEffectSw = 1;
    // Drops the cues recorded up to here, so that the two clicks below must account for exactly
    // two.
    ClearMediaCues();
    Click(kToolUnitList);
    Click(kToolStatus);
    EXPECT_EQ(GetMediaCues(), (std::vector<std::string>{sound, sound}));
    gEnvSettings.soundEffectSw = 0;
    ClearMediaCues();
    Click(kToolUnitList);
    EXPECT_TRUE(GetMediaCues().empty());
}

TEST_F(ToolWindowTest, ZoomButtonsTakeEachOthersPlaceWithTheMapZoom)
{
    SetGame(4, 1, 1);
    OpenTool();
    // A zoom the main frame does not carry out leaves the buttons as the
    // map's zoom says.
    SetZoom(1);
    // gPassCommands is false, so IDM_ZOOM is recorded and dropped and the map's zoom stays 1.
    Click(kToolWideView);
    EXPECT_TRUE(IsWindowVisible(ButtonOf(kToolWideView)));
    EXPECT_FALSE(IsWindowVisible(ButtonOf(kToolZoomIn)));
    // The argument is the zoom to show buttons for, whatever the map has: 2 brings zoom-in, 1
    // brings wide view. The map's own zoom is still 1 here.
    SwapZoomButtons(2);
    EXPECT_TRUE(IsWindowVisible(ButtonOf(kToolZoomIn)));
    EXPECT_FALSE(IsWindowVisible(ButtonOf(kToolWideView)));
    SwapZoomButtons(1);
    EXPECT_FALSE(IsWindowVisible(ButtonOf(kToolZoomIn)));
    EXPECT_TRUE(IsWindowVisible(ButtonOf(kToolWideView)));
    // Switched on again, the buttons follow the map's zoom.
    SetZoom(2);
    // Wide view is the one showing at this point although the zoom has just been set to 2, so the
    // checks after switching on prove that enabling the buttons also sorts out the zoom pair.
    SetToolButtonsEnabled(0);
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id)
        EXPECT_FALSE(IsWindowEnabled(ButtonOf(id))) << id;
    SetToolButtonsEnabled(1);
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id)
        EXPECT_TRUE(IsWindowEnabled(ButtonOf(id))) << id;
    EXPECT_TRUE(IsWindowVisible(ButtonOf(kToolZoomIn)));
    EXPECT_FALSE(IsWindowVisible(ButtonOf(kToolWideView)));
    SetZoom(1);
    // The find buttons alone.
    EnableFindButtons(0);
    EXPECT_FALSE(IsWindowEnabled(ButtonOf(kToolNextUnit)));
    EXPECT_FALSE(IsWindowEnabled(ButtonOf(kToolNextBuilding)));
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolUnitList)));
    EnableFindButtons(1);
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolNextUnit)));
    // The child window manager's freeze reaches the buttons through the
    // installed enabler.
    EnableToolButtons(0);
    EXPECT_FALSE(IsWindowEnabled(ButtonOf(kToolHqMap)));
    EnableToolButtons(1);
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolHqMap)));
}

TEST_F(ToolWindowTest, ButtonsShowTheirPicturesByPhaseAndState)
{
    SetGame(4, 1, 1);
    OpenTool();
    // A button's three faces lie 15 numbers apart: terrain is 8212 at rest, 8227 pressed and 8242
    // disabled. The end-phase button follows the same step with two pictures, 8214 at rest and
    // 8244 disabled in phase 5, 8213 and 8243 in phases 4 and 3.
    EXPECT_EQ(ButtonDifferences(kToolNextUnit, 8200), 0);
    EXPECT_EQ(ButtonDifferences(kToolWideView, 8208), 0);
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8213), 0);
    SetGame(5, 1, 1);
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8214), 0);
    EnableWindow(ButtonOf(kToolEndPhase), FALSE);
    EnableWindow(ButtonOf(kToolTerrain), FALSE);
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8244), 0);
    EXPECT_EQ(ButtonDifferences(kToolTerrain, 8242), 0);
    // The button was disabled by hand above, and the expected picture is still a disabled one: in
    // a local game the phase message changes the face but does not enable the button.
    SetGame(3, 1, 1);
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8243), 0);
    // Held down, a button shows its pressed face.
    EnableWindow(ButtonOf(kToolTerrain), TRUE);
    // BM_SETSTATE only gives the button its pushed look; it makes no click, so no command reaches
    // the frame.
    SendMessageA(ButtonOf(kToolTerrain), BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(ButtonDifferences(kToolTerrain, 8227), 0);
    SendMessageA(ButtonOf(kToolTerrain), BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(ButtonDifferences(kToolTerrain, 8212), 0);
}

TEST_F(ToolWindowTest, PaintsTheTurnAndThePhaseCellOfTheActingNation)
{
    SetGame(4, 1, 7);
    OpenTool();
    const struct {
        int phase, nation, cell;
    } cases[] = {{0, 1, 0}, {2, 2, 2}, {3, 2, 2}, {4, 3, 3}, {5, 4, 4}, {1, 4, 1}};
    // Phases 2 and 3 share cell 2, and from phase 3 on the cell is the phase less one. The trace
    // number reads as phase and nation: 43 is phase 4, nation 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase * 10 + c.nation);
        SetGame(c.phase, c.nation, 7);
        Canvas shown(152, 176, RGB(1, 2, 3));
        Capture(tool_, &shown, 152, 176);
        Canvas cell(32, 16, RGB(4, 5, 6));
        // The strip holds 160 pixels for each nation, five cells of 32. Nation 3 in phase 4 uses
        // cell 3 and so starts at 2 * 160 + 3 * 32 = 416.
        DrawResource(&cell, 136, (c.nation - 1) * 160 + 32 * c.cell, 32, 16);
        int differences = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                differences += shown.At(116 + x, 4 + y) != cell.At(x, y);
        EXPECT_EQ(differences, 0);
    }
    // The turn's digits in black in the white box; another turn, other
    // pixels; the rest of the background as the picture has it.
    Canvas background(152, 176, RGB(4, 5, 6));
    DrawResource(&background, 8100, 0, 152, 176);
    Canvas turn7(152, 176, RGB(1, 2, 3));
    Capture(tool_, &turn7, 152, 176);
    // Phase 1 and nation 4 are those of the last case in the loop, so only the turn differs
    // between the two captures and each changed pixel in the box comes from the digits.
    SetGame(1, 4, 123);
    Canvas turn123(152, 176, RGB(1, 2, 3));
    Capture(tool_, &turn123, 152, 176);
    EXPECT_GT(turn7.Count(RGB(0, 0, 0), 38, 4, 64, 22), 10);
    int changed = 0;
    for (int y = 4; y < 22; ++y)
        for (int x = 38; x < 64; ++x)
            changed += turn7.At(x, y) != turn123.At(x, y);
    EXPECT_GT(changed, 10);
    // Columns 66 to 115 lie between the turn box and the phase cell at 116, where nothing may be
    // painted over the background picture.
    int elsewhere = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 66; x < 116; ++x)
            elsewhere += turn7.At(x, y) != background.At(x, y);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ToolWindowTest, EndPhaseButtonEndsTheActionPhaseThenTheTurn)
{
    SetGame(4, 1, 1);
    OpenTool();
    Click(kToolEndPhase);
    // Disabled and busy while the phase changed; then ready for the next.
    ASSERT_EQ(ui_.seen.size(), 1u);
    // These values come from PhaseWatchUi, taken in the middle of the click; the checks below look
    // at the same flag and button after it.
    EXPECT_EQ(ui_.seen[0].busy, 1);
    EXPECT_EQ(ui_.seen[0].endButtonEnabled, 0);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
    EXPECT_EQ(IsEndPhaseBusy(), 0);
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolEndPhase)));
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8214), 0);
    // In phase 5 it ends the turn: the next nation's turn starts.
    Click(kToolEndPhase);
    // Ending the turn broadcasts one phase change as well, which makes two in all.
    EXPECT_EQ(ui_.seen.size(), 2u);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseTurnStart);
    EXPECT_EQ(GetGameHeader()->currentNation, 2);
    EXPECT_EQ(ui_.turnSteps, 1);
    EXPECT_EQ(ButtonDifferences(kToolEndPhase, 8213), 0);
}

TEST_F(ToolWindowTest, EndPhaseButtonDoesNothingInAPhaseWithoutAnEnd)
{
    // Phase 2 leaves the button enabled although there is nothing to end. The click must return
    // without a broadcast, with the busy flag clear and the button still usable.
    SetGame(2, 1, 1);
    OpenTool();
    Click(kToolEndPhase);
    EXPECT_TRUE(ui_.seen.empty());
    EXPECT_EQ(IsEndPhaseBusy(), 0);
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolEndPhase)));
    EXPECT_EQ(GetGameHeader()->phase, kPhaseReplenish);
}

TEST_F(ToolWindowTest, NetworkMachineNotPlayingTheActingNationKeepsOnlyHqWeaponsAndTerrain)
{
    SetGame(4, 1, 1);
    OpenTool();
    UseNetwork(0);
    // The window has not been told of the network game yet, so its button is not disabled for it.
    // It is therefore the click itself that must find out that another machine plays the acting
    // nation.
    Click(kToolEndPhase);
    EXPECT_TRUE(gRequests.empty());
    EXPECT_EQ(IsEndPhaseBusy(), 0);
    SendMessageA(tool_, UM_PHASE_CHANGED, 0, 0);
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id) {
        const bool usable = id == kToolHqMap || id == kToolWeapons || id == kToolTerrain;
        EXPECT_EQ(IsWindowEnabled(ButtonOf(id)) != FALSE, usable) << id;
    }
    // Its own nation's turn: every button back, the zoom buttons right.
    GetGameHeader()->currentNation = 1;
    // Only the zoom value is changed here; the phase message that follows has to bring the
    // matching zoom button forward.
    SetZoom(2);
    SendMessageA(tool_, UM_PHASE_CHANGED, 0, 0);
    for (int id = kToolFirstButton; id <= kToolLastButton; ++id)
        EXPECT_TRUE(IsWindowEnabled(ButtonOf(id))) << id;
    EXPECT_TRUE(IsWindowVisible(ButtonOf(kToolZoomIn)));
    EXPECT_FALSE(IsWindowVisible(ButtonOf(kToolWideView)));
    SetZoom(1);
    // While the network waits, nothing either.
    gNetWaiting = 1;
    Click(kToolEndPhase);
    EXPECT_TRUE(gRequests.empty());
    EXPECT_TRUE(IsWindowEnabled(ButtonOf(kToolEndPhase)));
    // A guest ends its phase and asks the host for the change; the button
    // was disabled and the flag set while the phase changed.
    gNetWaiting = 0;
    ui_.seen.clear();
    Click(kToolEndPhase);
    // The guest asks the host once, and its own header moves on to the production phase as well.
    EXPECT_EQ(gRequests.size(), 1u);
    ASSERT_EQ(ui_.seen.size(), 1u);
    EXPECT_EQ(ui_.seen[0].busy, 1);
    EXPECT_EQ(ui_.seen[0].endButtonEnabled, 0);
    EXPECT_EQ(IsEndPhaseBusy(), 0);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
}

// Ctrl+F1 and Ctrl+E reach the main frame as command IDM_END_PHASE from an
// accelerator; they end no phase while the network waits, just as the
// button does not.
TEST_F(ToolWindowTest, EndPhaseAcceleratorsWaitForTheNetworkAsTheButtonDoes)
{
    SetGame(4, 1, 1);
    OpenTool();
    // The key's command is carried out by the main frame this time, so the frame's state has to
    // say that a game is running.
    SetPhaseState(kPhaseStateGameRunning);
    SetGameFlag();
    UseNetwork(1);
    gPassCommands = true;
    // Windows puts 1 in the high word of a WM_COMMAND that comes from an accelerator; the recorder
    // keeps that word, so the comparison below proves the key went through the table.
    const WPARAM fromAccelerator = MAKEWPARAM(IDM_END_PHASE, 1);

    gNetWaiting = 1;
    gCommands.clear();
    // Ctrl+E as the keyboard gives it: character code 5, through the
    // program's accelerator table.
    PostMessageA(frame_, WM_CHAR, 5, 0);
    // The posted character is picked up by the message loop here, where the accelerator table
    // turns it into the command. A sent WM_CHAR would go straight to the frame's procedure and
    // never meet the table.
    Drain();
    EXPECT_EQ(gCommands, std::vector<WPARAM>{fromAccelerator});
    // Ctrl+F1's command.
    SendMessageA(frame_, WM_COMMAND, fromAccelerator, 0);
    EXPECT_TRUE(gRequests.empty());
    EXPECT_EQ(GetGameHeader()->phase, kPhaseAction);

    // The wait over, the same key ends the phase: the guest asks the host.
    gNetWaiting = 0;
    PostMessageA(frame_, WM_CHAR, 5, 0);
    Drain();
    EXPECT_EQ(gRequests.size(), 1u);
    EXPECT_EQ(GetGameHeader()->phase, kPhaseProduction);
}

TEST_F(ToolWindowTest, PlaceIsRememberedWhenTheWindowGoes)
{
    SetGame(4, 1, 1);
    OpenTool();
    SetWindowPos(tool_, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT before;
    GetWindowRect(tool_, &before);
    // WM_CLOSE would only hide the tool window. The place must survive the window itself, so it is
    // closed through the child window manager.
    CloseChildWindow(kChildTool);
    EXPECT_EQ(GetChildWindow(kChildTool), nullptr);
    // Opened directly and not with OpenTool, which would move the window to 500, 200 and hide
    // whether the old place was used.
    ASSERT_EQ(OpenChildWindow(kChildTool), 1);
    tool_ = GetChildWindow(kChildTool);
    RECT after;
    GetWindowRect(tool_, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// ---- how it looks during a game (KORVAN_SHOT_DIR names a folder) ----

// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using ToolWindowPictures = ToolWindowTest;
// The alias gives these pictures a suite name of their own while they keep the fixture, because
// gtest takes the suite name from the text written in the macro.
TEST_F(ToolWindowPictures, LookDuringAGame)
{
    if (!program_test::ShotFolder())
        GTEST_SKIP() << "no picture folder";
    gPassCommands = true;
    // The watching UI only counts turn starts, so the turn would not run on with it. The program's
    // own UI is used for the pictures and ui_ is put back at the end.
    SetGameUi(GetWin32GameUi());
    // The map view frame's status lines in their own class.
    UnregisterClassA("JT_StatusBar", GetModuleHandleA(nullptr));
    ASSERT_EQ(RegisterStatusBarClass(GetModuleHandleA(nullptr)), 1);
    gEnvSettings.chimeSw = 0;
    SendMessageA(frame_, UM_OPEN_BUILTIN_MAP, 0, 0);
    ASSERT_EQ(GetPhaseState(), kPhaseStateGameRunning);
    // The turn runs until the person's production phase (the start-up map
    // has no parties, so the action phase passes at once).
    for (int i = 0; i < 200 && GetGameHeader()->phase != kPhaseProduction; ++i) {
        // At most 200 rounds of 10 ms, some two seconds of waiting: a turn that never gets to
        // production fails the assertion below instead of hanging the run.
        Drain();
        Sleep(10);
    }
    ASSERT_EQ(GetGameHeader()->phase, kPhaseProduction);
    tool_ = GetChildWindow(kChildTool);
    ASSERT_NE(tool_, nullptr);
    ShowWindow(frame_, SW_SHOWNORMAL);
    MoveWindow(frame_, 0, 0, 1000, 700, TRUE);
    SetWindowPos(tool_, HWND_TOP, 820, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // Repaints the window with its buttons, then pumps messages on both sides of a short wait, so
    // that late paints are on the screen before it is copied.
    auto shoot = [this](const char* name) {
        RedrawWindow(tool_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Drain();
        Sleep(100);
        Drain();
        program_test::SaveWindowArea(tool_, name);
    };
    shoot("tool_window_phase5.bmp");
    program_test::SaveWindowArea(frame_, "tool_window_frame_phase5.bmp");
    // The same turn as the action phase shows it.
    GetGameHeader()->phase = kPhaseAction;
    SendMessageA(tool_, UM_PHASE_CHANGED, 0, 0);
    shoot("tool_window_phase4.bmp");
    GetGameHeader()->phase = kPhaseProduction;
    SendMessageA(tool_, UM_PHASE_CHANGED, 0, 0);
    EnableToolButtons(0);
    shoot("tool_window_disabled.bmp");
    EnableToolButtons(1);
    SetGameUi(&ui_);
}

// ---- the status bar ----

class StatusBarTest : public ::testing::Test {
protected:
    // Runs once for the suite. The class name may still be registered by another test of this
    // process, for instance by the picture run above, and must be free first.
    static void SetUpTestSuite()
    {
        UnregisterClassA("JT_StatusBar", GetModuleHandleA(nullptr));
        ASSERT_EQ(RegisterStatusBarClass(GetModuleHandleA(nullptr)), 1);
    }
    void TearDown() override
    {
        // A test that makes several bars destroys the parents itself, so the last handle may
        // already be dead. Destroying the parent takes the bar with it.
        if (IsWindow(parent_))
            DestroyWindow(parent_);
    }
    // Each call overwrites parent_, so a test that calls it again must destroy the previous parent
    // first. The bar is 240 by 24 outside, the size the frame test captures.
    HWND Make(DWORD style)
    {
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 60,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        HWND bar = CreateWindowExA(0, "JT_StatusBar", "", WS_CHILD | WS_VISIBLE | style, 10, 10,
                                   240, 24, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
        UpdateWindow(parent_);
        return bar;
    }
    // The bar's outer pixels as the screen shows them.
    static void CaptureWindow(HWND bar, Canvas* canvas, int width, int height)
    {
        // GetWindowDC covers the frame too, with 0, 0 at the bar's outer corner; GetDC would give
        // only the client area.
        HDC dc = GetWindowDC(bar);
        BitBlt(canvas->Dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ReleaseDC(bar, dc);
    }
    HWND parent_ = nullptr;
};

// Records which of the bar's repaints erased the background.
int gErases = 0;
WNDPROC gBarProc = nullptr;
// Counts and passes on, so the bar still erases as it would without the counter.
LRESULT CALLBACK CountingBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        ++gErases;
    return CallWindowProcA(gBarProc, window, message, wParam, lParam);
}

TEST_F(StatusBarTest, ClassAndDialogCode)
{
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "JT_StatusBar", &wc));
    EXPECT_EQ(wc.style & (CS_HREDRAW | CS_VREDRAW), static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(wc.hIcon, nullptr);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
    HWND bar = Make(0);
    EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StatusBarTest, NarrowerTextErasesAndWiderDoesNot)
{
    HWND bar = Make(WS_BORDER);
    // The counter goes in after the bar has been created and painted, so the erasing done for that
    // is not counted.
    gBarProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingBarProc)));
    gErases = 0;
    SetWindowTextA(bar, "(12, 34) 平地");
    // Each longer text covers the one before it, so the bar may draw over it without erasing. Only
    // the short text further down would leave old letters standing. No messages are pumped in
    // between: the erase must come within SetWindowTextA.
    EXPECT_EQ(gErases, 0);
    SetWindowTextA(bar, "(12, 34) 平地 ABCDEFGH");
    EXPECT_EQ(gErases, 0);
    SetWindowTextA(bar, "(1, 2)");
    EXPECT_EQ(gErases, 1);
    char text[64];
    GetWindowTextA(bar, text, sizeof text);
    EXPECT_STREQ(text, "(1, 2)");
    // What the longer text left is gone: right of the short text all grey.
    RECT client;
    GetClientRect(bar, &client);
    Canvas shown(client.right, client.bottom, RGB(1, 2, 3));
    HDC dc = GetDC(bar);
    BitBlt(shown.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(bar, dc);
    const int right = client.right;
    // Every pixel from column 100 to the right edge must be the light grey of the class's
    // background brush; one pixel left of the longer text would lower the count.
    EXPECT_EQ(shown.Count(RGB(192, 192, 192), 100, 0, right, client.bottom),
              (right - 100) * client.bottom);
    EXPECT_GT(shown.Count(RGB(0, 0, 0), 0, 0, 60, client.bottom), 5);
}

TEST_F(StatusBarTest, TextFollowsTheAlignmentBits)
{
    const struct {
        DWORD style;
        int firstInk; // which third holds the text
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        HWND bar = Make(c.style);
        SetWindowTextA(bar, "III");
        RECT client;
        GetClientRect(bar, &client);
        Canvas shown(client.right, client.bottom, RGB(1, 2, 3));
        HDC dc = GetDC(bar);
        BitBlt(shown.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(bar, dc);
        const int third = client.right / 3;
        // Three narrow letters fit well inside a third of the bar, so exactly one third may hold
        // black pixels and the other two none.
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(
                shown.Count(RGB(0, 0, 0), part * third, 0, (part + 1) * third, client.bottom) > 0,
                part == c.firstInk)
                << part;
        // Make overwrites parent_ on the next round, so this one has to go now.
        DestroyWindow(parent_);
    }
}

TEST_F(StatusBarTest, SunkenFrameOnlyWithItsStyleBit)
{
    HWND sunken = Make(WS_BORDER | 0x8000);
    // A change of frame shows only after Windows has been asked to work the frame out again, which
    // SWP_FRAMECHANGED does without moving or sizing the bar.
    SetWindowPos(sunken, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RedrawWindow(sunken, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Canvas shown(240, 24, RGB(1, 2, 3));
    CaptureWindow(sunken, &shown, 240, 24);
    // One point in the middle of each outer edge of the 240 by 24 bar: dark on the left and top,
    // white on the right and bottom, which makes it look sunken.
    EXPECT_EQ(shown.At(0, 12), RGB(128, 128, 128));
    EXPECT_EQ(shown.At(120, 0), RGB(128, 128, 128));
    EXPECT_EQ(shown.At(239, 12), RGB(255, 255, 255));
    EXPECT_EQ(shown.At(120, 23), RGB(255, 255, 255));
    DestroyWindow(parent_);
    HWND plain = Make(WS_BORDER);
    RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Canvas border(240, 24, RGB(1, 2, 3));
    CaptureWindow(plain, &border, 240, 24);
    EXPECT_NE(border.At(239, 12), RGB(255, 255, 255));
    EXPECT_NE(border.At(0, 12), RGB(128, 128, 128));
}

TEST(ToolSystemMenuTest, RemovesTheSizingItems)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100,
                                  100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    RemoveSystemMenuItems(window);
    // With FALSE this is the window's own menu as it now stands; TRUE would put the standard menu
    // back and undo the removal.
    HMENU menu = GetSystemMenu(window, FALSE);
    for (UINT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        EXPECT_EQ(GetMenuState(menu, item, MF_BYCOMMAND), static_cast<UINT>(-1)) << item;
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    DestroyWindow(window);
}

} // namespace

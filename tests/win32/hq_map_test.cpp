// The HQ overview map under Wine: its window and buttons, the strip cell of
// each hex in each mode, the picture it renders, the view rectangle that
// follows the map view (1125), the click and drag that move the map view
// (1126 to a stand-in map view frame), closing through the main frame's
// command, and its place remembered on destruction.
#include "frame/hq_map.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "display/map_graphics_win.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/settings.h"
#include "tests/support/display_test_support.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

namespace {

using display_test::Canvas;
using display_test::RecordingUi;
using display_test::SourcePath;

using program_test::DistProgramFolder;

// The map view as the HQ map reads it.
int gOriginColumn = 0;
int gOriginRow = 0;
int gVisibleColumns = 20;
int gVisibleRows = 20;
void ReadTestView(int* column, int* row, int* columns, int* rows)
{
    *column = gOriginColumn;
    *row = gOriginRow;
    *columns = gVisibleColumns;
    *rows = gVisibleRows;
}

int gListNation = 1;
int ReadListNation()
{
    return gListNation;
}

// What the stand-in windows received.
std::vector<LPARAM> gOriginMessages;
std::vector<WPARAM> gFrameCommands;

LRESULT CALLBACK StandInViewFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_SET_MAP_ORIGIN) {
        gOriginMessages.push_back(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Closes the HQ map the way the child window manager does on 2031.
LRESULT CALLBACK StandInMainFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gFrameCommands.push_back(wParam);
        if (LOWORD(wParam) == IDM_HQ_WINDOW)
            CloseChildWindow(kChildHqMap);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// True when this call registered the class (false when it was there).
bool RegisterClassOnce(const char* name, WNDPROC proc, UINT style)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc))
        return false;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LPARAM MousePoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}

class HqMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = SetGameUi(&ui_);
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        savedSwitches_ = gEnvSettings;
        ASSERT_EQ(AllocGameData(), 1);
        ResetChildWindowManager();
        ResetHqMapState();
        SetHqViewSource(ReadTestView);
        SetHqListNationSource(ReadListNation);
        gOriginColumn = 4;
        gOriginRow = 6;
        gVisibleColumns = 20;
        gVisibleRows = 20;
        gListNation = 1;
        gOriginMessages.clear();
        gFrameCommands.clear();

        // The program's class, as the main frame registers it; taken away
        // again afterwards so that the main frame's own registration works
        // in later tests of this process.
        registeredHqClass_ = RegisterClassOnce("ZrHQWinClass", HqWndProc, CS_CLASSDC);
        RegisterClassOnce("H3StandInViewFrame", StandInViewFrameProc, 0);
        RegisterClassOnce("H3StandInMainFrame", StandInMainFrameProc, 0);
        frame_ = CreateWindowA("H3StandInMainFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        view_ = CreateWindowA("H3StandInViewFrame", "view", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
        SetChildWindowFrame(frame_, nullptr);
        SetChildWindowHandle(kChildViewFrame, view_);
    }

    void TearDown() override
    {
        if (HWND hq = GetChildWindow(kChildHqMap))
            DestroyWindow(hq);
        DestroyWindow(view_);
        DestroyWindow(frame_);
        if (registeredHqClass_)
            UnregisterClassA("ZrHQWinClass", GetModuleHandleA(nullptr));
        ResetChildWindowManager();
        SetHqViewSource(nullptr);
        SetHqListNationSource(nullptr);
        ResetHqMapState();
        FreeMapGraphics();
        DeleteGamePalette();
        FreeGameData();
        gEnvSettings = savedSwitches_;
        SetProgramFolder(savedFolder_);
        SetGameUi(old_);
    }

    // The map graphics (for the colour strip) and the game palette from the
    // ready-to-run tree.
    void LoadGraphics()
    {
        SetProgramFolder(DistProgramFolder().c_str());
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadGamePalette(frame_);
    }

    HWND OpenHq()
    {
        HWND hq = CreateHqWindow(frame_);
        Pump();
        return hq;
    }

    RecordingUi ui_;
    HWND frame_ = nullptr;
    HWND view_ = nullptr;

private:
    bool registeredHqClass_ = false;
    GameUiPort* old_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
    EnvSettings savedSwitches_ = {};
};

MapHex Hex(int terrain, int owner, int party, int visibility)
{
    MapHex hex = {};
    hex.terrain = static_cast<uint8_t>(terrain);
    hex.owner = static_cast<uint8_t>(owner);
    hex.party = static_cast<uint8_t>(party);
    hex.building = 255;
    hex.visibility = static_cast<uint8_t>(visibility);
    return hex;
}

TEST_F(HqMapTest, CellOfEachHexInEachMode)
{
    gListNation = 2; // sees the hexes whose visibility bit 1 is set
    const struct {
        MapHex hex;
        int mode;
        int cell;
    } cases[] = {
        // Mode 1: terrain kinds 1-9 in colour, an owner's colour over it.
        {Hex(1, 0, 255, 0), 1, 0},
        {Hex(9, 0, 255, 0), 1, 8},
        {Hex(11, 3, 255, 0), 1, 12},
        {Hex(10, 5, 255, 0), 1, 14},
        {Hex(0, 0, 255, 0), 1, 14},  // no terrain: white
        {Hex(15, 0, 255, 0), 1, 14}, // road kind: white
        {Hex(4, 0, 45, 2), 1, 3},    // parties do not show
        // Mode 2: the same owners over grey terrain.
        {Hex(1, 0, 255, 0), 2, 15},
        {Hex(9, 0, 255, 0), 2, 23},
        {Hex(12, 1, 255, 0), 2, 10},
        {Hex(0, 0, 255, 0), 2, 14},
        {Hex(15, 0, 255, 0), 2, 14}, // past the strip: white
        // Mode 3: a party in its nation's colour where the list nation sees.
        {Hex(4, 0, 45, 2), 3, 11},   // party 45 is Red's
        {Hex(4, 0, 159, 2), 3, 13},  // Yellow's last party
        {Hex(4, 0, 45, 1), 3, 18},   // unseen: grey terrain
        {Hex(11, 4, 255, 2), 3, 14}, // a building is white, whoever owns it
        {Hex(11, 4, 3, 2), 3, 10},   // a party in a building shows
        {Hex(0, 0, 255, 0), 3, 14},
        {Hex(2, 0, 200, 255), 3, 16}, // no such party: terrain
        // Any other mode.
        {Hex(3, 2, 4, 255), 0, 0},
        {Hex(3, 2, 4, 255), 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HqCellIndex(&c.hex, c.mode), c.cell)
            << "terrain " << int(c.hex.terrain) << " owner " << int(c.hex.owner) << " party "
            << int(c.hex.party) << " mode " << c.mode;
    // No list nation (0): nothing is seen.
    gListNation = 0;
    const MapHex hex = Hex(4, 0, 45, 255);
    EXPECT_EQ(HqCellIndex(&hex, 3), 18);
}

// Without a test reader the HQ map asks the lists' nation: in a network game
// this machine's nation, not the nation acting now; in a local game the
// acting nation.
uint32_t OwnSlotOne()
{
    return 1;
}

TEST_F(HqMapTest, PartiesModeShowsWhatThisMachinesNationSees)
{
    SetHqListNationSource(nullptr);
    const NetPlayHooks savedNet = gNetPlayHooks;
    const int savedPhaseState = SetPhaseState(kPhaseStateGameRunning);
    GetGameModeBlock()->localGame = 0;
    gNetPlayHooks.GetOwnPlayerIndex = OwnSlotOne;
    Nation* nations = GetNationTable();
    nations[0].controller = kControllerNetwork + 0;
    nations[1].controller = kControllerNetwork + 1; // played here
    GetGameHeader()->currentNation = 1;             // acting elsewhere

    const MapHex seenByRed = Hex(4, 0, 3, 2);   // a Blue party Red sees
    const MapHex seenByBlue = Hex(4, 0, 45, 1); // a Red party only Blue sees
    EXPECT_EQ(HqCellIndex(&seenByRed, kHqModeUnits), 10);
    EXPECT_EQ(HqCellIndex(&seenByBlue, kHqModeUnits), 18);

    GetGameModeBlock()->localGame = 1;
    EXPECT_EQ(HqCellIndex(&seenByRed, kHqModeUnits), 18);
    EXPECT_EQ(HqCellIndex(&seenByBlue, kHqModeUnits), 11);

    gNetPlayHooks = savedNet;
    SetPhaseState(savedPhaseState);
}

TEST_F(HqMapTest, ConversionsBetweenHexesAndPixels)
{
    EXPECT_EQ(HexToHqX(0), 3);
    EXPECT_EQ(HexToHqY(47), 144);
    EXPECT_EQ(HqToHexX(3), 0);
    EXPECT_EQ(HqToHexX(5), 0);
    EXPECT_EQ(HqToHexX(6), 1);
    EXPECT_EQ(HqToHexY(146), 47);
    EXPECT_EQ(HqSpanX(20), 63);
    EXPECT_EQ(HqSpanY(0), 3);
}

// Each hex of the picture is its cell of the strip.
TEST_F(HqMapTest, PictureShowsTheStripCellOfEveryHex)
{
    LoadGraphics();
    ASSERT_NE(GetHqColorStrip(), nullptr);
    // The colours of the strip resource itself (72 x 3, 8 bits, rows
    // bottom-up): cell c's middle pixel.
    BITMAPINFOHEADER* resource = LoadDib("HQTERA.BMP", false);
    ASSERT_NE(resource, nullptr);
    std::vector<COLORREF> cells;
    for (int cell = 0; cell < 24; ++cell) {
        const uint8_t index = DibBits(resource)[1 * 72 + 3 * cell + 1];
        const RGBQUAD c = reinterpret_cast<const RGBQUAD*>(
            reinterpret_cast<const uint8_t*>(resource) + resource->biSize)[index];
        cells.push_back(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    FreeDib(resource);
    auto cellColour = [&cells](int cell) { return cells[cell]; };
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i] = Hex(8, 0, 255, 0); // sea
    for (int t = 1; t <= 9; ++t)
        hexes[t - 1] = Hex(t, 0, 255, 0); // row 0: the nine terrain kinds
    for (int o = 1; o <= 5; ++o)
        hexes[kMapSize + o] = Hex(11, o, 255, 0); // row 1: a city of each owner
    hexes[2 * kMapSize + 47] = Hex(1, 0, 85, 1);  // Green's party, seen by Blue

    for (int mode = 1; mode <= 3; ++mode) {
        Canvas canvas(kHqPictureSize, kHqPictureSize, RGB(1, 2, 3));
        RenderHqMap(canvas.Dc(), 0, 0, hexes, mode);
        auto at = [&canvas](int column, int row) { return canvas.At(column * 3 + 1, row * 3 + 1); };
        for (int t = 1; t <= 9; ++t)
            EXPECT_EQ(at(t - 1, 0), cellColour(mode == 1 ? t - 1 : t + 14))
                << "terrain " << t << " mode " << mode;
        for (int o = 1; o <= 5; ++o)
            EXPECT_EQ(at(o, 1), cellColour(mode == 3 ? 14 : o + 9)) << "owner " << o;
        EXPECT_EQ(at(47, 2), cellColour(mode == 1 ? 0 : mode == 2 ? 15 : 12));
        EXPECT_EQ(at(47, 47), cellColour(mode == 1 ? 7 : 22));
        // Every pixel of a cell is drawn: the picture's last pixel too.
        EXPECT_EQ(canvas.At(143, 143), cellColour(mode == 1 ? 7 : 22));
    }
}

TEST_F(HqMapTest, WindowButtonsAndViewRectangle)
{
    LoadGraphics();
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(GetChildWindow(kChildHqMap), hq);
    char text[32] = {};
    GetClassNameA(hq, text, sizeof text);
    EXPECT_STREQ(text, "ZrHQWinClass");
    GetWindowTextA(hq, text, sizeof text);
    EXPECT_STREQ(text, "HQマップ");
    EXPECT_EQ(GetWindow(hq, GW_OWNER), frame_);
    RECT client;
    GetClientRect(hq, &client);
    EXPECT_EQ(client.right, kHqClientWidth);
    EXPECT_EQ(client.bottom, kHqClientHeight);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hq, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS));

    const int lefts[3] = {4, 52, 100};
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(hq, kHqButtonImage + i);
        ASSERT_NE(button, nullptr) << i;
        RECT r;
        GetWindowRect(button, &r);
        MapWindowPoints(nullptr, hq, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, lefts[i]);
        EXPECT_EQ(r.top, 152);
        EXPECT_EQ(r.right - r.left, 48);
        EXPECT_EQ(r.bottom - r.top, 20);
        EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    }

    HqViewRect v = GetHqViewRect();
    EXPECT_EQ(v.x, 3 + 4 * 3);
    EXPECT_EQ(v.y, 3 + 6 * 3);
    EXPECT_EQ(v.width, 63);
    EXPECT_EQ(v.height, 63);

    // The map view moved and grew: 1125.
    gOriginColumn = 10;
    gOriginRow = 12;
    gVisibleColumns = 24;
    SendMessageA(hq, UM_HQ_VIEW_MOVED, 0, 0);
    v = GetHqViewRect();
    EXPECT_EQ(v.x, 33);
    EXPECT_EQ(v.y, 39);
    EXPECT_EQ(v.width, 75);
    EXPECT_EQ(v.height, 63);
    EXPECT_TRUE(gOriginMessages.empty());
}

TEST_F(HqMapTest, DragMovesTheRectangleAndTheMapViewOnRelease)
{
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    // A press inside the picture moves the rectangle at once...
    SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(60, 60));
    EXPECT_TRUE(IsHqDragging());
    HqViewRect v = GetHqViewRect();
    EXPECT_EQ(v.x, 27); // column (57 / 3) - 10 = 9, made even: 8
    EXPECT_EQ(v.y, 27);
    // ...moves with the mouse...
    SendMessageA(hq, WM_MOUSEMOVE, MK_LBUTTON, MousePoint(100, 80));
    v = GetHqViewRect();
    EXPECT_EQ(v.x, 69); // column 32 - 10 = 22
    EXPECT_EQ(v.y, 45); // row 25 - 10 = 15, made even: 14
    // ...but a move without the button does nothing.
    SendMessageA(hq, WM_MOUSEMOVE, 0, MousePoint(30, 30));
    EXPECT_EQ(GetHqViewRect().x, 69);
    EXPECT_TRUE(gOriginMessages.empty());
    // The map view moves when the button is released.
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(100, 80));
    EXPECT_FALSE(IsHqDragging());
    ASSERT_EQ(gOriginMessages.size(), 1u);
    EXPECT_EQ(gOriginMessages[0], static_cast<LPARAM>(22 | 14 << 16));
    // A release without a drag sends nothing.
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(100, 80));
    EXPECT_EQ(gOriginMessages.size(), 1u);
}

TEST_F(HqMapTest, ADragGoesOnWhenAnotherWindowTakesTheMouse)
{
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(60, 60));
    ASSERT_TRUE(IsHqDragging());
    SetCapture(other);
    ReleaseCapture();
    EXPECT_TRUE(IsHqDragging());
    // The release that reaches the window ends the drag and moves the view.
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(100, 80));
    EXPECT_FALSE(IsHqDragging());
    ASSERT_EQ(gOriginMessages.size(), 1u);
    EXPECT_EQ(gOriginMessages[0], static_cast<LPARAM>(22 | 14 << 16));
    DestroyWindow(other);
}

TEST_F(HqMapTest, RectangleStopsAtTheMapsEdges)
{
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(147, 147));
    HqViewRect v = GetHqViewRect();
    EXPECT_EQ(v.x, 3 + 28 * 3); // the largest origin: 48 - 20
    EXPECT_EQ(v.y, 3 + 28 * 3);
    SendMessageA(hq, WM_MOUSEMOVE, MK_LBUTTON, MousePoint(400, 300));
    EXPECT_EQ(GetHqViewRect().x, 87);
    // Left of and above the window the rectangle stays at the near edge.
    SendMessageA(hq, WM_MOUSEMOVE, MK_LBUTTON, MousePoint(-30, -300));
    v = GetHqViewRect();
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 3);
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(-1, -1));
    ASSERT_EQ(gOriginMessages.size(), 1u);
    EXPECT_EQ(gOriginMessages[0], 0);
    // An odd-sized view keeps an even origin within the map.
    gVisibleColumns = 46;
    gVisibleRows = 22;
    SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(147, 147));
    v = GetHqViewRect();
    EXPECT_EQ(v.x, 3 + 2 * 3);
    EXPECT_EQ(v.y, 3 + 26 * 3);
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(147, 147));
    EXPECT_EQ(gOriginMessages.back(), static_cast<LPARAM>(2 | 26 << 16));
}

TEST_F(HqMapTest, PressOutsideThePictureStartsNoDrag)
{
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    const HqViewRect before = GetHqViewRect();
    const POINT outside[] = {{2, 60}, {148, 60}, {60, 2}, {60, 148}, {20, 160}};
    for (const POINT& p : outside) {
        SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(p.x, p.y));
        EXPECT_FALSE(IsHqDragging()) << p.x << "," << p.y;
        SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(p.x, p.y));
    }
    EXPECT_EQ(GetHqViewRect().x, before.x);
    EXPECT_EQ(GetHqViewRect().y, before.y);
    EXPECT_TRUE(gOriginMessages.empty());
    // The picture's corners count.
    SendMessageA(hq, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(3, 147));
    EXPECT_TRUE(IsHqDragging());
    SendMessageA(hq, WM_LBUTTONUP, 0, MousePoint(3, 147));
    EXPECT_EQ(gOriginMessages.size(), 1u);
}

TEST_F(HqMapTest, ButtonsChooseTheModeWhichSurvivesReopening)
{
    LoadGraphics();
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i] = Hex(1, 0, 255, 0);
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(GetHqDisplayMode(), 1);
    SendMessageA(hq, WM_COMMAND, MAKEWPARAM(kHqButtonBuildings, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hq, kHqButtonBuildings)));
    EXPECT_EQ(GetHqDisplayMode(), 2);
    SendMessageA(hq, WM_COMMAND, MAKEWPARAM(kHqButtonUnits, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hq, kHqButtonUnits)));
    EXPECT_EQ(GetHqDisplayMode(), 3);
    DestroyWindow(hq);
    EXPECT_EQ(GetChildWindow(kChildHqMap), nullptr);
    hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(GetHqDisplayMode(), 3);
}

TEST_F(HqMapTest, CloseGoesThroughTheMainFrameAndRemembersThePlace)
{
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    SetWindowPos(hq, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(hq, &r);
    SendMessageA(hq, WM_CLOSE, 0, 0);
    ASSERT_EQ(gFrameCommands.size(), 1u);
    EXPECT_EQ(LOWORD(gFrameCommands[0]), IDM_HQ_WINDOW);
    EXPECT_FALSE(IsWindow(hq));
    EXPECT_EQ(GetChildWindow(kChildHqMap), nullptr);
    const WindowPoint& point = GetSettings()->points[kChildHqMap];
    EXPECT_EQ(point.x, r.left);
    EXPECT_EQ(point.y, r.top);
    // Opened again, it comes back there.
    hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    RECT again;
    GetWindowRect(hq, &again);
    EXPECT_EQ(again.left, r.left);
    EXPECT_EQ(again.top, r.top);
}

TEST_F(HqMapTest, RefreshRebuildsThePicture)
{
    LoadGraphics();
    MapHex* hexes = GetMapHexTable();
    for (int i = 0; i < kHexCount; ++i)
        hexes[i] = Hex(8, 0, 255, 0);
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    SetWindowPos(hq, HWND_TOP, 300, 300, 0, 0, SWP_NOSIZE);
    gVisibleColumns = 0; // a view rectangle far from the hex looked at
    gVisibleRows = 0;
    SendMessageA(hq, UM_HQ_VIEW_MOVED, 0, 0);
    Pump();
    // The window's own picture of hex (40, 40), read back from its DC.
    auto hexColour = [hq]() {
        HDC dc = GetDC(hq);
        const COLORREF c = GetPixel(dc, 3 + 40 * 3 + 1, 3 + 40 * 3 + 1);
        ReleaseDC(hq, dc);
        return c;
    };
    const COLORREF sea = hexColour();
    hexes[40 * kMapSize + 40] = Hex(3, 0, 255, 0);
    // A repaint copies the picture as it was built...
    InvalidateRect(hq, nullptr, FALSE);
    UpdateWindow(hq);
    EXPECT_EQ(hexColour(), sea);
    // ...1124 builds it again.
    SendMessageA(hq, UM_REFRESH, 0, 0);
    EXPECT_NE(hexColour(), sea);
}

// ---- how it looks (KORVAN_SHOT_DIR names a folder) --------------------------

// Pictures for a person to look at, taken by the picture run (suites ending
// in "Pictures" are left out of the test run; see docs/developing.md).
using HqMapPictures = HqMapTest;
TEST_F(HqMapPictures, LookOverAShippedMap)
{
    if (!program_test::ShotFolder())
        GTEST_SKIP() << "no picture folder";
    LoadGraphics();
    ASSERT_EQ(LoadMapFile(SourcePath("resources/maps/continent.qem").c_str(), nullptr), 1);
    // Some parties, seen by Blue, for the units mode.
    MapHex* hexes = GetMapHexTable();
    const int parties[][3] = {{10, 12, 3}, {30, 20, 45}, {20, 36, 90}, {40, 40, 130}, {8, 30, 5}};
    for (const auto& p : parties) {
        MapHex& hex = hexes[p[1] * kMapSize + p[0]];
        hex.party = static_cast<uint8_t>(p[2]);
        hex.visibility |= 1;
    }
    gOriginColumn = 14;
    gOriginRow = 10;
    HWND hq = OpenHq();
    ASSERT_NE(hq, nullptr);
    SetWindowPos(hq, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE);
    const char* names[3] = {"hq_map_image.bmp", "hq_map_buildings.bmp", "hq_map_units.bmp"};
    for (int mode = 1; mode <= 3; ++mode) {
        HWND button = GetDlgItem(hq, kHqButtonImage + mode - 1);
        // A click as the mouse makes it: press and release over the button.
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        Pump();
        RedrawWindow(hq, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        Sleep(100);
        Pump();
        program_test::SaveWindowArea(hq, names[mode - 1]);
    }
    EXPECT_EQ(GetHqDisplayMode(), 3);
}

} // namespace

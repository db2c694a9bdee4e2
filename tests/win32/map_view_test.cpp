// The map view under Wine: a scenario opened through the game start into a
// bare MDI frame, the map view frame made by its child-window creator, and
// the frame and map window driven by the messages a person's actions send:
// size snapping, scrolling by lines, pages, thumbs, keys and right drags
// (origins clamped, never negative), zoom both ways, maximizing, the origin
// from the HQ map (1126) and the notice to it (1125), a click that selects a
// party, the command window and the tool buttons after a battle or merge
// ordered by a click on its target, the party picker of a stacked hex and its
// choice, labels in the composed buffer (and none while Shift is held), and
// the message line.
//
// KORVAN_MAP_VIEW_SHOTS names a folder: the test then saves screenshots of
// the frame at both zooms and of the open picker there (BMP files).
#include "tests/support/display_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/time_source.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "display/map_image_win.h"
#include "display/view_compose.h"
#include "display/view_cursor.h"
#include "display/view_labels.h"
#include "frame/map_view.h"
#include "frame/party_picker.h"
#include "frame/shift_state.h"
#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/command_logic.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/move_selection.h"
#include "model/movement.h"
#include "model/phases.h"
#include "model/settings.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

#include "tests/win32/program_test_support.h"

namespace {

using display_test::SourcePath;

HWND gTestMdiClient = nullptr;
std::vector<UINT> gHqMessages;
std::vector<WPARAM> gCommandWindowCommands;

// What the picker hook saw, and the choice it makes (0: none).
struct PickerCall {
    HMENU menu = nullptr;
    POINT at = {0, 0};
    int choose = 0;
    std::string shot; // a screenshot of the open menu goes here when set
};
PickerCall gPicker;

std::string ShotFolder()
{
    const char* folder = std::getenv("KORVAN_MAP_VIEW_SHOTS");
    return folder ? folder : "";
}

using program_test::DistProgramFolder;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The screen rectangle as a 24-bit BMP file.
void SaveScreenRect(const std::string& path, const RECT& r)
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height);
    GetDIBits(memory, bitmap, 0, height, bits.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(bits.size());
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&header, sizeof header, 1, out);
        std::fwrite(bits.data(), 1, bits.size(), out);
        std::fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void SaveWindowShot(HWND window, const char* name)
{
    if (ShotFolder().empty())
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    GdiFlush();
    Sleep(200);
    Pump();
    RECT r;
    GetWindowRect(window, &r);
    SaveScreenRect(ShotFolder() + "\\" + name, r);
}

VOID CALLBACK ShootOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    RECT r;
    GetWindowRect(GetParent(gTestMdiClient), &r);
    SaveScreenRect(gPicker.shot, r);
    EndMenu();
}

void RecordPicker(HMENU menu, HWND owner, int x, int y)
{
    gPicker.menu = menu;
    gPicker.at = POINT{x, y};
    if (!gPicker.shot.empty()) {
        // The real menu, shot while it is open, then closed.
        SetTimer(nullptr, 0, 700, ShootOpenMenu);
        TrackPopupMenu(menu, 0, x, y, 0, owner, nullptr);
    }
    if (gPicker.choose)
        PostMessageA(owner, WM_COMMAND, static_cast<WPARAM>(gPicker.choose), 0);
}

// The cursor hex's blink: each blink inverts the hex and brings it back,
// with a pause of the program's clock after each; this clock counts the
// pauses instead of waiting.
uint32_t gClockNow = 0;
std::vector<uint32_t> gClockWaits;
uint32_t CountingNow()
{
    return gClockNow;
}
void CountingWait(uint32_t ms)
{
    gClockWaits.push_back(ms);
    gClockNow += ms;
}
const TimeSource kCountingClock = {CountingNow, CountingWait};

int gMainCloses = 0;

LRESULT CALLBACK TestMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The program's main frame asks its questions on WM_CLOSE; this one only
    // counts it.
    if (message == WM_CLOSE) {
        ++gMainCloses;
        return 0;
    }
    return DefFrameProcA(window, gTestMdiClient, message, wParam, lParam);
}

// The child of the frame whose text starts with "X:" (the coordinates line).
HWND FindCoordinatesLine(HWND frame)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[32] = "";
        GetWindowTextA(child, text, sizeof text);
        if (std::strncmp(text, "X:", 2) == 0)
            return child;
    }
    return nullptr;
}

LRESULT CALLBACK TestHqProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        gHqMessages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK TestCommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        gCommandWindowCommands.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateTestViewFrame()
{
    return CreateViewFrameWindow(gTestMdiClient);
}

// Registers a class unless the process has it; true when it registered it.
bool RegisterTestClass(const char* name, WNDPROC proc, int extra = 0, HICON icon = nullptr)
{
    WNDCLASSA c = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &c))
        return false;
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    c.cbWndExtra = extra;
    c.hIcon = icon;
    c.lpszClassName = name;
    return RegisterClassA(&c) != 0;
}

// The windows' side of the game start, as the program's port forwards it.
class MapViewUi : public GameUiPort {
public:
    int ShowMessageBox(const char* text, const char* caption, unsigned, int) override
    {
        boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
        return kIdOk;
    }
    int ErrorMessageBox(int code, const char*) override
    {
        boxes.push_back("error " + std::to_string(code));
        return kIdOk;
    }
    int RunGameConditionsDialog(int) override { return 1; }
    // The images of the last scenario built stay in the suite's folder.
    int BuildMapImages(const char* path, int raw) override
    {
        if (builtFor == path)
            return 1;
        const int built = ::BuildMapImages(nullptr, path, raw);
        builtFor = built ? path : "";
        return built;
    }
    static std::string builtFor;
    void ZoomIn() override { SetZoom(1); }
    void SetUpMapGeometry(int mapSize, int hexSize) override
    {
        ::SetUpMapGeometry(mapSize, hexSize);
    }
    void BuildLabelGrid() override { BuildMapLabelGrid(); }
    int OpenChildWindow(int index) override { return ::OpenChildWindow(index); }
    void ScrollToHex(int x, int y, int force) override { ::ScrollToHex(x, y, force); }
    void RedrawMapView() override { ::RedrawMapView(); }
    void SetCursorHex(int x, int y, int refresh) override { ::SetCursorHex(x, y, refresh); }
    void SetCursorParty(unsigned party) override { ::SetCursorParty(party); }
    void ResetMapCursor() override { ClearMapCursor(); }
    int GetMapCursorHex(int* x, int* y) override { return ::GetMapCursorHex(x, y); }
    void ShowCommandWindow(int show) override { ::ShowCommandWindow(show); }
    int ShowBattlePrediction(unsigned, unsigned, const BattleResult*, const BattleResult*) override
    {
        return predictionAnswer;
    }

    std::vector<std::string> boxes;
    int predictionAnswer = 1;
};

std::string MapViewUi::builtFor;

class MapViewWinTest : public ::testing::Test {
protected:
    // One program folder for the suite (the whole-map images of a scenario
    // are made once and reused by the tests that open it again), and one
    // main frame: destroying a top-level window costs Wine two seconds.
    static void SetUpTestSuite()
    {
        MakeProgramFolder();
        MakeMainFrame();
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(main_);
        main_ = nullptr;
        gTestMdiClient = nullptr;
        Pump();
        RemoveProgramFolder();
        // The program's main frame registers these classes itself.
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        if (registeredFrameClass_)
            UnregisterClassA("ZrViewFrameWinClass", instance);
        if (registeredMapClass_)
            UnregisterClassA("ZrViewMapClass", instance);
        registeredFrameClass_ = registeredMapClass_ = false;
    }

    void SetUp() override
    {
        std::strncpy(savedFolder_, GetProgramDir(), sizeof savedFolder_ - 1);
        SetProgramFolder(folder_.c_str());
        oldUi_ = SetGameUi(&ui_);
        savedSwitches_ = gEnvSettings;
        gEnvSettings.hexFrame = 0;
        gEnvSettings.cntSw = 1;
        gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 1;
        gEnvSettings.fontStatus = 0;
        SetPickerMenuHook(RecordPicker);
        gPicker = PickerCall();
        gClockWaits.clear();
        gHqMessages.clear();
        gCommandWindowCommands.clear();
        SetShiftHeld(false);

        ASSERT_EQ(AllocGameData(), 1);
        InstallGameRules();
        ResetGameRuleState();
        ASSERT_EQ(LoadWeaponAndThinkTables(), 1);
        GetGameModeBlock()->localGame = 1;
        ASSERT_EQ(LoadMapGraphics(), 1);
        LoadPartyIcons();
        Settings* settings = GetSettings();
        settings->points[kChildViewFrame] = WindowPoint{10, 10, kChildOpen};
        settings->viewWinSize = WindowSize{720, 560};

        MakeWindows();
    }

    void TearDown() override
    {
        if (HWND frame = GetViewFrameWindow())
            SendMessageA(gTestMdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
        if (command_)
            DestroyWindow(command_);
        if (hq_)
            DestroyWindow(hq_);
        Pump();
        ResetChildWindowManager();
        SetPickerMenuHook(nullptr);
        SetShiftHeld(false);
        FreePartyIcons();
        FreeMapGraphics();
        ResetGameRuleState();
        SetGameKind(kGameKindNone);
        FreeGameData();
        gEnvSettings = savedSwitches_;
        SetGameUi(oldUi_);
        SetProgramFolder(savedFolder_);
    }

    // Opens a scenario as the program's open command does; the map view
    // frame comes up through its creator. Phase 4 of nation 1 (Blue).
    void OpenScenario(const char* relative)
    {
        SetGameKind(kGameKindNone);
        ASSERT_EQ(OpenGameFile(kFileKindSavedGame, SourcePath(relative).c_str()), 1);
        ASSERT_TRUE(ui_.boxes.empty()) << ui_.boxes[0];
        frame_ = GetViewFrameWindow();
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(GetMapWindow(), nullptr);
        ASSERT_EQ(GetChildWindow(kChildViewFrame), frame_);
        GameHeader* h = GetGameHeader();
        h->currentNation = 1;
        h->viewingNation = 1;
        h->phase = kPhaseAction;
        ResetMoveSelectionState();
        SetWindowPos(main_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        Pump();
        gHqMessages.clear();
    }

    static RECT MapClient()
    {
        RECT r;
        GetClientRect(GetMapWindow(), &r);
        return r;
    }

    static void ExpectSnapped()
    {
        const RECT r = MapClient();
        EXPECT_EQ(r.right, gVisibleCols * gHexWidth + gHexSize / 2);
        EXPECT_EQ(r.bottom, gVisibleRows * gHexRowPitch + gHexSize / 4);
        EXPECT_EQ(gVisibleCols % 2, 0);
        EXPECT_EQ(gVisibleRows % 2, 0);
        EXPECT_EQ(gMaxOrigin[0], 48 - gVisibleCols);
        EXPECT_EQ(gMaxOrigin[1], 48 - gVisibleRows);
        EXPECT_GE(gMaxOrigin[0], 0);
        EXPECT_GE(gMaxOrigin[1], 0);
    }

    // Resizes the frame so that its client area is width x height.
    void SizeFrameClient(int width, int height)
    {
        RECT outer, client;
        GetWindowRect(frame_, &outer);
        GetClientRect(frame_, &client);
        SetWindowPos(frame_, nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
                     height + (outer.bottom - outer.top) - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }

    static int CountHqMoves()
    {
        int n = 0;
        for (UINT m : gHqMessages)
            n += m == UM_HQ_VIEW_MOVED;
        return n;
    }

    // The centre of map hex (column, row) in the map window.
    static LPARAM HexPoint(int column, int row)
    {
        int x, y;
        MapHexToClient(column, row, &x, &y);
        return MAKELPARAM(x + gHexSize / 2, y + gHexSize / 2);
    }

    // A party of the nation taken out of its building onto an empty land hex
    // beside it, brought into view; its id, or -1.
    static int PutPartyInTheOpen(unsigned nation, int* column, int* row)
    {
        const unsigned first = (nation - 1) * kPartiesPerNation;
        for (unsigned id = first; id < first + kPartiesPerNation; ++id) {
            Party& p = GetPartyTable()[id];
            if (p.weapon == kNoWeapon || p.cargoCount != 0 || (p.flags & kPartyAboard) ||
                p.x + 1 >= kMapSize)
                continue;
            MapHex* beside = GetMapHex(p.x + 1, p.y);
            if (beside->building != kNoBuilding || beside->party != kNoParty ||
                beside->terrain == 8 || beside->terrain == 9)
                continue;
            for (int b = 0; b < kBuildingCount; ++b)
                for (uint8_t& slot : GetBuildingTable()[b].parties)
                    if (slot == id)
                        slot = kNoParty;
            if (GetMapHex(p.x, p.y)->party == id)
                GetMapHex(p.x, p.y)->party = kNoParty;
            p.x = static_cast<uint8_t>(p.x + 1);
            p.flags = 0;
            beside->party = static_cast<uint8_t>(id);
            *column = p.x;
            *row = p.y;
            ScrollToHex(*column, *row, 1);
            return static_cast<int>(id);
        }
        return -1;
    }

    // Every party of the scenario that is not on a hex of its own taken out
    // onto a free land hex next to where it is, as after a few turns.
    static void ScatterParties()
    {
        for (unsigned id = 0; id < kPartyCount; ++id) {
            Party& p = GetPartyTable()[id];
            if (p.weapon == kNoWeapon || (p.flags & kPartyAboard) ||
                GetMapHex(p.x, p.y)->party == id)
                continue;
            for (int d = 0; d < kDirectionCount; ++d) {
                int x = p.x, y = p.y;
                if (!StepToNeighbour(&x, &y, d, kNeighbourOrderRoute))
                    continue;
                MapHex* hex = GetMapHex(x, y);
                const bool water = hex->terrain == 8 || hex->terrain == 9;
                const bool ship = GetWeaponTable()[p.weapon].domain == kDomainSea;
                if (hex->party != kNoParty || hex->building != kNoBuilding || water != ship)
                    continue;
                for (int b = 0; b < kBuildingCount; ++b)
                    for (uint8_t& slot : GetBuildingTable()[b].parties)
                        if (slot == id)
                            slot = kNoParty;
                p.x = static_cast<uint8_t>(x);
                p.y = static_cast<uint8_t>(y);
                p.flags = static_cast<uint16_t>(p.flags & ~(kPartyStowed | kPartyStowedHousing2));
                hex->party = static_cast<uint8_t>(id);
                break;
            }
        }
    }

    // Pixels of the buffer around map hex (column, row) whose colour is white.
    static int WhitePixelsNear(int column, int row)
    {
        int x, y;
        MapHexToClient(column, row, &x, &y);
        int n = 0;
        GdiFlush();
        for (int dy = -4; dy < gHexSize + 4; ++dy)
            for (int dx = -60; dx < 90; ++dx) {
                const uint8_t* p = gMapGraphics.buffer.PixelAddress(x + dx, y + dy);
                if (!p)
                    continue;
                const RGBQUAD& c = gMapBuffer.info.colors[*p];
                n += c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
            }
        return n;
    }

    static HWND main_;
    HWND frame_ = nullptr;
    HWND hq_ = nullptr;
    HWND command_ = nullptr;
    MapViewUi ui_;

private:
    static void MakeProgramFolder()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder_ =
            std::string(temp) + "korvan-mapview-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (const char* name : {"unitl.bmp", "units.bmp", "terares.bmp", "terare16.bmp",
                                 "Road_32.bmp", "Road_16.bmp", "unit_s.bmp", "THINKCMD.PRM"})
            CopyFileA((DistProgramFolder() + name).c_str(), (folder_ + name).c_str(), FALSE);
    }
    static void RemoveProgramFolder()
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((folder_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string file = folder_ + found.cFileName;
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(folder_.c_str());
    }
    static void MakeMainFrame()
    {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        RegisterTestClass("KorvanMapViewTestMain", TestMainProc);
        registeredFrameClass_ =
            RegisterTestClass("ZrViewFrameWinClass", ViewFrameWndProc, 4,
                              LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
        RegisterTestClass("KorvanMapViewTestHq", TestHqProc);
        RegisterTestClass("KorvanMapViewTestCommand", TestCommandProc);
        WNDCLASSA existing;
        registeredMapClass_ = !GetClassInfoA(instance, "ZrViewMapClass", &existing);
        RegisterViewMapClass(instance);
        main_ = CreateWindowA("KorvanMapViewTestMain", "Korvan II",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1240, 960,
                              nullptr, nullptr, instance, nullptr);
        CLIENTCREATESTRUCT client = {nullptr, kFirstMdiChildId};
        gTestMdiClient = CreateWindowA(
            "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
            0, 0, 0, main_, nullptr, instance, &client);
        RECT area;
        GetClientRect(main_, &area);
        MoveWindow(gTestMdiClient, 0, 0, area.right, area.bottom, TRUE);
    }
    void MakeWindows()
    {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_NE(main_, nullptr);
        ASSERT_NE(gTestMdiClient, nullptr);
        ResetChildWindowManager();
        SetChildWindowFrame(main_, gTestMdiClient);
        SetChildWindowCreator(kChildViewFrame, CreateTestViewFrame);
        hq_ = CreateWindowA("KorvanMapViewTestHq", "HQ", WS_POPUP, 0, 0, 10, 10, main_, nullptr,
                            instance, nullptr);
        SetChildWindowHandle(kChildHqMap, hq_);
        command_ = CreateWindowA("KorvanMapViewTestCommand", "command", WS_POPUP, 0, 0, 10, 10,
                                 main_, nullptr, instance, nullptr);
        SetChildWindowHandle(kChildCommand, command_);
    }

    static std::string folder_;
    static bool registeredFrameClass_;
    static bool registeredMapClass_;
    char savedFolder_[MAX_PATH] = "";
    GameUiPort* oldUi_ = nullptr;
    EnvSettings savedSwitches_ = {};
};
std::string MapViewWinTest::folder_;
HWND MapViewWinTest::main_ = nullptr;
bool MapViewWinTest::registeredFrameClass_ = false;
bool MapViewWinTest::registeredMapClass_ = false;

TEST_F(MapViewWinTest, FrameShowsEvenWholeHexesAtAnySize)
{
    OpenScenario("resources/maps/map002.qeg");
    EXPECT_EQ(IsMapZoomedIn(), 1);
    EXPECT_EQ(gHexSize, 32);
    ExpectSnapped();
    EXPECT_TRUE(ui_.boxes.empty());
    for (const SIZE& s : {SIZE{700, 500}, SIZE{531, 377}, SIZE{900, 700}, SIZE{640, 800}}) {
        SCOPED_TRACE(testing::Message() << s.cx << "x" << s.cy);
        gHqMessages.clear();
        SizeFrameClient(s.cx, s.cy);
        ExpectSnapped();
        EXPECT_GE(CountHqMoves(), 1);
        RECT frameClient;
        GetClientRect(frame_, &frameClient);
        EXPECT_EQ(frameClient.right, MapClient().right + GetSystemMetrics(SM_CXVSCROLL));
    }
    // 700 x 500 of map area: 656 x 488, 20 x 20 hexes.
    SizeFrameClient(700 + GetSystemMetrics(SM_CXVSCROLL), 500 + GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(MapClient().right, 656);
    EXPECT_EQ(MapClient().bottom, 488);
    EXPECT_EQ(gMaxOrigin[0], 28);
}

TEST_F(MapViewWinTest, ScrollingMovesTwoHexesAndStaysInRange)
{
    OpenScenario("resources/maps/map002.qeg");
    SizeFrameClient(700 + GetSystemMetrics(SM_CXVSCROLL), 500 + GetSystemMetrics(SM_CYHSCROLL));
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(0, 0));
    EXPECT_EQ(gViewOrigin[0], 0);
    gHqMessages.clear();

    // Up at the top-left corner: nothing moves, nobody is told.
    SendMessageA(frame_, WM_HSCROLL, SB_LINEUP, 0);
    SendMessageA(frame_, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(gViewOrigin[0], 0);
    EXPECT_EQ(gViewOrigin[1], 0);
    EXPECT_EQ(CountHqMoves(), 0);

    SendMessageA(frame_, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(gViewOrigin[0], 2);
    SendMessageA(frame_, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(gViewOrigin[0], 4);
    SendMessageA(frame_, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(gViewOrigin[1], 2);
    EXPECT_EQ(CountHqMoves(), 3);
    SendMessageA(frame_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4 + 5), 0);
    EXPECT_EQ(gViewOrigin[0], 8);
    SendMessageA(frame_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 8 - 5), 0);
    EXPECT_EQ(gViewOrigin[0], 4);
    for (int i = 0; i < 30; ++i)
        SendMessageA(frame_, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(gViewOrigin[0], 28);
    SendMessageA(frame_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
    EXPECT_EQ(gViewOrigin[0], 28);

    // Arrow keys post the same lines; their release moves nothing.
    SendMessageA(frame_, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(frame_, WM_KEYUP, VK_LEFT, 0);
    SendMessageA(frame_, WM_KEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_EQ(gViewOrigin[0], 26);
    EXPECT_EQ(gViewOrigin[1], 4);
    int column = 0, row = 0;
    GetViewOrigin(&column, &row);
    EXPECT_EQ(column, 26);

    // The HQ map's origin, pulled into range with an even row.
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(10, 12));
    EXPECT_EQ(gViewOrigin[0], 10);
    EXPECT_EQ(gViewOrigin[1], 12);
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(47, 33));
    EXPECT_EQ(gViewOrigin[0], 28);
    EXPECT_EQ(gViewOrigin[1], 28);
}

// The pixels of a window as its DC shows them now (no message pumped).
std::vector<COLORREF> WindowPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

HWND HorizontalBarOf(HWND frame)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "ScrollBar") == 0 &&
            (GetWindowLongA(child, GWL_STYLE) & SBS_VERT) == 0 && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

// A scroll redraws the bar at once: its thumb has moved before any message
// is handled.
TEST_F(MapViewWinTest, AScrollRedrawsItsBarAtOnce)
{
    OpenScenario("resources/maps/map002.qeg");
    SizeFrameClient(700 + GetSystemMetrics(SM_CXVSCROLL), 500 + GetSystemMetrics(SM_CYHSCROLL));
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(0, 0));
    Pump();
    HWND bar = HorizontalBarOf(frame_);
    ASSERT_NE(bar, nullptr);
    const std::vector<COLORREF> before = WindowPixels(bar);
    SendMessageA(frame_, WM_HSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(frame_, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    EXPECT_NE(WindowPixels(bar), before);
    Pump();
}

// An origin the program moves (here the HQ map's) moves the bars at once;
// their pictures follow on the frame's paint timer (its message sent here),
// so that a view following the computer's parties never waits for them.
TEST_F(MapViewWinTest, AnOriginMovedByTheProgramPaintsTheBarsOnTheFramesTimer)
{
    OpenScenario("resources/maps/map002.qeg");
    SizeFrameClient(700 + GetSystemMetrics(SM_CXVSCROLL), 500 + GetSystemMetrics(SM_CYHSCROLL));
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(0, 0));
    SendMessageA(frame_, WM_TIMER, kViewFrameBarPaintTimer, 0);
    Pump();
    HWND bar = HorizontalBarOf(frame_);
    ASSERT_NE(bar, nullptr);
    UpdateWindow(bar);
    const std::vector<COLORREF> before = WindowPixels(bar);
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(4, 0));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    EXPECT_EQ(WindowPixels(bar), before);
    SendMessageA(frame_, WM_TIMER, kViewFrameBarPaintTimer, 0);
    UpdateWindow(bar);
    EXPECT_NE(WindowPixels(bar), before);
    Pump();
}

TEST_F(MapViewWinTest, RightDragScrollsFrom32Pixels)
{
    OpenScenario("resources/maps/map002.qeg");
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(10, 10));
    HWND map = GetMapWindow();
    gCommandWindowCommands.clear();
    SendMessageA(map, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 200));
    // One step of the click flow back, sent to the command window.
    ASSERT_EQ(gCommandWindowCommands.size(), 1u);
    EXPECT_EQ(gCommandWindowCommands[0], static_cast<WPARAM>(20046));
    SendMessageA(map, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(169, 231));
    EXPECT_EQ(gViewOrigin[0], 10);
    EXPECT_EQ(gViewOrigin[1], 10);
    SendMessageA(map, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(168, 231));
    EXPECT_EQ(gViewOrigin[0], 12); // pulled left: the view moves right
    EXPECT_EQ(gViewOrigin[1], 10);
    SendMessageA(map, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(168, 232));
    EXPECT_EQ(gViewOrigin[1], 8);
    SendMessageA(map, WM_RBUTTONUP, 0, MAKELPARAM(168, 232));
    SendMessageA(map, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(gViewOrigin[0], 12);
    EXPECT_EQ(gViewOrigin[1], 8);

    // A drag whose capture another window took goes on while the button is
    // held; the first move without it ends the drag.
    SendMessageA(map, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 200));
    SendMessageA(map, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame_));
    SendMessageA(map, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(168, 200));
    EXPECT_EQ(gViewOrigin[0], 14);
    SendMessageA(map, WM_MOUSEMOVE, 0, MAKELPARAM(168, 200));
    SendMessageA(map, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(100, 200));
    EXPECT_EQ(gViewOrigin[0], 14);
    EXPECT_EQ(GetCapture(), nullptr);

    // The arrow keys belong to the frame: the map window takes none.
    SendMessageA(map, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(map, WM_KEYUP, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(gViewOrigin[0], 14);
}

TEST_F(MapViewWinTest, ZoomKeepsThePixelSizeAndGoesToTheCorner)
{
    OpenScenario("resources/maps/continent.qeg");
    ScatterParties();
    GetGameHeader()->fogOfWar = 0;
    RecomputeFog();
    SizeFrameClient(700 + GetSystemMetrics(SM_CXVSCROLL), 500 + GetSystemMetrics(SM_CYHSCROLL));
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(0, 0));
    SaveWindowShot(main_, "map_view_zoom32.bmp");
    const RECT before = MapClient();
    gHqMessages.clear();
    ToggleMapZoom();
    Pump();
    EXPECT_EQ(IsMapZoomedIn(), 0);
    EXPECT_EQ(gHexSize, 16);
    EXPECT_EQ(gViewOrigin[0], 0);
    EXPECT_EQ(gViewOrigin[1], 0);
    ASSERT_NE(gMapGraphics.background, nullptr);
    EXPECT_EQ(gMapGraphics.background->Width(), 776);
    ExpectSnapped();
    // The frame keeps the pixel size of the draw area (the view and the
    // hexes around it), so the view grows by at most three hexes.
    EXPECT_LE(std::abs(MapClient().right - before.right), 3 * 32 + 16);
    EXPECT_LE(std::abs(MapClient().bottom - before.bottom), 3 * 24 + 8);
    EXPECT_GE(CountHqMoves(), 1);
    SaveWindowShot(main_, "map_view_zoom16.bmp");

    ToggleMapZoom();
    Pump();
    EXPECT_EQ(IsMapZoomedIn(), 1);
    EXPECT_EQ(gHexSize, 32);
    EXPECT_EQ(gMapGraphics.background->Width(), 1552);
    ExpectSnapped();
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapViewWinTest, ZoomWithoutAFrameLoadsTheBackgroundAndTellsTheHqMap)
{
    OpenScenario("resources/maps/map002.qeg");
    SendMessageA(gTestMdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame_), 0);
    Pump();
    ASSERT_EQ(GetViewFrameWindow(), nullptr);
    // The HQ map closed with the frame; one stands in again.
    hq_ = CreateWindowA("KorvanMapViewTestHq", "HQ", WS_POPUP, 0, 0, 10, 10, main_, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hq_, nullptr);
    SetChildWindowHandle(kChildHqMap, hq_);
    gHqMessages.clear();
    SetZoom(0);
    EXPECT_EQ(IsMapZoomedIn(), 0);
    ASSERT_NE(gMapGraphics.background, nullptr);
    EXPECT_EQ(gMapGraphics.background->Width(), 776);
    EXPECT_EQ(gViewOrigin[0], 0);
    EXPECT_EQ(gViewOrigin[1], 0);
    EXPECT_EQ(CountHqMoves(), 1);
    SetZoom(1);
    EXPECT_EQ(gMapGraphics.background->Width(), 1552);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MapViewWinTest, MaximizingFillsTheClientWithoutTheMaximizedState)
{
    OpenScenario("resources/maps/map002.qeg");
    SendMessageA(frame_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    EXPECT_FALSE(IsZoomed(frame_));
    ExpectSnapped();
    RECT client, outer;
    GetClientRect(gTestMdiClient, &client);
    GetWindowRect(frame_, &outer);
    EXPECT_LE(outer.right - outer.left, client.right);
    EXPECT_GE(outer.right - outer.left, client.right - 2 * gHexSize - 40);

    // At 16-pixel hexes the client is wider than the whole map: the view
    // holds at the map, its largest origin at 0.
    SetZoom(0);
    SendMessageA(frame_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    EXPECT_EQ(gVisibleCols, 48);
    EXPECT_EQ(gMaxOrigin[0], 0);
    EXPECT_EQ(MapClient().right, 776);
    ExpectSnapped();
    SendMessageA(frame_, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(gViewOrigin[0], 0);
}

TEST_F(MapViewWinTest, CoordinatesLineNamesTheHexUnderThePointer)
{
    OpenScenario("resources/maps/map002.qeg");
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(4, 6));
    POINT p;
    int x, y;
    MapHexToClient(9, 11, &x, &y);
    p.x = x + 16;
    p.y = y + 16;
    ClientToScreen(GetMapWindow(), &p);
    SetCursorPos(p.x, p.y);
    const LPARAM hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    SendMessageA(frame_, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetMapWindow()), hit);
    HWND line = FindCoordinatesLine(frame_);
    ASSERT_NE(line, nullptr);
    char text[32];
    GetWindowTextA(line, text, sizeof text);
    EXPECT_STREQ(text, "X:09 Y:11");
    int column = -1, row = -1;
    EXPECT_TRUE(GetHexUnderMouse(&column, &row));
    EXPECT_EQ(column, 9);
    EXPECT_EQ(row, 11);
    HWND bar = FindWindowExA(frame_, nullptr, "SCROLLBAR", nullptr);
    SendMessageA(frame_, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), hit);
    GetWindowTextA(line, text, sizeof text);
    EXPECT_STREQ(text, "X:-- Y:--");
}

TEST_F(MapViewWinTest, ClosingTheFrameClosesTheProgramAndTheGameWindows)
{
    OpenScenario("resources/maps/map002.qeg");
    gMainCloses = 0;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(gMainCloses, 1);
    EXPECT_TRUE(IsWindow(frame_));

    MINMAXINFO limits = {};
    SendMessageA(frame_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x,
              8 * 32 + 16 + 2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXVSCROLL));

    RECT outer;
    GetWindowRect(frame_, &outer);
    SendMessageA(gTestMdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame_), 0);
    Pump();
    EXPECT_EQ(GetViewFrameWindow(), nullptr);
    EXPECT_EQ(GetMapWindow(), nullptr);
    EXPECT_EQ(GetChildWindow(kChildViewFrame), nullptr);
    EXPECT_FALSE(IsWindow(hq_)); // the other windows close with it
    EXPECT_EQ(GetChildWindowState(kChildViewFrame), kChildOpen);
    EXPECT_EQ(GetSettings()->viewWinSize.width, outer.right - outer.left);
    EXPECT_EQ(GetSettings()->viewWinSize.height, outer.bottom - outer.top);
    EXPECT_EQ(gMapBuffer.bits, nullptr);
    // Redraws without the map window do nothing.
    RedrawMapView();
    RedrawHexRect(3, 3, 2, 2);
    RedrawHexRectNoErase(3, 3, 2, 2);
}

TEST_F(MapViewWinTest, ClickOnAPartySelectsItAndSetsTheCursor)
{
    OpenScenario("resources/maps/map002.qeg");
    int column = -1, row = -1;
    const int party = PutPartyInTheOpen(1, &column, &row);
    ASSERT_GE(party, 0);
    const TimeSource* clock = SetTimeSource(&kCountingClock);
    SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(column, row));
    Pump();
    SetTimeSource(clock);
    EXPECT_EQ(gMapCursor.x, column);
    EXPECT_EQ(gMapCursor.y, row);
    EXPECT_EQ(gMapCursor.party, party);
    EXPECT_EQ(GetCursorParty(), &GetPartyTable()[party]);
    EXPECT_EQ(gPicker.menu, nullptr);
    EXPECT_EQ(gClockWaits, (std::vector<uint32_t>{100, 100})) << "one blink";
    EXPECT_EQ(gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(gSelection.party, party);
    int x = -1, y = -1;
    EXPECT_EQ(GetMapCursorHex(&x, &y), 1);
    EXPECT_EQ(x, column);
    // The range is outlined in the records.
    BuildDisplayHexes(0, 0, kMapSize, kMapSize);
    int inRange = 0;
    for (int i = 0; i < kHexCount; ++i)
        inRange += (ReadDisplayHex(GetHexDisplayTable()[i]).flags & kShowInRange) != 0;
    EXPECT_GT(inRange, 1);

    // A click off the hex grid changes nothing; nor does one while a
    // computer player acts.
    SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));
    EXPECT_EQ(gMapCursor.x, column);
    SetComputerActingFlag(true);
    SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(column + 1, row));
    SetComputerActingFlag(false);
    EXPECT_EQ(gMapCursor.x, column);
}

// A battle or a merge ordered with the click that names its target, without
// a move first (the party's own hex clicked again is a move of no steps):
// once the command has taken place the command window is gone and the tool
// window's buttons are back, so the phase can be ended; a battle cancelled at
// its prediction shows the command window again with the party still
// selected, and the tool buttons stay held under it.
TEST_F(MapViewWinTest, TheControlsComeBackAfterABattleOrMergeOrderedByATargetClick)
{
    struct Case {
        const char* what;
        int button;      // battle or merge
        bool moveFirst;  // a move of no steps before the button
        int prediction;  // the battle prediction's answer
        bool takesPlace; // the command is carried out
    } const cases[] = {
        {"battle without moving", kCommandButtonBattle, false, 1, true},
        {"battle after a move", kCommandButtonBattle, true, 1, true},
        {"battle cancelled at the prediction", kCommandButtonBattle, false, 0, false},
        {"merge without moving", kCommandButtonMerge, false, 1, true},
    };
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND tool = CreateWindowA("KorvanMapViewTestHq", "tool", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                              main_, nullptr, instance, nullptr);
    HWND endPhase = CreateWindowA("BUTTON", "end", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, tool,
                                  nullptr, instance, nullptr);
    const TimeSource* clock = SetTimeSource(&kCountingClock);
    OpenScenario("resources/maps/map002.qeg");
    SetChildWindowHandle(kChildTool, tool);
    GetGameHeader()->fogOfWar = 0;
    GetNationTable()[0].controller = kControllerHuman;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int column = -1, row = -1;
        const int party = PutPartyInTheOpen(1, &column, &row);
        ASSERT_GE(party, 0);
        // Beside it, a tank of Red's for a battle or one of Blue's for a
        // merge, and the mover a tank as well (a merge of 7 into 6 leaves 3).
        const unsigned other = c.button == kCommandButtonMerge ? 1 : 2;
        int tx = -1, ty = -1;
        unsigned target = kNoParty;
        for (int d = 0; d < kDirectionCount && target == kNoParty; ++d) {
            int x = column, y = row;
            if (!StepToNeighbour(&x, &y, d, kNeighbourOrderRoute))
                continue;
            const MapHex* hex = GetMapHex(x, y);
            if (hex->party != kNoParty || hex->building != kNoBuilding || hex->terrain == 8 ||
                hex->terrain == 9)
                continue;
            for (unsigned id = (other - 1) * kPartiesPerNation; id < other * kPartiesPerNation;
                 ++id)
                if (GetPartyTable()[id].weapon == kNoWeapon) {
                    target = id;
                    break;
                }
            tx = x;
            ty = y;
        }
        ASSERT_NE(target, kNoParty);
        for (unsigned id : {static_cast<unsigned>(party), target}) {
            Party& p = GetPartyTable()[id];
            ClearParty(&p);
            p.weapon = 66; // a tank: range 1, merges
            p.machines = static_cast<uint8_t>(id == target ? 6 : 7);
            p.fuel = GetWeaponTable()[66].fuel;
            p.ammunition = GetWeaponTable()[66].ammunition;
            p.morale = 30;
        }
        GetPartyTable()[party].x = static_cast<uint8_t>(column);
        GetPartyTable()[party].y = static_cast<uint8_t>(row);
        GetPartyTable()[target].x = static_cast<uint8_t>(tx);
        GetPartyTable()[target].y = static_cast<uint8_t>(ty);
        GetMapHex(tx, ty)->party = static_cast<uint8_t>(target);
        GetMapHex(tx, ty)->visibility = 0x0F;
        RedrawMapView();
        ui_.predictionAnswer = c.prediction;

        SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(column, row));
        ASSERT_EQ(gSelection.moveState, kMoveStateSelected);
        EXPECT_TRUE(IsWindowVisible(command_));
        EXPECT_FALSE(IsWindowEnabled(endPhase)) << "held under the command window";
        if (c.moveFirst) {
            SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(column, row));
            ASSERT_EQ(gSelection.moveState, kMoveStateMoved);
        }
        ASSERT_EQ(RunCommandButton(c.button), 1);
        SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(tx, ty));
        Pump();

        if (c.takesPlace) {
            EXPECT_EQ(gSelection.moveState, kMoveStateNone);
            EXPECT_EQ(gSelection.party, kNoParty);
            EXPECT_TRUE(GetPartyTable()[party].flags & kPartyActed);
            EXPECT_FALSE(IsWindowVisible(command_));
            EXPECT_TRUE(IsWindowEnabled(endPhase));
        } else {
            EXPECT_EQ(gSelection.moveState, kMoveStateSelected);
            EXPECT_EQ(gSelection.commandMode, kCommandAttack);
            EXPECT_TRUE(IsWindowVisible(command_));
            EXPECT_FALSE(IsWindowEnabled(endPhase));
            // The person's cancels let the party go and give the buttons back.
            RunCommandButton(kCommandButtonCancel);
            RunCommandButton(kCommandButtonCancel);
            EXPECT_EQ(gSelection.moveState, kMoveStateNone);
            EXPECT_FALSE(IsWindowVisible(command_));
            EXPECT_TRUE(IsWindowEnabled(endPhase));
        }
        ShowCommandWindow(0);
        ResetMoveSelectionState();
        ResetReachGrid();
    }
    SetTimeSource(clock);
    SetChildWindowHandle(kChildTool, nullptr);
    DestroyWindow(tool);
}

TEST_F(MapViewWinTest, PickerListsAStackAndItsChoiceIsSelected)
{
    OpenScenario("resources/maps/map002.qeg");
    // Blue's capital: one party on it and two more housed in it.
    int cx = -1, cy = -1;
    FindNationCapitalPos(1, &cx, &cy);
    ASSERT_TRUE(IsHexOnMap(cx, cy));
    MapHex* hex = GetMapHex(cx, cy);
    Building& capital = GetBuildingTable()[hex->building];
    std::vector<unsigned> free;
    for (unsigned id = 0; id < kPartiesPerNation && free.size() < 3; ++id)
        if (GetPartyTable()[id].weapon == kNoWeapon)
            free.push_back(id);
    ASSERT_EQ(free.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Party& p = GetPartyTable()[free[i]];
        ClearParty(&p);
        const char* names[] = {"Lancer", "Bulwark", "Courier"};
        std::memcpy(p.name, names[i], std::strlen(names[i]));
        p.weapon = static_cast<uint8_t>(i == 1 ? 107 : 66);
        p.machines = static_cast<uint8_t>(10 - i);
        p.x = static_cast<uint8_t>(cx);
        p.y = static_cast<uint8_t>(cy);
        p.morale = 30;
        if (i == 2)
            p.flags = kPartyActed;
    }
    if (IsPartyId(hex->party)) {
        GetPartyTable()[hex->party].x = 0; // whatever stood there steps aside
        hex->party = kNoParty;
    }
    hex->party = static_cast<uint8_t>(free[0]);
    for (int i = 0; i < kBuildingPartySlots; ++i)
        capital.parties[i] = kNoParty;
    capital.parties[0] = static_cast<uint8_t>(free[1]);
    capital.parties[1] = static_cast<uint8_t>(free[2]);
    GetPartyTable()[free[1]].flags |= kPartyStowed;
    GetPartyTable()[free[2]].flags |= kPartyStowed;
    ScrollToHex(cx, cy, 1);
    RedrawMapView();

    if (!ShotFolder().empty())
        gPicker.shot = ShotFolder() + "\\map_view_picker.bmp";
    SendMessageA(GetMapWindow(), WM_LBUTTONDOWN, MK_LBUTTON, HexPoint(cx, cy));
    ASSERT_NE(gPicker.menu, nullptr);
    // The hex's party, a separator, the two housed parties.
    ASSERT_EQ(GetMenuItemCount(gPicker.menu), 4);
    const UINT expectIds[] = {2100, 0, 2101, 2102};
    for (int i = 0; i < 4; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
        ASSERT_TRUE(GetMenuItemInfoA(gPicker.menu, static_cast<UINT>(i), TRUE, &info));
        EXPECT_EQ(info.hSubMenu, nullptr);
        if (i == 1) {
            EXPECT_NE(info.fType & MFT_SEPARATOR, 0u);
        } else {
            EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u);
            EXPECT_EQ(info.wID, expectIds[i]);
        }
    }
    // The click was the picker's: nothing selected yet.
    EXPECT_EQ(gSelection.moveState, kMoveStateNone);
    // The player picks the first housed party.
    SendMessageA(GetMapWindow(), WM_COMMAND, 2101, 0);
    EXPECT_EQ(gMapCursor.party, free[1]);
    EXPECT_EQ(gSelection.party, free[1]);
    EXPECT_EQ(gSelection.moveState, kMoveStateSelected);
    EXPECT_EQ(GetPickerMenu(0), nullptr);
    // An id outside the picker selects nothing.
    EXPECT_EQ(PickedUnit(GetMapWindow(), 2100), 255u);
}

TEST_F(MapViewWinTest, ComposingMarksTheBufferDirtyUntilThePaint)
{
    OpenScenario("resources/maps/map002.qeg");
    RedrawMapView();
    Pump();
    ASSERT_EQ(gMapDirty, 0);
    ComposeMapImage();
    EXPECT_EQ(gMapDirty, 1);
    RedrawMapView();
    Pump();
    EXPECT_EQ(gMapDirty, 0); // the paint composes and clears it after
}

TEST_F(MapViewWinTest, LabelsAreDrawnOverTheMapExceptWhileShiftIsHeld)
{
    OpenScenario("resources/maps/map002.qeg");
    // A map label of our own in the middle of the view.
    const int column = gViewOrigin[0] + 8, row = gViewOrigin[1] + 6;
    MapLabel& label = GetMapLabelTable()[kMapLabelCount - 1];
    ClearMapLabel(&label);
    std::memcpy(label.text, "LABEL", 5);
    label.x = static_cast<uint8_t>(column);
    label.y = static_cast<uint8_t>(row);
    BuildMapLabelGrid();
    ASSERT_EQ(gMapLabelAt[row][column], kMapLabelCount - 1);
    GetMapHex(column, row)->building = kNoBuilding;
    GetMapHex(column, row)->party = kNoParty;
    ComposeMapImage();
    const int withLabel = WhitePixelsNear(column, row);
    SetShiftHeld(true);
    ComposeMapImage();
    const int withoutLabel = WhitePixelsNear(column, row);
    EXPECT_GT(withLabel, withoutLabel + 20);
    SetShiftHeld(false);
    gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 0;
    ComposeMapImage();
    EXPECT_EQ(WhitePixelsNear(column, row), withoutLabel);
    gEnvSettings.buildSw = 1;
    RedrawMapView();
    SaveWindowShot(main_, "map_view_labels.bmp");
}

TEST_F(MapViewWinTest, MessageLineKeepsItsTextAndColour)
{
    OpenScenario("resources/maps/map002.qeg");
    SetViewFrameTitle("アズール海峡の戦い - 新規ゲーム");
    SetMapMessage("弾道がずれました！", RGB(255, 0, 0));
    EXPECT_STREQ(GetMapMessage(), "弾道がずれました！");
    SaveWindowShot(main_, "map_view_message.bmp");
    std::string longText(120, 'x');
    SetMapMessage(longText.c_str(), RGB(0, 0, 0));
    EXPECT_EQ(std::strlen(GetMapMessage()), 79u);
    SetMapMessage(" ", RGB(0, 0, 0));
    EXPECT_STREQ(GetMapMessage(), " ");
}

// The frame's message line: the child whose left edge is the coordinates
// line's right edge, under the map.
HWND FindMessageLine(HWND frame)
{
    auto placeOf = [frame](HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    int coordinatesRight = -1;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = placeOf(child);
        if (r.left == 0 && r.top > 0)
            coordinatesRight = r.right;
    }
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        GetClassNameA(child, name, sizeof name);
        const RECT r = placeOf(child);
        if (_stricmp(name, "SCROLLBAR") != 0 && r.top > 0 && r.left == coordinatesRight)
            return child;
    }
    return nullptr;
}

TEST_F(MapViewWinTest, MessageLineDrawsItsTextOverWhatTheErasingLeft)
{
    OpenScenario("resources/maps/map002.qeg");
    HWND line = FindMessageLine(frame_);
    ASSERT_NE(line, nullptr);
    SetMapMessage(" ", RGB(0, 0, 0));
    RECT client;
    GetClientRect(line, &client);
    ASSERT_GT(client.right, 8);
    const int x = client.right - 3, y = client.bottom / 2;
    HDC dc = GetDC(line);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(line, dc);
    // A repaint without erasing draws the text alone: the line's paint
    // fills nothing itself (SetMapMessage has the line erased first).
    InvalidateRect(line, nullptr, FALSE);
    UpdateWindow(line);
    dc = GetDC(line);
    EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0));
    ReleaseDC(line, dc);
}

int gCreatedHBarX = -1;

LRESULT CALLBACK RecordHBarCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!IS_INTRESOURCE(cs->lpszClass) && _stricmp(cs->lpszClass, "SCROLLBAR") == 0 &&
            !(cs->style & SBS_VERT))
            gCreatedHBarX = cs->x;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MapViewWinTest, HorizontalBarStartsBesideTheCoordinatesLine)
{
    gCreatedHBarX = -1;
    HHOOK hook = SetWindowsHookExA(WH_CBT, RecordHBarCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    OpenScenario("resources/maps/map002.qeg");
    UnhookWindowsHookEx(hook);
    HDC dc = GetDC(frame_);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(frame_, dc);
    const int a = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
    // Made at 12a, beside the coordinates line; laid out after the message
    // line (36a when the frame is wide enough).
    EXPECT_EQ(gCreatedHBarX, 12 * a);
    RECT client;
    GetClientRect(frame_, &client);
    ASSERT_GE(client.right, 60 * a);
    HWND bar = nullptr;
    for (HWND child = GetWindow(frame_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        GetClassNameA(child, name, sizeof name);
        if (_stricmp(name, "SCROLLBAR") == 0 && !(GetWindowLongA(child, GWL_STYLE) & SBS_VERT))
            bar = child;
    }
    ASSERT_NE(bar, nullptr);
    RECT r;
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, frame_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 36 * a);
}

TEST_F(MapViewWinTest, ViewingNationAndCursorHelpers)
{
    OpenScenario("resources/maps/map002.qeg");
    SetViewingNation(2, 1);
    EXPECT_EQ(GetGameHeader()->viewingNation, 2);
    SetViewingNation(0, 1);
    SetViewingNation(5, 1);
    EXPECT_EQ(GetGameHeader()->viewingNation, 2);
    ResetViewingNation(1);
    EXPECT_EQ(GetGameHeader()->viewingNation, 1);
    // A nation the computer plays does not take the view.
    GetGameHeader()->currentNation = 2;
    GetNationTable()[1].controller = kControllerComputer;
    ResetViewingNation(0);
    EXPECT_EQ(GetGameHeader()->viewingNation, 1);

    ClearMapCursor();
    int x, y;
    EXPECT_EQ(GetMapCursorHex(&x, &y), 0);
    SetCursorHex(3, 4, 0);
    EXPECT_EQ(GetMapCursorHex(&x, &y), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);

    GetGameHeader()->phase = kPhaseAction;
    gCommandWindowCommands.clear();
    CancelCommandSteps();
    EXPECT_EQ(gCommandWindowCommands.size(), 3u);
    GetGameHeader()->phase = kPhaseProduction;
    CancelCommandSteps();
    EXPECT_EQ(gCommandWindowCommands.size(), 3u);

    // ScrollToHex: a hex in view stays without force; with force it centres.
    SendMessageA(frame_, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(0, 0));
    ScrollToHex(5, 5, 0);
    EXPECT_EQ(gViewOrigin[0], 0);
    ScrollToHex(30, 30, 0);
    EXPECT_TRUE(IsHexInView(30, 30));
    gHqMessages.clear();
    ScrollToHex(30, 30, 1);
    EXPECT_EQ(CountHqMoves(), 1);
}

// Pixels of Blue's sprite shades (24-26, moved 39-41) in the buffer square
// of map hex (column, row).
int BluePixelsAt(int column, int row)
{
    int x, y;
    MapHexToClient(column, row, &x, &y);
    GdiFlush();
    int blue = 0;
    for (int dy = 0; dy < 32; ++dy)
        for (int dx = 0; dx < 32; ++dx) {
            const uint8_t* p = gMapGraphics.buffer.PixelAddress(x + dx, y + dy);
            blue += p && ((*p >= 24 && *p <= 26) || (*p >= 39 && *p <= 41));
        }
    return blue;
}

TEST_F(MapViewWinTest, ComposedViewShowsPartiesAndFog)
{
    OpenScenario("resources/maps/map002.qeg");
    int column = -1, row = -1;
    const int party = PutPartyInTheOpen(1, &column, &row);
    ASSERT_GE(party, 0);
    ComposeMapImage();
    EXPECT_GT(BluePixelsAt(column, row), 30);

    // Hidden from the viewer: the party is not drawn.
    GetGameHeader()->fogOfWar = 1;
    GetMapHex(column, row)->visibility = 0x02;
    ComposeMapImage();
    EXPECT_EQ(BluePixelsAt(column, row), 0);

    // What the window shows is the buffer.
    GetMapHex(column, row)->visibility = 0x0F;
    RedrawMapView();
    Pump();
    HDC dc = GetDC(GetMapWindow());
    int wrong = 0;
    for (int py = 0; py < MapClient().bottom; py += 11)
        for (int px = 0; px < MapClient().right; px += 11) {
            const RGBQUAD& c = gMapBuffer.info.colors[*gMapGraphics.buffer.PixelAddress(px, py)];
            wrong += GetPixel(dc, px, py) != RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    ReleaseDC(GetMapWindow(), dc);
    EXPECT_EQ(wrong, 0);
}

// Moving the origin composes the buffer itself, not only through the paint
// it asks for: with the map window hidden (no paint comes) the party shows
// at its new place in the buffer.
TEST_F(MapViewWinTest, MovingTheOriginComposesTheBufferWithoutAPaint)
{
    OpenScenario("resources/maps/map002.qeg");
    int column = -1, row = -1;
    ASSERT_GE(PutPartyInTheOpen(1, &column, &row), 0);
    SetViewOrigin(column, row);
    Pump();
    ASSERT_GT(BluePixelsAt(column, row), 30);
    ShowWindow(GetMapWindow(), SW_HIDE);
    const int back = column >= 2 ? column - 2 : column + 2;
    SetViewOrigin(back, row);
    EXPECT_GT(BluePixelsAt(column, row), 30);
    ShowWindow(GetMapWindow(), SW_SHOW);
    Pump();
}

TEST_F(MapViewWinTest, APartySteppingAlongIsRedrawnHexByHex)
{
    OpenScenario("resources/maps/map002.qeg");
    int column = -1, row = -1;
    const int party = PutPartyInTheOpen(1, &column, &row);
    ASSERT_GE(party, 0);
    RedrawMapView();
    Pump();
    ASSERT_GT(BluePixelsAt(column, row), 30);
    ASSERT_EQ(GetMapHex(column - 1, row)->party, kNoParty);
    GetMapHex(column, row)->party = kNoParty;
    GetMapHex(column - 1, row)->party = static_cast<uint8_t>(party);
    GetPartyTable()[party].x = static_cast<uint8_t>(column - 1);
    RedrawMapHex(column, row);
    RedrawMapHex(column - 1, row);
    EXPECT_EQ(gMapDirty, 0); // no composition of the whole view
    // The hex is restored through its shape: a sprite pixel in a corner of
    // the square, outside the hex, may stay.
    EXPECT_LE(BluePixelsAt(column, row), 2);
    EXPECT_GT(BluePixelsAt(column - 1, row), 30);
    int x, y;
    MapHexToClient(column - 1, row, &x, &y);
    HDC dc = GetDC(GetMapWindow());
    const RGBQUAD& c = gMapBuffer.info.colors[*gMapGraphics.buffer.PixelAddress(x + 16, y + 16)];
    EXPECT_EQ(GetPixel(dc, x + 16, y + 16), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
    ReleaseDC(GetMapWindow(), dc);
}

} // namespace

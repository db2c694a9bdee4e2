// Win32 benchmark: repaints of the map view frame while it scrolls. A
// scenario is opened through the game start into an MDI frame of its own;
// the view then scrolls back and forth across the map by lines (each a
// composition of the buffer - background, parties, marks, fog, labels - and
// its copy to the window), at 32-pixel and at 16-pixel hexes. Prints the
// repaints per second of each.
//
//   map_view_win_bench.exe [scenario [scrolls [width height]]]
//       (default: the source tree's large.qeg, 600 scrolls, a map area of
//       800 x 600 at 32-pixel hexes and half that at 16)
// The program folder's pictures are taken from the ready-to-run tree beside
// the executable (..\dist\korvan\).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/program_folder.h"
#include "display/map_graphics_win.h"
#include "display/map_image_win.h"
#include "display/view_cursor.h"
#include "frame/map_labels.h"
#include "frame/map_view.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/game_ui_port.h"
#include "model/settings.h"
#include "think/game_rules.h"
#include "window/child_windows.h"
#include "window/window_messages.h"

namespace {

HWND gMdiClient = nullptr;

LRESULT CALLBACK BenchMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, gMdiClient, message, wParam, lParam);
}

HWND CreateBenchViewFrame()
{
    return CreateViewFrameWindow(gMdiClient);
}

// The windows' side of the game start; boxes are printed, not shown.
class BenchUi : public GameUiPort {
public:
    int ShowMessageBox(const char* text, const char* caption, unsigned, int) override
    {
        std::printf("box: %s | %s\n", caption ? caption : "", text ? text : "");
        return kIdOk;
    }
    int RunGameConditionsDialog(int) override { return 1; }
    int BuildMapImages(const char* path, int raw) override
    {
        return ::BuildMapImages(nullptr, path, raw);
    }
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
    void ResetMapCursor() override { ClearMapCursor(); }
};

std::string ExecutableFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    path.erase(path.find_last_of("\\/") + 1);
    return path;
}

// A program folder of its own (the whole-map images are written there).
std::string MakeProgramFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder =
        std::string(temp) + "korvan-viewbench-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string dist = ExecutableFolder() + "..\\dist\\korvan\\";
    for (const char* name : {"unitl.bmp", "units.bmp", "terares.bmp", "terare16.bmp", "Road_32.bmp",
                             "Road_16.bmp", "THINKCMD.PRM"})
        CopyFileA((dist + name).c_str(), (folder + name).c_str(), FALSE);
    return folder;
}

void RemoveProgramFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((folder + found.cFileName).c_str());
        while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Scrolls by lines across the map and back, rows stepping down at each turn;
// each scroll repaints the view once. Returns repaints per second.
double ScrollRepaintsPerSecond(HWND frame, int scrolls)
{
    SendMessageA(frame, UM_SET_MAP_ORIGIN, 0, 0);
    Pump();
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int direction = SB_LINEDOWN;
    int done = 0;
    while (done < scrolls) {
        int column, row;
        GetViewOrigin(&column, &row);
        SendMessageA(frame, WM_HSCROLL, static_cast<WPARAM>(direction), 0);
        Pump();
        int after, unused;
        GetViewOrigin(&after, &unused);
        if (after == column) {
            // An edge: one row down (or back to the top), then the other way.
            direction = direction == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
            if (row >= gMaxOrigin[1])
                SendMessageA(frame, UM_SET_MAP_ORIGIN, 0, MAKELPARAM(after, 0));
            else
                SendMessageA(frame, WM_VSCROLL, SB_LINEDOWN, 0);
        }
        ++done;
    }
    GdiFlush();
    QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) /
                           static_cast<double>(frequency.QuadPart);
    return scrolls / seconds;
}

// Milliseconds of one call of work, over count calls.
template <typename Work> double MillisecondsEach(int count, Work work)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; ++i)
        work();
    GdiFlush();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart) / count;
}

void SizeFrameMapArea(HWND frame, int width, int height)
{
    RECT outer, client;
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    SetWindowPos(frame, nullptr, 0, 0,
                 width + GetSystemMetrics(SM_CXVSCROLL) + (outer.right - outer.left) - client.right,
                 height + GetSystemMetrics(SM_CYHSCROLL) + (outer.bottom - outer.top) -
                     client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

} // namespace

int main(int argc, char** argv)
{
    std::string scenario = std::string(KORVAN_SOURCE_DIR) + "/resources/maps/large.qeg";
    if (argc > 1)
        scenario = argv[1];
    const int scrolls = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 600;
    const int width = argc > 4 ? std::atoi(argv[3]) : 800;
    const int height = argc > 4 ? std::atoi(argv[4]) : 600;

    const std::string folder = MakeProgramFolder();
    SetProgramFolder(folder.c_str());
    BenchUi ui;
    SetGameUi(&ui);
    if (AllocGameData() != 1)
        return 1;
    InstallGameRules();
    ResetGameRuleState();
    if (LoadWeaponAndThinkTables() != 1 || LoadMapGraphics() != 1) {
        std::printf("the tables or the pictures could not be loaded from %s\n", folder.c_str());
        return 1;
    }
    GetGameModeBlock()->localGame = 1;
    gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 1;
    gEnvSettings.cntSw = 1;
    GetSettings()->points[kChildViewFrame] = WindowPoint{0, 0, kChildOpen};

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA c = {};
    c.lpfnWndProc = BenchMainProc;
    c.hInstance = instance;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    c.lpszClassName = "KorvanViewBenchMain";
    RegisterClassA(&c);
    c.lpfnWndProc = ViewFrameWndProc;
    c.cbWndExtra = 4;
    c.lpszClassName = "ZrViewFrameWinClass";
    RegisterClassA(&c);
    RegisterViewMapClass(instance);
    HWND main =
        CreateWindowA("KorvanViewBenchMain", "bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                      width + 200, height + 200, nullptr, nullptr, instance, nullptr);
    CLIENTCREATESTRUCT create = {nullptr, 2950};
    gMdiClient = CreateWindowA("MDICLIENT", nullptr,
                               WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0, 0,
                               width + 200, height + 200, main, nullptr, instance, &create);
    SetChildWindowFrame(main, gMdiClient);
    SetChildWindowCreator(kChildViewFrame, CreateBenchViewFrame);

    SetGameKind(kGameKindNone);
    if (OpenGameFile(kFileKindSavedGame, scenario.c_str()) != 1 || !GetViewFrameWindow()) {
        std::printf("cannot open %s\n", scenario.c_str());
        return 1;
    }
    HWND frame = GetViewFrameWindow();
    GetGameHeader()->viewingNation = 1;
    for (int zoom : {1, 0}) {
        if (IsMapZoomedIn() != zoom)
            SetZoom(zoom);
        // At 16 pixels the same area would hold the whole map: half of it
        // still scrolls.
        SizeFrameMapArea(frame, zoom == 1 ? width : width / 2, zoom == 1 ? height : height / 2);
        ScrollRepaintsPerSecond(frame, 20); // warm up
        const double rate = ScrollRepaintsPerSecond(frame, scrolls);
        RECT area;
        GetClientRect(GetMapWindow(), &area);
        std::printf("%d-pixel hexes, view %ld x %ld (%d x %d hexes): %.0f repaints/s while "
                    "scrolling (%.2f ms each)\n",
                    gHexSize, area.right, area.bottom, gVisibleCols, gVisibleRows, rate,
                    1000.0 / rate);
        HDC dc = GetDC(GetMapWindow());
        const double compose = MillisecondsEach(50, ComposeMapImage);
        const double labels = MillisecondsEach(50, [] { DrawMapLabels(gMapBuffer.dc); });
        const double blit =
            MillisecondsEach(50, [&] { BlitMapToWindow(GetMapWindow(), dc, &area); });
        ReleaseDC(GetMapWindow(), dc);
        HWND bar = FindWindowExA(frame, nullptr, "SCROLLBAR", nullptr);
        const double barPaint = MillisecondsEach(
            20, [&] { RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
        std::printf("  composition %.2f ms (labels %.2f ms), copy to the window %.2f ms, one "
                    "scroll bar painted %.2f ms\n",
                    compose, labels, blit, barPaint);
    }
    SendMessageA(gMdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
    DestroyWindow(main);
    FreeMapGraphics();
    FreeGameData();
    RemoveProgramFolder(folder);
    return 0;
}

// The program's start-up in a fixed order (each failing step ends the
// program through the clean-up it needs) and the release of everything in
// reverse.
#include "frame/program_startup.h"

#include <cstdio>
#include <cstdlib>

#include "common/lib_context.h"
#include "common/program_folder.h"
#include "display/map_graphics_win.h"
#include "frame/main_frame.h"
#include "frame/map_animations.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/net_play.h"
#include "frame/shift_state.h"
#include "frame/status_bar.h"
#include "frame/test_hook.h"
#include "frame/thinking_window.h"
#include "frame/unit_list.h"
#include "frame/win32_game_ui.h"
#include "model/builtin_tables.h"
#include "model/game_data.h"
#include "think/area_analysis.h"
#include "think/game_rules.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"

namespace {

// Brings the program up step by step and takes it down again. StartProgram claims the
// single-instance mutex, installs the services, allocates the data, makes the frame and loads
// tables and graphics before network play starts. How a failure is undone depends on how far it
// got: first only the mutex is closed, later the frame is quit and the data freed, and after a
// failed lobby start EndProgram does it all. The module's globals hold what EndProgram has to
// release.
const char kInstanceMutexName[] = "ZrMainFrameWinClass";
const int kStartupTextCount = 5;
const int kStartupTextBytes = 97;
const char kLobbyStartFailed[] = "セッションに参加できませんでした。";
const char kProgramCaption[] = "Korvan Ⅱ";

HINSTANCE gInstance = nullptr;
const char* gCommandLine = nullptr;
char gStartupTexts[kStartupTextCount][kStartupTextBytes];
LibAppObject* gAppObject = nullptr;
HANDLE gMutex = nullptr;

// The mutex is created, not opened first: of two programs started at the
// same moment exactly one sees ERROR_ALREADY_EXISTS.
HANDLE CreateSingleInstanceMutex()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    // The error must be read straight after the creation. CreateMutexA returns a valid handle to
    // an existing mutex too, so that one is closed here to leave the first program its sole
    // holder.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

void InitProgramDir(HINSTANCE instance)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(instance, path, sizeof path);
    // A result as large as the buffer means the path was cut, so the program folder is then left
    // unset here.
    if (n == 0 || n >= sizeof path)
        return;
    char drive[_MAX_DRIVE], folder[_MAX_DIR];
    _splitpath(path, drive, folder, nullptr, nullptr);
    char programFolder[_MAX_DRIVE + _MAX_DIR];
    std::snprintf(programFolder, sizeof programFolder, "%s%s", drive, folder);
    SetProgramFolder(programFolder);
}

// This also runs when an early allocation failed, so the three calls have to cope with data that
// was never loaded.
void FreeStartup()
{
    FreeMapGraphics();
    FreeAreaAnalysis();
    FreeGameData();
}

// The frame of a start-up that does not go on, ended without writing the
// settings the failed start never used, and the messages of its end handled.
void QuitFrameWithoutAsking(HWND frame)
{
    if (!frame)
        return;
    SendMessageA(frame, UM_QUIT_WITHOUT_ASKING, 0, 0);
    MSG msg;
    // WM_QUIT is removed but not dispatched, so the loop goes on until the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            DispatchMessageA(&msg);
}

} // namespace

bool IsScreenSizeTooSmall(int width, int height)
{
    // 640 x 480 itself is large enough; 639 x 480 is not.
    return width < 640 || height < 480;
}

bool IsScreenTooSmall()
{
    return IsScreenSizeTooSmall(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

int CheckScreenSizeOf(int width, int height)
{
    // String resources 7 to 11 are loaded even when the screen is large enough; the first serves
    // as the question, the last as its caption.
    for (int i = 0; i < kStartupTextCount; ++i)
        LoadStringInto(7 + i, gStartupTexts[i], kStartupTextBytes);
    if (!IsScreenSizeTooSmall(width, height))
        return 1;
    // Only a No stops the start; any other result lets it go on.
    return ShowProgramMessageBox(nullptr, gStartupTexts[0], gStartupTexts[4],
                                 MB_YESNO | MB_ICONQUESTION) != IDNO;
}

int CheckScreenSize()
{
    return CheckScreenSizeOf(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

int RunLobbyStart(HWND frame)
{
    if (StartNetPlay(frame))
        return 1;
    // A lobby start that failed: nothing of a game exists yet. The program
    // ends with its clean-up; the frame goes with the process.
    ShowProgramMessageBox(nullptr, kLobbyStartFailed, kProgramCaption, MB_OK | MB_SYSTEMMODAL);
    return 0;
}

char* FormatFixedWidthNumber(char* out, size_t size, long value, int width, bool zeros)
{
    if (!out || size == 0)
        return out;
    // Value 7 with width 3 gives "007" or "  7". A negative width would mean left alignment to
    // printf, so it becomes 0; a longer value is cut only by the buffer's size.
    std::snprintf(out, size, zeros ? "%0*ld" : "%*ld", width < 0 ? 0 : width, value);
    return out;
}

HINSTANCE GetProgramInstance()
{
    return gInstance;
}

void InstallFrameLink()
{
    FrameLink link = {};
    link.mainWindow = GetMainWindow;
    link.mdiClient = GetMdiClient;
    link.thinkWindow = GetThinkWindow;
    link.isGameFromMap = IsGameFromMap;
    link.hexToScreen = HexToScreen;
    link.scrollToHex = ScrollToHex;
    link.blinkMapHex = [](int column, int row, int n) {
        HWND map = GetMapWindow();
        if (!map)
            return;
        HDC dc = GetDC(map);
        BlinkHex(dc, column, row, n);
        ReleaseDC(map, dc);
    };
    link.redrawMapView = RedrawMapView;
    link.cancelCommandSteps = CancelCommandSteps;
    link.setNetDialogWindow = SetNetDialogWindow;
    link.netDialogWindow = GetNetDialogWindow;
    link.partyValueColor = GetPartyValueColor;
    SetFrameLink(link);
}

int StartProgram(HINSTANCE instance, const char* commandLine, const char* programFolder)
{
    InstallFrameLink();
    gInstance = instance;
    gMutex = CreateSingleInstanceMutex();
    if (!gMutex)
        return 0;
    SetGameUi(GetWin32GameUi());
    InstallProgramTimeSource();
    InstallGameRules();
    // Nothing has been allocated yet, so closing the mutex is the whole clean-up.
    if (!RegisterMainFrameClass(instance) || !CheckScreenSize()) {
        CloseHandle(gMutex);
        gMutex = nullptr;
        return 0;
    }
    gCommandLine = commandLine;
    if (programFolder)
        SetProgramFolder(programFolder);
    else
        InitProgramDir(instance);
    // Each step runs only if the ones before it succeeded, so the first failure skips the rest and
    // falls into the common clean-up.
    bool started = AllocGameData() && AllocAreaAnalysis();
    started = started && CreateMainFrame(instance) && RegisterStatusBarClass(instance) &&
              RegisterChildClasses(instance);
    if (started) {
        InstallWindowHooks();
        InstallTestHook();
    }
    started = started && LoadWeaponAndThinkTables() && LoadMapGraphics();
    if (!started) {
        // A start-up step failed after the frame may have been made.
        QuitFrameWithoutAsking(GetMainWindow());
        FreeStartup();
        CloseHandle(gMutex);
        gMutex = nullptr;
        return 0;
    }
    CreateLibContext(instance, GetMainWindow());
    gAppObject = new LibAppObject();
    if (!RunLobbyStart(GetMainWindow())) {
        EndProgram();
        return 0;
    }
    // Posted rather than sent, so the map opens only once the main loop runs, after the
    // accelerators are set.
    PostMessageA(GetMainWindow(), UM_OPEN_BUILTIN_MAP, 0, 0);
    SetShiftHeld(false);
    SetProgramAccelerators(LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS)));
    return 1;
}

void EndProgram()
{
    // The library object goes before the context it was created after, and network play ends
    // before the game data is freed.
    delete gAppObject;
    gAppObject = nullptr;
    DestroyLibContext();
    EndNetPlay();
    FreeStartup();
    // The mutex goes last, so a second start is refused until everything else has been released.
    if (gMutex)
        CloseHandle(gMutex);
    gMutex = nullptr;
}

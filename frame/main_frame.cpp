// The main frame window: class, creation and destruction, the commands of
// menu IDR_MAIN_MENU and accelerator table IDR_ACCELERATORS, the menu's states, and the private
// messages that run the game (turn step, game over, settings changed, the
// start-up map).
#include "frame/main_frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/program_folder.h"
#include "dialogs/battle_scene.h"
#include "dialogs/chat_window.h"
#include "dialogs/env_settings.h"
#include "dialogs/net_progress.h"
#include "dialogs/net_setup.h"
#include "dialogs/opening.h"
#include "dialogs/party_dialogs.h"
#include "dialogs/production_dialog.h"
#include "dialogs/production_types.h"
#include "dialogs/save_flow.h"
#include "dialogs/weapon_details.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/icons_win.h"
#include "display/map_graphics_win.h"
#include "display/map_image_win.h"
#include "display/reveal.h"
#include "frame/command_window.h"
#include "frame/hq_map.h"
#include "frame/label_window.h"
#include "frame/map_animations.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/nation_window.h"
#include "frame/net_play.h"
#include "frame/party_panels.h"
#include "frame/status_table.h"
#include "frame/terrain_window.h"
#include "frame/test_hook.h"
#include "frame/tool_window.h"
#include "frame/unit_list.h"
#include "frame/weapon_list.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "model/fog.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/settings.h"
#include "model/ui_files.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "think/game_rules.h"
#include "think/turn_driver.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/window_messages.h"
#include "window/window_place.h"

// The layers below the frame post its private messages by their own names.
static_assert(static_cast<UINT>(kMsgForcedShutdown) == static_cast<UINT>(UM_QUIT_WITHOUT_ASKING),
              "forced shutdown message");
static_assert(static_cast<UINT>(kUmRevealDone) == static_cast<UINT>(UM_REVEAL_DONE),
              "reveal done message");

namespace {

const char kMainFrameClass[] = "ZrMainFrameWinClass";
const int kTitleFlashTimer = 30583;
// The owned windows' order is checked this often: the display may raise the
// frame over them without telling the frame (after a click on it, or when a
// dialog of its closes).
const int kOwnedOrderTimer = 30584;
const UINT kOwnedOrderMs = 200;
const char kHomePage[] = "https://korvan.example.org/";
const char kQuitQuestion[] = "Korvan II を終了しますか？";

HWND gMainWnd = nullptr;
HHOOK gFocusWatch = nullptr;
HWND gMdiClient = nullptr;
HFONT gMainFont = nullptr;
char gTitle[256];
// Set by the quit without asking: the frame's destruction then writes no
// settings and leaves the frame's remembered state alone.
bool gQuitWithoutAsking = false;
// A turn step posted to the frame (message 1135) that its queue still holds.
bool gTurnStepPosted = false;
const char kHelpFileName[] = "kvwin.hlp";

// Wraps the WinHelp call in a function of the type gWinHelp points to, so SetWinHelpFunction can
// replace the real call and a null there can bring this one back.
BOOL CallWinHelp(HWND window, const char* file, UINT command, ULONG_PTR data)
{
    return WinHelpA(window, file, command, data);
}
WinHelpFunction gWinHelp = CallWinHelp;

bool IsGameRunning()
{
    return GetPhaseState() == kPhaseStateGameRunning;
}

// A game runs, it was started, and the computer is not acting.
bool IsEnabledForPlay()
{
    return IsGameRunning() && GetGameFlag() && !IsComputerActing();
}

void EnableItem(HMENU menu, UINT id, bool enabled)
{
    // By command id, so the item is found in whichever submenu it sits.
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Checked only while enabled.
void EnableCheckItem(HMENU menu, UINT id, bool enabled, bool checked)
{
    EnableItem(menu, id, enabled);
    CheckMenuItem(menu, id, MF_BYCOMMAND | (enabled && checked ? MF_CHECKED : MF_UNCHECKED));
}

// The run-time texts are Japanese: on a system of another code page they
// would garble, and the menu keeps its own (English) text.
void SetItemText(HMENU menu, UINT id, const char* text)
{
    if (GetACP() != 932 || GetMenuState(menu, id, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    // The cast only satisfies the structure's type: SetMenuItemInfoA reads the text and does not
    // change it.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfoA(menu, id, FALSE, &info);
}

// The popup of the first menu that holds the network items, found by its
// content: an English menu has none, and its position 8 is another item.
HMENU FindNetworkPopup(HMENU fileMenu, int* position)
{
    // GetMenuState returns -1 for an id the popup does not hold. The position is written only when
    // the popup is found, so callers have to test the result first.
    const int count = GetMenuItemCount(fileMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = GetSubMenu(fileMenu, i);
        if (sub &&
            GetMenuState(sub, IDM_HOST_NETWORK_GAME, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            *position = i;
            return sub;
        }
    }
    return nullptr;
}

bool IsCurrentNationPlayedHere()
{
    const GameHeader* h = GetGameHeader();
    return h && IsNationPlayedHere(h->currentNation);
}

void PlaceMainFrame(HWND frame)
{
    RestoreChildWindowRect(frame, kChildMainFrame);
}

// Remembers whether the frame was open, iconic or zoomed. The rectangle is saved only in the plain
// open state, so a minimised or maximised frame does not overwrite the size it should return to.
void StoreMainFrameState(HWND frame)
{
    int state = kChildOpen;
    if (IsIconic(frame))
        state = kChildIconic;
    else if (IsZoomed(frame))
        state = kChildZoomed;
    SetChildWindowState(kChildMainFrame, state);
    if (state == kChildOpen)
        SaveChildWindowRect(kChildMainFrame);
}

// The keyboard given to a window of the frame (the frame itself, the map, a
// window of the MDI client): the display (Wine's X11 driver) raises the
// frame's own window over its pop-ups whenever the keyboard moves to one of
// them, without any change of the order the frame could see: closing a
// window of the MDI client, or the first click on the map after a dialog,
// left the tool window and the HQ map behind a maximised frame. They are put
// back above once the move is done.
LRESULT CALLBACK WatchFrameFocus(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook is called before the focus moves, so the raising is posted instead of done here.
    // GA_ROOT follows parents, not owners: the map and the MDI children count as the frame, while
    // its owned pop-ups are roots of their own and do not.
    if (code == HCBT_SETFOCUS && gMainWnd) {
        HWND gaining = reinterpret_cast<HWND>(wParam);
        if (gaining && GetAncestor(gaining, GA_ROOT) == gMainWnd)
            PostMessageA(gMainWnd, UM_KEEP_OWNED_ABOVE, 1, 0);
    }
    // The answer of the next hook is passed back; a non-zero value of our own would stop the focus
    // change.
    return CallNextHookEx(gFocusWatch, code, wParam, lParam);
}

void StopWatchingFrameFocus()
{
    // Does nothing when no hook is set, so it can be called both before a new hook is installed
    // and at the end.
    if (gFocusWatch)
        UnhookWindowsHookEx(gFocusWatch);
    gFocusWatch = nullptr;
}

// What the frame's creation and its quit without asking share at the end.
void ReleaseFrameResources(HWND frame, bool storeState)
{
    // The watch stops first, so focus changes caused by the closing windows post nothing more to
    // the frame. The frame's handles are cleared only near the end, because the steps between
    // still use them, and PostQuitMessage then ends the message loop.
    SetFrameRunning(false);
    StopWatchingFrameFocus();
    if (gMainFont) {
        DeleteObject(gMainFont);
        gMainFont = nullptr;
    }
    CloseGame();
    FreePartyIcons();
    FreePartyIconsRf();
    FreeTerrainIconSheet();
    DeleteGamePalette();
    DeleteTempMapFile();
    DeleteMapImageFiles();
    CloseInfoWindows();
    QuitHelp(frame);
    // The frame is still a window here, so its state can be read, and it is stored before
    // WriteSettings so that the file includes it.
    if (storeState) {
        StoreMainFrameState(frame);
        WriteSettings();
    }
    ShutdownMusic();
    DestroyNetProgressDialogs();
    SetChildWindowFrame(nullptr, nullptr);
    SetGameUiOwnerWindow(nullptr);
    gMainWnd = nullptr;
    gMdiClient = nullptr;
    PostQuitMessage(0);
}

// The opening plays with its music and sounds on whatever the settings say;
// the scroll width of 34 it runs with stays for the session.
void RunStartupOpening(HWND frame)
{
    // The user's two switches are held here while the opening runs and put back before the theme
    // starts, so the theme already follows the user's own music setting.
    const uint8_t music = gEnvSettings.musicSw, effects = gEnvSettings.soundEffectSw;
    gEnvSettings.musicSw = 1;
    gEnvSettings.soundEffectSw = 1;
    gEnvSettings.scrollWidth = 34;
    RunOpening(frame);
    gEnvSettings.musicSw = music;
    gEnvSettings.soundEffectSw = effects;
    PlayThemeMusic();
}

// The MDI client that holds the game's child windows; no menu lists them.
HWND CreateMdiClient(HWND frame)
{
    // Created with no size of its own: DefFrameProcA fits the client to the frame each time it
    // handles WM_SIZE, which is why the frame passes that message on.
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = nullptr;
    client.idFirstChild = kFirstMdiChildId;
    return CreateWindowExA(0, "MDICLIENT", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0, 0,
                           0, frame, nullptr, GetModuleHandleA(nullptr), &client);
}

LRESULT OnCreate(HWND frame)
{
    // Set at once because the steps below can lead to code that asks GetMainWindow for the frame.
    gMainWnd = frame;
    gQuitWithoutAsking = false;
    gTurnStepPosted = false;
    SetGameUiOwnerWindow(frame);
    if (!ReadSettings())
        return -1;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    gMdiClient = CreateMdiClient(frame);
    if (!gMdiClient)
        return -1;
    SetChildWindowFrame(frame, gMdiClient);
    SetMapShutdownWindow(frame);
    ResetPhaseFlags();
    // Music is set up before the opening further down, which plays with it.
    InitMusic(frame);
    CreateTransferProgressDialogs(frame);
    DragAcceptFiles(frame, TRUE);
    RunStartupOpening(frame);
    UpdateHexFrameMenuItem(frame);
    LoadPartyIcons();
    LoadPartyIconsRf();
    gMainFont = CreateGameFont(12, true, true);
    SetFrameRunning(true);
    SetTimer(frame, kOwnedOrderTimer, kOwnedOrderMs, nullptr);
    StopWatchingFrameFocus();
    // The hook covers this thread alone, so no module handle is needed. Any earlier one is taken
    // off first, since its handle would be lost once gFocusWatch is overwritten.
    gFocusWatch = SetWindowsHookExA(WH_CBT, WatchFrameFocus, nullptr, GetCurrentThreadId());
    return 0;
}

void OnClose(HWND frame)
{
    // Two questions can stop the close: a 0 from the save command keeps everything as it is, and
    // so does a No to the quit question. Only after both is anything closed.
    if (IsGameRunning() && GameFiles()->SaveGameCommand(IDM_CLOSE_GAME) == 0)
        return;
    char caption[64];
    LoadStringInto(22936, caption, sizeof caption);
    if (ShowProgramMessageBox(frame, kQuitQuestion, caption, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    CloseChildWindow(kChildViewFrame);
    CloseGame();
    // The remaining clean-up runs in ReleaseFrameResources, through the WM_DESTROY this call
    // sends.
    DestroyWindow(frame);
}

// Everything that ends a game that was running, after the save question.
void EndRunningGame()
{
    CloseChildWindow(kChildViewFrame);
    SetGameKind(kGameKindNone);
    SetPhaseState(kPhaseStateNoGame);
    SetComputerActingFlag(false);
    GameWindows()->UpdateThinkProgress(-1);
    CloseGame();
}

// The result is finished first and the save offered after it. The answer is not looked at, so the
// game ends whether or not it was saved.
void OnGameOver(HWND frame)
{
    GameWindows()->UpdateThinkProgress(-1);
    RestoreMainWindow();
    FinishGame();
    GameFiles()->SaveGameCommand(IDM_CLOSE_GAME);
    EndRunningGame();
}

void OnEnvSettingsChanged(WPARAM changed)
{
    // A zero means that nothing changed, so the music is not interrupted for it.
    if (!changed)
        return;
    GameSound()->StopMusic();
    GameSound()->PlayNationMusic();
    GameSound()->ResumeMusic();
    RedrawMapView();
}

void OnOpenBuiltinMap()
{
    char path[MAX_PATH + 16];
    if (!MakeProgramFilePath(path, sizeof path, "map002.ktm"))
        return;
    OpenGameFile(kFileKindMap, path);
}

void OnEndPhaseCommand()
{
    // The menu greys this command, but its accelerator arrives all the same, so the state is
    // tested again.
    if (!IsEnabledForPlay())
        return;
    const GameHeader* h = GetGameHeader();
    // In a network game only the machine that plays the nation ends its
    // phase, not while the network waits (the same check as the tool
    // window's button) and not while the button's end-phase request waits.
    if (!MayEndPhaseHere() || (!IsLocalGame() && IsEndPhaseBusy()))
        return;
    // Each phase has its own way of ending; in any other phase the command does nothing.
    if (h->phase == kPhaseAction)
        EndActionPhase();
    else if (h->phase == kPhaseProduction)
        EndTurnPhase();
}

// Saves a local game between the computer's moves. After a successful save the game counts as one
// from a file, so a later plain save no longer turns into one under a new name.
void OnSaveCommand(HWND frame, int command)
{
    if (!IsGameRunning() || !IsLocalGame() || IsComputerActing())
        return;
    // A game started from a map always saves under a new name.
    const int asked = IsGameFromMap() ? IDM_SAVE_GAME_AS : command;
    // Nothing was saved: the kind and the title stay as they were.
    if (!GameFiles()->SaveGameCommand(asked))
        return;
    SetGameKind(kGameKindFromFile);
    BuildMainTitle(kGameKindFromFile, gTitle, sizeof gTitle, asked == IDM_SAVE_GAME_AS);
    SetViewFrameTitle(gTitle);
    HWND view = GetChildWindow(kChildViewFrame);
    if (view)
        SetWindowTextA(view, gTitle);
}

void OnCloseGameCommand(LPARAM lParam)
{
    if (!IsGameRunning() || !GetGameFlag())
        return;
    // Menu choices and accelerators arrive with lParam 0 and are asked about saving; a sender that
    // passes another value ends the game without the question.
    if (lParam == 0 && GameFiles()->SaveGameCommand(IDM_CLOSE_GAME) == 0)
        return;
    EndRunningGame();
}

void FlipSwitchAndRedraw(int index)
{
    // The index is a byte offset into the settings, as offsetof gives it, so it fits only switches
    // that are one byte wide. Any non-zero value becomes 0, and 0 becomes 1.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&gEnvSettings);
    bytes[index] = bytes[index] ? 0 : 1;
    RedrawMapView();
}

} // namespace

HWND GetMainWindow()
{
    return gMainWnd;
}

HWND GetMdiClient()
{
    return gMdiClient;
}

// The flag is set only when the message really entered the queue, so IsTurnStepPosted does not
// report a step that will not come.
void PostTurnStep()
{
    if (gMainWnd && PostMessageA(gMainWnd, UM_START_NEXT_TURN, 0, 0))
        gTurnStepPosted = true;
}

bool IsTurnStepPosted()
{
    return gTurnStepPosted;
}

int RegisterMainFrameClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainFrameWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows expects a system colour as its index plus one in this field, so that the first
    // colour is not mistaken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MAIN_MENU);
    wc.lpszClassName = kMainFrameClass;
    return RegisterClassA(&wc) ? 1 : 0;
}

int CreateMainFrame(HINSTANCE instance)
{
    char title[64];
    LoadStringInto(22936, title, sizeof title);
    HWND frame = CreateWindowExA(0, kMainFrameClass, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 nullptr, nullptr, instance, nullptr);
    // WM_CREATE has already run inside CreateWindowExA, so the MDI client must exist by now; both
    // handles are needed to go on.
    if (!frame || !gMdiClient)
        return 0;
    PlaceMainFrame(frame);
    UpdateWindow(frame);
    return 1;
}

namespace {

// This and the three functions below give the creators a form without parameters, as
// SetChildWindowCreator is given them. They read the parent when the window is opened, not when
// the creator is registered, which matters because the handles may not be set yet then.
HWND CreateHqChild()
{
    return CreateHqWindow(gMainWnd);
}

HWND CreateViewFrameChild()
{
    return CreateViewFrameWindow(gMdiClient);
}

HWND CreatePartyInfoChild()
{
    return CreatePartyInfoWindow(gMainWnd);
}

HWND CreateTerrainInfoChild()
{
    return CreateTerrainInfoWindow(gMainWnd);
}

bool RegisterChildClass(HINSTANCE instance, int index, UINT style, int icon, WNDPROC proc,
                        int extra, HBRUSH background)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(icon));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    // The class name comes from the child window's index.
    wc.lpszClassName = GetChildClassName(index);
    return RegisterClassA(&wc) != 0;
}

} // namespace

// Registers the classes first and then ties each child window index to the function that makes it.
// The first failed registration stops everything and returns 0, before any creator is set.
int RegisterChildClasses(HINSTANCE instance)
{
    if (!RegisterChildClass(instance, kChildHqMap, CS_CLASSDC, IDI_HQ, HqWndProc, 0, nullptr))
        return 0;
    if (!RegisterChildClass(instance, kChildViewFrame, CS_HREDRAW | CS_VREDRAW, IDI_VIEW_FRAME,
                            ViewFrameWndProc, 4, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
        return 0;
    if (!RegisterViewMapClass(instance) || !RegisterCommandWindowClass(instance) ||
        !RegisterPartyInfoClass(instance) || !RegisterTerrainInfoClass(instance) ||
        !RegisterToolWindowClass(instance) || !RegisterWeaponInfoClass(instance) ||
        !RegisterLabelTableClass(instance) || !RegisterNationWindowClass(instance) ||
        !RegisterTerrainWindowClass(instance) || !RegisterPartyWindowClasses(instance) ||
        !RegisterStatusTableClasses(instance))
        return 0;
    SetChildWindowCreator(kChildUnitList, CreatePartyWindow);
    SetChildWindowCreator(kChildStatusTable, CreateStatusTableWindow);
    SetChildWindowCreator(kChildNation, CreateNationWindow);
    SetChildWindowCreator(kChildTerrain, CreateTerrainWindow);
    SetChildWindowCreator(kChildTool, CreateToolWindow);
    SetChildWindowCreator(kChildWeapons, CreateWeaponInfoWindow);
    SetChildWindowCreator(kChildLabels, CreateLabelTableWindow);
    SetChildWindowCreator(kChildChat, CreateChatWindow);
    SetChildWindowCreator(kChildHqMap, CreateHqChild);
    SetChildWindowCreator(kChildViewFrame, CreateViewFrameChild);
    SetChildWindowCreator(kChildCommand, CreateCommandWindow);
    SetChildWindowCreator(kChildSelectedUnit, CreatePartyInfoChild);
    SetChildWindowCreator(kChildSelectedTerrain, CreateTerrainInfoChild);
    return 1;
}

// Hands functions of the frame layer to code that reaches them only through these setters.
void InstallWindowHooks()
{
    SetToolButtonsEnabler(SetToolButtonsEnabled);
    SetPartyDetailsOpener(ShowPartyDetails);
}

// Works out every state afresh each time the menu opens, from three levels: running means a
// started game, play also needs the computer not to be acting, and fileCommands needs a local game
// with the computer idle. While the computer acts in a started local game, closing is therefore
// allowed but saving and loading are not.
void OnInitMainMenu(HMENU menu)
{
    const bool network = !IsLocalGame();
    const bool running = IsGameRunning() && GetGameFlag();
    const bool play = IsEnabledForPlay();
    const bool fileCommands = !network && !IsComputerActing();
    EnableCheckItem(menu, IDM_CHAT_WINDOW, network, network && IsChildWindowOpen(kChildChat));
    EnableItem(menu, IDM_NEW_GAME, fileCommands);
    EnableItem(menu, IDM_OPEN_GAME, fileCommands);
    EnableItem(menu, IDM_SAVE_GAME, fileCommands && IsGameRunning());
    EnableItem(menu, IDM_SAVE_GAME_AS, fileCommands && IsGameRunning());
    EnableItem(menu, IDM_CLOSE_GAME, running);
    EnableItem(menu, IDM_HOST_NETWORK_GAME, !running);
    EnableItem(menu, IDM_JOIN_NETWORK_GAME, !running);
    EnableItem(menu, IDM_PRODUCTION_EDITOR, !running);
    HMENU file = GetSubMenu(menu, 0);
    // A popup has no command id of its own, so it is greyed by the position the search gave. It is
    // greyed from the moment a game is running, while the items inside also wait for the started
    // flag.
    int position = 0;
    if (file && FindNetworkPopup(file, &position))
        EnableMenuItem(file, position, MF_BYPOSITION | (IsGameRunning() ? MF_GRAYED : MF_ENABLED));
    for (UINT id : {IDM_NEXT_PARTY, IDM_NEXT_BUILDING, IDM_CONDITIONS, IDM_CASCADE, IDM_TILE,
                    IDM_ARRANGE_ICONS})
        EnableItem(menu, id, play);
    HWND view = GetChildWindow(kChildViewFrame);
    // An iconic view cannot be zoomed. With no view window at all the item follows play alone.
    const bool zoomable = play && !(view && IsIconic(view));
    // The text names what the command will do next, not the present state: a zoomed-in map offers
    // the wide view.
    SetItemText(menu, IDM_ZOOM, IsMapZoomedIn() ? "広域表示(&Z)" : "拡大表示(&Z)");
    EnableItem(menu, IDM_ZOOM, zoomable);
    EnableCheckItem(menu, IDM_HEX_FRAME, zoomable, gEnvSettings.hexFrame != 0);
    const GameHeader* h = GetGameHeader();
    // One command ends either phase, so its text changes with the phase; without a game header it
    // shows the action phase.
    const bool production = h && h->phase == kPhaseProduction;
    SetItemText(menu, IDM_END_PHASE,
                production ? "ﾀｰﾝﾌｪｨｽﾞ終了(&E)\tCtrl+F1" : "行動ﾌｪｲｽﾞ終了(&E)\tCtrl+F1");
    EnableItem(menu, IDM_END_PHASE, play);
    EnableCheckItem(menu, IDM_WEAPON_WINDOW, true, IsChildWindowOpen(kChildWeapons));
    EnableCheckItem(menu, IDM_TERRAIN_WINDOW, true, IsChildWindowOpen(kChildTerrain));
    EnableCheckItem(menu, IDM_LABEL_WINDOW, play, IsChildWindowOpen(kChildLabels));
    // In a network game the tool window and the HQ map stay available while another side acts;
    // OnMainCommand makes the same exception.
    EnableCheckItem(menu, IDM_TOOL_WINDOW, play || network, IsToolWindowShown());
    EnableCheckItem(menu, IDM_HQ_WINDOW, play || network, IsChildWindowOpen(kChildHqMap));
    EnableCheckItem(menu, IDM_UNIT_LIST_WINDOW, play, IsChildWindowOpen(kChildUnitList));
    // In a network game the nation and status windows are offered only while the current nation is
    // played on this machine.
    const bool ownTurn = !network || IsCurrentNationPlayedHere();
    EnableCheckItem(menu, IDM_NATION_WINDOW, play && ownTurn, IsChildWindowOpen(kChildNation));
    EnableCheckItem(menu, IDM_STATUS_WINDOW, play && ownTurn, IsChildWindowOpen(kChildStatusTable));
    EnableCheckItem(menu, IDM_SELECTED_UNIT_WINDOW, play, IsChildWindowOpen(kChildSelectedUnit));
    EnableCheckItem(menu, IDM_SELECTED_TERRAIN_WINDOW, play,
                    IsChildWindowOpen(kChildSelectedTerrain));
}

// Carries out a command from the menu, an accelerator or a message sent by code. Accelerators are
// not held back by greyed items, so most game commands repeat their condition here, and the
// conditions should be kept in step with OnInitMainMenu.
void OnMainCommand(HWND frame, int command, LPARAM lParam)
{
    switch (command) {
    case IDM_NEW_GAME:
    case IDM_OPEN_GAME:
        // Accelerators reach here whatever the menu says: check again.
        if (IsLocalGame() && !IsComputerActing())
            OpenGameFile(command == IDM_NEW_GAME ? kFileKindMap : kFileKindSavedGame, nullptr);
        break;
    case IDM_SAVE_GAME:
    case IDM_SAVE_GAME_AS:
        OnSaveCommand(frame, command);
        break;
    case IDM_QUIT:
        // Posted, so this command is finished before the questions of OnClose begin.
        PostMessageA(frame, WM_CLOSE, 0, 0);
        break;
    case IDM_CLOSE_GAME:
        OnCloseGameCommand(lParam);
        break;
    case IDM_NEXT_PARTY:
        if (IsEnabledForPlay())
            FindNextParty();
        break;
    case IDM_NEXT_BUILDING:
        if (IsEnabledForPlay())
            FindNextBuilding();
        break;
    case IDM_ZOOM:
        if (IsEnabledForPlay())
            ToggleMapZoom();
        break;
    case IDM_CONDITIONS:
        if (IsEnabledForPlay()) {
            GameNotices()->RunGameConditionsDialog(1);
            // The fog is worked out again once the dialog has closed, before play goes on.
            RecomputeFog();
        }
        break;
    case IDM_END_PHASE:
        OnEndPhaseCommand();
        break;
    case IDM_WEAPON_WINDOW:
        ToggleChildWindow(kChildWeapons);
        break;
    case IDM_TERRAIN_WINDOW:
        ToggleChildWindow(kChildTerrain);
        break;
    case IDM_NATION_WINDOW:
        if (IsEnabledForPlay())
            ToggleChildWindow(kChildNation);
        break;
    case IDM_TOOL_WINDOW:
    case IDM_HQ_WINDOW:
    case IDM_UNIT_LIST_WINDOW:
    case IDM_STATUS_WINDOW:
    case IDM_SELECTED_UNIT_WINDOW:
    case IDM_SELECTED_TERRAIN_WINDOW: {
        // Indexed by the distance from IDM_TOOL_WINDOW, so the six ids must be consecutive and in
        // this order. A new id between them would open the wrong window or read past the table.
        static const int kIndexes[] = {kChildTool,         kChildHqMap,
                                       kChildUnitList,     kChildStatusTable,
                                       kChildSelectedUnit, kChildSelectedTerrain};
        // The comparison lets only the tool window and the HQ map, the first two ids, through in a
        // network game when play is not enabled.
        if (IsEnabledForPlay() || (!IsLocalGame() && command <= IDM_HQ_WINDOW))
            ToggleChildWindow(kIndexes[command - IDM_TOOL_WINDOW]);
        break;
    }
    case IDM_CASCADE:
        SendMessageA(gMdiClient, WM_MDICASCADE, 0, 0);
        break;
    case IDM_TILE:
        SendMessageA(gMdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        break;
    case IDM_ARRANGE_ICONS:
        SendMessageA(gMdiClient, WM_MDIICONARRANGE, 0, 0);
        break;
    case IDM_HELP_INDEX:
    case IDM_HELP_SEARCH:
    case IDM_HELP_ON_HELP:
        ShowHelpIndex(frame);
        break;
    case IDM_PRODUCTION_EDITOR_OLD:
    case IDM_PRODUCTION_EDITOR:
        ShowProductionEdittingDialog(frame);
        break;
    case IDM_ENVIRONMENT:
        RunEnvSettingsDialog(frame);
        break;
    case IDM_ABOUT:
        ShowAboutBox(frame);
        break;
    case IDM_GUEST_SETUP:
        RunGuestNetworkSetup(frame);
        break;
    case IDM_BATTLE_SCENE_TEST:
        ShowRealFightTestDialog(frame);
        break;
    case IDM_POST_GAME_OVER:
        PostMessageA(frame, UM_GAME_OVER, 0, 0);
        break;
    case IDM_LABEL_WINDOW:
        if (IsEnabledForPlay())
            ToggleChildWindow(kChildLabels);
        break;
    case IDM_CHAT_WINDOW:
        // The chat belongs to network games only, whatever key reached here.
        if (!IsLocalGame())
            ToggleChildWindow(kChildChat);
        break;
    case IDM_HEX_FRAME:
        if (IsEnabledForPlay())
            ToggleHexFrame(frame);
        break;
    case IDM_HOME_PAGE:
        ShowHomePage(frame);
        break;
    case IDM_HOST_NETWORK_GAME:
        RunNetworkMenuCommand(frame, true);
        break;
    case IDM_JOIN_NETWORK_GAME:
        RunNetworkMenuCommand(frame, false);
        break;
    case IDM_DELEGATE:
        if (IsGameRunning())
            ToggleDelegateFlag();
        break;
    case IDM_FLIP_PARTY_SW:
        FlipSwitchAndRedraw(offsetof(EnvSettings, partySw));
        break;
    case IDM_FLIP_BUILD_SW:
        FlipSwitchAndRedraw(offsetof(EnvSettings, buildSw));
        break;
    case IDM_FLIP_WIN_SW:
        FlipSwitchAndRedraw(offsetof(EnvSettings, winSw));
        break;
    default:
        // DefFrameProcA has to see unknown ids, because the MDI system uses WM_COMMAND for its own
        // child window ids.
        DefFrameProcA(frame, gMdiClient, WM_COMMAND, command, lParam);
        break;
    }
}

// Receives everything sent to the frame. Cases that return have fully handled their message, while
// those that break also need DefFrameProcA, which keeps the MDI client in step with the frame.
LRESULT CALLBACK MainFrameWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(frame);
    case WM_DESTROY:
        // After a quit without asking, neither the frame's state nor the settings are written.
        ReleaseFrameResources(frame, !gQuitWithoutAsking);
        return 0;
    case WM_CLOSE:
        OnClose(frame);
        return 0;
    case WM_QUERYENDSESSION:
        // FALSE refuses the end of the Windows session, so a cancelled save question keeps the
        // running game alive.
        if (IsGameRunning() && GameFiles()->SaveGameCommand(IDM_CLOSE_GAME) == 0)
            return FALSE;
        break;
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam != 0);
        return 0;
    case WM_SIZE:
        // Minimising is treated like leaving the program and any other size like coming back. The
        // message then goes on to DefFrameProcA, which resizes the MDI client.
        OnActivateApp(wParam != SIZE_MINIMIZED);
        break;
    case WM_ACTIVATE:
        // A click raises the frame on the display after its activation has
        // been handled: the owned windows are put back above once that is
        // done; the display raises the frame's own window over them when it
        // takes the keyboard, so they are raised again whatever the order
        // says. A key released while another window has the keyboard never
        // reaches the frame: what it holds as pressed is forgotten.
        if (LOWORD(wParam) != WA_INACTIVE) {
            KeepOwnedWindowsAbove(frame);
            PostMessageA(frame, UM_KEEP_OWNED_ABOVE, 1, 0);
        } else {
            ForgetHeldKeys();
        }
        break;
    case WM_MOUSEACTIVATE:
        // Posted with 0, unlike the activation above: the owned windows are put back only if their
        // order is found wrong.
        PostMessageA(frame, UM_KEEP_OWNED_ABOVE, 0, 0);
        break;
    case UM_KEEP_OWNED_ABOVE:
        KeepOwnedWindowsAbove(frame, wParam != 0);
        return 0;
    case WM_WINDOWPOSCHANGED:
        // A plain move or resize carries SWP_NOZORDER and cannot have changed the order, so it is
        // left out. The message must still reach the default procedure, which turns it into
        // WM_SIZE and WM_MOVE.
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
            KeepOwnedWindowsAbove(frame);
        break;
    case WM_TIMER:
        if (wParam == kTitleFlashTimer)
            FlashWindow(frame, TRUE);
        else if (wParam == kOwnedOrderTimer)
            KeepOwnedWindowsAbove(frame);
        return 0;
    case WM_INITMENU:
        OnInitMainMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_COMMAND:
        OnMainCommand(frame, LOWORD(wParam), lParam);
        return 1;
    case MM_MCINOTIFY:
        OnMusicNotify(wParam, lParam);
        return 0;
    case WM_DROPFILES:
        // Files dropped on the frame are not opened; the drop is released.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    case UM_START_NEXT_TURN:
        // Cleared before the step runs, so a further step posted from inside RunTurnStep sets the
        // flag again and is not lost. In a network game the step is only marked as pending here.
        gTurnStepPosted = false;
        if (IsLocalGame())
            RunTurnStep();
        else
            SetTurnStepPending(true);
        return 0;
    case UM_GAME_OVER:
        OnGameOver(frame);
        return 0;
    case UM_ENV_SETTINGS_CHANGED:
        OnEnvSettingsChanged(wParam);
        return 0;
    case UM_NET_NOTIFY:
        return OnNetNotifyMessage(wParam, lParam);
    case UM_NET_REARM_NOTIFY:
        RearmNetNotify(frame);
        return 0;
    case UM_NET_VERSION_REFUSED:
        OnNetVersionRefused(lParam);
        return 0;
    case UM_NET_GAME_STARTED:
        return 1;
    case UM_START_NET_GAME:
        StartNetworkGame();
        return 1;
    case UM_CLOSE_GAME:
        CloseGame();
        return 1;
    case UM_QUIT_WITHOUT_ASKING:
        // Destroyed for real, with nothing written: the caller that asked
        // finds the frame gone and stops.
        gQuitWithoutAsking = true;
        // The flag above has to be set first, because WM_DESTROY is handled inside this call and
        // reads it.
        DestroyWindow(frame);
        return 0;
    case UM_OPEN_BUILTIN_MAP:
        OnOpenBuiltinMap();
        return 0;
    }
    // A hook message number of 0 means there is none. Without the first test, the harmless
    // WM_NULL, whose number is also 0, would be taken for it.
    if (message != 0 && message == GetTestHookMessage())
        return AnswerTestHook(wParam, lParam);
    return DefFrameProcA(frame, gMdiClient, message, wParam, lParam);
}

// Puts the program back to the state without a game. It can be called when none is open and is
// reached more than once on the way out, from OnClose and again from ReleaseFrameResources, so
// every step here has to bear repeating.
void CloseGame()
{
    PlayThemeMusic();
    CloseChildWindow(kChildViewFrame);
    SetGameKind(kGameKindNone);
    ResetPhaseFlags();
    // The map view's end has left a network game: the game is a local one
    // again (the file commands open, no network step, no chat).
    if (GetGameModeBlock())
        ResetToLocalGame();
    ResetGameRuleState();
    SetComputerActingFlag(false);
    GameWindows()->UpdateThinkProgress(-1);
}

bool IsGameFromMap()
{
    return GetGameKind() == kGameKindFromMap;
}

// Writes the map title and the game's source as "title - source", where the source is a fixed text
// for a game started from a map and the file name otherwise. The result is cut to the buffer size;
// a null or zero-sized buffer is returned untouched.
char* BuildMainTitle(int kind, char* buffer, size_t size, int savedUnderNewName)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = '\0';
    const GameHeader* h = GetGameHeader();
    // One byte longer than the field and filled with zeros, so a title that uses the whole field
    // is still terminated. sizeof does not read through h, so this line is fine with a null
    // header, which leaves the title empty.
    char mapTitle[sizeof h->mapTitle + 1] = {};
    if (h)
        std::memcpy(mapTitle, h->mapTitle, sizeof h->mapTitle);
    size_t n = std::strlen(mapTitle);
    // Removes trailing blanks: "Island  " becomes "Island", and a title of blanks alone becomes
    // empty.
    while (n > 0 && mapTitle[n - 1] == ' ')
        mapTitle[--n] = '\0';
    char kindText[MAX_PATH];
    if (kind == kGameKindFromMap)
        LoadStringInto(3, kindText, sizeof kindText);
    else
        std::snprintf(kindText, sizeof kindText, "%s", GetCurrentFileName(true));
    (void)savedUnderNewName;
    std::snprintf(buffer, size, "%s - %s", mapTitle, kindText);
    return buffer;
}

void UpdateHexFrameMenuItem(HWND frame)
{
    HMENU menu = GetMenu(frame);
    if (menu)
        CheckMenuItem(menu, IDM_HEX_FRAME,
                      MF_BYCOMMAND | (gEnvSettings.hexFrame ? MF_CHECKED : MF_UNCHECKED));
}

// Turns the hex frame on or off and renews everything made with the old setting. The order
// matters: the image files are deleted, built again under the new setting, loaded as the map
// background, and only then is the map redrawn.
void ToggleHexFrame(HWND frame)
{
    gEnvSettings.hexFrame = gEnvSettings.hexFrame ? 0 : 1;
    UpdateHexFrameMenuItem(frame);
    ::SetWaitCursor(1);
    DeleteMapImageFiles();
    // The last argument is 0 for a local game and 1 for a network game.
    GameMapView()->BuildMapImages(GetCurrentFilePath(), IsLocalGame() ? 0 : 1);
    ReloadMapBackground(GetMapHexTable());
    RedrawMapView();
    ::SetWaitCursor(0);
}

void QuitWithoutAsking()
{
    // Sent, not posted, so the frame is already destroyed when this returns, and callers must not
    // use its handle afterwards.
    if (gMainWnd)
        SendMessageA(gMainWnd, UM_QUIT_WITHOUT_ASKING, 0, 0);
}

namespace {
void DeleteProgramFile(const char* name)
{
    char path[MAX_PATH + 16];
    // A file that does not exist is passed over quietly, so the callers need not know whether it
    // was ever made.
    if (MakeProgramFilePath(path, sizeof path, name) &&
        GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        DeleteFileA(path);
}
} // namespace

void DeleteMapImageFiles()
{
    // Both files go together; ToggleHexFrame relies on this before it has them built again.
    DeleteProgramFile("temp.bml");
    DeleteProgramFile("temp.bms");
}

void DeleteTempMapFile()
{
    DeleteProgramFile("temp.qem");
}

int GetFileKindOfPath(const char* path)
{
    // Tells maps from saved games by the extension alone, without opening the file; 0 stands for
    // neither, and also for a null path.
    if (!path)
        return 0;
    // The extension: from the last dot, when no folder separator follows it.
    const char* extension = std::strrchr(path, '.');
    if (!extension || std::strpbrk(extension, "\\/:"))
        return 0;
    // Upper and lower case count the same, so "MAP.QEM" is a map. A dot in a folder name does not
    // count: "C:\a.qem\game" was already answered with 0 above.
    if (_stricmp(extension, ".qem") == 0)
        return kFileKindMap;
    if (_stricmp(extension, ".qeg") == 0)
        return kFileKindSavedGame;
    return 0;
}

void ApplyMainFont(HWND window)
{
    // The window only borrows the font, which the frame deletes in ReleaseFrameResources. Without
    // a font the message is not sent and the window keeps the one it has.
    if (gMainFont)
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(gMainFont), TRUE);
}

HFONT GetMainFont()
{
    // Null before the frame is created and after it is destroyed; the caller must not delete it.
    return gMainFont;
}

void QuitHelp(HWND frame)
{
    const char* folder = GetDataPath(kDataPathZr, nullptr);
    // Holds the longest folder and the file name together: each sizeof includes a terminator, and
    // the precision in the format keeps the folder to its field size less one. A null folder
    // leaves the file name alone.
    char path[sizeof Settings::dataPaths[0] + sizeof kHelpFileName];
    std::snprintf(path, sizeof path, "%.*s%s", static_cast<int>(sizeof Settings::dataPaths[0] - 1),
                  folder ? folder : "", kHelpFileName);
    // HELP_QUIT tells Windows Help that this program no longer needs it.
    gWinHelp(frame, path, HELP_QUIT, 0);
}

// Returns the function in use until now, so that a caller can put it back later; null selects the
// real WinHelp call.
WinHelpFunction SetWinHelpFunction(WinHelpFunction function)
{
    const WinHelpFunction previous = gWinHelp;
    gWinHelp = function ? function : CallWinHelp;
    return previous;
}

// Opens the help page with the program registered for it. If the path cannot be built or the page
// cannot be opened, a box shows the message with the path on a second line.
void ShowHelpIndex(HWND frame)
{
    char path[MAX_PATH + 32];
    if (!MakeProgramFilePath(path, sizeof path, "help\\index.htm"))
        path[0] = '\0';
    // ShellExecute answers above 32 when the page was handed on.
    if (path[0] && reinterpret_cast<INT_PTR>(
                       ShellExecuteA(frame, "open", path, nullptr, nullptr, SW_SHOWNORMAL)) > 32)
        return;
    char message[128];
    LoadStringInto(IDS_HELP_NOT_OPENED, message, sizeof message);
    // Large enough for the whole message, the line break and the whole path, so the text in the
    // box is not cut short.
    char text[sizeof message + sizeof path + 2];
    std::snprintf(text, sizeof text, "%s\n%s", message, path);
    char caption[64];
    LoadStringInto(IDS_PROGRAM_NAME, caption, sizeof caption);
    ShowProgramMessageBox(frame, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

void ShowHomePage(HWND frame)
{
    ShellExecuteA(frame, "open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL);
}

void GetMainClientSize(SIZE* size)
{
    // Zeroed first, so without a frame the size comes out as 0 x 0.
    RECT r{};
    if (gMainWnd)
        GetClientRect(gMainWnd, &r);
    size->cx = r.right - r.left;
    size->cy = r.bottom - r.top;
}

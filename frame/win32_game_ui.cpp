// The Win32 game UI port: each request of the rules handed to the window or
// box that answers it.
#include "frame/win32_game_ui.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>

#include "dialogs/battle_dialogs.h"
#include "dialogs/battle_scene.h"
#include "dialogs/charge_site_dialog.h"
#include "dialogs/conditions_dialog.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/game_result.h"
#include "dialogs/nation_dialogs.h"
#include "dialogs/net_wait.h"
#include "dialogs/notices.h"
#include "dialogs/party_dialogs.h"
#include "dialogs/save_flow.h"
#include "dialogs/surrender_dialogs.h"
#include "display/dib_utils_win.h"
#include "display/map_image_win.h"
#include "display/view_cursor.h"
#include "frame/command_window.h"
#include "frame/main_frame.h"
#include "frame/map_animations.h"
#include "frame/map_view.h"
#include "frame/message_pump.h"
#include "frame/thinking_window.h"
#include "media/media.h"
#include "model/game_start.h"
#include "model/phases.h"
#include "model/settings.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"

namespace {
// Turns the calls the rules make on their UI port into calls on the program's windows, dialogs and
// sounds. Many methods share a name with the free function they forward to, so the leading :: is
// what keeps them from calling themselves. Where a request names an owner code, OwnerOf turns it
// into a window handle first. The methods share the frame title, which BuildMainTitle writes and
// SetViewFrameTitle reads afterwards. RunTurnStartWait is the exception to plain forwarding: it
// runs its own message loop until the player comes back to the program.
Win32GameUi gWin32GameUi;
// Static storage starts as zeros, so SetViewFrameTitle passes an empty title until BuildMainTitle
// has run once.
char gFrameTitle[256];

// Timer id on the main frame. SetTimer gets no callback, so the ticks reach the frame's window
// procedure as WM_TIMER, and only while messages are being pumped.
const UINT kTitleFlashTimer = 30583;
const UINT kTitleFlashMs = 500;
// Longest sleep of the waiting loop. With no input at all it still looks about 20 times a second
// (1000 / 50) whether the program has become active.
const DWORD kIdleWaitMs = 50;

// Maps an owner code to a window handle. Only kOwnerNone gives a null owner; the view frame and
// the tool window are used when they exist, and any other case falls through to the general owner
// window.
HWND OwnerOf(int owner)
{
    if (owner == kOwnerNone)
        return nullptr;
    // The existence check matters: without it a closed child would give a null handle, and the box
    // would lose its owner instead of falling back to the general one.
    if (owner == kOwnerMapViewFrame && GetChildWindow(kChildViewFrame))
        return GetChildWindow(kChildViewFrame);
    if (owner == kOwnerToolWindow && GetChildWindow(kChildTool))
        return GetChildWindow(kChildTool);
    return GetGameUiOwnerWindow();
}
} // namespace

Win32GameUi* GetWin32GameUi()
{
    return &gWin32GameUi;
}

int Win32GameUi::ShowMessageBox(const char* text, const char* caption, unsigned style, int owner)
{
    // Style and result pass through unchanged, so the caller gets the button code that
    // ShowProgramMessageBox returns.
    return ShowProgramMessageBox(OwnerOf(owner), text, caption, style);
}

// A null tag stays null: the box then has the system's own caption.
int Win32GameUi::ErrorMessageBox(int code, const char* tag)
{
    // The free function takes the tag first and the code second, the reverse of the port's order.
    return ::ErrorMessageBox(tag, code);
}

int Win32GameUi::WarningMessageBox(int stringId, const char* caption, const char* subject)
{
    // A null subject becomes an empty string here, so the warning box is never handed a null one.
    return ::WarningMessageBox(GetGameUiOwnerWindow(), stringId, caption, subject ? subject : "");
}

int Win32GameUi::ConfirmMessageBox(int stringId, const char* caption)
{
    return ::ConfirmMessageBox(GetGameUiOwnerWindow(), stringId, caption);
}

char* Win32GameUi::LoadStringInto(int stringId, char* buffer, unsigned size)
{
    return ::LoadStringInto(stringId, buffer, size);
}

void Win32GameUi::FormatSaveDescription(char* buffer, unsigned size)
{
    ::FormatSaveDescription(buffer, size);
}

void Win32GameUi::BroadcastPhaseChanged(int wParam, int lParam)
{
    ::BroadcastPhaseChanged(wParam, lParam);
}

void Win32GameUi::NotifyToolPhase()
{
    ::NotifyToolPhase();
}

void Win32GameUi::StartNextTurn()
{
    // Sent, not posted: the call returns only after the frame has handled the message, so the
    // caller's stack stays in use during that time. Without a frame the request is dropped.
    if (HWND frame = GetMainWindow())
        SendMessageA(frame, UM_START_NEXT_TURN, 0, 0);
}

void Win32GameUi::PostNextTurn()
{
    PostTurnStep();
}

void Win32GameUi::NotifyGameOver()
{
    // Posted, not sent: the rules that found the game over are deep inside an
    // action or a phase change and finish it before the game is closed.
    if (HWND frame = GetMainWindow())
        PostMessageA(frame, UM_GAME_OVER, 0, 0);
}

bool Win32GameUi::PumpPendingMessages()
{
    // The order counts: pumping may destroy the main window, so its existence is tested
    // afterwards. False tells the caller to stop, either because the pump said so or because the
    // frame is gone.
    return ::PumpPendingMessages() && GetMainWindow() != nullptr;
}

bool Win32GameUi::IsAppActive()
{
    return ::IsAppActive();
}

void Win32GameUi::RestoreMainTitle()
{
    // FlashWindow with FALSE returns the title bar to its normal state, which undoes a flash that
    // stopped halfway.
    if (HWND frame = GetMainWindow())
        FlashWindow(frame, FALSE);
}

// Holds the start of a turn until the program is active, flashing the title and playing the chimes
// meanwhile. If it is active already, or there is no frame, the chimes are played one after
// another and the method returns.
void Win32GameUi::RunTurnStartWait()
{
    HWND frame = GetMainWindow();
    // Chimes played so far. PlayTurnChime raises it and returns false at the configured count:
    // with a count of 3, three calls play and the fourth returns false.
    int played = 0;
    if (frame && !::IsAppActive()) {
        SetTimer(frame, kTitleFlashTimer, kTitleFlashMs, nullptr);
        // Set before the test hook and the loop, because the loop runs only while this flag
        // stands. Clearing it from a message handler is therefore another way to end the wait.
        SetTurnStartWaiting(true);
        // A test may make the program active here instead of a person.
        OfferWindowToTestHook(frame, "TurnStartWait");
        while (IsTurnStartWaiting()) {
            // Negative ends the wait, positive means a message was handled, and zero means the
            // queue was empty.
            const int pumped = PumpOneMessage();
            // The window is looked up again after each message, since handling one may have
            // destroyed the frame.
            if (pumped < 0 || !GetMainWindow())
                break;
            // The queue is emptied first; activity and chimes are looked at only when no message
            // is left, so input is not held up behind a chime.
            if (pumped > 0)
                continue;
            if (::IsAppActive()) {
                SetTurnStartWaiting(false);
                break;
            }
            // One chime per idle pass, so messages are handled between chimes. Once the chimes are
            // used up, the thread sleeps until input arrives or 50 ms pass, which keeps the loop
            // from spinning.
            if (!PlayTurnChime(&played))
                MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMs, QS_ALLINPUT);
        }
        // Repeated for the exits by break, which can leave the flag set.
        SetTurnStartWaiting(false);
        // The local handle may be stale after the loop, so the timer and the title are touched
        // only if a main window still exists.
        if (GetMainWindow()) {
            KillTimer(frame, kTitleFlashTimer);
            FlashWindow(frame, FALSE);
        }
    } else {
        // The body is empty because PlayTurnChime does the work: each call plays a chime to its
        // end and raises the count, which is what ends the loop.
        while (PlayTurnChime(&played)) {
        }
    }
}

void Win32GameUi::OpenThinkingWindow()
{
    CreateThinkMemoryWindow();
}

void Win32GameUi::UpdateThinkProgress(int percent)
{
    UpdateThinkWindow(percent);
}

void Win32GameUi::ShowGameWindows(int show)
{
    ::ShowGameWindows(show);
}

void Win32GameUi::RedrawMapView()
{
    ::RedrawMapView();
}

void Win32GameUi::ScrollToHex(int x, int y, int force)
{
    ::ScrollToHex(x, y, force);
}

void Win32GameUi::RequestFullRefresh()
{
    ::RequestFullRefresh();
}

void Win32GameUi::RefreshChildWindows()
{
    ::RefreshChildWindows();
}

void Win32GameUi::SetCursorHex(int x, int y, int refresh)
{
    ::SetCursorHex(x, y, refresh);
}

void Win32GameUi::SetWaitCursor(int on)
{
    ::SetWaitCursor(on);
}

int Win32GameUi::RunGameConditionsDialog(int resumed)
{
    return ::RunGameConditionsDialog(GetMainWindow(), resumed);
}

int Win32GameUi::ChooseChargeSite()
{
    return ::RunChargeSiteDialog(GetMainWindow());
}

int Win32GameUi::BuildMapImages(const char* path, int raw)
{
    return ::BuildMapImages(GetMainWindow(), path, raw);
}

void Win32GameUi::ZoomIn()
{
    ::SetZoom(1);
}

void Win32GameUi::SetUpMapGeometry(int mapSize, int hexSize)
{
    ::SetUpMapGeometry(mapSize, hexSize);
}

void Win32GameUi::BuildMainTitle(int gameKind)
{
    ::BuildMainTitle(gameKind, gFrameTitle, sizeof gFrameTitle, 0);
}

void Win32GameUi::SetViewFrameTitle()
{
    ::SetViewFrameTitle(gFrameTitle);
}

int Win32GameUi::OpenChildWindow(int index)
{
    return ::OpenChildWindow(index);
}

void Win32GameUi::OpenDefaultWindows()
{
    ::OpenDefaultWindows();
}

void Win32GameUi::CloseGame()
{
    ::CloseGame();
}

int Win32GameUi::ShowMarketPrice(unsigned nation)
{
    return ::ShowMarketPrice(GetMainWindow(), nation);
}

unsigned Win32GameUi::ChooseCarrier(unsigned party)
{
    // The chooser takes the party from the move selection, which is the one
    // the load command passes.
    return ChoosePlaceOnCarrier(GetMainWindow());
}

void Win32GameUi::StopMusic()
{
    ::StopMusic();
}

// Opens the tune of the current nation, or the theme without a game, but does not start it;
// ResumeMusic does that.
void Win32GameUi::PlayNationMusic()
{
    ::PlayNationMusic();
}

void Win32GameUi::ResumeMusic()
{
    ::ResumeMusic();
}

// Waits until the sound has ended, so music started by the next call does not overlap it.
void Win32GameUi::PlayResultSound(int won)
{
    ::PlayResultSound(won);
}

// Goes through the jukebox, which does not look at the music switch.
void Win32GameUi::StartResultMusic()
{
    ::StartResultMusic();
}

void Win32GameUi::SetMoveSound(unsigned party, int on)
{
    SetPartyMoveSound(party, on);
}

void Win32GameUi::ShowGameEffectDialog()
{
    ::ShowGameEffectDialog(GetMainWindow());
}

int Win32GameUi::SaveGameCommand(int command)
{
    return ::SaveGameCommand(GetMainWindow(), command);
}

int Win32GameUi::SelectGameFileToOpen()
{
    return ::SelectGameFileToOpen(GetMainWindow());
}

int Win32GameUi::SelectMapFileToOpen()
{
    return ::SelectMapFileToOpen(GetMainWindow());
}

void Win32GameUi::SetSelectedFilePath(const char* path)
{
    ::SetSelectedFilePath(path);
}

const char* Win32GameUi::GetSelectedFilePath()
{
    return ::GetSelectedFilePath();
}

// The computer player presses the command window's buttons as a person does
// (without the window the command logic runs directly).
void Win32GameUi::PressCommandButton(int n)
{
    PressCommandWindowButton(n);
}

void Win32GameUi::PressCommandCancel()
{
    PressCommandWindowCancel();
}

void Win32GameUi::ShowNetWaitNotice()
{
    ShowNetWaitWindow();
}

void Win32GameUi::ShowCommandWindow(int show)
{
    ::ShowCommandWindow(show);
}

void Win32GameUi::RepaintCommandWindow()
{
    ::RepaintCommandWindow();
}

void Win32GameUi::EnableUserControls(int enable)
{
    ::EnableUserControls(enable, 1);
}

void Win32GameUi::RedrawMapHex(int x, int y)
{
    ::RedrawMapHex(x, y);
}

void Win32GameUi::BuildLabelGrid()
{
    BuildMapLabelGrid();
}

void Win32GameUi::SetCursorParty(unsigned party)
{
    ::SetCursorParty(party);
}

void Win32GameUi::ResetMapCursor()
{
    ClearMapCursor();
}

int Win32GameUi::GetMapCursorHex(int* x, int* y)
{
    return ::GetMapCursorHex(x, y);
}

void Win32GameUi::RefreshHqMap()
{
    // Reaches the headquarters map alone, unlike RefreshChildWindows.
    SendToChildWindow(kChildHqMap, UM_REFRESH, 1, 0);
}

void Win32GameUi::SetMapMessage(const char* text, uint32_t colour)
{
    ::SetMapMessage(text, static_cast<COLORREF>(colour));
}

void Win32GameUi::RedrawBuildingTile(int x, int y)
{
    ::RedrawBuildingTile(x, y);
}

void Win32GameUi::DrawNeutralCityTile(int x, int y)
{
    ::DrawNeutralCityTile(x, y);
}

void Win32GameUi::RefreshLabelWindow()
{
    RefreshChildWindow(kChildLabels);
}

void Win32GameUi::ShowAndBlinkHex(int x, int y, int force)
{
    ::ShowAndBlinkHex(x, y, force);
}

void Win32GameUi::ShowDeviatedShot(int x, int y)
{
    // The map moves before the sound starts. The explosion plays in the background, so the method
    // returns without waiting for it.
    ScrollMapToHex(x, y);
    PlayExplosionSound();
}

void Win32GameUi::PlayBattleAnimation(const BattleRecord* record)
{
    PlayBattleAnimationOfRecord(record);
}

void Win32GameUi::ShowCrashNotice(unsigned party)
{
    ::ShowCrashNotice(party);
}

void Win32GameUi::ShowRuinDialog(int owner, unsigned nation)
{
    ::ShowRuinDialog(OwnerOf(owner), nation);
}

int Win32GameUi::ShowOccupationDialog(int owner, const Building* building, unsigned buildingIndex)
{
    return ::ShowOccupationDialog(OwnerOf(owner), building, buildingIndex);
}

int Win32GameUi::ShowVictoryLabelBroken(int owner, unsigned labelSlot)
{
    return ::ShowVictoryLabelBroken(OwnerOf(owner), labelSlot);
}

int Win32GameUi::ShowReplenish(int owner, const ReplenishRequest* request)
{
    return ::ShowReplenish(OwnerOf(owner), request);
}

int Win32GameUi::ShowBattlePrediction(unsigned attacker, unsigned defender,
                                      const BattleResult* attackerResult,
                                      const BattleResult* defenderResult)
{
    // Owned by the map window, where the battle scene and result use the main window.
    return ::ShowTempBattle(GetMapWindow(), attacker, defender, attackerResult, defenderResult);
}

void Win32GameUi::ShowBattleScene(const BattleRecord* record)
{
    ShowRealFightFromRecord(GetMainWindow(), record);
}

void Win32GameUi::ShowBattleResult(const BattleRecord* record)
{
    ::ShowBattleResult(GetMainWindow(), record);
}

int Win32GameUi::ShowSurrender(int owner, unsigned capturer, unsigned surrenderer)
{
    return ::ShowSurrender(OwnerOf(owner), capturer, surrenderer);
}

int Win32GameUi::ShowSurrender2(int owner, unsigned nation)
{
    return ::ShowSurrender2(OwnerOf(owner), nation);
}

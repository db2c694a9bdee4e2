/*
 * Answers numbered questions about the running game with one integer each, so that another process
 * can follow it through window messages. InstallTestHook has to run first: it decides whether the
 * message is registered, and the id stays 0 otherwise. AnswerTestHook then picks the answer by
 * question, reading the model directly or going through the helpers above it, which pack several
 * small values into one number. Two questions also act on the program: asking for a hex's point
 * scrolls the map, and asking for a menu item refreshes the menu's states.
 */
#include "frame/test_hook.h"

#include <cstdlib>
#include <cstring>

#include "display/view_geometry.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/shift_state.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/invariants.h"
#include "model/labels.h"
#include "model/move_selection.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/state_hash.h"
#include "net/net_game.h"
#include "net/net_sync.h"
#include "think/turn_driver.h"
#include "window/modal_dialog.h"

namespace {

UINT gTestHookMessage = 0;

LRESULT PartyAnswer(LPARAM argument)
{
    // Party ids count from 0, and a slot without a weapon is treated as empty. A party at x 5, y 3
    // with 10 machines gives 5 + 3 * 256 + 10 * 65536 = 656133.
    if (argument < 0 || argument >= kPartyCount)
        return -1;
    const Party& p = GetPartyTable()[argument];
    if (p.weapon == kNoWeapon)
        return -1;
    return p.x | (p.y << 8) | (p.machines << 16);
}

LRESULT HexPointAnswer(LPARAM argument)
{
    const int x = static_cast<int>(argument & 0xFF), y = static_cast<int>((argument >> 8) & 0xFF);
    if (x >= kMapSize || y >= kMapSize || !GetMapWindow())
        return -1;
    // Scrolling comes first because the pixel position depends on what part of the map is in view.
    // Half a hex is then added to reach the centre, and the masks keep a negative coordinate from
    // spilling into the other half of the answer.
    ScrollToHex(x, y, 0);
    int px = 0, py = 0;
    HexToViewPixel(x, y, &px, &py);
    px += gHexWidth / 2;
    py += gHexSize / 2;
    return (px & 0xFFFF) | ((py & 0xFFFF) << 16);
}

// The first label of the rule slots that is on the hex: a party label whose
// party stands there, a hex or building label at it.
LRESULT HexLabelsAnswer(LPARAM argument)
{
    const int x = static_cast<int>(argument & 0xFF), y = static_cast<int>((argument >> 8) & 0xFF);
    if (x >= kMapSize || y >= kMapSize || !GetLabelTable() || !GetMapHexTable())
        return -1;
    // A party label stores the party id plus one, so party 4 matches target 5. Each of the two
    // slots keeps its first match; slot 3 with no hex label gives 3 + 255 * 256 = 65283.
    const unsigned party = GetMapHex(x, y)->party;
    unsigned partySlot = kNoLabelSlot, hexSlot = kNoLabelSlot;
    for (unsigned slot = 0; slot < kLabelRuleSlots; ++slot) {
        const Label& label = GetLabelTable()[slot];
        if (label.target == kLabelTargetFree)
            continue;
        if (label.isHexLabel && label.x == x && label.y == y && hexSlot == kNoLabelSlot)
            hexSlot = slot;
        else if (!label.isHexLabel && party != kNone8 && label.target == party + 1 &&
                 partySlot == kNoLabelSlot)
            partySlot = slot;
    }
    return static_cast<LRESULT>(partySlot | (hexSlot << 8));
}

LRESULT AwaitsAnswer()
{
    if (GetPhaseState() != kPhaseStateGameRunning || GetGameOverFlag())
        return kAwaitsNothing;
    // Tested before the busy conditions, so a waiting turn start is reported even while a turn
    // step is pending.
    if (IsTurnStartWaiting())
        return kAwaitsReturn;
    // Only a local game and the host run turn steps; a guest's flag means
    // nothing.
    const bool stepsHere = IsLocalGameMode() || gNetPlayHooks.IsSessionHost();
    // A turn step posted by the game's start is the game moving on too.
    if (IsTurnStepRunning() || IsTurnStepPosted() || (stepsHere && IsTurnStepPending()) ||
        GetComputerActingFlag() || IsNetWaiting() || IsModalWindowUp() || !GetMainWindow())
        return kAwaitsNothing;
    return kAwaitsPerson;
}

// The item's state as the player sees it when the menu opens.
LRESULT MenuEnabledAnswer(LPARAM argument)
{
    HMENU menu = GetMenu(GetMainWindow());
    if (!menu)
        return -1;
    // Item states are normally brought up to date when the menu opens, so the same update runs
    // here before they are read.
    OnInitMainMenu(menu);
    const UINT state = GetMenuState(menu, static_cast<UINT>(argument), MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return -1;
    return (state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
}

} // namespace

UINT InstallTestHook()
{
    // Nothing but the exact value "1" turns the hook on. Windows gives the same id to each process
    // that registers the same name, which lets a driver find it; a failed registration returns 0
    // and so counts as off.
    const char* value = std::getenv("KORVAN_TEST_HOOK");
    if (value && std::strcmp(value, "1") == 0)
        gTestHookMessage = RegisterWindowMessageA("KorvanTestHookMessage");
    return gTestHookMessage;
}

UINT GetTestHookMessage()
{
    return gTestHookMessage;
}

LRESULT AnswerTestHook(WPARAM question, LPARAM argument)
{
    // May be null; the turn, phase and nation questions then answer -1.
    const GameHeader* h = GetGameHeader();
    switch (question) {
    case kTestHookCheckInvariants: {
        char message[256] = {};
        const bool ok = CheckGameInvariants(message, sizeof message);
        if (!ok)
            OutputDebugStringA(message);
        return ok ? 1 : 0;
    }
    case kTestHookHashLow:
        // The hash is computed anew for each half, so the two halves belong together only if the
        // game did not change between the questions.
        return static_cast<LRESULT>(HashGameState() & 0xFFFFFFFFu);
    case kTestHookHashHigh:
        return static_cast<LRESULT>(HashGameState() >> 32);
    case kTestHookTurn:
        return h ? h->turn : -1;
    case kTestHookPhase:
        return h ? h->phase : -1;
    case kTestHookCurrentNation:
        return h ? h->currentNation : -1;
    case kTestHookParty:
        return PartyAnswer(argument);
    case kTestHookHexPoint:
        return HexPointAnswer(argument);
    case kTestHookFunds:
        // Nations count from 1 but the table from 0, so nation 1 is element 0.
        if (argument < 1 || argument > kNationCount)
            return -1;
        return static_cast<LRESULT>(GetNationTable()[argument - 1].funds);
    case kTestHookGameRunning:
        return GetPhaseState() == kPhaseStateGameRunning ? 1 : 0;
    case kTestHookMoveState:
        return static_cast<LRESULT>(gSelection.moveState);
    case kTestHookHexLabels:
        return HexLabelsAnswer(argument);
    case kTestHookShiftHeld:
        return IsShiftHeld() ? 1 : 0;
    case kTestHookAwaits:
        return AwaitsAnswer();
    case kTestHookMenuEnabled:
        return MenuEnabledAnswer(argument);
    case kTestHookLocalGame:
        // The mode block is checked first, so without one the answer is 0, the same as for a
        // network game.
        return GetGameModeBlock() && IsLocalGame() ? 1 : 0;
    case kTestHookController:
        if (argument < 1 || argument > kNationCount)
            return -1;
        return static_cast<LRESULT>(GetNationTable()[argument - 1].controller);
    case kTestHookHexFrame:
        return gEnvSettings.hexFrame ? 1 : 0;
    case kTestHookNetSession:
        return GetNetGame() ? static_cast<LRESULT>(GetNetGame()->NetGetSessionState()) : 0;
    }
    return -1;
}

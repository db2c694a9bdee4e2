// In-game synchronisation: the busy bits and wait mask, the phase messages,
// the installation of the routines into the rules' hooks, elimination and the
// hand-over of a leaving guest's nation. Actions, productions and labels are
// in net_sync_apply.cpp.
#include "net/net_sync.h"
#include "model/ui_notices.h"
#include "model/ui_windows.h"

#include <cstring>
#include <ctime>

#include "model/attack.h"
#include "model/builtin_tables.h"
#include "model/capture.h"
#include "model/economy.h"
#include "model/game_commands.h"
#include "model/game_data.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "net/net_game.h"
#include "net/net_sync_internal.h"
#include "think/action_executor.h"
#include "think/think_driver.h"
#include "think/turn_driver.h"

namespace {

// "首都" and "都市" (Shift-JIS).

constexpr uint8_t kHandedOverThinkLevel = 2;

uint32_t gBusyBits = 0;
uint32_t gWaitMask = 0;
// Guest: the header's nation, phase and turn at the last phase request.
uint8_t gRequestNation = 255;
uint8_t gRequestPhase = 255;
uint8_t gRequestTurn = 254;
// Host: the nation, phase and turn of the last phase change sent.
uint8_t gSentNation = 255;
uint8_t gSentPhase = 255;
uint8_t gSentTurn = 254;
// Guest: the nation and turn whose production a delegated think has planned
// (its turn end is then asked for once).
uint32_t gPlannedProduction = 0;
// Host: the game's end was declared and its message waits for the result of
// the action that ended it.
bool gGameOverHeld = false;

bool gInstalled = false;
NetPlayHooks gSavedPlayHooks = {};

GameHeader* Header()
{
    return GetGameHeader();
}

bool IsGuestHere()
{
    return !IsLocalGameMode() && !gNetPlayHooks.IsSessionHost();
}

bool IsHostHere()
{
    return !IsLocalGameMode() && gNetPlayHooks.IsSessionHost();
}

void NetSendBusy(uint32_t on)
{
    if (gNetGame)
        gNetGame->SendBusyState(0, on);
}

bool RequestStillUnanswered()
{
    const GameHeader* h = Header();
    return h->currentNation == gRequestNation && h->phase == gRequestPhase &&
           h->turn == gRequestTurn;
}

// The pending state the waiting dialog shows: on a guest only while the host
// has not answered its last request.
bool IsWaitPending()
{
    if (!IsNetWaiting())
        return false;
    return !IsGuestHere() || RequestStillUnanswered();
}

void DoNothing() {}

// A delegated nation of this guest ends its turn as the end-turn command
// does: it asks the host for phase 6.
void RequestDelegatedTurnEnd(unsigned nation)
{
    gPlannedProduction = nation | static_cast<uint32_t>(Header()->turn) << 8;
    RequestNetPhaseChange(static_cast<uint8_t>(nation), kPhaseEndTurnRequest);
    ResetSearchCursors();
}

bool IsDelegatedHere(unsigned nation)
{
    return GetDelegateFlag() && IsNationPlayedHere(nation);
}

// A phase run here on a guest. A production phase of this machine's nation
// that the computer plans for it ends the turn at once.
void RunGuestPhase(unsigned phase)
{
    const unsigned nation = Header()->currentNation;
    const int finished = RunTurnPhase(phase);
    if (finished && phase == kPhaseProduction && IsDelegatedHere(nation))
        RequestDelegatedTurnEnd(nation);
}

int HookIsNetWaiting()
{
    return IsNetWaiting();
}

void HookSetNetBusy(unsigned bit, int on)
{
    SetNetBusy(bit, on);
}

// Host: message 35 with the low 16 bits of the clock as its random word. The
// word of an action phase is the base of that phase's battle seeds, here as
// on every guest that receives it.
void SendPhaseMessage(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    const uint32_t clock = gGetBattleClockSeconds ? gGetBattleClockSeconds()
                                                  : static_cast<uint32_t>(std::time(nullptr));
    const uint32_t random = clock & 0xFFFF;
    if (phase == kPhaseAction)
        StartNetBattleSeeds(random);
    if (gNetGame)
        gNetGame->SendPhaseChange(nationByte, phase, turn, random);
}

void HookLabelChange(const LabelChangeRecord* record, int message)
{
    if (!record || !gNetGame || IsLocalGameMode())
        return;
    if (message == kMsgLabelChangeToAll)
        gNetGame->SendLabelChange(*record);
    else if (message == kMsgLabelChangeToHost)
        gNetGame->SendLabelChangeToHost(*record);
}

} // namespace

// ---- busy bits and the wait mask ------------------------------------------------

void SetNetBusy(unsigned bit, int on)
{
    if (bit > 31)
        return;
    const uint32_t before = gBusyBits;
    if (on)
        gBusyBits |= 1u << bit;
    else
        gBusyBits &= ~(1u << bit);
    if (!IsGuestHere())
        return;
    if (before == 0 && gBusyBits != 0)
        NetSendBusy(1);
    else if (before != 0 && gBusyBits == 0)
        NetSendBusy(0);
}

uint32_t GetNetBusyBits()
{
    return gBusyBits;
}

void OnNetWaitFlag(uint32_t slot, uint32_t value, uint32_t on)
{
    (void)value;
    if (slot >= kNetSlotCount)
        return;
    const uint32_t bit = 1u << (31 - slot);
    if (on)
        gWaitMask |= bit;
    else
        gWaitMask &= ~bit;
}

int IsNetPlayerWaiting(uint32_t slot)
{
    if (slot >= kNetSlotCount)
        return 0;
    return (gWaitMask >> (31 - slot)) & 1u;
}

uint32_t GetNetWaitMask()
{
    return gWaitMask;
}

int IsNetWaiting()
{
    return gBusyBits != 0 || gWaitMask != 0;
}

void ResetNetGameState()
{
    ClearNetReplayFlag();
    gRequestNation = 255;
    gRequestPhase = 255;
    gRequestTurn = 254;
    gPlannedProduction = 0;
    gSentNation = 255;
    gSentPhase = 255;
    gSentTurn = 254;
}

void BeginNetSetupWait()
{
    gBusyBits = 1u << kNetBusySetup;
    gWaitMask = 0;
}

int ShowNetWaitDialog()
{
    if (IsLocalGameMode() || !IsWaitPending())
        return 0;
    GameNotices()->ShowNetWaitNotice();
    return 1;
}

bool NetIsSessionOpen()
{
    return gNetGame && gNetGame->NetGetSessionState() != kNetStateClosed;
}

bool NetWaitShouldClose()
{
    if (!NetIsSessionOpen())
        return true;
    return !IsWaitPending();
}

// ---- the game's end ----------------------------------------------------------

void HoldGameOver()
{
    gGameOverHeld = true;
}

void SendHeldGameOver()
{
    if (!gGameOverHeld)
        return;
    gGameOverHeld = false;
    if (gSavedPlayHooks.SendGameOver)
        gSavedPlayHooks.SendGameOver();
}

bool FinishNetGameIfOver()
{
    SendHeldGameOver();
    return FinishGameIfOver();
}

// ---- phases ---------------------------------------------------------------------

void SendNetPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    if (nationByte >> 4)
        EliminateNation(nationByte >> 4);
    gSentNation = nationByte & 0x0F;
    gSentPhase = phase;
    gSentTurn = turn;
    SendPhaseMessage(nationByte, phase, turn);
    FinishNetGameIfOver();
}

// The phase machine runs a phase before it sends its change: a production
// phase planned at once (a computer nation, or one without parties to act)
// would send its productions while the guests are still in the action
// phase. They learn of the phase first; the machine's own message for it
// then changes nothing there.
void AnnounceCurrentPhase()
{
    if (!IsHostHere())
        return;
    const GameHeader* h = Header();
    if (h->currentNation != gSentNation || h->phase != gSentPhase || h->turn != gSentTurn)
        SendNetPhaseChange(h->currentNation, h->phase, h->turn);
}

void OnNetPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn, uint32_t random)
{
    if (IsLocalGameMode() || gNetPlayHooks.IsSessionHost())
        return;
    const unsigned nation = nationByte & 0x0F;
    const unsigned eliminated = nationByte >> 4;
    if (!IsNationNumber(nation) || (eliminated != 0 && !IsNationNumber(eliminated)) ||
        phase > kPhaseEndTurnRequest) {
        NoteNetSyncDrop(NETMSG_PHASE_CHANGE, kNetSyncDropOutOfRange, nation, phase);
        return;
    }
    HandOverVanishedSlots();
    // The host's word of an action phase: the battle seeds of the phase
    // derive from it (on the host too, where it was drawn).
    if (phase == kPhaseAction)
        StartNetBattleSeeds(random);
    SetNetBusy(kNetBusyPhase, 1);
    if (eliminated)
        EliminateNation(eliminated);
    GameHeader* h = Header();
    // The host's turn limit ends the game. Its phase machine has wrapped to
    // the turn start of the next nation (the message's) and kept the turn at
    // the limit: this machine's header ends the same.
    if (phase == kPhaseIdle && turn == 0) {
        h->currentNation = static_cast<uint8_t>(nation);
        h->phase = kPhaseTurnStart;
        h->turn = h->turnLimit;
        DeclareGameOver();
        FinishNetGameIfOver();
        SetNetBusy(kNetBusyPhase, 0);
        return;
    }
    // A surrender announced with the request's phase 6 carries no phase to
    // run: the host's next change follows.
    if (phase > kPhaseProduction) {
        SetNetBusy(kNetBusyPhase, 0);
        FinishNetGameIfOver();
        return;
    }
    if (h->currentNation == nation && h->phase == phase && h->turn == turn) {
        // The host's answer to this machine's own request. A nation of this
        // machine handed to the computer plans its production now.
        const uint32_t mark = nation | static_cast<uint32_t>(turn) << 8;
        if (phase == kPhaseProduction && IsDelegatedHere(nation) && gPlannedProduction != mark)
            RunGuestPhase(phase);
        SetNetBusy(kNetBusyPhase, 0);
        FinishNetGameIfOver();
        return;
    }
    if (phase == kPhaseProduction)
        BurnFlightFuel();
    const int nextNation = h->currentNation != nation ? 1 : 0;
    const int newRound = h->turn != turn ? 1 : 0;
    h->currentNation = static_cast<uint8_t>(nation);
    h->phase = phase;
    h->turn = turn;
    RunGuestPhase(phase);
    GameWindows()->BroadcastPhaseChanged(nextNation, newRound);
    SetNetBusy(kNetBusyPhase, 0);
    FinishNetGameIfOver();
}

void RequestNetPhaseChange(uint8_t nationByte, uint8_t phase)
{
    const GameHeader* h = Header();
    gRequestNation = h->currentNation;
    gRequestPhase = h->phase;
    gRequestTurn = h->turn;
    SetNetBusy(kNetBusyPhase, 1);
    if (nationByte >> 4)
        EliminateNation(nationByte >> 4);
    if (gNetGame)
        gNetGame->SendPhaseRequest(nationByte, phase);
    if (phase == kPhaseProduction)
        BurnFlightFuel();
    SetNetBusy(kNetBusyPhase, 0);
}

// The request must be the next step of the nation whose turn it is: the
// action phase's end asks for 5 while the host is in 4 (a guest advances
// itself first), any other phase end for the host's phase + 1, the turn end
// for 6 in phase 5. A surrender names only the requesting nation. A repeated
// or stale request is dropped, so no nation's phase is ever skipped.
void OnNetTurnEnd(uint8_t nationByte, uint8_t phase)
{
    if (IsLocalGameMode() || !gNetPlayHooks.IsSessionHost())
        return;
    const unsigned nation = nationByte & 0x0F;
    const unsigned eliminated = nationByte >> 4;
    GameHeader* h = Header();
    if (!IsNationNumber(nation) || (eliminated != 0 && eliminated != nation) ||
        phase > kPhaseEndTurnRequest) {
        NoteNetSyncDrop(NETMSG_PHASE_REQUEST, kNetSyncDropOutOfRange, nation, phase);
        return;
    }
    if (h->currentNation != nation) {
        NoteNetSyncDrop(NETMSG_PHASE_REQUEST, kNetSyncDropNotItsTurn, nation, phase);
        return;
    }
    const unsigned controller = GetNationTable()[nation - 1].controller;
    if (controller < kControllerNetwork || IsNationPlayedHere(nation)) {
        NoteNetSyncDrop(NETMSG_PHASE_REQUEST, kNetSyncDropSender, nation, phase);
        return;
    }
    const bool next =
        phase == kPhaseEndTurnRequest ? h->phase == kPhaseProduction : phase == h->phase + 1u;
    if (!next) {
        NoteNetSyncDrop(NETMSG_PHASE_REQUEST, kNetSyncDropWrongPhase, nation, phase);
        return;
    }
    if (eliminated) {
        EliminateNation(eliminated);
        SendPhaseMessage(nationByte, phase, h->turn);
        FinishNetGameIfOver();
    }
    if (phase != kPhaseEndTurnRequest)
        AdvancePhaseAndNotify();
    else
        AdvancePhaseAndStartTurn();
}

int RunNetIdleStep()
{
    if (IsLocalGameMode())
        return 0;
    // Not while a guest's action that ended the game is replayed here before
    // its relay: its result goes out first.
    if (!IsRelayingNetAction())
        SendHeldGameOver();
    const bool host = gNetPlayHooks.IsSessionHost() != 0;
    if (host && IsTurnStepPending())
        RunTurnStep();
    // While another machine is busy, or this one waits for the host's
    // answer, only a received message can move the game on.
    if (IsNetWaiting() || GetGameOverFlag())
        return 0;
    const unsigned nation = Header()->currentNation;
    const bool stepDue = host && IsTurnStepPending();
    if (!IsNationNumber(nation) || !GetComputerActingFlag())
        return stepDue ? 1 : 0;
    const bool computer = host && IsComputerActing() &&
                          GetNationTable()[nation - 1].controller == kControllerComputer;
    if (!computer && !IsDelegatedHere(nation))
        return stepDue ? 1 : 0;
    ThinkIdleStep();
    return 1;
}

// ---- elimination and hand-over -----------------------------------------------

void EliminateNation(unsigned nation)
{
    EliminateNationCommand(nation);
}

int HandOverLeftNation(uint32_t slot)
{
    if (slot == 0 || slot >= kNetSlotCount)
        return 0;
    const unsigned controller = kControllerNetwork + slot;
    Nation* nations = GetNationTable();
    bool current = false;
    for (unsigned nation = 1; nation <= static_cast<unsigned>(kNationCount); ++nation) {
        Nation& n = nations[nation - 1];
        if (n.controller != controller)
            continue;
        n.controller = kControllerComputer;
        n.thinkLevel = kHandedOverThinkLevel;
        if (Header()->currentNation == nation)
            current = true;
        if (gNetGame) {
            NetGameOptions& options = gNetGame->GetNetGameSettings()->options;
            options.controller[nation - 1] = kControllerComputer;
            options.thinkLevel[nation - 1] = kHandedOverThinkLevel;
        }
    }
    // The leaver reports nothing any more.
    OnNetWaitFlag(slot, 0, 0);
    // The host runs the phase again: the computer takes the turn over.
    if (current && IsHostHere()) {
        SetComputerActingFlag(false);
        SetTurnStepPending(true);
        GameWindows()->StartNextTurn();
    }
    GameWindows()->RefreshChildWindows();
    return 1;
}

// A guest that dropped without its leave message is known to the others only
// from the host's slot list (message 2), which comes before anything the
// host sends for that nation afterwards.
void HandOverVanishedSlots()
{
    if (!gNetGame || !IsGuestHere())
        return;
    const uint32_t state = gNetGame->NetGetSessionState();
    if (state != kNetStateConditions && state != kNetStateRunning)
        return;
    const uint32_t own = gNetGame->GetOwnPlayerIndex();
    const NetSlotData& slots = gNetGame->slotData;
    if (own >= kNetSlotCount || !(slots.state[own] & 0x0F))
        return;
    for (uint32_t slot = 1; slot < kNetSlotCount; ++slot) {
        if (slot == own || (slots.state[slot] & 0x0F))
            continue;
        for (int n = 0; n < kNationCount; ++n) {
            if (GetNationTable()[n].controller == kControllerNetwork + slot) {
                HandOverLeftNation(slot);
                break;
            }
        }
    }
}

// ---- installation ---------------------------------------------------------------

void InstallNetSync()
{
    if (!gInstalled) {
        gSavedPlayHooks = gNetPlayHooks;
        gInstalled = true;
    }
    gNetPlayHooks.SendNetPhaseChange = SendNetPhaseChange;
    gNetPlayHooks.RequestNetPhaseChange = RequestNetPhaseChange;
    gNetPlayHooks.IsNetWaiting = HookIsNetWaiting;
    gNetPlayHooks.SetNetBusy = HookSetNetBusy;
    gNetPlayHooks.OnNetTurnStart = DoNothing;
    gNetPlayHooks.SendGameOver = HoldGameOver;
    gGameOverHeld = false;
    gNetPlayHooks.ShareActionResult = NetShareActionResult;
    gNetPlayHooks.SendNetUnitAction = SendNetUnitAction;
    gNetPlayHooks.SendLabelChange = HookLabelChange;
    gNetPlayHooks.SendProduction = NetSendProductionAny;
}

bool IsNetSyncInstalled()
{
    return gInstalled;
}

void UninstallNetSync()
{
    if (!gInstalled)
        return;
    gNetPlayHooks.SendNetPhaseChange = gSavedPlayHooks.SendNetPhaseChange;
    gNetPlayHooks.RequestNetPhaseChange = gSavedPlayHooks.RequestNetPhaseChange;
    gNetPlayHooks.IsNetWaiting = gSavedPlayHooks.IsNetWaiting;
    gNetPlayHooks.SetNetBusy = gSavedPlayHooks.SetNetBusy;
    gNetPlayHooks.OnNetTurnStart = gSavedPlayHooks.OnNetTurnStart;
    gNetPlayHooks.SendGameOver = gSavedPlayHooks.SendGameOver;
    gGameOverHeld = false;
    gNetPlayHooks.ShareActionResult = gSavedPlayHooks.ShareActionResult;
    gNetPlayHooks.SendNetUnitAction = gSavedPlayHooks.SendNetUnitAction;
    gNetPlayHooks.SendLabelChange = gSavedPlayHooks.SendLabelChange;
    gNetPlayHooks.SendProduction = gSavedPlayHooks.SendProduction;
    gInstalled = false;
}

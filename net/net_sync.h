// In-game synchronisation of a network game: every machine holds the whole
// game and applies the same changes with the same seeds. The host runs the
// phase machine and its computer nations and sends each phase change (35); a
// guest asks the host to end its phases (36). A person's action travels as
// its packed selection (39 to the host, 38 from the host to all) and is
// replayed through the computer player's executors; the host's computer
// nations send their whole action records (42). Productions (40, 41) and
// label changes (43, 44) travel as small records. Busy bits and the host's
// per-guest wait mask tell whether some machine is still working; a nation
// that surrenders is eliminated on every machine through the phase messages.
//
// Nobody acts for another: a received action, production or label change is
// applied only for the nation whose turn it is, in the phase it belongs to,
// from the machine that plays that nation (a guest's own nation for messages
// to the host; a network nation not played here for the host's relays; a
// computer nation for message 42), with every id in range, and an action
// with the battle seed every machine derives for it (model/attack.h). It then
// meets the rules a person's click or button meets here: a received action
// runs through the same clicks and commands, which hold its target to the
// target search and the merge chooser (a computer nation's attack, which
// only the host sends, fights the target it names, as it did there), and a
// label change to the label window's rules. Anything else is dropped unapplied and logged
// (NetSyncDroppedCount, NetSyncDroppedEntries); the host passes on only what
// it applied.
//
// A guest that leaves a running game hands its nation to the computer on
// every machine (controller 3, think level 2) and the host plays it from then
// on; the game stays open. Only the host's loss closes it.
//
// Everything here runs on the main thread (the network notifications are
// handed over synchronously). No Win32: the waiting dialog is shown through
// the game UI port (GameNoticesPort::ShowNetWaitNotice).
#pragma once

#include <cstdint>
#include <vector>

#include "model/labels.h"
#include "model/move_selection.h"
#include "model/production.h"
#include "think/party_action.h"

// Busy bit numbers (SetNetBusy takes the number, not the mask).
enum : unsigned {
    kNetBusyApplying = 1, // a production or label change is being applied
    kNetBusySetup = 3,    // set from the return to a local game until a network game starts
    kNetBusyPhase = 5,    // a phase change is being applied or requested
    kNetBusyReplay = 6,   // a remote action is being replayed
    kNetBusySending = 7,  // an action result is being sent
};

// ---- busy bits and the wait mask ----
// One busy bit on or off. On a guest, a change of the bits from none to some
// sends message 29 (0, 1) to the host, and from some to none 29 (0, 0).
void SetNetBusy(unsigned bit, int on);
uint32_t GetNetBusyBits();
// Host, message 29: bit 31 - slot of the wait mask follows on.
void OnNetWaitFlag(uint32_t slot, uint32_t value, uint32_t on);
int IsNetPlayerWaiting(uint32_t slot);
uint32_t GetNetWaitMask();
// True while a busy bit or a wait bit is set.
int IsNetWaiting();
// The return to a local game: no replay, no dialog, the phase request memory
// 255, 255, 254. BeginNetSetupWait: busy bits = bit 3 alone, wait mask 0.
void ResetNetGameState();
void BeginNetSetupWait();
// The map view asks before it takes a click: 1 when the click is refused
// because another machine still works (the waiting dialog is shown), else 0.
// On a guest only while the host has not yet answered its last request.
int ShowNetWaitDialog();
// The waiting dialog's 500 ms tick: true when it may go (the session is no
// longer open, or nothing is pending any more).
bool NetWaitShouldClose();
// True while this machine has a network session that is not closed.
bool NetIsSessionOpen();

// ---- phases ----
// Host: eliminates the high-nibble nation, sends 35 with the low 16 bits of
// the clock (gGetBattleClockSeconds) as its random word, then ends the game
// if it is over. The word of an action phase (4) is the base of that phase's
// battle seeds on every machine (StartNetBattleSeeds, model/attack.h).
void SendNetPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn);
// Every guest, message 35 (an action phase's word starts its battle seeds).
void OnNetPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn, uint32_t random);
// Guest: asks the host to end a phase (6 ends the turn).
void RequestNetPhaseChange(uint8_t nationByte, uint8_t phase);
// Host, message 36: the guest's request.
void OnNetTurnEnd(uint8_t nationByte, uint8_t phase);
// The main loop's step of a network game (and the step after each replay):
// the host's pending turn step, then one step of the computer player for the
// host's computer nation or for a nation of this machine handed to the
// computer. Returns 1 when there is more to do at once, 0 when what remains
// waits for a message from another machine (or there is nothing to do), so
// that the caller's loop may sleep until one comes.
int RunNetIdleStep();

// ---- actions ----
// NetPlayHooks::ShareActionResult: a completed action of a person at this machine to
// the others (nothing while a remote action is replayed).
void NetShareActionResult();
// Host: the record (the current selection when null) to every guest as 38.
void NetSendActionResultHost(const ActionResultRecord* record);
// Guest: the current selection to the host as 39.
void NetSendActionResultGuest();
// Message 38 (guests) and 39 (host; senderSlot is the guest's slot).
void OnNetActionResult(const ActionResultRecord* record);
void OnNetActionResultHost(const ActionResultRecord* record, uint32_t senderSlot);
// Rebuilds the action from a received record and runs it here: true when it
// was carried out, false when the rules refused it (nothing changed).
bool ReplayNetActionMessage(const ActionResultRecord* record);
void BuildNetAction(const ActionResultRecord* record, PartyAction* action);
// NetPlayHooks::SendNetUnitAction: the host's computer nation's record
// to all as 42; 1 when sent.
int SendNetUnitAction(const PartyAction* action);
// Message 42 (guests).
void OnNetAction(const PartyAction* action);
bool IsNetReplaying();
void ClearNetReplayFlag();
// The last action result sent or received.
const ActionResultRecord* GetLastNetActionRecord();

// ---- production ----
void SendNetProduction(uint32_t nation, uint32_t building, uint32_t weapon);    // host: 40
void RequestNetProduction(uint32_t nation, uint32_t building, uint32_t weapon); // guest: 41
// The host sends 40, a guest 41 (NetPlayHooks::SendProduction while the
// synchronisation is installed); nothing in a local game.
void NetSendProductionAny(uint32_t nation, uint32_t building, uint32_t weapon);
void OnNetProduction(uint32_t nation, uint32_t building, uint32_t weapon); // 40
void OnNetProductionHost(uint32_t nation, uint32_t building, uint32_t weapon,
                         uint32_t senderSlot); // 41
// Another machine's production: ProducePartyCommand (game_commands.h) as a
// received change. 1 when made; 0, with nothing changed and the refusal in
// the drop log, otherwise.
int ApplyProduction(unsigned nation, unsigned building, unsigned weapon);

// ---- labels ----
// kind 1 a hex or building label, 0 a party label; hex null: x = y = 255.
void SendNetLabelChange(unsigned kind, unsigned slot, unsigned target, const char* comment,
                        unsigned terrain, const LabelHex* hex, unsigned extra);
void RequestNetLabelChange(unsigned kind, unsigned slot, unsigned target, const char* comment,
                           unsigned terrain, const LabelHex* hex, unsigned extra);
void OnNetLabel(const LabelChangeRecord* record);                          // 43
void OnNetLabelHost(const LabelChangeRecord* record, uint32_t senderSlot); // 44

// ---- elimination and hand-over ----
// Takes a nation out of the game (once: a defeated nation stays as it is).
void EliminateNation(unsigned nation);
// A guest left a running game: its nation goes to the computer here. 1.
int HandOverLeftNation(uint32_t slot);

// ---- checks ----
enum NetSyncDrop : int {
    kNetSyncDropNotItsTurn = 1, // the acting nation is not the one whose turn it is
    kNetSyncDropWrongPhase,     // not the phase the change belongs to
    kNetSyncDropSender,         // the sender does not play the acting nation
    kNetSyncDropOutOfRange,     // a party, building, weapon, slot or hex out of range
    kNetSyncDropNoRoom,         // a production with no free party slot or place
    kNetSyncDropRefused,        // a rule of the game refuses it (as it would a person here)
    kNetSyncDropSeed,           // an action whose battle seed is not the one derived here
};
struct NetSyncDropEntry {
    uint32_t message; // 35..44
    NetSyncDrop reason;
    uint32_t nation;
    uint32_t value; // the party, building or label slot concerned
};
uint32_t NetSyncDroppedCount();
std::vector<NetSyncDropEntry> NetSyncDroppedEntries(); // oldest first, at most 32
const char* NetSyncDropName(NetSyncDrop reason);
void ClearNetSyncDrops();

// Fills the rules' network hooks, the executor and label senders and the
// action-result sharer with the routines above; Uninstall puts back what was
// there before. While installed, the message table's rows of 22, 29, 31 and
// 35-44 (net_messages.h) apply what they receive through the routines above
// and the turn hand-over (net_hand_over.h); a guest that leaves a running
// game hands its nation over (HandOverLeftNation), and the return to a local
// game resets the wait state.
void InstallNetSync();
void UninstallNetSync();
bool IsNetSyncInstalled();

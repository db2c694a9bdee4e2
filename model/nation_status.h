// Nation status and the end of a game: who is alive, who is played at this
// machine, whether the computer nation gives up, whether the game is won, the
// game-over flag and its declaration, and the winner test of the end-of-game
// sound. Nations are 1 to 4 throughout (5 neutral, 0 none).
#pragma once

#include <cstdint>

struct LabelChangeRecord;
struct PartyAction;

// Network play as the rules and the computer player see it: the one seam
// through which they reach the session and send their changes (phases,
// labels, actions, productions, the end of the game). The network
// layer fills it at run time (net_game.cpp when a session object is made,
// InstallNetSync when a network game's synchronisation starts, and
// UninstallNetSync back); the defaults describe a machine without a session
// (no slot, not the host, nothing sent).
struct NetPlayHooks {
    // This machine's network slot 0..3, 0xFFFFFFFF before one is known.
    uint32_t (*GetOwnPlayerIndex)();
    // 1 on the machine that hosts the session, 0 otherwise.
    int (*IsSessionHost)();
    // Host: the game-over message to every machine.
    void (*SendGameOver)();
    // Host: a phase change (nation byte: low nibble the nation whose turn it
    // is, high nibble a nation to eliminate) to every machine.
    void (*SendNetPhaseChange)(uint8_t nationByte, uint8_t phase, uint8_t turn);
    // Guest: asks the host to end a phase (phase 6 ends the turn).
    void (*RequestNetPhaseChange)(uint8_t nationByte, uint8_t phase);
    // True while a network change is being applied here or a guest is busy.
    int (*IsNetWaiting)();
    // One busy bit of the network wait state on or off.
    void (*SetNetBusy)(unsigned bit, int on);
    // Back to a stand-alone game: the mode block cleared, the local flag set,
    // the turn state and the network wait state reset.
    void (*ResetToLocalGame)();
    // A nation's turn starts (nothing to do in this version).
    void (*OnNetTurnStart)();
    // A label change made here to the other machines: message is
    // kMsgLabelChangeToAll (host) or kMsgLabelChangeToHost (guest).
    void (*SendLabelChange)(const LabelChangeRecord* record, int message);
    // A completed action of a person at this machine to the others.
    void (*ShareActionResult)();
    // Network host, computer nation: message 42 with the action to all; 1
    // when sent.
    int (*SendNetUnitAction)(const PartyAction* action);
    // A party produced here (nation 1..4, building index, weapon id) to the
    // other machines: the host sends it to all (40), a guest to the host
    // (41).
    void (*SendProduction)(uint32_t nation, uint32_t building, uint32_t weapon);
};
extern NetPlayHooks gNetPlayHooks;

// 1 in a stand-alone game, 0 in a network game (word 1 of the mode block).
bool IsLocalGameMode();
// 1 in a local game or on the network host.
bool IsLocalGameOrHost();

// Nation status.
bool IsNationAlive(unsigned nation);
bool HasOpponent(unsigned nation);
int IsHumanSideAlive();
bool ShouldComputerSurrender(unsigned nation);
int CountPartiesOfNation(unsigned nation);
bool IsCurrentNationComputer();
unsigned GetOwnNetworkNation(); // nation index 0..3, 255 when none or local
// The network slot (0..3) of the player who holds nation 1..4: its controller
// - 5 for a network nation, else kNoNationNetSlot.
enum : uint32_t { kNoNationNetSlot = 65535 };
uint32_t GetNationNetSlot(unsigned nation);
bool IsNationPlayedHere(unsigned nation);
// Whether this machine may end the acting nation's phase now: always in a
// local game; in a network game only when it plays the acting nation and the
// network layer waits for nothing. Every way of ending a phase by hand (the
// tool window's button, the menu and its keys) asks this.
bool MayEndPhaseHere();
bool IsControllerPlayedHere(unsigned controller);
bool IsHexSeenByNation(int x, int y, unsigned nation);
bool IsSeenByLocalNation(unsigned visibilityBits, unsigned nation);
bool IsVictoryReached();

// Game end.
void SetGameOverFlag();
void ClearGameOverFlag();
bool GetGameOverFlag();
void MarkGameOver();
void DeclareGameOver();
bool FinishGameIfOver();
int DidHumanSideWin();
void PlayEndOfGameFanfare();
bool GetEndFanfarePlayed();
void ClearEndFanfarePlayed();

// The result code the game result dialog keeps per nation while undecided.
constexpr uint32_t kResultUndecided = 0xFFFFFFFFu;
// results[nation - 1] for nations 1..4; every other taking part, undefeated
// nation whose bit is in mask and whose result is undecided gets code.
void ShareResultWithAllies(uint32_t results[4], unsigned nation, unsigned mask, uint32_t code);

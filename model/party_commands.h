// Party commands: the rules behind the command window's buttons (battle,
// merge, transform, stow or land, load or land on a carrier): which commands
// are possible where, the target searches that mark the hexes a person may
// click, and the operations that carry the commands out. Entering and leaving
// buildings and carriers and moving a carrier's cargo with it live here too.
// The computer player runs the same routines.
#pragma once

#include <cstdint>

#include "model/records.h"

// While set, the target searches also put the target mark (DisplayHex flag
// bit 5) on the hexes they find; the command window sets it before a search.
extern int gMarkTargets;
// The map view's name for the switch: it shows the target crosshairs while
// the switch is set.
inline const int& gTargetMarksShown = gMarkTargets;

// DisplayHex flag bits (the u32 at byte 4 of the record).
enum : uint8_t { kDisplayHexVisible = 0x04, kDisplayHexTargetMark = 0x20 };
int HasTargetMark(int x, int y);

// Tests of the command window and the second click.
int CanAttackTarget(unsigned attacker, unsigned target);
int HasTargetInRange(unsigned attacker);
int FindMergeTargets(unsigned party, uint8_t out[6]);
int CanTransformHere(unsigned party);
int CanEnterBuilding(unsigned party);
int CanBoardAnyHere(unsigned party);
int CanBoardCarrier(unsigned party, unsigned carrier);
// The one rule of a target, whoever names it (a person's click on a marked
// hex, the computer player's merge, an action received from another machine;
// the computer player's attack alone fights what it names); neither marks
// anything. An attack's target is a party of another nation on
// a hex the acting nation sees that CanAttackTarget accepts from the
// selection's current hex (the parties where they stand); a merge's target is
// one FindMergeTargets lists for the party.
int IsAttackTargetAllowed(unsigned attacker, unsigned target);
int IsMergeTargetAllowed(unsigned party, unsigned target);
// 1 while the order being carried out is the computer player's: its attack
// needs no target mark and fights the target it names (RunBattleAtTarget).
// In a network game only a computer nation's orders are, on every machine.
int IsComputerPlayersOrder();

// Operations.
int ExecuteAttackCommand();
int RunBattleAtTarget();
// 1 when the parties merged and the move was committed.
int ExecuteMergeCommand();
int MergeSelectedParties();
int MergeParties(unsigned from, unsigned into);
void TransformParty();
int EnterBuilding();
int BoardCarrier(unsigned carrier);
int LeaveContainer();
// Takes any party off its carrier (cargo list closed up, count and carrying
// flag kept true). 1 when it was on board.
int ReleaseFromCarrier(unsigned party);
void MoveCargoWithCarrier(unsigned carrier);
void ClearTargetMarks();

// A party slot of the table that holds a party (id below 160, weapon set).
bool IsLivePartyId(unsigned party);

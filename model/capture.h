// Destruction, capture, surrender and annexation: emptying party slots (with
// their cargo, a building's garrison or a whole nation), breaking victory
// labels, capturing buildings, the surrender of a losing computer nation, the
// annexation of a nation that has lost every hold, and the game-end test that
// follows. Building counts (Nation bytes 24-30, GameHeader bytes 34-38) are
// kept equal to ownership by every change here.
#pragma once

#include <cstdint>

#include "model/records.h"

// The acting party's nation and hex, and the surrender answer that travels
// with an action to the other machines, are the selection's (gSelection of
// move_selection.h).

// The nations being annexed, as a new process has them.
void ResetCaptureState();

// The name of an emptied party slot: 16 asterisks.
extern const char kEmptyPartyName[16];

// Destroying parties. DestroyParty: 0 for 255 or an empty slot, else 1.
// DestroyPartyWithCargo: 1 for any party id (also a slot already marked
// empty, as a crash does), 0 for an id outside the table. Surviving cargo
// (keepCargo set, or a carrier destroyed without its cargo) leaves the
// carrier: flag 0x08 cleared, carrier 255, and it takes the carrier's last hex
// when that is free, else waits for placement off the map (flag 0x02).
int DestroyParty(unsigned party);
int DestroyPartyWithCargo(unsigned party, uint8_t keepCargo);
// Empties a slot with no side effect (game set-up). 0 for an id outside the
// table.
int ClearPartySlot(unsigned party);
// Takes the party out of the building at (x, y) (later slots move forward)
// and off the hex.
void RemovePartyFromSite(int x, int y, unsigned party);
void DestroySiteGarrison(unsigned building);
// Retirement: the nation's chosen parties (ids ended by 255, at most 40) are
// disbanded. Each leaves its hex, its building or its carrier and its slot is
// emptied as a destruction empties it (cargo let go, labels dropped), but it
// counts as neither lost nor destroyed. Ids that are not live parties of the
// nation are skipped. Returns the number retired.
int RetireParties(const uint8_t* ids, unsigned nation);
void DestroyNationParties(unsigned nation);
void TransferNationBuildings(unsigned from, unsigned to);

// Annexation by the selection's nation. A conqueror outside 1..4, or the
// nation itself (a crash or a counter-fire death in its own turn), hands
// everything to the neutral owner instead and leaves the conqueror byte 0.
int AnnexNation(unsigned nation);
int AnnexNationBy(unsigned nation, unsigned conqueror);

// Marks a nation as on its way out of the game (an elimination, as an
// annexation or a surrender does here): while it is, the defeat test that the
// destruction of its parties runs does not annex it from inside. Returns
// whether it was marked before, for the caller to restore.
bool MarkNationGoing(unsigned nation, bool going);

// 1 while the nation still has something that keeps it in the game.
int HasNationBase(unsigned nation);
// The defeat test: a living nation without capital and without a live
// victory label is annexed. Once the nation is out of the game (annexed
// here, or already by a surrender or an elimination), the game is declared
// over when the victory is reached: the one end test of every way a nation
// leaves. Always 0.
int CheckNationDefeat(unsigned nation);

// Capture. OccupyTargetSite: the building at the selection's hex, after the
// selected party changed into a capturing form; 1 when occupied.
int OccupyTargetSite();
// The capturer is the selection's nation.
void CaptureSite(unsigned building, MapHex* hex);
// The same with the capturer given.
void CaptureSiteBy(unsigned building, unsigned capturer);

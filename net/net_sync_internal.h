// What the two halves of the in-game synchronisation share.
#pragma once

#include <cstdint>

#include "net/net_sync.h"

// Counts and keeps a dropped change.
void NoteNetSyncDrop(uint32_t message, NetSyncDrop reason, uint32_t nation, uint32_t value);
// Guest: hands over the nations of guests that the host's slot list no
// longer shows (a guest whose connection broke sends no leave message).
void HandOverVanishedSlots();
// Host: sends the header's phase change unless it was the last one sent.
void AnnounceCurrentPhase();

// Host: a capture that ends the game declares it in the middle of the action,
// before the action's result goes out; a machine that learned of the game's
// end first would drop the action that ended it. The game-over message is
// held and goes out after the result (or at the next idle step).
void HoldGameOver();
void SendHeldGameOver();
// The held game-over message out, then the game's end here if it is over.
bool FinishNetGameIfOver();
// Host: a guest's action is being replayed here before it is relayed.
bool IsRelayingNetAction();

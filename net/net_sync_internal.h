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

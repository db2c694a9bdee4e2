// The turn hand-over between machines, which nothing in the game starts: the
// host finds the next nation played at another machine that has not had its
// turn yet and tells that machine (message 22); the machine answers with its
// nation as a 2-byte transfer of kind 3 and reports the end of its thinking
// (message 25); the host notes who sent the transfer when its header
// arrives. Main thread (the network notifications are handed over to it).
#pragma once

#include <cstdint>

// Host, network game: the first nation after the current one (in nation
// order, wrapping) whose controller is 5 + a slot other than this machine's
// and that has not had its turn since the last round; message 22 (the slot,
// the nation, the current turn) goes to all and the nation (1-4) is
// returned. When every such nation has had its turn a new round begins (the
// marks are cleared) and 0 is returned; 0 as well on a guest, in a local game
// or when the send fails.
unsigned FindNextRemoteNation();
// Notification 22 (only the addressed machine gets it): this machine's
// nation (1-4, 0 when it has none) goes to the host as the 2-byte transfer
// of kind 3, then SendThinkEnd.
void ReplyOwnPlayerColor(const uint8_t* message);
// Notification 15, the header of a kind-3 transfer (host): the sending slot
// is noted and its nations count as having had their turn.
void RecordHandOverSender(uint32_t senderSlot);

// The slot noted last (kNetNoSlot before one) and the nations (bit n - 1 for
// nation n) that have had their turn this round.
uint32_t GetHandOverSender();
uint32_t GetHandOverDoneMask();
void ResetNetHandOver();

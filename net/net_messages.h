// The table of the game's network messages: one row per message id (1 to
// 44) that says everything the program does with a received message of that
// id, in the order it does it:
//   size         the size rule (fixed, or a header and a stated payload; 0
//                bytes: the id never travels)
//   sender       who may send it (the host, a guest, or either), and the
//                offset of a slot field that must name the sender
//   check        the body's field checks (wire_protocol.h), run on the
//                receive thread before anything else
//   checkSender  the checks of what this sender may say in it (the nation
//                a guest speaks for, ...)
//   receive      the receive thread's step: unpacks the message into its
//                record (wire_protocol.h), updates the network object and
//                hands the record over to the main thread (SendNetNotify)
//   apply        the main thread's reaction to the hand-over
//                (NetGame::DispatchNetNotify)
// Ids that never travel may still have an apply: 15 and 26 are notices the
// network object hands over itself.
//
// Adding a message: its id (wire_protocol.h), its record with one Pack and
// one Unpack (wire_protocol.cpp) and its check, its row below (in
// net_messages.cpp), and its handler, which the row's apply calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/direct_play.h"
#include "net/wire_protocol.h"

class NetGame;

enum NetSender : uint8_t {
    kNetFromAny = 0,
    kNetFromHost,
    kNetFromGuest,
};

// Flags of a row.
enum : uint8_t {
    // The body is u32 words only (NetWords).
    kNetRowWords = 1,
    // Applied only while the in-game synchronisation is installed
    // (InstallNetSync to UninstallNetSync, net_sync.h).
    kNetRowSync = 2,
    // The host passes a guest's message on to the others: it alone may name
    // another slot in it.
    kNetRowRelayed = 8,
    // Taken only while the game is set up (before the final conditions went
    // out).
    kNetRowSetupOnly = 16,
};

// A received message that has passed the checks, as the receive step sees it.
struct NetMessageIn {
    const uint8_t* m;
    size_t size;
    DPID from;
    uint32_t senderSlot; // 0 the host
    bool isHost;         // this machine hosts
    uint32_t Id() const { return ReadNetU32(m); }
};

struct NetMessageRow {
    NetMessageSizeRule size;
    NetSender sender;
    uint8_t senderSlotOffset; // a u32 slot field that names the sender; 0 none
    uint8_t flags;
    NetMessageCheck (*check)(const uint8_t* message, size_t size); // null: the size alone
    NetMessageCheck (*checkSender)(const uint8_t* message, size_t size, uint32_t senderSlot,
                                   uint32_t senderNation);          // null: nothing more
    void (*receive)(NetGame& game, const NetMessageIn& in);         // null: dropped unanswered
    void (*apply)(NetGame& game, uint32_t param, const void* data); // null: nothing
};

extern const NetMessageRow kNetMessageTable[kNetMsgLastId + 1];
// The row of an id; an empty row (never travels, nothing applied) outside 1
// to 44.
const NetMessageRow& NetMessageRowOf(uint32_t id);

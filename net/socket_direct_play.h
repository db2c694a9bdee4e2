// The session provider over TCP. The host listens on a port and is the hub
// of its session: it numbers the players (its server player is DPID 1),
// relays every message (guest to all, guest to guest), and tells of players
// coming and going; a connection that closes, breaks or falls silent ends as
// DPSYS_DESTROYPLAYERORGROUP of its players. Guests find a host by asking
// known addresses (a unicast query, re-asked whenever the program searches
// again) and keep one connection to it. The receive signals of the players
// are signalled from the provider's own thread, possibly while it holds its
// lock: a signal only sets an event.
//
// Frames on the wire, every number little-endian:
//   u32 body length (at most kSocketFrameMaxBody, and no more than the
//   largest message the object's DpMessageRules admit), u32 kind, body.
// A frame of an unknown kind, a body of the wrong size, a guest's message
// from a player it does not own, or a connection that speaks before saying
// what it wants, closes that connection; so does saying nothing of use for
// 2 s (pings do not count) or joining without making a player within 10 s.
// A guest's connection holds one player, made while joining is open.
//
// A guest's join carries the program's version; a host of another version
// refuses it (kFrameRefusedVersion, with its own version) and tells its
// notice sink. The host reads each guest at a bounded rate and not while the
// guest's messages that the host's players have not yet received exceed a
// bound, so a flooding guest slows only itself. Pings carry how many bytes
// their sender has read of the connection: a guest that leaves bytes
// unconfirmed for the stall limit has stopped reading and is closed (its
// players are destroyed as for any guest that leaves); so is a guest that
// keeps the host reading at that pace for 5 s (it floods).
//
// An empty search address asks the local networks: a broadcast datagram
// (u32 kSocketSearchMark, application GUID) to kSocketSearchPort on every
// interface's broadcast address; every host there answers to the sender
// (u32 kSocketAnswerMark, u32 its port) and is then asked as a typed
// address is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/direct_play.h"

enum : uint32_t {
    kSocketNetDefaultPort = 23940,
    kSocketFrameHeaderBytes = 8,
    // The protocol mark that opens a guest's first frame ("KVN1").
    kSocketProtocolMark = 0x314E564Bu,
    // The datagrams of the local search ("KVNQ", "KVNA") and their port.
    kSocketSearchMark = 0x514E564Bu,
    kSocketAnswerMark = 0x414E564Bu,
    kSocketSearchPort = kSocketNetDefaultPort,
    // The program's version in a join (terminated within the field).
    kSocketVersionBytes = 32,
};

// Frame kinds.
enum SocketFrameKind : uint32_t {
    kFrameQuery = 1,           // guest: u32 mark, application GUID; the host answers
                               // kFrameSession or kFrameRefused and closes
    kFrameSession = 2,         // host: the session description (kSocketSessionBytes)
    kFrameJoin = 3,            // guest: u32 mark, instance GUID, char version[32]
    kFrameRefused = 4,         // host: u32 result of a refused query or join
    kFrameJoined = 5,          // host: the session description; a roster follows
    kFrameRoster = 6,          // host: u32 count (at most kSocketMaxPlayers), then per
                               // player u32 id, u32 flags, char name[32]
    kFrameCreatePlayer = 7,    // guest: u32 flags, char name[32]
    kFramePlayerCreated = 8,   // host: u32 result, u32 id
    kFrameDestroyPlayer = 9,   // guest: u32 id
    kFrameData = 10,           // both: u32 from, u32 to, the message
    kFrameSysCreate = 11,      // host: u32 id, u32 flags, u32 current players, char name[32]
    kFrameSysDestroy = 12,     // host: u32 id, u32 flags
    kFramePing = 13,           // both: u32 bytes read of the connection so far (mod 2^32),
                               // or empty; keeps a quiet connection alive
    kFrameRefusedVersion = 14, // host: u32 result, char version[32] (the host's)
};

// Open(JOIN)'s answer when the host runs another version of the program
// (SocketRefusingVersion tells the host's).
const NetResult kSocketErrVersion = KV_MAKE_DPHRESULT(1500);

enum : uint32_t {
    // flags, instance, application, limit, count, user words, name.
    kSocketSessionBytes = 4 + 16 + 16 + 4 + 4 + 16 + kDpSessionNameBytes,
    kSocketMaxPlayers = 64,
    kSocketFrameMaxBody = 8 + (1u << 20),
};

// The rules of what a socket object's sessions admit (see DpMessageRules);
// set before the object opens a session. Nothing for other objects.
struct DpMessageRules;
void SetSocketMessageRules(DirectPlay* object, const DpMessageRules& rules);

// The version a join carries and a host expects: the one set here, else
// the program's build version.
void SetSocketProgramVersion(const char* version);
std::string GetSocketProgramVersion();
// The version of the host that refused this object's last join for a
// different version ("" when none did).
std::string SocketRefusingVersion(DirectPlay* object);
// What the provider tells a person of, from its own thread: a guest it
// refused for its version (host), a host that refused this program for
// its version (guest), a guest closed for not reading or for flooding
// (host). The text
// says it in full; version is the other side's (empty when none).
enum SocketNoticeKind : int {
    kNoticeGuestVersionRefused,
    kNoticeHostVersionRefused,
    kNoticeGuestStalled,
    kNoticeGuestFlooding,
};
struct SocketNotice {
    SocketNoticeKind kind;
    const char* text;
    const char* version;
};
// Where the notices go; null: standard error.
void SetSocketNoticeSink(void (*sink)(const SocketNotice& notice));
// How long a guest may leave bytes unread before the host closes it.
void SetSocketStallLimit(int ms);
// How long a guest may press the host (its reading allowance spent, or its
// share of the inbox full) before the host closes it as a flood.
void SetSocketFloodLimit(int ms);

// Makes CreateDirectPlay create socket objects.
void InstallSocketDirectPlay();
NetResult CreateSocketDirectPlay(DirectPlay** out);

// The port a host listens on and that a search asks when an address names
// none: the one set here, else KORVAN_NET_PORT, else kSocketNetDefaultPort.
// Port 0 lets a host take any free port (see SocketHostPort).
void SetSocketNetPort(uint16_t port);
uint16_t GetSocketNetPort();
// Where a search asks: "host[:port]", or several separated by commas; an
// empty text (set here, or KORVAN_NET_ADDRESS set but empty) asks the
// local networks by broadcast. The one set here, else KORVAN_NET_ADDRESS,
// else "127.0.0.1".
void SetSocketNetAddress(const char* addresses);
std::string GetSocketNetAddress();
// How often a quiet connection is pinged and after how long without a
// frame it counts as broken.
void SetSocketKeepAlive(int intervalMs, int timeoutMs);
// Forgets what the setters set: the port and address come from the
// environment or the defaults again, the keepalive is 1 s and 5 s, the
// stall limit 15 s, the version the build's.
void ResetSocketNetSettings();

// The bytes of a player's messages that wait in a socket object's inbox
// (what its program has not received yet); 0 for other objects.
size_t SocketWaitingBytesFrom(DirectPlay* object, DPID from);

// The port a hosting socket object listens on; 0 when it is not a hosting
// socket object.
uint16_t SocketHostPort(DirectPlay* host);

// A tiny TCP socket layer under the socket provider: Winsock in the Win32
// build (net/socket_win.cpp, which starts Winsock once), BSD sockets natively
// (net/socket_posix.cpp). Sockets are blocking; a reader first waits for
// readability, so a receive never blocks, and sends carry a time limit so a
// peer that stops reading cannot hold a sender forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef intptr_t NetSocket; // a SOCKET or a file descriptor
const NetSocket kNoSocket = -1;

// Listens on every address at port (0: any free port). kNoSocket when the
// port is taken or the system refuses.
NetSocket NetListen(uint16_t port);
// The local port a socket is bound to (0 when unknown).
uint16_t NetLocalPort(NetSocket socket);
// How many connections may wait to be taken: a burst of connections must
// not crowd out the next one.
const int kListenBacklog = 512;
// Takes one waiting connection (call when the listener is readable); the
// peer's IPv4 address (host order, 0 when unknown) when asked for.
NetSocket NetAccept(NetSocket listener, uint32_t* peerAddress = nullptr);
// Connects to a dotted IPv4 address or a host name within timeoutMs.
NetSocket NetConnect(const char* host, uint16_t port, int timeoutMs);
// Sends every byte (within the socket's send time limit); false on failure.
bool NetSendAll(NetSocket socket, const void* data, size_t size);
// Receives what is there, up to size bytes: the count, 0 when the peer
// closed, -1 on an error.
int NetReceive(NetSocket socket, void* buffer, size_t size);
// Waits until some of the sockets can be read (or a listener accepts), at
// most timeoutMs; readable[i] tells which. The number readable, 0 on
// time-out, -1 on error.
int NetWaitReadable(const NetSocket* sockets, int count, int timeoutMs, bool* readable);
// Ends both directions at once (a reader elsewhere sees the close) without
// freeing the socket.
void NetShutdown(NetSocket socket);
void NetClose(NetSocket socket);

// This machine's IPv4 address as dotted text (at most bytes - 1 bytes): its
// host name resolved, the first address found. False, with the system's
// error code in *error (may be null), when the name cannot be had or does
// not resolve.
bool NetOwnAddress(char* out, size_t bytes, int* error);

// ---- datagrams (the local search) ----
// A datagram socket bound to every address at port (0: any), which other
// sockets of this machine may share, allowed to send broadcasts.
NetSocket NetDatagramOpen(uint16_t port);
// Sends one datagram to an IPv4 address (host order).
bool NetDatagramSend(NetSocket socket, uint32_t address, uint16_t port, const void* data,
                     size_t size);
// Receives one waiting datagram: its size (-1 when none or on an error),
// the sender's address (host order) and port.
int NetDatagramReceive(NetSocket socket, void* buffer, size_t size, uint32_t* address,
                       uint16_t* port);
// The broadcast address of every IPv4 interface that is up (host order),
// the loopback network's among them, without repeats.
std::vector<uint32_t> NetBroadcastAddresses();
// A dotted text of an IPv4 address (host order).
void NetFormatAddress(uint32_t address, char out[16]);

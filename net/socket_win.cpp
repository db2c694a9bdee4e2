// Winsock under the socket provider (the Win32 twin of socket_posix.cpp).
// Winsock is started once, on first use, and left running for the process.
#include "net/socket_port.h"

// Winsock's select takes 64 sockets unless told otherwise; the host's I/O
// thread waits on its listener, its guests and the connections of the lobby
// (bounded by the provider's limits, well below this).
#define FD_SETSIZE 256
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Wraps Winsock behind the same functions and results as the BSD version, turning SOCKET values
// into NetSocket and back. Functions that can be the first to need Winsock go through
// StartWinsock; the others work on a socket that one of those has made. Connections from NetAccept
// and NetConnect get their send time limit in PrepareSocket and are left blocking, so
// NetWaitReadable comes before NetReceive. Datagram sockets are made non-blocking when opened. The
// caller owns each socket it is given and ends it with NetClose.
const DWORD kSendLimitMs = 5000;

// call_once makes threads that arrive together wait for the one WSAStartup call. Its result is
// kept, so a failed start is not tried again and later calls return false too.
bool StartWinsock()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// INVALID_SOCKET has all bits set, which as a signed NetSocket is -1, the same as kNoSocket; the
// conversion holds in both directions.
SOCKET AsSocket(NetSocket socket)
{
    return static_cast<SOCKET>(socket);
}

void PrepareSocket(SOCKET s)
{
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // Winsock takes this limit as a DWORD of milliseconds, not as a timeval.
    DWORD limit = kSendLimitMs;
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
}

// The first call accepts only a numeric address and so never asks a name server; only if it fails
// is the text looked up as a host name. The first address found is used.
bool ResolveIpv4(const char* host, in_addr* out)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) {
        hints.ai_flags = 0;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0) {
            return false;
        }
    }
    if (found == nullptr) {
        return false;
    }
    *out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

// With port 0 the system picks a free port at bind, which NetLocalPort can then read. On failure
// the socket is closed before kNoSocket is returned.
NetSocket NetListen(uint16_t port)
{
    if (!StartWinsock()) {
        return kNoSocket;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    // No other program may share the port (Windows would otherwise let a
    // second listener with SO_REUSEADDR take it over).
    BOOL one = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // The exclusive option has to be set before bind, because bind is where the system decides who
    // may hold the port.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, kListenBacklog) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    return static_cast<NetSocket>(s);
}

uint16_t NetLocalPort(NetSocket socket)
{
    sockaddr_in address = {};
    int length = sizeof address;
    if (getsockname(AsSocket(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Blocks until a connection arrives unless the listener is already readable. Winsock needs no
// start here, since the listener came from NetListen.
NetSocket NetAccept(NetSocket listener, uint32_t* peerAddress)
{
    sockaddr_in peer = {};
    int length = sizeof peer;
    SOCKET s = accept(AsSocket(listener), reinterpret_cast<sockaddr*>(&peer), &length);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    if (peerAddress != nullptr) {
        *peerAddress = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
    }
    PrepareSocket(s);
    return static_cast<NetSocket>(s);
}

// timeoutMs limits the select below; resolving the name happens before it. Each failure after the
// socket is made closes it.
NetSocket NetConnect(const char* host, uint16_t port, int timeoutMs)
{
    if (!StartWinsock() || host == nullptr) {
        return kNoSocket;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ResolveIpv4(host, &address.sin_addr)) {
        return kNoSocket;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    // Connects without blocking, waits at most the time given, and makes the
    // socket blocking again.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int result = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Winsock reports a connection still in progress as WSAEWOULDBLOCK; any other error is final
    // and skips the wait.
    if (result != 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        // Winsock reports a failed connection in the exception set, not the writable one. Without
        // this entry a refusal would go unnoticed until the time ran out.
        FD_SET(s, &failed);
        // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us.
        timeval limit = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        result =
            select(0, nullptr, &writable, &failed, &limit) == 1 && FD_ISSET(s, &writable) ? 0 : -1;
    }
    if (result != 0) {
        closesocket(s);
        return kNoSocket;
    }
    // Back to blocking mode, which the send time limit and the readers of this socket count on.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    PrepareSocket(s);
    return static_cast<NetSocket>(s);
}

// Returns false once a send fails or its time limit expires; earlier bytes may already have gone
// out, so the stream may end inside a frame. The limit applies to each send call, not to the whole
// buffer.
bool NetSendAll(NetSocket socket, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // send takes an int length, so a large buffer goes out in pieces of at most 65536 bytes:
        // 150000 bytes are offered as 65536, 65536 and 18928 if each piece is taken whole.
        const int chunk = size > 0x10000 ? 0x10000 : static_cast<int>(size);
        const int sent = send(AsSocket(socket), at, chunk, 0);
        if (sent <= 0) {
            return false;
        }
        at += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// One call gives at most 65536 bytes even when the buffer is larger, so a caller wanting more
// calls again. A result of 0 means the peer has closed, provided size was not 0.
int NetReceive(NetSocket socket, void* buffer, size_t size)
{
    const int room = size > 0x10000 ? 0x10000 : static_cast<int>(size);
    const int got = recv(AsSocket(socket), static_cast<char*>(buffer), room, 0);
    return got == SOCKET_ERROR ? -1 : got;
}

// readable must have room for count entries and is cleared first, so nothing stays set after a
// time-out or an error. A connection the peer has closed also counts as readable, and its read
// then tells.
int NetWaitReadable(const NetSocket* sockets, int count, int timeoutMs, bool* readable)
{
    // Sockets beyond FD_SETSIZE are not waited on (the provider's limits
    // keep their number below it).
    fd_set set;
    FD_ZERO(&set);
    for (int i = 0; i < count; ++i) {
        readable[i] = false;
        if (i < FD_SETSIZE)
            FD_SET(AsSocket(sockets[i]), &set);
    }
    // select fails at once when given no sockets, so Sleep provides the wait; otherwise a caller
    // looping with nothing to watch would spin.
    if (count == 0) {
        Sleep(static_cast<DWORD>(timeoutMs));
        return 0;
    }
    timeval limit = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int result = select(0, &set, nullptr, nullptr, &limit);
    if (result <= 0) {
        return result == 0 ? 0 : -1;
    }
    int ready = 0;
    for (int i = 0; i < count && i < FD_SETSIZE; ++i) {
        // select has rewritten the set to hold only the sockets that are ready, so membership is
        // now the answer.
        if (FD_ISSET(AsSocket(sockets[i]), &set)) {
            readable[i] = true;
            ++ready;
        }
    }
    return ready;
}

// Wakes a thread waiting on the socket while the handle stays valid. NetClose frees the handle,
// whose value may then be reused, so it belongs after the last use.
void NetShutdown(NetSocket socket)
{
    shutdown(AsSocket(socket), SD_BOTH);
}

void NetClose(NetSocket socket)
{
    if (socket != kNoSocket) {
        closesocket(AsSocket(socket));
    }
}

// Every failure after the argument check stores a Winsock error code when error is given;
// getaddrinfo's result here is such a code too.
bool NetOwnAddress(char* out, size_t bytes, int* error)
{
    if (error != nullptr) {
        *error = 0;
    }
    if (out == nullptr || bytes == 0) {
        return false;
    }
    out[0] = '\0';
    if (!StartWinsock()) {
        if (error != nullptr) {
            *error = WSANOTINITIALISED;
        }
        return false;
    }
    // Zeroed, with the last byte kept out of gethostname's reach, so the name is always
    // terminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        if (error != nullptr) {
            *error = WSAGetLastError();
        }
        return false;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0 || found == nullptr) {
        if (error != nullptr) {
            *error = result != 0 ? result : WSAHOST_NOT_FOUND;
        }
        return false;
    }
    // inet_ntoa's buffer is the calling thread's own.
    const char* text = inet_ntoa(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    freeaddrinfo(found);
    if (text == nullptr) {
        if (error != nullptr) {
            *error = WSAGetLastError();
        }
        return false;
    }
    size_t n = 0;
    // Copies at most bytes - 1 characters, leaving room for the terminator.
    for (; text[n] != '\0' && n + 1 < bytes; ++n) {
        out[n] = text[n];
    }
    out[n] = '\0';
    return true;
}

NetSocket NetDatagramOpen(uint16_t port)
{
    if (!StartWinsock()) {
        return kNoSocket;
    }
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    // Several hosts of one machine share the search port (each hears the
    // broadcast).
    BOOL one = TRUE;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&one), sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    // Lets NetDatagramReceive return at once when nothing is waiting; its recvfrom passes no flag
    // to ask for that.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return static_cast<NetSocket>(s);
}

// A datagram goes out whole or not at all, so success means the full size was taken. It does not
// mean that anyone received it.
bool NetDatagramSend(NetSocket socket, uint32_t address, uint16_t port, const void* data,
                     size_t size)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    return sendto(AsSocket(socket), static_cast<const char*>(data), static_cast<int>(size), 0,
                  reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<int>(size);
}

// Returns -1 when nothing is waiting, and also when the datagram is larger than the buffer, which
// Winsock treats as an error. address and port must not be null and are written only on success.
int NetDatagramReceive(NetSocket socket, void* buffer, size_t size, uint32_t* address,
                       uint16_t* port)
{
    sockaddr_in from = {};
    int length = sizeof from;
    const int got = recvfrom(AsSocket(socket), static_cast<char*>(buffer), static_cast<int>(size),
                             0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got == SOCKET_ERROR) {
        return -1;
    }
    *address = ntohl(from.sin_addr.s_addr);
    *port = ntohs(from.sin_port);
    return got;
}

std::vector<uint32_t> NetBroadcastAddresses()
{
    std::vector<uint32_t> found;
    if (StartWinsock()) {
        // This socket is never bound or sent on; WSAIoctl needs one to be asked through.
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s != INVALID_SOCKET) {
            INTERFACE_INFO list[32];
            DWORD bytes = 0;
            if (WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, list, sizeof list, &bytes, nullptr,
                         nullptr) == 0) {
                // bytes is what the call filled in, so the division gives the number of interfaces
                // returned.
                const DWORD count = bytes / sizeof list[0];
                for (DWORD i = 0; i < count; ++i) {
                    if ((list[i].iiFlags & IFF_UP) == 0) {
                        continue;
                    }
                    const uint32_t own = ntohl(list[i].iiAddress.AddressIn.sin_addr.s_addr);
                    const uint32_t mask = ntohl(list[i].iiNetmask.AddressIn.sin_addr.s_addr);
                    // Keeps the network part and sets every host bit: 0x0A000105 with mask
                    // 0xFFFFFF00 gives 0x0A0001FF.
                    const uint32_t broadcast = own | ~mask;
                    if (std::find(found.begin(), found.end(), broadcast) == found.end()) {
                        found.push_back(broadcast);
                    }
                }
            }
            closesocket(s);
        }
    }
    // The general broadcast address and the loopback network's are added even when the interfaces
    // could not be listed, so the result is never empty.
    for (uint32_t always : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
        if (std::find(found.begin(), found.end(), always) == found.end()) {
            found.push_back(always);
        }
    }
    return found;
}

// Takes the bytes from the highest down: 0x7F000001 gives 127.0.0.1. The longest text is 15
// characters plus the terminator, exactly the 16 bytes.
void NetFormatAddress(uint32_t address, char out[16])
{
    std::snprintf(out, 16, "%u.%u.%u.%u", (address >> 24) & 255u, (address >> 16) & 255u,
                  (address >> 8) & 255u, address & 255u);
}

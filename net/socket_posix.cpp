// BSD sockets under the socket provider (the native twin of socket_win.cpp).
#include "net/socket_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Wraps the BSD socket calls so that callers see NetSocket handles, addresses in host order, and
// kNoSocket, false or -1 for failure. Connections from NetAccept and NetConnect pass through
// PrepareSocket, which gives them their send time limit; listeners and datagram sockets do not.
// Nothing is remembered between calls, so whoever receives a socket owns it and ends it with
// NetClose. NetReceive blocks on a quiet connection, so NetWaitReadable comes first, while
// NetDatagramReceive returns at once.
const int kSendLimitMs = 5000;

// TCP_NODELAY lets a small frame leave at once instead of waiting for earlier bytes to be
// acknowledged.
void PrepareSocket(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // SO_SNDTIMEO takes seconds and microseconds here: 5000 ms becomes 5 s and 0 us, and 5250 ms
    // would become 5 s and 250000 us.
    timeval limit = {kSendLimitMs / 1000, (kSendLimitMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
#ifdef SO_NOSIGPIPE
    // Where this option exists, sending on a broken connection returns an error instead of raising
    // SIGPIPE, which by default ends the process.
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
}

// Dotted text is converted directly, without a lookup; anything else goes to the system's
// resolver, and the first IPv4 address found is used. host must not be null: NetConnect checks
// that first.
bool ResolveIpv4(const char* host, in_addr* out)
{
    if (inet_pton(AF_INET, host, out) == 1) {
        return true;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    *out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

// Gives a blocking listener, or kNoSocket with nothing left open. With port 0 the system picks the
// port at bind, and NetLocalPort reads it back.
NetSocket NetListen(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    // A host started again soon after the last one may take its port back.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kListenBacklog) != 0) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

uint16_t NetLocalPort(NetSocket socket)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    if (getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &length) !=
        0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Blocks when no connection is waiting. The listener's options are not relied on: the new socket
// gets its own from PrepareSocket.
NetSocket NetAccept(NetSocket listener, uint32_t* peerAddress)
{
    sockaddr_in peer = {};
    socklen_t length = sizeof peer;
    int fd = accept(static_cast<int>(listener), reinterpret_cast<sockaddr*>(&peer), &length);
    if (fd < 0) {
        return kNoSocket;
    }
    if (peerAddress != nullptr) {
        *peerAddress = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
    }
    PrepareSocket(fd);
    return fd;
}

// timeoutMs limits the wait for the connection itself; resolving the name comes before that wait.
// The socket is made after the name resolves, so the early returns have nothing to close.
NetSocket NetConnect(const char* host, uint16_t port, int timeoutMs)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (host == nullptr || !ResolveIpv4(host, &address.sin_addr)) {
        return kNoSocket;
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    // Connects without blocking, waits at most the time given, and makes the
    // socket blocking again.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // connect may also finish or fail at once; the wait is needed just when it reports that it is
    // still in progress.
    if (result != 0 && errno == EINPROGRESS) {
        pollfd wait = {fd, POLLOUT, 0};
        // A refused connection wakes poll as well, so being woken does not prove success: SO_ERROR
        // holds the real outcome. A time-out returns 0 and counts as failure.
        if (poll(&wait, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            result = error == 0 ? 0 : -1;
        } else {
            result = -1;
        }
    }
    if (result != 0) {
        close(fd);
        return kNoSocket;
    }
    // Puts back the flags read before O_NONBLOCK was added; otherwise sends would fail as soon as
    // the buffer filled instead of waiting up to the send limit.
    fcntl(fd, F_SETFL, flags);
    PrepareSocket(fd);
    return fd;
}

// send may take fewer bytes than offered, so the loop moves on by what was taken. The time limit
// applies to each send call, not to the whole buffer. After false, part of the data may already
// have gone out, so the stream may end inside a frame. A size of 0 succeeds without a call.
bool NetSendAll(NetSocket socket, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
#ifdef MSG_NOSIGNAL
        const ssize_t sent = send(static_cast<int>(socket), at, size, MSG_NOSIGNAL);
#else
        const ssize_t sent = send(static_cast<int>(socket), at, size, 0);
#endif
        // A signal interrupted the call before it took any bytes, so the same bytes are offered
        // again. An expired send limit has another errno and ends in false.
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        at += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

int NetReceive(NetSocket socket, void* buffer, size_t size)
{
    for (;;) {
        const ssize_t got = recv(static_cast<int>(socket), buffer, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 ? -1 : static_cast<int>(got);
    }
}

// readable must have room for count entries; all are cleared before the wait, so none is left set
// after a time-out or an error.
int NetWaitReadable(const NetSocket* sockets, int count, int timeoutMs, bool* readable)
{
    std::vector<pollfd> waits(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        waits[static_cast<size_t>(i)] = {static_cast<int>(sockets[i]), POLLIN, 0};
        readable[i] = false;
    }
    const int result = poll(waits.data(), static_cast<nfds_t>(count), timeoutMs);
    if (result <= 0) {
        // A wait cut short by a signal is reported as a time-out, not as an error.
        return result < 0 && errno == EINTR ? 0 : result;
    }
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        // A closed or failed socket counts as readable: its read tells.
        if ((waits[static_cast<size_t>(i)].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) !=
            0) {
            readable[i] = true;
            ++ready;
        }
    }
    return ready;
}

void NetShutdown(NetSocket socket)
{
    shutdown(static_cast<int>(socket), SHUT_RDWR);
}

// Frees the descriptor number, which the system may hand out again at once. Another thread still
// using the socket must be finished first; NetShutdown wakes it without giving up the number.
void NetClose(NetSocket socket)
{
    if (socket != kNoSocket) {
        close(static_cast<int>(socket));
    }
}

bool NetOwnAddress(char* out, size_t bytes, int* error)
{
    if (error != nullptr) {
        *error = 0;
    }
    if (out == nullptr || bytes == 0) {
        return false;
    }
    out[0] = '\0';
    // The buffer is zeroed and gethostname is offered one byte less, so the name stays terminated
    // even if it is cut short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        if (error != nullptr) {
            *error = errno;
        }
        return false;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // getaddrinfo returns its own EAI_ codes, so *error holds one of those here but an errno value
    // when gethostname fails.
    const int result = getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0 || found == nullptr) {
        if (error != nullptr) {
            *error = result != 0 ? result : EAI_NONAME;
        }
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    const bool ok = inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr,
                              text, sizeof text) != nullptr;
    freeaddrinfo(found);
    if (!ok) {
        if (error != nullptr) {
            *error = errno;
        }
        return false;
    }
    size_t n = 0;
    // Stops one short of bytes to leave room for the terminator: with bytes = 5, at most 4
    // characters are copied.
    for (; text[n] != '\0' && n + 1 < bytes; ++n) {
        out[n] = text[n];
    }
    out[n] = '\0';
    return true;
}

NetSocket NetDatagramOpen(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    // Several hosts of one machine share the search port (each hears the
    // broadcast), whichever way another program asked to share it.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#ifdef SO_REUSEPORT
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
#endif
    // Without SO_BROADCAST the system refuses a send to a broadcast address.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

bool NetDatagramSend(NetSocket socket, uint32_t address, uint16_t port, const void* data,
                     size_t size)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    return sendto(static_cast<int>(socket), data, size, 0, reinterpret_cast<sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(size);
}

// MSG_DONTWAIT makes an empty queue return -1 instead of blocking. An empty datagram returns 0,
// and one larger than the buffer is cut to size. address and port must not be null and are written
// only on success.
int NetDatagramReceive(NetSocket socket, void* buffer, size_t size, uint32_t* address,
                       uint16_t* port)
{
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    const ssize_t got = recvfrom(static_cast<int>(socket), buffer, size, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) {
        return -1;
    }
    *address = ntohl(from.sin_addr.s_addr);
    *port = ntohs(from.sin_port);
    return static_cast<int>(got);
}

std::vector<uint32_t> NetBroadcastAddresses()
{
    std::vector<uint32_t> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
            if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET ||
                (at->ifa_flags & IFF_UP) == 0 || at->ifa_netmask == nullptr) {
                continue;
            }
            const uint32_t own =
                ntohl(reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr.s_addr);
            const uint32_t mask =
                ntohl(reinterpret_cast<sockaddr_in*>(at->ifa_netmask)->sin_addr.s_addr);
            // Sets every host bit of the interface's address: 0x0A000105 with mask 0xFFFFFF00
            // gives 0x0A0001FF.
            const uint32_t broadcast = own | ~mask;
            if (std::find(found.begin(), found.end(), broadcast) == found.end()) {
                found.push_back(broadcast);
            }
        }
        freeifaddrs(list);
    }
    const uint32_t loopback = 0x7FFFFFFFu; // 127.255.255.255
    // Added even when getifaddrs fails, so the result is never empty. The usual loopback
    // interface, 0x7F000001 with mask 0xFF000000, already gives this value, hence the check.
    if (std::find(found.begin(), found.end(), loopback) == found.end()) {
        found.push_back(loopback);
    }
    return found;
}

// The longest text, four numbers of three digits with three dots, is 15 characters and fills the
// 16 bytes with its terminator.
void NetFormatAddress(uint32_t address, char out[16])
{
    std::snprintf(out, 16, "%u.%u.%u.%u", (address >> 24) & 255u, (address >> 16) & 255u,
                  (address >> 8) & 255u, address & 255u);
}

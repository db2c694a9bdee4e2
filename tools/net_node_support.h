// What the network test nodes share: their reports on standard output (one
// line each, flushed, whole even when two threads report at once), the CRC
// they print for messages and files, and the options both modes take.
#pragma once

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/direct_play.h"
#include "tests/support/file_bytes.h"

const int kNodeSearchIntervalMs = 250; // as the program's search timer

inline std::mutex& NodeOutputLock()
{
    static std::mutex lock;
    return lock;
}

inline void Report(const char* format, ...)
{
    std::lock_guard<std::mutex> hold(NodeOutputLock());
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

// CRC-32 (IEEE, reflected), as zlib's crc32.
inline uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline uint32_t Crc32(const std::vector<uint8_t>& data)
{
    return Crc32(data.data(), data.size());
}

struct FirstSessionSearch {
    bool found = false;
    DpSessionDesc desc = {};
};

inline bool TakeFirstSession(const DpSessionDesc* desc, uint32_t*, uint32_t flags, void* context)
{
    if ((flags & DPESC_TIMEDOUT) != 0) {
        return false;
    }
    auto* search = static_cast<FirstSessionSearch*>(context);
    search->found = true;
    search->desc = *desc;
    return false;
}

// Searches as the program does, a pass every kNodeSearchIntervalMs, for a
// session of the application until one shows (then the search is stopped and
// true returned with its description) or searchMs have passed (false).
inline bool SearchFirstSession(DirectPlay* dp, const DpGuid& application, int searchMs,
                               DpSessionDesc* found)
{
    DpSessionDesc filter = {};
    filter.dwSize = kDpSessionDescSize;
    filter.guidApplication = application;
    FirstSessionSearch search;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        dp->EnumSessions(filter, 0, TakeFirstSession, &search,
                         DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC);
        if (search.found) {
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(searchMs)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kNodeSearchIntervalMs));
    }
    dp->EnumSessions(filter, 0, TakeFirstSession, &search, DPENUMSESSIONS_STOPASYNC);
    *found = search.desc;
    return true;
}

// The options of both modes: "host" or "join", then --NAME VALUE pairs.
struct CommonNodeOptions {
    std::string mode;
    std::string address;
    int port = -1;
    uint32_t maxPlayers = 4;
    std::string player = "node";
    int searchMs = 10000;
};

// Parses argv into options; a name the common options do not know goes to
// extra(name, value), which returns false for one the node does not know
// either. false: a wrong mode, an unknown name or a name without a value.
template <typename Extra>
bool ParseNodeOptions(int argc, char** argv, CommonNodeOptions* options, Extra extra)
{
    if (argc < 2) {
        return false;
    }
    options->mode = argv[1];
    if (options->mode != "host" && options->mode != "join") {
        return false;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--port") {
            options->port = atoi(value);
        } else if (name == "--address") {
            options->address = value;
        } else if (name == "--max") {
            options->maxPlayers = static_cast<uint32_t>(atoi(value));
        } else if (name == "--player") {
            options->player = value;
        } else if (name == "--search-ms") {
            options->searchMs = atoi(value);
        } else if (!extra(name, value)) {
            return false;
        }
    }
    return (argc % 2) == 0;
}

// Seeds of the file-transfer target: whole transfers as the receive thread
// sees them, every message with its 16-bit length before it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "net/file_transfer.h"
#include "net/wire_protocol.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Gives back an empty stream when the plan is refused, which Write then reports as failure.
// shortBlock is the index of the block to cut, -1 for none.
Bytes TransferStream(uint16_t kind, const Bytes& image, int shortBlock, bool extraBlock)
{
    Bytes stream;
    FileTransferPlan plan;
    if (!PrepareFileTransfer(1, kind, image.data(), image.size(), &plan))
        return stream;
    // The length goes low byte first: a 300-byte message (0x012C) is preceded by 2C 01.
    auto add = [&stream](const uint8_t* message, size_t size) {
        stream.push_back(static_cast<uint8_t>(size));
        stream.push_back(static_cast<uint8_t>(size >> 8));
        stream.insert(stream.end(), message, message + size);
    };
    // One buffer serves all messages, as add copies each out before the next is packed.
    std::vector<uint8_t> message(kNetMessageMaxBytes);
    add(message.data(), PackFileTransferHeader(plan.header, message.data()));
    for (uint32_t i = 0; i < plan.header.blockCount; ++i) {
        size_t size = PackFileBlock(plan, i, message.data());
        // Cut before add, so the length prefix matches the shortened message and the following
        // messages still line up.
        if (static_cast<int>(i) == shortBlock)
            size -= 100;
        add(message.data(), size);
    }
    if (extraBlock)
        add(message.data(), PackFileBlock(plan, plan.header.blockCount - 1, message.data()));
    return stream;
}

bool Write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && out.good();
}

} // namespace

bool WriteTransferSeeds(const fs::path& folder, const Bytes& map, const Bytes& game)
{
    fs::create_directories(folder);
    Bytes noisy(kFileMapBytes);
    // A fixed start makes the same noise on each run; the unsigned product wraps. The first step
    // gives 2644521496, whose bits 16 to 23 make the byte 160.
    uint32_t seed = 12345;
    for (uint8_t& byte : noisy) {
        seed = seed * 214013 + 2531011;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    // The first failure stops the chain, leaving later seeds unwritten. The cut at index 2 needs a
    // game of at least three blocks to take effect.
    return Write(folder / "map", TransferStream(kTransferKindMap, map, -1, false)) &&
           Write(folder / "game", TransferStream(kTransferKindSavedGame, game, -1, false)) &&
           Write(folder / "raw-map", TransferStream(kTransferKindMap, noisy, -1, false)) &&
           Write(folder / "short-block", TransferStream(kTransferKindSavedGame, game, 2, false)) &&
           Write(folder / "extra-block", TransferStream(kTransferKindMap, noisy, -1, true));
}

// Fuzz target of a received file's reassembly. The input is a stream of
// messages, each as a 16-bit little-endian length and that many bytes; a
// message whose id reads 13 goes to the header handler, every other to the
// block handler, as the receive thread hands them over. Whatever arrives,
// the receiver's buffer is exactly block count × block length, the next
// index never passes the count, and a complete file decodes only to its
// kind's exact image size (and, read as word-mode code, stays within it).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/file_transfer.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckReceiver(const FileTransferRecord& receiver)
{
    if (!receiver.active) {
        Require(receiver.buffer.empty());
        return;
    }
    const FileTransferHeader& header = receiver.header;
    Require(header.blockLength == kNetFileBlockBytes);
    Require(header.blockCount >= 1 && header.blockCount <= kFileMaxBlocks);
    Require(receiver.buffer.size() == size_t(header.blockCount) * header.blockLength);
    Require(receiver.nextIndex <= header.blockCount);
    Require(IsFileReceiveComplete(receiver) == (receiver.nextIndex == header.blockCount));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileTransferRecord receiver;
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        if (length > size - at)
            length = size - at;
        const uint8_t* message = data + at;
        at += length;
        bool header = length >= 4 && message[0] == 13 && message[1] == 0 && message[2] == 0 &&
                      message[3] == 0;
        FileReceiveResult result = header ? BeginFileReceive(&receiver, message, length)
                                          : AcceptFileBlock(&receiver, message, length);
        Require(result >= kFileReceiveOk && result <= kFileReceiveShortBlock);
        if (header && result != kFileReceiveOk)
            Require(!receiver.active);
        CheckReceiver(receiver);
        if (result == kFileReceiveComplete) {
            const uint32_t imageBytes = TransferKindImageBytes(receiver.header.kind);
            Require(imageBytes != 0);
            std::vector<uint8_t> image(imageBytes);
            DecodeReceivedFile(receiver, image.data(), image.size());
            // The same payload read as word-mode code: never past an
            // exactly sized output (no header carries that mode).
            std::unique_ptr<uint8_t[]> words(new uint8_t[imageBytes]);
            size_t written = 0;
            RleDecode(words.get(), imageBytes / 2, receiver.buffer.data(), kRleModeWord,
                      receiver.header.totalSize / 2, &written);
            Require(written <= imageBytes / 2);
        }
    }
    FreeFileReceive(&receiver);
    Require(!receiver.active && receiver.buffer.empty());
    return 0;
}

// Run-length code and file transfer records (see file_transfer.h).
#include "net/file_transfer.h"

#include <cstring>

namespace {

// Longest run one count byte holds before the run is cut; a longer run is
// written as "v v 253" and goes on as a new run of the remaining length.
constexpr size_t kRunCut = 255;
// The smallest run that is cut, 255, leaves 255 - 253 = 2, so the remainder is still a run that
// can be written as a value pair with a count.
constexpr size_t kRunPiece = 253;
constexpr size_t kWordRunMax = 65535;
constexpr size_t kWordRunPiece = 65534;

// Fallback of both encoders: it overwrites any partial code in out from the start with the plain
// input. The result 0 tells the caller that no code was made, so out must have room for n bytes
// even when the code would be shorter.
size_t RawCopy(uint8_t* out, const uint8_t* in, size_t n)
{
    if (n > 0)
        std::memcpy(out, in, n);
    return 0;
}

// Builds the word from single bytes, so neither the machine's byte order nor the alignment of p
// matters: bytes 0x34 0x12 give 0x1234.
uint16_t ReadWord(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void WriteWord(uint8_t* p, uint16_t w)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
}

// Word mode: the byte mode's code over little-endian 16-bit words, with a
// 16-bit count. The code's size is in bytes and must stay below n, as in
// byte mode. An odd n leaves a byte no word holds: the input goes raw.
size_t RleEncodeWords(uint8_t* out, const uint8_t* in, size_t n)
{
    if (n % 2 != 0)
        return RawCopy(out, in, n);
    const size_t words = n / 2;
    size_t pos = 0;
    auto put = [&](uint16_t w) {
        // Keeps the code strictly shorter than the input: a word that would bring it to n bytes or
        // beyond is refused, and the caller then falls back to the raw copy.
        if (pos + 2 >= n)
            return false;
        WriteWord(out + pos, w);
        pos += 2;
        return true;
    };
    size_t i = 0;
    while (i < words) {
        const uint16_t w = ReadWord(in + 2 * i);
        size_t run = 1;
        while (i + run < words && ReadWord(in + 2 * (i + run)) == w)
            ++run;
        i += run;
        if (run == 1) {
            if (!put(w))
                return RawCopy(out, in, n);
            continue;
        }
        // A count word holds up to 65535; a longer run goes on as a new one
        // of at least 2 words.
        while (run > kWordRunMax) {
            if (!put(w) || !put(w) || !put(static_cast<uint16_t>(kWordRunPiece)))
                return RawCopy(out, in, n);
            // A run of 65536 words becomes "w w 65534" and leaves 2, which the code after the loop
            // writes as "w w 2".
            run -= kWordRunPiece;
        }
        if (!put(w) || !put(w) || !put(static_cast<uint16_t>(run)))
            return RawCopy(out, in, n);
    }
    // The result counts bytes, while RleDecodeWords takes its input length in words, so it has to
    // be halved before decoding.
    return pos;
}

// Word mode: n input words into out (capacity words); *written counts words.
RleDecodeResult RleDecodeWords(uint8_t* out, size_t capacity, const uint8_t* in, size_t n,
                               size_t* written)
{
    size_t pos = 0;
    size_t i = 0;
    auto put = [&](uint16_t w, size_t k) {
        for (size_t j = 0; j < k; ++j)
            WriteWord(out + 2 * (pos + j), w);
        pos += k;
    };
    while (i < n) {
        const uint16_t w = ReadWord(in + 2 * i++);
        if (pos >= capacity) {
            *written = pos;
            return kRleDecodeOverflow;
        }
        put(w, 1);
        // An equal neighbour always announces a count word. That is why the encoder writes a count
        // even for a run of two.
        if (i < n && ReadWord(in + 2 * i) == w) {
            if (i + 1 >= n) {
                *written = pos;
                return kRleDecodeTruncated;
            }
            const size_t count = ReadWord(in + 2 * (i + 1));
            i += 2;
            const size_t more = count > 1 ? count - 1 : 0;
            // Compares against the space left instead of adding to pos. The subtraction cannot
            // wrap, because the check before the first put ensured pos was below capacity.
            if (more > capacity - pos) {
                put(w, capacity - pos);
                *written = pos;
                return kRleDecodeOverflow;
            }
            put(w, more);
        }
    }
    *written = pos;
    return kRleDecodeOk;
}

} // namespace

// Returns the code's length, or 0 when out holds the raw input because the code would not be
// shorter, or because the mode is neither byte nor word. With a null pointer or n of 0 it also
// returns 0 but writes nothing. The buffers must not overlap, and out needs n bytes.
size_t RleEncode(uint8_t* out, const uint8_t* in, int mode, size_t n)
{
    if (!out || !in || n == 0)
        return 0;
    if (mode == kRleModeWord)
        return RleEncodeWords(out, in, n);
    if (mode != kRleModeByte)
        return RawCopy(out, in, n);
    size_t pos = 0;
    // Writes k bytes, or reports that the code would reach n bytes.
    auto put = [&](const uint8_t* bytes, size_t k) {
        if (pos + k >= n)
            return false;
        std::memcpy(out + pos, bytes, k);
        pos += k;
        return true;
    };
    size_t i = 0;
    while (i < n) {
        const uint8_t v = in[i];
        size_t run = 1;
        while (i + run < n && in[i + run] == v)
            ++run;
        i += run;
        // A lone value costs one byte and a run costs three, so a run of two grows by a byte;
        // input with few longer runs ends up as the raw copy.
        if (run == 1) {
            if (!put(&v, 1))
                return RawCopy(out, in, n);
            continue;
        }
        // A run of 600 goes out as "v v 253", "v v 253", "v v 94". The loop stops below 255, and
        // the rest is at least 2, so the tail is always a valid triple.
        while (run >= kRunCut) {
            const uint8_t piece[3] = {v, v, static_cast<uint8_t>(kRunPiece)};
            if (!put(piece, 3))
                return RawCopy(out, in, n);
            run -= kRunPiece;
        }
        const uint8_t tail[3] = {v, v, static_cast<uint8_t>(run)};
        if (!put(tail, 3))
            return RawCopy(out, in, n);
    }
    return pos;
}

// Capacity, n and *written are in bytes for the raw and byte modes, but in 16-bit words for word
// mode. On overflow or truncation in the run-length modes, out keeps what was decoded so far and
// *written tells how much; a raw input that does not fit writes nothing.
RleDecodeResult RleDecode(uint8_t* out, size_t capacity, const uint8_t* in, int mode, size_t n,
                          size_t* written)
{
    *written = 0;
    if (!out || !in)
        return n == 0 ? kRleDecodeOk : kRleDecodeOverflow;
    if (mode == kRleModeRaw) {
        if (n > capacity)
            return kRleDecodeOverflow;
        std::memcpy(out, in, n);
        *written = n;
        return kRleDecodeOk;
    }
    if (mode == kRleModeWord)
        return RleDecodeWords(out, capacity, in, n, written);
    if (mode != kRleModeByte)
        return kRleDecodeBadMode;
    size_t pos = 0;
    size_t i = 0;
    while (i < n) {
        const uint8_t v = in[i++];
        if (pos >= capacity) {
            *written = pos;
            return kRleDecodeOverflow;
        }
        out[pos++] = v;
        // The first value is already out when the pair is recognised, so the count only adds the
        // rest: 5 5 3 7 writes 5, then two more for the count 3, then 7.
        if (i < n && in[i] == v) {
            // The pair has no count byte behind it, so the input was cut off in the middle of a
            // triple.
            if (i + 1 >= n) {
                *written = pos;
                return kRleDecodeTruncated;
            }
            const size_t count = in[i + 1];
            i += 2;
            // Counts of 0 and 1 add nothing, which also keeps count - 1 from wrapping around at 0.
            const size_t more = count > 1 ? count - 1 : 0;
            if (more > capacity - pos) {
                std::memset(out + pos, v, capacity - pos);
                *written = capacity;
                return kRleDecodeOverflow;
            }
            std::memset(out + pos, v, more);
            pos += more;
        }
    }
    *written = pos;
    return kRleDecodeOk;
}

// Success needs an exact fit: an image that decodes without error but comes out shorter than
// expectedSize is refused too. On failure out may already be partly overwritten.
bool DecodeFileImage(uint8_t* out, size_t expectedSize, const uint8_t* in, int mode, size_t n)
{
    size_t written = 0;
    return RleDecode(out, expectedSize, in, mode, n, &written) == kRleDecodeOk &&
           written == expectedSize;
}

// ---- header ----

uint32_t TransferKindImageBytes(uint16_t kind)
{
    // The 0 for an unknown kind doubles as the refusal that the header check, the sender and the
    // final decode each test for.
    switch (kind) {
    case kTransferKindMap:
        return kFileMapBytes;
    case kTransferKindHandOver:
        return kFileHandOverBytes;
    case kTransferKindSavedGame:
        return kFileSavedGameBytes;
    default:
        return 0;
    }
}

// The fields lie at fixed offsets that UnpackFileTransferHeader mirrors, so a change here must be
// made there as well. The caller provides kFileTransferHeaderBytes of room.
size_t PackFileTransferHeader(const FileTransferHeader& h, uint8_t* out)
{
    WriteNetU32(out, KVCMSG_FILETRANSFER_HEADER);
    WriteNetU32(out + 4, h.senderSlot);
    WriteNetU16(out + 8, h.mode);
    WriteNetU16(out + 10, h.kind);
    WriteNetU32(out + 12, h.totalSize);
    WriteNetU32(out + 16, h.blockLength);
    WriteNetU32(out + 20, h.blockCount);
    WriteNetU32(out + 24, h.ackEachBlock);
    std::memcpy(out + 28, h.name, kNetFileNameBytes);
    return kFileTransferHeaderBytes;
}

// Checks only the size and the message id; the ranges of the fields are left to
// CheckFileTransferHeader. *h is untouched when it returns false.
bool UnpackFileTransferHeader(const uint8_t* m, size_t size, FileTransferHeader* h)
{
    if (!m || size != kFileTransferHeaderBytes || ReadNetU32(m) != KVCMSG_FILETRANSFER_HEADER)
        return false;
    h->senderSlot = ReadNetU32(m + 4);
    h->mode = ReadNetU16(m + 8);
    h->kind = ReadNetU16(m + 10);
    h->totalSize = ReadNetU32(m + 12);
    h->blockLength = ReadNetU32(m + 16);
    h->blockCount = ReadNetU32(m + 20);
    h->ackEachBlock = ReadNetU32(m + 24);
    std::memcpy(h->name, m + 28, kNetFileNameBytes);
    return true;
}

NetMessageCheck CheckFileTransferHeader(const FileTransferHeader& h)
{
    if (h.senderSlot >= kNetSlotCount)
        return kNetCheckBadSlot;
    const uint32_t image = TransferKindImageBytes(h.kind);
    if (image == 0 || (h.mode != kRleModeByte && h.mode != kRleModeRaw) || h.ackEachBlock > 1)
        return kNetCheckBadValue;
    if (h.totalSize == 0 || h.totalSize > image)
        return kNetCheckBadCount;
    // Raw data must be exactly the image's size, while run-length data must be smaller, since
    // RleEncode gives up once the code would reach the input's length.
    if (h.mode == kRleModeRaw ? h.totalSize != image : h.totalSize == image)
        return kNetCheckBadCount;
    // The block count is the size rounded up: 1000 bytes in blocks of 400 would need (1000 + 399)
    // / 400 = 3. Testing blockLength first keeps a zero from reaching the division.
    if (h.blockLength != kNetFileBlockBytes ||
        h.blockCount != (h.totalSize + h.blockLength - 1) / h.blockLength)
        return kNetCheckBadCount;
    // The name must end within its fixed field, so later code can read it as a C string without
    // running past the array.
    if (!std::memchr(h.name, '\0', sizeof h.name))
        return kNetCheckBadText;
    return kNetCheckOk;
}

// ---- sending ----

bool PrepareFileTransfer(uint32_t senderSlot, uint16_t kind, const uint8_t* image, size_t size,
                         FileTransferPlan* plan)
{
    if (!image || TransferKindImageBytes(kind) == 0 || size != TransferKindImageBytes(kind))
        return false;
    plan->header = {};
    plan->header.senderSlot = senderSlot;
    plan->header.kind = kind;
    // Sized for the whole image because RleEncode may fall back to a full raw copy; the buffer is
    // cut down only when the code came out shorter.
    plan->payload.assign(size, 0);
    size_t coded = RleEncode(plan->payload.data(), image, kRleModeByte, size);
    if (coded == 0) {
        // Does not shrink: the raw copy travels, and the header says so.
        plan->header.mode = kRleModeRaw;
        coded = size;
    } else {
        plan->header.mode = kRleModeByte;
        plan->payload.resize(coded);
    }
    plan->header.totalSize = static_cast<uint32_t>(coded);
    plan->header.blockLength = kNetFileBlockBytes;
    plan->header.blockCount =
        static_cast<uint32_t>((coded + kNetFileBlockBytes - 1) / kNetFileBlockBytes);
    return true;
}

void PackFileBlockHeader(const FileBlockHeader& header, uint8_t* out)
{
    WriteNetU32(out, header.id);
    WriteNetU32(out + 4, header.reserved);
    WriteNetU32(out + 8, header.index);
    WriteNetU32(out + 12, header.blockLength);
}

FileBlockHeader UnpackFileBlockHeader(const uint8_t* message)
{
    return FileBlockHeader{ReadNetU32(message), ReadNetU32(message + 4), ReadNetU32(message + 8),
                           ReadNetU32(message + 12)};
}

// Each block has the full length on the wire. With 1000 payload bytes and blocks of 400, index 2
// starts at 800, copies the remaining 200 and pads 200 zeros. Returns 0, with nothing written, for
// an index past the last block.
size_t PackFileBlock(const FileTransferPlan& plan, uint32_t index, uint8_t* out)
{
    const FileTransferHeader& h = plan.header;
    if (index >= h.blockCount || h.blockLength > kNetFileBlockBytes)
        return 0;
    PackFileBlockHeader(FileBlockHeader{KVCMSG_FILETRANSFER_DATA, 0, index, h.blockLength}, out);
    const size_t start = static_cast<size_t>(index) * h.blockLength;
    const size_t available = plan.payload.size() - start;
    const size_t take = available < h.blockLength ? available : h.blockLength;
    uint8_t* data = out + kNetFileBlockHeaderBytes;
    std::memcpy(data, plan.payload.data() + start, take);
    std::memset(data + take, 0, h.blockLength - take);
    return kNetFileBlockHeaderBytes + h.blockLength;
}

// ---- receiving ----

void FreeFileReceive(FileTransferRecord* receiver)
{
    receiver->active = false;
    receiver->header = {};
    receiver->nextIndex = 0;
    receiver->lastIndex = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity
    // allocated.
    std::vector<uint8_t>().swap(receiver->buffer);
}

FileReceiveResult BeginFileReceive(FileTransferRecord* receiver, const uint8_t* message,
                                   size_t size)
{
    // Runs before the message is looked at, so even a rejected header ends whatever transfer the
    // record held.
    FreeFileReceive(receiver);
    FileTransferHeader header;
    if (CheckNetMessage(message, size) != kNetCheckOk ||
        !UnpackFileTransferHeader(message, size, &header))
        return kFileReceiveBadMessage;
    receiver->header = header;
    // Room for whole blocks rather than totalSize, because the last block arrives with its
    // padding.
    receiver->buffer.assign(static_cast<size_t>(header.blockCount) * header.blockLength, 0);
    receiver->active = true;
    return kFileReceiveOk;
}

// Takes blocks strictly in order, and a refused block leaves the record as it was. A duplicate has
// an index below nextIndex and is reported as out of order; once the last block is in, any further
// well-formed block counts as extra.
FileReceiveResult AcceptFileBlock(FileTransferRecord* receiver, const uint8_t* message, size_t size)
{
    if (!receiver->active)
        return kFileReceiveNoTransfer;
    if (!message || size < kNetFileBlockHeaderBytes)
        return kFileReceiveBadMessage;
    const FileBlockHeader block = UnpackFileBlockHeader(message);
    if (block.id != KVCMSG_FILETRANSFER_DATA ||
        block.blockLength != size - kNetFileBlockHeaderBytes)
        return kFileReceiveBadMessage;
    const uint32_t index = block.index;
    const uint32_t length = block.blockLength;
    if (receiver->nextIndex >= receiver->header.blockCount)
        return kFileReceiveExtraBlock;
    if (index != receiver->nextIndex)
        return index >= receiver->header.blockCount ? kFileReceiveExtraBlock
                                                    : kFileReceiveOutOfOrder;
    if (length != receiver->header.blockLength)
        return kFileReceiveShortBlock;
    // The copy stays inside the buffer: index is below blockCount and length equals the header's
    // blockLength, the two factors the buffer was sized by.
    std::memcpy(receiver->buffer.data() + static_cast<size_t>(index) * length,
                message + kNetFileBlockHeaderBytes, length);
    receiver->lastIndex = index;
    ++receiver->nextIndex;
    return IsFileReceiveComplete(*receiver) ? kFileReceiveComplete : kFileReceiveOk;
}

bool IsFileReceiveComplete(const FileTransferRecord& receiver)
{
    // The active test matters because a freed record has nextIndex 0 and a reset header, which
    // must not pass for a finished transfer.
    return receiver.active && receiver.nextIndex == receiver.header.blockCount;
}

bool DecodeReceivedFile(const FileTransferRecord& receiver, uint8_t* out, size_t outSize)
{
    if (!IsFileReceiveComplete(receiver))
        return false;
    const size_t expected = TransferKindImageBytes(receiver.header.kind);
    if (expected == 0 || outSize < expected || receiver.header.totalSize > receiver.buffer.size())
        return false;
    // Passes totalSize and not the buffer's size, so the zero padding of the last block is not
    // decoded as data.
    return DecodeFileImage(out, expected, receiver.buffer.data(), receiver.header.mode,
                           receiver.header.totalSize);
}

// ---- acknowledgements ----

void ResetFileAcks(FileAckState* acks)
{
    *acks = {};
}

// Returns true once each guest in usedSlots is done. With bits 0, 1 and 3 set, slots 1 and 3 must
// have finished; slot 0 is not waited for. A slot out of range records nothing but still gets the
// current answer, and with no guests that answer is true.
bool RecordFileAck(FileAckState* acks, uint32_t slot, uint32_t blocksLeft, uint32_t usedSlots)
{
    if (slot >= 1 && slot < kNetSlotCount) {
        acks->blocksLeft[slot] = blocksLeft;
        // done is only ever set here, so a later count for the same slot does not undo it;
        // ResetFileAcks clears it.
        if (blocksLeft == kNetBlocksComplete)
            acks->done[slot] = true;
    }
    for (uint32_t guest = 1; guest < kNetSlotCount; ++guest)
        if ((usedSlots >> guest & 1) && !acks->done[guest])
            return false;
    return true;
}

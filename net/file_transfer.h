// Moving a map or saved-game image over the wire: the game's run-length code,
// the transfer header (message 13), the blocks (message 14) on the sending
// side, and the receiver's record that collects them.
//
// Safety choices of this program's transfer:
// - the header says how the payload is coded (sub-kind field: 0 run-length,
//   2 raw), so an image that does not shrink travels raw instead of as an
//   empty file;
// - a header is checked whole (kind, sizes, block length and count, mode,
//   name) before anything is allocated;
// - blocks must come in order, full length, and no more than announced;
// - the decoder never writes past its output and a decoded image of any size
//   but the expected one is a failure the caller reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/wire_protocol.h"

// ---- run-length code --------------------------------------------------------
enum : int {
    kRleModeByte = 0,
    kRleModeWord = 1, // nothing sends a file in it
    kRleModeRaw = 2,
};

// Byte mode: a literal byte; a repeated byte is written twice and followed
// by its run length (2 to 254); a run of 255 or more is cut as "v v 253" and
// goes on as a new run of at least 2 ("v v 253 v v 47" for 300 bytes). out
// has room for n bytes. When the code would reach n bytes (it does not
// shrink) the input is copied raw into out and the result is 0; otherwise the
// result is the coded size.
// Word mode: the same over n / 2 little-endian 16-bit words, with a 16-bit
// count and no cut below 65536 words; the result is in bytes. An odd n is
// copied raw (result 0): no word holds its last byte.
// Any other mode is the raw copy with 0.
size_t RleEncode(uint8_t* out, const uint8_t* in, int mode, size_t n);

enum RleDecodeResult : int {
    kRleDecodeOk = 0,
    kRleDecodeOverflow,  // the code holds more bytes than the output's capacity
    kRleDecodeTruncated, // a run ("v v") without its count byte
    kRleDecodeBadMode,
};

// Decodes n input bytes into out (capacity bytes); *written gets the bytes
// written. Byte mode: each literal is written; when the next byte equals it,
// the byte after is a count c and c - 1 more copies follow (0 or 1: none).
// Raw mode copies n bytes. Word mode is byte mode over little-endian 16-bit
// words with a 16-bit count: there n and capacity count words, and so does
// *written. Nothing is written past capacity.
RleDecodeResult RleDecode(uint8_t* out, size_t capacity, const uint8_t* in, int mode, size_t n,
                          size_t* written);

// Decodes an image that must come out exactly expectedSize bytes long.
bool DecodeFileImage(uint8_t* out, size_t expectedSize, const uint8_t* in, int mode, size_t n);

// ---- the transfer header ----------------------------------------------------
enum : uint16_t {
    kTransferKindMap = 1,
    kTransferKindWait = 2,     // an acknowledgement that ends a transfer wait
    kTransferKindHandOver = 3, // the 2-byte record of the turn hand-over
    kTransferKindSavedGame = 4,
};

enum : uint32_t {
    kFileMapBytes = 41870,
    kFileSavedGameBytes = 64778,
    kFileHandOverBytes = 2,
    kFileTransferHeaderBytes = 61,
    kFileMaxBlocks = (kFileSavedGameBytes + kNetFileBlockBytes - 1) / kNetFileBlockBytes,
};

struct FileTransferHeader {
    uint32_t senderSlot;
    uint16_t mode;      // sub-kind: kRleModeByte or kRleModeRaw
    uint16_t kind;      // kFileKind*
    uint32_t totalSize; // payload bytes (coded, or raw)
    uint32_t blockLength;
    uint32_t blockCount; // totalSize / blockLength rounded up
    uint32_t ackEachBlock;
    char name[kNetFileNameBytes];
};

// Image size of a kind; 0 for a kind that does not travel.
uint32_t TransferKindImageBytes(uint16_t kind);

size_t PackFileTransferHeader(const FileTransferHeader& header, uint8_t* out); // 61 bytes
bool UnpackFileTransferHeader(const uint8_t* message, size_t size, FileTransferHeader* out);

// A header is sound when: the kind travels; the mode is byte or raw; the
// payload is 1 byte or more and no larger than the kind's image (exactly the
// image size when raw; shorter when coded); blocks are kNetFileBlockBytes and
// their count is the payload rounded up; the flag is 0 or 1; the name ends
// within its field.
NetMessageCheck CheckFileTransferHeader(const FileTransferHeader& header);

// ---- sending ----------------------------------------------------------------
// An image made ready to send: the header and the payload, coded when that
// shrinks it, else raw (and the header says so).
struct FileTransferPlan {
    FileTransferHeader header;
    std::vector<uint8_t> payload;
};

// false for a kind that does not travel or an image of the wrong size.
bool PrepareFileTransfer(uint32_t senderSlot, uint16_t kind, const uint8_t* image, size_t size,
                         FileTransferPlan* plan);

// The first kNetFileBlockHeaderBytes (16) of message 14; block-length bytes of
// data follow.
struct FileBlockHeader {
    uint32_t id;       // KVCMSG_FILETRANSFER_DATA
    uint32_t reserved; // 0
    uint32_t index;    // from 0
    uint32_t blockLength;
};
void PackFileBlockHeader(const FileBlockHeader& header, uint8_t* out);
FileBlockHeader UnpackFileBlockHeader(const uint8_t* message);

// Message 14 of one block: {14, 0, index, block length} and block-length
// bytes, the part past the payload's end zero. out has room for
// kNetMessageMaxBytes. 0 for an index past the last block.
size_t PackFileBlock(const FileTransferPlan& plan, uint32_t index, uint8_t* out);

// ---- receiving --------------------------------------------------------------
enum FileReceiveResult : int {
    kFileReceiveOk = 0,     // block stored, more to come
    kFileReceiveComplete,   // the last block stored
    kFileReceiveNoTransfer, // a block without a header
    kFileReceiveBadMessage, // not a sound header or block message
    kFileReceiveOutOfOrder, // an index other than the next one
    kFileReceiveExtraBlock, // a block after the last one
    kFileReceiveShortBlock, // a block length other than the header's
};

// The receiver's record of the file being received. One at a time: a new
// header drops the previous one.
struct FileTransferRecord {
    bool active = false;
    FileTransferHeader header = {};
    uint32_t nextIndex = 0;      // index of the block expected next
    uint32_t lastIndex = 0;      // index of the last block stored
    std::vector<uint8_t> buffer; // blockCount * blockLength bytes
};

// Message 13: checks the header and only then allocates. Any refusal leaves
// the receiver empty.
FileReceiveResult BeginFileReceive(FileTransferRecord* receiver, const uint8_t* message,
                                   size_t size);
// Message 14: appends the next block.
FileReceiveResult AcceptFileBlock(FileTransferRecord* receiver, const uint8_t* message,
                                  size_t size);
bool IsFileReceiveComplete(const FileTransferRecord& receiver);
// The complete file decoded into out, which must come out exactly the kind's
// image size (out has room for it). false on any failure.
bool DecodeReceivedFile(const FileTransferRecord& receiver, uint8_t* out, size_t outSize);
void FreeFileReceive(FileTransferRecord* receiver);

// ---- acknowledgements (host) -------------------------------------------------
// What each guest has reported of the file the host sent last (message 16).
struct FileAckState {
    uint32_t blocksLeft[kNetSlotCount];
    bool done[kNetSlotCount];
};

void ResetFileAcks(FileAckState* acks);

// Records one guest's report (slot 1 to 3, checked by the caller). A slot
// counts as done only with the complete-file value, and once however often
// it answers. true when every used guest slot (bit n of usedSlots for slot
// n) is done.
bool RecordFileAck(FileAckState* acks, uint32_t slot, uint32_t blocksLeft, uint32_t usedSlots);

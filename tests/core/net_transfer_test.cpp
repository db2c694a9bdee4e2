// File transfer: the run-length code (worked examples, round trips, the
// decoder's bounds), the transfer header checks, the blocks on the sending
// side and the receiver's refusal of short, extra and out-of-order blocks.
#include "net/file_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RunOf(uint8_t v, size_t n)
{
    return Bytes(n, v);
}

// Encodes in byte mode into a buffer just as large as the input, so the encoder gets no extra
// room. *result keeps the encoder's own answer: 0 means that the input was copied raw and the
// whole buffer counts, while a positive value is the code's length, to which the buffer is cut.
Bytes Encode(const Bytes& in, size_t* result)
{
    Bytes out(in.size(), 0xEE);
    *result = RleEncode(out.data(), in.data(), kRleModeByte, in.size());
    out.resize(*result == 0 ? in.size() : *result);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(NetTransferTest, WorkedExamples)
{
    const uint8_t v = 0x5A;
    struct Case {
        Bytes in, code;
    };
    // A run is coded as its byte twice and then the run's whole length, those two bytes included:
    // four 0x41 become 41 41 04. A run of 254 still fits one group. The longer ones here are cut
    // into groups of 253 with the rest behind them, so 255 gives 253 + 2, 300 gives 253 + 47 and
    // 600 gives 253 + 253 + 94.
    const Case cases[] = {
        {{0x41, 0x41, 0x41, 0x41, 0x42, 0x43}, {0x41, 0x41, 0x04, 0x42, 0x43}},
        {RunOf(v, 300), {v, v, 253, v, v, 47}},
        {RunOf(v, 255), {v, v, 253, v, v, 2}},
        {RunOf(v, 600), {v, v, 253, v, v, 253, v, v, 94}},
        {RunOf(v, 254), {v, v, 254}},
        {RunOf(v, 256), {v, v, 253, v, v, 3}},
        {Concat({{1, 2}, RunOf(3, 10), {4}}), {1, 2, 3, 3, 10, 4}},
    };
    for (const Case& c : cases) {
        size_t result = 0;
        Bytes code = Encode(c.in, &result);
        EXPECT_EQ(result, c.code.size());
        EXPECT_EQ(code, c.code);
        Bytes back(c.in.size(), 0);
        size_t written = 0;
        EXPECT_EQ(
            RleDecode(back.data(), back.size(), code.data(), kRleModeByte, code.size(), &written),
            kRleDecodeOk);
        EXPECT_EQ(written, c.in.size());
        EXPECT_EQ(back, c.in);
    }
}

TEST(NetTransferTest, InputThatDoesNotShrinkIsCopiedRaw)
{
    // A code is used if it is shorter than its input. Three equal bytes would code to three and 1,
    // 2, 3, 3, 3 to five, so neither gains anything, and a pair would grow from two bytes to
    // three.
    const Bytes cases[] = {{0x41, 0x42, 0x43}, {7}, {1, 1}, {1, 1, 1}, {1, 2, 3, 3, 3}};
    for (const Bytes& in : cases) {
        size_t result = 99;
        Bytes out = Encode(in, &result);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(out, in);
    }
    // Four equal bytes shrink to three.
    size_t result = 0;
    EXPECT_EQ(Encode({9, 9, 9, 9}, &result), (Bytes{9, 9, 4}));
}

// Pseudo-images alike the game's: long runs of terrain bytes with scattered
// single bytes and some noise.
Bytes SampleImage(size_t size, uint32_t seed)
{
    Bytes image(size);
    uint32_t state = seed;
    auto next = [&state]() {
        // A linear congruential step. The unsigned 32-bit state wraps by definition, so a seed
        // gives the same image on any platform. Bits 16 to 30 are handed out because the low bits
        // of such a generator repeat after short periods.
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    };
    size_t i = 0;
    while (i < size) {
        // About one pick in three starts a run of 1 to 700 bytes, the others give a single byte.
        // The condition is evaluated before the second next(), which fixes the order of the draws.
        // Runs above 254 make the encoder cut them.
        size_t run = next() % 3 == 0 ? next() % 700 + 1 : 1;
        uint8_t value = static_cast<uint8_t>(next() % 6);
        for (size_t k = 0; k < run && i < size; ++k)
            image[i++] = value;
    }
    return image;
}

TEST(NetTransferTest, ImagesRoundTrip)
{
    for (size_t size : {size_t{kFileMapBytes}, size_t{kFileSavedGameBytes}}) {
        Bytes image = SampleImage(size, static_cast<uint32_t>(size));
        size_t result = 0;
        Bytes code = Encode(image, &result);
        ASSERT_GT(result, 0u);
        ASSERT_LT(result, size);
        Bytes back(size, 0);
        EXPECT_TRUE(DecodeFileImage(back.data(), size, code.data(), kRleModeByte, code.size()));
        EXPECT_EQ(back, image);
        // One byte less room, or one more expected: a failure, never an overrun.
        EXPECT_FALSE(
            DecodeFileImage(back.data(), size - 1, code.data(), kRleModeByte, code.size()));
        // The code still yields size bytes, so this buffer ends up one byte short. DecodeFileImage
        // must treat an image that is not filled as a failure, just like one that overflows.
        Bytes larger(size + 1, 0);
        EXPECT_FALSE(
            DecodeFileImage(larger.data(), size + 1, code.data(), kRleModeByte, code.size()));
    }
}

TEST(NetTransferTest, DecoderBounds)
{
    const uint8_t v = 3;
    struct Case {
        Bytes code;
        size_t capacity;
        RleDecodeResult expected;
        size_t written;
    };
    // The first byte of a pair goes out as a literal before the decoder knows that a run began. So
    // two equal bytes without a count leave 1 written, and the counts 0 and 1, which cover no more
    // than that byte, add nothing: 3, 3, 1, 4 gives 3, 4. A count of 253 against a capacity of 100
    // fills the 100 bytes and then reports the overflow.
    const Case cases[] = {
        {{v, v}, 10, kRleDecodeTruncated, 1}, // run without its count
        {{1, v, v}, 10, kRleDecodeTruncated, 2},
        {{v, v, 253}, 100, kRleDecodeOverflow, 100}, // clamped at capacity
        {{1, 2, 3}, 2, kRleDecodeOverflow, 2},
        {{v, v, 0}, 1, kRleDecodeOk, 1}, // counts 0 and 1 add nothing
        {{v, v, 1, 4}, 2, kRleDecodeOk, 2},
        {{}, 0, kRleDecodeOk, 0},
    };
    for (const Case& c : cases) {
        // Eight guard bytes lie past the capacity told to the decoder. They must keep their fill,
        // in the refused cases too.
        Bytes out(c.capacity + 8, 0xEE);
        // 99 is no expected value in the table, so a decoder that returns early without setting
        // written is caught.
        size_t written = 99;
        EXPECT_EQ(
            RleDecode(out.data(), c.capacity, c.code.data(), kRleModeByte, c.code.size(), &written),
            c.expected);
        EXPECT_EQ(written, c.written);
        for (size_t i = c.capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "written past capacity";
    }
    // A raw copy depends on the lengths alone: four bytes fit a capacity of four and are refused
    // at three. Mode 3 is none of the decoder's modes and must give a result of its own, not a
    // fallback to another mode.
    Bytes raw = {1, 2, 3, 4};
    Bytes out(4, 0);
    size_t written = 0;
    EXPECT_EQ(RleDecode(out.data(), 4, raw.data(), kRleModeRaw, 4, &written), kRleDecodeOk);
    EXPECT_EQ(out, raw);
    EXPECT_EQ(RleDecode(out.data(), 3, raw.data(), kRleModeRaw, 4, &written), kRleDecodeOverflow);
    EXPECT_EQ(RleDecode(out.data(), 4, raw.data(), 3, 4, &written), kRleDecodeBadMode);
}

// Words as their little-endian bytes.
Bytes WordBytes(std::initializer_list<uint16_t> words)
{
    Bytes bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

Bytes WordRun(uint16_t w, size_t n)
{
    Bytes bytes;
    for (size_t i = 0; i < n; ++i) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// Word mode: the byte mode's code over 16-bit words with a 16-bit count,
// runs of any length up to what the count holds; the result of the encoder
// is in bytes, the decoder counts words.
TEST(NetTransferTest, WordModeRoundTrips)
{
    const uint16_t w = 0x1234;
    struct Case {
        const char* what;
        Bytes in, code; // code empty: the input does not shrink (raw, 0)
    };
    // A group costs three words. 65535 is the largest 16-bit count, so 65536 words are cut into
    // 65534 and 2. In the case of alike bytes, 0x0102 lies in memory as 02 01 and its second byte
    // equals the bytes after it; comparing whole words keeps the run of 4, the literal and the run
    // of 5 apart. The odd length has a run of 40 words, yet its 81 bytes are no whole number of
    // words, so it stays raw.
    const Case cases[] = {
        {"run of 4 and two literals", WordBytes({0x4141, 0x4141, 0x4141, 0x4141, 0x4242, 0x4343}),
         WordBytes({0x4141, 0x4141, 4, 0x4242, 0x4343})},
        {"run of 300, no cut", WordRun(w, 300), WordBytes({w, w, 300})},
        {"run of 600", WordRun(w, 600), WordBytes({w, w, 600})},
        {"run of 65535", WordRun(w, 65535), WordBytes({w, w, 65535})},
        {"run of 65536, cut", WordRun(w, 65536), WordBytes({w, w, 65534, w, w, 2})},
        {"bytes alike, words not",
         Concat({WordRun(0x0101, 4), WordBytes({0x0102}), WordRun(0x0101, 5)}),
         WordBytes({0x0101, 0x0101, 4, 0x0102, 0x0101, 0x0101, 5})},
        {"a word run inside", Concat({WordBytes({1, 2}), WordRun(3, 10), WordBytes({4})}),
         WordBytes({1, 2, 3, 3, 10, 4})},
        {"no runs", WordBytes({1, 2, 3}), {}},
        {"odd length", Concat({WordRun(w, 40), {9}}), {}},
        {"one byte", {9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out(c.in.size(), 0xEE);
        const size_t result = RleEncode(out.data(), c.in.data(), kRleModeWord, c.in.size());
        EXPECT_EQ(result, c.code.size());
        if (c.code.empty()) {
            EXPECT_EQ(out, c.in) << "copied raw";
            continue;
        }
        out.resize(result);
        EXPECT_EQ(out, c.code);
        // The encoder's result is in bytes and the decoder counts words, so both lengths are
        // halved: the run of 300 is 600 bytes that code to 6, decoded with a capacity of 300 and a
        // length of 3.
        Bytes back(c.in.size(), 0);
        size_t written = 0;
        EXPECT_EQ(
            RleDecode(back.data(), back.size() / 2, out.data(), kRleModeWord, result / 2, &written),
            kRleDecodeOk);
        EXPECT_EQ(written, c.in.size() / 2);
        EXPECT_EQ(back, c.in);
        EXPECT_TRUE(
            DecodeFileImage(back.data(), c.in.size() / 2, out.data(), kRleModeWord, result / 2));
    }
    // A map-sized image with word runs comes back whole.
    Bytes image(kFileMapBytes);
    // Of seven stretches of 64 bytes the first counts upwards and has no equal neighbouring words.
    // The other six hold the number of their 512-byte block, which gives the encoder its runs.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>((i / 64) % 7 == 0 ? i : (i / 512) & 0xFF);
    Bytes code(image.size());
    const size_t coded = RleEncode(code.data(), image.data(), kRleModeWord, image.size());
    ASSERT_GT(coded, 0u);
    ASSERT_LT(coded, image.size());
    Bytes back(image.size());
    EXPECT_TRUE(
        DecodeFileImage(back.data(), image.size() / 2, code.data(), kRleModeWord, coded / 2));
    EXPECT_EQ(back, image);
}

TEST(NetTransferTest, WordModeDecoderBounds)
{
    const uint16_t w = 7;
    struct Case {
        const char* what;
        Bytes code;
        size_t words; // the code's length in words
        size_t capacity;
        RleDecodeResult expected;
        size_t written;
    };
    // As in byte mode, the first word of a pair goes out before its count is read, hence 1 written
    // for w, w. With the counts 0 and 1 the two pairs leave one word each, 7 and 4, as the decoder
    // begins afresh after a count.
    const Case cases[] = {
        {"run without its count", WordBytes({w, w}), 2, 10, kRleDecodeTruncated, 1},
        {"run crossing the end", WordBytes({1, w, w}), 3, 10, kRleDecodeTruncated, 2},
        // The count's word is there in bytes, but past the words given.
        {"count past the end", WordBytes({w, w, 5}), 2, 10, kRleDecodeTruncated, 1},
        {"run past the capacity", WordBytes({w, w, 60000}), 3, 100, kRleDecodeOverflow, 100},
        {"literals past the capacity", WordBytes({1, 2, 3}), 3, 2, kRleDecodeOverflow, 2},
        {"counts 0 and 1 add nothing", WordBytes({w, w, 0, 4, 4, 1}), 6, 2, kRleDecodeOk, 2},
        {"nothing", {}, 0, 0, kRleDecodeOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capacity is in words, so the output takes twice as many bytes and the guard bytes
        // start at 2 * capacity.
        Bytes out(2 * c.capacity + 8, 0xEE);
        size_t written = 99;
        EXPECT_EQ(RleDecode(out.data(), c.capacity, c.code.data(), kRleModeWord, c.words, &written),
                  c.expected);
        EXPECT_EQ(written, c.written);
        for (size_t i = 2 * c.capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "written past capacity";
    }
    // A run's words are whole words: the high byte goes with the low one.
    Bytes code = WordBytes({0xABCD, 0xABCD, 3});
    Bytes out(6, 0);
    size_t written = 0;
    EXPECT_EQ(RleDecode(out.data(), 3, code.data(), kRleModeWord, 3, &written), kRleDecodeOk);
    EXPECT_EQ(out, WordRun(0xABCD, 3));
}

// A header that passes the checks, as the base from which a test spoils one thing. 20481 bytes are
// two blocks of 10240 and one byte more, so the count must be 3. The zero initialiser leaves the
// name empty but terminated and ackEachBlock at 0.
FileTransferHeader GoodHeader()
{
    FileTransferHeader h = {};
    h.senderSlot = 0;
    h.mode = kRleModeByte;
    h.kind = kTransferKindMap;
    h.totalSize = 20481;
    h.blockLength = kNetFileBlockBytes;
    h.blockCount = 3;
    return h;
}

TEST(NetTransferTest, HeaderLayoutAndChecks)
{
    FileTransferHeader h = GoodHeader();
    std::strcpy(h.name, "m");
    uint8_t m[kFileTransferHeaderBytes];
    ASSERT_EQ(PackFileTransferHeader(h, m), 61u);
    EXPECT_EQ(ReadNetU32(m), 13u);
    EXPECT_EQ(ReadNetU16(m + 8), 0);
    EXPECT_EQ(ReadNetU16(m + 10), 1);
    EXPECT_EQ(ReadNetU32(m + 12), 20481u);
    EXPECT_EQ(ReadNetU32(m + 16), 10240u);
    EXPECT_EQ(ReadNetU32(m + 20), 3u);
    EXPECT_EQ(m[28], 'm');
    EXPECT_EQ(CheckNetMessage(m, 61), kNetCheckOk);

    struct Case {
        const char* what;
        void (*change)(FileTransferHeader*);
        NetMessageCheck expected;
    };
    // Where the size is changed, the block count goes with it, so that the size alone is at fault:
    // a map's size plus one is refused in spite of its matching 5 blocks. Raw data must have the
    // image's full size and coded data must be shorter, since the encoder falls back to raw when
    // nothing is gained. Word mode is refused here although RleDecode knows it.
    const Case cases[] = {
        {"slot 4", [](FileTransferHeader* x) { x->senderSlot = 4; }, kNetCheckBadSlot},
        {"kind 2", [](FileTransferHeader* x) { x->kind = 2; }, kNetCheckBadValue},
        {"mode 1", [](FileTransferHeader* x) { x->mode = kRleModeWord; }, kNetCheckBadValue},
        {"ack flag 2", [](FileTransferHeader* x) { x->ackEachBlock = 2; }, kNetCheckBadValue},
        {"empty file", [](FileTransferHeader* x) { x->totalSize = 0, x->blockCount = 0; },
         kNetCheckBadCount},
        {"larger than the image",
         [](FileTransferHeader* x) { x->totalSize = kFileMapBytes + 1, x->blockCount = 5; },
         kNetCheckBadCount},
        {"raw but short", [](FileTransferHeader* x) { x->mode = kRleModeRaw; }, kNetCheckBadCount},
        {"coded but full size",
         [](FileTransferHeader* x) { x->totalSize = kFileMapBytes, x->blockCount = 5; },
         kNetCheckBadCount},
        {"count too small", [](FileTransferHeader* x) { x->blockCount = 2; }, kNetCheckBadCount},
        {"count huge", [](FileTransferHeader* x) { x->blockCount = 0x7FFFFFFF; },
         kNetCheckBadCount},
        {"block length 128", [](FileTransferHeader* x) { x->blockLength = 128; },
         kNetCheckBadCount},
        {"name unterminated", [](FileTransferHeader* x) { std::memset(x->name, 'a', 33); },
         kNetCheckBadText},
    };
    // The same fault must be found in the struct, in the packed message and by the receiver. The
    // receiver has to stay inactive with an empty buffer, so a count like 0x7FFFFFFF is refused
    // before memory is taken for it.
    for (const Case& c : cases) {
        FileTransferHeader bad = GoodHeader();
        c.change(&bad);
        EXPECT_EQ(CheckFileTransferHeader(bad), c.expected) << c.what;
        PackFileTransferHeader(bad, m);
        EXPECT_EQ(CheckNetMessage(m, 61), c.expected) << c.what;
        FileTransferRecord receiver;
        EXPECT_EQ(BeginFileReceive(&receiver, m, 61), kFileReceiveBadMessage) << c.what;
        EXPECT_FALSE(receiver.active);
        EXPECT_TRUE(receiver.buffer.empty()) << "allocated for " << c.what;
    }
}

TEST(NetTransferTest, BlockCountAndPadding)
{
    struct Case {
        size_t payload;
        uint32_t blocks;
    };
    // The count rounds up: 10240 bytes fill one block, 10241 need (10241 + 10239) / 10240 = 2, and
    // 41869 need 5.
    const Case cases[] = {{1, 1}, {10240, 1}, {10241, 2}, {20480, 2}, {41869, 5}};
    for (const Case& c : cases) {
        // The plan is built by hand because PrepareFileTransfer insists on the full image size for
        // a map. The header's size and count must therefore be kept in step with the payload here.
        FileTransferPlan plan = {};
        plan.header = GoodHeader();
        plan.payload.assign(c.payload, 0x77);
        plan.header.totalSize = static_cast<uint32_t>(c.payload);
        plan.header.blockCount =
            static_cast<uint32_t>((c.payload + kNetFileBlockBytes - 1) / kNetFileBlockBytes);
        EXPECT_EQ(plan.header.blockCount, c.blocks);
        Bytes m(kNetMessageMaxBytes, 0xCC);
        ASSERT_EQ(PackFileBlock(plan, c.blocks - 1, m.data()), 16u + kNetFileBlockBytes);
        EXPECT_EQ(ReadNetU32(m.data()), 14u);
        EXPECT_EQ(ReadNetU32(m.data() + 8), c.blocks - 1);
        EXPECT_EQ(ReadNetU32(m.data() + 12), kNetFileBlockBytes);
        // Payload bytes in the last block, from 1 up to a full block: 41869 - 4 * 10240 = 909,
        // with 9331 zeros as padding behind them. The 0xCC fill of the buffer shows that these
        // zeros are really written.
        size_t inLast = c.payload - (c.blocks - 1) * kNetFileBlockBytes;
        for (size_t i = 0; i < kNetFileBlockBytes; ++i)
            ASSERT_EQ(m[16 + i], i < inLast ? 0x77 : 0) << "byte " << i;
        EXPECT_EQ(PackFileBlock(plan, c.blocks, m.data()), 0u);
    }
}

// Sends an image through the plan and a receiver, block by block.
bool Transfer(uint16_t kind, const Bytes& image, FileTransferRecord* receiver,
              FileTransferPlan* plan)
{
    if (!PrepareFileTransfer(0, kind, image.data(), image.size(), plan))
        return false;
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(plan->header, header);
    if (BeginFileReceive(receiver, header, sizeof header) != kFileReceiveOk)
        return false;
    Bytes m(kNetMessageMaxBytes);
    for (uint32_t i = 0; i < plan->header.blockCount; ++i) {
        size_t size = PackFileBlock(*plan, i, m.data());
        FileReceiveResult r = AcceptFileBlock(receiver, m.data(), size);
        // Complete must come with the last block and not before it: three blocks answer Ok, Ok,
        // Complete. Another answer ends the transfer as failed.
        if (r != (i + 1 == plan->header.blockCount ? kFileReceiveComplete : kFileReceiveOk))
            return false;
    }
    return true;
}

TEST(NetTransferTest, MapAndGameTravelCodedOrRaw)
{
    struct Case {
        uint16_t kind;
        Bytes image;
        uint16_t mode;
    };
    Bytes noise(kFileSavedGameBytes);
    // Neighbours differ by 7, or by 8 where i reaches a multiple of 256, so there is no run to
    // code.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    const Case cases[] = {
        {kTransferKindMap, SampleImage(kFileMapBytes, 5), kRleModeByte},
        {kTransferKindSavedGame, SampleImage(kFileSavedGameBytes, 6), kRleModeByte},
        {kTransferKindSavedGame, noise, kRleModeRaw}, // does not shrink: sent raw, not empty
        {kTransferKindHandOver, {1, 2}, kRleModeRaw},
    };
    for (const Case& c : cases) {
        FileTransferRecord receiver;
        FileTransferPlan plan;
        ASSERT_TRUE(Transfer(c.kind, c.image, &receiver, &plan)) << "kind " << c.kind;
        EXPECT_EQ(plan.header.mode, c.mode);
        // The encoder reports 0 for a raw copy. The plan must turn that into the image's size and
        // not announce an empty file.
        EXPECT_GT(plan.header.totalSize, 0u);
        EXPECT_TRUE(IsFileReceiveComplete(receiver));
        Bytes out(c.image.size(), 0);
        ASSERT_TRUE(DecodeReceivedFile(receiver, out.data(), out.size()));
        EXPECT_EQ(out, c.image);
    }
    Bytes wrongSize(100, 1);
    FileTransferPlan plan;
    EXPECT_FALSE(PrepareFileTransfer(0, kTransferKindMap, wrongSize.data(), 100, &plan));
    EXPECT_FALSE(PrepareFileTransfer(0, 2, wrongSize.data(), 100, &plan));
}

TEST(NetTransferTest, BlockSequenceRefusals)
{
    Bytes image = SampleImage(kFileSavedGameBytes, 11);
    // Make it need several blocks: noise in the first half.
    for (size_t i = 0; i < 30000; ++i)
        image[i] = static_cast<uint8_t>(i * 13 + (i >> 7));
    FileTransferPlan plan;
    ASSERT_TRUE(PrepareFileTransfer(0, kTransferKindSavedGame, image.data(), image.size(), &plan));
    // 30000 bytes without equal neighbours cost a byte each, coded or raw, so the payload passes 2
    // * 10240 = 20480 and needs a third block. With a single block there would be no order to
    // test.
    ASSERT_GE(plan.header.blockCount, 3u);
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(plan.header, header);
    Bytes m(kNetMessageMaxBytes + 16);
    const size_t full = 16 + kNetFileBlockBytes;

    FileTransferRecord receiver;
    PackFileBlock(plan, 0, m.data());
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), full), kFileReceiveNoTransfer);

    ASSERT_EQ(BeginFileReceive(&receiver, header, sizeof header), kFileReceiveOk);
    PackFileBlock(plan, 1, m.data());
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), full), kFileReceiveOutOfOrder);
    // A short block: its stated length and the message agree, but it is not
    // the header's block length.
    PackFileBlock(plan, 0, m.data());
    WriteNetU32(m.data() + 12, 100);
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), 116), kFileReceiveShortBlock);
    // A block whose stated length is longer than the message.
    WriteNetU32(m.data() + 12, kNetFileBlockBytes);
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), 116), kFileReceiveBadMessage);
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), 10), kFileReceiveBadMessage);
    // The refusals above have not moved the receiver on, so the proper sequence can still start at
    // block 0.
    EXPECT_EQ(receiver.nextIndex, 0u);

    for (uint32_t i = 0; i < plan.header.blockCount; ++i) {
        PackFileBlock(plan, i, m.data());
        EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), full),
                  i + 1 == plan.header.blockCount ? kFileReceiveComplete : kFileReceiveOk);
        // Block 0 once more, after nextIndex has gone to 1. A repeat is refused instead of being
        // appended twice, and the loop continues with block 1.
        if (i == 0) {
            EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), full), kFileReceiveOutOfOrder);
        }
    }
    // An index equal to the block count, sent after completion. The decoding below shows that the
    // refused block changed nothing in the stored file.
    WriteNetU32(m.data() + 8, plan.header.blockCount);
    EXPECT_EQ(AcceptFileBlock(&receiver, m.data(), full), kFileReceiveExtraBlock);
    Bytes out(kFileSavedGameBytes);
    EXPECT_TRUE(DecodeReceivedFile(receiver, out.data(), out.size()));
    EXPECT_EQ(out, image);

    // A new header drops the old file.
    ASSERT_EQ(BeginFileReceive(&receiver, header, sizeof header), kFileReceiveOk);
    EXPECT_FALSE(IsFileReceiveComplete(receiver));
    // The new transfer has no blocks yet, and the old file must not be handed out in its place.
    EXPECT_FALSE(DecodeReceivedFile(receiver, out.data(), out.size()));
    FreeFileReceive(&receiver);
    EXPECT_FALSE(receiver.active);
}

TEST(NetTransferTest, CodeOfTheWrongSizeIsAFailure)
{
    // A coded map whose code decodes to fewer bytes than a map.
    const uint8_t code[] = {5, 5, 200, 6};
    FileTransferHeader h = GoodHeader();
    // The code yields 201 bytes, 200 times 5 and one 6. The header cannot reveal this, as four
    // coded bytes are rightly fewer than a map has, so the transfer completes and the fault comes
    // to light in decoding.
    h.totalSize = sizeof code;
    h.blockCount = 1;
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(h, header);
    FileTransferRecord receiver;
    ASSERT_EQ(BeginFileReceive(&receiver, header, sizeof header), kFileReceiveOk);
    FileTransferPlan plan = {h, Bytes(code, code + sizeof code)};
    Bytes m(kNetMessageMaxBytes);
    size_t size = PackFileBlock(plan, 0, m.data());
    ASSERT_EQ(AcceptFileBlock(&receiver, m.data(), size), kFileReceiveComplete);
    Bytes out(kFileMapBytes);
    EXPECT_FALSE(DecodeReceivedFile(receiver, out.data(), out.size()));
    EXPECT_FALSE(DecodeReceivedFile(receiver, out.data(), 100)); // no room for a map
}

TEST(NetTransferTest, AllAcknowledgedOnlyAfterEveryGuest)
{
    const uint32_t used = 0b1011; // host, slots 1 and 3
    FileAckState acks;
    ResetFileAcks(&acks);
    // RecordFileAck returns true on the report that completes the guests in the mask. A partial
    // report just stores the blocks left.
    EXPECT_FALSE(RecordFileAck(&acks, 1, 2, used)); // partial report
    EXPECT_EQ(acks.blocksLeft[1], 2u);
    EXPECT_FALSE(RecordFileAck(&acks, 1, kNetBlocksComplete, used));
    // A guest counts once however often it reports; otherwise slot 1 could stand in for slot 3.
    EXPECT_FALSE(RecordFileAck(&acks, 1, kNetBlocksComplete, used)); // the same guest again
    EXPECT_TRUE(RecordFileAck(&acks, 3, kNetBlocksComplete, used));
    ResetFileAcks(&acks);
    EXPECT_FALSE(RecordFileAck(&acks, 0, kNetBlocksComplete, used)); // the host is no guest
    EXPECT_TRUE(RecordFileAck(&acks, 1, kNetBlocksComplete, 0b0011));
}

} // namespace

TEST(NetTransferTest, BlockHeaderLayout)
{
    uint8_t bytes[16];
    PackFileBlockHeader(FileBlockHeader{KVCMSG_FILETRANSFER_DATA, 0, 0x01020304u, 0x0A0B0C0Du},
                        bytes);
    // The bytes of the index and the length all differ, so a swapped order or field would show.
    // Bytes 4 to 7 are the reserved word.
    const uint8_t expected[16] = {14, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    const FileBlockHeader back = UnpackFileBlockHeader(bytes);
    EXPECT_EQ(back.id, 14u);
    EXPECT_EQ(back.reserved, 0u);
    EXPECT_EQ(back.index, 0x01020304u);
    EXPECT_EQ(back.blockLength, 0x0A0B0C0Du);
    EXPECT_EQ(ReadNetMsgHeader(bytes).id, 14u);
}

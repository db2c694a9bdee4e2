// Fuzz target of the run-length code. The first two bytes give the output's
// capacity, the third the mode; the rest is the code (in word mode its whole
// 16-bit words, and the capacity counts words). The decoder must never
// write past an exactly sized output (AddressSanitizer sees it), must report
// at most its capacity, and whatever it accepted must come back unchanged
// through the encoder of its mode. The whole input also goes through the
// encoder and back in both modes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/file_transfer.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Encoder then decoder (of the given mode) give back the input exactly.
void CheckRoundTrip(const uint8_t* data, size_t size, int mode)
{
    if (size == 0)
        return;
    std::vector<uint8_t> code(size);
    size_t coded = RleEncode(code.data(), data, mode, size);
    Require(coded < size);
    if (mode == kRleModeWord && size % 2 != 0)
        Require(coded == 0);
    std::vector<uint8_t> back(size);
    if (coded == 0) {
        Require(std::memcmp(code.data(), data, size) == 0);
        Require(DecodeFileImage(back.data(), size, code.data(), kRleModeRaw, size));
    } else if (mode == kRleModeWord) {
        Require(coded % 2 == 0);
        Require(DecodeFileImage(back.data(), size / 2, code.data(), kRleModeWord, coded / 2));
    } else {
        Require(DecodeFileImage(back.data(), size, code.data(), kRleModeByte, coded));
    }
    Require(std::memcmp(back.data(), data, size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t capacity = (data[0] | data[1] << 8) % 70000;
    const int mode = data[2] % 4;
    const uint8_t* code = data + 3;
    const bool words = mode == kRleModeWord;
    const size_t unit = words ? 2 : 1;
    const size_t n = (size - 3) / unit;
    // Exactly sized, so that one byte past the end is an ASan finding.
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity * unit : 1]);
    size_t written = 0;
    RleDecodeResult result = RleDecode(out.get(), capacity, code, mode, n, &written);
    Require(written <= capacity);
    if (result == kRleDecodeOk) {
        Require(mode == kRleModeByte || mode == kRleModeRaw || words);
        CheckRoundTrip(out.get(), written * unit, words ? kRleModeWord : kRleModeByte);
        Require(DecodeFileImage(out.get(), written, code, mode, n));
    } else {
        Require(!DecodeFileImage(out.get(), capacity, code, mode, n));
    }
    CheckRoundTrip(code, size - 3, kRleModeByte);
    CheckRoundTrip(code, size - 3, kRleModeWord);
    return 0;
}

// The chat's rules without a window: line texts, masks, the receivers'
// filter, nation colours, the cutting of wide lines, the list's bound and
// a sender's pace.
//
// Safety changes, on purpose:
// - a line is built with bounded copies and cut between characters to the
//   85 bytes of message 12 (a 60-character line of double-byte characters
//   with a long name would not fit), and a name is cut to its 17 bytes the
//   same way, never inside a double-byte character;
// - a slot without a nation (or any value outside 0-3) is drawn in black
//   instead of indexing the colour table with it;
// - the list keeps at most kChatShownLines lines, dropping the oldest.
#include "net/chat_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis_text.h"

namespace {

// The bytes of a text up to its NUL, at most limit (a field that may lack
// its NUL is read no further).
size_t BoundedLength(const char* text, size_t limit)
{
    if (!text)
        return 0;
    const void* end = std::memchr(text, 0, limit);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

} // namespace

size_t FormatChatText(unsigned slot, const char* name, const char* text, bool named, char* out,
                      size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    char slotText[16];
    std::snprintf(slotText, sizeof slotText, "%u", slot);
    std::string line = slotText;
    if (named) {
        char field[kNetSlotNameBytes + 1] = {};
        std::memcpy(field, name ? name : "", BoundedLength(name, kNetSlotNameBytes));
        char shortName[kChatNameBytes + 1];
        CopyTextWithin(field, kChatNameBytes, shortName, sizeof shortName);
        line += shortName;
        line += '>';
    }
    if (text)
        line += text;
    return CopyTextWithin(line.c_str(), outBytes - 1, out, outBytes);
}

size_t CutChatInput(char* text, int chars)
{
    if (!text)
        return 0;
    size_t length = 0;
    for (int n = 0, bytes; n < chars && (bytes = SjisCharBytes(text + length)) != 0; ++n)
        length += static_cast<size_t>(bytes);
    text[length] = '\0';
    return length;
}

uint16_t ChatRecipientMask(const bool ticked[kChatNationCount])
{
    uint16_t mask = 0;
    for (int i = 0; i < kChatNationCount; ++i) {
        if (ticked[i])
            mask = static_cast<uint16_t>(mask | (1u << i));
    }
    return mask;
}

bool ChatMaskHasNation(uint16_t mask, unsigned nation)
{
    return nation >= 1 && nation <= kChatNationCount && ((mask >> (nation - 1)) & 1u) != 0;
}

bool IsChatLineForHere(uint16_t mask, bool (*isNationPlayedHere)(unsigned nation))
{
    if (!isNationPlayedHere)
        return false;
    for (unsigned nation = 1; nation <= kChatNationCount; ++nation) {
        if (ChatMaskHasNation(mask, nation) && isNationPlayedHere(nation))
            return true;
    }
    return false;
}

int ChatLineSlot(const char* line)
{
    if (!line || line[0] < '0' || line[0] > '9')
        return -1;
    return line[0] - '0';
}

uint32_t ChatNationColor(int nationIndex)
{
    static const uint32_t kColors[kChatNationCount] = {kChatBlueColor, kChatRedColor,
                                                       kChatGreenColor, kChatYellowColor};
    if (nationIndex < 0 || nationIndex >= kChatNationCount)
        return kChatNoNationColor;
    return kColors[nationIndex];
}

int SplitChatLine(const char* line, int width, ChatListLines* out)
{
    if (!out)
        return 0;
    out->count = 0;
    char whole[kChatTextBytes];
    CopyTextWithin(line, sizeof whole - 1, whole, sizeof whole);
    if (!whole[0]) {
        out->lines[out->count++][0] = '\0';
        return out->count;
    }
    const char digit = whole[0];
    const char* rest = whole + 1;
    for (;;) {
        char* piece = out->lines[out->count++];
        size_t cut = FitTextLength(rest, width, kChatFontSize);
        if (cut == 0) {
            // The rest fits (or not even its first character does: it goes
            // on a line of its own all the same).
            const size_t bytes = static_cast<size_t>(SjisCharBytes(rest));
            if (bytes == 0 || TextPixelWidth(rest, kChatFontSize) <= width || rest[bytes] == '\0') {
                piece[0] = digit;
                std::strcpy(piece + 1, rest);
                return out->count;
            }
            cut = bytes;
        }
        piece[0] = digit;
        std::memcpy(piece + 1, rest, cut);
        piece[cut + 1] = '\0';
        rest += cut;
    }
}

int ChatLinesOverBound(int count)
{
    return count > kChatShownLines ? count - kChatShownLines : 0;
}

ChatPaceVerdict TakeChatLine(ChatPace* pace, const ChatPaceBound& bound, uint32_t nowMs)
{
    if (bound.burstLines == 0 || bound.intervalMs == 0)
        return kChatLinePasses;
    const uint64_t burstMs = static_cast<uint64_t>(bound.burstLines) * bound.intervalMs;
    const uint32_t fullMs = burstMs > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(burstMs);
    if (!pace->started) {
        pace->started = true;
        pace->creditMs = fullMs;
    } else {
        const uint32_t elapsed = nowMs - pace->lastMs;
        if (pace->creditMs > fullMs) // the bound was narrowed since
            pace->creditMs = fullMs;
        pace->creditMs = elapsed >= fullMs - pace->creditMs ? fullMs : pace->creditMs + elapsed;
    }
    pace->lastMs = nowMs;
    if (pace->creditMs == fullMs)
        pace->dropping = false;
    if (pace->creditMs >= bound.intervalMs) {
        pace->creditMs -= bound.intervalMs;
        return kChatLinePasses;
    }
    if (pace->dropping)
        return kChatLineDrops;
    pace->dropping = true;
    return kChatLineDropsFirst;
}

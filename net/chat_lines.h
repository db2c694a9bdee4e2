// The rules of the chat between the machines of a network game that need no
// window: the text of a line as it travels (message 12), the recipient mask,
// which received lines are meant for this machine, the colour of a sender's
// nation, how a line too wide for the list is cut into list lines, the bound
// of the list, and the pace a sender's lines are held to.
//
// A line's text starts with the sender's slot digit; the rest is what the
// list shows: "<slot><name>><typed text>" for a named line, "<slot><text>"
// otherwise. Texts are Shift-JIS (code page 932): every cut here keeps whole
// characters (common/sjis_text.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/wire_protocol.h"

enum : int {
    kChatInputChars = 60,  // characters a person may type into one line
    kChatNameBytes = 17,   // bytes of the sender's name a line carries
    kChatFontSize = 12,    // list font: 12 px per double-byte, 6 per single-byte character
    kChatNationCount = 4,  // Blue, Red, Green, Yellow: nations 1-4
    kChatShownLines = 200, // lines the list keeps; older ones are dropped
    kChatTextBytes = kNetChatTextBytes, // the line with its NUL, as message 12 carries it
};

// Every nation (the mask of a line to everybody).
constexpr uint16_t kChatEveryone = kNetChatToAll;

// The colours of the lines (COLORREF values: 0x00BBGGRR).
constexpr uint32_t kChatBlueColor = 0x800000;
constexpr uint32_t kChatRedColor = 0x000080;
constexpr uint32_t kChatGreenColor = 0x008000;
constexpr uint32_t kChatYellowColor = 0x008080;
constexpr uint32_t kChatNoNationColor = 0x000000;

// The text of message 12 into out (outBytes, normally kChatTextBytes):
// "%d%s>%s" (slot, name, text) when named, "%d%s" (slot, text) otherwise.
// The name is cut to kChatNameBytes and the whole line to outBytes - 1 bytes,
// both between characters; a null name or text counts as empty. Returns the
// length written; nothing is written when out is null or outBytes 0.
size_t FormatChatText(unsigned slot, const char* name, const char* text, bool named, char* out,
                      size_t outBytes);

// Cuts a typed text in place after its first chars characters (a
// double-byte character counts once). Returns the bytes that stay.
size_t CutChatInput(char* text, int chars);

// The mask of a line to the ticked nations: bit n - 1 for nation n (Blue
// bit 0 to Yellow bit 3).
uint16_t ChatRecipientMask(const bool ticked[kChatNationCount]);
// Whether nation n (1-4) is among the mask's recipients.
bool ChatMaskHasNation(uint16_t mask, unsigned nation);
// Whether a received line is meant for this machine: one of the mask's
// nations is played here.
bool IsChatLineForHere(uint16_t mask, bool (*isNationPlayedHere)(unsigned nation));

// The sender's slot of a list line (its first character, a digit); -1 for a
// line that does not start with one.
int ChatLineSlot(const char* line);
// The colour of nation index 0 (Blue) to 3 (Yellow); black for any other
// value (a slot without a nation).
uint32_t ChatNationColor(int nationIndex);

// The list lines of one received line: the shown text (after the slot digit)
// measured at kChatFontSize against width pixels. A text that fits is one
// line, the whole line; otherwise the first list line is the digit and the
// part that fits, and the rest follows the same way, each with the digit.
// At least one character goes into each list line, so a list narrower than a
// character still ends.
struct ChatListLines {
    int count;
    char lines[kChatTextBytes][kChatTextBytes + 1];
};
// line holds at most kChatTextBytes - 1 bytes (longer lines are cut between
// characters). Returns count.
int SplitChatLine(const char* line, int width, ChatListLines* out);

// Lines to drop from the top of a list of count lines to keep the bound.
int ChatLinesOverBound(int count);

// The pace of one sender's lines: what a person at the chat window could
// send, a burst of burstLines at once (pasted lines, or lines that a busy
// receiver takes together), then one line every intervalMs. The host holds
// each guest's lines to it, counted by the connection they came on, before
// it shows them or passes them on; a line past it is dropped.
struct ChatPaceBound {
    uint32_t burstLines;
    uint32_t intervalMs;
};
// A person's pace: ten lines at once, then four a second.
constexpr ChatPaceBound kChatPersonPace = {10, 250};

// One sender's account (zero-initialised: no line yet).
struct ChatPace {
    bool started;      // a line has come
    uint32_t lastMs;   // when the last line came
    uint32_t creditMs; // time the sender has in hand, up to a whole burst's
    bool dropping;     // a run of drops is going on
};

enum ChatPaceVerdict {
    kChatLinePasses,
    kChatLineDropsFirst, // dropped, the first of its run: the one to log
    kChatLineDrops,      // dropped within a run already logged
};

// A line of the sender at nowMs (a millisecond clock that wraps like a tick
// count). A run of drops lasts until the sender has kept within the pace
// for a whole burst (a line finds the whole burst in hand again); a drop
// after that starts a new run. A bound of no lines or no interval passes
// everything.
ChatPaceVerdict TakeChatLine(ChatPace* pace, const ChatPaceBound& bound, uint32_t nowMs);

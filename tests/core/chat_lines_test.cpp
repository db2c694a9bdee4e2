// The chat's rules: line texts, masks, the receivers' filter, nation colours,
// the cutting of wide lines, the list's bound and a sender's pace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/time_source.h"
#include "net/chat_lines.h"

namespace {

// 戦 (a double-byte character) and a half-width katakana ｱ (one byte).
const char kSen[] = "\x90\xed";
const char kKanaA[] = "\xb1";

std::string Repeat(const char* piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

std::string Format(unsigned slot, const char* name, const char* text, bool named)
{
    char out[kChatTextBytes];
    const size_t length = FormatChatText(slot, name, text, named, out, sizeof out);
    EXPECT_EQ(length, std::strlen(out));
    return out;
}

TEST(ChatLinesTest, LineTexts)
{
    EXPECT_EQ(Format(2, "Ken", "hello", true), "2Ken>hello");
    EXPECT_EQ(Format(2, "Ken", "hello", false), "2hello");
    EXPECT_EQ(Format(0, nullptr, nullptr, true), "0>");
    EXPECT_EQ(Format(3, "", "", false), "3");
}

TEST(ChatLinesTest, LongNamesAndLinesAreCutBetweenCharacters)
{
    // A name of 16 single bytes and a double-byte character at bytes 16-17:
    // the character would stand across the 17-byte limit and is left out.
    const std::string name = Repeat("n", 16) + kSen;
    EXPECT_EQ(Format(1, name.c_str(), "x", true), "1" + Repeat("n", 16) + ">x");
    // A name field filled to its 18 bytes without a NUL is read no further.
    char field[kNetSlotNameBytes + 4];
    std::memset(field, 'a', sizeof field);
    field[sizeof field - 1] = '\0';
    EXPECT_EQ(Format(0, field, "", true), "0" + Repeat("a", kChatNameBytes) + ">");

    // 60 double-byte characters after "1Ken>" (5 bytes): 79 bytes stay free
    // for the text, so 39 characters (78 bytes) go and no half character.
    const std::string typed = Repeat(kSen, 60);
    const std::string line = Format(1, "Ken", typed.c_str(), true);
    EXPECT_EQ(line, "1Ken>" + Repeat(kSen, 39));
    EXPECT_LE(line.size(), static_cast<size_t>(kChatTextBytes - 1));
    // Room for only part of the text.
    char small[6];
    EXPECT_EQ(FormatChatText(2, "Ken", "hello", true, small, sizeof small), 5u);
    EXPECT_STREQ(small, "2Ken>");
    EXPECT_EQ(FormatChatText(2, "Ken", "hello", true, nullptr, 10), 0u);
}

TEST(ChatLinesTest, TypedTextKeepsSixtyCharacters)
{
    struct Case {
        std::string typed;
        size_t kept;
    };
    const Case cases[] = {
        {Repeat("a", 70), 60},
        {Repeat(kSen, 70), 120},
        {Repeat("a", 59) + kSen + "b", 61},
        {Repeat(kKanaA, 61), 60},
        {"short", 5},
    };
    for (const Case& c : cases) {
        std::string buffer = c.typed;
        EXPECT_EQ(CutChatInput(&buffer[0], kChatInputChars), c.kept) << c.typed;
        EXPECT_EQ(std::strlen(buffer.c_str()), c.kept);
    }
}

TEST(ChatLinesTest, RecipientMasks)
{
    const bool blueRed[4] = {true, true, false, false};
    const bool none[4] = {};
    const bool all[4] = {true, true, true, true};
    const bool yellow[4] = {false, false, false, true};
    EXPECT_EQ(ChatRecipientMask(blueRed), 0x3);
    EXPECT_EQ(ChatRecipientMask(none), 0);
    EXPECT_EQ(ChatRecipientMask(all), 0xF);
    EXPECT_EQ(ChatRecipientMask(yellow), 0x8);
    EXPECT_TRUE(ChatMaskHasNation(0x2, 2));
    EXPECT_FALSE(ChatMaskHasNation(0x2, 1));
    EXPECT_FALSE(ChatMaskHasNation(kChatEveryone, 0));
    EXPECT_FALSE(ChatMaskHasNation(kChatEveryone, 5));
    EXPECT_TRUE(ChatMaskHasNation(kChatEveryone, 4));
}

unsigned gPlayedHere; // the nation (1-4) played at this machine, 0 none

bool PlayedHere(unsigned nation)
{
    return nation == gPlayedHere;
}

TEST(ChatLinesTest, ReceivedLinesAreKeptOnlyWhereARecipientIsPlayed)
{
    struct Case {
        unsigned here;
        uint16_t mask;
        bool kept;
    };
    const Case cases[] = {
        {2, 0x3, true},            // Blue and Red, on the Red machine
        {3, 0x3, false},           // the same on the Green machine
        {1, 0x3, true},            // the sender's own echo
        {4, kChatEveryone, true},  // everybody
        {0, kChatEveryone, false}, // a machine that plays no nation
        {1, 0x0, false},
    };
    for (const Case& c : cases) {
        gPlayedHere = c.here;
        EXPECT_EQ(IsChatLineForHere(c.mask, PlayedHere), c.kept) << c.here << " " << c.mask;
    }
    EXPECT_FALSE(IsChatLineForHere(kChatEveryone, nullptr));
}

TEST(ChatLinesTest, NationColoursWithBlackForNoNation)
{
    EXPECT_EQ(ChatNationColor(0), 0x800000u);
    EXPECT_EQ(ChatNationColor(1), 0x000080u);
    EXPECT_EQ(ChatNationColor(2), 0x008000u);
    EXPECT_EQ(ChatNationColor(3), 0x008080u);
    EXPECT_EQ(ChatNationColor(-1), 0u);
    EXPECT_EQ(ChatNationColor(4), 0u);
    EXPECT_EQ(ChatNationColor(255), 0u);
    EXPECT_EQ(ChatLineSlot("2Ken>hello"), 2);
    EXPECT_EQ(ChatLineSlot("Ken"), -1);
    EXPECT_EQ(ChatLineSlot(""), -1);
    EXPECT_EQ(ChatLineSlot(nullptr), -1);
}

std::string Piece(const ChatListLines& lines, int i)
{
    return lines.lines[i];
}

TEST(ChatLinesTest, WideLinesAreCutIntoListLines)
{
    ChatListLines lines;
    // "Ken>hello" is 9 single bytes: 54 pixels.
    EXPECT_EQ(SplitChatLine("2Ken>hello", 54, &lines), 1);
    EXPECT_EQ(Piece(lines, 0), "2Ken>hello");
    EXPECT_EQ(SplitChatLine("2Ken>hello", 53, &lines), 2);
    EXPECT_EQ(Piece(lines, 0), "2Ken>hell");
    EXPECT_EQ(Piece(lines, 1), "2o");
    // Double-byte characters count 12 pixels: 4 of them fit into 50.
    const std::string wide = std::string("1") + Repeat(kSen, 6);
    EXPECT_EQ(SplitChatLine(wide.c_str(), 50, &lines), 2);
    EXPECT_EQ(Piece(lines, 0), "1" + Repeat(kSen, 4));
    EXPECT_EQ(Piece(lines, 1), "1" + Repeat(kSen, 2));
    // A double-byte character never splits: 6 + 12 pixels do not fit into 16.
    const std::string mixed = std::string("3a") + kSen + "b";
    EXPECT_EQ(SplitChatLine(mixed.c_str(), 16, &lines), 3);
    EXPECT_EQ(Piece(lines, 0), "3a");
    EXPECT_EQ(Piece(lines, 1), std::string("3") + kSen);
    EXPECT_EQ(Piece(lines, 2), "3b");
    // A list narrower than a character still gives one per line.
    EXPECT_EQ(SplitChatLine("0ab", 3, &lines), 2);
    EXPECT_EQ(Piece(lines, 0), "0a");
    EXPECT_EQ(Piece(lines, 1), "0b");
    EXPECT_EQ(SplitChatLine("", 100, &lines), 1);
    EXPECT_EQ(Piece(lines, 0), "");
    // The longest line (83 shown bytes) fits into two list lines of 252
    // pixels, and needs three of 251.
    const std::string longest = std::string("1") + Repeat("w", kChatTextBytes - 2);
    EXPECT_EQ(SplitChatLine(longest.c_str(), 252, &lines), 2);
    EXPECT_EQ(SplitChatLine(longest.c_str(), 251, &lines), 3);
    // A longer input is cut between characters to the line's bytes first.
    const std::string tooLong = std::string("1") + Repeat("w", 200);
    EXPECT_EQ(SplitChatLine(tooLong.c_str(), 252, &lines), 2);
    EXPECT_EQ(Piece(lines, 0).size() + Piece(lines, 1).size(), 85u);
}

TEST(ChatLinesTest, ListBound)
{
    EXPECT_EQ(ChatLinesOverBound(0), 0);
    EXPECT_EQ(ChatLinesOverBound(kChatShownLines), 0);
    EXPECT_EQ(ChatLinesOverBound(kChatShownLines + 2), 2);
}

// A sender's pace against the virtual clock: each step moves the clock and
// sends lines at once, as often as it says, and counts what passes and
// which drops start a run (the ones logged).
TEST(ChatLinesTest, APersonsPaceHoldsTheLinesOfOneSender)
{
    struct Step {
        uint32_t waitMs; // before each time, the clock moves this far
        int lines;       // then this many lines at once
        int times;
        int passes; // lines that pass, over every time
        int logged;
    };
    struct Case {
        const char* what;
        uint32_t startMs;
        ChatPaceBound bound;
        std::vector<Step> steps;
    };
    const ChatPaceBound person = kChatPersonPace;
    const Case cases[] = {
        {"a burst within the bound passes", 0, person, {{0, 10, 1, 10, 0}}},
        {"one above it is cut and its run logged once", 0, person, {{0, 25, 1, 10, 1}}},
        {"then four lines a second",
         0,
         person,
         {{0, 10, 1, 10, 0}, {250, 2, 1, 1, 1}, {250, 1, 1, 1, 0}, {1000, 5, 1, 4, 0}}},
        {"a line a second never loses one", 0, person, {{1000, 1, 60, 60, 0}}},
        {"two lines every half second neither", 0, person, {{500, 2, 60, 120, 0}}},
        // Ten at once, then one every 250 ms of the 4999 ms that follow.
        {"5000 lines a second for 5 s are one run", 0, person, {{1, 5, 5000, 29, 1}}},
        {"a whole burst's time kept: the next excess is a new run",
         0,
         person,
         {{0, 11, 1, 10, 1}, {2500, 11, 1, 10, 1}}},
        {"less than that: the same run", 0, person, {{0, 11, 1, 10, 1}, {2000, 11, 1, 8, 0}}},
        {"across the clock's wrap", 0xFFFFFF00u, person, {{0, 10, 1, 10, 0}, {500, 3, 1, 2, 1}}},
        {"no bound passes everything", 0, {0, 250}, {{0, 1000, 1, 1000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeSource* previous = SetTimeSource(VirtualTimeSource(c.startMs));
        ChatPace pace = {};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            int passes = 0, logged = 0;
            for (int time = 0; time < step.times; ++time) {
                WaitMilliseconds(step.waitMs);
                for (int line = 0; line < step.lines; ++line) {
                    const ChatPaceVerdict verdict = TakeChatLine(&pace, c.bound, GetTickMs());
                    passes += verdict == kChatLinePasses;
                    logged += verdict == kChatLineDropsFirst;
                }
            }
            EXPECT_EQ(passes, step.passes);
            EXPECT_EQ(logged, step.logged);
        }
        SetTimeSource(previous);
    }
}

} // namespace

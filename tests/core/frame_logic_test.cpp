// The windows' plain rules: bounded Shift-JIS copies and the saved game's
// description line with a fixed clock and string source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/bounded_text.h"
#include "model/save_description.h"

namespace {

// "日　付", "時　間", "ターン", "担当国" in Shift-JIS.
const char kDateLabel[] = "\x93\xfa\x81\x40\x95\x74";
const char kTimeLabel[] = "\x8e\x9e\x81\x40\x8a\xd4";
const char kTurnLabel[] = "\x83\x5e\x81\x5b\x83\x93";
const char kNationLabel[] = "\x92\x53\x93\x96\x8d\x91";

// Stands in for the program's string table. It respects the caller's buffer size through
// CopyTextBounded, and an unknown id yields an empty string. The four labels are six bytes each,
// so they fit uncut.
void ProgramStrings(int stringId, char* buffer, size_t size)
{
    static const char* const kColours[] = {"Blue", "Red", "Green", "Yellow"};
    const char* text = "";
    switch (stringId) {
    case kStringSaveDateLabel:
        text = kDateLabel;
        break;
    case kStringSaveTimeLabel:
        text = kTimeLabel;
        break;
    case kStringSaveTurnLabel:
        text = kTurnLabel;
        break;
    case kStringSaveNationLabel:
        text = kNationLabel;
        break;
    default:
        // The colour ids are consecutive, so the offset from the first one picks the name: offset
        // 1, nation 2, is Red.
        if (stringId >= kStringFirstNationColourName && stringId < kStringFirstNationColourName + 4)
            text = kColours[stringId - kStringFirstNationColourName];
        break;
    }
    CopyTextBounded(buffer, size, text);
}

// The buffer is filled with 'x' first, so a missing NUL would show up as extra text. The size
// passed on may be smaller than the buffer but must not exceed 512.
std::string Description(const SaveDescriptionTime& time, int turn, int nation, size_t size = 512)
{
    char buffer[512];
    std::memset(buffer, 'x', sizeof buffer);
    FormatSaveDescriptionText(buffer, size, time, turn, nation, ProgramStrings);
    return buffer;
}

TEST(SaveDescription, TurnSevenRedReadsAsFourLines)
{
    // The fields run from year to second. Month and day are padded with a blank to two places, the
    // clock with zeros, and each line but the last ends in a space before its newline.
    const SaveDescriptionTime time = {2024, 3, 9, 7, 5, 9};
    const std::string expected = std::string(kDateLabel) + " : 2024/ 3/ 9 \n" + kTimeLabel +
                                 " : 07:05:09 \n" + kTurnLabel + " : 7 \n" + kNationLabel +
                                 " : Red";
    EXPECT_EQ(Description(time, 7, 2), expected);
}

TEST(SaveDescription, NationOutsideOneToFourCountsAsBlue)
{
    const SaveDescriptionTime time = {1999, 12, 31, 23, 59, 58};
    struct Case {
        int nation;
        const char* colour;
    } const cases[] = {{0, "Blue"}, {1, "Blue"},   {3, "Green"}, {4, "Yellow"},
                       {5, "Blue"}, {255, "Blue"}, {-1, "Blue"}};
    for (const Case& c : cases) {
        const std::string text = Description(time, 100, c.nation);
        // The nation line comes last, so whatever follows the final " : " is the colour name and
        // nothing else.
        EXPECT_EQ(text.substr(text.rfind(" : ") + 3), c.colour) << c.nation;
        EXPECT_NE(text.find(" : 1999/12/31 \n"), std::string::npos);
        EXPECT_NE(text.find(" : 23:59:58 \n"), std::string::npos);
        EXPECT_NE(text.find(" : 100 \n"), std::string::npos);
    }
}

TEST(SaveDescription, SmallBufferIsCutAtACharacterBoundary)
{
    const SaveDescriptionTime time = {2024, 1, 2, 3, 4, 5};
    // "日　付" is six bytes; a five-byte buffer keeps the first two
    // characters (four bytes) and its NUL.
    EXPECT_EQ(Description(time, 7, 2, 5), std::string(kDateLabel, 4));
    // One byte holds only the NUL, so the text is empty.
    EXPECT_EQ(Description(time, 7, 2, 1), "");
}

// Labels and colour names are loaded into 9 bytes: a longer one keeps its
// first 8 bytes, a double-byte character never split.
void LongStrings(int stringId, char* buffer, size_t size)
{
    if (stringId == kStringSaveTurnLabel)
        CopyTextBounded(buffer, size, "Turn number");
    else if (stringId == kStringSaveNationLabel)
        CopyTextBounded(buffer, size, "a\x92\x53\x93\x96\x8d\x91\x8d\x91"); // a + 担当国国
    else
        ProgramStrings(stringId, buffer, size);
}

TEST(SaveDescription, LongerLabelsAreCutToEightBytes)
{
    const SaveDescriptionTime time = {2024, 3, 9, 7, 5, 9};
    char buffer[512];
    FormatSaveDescriptionText(buffer, sizeof buffer, time, 7, 2, LongStrings);
    const std::string text = buffer;
    // "Turn number" has 11 bytes and is cut after the eighth, leaving "Turn num".
    EXPECT_NE(text.find("\nTurn num : 7 \n"), std::string::npos) << text;
    // The 'a' shifts the double-byte characters: with three of them the label has 7 bytes, and a
    // fourth would need 9. It stops at 7 and does not fill the eighth byte with half a character.
    EXPECT_NE(text.find("\na\x92\x53\x93\x96\x8d\x91 : Red"), std::string::npos) << text;
}

TEST(BoundedText, CopiesAndAppendsWithoutSplittingCharacters)
{
    // The size includes the NUL, so 5 bytes hold "abcd". A null source counts as empty text, and
    // as the first source it must still leave a terminated string for the append to extend.
    struct Case {
        const char* first;
        const char* second;
        size_t size;
        const char* expected;
    } const cases[] = {
        {"abc", "def", 16, "abcdef"},
        {"abc", "def", 5, "abcd"},
        {"ab", "\x93\xfa\x96\x7b", 5, "ab\x93\xfa"}, // 日本: the second does not fit
        {"ab", "\x93\xfa\x96\x7b", 4, "ab"},         // nor the first
        {"\x93\xfa", "\xb1\xb2", 4, "\x93\xfa\xb1"}, // half-width kana are one byte
        {"a", "b\x93", 8, "ab\x93"},                 // a lone lead byte at the end
        {nullptr, "xyz", 8, "xyz"},
        {"xyz", nullptr, 8, "xyz"},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'z', sizeof out);
        CopyTextBounded(out, c.size, c.first);
        // The return value is the length of the whole text after appending, not the number of
        // bytes added.
        const size_t length = AppendTextBounded(out, c.size, c.second);
        EXPECT_STREQ(out, c.expected) << c.size;
        EXPECT_EQ(length, std::strlen(c.expected));
        // The first byte after the allowed size must keep its filler, which catches a NUL written
        // one place too far.
        EXPECT_EQ(out[c.size], 'z') << "wrote past the buffer";
    }
}

TEST(BoundedText, ZeroSizeWritesNothing)
{
    // There is no NUL in this array, so with size 0 the append must not search for the end of the
    // text either. Not even a terminator may be written.
    char out[2] = {'q', 'q'};
    EXPECT_EQ(CopyTextBounded(out, 0, "abc"), 0u);
    EXPECT_EQ(AppendTextBounded(out, 0, "abc"), 0u);
    EXPECT_EQ(out[0], 'q');
}

} // namespace

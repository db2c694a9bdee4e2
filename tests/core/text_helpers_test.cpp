// Shift-JIS measuring, cutting, copying within a byte limit and space
// stripping, dialog scale and the hex mask picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/text_helpers.h"

namespace {

// 戦車 (two double-byte characters), 歩兵 (歩's trail byte 0xE0 is also a lead
// byte value), ｱｲ (half-width katakana, one byte each), the full-width space.
const char kSensha[] = "\x90\xed\x8e\xd4";
const char kHohei[] = "\x95\xe0\x95\xba";
const char kKanaAI[] = "\xb1\xb2";
const char kWideSpace[] = "\x81\x40";

std::string S(const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    return std::string(a) + b + c + d;
}

TEST(TextHelpersTest, CharacterBytes)
{
    EXPECT_EQ(SjisCharBytes(""), 0);
    EXPECT_EQ(SjisCharBytes(nullptr), 0);
    EXPECT_EQ(SjisCharBytes("A"), 1);
    EXPECT_EQ(SjisCharBytes(kSensha), 2);
    EXPECT_EQ(SjisCharBytes(kKanaAI), 1);
    EXPECT_EQ(SjisCharBytes("\x90"), 1); // a lead byte without its trail byte
    EXPECT_TRUE(IsSjisLeadByte(0x81));
    EXPECT_TRUE(IsSjisLeadByte(0x9F));
    EXPECT_TRUE(IsSjisLeadByte(0xE0));
    EXPECT_TRUE(IsSjisLeadByte(0xFC));
    EXPECT_FALSE(IsSjisLeadByte(0x80));
    EXPECT_FALSE(IsSjisLeadByte(0xA1));
    EXPECT_FALSE(IsSjisLeadByte(0xDF));
    EXPECT_FALSE(IsSjisLeadByte(0xFD));
}

TEST(TextHelpersTest, PixelWidth)
{
    EXPECT_EQ(TextPixelWidth(kSensha, 16), 32);
    EXPECT_EQ(TextPixelWidth("AB", 16), 16);
    EXPECT_EQ(TextPixelWidth(kKanaAI, 16), 16);
    EXPECT_EQ(TextPixelWidth(S(kSensha, "A").c_str(), 12), 30);
    EXPECT_EQ(TextPixelWidth("\x90", 16), 8);
    EXPECT_EQ(TextPixelWidth(nullptr, 16), 0);
}

struct FitCase {
    std::string text;
    int width;
    int size;
    uint16_t expected;
};

TEST(TextHelpersTest, FitTextLength)
{
    const FitCase cases[] = {
        {"", 0, 16, 0},
        {"ABCD", 32, 16, 0},              // 4 x 8 = 32: fits exactly
        {"ABCDE", 32, 16, 4},             // the fifth byte runs over
        {"ABCDE", 0, 16, 0},              // the first character does not fit
        {kSensha, 32, 16, 0},             // 16 + 16
        {kSensha, 31, 16, 2},             // 車 does not fit: index of its lead byte
        {kSensha, 15, 16, 0},             // 戦 does not fit
        {S("A", kSensha), 23, 16, 1},     // 8 + 16 = 24 > 23
        {S("A", kSensha), 24, 16, 3},     // 戦 fits, 車 does not
        {S("A", kSensha), 40, 16, 0},     // fits
        {S(kKanaAI, kSensha), 31, 16, 2}, // half-width kana count 8 each
        {S(kHohei, "X"), 39, 16, 4},      // 歩's trail 0xE0 is not a lead byte here
        {S("AB", "\x90"), 16, 16, 2},     // a lone lead byte at the end counts half
        {S("AB", "\x90"), 24, 16, 0},
        {S("A", kWideSpace, "B"), 24, 16, 3}, // the full-width space is 16 wide
        {"ABC", 12, 7, 0},                    // size 7: 3 a byte
        {"ABCDE", 12, 7, 4},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitTextLength(c.text.c_str(), c.width, c.size), c.expected)
            << "width " << c.width << " size " << c.size;
    EXPECT_EQ(FitTextLength(nullptr, 10, 16), 0);
}

struct TruncateCase {
    std::string text;
    int n;
    std::string expected;
};

TEST(TextHelpersTest, TruncateText)
{
    const TruncateCase cases[] = {
        {"ABCDEF", 2, "ABC"}, // at most n + 1 bytes stay
        {"ABC", 2, "ABC"},    // within: unchanged
        {"ABC", 5, "ABC"},
        {"ABC", 0, "A"},           // one single-byte character
        {kSensha, 0, ""},          // nothing when the text starts with a double-byte one
        {kSensha, 1, "\x90\xed"},  // cut exactly at the boundary
        {kSensha, 2, "\x90\xed"},  // 車 would be split: it goes
        {kSensha, 3, kSensha},     // the whole text
        {S("A", kSensha), 1, "A"}, // 戦 ends at index 2
        {S("A", kSensha), 2, S("A", "\x90\xed")},
        {S(kKanaAI, kSensha), 1, kKanaAI},
        {S(kHohei), 1, "\x95\xe0"},            // a trail byte of lead value is not a start
        {S("AB", "\x90"), 2, S("AB", "\x90")}, // a lone lead byte is one character
        {S("AB", "\x90"), 1, "AB"},
        {"ABC", -1, ""},
    };
    for (const TruncateCase& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.text.c_str());
        TruncateText(buffer, c.n);
        EXPECT_EQ(std::string(buffer), c.expected) << "n " << c.n;
    }
    TruncateText(nullptr, 3); // nothing happens
}

struct TrimCase {
    std::string text;
    std::string expected;
};

TEST(TextHelpersTest, CopyTextFieldReadsAFieldThatMayLackItsNul)
{
    // field bytes (NULs included), buffer bytes, the text copied
    struct Case {
        std::string field;
        size_t outBytes;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"ABCD", 9, "ABCD"},                     // a full field without its NUL
        {std::string("AB\0D", 4), 9, "AB"},      // the field's own NUL ends the text
        {"ABCD", 3, "AB"},                       // cut to the buffer
        {S(kSensha, kHohei), 4, "\x90\xed\x8e"}, // by bytes, not characters
        {"", 9, ""},
        {"ABCD", 1, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'x', sizeof out);
        CopyTextField(out, c.outBytes, c.field.data(), c.field.size());
        EXPECT_EQ(std::string(out), c.want) << c.field;
        EXPECT_EQ(out[c.outBytes], 'x') << c.field; // nothing past the buffer
    }
    // The bytes after a NUL inside the field come along, as in the record.
    char out[5];
    CopyTextField(out, sizeof out, "A\0CD", 4);
    EXPECT_EQ(std::memcmp(out, "A\0CD\0", 5), 0);
}

TEST(TextHelpersTest, CopyTextWithin)
{
    // text, byte limit, buffer bytes, what is copied
    struct Case {
        std::string text;
        size_t maxBytes;
        size_t outBytes;
        std::string want;
    };
    const std::vector<Case> cases = {
        {S(kSensha, kHohei), 8, 9, S(kSensha, kHohei)},      // exactly 8 bytes
        {S(kSensha, kHohei, "A"), 8, 9, S(kSensha, kHohei)}, // one byte over
        {S("A", kSensha, kHohei), 4, 9, "A\x90\xed"},        // 車 would stand across
        {S(kKanaAI, kSensha), 3, 9, kKanaAI},                // half-width kana: 1 byte each
        {S(kSensha, kHohei), 16, 5, kSensha},                // the buffer is smaller
        {S(kSensha, kHohei), 16, 4, "\x90\xed"},
        {S(kSensha), 1, 9, ""}, // not even the first character
        {"\x90", 8, 9, "\x90"}, // a lone lead byte is one byte
        {"", 8, 9, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(CopyTextWithin(c.text.c_str(), c.maxBytes, out, c.outBytes), c.want.size())
            << c.text;
        EXPECT_EQ(std::string(out), c.want) << c.text;
    }
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyTextWithin(nullptr, 8, out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(CopyTextWithin("AB", 8, out, 0), 0u);
    EXPECT_EQ(out[1], 'x');
    EXPECT_EQ(CopyTextWithin("AB", 8, nullptr, 4), 0u);
}

TEST(TextHelpersTest, TrimSpaces)
{
    const TrimCase cases[] = {
        {"", ""},
        {"Blue", "Blue"},
        {"  Blue  ", "Blue"},
        {"Blue Army", "BlueArmy"}, // inner spaces go too
        {"\tA\r\nB\v\f", "AB"},
        {S(kWideSpace, kSensha, kWideSpace, kWideSpace), kSensha}, // padded name
        {S(kSensha, kWideSpace, kHohei), S(kSensha, kHohei)},
        {S(kWideSpace, " ", kWideSpace), ""},
        {S(kKanaAI, " ", kKanaAI), S(kKanaAI, kKanaAI)},
        // 0x81 0x40 inside a character is no space: 0x95 0x81 is a
        // character and 0x40 ('@') follows it.
        {"\x95\x81\x40", "\x95\x81\x40"},
        {S("A ", "\x90"), S("A", "\x90")}, // a lone lead byte at the end stays
    };
    for (const TrimCase& c : cases)
        EXPECT_EQ(std::string(TrimSpaces(c.text.c_str())), c.expected);
    EXPECT_EQ(std::string(TrimSpaces(nullptr)), "");
}

TEST(TextHelpersTest, TrimSpacesStaysInsideItsBuffer)
{
    // 600 double-byte characters: the static buffer takes 127 of them (254
    // bytes) and its NUL; the 128th would leave no room for the NUL.
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += kSensha;
    const char* trimmed = TrimSpaces(longText.c_str());
    EXPECT_EQ(std::strlen(trimmed), 254u);
    EXPECT_EQ(std::string(trimmed), longText.substr(0, 254));

    std::string single(300, 'x');
    EXPECT_EQ(std::strlen(TrimSpaces(single.c_str())), kStripBufferBytes - 1);

    // A 255-byte text whose last character is double-byte: the half that
    // would fit is not written.
    std::string odd = std::string(253, 'a') + kSensha;
    EXPECT_EQ(std::string(TrimSpaces(odd.c_str())), std::string(253, 'a') + "\x90\xed");
    std::string odd2 = std::string(254, 'a') + kSensha;
    EXPECT_EQ(std::string(TrimSpaces(odd2.c_str())), std::string(254, 'a'));
}

TEST(TextHelpersTest, TrimSpacesOfAFieldWithoutItsNul)
{
    // A 16-byte nation name filling its field, followed by other bytes.
    char record[20];
    std::memcpy(record, "\x81\x40\x90\xed\x8e\xd4 Yellow   Army!", 20);
    EXPECT_EQ(std::string(TrimSpaces(record, 16)), S(kSensha, "Yellow"));

    // A field cut inside a double-byte character keeps the lone lead byte as
    // a one-byte character and reads nothing past the field.
    char field[3] = {'A', '\x90', '\xed'};
    EXPECT_EQ(std::string(TrimSpaces(field, 2)), "A\x90");

    char out[4];
    EXPECT_EQ(TrimSpacesInto("ABCDEF", 6, out, sizeof out), 3u);
    EXPECT_STREQ(out, "ABC");
    EXPECT_EQ(TrimSpacesInto(kSensha, 4, out, sizeof out), 2u); // 車 and NUL don't fit
    EXPECT_STREQ(out, "\x90\xed");
    EXPECT_EQ(TrimSpacesInto("A", 1, out, 1), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(TrimSpacesInto("A", 1, nullptr, 4), 0u);
}

TEST(TextHelpersTest, FindSpaceMarker)
{
    const std::string marker = S(" ", kWideSpace, " ");
    const std::string text = "ab" + marker + "cd" + marker + "e";
    EXPECT_EQ(FindSpaceMarker(text.c_str(), 1), 2);
    EXPECT_EQ(FindSpaceMarker(text.c_str(), 2), 8);
    EXPECT_EQ(FindSpaceMarker(text.c_str(), 3), -1);
    EXPECT_EQ(FindSpaceMarker("no marker", 1), -1);
    EXPECT_EQ(FindSpaceMarker(text.c_str(), 0), 0);
    EXPECT_EQ(FindSpaceMarker(nullptr, 1), -1);
}

TEST(TextHelpersTest, DialogScale)
{
    EXPECT_EQ(ScaleDialogX(100), 155);
    EXPECT_EQ(ScaleDialogY(100), 175);
    EXPECT_EQ(ScaleDialogX(0), 0);
    EXPECT_EQ(ScaleDialogX(3), 4);   // 186 / 4 = 46, / 10 = 4
    EXPECT_EQ(ScaleDialogY(7), 12);  // 980 / 8 = 122, / 10 = 12
    EXPECT_EQ(ScaleDialogX(13), 20); // 806 / 4 = 201, / 10 = 20
}

// A DIALOG and a DIALOGEX resource as windres compiles them from
//   DIALOG[EX] 10, 20, 100, 60, STYLE DS_SETFONT | WS_POPUP | WS_CAPTION,
//   CAPTION "Ab", FONT 9, "MS" (DIALOGEX: 400, 0, 128),
//   PUSHBUTTON "OK", 1, 5, 6, 40, 14 and LTEXT "Text", 1002, 50, 7, 45, 8.
const uint8_t kClassicTemplate[] =
    "\x40\x00\xc0\x80\x00\x00\x00\x00\x02\x00\x0a\x00\x14\x00\x64\x00\x3c\x00\x00\x00\x00\x00"
    "\x41\x00\x62\x00\x00\x00\x09\x00\x4d\x00\x53\x00\x00\x00\x00\x00\x01\x50\x00\x00\x00\x00"
    "\x05\x00\x06\x00\x28\x00\x0e\x00\x01\x00\xff\xff\x80\x00\x4f\x00\x4b\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x02\x50\x00\x00\x00\x00\x32\x00\x07\x00\x2d\x00\x08\x00\xea\x03\xff\xff"
    "\x82\x00\x54\x00\x65\x00\x78\x00\x74\x00\x00\x00\x00\x00";
const uint8_t kExtendedTemplate[] =
    "\x01\x00\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00\xc0\x80\x02\x00\x0a\x00\x14\x00"
    "\x64\x00\x3c\x00\x00\x00\x00\x00\x41\x00\x62\x00\x00\x00\x09\x00\x90\x01\x00\x80\x4d\x00"
    "\x53\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x50\x05\x00\x06\x00\x28\x00"
    "\x0e\x00\x01\x00\x00\x00\xff\xff\x80\x00\x4f\x00\x4b\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x02\x50\x32\x00\x07\x00\x2d\x00\x08\x00\xea\x03\x00\x00\xff\xff"
    "\x82\x00\x54\x00\x65\x00\x78\x00\x74\x00\x00\x00\x00\x00";

void ExpectTemplateLayout(const DialogTemplateLayout& layout)
{
    EXPECT_EQ(layout.dialog.x, 15); // 10 x 62 / 4 / 10
    EXPECT_EQ(layout.dialog.y, 35); // 20 x 140 / 8 / 10
    EXPECT_EQ(layout.dialog.width, 155);
    EXPECT_EQ(layout.dialog.height, 105);
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].id, 1u);
    EXPECT_EQ(layout.items[0].rect.x, 7);
    EXPECT_EQ(layout.items[0].rect.y, 10);
    EXPECT_EQ(layout.items[0].rect.width, 62);
    EXPECT_EQ(layout.items[0].rect.height, 24);
    EXPECT_EQ(layout.items[1].id, 1002u);
    EXPECT_EQ(layout.items[1].rect.x, 77);
    EXPECT_EQ(layout.items[1].rect.y, 12);
    EXPECT_EQ(layout.items[1].rect.width, 69);
    EXPECT_EQ(layout.items[1].rect.height, 14);
}

TEST(TextHelpersTest, DialogTemplateLayout)
{
    DialogTemplateLayout layout;
    ASSERT_TRUE(ReadDialogTemplateLayout(kClassicTemplate, sizeof kClassicTemplate - 1, &layout));
    ExpectTemplateLayout(layout);
    ASSERT_TRUE(ReadDialogTemplateLayout(kExtendedTemplate, sizeof kExtendedTemplate - 1, &layout));
    ExpectTemplateLayout(layout);
}

TEST(TextHelpersTest, TruncatedDialogTemplatesAreRefused)
{
    for (const auto& bytes : {std::vector<uint8_t>(kClassicTemplate, kClassicTemplate + 102),
                              std::vector<uint8_t>(kExtendedTemplate, kExtendedTemplate + 124)}) {
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A copy of exactly that length, so that a read past it is caught.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
            DialogTemplateLayout layout;
            layout.items.resize(3);
            EXPECT_FALSE(ReadDialogTemplateLayout(cut.data(), cut.size(), &layout)) << length;
            EXPECT_TRUE(layout.items.empty());
        }
    }
    DialogTemplateLayout layout;
    EXPECT_FALSE(ReadDialogTemplateLayout(nullptr, 10, &layout));
    EXPECT_FALSE(ReadDialogTemplateLayout(kClassicTemplate, 102, nullptr));
    // A template with more items than its bytes hold.
    std::vector<uint8_t> greedy(kClassicTemplate, kClassicTemplate + 102);
    greedy[8] = 0xFF;
    EXPECT_FALSE(ReadDialogTemplateLayout(greedy.data(), greedy.size(), &layout));
}

TEST(TextHelpersTest, HexMaskPicture)
{
    Image8 mask;
    MakeHexMaskPicture(&mask);
    ASSERT_EQ(mask.Width(), 32);
    ASSERT_EQ(mask.Height(), 32);
    auto inside = [&](int x, int y) { return mask.Pixel(x, y) == kHexMaskIndex; };
    auto count = [&](int y) {
        int n = 0;
        for (int x = 0; x < 32; ++x) {
            EXPECT_TRUE(mask.Pixel(x, y) == 0 || mask.Pixel(x, y) == kHexMaskIndex);
            n += inside(x, y);
        }
        return n;
    };
    EXPECT_TRUE(inside(15, 0));
    EXPECT_TRUE(inside(16, 0));
    EXPECT_FALSE(inside(14, 0));
    EXPECT_FALSE(inside(17, 0));
    EXPECT_EQ(count(0), 2);
    EXPECT_TRUE(inside(1, 7));
    EXPECT_TRUE(inside(30, 7));
    EXPECT_FALSE(inside(0, 7));
    EXPECT_FALSE(inside(31, 7));
    for (int y = 8; y < 24; ++y)
        EXPECT_EQ(count(y), 32) << y;
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(count(d), 2 + 4 * d);
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(inside(x, d), inside(x, 31 - d)) << x << ", " << d;
    }
}

} // namespace

// Network messages on the wire: exact sizes by id, byte layouts of the packed
// messages, round trips, and the refusal of malformed or impersonating input.
#include "net/wire_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/file_transfer.h"

namespace {

// Has room for the largest message. The 0xCC fill makes a byte that a pack function skipped differ
// from the zero or value a test expects there.
std::vector<uint8_t> Buffer()
{
    return std::vector<uint8_t>(kNetMessageMaxBytes, 0xCC);
}

TEST(NetWireTest, RecordSizes)
{
    // The message sizes build on these. The settings' 872 bytes are 4 for the choosing slot, 4 *
    // 116 for the setups and 404 for the options; a 20-byte action record behind a 16-byte head
    // gives the 36 of ids 38 and 39.
    EXPECT_EQ(kNetGameSettingsBytes, 872u);
    EXPECT_EQ(kNationSetupBytes, 116u);
    EXPECT_EQ(kNetGameOptionsBytes, 404u);
    EXPECT_EQ(sizeof(ActionResultRecord), 20u);
    EXPECT_EQ(sizeof(PartyAction), 56u);
    EXPECT_EQ(sizeof(LabelChangeRecord), 40u);
}

TEST(NetWireTest, SizeOfEveryId)
{
    struct Case {
        uint32_t id, bytes;
        bool variable;
    };
    // For a variable message the size is that of its fixed head, and the data whose length the
    // head states comes on top. Size 0 stands for ids that are never sent as well as for unknown
    // ones, so CheckNetMessage has to tell these two apart itself.
    const Case cases[] = {
        {1, 8, false},   {2, 156, false}, {3, 8, false},   {4, 4, false},   {5, 4, false},
        {6, 0, false},   {7, 876, false}, {8, 120, false}, {9, 884, false}, {10, 8, false},
        {11, 4, false},  {12, 93, false}, {13, 61, false}, {14, 16, true},  {15, 0, false},
        {16, 16, false}, {17, 8, false},  {18, 12, true},  {19, 16, true},  {20, 0, false},
        {21, 0, false},  {22, 16, false}, {23, 16, false}, {24, 16, false}, {25, 8, false},
        {26, 0, false},  {27, 12, false}, {28, 24, false}, {29, 16, false}, {30, 8, false},
        {31, 4, false},  {32, 24, false}, {33, 16, false}, {34, 16, false}, {35, 20, false},
        {36, 16, false}, {37, 0, false},  {38, 36, false}, {39, 36, false}, {40, 28, false},
        {41, 28, false}, {42, 72, false}, {43, 56, false}, {44, 56, false},
    };
    for (const Case& c : cases) {
        NetMessageSizeRule rule = NetMessageSize(c.id);
        EXPECT_EQ(rule.bytes, c.bytes) << "id " << c.id;
        EXPECT_EQ(rule.variable, c.variable) << "id " << c.id;
    }
    EXPECT_EQ(NetMessageSize(0).bytes, 0u);
    EXPECT_EQ(NetMessageSize(45).bytes, 0u);
}

// Settings that pass CheckNetMessage, with many values that differ by slot so that a field copied
// from the wrong place shows. GoodMessage packs them for ids 7 and 8; its message 8 takes
// setup[1], whose slot 1 the sender test depends on.
NetGameSettings SampleSettings()
{
    NetGameSettings s = {};
    s.choosingSlot = 2;
    for (uint32_t i = 0; i < 4; ++i) {
        NationSetup& n = s.setup[i];
        n.slot = i;
        n.nation = i + 1;
        n.funds = 100000 + i;
        n.musicTrack = i;
        n.allianceMask = 1u << i;
        n.productionType = 3;
        // The values run on through the three lists: in setup[0] the last byte is 2 * 20 + 19 =
        // 59, which the layout test looks up.
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 20; ++j)
                n.productionLists[k][j] = static_cast<uint8_t>(k * 20 + j + i);
        std::strcpy(n.productionTypeName, "TypeA");
        std::strcpy(n.nationName, "Blue");
        s.options.controller[i] = 5 + i;
        s.options.allianceMask[i] = 1u << i;
        s.options.musicTrack[i] = i;
        s.options.thinkLevel[i] = 2;
        s.options.productionType[i] = i;
        std::strcpy(s.options.productionTypeName[i], "Name");
        for (int j = 0; j < 60; ++j)
            s.options.productionLists[i][j] = static_cast<uint8_t>(i + j);
    }
    s.options.turnLimit = 30;
    s.options.partyLimit = 40;
    s.options.victoryLabels = 1;
    s.options.labelsOnBuildings = 1;
    s.options.fog = 1;
    return s;
}

TEST(NetWireTest, SettingsLayoutAndRoundTrip)
{
    NetGameSettings s = SampleSettings();
    auto buf = Buffer();
    ASSERT_EQ(PackGameSettingNextMessage(s, 0x12345678, buf.data()), 884u);
    const uint8_t* m = buf.data();
    EXPECT_EQ(ReadNetU32(m), 9u);
    // In message 9 the settings start at offset 8, with the choosing slot first and the setups of
    // 116 bytes from 12 on. The extra value follows them at 8 + 872 = 880.
    EXPECT_EQ(ReadNetU32(m + 8), 2u);                   // choosing slot
    EXPECT_EQ(ReadNetU32(m + 12 + 116 + 4), 2u);        // setup[1].nation
    EXPECT_EQ(ReadNetU32(m + 12 + 116 + 8), 100001u);   // setup[1].funds
    EXPECT_EQ(m[12 + 24 + 59], 59);                     // setup[0] ground list end
    EXPECT_EQ(std::memcmp(m + 12 + 84, "TypeA", 6), 0); // setup[0] type name
    EXPECT_EQ(std::memcmp(m + 12 + 100, "Blue", 5), 0); // setup[0] nation name
    // 468 is 4 + 4 * 116, the choosing slot and the setups before the options. Inside the options
    // the lists start at 100 with 60 bytes for a slot and the type names at 340 with 16, so 340 +
    // 48 is the name of slot 3.
    const uint8_t* o = m + 8 + 468;
    EXPECT_EQ(ReadNetU32(o + 0), 30u);
    EXPECT_EQ(ReadNetU32(o + 16), 1u);      // fog
    EXPECT_EQ(ReadNetU32(o + 20 + 12), 8u); // controller[3]
    EXPECT_EQ(o[100 + 60 + 1], 2);          // lists[1][1]
    EXPECT_EQ(std::memcmp(o + 340 + 48, "Name", 5), 0);
    EXPECT_EQ(ReadNetU32(m + 880), 0x12345678u);
    EXPECT_EQ(CheckNetMessage(m, 884), kNetCheckOk);

    NetGameSettings back;
    uint32_t value = 0;
    ASSERT_TRUE(UnpackGameSettingNextMessage(m, 884, &back, &value));
    EXPECT_EQ(value, 0x12345678u);
    // Comparing two packings covers the fields not looked up above and keeps padding inside the
    // structs out of the comparison.
    auto again = Buffer();
    PackGameSettingNextMessage(back, value, again.data());
    EXPECT_EQ(std::memcmp(m, again.data(), 884), 0);

    ASSERT_EQ(PackGameSettingsMessage(s, buf.data()), 876u);
    EXPECT_EQ(ReadNetU32(buf.data() + 4), 2u);
    // Message 7 has the settings right behind the id, four bytes earlier than message 9, so the
    // options are at 4 + 468.
    EXPECT_EQ(ReadNetU32(buf.data() + 472), 30u); // options at 472
    EXPECT_EQ(CheckNetMessage(buf.data(), 876), kNetCheckOk);
}

TEST(NetWireTest, WordMessagesLayout)
{
    struct Case {
        NetWords message;
        std::vector<uint8_t> bytes;
    };
    // The id decides how many words are packed: three for 16, none for 4. A word takes 32 bits on
    // the wire, but of 0xABCD1234 in message 30 just the low 16 bits travel.
    const Case cases[] = {
        {{1, {2}}, {1, 0, 0, 0, 2, 0, 0, 0}},
        {{4, {}}, {4, 0, 0, 0}},
        {{16, {3, 65535, 4}}, {16, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0, 0, 4, 0, 0, 0}},
        {{30, {0xABCD1234}}, {30, 0, 0, 0, 0x34, 0x12, 0, 0}},
    };
    for (const Case& c : cases) {
        auto buf = Buffer();
        size_t size = PackNetWords(c.message, buf.data());
        ASSERT_EQ(size, c.bytes.size()) << "id " << c.message.id;
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + size), c.bytes);
        NetWords back;
        ASSERT_TRUE(UnpackNetWords(buf.data(), size, &back));
        EXPECT_EQ(back.id, c.message.id);
        EXPECT_EQ(CheckNetMessage(buf.data(), size), kNetCheckOk) << "id " << c.message.id;
    }
    NetWords chat = {12, {}};
    EXPECT_EQ(PackNetWords(chat, Buffer().data()), 0u);
    // The phase change and the production carry their own records.
    const std::vector<uint8_t> phaseBytes = {35, 0, 0,    0, 0, 0,  0,    0,    0, 0,
                                             0,  0, 0x21, 0, 4, 17, 0xEF, 0xBE, 0, 0};
    auto buf = Buffer();
    // Bytes 4 to 11 are expected as zeros. The phase's own fields begin at 12, and the random
    // value 0xBEEF takes four bytes, low byte first.
    ASSERT_EQ(PackPhaseMessage(35, NetPhase{0x21, 0, 4, 17, 0xBEEF}, buf.data()), 20u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 20), phaseBytes);
    NetPhase phase = {};
    ASSERT_TRUE(UnpackPhaseMessage(buf.data(), 20, &phase));
    EXPECT_EQ(phase.nationByte, 0x21);
    EXPECT_EQ(phase.phase, 4);
    EXPECT_EQ(phase.turn, 17);
    EXPECT_EQ(phase.random, 0xBEEFu);
    EXPECT_EQ(CheckNetMessage(buf.data(), 20), kNetCheckOk);
    const std::vector<uint8_t> productionBytes = {40, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0,  0, 12, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_EQ(PackProductionMessage(40, NetProduction{12, 7, 3}, buf.data()), 28u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 28), productionBytes);
    NetProduction production = {};
    ASSERT_TRUE(UnpackProductionMessage(buf.data(), 28, &production));
    EXPECT_EQ(production.building, 12u);
    EXPECT_EQ(production.weapon, 7u);
    EXPECT_EQ(production.nation, 3u);
    EXPECT_EQ(CheckNetMessage(buf.data(), 28), kNetCheckOk);
    EXPECT_EQ(PackNetWords(NetWords{40, {0, 0, 0, 12, 7, 3}}, buf.data()), 0u)
        << "one layout per message";
}

TEST(NetWireTest, PhaseMessagesPackTheirWord)
{
    auto buf = Buffer();
    ASSERT_EQ(PackPhaseChangeMessage(0x13, 5, 42, 0x1234, buf.data()), 20u);
    // One word holds the nation byte at the bottom, the phase in bits 16 to 23 and the turn in
    // bits 24 to 31, so 0x13, 5 and 42 give 0x2A050013. Bits 8 to 15 stay 0, which CheckNetMessage
    // demands.
    EXPECT_EQ(ReadNetU32(buf.data() + 12), 0x13u | 5u << 16 | 42u << 24);
    EXPECT_EQ(ReadNetU32(buf.data() + 16), 0x1234u);
    EXPECT_EQ(CheckNetMessage(buf.data(), 20), kNetCheckOk);
    ASSERT_EQ(PackPhaseRequestMessage(0x02, 6, buf.data()), 16u);
    EXPECT_EQ(ReadNetU32(buf.data() + 12), 0x02u | 6u << 16);
    EXPECT_EQ(CheckNetMessage(buf.data(), 16), kNetCheckOk);
}

TEST(NetWireTest, SlotDataChatAndVersionRoundTrip)
{
    NetSlotData data = {};
    data.state[0] = 1;
    data.state[2] = 1;
    std::strcpy(data.name[0], "Host");
    std::strcpy(data.name[2], "Ken");
    std::strcpy(data.tag[0], "KVX-V1, 0, 0, 1");
    std::strcpy(data.tag[2], "\x90\xda\x91\xb1\x92\x86"); // "接続中" in Shift-JIS
    auto buf = Buffer();
    ASSERT_EQ(PackSlotDataMessage(data, buf.data()), 156u);
    // The four slot states take bytes 4 to 19, names of 18 bytes follow from 20 and tags of 16
    // bytes from 92, so the name of slot 2 is at 20 + 36.
    EXPECT_EQ(std::memcmp(buf.data() + 20 + 36, "Ken", 4), 0);
    EXPECT_EQ(std::memcmp(buf.data() + 92, "KVX-V1, 0, 0, 1", 16), 0);
    EXPECT_EQ(CheckNetMessage(buf.data(), 156), kNetCheckOk);
    // back is not initialised, so the memcmp also needs unpacking to write the slots that are
    // empty.
    NetSlotData back;
    ASSERT_TRUE(UnpackSlotDataMessage(buf.data(), 156, &back));
    EXPECT_EQ(std::memcmp(&back, &data, sizeof data), 0);

    // The text's first character repeats the sender's slot, and CheckNetMessageSender compares the
    // two.
    NetChat chat = {kNetChatToAll, 2, {}};
    std::strcpy(chat.text, "2Ken>hello");
    ASSERT_EQ(PackChatMessage(chat, buf.data()), 93u);
    EXPECT_EQ(ReadNetU16(buf.data() + 4), 0xFFFF);
    EXPECT_EQ(ReadNetU16(buf.data() + 6), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(buf.data() + 8), "2Ken>hello");
    EXPECT_EQ(CheckNetMessage(buf.data(), 93), kNetCheckOk);

    // A version text longer than its field is cut and terminated.
    ASSERT_EQ(PackVersionMessage(1, "1234567890123456789", buf.data()), 24u);
    uint32_t slot = 0;
    char version[kNetVersionBytes];
    ASSERT_TRUE(UnpackVersionMessage(buf.data(), 24, &slot, version));
    EXPECT_EQ(slot, 1u);
    EXPECT_STREQ(version, "123456789012345");
    EXPECT_EQ(CheckNetMessage(buf.data(), 24), kNetCheckOk);
}

TEST(NetWireTest, RecordMessagesRoundTrip)
{
    auto buf = Buffer();
    // Fourteen single bytes, then a 16-bit and a 32-bit value: 14 + 2 + 4 = 20. Behind the 16-byte
    // head these parts land at 16, 30 and 32.
    ActionResultRecord action = {3, 1, 4, 5, 6, 7, 8, 9, 2, 1, 45, 2, 10, 11, 0x0102, 0xA1B2C3D4};
    ASSERT_EQ(PackActionResultMessage(39, action, buf.data()), 36u);
    EXPECT_EQ(buf[16], 3);
    EXPECT_EQ(buf[17], 1);
    EXPECT_EQ(ReadNetU16(buf.data() + 30), 0x0102);
    EXPECT_EQ(ReadNetU32(buf.data() + 32), 0xA1B2C3D4u);
    EXPECT_EQ(CheckNetMessage(buf.data(), 36), kNetCheckOk);
    ActionResultRecord actionBack;
    ASSERT_TRUE(UnpackActionResultMessage(buf.data(), 36, &actionBack));
    EXPECT_EQ(std::memcmp(&actionBack, &action, sizeof action), 0);

    PartyAction unit = {};
    unit.party = 12;
    unit.partyRef = 0xDEADBEEF; // never travels
    unit.place = kPlaceAboard;
    unit.carrier = 13;
    unit.destX = 20;
    unit.destY = 21;
    unit.kind = kActionBattle;
    unit.targetX = 22;
    unit.targetY = 23;
    unit.battleSeed = 77;
    ASSERT_EQ(PackUnitActionMessage(unit, buf.data()), 72u);
    // partyRef lies 2 bytes into the record. Its place is kept on the wire but sent as 0, so the
    // original is set to 0 as well before the byte comparison below.
    EXPECT_EQ(ReadNetU32(buf.data() + 16 + 2), 0u);
    EXPECT_EQ(ReadNetU16(buf.data() + 16 + 30), 20);
    EXPECT_EQ(ReadNetU32(buf.data() + 16 + 52), 77u);
    EXPECT_EQ(CheckNetMessage(buf.data(), 72), kNetCheckOk);
    PartyAction unitBack;
    ASSERT_TRUE(UnpackUnitActionMessage(buf.data(), 72, &unitBack));
    unit.partyRef = 0;
    EXPECT_EQ(std::memcmp(&unitBack, &unit, sizeof unit), 0);

    LabelChangeRecord label = {1, 0, 17, "Harbour", 3, 10, 12, 0};
    // The text starts 3 bytes into the record and takes 33 bytes; the coordinates stand at 37 and
    // 38.
    ASSERT_EQ(PackLabelChangeMessage(44, label, buf.data()), 56u);
    EXPECT_EQ(std::memcmp(buf.data() + 16 + 3, "Harbour", 8), 0);
    EXPECT_EQ(buf[16 + 37], 10);
    EXPECT_EQ(CheckNetMessage(buf.data(), 56), kNetCheckOk);
    LabelChangeRecord labelBack;
    ASSERT_TRUE(UnpackLabelChangeMessage(buf.data(), 56, &labelBack));
    EXPECT_EQ(std::memcmp(&labelBack, &label, sizeof label), 0);
}

// One good message of an id, then a byte changed at an offset must be refused
// with the given reason.
struct Corruption {
    const char* what;
    uint32_t id;
    size_t offset;
    uint32_t value; // written little-endian over width bytes
    int width;
    NetMessageCheck expected;
};

// Builds a message that passes CheckNetMessage, cut to its exact length. Three tests start from
// it, and the sender test also relies on its slot fields naming slot 1 and its nation fields
// nation 2, so other values here can change which senders are accepted.
std::vector<uint8_t> GoodMessage(uint32_t id)
{
    auto buf = Buffer();
    size_t size = 0;
    NetWords words = {id, {}};
    switch (id) {
    case 2: {
        NetSlotData data = {};
        data.state[0] = 1;
        size = PackSlotDataMessage(data, buf.data());
        break;
    }
    case 7:
        size = PackGameSettingsMessage(SampleSettings(), buf.data());
        break;
    case 8: {
        NationSetup setup = SampleSettings().setup[1];
        size = PackNationSetupMessage(setup, buf.data());
        break;
    }
    case 12: {
        // The text begins with the sender's own digit; with another digit the line would pass as a
        // message but be refused by the sender check.
        NetChat chat = {1, 1, "1hi"};
        size = PackChatMessage(chat, buf.data());
        break;
    }
    case 32:
        size = PackVersionMessage(1, "1, 0, 0, 1", buf.data());
        break;
    case 35:
        // The low half of the nation byte is the nation, here 1, and the high half an eliminated
        // nation, 0 for none.
        size = PackPhaseChangeMessage(0x01, 4, 3, 0, buf.data());
        break;
    case 36:
        size = PackPhaseRequestMessage(0x02, 6, buf.data());
        break;
    case 39: {
        ActionResultRecord a = {3, 2, 4, 5, 6, 7, 8, 9, 2, 1, 45, 2, 10, 11, 0, 0};
        size = PackActionResultMessage(39, a, buf.data());
        break;
    }
    case 42: {
        PartyAction a = {};
        a.party = 5;
        // 0xFFFF is accepted in place of a coordinate, whereas a target x of 48 is refused as a
        // bad hex.
        a.destX = a.destY = a.targetX = a.targetY = 0xFFFF;
        size = PackUnitActionMessage(a, buf.data());
        break;
    }
    case 43: {
        // Two coordinates of 255 are accepted together. Mixing is not: the malformed case with x =
        // 5 and y still 255 is refused.
        LabelChangeRecord l = {0, 1, 40, "", 0, 255, 255, 0};
        size = PackLabelChangeMessage(43, l, buf.data());
        break;
    }
    case 16:
        words.word[0] = 1;
        words.word[1] = 65535;
        words.word[2] = 1;
        size = PackNetWords(words, buf.data());
        break;
    case 28:
        words.word[0] = 1;
        size = PackNetWords(words, buf.data());
        break;
    case 41:
        size = PackProductionMessage(41, NetProduction{10, 20, 2}, buf.data()); // building, weapon
        break;
    // A first word of 1 with zeros behind it suits the remaining ids that the tests ask for; it is
    // slot 1 in messages 1, 17, 25 and 34. Message 4 has no words, so nothing of this is packed.
    default:
        words.word[0] = 1;
        size = PackNetWords(words, buf.data());
        break;
    }
    // CheckNetMessage compares the length with the size for the id, so the spare bytes of the
    // buffer must go. A refused packing leaves an empty vector, which the check finds too short.
    buf.resize(size);
    return buf;
}

// The file acknowledgement: a block's answer carries the blocks left and
// kind 0 (or its transfer's kind), the whole file's 65535 and the kind it
// completes (1 to 4).
TEST(NetWireTest, ReceiveOkKindsOfBlockAndFileAnswers)
{
    struct Case {
        uint32_t left, kind;
        NetMessageCheck expected;
    };
    // Zero blocks left is not yet the answer for the whole file: it passes with kind 0, while
    // 65535 needs the kind that it completes. Kind 5 is out of range with either.
    const Case cases[] = {
        {2, 0, kNetCheckOk},           {0, 0, kNetCheckOk},           {2, 1, kNetCheckOk},
        {65535, 1, kNetCheckOk},       {65535, 2, kNetCheckOk},       {65535, 4, kNetCheckOk},
        {65535, 0, kNetCheckBadValue}, {65535, 5, kNetCheckBadValue}, {2, 5, kNetCheckBadValue},
    };
    for (const Case& c : cases) {
        auto buf = Buffer();
        const size_t size = PackNetWords(NetWords{16, {1, c.left, c.kind}}, buf.data());
        EXPECT_EQ(CheckNetMessage(buf.data(), size), c.expected) << c.left << " " << c.kind;
    }
}

TEST(NetWireTest, MalformedMessagesAreRefused)
{
    // The offsets are sums of the layout: 4 + 4 + 116 skips the id, the choosing slot and
    // setup[0], and 472 is where the options start in message 7. One field is changed at a time,
    // so the expected reason is that field's own. A phase byte of 0x61, for example, still has the
    // good nation 1 in its low half and fails by the 6 in its high half.
    const Corruption cases[] = {
        {"slot id 0 (the host's)", 1, 4, 0, 4, kNetCheckBadSlot},
        {"slot id 4", 1, 4, 4, 4, kNetCheckBadSlot},
        {"slot state 2", 2, 8, 2, 4, kNetCheckBadValue},
        {"choosing slot 4", 7, 4, 4, 4, kNetCheckBadSlot},
        {"setup nation 5", 7, 4 + 4 + 116 + 4, 5, 4, kNetCheckBadNation},
        {"setup slot 9", 7, 4 + 4 + 116, 9, 4, kNetCheckBadSlot},
        {"fog 2", 7, 472 + 16, 2, 4, kNetCheckBadValue},
        {"controller 9", 7, 472 + 20, 9, 4, kNetCheckBadValue},
        {"guest record of slot 0", 8, 4, 0, 4, kNetCheckBadSlot},
        {"chat sender slot 4", 12, 6, 4, 2, kNetCheckBadSlot},
        {"chat mask 16", 12, 4, 16, 2, kNetCheckBadValue},
        {"receive-ok slot 0", 16, 4, 0, 4, kNetCheckBadSlot},
        {"receive-ok blocks left 500", 16, 8, 500, 4, kNetCheckBadCount},
        {"receive-ok kind 9", 16, 12, 9, 4, kNetCheckBadValue},
        {"leave slot 7", 17, 4, 7, 4, kNetCheckBadSlot},
        {"think end slot 65535", 25, 4, 65535, 4, kNetCheckBadSlot},
        {"vote result 3", 28, 4, 3, 4, kNetCheckBadValue},
        {"vote 4", 28, 8, 4, 4, kNetCheckBadValue},
        {"busy on 2", 29, 12, 2, 4, kNetCheckBadValue},
        {"version slot 0", 32, 4, 0, 4, kNetCheckBadSlot},
        {"echo slot 4", 34, 4, 4, 4, kNetCheckBadSlot},
        {"phase nation 0", 35, 12, 0x00, 1, kNetCheckBadNation},
        {"phase nation 5", 35, 12, 0x05, 1, kNetCheckBadNation},
        {"eliminated nation 6", 35, 12, 0x61, 1, kNetCheckBadNation},
        {"phase bits 8-15", 35, 13, 1, 1, kNetCheckBadValue},
        {"phase 7", 35, 14, 7, 1, kNetCheckBadValue},
        {"request with a turn", 36, 15, 1, 1, kNetCheckBadValue},
        {"action party 200", 39, 16, 200, 1, kNetCheckBadValue},
        {"action hex 48", 39, 18, 48, 1, kNetCheckBadValue},
        {"production building 200", 41, 16, 200, 4, kNetCheckBadCount},
        {"production weapon 255", 41, 20, 255, 4, kNetCheckBadCount},
        {"production nation 5", 41, 24, 5, 4, kNetCheckBadNation},
        {"unit party 160", 42, 16, 160, 2, kNetCheckBadCount},
        {"unit kind 7", 42, 16 + 42, 7, 2, kNetCheckBadValue},
        {"unit target x 48", 42, 16 + 44, 48, 2, kNetCheckBadHex},
        {"label hex 48", 43, 16 + 37, 48, 1, kNetCheckBadHex},
        {"label x without y", 43, 16 + 37, 5, 1, kNetCheckBadHex},
        {"label party 170", 43, 16 + 2, 170, 1, kNetCheckBadCount},
        {"label kind 2", 43, 16, 2, 1, kNetCheckBadValue},
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> m = GoodMessage(c.id);
        // The untouched message must pass first, otherwise a refusal below would not be due to the
        // changed bytes.
        ASSERT_EQ(CheckNetMessage(m.data(), m.size()), kNetCheckOk) << c.what;
        for (int i = 0; i < c.width; ++i)
            m[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(CheckNetMessage(m.data(), m.size()), c.expected) << c.what;
    }
}

TEST(NetWireTest, UnterminatedTextsAreRefused)
{
    struct Case {
        uint32_t id;
        size_t offset, width;
    };
    // Each width fills its field to the last byte, leaving no terminator and not touching the next
    // field. Message 2 is hit in the name of slot 1 and the tag of slot 3, whose states are 0, so
    // texts of empty slots are checked too.
    const Case cases[] = {
        {2, 20 + 18, 18},     {2, 92 + 48, 16},   {7, 4 + 4 + 84, 16},
        {7, 4 + 4 + 100, 16}, {7, 472 + 340, 16}, {8, 4 + 100, 16},
        {12, 8, 85},          {32, 8, 16},        {43, 16 + 3, 33},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> m = GoodMessage(c.id);
        std::memset(m.data() + c.offset, 'A', c.width);
        EXPECT_EQ(CheckNetMessage(m.data(), m.size()), kNetCheckBadText) << "id " << c.id;
    }
}

TEST(NetWireTest, SizeAndIdRefusals)
{
    uint8_t m[200] = {};
    EXPECT_EQ(CheckNetMessage(m, 3), kNetCheckTooShort);
    EXPECT_EQ(CheckNetMessage(nullptr, 8), kNetCheckTooShort);
    for (uint32_t id : {0u, 45u, 0xFFFFFFFFu}) {
        WriteNetU32(m, id);
        EXPECT_EQ(CheckNetMessage(m, 8), kNetCheckUnknownId) << id;
    }
    // These are the ids with size 0 in the table of sizes. They are known ids, so they get their
    // own reason instead of the one for unknown ids.
    for (uint32_t id : {6u, 15u, 20u, 21u, 26u, 37u}) {
        WriteNetU32(m, id);
        EXPECT_EQ(CheckNetMessage(m, 16), kNetCheckNeverSent) << id;
    }
    // Every fixed size, one byte short and one long.
    for (uint32_t id = 1; id <= 44; ++id) {
        NetMessageSizeRule rule = NetMessageSize(id);
        if (rule.bytes == 0 || rule.variable)
            continue;
        // One byte more than the size keeps the longer call inside the buffer. The zeros would
        // fail the content check of some ids, for instance as slot 0 in message 1; expecting
        // BadSize asks that the length is judged before the content.
        std::vector<uint8_t> buf(rule.bytes + 1, 0);
        WriteNetU32(buf.data(), id);
        // Ids 4, 5, 11 and 31 are four bytes long in total, so one byte less cannot hold the id
        // and counts as too short.
        EXPECT_EQ(CheckNetMessage(buf.data(), rule.bytes - 1),
                  rule.bytes - 1 < 4 ? kNetCheckTooShort : kNetCheckBadSize)
            << id;
        EXPECT_EQ(CheckNetMessage(buf.data(), rule.bytes + 1), kNetCheckBadSize) << id;
    }
    // Variable messages: stated length against the real one.
    std::vector<uint8_t> block(16 + 100, 0);
    WriteNetU32(block.data(), 14);
    WriteNetU32(block.data() + 12, 100);
    EXPECT_EQ(CheckNetMessage(block.data(), block.size()), kNetCheckOk);
    EXPECT_EQ(CheckNetMessage(block.data(), block.size() - 1), kNetCheckBadSize);
    WriteNetU32(block.data() + 8, 7); // past the largest file's last block
    EXPECT_EQ(CheckNetMessage(block.data(), block.size()), kNetCheckBadCount);
    std::vector<uint8_t> game(12 + 5, 0);
    WriteNetU32(game.data(), 18);
    WriteNetU32(game.data() + 4, 5);
    EXPECT_EQ(CheckNetMessage(game.data(), game.size()), kNetCheckOk);
    // A stated length of 4294967280 must not come to agree with the five real bytes through
    // wrapping arithmetic.
    WriteNetU32(game.data() + 4, 0xFFFFFFF0u);
    EXPECT_EQ(CheckNetMessage(game.data(), game.size()), kNetCheckBadSize);
}

TEST(NetWireTest, SlotTagsAreBounded)
{
    struct Case {
        const char* version;
        const char* tag;
    };
    // The prefix KVX-V takes five of the 15 characters that fit before the terminator, so ten are
    // left for the version and "1, 0, 0, 12" loses its last digit. The connecting tag passes
    // through without the prefix.
    const Case cases[] = {
        {"1, 0, 0, 1", "KVX-V1, 0, 0, 1"},
        {"1, 0, 0, 12", "KVX-V1, 0, 0, 1"}, // cut to the field
        {"", "KVX-V"},
        {kNetConnectingTag, kNetConnectingTag},
    };
    for (const Case& c : cases) {
        char tag[kNetSlotTagBytes];
        std::memset(tag, 'X', sizeof tag);
        FormatSlotTag(c.version, tag);
        EXPECT_STREQ(tag, c.tag);
        EXPECT_EQ(tag[kNetSlotTagBytes - 1], 0);
    }
}

TEST(NetWireTest, SendersSpeakOnlyForThemselves)
{
    const uint8_t nations[4] = {1, 2, 0, 4}; // slot 2 plays no nation
    struct Case {
        uint32_t id;
        uint32_t sender;
        NetMessageCheck expected;
    };
    // GoodMessage's slot fields name slot 1 and its nation fields nation 2.
    const Case cases[] = {
        {1, 0, kNetCheckOk},         {1, 1, kNetCheckBadSender}, // host only
        {4, 2, kNetCheckBadSender},  {35, 0, kNetCheckOk},        {35, 3, kNetCheckBadSender},
        {8, 1, kNetCheckOk},         {8, 0, kNetCheckBadSender}, // guest only
        {8, 3, kNetCheckBadSender},                              // a record for another slot
        {16, 1, kNetCheckOk},        {16, 2, kNetCheckBadSender}, {17, 1, kNetCheckOk},
        {17, 0, kNetCheckOk}, // the host passes a guest's leave on
        {12, 1, kNetCheckOk},        {12, 3, kNetCheckBadSender}, {12, 0, kNetCheckOk},
        {32, 1, kNetCheckOk},        {32, 2, kNetCheckBadSender}, {36, 1, kNetCheckOk},
        {36, 3, kNetCheckBadSender}, // another nation's turn end
        {36, 2, kNetCheckBadSender}, // a slot without a nation
        {39, 1, kNetCheckOk},        {39, 3, kNetCheckBadSender}, {41, 1, kNetCheckOk},
        {41, 3, kNetCheckBadSender}, {42, 0, kNetCheckOk},        {42, 1, kNetCheckBadSender},
        {1, 4, kNetCheckBadSender}, // no such slot
    };
    // The host passes on its guests' chat lines and leaves, so slot 0 may send those with slot 1
    // named in them, but not a guest's own record, message 8. Sender 4 lies past the end of the
    // nations array and must be refused before it serves as an index.
    for (const Case& c : cases) {
        std::vector<uint8_t> m = GoodMessage(c.id);
        ASSERT_EQ(CheckNetMessage(m.data(), m.size()), kNetCheckOk) << "id " << c.id;
        EXPECT_EQ(CheckNetMessageSender(m.data(), m.size(), c.sender, nations), c.expected)
            << "id " << c.id << " from slot " << c.sender;
    }
    // A chat line's first character is the slot it is coloured as.
    std::vector<uint8_t> chat = GoodMessage(12);
    // The line now shows slot 2 while its sender field says 1. Neither guest 1 nor the host, which
    // may relay an honest line, gets it through.
    chat[8] = '2';
    EXPECT_EQ(CheckNetMessageSender(chat.data(), chat.size(), 1, nations), kNetCheckBadSender);
    EXPECT_EQ(CheckNetMessageSender(chat.data(), chat.size(), 0, nations), kNetCheckBadSender);
    // Maps and saved games come from the host only.
    std::vector<uint8_t> header(61, 0);
    WriteNetU32(header.data(), KVCMSG_FILETRANSFER_HEADER);
    // The zeroed header states a total size of 0, which CheckNetMessage refuses. The sender check
    // accepts it because it judges who speaks, so it does not replace the check of the content.
    EXPECT_EQ(CheckNetMessageSender(header.data(), header.size(), 0, nations), kNetCheckOk);
    // Slot 1 now speaks in its own name, so the refusal is due to the kind, which is still 0 here.
    WriteNetU32(header.data() + 4, 1);
    EXPECT_EQ(CheckNetMessageSender(header.data(), header.size(), 1, nations), kNetCheckBadSender);
    for (uint16_t kind : {kTransferKindMap, kTransferKindSavedGame}) {
        WriteNetU16(header.data() + 10, kind);
        EXPECT_EQ(CheckNetMessageSender(header.data(), header.size(), 1, nations),
                  kNetCheckBadSender)
            << kind;
    }
    // A guest sends the turn hand-over's record (kind 3) to the host, in its
    // own name only.
    WriteNetU16(header.data() + 10, kTransferKindHandOver);
    EXPECT_EQ(CheckNetMessageSender(header.data(), header.size(), 1, nations), kNetCheckOk);
    EXPECT_EQ(CheckNetMessageSender(header.data(), header.size(), 2, nations), kNetCheckBadSender);
    // A data block holds an id, a reserved word, an index and a length, but neither slot nor kind,
    // so the sender check lets a guest's block through. Whether it belongs to a transfer is left
    // to the receiver, which refuses blocks when no header has been accepted.
    std::vector<uint8_t> block(16 + kNetFileBlockBytes, 0);
    WriteNetU32(block.data(), KVCMSG_FILETRANSFER_DATA);
    WriteNetU32(block.data() + 12, kNetFileBlockBytes);
    EXPECT_EQ(CheckNetMessageSender(block.data(), block.size(), 1, nations), kNetCheckOk);
}

} // namespace

// Fuzz target of the network message checks. Each input is one received
// message. Whatever the checker accepts must unpack, and packing it again
// must give the same bytes (apart from what the packer deliberately clears:
// the machine-local references of a unit action, the padding after a chat or
// version text). The sender check runs for a slot taken from the size, and
// transfer headers and blocks go through one long-lived receiver, which must
// never hold a buffer that disagrees with its header.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/file_transfer.h"
#include "net/wire_protocol.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Compares raw bytes, so callers must leave out the ranges that a packer does not reproduce.
void RequireSame(const uint8_t* a, const uint8_t* b, size_t size)
{
    Require(std::memcmp(a, b, size) == 0);
}

// Unpacks a message, packs the result and compares. The message must have passed CheckNetMessage,
// since a failed unpack counts as an error here. The output buffer is not cleared between
// messages, so a byte the packer leaves unwritten keeps an older value and can show up as a
// difference.
void CheckRepack(const uint8_t* m, size_t size)
{
    static std::vector<uint8_t> out(kNetMessageMaxBytes);
    const uint32_t id = NetMessageId(m);
    NetWords words;
    // Messages made of plain words share one unpacker and are finished here; those it declines go
    // on to the switch by id.
    if (UnpackNetWords(m, size, &words)) {
        Require(PackNetWords(words, out.data()) == size);
        // Only the four id bytes and the two after them must survive for this message; the rest is
        // not compared.
        if (id == NETMSG_WORD_NOTICE)
            RequireSame(m, out.data(), 6);
        else
            RequireSame(m, out.data(), size);
        return;
    }
    switch (id) {
    case KVCMSG_SETSLOTDATA: {
        NetSlotData data;
        Require(UnpackSlotDataMessage(m, size, &data));
        Require(PackSlotDataMessage(data, out.data()) == size);
        RequireSame(m, out.data(), size);
        break;
    }
    case KVCMSG_GAMESETTING_GAME: {
        static NetGameSettings settings;
        Require(UnpackGameSettingsMessage(m, size, &settings));
        Require(PackGameSettingsMessage(settings, out.data()) == size);
        RequireSame(m, out.data(), size);
        break;
    }
    case KVCMSG_GAMESETTING_DONE: {
        NationSetup setup;
        Require(UnpackNationSetupMessage(m, size, &setup));
        Require(PackNationSetupMessage(setup, out.data()) == size);
        RequireSame(m, out.data(), size);
        break;
    }
    case KVCMSG_GAMESETTING_NEXT: {
        static NetGameSettings settings;
        uint32_t value = 0;
        Require(UnpackGameSettingNextMessage(m, size, &settings, &value));
        Require(PackGameSettingNextMessage(settings, value, out.data()) == size);
        RequireSame(m + 8, out.data() + 8, size - 8); // word 4 is reserved
        break;
    }
    case KVCMSG_CHATDATA: {
        NetChat chat;
        Require(UnpackChatMessage(m, size, &chat));
        Require(PackChatMessage(chat, out.data()) == size);
        // Compares the 8 bytes before the text, the text and its terminator: for "hi" that is 8 +
        // 2 + 1 = 11 bytes. What follows the terminator need not match.
        RequireSame(m, out.data(), 8 + std::strlen(chat.text) + 1);
        break;
    }
    case NETMSG_VERSION: {
        uint32_t slot = 0;
        char version[kNetVersionBytes];
        Require(UnpackVersionMessage(m, size, &slot, version));
        Require(PackVersionMessage(slot, version, out.data()) == size);
        RequireSame(m, out.data(), 8 + std::strlen(version) + 1);
        break;
    }
    case NETMSG_PHASE_CHANGE:
    case NETMSG_PHASE_REQUEST: {
        NetPhase phase;
        Require(UnpackPhaseMessage(m, size, &phase));
        // Both ids share one layout, so the packer has to be told which of them to write.
        Require(PackPhaseMessage(id, phase, out.data()) == size);
        RequireSame(m + 12, out.data() + 12, size - 12); // words 1 and 2 are reserved
        break;
    }
    case NETMSG_PRODUCTION:
    case NETMSG_PRODUCTION_TO_HOST: {
        NetProduction production;
        Require(UnpackProductionMessage(m, size, &production));
        Require(PackProductionMessage(id, production, out.data()) == size);
        // The comparison starts at the body; the first 16 bytes are not required to match.
        RequireSame(m + 16, out.data() + 16, size - 16);
        break;
    }
    case NETMSG_ACTION_RESULT:
    case NETMSG_ACTION_RESULT_TO_HOST: {
        ActionResultRecord record;
        Require(UnpackActionResultMessage(m, size, &record));
        Require(PackActionResultMessage(id, record, out.data()) == size);
        RequireSame(m + 16, out.data() + 16, size - 16);
        break;
    }
    case NETMSG_UNIT_ACTION: {
        PartyAction action;
        Require(UnpackUnitActionMessage(m, size, &action));
        Require(PackUnitActionMessage(action, out.data()) == size);
        // Offset and length of each machine-local reference, counted from the record's start at
        // byte 16: bytes 2 to 17, 22 to 25 and 34 to 41. They must be zero after packing, whatever
        // the received message held there.
        static const size_t kRefs[][2] = {{2, 16}, {22, 4}, {34, 8}};
        for (const auto& ref : kRefs)
            for (size_t i = 0; i < ref[1]; ++i)
                Require(out[16 + ref[0] + i] == 0);
        // These four comparisons cover the gaps between the references: bytes 0 to 1, 18 to 21, 26
        // to 33 and 42 to 55 of the record. A change to kRefs needs the matching change here.
        RequireSame(m + 16, out.data() + 16, 2);
        RequireSame(m + 16 + 18, out.data() + 16 + 18, 4);
        RequireSame(m + 16 + 26, out.data() + 16 + 26, 8);
        RequireSame(m + 16 + 42, out.data() + 16 + 42, 14);
        break;
    }
    case NETMSG_LABEL_CHANGE:
    case NETMSG_LABEL_CHANGE_TO_HOST: {
        LabelChangeRecord record;
        Require(UnpackLabelChangeMessage(m, size, &record));
        Require(PackLabelChangeMessage(id, record, out.data()) == size);
        RequireSame(m + 16, out.data() + 16, size - 16);
        break;
    }
    case KVCMSG_FILETRANSFER_HEADER: {
        FileTransferHeader header;
        Require(UnpackFileTransferHeader(m, size, &header));
        // CheckNetMessage has accepted the message, so the header's own check must agree with it.
        Require(CheckFileTransferHeader(header) == kNetCheckOk);
        Require(PackFileTransferHeader(header, out.data()) == size);
        RequireSame(m, out.data(), size);
        break;
    }
    default:
        break;
    }
}

// The receiver is static, so a header from one input can be followed by blocks from later ones. A
// failure here may therefore depend on the inputs that ran before. The handlers' results are
// ignored; what counts is the state they leave.
void FeedReceiver(const uint8_t* m, size_t size)
{
    static FileTransferRecord receiver;
    const uint32_t id = NetMessageId(m);
    if (id == KVCMSG_FILETRANSFER_HEADER)
        BeginFileReceive(&receiver, m, size);
    else if (id == KVCMSG_FILETRANSFER_DATA)
        AcceptFileBlock(&receiver, m, size);
    else
        return;
    // An inactive receiver must have given up its buffer; there is no header to compare then.
    if (!receiver.active) {
        Require(receiver.buffer.empty());
        return;
    }
    const FileTransferHeader& h = receiver.header;
    Require(CheckFileTransferHeader(h) == kNetCheckOk);
    // Multiplied as size_t so that the product is not cut to the width of the header's fields.
    Require(receiver.buffer.size() == static_cast<size_t>(h.blockCount) * h.blockLength);
    Require(receiver.nextIndex <= h.blockCount);
    if (IsFileReceiveComplete(receiver)) {
        static std::vector<uint8_t> image(kFileSavedGameBytes);
        DecodeReceivedFile(receiver, image.data(), image.size());
    }
}

} // namespace

// Stops at the checker's verdict for refused messages. Accepted ones go on through the size rule,
// the repacking, the sender check and the receiver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the message is an ASan finding.
    std::vector<uint8_t> message(data, data + size);
    // An empty input may give a null pointer here, so the checker must cope with size 0 before it
    // reads anything.
    const uint8_t* m = message.data();
    NetMessageCheck check = CheckNetMessage(m, size);
    Require(check >= kNetCheckOk && check <= kNetCheckBadSender);
    // Tested before the early return, so that refusals need a name too.
    Require(NetMessageCheckName(check) != nullptr);
    if (check != kNetCheckOk)
        return 0;
    const NetMessageSizeRule rule = NetMessageSize(NetMessageId(m));
    // For a variable message the rule gives the least size, for the others the exact one.
    Require(rule.bytes != 0 && (rule.variable ? size >= rule.bytes : size == rule.bytes));
    CheckRepack(m, size);
    static const uint8_t kNations[kNetSlotCount] = {1, 2, 0, 4};
    // Runs one step past the last slot on purpose, so the checker also sees a slot number outside
    // the table. Its answer is ignored, because either verdict is valid.
    for (uint32_t slot = 0; slot <= kNetSlotCount; ++slot)
        CheckNetMessageSender(m, size, slot, kNations);
    FeedReceiver(m, size);
    return 0;
}

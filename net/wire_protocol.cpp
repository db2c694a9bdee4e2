// Network message sizes, packing and checks (see wire_protocol.h).
#include "net/wire_protocol.h"

#include <cstring>

#include "model/game_data.h"
#include "model/phases.h"
#include "net/file_transfer.h"
#include "net/net_messages.h"

namespace {

// A write cursor over a caller's buffer. Each call stores its value at at_ and moves at_ past it,
// so the order of calls is the wire layout. It keeps no end pointer: out must have room for the
// whole message before packing starts.
class Writer {
public:
    explicit Writer(uint8_t* out) : at_(out) {}
    void U32(uint32_t value)
    {
        WriteNetU32(at_, value);
        at_ += 4;
    }
    void U16(uint16_t value)
    {
        WriteNetU16(at_, value);
        at_ += 2;
    }
    void U8(uint8_t value) { *at_++ = value; }
    void Bytes(const void* data, size_t size)
    {
        std::memcpy(at_, data, size);
        at_ += size;
    }
    // Reserved fields go out as explicit zeros, so whatever the caller's buffer held before never
    // reaches the wire.
    void Zeros(size_t size)
    {
        std::memset(at_, 0, size);
        at_ += size;
    }

private:
    uint8_t* at_;
};

// The mirror of Writer over received bytes. It has no length to compare with, so message unpackers
// first confirm the exact size with HasSize, and record unpackers rely on an array of the record's
// full wire size. Each Unpack function must call it in the same order as its Pack partner, since
// no field carries a tag.
class Reader {
public:
    explicit Reader(const uint8_t* in) : at_(in) {}
    uint32_t U32()
    {
        uint32_t value = ReadNetU32(at_);
        at_ += 4;
        return value;
    }
    uint16_t U16()
    {
        uint16_t value = ReadNetU16(at_);
        at_ += 2;
        return value;
    }
    uint8_t U8() { return *at_++; }
    void Bytes(void* data, size_t size)
    {
        std::memcpy(data, at_, size);
        at_ += size;
    }
    void Skip(size_t size) { at_ += size; }

private:
    const uint8_t* at_;
};

// Tells whether message is exactly the one named by id. The tests run left to right for a reason:
// null is caught before the bytes are touched, and size >= 4 comes before the id is read. That
// last test also refuses an id whose table size is 0, for which an empty message would otherwise
// match.
bool HasSize(const uint8_t* message, size_t size, uint32_t id)
{
    return message && size == NetMessageSize(id).bytes && size >= 4 && ReadNetU32(message) == id;
}

// Looks for the terminator inside the field only, never past it. A text that fills its field
// completely fails: a 16-byte name can hold at most 15 characters.
bool Terminated(const uint8_t* text, size_t field)
{
    return std::memchr(text, '\0', field) != nullptr;
}

// Writes the 404 bytes of the options: 5 words (20), five tables of 4 words (80), the production
// lists (240) and the type names (64). CheckSettings finds the names by their offset, 20 + 80 +
// 240 = 340, so a change of order or size here must be made there and in UnpackOptions too.
void PackOptions(const NetGameOptions& o, Writer& w)
{
    w.U32(o.turnLimit);
    w.U32(o.partyLimit);
    w.U32(o.victoryLabels);
    w.U32(o.labelsOnBuildings);
    w.U32(o.fog);
    // Goes table by table, not nation by nation: all four controllers come first, then all four
    // alliance masks, and so on.
    for (const uint32_t* table :
         {o.controller, o.allianceMask, o.musicTrack, o.thinkLevel, o.productionType})
        for (int i = 0; i < 4; ++i)
            w.U32(table[i]);
    w.Bytes(o.productionLists, sizeof o.productionLists);
    w.Bytes(o.productionTypeName, sizeof o.productionTypeName);
}

void UnpackOptions(Reader& r, NetGameOptions* o)
{
    o->turnLimit = r.U32();
    o->partyLimit = r.U32();
    o->victoryLabels = r.U32();
    o->labelsOnBuildings = r.U32();
    o->fog = r.U32();
    // The table order must equal the one in PackOptions. All entries are plain words, so a swapped
    // pair would still unpack without an error and only put the values in the wrong table.
    for (uint32_t* table :
         {o->controller, o->allianceMask, o->musicTrack, o->thinkLevel, o->productionType})
        for (int i = 0; i < 4; ++i)
            table[i] = r.U32();
    r.Bytes(o->productionLists, sizeof o->productionLists);
    r.Bytes(o->productionTypeName, sizeof o->productionTypeName);
}

// Writes 116 bytes: six words (24), the three lists of 20 (60) and two names of 16 each. The names
// therefore start at 84 and 100, the offsets CheckSetup uses.
void PackSetup(const NationSetup& s, Writer& w)
{
    w.U32(s.slot);
    w.U32(s.nation);
    w.U32(s.funds);
    w.U32(s.musicTrack);
    w.U32(s.allianceMask);
    w.U32(s.productionType);
    w.Bytes(s.productionLists, sizeof s.productionLists);
    w.Bytes(s.productionTypeName, sizeof s.productionTypeName);
    w.Bytes(s.nationName, sizeof s.nationName);
}

void UnpackSetup(Reader& r, NationSetup* s)
{
    s->slot = r.U32();
    s->nation = r.U32();
    s->funds = r.U32();
    s->musicTrack = r.U32();
    s->allianceMask = r.U32();
    s->productionType = r.U32();
    r.Bytes(s->productionLists, sizeof s->productionLists);
    r.Bytes(s->productionTypeName, sizeof s->productionTypeName);
    r.Bytes(s->nationName, sizeof s->nationName);
}

// The choosing slot, four setups and the options, 4 + 4 * 116 + 404 = 872 bytes. Messages 7 and 9
// both carry this block, at different offsets.
void PackSettings(const NetGameSettings& s, Writer& w)
{
    w.U32(s.choosingSlot);
    for (const NationSetup& setup : s.setup)
        PackSetup(setup, w);
    PackOptions(s.options, w);
}

void UnpackSettings(Reader& r, NetGameSettings* s)
{
    s->choosingSlot = r.U32();
    for (NationSetup& setup : s->setup)
        UnpackSetup(r, &setup);
    UnpackOptions(r, &s->options);
}

// Fourteen single bytes, a u16 and a u32: 20 bytes, without the padding a struct in memory may
// have.
void PackActionRecord(const ActionResultRecord& a, Writer& w)
{
    for (uint8_t b :
         {a.party, a.nation, a.startX, a.startY, a.currentX, a.currentY, a.destX, a.destY,
          a.moveState, a.commandMode, a.targetParty, a.targetNation, a.targetX, a.targetY})
        w.U8(b);
    w.U16(a.surrenderAnswer);
    w.U32(a.battleSeed);
}

void UnpackActionRecord(Reader& r, ActionResultRecord* a)
{
    // A list of pointers, so that the loop stores into the record's own fields; their order
    // repeats the one in PackActionRecord.
    for (uint8_t* b : {&a->party, &a->nation, &a->startX, &a->startY, &a->currentX, &a->currentY,
                       &a->destX, &a->destY, &a->moveState, &a->commandMode, &a->targetParty,
                       &a->targetNation, &a->targetX, &a->targetY})
        *b = r.U8();
    a->surrenderAnswer = r.U16();
    a->battleSeed = r.U32();
}

void PackLabelRecord(const LabelChangeRecord& l, Writer& w)
{
    w.U8(l.isHexLabel);
    w.U8(l.slot);
    w.U8(l.target);
    w.Bytes(l.comment, sizeof l.comment);
    w.U8(l.terrain);
    w.U8(l.x);
    w.U8(l.y);
    w.U8(l.extra);
}

void UnpackLabelRecord(Reader& r, LabelChangeRecord* l)
{
    l->isHexLabel = r.U8();
    l->slot = r.U8();
    l->target = r.U8();
    r.Bytes(l->comment, sizeof l->comment);
    l->terrain = r.U8();
    l->x = r.U8();
    l->y = r.U8();
    l->extra = r.U8();
}

// Three words (two reserved, one zero) before the records of 38 to 44.
void PackRecordPrefix(uint32_t id, Writer& w)
{
    w.U32(id);
    w.Zeros(12);
}

// ---- field checks ----
bool IsSlot(uint32_t slot)
{
    return slot < kNetSlotCount;
}
// Slot 0 is the host, so a guest is 1 to 3.
bool IsGuestSlot(uint32_t slot)
{
    return slot >= 1 && slot < kNetSlotCount;
}
bool IsByte(uint32_t value)
{
    return value <= 0xFF;
}
bool IsFlag(uint32_t value)
{
    return value <= 1;
}
// A hex coordinate byte, or 255 for none.
bool IsCoordOrNone(uint32_t value)
{
    // Hex fields travel as bytes in some records and as u16 in others, so "none" arrives as 0xFF
    // or as 0xFFFF. Both are accepted here, whatever the width of the field.
    return value < static_cast<uint32_t>(kMapSize) || value == 0xFF || value == 0xFFFF;
}
// Controller of a nation: 0 none, 1 absent, 2-4 this machine's kinds, 5 + slot.
bool IsController(uint32_t value)
{
    // With four slots the highest value is 5 + 3 = 8.
    return value <= 5 + kNetSlotCount - 1;
}

// Checks one setup record at its wire position. guestRecord is true for message 8, where slot 0 is
// refused; in the shared settings any of the four slots may stand. Numbers are judged on the
// unpacked copy, texts on the raw bytes, and the first failure found is the one reported.
NetMessageCheck CheckSetup(const uint8_t* at, bool guestRecord)
{
    Reader r(at);
    NationSetup s;
    UnpackSetup(r, &s);
    if (guestRecord ? !IsGuestSlot(s.slot) : !IsSlot(s.slot))
        return kNetCheckBadSlot;
    // 0 passes, because a player may not have chosen a nation yet.
    if (s.nation > kNationCount)
        return kNetCheckBadNation;
    // These travel as words but only values up to 255 are valid, so 256 is refused here instead of
    // turning into 0 if it is later stored in a byte.
    if (!IsByte(s.musicTrack) || !IsByte(s.allianceMask) || !IsByte(s.productionType))
        return kNetCheckBadValue;
    // 84 is six words plus the 60 list bytes, the start of productionTypeName; nationName follows
    // 16 bytes later at 100.
    if (!Terminated(at + 84, kNetNameBytes) || !Terminated(at + 100, kNetNameBytes))
        return kNetCheckBadText;
    return kNetCheckOk;
}

// Checks the 872-byte settings block that messages 7 and 9 share; at points to its first byte, not
// to the message. It walks the block in wire order and returns the first reason found.
NetMessageCheck CheckSettings(const uint8_t* at)
{
    uint32_t choosing = ReadNetU32(at);
    // The choosing slot may also be kNetNoSlot, which is outside 0 to 3 and so needs its own test.
    if (!IsSlot(choosing) && choosing != kNetNoSlot)
        return kNetCheckBadSlot;
    for (int i = 0; i < 4; ++i) {
        // The setups start at 4, 120, 236 and 352, which puts the options at 468.
        NetMessageCheck check = CheckSetup(at + 4 + i * kNationSetupBytes, false);
        if (check != kNetCheckOk)
            return check;
    }
    const uint8_t* options = at + 4 + 4 * kNationSetupBytes;
    Reader r(options);
    NetGameOptions o;
    UnpackOptions(r, &o);
    if (!IsFlag(o.victoryLabels) || !IsFlag(o.labelsOnBuildings) || !IsFlag(o.fog))
        return kNetCheckBadValue;
    for (int i = 0; i < 4; ++i) {
        if (!IsController(o.controller[i]) || !IsByte(o.allianceMask[i]) ||
            !IsByte(o.musicTrack[i]) || !IsByte(o.thinkLevel[i]) || !IsByte(o.productionType[i]))
            return kNetCheckBadValue;
        // The type names follow the words and the lists, at 340, 356, 372 and 388 within the
        // options.
        if (!Terminated(options + 340 + i * kNetNameBytes, kNetNameBytes))
            return kNetCheckBadText;
    }
    return kNetCheckOk;
}

// Nation byte of messages 35 and 36: low nibble the acting nation (1 to 4),
// high nibble a nation to eliminate (1 to 4) or 0.
bool IsNationByte(uint32_t value)
{
    // For example 0x31 means nation 1 acts and nation 3 is eliminated, and 0x02 means nation 2
    // acts and none is eliminated. 0x30 is refused, since the acting nation may not be 0.
    uint32_t acting = value & 0x0F, eliminated = (value >> 4) & 0x0F;
    return IsNationNumber(acting) && (eliminated == 0 || IsNationNumber(eliminated));
}

// Shared by messages 35 and 36. withTurn is false for a request, whose turn byte must be 0.
NetMessageCheck CheckPhase(const NetPhase& p, bool withTurn)
{
    if (!IsNationByte(p.nationByte))
        return kNetCheckBadNation;
    if (p.reserved != 0 || (!withTurn && p.turn != 0))
        return kNetCheckBadValue;
    if (p.phase > kPhaseEndTurnRequest)
        return kNetCheckBadValue;
    return kNetCheckOk;
}

// Judges an unpacked unit action by its ranges alone: whether the party exists or the move is
// possible in the current game is not looked at. Each group of fields has its own reason code.
NetMessageCheck CheckUnitAction(const PartyAction& a)
{
    if (!IsPartyId(a.party))
        return kNetCheckBadCount;
    // These tests compare against the last valid enumerator, so a new place or kind added after it
    // is refused until the limit here is moved.
    if (a.place > kPlaceAboardStored || a.kind > kActionEnd || !IsFlag(a.moveFirst))
        return kNetCheckBadValue;
    if (!IsCoordOrNone(a.destX) || !IsCoordOrNone(a.destY) || !IsCoordOrNone(a.targetX) ||
        !IsCoordOrNone(a.targetY))
        return kNetCheckBadHex;
    return kNetCheckOk;
}

NetMessageCheck CheckLabelChange(const LabelChangeRecord& l)
{
    if (!IsFlag(l.isHexLabel))
        return kNetCheckBadValue;
    if (!Terminated(reinterpret_cast<const uint8_t*>(l.comment), sizeof l.comment))
        return kNetCheckBadText;
    // A label has both coordinates or neither: x = 0xFF with y = 5 is refused although each value
    // alone would pass.
    if (!IsCoordOrNone(l.x) || !IsCoordOrNone(l.y) || (l.x == 0xFF) != (l.y == 0xFF))
        return kNetCheckBadHex;
    // What target means depends on the flag: a building index for a hex label, a party id
    // otherwise. kNone8 stands for no target in either case.
    bool target = l.isHexLabel ? IsBuildingIndex(l.target) : IsPartyId(l.target);
    if (!target && l.target != kNone8)
        return kNetCheckBadCount;
    return kNetCheckOk;
}

} // namespace

uint32_t ReadNetU32(const uint8_t* at)
{
    // Building the value from single bytes works at any alignment and on a machine of either byte
    // order. The bytes 6C 03 00 00 give 0x36C, or 876. The cast comes before the shift because a
    // plain byte would be promoted to int, and a high top byte shifted by 24 would not fit in it.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t ReadNetU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void WriteNetU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteNetU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

const char kNetConnectingTag[] = "\x90\xda\x91\xb1\x92\x86";

// Fills the whole 16-byte field, so the bytes after the text are zeros and not leftovers. A null
// version leaves the tag empty.
void FormatSlotTag(const char* version, char out[kNetSlotTagBytes])
{
    std::memset(out, 0, kNetSlotTagBytes);
    if (!version)
        return;
    // The connecting text is compared by content, so a caller's own copy of it matches too. It
    // goes out without the prefix, and sizeof includes its terminator.
    if (std::strcmp(version, kNetConnectingTag) == 0) {
        std::memcpy(out, kNetConnectingTag, sizeof kNetConnectingTag);
        return;
    }
    // The prefix and the version text together may exceed the field: cut.
    static const char kPrefix[] = "KVX-V";
    std::memcpy(out, kPrefix, sizeof kPrefix - 1);
    // The prefix takes 5 bytes and the loop stops after index 14, so at most 10 characters of the
    // version fit. Byte 15 keeps the zero from memset and ends the text.
    for (size_t at = sizeof kPrefix - 1, i = 0; at + 1 < kNetSlotTagBytes && version[i]; ++at, ++i)
        out[at] = version[i];
}

NetMessageSizeRule NetMessageSize(uint32_t id)
{
    return NetMessageRowOf(id).size;
}

// ---- packing ----

namespace {

// Ids whose body is only u32 words (30: a u16 and two reserved bytes).
bool IsWordMessage(uint32_t id)
{
    return (NetMessageRowOf(id).flags & kNetRowWords) != 0;
}

} // namespace

size_t PackNetWords(const NetWords& message, uint8_t* out)
{
    if (!IsWordMessage(message.id))
        return 0;
    const uint32_t bytes = NetMessageSize(message.id).bytes;
    Writer w(out);
    w.U32(message.id);
    // The word count follows from the size in the message table: a 12-byte message has (12 - 4) /
    // 4 = 2 words. Message 30 is masked so that its two reserved bytes leave as zeros.
    for (uint32_t i = 0; i < (bytes - 4) / 4; ++i)
        w.U32(message.id == NETMSG_WORD_NOTICE ? message.word[i] & 0xFFFF : message.word[i]);
    return bytes;
}

// Accepts only ids whose table row has the words flag. Words beyond the id's own count read as 0
// in out, and on failure out is left as it was.
bool UnpackNetWords(const uint8_t* message, size_t size, NetWords* out)
{
    if (!message || size < 4)
        return false;
    uint32_t id = ReadNetU32(message);
    if (!IsWordMessage(id) || size != NetMessageSize(id).bytes)
        return false;
    *out = {};
    out->id = id;
    for (uint32_t i = 0; i < (size - 4) / 4; ++i)
        out->word[i] = ReadNetU32(message + 4 + 4 * i);
    // Drops the reserved upper half here too, so the receiver sees the u16 alone whatever the
    // sender put beside it.
    if (id == NETMSG_WORD_NOTICE)
        out->word[0] &= 0xFFFF;
    return true;
}

// 4 bytes of id, 16 of states, 72 of names and 64 of tags make 156. The names start at 20 and the
// tags at 92, as CheckSlotDataMessage expects.
size_t PackSlotDataMessage(const NetSlotData& data, uint8_t* out)
{
    Writer w(out);
    w.U32(KVCMSG_SETSLOTDATA);
    for (uint32_t state : data.state)
        w.U32(state);
    w.Bytes(data.name, sizeof data.name);
    w.Bytes(data.tag, sizeof data.tag);
    return 156;
}

bool UnpackSlotDataMessage(const uint8_t* message, size_t size, NetSlotData* out)
{
    if (!HasSize(message, size, KVCMSG_SETSLOTDATA))
        return false;
    Reader r(message + 4);
    for (uint32_t& state : out->state)
        state = r.U32();
    r.Bytes(out->name, sizeof out->name);
    r.Bytes(out->tag, sizeof out->tag);
    return true;
}

void PackNationSetup(const NationSetup& setup, uint8_t out[kNationSetupBytes])
{
    Writer w(out);
    PackSetup(setup, w);
}

void UnpackNationSetup(const uint8_t in[kNationSetupBytes], NationSetup* out)
{
    Reader r(in);
    UnpackSetup(r, out);
}

void PackNetGameSettings(const NetGameSettings& settings, uint8_t out[kNetGameSettingsBytes])
{
    Writer w(out);
    PackSettings(settings, w);
}

void UnpackNetGameSettings(const uint8_t in[kNetGameSettingsBytes], NetGameSettings* out)
{
    Reader r(in);
    UnpackSettings(r, out);
}

size_t PackGameSettingsMessage(const NetGameSettings& settings, uint8_t* out)
{
    Writer w(out);
    w.U32(KVCMSG_GAMESETTING_GAME);
    PackSettings(settings, w);
    return 876;
}

bool UnpackGameSettingsMessage(const uint8_t* message, size_t size, NetGameSettings* out)
{
    if (!HasSize(message, size, KVCMSG_GAMESETTING_GAME))
        return false;
    UnpackNetGameSettings(message + 4, out);
    return true;
}

size_t PackNationSetupMessage(const NationSetup& setup, uint8_t* out)
{
    WriteNetU32(out, KVCMSG_GAMESETTING_DONE);
    PackNationSetup(setup, out + 4);
    return 120;
}

bool UnpackNationSetupMessage(const uint8_t* message, size_t size, NationSetup* out)
{
    if (!HasSize(message, size, KVCMSG_GAMESETTING_DONE))
        return false;
    UnpackNationSetup(message + 4, out);
    return true;
}

// The one settings message with a word between the id and the block. The block therefore starts at
// 8 instead of 4, and value lands at 8 + 872 = 880.
size_t PackGameSettingNextMessage(const NetGameSettings& settings, uint32_t value, uint8_t* out)
{
    Writer w(out);
    w.U32(KVCMSG_GAMESETTING_NEXT);
    w.U32(0);
    PackSettings(settings, w);
    w.U32(value);
    return 884;
}

bool UnpackGameSettingNextMessage(const uint8_t* message, size_t size, NetGameSettings* out,
                                  uint32_t* value)
{
    if (!HasSize(message, size, KVCMSG_GAMESETTING_NEXT))
        return false;
    UnpackNetGameSettings(message + 8, out);
    *value = ReadNetU32(message + 880);
    return true;
}

size_t PackChatMessage(const NetChat& chat, uint8_t* out)
{
    Writer w(out);
    w.U32(KVCMSG_CHATDATA);
    w.U16(chat.recipientMask);
    w.U16(chat.senderSlot);
    w.Bytes(chat.text, sizeof chat.text);
    out[8 + kNetChatTextBytes - 1] = 0; // always terminated
    return 93;
}

// The text is copied as it came. Its terminator is guaranteed only when CheckChatMessage has
// accepted the message first.
bool UnpackChatMessage(const uint8_t* message, size_t size, NetChat* out)
{
    if (!HasSize(message, size, KVCMSG_CHATDATA))
        return false;
    out->recipientMask = ReadNetU16(message + 4);
    out->senderSlot = ReadNetU16(message + 6);
    std::memcpy(out->text, message + 8, sizeof out->text);
    return true;
}

size_t PackVersionMessage(uint32_t slot, const char* version, uint8_t* out)
{
    Writer w(out);
    w.U32(NETMSG_VERSION);
    w.U32(slot);
    char text[kNetVersionBytes] = {};
    // Copies at most 15 characters into a buffer of zeros, so a longer version is cut and still
    // terminated. A null version is sent as an empty text.
    if (version)
        std::strncpy(text, version, sizeof text - 1);
    w.Bytes(text, sizeof text);
    return 24;
}

bool UnpackVersionMessage(const uint8_t* message, size_t size, uint32_t* slot,
                          char version[kNetVersionBytes])
{
    if (!HasSize(message, size, NETMSG_VERSION))
        return false;
    *slot = ReadNetU32(message + 4);
    std::memcpy(version, message + 8, kNetVersionBytes);
    return true;
}

// The four single bytes after the reserved words form the same word that PackPhaseWord builds:
// nation byte 2, phase 3 and turn 7 go out as 02 00 03 07, which reads as 0x07030002. The message
// is 20 bytes for a change and 16 for a request.
size_t PackPhaseMessage(uint32_t id, const NetPhase& p, uint8_t* out)
{
    if (id != NETMSG_PHASE_CHANGE && id != NETMSG_PHASE_REQUEST)
        return 0;
    Writer w(out);
    w.U32(id);
    w.Zeros(8);
    w.U8(p.nationByte);
    w.U8(p.reserved);
    w.U8(p.phase);
    w.U8(p.turn);
    if (id == NETMSG_PHASE_CHANGE)
        w.U32(p.random);
    return NetMessageSize(id).bytes;
}

bool UnpackPhaseMessage(const uint8_t* message, size_t size, NetPhase* out)
{
    const bool change = HasSize(message, size, NETMSG_PHASE_CHANGE);
    if (!change && !HasSize(message, size, NETMSG_PHASE_REQUEST))
        return false;
    Reader r(message + 12);
    out->nationByte = r.U8();
    out->reserved = r.U8();
    out->phase = r.U8();
    out->turn = r.U8();
    // A request ends before the random word, so reading it there would run past the message; it is
    // set to 0 instead.
    out->random = change ? r.U32() : 0;
    return true;
}

size_t PackActionResultMessage(uint32_t id, const ActionResultRecord& record, uint8_t* out)
{
    if (id != NETMSG_ACTION_RESULT && id != NETMSG_ACTION_RESULT_TO_HOST)
        return 0;
    Writer w(out);
    PackRecordPrefix(id, w);
    PackActionRecord(record, w);
    return 36;
}

bool UnpackActionResultMessage(const uint8_t* message, size_t size, ActionResultRecord* out)
{
    if (!HasSize(message, size, NETMSG_ACTION_RESULT) &&
        !HasSize(message, size, NETMSG_ACTION_RESULT_TO_HOST))
        return false;
    Reader r(message + 16);
    UnpackActionRecord(r, out);
    return true;
}

size_t PackProductionMessage(uint32_t id, const NetProduction& p, uint8_t* out)
{
    if (id != NETMSG_PRODUCTION && id != NETMSG_PRODUCTION_TO_HOST)
        return 0;
    Writer w(out);
    PackRecordPrefix(id, w);
    w.U32(p.building & 0xFF);
    w.U32(p.weapon & 0xFF);
    w.U32(p.nation & 0xFF);
    return 28;
}

// Unpacks the full words, unlike the packing side, which keeps only the low byte. A building sent
// as 0x101 thus reaches CheckProductionMessage as 257 and is not mistaken for 1.
bool UnpackProductionMessage(const uint8_t* message, size_t size, NetProduction* out)
{
    if (!HasSize(message, size, NETMSG_PRODUCTION) &&
        !HasSize(message, size, NETMSG_PRODUCTION_TO_HOST))
        return false;
    Reader r(message + 16);
    out->building = r.U32();
    out->weapon = r.U32();
    out->nation = r.U32();
    return true;
}

// The 16-byte prefix and 56 bytes of fields make 72. The zero runs hold the places of the
// references, so their lengths must stay equal to the Skip calls in UnpackUnitActionMessage.
size_t PackUnitActionMessage(const PartyAction& a, uint8_t* out)
{
    Writer w(out);
    PackRecordPrefix(NETMSG_UNIT_ACTION, w);
    // The reference fields stand for this machine's memory: always 0 here.
    w.U16(a.party);
    w.Zeros(16); // partyRef, weaponRef, hexRef, buildingRef
    w.U16(a.place);
    w.U16(a.carrier);
    w.Zeros(4); // carrierRef
    w.U16(a.listIndex);
    w.U16(a.moveFirst);
    w.U16(a.destX);
    w.U16(a.destY);
    w.Zeros(8); // destHexRef, destBuildingRef
    w.U16(a.kind);
    w.U16(a.targetX);
    w.U16(a.targetY);
    w.U16(a.loadCarrier);
    w.U16(a.surrenderAnswer);
    w.U32(a.battleSeed);
    return 72;
}

bool UnpackUnitActionMessage(const uint8_t* message, size_t size, PartyAction* a)
{
    if (!HasSize(message, size, NETMSG_UNIT_ACTION))
        return false;
    Reader r(message + 16);
    *a = {};
    a->party = r.U16();
    // The reference fields are passed over unread: whatever a peer puts there has no effect, and
    // those members keep the value they got when the action was cleared.
    r.Skip(16);
    a->place = r.U16();
    a->carrier = r.U16();
    r.Skip(4);
    a->listIndex = r.U16();
    a->moveFirst = r.U16();
    a->destX = r.U16();
    a->destY = r.U16();
    r.Skip(8);
    a->kind = r.U16();
    a->targetX = r.U16();
    a->targetY = r.U16();
    a->loadCarrier = r.U16();
    a->surrenderAnswer = r.U16();
    a->battleSeed = r.U32();
    return true;
}

// Of the 56 bytes, 16 are the prefix and 7 the single-byte fields, which leaves 33 for the comment
// text.
size_t PackLabelChangeMessage(uint32_t id, const LabelChangeRecord& record, uint8_t* out)
{
    if (id != NETMSG_LABEL_CHANGE && id != NETMSG_LABEL_CHANGE_TO_HOST)
        return 0;
    Writer w(out);
    PackRecordPrefix(id, w);
    PackLabelRecord(record, w);
    return 56;
}

bool UnpackLabelChangeMessage(const uint8_t* message, size_t size, LabelChangeRecord* out)
{
    if (!HasSize(message, size, NETMSG_LABEL_CHANGE) &&
        !HasSize(message, size, NETMSG_LABEL_CHANGE_TO_HOST))
        return false;
    Reader r(message + 16);
    UnpackLabelRecord(r, out);
    return true;
}

// ---- checks ----

NetMessageCheck CheckNetMessage(const uint8_t* message, size_t size)
{
    if (!message || size < 4)
        return kNetCheckTooShort;
    uint32_t id = ReadNetU32(message);
    // This range test must come before the row lookup, which takes the id straight from the peer's
    // bytes.
    if (id < kNetMsgFirstId || id > kNetMsgLastId)
        return kNetCheckUnknownId;
    const NetMessageRow& row = NetMessageRowOf(id);
    const NetMessageSizeRule rule = row.size;
    if (rule.bytes == 0)
        return kNetCheckNeverSent;
    // A fixed message must match its size exactly. A variable one must hold at least its header
    // and at most 16 + 10240 = 10256 bytes; whether the length it states agrees with its size is
    // left to the row's check.
    if (rule.variable ? (size < rule.bytes || size > kNetMessageMaxBytes) : size != rule.bytes)
        return kNetCheckBadSize;
    // The row's check runs last because the body checks read at fixed offsets without testing the
    // size again.
    return row.check ? row.check(message, size) : kNetCheckOk;
}

namespace {

uint32_t Word(const uint8_t* m, size_t offset)
{
    return ReadNetU32(m + offset);
}

} // namespace

NetMessageCheck CheckSlotIdMessage(const uint8_t* m, size_t)
{
    return IsGuestSlot(Word(m, 4)) ? kNetCheckOk : kNetCheckBadSlot;
}

NetMessageCheck CheckSlotDataMessage(const uint8_t* m, size_t)
{
    for (int i = 0; i < 4; ++i) {
        // Only the low four bits hold the state, so the bits above them are ignored here.
        if ((Word(m, 4 + 4 * i) & 0x0F) > 1)
            return kNetCheckBadValue;
        if (!Terminated(m + 20 + i * kNetSlotNameBytes, kNetSlotNameBytes) ||
            !Terminated(m + 92 + i * kNetSlotTagBytes, kNetSlotTagBytes))
            return kNetCheckBadText;
    }
    return kNetCheckOk;
}

NetMessageCheck CheckGameSettingsMessage(const uint8_t* m, size_t)
{
    return CheckSettings(m + 4);
}

NetMessageCheck CheckNationSetupMessage(const uint8_t* m, size_t)
{
    return CheckSetup(m + 4, true);
}

NetMessageCheck CheckGameSettingNextMessage(const uint8_t* m, size_t)
{
    return CheckSettings(m + 8);
}

NetMessageCheck CheckSlotWordMessage(const uint8_t* m, size_t)
{
    return IsSlot(Word(m, 4)) ? kNetCheckOk : kNetCheckBadSlot;
}

// A mask is either kNetChatToAll or a set of the four nation bits, at most 0x0F. The mask and the
// slot are u16 fields sharing the word at offset 4.
NetMessageCheck CheckChatMessage(const uint8_t* m, size_t)
{
    uint32_t mask = ReadNetU16(m + 4);
    if (mask != kNetChatToAll && mask > 0x0F)
        return kNetCheckBadValue;
    if (!IsSlot(ReadNetU16(m + 6)))
        return kNetCheckBadSlot;
    return Terminated(m + 8, kNetChatTextBytes) ? kNetCheckOk : kNetCheckBadText;
}

NetMessageCheck CheckFileHeaderMessage(const uint8_t* m, size_t size)
{
    FileTransferHeader header = {};
    if (!UnpackFileTransferHeader(m, size, &header))
        return kNetCheckBadSize;
    return CheckFileTransferHeader(header);
}

// The stated length must equal what follows the 16-byte header: a message of 116 bytes must state
// 100. Empty blocks are refused as well. The word at 8 must stay below kFileMaxBlocks, while the
// blocks-left count of message 16 may reach it.
NetMessageCheck CheckFileBlockMessage(const uint8_t* m, size_t size)
{
    uint32_t length = Word(m, 12);
    if (length != size - kNetFileBlockHeaderBytes || length == 0 || length > kNetFileBlockBytes)
        return kNetCheckBadSize;
    return Word(m, 8) < kFileMaxBlocks ? kNetCheckOk : kNetCheckBadCount;
}

NetMessageCheck CheckReceiveOkMessage(const uint8_t* m, size_t)
{
    if (!IsGuestSlot(Word(m, 4)))
        return kNetCheckBadSlot;
    uint32_t left = Word(m, 8);
    if (left != kNetBlocksComplete && left > kFileMaxBlocks)
        return kNetCheckBadCount;
    // A block's acknowledgement carries kind 0 (or its transfer's kind); the
    // whole file's names the kind it completes.
    const uint32_t kind = Word(m, 12);
    // Kind 0 is valid only while blocks remain: the acknowledgement of a complete file has to name
    // a kind.
    if (kind == 0)
        return left != kNetBlocksComplete ? kNetCheckOk : kNetCheckBadValue;
    return kind <= kTransferKindSavedGame ? kNetCheckOk : kNetCheckBadValue;
}

// The payload starts after a 12-byte header, so a message of 112 bytes must state 100. Message 19
// also carries the sender's slot before the length, which makes its header 16 bytes.
NetMessageCheck CheckGameFromServerMessage(const uint8_t* m, size_t size)
{
    return Word(m, 4) == size - 12 ? kNetCheckOk : kNetCheckBadSize;
}

NetMessageCheck CheckGameFromClientMessage(const uint8_t* m, size_t size)
{
    if (Word(m, 8) != size - 16)
        return kNetCheckBadSize;
    return IsSlot(Word(m, 4)) ? kNetCheckOk : kNetCheckBadSlot;
}

// The result word must be 1 or 2, and each of the four words after it at most 3.
NetMessageCheck CheckVoteResultMessage(const uint8_t* m, size_t)
{
    if (Word(m, 4) != 1 && Word(m, 4) != 2)
        return kNetCheckBadValue;
    for (int i = 0; i < 4; ++i)
        if (Word(m, 8 + 4 * i) > 3)
            return kNetCheckBadValue;
    return kNetCheckOk;
}

NetMessageCheck CheckBusyStateMessage(const uint8_t* m, size_t)
{
    if (!IsSlot(Word(m, 4)))
        return kNetCheckBadSlot;
    return IsFlag(Word(m, 12)) ? kNetCheckOk : kNetCheckBadValue;
}

NetMessageCheck CheckVersionMessage(const uint8_t* m, size_t)
{
    if (!IsGuestSlot(Word(m, 4)))
        return kNetCheckBadSlot;
    return Terminated(m + 8, kNetVersionBytes) ? kNetCheckOk : kNetCheckBadText;
}

NetMessageCheck CheckPhaseChangeMessage(const uint8_t* m, size_t size)
{
    NetPhase phase = {};
    if (!UnpackPhaseMessage(m, size, &phase))
        return kNetCheckBadSize;
    return CheckPhase(phase, true);
}

NetMessageCheck CheckPhaseRequestMessage(const uint8_t* m, size_t size)
{
    NetPhase phase = {};
    if (!UnpackPhaseMessage(m, size, &phase))
        return kNetCheckBadSize;
    return CheckPhase(phase, false);
}

// Runs the record through UnpackActionResult, the conversion into a move selection, and keeps only
// whether it succeeded; the selection itself is thrown away.
NetMessageCheck CheckActionResultMessage(const uint8_t* m, size_t size)
{
    ActionResultRecord record = {};
    MoveSelection selection;
    if (!UnpackActionResultMessage(m, size, &record))
        return kNetCheckBadSize;
    if (record.nation == 0 || !UnpackActionResult(&record, &selection))
        return kNetCheckBadValue;
    return kNetCheckOk;
}

NetMessageCheck CheckProductionMessage(const uint8_t* m, size_t size)
{
    NetProduction production = {};
    if (!UnpackProductionMessage(m, size, &production))
        return kNetCheckBadSize;
    if (!IsBuildingIndex(production.building) || production.weapon >= kWeaponSlots)
        return kNetCheckBadCount;
    return IsNationNumber(production.nation) ? kNetCheckOk : kNetCheckBadNation;
}

NetMessageCheck CheckUnitActionMessage(const uint8_t* m, size_t size)
{
    PartyAction action = {};
    if (!UnpackUnitActionMessage(m, size, &action))
        return kNetCheckBadSize;
    return CheckUnitAction(action);
}

NetMessageCheck CheckLabelChangeMessage(const uint8_t* m, size_t size)
{
    LabelChangeRecord record = {};
    if (!UnpackLabelChangeMessage(m, size, &record))
        return kNetCheckBadSize;
    return CheckLabelChange(record);
}

// Works from the general rule to the special one: first the side allowed to send this id, then the
// slot named in the body, then the row's own check. It judges only who is speaking, not the ranges
// of the fields.
NetMessageCheck CheckNetMessageSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                      const uint8_t slotNation[kNetSlotCount])
{
    if (!message || size < 4 || !IsSlot(senderSlot))
        return kNetCheckBadSender;
    uint32_t id = ReadNetU32(message);
    if (id < kNetMsgFirstId || id > kNetMsgLastId)
        return kNetCheckUnknownId;
    const NetMessageRow& row = NetMessageRowOf(id);
    if ((row.sender == kNetFromHost && senderSlot != 0) ||
        (row.sender == kNetFromGuest && senderSlot == 0))
        return kNetCheckBadSender;
    // The host passes a guest's chat line and leave on to the others, so it
    // alone may name another slot in them; a guest names only itself.
    const bool relayed = senderSlot == 0 && (row.flags & kNetRowRelayed) != 0;
    const uint32_t offset = row.senderSlotOffset;
    // An offset of 0 means the message has no such slot field, since the id occupies that place.
    // The size test keeps the four-byte read inside the message.
    if (!relayed && offset != 0 && size >= offset + 4 && ReadNetU32(message + offset) != senderSlot)
        return kNetCheckBadSender;
    if (!row.checkSender)
        return kNetCheckOk;
    // Without a nation table the sender counts as playing no nation, which SpeaksFor refuses.
    return row.checkSender(message, size, senderSlot, slotNation ? slotNation[senderSlot] : 0);
}

// The chat slot is a u16, so the whole-word comparison in CheckNetMessageSender does not suit it
// and it is compared here. A line from slot 2 must name 2 and begin with the character '2'; the
// host may name another slot, but the character must still agree with it.
NetMessageCheck CheckChatSender(const uint8_t* message, size_t size, uint32_t senderSlot, uint32_t)
{
    if (size < 9)
        return kNetCheckOk;
    // The line's first character is the slot its colour and name are taken
    // from: it must be the slot the message names.
    const bool relayed = senderSlot == 0;
    const uint32_t named = ReadNetU16(message + 6);
    if ((!relayed && named != senderSlot) || !IsSlot(named) ||
        message[8] != static_cast<uint8_t>('0' + named))
        return kNetCheckBadSender;
    return kNetCheckOk;
}

NetMessageCheck CheckFileHeaderSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                      uint32_t)
{
    FileTransferHeader header = {};
    // The host may send every kind. A header that does not unpack is not refused here, because
    // CheckFileHeaderMessage already reports it as a wrong size.
    if (senderSlot != 0 && UnpackFileTransferHeader(message, size, &header) &&
        header.kind != kTransferKindHandOver)
        return kNetCheckBadSender;
    return kNetCheckOk;
}

namespace {

// A guest's message for a nation: the nation its slot plays, and one at all.
NetMessageCheck SpeaksFor(bool unpacked, uint32_t named, uint32_t nation)
{
    // The named nation counts only if the body was unpacked; otherwise it is just the zero the
    // record started with. A sender without a nation is refused in either case.
    if ((unpacked && named != nation) || nation == 0)
        return kNetCheckBadSender;
    return kNetCheckOk;
}

} // namespace

NetMessageCheck CheckPhaseRequestSender(const uint8_t* message, size_t size, uint32_t,
                                        uint32_t nation)
{
    NetPhase phase = {};
    const bool unpacked = UnpackPhaseMessage(message, size, &phase);
    // Only the acting nation in the low nibble is compared. With 0x31 the sender must play nation
    // 1; the nation to eliminate, 3, may be another's.
    return SpeaksFor(unpacked, phase.nationByte & 0x0Fu, nation);
}

NetMessageCheck CheckActionResultSender(const uint8_t* message, size_t size, uint32_t,
                                        uint32_t nation)
{
    ActionResultRecord record = {};
    const bool unpacked = UnpackActionResultMessage(message, size, &record);
    return SpeaksFor(unpacked, record.nation, nation);
}

NetMessageCheck CheckProductionSender(const uint8_t* message, size_t size, uint32_t,
                                      uint32_t nation)
{
    NetProduction production = {};
    const bool unpacked = UnpackProductionMessage(message, size, &production);
    return SpeaksFor(unpacked, production.nation, nation);
}

// The names are string literals, so the caller may keep the pointer and must not free it.
const char* NetMessageCheckName(NetMessageCheck check)
{
    switch (check) {
    case kNetCheckOk:
        return "ok";
    case kNetCheckTooShort:
        return "too short";
    case kNetCheckUnknownId:
        return "unknown id";
    case kNetCheckNeverSent:
        return "id never sent";
    case kNetCheckBadSize:
        return "wrong size";
    case kNetCheckBadSlot:
        return "slot out of range";
    case kNetCheckBadNation:
        return "nation out of range";
    case kNetCheckBadHex:
        return "hex off the map";
    case kNetCheckBadCount:
        return "count out of range";
    case kNetCheckBadValue:
        return "value out of range";
    case kNetCheckBadText:
        return "text not terminated";
    case kNetCheckBadSender:
        return "sender may not send it";
    case kNetCheckTooFast:
        return "faster than a person";
    }
    // Reached for a value outside the enumeration. The switch has no default, so a compiler can
    // warn when a new reason code is not given a name.
    return "?";
}

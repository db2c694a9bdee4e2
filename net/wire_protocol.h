// The game's network messages as bytes on the wire: the id of every message,
// its exact size, the records it carries, packing and unpacking field by field
// (little-endian, whatever the machine; nothing machine-local travels), and
// the checks a received message must pass before anything applies it.
//
// Every message begins with a u32 id from 1 to 44; all fields are u32
// little-endian unless given otherwise. Receivers never trust a peer: a
// message whose size does not match its id, or that names a slot, nation,
// hex, party or count out of range, or carries an unterminated text, is
// refused with a reason code and dropped, never applied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/labels.h"
#include "model/move_selection.h"
#include "think/party_action.h"

// ---- ids -------------------------------------------------------------------
enum : uint32_t {
    KVCMSG_SETSLOTID = 1,
    KVCMSG_SETSLOTDATA = 2,
    KVCMSG_REJECTPLAYER = 3,
    KVCMSG_NEXTMAPSELECT = 4,
    KVCMSG_NEXTGAMESETTING = 5,
    KVCMSG_GAMESETTING_PLAYER = 6, // never sent
    KVCMSG_GAMESETTING_GAME = 7,
    KVCMSG_GAMESETTING_DONE = 8,
    KVCMSG_GAMESETTING_NEXT = 9,
    KVCMSG_ARRANGE_END = 10,
    KVCMSG_GAME_START = 11,
    KVCMSG_CHATDATA = 12,
    KVCMSG_FILETRANSFER_HEADER = 13,
    KVCMSG_FILETRANSFER_DATA = 14,
    KVCMSG_APP_FILETRANSFER = 15, // notification only
    KVCMSG_RECEIVE_OK = 16,
    KVCMSG_DISCCONECT = 17,
    KVCMSG_GAME_FROM_SERVER = 18,
    KVCMSG_GAME_FROM_CLIENT = 19,
    KVCMSG_SEND_REPLY = 20,    // never sent
    KVCMSG_RECEIVE_REPLY = 21, // never sent
    KVCMSG_YOUR_TURN = 22,
    KVCMSG_ITS_MINE = 23,
    KVCMSG_REQUEST_SEND_ORDER = 24,
    KVCMSG_EXECUTE_THINK_END = 25,
    KVCMSG_SESSION_LOST = 26, // notification only
    NETMSG_VOTE = 27,
    NETMSG_VOTE_RESULT = 28,
    NETMSG_BUSY_STATE = 29,
    NETMSG_WORD_NOTICE = 30,
    NETMSG_GAME_OVER = 31,
    NETMSG_VERSION = 32,
    NETMSG_ECHO_REQUEST = 33,
    NETMSG_ECHO_REPLY = 34,
    NETMSG_PHASE_CHANGE = 35,
    NETMSG_PHASE_REQUEST = 36,
    NETMSG_RESERVED_37 = 37, // never sent
    NETMSG_ACTION_RESULT = 38,
    NETMSG_ACTION_RESULT_TO_HOST = 39,
    NETMSG_PRODUCTION = 40,
    NETMSG_PRODUCTION_TO_HOST = 41,
    NETMSG_UNIT_ACTION = 42,
    NETMSG_LABEL_CHANGE = 43,
    NETMSG_LABEL_CHANGE_TO_HOST = 44,
    kNetMsgFirstId = 1,
    kNetMsgLastId = 44,
};

enum : uint32_t {
    kNetSlotCount = 4,
    kNetNoSlot = 65535,         // choosing slot when everybody has chosen
    kNetBlocksComplete = 65535, // blocks-left value of a complete file
    kNetChatToAll = 65535,      // chat recipient mask of a line to everybody
    kNetSlotNameBytes = 18,
    kNetSlotTagBytes = 16,
    kNetChatTextBytes = 85,
    kNetVersionBytes = 16,
    kNetNameBytes = 16, // production type and nation names
    kNetFileBlockBytes = 10240,
    kNetFileBlockHeaderBytes = 16,
    kNetFileNameBytes = 33,
    kNetMessageMaxBytes = kNetFileBlockHeaderBytes + kNetFileBlockBytes,
};

// Size rule of one id: a fixed size, or (variable) a header followed by a
// payload whose length the message states. 0: the id never travels.
struct NetMessageSizeRule {
    uint32_t bytes;
    bool variable;
};
NetMessageSizeRule NetMessageSize(uint32_t id);

// ---- records ---------------------------------------------------------------
// One player's nation choice (116 bytes on the wire).
struct NationSetup {
    uint32_t slot;
    uint32_t nation; // 1 to 4, 0 none chosen
    uint32_t funds;
    uint32_t musicTrack;
    uint32_t allianceMask;
    uint32_t productionType;
    uint8_t productionLists[3][20]; // air, ground, sea
    char productionTypeName[kNetNameBytes];
    char nationName[kNetNameBytes];
};

// The host's game conditions (404 bytes on the wire).
struct NetGameOptions {
    uint32_t turnLimit;     // low byte used
    uint32_t partyLimit;    // low byte used
    uint32_t victoryLabels; // 1 on, 0 off
    uint32_t labelsOnBuildings;
    uint32_t fog;
    uint32_t controller[4];
    uint32_t allianceMask[4];
    uint32_t musicTrack[4];
    uint32_t thinkLevel[4];
    uint32_t productionType[4];
    uint8_t productionLists[4][60];
    char productionTypeName[4][kNetNameBytes];
};

// The shared settings record of the setup exchange (872 bytes on the wire).
struct NetGameSettings {
    uint32_t choosingSlot; // 0 to 3, or kNetNoSlot
    NationSetup setup[4];
    NetGameOptions options;
};

enum : size_t {
    kNationSetupBytes = 116,
    kNetGameOptionsBytes = 404,
    kNetGameSettingsBytes = 872,
};

// Body of message 2: the slot table as the host sends it.
struct NetSlotData {
    uint32_t state[4]; // low 4 bits: 0 free, 1 used
    char name[4][kNetSlotNameBytes];
    char tag[4][kNetSlotTagBytes];
};

// Body of message 12.
struct NetChat {
    uint16_t recipientMask; // bit n-1 for nation n, or kNetChatToAll
    uint16_t senderSlot;
    char text[kNetChatTextBytes];
};

// Messages whose body is only u32 words (ids 1, 3-5, 10, 11, 16, 17, 22-25,
// 27-31, 33, 34): the id and up to six words; the word count follows from
// the id's size. Message 30 holds its u16 value in the low half of word 0.
struct NetWords {
    uint32_t id;
    uint32_t word[6];
};

// Body of messages 35 (a phase change, to all) and 36 (a phase request, to
// the host): two reserved words, then the nation byte (low nibble the acting
// nation, high nibble a nation to eliminate or 0), a reserved byte, the phase
// and the turn (0 in 36) as one word; 35 adds the host's random word.
struct NetPhase {
    uint8_t nationByte;
    uint8_t reserved; // 0
    uint8_t phase;
    uint8_t turn;
    uint32_t random; // 35 only
};

// Body of messages 40 (a production, to all) and 41 (to the host): three
// reserved words, then the building, the weapon and the nation (1 to 4), one
// word each, of which the sender writes the low byte.
struct NetProduction {
    uint32_t building;
    uint32_t weapon;
    uint32_t nation;
};

// ---- packing ---------------------------------------------------------------
// Each Pack writes exactly the message's size into out (room for it is the
// caller's) and returns that size; 0 for an id it does not write.
size_t PackNetWords(const NetWords& message, uint8_t* out);
size_t PackSlotDataMessage(const NetSlotData& data, uint8_t* out);
size_t PackGameSettingsMessage(const NetGameSettings& settings, uint8_t* out); // 7
size_t PackNationSetupMessage(const NationSetup& setup, uint8_t* out);         // 8
size_t PackGameSettingNextMessage(const NetGameSettings& settings, uint32_t value,
                                  uint8_t* out); // 9
size_t PackChatMessage(const NetChat& chat, uint8_t* out);
size_t PackVersionMessage(uint32_t slot, const char* version, uint8_t* out); // bounded copy
size_t PackPhaseMessage(uint32_t id, const NetPhase& phase, uint8_t* out);   // 35, 36
size_t PackActionResultMessage(uint32_t id, const ActionResultRecord& record, uint8_t* out);
size_t PackProductionMessage(uint32_t id, const NetProduction& production, uint8_t* out); // 40, 41
size_t PackUnitActionMessage(const PartyAction& action, uint8_t* out); // references as 0
size_t PackLabelChangeMessage(uint32_t id, const LabelChangeRecord& record, uint8_t* out);

// Each Unpack reads a message of the right id and size (false otherwise); it
// does not judge the values: CheckNetMessage does, before any of these.
bool UnpackNetWords(const uint8_t* message, size_t size, NetWords* out);
bool UnpackSlotDataMessage(const uint8_t* message, size_t size, NetSlotData* out);
bool UnpackGameSettingsMessage(const uint8_t* message, size_t size, NetGameSettings* out);
bool UnpackNationSetupMessage(const uint8_t* message, size_t size, NationSetup* out);
bool UnpackGameSettingNextMessage(const uint8_t* message, size_t size, NetGameSettings* out,
                                  uint32_t* value);
bool UnpackChatMessage(const uint8_t* message, size_t size, NetChat* out);
bool UnpackVersionMessage(const uint8_t* message, size_t size, uint32_t* slot,
                          char version[kNetVersionBytes]);
bool UnpackPhaseMessage(const uint8_t* message, size_t size, NetPhase* out);
bool UnpackActionResultMessage(const uint8_t* message, size_t size, ActionResultRecord* out);
bool UnpackProductionMessage(const uint8_t* message, size_t size, NetProduction* out);
bool UnpackUnitActionMessage(const uint8_t* message, size_t size, PartyAction* out);
bool UnpackLabelChangeMessage(const uint8_t* message, size_t size, LabelChangeRecord* out);

// The records alone, at their wire sizes.
void PackNationSetup(const NationSetup& setup, uint8_t out[kNationSetupBytes]);
void UnpackNationSetup(const uint8_t in[kNationSetupBytes], NationSetup* out);
void PackNetGameSettings(const NetGameSettings& settings, uint8_t out[kNetGameSettingsBytes]);
void UnpackNetGameSettings(const uint8_t in[kNetGameSettingsBytes], NetGameSettings* out);

// Tag of a slot in message 2, at most 15 bytes and terminated: "KVX-V"
// followed by the slot's version text, or the connecting text as it is.
void FormatSlotTag(const char* version, char out[kNetSlotTagBytes]);
extern const char kNetConnectingTag[]; // "接続中" (Shift-JIS)

// Packed word of message 35: nation byte | phase << 16 | turn << 24.
inline uint32_t PackPhaseWord(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    return nationByte | static_cast<uint32_t>(phase) << 16 | static_cast<uint32_t>(turn) << 24;
}
// The two phase messages as their senders fill them.
inline size_t PackPhaseChangeMessage(uint8_t nationByte, uint8_t phase, uint8_t turn,
                                     uint32_t random, uint8_t* out)
{
    return PackPhaseMessage(35, NetPhase{nationByte, 0, phase, turn, random}, out);
}
inline size_t PackPhaseRequestMessage(uint8_t nationByte, uint8_t phase, uint8_t* out)
{
    return PackPhaseMessage(36, NetPhase{nationByte, 0, phase, 0, 0}, out);
}

// Little-endian access for code that reads a checked message directly.
uint32_t ReadNetU32(const uint8_t* at);
uint16_t ReadNetU16(const uint8_t* at);
void WriteNetU32(uint8_t* at, uint32_t value);
void WriteNetU16(uint8_t* at, uint16_t value);
// Every message begins with its id, 1 to 44.
struct NetMsgHeader {
    uint32_t id;
};
inline NetMsgHeader ReadNetMsgHeader(const uint8_t* message)
{
    return NetMsgHeader{ReadNetU32(message)};
}
inline uint32_t NetMessageId(const uint8_t* message)
{
    return ReadNetMsgHeader(message).id;
}

// ---- checks ----------------------------------------------------------------
enum NetMessageCheck : int {
    kNetCheckOk = 0,
    kNetCheckTooShort,  // under 4 bytes: no id
    kNetCheckUnknownId, // outside 1 to 44
    kNetCheckNeverSent, // an id that never travels (6, 15, 20, 21, 26, 37)
    kNetCheckBadSize,   // size differs from the id's size
    kNetCheckBadSlot,   // a player slot out of range
    kNetCheckBadNation, // a nation number or nation byte out of range
    kNetCheckBadHex,    // a map coordinate off the map
    kNetCheckBadCount,  // a count, length, index or party/building id out of range
    kNetCheckBadValue,  // a flag, kind, phase or state out of range
    kNetCheckBadText,   // a text not terminated within its field
    kNetCheckBadSender, // the sender may not send this message or speaks for another
    kNetCheckTooFast,   // a chat line past its sender's pace (chat_lines.h); a run of
                        // them is logged once
};

// Checks one received message alone: size for its id (its row's size rule,
// net/net_messages.h) and every field's range (its row's check, one of those
// below).
NetMessageCheck CheckNetMessage(const uint8_t* message, size_t size);

// The field checks of one message body, as the message table names them; the
// message has its id's size.
NetMessageCheck CheckSlotIdMessage(const uint8_t* message, size_t size);          // 1
NetMessageCheck CheckSlotDataMessage(const uint8_t* message, size_t size);        // 2
NetMessageCheck CheckGameSettingsMessage(const uint8_t* message, size_t size);    // 7
NetMessageCheck CheckNationSetupMessage(const uint8_t* message, size_t size);     // 8
NetMessageCheck CheckGameSettingNextMessage(const uint8_t* message, size_t size); // 9
// Word 1 a slot (10, 17, 22, 23, 25, 27, 34).
NetMessageCheck CheckSlotWordMessage(const uint8_t* message, size_t size);
NetMessageCheck CheckChatMessage(const uint8_t* message, size_t size);           // 12
NetMessageCheck CheckFileHeaderMessage(const uint8_t* message, size_t size);     // 13
NetMessageCheck CheckFileBlockMessage(const uint8_t* message, size_t size);      // 14
NetMessageCheck CheckReceiveOkMessage(const uint8_t* message, size_t size);      // 16
NetMessageCheck CheckGameFromServerMessage(const uint8_t* message, size_t size); // 18
NetMessageCheck CheckGameFromClientMessage(const uint8_t* message, size_t size); // 19
NetMessageCheck CheckVoteResultMessage(const uint8_t* message, size_t size);     // 28
NetMessageCheck CheckBusyStateMessage(const uint8_t* message, size_t size);      // 29
NetMessageCheck CheckVersionMessage(const uint8_t* message, size_t size);        // 32
NetMessageCheck CheckPhaseChangeMessage(const uint8_t* message, size_t size);    // 35
NetMessageCheck CheckPhaseRequestMessage(const uint8_t* message, size_t size);   // 36
NetMessageCheck CheckActionResultMessage(const uint8_t* message, size_t size);   // 38, 39
NetMessageCheck CheckProductionMessage(const uint8_t* message, size_t size);     // 40, 41
NetMessageCheck CheckUnitActionMessage(const uint8_t* message, size_t size);     // 42
NetMessageCheck CheckLabelChangeMessage(const uint8_t* message, size_t size);    // 43, 44

// Checks that the sender (its slot, 0 the host) may send this message and
// only speaks for itself: host-only messages from slot 0, guest requests from
// slots 1 to 3, every slot field that names the sender equal to it, and the
// nation of a guest's turn end, action result or production equal to the
// nation its slot plays (slotNation[slot], 1 to 4, 0 none). The message must
// already have passed CheckNetMessage.
NetMessageCheck CheckNetMessageSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                      const uint8_t slotNation[kNetSlotCount]);

// The sender checks of single messages, as the message table names them:
// whether the sender (its slot, and the nation that slot plays, 0 none) may
// send what this body says.
// 12: the line's first character is the slot it names, the sender's own
// unless the host passes a guest's line on.
NetMessageCheck CheckChatSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                uint32_t nation);
// 13: a guest sends only the record of the turn hand-over.
NetMessageCheck CheckFileHeaderSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                      uint32_t nation);
// 36, 39, 41: a guest speaks only for the nation it plays.
NetMessageCheck CheckPhaseRequestSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                        uint32_t nation);
NetMessageCheck CheckActionResultSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                        uint32_t nation);
NetMessageCheck CheckProductionSender(const uint8_t* message, size_t size, uint32_t senderSlot,
                                      uint32_t nation);

const char* NetMessageCheckName(NetMessageCheck check);

// The network object's messages: every sender, and the receive thread's
// checks of each received message before its row in the message table
// (net_messages.cpp) takes it. Every received message is checked whole
// (size, ranges, texts) and against its sender (the host knows each slot's
// player id; a guest trusts only the host's server player for the host's
// messages) before anything applies it; a message that fails is dropped and
// logged.
#include <cstdio>
#include <cstring>

#include "common/sjis_text.h"
#include "common/time_source.h"
#include "model/game_conditions.h"
#include "net/chat_lines.h"
#include "net/net_game.h"
#include "net/net_messages.h"

namespace {

// A vote word of the wire as the hand-over's value.
const void* AsData(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

} // namespace

// ---- sending ------------------------------------------------------------------

NetResult NetGame::PlayerResult(bool sent)
{
    if (sent)
        return 0;
    NetResult result = player_ ? player_->GetLastNetResult() : KV_E_FAIL;
    return result == 0 ? KV_E_FAIL : result;
}

// Sends under the lock, so the player object cannot go while it is used and
// the result read belongs to this send.
NetResult NetGame::SendBytes(DPID to, const void* data, size_t size)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!player_)
        return KV_E_FAIL;
    bool sent =
        player_->SendToPlayer(to, DPSEND_GUARANTEED, data, static_cast<uint32_t>(size)) != 0;
    return PlayerResult(sent);
}

NetResult NetGame::SendWords(DPID to, uint32_t id, std::initializer_list<uint32_t> words)
{
    NetWords message = {};
    message.id = id;
    size_t i = 0;
    for (uint32_t word : words)
        if (i < 6)
            message.word[i++] = word;
    uint8_t out[32];
    size_t size = PackNetWords(message, out);
    if (size == 0)
        return KV_E_FAIL;
    return SendBytes(to, out, size);
}

NetResult NetGame::OnPlayerCreated(DPID id, const char* shortName)
{
    uint32_t slot = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!session_ || !player_ || !IsSessionHost())
            return KV_E_FAIL;
        if (!acceptingJoins)
            return 0;
        if (FindFreeSlot(&slot) != 0) {
            NetResult rejected = SendRejectPlayer(id);
            return rejected;
        }
        slotState[slot] = 1;
        std::memset(slotName[slot], 0, kNetSlotNameBytes);
        char cut[kNetSlotNameBytes + 1] = {};
        CopyNetText(cut, sizeof cut, shortName);
        TruncateDbcs(cut, kNetSlotNameBytes - 1);
        std::memcpy(slotName[slot], cut, kNetSlotNameBytes - 1);
        std::memset(slotTag[slot], 0, kNetSlotTagBytes);
        std::memcpy(slotTag[slot], kNetConnectingTag, std::strlen(kNetConnectingTag));
        versionHeard[slot] = 0;
        chatPace_[slot] = {};
        left[slot] = 0; // of an earlier player that said goodbye there
        slotDpid[slot] = id;
        NetResult sent = SendWords(id, KVCMSG_SETSLOTID, {slot});
        if (sent != 0)
            return sent;
        uint8_t data[4];
        WriteNetU32(data, slot);
        session_->SetDirectPlayPlayerData(id, data, sizeof data, DPSET_LOCAL);
    }
    return BroadcastSlotData();
}

NetResult NetGame::BroadcastSlotData()
{
    NetSlotData data = {};
    uint8_t message[160];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_ || !IsSessionHost())
            return KV_E_FAIL;
        for (uint32_t i = 0; i < kNetSlotCount; ++i) {
            data.state[i] = slotState[i] & 0x0F;
            std::memcpy(data.name[i], slotName[i], kNetSlotNameBytes - 1);
            // A free slot's tag goes out as the others do: "KVX-V" and
            // the version text it has (none, or its last player's).
            char tag[kNetSlotTagBytes + 1] = {};
            std::memcpy(tag, slotTag[i], kNetSlotTagBytes);
            FormatSlotTag(tag, data.tag[i]);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        CacheSlotNames(data);
    }
    size_t size = PackSlotDataMessage(data, message);
    NetResult result = SendBytes(DPID_ALLPLAYERS, message, size);
    if (result != 0)
        return result;
    SendNetNotify(KVCMSG_SETSLOTDATA, 0, &data);
    return 0;
}

void NetGame::CacheSlotNames(const NetSlotData& slots)
{
    for (uint32_t i = 0; i < kNetSlotCount; ++i)
        if (slots.state[i] & 0x0F)
            std::memcpy(cachedName_[i], slots.name[i], kNetSlotNameBytes);
}

NetResult NetGame::SendRejectPlayer(DPID id)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    return SendWords(id, KVCMSG_REJECTPLAYER, {0});
}

NetResult NetGame::SendNextMapSelect()
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    NetResult result = SendWords(DPID_ALLPLAYERS, KVCMSG_NEXTMAPSELECT, {});
    if (result != 0)
        return result;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    acceptingJoins = 0;
    if (link_)
        link_->SetSessionJoinable(false, kNetMaxPlayers);
    sessionState = kNetStateMapChoice;
    return 0;
}

NetResult NetGame::SendNextGameSetting()
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    WaitMilliseconds(kNetSettingWaitMs);
    NetResult result = SendWords(DPID_ALLPLAYERS, KVCMSG_NEXTGAMESETTING, {});
    if (result != 0)
        return result;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    acceptingJoins = 0;
    settings = {};
    return 0;
}

NetResult NetGame::SendGameSettings()
{
    uint8_t message[876];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_ || !IsSessionHost())
            return KV_E_FAIL;
        uint32_t slot = settings.choosingSlot;
        NextOccupiedSlot(&slot);
        settings.choosingSlot = slot;
        PackGameSettingsMessage(settings, message);
    }
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SetGameSettings(const NetGameOptions* options, const NationSetup* setup)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (setup)
            settings.setup[0] = *setup;
        if (options)
            settings.options = *options;
    }
    return SendGameSettings();
}

NetResult NetGame::SendNationSetup(const NationSetup& setup)
{
    uint8_t message[120];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_ || role != kNetRoleGuest)
            return KV_E_FAIL;
        NationSetup own = setup;
        own.slot = ownSlot;
        PackNationSetupMessage(own, message);
    }
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

NetResult NetGame::SendGameSettingNext(const NetGameSettings& next, uint32_t value)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[884];
    PackGameSettingNextMessage(next, value, message);
    NetResult result = SendBytes(DPID_ALLPLAYERS, message, sizeof message);
    if (result != 0)
        return result;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    sessionState = kNetStateConditions;
    return 0;
}

NetResult NetGame::SendArrangeEnd()
{
    if (IsSessionHost())
        return KV_E_FAIL;
    return SendWords(DPID_SERVERPLAYER, KVCMSG_ARRANGE_END, {GetOwnPlayerIndex()});
}

NetResult NetGame::SendGameStart()
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    NetResult result = SendWords(DPID_ALLPLAYERS, KVCMSG_GAME_START, {});
    if (result != 0)
        return result;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    sessionState = kNetStateRunning;
    return 0;
}

// The line travels as "<slot><name>><text>" (named) or "<slot><text>", cut
// to the 84 bytes of the field.
NetResult NetGame::SendChat(uint16_t mask, const char* text, bool named)
{
    NetChat chat = {};
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_)
            return KV_E_FAIL;
        const uint32_t slot = ownSlot < kNetSlotCount ? ownSlot : 0;
        chat.recipientMask = mask;
        chat.senderSlot = static_cast<uint16_t>(slot);
        // Cut on a character boundary, never inside a double-byte one.
        const char* name = link_ ? link_->playerName : "";
        FormatChatText(slot, name, text ? text : "", named, chat.text, sizeof chat.text);
    }
    uint8_t message[93];
    PackChatMessage(chat, message);
    // A guest's line goes through the host, which passes it on.
    NetResult result =
        SendBytes(IsSessionHost() ? DPID_ALLPLAYERS : DPID_SERVERPLAYER, message, sizeof message);
    if (result != 0)
        return result;
    SendNetNotify(KVCMSG_CHATDATA, 0, &chat);
    return 0;
}

NetResult NetGame::SendReceiveOk(uint32_t blocksLeft, uint32_t kind)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    return SendWords(DPID_SERVERPLAYER, KVCMSG_RECEIVE_OK, {GetOwnPlayerIndex(), blocksLeft, kind});
}

// Host: to all. Guest: to the host, which tells the others once the game is
// set up. The session closes after a successful send.
NetResult NetGame::SendDisconnect()
{
    DPID to;
    uint32_t slot;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_)
            return KV_E_FAIL;
        to = IsSessionHost() ? DPID_ALLPLAYERS : DPID_SERVERPLAYER;
        slot = ownSlot < kNetSlotCount ? ownSlot : 0;
    }
    NetResult result = SendWords(to, KVCMSG_DISCCONECT, {slot});
    if (result != 0)
        return result;
    CloseNetSession();
    return 0;
}

NetResult NetGame::SendGameFromServer(const void* data, uint32_t size, uint32_t kind)
{
    if (!IsSessionHost() || size > kNetMessageMaxBytes - 12)
        return KV_E_FAIL;
    std::vector<uint8_t> message(12 + size);
    WriteNetU32(message.data(), KVCMSG_GAME_FROM_SERVER);
    WriteNetU32(message.data() + 4, size);
    WriteNetU32(message.data() + 8, kind);
    if (size)
        std::memcpy(message.data() + 12, data, size);
    return SendBytes(DPID_ALLPLAYERS, message.data(), message.size());
}

NetResult NetGame::SendGameFromClient(const void* data, uint32_t size, uint32_t kind)
{
    if (IsSessionHost() || size > kNetMessageMaxBytes - 16)
        return KV_E_FAIL;
    std::vector<uint8_t> message(16 + size);
    WriteNetU32(message.data(), KVCMSG_GAME_FROM_CLIENT);
    WriteNetU32(message.data() + 4, GetOwnPlayerIndex());
    WriteNetU32(message.data() + 8, size);
    WriteNetU32(message.data() + 12, kind);
    if (size)
        std::memcpy(message.data() + 16, data, size);
    return SendBytes(DPID_SERVERPLAYER, message.data(), message.size());
}

NetResult NetGame::SendYourTurn(uint32_t slot, uint32_t a, uint32_t b)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    return SendWords(DPID_ALLPLAYERS, KVCMSG_YOUR_TURN, {slot, a, b});
}

NetResult NetGame::SendItsMine(uint32_t a, uint32_t b)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    return SendWords(DPID_SERVERPLAYER, KVCMSG_ITS_MINE, {GetOwnPlayerIndex(), a, b});
}

// Each used slot counts once however often it reports; 65535 and 65534
// force the order out.
NetResult NetGame::SendRequestSendOrder(uint32_t slot)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_ || !IsSessionHost())
            return KV_E_FAIL;
        if (slot < kNetSlotCount)
            ready[slot] = 1;
        bool all = true;
        for (uint32_t i = 0; i < kNetSlotCount; ++i)
            if ((slotState[i] & 0x0F) && !ready[i])
                all = false;
        if (!all && slot != kNetSlotServerGone && slot != kNetForcedSendOrder)
            return 0;
    }
    NetResult result = SendWords(DPID_ALLPLAYERS, KVCMSG_REQUEST_SEND_ORDER, {0, 0, 0});
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        std::memset(ready, 0, sizeof ready);
        if (slot != kNetSlotServerGone)
            std::memset(waitTicks, 0, sizeof waitTicks);
        turnTimerRunning = 1;
        turnTimerTicks = 0;
    }
    SendNetNotify(KVCMSG_REQUEST_SEND_ORDER, 0, nullptr);
    return result;
}

NetResult NetGame::SendThinkEnd()
{
    if (IsSessionHost()) {
        SendNetNotify(KVCMSG_EXECUTE_THINK_END, GetOwnPlayerIndex(), nullptr);
        return 0;
    }
    return SendWords(DPID_SERVERPLAYER, KVCMSG_EXECUTE_THINK_END, {GetOwnPlayerIndex()});
}

NetResult NetGame::SendVote(uint32_t yes)
{
    if (IsSessionHost()) {
        SendNetNotify(NETMSG_VOTE, GetOwnPlayerIndex(), AsData(yes));
        return 0;
    }
    return SendWords(DPID_SERVERPLAYER, NETMSG_VOTE, {GetOwnPlayerIndex(), yes});
}

NetResult NetGame::SendVoteResult(uint32_t result)
{
    uint32_t table[4];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_ || !IsSessionHost())
            return KV_E_FAIL;
        std::memcpy(table, vote, sizeof table);
    }
    SendNetNotify(NETMSG_VOTE_RESULT, result, table);
    return SendWords(DPID_ALLPLAYERS, NETMSG_VOTE_RESULT,
                     {result, table[0], table[1], table[2], table[3]});
}

uint32_t NetGame::CountVotes(uint32_t slot, uint32_t yes)
{
    uint32_t result;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!IsSessionHost() || slot >= kNetSlotCount)
            return 0;
        vote[slot] = yes ? kNetVoteYes : kNetVoteNo;
        uint32_t yesCount = 0, noCount = 0;
        for (uint32_t i = 0; i < kNetSlotCount; ++i) {
            if (!(slotState[i] & 0x0F))
                continue;
            if (vote[i] == kNetVoteNone)
                return 0;
            if (vote[i] == kNetVoteNo)
                ++noCount;
            else
                ++yesCount;
        }
        if (yesCount > 2 || noCount < 2 || noCount > noVoteLimit) {
            std::memset(vote, 0, sizeof vote);
            result = 2;
        } else {
            bool first = true;
            for (uint32_t& v : vote) {
                if (v == kNetVoteYes || v == kNetVoteLaterYes) {
                    v = first ? kNetVoteYes : kNetVoteLaterYes;
                    first = false;
                }
            }
            result = 1;
        }
    }
    SendVoteResult(result);
    return result;
}

// A guest's busy state, at every change. Sent under the lock, so that an "on"
// never overtakes an "off" on the wire.
NetResult NetGame::SendBusyState(uint32_t value, uint32_t on)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return SendWords(DPID_SERVERPLAYER, NETMSG_BUSY_STATE, {GetOwnPlayerIndex(), value, on});
}

NetResult NetGame::SendWordNotice(uint16_t value)
{
    return SendWords(DPID_ALLPLAYERS, NETMSG_WORD_NOTICE, {value});
}

NetResult NetGame::SendGameOver()
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    NetResult result = SendWords(DPID_ALLPLAYERS, NETMSG_GAME_OVER, {});
    if (result != 0)
        return result;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    sessionState = kNetStateOver;
    return 0;
}

// Once per session. The host keeps its own text in its slot's tag.
NetResult NetGame::SendVersion()
{
    char version[kNetVersionBytes] = {};
    Ui()->GetFileVersionText(version, sizeof version);
    version[sizeof version - 1] = '\0';
    uint8_t message[24];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_)
            return KV_E_FAIL;
        if (versionSent)
            return 0;
        versionSent = 1;
        if (IsSessionHost()) {
            std::memset(slotTag[0], 0, kNetSlotTagBytes);
            std::memcpy(slotTag[0], version, kNetSlotTagBytes - 1);
            return 0;
        }
        PackVersionMessage(ownSlot, version, message);
    }
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

// A guest tells its version once, when it is given its slot; the list goes
// round again with it. Another one, or one once the game runs, changes
// nothing and sends nothing.
bool NetGame::OnVersionReceived(uint32_t slot, const char* version)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (slot >= kNetSlotCount || !IsSessionHost())
            return true;
        if (versionHeard[slot] || sessionState >= kNetStateRunning)
            return false;
        versionHeard[slot] = 1;
        std::memset(slotTag[slot], 0, kNetSlotTagBytes);
        CopyNetText(slotTag[slot], kNetSlotTagBytes, version);
    }
    BroadcastSlotData();
    return true;
}

NetResult NetGame::SendEchoRequest(uint32_t slot, uint32_t a, uint32_t b)
{
    DPID to = DPID_SERVERPLAYER;
    if (IsSessionHost()) {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        to = slot < kNetSlotCount ? slotDpid[slot] : static_cast<DPID>(DPID_ALLPLAYERS);
    }
    return SendWords(to, NETMSG_ECHO_REQUEST, {slot, a, b});
}

NetResult NetGame::SendEchoReply(uint32_t a, uint32_t b)
{
    DPID to = IsSessionHost() ? DPID_ALLPLAYERS : DPID_SERVERPLAYER;
    return SendWords(to, NETMSG_ECHO_REPLY, {GetOwnPlayerIndex(), a, b});
}

NetResult NetGame::SendPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn, uint32_t random)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[20];
    PackPhaseChangeMessage(nationByte, phase, turn, random, message);
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SendPhaseRequest(uint8_t nationByte, uint8_t phase)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[16];
    PackPhaseRequestMessage(nationByte, phase, message);
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

NetResult NetGame::SendActionResult(const ActionResultRecord& record)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[36];
    PackActionResultMessage(NETMSG_ACTION_RESULT, record, message);
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SendActionResultToHost(const ActionResultRecord& record)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[36];
    PackActionResultMessage(NETMSG_ACTION_RESULT_TO_HOST, record, message);
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

NetResult NetGame::SendProduction(uint32_t nation, uint32_t building, uint32_t weapon)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[28];
    PackProductionMessage(NETMSG_PRODUCTION, NetProduction{building, weapon, nation}, message);
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SendProductionToHost(uint32_t nation, uint32_t building, uint32_t weapon)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[28];
    PackProductionMessage(NETMSG_PRODUCTION_TO_HOST, NetProduction{building, weapon, nation},
                          message);
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

NetResult NetGame::SendUnitAction(const PartyAction& action)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[72];
    PackUnitActionMessage(action, message);
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SendLabelChange(const LabelChangeRecord& record)
{
    if (!IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[56];
    PackLabelChangeMessage(NETMSG_LABEL_CHANGE, record, message);
    return SendBytes(DPID_ALLPLAYERS, message, sizeof message);
}

NetResult NetGame::SendLabelChangeToHost(const LabelChangeRecord& record)
{
    if (IsSessionHost())
        return KV_E_FAIL;
    uint8_t message[56];
    PackLabelChangeMessage(NETMSG_LABEL_CHANGE_TO_HOST, record, message);
    return SendBytes(DPID_SERVERPLAYER, message, sizeof message);
}

// ---- receiving ------------------------------------------------------------------

void NetGame::OnSystemMessage(const uint8_t* message, size_t size)
{
    uint32_t type = ReadNetU32(message);
    switch (type) {
    case DPSYS_CREATEPLAYERORGROUP: {
        if (size < sizeof(DpSysCreatePlayer) || !IsSessionHost())
            return;
        DpSysCreatePlayer created;
        std::memcpy(&created, message, sizeof created);
        created.shortName[sizeof created.shortName - 1] = '\0';
        OnPlayerCreated(created.dpId, created.shortName);
        return;
    }
    case DPSYS_DESTROYPLAYERORGROUP: {
        if (size < sizeof(DpSysDestroyPlayer))
            return;
        DpSysDestroyPlayer destroyed;
        std::memcpy(&destroyed, message, sizeof destroyed);
        OnPlayerDestroyed(destroyed);
        return;
    }
    case DPSYS_SESSIONLOST:
        SendNetNotify(KVCMSG_SESSION_LOST, 0, nullptr);
        return;
    default:
        return;
    }
}

// Host: the slot comes from the player's local data, and must still be that
// player's (a slot already given to somebody else is not freed).
void NetGame::OnPlayerDestroyed(const DpSysDestroyPlayer& destroyed)
{
    if (IsSessionHost()) {
        if (destroyed.dwLocalDataSize < 4)
            return;
        uint32_t slot = ReadNetU32(destroyed.localData);
        bool announced;
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            if (slot == 0 || slot >= kNetSlotCount || slotDpid[slot] != destroyed.dpId)
                return;
            // While players still gather, a guest that goes without a word
            // (a crash, a cut line, a rogue) only frees its slot, as one that
            // said goodbye does: it must not end the host's lobby.
            announced = left[slot] != 0 || acceptingJoins != 0;
        }
        // Freed after the leave was applied (see ReleaseLeftGuest).
        if (!announced)
            SendNetNotify(KVCMSG_DISCCONECT, slot, AsData(0));
        RemoveSlotPlayer(slot);
        return;
    }
    bool announced;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        announced = left[0] != 0;
    }
    if ((destroyed.dwFlags & DPPLAYER_SERVERPLAYER) && !announced)
        SendNetNotify(KVCMSG_DISCCONECT, 0, AsData(1));
}

// The sender's slot comes from who sent the message, never from its body:
// on the host, the slot holding the sender's player id (a player without a
// slot sends nothing that counts); on a guest, only the host's server player
// is heard (slot 0). A guest's chat line or leave reaches the other guests
// through the host, which passes on only what that guest may say.
bool NetGame::FindSenderSlot(const uint8_t* /*message*/, size_t /*size*/, DPID from, uint32_t* slot)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (IsSessionHost()) {
        for (uint32_t i = 1; i < kNetSlotCount; ++i) {
            if ((slotState[i] & 0x0F) && slotDpid[i] == from) {
                *slot = i;
                return true;
            }
        }
        return false;
    }
    if (from == DPID_SERVERPLAYER) {
        *slot = 0;
        return true;
    }
    return false;
}

// Host: a guest's chat line or leave goes on to every other used guest slot,
// addressed to each (never back to its sender). Its body has been checked to
// name its sender.
void NetGame::RelayFromGuest(const uint8_t* message, size_t size, uint32_t senderSlot)
{
    DPID to[kNetSlotCount];
    uint32_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!IsSessionHost())
            return;
        for (uint32_t i = 1; i < kNetSlotCount; ++i)
            if (i != senderSlot && (slotState[i] & 0x0F) && slotDpid[i] != kNetNoDpid)
                to[count++] = slotDpid[i];
    }
    for (uint32_t i = 0; i < count; ++i)
        SendBytes(to[i], message, size);
}

// Host: a guest that left frees its slot (the slot list goes to every guest)
// and its leave, where it said goodbye, goes on to the other guests. The main
// thread does it where it applies the leave (OnNetPlayerLeft), before the
// leaver's nation is handed over and before anything else it sends: a guest
// hands that nation over where these reach it, so every machine hands it
// over at the same point of play. Sent from the receive thread while the
// main thread plays on, they could reach the guests ahead of a phase change
// the host had sent before its own hand-over. Once the slot is free, nothing.
void NetGame::ReleaseLeftGuest(uint32_t slot)
{
    bool said;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!IsSessionHost() || slot == 0 || slot >= kNetSlotCount || !(slotState[slot] & 0x0F))
            return;
        said = left[slot] != 0;
    }
    RemoveSlotPlayer(slot);
    if (!said)
        return;
    NetWords leave = {};
    leave.id = KVCMSG_DISCCONECT;
    leave.word[0] = slot;
    uint8_t out[32];
    const size_t size = PackNetWords(leave, out);
    if (size != 0)
        RelayFromGuest(out, size, slot);
}

// Host: whether a guest's chat line keeps to its slot's pace. The slot is
// the one its connection holds (never what the line says), so a guest spends
// only its own pace. A line past it is dropped, and a run of such lines is
// logged once, at its first. The host's own lines come from its chat window,
// where nobody types faster than the pace; a guest takes what the host sends
// as it comes, as it takes the host's word on the whole game.
bool NetGame::KeepsChatPace(const uint8_t* message, size_t size, DPID from, uint32_t senderSlot)
{
    const uint32_t now = GetTickMs();
    ChatPaceVerdict verdict = kChatLinePasses;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (senderSlot >= kNetSlotCount)
            return false;
        verdict = TakeChatLine(&chatPace_[senderSlot], chatBound_, now);
    }
    if (verdict == kChatLineDropsFirst)
        LogDropped(message, size, from, kNetCheckTooFast);
    return verdict == kChatLinePasses;
}

void NetGame::SetChatPace(const ChatPaceBound& bound)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    chatBound_ = bound;
}

void NetGame::OnNetMessage(const uint8_t* message, size_t size, DPID from, DPID to)
{
    NetMessageCheck check = CheckNetMessage(message, size);
    if (check != kNetCheckOk) {
        LogDropped(message, size, from, check);
        return;
    }
    uint32_t senderSlot = 0;
    if (!FindSenderSlot(message, size, from, &senderSlot)) {
        LogDropped(message, size, from, kNetCheckBadSender);
        return;
    }
    uint8_t nations[kNetSlotCount];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        for (uint32_t i = 0; i < kNetSlotCount; ++i)
            nations[i] = static_cast<uint8_t>(settings.setup[i].nation);
    }
    check = CheckNetMessageSender(message, size, senderSlot, nations);
    if (check != kNetCheckOk) {
        LogDropped(message, size, from, check);
        return;
    }
    // A nation choice counts only until the final conditions went out: in a
    // running game it would change which nation a slot plays.
    if ((NetMessageRowOf(ReadNetU32(message)).flags & kNetRowSetupOnly) &&
        NetGetSessionState() >= kNetStateConditions) {
        LogDropped(message, size, from, kNetCheckBadSender);
        return;
    }
    ApplyNetMessage(message, size, from, senderSlot);
}

// The receive step of the message's row in the message table.
void NetGame::ApplyNetMessage(const uint8_t* m, size_t size, DPID from, uint32_t senderSlot)
{
    const NetMessageIn in = {m, size, from, senderSlot, IsSessionHost() != 0};
    if (const auto receive = NetMessageRowOf(in.Id()).receive)
        receive(*this, in);
}

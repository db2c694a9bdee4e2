// The table of the network messages (see net_messages.h): each message's
// receive step on the receive thread and its reaction on the main thread, and
// the rows that join them to its size, sender and checks.
#include "net/net_messages.h"

#include <cstring>

#include "model/game_conditions.h"
#include "model/nation_status.h"
#include "net/net_game.h"
#include "net/net_hand_over.h"
#include "net/net_sync.h"

namespace {

// A word of the wire as the hand-over's value.
const void* AsData(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

uintptr_t ValueOf(const void* data)
{
    return reinterpret_cast<uintptr_t>(data);
}

// The hand-over of the dialogs and windows above the network (null: nothing).
const NetNotifyHandlers& Up()
{
    return gNetNotifyHandlers;
}

} // namespace

// The receive steps and reactions. The checks of the message's form and
// sender (CheckNetMessage, CheckNetMessageSender) have run before a receive
// step; each checks what only it knows and hands the message's record over
// to the main thread, whose reaction gets that record (valid during the call
// only).
struct NetMessageHandlers {
    // ---- 1: guest, this machine's slot, from the host ----
    static void ReceiveSlotId(NetGame& g, const NetMessageIn& in)
    {
        if (in.isHost)
            return;
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        char name[sizeof g.link_->sessionName] = {};
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.ownSlot = words.word[0];
            if (g.link_)
                std::memcpy(name, g.link_->sessionName, sizeof name - 1);
        }
        g.SendNetNotify(KVCMSG_SETSLOTID, 0, name);
        if (!NetGame::HandOverAbandoned())
            g.SendVersion();
    }
    static void ApplySlotId(NetGame&, uint32_t, const void* data)
    {
        if (Up().OnNetWelcome)
            Up().OnNetWelcome(static_cast<const char*>(data));
    }

    // ---- 2: guest, the player list ----
    static void ReceiveSlotData(NetGame& g, const NetMessageIn& in)
    {
        if (in.isHost)
            return;
        NetSlotData copy;
        UnpackSlotDataMessage(in.m, in.size, &copy);
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.slotData = copy;
            g.CacheSlotNames(copy);
        }
        g.SendNetNotify(KVCMSG_SETSLOTDATA, 0, &copy);
    }
    static void ApplySlotData(NetGame&, uint32_t, const void* data)
    {
        if (Up().OnNetPlayerList)
            Up().OnNetPlayerList(static_cast<const NetSlotData*>(data));
    }

    // ---- 3: guest, the host refused the join ----
    static void ReceiveRejectPlayer(NetGame& g, const NetMessageIn& in)
    {
        if (!in.isHost)
            g.SendNetNotify(KVCMSG_REJECTPLAYER, 0, nullptr);
    }
    static void ApplyRejectPlayer(NetGame& g, uint32_t, const void*)
    {
        g.CloseNetSession();
        g.Ui()->ShowNetBox(kNetJoinRefusedText, "");
    }

    // ---- 4: the host chooses the map ----
    static void ReceiveNextMapSelect(NetGame& g, const NetMessageIn&)
    {
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.sessionState = kNetStateMapChoice;
        }
        g.SendNetNotify(KVCMSG_NEXTMAPSELECT, 0, nullptr);
    }
    static void ApplyNextMapSelect(NetGame&, uint32_t, const void*)
    {
        if (Up().OnNetHostChoosingMap)
            Up().OnNetHostChoosingMap();
    }

    // ---- 5: the conditions begin ----
    static void ReceiveNextGameSetting(NetGame& g, const NetMessageIn&)
    {
        g.SendNetNotify(KVCMSG_NEXTGAMESETTING, 0, nullptr);
    }
    static void ApplyNextGameSetting(NetGame&, uint32_t, const void*)
    {
        if (Up().OnNetStartGame)
            Up().OnNetStartGame();
    }

    // ---- 7: the host's settings (param: the choosing slot) ----
    static void ReceiveGameSettings(NetGame& g, const NetMessageIn& in)
    {
        NetGameSettings received;
        UnpackGameSettingsMessage(in.m, in.size, &received);
        NetGameSettings copy;
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            for (int i = 0; i < 4; ++i)
                g.settings.setup[i] = received.setup[i];
            g.settings.options = received.options;
            copy = g.settings;
        }
        g.SendNetNotify(KVCMSG_GAMESETTING_GAME, received.choosingSlot & 0xFFFF, &copy);
    }
    static void ApplyGameSettings(NetGame&, uint32_t param, const void* data)
    {
        if (Up().OnNetNationSetupGuest)
            Up().OnNetNationSetupGuest(param, static_cast<const NetGameSettings*>(data));
    }

    // ---- 8: host, a guest's nation choice ----
    static void ReceiveNationSetup(NetGame& g, const NetMessageIn& in)
    {
        if (!in.isHost)
            return;
        NationSetup setup;
        UnpackNationSetupMessage(in.m, in.size, &setup);
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            // Only the player whose turn it is chooses, and only for its own
            // slot; anything else is dropped unanswered. A nation another
            // player holds is refused where the record is applied to the
            // tables, and the turn passes on all the same.
            if (g.settings.choosingSlot != in.senderSlot) {
                g.LogDropped(in.m, in.size, in.from, kNetCheckBadSender);
                return;
            }
            // Funds no person could type into the conditions form are
            // refused (one drop-log line) and held to the form's limit, so
            // that the choice still passes on and the set-up goes on; the
            // others would refuse the record's own value alike.
            if (setup.funds > kBudgetMax) {
                g.LogDropped(in.m, in.size, in.from, kNetCheckBadValue);
                setup.funds = kBudgetMax;
            }
            setup.slot = in.senderSlot;
            g.settings.setup[in.senderSlot] = setup;
        }
        g.SendGameSettings();
        NetGameSettings copy;
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            copy = g.settings;
        }
        g.SendNetNotify(KVCMSG_GAMESETTING_DONE, copy.choosingSlot & 0xFFFF, &copy);
    }
    static void ApplyNationSetup(NetGame&, uint32_t param, const void* data)
    {
        if (Up().OnNetNationSetupHost)
            Up().OnNetNationSetupHost(param, static_cast<const NetGameSettings*>(data));
    }

    // ---- 9: the final settings (param: the value) ----
    static void ReceiveGameSettingNext(NetGame& g, const NetMessageIn& in)
    {
        NetGameSettings received;
        uint32_t value = 0;
        UnpackGameSettingNextMessage(in.m, in.size, &received, &value);
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.sessionState = kNetStateConditions;
            g.settings = received;
        }
        g.SendNetNotify(KVCMSG_GAMESETTING_NEXT, value & 0xFFFF, &received);
    }
    static void ApplyGameSettingNext(NetGame&, uint32_t param, const void* data)
    {
        if (Up().OnNetGameSettings)
            Up().OnNetGameSettings(static_cast<const NetGameSettings*>(data), param);
    }

    // ---- 10: host, a guest has arranged its nation (param: its slot) ----
    static void ReceiveArrangeEnd(NetGame& g, const NetMessageIn& in)
    {
        if (in.isHost)
            g.SendNetNotify(KVCMSG_ARRANGE_END, in.senderSlot, nullptr);
    }

    static void ApplyArrangeEnd(NetGame& g, uint32_t param, const void*)
    {
        g.MarkNationDone(param);
    }

    // ---- 11: the game starts ----
    static void ReceiveGameStart(NetGame& g, const NetMessageIn&)
    {
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.sessionState = kNetStateRunning;
        }
        g.SendNetNotify(KVCMSG_GAME_START, 0, nullptr);
    }
    static void ApplyGameStart(NetGame& g, uint32_t, const void*) { g.NotifyNetGameStarted(); }

    // ---- 12: a chat line (the host passes a guest's on) ----
    // The host takes a guest's lines at a person's pace only: what comes
    // faster is neither shown nor passed on.
    static void ReceiveChat(NetGame& g, const NetMessageIn& in)
    {
        if (in.isHost) {
            if (!g.KeepsChatPace(in.m, in.size, in.from, in.senderSlot))
                return;
            g.RelayFromGuest(in.m, in.size, in.senderSlot);
        }
        NetChat chat;
        UnpackChatMessage(in.m, in.size, &chat);
        g.SendNetNotify(KVCMSG_CHATDATA, 0, &chat);
    }
    static void ApplyChat(NetGame&, uint32_t, const void* data)
    {
        if (Up().AddChatLine)
            Up().AddChatLine(static_cast<const NetChat*>(data));
    }

    // ---- 13, 14: a file's header and blocks ----
    // The host sends the map or saved game while the players gather and it
    // chooses the map, before the conditions: a transfer once the
    // conditions are settled or the game runs would put another game in
    // place of the one set up or running.
    // The host receives only a guest's hand-over answer (the wire check
    // lets a guest send nothing else), which comes in a running game.
    static bool IsTransferTime(NetGame& g, const NetMessageIn& in)
    {
        if (in.isHost)
            return true;
        const uint32_t state = g.NetGetSessionState();
        if (state == kNetStateOpen || state == kNetStateMapChoice)
            return true;
        g.LogDropped(in.m, in.size, in.from, kNetCheckBadValue);
        return false;
    }
    static void ReceiveFileHeader(NetGame& g, const NetMessageIn& in)
    {
        if (IsTransferTime(g, in))
            g.OnFileHeader(in.m, in.size, in.from);
    }
    static void ReceiveFileBlock(NetGame& g, const NetMessageIn& in)
    {
        if (IsTransferTime(g, in))
            g.OnFileBlock(in.m, in.size, in.from);
    }

    // ---- 15: the file notices the object hands over (param: the event) ----
    static void ApplyFileNotice(NetGame& g, uint32_t param, const void* data)
    {
        g.DispatchNetFileMessage(param, data);
    }

    // ---- 16: host, a guest's acknowledgement of file blocks ----
    static void ReceiveReceiveOk(NetGame& g, const NetMessageIn& in)
    {
        g.OnReceiveOk(in.m, in.size);
    }
    // Every guest has the whole map or saved game (value: its kind).
    static void ApplyReceiveOk(NetGame& g, uint32_t param, const void* data)
    {
        const uintptr_t kind = ValueOf(data);
        if (param != kNetBlocksComplete)
            return;
        if (kind == kTransferKindMap || kind == kTransferKindSavedGame)
            SetTransferAcknowledged(1);
        else if (kind == kTransferKindWait)
            g.FinishNetWait();
    }

    // ---- 17: a player's leave (param: its slot; value 1: the host is
    // gone). On the host while joins are still accepted the destroy message
    // frees the slot; after that the main thread frees it and passes the
    // leave on as it applies it (ReleaseLeftGuest), or, where it did not,
    // this thread once the hand-over is back. ----
    static void ReceiveDisconnect(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        const uint32_t slot = words.word[0];
        bool silent = false;
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.left[slot] = 1;
            if (in.isHost) {
                if (g.acceptingJoins)
                    silent = true; // the destroy message frees the slot
                else
                    g.playerRemoved = 1;
            }
        }
        if (silent)
            return;
        g.SendNetNotify(KVCMSG_DISCCONECT, slot, AsData(0));
        if (in.isHost)
            g.ReleaseLeftGuest(slot);
    }
    static void ApplyDisconnect(NetGame& g, uint32_t param, const void* data)
    {
        g.OnNetPlayerLeft(param, static_cast<uint32_t>(ValueOf(data)));
    }

    // ---- 18, 19, 23: handed over as they came; nothing reacts ----
    static void ReceiveWhole(NetGame& g, const NetMessageIn& in)
    {
        g.SendNetNotify(in.Id(), 0, in.m);
    }
    static void ReceiveItsMine(NetGame& g, const NetMessageIn& in)
    {
        g.SendNetNotify(KVCMSG_ITS_MINE, in.senderSlot, in.m);
    }

    // ---- 22: the turn hand-over reaches the addressed machine ----
    static void ReceiveYourTurn(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        if (words.word[0] == g.GetOwnPlayerIndex())
            g.SendNetNotify(KVCMSG_YOUR_TURN, 0, in.m);
    }
    static void ApplyYourTurn(NetGame&, uint32_t, const void* data)
    {
        ReplyOwnPlayerColor(static_cast<const uint8_t*>(data));
    }

    // ---- 24: every machine is ready ----
    static void ReceiveRequestSendOrder(NetGame& g, const NetMessageIn&)
    {
        g.SendNetNotify(KVCMSG_REQUEST_SEND_ORDER, 0, nullptr);
    }

    // ---- 25: host, a machine's thinking ended (param: its slot) ----
    static void ReceiveThinkEnd(NetGame& g, const NetMessageIn& in)
    {
        g.SendNetNotify(KVCMSG_EXECUTE_THINK_END, in.senderSlot, nullptr);
    }
    static void ApplyThinkEnd(NetGame& g, uint32_t param, const void*)
    {
        g.SendRequestSendOrder(param);
    }

    // ---- 27: host, a vote (param: the slot, value: 1 yes) ----
    static void ReceiveVote(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        g.SendNetNotify(NETMSG_VOTE, in.senderSlot, AsData(words.word[1] ? 1 : 0));
    }
    static void ApplyVote(NetGame& g, uint32_t param, const void* data)
    {
        g.CountVotes(param, static_cast<uint32_t>(ValueOf(data)));
    }

    // ---- 28: the votes' result (param: the result, data: the four votes) ----
    static void ReceiveVoteResult(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        uint32_t table[4] = {words.word[1], words.word[2], words.word[3], words.word[4]};
        g.SendNetNotify(NETMSG_VOTE_RESULT, words.word[0], table);
    }
    static void ApplyVoteResult(NetGame& g, uint32_t param, const void* data)
    {
        if (param != 1 || !data)
            return;
        std::lock_guard<std::recursive_mutex> hold(g.lock_);
        std::memcpy(g.voteCopy, data, sizeof g.voteCopy);
    }

    // ---- 29: host, a guest's busy state (param: its slot) ----
    static void ReceiveBusyState(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        g.SendNetNotify(NETMSG_BUSY_STATE, in.senderSlot, &words);
    }
    static void ApplyBusyState(NetGame&, uint32_t param, const void* data)
    {
        const NetWords* words = static_cast<const NetWords*>(data);
        if (words)
            OnNetWaitFlag(param, words->word[1], words->word[2]);
    }

    // ---- 31: the game is over ----
    static void ReceiveGameOver(NetGame& g, const NetMessageIn&)
    {
        {
            std::lock_guard<std::recursive_mutex> hold(g.lock_);
            g.sessionState = kNetStateOver;
        }
        g.SendNetNotify(NETMSG_GAME_OVER, 0, nullptr);
    }
    static void ApplyGameOver(NetGame&, uint32_t, const void*) { MarkGameOver(); }

    // ---- 32: host, a guest's version ----
    static void ReceiveVersion(NetGame& g, const NetMessageIn& in)
    {
        uint32_t slot = 0;
        char version[kNetVersionBytes + 1] = {};
        UnpackVersionMessage(in.m, in.size, &slot, version);
        if (!g.OnVersionReceived(in.senderSlot, version))
            g.LogDropped(in.m, in.size, in.from, kNetCheckBadSender);
    }

    // ---- 33, 34: the echo ----
    static void ReceiveEchoRequest(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        g.SendEchoReply(words.word[1], words.word[2]);
    }
    static void ReceiveEchoReply(NetGame& g, const NetMessageIn& in)
    {
        NetWords words;
        UnpackNetWords(in.m, in.size, &words);
        std::lock_guard<std::recursive_mutex> hold(g.lock_);
        g.echoValue[in.senderSlot] = words.word[2];
    }

    // ---- 35, 36: a phase change (guests) and a phase request (host) ----
    static void ReceivePhase(NetGame& g, const NetMessageIn& in)
    {
        NetPhase phase;
        UnpackPhaseMessage(in.m, in.size, &phase);
        g.SendNetNotify(in.Id(), 0, &phase);
    }
    // The host's random word is the low 16 bits of its clock.
    static void ApplyPhaseChange(NetGame&, uint32_t, const void* data)
    {
        const NetPhase* p = static_cast<const NetPhase*>(data);
        if (p)
            OnNetPhaseChange(p->nationByte, p->phase, p->turn, p->random & 0xFFFF);
    }
    static void ApplyPhaseRequest(NetGame&, uint32_t, const void* data)
    {
        const NetPhase* p = static_cast<const NetPhase*>(data);
        if (p)
            OnNetTurnEnd(p->nationByte, p->phase);
    }

    // ---- 38 from the host, 39 from a guest (param: its slot) ----
    static void ReceiveActionResult(NetGame& g, const NetMessageIn& in)
    {
        ActionResultRecord record;
        UnpackActionResultMessage(in.m, in.size, &record);
        g.SendNetNotify(in.Id(), in.Id() == NETMSG_ACTION_RESULT_TO_HOST ? in.senderSlot : 0,
                        &record);
    }
    static void ApplyActionResult(NetGame&, uint32_t, const void* data)
    {
        OnNetActionResult(static_cast<const ActionResultRecord*>(data));
    }
    static void ApplyActionResultHost(NetGame&, uint32_t param, const void* data)
    {
        OnNetActionResultHost(static_cast<const ActionResultRecord*>(data), param);
    }

    // ---- 40 from the host, 41 from a guest (param: its slot) ----
    static void ReceiveProduction(NetGame& g, const NetMessageIn& in)
    {
        NetProduction production;
        UnpackProductionMessage(in.m, in.size, &production);
        g.SendNetNotify(in.Id(), in.Id() == NETMSG_PRODUCTION_TO_HOST ? in.senderSlot : 0,
                        &production);
    }
    static void ApplyProduction(NetGame&, uint32_t, const void* data)
    {
        const NetProduction* p = static_cast<const NetProduction*>(data);
        if (p)
            OnNetProduction(p->nation & 0xFF, p->building & 0xFF, p->weapon & 0xFF);
    }
    static void ApplyProductionHost(NetGame&, uint32_t param, const void* data)
    {
        const NetProduction* p = static_cast<const NetProduction*>(data);
        if (p)
            OnNetProductionHost(p->nation & 0xFF, p->building & 0xFF, p->weapon & 0xFF, param);
    }

    // ---- 42: the host's computer nation's action ----
    static void ReceiveUnitAction(NetGame& g, const NetMessageIn& in)
    {
        PartyAction action;
        UnpackUnitActionMessage(in.m, in.size, &action);
        g.SendNetNotify(NETMSG_UNIT_ACTION, 0, &action);
    }
    static void ApplyUnitAction(NetGame&, uint32_t, const void* data)
    {
        OnNetAction(static_cast<const PartyAction*>(data));
    }

    // ---- 43 from the host, 44 from a guest (param: its slot) ----
    static void ReceiveLabelChange(NetGame& g, const NetMessageIn& in)
    {
        LabelChangeRecord record;
        UnpackLabelChangeMessage(in.m, in.size, &record);
        g.SendNetNotify(in.Id(), in.Id() == NETMSG_LABEL_CHANGE_TO_HOST ? in.senderSlot : 0,
                        &record);
    }
    static void ApplyLabelChange(NetGame&, uint32_t, const void* data)
    {
        OnNetLabel(static_cast<const LabelChangeRecord*>(data));
    }
    static void ApplyLabelChangeHost(NetGame&, uint32_t param, const void* data)
    {
        OnNetLabelHost(static_cast<const LabelChangeRecord*>(data), param);
    }
};

namespace {

using H = NetMessageHandlers;

constexpr NetSender kAny = kNetFromAny;
constexpr NetSender kHost = kNetFromHost;
constexpr NetSender kGuest = kNetFromGuest;
constexpr uint8_t kWords = kNetRowWords;
constexpr uint8_t kSync = kNetRowSync;
constexpr uint8_t kRelayed = kNetRowRelayed;

// A row of an id that never travels and that the object never hands over.
constexpr NetMessageRow kNone = {{0, false}, kAny, 0, 0, nullptr, nullptr, nullptr, nullptr};

} // namespace

// Files (13, 14) come from either side: a guest sends only the 2-byte record
// of the turn hand-over to the host; maps and saved games come from the host
// alone. Message 30 is taken and checked but changes nothing.
const NetMessageRow kNetMessageTable[kNetMsgLastId + 1] = {
    kNone, // 0: no such id
    // 1 SETSLOTID
    {{8, false}, kHost, 0, kWords, CheckSlotIdMessage, nullptr, H::ReceiveSlotId, H::ApplySlotId},
    // 2 SETSLOTDATA
    {{156, false},
     kHost,
     0,
     0,
     CheckSlotDataMessage,
     nullptr,
     H::ReceiveSlotData,
     H::ApplySlotData},
    // 3 REJECTPLAYER
    {{8, false}, kHost, 0, kWords, nullptr, nullptr, H::ReceiveRejectPlayer, H::ApplyRejectPlayer},
    // 4 NEXTMAPSELECT
    {{4, false},
     kHost,
     0,
     kWords,
     nullptr,
     nullptr,
     H::ReceiveNextMapSelect,
     H::ApplyNextMapSelect},
    // 5 NEXTGAMESETTING
    {{4, false},
     kHost,
     0,
     kWords,
     nullptr,
     nullptr,
     H::ReceiveNextGameSetting,
     H::ApplyNextGameSetting},
    kNone, // 6 GAMESETTING_PLAYER
    // 7 GAMESETTING_GAME
    {{876, false},
     kHost,
     0,
     0,
     CheckGameSettingsMessage,
     nullptr,
     H::ReceiveGameSettings,
     H::ApplyGameSettings},
    // 8 GAMESETTING_DONE
    {{120, false},
     kGuest,
     4,
     kNetRowSetupOnly,
     CheckNationSetupMessage,
     nullptr,
     H::ReceiveNationSetup,
     H::ApplyNationSetup},
    // 9 GAMESETTING_NEXT
    {{884, false},
     kHost,
     0,
     0,
     CheckGameSettingNextMessage,
     nullptr,
     H::ReceiveGameSettingNext,
     H::ApplyGameSettingNext},
    // 10 ARRANGE_END
    {{8, false},
     kGuest,
     4,
     kWords,
     CheckSlotWordMessage,
     nullptr,
     H::ReceiveArrangeEnd,
     H::ApplyArrangeEnd},
    // 11 GAME_START
    {{4, false}, kHost, 0, kWords, nullptr, nullptr, H::ReceiveGameStart, H::ApplyGameStart},
    // 12 CHATDATA
    {{93, false},
     kAny,
     0,
     kRelayed,
     CheckChatMessage,
     CheckChatSender,
     H::ReceiveChat,
     H::ApplyChat},
    // 13 FILETRANSFER_HEADER
    {{61, false},
     kAny,
     4,
     0,
     CheckFileHeaderMessage,
     CheckFileHeaderSender,
     H::ReceiveFileHeader,
     nullptr},
    // 14 FILETRANSFER_DATA
    {{16, true}, kAny, 0, 0, CheckFileBlockMessage, nullptr, H::ReceiveFileBlock, nullptr},
    // 15 APP_FILETRANSFER: the object's own file notices
    {{0, false}, kAny, 0, 0, nullptr, nullptr, nullptr, H::ApplyFileNotice},
    // 16 RECEIVE_OK
    {{16, false},
     kGuest,
     4,
     kWords,
     CheckReceiveOkMessage,
     nullptr,
     H::ReceiveReceiveOk,
     H::ApplyReceiveOk},
    // 17 DISCCONECT
    {{8, false},
     kAny,
     4,
     kWords | kRelayed,
     CheckSlotWordMessage,
     nullptr,
     H::ReceiveDisconnect,
     H::ApplyDisconnect},
    // 18 GAME_FROM_SERVER
    {{12, true}, kHost, 0, 0, CheckGameFromServerMessage, nullptr, H::ReceiveWhole, nullptr},
    // 19 GAME_FROM_CLIENT
    {{16, true}, kGuest, 4, 0, CheckGameFromClientMessage, nullptr, H::ReceiveWhole, nullptr},
    kNone, // 20 SEND_REPLY
    kNone, // 21 RECEIVE_REPLY
    // 22 YOUR_TURN
    {{16, false},
     kHost,
     0,
     kWords | kSync,
     CheckSlotWordMessage,
     nullptr,
     H::ReceiveYourTurn,
     H::ApplyYourTurn},
    // 23 ITS_MINE
    {{16, false}, kGuest, 4, kWords, CheckSlotWordMessage, nullptr, H::ReceiveItsMine, nullptr},
    // 24 REQUEST_SEND_ORDER
    {{16, false}, kHost, 0, kWords, nullptr, nullptr, H::ReceiveRequestSendOrder, nullptr},
    // 25 EXECUTE_THINK_END
    {{8, false},
     kGuest,
     4,
     kWords,
     CheckSlotWordMessage,
     nullptr,
     H::ReceiveThinkEnd,
     H::ApplyThinkEnd},
    kNone, // 26 SESSION_LOST: the object's own notice, nothing reacts
    // 27 VOTE
    {{12, false}, kGuest, 4, kWords, CheckSlotWordMessage, nullptr, H::ReceiveVote, H::ApplyVote},
    // 28 VOTE_RESULT
    {{24, false},
     kHost,
     0,
     kWords,
     CheckVoteResultMessage,
     nullptr,
     H::ReceiveVoteResult,
     H::ApplyVoteResult},
    // 29 BUSY_STATE
    {{16, false},
     kGuest,
     4,
     kWords | kSync,
     CheckBusyStateMessage,
     nullptr,
     H::ReceiveBusyState,
     H::ApplyBusyState},
    // 30 WORD_NOTICE
    {{8, false}, kAny, 0, kWords, nullptr, nullptr, nullptr, nullptr},
    // 31 GAME_OVER
    {{4, false}, kHost, 0, kWords | kSync, nullptr, nullptr, H::ReceiveGameOver, H::ApplyGameOver},
    // 32 VERSION
    {{24, false}, kGuest, 4, 0, CheckVersionMessage, nullptr, H::ReceiveVersion, nullptr},
    // 33 ECHO_REQUEST: the host to a guest, or a guest to the host
    {{16, false}, kAny, 0, kWords, nullptr, nullptr, H::ReceiveEchoRequest, nullptr},
    // 34 ECHO_REPLY: a guest's to the host, or the host's to every guest
    {{16, false}, kAny, 4, kWords, CheckSlotWordMessage, nullptr, H::ReceiveEchoReply, nullptr},
    // 35 PHASE_CHANGE
    {{20, false},
     kHost,
     0,
     kSync,
     CheckPhaseChangeMessage,
     nullptr,
     H::ReceivePhase,
     H::ApplyPhaseChange},
    // 36 PHASE_REQUEST
    {{16, false},
     kGuest,
     0,
     kSync,
     CheckPhaseRequestMessage,
     CheckPhaseRequestSender,
     H::ReceivePhase,
     H::ApplyPhaseRequest},
    kNone, // 37 RESERVED_37
    // 38 ACTION_RESULT
    {{36, false},
     kHost,
     0,
     kSync,
     CheckActionResultMessage,
     nullptr,
     H::ReceiveActionResult,
     H::ApplyActionResult},
    // 39 ACTION_RESULT_TO_HOST
    {{36, false},
     kGuest,
     0,
     kSync,
     CheckActionResultMessage,
     CheckActionResultSender,
     H::ReceiveActionResult,
     H::ApplyActionResultHost},
    // 40 PRODUCTION
    {{28, false},
     kHost,
     0,
     kSync,
     CheckProductionMessage,
     nullptr,
     H::ReceiveProduction,
     H::ApplyProduction},
    // 41 PRODUCTION_TO_HOST
    {{28, false},
     kGuest,
     0,
     kSync,
     CheckProductionMessage,
     CheckProductionSender,
     H::ReceiveProduction,
     H::ApplyProductionHost},
    // 42 UNIT_ACTION
    {{72, false},
     kHost,
     0,
     kSync,
     CheckUnitActionMessage,
     nullptr,
     H::ReceiveUnitAction,
     H::ApplyUnitAction},
    // 43 LABEL_CHANGE
    {{56, false},
     kHost,
     0,
     kSync,
     CheckLabelChangeMessage,
     nullptr,
     H::ReceiveLabelChange,
     H::ApplyLabelChange},
    // 44 LABEL_CHANGE_TO_HOST
    {{56, false},
     kGuest,
     0,
     kSync,
     CheckLabelChangeMessage,
     nullptr,
     H::ReceiveLabelChange,
     H::ApplyLabelChangeHost},
};

const NetMessageRow& NetMessageRowOf(uint32_t id)
{
    if (id < kNetMsgFirstId || id > kNetMsgLastId)
        return kNetMessageTable[0];
    return kNetMessageTable[id];
}

// The game's one network object: the four player slots, the host's report
// counters and votes, the shared settings of the setup exchange, the file
// being received and the session state; opening and closing sessions through
// the link; the receive thread that drains the provider's queue, applies what
// each message carries and hands it to the main thread; the senders of every
// message; and the file transfer of maps and saved games.
//
// Threads: the main thread and the receive thread share the fields below the
// "shared" mark; one mutex (lock_) guards them, and every call into the
// session and player objects is made under it, so closing a session never
// pulls an object from under the other thread. The lock is never held across
// the hand-over to the main thread (NetNotifySink), which is synchronous:
// the data of a notification is valid only during that call.
//
// Closing a session from inside a hand-over (a handler on the main thread, or
// a test's sink on the receive thread itself) returns at once: the receive
// thread is told to stop and is joined later, once it has left the
// hand-over (at the next start, at the next close, by ReapReceiveThreads, or
// at the object's end). No thread is ever killed. A notification that a
// stopped thread still delivers afterwards is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/chat_lines.h"
#include "net/direct_play_link.h"
#include "net/file_transfer.h"
#include "net/net_receive_rate.h"
#include "net/wire_protocol.h"

struct GameModeBlock;

enum : uint32_t {
    kNetStateClosed = 0,
    kNetStateOpen = 1,       // hosted, joined or lobby-started: players gather
    kNetStateMapChoice = 2,  // the host chooses the map (message 4)
    kNetStateConditions = 3, // the final game settings went out (message 9)
    kNetStateRunning = 4,    // the game runs (message 11)
    kNetStateOver = 5,       // game over (message 31)

    kNetRoleHost = 1,
    kNetRoleGuest = 2,

    kNetNoDpid = 0xFFFFFFFFu,
    kNetOwnSlotUnknown = 0xFFFFFFFFu,
    kNetSlotServerGone = 65535,  // player-left notice: the host is gone
    kNetForcedSendOrder = 65534, // SendRequestSendOrder after a guest left
    kNetNoNation = 255,

    kNetMaxPlayers = 4,
    kNetPlayerLeftMs = 3000,
    kNetSettingWaitMs = 3000, // pause before message 5
    kNetBlockPauseMs = 10,    // between two file blocks
    kNetNoVoteLimit = 4,      // nothing sets it; a "no" count never exceeds it

    // Votes.
    kNetVoteNone = 0,
    kNetVoteYes = 1,
    kNetVoteLaterYes = 2,
    kNetVoteNo = 3,

    // Events of notification 15.
    kNetFileHeaderEvent = 1,
    kNetFileBlockEvent = 2,
    kNetFileCompleteEvent = 3,
    kNetFileBrokenEvent = 4, // a map or saved game that can no longer come whole (kind)

    kNetLogCapacity = 32,
};

// Copies text into a field of bytes bytes, cut to fit and always terminated.
inline void CopyNetText(char* out, size_t bytes, const char* text)
{
    if (!bytes)
        return;
    size_t length = 0;
    while (text && length + 1 < bytes && text[length])
        ++length;
    for (size_t i = 0; i < length; ++i)
        out[i] = text[i];
    out[length] = '\0';
}

// The notification of a hand-over: wParam = id | param << 16.
inline uint32_t NetNotifyId(uint32_t wParam)
{
    return wParam & 0xFFFF;
}
inline uint32_t NetNotifyParam(uint32_t wParam)
{
    return wParam >> 16;
}

// The hand-over to the main thread. Synchronous: returns when the main
// thread's DispatchNetNotify has run. The program sends its message 2026 to
// the main frame; a test calls DispatchNetNotify itself.
class NetNotifySink {
public:
    virtual ~NetNotifySink() {}
    virtual intptr_t SendNetNotify(uint32_t wParam, const void* data) = 0;
};

using NetCloseCallback = void (*)();

// What network play shows. Defaults show nothing.
class NetUiPort {
public:
    virtual ~NetUiPort() {}
    // A system-modal box without owner.
    virtual void ShowNetBox(const char* text, const char* caption) {}
    // The message window over the main frame: text, title, shown for ms;
    // onClose (may be null) runs when it times out.
    virtual void ShowNetMessageWindow(const char* text, const char* title, uint32_t ms,
                                      NetCloseCallback onClose)
    {
    }
    // The program's FileVersion text (at most bytes - 1 bytes, terminated).
    // Called on either thread.
    virtual void GetFileVersionText(char* out, size_t bytes)
    {
        if (bytes)
            out[0] = '\0';
    }
    // The progress windows of a file transfer: the first step on a hidden
    // window sets the range to 0..count and shows it, later steps advance.
    virtual void StepSendProgress(uint32_t index, uint32_t count) {}
    virtual void StepReceiveProgress(uint32_t index, uint32_t count) {}
    virtual void HideSendProgress() {}
    virtual void HideReceiveProgress() {}
    // The open network dialog gets IDCANCEL and then command 20002.
    virtual void CancelNetDialog() {}
    // Message 2036 to the main frame: the game closes.
    virtual void CloseGameWindow() {}
    // A received map or saved game could not be used (kind 1 or 4).
    virtual void ReportTransferFailure(uint16_t kind) {}
    // Message 2032 to the main frame: the game-start message arrived or a
    // transfer wait ended.
    virtual void NotifyNetGameStarted() {}
    // Every other machine's nation is arranged: the open network conditions
    // dialog enables its start button (its message 2030).
    virtual void EnableNetStartButton() {}
    // The debug chat input: a line typed into the debug input dialog (at
    // most bytes - 1 bytes, terminated); false when none was typed.
    virtual bool AskDebugChatLine(char* out, size_t bytes) { return false; }
};

// What the dialogs and windows above the network do with the notifications
// they own (the rows of net/net_messages.h call these; the network cannot
// call those layers itself). The set-up dialogs fill the set-up entries
// (dialogs/net_setup.cpp, dialogs/net_conditions.cpp), the frame the chat
// line (frame/net_play.cpp). All null by default: a null entry does nothing.
struct NetNotifyHandlers {
    void (*OnNetWelcome)(const char* sessionName);                                         // 1
    void (*OnNetPlayerList)(const NetSlotData* slots);                                     // 2
    void (*OnNetHostChoosingMap)();                                                        // 4
    void (*OnNetStartGame)();                                                              // 5
    void (*OnNetNationSetupGuest)(uint32_t choosingSlot, const NetGameSettings* settings); // 7
    void (*OnNetNationSetupHost)(uint32_t choosingSlot, const NetGameSettings* settings);  // 8
    void (*OnNetGameSettings)(const NetGameSettings* settings, uint32_t value);            // 9
    void (*AddChatLine)(const NetChat* chat);                                              // 12
    // A player left while the players gather or the host chooses the map.
    void (*MarkSetupCancelled)();
    // The name the lobby list cached for a slot (null: the object's own).
    const char* (*GetNetPlayerName)(uint32_t slot);
};
extern NetNotifyHandlers gNetNotifyHandlers;

// A received message that failed a check and was dropped.
struct NetLogEntry {
    uint32_t id; // the message's first word (0 when shorter than 4 bytes)
    DPID from;
    uint32_t size;
    NetMessageCheck reason;
};

// The game's subclass of the link: relabels the search dialog's buttons.
class NetGameLink : public virtual DirectPlayLink {
public:
    NetGameLink() {}
    ~NetGameLink() override {}
    void BindSessionButtons(SessionListView* buttons) { buttons_ = buttons; }
    int OnSearchCancelled(const char* text) override;     // OnLinkSearchCancelled
    int OnSearchStopped(const char* text) override;       // OnLinkSearchStopped
    int OnSearchStarted(const char* text) override;       // OnLinkSearchStarted
    int OnNoSessionSelectable(const char* text) override; // OnLinkNoSession
    int OnSessionSelectable(const char* text) override;   // OnLinkSessionsListed

private:
    SessionListView* buttons_ = nullptr;
};

// "セッションに参加することができませんでした。" (Shift-JIS): the box of a
// refused join.
extern const char kNetJoinRefusedText[];

// The fixed application GUID of the game's sessions.
extern const DpGuid kNetGameApplication;

struct NetReceiveControl;

class NetGame {
public:
    NetGame();          // ConstructNetGame
    virtual ~NetGame(); // DestroyNetGame
    NetGame(const NetGame&) = delete;
    NetGame& operator=(const NetGame&) = delete;

    void ResetNetGame();
    // The hand-over target (SetNetNotify) and the port; null: none.
    void SetNetNotify(NetNotifySink* sink) { sink_ = sink; }
    void SetNetUiPort(NetUiPort* port) { ui_ = port; }
    NetUiPort* Ui();

    // ---- sessions ----
    int OpenNetSession();
    int HostNetSession(uint32_t maxPlayers, const char* name);
    int JoinNetSession(int* joined);
    void SetupOpenedSession();
    void CloseNetSession();
    int StartLobbyGame();
    void DisconnectNetGame();
    void LeaveNetGame();
    NetGameLink* GetNetDirectPlayLink() { return link_; }

    // ---- slots and state ----
    NetResult FindFreeSlot(uint32_t* slot);
    NetResult NextOccupiedSlot(uint32_t* slot);
    uint32_t CountOccupiedSlots();
    void ClearNationSetupFlag(uint32_t slot);
    NetResult RemoveSlotPlayer(uint32_t slot);
    uint32_t NetGetSessionState();
    uint32_t GetOwnPlayerIndex();
    int IsSessionHost();
    uint32_t SessionHostFlag();
    NetGameSettings* GetNetGameSettings() { return &settings; }
    NetResult GetLastNetResult();
    // The nation (0 to 3) of a slot: its NationSetup's nation number - 1,
    // so 0xFFFFFFFF when the slot has chosen none; kNetNoNation in a local
    // game or for a slot outside 0 to 3. Callers take only 0 to 3 as a nation.
    uint32_t GetSlotNation(uint32_t slot);

    // ---- hand-over ----
    intptr_t SendNetNotify(uint32_t id, uint32_t param, const void* data);
    intptr_t SendOwnerMessage(uint32_t wParam, const void* data);
    // Main thread: the game's reaction to one notification (the apply of its
    // id's row in the message table).
    intptr_t DispatchNetNotify(uint32_t wParam, const void* data);
    // A hand-over of a stopped thread that the main thread takes only after
    // the session closed: DispatchNetNotify does not apply it.
    bool IsStaleHandOver();
    void OnNetPlayerLeft(uint32_t slot, uint32_t serverGone);
    void ShowNetPlayerLeft(uint32_t slot, bool close);

    // ---- receiving ----
    void StartReceiveThread();
    void StopReceiveThread();
    // Joins stopped threads that have left their hand-over; returns how many
    // are still in one.
    size_t ReapReceiveThreads();
    bool IsReceiveThreadRunning();
    // Receive thread (public for tests that feed messages directly).
    void OnSystemMessage(const uint8_t* message, size_t size);
    void OnNetMessage(const uint8_t* message, size_t size, DPID from, DPID to);

    // ---- senders (0, E_FAIL without a player object or in the wrong role,
    // else the failed send's result) ----
    NetResult OnPlayerCreated(DPID id, const char* shortName);
    NetResult BroadcastSlotData();
    NetResult SendRejectPlayer(DPID id);
    NetResult SendNextMapSelect();
    NetResult SendNextGameSetting();
    NetResult SendGameSettings();
    NetResult SetGameSettings(const NetGameOptions* options, const NationSetup* setup);
    NetResult SendNationSetup(const NationSetup& setup);
    NetResult SendGameSettingNext(const NetGameSettings& next, uint32_t value);
    NetResult SendArrangeEnd();
    NetResult SendGameStart();
    NetResult SendChat(uint16_t mask, const char* text, bool named);
    NetResult SendDisconnect();
    NetResult SendGameFromServer(const void* data, uint32_t size, uint32_t kind);
    NetResult SendGameFromClient(const void* data, uint32_t size, uint32_t kind);
    NetResult SendYourTurn(uint32_t slot, uint32_t a, uint32_t b);
    NetResult SendItsMine(uint32_t a, uint32_t b);
    NetResult SendRequestSendOrder(uint32_t slot);
    NetResult SendThinkEnd();
    NetResult SendVote(uint32_t vote);
    NetResult SendVoteResult(uint32_t result);
    NetResult SendBusyState(uint32_t value, uint32_t on);
    NetResult SendWordNotice(uint16_t value);
    NetResult SendGameOver();
    NetResult SendVersion();
    NetResult SendEchoRequest(uint32_t slot, uint32_t a, uint32_t b);
    NetResult SendEchoReply(uint32_t a, uint32_t b);
    NetResult SendPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn, uint32_t random);
    NetResult SendPhaseRequest(uint8_t nationByte, uint8_t phase);
    NetResult SendActionResult(const ActionResultRecord& record);
    NetResult SendActionResultToHost(const ActionResultRecord& record);
    NetResult SendProduction(uint32_t nation, uint32_t building, uint32_t weapon);
    NetResult SendProductionToHost(uint32_t nation, uint32_t building, uint32_t weapon);
    NetResult SendUnitAction(const PartyAction& action);
    NetResult SendLabelChange(const LabelChangeRecord& record);
    NetResult SendLabelChangeToHost(const LabelChangeRecord& record);
    // Host: a guest's version, taken once per guest and only before the
    // game starts (false: not taken, nothing changes).
    bool OnVersionReceived(uint32_t slot, const char* version);
    // Host: 1 or 2 when every used slot has voted (the result sent), else 0.
    uint32_t CountVotes(uint32_t slot, uint32_t yes);

    // ---- file transfer ----
    NetResult SendFileData(DPID to, const char* name, const void* data, uint32_t size,
                           uint16_t kind, uint16_t subKind, uint32_t blockLength, uint32_t ackEach);
    NetResult SendFileToAll(const char* name, const void* data, uint32_t size, uint16_t kind,
                            uint16_t subKind, uint32_t blockLength);
    NetResult SendFileToHost(const char* name, const void* data, uint32_t size, uint16_t kind,
                             uint16_t subKind, uint32_t blockLength);
    NetResult SendReceiveOk(uint32_t blocksLeft, uint32_t kind);
    void FreeFileTransfer();
    uint32_t GetReceivedLength();
    const uint8_t* GetReceivedData();
    uint32_t GetReceivedBlockCount();
    uint32_t GetReceivedKind();
    uint32_t GetReceivedBlockIndex();
    // Main thread, notification 15.
    void DispatchNetFileMessage(uint32_t event, const void* data);
    int SendMapFile();
    int SendGameFile();
    void LeaveOnBrokenTransfer(uint32_t kind);
    // Main thread: a received map or saved game (kind) that cannot be used
    // is reported, the session left and the set-up and its dialog ended.
    void LeaveOnUnusableFile(uint32_t kind);
    int ReceiveMapFile();
    int ReceiveGameFile();

    // ---- a guest's chat pace ----
    // Host: the pace each guest's chat lines are held to (kChatPersonPace
    // unless set; chat_lines.h). The program keeps a person's; a test node
    // whose guest marks what it forges with chat lines widens it.
    void SetChatPace(const ChatPaceBound& bound);

    // ---- dropped messages ----
    uint32_t DroppedMessageCount();
    std::vector<NetLogEntry> DroppedMessages(); // oldest first, at most kNetLogCapacity

    // ---- fields (shared ones guarded by lock_) ----
    uint32_t ackEach = 0;
    uint32_t noVoteLimit = kNetNoVoteLimit;
    uint32_t playerRemoved = 0;
    uint32_t opened = 0;
    uint32_t hostFlag = 0;
    uint32_t left[4] = {};
    uint32_t lobbyStarted = 0;
    uint32_t versionSent = 0;
    uint32_t acceptingJoins = 0;
    FileTransferRecord receiver; // the file being received (active or not)
    uint32_t role = 0;
    uint32_t slotState[4] = {};
    char slotName[4][kNetSlotNameBytes] = {};
    DPID slotDpid[4] = {};
    FileAckState acks = {};
    uint32_t ready[4] = {};
    uint32_t vote[4] = {};
    char slotTag[4][kNetSlotTagBytes] = {};
    uint32_t versionHeard[4] = {}; // host: the slot's guest has told its version
    uint32_t nationsDone = 0;      // host: bit n, slot n has arranged its nation
    uint32_t voteCopy[4] = {};
    uint32_t waitTicks[4] = {};
    uint32_t echoValue[4] = {};
    NetGameSettings settings = {};
    uint32_t slotCount = kNetSlotCount;
    uint32_t ownSlot = kNetOwnSlotUnknown;
    uint32_t sessionState = kNetStateClosed;
    // A guest's copy of the last slot list (message 2).
    NetSlotData slotData = {};
    // The turn timer (its counters; the timer itself is the frame's).
    uint32_t turnTimerTicks = 0;
    uint32_t turnTimerRunning = 0;

    // ---- checks, statistics and debug helpers that the game itself does not
    // use (net_game_tools.cpp) ----
    // 1 when the provider still lists the slot's player (EnumPlayers finds its
    // DPID); 0 for a free slot, without a session or when the list fails.
    int IsSlotPlayerPresent(uint32_t slot);
    // Message 10 at the host: the guest in slot has arranged its nation; when
    // every other machine's nation is, the conditions dialog's start button
    // comes on. Cleared when a session is hosted.
    void MarkNationDone(uint32_t slot);
    // Message 11 (the game starts) and the end of a transfer wait (message 16
    // of kind 2): the main frame hears it (message 2032).
    void NotifyNetGameStarted();
    void FinishNetWait();
    // 1 when every used slot's version has arrived; while a used slot's tag
    // is still "接続中", the box "接続途中もしくは未接続、異なるバージョンで
    // 接続中のプレーヤーがいます。" and 0.
    int CheckPlayersVersion();
    // The receive statistics (see net_receive_rate.h).
    NetReceiveRate GetReceiveRate();
    // One debug line on the file being received (WriteNetDebugLine).
    void LogFileReceive();
    // kNetTestBlockBytes zero bytes to all as one message (its id word 0:
    // every receiver drops it).
    NetResult SendTestBlock();
    // The chat line "はろー" to everybody.
    NetResult SendHelloChat();
    // This machine's address in a box: "IP address is: '<address>'", or
    // "gethostbyname failed: <code>" when the host name does not resolve.
    void ShowOwnIpAddress();
    // The debug chat input: a line asked through the UI port goes to
    // everybody as this player's named chat line. KV_E_FAIL when none was
    // typed, else the send's result.
    NetResult SendDebugChatInput();
    // The title printer: one debug line (WriteNetDebugLine) on this machine's
    // part in the session: "<host|guest|closed> slot <n|->: <session name>,
    // state <s>, <k> players".
    void PrintNetTitle();

private:
    NetResult SendWords(DPID to, uint32_t id, std::initializer_list<uint32_t> words);
    NetResult SendBytes(DPID to, const void* data, size_t size);
    NetResult PlayerResult(bool sent);
    void ReceiveThreadProc(std::shared_ptr<NetReceiveControl> control);
    void ReceiveMessages(NetReceiveControl* control);
    struct ReceivedMessage;
    bool ReceiveOne(ReceivedMessage* in);
    bool ReadBusyState(const ReceivedMessage& in, uint32_t* slot, uint32_t* on);
    void PassOverEndedBusyStretches(std::deque<ReceivedMessage>* ahead);
    void ApplyNetMessage(const uint8_t* message, size_t size, DPID from, uint32_t senderSlot);
    // The receive steps and reactions of the message table (net_messages.cpp).
    friend struct NetMessageHandlers;
    void OnFileHeader(const uint8_t* message, size_t size, DPID from);
    void OnFileBlock(const uint8_t* message, size_t size, DPID from);
    void CacheSlotNames(const NetSlotData& slots);
    void OnReceiveOk(const uint8_t* message, size_t size);
    void OnPlayerDestroyed(const DpSysDestroyPlayer& destroyed);
    bool FindSenderSlot(const uint8_t* message, size_t size, DPID from, uint32_t* slot);
    void RelayFromGuest(const uint8_t* message, size_t size, uint32_t senderSlot);
    void ReleaseLeftGuest(uint32_t slot);
    bool KeepsChatPace(const uint8_t* message, size_t size, DPID from, uint32_t senderSlot);
    void LogDropped(const uint8_t* message, size_t size, DPID from, NetMessageCheck reason);
    int ReceiveFileImage(uint16_t kind);
    int SendFileImage(uint16_t kind);
    uint32_t UsedSlotMask();
    void CreateLinkAndEvents();
    // On the receive thread: a hand-over came back after the thread was told
    // to stop, so nothing of the session may be touched any more.
    static bool HandOverAbandoned();
    void WakeReceiveThread();

    NetNotifySink* sink_ = nullptr;
    NetUiPort* ui_ = nullptr;
    NetGameLink* link_ = nullptr;
    DirectPlaySession* session_ = nullptr; // the link's, used under lock_
    DirectPlayPlayer* player_ = nullptr;   // the link's, used under lock_
    std::shared_ptr<NetEvent> receiveEvent_;
    std::mutex threadsLock_; // guards receiver_ and retired_
    std::shared_ptr<NetReceiveControl> receiver_;
    std::vector<std::shared_ptr<NetReceiveControl>> retired_; // stopped, not yet joined
    std::recursive_mutex lock_;
    // The receive thread's buffer (used under lock_).
    std::vector<uint8_t> receiveBuffer_;
    int fileOutcome_ = 0; // of the last complete file: 0 pending, 1 used, -1 failed
    uint32_t dropped_ = 0;
    // The names of the used slots as last listed (kept after a player
    // leaves, for the notice that names it).
    char cachedName_[4][kNetSlotNameBytes] = {};
    NetLogEntry log_[kNetLogCapacity] = {};
    NetReceiveRate receiveRate_; // used under lock_
    // Host: each guest slot's chat lines against the pace (used under lock_;
    // a slot's account starts anew with its player).
    ChatPaceBound chatBound_ = kChatPersonPace;
    ChatPace chatPace_[4] = {};
};

// The object the program entry makes, and the one made current by the last
// reset.
extern NetGame* gNetGamePtr;
extern NetGame* gNetGame;
// The object the program entry made (gNetGamePtr).
NetGame* GetNetGame();

// Word 1 and word 2 of the GameModeBlock.
bool IsLocalGame();
void SetLocalGame(uint32_t flag);
bool IsLocalOrHost();
void ResetToLocalGame();
void SetNetStartKind(uint32_t fromMap);
// The program-wide started-from-a-saved-game byte of a received file.
uint8_t IsNetStartedFromSavedGame();
// The program-wide flag that the host's wait polls: every guest has the file.
int IsTransferAcknowledged();
void SetTransferAcknowledged(int flag);
// Fills the rules' network hooks (slot, host, game over, phase change and
// request, return to a local game) with gNetGame's; the wait state's hooks
// are left to the in-game synchronisation.
void InstallNetPlayHooks();
// Closes the session of gNetGame (the player-left notice's time-out).
void NetPlayerLeftCallback();

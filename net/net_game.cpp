// The network object's life, its sessions, slots, the receive thread and the
// main thread's side of the hand-over (see net_game.h).
#include "net/net_game.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/phases.h"
#include "model/ui_windows.h"
#include "net/lobby_link.h"
#include "net/net_messages.h"
#include "net/net_sync.h"

// The state of one receive thread, shared by the thread and the object so
// that a stopped thread that is still in its hand-over keeps what it uses.
struct NetReceiveControl {
    NetEvent stop;
    std::shared_ptr<NetEvent> receive;
    std::mutex lock; // guards stopping and inHandOver
    bool stopping = false;
    int inHandOver = 0; // depth: a handler may notify again from inside one
    std::thread thread;
};

NetGame* gNetGamePtr = nullptr;
NetGame* gNetGame = nullptr;
NetNotifyHandlers gNetNotifyHandlers = {};

const char kNetJoinRefusedText[] =
    "\x83\x5a\x83\x62\x83\x56\x83\x87\x83\x93\x82\xc9\x8e\x51\x89\xc1\x82\xb7\x82\xe9\x82\xb1"
    "\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";

// {4B3F9A61-2C7E-4E15-9D3A-6F0B8C2E71D4}
const DpGuid kNetGameApplication = {{0x61, 0x9A, 0x3F, 0x4B, 0x7E, 0x2C, 0x15, 0x4E, 0x9D, 0x3A,
                                     0x6F, 0x0B, 0x8C, 0x2E, 0x71, 0xD4}};

namespace {

// The receive thread's own control, so that a hand-over knows it runs there.
thread_local NetReceiveControl* tReceiveControl = nullptr;
// Set when a hand-over of this thread came back to a stopped thread: nothing
// of the session may be touched any more.
thread_local bool tHandOverAbandoned = false;

int gTransferAcknowledged = 0;
uint8_t gNetStartedFromSavedGame = 0;

// "%sさんが終了または切断しました。"
const char kPlayerLeftFormat[] = "%s\x82\xb3\x82\xf1\x82\xaa\x8f\x49\x97\xb9\x82\xdc\x82\xbd\x82"
                                 "\xcd\x90\xd8\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// "ネットワークから切断されました。終了します。"
const char kDisconnectedText[] =
    "\x83\x6c\x83\x62\x83\x67\x83\x8f\x81\x5b\x83\x4e\x82\xa9\x82\xe7\x90\xd8\x92\x66\x82\xb3"
    "\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// "Korvan Ⅱ"
const char kProgramTitle[] = "Korvan \x87\x55";

NetUiPort gSilentUi;

} // namespace

// ---- NetGameLink ------------------------------------------------------------

int NetGameLink::OnSearchCancelled(const char* text)
{
    if (buttons_)
        buttons_->SetSearchButtonText(text);
    return 1;
}

int NetGameLink::OnSearchStopped(const char* text)
{
    if (buttons_)
        buttons_->SetSearchButtonText(text);
    return 1;
}

int NetGameLink::OnSearchStarted(const char* text)
{
    if (buttons_)
        buttons_->SetSearchButtonText(text);
    return 1;
}

int NetGameLink::OnNoSessionSelectable(const char* text)
{
    if (buttons_) {
        buttons_->SetJoinButtonText(text);
        buttons_->EnableJoinButton(false);
    }
    return 1;
}

int NetGameLink::OnSessionSelectable(const char* text)
{
    if (buttons_) {
        buttons_->SetJoinButtonText(text);
        buttons_->EnableJoinButton(true);
    }
    return 1;
}

// ---- construction -----------------------------------------------------------

NetGame::NetGame()
{
    ResetNetGame();
}

NetGame::~NetGame()
{
    CloseNetSession();
    // A thread still inside its hand-over (the main thread is ending) is left
    // to finish alone: once its hand-over comes back abandoned it touches
    // nothing but its own control.
    std::lock_guard<std::mutex> hold(threadsLock_);
    for (auto& control : retired_) {
        if (control->thread.joinable())
            control->thread.detach();
    }
    retired_.clear();
    if (gNetGame == this)
        gNetGame = nullptr;
}

NetUiPort* NetGame::Ui()
{
    return ui_ ? ui_ : &gSilentUi;
}

void NetGame::ResetNetGame()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ackEach = 0;
    noVoteLimit = kNetNoVoteLimit;
    playerRemoved = 0;
    opened = 0;
    hostFlag = 0;
    std::memset(left, 0, sizeof left);
    lobbyStarted = 0;
    versionSent = 0;
    acceptingJoins = 0;
    FreeFileReceive(&receiver);
    role = 0;
    session_ = nullptr;
    player_ = nullptr;
    link_ = nullptr;
    std::memset(slotState, 0, sizeof slotState);
    std::memset(slotName, 0, sizeof slotName);
    for (DPID& id : slotDpid)
        id = kNetNoDpid;
    ResetFileAcks(&acks);
    std::memset(ready, 0, sizeof ready);
    std::memset(vote, 0, sizeof vote);
    std::memset(slotTag, 0, sizeof slotTag);
    std::memset(versionHeard, 0, sizeof versionHeard);
    std::memset(voteCopy, 0, sizeof voteCopy);
    std::memset(waitTicks, 0, sizeof waitTicks);
    std::memset(echoValue, 0, sizeof echoValue);
    settings = {};
    slotData = {};
    slotCount = kNetSlotCount;
    ownSlot = kNetOwnSlotUnknown;
    sessionState = kNetStateClosed;
    turnTimerTicks = 0;
    turnTimerRunning = 0;
    fileOutcome_ = 0;
    std::memset(cachedName_, 0, sizeof cachedName_);
    for (ChatPace& pace : chatPace_)
        pace = {};
    gNetGame = this;
}

// ---- sessions ---------------------------------------------------------------

void NetGame::CreateLinkAndEvents()
{
    if (!link_) {
        NetGameLink* link = new NetGameLink;
        std::lock_guard<std::recursive_mutex> hold(lock_);
        link_ = link;
    }
    link_->application = kNetGameApplication;
    if (!receiveEvent_)
        receiveEvent_ = std::make_shared<NetEvent>();
    link_->SetReceiveEvent(receiveEvent_.get());
}

int NetGame::OpenNetSession()
{
    CreateLinkAndEvents();
    StartReceiveThread();
    return 1;
}

// Hosting, joining and the lobby start set the session up and its state
// under the lock, so the receive thread takes the first message only once
// the session stands; then it is woken for what came meanwhile.
int NetGame::HostNetSession(uint32_t maxPlayers, const char* name)
{
    if (!link_)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!link_->CreateDirectPlaySession(maxPlayers, name))
            return 0;
        SetupOpenedSession();
        acceptingJoins = 1;
        nationsDone = 0;
        sessionState = kNetStateOpen;
    }
    WakeReceiveThread();
    return 1;
}

// The caller also checks joined: a join of the hint line (nothing selected)
// joins nothing, and the caller keeps its dialog open.
int NetGame::JoinNetSession(int* joined)
{
    int dummy = 0;
    if (!joined)
        joined = &dummy;
    *joined = 0;
    if (!link_)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!link_->JoinDirectPlaySession(joined))
            return 0;
        SetupOpenedSession();
        acceptingJoins = 0;
        sessionState = kNetStateOpen;
    }
    WakeReceiveThread();
    return 1;
}

void NetGame::WakeReceiveThread()
{
    if (receiveEvent_)
        receiveEvent_->Signal();
}

void NetGame::SetupOpenedSession()
{
    bool isHost;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        opened = 1;
        hostFlag = link_ ? link_->host : 0;
        isHost = hostFlag != 0;
        session_ = link_ ? link_->GetDirectPlaySession() : nullptr;
        player_ = link_ ? link_->GetDirectPlayPlayer() : nullptr;
        if (isHost) {
            ownSlot = 0;
            role = kNetRoleHost;
            slotCount = kNetSlotCount;
            for (uint32_t i = 0; i < kNetSlotCount; ++i) {
                slotState[i] = 0;
                slotDpid[i] = kNetNoDpid;
                std::memset(slotName[i], 0, kNetSlotNameBytes);
            }
            slotState[0] = 1;
            slotDpid[0] = player_ ? player_->ownId : kNetNoDpid;
            if (link_)
                std::memcpy(slotName[0], link_->playerName, kNetSlotNameBytes - 1);
        } else {
            role = kNetRoleGuest;
            ownSlot = kNetOwnSlotUnknown;
        }
    }
    if (isHost)
        SendVersion();
}

void NetGame::CloseNetSession()
{
    StopReceiveThread();
    NetGameLink* link;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        link = link_;
        link_ = nullptr;
        session_ = nullptr;
        player_ = nullptr;
        sessionState = kNetStateClosed;
    }
    delete link;
    receiveEvent_.reset();
    ResetNetGame();
}

int NetGame::StartLobbyGame()
{
    CreateLinkAndEvents();
    NetResult result = link_->ConnectFromLobby();
    if (result == KV_E_FAIL)
        return 0;
    if (result != DP_OK)
        return 1;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        lobbyStarted = 1;
    }
    StartReceiveThread();
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (link_->CreateLobbyPlayer() != DP_OK)
            return 0;
        SetupOpenedSession();
        acceptingJoins = hostFlag;
        sessionState = kNetStateOpen;
    }
    WakeReceiveThread();
    return 1;
}

void NetGame::DisconnectNetGame()
{
    SendDisconnect();
}

// The connection blobs are freed while the link still exists: the
// disconnect closes the session and deletes the link.
void NetGame::LeaveNetGame()
{
    if (IsLocalGame())
        return;
    if (link_)
        link_->FreeConnectionList();
    SendDisconnect();
}

// ---- slots ------------------------------------------------------------------

NetResult NetGame::FindFreeSlot(uint32_t* slot)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!IsSessionHost())
        return KV_E_FAIL;
    for (uint32_t i = 0; i < kNetSlotCount; ++i) {
        if ((slotState[i] & 0x0F) == 0) {
            *slot = i;
            return 0;
        }
    }
    return 1;
}

NetResult NetGame::NextOccupiedSlot(uint32_t* slot)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!IsSessionHost())
        return KV_E_FAIL;
    for (uint32_t i = *slot + 1; i < kNetSlotCount && *slot < kNetSlotCount; ++i) {
        if (slotState[i] & 0x0F) {
            *slot = i;
            return 0;
        }
    }
    *slot = kNetNoSlot;
    return 1;
}

uint32_t NetGame::CountOccupiedSlots()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    uint32_t count = 0;
    for (uint32_t state : slotState)
        count += (state & 0x0F) ? 1 : 0;
    return count;
}

uint32_t NetGame::UsedSlotMask()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    uint32_t mask = 0;
    for (uint32_t i = 0; i < kNetSlotCount; ++i)
        if (slotState[i] & 0x0F)
            mask |= 1u << i;
    return mask;
}

void NetGame::ClearNationSetupFlag(uint32_t slot)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (slot < kNetSlotCount)
        settings.setup[slot].nation = 0;
}

NetResult NetGame::RemoveSlotPlayer(uint32_t slot)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!IsSessionHost() || slot >= kNetSlotCount)
            return KV_E_FAIL;
        if (!(slotState[slot] & 0x0F))
            return 0;
        slotState[slot] = 0;
        slotDpid[slot] = kNetNoDpid;
        std::memset(slotName[slot], 0, kNetSlotNameBytes);
        versionHeard[slot] = 0;
        chatPace_[slot] = {};
    }
    return BroadcastSlotData();
}

uint32_t NetGame::NetGetSessionState()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return sessionState;
}

uint32_t NetGame::GetOwnPlayerIndex()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ownSlot;
}

int NetGame::IsSessionHost()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return link_ && link_->host ? 1 : 0;
}

uint32_t NetGame::SessionHostFlag()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return hostFlag;
}

NetResult NetGame::GetLastNetResult()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return player_ ? player_->GetLastNetResult() : -1;
}

uint32_t NetGame::GetSlotNation(uint32_t slot)
{
    if (IsLocalGame() || slot >= kNetSlotCount)
        return kNetNoNation;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return settings.setup[slot].nation - 1;
}

// ---- the mode block -----------------------------------------------------------

bool IsLocalGame()
{
    return GetGameModeBlock()->localGame != 0;
}

void SetLocalGame(uint32_t flag)
{
    GetGameModeBlock()->localGame = flag;
}

bool IsLocalOrHost()
{
    return IsLocalGame() || (gNetGame && gNetGame->IsSessionHost());
}

void ResetToLocalGame()
{
    GameModeBlock* mode = GetGameModeBlock();
    *mode = GameModeBlock{};
    mode->localGame = 1;
    ResetTurnState();
    if (IsNetSyncInstalled()) {
        ResetNetGameState();
        BeginNetSetupWait();
    }
}

void SetNetStartKind(uint32_t fromMap)
{
    GetGameModeBlock()->netStartKind = fromMap;
    gNetStartedFromSavedGame = fromMap ? 0 : 1;
}

uint8_t IsNetStartedFromSavedGame()
{
    return gNetStartedFromSavedGame;
}

int IsTransferAcknowledged()
{
    return gTransferAcknowledged;
}

void SetTransferAcknowledged(int flag)
{
    gTransferAcknowledged = flag;
}

// ---- the rules' network hooks -------------------------------------------------------

namespace {

uint32_t HookOwnPlayerIndex()
{
    return gNetGame ? gNetGame->GetOwnPlayerIndex() : kNetOwnSlotUnknown;
}
int HookIsSessionHost()
{
    return gNetGame ? gNetGame->IsSessionHost() : 0;
}
void HookSendGameOver()
{
    if (gNetGame)
        gNetGame->SendGameOver();
}
// The random word is the low 16 bits of the host's clock in seconds.
void HookSendPhaseChange(uint8_t nationByte, uint8_t phase, uint8_t turn)
{
    if (gNetGame)
        gNetGame->SendPhaseChange(nationByte, phase, turn,
                                  static_cast<uint32_t>(std::time(nullptr)) & 0xFFFF);
}
void HookRequestPhaseChange(uint8_t nationByte, uint8_t phase)
{
    if (gNetGame)
        gNetGame->SendPhaseRequest(nationByte, phase);
}

} // namespace

void InstallNetPlayHooks()
{
    gNetPlayHooks.GetOwnPlayerIndex = HookOwnPlayerIndex;
    gNetPlayHooks.IsSessionHost = HookIsSessionHost;
    gNetPlayHooks.SendGameOver = HookSendGameOver;
    gNetPlayHooks.SendNetPhaseChange = HookSendPhaseChange;
    gNetPlayHooks.RequestNetPhaseChange = HookRequestPhaseChange;
    gNetPlayHooks.ResetToLocalGame = ResetToLocalGame;
}

// ---- hand-over ------------------------------------------------------------------

bool NetGame::HandOverAbandoned()
{
    return tHandOverAbandoned;
}

intptr_t NetGame::SendNetNotify(uint32_t id, uint32_t param, const void* data)
{
    return SendOwnerMessage((id & 0xFFFF) | param << 16, data);
}

// On the receive thread the call is a hand-over: it is not made once the
// thread has been told to stop, and a stop that arrives meanwhile marks the
// thread's hand-over abandoned.
intptr_t NetGame::SendOwnerMessage(uint32_t wParam, const void* data)
{
    NetNotifySink* sink = sink_;
    if (!sink)
        return 0;
    NetReceiveControl* control = tReceiveControl;
    if (!control)
        return sink->SendNetNotify(wParam, data);
    {
        std::lock_guard<std::mutex> hold(control->lock);
        if (control->stopping) {
            tHandOverAbandoned = true;
            return 0;
        }
        ++control->inHandOver;
    }
    intptr_t result = sink->SendNetNotify(wParam, data);
    std::lock_guard<std::mutex> hold(control->lock);
    --control->inHandOver;
    if (control->stopping)
        tHandOverAbandoned = true;
    return result;
}

// A hand-over of a stopped thread that the main thread takes only after the
// session closed carries data of that session: it is not applied.
bool NetGame::IsStaleHandOver()
{
    std::shared_ptr<NetReceiveControl> current;
    std::vector<std::shared_ptr<NetReceiveControl>> retired;
    {
        std::lock_guard<std::mutex> hold(threadsLock_);
        current = receiver_;
        retired = retired_;
    }
    if (current) {
        std::lock_guard<std::mutex> hold(current->lock);
        if (current->inHandOver > 0)
            return false;
    }
    for (auto& control : retired) {
        std::lock_guard<std::mutex> hold(control->lock);
        if (control->inHandOver > 0)
            return true;
    }
    return false;
}

intptr_t NetGame::DispatchNetNotify(uint32_t wParam, const void* data)
{
    if (IsStaleHandOver())
        return 0;
    const NetMessageRow& row = NetMessageRowOf(NetNotifyId(wParam));
    if (row.apply && ((row.flags & kNetRowSync) == 0 || IsNetSyncInstalled()))
        row.apply(*this, NetNotifyParam(wParam), data);
    return 0;
}

void NetGame::OnNetPlayerLeft(uint32_t slot, uint32_t serverGone)
{
    const NetNotifyHandlers& h = gNetNotifyHandlers;
    if (!serverGone && slot != 0 && IsSessionHost())
        ReleaseLeftGuest(slot);
    const uint32_t state = NetGetSessionState();
    if (state == kNetStateOpen || state == kNetStateMapChoice) {
        ShowNetPlayerLeft(serverGone ? kNetSlotServerGone : slot, true);
        if (h.MarkSetupCancelled)
            h.MarkSetupCancelled();
        Ui()->CancelNetDialog();
        return;
    }
    if (state == kNetStateOver) {
        ShowNetPlayerLeft(slot, false);
        return;
    }
    // A guest leaving a game that is set up or running hands its nation to
    // the computer on every machine; the game goes on.
    if (!serverGone && slot != 0 && slot < kNetSlotCount &&
        (state == kNetStateConditions || state == kNetStateRunning) && IsNetSyncInstalled() &&
        HandOverLeftNation(slot)) {
        ShowNetPlayerLeft(slot, false);
        if (IsSessionHost()) {
            ClearNationSetupFlag(slot);
            std::lock_guard<std::recursive_mutex> hold(lock_);
            playerRemoved = 0;
        }
        return;
    }
    // The game closes: the computer player stops and its thinking window
    // closes before the notice.
    SetComputerActingFlag(false);
    GameWindows()->UpdateThinkProgress(-1);
    if (serverGone) {
        ShowNetPlayerLeft(kNetSlotServerGone, true);
    } else if (slot != 0 && IsSessionHost()) {
        ShowNetPlayerLeft(slot, false);
        ClearNationSetupFlag(slot);
        SendRequestSendOrder(kNetForcedSendOrder);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        playerRemoved = 0;
    } else if (slot != 0) {
        ShowNetPlayerLeft(slot, false);
    } else {
        ShowNetPlayerLeft(0, true);
        if (h.MarkSetupCancelled)
            h.MarkSetupCancelled();
    }
    Ui()->CloseGameWindow();
}

void NetGame::ShowNetPlayerLeft(uint32_t slot, bool close)
{
    char text[96];
    if (slot < kNetSlotServerGone) {
        char name[kNetSlotNameBytes] = {};
        const char* cached = gNetNotifyHandlers.GetNetPlayerName && slot < kNetSlotCount
                                 ? gNetNotifyHandlers.GetNetPlayerName(slot)
                                 : nullptr;
        if (cached) {
            CopyNetText(name, sizeof name, cached);
        } else if (slot < kNetSlotCount) {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            std::memcpy(name, cachedName_[slot], sizeof name - 1);
        }
        std::snprintf(text, sizeof text, kPlayerLeftFormat, name);
    } else {
        std::snprintf(text, sizeof text, "%s", kDisconnectedText);
    }
    Ui()->ShowNetMessageWindow(text, kProgramTitle, kNetPlayerLeftMs,
                               close ? NetPlayerLeftCallback : nullptr);
}

void NetPlayerLeftCallback()
{
    if (gNetGame)
        gNetGame->CloseNetSession();
}

// ---- the receive thread -------------------------------------------------------

void NetGame::StartReceiveThread()
{
    ReapReceiveThreads();
    std::lock_guard<std::mutex> hold(threadsLock_);
    if (receiver_)
        return;
    if (!receiveEvent_)
        receiveEvent_ = std::make_shared<NetEvent>();
    auto control = std::make_shared<NetReceiveControl>();
    control->receive = receiveEvent_;
    receiver_ = control;
    control->thread = std::thread(&NetGame::ReceiveThreadProc, this, control);
}

// Never waits for a thread that is inside its hand-over (it may be waiting
// for the caller); such a thread is joined once it has left it.
void NetGame::StopReceiveThread()
{
    std::shared_ptr<NetReceiveControl> control;
    {
        std::lock_guard<std::mutex> hold(threadsLock_);
        control = std::move(receiver_);
        receiver_.reset();
    }
    if (control) {
        bool defer;
        {
            std::lock_guard<std::mutex> hold(control->lock);
            control->stopping = true;
            defer = control->inHandOver > 0;
        }
        control->stop.Signal();
        if (defer || control->thread.get_id() == std::this_thread::get_id()) {
            std::lock_guard<std::mutex> hold(threadsLock_);
            retired_.push_back(control);
        } else {
            control->thread.join();
        }
    }
    ReapReceiveThreads();
}

size_t NetGame::ReapReceiveThreads()
{
    std::vector<std::shared_ptr<NetReceiveControl>> done;
    size_t left;
    {
        std::lock_guard<std::mutex> hold(threadsLock_);
        for (size_t i = 0; i < retired_.size();) {
            NetReceiveControl* control = retired_[i].get();
            bool busy;
            {
                std::lock_guard<std::mutex> holdControl(control->lock);
                busy = control->inHandOver > 0;
            }
            if (busy || control->thread.get_id() == std::this_thread::get_id()) {
                ++i;
                continue;
            }
            done.push_back(retired_[i]);
            retired_.erase(retired_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        left = retired_.size();
    }
    for (auto& control : done)
        control->thread.join();
    return left;
}

bool NetGame::IsReceiveThreadRunning()
{
    std::lock_guard<std::mutex> hold(threadsLock_);
    return receiver_ != nullptr;
}

// The control is held by value: after a stop the thread never touches the
// object again once a hand-over came back abandoned.
void NetGame::ReceiveThreadProc(std::shared_ptr<NetReceiveControl> control)
{
    tReceiveControl = control.get();
    tHandOverAbandoned = false;
    for (;;) {
        int which = NetEvent::WaitEither(control->receive.get(), &control->stop, -1);
        if (which != 0)
            break;
        {
            std::lock_guard<std::mutex> hold(control->lock);
            if (control->stopping)
                break;
        }
        ReceiveMessages(control.get());
        if (tHandOverAbandoned)
            break;
    }
    tReceiveControl = nullptr;
}

// A received message waiting in the receive thread's queue, with its sender
// slot and on/off word when it is a well-formed busy state.
struct NetGame::ReceivedMessage {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> bytes;
    uint32_t busySlot = kNetSlotCount; // kNetSlotCount: not a busy state
    uint32_t busyOn = 0;
    bool skip = false;
};

namespace {

// The most messages taken from the provider ahead of their hand-over.
constexpr size_t kReceiveAhead = 64;

} // namespace

// Messages are handed over in the order they came. A guest reports each busy
// stretch as a pair of busy-state messages (on, then off); applying a stretch
// that has already ended is a moment in which the host waits for nothing, so
// a pair from one sender that has come whole, with only other guests' busy
// states between them, is passed over. The host's wait mask ends the same; it
// only learns sooner that the guest is free. Busy stretches still running
// reach it as before.
void NetGame::ReceiveMessages(NetReceiveControl* control)
{
    std::deque<ReceivedMessage> ahead;
    bool empty = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(control->lock);
            if (control->stopping)
                return;
        }
        // Everything waiting now (up to the limit) joins the queue, so that
        // the pair of a busy state at its front may be seen.
        while (!empty && ahead.size() < kReceiveAhead) {
            ReceivedMessage in;
            if (!ReceiveOne(&in)) {
                empty = true;
                break;
            }
            if (!ReadBusyState(in, &in.busySlot, &in.busyOn))
                in.busySlot = kNetSlotCount;
            ahead.push_back(std::move(in));
        }
        if (ahead.empty())
            return;
        PassOverEndedBusyStretches(&ahead);
        ReceivedMessage in = std::move(ahead.front());
        ahead.pop_front();
        empty = false;
        if (in.skip)
            continue;
        const uint8_t* data = in.bytes.data();
        const size_t size = in.bytes.size();
        if (size >= 4) {
            if (in.from == DPID_SYSMSG)
                OnSystemMessage(data, size);
            else
                OnNetMessage(data, size, in.from, in.to);
        } else {
            LogDropped(data, size, in.from, kNetCheckTooShort);
        }
        if (tHandOverAbandoned)
            return;
    }
}

// One message from the provider; false when none waits (or it failed).
bool NetGame::ReceiveOne(ReceivedMessage* in)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!session_)
        return false;
    std::vector<uint8_t>& buffer = receiveBuffer_;
    uint32_t size = static_cast<uint32_t>(buffer.size());
    NetResult result = session_->ReceiveDirectPlayMessage(
        &in->from, &in->to, DPRECEIVE_ALL, buffer.empty() ? nullptr : buffer.data(), &size);
    if (result == DPERR_BUFFERTOOSMALL) {
        try {
            buffer.assign(size, 0);
            result = session_->ReceiveDirectPlayMessage(&in->from, &in->to, DPRECEIVE_ALL,
                                                        buffer.data(), &size);
        } catch (const std::bad_alloc&) {
            result = KV_E_OUTOFMEMORY;
        }
    }
    CountNetReceiveCall(&receiveRate_, NetRateClockMs());
    if (result != DP_OK || size > buffer.size())
        return false;
    try {
        in->bytes.assign(buffer.begin(), buffer.begin() + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The sender's slot and on/off word of a busy-state message that passes every
// check; false for anything else.
bool NetGame::ReadBusyState(const ReceivedMessage& in, uint32_t* slot, uint32_t* on)
{
    const uint8_t* m = in.bytes.data();
    const size_t size = in.bytes.size();
    if (in.from == DPID_SYSMSG || size < 4 || ReadNetU32(m) != NETMSG_BUSY_STATE ||
        CheckNetMessage(m, size) != kNetCheckOk || !FindSenderSlot(m, size, in.from, slot))
        return false;
    uint8_t nations[kNetSlotCount];
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        for (uint32_t i = 0; i < kNetSlotCount; ++i)
            nations[i] = static_cast<uint8_t>(settings.setup[i].nation);
    }
    NetWords words;
    if (CheckNetMessageSender(m, size, *slot, nations) != kNetCheckOk ||
        !UnpackNetWords(m, size, &words))
        return false;
    *on = words.word[2];
    return true;
}

void NetGame::PassOverEndedBusyStretches(std::deque<ReceivedMessage>* ahead)
{
    std::deque<ReceivedMessage>& q = *ahead;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i].busySlot == kNetSlotCount || q[i].busyOn != 1 || q[i].skip)
            continue;
        size_t ownBetween = 0;
        for (size_t j = i + 1; j < q.size(); ++j) {
            if (q[j].busySlot == kNetSlotCount) {
                if (q[j].from != q[i].from || ++ownBetween > 1)
                    break;
                continue;
            }
            if (q[j].skip || q[j].busySlot != q[i].busySlot)
                continue;
            if (q[j].busyOn == 0) {
                q[i].skip = true;
                q[j].skip = true;
            }
            break;
        }
    }
}

// ---- the log of dropped messages ------------------------------------------------

void NetGame::LogDropped(const uint8_t* message, size_t size, DPID from, NetMessageCheck reason)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    NetLogEntry& entry = log_[dropped_ % kNetLogCapacity];
    entry.id = message && size >= 4 ? ReadNetU32(message) : 0;
    entry.from = from;
    entry.size = static_cast<uint32_t>(size);
    entry.reason = reason;
    ++dropped_;
}

uint32_t NetGame::DroppedMessageCount()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return dropped_;
}

std::vector<NetLogEntry> NetGame::DroppedMessages()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<NetLogEntry> entries;
    const uint32_t count = dropped_ < kNetLogCapacity ? dropped_ : kNetLogCapacity;
    for (uint32_t i = dropped_ - count; i < dropped_; ++i)
        entries.push_back(log_[i % kNetLogCapacity]);
    return entries;
}

NetGame* GetNetGame()
{
    return gNetGamePtr;
}

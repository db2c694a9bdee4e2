// net_game_node: one player of a network game (the game's NetGame object)
// over the socket provider, driven by lines on its standard input and
// reporting on its standard output, so that a test can run a host and
// guests as separate processes on one machine.
//
//   net_game_node host [--port N] [--max N] [--player NAME] --folder DIR --tables DIR
//   net_game_node join [--address HOST[:PORT][,...]] [--port N] [--player NAME]
//                      --folder DIR --tables DIR [--search-ms N]
//
// --folder is the node's own program folder (made when missing); the files of
// --tables (the generated tables and the computer player's programs) are
// copied into it, and a received map or saved game is written there as
// "temp.qem".
//
// The main thread plays the program's main thread: the receive thread's
// hand-over (NetNotifySink) queues the notification and waits until the main
// loop has run DispatchNetNotify on it, as SendMessage to the main frame
// does. Lines of standard input come to the same loop.
//
// Commands (one a line):
//   slots               prints the host's own slot table (the host only)
//   mapselect           SendNextMapSelect (the host chooses the map)
//   sendmap PATH        the host sends the map PATH to every guest
//   sendgame PATH       the host sends the saved game PATH to every guest
//   ackflag             prints the program-wide all-acknowledged flag
//   hold / release      stops and resumes handling notifications (the
//                       receive thread waits in its hand-over meanwhile)
//   quit                leaves the game (SendDisconnect) and ends; also at
//                       the end of input
//   crash               ends at once without closing (a lost connection)
//
// Reports (one a line, flushed):
//   hosting port=P                   joined session=NAME
//   welcome slot=N session=NAME      (message 1)
//   slots used=UUUU names=A,B,C,D    (message 2: a digit per slot, 1 used)
//   own slots used=UUUU names=... count=N   (the slots command)
//   rejected                         (message 3)   box text=TEXT
//   left slot=N server=0|1           (notification 17)
//   message ms=N closes=0|1          the message window; when it closes the
//   session closed                   session, it does so at once
//   sessionlost
//   sent kind=K size=N crc=HEX image=HEX   (the file's and the image's CRC)
//   file kind=K ok size=N crc=HEX    (a map or saved game arrived and was
//   file kind=K failed                written as temp.qem, or was not usable)
//   acked                            (the host: every guest has the file)
//   ackflag=0|1   ok COMMAND   error WHAT ...   crashing   closed
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/builtin_resource.h"
#include "common/program_folder.h"
#include "model/builtin_tables.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_ui_port.h"
#include "net/direct_play.h"
#include "net/direct_play_link.h"
#include "net/file_transfer.h"
#include "net/net_game.h"
#include "net/socket_direct_play.h"
#include "tests/support/one_line_view.h"
#include "tools/net_game_node_support.h"
#include "tools/net_node_support.h"

namespace {

// Text of a fixed-size name field, cut at its terminator.
std::string FieldText(const char* bytes, size_t size)
{
    size_t length = 0;
    while (length < size && bytes[length]) {
        ++length;
    }
    return std::string(bytes, length);
}

struct NodeOptions : CommonNodeOptions {
    std::string folder;
    std::string tables;
};

// What network play shows, as report lines. The player-left message window
// "times out" at once: its close callback runs after the hand-over.
class ReportUi : public NetUiPort {
public:
    void ShowNetBox(const char* text, const char* caption) override { Report("box text=%s", text); }
    void ShowNetMessageWindow(const char* text, const char* title, uint32_t ms,
                              NetCloseCallback onClose) override
    {
        Report("message ms=%u closes=%d", ms, onClose != nullptr);
        pendingClose = onClose;
    }
    void ReportTransferFailure(uint16_t kind) override { failedKind = kind; }

    NetCloseCallback pendingClose = nullptr;
    uint16_t failedKind = 0;
};

// The file dialogs' selected path, which the transfer reads and sets.
class PathUi : public GameUiPort {
public:
    void SetSelectedFilePath(const char* path) override { selected = path; }
    const char* GetSelectedFilePath() override { return selected.c_str(); }
    int BuildMapImages(const char* path, int raw) override { return 1; }
    std::string selected;
};

class GameNode {
public:
    explicit GameNode(const NodeOptions& options) : options_(options), sink_(&queue_) {}

    bool Prepare();
    bool Start();
    int Run();

private:
    bool Open();
    bool Host();
    bool Join();
    bool OnCommand(const std::string& line);
    void OnNotify(Work* work);
    void ReportNotify(uint32_t wParam, const void* data);
    void ReportAfterNotify(uint32_t wParam);
    void SendFile(const char* path, bool map);

    NodeOptions options_;
    WorkQueue queue_;
    QueueSink sink_;
    ReportUi ui_;
    PathUi pathUi_;
    OneLineView view_;
    NetGame game_;
    bool held_ = false;
    uint32_t fileKind_ = 0; // of the file that completed last
};

// The tables of the node's own program folder, loaded as the program loads
// them at start-up.
bool GameNode::Prepare()
{
    const std::string folder = PrepareNodeFolder(options_.folder, options_.tables);
    if (AllocGameData() != 1) {
        Report("error alloc");
        return false;
    }
    SetBuiltinResourceFolder(folder.c_str());
    SetProgramFolder(folder.c_str());
    SetGameUi(&pathUi_);
    if (LoadWeaponAndThinkTables() != 1) {
        Report("error tables");
        return false;
    }
    std::remove((folder + "temp.qem").c_str());
    GetGameModeBlock()->localGame = 0;
    SetTransferAcknowledged(0);
    return true;
}

bool GameNode::Start()
{
    if (options_.port >= 0) {
        SetSocketNetPort(static_cast<uint16_t>(options_.port));
    }
    if (!options_.address.empty()) {
        SetSocketNetAddress(options_.address.c_str());
    }
    InstallSocketDirectPlay();
    game_.SetNetNotify(&sink_);
    sink_.SetMainThread(&game_);
    game_.SetNetUiPort(&ui_);
    if (!Open()) {
        return false;
    }
    return options_.mode == "host" ? Host() : Join();
}

// The link with a socket object of its own, as the connection dialog makes it.
bool GameNode::Open()
{
    NetResult result = DP_OK;
    if (const char* failed = OpenNodeSession(&game_, options_.player.c_str(), &result)) {
        Report("error %s result=%08x", failed, static_cast<uint32_t>(result));
        return false;
    }
    return true;
}

bool GameNode::Host()
{
    if (game_.HostNetSession(options_.maxPlayers, "Battle") != 1) {
        Report("error host");
        return false;
    }
    Report("hosting port=%u", SocketHostPort(game_.GetNetDirectPlayLink()->directPlay));
    return true;
}

bool GameNode::Join()
{
    DpSessionDesc found = {};
    if (const char* failed = JoinFirstNetSession(&game_, &view_, options_.searchMs, &found)) {
        Report("error %s", failed);
        return false;
    }
    Report("joined session=%s", found.sessionName);
    return true;
}

// The main loop: commands and notifications, one at a time, until quit or
// the end of input.
int GameNode::Run()
{
    std::thread input([this] { queue_.PushInputLines(stdin); });
    input.detach(); // blocked in fgets until the input ends; _Exit ends it
    for (;;) {
        Work* work = queue_.Next(held_);
        if (work->kind == Work::kNotify) {
            OnNotify(work);
            continue;
        }
        const bool more = work->kind == Work::kLine && OnCommand(work->line);
        delete work;
        if (!more) {
            break;
        }
    }
    if (game_.NetGetSessionState() != kNetStateClosed) {
        game_.SendDisconnect();
    }
    game_.CloseNetSession();
    // A receive thread still in a hand-over is let go: a notification it
    // still hands over is dropped as stale, and it may also be just leaving
    // one (then nothing more comes: the wait is short).
    while (game_.ReapReceiveThreads() != 0) {
        Work* work = queue_.Next(false, 10);
        if (work && work->kind == Work::kNotify) {
            OnNotify(work);
        } else {
            delete work;
        }
    }
    Report("closed");
    fflush(stdout);
    // The input thread may still sit in fgets.
    _Exit(0);
}

void GameNode::OnNotify(Work* work)
{
    ReportNotify(work->wParam, work->data);
    ui_.failedKind = 0;
    if (NetNotifyId(work->wParam) == KVCMSG_APP_FILETRANSFER &&
        NetNotifyParam(work->wParam) == kNetFileCompleteEvent) {
        fileKind_ = game_.GetReceivedKind();
    }
    const intptr_t result = game_.DispatchNetNotify(work->wParam, work->data);
    const uint32_t wParam = work->wParam;
    queue_.Finish(work, result);
    ReportAfterNotify(wParam);
    // The message window's time-out.
    if (NetCloseCallback close = ui_.pendingClose) {
        ui_.pendingClose = nullptr;
        close();
        Report("session closed");
    }
}

// Before the game handles a notification: its data is valid now only.
void GameNode::ReportNotify(uint32_t wParam, const void* data)
{
    const uint32_t param = NetNotifyParam(wParam);
    switch (NetNotifyId(wParam)) {
    case KVCMSG_SETSLOTID:
        Report("welcome slot=%u session=%s", game_.GetOwnPlayerIndex(),
               data ? static_cast<const char*>(data) : "");
        break;
    case KVCMSG_SETSLOTDATA: {
        if (!data) {
            break;
        }
        const NetSlotData* slots = static_cast<const NetSlotData*>(data);
        std::string used, names;
        for (uint32_t i = 0; i < kNetSlotCount; ++i) {
            used += (slots->state[i] & 0x0F) ? '1' : '0';
            if (i) {
                names += ',';
            }
            names += FieldText(slots->name[i], kNetSlotNameBytes);
        }
        Report("slots used=%s names=%s", used.c_str(), names.c_str());
        break;
    }
    case KVCMSG_REJECTPLAYER:
        Report("rejected");
        break;
    case KVCMSG_DISCCONECT:
        Report("left slot=%u server=%u", param,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
        break;
    case KVCMSG_SESSION_LOST:
        Report("sessionlost");
        break;
    default:
        break;
    }
}

// After the game has handled a notification: what it made of it.
void GameNode::ReportAfterNotify(uint32_t wParam)
{
    const uint32_t param = NetNotifyParam(wParam);
    switch (NetNotifyId(wParam)) {
    case KVCMSG_APP_FILETRANSFER: {
        if (param != kNetFileCompleteEvent) {
            break;
        }
        if (ui_.failedKind != 0) {
            Report("file kind=%u failed", fileKind_);
            break;
        }
        const std::string path = pathUi_.selected;
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        Report("file kind=%u ok size=%u crc=%08x", fileKind_, static_cast<uint32_t>(bytes.size()),
               Crc32(bytes));
        break;
    }
    case KVCMSG_RECEIVE_OK:
        if (param == kNetBlocksComplete && IsTransferAcknowledged()) {
            Report("acked");
        }
        break;
    default:
        break;
    }
}

// The image is what the game sends: the file as its loader reads it (a map
// on its way has no human controllers). It is kept as "sent.bin" in the
// node's folder so that a test can compare what a guest wrote with it.
void GameNode::SendFile(const char* path, bool map)
{
    std::vector<uint8_t> image(map ? kFileMapBytes : kFileSavedGameBytes);
    const int loaded = map ? LoadMapFile(path, reinterpret_cast<MapFile*>(image.data()))
                           : LoadGameFile(path, reinterpret_cast<GameFile*>(image.data()));
    if (loaded != 1) {
        Report("error load %s", path);
        return;
    }
    if (FILE* file = fopen((options_.folder + "/sent.bin").c_str(), "wb")) {
        fwrite(image.data(), 1, image.size(), file);
        fclose(file);
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    pathUi_.selected = path;
    SetTransferAcknowledged(0);
    const int sent = map ? game_.SendMapFile() : game_.SendGameFile();
    if (sent == 1) {
        Report("sent kind=%u size=%u crc=%08x image=%08x", map ? 1u : 4u,
               static_cast<uint32_t>(bytes.size()), Crc32(bytes), Crc32(image));
    } else {
        Report("error send%s", map ? "map" : "game");
    }
}

// false: the node ends.
bool GameNode::OnCommand(const std::string& line)
{
    char verb[32] = {};
    int consumed = 0;
    if (sscanf(line.c_str(), "%31s %n", verb, &consumed) != 1) {
        return true;
    }
    const std::string command = verb;
    const char* rest = line.c_str() + consumed;
    if (command == "quit") {
        return false;
    }
    if (command == "slots") {
        std::string used, names;
        for (uint32_t i = 0; i < kNetSlotCount; ++i) {
            used += (game_.slotState[i] & 0x0F) ? '1' : '0';
            if (i) {
                names += ',';
            }
            names += FieldText(game_.slotName[i], kNetSlotNameBytes);
        }
        Report("own slots used=%s names=%s count=%u", used.c_str(), names.c_str(),
               game_.CountOccupiedSlots());
    } else if (command == "mapselect") {
        const NetResult result = game_.SendNextMapSelect();
        if (result == 0) {
            Report("ok mapselect");
        } else {
            Report("error mapselect result=%08x", static_cast<uint32_t>(result));
        }
    } else if (command == "sendmap" || command == "sendgame") {
        SendFile(rest, command == "sendmap");
    } else if (command == "ackflag") {
        Report("ackflag=%d", IsTransferAcknowledged());
    } else if (command == "hold") {
        held_ = true;
        Report("ok hold");
    } else if (command == "release") {
        held_ = false;
        Report("ok release");
    } else {
        Report("error unknown-command %s", command.c_str());
    }
    return true;
}

bool ParseOptions(int argc, char** argv, NodeOptions* options)
{
    const bool parsed = ParseNodeOptions(argc, argv, options,
                                         [options](const std::string& name, const char* value) {
                                             if (name == "--folder") {
                                                 options->folder = value;
                                             } else if (name == "--tables") {
                                                 options->tables = value;
                                             } else {
                                                 return false;
                                             }
                                             return true;
                                         });
    return parsed && !options->folder.empty() && !options->tables.empty();
}

} // namespace

int main(int argc, char** argv)
{
    NodeOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: net_game_node host|join --folder DIR --tables DIR [--port N] "
                        "[--address A] [--max N] [--player NAME] [--search-ms N]\n");
        return 2;
    }
    // Lives to the end: the receive thread may still hand over while the
    // process ends.
    static GameNode* node = new GameNode(options);
    if (!node->Prepare() || !node->Start()) {
        fflush(stdout);
        _Exit(1);
    }
    return node->Run();
}

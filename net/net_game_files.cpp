// The file transfer of the network object: the host sends the chosen map or
// saved game in blocks, each guest collects them, decodes the image, loads
// and writes it as "temp.qem", and acknowledges it; the host counts the
// acknowledgements.
//
// Safety choices: an image that does not shrink travels raw and the header
// says so; a header is checked before anything is allocated and blocks must
// come in order at full length; a guest acknowledges a map or saved game only
// once it has decoded to exactly its size and loaded, otherwise the port
// reports the failure and the guest leaves the session (a stale map is never
// played); each guest's final acknowledgement counts once.
#include <cstring>
#include <new>

#include "common/program_folder.h"
#include "common/time_source.h"
#include "model/data_files.h"
#include "model/game_start.h"
#include "model/ui_files.h"
#include "model/ui_map_view.h"
#include "net/net_game.h"
#include "net/net_hand_over.h"
#include "net/net_sync.h"

namespace {

const char kTempMapName[] = "temp.qem";
const size_t kNetPathBytes = 772; // the program's file path buffers

const void* AsData(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

NetMessageCheck BlockResultCheck(FileReceiveResult result)
{
    switch (result) {
    case kFileReceiveShortBlock:
        return kNetCheckBadSize;
    case kFileReceiveBadMessage:
        return kNetCheckBadSize;
    default:
        return kNetCheckBadCount;
    }
}

} // namespace

NetResult NetGame::SendFileData(DPID to, const char* name, const void* data, uint32_t size,
                                uint16_t kind, uint16_t subKind, uint32_t blockLength,
                                uint32_t ackEachBlock)
{
    FileTransferPlan plan;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!player_)
            return KV_E_FAIL;
        if (IsSessionHost())
            ResetFileAcks(&acks);
        // Blocks are always kNetFileBlockBytes long (the callers' 128 stands
        // for it); the coding mode is the plan's, whatever subKind asks.
        const uint32_t slot = ownSlot < kNetSlotCount ? ownSlot : 0;
        try {
            if (!PrepareFileTransfer(slot, kind, static_cast<const uint8_t*>(data), size, &plan))
                return KV_E_FAIL;
        } catch (const std::bad_alloc&) {
            return KV_E_OUTOFMEMORY;
        }
        if (name)
            CopyNetText(plan.header.name, sizeof plan.header.name, name);
        plan.header.ackEachBlock = ackEachBlock ? 1 : 0;
    }
    uint8_t header[kFileTransferHeaderBytes];
    PackFileTransferHeader(plan.header, header);
    NetResult result = SendBytes(to, header, sizeof header);
    if (result != 0)
        return result;
    std::vector<uint8_t> block;
    try {
        block.assign(kNetMessageMaxBytes, 0);
    } catch (const std::bad_alloc&) {
        return KV_E_OUTOFMEMORY;
    }
    const uint32_t count = plan.header.blockCount;
    Ui()->StepSendProgress(0, count);
    // A block that cannot be sent ends the transfer at once with its
    // result; the progress window is hidden only after the last block.
    for (uint32_t index = 0; index < count; ++index) {
        size_t bytes = PackFileBlock(plan, index, block.data());
        result = SendBytes(to, block.data(), bytes);
        if (result != 0)
            return result;
        Ui()->StepSendProgress(index, count);
        WaitMilliseconds(kNetBlockPauseMs);
    }
    Ui()->HideSendProgress();
    return 0;
}

NetResult NetGame::SendFileToAll(const char* name, const void* data, uint32_t size, uint16_t kind,
                                 uint16_t subKind, uint32_t blockLength)
{
    return SendFileData(DPID_ALLPLAYERS, name, data, size, kind, subKind, blockLength, 0);
}

NetResult NetGame::SendFileToHost(const char* name, const void* data, uint32_t size, uint16_t kind,
                                  uint16_t subKind, uint32_t blockLength)
{
    return SendFileData(DPID_SERVERPLAYER, name, data, size, kind, subKind, blockLength, 0);
}

void NetGame::OnFileHeader(const uint8_t* message, size_t size, DPID from)
{
    FileReceiveResult result;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        result = BeginFileReceive(&receiver, message, size);
        if (result == kFileReceiveOk)
            ackEach = receiver.header.ackEachBlock;
    }
    if (result != kFileReceiveOk) {
        LogDropped(message, size, from, kNetCheckBadCount);
        FileTransferHeader header;
        if (UnpackFileTransferHeader(message, size, &header))
            LeaveOnBrokenTransfer(header.kind);
        return;
    }
    SendNetNotify(KVCMSG_APP_FILETRANSFER, kNetFileHeaderEvent, &receiver);
}

// A refused block ends the transfer: the file can no longer come out whole.
void NetGame::OnFileBlock(const uint8_t* message, size_t size, DPID from)
{
    FileReceiveResult result;
    uint32_t index = 0, count = 0, kind = 0, each = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        kind = receiver.active ? receiver.header.kind : 0;
        result = AcceptFileBlock(&receiver, message, size);
        if (result == kFileReceiveOk || result == kFileReceiveComplete) {
            index = receiver.lastIndex;
            count = receiver.header.blockCount;
            kind = receiver.header.kind;
            each = ackEach;
            if (result == kFileReceiveComplete)
                fileOutcome_ = 0;
        } else {
            FreeFileReceive(&receiver);
        }
    }
    if (result != kFileReceiveOk && result != kFileReceiveComplete) {
        LogDropped(message, size, from, BlockResultCheck(result));
        LeaveOnBrokenTransfer(kind);
        return;
    }
    SendNetNotify(KVCMSG_APP_FILETRANSFER, kNetFileBlockEvent, AsData(index));
    if (HandOverAbandoned())
        return;
    if (each)
        SendReceiveOk(count - index, 0);
    if (result != kFileReceiveComplete)
        return;
    SendNetNotify(KVCMSG_APP_FILETRANSFER, kNetFileCompleteEvent, AsData(index));
    if (HandOverAbandoned())
        return;
    int outcome;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        outcome = fileOutcome_;
    }
    if (outcome == 1)
        SendReceiveOk(kNetBlocksComplete, kind);
}

// A guest whose map or saved game can no longer come out whole (a refused
// header or block from the host) says so and leaves the session, as one
// whose file does not decode does: the host learns it from the leave message
// at once instead of waiting for an acknowledgement that never comes.
// (Receive thread: the main thread reports and leaves.)
void NetGame::LeaveOnBrokenTransfer(uint32_t kind)
{
    if (IsSessionHost() || (kind != kTransferKindMap && kind != kTransferKindSavedGame))
        return;
    SendNetNotify(KVCMSG_APP_FILETRANSFER, kNetFileBrokenEvent, AsData(kind));
}

// Host. Every answer updates the guest's blocks left and is handed over
// with the table; only a complete-file answer marks a guest done (once,
// however often it answers). While every used guest is marked, each answer
// announces the whole transfer again (the reactions to it are idempotent).
void NetGame::OnReceiveOk(const uint8_t* message, size_t size)
{
    if (!IsSessionHost())
        return;
    NetWords words;
    if (!UnpackNetWords(message, size, &words))
        return;
    const uint32_t slot = words.word[0];
    const uint32_t blocksLeft = words.word[1];
    const uint32_t kind = words.word[2];
    uint32_t table[4];
    bool all;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        all = RecordFileAck(&acks, slot, blocksLeft, UsedSlotMask());
        std::memcpy(table, acks.blocksLeft, sizeof table);
    }
    SendNetNotify(KVCMSG_RECEIVE_OK, slot, table);
    if (all)
        SendNetNotify(KVCMSG_RECEIVE_OK, kNetBlocksComplete, AsData(kind));
}

void NetGame::FreeFileTransfer()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    FreeFileReceive(&receiver);
}

uint32_t NetGame::GetReceivedLength()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiver.active ? receiver.header.totalSize : 0;
}

const uint8_t* NetGame::GetReceivedData()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiver.active ? receiver.buffer.data() : nullptr;
}

uint32_t NetGame::GetReceivedBlockCount()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiver.active ? receiver.header.blockCount : 0;
}

uint32_t NetGame::GetReceivedKind()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiver.active ? receiver.header.kind : 0;
}

uint32_t NetGame::GetReceivedBlockIndex()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return receiver.active ? receiver.lastIndex : 0;
}

void NetGame::DispatchNetFileMessage(uint32_t event, const void* data)
{
    uint32_t kind, count, sender;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        kind = receiver.header.kind;
        count = receiver.header.blockCount;
        sender = receiver.header.senderSlot;
    }
    const uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    switch (event) {
    case kNetFileHeaderEvent:
        if (kind == kTransferKindHandOver && IsNetSyncInstalled())
            RecordHandOverSender(sender);
        return;
    case kNetFileBlockEvent:
        if (kind >= 1 && kind <= 4)
            Ui()->StepReceiveProgress(index, count);
        return;
    case kNetFileCompleteEvent:
        break;
    case kNetFileBrokenEvent:
        Ui()->HideReceiveProgress();
        LeaveOnUnusableFile(index);
        return;
    default:
        return;
    }
    int used = 1;
    if (kind == kTransferKindMap || kind == kTransferKindSavedGame) {
        used = kind == kTransferKindMap ? ReceiveMapFile() : ReceiveGameFile();
        Ui()->HideReceiveProgress();
    } else {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        fileOutcome_ = 1;
    }
    FreeFileTransfer();
    if (!used)
        LeaveOnUnusableFile(kind);
}

// A guest whose map or saved game cannot be used says so and leaves the
// session; the set-up ends with it: it is marked cancelled and the open
// network dialog (the wait for the players) is cancelled, as a player's
// leaving cancels it. The set-up ends before the leave closes the session,
// so that whoever sees the session closed sees the set-up ended too. (The
// wait's own cancel may already leave; the leave here then finds no session.)
void NetGame::LeaveOnUnusableFile(uint32_t kind)
{
    Ui()->ReportTransferFailure(static_cast<uint16_t>(kind));
    if (gNetNotifyHandlers.MarkSetupCancelled)
        gNetNotifyHandlers.MarkSetupCancelled();
    Ui()->CancelNetDialog();
    SendDisconnect();
}

int NetGame::SendFileImage(uint16_t kind)
{
    const char* selected = GameFiles()->GetSelectedFilePath();
    char path[kNetPathBytes] = {};
    CopyNetText(path, sizeof path, selected ? selected : "");
    const uint32_t bytes = TransferKindImageBytes(kind);
    std::vector<uint8_t> image;
    try {
        image.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (kind == kTransferKindMap) {
        if (!LoadMapFile(path, reinterpret_cast<MapFile*>(image.data())))
            return 0;
        ResetStateForNewMap();
    } else if (!LoadGameFile(path, reinterpret_cast<GameFile*>(image.data()))) {
        return 0;
    }
    if (SendFileToAll(nullptr, image.data(), bytes, kind, 0, 128) != 0)
        return 0;
    GameMapView()->BuildMapImages(path, 0);
    return 1;
}

int NetGame::SendMapFile()
{
    return SendFileImage(kTransferKindMap);
}

int NetGame::SendGameFile()
{
    return SendFileImage(kTransferKindSavedGame);
}

// Loads the received image and writes it as "temp.qem" (the write replaces
// the whole file). 0 when the image is not exactly its size, does not load
// or cannot be written; then nothing is set.
int NetGame::ReceiveFileImage(uint16_t kind)
{
    const uint32_t bytes = TransferKindImageBytes(kind);
    std::vector<uint8_t> image;
    bool ok;
    try {
        image.assign(bytes, 0);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        ok = DecodeReceivedFile(receiver, image.data(), image.size());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    char path[kNetPathBytes] = {};
    if (ok)
        ok = MakeProgramFilePath(path, sizeof path, kTempMapName);
    if (ok) {
        if (kind == kTransferKindMap) {
            ok = ApplyMapSections(reinterpret_cast<const MapFile*>(image.data())) &&
                 SaveMapFile(path);
        } else {
            ok = ApplyGameSections(reinterpret_cast<const GameFile*>(image.data())) &&
                 CreateAndSaveGameFile(path);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        fileOutcome_ = ok ? 1 : -1;
    }
    if (!ok)
        return 0;
    GameFiles()->SetSelectedFilePath(path);
    GameMapView()->BuildMapImages(path, 1);
    if (kind == kTransferKindMap)
        ResetStateForNewMap();
    SetNetStartKind(kind == kTransferKindMap ? 1 : 0);
    return 1;
}

int NetGame::ReceiveMapFile()
{
    return ReceiveFileImage(kTransferKindMap);
}

int NetGame::ReceiveGameFile()
{
    return ReceiveFileImage(kTransferKindSavedGame);
}

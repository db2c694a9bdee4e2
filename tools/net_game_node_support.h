// What the game-level network test nodes share: the main loop's queue and
// the receive thread's hand-over to it (the node's main thread plays the
// program's main thread; the receive thread's notifications reach it as
// SendMessage to the main frame does), and the join of the first session.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "net/direct_play_link.h"
#include "net/net_game.h"
#include "tools/net_node_support.h"

// One piece of work for the main loop: a line of standard input, the end of
// input, or a notification whose sender waits for `done`.
struct Work {
    enum Kind { kLine, kEndOfInput, kNotify };
    explicit Work(Kind what) : kind(what) {}
    Kind kind;
    std::string line;
    uint32_t wParam = 0;
    const void* data = nullptr;
    intptr_t result = 0;
    bool done = false;
};

class WorkQueue {
public:
    void Push(Work* work)
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(work);
        changed_.notify_all();
    }
    // The next piece of work (while held, the next that is not a
    // notification); waits for one, at most waitMs when that is not negative
    // (then null when none came).
    Work* Next(bool held, int waitMs = -1)
    {
        std::unique_lock<std::mutex> hold(lock_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        bool timedOut = false;
        for (;;) {
            for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                if (!held || (*it)->kind != Work::kNotify) {
                    Work* work = *it;
                    queue_.erase(it);
                    return work;
                }
            }
            if (timedOut || waitMs == 0)
                return nullptr;
            if (waitMs < 0)
                changed_.wait(hold);
            else
                timedOut = changed_.wait_until(hold, end) == std::cv_status::timeout;
        }
    }
    // Every line of the input as a piece of work, then its end; runs on a
    // thread of its own. The line "crash" ends the process at once, as a
    // machine that goes down does.
    void PushInputLines(std::FILE* in)
    {
        char line[4096];
        while (std::fgets(line, sizeof line, in) != nullptr) {
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (text == "crash") {
                Report("crashing");
                std::_Exit(3);
            }
            Work* work = new Work(Work::kLine);
            work->line = text;
            Push(work);
        }
        Push(new Work(Work::kEndOfInput));
    }
    // Waits, at most waitMs, until a notification of this id waits in the
    // queue (left there for the loop); false when none came.
    bool WaitForNotify(uint32_t id, int waitMs)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::milliseconds(waitMs), [this, id] {
            for (const Work* work : queue_)
                if (work->kind == Work::kNotify && NetNotifyId(work->wParam) == id)
                    return true;
            return false;
        });
    }
    void Finish(Work* work, intptr_t result)
    {
        std::lock_guard<std::mutex> hold(lock_);
        work->result = result;
        work->done = true;
        changed_.notify_all();
    }
    intptr_t WaitDone(Work* work)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [work] { return work->done; });
        return work->result;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Work*> queue_;
};

// The receive thread's hand-over: synchronous, like SendMessage. Sent on the
// main thread itself (a handler that notifies again), it runs at once, as
// SendMessage to a window of the calling thread does; waiting for the queue
// there would wait for itself.
class QueueSink : public NetNotifySink {
public:
    explicit QueueSink(WorkQueue* queue) : queue_(queue) {}
    // Called on the main thread.
    void SetMainThread(NetGame* game)
    {
        game_ = game;
        mainThread_ = std::this_thread::get_id();
    }
    intptr_t SendNetNotify(uint32_t wParam, const void* data) override
    {
        if (game_ && std::this_thread::get_id() == mainThread_)
            return game_->DispatchNetNotify(wParam, data);
        Work work(Work::kNotify);
        work.wParam = wParam;
        work.data = data;
        queue_->Push(&work);
        return queue_->WaitDone(&work);
    }

private:
    WorkQueue* queue_;
    NetGame* game_ = nullptr;
    std::thread::id mainThread_;
};

// The node's program folder made and given copies of the tables, as the
// program's folder holds them. The folder as a prefix of its files (with a
// trailing separator). A table that cannot be copied shows when the
// tables are loaded.
inline std::string PrepareNodeFolder(const std::string& folder, const std::string& tables)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(tables, error)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, error);
    }
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += '/';
    return prefix;
}

// The link with a socket object of its own under the player's name, as the
// connection dialog makes it. Null when opened, else what failed ("create" or
// "initialize", with the provider's answer in *result).
inline const char* OpenNodeSession(NetGame* game, const char* player, NetResult* result)
{
    game->OpenNetSession();
    DirectPlay* dp = nullptr;
    *result = DP_OK;
    if (CreateDirectPlay(&dp) != DP_OK)
        return "create";
    *result = dp->InitializeConnection(DPSPGUID_TCPIP.bytes, sizeof DPSPGUID_TCPIP.bytes, 0);
    game->GetNetDirectPlayLink()->directPlay = dp;
    if (*result != DP_OK)
        return "initialize";
    game->GetNetDirectPlayLink()->SetLinkPlayerName(player);
    return nullptr;
}

// Searches as the program does, every 250 ms, until a session shows; then
// joins it as the join button does. Null when joined, else what failed
// ("search" or "join").
inline const char* JoinFirstNetSession(NetGame* game, SessionListView* view, int searchMs,
                                       DpSessionDesc* found)
{
    NetGameLink* link = game->GetNetDirectPlayLink();
    if (!SearchFirstSession(link->directPlay, kNetGameApplication, searchMs, found))
        return "search";
    SessionListNode node = {};
    node.instance = found->guidInstance;
    link->sessions = {node};
    link->view = view;
    int joined = 0;
    if (game->JoinNetSession(&joined) != 1 || joined != 1)
        return "join";
    return nullptr;
}

// A console node of the network tests as a child process: commands to its
// standard input, its report lines collected by a reader thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace node_test {

// The folder of this test program (the nodes are built beside it).
inline std::string ModuleFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    path.erase(path.find_last_of("\\/") + 1);
    return path;
}

class NodeProcess {
public:
    // quit: the command that ends the node when it still runs at the end.
    NodeProcess(const std::string& exe, const std::string& arguments, std::string quit,
                int quitWaitMs)
        : quit_(std::move(quit)), quitWaitMs_(quitWaitMs)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        CreatePipe(&childIn, &input_, &inherit, 0);
        CreatePipe(&output_, &childOut, &inherit, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = childOut;
        std::string line = "\"" + exe + "\" " + arguments;
        std::vector<char> command(line.begin(), line.end());
        command.push_back('\0');
        started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                  nullptr, nullptr, &startup, &process_) != 0;
        CloseHandle(childIn);
        CloseHandle(childOut);
        reader_ = std::thread([this] { ReadLines(); });
    }
    ~NodeProcess()
    {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            Command(quit_);
            if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(quitWaitMs_)) !=
                WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 9);
        }
        CloseHandle(input_);
        if (started_) {
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        reader_.join();
        CloseHandle(output_);
    }
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    bool Started() const { return started_; }

    void Command(const std::string& text)
    {
        const std::string line = text + "\n";
        DWORD written = 0;
        WriteFile(input_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }

    // Every line matched or passed over so far, each followed by " | ".
    std::string Seen()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }

    // Every line up to the first that matches pattern (included); false when
    // none comes within waitMs or the output ends first.
    bool ReadUntil(const std::string& pattern, int waitMs, std::vector<std::string>* lines)
    {
        const std::regex wanted(pattern);
        std::unique_lock<std::mutex> hold(lock_);
        for (const auto end = Deadline(waitMs);;) {
            if (NextLine(hold, end)) {
                lines->push_back(current_);
                if (std::regex_search(current_, wanted))
                    return true;
            } else {
                return false;
            }
        }
    }

    // The first line from now on that matches pattern; empty groups when
    // none comes in time (the lines seen are added to the failure).
    std::smatch Expect(const std::string& pattern, int waitMs = 30000)
    {
        const std::regex wanted(pattern);
        std::unique_lock<std::mutex> hold(lock_);
        for (const auto end = Deadline(waitMs);;) {
            if (!NextLine(hold, end)) {
                ADD_FAILURE() << "no line like " << pattern << "; seen: " << seen_;
                return std::smatch();
            }
            std::smatch found;
            if (std::regex_search(current_, found, wanted))
                return found;
        }
    }

private:
    static std::chrono::steady_clock::time_point Deadline(int waitMs)
    {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    }
    // The next line into current_; false when none comes by end or the
    // output ended.
    bool NextLine(std::unique_lock<std::mutex>& hold, std::chrono::steady_clock::time_point end)
    {
        for (;;) {
            if (!lines_.empty()) {
                current_ = lines_.front();
                lines_.pop_front();
                seen_ += current_ + " | ";
                return true;
            }
            if (ended_ || changed_.wait_until(hold, end) == std::cv_status::timeout) {
                if (lines_.empty())
                    return false;
            }
        }
    }

    void ReadLines()
    {
        std::string partial;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(output_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            partial.append(chunk, got);
            size_t end;
            while ((end = partial.find('\n')) != std::string::npos) {
                std::string line = partial.substr(0, end);
                partial.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                std::lock_guard<std::mutex> hold(lock_);
                lines_.push_back(line);
                changed_.notify_all();
            }
        }
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
        changed_.notify_all();
    }

    std::string quit_;
    int quitWaitMs_;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::string current_;
    std::string seen_;
    bool ended_ = false;
};

} // namespace node_test

// A network game between Win32 processes on one machine: net_play_node.exe
// (beside this executable) runs as a host and three guests over the socket
// provider on Winsock, each machine's nation played by the computer player,
// and every machine prints the state hash after every nation's turn. The
// hashes of every machine must be equal at every nation turn, for a short game
// on a four-nation map with a fixed seed.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const int kGameWaitMs = 240000;
const int kRounds = 4;

std::string ModuleFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    path.erase(path.find_last_of("\\/") + 1);
    return path;
}

// One node process: commands to its standard input, its lines collected by a
// reader thread.
class PlayProcess {
public:
    PlayProcess(const std::string& exe, const std::string& arguments)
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
    ~PlayProcess()
    {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            Command("quit");
            if (WaitForSingleObject(process_.hProcess, 15000) != WAIT_OBJECT_0)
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

    bool Started() const { return started_; }

    void Command(const std::string& text)
    {
        const std::string line = text + "\n";
        DWORD written = 0;
        WriteFile(input_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }

    // Every line up to the first that matches pattern (included); false when
    // none comes within waitMs or the output ends first.
    bool ReadUntil(const std::string& pattern, int waitMs, std::vector<std::string>* lines)
    {
        const std::regex wanted(pattern);
        std::unique_lock<std::mutex> hold(lock_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            while (!lines_.empty()) {
                const std::string line = lines_.front();
                lines_.pop_front();
                lines->push_back(line);
                if (std::regex_search(line, wanted))
                    return true;
            }
            if (ended_ || changed_.wait_until(hold, end) == std::cv_status::timeout) {
                if (lines_.empty())
                    return false;
            }
        }
    }

private:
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

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
        out += lines[i] + " | ";
    return out;
}

// (turn, nation) -> hash value, from a node's lines.
std::map<std::pair<int, int>, std::string> HashesOf(const std::vector<std::string>& lines)
{
    static const std::regex hash("^hash turn=(\\d+) nation=(\\d+) value=([0-9a-f]+) ");
    std::map<std::pair<int, int>, std::string> out;
    for (const std::string& line : lines) {
        std::smatch found;
        if (std::regex_search(line, found, hash))
            out[{std::stoi(found.str(1)), std::stoi(found.str(2))}] = found.str(3);
    }
    return out;
}

class NetPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe_ = ModuleFolder() + "net_play_node.exe";
        if (GetFileAttributesA(exe_.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "net_play_node.exe is not built beside the tests";
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        work_ = std::string(temp) + "korvan_net_play_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(work_.c_str(), nullptr);
    }

    void TearDown() override
    {
        if (!work_.empty())
            RemoveFolder(work_);
    }

    static void RemoveFolder(const std::string& path)
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                const std::string inner = path + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveFolder(inner);
                else
                    DeleteFileA(inner.c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(path.c_str());
    }

    std::unique_ptr<PlayProcess> Start(const std::string& mode, const std::string& name)
    {
        const std::string common = " --tables " + std::string(KORVAN_SOURCE_DIR) +
                                   "/resources/tables --seed 3 --turns " + std::to_string(kRounds) +
                                   " --stall-ms 60000 --player " + name + " --folder " + work_ +
                                   "\\" + name;
        auto node = std::make_unique<PlayProcess>(exe_, mode + common);
        EXPECT_TRUE(node->Started());
        return node;
    }

    std::string exe_;
    std::string work_;
};

TEST_F(NetPlayTest, FourMachinesHoldTheSameGameAfterEveryNationTurn)
{
    std::vector<std::string> hostLines;
    auto host = Start("host --port 0 --guests 3 --map " + std::string(KORVAN_SOURCE_DIR) +
                          "/resources/maps/continent.qem",
                      "Host");
    ASSERT_TRUE(host->ReadUntil("^hosting port=", 30000, &hostLines)) << Joined(hostLines);
    const std::string port = hostLines.back().substr(std::string("hosting port=").size());

    std::unique_ptr<PlayProcess> guests[3];
    std::vector<std::string> guestLines[3];
    for (int i = 0; i < 3; ++i) {
        guests[i] = Start("join --address 127.0.0.1:" + port, "G" + std::to_string(i + 1));
        ASSERT_TRUE(
            guests[i]->ReadUntil("^welcome slot=" + std::to_string(i + 1), 30000, &guestLines[i]))
            << Joined(guestLines[i]);
    }

    ASSERT_TRUE(host->ReadUntil("^final ", kGameWaitMs, &hostLines)) << Joined(hostLines);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(guests[i]->ReadUntil("^final ", kGameWaitMs, &guestLines[i]))
            << Joined(guestLines[i]);
    }
    const auto hostHashes = HashesOf(hostLines);
    EXPECT_GE(hostHashes.size(), static_cast<size_t>(kRounds * 4)) << Joined(hostLines);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hostHashes, HashesOf(guestLines[i])) << "guest " << i + 1;
        bool ended = false;
        for (const std::string& line : guestLines[i])
            ended = ended || line.rfind("end reason=turns", 0) == 0;
        EXPECT_TRUE(ended) << Joined(guestLines[i]);
    }
    bool dropped = false;
    for (const std::string& line : hostLines)
        dropped = dropped || line == "dropped 0 net=0 sync=0";
    EXPECT_TRUE(dropped) << Joined(hostLines);
}

} // namespace

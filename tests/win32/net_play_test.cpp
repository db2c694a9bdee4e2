// A network game between Win32 processes on one machine: net_play_node.exe
// (beside this executable) runs as a host and three guests over the socket
// provider on Winsock, each machine's nation played by the computer player,
// and every machine prints the state hash after every nation's turn. The
// hashes of every machine must be equal at every nation turn, for a short game
// on a four-nation map with a fixed seed.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "node_process.h"
#include "program_process_support.h"

namespace {

// Each wait for a "^final " line gets this limit of four minutes; the host is waited for first and
// then each guest, so the limits add up if several machines stall.
const int kGameWaitMs = 240000;
// Given to every node as --turns, and used again for the least number of hashes expected: 4 rounds
// of 4 nations make 16.
const int kRounds = 4;

using node_test::ModuleFolder;
using node_test::NodeProcess;

// Only the last 12 lines are kept for a failure message: with 20 lines the loop starts at index 8.
// The size test comes first because the subtraction is unsigned and would wrap for a shorter list.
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
    // The space after the value belongs to the pattern, so a line that breaks off inside the hash
    // does not count. Static, so the expression is built once for all calls.
    static const std::regex hash("^hash turn=(\\d+) nation=(\\d+) value=([0-9a-f]+) ");
    std::map<std::pair<int, int>, std::string> out;
    for (const std::string& line : lines) {
        std::smatch found;
        // Lines of other kinds are skipped. If a turn and nation were printed twice, the later
        // value would replace the earlier one.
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
        // The skip returns before work_ is set, and the empty work_ is what tells TearDown that
        // there is no folder to remove.
        if (GetFileAttributesA(exe_.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "net_play_node.exe is not built beside the tests";
        char temp[MAX_PATH];
        // The path from GetTempPathA ends with a backslash, so the folder name is appended
        // directly. The process id keeps test runs at the same time apart.
        GetTempPathA(sizeof temp, temp);
        work_ = std::string(temp) + "korvan_net_play_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(work_.c_str(), nullptr);
    }

    void TearDown() override
    {
        if (!work_.empty())
            program_test::RemoveTree(work_ + "\\");
    }

    // Every machine gets the same tables, seed and turn count; only mode, player name and folder
    // differ. Each name has to be unique, since it also names the machine's own folder under
    // work_.
    std::unique_ptr<NodeProcess> Start(const std::string& mode, const std::string& name)
    {
        const std::string common = " --tables " + std::string(KORVAN_SOURCE_DIR) +
                                   "/resources/tables --seed 3 --turns " + std::to_string(kRounds) +
                                   " --stall-ms 60000 --player " + name + " --folder " + work_ +
                                   "\\" + name;
        auto node = std::make_unique<NodeProcess>(exe_, mode + common, "quit", 15000);
        EXPECT_TRUE(node->Started());
        return node;
    }

    std::string exe_;
    std::string work_;
};

TEST_F(NetPlayTest, FourMachinesHoldTheSameGameAfterEveryNationTurn)
{
    std::vector<std::string> hostLines;
    // Port 0 leaves the choice of a free port to the system. The guests learn it from the host's
    // "hosting port=" line, which must be the last line read when the port is cut out of it.
    auto host = Start("host --port 0 --guests 3 --map " + std::string(KORVAN_SOURCE_DIR) +
                          "/resources/maps/continent.qem",
                      "Host");
    ASSERT_TRUE(host->ReadUntil("^hosting port=", 30000, &hostLines)) << Joined(hostLines);
    const std::string port = hostLines.back().substr(std::string("hosting port=").size());

    std::unique_ptr<NodeProcess> guests[3];
    std::vector<std::string> guestLines[3];
    // One guest at a time: each must be welcomed before the next starts, so G1 takes slot 1, G2
    // slot 2 and G3 slot 3 whatever the timing of the processes.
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
    // Without a least count, the comparisons below would also pass for machines that all printed
    // no hashes.
    EXPECT_GE(hostHashes.size(), static_cast<size_t>(kRounds * 4)) << Joined(hostLines);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hostHashes, HashesOf(guestLines[i])) << "guest " << i + 1;
        bool ended = false;
        // rfind with position 0 matches only at the start of the line, so it is a prefix test.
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

// What the address prompt accepts before anything is handed to a socket.
#include <gtest/gtest.h>

#include "net/net_address.h"

// The table has a pair at the length limit: a label of 63 letters passes and one of 64 does not.
// Empty and null texts are refused by the return value, so a caller needs no check first.
TEST(NetAddress, HostAddressesAcceptedAndRefused)
{
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"127.0.0.1", true},
        {"host-2.example", true},
        {"LOCALHOST", true},
        {"", false},
        {nullptr, false},
        {"a b", false},
        {"host:23940", false},
        {"..", false},
        {"a..b", false},
        {".host", false},
        {"host-", false},
        {"\\\\server\\share", false},
        {"x\x82\xa0y", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},   // 63
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}, // 64
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidHostAddress(c.text), c.ok) << (c.text ? c.text : "(null)");
}

TEST(NetAddress, PortsFromDigitsInRange)
{
    const struct {
        const char* text;
        bool ok;
        uint16_t port;
    } cases[] = {
        {"23940", true, 23940}, {"1024", true, 1024}, {"65535", true, 65535}, {"1023", false, 0},
        {"65536", false, 0},    {"099999", false, 0}, {"", false, 0},         {"12a", false, 0},
        {"-5000", false, 0},    {" 5000", false, 0},
    };
    for (const auto& c : cases) {
        // The 7 lies below the lowest accepted port, 1024, so it cannot come from a parsed text.
        // For "65536" the call returns false and port must still be 7: a refusal leaves the
        // caller's variable unwritten.
        uint16_t port = 7;
        EXPECT_EQ(ParseNetPort(c.text, &port), c.ok) << c.text;
        EXPECT_EQ(port, c.ok ? c.port : 7) << c.text;
    }
}

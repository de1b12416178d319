// The command line's session words: ports, HOST[:PORT] and player lists, good and bad.
#include <gtest/gtest.h>

#include "net/Packet.h"
#include "net/SessionAddress.h"

using namespace net;

TEST(NetSessionAddress, HostAndPortTakesNamesAddressesAndTheDefaultPort) {
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
    } const cases[] = {
        {"battle.test", "battle.test", kDefaultPort},
        {"10.0.0.2:7000", "10.0.0.2", 7000},
        {"localhost:1", "localhost", 1},
    };
    for (const Case& c : cases) {
        // The parser returns either the parsed value or a string saying what is wrong, so the
        // alternative held tells success from refusal.
        const auto parsed = ParseHostAndPort(c.text);
        // Stops here on a refusal, because std::get would throw on the wrong alternative.
        ASSERT_TRUE(std::holds_alternative<HostAndPort>(parsed)) << c.text;
        EXPECT_EQ(std::get<HostAndPort>(parsed).host, c.host);
        EXPECT_EQ(std::get<HostAndPort>(parsed).port, c.port);
    }
    // Ports run from 1 to 65535: 65536 would wrap to 0 in 16 bits, so it must be refused, not cut
    // down. A colon with no port after it is an error too, not a request for the default.
    for (const char* bad : {"", ":7000", "host:", "host:0", "host:65536", "host:7x", "::1:7000",
                            "[::1", "[::1]7000", "[::1]:", "host:-1"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseHostAndPort(bad))) << bad;
    // IPv6, bracketed or bare, is said to be IPv6 at once, not later as a host not found.
    for (const char* six : {"[::1]:7600", "[::1]", "::1", "fe80::1", "[fe80::1]:65535"}) {
        const auto parsed = ParseHostAndPort(six);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << six;
        EXPECT_NE(std::get<std::string>(parsed).find("IPv6"), std::string::npos) << six;
    }
}

// Seat n sets bit n-1 whatever the order, so "2,4" gives 0b1010 and "4,3,2,1" gives 0b1111. "12"
// is refused, not read as seats 1 and 2.
TEST(NetSessionAddress, PlayerListsAreSeatsEachOnce) {
    struct Case {
        const char* text;
        int seats; // -1: refused
    } const cases[] = {
        {"1", 0b0001}, {"2,4", 0b1010}, {"4,3,2,1", 0b1111}, {"3", 0b0100}, {"", -1},   {"0", -1},
        {"5", -1},     {"2,2", -1},     {"2,", -1},          {",2", -1},    {"12", -1}, {"2 4", -1},
    };
    for (const Case& c : cases) {
        const auto parsed = ParsePlayers(c.text);
        // No mask is negative, so -1 can mark a refusal; the field is an int to hold it.
        if (c.seats < 0) {
            EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::uint8_t>(parsed)) << c.text;
            EXPECT_EQ(std::get<std::uint8_t>(parsed), c.seats) << c.text;
        }
    }
    // A port on its own keeps the same limits, and trailing letters spoil it.
    for (const char* bad : {"0", "65536", "x", "", "80a"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ParsePort(bad))) << bad;
    EXPECT_EQ(std::get<std::uint16_t>(ParsePort("7493")), 7493);
}

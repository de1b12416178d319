#pragma once
// The command line's words for a session: a port, HOST[:PORT], and a list of players.
// Each returns the value, or an error message fit to show as it stands.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace net {

struct HostAndPort {
    std::string host;
    std::uint16_t port = 0;
};

// 1..65535.
std::variant<std::uint16_t, std::string> ParsePort(std::string_view text);
// "battle.test", "10.0.0.2:7000"; the default port when none is given. IPv6 addresses are
// refused with a message.
std::variant<HostAndPort, std::string> ParseHostAndPort(std::string_view text);
// "2,4" -> players 2 and 4 as seat bits; each player 1..4 at most once.
std::variant<std::uint8_t, std::string> ParsePlayers(std::string_view text);

} // namespace net

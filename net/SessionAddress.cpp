/*
 * Reads user-typed text strictly: whatever does not match from first character to last is refused
 * with a message that quotes the input. The host parser passes what follows the colon to the port
 * parser and returns its message unchanged, so a bad port reads the same from either. No state is
 * kept between calls.
 */
#include "net/SessionAddress.h"

#include <charconv>

#include "net/Packet.h"

namespace net {

std::variant<std::uint16_t, std::string> ParsePort(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit: "70x" yields 70 without an error, and only the
    // check on end refuses it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 65535)
        return "'" + std::string(text) + "' is not a port (1 to 65535)";
    return std::uint16_t(value);
}

std::variant<HostAndPort, std::string> ParseHostAndPort(std::string_view text) {
    HostAndPort result{std::string(text), kDefaultPort};
    // ENet speaks IPv4 only: an IPv6 address, bracketed or bare, is refused here rather than
    // left to fail as a host that cannot be found.
    if (text.starts_with("[") || text.find(':') != text.rfind(':'))
        return "'" + std::string(text) +
               "' is an IPv6 address; sessions run over IPv4: give an IPv4 address or a host name";
    std::string_view host = text;
    std::string_view port;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // Refused here because further down an empty port means no colon was given and keeps the
        // default.
        if (port.empty()) return "'" + std::string(text) + "' has an empty port";
    }
    if (host.empty()) return "'" + std::string(text) + "' names no host";
    result.host = std::string(host);
    if (!port.empty()) {
        const auto parsed = ParsePort(port);
        if (const auto* problem = std::get_if<std::string>(&parsed)) return *problem;
        result.port = std::get<std::uint16_t>(parsed);
    }
    return result;
}

std::variant<std::uint8_t, std::string> ParsePlayers(std::string_view text) {
    std::uint8_t seats = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? text.npos : comma - at);
        // Empty text, "2," and "2,,4" each yield an empty item, so they fail here and the result
        // is never 0, which SessionSettings takes as the default seats.
        if (item.size() != 1 || item[0] < '1' || item[0] > '4')
            return "'" + std::string(text) + "' is not a list of players 1 to 4, such as 2,4";
        // Player 1 is the lowest bit: "2,4" gives 2 | 8 = 10.
        const std::uint8_t bit = std::uint8_t(1u << (item[0] - '1'));
        if (seats & bit) return "player " + std::string(item) + " is listed twice";
        seats |= bit;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return seats;
}

} // namespace net

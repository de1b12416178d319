#pragma once
// Finding sessions on the local network: a finder sends a query to the discovery port (as a
// broadcast, or to one address), and every host listening there answers with what a player
// needs to choose one. Both datagrams are read as strictly as any packet: a peer's bytes, never
// trusted. A query is as long as the longest answer, so that a forged source address makes a
// host send no more than it was sent.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/PacketIo.h"

namespace net {

constexpr std::uint16_t kDiscoveryPort = 7494;
constexpr std::uint8_t kDiscoveryVersion = 1;
constexpr std::size_t kQueryBytes = 96;
constexpr std::size_t kMostNameBytes = 32;
constexpr std::size_t kMostVersionBytes = 16;

struct DiscoveryQuery {
    std::uint32_t nonce = 0; // the answer repeats it: one that does not was never asked for
    friend bool operator==(const DiscoveryQuery&, const DiscoveryQuery&) = default;
};

struct SessionAnswer {
    std::uint32_t nonce = 0;
    std::uint16_t port = 0;     // the session's own port, where joiners connect
    std::uint8_t protocol = 0;  // the session's protocol version
    std::uint8_t players = 0;   // seat bits of the players in
    std::uint8_t free = 0;      // seat bits a joiner may take
    bool battle = false;        // a battle is under way (else the host's menu)
    bool passwordAsked = false; // never the password itself
    std::string version;        // the game's, "1.0.0"
    std::string name;           // SessionNameValid
    friend bool operator==(const SessionAnswer&, const SessionAnswer&) = default;
};

template <class T> struct DiscoveryDecoded {
    std::optional<T> value;
    DecodeError error = DecodeError::None;
};

std::vector<std::uint8_t> EncodeQuery(const DiscoveryQuery& query);
DiscoveryDecoded<DiscoveryQuery> DecodeQuery(std::span<const std::uint8_t> bytes);
// Throws std::invalid_argument for an answer no finder would take (a bad name or version).
std::vector<std::uint8_t> EncodeAnswer(const SessionAnswer& answer);
DiscoveryDecoded<SessionAnswer> DecodeAnswer(std::span<const std::uint8_t> bytes);

// A name safe to print as one word: 1 to kMostNameBytes printable ASCII characters, no space.
bool SessionNameValid(std::string_view name);
// The same for a game version.
bool VersionTextValid(std::string_view version);
// Any text made a valid name: other bytes become '_', the rest is cut; "spacebattle" for none.
std::string SafeSessionName(std::string_view text);
// This machine's name, made safe, as the session's name when none is set.
std::string MachineSessionName();
// The game's version as answers carry it.
std::string_view GameVersion();

} // namespace net

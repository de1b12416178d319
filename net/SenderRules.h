#pragma once
// Who may send what in a session, in one place: every message a machine takes in is checked
// here before anything acts on it, and each kind of refusal has its own counter.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "net/Packet.h"

namespace net {

enum class Refusal : std::uint8_t {
    BeforeWelcome, // anything but a hello (or, to a joiner, its welcome) before the welcome
    // A kind that only the other role sends, a second welcome, a challenge after the welcome,
    // or a proof not asked for or a second one.
    WrongWay,
    Forged,        // commands for seats the sender does not drive
    NotInBattle,   // commands, digests or a stop from a machine with no part in that battle
    SplitGroup,    // a joined machine's commands not for exactly its seats in the battle
    BadCommands,   // commands the battle's command book does not take (a gap, past the window)
    UnknownBattle, // a drop for a battle this machine does not hold
};
constexpr std::size_t kRefusalKinds = 7;
std::string_view RefusalName(Refusal refusal);

// What the receiver knows of the sender when a message arrives.
struct Sender {
    bool welcomed = false;
    std::uint8_t seats = 0;         // the seats it drives in the session
    std::uint8_t seatsInBattle = 0; // the seats it supplies to the battle the message names
    // Hosting: a challenge went to it, and its proof has come.
    bool challenged = false;
    bool proofTaken = false;
};

enum class Role { Host, Joiner };

// The battle a message's sender must take part in: that of commands, digests and stops.
std::optional<std::uint16_t> BattleNamed(const Message& message);

// The refusal of `message` from `sender` on a machine of `receiver`'s role, or none.
std::optional<Refusal> Judge(Role receiver, const Message& message, const Sender& sender);

struct RefusalCounts {
    std::array<std::uint64_t, kRefusalKinds> counts{};
    void Count(Refusal refusal) { ++counts[std::size_t(refusal)]; }
    std::uint64_t operator[](Refusal refusal) const { return counts[std::size_t(refusal)]; }
    std::uint64_t Total() const;
};

} // namespace net

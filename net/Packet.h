#pragma once
// The messages machines exchange in a session, and their exact bytes. Decoding is strict: a
// packet is taken only if every size, kind and value is one this version writes; anything else
// is reported as an error and never half-used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/PacketIo.h"
#include "sprites/TickCommand.h"

namespace net {

constexpr std::uint8_t kProtocolVersion = 7;
constexpr std::uint16_t kDefaultPort = 7493;
constexpr std::uint8_t kPacketMagic[2] = {'S', 'B'}; // every encoded message starts so
constexpr std::uint8_t kHostMachine = 1; // the host is machine 1 and welcomes only others
constexpr std::uint8_t kAllSeats = 0x0F; // bit n is player n + 1
constexpr int kMaxMachines = 4;
constexpr int kMaxTicksPerPacket = 32;
constexpr std::size_t kMaxRulesBytes = 16;
constexpr std::size_t kSaltBytes = 16;        // crypto_pwhash_SALTBYTES
constexpr std::size_t kNonceBytes = 32;       // the challenge a proof answers
constexpr std::size_t kProofBytes = 32;       // crypto_auth_BYTES
constexpr std::size_t kLongestPassword = 256; // bytes; the options and the settings file keep to it
// Watchers take no seat and are numbered apart from the machines that play.
constexpr std::uint8_t kFirstWatcher = 16;
constexpr int kMaxWatchers = 8;
constexpr std::size_t kMaxSnapshotBytes = 16384; // a battle as bytes is under 3 kB
constexpr bool IsWatcher(std::uint8_t machine) {
    return machine >= kFirstWatcher && machine < kFirstWatcher + kMaxWatchers;
}

enum class RefuseReason : std::uint8_t {
    VersionMismatch = 1,
    Full = 2,
    SeatTaken = 3,
    WrongPassword = 4,
};
enum class StopReason : std::uint8_t { Desync = 1, HostLeft = 2 };

// A machine asks to join, claiming seats (0: whichever are free), or only to watch (no seats).
// One coming `back` into the battle it was dropped from names the seats it had: it asks to
// play on with a Rejoin, and is not taken in as a newcomer.
struct Hello {
    std::uint8_t seats = 0;
    bool watch = false;
    bool back = false;
    friend bool operator==(const Hello&, const Hello&) = default;
};
// The host lets it in: its number in the session and the seats it drives; the secret that
// starts every bare datagram between the two (see net/BareDatagram.h); and the battle already
// under way as it came in (0: none), which it does not play.
struct Welcome {
    std::uint8_t machine = 0;
    std::uint8_t seats = 0;
    std::uint32_t secret = 0;
    std::uint16_t battleUnderWay = 0;
    friend bool operator==(const Welcome&, const Welcome&) = default;
};
struct Refuse {
    RefuseReason reason = RefuseReason::Full;
    std::uint8_t hostVersion = kProtocolVersion;
    friend bool operator==(const Refuse&, const Refuse&) = default;
};
// Who is in the session; the host's entry comes first.
struct RosterEntry {
    std::uint8_t machine = 0;
    std::uint8_t seats = 0;
    friend bool operator==(const RosterEntry&, const RosterEntry&) = default;
};
struct Roster {
    std::vector<RosterEntry> machines;
    friend bool operator==(const Roster&, const Roster&) = default;
};
// Every machine enters battle `battle` at its tick 0, with the host's generator state; seats
// outside `seats` have no machine and stay empty. `rules` travel with it untouched: a few
// bytes of the battle's rules, which the session neither reads nor checks.
struct StartBattle {
    std::uint16_t battle = 0;
    std::uint8_t seats = 0;
    std::uint32_t randomState = 0;
    std::vector<std::uint8_t> rules; // at most kMaxRulesBytes
    friend bool operator==(const StartBattle&, const StartBattle&) = default;
};
struct ReturnToMenu {
    std::uint16_t battle = 0;
    StopReason reason = StopReason::Desync;
    std::uint32_t tick = 0;
    friend bool operator==(const ReturnToMenu&, const ReturnToMenu&) = default;
};
// A run of consecutive ticks of some seats, from `firstTick` on: what a machine takes in.
struct Commands {
    std::uint16_t battle = 0;
    std::uint8_t seats = 0;
    std::uint32_t firstTick = 0;
    std::vector<TickCommand> ticks; // only `seats` and Escape are carried
    friend bool operator==(const Commands&, const Commands&) = default;
};
// One seat group's ticks inside a bundle.
struct SeatRun {
    std::uint8_t seats = 0;
    std::vector<TickCommand> ticks; // only `seats` and Escape are carried
    friend bool operator==(const SeatRun&, const SeatRun&) = default;
};
// Sent unreliably every tick: every command the sender holds that the receiver may still lack,
// each run from `firstTick` on, and how far the sender holds what the receiver supplies (every
// tick before `held`). A lost bundle costs nothing; the next one carries the same ticks again.
struct Bundle {
    std::uint16_t battle = 0;
    std::uint32_t held = 0;
    std::uint32_t firstTick = 0;
    std::vector<SeatRun> runs; // disjoint seats; none when only `held` is news
    friend bool operator==(const Bundle&, const Bundle&) = default;
};
struct Digest {
    std::uint16_t battle = 0;
    std::uint32_t tick = 0;
    std::uint64_t digest = 0;
    friend bool operator==(const Digest&, const Digest&) = default;
};
// The host's word that `seats` are empty from `fromTick` on: their machine is gone.
struct Drop {
    std::uint16_t battle = 0;
    std::uint8_t seats = 0;
    std::uint32_t fromTick = 0;
    friend bool operator==(const Drop&, const Drop&) = default;
};
// A machine leaves the session. It names the last battle it ran ticks of and how far: it ran
// every tick before `ranUntil` on its own players' real commands, so every other machine must
// run those ticks on them too, and its players go empty only after (0 and 0: no such battle).
struct Goodbye {
    std::uint16_t battle = 0;
    std::uint32_t ranUntil = 0;
    friend bool operator==(const Goodbye&, const Goodbye&) = default;
};
// The host tells a joined machine the longest round trip between the host and any other joined
// machine: commands between two joined machines pass through the host, so they take half of
// both round trips. A joined machine sends one back, empty, as a sign of life: between battles
// nothing else comes from it.
struct Trip {
    std::uint16_t othersRoundTripMs = 0;
    friend bool operator==(const Trip&, const Trip&) = default;
};

// A host with a password answers a hello with this: the salt its key was derived with (one per
// session) and a nonce new to this connection, which the proof must answer.
struct Challenge {
    std::array<std::uint8_t, kSaltBytes> salt{};
    std::array<std::uint8_t, kNonceBytes> nonce{};
    friend bool operator==(const Challenge&, const Challenge&) = default;
};
// The joiner's answer: the nonce's keyed hash under the key derived from its word and the salt
// (all zeros from a joiner without a word). The word itself never travels.
struct Proof {
    std::array<std::uint8_t, kProofBytes> mac{};
    friend bool operator==(const Proof&, const Proof&) = default;
};

// To a watcher: the running battle as bytes (net/BattleStateCodec: its rules and its state
// before tick `tick`), from which it plays on.
struct Snapshot {
    std::uint16_t battle = 0;
    std::uint32_t tick = 0;
    std::vector<std::uint8_t> state; // at most kMaxSnapshotBytes
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
// To a watcher: the confirmed commands of consecutive ticks, every player's and Escape.
struct Watched {
    std::uint16_t battle = 0;
    std::uint32_t firstTick = 0;
    std::vector<TickCommand> ticks; // 1 to kMaxTicksPerPacket
    friend bool operator==(const Watched&, const Watched&) = default;
};

// A machine dropped from battle `battle` is back (welcomed again, with the seats it had): it
// asks to play on from there, holding every tick before `confirmedUntil`.
struct Rejoin {
    std::uint16_t battle = 0;
    std::uint32_t confirmedUntil = 0;
    friend bool operator==(const Rejoin&, const Rejoin&) = default;
};
// The host's word that dropped `seats` play again in `battle` from `fromTick` on, empty until
// then. The machine coming back is first sent the confirmed commands it lacks up to it.
struct Reopen {
    std::uint16_t battle = 0;
    std::uint8_t seats = 0;
    std::uint32_t fromTick = 0;
    friend bool operator==(const Reopen&, const Reopen&) = default;
};
// To a machine catching up into `battle` (coming back, or new to it): the battle ended on the
// host with its tick `ranUntil` - 1 for a reason no command shows (the referee's last page),
// so no ticks come past it. Sent behind the last of them on the same channel.
struct BattleOver {
    std::uint16_t battle = 0;
    std::uint32_t ranUntil = 0;
    friend bool operator==(const BattleOver&, const BattleOver&) = default;
};

using Message =
    std::variant<Hello, Welcome, Refuse, Roster, StartBattle, ReturnToMenu, Bundle, Digest, Drop,
                 Goodbye, Trip, Challenge, Proof, Snapshot, Watched, Rejoin, Reopen, BattleOver>;

struct Decoded {
    std::optional<Message> message;
    DecodeError error = DecodeError::None;
    std::uint8_t version = 0; // the sender's, once the header was read
};

// The message's bytes, in `version`'s header (only tests speak another version than this one).
std::vector<std::uint8_t> Encode(const Message& message, std::uint8_t version = kProtocolVersion);
Decoded Decode(std::span<const std::uint8_t> bytes);
const char* DecodeErrorName(DecodeError error);

int SeatCount(std::uint8_t seats);
// "1,3" (or with another separator); "none" when no seat is set.
std::string SeatList(std::uint8_t seats, const char* separator = ",");
// A secret for bare datagrams: random bits, with the two top bits that mark a datagram as ours.
constexpr bool SecretValid(std::uint32_t secret) {
    return (secret >> 30) == 1;
}
constexpr std::uint32_t MakeSecret(std::uint32_t random) {
    return (random & 0x3FFFFFFFu) | 0x40000000u;
}
// Only these kinds may travel bare: what may be lost, and is sent again anyway.
bool TravelsBare(const Message& message);
// Why a machine of another protocol version cannot play with this one.
std::string VersionRefusal(std::uint8_t hostVersion);
// The run's ticks as commands a lockstep takes.
Commands RunCommands(const Bundle& bundle, const SeatRun& run);

} // namespace net

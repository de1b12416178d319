/*
 * Turns each session message into bytes and back. Encode writes a four-byte header and lets
 * std::visit pick the Write overload for the kind held; Decode checks the header field by field,
 * has ReadKind run the matching Read on the rest, and hands out the message only if the reader's
 * final verdict is clean. The Read functions return no errors: a failed Require or a short body is
 * remembered in the PacketReader, and reading goes on until a loop or the end asks for it. The
 * Write functions check nothing, so the caller must keep to the limits that the Read functions
 * enforce. A kind's number is its position in the Message variant, so reordering the variant
 * changes the protocol.
 */
#include "net/Packet.h"

#include <bit>
#include <cstddef>
#include <utility>

#include "net/PacketIo.h"

namespace net {
namespace {

// Two magic bytes, the version and the kind, as Encode lays them down.
constexpr std::size_t kHeaderSize = 4;
// A message's kind on the wire is its place in Message, from 1.
constexpr std::size_t kKinds = std::variant_size_v<Message>;

// At least one seat and no bit beyond the known ones: 0x05 passes, while 0 and 0x10 fail.
bool SeatsValid(std::uint8_t seats) {
    return seats != 0 && (seats & ~kAllSeats) == 0;
}
bool SeatsOrNone(std::uint8_t seats) {
    return (seats & ~kAllSeats) == 0;
}
bool MachineValid(std::uint8_t machine) {
    return machine >= 1 && machine <= kMaxMachines;
}

// Each message kind's bytes: the write and the read of a kind side by side, so that a field
// added to one is in sight of the other. A read checks every value as it goes; the reader says
// at the end whether the whole message was there and nothing more.

constexpr std::uint8_t kWatchBit = 0x80;
// Both flags lie above the four seat bits, which lets a whole Hello fit in one byte.
constexpr std::uint8_t kBackBit = 0x40;

void Write(PacketWriter& w, const Hello& m) {
    w.U8(std::uint8_t(m.seats | (m.watch ? kWatchBit : 0) | (m.back ? kBackBit : 0)));
}
void Read(PacketReader& r, Hello& m) {
    const std::uint8_t byte = r.U8();
    m.watch = (byte & kWatchBit) != 0;
    m.back = (byte & kBackBit) != 0;
    // Only the two flags are cleared, so a stray bit between them and the seats stays in `seats`
    // and fails the check below.
    m.seats = byte & std::uint8_t(~(kWatchBit | kBackBit));
    // A watcher claims no seats, and one coming back must name some and cannot also watch: 0x43 is
    // a return to seats 1 and 2, while 0x40 and 0xC0 are refused.
    r.Require(SeatsOrNone(m.seats) && (!m.watch || m.seats == 0) &&
              (!m.back || (m.seats != 0 && !m.watch)));
}

void Write(PacketWriter& w, const Welcome& m) {
    w.U8(m.machine);
    w.U8(m.seats);
    w.U32(m.secret);
    w.U16(m.battleUnderWay);
}
void Read(PacketReader& r, Welcome& m) {
    m.machine = r.U8();
    m.seats = r.U8();
    m.secret = r.U32();
    m.battleUnderWay = r.U16();
    // Numbers 2 to 4 are players here. A watcher's number is the only other one accepted, and only
    // with no seats.
    const bool player = MachineValid(m.machine) && m.machine != kHostMachine;
    r.Require((player || (IsWatcher(m.machine) && m.seats == 0)) && SeatsOrNone(m.seats) &&
              SecretValid(m.secret));
}

void Write(PacketWriter& w, const Refuse& m) {
    w.U8(std::uint8_t(m.reason));
    w.U8(m.hostVersion);
}
void Read(PacketReader& r, Refuse& m) {
    const std::uint8_t reason = r.U8();
    // The bounds are the first and last RefuseReason. A reason added to the enum needs the upper
    // one raised too, or Decode turns the message down.
    r.Require(reason >= 1 && reason <= 4);
    m.reason = RefuseReason(reason);
    m.hostVersion = r.U8();
}

void Write(PacketWriter& w, const Roster& m) {
    w.U8(std::uint8_t(m.machines.size()));
    for (const RosterEntry& entry : m.machines) {
        w.U8(entry.machine);
        w.U8(entry.seats);
    }
}
void Read(PacketReader& r, Roster& m) {
    const std::uint8_t count = r.U8();
    // A count out of range fails before the loop, which then never runs.
    r.Require(count >= 1 && count <= kMaxMachines);
    std::uint8_t machinesSeen = 0;
    std::uint8_t seatsSeen = 0;
    while (r.Ok() && m.machines.size() < count) {
        RosterEntry entry;
        entry.machine = r.U8();
        entry.seats = r.U8();
        // A machine may hold no seat (it joined when all were taken), but never one another has.
        r.Require(MachineValid(entry.machine) && SeatsOrNone(entry.seats));
        // Require only records a failure, so this line also runs for a number that was just
        // refused; the mask keeps the shift below the width of the type.
        const std::uint8_t machineBit = std::uint8_t(1u << (entry.machine & 7));
        // No machine may be listed twice and no seat may have two owners: seats 0x01 followed by
        // 0x03 share bit 0 and fail.
        r.Require((machinesSeen & machineBit) == 0 && (seatsSeen & entry.seats) == 0);
        machinesSeen |= machineBit;
        seatsSeen |= entry.seats;
        m.machines.push_back(entry);
    }
}

void Write(PacketWriter& w, const StartBattle& m) {
    w.U16(m.battle);
    w.U8(m.seats);
    w.U32(m.randomState);
    // The length goes as one byte, and the reader accepts no more than kMaxRulesBytes, so longer
    // rules must not get this far.
    w.U8(std::uint8_t(m.rules.size()));
    for (std::uint8_t byte : m.rules)
        w.U8(byte);
}
void Read(PacketReader& r, StartBattle& m) {
    m.battle = r.U16();
    m.seats = r.U8();
    r.Require(SeatsValid(m.seats));
    m.randomState = r.U32();
    const std::uint8_t size = r.U8();
    // Zero is allowed and leaves the rules empty.
    r.Require(size <= kMaxRulesBytes);
    while (r.Ok() && m.rules.size() < size)
        m.rules.push_back(r.U8());
}

void Write(PacketWriter& w, const ReturnToMenu& m) {
    w.U16(m.battle);
    w.U8(std::uint8_t(m.reason));
    w.U32(m.tick);
}
void Read(PacketReader& r, ReturnToMenu& m) {
    m.battle = r.U16();
    const std::uint8_t reason = r.U8();
    // As with Refuse, the bounds follow the enum and must grow with it.
    r.Require(reason >= 1 && reason <= 2);
    m.reason = StopReason(reason);
    m.tick = r.U32();
}

// A bundle goes every tick to every machine, so it is packed tight. Ticks are numbers that
// grow, so they go as few bytes as they need; where the runs start goes as its distance from
// `held`, which is near. Each run is a byte with its seats (low half) and its number of ticks
// less one (high half; 15 says a byte with the number follows), then its stretches of equal
// ticks. A stretch is one byte per seat in ascending order; the first also carries Escape and
// whether a byte with the stretch's length follows (else it is one tick). Two stretches in a
// row always differ, so every run has one encoding.
constexpr std::uint8_t kEscapeBit = 0x20;
// This bit and kEscapeBit share a byte with a player's actions, so no ship action may use either
// of them.
constexpr std::uint8_t kLongerBit = 0x80;
// High halves 0 to 14 mean 1 to 15 ticks; the value 15 itself announces the extra count byte.
constexpr int kShortCounts = 15;
// The runs of a bundle have disjoint, non-empty seats, so there can be at most one per player.
constexpr int kMaxRuns = kPlayerCount;

// Looks only at the seats the run carries, since the others are not sent. Writer and reader must
// share this test: one cuts stretches by it, the other refuses neighbours it finds equal.
bool SameTick(const TickCommand& a, const TickCommand& b, std::uint8_t seats) {
    if (a.Escape != b.Escape) return false;
    for (int seat = 0; seat < kPlayerCount; ++seat)
        if ((seats & (1u << seat)) && a.Players[std::size_t(seat)] != b.Players[std::size_t(seat)])
            return false;
    return true;
}

// Signed distances as unsigned numbers, the small ones short: 0, -1, 1, -2, 2...
std::uint64_t ZigZag(std::int64_t value) {
    // The right shift gives all ones for a negative value and zero otherwise, so -2 becomes 3 and
    // 2 becomes 4.
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}
// The low bit holds the sign: 3 gives 1 ^ -1, which is -2.
std::int64_t UnZigZag(std::uint64_t value) {
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}
// Wide enough for the distance between any two 32-bit ticks in either direction; the reader still
// checks the tick that results.
constexpr std::uint64_t kMaxTickDistance = std::uint64_t(UINT32_MAX) * 2 + 1;

// Needs at least one tick, as the count goes less one, and no more than kMaxTicksPerPacket, or the
// reader refuses it.
void WriteRun(PacketWriter& w, const SeatRun& run) {
    const std::size_t count = run.ticks.size();
    if (count <= kShortCounts) {
        // Three ticks of seats 0x05 give 0x25.
        w.U8(std::uint8_t(run.seats | (count - 1) << 4));
    } else {
        // Twenty ticks of seat 0x01 give 0xF1, then 20.
        w.U8(std::uint8_t(run.seats | kShortCounts << 4));
        w.U8(std::uint8_t(count));
    }
    // Keys are held for many ticks: each stretch of equal ticks goes once, with its length.
    for (std::size_t at = 0; at < count;) {
        // The stretch must be taken as long as it goes, because the reader refuses two equal
        // stretches in a row. For one seat, ticks A A A B B go as A with the longer bit, 3, B with
        // the longer bit, 2.
        std::size_t same = 1;
        while (at + same < count && SameTick(run.ticks[at], run.ticks[at + same], run.seats))
            ++same;
        const TickCommand& tick = run.ticks[at];
        bool lead = true;
        for (int seat = 0; seat < kPlayerCount; ++seat) {
            if ((run.seats & (1u << seat)) == 0) continue;
            std::uint8_t byte = tick.Players[std::size_t(seat)].Actions;
            // The lead is the lowest seat in this run, which need not be player 1.
            if (lead)
                byte |= std::uint8_t((tick.Escape ? kEscapeBit : 0) | (same > 1 ? kLongerBit : 0));
            w.U8(byte);
            lead = false;
        }
        if (same > 1) w.U8(std::uint8_t(same));
        at += same;
    }
}
void ReadRun(PacketReader& r, SeatRun& run) {
    const std::uint8_t head = r.U8();
    run.seats = head & kAllSeats;
    std::size_t count = std::size_t(head >> 4) + 1;
    // The long form is valid only for counts the short one cannot hold, 16 to kMaxTicksPerPacket,
    // so a count is never written in two ways.
    if (head >> 4 == kShortCounts) {
        count = r.U8();
        r.Require(count > kShortCounts && count <= kMaxTicksPerPacket);
    }
    r.Require(SeatsValid(run.seats));
    while (r.Ok() && run.ticks.size() < count) {
        TickCommand tick;
        std::uint8_t leadBits = 0;
        bool lead = true;
        for (int seat = 0; seat < kPlayerCount; ++seat) {
            if ((run.seats & (1u << seat)) == 0) continue;
            std::uint8_t byte = r.U8();
            if (lead) {
                // The flags are lifted out before the action check, which would otherwise see them
                // as part of the actions.
                leadBits = byte & (kEscapeBit | kLongerBit);
                byte &= std::uint8_t(~(kEscapeBit | kLongerBit));
            }
            r.Require((byte & ~kAllShipActions) == 0);
            tick.Players[std::size_t(seat)].Actions = byte;
            lead = false;
        }
        tick.Escape = (leadBits & kEscapeBit) != 0;
        std::size_t length = 1;
        if (leadBits & kLongerBit) {
            length = r.U8();
            // A single tick is sent without the longer bit, so a length of 0 or 1 here would be a
            // second encoding.
            r.Require(length >= 2);
        }
        // A stretch may not run past the announced count: with 3 of 5 ticks read, a length of 3
        // fails.
        r.Require(run.ticks.size() + length <= count);
        r.Require(run.ticks.empty() || !SameTick(run.ticks.back(), tick, run.seats));
        // The checks above do not leave the loop, so a refused stretch must be kept out here. Each
        // pass therefore adds at least one tick or ends the loop.
        if (r.Ok()) run.ticks.insert(run.ticks.end(), length, tick);
    }
}

void Write(PacketWriter& w, const Bundle& m) {
    w.Var(m.battle);
    w.Var(m.held);
    w.U8(std::uint8_t(m.runs.size()));
    if (m.runs.empty()) return; // then `firstTick` is 0 and says nothing
    // With `held` at 100 and `firstTick` at 97 the distance is -3, sent as 5 in a single byte.
    w.Var(ZigZag(std::int64_t(m.firstTick) - std::int64_t(m.held)));
    for (const SeatRun& run : m.runs)
        WriteRun(w, run);
}
void Read(PacketReader& r, Bundle& m) {
    m.battle = std::uint16_t(r.Var(UINT16_MAX));
    m.held = std::uint32_t(r.Var(UINT32_MAX));
    const std::uint8_t runs = r.U8();
    r.Require(runs <= kMaxRuns);
    // An empty bundle ends here with `firstTick` still 0; bytes after it count as left over and
    // fail the message.
    if (runs == 0 || !r.Ok()) return;
    // Added up in signed 64 bits, so that a sum below 0 or past the last 32-bit tick shows up in
    // the next check instead of wrapping.
    const std::int64_t first = std::int64_t(m.held) + UnZigZag(r.Var(kMaxTickDistance));
    r.Require(first >= 0 && first <= std::int64_t(UINT32_MAX));
    m.firstTick = std::uint32_t(first);
    std::uint8_t seatsSeen = 0;
    while (r.Ok() && m.runs.size() < runs) {
        SeatRun run;
        ReadRun(r, run);
        // Seats may appear in one run only, and a run's last tick must still fit 32 bits: starting
        // at UINT32_MAX, one tick passes and two fail.
        r.Require((run.seats & seatsSeen) == 0 &&
                  std::uint64_t(m.firstTick) + run.ticks.size() - 1 <= UINT32_MAX);
        seatsSeen |= run.seats;
        m.runs.push_back(std::move(run));
    }
}

void Write(PacketWriter& w, const Digest& m) {
    w.U16(m.battle);
    w.U32(m.tick);
    w.U64(m.digest);
}
// Every value is acceptable here, so only a wrong size can fail a Digest.
void Read(PacketReader& r, Digest& m) {
    m.battle = r.U16();
    m.tick = r.U32();
    m.digest = r.U64();
}

void Write(PacketWriter& w, const Drop& m) {
    w.U16(m.battle);
    w.U8(m.seats);
    w.U32(m.fromTick);
}
void Read(PacketReader& r, Drop& m) {
    m.battle = r.U16();
    m.seats = r.U8();
    // A Drop has to name someone, so unlike in a Roster entry no seats is an error.
    r.Require(SeatsValid(m.seats));
    m.fromTick = r.U32();
}

void Write(PacketWriter& w, const Goodbye& m) {
    w.U16(m.battle);
    w.U32(m.ranUntil);
}
void Read(PacketReader& r, Goodbye& m) {
    m.battle = r.U16();
    m.ranUntil = r.U32();
    r.Require(m.battle != 0 || m.ranUntil == 0); // ticks run, but of no battle
}

void Write(PacketWriter& w, const Trip& m) {
    w.U16(m.othersRoundTripMs);
}
void Read(PacketReader& r, Trip& m) {
    m.othersRoundTripMs = r.U16();
}

// No length is written: the array's type fixes it for both ends, so changing one of the size
// constants changes the wire format.
template <std::size_t Size>
void WriteBytes(PacketWriter& w, const std::array<std::uint8_t, Size>& a) {
    for (std::uint8_t byte : a)
        w.U8(byte);
}
template <std::size_t Size> void ReadBytes(PacketReader& r, std::array<std::uint8_t, Size>& a) {
    for (std::uint8_t& byte : a)
        byte = r.U8();
}

void Write(PacketWriter& w, const Challenge& m) {
    WriteBytes(w, m.salt);
    WriteBytes(w, m.nonce);
}
void Read(PacketReader& r, Challenge& m) {
    ReadBytes(r, m.salt);
    ReadBytes(r, m.nonce);
}

void Write(PacketWriter& w, const Proof& m) {
    WriteBytes(w, m.mac);
}
void Read(PacketReader& r, Proof& m) {
    ReadBytes(r, m.mac);
}

void Write(PacketWriter& w, const Snapshot& m) {
    w.U16(m.battle);
    w.U32(m.tick);
    // A state can be longer than a byte can count, so its size goes as a Var: 3000 takes two
    // bytes.
    w.Var(m.state.size());
    for (std::uint8_t byte : m.state)
        w.U8(byte);
}
void Read(PacketReader& r, Snapshot& m) {
    m.battle = r.U16();
    m.tick = r.U32();
    // The limit is applied to the size before a byte of the state is stored, so a huge announced
    // size fails at once.
    const std::size_t size = std::size_t(r.Var(kMaxSnapshotBytes));
    r.Require(size > 0);
    while (r.Ok() && m.state.size() < size)
        m.state.push_back(r.U8());
}

// Each tick is a byte a player; the first also carries Escape.
void Write(PacketWriter& w, const Watched& m) {
    w.U16(m.battle);
    w.U32(m.firstTick);
    // Needs 1 to kMaxTicksPerPacket ticks. Every player goes in every tick, so there is no seat
    // mask and no merging of equal ticks as in a bundle's runs.
    w.U8(std::uint8_t(m.ticks.size()));
    for (const TickCommand& tick : m.ticks)
        for (int seat = 0; seat < kPlayerCount; ++seat)
            w.U8(std::uint8_t(tick.Players[std::size_t(seat)].Actions |
                              (seat == 0 && tick.Escape ? kEscapeBit : 0)));
}
void Read(PacketReader& r, Watched& m) {
    m.battle = r.U16();
    m.firstTick = r.U32();
    const std::uint8_t count = r.U8();
    // As in a bundle, the last tick must fit 32 bits, not just the first.
    r.Require(count >= 1 && count <= kMaxTicksPerPacket &&
              std::uint64_t(m.firstTick) + count - 1 <= UINT32_MAX);
    while (r.Ok() && m.ticks.size() < count) {
        TickCommand tick;
        for (int seat = 0; seat < kPlayerCount; ++seat) {
            std::uint8_t byte = r.U8();
            // Only the first player's byte may carry Escape; in another's the bit is left in place
            // and has to pass the action check.
            if (seat == 0) {
                tick.Escape = (byte & kEscapeBit) != 0;
                byte &= std::uint8_t(~kEscapeBit);
            }
            r.Require((byte & ~kAllShipActions) == 0);
            tick.Players[std::size_t(seat)].Actions = byte;
        }
        m.ticks.push_back(tick);
    }
}

void Write(PacketWriter& w, const Rejoin& m) {
    w.U16(m.battle);
    w.U32(m.confirmedUntil);
}
void Read(PacketReader& r, Rejoin& m) {
    m.battle = r.U16();
    m.confirmedUntil = r.U32();
}

void Write(PacketWriter& w, const Reopen& m) {
    w.U16(m.battle);
    w.U8(m.seats);
    w.U32(m.fromTick);
}
void Read(PacketReader& r, Reopen& m) {
    m.battle = r.U16();
    m.seats = r.U8();
    r.Require(SeatsValid(m.seats));
    m.fromTick = r.U32();
}

void Write(PacketWriter& w, const BattleOver& m) {
    w.U16(m.battle);
    w.U32(m.ranUntil);
}
void Read(PacketReader& r, BattleOver& m) {
    m.battle = r.U16();
    m.ranUntil = r.U32();
    // Battles are numbered from 1, and one ends on a tick it ran.
    r.Require(m.battle != 0 && m.ranUntil != 0);
}

// Reads the body of kind `index` (from 0) into a message of that kind.
template <std::size_t... Index>
Message ReadKind(std::size_t index, PacketReader& r, std::index_sequence<Index...>) {
    // Turns the run-time index into a compile-time one: the fold tries each position in turn, and
    // the first match creates that alternative, reads into it and stops the rest. Every kind in
    // Message thus needs its own Read to compile. The index must be in range, or an untouched
    // Hello comes back. After a failed read the message may be half filled, so the caller must ask
    // the reader before using it.
    Message message;
    ((index == Index ? (Read(r, message.emplace<Index>()), true) : false) || ...);
    return message;
}

// The version stays 0 when the failure came before that byte was judged.
Decoded Fail(DecodeError error, std::uint8_t version = 0) {
    return Decoded{std::nullopt, error, version};
}

} // namespace

// Bits beyond the known seats are ignored: 0x15 counts as 2.
int SeatCount(std::uint8_t seats) {
    return std::popcount(unsigned(seats & kAllSeats));
}

std::string SeatList(std::uint8_t seats, const char* separator) {
    std::string list;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        if (!list.empty()) list += separator;
        // Bit n is shown as player n + 1, so 0x0A reads "2,4".
        list += std::to_string(n + 1);
    }
    return list.empty() ? "none" : list;
}

// A kind added to Message counts as not bare until it is listed here.
bool TravelsBare(const Message& message) {
    return std::holds_alternative<Bundle>(message) || std::holds_alternative<Digest>(message) ||
           std::holds_alternative<Trip>(message) || std::holds_alternative<Goodbye>(message);
}

std::string VersionRefusal(std::uint8_t hostVersion) {
    return "The host plays another version of the network game (protocol " +
           std::to_string(hostVersion) + ", this game " + std::to_string(kProtocolVersion) + ")";
}

// The start tick comes from the bundle, as all its runs share it. The ticks are copied, so the
// bundle stays whole for its other runs.
Commands RunCommands(const Bundle& bundle, const SeatRun& run) {
    return Commands{bundle.battle, run.seats, bundle.firstTick, run.ticks};
}

std::vector<std::uint8_t> Encode(const Message& message, std::uint8_t version) {
    // Kinds count from 1, so Hello goes as 1 and Bundle as 7. The version given changes this
    // header byte only; the body is always laid out as this code writes it.
    PacketWriter w({kPacketMagic[0], kPacketMagic[1], version, std::uint8_t(message.index() + 1)});
    std::visit([&w](const auto& m) { Write(w, m); }, message);
    return w.Take();
}

Decoded Decode(std::span<const std::uint8_t> bytes) {
    // Must come first, as the lines below index the header without further checks.
    if (bytes.size() < kHeaderSize) return Fail(DecodeError::TooShort);
    if (bytes[0] != kPacketMagic[0] || bytes[1] != kPacketMagic[1])
        return Fail(DecodeError::BadMagic);
    const std::uint8_t version = bytes[2];
    // Judged before the kind and the body, whose meaning holds only within one version. The
    // sender's version goes back with the error.
    if (version != kProtocolVersion) return Fail(DecodeError::OtherVersion, version);
    const std::uint8_t kind = bytes[3];
    if (kind < 1 || kind > kKinds) return Fail(DecodeError::UnknownKind, version);
    PacketReader r(bytes.subspan(kHeaderSize));
    Message message = ReadKind(kind - 1u, r, std::make_index_sequence<kKinds>());
    // Catches both a failure during the read and bytes left over. The partly read message is
    // dropped here and never reaches the caller.
    if (const DecodeError error = r.Finish(); error != DecodeError::None)
        return Fail(error, version);
    return Decoded{std::move(message), DecodeError::None, version};
}

// Gives string literals, which the caller must not free. The return after the switch answers for a
// value that is none of the enumerators.
const char* DecodeErrorName(DecodeError error) {
    switch (error) {
    case DecodeError::None:
        return "none";
    case DecodeError::TooShort:
        return "shorter than a header";
    case DecodeError::BadMagic:
        return "not a Space Battle packet";
    case DecodeError::OtherVersion:
        return "another protocol version";
    case DecodeError::UnknownKind:
        return "unknown kind";
    case DecodeError::BadSize:
        return "wrong size";
    case DecodeError::BadValue:
        return "value out of range";
    }
    return "unknown";
}

} // namespace net

#include "net/Packet.h"

#include <bit>
#include <cstddef>

namespace net {
namespace {

constexpr std::uint8_t kMagic[2] = {'S', 'B'};
constexpr std::size_t kHeaderSize = 4;

enum class Kind : std::uint8_t {
    Hello = 1,
    Welcome,
    Refuse,
    Roster,
    StartBattle,
    ReturnToMenu,
    Bundle,
    Digest,
    Drop,
    Goodbye,
    Trip,
};

class Writer {
  public:
    explicit Writer(Kind kind) {
        bytes_ = {kMagic[0], kMagic[1], kProtocolVersion, std::uint8_t(kind)};
    }
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) { Unsigned(value, 2); }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void U64(std::uint64_t value) { Unsigned(value, 8); }
    // Seven bits a byte, low first, the top bit saying more follow: ticks are small numbers.
    void Var(std::uint32_t value) {
        while (value >= 0x80) {
            bytes_.push_back(std::uint8_t(value | 0x80));
            value >>= 7;
        }
        bytes_.push_back(std::uint8_t(value));
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    void Unsigned(std::uint64_t value, int size) {
        for (int n = 0; n < size; ++n)
            bytes_.push_back(std::uint8_t(value >> (8 * n)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads the body; the caller has checked the exact size, so reads never run past the end.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> body) : body_(body) {}
    std::uint8_t U8() { return body_[at_++]; }
    std::uint16_t U16() { return std::uint16_t(Unsigned(2)); }
    std::uint32_t U32() { return std::uint32_t(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }

  private:
    std::uint64_t Unsigned(int size) {
        std::uint64_t value = 0;
        for (int n = 0; n < size; ++n)
            value |= std::uint64_t(body_[at_++]) << (8 * n);
        return value;
    }
    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
};

bool SeatsValid(std::uint8_t seats) {
    return seats != 0 && (seats & ~kAllSeats) == 0;
}
bool MachineValid(std::uint8_t machine) {
    return machine >= 1 && machine <= kMaxMachines;
}

// A bundle's run is stretches of equal ticks: a byte with the stretch's length and Escape, then
// one actions byte per seat in ascending order. Two stretches in a row always differ, so every
// run has one encoding.
constexpr std::uint8_t kEscapeBit = 0x80;
constexpr std::uint8_t kStretchMask = 0x3F;
constexpr int kMaxRuns = kPlayerCount;

bool SameTick(const TickCommand& a, const TickCommand& b, std::uint8_t seats) {
    if (a.Escape != b.Escape) return false;
    for (int seat = 0; seat < kPlayerCount; ++seat)
        if ((seats & (1u << seat)) && a.Players[std::size_t(seat)] != b.Players[std::size_t(seat)])
            return false;
    return true;
}

struct EncodeVisitor {
    std::vector<std::uint8_t> operator()(const Hello& m) const {
        Writer w(Kind::Hello);
        w.U8(m.seats);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Welcome& m) const {
        Writer w(Kind::Welcome);
        w.U8(m.machine);
        w.U8(m.seats);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Refuse& m) const {
        Writer w(Kind::Refuse);
        w.U8(std::uint8_t(m.reason));
        w.U8(m.hostVersion);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Roster& m) const {
        Writer w(Kind::Roster);
        w.U8(std::uint8_t(m.machines.size()));
        for (const RosterEntry& entry : m.machines) {
            w.U8(entry.machine);
            w.U8(entry.seats);
        }
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const StartBattle& m) const {
        Writer w(Kind::StartBattle);
        w.U16(m.battle);
        w.U8(m.seats);
        w.U32(m.randomState);
        w.U8(std::uint8_t(m.rules.size()));
        for (std::uint8_t byte : m.rules)
            w.U8(byte);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const ReturnToMenu& m) const {
        Writer w(Kind::ReturnToMenu);
        w.U16(m.battle);
        w.U8(std::uint8_t(m.reason));
        w.U32(m.tick);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Bundle& m) const {
        Writer w(Kind::Bundle);
        w.U16(m.battle);
        w.Var(m.held);
        w.Var(m.firstTick);
        w.U8(std::uint8_t(m.runs.size()));
        for (const SeatRun& run : m.runs) {
            w.U8(run.seats);
            w.U8(std::uint8_t(run.ticks.size()));
            // Keys are held for many ticks: each stretch of equal ticks goes once, with its length.
            for (std::size_t at = 0; at < run.ticks.size();) {
                std::size_t same = 1;
                while (at + same < run.ticks.size() &&
                       SameTick(run.ticks[at], run.ticks[at + same], run.seats))
                    ++same;
                const TickCommand& tick = run.ticks[at];
                w.U8(std::uint8_t(same | (tick.Escape ? kEscapeBit : 0)));
                for (int seat = 0; seat < kPlayerCount; ++seat)
                    if (run.seats & (1u << seat)) w.U8(tick.Players[std::size_t(seat)].Actions);
                at += same;
            }
        }
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Digest& m) const {
        Writer w(Kind::Digest);
        w.U16(m.battle);
        w.U32(m.tick);
        w.U64(m.digest);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Drop& m) const {
        Writer w(Kind::Drop);
        w.U16(m.battle);
        w.U8(m.seats);
        w.U32(m.fromTick);
        return w.Take();
    }
    std::vector<std::uint8_t> operator()(const Goodbye&) const {
        return Writer(Kind::Goodbye).Take();
    }
    std::vector<std::uint8_t> operator()(const Trip& m) const {
        Writer w(Kind::Trip);
        w.U16(m.othersRoundTripMs);
        return w.Take();
    }
};

Decoded Fail(DecodeError error, std::uint8_t version = 0) {
    return Decoded{std::nullopt, error, version};
}

// The fixed body size of each kind, or 0 for the two whose size follows from a count.
std::size_t FixedBodySize(Kind kind) {
    switch (kind) {
    case Kind::Hello:
        return 1;
    case Kind::Welcome:
        return 2;
    case Kind::Refuse:
        return 2;
    case Kind::ReturnToMenu:
        return 7;
    case Kind::Digest:
        return 14;
    case Kind::Drop:
        return 7;
    case Kind::Goodbye:
        return 0;
    case Kind::Trip:
        return 2;
    case Kind::Roster:
    case Kind::Bundle:
    case Kind::StartBattle:
        return 0;
    }
    return 0;
}

std::optional<Message> DecodeRoster(std::span<const std::uint8_t> body, DecodeError& error) {
    error = DecodeError::BadSize;
    if (body.empty()) return std::nullopt;
    const std::size_t count = body[0];
    if (body.size() != 1 + 2 * count) return std::nullopt;
    error = DecodeError::BadValue;
    if (count < 1 || count > kMaxMachines) return std::nullopt;
    Reader r(body.subspan(1));
    Roster roster;
    std::uint8_t machinesSeen = 0;
    std::uint8_t seatsSeen = 0;
    for (std::size_t n = 0; n < count; ++n) {
        RosterEntry entry{r.U8(), r.U8()};
        // A machine may hold no seat (it joined when all were taken), but never one another has.
        if (!MachineValid(entry.machine) || (entry.seats & ~kAllSeats) != 0) return std::nullopt;
        const std::uint8_t machineBit = std::uint8_t(1u << entry.machine);
        if ((machinesSeen & machineBit) != 0 || (seatsSeen & entry.seats) != 0) return std::nullopt;
        machinesSeen |= machineBit;
        seatsSeen |= entry.seats;
        roster.machines.push_back(entry);
    }
    error = DecodeError::None;
    return roster;
}

// Reads a body whose size follows from what it holds; every read says whether the bytes were
// there.
class CheckedReader {
  public:
    explicit CheckedReader(std::span<const std::uint8_t> body) : body_(body) {}
    bool U8(std::uint8_t& value) {
        if (at_ >= body_.size()) return false;
        value = body_[at_++];
        return true;
    }
    bool U16(std::uint16_t& value) { return Unsigned(value, 2); }
    // A Var() of the writer: cut short is a size error; a needless last zero byte or more than
    // 32 bits, a value error (so that each number has one encoding).
    DecodeError Var(std::uint32_t& value) {
        std::uint64_t read = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t byte = 0;
            if (!U8(byte)) return DecodeError::BadSize;
            read |= std::uint64_t(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                if ((byte == 0 && shift > 0) || read > UINT32_MAX) return DecodeError::BadValue;
                value = std::uint32_t(read);
                return DecodeError::None;
            }
            if (shift >= 28) return DecodeError::BadValue;
        }
    }
    bool AtEnd() const { return at_ == body_.size(); }

  private:
    template <typename T> bool Unsigned(T& value, std::size_t size) {
        if (body_.size() - at_ < size) return false;
        std::uint64_t read = 0;
        for (std::size_t n = 0; n < size; ++n)
            read |= std::uint64_t(body_[at_++]) << (8 * n);
        value = T(read);
        return true;
    }
    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
};

// One run of a bundle; `error` says why not when it fails.
std::optional<SeatRun> DecodeRun(CheckedReader& r, std::uint32_t firstTick, std::uint8_t seatsSeen,
                                 DecodeError& error) {
    SeatRun run;
    std::uint8_t count = 0;
    error = DecodeError::BadSize;
    if (!r.U8(run.seats) || !r.U8(count)) return std::nullopt;
    error = DecodeError::BadValue;
    if (!SeatsValid(run.seats) || (run.seats & seatsSeen) != 0 || count < 1 ||
        count > kMaxTicksPerPacket || std::uint64_t(firstTick) + count - 1 > UINT32_MAX)
        return std::nullopt;
    while (run.ticks.size() < count) {
        std::uint8_t stretch = 0;
        error = DecodeError::BadSize;
        if (!r.U8(stretch)) return std::nullopt;
        TickCommand tick;
        tick.Escape = (stretch & kEscapeBit) != 0;
        const std::size_t length = stretch & kStretchMask;
        for (int seat = 0; seat < kPlayerCount; ++seat) {
            if ((run.seats & (1u << seat)) == 0) continue;
            error = DecodeError::BadSize;
            if (!r.U8(tick.Players[std::size_t(seat)].Actions)) return std::nullopt;
            error = DecodeError::BadValue;
            if ((tick.Players[std::size_t(seat)].Actions & ~kAllShipActions) != 0)
                return std::nullopt;
        }
        error = DecodeError::BadValue;
        if ((stretch & ~(kEscapeBit | kStretchMask)) != 0 || length < 1 ||
            run.ticks.size() + length > count)
            return std::nullopt;
        if (!run.ticks.empty() && SameTick(run.ticks.back(), tick, run.seats)) return std::nullopt;
        run.ticks.insert(run.ticks.end(), length, tick);
    }
    error = DecodeError::None;
    return run;
}

std::optional<Message> DecodeBundle(std::span<const std::uint8_t> body, DecodeError& error) {
    CheckedReader r(body);
    Bundle bundle;
    std::uint8_t runs = 0;
    error = DecodeError::BadSize;
    if (!r.U16(bundle.battle)) return std::nullopt;
    if ((error = r.Var(bundle.held)) != DecodeError::None) return std::nullopt;
    if ((error = r.Var(bundle.firstTick)) != DecodeError::None) return std::nullopt;
    error = DecodeError::BadSize;
    if (!r.U8(runs)) return std::nullopt;
    error = DecodeError::BadValue;
    if (runs > kMaxRuns) return std::nullopt;
    std::uint8_t seatsSeen = 0;
    for (std::uint8_t n = 0; n < runs; ++n) {
        std::optional<SeatRun> run = DecodeRun(r, bundle.firstTick, seatsSeen, error);
        if (!run) return std::nullopt;
        seatsSeen |= run->seats;
        bundle.runs.push_back(std::move(*run));
    }
    error = DecodeError::BadSize;
    if (!r.AtEnd()) return std::nullopt;
    error = DecodeError::None;
    return bundle;
}

std::optional<Message> DecodeStart(std::span<const std::uint8_t> body, DecodeError& error) {
    error = DecodeError::BadSize;
    if (body.size() < 8 || body.size() != 8 + std::size_t(body[7])) return std::nullopt;
    error = DecodeError::BadValue;
    if (body[7] > kMaxRulesBytes) return std::nullopt;
    Reader r(body);
    StartBattle m;
    m.battle = r.U16();
    m.seats = r.U8();
    m.randomState = r.U32();
    m.rules.resize(r.U8());
    for (std::uint8_t& byte : m.rules)
        byte = r.U8();
    if (!SeatsValid(m.seats)) return std::nullopt;
    error = DecodeError::None;
    return m;
}

std::optional<Message> DecodeFixed(Kind kind, Reader r) {
    switch (kind) {
    case Kind::Hello: {
        const Hello m{r.U8()};
        if ((m.seats & ~kAllSeats) != 0) return std::nullopt;
        return m;
    }
    case Kind::Welcome: {
        const Welcome m{r.U8(), r.U8()};
        // The host is machine 1 and welcomes only others.
        if (!MachineValid(m.machine) || m.machine == 1 || (m.seats & ~kAllSeats) != 0)
            return std::nullopt;
        return m;
    }
    case Kind::Refuse: {
        const std::uint8_t reason = r.U8();
        if (reason < 1 || reason > 3) return std::nullopt;
        return Refuse{RefuseReason(reason), r.U8()};
    }
    case Kind::ReturnToMenu: {
        ReturnToMenu m;
        m.battle = r.U16();
        const std::uint8_t reason = r.U8();
        if (reason < 1 || reason > 2) return std::nullopt;
        m.reason = StopReason(reason);
        m.tick = r.U32();
        return m;
    }
    case Kind::Digest: {
        Digest m;
        m.battle = r.U16();
        m.tick = r.U32();
        m.digest = r.U64();
        return m;
    }
    case Kind::Drop: {
        Drop m;
        m.battle = r.U16();
        m.seats = r.U8();
        m.fromTick = r.U32();
        if (!SeatsValid(m.seats)) return std::nullopt;
        return m;
    }
    case Kind::Goodbye:
        return Goodbye{};
    case Kind::Trip:
        return Trip{r.U16()};
    case Kind::Roster:
    case Kind::Bundle:
    case Kind::StartBattle:
        break;
    }
    return std::nullopt;
}

} // namespace

int SeatCount(std::uint8_t seats) {
    return std::popcount(unsigned(seats & kAllSeats));
}

Commands RunCommands(const Bundle& bundle, const SeatRun& run) {
    return Commands{bundle.battle, run.seats, bundle.firstTick, run.ticks};
}

std::vector<std::uint8_t> Encode(const Message& message) {
    return std::visit(EncodeVisitor{}, message);
}

Decoded Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return Fail(DecodeError::TooShort);
    if (bytes[0] != kMagic[0] || bytes[1] != kMagic[1]) return Fail(DecodeError::BadMagic);
    const std::uint8_t version = bytes[2];
    if (version != kProtocolVersion) return Fail(DecodeError::OtherVersion, version);
    const std::uint8_t kindByte = bytes[3];
    if (kindByte < std::uint8_t(Kind::Hello) || kindByte > std::uint8_t(Kind::Trip))
        return Fail(DecodeError::UnknownKind, version);
    const Kind kind = Kind(kindByte);
    const std::span<const std::uint8_t> body = bytes.subspan(kHeaderSize);

    DecodeError error = DecodeError::None;
    std::optional<Message> message;
    if (kind == Kind::Roster) {
        message = DecodeRoster(body, error);
    } else if (kind == Kind::Bundle) {
        message = DecodeBundle(body, error);
    } else if (kind == Kind::StartBattle) {
        message = DecodeStart(body, error);
    } else if (body.size() != FixedBodySize(kind)) {
        error = DecodeError::BadSize;
    } else {
        message = DecodeFixed(kind, Reader(body));
        if (!message) error = DecodeError::BadValue;
    }
    if (!message) return Fail(error, version);
    return Decoded{std::move(message), DecodeError::None, version};
}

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

// The session's packets: every message survives its own bytes, and nothing else gets through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "net/Packet.h"

using namespace net;

namespace {

// Players are filled in seat order, so p1 sits at index 0 and answers to seat bit 0, and p3
// answers to 0b0100. The action bytes are stored as given, with no mask, so a caller that wants a
// message to survive a round trip has to keep them within kAllShipActions.
TickCommand Command(std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4,
                    bool escape) {
    TickCommand command;
    command.Players = {ShipCommand{p1}, ShipCommand{p2}, ShipCommand{p3}, ShipCommand{p4}};
    command.Escape = escape;
    return command;
}

// The array has no initial values of its own; fill sets each of its bytes before it is returned.
template <std::size_t Size> std::array<std::uint8_t, Size> Filled(std::uint8_t byte) {
    std::array<std::uint8_t, Size> bytes;
    bytes.fill(byte);
    return bytes;
}

// Hand-picked messages at the edges of their ranges. Four tests walk this list, so an entry added
// here is also cut short, lengthened, given other versions and changed bit by bit. Each entry must
// be in the form Decode gives back: a bundle without runs has firstTick 0, and players outside a
// run's seats have no actions. Otherwise the comparison after decoding fails.
std::vector<Message> EveryKind() {
    // The worst case for the run encoding: the first and third player's keys change each tick,
    // from (0, 31) to (1, 30) and so on, so no tick equals the one before it and nothing can be
    // folded into a stretch.
    SeatRun changing{0b0101, {}};
    for (int n = 0; n < kMaxTicksPerPacket; ++n)
        changing.ticks.push_back(
            Command(std::uint8_t(n % 32), 0, std::uint8_t(31 - n % 32), 0, n == 5));
    // The opposite case: the fourth player holds the same keys throughout, so the ticks fold
    // together.
    SeatRun held{0b1000, std::vector<TickCommand>(kMaxTicksPerPacket, Command(0, 0, 0, 9, false))};
    // Escape counts when ticks are compared, so setting it at index 31 ends the stretch of 31
    // equal ticks and leaves one tick on its own. The index relies on kMaxTicksPerPacket being at
    // least 32.
    held.ticks[31].Escape = true;
    // A bundle's numbers are battle, held and firstTick, in that order. One bundle has held at
    // UINT32_MAX and its runs at 0, the farthest the start can lie behind held; another starts far
    // ahead of it. Runs that begin at UINT32_MAX - 31 end exactly on the last tick when they are
    // 32 long, since UINT32_MAX - 31 + 32 - 1 is UINT32_MAX. One tick more would be refused.
    return {
        Hello{0},
        Hello{0b1010},
        Welcome{2, 0b1010, MakeSecret(0), 0},
        Welcome{4, 0, MakeSecret(0xFFFFFFFF), 65535},
        Refuse{RefuseReason::VersionMismatch, 1},
        Refuse{RefuseReason::SeatTaken, 9},
        Roster{{{1, 0b0101}}},
        Roster{{{1, 0b0001}, {3, 0b0010}, {2, 0b0100}, {4, 0b1000}}},
        StartBattle{3, 0b1111, 0xDEADBEEF, {}},
        StartBattle{1, 0b0001, 0, {7}},
        StartBattle{65535, 0b1010, 1, std::vector<std::uint8_t>(kMaxRulesBytes, 0xFF)},
        ReturnToMenu{65535, StopReason::Desync, 4000000000u},
        Bundle{1, 0, 0, {}},
        Bundle{1, UINT32_MAX, 0, {{0b1111, {Command(31, 1, 2, 4, true)}}}},
        Bundle{9, 4, 12, {{0b0010, {Command(0, 17, 0, 0, false), Command(0, 3, 0, 0, true)}}}},
        Bundle{
            65535, 1000, UINT32_MAX - 31, {changing, held, {0b0010, {Command(0, 1, 0, 0, false)}}}},
        Digest{2, 123456, 0x0123456789ABCDEFull},
        Drop{2, 0b1010, 77},
        Goodbye{},
        Goodbye{1, 0},
        Goodbye{65535, UINT32_MAX},
        Trip{0},
        Trip{65535},
        Refuse{RefuseReason::WrongPassword, kProtocolVersion},
        Challenge{},
        Challenge{Filled<kSaltBytes>(0xA5), Filled<kNonceBytes>(0xFF)},
        Proof{},
        Proof{Filled<kProofBytes>(0x5A)},
        Hello{0, true},
        Hello{0b0101, false, true},
        Welcome{kFirstWatcher, 0, MakeSecret(7), 0},
        Welcome{kFirstWatcher + kMaxWatchers - 1, 0, MakeSecret(7), 3},
        Snapshot{1, 0, {0}},
        Snapshot{65535, UINT32_MAX, std::vector<std::uint8_t>(kMaxSnapshotBytes, 0xEE)},
        Watched{1, 0, {Command(0, 0, 0, 0, false)}},
        Rejoin{3, 400},
        Rejoin{65535, UINT32_MAX},
        Reopen{3, 0b1010, 1000},
        Reopen{65535, 0b0001, UINT32_MAX},
        BattleOver{1, 1},
        BattleOver{65535, UINT32_MAX},
        Watched{65535, UINT32_MAX - 31,
                std::vector<TickCommand>(kMaxTicksPerPacket, Command(31, 1, 2, 4, true))},
    };
}

// Taking ints lets characters, constants and sums such as v + 1 stand in one list without
// narrowing errors. The cast keeps the low eight bits, so a value above 255 would wrap silently.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(std::uint8_t(v));
    return bytes;
}

// A packet of this version: the header, then `body`.
std::vector<std::uint8_t> Packet(int kind, std::initializer_list<int> body) {
    // Four bytes come before the body: two of magic, the version and the kind. Kinds on the wire
    // count from 1, one more than the message's index in the variant: Hello has index 0 and is
    // kind 1, BattleOver has index 17 and is kind 18.
    std::vector<std::uint8_t> bytes = Bytes({'S', 'B', kProtocolVersion, kind});
    for (int v : body)
        bytes.push_back(std::uint8_t(v));
    return bytes;
}

// A packet of this version whose body is `size` bytes.
std::vector<std::uint8_t> Sized(int kind, std::size_t size) {
    std::vector<std::uint8_t> bytes = Bytes({'S', 'B', kProtocolVersion, kind});
    // Only the added bytes get 0x11; the four of the header stay as they are. The filler's value
    // plays no part, as the cases built with this are refused for their length.
    bytes.resize(bytes.size() + size, 0x11);
    return bytes;
}

// Random messages of every kind, each one this version may send: keys held for a few ticks
// or changing every tick, ticks near 0 and near the top, runs short and full.
class RandomMessages {
  public:
    // The seed fixes the whole sequence of draws, so a failure that names its seed can be run
    // again. The standard leaves the algorithm of uniform_int_distribution open, so another
    // standard library may make other messages from the same seed. Adding or removing one draw
    // shifts everything drawn after it.
    explicit RandomMessages(unsigned seed) : random_(seed) {}

    // Takes the index in the variant, not the kind on the wire. Watched, index 14, has no case of
    // its own and comes from the default. A kind added to the variant would land there too and
    // yield a Watched, which the caller's check of the index catches.
    Message Next(std::size_t kind) {
        switch (kind) {
        case 0:
            // One hello in four is a watcher's, and that one may claim no seats: a body of 0x81 is
            // refused.
            if (Between(0, 3) == 0) return Hello{0, true};
            {
                const std::uint8_t seats = Seats(true);
                // The last flag needs at least one seat, since a body of 0x40 alone is refused.
                // With no seats the && stops early and no number is drawn for it.
                return Hello{seats, false, seats != 0 && Between(0, 1) == 1};
            }
        case 1:
            // One welcome in four goes to a watcher. Its number comes from the watchers' own
            // range, and its seats must be 0 or Decode refuses it.
            if (Between(0, 3) == 0)
                return Welcome{
                    std::uint8_t(Between(kFirstWatcher, kFirstWatcher + kMaxWatchers - 1)), 0,
                    MakeSecret(std::uint32_t(Between(0, 0x7FFFFFFF))), 0};
            // Machine numbers start at 2, because 1 is the host and a welcome to it is refused.
            // Between works in int and stops at 0x7FFFFFFF; doubling as an unsigned number and
            // adding 1 reaches up to 0xFFFFFFFF without wrapping, so high bits get set here too.
            return Welcome{std::uint8_t(Between(2, kMaxMachines)), Seats(true),
                           MakeSecret(std::uint32_t(Between(0, 0x7FFFFFFF)) * 2 + 1),
                           std::uint16_t(Between(0, 65535))};
        case 2:
            // Reasons 1 to 4 are the ones Decode takes; 0 and 5 are both refused.
            return Refuse{RefuseReason(Between(1, 4)), std::uint8_t(Between(0, 255))};
        case 3:
            return NextRoster();
        case 4: {
            // A start must name at least one seat, hence Seats(false). Values inside braces are
            // evaluated from left to right, so the battle, the seats and the generator's number
            // are drawn in that order with any compiler.
            StartBattle m{
                std::uint16_t(Between(0, 65535)), Seats(false), std::uint32_t(random_()), {}};
            // Both ends can come up: no rules at all, and exactly kMaxRulesBytes of them.
            m.rules.resize(std::size_t(Between(0, int(kMaxRulesBytes))));
            for (std::uint8_t& byte : m.rules)
                byte = std::uint8_t(Between(0, 255));
            return m;
        }
        case 5:
            return ReturnToMenu{std::uint16_t(Between(0, 65535)), StopReason(Between(1, 2)),
                                Tick()};
        case 6:
            return NextBundle();
        case 7:
            // One draw gives 32 bits, so two are joined. The cast has to come before the shift, or
            // the upper half could be shifted out of a 32-bit type.
            return Digest{std::uint16_t(Between(0, 65535)), Tick(),
                          (std::uint64_t(random_()) << 32) | random_()};
        case 8:
            return Drop{std::uint16_t(Between(0, 65535)), Seats(false), Tick()};
        case 9: {
            // Ticks run are named only with a battle.
            const std::uint16_t battle = std::uint16_t(Between(0, 3) == 0 ? 0 : Between(1, 65535));
            return Goodbye{battle, battle == 0 ? 0 : Tick()};
        }
        case 10:
            return Trip{std::uint16_t(Between(0, 65535))};
        case 11: {
            Challenge m;
            RandomBytes(m.salt);
            RandomBytes(m.nonce);
            return m;
        }
        case 12: {
            Proof m;
            RandomBytes(m.mac);
            return m;
        }
        case 13: {
            Snapshot m{std::uint16_t(Between(0, 65535)), Tick(), {}};
            // A snapshot must hold at least one byte. Lengths up to 300 fall on both sides of 128,
            // where the size written ahead of the state grows from one byte to two. The caller
            // decodes each shorter cut of the packet as well, so the work grows with the square of
            // the length.
            m.state.resize(std::size_t(Between(1, 300)));
            for (std::uint8_t& byte : m.state)
                byte = std::uint8_t(Between(0, 255));
            return m;
        }
        case 15:
            return Rejoin{std::uint16_t(Between(0, 65535)), Tick()};
        case 16:
            return Reopen{std::uint16_t(Between(0, 65535)), Seats(false), Tick()};
        case 17:
            // Battle 0 and an end at tick 0 are both refused, so both values start at 1. The
            // template argument is spelled out because Tick() and the literal 1 have different
            // types, and std::max could not deduce one from them.
            return BattleOver{std::uint16_t(Between(1, 65535)), std::max<std::uint32_t>(Tick(), 1)};
        default: {
            Watched m{std::uint16_t(Between(0, 65535)), Tick(), {}};
            // How many ticks fit from firstTick up to the last one, capped at a packet's limit.
            // With firstTick at UINT32_MAX - 5 that is 6, and at UINT32_MAX it is 1. The sum is
            // done in 64 bits because for firstTick 0 it is 2^32, which would wrap to 0 in 32 bits
            // and leave no room at all.
            const std::size_t room = std::size_t(std::min<std::uint64_t>(
                kMaxTicksPerPacket, std::uint64_t(UINT32_MAX) - m.firstTick + 1));
            m.ticks.resize(std::size_t(Between(1, int(room))));
            // A watched tick carries a byte for each of the four players, so all of them get
            // random keys here, unlike in a bundle's run.
            for (TickCommand& tick : m.ticks) {
                for (ShipCommand& player : tick.Players)
                    player.Actions = std::uint8_t(Between(0, kAllShipActions));
                tick.Escape = Between(0, 9) == 0;
            }
            return m;
        }
        }
    }

  private:
    template <std::size_t Size> void RandomBytes(std::array<std::uint8_t, Size>& bytes) {
        for (std::uint8_t& byte : bytes)
            byte = std::uint8_t(Between(0, 255));
    }
    // Both ends are included. A new distribution is made for each call, so nothing is kept between
    // calls except the state of random_.
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    // A seat mask from 0 or from 1 up to all seats. Messages that must name a seat, such as Drop,
    // Reopen and StartBattle, pass false.
    std::uint8_t Seats(bool noneToo) { return std::uint8_t(Between(noneToo ? 0 : 1, kAllSeats)); }
    // Small ticks, large ones and the very last.
    std::uint32_t Tick() {
        // A quarter of the ticks are at most 200, a quarter lie within 40 of UINT32_MAX, and half
        // fall anywhere. Plain random numbers would hardly ever come close enough to the top to
        // shorten a run.
        switch (Between(0, 3)) {
        case 0:
            return std::uint32_t(Between(0, 200));
        case 1:
            return UINT32_MAX - std::uint32_t(Between(0, 40));
        default:
            return std::uint32_t(random_());
        }
    }
    Roster NextRoster() {
        Roster roster;
        int machines[kMaxMachines] = {1, 2, 3, 4};
        // The shuffle begins at the second entry, so machine 1 stays first and the others follow
        // in any order. The numbers remain distinct, as a roster that names a machine twice is
        // refused.
        std::shuffle(machines + 1, machines + kMaxMachines, random_);
        std::uint8_t free = kAllSeats;
        // The limit is drawn anew on each pass. The first pass always runs, since 0 is below any
        // draw, so the roster is never empty; a second entry follows in 3 cases of 4, a third in 2
        // of 4 and a fourth in 1 of 4. Short rosters are therefore more common than full ones.
        for (int n = 0; n < Between(1, kMaxMachines); ++n) {
            // Masking with the seats still free keeps a seat from being given twice. If the first
            // machine took 0b0101, a draw of 0b0110 leaves 0b0010 for the next. A machine may end
            // up with no seats, which a roster allows.
            const std::uint8_t seats = std::uint8_t(Seats(true) & free);
            free &= std::uint8_t(~seats);
            roster.machines.push_back({std::uint8_t(machines[n]), seats});
        }
        return roster;
    }
    Bundle NextBundle() {
        // firstTick stays 0 unless runs follow. A bundle without runs doesn't carry its start, so
        // any other value would be lost and the decoded message would differ.
        Bundle bundle{std::uint16_t(Between(0, 65535)), Tick(), 0, {}};
        std::uint8_t free = kAllSeats;
        const int runs = Between(0, kMaxMachines);
        if (runs > 0) {
            // Where the runs start is mostly near `held`, now and then anywhere.
            const std::int64_t near = std::int64_t(bundle.held) + Between(-40, 40);
            // The sum is made in 64 bits so that a start below 0 or above UINT32_MAX shows up as
            // such instead of wrapping. Those fall back to any tick: with held at 10 and a draw of
            // -40, near is -30 and Tick() is used.
            bundle.firstTick = Between(0, 4) == 0 || near < 0 || near > std::int64_t(UINT32_MAX)
                                   ? Tick()
                                   : std::uint32_t(near);
        }
        // Has to come after firstTick is settled, since all the runs of a bundle start there and
        // none may pass the last tick.
        const std::size_t room = std::size_t(std::min<std::uint64_t>(
            kMaxTicksPerPacket, std::uint64_t(UINT32_MAX) - bundle.firstTick + 1));
        for (int n = 0; n < runs && free != 0; ++n) {
            const std::uint8_t seats = std::uint8_t(Seats(false) & free);
            // A run without seats is refused by Decode, so a draw that hits only taken seats is
            // dropped. The pass still counts, so a bundle can hold fewer runs than were drawn. The
            // first pass always yields a run, as all seats are free then.
            if (seats == 0) continue;
            free &= std::uint8_t(~seats);
            SeatRun run{seats, {}};
            const int changeOneIn = Between(1, 8); // 1: every tick changes
            TickCommand tick;
            const std::size_t count = std::size_t(Between(1, int(room)));
            while (run.ticks.size() < count) {
                // The first tick always gets drawn keys. After that the old tick is repeated
                // unless the draw hits, so a large changeOneIn gives long stretches of equal ticks
                // and 1 draws anew each time.
                if (run.ticks.empty() || Between(1, changeOneIn) == 1) {
                    // Players outside the run's seats are set to 0. Their keys are not sent and
                    // come back as 0, so anything else would make the comparison fail.
                    for (int seat = 0; seat < kPlayerCount; ++seat)
                        tick.Players[std::size_t(seat)].Actions =
                            (seats & (1u << seat)) ? std::uint8_t(Between(0, kAllShipActions)) : 0;
                    tick.Escape = Between(0, 9) == 0;
                }
                run.ticks.push_back(tick);
            }
            bundle.runs.push_back(std::move(run));
        }
        if (bundle.runs.empty()) bundle.firstTick = 0;
        return bundle;
    }

    // All randomness comes from this one generator, so the order of calls to Next is part of what
    // a seed stands for.
    std::mt19937 random_;
};

} // namespace

// The ASSERTs must come before the dereference: a refused packet has no message to compare. The
// kind printed is the variant's index, one below the kind on the wire.
TEST(NetPacket, EveryKindDecodesToWhatWasEncoded) {
    for (const Message& message : EveryKind()) {
        const std::vector<std::uint8_t> bytes = Encode(message);
        const Decoded decoded = Decode(bytes);
        ASSERT_EQ(decoded.error, DecodeError::None) << "kind " << message.index();
        ASSERT_TRUE(decoded.message);
        EXPECT_EQ(*decoded.message, message) << "kind " << message.index();
        EXPECT_EQ(decoded.version, kProtocolVersion);
    }
}

TEST(NetPacket, RandomMessagesOfEveryKindComeBackWholeAndOnlyWhole) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomMessages random(seed);
        // The count comes from the variant itself, so a kind added there is asked for without a
        // change here.
        for (std::size_t kind = 0; kind < std::variant_size_v<Message>; ++kind) {
            for (int n = 0; n < 50; ++n) {
                const Message message = random.Next(kind);
                ASSERT_EQ(message.index(), kind);
                const std::vector<std::uint8_t> bytes = Encode(message);
                const Decoded decoded = Decode(bytes);
                ASSERT_EQ(decoded.error, DecodeError::None)
                    << "seed " << seed << " kind " << kind << ": "
                    << DecodeErrorName(decoded.error);
                ASSERT_EQ(*decoded.message, message) << "seed " << seed << " kind " << kind;
                // Cut short anywhere, or with a byte more, the packet is refused.
                for (std::size_t size = 0; size < bytes.size(); ++size)
                    ASSERT_FALSE(Decode(std::span(bytes).first(size)).message)
                        << "seed " << seed << " kind " << kind << " cut to " << size;
                std::vector<std::uint8_t> longer = bytes;
                // The extra byte takes the values 0 to 49 over the passes, and each must be
                // refused for size. A body with runs, rules or a state of varying length has to
                // account for exactly its own bytes, too.
                longer.push_back(std::uint8_t(n));
                ASSERT_EQ(Decode(longer).error, DecodeError::BadSize)
                    << "seed " << seed << " kind " << kind;
            }
        }
    }
}

TEST(NetPacket, TheVersionIsTheEncodersAndOnlyThisOneIsTaken) {
    for (const Message& message : EveryKind()) {
        // The two neighbours of this version and both ends of a byte. This relies on
        // kProtocolVersion being neither 0 nor 255, as one of the four would then be the current
        // version and decode.
        for (const std::uint8_t version : {std::uint8_t(0), std::uint8_t(kProtocolVersion - 1),
                                           std::uint8_t(kProtocolVersion + 1), std::uint8_t(255)}) {
            const std::vector<std::uint8_t> bytes = Encode(message, version);
            EXPECT_EQ(bytes[2], version);
            // The bodies are all good ones, so the version alone causes the refusal. It is still
            // handed back, which lets a caller tell which version the other side speaks.
            const Decoded decoded = Decode(bytes);
            EXPECT_FALSE(decoded.message);
            EXPECT_EQ(decoded.error, DecodeError::OtherVersion);
            EXPECT_EQ(decoded.version, version) << "the other version is reported";
        }
        EXPECT_EQ(Encode(message, kProtocolVersion), Encode(message));
    }
}

TEST(NetPacket, BundlesCarryOnlyTheRunsSeatsAndHeldKeysOnce) {
    // Actions of seats outside a run are not on the wire at all.
    const Bundle sent{1, 3, 5, {{0b0100, {Command(31, 31, 9, 31, false)}}}};
    const Decoded decoded = Decode(Encode(sent));
    ASSERT_TRUE(decoded.message);
    EXPECT_EQ(std::get<Bundle>(*decoded.message).runs[0].ticks[0], Command(0, 0, 9, 0, false));
    // The header (4), battle, held, run count and where the runs start as its distance from
    // held (a byte each here), then per run a byte of seats and length, and its stretches of
    // equal ticks: a byte per seat, and a length byte when longer than one tick.
    TickCommand noEscape = Command(0, 0, 9, 0, false);
    // Differs from noEscape in the flag alone, to show that Escape is enough to part two ticks
    // with the same keys.
    TickCommand escape = Command(0, 0, 9, 0, true);
    // A run's first byte has the seats in its low half and the tick count less one in its high
    // half; 15 there means the count follows in a byte of its own. The first seat's byte has 0x80
    // set when a stretch length follows. So 15 ticks of key 9 for seat bit 0b0100 are E4 89 0F,
    // three bytes, and 32 ticks are F4 20 89 20, four. The 8 in each sum is what comes before the
    // run.
    struct Case {
        const char* what;
        std::vector<TickCommand> ticks;
        std::size_t size;
    } const cases[] = {
        {"one tick", {noEscape}, 8 + 1 + 1},
        {"a key held 15 ticks", std::vector<TickCommand>(15, noEscape), 8 + 1 + 2},
        {"a key held 32 ticks", std::vector<TickCommand>(32, noEscape), 8 + 2 + 2},
        {"then let go", {noEscape, noEscape, Command(0, 0, 0, 0, false)}, 8 + 1 + 2 + 1},
        {"Escape parts a stretch", {noEscape, escape, noEscape}, 8 + 1 + 3},
        {"a change every tick",
         {Command(0, 0, 1, 0, false), Command(0, 0, 2, 0, false), Command(0, 0, 3, 0, false),
          Command(0, 0, 4, 0, false)},
         8 + 1 + 4},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = Encode(Bundle{1, 3, 5, {{0b0100, c.ticks}}});
        EXPECT_EQ(bytes.size(), c.size) << c.what;
        const Decoded back = Decode(bytes);
        ASSERT_TRUE(back.message) << c.what;
        EXPECT_EQ(std::get<Bundle>(*back.message).runs[0].ticks, c.ticks) << c.what;
    }
}

// The sum is 4 bytes of header, 1 for the battle, 3 for held, 1 for the run count, 1 for the start
// and 3 times 2 for the runs. Held takes three bytes because 100000 lies between 2^14 and 2^21 and
// each byte carries seven bits. The start takes one because only its distance from held is sent,
// which is 1 here.
TEST(NetPacket, TheHostsBundleForATickOfFourMachinesIsSixteenBytes) {
    // Late in a long battle the host passes a joined machine one new tick of each of the
    // other three machines' players: each run is two bytes, whatever their keys.
    for (std::uint8_t keys = 0; keys <= kAllShipActions; ++keys) {
        // The third player gets the keys the others don't have, so each pass mixes different
        // bytes. ~keys is an int with its high bits set, and the mask brings it back within the
        // known actions.
        const Bundle bundle{
            2,
            100000,
            100001,
            {{0b0001, {Command(keys, 0, 0, 0, false)}},
             {0b0100, {Command(0, 0, std::uint8_t(~keys & kAllShipActions), 0, true)}},
             {0b1000, {Command(0, 0, 0, keys, false)}}}};
        const std::vector<std::uint8_t> bytes = Encode(bundle);
        // The cast prints the keys as a number; a uint8_t would be printed as a character.
        EXPECT_EQ(bytes.size(), 16u) << int(keys);
        const Decoded back = Decode(bytes);
        ASSERT_TRUE(back.message);
        EXPECT_EQ(std::get<Bundle>(*back.message), bundle);
    }
}

TEST(NetPacket, EveryCutShortPacketIsRefused) {
    for (const Message& message : EveryKind()) {
        const std::vector<std::uint8_t> bytes = Encode(message);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            // Which error comes back isn't fixed here, because it depends on the place of the cut:
            // fewer than the four bytes of the header give TooShort, while a cut in the body can
            // give BadSize.
            const Decoded decoded = Decode(std::span(bytes).first(size));
            EXPECT_FALSE(decoded.message) << "kind " << message.index() << " cut to " << size;
            EXPECT_NE(decoded.error, DecodeError::None);
        }
        std::vector<std::uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_EQ(Decode(longer).error, DecodeError::BadSize) << "kind " << message.index();
    }
}

TEST(NetPacket, ChangedBytesAreRefusedOrDecodeToTheirOwnEncoding) {
    // Strict decoding means one encoding per message: whatever a flipped bit lets through must
    // encode back to exactly the bytes received.
    for (const Message& message : EveryKind()) {
        const std::vector<std::uint8_t> bytes = Encode(message);
        // Each bit is flipped alone on a fresh copy, so a packet of 6 bytes is tried in 48 forms.
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::vector<std::uint8_t> changed = bytes;
                changed[at] ^= std::uint8_t(1u << bit);
                const Decoded decoded = Decode(changed);
                // A refusal is a fine outcome and is passed over. Many changes do get through:
                // flipping bit 1 of the kind turns BattleOver, 18, into Rejoin, 16, whose body is
                // also a battle and a tick.
                if (decoded.message) {
                    // Encode writes this version, which is no obstacle, as a change to the version
                    // byte is refused earlier. A mismatch here means that Decode took a second
                    // spelling of some message, for example a needless zero byte in a number or a
                    // length written out for a single tick.
                    EXPECT_EQ(Encode(*decoded.message), changed);
                }
            }
        }
    }
}

TEST(NetPacket, MalformedPacketsAreRefusedWithTheirReason) {
    // Each entry expects one exact error, so the table also fixes the order of the checks. A
    // bundle of five runs ends right after its count and still expects BadValue, not BadSize: the
    // count is judged before the start is read. A new entry should be wrong in one way only, or
    // its result hangs on that order.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    const int v = kProtocolVersion;
    // A bundle's battle, held and start use seven bits a byte, lowest first, with the top bit set
    // when more follow. FF FF 04 is 127 + 127 * 128 + 4 * 16384 = 81919, too big for a battle; FF
    // FF FF FF 0F is UINT32_MAX. The start's distance folds its sign into the lowest bit: 1 means
    // one tick before held and 2 one tick after. So 1 is refused when held is 0, and 2 is refused
    // when held is the last tick.
    const Case cases[] = {
        {"empty", {}, DecodeError::TooShort},
        {"three bytes", Bytes({'S', 'B', v}), DecodeError::TooShort},
        {"other magic", Bytes({'S', 'C', v, 10}), DecodeError::BadMagic},
        {"other version", Bytes({'S', 'B', v + 1, 1, 0}), DecodeError::OtherVersion},
        {"kind 0", Packet(0, {}), DecodeError::UnknownKind},
        {"kind 19", Packet(19, {}), DecodeError::UnknownKind},
        {"rejoin one byte short", Packet(16, {0, 1, 0, 0, 0}), DecodeError::BadSize},
        {"rejoin one byte long", Packet(16, {0, 1, 0, 0, 0, 0, 0}), DecodeError::BadSize},
        {"reopen of no seats", Packet(17, {0, 1, 0, 0, 0, 0, 9}), DecodeError::BadValue},
        {"reopen of seat 5", Packet(17, {0, 1, 0x10, 0, 0, 0, 9}), DecodeError::BadValue},
        {"reopen one byte short", Packet(17, {0, 1, 1, 0, 0, 0}), DecodeError::BadSize},
        // A battle's end: battle, then the tick it ran until.
        {"end of battle 0", Packet(18, {0, 0, 0, 0, 0, 9}), DecodeError::BadValue},
        {"end before any tick ran", Packet(18, {0, 1, 0, 0, 0, 0}), DecodeError::BadValue},
        {"end one byte short", Packet(18, {0, 1, 0, 0, 9}), DecodeError::BadSize},
        {"end one byte long", Packet(18, {0, 1, 0, 0, 0, 9, 0}), DecodeError::BadSize},
        {"end with no body", Packet(18, {}), DecodeError::BadSize},
        {"a watcher's hello with seats", Packet(1, {0x81}), DecodeError::BadValue},
        {"a hello back with no seats", Packet(1, {0x40}), DecodeError::BadValue},
        {"a watcher's hello back", Packet(1, {0xC0}), DecodeError::BadValue},
        {"a watcher's hello back with seats", Packet(1, {0xC1}), DecodeError::BadValue},
        {"a hello with seat bit 5", Packet(1, {0x10}), DecodeError::BadValue},
        {"hello with bit 6", Packet(1, {0x40}), DecodeError::BadValue},
        {"welcome to a watcher with seats", Packet(2, {kFirstWatcher, 1, 1, 0, 0, 0x40, 0, 0}),
         DecodeError::BadValue},
        {"welcome to watcher 9", Packet(2, {kFirstWatcher + 8, 0, 1, 0, 0, 0x40, 0, 0}),
         DecodeError::BadValue},
        {"welcome to machine 15", Packet(2, {15, 0, 1, 0, 0, 0x40, 0, 0}), DecodeError::BadValue},
        // A snapshot: battle, tick, its size and that many bytes; a watched run: battle, first
        // tick, its count and four bytes a tick.
        {"snapshot of nothing", Packet(14, {0, 1, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"snapshot one byte short", Packet(14, {0, 1, 0, 0, 0, 0, 3, 9, 9}), DecodeError::BadSize},
        {"snapshot one byte long", Packet(14, {0, 1, 0, 0, 0, 0, 1, 9, 9}), DecodeError::BadSize},
        {"snapshot past its bound", Packet(14, {0, 1, 0, 0, 0, 0, 0x81, 0x80, 0x01}),
         DecodeError::BadValue},
        {"watched run of no ticks", Packet(15, {0, 1, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"watched run of 33 ticks", Packet(15, {0, 1, 0, 0, 0, 0, 33}), DecodeError::BadValue},
        {"watched tick one byte short", Packet(15, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0}),
         DecodeError::BadSize},
        {"watched tick one byte long", Packet(15, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
         DecodeError::BadSize},
        {"watched Escape on player 2", Packet(15, {0, 1, 0, 0, 0, 0, 1, 0, 0x20, 0, 0}),
         DecodeError::BadValue},
        {"watched action bit 7", Packet(15, {0, 1, 0, 0, 0, 0, 1, 0x80, 0, 0, 0}),
         DecodeError::BadValue},
        {"watched ticks past the last",
         Packet(15, {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadValue},
        {"kind 255", Packet(255, {0}), DecodeError::UnknownKind},
        {"hello with no body", Packet(1, {}), DecodeError::BadSize},
        {"hello claims seat 5", Packet(1, {0x10}), DecodeError::BadValue},
        {"welcome to machine 0", Packet(2, {0, 1, 1, 0, 0, 0x40, 0, 0}), DecodeError::BadValue},
        {"welcome to the host", Packet(2, {1, 1, 1, 0, 0, 0x40, 0, 0}), DecodeError::BadValue},
        {"welcome to machine 5", Packet(2, {5, 1, 1, 0, 0, 0x40, 0, 0}), DecodeError::BadValue},
        {"welcome to seat 5", Packet(2, {2, 0x10, 1, 0, 0, 0x40, 0, 0}), DecodeError::BadValue},
        {"welcome without a secret", Packet(2, {2, 1, 0, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"welcome with a secret ENet could start with", Packet(2, {2, 1, 1, 0, 0, 0x80, 0, 0}),
         DecodeError::BadValue},
        {"welcome with no battle", Packet(2, {2, 1, 1, 0, 0, 0x40}), DecodeError::BadSize},
        {"refuse reason 0", Packet(3, {0, 1}), DecodeError::BadValue},
        {"refuse reason 5", Packet(3, {5, 1}), DecodeError::BadValue},
        {"refuse one byte short", Packet(3, {1}), DecodeError::BadSize},
        {"empty roster", Packet(4, {0}), DecodeError::BadValue},
        {"roster of five", Packet(4, {5, 1, 1, 2, 2, 3, 4, 4, 8, 2, 0}), DecodeError::BadValue},
        {"roster count beyond bytes", Packet(4, {2, 1, 1}), DecodeError::BadSize},
        {"roster machine twice", Packet(4, {2, 1, 1, 1, 2}), DecodeError::BadValue},
        {"roster seat twice", Packet(4, {2, 1, 3, 2, 2}), DecodeError::BadValue},
        {"roster machine 9", Packet(4, {1, 9, 1}), DecodeError::BadValue},
        {"roster seat 5", Packet(4, {1, 1, 0x10}), DecodeError::BadValue},
        {"roster with a byte more", Packet(4, {1, 1, 1, 0}), DecodeError::BadSize},
        {"start with rules beyond bytes", Packet(5, {0, 0, 1, 0, 0, 0, 0, 2, 7}),
         DecodeError::BadSize},
        {"start with 17 bytes of rules",
         Packet(5, {0, 0, 1, 0, 0, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadValue},
        {"start with no seats", Packet(5, {0, 0, 0, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"start for seat 5", Packet(5, {0, 0, 0x11, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"start cut in its generator", Packet(5, {0, 0, 1, 0, 0}), DecodeError::BadSize},
        {"stop reason 0", Packet(6, {0, 0, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"stop reason 3", Packet(6, {0, 0, 3, 0, 0, 0, 0}), DecodeError::BadValue},
        // Bundle: battle, held (each a byte as small numbers), the run count, where the runs
        // start (its distance from held, 0 here), then the runs.
        {"battle beyond 16 bits", Packet(7, {0xFF, 0xFF, 0x04, 0, 0}), DecodeError::BadValue},
        {"battle of four bytes", Packet(7, {0x80, 0x80, 0x80, 0x01, 0, 0}), DecodeError::BadValue},
        {"held cut short", Packet(7, {0, 0x80}), DecodeError::BadSize},
        {"held with a needless zero byte", Packet(7, {0, 0x80, 0, 0}), DecodeError::BadValue},
        {"held beyond 32 bits", Packet(7, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0}),
         DecodeError::BadValue},
        {"held of six bytes", Packet(7, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0, 0}),
         DecodeError::BadValue},
        {"bundle cut in its header", Packet(7, {0, 0}), DecodeError::BadSize},
        {"bundle of five runs", Packet(7, {0, 0, 5}), DecodeError::BadValue},
        {"no runs but a start", Packet(7, {0, 0, 0, 0}), DecodeError::BadSize},
        {"runs with no start", Packet(7, {0, 0, 1}), DecodeError::BadSize},
        {"runs start before tick 0", Packet(7, {0, 0, 1, 1, 0x01, 0}), DecodeError::BadValue},
        {"runs start past the last tick", Packet(7, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 1, 0}),
         DecodeError::BadValue},
        {"start beyond 33 bits", Packet(7, {0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0}),
         DecodeError::BadValue},
        {"run count beyond bytes", Packet(7, {0, 0, 1, 0}), DecodeError::BadSize},
        {"run with no seats", Packet(7, {0, 0, 1, 0, 0x00, 0}), DecodeError::BadValue},
        {"run of two ticks with no seats", Packet(7, {0, 0, 1, 0, 0x10, 0x80, 2}),
         DecodeError::BadValue},
        {"run of 33 ticks", Packet(7, {0, 0, 1, 0, 0xF1, 33, 0x80, 33}), DecodeError::BadValue},
        {"a long count that fits the short form", Packet(7, {0, 0, 1, 0, 0xF1, 15, 0x80, 15}),
         DecodeError::BadValue},
        {"two runs for one seat", Packet(7, {0, 0, 2, 0, 0x03, 0, 0, 0x02, 0}),
         DecodeError::BadValue},
        {"stretch short of a seat", Packet(7, {0, 0, 1, 0, 0x03, 0}), DecodeError::BadSize},
        {"stretch length cut off", Packet(7, {0, 0, 1, 0, 0x11, 0x80}), DecodeError::BadSize},
        {"stretch of one tick written out", Packet(7, {0, 0, 1, 0, 0x11, 0x80, 1, 0}),
         DecodeError::BadValue},
        {"stretch of no tick", Packet(7, {0, 0, 1, 0, 0x11, 0x80, 0, 0}), DecodeError::BadValue},
        {"stretches past the run", Packet(7, {0, 0, 1, 0, 0x11, 0x80, 3}), DecodeError::BadValue},
        {"stretches short of the run", Packet(7, {0, 0, 1, 0, 0x21, 0x80, 2}),
         DecodeError::BadSize},
        {"two equal stretches", Packet(7, {0, 0, 1, 0, 0x21, 0x84, 2, 0x04}),
         DecodeError::BadValue},
        {"lead byte bit 6", Packet(7, {0, 0, 1, 0, 0x01, 0x40}), DecodeError::BadValue},
        {"Escape on a second seat", Packet(7, {0, 0, 1, 0, 0x03, 0, 0x20}), DecodeError::BadValue},
        {"a length on a second seat", Packet(7, {0, 0, 1, 0, 0x13, 0, 0x80, 2}),
         DecodeError::BadValue},
        {"ticks past the last", Packet(7, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0x11, 0x80, 2}),
         DecodeError::BadValue},
        {"bytes after the runs", Packet(7, {0, 0, 1, 0, 0x01, 0, 0}), DecodeError::BadSize},
        {"digest one byte short", Packet(8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadSize},
        {"digest one byte long", Packet(8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadSize},
        {"drop of no seats", Packet(9, {0, 0, 0, 0, 0, 0, 0}), DecodeError::BadValue},
        {"drop seat 6", Packet(9, {0, 0, 0x20, 0, 0, 0, 0}), DecodeError::BadValue},
        {"goodbye one byte short", Packet(10, {0, 1, 0, 0, 0}), DecodeError::BadSize},
        {"goodbye one byte long", Packet(10, {0, 1, 0, 0, 0, 0, 0}), DecodeError::BadSize},
        {"goodbye naming ticks of no battle", Packet(10, {0, 0, 0, 0, 0, 1}),
         DecodeError::BadValue},
        {"trip one byte short", Packet(11, {0}), DecodeError::BadSize},
        {"trip one byte long", Packet(11, {0, 0, 0}), DecodeError::BadSize},
        // A challenge is 16 bytes of salt and 32 of nonce; a proof 32 bytes of keyed hash.
        {"challenge with no body", Packet(12, {}), DecodeError::BadSize},
        {"challenge without its nonce", Sized(12, kSaltBytes), DecodeError::BadSize},
        {"challenge one byte short", Sized(12, kSaltBytes + kNonceBytes - 1), DecodeError::BadSize},
        {"challenge one byte long", Sized(12, kSaltBytes + kNonceBytes + 1), DecodeError::BadSize},
        {"challenge with a proof's size", Sized(12, kProofBytes), DecodeError::BadSize},
        {"proof with no body", Packet(13, {}), DecodeError::BadSize},
        {"proof one byte short", Sized(13, kProofBytes - 1), DecodeError::BadSize},
        {"proof one byte long", Sized(13, kProofBytes + 1), DecodeError::BadSize},
        {"proof with a challenge's size", Sized(13, kSaltBytes + kNonceBytes),
         DecodeError::BadSize},
        {"proof of one byte", Packet(13, {0}), DecodeError::BadSize},
    };
    // EXPECT rather than ASSERT lets the rest of the table run after a mismatch, and the output
    // names both the case and the error that came back.
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.bytes);
        EXPECT_FALSE(decoded.message) << c.what;
        EXPECT_EQ(decoded.error, c.error) << c.what << ": " << DecodeErrorName(decoded.error);
    }
}

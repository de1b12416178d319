// The session's packets: every message survives its own bytes, and nothing else gets through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Packet.h"

using namespace net;

namespace {

TickCommand Command(std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4,
                    bool escape) {
    TickCommand command;
    command.Players = {ShipCommand{p1}, ShipCommand{p2}, ShipCommand{p3}, ShipCommand{p4}};
    command.Escape = escape;
    return command;
}

std::vector<Message> EveryKind() {
    SeatRun changing{0b0101, {}};
    for (int n = 0; n < kMaxTicksPerPacket; ++n)
        changing.ticks.push_back(
            Command(std::uint8_t(n % 32), 0, std::uint8_t(31 - n % 32), 0, n == 5));
    SeatRun held{0b1000, std::vector<TickCommand>(kMaxTicksPerPacket, Command(0, 0, 0, 9, false))};
    held.ticks[31].Escape = true;
    return {
        Hello{0},
        Hello{0b1010},
        Welcome{2, 0b1010},
        Welcome{4, 0},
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
        Trip{0},
        Trip{65535},
    };
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(std::uint8_t(v));
    return bytes;
}

} // namespace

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

TEST(NetPacket, BundlesCarryOnlyTheRunsSeatsAndHeldKeysOnce) {
    // Actions of seats outside a run are not on the wire at all.
    const Bundle sent{1, 3, 5, {{0b0100, {Command(31, 31, 9, 31, false)}}}};
    const Decoded decoded = Decode(Encode(sent));
    ASSERT_TRUE(decoded.message);
    EXPECT_EQ(std::get<Bundle>(*decoded.message).runs[0].ticks[0], Command(0, 0, 9, 0, false));
    // Header and counts, then per run its seats, its length and its stretches of equal ticks.
    struct Case {
        const char* what;
        std::vector<TickCommand> ticks;
        std::size_t stretches;
    } const cases[] = {
        {"one tick", {Command(0, 0, 9, 0, false)}, 1},
        {"a key held 32 ticks", std::vector<TickCommand>(32, Command(0, 0, 9, 0, false)), 1},
        {"then let go",
         {Command(0, 0, 9, 0, false), Command(0, 0, 9, 0, false), Command(0, 0, 0, 0, false)},
         2},
        {"Escape parts a stretch",
         {Command(0, 0, 9, 0, false), Command(0, 0, 9, 0, true), Command(0, 0, 9, 0, false)},
         3},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = Encode(Bundle{1, 3, 5, {{0b0100, c.ticks}}});
        EXPECT_EQ(bytes.size(), 4u + 5u + 2u + 2u * c.stretches) << c.what;
        const Decoded back = Decode(bytes);
        ASSERT_TRUE(back.message) << c.what;
        EXPECT_EQ(std::get<Bundle>(*back.message).runs[0].ticks, c.ticks) << c.what;
    }
}

TEST(NetPacket, EveryCutShortPacketIsRefused) {
    for (const Message& message : EveryKind()) {
        const std::vector<std::uint8_t> bytes = Encode(message);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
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
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::vector<std::uint8_t> changed = bytes;
                changed[at] ^= std::uint8_t(1u << bit);
                const Decoded decoded = Decode(changed);
                if (decoded.message) {
                    EXPECT_EQ(Encode(*decoded.message), changed);
                }
            }
        }
    }
}

TEST(NetPacket, MalformedPacketsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    const Case cases[] = {
        {"empty", {}, DecodeError::TooShort},
        {"three bytes", Bytes({'S', 'B', 1}), DecodeError::TooShort},
        {"other magic", Bytes({'S', 'C', 1, 10}), DecodeError::BadMagic},
        {"other version", Bytes({'S', 'B', 3, 1, 0}), DecodeError::OtherVersion},
        {"start with rules beyond bytes", Bytes({'S', 'B', 2, 5, 0, 0, 1, 0, 0, 0, 0, 2, 7}),
         DecodeError::BadSize},
        {"start with 17 bytes of rules", Bytes({'S', 'B', 2, 5, 0, 0, 1, 0, 0, 0, 0, 17, 0, 0, 0,
                                                0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0}),
         DecodeError::BadValue},
        {"kind 0", Bytes({'S', 'B', 2, 0}), DecodeError::UnknownKind},
        {"kind 12", Bytes({'S', 'B', 2, 12}), DecodeError::UnknownKind},
        {"hello claims seat 5", Bytes({'S', 'B', 2, 1, 0x10}), DecodeError::BadValue},
        {"welcome to machine 0", Bytes({'S', 'B', 2, 2, 0, 1}), DecodeError::BadValue},
        {"welcome to the host", Bytes({'S', 'B', 2, 2, 1, 1}), DecodeError::BadValue},
        {"welcome to machine 5", Bytes({'S', 'B', 2, 2, 5, 1}), DecodeError::BadValue},
        {"refuse reason 0", Bytes({'S', 'B', 2, 3, 0, 1}), DecodeError::BadValue},
        {"refuse reason 4", Bytes({'S', 'B', 2, 3, 4, 1}), DecodeError::BadValue},
        {"empty roster", Bytes({'S', 'B', 2, 4, 0}), DecodeError::BadValue},
        {"roster of five", Bytes({'S', 'B', 2, 4, 5, 1, 1, 2, 2, 3, 4, 4, 8, 2, 0}),
         DecodeError::BadValue},
        {"roster count beyond bytes", Bytes({'S', 'B', 2, 4, 2, 1, 1}), DecodeError::BadSize},
        {"roster machine twice", Bytes({'S', 'B', 2, 4, 2, 1, 1, 1, 2}), DecodeError::BadValue},
        {"roster seat twice", Bytes({'S', 'B', 2, 4, 2, 1, 3, 2, 2}), DecodeError::BadValue},
        {"start with no seats", Bytes({'S', 'B', 2, 5, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadValue},
        {"stop reason 3", Bytes({'S', 'B', 2, 6, 0, 0, 3, 0, 0, 0, 0}), DecodeError::BadValue},
        // Bundle: battle 0, held 0, from tick 0 (each a byte as small numbers), then the run
        // count and the runs.
        {"tick cut short", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0x80}), DecodeError::BadSize},
        {"tick with a needless zero byte", Bytes({'S', 'B', 2, 7, 0, 0, 0x80, 0, 0, 0}),
         DecodeError::BadValue},
        {"tick beyond 32 bits", Bytes({'S', 'B', 2, 7, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0}),
         DecodeError::BadValue},
        {"tick of six bytes", Bytes({'S', 'B', 2, 7, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0, 0, 0}),
         DecodeError::BadValue},
        {"bundle cut in its header", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0}), DecodeError::BadSize},
        {"bundle of five runs", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 5}), DecodeError::BadValue},
        {"run count beyond bytes", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1}), DecodeError::BadSize},
        {"run with no seats", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 0, 1, 1}),
         DecodeError::BadValue},
        {"run for seat 5", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 0x10, 1, 1, 0}),
         DecodeError::BadValue},
        {"run for no tick", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 0}), DecodeError::BadValue},
        {"run of 33 ticks", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 33, 33, 0}),
         DecodeError::BadValue},
        {"two runs for one seat", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 2, 3, 1, 1, 0, 0, 2, 1, 1, 0}),
         DecodeError::BadValue},
        {"stretch short of a seat", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 3, 1, 1, 0}),
         DecodeError::BadSize},
        {"stretch of no tick", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 1, 0, 0}),
         DecodeError::BadValue},
        {"stretches past the run", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 2, 3, 0}),
         DecodeError::BadValue},
        {"stretches short of the run", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 3, 2, 0}),
         DecodeError::BadSize},
        {"two equal stretches", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 3, 1, 4, 2, 4}),
         DecodeError::BadValue},
        {"stretch bit 6", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 1, 0x41, 0}),
         DecodeError::BadValue},
        {"action bit 5", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 1, 1, 0x20}),
         DecodeError::BadValue},
        {"ticks past the last",
         Bytes({'S', 'B', 2, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 1, 2, 2, 0}),
         DecodeError::BadValue},
        {"bytes after the runs", Bytes({'S', 'B', 2, 7, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}),
         DecodeError::BadSize},
        {"digest one byte short", Bytes({'S', 'B', 2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         DecodeError::BadSize},
        {"drop seat 6", Bytes({'S', 'B', 2, 9, 0, 0, 0x20, 0, 0, 0, 0}), DecodeError::BadValue},
        {"goodbye with a body", Bytes({'S', 'B', 2, 10, 0}), DecodeError::BadSize},
        {"trip one byte short", Bytes({'S', 'B', 2, 11, 0}), DecodeError::BadSize},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.bytes);
        EXPECT_FALSE(decoded.message) << c.what;
        EXPECT_EQ(decoded.error, c.error) << c.what << ": " << DecodeErrorName(decoded.error);
    }
    EXPECT_EQ(Decode(Bytes({'S', 'B', 3, 1, 0})).version, 3) << "the other version is reported";
}

// The discovery datagrams, read strictly; hosts and finders on 127.0.0.1 (broadcasts go only to
// the loopback's 127.255.255.255), their rate limit, their bounded tables under a flood, and a
// host that cannot have the discovery port hosting on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/DiscoveryResponder.h"
#include "net/EnetPtr.h"
#include "net/HostSession.h"
#include "net/SessionFinder.h"

using namespace net;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The address is parsed as dotted numbers, with no name lookup. ENet keeps host in network byte
// order and port in the machine's own order, so the port is assigned as it is.
ENetAddress Loopback(std::uint16_t port, const char* ip = "127.0.0.1") {
    ENetAddress address{};
    enet_address_set_host_ip(&address, ip);
    address.port = port;
    return address;
}

// Port 0 is a filler, since only the host part is used. The temporary string lives until the whole
// expression ends, so its c_str() is still valid inside Loopback().
std::uint32_t LoopbackHost(int last) {
    return Loopback(0, ("127.0.0." + std::to_string(last)).c_str()).host;
}

// Seats are bits, lowest first: players 0b0101 is seats 1 and 3, free 0b1010 is seats 2 and 4, and
// the two must not overlap. The offsets below, the bad answers and the expected printed lines are
// all built on these values, so a change here has to be carried through to them.
SessionAnswer GoodAnswer() {
    SessionAnswer answer;
    answer.nonce = 0x01020304;
    answer.port = 7493;
    answer.protocol = kProtocolVersion;
    answer.players = 0b0101;
    answer.free = 0b1010;
    answer.version = "1.0.0";
    answer.name = "den";
    return answer;
}

// Where each part of GoodAnswer()'s encoding lies.
constexpr std::size_t kAtPort = 10, kAtPlayers = 13, kAtFree = 14, kAtFlags = 15, kAtVersion = 16;
// Offset of the name's length byte: 16 for the version's length byte, 1 to step over it and 5 for
// the characters of "1.0.0" give 22. A version of another length in GoodAnswer() moves it.
constexpr std::size_t kAtName = kAtVersion + 1 + 5;

struct Bad {
    const char* what;
    Bytes bytes;
};

// Takes the bytes by value, so the caller's good datagram stays as it was for the next case. The
// checked at() throws if an offset lies outside the datagram, rather than writing past its end.
Bytes With(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// Puts the name in by hand, because EncodeAnswer() throws on the bad names these tests need. The
// good answer is cut just before the name's length byte, then the new length and the raw bytes are
// appended, so the length agrees with what follows.
Bytes AnswerNamed(const std::string& name) {
    Bytes bytes = EncodeAnswer(GoodAnswer());
    bytes.resize(kAtName);
    bytes.push_back(std::uint8_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

// The seed is fixed, so a failing round comes back the same on the next run.
TEST(DiscoveryCodec, AnswersAndQueriesComeBackAsTheyWentOverManySeeds) {
    std::mt19937 random(7);
    for (int n = 0; n < 2000; ++n) {
        SessionAnswer answer;
        answer.nonce = std::uint32_t(random());
        answer.port = std::uint16_t(1 + random() % 65535);
        answer.protocol = std::uint8_t(random());
        answer.players = std::uint8_t(random() % 16);
        // The remainder is taken before the mask, so seats already in play are cleared from the
        // draw: players 0b0101 with a draw of 0b0111 leaves free 0b0010. Without the mask
        // EncodeAnswer() would throw on the overlap.
        answer.free = std::uint8_t(random() % 16 & ~answer.players);
        answer.battle = random() % 2;
        answer.passwordAsked = random() % 2;
        // Lengths run from 1 to the most allowed, never empty. Characters run from '!' (33) to '~'
        // (33 + 93 = 126), which is printable ASCII without the space, the range a name may use.
        for (std::size_t c = 1 + random() % kMostNameBytes; c > 0; --c)
            answer.name += char('!' + random() % 94);
        for (std::size_t c = 1 + random() % kMostVersionBytes; c > 0; --c)
            answer.version += char('!' + random() % 94);
        const Bytes bytes = EncodeAnswer(answer);
        ASSERT_LE(bytes.size(), kQueryBytes) << "an answer is never longer than its query";
        const auto decoded = DecodeAnswer(bytes);
        ASSERT_TRUE(decoded.value) << DecodeErrorName(decoded.error);
        EXPECT_EQ(*decoded.value, answer);
        const DiscoveryQuery query{std::uint32_t(random())};
        const Bytes asked = EncodeQuery(query);
        ASSERT_EQ(asked.size(), kQueryBytes);
        EXPECT_EQ(DecodeQuery(asked).value, query);
        // Neither reads as the other.
        EXPECT_FALSE(DecodeQuery(bytes).value);
        EXPECT_FALSE(DecodeAnswer(asked).value);
    }
}

TEST(DiscoveryCodec, EveryCutOfAGoodDatagramIsRefused) {
    for (const Bytes& good : {EncodeAnswer(GoodAnswer()), EncodeQuery({42})}) {
        // Runs from the empty datagram up to one byte short of the whole. Each cut goes to both
        // decoders, so a shortened query must not pass as an answer either.
        for (std::size_t size = 0; size < good.size(); ++size) {
            const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(size));
            EXPECT_FALSE(DecodeAnswer(cut).value) << size;
            EXPECT_FALSE(DecodeQuery(cut).value) << size;
        }
    }
}

TEST(DiscoveryCodec, BadAnswersAreRefused) {
    const Bytes good = EncodeAnswer(GoodAnswer());
    Bytes longer = good;
    longer.push_back(0);
    // Starts from a well-formed one-letter name and grows past the size of a query, so there are
    // far more bytes than the length fields account for.
    Bytes oversized = AnswerNamed("x");
    oversized.resize(kQueryBytes + 1, 'x');
    // The length byte still says 3 but only two letters follow, so a decoder that trusted the
    // length would read past the end.
    Bytes unterminated = AnswerNamed("den");
    unterminated.pop_back();
    // Each entry spoils one thing in an otherwise good answer, so a refusal points at one check.
    // In the seat masks, 0x15 is 0b10101, seats 1, 3 and 5; 0x1A is 0b11010, seats 2, 4 and 5; and
    // 0b1011 claims seat 1 as free while players already has it.
    const std::vector<Bad> bad{
        {"a byte more", longer},
        {"longer than a query", oversized},
        {"wrong magic 0", With(good, 0, 'X')},
        {"wrong magic 3", With(good, 3, 'X')},
        {"other version", With(good, 4, kDiscoveryVersion + 1)},
        {"a query's kind", With(good, 5, 1)},
        {"an unknown kind", With(good, 5, 9)},
        {"port 0", With(With(good, kAtPort, 0), kAtPort + 1, 0)},
        {"a fifth seat", With(good, kAtPlayers, 0x15)},
        {"free beyond four seats", With(good, kAtFree, 0x1A)},
        {"a seat both in and free", With(good, kAtFree, 0b1011)},
        {"an unknown flag", With(good, kAtFlags, 4)},
        {"an empty version", With(good, kAtVersion, 0)},
        {"a version too long", With(good, kAtVersion, kMostVersionBytes + 1)},
        {"a space in the version", With(good, kAtVersion + 2, ' ')},
        {"an empty name", AnswerNamed("")},
        {"a name too long", AnswerNamed(std::string(kMostNameBytes + 1, 'x'))},
        {"a name longer than its bytes", unterminated},
        {"a space in the name", AnswerNamed("my den")},
        {"a newline in the name", AnswerNamed("den\n")},
        {"an escape in the name", AnswerNamed("\x1b[2J")},
        {"a delete in the name", AnswerNamed("den\x7f")},
        {"a high byte in the name", AnswerNamed("d\xc3\xa9n")},
        {"a zero in the name", AnswerNamed(std::string("de\0n", 4))},
    };
    // The untouched answer must decode first; otherwise the refusals below could all come from a
    // broken GoodAnswer() and prove nothing.
    ASSERT_TRUE(DecodeAnswer(good).value);
    for (const Bad& b : bad) {
        const auto decoded = DecodeAnswer(b.bytes);
        EXPECT_FALSE(decoded.value) << b.what;
        // A refusal must carry a reason as well as no value, since callers print the error's name.
        EXPECT_NE(decoded.error, DecodeError::None) << b.what;
    }
}

TEST(DiscoveryCodec, BadQueriesAreRefused) {
    const Bytes good = EncodeQuery({7});
    Bytes longer = good;
    longer.push_back(0);
    // Not const, because a case for each padding byte is added below. The padding starts at offset
    // 10, after four bytes of magic, one of version, one of kind and four of nonce.
    std::vector<Bad> bad{
        {"a byte more", longer},
        {"wrong magic", With(good, 1, 'x')},
        {"other version", With(good, 4, 0)},
        {"an answer's kind", With(good, 5, 2)},
    };
    // The padding is zeros, every byte of it.
    for (std::size_t at = 10; at < kQueryBytes; ++at)
        bad.push_back({"a padding byte set", With(good, at, 1)});
    ASSERT_TRUE(DecodeQuery(good).value);
    for (const Bad& b : bad)
        EXPECT_FALSE(DecodeQuery(b.bytes).value) << b.what << " " << b.bytes.size();
}

TEST(DiscoveryCodec, AnswersNoFinderTakesAreNotSent) {
    // The sender keeps the same rules as the reader: an empty name, a name with a space and a name
    // of 33 bytes, one past the limit, throw instead of going out and being dropped by every
    // finder.
    for (const std::string& name : {std::string(), std::string("a b"), std::string(33, 'x')}) {
        SessionAnswer answer = GoodAnswer();
        answer.name = name;
        EXPECT_THROW(EncodeAnswer(answer), std::invalid_argument) << name;
    }
    SessionAnswer overlapping = GoodAnswer();
    // Seat 1 is in players (0b0101) and now in free as well.
    overlapping.free = 0b0001;
    EXPECT_THROW(EncodeAnswer(overlapping), std::invalid_argument);
}

TEST(DiscoveryCodec, AnyTextBecomesAPrintableName) {
    // Replacement goes byte by byte, not character by character: an accented letter in UTF-8 is
    // two bytes and becomes two underscores, so five bytes give "__t__". Empty text falls back to
    // a fixed name, and 40 bytes are cut to 32.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"den", "den"},
        {"", "spacebattle"},
        {"my den", "my_den"},
        {"a\nb\tc\x7f", "a_b_c_"},
        {"\xc3\xa9t\xc3\xa9", "__t__"},
        {std::string(40, 'x'), std::string(32, 'x')},
    };
    for (const auto& [text, name] : cases) {
        EXPECT_EQ(SafeSessionName(text), name);
        EXPECT_TRUE(SessionNameValid(SafeSessionName(text)));
    }
    EXPECT_TRUE(SessionNameValid(MachineSessionName()));
}

TEST(DiscoveryCodec, FoundSessionsPrintAsOneLine) {
    // The printed address is the one passed beside the answer, as the answer itself carries only a
    // port. The fields are separated by single spaces, which is why names and versions may not
    // contain one.
    FoundSession found{Loopback(0).host, GoodAnswer()};
    EXPECT_EQ(found.Line(), "127.0.0.1:7493 den 1,3 2,4 menu 1.0.0");
    found.answer.players = 0b1111;
    found.answer.free = 0;
    found.answer.battle = true;
    found.answer.passwordAsked = true;
    // An empty set of seats prints as "-", so the line keeps the same number of fields. The state
    // words are joined by a comma without a space for the same reason.
    EXPECT_EQ(found.Line(), "127.0.0.1:7493 den 1,2,3,4 - battle,password 1.0.0");
}

TEST(DiscoveryCodec, FindTargetsAreIpv4AddressesWithTheDiscoveryPortByDefault) {
    const auto plain = ParseFindTarget("127.255.255.255");
    // The result holds an address when the text is accepted and a string when it is not, so the
    // alternative has to be checked before std::get, which throws on the wrong one.
    ASSERT_TRUE(std::holds_alternative<ENetAddress>(plain));
    EXPECT_EQ(std::get<ENetAddress>(plain).port, kDiscoveryPort);
    const auto ported = ParseFindTarget("127.0.0.1:9000");
    ASSERT_TRUE(std::holds_alternative<ENetAddress>(ported));
    EXPECT_EQ(std::get<ENetAddress>(ported).port, 9000);
    EXPECT_EQ(std::get<ENetAddress>(ported).host, Loopback(0).host);
    for (const char* bad : {"", "localhost", "127.0.0.1:", "127.0.0.1:0", "::1", "1.2.3", "x:80"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseFindTarget(bad))) << bad;
}

// --- On the loopback -----------------------------------------------------------------------

struct Fixture : ::testing::Test {
    // As a member it is constructed before each test body and destroyed after it, so it outlives
    // the sockets, finders and hosts that are locals of the body.
    EnetLibrary enet;
};

// Polls the finder (and whatever `alsoPoll` does) until `done` or a bounded number of rounds.
template <class Done, class Also> void PollUntil(SessionFinder& finder, Done done, Also alsoPoll) {
    // Running out of rounds is not reported here, so callers check the result themselves
    // afterwards. The bound keeps a lost datagram from hanging the test.
    for (int round = 0; round < 400 && !done(); ++round) {
        alsoPoll();
        // The deadline is taken anew each round, so `alsoPoll` gets its turn about every 5 ms
        // while the finder waits.
        finder.CollectUntil(Clock::now() + std::chrono::milliseconds(5));
    }
}

SessionAnswer Named(const std::string& name, std::uint16_t port) {
    SessionAnswer answer = GoodAnswer();
    answer.name = name;
    answer.port = port;
    return answer;
}

using DiscoveryOnLoopback = Fixture;

TEST_F(DiscoveryOnLoopback, TwoHostsOnOnePortBothAnswerOneBroadcast) {
    DiscoveryResponder first(0); // port 0 does not listen: find a free port first
    ASSERT_FALSE(first.Listening());
    // Asking for port 0 lets the system choose a free one. The number is read before the probe is
    // closed, and the probe is closed before the responders bind to it.
    auto probe = UdpSocket::Open(0, true, false);
    ASSERT_TRUE(probe);
    const std::uint16_t port = probe->Port();
    probe.reset();
    DiscoveryResponder a(port), b(port);
    ASSERT_TRUE(a.Listening()) << a.Problem();
    ASSERT_TRUE(b.Listening()) << b.Problem();
    SessionFinder finder(Loopback(port, "127.255.255.255"));
    // Asked once only: both answers have to come from this single broadcast, not from a repeat.
    finder.Ask();
    const auto now = Clock::now();
    PollUntil(
        finder, [&] { return finder.Sessions().size() >= 2; },
        [&] {
            // The answer handed over still has GoodAnswer()'s nonce. The responder has to put in
            // the nonce of the query it is answering, or the finder would count the answer as
            // unasked and list no session.
            a.Poll(now, [] { return Named("alpha", 5001); });
            b.Poll(now, [] { return Named("beta", 5002); });
        });
    ASSERT_EQ(finder.Sessions().size(), 2u);
    std::vector<std::string> lines;
    for (const FoundSession& found : finder.Sessions())
        lines.push_back(found.Line());
    // The two answers may arrive in either order. Sorting puts port 5001 before 5002, as the rest
    // of the lines' beginnings are the same.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "127.0.0.1:5001 alpha 1,3 2,4 menu 1.0.0");
    EXPECT_EQ(lines[1], "127.0.0.1:5002 beta 1,3 2,4 menu 1.0.0");
    EXPECT_EQ(a.Counters().answered, 1u);
    EXPECT_EQ(b.Counters().answered, 1u);
    // A new question forgets the old answers, and an answer to the old one is not taken.
    finder.Ask();
    EXPECT_TRUE(finder.Sessions().empty());
}

// Sends `count` copies of `bytes` from `from` to `to`.
void SendMany(UdpSocket& from, const ENetAddress& to, const Bytes& bytes, int count) {
    // ASSERT_ macros return from the enclosing function, which must therefore be void. A failure
    // here ends this helper and is recorded, but the calling test goes on to its next statement.
    for (int n = 0; n < count; ++n)
        ASSERT_TRUE(from.Send(to, bytes));
}

// Polls the responder at `now` until it has judged `total` queries, a bounded number of rounds.
void Judge(DiscoveryResponder& responder, Clock::time_point now, std::uint64_t total) {
    // Each query ends in exactly one of the three counters, so their sum is the number of queries
    // dealt with since the responder was made.
    const auto judged = [&] {
        const ResponderCounters& c = responder.Counters();
        return c.answered + c.malformed + c.limited;
    };
    for (int round = 0; round < 400 && judged() < total; ++round) {
        // `now` stays the same through all rounds. Real time spent waiting for datagrams does not
        // move the responder's rate limit, which makes the counts exact.
        responder.Poll(now, [] { return GoodAnswer(); });
        if (judged() < total) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Catches both ends: too few when datagrams did not arrive in time, and too many when one was
    // counted twice.
    ASSERT_EQ(judged(), total);
}

TEST_F(DiscoveryOnLoopback, AnAddressIsAnsweredAFewTimesASecond) {
    DiscoveryResponder responder(0);
    auto probe = UdpSocket::Open(0, true, false);
    const std::uint16_t port = probe->Port();
    probe.reset();
    // Replaces the idle responder by assignment, and the check after it shows that the listening
    // socket came across.
    responder = DiscoveryResponder(port);
    ASSERT_TRUE(responder.Listening());
    auto asker = UdpSocket::Open(0, false, false);
    ASSERT_TRUE(asker);
    const Clock::time_point start = Clock::now();
    const int perSecond = DiscoveryResponder::kPerAddressPerSecond;
    for (int second = 0; second < 3; ++second) {
        // Three times the limit in each second: with a limit of L, L are answered and 2L limited.
        // The counters add up over the seconds, so after the third they stand at 3L and 6L.
        SendMany(*asker, Loopback(port), EncodeQuery({1}), 3 * perSecond);
        // Within one second, however late in it.
        const auto now = start + std::chrono::seconds(second) + std::chrono::milliseconds(999);
        Judge(responder, now, std::uint64_t(3 * perSecond * (second + 1)));
        EXPECT_EQ(responder.Counters().answered, std::uint64_t(perSecond * (second + 1)));
        EXPECT_EQ(responder.Counters().limited, std::uint64_t(2 * perSecond * (second + 1)));
        // One asker takes one entry, however many queries it sends and however many seconds pass.
        EXPECT_EQ(responder.AddressesHeld(), 1u);
    }
    // The answers came back to the asker, each to the query's nonce.
    std::array<std::uint8_t, 128> buffer{};
    int answers = 0;
    ENetAddress from{};
    // A round either takes one datagram or waits up to 10 ms, so the loop ends even when answers
    // are missing, and the count after it shows the shortfall.
    for (int n = 0; n < 100 && answers < 3 * perSecond; ++n) {
        const auto received = asker->Receive(from, buffer);
        if (received.kind != UdpSocket::Received::Kind::Datagram) {
            asker->Wait(10);
            continue;
        }
        // Only the bytes just received are decoded. The whole buffer would add trailing bytes, and
        // an answer with even one byte more is refused.
        const auto decoded = DecodeAnswer(std::span(buffer.data(), received.size));
        ASSERT_TRUE(decoded.value);
        // 1 is the nonce of the queries sent above. Judge() hands the responder GoodAnswer(),
        // whose nonce differs, so a 1 here can only have come from the query.
        EXPECT_EQ(decoded.value->nonce, 1u);
        ++answers;
    }
    EXPECT_EQ(answers, 3 * perSecond);
}

TEST_F(DiscoveryOnLoopback, ForgedQueriesLeaveTheResponderBoundedAndCounted) {
    auto probe = UdpSocket::Open(0, true, false);
    const std::uint16_t port = probe->Port();
    probe.reset();
    DiscoveryResponder responder(port);
    ASSERT_TRUE(responder.Listening());
    // A hundred source addresses on the loopback, more than the responder keeps.
    std::vector<UdpSocket> askers;
    for (int last = 2; last < 102; ++last) {
        auto socket = UdpSocket::Open(0, false, false, LoopbackHost(last));
        ASSERT_TRUE(socket) << last;
        askers.push_back(std::move(*socket));
    }
    std::mt19937 random(11);
    Clock::time_point now = Clock::now();
    // Each batch of 50 is judged before the next is sent. UDP drops datagrams silently when a
    // receive buffer is full, and a single lost one would upset the exact totals.
    constexpr int kFlood = 10000, kBatch = 50;
    std::uint64_t valid = 0;
    for (int sent = 0; sent < kFlood; sent += kBatch) {
        for (int n = 0; n < kBatch; ++n) {
            Bytes bytes;
            switch (random() % 3) {
            case 0: // noise
                // Zero to 199 bytes, so empty datagrams and ones longer than a query are included.
                bytes.resize(random() % 200);
                for (auto& byte : bytes)
                    byte = std::uint8_t(random());
                break;
            case 1: { // a query with one byte spoilt, anywhere but in the nonce (bytes 6 to 9)
                bytes = EncodeQuery({std::uint32_t(random())});
                // Draws among the bytes outside the nonce, four fewer than the datagram has, then
                // steps over the gap: 5 stays 5 and 6 becomes 10. A changed nonce would still be a
                // valid query and would break the count of malformed ones.
                std::size_t at = random() % (bytes.size() - 4);
                if (at >= 6) at += 4;
                // The mask is 1 to 255, never 0, so the byte really changes.
                bytes[at] ^= std::uint8_t(1 + random() % 255);
                break;
            }
            default:
                bytes = EncodeQuery({std::uint32_t(random())});
                ++valid;
            }
            ASSERT_TRUE(askers[random() % askers.size()].Send(Loopback(port), bytes));
        }
        Judge(responder, now, std::uint64_t(sent + kBatch));
        ASSERT_LE(responder.AddressesHeld(), DiscoveryResponder::kMostAddresses);
        // A second passes every 1000 queries.
        if ((sent + kBatch) % 1000 == 0) now += std::chrono::seconds(1);
    }
    const ResponderCounters& c = responder.Counters();
    EXPECT_EQ(c.answered + c.malformed + c.limited, std::uint64_t(kFlood));
    EXPECT_EQ(c.answered + c.limited, valid) << "every spoilt query and all noise is malformed";
    // The clock moves on after every 1000 queries, so the 10000 are judged at ten different
    // seconds, each with its own overall limit. The last step comes after the final batch and adds
    // no eleventh.
    EXPECT_LE(c.answered, std::uint64_t(10 * DiscoveryResponder::kAllPerSecond));
    // Without this, a responder that answered nobody would satisfy every check above.
    EXPECT_GT(c.answered, 0u);
}

TEST_F(DiscoveryOnLoopback, ForgedAnswersLeaveTheFinderBoundedAndCounted) {
    // The test stands in for a host: the finder asks it, and it learns the nonce.
    auto host = UdpSocket::Open(0, false, false);
    ASSERT_TRUE(host);
    SessionFinder finder(Loopback(host->Port()));
    finder.Ask();
    std::array<std::uint8_t, 128> buffer{};
    ENetAddress finderAddress{};
    UdpSocket::Received received;
    for (int n = 0; n < 100 && received.kind != UdpSocket::Received::Kind::Datagram; ++n) {
        host->Wait(10);
        received = host->Receive(finderAddress, buffer);
    }
    const auto query = DecodeQuery(std::span(buffer.data(), received.size));
    ASSERT_TRUE(query.value);
    // The finder accepts only answers to its current question, so the flood needs this value to
    // make both matching and non-matching answers.
    const std::uint32_t nonce = query.value->nonce;

    std::mt19937 random(5);
    constexpr int kFlood = 10000, kBatch = 50;
    std::uint64_t noise = 0, unasked = 0, asked = 0;
    std::set<std::uint16_t> ports;
    for (int sent = 0; sent < kFlood; sent += kBatch) {
        for (int n = 0; n < kBatch; ++n) {
            SessionAnswer answer = Named("forged", std::uint16_t(1 + random() % 1000));
            Bytes bytes;
            switch (random() % 3) {
            case 0:
                bytes.resize(random() % 200);
                for (auto& byte : bytes)
                    byte = std::uint8_t(random());
                ++noise;
                break;
            case 1:
                // Adds 1 to 1000. Even when the sum wraps past the top of 32 bits it cannot land
                // on the real nonce again.
                answer.nonce = nonce + 1 + std::uint32_t(random() % 1000);
                bytes = EncodeAnswer(answer);
                ++unasked;
                break;
            default:
                answer.nonce = nonce;
                bytes = EncodeAnswer(answer);
                ports.insert(answer.port);
                ++asked;
            }
            ASSERT_TRUE(host->Send(finderAddress, bytes));
        }
        // Overflowed is left out of the sum: an answer that finds the table full is still counted
        // under answers, so adding it would count that datagram twice.
        const auto judged = [&] {
            const FinderCounters& c = finder.Counters();
            return c.answers + c.malformed + c.unasked;
        };
        // Nothing else needs polling, because the batch has already been sent from the plain
        // socket.
        PollUntil(
            finder, [&] { return judged() == std::uint64_t(sent + kBatch); }, [] {});
        ASSERT_EQ(judged(), std::uint64_t(sent + kBatch));
        ASSERT_LE(finder.Sessions().size(), SessionFinder::kMostSessions);
    }
    const FinderCounters& c = finder.Counters();
    EXPECT_EQ(c.malformed, noise);
    EXPECT_EQ(c.unasked, unasked);
    EXPECT_EQ(c.answers, asked);
    // Each session once, the first kMostSessions of them; the rest counted, not kept.
    EXPECT_EQ(finder.Sessions().size(), SessionFinder::kMostSessions);
    // About a third of the flood is matching answers, spread over up to 1000 ports on one address,
    // which is more sessions than the finder keeps.
    EXPECT_GT(c.overflowed, 0u);
    std::set<std::uint16_t> kept;
    for (const FoundSession& found : finder.Sessions())
        kept.insert(found.answer.port);
    // All kept sessions share one address, so the port alone tells them apart. A session listed
    // twice would make the set smaller than the list.
    EXPECT_EQ(kept.size(), finder.Sessions().size());
}

// --- A host's session ----------------------------------------------------------------------

std::uint16_t FreeUdpPort() {
    // The probe closes on return, which leaves the port for the host to bind. If no socket can be
    // opened the result is 0, on which a responder does not listen.
    auto probe = UdpSocket::Open(0, true, false);
    return probe ? probe->Port() : 0;
}

TEST_F(DiscoveryOnLoopback, AHostAnswersWithItsSession) {
    struct Case {
        std::string name, password, expected;
    };
    const std::vector<Case> cases{
        {"alpha", "", "alpha 1,3 2,4 menu "},
        {"beta", "secret", "beta 1,3 2,4 menu,password "},
        {"", "", MachineSessionName() + " 1,3 2,4 menu "},
    };
    for (const Case& c : cases) {
        SessionSettings settings;
        // Port 0 lets the system pick the game port, so the expected values below use host->Port()
        // and not the setting.
        settings.port = 0;
        settings.discoveryPort = FreeUdpPort();
        settings.name = c.name;
        settings.password = c.password;
        // A new host and a new finder for each case, so one case's session cannot show up in the
        // next one's list.
        const auto host = Session::Host(settings);
        SessionFinder finder(Loopback(settings.discoveryPort));
        finder.Ask();
        // The host answers discovery queries from its own Poll(), so it has to be polled in turn
        // with the finder.
        PollUntil(
            finder, [&] { return !finder.Sessions().empty(); }, [&] { host->Poll(); });
        ASSERT_EQ(finder.Sessions().size(), 1u) << c.name;
        const FoundSession& found = finder.Sessions()[0];
        EXPECT_EQ(found.answer.port, host->Port());
        // The expected text of each case ends in a space, so the game's version follows it
        // directly as the last field.
        EXPECT_EQ(found.Line(), "127.0.0.1:" + std::to_string(host->Port()) + " " + c.expected +
                                    std::string(GameVersion()));
        EXPECT_EQ(found.answer.protocol, kProtocolVersion);
    }
}

TEST_F(DiscoveryOnLoopback, AHostWithoutTheDiscoveryPortHostsOnAndSaysSoOnce) {
    // Held without sharing: nobody else may bind it.
    auto taken = UdpSocket::Open(0, false, false);
    ASSERT_TRUE(taken);
    SessionSettings settings;
    settings.port = 0;
    settings.discoveryPort = taken->Port();
    ::testing::internal::CaptureStderr();
    // Declared outside ASSERT_NO_THROW, whose statement has a scope of its own, so that the host
    // can still be polled and examined afterwards.
    std::unique_ptr<Session> host;
    ASSERT_NO_THROW(host = Session::Host(settings));
    // Stderr is still being captured, so a complaint repeated on each poll would be seen below.
    for (int n = 0; n < 10; ++n)
        host->Poll();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cannot listen on UDP port " + std::to_string(taken->Port())),
              std::string::npos)
        << said;
    // The first and last places of the word are the same only if it appears once. Both would also
    // match if it never appeared, which the check before this rules out.
    EXPECT_EQ(said.find("Cannot"), said.rfind("Cannot")) << "said once";
    // Losing discovery costs the host nothing else: it is in the menu as usual and has a game port
    // that players can join by address.
    EXPECT_EQ(host->CurrentPhase(), Session::Phase::Menu);
    EXPECT_NE(host->Port(), 0);
}

} // namespace

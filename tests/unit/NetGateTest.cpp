// The host's two small rules about one connection, without sockets: the password's gate (one
// challenge per connection, one proof) and the clock that drops a machine whose commands stall.
#include <gtest/gtest.h>

#include "net/PasswordGate.h"
#include "net/StallClock.h"

using namespace net;

namespace {

// Built once, on the first call, so its fresh salt stays the same for the whole run and every gate
// and answer in these tests works from one key.
const PasswordKey& Key() {
    static const PasswordKey key("swordfish", FreshRandom<kSaltBytes>());
    return key;
}

TEST(PasswordGate, AConnectionKeepsOneChallengeAndSpendsOneProof) {
    PasswordGate gate;
    // Ignored, yet not spent: the same gate still accepts the right proof further down.
    EXPECT_EQ(gate.TakeProof(Key(), Proof{}), PasswordGate::Verdict::Ignored)
        << "a proof before any challenge";
    EXPECT_FALSE(gate.Challenged());

    const auto first = gate.TakeHello(Key(), Hello{0b0010, false});
    // Stops the test here if no challenge came back, since the lines below dereference it.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->again);
    EXPECT_EQ(first->challenge.salt, Key().Salt());
    // A hello again gets the same challenge, loose; what was asked stays the first hello's.
    const auto again = gate.TakeHello(Key(), Hello{0b1000, true});
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->again);
    EXPECT_EQ(again->challenge, first->challenge);
    EXPECT_EQ(gate.Asked(), (Hello{0b0010, false}));

    EXPECT_EQ(gate.TakeProof(Key(), Key().Answer(first->challenge.nonce)),
              PasswordGate::Verdict::Proved);
    EXPECT_TRUE(gate.Proved());
    EXPECT_EQ(gate.TakeProof(Key(), Key().Answer(first->challenge.nonce)),
              PasswordGate::Verdict::Ignored)
        << "a second proof";
}

TEST(PasswordGate, AWrongOrBorrowedProofSpendsTheOnlyGuess) {
    struct Case {
        const char* name;
        bool borrowed; // the right word's answer to another connection's challenge
    };
    for (const Case& c : {Case{"wrong word", false}, Case{"another connection's proof", true}}) {
        SCOPED_TRACE(c.name);
        PasswordGate other;
        const auto theirs = other.TakeHello(Key(), Hello{});
        PasswordGate gate;
        const auto ours = gate.TakeHello(Key(), Hello{});
        ASSERT_TRUE(ours && theirs);
        // If the nonces were equal, the borrowed answer would be a right one and the second case
        // would test nothing. The salt cannot tell the two challenges apart, as both gates use one
        // key.
        EXPECT_NE(ours->challenge.nonce, theirs->challenge.nonce);
        // Differs from the right word by one trailing space and shares its salt, so only the word
        // can make the proof wrong.
        const PasswordKey wrong("swordfish ", Key().Salt());
        const Proof proof = c.borrowed ? Key().Answer(theirs->challenge.nonce)
                                       : wrong.Answer(ours->challenge.nonce);
        EXPECT_EQ(gate.TakeProof(Key(), proof), PasswordGate::Verdict::Wrong);
        EXPECT_FALSE(gate.Proved());
        // Refused: no new challenge, and the right answer now counts for nothing.
        EXPECT_FALSE(gate.TakeHello(Key(), Hello{}));
        EXPECT_EQ(gate.TakeProof(Key(), Key().Answer(ours->challenge.nonce)),
                  PasswordGate::Verdict::Ignored);
    }
}

TEST(StallClock, TheClockRunsFromTheLastMoveInTheBattle) {
    using namespace std::chrono_literals;
    // Every time is counted from this fixed point and passed in, so the test neither sleeps nor
    // reads a real clock.
    const StallClock::Clock::time_point t0{};
    constexpr auto kSilence = 5000ms;
    constexpr auto kWelcome = 3000ms;
    struct Step {
        std::uint16_t battle;
        std::uint32_t held;
        std::chrono::milliseconds at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool startSeen;
        std::chrono::milliseconds deadline; // from t0
    };
    // Standing still at 4 held, the clock runs from the first sight: 100 + 5000 = 5100 ms,
    // whatever is tracked later. Battle 2 restarts it at 2000 ms though held is still 4, giving
    // 7000. With the start unseen the welcome is added: 100 + 5000 + 3000 = 8100.
    const Case cases[] = {
        {"never tracked", {}, true, 5000ms},
        {"first seen in a battle", {{1, 0, 700ms}}, true, 5700ms},
        {"commands move", {{1, 0, 100ms}, {1, 4, 900ms}}, true, 5900ms},
        {"commands stand still", {{1, 4, 100ms}, {1, 4, 900ms}, {1, 4, 4000ms}}, true, 5100ms},
        {"a new battle at the same tick", {{1, 4, 100ms}, {2, 4, 2000ms}}, true, 7000ms},
        {"the start not seen yet", {{1, 0, 100ms}}, false, 8100ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no step tracked, the silence counts from this construction time.
        StallClock clock(t0);
        for (const Step& step : c.steps)
            clock.Track(step.battle, step.held, t0 + step.at);
        EXPECT_EQ(clock.Deadline(c.startSeen, kSilence, kWelcome), t0 + c.deadline);
        // Calling back() on an empty vector is undefined, and the first case has no steps.
        if (!c.steps.empty()) {
            EXPECT_EQ(clock.Battle(), c.steps.back().battle);
        }
    }
}

} // namespace

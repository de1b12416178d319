// A session's password over real ENet on 127.0.0.1: the right word gets in, any other is
// refused and counted, and the proof on the wire is good for one connection's challenge only.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <thread>

#include "RawClient.h"
#include "net/PasswordProof.h"
#include "net/Session.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

SessionSettings Quick(const std::string& password) {
    SessionSettings settings;
    settings.port = 0;
    settings.connectTimeoutMs = 2000;
    settings.welcomeMs = 1500;
    settings.password = password;
    return settings;
}

// Polls `sessions` and calls `also` until `done`, for at most 20 s of real time.
template <typename Done, typename Also = void (*)()>
bool RunUntil(
    std::span<Session* const> sessions, Done done, Also also = [] {}) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        for (Session* session : sessions)
            session->Poll();
        also();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Joins `host` with `word`; the joiner is in the menu, or ended.
std::unique_ptr<Session> JoinWith(Session& host, const std::string& word) {
    SessionSettings settings = Quick(word);
    settings.port = host.Port();
    std::unique_ptr<Session> joiner = Session::Join(settings);
    Session* both[] = {&host, joiner.get()};
    RunUntil(both, [&] { return joiner->CurrentPhase() != Session::Phase::Connecting; });
    return joiner;
}

} // namespace

TEST(NetPassword, OnlyTheSameWordGetsIn) {
    struct Case {
        const char* what;
        std::string hostWord;
        std::string joinWord;
        bool joins;
    } const cases[] = {
        {"no word on either side", "", "", true},
        {"a word the host does not ask for", "", "rosebud", true},
        {"the right word", "rosebud", "rosebud", true},
        {"the right word of many bytes", "ünïcödé wörd ✓ with spaces", "ünïcödé wörd ✓ with spaces",
         true},
        {"no word", "rosebud", "", false},
        {"a wrong word", "rosebud", "rosehip", false},
        {"the word in another case", "rosebud", "Rosebud", false},
        {"the word with a trailing space", "rosebud", "rosebud ", false},
        {"the start of the word", "rosebud", "rose", false},
        {"the word and more", "rosebud", "rosebuds", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Session> host = Session::Host(Quick(c.hostWord));
        const std::unique_ptr<Session> joiner = JoinWith(*host, c.joinWord);
        if (c.joins) {
            EXPECT_EQ(joiner->CurrentPhase(), Session::Phase::Menu) << joiner->Message();
            Session* both[] = {host.get(), joiner.get()};
            EXPECT_TRUE(
                RunUntil(both, [&] { return joiner->CurrentRoster().machines.size() == 2; }));
            EXPECT_EQ(host->Counters().wrongPasswords, 0u);
            EXPECT_EQ(host->Counters().refused.Total(), 0u);
            EXPECT_EQ(joiner->Counters().refused.Total(), 0u);
            continue;
        }
        EXPECT_EQ(joiner->CurrentPhase(), Session::Phase::Ended);
        EXPECT_EQ(joiner->Message(), "Wrong password");
        EXPECT_EQ(host->Counters().wrongPasswords, 1u);
        EXPECT_EQ(host->Counters().refused.Total(), 0u);
        EXPECT_EQ(host->CurrentRoster().machines.size(), 1u);
        // The refused one takes no room: the right word still gets in after it.
        const std::unique_ptr<Session> right = JoinWith(*host, c.hostWord);
        EXPECT_EQ(right->CurrentPhase(), Session::Phase::Menu) << right->Message();
        EXPECT_EQ(host->CurrentRoster().machines.size(), 2u);
        EXPECT_EQ(host->Counters().wrongPasswords, 1u);
    }
}

TEST(NetPassword, AProofIsGoodForItsOwnConnectionsChallengeOnly) {
    const std::string word = "rosebud";
    const std::unique_ptr<Session> host = Session::Host(Quick(word));
    Session* hostOnly[] = {host.get()};
    const EnetLibrary library;
    RawClient first(host->Port());
    RawClient second(host->Port());
    auto service = [&] {
        first.Service();
        second.Service();
    };
    ASSERT_TRUE(RunUntil(
        hostOnly, [&] { return first.connected && second.connected; }, service));
    first.Send(Hello{0b0010});
    second.Send(Hello{0b1000});
    ASSERT_TRUE(RunUntil(
        hostOnly, [&] { return first.Heard<Challenge>() && second.Heard<Challenge>(); }, service));
    const Challenge firstChallenge = *first.Heard<Challenge>();
    const Challenge secondChallenge = *second.Heard<Challenge>();
    EXPECT_NE(firstChallenge.nonce, secondChallenge.nonce) << "each connection its own nonce";
    EXPECT_EQ(firstChallenge.salt, secondChallenge.salt) << "one key for the session";

    // Whoever recorded the first connection's proof replays it on the second: refused.
    const PasswordKey key(word, firstChallenge.salt);
    const Proof firstProof = key.Answer(firstChallenge.nonce);
    second.Send(firstProof);
    ASSERT_TRUE(RunUntil(
        hostOnly, [&] { return second.Heard<Refuse>() != nullptr; }, service));
    EXPECT_EQ(second.Heard<Refuse>()->reason, RefuseReason::WrongPassword);
    EXPECT_EQ(host->Counters().wrongPasswords, 1u);
    EXPECT_FALSE(second.Heard<Welcome>());
    // It was one guess: the right proof after it is not taken.
    second.Send(key.Answer(secondChallenge.nonce));
    ASSERT_TRUE(RunUntil(
        hostOnly, [&] { return second.disconnected; }, service));
    EXPECT_FALSE(second.Heard<Welcome>());
    EXPECT_EQ(host->Counters().wrongPasswords, 1u);

    // On its own connection the same proof is the right one.
    first.Send(firstProof);
    ASSERT_TRUE(RunUntil(
        hostOnly, [&] { return first.Heard<Welcome>() != nullptr; }, service));
    EXPECT_EQ(first.Heard<Welcome>()->seats, 0b0010) << "the seats its hello asked for";
    EXPECT_EQ(host->CurrentRoster().machines.size(), 2u);
    EXPECT_EQ(host->Counters().wrongPasswords, 1u);
}

TEST(NetPassword, AProofNobodyAskedForIsRefusedByTheSenderRules) {
    struct Case {
        const char* what;
        std::string hostWord;
        bool helloFirst; // said hello (and, to a host with a word, had its challenge)
        int proofs;
        std::uint64_t wrongWay;
        // A second proof to one challenge goes with the connection its first closed: see
        // AProofIsGoodForItsOwnConnectionsChallengeOnly.
    } const cases[] = {
        {"a host without a word", "", false, 1, 1},
        {"a host without a word, after the welcome", "", true, 1, 1},
        {"a host with a word, before any hello", "rosebud", false, 1, 1},
        {"two proofs before any hello", "rosebud", false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Session> host = Session::Host(Quick(c.hostWord));
        Session* hostOnly[] = {host.get()};
        const EnetLibrary library;
        RawClient stranger(host->Port());
        auto service = [&] { stranger.Service(); };
        ASSERT_TRUE(RunUntil(
            hostOnly, [&] { return stranger.connected; }, service));
        if (c.helloFirst) {
            stranger.Send(Hello{0});
            ASSERT_TRUE(RunUntil(
                hostOnly, [&] { return stranger.Heard<Challenge>() || stranger.Heard<Welcome>(); },
                service));
        }
        for (int n = 0; n < c.proofs; ++n)
            stranger.Send(Proof{});
        ASSERT_TRUE(RunUntil(
            hostOnly, [&] { return host->Counters().refused[Refusal::WrongWay] >= c.wrongWay; },
            service));
        // The proofs came in order on one channel: the last one is judged once the first was.
        for (int n = 0; n < 50; ++n) {
            host->Poll();
            service();
        }
        EXPECT_EQ(host->Counters().refused[Refusal::WrongWay], c.wrongWay);
        EXPECT_EQ(host->Counters().wrongPasswords, 0u);
        EXPECT_EQ(host->Counters().refused.Total(), c.wrongWay);
    }
}

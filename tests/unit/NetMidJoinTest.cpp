// A newcomer welcomed into free seats while a battle runs, on 127.0.0.1 in whole games: it is
// given the battle's state and the ticks since, and plays in that battle from the tick its seats
// open at, with every machine confirming the same commands and digests; seats the battle cannot
// give it (a pilot's, or shipless) leave it to play from the next battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "game/MatchReferee.h"
#include "platform/VirtualKeys.h"
#include "unit/SessionMachine.h"
#include "unit/TwoSessions.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

bool IsFrame(const std::string& line) {
    return line.rfind("battle frame ", 0) == 0;
}

std::vector<std::string> Frames(const std::vector<std::string>& journal) {
    std::vector<std::string> frames;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(frames), IsFrame);
    return frames;
}

// The battle frames after the journal's last start.
std::vector<std::string> FramesOfLastBattle(const std::vector<std::string>& journal) {
    auto start = std::find_if(journal.rbegin(), journal.rend(), [](const std::string& line) {
        return line.rfind("battle start ", 0) == 0;
    });
    return Frames({start.base(), journal.end()});
}

class NetMidJoinTest : public ::testing::TestWithParam<int> {
  protected:
    void StartBattle(const PilotSeats& seats, const BattleRules& match = {}) {
        SessionSettings hosting = QuickSession();
        hosting.rollbackWindow = GetParam();
        hosting.seats = 0b0001;
        hosting.silenceMs = silenceMs;
        host = std::make_unique<SessionMachine>(Session::Host(hosting));
        joiner = Join(0b0010);
        ASSERT_TRUE(
            RunUntil([&] { return joiner->session->CurrentPhase() == Session::Phase::Menu; }));
        host->host.Keyboard.Keys.set(kVkShift);
        host->host.Keyboard.Keys.set(kVkD);
        joiner->host.Keyboard.Keys.set(kVkH);
        joiner->host.Keyboard.Keys.set(kVkJ);
        host->game.Form().Rules.RoundsToWin = match.RoundsToWin;
        host->game.Form().Rules.RoundSeconds = match.RoundSeconds;
        host->game.Form().Rules.Seats = seats;
        host->game.ClickButton("Start");
        ASSERT_TRUE(RunUntil([&] { return Frames(host->journal).size() >= 120; }));
    }
    std::unique_ptr<SessionMachine> Join(std::uint8_t seats) {
        SessionSettings joining = QuickSession();
        joining.rollbackWindow = GetParam();
        joining.silenceMs = silenceMs;
        joining.port = host->session->Port();
        joining.seats = seats;
        return std::make_unique<SessionMachine>(Session::Join(joining));
    }
    // Players 3 and 4 fire and turn all along.
    void Newcomer(std::uint8_t seats) {
        newcomer = Join(seats);
        newcomer->host.Keyboard.Keys.set(kVkNumpad0);
        newcomer->host.Keyboard.Keys.set(kVkLeft);
        newcomer->host.Keyboard.Keys.set(kVkAdd);
        newcomer->host.Keyboard.Keys.set(kVkNumpad4);
        ASSERT_TRUE(RunUntil(
            [&] { return newcomer->session->CurrentPhase() != Session::Phase::Connecting; }));
        ASSERT_NE(newcomer->session->CurrentPhase(), Session::Phase::Ended)
            << newcomer->session->Message();
        welcomedAt = Frames(host->journal).size();
    }
    void BackToTheMenus() {
        host->host.Keyboard.Keys.set(kVkEscape);
        ASSERT_TRUE(
            RunUntil([&] { return InMenu(*host) && InMenu(*joiner) && InMenu(*newcomer); }));
        host->host.Keyboard.Keys.reset(kVkEscape);
    }
    // A battle that ends a few ticks after a newcomer comes in: by a match's last page, or the
    // host's Escape.
    void RunAndEndAsANewcomerComes(bool byReferee);
    void TearDown() override {
        newcomer.reset();
        joiner.reset();
        host.reset();
    }
    template <typename Done>
    bool RunUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // Held: the battle stands still on both, their sessions still answering.
            if (held) {
                host->session->Poll();
                if (joiner && !away) joiner->session->Poll();
            } else {
                host->Step();
                if (joiner && !away) joiner->Step();
            }
            if (newcomer) newcomer->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    static bool InGame(SessionMachine& machine) {
        return machine.game.Form().CurrentScreen == gsBattle;
    }
    static bool InMenu(SessionMachine& machine) {
        return machine.game.Form().CurrentScreen == gsMainMenu;
    }

    std::unique_ptr<SessionMachine> host;
    std::unique_ptr<SessionMachine> joiner;
    std::unique_ptr<SessionMachine> newcomer;
    std::size_t welcomedAt = 0; // the host's battle frames as the newcomer was welcomed
    // The battle stands still on the host and the joiner: only their sessions are polled.
    bool held = false;
    bool away = false; // the joiner is not polled at all, as a machine stopped by a debugger
    std::uint32_t silenceMs = SessionSettings{}.silenceMs;
};

TEST_P(NetMidJoinTest, ANewcomerPlaysInTheBattleUnderWayFromTheTickItsSeatsOpen) {
    constexpr PilotSeats kPlayers{};
    ASSERT_NO_FATAL_FAILURE(StartBattle(kPlayers));
    ASSERT_NO_FATAL_FAILURE(Newcomer(0b1100));
    ASSERT_TRUE(RunUntil([&] { return Frames(newcomer->journal).size() >= 240; }))
        << newcomer->session->Message();
    ASSERT_NO_FATAL_FAILURE(BackToTheMenus());
    EXPECT_TRUE(newcomer->session->Fault().empty()) << newcomer->session->Fault();
    EXPECT_TRUE(host->session->Fault().empty()) << host->session->Fault();

    // Its journal holds the state it came in at, then every tick from there to the battle's
    // end, each the same line (commands and shared digest) as on the others.
    EXPECT_EQ(std::count_if(newcomer->journal.begin(), newcomer->journal.end(),
                            [](const std::string& l) { return l.rfind("battle state ", 0) == 0; }),
              1);
    const auto hosts = Frames(host->journal);
    const auto joiners = Frames(joiner->journal);
    const auto its = Frames(newcomer->journal);
    const std::size_t first =
        std::size_t(std::find(hosts.begin(), hosts.end(), its.front()) - hosts.begin());
    ASSERT_LT(first, hosts.size()) << "its first tick is not the host's: " << its.front();
    EXPECT_GE(first, 120u) << "it came in mid-battle";
    ASSERT_EQ(its.size(), hosts.size() - first) << "to the host's last tick, none missing";
    for (std::size_t n = 0; n < its.size(); ++n) {
        ASSERT_EQ(its[n], hosts[first + n]) << "its tick " << n;
        ASSERT_LT(first + n, joiners.size());
        ASSERT_EQ(its[n], joiners[first + n]) << "its tick " << n;
    }

    // Players 3 and 4 were empty until their seats opened; from the first tick they act they
    // act on its keys on every tick, soon after its welcome.
    const auto acting = std::find_if(hosts.begin(), hosts.end(), [](const std::string& line) {
        return SessionMachine::Actions(line, 3) != 0;
    });
    ASSERT_NE(acting, hosts.end()) << "player 3 never acted";
    const std::size_t from = std::size_t(acting - hosts.begin());
    EXPECT_GT(from, first) << "its seats open past the state it was given";
    EXPECT_LT(from, welcomedAt + 120) << "its players took " << from - welcomedAt << " ticks";
    for (std::size_t n = 0; n < hosts.size(); ++n) {
        const int three = SessionMachine::Actions(hosts[n], 3);
        const int four = SessionMachine::Actions(hosts[n], 4);
        if (n < from) {
            ASSERT_EQ(three, 0) << hosts[n];
            ASSERT_EQ(four, 0) << hosts[n];
        } else {
            ASSERT_EQ(three, SessionMachine::Actions(*acting, 3)) << hosts[n];
            ASSERT_EQ(four, SessionMachine::Actions(*acting, 4)) << hosts[n];
            ASSERT_NE(four, 0) << hosts[n];
        }
    }
}

// A battle that ends a few ticks after a newcomer is taken in, before the tick its seats were to
// open at: by a match's last page, which no tick's command shows, so the host's word of it must;
// or by the host's Escape, which the ticks show and the word follows. The newcomer runs the
// battle to the host's last tick, is in the menu and the session after it, as every machine is,
// and plays the next battle.
struct EndCase {
    const char* name;
    bool byReferee; // else by the host's Escape
};

TEST_P(NetMidJoinTest, ANewcomerWhoseBattleEndsBeforeItsSeatsOpenRunsItToItsEnd) {
    const EndCase cases[] = {{"the match's last page", true}, {"the host's Escape", false}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(RunAndEndAsANewcomerComes(c.byReferee));
    }
}

void NetMidJoinTest::RunAndEndAsANewcomerComes(bool byReferee) {
    constexpr PilotSeats kPlayers{};
    BattleRules match;
    if (byReferee) {
        match.RoundsToWin = 1;
        match.RoundSeconds = 2;
    }
    ASSERT_NO_FATAL_FAILURE(StartBattle(kPlayers, match));
    // Far fewer than the ticks past the state its seats open at (MidBattleEntry::kMarginTicks).
    const int ticksLeft = byReferee ? 10 : 1;
    const auto endsSoon = [&] {
        // A plain battle has no referee.
        if (!byReferee) return true;
        const auto& referee = host->game.Form().Ruled()->Referee();
        return referee->Phase() == MatchPhase::Result &&
               referee->PhaseFrames() >= MatchReferee::kResultFrames - ticksLeft;
    };
    // A drawn round is played again: rounds until one is won.
    ASSERT_TRUE(RunUntil(endsSoon, std::chrono::seconds(90))) << "the match was never won";
    held = true;
    ASSERT_NO_FATAL_FAILURE(Newcomer(0b1100));
    held = false;
    if (!byReferee) {
        host->host.Keyboard.Keys.set(kVkEscape);
        // Held once the host has confirmed its Escape: the newcomer runs to it before the host
        // leaves the battle, so the word of the end comes late.
        ASSERT_TRUE(RunUntil([&] {
            const auto hosts = Frames(host->journal);
            return hosts.back().find(" escape") != std::string::npos;
        }));
        held = true;
        ASSERT_TRUE(RunUntil([&] { return !newcomer->session->Rejoining(); }));
        held = false;
    }
    ASSERT_TRUE(RunUntil([&] {
        return InMenu(*host) && InMenu(*joiner) &&
               newcomer->session->CurrentPhase() != Session::Phase::Battle &&
               !newcomer->session->Rejoining();
    })) << newcomer->session->Message();
    host->host.Keyboard.Keys.reset(kVkEscape);
    // The word of the end may come after the Escape was run: a while more, and it is no refusal.
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(newcomer->session->Counters().refused.Total(), 0u);
    EXPECT_EQ(newcomer->session->CurrentPhase(), Session::Phase::Menu)
        << newcomer->session->Message();
    EXPECT_TRUE(newcomer->session->Fault().empty()) << newcomer->session->Fault();
    EXPECT_TRUE(host->session->Fault().empty()) << host->session->Fault();
    EXPECT_TRUE(InMenu(*newcomer));

    // It came in from the host's state, its seats never opened, and its ticks are the host's
    // to the host's last.
    EXPECT_EQ(std::count_if(newcomer->journal.begin(), newcomer->journal.end(),
                            [](const std::string& l) { return l.rfind("battle state ", 0) == 0; }),
              1);
    const auto hosts = Frames(host->journal);
    const auto its = Frames(newcomer->journal);
    ASSERT_FALSE(its.empty()) << "it ran none of the battle";
    ASSERT_LE(its.size(), hosts.size());
    EXPECT_GE(its.size(), std::size_t(ticksLeft)) << "it came in before the last ticks";
    EXPECT_TRUE(std::equal(its.begin(), its.end(), hosts.end() - std::ptrdiff_t(its.size())))
        << "its last tick " << its.back() << ", the host's " << hosts.back();
    for (const std::string& line : hosts) {
        ASSERT_EQ(SessionMachine::Actions(line, 3), 0) << line;
        ASSERT_EQ(SessionMachine::Actions(line, 4), 0) << line;
    }

    // Ready for the next battle: it plays that one from its start, players 3 and 4 its own.
    host->game.ClickButton("Start");
    ASSERT_TRUE(RunUntil([&] { return FramesOfLastBattle(newcomer->journal).size() >= 60; }))
        << newcomer->session->Message();
    const auto next = FramesOfLastBattle(newcomer->journal);
    const auto hostsNext = FramesOfLastBattle(host->journal);
    ASSERT_GE(hostsNext.size(), next.size());
    EXPECT_TRUE(std::equal(next.begin(), next.end(), hostsNext.begin()));
    EXPECT_EQ(next.front().rfind("battle frame 1 ", 0), 0u) << next.front();
    EXPECT_NE(SessionMachine::Actions(next.back(), 4), 0) << next.back();
}

// The same end for a machine coming back into its own seats: dropped a few ticks before a match's
// last page, it is let back, and the battle ends before the tick it was to play on from.
TEST_P(NetMidJoinTest, AMachineComingBackIntoABattleThatEndsMeanwhileRunsItToItsEnd) {
    silenceMs = 1000; // signs of life come every half second
    constexpr PilotSeats kPlayers{};
    BattleRules match;
    match.RoundsToWin = 1;
    match.RoundSeconds = 2;
    ASSERT_NO_FATAL_FAILURE(StartBattle(kPlayers, match));
    // The host may run up to its window and delay ahead before it drops the joiner, and its
    // seats open again MidBattleEntry::kMarginTicks past where it is then.
    constexpr int kTicksLeft = 20;
    ASSERT_TRUE(RunUntil(
        [&] {
            const auto& referee = host->game.Form().Ruled()->Referee();
            return referee->Phase() == MatchPhase::Result &&
                   referee->PhaseFrames() >= MatchReferee::kResultFrames - kTicksLeft;
        },
        std::chrono::seconds(90)))
        << "the match was never won";
    away = true;
    ASSERT_TRUE(RunUntil([&] { return host->session->CurrentRoster().machines.size() == 1; }))
        << "the joiner was never dropped";
    ASSERT_TRUE(InGame(*host)) << "the battle ended before the joiner came back";
    away = false;
    held = true;
    ASSERT_TRUE(RunUntil([&] { return host->session->CurrentRoster().machines.size() == 2; }))
        << joiner->session->Message();
    // Its word that it is back follows its welcome: a little while for the host to take it.
    RunUntil([] { return false; }, std::chrono::milliseconds(200));
    held = false;
    ASSERT_TRUE(RunUntil([&] {
        return InMenu(*host) && joiner->session->CurrentPhase() != Session::Phase::Battle &&
               !joiner->session->Rejoining();
    })) << joiner->session->Message();
    EXPECT_EQ(joiner->session->CurrentPhase(), Session::Phase::Menu) << joiner->session->Message();
    EXPECT_TRUE(joiner->session->Fault().empty()) << joiner->session->Fault();
    EXPECT_TRUE(InMenu(*joiner));
    // Every tick of the battle, the host's, to its last.
    EXPECT_EQ(Frames(joiner->journal), Frames(host->journal));

    host->game.ClickButton("Start");
    ASSERT_TRUE(RunUntil([&] { return FramesOfLastBattle(joiner->journal).size() >= 60; }))
        << joiner->session->Message();
    const auto next = FramesOfLastBattle(joiner->journal);
    const auto hostsNext = FramesOfLastBattle(host->journal);
    ASSERT_GE(hostsNext.size(), next.size());
    EXPECT_TRUE(std::equal(next.begin(), next.end(), hostsNext.begin()));
}

// Seats a battle cannot give a newcomer: it waits in the menu for the next battle, and plays
// that one from its start like everyone.
struct Refused {
    const char* name;
    PilotSeats seats;
    std::uint8_t asked;
};

class NetMidJoinRefusedTest : public NetMidJoinTest {};

TEST_P(NetMidJoinRefusedTest, ANewcomerTheBattleCannotTakePlaysFromTheNextOne) {
    const Refused cases[] = {
        {"a pilot's seat",
         {PilotLevel::Human, PilotLevel::Human, PilotLevel::Hard, PilotLevel::Human},
         0b0100},
        {"a shipless seat",
         {PilotLevel::Human, PilotLevel::Human, PilotLevel::Human, PilotLevel::None},
         0b1000},
        {"a shipless seat beside a free one",
         {PilotLevel::Human, PilotLevel::Human, PilotLevel::Human, PilotLevel::None},
         0b1100},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(StartBattle(c.seats));
        ASSERT_NO_FATAL_FAILURE(Newcomer(c.asked));
        const std::size_t before = Frames(host->journal).size();
        ASSERT_TRUE(RunUntil([&] { return Frames(host->journal).size() >= before + 180; }));
        EXPECT_TRUE(newcomer->session->BattleWithoutUs());
        EXPECT_TRUE(Frames(newcomer->journal).empty());
        EXPECT_TRUE(InMenu(*newcomer));
        ASSERT_NO_FATAL_FAILURE(BackToTheMenus());
        host->game.ClickButton("Start");
        ASSERT_TRUE(RunUntil([&] { return Frames(newcomer->journal).size() >= 60; }))
            << newcomer->session->Message();
        const auto hosts = FramesOfLastBattle(host->journal);
        const auto its = Frames(newcomer->journal);
        ASSERT_GE(hosts.size(), its.size());
        EXPECT_TRUE(std::equal(its.begin(), its.end(), hosts.begin()));
        EXPECT_EQ(its.front().rfind("battle frame 1 ", 0), 0u) << its.front();
        EXPECT_TRUE(newcomer->session->Fault().empty()) << newcomer->session->Fault();
    }
}

INSTANTIATE_TEST_SUITE_P(LockstepAndRollback, NetMidJoinTest, ::testing::Values(0, 8));
INSTANTIATE_TEST_SUITE_P(LockstepAndRollback, NetMidJoinRefusedTest, ::testing::Values(0, 8));

} // namespace

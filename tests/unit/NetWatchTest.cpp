// Watchers of a session on 127.0.0.1, in whole games: one that comes in during a match shows
// every tick from there exactly as the players confirmed it, to the same result, and nothing a
// watcher does or fails to do holds the players up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "game/StateDigest.h"
#include "platform/VirtualKeys.h"
#include "unit/SessionMachine.h"
#include "unit/TwoSessions.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

// "battle frame N commands ... digest D": N and D.
std::pair<std::int32_t, std::string> FrameAndDigest(const std::string& line) {
    // Words are split on whitespace: the third is read as the frame number and the last one
    // standing is kept as the digest, so the commands in between may be any length. "battle frame
    // 12 commands a b digest 00ff" gives {12, "00ff"}; a line that ends at the number gives an
    // empty digest.
    std::istringstream words(line);
    std::string battle, frame, digest, word;
    std::int32_t number = 0;
    words >> battle >> frame >> number;
    while (words >> word)
        digest = word;
    return {number, digest};
}

// Digests are compared as text, so the zero padding matters: 255 becomes "00000000000000ff".
// Sixteen digits and the terminator fill the 17 bytes exactly.
std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The test parameter is the rollback window, which host and joiner share. Everything runs on one
// thread: a session moves on only when Step or a test's own loop drives it.
class NetWatchTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        SessionSettings hosting = QuickSession();
        hosting.rollbackWindow = GetParam();
        SessionSettings joining = hosting;
        host = std::make_unique<SessionMachine>(Session::Host(hosting));
        // The port is read from the running host session, so the host has to be built before
        // anyone who joins it.
        joining.port = host->session->Port();
        joiner = std::make_unique<SessionMachine>(Session::Join(joining));
        ASSERT_TRUE(
            RunUntil([&] { return joiner->session->CurrentPhase() == Session::Phase::Menu; }));
        // Players 2 and 4 are the joiner's, and fire and turn; the host's seats are pilots'.
        joiner->host.Keyboard.Keys.set(kVkH);
        joiner->host.Keyboard.Keys.set(kVkJ);
        BattleRules& rules = host->game.Form().Rules;
        rules.RoundsToWin = 1;
        rules.RoundSeconds = 8;
        rules.Seats = {PilotLevel::Hard, PilotLevel::Human, PilotLevel::Normal, PilotLevel::Human};
        // The rules must be in place before this click, which starts the match from the host's
        // form.
        host->game.ClickButton("Start");
    }
    void TearDown() override {
        watchers.clear();
        joiner.reset();
        host.reset();
    }
    SessionMachine& Watch() {
        SessionSettings watching = QuickSession();
        watching.port = host->session->Port();
        watching.watch = true;
        // Each machine is held by pointer, so its address survives growth of the vector. The
        // callback below, the frozen set and the watched map all rely on that address.
        watchers.push_back(std::make_unique<SessionMachine>(Session::Join(watching)));
        SessionMachine& watcher = *watchers.back();
        watcher.game.Form().OnBattleTick = [&watcher](const TickCommand&,
                                                      const std::vector<std::string>&) {
            const TGameForm& form = watcher.game.Form();
            // Keyed by frame number: if a frame is reported twice, the later digest replaces the
            // earlier one.
            watched[&watcher][form.FrameCount] = Hex(SharedStateDigest(form));
        };
        return watcher;
    }
    // The condition is tested before the first step, so one that already holds returns true
    // without moving any session. A false return means the limit ran out, which callers turn into
    // a failure.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Step() {
        host->Step();
        joiner->Step();
        // A frozen watcher stays alive in the list with its session open; it just gets no more
        // steps.
        for (auto& watcher : watchers)
            if (!frozen.contains(watcher.get())) watcher->Step();
    }
    static bool InMenu(SessionMachine& machine) {
        return machine.game.Form().CurrentScreen == gsMainMenu;
    }
    // Every tick `watcher` showed is the tick the players confirmed, digest for digest.
    void ExpectShownAsConfirmed(const SessionMachine& watcher, bool showsSome = true) const {
        // The host's journal is the reference. Lines that are not battle frames are skipped, and
        // insert keeps the first entry should a frame occur twice.
        std::map<std::int32_t, std::string> confirmed;
        for (const std::string& line : host->journal)
            if (line.rfind("battle frame ", 0) == 0) confirmed.insert(FrameAndDigest(line));
        // Indexing adds an empty entry for a watcher that showed nothing, so that case reaches the
        // check below.
        const auto& shown = watched[&watcher];
        if (showsSome) {
            ASSERT_FALSE(shown.empty());
        }
        for (const auto& [frame, digest] : shown) {
            // Checked before the digest because at() throws for a frame that is absent.
            ASSERT_TRUE(confirmed.contains(frame)) << "frame " << frame;
            ASSERT_EQ(digest, confirmed.at(frame)) << "frame " << frame;
        }
    }

    std::unique_ptr<SessionMachine> host;
    std::unique_ptr<SessionMachine> joiner;
    std::vector<std::unique_ptr<SessionMachine>> watchers;
    std::set<const SessionMachine*> frozen;
    // Static, so it outlives the fixture, while its keys are addresses that a later test's machine
    // may be given again. Tests that read it clear it first.
    static inline std::map<const SessionMachine*, std::map<std::int32_t, std::string>> watched;
};

TEST_P(NetWatchTest, AWatcherThatComesInDuringAMatchShowsItToTheEndAsThePlayersConfirmedIt) {
    watched.clear();
    // Waiting for 200 journal lines puts the join well inside the match.
    ASSERT_TRUE(RunUntil([&] { return host->journal.size() >= 200; }));
    SessionMachine& watcher = Watch();
    const std::size_t confirmedAtJoin = host->journal.size();
    ASSERT_TRUE(RunUntil([&] { return watcher.game.Form().CurrentScreen == gsBattle; }));
    // Shown within a second's worth of the players' ticks.
    EXPECT_LT(host->journal.size(), confirmedAtJoin + 60);
    ASSERT_TRUE(RunUntil([&] { return InMenu(*host) && InMenu(*joiner) && InMenu(watcher); }));
    ExpectShownAsConfirmed(watcher);
    const auto& shown = watched.at(&watcher);
    // It came in during the battle, and saw it to its last tick: the same result.
    EXPECT_GT(shown.begin()->first, 150);
    // The journal may end with a line that is not a battle frame, in which case the line before it
    // is taken as the last tick.
    const auto last = FrameAndDigest(host->journal.back().rfind("battle frame ", 0) == 0
                                         ? host->journal.back()
                                         : *(host->journal.end() - 2));
    EXPECT_EQ(shown.rbegin()->first, last.first);
    EXPECT_EQ(watcher.session->Counters().refused.Total(), 0u);
}

TEST_P(NetWatchTest, AWatcherThatStopsHoldsNobodyUpAndTheOthersShowTheBattleToo) {
    watched.clear();
    ASSERT_TRUE(RunUntil([&] { return host->journal.size() >= 60; }));
    SessionMachine& stuck = Watch();
    SessionMachine& steady = Watch();
    // Both must have reached the battle before one is frozen, so that it stops as an admitted
    // watcher and not while still connecting.
    ASSERT_TRUE(RunUntil([&] {
        return stuck.game.Form().CurrentScreen == gsBattle &&
               steady.game.Form().CurrentScreen == gsBattle;
    }));
    // One watcher stops polling altogether; the players play the match out regardless.
    frozen.insert(&stuck);
    // The stuck watcher is left out of this wait: without steps it could never reach the menu.
    ASSERT_TRUE(RunUntil([&] { return InMenu(*host) && InMenu(*joiner) && InMenu(steady); }));
    ExpectShownAsConfirmed(steady);
    // It may have been frozen before showing a single tick, so an empty record is accepted, but
    // whatever it did show must still match.
    ExpectShownAsConfirmed(stuck, false);
}

TEST_P(NetWatchTest, EightWatchersAreLetInAndANinthIsRefused) {
    for (int n = 0; n < kMaxWatchers; ++n) {
        SessionMachine& watcher = Watch();
        // Waiting only for the end of Connecting lets a refusal fail at once with its message,
        // instead of running out the time limit. It also settles each watcher before the next one
        // joins.
        ASSERT_TRUE(RunUntil(
            [&] { return watcher.session->CurrentPhase() != Session::Phase::Connecting; }));
        ASSERT_EQ(watcher.session->CurrentPhase(), Session::Phase::Menu)
            << "watcher " << n + 1 << ": " << watcher.session->Message();
    }
    SessionSettings watching = QuickSession();
    watching.port = host->session->Port();
    watching.watch = true;
    // This is a bare session outside the watchers list, so Step does not reach it and the loop
    // below polls it itself.
    auto ninth = Session::Join(watching);
    ASSERT_TRUE(RunUntil([&] {
        ninth->Poll();
        return ninth->CurrentPhase() != Session::Phase::Connecting;
    }));
    EXPECT_EQ(ninth->CurrentPhase(), Session::Phase::Ended);
    EXPECT_EQ(ninth->Message(), "The session is full");
    // The players' seats are their own: watchers take none.
    EXPECT_EQ(host->session->CurrentRoster().machines.size(), 2u);
}

TEST_P(NetWatchTest, AWatchersEscapeLeavesTheSessionAndNothingElse) {
    watched.clear();
    SessionMachine& watcher = Watch();
    ASSERT_TRUE(RunUntil([&] { return watcher.game.Form().CurrentScreen == gsBattle; }));
    // The key is set on the watcher's own keyboard and held until its session has ended.
    watcher.host.Keyboard.Keys.set(kVkEscape);
    ASSERT_TRUE(RunUntil([&] { return watcher.session->CurrentPhase() == Session::Phase::Ended; }));
    watcher.host.Keyboard.Keys.reset(kVkEscape);
    // The players never saw an Escape.
    ASSERT_TRUE(RunUntil([&] { return host->journal.size() >= 400; }));
    for (const std::string& line : host->journal)
        EXPECT_EQ(line.find("escape"), std::string::npos) << line;
    EXPECT_EQ(host->game.Form().CurrentScreen, gsBattle);
}

// Each test runs twice, with a rollback window of 0 and of 8.
INSTANTIATE_TEST_SUITE_P(LockstepAndRollback, NetWatchTest, ::testing::Values(0, 8));

} // namespace

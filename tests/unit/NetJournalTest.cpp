// Two real games in one session over ENet on 127.0.0.1: the journal a recording keeps must be
// the same on both machines line for line, and on a desync both must say where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "game/GameForm.h"
#include "game/MatchReferee.h"
#include "net/NetworkGame.h"
#include "platform/VirtualKeys.h"
#include "replay/HeadlessGame.h"
#include "replay/SessionDriver.h"
#include "unit/SessionMachine.h"
#include "unit/TwoSessions.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

class NetJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TwoSessions two = ConnectTwoSessions(hostSeats, joinSeats, window);
        ASSERT_EQ(two.joiner->CurrentPhase(), Session::Phase::Menu) << two.joiner->Message();
        host = std::make_unique<SessionMachine>(std::move(two.host));
        joiner = std::make_unique<SessionMachine>(std::move(two.joiner));
        // Player 1 on the host and player 2 on the joiner fire and turn all along.
        host->host.Keyboard.Keys.set(kVkShift);
        host->host.Keyboard.Keys.set(kVkD);
        joiner->host.Keyboard.Keys.set(kVkH);
        joiner->host.Keyboard.Keys.set(kVkJ);
        BeforeStart();
        host->game.ClickButton("Start");
    }
    virtual void BeforeStart() {}
    // Some ticks of battle, then the host's Escape brings both machines back to the menu.
    void BackToTheMenus() {
        ASSERT_TRUE(
            RunUntil([&] { return host->journal.size() >= 30 && joiner->journal.size() >= 30; }));
        host->host.Keyboard.Keys.set(kVkEscape);
        ASSERT_TRUE(RunUntil([&] {
            return host->game.Form().CurrentScreen == gsMainMenu &&
                   joiner->game.Form().CurrentScreen == gsMainMenu;
        }));
        host->host.Keyboard.Keys.reset(kVkEscape);
    }
    void TearDown() override {
        joiner.reset();
        host.reset();
    }
    // Steps both machines until `done`, for at most `limit` of real time.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            if (host && joiner) {
                host->Step();
                // The joiner a step behind now and then, its player's fire going on and off:
                // with a rollback window the host guesses wrong and goes back.
                if (window > 0 && ++steps % 3 == 0) continue;
                if (window > 0 && steps % 40 == 0) joiner->host.Keyboard.Keys.flip(kVkH);
                joiner->Step();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::uint8_t hostSeats = 0; // the defaults
    std::uint8_t joinSeats = 0;
    int window = 0; // lockstep
    std::uint64_t steps = 0;
    std::unique_ptr<SessionMachine> host;
    std::unique_ptr<SessionMachine> joiner;
};

// The host plays a match with pilots in the seats nobody took: the rules reach the joiner
// with the start, and the match ends on both machines at the same tick.
class NetMatchTest : public NetJournalTest {
  protected:
    NetMatchTest() {
        hostSeats = 0b0001;
        joinSeats = 0b0010;
    }
    void BeforeStart() override {
        BattleRules& rules = host->game.Form().Rules;
        rules.RoundsToWin = 1;
        // Seat 2 is the joiner's: a person there keeps it.
        rules.Seats = {PilotLevel::Human, PilotLevel::Easy, PilotLevel::Hard, PilotLevel::Hard};
    }
    // Until both are back in the menu: the same journal, to the referee's last tick.
    void PlayTheMatchOut();
};

TEST_F(NetJournalTest, BothMachinesJournalTheSameBattleTicks) {
    ASSERT_TRUE(
        RunUntil([&] { return host->journal.size() >= 300 && joiner->journal.size() >= 300; }));
    for (std::size_t n = 0; n < 300; ++n)
        ASSERT_EQ(host->journal[n], joiner->journal[n]) << "line " << n;
    // Past the input delay: player 1 fires and turns right, player 2 fires and turns left.
    EXPECT_NE(host->journal[20].find(" commands 17 9 0 0 digest "), std::string::npos)
        << host->journal[20];
}

TEST_F(NetJournalTest, ADesyncIsJournalledOnBothMachines) {
    ASSERT_TRUE(
        RunUntil([&] { return host->journal.size() >= 50 && joiner->journal.size() >= 50; }));
    joiner->game.Form().Random.Next(2); // the joiner's battle goes its own way
    // The stop, and perhaps the session's end after it.
    auto stopLine = [](const SessionMachine& m) {
        const auto line = std::find_if(m.journal.rbegin(), m.journal.rend(), [](const auto& l) {
            return l.rfind("battle stop  # ", 0) == 0;
        });
        return line == m.journal.rend() ? std::string() : *line;
    };
    ASSERT_TRUE(RunUntil([&] { return !stopLine(*host).empty() && !stopLine(*joiner).empty(); }));
    EXPECT_NE(stopLine(*host).find("tick"), std::string::npos) << stopLine(*host);
    EXPECT_EQ(host->game.Form().CurrentScreen, gsMainMenu);
    EXPECT_EQ(joiner->game.Form().CurrentScreen, gsMainMenu);
}

TEST_F(NetJournalTest, AMachineOutOfFocusPlaysOnWithItsPlayersKeysUp) {
    ASSERT_TRUE(
        RunUntil([&] { return host->journal.size() >= 60 && joiner->journal.size() >= 60; }));
    // Ten seconds of battle with the host's window in the background: nobody waits for it.
    host->Focus(false);
    const std::size_t away = host->journal.size();
    ASSERT_TRUE(RunUntil([&] {
        return host->journal.size() >= away + 600 && joiner->journal.size() >= away + 600;
    }));
    host->Focus(true);
    const std::size_t back = host->journal.size();
    ASSERT_TRUE(RunUntil(
        [&] { return host->journal.size() >= back + 60 && joiner->journal.size() >= back + 60; }));
    const std::size_t common = std::min(host->journal.size(), joiner->journal.size());
    for (std::size_t n = 0; n < common; ++n)
        ASSERT_EQ(host->journal[n], joiner->journal[n]) << "line " << n;
    // Past the input delay the host's player has every key up, the joiner's plays on.
    for (std::size_t n = away + 20; n < back; ++n) {
        ASSERT_EQ(SessionMachine::Actions(host->journal[n], 1), 0) << host->journal[n];
        ASSERT_EQ(SessionMachine::Actions(host->journal[n], 2), 9) << host->journal[n];
    }
    EXPECT_EQ(SessionMachine::Actions(host->journal[back + 40], 1), 17) << host->journal[back + 40];
    EXPECT_EQ(host->session->CurrentRoster().machines.size(), 2u) << "nobody was dropped";
    EXPECT_EQ(host->game.Form().CurrentScreen, gsBattle);
    EXPECT_EQ(joiner->game.Form().CurrentScreen, gsBattle);
}

TEST_F(NetJournalTest, AStalledBattleSaysWhomItWaitsForAndWhenItDropsIt) {
    ASSERT_TRUE(
        RunUntil([&] { return host->journal.size() >= 60 && joiner->journal.size() >= 60; }));
    EXPECT_EQ(host->network->WaitLine(), "") << "nothing to say while the battle runs";
    // The joined machine hangs: after half a second the host names it, with its players.
    std::unique_ptr<SessionMachine> hung = std::move(joiner);
    const auto hungAt = Clock::now();
    std::string line;
    // The real game's timer keeps calling the form while it waits, as here.
    ASSERT_TRUE(RunUntil([&] {
        host->game.FramePeriod();
        line = host->network->WaitLine();
        return !line.empty();
    }));
    EXPECT_GE(Clock::now() - hungAt, std::chrono::milliseconds(500));
    EXPECT_EQ(line.rfind("Waiting for machine 2 (players 2, 4)... dropped in ", 0), 0u) << line;
    // And says it on the battle screen, in the battle's green, under the frozen frame.
    const DrawSurface& surface = host->game.Form().DXDraw.Surface();
    int green = 0;
    for (int y = 570; y < 590; ++y)
        for (int x = 100; x < 400; ++x)
            green += surface.Pixel(x, y) == surface.ColorMatch(clGreen);
    EXPECT_GT(green, 50);
    joiner = std::move(hung);
    ASSERT_TRUE(RunUntil([&] { return host->network->WaitLine().empty(); }));
}

TEST_F(NetJournalTest, MenusSayWhoStartsAndALostHostLeavesAMenuThatWorks) {
    ASSERT_NO_FATAL_FAILURE(BackToTheMenus());
    EXPECT_NE(joiner->network->MenuLine().find("waiting for the host to start"), std::string::npos)
        << joiner->network->MenuLine();
    EXPECT_EQ(host->network->MenuLine().find("waiting"), std::string::npos)
        << host->network->MenuLine();
    joiner->game.ClickButton("Start");
    joiner->session->Poll();
    joiner->game.FramePeriod();
    EXPECT_EQ(joiner->game.Form().CurrentScreen, gsMainMenu);
    EXPECT_NE(joiner->network->MenuLine().find("Only the host starts a battle"), std::string::npos)
        << joiner->network->MenuLine();

    // The host goes: the joined machine is in a menu whose Start plays a battle of its own.
    host.reset();
    ASSERT_TRUE(RunUntil([&] {
        joiner->Step();
        return joiner->session->CurrentPhase() == Session::Phase::Ended;
    }));
    joiner->Step();
    EXPECT_NE(joiner->network->MenuLine().find("The host ended the session"), std::string::npos)
        << joiner->network->MenuLine();
    joiner->game.ClickButton("Start");
    for (int n = 0; n < 10; ++n)
        joiner->game.FramePeriod();
    EXPECT_EQ(joiner->game.Form().CurrentScreen, gsBattle);
    EXPECT_GE(joiner->game.Form().FrameCount, 5);
}

TEST(LocalGameFocus, ALocalGameOutOfFocusRunsNoTick) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    HeadlessGame game{host};
    game.Start();
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(game.FramePeriod());
    host.Keyboard.Foreground = false;
    for (int n = 0; n < 100; ++n)
        ASSERT_FALSE(game.FramePeriod(false)) << "period " << n;
    EXPECT_FALSE(game.Form().WantsIdle(false)) << "the loop may sleep";
    host.Keyboard.Foreground = true;
    game.FramePeriod();
    EXPECT_TRUE(game.FramePeriod());
}

} // namespace

// The same match with the machines running ahead of each other on guesses.
class NetRollbackMatchTest : public NetMatchTest {
  protected:
    NetRollbackMatchTest() { window = 8; }
};

TEST_F(NetRollbackMatchTest, AMatchWithPilotsEndsOnTheSameConfirmedTickOnBothMachines) {
    PlayTheMatchOut();
    EXPECT_GT(host->network->RollbackCounts().corrections, 0u);
}

TEST_F(NetMatchTest, AMatchWithPilotsKeepsEqualDigestsToItsEndOnBothMachines) {
    PlayTheMatchOut();
}

void NetMatchTest::PlayTheMatchOut() {
    auto backInMenu = [](SessionMachine& m) {
        return !m.journal.empty() && m.game.Form().CurrentScreen == gsMainMenu;
    };
    // Hard pilots end it well within 90 s of battle.
    const std::size_t mostTicks = 90 * 60;
    ASSERT_TRUE(RunUntil(
        [&] {
            return (backInMenu(*host) && backInMenu(*joiner)) || host->journal.size() > mostTicks;
        },
        std::chrono::seconds(120)));
    ASSERT_LE(host->journal.size(), mostTicks) << "the match never ended";
    BattleRules expected;
    expected.RoundsToWin = 1;
    expected.Seats = {PilotLevel::Human, PilotLevel::Human, PilotLevel::Hard, PilotLevel::Hard};
    EXPECT_EQ(joiner->game.Form().Rules, expected);
    EXPECT_EQ(host->game.Form().Rules, expected);
    // The referee took both back at the same tick after the result: no stop, no fault.
    ASSERT_EQ(host->journal, joiner->journal);
    EXPECT_EQ(host->journal.back().rfind("battle frame ", 0), 0u) << host->journal.back();
    EXPECT_GT(host->journal.size(),
              std::size_t(MatchReferee::kRoundEndFrames + MatchReferee::kResultFrames));
    EXPECT_EQ(host->session->CurrentPhase(), Session::Phase::Menu) << host->session->Message();
    EXPECT_EQ(joiner->session->CurrentPhase(), Session::Phase::Menu) << joiner->session->Message();
    EXPECT_EQ(host->session->Fault(), "");
    EXPECT_EQ(joiner->session->Fault(), "");
}

TEST_F(NetJournalTest, RulesThatCannotBeReadEndTheSessionWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(BackToTheMenus());
    // 200 round wins: beyond what any version writes. Every machine reads the start's rules
    // the same way, the host too, so the host is the first to refuse them here.
    host->session->StartBattle(host->game.Form().Random.State(), {200, 0});
    ASSERT_TRUE(RunUntil([&] {
        return host->session->CurrentPhase() == Session::Phase::Ended &&
               joiner->session->CurrentPhase() == Session::Phase::Ended;
    }));
    EXPECT_EQ(host->session->Fault(), "The host's battle rules cannot be read here");
    EXPECT_EQ(joiner->session->Message(), "The host ended the session");
    for (SessionMachine* m : {host.get(), joiner.get()}) {
        EXPECT_EQ(m->game.Form().CurrentScreen, gsMainMenu);
        EXPECT_NE(m->network->MenuLine().find("playing on this machine alone"), std::string::npos)
            << m->network->MenuLine();
    }
}

// The match's rules without a screen: a round ends 2 s after at most one ship is left, or when
// its time limit runs out (the most health left wins, equal health is a draw), the standings
// show for 3 s, the next round follows until a player has the round wins asked for, then the
// result shows for 5 s and the menu comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/MatchBoard.h"
#include "game/MatchReferee.h"

namespace {

using Flying = std::array<bool, kPlayerCount>;
constexpr Flying kAll{true, true, true, true};

// The ships that fly, each at full health.
FleetState Fleet(const Flying& flying) {
    FleetState fleet{};
    for (std::size_t n = 0; n < fleet.size(); ++n)
        fleet[n] = {flying[n], flying[n] ? 100 : 0};
    return fleet;
}

// Frames until the referee asks for something; -1 if it never does within `most`.
int FramesUntilStep(MatchReferee& referee, const Flying& flying, MatchStep& step,
                    int most = 10000) {
    for (int frame = 1; frame <= most; ++frame) {
        step = referee.Frame(Fleet(flying));
        if (step != MatchStep::None) return frame;
    }
    return -1;
}

// One round that `winner` (0: nobody) is left alone in after `fighting` frames.
void PlayRound(MatchReferee& referee, int winner, int fighting = 50) {
    MatchStep step{};
    for (int frame = 0; frame < fighting; ++frame)
        ASSERT_EQ(referee.Frame(Fleet(kAll)), MatchStep::None);
    Flying left{};
    if (winner) left[std::size_t(winner - 1)] = true;
    ASSERT_EQ(FramesUntilStep(referee, left, step), MatchReferee::kRoundEndFrames + 1);
    ASSERT_EQ(step, MatchStep::ShowStandings);
    EXPECT_EQ(referee.RoundWinner(), winner);
}

TEST(MatchRefereeTest, RoundEndsTwoSecondsAfterAtMostOneShipIsLeft) {
    for (int flyingCount = 0; flyingCount <= 4; ++flyingCount) {
        SCOPED_TRACE(flyingCount);
        MatchReferee referee(3);
        Flying flying{};
        for (int n = 0; n < flyingCount; ++n)
            flying[std::size_t(n)] = true;
        MatchStep step{};
        const int frames = FramesUntilStep(referee, flying, step, 1000);
        if (flyingCount >= 2) {
            EXPECT_EQ(frames, -1);
            EXPECT_EQ(referee.Phase(), MatchPhase::Fighting);
            continue;
        }
        // The frame that sees it starts the count.
        EXPECT_EQ(frames, MatchReferee::kRoundEndFrames + 1);
        EXPECT_EQ(step, MatchStep::ShowStandings);
        EXPECT_EQ(referee.RoundWinner(), flyingCount == 1 ? 1 : 0);
        EXPECT_EQ(referee.Standings()[0].RoundWins, flyingCount == 1 ? 1 : 0);
    }
}

TEST(MatchRefereeTest, TheLastShipLostDuringTheWaitWinsNothing) {
    MatchReferee referee(2);
    referee.Frame(Fleet({true, false, false, false}));
    for (int frame = 0; frame < 30; ++frame)
        referee.Frame(Fleet({true, false, false, false}));
    MatchStep step{};
    EXPECT_EQ(FramesUntilStep(referee, {}, step), MatchReferee::kRoundEndFrames - 30);
    EXPECT_EQ(referee.RoundWinner(), 0);
    for (const Standing& standing : referee.Standings())
        EXPECT_EQ(standing.RoundWins, 0);
}

TEST(MatchRefereeTest, StandingsShowThreeSecondsThenTheNextRound) {
    MatchReferee referee(2);
    PlayRound(referee, 3);
    EXPECT_EQ(referee.Phase(), MatchPhase::Standings);
    MatchStep step{};
    EXPECT_EQ(FramesUntilStep(referee, {false, false, true, false}, step),
              MatchReferee::kStandingsFrames);
    EXPECT_EQ(step, MatchStep::NextRound);
    EXPECT_EQ(referee.Round(), 2);
    EXPECT_EQ(referee.Phase(), MatchPhase::Fighting);
    EXPECT_EQ(referee.MatchWinner(), 0);
}

TEST(MatchRefereeTest, FirstToTheRoundWinsTakesTheMatchThenTheMenuComes) {
    for (int roundsToWin = 1; roundsToWin <= 6; ++roundsToWin) {
        SCOPED_TRACE(roundsToWin);
        MatchReferee referee(roundsToWin);
        // Player 2 and 4 take turns, with a round for nobody between; player 4 gets there.
        std::vector<int> winners;
        for (int n = 0; n < roundsToWin - 1; ++n)
            winners.insert(winners.end(), {4, 2, 0});
        winners.push_back(4);
        MatchStep step{};
        for (std::size_t round = 0; round < winners.size(); ++round) {
            ASSERT_EQ(referee.Round(), int(round) + 1);
            PlayRound(referee, winners[round]);
            FramesUntilStep(referee, {}, step);
            const bool last = round + 1 == winners.size();
            ASSERT_EQ(step, last ? MatchStep::ShowResult : MatchStep::NextRound);
        }
        EXPECT_EQ(referee.MatchWinner(), 4);
        EXPECT_EQ(referee.Standings()[3].RoundWins, roundsToWin);
        EXPECT_EQ(referee.Standings()[1].RoundWins, roundsToWin - 1);
        EXPECT_EQ(referee.Phase(), MatchPhase::Result);
        EXPECT_EQ(FramesUntilStep(referee, {}, step), MatchReferee::kResultFrames);
        EXPECT_EQ(step, MatchStep::ToMenu);
        EXPECT_EQ(referee.Phase(), MatchPhase::Over);
        EXPECT_EQ(FramesUntilStep(referee, {}, step, 600), -1);
    }
}

TEST(MatchRefereeTest, HitsAndKillsCountForTheShooterWhileTheRoundIsOn) {
    MatchReferee referee(2);
    referee.Hit(1, 2, false);
    referee.Hit(1, 2, true);
    referee.Hit(3, 1, false);
    referee.Hit(2, 2, true); // its own missile: nobody's
    referee.Hit(0, 2, false);
    referee.Hit(5, 2, false);
    referee.Hit(-1, 2, true);
    referee.Frame(Fleet({true, false, true, false}));
    referee.Frame(Fleet({true, false, false, false})); // the round is ending: still counts
    referee.Hit(4, 1, true);
    EXPECT_EQ(referee.Standings()[0], (Standing{0, 2, 1}));
    EXPECT_EQ(referee.Standings()[1], (Standing{0, 0, 0}));
    EXPECT_EQ(referee.Standings()[2], (Standing{0, 1, 0}));
    EXPECT_EQ(referee.Standings()[3], (Standing{0, 1, 1}));
    MatchStep step{};
    FramesUntilStep(referee, {true, false, false, false}, step);
    ASSERT_EQ(referee.Phase(), MatchPhase::Standings);
    referee.Hit(1, 3, true); // between rounds: nobody's
    EXPECT_EQ(referee.Standings()[0], (Standing{1, 2, 1}));
    FramesUntilStep(referee, {}, step);
    ASSERT_EQ(step, MatchStep::NextRound);
    referee.Hit(1, 3, false); // the new round counts on from the old
    EXPECT_EQ(referee.Standings()[0], (Standing{1, 3, 1}));
}

// Ships at these healths; -1 for one that does not fly (gone, exploding, or an empty seat).
FleetState Healths(std::array<int, kPlayerCount> health) {
    FleetState fleet{};
    for (std::size_t n = 0; n < fleet.size(); ++n)
        fleet[n] = {health[n] >= 0, std::max(health[n], 0)};
    return fleet;
}

TEST(MatchRefereeTest, WhenTimeRunsOutTheMostHealthLeftWinsAndEqualHealthIsADraw) {
    const struct {
        std::array<int, kPlayerCount> health;
        int winner;
    } cases[] = {
        {{100, 90, 80, 70}, 1}, {{40, 20, -1, -1}, 1},     {{20, 40, -1, -1}, 2},
        {{-1, -1, 10, 0}, 3},   {{-1, 0, -1, 10}, 4},      {{70, 80, 80, 70}, 0},
        {{50, 50, -1, -1}, 0},  {{100, 100, 100, 100}, 0}, {{0, 0, -1, -1}, 0},
        {{30, 60, 60, 90}, 4},  {{90, 60, 90, 10}, 0},     {{-1, 0, 0, 10}, 4},
        {{-1, -1, -1, 100}, 4}, {{-1, -1, -1, -1}, 0},     {{0, 10, -1, -1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.health));
        EXPECT_EQ(MostHealthLeft(Healths(c.health)), c.winner);
    }
    // The referee's decision over the same table, where two ships or more still fly: the round
    // ends on the frame the limit is reached, not 2 s later.
    for (const auto& c : cases) {
        const FleetState fleet = Healths(c.health);
        if (std::count_if(fleet.begin(), fleet.end(), [](auto s) { return s.Flying; }) < 2)
            continue;
        for (int seconds : {1, 7, 90}) {
            SCOPED_TRACE(::testing::PrintToString(c.health) + " " + std::to_string(seconds));
            MatchReferee referee(2, seconds);
            const int limit = seconds * MatchReferee::kFramesPerSecond;
            for (int frame = 1; frame < limit; ++frame) {
                ASSERT_EQ(referee.Frame(fleet), MatchStep::None);
                ASSERT_EQ(referee.FramesLeft(), limit - frame);
            }
            EXPECT_EQ(referee.Frame(fleet), MatchStep::ShowStandings);
            EXPECT_EQ(referee.Phase(), MatchPhase::Standings);
            EXPECT_EQ(referee.RoundEndedBy(), RoundEnd::TimeUp);
            EXPECT_EQ(referee.RoundWinner(), c.winner);
            for (int n = 1; n <= kPlayerCount; ++n)
                EXPECT_EQ(referee.Standings()[std::size_t(n - 1)].RoundWins, n == c.winner);
        }
    }
}

TEST(MatchRefereeTest, WithoutATimeLimitARoundOfTwoShipsGoesOnForEver) {
    MatchReferee referee(1, 0);
    const FleetState two = Healths({40, 20, -1, -1});
    for (int frame = 0; frame < 60 * 60 * 30; ++frame)
        ASSERT_EQ(referee.Frame(two), MatchStep::None);
    EXPECT_EQ(referee.Phase(), MatchPhase::Fighting);
    EXPECT_EQ(referee.FramesLeft(), -1);
}

TEST(MatchRefereeTest, ARoundAlreadyEndingIsNotCutShortByTheTimeLimit) {
    // One ship is left a second before the limit: the round ends 2 s later, by the last ship,
    // and its winner is the ship left, not the one with the most health before.
    MatchReferee referee(3, 5);
    const int limit = 5 * MatchReferee::kFramesPerSecond;
    for (int frame = 1; frame < limit - 60; ++frame)
        ASSERT_EQ(referee.Frame(Healths({100, 10, -1, -1})), MatchStep::None);
    MatchStep step{};
    int frames = 0;
    do {
        step = referee.Frame(Healths({-1, 10, -1, -1}));
        ++frames;
    } while (step == MatchStep::None && frames < 1000);
    EXPECT_EQ(step, MatchStep::ShowStandings);
    EXPECT_EQ(frames, MatchReferee::kRoundEndFrames + 1);
    EXPECT_EQ(referee.RoundEndedBy(), RoundEnd::LastShip);
    EXPECT_EQ(referee.RoundWinner(), 2);
}

TEST(MatchRefereeTest, EachRoundHasItsOwnTimeAndDrawnRoundsLeaveTheMatchOpen) {
    MatchReferee referee(1, 2);
    const FleetState even = Healths({60, 60, -1, -1});
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(referee.Round(), round);
        ASSERT_EQ(referee.FramesLeft(), 2 * MatchReferee::kFramesPerSecond);
        MatchStep step{};
        int frames = 0;
        do {
            step = referee.Frame(even);
            ++frames;
        } while (step == MatchStep::None);
        ASSERT_EQ(step, MatchStep::ShowStandings);
        EXPECT_EQ(frames, 2 * MatchReferee::kFramesPerSecond);
        EXPECT_EQ(referee.RoundWinner(), 0);
        for (int frame = 1; frame < MatchReferee::kStandingsFrames; ++frame)
            ASSERT_EQ(referee.Frame({}), MatchStep::None);
        ASSERT_EQ(referee.Frame({}), MatchStep::NextRound);
    }
    // A round with a winner on health ends the match.
    for (int frame = 1; frame < 2 * MatchReferee::kFramesPerSecond; ++frame)
        referee.Frame(Healths({60, 70, -1, -1}));
    EXPECT_EQ(referee.Frame(Healths({60, 70, -1, -1})), MatchStep::ShowStandings);
    EXPECT_EQ(referee.MatchWinner(), 2);
}

TEST(MatchRefereeTest, TheTimeLeftShowsForTheLastTenSecondsOfARound) {
    MatchReferee referee(2, 20);
    const FleetState two = Healths({100, 100, -1, -1});
    std::vector<std::pair<int, std::string>> seen; // frames left, text, where the text changes
    std::string last = "?";
    while (referee.Phase() == MatchPhase::Fighting) {
        const std::string text = ClockText(referee);
        if (text != last) seen.emplace_back(referee.FramesLeft(), text);
        last = text;
        referee.Frame(two);
    }
    std::vector<std::pair<int, std::string>> expected{{1200, ""}};
    for (int second = 10; second >= 1; --second) {
        std::string text = "0:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
        expected.emplace_back(second * 60, text);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ClockText(referee), ""); // the standings show: no clock

    MatchReferee endless(2, 0);
    for (int frame = 0; frame < 5000; ++frame) {
        ASSERT_EQ(ClockText(endless), "");
        endless.Frame(two);
    }
    // A round that is ending shows no clock: its time no longer counts.
    MatchReferee ending(2, 11);
    for (int frame = 0; frame < 120; ++frame)
        ending.Frame(two);
    ASSERT_NE(ClockText(ending), "");
    ending.Frame(Healths({100, -1, -1, -1}));
    EXPECT_EQ(ending.Phase(), MatchPhase::RoundEnding);
    EXPECT_EQ(ClockText(ending), "");
}

TEST(MatchRefereeTest, TheRoundsEndIsNamedByHowItEnded) {
    const auto name = [](int n) { return "Player" + std::to_string(n); };
    const struct {
        std::array<int, kPlayerCount> health; // at the end
        int seconds;                          // 0: the last ship decides
        const char* line;
    } cases[] = {
        {{-1, 30, -1, -1}, 0, "Round 1: Player2 wins"},
        {{-1, -1, -1, -1}, 0, "Round 1: nobody is left"},
        {{50, 30, -1, -1}, 1, "Round 1: Player1 wins on health"},
        {{50, 50, 10, -1}, 1, "Round 1: time up, a draw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MatchReferee referee(3, c.seconds);
        const FleetState fleet = Healths(c.health);
        MatchStep step{};
        for (int frame = 0; frame < 1000 && step == MatchStep::None; ++frame)
            step = referee.Frame(fleet);
        ASSERT_EQ(step, MatchStep::ShowStandings);
        EXPECT_EQ(RoundEndLine(referee, name), c.line);
    }
}

} // namespace

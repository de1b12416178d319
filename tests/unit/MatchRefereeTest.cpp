// The match's rules without a screen: a round ends 2 s after at most one ship is left, the
// standings show for 3 s, the next round follows until a player has the round wins asked
// for, then the result shows for 5 s and the menu comes back.
#include <gtest/gtest.h>

#include <vector>

#include "game/MatchReferee.h"

namespace {

using Flying = std::array<bool, kPlayerCount>;
constexpr Flying kAll{true, true, true, true};

// Frames until the referee asks for something; -1 if it never does within `most`.
int FramesUntilStep(MatchReferee& referee, const Flying& flying, MatchStep& step,
                    int most = 10000) {
    for (int frame = 1; frame <= most; ++frame) {
        step = referee.Frame(flying);
        if (step != MatchStep::None) return frame;
    }
    return -1;
}

// One round that `winner` (0: nobody) is left alone in after `fighting` frames.
void PlayRound(MatchReferee& referee, int winner, int fighting = 50) {
    MatchStep step{};
    for (int frame = 0; frame < fighting; ++frame)
        ASSERT_EQ(referee.Frame(kAll), MatchStep::None);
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
    referee.Frame({true, false, false, false});
    for (int frame = 0; frame < 30; ++frame)
        referee.Frame({true, false, false, false});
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
    referee.Frame({true, false, true, false});
    referee.Frame({true, false, false, false}); // the round is ending: still counts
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

} // namespace

#pragma once
// The rules of a match, apart from any screen: when a round ends, who won it, the standings,
// and when the match is over. The battle tells it every hit and, once a frame, which ships
// still fly; it answers what the battle must do next.

#include <array>
#include <cstdint>

#include "sprites/TickCommand.h"

struct Standing {
    int RoundWins = 0;
    int Hits = 0;  // missiles that reached another player's ship
    int Kills = 0; // ships those hits destroyed
    friend bool operator==(const Standing&, const Standing&) = default;
};

enum class MatchPhase : std::uint8_t {
    Fighting,    // two ships or more fly
    RoundEnding, // at most one is left; the round goes on a little
    Standings,   // the round's winner and the standings are shown
    Result,      // the match is won; the result is shown
    Over,        // back to the menu
};

enum class MatchStep : std::uint8_t { None, ShowStandings, NextRound, ShowResult, ToMenu };

class MatchReferee {
  public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kRoundEndFrames = 2 * kFramesPerSecond;
    static constexpr int kStandingsFrames = 3 * kFramesPerSecond;
    static constexpr int kResultFrames = 5 * kFramesPerSecond;

    explicit MatchReferee(int roundsToWin) : roundsToWin_(roundsToWin) {}

    // A missile of `shooter` took health off `target`'s ship (players 1..4); `destroyed` when
    // that hit made it explode. Hits on one's own ship and after the round count for nobody.
    void Hit(int shooter, int target, bool destroyed);
    // After each battle frame, with the ships still flying in player order.
    MatchStep Frame(const std::array<bool, kPlayerCount>& flying);

    MatchPhase Phase() const { return phase_; }
    int Round() const { return round_; }             // from 1
    int RoundWinner() const { return roundWinner_; } // of the round last ended; 0 for none
    int MatchWinner() const { return matchWinner_; } // 0 until the match is won
    int RoundsToWin() const { return roundsToWin_; }
    int PhaseFrames() const { return phaseFrames_; } // frames spent in the phase so far
    const std::array<Standing, kPlayerCount>& Standings() const { return standings_; }

  private:
    void Enter(MatchPhase phase);

    int roundsToWin_;
    MatchPhase phase_ = MatchPhase::Fighting;
    int round_ = 1;
    int roundWinner_ = 0;
    int matchWinner_ = 0;
    int phaseFrames_ = 0;
    std::array<Standing, kPlayerCount> standings_{};
};

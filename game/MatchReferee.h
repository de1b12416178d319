#pragma once
// The rules of a match, apart from any screen: when a round ends, who won it, the standings,
// and when the match is over. The battle tells it every hit and, once a frame, which ships
// still fly and their health; it answers what the battle must do next.

#include <array>
#include <cstdint>

#include "sprites/TickCommand.h"

struct Standing {
    int RoundWins = 0;
    int Hits = 0;  // missiles that reached another player's ship
    int Kills = 0; // ships those hits destroyed
    friend bool operator==(const Standing&, const Standing&) = default;
};

// A seat's ship as the referee sees it after a frame; an empty seat's, or one gone, does not
// fly.
struct ShipState {
    bool Flying = false;
    int Health = 0;
};
using FleetState = std::array<ShipState, kPlayerCount>;

enum class MatchPhase : std::uint8_t {
    Fighting,    // two ships or more fly, and the round has time left
    RoundEnding, // at most one is left; the round goes on a little
    Standings,   // the round's winner and the standings are shown
    Result,      // the match is won; the result is shown
    Over,        // back to the menu
};

enum class MatchStep : std::uint8_t { None, ShowStandings, NextRound, ShowResult, ToMenu };

// How the round last ended.
enum class RoundEnd : std::uint8_t {
    LastShip, // at most one ship was left
    TimeUp,   // the time limit ran out: the most health left won, or nobody on equal health
};

class MatchReferee {
  public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kRoundEndFrames = 2 * kFramesPerSecond;
    static constexpr int kStandingsFrames = 3 * kFramesPerSecond;
    static constexpr int kResultFrames = 5 * kFramesPerSecond;
    // The time left is shown over the battle for this long before the limit.
    static constexpr int kClockFrames = 10 * kFramesPerSecond;

    // `roundSeconds`: each round's time limit; 0 for none.
    explicit MatchReferee(int roundsToWin, int roundSeconds = 0)
        : roundsToWin_(roundsToWin), roundFramesLimit_(roundSeconds * kFramesPerSecond) {}

    // A missile of `shooter` took health off `target`'s ship (players 1..4); `destroyed` when
    // that hit made it explode. Hits on one's own ship and after the round count for nobody.
    void Hit(int shooter, int target, bool destroyed);
    // After each battle frame, with the ships in player order.
    MatchStep Frame(const FleetState& ships);

    MatchPhase Phase() const { return phase_; }
    int Round() const { return round_; }             // from 1
    int RoundWinner() const { return roundWinner_; } // of the round last ended; 0 for none
    RoundEnd RoundEndedBy() const { return roundEnd_; }
    int MatchWinner() const { return matchWinner_; } // 0 until the match is won
    int RoundsToWin() const { return roundsToWin_; }
    int PhaseFrames() const { return phaseFrames_; } // frames spent in the phase so far
    int RoundFrames() const { return roundFrames_; } // frames of this round's battle so far
    // Frames until the round's time runs out while it is fought; -1 without a limit.
    int FramesLeft() const;
    const std::array<Standing, kPlayerCount>& Standings() const { return standings_; }

    // Everything a later frame reads of the match, as plain values.
    struct State {
        int RoundsToWin = 1;
        int RoundFramesLimit = 0;
        MatchPhase Phase = MatchPhase::Fighting;
        int Round = 1;
        int RoundWinner = 0;
        RoundEnd RoundEndedBy = RoundEnd::LastShip;
        int MatchWinner = 0;
        int PhaseFrames = 0;
        int RoundFrames = 0;
        std::array<Standing, kPlayerCount> Standings{};
    };
    State Save() const;
    // Throws std::invalid_argument for a winner who is no player: the board names them.
    explicit MatchReferee(const State& state);

  private:
    void Enter(MatchPhase phase);
    MatchStep EndRound(int winner, RoundEnd end);

    int roundsToWin_;
    int roundFramesLimit_; // 0: none
    MatchPhase phase_ = MatchPhase::Fighting;
    int round_ = 1;
    int roundWinner_ = 0;
    RoundEnd roundEnd_ = RoundEnd::LastShip;
    int matchWinner_ = 0;
    int phaseFrames_ = 0;
    int roundFrames_ = 0;
    std::array<Standing, kPlayerCount> standings_{};
};

// The winner when a round's time runs out: the flying ship with the most health left, or 0
// when two or more share it (a drawn round) or none flies.
int MostHealthLeft(const FleetState& ships);

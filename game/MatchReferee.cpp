/*
 * Runs a match as a state machine driven by frame counts: each call of Frame advances the current
 * phase by one frame, and the returned MatchStep tells the caller what to do next. Hit only adds
 * to the standings; rounds are decided from the ships passed to Frame. Save and the State
 * constructor carry every field, so a restored match goes on from the same frame.
 */
#include "game/MatchReferee.h"

#include <algorithm>
#include <stdexcept>

// One pass keeps the best health and how many share it. Flying ships with 40, 70 and 70 end with
// `sharing` at 2, giving 0; a later 90 would reset it to 1 and win.
int MostHealthLeft(const FleetState& ships) {
    int winner = 0, most = 0, sharing = 0;
    for (int n = 1; n <= kPlayerCount; ++n) {
        const ShipState& ship = ships[std::size_t(n - 1)];
        if (!ship.Flying) continue;
        if (!sharing || ship.Health > most) {
            winner = n;
            most = ship.Health;
            sharing = 1;
        } else if (ship.Health == most) {
            ++sharing;
        }
    }
    return sharing == 1 ? winner : 0;
}

MatchReferee::State MatchReferee::Save() const {
    // Filled by position, so the order must match State's declaration; two swapped ints would
    // still compile.
    return {roundsToWin_, roundFramesLimit_, phase_,       round_,       roundWinner_,
            roundEnd_,    matchWinner_,      phaseFrames_, roundFrames_, standings_};
}

MatchReferee::MatchReferee(const State& state)
    : roundsToWin_(state.RoundsToWin), roundFramesLimit_(state.RoundFramesLimit),
      phase_(state.Phase), round_(state.Round), roundWinner_(state.RoundWinner),
      roundEnd_(state.RoundEndedBy), matchWinner_(state.MatchWinner),
      phaseFrames_(state.PhaseFrames), roundFrames_(state.RoundFrames),
      standings_(state.Standings) {
    if (roundWinner_ < 0 || roundWinner_ > kPlayerCount || matchWinner_ < 0 ||
        matchWinner_ > kPlayerCount)
        throw std::invalid_argument("a match won by no player");
}

void MatchReferee::Hit(int shooter, int target, bool destroyed) {
    if (phase_ != MatchPhase::Fighting && phase_ != MatchPhase::RoundEnding) return;
    if (shooter < 1 || shooter > kPlayerCount || shooter == target) return;
    Standing& standing = standings_[std::size_t(shooter - 1)];
    ++standing.Hits;
    if (destroyed) ++standing.Kills;
}

int MatchReferee::FramesLeft() const {
    if (!roundFramesLimit_) return -1;
    // The count runs on while the round is ending and can pass the limit: 3670 frames against 3600
    // gives 0, not -70, and -1 keeps its own meaning.
    return std::max(0, roundFramesLimit_ - roundFrames_);
}

void MatchReferee::Enter(MatchPhase phase) {
    phase_ = phase;
    phaseFrames_ = 0;
}

MatchStep MatchReferee::EndRound(int winner, RoundEnd end) {
    roundWinner_ = winner;
    roundEnd_ = end;
    if (roundWinner_) {
        Standing& standing = standings_[std::size_t(roundWinner_ - 1)];
        if (++standing.RoundWins >= roundsToWin_) matchWinner_ = roundWinner_;
    }
    Enter(MatchPhase::Standings);
    return MatchStep::ShowStandings;
}

MatchStep MatchReferee::Frame(const FleetState& ships) {
    ++phaseFrames_;
    const auto flying = std::count_if(ships.begin(), ships.end(),
                                      [](const ShipState& ship) { return ship.Flying; });
    switch (phase_) {
    case MatchPhase::Fighting:
        ++roundFrames_;
        // Tested before the time limit, so a ship lost on the very last frame still ends the round
        // as LastShip.
        if (flying <= 1) {
            Enter(MatchPhase::RoundEnding);
            return MatchStep::None;
        }
        if (roundFramesLimit_ && roundFrames_ >= roundFramesLimit_)
            return EndRound(MostHealthLeft(ships), RoundEnd::TimeUp);
        return MatchStep::None;
    case MatchPhase::RoundEnding: {
        ++roundFrames_;
        if (phaseFrames_ < kRoundEndFrames) return MatchStep::None;
        // The last ship may still have gone meanwhile: then the round is nobody's.
        const auto last = std::find_if(ships.begin(), ships.end(),
                                       [](const ShipState& ship) { return ship.Flying; });
        // `last` is the end iterator when nobody flies, hence the count is checked first; index 2
        // is player 3.
        return EndRound(flying == 1 ? int(last - ships.begin()) + 1 : 0, RoundEnd::LastShip);
    }
    case MatchPhase::Standings:
        if (phaseFrames_ < kStandingsFrames) return MatchStep::None;
        if (matchWinner_) {
            Enter(MatchPhase::Result);
            return MatchStep::ShowResult;
        }
        // The caller must have new ships flying before the next Frame, or this round starts ending
        // at once.
        ++round_;
        roundFrames_ = 0;
        Enter(MatchPhase::Fighting);
        return MatchStep::NextRound;
    case MatchPhase::Result:
        if (phaseFrames_ < kResultFrames) return MatchStep::None;
        Enter(MatchPhase::Over);
        return MatchStep::ToMenu;
    case MatchPhase::Over:
        break;
    }
    return MatchStep::None;
}

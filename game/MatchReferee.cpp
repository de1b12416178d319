#include "game/MatchReferee.h"

#include <algorithm>

void MatchReferee::Hit(int shooter, int target, bool destroyed) {
    if (phase_ != MatchPhase::Fighting && phase_ != MatchPhase::RoundEnding) return;
    if (shooter < 1 || shooter > kPlayerCount || shooter == target) return;
    Standing& standing = standings_[std::size_t(shooter - 1)];
    ++standing.Hits;
    if (destroyed) ++standing.Kills;
}

void MatchReferee::Enter(MatchPhase phase) {
    phase_ = phase;
    phaseFrames_ = 0;
}

MatchStep MatchReferee::Frame(const std::array<bool, kPlayerCount>& flying) {
    ++phaseFrames_;
    switch (phase_) {
    case MatchPhase::Fighting:
        if (std::count(flying.begin(), flying.end(), true) <= 1) Enter(MatchPhase::RoundEnding);
        return MatchStep::None;
    case MatchPhase::RoundEnding: {
        if (phaseFrames_ < kRoundEndFrames) return MatchStep::None;
        // The last ship may still have gone meanwhile: then the round is nobody's.
        const auto last = std::find(flying.begin(), flying.end(), true);
        const bool alone = std::count(flying.begin(), flying.end(), true) == 1;
        roundWinner_ = alone ? int(last - flying.begin()) + 1 : 0;
        if (roundWinner_) {
            Standing& winner = standings_[std::size_t(roundWinner_ - 1)];
            if (++winner.RoundWins >= roundsToWin_) matchWinner_ = roundWinner_;
        }
        Enter(MatchPhase::Standings);
        return MatchStep::ShowStandings;
    }
    case MatchPhase::Standings:
        if (phaseFrames_ < kStandingsFrames) return MatchStep::None;
        if (matchWinner_) {
            Enter(MatchPhase::Result);
            return MatchStep::ShowResult;
        }
        ++round_;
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

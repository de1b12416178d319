/*
 * Keeps a window of recent battle ticks and replays its tail when commands change. Begin saves the
 * state the first tick starts from; each Ran then moves that saved state into the new tick's
 * record and saves the form again for the tick to come. Correct restores one record's state,
 * reruns the form from there and rewrites the records as it goes. Ticks are found by their
 * distance from Oldest(), so nextTick_ and the deque must change together.
 */
#include "game/BattleRewind.h"

#include <algorithm>
#include <stdexcept>

#include "game/GameForm.h"
#include "game/StateDigest.h"

BattleRewind::BattleRewind(TGameForm& form, std::size_t depth) : form_(form), depth_(depth) {
    if (depth_ == 0) throw std::invalid_argument("a rewind keeps at least one tick");
}

void BattleRewind::Begin() {
    ticks_.clear();
    form_.SaveBattle(next_);
    nextTick_ = std::uint32_t(form_.FrameCount) + 1;
}

void BattleRewind::Ran(const TickCommand& agreed, const std::vector<std::string>& heard) {
    Kept kept;
    // A forgotten tick's state is reused for its storage; the swap leaves it in next_, where
    // SaveBattle overwrites it.
    if (!spare_.empty()) {
        kept.before = std::move(spare_.back());
        spare_.pop_back();
    }
    std::swap(kept.before, next_);
    kept.agreed = agreed;
    kept.heard = heard;
    kept.after = Now();
    ticks_.push_back(std::move(kept));
    ++nextTick_;
    form_.SaveBattle(next_);
    Forget();
}

void BattleRewind::Forget() {
    // With depth 3 and ticks 1 to 3 kept, running tick 4 drops tick 1, and Oldest() becomes 2.
    while (ticks_.size() > depth_) {
        spare_.push_back(std::move(ticks_.front().before));
        ticks_.pop_front();
    }
}

const TickCommand& BattleRewind::CommandOf(std::uint32_t tick) const {
    if (tick < Oldest() || tick >= nextTick_) throw std::out_of_range("a tick not kept");
    return ticks_[tick - Oldest()].agreed;
}

const BattleRewind::Outcome& BattleRewind::OutcomeOf(std::uint32_t tick) const {
    if (tick < Oldest() || tick >= nextTick_) throw std::out_of_range("a tick not kept");
    return ticks_[tick - Oldest()].after;
}

const BattleState& BattleRewind::StateBefore(std::uint32_t tick) const {
    if (tick == nextTick_) return next_;
    if (tick < Oldest() || tick > nextTick_) throw std::out_of_range("a tick not kept");
    return ticks_[tick - Oldest()].before;
}

BattleRewind::Outcome BattleRewind::Now() const {
    return {form_.FrameCount, form_.Command, SharedStateDigest(form_)};
}

std::vector<BattleRewind::LateCue> BattleRewind::Correct(std::uint32_t first,
                                                         std::span<const TickCommand> commands) {
    if (first < Oldest() || first >= nextTick_)
        throw std::out_of_range("going back to a tick no longer kept");
    // Going back to tick 5 with tick 8 next takes exactly three commands; both checks come before
    // anything changes.
    if (commands.size() != nextTick_ - first)
        throw std::out_of_range("commands that do not reach the present");
    ++corrections_;
    std::vector<LateCue> late;
    form_.RestoreBattle(ticks_[first - Oldest()].before);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        Kept& kept = ticks_[first - Oldest() + i];
        // The first tick's state was just restored, so only later ones need saving anew.
        if (i > 0) form_.SaveBattle(kept.before);
        kept.agreed = commands[i];
        std::vector<std::string> cues = form_.RerunBattleTick(commands[i]);
        ++ticksRunAgain_;
        // Heard once: only what this run makes beyond what was heard of the tick is new.
        std::vector<std::string> heard = kept.heard;
        for (std::string& cue : cues) {
            const auto found = std::find(heard.begin(), heard.end(), cue);
            if (found != heard.end()) {
                // Erases one match only, so a cue heard once but now made twice is late once.
                heard.erase(found);
            } else {
                // Recorded as heard, so a later correction does not return it again.
                kept.heard.push_back(cue);
                late.push_back({first + std::uint32_t(i), std::move(cue)});
            }
        }
        kept.after = Now();
        if (form_.NextScreen != gsNone) {
            // The battle ended here: what ran after it never happened.
            const std::size_t ended = first - Oldest() + i + 1;
            while (ticks_.size() > ended) {
                spare_.push_back(std::move(ticks_.back().before));
                ticks_.pop_back();
            }
            nextTick_ = first + std::uint32_t(i) + 1;
            break;
        }
    }
    // The next tick must start from the corrected battle.
    form_.SaveBattle(next_);
    return late;
}

/*
 * Replays the latest battle ticks and compares each with its first run. AfterTick, called through
 * the form's OnBattleTick, records how the tick ran, lets RollBack go back and return, and only
 * then saves the state. RollBack relies on that order: while it runs, ran_ already ends with the
 * present tick and saved_ still with the one before.
 */
#include "replay/SyncTest.h"

#include <algorithm>
#include <stdexcept>

#include "game/GameForm.h"
#include "game/StateDigest.h"

namespace {
std::string CueList(const std::vector<std::string>& cues) {
    std::string text = "[";
    for (const std::string& cue : cues)
        text += (text.size() > 1 ? ", " : "") + cue;
    return text + "]";
}
} // namespace

SyncTest::SyncTest(TGameForm& form, std::vector<int> depths, Take take,
                   std::function<long long()> tickNow)
    : form_(form), depths_(std::move(depths)), take_(take), tickNow_(std::move(tickNow)) {
    if (depths_.empty()) throw std::invalid_argument("no depth to go back by");
    for (const int depth : depths_) {
        if (depth < 1) throw std::invalid_argument("a rollback goes back at least one tick");
        deepest_ = std::max(deepest_, std::size_t(depth));
    }
    // The callback holds this object's address, so the destructor has to take it off the form
    // again.
    form_.OnBattleTick = [this](const TickCommand& agreed, const std::vector<std::string>& cues) {
        AfterTick(agreed, cues);
    };
}

SyncTest::~SyncTest() {
    form_.OnBattleTick = nullptr;
}

void SyncTest::AfterTick(const TickCommand& agreed, const std::vector<std::string>& cues) {
    // A new battle: nothing of the last one can be gone back to.
    if (form_.FrameCount <= lastFrame_) {
        // A frame count that has not risen marks the new battle. With saved_ empty the depth below
        // comes out as 0, and RollBack does nothing on the first tick.
        saved_.clear();
        ran_.clear();
    }
    lastFrame_ = form_.FrameCount;
    ran_.push_back({agreed, SharedStateDigest(form_), cues});
    // A RollBack without a difference ends at the present tick again, so the next depth can start
    // from there. With depths 1 and 4 and two states saved, it goes back by 1 and then by 2.
    if (take_ == Take::EveryDepth) {
        for (const int depth : depths_)
            RollBack(std::min(std::size_t(depth), saved_.size()));
    } else {
        RollBack(std::min(std::size_t(depths_[turn_]), saved_.size()));
        turn_ = (turn_ + 1) % depths_.size();
    }
    // The state after this tick, in the storage of the oldest one when that is no longer kept.
    if (saved_.size() == deepest_) {
        spare_.push_back(std::move(saved_.front()));
        saved_.pop_front();
    }
    // Once this tick's state is pushed below, saved_ and ran_ cover the same ticks again, at most
    // deepest_ of them.
    if (ran_.size() > deepest_) ran_.pop_front();
    BattleState state;
    if (!spare_.empty()) {
        state = std::move(spare_.back());
        spare_.pop_back();
    }
    form_.SaveBattle(state);
    saved_.push_back(std::move(state));
}

void SyncTest::RollBack(std::size_t depth) {
    if (depth == 0 || fault_) return;
    ++rollbacks_;
    // saved_ ends with the state after the tick before this one; ran_ ends with this tick.
    form_.RestoreBattle(saved_[saved_.size() - depth]);
    // At tick 10 with depth 2, the state after tick 8 has been restored, and ticks 9 and 10 run
    // again from their recorded commands.
    for (std::size_t i = ran_.size() - depth; i < ran_.size(); ++i) {
        const Ran& first = ran_[i];
        const std::vector<std::string> cues = form_.RerunBattleTick(first.agreed);
        ++reruns_;
        const std::uint64_t digest = SharedStateDigest(form_);
        // Counts back from the present tick: with three entries in ran_ and tickNow_ giving 10, i
        // = 1 is tick 9.
        const long long tick = tickNow_() - (long long)(ran_.size() - 1 - i);
        const std::string where = "tick " + std::to_string(tick) + ", run again after going back " +
                                  std::to_string(depth) + (depth == 1 ? " tick" : " ticks");
        if (digest != first.digest) {
            fault_ = where + ": the state differs from the first run";
            return;
        }
        if (cues != first.cues) {
            fault_ = where + ": the cues " + CueList(cues) + " differ from the first run's " +
                     CueList(first.cues);
            return;
        }
    }
}

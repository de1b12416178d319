/*
 * Asks for sessions at an interval and merges the newest answers with those from before the last
 * question, so a late reply does not make a row vanish.
 */
#include "setup/SessionList.h"

#include <algorithm>
#include <stdexcept>

namespace setup {

void SessionList::Poll(Clock::time_point now) {
    if (!target_ || !problem_.empty()) return;
    if (!finder_) {
        try {
            enet_ = std::make_unique<net::EnetLibrary>();
            finder_ = std::make_unique<net::SessionFinder>(*target_);
        } catch (const std::exception& error) {
            // Poll returns at once from now on, so a failed start is not retried every frame.
            problem_ = error.what();
            return;
        }
    }
    finder_->Poll();
    if (!askedAt_ || now - *askedAt_ >= kAskEvery) {
        before_ = finder_->Sessions();
        finder_->Ask();
        askedAt_ = now;
    }
}

std::vector<net::FoundSession> SessionList::Shown() const {
    std::vector<net::FoundSession> shown;
    if (finder_) shown = finder_->Sessions();
    // On a shared address the newer answer wins.
    for (const net::FoundSession& old : before_)
        if (std::none_of(shown.begin(), shown.end(),
                         [&](const net::FoundSession& s) { return s.Address() == old.Address(); }))
            shown.push_back(old);
    return shown;
}

} // namespace setup

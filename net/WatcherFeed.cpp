#include "net/WatcherFeed.h"

#include <algorithm>

namespace net {

void WatcherFeed::Add(std::uint8_t watcher) {
    watchers_[watcher] = Follower{};
}

void WatcherFeed::Remove(std::uint8_t watcher) {
    watchers_.erase(watcher);
}

bool WatcherFeed::Waiting(std::uint16_t battle) const {
    return std::any_of(watchers_.begin(), watchers_.end(),
                       [&](const auto& entry) { return entry.second.battle != battle; });
}

std::vector<std::uint8_t> WatcherFeed::StartFrom(std::uint16_t battle, std::uint32_t tick) {
    if (battle != battle_) {
        battle_ = battle;
        ticks_.clear();
        first_ = tick;
    }
    std::vector<std::uint8_t> given;
    for (auto& [watcher, follower] : watchers_) {
        if (follower.battle == battle) continue;
        follower = Follower{battle, tick};
        given.push_back(watcher);
    }
    return given;
}

void WatcherFeed::Confirmed(std::uint16_t battle, std::uint32_t tick, const TickCommand& command) {
    if (battle != battle_) {
        battle_ = battle;
        ticks_.clear();
        first_ = tick;
    }
    if (tick != first_ + ticks_.size()) return; // only in order, each once
    ticks_.push_back(command);
    // Keep what the slowest watcher of this battle still needs, within bounds.
    std::uint32_t needed = first_ + std::uint32_t(ticks_.size());
    for (const auto& [watcher, follower] : watchers_)
        if (follower.battle == battle_) needed = std::min(needed, follower.next);
    while (!ticks_.empty() && (first_ < needed || ticks_.size() > kTicksKept)) {
        ticks_.pop_front();
        ++first_;
    }
}

std::vector<WatcherFeed::Outgoing> WatcherFeed::Take() {
    std::vector<Outgoing> outgoing;
    const std::uint32_t end = first_ + std::uint32_t(ticks_.size());
    for (auto& [watcher, follower] : watchers_) {
        if (follower.battle != battle_ || follower.battle == 0) continue;
        if (follower.next < first_) {
            follower.battle = 0; // too far behind: it starts afresh from a new state
            continue;
        }
        while (follower.next < end) {
            const std::uint32_t count =
                std::min<std::uint32_t>(end - follower.next, kMaxTicksPerPacket);
            Watched message{battle_, follower.next, {}};
            const auto from = ticks_.begin() + std::ptrdiff_t(follower.next - first_);
            message.ticks.assign(from, from + std::ptrdiff_t(count));
            outgoing.push_back({watcher, std::move(message)});
            follower.next += count;
        }
    }
    return outgoing;
}

} // namespace net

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
    while (ticks_.size() > kTicksKept) {
        ticks_.pop_front();
        ++first_;
    }
}

bool WatcherFeed::Holds(std::uint16_t battle, std::uint32_t tick) const {
    return battle == battle_ && tick >= first_ && tick <= first_ + ticks_.size();
}

void WatcherFeed::Follow(std::uint8_t machine, std::uint16_t battle, std::uint32_t from,
                         std::uint32_t until) {
    watchers_[machine] = Follower{battle, from, until};
}

WatcherFeed::Finished WatcherFeed::Finish(std::uint16_t battle) {
    Finished finished;
    if (battle != battle_) return finished; // no tick of it confirmed: nobody follows it
    finished.ranUntil = first_ + std::uint32_t(ticks_.size());
    // Watchers follow every battle; a machine catching up follows only this one to a tick.
    std::erase_if(watchers_, [&](const auto& entry) {
        const Follower& follower = entry.second;
        if (follower.battle != battle || follower.until == UINT32_MAX) return false;
        // One sent every tick up to its own is back in the battle, and ends with it.
        if (follower.next < follower.until) finished.machines.push_back(entry.first);
        return true;
    });
    return finished;
}

std::vector<WatcherFeed::Outgoing> WatcherFeed::Take() {
    std::vector<Outgoing> outgoing;
    const std::uint32_t end = first_ + std::uint32_t(ticks_.size());
    for (auto it = watchers_.begin(); it != watchers_.end();) {
        auto& [watcher, follower] = *it;
        if (follower.next >= follower.until) {
            it = watchers_.erase(it); // back in the battle: it plays on from there
            continue;
        }
        ++it;
        if (follower.battle != battle_ || follower.battle == 0) continue;
        if (follower.next < first_) {
            follower.battle = 0; // too far behind: it starts afresh from a new state
            continue;
        }
        const std::uint32_t last = std::min(end, follower.until);
        while (follower.next < last) {
            const std::uint32_t count =
                std::min<std::uint32_t>(last - follower.next, kMaxTicksPerPacket);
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

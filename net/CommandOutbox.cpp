/*
 * Keeps one gapless run of ticks for each seat group: Add appends at its back, Forget drops from
 * its front, and For copies a slice into a bundle without changing what is held. The front tick's
 * number plus a position in the deque gives that position's tick. Reopen has to come before an Add
 * that starts at the reopened tick, which could otherwise be ignored as a gap.
 */
#include "net/CommandOutbox.h"

#include <algorithm>

namespace net {

void CommandOutbox::Add(const Commands& commands) {
    auto group = std::find_if(groups_.begin(), groups_.end(),
                              [&](const Group& g) { return g.seats == commands.seats; });
    if (group == groups_.end()) {
        if (commands.firstTick != firstTick_) return; // every group starts at the first tick
        group = groups_.insert(groups_.end(), Group{commands.seats, firstTick_, {}});
    }
    if (commands.firstTick > group->End()) return;
    // Summed in 64 bits so that a run near the top of the tick range cannot wrap. With End() at
    // 12, a run of 5 ticks from 10 ends at 15, and only its entries 2 to 4 are appended.
    const std::uint64_t end = std::uint64_t(commands.firstTick) + commands.ticks.size();
    for (std::uint64_t tick = group->End(); tick < end; ++tick)
        group->ticks.push_back(commands.ticks[std::size_t(tick - commands.firstTick)]);
}

Bundle CommandOutbox::For(std::uint16_t battle, std::uint32_t from, std::uint8_t itsSeats,
                          std::uint32_t held) const {
    Bundle bundle{battle, held, from, {}};
    for (const Group& group : groups_) {
        if ((group.seats & itsSeats) != 0 || from < group.first || from >= group.End()) continue;
        const std::size_t at = from - group.first;
        const std::size_t count =
            std::min<std::size_t>(group.ticks.size() - at, kMaxTicksPerPacket);
        SeatRun run{group.seats, {}};
        run.ticks.assign(group.ticks.begin() + std::ptrdiff_t(at),
                         group.ticks.begin() + std::ptrdiff_t(at + count));
        bundle.runs.push_back(std::move(run));
    }
    if (bundle.runs.empty()) bundle.firstTick = 0;
    return bundle;
}

void CommandOutbox::Forget(std::uint32_t tick) {
    for (Group& group : groups_) {
        // A group that runs dry keeps `first` at its old End(), so the next Add still joins on
        // without a gap.
        while (group.first < tick && !group.ticks.empty()) {
            group.ticks.pop_front();
            ++group.first;
        }
    }
}

void CommandOutbox::Reopen(std::uint8_t seats, std::uint32_t tick) {
    auto group = std::find_if(groups_.begin(), groups_.end(),
                              [&](const Group& g) { return g.seats == seats; });
    // Seats no machine drove as one group in this battle: a group of their own from `tick`,
    // which no bundle carries to a machine still short of it.
    if (group == groups_.end()) {
        groups_.push_back(Group{seats, tick, {}});
        return;
    }
    while (group->End() < tick)
        group->ticks.push_back(TickCommand{});
}

std::size_t CommandOutbox::TicksKept() const {
    std::size_t kept = 0;
    for (const Group& group : groups_)
        kept += group.ticks.size();
    return kept;
}

} // namespace net

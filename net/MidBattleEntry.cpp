/*
 * Decides whether and from which tick a machine can enter a running battle, and keeps the short
 * list of those waiting for its state, which Take() empties in one go.
 */
#include "net/MidBattleEntry.h"

#include <algorithm>

namespace net {

std::uint32_t MidBattleEntry::ReopenTick(const BattleExchange& battle) {
    const Lockstep& steps = battle.Steps();
    // At next tick 100 with a delay of 3, the seats open at 133.
    return steps.NextTick() + std::uint32_t(steps.Delay()) + kMarginTicks;
}

bool MidBattleEntry::Fits(const BattleExchange& battle, std::uint8_t seats,
                          std::uint8_t keyedSeats) {
    // Seats out of play in this battle or dropped from it; a single requested seat outside this
    // set refuses the whole request.
    const std::uint8_t empty =
        std::uint8_t((kAllSeats & ~battle.Steps().Book().SeatsInPlay()) | battle.DroppedSeats());
    return seats != 0 && (seats & ~kAllSeats) == 0 && (seats & ~empty) == 0 &&
           (seats & ~keyedSeats) == 0 && !battle.Left();
}

void MidBattleEntry::Add(const Newcomer& newcomer) {
    // Removing first lets a machine replace its own entry even when the list is full.
    Remove(newcomer.machine);
    if (waiting_.size() >= std::size_t(kMaxMachines)) return;
    waiting_.push_back(newcomer);
}

void MidBattleEntry::Remove(std::uint8_t machine) {
    std::erase_if(waiting_, [&](const Newcomer& n) { return n.machine == machine; });
}

bool MidBattleEntry::Waiting(std::uint16_t battle) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const Newcomer& n) { return n.battle == battle; });
}

std::vector<MidBattleEntry::Newcomer> MidBattleEntry::Take(std::uint16_t battle,
                                                           Clock::time_point now) {
    Forget(now);
    std::vector<Newcomer> taken;
    for (const Newcomer& newcomer : waiting_)
        if (newcomer.battle == battle) taken.push_back(newcomer);
    // Newcomers for another battle go too, not only those taken.
    waiting_.clear();
    return taken;
}

void MidBattleEntry::Forget(Clock::time_point now) {
    std::erase_if(waiting_, [&](const Newcomer& n) { return now - n.since > kWaitForState; });
}

} // namespace net

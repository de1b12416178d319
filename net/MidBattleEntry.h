#pragma once
// Newcomers to a battle under way. A machine welcomed into free seats while a battle runs waits
// here, briefly, for the host's game to give the battle's state (as a watcher gets it); then
// its seats open for it from a tick every machine is told, as for a machine coming back. One
// the battle cannot take (its seats flown by pilots or shipless, no state in time) plays from
// the next battle, as every newcomer did before.

#include <chrono>
#include <cstdint>
#include <vector>

#include "net/BattleExchange.h"

namespace net {

class MidBattleEntry {
  public:
    using Clock = std::chrono::steady_clock;

    // Ticks past what the host has sent that seats open again at: a margin for the word to
    // reach every machine before any could have run that far.
    static constexpr std::uint32_t kMarginTicks = 30;
    // A newcomer given no state within this long plays from the next battle.
    static constexpr std::chrono::milliseconds kWaitForState{1000};

    // The tick seats of `battle` may open again at, told to every machine.
    static std::uint32_t ReopenTick(const BattleExchange& battle);
    // Whether `seats` can come into `battle`: each one empty in it since it began or dropped
    // from it, and flown on its player's keys there (one of `keyedSeats`).
    static bool Fits(const BattleExchange& battle, std::uint8_t seats, std::uint8_t keyedSeats);

    struct Newcomer {
        std::uint8_t machine = 0;
        std::uint8_t seats = 0;
        std::uint16_t battle = 0;
        Clock::time_point since{};
    };
    // One newcomer per machine, and never more than machines can be in.
    void Add(const Newcomer& newcomer);
    void Remove(std::uint8_t machine);
    // Some newcomer waits for the state of `battle`.
    bool Waiting(std::uint16_t battle) const;
    // The newcomers waiting for `battle`, which wait no more; those of another battle, or
    // waiting past kWaitForState at `now`, are forgotten (they play from the next battle).
    std::vector<Newcomer> Take(std::uint16_t battle, Clock::time_point now);
    void Forget(Clock::time_point now);

  private:
    std::vector<Newcomer> waiting_;
};

} // namespace net

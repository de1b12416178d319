#pragma once
// When a machine whose commands stopped moving in a battle is dropped: the one rule the drop and
// the countdown on the screen both use.

#include <chrono>
#include <cstdint>

namespace net {

class StallClock {
  public:
    using Clock = std::chrono::steady_clock;

    explicit StallClock(Clock::time_point now) : movedAt_(now) {}

    // Its commands are known until `held` in battle `battle`: the clock runs from when they last
    // moved in that battle.
    void Track(std::uint16_t battle, std::uint32_t held, Clock::time_point now);
    std::uint16_t Battle() const { return battle_; }

    // `startSeen`: its commands for this battle have come, so the battle's start reached it.
    // Over a lossy link a welcome and the start behind it can take seconds to arrive; until
    // then a machine gets the joiner's own wait for its welcome on top of the silence.
    Clock::time_point Deadline(bool startSeen, std::chrono::milliseconds silence,
                               std::chrono::milliseconds welcomeWait) const;

  private:
    std::uint16_t battle_ = 0;
    std::uint32_t held_ = 0;
    Clock::time_point movedAt_;
};

} // namespace net

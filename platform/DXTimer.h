#pragma once
// Frame ticks from the message loop's idle time.

#include <cstdint>
#include <functional>

#include "platform/Devices.h"

class TDXTimer {
  public:
    explicit TDXTimer(Clock& clock) : clock_(clock) {}

    bool Enabled() const { return enabled_; }
    // Switching on or off restarts the clock; setting the same state does nothing.
    void SetEnabled(bool enabled);
    int Interval = 1000;    // milliseconds
    bool ActiveOnly = true; // suspended while the game is not the active application

    // Given the whole intervals since the previous tick, at least 1.
    std::function<void(std::int32_t lagCount)> OnTimer;

    // Runs one tick when it is due. Returns whether one ran.
    bool Idle(bool applicationActive);

  private:
    Clock& clock_;
    bool enabled_ = false;
    bool suspended_ = false;
    std::uint32_t last_ = 0;
};

#pragma once
// Keeps presents one refresh apart where the renderer cannot wait for the vertical blank.

#include <cstdint>

class FramePacer {
  public:
    explicit FramePacer(std::uint64_t periodNs) : period_(periodNs) {}

    // Given the time now, how long to wait before showing the next frame. A present that
    // comes late starts the rhythm afresh rather than rushing to catch up.
    std::uint64_t WaitBeforePresent(std::uint64_t nowNs) {
        if (!started_ || nowNs >= next_ + period_) {
            started_ = true;
            next_ = nowNs + period_;
            return 0;
        }
        const std::uint64_t wait = nowNs < next_ ? next_ - nowNs : 0;
        next_ += period_;
        return wait;
    }

    std::uint64_t PeriodNs() const { return period_; }

  private:
    std::uint64_t period_;
    std::uint64_t next_ = 0;
    bool started_ = false;
};

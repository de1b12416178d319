/*
 * Each Idle call measures the time since the last tick and runs at most one tick, handing missed
 * intervals to OnTimer as a count.
 */
#include "platform/DXTimer.h"

void TDXTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    last_ = clock_.Milliseconds();
}

bool TDXTimer::Idle(bool applicationActive) {
    if (!enabled_) return false;
    if (ActiveOnly && !applicationActive) {
        suspended_ = true;
        return false;
    }
    const std::uint32_t now = clock_.Milliseconds();
    if (suspended_) { // Back in front: the clock starts afresh.
        suspended_ = false;
        last_ = now;
        return false;
    }
    const std::uint32_t elapsed = now - last_;
    const std::uint32_t interval = Interval > 0 ? std::uint32_t(Interval) : 1;
    if (elapsed < interval) return false;
    // The remainder is dropped: at Interval 10, 25 ms report 2 and the next tick counts from now.
    last_ = now;
    if (OnTimer) OnTimer(std::int32_t(elapsed / interval));
    return true;
}

#pragma once
// When a sound output fails as soon as it is opened (a full disk behind SDL's disk driver, a
// device that drops out at once), opening it again at once only fails again, many times a
// second. Each such quick loss doubles the wait before the next try, up to a few seconds; an
// output that lasted starts the count afresh.

#include <algorithm>
#include <cstdint>
#include <optional>

class ReopenBackoff {
  public:
    static constexpr std::uint32_t kQuickLossMs = 1000; // lost sooner than this after opening
    static constexpr std::uint32_t kFirstWaitMs = 125;
    static constexpr std::uint32_t kLongestWaitMs = 4000;

    // The outputs changed at `now` (ms): true when the output may be opened again right away;
    // otherwise a try comes due later.
    bool Changed(std::uint32_t now) {
        if (due_) return false; // a try is waiting already
        const bool quick = openedAt_ && now - *openedAt_ < kQuickLossMs;
        openedAt_.reset();
        if (!quick) {
            wait_ = 0;
            return true;
        }
        wait_ = wait_ == 0 ? kFirstWaitMs : std::min(wait_ * 2, kLongestWaitMs);
        due_ = now + wait_;
        return false;
    }
    // Whether the waiting try has come due at `now`; true once for each.
    bool Due(std::uint32_t now) {
        if (!due_ || std::int32_t(now - *due_) < 0) return false;
        due_.reset();
        return true;
    }
    // Our output opened at `now`.
    void Opened(std::uint32_t now) { openedAt_ = now; }
    bool Waiting() const { return due_.has_value(); }
    std::uint32_t WaitMs() const { return wait_; }

  private:
    std::optional<std::uint32_t> openedAt_;
    std::optional<std::uint32_t> due_;
    std::uint32_t wait_ = 0;
};

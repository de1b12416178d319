#include "platform/PeakLimiter.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

// The gain that brings `sum` down to the threshold exactly (rounded down), or unity.
std::uint32_t AllowedGain(std::int32_t sum) {
    const std::uint64_t size = std::uint64_t(sum < 0 ? -std::int64_t(sum) : std::int64_t(sum));
    if (size <= std::uint64_t(PeakLimiter::kThreshold)) return PeakLimiter::kUnity;
    return std::uint32_t(std::uint64_t(PeakLimiter::kThreshold) * PeakLimiter::kUnity / size);
}

} // namespace

void PeakLimiter::Reset() {
    envelope_.fill(kUnity);
    oldest_ = 0;
    sum_ = std::uint64_t(kUnity) * kWindow;
}

void PeakLimiter::ForeseeSums(std::span<const std::uint32_t> allowed) {
    // The envelope kept from the last call was worked out without the sounds begun since then.
    // The value j+1 slots after the oldest looks ahead as far as the j-th sum here: hold it to
    // what the sums up to there allow, as if they had been seen in time. The gain may then
    // step down at once, where a sound starts loud.
    std::uint32_t lowest = kUnity;
    for (std::size_t j = 0; j < kLookAhead; ++j) {
        lowest = std::min(lowest, allowed[j]);
        std::uint32_t& value = envelope_[(oldest_ + 1 + j) % kWindow];
        if (value > lowest) {
            sum_ -= value - lowest;
            value = lowest;
        }
    }
}

bool PeakLimiter::Fits(std::span<const std::int32_t> next) const {
    std::uint32_t lowest = kUnity;
    for (std::size_t j = 0; j < kLookAhead; ++j) {
        lowest = std::min(lowest, AllowedGain(next[j]));
        if (envelope_[(oldest_ + 1 + j) % kWindow] > lowest) return false;
    }
    return true;
}

void PeakLimiter::Apply(std::span<const std::int32_t> sums, std::span<std::int16_t> out) {
    const std::size_t count = out.size();
    const std::size_t total = count + kLookAhead;
    assert(count <= kMaxBlock && sums.size() == total);

    std::uint32_t least = kUnity;
    for (std::size_t j = 0; j < total; ++j) {
        allowed_[j] = AllowedGain(sums[j]);
        least = std::min(least, allowed_[j]);
    }
    if (least == kUnity && sum_ == std::uint64_t(kUnity) * kWindow) {
        // Nothing near the threshold and the gain fully recovered: the sum as it is.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::int16_t(sums[i]);
        return;
    }
    ForeseeSums(std::span(allowed_).first(kLookAhead));

    // The lowest allowed gain over each sum and the kLookAhead after it, by a queue of
    // candidates whose allowed gains rise from front to back.
    std::size_t head = 0, tail = 0;
    std::uint32_t previous = envelope_[(oldest_ + kLookAhead) % kWindow];
    for (std::size_t j = 0; j < total; ++j) {
        while (tail > head && allowed_[lowest_[tail - 1]] >= allowed_[j])
            --tail;
        lowest_[tail++] = std::uint16_t(j);
        if (j < kLookAhead) continue;
        const std::size_t i = j - kLookAhead;
        if (lowest_[head] < i) ++head;
        const std::uint32_t target = allowed_[lowest_[head]];

        // Down at once (the mean below turns that into a glide), back up slowly.
        std::uint32_t value = target;
        if (target > previous)
            value =
                std::min(target, previous + std::max(1u, (target - previous) / kReleaseSamples));
        previous = value;
        sum_ = sum_ - envelope_[oldest_] + value;
        envelope_[oldest_] = value;
        oldest_ = (oldest_ + 1) % kWindow;

        const std::int64_t gain = std::int64_t(sum_ / kWindow);
        const std::int64_t limited = std::int64_t(sums[i]) * gain / std::int64_t(kUnity);
        out[i] =
            std::int16_t(std::clamp<std::int64_t>(limited, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
    }
}

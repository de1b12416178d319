#pragma once
// Brings the wide sum of the mix down to the 16-bit output without clipping it.
//
// Below the threshold the gain is exactly one and samples pass untouched. A peak above it is
// seen coming: the mixer hands over the sums of the next samples as well, so the gain glides
// down over the look-ahead and reaches what the peak needs just as it arrives, then recovers
// smoothly. The output is not delayed; only the sum is read ahead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class PeakLimiter {
  public:
    // The loudest sample the output reaches: half a decibel below full scale, and above the
    // peaks of the shot, the explosion and the level tune, so that each of those plays on its
    // own as it was made. The asteroid hit and the high-score tune peak higher.
    static constexpr std::int32_t kThreshold = 31000;
    // Samples read ahead of the output, and so the time the gain takes to come down: 2.9 ms at
    // 44100 Hz, short enough not to duck what comes before a hit.
    static constexpr std::size_t kLookAhead = 128;
    // Time constant of the gain's recovery after a peak, in samples: 60 ms at 44100 Hz, slow
    // enough that the gain's movement is far below anything heard as a tone.
    static constexpr std::uint32_t kReleaseSamples = 2646;

    // Gains are fixed point so that unity is exact and the limit holds without rounding slack.
    static constexpr std::uint32_t kUnity = 1u << 24;

    PeakLimiter() { Reset(); }

    // Unity gain, no peak remembered.
    void Reset();

    // Whether the next kLookAhead sums fit under the gain as it already goes, so that it need
    // not step down at once. A sound that starts loud and does not fit can be started
    // kLookAhead later instead, and the gain then glides down in time for it.
    bool Fits(std::span<const std::int32_t> next) const;

    // Writes `out.size()` limited samples from `sums`, which holds those samples' sums followed
    // by the next kLookAhead sums. Those next sums are read again at the start of the next
    // call, which may add sounds begun in between. Allocates nothing.
    void Apply(std::span<const std::int32_t> sums, std::span<std::int16_t> out);

    // The gain the next sample would get if nothing louder came, as a fraction of one.
    double Gain() const { return double(sum_ / kWindow) / kUnity; }

    static constexpr std::size_t kMaxBlock = 1024; // samples one Apply may write

  private:
    // The gain applied is the mean of the last kWindow envelope values; each of them is at most
    // the gain that every sum within the look-ahead after it allows, so the mean is too.
    static constexpr std::size_t kWindow = kLookAhead + 1;

    void ForeseeSums(std::span<const std::uint32_t> allowed);

    std::array<std::uint32_t, kWindow> envelope_{};               // ring of the last kWindow values
    std::size_t oldest_ = 0;                                      // next slot to overwrite
    std::uint64_t sum_ = 0;                                       // of envelope_
    std::array<std::uint32_t, kMaxBlock + kLookAhead> allowed_{}; // gain each sum allows
    std::array<std::uint16_t, kMaxBlock + kLookAhead> lowest_{};  // sliding minimum's queue
};

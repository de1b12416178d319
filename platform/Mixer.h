#pragma once
// Sums the sounding play copies into one period of output, signed 16-bit samples.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/PeakLimiter.h"

// Samples in the output's format: signed 16-bit, the output's channels interleaved.
using SoundSamples = std::vector<std::int16_t>;

// Gains as fixed-point numbers: kUnityGain leaves a sample as it is.
constexpr std::int32_t kUnityGain = 1 << 16;

// One play of a sound: the master copy's samples, shared, and a position of its own.
struct PlayCopy {
    std::shared_ptr<const SoundSamples> Samples;
    std::size_t Position = 0; // next sample to sound
    bool Looped = false;
    bool Busy = false;              // sounding
    bool Starting = false;          // started since the last mix
    std::size_t Lead = 0;           // silent samples the mixer plays before Position
    std::int32_t Gain = kUnityGain; // this sound's own level, 0 to kUnityGain
};

class Mixer {
  public:
    // Fills `out` with the sum of every busy copy and moves the copies on; a copy that reaches
    // its end without looping turns idle. The sum passes through the peak limiter, which reads
    // the copies ahead of the output to see loud moments coming, so nothing is clipped. A copy
    // starting so loud that the gain would have to drop at once is started a look-ahead later.
    // Allocates nothing, so it may run on the audio thread.
    void Mix(std::span<const std::unique_ptr<PlayCopy>> copies, std::span<std::int16_t> out);

    // The master volume, 0 to 100, applied to the limiter's output, so that it lowers a loud
    // mix the limiter holds down as much as a quiet one; 100 leaves the samples exactly as
    // they are.
    void SetVolume(int percent);
    int Volume() const { return volume_; }

    // Forgets any loud moment: the next mix starts at unity gain.
    void Reset() { limiter_.Reset(); }
    const PeakLimiter& Limiter() const { return limiter_; }

  private:
    static constexpr std::size_t kChunk = PeakLimiter::kMaxBlock;
    static constexpr std::size_t kAhead = PeakLimiter::kLookAhead;

    // Places the copies started since the last mix into `sums`, which holds the others.
    void Start(std::span<const std::unique_ptr<PlayCopy>> copies, std::span<std::int32_t> sums);

    // A copy's own level, 0 to unity; the master volume comes after the limiter.
    static std::int32_t GainOf(const PlayCopy& copy);

    PeakLimiter limiter_;
    int volume_ = 100;
    std::int32_t master_ = kUnityGain;
    std::array<std::int32_t, kChunk + kAhead> sums_{}; // wide, so never wrapped
    std::array<std::int32_t, kAhead> placed_{}; // the look-ahead with the copies placed so far
    std::array<std::int32_t, kAhead> trial_{};  // and with the next one tried
};

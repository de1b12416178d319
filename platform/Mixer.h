#pragma once
// Sums the sounding play copies into one period of output, signed 16-bit samples.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Samples in the output's format: signed 16-bit, the output's channels interleaved.
using TSamples = std::vector<std::int16_t>;

// One play of a sound: the master copy's samples, shared, and a position of its own.
struct TPlayCopy {
    std::shared_ptr<const TSamples> Samples;
    std::size_t Position = 0; // next sample to sound
    bool Looped = false;
    bool Busy = false; // sounding
};

// Fills `out` with the sum of every busy copy, held at the 16-bit limits rather than wrapping,
// and moves the copies on; a copy that reaches its end without looping turns idle.
// Allocates nothing, so it may run on the audio thread.
void MixCopies(std::span<const std::unique_ptr<TPlayCopy>> copies, std::span<std::int16_t> out);

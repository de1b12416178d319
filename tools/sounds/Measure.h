#pragma once
// Measurements on quantised 8-bit samples, in sample steps away from silence (128).
// Ranges are half-open [from, to) sample indices, clipped to the recording.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sounds {

using Samples = std::span<const std::uint8_t>;

int PeakIn(Samples samples, std::size_t from, std::size_t to);
double RmsIn(Samples samples, std::size_t from, std::size_t to);
// Peaks of consecutive windows of `window` samples; the last one may be shorter.
std::vector<int> WindowPeaks(Samples samples, std::size_t from, std::size_t to, std::size_t window);
// Lowest and highest peak over every window of `window` samples that fits inside the range.
struct PeakSpread {
    int lowest;
    int highest;
};
PeakSpread SlidingPeakSpread(Samples samples, std::size_t from, std::size_t to, std::size_t window);
bool Reaches(Samples samples, std::size_t from, std::size_t to, std::uint8_t value);

// Where the energy sits: the frequency of a sine with the same slope-to-level ratio.
double MeanFrequencyHz(Samples samples, std::size_t from, std::size_t to);
// Pitch from the count of sign changes.
double ZeroCrossingHz(Samples samples, std::size_t from, std::size_t to);
// Best normalised autocorrelation over lags of 50 Hz to 2 kHz: near 1 for a tone,
// low for noise.
double Periodicity(Samples samples, std::size_t from, std::size_t to);

struct Run {
    std::size_t start;
    std::size_t length;
};
// Stretches of sound separated by at least `minGap` samples of exact silence.
std::vector<Run> SoundingRuns(Samples samples, std::size_t minGap);

} // namespace sounds

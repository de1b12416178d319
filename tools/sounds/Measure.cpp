/*
 * Turns 8-bit recordings into figures for loudness, pitch, tonality and stretches of sound. The
 * arithmetic works on levels, the signed distance of a byte from kSilence, while Reaches and
 * SoundingRuns compare the raw bytes. Clip cuts a range end that lies past the recording back to
 * its size. Nothing is kept between calls, so the measurements can run in any order.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Dsp.h"
#include "WaveFile.h"

namespace sounds {

namespace {

int Level(std::uint8_t sample) {
    return static_cast<int>(sample) - kSilence;
}

std::size_t Clip(Samples samples, std::size_t index) {
    return std::min(index, samples.size());
}

} // namespace

int PeakIn(Samples samples, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < Clip(samples, to); ++i)
        peak = std::max(peak, std::abs(Level(samples[i])));
    return peak;
}

double RmsIn(Samples samples, std::size_t from, std::size_t to) {
    to = Clip(samples, to);
    // Without this return an empty range would divide by zero, and a start past the end would wrap
    // the unsigned to - from.
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += Level(samples[i]) * Level(samples[i]);
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The window must be above zero, or start never advances. A range of 100 samples with a window of
// 40 gives three peaks, the last one taken over 20 samples.
std::vector<int> WindowPeaks(Samples samples, std::size_t from, std::size_t to,
                             std::size_t window) {
    std::vector<int> peaks;
    for (std::size_t start = from; start < Clip(samples, to); start += window)
        peaks.push_back(PeakIn(samples, start, std::min(start + window, Clip(samples, to))));
    return peaks;
}

PeakSpread SlidingPeakSpread(Samples samples, std::size_t from, std::size_t to,
                             std::size_t window) {
    to = Clip(samples, to);
    // 128 is the largest peak a byte can give, so any window can only lower it. When no window
    // fits, lowest comes back above highest.
    PeakSpread spread{128, 0};
    for (std::size_t start = from; start + window <= to; ++start) {
        const int peak = PeakIn(samples, start, start + window);
        spread.lowest = std::min(spread.lowest, peak);
        spread.highest = std::max(spread.highest, peak);
    }
    return spread;
}

bool Reaches(Samples samples, std::size_t from, std::size_t to, std::uint8_t value) {
    const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(Clip(samples, from));
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(Clip(samples, to));
    return std::find(begin, end, value) != end;
}

// Samples alternating between +10 and -10 add 400 to slope and 100 to level per step, so the
// cosine is -1 and the result half the sample rate. The level sum leaves out the first sample, so
// the ratio can pass 4; the clamp then keeps acos in its domain.
double MeanFrequencyHz(Samples samples, std::size_t from, std::size_t to) {
    to = Clip(samples, to);
    double level = 0.0, slope = 0.0;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double d = Level(samples[i]) - Level(samples[i - 1]);
        level += Level(samples[i]) * Level(samples[i]);
        slope += d * d;
    }
    if (level <= 0.0) return 0.0;
    // For a sine of angular step w: mean slope^2 / mean level^2 = 2 (1 - cos w).
    const double cosine = std::clamp(1.0 - slope / level / 2.0, -1.0, 1.0);
    return std::acos(cosine) * kSampleRate / (2.0 * std::numbers::pi);
}

double ZeroCrossingHz(Samples samples, std::size_t from, std::size_t to) {
    to = Clip(samples, to);
    int crossings = 0;
    int lastSign = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int level = Level(samples[i]);
        const int sign = (level > 0) - (level < 0);
        // Samples at silence leave the last sign standing, so 5, 0, -5 counts one crossing and 5,
        // 0, 5 none.
        if (sign == 0) continue;
        if (lastSign != 0 && sign != lastSign) ++crossings;
        lastSign = sign;
    }
    if (to <= from) return 0.0;
    return crossings / 2.0 * kSampleRate / static_cast<double>(to - from);
}

double Periodicity(Samples samples, std::size_t from, std::size_t to) {
    to = Clip(samples, to);
    const std::size_t shortestLag = kSampleRate / 2000;
    const std::size_t longestLag = kSampleRate / 50;
    double best = 0.0;
    for (std::size_t lag = shortestLag; lag <= longestLag && from + lag < to; ++lag) {
        double cross = 0.0, energyA = 0.0, energyB = 0.0;
        for (std::size_t i = from; i + lag < to; ++i) {
            const double a = Level(samples[i]), b = Level(samples[i + lag]);
            cross += a * b, energyA += a * a, energyB += b * b;
        }
        // Dividing by both energies takes loudness out of the score, so a fading tone still
        // matches itself. Silent stretches are skipped to avoid dividing by zero.
        if (energyA > 0.0 && energyB > 0.0)
            best = std::max(best, cross / std::sqrt(energyA * energyB));
    }
    return best;
}

std::vector<Run> SoundingRuns(Samples samples, std::size_t minGap) {
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == kSilence)
            ++i;
        if (i == samples.size()) break;
        const std::size_t start = i;
        std::size_t lastSound = i;
        // A run ends once the silence after it has lasted minGap samples.
        while (i < samples.size() && i - lastSound <= minGap) {
            if (samples[i] != kSilence) lastSound = i;
            ++i;
        }
        runs.push_back({start, lastSound + 1 - start});
        // Goes back to just after the last sound. With minGap 3, sounds at 0, 1, 4 and 8 give the
        // runs {0, 5} and {8, 1}: two silent samples are bridged, three split.
        i = lastSound + 1;
    }
    return runs;
}

} // namespace sounds

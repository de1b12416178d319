/*
 * Provides the signal maths the sound recipes are built from. The oscillators and filters work one
 * sample at a time: the caller advances the phase, and a Biquad carries its last two inputs and
 * outputs from call to call. The level tools need the whole signal, because their gain depends on
 * its peaks.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sounds {

// Rounds to the nearest sample: 0.008 s is 88.2 samples, giving 88. Seconds must not be negative,
// as the result is unsigned.
std::size_t SamplesIn(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

// Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz. Dividing by 12.0 keeps the
// fraction.
double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

namespace {

struct Coefficients {
    double b0, b1, b2, a0, a1, a2;
};

// The values still have to be divided by a0. At 0 Hz the high-pass b terms sum to zero, blocking a
// constant input, while the low-pass b and a terms have equal sums, passing it unchanged. q must
// be above zero.
Coefficients Shape(double cutoffHz, double q, bool highPass) {
    const double w = 2.0 * kPi * cutoffHz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double edge = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    return {edge, highPass ? -2.0 * edge : 2.0 * edge, edge, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

} // namespace

Biquad Biquad::LowPass(double cutoffHz, double q) {
    const Coefficients k = Shape(cutoffHz, q, false);
    Biquad f;
    f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0;
    f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
    return f;
}

Biquad Biquad::HighPass(double cutoffHz, double q) {
    const Coefficients k = Shape(cutoffHz, q, true);
    Biquad f;
    f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0;
    f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
    return f;
}

void Biquad::Retune(const Biquad& shape) {
    // The x and y history is left out on purpose, and that of `shape` is ignored.
    b0_ = shape.b0_, b1_ = shape.b1_, b2_ = shape.b2_, a1_ = shape.a1_, a2_ = shape.a2_;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must move first, or x2_ and y2_ would receive the new sample's values.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
}

namespace {

// Harmonics stop a little short of Nyquist to keep the top octave from ringing.
constexpr double kHighestHarmonicHz = 0.45 * kSampleRate;

} // namespace

// Sums odd harmonics at 1/k. At 1000 Hz the limit of 4961.25 Hz admits 1 and 3 but not 5. The
// frequency must be above zero, or the loop would never reach the limit.
double BandLimitedSquare(double phase, double frequencyHz) {
    double sum = 0.0;
    for (int k = 1; k * frequencyHz < kHighestHarmonicHz; k += 2)
        sum += std::sin(2.0 * kPi * k * phase) / k;
    return sum * 4.0 / kPi;
}

double BandLimitedSaw(double phase, double frequencyHz, double rolloff) {
    double sum = 0.0;
    for (int k = 1; k * frequencyHz < kHighestHarmonicHz; ++k)
        sum += std::sin(2.0 * kPi * k * phase) / std::pow(k, rolloff);
    return sum * 2.0 / kPi;
}

double PeakOf(const std::vector<double>& signal) {
    double peak = 0.0;
    for (double v : signal)
        peak = std::max(peak, std::abs(v));
    return peak;
}

void ScaleToPeak(std::vector<double>& signal, double peak) {
    const double current = PeakOf(signal);
    // An empty signal also has peak 0 and ends here, before the division.
    if (current <= 0.0) throw std::runtime_error("cannot scale a silent signal");
    for (double& v : signal)
        v *= peak / current;
}

std::vector<double> LevelPeaks(const std::vector<double>& signal, double target,
                               std::size_t holdRadius) {
    const std::size_t n = signal.size();
    // Peak hold over +-holdRadius, then a moving average over +-holdRadius/2 of that hold:
    // every held value near a sample is at least that sample's magnitude, so the average is
    // too, and the gain target/average never pushes a sample past the target.
    std::vector<double> hold(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Tested before subtracting because an unsigned index would wrap below zero.
        const std::size_t from = i > holdRadius ? i - holdRadius : 0;
        const std::size_t to = std::min(n, i + holdRadius + 1);
        double peak = 0.0;
        for (std::size_t j = from; j < to; ++j)
            peak = std::max(peak, std::abs(signal[j]));
        hold[i] = peak;
    }
    const std::size_t smoothRadius = holdRadius / 2;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i > smoothRadius ? i - smoothRadius : 0;
        const std::size_t to = std::min(n, i + smoothRadius + 1);
        double sum = 0.0;
        for (std::size_t j = from; j < to; ++j)
            sum += hold[j];
        // Divides by the samples really in the window, which is shorter at both ends. With {1, 0,
        // 0, 4}, radius 2 and target 10, the holds are 1, 4, 4, 4; the first envelope is 2.5, so 1
        // becomes 4, and the last is 4, so 4 becomes 10.
        const double envelope = sum / static_cast<double>(to - from);
        // A zero envelope means silence all around, so the output is 0 instead of 0/0.
        out[i] = envelope > 0.0 ? signal[i] * target / envelope : 0.0;
    }
    return out;
}

} // namespace sounds

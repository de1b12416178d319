// A ship blowing apart: compressed brown-noise rumble with a wobbling tone colour and a few
// crackles, held at one loudness, then let go.
#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Prng.h"
#include "Sounds.h"

namespace sounds {

namespace {

constexpr double kHeldSeconds = 0.900;
constexpr double kPeakTarget = 100.45; // rounds to 100 at the peaks

std::vector<double> Rumble(Prng& prng) {
    Biquad highPass = Biquad::HighPass(28.0, 0.7);
    Biquad lowPass = Biquad::LowPass(400.0, 0.8);
    std::vector<double> out(kShipBoomSamples);
    double brown = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = SecondsAt(i);
        brown = 0.996 * brown + 0.04 * prng.Signed();
        // The slow wobble opens and closes the rumble's top end and swells its body.
        const double wobble =
            std::sin(2.0 * kPi * 2.3 * t) + 0.6 * std::sin(2.0 * kPi * 5.1 * t + 1.0);
        lowPass.Retune(Biquad::LowPass(380.0 + 170.0 * wobble, 0.8));
        out[i] = lowPass.Process(highPass.Process(brown)) * (1.0 + 0.3 * wobble);
    }
    ScaleToPeak(out, 1.0);
    return out;
}

void AddCrackles(std::vector<double>& signal, Prng& prng) {
    // One short snap in each stretch of the held part, at a random spot within it.
    constexpr int kCrackles = 6;
    constexpr double kFirst = 0.05, kStretch = 0.14;
    Biquad highPass = Biquad::HighPass(1500.0, 0.7);
    for (int c = 0; c < kCrackles; ++c) {
        const std::size_t start = SamplesIn(kFirst + (c + 0.8 * prng.Unit()) * kStretch);
        const double decay = SamplesIn(0.0015 + prng.Unit() * 0.0015);
        const double loudness = 0.35 + 0.25 * prng.Unit();
        for (std::size_t k = 0; k < static_cast<std::size_t>(5 * decay); ++k) {
            if (start + k >= signal.size()) break;
            const double grain = highPass.Process(prng.Signed());
            signal[start + k] += loudness * grain * std::exp(-static_cast<double>(k) / decay);
        }
    }
}

} // namespace

std::vector<double> MakeShipBoom() {
    Prng prng(0x53686970426f6f6dULL);
    std::vector<double> blast = Rumble(prng);
    AddCrackles(blast, prng);
    std::vector<double> out = LevelPeaks(blast, kPeakTarget, SamplesIn(0.010));

    const double endSeconds = SecondsAt(kShipBoomSamples - 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = SecondsAt(i);
        const double attack = std::min(1.0, t / 0.002);
        const double u = std::max(0.0, t - kHeldSeconds) / (endSeconds - kHeldSeconds);
        out[i] *= attack * (1.0 - u) * (1.0 - u);
    }
    return out;
}

} // namespace sounds

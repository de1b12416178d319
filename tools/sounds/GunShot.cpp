// A missile launch: a bright crack of high-passed noise with a falling square "pew" under it.
#include <cmath>

#include "Dsp.h"
#include "Prng.h"
#include "Sounds.h"

namespace sounds {

std::vector<double> MakeGunShot() {
    constexpr double kPeak = 57.0;
    constexpr double kDecaySeconds = 0.058; // still audible at the very end, 195 ms in
    constexpr double kClickSeconds = 0.002;
    const std::size_t tailStart = kGunShotSamples - SamplesIn(0.008);

    Prng prng(0x47756e53686f74ULL);
    Biquad highPass = Biquad::HighPass(1700.0, 0.9);
    std::vector<double> out(kGunShotSamples);
    double tonePhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = SecondsAt(i);
        // Rounding off the rare spikes keeps the crack dense instead of one lone pop.
        const double noise = std::tanh(1.5 * highPass.Process(prng.Signed()));
        const double body = std::exp(-t / kDecaySeconds) + 0.8 * std::exp(-t / kClickSeconds);

        const double toneHz = 180.0 + 900.0 * std::exp(-t / 0.02);
        tonePhase += toneHz / kSampleRate;
        const double tone = 0.22 * std::exp(-t / 0.03) * BandLimitedSquare(tonePhase, toneHz);

        // The last few milliseconds ease to silence so the sound ends without a step.
        const double tail = i < tailStart ? 1.0
                                          : static_cast<double>(out.size() - 1 - i) /
                                                static_cast<double>(out.size() - 1 - tailStart);
        out[i] = (noise * body + tone) * tail;
    }
    ScaleToPeak(out, kPeak);
    return out;
}

} // namespace sounds

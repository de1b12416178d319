// A hit: a deep boom of rumbling noise and a falling sine, driven into the rails at first.
#include <cmath>

#include "Dsp.h"
#include "Prng.h"
#include "Sounds.h"

namespace sounds {

std::vector<double> MakeAsteroidBoom() {
    constexpr double kSaturatedSeconds = 0.200;
    constexpr double kOverFullScale = 140.0; // beyond 128, so the saturated part clips
    const double endSeconds = SecondsAt(kAsteroidBoomSamples - 1);

    Prng prng(0x41737465726f6964ULL);
    Biquad lowPassA = Biquad::LowPass(170.0, 0.7);
    Biquad lowPassB = Biquad::LowPass(170.0, 0.7);
    std::vector<double> noise(kAsteroidBoomSamples);
    for (double& v : noise)
        v = lowPassB.Process(lowPassA.Process(prng.Signed()));
    ScaleToPeak(noise, 1.0);

    std::vector<double> out(kAsteroidBoomSamples);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = SecondsAt(i);
        const double sineHz = 58.0 + 34.0 * std::exp(-t / 0.18); // 92 Hz sinking to ~60
        phase += sineHz / kSampleRate;
        const double body = 0.65 * std::sin(2.0 * kPi * phase) + 0.55 * noise[i];

        // Overdrive eases off after the saturated stretch, so the tail is a clean low tone.
        const double after = std::max(0.0, t - kSaturatedSeconds);
        const double drive = 1.0 + 2.5 * std::exp(-after / 0.08);
        const double u = after / (endSeconds - kSaturatedSeconds);
        const double level = std::exp(-2.5 * u) * (1.0 - u);
        out[i] = kOverFullScale * level * std::tanh(drive * body);
    }
    return out;
}

} // namespace sounds

// A stage cleared: six short chiptune blips climbing a major arpeggio, with true silence
// between them.
#include <algorithm>
#include <array>
#include <cmath>

#include "Dsp.h"
#include "Sounds.h"

namespace sounds {

namespace {

constexpr double kPeak = 96.0;
constexpr double kToneSeconds = 0.170;
constexpr double kLastToneSeconds = 0.250;
constexpr double kGapSeconds = 0.095;
constexpr std::array<int, 6> kNotes = {67, 72, 76, 79, 84, 88}; // G4 C5 E5 G5 C6 E6

double Envelope(double t, double length) {
    const double attack = std::min(1.0, t / 0.004);
    const double decay = 0.75 + 0.25 * std::exp(-t / 0.04);
    const double release = std::clamp((length - t) / 0.015, 0.0, 1.0);
    return attack * decay * release;
}

} // namespace

std::vector<double> MakeLevelDone() {
    std::vector<double> out(kLevelDoneSamples, 0.0);
    std::size_t start = 0;
    for (std::size_t note = 0; note < kNotes.size(); ++note) {
        const double seconds = note + 1 == kNotes.size() ? kLastToneSeconds : kToneSeconds;
        const std::size_t length = SamplesIn(seconds);
        const double hz = NoteHz(kNotes[note]);
        double phase = 0.0;
        for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
            const double t = SecondsAt(i);
            // Each blip slides up into its pitch, which makes the run sound eager.
            const double glideHz = hz * (1.0 - 0.03 * std::exp(-t / 0.02));
            phase += glideHz / kSampleRate;
            const double voice =
                0.7 * BandLimitedSquare(phase, glideHz) + 0.3 * BandLimitedSaw(phase, glideHz, 1.0);
            out[start + i] = voice * Envelope(t, SecondsAt(length - 1));
        }
        start += length + SamplesIn(kGapSeconds);
    }
    ScaleToPeak(out, kPeak);
    return out;
}

} // namespace sounds

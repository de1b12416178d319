// A new high score: a short brass fanfare over a bass line, landing on a held chord that
// fades away.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Dsp.h"
#include "Sounds.h"

namespace sounds {

namespace {

constexpr double kLoudSeconds = 2.900;
constexpr double kPeak = 118.0;
constexpr double kDrive = 1.6; // gentle saturation keeps the quiet notes near the loud ones

struct Note {
    double start;  // seconds
    double length; // seconds
    int midi;
    double gain;
    double rolloff; // harmonic slope: lower is brassier
};

constexpr double kEnd = 3.803;
constexpr double kT = 0.12; // one triplet step

const std::vector<Note>& Score() {
    static const std::vector<Note> score = {
        // Lead.
        {0 * kT, kT, 67, 1.0, 1.15},
        {1 * kT, kT, 67, 1.0, 1.15},
        {2 * kT, kT, 67, 1.0, 1.15},
        {3 * kT, 3 * kT, 72, 1.0, 1.15},
        {6 * kT, kT, 67, 1.0, 1.15},
        {7 * kT, kT, 72, 1.0, 1.15},
        {8 * kT, 3 * kT, 76, 1.0, 1.15},
        {11 * kT, kT, 72, 1.0, 1.15},
        {12 * kT, kT, 76, 1.0, 1.15},
        {13 * kT, 4 * kT, 79, 1.0, 1.15},
        {17 * kT, kT, 76, 1.0, 1.15},
        {18 * kT, kT, 79, 1.0, 1.15},
        {19 * kT, kEnd - 19 * kT, 84, 1.0, 1.15},
        // Harmony under the held notes.
        {3 * kT, 3 * kT, 64, 0.5, 1.3},
        {8 * kT, 3 * kT, 72, 0.5, 1.3},
        {13 * kT, 4 * kT, 76, 0.5, 1.3},
        {19 * kT, kEnd - 19 * kT, 79, 0.5, 1.3},
        {19 * kT, kEnd - 19 * kT, 76, 0.45, 1.3},
        // Bass, never silent, so the fanfare stays loud between its notes.
        {0 * kT, 3 * kT, 43, 0.6, 1.6},
        {3 * kT, 10 * kT, 48, 0.6, 1.6},
        {13 * kT, 6 * kT, 52, 0.6, 1.6},
        {19 * kT, kEnd - 19 * kT, 48, 0.6, 1.6},
        {19 * kT, kEnd - 19 * kT, 36, 0.4, 1.6},
    };
    return score;
}

// A brass swell: quick rise with a small overshoot, a short release to re-tongue the next note.
double BrassEnvelope(double t, double length) {
    const double attack = std::min(1.0, t / 0.015);
    const double bloom = 1.0 + 0.15 * std::exp(-t / 0.05) * std::min(1.0, t / 0.015);
    const double release = std::clamp((length - t) / 0.02, 0.0, 1.0);
    return attack * bloom * release;
}

void AddNote(std::vector<double>& out, const Note& note) {
    const std::size_t first = SamplesIn(note.start);
    const std::size_t count = SamplesIn(note.length);
    const double hz = NoteHz(note.midi);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = SecondsAt(i);
        const double vibrato = 1.0 + 0.005 * std::min(1.0, t / 0.3) * std::sin(2.0 * kPi * 5.5 * t);
        phase += hz * vibrato / kSampleRate;
        out[first + i] += note.gain * BrassEnvelope(t, note.length) *
                          BandLimitedSaw(phase, hz * vibrato, note.rolloff);
    }
}

} // namespace

std::vector<double> MakeHighScore() {
    std::vector<double> out(kHighScoreSamples, 0.0);
    for (const Note& note : Score())
        AddNote(out, note);
    ScaleToPeak(out, 1.0);
    for (double& v : out)
        v = std::tanh(kDrive * v);
    ScaleToPeak(out, kPeak);

    const double endSeconds = SecondsAt(kHighScoreSamples - 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double u = std::max(0.0, SecondsAt(i) - kLoudSeconds) / (endSeconds - kLoudSeconds);
        out[i] *= (1.0 - u) * (1.0 - u);
    }
    return out;
}

} // namespace sounds

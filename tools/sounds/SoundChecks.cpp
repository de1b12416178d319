/*
 * Judges finished recordings against fixed limits for loudness, pitch, tonality and fade. Each
 * check takes its figures from the measuring functions and passes a verdict with a message to
 * Expect, which collects the failures in the list the check returns. A failure does not stop a
 * check, so one run can report several. The checks share no state, but they count on the full
 * length of their sound, which Run in main.cpp confirms before calling them.
 */
#include "SoundChecks.h"

#include <cstdio>
#include <string>

#include "Dsp.h"
#include "WaveFile.h"

namespace sounds {

namespace {

// Patterns may hold up to three floating-point conversions such as %.0f, even for whole numbers,
// because the values arrive as doubles. Unused arguments are ignored by snprintf, and text beyond
// 159 characters is cut off.
std::string Format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The message is built before the call even when ok is true, so its arguments must be valid in
// both cases. That is why ExpectFadeOut tests for empty again inside its messages.
void Expect(Problems& problems, bool ok, std::string what) {
    if (!ok) problems.push_back(std::move(what));
}

// From `from` on, window peaks never rise by more than `tolerance`, and the sound ends in
// silence.
void ExpectFadeOut(Problems& problems, Samples samples, std::size_t from, std::size_t window,
                   int tolerance) {
    // Each window is compared only with the one before it, so with a tolerance of 2 the peaks 40,
    // 42, 43 pass and 40, 43 fail. A start at or past the end leaves no peaks, which counts as a
    // problem.
    const std::vector<int> peaks = WindowPeaks(samples, from, samples.size(), window);
    for (std::size_t k = 1; k < peaks.size(); ++k)
        Expect(problems, peaks[k] <= peaks[k - 1] + tolerance,
               Format("fade rises from peak %.0f to %.0f at %.3f s", peaks[k - 1], peaks[k],
                      SecondsAt(from + k * window)));
    Expect(problems, !peaks.empty() && peaks.back() <= 2,
           Format("last window still at peak %.0f", peaks.empty() ? 0 : peaks.back()));
    Expect(problems, !samples.empty() && samples.back() == kSilence,
           Format("last sample %.0f, not silence", samples.empty() ? 0 : samples.back()));
}

} // namespace

// The tail range is subtracted from an unsigned size, so the recording must be longer than 30 ms
// or the start would wrap.
Problems CheckGunShot(Samples samples) {
    Problems problems;
    const int peak = PeakIn(samples, 0, samples.size());
    Expect(problems, peak == 57, Format("peak %.0f, want exactly 57", peak));
    Expect(problems, PeakIn(samples, 0, SamplesIn(0.010)) == peak,
           "the crack does not start at the peak");
    ExpectFadeOut(problems, samples, 0, SamplesIn(0.020), 2);
    // Fading over the whole length: still audible in the 20 ms before the final ease-out.
    const int tailPeak =
        PeakIn(samples, samples.size() - SamplesIn(0.030), samples.size() - SamplesIn(0.010));
    Expect(problems, tailPeak >= 2, Format("dies too early: tail peak %.0f", tailPeak));
    const double hz = MeanFrequencyHz(samples, 0, samples.size());
    Expect(problems, hz >= 1500.0, Format("not sharp: energy centred at %.0f Hz", hz));
    return problems;
}

Problems CheckAsteroidBoom(Samples samples) {
    Problems problems;
    const std::size_t saturatedEnd = SamplesIn(0.200);
    const std::size_t window = SamplesIn(0.050);
    // Quantise clamps to 0..255, so a level driven to or past both limits leaves both end values
    // behind. Windows overlap by half, which also catches a quiet stretch lying across the edge
    // between two of them.
    for (std::size_t start = 0; start + window <= saturatedEnd; start += window / 2)
        Expect(problems,
               Reaches(samples, start, start + window, 0) &&
                   Reaches(samples, start, start + window, 255),
               Format("not saturated at %.3f s", SecondsAt(start)));
    ExpectFadeOut(problems, samples, saturatedEnd, window, 2);
    const double hz = MeanFrequencyHz(samples, 0, samples.size());
    Expect(problems, hz <= 250.0, Format("not deep: energy centred at %.0f Hz", hz));
    return problems;
}

Problems CheckShipBoom(Samples samples) {
    Problems problems;
    const std::size_t heldEnd = SamplesIn(0.900);
    const PeakSpread spread = SlidingPeakSpread(samples, 0, heldEnd, SamplesIn(0.050));
    Expect(problems, spread.lowest >= 98 && spread.highest <= 102,
           Format("50 ms peaks in the first 900 ms span %.0f..%.0f, want 98..102", spread.lowest,
                  spread.highest));
    // The spread above covers only the held part; this limit also holds for the fade after it.
    const int peak = PeakIn(samples, 0, samples.size());
    Expect(problems, peak <= 102, Format("peak %.0f above 102", peak));
    ExpectFadeOut(problems, samples, heldEnd, SamplesIn(0.025), 2);
    const double hz = MeanFrequencyHz(samples, 0, samples.size());
    Expect(problems, hz <= 400.0, Format("not a rumble: energy centred at %.0f Hz", hz));
    return problems;
}

Problems CheckLevelDone(Samples samples) {
    Problems problems;
    // The 50 ms gap is shorter than the 95 ms pauses in MakeLevelDone, so its blips are split,
    // while brief touches of silence inside a tone are not.
    const std::vector<Run> runs = SoundingRuns(samples, SamplesIn(0.050));
    Expect(problems, runs.size() >= 4, Format("%.0f tones, want a run of them", runs.size()));
    double lastHz = 0.0;
    for (const Run& run : runs) {
        const double at = SecondsAt(run.start);
        Expect(problems, run.length <= SamplesIn(0.300),
               Format("tone at %.3f s lasts %.3f s, too long", at, SecondsAt(run.length)));
        const double hz = ZeroCrossingHz(samples, run.start, run.start + run.length);
        // Starting from 0 lets the first tone pass at any pitch above zero. After a tone of 400 Hz
        // the next must exceed 420 Hz; a semitone, about 6 percent, is enough.
        Expect(problems, hz > lastHz * 1.05,
               Format("tone at %.3f s (%.0f Hz) does not rise above %.0f Hz", at, hz, lastHz));
        lastHz = hz;
        const double tonal = Periodicity(samples, run.start, run.start + run.length);
        Expect(problems, tonal >= 0.8, Format("tone at %.3f s is not tonal (%.2f)", at, tonal));
    }
    Expect(problems, samples.front() == kSilence && samples.back() == kSilence,
           "does not start and end in silence");
    return problems;
}

Problems CheckHighScore(Samples samples) {
    Problems problems;
    const std::size_t loudEnd = SamplesIn(2.900);
    const std::size_t window = SamplesIn(0.050);
    const int peak = PeakIn(samples, 0, loudEnd);
    Expect(problems, peak >= 110, Format("peak %.0f, not loud", peak));
    // These windows follow one another without overlap, and only whole ones are tested, so a
    // remainder shorter than 50 ms before loudEnd is left to the overall peak.
    for (std::size_t start = 0; start + window <= loudEnd; start += window) {
        Expect(problems, PeakIn(samples, start, start + window) >= 64,
               Format("quiet at %.3f s during the fanfare", SecondsAt(start)));
        const double tonal = Periodicity(samples, start, start + window);
        Expect(problems, tonal >= 0.6,
               Format("not tonal at %.3f s (%.2f)", SecondsAt(start), tonal));
    }
    ExpectFadeOut(problems, samples, loudEnd, window, 2);
    return problems;
}

} // namespace sounds

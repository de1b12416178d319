#pragma once
// Building blocks shared by the sound recipes: filters, band-limited oscillators, level tools.

#include <cstddef>
#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 11025;
inline constexpr double kPi = 3.14159265358979323846;

inline double SecondsAt(std::size_t sample) {
    return static_cast<double>(sample) / kSampleRate;
}
std::size_t SamplesIn(double seconds);
double NoteHz(int midiNote);

// Second-order filter (RBJ cookbook shapes), direct form I.
class Biquad {
  public:
    static Biquad LowPass(double cutoffHz, double q);
    static Biquad HighPass(double cutoffHz, double q);
    // Keeps the filter's memory, so a swept cutoff does not click.
    void Retune(const Biquad& shape);
    double Process(double x);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Oscillators summed from harmonics below the Nyquist limit, so tones stay clean at 11 kHz.
// `phase` counts cycles; the result lies roughly within [-1, 1].
double BandLimitedSquare(double phase, double frequencyHz);
// Harmonic k weighted 1/k^rolloff: 1 gives a sawtooth, more gives a mellower horn.
double BandLimitedSaw(double phase, double frequencyHz, double rolloff);

double PeakOf(const std::vector<double>& signal);
// Scales the whole signal so its largest magnitude equals `peak`.
void ScaleToPeak(std::vector<double>& signal, double peak);
// A look-around peak compressor: every local peak comes out close to `target` and no sample
// exceeds it. `holdRadius` samples either side set how fast the gain may move.
std::vector<double> LevelPeaks(const std::vector<double>& signal, double target,
                               std::size_t holdRadius);

} // namespace sounds

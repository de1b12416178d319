// The mixer: busy play copies summed into the output; loud sums brought down by the limiter,
// which reads the copies ahead, quiet ones passed sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/Mixer.h"

namespace {

using Copies = std::vector<std::unique_ptr<PlayCopy>>;

constexpr int kThreshold = PeakLimiter::kThreshold;
constexpr std::size_t kAhead = PeakLimiter::kLookAhead;

// Started as a cue starts it.
std::unique_ptr<PlayCopy> Playing(SoundSamples samples, bool looped = false) {
    auto copy = std::make_unique<PlayCopy>();
    copy->Samples = std::make_shared<const SoundSamples>(std::move(samples));
    copy->Looped = looped;
    copy->Busy = true;
    copy->Starting = true;
    return copy;
}

// Already sounding when the mix begins, as if started long ago: never held back.
std::unique_ptr<PlayCopy> Sounding(SoundSamples samples, bool looped = false) {
    auto copy = Playing(std::move(samples), looped);
    copy->Starting = false;
    return copy;
}

SoundSamples Mix(Mixer& mixer, const Copies& copies, std::size_t length) {
    SoundSamples out(length, 12345); // whatever was there before must not show through
    mixer.Mix(copies, out);
    return out;
}

SoundSamples Mix(const Copies& copies, std::size_t length) {
    Mixer mixer;
    return Mix(mixer, copies, length);
}

struct SumCase {
    const char* what;
    std::vector<SoundSamples> plays;
    SoundSamples mixed;
};

std::ostream& operator<<(std::ostream& out, const SumCase& c) {
    return out << c.what;
}

class MixerSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(MixerSumTest, SumsBelowTheThresholdComeOutSampleForSample) {
    const SumCase& c = GetParam();
    Copies copies;
    for (const SoundSamples& play : c.plays)
        copies.push_back(Playing(play));
    EXPECT_EQ(Mix(copies, c.mixed.size()), c.mixed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sums, MixerSumTest,
    ::testing::Values(
        SumCase{"nothing playing is silence", {}, {0, 0, 0}},
        SumCase{"one copy comes out as it is, up to the threshold",
                {{1, -2, kThreshold, -kThreshold, 0}},
                {1, -2, kThreshold, -kThreshold, 0}},
        SumCase{"two copies add", {{100, -200, 300}, {1000, 2000, -3000}}, {1100, 1800, -2700}},
        SumCase{"copies add up to the threshold",
                {{15000, -15000, 20000}, {16000, -16000, 11000}},
                {31000, -31000, 31000}},
        SumCase{"the threshold applies to the whole sum, not step by step",
                {{30000, -30000}, {30000, -30000}, {-30000, 30000}},
                {30000, -30000}},
        SumCase{
            "a copy that ends leaves silence behind it", {{5, 6}, {1, 1, 1, 1}}, {6, 7, 1, 1}}));

TEST(Mixer, FinishedCopyTurnsIdleAndIsNoLongerMixed) {
    Copies copies;
    copies.push_back(Playing({7, 8, 9}));
    EXPECT_EQ(Mix(copies, 2), (SoundSamples{7, 8}));
    EXPECT_TRUE(copies[0]->Busy);
    EXPECT_EQ(Mix(copies, 3), (SoundSamples{9, 0, 0}));
    EXPECT_FALSE(copies[0]->Busy);
    EXPECT_EQ(copies[0]->Position, 0u);
    EXPECT_EQ(Mix(copies, 2), (SoundSamples{0, 0}));
}

TEST(Mixer, IdleCopiesAreSkipped) {
    Copies copies;
    copies.push_back(Playing({50, 50}));
    copies.push_back(Playing({1, 2}));
    copies[0]->Busy = false;
    EXPECT_EQ(Mix(copies, 2), (SoundSamples{1, 2}));
    EXPECT_EQ(copies[0]->Position, 0u);
}

TEST(Mixer, LoopedCopyStartsOverAndKeepsSounding) {
    Copies copies;
    copies.push_back(Playing({1, 2, 3}, true));
    EXPECT_EQ(Mix(copies, 7), (SoundSamples{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(copies[0]->Busy);
}

TEST(Mixer, LongPeriodsComeOutWhole) {
    // Longer than the mixer's stretch of wide sums, with two copies of different lengths; the
    // sum stays below the threshold.
    SoundSamples ramp(1500), shortRamp(700), want(2000, 0);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int16_t(i * 20);
    for (std::size_t i = 0; i < shortRamp.size(); ++i)
        shortRamp[i] = std::int16_t(-std::int16_t(i));
    for (std::size_t i = 0; i < want.size(); ++i) {
        const int sum = (i < ramp.size() ? ramp[i] : 0) + (i < shortRamp.size() ? shortRamp[i] : 0);
        want[i] = std::int16_t(sum);
    }
    Copies copies;
    copies.push_back(Playing(ramp));
    copies.push_back(Playing(shortRamp));
    EXPECT_EQ(Mix(copies, want.size()), want);
    EXPECT_FALSE(copies[0]->Busy);
    EXPECT_FALSE(copies[1]->Busy);
}

TEST(Mixer, CopiesThatShareSamplesKeepTheirOwnPositions) {
    auto samples = std::make_shared<const SoundSamples>(SoundSamples{10, 20, 30, 40});
    Copies copies;
    for (int i = 0; i < 2; ++i) {
        copies.push_back(std::make_unique<PlayCopy>());
        copies.back()->Samples = samples;
    }
    copies[0]->Busy = true;
    EXPECT_EQ(Mix(copies, 2), (SoundSamples{10, 20}));
    copies[1]->Busy = true;
    EXPECT_EQ(Mix(copies, 3), (SoundSamples{30 + 10, 40 + 20, 30}));
}

// ---- Loud sums ----

// A tone of `length` samples: `amplitude` times a sine of `period` samples.
SoundSamples Tone(std::size_t length, double period, double amplitude) {
    SoundSamples tone(length);
    for (std::size_t i = 0; i < length; ++i)
        tone[i] = std::int16_t(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * double(i) / period)));
    return tone;
}

SoundSamples Noise(std::size_t length, int amplitude, std::uint32_t seed) {
    SoundSamples noise(length);
    for (std::int16_t& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = std::int16_t(int(seed >> 16) % (2 * amplitude + 1) - amplitude);
    }
    return noise;
}

std::vector<int> WideSum(const std::vector<SoundSamples>& plays, std::size_t length) {
    std::vector<int> sum(length, 0);
    for (const SoundSamples& play : plays)
        for (std::size_t i = 0; i < std::min(length, play.size()); ++i)
            sum[i] += play[i];
    return sum;
}

int Peak(const SoundSamples& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// The largest change from one sample to the next of the gain, seen as the output over the sum
// where the sum is loud enough to tell. Clipping shows as a jump; the limiter glides.
double SteepestGainChange(const SoundSamples& out, const std::vector<int>& sum) {
    double steepest = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (std::abs(sum[i]) < 4000 || std::abs(sum[i - 1]) < 4000) continue;
        const double now = double(out[i]) / sum[i];
        const double before = double(out[i - 1]) / sum[i - 1];
        // Less the output's rounding: one step in either sample.
        const double rounding = 1.0 / std::abs(sum[i]) + 1.0 / std::abs(sum[i - 1]);
        steepest = std::max(steepest, std::abs(now - before) - rounding);
    }
    return steepest;
}

// Power of the output at one frequency, by the Goertzel recurrence over whole periods.
double PowerAt(const SoundSamples& samples, double cyclesPerSample) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * cyclesPerSample);
    double previous = 0, beforeThat = 0;
    for (std::int16_t sample : samples) {
        const double next = sample + coefficient * previous - beforeThat;
        beforeThat = previous;
        previous = next;
    }
    return previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
}

TEST(Limiter, LoudOverlapNeverReachesFullScaleAndKeepsItsShape) {
    // Three loud noises together: up to three times full scale, through several mixes.
    const std::vector<SoundSamples> plays = {Noise(6000, 30000, 1), Noise(6000, 30000, 2),
                                             Noise(5000, 20000, 3)};
    Copies copies;
    for (const SoundSamples& play : plays)
        copies.push_back(Sounding(play));
    Mixer mixer;
    SoundSamples out;
    for (std::size_t period : {1024, 735, 3000, 1, 2000}) {
        const SoundSamples part = Mix(mixer, copies, period);
        out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_FALSE(copies[0]->Busy || copies[1]->Busy || copies[2]->Busy);

    EXPECT_LE(Peak(out), kThreshold);
    EXPECT_GT(Peak(out), kThreshold * 99 / 100) << "brought down to the threshold, no further";
    EXPECT_LT(std::count_if(out.begin(), out.end(),
                            [](std::int16_t s) { return std::abs(int(s)) >= kThreshold - 1; }),
              100)
        << "held flat at the threshold: clipped";
    // The gain moves at most from unity to nothing across the look-ahead.
    EXPECT_LE(SteepestGainChange(out, WideSum(plays, out.size())), 1.0 / kAhead);
}

TEST(Limiter, ALoudToneComesOutAsAPureToneBelowFullScale) {
    // Two copies of a 1 kHz tone in step: half as loud again as full scale.
    const double period = 44100.0 / 1000;
    Copies copies;
    for (int n = 0; n < 2; ++n)
        copies.push_back(Sounding(Tone(20000, period, 24000), true));
    const SoundSamples out = Mix(copies, 8820);
    // The last 100 ms, once the gain has settled: exactly 100 periods.
    const SoundSamples settled(out.end() - 4410, out.end());
    EXPECT_LE(Peak(settled), kThreshold);
    EXPECT_GT(Peak(settled), kThreshold * 97 / 100);
    const double fundamental = PowerAt(settled, 1 / period);
    for (int harmonic = 2; harmonic <= 9; ++harmonic) {
        const double level = 10 * std::log10(PowerAt(settled, harmonic / period) / fundamental);
        EXPECT_LT(level, -60) << "harmonic " << harmonic << " at " << level << " dB";
    }
}

TEST(Limiter, GainGlidesDownBeforeAPeakAndRecoversSlowlyAfterIt) {
    // A steady 10000 with one loud moment just after a period begins, mixed a frame period
    // at a time: the glide down has to start in the period before. The sum reaches 40000,
    // which needs the gain at 31000 / 40000.
    constexpr std::size_t kPeriod = 735, kPeak = 3 * kPeriod + 20, kLength = 180 * kPeriod;
    SoundSamples blip(kPeak + 10, 0);
    std::fill(blip.begin() + kPeak, blip.end(), std::int16_t(30000));
    Copies copies;
    copies.push_back(Sounding(SoundSamples(kLength, 10000)));
    copies.push_back(Sounding(blip));
    Mixer mixer;
    SoundSamples out;
    while (out.size() < kLength) {
        const SoundSamples part = Mix(mixer, copies, kPeriod);
        out.insert(out.end(), part.begin(), part.end());
    }
    const double needed = double(kThreshold) / 40000;

    for (std::size_t i = 0; i < kPeak - kAhead; ++i)
        ASSERT_EQ(out[i], 10000) << "touched before the look-ahead sees the peak, at " << i;
    // Down in even steps across the look-ahead: the gain's whole way down shared out.
    const int step = int(10000 * (1 - needed) / kAhead) + 2;
    for (std::size_t i = kPeak - kAhead; i + 1 < kPeak; ++i) {
        ASSERT_LE(out[i + 1], out[i]) << "the gain goes down, at " << i;
        ASSERT_LE(out[i] - out[i + 1], step) << "the gain glides, at " << i;
    }
    EXPECT_LT(out[kPeak - 1], 10000 * (needed + 0.01)) << "and is down in time";
    EXPECT_LE(Peak(SoundSamples(out.begin() + kPeak, out.begin() + kPeak + 10)), kThreshold);

    for (std::size_t i = kPeak + 10; i + 1 < kLength; ++i)
        ASSERT_GE(out[i + 1], out[i]) << "the gain only rises after the peak, at " << i;
    // 10 ms after the peak it has come back less than half way; a second later all the way.
    EXPECT_LT(out[kPeak + 441], 10000 * (needed + (1 - needed) / 2));
    EXPECT_EQ(out[kPeak + 44100], 10000);
    EXPECT_EQ(Peak(SoundSamples(out.begin() + kPeak + 44100, out.end())), 10000);
}

TEST(Limiter, ASoundNotForeseenIsStillKeptBelowFullScale) {
    // Made to sound between two mixes without being started as a cue starts it: the gain has
    // to drop at once.
    Copies copies;
    copies.push_back(Sounding(SoundSamples(5000, 20000)));
    Mixer mixer;
    ASSERT_EQ(Mix(mixer, copies, 500), SoundSamples(500, 20000));
    copies.push_back(Sounding(SoundSamples(1000, 30000)));
    const SoundSamples out = Mix(mixer, copies, 500);
    EXPECT_LE(Peak(out), kThreshold);
    EXPECT_GT(Peak(out), kThreshold * 99 / 100);
}

TEST(Limiter, ACopyStartingLoudIsHeldBackSoThatTheGainGlidesInsteadOfJumping) {
    Copies copies;
    copies.push_back(Playing(SoundSamples(10000, 20000)));
    Mixer mixer;
    const SoundSamples before = Mix(mixer, copies, 500);
    ASSERT_EQ(before, SoundSamples(500, 20000));

    // Together 50000: the gain must come down to 0.62 before the second copy is heard.
    copies.push_back(Playing(SoundSamples(3000, 30000)));
    const SoundSamples out = Mix(mixer, copies, 1000);
    std::vector<int> sum(out.size(), 20000);
    for (std::size_t i = kAhead; i < sum.size(); ++i)
        sum[i] += 30000;
    EXPECT_LT(out[kAhead - 1], 20000 * 0.63) << "heard a look-ahead later, the gain already down";
    EXPECT_LE(Peak(out), kThreshold);
    EXPECT_LE(SteepestGainChange(out, sum), 1.0 / kAhead);

    // One that fits under the threshold starts at once, even while the gain is down.
    copies.push_back(Playing(SoundSamples(100, -10000)));
    const SoundSamples more = Mix(mixer, copies, 10);
    EXPECT_EQ(copies[2]->Lead, 0u);
    EXPECT_LT(more[0], out.back() - 10000 * 0.6);
}

} // namespace

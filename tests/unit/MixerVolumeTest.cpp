// The master volume and the sounds' own levels: a sound's own level is applied to its copy
// before the sum reaches the limiter, the master volume to what the limiter lets through, so
// 100 changes nothing and 50 halves every sample of the output, however loud the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/Mixer.h"

namespace {

using Copies = std::vector<std::unique_ptr<PlayCopy>>;

SoundSamples RandomSamples(std::mt19937& random, std::size_t size, int most) {
    std::uniform_int_distribution<int> value(-most, most);
    SoundSamples samples(size);
    for (auto& s : samples)
        s = std::int16_t(value(random));
    return samples;
}

// A few copies, some starting, some looped, some loud enough to work the limiter.
Copies RandomCopies(std::mt19937& random, int most) {
    Copies copies;
    const int count = 1 + int(random() % 6);
    for (int n = 0; n < count; ++n) {
        auto copy = std::make_unique<PlayCopy>();
        copy->Samples =
            std::make_shared<const SoundSamples>(RandomSamples(random, 50 + random() % 3000, most));
        copy->Looped = random() % 3 == 0;
        copy->Busy = true;
        copy->Starting = random() % 2 == 0;
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The copies with every sample at `gain` of unity, as the mixer would scale them.
Copies Scaled(const Copies& copies, std::int32_t gain) {
    Copies scaled;
    for (const auto& copy : copies) {
        auto s = std::make_unique<PlayCopy>(*copy);
        SoundSamples samples = *copy->Samples;
        for (auto& sample : samples)
            sample = std::int16_t((std::int32_t(sample) * gain) >> 16);
        s->Samples = std::make_shared<const SoundSamples>(std::move(samples));
        s->Gain = kUnityGain;
        scaled.push_back(std::move(s));
    }
    return scaled;
}

// Fresh copies of the same sounds at the same places, for another mixer.
Copies RandomCopiesLike(const Copies& copies) {
    Copies again;
    for (const auto& copy : copies)
        again.push_back(std::make_unique<PlayCopy>(*copy));
    return again;
}

// Several periods of output, as the device asks for them.
SoundSamples MixPeriods(Mixer& mixer, const Copies& copies, int periods) {
    SoundSamples all;
    for (int p = 0; p < periods; ++p) {
        SoundSamples out(1024 + std::size_t(p) * 7, 12345);
        mixer.Mix(copies, out);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

TEST(MixerVolumeTest, FullVolumeIsTheUntouchedMixerBitForBit) {
    for (unsigned seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const int most = seed % 2 ? 32767 : 4000; // loud ones work the limiter
        const Copies a = RandomCopies(random, most);
        const Copies b = Scaled(a, kUnityGain);
        Mixer untouched, full;
        full.SetVolume(37);
        full.SetVolume(100);
        EXPECT_EQ(MixPeriods(full, a, 6), MixPeriods(untouched, b, 6));
    }
}

TEST(MixerVolumeTest, EveryVolumeScalesTheLimitersOutputSampleBySample) {
    for (unsigned seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Loud ones work the limiter: it works as at full volume, and the volume comes after.
        const int most = seed % 2 ? 32767 : 4000;
        const Copies copies = RandomCopies(random, most);
        Mixer plain;
        const SoundSamples full = MixPeriods(plain, RandomCopiesLike(copies), 6);
        for (int volume : {0, 1, 25, 50, 80, 99}) {
            SCOPED_TRACE(volume);
            Mixer mixer;
            mixer.SetVolume(volume);
            const SoundSamples out = MixPeriods(mixer, RandomCopiesLike(copies), 6);
            const std::int32_t gain = std::int32_t(std::int64_t(volume) * kUnityGain / 100);
            ASSERT_EQ(out.size(), full.size());
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], std::int16_t((std::int32_t(full[i]) * gain) >> 16)) << i;
        }
    }
}

TEST(MixerVolumeTest, HalfVolumeLowersALimitedMixBySixDecibels) {
    // Eight copies at full scale: the limiter holds the sum down all the time. Before, the
    // volume came first and the limiter took back most of what it lowered.
    std::mt19937 random(3);
    Copies loud;
    for (int n = 0; n < 8; ++n) {
        auto copy = std::make_unique<PlayCopy>();
        copy->Samples = std::make_shared<const SoundSamples>(RandomSamples(random, 4000, 32767));
        copy->Looped = true;
        copy->Busy = true;
        loud.push_back(std::move(copy));
    }
    const auto rms = [](const SoundSamples& samples) {
        double sum = 0;
        for (std::int16_t s : samples)
            sum += double(s) * s;
        return std::sqrt(sum / double(samples.size()));
    };
    Mixer full, half;
    half.SetVolume(50);
    const double loss = 20 * std::log10(rms(MixPeriods(half, RandomCopiesLike(loud), 20)) /
                                        rms(MixPeriods(full, RandomCopiesLike(loud), 20)));
    EXPECT_NEAR(loss, -6.02, 0.05);
}

TEST(MixerVolumeTest, EveryVolumeScalesAQuietSoundByItsShare) {
    std::mt19937 random(7);
    const SoundSamples samples = RandomSamples(random, 2000, 20000);
    for (int volume = -5; volume <= 105; ++volume) {
        SCOPED_TRACE(volume);
        Copies copies;
        auto copy = std::make_unique<PlayCopy>();
        copy->Samples = std::make_shared<const SoundSamples>(samples);
        copy->Busy = true;
        copies.push_back(std::move(copy));
        Mixer mixer;
        mixer.SetVolume(volume);
        const int kept = std::clamp(volume, 0, 100);
        EXPECT_EQ(mixer.Volume(), kept);
        SoundSamples out(samples.size());
        mixer.Mix(copies, out);
        const std::int32_t gain = std::int32_t(std::int64_t(kept) * kUnityGain / 100);
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(out[i], std::int16_t((std::int32_t(samples[i]) * gain) >> 16)) << i;
    }
}

TEST(MixerVolumeTest, ASoundsOwnLevelMultipliesTheMasterVolume) {
    std::mt19937 random(11);
    const SoundSamples samples = RandomSamples(random, 1500, 20000);
    struct Case {
        int volume;
        std::int32_t own;
    };
    const Case cases[] = {{100, kUnityGain / 4},
                          {50, kUnityGain / 2},
                          {80, kUnityGain * 2 / 5},
                          {0, kUnityGain / 2},
                          {100, 0},
                          {100, kUnityGain * 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        SCOPED_TRACE(c.own);
        Copies copies;
        auto copy = std::make_unique<PlayCopy>();
        copy->Samples = std::make_shared<const SoundSamples>(samples);
        copy->Busy = true;
        copy->Gain = c.own;
        copies.push_back(std::move(copy));
        Mixer mixer;
        mixer.SetVolume(c.volume);
        SoundSamples out(samples.size());
        mixer.Mix(copies, out);
        const std::int32_t master = std::int32_t(std::int64_t(c.volume) * kUnityGain / 100);
        const std::int32_t own = std::clamp(c.own, 0, kUnityGain); // never louder than recorded
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The sound's own level into the sum, the master volume on the way out.
            const std::int32_t summed =
                own == kUnityGain ? samples[i] : (std::int32_t(samples[i]) * own) >> 16;
            ASSERT_EQ(out[i], std::int16_t((summed * master) >> 16)) << i;
        }
    }
}

} // namespace

// The sound of a long recorded four-player battle, where shots and explosions pile up: loud,
// yet never at full scale; and as loud as the volume asks: half the volume is half the level
// (6 dB down), however hard the limiter works, and the full volume is the sound as it always
// was, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Fnv1a.h"
#include "MemoryAudio.h"
#include "game/GameForm.h"
#include "platform/PeakLimiter.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"

namespace {

TEST(BattleAudio, AFourPlayerBattleNeverReachesFullScale) {
    std::ifstream script(std::filesystem::path(SPACEBATTLE_SOURCE_DIR) /
                         "tests/data/fourplayer.replay");
    ASSERT_TRUE(script) << "cannot read the recording";
    MemoryAudio audio;
    ReplayOptions options;
    options.audio = &audio;
    ReplayRunner runner(options);
    runner.Run(ParseReplayScript(script));
    ASSERT_EQ(runner.AudioSpec().format, AUDIO_S16SYS);

    const std::vector<std::uint8_t>& bytes = audio.Bytes;
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t count = bytes.size() / sizeof(std::int16_t);
    ASSERT_GT(count, std::size_t(runner.AudioSpec().freq) * 50) << "the battle lasts a minute";

    std::size_t fullScale = 0;
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        fullScale += samples[i] == 32767 || samples[i] == -32768;
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    EXPECT_LT(double(fullScale) / double(count), 0.001) << fullScale << " samples at full scale";
    EXPECT_LE(peak, PeakLimiter::kThreshold);
    EXPECT_GT(peak, PeakLimiter::kThreshold * 95 / 100) << "a battle is loud";
}

// FNV-1a 64 of the recording's sound at full volume, as it was before the volume moved after
// the limiter (the data of `spacebattle-replay tests/data/fourplayer.replay --audio F`).
constexpr std::uint64_t kFullVolumeSoundHash = 0xaef7eab5f356e3ceull;

// The recording's sound at a volume, as the replay makes it with a settings file's volume.
std::vector<std::int16_t> RecordingSound(int volume) {
    std::ifstream script(std::filesystem::path(SPACEBATTLE_SOURCE_DIR) /
                         "tests/data/fourplayer.replay");
    MemoryAudio audio;
    ReplayOptions options;
    options.audio = &audio;
    ReplayRunner runner(options);
    runner.Form().DXSound.SetVolume(volume);
    runner.Run(ParseReplayScript(script));
    std::vector<std::int16_t> samples(audio.Bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), audio.Bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

TEST(BattleAudio, TheVolumeLowersABusyBattleByItsShare) {
    const std::vector<std::int16_t> full = RecordingSound(100);
    ASSERT_FALSE(full.empty());
    const std::uint64_t hash = Fnv1a64(full.data(), full.size() * sizeof(std::int16_t));
    EXPECT_EQ(hash, kFullVolumeSoundHash)
        << "the sound at full volume changed; its hash is now 0x" << std::hex << hash;
    const double fullRms = Rms(full);
    for (int volume : {75, 50, 25, 10}) {
        SCOPED_TRACE(volume);
        const std::vector<std::int16_t> lowered = RecordingSound(volume);
        ASSERT_EQ(lowered.size(), full.size());
        const double db = 20 * std::log10(Rms(lowered) / fullRms);
        const double expected = 20 * std::log10(volume / 100.0);
        std::printf("volume %d: %.2f dB RMS against volume 100 (%.2f dB asked)\n", volume, db,
                    expected);
        // Within a tenth of a decibel of the share asked: 50 is -6.02 dB.
        EXPECT_NEAR(db, expected, 0.1);
        if (volume == 50) {
            EXPECT_LE(db, -5.0);
            EXPECT_GE(db, -7.0);
        }
    }
}

} // namespace

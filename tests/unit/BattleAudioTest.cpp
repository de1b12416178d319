// The sound of a long recorded four-player battle, where shots and explosions pile up: loud,
// yet never at full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "MemoryAudio.h"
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

} // namespace

// The embedded sounds against their stated format, length and loudness, read from the
// RIFF bytes themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "assets/EmbeddedAssets.h"

namespace {

// A view of a WAV file that reads fields at fixed byte offsets, lowest byte first. Nothing here
// checks bounds, so the file must be known to hold the 44 header bytes before a field is read.
struct StoredSound {
    std::span<const std::uint8_t> file;
    std::uint32_t U32(std::size_t at) const {
        // Bytes 68, 30, 0, 0 give 68 + 30 * 256 = 7748. The top byte is made unsigned before its
        // shift, because 128 or more shifted by 24 does not fit a signed int.
        return std::uint32_t(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16)) |
               (std::uint32_t(file[at + 3]) << 24);
    }
    std::uint16_t U16(std::size_t at) const {
        return std::uint16_t(file[at] | (file[at + 1] << 8));
    }
    std::string Tag(std::size_t at) const {
        return std::string(file.begin() + std::ptrdiff_t(at),
                           file.begin() + std::ptrdiff_t(at + 4));
    }
    // Samples start at 44, after 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk
    // header, whose length field is at 40. This holds only for the layout that SoundFormatTest
    // checks.
    std::span<const std::uint8_t> Data() const { return file.subspan(44, U32(40)); }
};

// The largest distance from silence (128) in samples [from, to).
int PeakIn(std::span<const std::uint8_t> samples, std::size_t from, std::size_t to) {
    // Samples are unsigned, so the distance can reach 128 downwards (0) but only 127 upwards
    // (255). An empty range gives 0.
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(int(samples[i]) - 128));
    return peak;
}

constexpr std::size_t SamplesIn(int ms) {
    // Rounds down: 50 ms is 551 samples and 200 ms is 2205.
    return std::size_t(ms) * 11025 / 1000;
}

struct SoundNumbers {
    const char* file;
    std::uint32_t samples;
    int milliseconds;
};

std::ostream& operator<<(std::ostream& out, const SoundNumbers& s) {
    return out << s.file;
}

class SoundFormatTest : public ::testing::TestWithParam<SoundNumbers> {};

TEST_P(SoundFormatTest, IsMono8BitPcmAt11025WithItsLength) {
    const SoundNumbers& want = GetParam();
    const StoredSound sound{assets::FindEmbedded(want.file)};
    ASSERT_GE(sound.file.size(), 44u);
    EXPECT_EQ(sound.Tag(0), "RIFF");
    EXPECT_EQ(sound.U32(4), sound.file.size() - 8);
    EXPECT_EQ(sound.Tag(8), "WAVE");
    EXPECT_EQ(sound.Tag(12), "fmt ");
    EXPECT_EQ(sound.U32(16), 16u);
    EXPECT_EQ(sound.U16(20), 1) << "PCM";
    EXPECT_EQ(sound.U16(22), 1) << "channels";
    EXPECT_EQ(sound.U32(24), 11025u) << "sample rate";
    EXPECT_EQ(sound.U32(28), 11025u) << "byte rate";
    EXPECT_EQ(sound.U16(32), 1) << "block alignment";
    EXPECT_EQ(sound.U16(34), 8) << "bits per sample";
    EXPECT_EQ(sound.Tag(36), "data");
    EXPECT_EQ(sound.U32(40), want.samples);
    // Not an equality, because RIFF pads a chunk of odd length, such as 2151 samples, with one
    // extra byte.
    ASSERT_LE(44 + std::size_t(sound.U32(40)), sound.file.size());
    // The length heard, from the file's own sample count and rate, to the nearest millisecond.
    ASSERT_GT(sound.U32(24), 0u);
    // Adding half the rate turns the division's rounding down into rounding to nearest: 7748
    // samples last 702.8 ms and give 703.
    EXPECT_EQ((std::uint64_t(sound.U32(40)) * 1000 + sound.U32(24) / 2) / sound.U32(24),
              std::uint64_t(want.milliseconds));
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFormatTest,
                         ::testing::Values(SoundNumbers{"GunShot.wav", 2151, 195},
                                           SoundNumbers{"AsteroidBoom.wav", 7748, 703},
                                           SoundNumbers{"ShipBoom.wav", 11360, 1030},
                                           SoundNumbers{"LevelDone.wav", 17855, 1620},
                                           SoundNumbers{"HighScore.wav", 41926, 3803}));

TEST(EmbeddedSounds, GunShotPeaksAt57) {
    const auto samples = StoredSound{assets::FindEmbedded("GunShot.wav")}.Data();
    EXPECT_EQ(PeakIn(samples, 0, samples.size()), 57);
}

TEST(EmbeddedSounds, AsteroidBoomIsFullScaleForItsFirst200Ms) {
    const auto samples = StoredSound{assets::FindEmbedded("AsteroidBoom.wav")}.Data();
    const std::size_t window = SamplesIn(50);
    // Each of the four whole windows, starting at 0, 551, 1102 and 1653, must reach full scale, so
    // one loud moment is not enough.
    for (std::size_t start = 0; start + window <= SamplesIn(200); start += window)
        EXPECT_GE(PeakIn(samples, start, start + window), 127) << "at sample " << start;
    EXPECT_LT(PeakIn(samples, samples.size() - window, samples.size()), 127) << "fades out";
}

TEST(EmbeddedSounds, ShipBoomPeaksBetween98And102ForItsFirst900Ms) {
    const auto samples = StoredSound{assets::FindEmbedded("ShipBoom.wav")}.Data();
    const std::size_t window = SamplesIn(50);
    // Eighteen whole windows fit, since 18 * 551 = 9918 of the 9922 samples in 900 ms.
    for (std::size_t start = 0; start + window <= SamplesIn(900); start += window) {
        const int peak = PeakIn(samples, start, start + window);
        EXPECT_GE(peak, 98) << "at sample " << start;
        EXPECT_LE(peak, 102) << "at sample " << start;
    }
    // The upper limit holds for the whole sound, including the tail that the loop does not visit.
    EXPECT_LE(PeakIn(samples, 0, samples.size()), 102);
    EXPECT_LT(PeakIn(samples, samples.size() - window, samples.size()), 98) << "fades out";
}

} // namespace

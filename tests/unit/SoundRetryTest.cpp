// A sound output that fails as soon as it opens (SDL's disk driver writing to a full disk, a
// device that drops out at once) is tried again less and less often, and said once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

class SoundRetryTest : public GameFixture {
  protected:
    void SetUp() override {
        host.Audio.Present = true;
        StartGame();
        ASSERT_TRUE(form->DXSound.Initialized());
    }
    // Runs `ms` of frame periods; every time the output is found open it fails at once.
    // Returns when it was found open.
    std::vector<std::uint32_t> FailingAtOnceFor(int ms) {
        std::vector<std::uint32_t> opened;
        for (int t = 0; t < ms; t += 16) {
            Tick();
            if (!form->DXSound.Initialized()) continue;
            opened.push_back(host.Time.Now);
            form->SoundOutputChanged(); // as SDL reports it removed
        }
        return opened;
    }
};

TEST_F(SoundRetryTest, AnOutputThatFailsAtOnceIsTriedLessAndLessOftenAndSaidOnce) {
    ::testing::internal::CaptureStderr();
    const std::vector<std::uint32_t> opened = FailingAtOnceFor(60'000);
    const std::string said = ::testing::internal::GetCapturedStderr();

    // Waits of 1/8 s doubling to 4 s: about 20 openings in a minute, not one a frame.
    EXPECT_GE(opened.size(), 15u);
    EXPECT_LE(opened.size(), 25u);
    for (std::size_t i = 2; i < opened.size(); ++i)
        EXPECT_GE(opened[i] - opened[i - 1] + 16, opened[i - 1] - opened[i - 2]) << "opening " << i;
    ASSERT_GE(opened.size(), 3u);
    EXPECT_NEAR(double(opened.back() - opened[opened.size() - 2]), 4000, 16) << "the longest wait";
    EXPECT_EQ(said.find("sound output"), said.rfind("sound output")) << said;
    EXPECT_NE(said.find("sound output"), std::string::npos) << "said at all";
    EXPECT_TRUE(host.Errors.Messages.empty());
}

TEST_F(SoundRetryTest, AnOutputThatLastedIsReopenedAtOnceWhenItGoes) {
    FailingAtOnceFor(10'000);
    while (!form->DXSound.Initialized())
        Tick();
    Ticks(100); // it lasts this time
    form->SoundOutputChanged();
    EXPECT_TRUE(form->DXSound.Initialized()) << "no wait for an output that worked";
}

// Unplugged, then another output plugged in: both are dealt with at once.
TEST_F(SoundRetryTest, NoOutputAndThenOneIsNoFailure) {
    Ticks(100);
    host.Audio.Present = false;
    form->SoundOutputChanged();
    EXPECT_FALSE(form->DXSound.Initialized());
    Ticks(3);
    host.Audio.Present = true;
    form->SoundOutputChanged();
    EXPECT_TRUE(form->DXSound.Initialized());
}

} // namespace

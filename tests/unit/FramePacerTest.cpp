#include <gtest/gtest.h>

#include "platform/FramePacer.h"

namespace {

constexpr std::uint64_t kPeriod = 16'666'667; // 60 Hz in nanoseconds

TEST(FramePacerTest, HoldsPresentsOnePeriodApart) {
    FramePacer pacer(kPeriod);
    EXPECT_EQ(pacer.WaitBeforePresent(1'000'000), 0u);
    // A frame drawn in 2 ms waits out the rest of the period.
    EXPECT_EQ(pacer.WaitBeforePresent(3'000'000), 1'000'000 + kPeriod - 3'000'000);
    // The rhythm is kept from the deadlines, not from when the wait ended.
    EXPECT_EQ(pacer.WaitBeforePresent(1'000'000 + 2 * kPeriod), 0u);
}

TEST(FramePacerTest, LateFrameStartsTheRhythmAfreshInsteadOfRushing) {
    FramePacer pacer(kPeriod);
    pacer.WaitBeforePresent(0);
    EXPECT_EQ(pacer.WaitBeforePresent(5 * kPeriod), 0u);
    EXPECT_EQ(pacer.WaitBeforePresent(5 * kPeriod + 1'000), kPeriod - 1'000);
}

} // namespace

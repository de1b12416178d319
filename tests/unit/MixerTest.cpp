// The mixer: busy play copies summed into the output, held at the 16-bit limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Mixer.h"

namespace {

using Copies = std::vector<std::unique_ptr<TPlayCopy>>;

std::unique_ptr<TPlayCopy> Playing(TSamples samples, bool looped = false) {
    auto copy = std::make_unique<TPlayCopy>();
    copy->Samples = std::make_shared<const TSamples>(std::move(samples));
    copy->Looped = looped;
    copy->Busy = true;
    return copy;
}

TSamples Mix(const Copies& copies, std::size_t length) {
    TSamples out(length, 12345); // whatever was there before must not show through
    MixCopies(copies, out);
    return out;
}

struct SumCase {
    const char* what;
    std::vector<TSamples> plays;
    TSamples mixed;
};

std::ostream& operator<<(std::ostream& out, const SumCase& c) { return out << c.what; }

class MixerSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(MixerSumTest, SumsBusyCopiesAndHoldsAtTheLimits) {
    const SumCase& c = GetParam();
    Copies copies;
    for (const TSamples& play : c.plays) copies.push_back(Playing(play));
    EXPECT_EQ(Mix(copies, c.mixed.size()), c.mixed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sums, MixerSumTest,
    ::testing::Values(
        SumCase{"nothing playing is silence", {}, {0, 0, 0}},
        SumCase{"one copy comes out as it is", {{1, -2, 32767, -32768}}, {1, -2, 32767, -32768}},
        SumCase{"two copies add", {{100, -200, 300}, {1000, 2000, -3000}}, {1100, 1800, -2700}},
        SumCase{"loud sums stop at the top and bottom, never wrap",
                {{30000, -30000, 20000}, {30000, -30000, 20000}},
                {32767, -32768, 32767}},
        SumCase{"the limit applies to the whole sum, not step by step",
                {{30000, -30000}, {30000, -30000}, {-30000, 30000}},
                {30000, -30000}},
        SumCase{"a copy that ends leaves silence behind it", {{5, 6}, {1, 1, 1, 1}}, {6, 7, 1, 1}}));

TEST(Mixer, FinishedCopyTurnsIdleAndIsNoLongerMixed) {
    Copies copies;
    copies.push_back(Playing({7, 8, 9}));
    EXPECT_EQ(Mix(copies, 2), (TSamples{7, 8}));
    EXPECT_TRUE(copies[0]->Busy);
    EXPECT_EQ(Mix(copies, 3), (TSamples{9, 0, 0}));
    EXPECT_FALSE(copies[0]->Busy);
    EXPECT_EQ(copies[0]->Position, 0u);
    EXPECT_EQ(Mix(copies, 2), (TSamples{0, 0}));
}

TEST(Mixer, IdleCopiesAreSkipped) {
    Copies copies;
    copies.push_back(Playing({50, 50}));
    copies.push_back(Playing({1, 2}));
    copies[0]->Busy = false;
    EXPECT_EQ(Mix(copies, 2), (TSamples{1, 2}));
    EXPECT_EQ(copies[0]->Position, 0u);
}

TEST(Mixer, LoopedCopyStartsOverAndKeepsSounding) {
    Copies copies;
    copies.push_back(Playing({1, 2, 3}, true));
    EXPECT_EQ(Mix(copies, 7), (TSamples{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(copies[0]->Busy);
}

TEST(Mixer, LongPeriodsComeOutWhole) {
    // Longer than the mixer's stretch of wide sums, with two copies of different lengths.
    TSamples ramp(1500), shortRamp(700), want(2000, 0);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::int16_t(i * 20);
    for (std::size_t i = 0; i < shortRamp.size(); ++i) shortRamp[i] = std::int16_t(-std::int16_t(i));
    for (std::size_t i = 0; i < want.size(); ++i) {
        const int sum = (i < ramp.size() ? ramp[i] : 0) + (i < shortRamp.size() ? shortRamp[i] : 0);
        want[i] = std::int16_t(std::clamp(sum, -32768, 32767));
    }
    Copies copies;
    copies.push_back(Playing(ramp));
    copies.push_back(Playing(shortRamp));
    EXPECT_EQ(Mix(copies, want.size()), want);
    EXPECT_FALSE(copies[0]->Busy);
    EXPECT_FALSE(copies[1]->Busy);
}

TEST(Mixer, CopiesThatShareSamplesKeepTheirOwnPositions) {
    auto samples = std::make_shared<const TSamples>(TSamples{10, 20, 30, 40});
    Copies copies;
    for (int i = 0; i < 2; ++i) {
        copies.push_back(std::make_unique<TPlayCopy>());
        copies.back()->Samples = samples;
    }
    copies[0]->Busy = true;
    EXPECT_EQ(Mix(copies, 2), (TSamples{10, 20}));
    copies[1]->Busy = true;
    EXPECT_EQ(Mix(copies, 3), (TSamples{30 + 10, 40 + 20, 30}));
}

} // namespace

#include <gtest/gtest.h>

#include <vector>

#include "platform/DisplayMode.h"

namespace {

struct ModeCase {
    const char* name;
    std::vector<DisplayMode> listed;
    std::optional<DisplayMode> expected;
};

class ChooseDisplayModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ChooseDisplayModeTest, PicksTheModeToAskFor) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(ChooseDisplayMode(DisplaySettings{}, c.listed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDisplayModeTest,
    ::testing::Values(
        ModeCase{"Exact", {{640, 480, 16}, {800, 600, 32}, {800, 600, 16}}, DisplayMode{800, 600, 16}},
        ModeCase{"SameSizeAtAnotherDepth",
                 {{1280, 1024, 32}, {1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}},
                 DisplayMode{800, 600, 32}},
        ModeCase{"RatioFallbackPrefersSixteenOfTheSameSize",
                 {{1280, 1024, 32}, {1024, 768, 32}, {1024, 768, 16}},
                 DisplayMode{1024, 768, 16}},
        ModeCase{"RatioBeatsSmallerWideMode", {{1280, 720, 32}, {1024, 768, 24}},
                 DisplayMode{1024, 768, 24}},
        ModeCase{"EightBitModesNeverDo", {{800, 600, 8}, {1024, 768, 8}, {1600, 1200, 32}},
                 DisplayMode{1600, 1200, 32}},
        ModeCase{"WithoutRatioWhenNoFourByThree", {{1920, 1080, 32}, {1280, 720, 32}, {640, 480, 16}},
                 DisplayMode{1280, 720, 32}},
        ModeCase{"OrderedByWidthThenHeight", {{1280, 1024, 32}, {1280, 800, 32}},
                 DisplayMode{1280, 800, 32}},
        ModeCase{"NothingLargeEnough", {{640, 480, 16}, {640, 480, 32}, {800, 500, 32}}, std::nullopt},
        ModeCase{"NothingListed", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

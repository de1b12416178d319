/*
 * Checks how a display mode is picked from the modes a screen lists, and what display set-up does
 * with that pick. The table-driven cases cover the single best mode, and one test covers the
 * ordered list of candidates. The remaining tests run TDXDraw on a headless display whose fields
 * are filled in before Initialize, to say which modes exist, which are refused or which failure
 * arises. Afterwards they read from that same display which modes were asked for and which one was
 * set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/DXDraw.h"
#include "platform/DisplayMode.h"
#include "platform/headless/HeadlessHost.h"

namespace {

struct ModeCase {
    // Becomes part of the test's name through the lambda at the end of the suite, so it must be
    // unique and made of letters and digits only, as GoogleTest requires.
    const char* name;
    std::vector<DisplayMode> listed;
    std::optional<DisplayMode> expected;
};

class ChooseDisplayModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ChooseDisplayModeTest, PicksTheModeToAskFor) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(ChooseDisplayMode(DisplaySettings{}, c.listed), c.expected);
}

// The default settings ask for 800x600 at 16 bits. In OrderedByWidthThenHeight neither mode is 4:3
// and both are 1280 wide, so the lower height, 800, decides. In NothingLargeEnough 800x500 is wide
// enough but 100 rows short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDisplayModeTest,
    ::testing::Values(ModeCase{"Exact",
                               {{640, 480, 16}, {800, 600, 32}, {800, 600, 16}},
                               DisplayMode{800, 600, 16}},
                      ModeCase{"SameSizeAtAnotherDepth",
                               {{1280, 1024, 32}, {1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}},
                               DisplayMode{800, 600, 32}},
                      ModeCase{"RatioFallbackPrefersSixteenOfTheSameSize",
                               {{1280, 1024, 32}, {1024, 768, 32}, {1024, 768, 16}},
                               DisplayMode{1024, 768, 16}},
                      ModeCase{"RatioBeatsSmallerWideMode",
                               {{1280, 720, 32}, {1024, 768, 24}},
                               DisplayMode{1024, 768, 24}},
                      ModeCase{"EightBitModesNeverDo",
                               {{800, 600, 8}, {1024, 768, 8}, {1600, 1200, 32}},
                               DisplayMode{1600, 1200, 32}},
                      ModeCase{"WithoutRatioWhenNoFourByThree",
                               {{1920, 1080, 32}, {1280, 720, 32}, {640, 480, 16}},
                               DisplayMode{1280, 720, 32}},
                      ModeCase{"OrderedByWidthThenHeight",
                               {{1280, 1024, 32}, {1280, 800, 32}},
                               DisplayMode{1280, 800, 32}},
                      ModeCase{"NothingLargeEnough",
                               {{640, 480, 16}, {640, 480, 32}, {800, 500, 32}},
                               std::nullopt},
                      ModeCase{"NothingListed", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(DisplayModeCandidatesTest, StepsInOrderEachModeOnce) {
    const std::vector<DisplayMode> listed = {{1920, 1080, 32}, {1280, 1024, 32}, {1024, 768, 32},
                                             {1024, 768, 16},  {800, 600, 16},   {640, 480, 16},
                                             {1600, 1200, 8}};
    // Seven modes go in and four come out: 640x480 is too small, 1600x1200 is listed only at 8
    // bits, and 1024x768 at 32 bits gives way to the same size at 16.
    const std::vector<DisplayMode> expected = {
        {800, 600, 16},  // step 1
        {1024, 768, 16}, // step 2: 4:3, 16 bits where listed
        {1280, 1024, 32},
        {1920, 1080, 32}, // step 3: any ratio
    };
    EXPECT_EQ(DisplayModeCandidates(DisplaySettings{}, listed), expected);
}

class FallbackForm {
  public:
    // Declared before draw, which is built on host.Display: members are constructed in this order
    // and destroyed in reverse, so the display outlives its user.
    HeadlessHost host;
    TDXDraw draw{host.Display};
    FallbackForm() {
        host.Errors.EchoToStderr = false;
        draw.Width = 800;
        draw.Height = 600;
    }
    // The message Initialize throws, or "" when the display was set up.
    std::string Initialize() {
        // Only EDisplayError is turned into text; an exception of another type leaves this method
        // and fails the test.
        try {
            draw.Initialize();
        } catch (const EDisplayError& error) {
            return error.what();
        }
        return {};
    }
};

TEST(DisplaySetUpTest, RefusedModeGoesOnToTheNextCandidate) {
    FallbackForm form;
    HeadlessDisplay& display = form.host.Display;
    display.Modes = {{800, 600, 16}, {1024, 768, 16}, {1280, 720, 32}};
    display.RefusedModes = {{800, 600, 16}, {1024, 768, 16}};
    EXPECT_EQ(form.Initialize(), "");
    EXPECT_EQ(display.ModeSet, (DisplayMode{1280, 720, 32}));
    // Refused attempts count too: 800x600, then 1024x768, then 1280x720.
    EXPECT_EQ(display.ModesAsked.size(), 3u);
}

TEST(DisplaySetUpTest, NoModeSetSaysSo) {
    FallbackForm form;
    form.host.Display.Modes = {{800, 600, 16}, {640, 480, 16}};
    // 640x480 is too small to be a candidate, so this refusal leaves nothing else to try.
    form.host.Display.RefusedModes = {{800, 600, 16}};
    EXPECT_EQ(form.Initialize(), "Display mode cannot be changed (800x600 16bit)");
    EXPECT_FALSE(form.draw.Initialized());
}

TEST(DisplaySetUpTest, OtherFailuresGiveTheirReasonAndStop) {
    FallbackForm form;
    form.host.Display.Modes = {{800, 600, 16}, {1024, 768, 16}};
    form.host.Display.Failure = "Cannot create the game window: BadAlloc";
    EXPECT_EQ(form.Initialize(), "Cannot create the game window: BadAlloc");
    // 1024x768 was still available, but only a refused mode moves set-up on to the next candidate.
    EXPECT_EQ(form.host.Display.ModesAsked.size(), 1u);
}

TEST(DisplaySetUpTest, PointerMapsThroughTheScreensPlacement) {
    FallbackForm form;
    std::vector<std::pair<int, int>> seen;
    form.draw.OnMouseMove = [&](int x, int y) { seen.emplace_back(x, y); };
    ASSERT_EQ(form.Initialize(), "");
    form.draw.MouseMove(5, 7);                          // 1:1 as set up
    // The scale is 1440 / 800 = 1080 / 600 = 1.8, and the 240 columns on the left are a black
    // bar's width: (1920 - 1440) / 2.
    form.host.Display.Placement = {240, 0, 1440, 1080}; // as on a 1920x1080 screen
    form.draw.MouseMove(240, 0);
    // The last screen pixel of the picture: 1439.5 / 1.8 = 799.7 and 1079.5 / 1.8 = 599.7, rounded
    // down.
    form.draw.MouseMove(1679, 1079);
    // One pixel outside on both axes: -0.5 / 1.8 = -0.3 has to round down to -1, since cutting it
    // to 0 would put the pointer inside the picture. Positions outside are passed on, not clamped.
    form.draw.MouseMove(239, 1080);
    form.draw.MouseMove(438, 540); // (438 - 240 + 0.5) / 1.8 = 110.3
    const std::vector<std::pair<int, int>> expected = {
        {5, 7}, {0, 0}, {799, 599}, {-1, 600}, {110, 300}};
    EXPECT_EQ(seen, expected);
}

} // namespace

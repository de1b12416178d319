// The surface on outputs of other sizes: where it is placed, the pointer's way back, the marks
// at the field's edges, and the sharp scaler's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/FramePlacement.h"
#include "platform/SdlPtr.h"
#include "platform/SharpScaler.h"

namespace {

struct PlaceCase {
    int outputWidth, outputHeight;
    FramePlacement expected;
};

TEST(FramePlacementTest, LargestFourByThreeThatFitsCentred) {
    const std::vector<PlaceCase> cases = {
        {800, 600, {0, 0, 800, 600}},       // the mode asked for: 1:1
        {1024, 768, {0, 0, 1024, 768}},     // a larger mode of the same shape: filled
        {1920, 1080, {240, 0, 1440, 1080}}, // wide: black at the sides
        {2560, 1440, {320, 0, 1920, 1440}},
        {1921, 1080, {240, 0, 1440, 1080}}, // an odd pixel over goes right
        {1000, 1000, {0, 125, 1000, 750}},  // tall window: black above and below
        {640, 480, {0, 0, 640, 480}},       // a window smaller than the surface
        {1366, 768, {171, 0, 1024, 768}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        EXPECT_EQ(PlaceFrame(c.outputWidth, c.outputHeight, 800, 600), c.expected);
    }
}

TEST(FramePlacementTest, WindowOpensLargeButLeavesTheDesktopAround) {
    struct Case {
        int usableWidth, usableHeight;
        OutputSize expected;
    };
    const Case cases[] = {
        {1920, 1080, {1152, 864}},  // 80% of the height, 4:3
        {1920, 1200, {1280, 960}},  // 80% of 1200
        {2560, 1440, {1536, 1152}}, // 80% of 1440
        {3840, 2160, {2304, 1728}}, // no whole multiple comes close
        {2125, 1600, {1600, 1200}}, // twice the frame is within a tenth of 1700x1275
        {1280, 800, {800, 600}},    // 853x640 fits; the frame itself is within a tenth
        {1024, 768, {800, 600}},
        {900, 700, {800, 600}},  // 80% is smaller than the frame, which still fits
        {640, 480, {640, 480}},  // a desktop smaller than the frame: as large as it allows
        {1000, 500, {666, 500}}, // short and wide
        {0, 0, {800, 600}},      // no answer from the system
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableWidth) + "x" + std::to_string(c.usableHeight));
        const OutputSize size = StartWindowSize(c.usableWidth, c.usableHeight, 800, 600);
        EXPECT_EQ(size, c.expected) << size.Width << "x" << size.Height;
    }
    // Over every desktop size: the frame's shape to a pixel, and inside the desktop where
    // the frame fits.
    for (int width = 320; width <= 3840; width += 7) {
        for (int height = 240; height <= 2160; height += 11) {
            const OutputSize size = StartWindowSize(width, height, 800, 600);
            ASSERT_LE(std::abs(size.Width * 3 - size.Height * 4), 4) << width << "x" << height;
            ASSERT_LE(size.Width, std::max(width, 800)) << width << "x" << height;
            ASSERT_LE(size.Height, std::max(height, 600)) << width << "x" << height;
            if (width >= 800 && height >= 600) {
                ASSERT_GE(size.Width, 800);
            }
        }
    }
}

struct PointerCase {
    int output, placedAt, placedSize, frameSize, expected;
};

TEST(FramePlacementTest, PointerMapsToThePixelShownUnderIt) {
    const std::vector<PointerCase> cases = {
        // 1:1 centred: a plain offset, also off the field.
        {112, 112, 800, 800, 0},
        {911, 112, 800, 800, 799},
        {912, 112, 800, 800, 800},
        {111, 112, 800, 800, -1},
        {0, 112, 800, 800, -112},
        // 1.8x from x = 240: both edges of the field land on its first and last pixel.
        {240, 240, 1440, 800, 0},
        {1679, 240, 1440, 800, 799},
        {1680, 240, 1440, 800, 800},
        {239, 240, 1440, 800, -1},
        {0, 240, 1440, 800, -134},
        {241, 240, 1440, 800, 0},   // centre 1.5 / 1.8 = 0.83
        {242, 240, 1440, 800, 1},   // centre 2.5 / 1.8 = 1.39
        {420, 240, 1440, 800, 100}, // "Exit"'s left edge at 100 shows from 420
        {419, 240, 1440, 800, 99},
        // 2.4x from y = 0 (2560x1440).
        {0, 0, 1440, 600, 0},
        {1439, 0, 1440, 600, 599},
        {1440, 0, 1440, 600, 600},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(OutputToFrame(c.output, c.placedAt, c.placedSize, c.frameSize), c.expected);
    }
}

struct MarkCase {
    int outputWidth, outputHeight;
    std::vector<PlacedRect> expected;
};

TEST(FramePlacementTest, EdgeMarksOnlyWhereTheOutputHasRoom) {
    const std::vector<MarkCase> cases = {
        {800, 600, {}},
        {1024, 768, {}},
        {1920, 1080, {{239, 0, 1, 1080}, {1680, 0, 1, 1080}}},
        {2560, 1440, {{318, 0, 2, 1440}, {2240, 0, 2, 1440}}},
        {1000, 1000, {{0, 124, 1000, 1}, {0, 875, 1000, 1}}},
        {801, 600, {{800, 0, 1, 600}}}, // the odd pixel over is on the right
        {802, 600, {{0, 0, 1, 600}, {801, 0, 1, 600}}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        const FramePlacement placed = PlaceFrame(c.outputWidth, c.outputHeight, 800, 600);
        EXPECT_EQ(EdgeMarks(placed, c.outputWidth, c.outputHeight, 800, 600), c.expected);
    }
}

// Every frame pixel gets the same share of the output: the taps add up to the same width per
// pixel, within the rounding of one seam on each side.
TEST(SharpScaleTapsTest, EveryFramePixelCoversTheSameWidth) {
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{
             {800, 1440}, {600, 1080}, {800, 1920}, {600, 1440}, {800, 1024}, {800, 2000}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        const std::vector<ScaleTap> taps = SharpScaleTaps(from, to);
        ASSERT_EQ(int(taps.size()), to);
        std::vector<double> width(std::size_t(from), 0.0);
        int mixed = 0;
        for (const ScaleTap& tap : taps) {
            ASSERT_GE(tap.First, 0);
            ASSERT_LT(tap.Second, from);
            if (tap.Weight == 0) {
                EXPECT_EQ(tap.Second, tap.First);
            } else {
                EXPECT_EQ(tap.Second, tap.First + 1); // a seam joins neighbours only
                ++mixed;
            }
            width[std::size_t(tap.First)] += 1.0 - tap.Weight / 128.0;
            width[std::size_t(tap.Second)] += tap.Weight / 128.0;
        }
        EXPECT_EQ(taps.front().Weight, 0u);
        EXPECT_EQ(taps.back().Weight, 0u);
        EXPECT_LE(mixed, from - 1); // at most one mixed pixel per boundary
        const double share = double(to) / from;
        for (int p = 0; p < from; ++p)
            EXPECT_NEAR(width[std::size_t(p)], share, 1.0 / 128) << p;
    }
}

TEST(SharpScaleTapsTest, WholeNumberEnlargementMixesNothing) {
    const std::vector<ScaleTap> taps = SharpScaleTaps(4, 12);
    for (int o = 0; o < 12; ++o)
        EXPECT_EQ(taps[std::size_t(o)], (ScaleTap{o / 3, o / 3, 0})) << o;
}

TEST(SharpScaleTapsTest, ShrinkingStaysInsideTheFrame) {
    const std::vector<ScaleTap> taps = SharpScaleTaps(800, 333);
    for (const ScaleTap& tap : taps) {
        EXPECT_LT(tap.Second, 800);
        EXPECT_LE(tap.First, tap.Second);
    }
}

SurfacePtr Frame565(int width, int height, const std::vector<Uint16>& pixels) {
    SurfacePtr frame = MakeRgb565Surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<Uint16*>(frame->pixels)[y * frame->pitch / 2 + x] =
                pixels[std::size_t(y * width + x)];
    return frame;
}

Uint32 Pixel32(const SDL_Surface& surface, int x, int y) {
    return static_cast<const Uint32*>(surface.pixels)[y * surface.pitch / 4 + x];
}

class SharpScalerTest : public ::testing::Test {
  protected:
    SurfacePtr Output(int width, int height, Uint32 format, Uint32 fill) {
        SurfacePtr output(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
        SDL_FillRect(output.get(), nullptr, fill);
        return output;
    }
};

TEST_F(SharpScalerTest, OneToOneCopiesAndWidensColours) {
    const SurfacePtr frame = Frame565(4, 1, {0xF800, 0x07E0, 0x001F, 0xFFFF});
    // Into a 16-bit output: the same values, at the offset, nothing else touched.
    SurfacePtr same = Output(6, 3, SDL_PIXELFORMAT_RGB565, 0x1234);
    SharpScaler scaler;
    ASSERT_TRUE(scaler.Prepare(4, 1, 4, 1, *same->format));
    scaler.Scale(*frame, *same, 1, 1);
    const auto* row =
        reinterpret_cast<const Uint16*>(static_cast<Uint8*>(same->pixels) + same->pitch);
    EXPECT_EQ(row[0], 0x1234);
    EXPECT_EQ(row[1], 0xF800);
    EXPECT_EQ(row[4], 0xFFFF);
    EXPECT_EQ(row[5], 0x1234);
    // Into XRGB8888 and into ABGR8888: full scale stays full scale, channels where they belong.
    SurfacePtr wide = Output(4, 1, SDL_PIXELFORMAT_XRGB8888, 0);
    ASSERT_TRUE(scaler.Prepare(4, 1, 4, 1, *wide->format));
    scaler.Scale(*frame, *wide, 0, 0);
    EXPECT_EQ(Pixel32(*wide, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel32(*wide, 1, 0), 0x00FF00u);
    EXPECT_EQ(Pixel32(*wide, 2, 0), 0x0000FFu);
    EXPECT_EQ(Pixel32(*wide, 3, 0), 0xFFFFFFu);
    SurfacePtr swapped = Output(4, 1, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_TRUE(scaler.Prepare(4, 1, 4, 1, *swapped->format));
    scaler.Scale(*frame, *swapped, 0, 0);
    EXPECT_EQ(Pixel32(*swapped, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel32(*swapped, 2, 0), 0xFFFF0000u);
}

TEST_F(SharpScalerTest, TwiceIsBlocksOfFourWithNothingMixed) {
    // Wide enough for the SIMD loops and their tails.
    constexpr int kWidth = 21;
    std::vector<Uint16> pixels;
    for (int i = 0; i < kWidth * 2; ++i)
        pixels.push_back(Uint16(i * 1543 + 7));
    const SurfacePtr frame = Frame565(kWidth, 2, pixels);
    SurfacePtr output = Output(2 * kWidth, 4, SDL_PIXELFORMAT_RGB565, 0);
    SharpScaler scaler;
    ASSERT_TRUE(scaler.Prepare(kWidth, 2, 2 * kWidth, 4, *output->format));
    scaler.Scale(*frame, *output, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2 * kWidth; ++x)
            EXPECT_EQ(static_cast<Uint16*>(output->pixels)[y * output->pitch / 2 + x],
                      pixels[std::size_t(y / 2 * kWidth + x / 2)])
                << x << "," << y;
}

TEST_F(SharpScalerTest, OneAndAHalfMixesOnlyTheSeams) {
    // Black and white columns, black and white rows: 2x2 to 3x3. Output pixel 1 covers half
    // of each frame pixel on both axes.
    const SurfacePtr frame = Frame565(2, 2, {0x0000, 0xFFFF, 0xFFFF, 0xFFFF});
    SurfacePtr output = Output(5, 5, SDL_PIXELFORMAT_XRGB8888, 0x123456);
    SharpScaler scaler;
    ASSERT_TRUE(scaler.Prepare(2, 2, 3, 3, *output->format));
    scaler.Scale(*frame, *output, 1, 1);
    EXPECT_EQ(Pixel32(*output, 0, 0), 0x123456u); // outside: untouched
    EXPECT_EQ(Pixel32(*output, 1, 1), 0x000000u); // pure black corner
    EXPECT_EQ(Pixel32(*output, 3, 1), 0xFFFFFFu); // pure white
    EXPECT_EQ(Pixel32(*output, 2, 1), 0x808080u); // half and half across
    EXPECT_EQ(Pixel32(*output, 1, 2), 0x808080u); // half and half down
    EXPECT_EQ(Pixel32(*output, 2, 2), 0xC0C0C0u); // a quarter black
    EXPECT_EQ(Pixel32(*output, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(Pixel32(*output, 4, 4), 0x123456u);
}

TEST_F(SharpScalerTest, FullSizeFrameMatchesTheTapsEverywhere) {
    // 800x600 to 1440x1080: every output pixel is the taps' mix of its frame pixels, so the
    // SIMD paths and the plain one agree, up to the field's last row and column.
    std::vector<Uint16> pixels(800 * 600);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Uint16(i * 2654435761u >> 13);
    const SurfacePtr frame = Frame565(800, 600, pixels);
    SurfacePtr output = Output(1920, 1080, SDL_PIXELFORMAT_XRGB8888, 0);
    SharpScaler scaler;
    ASSERT_TRUE(scaler.Prepare(800, 600, 1440, 1080, *output->format));
    scaler.Scale(*frame, *output, 240, 0);
    const std::vector<ScaleTap> columns = SharpScaleTaps(800, 1440);
    const std::vector<ScaleTap> rows = SharpScaleTaps(600, 1080);
    auto channel = [&](int x, int y, int shift) {
        const Uint16 p = pixels[std::size_t(y * 800 + x)];
        const int value = shift == 16  ? (p >> 11) * 255 / 31
                          : shift == 8 ? ((p >> 5) & 63) * 255 / 63
                                       : (p & 31) * 255 / 31;
        return double(value);
    };
    int checked = 0;
    for (int y = 0; y < 1080; y += 7) {
        for (int x = 0; x < 1440; x += 3) {
            const ScaleTap& c = columns[std::size_t(x)];
            const ScaleTap& r = rows[std::size_t(y)];
            for (int shift : {16, 8, 0}) {
                auto across = [&](int row) {
                    return channel(c.First, row, shift) * (128 - c.Weight) / 128 +
                           channel(c.Second, row, shift) * c.Weight / 128;
                };
                const double want =
                    across(r.First) * (128 - r.Weight) / 128 + across(r.Second) * r.Weight / 128;
                const int got = int(Pixel32(*output, 240 + x, y) >> shift & 0xFF);
                ASSERT_NEAR(got, want, 2.0) << x << "," << y << " shift " << shift;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 70000);
    EXPECT_EQ(Pixel32(*output, 239, 500), 0u); // nothing written outside the field
    EXPECT_EQ(Pixel32(*output, 1680, 500), 0u);
}

TEST_F(SharpScalerTest, RefusesOutputsItCannotWrite) {
    SurfacePtr packed = Output(4, 4, SDL_PIXELFORMAT_RGB24, 0);
    SharpScaler scaler;
    EXPECT_FALSE(scaler.Prepare(2, 2, 4, 4, *packed->format));
    EXPECT_FALSE(scaler.Prepared());
    SurfacePtr fine = Output(4, 4, SDL_PIXELFORMAT_XRGB8888, 0);
    EXPECT_FALSE(scaler.Prepare(0, 2, 4, 4, *fine->format));
}

} // namespace
